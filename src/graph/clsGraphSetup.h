#pragma once
#include "drawing/GdiTypes.h"
#include "drawing/clsAreaSg.h"
#include "platform/LiveObjectCounter.h"

#include <QList>
#include <QTransform>
#include <QtGlobal>

#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace sorvala {

class ctrlGCanvas;

class DrawingContext;
class IPageObject;
class ctrlGCanvas;
class clsGraph;
class clsGraphRange;
class clsGraphText;
class clsGDIBrush;
class clsGDIPen;
class clsGraphXLabels;
class clsSeries;
class clsSeriesPoint;
class clsSeriesGroupList;

// The tick values of one axis: the first tick is the largest multiple of the
// spacing not above the minimum (one spacing higher when that lies below a
// negative minimum); value i is first + spacing * i rounded to 4 decimals (ties
// to the even digit) and held as a Single; the walk ends at the first value above
// the maximum. A spacing that is not positive and finite gives no values, and no
// walk yields more than kMaxTickValues values.
class TickWalk {
public:
    static constexpr qint32 kMaxTickValues = 1000;

    static bool UsableTick(float tick);
    // The first tick; the minimum itself when the spacing is not usable.
    static float FirstTick(float min, float tick);
    // The value rounded to 4 decimal places, ties to the even digit, exactly
    // (without a text round trip).
    static double RoundTo4(double value);
    // The values from `first` up to `max` (a value equal to it included).
    static QList<float> Values(float first, float tick, float max);
};

// A title or axis title of the layout: whether it takes space, its rectangle in
// page millimetres and the graph's text element for it.
struct TextBlockLayout {
    bool Show = false;
    clsAreaSg Area;
    std::shared_ptr<clsGraphText> Text;
};

// A tick-label strip of the layout: as a title, plus the tick mark length, the
// gap between mark and label, the value of the first tick and the largest label
// measured for the strip in the current pass.
struct TickStripLayout {
    bool Show = false;
    clsAreaSg Area;
    std::shared_ptr<clsGraphText> Text;
    float TickSize = 0.0f;
    float LabelGap = 0.0f;
    float FirstTick = 0.0f;
    float MaxLabelWidth = 0.0f;
    float MaxLabelHeight = 0.0f;
};

// The layout and rendering record of one graph: the rectangles the graph is
// divided into (page millimetres), the tick data per axis and references to what
// is drawn (the graph, its three ranges, its bar groups and category labels). It
// converts between graph values and page millimetres for the last layout, which
// stays valid between drawing passes.
class clsGraphSetup : public LiveCounted<clsGraphSetup> {
public:
    static constexpr const char* ClassName = "clsGraphSetup";

    clsGraphSetup();

    // Drops every reference before the session is cleared; the element rectangles
    // and text references stay until the record is released.
    void Master_ClearSession();
    // The owning graph (not owned here).
    void Initialise(clsGraph* graph) { m_Graph = graph; }
    clsGraph* Graph() const { return m_Graph; }
    // The graph's X, primary Y and secondary Y ranges (the objects themselves).
    void SetScales(std::shared_ptr<clsGraphRange> xRange, std::shared_ptr<clsGraphRange> y1Range,
                   std::shared_ptr<clsGraphRange> y2Range);
    const std::shared_ptr<clsGraphRange>& XRange() const { return m_XRange; }
    const std::shared_ptr<clsGraphRange>& Y1Range() const { return m_Y1Range; }
    const std::shared_ptr<clsGraphRange>& Y2Range() const { return m_Y2Range; }
    // Everything the graph-to-page conversions read: the plot area's left,
    // top, width and height, then the X, primary Y and secondary Y limits
    // (a missing range as 0..0), so that a caller keeping converted positions
    // can tell when they no longer hold.
    std::array<float, 10> ConversionState() const;

    // The category labels of the second X row; null until a pass collects them.
    const std::shared_ptr<clsGraphXLabels>& XLabels() const { return m_XLabels; }
    void XLabels(std::shared_ptr<clsGraphXLabels> value) { m_XLabels = std::move(value); }
    // Adds the category labels of the series' visible points (X value with the
    // series' offset, the page middle of the point's last drawing, its label).
    // `first` starts a new collection; so does a series added before any.
    void AddSeriesXLabels(clsSeries& series, bool first);
    // Draws the collected category labels centred on their positions, on the middle
    // line of the second X strip. Only a line-graph layout that shows the strip has
    // one; anything else draws nothing.
    void DrawAllXLabels(const DrawingContext& dc);

