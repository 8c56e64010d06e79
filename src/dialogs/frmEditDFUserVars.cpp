/*
 * A modal dialog that edits the session variables of data files in a KeyedGrid backed by a
 * UserVarTable. EditDFUserVariables keeps the non-null files, and LoadGrid loads the table and
 * builds the grid. The grid has three fixed file columns, a read-only column per header variable,
 * then "var_NN" user columns ahead of the last column, "[Add New]". Cells are edited in a
 * QLineEdit laid over the cell. Every cell change passes through WriteUserCell, so table and grid
 * agree. Header clicks rename or add columns, and SaveAndClose writes the table into the files and
 * graphs.
 */
#include "dialogs/frmEditDFUserVars.h"

#include "app/clsApplication.h"
#include "app/modFormHelpersWidgets.h"
#include "datafile/clsDataFile.h"
#include "datagroup/clsDataGroupList.h"
#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"
#include "platform/KeyedGrid.h"
#include "platform/modDesktopApi.h"
#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"
#include "platform/modWindowPositionWidgets.h"
#include "settings/modGlobals.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

namespace sorvala {

namespace {
const QString kKeyFileName = QStringLiteral("filename");
const QString kKeyMatBatch = QStringLiteral("matbatch");
const QString kKeyVessel = QStringLiteral("vessel");
const QString kKeyAddNew = QStringLiteral("addnewcol");
// IsUserVariableColumn compares the first four characters of a column key with this prefix.
const QString kKeyUserVariablePrefix = QStringLiteral("var_");
// Starting width of each column; LoadGrid and AddUserVariableColumn fit the columns to their
// content afterwards.
constexpr qint32 kUserVarNewColumnWidth = 96;
constexpr qint32 kUserVarCellIndent = 6;
// Margin added to a column's fitted width.
constexpr qint32 kUserVarFitExtra = 10;

int UserVarPixels(qint32 twips, double twipsPerPixel)
{
    // Twips over twips per pixel, rounded to nearest under the default rounding mode; for example,
    // 1440 twips at 15 per pixel give 96.
    return static_cast<int>(std::nearbyint(twips / twipsPerPixel));
}
} // namespace

frmEditDFUserVars::frmEditDFUserVars(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditDFUserVars"));
    // A sizable tool window: small caption, no minimise or maximise button.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Edit Data File User Variables"));
    m_grdFilesImport = new KeyedGrid(this);
    m_grdFilesImport->setObjectName(QStringLiteral("grdFilesImport"));
    m_grdFilesImport->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdFilesImport->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grdFilesImport->GridLineColor(QColor(222, 222, 222));
    m_txtEdit = new QLineEdit(this);
    m_txtEdit->setObjectName(QStringLiteral("txtEdit"));
    m_txtEdit->hide();
    // The filter hands the box's keys to EditBoxKey and keeps Esc from reaching the dialog while
    // the box is open.
    m_txtEdit->installEventFilter(this);
    m_cmdSave = new QPushButton(QStringLiteral("Save && Close"), this);
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdSave->setFixedSize(103, 23);
    // Neither button becomes the default on focus, so Return is left to the grid and the edit box.
    m_cmdSave->setAutoDefault(false);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setFixedSize(65, 23);
    m_cmdCancel->setAutoDefault(false);
    resize(720, 360);

    connect(m_cmdSave, &QPushButton::clicked, this, &frmEditDFUserVars::SaveAndClose);
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { close(); });
    KeyedGrid* grid = m_grdFilesImport;
    // The request carries a character code that StartEdit sorts; 0 starts nothing and -1 edits the
    // cell's current text.
    connect(grid, &KeyedGrid::RequestEdit, this,
            [this](qint32 row, qint32 column, qint32 code, bool&) { StartEdit(row, column, code); });
    connect(grid, &KeyedGrid::KeyDown, this,
            [this](int key, Qt::KeyboardModifiers, bool& doDefault) { GridKeyDown(key, doDefault); });
    // A double click edits the current cell with its text all selected (code -1).
    connect(grid, &KeyedGrid::DblClick, this, [this](qint32, qint32) {
        StartEdit(m_grdFilesImport->CurrentRow(), m_grdFilesImport->CurrentColumn(), -1);
    });
    connect(grid, &KeyedGrid::HeaderClick, this, [this](qint32 column, Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            HeaderClicked(column);
    });
    connect(grid, &KeyedGrid::CancelEdit, this, &frmEditDFUserVars::CancelEditBox);
    connect(grid, &KeyedGrid::GotFocus, this, &frmEditDFUserVars::CancelEditBox);
    // Moving to another cell commits an open edit where it stands, without moving down. EndEdit
    // returns at once when no edit is open (row or column -1).
    connect(grid, &KeyedGrid::CurrentCellChange, this,
            [this](qint32, qint32) { EndEdit(m_EditRow, m_EditColumn, false); });
    // Save starts disabled until something changes.
    SetChanged(false);
}

