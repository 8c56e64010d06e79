// The data-export dialog driven offscreen as a user would.
#include "DataExportTestSupport.h"
#include "OfficeExportCapture.h"
#include "app/RecordingWindows.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "output/OfficeWorksheet.h"
#include "output/frmDataExport.h"
#include "output/modExportFiles.h"
#include "output/modExportMacros.h"
#include "platform/modDialogServicesWidgets.h"
#include "settings/clsApplicationOptions.h"
#include "settings/clsDropdownList.h"
#include "settings/clsDropdownLists.h"
#include "settings/modGlobals.h"
#include "settings/modGraphDropdownLists.h"
#include "support/ChildProcess.h"
#include "support/MountHelpers.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

// Every macro file starts with this line. WriteMacros and the read-back in the in-house test put
// it in front, so the bodies given hold only report lines.
const QByteArray kExportHeader = QByteArrayLiteral("Sorvala 4 Export Format,v1\n");

// A macro file in a folder of its own, files of several types in the session
// (in the order 34, 16, 33, 64, 16), English texts and recording windows.
class DataExportDialog : public ::testing::Test {
protected:
    // The five files are added in session order: Wall 34, Flow_A 16, Shear 33, Comp 64, Flow_B 16.
    // The tests rely on this order when they use DataFile(1) for Flow_A and DataFile(2) for Shear.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        windows = std::make_shared<test::RecordingWindows>();
        App().SetWindows(windows);
        const std::pair<const char*, qint32> made[] = {
            {"Wall", 34}, {"Flow_A", 16}, {"Shear", 33}, {"Comp", 64}, {"Flow_B", 16}};
        QList<std::shared_ptr<clsDataFile>> list;
        for (const auto& [name, type] : made) {
            auto file = test::ExportBuiltFile(QStringLiteral("/data/%1.tzb").arg(QString::fromLatin1(name)));
            file->AnalysisTypeID(type);
            list.append(file);
        }
        files = std::make_unique<test::ScopedSessionFiles>(list);
    }
    // Undoes each global the fixture or a test changes (session files, windows, in-house mode and
    // the modal runner), so the next test starts from the defaults.
    void TearDown() override
    {
        files.reset();
        App().SetWindows(nullptr);
        InHouseMode = false;
        SetModalRunner({});
    }
    // Writes the header plus the body to ExportMacros.dat in the temporary folder, replacing any
    // earlier file. Returns the path for the dialog's constructor.
    QString WriteMacros(const QByteArray& body)
    {
        const QString path = folder.filePath(QStringLiteral("ExportMacros.dat"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(kExportHeader + body);
        return path;
    }
    // Column-0 texts of the top-level nodes, in tree order.
    static QStringList topTexts(QTreeWidget* tree)
    {
        QStringList texts;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            texts << tree->topLevelItem(i)->text(0);
        return texts;
    }
    // A node counts as having a tick box only when it both holds a check state and is
    // user-checkable. Either one alone is not enough.
    static bool hasTickBox(const QTreeWidgetItem* node)
    {
        return node->data(0, Qt::CheckStateRole).isValid() && (node->flags() & Qt::ItemIsUserCheckable);
    }

    // Held for the fixture's lifetime, so every text the dialog builds is the English one the
    // expectations use.
    test::ExportEnglishTexts english;
    QTemporaryDir folder;
    std::shared_ptr<test::RecordingWindows> windows;
    std::unique_ptr<test::ScopedSessionFiles> files;
};

} // namespace

