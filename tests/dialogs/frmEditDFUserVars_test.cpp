// The data files' user-variable editor driven as a user would: keys on the
// grid and in the edit box, copy and paste, header renames through the input
// box, "[Add New]", and the endings Save, Cancel and the close box.
#include "DataDialogsTestSupport.h"
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "dialogs/frmEditDFUserVars.h"
#include "foundation/clsStringList.h"
#include "foundation/modTitleWithUnits.h"
#include "platform/KeyedGrid.h"
#include "support/DataFileBuilder.h"
#include "support/ScopedSettingsFolder.h"
#include "support/TestResponders.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <pugixml.hpp>

#include <sstream>

using namespace sorvala;
using namespace sorvala::test;
using namespace sorvala::test::datadialogs;

namespace {

// Columns of the fixture: file name, material / batch, vessel, one header
// variable, the session variable "Batch", "[Add New]".
constexpr qint32 kGridHeaderColumn = 4;
// The session variable "Batch" is the first user-variable column, the one the key scripts edit.
constexpr qint32 kGridBatchColumn = 5;
// Also the column count of a freshly loaded grid, since the add-new column comes last.
constexpr qint32 kGridAddNewColumn = 6;

// A null `temp` leaves out the header variable "Temp" and a null `batch` leaves out the session
// variable "Batch". That is how the "second" file ends up with an empty header cell and a "-" in
// the Batch column.
std::shared_ptr<clsDataFile> GridFile(const char* name, const char* temp, const char* batch)
{
    DataFileBuilder b(31);
    if (temp) {
        b.header().UserVarName[0] = QStringLiteral("Temp");
        b.header().UserVarUnits[0] = QStringLiteral("C");
        b.header().UserVarValue[0] = QString::fromUtf8(temp);
    }
    b.AppendEndOfFile();
    auto file = std::make_shared<clsDataFile>();
    QString message;
    // The name becomes the file-name cell, for example "first" in row 1. A failed import is
    // reported through EXPECT, so it shows in the calling test.
    EXPECT_TRUE(file->IO_ImportFile(b.Build(), QStringLiteral("/data/") + QString::fromUtf8(name) + QStringLiteral(".tzb"),
                                    false, message));
    if (batch)
        file->UserVariable_Add(QStringLiteral("Batch"), QString::fromUtf8(batch));
    return file;
}

QList<std::shared_ptr<clsDataFile>> GridFiles()
{
    // Order fixes the rows: first is row 1, second (with neither variable) is row 2, third is row
    // 3.
    return {GridFile("first", "20", "7"), GridFile("second", nullptr, nullptr), GridFile("third", "22", "8")};
}

// Serialises a file to XML with no indentation, so a file's state before and after the dialog can
// be compared byte for byte.
QByteArray FileXml(clsDataFile& file)
{
    pugi::xml_document document;
    file.XML_Save(document, QStringLiteral("DataFile"));
    std::ostringstream out;
    document.save(out, "", pugi::format_raw);
    return QByteArray::fromStdString(out.str());
}

void ClickHeader(KeyedGrid& grid, qint32 column)
{
    QHeaderView* header = grid.horizontalHeader();
    // Grid columns count from 1 and header sections from 0, hence column - 1. The click lands in
    // the middle of that section.
    const int x = header->sectionViewportPosition(column - 1) + header->sectionSize(column - 1) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

// Input boxes answered from a queue for one scope; a strict responder after.
struct ScopedInputs {
    // Installs this queue for input boxes, so each header click in the test consumes the next
    // queued answer.
    ScopedInputs() { SetInputBoxService(inputs); }
    // Restoring a responder with nothing queued at scope end keeps later code from taking answers
    // this scope left behind.
    ~ScopedInputs() { SetInputBoxService(std::make_shared<DialogResponder>()); }
    // Shared, so the service keeps the responder alive while the test keeps a plain pointer to
    // queue answers.
    std::shared_ptr<DialogResponder> inputs = std::make_shared<DialogResponder>();
};

// A shown, active editor over the fixture's files.
class UserVarsGrid : public ::testing::Test {
protected:
    // Each call builds fresh files and a fresh form, so a case starts from the fixture's texts.
    // Waiting for activation matters because the key tests need the window focused for keys to
    // reach the grid.
    void Open()
    {
        files = GridFiles();
        form = std::make_unique<frmEditDFUserVars>();
        form->LoadGrid(files);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 60000));
        // Owned by the form; it is invalid once `form` is reset.
        grid = form->Grid();
    }
    void Current(qint32 row, qint32 column)
    {
        // Focus on the grid makes the next key events and copy or paste go to it. The selection is
        // cleared before the current cell moves, so none is left from an earlier step.
        grid->setFocus();
        grid->clearSelection();
        grid->SetCurrentCell(row, column);
    }
    // An absent cell value gives an empty string.
    QString Cell(qint32 row, qint32 column) const { return grid->CellText(row, column).toString(); }
    // Closing a changed form asks first, so a Yes is queued to let it close. KeyScripts calls this
    // by hand between cases.
    void TearDown() override
    {
        if (form) {
            // Left without a question: the test's own changes are dropped.
            if (form->Changed())
                boxes->Expect(QStringLiteral("Changes have been made"), vbYes);
            form->close();
        }
    }

