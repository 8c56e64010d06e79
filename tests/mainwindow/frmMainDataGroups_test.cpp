// The main window's data groups: their tabs and graph-list rows, the current
// group's object tabs and page canvas, renaming and deleting groups.
#include "MainWindowTestSupport.h"

#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "datafile/clsDataFile.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "graph/clsGraph.h"
#include "output/CtrlReport.h"
#include "platform/KeyedTabStrip.h"
#include "mainwindow/modMain.h"
#include "platform/modDialogServicesWidgets.h"
#include "platform/modSettingsStore.h"
#include "support/PopupResponder.h"
#include "support/SampleFiles.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <functional>

using namespace sorvala;

namespace {

using Env = test::StartedMainWindow;

// Collects one column's text from the top-level rows in list order, so a test can compare a whole
// column with one expected list; child rows are never read.
QStringList RowTexts(QTreeWidget* list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

// Reads captions by the strip's 1-based positions, 1 through Count(), so the Overview tab, when
// present, is the first entry of the result.
QStringList TabCaptions(KeyedTabStrip* tabs)
{
    QStringList captions;
    for (qint32 i = 1; i <= tabs->Count(); ++i)
        captions << tabs->Caption(i);
    return captions;
}

// Looks a group up by its 0-based position in the session's collection. value() gives a default,
// null pointer for a position past the end rather than failing, so a missing group shows up in the
// callers' ASSERT_NE checks.
std::shared_ptr<clsDataGroup> GroupAt(qint32 position)
{
    return App().DataGroupList()->DataGroupCollection().value(position);
}

// Dark pixels inside the page image: something was drawn there.
qint32 DarkPixels(const QImage& image)
{
    // Samples every second pixel in each direction, so a 1000 by 700 page is tested at 500 by 350
    // = 175000 points; a gray level under 100 counts. Tests expect more than 50 to tell a drawn
    // graph from a blank page.
    qint32 dark = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (qGray(image.pixel(x, y)) < 100)
                ++dark;
    return dark;
}

// Starts the window and imports files of the named test programs, one each.
frmMain* StartWithGroups(Env& env, const QStringList& programs)
{
    // A window that did not start gives null, which the callers' ASSERT_NE stops on. Each program
    // gets one file named by its lower-case name ("P" writes "p"), and all are imported in one
    // call; an import failure is only recorded, and the window is still returned.
    frmMain* main = env.Start();
    if (!main)
        return nullptr;
    QStringList paths;
    for (const QString& program : programs)
        paths << env.WriteProgramFile(program.toLower(), program);
    EXPECT_TRUE(Env::Import(paths));
    return main;
}

} // namespace

// Two programs imported give the Overview tab plus one tab per group; group i sits at strip
// position i + 2, since position 1 is the Overview and groups count from 0.
TEST(frmMainDataGroups, ImportedGroupsGetTabsRowsAndTheLastOneIsDrawn)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1000, 700);
    // The plot count is read before the import so that the later checks count only the draws this
    // test causes: one for the import, one per switch, one per data change.
    const qint32 plots = App().PlotCount();
    ASSERT_TRUE(Env::Import({env.WriteProgramFile(QStringLiteral("p"), QStringLiteral("P")),
                             env.WriteProgramFile(QStringLiteral("q"), QStringLiteral("Q"))}));
    KeyedTabStrip* tabs = main->DataGroupTabs();
    ASSERT_EQ(tabs->Count(), 3);
    EXPECT_EQ(TabCaptions(tabs), (QStringList{"Overview", "1: P", "2: Q"}));
    for (qint32 i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto group = GroupAt(i);
        ASSERT_NE(group, nullptr);
        // A group tab's key is "q" followed by the group's UID, so the key stays tied to the group
        // while captions are renumbered.
        EXPECT_EQ(tabs->Key(i + 2), QStringLiteral("q") + QString::number(group->UID()));
        EXPECT_EQ(tabs->IconIndex(i + 2), 24);
        EXPECT_TRUE(tabs->Closable(i + 2));
        EXPECT_EQ(tabs->Page(i + 2), main->GraphsPanel());
    }
    QTreeWidget* list = main->GraphList();
    ASSERT_EQ(list->columnCount(), 5);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("No."));
    EXPECT_EQ(list->headerItem()->text(4), QStringLiteral("Data Files"));
    // Column 0 numbers the rows from 1, and column 4 holds each group's file count, here one file
    // per program.
    EXPECT_EQ(RowTexts(list, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(RowTexts(list, 1), (QStringList{GroupAt(0)->ProgramTypeText(), GroupAt(1)->ProgramTypeText()}));
    EXPECT_EQ(RowTexts(list, 2),
              (QStringList{GroupAt(0)->AnalysisTypeText(false), GroupAt(1)->AnalysisTypeText(false)}));
    EXPECT_EQ(RowTexts(list, 3), (QStringList{"P", "Q"}));
    EXPECT_EQ(RowTexts(list, 4), (QStringList{"1", "1"}));
    // Black marks a row whose group has files; the graph-list test below shows gray for a group
    // that has none yet.
    EXPECT_EQ(list->topLevelItem(0)->foreground(4).color(), QColor(0, 0, 0));
    EXPECT_FALSE(list->rootIsDecorated());
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);

    // The last added tab is selected, its group current and its main graph
    // drawn once on the page canvas.
    EXPECT_EQ(tabs->SelectedIndex(), 3);
    EXPECT_EQ(main->CurrentDataGroup(), GroupAt(1));
    ctrlGCanvas& canvas = main->GCanvas()->Canvas();
    EXPECT_EQ(canvas.DataGroupObject(), GroupAt(1)->Object(0));
    EXPECT_EQ(GroupAt(1)->CtrlCanvas(), &canvas);
    EXPECT_EQ(GroupAt(0)->CtrlCanvas(), nullptr);
    // The import draws the selected group exactly once, and the check after processEvents shows
    // that no deferred second pass follows.
    EXPECT_EQ(App().PlotCount(), plots + 1);
    EXPECT_TRUE(main->GCanvas()->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(App().PlotCount(), plots + 1);
    EXPECT_GT(DarkPixels(canvas.picBox()), 50);

    // Object tabs: the main graph's, a line graph's image.
    KeyedTabStrip* objects = main->GraphTabs();
    // There is one object tab per group object, keyed "Obj" with the object's 0-based index, and
    // the main graph's tab is selected.
    ASSERT_EQ(objects->Count(), GroupAt(1)->ObjectCount());
    EXPECT_EQ(objects->Key(1), QStringLiteral("Obj0"));
    EXPECT_EQ(objects->Caption(1), GroupAt(1)->Object(0)->TabCaption());
    EXPECT_EQ(objects->IconIndex(1), 20);
    EXPECT_EQ(objects->SelectedIndex(), 1);
    // The object tabs show above the page.
    QApplication::processEvents();
    // The bar must be at least as tall as its first tab, and that tab taller than 10 pixels, so
    // the captions are not clipped above the page.
    EXPECT_GE(objects->TabBar()->height(), objects->TabBar()->tabRect(0).height());
    EXPECT_GT(objects->TabBar()->tabRect(0).height(), 10);
    // The window picture is saved to the test output folder for inspection; save() returns false
    // when it cannot write, which fails the check.
    EXPECT_TRUE(main->grab().save(test::TestOutputDir() + QStringLiteral("/main-group.png")));

    // A switch to the other group: only it is linked, one pass drawn.
    tabs->Select(2);
    // Only the current group is linked to the page canvas: the group just left gets a null
    // CtrlCanvas, and the switch adds one draw.
    EXPECT_EQ(main->CurrentDataGroup(), GroupAt(0));
    EXPECT_EQ(GroupAt(0)->CtrlCanvas(), &canvas);
    EXPECT_EQ(GroupAt(1)->CtrlCanvas(), nullptr);
    EXPECT_EQ(canvas.DataGroupObject(), GroupAt(0)->Object(0));
    EXPECT_EQ(App().PlotCount(), plots + 2);
    QApplication::processEvents();
    EXPECT_EQ(App().PlotCount(), plots + 2);

    // The Overview keeps the group current; coming back draws nothing new.
    tabs->Select(1);
    // Choosing the Overview keeps the last group current, so selecting that group again causes no
    // new draw, as the unchanged plot count shows.
    EXPECT_EQ(main->CurrentDataGroup(), GroupAt(0));
    tabs->Select(2);
    QApplication::processEvents();
    EXPECT_EQ(App().PlotCount(), plots + 2);

    // New points in the current group redraw it once.
    GroupAt(0)->UpdateAfterDataPointsChange();
    // The redraw after new points happens at once: the count rises without any processEvents call.
    EXPECT_EQ(App().PlotCount(), plots + 3);

    // A user group gets the image of user groups.
    std::shared_ptr<clsDataGroup> user;
    // The UIDs of every file in the session, as strings, so the user group covers both files.
    clsStringList uids;
    for (const auto& file : App().DataFileList()->FileCollection())
        uids.AddStr(QString::number(file->UID()));
    // The new group becomes tab 4 with caption "3: Mine", and its row counts 2 files because it
    // spans both groups' files.
    App().DataGroupList()->CreateNewDataGroup(QStringLiteral("Mine"), uids, user);
    ASSERT_NE(user, nullptr);
    ASSERT_EQ(tabs->Count(), 4);
    EXPECT_EQ(tabs->IconIndex(4), 25);
    EXPECT_EQ(tabs->Caption(4), QStringLiteral("3: Mine"));
    EXPECT_EQ(RowTexts(list, 4).last(), QStringLiteral("2"));
}

TEST(frmMainDataGroups, AutomaticSelectionFollowsTheOptionAndTheOneTimeStop)
{
    struct Case {
        const char* name;
        bool option;
        bool suppress;
        qint32 selected;
    };
    // With the option on, the last imported group's tab (3) is selected; a one-time stop or the
    // option off leaves the Overview (1) selected, with no current group and no draw.
    const Case cases[] = {{"on", true, false, 3}, {"stopped once", true, true, 1}, {"off", false, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        App().Opts().Import_AutoSelectGraph(c.option);
        App().Opts().SupressNextSelectGraph(c.suppress);
        const qint32 plots = App().PlotCount();
        ASSERT_TRUE(Env::Import({env.WriteProgramFile(QStringLiteral("p"), QStringLiteral("P")),
                                 env.WriteProgramFile(QStringLiteral("q"), QStringLiteral("Q"))}));
        EXPECT_EQ(main->DataGroupTabs()->SelectedIndex(), c.selected);
        EXPECT_EQ(main->CurrentDataGroup() != nullptr, c.selected != 1);
        EXPECT_EQ(App().PlotCount(), plots + (c.selected != 1 ? 1 : 0));
        // The import clears the one-time stop in every case, including when it was never set.
        EXPECT_FALSE(App().Opts().SupressNextSelectGraph());
        // The option is turned back on before the next case starts.
        App().Opts().Import_AutoSelectGraph(true);
    }
}

// An import brings to the front only a group it added: after a session was
// opened, a file that joins a group already there leaves the page or the
// report the user put in front where it is; a file that makes a new group
// brings that group's tab forward; so does one after a group was added while
// the option was off.
TEST(frmMainDataGroups, AnImportBringsToTheFrontOnlyAGroupItAdded)
{
    struct Case {
        const char* name;
        bool reportInFront;  // else the Time Consolidation page
        const char* program; // of the imported file: "P" joins group P, "R" makes a group
        bool optionOffBefore; // a group added with the option off, before the session is saved
    };
    // Only the "R" case brings in a program without a group. The last case skips the save and
    // reload, so Q's group was added by an import while the option was off.
    const Case cases[] = {
        {"the Time Consolidation page, a file for a group there", false, "P", false},
        {"a group's report, a file for another group there", true, "Q", false},
        {"a group's report, a file for a new group", true, "R", false},
        {"a group added with the option off, then a file for a group there", true, "Q", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Env env;
        frmMain* main = StartWithGroups(env, {QStringLiteral("P")});
        ASSERT_NE(main, nullptr);
        main->resize(1000, 700);
        // With the option off, the import of Q adds its group without selecting its tab.
        App().Opts().Import_AutoSelectGraph(!c.optionOffBefore);
        ASSERT_TRUE(Env::Import({env.WriteProgramFile(QStringLiteral("q"), QStringLiteral("Q"))}));
        // The option is on again for the import under test in every case.
        App().Opts().Import_AutoSelectGraph(true);
        // The session is saved and opened again, so the groups P and Q come from the session
        // rather than from an import.
        if (!c.optionOffBefore) {
            QString path = env.dir.filePath(QStringLiteral("front.sv4"));
            ASSERT_TRUE(main->SaveSessionFile(path, false));
            ASSERT_TRUE(main->LoadSession(path));
        }
        KeyedTabStrip* tabs = main->DataGroupTabs();
        ASSERT_EQ(tabs->Count(), 3);
        std::shared_ptr<clsDataGroup> front;
        // A report on group P is made the current object through the main graph's pop-up item; the
        // other cases show the Overview's Time Consolidation page instead.
        if (c.reportInFront) {
            front = GroupAt(0);
            main->SelectDataGroup(front, true);
            test::Item(main, "mnuPopMainGraph_CreateReport")->trigger();
            ASSERT_NE(front->CurrentObject(), nullptr);
            ASSERT_EQ(front->CurrentObject()->ObjectType(), clsDataGroupObject::TypeReport);
        } else {
            tabs->Select(1);
            main->OverviewTabs()->Select(main->OverviewTabs()->IndexOf(QStringLiteral("TIME_CONSOLIDATION")));
        }
        // The selected tab, the Overview page and the group count are recorded so that the
        // import's effect can be compared against them.
        const qint32 tabBefore = tabs->SelectedIndex();
        const QString pageBefore = main->OverviewTabs()->SelectedKey();
        const qint32 groupsBefore = App().DataGroupList()->count();
        ASSERT_TRUE(Env::Import({env.WriteProgramFile(QStringLiteral("new"), QString::fromLatin1(c.program))}));
        // A group was added only when the count grew, and only program "R" has no group yet.
        const bool added = App().DataGroupList()->count() > groupsBefore;
        EXPECT_EQ(added, QLatin1String(c.program) == QLatin1String("R"));
        if (added) {
            // An added group's tab is the last one, and it is selected and current; the rest of
            // the loop checks only the cases where nothing was added.
            EXPECT_EQ(tabs->SelectedIndex(), tabs->Count());
            EXPECT_TRUE(main->CurrentDataGroup() == GroupAt(App().DataGroupList()->count() - 1));
            continue;
        }
        // A file that joins an existing group leaves the same tab selected, and either the same
        // report current or the same Overview page shown.
        EXPECT_EQ(tabs->SelectedIndex(), tabBefore);
        if (c.reportInFront) {
            EXPECT_TRUE(main->CurrentDataGroup() == front);
            ASSERT_NE(front->CurrentObject(), nullptr);
            EXPECT_EQ(front->CurrentObject()->ObjectType(), clsDataGroupObject::TypeReport);
        } else {
            EXPECT_EQ(main->OverviewTabs()->SelectedKey(), pageBefore);
        }
    }
}

TEST(frmMainDataGroups, GraphListRowsShowTheFileCountOrThatTheyAreStarting)
{
    Env env;
    frmMain* main = StartWithGroups(env, {QStringLiteral("P")});
    ASSERT_NE(main, nullptr);
    QTreeWidget* list = main->GraphList();
    // A group without files yet.
    const auto empty = clsDataGroup::Create();
    // The group is built outside the session's list, with a name holding markup, which the row
    // shows as plain text.
    empty->Index(1);
    empty->DataGroupName(QStringLiteral("<b>Later</b>"));
    main->AddGraphToList(*empty, true);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    QTreeWidgetItem* row = list->topLevelItem(1);
    // A group without files reads "Initialising..." in its count column and is gray in all five
    // columns; the new row becomes the current one.
    EXPECT_EQ(row->text(4), QStringLiteral("Initialising..."));
    EXPECT_EQ(row->text(3), QStringLiteral("<b>Later</b>"));
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(row->foreground(c).color(), QColor(128, 128, 128)) << c;
    EXPECT_EQ(list->currentItem(), row);
    // Each column is as wide as its header and its widest cell.
    const QFontMetrics metrics(list->font());
    // Checked with >= because a column may be wider than its text but never narrower than its
    // header or its widest cell.
    EXPECT_GE(list->columnWidth(4), metrics.horizontalAdvance(QStringLiteral("Initialising...")));
    EXPECT_GE(list->columnWidth(3), metrics.horizontalAdvance(QStringLiteral("Graph Name")));

    // Once it has files, the count in black.
    const auto group = GroupAt(0);
    // Refreshing group P's row rewrites its count as "1" and turns it black.
    main->Process_DataGroupChanged(*group);
    EXPECT_EQ(list->topLevelItem(0)->text(4), QStringLiteral("1"));
    EXPECT_EQ(list->topLevelItem(0)->foreground(0).color(), QColor(0, 0, 0));
    // A group without a row changes nothing.
    const auto other = clsDataGroup::Create();
    // A group with no row adds none: the list still holds two rows.
    main->Process_DataGroupChanged(*other);
    EXPECT_EQ(list->topLevelItemCount(), 2);
    // Deleting the item takes it out of the tree.
    delete row;
}

TEST(frmMainDataGroups, RemovingTheFilesOfTheCurrentMiddleGroupRenumbers)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    const QString p = env.WriteProgramFile(QStringLiteral("p"), QStringLiteral("P"));
    const QString q = env.WriteProgramFile(QStringLiteral("q"), QStringLiteral("Q"));
    const QString r = env.WriteProgramFile(QStringLiteral("r"), QStringLiteral("R"));
    // Three programs give four tabs; tab 3 is Q, the group at position 1.
    ASSERT_TRUE(Env::Import({p, q, r}));
    KeyedTabStrip* tabs = main->DataGroupTabs();
    ASSERT_EQ(tabs->Count(), 4);
    tabs->Select(3);
    ASSERT_EQ(main->CurrentDataGroup(), GroupAt(1));
    ctrlGCanvas& canvas = main->GCanvas()->Canvas();
    ASSERT_FALSE(canvas.picBox().isNull());

    clsStringList remove;
    remove.AddStr(q);
    App().RemoveFileList(remove);
    EXPECT_EQ(TabCaptions(tabs), (QStringList{"Overview", "1: P", "2: R"}));
    EXPECT_EQ(RowTexts(main->GraphList(), 0), (QStringList{"1", "2"}));
    EXPECT_EQ(RowTexts(main->GraphList(), 3), (QStringList{"P", "R"}));
    // Removing the current group's only file removes the group, leaves no group current, unlinks
    // the canvas, clears its image and selects the Overview; processing events afterwards does not
    // relink the canvas.
    EXPECT_EQ(main->CurrentDataGroup(), nullptr);
    EXPECT_EQ(canvas.DataGroupObject(), nullptr);
    EXPECT_TRUE(canvas.picBox().isNull());
    EXPECT_EQ(tabs->SelectedIndex(), 1);
    QApplication::processEvents();
    EXPECT_EQ(canvas.DataGroupObject(), nullptr);
}

// The Graphs page's "Data Files" counts follow the session's files: a second
// file of a group's program imported later, then files removed, with a user
// group over the files beside the program groups; each row reads its group's
// count, and a removed group's row goes with it. In English and German, the
// page saved as a picture after the second import.
TEST(frmMainDataGroups, GraphListFileCountsFollowImportsAndRemovals)
{
    // Language 9 is English and 1031 German; each runs the same steps in a fresh environment.
    for (const qint32 language : {9, 1031}) {
        SCOPED_TRACE(language);
        Env env(language);
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        main->resize(900, 500);
        const QString p1 = env.WriteProgramFile(QStringLiteral("p1"), QStringLiteral("P"));
        const QString p2 = env.WriteProgramFile(QStringLiteral("p2"), QStringLiteral("P"));
        const QString q = env.WriteProgramFile(QStringLiteral("q"), QStringLiteral("Q"));
        ASSERT_TRUE(Env::Import({p1, q}));
        clsStringList uids;
        for (const auto& file : App().DataFileList()->FileCollection())
            uids.AddStr(QString::number(file->UID()));
        std::shared_ptr<clsDataGroup> user;
        // "Mine" spans the files of P and Q present at this point, so it starts with 2 files and
        // is the third row.
        App().DataGroupList()->CreateNewDataGroup(QStringLiteral("Mine"), uids, user);
        ASSERT_NE(user, nullptr);
        QTreeWidget* list = main->GraphList();
        KeyedTabStrip* tabs = main->DataGroupTabs();

        // RemoveFileList takes a list, so each path is wrapped in a one-item list.
        const auto remove = [](const QString& path) {
            clsStringList paths;
            paths.AddStr(path);
            App().RemoveFileList(paths);
        };
        struct Step {
            const char* label;
            std::function<void()> apply;
            QStringList names;
            QStringList counts;
        };
        // Worked through: p2 joins P (2) but not Mine, which keeps 2; switching tabs changes no
        // count; removing p1 gives P 1 and Mine 1; removing q leaves Q and Mine without files, so
        // both rows go and only P stays.
        const Step steps[] = {
            {"at the start", [] {}, {"P", "Q", "Mine"}, {"1", "1", "2"}},
            {"a second file of P imported",
             [&] {
                 // A failing ASSERT inside the lambda leaves only the lambda, so the row checks
                 // after it still run.
                 ASSERT_TRUE(Env::Import({p2}));
                 tabs->Select(1);
                 // The picture is taken on the Overview's Graphs page, with a file name for each
                 // language.
                 main->OverviewTabs()->Select(main->OverviewTabs()->IndexOf(QStringLiteral("OVERVIEW_GRAPHS")));
                 QApplication::processEvents();
                 EXPECT_TRUE(main->grab().save(test::TestOutputDir()
                                               + (language == 9 ? QStringLiteral("/graph-list-counts.png")
                                                                : QStringLiteral("/graph-list-counts-de.png"))));
             },
             {"P", "Q", "Mine"}, {"2", "1", "2"}},
            {"the tabs changed", [&] { tabs->Select(3); tabs->Select(1); }, {"P", "Q", "Mine"}, {"2", "1", "2"}},
            {"the first file of P removed", [&] { remove(p1); }, {"P", "Q", "Mine"}, {"1", "1", "1"}},
            {"Q's only file removed: its group goes", [&] { remove(q); }, {"P"}, {"1"}},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.label);
            step.apply();
            EXPECT_EQ(RowTexts(list, 3), step.names);
            EXPECT_EQ(RowTexts(list, 4), step.counts);
            // Each row reads its own group's count.
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                const auto group = GroupAt(i);
                ASSERT_NE(group, nullptr);
                EXPECT_EQ(list->topLevelItem(i)->text(4), QString::number(group->DataFileCount())) << i;
            }
        }
    }
}

