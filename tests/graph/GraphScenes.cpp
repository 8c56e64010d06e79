/*
 * Builds a fixed set of named graph scenes and draws them onto a QPainter whose world unit is the
 * millimetre, either on a caller's painter or on a fresh white image. DrawGraphSceneOn picks the
 * path by name: "markers" draws marker shapes straight through a bare graph setup, "scene-5"
 * writes a shear-cell file, imports it through the application and draws the imported group's main
 * graph, and every other name builds a local clsGraph with pinned ranges and series and passes it
 * to Draw. A StartUpPalette swaps in the default series colours for every scene except "markers"
 * and puts the previous colours back when it is destroyed. When a SceneLayout is given, the drawn
 * graph's page rectangles are copied into it after drawing.
 */
#include "GraphScenes.h"

#include "app/clsApplication.h"
#include "settings/clsApplicationOptions.h"
#include "drawing/DrawingContext.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIPen.h"
#include "canvas/ctrlGCanvas.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLegend.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphSetup.h"
#include "graph/clsGraphText.h"
#include "graph/clsGraphXLabels.h"
#include "series/clsSeries.h"
#include "series/clsSeriesGroupList.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "datafile/clsDataFileList.h"
#include "foundation/clsStringList.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "model/clsDataPointList.h"
#include "support/ShearCellFile.h"

#include "GraphDrawTestSupport.h"

#include <QTemporaryDir>

#include <array>
#include <cmath>

