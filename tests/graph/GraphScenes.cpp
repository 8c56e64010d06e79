#include "GraphScenes.h"

#include "canvas/DrawingContext.h"
#include "canvas/clsGDIBrush.h"
#include "canvas/clsGDIPen.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphSetup.h"
#include "graph/clsGraphText.h"
#include "graph/clsGraphXLabels.h"
#include "series/clsSeries.h"
#include "series/clsSeriesGroupList.h"
#include "series/clsSeriesList.h"

#include <cmath>

namespace sorvala::test {

namespace {

void Fix(clsGraphRange& range, float min, float max, float tick)
{
    range.Min(min);
    range.Max(max);
    range.UseAutoTick(false);
    range.Tick(tick);
}

void Titles(clsGraph& graph, bool titleShown)
{
    graph.TitleVisible(titleShown);
    graph.TitleText()->TextValue(QStringLiteral("Bulk density"));
    graph.Y1TitleText()->TextValue(QStringLiteral("Force"));
    graph.X1TitleText()->TextValue(QStringLiteral("Time"));
}

void Draw(const DrawingContext& dc, clsGraph& graph, qint32 drawType)
{
    clsGraphSetup& setup = *graph.GraphSetup();
    setup.SetLayout(drawType, graph.X2By());
    setup.SetScales(graph.X1Range(), graph.Y1Range(), graph.Y2Range());
    setup.DrawGraph(dc, kSceneLeftMm, kSceneTopMm, kSceneGraphWidthMm, kSceneGraphHeightMm, false);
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
    return {QStringLiteral("scene1"), QStringLiteral("scene2"), QStringLiteral("scene3"), QStringLiteral("scene4"),
            QStringLiteral("scene8"), QStringLiteral("fixed-y1"), QStringLiteral("markers")};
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
    Fix(*graph.X1Range(), 0, 10, 2);
    Fix(*graph.Y1Range(), 0, 100, 20);
    qint32 drawType = 1;
    std::shared_ptr<clsGraphXLabels> categories;
    if (name == QStringLiteral("scene1")) {
        Titles(graph, true);
    } else if (name == QStringLiteral("scene2")) {
        Titles(graph, false);
    } else if (name == QStringLiteral("scene3")) {
        Titles(graph, true);
        const auto secondary = graph.SeriesList().AddSeries(QStringLiteral("S2"), QStringLiteral("S2"), &graph);
        secondary->PrimaryAxis(false);
        Fix(*graph.Y2Range(), 0, 50, 10);
        graph.Y2TitleText()->TextValue(QStringLiteral("Pressure"));
        graph.SetX2By(3, QStringLiteral("Lot"));
        graph.X2TitleText()->TextValue(QStringLiteral("Lot"));
        categories = std::make_shared<clsGraphXLabels>();
        for (int i = 1; i <= 4; ++i)
            categories->AddString(2.0f * i, 0.0f, QStringLiteral("Lot %1").arg(i));
        graph.GraphSetup()->XLabels(categories);
    } else if (name == QStringLiteral("scene4")) {
        Titles(graph, true);
        drawType = 2;
        graph.GraphDrawType(2);
        Fix(*graph.X1Range(), 0, 3, 1);
        Fix(*graph.Y1Range(), -20, 100, 20);
        auto groups = std::make_shared<clsSeriesGroupList>();
        groups->Init(&graph);
        for (const char* id : {"Silo A", "Silo B", "Silo C"}) {
            clsSeriesGroupList::GroupPtr group;
            groups->GroupIndex(QString::fromLatin1(id), true, group);
            group->GroupIDStr(QString::fromLatin1(id));
        }
        graph.GraphSetup()->SetBarValues(groups);
    } else if (name == QStringLiteral("scene8")) {
        Titles(graph, true);
        Fix(*graph.X1Range(), -0.025f, 0.025f, 0.01f);
        Fix(*graph.Y1Range(), -0.025f, 0.025f, 0.01f);
    } else if (name == QStringLiteral("fixed-y1")) {
        Titles(graph, true);
        Fix(*graph.Y1Range(), 1, 5, 1);
    }
    Draw(dc, graph, drawType);
    clsGraphSetup& setup = *graph.GraphSetup();
    if (categories) {
        // The category labels stand under their values, as the series drawing places them.
        auto placed = std::make_shared<clsGraphXLabels>();
        for (qint32 i = 0; i < categories->count(); ++i)
            placed->AddString(2.0f * (i + 1), setup.GraphXToPage(2.0f * (i + 1)), categories->LabelStr(i));
        setup.XLabels(placed);
        setup.DrawAllXLabels(dc);
    }
    if (layout) {
        layout->AreaPage = *setup.AreaPage();
        layout->DataArea = *setup.DataArea();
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
