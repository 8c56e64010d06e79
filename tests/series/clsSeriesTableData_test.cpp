// Series: the files behind a series, their test dates and variables, the
// statistics of one file variable with its listing, and one point's value and
// marker for a summary-table column.
#include "SeriesTestSupport.h"

#include "series/clsSeriesList.h"
#include "support/ScopedLocale.h"
#include "foundation/modGeneral.h"

#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <bit>

using namespace sorvala;

namespace {


// Tests, on the shared session fixture, that a series finds the files behind its points once each
// in the order of their names, and derives test dates, info lists, a file variable's statistics
// and listing, and summary-table values and markers from them. The helpers import two-step files
// into the session, give a file an equation value and return its master point, and make user
// points that belong to no file. Each test adds points to a clsSeries and checks what it reports.
// Tests that compare formatted numbers set a locale first, and permutation loops show that the
// results do not depend on the order in which points were met.
class SeriesTableDataTest : public test::SeriesSessionTest {
protected:
    // A file of two steps with the test date (OLE days) and material.
    std::shared_ptr<clsDataFile> File(const QString& name, double date, const QString& material)
    {
        test::DataFileBuilder builder(31);
        // The date is in OLE days, so a fractional part, as in June's 45086.5, is a time within
        // the same day.
        builder.header().DateTime = date;
        builder.header().Material = material;
        // An empty batch keeps the info lists limited to what each test sets.
        builder.header().Batch = QString();
        // Two identical data sets, so StepPoint(file, 0) and StepPoint(file, 1) both exist and
        // give two distinct points from one file.
        builder.AppendDataSet(test::DS::Traverse(0, 20, 90.0F, 30.0F));
        builder.AppendDataSet(test::DS::Traverse(0, 20, 90.0F, 30.0F));
        builder.AppendEndOfFile();
        // The file goes into the session's own list under the given name; callers check the
        // returned pointer before using it.
        return Import(name, builder, 16);
    }
    // The master data point of a file's equation made with a value.
    static std::shared_ptr<clsDataPoint> EquationPoint(clsDataFile& file, const QString& name, float value,
                                                       bool inError = false)
    {
        std::shared_ptr<clsEqn> equation;
        // The out parameter equation receives the equation that holds the value; the in-error flag
        // lets a test make an equation that cannot be evaluated.
        file.UpdateEquationValue(name, value, QString(), inError, false, QString(), QStringLiteral("0.00"), true, 0,
                                 false, equation, QStringLiteral("User"), true);
        std::shared_ptr<clsDataPoint> point;
        // EXPECT rather than ASSERT, so a failed lookup leaves point null and the caller goes on
        // with it.
        EXPECT_TRUE(App().DataPointList()->FindDataPoint_FromEquation(equation.get(), point));
        return point;
    }
    static std::shared_ptr<clsDataPoint> UserPoint(float x, float y)
    {
        auto point = std::make_shared<clsDataPoint>();
        // Only X, Y and a text are set, so the point carries no data set or file and adds no file
        // or date to a series.
        point->SetZZValues(x, y, QStringLiteral("u"));
        return point;
    }
    static QStringList Texts(const clsStringList& list)
    {
        QStringList texts;
        // Each entry reads as text*count, so comparing these lists checks both the order of the
        // entries and how often each was added.
        for (qint32 i = 0; i < list.count(); ++i)
            texts.append(list.ValStr(i) + QStringLiteral("*") + QString::number(list.ValCount(i)));
        return texts;
    }
};

} // namespace

