#include "platform/KeyedGrid.h"
#include "platform/IconList.h"

#include "support/RecordingPaintDevice.h"
#include "support/ScopedLocale.h"
#include "support/TestEnvironment.h"

#include <QFont>
#include <QFontMetrics>
#include <QCoreApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyleOptionHeader>
#include <QToolTip>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace sorvala;

namespace {

QStringList ColumnKeys(const KeyedGrid& grid)
{
    QStringList keys;
    for (qint32 c = 1; c <= grid.Columns(); ++c)
        keys << grid.ColumnKey(c);
    return keys;
}

// The last row holding the key, by looking at every row.
qint32 LastRowByScan(const KeyedGrid& grid, qint32 column, const QString& key)
{
    qint32 found = 0;
    for (qint32 row = 1; row <= grid.Rows(); ++row) {
        if (grid.CellKey(row, column) == key)
            found = row;
    }
    return found;
}

// Pixels that differ between two images of one size (all of them when the sizes differ).
qint64 DifferingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return static_cast<qint64>(std::max(a.width() * a.height(), b.width() * b.height()));
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    qint64 differing = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x)
            differing += l[x] != r[x];
    }
    return differing;
}

} // namespace

// Columns by key and position: insertion before a key moves the later columns,
// and the key look-up follows; a key in use or an unknown key to insert before
// adds nothing.
TEST(KeyedGrid, ColumnsByKeyAndPosition)
{
    KeyedGrid grid;
    EXPECT_EQ(grid.ColumnIndex(QStringLiteral("a")), 0);
    EXPECT_EQ(grid.AddColumn(QStringLiteral("a"), QStringLiteral("A")), 1);
    EXPECT_EQ(grid.AddColumn(QStringLiteral("c"), QStringLiteral("C"), KeyedGrid::AlignRight, -1, 40, false, true,
                             QString(), false, QStringLiteral("3SF")),
              2);
    EXPECT_EQ(grid.AddColumn(QStringLiteral("b"), QStringLiteral("B"), KeyedGrid::AlignCentre, -1, -1, true, false,
                             QStringLiteral("c")),
              2);
    EXPECT_EQ(ColumnKeys(grid), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(grid.ColumnIndex(QStringLiteral("c")), 3);
    EXPECT_EQ(grid.ColumnIndex(QStringLiteral("C")), 0); // keys compare exactly

    EXPECT_EQ(grid.AddColumn(QStringLiteral("b"), QStringLiteral("again")), 0);
    EXPECT_EQ(grid.AddColumn(QStringLiteral("d"), QStringLiteral("D"), 0, -1, -1, true, false, QStringLiteral("zz")), 0);
    EXPECT_EQ(grid.Columns(), 3);
    EXPECT_EQ(grid.ColumnHeader(2), QStringLiteral("B"));

    // What the column was made with, as read back and as the view shows it.
    EXPECT_EQ(grid.ColumnAlignment(3), KeyedGrid::AlignRight);
    EXPECT_EQ(grid.ColumnWidth(3), 40);
    EXPECT_FALSE(grid.ColumnVisible(3));
    EXPECT_TRUE(grid.isColumnHidden(2));
    EXPECT_TRUE(grid.ColumnFixedWidth(3));
    EXPECT_FALSE(grid.ColumnIncludeInSelect(3));
    EXPECT_EQ(grid.ColumnFormat(3), QStringLiteral("3SF"));
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("B"));
    grid.ColumnVisible(3, true);
    EXPECT_FALSE(grid.isColumnHidden(2));
    EXPECT_EQ(grid.columnWidth(2), 40);
    EXPECT_EQ(grid.columnWidth(0), grid.horizontalHeader()->defaultSectionSize());
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(2), QHeaderView::Fixed);

    // Positions outside the grid read empty and take no writes.
    for (const qint32 column : {0, 4, -1}) {
        SCOPED_TRACE(column);
        grid.ColumnHeader(column, QStringLiteral("x"));
        grid.ColumnVisible(column, false);
        EXPECT_TRUE(grid.ColumnHeader(column).isEmpty());
        EXPECT_TRUE(grid.ColumnKey(column).isEmpty());
        EXPECT_FALSE(grid.ColumnVisible(column));
    }
}

