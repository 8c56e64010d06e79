// Tools > Edit Data File User Variables and Tools > Edit Colour Tables on the
// real main window over imported files.
#include "MainWindowTestSupport.h"

#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupObject.h"
#include "dialogs/frmEditDFUserVars.h"
#include "dialogs/frmOptColourTables.h"
#include "platform/KeyedGrid.h"
#include "platform/modDialogServicesWidgets.h"
#include "series/clsSeriesList.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace sorvala;

namespace {

// Two files of one program, both of session variable Batch = 7; the group's
// main graph splits its series by that user variable.
struct ToolsSession {
    // Builds the fixture in order: it starts the window, imports two files of program P, gives
    // every imported file Batch = 7, and then splits the current group's main graph by that
    // variable. Failures are reported with EXPECT, so main, group or graph may stay null, and each
    // test then stops on ASSERT_TRUE(s.graph).
    ToolsSession()
    {
        main = env.Start();
        EXPECT_NE(main, nullptr);
        EXPECT_TRUE(test::StartedMainWindow::Import({env.WriteProgramFile(QStringLiteral("t1"), QStringLiteral("P")),
                                                     env.WriteProgramFile(QStringLiteral("t2"), QStringLiteral("P"))}));
        for (const auto& file : App().DataFileList()->DataFilesCollection())
            file->UserVariable_Add(QStringLiteral("Batch"), QStringLiteral("7"));
        group = main ? main->CurrentDataGroup() : nullptr;
        EXPECT_TRUE(group);
        if (group) {
            graph = group->GetMainGraph();
            graph->SetSeriesBy(512, QStringLiteral("Batch"));
            // Rebuilds the series after the split, so the graph shows one series because both
            // files share Batch 7.
            group->UpdateAfterDataPointsChange();
        }
    }
    // Clears the modal runner, so no later dialog calls a lambda that captured this test's locals.
    ~ToolsSession() { SetModalRunner({}); }
    test::StartedMainWindow env;
    frmMain* main = nullptr;
    std::shared_ptr<clsDataGroup> group;
    clsGraph* graph = nullptr;
};

} // namespace

TEST(frmMainTools, UserVariablesSavedRebuildTheSeriesCancelLeavesThem)
{
    ToolsSession s;
    ASSERT_TRUE(s.graph);
    ASSERT_EQ(s.graph->SeriesList().count(), 1);
    QAction* item = test::Item(s.main, "mnuToolsEditDFUserVariables");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    bool save = false;
    int opened = 0;
    test::ScopedMessageBoxResponder boxes;
    // Stands in for the modal loop. It shows the editor, puts "8" in row 2 of the var_00 column
    // (the only variable, Batch) and commits it with Return. It then saves, or cancels and answers
    // the "Changes have been made" box with vbYes.
    SetModalRunner([&](QDialog& dialog) {
        ++opened;
        auto* form = dynamic_cast<frmEditDFUserVars*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return static_cast<int>(QDialog::Rejected);
        dialog.show();
        KeyedGrid& grid = *form->Grid();
        EXPECT_EQ(grid.Rows(), 2);
        const qint32 batch = grid.ColumnIndex(QStringLiteral("var_00"));
        grid.SetCurrentCell(2, batch);
        QTest::keyClicks(&grid, QStringLiteral("8"));
        QTest::keyClick(form->EditBox(), Qt::Key_Return);
        if (save) {
            form->SaveButton()->click();
        } else {
            boxes->Expect(QStringLiteral("Changes have been made"), vbYes);
            form->CancelButton()->click();
        }
        return dialog.result();
    });
    item->trigger();
    EXPECT_EQ(opened, 1);
    // After the cancelled edit, both files still hold 7, so one series remains.
    EXPECT_EQ(s.graph->SeriesList().count(), 1);
    // The second run saves, which leaves one file at 8 and the other at 7.
    save = true;
    item->trigger();
    EXPECT_EQ(opened, 2);
    // The files now hold two batches: the rebuilt graph splits them.
    EXPECT_EQ(s.graph->SeriesList().count(), 2);
}

TEST(frmMainTools, ColourTablesOpenOnTheCurrentGraphsColourVariable)
{
    ToolsSession s;
    ASSERT_TRUE(s.graph);
    // Makes sure a series colour list exists before values are registered in it.
    if (!App().Opts().SeriesColourList())
        App().Opts().Master_ClearSession();
    // Registers B-1 and B-2 under id 9 and Limestone under id 8, so each id's table has entries to
    // list.
    App().Opts().GetSeriesColourIndex(9, QStringLiteral("B-1"));
    App().Opts().GetSeriesColourIndex(9, QStringLiteral("B-2"));
    App().Opts().GetSeriesColourIndex(8, QStringLiteral("Limestone"));
    // Sets the default to 8 and the graph's own colour variable to 9, so the two openings can be
    // told apart.
    App().Opts().Graph_DefaultSeriesBy(8);
    s.graph->SeriesColourByDefault(false);
    s.graph->SetSeriesColourBy(9, QString());
    QAction* item = test::Item(s.main, "mnuToolsEditColourTables");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    QList<qint32> edited;
    // Records which id each opening edits. For id 9 it clicks cmdPlus1 once before closing.
    SetModalRunner([&](QDialog& dialog) {
        auto* form = dynamic_cast<frmOptColourTables*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return static_cast<int>(QDialog::Rejected);
        edited << form->EditedId();
        EXPECT_EQ(dialog.parentWidget(), s.main);
        if (form->EditedId() == 9)
            form->findChild<QPushButton*>(QStringLiteral("cmdPlus1"))->click();
        form->CloseButton()->click();
        return dialog.result();
    });
    // Tab 0 makes the graph the current object, which the menu item reads its colour variable
    // from.
    s.main->SelectDataGroupObjectTab(0, true);
    ASSERT_EQ(s.group->CurrentObject()->ObjectType(), clsDataGroupObject::TypeGraph);
    item->trigger();
    // After the cmdPlus1 click on table 9, B-2 reads index 0.
    EXPECT_EQ(App().Opts().GetSeriesColourIndex(9, QStringLiteral("B-2")), 0);
    // Without a current group: the default series variable.
    s.main->SelectOverview();
    ASSERT_FALSE(s.main->CurrentDataGroup());
    item->trigger();
    // The first opening used the graph's variable 9; the second, with no current group, used the
    // default 8.
    EXPECT_EQ(edited, QList<qint32>({9, 8}));
}
