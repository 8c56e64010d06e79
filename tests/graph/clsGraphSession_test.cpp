// A graph over the points of real builder files: what a rebuild does to the
// selection, and a session round trip that gives the same element and image.
#include "../series/SeriesTestSupport.h"
#include "PageObjectTestSupport.h"

#include "drawing/DrawingContext.h"
#include "drawing/clsAreaSg.h"
#include "graph/IGraphDataGroup.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "graph/clsGraphLine.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "series/clsSeriesPointList.h"
#include "support/ScopedLocale.h"

#include <QImage>
#include <QPainter>

#include <sstream>

using namespace sorvala;
using test::DataFileBuilder;
using test::DS;

namespace {

// The data group a graph plots: its point list and nothing else.
class PointsGroup : public IGraphDataGroup {
public:
    // The point list the graph reads through DataPointList; SetUp gives each test a new empty
    // list, and the tests clear and refill it to drive a rebuild.
    std::shared_ptr<clsDataPointList> Points;
    std::shared_ptr<clsDataPointList> DataPointList() const override { return Points; }
    // The other overrides return null or do nothing, so the graph gets its points only from
    // Points.
    std::shared_ptr<clsDataPointList> EquationPointList() const override { return nullptr; }
    clsGraph* GetMainGraph() const override { return nullptr; }
    std::shared_ptr<clsDataFileList> DataFileList() const override { return nullptr; }
    const QString& DataGroupName() const override { return Name; }
    void UpdateAfterDataPointsChange() override {}
    void ApplyManageGraph() override {}
    void NewPointsAddedComplete_Subscribe(clsGraph*) override {}
    void NewPointsAddedComplete_Unsubscribe(clsGraph*) override {}
    // DataGroupName returns a reference to this member, so the name lives as long as the group
    // does.
    QString Name;
};

class GraphSession : public test::SeriesSessionTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first; then the group gets its empty point list.
        test::SeriesSessionTest::SetUp();
        group.Points = std::make_shared<clsDataPointList>();
    }

    // A file of three dynamic steps of one batch.
    std::shared_ptr<clsDataFile> BatchFile(const QString& name, const QString& batch, float scale)
    {
        DataFileBuilder b(31);
        b.header().Batch = batch;
        for (qint16 i = 1; i <= 3; ++i) {
            // Each step is scaled by its index and by scale. For scale 1.5 and i = 2, the third
            // argument is 90 × 1.5 × 2 = 270 and the fourth is 30 × 1.5 = 45, so the values in
            // file b differ from those in file a.
            DS ds = DS::Traverse(0, 30, 90.0F * scale * float(i), 30.0F * scale);
            ds.DSNumber = i;
            ds.DSTypeNumber = i;
            b.AppendDataSet(ds);
        }
        b.AppendEndOfFile();
        // Import can return null. The analysis type is set only on a file that was imported, and
        // the callers assert that both files exist.
        auto file = Import(name, b, 16);
        if (file)
            file->AnalysisTypeID(16);
        return file;
    }

    void AddToGroup(const clsDataFile& file)
    {
        // Scans the application's whole point list and keeps only the data-set points that belong
        // to this file, so each file adds its own series of points to the group.
        for (const auto& point : App().DataPointList()->Collection())
            if (point->DataFile() == &file && point->DataPointValueType() == clsDataPoint::KindDataSet)
                group.Points->Add(point, true);
    }

    PointsGroup group;
};

// Prints the node with two-space indentation so that two saves can be compared as plain text.
std::string SessionText(const pugi::xml_node& node)
{
    std::ostringstream out;
    node.print(out, "  ", pugi::format_indent);
    return out.str();
}

// At 10 pixels a millimetre the 2000 × 1400 image covers 200 × 140 mm. The graph at (10, 10), 180
// × 120 mm, ends at 190 × 130 mm and fits inside it. The white fill lets two renders be compared
// pixel by pixel.
QImage Render(clsGraph& graph, ctrlGCanvas& canvas)
{
    constexpr double kPixelsPerMm = 10.0;
    QImage image(2000, 1400, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(kPixelsPerMm, kPixelsPerMm);
    DrawingContext dc(painter, 1.0f);
    graph.GCanvas(&canvas);
    graph.SetGraphLocation(10, 10, 180, 120);
    graph.DrawGraph(dc, 1.0f, false);
    // The painter is ended before the image is returned, so all drawing is finished first.
    painter.end();
    return image;
}

} // namespace

