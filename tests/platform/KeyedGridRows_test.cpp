// The keyed grid's rows (keys, heights, visibility, group rows), sorting, the
// cell under a point, the current cell and the notifications of the user's
// clicks and keys.
#include "platform/KeyedGrid.h"
#include "platform/IconList.h"

#include "support/ScopedLocale.h"
#include "support/TestEnvironment.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QHeaderView>
#include <QHelpEvent>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace sorvala;

namespace {

// What the test expects of one row: its identity (kept as the number of its
// column-1 cell) and the properties that must travel with it.
struct ExpectedGridRow {
    qint64 id = 0;
    QString rowKey;
    QString cellKey;
    QString text;
    qint32 height = -1;
    bool visible = true;
    bool group = false;
};

void WriteExpectedRow(KeyedGrid& grid, qint32 row, const ExpectedGridRow& expected)
{
    grid.CellNumber(row, 1, expected.id);
    grid.CellText(row, 1, expected.id); // the sort's second key
    grid.CellText(row, 2, expected.text);
    grid.CellToolTip(row, 2, QStringLiteral("tip %1").arg(expected.id));
    grid.CellBold(row, 2, expected.id % 2 == 0);
    grid.CellExtraIcon(row, 1, static_cast<qint32>(expected.id % 5) + 1);
    grid.RowKey(row, expected.rowKey);
    grid.CellKey(row, 1, expected.cellKey);
    grid.RowPixelHeight(row, expected.height);
    grid.RowVisible(row, expected.visible);
    grid.RowIsGroup(row, expected.group);
}

// Every row as expected, and both key look-ups as a search of every row says
// (row keys: the first match; cell keys: the last).
void CheckRows(const KeyedGrid& grid, const std::vector<ExpectedGridRow>& rows, const QStringList& keys)
{
    ASSERT_EQ(grid.Rows(), static_cast<qint32>(rows.size()));
    for (qint32 row = 1; row <= grid.Rows(); ++row) {
        const ExpectedGridRow& expected = rows[static_cast<size_t>(row - 1)];
        SCOPED_TRACE(testing::Message() << "row " << row << " id " << expected.id);
        ASSERT_EQ(grid.CellNumber(row, 1), expected.id);
        EXPECT_EQ(grid.CellText(row, 2).toString(), expected.text);
        EXPECT_EQ(grid.CellToolTip(row, 2), QStringLiteral("tip %1").arg(expected.id));
        EXPECT_EQ(grid.CellBold(row, 2), expected.id % 2 == 0);
        EXPECT_EQ(grid.CellExtraIcon(row, 1), static_cast<qint32>(expected.id % 5) + 1);
        EXPECT_EQ(grid.RowKey(row), expected.rowKey);
        EXPECT_EQ(grid.CellKey(row, 1), expected.cellKey);
        EXPECT_EQ(grid.RowPixelHeight(row), expected.height);
        EXPECT_EQ(grid.RowVisible(row), expected.visible);
        EXPECT_EQ(grid.RowIsGroup(row), expected.group);
        // The view shows the row's own height, or none when it is hidden.
        if (grid.Redraw()) {
            EXPECT_EQ(grid.isRowHidden(row - 1), !expected.visible);
            if (expected.visible) {
                EXPECT_EQ(grid.rowHeight(row - 1),
                          expected.height > 0 ? expected.height : grid.verticalHeader()->defaultSectionSize());
            }
        }
    }
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        qint32 firstByRowKey = 0;
        qint32 lastByCellKey = 0;
        for (qint32 row = static_cast<qint32>(rows.size()); row >= 1; --row) {
            if (rows[static_cast<size_t>(row - 1)].rowKey == key)
                firstByRowKey = row;
        }
        for (qint32 row = 1; row <= static_cast<qint32>(rows.size()); ++row) {
            if (rows[static_cast<size_t>(row - 1)].cellKey == key)
                lastByCellKey = row;
        }
        EXPECT_EQ(grid.FindRowByKey(key), key.isEmpty() ? 0 : firstByRowKey);
        if (!key.isEmpty()) {
            EXPECT_EQ(grid.FindRowByCellKey(1, key), lastByCellKey);
        }
    }
}

