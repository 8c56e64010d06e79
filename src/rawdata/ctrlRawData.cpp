/*
 * Drives a raw-data graph made of two ctrlQGraph plots: a main plot and a small overview. Each
 * plot draws into a PlotView that stands for its place inside the control. Four ranges per index
 * m_Index live on the clsRawData model: range(0) data, 1 graph, 2 zoom, and 3 current.
 * DataSetDataChanged derives graph from data. Redraw picks current from zoom or graph and plots
 * the selected data sets on the main plot; when zoomed, it plots the full graph range on the
 * overview with the shown area highlighted. AssociateRanges must come first, since nearly every
 * method returns early while no model is set.
 */
#include "rawdata/ctrlRawData.h"

#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "datafile/clsDataStream.h"
#include "drawing/modCanvas.h"
#include "foundation/KeyedCollection.h"
#include "foundation/modTextLookups.h"
#include "rawdata/clsRangeSg.h"
#include "rawdata/clsRawData.h"
#include "rawdata/clsStreamPlotIndex.h"
#include "rawdata/ctrlQGraph.h"
#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sorvala {

namespace {

// A range that lies wholly on one side of zero is widened to reach it.
void RawDataWidenToZero(float& minValue, float& maxValue)
{
    // Example: -5..-1 becomes -5..0 and 2..8 becomes 0..8. Ranges such as -3..4, or ones with an
    // end at zero, stay as they are.
    if (minValue < 0.0f && maxValue < 0.0f)
        maxValue = 0.0f;
    else if (minValue > 0.0f && maxValue > 0.0f)
        minValue = 0.0f;
}

// While first is set the limits are taken as given; afterwards they only widen the running range.
// The caller clears first itself after the call.
void RawDataTakeLimits(bool& first, float lo, float hi, float& minValue, float& maxValue)
{
    if (first) {
        minValue = lo;
        maxValue = hi;
    } else {
        minValue = std::min(minValue, lo);
        maxValue = std::max(maxValue, hi);
    }
}

// Stream types that the peak-torque marker is drawn on.
bool RawDataForceLikeType(qint32 type) { return type == 4 || type == 5 || type == 16 || type == 17; }

// Resets a flag when a pass ends, however it ends.
class RawDataPassFlag {
public:
    // Redraw holds one of these on m_Plotting, so a nested Redraw during the pass sees the flag
    // and returns.
    explicit RawDataPassFlag(bool& flag) : m_Flag(flag) { m_Flag = true; }
    ~RawDataPassFlag() { m_Flag = false; }
    RawDataPassFlag(const RawDataPassFlag&) = delete;
    RawDataPassFlag& operator=(const RawDataPassFlag&) = delete;

private:
    bool& m_Flag;
};

} // namespace

// The place of one plot inside the control, as the plot sees its window while
// no widget shows it (a widget that shows the plot takes this place).
class ctrlRawData::PlotView final : public IQGraphView {
public:
    // The owner is held by reference. The PlotViews live in the owner's unique_ptr members, so
    // they never outlive it.
    PlotView(const ctrlRawData& owner, bool overview) : m_Owner(owner), m_IsOverview(overview) {}
    QSize ViewSize() const override { return rect().size(); }
    double DevicePixelRatio() const override { return 1.0; }
    void RepaintView() override {}
    QPoint ViewToGlobal(const QPoint& point) const override
    {
        // Example: with the overview rect at (680, 510), plot point (10, 5) maps to (690, 515) in
        // the control. It then goes to screen through m_View when one is set.
        const QPoint inControl = point + rect().topLeft();
        return m_Owner.m_View ? m_Owner.m_View->ViewToGlobal(inControl) : inControl;
    }

private:
    // Read on each call, so the place follows the rects that Resized sets.
    QRect rect() const { return m_IsOverview ? m_Owner.m_OverviewRect : m_Owner.m_MainRect; }
    const ctrlRawData& m_Owner;
    bool m_IsOverview;
};