    // Members are destroyed in reverse order, so the form and the files go before the message-box
    // responder and the settings folder.
    ScopedSettingsFolder settings;
    // Message boxes are answered from queued expectations; tests read Pending to see that each
    // queued box was shown.
    ScopedMessageBoxResponder boxes;
    QList<std::shared_ptr<clsDataFile>> files;
    std::unique_ptr<frmEditDFUserVars> form;
    // Not owned; it points into `form`.
    KeyedGrid* grid = nullptr;
};

} // namespace

TEST_F(UserVarsGrid, LoadsColumnsCellsAndKeys)
{
    Open();
    // Six columns: file name, material / batch, vessel, the header variable, Batch and "[Add
    // New]".
    ASSERT_EQ(grid->Columns(), kGridAddNewColumn);
    // Header variables are keyed "fv000" and up, session variables "var_00" and up, and the
    // add-new column "addnewcol".
    const QStringList keys = {"filename", "matbatch", "vessel", "fv000", "var_00", "addnewcol"};
    const QStringList headers = {"File Name (.tzb)", "Material / Batch", "Vessel",
                                 TitleWithUnits(QStringLiteral("Temp"), QStringLiteral("C")), "Batch", "[Add New]"};
    for (qint32 c = 1; c <= grid->Columns(); ++c) {
        EXPECT_EQ(grid->ColumnKey(c), keys[c - 1]);
        EXPECT_EQ(grid->ColumnHeader(c), headers[c - 1]);
    }
    // User variables start after the header variable, at the Batch column.
    EXPECT_EQ(form->FirstUserVariableColumn(), kGridBatchColumn);
    EXPECT_EQ(Cell(1, 1), QStringLiteral("first"));
    // Column 1's cell key is the file's UID, so a row can be found again from a file: the third
    // file's UID gives row 3.
    EXPECT_EQ(grid->CellKey(2, 1), files[1]->UIDStr());
    EXPECT_EQ(grid->FindRowByCellKey(1, files[2]->UIDStr()), 3);
    EXPECT_EQ(Cell(1, kGridHeaderColumn), QStringLiteral("20"));
    // A header variable the file lacks: no text and the grid's own colour.
    EXPECT_EQ(Cell(2, kGridHeaderColumn), QString());
    EXPECT_FALSE(grid->CellBackColor(2, kGridHeaderColumn).isValid());
    EXPECT_EQ(grid->CellBackColor(1, kGridHeaderColumn), QColor(232, 232, 232));
    // Row 2's Batch cell, shown as "-" because that file has no Batch variable, is light yellow.
    EXPECT_EQ(grid->CellBackColor(2, kGridBatchColumn), QColor(255, 255, 192));
    EXPECT_EQ((QStringList{Cell(1, 5), Cell(2, 5), Cell(3, 5)}), QStringList({"7", "-", "8"}));
    // The first showing selects the first user-variable cell; nothing changed yet.
    EXPECT_EQ(grid->CurrentRow(), 1);
    EXPECT_EQ(grid->CurrentColumn(), kGridBatchColumn);
    // Save stays disabled until something changes.
    EXPECT_FALSE(form->SaveButton()->isEnabled());
}

