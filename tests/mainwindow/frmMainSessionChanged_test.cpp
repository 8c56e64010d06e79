// Every edit the session file keeps marks the session changed, on a freshly
// loaded session: the title shows "*" and closing the window asks to save.
// Showing the views, Cancel and OK without a change ask nothing.
#include "MainWindowTestSupport.h"

#include "analyses/ctrlIndexGraphs.h"
#include "analyses/ctrlShearCellAnalysis.h"
#include "analyses/ctrlTimeConsolidation.h"
#include "canvas/clsCanvasMenu.h"
#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "dialogs/GraphDialogsWidgets.h"
#include "dialogs/PropertyDialog.h"
#include "dialogs/frmEditDFUserVars.h"
#include "dialogs/frmManageData.h"
#include "dialogs/frmManageLineGraph.h"
#include "dialogs/frmOptColourTables.h"
#include "dialogs/frmOptSeries.h"
#include "dialogs/frmSeriesOrder.h"
#include "dialogs/frmOptTable.h"
#include "drawing/IPageObject.h"
#include "drawing/clsAreaSg.h"
#include "graph/IGraphDialogs.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLegend.h"
#include "import/frmImportFiles.h"
#include "output/CtrlReport.h"
#include "platform/KeyedGrid.h"
#include "platform/modDialogServicesWidgets.h"
#include "rawdata/ctrlRawDataGroup.h"
#include "ui/ctrlSpinBox.h"
#include "ui/ctrlTextBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>

using namespace sorvala;

namespace {

// A session of two files of one program (with a user variable and a colour
// table of two entries), saved and opened again.
struct LoadedSession {
    // Builds the starting session and leaves it unmodified: two program files are imported, each
    // gets a "Batch" user variable (the first "7", the second "8"), the main graph is set to
    // series by 512 on "Batch", and two entries are added under index 9. The session is then saved
    // to session.sv4 and loaded again, so every case begins from a freshly loaded file with the
    // changed flag clear. It ends by showing the first group's first tab.
    LoadedSession()
    {
        // The graph's dialogs as the program registers them at start.
        InstallWidgetGraphDialogs([this]() -> QWidget* { return main; });
        // `main` is set only after the dialogs are installed, which still works: the lambda
        // captures `this` and reads `main` each time a dialog asks for its parent.
        main = env.Start();
        EXPECT_NE(main, nullptr);
        EXPECT_TRUE(test::StartedMainWindow::Import({env.WriteProgramFile(QStringLiteral("t1"), QStringLiteral("P")),
                                                     env.WriteProgramFile(QStringLiteral("t2"), QStringLiteral("P"))}));
        // Two batches: the main graph shows a series for each.
        qint32 batch = 7;
        // `batch++` gives the two files different values, which is what makes the main graph show
        // two series; the series-order case depends on that count.
        for (const auto& file : App().DataFileList()->DataFilesCollection())
            file->UserVariable_Add(QStringLiteral("Batch"), QString::number(batch++));
        // EXPECT_NE does not stop the constructor, so a null window is checked here before it is
        // used.
        if (const auto first = main ? main->CurrentDataGroup() : nullptr) {
            first->GetMainGraph()->SetSeriesBy(512, QStringLiteral("Batch"));
            first->UpdateAfterDataPointsChange();
        }
        // Master_ClearSession runs only when there is no series colour list yet, before the two
        // GetSeriesColourIndex calls.
        if (!App().Opts().SeriesColourList())
            App().Opts().Master_ClearSession();
        App().Opts().GetSeriesColourIndex(9, QStringLiteral("B-1"));
        App().Opts().GetSeriesColourIndex(9, QStringLiteral("B-2"));
        QString path = env.dir.filePath(QStringLiteral("session.sv4"));
        EXPECT_TRUE(main->SaveSessionFile(path, false));
        EXPECT_TRUE(main->LoadSession(path));
        const auto groups = App().DataGroupList()->DataGroupCollection();
        EXPECT_FALSE(groups.isEmpty());
        // An empty group list leaves `group` and `graph` null; the case loop's
        // ASSERT_TRUE(s.graph) then stops that case.
        if (groups.isEmpty())
            return;
        group = groups.first();
        main->SelectDataGroup(group, true);
        main->SelectDataGroupObjectTab(0, true);
        graph = group->GetMainGraph();
        EXPECT_NE(graph, nullptr);
    }
    // Both hooks hold lambdas that can reach this object or a closed dialog, so they are reset
    // before the members go away.
    ~LoadedSession()
    {
        SetModalRunner({});
        SetGraphDialogs(nullptr);
    }