QList<qint64> RowIds(const KeyedGrid& grid)
{
    QList<qint64> ids;
    for (qint32 row = 1; row <= grid.Rows(); ++row)
        ids << grid.CellNumber(row, 1);
    return ids;
}

KeyedGrid& TwoColumnGrid(KeyedGrid& grid)
{
    grid.AddColumn(QStringLiteral("id"), QStringLiteral("Id"), KeyedGrid::AlignLeft, -1, 60);
    grid.AddColumn(QStringLiteral("text"), QStringLiteral("Text"), KeyedGrid::AlignLeft, -1, 120);
    return grid;
}

} // namespace

// Inserting, sorting and removing rows, with redraw on and off, in a random
// mix: every row and cell property stays with its row, and the row-key and
// cell-key look-ups agree with a search of every row after each step.
TEST(KeyedGridRows, PropertiesAndLookUpsFollowTheirRows)
{
    const QStringList keys{QString(), QStringLiteral("k1"), QStringLiteral("k2"), QStringLiteral("K1"),
                           QStringLiteral("GROUP")};
    const QStringList texts{QString(), QStringLiteral("beta"), QStringLiteral("Alpha"), QStringLiteral("alpha"),
                            QStringLiteral("gamma")};
    KeyedGrid grid;
    TwoColumnGrid(grid);
    grid.ColumnSortKind(1, KeyedGrid::SortNumber);
    std::vector<ExpectedGridRow> rows;
    qint64 nextId = 1;
    QRandomGenerator random(56);
    const auto pick = [&](const QStringList& list) { return list[static_cast<qsizetype>(random.bounded(list.size()))]; };
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        if (step % 50 == 0)
            grid.Redraw(!grid.Redraw());
        const quint32 what = random.bounded(10);
        if (what < 4) {
            const qint32 before = static_cast<qint32>(random.bounded(static_cast<quint32>(rows.size()) + 1)) + 1;
            const qint32 count = static_cast<qint32>(random.bounded(3)) + 1;
            grid.InsertRows(before, count);
            for (qint32 i = 0; i < count; ++i) {
                ExpectedGridRow made{nextId++, pick(keys), pick(keys), pick(texts),
                                     random.bounded(3) == 0 ? 20 + static_cast<qint32>(random.bounded(20)) : -1,
                                     random.bounded(4) != 0, random.bounded(5) == 0};
                WriteExpectedRow(grid, before + i, made);
                rows.insert(rows.begin() + (before - 1 + i), made);
            }
        } else if (what < 6 && !rows.empty()) {
            QList<qint32> gone;
            for (int i = 0; i < 3; ++i)
                gone << static_cast<qint32>(random.bounded(static_cast<quint32>(rows.size()))) + 1;
            grid.RemoveRows(gone);
            std::sort(gone.begin(), gone.end());
            gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
            for (auto it = gone.crbegin(); it != gone.crend(); ++it)
                rows.erase(rows.begin() + (*it - 1));
        } else if (what < 8) {
            // Text without regard to case, then the id: with the texts' ties
            // broken by the id, any order the sort gives is the only right one.
            const bool descending = random.bounded(2) == 1;
            grid.Sort(2, descending, 1, false);
            std::stable_sort(rows.begin(), rows.end(), [&](const ExpectedGridRow& a, const ExpectedGridRow& b) {
                const int c = a.text.compare(b.text, Qt::CaseInsensitive);
                if (c != 0)
                    return descending ? c > 0 : c < 0;
                return a.id < b.id;
            });
        } else if (!rows.empty()) {
            const qint32 row = static_cast<qint32>(random.bounded(static_cast<quint32>(rows.size()))) + 1;
            ExpectedGridRow& changed = rows[static_cast<size_t>(row - 1)];
            changed.rowKey = pick(keys);
            changed.cellKey = pick(keys);
            changed.visible = !changed.visible;
            grid.RowKey(row, changed.rowKey);
            grid.CellKey(row, 1, changed.cellKey);
            grid.RowVisible(row, changed.visible);
        }
        CheckRows(grid, rows, keys);
        if (testing::Test::HasFailure())
            return;
    }
    grid.Redraw(true);
    CheckRows(grid, rows, keys);
}