TEST_F(SeriesTableDataTest, FilesDatesAndVariablesBehindTheSeries)
{
    // Dated 2 May, 1 March and 9 June 2023, met in that order in the first
    // point; the series holds them in the fixed order of their full names
    // (june, march, may), whatever order they were met or imported in.
    auto may = File(QStringLiteral("may"), 45048.0, QStringLiteral("A"));
    auto march = File(QStringLiteral("march"), 44986.0, QStringLiteral("A"));
    auto june = File(QStringLiteral("june"), 45086.5, QString());
    // The June file has an empty material, so the lists below show how an empty text is handled.
    ASSERT_TRUE(may && march && june);

    clsSeries series;
    // The March file reaches the series through an equation value only.
    AddPoint(series, 0, {StepPoint(*may, 0), EquationPoint(*march, QStringLiteral("Q"), 2.0F), StepPoint(*june, 0)});
    // A second point from files already seen adds none of them again.
    AddPoint(series, 0, {StepPoint(*may, 1), StepPoint(*june, 1)});

    QDateTime earliest;
    QDateTime latest;
    // The dates span the files: March gives the earliest, and June, despite its fractional day,
    // the latest date.
    ASSERT_TRUE(series.MinMaxTestDate(earliest, latest));
    EXPECT_EQ(earliest.date(), QDate(2023, 3, 1));
    EXPECT_EQ(latest.date(), QDate(2023, 6, 9));

    clsStringList materials;
    // Only A, counted twice, comes back here; June's empty material leaves no entry, unlike in the
    // untrimmed list further down.
    series.AddInfoToList(materials, 18);
    EXPECT_EQ(Texts(materials), QStringList{QStringLiteral("A*2")});

    auto names = std::make_shared<clsStringList>();
    // The stale entry is gone after the call, so the names list is refilled rather than appended
    // to.
    names->AddStr(QStringLiteral("left over"));
    // These pointers start null; the call must allocate them, since they are dereferenced below.
    std::shared_ptr<clsStringList> programs, joined, vessels;
    const auto files = series.GetDataFileInformation(names, programs, joined, vessels);
    ASSERT_EQ(files.Count(), 3);
    // Item is one-based: June, March, May is the name order of the three files.
    EXPECT_EQ(files.Item(1), june);
    EXPECT_EQ(files.Item(2), march);
    EXPECT_EQ(files.Item(3), may);
    EXPECT_EQ(Texts(*names), (QStringList{QStringLiteral("june*1"), QStringLiteral("march*1"), QStringLiteral("may*1")}));
    // All three files share one program and one vessel, so each list holds a single text counted
    // three times.
    EXPECT_EQ(Texts(*programs), QStringList{QStringLiteral("Stability and Variable Flow Rate*3")});
    // Added untrimmed, an empty text too.
    EXPECT_EQ(Texts(*joined), (QStringList{QStringLiteral("*1"), QStringLiteral("A*2")}));
    EXPECT_EQ(Texts(*vessels), QStringList{QStringLiteral("50 mm x 160 mL Borosilicate*3")});
    // The data-set files alone leave the equation's file out.
    EXPECT_EQ(series.DataFileList().Count(), 2);
}

