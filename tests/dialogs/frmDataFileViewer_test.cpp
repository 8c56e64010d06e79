// The data-file browser window and the file list's list-box lines.
#include "dialogs/frmDataFileViewer.h"

#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/modDataFileWidgets.h"
#include "model/DataGroupTestSupport.h"
#include "ui/clsSplit.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

using DataFileViewerTest = test::GroupSession;

QStringList ComboTexts(const QComboBox& combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    return texts;
}

} // namespace

// Three files of two programs: three lines with their step counts, the programs
// once each after "[All Program Types]", the first program selected. Without
// files "[All Program Types]" stands alone, selected.
TEST_F(DataFileViewerTest, FilesWithStepCountsAndProgramTypes)
{
    {
        frmDataFileViewer empty;
        EXPECT_EQ(empty.lvwFiles()->topLevelItemCount(), 0);
        EXPECT_EQ(ComboTexts(*empty.cmbFileTypes()), QStringList{QStringLiteral("[All Program Types]")});
        EXPECT_EQ(empty.cmbFileTypes()->currentIndex(), 0);
        EXPECT_EQ(empty.cmbFileTypes()->currentData().toInt(), -1);
    }
    Import({{QStringLiteral("a"), test::ProgramFile(QStringLiteral("Stability"), 2)},
            {QStringLiteral("b"), test::ProgramFile(QStringLiteral("Flow Rate"), 3)},
            {QStringLiteral("c"), test::ProgramFile(QStringLiteral("stability"), 1)}});
    frmDataFileViewer viewer;
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(viewer.lbl()->text(), QStringLiteral("File Types:"));
    QTreeWidget* files = viewer.lvwFiles();
    ASSERT_EQ(files->topLevelItemCount(), 3);
    const QStringList names = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    const QStringList steps = {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(files->topLevelItem(i)->text(0), names[i]);
        EXPECT_EQ(files->topLevelItem(i)->text(1), steps[i]);
    }
    EXPECT_EQ(ComboTexts(*viewer.cmbFileTypes()),
              (QStringList{QStringLiteral("[All Program Types]"), QStringLiteral("Stability"),
                           QStringLiteral("Flow Rate")}));
    EXPECT_EQ(viewer.cmbFileTypes()->currentIndex(), 1);
    EXPECT_EQ(viewer.cmbFileTypes()->itemData(2).toInt(), 1);
}

// The bar starts at 210 px and a drag keeps the left pane between 100 and 400 px.
TEST_F(DataFileViewerTest, TheBarStaysWithinItsLimits)
{
    frmDataFileViewer viewer;
    viewer.resize(800, 400);
    viewer.show();
    clsSplit* split = viewer.Split();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->Position(), 210);
    EXPECT_EQ(viewer.picLeft()->width(), 210);
    for (const qint32 wanted : {20, 500, 300}) {
        SCOPED_TRACE(wanted);
        split->Position(wanted);
        EXPECT_GE(viewer.picLeft()->width(), 100);
        EXPECT_LE(viewer.picLeft()->width(), 400);
        // The left pane's list fills the pane below the drop-down.
        EXPECT_EQ(viewer.lvwFiles()->width(), viewer.picLeft()->width());
        EXPECT_EQ(viewer.cmbFileTypes()->geometry().right(), viewer.picLeft()->width() - 1);
    }
    EXPECT_EQ(viewer.picLeft()->width(), 300);
}

// One line per file: its name, with the file's UID as the line's item data.
TEST_F(DataFileViewerTest, PopulateListBoxListsEveryFile)
{
    const auto added = Import({{QStringLiteral("first"), test::ProgramFile(QStringLiteral("P"), 1)},
                               {QStringLiteral("second"), test::ProgramFile(QStringLiteral("Q"), 1)}});
    QListWidget box;
    box.addItem(QStringLiteral("stale"));
    PopulateListBox(*App().DataFileList(), box);
    ASSERT_EQ(box.count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(box.item(i)->text(), added.Item(i + 1)->DFName());
        EXPECT_EQ(box.item(i)->data(Qt::UserRole).toInt(), added.Item(i + 1)->UID());
    }
}