    // Shows the group's first object of that kind.
    bool ShowObject(qint32 kind)
    {
        // Only the first object of the kind is shown. The result is false when the group has no
        // such object, or when selecting its tab did not make it the current object.
        for (qint32 i = 0; i < group->ObjectCount(); ++i) {
            if (group->Object(i)->ObjectType() == kind) {
                main->SelectDataGroupObjectTab(i, true);
                return group->CurrentObject() && group->CurrentObject()->ObjectType() == kind;
            }
        }
        return false;
    }
    // The graph canvas inside the main window's canvas widget, where the graph editors and object
    // menus are opened.
    ctrlGCanvas& Canvas() const { return main->GCanvas()->Canvas(); }

    // `env` is declared first, so it is built before the constructor body starts the window and
    // destroyed after every other member.
    test::StartedMainWindow env;
    frmMain* main = nullptr;
    std::shared_ptr<clsDataGroup> group;
    clsGraph* graph = nullptr;
};

// Answers the next modal dialog with the function, which gets it as T.
template <typename T>
void Answer(std::function<void(T&)> answer)
{
    // The runner stays installed until something replaces or clears it; the case loop clears it
    // after each edit. A dialog of another type fails the test with its object name and is
    // rejected. The dialog is shown first so its buttons and fields take clicks. The result
    // returned is whatever the answer's clicks left it with.
    SetModalRunner([answer](QDialog& dialog) {
        auto* form = dynamic_cast<T*>(&dialog);
        EXPECT_NE(form, nullptr) << dialog.objectName().toStdString();
        if (!form)
            return static_cast<int>(QDialog::Rejected);
        dialog.show();
        answer(*form);
        return dialog.result();
    });
}

// Clicks the spin box's up button at a point inside it, raising the value by one step. ASSERT_NE
// only returns from this helper, so a missing box fails the case but leaves the caller running.
void SpinUp(QWidget& dialog, const char* name)
{
    auto* spin = dialog.findChild<ctrlSpinBox*>(QString::fromLatin1(name));
    ASSERT_NE(spin, nullptr) << name;
    QTest::mousePress(spin->UpButton(), Qt::LeftButton, {}, QPoint(7, 4));
    QTest::mouseRelease(spin->UpButton(), Qt::LeftButton, {}, QPoint(7, 4));
}

} // namespace