// Each key of the editing list from a chosen cell: the texts it leaves, where
// the current cell ends and whether the edit box is still open.
TEST_F(UserVarsGrid, KeyScripts)
{
    // OnGrid steps go to the grid and InBox steps to the open edit box.
    enum Target { OnGrid, InBox };
    struct Step {
        Target target;
        Qt::Key key;     // Qt::Key_unknown: type the text
        const char* text;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    struct Case {
        const char* name;
        qint32 row, column;
        std::vector<Step> steps;
        qint32 checkRow; // the cell whose text is checked (in the Batch column)
        const char* text;
        qint32 endRow, endColumn;
        bool boxOpen;
        bool changed;
    };
    // Each case names a start cell, the keys, the expected Batch text, the end cell, whether the
    // box is still open and whether the form counts as changed. For example, "5" typed on row 2's
    // "-" opens the box, and Return commits it and moves to row 3.
    const Case cases[] = {
        {"digit on '-' then Enter", 2, 5, {{OnGrid, Qt::Key_unknown, "5"}, {InBox, Qt::Key_Return, ""}}, 2, "5", 3, 5,
         false, true},
        {"Enter on the last row stays", 3, 5, {{OnGrid, Qt::Key_unknown, "4"}, {InBox, Qt::Key_Enter, ""}}, 3, "4", 3, 5,
         false, true},
        {"F2 selects all, typing replaces, Tab", 1, 5,
         {{OnGrid, Qt::Key_F2, ""}, {InBox, Qt::Key_unknown, "9"}, {InBox, Qt::Key_Tab, ""}}, 1, "9", 1, 5, false, true},
        {"Esc drops the typing", 1, 5, {{OnGrid, Qt::Key_unknown, "x"}, {InBox, Qt::Key_Escape, ""}}, 1, "7", 1, 5,
         false, false},
        {"Up on the first row commits in place", 1, 5, {{OnGrid, Qt::Key_unknown, "1"}, {InBox, Qt::Key_Up, ""}}, 1,
         "1", 1, 5, false, true},
        {"Up commits and moves up", 3, 5, {{OnGrid, Qt::Key_unknown, "3"}, {InBox, Qt::Key_Up, ""}}, 3, "3", 2, 5,
         false, true},
        {"Down commits and moves down", 1, 5, {{OnGrid, Qt::Key_unknown, "2"}, {InBox, Qt::Key_Down, ""}}, 1, "2", 2,
         5, false, true},
        {"blanks round a committed value go", 2, 5,
         {{OnGrid, Qt::Key_unknown, " "}, {InBox, Qt::Key_unknown, " v  "}, {InBox, Qt::Key_Return, ""}}, 2, "v", 3, 5,
         false, true},
        {"Delete empties", 1, 5, {{OnGrid, Qt::Key_Delete, ""}}, 1, "", 1, 5, false, true},
        {"Enter on the grid moves down", 1, 5, {{OnGrid, Qt::Key_Return, ""}}, 1, "7", 2, 5, false, false},
        {"accented and unit characters start an edit", 2, 5,
         {{OnGrid, Qt::Key_unknown, "\xC2\xB0"}, {InBox, Qt::Key_unknown, "C \xC2\xB5m"}, {InBox, Qt::Key_Tab, ""}}, 2,
         "\xC2\xB0" "C \xC2\xB5m", 2, 5, false, true},
        {"Backspace starts nothing", 1, 5, {{OnGrid, Qt::Key_Backspace, ""}}, 1, "7", 1, 5, false, false},
        {"typing opens the box", 1, 5, {{OnGrid, Qt::Key_unknown, "k"}}, 1, "7", 1, 5, true, false},
        {"F2 on a header variable opens nothing", 1, kGridHeaderColumn, {{OnGrid, Qt::Key_F2, ""}}, 1, "7", 1,
         kGridHeaderColumn, false, false},
        {"typing on the file name opens nothing", 1, 1, {{OnGrid, Qt::Key_unknown, "a"}}, 1, "7", 1, 1, false, false},
        {"Delete on a read-only cell does nothing", 1, 2, {{OnGrid, Qt::Key_Delete, ""}}, 1, "7", 1, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        Current(c.row, c.column);
        for (const Step& step : c.steps) {
            QWidget* target = step.target == OnGrid ? static_cast<QWidget*>(grid) : form->EditBox();
            if (step.target == InBox) {
                // An InBox step needs the box already open; if it is not, the test stops here
                // instead of sending keys elsewhere.
                ASSERT_TRUE(form->EditBox()->isVisible());
            }
            if (step.key == Qt::Key_unknown) {
                const QString text = QString::fromUtf8(step.text);
                // Each character goes as its own key event carrying only its text, so "°" and "µ"
                // arrive as typed characters and not as keys.
                for (QChar ch : text)
                    QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), step.modifiers);
            } else {
                QTest::keyClick(target, step.key, step.modifiers);
            }
        }
        EXPECT_EQ(Cell(c.checkRow, kGridBatchColumn), QString::fromUtf8(c.text));
        EXPECT_EQ(grid->CurrentRow(), c.endRow);
        EXPECT_EQ(grid->CurrentColumn(), c.endColumn);
        EXPECT_EQ(form->EditBox()->isVisible(), c.boxOpen);
        // The form's own flag must agree with what is on screen.
        EXPECT_EQ(form->EditOpen(), c.boxOpen);
        EXPECT_EQ(form->Changed(), c.changed);
        EXPECT_EQ(form->SaveButton()->isEnabled(), c.changed);
        TearDown();
        // Resetting after the manual TearDown leaves no form, so the fixture's automatic TearDown
        // closes nothing twice.
        form.reset();
    }
}