frmEditDFUserVars::~frmEditDFUserVars() = default;

bool frmEditDFUserVars::EditDFUserVariables(const KeyedCollection<clsDataFile>& files, QWidget* parent)
{
    QList<std::shared_ptr<clsDataFile>> list;
    // Null entries are dropped. An empty result shows the message and opens no dialog.
    for (const auto& file : files) {
        if (file)
            list.append(file);
    }
    if (list.isEmpty()) {
        MsgBox(QStringLiteral("There are no Data Files imported"), vbOKOnly | vbInformation, App().ApplicationTitle());
        return false;
    }
    frmEditDFUserVars form(parent);
    form.LoadGrid(list);
    // The position is read after the grid is built. m_PositionLoaded lets closeEvent save a
    // position only for a dialog that read one.
    LoadWindowPosition(App().Registry(), App().Monitors(), form);
    form.m_PositionLoaded = true;
    RunModal(form);
    // True only when Save & Close wrote a change.
    return form.m_Saved;
}

void frmEditDFUserVars::LoadGrid(const QList<std::shared_ptr<clsDataFile>>& files)
{
    // The working collection is keyed by the files' identities: a file given
    // twice is one row.
    QList<std::shared_ptr<clsDataFile>> working;
    QSet<QString> keys;
    for (const auto& file : files) {
        if (file && !keys.contains(file->UIDStr())) {
            keys.insert(file->UIDStr());
            working.append(file);
        }
    }
    m_Table.Load(working);
    // Drawing is held off while columns and rows are rebuilt, then turned back on once.
    m_grdFilesImport->Redraw(false);
    SetupGrid();
    AddUserVariableColumns();
    FillRows();
    AutoSizeColumns();
    m_grdFilesImport->Redraw(true);
    // Lets the next showEvent select the first user cell.
    m_FirstActivation = true;
    SetChanged(false);
    m_Saved = false;
}

void frmEditDFUserVars::SetupGrid()
{
    KeyedGrid& grid = *m_grdFilesImport;
    // Columns are rebuilt from scratch, so a later LoadGrid keeps none of the last table's
    // columns.
    grid.RemoveAllColumns();
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    font.setBold(false);
    grid.setFont(font);
    grid.AddColumn(kKeyFileName, QStringLiteral("File Name (.tzb)"), KeyedGrid::AlignLeft, -1, kUserVarNewColumnWidth);
    grid.AddColumn(kKeyMatBatch, QStringLiteral("Material / Batch"), KeyedGrid::AlignCentre, -1,
                   kUserVarNewColumnWidth);
    grid.AddColumn(kKeyVessel, QStringLiteral("Vessel"), KeyedGrid::AlignCentre, -1, kUserVarNewColumnWidth);
    const QStringList& header = m_Table.HeaderVariables();
    for (qint32 i = 0; i < header.size(); ++i) {
        // Header variable h is keyed "fv" plus h in three digits (h = 7 gives "fv007").
        // HeaderVariableColumn rebuilds the same key from the table's index. These columns take
        // grid positions 4 onwards, after the three fixed ones.
        grid.AddColumn(QStringLiteral("fv%1").arg(i, 3, 10, QLatin1Char('0')), header[i], KeyedGrid::AlignCentre, -1,
                       kUserVarNewColumnWidth);
    }
    // Added last; each user column is then placed ahead of it by this key.
    grid.AddColumn(kKeyAddNew, QStringLiteral("[Add New]"), KeyedGrid::AlignLeft, -1, kUserVarNewColumnWidth);
}