// Files grouped by type in the dialog's order, groups without tick boxes;
// All and None leave them; no ticked file means no export.
TEST_F(DataExportDialog, FileTreeAllNoneAndNoFiles)
{
    frmDataExport dialog(WriteMacros("Summary,,\"10|FILE_INFO\"\n"));
    dialog.InitDialog();
    QTreeWidget* tree = dialog.tvwDataFiles();
    // Groups follow the dialog's order of 16, 64, 33, 34, which is neither session order nor
    // numeric order. Each header is the type's long text with " - ".
    EXPECT_EQ(topTexts(tree), (QStringList{AnalysisTypeText(16, true, QStringLiteral(" - "), QString()),
                                           AnalysisTypeText(64, true, QStringLiteral(" - "), QString()),
                                           AnalysisTypeText(33, true, QStringLiteral(" - "), QString()),
                                           AnalysisTypeText(34, true, QStringLiteral(" - "), QString())}));
    // Inside a group, files keep their session order. The group starts expanded and is drawn blue.
    QTreeWidgetItem* flow = tree->topLevelItem(0);
    ASSERT_EQ(flow->childCount(), 2);
    EXPECT_EQ(flow->child(0)->text(0), QStringLiteral("Flow_A"));
    EXPECT_EQ(flow->child(1)->text(0), QStringLiteral("Flow_B"));
    EXPECT_TRUE(flow->isExpanded());
    EXPECT_EQ(flow->foreground(0).color(), QColor(0, 0, 255));
    // Counts ticked files in all groups. On every call it also checks that no group node has
    // gained a tick box.
    const auto countTicked = [tree] {
        qint32 ticked = 0;
        for (int g = 0; g < tree->topLevelItemCount(); ++g) {
            EXPECT_FALSE(hasTickBox(tree->topLevelItem(g)));
            for (int f = 0; f < tree->topLevelItem(g)->childCount(); ++f)
                ticked += tree->topLevelItem(g)->child(f)->checkState(0) == Qt::Checked ? 1 : 0;
        }
        return ticked;
    };
    // All five files start ticked. None and All change only the file nodes.
    EXPECT_EQ(countTicked(), 5);
    QTest::mouseClick(dialog.cmdNone(), Qt::LeftButton);
    EXPECT_EQ(countTicked(), 0);
    QTest::mouseClick(dialog.cmdAll(), Qt::LeftButton);
    EXPECT_EQ(countTicked(), 5);
    QTest::mouseClick(dialog.cmdNone(), Qt::LeftButton);

    // The responder answers with OK the box whose text matches, and the capture records any
    // workbook that is opened. A refused export is therefore one box and nothing opened.
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("Not Data Files selected"), vbOK);
    test::ScopedExportCapture capture;
    // The refused export returns false and leaves the dialog open: Result stays false, result()
    // stays 0, and Export is enabled again.
    EXPECT_FALSE(dialog.DoExport());
    EXPECT_EQ(boxes->ShownBoxes().size(), 1);
    EXPECT_FALSE(dialog.Result());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(capture.Opened().isEmpty());
    EXPECT_TRUE(dialog.cmdExport()->isEnabled());
}