TEST_F(SeriesTableDataTest, TheFilesBehindASeriesAreTheSessionsOwnEachOnceInTheOrderOfTheirNames)
{
    auto a = File(QStringLiteral("a"), 45000.0, QStringLiteral("A"));
    auto b = File(QStringLiteral("b"), 45000.0, QStringLiteral("B"));
    auto c = File(QStringLiteral("c"), 45000.0, QStringLiteral("C"));
    ASSERT_TRUE(a && b && c);
    // A file read but not in the session's list is behind no series.
    test::DataFileBuilder builder(31);
    builder.AppendDataSet(test::DS::Traverse(0, 20, 90.0F, 30.0F));
    builder.AppendEndOfFile();
    // This file is imported straight into a fresh object, not through the session, so it is not in
    // the session's list.
    auto outside = std::make_shared<clsDataFile>();
    QString message;
    ASSERT_TRUE(outside->IO_ImportFile(builder.Build(), QStringLiteral("/elsewhere/outside.tzb"), false, message));
    auto outsidePoint = std::make_shared<clsDataPoint>();
    // The point is wired by hand to the outside file's first data set, the way StepPoint does it
    // for session files.
    outsidePoint->DataSet(outside->DSList().Item(1));
    outsidePoint->DataPointValueType(clsDataPoint::KindDataSet);

    clsSeries series;
    AddPoint(series, 0, {StepPoint(*b, 0), outsidePoint, StepPoint(*a, 0)});
    // The outside point appears in both points, and b is met before a, yet neither fact shows in
    // the results.
    AddPoint(series, 0, {StepPoint(*a, 1), StepPoint(*c, 0), StepPoint(*b, 1), outsidePoint});

    std::shared_ptr<clsStringList> names, programs, materials, vessels;
    const auto files = series.GetDataFileInformation(names, programs, materials, vessels);
    KeyedCollection<clsDataFile> collected;
    // AddDataFileListToColl must gather the same files as GetDataFileInformation, in the same
    // order.
    series.AddDataFileListToColl(collected);
    ASSERT_EQ(files.Count(), 3);
    ASSERT_EQ(collected.Count(), 3);
    // Met as b, a, c; listed by their names.
    const std::shared_ptr<clsDataFile> expected[] = {a, b, c};
    for (qint32 i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(files.Item(i + 1), expected[i]);
        EXPECT_EQ(collected.Item(i + 1), expected[i]);
    }
    EXPECT_EQ(Texts(*materials),
              (QStringList{QStringLiteral("A*1"), QStringLiteral("B*1"), QStringLiteral("C*1")}));

    // Gathered beside another series' files: a file held already is not
    // added again.
    KeyedCollection<clsDataFile> beside;
    beside.Add(c);
    // The held c keeps its place at the front; only a and b are appended, in the order of their
    // names.
    series.AddDataFileListToColl(beside);
    ASSERT_EQ(beside.Count(), 3);
    EXPECT_EQ(beside.Item(1), c);
    EXPECT_EQ(beside.Item(2), a);
    EXPECT_EQ(beside.Item(3), b);
}

// A file variable's statistics over a series take its files in the order of
// their names, whatever order the series' points met them in: the same
// average, deviation and listing in every order, though the values summed in
// the order met would differ.
TEST_F(SeriesTableDataTest, AVariableOverTheFilesTakesThemInTheOrderOfTheirNames)
{
    // The C locale fixes the decimal point in the formatted listing checked at the end.
    test::ScopedLocale c(QLocale::c());
    const QList<float> values{9.0742F, 9.0751F, 9.0738F, 9.0749F};
    QList<std::shared_ptr<clsDataFile>> files;
    for (qsizetype i = 0; i < values.size(); ++i) {
        files.append(File(QStringLiteral("lot_%1").arg(i), 45000.0, QStringLiteral("A")));
        ASSERT_TRUE(files.last());
        // Each file gets an equation Q with its own value; the returned point is not needed.
        EquationPoint(*files.last(), QStringLiteral("Q"), values[i]);
    }
    // Starting from the sorted order makes next_permutation run through all 24 orders of the four
    // files.
    QList<qsizetype> order{0, 1, 2, 3};
    QSet<quint32> summedAsMet;
    QStringList first;
    do {
        float sum = 0.0F;
        for (const qsizetype i : order)
            sum += values[i];
        // bit_cast records the exact bits of the sum in this order, so even a last-bit difference
        // counts as a distinct result.
        summedAsMet.insert(std::bit_cast<quint32>(sum));
        // One point per file, met in this order.
        clsSeries series;
        for (const qsizetype i : order)
            AddPoint(series, 0, {StepPoint(*files[i], 0)});
        // The listed order is lot_0 to lot_3, which is also the index order of files.
        const KeyedCollection<clsDataFile> listed = series.DataFileList();
        ASSERT_EQ(listed.Count(), 4);
        for (qint32 k = 0; k < 4; ++k)
            EXPECT_EQ(listed.Item(k + 1), files[k]) << k;
        qint32 kind = 0, count = 0;
        float average = 0.0F, deviation = 0.0F;
        bool option = false, error = false;
        QString listing;
        const QString text = series.DFVariable_Idx(28, QStringLiteral("Q"), kind, count, average, deviation,
                                                   option, listing, QString(), error);
        // Average and deviation are compared by their bits, so any change caused by summation
        // order would fail.
        const QStringList read{text, QString::number(std::bit_cast<quint32>(average)),
                               QString::number(std::bit_cast<quint32>(deviation)), listing};
        // The first permutation's results are the reference for every later order.
        if (first.isEmpty())
            first = read;
        // Converted to std::string so a mismatch prints the whole text.
        EXPECT_EQ(read.join(u'\n').toStdString(), first.join(u'\n').toStdString());
    } while (std::next_permutation(order.begin(), order.end()));
    // Proves the values really are order sensitive, so identical results above mean the files were
    // taken in a fixed order.
    ASSERT_GT(summedAsMet.size(), 1);
    // Two decimals in the listing: 9.0742 shows as 9.07 and 9.0751 as 9.08.
    EXPECT_TRUE(first[3].contains(QStringLiteral("  1: 9.07 #UNITS#   lot_0\r\n  2: 9.08 #UNITS#   lot_1\r\n")))
        << first[3].toStdString();
}

