// The graph's members that walk its series: removing data files, colour
// indexes, category labels, and rebuilds from real data points.
#include "SeriesTestSupport.h"

#include "series/clsSeriesList.h"

using namespace sorvala;

namespace {

class GraphSeriesTest : public test::SeriesSessionTest {
protected:
    std::shared_ptr<clsDataFile> TraverseFile(const QString& name)
    {
        test::DataFileBuilder builder(31);
        builder.AppendDataSet(test::DS::Traverse(0, 30, 90.0F, 30.0F));
        builder.AppendEndOfFile();
        return Import(name, builder);
    }
    static std::vector<qint32> RaisedFlags(const clsGraph& g)
    {
        std::vector<qint32> flags;
        for (qint32 i = 0; i < clsGraph::kSetupChangedCount; ++i) {
            if (g.SetupChanged(i))
                flags.push_back(i);
        }
        return flags;
    }
    static void ClearFlags(clsGraph& g)
    {
        for (qint32 i = 0; i < clsGraph::kSetupChangedCount; ++i)
            g.SetupChanged(i, false);
    }
};

} // namespace

TEST_F(GraphSeriesTest, RemovedFilesLeaveTheSeriesAndTheParameterPoints)
{
    auto f1 = TraverseFile(QStringLiteral("one"));
    auto f2 = TraverseFile(QStringLiteral("two"));
    auto f3 = TraverseFile(QStringLiteral("three"));
    ASSERT_TRUE(f1 && f2 && f3);

    struct Case {
        const char* name;
        qint32 dataMode;
        std::shared_ptr<clsDataFile> removed;
        bool changed;
        QStringList seriesLeft;
        qint32 parameterPointsLeft; // -1: the graph has none
    };
    // Series "one" and "two" show f1 and f2; the parameter points hold f1, f2,
    // f3 and a user value.
    const Case cases[] = {
        {"mode 1, shown file", 1, f1, true, {QStringLiteral("two")}, -1},
        {"mode 1, file not shown", 1, f3, false, {QStringLiteral("one"), QStringLiteral("two")}, -1},
        {"mode 2, shown file", 2, f2, true, {QStringLiteral("one")}, 3},
        {"mode 2, file only among the parameters", 2, f3, false, {QStringLiteral("one"), QStringLiteral("two")}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsGraph g;
        g.Init(nullptr, c.dataMode, nullptr, nullptr);
        auto user = std::make_shared<clsDataPoint>();
        user->SetZZValues(1.0F, 2.0F, QStringLiteral("u"));
        if (c.dataMode == 2) {
            for (const auto& file : {f1, f2, f3})
                g.DataPointList()->Add(StepPoint(*file, 0), true);
            g.DataPointList()->Add(user, true);
        }
        auto s1 = g.SeriesList().AddSeries(QStringLiteral("one"), QString(), &g);
        auto s2 = g.SeriesList().AddSeries(QStringLiteral("two"), QString(), &g);
        s1->AddSeriesDataPoint(QStringLiteral("g"), StepPoint(*f1, 0), 0);
        s2->AddSeriesDataPoint(QStringLiteral("g"), StepPoint(*f2, 0), 0);
        ClearFlags(g);

        KeyedCollection<clsDataFile> removed;
        removed.Add(c.removed);
        EXPECT_EQ(g.ProcessDataFilesRemoved(removed), c.changed);
        EXPECT_EQ(RaisedFlags(g), c.changed ? std::vector<qint32>{0} : std::vector<qint32>{});
        QStringList names;
        for (const auto& s : g.SeriesList().SeriesCollection())
            names.append(s->SeriesName());
        EXPECT_EQ(names, c.seriesLeft);
        if (c.parameterPointsLeft < 0) {
            EXPECT_EQ(g.DataPointList(), nullptr);
            continue;
        }
        const auto points = g.DataPointList();
        ASSERT_EQ(points->count(), c.parameterPointsLeft);
        for (const auto& point : points->Collection()) {
            const auto step = point->DataSet();
            EXPECT_TRUE(!step || step->DataFile() != c.removed.get());
        }
        EXPECT_EQ(points->Item(points->count() - 1), user);
    }
}
