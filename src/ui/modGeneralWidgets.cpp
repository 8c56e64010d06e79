/*
 * Helpers that give combo boxes and list widgets one set of operations over an integer stored with
 * each entry and over entry texts. They also fill a combo with series, empty tab widgets and bars,
 * and add value columns, rows and cells to a KeyedGrid. Two small adapters give the templates a
 * common interface, and each public overload wraps its widget in the adapter that fits it. Further
 * helpers fit button and group-box captions to the room the style gives them, eliding the text and
 * putting the full caption in the tool tip, and size a list's width to its entries.
 */
#include "ui/modGeneralWidgets.h"

#include "foundation/modTitleWithUnits.h"
#include "platform/KeyedGrid.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>

namespace sorvala {

namespace {

// The same operations over both kinds of list through one small adapter.
struct ComboAccess {
    // Holds a reference, so the adapter is cheap to pass by value to the templates and acts on the
    // caller's widget.
    QComboBox& list;
    int Count() const { return list.count(); }
    QString Text(int i) const { return list.itemText(i); }
    QVariant Data(int i) const { return list.itemData(i, Qt::UserRole); }
    int Selected() const { return list.currentIndex(); }
    void Select(int i) { list.setCurrentIndex(i); }
    int Add(const QString& text, qint32 data)
    {
        list.addItem(text, QVariant(data));
        return list.count() - 1;
    }
};

struct ListWidgetAccess {
    QListWidget& list;
    int Count() const { return list.count(); }
    // Valid only for an index below Count; every caller loops within that range.
    QString Text(int i) const { return list.item(i)->text(); }
    QVariant Data(int i) const { return list.item(i)->data(Qt::UserRole); }
    int Selected() const { return list.currentRow(); }
    void Select(int i) { list.setCurrentRow(i); }
    int Add(const QString& text, qint32 data)
    {
        auto* item = new QListWidgetItem(text, &list);
        item->setData(Qt::UserRole, QVariant(data));
        return list.count() - 1;
    }
};

qint32 DataOf(const QVariant& v)
{
    bool ok = false;
    const qint32 d = v.toInt(&ok);
    return ok ? d : 0; // an entry added without data reads as 0
}

template <class Access>
void AddItemWithData(Access a, const QString& text, qint32 data, qint32 wanted)
{
    // The text is trimmed; the data is stored as given.
    const int index = a.Add(text.trimmed(), data);
    // A negative wanted value never selects. When several added entries match, the last one added
    // ends up selected.
    if (wanted >= 0 && data == wanted)
        a.Select(index);
}

template <class Access>
qint32 GetItemData(Access a)
{
    // Returns -1 when nothing is selected.
    const int i = a.Selected();
    return i < 0 || i >= a.Count() ? -1 : DataOf(a.Data(i));
}

template <class Access>
qint32 SelectByItemData(Access a, qint32 data)
{
    // The first entry holding the data wins. An entry without data matches 0.
    for (int i = 0; i < a.Count(); ++i) {
        if (DataOf(a.Data(i)) == data) {
            a.Select(i);
            return i;
        }
    }
    return -1;
}

template <class Access>
qint32 FindText(Access a, const QString& text, bool prefix)
{
    for (int i = 0; i < a.Count(); ++i) {
        const QString item = a.Text(i);
        // The match is case-sensitive both ways. With prefix set, an empty text matches the first
        // entry.
        if (prefix ? item.startsWith(text, Qt::CaseSensitive) : item == text)
            return i;
    }
    return -1;
}

template <class Access>
qint32 SelectByText(Access a, const QString& text, bool prefix)
{
    const qint32 i = FindText(a, text, prefix);
    if (i >= 0)
        a.Select(i);
    return i;
}

template <class Tabs>
void RemoveAll(Tabs& tabs)
{
    // Bounded: a tab that will not go ends the loop instead of repeating forever.
    while (tabs.count() > 0) {
        // Counting before and after detects a removal that did nothing.
        const int before = tabs.count();
        tabs.removeTab(0);
        if (tabs.count() >= before)
            break;
    }
}

} // namespace

void ListAddItemWithData(QComboBox& list, const QString& text, qint32 data, qint32 wanted)
{
    AddItemWithData(ComboAccess{list}, text, data, wanted);
}
void ListAddItemWithData(QListWidget& list, const QString& text, qint32 data, qint32 wanted)
{
    AddItemWithData(ListWidgetAccess{list}, text, data, wanted);
}
qint32 ListGetItemData(const QComboBox& list)
{
    // The adapter needs a non-const reference, but GetItemData only reads through it.
    return GetItemData(ComboAccess{const_cast<QComboBox&>(list)});
}
qint32 ListGetItemData(const QListWidget& list)
{
    return GetItemData(ListWidgetAccess{const_cast<QListWidget&>(list)});
}
qint32 ListSelectByItemData(QComboBox& list, qint32 data)
{
    return SelectByItemData(ComboAccess{list}, data);
}
qint32 ListSelectByItemData(QListWidget& list, qint32 data)
{
    return SelectByItemData(ListWidgetAccess{list}, data);
}
qint32 ListSelectByText(QComboBox& list, const QString& text, bool prefix)
{
    return SelectByText(ComboAccess{list}, text, prefix);
}
qint32 ListSelectByText(QListWidget& list, const QString& text, bool prefix)
{
    return SelectByText(ListWidgetAccess{list}, text, prefix);
}
qint32 ListFindText(const QComboBox& list, const QString& text)
{
    return FindText(ComboAccess{const_cast<QComboBox&>(list)}, text, false);
}
qint32 ListFindText(const QListWidget& list, const QString& text)
{
    return FindText(ListWidgetAccess{const_cast<QListWidget&>(list)}, text, false);
}

void PopulateComboList(QComboBox& list, const clsSeriesList& series, const clsSeries* selected)
{
    // Adding to the emptied combo makes its first entry current unless a later match selects
    // another.
    list.clear();
    for (qint32 i = 0; i < series.count(); ++i) {
        const clsSeriesList::SeriesPtr& one = series.SeriesCollection().at(i);
        // Entries are numbered from 1 in list order, while the stored data is the series' own
        // index.
        list.addItem(QString::number(i + 1) + QStringLiteral(".  ") + one->SeriesName(),
                     QVariant(one->SeriesIndex()));
        // The series is matched by address, so an equal series in another object is not selected.
        if (one.get() == selected)
            list.setCurrentIndex(list.count() - 1);
    }
}

void RemoveAllTabs(QTabWidget& tabs)
{
    RemoveAll(tabs);
}
void RemoveAllTabs(QTabBar& tabs)
{
    RemoveAll(tabs);
}

qint32 GridAddValueColumn(KeyedGrid& grid, const QString& title, const QString& units, qint32 errorMode,
                          const QString& format)
{
    // The title with its units serves as both the column key and the column header.
    const QString key = TitleWithUnits(title, units);
    const QString errorKey = key + QStringLiteral("_Error");
    QString errorHeader;
    switch (errorMode) {
    case 0:
        errorHeader = QStringLiteral("-");
        break;
    case 1:
        errorHeader = TitleWithUnits(QStringLiteral("\u00B1 Err"), units);
        break;
    case 2:
        errorHeader = TitleWithUnits(QStringLiteral("\u00B1 RSD"), QStringLiteral("%"));
        break;
    default:
        break;
    }
    // Modes outside 0 to 2 get no error column.
    const bool withError = errorMode >= 0 && errorMode <= 2;
    qint32 column = grid.ColumnIndex(key);
    // The grid's column index 0 is taken to mean the key has no column yet.
    if (column == 0) {
        grid.AddColumn(key, key, KeyedGrid::AlignRight, -1, -1, true, false, QString(), true, format);
        column = grid.ColumnIndex(key);
        // The error column is created only together with its value column.
        if (withError)
            grid.AddColumn(errorKey, errorHeader, KeyedGrid::AlignRight);
    }
    // An existing column is shown again and returns the same index, so repeated calls do not add
    // duplicates.
    grid.ColumnVisible(column, true);
    // The header is refreshed on every call, so a changed mode or unit relabels an existing error
    // column.
    if (withError)
        grid.ColumnHeader(grid.ColumnIndex(errorKey), errorHeader);
    return column;
}

qint32 GridFindOrAddRow(KeyedGrid& grid, const QString& text, qint32 column)
{
    // A row index of 0 is taken to mean no row holds the key.
    qint32 row = grid.FindRowByCellKey(column, text);
    if (row == 0) {
        // The grid grows by one row, and the new last row gets the key in the given column.
        grid.Rows(grid.Rows() + 1);
        row = grid.Rows();
        grid.CellKey(row, column, text);
    }
    return row;
}

void SetGridValueCell(KeyedGrid& grid, qint32 row, qint32 column, const QString& text, qint32 count,
                      qint32 alignment, const QString& tagText, bool highlight)
{
    const QColor valueBlue(0, 0, 255);
    const QColor highlightAmber(255, 196, 0);
    // Only a cell combining several values can be highlighted, and it keeps tagText as its key.
    if (count > 1) {
        grid.CellDetails(row, column, text, alignment, QColor(), highlight ? highlightAmber : valueBlue, 1, false);
        grid.CellKey(row, column, tagText);
    } else {
        // A single value is always blue and has its key cleared, so a stale tag never survives.
        grid.CellDetails(row, column, text, alignment, QColor(), valueBlue, 1, false);
        grid.CellKey(row, column, QString());
    }
}

void SetFittedCaption(QAbstractButton& button, const QString& caption)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = caption;
    // The contents rectangle depends on the kind of button, so check boxes and radio buttons
    // reserve their indicator.
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(&button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton*>(&button))
        contents = QStyle::SE_RadioButtonContents;
    // The room is worked out from the style with the new caption, not from the current text.
    const int room = button.style()->subElementRect(contents, &option, &button).width();
    const QFontMetrics metrics(button.font());
    // A caption that fits clears the tool tip, so an earlier elided caption leaves no stale tip.
    if (metrics.horizontalAdvance(caption) <= room) {
        button.setText(caption);
        button.setToolTip(QString());
        return;
    }
    // The full caption moves to the tool tip when the visible text is cut.
    button.setText(metrics.elidedText(caption, Qt::ElideRight, room));
    button.setToolTip(caption);
}