ctrlRawData::ctrlRawData(IRawDataGraphView* view, QObject* parent)
    : QObject(parent), m_View(view), m_MainView(std::make_unique<PlotView>(*this, false)),
      m_OverviewView(std::make_unique<PlotView>(*this, true))
{
    // Both plots are QObject children of this control. Each draws into its PlotView until a widget
    // calls SetView on it.
    m_Main = new ctrlQGraph(m_MainView.get(), this);
    m_Overview = new ctrlQGraph(m_OverviewView.get(), this);
    setMenuCaptions();
    m_Main->ShowSecondaryAxis(0);
    m_Overview->MouseMode(2);
    m_Overview->SetFontSizes(6, 6, 6, 6, 5, 5, 5);
    m_Overview->SetDataPadPercent(0.0f);
    // The overview draws the curves the main plot has just drawn: it reads
    // their indexes instead of building its own.
    m_Overview->ShareStreamIndexes(m_Main);
    m_Main->Draw_Smooth(true);
    m_Overview->Draw_Smooth(true);
    connectPlots();
}

ctrlRawData::~ctrlRawData()
{
    // The tooltip is hidden only while services still exist, since they may already be gone during
    // shutdown.
    if (ServicesExist())
        toolTipHide();
    // The plots die with this object; a widget that still shows one must not
    // reach back into the places kept here.
    m_Main->SetView(nullptr);
    m_Overview->SetView(nullptr);
}

std::shared_ptr<clsRangeSg> ctrlRawData::range(qint32 which) const
{
    // Range codes: 0 data, 1 graph, 2 zoom, and any other value (3 in this file) the current
    // range. m_RawData must be set before calling.
    switch (which) {
    case 0: return m_RawData->R_Data(m_Index);
    case 1: return m_RawData->R_Graph(m_Index);
    case 2: return m_RawData->R_Zoom(m_Index);
    default: return m_RawData->R_Current(m_Index);
    }
}

void ctrlRawData::Master_ClearSession()
{
    if (m_RawData) {
        // The model clears its session before this control drops its pointer; any other holder of
        // the shared pointer keeps the model alive.
        m_RawData->Master_ClearSession();
        m_RawData.reset();
    }
}

void ctrlRawData::SetBasicConfig(bool tShowSecondaryAxis) { m_Main->ShowSecondaryAxis(tShowSecondaryAxis ? 1 : 0); }

void ctrlRawData::AssociateRanges(const std::shared_ptr<clsRawData>& tRawData, qint32 tIndex)
{
    m_RawData = tRawData;
    m_Index = tIndex;
}

bool ctrlRawData::ShowSecondaryY() const { return m_Main->ShowSecondaryAxis() != 0; }

void ctrlRawData::ShowSecondaryY(bool value)
{
    // An unchanged value causes no redraw.
    if (value == ShowSecondaryY())
        return;
    m_Main->ShowSecondaryAxis(value ? 1 : 0);
    Redraw(false, false);
}

const QImage& ctrlRawData::picBox() const { return m_Main->picBox(); }

bool ctrlRawData::ReserveTopLeft(const QSize& sizeInView)
{
    // The main plot's origin lies a pixel up and left of the view's.
    const QSize inPlot = sizeInView.isEmpty() ? QSize()
                                              : QSize(sizeInView.width() - m_MainRect.left(),
                                                      sizeInView.height() - m_MainRect.top());
    // Example: with m_MainRect at (-1, -1), a 100×20 reserve in the view becomes 101×21 in the
    // plot, and an empty size clears the reserve. Returns true only when the reserve changed.
    if (m_Main->ReservedTopLeft() == inPlot)
        return false;
    m_Main->ReservedTopLeft(inPlot);
    return true;
}