TEST_F(UserVarsGrid, TheEditBoxLiesOverTheCellAndOpensWithItsCharacter)
{
    Open();
    Current(2, kGridBatchColumn);
    // A typed character opens the box holding just that character, with the cursor after it.
    QTest::keyClicks(grid, QStringLiteral("6"));
    QLineEdit* box = form->EditBox();
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("6"));
    EXPECT_EQ(box->cursorPosition(), 1);
    // CellRect is in grid coordinates; shifting by the grid's position puts it in the form's
    // coordinates. The box starts 6 px left of the cell and is 6 px wider, so its right edge meets
    // the cell's: a cell at x = 300 gives a box at 294.
    const QRect cell = grid->CellRect(2, kGridBatchColumn).translated(grid->pos());
    EXPECT_EQ(box->geometry(), QRect(cell.x() - 6, cell.y(), cell.width() + 6, cell.height()));
    // A double-click opens the current cell's own text, all selected.
    QTest::keyClick(box, Qt::Key_Escape);
    Current(1, kGridBatchColumn);
    // Model indexes count from 0, so (0, 4) is row 1 of the Batch column.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 4)).center());
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("7"));
    EXPECT_EQ(box->selectedText(), QStringLiteral("7"));
    // A click on another cell commits first; the focus coming back discards nothing more.
    box->setText(QStringLiteral("70"));
    // (2, 4) is row 3 of the Batch column.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 4)).center());
    QApplication::processEvents();
    EXPECT_EQ(Cell(1, kGridBatchColumn), QStringLiteral("70"));
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(grid->CurrentRow(), 3);
    // Focus returning to the grid any other way discards an open edit.
    QTest::keyClicks(grid, QStringLiteral("5"));
    ASSERT_TRUE(box->isVisible());
    // A tab-focus change discards the typed "5", so row 3 keeps "8".
    grid->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(Cell(3, kGridBatchColumn), QStringLiteral("8"));
}