    // --- drawing the series and the page objects
    // Draws the page objects in list order (the last lies on top). They are
    // fitted to the page of the canvas, so without a canvas none is drawn.
    void DrawVectors(const DrawingContext& dc, float scaleFactor, const std::vector<std::shared_ptr<IPageObject>>& tObjList,
                     ctrlGCanvas* tCanvas);
    // Sends one series to the line (draw type 1) or bar (2) drawing; any other
    // layout draws nothing. seriesCount is handed on unused.
    void DrawSeries(const DrawingContext& dc, float scaleFactor, clsSeries& series, qint32 seriesCount);
    // One series of a line graph: reference fan of a manual graph, polylines,
    // single values, markers with error bars, shear-cell and trend overlays and
    // point labels. False (nothing drawn, clip untouched) for a series without
    // points. Leaves the clip on AreaPage.
    bool DrawSeries_Line(const DrawingContext& dc, float scaleFactor, clsSeries& series, qint32 seriesCount);
    // One series of a bar graph: a bar per visible point in its group's slot,
    // error bars, then the zero and axis lines again over the bars. False
    // (nothing drawn) without bar groups or points. Leaves the clip on AreaPage.
    bool DrawSeries_Bar(const DrawingContext& dc, float scaleFactor, clsSeries& series, qint32 seriesCount);
    // Switches the line drawing's fast path (culling and reduction of dense
    // runs) on or off; on by default.
    void FastPath(bool value) { m_FastPath = value; }
    bool FastPath() const { return m_FastPath; }
    // Within the fast path: dense runs drawn reduced by device columns, and
    // markers stamped from images; both on by default. Off, the fast path
    // draws the very pixels of the full drawing.
    void ReduceDenseRuns(bool value) { m_ReduceDenseRuns = value; }
    bool ReduceDenseRuns() const { return m_ReduceDenseRuns; }
    void StampMarkers(bool value) { m_StampMarkers = value; }
    bool StampMarkers() const { return m_StampMarkers; }
    // How often a dense run was reduced anew (a probe that a repaint at the
    // same scale keeps the reduction).
    quint64 RunsReduced() const { return m_RunsReduced; }
    // How often a line series' points were walked (a probe that a repaint
    // with nothing changed keeps the walk).
    quint64 SeriesWalks() const { return m_SeriesWalks; }
    // How many markers were stamped from images (a probe for tests).
    quint64 MarkersStamped() const { return m_MarkersStamped; }

    // Graph value -> page millimetres. An axis whose span is 0 (or that has no
    // range) maps every value to its low edge (left for X, bottom for Y) and every
    // length to 0; a secondary range of exactly 0..0 is not in use and gives 0.
    void GraphXYToPage(float x, float y, bool tPrimaryYAxis, float& rXMM, float& rYMM) const;
    // The same conversions with the plot area and limits read once, for a
    // pass over many values: value for value the results of GraphXToPage and
    // GraphYToPage.
    class PageMap
    {
    public:
        float X(float x) const
        {
            if (!m_XScaled)
                return m_Left;
            const float value = m_Left + m_XScale * (x - m_XMin);
            return std::isfinite(value) ? value : m_Left;
        }
        // X grows with the value; the page X without the fallback of a
        // result that overflowed (which keeps it growing).
        bool XIncreasing() const { return m_XScaled && m_XScale > 0.0f; }
        float XUnchecked(float x) const { return m_Left + m_XScale * (x - m_XMin); }
        float Y(float y) const
        {
            if (!m_YInUse)
                return 0.0f;
            if (!m_YScaled)
                return m_Bottom;
            const float value = m_Top + m_Height - m_YScale * (y - m_YMin);
            return std::isfinite(value) ? value : m_Bottom;
        }

    private:
        friend class clsGraphSetup;
        bool m_XScaled = false;
        float m_Left = 0.0f;
        float m_XScale = 0.0f;
        float m_XMin = 0.0f;
        bool m_YInUse = true;
        bool m_YScaled = false;
        float m_Top = 0.0f;
        float m_Height = 0.0f;
        float m_Bottom = 0.0f;
        float m_YScale = 0.0f;
        float m_YMin = 0.0f;
    };
    PageMap PageMapping(bool primary) const;
    float GraphXToPage(float x) const;
    float GraphYToPage(float y, bool primary) const;
    float GraphYPrimaryToPage(float y) const;
    float GraphYSecondaryToPage(float y) const;
    float GraphXToPageLen(float length) const;
    float GraphYToPageLen(float length, bool primary) const;
    float GraphYPrimaryToMMPage(float length) const;
    float GraphYSecondaryToMMPage(float length) const;
    // Page millimetres -> graph value. A plot area of zero size or an axis of zero
    // span gives the axis minimum; the secondary range 0..0 gives 0.
    void PageToGraphXY(float px, float py, bool primary, float& rX, float& rY) const;
    float PageToGraphX(float px) const;
    float PageToGraphY(float py, bool primary) const;
    float PagePrimaryToGraphY(float py) const;
    float PageSecondaryToGraphY(float py) const;

