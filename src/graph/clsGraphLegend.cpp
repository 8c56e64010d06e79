/*
 * Draws a graph's legend in one of two styles chosen by a flag: a grouped box whose rows show a
 * sample and the name of each series, or one label per series that the series itself holds. Init
 * must run first, because drawing uses the box, text, pen and brush it creates. DrawLegend picks
 * the style. The grouped path calls CalculateGroupedLayout to size and place the box, then draws
 * each row and records its marker points and text area, which SelectSeries reads later by series
 * index. Every drawing pass rebuilds these lists and the weak series and label lists.
 */
#include "graph/clsGraphLegend.h"

#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "drawing/clsGDIPen.h"
#include "canvas/ctrlGCanvas.h"
#include "foundation/modMaths.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphSetup.h"
#include "graph/clsGraphText.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"

namespace sorvala {

namespace {
// Where a legend that was never laid out stands: off the page.
constexpr float kUnplaced = -1000.0f;
// Distance kept between the grouped box and the plot area's edges in each corner placement.
constexpr float kGap = 1.0f;
// Inset of the first new individual label from the plot area's top-left corner, and the vertical
// space between new labels stacked below it.
constexpr float kLabelStep = 2.0f;
} // namespace

clsGraphLegend::clsGraphLegend() = default;
clsGraphLegend::~clsGraphLegend() = default;

void clsGraphLegend::Init(clsGraph* graph)
{
    m_OwnerGraph = graph;
    m_AreaPage = std::make_shared<clsAreaSg>();
    m_LegendText = std::make_shared<clsGraphText>();
    m_SubText = std::make_shared<clsGraphText>();
    const ISessionServices& app = Services();
    // Falls back to a default pen or brush when the services supply none. The border pen's width
    // feeds the box size, so the pen must exist before drawing.
    m_BorderPen = app.StockPen(0) ? app.StockPen(0)->Clone() : std::make_shared<clsGDIPen>();
    m_BackBrush = app.StockBrush(5, true) ? app.StockBrush(5, true)->Clone() : std::make_shared<clsGDIBrush>();
    // Location 1 is the plot area's top-left corner in CalculateGroupedLayout.
    m_LegendLocation = 1;
    // With both coordinates at kUnplaced, a later switch to floating location 0 starts the box at
    // the top-left corner instead of off the page.
    m_AreaPage->Left(kUnplaced);
    m_AreaPage->Top(kUnplaced);
    m_LegendText->PadX(1.0f);
    m_LegendText->PadY(1.0f);
    if (m_LegendText->FontGDI())
        m_LegendText->FontGDI()->FontSize(12.0f);
    m_SubText->PadX(0.0f);
    m_SubText->PadY(0.0f);
    if (auto font = m_SubText->FontGDI()) {
        font->FontSize(7.0f);
        font->HAlign(0);
        font->VAlign(0);
    }
    // Option value 0 starts the legend grouped; any other value starts it as individual labels.
    const qint32 style = Services().Opts().GraphLegendDefaultStyle();
    if (style == 0)
        m_GroupLegendLabels = true;
    else
        m_GroupLegendLabels = false;
    m_Visible = true;
}

void clsGraphLegend::Master_ClearSession()
{
    // Grouped drawing returns early once the box is gone, but the other paths use the text, pen
    // and brush directly, so Init must run again before the legend is drawn.
    m_OwnerGraph = nullptr;
    m_AreaPage.reset();
    m_LegendText.reset();
    m_SubText.reset();
    m_BorderPen.reset();
    m_BackBrush.reset();
    m_LegendLabels.clear();
    m_LoadedLabels.clear();
    m_AreaDrag.reset();
    m_AreaDragFeedback.reset();
    m_LegendSeries.clear();
    m_EntryTextAreas.clear();
    m_MarkerLeft.clear();
    m_MarkerRight.clear();
}

bool clsGraphLegend::ProcessDataFilesRemoved() { return false; }

qint32 clsGraphLegend::DrawType() const { return m_OwnerGraph ? m_OwnerGraph->GraphDrawType() : 1; }

// Returns a copy of the setup's data area. When there is no owner, setup or data area it returns a
// default area, so callers never dereference null.
clsAreaSg clsGraphLegend::PlotArea() const
{
    if (m_OwnerGraph && m_OwnerGraph->GraphSetup())
        if (auto area = m_OwnerGraph->GraphSetup()->DataArea())
            return *area;
    return clsAreaSg();
}

// Sorting first makes the argument order irrelevant: (8, 2) becomes (2, 8) and gives 2 + 6 / 2 =
// 5.
float clsGraphLegend::MidValue(float a, float b)
{
    SortPairAscending(a, b);
    return a + (b - a) / 2.0f;
}

// The text size comes from measuring the series name with the legend text. For draw type 2 the
// sample is a square as tall as the text. Otherwise a point size of 4 gives a width of 2 × 4 + 6 =
// 14 and a height of 4 + 2 = 6, or 9 when the series needs error bars.
void clsGraphLegend::GetSeriesEntrySize(const DrawingContext& dc, const clsSeries& series, float& symbolWidth,
                                        float& symbolHeight, float& textWidth, float& textHeight) const
{
    textWidth = 0.0f;
    textHeight = 0.0f;
    m_LegendText->GetDimentions(dc, textWidth, textHeight, 0.0f, 0.0f, series.SeriesName());
    if (DrawType() == 2) {
        symbolWidth = textHeight;
        symbolHeight = textHeight;
    } else {
        symbolWidth = 2.0f * series.PointSize() + 6.0f;
        symbolHeight = series.PointSize() + 2.0f + (series.RequiresErrorBars() ? 3.0f : 0.0f);
    }
}

// Sizes the box from the widest sample and the widest name across all series, with one row per
// series as tall as the larger of its sample and name, then places the box by location.
void clsGraphLegend::CalculateGroupedLayout(const DrawingContext& dc, const clsSeriesList& seriesList)
{
    m_SymbolWidthMax = 0.0f;
    m_TextWidthMax = 0.0f;
    float total = 0.0f;
    for (const auto& series : seriesList.SeriesCollection()) {
        float sw = 0, sh = 0, tw = 0, th = 0;
        GetSeriesEntrySize(dc, *series, sw, sh, tw, th);
        m_SymbolWidthMax = MaxSingle(m_SymbolWidthMax, sw);
        m_TextWidthMax = MaxSingle(m_TextWidthMax, tw);
        total += MaxSingle(sh, th);
    }
    clsAreaSg& box = *m_AreaPage;
    // Names up to 30 wide, samples up to 14 and a 0.5 pen give a width of 30 + 14 + 0.5 + 2 =
    // 46.5.
    box.Width(m_TextWidthMax + m_SymbolWidthMax + m_BorderPen->PenWidth() + 2.0f);
    box.Height(m_BorderPen->PenWidth() + total + 2.0f);
    if (m_LegendLocation < 0 || m_LegendLocation > 4)
        m_LegendLocation = 1;
    // A floating box that was never placed starts where the top-left corner puts it.
    if (m_LegendLocation == 0 && box.Left() == kUnplaced && box.Top() == kUnplaced) {
        const clsAreaSg p = PlotArea();
        box.Left(p.Left() + kGap);
        box.Top(p.Top() + kGap);
        return;
    }
    // A floating box that has been placed (location 0) falls through the switch and keeps its Left
    // and Top, so only its size changes. Corner locations overwrite the position on every pass.
    const clsAreaSg p = PlotArea();
    switch (m_LegendLocation) {
    case 1:
        box.Left(p.Left() + kGap);
        box.Top(p.Top() + kGap);
        break;
    case 2:
        // With a plot right edge of 200 and a box width of 46.5, Left = 200 − 46.5 − 1 = 152.5.
        box.Left(p.Right() - box.Width() - kGap);
        box.Top(p.Top() + kGap);
        break;
    case 3:
        box.Left(p.Left() + kGap);
        box.Top(p.Bottom() - box.Height() - kGap);
        break;
    case 4:
        box.Left(p.Right() - box.Width() - kGap);
        box.Top(p.Bottom() - box.Height() - kGap);
        break;
    default:
        break;
    }
}

void clsGraphLegend::DrawLegend(const DrawingContext& dc, float scale, ctrlGCanvas& canvas,
                                const clsSeriesList& seriesList)
{
    if (m_GroupLegendLabels)
        DrawLegendGrouped(dc, scale, canvas, seriesList);
    else
        DrawLegendIndividual(dc, scale, canvas, seriesList);
}

void clsGraphLegend::DrawLegendGrouped(const DrawingContext& dc, float scale, ctrlGCanvas& canvas,
                                       const clsSeriesList& seriesList)
{
    // Nothing is drawn when there are no series or no box. Otherwise the layout is recomputed
    // before drawing, so the box fits the current series.
    Q_UNUSED(scale) Q_UNUSED(canvas)
    if (seriesList.count() == 0 || !m_AreaPage)
        return;
    CalculateGroupedLayout(dc, seriesList);
    const clsAreaSg& box = *m_AreaPage;
    m_BackBrush->DrawRectangle(dc, box);
    m_BorderPen->DrawRectangle(dc, box, kPenOwnWidth);
    const float w = m_BorderPen->PenWidth();
    // Starting half the pen width plus one inside the box keeps rows off the border; the pen width
    // plus 2 added to the box size makes room for this.
    const float x0 = box.Left() + w / 2.0f + 1.0f;
    float y = box.Top() + w / 2.0f + 1.0f;
    const qint32 n = seriesList.count();
    m_GroupRowCount = n;
    m_MarkerLeft = QList<QPointF>(n);
    m_MarkerRight = QList<QPointF>(n);
    m_EntryTextAreas = QList<std::shared_ptr<clsAreaSg>>(n);
    m_LegendSeries = QList<std::weak_ptr<clsSeries>>(n);
    const float padX = m_LegendText->PadX();
    const float padY = m_LegendText->PadY();
    clsGraphSetup* setup = m_OwnerGraph ? m_OwnerGraph->GraphSetup().get() : nullptr;
    for (qint32 i = 0; i < n; ++i) {
        const std::shared_ptr<clsSeries>& series = seriesList.Series(i);
        m_LegendSeries[i] = series;
        float sw = 0, sh = 0, tw = 0, th = 0;
        GetSeriesEntrySize(dc, *series, sw, sh, tw, th);
        const float h = MaxSingle(sh, th);
        // The name's area starts after the sample column and is centred vertically in its row;
        // SelectSeries outlines this area.
        m_EntryTextAreas[i] = std::make_shared<clsAreaSg>(x0 + m_SymbolWidthMax + padX, y + (h - th) / 2.0f,
                                                          tw - padX, th);
        m_LegendText->DrawTextTickY2(dc, x0 + m_SymbolWidthMax + 2.0f * padX, y + h / 2.0f, series->SeriesName());
        if (DrawType() == 1) {
            const float ph = series->PointSizeHalf();
            const float ym = y + h / 2.0f;
            // The two markers sit half a point size plus one inside each end of the sample column,
            // and the line runs between them at the row's middle.
            const float xL = x0 + ph + 1.0f;
            const float xR = x0 + m_SymbolWidthMax - ph - 1.0f;
            // When a series links its pens to the line pen, that pen also draws the points and the
            // error bars.
            clsGDIPen* pointPen = series->LinkPensToLinePen() ? series->LinePen().get() : series->PointPen().get();
            clsGDIPen* errorPen = series->LinkPensToLinePen() ? series->LinePen().get() : series->ErrorBarsPen().get();
            if (series->LinePen())
                series->LinePen()->DrawLine(dc, xL, ym, xR, ym, kPenOwnWidth);
            // The error bar extent is half a point size plus 1.5 when the series needs error bars,
            // and zero otherwise.
            const float e = series->RequiresErrorBars() ? ph + 1.5f : 0.0f;
            if (setup) {
                for (float x : {xL, xR}) {
                    qint32 style = -2;
                    setup->DrawSeriesLinePoint(dc, x, ym, pointPen, series->PointFillBrush().get(), errorPen, *series,
                                               0.0f, e, true, style);
                }
            }
            m_MarkerLeft[i] = QPointF(xL, ym);
            m_MarkerRight[i] = QPointF(xR, ym);
            const QString count = series->LegendCountStr();
            // The count text is centred between the markers, just below the line by half the line
            // pen's width.
            if (!count.isEmpty()) {
                const float penWidth = series->LinePen() ? series->LinePen()->PenWidth() : 0.0f;
                m_SubText->DrawTextCenterXTop(dc, MidValue(xL, xR), ym + penWidth / 2.0f, count);
            }
        } else if (DrawType() == 2) {
            // Draw type 2 draws a swatch inset by the text padding on every side, filled with the
            // point brush and outlined with the line pen.
            const clsAreaSg swatch(x0 + padX, y + padY, m_SymbolWidthMax - 2.0f * padX, h - 2.0f * padY);
            if (series->PointFillBrush())
                series->PointFillBrush()->DrawRectangle(dc, swatch);
            if (series->LinePen())
                series->LinePen()->DrawRectangle(dc, swatch, kPenOwnWidth);
        }
        // Advancing by the same row height that CalculateGroupedLayout summed makes the rows fill
        // the box.
        y += h;
    }
}

// Makes sure each series has a legend label, then refreshes its link, text and size. Only labels
// made in this pass are positioned; labels the series already had keep their places.
void clsGraphLegend::SetupIndividualLabels(const DrawingContext& dc, const clsSeriesList& seriesList)
{
    const qint32 n = seriesList.count();
    m_LegendLabelCountUngrouped = n;
    m_LegendLabels = QList<std::weak_ptr<clsGraphLabel>>(n);
    // Labels loaded from a session are dropped here, and the series' own labels take over.
    m_LoadedLabels.clear();
    m_LegendSeries = QList<std::weak_ptr<clsSeries>>(n);
    const clsAreaSg p = PlotArea();
    std::shared_ptr<clsGraphLabel> previousNew;
    for (qint32 i = 0; i < n; ++i) {
        const std::shared_ptr<clsSeries>& series = seriesList.Series(i);
        std::shared_ptr<clsGraphLabel> label = series->LegendLabel();
        m_LegendSeries[i] = series;
        const bool made = label == nullptr;
        if (made) {
            label = std::make_shared<clsGraphLabel>();
            series->LegendLabel(label);
            if (auto font = label->Text()->FontGDI()) {
                if (font->BrushGDI() && series->LinePen())
                    font->BrushGDI()->ColourIndex(0, series->LinePen()->ColourIndex());
                font->FontSize(14.0f);
            }
            label->ShowBorder(false);
            label->ShowBack(false);
            label->Text()->DisableFontColour(true);
        }
        m_LegendLabels[i] = label;
        // The entry stands for its series: selecting it marks the series.
        label->LinkObject(series);
        label->Text()->TextAuto(true);
        // The label text follows the series name on every pass, so renaming a series updates its
        // label.
        label->Text()->TextAutoValue(series->SeriesName());
        label->LineAllowed(true);
        float w = 0, h = 0;
        label->CalculateDimensions(dc, w, h, 0.0f);
        if (made) {
            // New labels stack down the plot area's left side. With a plot top of 10, the first
            // lands at 12; if its area is 5 tall, the next lands at 19.
            const float x = p.Left() + kLabelStep;
            const float y = previousNew ? previousNew->AreaPage()->Top() + previousNew->AreaPage()->Height() + kLabelStep
                                        : p.Top() + kLabelStep;
            if (auto font = label->Text()->FontGDI()) {
                font->HAlign(1);
                font->VAlign(1);
            }
            label->AreaPage()->Top(y);
            label->AreaPage()->Left(x);
            previousNew = label;
        }
    }
}

void clsGraphLegend::DrawLegendIndividual(const DrawingContext& dc, float scale, ctrlGCanvas& canvas,
                                          const clsSeriesList& seriesList)
{
    SetupIndividualLabels(dc, seriesList);
    for (const auto& weak : m_LegendLabels)
        if (auto label = weak.lock(); label && label->IsVisible())
            label->Draw(dc, scale, canvas);
}

// Highlights a series' grouped row from what the last grouped pass stored. The series index is the
// row, so nothing happens in individual style, before any grouped pass, or when the index is out
// of range.
void clsGraphLegend::SelectSeries(ctrlGCanvas& canvas, const clsSeries& series) const
{
    const qint32 i = series.SeriesIndex();
    if (!m_GroupLegendLabels || i < 0 || i >= m_GroupRowCount || i >= m_EntryTextAreas.size()
        || !m_EntryTextAreas[i])
        return;
    canvas.DrawAreaEx(*m_EntryTextAreas[i], 2, false, false);
    if (DrawType() == 1) {
        const float size = series.PointSizeHalf() + 0.2f;
        canvas.DrawHandleEx(static_cast<float>(m_MarkerLeft[i].x()), static_cast<float>(m_MarkerLeft[i].y()), false,
                            size);
        canvas.DrawHandleEx(static_cast<float>(m_MarkerRight[i].x()), static_cast<float>(m_MarkerRight[i].y()), false,
                            size);
    }
}

} // namespace sorvala
