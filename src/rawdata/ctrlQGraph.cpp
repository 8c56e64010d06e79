/*
 * Lays out a plot inside a view and draws it on an offscreen image. SetScales turns data ranges
 * into padded axis ranges with tick steps. layout measures the titles and tick labels and places
 * them around m_PlotArea, which the value↔pixel conversions then read together with each axis's
 * Min and Span, so conversions are only meaningful after both have run. Drawing goes through a
 * QPainter that GDI_GetGraphics opens on m_Layer and GDI_Close ends. clearLayer and ViewResized
 * close that painter before replacing the layer. m_Clock supplies the time that Resized records.
 */
#include "rawdata/ctrlQGraph.h"
#include "rawdata/ctrlQGraphCaches.h"

#include "drawing/clsGDIBrush.h"
#include "drawing/modCanvas.h"
#include "drawing/modQGraph.h"
#include "foundation/modGeneral.h"
#include "foundation/modMaths.h"
#include "rawdata/IQGraphView.h"

#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sorvala {

namespace {

constexpr qint32 kQGraphBackColour = 169 + 212 * 256 + 255 * 65536;

// A whole number the way the plot rounds: nearest, halves to even; values
// beyond 32 bits or not finite become 0.
qint32 QGraphCLng(double value)
{
    // std::nearbyint follows the current rounding mode, by default nearest with halves to even:
    // 2.5 gives 2 and 3.5 gives 4. The range check stops an out-of-range cast, which would be
    // undefined.
    if (!std::isfinite(value))
        return 0;
    const double rounded = std::nearbyint(value);
    if (rounded < static_cast<double>(std::numeric_limits<qint32>::min())
        || rounded > static_cast<double>(std::numeric_limits<qint32>::max()))
        return 0;
    return static_cast<qint32>(rounded);
}

// Orientation 1 and 2 mark turned text, for which measureTitleBlock swaps the measured width and
// height.
void InitTitle(QGraphTitle& title, float size, qint32 orientation)
{
    title.Visible = true;
    title.Text.clear();
    title.Font.FontSize(size);
    title.Font.Orientation(orientation);
    title.Font.HAlign(1);
    auto brush = std::make_shared<clsGDIBrush>();
    brush->ColourRGB(0, 0);
    brush->ColourRGB(1, 0);
    title.Font.BrushGDI(brush);
}

void InitAxis(QGraphAxis& axis)
{
    axis.Font.FontSize(10.0f);
    axis.Font.HAlign(1);
    auto brush = std::make_shared<clsGDIBrush>();
    brush->ColourRGB(0, 0);
    brush->ColourRGB(1, 0);
    axis.Font.BrushGDI(brush);
    axis.PadFraction = 0.02f;
    axis.TickLength = 5.0f;
    axis.LabelGap = 2.0f;
}

double SteadySeconds()
{
    // The static is initialised once, on the first call, so the seconds count from the first time
    // the clock is read.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

} // namespace

ctrlQGraph::ctrlQGraph(IQGraphView* view, QObject* parent)
    : QObject(parent), m_View(view), m_Clock(&SteadySeconds), m_BackColour(kQGraphBackColour)
{
    InitTitle(m_ChartTitle, 16.0f, 0);
    InitTitle(m_XTitle, 14.0f, 0);
    InitTitle(m_Y1Title, 14.0f, 1);
    InitTitle(m_Y2Title, 14.0f, 2);
    InitAxis(m_XTick);
    InitAxis(m_Y1Tick);
    InitAxis(m_Y2Tick);
    m_FixedYSpaces = true;
    m_FixedYTickWidth = 60.0f;
    m_FixedYTitleWidth = 30.0f;
    m_MouseMode = 1;
    m_ChartTitleAtBottom = true;
    m_LeaveTracking = false;
}

ctrlQGraph::~ctrlQGraph()
{
    GDI_Close();
    m_LeaveTracking = false;
}

void ctrlQGraph::SetClock(Clock clock)
{
    // An empty function falls back to the steady clock, so m_Clock can always be called.
    m_Clock = clock ? std::move(clock) : Clock(&SteadySeconds);
}

void ctrlQGraph::Resized()
{
    m_ResizeTime = m_Clock();
}

void ctrlQGraph::SetFontSizes(qint32 tTitleSz, qint32 tXTitleSz, qint32 tY1TitleSz, qint32 tY2TitleSz,
                              qint32 tXTickSz, qint32 tY1TickSz, qint32 tY2TickSz)
{
    m_ChartTitle.Font.FontSize(static_cast<float>(tTitleSz));
    m_XTitle.Font.FontSize(static_cast<float>(tXTitleSz));
    m_Y1Title.Font.FontSize(static_cast<float>(tY1TitleSz));
    m_Y2Title.Font.FontSize(static_cast<float>(tY2TitleSz));
    m_XTick.Font.FontSize(static_cast<float>(tXTickSz));
    m_Y1Tick.Font.FontSize(static_cast<float>(tY1TickSz));
    m_Y2Tick.Font.FontSize(static_cast<float>(tY2TickSz));
    // Measured label widths take over from the fixed Y widths in layout until SetFixedYTickSpaces
    // is called again.
    m_FixedYSpaces = false;
}

void ctrlQGraph::SetFixedYTickSpaces(qint32 tFixedYTicksSpace, qint32 tFixedYTitleSpace)
{
    m_FixedYSpaces = true;
    m_FixedYTickWidth = static_cast<float>(tFixedYTicksSpace);
    m_FixedYTitleWidth = static_cast<float>(tFixedYTitleSpace);
}

void ctrlQGraph::SetDataPadPercent(float value)
{
    m_XTick.PadFraction = value;
    m_Y1Tick.PadFraction = value;
    m_Y2Tick.PadFraction = value;
}

void ctrlQGraph::setTitle(QGraphTitle& title, const QString& value)
{
    title.Text = value;
    title.Visible = !value.isEmpty();
}

void ctrlQGraph::setAxisRange(QGraphAxis& axis, float a, float b)
{
    // A hidden axis keeps its previous range and ticks.
    if (!axis.Visible)
        return;
    axis.DataMin = MinSingle(a, b);
    axis.DataMax = MaxSingle(a, b);
    axis.DataSpan = axis.DataMax - axis.DataMin;
    float lo = 0.0f;
    float hi = 0.0f;
    // Spans of at least 0.001 use the data as given. A zero range becomes 0..10. Any other single
    // value gets ±10% of itself: a = 5 gives 4.5..5.5, and a = -5 gives -5.5..-4.5 once ordered. A
    // tiny nonzero span is widened to 0.001 about its middle.
    if (axis.DataSpan >= 0.001f) {
        lo = axis.DataMin;
        hi = axis.DataMax;
    } else if (a == 0.0f && b == 0.0f) {
        lo = 0.0f;
        hi = 10.0f;
    } else if (a == b) {
        lo = a + a / 10.0f;
        hi = a - a / 10.0f;
    } else {
        const float mid = (axis.DataMin + axis.DataMax) / 2.0f;
        lo = mid - 0.001f / 2.0f;
        hi = mid + 0.001f / 2.0f;
    }
    axis.Min = MinSingle(lo, hi);
    axis.Max = MaxSingle(lo, hi);
    axis.Span = axis.Max - axis.Min;
    // Padding is added only on a side whose data value is nonzero, so an axis starting at 0 stays
    // at 0. With data 0..100 and pad 0.02, Min stays 0 and Max becomes 102. With data 10..110, Min
    // becomes 8 and then Max becomes 110 + 102 × 0.02 = 112.04.
    if (axis.PadFraction > 0.0f) {
        if (axis.DataMin != 0.0f && axis.Span * axis.PadFraction > axis.DataMin - axis.Min)
            axis.Min = axis.Min - axis.Span * axis.PadFraction;
        axis.Span = axis.Max - axis.Min;
        if (axis.DataMax != 0.0f && axis.Span * axis.PadFraction > axis.Max - axis.DataMax)
            axis.Max = axis.Max + axis.Span * axis.PadFraction;
        axis.Span = axis.Max - axis.Min;
    }
    float step = 0.0f;
    float first = 0.0f;
    // Without a usable spacing, ticks fall back to whole numbers from 0.
    if (QGraphCalcTickSpacing(axis.Min, axis.Max, step, first)) {
        axis.TickStep = step;
        axis.FirstTick = first;
    } else {
        axis.FirstTick = 0.0f;
        axis.TickStep = 1.0f;
    }
}

bool ctrlQGraph::SetScales(float tXMin, float tXMax, float tY1Max, float tY1Min, float tY2Max, float tY2Min)
{
    // The Y min and max arrive in reverse order, but setAxisRange orders each pair itself.
    m_Y2Tick.Visible = m_ShowSecondaryAxis != 0;
    m_Y2Title.Visible = m_ShowSecondaryAxis != 0;
    m_XTick.Visible = true;
    m_Y1Tick.Visible = true;
    setAxisRange(m_XTick, tXMin, tXMax);
    setAxisRange(m_Y1Tick, tY1Min, tY1Max);
    setAxisRange(m_Y2Tick, tY2Min, tY2Max);
    // Both flags were set just above and setAxisRange does not change them, so the result follows
    // those assignments.
    return m_XTick.Visible && m_Y1Tick.Visible;
}

bool ctrlQGraph::CalculateTickTextHeightWidth(DrawingContext& dc, QGraphAxis& axis)
{
    if (!axis.Visible)
        return true;
    axis.MaxLabelWidth = 0.0f;
    axis.MaxLabelHeight = 0.0f;
    const qint16 e = OrderOfMagnitude(axis.TickStep);
    // A tick step below 1 is given one decimal per order of magnitude below zero. Steps of 1 or
    // more are shown with no decimals.
    if (e < 0) {
        axis.Decimals = static_cast<qint16>(-e);
        axis.NumberFormat = QStringLiteral("0.") + QString(axis.Decimals, QLatin1Char('0'));
    } else {
        axis.Decimals = 0;
        axis.NumberFormat = QStringLiteral("0");
    }
    for (qint32 i = 0;; ++i) {
        double read = 0.0;
        // Each tick is rounded to the shown decimals and read back, so float drift such as
        // 0.30000001 is measured as 0.3, and the stop test against Max uses the rounded value.
        TextToDouble(FormatWithDecimals(static_cast<double>(axis.FirstTick + static_cast<float>(i) * axis.TickStep),
                                        axis.Decimals),
                     read);
        const float v = static_cast<float>(read);
        if (v > axis.Max)
            break;
        float w = 0.0f;
        float h = 0.0f;
        axis.Font.GetDimentions(dc, SingleToText(v), w, h);
        axis.MaxLabelWidth = std::max(axis.MaxLabelWidth, w);
        axis.MaxLabelHeight = std::max(axis.MaxLabelHeight, h);
        // After 101 labels the loop gives up with false and leaves Area as it was.
        if (i >= 100)
            return false;
    }
    axis.Area.Height(QGraphCLng(static_cast<double>(axis.TickLength + axis.LabelGap + axis.MaxLabelHeight)));
    axis.Area.Width(QGraphCLng(static_cast<double>(axis.TickLength + axis.LabelGap + axis.MaxLabelWidth)));
    return true;
}

void ctrlQGraph::measureTitleBlock(DrawingContext& dc, QGraphTitle& title)
{
    // A hidden or empty title takes no room.
    if (title.Text.isEmpty() || !title.Visible) {
        title.Area.Width(0);
        title.Area.Height(0);
        return;
    }
    float w = 0.0f;
    float h = 0.0f;
    title.Font.GetDimentions(dc, title.Text, w, h);
    const qint32 orientation = title.Font.Orientation();
    // Orientations other than 0, 1 and 2 leave Area unchanged.
    if (orientation == 0) {
        title.Area.Width(QGraphCLng(w));
        title.Area.Height(QGraphCLng(h));
    } else if (orientation == 1 || orientation == 2) {
        title.Area.Width(QGraphCLng(h));
        title.Area.Height(QGraphCLng(w));
    }
}

void ctrlQGraph::layout(DrawingContext& dc, qint32 w, qint32 h)
{
    measureTitleBlock(dc, m_ChartTitle);
    measureTitleBlock(dc, m_XTitle);
    measureTitleBlock(dc, m_Y1Title);
    measureTitleBlock(dc, m_Y2Title);
    // The false result for too many ticks is ignored here, so that axis keeps its earlier Area
    // size.
    CalculateTickTextHeightWidth(dc, m_XTick);
    CalculateTickTextHeightWidth(dc, m_Y1Tick);
    CalculateTickTextHeightWidth(dc, m_Y2Tick);
    // Fixed widths replace the measured ones after measuring, so the Y columns stay the same width
    // whatever the labels.
    if (m_FixedYSpaces) {
        m_Y1Tick.Area.Width(QGraphCLng(m_FixedYTickWidth));
        m_Y1Title.Area.Width(QGraphCLng(m_FixedYTitleWidth));
    }
    if (m_Y2Tick.Visible) {
        if (m_FixedYSpaces) {
            m_Y2Tick.Area.Width(QGraphCLng(m_FixedYTickWidth));
            m_Y2Title.Area.Width(QGraphCLng(m_FixedYTitleWidth));
        }
    } else {
        // A hidden secondary axis takes no room, whichever way the Y spaces are set.
        m_Y2Tick.Area.Width(0);
        m_Y2Title.Area.Width(0);
    }
    const float y2LabelHeight = m_Y2Tick.Visible ? m_Y2Tick.MaxLabelHeight : 0.0f;

    clsQAreaPx* yAreas[] = {&m_Y1Title.Area, &m_Y1Tick.Area, &m_Y2Title.Area, &m_Y2Tick.Area};
    // The X tick band, X title and chart title stack up from the bottom edge. When the chart title
    // sits at the top, the Y columns start below it instead.
    if (m_ChartTitleAtBottom) {
        m_ChartTitle.Area.Top(h - m_ChartTitle.Area.Height());
        m_XTitle.Area.Top(m_ChartTitle.Area.Top() - m_XTitle.Area.Height());
        m_XTick.Area.Top(m_XTitle.Area.Top() - m_XTick.Area.Height());
        for (clsQAreaPx* area : yAreas)
            area->Top(0);
    } else {
        m_ChartTitle.Area.Top(0);
        m_XTitle.Area.Top(h - m_XTitle.Area.Height());
        m_XTick.Area.Top(m_XTitle.Area.Top() - m_XTick.Area.Height());
        for (clsQAreaPx* area : yAreas)
            area->Top(m_ChartTitle.Area.Bottom());
    }
    // The Y columns are pushed down to clear the reserved top-left rectangle.
    if (!m_ReservedTopLeft.isEmpty()) {
        for (clsQAreaPx* area : yAreas)
            area->Top(std::max(area->Top(), static_cast<qint32>(m_ReservedTopLeft.height())));
    }
    m_Y1Title.Area.Left(0);
    m_Y1Tick.Area.Left(m_Y1Title.Area.Right());
    m_Y2Title.Area.Left(w - m_Y2Title.Area.Width());
    m_Y2Tick.Area.Left(m_Y2Title.Area.Left() - m_Y2Tick.Area.Width());
    // This is the room between the Y columns. For example, w = 800 with a Y1 title of 30, Y1 ticks
    // of 60 and a hidden Y2 leaves 710.
    const qint32 middleWidth = w - m_Y1Tick.Area.Right() - m_Y2Tick.Area.Width() - m_Y2Title.Area.Width();
    for (clsQAreaPx* area : {&m_ChartTitle.Area, &m_XTitle.Area, &m_XTick.Area}) {
        area->Left(m_Y1Tick.Area.Right());
        area->Width(middleWidth);
    }
    for (clsQAreaPx* area : yAreas)
        area->Bottom(m_XTick.Area.Top());

    m_PlotArea.Left(m_Y1Tick.Area.Right());
    if (m_Y2Tick.Visible)
        m_PlotArea.Right(m_Y2Tick.Area.Left());
    else
        m_PlotArea.Right(QGraphCLng(static_cast<double>(m_Y2Tick.Area.Left()) - m_XTick.MaxLabelWidth / 2.0f));
    // The top moves down half the taller Y label so the label centred on the top tick fits.
    m_PlotArea.Top(QGraphCLng(static_cast<double>(m_Y1Tick.Area.Top())
                              + std::max(m_Y1Tick.MaxLabelHeight / 2.0f, y2LabelHeight / 2.0f)));
    m_PlotArea.Bottom(m_XTick.Area.Top());
}

// --- conversions

bool ctrlQGraph::xToPx(float x, double& px) const
{
    const qint32 wp = m_PlotArea.Width();
    const float span = m_XTick.Span;
    if (wp == 0 || span == 0.0f || !std::isfinite(span))
        return false;
    const float d = x - m_XTick.Min;
    // With Left 90, width 700, Min 0 and Span 100, x = 50 maps to 90 + 50 × 7 = 440.
    px = static_cast<double>(m_PlotArea.Left()) + static_cast<double>(d) * wp / span;
    return std::isfinite(px);
}

bool ctrlQGraph::yToPx(float y, bool primary, double& py) const
{
    const QGraphAxis& axis = yAxis(primary);
    const qint32 hp = m_PlotArea.Height();
    if (hp == 0 || axis.Span == 0.0f || !std::isfinite(axis.Span))
        return false;
    const float d = y - axis.Min;
    // Pixel rows grow downwards, so values are flipped. With Top 20, height 400 and axis 0..100, y
    // = 0 maps to 419 and y = 100 maps to 19.
    py = static_cast<double>(m_PlotArea.Top()) + hp - static_cast<double>(d) * hp / axis.Span - 1.0;
    return std::isfinite(py);
}

bool ctrlQGraph::xToPxWhole(float x, qint32& px) const
{
    double v = 0.0;
    if (!xToPx(x, v))
        return false;
    // Rounding is half to even, and a result beyond 32 bits fails instead of wrapping.
    const double r = std::nearbyint(v);
    if (r < static_cast<double>(std::numeric_limits<qint32>::min())
        || r > static_cast<double>(std::numeric_limits<qint32>::max()))
        return false;
    px = static_cast<qint32>(r);
    return true;
}

bool ctrlQGraph::yToPxWhole(float y, bool primary, qint32& py) const
{
    double v = 0.0;
    if (!yToPx(y, primary, v))
        return false;
    const double r = std::nearbyint(v);
    if (r < static_cast<double>(std::numeric_limits<qint32>::min())
        || r > static_cast<double>(std::numeric_limits<qint32>::max()))
        return false;
    py = static_cast<qint32>(r);
    return true;
}

void ctrlQGraph::XYSngToXYPx(float tX, float tY, double& rXPx, double& rYPx, bool tPrimaryAxis) const
{
    double x = 0.0;
    double y = 0.0;
    // On failure both outputs keep whatever the caller passed in.
    if (!xToPx(tX, x) || !yToPx(tY, tPrimaryAxis, y))
        return;
    rXPx = x;
    rYPx = y;
}

qint32 ctrlQGraph::XSngToXPx(float tX) const
{
    qint32 px = 0;
    // A failed mapping returns 0, which cannot be told apart from a real pixel 0.
    return xToPxWhole(tX, px) ? px : 0;
}

qint32 ctrlQGraph::YSngToYPx(float tY, bool tPrimaryAxis) const
{
    qint32 py = 0;
    return yToPxWhole(tY, tPrimaryAxis, py) ? py : 0;
}

float ctrlQGraph::XPxToXSng(qint32 tXPx) const
{
    const double ratio = static_cast<double>(m_PlotArea.Width()) / m_XTick.Span;
    // A zero span gives an infinite ratio and a zero width gives 0; both return 0.
    if (ratio == 0.0 || !std::isfinite(ratio))
        return 0.0f;
    const float v = static_cast<float>(m_XTick.Min + (static_cast<double>(tXPx) - m_PlotArea.Left()) / ratio);
    return std::isfinite(v) ? v : 0.0f;
}

float ctrlQGraph::XPxToXSngDist(qint32 tXPx) const
{
    // The mapping is linear, so this is the value width of tXPx pixels.
    return std::fabs(XPxToXSng(tXPx) - XPxToXSng(0));
}

float ctrlQGraph::YPxToYSng(qint32 tYPx, bool tPrimaryAxis) const
{
    if (!tPrimaryAxis && !m_Y2Tick.Visible)
        return 0.0f;
    const QGraphAxis& axis = yAxis(tPrimaryAxis);
    const double ratio = static_cast<double>(m_PlotArea.Height()) / axis.Span;
    if (ratio == 0.0 || !std::isfinite(ratio))
        return 0.0f;
    const double bottom = static_cast<double>(m_PlotArea.Top()) + m_PlotArea.Height();
    // This undoes yToPx, including its one-row shift.
    const float v = static_cast<float>(axis.Min + (bottom - tYPx - 1.0) / ratio);
    return std::isfinite(v) ? v : 0.0f;
}

float ctrlQGraph::YPxToYSngDist(qint32 tYPx, bool tPrimaryAxis) const
{
    return std::fabs(YPxToYSng(tYPx, tPrimaryAxis) - YPxToYSng(0, tPrimaryAxis));
}

// --- layers and the session

QImage ctrlQGraph::blankLayer() const
{
    const QSize size = m_View ? m_View->ViewSize() : QSize();
    // The ratio is kept at 0.1 or above. The image is sized in device pixels and tagged with the
    // ratio, so painting on it is done in logical pixels.
    const double ratio = m_View ? std::max(m_View->DevicePixelRatio(), 0.1) : 1.0;
    if (size.width() <= 0 || size.height() <= 0)
        return QImage();
    QImage image(QSize(qRound(size.width() * ratio), qRound(size.height() * ratio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColorFromColourRGB(m_BackColour));
    return image;
}

void ctrlQGraph::clearLayer()
{
    // The painter is ended before m_Layer is replaced, because it may still be painting on the old
    // layer.
    GDI_Close();
    // The kept picture was drawn on a blank layer of this size and so covers
    // it whole: a layer of that size is the picture itself, shared until drawn
    // on, rather than a new blank with the picture blended over it.
    const QSize size = m_View ? m_View->ViewSize() : QSize();
    const double ratio = m_View ? std::max(m_View->DevicePixelRatio(), 0.1) : 1.0;
    if (!m_Picture.isNull() && size.width() > 0 && size.height() > 0
        && m_Picture.size() == QSize(qRound(size.width() * ratio), qRound(size.height() * ratio))
        && m_Picture.devicePixelRatio() == ratio && m_Picture.format() == QImage::Format_ARGB32_Premultiplied) {
        // QImage copies share their data until one is written to, so this costs no pixel copy.
        m_Layer = m_Picture;
        return;
    }
    m_Layer = blankLayer();
    if (!m_Picture.isNull() && !m_Layer.isNull()) {
        QPainter p(&m_Layer);
        // A picture of another size is drawn at the top-left. It is clipped when larger, and
        // leaves background showing when smaller.
        p.drawImage(QPointF(0.0, 0.0), m_Picture);
    }
}

void ctrlQGraph::ViewResized()
{
    // The old content is held before closing so it can be carried over at the top-left of the new
    // size.
    const QImage old = m_Layer;
    GDI_Close();
    QImage fresh = blankLayer();
    if (!fresh.isNull() && !old.isNull()) {
        QPainter p(&fresh);
        p.drawImage(QPointF(0.0, 0.0), old);
    }
    m_Layer = fresh;
}

void ctrlQGraph::refreshView()
{
    if (m_View)
        m_View->RepaintView();
}

void ctrlQGraph::Refresh()
{
    refreshView();
}

DrawingContext* ctrlQGraph::GDI_GetGraphics(bool tToPrinter)
{
    Q_UNUSED(tToPrinter)
    if (m_Painter)
        return m_Context.get();
    const QSize want = m_View ? m_View->ViewSize() : QSize();
    // The layer is rebuilt whenever the view's logical size no longer matches it.
    if (m_Layer.isNull() || m_Layer.deviceIndependentSize().toSize() != want)
        ViewResized();
    if (m_Layer.isNull())
        return nullptr;
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(&m_Layer))
        return nullptr;
    // The plot counts pixel centres at whole numbers: a 1-px line at column 10
    // covers exactly column 10, and a fill from 10 to 20 covers columns 10..19.
    painter->translate(0.5, 0.5);
    painter->setRenderHint(QPainter::Antialiasing, true);
    m_Painter = std::move(painter);
    m_Context = std::make_unique<DrawingContext>(*m_Painter, 1.0f, m_Measurer);
    // The world unit is the logical pixel: a point is dpi / 72 of them.
    const double dpi = m_View ? m_View->LogicalDpi() : 96.0;
    // At 96 dpi one unit is 25.4 / 96 ≈ 0.265 mm. A non-positive dpi falls back to 96.
    m_Context->MillimetresPerUnit(25.4 / (dpi > 0.0 ? dpi : 96.0));
    refreshView();
    return m_Context.get();
}

bool ctrlQGraph::GDI_Close()
{
    if (m_Painter) {
        // The context holds a reference to the painter, so it is destroyed before the painter
        // ends.
        m_Context.reset();
        m_Painter->end();
        m_Painter.reset();
    }
    return false;
}

void ctrlQGraph::Draw_Smooth(bool value)
{
    m_Smooth = value;
    if (GDI_GetGraphics(false))
        m_Painter->setRenderHint(QPainter::Antialiasing, value);
}

} // namespace sorvala