TEST(frmMainDataGroups, ClosingAGroupTabAsksFirst)
{
    Env env;
    frmMain* main = StartWithGroups(env, {QStringLiteral("P"), QStringLiteral("Q")});
    ASSERT_NE(main, nullptr);
    KeyedTabStrip* tabs = main->DataGroupTabs();
    // The session is marked clean first, so the checks below can show that the refusal leaves it
    // clean and the deletion marks it dirty.
    App().Session_Dirty(false);
    const auto first = GroupAt(0);
    tabs->Select(2);
    ASSERT_EQ(main->CurrentDataGroup(), first);
    {
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Are you sure you want to delete the following graph?:\r\n\r\n  P"), vbNo);
        // Bar index 1 is 0-based, the same tab as strip position 2, group P; answering No removes
        // nothing: tabs, rows and groups keep their counts.
        emit tabs->TabBar()->tabCloseRequested(1);
        ASSERT_EQ(boxes->ShownBoxes().size(), 1);
        EXPECT_EQ(boxes->ShownBoxes().first().style, vbYesNo | vbQuestion);
    }
    EXPECT_EQ(tabs->Count(), 3);
    EXPECT_EQ(main->GraphList()->topLevelItemCount(), 2);
    EXPECT_EQ(App().DataGroupList()->count(), 2);
    EXPECT_FALSE(App().Session_Dirty());
    {
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("following graph?"), vbYes);
        // Yes removes P: Q is renumbered "1: Q" in its tab, its row and its menu item.
        emit tabs->TabBar()->tabCloseRequested(1);
    }
    EXPECT_EQ(TabCaptions(tabs), (QStringList{"Overview", "1: Q"}));
    EXPECT_EQ(RowTexts(main->GraphList(), 0), QStringList{"1"});
    EXPECT_EQ(RowTexts(main->GraphList(), 3), QStringList{"Q"});
    EXPECT_EQ(App().DataGroupList()->count(), 1);
    // The strip selects the tab that took the closed one's place.
    EXPECT_EQ(tabs->SelectedIndex(), 2);
    EXPECT_EQ(main->CurrentDataGroup(), GroupAt(0));
    EXPECT_EQ(main->GCanvas()->Canvas().DataGroupObject(), GroupAt(0)->Object(0));
    EXPECT_EQ(first->CtrlCanvas(), nullptr);
    ASSERT_EQ(main->DataGroupMenu()->Count(), 1);
    EXPECT_EQ(main->DataGroupMenu()->Item(0)->text(), QStringLiteral("&1. Q"));
    EXPECT_TRUE(App().Session_Dirty());
}