namespace sorvala::test {

namespace {

// Pins a range to exact bounds and tick spacing by switching off automatic min, max and tick; for
// example Fix(range, 0, 10, 2) keeps the axis at 0 to 10 with a tick step of 2 whatever the data
// holds.
void Fix(clsGraphRange& range, float min, float max, float tick)
{
    range.UseAutoMin(false);
    range.UseAutoMax(false);
    range.Min(min);
    range.Max(max);
    range.UseAutoTick(false);
    range.Tick(tick);
}

// A series of value points (x, y, y deviation) with its marker.
std::shared_ptr<clsSeries> ValueSeries(clsGraph& graph, const QString& name, qint32 pointStyle,
                                       std::initializer_list<std::array<float, 3>> points, bool primary = true)
{
    // The series is added with its name as both arguments, so its name and ID text match; the
    // returned pointer lets scene-3 attach point labels afterwards.
    auto series = graph.SeriesList().AddSeries(name, name, &graph);
    series->PrimaryAxis(primary);
    series->PointStyle(pointStyle);
    series->PointSize(2.0f);
    for (const auto& p : points)
        AddValuePoint(*series, p[0], p[1], 0.0f, p[2]);
    return series;
}

// Sets the main, Y1 and X1 title texts; only the main title's visibility follows titleShown, so
// scene-2 keeps its axis titles.
void Titles(clsGraph& graph, bool titleShown)
{
    graph.TitleVisible(titleShown);
    graph.TitleText()->TextValue(QStringLiteral("Bulk density"));
    graph.Y1TitleText()->TextValue(QStringLiteral("Force"));
    graph.X1TitleText()->TextValue(QStringLiteral("Time"));
}

void Draw(const DrawingContext& dc, clsGraph& graph)
{
    // The series hold their values, names and colours already: no
    // recalculation from data points and no renaming.
    for (qint32 flag : {3, 10, 16, 19})
        graph.SetupChanged(flag, false);
    // Colour indices follow series order from 0, so with the start-up palette in force the first
    // series takes built-in colour 0 and the second colour 1.
    qint32 colour = 0;
    for (const auto& series : graph.SeriesList().SeriesCollection()) {
        series->SeriesIsNew(false);
        series->SeriesNameDefault(series->SeriesIDStr());
        series->SeriesColourIndex(colour++);
        // The point size is set again after the style and colour reset, so every series is drawn
        // at 2 whatever the reset leaves.
        series->ResetStyles_Colours(true);
        series->PointSize(2.0f);
    }
    // Every built scene is placed at the same rectangle, 10 mm in from the top-left with a 180 ×
    // 120 mm graph, so tests can compare layouts across scenes.
    graph.SetGraphLocation(kSceneLeftMm, kSceneTopMm, kSceneGraphWidthMm, kSceneGraphHeightMm);
    graph.DrawGraph(dc, 1.0f, false);
}

// Five shapes in rows, at 1, 2 and 4 mm, each with X and Y error bars.
void MarkerSheet(const DrawingContext& dc)
{
    // Only a setup and pens are used here: no graph, series list or palette is involved, which is
    // why this scene skips StartUpPalette.
    clsGraphSetup setup;
    clsGDIPen marker;
    marker.UseColourRGB(true);
    marker.ColourRGB(0x000000);
    marker.PenWidth(0.2f);
    clsGDIPen bars;
    bars.UseColourRGB(true);
    bars.ColourRGB(0x0000C0); // red in the lowest byte
    bars.PenWidth(0.2f);
    clsGDIBrush fill;
    const float sizes[] = {1.0f, 2.0f, 4.0f};
    // Rows run through styles 0 to 4 and columns through the three sizes, giving 15 markers.
    for (qint32 style = 0; style <= 4; ++style) {
        for (int i = 0; i < 3; ++i) {
            clsSeries series;
            series.PointStyle(style);
            series.PointSize(sizes[i]);
            series.ErrorBarsXVisible(true);
            series.ErrorBarsYVisible(true);
            qint32 own = -2;
            // Columns sit 50 mm apart from x = 30 and rows 24 mm apart from y = 20; for example
            // style 4 at size 4 mm lands at (130, 116).
            const float x = 30.0f + 50.0f * static_cast<float>(i);
            const float y = 20.0f + 24.0f * static_cast<float>(style);
            setup.DrawSeriesLinePoint(dc, x, y, &marker, &fill, &bars, series, 6.0f, 4.0f, true, own);
        }
    }
}

// The series colours a started program has: the start-up lays down the
// built-in palette before it reads the settings file, and a scene is drawn as
// the program draws it. The colours in force before come back at the end.
class StartUpPalette {
public:
    // Saves the current first 24 series colours before resetting the options to their defaults.
    StartUpPalette()
    {
        for (qint32 i = 0; i < kColours; ++i)
            m_Saved[static_cast<size_t>(i)] = App().Opts().SeriesColour(i);
        App().Opts().ResetDefaultSeriesColours();
    }
    // Writes each saved colour back by index, so a scene leaves the options as it found them.
    ~StartUpPalette()
    {
        for (qint32 i = 0; i < kColours; ++i)
            App().Opts().SeriesColour(i, m_Saved[static_cast<size_t>(i)]);
    }
    // Copying is disabled so the saved colours are restored exactly once.
    StartUpPalette(const StartUpPalette&) = delete;
    StartUpPalette& operator=(const StartUpPalette&) = delete;

private:
    // Only indices 0 to 23 are saved and restored.
    static constexpr qint32 kColours = 24;
    std::array<qint32, kColours> m_Saved{};
};

// The shear-cell scene: a test file written by the builder, imported as the
// program imports files, and its data group's main graph drawn by its own
// first pass (series built, analysed, named and coloured there).
bool DrawShearCellScene(const DrawingContext& dc, SceneLayout* layout)
{
    // The folder and the file written into it are removed when the function returns, after the
    // import has read the file.
    QTemporaryDir folder;
    if (!folder.isValid())
        return false;
    const QString path = folder.filePath(QStringLiteral("shear-9kPa.tzb"));
    // A yield locus of cohesion 1.2 kPa and slope 0.55 below a pre-shear at 9 kPa.
    QList<ShearStress> shears;
    // Four points on the locus tau = 1.2 + 0.55 sigma; for example sigma = 6 gives 1.2 + 3.3 =
    // 4.5.
    for (float sigma : {3.0F, 4.5F, 6.0F, 7.5F})
        shears.append({sigma, 1.2F + 0.55F * sigma});
    if (!ShearCellTestFile(shears, {9.0F, 5.8F}).WriteTo(path))
        return false;
    auto files = std::make_shared<clsStringList>();
    files->AddStr(path);
    bool drawn = false;
    // The graph is drawn only when the import succeeds and leaves exactly one data group;
    // otherwise drawn stays false.
    if (App().ImportFiles(files) && App().DataGroupList()->count() == 1) {
        clsGraph* graph = App().DataGroupList()->DataGroup(0)->GetMainGraph();
        if (graph != nullptr) {
            // The overlays a user ticks among the graph's plotting options:
            // a fresh program shows neither circles nor loci.
            graph->SC_ShowYieldLoci(true);
            graph->SC_ShowMohr2(true);
            graph->SetGraphLocation(kSceneLeftMm, kSceneTopMm, kSceneGraphWidthMm, kSceneGraphHeightMm);
            graph->DrawGraph(dc, 1.0f, false);
            drawn = true;
            if (layout) {
                clsGraphSetup& setup = *graph->GraphSetup();
                layout->AreaPage = *setup.AreaPage();
                layout->DataArea = *setup.DataArea();
                layout->AnalysisTypeID = graph->AnalysisTypeID();
                if (graph->SeriesList().count() > 0) {
                    const clsSeries& series = *graph->SeriesList().Series(0);
                    // Circle2 is filled in only when the first series has Mohr circle 2; otherwise
                    // it keeps its default and the test reads that as no circle found.
                    if (series.SCMohr2Done()) {
                        float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
                        const float c = series.SCCenterX2();
                        const float r = series.SCRad2();
                        // The corners (c − r, r) and (c + r, 0) span the circle's upper half, 2r
                        // wide and r high in graph units; with c = 5 and r = 2 they are (3, 2) and
                        // (7, 0).
                        setup.GraphXYToPage(c - r, r, series.PrimaryAxis(), x1, y1);
                        setup.GraphXYToPage(c + r, 0.0f, series.PrimaryAxis(), x2, y2);
                        layout->Circle2 = clsAreaSg(x1, y1, x2 - x1, y2 - y1);
                    }
                }
            }
        }
    }
    // The master lists are cleared on every path after the temporary folder is made, so a later
    // scene or test starts from empty lists.
    App().DataGroupList()->Master_ClearSession();
    App().DataPointList()->Master_ClearSession();
    App().DataFileList()->Master_ClearSession();
    return drawn;
}

} // namespace

QStringList GraphSceneNames()
{
    // Only "markers" and "scene-5" take their own paths; "scene-8" and "fixed-y1" add no series
    // and show only the frame and ranges.
    return {QStringLiteral("scene-1"), QStringLiteral("scene-1-labels"), QStringLiteral("scene-2"),
            QStringLiteral("scene-3"), QStringLiteral("scene-4"),        QStringLiteral("scene-5"),
            QStringLiteral("scene-6"), QStringLiteral("scene-8"),        QStringLiteral("fixed-y1"),
            QStringLiteral("markers")};
}

bool DrawGraphSceneOn(QPainter& painter, const QString& name, SceneLayout* layout)
{
    // The name is checked before the painter's render hints are touched.
    if (!GraphSceneNames().contains(name))
        return false;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The context's scale is 1 because the painter's transform already maps millimetres to device
    // units.
    const DrawingContext dc(painter, 1.0f);
    if (name == QStringLiteral("markers")) {
        MarkerSheet(dc);
        return true;
    }
    // The palette object lives until the function returns, covering the shear-cell scene and the
    // built graph, including its Master_ClearSession.
    const StartUpPalette palette;
    if (name == QStringLiteral("scene-5")) {
        const bool drawn = DrawShearCellScene(dc, layout);
        // Clipping is switched off after drawing, so the caller's later painting is not held to
        // any clip the graph left set.
        painter.setClipping(false);
        return drawn;
    }
    clsGraph graph;
    ctrlGCanvas canvas;
    graph.Init(nullptr, name == QStringLiteral("scene-4") ? 2 : 1, nullptr, &canvas);
    // Default ranges for the built scenes; scene-4, scene-6, scene-8 and fixed-y1 overwrite one or
    // both below.
    Fix(*graph.X1Range(), 0, 10, 2);
    Fix(*graph.Y1Range(), 0, 100, 20);
    // Two line series kept below the plot's middle, with Y error bars.
    auto lineSeries = [&graph]() {
        ValueSeries(graph, QStringLiteral("Lot 1"), 1, {{{1, 10, 3}}, {{3, 22, 4}}, {{5, 18, 2}}, {{8, 35, 5}}});
        ValueSeries(graph, QStringLiteral("Lot 2"), 3, {{{1, 5, 0}}, {{4, 12, 2}}, {{7, 30, 0}}, {{9, 28, 3}}});
    };
    if (name == QStringLiteral("scene-1") || name == QStringLiteral("scene-1-labels")) {
        Titles(graph, true);
        lineSeries();
        graph.GraphLegends()->Visible(true);
        // The two scene-1 variants differ only here: scene-1 groups its legend labels,
        // scene-1-labels does not.
        graph.GraphLegends()->GroupLegendLabels(name == QStringLiteral("scene-1"));
    } else if (name == QStringLiteral("scene-2")) {
        Titles(graph, false);
        lineSeries();
    } else if (name == QStringLiteral("scene-3")) {
        Titles(graph, true);
        ValueSeries(graph, QStringLiteral("S1"), 1, {{{2, 20, 0}}, {{4, 35, 0}}, {{6, 30, 0}}, {{8, 45, 0}}});
        // The last argument false puts S2 on the secondary axis, whose range is pinned to 0 to 50
        // below.
        auto secondary = ValueSeries(graph, QStringLiteral("S2"), 2, {{{2, 10, 0}}, {{4, 25, 0}}, {{6, 15, 0}}, {{8, 40, 0}}},
                                     false);
        // The points are labelled "Lot 1" to "Lot 4" from their index.
        for (qint32 i = 0; i < secondary->PointCount(); ++i)
            secondary->Point(i)->SetPointLabelX(QStringLiteral("Lot %1").arg(i + 1));
        Fix(*graph.Y2Range(), 0, 50, 10);
        graph.Y2TitleText()->TextValue(QStringLiteral("Pressure"));
        graph.SetX2By(3, QStringLiteral("Lot"));
        graph.X2TitleText()->TextValue(QStringLiteral("Lot"));
    } else if (name == QStringLiteral("scene-4")) {
        Titles(graph, true);
        graph.GraphDrawType(2);
        // The Y1 minimum is lowered to −20 so the −15 bar of Silo C in Batch 1 stays inside the
        // plot.
        Fix(*graph.Y1Range(), -20, 100, 20);
        const char* const silos[] = {"Silo A", "Silo B", "Silo C"};
        const float values[2][3] = {{60, 75, -15}, {45, 80, 30}};
        for (int k = 0; k < 2; ++k) {
            auto series = graph.SeriesList().AddSeries(QStringLiteral("Batch %1").arg(k + 1),
                                                       QStringLiteral("Batch %1").arg(k + 1), &graph);
            for (int g = 0; g < 3; ++g) {
                auto point = AddValuePoint(*series, 0, values[k][g], 0.0f, 6.0f);
                // Each point is tagged with its silo and registered in the series group list,
                // giving 3 groups of 2 bars that the layout code reads back in group order.
                point->GroupIDStr(QString::fromLatin1(silos[g]));
                graph.SeriesList().SeriesGroupList().AddSeriesPoint(point);
            }
        }
    } else if (name == QStringLiteral("scene-6")) {
        // The flow-function chart: a manual graph of user points.
        graph.SetupManualGraph(QStringLiteral("Major principal stress"), QStringLiteral("Unconfined yield strength"));
        graph.TitleVisible(true);
        graph.TitleText()->TextValue(QStringLiteral("Flow function"));
        Fix(*graph.X1Range(), 0, 20, 5);
        Fix(*graph.Y1Range(), 0, 20, 5);
        ValueSeries(graph, QStringLiteral("Sample"), 1, {{{4, 1.8f, 0}}, {{8, 2.9f, 0}}, {{12, 3.7f, 0}}, {{16, 4.3f, 0}}});
    } else if (name == QStringLiteral("scene-8")) {
        Titles(graph, true);
        // Both axes span ±0.025 with a tick step of 0.01, so the frame is drawn around 0.
        Fix(*graph.X1Range(), -0.025f, 0.025f, 0.01f);
        Fix(*graph.Y1Range(), -0.025f, 0.025f, 0.01f);
    } else if (name == QStringLiteral("fixed-y1")) {
        Titles(graph, true);
        Fix(*graph.Y1Range(), 1, 5, 1);
    }
    Draw(dc, graph);
    clsGraphSetup& setup = *graph.GraphSetup();
    if (layout) {
        layout->AreaPage = *setup.AreaPage();
        layout->DataArea = *setup.DataArea();
        // The legend rectangle is copied only when the legend is visible and has an area.
        if (graph.GraphLegends()->Visible() && graph.GraphLegends()->AreaPage())
            layout->Legend = *graph.GraphLegends()->AreaPage();
        const clsSeriesGroupList& groups = graph.SeriesList().SeriesGroupList();
        // One list per group, with bars in the order their points were added to the group.
        for (qint32 g = 0; g < groups.GroupCount(); ++g) {
            QList<clsAreaSg> bars;
            for (qint32 i = 0; i < groups.Group(g)->SeriesPointCount(); ++i)
                bars.append(*groups.Group(g)->SeriesPoint(i)->AreaPage());
            layout->GroupBars.append(bars);
        }
    }
    painter.setClipping(false);
    // The local graph's session is cleared before the graph and canvas go out of scope.
    graph.Master_ClearSession();
    return true;
}

QImage DrawGraphScene(const QString& name, double pixelsPerMm, SceneLayout* layout)
{
    if (!GraphSceneNames().contains(name))
        return QImage();
    // The pixel size is rounded from millimetres; at 5 px/mm the image is 1000 × 700 pixels.
    QImage image(static_cast<int>(std::lround(kSceneWidthMm * pixelsPerMm)),
                 static_cast<int>(std::lround(kSceneHeightMm * pixelsPerMm)), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // With this scale, one world unit is one millimetre on the image.
    painter.scale(pixelsPerMm, pixelsPerMm);
    const bool drawn = DrawGraphSceneOn(painter, name, layout);
    // The painter is ended before the image is returned, so all drawing is finished on it.
    painter.end();
    // A failed draw yields a null image, even though the image was already created and filled.
    return drawn ? image : QImage();
}

} // namespace sorvala::test