TEST_F(SeriesTableDataTest, NoFilesGiveNeutralResults)
{
    clsSeries empty;
    // One list is pre-filled and three are null; after the call all four are allocated and empty.
    std::shared_ptr<clsStringList> a = std::make_shared<clsStringList>(), b, c, d;
    a->AddStr(QStringLiteral("old"));
    const auto files = empty.GetDataFileInformation(a, b, c, d);
    EXPECT_EQ(files.Count(), 0);
    for (const auto& list : {a, b, c, d}) {
        ASSERT_TRUE(list);
        EXPECT_EQ(list->count(), 0);
    }

    // User values have no file: no dates, and the dates stay as given.
    clsSeries users;
    AddPoint(users, 0, {UserPoint(1.0F, 2.0F)});
    const QDateTime given(QDate(2020, 1, 2), QTime(3, 4), Qt::UTC);
    QDateTime earliest = given;
    QDateTime latest = given;
    // No file dates gives false, and both dates are left exactly as passed in.
    EXPECT_FALSE(users.MinMaxTestDate(earliest, latest));
    EXPECT_EQ(earliest, given);
    EXPECT_EQ(latest, given);

    // Sentinel values show which outputs the error path touches: kind is reset to 0 and the
    // listing is cleared, but count, average and deviation keep their values.
    qint32 kind = 9, count = 7;
    float average = 5.0F, deviation = 6.0F;
    bool option = false, error = false;
    QString listing = QStringLiteral("stale");
    EXPECT_EQ(users.DFVariable_Idx(28, QStringLiteral("Q"), kind, count, average, deviation, option, listing,
                                   QString(), error),
              QStringLiteral("[Error - No Data Points Available]"));
    EXPECT_EQ(listing, QString());
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(average, 5.0F);
    EXPECT_EQ(deviation, 6.0F);
}

