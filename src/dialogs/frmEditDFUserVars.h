#pragma once
#include "dialogs/UserVarTable.h"
#include "foundation/KeyedCollection.h"

#include <QColor>
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace sorvala {

class clsDataFile;
class KeyedGrid;

// The session user variables of the imported data files in one grid: a row
// per file, read-only columns for the file's name, material and batch, vessel
// and header variables, and an editable column per session variable. Cells
// are edited in place (a typed character or F2 opens an edit box over the
// cell), cleared, copied and pasted; a header click renames a variable and
// "[Add New]" adds one. "Save && Close" writes the variables into the files in
// memory and carries renames into the main graphs. Its texts are fixed English.
class frmEditDFUserVars : public QDialog {
    Q_OBJECT
public:
    // True when the user saved changes. An empty collection gives a message
    // and false without showing the dialog.
    static bool EditDFUserVariables(const KeyedCollection<clsDataFile>& files, QWidget* parent = nullptr);

    explicit frmEditDFUserVars(QWidget* parent = nullptr);
    ~frmEditDFUserVars() override;

    // Builds the grid over the files (their order; a file given twice counts once).
    void LoadGrid(const QList<std::shared_ptr<clsDataFile>>& files);

    // The parts a user works, for tests and the benchmark.
    KeyedGrid* Grid() const { return m_grdFilesImport; }
    QLineEdit* EditBox() const { return m_txtEdit; }
    QPushButton* SaveButton() const { return m_cmdSave; }
    QPushButton* CancelButton() const { return m_cmdCancel; }
    bool Changed() const { return m_Changed; }
    bool Saved() const { return m_Saved; }
    const UserVarTable& Table() const { return m_Table; }
    qint32 FirstUserVariableColumn() const { return static_cast<qint32>(m_Table.HeaderVariables().size()) + 4; }
    bool EditOpen() const { return m_EditRow != -1 || m_EditColumn != -1; }

    // Opens an edit as a typed character would (-1: the cell's own text).
    void StartEdit(qint32 row, qint32 column, qint32 charCode);

public slots:
    // Esc on the grid: a close request.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetupGrid();
    void AddUserVariableColumns();
    // Appends a user-variable column before "[Add New]" (an empty name gives
    // "Value n") and fills its cells; returns its grid column.
    qint32 AddUserVariableColumn(const QString& name);
    void FillRows();
    void AutoSizeColumns();
    void AutoSizeColumn(qint32 column);
    qint32 HeaderVariableColumn(const QString& nameUnits) const;
    bool IsUserVariableColumn(qint32 column) const;
    // The column's place in the table (0 for the first user variable); -1 for others.
    qint32 UserColumnOf(qint32 column) const;
    void SetChanged(bool value);
    // A user-variable cell to a new text: grid and table, the column fitted, Changed.
    void WriteUserCell(qint32 row, qint32 column, const QString& text);

    void EndEdit(qint32 row, qint32 column, bool moveDown);
    void CancelEditBox();
    void MoveSelectedRow(qint32 offset);
    void SelectCell(qint32 row, qint32 column);
    // Asks for the column's name; true when the answer was refused as another
    // column's name (the user was told so), false otherwise.
    bool RenameColumn(qint32 column);
    // Takes back a column "[Add New]" made, grid and table.
    void RemoveAddedUserVariableColumn(qint32 column);
    void HeaderClicked(qint32 column);
    void GridKeyDown(int key, bool& doDefault);
    // True when the key was one of the edit box's own.
    bool EditBoxKey(int key);
    void SaveAndClose();
    // True when the dialog may close: without changes, or the user agrees to drop them.
    bool MayClose();
    void LayoutControls();

    KeyedGrid* m_grdFilesImport = nullptr;
    QLineEdit* m_txtEdit = nullptr;
    QPushButton* m_cmdSave = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    UserVarTable m_Table;
    qint32 m_EditRow = -1;
    qint32 m_EditColumn = -1;
    bool m_FirstActivation = false;
    bool m_PositionLoaded = false;
    bool m_Changed = false;
    bool m_Saved = false;
    bool m_Closing = false;
    QColor m_ReadOnlyColour{232, 232, 232};
    QColor m_EditableColour{255, 255, 192};
};

} // namespace sorvala
