#pragma once
#include <QColor>
#include <QList>
#include <QFontMetrics>
#include <QString>
#include <QTableView>
#include <QVariant>

#include <limits>
#include <vector>

namespace sorvala {

class IconList;
class KeyedGridModel;

// The text cut after its last whole word that leaves room for "…" within the
// width; a text that fits comes back as it is, and one whose first word does
// not fit is cut within it.
QString KeyedGridElideAtWord(const QFontMetrics& metrics, const QString& text, int width);

// Whether grids draw their cells' texts from layouts kept between paints (on at
// first). Off, every paint lays each text out afresh with QPainter::drawText:
// the plain drawing the kept layouts give the same pixels as.
void KeyedGridKeepTextLayouts(bool on);

// The grid control of every window: columns addressed by a unique key (or none)
// and by position, rows by position, both counted from 1. Every cell holds a
// value (text or number), its alignment, text and background colours, an
// indent, whether a text too wide for the cell is cut at a word with an
// ellipsis, bold, a tool tip, an icon, and a key text and a 64-bit number that
// the grid keeps beside the value and never shows. Every row holds a key, a
// height, whether it is shown and whether it is a group row.
// A number is shown in its column's format: "1SF" to "6SF" significant figures,
// a digit pattern "0", "0.0", "0.00"..., or, with no format, its shortest text;
// always with the user's decimal separator. A number is formatted when its cell
// is first shown or its text asked for, so a fill formats only what is seen.
//
// A row or column position outside the grid reads as empty and a write to it
// does nothing. While the redraw switch is off, changes are only stored: the
// view catches up in one step when the switch goes back on, so filling a grid
// of thousands of rows costs no per-cell repaint or model signal.
//
// Rows are stored once and reached through a list of positions, so a sort or
// inserting rows in the middle moves positions, not cells.
class KeyedGrid : public QTableView {
    Q_OBJECT
public:
    // The grid's own alignment codes.
    enum Alignment : qint32 { AlignLeft = 0, AlignCentre = 1, AlignRight = 2 };
    // How a column's cells compare when the rows are sorted: text without
    // regard to case; a number; a date and time; a 64-bit count. A cell that is
    // empty, or holds no value of the kind, comes before every other when ascending.
    enum SortKind : qint32 { SortText = 0, SortNumber = 1, SortDate = 2, SortSize = 3 };

    explicit KeyedGrid(QWidget* parent = nullptr);
    ~KeyedGrid() override;

    // --- Columns
    qint32 Columns() const;
    // Position of the column with that key (keys compare exactly); 0 when none
    // has it. The empty key is never looked up, so it gives 0.
    qint32 ColumnIndex(const QString& key) const;
    // Adds a column before the column keyed keyBefore (empty: at the end) and
    // returns its position; 0 when the key is in use or keyBefore names no
    // column. Any number of columns may have the empty key. A width of -1
    // takes the grid's default width; icon -1 is none.
    qint32 AddColumn(const QString& key, const QString& header, qint32 alignment = AlignLeft, qint32 icon = -1,
                     qint32 width = -1, bool visible = true, bool fixedWidth = false,
                     const QString& keyBefore = QString(), bool includeInSelect = true,
                     const QString& format = QString());
    QString ColumnKey(qint32 column) const;
    QString ColumnHeader(qint32 column) const;
    void ColumnHeader(qint32 column, const QString& text);
    bool ColumnVisible(qint32 column) const;
    void ColumnVisible(qint32 column, bool visible);
    // Alignment of the header and of cells that have none of their own.
    qint32 ColumnAlignment(qint32 column) const;
    void ColumnAlignment(qint32 column, qint32 alignment);
    // Width in pixels; -1 the grid's default.
    qint32 ColumnWidth(qint32 column) const;
    void ColumnWidth(qint32 column, qint32 width);
    QString ColumnFormat(qint32 column) const;
    void ColumnFormat(qint32 column, const QString& format);
    // The header's picture; -1 none.
    qint32 ColumnIcon(qint32 column) const;
    void ColumnIcon(qint32 column, qint32 icon);
    qint32 ColumnSortKind(qint32 column) const;
    void ColumnSortKind(qint32 column, qint32 kind);
    bool ColumnFixedWidth(qint32 column) const;
    bool ColumnIncludeInSelect(qint32 column) const;