void ctrlRawData::Resized(const QSize& innerSize)
{
    m_InnerSize = innerSize;
    const qint32 w = innerSize.width();
    const qint32 h = innerSize.height();
    // The main plot reaches one pixel past each edge of the view. Example: an inner size of
    // 800×600 gives (-1, -1, 802×602).
    m_MainRect = QRect(-1, -1, w + 2, h + 2);
    // A zero height leaves the overview rect as it was and avoids dividing by zero.
    if (h != 0) {
        const qint32 oh = kOverviewHeight;
        // The overview keeps the view's aspect ratio at kOverviewHeight pixels high, in the
        // bottom-right corner. Example: w 800, h 600 and a height of 90 give width 120 at (680,
        // 510).
        const auto ow = static_cast<qint32>(std::nearbyint(static_cast<double>(w) / h * oh));
        m_OverviewRect = QRect(w - ow, h - oh, ow, oh);
    }
    m_Main->ViewResized();
    m_Overview->ViewResized();
    m_Main->ClearScreen(true);
    m_Main->Resized();
}

// ---------------------------------------------------------------------------
// Ranges

void ctrlRawData::DataSetDataChanged()
{
    if (!m_RawData)
        return;
    const auto data = range(0);
    const auto graph = range(1);
    // Both X limits at zero mean no X window: each selected set's full stored extent fills the
    // data range.
    CalculateDataRanges(0.0f, 0.0f, *data);
    // The graph range starts as a copy of the data range and is then widened to zero on X and Y1.
    // Y2 is widened only while the secondary axis shows.
    graph->CopyFrom(*data);
    float a = graph->MinX();
    float b = graph->MaxX();
    RawDataWidenToZero(a, b);
    graph->MinX(a);
    graph->MaxX(b);
    a = graph->MinY1();
    b = graph->MaxY1();
    RawDataWidenToZero(a, b);
    graph->MinY1(a);
    graph->MaxY1(b);
    if (ShowSecondaryY()) {
        a = graph->MinY2();
        b = graph->MaxY2();
        RawDataWidenToZero(a, b);
        graph->MinY2(a);
        graph->MaxY2(b);
    }
    // Current takes the new graph range and the zoom is marked unset. UseZoom itself is left as it
    // is.
    range(3)->CopyFrom(*graph);
    range(2)->IsSet(false);
    FillAxisVariableMenus();
}

void ctrlRawData::CalculateDataRanges(float tMinX, float tMaxX, clsRangeSg& target,
                                      const KeyedCollection<clsDataSet>* filter)
{
    if (!m_RawData)
        return;
    // Both limits at zero mean no window: stored min/max values are used and X is written out.
    // Otherwise only samples with X in [tMinX, tMaxX] count, and target keeps its X limits.
    const bool window = !(tMinX == 0.0f && tMaxX == 0.0f);
    const bool secondary = ShowSecondaryY();
    bool firstX = true;
    bool firstY = true;
    float minX = 0.0f, maxX = 0.0f, minY1 = 0.0f, maxY1 = 0.0f, minY2 = 0.0f, maxY2 = 0.0f;
    const auto selected = m_RawData->CollDataSets_Selected();
    for (const auto& ds : *selected) {
        // With a filter, every set for which IndexOf gives 0 is skipped; ZoomToDataSet passes a
        // collection holding only its set.
        if (filter && filter->IndexOf(ds) == 0)
            continue;
        const auto xs = ds->DataStream(m_RawData->VarX());
        const auto y1s = ds->DataStream(m_RawData->VarY1(m_Index));
        const auto y2s = secondary ? ds->DataStream(m_RawData->VarY2(m_Index)) : nullptr;
        // A step whose file has let go of its streams adds nothing.
        if (!xs || !y1s || (secondary && !y2s))
            continue;
        if (!window) {
            RawDataTakeLimits(firstX, xs->MinValRaw(), xs->MaxValRaw(), minX, maxX);
            firstX = false;
            // Y1 and Y2 each start from the same firstY through a local copy, and firstY clears
            // only after both have been taken.
            bool first = firstY;
            RawDataTakeLimits(first, y1s->MinValRaw(), y1s->MaxValRaw(), minY1, maxY1);
            if (secondary) {
                first = firstY;
                RawDataTakeLimits(first, y2s->MinValRaw(), y2s->MaxValRaw(), minY2, maxY2);
            }
            firstY = false;
            continue;
        }
        const qint32 n = xs->DataCount();
        // Sample i of X pairs with sample i of Y1 and Y2; the Y streams are read at the same index
        // as X.
        for (qint32 i = 0; i < n; ++i) {
            const float x = xs->DataRaw(i);
            if (!(tMinX <= x && x <= tMaxX))
                continue;
            const float y1 = y1s->DataRaw(i);
            bool first = firstY;
            RawDataTakeLimits(first, y1, y1, minY1, maxY1);
            if (secondary) {
                first = firstY;
                const float y2 = y2s->DataRaw(i);
                RawDataTakeLimits(first, y2, y2, minY2, maxY2);
            }
            firstY = false;
        }
    }
    // Without the secondary axis, Y2 is written as 0..0 whatever was gathered.
    if (!secondary) {
        minY2 = 0.0f;
        maxY2 = 0.0f;
    }
    if (!window) {
        target.MinX(minX);
        target.MaxX(maxX);
    }
    // If no set or sample qualified, the Y limits written are 0..0, and so are the X limits when
    // there is no window.
    target.MinY1(minY1);
    target.MaxY1(maxY1);
    target.MinY2(minY2);
    target.MaxY2(maxY2);
}