// Each sort kind in both orders, with empty cells and values of the wrong kind
// first when ascending; ties keep their order (stable), and a second key
// orders rows that tie on the first, ascending under either first order.
TEST(KeyedGridRows, SortKindsOrdersAndASecondKey)
{
    const QDateTime noon(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);
    struct Case {
        const char* name;
        qint32 kind;
        QList<QVariant> values; // rows 1, 2, ... in this order
        QList<qint64> ascending; // the rows' first positions, sorted
        QList<qint64> descending;
    };
    const QList<Case> cases{
        {"text without regard to case", KeyedGrid::SortText,
         {QStringLiteral("beta"), QStringLiteral("Alpha"), QString(), QStringLiteral("alpha"), QStringLiteral("B")},
         {3, 2, 4, 5, 1}, {1, 5, 2, 4, 3}},
        {"numbers, not their texts", KeyedGrid::SortNumber,
         {QStringLiteral("10"), 9.5, QString(), QStringLiteral("-3"), QStringLiteral("n/a"), 100},
         {3, 5, 4, 2, 1, 6}, {6, 1, 2, 4, 3, 5}},
        {"sizes as exact 64-bit counts", KeyedGrid::SortSize,
         {QVariant(qint64(9007199254740993)), QVariant(qint64(9007199254740992)), QVariant(qint64(4096)),
          QStringLiteral("20480"), QString()},
         {5, 3, 4, 2, 1}, {1, 2, 4, 3, 5}},
        {"dates and times", KeyedGrid::SortDate,
         {noon, noon.addSecs(-60), QString(), noon.addDays(-400).toString(Qt::ISODate), QVariant(QDate(2024, 3, 2))},
         {3, 4, 2, 1, 5}, {5, 1, 2, 4, 3}},
    };
    for (const Case& c : cases) {
        for (const bool descending : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (descending ? " descending" : " ascending"));
            KeyedGrid grid;
            TwoColumnGrid(grid);
            grid.ColumnSortKind(2, c.kind);
            EXPECT_EQ(grid.ColumnSortKind(2), c.kind);
            grid.Rows(static_cast<qint32>(c.values.size()));
            for (qint32 row = 1; row <= grid.Rows(); ++row) {
                grid.CellNumber(row, 1, row);
                grid.CellText(row, 2, c.values[row - 1]);
            }
            grid.Sort(2, descending);
            EXPECT_EQ(RowIds(grid), descending ? c.descending : c.ascending);
        }
    }
    // The numbers' texts in the user's own form sort too ("2,125" is no 2125).
    {
        test::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        KeyedGrid grid;
        TwoColumnGrid(grid);
        grid.ColumnSortKind(2, KeyedGrid::SortNumber);
        grid.Rows(3);
        const QStringList shown{QStringLiteral("2,5"), QStringLiteral("10"), QStringLiteral("2,125")};
        for (qint32 row = 1; row <= 3; ++row) {
            grid.CellNumber(row, 1, row);
            grid.CellText(row, 2, shown[row - 1]);
        }
        grid.Sort(2, false);
        EXPECT_EQ(RowIds(grid), (QList<qint64>{3, 1, 2}));
    }

    // Groups of equal materials, test numbers ascending within them under both
    // orders of the material; equal rows keep the order they had.
    KeyedGrid grid;
    TwoColumnGrid(grid);
    grid.AddColumn(QStringLiteral("test"), QStringLiteral("Test"));
    grid.ColumnSortKind(3, KeyedGrid::SortNumber);
    const QStringList materials{"b", "a", "B", "a", "b", "a"};
    const QList<qint32> tests{7, 3, 2, 1, 2, 3};
    grid.Rows(6);
    for (qint32 row = 1; row <= 6; ++row) {
        grid.CellNumber(row, 1, row);
        grid.CellText(row, 2, materials[row - 1]);
        grid.CellText(row, 3, tests[row - 1]);
    }
    grid.Sort(2, false, 3, false);
    EXPECT_EQ(RowIds(grid), (QList<qint64>{4, 2, 6, 3, 5, 1}));
    grid.Sort(2, true, 3, false);
    EXPECT_EQ(RowIds(grid), (QList<qint64>{3, 5, 1, 4, 2, 6}));
    // A column outside the grid sorts nothing.
    grid.Sort(9, false);
    EXPECT_EQ(RowIds(grid), (QList<qint64>{3, 5, 1, 4, 2, 6}));
}

