// The drawing side of the raw-data plot: the frame, the highlight, clearing
// the layers, the data primitives and the overlays the view paints.
#include "rawdata/ctrlQGraph.h"
#include "rawdata/ctrlQGraphCaches.h"

#include "datafile/clsDataStream.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "drawing/clsMarkerStamps.h"
#include "drawing/modCanvas.h"
#include "drawing/modPolylineFastPath.h"
#include "foundation/modGeneral.h"
#include "foundation/modMaths.h"
#include "rawdata/IQGraphView.h"
#include "settings/ISessionServices.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <limits>
#include <cmath>
#include <stdexcept>

namespace sorvala {

namespace {

// Colours are three 0..255 components packed a byte apart (first + second * 256 + third * 65536);
// white has all three at 255.
constexpr qint32 kQGraphWhite = 255 + 255 * 256 + 255 * 65536;
constexpr qint32 kQGraphGridColour = 212 + 214 * 256 + 216 * 65536;
constexpr qint32 kQGraphBorderColour = 198 + 198 * 256 + 198 * 65536;
constexpr qint32 kQGraphHighlightColour = 123456;
constexpr qint32 kQGraphHRangeColour = 255 * 65536;
// Passes a kept reduced line or stream index survives without being used.
constexpr quint64 kQGraphKeptLinePasses = 1;
// A kept line unused for more than kQGraphKeptLinePasses passes is dropped when DrawGraph starts a
// pass; an index unused for more than kQGraphIndexPasses passes is dropped at the next streamIndex
// lookup. A line can go while the index it was reduced through stays.
constexpr quint64 kQGraphIndexPasses = 16;
// Columns this far beyond the plot's sides and further out are kept in a
// line for drawing only as the ends of their runs: further than a culling
// margin (twice a pen's width) and the hit test's reach.
constexpr qint32 kQGraphKeptColumnMargin = ctrlQGraph::kKeptLineMargin;

// Text is placed on the pixel grid, not on pixel centres.
class QGraphTextPlacement {
public:
    // The painter is shifted half a pixel up and left while the object lives, and the shift is
    // undone by the destructor. Copying is deleted so the shift is undone exactly once.
    explicit QGraphTextPlacement(QPainter& painter) : m_Painter(painter) { m_Painter.translate(-0.5, -0.5); }
    ~QGraphTextPlacement() { m_Painter.translate(0.5, 0.5); }
    QGraphTextPlacement(const QGraphTextPlacement&) = delete;
    QGraphTextPlacement& operator=(const QGraphTextPlacement&) = delete;

private:
    QPainter& m_Painter;
};

// Reads the first sample, the one at size / 2 and the last. For 5 samples these are indexes 0, 2
// and 4. An empty stream gives three zeros, so two empty streams probe the same.
StreamProbe ProbeStream(const clsDataStream& stream)
{
    const auto& s = stream.Samples();
    StreamProbe probe;
    if (!s.empty()) {
        probe.First = s.front();
        probe.Middle = s[s.size() / 2];
        probe.Last = s.back();
    }
    return probe;
}

// NaN never equals itself, so NaN in the same place on both sides counts as the same. Other values
// use plain float equality, so +0 and -0 also match.
bool SameProbe(const StreamProbe& a, const StreamProbe& b)
{
    const auto same = [](float x, float y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    return same(a.First, b.First) && same(a.Middle, b.Middle) && same(a.Last, b.Last);
}

// A rectangle's outline with a pen of at least one pixel: the rectangle
// helpers stroke with the pen's default width, which on a pixel drawing is a
// fraction of a pixel and would come out faint.
void QGraphOutline(const DrawingContext& dc, const clsQAreaPx& rect, qint32 topShift, qint32 heightShift,
                   qint32 colour, qint32 lineWidth, qint32 dashStyle)
{
    clsGDIPen pen;
    pen.ColourRGB(colour);
    pen.PenDashStyle(dashStyle);
    // The shifts move the top edge or change the height by whole pixels; callers pass -1 for one
    // of them. A width of 0 or less is drawn as 1.
    pen.DrawRectangle(dc,
                      clsAreaSg(static_cast<float>(rect.Left()), static_cast<float>(rect.Top()) + topShift,
                                static_cast<float>(rect.Width()), static_cast<float>(rect.Height()) + heightShift),
                      static_cast<float>(std::max(lineWidth, 1)));
}

} // namespace

// --- the frame

void ctrlQGraph::drawLinePx(DrawingContext& dc, float x1, float y1, float x2, float y2, qint32 colour,
                            qint32 dashStyle, float width)
{
    // Each line gets a new pen. The width is in logical pixels and is passed straight to DrawLine.
    clsGDIPen pen;
    pen.ColourRGB(colour);
    pen.PenDashStyle(dashStyle);
    pen.DrawLine(dc, x1, y1, x2, y2, width);
}

void ctrlQGraph::drawTicks(DrawingContext& dc, QGraphAxis& axis, qint32 which)
{
    // Tick values are FirstTick + i * TickStep, for at most 101 labels. Each value is formatted,
    // then read back, so the range tests below use the value the label shows and not the unrounded
    // float. A value that reads back as zero is labelled plain "0". For example, a tiny negative
    // value rounded to the axis's decimals is shown as "0".
    for (qint32 i = 0; i <= 100; ++i) {
        QString s = FormatWithDecimals(static_cast<double>(axis.FirstTick + static_cast<float>(i) * axis.TickStep),
                                       axis.Decimals);
        double read = 0.0;
        TextToDouble(s, read);
        const float v = static_cast<float>(read);
        if (v == 0.0f)
            s = QStringLiteral("0");
        // With a positive TickStep the values only rise, so the first one above Max ends the loop.
        // Values below Min are skipped.
        if (v > axis.Max)
            break;
        if (v < axis.Min)
            continue;
        float w = 0.0f;
        float h = 0.0f;
        // The measured height is used only to place an X label: half its height above the bottom
        // of the tick area.
        axis.Font.GetDimentions(dc, s, w, h);
        const clsQAreaPx& area = axis.Area;
        // which picks the axis: 0 is X, 1 is the primary Y and anything else is the secondary Y.
        // Only X and Y1 draw grid lines across the plot; Y2 draws only its ticks and labels.
        if (which == 0) {
            const float px = static_cast<float>(XSngToXPx(v));
            // The tick runs down from the top of the X tick area for TickLength. The grid line, in
            // grid colour and dash style 1, spans the plot from top to bottom.
            drawLinePx(dc, px, static_cast<float>(area.Top()), px, static_cast<float>(area.Top()) + axis.TickLength, 0,
                       0, 1.0f);
            drawLinePx(dc, px, static_cast<float>(m_PlotArea.Top()), px, static_cast<float>(m_PlotArea.Bottom()),
                       kQGraphGridColour, 1, 1.0f);
            QGraphTextPlacement text(dc.Painter());
            axis.Font.DrawTextTickX(dc, s, px, static_cast<float>(area.Bottom()) - h / 2.0f);
        } else if (which == 1) {
            const float py = static_cast<float>(YSngToYPx(v, true));
            // Y1 ticks run left from the right edge of their area, which borders the plot. The
            // label ends TickLength + LabelGap further left.
            drawLinePx(dc, static_cast<float>(area.Right()), py, static_cast<float>(area.Right()) - axis.TickLength, py,
                       0, 0, 1.0f);
            drawLinePx(dc, static_cast<float>(m_PlotArea.Left()), py, static_cast<float>(m_PlotArea.Right()), py,
                       kQGraphGridColour, 1, 1.0f);
            QGraphTextPlacement text(dc.Painter());
            axis.Font.DrawTextTickY1(dc, s, static_cast<float>(area.Right()) - axis.TickLength - axis.LabelGap, py);
        } else {
            const float py = static_cast<float>(YSngToYPx(v, false));
            // Y2 ticks mirror those of Y1: they run right from the left edge of the area, and the
            // label starts TickLength + LabelGap to the right.
            drawLinePx(dc, static_cast<float>(area.Left()), py, static_cast<float>(area.Left()) + axis.TickLength, py,
                       0, 0, 1.0f);
            QGraphTextPlacement text(dc.Painter());
            axis.Font.DrawTextTickY2(dc, s, static_cast<float>(area.Left()) + axis.TickLength + axis.LabelGap, py);
        }
    }
}

// Rebuilds the whole frame on the drawn layer. With tCloseGDI false the session stays open, so the
// caller can add data primitives before closing it. With true the layer becomes the persistent
// picture, and only then is the highlight painted over it. Every call resets the drag and zoom
// stage and raises GraphDrawn with the X and Y1 ranges, even when nothing could be drawn. The
// result is always false.
bool ctrlQGraph::DrawGraph(bool tCloseGDI, bool tToPrinter)
{
    Q_UNUSED(tToPrinter)
    GDI_Close();
    // A kept line is erased when its Pass + 1 is less than m_Pass. A line last used in pass 5
    // therefore survives pass 6 and is erased when pass 7 starts.
    ++m_Pass;
    // Reduced lines of older windows and indexes of streams no longer drawn go.
    std::erase_if(m_Kept, [this](const auto& k) { return k->Pass + kQGraphKeptLinePasses < m_Pass; });
    // The old persistent picture is emptied, so nothing from an earlier pass shows until this pass
    // keeps its own.
    m_Picture = QImage();
    m_BackColour = 169 + 212 * 256 + 255 * 65536;
    m_OverlayShown = false;
    clearLayer();
    // GDI_GetGraphics gives null when there is no layer. All frame drawing is then skipped, but
    // the state below is still reset.
    DrawingContext* dc = GDI_GetGraphics(false);
    if (dc) {
        try {
            const QSize size = m_View ? m_View->ViewSize() : QSize();
            // The layout measures text, so it runs inside the open session. Without a view the
            // size is 0 x 0.
            layout(*dc, size.width(), size.height());
            // Antialiasing set here also applies to anything the caller draws later in this same
            // open session.
            m_Painter->setRenderHint(QPainter::Antialiasing, m_Smooth);
            m_PlotArea.RectFill(*dc, kQGraphWhite, 1, 0, kQGraphWhite, 255);
            QGraphOutline(*dc, m_PlotArea, 0, -1, kQGraphWhite, 1, 0);
            {
                // One placement scope covers all four titles, so the half-pixel shift is applied
                // once and removed before the ticks are drawn.
                QGraphTextPlacement text(*m_Painter);
                if (m_ChartTitle.Visible)
                    m_ChartTitle.Font.DrawText(*dc, m_ChartTitle.Text, m_ChartTitle.Area.GetRectF());
                if (m_XTitle.Visible)
                    m_XTitle.Font.DrawText(*dc, m_XTitle.Text, m_XTitle.Area.GetRectF());
                if (m_Y1Title.Visible)
                    m_Y1Title.Font.DrawTextRotated(*dc, m_Y1Title.Text, m_Y1Title.Area.GetRectF());
                if (m_Y2Title.Visible)
                    m_Y2Title.Font.DrawTextRotatedRev(*dc, m_Y2Title.Text, m_Y2Title.Area.GetRectF());
            }
            // The X and Y1 ticks are always drawn. The Y2 ticks are drawn only when that axis is
            // visible.
            drawTicks(*dc, m_XTick, 0);
            drawTicks(*dc, m_Y1Tick, 1);
            if (m_Y2Tick.Visible)
                drawTicks(*dc, m_Y2Tick, 2);
            // The border is drawn after the grid lines so that they do not cover it. Its top is
            // moved up a pixel.
            QGraphOutline(*dc, m_PlotArea, -1, 0, kQGraphBorderColour, 1, 0);
            const float top = static_cast<float>(m_PlotArea.Top());
            const float bottom = static_cast<float>(m_PlotArea.Bottom());
            const float left = static_cast<float>(m_PlotArea.Left());
            const float right = static_cast<float>(m_PlotArea.Right());
            // A black zero line is drawn for each axis whose padded range holds zero, including a
            // range that ends exactly at zero.
            if (m_XTick.Min <= 0.0f && 0.0f <= m_XTick.Max) {
                const float px = static_cast<float>(XSngToXPx(0.0f));
                drawLinePx(*dc, px, top, px, bottom, 0, 0, 1.0f);
            }
            if (m_Y1Tick.Min <= 0.0f && 0.0f <= m_Y1Tick.Max) {
                const float py = static_cast<float>(YSngToYPx(0.0f, true));
                drawLinePx(*dc, left, py, right, py, 0, 0, 1.0f);
            }
            if (m_Y2Tick.Visible && m_Y2Tick.Min <= 0.0f && 0.0f <= m_Y2Tick.Max) {
                const float py = static_cast<float>(YSngToYPx(0.0f, false));
                drawLinePx(*dc, left, py, right, py, 0, 0, 1.0f);
            }
        } catch (const std::overflow_error&) {
            // A layout beyond 32-bit pixels draws no further.
        }
    }
    // The session is closed before the layer is copied, so the copy holds everything drawn so far.
    if (tCloseGDI) {
        GDI_Close();
        refreshView();
        m_Picture = m_Layer;
        // The highlight is drawn after the copy, so the persistent picture never contains it.
        if (m_HighlightOn)
            drawHighlight();
    }
    // A redraw ends any drag or zoom stage in progress.
    m_DragActive = 0;
    m_ZoomStage = 0;
    float x1 = m_XTick.Min;
    float y1 = m_Y1Tick.Min;
    float x2 = m_XTick.Max;
    float y2 = m_Y1Tick.Max;
    emit GraphDrawn(x1, y1, x2, y2);
    return false;
}

void ctrlQGraph::drawHighlight()
{
    // Any open session is closed first, so the highlight starts its own. It is closed again
    // afterwards so the view is refreshed with a finished layer.
    GDI_Close();
    // The highlight is in data units on the primary axis, filled with alpha 96 over whatever the
    // layer already shows.
    Draw_RectFilled(m_Highlight.Left(), m_Highlight.Top(), m_Highlight.Left() + m_Highlight.Width(),
                    m_Highlight.Top() + m_Highlight.Height(), true, 0, 1, 0, kQGraphHighlightColour, 96);
    GDI_Close();
    refreshView();
}

void ctrlQGraph::HighlightArea_Set(float tX1, float tY1, float tX2, float tY2)
{
    m_HighlightOn = true;
    // Width and height are plain differences. They are negative when the second corner lies left
    // of or above the first, and they are stored as given.
    m_Highlight = clsAreaSg(tX1, tY1, tX2 - tX1, tY2 - tY1);
    drawHighlight();
}

void ctrlQGraph::HighlightArea_Clear()
{
    // Only the state is reset. A highlight already on the layer stays there until the layer is
    // cleared or the graph is redrawn.
    m_HighlightOn = false;
    m_Highlight = clsAreaSg(0.0f, 0.0f, 0.0f, 0.0f);
}

void ctrlQGraph::ClearScreen(bool tIncludePicture)
{
    // Ends any drag first. The layer is then cleared, and with tIncludePicture the persistent
    // picture is emptied too.
    ClearDrag();
    if (tIncludePicture)
        m_Picture = QImage();
    clearLayer();
    // Height-range edges, when in use, are drawn again on the cleared layer before the view is
    // refreshed.
    if (m_IsHRange)
        DrawHRanges();
    refreshView();
}

// Clears the layer and draws two vertical lines across the plot height, at HMin and HMax. The view
// is not refreshed here.
void ctrlQGraph::DrawHRanges()
{
    if (!m_IsHRange)
        return;
    clearLayer();
    if (m_Layer.isNull())
        return;
    QPainter p(&m_Layer);
    // The half-pixel shift puts the lines on pixel centres. Qt treats a pen of width 0 as
    // cosmetic, one device pixel wide.
    p.translate(0.5, 0.5);
    p.setPen(QPen(QColorFromColourRGB(kQGraphHRangeColour), 0.0));
    const qreal top = m_PlotArea.Top();
    const qreal bottom = m_PlotArea.Bottom();
    for (const float value : {m_HMin, m_HMax}) {
        const qreal x = XSngToXPx(value);
        p.drawLine(QPointF(x, top), QPointF(x, bottom));
    }
}

// --- primitives

void ctrlQGraph::Draw_Line(float tX1, float tY1, float tX2, float tY2, bool tPrimaryAxis, qint32 tCol, float tWidth,
                           qint32 tPenStyle)
{
    // Like every primitive, this opens the session if it is closed and leaves it open; the caller
    // closes it.
    DrawingContext* dc = GDI_GetGraphics(false);
    if (!dc)
        return;
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    // These conversions keep fractional pixels. The rectangles and markers below use whole pixels
    // instead.
    XYSngToXYPx(tX1, tY1, x1, y1, tPrimaryAxis);
    XYSngToXYPx(tX2, tY2, x2, y2, tPrimaryAxis);
    drawLinePx(*dc, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2),
               tCol, tPenStyle, tWidth);
}

void ctrlQGraph::Draw_Rect(float tX1, float tY1, float tX2, float tY2, bool tPrimaryAxis, qint32 tLineCol,
                           qint32 tLineWidth, qint32 tPenStyle)
{
    DrawingContext* dc = GDI_GetGraphics(false);
    if (!dc)
        return;
    // A conversion or rectangle beyond 32-bit pixels throws overflow_error, and the rectangle is
    // then skipped.
    try {
        clsQAreaPx rect;
        rect.Left(XSngToXPx(tX1));
        rect.Top(YSngToYPx(tY1, tPrimaryAxis));
        rect.Right(XSngToXPx(tX2));
        rect.Bottom(YSngToYPx(tY2, tPrimaryAxis));
        // The outline-only rectangle moves its top up a pixel. The filled ones keep the top and
        // shorten the height by one instead.
        QGraphOutline(*dc, rect, -1, 0, tLineCol, tLineWidth, tPenStyle);
    } catch (const std::overflow_error&) {
    }
}

void ctrlQGraph::Draw_RectFilled(float tX1, float tY1, float tX2, float tY2, bool tPrimaryAxis, qint32 tLineCol,
                                 qint32 tLineWidth, qint32 tPenStyle, qint32 tFillCol, qint16 tAlpha)
{
    DrawingContext* dc = GDI_GetGraphics(false);
    if (!dc)
        return;
    try {
        clsQAreaPx rect;
        rect.Left(XSngToXPx(tX1));
        rect.Top(YSngToYPx(tY1, tPrimaryAxis));
        rect.Right(XSngToXPx(tX2));
        rect.Bottom(YSngToYPx(tY2, tPrimaryAxis));
        rect.RectFill(*dc, tLineCol, tLineWidth, tPenStyle, tFillCol, tAlpha);
        // The outline is drawn over the fill in the line colour.
        QGraphOutline(*dc, rect, 0, -1, tLineCol, tLineWidth, tPenStyle);
    } catch (const std::overflow_error&) {
        // An alpha outside 0..255 or a rectangle beyond 32-bit pixels draws nothing.
    }
}

void ctrlQGraph::Draw_RectFilled_Px(float tX, float tY1, float tY2, bool tPrimaryAxis, qint32 tWidthPx,
                                    qint32 tLineCol, qint32 tLineWidth, qint32 tPenStyle, qint32 tFillCol)
{
    DrawingContext* dc = GDI_GetGraphics(false);
    if (!dc)
        return;
    try {
        const qint32 px = XSngToXPx(tX);
        clsQAreaPx rect;
        qint32 left = 0;
        qint32 right = 0;
        // The rectangle spans tWidthPx on each side of the point's column. For example, pixel 100
        // with width 3 gives 97..103. An overflow of either edge draws nothing.
        if (__builtin_sub_overflow(px, tWidthPx, &left) || __builtin_add_overflow(px, tWidthPx, &right))
            return;
        rect.Left(left);
        rect.Right(right);
        rect.Top(YSngToYPx(tY1, tPrimaryAxis));
        rect.Bottom(YSngToYPx(tY2, tPrimaryAxis));
        // Always fully opaque.
        rect.RectFill(*dc, tLineCol, tLineWidth, tPenStyle, tFillCol, 255);
        QGraphOutline(*dc, rect, 0, -1, tLineCol, tLineWidth, tPenStyle);
    } catch (const std::overflow_error&) {
    }
}

void ctrlQGraph::Draw_RectFilledGrad_Px(float tX, float tY1, float tY2, bool tPrimaryAxis, qint32 tWidthPx,
                                        qint32 tLineCol, qint32 tLineWidth, qint32 tPenStyle, qint32 tFillCol1,
                                        qint32 tFillCol2)
{
    DrawingContext* dc = GDI_GetGraphics(false);
    if (!dc)
        return;
    try {
        const qint32 px = XSngToXPx(tX);
        clsQAreaPx rect;
        qint32 left = 0;
        qint32 right = 0;
        if (__builtin_sub_overflow(px, tWidthPx, &left) || __builtin_add_overflow(px, tWidthPx, &right))
            return;
        rect.Left(left);
        rect.Right(right);
        rect.Top(YSngToYPx(tY1, tPrimaryAxis));
        rect.Bottom(YSngToYPx(tY2, tPrimaryAxis));
        // The fill runs from tFillCol1 to tFillCol2, then gets the same outline as the plain
        // filled column.
        rect.RectFillGrad(*dc, tLineCol, tLineWidth, tPenStyle, tFillCol1, tFillCol2);
        QGraphOutline(*dc, rect, 0, -1, tLineCol, tLineWidth, tPenStyle);
    } catch (const std::overflow_error&) {
    }
}

void ctrlQGraph::Draw_Marker(float tX1, float tY1, bool tPrimaryAxis, qint32 tCol, float tWidthPx, bool tFill)
{
    DrawingContext* dc = GDI_GetGraphics(false);
    // A non-finite width would give a non-finite box, so nothing is drawn.
    if (!dc || !std::isfinite(tWidthPx))
        return;
    const float cx = static_cast<float>(XSngToXPx(tX1));
    const float cy = static_cast<float>(YSngToYPx(tY1, tPrimaryAxis));
    // tWidthPx is the radius around the whole-pixel centre. For example, width 3 at pixel (50, 40)
    // gives the box 47..53 by 37..43.
    const clsAreaSg area(cx - tWidthPx, cy - tWidthPx, 2.0f * tWidthPx, 2.0f * tWidthPx);
    if (tFill) {
        clsGDIBrush brush;
        // Both colour slots get the same colour, so the fill is plain.
        brush.ColourRGB(0, tCol);
        brush.ColourRGB(1, tCol);
        brush.DrawEllipse(*dc, area);
    }
    clsGDIPen pen;
    pen.ColourRGB(tCol);
    // The one-pixel outline is drawn whether or not the circle is filled.
    pen.DrawEllipse(*dc, area, 1.0f);
}

float ctrlQGraph::DistanceToRawDataSegment(float pX, float pY, float X1, float Y1, float X2, float Y2,
                                           bool tPrimary) const
{
    // The distance is in whole pixels after conversion, so it follows the plot's scale and not
    // data units. The nearest point returned through nx and ny is not used.
    float nx = 0.0f;
    float ny = 0.0f;
    return PointToSegmentDistance(static_cast<float>(XSngToXPx(pX)), static_cast<float>(YSngToYPx(pY, tPrimary)),
                                  static_cast<float>(XSngToXPx(X1)), static_cast<float>(YSngToYPx(Y1, tPrimary)),
                                  static_cast<float>(XSngToXPx(X2)), static_cast<float>(YSngToYPx(Y2, tPrimary)), nx,
                                  ny);
}

// --- streams

std::shared_ptr<const clsStreamPlotIndex> ctrlQGraph::keptIndex(const clsDataStream& stream) const
{
    // Entries are found by stream address. Only the first entry with that address is checked. Its
    // index is returned only if it still matches the stream and the probe is unchanged, which
    // tells apart a new stream that took over the same address.
    for (const auto& entry : m_Indexes)
        if (entry->Stream == &stream)
            return entry->Index->Matches(stream) && SameProbe(entry->Probe, ProbeStream(stream)) ? entry->Index
                                                                                                   : nullptr;
    return nullptr;
}

std::shared_ptr<const clsStreamPlotIndex> ctrlQGraph::makeIndex(const clsDataStream& stream)
{
    // m_IndexSource is a QPointer, so a destroyed source reads as null and this plot builds its
    // own index. An index taken from the source is not counted here.
    if (m_IndexSource && m_IndexSource != this)
        if (auto shared = m_IndexSource->keptIndex(stream))
            return shared;
    ++m_StreamIndexesMade;
    return std::make_shared<const clsStreamPlotIndex>(stream);
}

std::shared_ptr<const clsStreamPlotIndex> ctrlQGraph::streamIndex(const clsDataStream& stream)
{
    // The entry is looked up after stale ones are dropped. An entry last used in pass 3 survives
    // through pass 19 and is dropped when pass 20 looks it up.
    std::erase_if(m_Indexes, [this](const auto& e) { return e->Pass + kQGraphIndexPasses < m_Pass; });
    for (auto& entry : m_Indexes) {
        if (entry->Stream != &stream)
            continue;
        // A stale index is replaced in place. Lines reduced through it are erased first, because
        // the key below would still compare equal to them.
        if (!entry->Index->Matches(stream) || !SameProbe(entry->Probe, ProbeStream(stream))) {
            // Kept lines of the old index must not be found again.
            std::erase_if(m_Kept, [&](const auto& k) { return k->X == entry->Index || k->Y == entry->Index; });
            entry->Index = makeIndex(stream);
            entry->Probe = ProbeStream(stream);
        }
        entry->Pass = m_Pass;
        return entry->Index;
    }
    // The new entry goes at the end, stamped with this pass, so it survives at least
    // kQGraphIndexPasses more passes unused.
    auto entry = std::make_unique<StreamIndexEntry>();
    entry->Stream = &stream;
    entry->Probe = ProbeStream(stream);
    entry->Index = makeIndex(stream);
    entry->Pass = m_Pass;
    m_Indexes.push_back(std::move(entry));
    return m_Indexes.back()->Index;
}

// Maps every sample from first to last to whole pixels. A point equal to the one just before it is
// skipped, so a run on one pixel collapses, while a later return to that pixel is kept.
void ctrlQGraph::storedPoints(const clsDataStream& x, const clsDataStream& y, qint32 first, qint32 last,
                              bool primary, std::vector<PlotPixel>& out) const
{
    out.clear();
    if (last < first)
        return;
    // Space for at most 2^20 points is reserved up front; the vector grows beyond that if needed.
    // The 64-bit counter lets last reach the largest qint32 without the loop overflowing.
    out.reserve(static_cast<std::size_t>(std::min<qint64>(static_cast<qint64>(last) - first + 1, 1 << 20)));
    PlotPixel prev{0, 0};
    for (qint64 i = first; i <= last; ++i) {
        const PlotPixel p{XSngToXPx(x.DataRaw(static_cast<qint32>(i))),
                          YSngToYPx(y.DataRaw(static_cast<qint32>(i)), primary)};
        if (!(p == prev)) {
            out.push_back(p);
            prev = p;
        }
    }
}

// The key holds both indexes, the range, the axis, the trim, the scale and the plot area. A kept
// line with an equal key is reused and its Pass refreshed. Otherwise ReduceStreamByColumns makes
// one, and it is kept. The result is a reference into m_Kept or into m_Scratch, so it holds only
// until the next call.
const std::vector<PlotPixel>& ctrlQGraph::linePoints(const clsDataStream& x, const clsDataStream& y, qint32 first,
                                                     qint32 last, bool primary, bool trimmed, bool& reduced)
{
    reduced = false;
    const std::shared_ptr<const clsStreamPlotIndex> xi = streamIndex(x);
    const std::shared_ptr<const clsStreamPlotIndex> yi = streamIndex(y);
    auto key = std::make_unique<KeptLine>();
    key->X = xi;
    key->Y = yi;
    key->First = first;
    key->Last = last;
    key->Primary = primary;
    key->Trimmed = trimmed;
    key->XMin = m_XTick.Min;
    key->XSpan = m_XTick.Span;
    key->YMin = yAxis(primary).Min;
    key->YSpan = yAxis(primary).Span;
    key->Plot = m_PlotArea;
    for (auto& kept : m_Kept) {
        if (kept->Same(*key)) {
            kept->Pass = m_Pass;
            reduced = true;
            return kept->Points;
        }
    }
    const PixelMapping toX = [this](float v, qint32& px) { return xToPxWhole(v, px); };
    const PixelMapping toY = [this, primary](float v, qint32& py) { return yToPxWhole(v, primary, py); };
    // When trimmed, whole columns are kept only within 64 pixels of the plot's sides. For example,
    // Left 40 and Right 500 keep -24..564. When untrimmed, the full qint32 range keeps every
    // column whole.
    const qint32 keepFrom = trimmed ? m_PlotArea.Left() - kQGraphKeptColumnMargin : std::numeric_limits<qint32>::min();
    const qint32 keepTo = trimmed ? m_PlotArea.Right() + kQGraphKeptColumnMargin : std::numeric_limits<qint32>::max();
    if (ReduceStreamByColumns(*xi, *yi, first, last, toX, toY, key->Points, keepFrom, keepTo)) {
        key->Pass = m_Pass;
        // Trimming capacity makes KeptBytes count the line's real size.
        key->Points.shrink_to_fit();
        ++m_ReducedLinesMade;
        reduced = true;
        m_Kept.push_back(std::move(key));
        return m_Kept.back()->Points;
    }
    // Not reducible (X not running one way, values not finite): the plain
    // stored points, made again at each pass rather than kept whole.
    storedPoints(x, y, first, last, primary, m_Scratch);
    return m_Scratch;
}

// Looks only for trimmed lines, so the untrimmed lines of shaded areas or very wide pens are never
// returned. It uses keptIndex, so an index that is missing or stale gives null.
const std::vector<PlotPixel>* ctrlQGraph::KeptLinePoints(const clsDataStream& x, const clsDataStream& y,
                                                         qint32 first, qint32 last, bool primary) const
{
    KeptLine key;
    key.X = keptIndex(x);
    key.Y = keptIndex(y);
    if (!key.X || !key.Y)
        return nullptr;
    key.First = first;
    key.Last = last;
    key.Primary = primary;
    key.Trimmed = true;
    key.XMin = m_XTick.Min;
    key.XSpan = m_XTick.Span;
    key.YMin = yAxis(primary).Min;
    key.YSpan = yAxis(primary).Span;
    key.Plot = m_PlotArea;
    for (const auto& kept : m_Kept)
        if (kept->Same(key))
            return &kept->Points;
    return nullptr;
}

// Each entry's index is counted once, so an index shared with another plot counts in both plots'
// totals. Kept lines are counted by capacity, plus the size of their record.
std::size_t ctrlQGraph::KeptBytes() const
{
    std::size_t bytes = 0;
    for (const auto& e : m_Indexes)
        bytes += e->Index->MemoryBytes();
    for (const auto& k : m_Kept)
        bytes += sizeof(KeptLine) + k->Points.capacity() * sizeof(PlotPixel);
    return bytes;
}

// The clip replaces any earlier one and stays on the session's painter after the call, even when
// the range is empty.
void ctrlQGraph::Draw_Lines(const clsDataStream& tDStreamX, const clsDataStream& tDStreamY, qint32 tStartIndex,
                            qint32 tEndIndex, bool tPrimaryAxis, qint32 tCol, float tWidth, qint32 tLineStyle,
                            bool tShowDataPionts)
{
    DrawingContext* dc = GDI_GetGraphics(false);
    if (!dc)
        return;
    QPainter& painter = dc->Painter();
    const QRectF clip(m_PlotArea.Left(), m_PlotArea.Top(), m_PlotArea.Width(), m_PlotArea.Height());
    painter.setClipRect(clip, Qt::ReplaceClip);
    if (tEndIndex < tStartIndex)
        return;
    clsGDIPen pen;
    pen.ColourRGB(tCol);
    pen.PenDashStyle(tLineStyle);
    pen.PenWidth(tWidth);

    // A dashed line keeps every point: its dashes run along the whole path.
    const bool reducible = m_ReducedDrawing && tLineStyle == 0;
    std::vector<PlotPixel> full;
    const std::vector<PlotPixel>* points = &full;
    bool reduced = false;
    const float margin = PolylineFastPath::CullMargin(*dc, tWidth);
    // Columns far outside are culled to the ends of their runs below; a line
    // kept without them gives the same run, unless the pen reaches that far.
    const bool trimmed = margin < static_cast<float>(kQGraphKeptColumnMargin / 2);
    if (reducible)
        points = &linePoints(tDStreamX, tDStreamY, tStartIndex, tEndIndex, tPrimaryAxis, trimmed, reduced);
    else
        storedPoints(tDStreamX, tDStreamY, tStartIndex, tEndIndex, tPrimaryAxis, full);

    QList<PointF> line;
    line.reserve(static_cast<qsizetype>(points->size()));
    for (const PlotPixel& p : *points)
        line.append(PointF{static_cast<float>(p.X), static_cast<float>(p.Y)});
    // The fast path thins and culls the points. Without it, every point goes to a plain stroke.
    if (reducible && PolylineFastPath::RunAllowed(*dc, pen, false)) {
        PolylineFastPath::Options options;
        options.Clip = clip;
        options.Margin = margin;
        options.Cull = true;
        QList<PointF> thinned;
        PolylineFastPath::ThinRun(line, 0, static_cast<qint32>(line.size()), options, thinned);
        // A line reduced by columns is runs of vertical moves a column apart:
        // drawn as bars, within a pixel of its stroke, unless exact drawing
        // is asked for.
        bool drawn = false;
        // Bars are used only for a line that is really reduced, not for the scratch points of a
        // stream that could not be reduced.
        if (reduced && m_ColumnBars && thinned.size() >= 2) {
            float width = kPenOwnWidth;
            const GDIPenObject made = pen.CreatePen(*dc, width);
            QList<QPointF> corners;
            corners.reserve(thinned.size());
            for (const PointF& p : thinned)
                corners.append(p.ToQPointF());
            drawn = PolylineFastPath::StrokeColumnRuns(painter, made.Pen, corners);
        }
        // If the bars were not drawn or declined, the thinned points are stroked in bands against
        // the clip.
        if (!drawn && thinned.size() >= 2)
            pen.DrawLinesInBands(*dc, thinned, &clip);
    } else if (line.size() >= 2) {
        pen.DrawLines(*dc, line, 0, static_cast<qint32>(line.size()), false, tWidth);
    }
    if (tShowDataPionts) {
        // Markers come from the stored points and not the reduced line. This gives one marker per
        // distinct pixel run; without reduction, full already holds these points.
        if (reducible)
            storedPoints(tDStreamX, tDStreamY, tStartIndex, tEndIndex, tPrimaryAxis, full);
        // Every marker is the same circle on a whole pixel: drawn once and
        // stamped, which on the layer gives the very pixels of drawing each.
        const auto marker = [&pen](const DrawingContext& on, float x, float y) {
            pen.DrawEllipse(on, clsAreaSg(x - 2.5f, y - 2.5f, 5.0f, 5.0f));
        };
        clsMarkerStamps stamps;
        // Stamping is used only with reduced drawing, so the plain mode draws each marker for
        // comparison. The stamp covers 2.5 plus the pen width.
        const bool stamped = m_ReducedDrawing && stamps.Begin(*dc, 2.5f + tWidth, marker);
        for (const PlotPixel& p : full) {
            const float x = static_cast<float>(p.X);
            const float y = static_cast<float>(p.Y);
            // A marker whose 5 x 5 box lies wholly beyond the clip and margin is skipped.
            if (PolylineFastPath::OutsideClip(clip, margin, x - 2.5f, y - 2.5f, x + 2.5f, y + 2.5f))
                continue;
            if (stamped)
                stamps.Stamp(x, y);
            else
                marker(*dc, x, y);
        }
        stamps.End();
    }
}

void ctrlQGraph::Draw_LinesShaded(const clsDataStream& tDStreamX, const clsDataStream& tDStreamY, float tMinX,
                                  float tMaxX, bool tPrimaryAxis, qint32 tCol, float tWidth, qint32 tLineStyle,
                                  bool tShowDataPionts)
{
    // Width, line style and markers are ignored; only the filled area is drawn.
    Q_UNUSED(tWidth) Q_UNUSED(tLineStyle) Q_UNUSED(tShowDataPionts)
    DrawingContext* dc = GDI_GetGraphics(false);
    if (!dc)
        return;
    const qint32 n = tDStreamX.DataCount();
    std::vector<PlotPixel> full;
    const std::vector<PlotPixel>* samples = &full;
    bool reduced = false;
    if (m_ReducedDrawing)
        samples = &linePoints(tDStreamX, tDStreamY, 0, n - 1, tPrimaryAxis, false, reduced);
    else
        storedPoints(tDStreamX, tDStreamY, 0, n - 1, tPrimaryAxis, full);
    // The polygon starts on the zero line below the first sample, follows the points and returns
    // to zero below the last sample.
    const qreal zero = YSngToYPx(0.0f, tPrimaryAxis);
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(samples->size()) + 2);
    polygon.append(QPointF(XSngToXPx(tDStreamX.DataRaw(0)), zero));
    for (const PlotPixel& p : *samples)
        polygon.append(QPointF(p.X, p.Y));
    polygon.append(QPointF(XSngToXPx(tDStreamX.DataRaw(n - 1)), zero));