TEST_F(SeriesTableDataTest, EquationStatisticsOverTheFiles)
{
    test::ScopedLocale c(QLocale::c());
    auto one = File(QStringLiteral("one"), 45000.0, QStringLiteral("A"));
    auto two = File(QStringLiteral("two"), 45000.0, QStringLiteral("A"));
    auto three = File(QStringLiteral("three"), 45000.0, QStringLiteral("A"));
    ASSERT_TRUE(one && two && three);
    clsSeries series;
    // The points are added before the equations exist, so the values are looked up when
    // DFVariable_Idx runs.
    AddPoint(series, 0, {StepPoint(*one, 0), StepPoint(*two, 0), StepPoint(*three, 0)});
    EquationPoint(*one, QStringLiteral("Q"), 1.0F);
    EquationPoint(*two, QStringLiteral("Q"), 2.0F);
    EquationPoint(*three, QStringLiteral("Q"), 3.0F);

    qint32 kind = 0, count = 0;
    float average = 0.0F, deviation = 0.0F;
    bool option = false, error = false;
    QString listing;
    const QString result = series.DFVariable_Idx(28, QStringLiteral("Q"), kind, count, average, deviation, option,
                                                 listing, QString(), error);
    // The returned text is the average of 1, 2 and 3.
    EXPECT_EQ(result, QStringLiteral("2"));
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(count, 3);
    EXPECT_FLOAT_EQ(average, 2.0F);
    // With a mean of 2, the squared deviations are 1, 0 and 1, and 2/3 has a square root of
    // 0.8165; the sample deviation would be 1. The 40.8 % below is 0.816 divided by the average of
    // 2.
    EXPECT_NEAR(deviation, 0.8164966F, 1e-6F); // the population deviation of the session's mode
    // The files listed in the fixed order of their full names.
    EXPECT_EQ(listing.toUtf8(), QStringLiteral("Number of Data Points: 3\r\n\r\n"
                                               "  1: 1.00 #UNITS#   one\r\n"
                                               "  2: 3.00 #UNITS#   three\r\n"
                                               "  3: 2.00 #UNITS#   two\r\n\r\n"
                                               "Average: 2.00 #UNITS#\r\n\r\n"
                                               "Standard Deviation: \u00B1 0.816 #UNITS#  (40.8 %)\r\n")
                                    .toUtf8());

    // A file whose equation cannot be evaluated is listed as an error, not counted.
    EquationPoint(*two, QStringLiteral("Bad"), 0.0F, true);
    clsSeries failing;
    // The series holds only the two file's second step, so Bad is the only value it reads.
    AddPoint(failing, 0, {StepPoint(*two, 1)});
    error = false;
    // Count is preset to 5 to show that it is reset to 0 when the only value is in error.
    count = 5;
    EXPECT_EQ(failing.DFVariable_Idx(28, QStringLiteral("Bad"), kind, count, average, deviation, option, listing,
                                     QString(), error),
              QString());
    EXPECT_TRUE(error);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(kind, 2);
    // The listing carries only the error line, with no count, average or deviation sections.
    EXPECT_EQ(listing, QStringLiteral("  There was an error calculating the Data File Equation: Bad\r\n"));

    // In the user's locale: the average text and the listing take its separator.
    test::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    // In the German locale 1.5 is formatted as 1,5, both in the returned text and in the listing.
    EquationPoint(*one, QStringLiteral("H"), 1.5F);
    clsSeries halves;
    AddPoint(halves, 0, {StepPoint(*one, 1)});
    error = false;
    EXPECT_EQ(halves.DFVariable_Idx(28, QStringLiteral("H"), kind, count, average, deviation, option, listing,
                                    QString(), error),
              QStringLiteral("1,5"));
    EXPECT_TRUE(listing.contains(QStringLiteral("  1: 1,50 #UNITS#   one\r\n")));
}