// A sort is one layout change: no per-row signal, the selection and the
// current cell stay with their rows. With redraw off a regroup (group rows
// removed, sort, group rows inserted, heights and hidden rows set) reaches the
// view in one reset when redraw comes back, and the view only then shows the
// rows' heights; hidden rows take no height.
TEST(KeyedGridRows, SortAndRegroupReachTheViewInOneStep)
{
    KeyedGrid grid;
    TwoColumnGrid(grid);
    grid.MultiSelect(true);
    grid.RowHeight(17);
    grid.Rows(6);
    const QStringList texts{"d", "b", "f", "a", "e", "c"};
    for (qint32 row = 1; row <= 6; ++row) {
        grid.CellNumber(row, 1, row);
        grid.CellText(row, 2, texts[row - 1]);
    }
    grid.RowPixelHeight(2, 30); // "b"
    grid.CellSelected(5, 1, true); // "e"
    grid.SetCurrentCell(3, 2);      // "f"
    QSignalSpy layouts(grid.model(), &QAbstractItemModel::layoutChanged);
    QSignalSpy changes(grid.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserts(grid.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(grid.model(), &QAbstractItemModel::modelReset);
    QSignalSpy selections(&grid, &KeyedGrid::SelectionChange);
    grid.Sort(2, false);
    EXPECT_EQ(RowIds(grid), (QList<qint64>{4, 2, 6, 1, 5, 3}));
    EXPECT_EQ(layouts.count(), 1);
    EXPECT_EQ(changes.count() + inserts.count() + resets.count(), 0);
    EXPECT_EQ(selections.count(), 0);
    EXPECT_EQ(grid.SelectedRows(), (QList<qint32>{5}));
    EXPECT_EQ(grid.CurrentRow(), 6);
    EXPECT_EQ(grid.CurrentColumn(), 2);
    EXPECT_EQ(grid.rowHeight(1), 30);
    EXPECT_EQ(grid.rowHeight(0), 17);
    // Sorting rows already in order changes nothing at all.
    grid.Sort(2, false);
    EXPECT_EQ(layouts.count(), 1);

    grid.Redraw(false);
    grid.RemoveRows({1});
    grid.Sort(2, true);
    grid.InsertRows(1, 1);
    grid.RowIsGroup(1, true);
    grid.RowPixelHeight(1, 36);
    grid.InsertRows(grid.Rows() + 1, 1);
    grid.RowIsGroup(grid.Rows(), true);
    grid.RowVisible(3, false);
    EXPECT_EQ(layouts.count() + changes.count() + inserts.count() + resets.count(), 1); // the sort's layout
    EXPECT_EQ(grid.rowHeight(0), 17); // the view has not caught up yet
    grid.Redraw(true);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserts.count() + changes.count(), 0);
    EXPECT_EQ(RowIds(grid), (QList<qint64>{0, 3, 5, 1, 6, 2, 0}));
    EXPECT_EQ(grid.rowHeight(0), 36);
    EXPECT_EQ(grid.rowHeight(5), 30);
    EXPECT_TRUE(grid.isRowHidden(2));
    EXPECT_EQ(grid.rowViewportPosition(3) - grid.rowViewportPosition(1), 17); // row 3 takes no height
    // The grid's row height changes the rest and keeps the rows' own.
    grid.RowHeight(20);
    EXPECT_EQ(grid.rowHeight(1), 20);
    EXPECT_EQ(grid.rowHeight(0), 36);
    EXPECT_EQ(grid.rowHeight(5), 30);
    EXPECT_TRUE(grid.isRowHidden(2));
    grid.RowVisible(3, true);
    EXPECT_EQ(grid.rowHeight(2), 20);
}

// Rows put in a given order move with every property, the key look-ups, the
// selection and the current cell, in one layout change; an order that does
// not name every row exactly once changes nothing, nor does the order the rows
// already have. With redraw off the view catches up in one step.
TEST(KeyedGridRows, OrderRowsMovesWholeRowsOrNothing)
{
    KeyedGrid grid;
    TwoColumnGrid(grid);
    grid.MultiSelect(true);
    grid.RowHeight(17);
    grid.Rows(6);
    for (qint32 row = 1; row <= 6; ++row) {
        grid.CellNumber(row, 1, row);
        grid.RowKey(row, QStringLiteral("r%1").arg(row));
    }
    grid.RowPixelHeight(2, 30);
    grid.RowIsGroup(4, true);
    grid.CellSelected(5, 1, true);
    grid.SetCurrentCell(3, 2);
    QSignalSpy layouts(grid.model(), &QAbstractItemModel::layoutChanged);
    QSignalSpy selections(&grid, &KeyedGrid::SelectionChange);

    const struct {
        const char* what;
        std::vector<qint32> order;
    } refused[] = {
        {"too few rows", {1, 2, 3}},
        {"too many rows", {1, 2, 3, 4, 5, 6, 6}},
        {"a row twice", {1, 1, 2, 3, 4, 5}},
        {"row 0", {0, 1, 2, 3, 4, 5}},
        {"a row past the end", {2, 3, 4, 5, 6, 7}},
        {"the order the rows have", {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        grid.OrderRows(c.order);
        EXPECT_EQ(RowIds(grid), (QList<qint64>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(layouts.count(), 0);
    }

    grid.OrderRows({4, 2, 6, 1, 5, 3});
    EXPECT_EQ(RowIds(grid), (QList<qint64>{4, 2, 6, 1, 5, 3}));
    EXPECT_EQ(layouts.count(), 1);
    EXPECT_EQ(selections.count(), 0);
    EXPECT_EQ(grid.SelectedRows(), (QList<qint32>{5}));
    EXPECT_EQ(grid.CurrentRow(), 6);
    EXPECT_EQ(grid.FindRowByKey(QStringLiteral("r1")), 4);
    EXPECT_EQ(grid.FindRowByKey(QStringLiteral("r3")), 6);
    EXPECT_TRUE(grid.RowIsGroup(1));
    EXPECT_EQ(grid.RowPixelHeight(2), 30);
    EXPECT_EQ(grid.rowHeight(1), 30);
    EXPECT_EQ(grid.rowHeight(0), 17);

    grid.Redraw(false);
    grid.OrderRows({6, 5, 4, 3, 2, 1});
    EXPECT_EQ(RowIds(grid), (QList<qint64>{3, 5, 1, 6, 2, 4}));
    EXPECT_EQ(grid.RowPixelHeight(5), 30);
    grid.Redraw(true);
    EXPECT_EQ(grid.rowHeight(4), 30);
    EXPECT_EQ(grid.rowHeight(1), 17);
    EXPECT_EQ(grid.FindRowByKey(QStringLiteral("r2")), 5);
    EXPECT_EQ(grid.SelectedRows(), (QList<qint32>{2}));
}

// A refill with redraw off that selects a row and sets the current cell at its
// end (the view still shows the old rows then) keeps both when redraw comes back.
TEST(KeyedGridRows, SelectionMadeDuringARefillSurvivesTheCatchUp)
{
    KeyedGrid grid;
    TwoColumnGrid(grid);
    grid.MultiSelect(true);
    grid.Rows(2);
    grid.CellSelected(1, 1, true);
    QSignalSpy selections(&grid, &KeyedGrid::SelectionChange);
    grid.Redraw(false);
    grid.Rows(0);
    grid.Rows(4);
    grid.CellSelected(3, 1, true);
    grid.SetCurrentCell(4, 2);
    grid.Redraw(true);
    EXPECT_EQ(grid.SelectedRows(), (QList<qint32>{3}));
    EXPECT_EQ(grid.CurrentRow(), 4);
    EXPECT_EQ(grid.CurrentColumn(), 2);
    EXPECT_GE(selections.count(), 2); // the old selection dropped, the new one made
}

// Columns without a key: any number of them, never found by key, and the keyed
// ones still are.
TEST(KeyedGridRows, ColumnsWithoutAKey)
{
    KeyedGrid grid;
    EXPECT_EQ(grid.AddColumn(QString(), QStringLiteral("One")), 1);
    EXPECT_EQ(grid.AddColumn(QStringLiteral("k"), QStringLiteral("Keyed")), 2);
    EXPECT_EQ(grid.AddColumn(QString(), QStringLiteral("Two")), 3);
    EXPECT_EQ(grid.AddColumn(QString(), QStringLiteral("Before k"), KeyedGrid::AlignLeft, -1, -1, true, false,
                             QStringLiteral("k")),
              2);
    EXPECT_EQ(grid.Columns(), 4);
    EXPECT_EQ(grid.ColumnIndex(QString()), 0);
    EXPECT_EQ(grid.ColumnIndex(QStringLiteral("k")), 3);
    EXPECT_EQ(grid.AddColumn(QStringLiteral("k"), QStringLiteral("Again")), 0);
    EXPECT_EQ(grid.ColumnHeader(4), QStringLiteral("Two"));
    grid.ColumnIcon(4, 3);
    EXPECT_EQ(grid.ColumnIcon(4), 3);
    grid.ColumnIcon(4, -1);
    EXPECT_EQ(grid.ColumnIcon(4), -1);
}

// The user's clicks and keys offscreen, on the viewport: a click is a left
// press and release on one cell; a double click gives one click, then the
// double click; the current cell's moves, key releases, space, the menu key
// and Shift+F10 arrive; a right press is a mouse-down, no menu request; the
// selection's changes by the user and by code are told.
TEST(KeyedGridRows, ClicksKeysAndTheCurrentCell)
{
    KeyedGrid grid;
    TwoColumnGrid(grid);
    grid.Rows(4);
    grid.MultiSelect(true);
    grid.resize(300, 200);
    grid.show();
    const auto centre = [&](qint32 row, qint32 column) {
        return grid.visualRect(grid.model()->index(row - 1, column - 1)).center();
    };
    QList<QString> seen;
    QObject::connect(&grid, &KeyedGrid::Click, [&](qint32 r, qint32 c) { seen << QStringLiteral("click %1,%2").arg(r).arg(c); });
    QObject::connect(&grid, &KeyedGrid::DblClick, [&](qint32 r, qint32 c) { seen << QStringLiteral("double %1,%2").arg(r).arg(c); });
    QObject::connect(&grid, &KeyedGrid::CurrentCellChange,
                     [&](qint32 r, qint32 c) { seen << QStringLiteral("current %1,%2").arg(r).arg(c); });
    QObject::connect(&grid, &KeyedGrid::ContextMenuRequest,
                     [&](const QPoint& at) { seen << QStringLiteral("menu %1,%2").arg(at.x()).arg(at.y()); });
    QObject::connect(&grid, &KeyedGrid::KeyUp, [&](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Control)
            seen << QStringLiteral("ctrl up");
    });
    QObject::connect(&grid, &KeyedGrid::KeyDown, [&](int key, Qt::KeyboardModifiers, bool&) {
        if (key == Qt::Key_Space)
            seen << QStringLiteral("space");
    });
    QSignalSpy selections(&grid, &KeyedGrid::SelectionChange);

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(2, 1));
    EXPECT_EQ(seen, (QList<QString>{"current 2,1", "click 2,1"}));
    EXPECT_GE(selections.count(), 1);
    seen.clear();
    // Pressed on one cell, released on another: no click.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, centre(3, 2));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, centre(4, 2));
    EXPECT_FALSE(seen.contains(QStringLiteral("click 3,2")));
    EXPECT_FALSE(seen.contains(QStringLiteral("click 4,2")));
    seen.clear();
    // A double click as the window system gives it: a click, then a press
    // that is a double click, and its release.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(1, 2));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centre(1, 2));
    seen.removeAll(QStringLiteral("current 1,2"));
    EXPECT_EQ(seen, (QList<QString>{"click 1,2", "double 1,2"}));
    seen.clear();
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, centre(2, 2));
    EXPECT_FALSE(std::any_of(seen.cbegin(), seen.cend(), [](const QString& s) { return s.startsWith("menu") || s.startsWith("click"); }));
    seen.clear();

    // Keys: the arrow moves the current cell; Ctrl's release, space, the menu keys.
    grid.setFocus();
    grid.SetCurrentCell(2, 2);
    seen.clear();
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Control);
    QTest::keyClick(&grid, Qt::Key_Space);
    const QPoint current = centre(3, 2);
    QTest::keyClick(&grid, Qt::Key_Menu);
    QTest::keyClick(&grid, Qt::Key_F10, Qt::ShiftModifier);
    const QString menu = QStringLiteral("menu %1,%2").arg(current.x()).arg(current.y());
    EXPECT_EQ(seen, (QList<QString>{"current 3,2", "ctrl up", "space", menu, menu}));
    EXPECT_EQ(grid.CurrentRow(), 3);
    // The window system's own event after the menu key asks nothing more; a
    // keyboard menu event alone does.
    seen.clear();
    QContextMenuEvent fromKey(QContextMenuEvent::Keyboard, current, grid.viewport()->mapToGlobal(current));
    QCoreApplication::sendEvent(grid.viewport(), &fromKey);
    EXPECT_TRUE(seen.isEmpty());
    QCoreApplication::sendEvent(grid.viewport(), &fromKey);
    EXPECT_EQ(seen, (QList<QString>{menu}));
    // The menu event of a right press is left to the parents.
    QContextMenuEvent fromMouse(QContextMenuEvent::Mouse, current, grid.viewport()->mapToGlobal(current));
    QCoreApplication::sendEvent(grid.viewport(), &fromMouse);
    EXPECT_FALSE(fromMouse.isAccepted());
    EXPECT_EQ(seen, (QList<QString>{menu}));

    // The cell under a point, and none below the last row.
    qint32 row = -1;
    qint32 column = -1;
    EXPECT_TRUE(grid.CellFromPoint(centre(4, 2), row, column));
    EXPECT_EQ(row, 4);
    EXPECT_EQ(column, 2);
    EXPECT_FALSE(grid.CellFromPoint(QPoint(5, grid.viewport()->height() - 2), row, column));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);

    // The current cell set by code moves without selecting; the selection by
    // code is told, and so is its loss when every row goes.
    grid.CellSelected(1, 1, false);
    grid.CellSelected(2, 1, false);
    const QList<qint32> before = grid.SelectedRows();
    grid.SetCurrentCell(4, 1);
    EXPECT_EQ(grid.SelectedRows(), before);
    selections.clear();
    grid.CellSelected(4, 1, true);
    EXPECT_EQ(selections.count(), 1);
    grid.RemoveRows({1, 2, 3, 4});
    EXPECT_EQ(selections.count(), 2);
    EXPECT_TRUE(grid.SelectedRows().isEmpty());
}

