// The sort order and the grouping of the import dialog's file grid, on plain rows.
#include "import/clsImportGrouping.h"

#include "foundation/modTextLookups.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

using G = clsImportGrouping;

// The caption's date: to the minute.
QString MinuteText(const QDateTime& d)
{
    // The copy keeps the date and its time spec, so only the time changes.
    QDateTime m = d;
    // QTime(hour, minute) zeroes the seconds and milliseconds: 10:30:12 becomes 10:30:00, matching
    // what RowKey is expected to print.
    m.setTime(QTime(d.time().hour(), d.time().minute()));
    return FormatDateTimeText(m, 3);
}

// A fixed "today" is passed to every RowKey and Walk call, so the "(Today)" suffix depends on this
// date and never on the clock.
const QDate kGroupingToday(2024, 5, 6);

// Sorts the records as the dialog does and walks them; the captions in order.
struct GroupingRun
{
    // Indexes into the caller's record and row vectors, in sorted order.
    std::vector<qint32> order;
    G::Plan plan;
};

// records and walkRows must be parallel and the same length: SortOrder returns indexes into
// records, and the same indexes pick rows from walkRows.
GroupingRun SortAndWalk(const std::vector<G::SortRecord>& records, const std::vector<G::WalkRow>& walkRows,
                        const QString& header, qint32 column, qint32 kind, bool descending)
{
    GroupingRun run;
    // SortOrder only permutes; the records themselves stay in input order.
    run.order = G::SortOrder(records, kind, descending);
    // Walk sees rows in display order, so the rows are copied in the sorted order before the walk,
    // just as the grid would show them.
    std::vector<G::WalkRow> sorted;
    for (const qint32 i : run.order)
        sorted.push_back(walkRows[static_cast<size_t>(i)]);
    // The same sort kind goes to Walk, so the grouping decides its keys by the kind as well as by
    // the column.
    run.plan = G::Walk(sorted, header, column, kind, kGroupingToday);
    return run;
}

// Flattens the plan to its captions so a whole grouping compares in one EXPECT_EQ.
QStringList Captions(const G::Plan& plan)
{
    QStringList captions;
    for (const auto& g : plan.groups)
        captions << g.caption;
    return captions;
}

} // namespace