// Cells follow the row count; a position outside the grid reads empty and a
// write there changes nothing.
TEST(KeyedGrid, CellsFollowTheRowCount)
{
    KeyedGrid grid;
    grid.AddColumn(QStringLiteral("a"), QString());
    grid.AddColumn(QStringLiteral("b"), QString(), KeyedGrid::AlignRight);
    grid.Rows(3);
    grid.CellDetails(3, 1, QStringLiteral("text"), KeyedGrid::AlignCentre, QColor(1, 2, 3), QColor(4, 5, 6), 7, true);
    grid.CellKey(3, 1, QStringLiteral("k"));
    EXPECT_EQ(grid.CellText(3, 1).toString(), QStringLiteral("text"));
    EXPECT_EQ(grid.CellTextAlign(3, 1), KeyedGrid::AlignCentre);
    EXPECT_EQ(grid.CellBackColor(3, 1), QColor(1, 2, 3));
    EXPECT_EQ(grid.CellForeColor(3, 1), QColor(4, 5, 6));
    EXPECT_EQ(grid.CellIndent(3, 1), 7);
    EXPECT_TRUE(grid.CellElided(3, 1));
    EXPECT_EQ(grid.CellTextAlign(2, 2), KeyedGrid::AlignRight); // the column's, until the cell has its own

    // The view's model shows the same.
    const QModelIndex index = grid.model()->index(2, 0);
    EXPECT_EQ(index.data(Qt::DisplayRole).toString(), QStringLiteral("text"));
    EXPECT_EQ(index.data(Qt::BackgroundRole).value<QColor>(), QColor(1, 2, 3));
    EXPECT_EQ(index.data(Qt::ForegroundRole).value<QColor>(), QColor(4, 5, 6));
    EXPECT_EQ(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignHCenter | Qt::AlignVCenter);

    grid.Rows(2);
    grid.Rows(3);
    EXPECT_FALSE(grid.CellText(3, 1).isValid()); // the dropped row comes back empty
    EXPECT_TRUE(grid.CellKey(3, 1).isEmpty());
    EXPECT_FALSE(grid.CellBackColor(3, 1).isValid());

    struct Case {
        qint32 row, column;
    };
    for (const Case c : {Case{0, 1}, Case{4, 1}, Case{1, 0}, Case{1, 3}, Case{-2, -2}}) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        grid.CellDetails(c.row, c.column, QStringLiteral("x"), 2, Qt::red, Qt::red, 1, true);
        grid.CellKey(c.row, c.column, QStringLiteral("x"));
        EXPECT_FALSE(grid.CellText(c.row, c.column).isValid());
        EXPECT_TRUE(grid.CellKey(c.row, c.column).isEmpty());
        EXPECT_EQ(grid.FindRowByCellKey(c.column, QStringLiteral("x")), 0);
    }
    grid.Rows(-5);
    EXPECT_EQ(grid.Rows(), 0);
}

// Room made ahead for rows changes neither the row count nor a cell; rows then
// added a few at a time come empty, the earlier ones keep their cells, keys and
// order, and a column added later has every row.
TEST(KeyedGrid, RowsReservedAheadFillAPieceAtATime)
{
    KeyedGrid grid;
    grid.AddColumn(QStringLiteral("a"), QString());
    grid.Rows(2);
    grid.CellText(2, 1, QStringLiteral("kept"));
    grid.RowKey(2, QStringLiteral("k2"));
    grid.ReserveRows(50);
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.CellText(2, 1).toString(), QStringLiteral("kept"));
    grid.ReserveRows(-1); // nothing to make room for
    EXPECT_EQ(grid.Rows(), 2);
    for (const qint32 piece : {3, 7, 0, 40}) {
        SCOPED_TRACE(piece);
        const qint32 first = grid.Rows() + 1;
        grid.Rows(grid.Rows() + piece);
        for (qint32 r = first; r <= grid.Rows(); ++r) {
            EXPECT_FALSE(grid.CellText(r, 1).isValid());
            grid.CellText(r, 1, r);
        }
        EXPECT_EQ(grid.CellText(2, 1).toString(), QStringLiteral("kept"));
        EXPECT_EQ(grid.FindRowByKey(QStringLiteral("k2")), 2);
    }
    ASSERT_EQ(grid.Rows(), 52); // past the room made: the grid still grows
    EXPECT_EQ(grid.CellText(52, 1).toInt(), 52);
    grid.AddColumn(QStringLiteral("b"), QString());
    grid.CellText(52, 2, QStringLiteral("late"));
    EXPECT_EQ(grid.CellText(52, 2).toString(), QStringLiteral("late"));
    EXPECT_EQ(grid.CellText(52, 1).toInt(), 52);
}

// The row of a key comes from a hash: whatever order keys are written,
// overwritten, cleared and rows dropped in, it must name the same row as a
// search of every row (the last match).
TEST(KeyedGrid, RowByKeyAgreesWithASearchOfEveryRow)
{
    KeyedGrid grid;
    grid.AddColumn(QStringLiteral("a"), QString());
    grid.AddColumn(QStringLiteral("b"), QString());
    const QStringList keys{QString(), QStringLiteral("k1"), QStringLiteral("k2"), QStringLiteral("K1"),
                           QStringLiteral("k3")};
    QRandomGenerator random(28);
    for (int step = 0; step < 3000; ++step) {
        const quint32 what = random.bounded(10);
        if (what == 0) {
            grid.Rows(static_cast<qint32>(random.bounded(12)));
        } else if (what == 1) {
            grid.Rows(grid.Rows() + 1);
        } else if (grid.Rows() > 0) {
            const qint32 row = static_cast<qint32>(random.bounded(grid.Rows())) + 1;
            grid.CellKey(row, static_cast<qint32>(random.bounded(2)) + 1,
                         keys[static_cast<qsizetype>(random.bounded(keys.size()))]);
        }
        for (qint32 column = 1; column <= 2; ++column) {
            for (const QString& key : keys) {
                const qint32 expected = LastRowByScan(grid, column, key);
                if (grid.FindRowByCellKey(column, key) != expected) {
                    FAIL() << "step " << step << " column " << column << " key '" << key.toStdString()
                           << "': expected row " << expected;
                }
            }
        }
    }
}