TEST_F(UserVarsGrid, CopyFromAnyColumnPasteUntrimmedIntoUserVariables)
{
    Open();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Ctrl+C on a read-only cell copies its text.
    Current(3, 1);
    // Copying works on a read-only cell: row 3's file name goes to the clipboard.
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("third"));
    // Ctrl+V there changes nothing.
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Cell(3, 1), QStringLiteral("third"));
    EXPECT_FALSE(form->Changed());
    // Copy one user cell, paste into another.
    Current(3, kGridBatchColumn);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    Current(2, kGridBatchColumn);
    // The "8" copied from row 3 lands in row 2 and counts as a change.
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Cell(2, kGridBatchColumn), QStringLiteral("8"));
    EXPECT_TRUE(form->Changed());
    // A pasted text keeps its blanks.
    clipboard->setText(QStringLiteral("  lot 9 "));
    Current(1, kGridBatchColumn);
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Cell(1, kGridBatchColumn), QStringLiteral("  lot 9 "));
    // A paste writes the cell directly without opening the edit box.
    EXPECT_FALSE(form->EditBox()->isVisible());
}

TEST_F(UserVarsGrid, HeaderRenamesThroughTheInputBox)
{
    // Created before Open, so the queue is in place while the form is open; it is restored when
    // the test body ends.
    ScopedInputs scoped;
    DialogResponder* inputs = scoped.inputs.get();
    Open();
    struct Case {
        const char* answer;
        bool ok;
        const char* header;
        bool changed;
    };
    // Applied in order to the same column, each click taking one answer. Blank, cancelled or
    // unchanged names leave the header "Batch"; only the last answer renames it.
    const Case cases[] = {
        {"", false, "Batch", false},          // Cancel
        {"   ", true, "Batch", false},        // blank: refused like a Cancel
        {" Batch ", true, "Batch", false},    // the same name
        {" Lot No ", true, "Lot No", true},   // taken trimmed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        inputs->ExpectInput(QString::fromLatin1(c.answer), c.ok);
        ClickHeader(*grid, kGridBatchColumn);
        EXPECT_EQ(grid->ColumnHeader(kGridBatchColumn), QString::fromLatin1(c.header));
        EXPECT_EQ(form->Changed(), c.changed);
    }
    // A read-only column's header asks nothing (an unexpected input box fails).
    ClickHeader(*grid, kGridHeaderColumn);
    ClickHeader(*grid, 1);
    EXPECT_EQ(grid->ColumnHeader(kGridHeaderColumn), TitleWithUnits(QStringLiteral("Temp"), QStringLiteral("C")));
}

TEST_F(UserVarsGrid, AddNewTwiceWithCancelledPromptsChangesNothing)
{
    ScopedInputs scoped;
    DialogResponder* inputs = scoped.inputs.get();
    Open();
    // Even a cancelled prompt adds a column. Two clicks add "var_01" and "var_02", and "[Add New]"
    // moves right each time.
    inputs->ExpectInput(QString(), false);
    ClickHeader(*grid, kGridAddNewColumn);
    inputs->ExpectInput(QString(), false);
    // Found by key because the first click moved the add-new column to column 7.
    ClickHeader(*grid, grid->ColumnIndex(QStringLiteral("addnewcol")));
    ASSERT_EQ(grid->Columns(), kGridAddNewColumn + 2);
    EXPECT_EQ(grid->ColumnKey(6), QStringLiteral("var_01"));
    EXPECT_EQ(grid->ColumnKey(7), QStringLiteral("var_02"));
    // A default header is numbered one past its key: "var_01" is "Value 2".
    EXPECT_EQ(grid->ColumnHeader(6), QStringLiteral("Value 2"));
    EXPECT_EQ(grid->ColumnHeader(7), QStringLiteral("Value 3"));
    EXPECT_EQ(grid->ColumnKey(8), QStringLiteral("addnewcol"));
    for (qint32 row = 1; row <= 3; ++row)
        EXPECT_EQ(Cell(row, 7), QStringLiteral("-"));
    // Added but unnamed columns do not count as a change.
    EXPECT_FALSE(form->Changed());
    // Renamed, the third one counts.
    inputs->ExpectInput(QStringLiteral("Site"));
    // Column 8 is still "[Add New]", so this click adds a third column and the answer "Site"
    // becomes its header.
    ClickHeader(*grid, 8);
    EXPECT_EQ(grid->ColumnHeader(8), QStringLiteral("Site"));
    EXPECT_TRUE(form->Changed());
}