// ---------------------------------------------------------------------------
// Zoom and variables

void ctrlRawData::SetZoomRangeX(float tXMin, float tXMax, bool tDrawGraph)
{
    if (!m_RawData)
        return;
    const auto zoom = range(2);
    // The same X limits change nothing and cause no redraw, even with tDrawGraph set.
    if (zoom->MinX() == tXMin && zoom->MaxX() == tXMax)
        return;
    zoom->MinX(tXMin);
    zoom->MaxX(tXMax);
    // When zoom starts from the unzoomed view, the Y limits come from what was shown. While
    // already zoomed, the zoom keeps its own Y limits.
    if (!m_RawData->UseZoom(m_Index)) {
        const auto current = range(3);
        zoom->MinY1(current->MinY1());
        zoom->MaxY1(current->MaxY1());
        zoom->MinY2(current->MinY2());
        zoom->MaxY2(current->MaxY2());
    }
    m_RawData->UseZoom(m_Index, true);
    zoom->IsSet(true);
    if (tDrawGraph)
        Redraw(false, false);
}

void ctrlRawData::SetZoom_DataFill()
{
    if (!m_RawData)
        return;
    // The zoom takes the data range, which is not widened to zero, so the curves fill the plot.
    range(2)->CopyFrom(*range(0));
    m_RawData->UseZoom(m_Index, true);
    Redraw(false, false);
}

void ctrlRawData::ZoomToDataSet(const std::shared_ptr<clsDataSet>& dataSet)
{
    if (!m_RawData || !dataSet)
        return;
    KeyedCollection<clsDataSet> only;
    only.Add(dataSet);
    // If the set lacks its X or Y1 stream, nothing is gathered and the zoom becomes all zeros.
    CalculateDataRanges(0.0f, 0.0f, *range(2), &only);
    m_RawData->UseZoom(m_Index, true);
    Redraw(false, false);
}

void ctrlRawData::ResetZoom()
{
    if (!m_RawData)
        return;
    // No redraw happens here; HandleAxisVariableChange redraws after calling this.
    m_RawData->UseZoom(m_Index, false);
    const auto zoom = range(2);
    zoom->IsSet(false);
    zoom->MinX(0.0f);
    zoom->MaxX(0.0f);
    zoom->MinY1(0.0f);
    zoom->MaxY1(0.0f);
    zoom->MinY2(0.0f);
    zoom->MaxY2(0.0f);
    range(3)->CopyFrom(*range(1));
}