// A report's columns: one group node per type shared by its items, X and Y
// values apart, leaves with their column counts; the label shows the format.
TEST_F(DataExportDialog, ReportTreeAndLabel)
{
    // The INFO line only sets the date format shown in the label and is not a report, so the list
    // holds two reports. EXCEL_MERGE=OFF in the second field turns merging off and adds "(No
    // Merge)" to the label. An item reads count|kind|type|number, so "3|YVALS|16|2" is three
    // columns of Y value 2 for type 16.
    frmDataExport dialog(WriteMacros("INFO,DateFormat,dd/mm/yyyy hh:mm\n"
                                     "Wide,EXCEL_MERGE=OFF SOMETHING,\"10|FILE_INFO,3|YVALS|16|2,2|XVALS|16|2,"
                                     "1|YVALS|16|5,2|DER|Big Bag\"\n"
                                     "Other,,\"1|AT|33\"\n"));
    dialog.InitDialog();
    EXPECT_EQ(dialog.cmbMacro()->count(), 2);
    EXPECT_EQ(dialog.cmbMacro()->currentText(), QStringLiteral("Wide"));
    EXPECT_EQ(dialog.lblDateFormat()->text(), QStringLiteral("Date Format = 'dd/mm/yyyy hh:mm'  (No Merge)"));
    EXPECT_FALSE(dialog.Merge());
    const QString group16 = AnalysisTypeText(16, true, QStringLiteral(" - "), QString());
    EXPECT_EQ(topTexts(dialog.tvwData()),
              (QStringList{QStringLiteral("File Information"), group16, QStringLiteral("Derived Parameters")}));
    // DataNode finds nodes by key. Keys are AT_ plus the type for a type group, YVAL_|type|number
    // and XVAL_|type|number for value leaves, and DER_ plus the name for derived parameters.
    QTreeWidgetItem* at16 = dialog.DataNode(QStringLiteral("AT_16"));
    ASSERT_NE(at16, nullptr);
    ASSERT_EQ(at16->childCount(), 2);
    EXPECT_EQ(at16->child(0)->text(0), QStringLiteral("Y Values"));
    EXPECT_EQ(at16->child(1)->text(0), QStringLiteral("X Values"));
    EXPECT_EQ(at16->background(0).color(), QColor(222, 222, 255));
    QTreeWidgetItem* y2 = dialog.DataNode(QStringLiteral("YVAL_|16|2"));
    QTreeWidgetItem* x2 = dialog.DataNode(QStringLiteral("XVAL_|16|2"));
    ASSERT_NE(y2, nullptr);
    ASSERT_NE(x2, nullptr);
    EXPECT_NE(y2, x2);
    EXPECT_EQ(y2->parent(), at16->child(0));
    EXPECT_EQ(x2->parent(), at16->child(1));
    // Both type-16 Y items, values 2 and 5, share the single Y Values node under AT_16.
    EXPECT_EQ(at16->child(0)->childCount(), 2);
    EXPECT_EQ(y2->text(0), YByNameWithUnits(2) + QStringLiteral("   [3 cols]"));
    EXPECT_EQ(x2->text(0), XByNameWithUnits(2, QString(), nullptr) + QStringLiteral("   [2 cols]"));
    // TagRole keeps the item exactly as written in the macro file.
    EXPECT_EQ(y2->data(0, frmDataExport::TagRole).toString(), QStringLiteral("3|YVALS|16|2"));
    EXPECT_EQ(y2->foreground(0).color(), QColor(0, 0, 255));
    QTreeWidgetItem* bag = dialog.DataNode(QStringLiteral("DER_Big Bag"));
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->text(0), QStringLiteral("Big Bag   [2 cols]"));
    // Outside in-house mode no data node has a tick box.
    for (QTreeWidgetItem* node : {at16, y2, x2, bag, at16->child(0)})
        EXPECT_FALSE(hasTickBox(node));
    EXPECT_FALSE(dialog.cmdGetString()->isVisible());

    // The other report: merging on, its own tree.
    dialog.cmbMacro()->setCurrentIndex(1);
    // ShowReport rebuilds the tree and the label for the chosen report. "Other" has no EXCEL_MERGE
    // word, so merging is on and the label loses its suffix.
    dialog.ShowReport();
    EXPECT_EQ(dialog.lblDateFormat()->text(), QStringLiteral("Date Format = 'dd/mm/yyyy hh:mm'"));
    EXPECT_TRUE(dialog.Merge());
    EXPECT_EQ(topTexts(dialog.tvwData()), QStringList{AnalysisTypeText(33, true, QStringLiteral(" - "), QString())});
    // "Show Hidden" adds the type's X and Y values from the drop-down lists
    // (as loading the options builds them; building them again adds nothing).
    BuildGraphDropdownLists(App().Opts().DDLists());
    QTest::mouseClick(dialog.chkShowHidden(), Qt::LeftButton);
    QTreeWidgetItem* at33 = dialog.DataNode(QStringLiteral("AT_33"));
    ASSERT_NE(at33, nullptr);
    ASSERT_EQ(at33->childCount(), 2);
    EXPECT_FALSE(at33->child(0)->isExpanded());
    std::shared_ptr<clsDropdownList> yList;
    // The expected keys are the type-33 Y Axis Value entries, in list order, with values below 256
    // only.
    ASSERT_TRUE(App().Opts().DDLists().GetDDList(QStringLiteral("Y Axis Value"), 1, 2, 33, yList, false));
    QStringList expected;
    for (qint32 i = 0; i < yList->DDList()->count(); ++i) {
        if (yList->DDList()->ValStr(i).toInt() < 256)
            expected << QStringLiteral("YVAL_|33|") + yList->DDList()->ValStr(i);
    }
    ASSERT_FALSE(expected.isEmpty());
    QStringList keys;
    QTreeWidgetItem* yValues = dialog.DataNode(QStringLiteral("AT_Y_33"));
    ASSERT_NE(yValues, nullptr);
    // Hidden items are drawn grey, where report leaves are blue.
    for (int i = 0; i < yValues->childCount(); ++i) {
        keys << yValues->child(i)->data(0, frmDataExport::KeyRole).toString();
        EXPECT_EQ(yValues->child(i)->foreground(0).color(), QColor(128, 128, 128));
    }
    EXPECT_EQ(keys, expected);
}