void frmEditDFUserVars::AddUserVariableColumns()
{
    // The table made the columns at its load ("Value 1" when no file had any):
    // each gets its grid column in the same order, before "[Add New]".
    KeyedGrid& grid = *m_grdFilesImport;
    for (qint32 c = 0; c < m_Table.UserColumnCount(); ++c) {
        // Keys number the columns in table order from 00, in two digits: table column 3 is keyed
        // "var_03".
        grid.AddColumn(kKeyUserVariablePrefix + QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0')),
                       m_Table.UserColumnName(c), KeyedGrid::AlignCentre, -1, kUserVarNewColumnWidth, true, false,
                       kKeyAddNew);
    }
}

qint32 frmEditDFUserVars::AddUserVariableColumn(const QString& name)
{
    KeyedGrid& grid = *m_grdFilesImport;
    grid.Redraw(false);
    // Counts the grid columns after the first user column, "[Add New]" included. With "[Add New]"
    // last, this equals the number of user columns already there and becomes the new key's number.
    const qint32 n = grid.Columns() - FirstUserVariableColumn();
    const qint32 index = m_Table.AddUserColumn(name);
    const qint32 column =
        grid.AddColumn(kKeyUserVariablePrefix + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')),
                       m_Table.UserColumnName(index), KeyedGrid::AlignCentre, -1, kUserVarNewColumnWidth, true,
                       false, kKeyAddNew);
    const qint32 addNew = grid.ColumnIndex(kKeyAddNew);
    // Grid rows count from 1. Each row gets "-" in the new column, as an editable cell, and its
    // "[Add New]" cell is set again.
    for (qint32 row = 1; row <= grid.Rows(); ++row) {
        grid.CellDetails(row, column, UserVarTable::NoValue(), KeyedGrid::AlignCentre, m_EditableColour, QColor(),
                         kUserVarCellIndent, false);
        grid.CellDetails(row, addNew, QString(), KeyedGrid::AlignCentre, m_ReadOnlyColour, QColor(),
                         kUserVarCellIndent, false);
    }
    // Only the new column is fitted; the others keep their widths.
    AutoSizeColumn(column);
    grid.Redraw(true);
    return column;
}

void frmEditDFUserVars::FillRows()
{
    KeyedGrid& grid = *m_grdFilesImport;
    const qint32 rows = m_Table.RowCount();
    // Grid rows are 1-based: table row r is grid row r + 1.
    grid.Rows(rows);
    const qint32 first = FirstUserVariableColumn();
    const qint32 addNew = grid.ColumnIndex(kKeyAddNew);
    const qint32 headerCount = static_cast<qint32>(m_Table.HeaderVariables().size());
    for (qint32 r = 0; r < rows; ++r) {
        const qint32 row = r + 1;
        const clsDataFile& file = *m_Table.File(r);
        grid.CellDetails(row, 1, file.DFNameNoExt(), KeyedGrid::AlignLeft, m_ReadOnlyColour, QColor(),
                         kUserVarCellIndent, true);
        grid.CellDetails(row, 2, file.DFVariableText(20), KeyedGrid::AlignCentre, m_ReadOnlyColour, QColor(),
                         kUserVarCellIndent, false);
        grid.CellDetails(row, 3, file.DFVariableText(22), KeyedGrid::AlignCentre, m_ReadOnlyColour, QColor(),
                         kUserVarCellIndent, false);
        // A header variable the file does not have leaves its cell untouched.
        for (qint32 h = 0; h < headerCount; ++h) {
            if (const std::optional<QString> value = m_Table.HeaderValue(r, h)) {
                grid.CellDetails(row, 4 + h, *value, KeyedGrid::AlignCentre, m_ReadOnlyColour, QColor(),
                                 kUserVarCellIndent, false);
            }
        }
        for (qint32 c = 0; c < m_Table.UserColumnCount(); ++c) {
            // User cells take the table's text, "-" where the file lacks the variable, in the
            // editable colour.
            grid.CellDetails(row, first + c, m_Table.UserCell(r, c), KeyedGrid::AlignCentre, m_EditableColour,
                             QColor(), kUserVarCellIndent, false);
        }
        grid.CellDetails(row, addNew, QString(), KeyedGrid::AlignLeft, m_ReadOnlyColour, QColor(),
                         kUserVarCellIndent, true);
        // The row's file, found again through column 1's cell key.
        grid.CellKey(row, 1, file.UIDStr());
    }
}