// RowKey turns one cell into its group caption "header:    value", with sizes bucketed, dates cut
// to the minute and blanks marked.
TEST(ImportGrouping, RowKeys)
{
    // The seconds (12) are there so the expected caption shows they are dropped.
    const QDateTime run(QDate(2023, 3, 15), QTime(10, 30, 12));
    // Same day as kGroupingToday but a different time, so only the date decides the "(Today)"
    // suffix.
    const QDateTime today(kGroupingToday, QTime(8, 5, 59));
    const QString sizeHeader = QStringLiteral("Size");
    // Each case gives the column header, the cell text, whether grouping is on, whether the column
    // is a date, the date and the expected key.
    const struct {
        const char* what;
        QString header;
        QString text;
        bool grouping;
        bool asDate;
        QDateTime date;
        QString key;
    } cases[] = {
        {"128 KB is tiny", sizeHeader, QStringLiteral("128 KB"), true, false, {},
         QStringLiteral("Size:    Tiny Files (Under 128 KB)")},
        {"129 KB is small", sizeHeader, QStringLiteral("129 KB"), true, false, {},
         QStringLiteral("Size:    Small Files (Over 128 KB)")},
        {"4 MB is still small", sizeHeader, QStringLiteral("4096 KB"), true, false, {},
         QStringLiteral("Size:    Small Files (Over 128 KB)")},
        {"4 MB + 1 KB is medium", sizeHeader, QStringLiteral("4097 KB"), true, false, {},
         QStringLiteral("Size:    Medium Files (Over 4 MB)")},
        {"20 MB is large", sizeHeader, QStringLiteral("20480 KB"), true, false, {},
         QStringLiteral("Size:    Large Files (Over 8 MB)")},
        {"20 MB + 1 KB is very large", sizeHeader, QStringLiteral("20481 KB"), true, false, {},
         QStringLiteral("Size:    Very Large Files (Over 20 MB)")},
        {"35 MB + 1 KB is enormous", sizeHeader, QStringLiteral("35841 KB"), true, false, {},
         QStringLiteral("Size:    Enormous Files (Over 35 MB)")},
        {"3 GiB (beyond 32 bits of bytes) is enormous", sizeHeader, QStringLiteral("3145728 KB"), true, false, {},
         QStringLiteral("Size:    Enormous Files (Over 35 MB)")},
        {"a batch named 12 KB is a size", QStringLiteral("Batch"), QStringLiteral("12 KB"), true, false, {},
         QStringLiteral("Batch:    Tiny Files (Under 128 KB)")},
        {"\" KB\" alone is text", QStringLiteral("Batch"), QStringLiteral(" KB"), true, false, {},
         QStringLiteral("Batch:    KB")},
        {"lower-case kb is text", QStringLiteral("Batch"), QStringLiteral("12 kb"), true, false, {},
         QStringLiteral("Batch:    12 kb")},
        {"the blank marker", QStringLiteral("Batch"), QStringLiteral("   "), true, false, {},
         QStringLiteral("Batch:    [ Blank ]")},
        {"the program caption keeps its whole header", QStringLiteral("Program   (.tzs)"),
         QStringLiteral(" Stability "), true, false, {}, QStringLiteral("Program   (.tzs):    Stability")},
        {"grouping off: All Files alone", QStringLiteral("File Name  (.tzb)"), QStringLiteral("x"), false, false,
         {}, QStringLiteral("All Files")},
        {"an empty header", QString(), QString(), true, false, {}, QStringLiteral(":    [ Blank ]")},
        {"a date to the minute", QStringLiteral("Date Run"), QStringLiteral("ignored"), true, true, run,
         QStringLiteral("Date Run:    ") + MinuteText(run)},
        {"a date of today", QStringLiteral("Date Run"), QString(), true, true, today,
         QStringLiteral("Date Run:    ") + MinuteText(today) + QStringLiteral("  (Today)")},
        {"a date column's text that is no date", QStringLiteral("Date Run"), QStringLiteral("soon"), true, true,
         {}, QStringLiteral("Date Run:    soon")},
    };
    // The boundaries checked for sizes are 128/129 KB, 4096/4097 KB and 20480/20481 KB, plus 35841
    // KB and 3145728 KB. A value must overflow 32 bits as bytes to reach the last bucket. Size
    // parsing is keyed on an upper-case " KB" suffix after digits, whatever the header says.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // SCOPED_TRACE above names the failing case, since every case shares this one assertion.
        EXPECT_EQ(G::RowKey(c.header, c.text, c.grouping, c.asDate, c.date, kGroupingToday), c.key);
    }
    // Dates compare by the minute: the seconds never show in a caption.
    EXPECT_EQ(G::RowKey(QStringLiteral("D"), QString(), true, true, run, kGroupingToday),
              G::RowKey(QStringLiteral("D"), QString(), true, true, run.addSecs(40), kGroupingToday));
}

// These cover how stored settings are read back, the order a header click flips to, the header
// icon and which columns group.
TEST(ImportGrouping, StoredColumnsAndOrders)
{
    // Stored 1, 2, 6 and 19 pass through; 0, 20, 25 and -3 all fall back to column 1.
    const struct {
        qint32 stored, column;
    } columns[] = {{0, 1}, {1, 1}, {2, 2}, {6, 6}, {19, 19}, {20, 1}, {25, 1}, {-3, 1}};
    for (const auto& c : columns) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(G::ReadSortColumn(c.stored), c.column);
    }
    // Stored orders 0 to 2 read back as they are, while 3 and -1 read as 0. Flipping takes 0 to 1,
    // 1 to 2 and 2 to 1. Orders 0 and 2 share icon 3.
    const struct {
        qint32 stored, order, flipped, icon;
    } orders[] = {{0, 0, 1, 3}, {1, 1, 2, 4}, {2, 2, 1, 3}, {3, 0, 1, 3}, {-1, 0, 1, 3}};
    for (const auto& c : orders) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(G::ReadSortOrder(c.stored), c.order);
        EXPECT_EQ(G::FlippedOrder(c.order), c.flipped);
        EXPECT_EQ(G::HeaderIcon(c.order), c.icon);
    }
    // Columns 3 and 4 are file name and test number, as the headers table in KindsCrcAndOneGroup
    // shows; grouping by either gives the single "All Files" group.
    EXPECT_FALSE(G::GroupingOn(3));
    EXPECT_FALSE(G::GroupingOn(4));
    EXPECT_TRUE(G::GroupingOn(1));
    EXPECT_TRUE(G::GroupingOn(6));
}