qint32 ctrlRawData::XVariable() const { return m_RawData ? m_RawData->VarX() : 0; }

void ctrlRawData::XVariable(qint32 value)
{
    if (!m_RawData || value == m_RawData->VarX())
        return;
    // Ranges are recomputed from the new streams before the redraw. The zoom is left as it is,
    // unlike in HandleAxisVariableChange, which resets it.
    m_RawData->VarX(value);
    DataSetDataChanged();
    Redraw(false, false);
}

qint32 ctrlRawData::Y1Variable() const { return m_RawData ? m_RawData->VarY1(m_Index) : 0; }

void ctrlRawData::Y1Variable(qint32 value)
{
    if (!m_RawData || value == m_RawData->VarY1(m_Index))
        return;
    m_RawData->VarY1(m_Index, value);
    DataSetDataChanged();
    Redraw(false, false);
}

qint32 ctrlRawData::Y2Variable() const { return m_RawData ? m_RawData->VarY2(m_Index) : 0; }

void ctrlRawData::Y2Variable(qint32 value)
{
    if (!m_RawData || value == m_RawData->VarY2(m_Index))
        return;
    m_RawData->VarY2(m_Index, value);
    DataSetDataChanged();
    Redraw(false, false);
}

void ctrlRawData::HandleAxisVariableChange()
{
    DataSetDataChanged();
    ResetZoom();
    Redraw(false, false);
}

void ctrlRawData::Refresh(bool tSkipDataSets) { Redraw(false, tSkipDataSets); }

void ctrlRawData::RefreshPrint() { Redraw(true, false); }

// ---------------------------------------------------------------------------
// Drawing

void ctrlRawData::Redraw(bool tPrinting, bool tSkipDataSets)
{
    // A call made while a pass runs, for instance from a slot on XRangeChanged, returns without
    // drawing.
    if (!m_AllowRedraw || m_Plotting || !m_RawData)
        return;
    const RawDataPassFlag pass(m_Plotting);
    // Held for the pass: a handler may let the model go.
    const std::shared_ptr<clsRawData> model = m_RawData;
    const auto graph = range(1);
    const auto zoom = range(2);
    const auto current = range(3);
    // When zoomed, the zoom is first checked against the graph range with EnsureWithin and then
    // becomes current.
    if (model->UseZoom(m_Index)) {
        zoom->EnsureWithin(*graph, false);
        current->CopyFrom(*zoom);
    } else {
        current->CopyFrom(*graph);
    }
    // A zoom equal to the whole graph counts as no zoom: UseZoom is cleared, so the overview is
    // neither drawn nor shown.
    if (model->UseZoom(m_Index) && graph->EqualTo(*zoom))
        model->UseZoom(m_Index, false);
    // Drawn from a copy: a handler of the range event may change the model's.
    const clsRangeSg shown = *current;
    PlotSelectedDataSets(*m_Main, shown, tPrinting, tSkipDataSets);
    // The overview is drawn only on screen, when not hidden, when zoomed, and when the shown range
    // differs from the graph. It plots the full graph range and highlights the shown X and Y1 box.
    if (!tPrinting && !m_HideOverview && model->UseZoom(m_Index) && !graph->EqualTo(shown)) {
        m_Overview->HighlightArea_Clear();
        const clsRangeSg full = *graph;
        PlotSelectedDataSets(*m_Overview, full, false, false);
        m_Overview->HighlightArea_Set(shown.MinX(), shown.MinY1(), shown.MaxX(), shown.MaxY1());
        if (m_View)
            m_View->RaiseOverview();
    }
    // Visibility is reported to the view after every pass, even when the overview was not redrawn.
    m_OverviewVisible = !m_HideOverview && model->UseZoom(m_Index);
    if (m_View)
        m_View->OverviewVisible(m_OverviewVisible);
}

