// Series: identity texts, legend counts, the wheel, the id texts of its points
// and filing data points into points.
#include "SeriesTestSupport.h"

#include "platform/modDesktopApi.h"
#include "graph/clsGraphLabel.h"
#include "platform/clsKeyStateTracker.h"
#include "series/clsSeriesPointList.h"

using namespace sorvala;

namespace {

class SeriesMembersTest : public test::SeriesSessionTest {};

// Key code 16 reads as down only while shift is set; no other key ever reads as down.
class FakeKeys : public IKeyState {
public:
    bool IsKeyDown(qint32 key) const override { return key == 16 && shift; }
    bool shift = false;
};

// Unlike the fixture helper in the list tests, nothing keeps the point; callers hold the returned
// pointer.
std::shared_ptr<clsDataPoint> UserPoint(const QString& label)
{
    auto point = std::make_shared<clsDataPoint>();
    point->SetZZValues(1.0F, 2.0F, label);
    return point;
}

} // namespace

TEST_F(SeriesMembersTest, IdentityTextsAndNameChoice)
{
    clsSeries series;
    // SeriesIDStr reads back trimmed, while SeriesIDStrStored keeps the text as it was set.
    series.SeriesIDStr(QStringLiteral("  Lime  "));
    EXPECT_EQ(series.SeriesIDStr(), QStringLiteral("Lime"));
    EXPECT_EQ(series.SeriesIDStrStored(), QStringLiteral("  Lime  "));
    series.SeriesIDStr(QString());
    EXPECT_EQ(series.SeriesIDStr(), QStringLiteral("(Blank)"));

    // With no user-defined name, SeriesName is the trimmed default; once SeriesNameFromDefault is
    // false, it is empty instead.
    series.SeriesNameDefault(QStringLiteral(" Default "));
    series.SeriesNameUserDefined(QString());
    EXPECT_EQ(series.SeriesName(), QStringLiteral("Default"));
    series.SeriesNameFromDefault(false);
    EXPECT_EQ(series.SeriesName(), QString());

    auto label = std::make_shared<clsGraphLabel>();
    auto other = std::make_shared<clsGraphLabel>();
    series.LegendLabel(label);
    // DisconnectLabel clears the legend label only when it is passed that same label, and returns
    // whether it did.
    EXPECT_FALSE(series.DisconnectLabel(other.get()));
    EXPECT_EQ(series.LegendLabel(), label);
    EXPECT_TRUE(series.DisconnectLabel(label.get()));
    EXPECT_EQ(series.LegendLabel(), nullptr);
}

