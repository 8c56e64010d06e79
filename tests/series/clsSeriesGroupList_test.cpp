// Bar groups: grouping points by id, the colours of new groups, regrouping
// after a rebuild and the order of the named groups.
#include "SeriesTestSupport.h"

#include "drawing/clsGDIBrush.h"
#include "graph/IGraphDialogs.h"
#include "series/clsSeriesGroupList.h"
#include "series/clsSeriesList.h"

using namespace sorvala;

namespace {

class SeriesGroupListTest : public test::SeriesSessionTest {
protected:
    // Returns a bare point that carries nothing but its group id.
    std::shared_ptr<clsSeriesPoint> Point(const QString& group)
    {
        auto point = std::make_shared<clsSeriesPoint>();
        point->GroupIDStr(group);
        return point;
    }
    // Lists the group ids in the list's current order.
    QStringList Ids(const clsSeriesGroupList& list) const
    {
        QStringList ids;
        for (const auto& g : list.GroupList())
            ids.append(g->GroupIDStr());
        return ids;
    }
};

} // namespace

TEST_F(SeriesGroupListTest, GroupIdsAndLookups)
{
    clsSeriesGroupList list;
    list.Init(&graph);
    // Ids BD and CBD end up in a single group that reports CBD and holds both points.
    list.AddSeriesPoint(Point(QStringLiteral("BD")));
    list.AddSeriesPoint(Point(QStringLiteral("CBD")));
    ASSERT_EQ(list.GroupCount(), 1);
    EXPECT_EQ(list.Group(0)->GroupIDStr(), QStringLiteral("CBD"));
    EXPECT_EQ(list.SeriesPointCount(0), 2);

    // A lookup trims the id it is asked for but not the stored id, and compares with case. Index 1
    // is expected because the group "first" takes index 0. The group count staying at 2 shows that
    // a failed lookup adds no group.
    struct Case { const char* name; QString stored; QString asked; qint32 expected; };
    const Case cases[] = {
        {"blanks around the question", QStringLiteral("A"), QStringLiteral(" A "), 1},
        {"blanks around the stored id", QStringLiteral(" B "), QStringLiteral("B"), -1},
        {"case", QStringLiteral("C"), QStringLiteral("c"), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsSeriesGroupList groups;
        groups.Init(&graph);
        groups.AddSeriesPoint(Point(QStringLiteral("first")));
        groups.AddSeriesPoint(Point(c.stored));
        std::shared_ptr<clsSeriesGroup> group;
        EXPECT_EQ(groups.GroupIndex(c.asked, false, group), c.expected);
        EXPECT_EQ(group != nullptr, c.expected >= 0);
        EXPECT_EQ(groups.GroupCount(), 2);
    }
}

TEST_F(SeriesGroupListTest, NewGroupsTakeSeriesColoursAndKeepABrushSetFromOutside)
{
    // Starting at 0, groups 0, 1 and 2 are expected to take colour indices 48, 49 and 50, without
    // gradients.
    graph.BarGraphColoursFrom(0);
    clsSeriesGroupList list;
    list.Init(&graph);
    for (const char* id : {"a", "b", "c"})
        list.AddSeriesPoint(Point(QString::fromLatin1(id)));
    ASSERT_EQ(list.GroupCount(), 3);
    for (qint32 i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.Group(i)->GroupBrush()->ColourIndex(0), 48 + i);
        EXPECT_FALSE(list.Group(i)->GroupBrush()->ShowGradients());
    }
    auto own = App().NewBrush(true, 1, 0, 5, 0);
    list.Group(1)->GroupBrush(own);
    // CheckAllGroupBrushes keeps a brush that was assigned from outside instead of replacing it.
    list.CheckAllGroupBrushes();
    EXPECT_EQ(list.Group(1)->GroupBrush(), own);
}

