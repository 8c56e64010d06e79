// Series list: finding and making the series of data points, rebuilds that
// keep identity and the user's order, the point-count summary, file removal
// and the shear-cell stress key.
#include "SeriesTestSupport.h"

#include "series/clsSeriesList.h"
#include "platform/modBrintelDebugLogger.h"
#include "support/ScopedLocale.h"

#include <QFile>
#include <algorithm>

using namespace sorvala;

namespace {

// Fixture for series-list checks on the graph of the shared session fixture; its helpers build and
// rebuild that graph's series from user points.
class SeriesListTest : public test::SeriesSessionTest {
protected:
    // Makes a user point with values 1 and 2 whose label then serves as the series id, and keeps a
    // shared reference in keep so the point stays alive for the whole test.
    std::shared_ptr<clsDataPoint> UserPoint(const QString& label)
    {
        auto point = std::make_shared<clsDataPoint>();
        point->SetZZValues(1.0F, 2.0F, label);
        keep.append(point);
        return point;
    }
    // One rebuild of the graph's series from user values labelled by series id.
    void Rebuild(const QStringList& ids)
    {
        clsSeriesList& list = graph.SeriesList();
        // ReCreate_Start and ReCreate_End bracket one rebuild: series not found again between them
        // are dropped at the end, and the survivors are renumbered from 0.
        list.ReCreate_Start();
        for (const QString& id : ids) {
            // FindOrAddSeries keys on the point's label, so each id either finds its series from
            // the last rebuild or makes one.
            auto series = list.FindOrAddSeries(UserPoint(id));
            // keep.last() is the point UserPoint just made; every series gets it in one group "g"
            // with type 0.
            series->AddSeriesDataPoint(QStringLiteral("g"), keep.last(), 0);
        }
        list.ReCreate_End();
    }
    QStringList Names() const
    {
        QStringList names;
        for (const auto& s : graph.SeriesList().SeriesCollection())
            names.append(s->SeriesName());
        return names;
    }
    // Shared references to every user point the fixture has made.
    QList<std::shared_ptr<clsDataPoint>> keep;
};

} // namespace

TEST_F(SeriesListTest, DataPointsFindTheirSeries)
{
    clsSeriesList& list = graph.SeriesList();
    // A list reached through the graph reports that graph as its owner.
    EXPECT_EQ(list.OwnerGraph(), &graph);
    bool made = false;
    // Ids are compared by case: "Lime" and "lime" make two series, and made reports each new one.
    auto a = list.FindOrAddSeries(UserPoint(QStringLiteral("Lime")), &made);
    EXPECT_TRUE(made);
    auto b = list.FindOrAddSeries(UserPoint(QStringLiteral("lime")), &made);
    EXPECT_TRUE(made);
    EXPECT_NE(a, b);
    // The same id again returns the existing series and clears made.
    EXPECT_EQ(list.FindOrAddSeries(UserPoint(QStringLiteral("Lime")), &made), a);
    EXPECT_FALSE(made);
    // An empty label files under "(Blank)", and a second empty label finds that same series.
    auto blank = list.FindOrAddSeries(UserPoint(QString()), &made);
    EXPECT_EQ(blank->SeriesIDStr(), QStringLiteral("(Blank)"));
    EXPECT_EQ(list.FindOrAddSeries(UserPoint(QString())), blank);
    // Three series: "Lime", "lime" and "(Blank)".
    ASSERT_EQ(list.count(), 3);
    // A user value has no file: its series is of type 16, which the graph takes.
    EXPECT_EQ(a->AnalysisTypeID(), 16);
    EXPECT_EQ(graph.AnalysisTypeID(), 16);
    EXPECT_EQ(list.AnalysisTypeID(), 16);
    EXPECT_EQ(a->SeriesNameDefault(), QStringLiteral("Lime"));
    // The blank series was added third, so its index is 2.
    EXPECT_EQ(blank->SeriesIndex(), 2);
    EXPECT_TRUE(blank->SeriesIsNew());
}