    // 1 a line graph with a numeric X axis, 2 a bar graph; the second X strip is
    // shown when an X2 choice is made.
    void SetLayout(qint32 tGraphDrawType, qint32 tX2By);
    // The bar groups of a bar graph (the object itself).
    void SetBarValues(std::shared_ptr<clsSeriesGroupList> tSeriesGroupList) { m_SeriesGroupList = std::move(tSeriesGroupList); }
    const std::shared_ptr<clsSeriesGroupList>& SeriesGroupList() const { return m_SeriesGroupList; }
    // The plot rectangle itself, created empty when first asked for.
    std::shared_ptr<clsAreaSg> DataArea();
    // The graph's rectangle inside its border, created empty when first asked for.
    std::shared_ptr<clsAreaSg> AreaPage();

    // Lays out the graph's rectangle (page millimetres) into title, axis titles,
    // tick strips and plot area, then draws the frame: border, background, plot
    // fill, title, ticks, gridlines, labels, titles, outline, zero lines and axes.
    // The clip is left on AreaPage. `equalAspect` widens X or Y1 (both starting
    // at 0) so one millimetre stands for the same amount on both. Always True.
    bool DrawGraph(const DrawingContext& dc, float left, float top, float width, float height, bool equalAspect);
    // Makes one millimetre stand for the same amount on X and Y1 by widening one
    // maximum; False when nothing changed (a minimum not 0, no plot width, or the
    // scales already equal).
    static bool ApplyEqualAspect(clsGraphRange& xRange, clsGraphRange& y1Range, float plotWidth, float plotHeight);
    // One marker of a line series at a page point, with its error bars first.
    // The half-lengths are page millimetres when stdIsMM, else graph units of X
    // and of the series' Y axis. Style -2 takes the series' style and writes it
    // back. A missing pen or brush skips what it would draw.
    void DrawSeriesLinePoint(const DrawingContext& dc, float xPage, float yPage, clsGDIPen* penLine,
                             clsGDIBrush* brushFill, clsGDIPen* penErrBars, const clsSeries& series, float xValueStd,
                             float yValueStd, bool stdIsMM, qint32& pointStyle);
    // A circle outline of `size` mm around a graph point, one device pixel wide in
    // the ARGB colour.
    void PlotPoint(const DrawingContext& dc, float x, float y, quint32 colour, float size, bool primaryYAxis);

    qint32 GraphDrawType() const { return m_GraphDrawType; }
    bool TitleAtTop() const { return m_TitleAtTop; }

    // The element records of the layout (the layout of each pass fills them).
    TextBlockLayout& Title() { return m_Title; }
    const TextBlockLayout& Title() const { return m_Title; }
    TextBlockLayout& X1Title() { return m_X1Title; }
    const TextBlockLayout& X1Title() const { return m_X1Title; }
    TextBlockLayout& X2Title() { return m_X2Title; }
    const TextBlockLayout& X2Title() const { return m_X2Title; }
    TextBlockLayout& Y1Title() { return m_Y1Title; }
    const TextBlockLayout& Y1Title() const { return m_Y1Title; }
    TextBlockLayout& Y2Title() { return m_Y2Title; }
    const TextBlockLayout& Y2Title() const { return m_Y2Title; }
    TickStripLayout& X1Tick() { return m_X1Tick; }
    const TickStripLayout& X1Tick() const { return m_X1Tick; }
    TickStripLayout& X2Tick() { return m_X2Tick; }
    const TickStripLayout& X2Tick() const { return m_X2Tick; }
    TickStripLayout& Y1Tick() { return m_Y1Tick; }
    const TickStripLayout& Y1Tick() const { return m_Y1Tick; }
    TickStripLayout& Y2Tick() { return m_Y2Tick; }
    const TickStripLayout& Y2Tick() const { return m_Y2Tick; }