// The file's refused lines are listed once as the dialog opens; the other
// reports stay. Without any report, Export says so and the dialog stays.
TEST_F(DataExportDialog, RejectedLinesAndNoReport)
{
    {
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Line 3, item \"0|FILE_INFO\""), vbOK);
        frmDataExport dialog(WriteMacros("Good,,\"1|FILE_INFO\"\nBad,,\"0|FILE_INFO\"\n"));
        dialog.InitDialog();
        ASSERT_EQ(boxes->ShownBoxes().size(), 1);
        EXPECT_TRUE(boxes->ShownBoxes()[0].prompt.contains(QStringLiteral("column count")));
        // Only the Good report is offered.
        EXPECT_EQ(dialog.cmbMacro()->count(), 1);
    }
    test::ScopedMessageBoxResponder boxes;
    // A header with no lines gives no report and shows no box on opening.
    frmDataExport dialog(WriteMacros(QByteArray()));
    dialog.InitDialog();
    EXPECT_EQ(dialog.cmbMacro()->count(), 0);
    EXPECT_TRUE(boxes->ShownBoxes().isEmpty());
    boxes->Expect(QStringLiteral("Please choose a report to export."), vbOK);
    test::ScopedExportCapture capture;
    EXPECT_FALSE(dialog.DoExport());
    EXPECT_EQ(boxes->ShownBoxes().size(), 1);
    EXPECT_TRUE(capture.Opened().isEmpty());
    EXPECT_FALSE(dialog.Result());
}