    // Removes every column and with them every row.
    void RemoveAllColumns();
    // Removes one column with its cells; the columns after it move one place
    // to the left. False for a position outside the grid.
    bool RemoveColumn(qint32 column);
    // Fits the column to its widest cell or header (text, indent and icon); a
    // hidden or missing column is left alone.
    void AutoSizeColumn(qint32 column);
    // The same fit in two steps, for a grid filled a few rows at a time: the
    // widest content (text, indent and icon, without the style's padding) of
    // the column's cells from one row to another, group rows left out; and the
    // fit to a content width so found (the widest of every part's), which sets
    // the width AutoSizeColumn would over those rows.
    qint32 ColumnContentWidth(qint32 column, qint32 fromRow, qint32 toRow) const;
    void FitColumnToContent(qint32 column, qint32 contentWidth);

    // --- Rows: lowering the count drops the last rows, raising it adds empty ones.
    qint32 Rows() const;
    void Rows(qint32 count);
    // Makes room for this many rows in all, so that a grid filled a few rows at
    // a time moves its cells once at most; the row count does not change.
    void ReserveRows(qint32 count);
    // Removes one row; the rows below move up.
    void RemoveRow(qint32 row);
    // Removes the rows at these positions in one pass; positions outside the
    // grid and repeats are ignored.
    void RemoveRows(const QList<qint32>& rows);
    // Inserts empty rows before a row; before = Rows() + 1 appends. Nothing
    // happens for a position outside 1 to Rows() + 1 or a count below 1.
    void InsertRows(qint32 before, qint32 count);
    // Height of every row in pixels; -1 follows the font.
    qint32 RowHeight() const { return m_RowHeight; }
    void RowHeight(qint32 pixels);
    // A row's own height in pixels; -1 takes the grid's row height.
    qint32 RowPixelHeight(qint32 row) const;
    void RowPixelHeight(qint32 row, qint32 pixels);
    // A hidden row takes no height.
    bool RowVisible(qint32 row) const;
    void RowVisible(qint32 row, bool visible);
    // A row's key, never shown.
    QString RowKey(qint32 row) const;
    void RowKey(qint32 row, const QString& key);
    // The first row whose key equals the key exactly; 0 when none does (and for
    // the empty key). Found through a hash, not a search of the rows.
    qint32 FindRowByKey(const QString& key) const;
    // A group row is drawn as one span over every column: the extra icon of its
    // column-1 cell in the row's first 16 pixels, then, from the start of the
    // row-text column, that cell's icon and text (its caption), bold when the
    // cell is, in the cell's colours.
    bool RowIsGroup(qint32 row) const;
    void RowIsGroup(qint32 row, bool group);
    // The column whose start the captions of group rows are drawn from (1 at first).
    qint32 RowTextColumn() const { return m_RowTextColumn; }
    void RowTextColumn(qint32 column);

    // --- Sorting: one stable sort of the rows by the column in its sort kind,
    // then, among rows equal there, by the second column (0: none). Every row
    // and cell property moves with its row, and the selection follows its rows.
    void Sort(qint32 column, bool descending, qint32 column2 = 0, bool descending2 = false);
    // Puts the rows in the order given: rows[i] is the row (from 1) that goes to
    // position i + 1. Every row and cell property moves with its row, and the
    // selection follows its rows, as in a sort. Nothing changes unless every
    // row is named exactly once.
    void OrderRows(const std::vector<qint32>& rows);