    // --- hit test of the graph's parts (clsGraphSetupHit.cpp)
    // The part of the last layout under the canvas's last mouse page position:
    // the axis titles and tick strips first, then the plot area, then the title;
    // 1024 when none. Sets objectType only; always true.
    bool FindObjectAt(ctrlGCanvas& canvas, qint32& objectType, qint32& subID1, qint32& subID2, qint32& subID3,
                      qint32& grabHandle) const;

private:
    enum class Axis { X, Y1, Y2 };
    void layoutPass(const DrawingContext& dc, bool& rXTicks, bool& rY1Ticks, bool& rY2Ticks);
    void layoutA();
    void layoutB();
    void drawFrame(const DrawingContext& dc, bool xTicks, bool y1Ticks, bool y2Ticks);
    void automaticTitle();
    void MeasureTitle(const DrawingContext& dc, TextBlockLayout& element, const QString& text, float maxWidth,
                      float maxHeight);
    bool MeasureTickLabel(const DrawingContext& dc, TickStripLayout& strip, const QString& label, float maxWidth,
                          float maxHeight);
    // Settles the range's tick; False when the axis gets no tick values.
    static bool SettleTick(const std::shared_ptr<clsGraphRange>& range);
    void measureTicks(const DrawingContext& dc, TickStripLayout& strip, const std::shared_ptr<clsGraphRange>& range,
                      bool usable);
    static void InitTickLayout(TickStripLayout& strip);
    // The plot area as it stands (all zero before the first layout).
    const clsAreaSg& plotArea() const;
    // The left and right page x of a bar; advances its group's plot count.
    void CalculateBarPosition(clsSeriesPoint& point, float& x1, float& x2);
    // The canvas point labels are fitted to: the owner group's when the graph
    // has an owner object, else the graph's own; null when there is none.
    ctrlGCanvas* PointLabelCanvas() const;
    // The labels of the points at `labelled` (positions in the point list,
    // those whose label showed when the points were walked).
    void DrawPointLabels(const DrawingContext& dc, float scaleFactor, clsSeries& series,
                         const std::vector<qint32>& labelled);
    // A dense run of a series reduced by device columns, with everything its
    // vertices were made from.
    struct KeptRun {
        const clsSeries* Series = nullptr;
        const void* PointList = nullptr;
        quint64 Stamp = 0;
        qint64 PointCount = 0;
        std::array<float, 10> Conversion{};
        qint32 Switches = 0;
        qint32 Start = 0;
        qint32 Length = 0;
        double M11 = 0.0;
        double Dx = 0.0;
        QList<PointF> Points;
        bool Used = false;
        bool SameAs(const KeptRun& other) const;
    };
    KeptRun keptRunKey(const clsSeries& series, qint32 start, qint32 length, const QTransform& toDevice) const;
    // The reduced run of vertices[start .. start + length), kept when `keep`;
    // null when the run cannot be reduced (x turns back).
    const QList<PointF>* reducedRun(const clsSeries& series, const QList<PointF>& vertices, qint32 start,
                                    qint32 length, const QTransform& toDevice, bool keep);
    // Around one series' drawing: kept runs it does not use again are dropped.
    void beginKeptRuns(const clsSeries& series);
    void endKeptRuns(const clsSeries& series);
    // What the walk over a line series' points gave, kept while nothing it
    // was made from changes: the vertices with their error half-lengths, the
    // runs of linked points and the points that show a label. Only a walk of
    // plain points (no single values or clusters drawn) is kept.
    struct KeptWalk {
        KeptRun Key;
        float PointSize = 0.0f;
        QList<PointF> Vertices;
        std::vector<float> XStd;
        std::vector<float> YStd;
        std::vector<std::pair<qint32, qint32>> Runs;
        std::vector<qint32> Labelled;
        bool SameAs(const KeptWalk& other) const;
    };
    KeptWalk keptWalkKey(const clsSeries& series, const QTransform& toDevice) const;
    std::vector<std::unique_ptr<KeptWalk>> m_KeptWalks;
    quint64 m_SeriesWalks = 0;
    quint64 m_MarkersStamped = 0;
    bool m_FastPath = true;
    bool m_ReduceDenseRuns = true;
    bool m_StampMarkers = true;
    std::vector<KeptRun> m_KeptRuns;
    QList<PointF> m_ReducedScratch;
    quint64 m_RunsReduced = 0;

    clsGraph* m_Graph = nullptr;
    std::shared_ptr<clsGraphRange> m_XRange;
    std::shared_ptr<clsGraphRange> m_Y1Range;
    std::shared_ptr<clsGraphRange> m_Y2Range;
    std::shared_ptr<clsSeriesGroupList> m_SeriesGroupList;
    std::shared_ptr<clsGraphXLabels> m_XLabels;

    std::shared_ptr<clsAreaSg> m_AreaPage;
    std::shared_ptr<clsAreaSg> m_DataArea;
    TextBlockLayout m_Title;
    TextBlockLayout m_X1Title;
    TextBlockLayout m_X2Title;
    TextBlockLayout m_Y1Title;
    TextBlockLayout m_Y2Title;
    TickStripLayout m_X1Tick;
    TickStripLayout m_X2Tick;
    TickStripLayout m_Y1Tick;
    TickStripLayout m_Y2Tick;
    qint32 m_GraphDrawType = 0;
    bool m_TitleAtTop = false;
};

} // namespace sorvala