TEST(frmMainDataGroups, RenameTabFromTheTabsPopup)
{
    Env env;
    frmMain* main = StartWithGroups(env, {QStringLiteral("P"), QStringLiteral("Q")});
    ASSERT_NE(main, nullptr);
    KeyedTabStrip* tabs = main->DataGroupTabs();
    QTabBar* bar = tabs->TabBar();
    struct Case {
        const char* typed;
        bool ok;
        const char* caption;
        const char* name;
    };
    // From the table: spaces round the name are trimmed; a cancelled input leaves the name; empty
    // text with OK also leaves it; spaces only with OK set an empty name, giving the caption "1:
    // ".
    const Case cases[] = {
        {"  New name  ", true, "1: New name", "New name"},
        {"x", false, "1: New name", "New name"},
        {"", true, "1: New name", "New name"},
        {"   ", true, "1: ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        App().Session_Dirty(false);
        // The caption before the rename decides the dirty check: the session is dirty only when
        // the caption changed.
        const QString before = tabs->Caption(2);
        // The pop-up responder chooses "Rename Tab", and the dialog responder types the case's
        // text and answers OK or Cancel.
        test::ScopedPopupResponder popups;
        popups->Expect(QStringLiteral("Rename Tab"));
        env.dialogs->ExpectInput(QLatin1String(c.typed), c.ok);
        // A right click on bar index 1, group P's tab, opens the tab pop-up.
        QTest::mouseClick(bar, Qt::RightButton, {}, bar->tabRect(1).center());
        ASSERT_EQ(popups->ShownMenus().size(), 1);
        const auto& shown = popups->ShownMenus().first();
        EXPECT_EQ(shown.menuName, QStringLiteral("mnuMainTabPopup"));
        // Four items: the tab's caption, a separator, Rename (shown and enabled), and a fourth
        // item that is hidden and disabled.
        ASSERT_EQ(shown.items.size(), 4);
        EXPECT_EQ(shown.items[0].text, before);
        EXPECT_TRUE(shown.items[1].separator);
        EXPECT_TRUE(shown.items[2].visible && shown.items[2].enabled);
        EXPECT_FALSE(shown.items[3].visible || shown.items[3].enabled);
        EXPECT_EQ(tabs->Caption(2), QLatin1String(c.caption));
        EXPECT_EQ(GroupAt(0)->DataGroupName(), QLatin1String(c.name));
        EXPECT_EQ(main->GraphList()->topLevelItem(0)->text(3), QLatin1String(c.name));
        EXPECT_EQ(main->DataGroupMenu()->Item(0)->text(), QStringLiteral("&1. ") + QLatin1String(c.name));
        EXPECT_EQ(App().Session_Dirty(), before != tabs->Caption(2));
    }
    // The Overview tab has no pop-up.
    test::ScopedPopupResponder popups;
    // Bar index 0, the Overview tab, shows no pop-up at all.
    QTest::mouseClick(bar, Qt::RightButton, {}, bar->tabRect(0).center());
    EXPECT_TRUE(popups->ShownMenus().isEmpty());
}

TEST(frmMainDataGroups, ObjectTabsAndTheCanvasKeys)
{
    Env env;
    frmMain* main = StartWithGroups(env, {QStringLiteral("P")});
    ASSERT_NE(main, nullptr);
    const auto group = GroupAt(0);
    ASSERT_EQ(main->CurrentDataGroup(), group);
    KeyedTabStrip* objects = main->GraphTabs();
    const qint32 count = objects->Count();
    ASSERT_GE(count, 1);
    // The main graph may not be removed: its tab's close leaves every tab.
    emit objects->TabBar()->tabCloseRequested(0);
    EXPECT_EQ(objects->Count(), count);
    EXPECT_EQ(group->ObjectCount(), count);

    // A bar graph's tab shows the bar image, another draw type none.
    group->Object(0)->Graph()->GraphDrawType(2);
    // The tab image is read after object 0 is selected again with the second argument true; type 3
    // gives index 0 and no icon at all. The type is then set to 1 for the checks that follow.
    main->SelectDataGroupObjectTab(0, true);
    EXPECT_EQ(objects->IconIndex(1), 19);
    group->Object(0)->Graph()->GraphDrawType(3);
    main->SelectDataGroupObjectTab(0, true);
    EXPECT_EQ(objects->IconIndex(1), 0);
    EXPECT_TRUE(objects->TabBar()->tabIcon(0).isNull());
    group->Object(0)->Graph()->GraphDrawType(1);

    // M and D go to the canvas and no further, from anywhere in the window;
    // while a label is edited they reach the focused editor, O too.
    auto* editor = new QLineEdit(main->GraphsPanel());
    editor->show();
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_M);
    QTest::keyClick(editor, Qt::Key_D);
    EXPECT_EQ(editor->text(), QString());
    // With the global flag set, all three keys reach the editor as typed text and the group tab
    // stays at 2; the flag is cleared before the editor goes, so later tests see it off.
    gLabelEditingActive = true;
    QTest::keyClick(editor, Qt::Key_M);
    QTest::keyClick(editor, Qt::Key_D);
    QTest::keyClick(editor, Qt::Key_O);
    EXPECT_EQ(editor->text(), QStringLiteral("mdo"));
    EXPECT_EQ(main->DataGroupTabs()->SelectedIndex(), 2);
    gLabelEditingActive = false;
    delete editor;
}