TEST_F(UserVarsGrid, TheCloseBoxWithChangesAsksAndOnlyYesCloses)
{
    Open();
    Current(1, kGridBatchColumn);
    // Emptying row 1's Batch cell is the change that makes closing ask.
    QTest::keyClick(grid, Qt::Key_Delete);
    ASSERT_TRUE(form->Changed());
    // Each answer is queued for the next close; No and Cancel both keep the form open with the
    // emptied cell.
    for (qint32 answer : {vbNo, vbCancel}) {
        boxes->Expect(QStringLiteral("Are you sure you want to proceed without saving"), answer);
        form->close();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(Cell(1, kGridBatchColumn), QString());
    }
    boxes->Expect(QStringLiteral("Changes have been made to the table."), vbYes);
    form->close();
    EXPECT_FALSE(form->isVisible());
    // Nothing left queued shows that every expected box was shown.
    EXPECT_EQ(boxes->Pending(), 0);
    // The form is already closed; resetting keeps TearDown from closing it again.
    form.reset();
}

TEST_F(UserVarsGrid, CancelAnsweredYesLeavesEveryFileAsItWas)
{
    // The fixture's Open is not used: the files go into a collection keyed by UID, and each one's
    // XML is kept before the dialog runs.
    files = GridFiles();
    KeyedCollection<clsDataFile> collection;
    QList<QByteArray> before;
    for (const auto& file : files) {
        collection.Add(file, file->UIDStr());
        before << FileXml(*file);
    }
    ModalScript modal;
    modal.script = [&](QDialog& d) {
        auto& dialog = static_cast<frmEditDFUserVars&>(d);
        d.show();
        KeyedGrid& g = *dialog.Grid();
        g.SetCurrentCell(2, kGridBatchColumn);
        QTest::keyClicks(&g, QStringLiteral("1"));
        // Return commits the typed "1" into row 2, so Cancel has a change to ask about.
        QTest::keyClick(dialog.EditBox(), Qt::Key_Return);
        ASSERT_TRUE(dialog.Changed());
        boxes->Expect(QStringLiteral("Changes have been made"), vbYes);
        Press(d, "cmdCancel");
    };
    // Cancel answered Yes discards the edit, so the call returns false and each file's XML matches
    // the copy taken before.
    EXPECT_FALSE(frmEditDFUserVars::EditDFUserVariables(collection));
    EXPECT_EQ(modal.opened, 1);
    for (qsizetype i = 0; i < files.size(); ++i)
        EXPECT_EQ(FileXml(*files[i]), before[i]) << i;
}

TEST_F(UserVarsGrid, SaveWritesTheFilesAndAnEmptySessionOpensNothing)
{
    KeyedCollection<clsDataFile> none;
    // With no files, only this message is shown and the call returns false.
    boxes->Expect(QStringLiteral("There are no Data Files imported"), vbOK);
    EXPECT_FALSE(frmEditDFUserVars::EditDFUserVariables(none));

    files = GridFiles();
    KeyedCollection<clsDataFile> collection;
    for (const auto& file : files)
        collection.Add(file, file->UIDStr());
    ModalScript modal;
    // Starting at true means the check below passes only if the script ran and saw Save disabled.
    bool saveBefore = true;
    modal.script = [&](QDialog& d) {
        auto& dialog = static_cast<frmEditDFUserVars&>(d);
        d.show();
        saveBefore = dialog.SaveButton()->isEnabled();
        KeyedGrid& g = *dialog.Grid();
        g.SetCurrentCell(2, kGridBatchColumn);
        QTest::keyClicks(&g, QStringLiteral("6"));
        // Tab commits the typed "6" before Save is pressed.
        QTest::keyClick(dialog.EditBox(), Qt::Key_Tab);
        Press(d, "cmdSave");
    };
    EXPECT_TRUE(frmEditDFUserVars::EditDFUserVariables(collection));
    EXPECT_FALSE(saveBefore);
    QString value;
    // The second file had no Batch before; Save gave it "6", while the first file keeps its "7".
    ASSERT_TRUE(files[1]->UserVariable_Get(QStringLiteral("Batch"), value));
    EXPECT_EQ(value, QStringLiteral("6"));
    ASSERT_TRUE(files[0]->UserVariable_Get(QStringLiteral("Batch"), value));
    EXPECT_EQ(value, QStringLiteral("7"));
}