TEST_F(SeriesTableDataTest, VariableSummaryOfMixedValues)
{
    test::ScopedLocale c(QLocale::c());
    using V = clsSeries::FileVariableValue;
    // This block separates the numeric part of a result from its non-numeric texts.
    const QString nonNumeric = kCrLf + kCrLf + QStringLiteral("Non-Numeric Values") + kCrLf + kCrLf;
    struct Case {
        const char* name;
        QList<V> values;
        QString separator;
        QString result;
        qint32 kind;
        qint32 count;
        QString listingEnd;
    };
    // Each case gives the expected text, kind, numeric count and listing tail; in mixed cases only
    // the numeric values count, so the count is 1 and the text follows the separator block.
    const Case cases[] = {
        {"number and text", {{QStringLiteral("2"), 2, false, QStringLiteral("a")}, {QStringLiteral("abc"), 4, false, QStringLiteral("b")}},
         QString(), QStringLiteral("2") + nonNumeric + QStringLiteral("abc"), 1, 1, QStringLiteral("(0 %)\r\n")},
        {"number and whole number", {{QStringLiteral("1.5"), 2, false, QStringLiteral("a")}, {QStringLiteral("7"), 3, false, QStringLiteral("b")}},
         QString(), QStringLiteral("1.5") + nonNumeric + QStringLiteral("7"), 1, 1, QStringLiteral("(0 %)\r\n")},
        {"negative average", {{QStringLiteral("-2"), 2, false, QStringLiteral("a")}, {QStringLiteral("-4"), 2, false, QStringLiteral("b")}},
         QString(), QStringLiteral("-3"), 2, 2, QStringLiteral("\u00B1 1.00 #UNITS#  (0 %)\r\n")},
        {"zero average", {{QStringLiteral("0"), 2, false, QStringLiteral("a")}, {QStringLiteral("0"), 2, false, QStringLiteral("b")}},
         QString(), QStringLiteral("0"), 2, 2, QStringLiteral("\u00B1 0 #UNITS#  (0 %)\r\n")},
        // Of texts that differ only in case, the one listed first, whichever came first.
        {"texts only, distinct ignoring case", {{QStringLiteral("x"), 4, false, QString()}, {QStringLiteral("X"), 4, false, QString()}, {QStringLiteral("y"), 4, false, QString()}},
         QStringLiteral(" | "), QStringLiteral("X | y"), 4, 0, QString()},
        {"case variants the other way round", {{QStringLiteral("y"), 4, false, QString()}, {QStringLiteral("X"), 4, false, QString()}, {QStringLiteral("x"), 4, false, QString()}},
         QStringLiteral(" | "), QStringLiteral("X | y"), 4, 0, QString()},
        {"no separator given, an empty text", {{QStringLiteral("b"), 4, false, QString()}, {QString(), 4, false, QString()}, {QStringLiteral("a"), 4, false, QString()}},
         QString(), QStringLiteral("a, b"), 4, 0, QString()},
        {"texts listed alphabetically, whatever their files' order",
         {{QStringLiteral("Lot B2"), 4, false, QString()}, {QStringLiteral("lot b10"), 4, false, QString()}, {QStringLiteral("Lot B1"), 4, false, QString()}},
         QStringLiteral(", "), QStringLiteral("Lot B1, lot b10, Lot B2"), 4, 0, QString()},
        {"dates then a number", {{QStringLiteral("01/02/2023"), 5, false, QString()}, {QStringLiteral("4"), 2, false, QStringLiteral("d")}},
         QString(), QStringLiteral("4") + nonNumeric + QStringLiteral("01/02/2023"), 1, 1, QString()},
    };
    // The loop's c hides the locale guard's name, but the guard stays alive to the end of the
    // test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // -1 sentinels make sure the call sets both kind and count.
        qint32 kind = -1, count = -1;
        float average = 0.0F, deviation = 0.0F;
        QString listing;
        EXPECT_EQ(clsSeries::DFVariable_Summary(c.values, QString(), kind, count, average, deviation, listing,
                                                c.separator),
                  c.result);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(count, c.count);
        EXPECT_TRUE(listing.endsWith(c.listingEnd)) << listing.toStdString();
        // A listing is written exactly when at least one numeric value was counted.
        EXPECT_EQ(listing.isEmpty(), c.count == 0);
    }
}