    // --- Positions: the cell under a point of the viewport; false (and 0, 0)
    // where there is none.
    bool CellFromPoint(const QPoint& viewportPoint, qint32& row, qint32& column) const;
    // The current cell (where the keyboard acts); 0 when there is none.
    qint32 CurrentRow() const;
    qint32 CurrentColumn() const;
    // Moves the current cell there and shows it; the selection stays as it is.
    void SetCurrentCell(qint32 row, qint32 column);
    // A cell's rectangle in the grid's own coordinates (an empty one for a cell
    // outside the grid or scrolled out of the view's reach).
    QRect CellRect(qint32 row, qint32 column) const;

    // --- Look: the grid lines' colour (invalid: the style's).
    QColor GridLineColor() const;
    void GridLineColor(const QColor& colour);

    // --- Selection: with multi-select the user picks whole rows (click, shift
    // and control click); a row counts as selected when its column-1 cell is.
    bool MultiSelect() const;
    void MultiSelect(bool on);
    bool CellSelected(qint32 row, qint32 column) const;
    void CellSelected(qint32 row, qint32 column, bool selected);
    // The rows whose column-1 cell is selected, top to bottom.
    QList<qint32> SelectedRows() const;

    // --- Cells
    QVariant CellText(qint32 row, qint32 column) const;
    void CellText(qint32 row, qint32 column, const QVariant& value);
    // The text the cell shows: a number in its column's format.
    QString CellFormattedText(qint32 row, qint32 column) const;
    // The cell's alignment; a cell without one of its own takes its column's.
    qint32 CellTextAlign(qint32 row, qint32 column) const;
    void CellTextAlign(qint32 row, qint32 column, qint32 alignment);
    // An invalid colour: the grid's own.
    QColor CellForeColor(qint32 row, qint32 column) const;
    void CellForeColor(qint32 row, qint32 column, const QColor& colour);
    QColor CellBackColor(qint32 row, qint32 column) const;
    void CellBackColor(qint32 row, qint32 column, const QColor& colour);
    // Pixels between the text and the edge it is aligned to.
    qint32 CellIndent(qint32 row, qint32 column) const;
    void CellIndent(qint32 row, qint32 column, qint32 pixels);
    // True: a text too wide for the cell is cut after a whole word, with "…".
    bool CellElided(qint32 row, qint32 column) const;
    void CellElided(qint32 row, qint32 column, bool elided);
    // The picture of the image list shown in front of the cell's text; -1 none.
    qint32 CellIcon(qint32 row, qint32 column) const;
    void CellIcon(qint32 row, qint32 column, qint32 icon);
    // A second picture; a group row shows its column-1 cell's in its first 16
    // pixels. -1 none.
    qint32 CellExtraIcon(qint32 row, qint32 column) const;
    void CellExtraIcon(qint32 row, qint32 column, qint32 icon);
    // A number kept with the cell, never shown.
    qint64 CellNumber(qint32 row, qint32 column) const;
    void CellNumber(qint32 row, qint32 column, qint64 number);
    bool CellBold(qint32 row, qint32 column) const;
    void CellBold(qint32 row, qint32 column, bool bold);
    // Shown as the cell's tool tip; empty: none.
    QString CellToolTip(qint32 row, qint32 column) const;
    void CellToolTip(qint32 row, qint32 column, const QString& text);
    QString CellKey(qint32 row, qint32 column) const;
    void CellKey(qint32 row, qint32 column, const QString& key);
    // Writes a cell's value, alignment, colours, indent and ellipsis at once.
    void CellDetails(qint32 row, qint32 column, const QVariant& value, qint32 alignment, const QColor& backColour,
                     const QColor& foreColour, qint32 indent, bool elided);
    // The last row whose cell key in the column equals the key exactly; 0 when
    // none does. Found through a per-column hash, not a search of the rows.
    qint32 FindRowByCellKey(qint32 column, const QString& key) const;

    // --- Icons: columns with an icon (above 0) show that picture of the list in
    // their header, cells with one in front of their text; the list outlives
    // the grid.
    const IconList* ImageList() const;
    void SetImageList(const IconList* icons);

    // --- The redraw switch (on when the grid is made).
    bool Redraw() const { return m_Redraw; }
    void Redraw(bool on);