// Numbers show in their column's format with the user's decimal separator;
// texts show as they are; a changed format reshows the column. "nSF" keeps
// every integer digit and pads to n significant figures with zeros: with
// e = Int(Log10(|x|)), n - 1 - e decimals while e < n - 1, else none.
TEST(KeyedGrid, NumbersShowInTheColumnFormat)
{
    struct Case {
        QVariant value;
        const char* format;
        const char* shown; // with "." for the user's separator
    };
    const Case cases[] = {
        {QVariant(1234.5678F), "3SF", "1235"},     {QVariant(0.0123456F), "3SF", "0.0123"},
        {QVariant(2.5F), "3SF", "2.50"},            {QVariant(-45.678F), "3SF", "-45.7"},
        {QVariant(1.5), "3SF", "1.50"},             {QVariant(1234.4), "3SF", "1234"},
        {QVariant(9.9986F), "3SF", "10.00"},        {QVariant(7.499999F), "3SF", "7.50"},
        {QVariant(1.9048F), "3SF", "1.90"},         {QVariant(0.05), "3SF", "0.0500"},
        {QVariant(45.0F), "3SF", "45.0"},           {QVariant(0.0F), "3SF", "0"},
        {QVariant(123456.7), "3SF", "123457"},      {QVariant(0.5F), "1SF", "0.5"},
        {QVariant(4.854102F), "2SF", "4.9"},        {QVariant(4.854102F), "6SF", "4.85410"},
        {QVariant(3.14159), "0.00", "3.14"},        {QVariant(2.7F), "0", "3"},
        {QVariant(0.1F), "", "0.1"},                {QVariant(12.5), "", "12.5"},
        {QVariant(qint32(-7)), "0.0", "-7.0"},      {QVariant(qint32(42)), "", "42"},
        {QVariant(QStringLiteral("1.5")), "3SF", "1.5"},
        // The decimals the size asks for, as a table grouped by data file shows its values.
        {QVariant(0.0523), "AutoDecimals", "0.0523"}, {QVariant(0.5F), "AutoDecimals", "0.500"},
        {QVariant(1.5), "AutoDecimals", "1.50"},      {QVariant(52.858925), "AutoDecimals", "52.9"},
        {QVariant(142.5), "AutoDecimals", "143"},     {QVariant(qint32(143)), "AutoDecimals", "143"},
        {QVariant(0.0), "AutoDecimals", "0"},         {QVariant(QStringLiteral("0012")), "AutoDecimals", "0012"},
    };
    for (const auto& run : test::kLocales) {
        test::ScopedLocale locale(run.locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << run.name << " " << c.format << " " << c.shown);
            KeyedGrid grid;
            grid.AddColumn(QStringLiteral("v"), QString(), KeyedGrid::AlignRight, -1, -1, true, false, QString(), true,
                           QString::fromUtf8(c.format));
            grid.Rows(1);
            grid.CellText(1, 1, c.value);
            const QString expected = c.value.typeId() == QMetaType::QString ? QString::fromUtf8(c.shown)
                                                                            : test::InLocale(c.shown, run.point);
            EXPECT_EQ(grid.CellFormattedText(1, 1), expected);
            EXPECT_EQ(grid.model()->index(0, 0).data().toString(), expected);
            EXPECT_EQ(grid.CellText(1, 1), c.value); // the value itself is kept
        }
    }
    test::ScopedLocale c(QLocale::c());
    KeyedGrid grid;
    grid.AddColumn(QStringLiteral("v"), QString(), 2, -1, -1, true, false, QString(), true, QStringLiteral("3SF"));
    grid.Rows(1);
    grid.CellText(1, 1, QVariant(1.23456F));
    grid.ColumnFormat(1, QStringLiteral("0.0000"));
    EXPECT_EQ(grid.CellFormattedText(1, 1), QStringLiteral("1.2346"));
}

// With redraw off the view hears nothing of a refill; switching it on brings the
// view up to date in one step, with the columns' visibility and widths, and a
// width the user gave a column survives.
TEST(KeyedGrid, RedrawOffBatchesTheRefill)
{
    KeyedGrid grid;
    grid.resize(600, 300);
    grid.AddColumn(QStringLiteral("a"), QStringLiteral("A"));
    grid.AddColumn(QStringLiteral("b"), QStringLiteral("B"));
    grid.horizontalHeader()->resizeSection(1, 77); // as a user drags it
    EXPECT_EQ(grid.ColumnWidth(2), 77);

    QSignalSpy inserted(grid.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(grid.model(), &QAbstractItemModel::modelReset);
    grid.Redraw(false);
    EXPECT_FALSE(grid.Redraw());
    for (int i = 0; i < 50; ++i) {
        grid.Rows(grid.Rows() + 1);
        grid.CellText(grid.Rows(), 1, QStringLiteral("row %1").arg(i));
    }
    grid.AddColumn(QStringLiteral("c"), QStringLiteral("C"), 0, -1, 55);
    grid.ColumnVisible(1, false);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(reset.count(), 0);
    grid.Redraw(true);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(grid.model()->rowCount(), 50);
    EXPECT_EQ(grid.model()->index(49, 0).data().toString(), QStringLiteral("row 49"));
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_EQ(grid.columnWidth(1), 77);
    EXPECT_EQ(grid.columnWidth(2), 55);

    // Cell changes alone while off: one change for the whole grid, no reset.
    grid.Redraw(false);
    grid.CellText(1, 2, QStringLiteral("x"));
    grid.CellBackColor(2, 2, Qt::red);
    grid.Redraw(true);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), QStringLiteral("x"));

    // With redraw on, each change reaches the view at once.
    grid.Rows(51);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(grid.model()->rowCount(), 51);
}