// Export writes the ticked files in the tree's order, closes the dialog with
// its result and leaves the last progress text showing.
TEST_F(DataExportDialog, ExportWritesTheTickedFiles)
{
    // The capture is in place before the dialog exists, so the workbook the export opens is
    // recorded.
    test::ScopedExportCapture capture;
    frmDataExport dialog(WriteMacros("Summary,,\"2|FILE_INFO,2|YVALS|16|2\"\n"));
    QString shownLast;
    // ExportData runs the dialog modally, so this runner stands in for the user. It shows the
    // form, unticks Flow_A and clicks Export. It reads the progress label before returning the
    // dialog's result.
    SetModalRunner([&](QDialog& d) {
        auto& form = dynamic_cast<frmDataExport&>(d);
        form.show();
        // Untick the first type-16 file.
        form.FileNode(App().DataFileList()->DataFile(1)->UIDStr())->setCheckState(0, Qt::Unchecked);
        QTest::mouseClick(form.cmdExport(), Qt::LeftButton);
        shownLast = form.lblInfo()->text();
        return form.result();
    });
    EXPECT_TRUE(dialog.ExportData());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Four files stay ticked, so the last progress text is file 4 of 4 at 100 percent, formatted
    // to one decimal.
    EXPECT_EQ(shownLast, QStringLiteral("Exporting Data File 4 of 4: ") + FormatWithDecimals(100.0, 1) + u'%');
    // The progress label must have been repainted at least twice during the export.
    EXPECT_GE(dialog.StatusPaints(), 2);
    ASSERT_EQ(capture.Opened().size(), 1);
    const auto facts = capture.LastFacts();
    const auto value = [&facts](const char* cell) {
        return test::CellFact(facts, QStringLiteral("Exported Data!") + QString::fromLatin1(cell), QStringLiteral("v"));
    };
    // Data rows start at 3 and follow the tree's group order of 16, 64, 33, 34, with the unticked
    // Flow_A left out.
    EXPECT_EQ(value("A3"), QStringLiteral("Flow_B"));
    EXPECT_EQ(value("A4"), QStringLiteral("Comp"));
    EXPECT_EQ(value("A5"), QStringLiteral("Shear"));
    EXPECT_EQ(value("A6"), QStringLiteral("Wall"));
    // FILE_INFO takes two columns, so column C is where the type-16 Y values begin. Flow_B's cell
    // there has type fact "n".
    EXPECT_EQ(test::CellFact(facts, QStringLiteral("Exported Data!C3"), QStringLiteral("t")), QStringLiteral("n"));
    // The type-64 file has no type-16 step values.
    EXPECT_TRUE(value("C4").isEmpty() || value("C4") == QStringLiteral("<none>")) << value("C4").toStdString();
    EXPECT_EQ(capture.Opened().size(), 1);
}

// A workbook that cannot be saved keeps the dialog open with its ticks: the
// exports folder is a full file system.
TEST_F(DataExportDialog, FullDiskKeepsTheDialog)
{
    test::ScopedExportCapture capture;
    // The export folder must exist before the child can mount a full file system over it.
    ASSERT_TRUE(QDir().mkpath(ExportFolderPath()));
    const QString macros = WriteMacros("Summary,,\"10|FILE_INFO,3|YVALS|16|2\"\n");
    // DataFile(1) is Flow_A. Its UID is read here so the child can find its node.
    const QString keep = App().DataFileList()->DataFile(1)->UIDStr();
    // The lambda runs in a child process, and only its returned bytes reach the test, so the mount
    // never touches this process. "unavailable" means no mount was possible, and the test is
    // skipped.
    const test::ChildOutcome outcome = test::RunInChild([&]() -> QByteArray {
        if (!test::MountFullDiskOver(ExportFolderPath()))
            return "unavailable";
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("could not be saved"), vbOK);
        frmDataExport dialog(macros);
        dialog.InitDialog();
        // Never shown: painting in a forked child can wait forever on the drawing
        // threads of the parent, which the child does not have. Whether the dialog
        // stays is its result, which only a saved workbook sets.
        dialog.FileNode(keep)->setCheckState(0, Qt::Unchecked);
        const bool exported = dialog.DoExport();
        // Files left in the export folder show whether a workbook stayed behind. The "filler"
        // entry is removed from the list before the check.
        QStringList left = QDir(ExportFolderPath()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        left.removeAll(QStringLiteral("filler"));
        const bool ticks = dialog.FileNode(keep)->checkState(0) == Qt::Unchecked
                           && dialog.FileNode(App().DataFileList()->DataFile(2)->UIDStr())->checkState(0) == Qt::Checked;
        // Five fields joined by ';': whether DoExport exported, whether Result was set, whether
        // Flow_A stayed unticked while Shear stayed ticked, how many boxes were shown, and the
        // leftover files. The expected "kept;no result;ticks;1;" means one box and an empty
        // folder.
        return QStringList{exported ? "exported" : "kept", dialog.Result() ? "result" : "no result", ticks ? "ticks" : "lost",
                           QString::number(boxes->ShownBoxes().size()), left.join(u',')}
            .join(u';')
            .toUtf8();
    });
    // A child that did not exit normally fails here, before its partial output is compared.
    ASSERT_TRUE(outcome.exited);
    if (outcome.output == "unavailable")
        GTEST_SKIP() << "no file system can be mounted here";
    EXPECT_EQ(outcome.output, QByteArray("kept;no result;ticks;1;"));
}