// Switching groups writes the object tabs over: after each switch the strip
// holds exactly the shown group's objects, with their close buttons, whatever
// the other group held, and only the current object's view shows.
TEST(frmMainDataGroups, ASwitchShowsExactlyTheGroupsObjectTabs)
{
    Env env;
    frmMain* main = StartWithGroups(env, {QStringLiteral("P"), QStringLiteral("Q")});
    ASSERT_NE(main, nullptr);
    const auto first = GroupAt(0);
    const auto second = GroupAt(1);
    ASSERT_TRUE(first && second);
    KeyedTabStrip* tabs = main->DataGroupTabs();
    KeyedTabStrip* objects = main->GraphTabs();
    tabs->Select(2);
    // The first group gets one object more, a report, which becomes current.
    main->SelectDataGroupObjectTab(0, true);
    // The report makes P hold one object more than Q and becomes P's current object; the session
    // is then marked clean to show that switching does not dirty it.
    main->CreateReportForCurrentGraph();
    ASSERT_EQ(first->ObjectCount(), second->ObjectCount() + 1);
    ASSERT_EQ(first->CurrentObject()->ObjectType(), clsDataGroupObject::TypeReport);
    App().Session_Dirty(false);

    // The expected tab image for each object type; the main graph at index 0 expects 20, and a
    // type not in the table yields -1.
    const QHash<qint32, qint32> imageOfKind = {{clsDataGroupObject::TypeTable, 22},
                                               {clsDataGroupObject::TypeReport, 21},
                                               {clsDataGroupObject::TypeRawData, 27},
                                               {clsDataGroupObject::TypeIndexList, 19}};
    struct Case {
        qint32 tab;
        bool graphShown;
    };
    // Twice round: fewer tabs after more, more after fewer. Each switch draws
    // one pass, on the page canvas or the report's.
    const Case cases[] = {{3, true}, {2, false}, {3, true}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        const qint32 plots = App().PlotCount();
        tabs->Select(c.tab);
        // Strip position 2 holds the group at position 0, hence the offset of 2.
        const auto group = GroupAt(c.tab - 2);
        ASSERT_EQ(main->CurrentDataGroup(), group);
        ASSERT_EQ(objects->Count(), group->ObjectCount());
        for (qint32 i = 0; i < group->ObjectCount(); ++i) {
            SCOPED_TRACE(i);
            const auto object = group->Object(i);
            EXPECT_EQ(objects->Key(i + 1), QStringLiteral("Obj") + QString::number(i));
            EXPECT_EQ(objects->Caption(i + 1), object->TabCaption());
            EXPECT_EQ(objects->IconIndex(i + 1),
                      i == 0 ? 20 : imageOfKind.value(object->ObjectType(), -1));
            EXPECT_TRUE(objects->Closable(i + 1));
            // Every tab, the main graph's included, has a close button on its right side at its
            // 0-based bar index.
            EXPECT_NE(objects->TabBar()->tabButton(i, QTabBar::RightSide), nullptr);
        }
        // The selected strip position is the group's 0-based current object index plus 1.
        EXPECT_EQ(objects->SelectedIndex(), group->CurrentObjectIndex() + 1);
        EXPECT_EQ(main->GCanvas()->isVisible(), c.graphShown);
        EXPECT_EQ(main->DataReportCtrl()->isVisible(), !c.graphShown);
        // The report's view, made for it, has the page's size as it draws.
        EXPECT_EQ(main->DataReportCtrl()->size(), main->GCanvas()->size());
        EXPECT_TRUE(objects->isVisible());
        QApplication::processEvents();
        EXPECT_EQ(App().PlotCount(), plots + 1);
        // The strip is exactly as tall as its tab bar's size hint, with no leftover space.
        EXPECT_EQ(objects->height(), objects->TabBar()->sizeHint().height());
        if (!c.graphShown) {
            EXPECT_TRUE(main->grab().save(test::TestOutputDir() + QStringLiteral("/main-switch-report.png")));
        }
    }
    // None of the four switches marked the session dirty.
    EXPECT_FALSE(App().Session_Dirty());
}

