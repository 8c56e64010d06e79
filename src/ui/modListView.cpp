/*
 * Builds flat QTreeWidget reports: each section or value row is a new top-level item whose columns
 * 1 and 2 get their text, colour and weight through one helper. Column fitting raises the header's
 * sampling limit so every row is measured, then puts the old limit back. The whole-list fit turns
 * redraws off around the ranged fit and restores the earlier update state afterwards, so a caller
 * that had already turned updates off finds them still off.
 */
#include "ui/modListView.h"

#include "drawing/modCanvas.h"
#include "foundation/modGeneral.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

namespace sorvala {

namespace {

// Red sits in the lowest byte, so 255 shifted left 16 bits fills only the blue byte.
constexpr qint32 kListViewBlue = 255 << 16;

// Numbers read as the user writes them; everything else as its own text.
QString ListViewText(const QVariant& value)
{
    // Only Double and Float get the application's formatters; integers, strings and every other
    // type fall through to QVariant::toString.
    switch (value.typeId()) {
    case QMetaType::Double: return DoubleToText(value.toDouble());
    case QMetaType::Float: return SingleToText(value.toFloat());
    default: return value.toString();
    }
}

void SetListViewCell(QTreeWidgetItem& item, int column, const QString& text, qint32 colour, bool bold)
{
    item.setText(column, text);
    item.setForeground(column, QColorFromColourRGB(colour));
    // The cell's current font is copied and only its boldness changed, so its other font
    // attributes stay.
    QFont font = item.font(column);
    font.setBold(bold);
    item.setFont(column, font);
}

} // namespace

void ListViewAutoSizeColumns(QTreeWidget& listView)
{
    // Redraws wait until every column is fitted; the list keeps its place and focus.
    const bool updates = listView.updatesEnabled();
    listView.setUpdatesEnabled(false);
    // Passing the header's count as Count and 0 as First covers every column.
    ListViewAutoSizeColumnRange(listView, listView.header()->count(), 0);
    listView.setUpdatesEnabled(updates);
}

void ListViewAutoSizeColumnRange(QTreeWidget& listView, qint32 Count, qint32 First)
{
    QHeaderView* header = listView.header();
    // Every row counts, not only the first thousand.
    const int precision = header->resizeContentsPrecision();
    header->setResizeContentsPrecision(-1);
    // Count is clamped to the header's columns and First below 0 to 0; e.g. Count 10 and First -2
    // on a 3-column list fit columns 0 to 2, and First at or past the last column fits none.
    const qint32 last = std::min<qint32>(Count, header->count());
    for (qint32 column = std::max<qint32>(First, 0); column < last; ++column)
        listView.resizeColumnToContents(column);
    header->setResizeContentsPrecision(precision);
}

void ListViewAddSectionRow(QTreeWidget& listView, const QString& Heading, qint32 Colour)
{
    // The spacer row is added only when rows already exist, so the first heading of a list sits at
    // the top.
    if (listView.topLevelItemCount() > 0)
        new QTreeWidgetItem(&listView, QStringList{QString()});
    auto* item = new QTreeWidgetItem(&listView, QStringList{QString()});
    SetListViewCell(*item, 1, Heading, Colour, true);
    // Column 2 of a heading row stays empty but still gets blue, non-bold formatting.
    SetListViewCell(*item, 2, QString(), kListViewBlue, false);
}

void ListViewAddValueRow(QTreeWidget& listView, const QVariant& Caption, const QVariant& Value, qint32 CaptionColour,
                         qint32 ValueColour)
{
    auto* item = new QTreeWidgetItem(&listView, QStringList{QString()});
    SetListViewCell(*item, 1, QStringLiteral("  ") + ListViewText(Caption), CaptionColour, false);
    SetListViewCell(*item, 2, ListViewText(Value), ValueColour, false);
}

} // namespace sorvala