    // The text a cell of that format shows for a number: "nSF" significant
    // figures, "0.00" fixed decimals, kFormatAutoDecimals the decimals the
    // number's size asks for (FormatAutoDecimals of its Single), else its
    // shortest text.
    static QString FormatNumber(const QVariant& value, const QString& format);
    static inline const QString kFormatAutoDecimals = QStringLiteral("AutoDecimals");

signals:
    // The user's actions. A handler that clears doDefault keeps the grid from
    // acting on them (a right press that clears it leaves the selection as it is).
    void DblClick(qint32 row, qint32 column);
    void KeyDown(int key, Qt::KeyboardModifiers modifiers, bool& doDefault);
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& position,
                   bool& doDefault);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& position);
    // A click (press and release on the same column) on the column header.
    void HeaderClick(qint32 column, Qt::MouseButton button);
    // The user starts to resize or move a column; a handler may cancel it.
    void ColumnChangeRequest(qint32 column, bool& cancel);
    void KeyUp(int key, Qt::KeyboardModifiers modifiers);
    // The set of selected rows changed, by the user or by code (a sort moves
    // the selection with its rows and does not count).
    void SelectionChange();
    // The current cell moved to another cell.
    void CurrentCellChange(qint32 row, qint32 column);
    // A left press and release on the same cell (not the second press of a
    // double click), whatever a MouseDown handler made of the press.
    void Click(qint32 row, qint32 column);
    // The menu key or Shift+F10: a menu for the current cell (the point is its
    // centre, or the viewport's corner when there is none). A right press stays
    // a MouseDown.
    void ContextMenuRequest(const QPoint& viewportPoint);
    // A character typed on the current cell, while a handler listens: its code
    // (Ctrl+C 3, Ctrl+V 22, Enter 13, other control keys their control code,
    // else the character itself), after KeyDown let the key through. A handler
    // may set cancel; either way a printable character, Enter, Ctrl+C and
    // Ctrl+V go no further (no search for a row by its first letters, no copy of
    // its own, no default button of the window).
    void RequestEdit(qint32 row, qint32 column, qint32 charCode, bool& cancel);
    // What an editor laid over a cell must give up: the cells moved under it
    // (a scroll, a column resized or moved by the user).
    void CancelEdit();
    // The grid got the keyboard focus. When a mouse press gave it, the press
    // (and the current-cell change it makes) is handled first.
    void GotFocus();

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Puts the view's column widths, visibility and resize modes in line with
    // the columns from a position on.
    void ApplyColumnState(qint32 fromColumn);

    // The column whose edge (or whose section, moving) is under the header point;
    // 0 when none would change there.
    qint32 HeaderColumnToChange(const QPoint& position, bool& edge) const;
    void ApplyRowHeight();
    // Padding round a cell's text, and round an icon, in pixels.
    int CellTextMargin() const;
    // Puts the heights and visibility of the view's rows in line with the rows'
    // own, from one row to another (all by default); only rows that differ
    // are touched.
    void SyncRowSections(qint32 fromRow = 1, qint32 toRow = std::numeric_limits<qint32>::max());
    void PaintGroupRows(QPainter& painter, const QRect& area) const;

    KeyedGridModel* m_Model;
    qint32 m_RowHeight = -1;
    QColor m_GridLineColor;
    QStyle* m_GridStyle = nullptr; // owned as a child
    qint32 m_HeaderPressColumn = 0;
    Qt::MouseButton m_HeaderPressButton = Qt::NoButton;
    bool m_Redraw = true;
    qint32 m_RowTextColumn = 1;
    // The cell of the last left press, while it may still become a click.
    qint32 m_PressRow = 0;
    qint32 m_PressColumn = 0;
    bool m_MenuKeyHandled = false; // the menu key's own context-menu event follows
    bool m_ResetDropsSelection = false;
    bool m_Applying = false; // the grid itself sizes the columns
    bool m_FocusByPress = false; // GotFocus waits for the press that gave the focus
};

} // namespace sorvala