// AddSeries trims both the id and the name, and an empty name falls back to the trimmed id. For
// example, " A " with no name gives id "A" and name "A", and an empty id gives "(Blank)" for both.
TEST_F(SeriesListTest, AddSeriesNamesAndTrims)
{
    struct Case { QString id; QString name; QString expectedId; QString expectedName; };
    const Case cases[] = {
        {QStringLiteral(" A "), QString(), QStringLiteral("A"), QStringLiteral("A")},
        {QStringLiteral("A"), QStringLiteral(" A "), QStringLiteral("A"), QStringLiteral("A")},
        {QStringLiteral("A"), QStringLiteral(" Alpha "), QStringLiteral("A"), QStringLiteral("Alpha")},
        {QString(), QString(), QStringLiteral("(Blank)"), QStringLiteral("(Blank)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString() + "/" + c.name.toStdString());
        // A fresh list for each case, so no case sees another's series.
        clsSeriesList list;
        auto series = list.AddSeries(c.id, c.name, &graph);
        EXPECT_EQ(series->SeriesIDStr(), c.expectedId);
        EXPECT_EQ(series->SeriesName(), c.expectedName);
        EXPECT_EQ(series->OwnerGraph(), &graph);
    }
}

TEST_F(SeriesListTest, RebuildsKeepSeriesAndApplyTheUserOrderOnce)
{
    Rebuild({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    clsSeriesList& list = graph.SeriesList();
    ASSERT_EQ(list.count(), 3);
    const auto a = list.Series(0);
    const auto c = list.Series(2);
    // A point size of 7 marks series A, so the later checks can tell that the rebuild kept the
    // same object with its settings.
    a->PointSize(7.0F);

    // The preferred order names "b" and then "A". The lower-case "b" still brings series B first,
    // so names match here without regard to case.
    auto order = std::make_shared<clsStringList>();
    order->AddStr(QStringLiteral("b"));
    order->AddStr(QStringLiteral("A"));
    graph.PreferredSereisOrder(order);
    Rebuild({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // Named series come first in the order given, and the unnamed C follows.
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
    // The rebuild consumes the preferred order, so it is applied only once.
    EXPECT_EQ(graph.PreferredSereisOrder(), nullptr);
    EXPECT_EQ(list.Series(1), a);
    EXPECT_FLOAT_EQ(a->PointSize(), 7.0F);

    // B goes; the others keep order and identity, renumbered from 0.
    Rebuild({QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("D")});
    // The survivors A and C keep their relative order from B, A, C even though the ids arrived as
    // C, A, D. The new series D goes last.
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}));
    EXPECT_EQ(list.Series(0), a);
    EXPECT_EQ(list.Series(1), c);
    // Every series' SeriesIndex equals its position after the renumbering.
    for (qint32 i = 0; i < list.count(); ++i)
        EXPECT_EQ(list.Series(i)->SeriesIndex(), i);
}

// ReOrderSeriesList returns true only when given an order list; with null, A, B, C stay as they
// are.
TEST_F(SeriesListTest, ReOrderSeriesList)
{
    struct Case { const char* name; QStringList order; bool hasOrder; QStringList expected; };
    const Case cases[] = {
        {"no order", {}, false, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}},
        {"b, A", {QStringLiteral("b"), QStringLiteral("A")}, true,
         {QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}},
        {"named twice", {QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("x")}, true,
         {QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsSeriesList list;
        for (const char* id : {"A", "B", "C"})
            list.AddSeries(QString::fromLatin1(id), QString(), &graph);
        clsStringList order;
        for (const QString& name : c.order)
            order.AddStr(name);
        EXPECT_EQ(list.ReOrderSeriesList(c.hasOrder ? &order : nullptr), c.hasOrder);
        QStringList names;
        for (qint32 i = 0; i < list.count(); ++i) {
            names.append(list.Series(i)->SeriesName());
            EXPECT_EQ(list.Series(i)->SeriesIndex(), i);
        }
        EXPECT_EQ(names, c.expected);
    }
}

TEST_F(SeriesListTest, MaxPointCount)
{
    // Each case gives the point counts of its series, the expected maximum, and the flag value
    // MaxPointCount writes.
    struct Case { const char* name; QList<qint32> counts; qint32 expected; bool flag; };
    const Case cases[] = {
        {"3 5 4", {3, 5, 4}, 5, false},
        {"5 3", {5, 3}, 5, true},
        {"empty", {}, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsSeriesList list;
        for (qint32 n : c.counts) {
            // Each series is named by its count and gets n points, one per group "0" to "n-1", so
            // its point count is n.
            auto series = list.AddSeries(QString::number(n), QString(), &graph);
            for (qint32 i = 0; i < n; ++i)
                series->AddSeriesDataPoint(QString::number(i), UserPoint(QStringLiteral("u")), 0);
        }
        // The flag starts at the opposite of the expected value, so the check proves the call
        // wrote it.
        bool flag = !c.flag;
        EXPECT_EQ(list.MaxPointCount(flag), c.expected);
        EXPECT_EQ(flag, c.flag);
    }
}

TEST_F(SeriesListTest, FileRemovalDropsEmptiedSeries)
{
    // Two files, each with one traverse data set, so each file can feed one step point.
    test::DataFileBuilder b1(31), b2(31);
    for (test::DataFileBuilder* b : {&b1, &b2}) {
        b->AppendDataSet(test::DS::Traverse(0, 30, 90.0F, 30.0F));
        b->AppendEndOfFile();
    }
    auto f1 = Import(QStringLiteral("one"), b1);
    auto f2 = Import(QStringLiteral("two"), b2);
    ASSERT_TRUE(f1 && f2);
    clsSeriesList& list = graph.SeriesList();
    auto s1 = list.AddSeries(QStringLiteral("one"), QString(), &graph);
    auto s2 = list.AddSeries(QStringLiteral("two"), QString(), &graph);
    s1->AddSeriesDataPoint(QStringLiteral("g"), StepPoint(*f1, 0), 0);
    s2->AddSeriesDataPoint(QStringLiteral("g"), StepPoint(*f2, 0), 0);

    // AddDataFileListToColl appends the files behind a series' points; s2 runs first, and its file
    // is the one found at Item(1).
    KeyedCollection<clsDataFile> files;
    s2->AddDataFileListToColl(files);
    s1->AddDataFileListToColl(files);
    ASSERT_EQ(files.Count(), 2);
    EXPECT_EQ(files.Item(1), f2);
    // s1 draws on exactly one file.
    EXPECT_EQ(s1->DataFileList().Count(), 1);

    KeyedCollection<clsDataFile> removed;
    removed.Add(f1);
    // Removing f1 empties s1, which is then dropped; the call returns true because the list
    // changed.
    EXPECT_TRUE(list.ProcessDataFilesRemoved(removed));
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.Series(0), s2);
    // The remaining series is renumbered to index 0.
    EXPECT_EQ(s2->SeriesIndex(), 0);
    // A second removal of the same file finds nothing to drop and returns false.
    EXPECT_FALSE(list.ProcessDataFilesRemoved(removed));
}

TEST_F(SeriesListTest, StressKeyMatchesAcrossLocalesAndUnitsStyles)
{
    // A key stored in one locale and units style still names its stress after
    // the user switches either; a different stress never matches.
    const QLocale locales[] = {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                               QLocale(QLocale::French, QLocale::France)};
    const float stresses[] = {3.0F, 6.0F, 2.5F, 1234.5F, 0.1234567F};
    for (const QLocale& made : locales) {
        // Units display styles 0 to 7 are each tried, with every locale and every stress.
        for (qint32 style = 0; style <= 7; ++style) {
            for (float stress : stresses) {
                SCOPED_TRACE(made.name().toStdString() + " style " + std::to_string(style) + " "
                             + std::to_string(stress));
                QString key;
                {
                    // The scoped locale and the saved units style hold only while the key is made,
                    // so the match check below runs under other settings.
                    test::ScopedLocale scoped(made);
                    // The units option is saved and restored around StressKey so that later
                    // iterations and tests see the style they set.
                    const qint32 saved = App().Opts().Display_UnitsDisplayType();
                    App().Opts().Display_UnitsDisplayType(style);
                    key = clsSeriesList::StressKey(stress);
                    App().Opts().Display_UnitsDisplayType(saved);
                }
                // The match is checked under a locale that none of the keys was made in.
                test::ScopedLocale other(QLocale(QLocale::Spanish, QLocale::Spain));
                EXPECT_TRUE(clsSeriesList::StressKeyMatches(key, stress)) << key.toStdString();
                // Doubling the stress must not match, so the key is not accepted for any stress at
                // all.
                EXPECT_FALSE(clsSeriesList::StressKeyMatches(key, stress * 2.0F)) << key.toStdString();
            }
        }
    }
}

TEST_F(SeriesListTest, DebugListingsGoToTheDebugLogOnly)
{
    // The C locale fixes the number format that the expected "1.00,   2.00" text depends on.
    test::ScopedLocale c(QLocale::c());
    clsSeriesList& list = graph.SeriesList();
    auto a = list.AddSeries(QStringLiteral("Lime"), QString(), &graph);
    auto b = list.AddSeries(QStringLiteral("Chalk"), QString(), &graph);
    // Two data points share group G1 in series Lime, so they fall into one point; the third, of
    // type 1, makes group G2 in Chalk.
    a->AddSeriesDataPoint(QStringLiteral("G1"), UserPoint(QStringLiteral("first")), 0);
    a->AddSeriesDataPoint(QStringLiteral("G1"), UserPoint(QStringLiteral("second")), 0);
    b->AddSeriesDataPoint(QStringLiteral("G2"), UserPoint(QStringLiteral("third")), 1);

    const QString path = dir.filePath(QStringLiteral("listing.log"));
    // The environment variable points the debug log at a file in the test directory, and
    // InitDebugLogger is called afterwards so that it takes the new target.
    qputenv("SORVALA_DEBUG_LOG", path.toLocal8Bit());
    InitDebugLogger(false);
    list.DebugPrint();
    // The variable is unset and the logger set up again before the file is read, so nothing after
    // DebugPrint is directed to it.
    qunsetenv("SORVALA_DEBUG_LOG");
    InitDebugLogger(false);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Counts the lines that contain a given fragment, so each expected line can be required
    // exactly once.
    const auto count = [&lines](const QString& part) {
        return std::count_if(lines.cbegin(), lines.cend(), [&part](const QString& l) { return l.contains(part); });
    };
    EXPECT_EQ(count(QStringLiteral("clsSeriesList: 2 series")), 1);
    EXPECT_EQ(count(QStringLiteral("clsSeries ") + a->UID() + QStringLiteral(" 'Lime'")), 1);
    EXPECT_EQ(count(QStringLiteral("clsSeries ") + b->UID() + QStringLiteral(" 'Chalk'")), 1);
    // A line per point with its type text, and one per data point.
    EXPECT_EQ(count(QStringLiteral("  0 Normal 'G1'")), 1);
    EXPECT_EQ(count(QStringLiteral("  0 Shear Test 'G2'")), 1);
    // There are three data points, each listed with the 1 and 2 that UserPoint gave.
    EXPECT_EQ(count(QStringLiteral(": Values:\t1.00,   2.00")), 3) << lines.join(QLatin1Char('\n')).toStdString();
    // Listing reads nothing that would calculate a point.
    EXPECT_TRUE(a->Point(0)->Dirty());
    EXPECT_EQ(a->Point(0)->CalculationCount(), 0u);
}