void ctrlRawData::PlotSelectedDataSets(ctrlQGraph& plot, const clsRangeSg& range, bool tPrinting,
                                       bool tSkipDataSets)
{
    if (!m_AllowRedraw || !m_RawData)
        return;
    const std::shared_ptr<clsRawData> model = m_RawData;
    plot.ChartTitleAtBottom(false);
    plot.XTitle(m_HideXTitle ? QString() : DataStreamTypeNameWithUnits(model->VarX()));
    plot.Y1Title(DataStreamTypeNameWithUnits(model->VarY1(m_Index)));
    plot.Y2Title(plot.ShowSecondaryAxis() != 0 ? DataStreamTypeNameWithUnits(model->VarY2(m_Index)) : QString());
    // Each Y axis is given top first: max before min.
    plot.SetScales(range.MinX(), range.MaxX(), range.MaxY1(), range.MinY1(), range.MaxY2(), range.MinY2());
    plot.DrawGraph(false, tPrinting);
    if (!tSkipDataSets) {
        // Smoothing follows the option only while the data sets draw, and is switched off again
        // after them.
        plot.Draw_Smooth(Services().Opts().RawData_SmoothData());
        // Colours depend on the order of the sets, so the selection is sorted before the loop.
        model->SortDSSelected();
        const auto selected = model->CollDataSets_Selected();
        std::vector<std::shared_ptr<clsDataSet>> withMarkers;
        qint32 counter = 0;
        qint32 previous = -1;
        const clsDataFile* previousFile = nullptr;
        for (const auto& ds : *selected) {
            // previous restarts at -1 for the first set and at each change of file, so with
            // ColourBy 1 each file starts from the same colour of the pair.
            if (counter == 0 || ds->DataFile() != previousFile)
                previous = -1;
            previousFile = ds->DataFile();
            const qint32 colour = DataSetColour(*ds, counter, previous);
            ds->LastRawPlotColour(colour);
            previous = ds->LastRawPlotColour();
            PlotDataSet(plot, *ds, colour, false);
            // Sets with a force index are collected here and marked only after every curve is
            // drawn.
            if (ds->FirstForceDataIndex() >= 0)
                withMarkers.push_back(ds);
            ++counter;
        }
        if (InHouseMode) {
            for (const auto& ds : withMarkers) {
                const auto xs = ds->DataStream(model->VarX());
                const auto y1s = ds->DataStream(model->VarY1(m_Index));
                const qint32 i = ds->FirstForceDataIndex();
                // A force index outside either stream skips that set.
                if (!xs || !y1s || i >= xs->DataCount() || i >= y1s->DataCount())
                    continue;
                plot.Draw_Marker(xs->DataRaw(i), y1s->DataRaw(i), true, 255, 2.0f, false);
                plot.Draw_Marker(xs->DataRaw(i), y1s->DataRaw(i), true, 255, 4.0f, false);
            }
        }
        plot.Draw_Smooth(false);
    }
    plot.GDI_Close();
    if (!tPrinting) {
        // One repaint for the whole pass: a pass never lets other events run.
        plot.Refresh();
        plot.KeepPicture();
        if (model->IsHRange())
            plot.DrawHRanges();
    }
    // The X range is raised on every pass, printing included.
    raiseXRange(range);
}

void ctrlRawData::raiseXRange(const clsRangeSg& range)
{
    float minX = range.MinX();
    float maxX = range.MaxX();
    // Emits only on a change from the last range raised: any new min, or a new max unless min
    // equals max. Example: last 0..10, new 0..0 emits nothing.
    if (minX != m_LastRaisedMinX || (maxX != m_LastRaisedMaxX && minX != maxX)) {
        m_LastRaisedMinX = minX;
        m_LastRaisedMaxX = maxX;
        emit XRangeChanged(minX, maxX);
    }
}