// Test numbers run ascending inside every group whichever order the sort column
// has; groups, ticked counts and heights follow the sorted rows. Texts sort
// without regard to case, but a group starts wherever the shown text changes.
TEST(ImportGrouping, SortAndWalk)
{
    // Batches in mixed case plus one empty cell; each test number is unique, so the sorted order
    // reads off as a list of tests.
    const struct {
        const char* batch;
        qint32 test;
        bool ticked;
    } files[] = {{"b", 9, true}, {"A", 5, false}, {"", 7, true}, {"a", 2, true}, {"B", 1, false}, {"a", 3, false}};
    // SortRecord feeds SortOrder and WalkRow feeds Walk; both are built from the same file so
    // indexes line up.
    std::vector<G::SortRecord> records;
    std::vector<G::WalkRow> rows;
    for (const auto& f : files) {
        G::SortRecord r;
        r.text = QString::fromLatin1(f.batch);
        r.testNumber = f.test;
        records.push_back(r);
        G::WalkRow w;
        w.text = r.text;
        w.ticked = f.ticked;
        rows.push_back(w);
    }
    // An empty cell's caption, which the ascending case expects first and the descending case
    // last.
    const QString blank = QStringLiteral("Batch:    [ Blank ]");
    const auto key = [](const char* t) { return QStringLiteral("Batch:    ") + QLatin1String(t); };
    // Ascending gives 7, 2, 3, 5, 1, 9: blank first, then "a", "a" and "A" tied case-blind and
    // ordered by test number 2, 3, 5, then "B" 1 and "b" 9. Captions still split "a" from "A". In
    // heights, a row ending a group that another group follows gets 26, and the other rows,
    // including the last row, get 17. Thus the rows 7, 3, 5 and 1 get 26.
    const struct {
        const char* what;
        bool descending;
        std::vector<qint32> tests;
        QStringList captions;
        std::vector<qint32> counts, ticked, before, heights;
    } cases[] = {
        {"ascending: the empty cell first", false, {7, 2, 3, 5, 1, 9},
         {blank, key("a"), key("A"), key("B"), key("b")}, {1, 2, 1, 1, 1}, {1, 1, 0, 0, 1}, {0, 1, 3, 4, 5},
         {26, 17, 26, 26, 26, 17}},
        {"descending", true, {1, 9, 2, 3, 5, 7}, {key("B"), key("b"), key("a"), key("A"), blank}, {1, 1, 2, 1, 1},
         {0, 1, 1, 0, 1}, {0, 1, 2, 4, 5}, {26, 26, 17, 26, 26, 17}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Column 7 is only a label here; the header "Batch" and the text kind decide the captions.
        const GroupingRun run = SortAndWalk(records, rows, QStringLiteral("Batch"), 7, G::SortText, c.descending);
        std::vector<qint32> tests;
        // Mapping indexes back to test numbers makes the expected orders readable.
        for (const qint32 i : run.order)
            tests.push_back(files[i].test);
        EXPECT_EQ(tests, c.tests);
        EXPECT_EQ(Captions(run.plan), c.captions);
        std::vector<qint32> counts, ticked, before;
        for (const auto& g : run.plan.groups) {
            counts.push_back(g.count);
            ticked.push_back(g.ticked);
            before.push_back(g.before);
        }
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(ticked, c.ticked);
        EXPECT_EQ(before, c.before);
        // before is the count of rows ahead of each group: 0, 1, 3, 4, 5 for group sizes 1, 2, 1,
        // 1, 1.
        EXPECT_EQ(run.plan.heights, c.heights);
    }
}

// Numbers, sizes and dates sort by value with empty cells first when ascending;
// a program's groups split by the program text's CRC under one caption; sorting
// by file name or test number gives one "All Files" group.
TEST(ImportGrouping, KindsCrcAndOneGroup)
{
    // t0 carries 5 seconds so that t0 - 10 s lands at 10:29 while t0 and t0 + 50 s share 10:30.
    const QDateTime t0(QDate(2023, 3, 15), QTime(10, 30, 5));
    struct File
    {
        QString name;
        qint64 bytes;
        QDateTime date;
        QString program;
        qint64 crc;
        qint32 test;
    };
    // Each file supplies every column's value; the switch below copies only the one the case sorts
    // by. Bytes -1 and the null date stand for empty cells.
    const std::vector<File> files = {
        {QStringLiteral("c"), 3LL << 30, t0.addSecs(50), QStringLiteral("P"), 11, 4},
        {QStringLiteral("a"), 2048, t0, QStringLiteral("P"), 22, 2},
        {QStringLiteral("b"), -1, QDateTime(), QStringLiteral("P"), 11, 3},
        {QStringLiteral("d"), 131072, t0.addSecs(-10), QStringLiteral("P"), 11, 1},
    };
    // Sizes go 3 (empty), 2 (2 KB), 1 (128 KB), 4 (3 GiB), with 2 KB and 128 KB sharing the tiny
    // caption. In file-name order descending, names d, c, b, a give tests 1, 4, 3, 2. The CRCs by
    // test order, 11, 22, 11, 11, make three runs, hence three equal captions.
    const struct {
        const char* what;
        qint32 column, kind;
        bool descending;
        std::vector<qint32> tests;
        QStringList captions;
    } cases[] = {
        {"size ascending: empty, 2 KB, 128 KB, 3 GiB", 5, G::SortSize, false, {3, 2, 1, 4},
         {QStringLiteral("Size:    [ Blank ]"), QStringLiteral("Size:    Tiny Files (Under 128 KB)"),
          QStringLiteral("Size:    Enormous Files (Over 35 MB)")}},
        {"size descending", 5, G::SortSize, true, {4, 1, 2, 3},
         {QStringLiteral("Size:    Enormous Files (Over 35 MB)"), QStringLiteral("Size:    Tiny Files (Under 128 KB)"),
          QStringLiteral("Size:    [ Blank ]")}},
        {"dates by the minute: 10:29 then two runs of 10:30", 6, G::SortDate, false, {3, 1, 2, 4},
         {QStringLiteral("Date Run:    [ Blank ]"), QStringLiteral("Date Run:    ") + MinuteText(t0.addSecs(-10)),
          QStringLiteral("Date Run:    ") + MinuteText(t0)}},
        {"one program, two CRCs: the groups split under one caption", 9, G::SortText, false, {1, 2, 3, 4},
         {QStringLiteral("Program   (.tzs):    P"), QStringLiteral("Program   (.tzs):    P"),
          QStringLiteral("Program   (.tzs):    P")}},
        {"file name: All Files", 3, G::SortText, true, {1, 4, 3, 2}, {QStringLiteral("All Files")}},
        {"test number: All Files", 4, G::SortNumber, false, {1, 2, 3, 4}, {QStringLiteral("All Files")}},
    };
    // Indexed by column number; only 3, 4, 5, 6 and 9 are used.
    const QString headers[] = {QString(), QString(), QString(), QStringLiteral("File Name"), QStringLiteral("Test"),
                               QStringLiteral("Size"), QStringLiteral("Date Run"), QString(), QString(),
                               QStringLiteral("Program   (.tzs)")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<G::SortRecord> records;
        std::vector<G::WalkRow> rows;
        for (const File& f : files) {
            G::SortRecord r;
            G::WalkRow w;
            r.testNumber = f.test;
            switch (c.column) {
            case 3: r.text = w.text = f.name; break;
            case 4: r.number = f.test; w.text = QString::number(f.test); break;
            case 5:
                r.bytes = f.bytes;
                // Whole kilobytes as the grid shows them: 131072 bytes gives "128 KB", the top of
                // the tiny bucket.
                w.text = f.bytes < 0 ? QString() : QString::number(f.bytes / 1024) + QStringLiteral(" KB");
                break;
            case 6: r.date = w.date = f.date; break;
            case 9:
                r.text = w.text = f.program;
                // The CRC rides in itemData, so equal program text with a different CRC still
                // starts a new group.
                w.itemData = f.crc;
                break;
            }
            records.push_back(r);
            rows.push_back(w);
        }
        const GroupingRun run = SortAndWalk(records, rows, headers[c.column], c.column, c.kind, c.descending);
        std::vector<qint32> tests;
        for (const qint32 i : run.order)
            tests.push_back(files[static_cast<size_t>(i)].test);
        EXPECT_EQ(tests, c.tests);
        EXPECT_EQ(Captions(run.plan), c.captions);
    }
}

// By icon (the tick column): untitled groups carrying the icon, heights untouched.
TEST(ImportGrouping, ByIcon)
{
    // Walk is called directly: rows here are already in display order, with icons 6, 6, 7, 7.
    std::vector<G::WalkRow> rows(4);
    const qint32 icons[] = {6, 6, 7, 7};
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].icon = icons[i];
        // Only the icon-7 rows are ticked, giving ticked counts of 0 and 2.
        rows[i].ticked = icons[i] == 7;
    }
    // With an empty header and the icon kind, groups carry the icon instead of a caption.
    const G::Plan plan = G::Walk(rows, QString(), 2, G::SortIcon, kGroupingToday);
    ASSERT_EQ(plan.groups.size(), 2U);
    EXPECT_EQ(plan.groups[0].icon, 6);
    EXPECT_EQ(plan.groups[1].icon, 7);
    EXPECT_TRUE(plan.groups[0].caption.isEmpty());
    EXPECT_EQ(plan.groups[0].ticked, 0);
    EXPECT_EQ(plan.groups[1].ticked, 2);
    // -1 in every row is the untouched height the expected plan carries.
    EXPECT_EQ(plan.heights, std::vector<qint32>(4, -1));
}