TEST_F(UserVarsGrid, Picture)
{
    Open();
    form->resize(640, 200);
    QApplication::processEvents();
    SavePicture(*form, QStringLiteral("dlg-uservars"));
    // A resize fits nothing: the widths stay those of the content.
    const qint32 width = grid->ColumnWidth(kGridBatchColumn);
    form->resize(800, 260);
    QApplication::processEvents();
    EXPECT_EQ(grid->ColumnWidth(kGridBatchColumn), width);
    // QRect's right and bottom are inclusive, hence the + 1. Cancel lines up with the grid's right
    // edge 5 px below it, and Save ends 4 px left of Cancel.
    EXPECT_EQ(form->CancelButton()->geometry().right(), grid->geometry().right());
    EXPECT_EQ(form->CancelButton()->y(), grid->geometry().bottom() + 1 + 5);
    EXPECT_EQ(form->SaveButton()->geometry().right() + 1 + 4, form->CancelButton()->x());
}

// A table wider than its window opens at its left edge, the file names in
// view, while the first user-variable cell is the current one.
TEST(frmEditDFUserVars, AWideTableOpensAtItsLeftEdge)
{
    // A local settings folder, since this test has no fixture.
    ScopedSettingsFolder settings;
    ModalScript modal;
    KeyedCollection<clsDataFile> files;
    for (const char* name : {"Lactose 200M timed-1h", "Lactose 200M timed-4h"}) {
        DataFileBuilder b(31);
        // Six header variables per file widen the table beyond the 420 px window; the ASSERT below
        // checks it.
        for (qint32 i = 0; i < 6; ++i) {
            b.header().UserVarName[static_cast<size_t>(i)] = QStringLiteral("Header variable %1").arg(i + 1);
            b.header().UserVarValue[static_cast<size_t>(i)] = QString::number(i);
        }
        b.AppendEndOfFile();
        auto file = std::make_shared<clsDataFile>();
        QString message;
        ASSERT_TRUE(file->IO_ImportFile(b.Build(), QStringLiteral("/data/") + QString::fromLatin1(name)
                                                       + QStringLiteral(".tzb"),
                                        false, message));
        files.Add(file);
    }
    // Counts the script's runs, so the test can check the dialog opened exactly once.
    int seen = 0;
    modal.script = [&](QDialog& dialog) {
        auto& form = static_cast<frmEditDFUserVars&>(dialog);
        form.resize(420, 200);
        form.show();
        QApplication::processEvents();
        KeyedGrid& grid = *form.Grid();
        ++seen;
        ASSERT_GT(grid.horizontalScrollBar()->maximum(), 0) << "the table is wider than its window";
        EXPECT_EQ(grid.horizontalScrollBar()->value(), 0);
        EXPECT_EQ(grid.columnViewportPosition(0), 0) << "the file names are whole";
        EXPECT_EQ(grid.CurrentRow(), 1);
        EXPECT_EQ(grid.CurrentColumn(), form.FirstUserVariableColumn());
        // Closing with nothing changed ends the modal run, so the call returns false.
        form.close();
    };
    EXPECT_FALSE(frmEditDFUserVars::EditDFUserVariables(files));
    EXPECT_EQ(seen, 1);
}