void frmEditDFUserVars::AutoSizeColumns()
{
    KeyedGrid& grid = *m_grdFilesImport;
    // The caller's redraw setting is kept and restored, so a call made during a held redraw does
    // not draw midway.
    const bool redraw = grid.Redraw();
    grid.Redraw(false);
    for (qint32 column = 1; column <= grid.Columns(); ++column)
        AutoSizeColumn(column);
    grid.Redraw(redraw);
}

void frmEditDFUserVars::AutoSizeColumn(qint32 column)
{
    KeyedGrid& grid = *m_grdFilesImport;
    grid.AutoSizeColumn(column);
    // The content width plus the fixed margin.
    grid.ColumnWidth(column, grid.ColumnWidth(column) + kUserVarFitExtra);
}

qint32 frmEditDFUserVars::HeaderVariableColumn(const QString& nameUnits) const
{
    // The name with units gives the table index, and the index gives the "fv" key. A grid index of
    // 0 or less counts as not found.
    const qint32 index = m_Table.HeaderVariableIndex(nameUnits);
    if (index < 0)
        return -1;
    const qint32 column = m_grdFilesImport->ColumnIndex(QStringLiteral("fv%1").arg(index, 3, 10, QLatin1Char('0')));
    return column > 0 ? column : -1;
}

bool frmEditDFUserVars::IsUserVariableColumn(qint32 column) const
{
    // Only the key's prefix is tested, so any column keyed "var_..." counts.
    return m_grdFilesImport->ColumnKey(column).left(4) == kKeyUserVariablePrefix;
}

qint32 frmEditDFUserVars::UserColumnOf(qint32 column) const
{
    if (!IsUserVariableColumn(column))
        return -1;
    const qint32 index = column - FirstUserVariableColumn();
    // The position relative to the first user column must fall inside the table's columns, else
    // -1.
    return index >= 0 && index < m_Table.UserColumnCount() ? index : -1;
}

void frmEditDFUserVars::SetChanged(bool value)
{
    m_Changed = value;
    // Save is enabled only while there are unsaved changes.
    m_cmdSave->setEnabled(value);
}

void frmEditDFUserVars::WriteUserCell(qint32 row, qint32 column, const QString& text)
{
    const qint32 index = UserColumnOf(column);
    // Grid row minus one is the table row. An unchanged text writes nothing, fits nothing and
    // leaves the changed flag alone.
    if (index < 0 || !m_Table.SetUserCell(row - 1, index, text))
        return;
    m_grdFilesImport->CellText(row, column, text);
    // Only the changed column can have grown or shrunk.
    AutoSizeColumn(column);
    SetChanged(true);
}

// --- Editing in place

