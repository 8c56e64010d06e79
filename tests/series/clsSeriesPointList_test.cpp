// Series point list: finding points by (group id, type), the pre-shear point,
// rebuilds that keep identity, removal of files and the point order.
#include "SeriesTestSupport.h"

#include "series/clsSeriesPointList.h"

#include <algorithm>
#include <random>

using namespace sorvala;

namespace {

using PointPtr = std::shared_ptr<clsSeriesPoint>;
using DataPointPtr = std::shared_ptr<clsDataPoint>;

// Empty subclass that runs these tests under their own suite name with the setup and teardown of
// test::SeriesSessionTest.
class SeriesPointListTest : public test::SeriesSessionTest {};

// The order that repeated passes of neighbour exchanges give (a removed and
// inserted again after b), written out plainly as the reference.
QList<PointPtr> ExchangeSorted(QList<PointPtr> points)
{
    // The outer loop repeats passes until one pass makes no exchange, so the list ends fully
    // ordered by type and then by order value.
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (qsizetype i = 0; i + 1 < points.size(); ++i) {
            const PointPtr& a = points[i];
            const PointPtr& b = points[i + 1];
            // Points exchange only when the first is strictly greater, so points with equal type
            // and order value keep the order they came in. The result is a stable sort, the
            // reference that ReOrderPoints must match.
            if (a->SeriesPointType() > b->SeriesPointType()
                || (a->SeriesPointType() == b->SeriesPointType() && a->XOrderValue() > b->XOrderValue())) {
                // Taking the element out and inserting it one place on swaps the two neighbours
                // and keeps the same shared pointers. A later list comparison therefore compares
                // point identity.
                PointPtr moved = points.takeAt(i);
                points.insert(i + 1, moved);
                exchanged = true;
            }
        }
    }
    // The list was taken by value, so the caller's list keeps its original order.
    return points;
}

} // namespace

TEST_F(SeriesPointListTest, DataPointsFindTheirPointByGroupAndType)
{
    // Each case gives the group text and type of two lookups, and in points the list size expected
    // after both.
    struct Case { const char* name; QString groupA; qint32 typeA; QString groupB; qint32 typeB; qint32 points; };
    // A group text that differs in case or by a leading blank gives a second point, as does a
    // second type. Only an exact match of both group and type merges the two data points into one
    // point.
    const Case cases[] = {
        {"same group and type", QStringLiteral("A"), 0, QStringLiteral("A"), 0, 1},
        {"case differs", QStringLiteral("A"), 0, QStringLiteral("a"), 0, 2},
        {"blanks differ", QStringLiteral("A"), 0, QStringLiteral(" A"), 0, 2},
        {"types 1 and 2", QStringLiteral("A"), 1, QStringLiteral("A"), 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsSeries series;
        clsSeriesPointList& list = series.PointList();
        auto d1 = std::make_shared<clsDataPoint>();
        auto d2 = std::make_shared<clsDataPoint>();
        // GetSeriesPoint returns the existing point for this (group, type) or appends a new one;
        // either way the data point is added to it. The series id "S" is stored on the point.
        PointPtr p1 = list.GetSeriesPoint(QStringLiteral("S"), c.groupA, d1, c.typeA);
        PointPtr p2 = list.GetSeriesPoint(QStringLiteral("S"), c.groupB, d2, c.typeB);
        ASSERT_EQ(list.count(), c.points);
        // When one point is expected, both lookups must return the same shared pointer; otherwise
        // they must return two distinct points.
        EXPECT_EQ(p1 == p2, c.points == 1);
        EXPECT_EQ(p1->OwnerSeries(), &series);
        EXPECT_EQ(p1->SeriesIDStr(), QStringLiteral("S"));
        EXPECT_EQ(p1->GroupIDStr(), c.groupA);
        EXPECT_EQ(p2->SeriesPointType(), c.typeB);
        EXPECT_TRUE(p2->DataPointExists(d2.get()));
        // RequiresErrorBars is true only in the merged case, where one point holds two data
        // points; with one data point per point it is false.
        EXPECT_EQ(list.RequiresErrorBars(), c.points == 1);
    }
}

TEST_F(SeriesPointListTest, PreShearPointIsMadeOnlyWhenAskedAndOnce)
{
    clsSeries series;
    clsSeriesPointList& list = series.PointList();
    // One type-1 point is in the list before any pre-shear request. The last check of this test
    // shows that type 1 is TypeShearTest.
    list.GetSeriesPoint(QStringLiteral("S"), QStringLiteral("A"), std::make_shared<clsDataPoint>(), 1);

    PointPtr point;
    // With the create flag false and no pre-shear point present, the call returns false, leaves
    // the out pointer null and adds no point.
    EXPECT_FALSE(list.GetPreShearPoint(point, false));
    EXPECT_EQ(point, nullptr);
    EXPECT_EQ(list.count(), 1);

    // With the create flag true the point is made: it is typed TypePreShear, not linked to the
    // previous point, and given the fixed group text checked below.
    ASSERT_TRUE(list.GetPreShearPoint(point, true));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->SeriesPointType(), clsSeriesPoint::TypePreShear);
    EXPECT_FALSE(point->LinkedToPrevious());
    EXPECT_EQ(point->GroupIDStr(), QStringLiteral("Group ID (PreShearPoint)"));
    EXPECT_EQ(list.count(), 2);

    PointPtr again;
    // A second request returns the existing pre-shear point instead of making another, so the
    // count stays at 2.
    ASSERT_TRUE(list.GetPreShearPoint(again, true));
    EXPECT_EQ(again, point);
    EXPECT_EQ(list.count(), 2);

    // RemoveSpecialPoints returns how many points of the type it removed: 1 the first time and 0
    // on the repeat. The shear-test point is left in place.
    EXPECT_EQ(list.RemoveSpecialPoints(clsSeriesPoint::TypePreShear), 1);
    EXPECT_EQ(list.RemoveSpecialPoints(clsSeriesPoint::TypePreShear), 0);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.Point(0)->SeriesPointType(), clsSeriesPoint::TypeShearTest);
}

