#include "GraphScenes.h"

#include "canvas/DrawingContext.h"
#include "canvas/clsGDIBrush.h"
#include "canvas/clsAreaSg.h"
#include "canvas/clsGDIPen.h"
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

#include "GraphDrawTestSupport.h"

#include <array>
#include <cmath>

namespace sorvala::test {

namespace {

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
    auto series = graph.SeriesList().AddSeries(name, name, &graph);
    series->PrimaryAxis(primary);
    series->PointStyle(pointStyle);
    series->PointSize(2.0f);
    for (const auto& p : points)
        AddValuePoint(*series, p[0], p[1], 0.0f, p[2]);
    return series;
}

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
    qint32 colour = 0;
    for (const auto& series : graph.SeriesList().SeriesCollection()) {
        series->SeriesIsNew(false);
        series->SeriesNameDefault(series->SeriesIDStr());
        series->SeriesColourIndex(colour++);
        series->ResetStyles_Colours(true);
        series->PointSize(2.0f);
    }
    graph.SetGraphLocation(kSceneLeftMm, kSceneTopMm, kSceneGraphWidthMm, kSceneGraphHeightMm);
    graph.DrawGraph(dc, 1.0f, false);
}

// Five shapes in rows, at 1, 2 and 4 mm, each with X and Y error bars.
void MarkerSheet(const DrawingContext& dc)
{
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
    for (qint32 style = 0; style <= 4; ++style) {
        for (int i = 0; i < 3; ++i) {
            clsSeries series;
            series.PointStyle(style);
            series.PointSize(sizes[i]);
            series.ErrorBarsXVisible(true);
            series.ErrorBarsYVisible(true);
            qint32 own = -2;
            const float x = 30.0f + 50.0f * static_cast<float>(i);
            const float y = 20.0f + 24.0f * static_cast<float>(style);
            setup.DrawSeriesLinePoint(dc, x, y, &marker, &fill, &bars, series, 6.0f, 4.0f, true, own);
        }
    }
}

} // namespace

QStringList GraphSceneNames()
{
    return {QStringLiteral("scene1"), QStringLiteral("scene1-labels"), QStringLiteral("scene2"),
            QStringLiteral("scene3"),  QStringLiteral("scene4"),        QStringLiteral("scene6"),
            QStringLiteral("scene8"),  QStringLiteral("fixed-y1"),      QStringLiteral("markers")};
}