TEST_F(SeriesTableDataTest, TextValuesAreListedAsTheOneByOneListingListedThem)
{
    // The listing the cell had: each text once, the first met of those equal
    // without regard to case standing for them, found by reading the list
    // from its start; sorted by taking the first smallest of what remains in
    // the user's collation of the lower-case texts. Of case variants the one
    // listed first stands now, whatever order the files came in, and texts
    // the collation holds equal go by case.
    const auto listedBefore = [](const QString& a, const QString& b) {
        // Locale-aware comparison of the lower-cased texts, with plain comparison breaking ties so
        // that case variants the collation holds equal still have a fixed order.
        const int folded = QString::localeAwareCompare(a.toLower(), b.toLower());
        return folded != 0 ? folded < 0 : a < b;
    };
    const auto oneByOne = [&](const QStringList& texts) {
        QStringList distinct;
        // For each text, the first case-insensitive match among the distinct ones is kept, or
        // replaced if the new variant sorts before it.
        for (const QString& text : texts) {
            const auto same = [&](const QString& t) { return t.compare(text, Qt::CaseInsensitive) == 0; };
            const auto found = std::find_if(distinct.begin(), distinct.end(), same);
            if (found == distinct.end())
                distinct.append(text);
            else if (listedBefore(text, *found))
                *found = text;
        }
        QStringList sorted;
        // Selection sort: each pass takes the first smallest of what remains, so equal texts keep
        // their relative order.
        while (!distinct.isEmpty()) {
            qsizetype candidate = 0;
            for (qsizetype i = 1; i < distinct.size(); ++i) {
                if (listedBefore(distinct[i], distinct[candidate]))
                    candidate = i;
            }
            sorted.append(distinct.takeAt(candidate));
        }
        // The empty text is dropped only after sorting and never shows in the joined result.
        sorted.removeAll(QString());
        return sorted.join(QStringLiteral(" | "));
    };
    static const QString kWords[] = {QStringLiteral("Lactose"), QStringLiteral("lactose"), QStringLiteral("LOT b2"),
                                     QStringLiteral("lot B10"), QStringLiteral("Öl"), QStringLiteral("ol"),
                                     QStringLiteral("Éclair"), QStringLiteral("eclair"), QStringLiteral("Straße"),
                                     QStringLiteral("STRASSE"), QStringLiteral("12 kPa"), QString()};
    // A fixed seed makes every round repeatable.
    QRandomGenerator random(14203);
    // Each locale in test::kLocales is tried, since the collation changes with the locale.
    for (const test::LocaleRun& run : test::kLocales) {
        SCOPED_TRACE(run.name);
        test::ScopedLocale locale(run.locale);
        for (int round = 0; round < 40; ++round) {
            SCOPED_TRACE(round);
            QList<clsSeries::FileVariableValue> values;
            QStringList texts;
            // bounded(1, 30) gives 1 to 29 values per round.
            const int n = random.bounded(1, 30);
            for (int i = 0; i < n; ++i) {
                QString text = kWords[random.bounded(static_cast<int>(std::size(kWords)))];
                // Half the texts get a number from 0 to 11 appended, creating near duplicates such
                // as "lot B10" followed by a digit.
                if (random.bounded(2) == 0)
                    text += QString::number(random.bounded(12));
                texts.append(text);
                // Each value is a text of the same type as the text-only cases above, with its own
                // file name.
                values.append({text, 4, false, QStringLiteral("f%1").arg(i)});
            }
            qint32 kind = 0, count = 0;
            float average = 0.0F, deviation = 0.0F;
            QString listing;
            EXPECT_EQ(clsSeries::DFVariable_Summary(values, QString(), kind, count, average, deviation, listing,
                                                    QStringLiteral(" | "))
                          .toStdString(),
                      oneByOne(texts).toStdString());
        }
    }
}