TEST_F(SeriesPointListTest, RebuildKeepsRefilledPointsAndDropsEmptyOnes)
{
    clsSeries series;
    clsSeriesPointList& list = series.PointList();
    const QStringList groups = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    QList<DataPointPtr> data;
    for (const QString& g : groups) {
        data.append(std::make_shared<clsDataPoint>());
        list.GetSeriesPoint(QStringLiteral("S"), g, data.last(), 0);
    }
    const PointPtr a = list.Point(0);
    const PointPtr c = list.Point(2);
    // Hiding A lets the test show that the rebuild keeps the same object with its settings rather
    // than making a fresh point.
    a->Visible(false);

    // ReCreate_Start empties every point of its data points but keeps the points themselves, so
    // the lookups below can refill the same objects.
    list.ReCreate_Start();
    for (const auto& p : list.PointCollection())
        EXPECT_EQ(p->DataPointCount(), 0);
    // C and A receive data again, B does not, D is new.
    list.GetSeriesPoint(QStringLiteral("S"), QStringLiteral("C"), data[2], 0);
    // C is refilled before A, yet A stays at index 0. The rebuilt list keeps the points' old
    // positions, not the order of refilling.
    list.GetSeriesPoint(QStringLiteral("S"), QStringLiteral("A"), data[0], 0);
    list.GetSeriesPoint(QStringLiteral("S"), QStringLiteral("D"), std::make_shared<clsDataPoint>(), 0);
    // ReCreate_End drops B, which got no data again, and keeps the new D after the surviving
    // points A and C.
    list.ReCreate_End();

    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.Point(0), a);
    EXPECT_EQ(list.Point(1), c);
    EXPECT_EQ(list.Point(2)->GroupIDStr(), QStringLiteral("D"));
    EXPECT_FALSE(a->Visible());
    // The index follows the removal: B comes back as a new point at the end.
    PointPtr b = list.GetSeriesPoint(QStringLiteral("S"), QStringLiteral("B"), data[1], 0);
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(list.Point(3), b);
    // A lookup of A with a different data point returns the kept A. The group index therefore maps
    // A to the object that survived the rebuild.
    EXPECT_EQ(list.GetSeriesPoint(QStringLiteral("S"), QStringLiteral("A"), data[1], 0), a);
}