TEST(frmMainDataGroups, RowsMenuItemsAndTheOverviewChooseGroups)
{
    Env env;
    frmMain* main = StartWithGroups(env, {QStringLiteral("P"), QStringLiteral("Q")});
    ASSERT_NE(main, nullptr);
    KeyedTabStrip* tabs = main->DataGroupTabs();
    QTreeWidget* list = main->GraphList();
    tabs->Select(1);
    ASSERT_TRUE(list->isVisible());
    // Enter on the first row selects its group's tab and hides the list.
    list->setCurrentItem(list->topLevelItem(0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(tabs->SelectedIndex(), 2);
    EXPECT_EQ(main->CurrentDataGroup(), GroupAt(0));
    EXPECT_FALSE(list->isVisible());
    tabs->Select(1);
    EXPECT_TRUE(list->isVisible());

    // Menu items count from 0, so item 1 picks the second group, tab 3.
    main->DataGroupMenu()->Item(1)->trigger();
    EXPECT_EQ(tabs->SelectedIndex(), 3);
    EXPECT_EQ(main->CurrentDataGroup(), GroupAt(1));

    // Overview from the menu leaves the group current; a session clear leaves
    // only the Overview, an empty list and a cleared canvas.
    Item(main, "mnuGraphsOverview")->trigger();
    EXPECT_EQ(main->CurrentDataGroup(), GroupAt(1));
    main->SelectOverview();
    EXPECT_EQ(main->CurrentDataGroup(), nullptr);
    tabs->Select(3);
    // Clearing while a group tab is selected leaves only the Overview tab, selected, an empty
    // list, and an unlinked canvas without an image.
    main->Master_ClearSession();
    EXPECT_EQ(tabs->Count(), 1);
    EXPECT_EQ(tabs->SelectedIndex(), 1);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_EQ(main->CurrentDataGroup(), nullptr);
    EXPECT_EQ(main->GCanvas()->Canvas().DataGroupObject(), nullptr);
    EXPECT_TRUE(main->GCanvas()->Canvas().picBox().isNull());
}

// The program started with the sample files as its arguments, as the run
// script starts it: a tab per group, the last one drawn, every other drawing
// when chosen; a saved session comes back after a clear.
TEST(frmMainDataGroups, AStartWithTheSampleFilesShowsTheirGroups)
{
    test::ScopedSettingsFolder cleanSettings;
    test::ScopedTextTables textTables;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(test::WriteSampleFiles(dir.path()));
    // Only the .tzb files, in name order, become arguments; their count must match the sample set.
    QStringList arguments;
    for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("*.tzb")}, QDir::Files, QDir::Name))
        arguments << QDir(dir.path()).filePath(name);
    ASSERT_EQ(arguments.size(), test::SampleFiles().size());
    // The setting is written before Main runs, so the start reads it.
    SaveSetting(ProgramSettingsAppName(), QStringLiteral("MultiLang"), QStringLiteral("ShowDialog"),
                QStringLiteral("0"));
    auto dialogs = std::make_shared<test::DialogResponder>();
    // Dialogs are answered with their current result and are never shown.
    SetModalRunner([](QDialog& d) { return d.result(); });
    HandOverTiming timing;
    // Short polling steps of 20 ms and a quiet time of 0.1 s keep the wait for the start brief.
    timing.pollMs = 20;
    timing.enabledPollMs = 20;
    timing.quietSeconds = 0.1;
    // The App is released first, so Main starts from the sample paths as a fresh program start.
    ReleaseApp();
    ASSERT_TRUE(Main(arguments, timing));
    // Installed after Main, so the save below is answered by this responder.
    SetFileDialogService(dialogs);
    QElapsedTimer waited;
    waited.start();
    // Events are processed in 20 ms slices for up to 60000 ms until every file has loaded; the
    // ASSERT then fails if any is missing.
    while (App().DataFileList()->count() < arguments.size() && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(App().DataFileList()->count(), arguments.size());
    frmMain* main = nullptr;
    // The last visible main window among the top-level widgets is used.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<frmMain*>(w); m && m->isVisible())
            main = m;
    ASSERT_NE(main, nullptr);
    KeyedTabStrip* tabs = main->DataGroupTabs();
    const qint32 groups = App().DataGroupList()->count();
    ASSERT_GE(groups, 2);
    // One tab per group plus the Overview; the last tab is selected and its group, the last one,
    // is current.
    EXPECT_EQ(tabs->Count(), groups + 1);
    EXPECT_EQ(tabs->SelectedIndex(), groups + 1);
    EXPECT_EQ(main->CurrentDataGroup(), GroupAt(groups - 1));
    QApplication::processEvents();
    ctrlGCanvas& canvas = main->GCanvas()->Canvas();
    EXPECT_GT(DarkPixels(canvas.picBox()), 50);
    EXPECT_TRUE(main->grab().save(test::TestOutputDir() + QStringLiteral("/main-samples.png")));
    // Tabs 2 to groups are every group but the last, which was already drawn; each one draws once
    // when chosen and links its current object to the canvas.
    for (qint32 t = 2; t <= groups; ++t) {
        SCOPED_TRACE(t);
        const qint32 plots = App().PlotCount();
        tabs->Select(t);
        QApplication::processEvents();
        EXPECT_EQ(App().PlotCount(), plots + 1);
        EXPECT_EQ(canvas.DataGroupObject(), GroupAt(t - 2)->Object(GroupAt(t - 2)->CurrentObjectIndex()));
        EXPECT_GT(DarkPixels(canvas.picBox()), 50);
    }

    // Saved, cleared and opened again from the recent sessions.
    const QString session = dir.filePath(QStringLiteral("samples.sv4"));
    // The save dialog is answered with the session path, and the menu item writes the file there.
    dialogs->ExpectSave(session);
    Item(main, "mnuF_SaveSession")->trigger();
    ASSERT_TRUE(QFileInfo::exists(session));
    {
        // Just saved: cleared without a question.
        test::ScopedMessageBoxResponder boxes;
        // No box is shown, since the session was just saved.
        Item(main, "mnuF_ClearSession")->trigger();
        EXPECT_TRUE(boxes->ShownBoxes().isEmpty());
    }
    EXPECT_EQ(tabs->Count(), 1);
    EXPECT_EQ(main->GraphList()->topLevelItemCount(), 0);
    EXPECT_EQ(canvas.DataGroupObject(), nullptr);
    ASSERT_GE(main->RecentSessionsMenu()->Count(), 1);
    // The first recent session reopens it: the tabs, the rows and the last caption "N: name" come
    // back, and a group still draws.
    main->RecentSessionsMenu()->Item(0)->trigger();
    EXPECT_EQ(tabs->Count(), groups + 1);
    EXPECT_EQ(main->GraphList()->topLevelItemCount(), groups);
    EXPECT_EQ(TabCaptions(tabs).last(), QStringLiteral("%1: ").arg(groups) + GroupAt(groups - 1)->DataGroupName());
    tabs->Select(2);
    QApplication::processEvents();
    EXPECT_GT(DarkPixels(canvas.picBox()), 50);

    // The session is marked clean before the window closes; then the modal runner, the hand-over
    // and the App are reset, and strict responders are installed for later tests.
    App().Session_Dirty(false);
    main->close();
    SetModalRunner({});
    ReleaseHandOver();
    ReleaseApp();
    test::InstallStrictResponders();
}