void frmEditDFUserVars::StartEdit(qint32 row, qint32 column, qint32 charCode)
{
    // Code 0 asks for nothing.
    if (charCode == 0)
        return;
    // A request while the box is open only commits the open edit; the new key starts nothing.
    if (EditOpen()) {
        EndEdit(m_EditRow, m_EditColumn, false);
        return;
    }
    KeyedGrid& grid = *m_grdFilesImport;
    // Rows and columns count from 1; a cell outside the grid does nothing.
    if (row < 1 || row > grid.Rows() || column < 1 || column > grid.Columns())
        return;
    // Code 3 copies the cell's text from any column, read-only ones included.
    if (charCode == 3) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(grid.CellText(row, column).toString());
        return;
    }
    // Code 22 pastes the clipboard text into a user cell as it stands, untrimmed, unlike a typed
    // edit.
    if (charCode == 22) {
        if (UserColumnOf(column) < 0)
            return;
        const QString pasted = QGuiApplication::clipboard()->text();
        WriteUserCell(row, column, pasted);
        return;
    }
    // Code 13 moves the selection one row down without editing.
    if (charCode == 13) {
        MoveSelectedRow(1);
        return;
    }
    // Any other control character starts nothing; every printable one does.
    if (charCode != -1 && (charCode < 32 || charCode == 127))
        return;
    // Read-only columns never open the box.
    if (UserColumnOf(column) < 0)
        return;
    m_EditRow = row;
    m_EditColumn = column;
    const QRect cell = grid.CellRect(row, column).translated(grid.pos());
    // The box reaches 6 pixels left of the cell, the same as the cells' indent, and is widened by
    // as much.
    m_txtEdit->setGeometry(cell.x() - 6, cell.y(), cell.width() + 6, cell.height());
    // Code -1 (F2, double click) starts from the cell's text, all selected, so typing replaces it.
    // A printable code starts a fresh text of that one character with the cursor after it.
    if (charCode == -1) {
        const QString text = grid.CellText(row, column).toString();
        m_txtEdit->setText(text);
        m_txtEdit->setSelection(0, static_cast<int>(text.size()));
    } else {
        m_txtEdit->setText(QString(QChar(static_cast<char16_t>(charCode))));
        m_txtEdit->setCursorPosition(static_cast<int>(m_txtEdit->text().size()));
    }
    m_txtEdit->show();
    m_txtEdit->raise();
    m_txtEdit->setFocus(Qt::OtherFocusReason);
}

void frmEditDFUserVars::EndEdit(qint32 row, qint32 column, bool moveDown)
{
    if (row == -1 || column == -1)
        return;
    // Closed first: the moves below change the current cell, which commits an
    // open edit again.
    m_EditRow = -1;
    m_EditColumn = -1;
    if (UserColumnOf(column) >= 0) {
        // The text is stored trimmed. An all-blank entry stores an empty cell, which Save treats
        // like "-".
        WriteUserCell(row, column, m_txtEdit->text().trimmed());
        m_txtEdit->hide();
        // Return moves down only while a row lies below; on the last row the selection stays put.
        if (moveDown && m_grdFilesImport->Rows() >= row + 1)
            SelectCell(row + 1, column);
        // Focus returns to the grid so that keys reach it again.
        m_grdFilesImport->setFocus(Qt::OtherFocusReason);
    }
}

void frmEditDFUserVars::CancelEditBox()
{
    m_txtEdit->hide();
    m_EditRow = -1;
    m_EditColumn = -1;
    // The check ends the loop: the grid's GotFocus also calls this method, and by then the grid
    // has focus.
    if (!m_grdFilesImport->hasFocus())
        m_grdFilesImport->setFocus(Qt::OtherFocusReason);
}

void frmEditDFUserVars::MoveSelectedRow(qint32 offset)
{
    KeyedGrid& grid = *m_grdFilesImport;
    const qint32 row = grid.CurrentRow() + offset;
    // A row outside 1..Rows leaves the selection where it is.
    if (row >= 1 && row <= grid.Rows())
        SelectCell(row, grid.CurrentColumn());
}

void frmEditDFUserVars::SelectCell(qint32 row, qint32 column)
{
    KeyedGrid& grid = *m_grdFilesImport;
    // Clearing first leaves just the new cell selected.
    grid.clearSelection();
    grid.SetCurrentCell(row, column);
    grid.CellSelected(row, column, true);
}