TEST_F(SeriesPointListTest, ReOrderPointsByTypeThenOrderValue)
{
    clsSeries series;
    clsSeriesPointList& list = series.PointList();
    struct Spec { const char* group; qint32 type; float order; };
    // The specs are given out of order. e1 and e2 share type 0 and order value 3, so a stable
    // reorder must keep e1 before e2.
    const Spec specs[] = {{"p2", 2, 5.0F}, {"p0", 0, 9.0F}, {"p1", 1, 1.0F}, {"e1", 0, 3.0F}, {"e2", 0, 3.0F}};
    for (const Spec& s : specs) {
        auto p = std::make_shared<clsSeriesPoint>();
        p->GroupIDStr(QString::fromLatin1(s.group));
        p->SeriesPointType(s.type);
        p->SetPointValuesXOrder(s.order, 0.0F);
        list.AppendPoint(p);
    }
    // ReOrderPoints sorts by type first and then by order value; p0, p1 and p2 end last because
    // their types are higher.
    list.ReOrderPoints();
    QStringList order;
    for (const auto& p : list.PointCollection())
        order.append(p->GroupIDStr());
    EXPECT_EQ(order, (QStringList{QStringLiteral("e1"), QStringLiteral("e2"), QStringLiteral("p0"),
                                  QStringLiteral("p1"), QStringLiteral("p2")}));

    // Random lists with many equal keys agree with the exchange passes.
    std::mt19937 random(24);
    // Twenty rounds of 40 points, with types 0 to 3 and order values 0 to 5, make many ties, so
    // any unstable sort shows as a mismatch. The fixed seed makes every run draw the same lists.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        clsSeries other;
        clsSeriesPointList& shuffled = other.PointList();
        for (int i = 0; i < 40; ++i) {
            auto p = std::make_shared<clsSeriesPoint>();
            p->SeriesPointType(static_cast<qint32>(random() % 4));
            p->SetPointValuesXOrder(static_cast<float>(random() % 6), 0.0F);
            shuffled.AppendPoint(p);
        }
        // The reference is taken from the list before ReOrderPoints runs. The comparison then
        // checks the same shared pointers in the same order.
        const QList<PointPtr> expected = ExchangeSorted(shuffled.PointCollection());
        shuffled.ReOrderPoints();
        EXPECT_TRUE(shuffled.PointCollection() == expected);
    }
}