void SetFittedCaption(QGroupBox& frame, const QString& title)
{
    QStyleOptionGroupBox option;
    option.initFrom(&frame);
    option.text = title;
    option.lineWidth = 1;
    // The style option copies the frame's alignment, so the label rectangle sits where the frame
    // will draw it.
    option.textAlignment = frame.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label = frame.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &frame);
    const QFontMetrics metrics(frame.font());
    // The label's place beyond its text, and the frame's line at its right edge.
    const int padding = label.width() - metrics.horizontalAdvance(title);
    // Two pixels at the right are kept for the frame's line.
    const int room = frame.width() - 2 - label.left() - padding;
    // The fit test uses the label's right edge, which includes the style's padding around the
    // text.
    if (label.right() + 1 <= frame.width() - 2) {
        frame.setTitle(title);
        frame.setToolTip(QString());
        return;
    }
    // Room is clamped at 0 so a very narrow frame still gets a valid elide width.
    frame.setTitle(metrics.elidedText(title, Qt::ElideRight, std::max(room, 0)));
    frame.setToolTip(title);
}

void FitListWidthToEntries(QListWidget& list, int minimumWidth)
{
    // The width is fitted to the entries, so a horizontal scroll bar is never needed.
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int frame = 2 * list.frameWidth();
    int rows = 0;
    // Hidden rows add no height.
    for (int i = 0; i < list.count(); ++i)
        rows += list.isRowHidden(i) ? 0 : list.sizeHintForRow(i);
    // When the visible rows and frame exceed the list's height, the vertical scroll bar's width is
    // reserved.
    const bool scrolls = rows + frame > list.height();
    const int bar = scrolls ? list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list) : 0;
    // An empty list asks for no width of its own and so gets the minimum.
    const int wanted = list.count() > 0 ? list.sizeHintForColumn(0) + frame + bar + 2 : 0;
    list.setFixedWidth(std::max(minimumWidth, wanted));
}

} // namespace sorvala