// In-house mode: every node has a tick box, the group texts carry their type,
// and "[KX] Get String" gives a column list that reads back to the same items.
TEST_F(DataExportDialog, InHouseGetStringReadsBack)
{
    // TearDown sets in-house mode back to false.
    InHouseMode = true;
    // The four items are written in this order and must read back in the same order.
    const QStringList items{"10|FILE_INFO", "2|DER|Big Bag", "3|YVALS|16|2", "2|XVALS|16|3"};
    frmDataExport dialog(WriteMacros("R,,\"" + items.join(u',').toUtf8() + "\"\n"));
    dialog.InitDialog();
    // isHidden checks the button's own hidden flag, which is meaningful before the dialog is
    // shown. isVisible would be false for every child of an unshown dialog.
    EXPECT_FALSE(dialog.cmdGetString()->isHidden());
    QTreeWidgetItem* at16 = dialog.DataNode(QStringLiteral("AT_16"));
    ASSERT_NE(at16, nullptr);
    EXPECT_TRUE(at16->text(0).endsWith(QStringLiteral("  [16]")));
    EXPECT_TRUE(hasTickBox(at16));
    // In this mode the file groups get tick boxes too.
    EXPECT_TRUE(hasTickBox(dialog.tvwDataFiles()->topLevelItem(0)));
    QString shown;
    bool selectable = false;
    // GetString shows its text in a QMessageBox run through this runner. The runner records the
    // text and whether the mouse can select it, then answers OK.
    SetModalRunner([&](QDialog& d) {
        auto* box = qobject_cast<QMessageBox*>(&d);
        EXPECT_NE(box, nullptr);
        if (box) {
            shown = box->text();
            selectable = box->textInteractionFlags() & Qt::TextSelectableByMouse;
        }
        return int(QMessageBox::Ok);
    });
    const QString text = dialog.GetString();
    EXPECT_EQ(text, shown);
    EXPECT_TRUE(selectable);
    // The shown text is parsed as a report's column list. Getting the four items back in order
    // shows that GetString writes the ticked leaves in the macro file's own item format.
    const ExportMacroFile back = ParseExportMacros(kExportHeader + "R,,\"" + text.toUtf8() + "\"\n");
    ASSERT_EQ(back.Reports->count(), 1);
    QStringList read;
    for (qint32 i = 0; i < back.Reports->StrListItem(0)->StrList()->count(); ++i)
        read << back.Reports->StrListItem(0)->StrList()->ValStr(i);
    EXPECT_EQ(read, items);

    // Unticking a leaf leaves its item out.
    dialog.DataNode(QStringLiteral("DER_Big Bag"))->setCheckState(0, Qt::Unchecked);
    // An unticked leaf turns grey, and GetString leaves its item out.
    EXPECT_EQ(dialog.DataNode(QStringLiteral("DER_Big Bag"))->foreground(0).color(), QColor(128, 128, 128));
    EXPECT_FALSE(dialog.GetString().contains(QStringLiteral("Big Bag")));
}

// The dialog as the user sees it.
TEST_F(DataExportDialog, Picture)
{
    frmDataExport dialog(WriteMacros("Summary,EXCEL_MERGE=OFF,\"10|FILE_INFO,3|YVALS|16|2,2|XVALS|16|2,1|DER|Big Bag\"\n"
                                     "Compressibility,,\"2|AT|64\"\n"));
    dialog.InitDialog();
    // The controls are enabled before showing, so the picture shows them as the user sees them.
    dialog.EnableControls(true);
    dialog.show();
    // The picture is saved to the test output folder for viewing. Only the save itself is checked.
    EXPECT_TRUE(dialog.grab().save(test::TestOutputDir() + QStringLiteral("/data-export.png")));
}