TEST_F(SeriesGroupListTest, RegroupingDropsEmptyGroupsAndCountsEachPointOnce)
{
    clsSeriesGroupList list;
    list.Init(&graph);
    for (const char* id : {"a", "b", "c"})
        list.AddSeriesPoint(Point(QString::fromLatin1(id)));
    const auto c = list.Group(2);

    // EditStart clears the width to 0. Groups that get no points before EditEnd, here b, are
    // dropped, while surviving groups keep their objects.
    list.EditStart();
    EXPECT_EQ(list.MaxBarGroupWidth(), 0);
    auto c1 = Point(QStringLiteral("c"));
    list.AddSeriesPoint(Point(QStringLiteral("a")));
    // c1 is filed twice, but it counts only once: group c holds c1 plus one other point, which
    // gives the maximum width of 2.
    list.AddSeriesPoint(c1);
    list.AddSeriesPoint(c1);
    list.AddSeriesPoint(Point(QStringLiteral("c")));
    list.EditEnd();
    ASSERT_EQ(list.GroupCount(), 2);
    EXPECT_EQ(Ids(list), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(list.Group(1), c);
    EXPECT_EQ(list.Group(0)->GroupPosition(), 0);
    EXPECT_EQ(list.Group(1)->GroupPosition(), 1);
    EXPECT_EQ(list.MaxBarGroupWidth(), 2);
    EXPECT_EQ(c1->BarGroupIDPos(), 2); // its place when it was filed
    // After group b was dropped, UpdateBarGroupIDPos refreshes the stored position from 2 to the
    // group's current index, 1.
    list.UpdateBarGroupIDPos();
    EXPECT_EQ(c1->BarGroupIDPos(), 1);
}

TEST_F(SeriesGroupListTest, ReOrderGroupListKeepsEveryGroup)
{
    struct Case { const char* name; QStringList ids; QStringList expected; };
    // Named groups come first in the order given, with repeats and unknown ids ignored. The
    // unnamed groups follow in their previous order, so no group is lost.
    const Case cases[] = {
        {"all named", {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")},
         {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}},
        {"some named, one twice, one unknown",
         {QStringLiteral("c"), QStringLiteral("x"), QStringLiteral("c")},
         {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}},
        {"none named", {}, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsSeriesGroupList list;
        list.Init(&graph);
        for (const char* id : {"a", "b", "c"})
            list.AddSeriesPoint(Point(QString::fromLatin1(id)));
        clsStringList ids;
        for (const QString& id : c.ids)
            ids.AddStr(id);
        EXPECT_TRUE(list.ReOrderGroupList(ids));
        EXPECT_EQ(Ids(list), c.expected);
    }
}

TEST_F(SeriesGroupListTest, SeriesListGroupsItsPointsAndPointsReachTheirBrush)
{
    clsSeriesList& list = graph.SeriesList();
    for (const char* id : {"S1", "S2"}) {
        auto series = list.AddSeries(QString::fromLatin1(id), QString(), &graph);
        for (const char* group : {"g1", "g2"}) {
            auto d = std::make_shared<clsDataPoint>();
            d->SetZZValues(1.0F, 1.0F, QStringLiteral("u"));
            series->AddSeriesDataPoint(QString::fromLatin1(group), d, 0);
        }
    }
    // Two series each add points to groups g1 and g2, which gives 2 groups with one point from
    // each series, hence a width of 2.
    list.CreatePointGroups();
    EXPECT_EQ(list.BarGroupCount(), 2);
    EXPECT_EQ(list.BarGroupWidth(), 2);
    const auto point = list.Series(1)->Point(1);
    // The second point of series S2 is in group g2, which is index 1.
    EXPECT_EQ(point->BarGroupIDPos(), 1);
    EXPECT_EQ(point->GroupBrush(), list.Group(1)->GroupBrush());
    auto own = App().NewBrush(true, 1, 0, 9, 0);
    // Setting a brush through the point changes its group's brush, so every point in that group is
    // affected.
    point->GroupBrush(own);
    EXPECT_EQ(list.Group(1)->GroupBrush(), own);
    // Clearing the session empties the groups but keeps them, so Group(0) can still be asked for
    // its point count.
    list.Master_ClearSession();
    EXPECT_EQ(list.Group(0)->SeriesPointCount(), 0);
}

TEST_F(SeriesGroupListTest, GraphMembersThatWalkTheSeries)
{
    clsSeriesList& list = graph.SeriesList();
    EXPECT_FALSE(graph.HasSecondaryAxis());
    EXPECT_EQ(graph.Shear_NumberOfPCs(), 0);
    // Targets 3, 6 and 3 give 2, which counts distinct values.
    const float targets[] = {3.0F, 6.0F, 3.0F};
    for (float target : targets) {
        auto series = list.AddSeries(QStringLiteral("s"), QString(), &graph);
        series->SCSetPreShearData(0.0F, 0.0F, 0.0F, 0.0F, target);
    }
    EXPECT_EQ(graph.Shear_NumberOfPCs(), 2);
    EXPECT_FALSE(graph.ShowY2Ticks());
    // One series on the secondary axis is enough to turn on both the secondary axis and the Y2
    // ticks.
    list.Series(2)->PrimaryAxis(false);
    EXPECT_TRUE(graph.HasSecondaryAxis());
    EXPECT_TRUE(graph.ShowY2Ticks());
}

namespace {

// Moves the last name to the front when it answers yes.
class OrderDialogs : public IGraphDialogs {
public:
    // The other dialogs are never reached by these tests and simply decline.
    bool ManageData(clsGraph&, IGraphDataGroup*) override { return false; }
    bool ManageGraph(clsGraph&) override { return false; }
    bool EditHeightRanges(const KeyedCollection<clsDataPoint>&, clsGraph&) override { return false; }
    bool ChangeSeriesOrder(clsStringList& order) override
    {
        ++calls;
        if (!answer)
            return false;
        // For example the order A, B, C becomes C, A, B.
        order.MoveString(order.count() - 1, 0);
        return true;
    }
    bool answer = false;
    qint32 calls = 0;
};

} // namespace

TEST_F(SeriesGroupListTest, ChangeSeriesOrderThroughTheDialog)
{
    struct Case { const char* name; bool answer; bool apply; bool result; QStringList series; };
    // Cancelling returns false and leaves the order as it was. A changed order that is not applied
    // returns true but leaves both the series order and the preferred order untouched.
    const Case cases[] = {
        {"cancelled", false, true, false, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}},
        {"changed, not applied", true, false, true, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}},
        {"changed and applied", true, true, true, {QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsGraph g;
        for (const char* id : {"A", "B", "C"})
            g.SeriesList().AddSeries(QString::fromLatin1(id), QString(), &g);
        auto dialogs = std::make_shared<OrderDialogs>();
        dialogs->answer = c.answer;
        // The stub is installed for the whole application, so it is removed again before any
        // ASSERT could end the test early and leave it in place.
        SetGraphDialogs(dialogs);
        std::shared_ptr<clsStringList> order;
        EXPECT_EQ(g.ChangeSeriesOrder(order, c.apply), c.result);
        SetGraphDialogs(nullptr);
        EXPECT_EQ(dialogs->calls, 1);
        // A preferred order exists after every call, but it is the returned list only when the
        // order was changed and applied.
        ASSERT_NE(g.PreferredSereisOrder(), nullptr);
        EXPECT_EQ(g.PreferredSereisOrder() == order, c.apply && c.result);
        QStringList names;
        for (const auto& s : g.SeriesList().SeriesCollection())
            names.append(s->SeriesName());
        EXPECT_EQ(names, c.series);
        ASSERT_NE(order, nullptr);
        // The returned order is filled even when the dialog is cancelled, then still A first.
        EXPECT_EQ(order->ValStr(0), c.answer ? QStringLiteral("C") : QStringLiteral("A"));
    }
}