qint32 ctrlRawData::DataSetColour(clsDataSet& dataSet, qint32 counter, qint32 previousColour)
{
    // Palette slots run from 48 to 71: n wraps by 24 and negative values use slot 48. Example:
    // counter 25 gives slot 49.
    const auto palette = [](qint32 n) {
        qint32 index = 48 + (std::max(n, 0) % 24);
        return Services().Colour(index);
    };
    // ColourBy 1 alternates two colours, 2 colours by set type, 3 by series colour, and anything
    // else by position in the selection.
    switch (m_RawData ? m_RawData->ColourBy() : 0) {
    case 1: {
        const qint32 blue = ColourSetAlpha(0xFF0000, 255);
        const qint32 red = ColourSetAlpha(255, 255);
        return previousColour == blue ? red : blue;
    }
    case 2: return palette(dataSet.DSTypeNumber());
    case 3: return palette(Services().Opts().GetSeriesColourIndex(2, dataSet.SeriesID(2, QString())));
    default: return palette(counter);
    }
}

void ctrlRawData::PlotDataSet(ctrlQGraph& plot, clsDataSet& dataSet, qint32 colour, bool highlighted, float width)
{
    if (!m_RawData)
        return;
    clsRawData& model = *m_RawData;
    // A width of -1 or less, or NaN, takes the default: 1.76 when highlighted, 1.4 otherwise.
    if (!(width > -1.0f))
        width = highlighted ? 1.76f : 1.4f;
    const qint32 pointsMode = model.ShowDataPoints();
    // Data points show always in mode 2 and only on highlighted sets in mode 1.
    const bool showPoints = pointsMode == 2 || (pointsMode == 1 && highlighted);
    const auto xs = dataSet.DataStream(model.VarX());
    const auto y1s = dataSet.DataStream(model.VarY1(m_Index));
    const auto y2s = plot.ShowSecondaryAxis() != 0 ? dataSet.DataStream(model.VarY2(m_Index)) : nullptr;
    if (!xs || !y1s)
        return;
    if (model.ShowShadedData()) {
        // Both bounds at -1 are replaced with ±1000000 in the model itself, so this happens only
        // once; the shading receives each bound times 1000.
        if (model.HMin() == -1.0f && model.HMax() == -1.0f) {
            model.HMin(-1000000.0f);
            model.HMax(1000000.0f);
        }
        plot.Draw_LinesShaded(*xs, *y1s, model.HMin() * 1000.0f, model.HMax() * 1000.0f, true, colour, width, 0,
                              false);
    }
    const qint32 last = dataSet.SampleCount() - 1;
    if (highlighted)
        plot.Draw_Lines(*xs, *y1s, 0, last, true, 0, width * 1.4f, 0, false);
    plot.Draw_Lines(*xs, *y1s, 0, last, true, colour, width, 0, showPoints);
    if (y2s) {
        if (highlighted)
            plot.Draw_Lines(*xs, *y2s, 0, last, false, 0, width * 1.4f, 0, false);
        plot.Draw_Lines(*xs, *y2s, 0, last, false, colour, width, 0, showPoints);
    }
    if (model.ShowRawDataAids())
        drawAids(plot, dataSet, colour, width, showPoints, *xs, *y1s, y2s.get());
}