// A text too wide is cut after its last whole word that fits with the ellipsis.
TEST(KeyedGrid, ElidesAtAWord)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    const QString text = QStringLiteral("Stability and Variable Flow Rate");
    const QString ellipsis = QStringLiteral("\u2026");
    for (const char* prefix : {"Stability and Variable Flow", "Stability and Variable", "Stability and", "Stability"}) {
        SCOPED_TRACE(prefix);
        const int width = metrics.horizontalAdvance(QString::fromUtf8(prefix) + ellipsis);
        EXPECT_EQ(KeyedGridElideAtWord(metrics, text, width), QString::fromUtf8(prefix) + ellipsis);
        EXPECT_EQ(KeyedGridElideAtWord(metrics, text, width + 1), QString::fromUtf8(prefix) + ellipsis);
    }
    EXPECT_EQ(KeyedGridElideAtWord(metrics, text, metrics.horizontalAdvance(text)), text);
    // Not even the first word fits: cut within it.
    const QString cut = KeyedGridElideAtWord(metrics, text, metrics.horizontalAdvance(QStringLiteral("Stab")));
    EXPECT_TRUE(cut.endsWith(ellipsis));
    EXPECT_TRUE(QStringLiteral("Stability").startsWith(cut.chopped(1)));
}

// Texts drawn from the layouts a grid keeps between paints are the very pixels
// QPainter::drawText gives, on the paint that makes the layouts and on the next
// that reuses them: left, centred and right, bold, indented from either side,
// cut at a word or within one, coloured, beside an icon, selected, with a tab,
// a line break or length variants in them, on rows of odd and even height. A
// text, font, width or boldness changed afterwards is drawn anew, not as kept.
TEST(KeyedGrid, KeptTextLayoutsDrawTheSamePixelsAsDrawText)
{
    IconList icons;
    QImage blue(12, 12, QImage::Format_ARGB32);
    blue.fill(QColor(0, 0, 255));
    icons.SetPicture(2, blue);
    KeyedGrid grid;
    grid.SetImageList(&icons);
    grid.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    grid.AddColumn(QStringLiteral("left"), QStringLiteral("Left"), KeyedGrid::AlignLeft, -1, 110);
    grid.AddColumn(QStringLiteral("centre"), QStringLiteral("Centre"), KeyedGrid::AlignCentre, -1, 97);
    grid.AddColumn(QStringLiteral("right"), QStringLiteral("Right"), KeyedGrid::AlignRight, -1, 110);
    grid.AddColumn(QStringLiteral("cut"), QStringLiteral("Cut"), KeyedGrid::AlignLeft, -1, 120);
    const QStringList texts[] = {
        {"Alpha 1", "Beta", "12.5 ", "Stability and Variable Flow Rate"},
        {"Bold text", "tab\there", "line\nbreak", "Short"},
        {"Indented", "Icon", "Indented right", "Unbreakablewordfartoowideforthecell"},
        {"Selected", "Selected", "99", "Selected row cut at a word"},
        {"Red", "Long variant\x9cShort", "j\u00c5g", "Odd width centred"},
    };
    grid.Rows(5);
    for (qint32 r = 1; r <= 5; ++r) {
        for (qint32 c = 1; c <= 4; ++c)
            grid.CellText(r, c, texts[r - 1][c - 1]);
        grid.CellElided(r, 4, true);
        grid.RowPixelHeight(r, 19 + r);
    }
    grid.CellBold(2, 1, true);
    grid.CellIndent(3, 1, 10);
    grid.CellIndent(3, 3, 8);
    grid.CellIcon(3, 2, 2);
    grid.CellForeColor(5, 1, QColor(200, 0, 0));
    for (qint32 c = 1; c <= 4; ++c)
        grid.CellSelected(4, c, true);
    grid.resize(520, 180);

    const auto grab = [&grid](bool keep) {
        KeyedGridKeepTextLayouts(keep);
        const QImage image = grid.grab().toImage();
        KeyedGridKeepTextLayouts(true);
        return image;
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"as filled", [] {}},
        {"a text changed to another of its length", [&] { grid.CellText(1, 1, QStringLiteral("Omega 7")); }},
        {"a larger font", [&] { grid.setFont(QFont(QStringLiteral("DejaVu Sans"), 11)); }},
        {"the cut column narrower", [&] { grid.ColumnWidth(4, 90); }},
        {"a cell made bold", [&] { grid.CellBold(1, 3, true); }},
    };
    QImage previous;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const QImage made = grab(true);
        const QImage reused = grab(true);
        const QImage plain = grab(false);
        EXPECT_EQ(DifferingPixels(made, plain), 0);
        EXPECT_EQ(DifferingPixels(reused, plain), 0);
        EXPECT_GT(DifferingPixels(plain, previous), 0); // the step shows
        previous = plain;
    }
}