void frmEditDFUserVars::GridKeyDown(int key, bool& doDefault)
{
    KeyedGrid& grid = *m_grdFilesImport;
    const qint32 row = grid.CurrentRow();
    const qint32 column = grid.CurrentColumn();
    if (key == Qt::Key_Delete) {
        // Delete empties a user cell (empty text, not "-") and is kept from the grid. In other
        // columns the grid handles the key itself.
        if (row >= 1 && column >= 1 && UserColumnOf(column) >= 0) {
            WriteUserCell(row, column, QString());
            doDefault = false;
        }
    } else if (key == Qt::Key_F2) {
        // F2 edits the current cell with its text; doDefault is cleared even when StartEdit opens
        // nothing.
        StartEdit(row, column, -1);
        doDefault = false;
    }
}

bool frmEditDFUserVars::EditBoxKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
        // Tab commits without moving.
        EndEdit(m_EditRow, m_EditColumn, false);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EndEdit(m_EditRow, m_EditColumn, true);
        return true;
    case Qt::Key_Escape:
        CancelEditBox();
        return true;
    case Qt::Key_Up:
        // At the first or last row no move happens, and the EndEdit that follows commits the edit
        // in place.
        MoveSelectedRow(-1);
        EndEdit(m_EditRow, m_EditColumn, false);
        return true;
    case Qt::Key_Down:
        MoveSelectedRow(1);
        EndEdit(m_EditRow, m_EditColumn, false);
        return true;
    default:
        // Other keys reach the box for typing.
        return false;
    }
}

bool frmEditDFUserVars::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txtEdit) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Keys that EditBoxKey handles are consumed; the rest go to the box.
            if (EditBoxKey(key->key()))
                return true;
        } else if (event->type() == QEvent::ShortcutOverride) {
            // Esc belongs to the edit box while it is open, not to the window.
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape) {
                event->accept();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- Columns: rename and add

bool frmEditDFUserVars::RenameColumn(qint32 column)
{
    // Returns true only when another column already holds the answer. A rename done, a Cancel, an
    // empty or refused answer, or a column that is not a user column all give false.
    const qint32 index = UserColumnOf(column);
    if (index < 0)
        return false;
    QString answer;
    // The prompt starts from the column's header. A Cancel or an empty answer leaves everything as
    // it was.
    if (!InputBox(QStringLiteral("Enter the User Variable Name"), App().ApplicationTitle(),
                  m_grdFilesImport->ColumnHeader(column), answer) || answer.isEmpty())
        return false;
    // Another variable's name (any case, blanks around either ignored) is
    // refused with a word: the save would merge the two columns and keep only
    // one of their values, or keep two variables that read alike.
    const qint32 holder = m_Table.ColumnNamedOtherThan(index, answer);
    if (holder >= 0) {
        MsgBox(ReplacePlaceholders(GetLangString(6300, QStringLiteral("A user variable named \"[1]\" exists already. "
                                                                      "Please type another name.")),
                                   {m_Table.UserColumnName(holder)}),
               vbOKOnly | vbExclamation, App().ApplicationTitle());
        // True tells HeaderClicked that a just-added column must go again.
        return true;
    }
    // A blank answer is refused by the table, like a Cancel.
    if (!m_Table.RenameUserColumn(index, answer))
        return false;
    // The header shows the table's stored, trimmed name, not the raw answer.
    m_grdFilesImport->ColumnHeader(column, m_Table.UserColumnName(index));
    AutoSizeColumn(column);
    SetChanged(true);
    return false;
}

void frmEditDFUserVars::RemoveAddedUserVariableColumn(qint32 column)
{
    const qint32 index = UserColumnOf(column);
    // Only a column the table removes (one added since load) leaves the grid.
    if (index < 0 || !m_Table.RemoveAddedUserColumn(index))
        return;
    m_grdFilesImport->RemoveColumn(column);
}

void frmEditDFUserVars::HeaderClicked(qint32 column)
{
    const QString key = m_grdFilesImport->ColumnKey(column);
    if (key == kKeyAddNew) {
        // The new column counts as a change only once it is renamed. A name
        // another column holds leaves the grid as it was: no column of a
        // default name stays, whose values would make a variable nobody
        // named. A Cancel keeps it under its default name.
        const qint32 added = AddUserVariableColumn(QString());
        if (RenameColumn(added))
            RemoveAddedUserVariableColumn(added);
    } else if (IsUserVariableColumn(column)) {
        // Only user columns rename on a click; fixed and header variable columns ignore it.
        RenameColumn(column);
    }
}

// --- Save and close

void frmEditDFUserVars::SaveAndClose()
{
    // Without a change nothing is written and m_Saved stays false, so the dialog closes as if
    // cancelled.
    if (m_Changed) {
        // The files' user variables are kept by the session.
        App().Session_Dirty(true);
        std::shared_ptr<clsDataGroupList> groups = App().DataGroupList();
        // Without a group list the files are still written, with no graphs to follow renames.
        // Save's count of changed graph settings is not used here.
        m_Table.Save(groups ? groups->GetAll_Graphs_Coll() : QList<clsGraph*>());
        // Cleared before close() so that MayClose lets the dialog go without asking.
        SetChanged(false);
        m_Saved = true;
    }
    close();
}

bool frmEditDFUserVars::MayClose()
{
    if (!m_Changed)
        return true;
    // Only Yes discards; No and Cancel both keep the dialog open.
    return MsgBox(QStringLiteral("Changes have been made to the table.") + kCrLf + kCrLf
                      + QStringLiteral("Are you sure you want to proceed without saving these changes?"),
                  vbYesNoCancel | vbQuestion, App().ApplicationTitle())
           == vbYes;
}

void frmEditDFUserVars::reject()
{
    // Esc and other rejections go through closeEvent, so unsaved changes are asked about there
    // too.
    close();
}

void frmEditDFUserVars::closeEvent(QCloseEvent* event)
{
    // Not QDialog's own handler, which would run reject() and come back here.
    if (m_Closing || !MayClose()) {
        event->ignore();
        return;
    }
    // A close that arrives while done() runs is ignored rather than asked about again.
    m_Closing = true;
    if (m_PositionLoaded)
        SaveWindowPosition(App().Registry(), App().Monitors(), *this);
    // Accepted only after a save, matching what EditDFUserVariables returns.
    done(m_Saved ? QDialog::Accepted : QDialog::Rejected);
    m_Closing = false;
    event->accept();
}

void frmEditDFUserVars::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // std::exchange clears the flag, so only the first show after LoadGrid selects a cell, and
    // only when there is a row.
    if (std::exchange(m_FirstActivation, false) && m_grdFilesImport->Rows() >= 1) {
        SelectCell(1, FirstUserVariableColumn());
        // Selecting the cell scrolls it into view; the grid still opens at its
        // left edge, where each row's file name says whose values follow.
        m_grdFilesImport->horizontalScrollBar()->setValue(m_grdFilesImport->horizontalScrollBar()->minimum());
    }
}