void ctrlRawData::drawAids(ctrlQGraph& plot, clsDataSet& dataSet, qint32 colour, float width, bool showPoints,
                           clsDataStream& xs, clsDataStream& y1s, clsDataStream* y2s)
{
    clsApplicationOptions& opts = Services().Opts();
    qint32 option = 0;
    // Only set types 12, 14, 20 and 22 get aids. Each reads its own option, and that option picks
    // which aid is drawn.
    switch (dataSet.DSType()) {
    case 12: option = opts.SC_PS_DerivedFrom(); break;
    case 14: option = opts.SC_ST_DerivedFrom(); break;
    case 20:
    case 22: option = opts.WF_DerivedFrom(); break;
    default: return;
    }
    const qint32 varX = m_RawData->VarX();
    const qint32 varY1 = m_RawData->VarY1(m_Index);
    const qint32 varY2 = m_RawData->VarY2(m_Index);
    const auto inside = [](const clsDataStream& s, qint32 i) { return i >= 0 && i < s.DataCount(); };
    if (option == 1) {
        // The final tenth of the step drawn again, wider.
        if (varX != 0 && varX != 14)
            return;
        const auto stepTime = dataSet.DataStream(14);
        if (!stepTime)
            return;
        const float span = 0.1f * stepTime->MaxVal();
        const clsStreamPlotIndex* index = hitIndex(xs);
        qint32 start = 0;
        // With an index of rising X, a binary search finds the first value above the limit, and
        // start is the one before it. Example: values 0, 2, 4, 6, 8, 10 with limit 7 give lo 4 and
        // start 3.
        if (index && index->Direction() > 0) {
            // X never falls: the samples at or below the limit are a prefix.
            const float limit = xs.MaxValRaw() - span;
            qint32 lo = 0;
            qint32 hi = index->Count();
            while (lo < hi) {
                const qint32 mid = lo + (hi - lo) / 2;
                if (index->Value(mid) <= limit)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            start = std::max(lo - 1, 0);
        } else {
            // Otherwise a backward scan gives the last sample at or below the limit.
            start = FindTailStartIndex(xs, span);
        }
        const qint32 last = dataSet.SampleCount() - 1;
        plot.Draw_Lines(xs, y1s, start, last, true, 0, 3.0f * width, 0, showPoints);
        plot.Draw_Lines(xs, y1s, start, last, true, colour, 2.0f * width, 0, showPoints);
    } else if (option == 2) {
        // Peak markers, found on the shear stress when Y1 is the normal stress.
        std::shared_ptr<clsDataStream> seed = varY1 == 17 ? dataSet.DataStream(16) : nullptr;
        // seed keeps stream 16 alive while peaks points into it.
        clsDataStream* peaks = varY1 == 17 ? seed.get() : &y1s;
        if (!peaks)
            return;
        std::vector<qint32> locations;
        qint32 count = 0;
        peaks->GetPeakLocationsBetweenIndexs(2, locations, count);
        // count and the vector's size may differ, so the loop stops at the smaller of the two.
        for (qint32 k = 0; k < count && k < static_cast<qint32>(locations.size()); ++k) {
            const qint32 i = locations[static_cast<size_t>(k)];
            if (inside(xs, i) && inside(y1s, i))
                plot.Draw_Marker(xs.DataRaw(i), y1s.DataRaw(i), true, 0, 2.0f, true);
        }
    } else {
        // The peak-torque marker.
        const auto torque = dataSet.DataStream(5);
        if (!torque)
            return;
        // The index of the torque maximum marks Y1 and Y2 where their variable is one of the
        // force-like types and the index is inside both streams.
        const qint32 i = torque->MaxValIndex();
        if (RawDataForceLikeType(varY1) && inside(xs, i) && inside(y1s, i))
            plot.Draw_Marker(xs.DataRaw(i), y1s.DataRaw(i), true, 0, 2.0f, true);
        if (y2s && RawDataForceLikeType(varY2) && inside(xs, i) && inside(*y2s, i))
            plot.Draw_Marker(xs.DataRaw(i), y2s->DataRaw(i), false, 0, 2.0f, true);
    }
}

qint32 ctrlRawData::FindTailStartIndex(const clsDataStream& xStream, float span)
{
    const float limit = xStream.MaxValRaw() - span;
    // Scans back from the end and returns the last sample at or below the limit, or 0 if there is
    // none.
    for (qint32 i = xStream.DataCount() - 1; i >= 0; --i) {
        if (xStream.DataRaw(i) <= limit)
            return i;
    }
    return 0;
}

} // namespace sorvala