// A caption wider than its column is cut at its end with an ellipsis, whatever
// its alignment, and its full text is the column's tool tip; a caption that fits
// is drawn whole and has none.
TEST(KeyedGrid, CaptionsThatDoNotFitAreCutAtTheirEnd)
{
    KeyedGrid grid;
    grid.AddColumn(QStringLiteral("mass"), QStringLiteral("Initial Mass, g"), KeyedGrid::AlignRight, -1, 50);
    grid.AddColumn(QStringLiteral("pct"), QStringLiteral("Compressibility Percent, %"), KeyedGrid::AlignLeft, -1, 60);
    grid.AddColumn(QStringLiteral("n"), QStringLiteral("No"), KeyedGrid::AlignRight, -1, 80);
    grid.resize(400, 200);
    grid.show();
    QHeaderView* header = grid.horizontalHeader();
    ASSERT_NE(header, nullptr);

    test::RecordingPaintDevice device(QSize(400, 60));
    header->render(&device);
    QStringList drawn;
    for (const auto& text : device.Texts())
        drawn << text.Text;
    SCOPED_TRACE(drawn.join(QStringLiteral(" | ")).toStdString());
    const QString ellipsis = QStringLiteral("\u2026");
    ASSERT_EQ(drawn.size(), 3);
    for (qint32 i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QString full = grid.ColumnHeader(i + 1);
        EXPECT_TRUE(drawn[i].endsWith(ellipsis));
        EXPECT_GT(drawn[i].size(), 1);
        EXPECT_TRUE(full.startsWith(drawn[i].chopped(1)));
        EXPECT_LE(header->fontMetrics().horizontalAdvance(drawn[i]), header->sectionSize(i));
    }
    EXPECT_EQ(drawn[2], QStringLiteral("No"));

    // The tool tips: the full caption where it was cut, nothing where it fits.
    auto tipAt = [&](int section) {
        QToolTip::hideText();
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
        QHelpEvent help(QEvent::ToolTip, at, header->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(header->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // (A tip once shown fades out with a delay: the caption that fits goes first.)
    EXPECT_EQ(tipAt(2), QString());
    EXPECT_EQ(tipAt(0), QStringLiteral("Initial Mass, g"));
    EXPECT_EQ(tipAt(1), QStringLiteral("Compressibility Percent, %"));
    QToolTip::hideText();
}

// Removing rows keeps every column's cells and the key lookup in step; removing
// every column leaves an empty grid that takes new columns.
TEST(KeyedGrid, RemovingRowsAndColumns)
{
    KeyedGrid grid;
    grid.AddColumn(QStringLiteral("a"), QStringLiteral("A"));
    grid.AddColumn(QStringLiteral("b"), QStringLiteral("B"));
    grid.Rows(6);
    for (qint32 row = 1; row <= 6; ++row) {
        grid.CellText(row, 1, QStringLiteral("r%1").arg(row));
        grid.CellKey(row, 2, QStringLiteral("k%1").arg(row));
        grid.CellIcon(row, 2, row);
    }
    ASSERT_EQ(grid.FindRowByCellKey(2, QStringLiteral("k5")), 5);
    for (const bool batched : {false, true}) {
        SCOPED_TRACE(batched);
        KeyedGrid copy;
        copy.AddColumn(QStringLiteral("a"), QStringLiteral("A"));
        copy.AddColumn(QStringLiteral("b"), QStringLiteral("B"));
        copy.Rows(6);
        for (qint32 row = 1; row <= 6; ++row) {
            copy.CellText(row, 1, grid.CellText(row, 1));
            copy.CellKey(row, 2, grid.CellKey(row, 2));
            copy.CellIcon(row, 2, grid.CellIcon(row, 2));
        }
        ASSERT_EQ(copy.FindRowByCellKey(2, QStringLiteral("k5")), 5);
        copy.Redraw(!batched);
        // Repeats and positions outside the grid are ignored.
        copy.RemoveRows({2, 4, 4, 0, 9});
        copy.RemoveRow(1);
        copy.Redraw(true);
        ASSERT_EQ(copy.Rows(), 3);
        ASSERT_EQ(copy.model()->rowCount(), 3);
        QStringList texts;
        for (qint32 row = 1; row <= copy.Rows(); ++row)
            texts << copy.CellText(row, 1).toString() + QLatin1Char('/') + copy.CellKey(row, 2) + QLatin1Char('/')
                         + QString::number(copy.CellIcon(row, 2));
        EXPECT_EQ(texts, (QStringList{"r3/k3/3", "r5/k5/5", "r6/k6/6"}));
        EXPECT_EQ(copy.FindRowByCellKey(2, QStringLiteral("k5")), 2);
        EXPECT_EQ(copy.FindRowByCellKey(2, QStringLiteral("k2")), 0);
    }

    grid.RemoveAllColumns();
    EXPECT_EQ(grid.Columns(), 0);
    EXPECT_EQ(grid.Rows(), 0);
    EXPECT_EQ(grid.ColumnIndex(QStringLiteral("a")), 0);
    EXPECT_EQ(grid.AddColumn(QStringLiteral("a"), QStringLiteral("A again")), 1);
    EXPECT_EQ(grid.model()->columnCount(), 1);
}

// One column removed, in the middle or last, with the view following at once
// or batched: its cells and key go; the columns after it keep their cells,
// cell keys, width, resize mode and visibility one place to the left, found by
// key at their new place. A position outside the grid removes nothing.
TEST(KeyedGrid, RemovingOneColumnMovesTheLaterOnes)
{
    struct Case {
        const char* name;
        qint32 removed;
        bool batched;
        QStringList keys; // left, in order
    };
    const Case cases[] = {
        {"the middle one", 2, false, {"a", "c", "d"}},
        {"the middle one, batched", 2, true, {"a", "c", "d"}},
        {"the first one", 1, false, {"b", "c", "d"}},
        {"the last one", 4, false, {"a", "b", "c"}},
    };
    const QStringList all = {"a", "b", "c", "d"};
    const qint32 widths[] = {30, 50, 70, 90};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        KeyedGrid grid;
        for (qint32 c = 0; c < 4; ++c) {
            // "b" of a fixed width, "c" hidden.
            grid.AddColumn(all[c], all[c].toUpper(), KeyedGrid::AlignLeft, -1, widths[c], c != 2, c == 1);
        }
        grid.Rows(3);
        for (qint32 row = 1; row <= 3; ++row) {
            for (qint32 c = 1; c <= 4; ++c) {
                grid.CellText(row, c, all[c - 1] + QString::number(row));
                grid.CellKey(row, c, QStringLiteral("k") + all[c - 1] + QString::number(row));
            }
        }
        grid.Redraw(!k.batched);
        EXPECT_FALSE(grid.RemoveColumn(0));
        EXPECT_FALSE(grid.RemoveColumn(5));
        EXPECT_TRUE(grid.RemoveColumn(k.removed));
        grid.Redraw(true);
        ASSERT_EQ(ColumnKeys(grid), k.keys);
        ASSERT_EQ(grid.model()->columnCount(), 3);
        EXPECT_EQ(grid.Rows(), 3);
        EXPECT_EQ(grid.ColumnIndex(all[k.removed - 1]), 0);
        for (qint32 c = 1; c <= 3; ++c) {
            const QString key = k.keys[c - 1];
            const qint32 was = static_cast<qint32>(all.indexOf(key));
            SCOPED_TRACE(key.toStdString());
            EXPECT_EQ(grid.ColumnIndex(key), c);
            EXPECT_EQ(grid.ColumnHeader(c), key.toUpper());
            EXPECT_EQ(grid.model()->headerData(c - 1, Qt::Horizontal).toString(), key.toUpper());
            EXPECT_EQ(grid.ColumnWidth(c), widths[was]);
            EXPECT_EQ(grid.ColumnVisible(c), was != 2);
            EXPECT_EQ(grid.isColumnHidden(c - 1), was == 2);
            if (was != 2) {
                EXPECT_EQ(grid.columnWidth(c - 1), widths[was]);
            }
            EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(c - 1),
                      was == 1 ? QHeaderView::Fixed : QHeaderView::Interactive);
            for (qint32 row = 1; row <= 3; ++row) {
                EXPECT_EQ(grid.CellText(row, c).toString(), key + QString::number(row));
                EXPECT_EQ(grid.model()->index(row - 1, c - 1).data().toString(), key + QString::number(row));
                EXPECT_EQ(grid.FindRowByCellKey(c, QStringLiteral("k") + key + QString::number(row)), row);
            }
        }
        // The key is free again.
        EXPECT_EQ(grid.AddColumn(all[k.removed - 1], QStringLiteral("again")), 4);
    }
}

// A cell's icon shows in front of its text; the grid lines take their colour,
// the rows their height; auto-size fits the widest cell or the header.
TEST(KeyedGrid, IconsGridLinesRowHeightAndAutoSize)
{
    IconList icons;
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    icons.SetPicture(5, red);
    KeyedGrid grid;
    grid.SetImageList(&icons);
    grid.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    grid.AddColumn(QStringLiteral("a"), QStringLiteral("A"));
    grid.AddColumn(QStringLiteral("b"), QStringLiteral("A rather long header"));
    grid.Rows(3);
    grid.CellText(1, 1, QStringLiteral("short"));
    grid.CellText(2, 1, QStringLiteral("a much longer text in this cell"));
    grid.CellIcon(1, 1, 5);
    grid.CellText(1, 2, QStringLiteral("x"));
    grid.RowHeight(18);
    grid.GridLineColor(QColor(222, 222, 222));
    EXPECT_EQ(grid.RowHeight(), 18);
    EXPECT_EQ(grid.verticalHeader()->sectionSize(0), 18);
    // A font change keeps the height given.
    grid.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    EXPECT_EQ(grid.verticalHeader()->sectionSize(0), 18);
    grid.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));

    const QFontMetrics metrics(grid.font());
    grid.AutoSizeColumn(1);
    grid.AutoSizeColumn(2);
    const qint32 longest = metrics.horizontalAdvance(QStringLiteral("a much longer text in this cell"));
    EXPECT_GE(grid.ColumnWidth(1), longest);
    EXPECT_LT(grid.ColumnWidth(1), longest + 40);
    const qint32 header = QFontMetrics(grid.horizontalHeader()->font()).horizontalAdvance(grid.ColumnHeader(2));
    EXPECT_GE(grid.ColumnWidth(2), header);
    EXPECT_LT(grid.ColumnWidth(2), header + 40);
    // An icon widens the cell it is in.
    grid.CellText(1, 1, QStringLiteral("a much longer text in this cell"));
    grid.AutoSizeColumn(1);
    EXPECT_GE(grid.ColumnWidth(1), longest + 16);

    grid.resize(500, 120);
    const QImage image = grid.grab().toImage();
    const QRect cell = grid.visualRect(grid.model()->index(0, 0)).translated(grid.viewport()->pos());
    bool redIcon = false;
    for (int x = cell.left(); x < cell.left() + 30 && !redIcon; ++x)
        redIcon = image.pixelColor(x, cell.center().y()) == QColor(255, 0, 0);
    EXPECT_TRUE(redIcon);
    // The line under the first row.
    EXPECT_EQ(image.pixelColor(cell.center().x(), cell.bottom() + 1), QColor(222, 222, 222));
    // Kept for a look beside the other tests' pictures, never in a shared folder.
    EXPECT_TRUE(image.save(test::TestOutputDir() + QStringLiteral("/keyedgrid_icons.png")));
}