TEST_F(SeriesTableDataTest, SummaryTableValuesAndMarkers)
{
    test::ScopedLocale c(QLocale::c());
    // Types 256 (test number on X) and 32 (target normal stress on X).
    struct Case { const char* name; qint32 type; float x; QString marker; };
    // Test numbers are rounded down, so 3.7 gives T3; stresses get three significant figures, so 9
    // gives 9.00kPa and 18 gives 18.0kPa.
    const Case cases[] = {
        {"test number rounds down", 256, 3.7F, QStringLiteral("T3")},
        {"test number whole", 512, 12.0F, QStringLiteral("T12")},
        {"stress", 32, 9.0F, QStringLiteral("9.00kPa")},
        {"stress above ten", 64, 18.0F, QStringLiteral("18.0kPa")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsSeries series;
        series.AnalysisTypeID(c.type);
        // One point with two user values, so its table value is their average (4 + 6) / 2 = 5 with
        // a count of 2.
        AddPoint(series, 0, {UserPoint(c.x, 4.0F), UserPoint(c.x, 6.0F)});
        EXPECT_EQ(series.TableData_ColumnMarkerText(0, 0), c.marker);
        // Index 1 is past the only point, so there is no marker.
        EXPECT_EQ(series.TableData_ColumnMarkerText(1, 0), QString());

        float value = 0.0F, deviation = 0.0F;
        qint32 count = 0;
        bool available = false;
        ASSERT_TRUE(series.TableData_Value(0, 1, value, deviation, count, available));
        EXPECT_TRUE(available);
        EXPECT_FLOAT_EQ(value, 5.0F);
        EXPECT_EQ(count, 2);
        // A negative point index gives false.
        EXPECT_FALSE(series.TableData_Value(-1, 1, value, deviation, count, available));

        clsSeries::PointPtr point;
        qint32 valueKind = -1, valueCode = -1, xCode = -1;
        // A point index equal to PointCount is out of range and gives false; index 0 succeeds and
        // returns that point.
        EXPECT_FALSE(series.GetTableDataParameters(c.type, series.PointCount(), 0, point, valueKind, valueCode, xCode));
        EXPECT_TRUE(series.GetTableDataParameters(c.type, 0, 0, point, valueKind, valueCode, xCode));
        EXPECT_EQ(point, series.Point(0));
    }

    // The list gathers the distinct markers into the column heading, smallest
    // value first, whatever the order of its series (the order the session
    // met their files): every order of the series gives the same heading.
    struct ListCase {
        const char* name;
        QList<float> stresses;
        QString heading;
        // Defaults to a stress type, so only the test-number case sets its own.
        qint32 type = 32;
    };
    const ListCase lists[] = {
        {"none", {}, QStringLiteral(" [NO VALUES]")},
        {"one", {9.0F}, QStringLiteral("@ 9.00kPa")},
        {"one twice", {9.0F, 9.0F}, QStringLiteral("@ 9.00kPa")},
        {"two", {9.0F, 18.0F}, QStringLiteral("@ (9.00kPa & 18.0kPa)")},
        {"three, one twice", {6.3F, 2.7F, 6.3F, 4.5F}, QStringLiteral("@ (2.70kPa & 4.50kPa & 6.30kPa)")},
        {"values that read alike count once", {2.701F, 9.0F, 2.699F}, QStringLiteral("@ (2.70kPa & 9.00kPa)")},
        {"test numbers by number, not by text", {12.0F, 3.7F, 2.0F}, QStringLiteral("@ (T2 & T3 & T12)"), 256},
    };
    for (const ListCase& l : lists) {
        SCOPED_TRACE(l.name);
        QList<float> order = l.stresses;
        // Sorting first lets next_permutation visit every distinct order, with repeated values
        // giving no extra orders.
        std::sort(order.begin(), order.end());
        do {
            SCOPED_TRACE(testing::PrintToString(std::vector<float>(order.begin(), order.end())));
            clsSeriesList list;
            for (float stress : order) {
                auto series = list.AddSeries(QStringLiteral("s"), QString(), nullptr);
                series->AnalysisTypeID(l.type);
                // Each series holds one point with one user value at the given stress.
                AddPoint(*series, 0, {UserPoint(stress, 1.0F)});
            }
            // 2.701 and 2.699 both read as 2.70kPa and count once; test numbers are ordered by
            // value, so T12 comes after T3, and with no series the heading is " [NO VALUES]".
            EXPECT_EQ(list.TableData_ColumnMarkerText(0, 0).toStdString(), l.heading.toStdString());
        } while (std::next_permutation(order.begin(), order.end()));
    }

    clsSeries timed;
    // 5400 seconds is 90 minutes, shown as 1 hours and 30 minutes, with the plural even for one
    // hour.
    timed.TC_Seconds(5400.0F);
    EXPECT_EQ(timed.TC_Seconds_Text(), QStringLiteral("1 hours 30 minutes"));
}