// LegendCountStr reports the data-point counts per point: a single number when all are equal,
// "min-max" when they differ, and empty when there are no points. Type 2 points do not count, so
// {3,2},{2,7} gives "2".
TEST_F(SeriesMembersTest, LegendCountStr)
{
    struct Point { qint32 type; qint32 dataPoints; };
    struct Case { const char* name; QList<Point> points; QString expected; };
    const Case cases[] = {
        {"no points", {}, QString()},
        {"all equal", {{0, 3}, {0, 3}, {0, 3}}, QStringLiteral("3")},
        {"range", {{1, 2}, {1, 5}}, QStringLiteral("2-5")},
        {"pre-shear only", {{2, 4}}, QString()},
        {"pre-shear skipped", {{3, 2}, {2, 7}}, QStringLiteral("2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsSeries series;
        qint32 group = 0;
        for (const Point& p : c.points) {
            // Each Point entry gets its own group number, so it becomes its own series point.
            ++group;
            for (qint32 i = 0; i < p.dataPoints; ++i)
                series.AddSeriesDataPoint(QString::number(group), UserPoint(QStringLiteral("u")), p.type);
        }
        EXPECT_EQ(series.LegendCountStr(), c.expected);
    }
}

TEST_F(SeriesMembersTest, AddSeriesDataPointFilesIntoOnePoint)
{
    clsSeries series;
    series.SeriesIDStr(QStringLiteral(" S "));
    auto d1 = UserPoint(QStringLiteral("a"));
    auto d2 = UserPoint(QStringLiteral("b"));
    // Both data points use group "G", so the second call returns the same point.
    auto p1 = series.AddSeriesDataPoint(QStringLiteral("G"), d1, 0);
    auto p2 = series.AddSeriesDataPoint(QStringLiteral("G"), d2, 0);
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(series.PointCount(), 1);
    EXPECT_EQ(p1->DataPointCount(), 2);
    // The point carries the series id untrimmed, as stored.
    EXPECT_EQ(p1->SeriesIDStr(), QStringLiteral(" S "));
    EXPECT_TRUE(series.ContainsDataPoint(d2.get()));
    EXPECT_FALSE(series.ContainsDataPoint(UserPoint(QStringLiteral("c")).get()));
    // With two data points in one point, RequiresErrorBars is true and the series is dirty.
    EXPECT_TRUE(series.RequiresErrorBars());
    EXPECT_TRUE(series.Dirty());

    // A rebuild that refills nothing empties the series.
    series.ReCreate_Start();
    // Refilling d1 during a rebuild keeps the same point object p1.
    series.AddSeriesDataPoint(QStringLiteral("G"), d1, 0);
    series.ReCreate_End();
    ASSERT_EQ(series.PointCount(), 1);
    EXPECT_EQ(series.Point(0), p1);
    series.ReCreate_Start();
    series.ReCreate_End();
    EXPECT_EQ(series.PointCount(), 0);
}

TEST_F(SeriesMembersTest, SeriesIdTextsOfThePoints)
{
    struct Case { const char* name; QStringList labels; QString expected; };
    const Case cases[] = {
        {"none", {}, QStringLiteral("[None]")},
        {"one", {QStringLiteral("A")}, QStringLiteral("A")},
        {"repeats", {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")}, QStringLiteral("A, B")},
        {"case variants", {QStringLiteral("Ab"), QStringLiteral("aB")}, QStringLiteral("Ab")},
        // In one order whatever order the points came in; the case variant
        // listed first stands for the others.
        {"listed, not as met", {QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("B")}, QStringLiteral("a, B")},
        {"case variants, the other first", {QStringLiteral("aB"), QStringLiteral("Ab")}, QStringLiteral("Ab")},
    };
    // A codes list holding one entry "x" with 3; for every case, SeriesIDMultiple must give the
    // same text as SeriesID(3, ...).
    clsStringList codes;
    qint32 position = 0;
    codes.AddStr(QStringLiteral("x"), false, position, false, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsSeries series;
        for (const QString& label : c.labels)
            series.AddSeriesDataPoint(label, UserPoint(label), 0);
        EXPECT_EQ(series.SeriesID(3, QString()), c.expected);
        EXPECT_EQ(series.SeriesIDMultiple(codes), c.expected);
    }
}

TEST_F(SeriesMembersTest, WheelSizesOrShiftsTheSeries)
{
    auto keys = std::make_shared<FakeKeys>();
    // The fake key source replaces the real one and is reset to null at the end, so other tests do
    // not see it.
    SetKeyStateSource(keys);
    clsSeries series;
    // A plain wheel of 4 changes the point size to 3, leaves the offset at 0 and schedules no
    // recalculation.
    EXPECT_TRUE(series.MouseScroll(4));
    EXPECT_FLOAT_EQ(series.PointSize(), 3.0F);
    EXPECT_FLOAT_EQ(series.XOffSet(), 0.0F);
    EXPECT_FALSE(series.RecalcPending());

    keys->shift = true;
    // With shift down, the same wheel moves the X offset by 4 instead, leaves the size alone, and
    // leaves a recalculation pending.
    EXPECT_TRUE(series.MouseScroll(4));
    EXPECT_FLOAT_EQ(series.PointSize(), 3.0F);
    EXPECT_FLOAT_EQ(series.XOffSet(), 4.0F);
    EXPECT_TRUE(series.RecalcPending());
    SetKeyStateSource(nullptr);
}

TEST_F(SeriesMembersTest, APointHoldsEachDataPointOnceAtAnySize)
{
    // Few data points are compared one by one, many through a set: both ways,
    // and across a rebuild, a data point added again is not held twice.
    for (qint32 size : {1, 16, 17, 40}) {
        // The sizes run from one data point up to 40, so both ways of comparing are exercised.
        SCOPED_TRACE(size);
        clsSeries series;
        QList<std::shared_ptr<clsDataPoint>> points;
        for (qint32 i = 0; i < size; ++i)
            points.append(UserPoint(QString::number(i)));
        // The second pass repeats the fill inside a new rebuild over the same data points.
        for (qint32 pass = 0; pass < 2; ++pass) {
            series.ReCreate_Start();
            // Every data point is offered twice per pass, yet the point's count stays at size.
            for (qint32 twice = 0; twice < 2; ++twice) {
                for (const auto& d : points)
                    series.AddSeriesDataPoint(QStringLiteral("G"), d, 0);
            }
            series.ReCreate_End();
            ASSERT_EQ(series.PointCount(), 1);
            EXPECT_EQ(series.Point(0)->DataPointCount(), size);
            EXPECT_TRUE(series.ContainsDataPoint(points.last().get()));
            EXPECT_FALSE(series.ContainsDataPoint(UserPoint(QStringLiteral("x")).get()));
        }
    }
}