TEST(frmMainSessionChanged, EditsMarkTheSessionAndClosingAsksToSave)
{
    // `marks` is whether the edit should leave the session changed, with " *" at the end of the
    // title and a save question on close.
    struct Case {
        const char* label;
        bool marks;
        std::function<void(LoadedSession&)> edit;
    };
    const Case cases[] = {
        {"every view shown, nothing edited", false,
         [](LoadedSession& s) {
             // Only showing each view, the overview and the two analyses' updates must leave the
             // freshly loaded session unchanged.
             for (const qint32 kind : {clsDataGroupObject::TypeTable, clsDataGroupObject::TypeReport,
                                       clsDataGroupObject::TypeRawData, clsDataGroupObject::TypeIndexList,
                                       clsDataGroupObject::TypeGraph})
                 EXPECT_TRUE(s.ShowObject(kind)) << kind;
             s.main->SelectOverview();
             s.main->TimeConsolidationCtrl()->UpdateTimerConsolidation();
             s.main->HopperDesignCtrl()->UpdateShearAnalysis();
         }},
        {"Graph Properties: a change and OK", true,
         [](LoadedSession& s) {
             Answer<PropertyDialog>([](PropertyDialog& d) {
                 SpinUp(d, "ctrlSpinBorderWidth");
                 d.OKButton()->click();
             });
             s.Canvas().EditGraphProperties();
         }},
        {"Graph Properties: OK without a change", false,
         [](LoadedSession& s) {
             Answer<PropertyDialog>([](PropertyDialog& d) { d.OKButton()->click(); });
             s.Canvas().EditGraphProperties();
         }},
        {"Graph Properties: a change and Cancel", false,
         [](LoadedSession& s) {
             // Cancel after a change throws the change away, so the session stays unchanged.
             Answer<PropertyDialog>([](PropertyDialog& d) {
                 SpinUp(d, "ctrlSpinBorderWidth");
                 d.CancelButton()->click();
             });
             s.Canvas().EditGraphProperties();
         }},
        {"X axis: a change, Apply, then Cancel", true,
         [](LoadedSession& s) {
             // Apply commits the tick size at once, so the later Cancel cannot undo the mark.
             Answer<PropertyDialog>([](PropertyDialog& d) {
                 SpinUp(d, "ctrlXTickSize");
                 d.ApplyButton()->click();
                 d.CancelButton()->click();
             });
             s.Canvas().OpenItemEditor(PageObjectType::GraphX1Ticks, 0, 0, 0, false);
         }},
        {"Series Options: a new name and OK", true,
         [](LoadedSession& s) {
             Answer<frmOptSeries>([](frmOptSeries& d) {
                 d.NameBox()->TextBox()->selectAll();
                 QTest::keyClicks(d.NameBox()->TextBox(), QStringLiteral("Renamed"));
                 d.OKButton()->click();
             });
             s.Canvas().OpenItemEditor(PageObjectType::Series, 0, -1, 0, false);
         }},
        {"series order: the second series moved up and OK", true,
         [](LoadedSession& s) {
             // The two Batch values give two series; with fewer there is nothing to move up.
             ASSERT_EQ(s.graph->SeriesList().count(), 2);
             Answer<frmSeriesOrder>([](frmSeriesOrder& d) {
                 // The click at the centre of the second row's rectangle selects it, so Up moves
                 // that series to the first place.
                 QTreeWidget& list = *d.SeriesList();
                 QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                                   list.visualItemRect(list.topLevelItem(1)).center());
                 QTest::mouseClick(d.UpButton(), Qt::LeftButton);
                 d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
             });
             // The object menu is built for the graph first; RunObjectMenuCommand runs a command
             // of that built menu.
             ASSERT_TRUE(s.Canvas().BuildObjectMenu(PageObjectType::Graph, 0, 0, 0));
             s.Canvas().RunObjectMenuCommand({CanvasMenu::mnuOSeries_ChangeOrder, -1});
         }},
        {"series order: OK without a move", false,
         [](LoadedSession& s) {
             Answer<frmSeriesOrder>(
                 [](frmSeriesOrder& d) { d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click(); });
             ASSERT_TRUE(s.Canvas().BuildObjectMenu(PageObjectType::Graph, 0, 0, 0));
             s.Canvas().RunObjectMenuCommand({CanvasMenu::mnuOSeries_ChangeOrder, -1});
         }},
        {"object menu: the legend hidden", true,
         [](LoadedSession& s) {
             ASSERT_TRUE(s.Canvas().BuildObjectMenu(PageObjectType::Graph, 0, 0, 0));
             s.Canvas().RunObjectMenuCommand({CanvasMenu::mnuOShowHideLegends, -1});
             EXPECT_FALSE(s.graph->GraphLegendObject()->Visible());
         }},
        {"Manage Data: a change and OK", true,
         [](LoadedSession& s) {
             Answer<frmManageData>([](frmManageData& d) {
                 d.AutoImportProgramsBox()->click();
                 d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
             });
             s.graph->ManageData();
         }},
        {"Manage Graph: a Y title typed and OK", true,
         [](LoadedSession& s) {
             Answer<frmManageLineGraph>([](frmManageLineGraph& d) {
                 QLineEdit* box = d.YTitleBox()->TextBox();
                 box->setFocus();
                 box->selectAll();
                 QTest::keyClicks(box, QStringLiteral("Flow energy"));
                 // Key clicks alone do not emit editingFinished, which is what commits the typed
                 // title, so it is emitted here before OK.
                 emit box->editingFinished();
                 d.OKButton()->click();
             });
             s.graph->ManageGraph();
         }},
        {"table tab: Manage Table, a change and OK", true,
         [](LoadedSession& s) {
             ASSERT_TRUE(s.ShowObject(clsDataGroupObject::TypeTable));
             Answer<frmOptTable>([](frmOptTable& d) {
                 d.findChild<QAbstractButton*>(QStringLiteral("chkIncludeUnits"))->click();
                 d.OKButton()->click();
             });
             test::Item(s.main, "mnuTOManageTable")->trigger();
         }},
        {"report: the title shown or hidden", true,
         [](LoadedSession& s) {
             ASSERT_TRUE(s.ShowObject(clsDataGroupObject::TypeReport));
             s.main->DataReportCtrl()->chkShowTitle()->click();
         }},
        {"index graphs: one graph with every index made", true,
         [](LoadedSession& s) {
             ASSERT_TRUE(s.ShowObject(clsDataGroupObject::TypeIndexList));
             s.main->IndexGraphsCtrl()->cmdCreateIndexGraphs_Auto_OneWithAll()->click();
         }},
        {"raw data: show all data sets", true,
         [](LoadedSession& s) {
             ASSERT_TRUE(s.ShowObject(clsDataGroupObject::TypeRawData));
             s.main->RawDataGroupCtrl()->chkShowAllDataSets()->click();
         }},
        {"shear results derived from another stress", true,
         [](LoadedSession&) {
             qint32 graphs = 0;
             QString axis;
             // Picks a derived-from value other than the current one. For a current value of 2, (2
             // + 1) % 3 gives 0.
             App().SetShearGraphDerivedData(1, (App().Opts().SC_ST_DerivedFrom() + 1) % 3, graphs, axis);
         }},
        {"user variables: a value changed, Save && Close", true,
         [](LoadedSession& s) {
             Answer<frmEditDFUserVars>([](frmEditDFUserVars& d) {
                 KeyedGrid& grid = *d.Grid();
                 // Selects row 2 in the var_00 column. Typing "9" opens the cell's edit box, and
                 // Return in that box commits the value before Save.
                 grid.SetCurrentCell(2, grid.ColumnIndex(QStringLiteral("var_00")));
                 QTest::keyClicks(&grid, QStringLiteral("9"));
                 QTest::keyClick(d.EditBox(), Qt::Key_Return);
                 d.SaveButton()->click();
             });
             test::Item(s.main, "mnuToolsEditDFUserVariables")->trigger();
         }},
        {"colour tables: an entry's colour changed and Close", true,
         [](LoadedSession& s) {
             s.main->SelectOverview();
             // Sets the default series-by to the same 9 under which the colour entries were added,
             // before the colour tables are opened.
             App().Opts().Graph_DefaultSeriesBy(9);
             Answer<frmOptColourTables>([](frmOptColourTables& d) {
                 d.findChild<QPushButton*>(QStringLiteral("cmdPlus1"))->click();
                 d.CloseButton()->click();
             });
             test::Item(s.main, "mnuToolsEditColourTables")->trigger();
         }},
        {"colour tables: Close without a change", false,
         [](LoadedSession& s) {
             s.main->SelectOverview();
             App().Opts().Graph_DefaultSeriesBy(9);
             Answer<frmOptColourTables>([](frmOptColourTables& d) { d.CloseButton()->click(); });
             test::Item(s.main, "mnuToolsEditColourTables")->trigger();
         }},
        {"Import Files: a file of the session taken out and OK", true,
         [](LoadedSession& s) {
             ASSERT_EQ(App().DataFileList()->count(), 2);
             // The first data file's name is taken out of the import list and OK is pressed, so
             // the session drops from two files to one.
             test::ImportFilesOK(s.main, s.env.dir.path(), App().DataFileList()->DataFile(0)->DFNameFull());
             EXPECT_EQ(App().DataFileList()->count(), 1);
         }},
        {"Import Files: OK without a change", false,
         [](LoadedSession& s) {
             // An empty name takes nothing out, so OK leaves both files and the flag as they were.
             test::ImportFilesOK(s.main, s.env.dir.path(), QString());
             EXPECT_EQ(App().DataFileList()->count(), 2);
         }},
        {"the legend dragged on the page", true,
         [](LoadedSession& s) {
             ctrlGCanvas& canvas = s.Canvas();
             const std::shared_ptr<clsGraphLegend> legend = s.graph->GraphLegendObject();
             ASSERT_TRUE(legend && legend->Visible());
             const std::shared_ptr<clsAreaSg> area = legend->AreaPage();
             ASSERT_TRUE(area);
             // The legend's left edge before the drag, so the test can check that the drag moved
             // it.
             const float left = area->Left();
             float x = 0.0f, y = 0.0f;
             // The middle of the legend's page area is turned into screen coordinates, so the
             // press lands on the legend itself.
             canvas.Convert_Page_Screen(area->Left() + area->Width() / 2.0f, area->Top() + area->Height() / 2.0f, x, y);
             canvas.picDraw_MouseDown(1, 0, x, y);
             // The drag goes through two moves, 60 by 40 pixels in all, before the release ends
             // it.
             canvas.picDraw_MouseMove(1, 0, x + 30.0f, y + 20.0f);
             canvas.picDraw_MouseMove(1, 0, x + 60.0f, y + 40.0f);
             canvas.picDraw_MouseUp(1, 0, x + 60.0f, y + 40.0f);
             EXPECT_NE(legend->AreaPage()->Left(), left);
         }},
    };
    // Each case builds its own LoadedSession, so one case's edits and window never reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LoadedSession s;
        ASSERT_TRUE(s.graph);
        ASSERT_FALSE(App().Session_Dirty());
        ASSERT_FALSE(s.main->windowTitle().endsWith(QStringLiteral(" *")));
        {
            // No answer is queued here, so any message box the edit raises is recorded and fails
            // the count of 0 below.
            test::ScopedMessageBoxResponder boxes;
            c.edit(s);
            EXPECT_EQ(boxes->ShownBoxes().size(), 0);
        }
        // The case's dialog answer is removed before the close, so a dialog the close might open
        // is not given to it.
        SetModalRunner({});
        EXPECT_EQ(App().Session_Dirty(), c.marks);
        EXPECT_EQ(s.main->windowTitle().endsWith(QStringLiteral(" *")), c.marks)
            << s.main->windowTitle().toStdString();
        test::ScopedMessageBoxResponder boxes;
        // The save question is answered No, so closing writes nothing. For a session left
        // unchanged no question is queued, and any box it shows fails the count of 0.
        if (c.marks)
            boxes->Expect(QStringLiteral("Would you like to save the Session before closing?"), vbNo);
        EXPECT_TRUE(s.main->close());
        EXPECT_EQ(boxes->Pending(), 0);
        EXPECT_EQ(boxes->ShownBoxes().size(), c.marks ? 1 : 0);
    }
}