// Points of one type and order value: shear-test and wall-friction points
// (whose order the fits sum in and the pre-shear point is taken by) stand in
// the fixed order of their first data points, by file name and then place in
// the file, in whatever order they and their data points came; other points
// keep the order they came in. A lower order value comes first whatever its
// data.
TEST_F(SeriesPointListTest, PointsOfOneOrderValueStandInTheOrderOfTheirData)
{
    // Each file is built from the same two traverse steps, so all three files hold equal data.
    // Only the file name and the place of a step in its file tell the data points apart.
    test::DataFileBuilder builder(31);
    builder.AppendDataSet(test::DS::Traverse(0, 30, 90.0F, 30.0F));
    builder.AppendDataSet(test::DS::Traverse(0, 30, 90.0F, 30.0F));
    builder.AppendEndOfFile();
    // Imported out of name order.
    auto fileB = Import(QStringLiteral("b-test"), builder);
    auto fileC = Import(QStringLiteral("c-test"), builder);
    auto fileA = Import(QStringLiteral("a-test"), builder);
    ASSERT_TRUE(fileA && fileB && fileC);
    // Each spec is a point's group text, its order value and the data points it receives, in the
    // order they are added.
    struct Spec {
        const char* group;
        float order;
        QList<DataPointPtr> data; // in the order added
    };
    // "A0" holds the first step of a-test, added after c-test's.
    const QList<Spec> specs{{"B0", 5.0F, {StepPoint(*fileB, 0)}},
                            {"A1", 5.0F, {StepPoint(*fileA, 1)}},
                            {"A0", 5.0F, {StepPoint(*fileC, 1), StepPoint(*fileA, 0)}},
                            {"low", 4.0F, {StepPoint(*fileC, 0)}}};
    // byData says whether the expected order of the order-5 points follows their data or the order
    // in which they arrived.
    struct Case {
        const char* name;
        qint32 type;
        bool byData;
    };
    const Case cases[] = {{"shear-test points", clsSeriesPoint::TypeShearTest, true},
                          {"wall-friction points", clsSeriesPoint::TypeWallFriction, true},
                          {"normal points", clsSeriesPoint::TypeNormal, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // arrival starts sorted, so next_permutation walks all 24 orders of the four specs before
        // returning false; the counter checks that every order was tried.
        QList<qsizetype> arrival{0, 1, 2, 3};
        qint32 orders = 0;
        do {
            SCOPED_TRACE(QStringLiteral("added %1%2%3%4")
                             .arg(arrival[0])
                             .arg(arrival[1])
                             .arg(arrival[2])
                             .arg(arrival[3])
                             .toStdString());
            clsSeries series;
            clsSeriesPointList& list = series.PointList();
            QStringList came;
            for (const qsizetype at : arrival) {
                const Spec& spec = specs[at];
                auto point = std::make_shared<clsSeriesPoint>();
                point->GroupIDStr(QString::fromLatin1(spec.group));
                point->SeriesPointType(c.type);
                // The point is appended before its data points and order value are set, so
                // ReOrderPoints has to read them when it sorts, not when the point is appended.
                list.AppendPoint(point);
                for (const DataPointPtr& d : spec.data)
                    point->AddDataPoint(d);
                point->SetPointValuesXOrder(spec.order, 0.0F);
                // came records the arrival order of the three order-5 points only. "low" (index 3)
                // is left out because its order value of 4 always puts it first.
                if (at != 3)
                    came << point->GroupIDStr();
            }
            list.ReOrderPoints();
            QStringList order;
            for (const auto& p : list.PointCollection())
                order << p->GroupIDStr();
            // By data, A0 comes first because its a-test data point precedes its c-test one by
            // file name, whatever order they were added in. A1 holds a-test's next step and B0
            // holds b-test's, so they follow.
            const QStringList byData{QStringLiteral("A0"), QStringLiteral("A1"), QStringLiteral("B0")};
            const QStringList expected = c.byData ? byData : came;
            // For normal points the expected order after "low" is plain arrival order.
            EXPECT_EQ(order, QStringList{QStringLiteral("low")} + expected);
            ++orders;
        } while (std::next_permutation(arrival.begin(), arrival.end()));
        EXPECT_EQ(orders, 24);
    }
}

TEST_F(SeriesPointListTest, FileRemovalDropsEmptiedPoints)
{
    test::DataFileBuilder b1(31), b2(31);
    for (test::DataFileBuilder* b : {&b1, &b2}) {
        b->AppendDataSet(test::DS::Traverse(0, 30, 90.0F, 30.0F));
        b->AppendEndOfFile();
    }
    auto f1 = Import(QStringLiteral("one"), b1);
    auto f2 = Import(QStringLiteral("two"), b2);
    ASSERT_TRUE(f1 && f2);
    clsSeries series;
    clsSeriesPointList& list = series.PointList();
    auto d1 = StepPoint(*f1, 0);
    auto d2 = StepPoint(*f2, 0);
    // A holds a data point from both files, B only from file one and C only from file two.
    list.GetSeriesPoint(QStringLiteral("S"), QStringLiteral("A"), d1, 0);
    list.GetSeriesPoint(QStringLiteral("S"), QStringLiteral("A"), d2, 0);
    list.GetSeriesPoint(QStringLiteral("S"), QStringLiteral("B"), d1, 0);
    list.GetSeriesPoint(QStringLiteral("S"), QStringLiteral("C"), d2, 0);

    KeyedCollection<clsDataFile> removed;
    removed.Add(f1);
    // Removing file one leaves B empty, so B is dropped, and takes d1 from A, which keeps one data
    // point. The call returns true because the list changed.
    EXPECT_TRUE(list.ProcessDataFilesRemoved(removed));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.Point(0)->GroupIDStr(), QStringLiteral("A"));
    EXPECT_EQ(list.Point(0)->DataPointCount(), 1);
    EXPECT_EQ(list.Point(1)->GroupIDStr(), QStringLiteral("C"));
    // A second pass with the same file finds nothing left to remove and returns false.
    EXPECT_FALSE(list.ProcessDataFilesRemoved(removed));

    // Master_ClearSession removes every point and detaches the list from its series, so
    // OwnerSeries reads null afterwards.
    list.Master_ClearSession();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.OwnerSeries(), nullptr);
}
