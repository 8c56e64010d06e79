#pragma once
#include <QString>

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QListWidget;
class QTabBar;
class QTabWidget;

namespace sorvala {

class KeyedGrid;
class clsSeries;
class clsSeriesList;

// Pick lists whose entries carry a 32-bit item-data value (kept in Qt::UserRole).
// Positions count from 0; -1 means none. Text comparisons are exact.

// Adds the text without its outer blanks with its item data; selects the new
// entry when wanted >= 0 and data equals wanted.
void ListAddItemWithData(QComboBox& list, const QString& text, qint32 data, qint32 wanted);
void ListAddItemWithData(QListWidget& list, const QString& text, qint32 data, qint32 wanted);
// Item data of the selected entry; -1 when nothing is selected.
qint32 ListGetItemData(const QComboBox& list);
qint32 ListGetItemData(const QListWidget& list);
// Selects the first entry with that item data; the selection stays when none has it.
qint32 ListSelectByItemData(QComboBox& list, qint32 data);
qint32 ListSelectByItemData(QListWidget& list, qint32 data);
// Selects the first entry whose text equals the text (or starts with it, with prefix).
qint32 ListSelectByText(QComboBox& list, const QString& text, bool prefix);
qint32 ListSelectByText(QListWidget& list, const QString& text, bool prefix);
// Position of the first entry with exactly this text; the selection is not touched.
qint32 ListFindText(const QComboBox& list, const QString& text);
qint32 ListFindText(const QListWidget& list, const QString& text);

// A series chooser: the list is emptied, then one entry per series in list
// order, "<position from 1>.  <series name>" with the series' index as item
// data; the entry of `selected` (the same object) becomes the selected one.
void PopulateComboList(QComboBox& list, const clsSeriesList& series, const clsSeries* selected);

// Removes every tab, first to last; stops when a tab will not go.
void RemoveAllTabs(QTabWidget& tabs);
void RemoveAllTabs(QTabBar& tabs);

// Value columns of a grid. The column's key and header are the title joined
// with its units; an existing column is found again, not added twice, and is
// made visible either way. errorMode adds an error column keyed key + "_Error"
// after a new value column: -1 none, 0 headed "-", 1 "± Err" with the value's
// units, 2 "± RSD" in "%"; for modes 0 to 2 that header is written again on
// every call. Returns the value column's position.
qint32 GridAddValueColumn(KeyedGrid& grid, const QString& title, const QString& units, qint32 errorMode,
                          const QString& format);
// The last row whose cell key in the column equals the text exactly; without
// one, a new last row whose cell key is the text (its shown text is left to
// the caller). Returns the row.
qint32 GridFindOrAddRow(KeyedGrid& grid, const QString& text, qint32 column);

// Writes one value cell: with count > 1 in amber when highlighted, else blue,
// with the tag text; otherwise in blue with an empty tag.
void SetGridValueCell(KeyedGrid& grid, qint32 row, qint32 column, const QString& text, qint32 count,
                      qint32 alignment, const QString& tagText, bool highlight);

// Sets the caption of a push button, check box or radio button placed at a
// fixed size: a caption wider than the place the style leaves for it shows
// shortened with an ellipsis and whole in the button's tool tip.
void SetFittedCaption(QAbstractButton& button, const QString& caption);
// Widens a list of a fixed height to its longest entry (never below
// minimumWidth), so that no entry is cut and none scrolls sideways.
void FitListWidthToEntries(QListWidget& list, int minimumWidth);

// The same for the title of a frame placed at a fixed size.
void SetFittedCaption(QGroupBox& frame, const QString& title);

} // namespace sorvala