// Two files give two series. The group is then refilled with file a alone, and the rebuild leaves
// one series. The selection must keep only the point of the kept series and clear Selected on the
// dropped point and on the dropped series.
TEST_F(GraphSession, SeriesAPointsRebuildDropsLeaveTheSelection)
{
    const auto a = BatchFile(QStringLiteral("a"), QStringLiteral("A-1"), 1.0F);
    const auto b = BatchFile(QStringLiteral("b"), QStringLiteral("B-2"), 1.5F);
    ASSERT_TRUE(a && b);
    AddToGroup(*a);
    AddToGroup(*b);
    clsGraph graph;
    graph.Init(&group, 1, nullptr, nullptr);
    graph.HandleNewPoints();
    ASSERT_EQ(graph.SeriesList().count(), 2);
    const auto kept = graph.SeriesList().Series(0);
    const auto dropped = graph.SeriesList().Series(1);
    const auto keptPoint = kept->PointList().Point(0);
    const auto droppedPoint = dropped->PointList().Point(0);
    graph.SelectedObjects_Add(keptPoint);
    graph.SelectedObjects_Add(droppedPoint);
    graph.SelectedObjects_Add(dropped);

    // Clearing the list, re-adding only a's points and then calling HandleNewPoints is what makes
    // the graph rebuild with one series.
    group.Points->Clear();
    AddToGroup(*a);
    graph.HandleNewPoints();
    ASSERT_EQ(graph.SeriesList().count(), 1);
    ASSERT_EQ(graph.SelectedObjects_Count(), 1);
    EXPECT_EQ(graph.SelectedObjects()[0].get(), static_cast<IPageObject*>(keptPoint.get()));
    EXPECT_TRUE(keptPoint->Selected());
    EXPECT_FALSE(droppedPoint->Selected());
    EXPECT_FALSE(dropped->Selected());
}

TEST_F(GraphSession, SaveLoadSaveGivesTheSameElementAndImage)
{
    // A fixed C locale keeps the numbers written into the XML independent of the machine's
    // settings.
    test::ScopedLocale c(QLocale::c());
    const auto a = BatchFile(QStringLiteral("a"), QStringLiteral("A-1"), 1.0F);
    const auto b = BatchFile(QStringLiteral("b"), QStringLiteral("B-2"), 1.5F);
    ASSERT_TRUE(a && b);
    AddToGroup(*a);
    AddToGroup(*b);
    test::ScaledCanvas canvas(10.0f);

    clsGraph original;
    original.Init(&group, 1, nullptr, nullptr);
    original.GraphName(QStringLiteral("Round trip"));
    original.HandleNewPoints();
    qint32 position = 0;
    auto label = std::make_shared<clsGraphLabel>();
    label->AreaPage()->SetValues(60, 40, 30, 10);
    label->Text()->TextValue(QStringLiteral("Note"));
    label->LineAllowed(true);
    label->LineVisible(true);
    original.VectorAdd(label, position);
    auto line = std::make_shared<clsGraphLine>();
    line->XPageStart(30);
    line->YPageStart(100);
    line->XPageEnd(90);
    line->YPageEnd(70);
    original.VectorAdd(line, position);
    // This render is taken before any save. It is compared at the end with the render of the
    // loaded graph.
    const QImage before = Render(original, canvas.canvas);
    ASSERT_EQ(original.SeriesList().count(), 2);

    pugi::xml_document first;
    const pugi::xml_node saved = original.XML_Save(first, QStringLiteral("DGO_Graph"));

    clsGraph loaded;
    // The loaded graph uses the same group, so its series come from the same points as the
    // original's.
    loaded.Init(&group, 1, nullptr, nullptr);
    QString errors;
    ASSERT_TRUE(loaded.XML_Load(saved, QStringLiteral("DGO_Graph"), errors));
    EXPECT_EQ(errors, QString());
    EXPECT_EQ(loaded.SeriesList().count(), 2);

    pugi::xml_document second;
    const pugi::xml_node again = loaded.XML_Save(second, QStringLiteral("DGO_Graph"));
    // Loading always gives the graph its own, empty parameter points.
    ASSERT_TRUE(again.child("ParameterPoints"));
    EXPECT_FALSE(saved.child("ParameterPoints"));
    EXPECT_EQ(again.child("ParameterPoints").child("DP_000000"), pugi::xml_node());
    // Once the empty node has been checked, it is removed from the second save so that the two
    // texts can match.
    second.child("DGO_Graph").remove_child("ParameterPoints");
    // The series list regroups its points into bar groups when it is read,
    // numbering the group places that a line graph never uses.
    for (pugi::xml_document* doc : {&first, &second})
        for (const pugi::xpath_node& place : doc->select_nodes("//SeriesPointSetup/BarGroupIDPos"))
            place.node().text() = "masked";
    EXPECT_EQ(SessionText(again), SessionText(saved));

    const QImage after = Render(loaded, canvas.canvas);
    // QImage equality compares every pixel, so the loaded graph must draw exactly like the
    // original.
    EXPECT_TRUE(before == after);
}