void frmEditDFUserVars::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutControls();
}

void frmEditDFUserVars::LayoutControls()
{
    qint32 left = 0, top = 0, width = 0, height = 0;
    // The area comes back in twips and is turned into pixels with the screen's twips per pixel.
    CalcFormClientArea(*this, false, left, top, width, height, 5);
    const double tx = TwipsPerPixelX();
    const double ty = TwipsPerPixelY();
    const int l = UserVarPixels(left, tx);
    const int t = UserVarPixels(top, ty);
    const int w = UserVarPixels(width, tx);
    const int h = UserVarPixels(height, ty);
    // An area with no width or height leaves the layout as it was.
    if (w <= 0 || h <= 0)
        return;
    // Column widths follow their content, not the window: a resize fits nothing.
    const int gridHeight = std::max(h - 4 - m_cmdCancel->height(), 0);
    m_grdFilesImport->setGeometry(l, t, w, gridHeight);
    const int buttonTop = t + gridHeight + 5;
    // Cancel sits at the right edge and Save 4 pixels left of it, both 5 pixels under the grid.
    m_cmdCancel->move(l + w - m_cmdCancel->width(), buttonTop);
    m_cmdSave->move(m_cmdCancel->x() - 4 - m_cmdSave->width(), buttonTop);
}

} // namespace sorvala