// A fit made from the widest content of row ranges, measured piece by piece as
// a grid fills, sets exactly the width of one pass over every row: texts,
// numbers in the column's format, indents, icons and group rows alike.
TEST(KeyedGrid, FitFromPiecesEqualsTheWholeFit)
{
    IconList icons;
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(QColor(0, 0, 255));
    icons.SetPicture(3, picture);
    const auto fill = [&](KeyedGrid& grid) {
        grid.SetImageList(&icons);
        grid.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        grid.AddColumn(QStringLiteral("t"), QStringLiteral("T"));
        grid.AddColumn(QStringLiteral("n"), QStringLiteral("Number"), KeyedGrid::AlignRight, -1, -1, true, false,
                       QString(), true, QStringLiteral("0.000"));
        grid.AddColumn(QStringLiteral("h"), QStringLiteral("A header wider than every cell"));
        grid.AddColumn(QStringLiteral("e"), QStringLiteral("E"));
        grid.Rows(40);
        for (qint32 r = 1; r <= 40; ++r) {
            grid.CellText(r, 1, QString(r % 7 + 1, u'W') + QString::number(r));
            grid.CellText(r, 2, 1000.0 / r);
            grid.CellText(r, 3, QStringLiteral("x"));
            grid.CellIndent(r, 1, r % 5);
            if (r % 9 == 0)
                grid.CellIcon(r, 1, 3);
        }
        // The widest text of all sits in a group row: it sizes nothing.
        grid.RowIsGroup(17, true);
        grid.CellText(17, 1, QString(40, u'W'));
    };
    KeyedGrid whole;
    fill(whole);
    KeyedGrid pieces;
    fill(pieces);
    const struct {
        const char* what;
        QList<qint32> ends; // the last row of each piece
    } cases[] = {
        {"one piece", {40}},
        {"pieces of unequal size", {1, 2, 16, 17, 18, 33, 40}},
        {"a piece per row", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QList<qint32> ends = c.ends;
        if (ends.isEmpty())
            for (qint32 r = 1; r <= 40; ++r)
                ends << r;
        for (qint32 column = 1; column <= 4; ++column) {
            whole.ColumnWidth(column, 5);
            whole.AutoSizeColumn(column);
            qint32 widest = 0;
            qint32 from = 1;
            for (const qint32 end : ends) {
                widest = std::max(widest, pieces.ColumnContentWidth(column, from, end));
                from = end + 1;
            }
            pieces.ColumnWidth(column, 5);
            pieces.FitColumnToContent(column, widest);
            EXPECT_EQ(pieces.ColumnWidth(column), whole.ColumnWidth(column)) << "column " << column;
        }
    }
    // The widths are the content's: the text column holds its widest text and
    // indent, the header column its header, the empty column at least 8 pixels.
    const QFontMetrics metrics(whole.font());
    EXPECT_GE(whole.ColumnWidth(1), metrics.horizontalAdvance(QStringLiteral("WWWWWWW13")) + 3);
    EXPECT_LT(whole.ColumnWidth(1), metrics.horizontalAdvance(QString(40, u'W')));
    EXPECT_GE(whole.ColumnWidth(3), QFontMetrics(whole.horizontalHeader()->font())
                                        .horizontalAdvance(QStringLiteral("A header wider than every cell")));
    EXPECT_GE(whole.ColumnWidth(4), 8);
    // Rows outside the grid and a missing column measure nothing.
    EXPECT_EQ(pieces.ColumnContentWidth(1, 41, 60), 0);
    EXPECT_EQ(pieces.ColumnContentWidth(9, 1, 40), 0);
}

// The header's width is asked of the style once and kept: a fit after the
// caption, the icon, the grid's font or the header's own font changed sets
// the width a grid fitted for the first time in that state sets; so does a
// fit over texts measured before, also where rows share one text.
TEST(KeyedGrid, FitsFollowHeaderAndFontChanges)
{
    IconList icons;
    QImage picture(40, 16, QImage::Format_ARGB32);
    picture.fill(QColor(0, 128, 0));
    icons.SetPicture(4, picture);
    struct State {
        QString header = QStringLiteral("Header");
        qint32 icon = -1;
        int gridPoints = 9;
        int headerPoints = 0; // 0: the grid's
    };
    const QString shared = QStringLiteral("shared text");
    const auto apply = [&](KeyedGrid& grid, const State& state) {
        grid.setFont(QFont(QStringLiteral("DejaVu Sans"), state.gridPoints));
        if (state.headerPoints > 0)
            grid.horizontalHeader()->setFont(QFont(QStringLiteral("DejaVu Sans"), state.headerPoints));
        grid.ColumnHeader(1, state.header);
        grid.ColumnIcon(1, state.icon);
    };
    const auto make = [&](KeyedGrid& grid) {
        grid.SetImageList(&icons);
        grid.AddColumn(QStringLiteral("a"), QString());
        grid.Rows(4);
        for (qint32 r = 1; r <= 3; ++r)
            grid.CellText(r, 1, shared);
        grid.CellText(4, 1, QStringLiteral("x"));
    };
    KeyedGrid kept;
    make(kept);
    kept.AutoSizeColumn(1);
    const struct {
        const char* what;
        State state;
    } cases[] = {
        {"a caption wider than the cells", {QStringLiteral("A caption far wider than every cell of it"), -1, 9, 0}},
        {"a short caption again", {QStringLiteral("H"), -1, 9, 0}},
        {"an icon in the header", {QStringLiteral("A caption far wider than every cell of it"), 4, 9, 0}},
        {"the icon gone", {QStringLiteral("A caption far wider than every cell of it"), -1, 9, 0}},
        {"a larger grid font", {QStringLiteral("A caption far wider than every cell of it"), -1, 14, 0}},
        {"a larger header font alone", {QStringLiteral("A caption far wider than every cell of it"), -1, 9, 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        apply(kept, c.state);
        kept.AutoSizeColumn(1);
        KeyedGrid fresh;
        make(fresh);
        apply(fresh, c.state);
        fresh.AutoSizeColumn(1);
        EXPECT_EQ(kept.ColumnWidth(1), fresh.ColumnWidth(1));
        EXPECT_GE(kept.ColumnWidth(1), QFontMetrics(fresh.horizontalHeader()->font()).horizontalAdvance(c.state.header));
        EXPECT_GE(kept.ColumnWidth(1), QFontMetrics(fresh.font()).horizontalAdvance(shared));
    }
    // A text written into a row in place of another of equal length is measured anew.
    KeyedGrid texts;
    make(texts);
    texts.ColumnHeader(1, QStringLiteral("H"));
    texts.AutoSizeColumn(1);
    const qint32 narrow = texts.ColumnWidth(1);
    texts.CellText(2, 1, QString(shared.size(), u'W'));
    texts.AutoSizeColumn(1);
    EXPECT_GT(texts.ColumnWidth(1), narrow);
    EXPECT_GE(texts.ColumnWidth(1), QFontMetrics(texts.font()).horizontalAdvance(QString(shared.size(), u'W')));
}

// Multi-select picks whole rows; the right press may keep the selection; the
// user's actions arrive with their buttons; a column's resize can be vetoed.
TEST(KeyedGrid, SelectionAndTheUsersActions)
{
    KeyedGrid grid;
    grid.AddColumn(QStringLiteral("a"), QStringLiteral("A"), KeyedGrid::AlignLeft, -1, 80);
    grid.AddColumn(QStringLiteral("b"), QStringLiteral("B"), KeyedGrid::AlignLeft, -1, 80);
    grid.Rows(5);
    grid.MultiSelect(true);
    grid.resize(300, 200);
    grid.show();
    const auto centre = [&](qint32 row, qint32 column) {
        return grid.visualRect(grid.model()->index(row - 1, column - 1)).center();
    };
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(2, 2));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(4, 2));
    EXPECT_EQ(grid.SelectedRows(), (QList<qint32>{2, 3, 4}));
    EXPECT_TRUE(grid.CellSelected(3, 1));

    // A right press that the handler keeps to itself leaves the selection.
    bool keepRight = true;
    QList<QString> seen;
    QObject::connect(&grid, &KeyedGrid::MouseDown,
                     [&](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint&, bool& doDefault) {
                         seen << QStringLiteral("down %1").arg(button);
                         if (button == Qt::RightButton && keepRight)
                             doDefault = false;
                     });
    QObject::connect(&grid, &KeyedGrid::MouseUp, [&](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint&) {
        seen << QStringLiteral("up %1").arg(button);
    });
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, centre(5, 1));
    EXPECT_EQ(grid.SelectedRows(), (QList<qint32>{2, 3, 4}));
    keepRight = false;
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, centre(5, 1));
    EXPECT_EQ(grid.SelectedRows(), (QList<qint32>{5}));
    EXPECT_EQ(seen, (QList<QString>{"down 2", "up 2", "down 2", "up 2"}));
    grid.CellSelected(1, 2, true);
    EXPECT_EQ(grid.SelectedRows(), (QList<qint32>{1, 5}));

    // Double click and keys.
    QSignalSpy doubles(&grid, &KeyedGrid::DblClick);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centre(3, 2));
    ASSERT_EQ(doubles.size(), 1);
    EXPECT_EQ(doubles.at(0).at(0).toInt(), 3);
    EXPECT_EQ(doubles.at(0).at(1).toInt(), 2);
    qint32 deletes = 0;
    QObject::connect(&grid, &KeyedGrid::KeyDown, [&](int key, Qt::KeyboardModifiers, bool& doDefault) {
        if (key == Qt::Key_Delete) {
            ++deletes;
            doDefault = false;
        }
    });
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(deletes, 1);

    // Header clicks come with their button; a resize of column 1 can be refused.
    QSignalSpy headerClicks(&grid, &KeyedGrid::HeaderClick);
    QHeaderView* header = grid.horizontalHeader();
    const QPoint middle(header->sectionViewportPosition(1) + 40, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::RightButton, {}, middle);
    ASSERT_EQ(headerClicks.size(), 1);
    EXPECT_EQ(headerClicks.at(0).at(0).toInt(), 2);
    EXPECT_EQ(headerClicks.at(0).at(1).value<Qt::MouseButton>(), Qt::RightButton);
    QList<qint32> requests;
    QObject::connect(&grid, &KeyedGrid::ColumnChangeRequest, [&](qint32 column, bool& cancel) {
        requests << column;
        cancel = column == 1;
    });
    for (const qint32 column : {1, 2}) {
        SCOPED_TRACE(column);
        const int edge = header->sectionViewportPosition(column - 1) + header->sectionSize(column - 1) - 1;
        const QPoint from(edge, header->height() / 2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(30, 0)), header->viewport()->mapToGlobal(QPointF(from + QPoint(30, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(header->viewport(), &move);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, from + QPoint(30, 0));
        EXPECT_EQ(grid.ColumnWidth(column), column == 1 ? 80 : 110);
    }
    EXPECT_EQ(requests, (QList<qint32>{1, 2}));
}