    QPainter& painter = dc->Painter();
    const qreal x1 = XSngToXPx(tMinX);
    const qreal x2 = XSngToXPx(tMaxX);
    // normalized() keeps the clip's width positive when tMaxX lies left of tMinX. The clip spans
    // the plot height.
    painter.setClipRect(QRectF(x1, m_PlotArea.Top(), x2 - x1, m_PlotArea.Height()).normalized(), Qt::ReplaceClip);

    std::shared_ptr<clsGDIBrush> stock = Services().StockBrush(6, false);
    // The stock brush's Clone is coloured, never the stock pointer itself. A plain brush is used
    // when the services offer none.
    std::shared_ptr<clsGDIBrush> brush = stock ? stock->Clone() : std::make_shared<clsGDIBrush>();
    brush->ColourRGB(0, tCol);
    brush->Alpha(0, 96);
    const QBrush fill = brush->CreateBrush(*dc, m_PlotArea.GetRectF());
    PainterPenBrushKeeper keep(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // There is no outline. Winding fill also covers the parts where the path crosses itself.
    painter.drawPolygon(polygon, Qt::WindingFill);
}

// --- the overlays

void ctrlQGraph::PaintView(QPainter& painter) const
{
    // The layer is drawn at its device-pixel ratio, so its logical size matches the view.
    if (!m_Layer.isNull())
        painter.drawImage(QPointF(0.0, 0.0), m_Layer);
    if (!m_OverlayShown)
        return;
    // The composition mode and hint are restored afterwards, so later painting on the same painter
    // is unaffected.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Inverting twice restores a pixel, so the strips never overlap. For a 5 x 1 rectangle only
    // the top strip is drawn: the bottom strip is skipped by the height test, and the side strips
    // have height -1.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    const QRect r = m_OverlayRect;
    const auto strip = [&](qint32 x, qint32 y, qint32 w, qint32 h) {
        if (w > 0 && h > 0)
            painter.fillRect(QRect(x, y, w, h), Qt::black);
    };
    // Each pixel of the outline once, so it inverts exactly once.
    strip(r.left(), r.top(), r.width(), 1);
    if (r.height() > 1)
        strip(r.left(), r.bottom(), r.width(), 1);
    strip(r.left(), r.top() + 1, 1, r.height() - 2);
    if (r.width() > 1)
        strip(r.right(), r.top() + 1, 1, r.height() - 2);
    painter.restore();
}

QImage ctrlQGraph::ComposedImage() const
{
    if (m_Layer.isNull())
        return QImage();
    // The image starts transparent and has the layer's size and ratio; PaintView then puts the
    // layer and the inverted outline on it.
    QImage image(m_Layer.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(m_Layer.devicePixelRatio());
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PaintView(painter);
    return image;
}

} // namespace sorvala