bool DrawGraphSceneOn(QPainter& painter, const QString& name, SceneLayout* layout)
{
    if (!GraphSceneNames().contains(name))
        return false;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const DrawingContext dc(painter, 1.0f);
    if (name == QStringLiteral("markers")) {
        MarkerSheet(dc);
        return true;
    }
    clsGraph graph;
    ctrlGCanvas canvas;
    graph.Init(nullptr, name == QStringLiteral("scene4") ? 2 : 1, nullptr, &canvas);
    Fix(*graph.X1Range(), 0, 10, 2);
    Fix(*graph.Y1Range(), 0, 100, 20);
    // Two line series kept below the plot's middle, with Y error bars.
    auto lineSeries = [&graph]() {
        ValueSeries(graph, QStringLiteral("Lot 1"), 1, {{{1, 10, 3}}, {{3, 22, 4}}, {{5, 18, 2}}, {{8, 35, 5}}});
        ValueSeries(graph, QStringLiteral("Lot 2"), 3, {{{1, 5, 0}}, {{4, 12, 2}}, {{7, 30, 0}}, {{9, 28, 3}}});
    };
    if (name == QStringLiteral("scene1") || name == QStringLiteral("scene1-labels")) {
        Titles(graph, true);
        lineSeries();
        graph.GraphLegends()->Visible(true);
        graph.GraphLegends()->GroupLegendLabels(name == QStringLiteral("scene1"));
    } else if (name == QStringLiteral("scene2")) {
        Titles(graph, false);
        lineSeries();
    } else if (name == QStringLiteral("scene3")) {
        Titles(graph, true);
        ValueSeries(graph, QStringLiteral("S1"), 1, {{{2, 20, 0}}, {{4, 35, 0}}, {{6, 30, 0}}, {{8, 45, 0}}});
        auto secondary = ValueSeries(graph, QStringLiteral("S2"), 2, {{{2, 10, 0}}, {{4, 25, 0}}, {{6, 15, 0}}, {{8, 40, 0}}},
                                     false);
        for (qint32 i = 0; i < secondary->PointCount(); ++i)
            secondary->Point(i)->SetPointLabelX(QStringLiteral("Lot %1").arg(i + 1));
        Fix(*graph.Y2Range(), 0, 50, 10);
        graph.Y2TitleText()->TextValue(QStringLiteral("Pressure"));
        graph.SetX2By(3, QStringLiteral("Lot"));
        graph.X2TitleText()->TextValue(QStringLiteral("Lot"));
    } else if (name == QStringLiteral("scene4")) {
        Titles(graph, true);
        graph.GraphDrawType(2);
        Fix(*graph.Y1Range(), -20, 100, 20);
        const char* const silos[] = {"Silo A", "Silo B", "Silo C"};
        const float values[2][3] = {{60, 75, -15}, {45, 80, 30}};
        for (int k = 0; k < 2; ++k) {
            auto series = graph.SeriesList().AddSeries(QStringLiteral("Batch %1").arg(k + 1),
                                                       QStringLiteral("Batch %1").arg(k + 1), &graph);
            for (int g = 0; g < 3; ++g) {
                auto point = AddValuePoint(*series, 0, values[k][g], 0.0f, 6.0f);
                point->GroupIDStr(QString::fromLatin1(silos[g]));
                graph.SeriesList().SeriesGroupList().AddSeriesPoint(point);
            }
        }
    } else if (name == QStringLiteral("scene6")) {
        // The flow-function chart: a manual graph of user points.
        graph.SetupManualGraph(QStringLiteral("Major principal stress"), QStringLiteral("Unconfined yield strength"));
        graph.TitleVisible(true);
        graph.TitleText()->TextValue(QStringLiteral("Flow function"));
        Fix(*graph.X1Range(), 0, 20, 5);
        Fix(*graph.Y1Range(), 0, 20, 5);
        ValueSeries(graph, QStringLiteral("Sample"), 1, {{{4, 1.8f, 0}}, {{8, 2.9f, 0}}, {{12, 3.7f, 0}}, {{16, 4.3f, 0}}});
    } else if (name == QStringLiteral("scene8")) {
        Titles(graph, true);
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
        if (graph.GraphLegends()->Visible() && graph.GraphLegends()->AreaPage())
            layout->Legend = *graph.GraphLegends()->AreaPage();
        const clsSeriesGroupList& groups = graph.SeriesList().SeriesGroupList();
        for (qint32 g = 0; g < groups.GroupCount(); ++g) {
            QList<clsAreaSg> bars;
            for (qint32 i = 0; i < groups.Group(g)->SeriesPointCount(); ++i)
                bars.append(*groups.Group(g)->SeriesPoint(i)->AreaPage());
            layout->GroupBars.append(bars);
        }
    }
    painter.setClipping(false);
    graph.Master_ClearSession();
    return true;
}

QImage DrawGraphScene(const QString& name, double pixelsPerMm, SceneLayout* layout)
{
    if (!GraphSceneNames().contains(name))
        return QImage();
    QImage image(static_cast<int>(std::lround(kSceneWidthMm * pixelsPerMm)),
                 static_cast<int>(std::lround(kSceneHeightMm * pixelsPerMm)), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(pixelsPerMm, pixelsPerMm);
    DrawGraphSceneOn(painter, name, layout);
    painter.end();
    return image;
}

} // namespace sorvala::test
