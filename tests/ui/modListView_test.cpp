// The property-list rows and the column fitting of flat list views.
#include "ui/modListView.h"

#include "support/ScopedLocale.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <iterator>

using namespace sorvala;

namespace {

// Colours are packed with red in the low byte, green in the next byte and blue in bits 16 to 23,
// matching the unpacking lambda further down.
constexpr qint32 kListBlack = 0;
constexpr qint32 kListGrey = 128 | (128 << 8) | (128 << 16);
constexpr qint32 kListBlue = 255 << 16;
constexpr qint32 kListRed = 255;

// Builds a flat three-column list whose first column is left unlabelled, as used by both tests.
void ListMakePropertyList(QTreeWidget& list)
{
    list.setColumnCount(3);
    list.setRootIsDecorated(false);
    list.setHeaderLabels({QString(), QStringLiteral("Property"), QStringLiteral("Value")});
}

} // namespace

TEST(modListView, SectionAndValueRowsOfAPropertyList)
{
    // The German locale makes 25.5 show as "25,5".
    test::ScopedLocale german(QLocale::German, QLocale::Germany);
    QTreeWidget list;
    ListMakePropertyList(list);
    ListViewAddSectionRow(list, QStringLiteral("Vessel"), kListBlack);
    ListViewAddValueRow(list, QStringLiteral("Diameter"), 25.5, kListGrey, kListBlue);
    ListViewAddValueRow(list, QStringLiteral("Serial"), QString(), kListGrey, kListBlue);
    ListViewAddSectionRow(list, QStringLiteral("Blade"), kListRed);
    // The integer name shows as "7", and the value's tags stay as literal text.
    ListViewAddValueRow(list, 7, QStringLiteral("<b>x</b>"), kListRed, kListGrey);

    struct Row {
        const char* column1;
        const char* column2;
        qint32 colour1, colour2;
        bool bold1;
    };
    // Value rows are indented by two spaces, and only section rows are bold in column 1. The
    // expected column 2 colour of a section row is blue, whatever colour the section was added
    // with. A colour of -1 marks the blank separator row.
    const Row rows[] = {
        {"Vessel", "", kListBlack, kListBlue, true},           // no blank row above the first heading
        {"  Diameter", "25,5", kListGrey, kListBlue, false},  // the user's separator
        {"  Serial", "", kListGrey, kListBlue, false},        // an empty value leaves column 2 empty
        {"", "", -1, -1, false},                              // the blank row before a later heading
        {"Blade", "", kListRed, kListBlue, true},
        {"  7", "<b>x</b>", kListRed, kListGrey, false},
    };
    ASSERT_EQ(list.topLevelItemCount(), int(std::size(rows)));
    const auto colour = [](qint32 packed) { return QColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF); };
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        SCOPED_TRACE(i);
        const QTreeWidgetItem* item = list.topLevelItem(i);
        const Row& r = rows[i];
        // Column 0 stays empty on every row, including the headings.
        EXPECT_TRUE(item->text(0).isEmpty());
        EXPECT_EQ(item->text(1), QString::fromUtf8(r.column1));
        EXPECT_EQ(item->text(2), QString::fromUtf8(r.column2));
        // The blank separator row gets no colour or font checks.
        if (r.colour1 < 0)
            continue;
        EXPECT_EQ(item->foreground(1).color(), colour(r.colour1));
        EXPECT_EQ(item->foreground(2).color(), colour(r.colour2));
        EXPECT_EQ(item->font(1).bold(), r.bold1);
        EXPECT_FALSE(item->font(2).bold());
    }
}

TEST(modListView, ColumnsFitTheirHeaderAndWidestCell)
{
    QTreeWidget list;
    ListMakePropertyList(list);
    list.setHeaderLabels({QStringLiteral("#"), QStringLiteral("A rather long property heading"), QStringLiteral("V")});
    list.resize(300, 200);
    list.show();
    // The 1500 rows put the widest value at row 1400, beyond the 1000 rows that the header's
    // contents precision covers.
    for (int i = 0; i < 1500; ++i)
        ListViewAddValueRow(list, QStringLiteral("p%1").arg(i), QStringLiteral("v"), kListGrey, kListBlue);
    // The widest value sits far below the first thousand rows.
    const QString wide = QStringLiteral("a value much wider than all the others in this list");
    list.topLevelItem(1400)->setText(2, wide);
    // Shrinking every column first means any width that passes was produced by the fitting.
    for (int c = 0; c < 3; ++c)
        list.setColumnWidth(c, 5);
    ListViewAutoSizeColumns(list);
    const QFontMetrics metrics(list.font());
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_GE(list.columnWidth(c), list.header()->sectionSizeHint(c));
    }
    EXPECT_GE(list.columnWidth(1), metrics.horizontalAdvance(QStringLiteral("A rather long property heading")));
    EXPECT_GE(list.columnWidth(2), metrics.horizontalAdvance(wide));
    // Fitting must leave updates switched on and the header's precision at 1000 afterwards.
    EXPECT_TRUE(list.updatesEnabled());
    EXPECT_EQ(list.header()->resizeContentsPrecision(), 1000);

    // A range fits only its columns; columns beyond the list are passed over.
    for (int c = 0; c < 3; ++c)
        list.setColumnWidth(c, 5);
    // The width is read back rather than taken to be 5, because the header does not go below its
    // smallest section.
    const int narrow = list.columnWidth(1); // the header's smallest section
    // With 9 and 2, only column 2 is fitted, and columns 0 and 1 keep their narrow width.
    ListViewAutoSizeColumnRange(list, 9, 2);
    EXPECT_EQ(list.columnWidth(0), narrow);
    EXPECT_EQ(list.columnWidth(1), narrow);
    EXPECT_GE(list.columnWidth(2), metrics.horizontalAdvance(wide));
}