// A grid with group rows, as a user sees it: each group row one span over the
// columns (no cell lines inside), its extra icon in the first 16 pixels, its
// caption from the row-text column's start, bold where the cell says so; the
// file rows below with their icons; a cell's tool tip shown on a help event.
TEST(KeyedGridRows, GroupRowsIconsBoldAndToolTips)
{
    IconList icons;
    const QList<QColor> colours{QColor(220, 0, 0), QColor(0, 160, 0), QColor(0, 0, 220)};
    for (qint32 i = 0; i < colours.size(); ++i) {
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(colours[i]);
        icons.SetPicture(i + 1, picture);
    }
    KeyedGrid grid;
    grid.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    grid.SetImageList(&icons);
    grid.GridLineColor(QColor(222, 222, 222));
    grid.RowHeight(17);
    grid.AddColumn(QString(), QString(), KeyedGrid::AlignLeft, -1, 16);
    grid.AddColumn(QStringLiteral("tick"), QString(), KeyedGrid::AlignLeft, -1, 40);
    grid.AddColumn(QStringLiteral("name"), QStringLiteral("File Name"), KeyedGrid::AlignLeft, -1, 140);
    grid.AddColumn(QStringLiteral("size"), QStringLiteral("Size"), KeyedGrid::AlignRight, -1, 90);
    grid.RowTextColumn(3);
    EXPECT_EQ(grid.RowTextColumn(), 3);
    grid.Redraw(false);
    grid.Rows(6);
    const auto group = [&](qint32 row, const QString& caption, bool bold, qint32 expander) {
        grid.RowIsGroup(row, true);
        grid.RowPixelHeight(row, 36);
        grid.CellText(row, 1, caption);
        grid.CellBold(row, 1, bold);
        grid.CellExtraIcon(row, 1, expander);
    };
    group(1, QStringLiteral("Material: Limestone"), true, 1);
    group(4, QStringLiteral("Material: Limestone"), false, 2);
    for (const qint32 row : {2, 3, 5, 6}) {
        grid.CellIcon(row, 2, 3);
        grid.CellText(row, 3, QStringLiteral("run_%1.tzb").arg(row));
        grid.CellText(row, 4, QStringLiteral("%1 KB").arg(row * 128));
    }
    grid.CellToolTip(5, 3, QStringLiteral("The header could not be read"));
    grid.Redraw(true);
    grid.resize(320, 200);
    grid.show();

    const QImage image = grid.grab().toImage();
    const QString saved = QDir(test::TestOutputDir()).filePath(QStringLiteral("keyed-grid-groups.png"));
    QDir().mkpath(test::TestOutputDir());
    EXPECT_TRUE(image.save(saved));
    const QPoint offset = grid.viewport()->pos();
    const auto rowRect = [&](qint32 row) {
        return QRect(0, grid.rowViewportPosition(row - 1), grid.viewport()->width(), grid.rowHeight(row - 1))
            .translated(offset);
    };
    const auto columnStart = [&](qint32 column) { return grid.columnViewportPosition(column - 1) + offset.x(); };
    // Dark pixels (text) of a row between two x positions.
    const auto ink = [&](const QRect& row, int from, int to) {
        int count = 0;
        for (int y = row.top(); y < row.bottom(); ++y) {
            for (int x = from; x < to; ++x)
                count += image.pixelColor(x, y).lightness() < 100 ? 1 : 0;
        }
        return count;
    };
    const QRect first = rowRect(1);
    const QRect fourth = rowRect(4);
    EXPECT_EQ(first.height(), 36);
    // Expander icons in the first 16 pixels: expanded red, collapsed green.
    EXPECT_EQ(image.pixelColor(offset.x() + 8, first.center().y()), colours[0]);
    EXPECT_EQ(image.pixelColor(offset.x() + 8, fourth.center().y()), colours[1]);
    // One span: no cell line between the columns inside a group row, but in a file row.
    const QColor line(222, 222, 222);
    const int edge = columnStart(3) - 1;
    EXPECT_NE(image.pixelColor(edge, first.center().y()), line);
    EXPECT_EQ(image.pixelColor(edge, rowRect(2).center().y()), line);
    // The caption starts at the row-text column, bold draws more ink.
    EXPECT_EQ(ink(first, offset.x() + 17, columnStart(3)), 0);
    const int boldInk = ink(first, columnStart(3), offset.x() + grid.viewport()->width());
    const int plainInk = ink(fourth, columnStart(3), offset.x() + grid.viewport()->width());
    EXPECT_GT(plainInk, 0);
    EXPECT_GT(boldInk, plainInk);
    // The file rows' icons.
    EXPECT_EQ(image.pixelColor(columnStart(2) + 10, rowRect(2).center().y()), colours[2]);

    // The tool tip of a cell.
    const QPoint at = grid.visualRect(grid.model()->index(4, 2)).center();
    QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(grid.viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("The header could not be read"));
    QToolTip::hideText();
}
