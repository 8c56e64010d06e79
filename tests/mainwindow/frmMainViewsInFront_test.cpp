// What the user sees follows what it shows: a table with a row per file shows
// each file's grouped results as the series that shows the file fits them now,
// in whichever group; a report, graph or table in front is drawn again when
// what it shows moved, and a redraw with nothing moved works nothing out.
#include "GroupObjectsTestSupport.h"
#include "MainWindowTestSupport.h"
#include "SampleCopies.h"
#include "analyses/clsIndexList.h"
#include "analyses/ctrlIndexGraphs.h"
#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "datagroup/IDataGroupIndexList.h"
#include "datagroup/IDataGroupTable.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "import/frmImportFiles.h"
#include "model/clsDataPoint.h"
#include "model/clsDataPointList.h"
#include "output/CtrlReport.h"
#include "output/clsDataReport.h"
#include "output/clsGraphTable.h"
#include "output/clsGraphTableConfig.h"
#include "platform/KeyedGrid.h"
#include "platform/KeyedTabStrip.h"
#include "platform/modDialogServicesWidgets.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <functional>

using namespace sorvala;

namespace views_in_front_test {

using Env = test::StartedMainWindow;

// Three copies of the samples, each copy's values a little apart; the
// shear-cell file of a copy (materials M0, M1, M0: copies 0 and 2 share a
// series of the automatic group, copy 1 has one of its own).
struct Samples {
    explicit Samples(const Env& env, qint32 copies = 4) : Paths(test::WriteSampleCopies(env.dir, copies, true)) {}
    QString ShearCell(qint32 copy) const { return Paths.at(copy * 8 + 1); }
    QStringList Paths;
};

clsDataFile* SessionFile(const QString& path)
{
    for (const auto& file : App().DataFileList()->FileCollection()) {
        if (file->DFNameFull() == path)
            return file.get();
    }
    return nullptr;
}

std::shared_ptr<clsDataGroup> GroupNamed(const QString& name)
{
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        if (group && group->DataGroupName() == name)
            return group;
    }
    return nullptr;
}

// A user group over these files, as Create New Main Graph makes it.
std::shared_ptr<clsDataGroup> UserGroup(const QString& name, const QStringList& paths)
{
    clsStringList uids;
    for (const QString& path : paths) {
        clsDataFile* file = SessionFile(path);
        EXPECT_NE(file, nullptr) << path.toStdString();
        if (file)
            uids.AddStr(QString::number(file->UID()), true);
    }
    std::shared_ptr<clsDataGroup> group;
    App().DataGroupList()->CreateNewDataGroup(name, uids, group);
    EXPECT_NE(group, nullptr);
    App().Session_Dirty(true);
    return group;
}

// The user picks the group's tab and its object's tab.
void ShowObjectOf(frmMain* main, const std::shared_ptr<clsDataGroup>& group, qint32 kind)
{
    test::ShowGroupObject(main, group, kind);
    QApplication::processEvents();
}

// "Group rows like Series" unticked: a row per file with its name and its
// grouped result MPS.
void RowPerFile(clsGraphTableConfig& config)
{
    config.GroupRowsByGraphSeries(false);
    config.AddColumn(0, 14, QString(), QString(), QStringLiteral("File"), QString(), true, 0, 0, -1, QString());
    config.AddColumn(0, 28, QStringLiteral("MPS"), QStringLiteral("kPa"), QStringLiteral("MPS"), QString(), true, 0,
                     0, -1, QString());
}

// The cells as they were built last, one row a line: what the table showed
// when it was last drawn.
QString CellsAsBuilt(const clsGraphTable& table)
{
    QStringList rows{QStringLiteral("%1 x %2").arg(table.CellRows()).arg(table.CellCols())};
    for (qint32 r = 0; r < table.CellRows(); ++r) {
        QStringList cells;
        for (qint32 c = 0; c < table.CellCols(); ++c) {
            const std::shared_ptr<clsGraphLabel> cell = table.Cell(r, c);
            cells << (cell ? cell->Text()->ShownText() : QStringLiteral("(none)"));
        }
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows.join(u'\n');
}

// The cells as any reader of the table gets them now (drawn, printed,
// exported).
QString CellsNow(clsGraphTable& table)
{
    table.EnsureContent();
    return CellsAsBuilt(table);
}

clsGraphTable* PageTable(clsGraph& graph)
{
    for (const auto& object : graph.PageObjects()) {
        if (auto* table = dynamic_cast<clsGraphTable*>(object.get()))
            return table;
    }
    return nullptr;
}

// A row-per-file table added on the page of the group's main graph.
void AddPageTable(clsDataGroup& group)
{
    clsGraph* graph = group.GetMainGraph();
    ASSERT_NE(graph, nullptr);
    auto table = std::make_shared<clsGraphTable>();
    table->Init(graph);
    RowPerFile(*table->TableConfig());
    qint32 index = -1;
    graph->VectorAdd(table, index);
    App().Session_Dirty(true);
}

clsDataReport* ReportOf(const clsDataGroup& group)
{
    const qint32 index = test::ObjectOfKind(group, clsDataGroupObject::TypeReport);
    return index < 0 ? nullptr : dynamic_cast<clsDataReport*>(group.Object(index)->Report().get());
}

// Create Report on the group's main graph, with a row-per-file table shown;
// the report is left in front.
clsDataReport* AddReport(frmMain* main, const std::shared_ptr<clsDataGroup>& group)
{
    ShowObjectOf(main, group, clsDataGroupObject::TypeGraph);
    test::Item(main, "mnuPopMainGraph_CreateReport")->trigger();
    clsDataReport* report = ReportOf(*group);
    EXPECT_NE(report, nullptr);
    if (!report)
        return nullptr;
    clsGraphTable& table = *report->Table();
    table.Init(report->Graph().get());
    RowPerFile(*table.TableConfig());
    // Built once, the table has a shape: showing it opens no table options.
    EXPECT_TRUE(table.EnsureContent());
    report->ShowTable(true);
    App().Session_Dirty(true);
    group->RefreshCurrentObject(true);
    return report;
}

// The shear-cell options of the automatic group's graph: each series takes
// its pre-shear point from its first shear test instead of their average.
void PreShearFromTheFirstTest(const std::shared_ptr<clsDataGroup>& group)
{
    clsGraph* graph = group->GetMainGraph();
    ASSERT_NE(graph, nullptr);
    for (const auto& series : graph->SeriesList().SeriesCollection()) {
        series->SC_PreShearFromAverage(false);
        series->SC_PreShearSinglePointIndex(0);
    }
    App().Session_Dirty(true);
    group->UpdateAfterDataPointsChange();
}

// Manage Data on the automatic group's graph leaves out the points of one
// file: the series that showed it goes, the others keep their results.
void LeaveOutOfTheGraph(const std::shared_ptr<clsDataGroup>& group, const QString& path)
{
    clsGraph* graph = group->GetMainGraph();
    ASSERT_NE(graph, nullptr);
    clsDataPointList& points = *graph->DataPointList();
    for (qint32 i = points.count() - 1; i >= 0; --i) {
        const clsDataPoint& point = *points.Item(i);
        const clsDataSet* step = point.DataSetObject();
        if (step && step->DataFile() && step->DataFile()->DFNameFull() == path)
            points.Remove(i);
    }
    App().Session_Dirty(true);
    group->UpdateAfterDataPointsChange();
}

// A user group's table with a row per file (on its graph's page or in its
// report) reads each file's MPS from the series of the file's automatic
// group. After that series works it out again (its pre-shear point taken
// from one test) or lets the file go (the file left out of its graph), the
// table shows what the session opened again shows.
TEST(frmMainViewsInFront, RowPerFileTablesFollowTheSeriesThatHoldTheirResults)
{
    struct Case {
        const char* name;
        bool report;
        bool leaveOut; // else the pre-shear point
    };
    const Case cases[] = {
        {"page table, pre-shear from one test", false, false},
        {"report table, pre-shear from one test", true, false},
        {"page table, a file left out of its group's graph", false, true},
        {"report table, a file left out of its group's graph", true, true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        const Samples samples(env);
        const QStringList shear{samples.ShearCell(0), samples.ShearCell(1), samples.ShearCell(2)};
        ASSERT_TRUE(Env::Import(shear));
        const std::shared_ptr<clsDataGroup> automatic = test::AutomaticGroupWith(shear[0]);
        ASSERT_NE(automatic, nullptr);
        const std::shared_ptr<clsDataGroup> mine = UserGroup(QStringLiteral("Mine"), shear);
        ASSERT_NE(mine, nullptr);
        clsGraphTable* table = nullptr;
        if (t.report) {
            clsDataReport* report = AddReport(main, mine);
            ASSERT_NE(report, nullptr);
            table = report->Table().get();
        } else {
            AddPageTable(*mine);
            ShowObjectOf(main, mine, clsDataGroupObject::TypeGraph);
            table = PageTable(*mine->GetMainGraph());
        }
        ASSERT_NE(table, nullptr);
        const QString before = CellsNow(*table);

        if (t.leaveOut)
            LeaveOutOfTheGraph(automatic, shear[1]);
        else
            PreShearFromTheFirstTest(automatic);
        const QString live = CellsNow(*table);
        // The change reaches the cells the table shows; a file no series
        // shows has no result to show.
        EXPECT_NE(live.toStdString(), before.toStdString());
        if (t.leaveOut) {
            EXPECT_TRUE(live.contains(QStringLiteral("shear-cell_1.tzb | n/a"))) << live.toStdString();
        }

        test::OpenAfresh(main, env.dir.path());
        const std::shared_ptr<clsDataGroup> reopened = GroupNamed(QStringLiteral("Mine"));
        ASSERT_NE(reopened, nullptr);
        clsGraphTable* afresh = nullptr;
        if (t.report) {
            clsDataReport* report = ReportOf(*reopened);
            ASSERT_NE(report, nullptr);
            afresh = report->Table().get();
        } else {
            afresh = PageTable(*reopened->GetMainGraph());
        }
        ASSERT_NE(afresh, nullptr);
        EXPECT_EQ(live.toStdString(), CellsNow(*afresh).toStdString());
    }
}

// The report's graph left with no data (as Manage Data's OK with nothing
// ticked leaves it) has no series: its table, a row per series, shows no
// rows, as the session opened again shows it.
TEST(frmMainViewsInFront, AReportTableOfAGraphWithoutSeriesShowsNoRowsLiveAndReopened)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    const Samples samples(env);
    ASSERT_TRUE(Env::Import({samples.ShearCell(0), samples.ShearCell(1)}));
    const std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(samples.ShearCell(0));
    ASSERT_NE(group, nullptr);
    clsDataReport* report = AddReport(main, group);
    ASSERT_NE(report, nullptr);
    clsGraphTable& table = *report->Table();
    table.TableConfig()->GroupRowsByGraphSeries(true);
    table.RequireGraphUpdate(true);
    group->RefreshCurrentObject(true);
    ASSERT_GT(table.CellRows(), 1);
    const QString withSeries = CellsAsBuilt(table);

    LeaveOutOfTheGraph(group, samples.ShearCell(0));
    LeaveOutOfTheGraph(group, samples.ShearCell(1));
    group->RefreshCurrentObject(true);
    ASSERT_EQ(group->GetMainGraph()->SeriesList().count(), 0);
    EXPECT_EQ(table.CellRows(), 0) << CellsAsBuilt(table).toStdString();

    test::OpenAfresh(main, env.dir.path());
    const std::shared_ptr<clsDataGroup> reopened = test::AutomaticGroupWith(samples.ShearCell(0));
    ASSERT_NE(reopened, nullptr);
    clsDataReport* afresh = ReportOf(*reopened);
    ASSERT_NE(afresh, nullptr);
    ShowObjectOf(main, reopened, clsDataGroupObject::TypeReport);
    EXPECT_EQ(afresh->Table()->CellRows(), 0) << CellsAsBuilt(*afresh->Table()).toStdString();
}

// A report in front follows an edit made while it shows: a file imported
// into its own group (a row more), or the automatic group's series fitted
// again (its pre-shear point taken from one test), whose results a user
// group's report shows; what it shows then is what the session opened again
// shows. So does a report whose group's tab the user chooses again after the
// file was imported with the Overview in front. Checked again after an edit
// that moved nothing it shows, it is not drawn again.
TEST(frmMainViewsInFront, AReportInFrontFollowsEditsAndIsNotDrawnAgainForNothing)
{
    struct Case {
        const char* name;
        bool userGroup;
        bool overviewInFront; // during the import; the group's tab chosen after it
    };
    const Case cases[] = {
        {"a file imported into the report's group", false, false},
        {"a file imported into the report's group with the Overview in front", false, true},
        {"a user group's report while the automatic group's series fit again", true, false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        main->resize(1000, 700);
        const Samples samples(env);
        const QStringList shear{samples.ShearCell(0), samples.ShearCell(1), samples.ShearCell(2)};
        ASSERT_TRUE(Env::Import(shear));
        const std::shared_ptr<clsDataGroup> automatic = test::AutomaticGroupWith(shear[0]);
        ASSERT_NE(automatic, nullptr);
        std::shared_ptr<clsDataGroup> group = t.userGroup ? UserGroup(QStringLiteral("Mine"), shear) : automatic;
        ASSERT_NE(group, nullptr);
        clsDataReport* report = AddReport(main, group);
        ASSERT_NE(report, nullptr);
        const QString before = CellsAsBuilt(*report->Table());

        if (t.userGroup) {
            // As the shear options of the automatic group's graph set it,
            // marking the session changed; the user group's report stays in front.
            PreShearFromTheFirstTest(automatic);
        } else if (t.overviewInFront) {
            KeyedTabStrip& tabs = *main->DataGroupTabs();
            tabs.Select(1);
            QApplication::processEvents();
            ASSERT_TRUE(Env::Import({samples.ShearCell(3)}));
            QApplication::processEvents();
            // Hidden behind the Overview, the report is not drawn for it.
            EXPECT_EQ(CellsAsBuilt(*report->Table()).toStdString(), before.toStdString());
            // The group's tab chosen as a click chooses it.
            const qint32 at = tabs.IndexOf(QStringLiteral("q") + QString::number(group->UID()));
            ASSERT_GT(at, 1);
            tabs.Select(at);
        } else {
            ASSERT_TRUE(Env::Import({samples.ShearCell(3)}));
        }
        QApplication::processEvents();
        const QString shown = CellsAsBuilt(*report->Table());
        EXPECT_NE(shown.toStdString(), before.toStdString());
        EXPECT_TRUE(report->ScreenShowsCurrent());

        // An edit that moves nothing the report shows draws nothing.
        const qint32 plots = App().PlotCount();
        App().Session_Dirty(true);
        QApplication::processEvents();
        main->RedrawGroupViewIfMoved();
        EXPECT_EQ(App().PlotCount(), plots);

        test::OpenAfresh(main, env.dir.path());
        group = t.userGroup ? GroupNamed(QStringLiteral("Mine")) : test::AutomaticGroupWith(shear[0]);
        ASSERT_NE(group, nullptr);
        ShowObjectOf(main, group, clsDataGroupObject::TypeReport);
        clsDataReport* afresh = ReportOf(*group);
        ASSERT_NE(afresh, nullptr);
        EXPECT_EQ(shown.toStdString(), CellsAsBuilt(*afresh->Table()).toStdString());
    }
}

// The index graphs in front are drawn again as they are when nothing they
// read moved (thumbnails and one graph open alike): no graph is worked out
// again. After a change of what they read (the main graph's pre-shear
// point), each graph shown is worked out once and shows what the session
// opened again shows.
TEST(frmMainViewsInFront, IndexGraphsInFrontAreWorkedOutOnlyWhenWhatTheyReadMoved)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1000, 700);
    const Samples samples(env);
    ASSERT_TRUE(Env::Import({samples.ShearCell(0), samples.ShearCell(1), samples.ShearCell(2)}));
    std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(samples.ShearCell(0));
    ASSERT_NE(group, nullptr);
    ShowObjectOf(main, group, clsDataGroupObject::TypeIndexList);
    main->IndexGraphsCtrl()->cmdCreateIndexGraphs_Auto_All()->click();
    clsIndexList* list = group->GetIndexList()->AsIndexList();
    ASSERT_NE(list, nullptr);
    const qint32 count = list->IndexGraphCount();
    ASSERT_GE(count, 3);
    QList<std::shared_ptr<clsGraph>> graphs;
    for (qint32 g = 0; g < count; ++g)
        graphs << list->IndexGraph(g);
    const auto timesWorkedOut = [&] {
        QList<quint64> times;
        for (const auto& graph : graphs)
            times << graph->PointsWorkedOutCount();
        return times;
    };
    const auto bars = [](clsIndexList& indexList) {
        QStringList lines;
        for (qint32 g = 0; g < indexList.IndexGraphCount(); ++g) {
            clsGraph& graph = *indexList.IndexGraph(g);
            for (const auto& series : graph.SeriesList().SeriesCollection()) {
                for (qint32 p = 0; p < series->PointCount(); ++p) {
                    clsSeriesPoint& point = *series->Point(p);
                    lines << QStringLiteral("%1 %2 %3 %4")
                                 .arg(g)
                                 .arg(point.GroupIDStr())
                                 .arg(point.YValueAvailable())
                                 .arg(double(point.YValue_Real()), 0, 'g', 7);
                }
            }
        }
        return lines.join(u'\n');
    };

    struct Redraw {
        const char* name;
        std::function<void()> open; // not counted
    };
    const Redraw redraws[] = {
        {"the thumbnails", [] {}},
        {"one graph open", [&] { emit main->IndexGraphsCtrl()->ThumbCanvas(1)->Canvas().MouseDblClick(); }},
    };
    for (const Redraw& r : redraws) {
        SCOPED_TRACE(r.name);
        r.open();
        const QList<quint64> before = timesWorkedOut();
        group->RefreshCurrentObject(true);
        group->RefreshCurrentObject(true);
        EXPECT_EQ(timesWorkedOut(), before);
    }
    main->IndexGraphsCtrl()->cmdMin()->click();

    const QList<quint64> before = timesWorkedOut();
    PreShearFromTheFirstTest(group);
    QApplication::processEvents();
    const QList<quint64> after = timesWorkedOut();
    for (qint32 g = 0; g < count; ++g)
        EXPECT_EQ(after.at(g) - before.at(g), 1u) << "graph " << g;
    const QString shown = bars(*list);

    test::OpenAfresh(main, env.dir.path());
    group = test::AutomaticGroupWith(samples.ShearCell(0));
    ASSERT_NE(group, nullptr);
    ShowObjectOf(main, group, clsDataGroupObject::TypeIndexList);
    EXPECT_EQ(shown.toStdString(), bars(*group->GetIndexList()->AsIndexList()).toStdString());
}

// Manage Graph on the automatic group's main graph, series by material: the
// copies of one material share a series, whose results each of them reads.
void SeriesByMaterial(const std::shared_ptr<clsDataGroup>& group)
{
    clsGraph* graph = group->GetMainGraph();
    ASSERT_NE(graph, nullptr);
    graph->SetSeriesBy(8, QString());
    App().Session_Dirty(true);
    group->ApplyManageGraph();
}

// File > Import Files: the session's file of that path taken out.
void RemoveThroughImportFiles(frmMain* main, const QString& path)
{
    test::ImportFilesOK(main, QFileInfo(path).absolutePath(), path);
    EXPECT_EQ(SessionFile(path), nullptr);
}

clsGraphTable* ValuesTableOf(const clsDataGroup& group)
{
    const qint32 index = test::ObjectOfKind(group, clsDataGroupObject::TypeTable);
    const std::shared_ptr<IDataGroupTable> table = index < 0 ? nullptr : group.Object(index)->Table();
    return table ? table->AsTable() : nullptr;
}

// What is in front when a file comes or goes without a change of tab is drawn
// again when what it shows moved, though its own group's graph may have run
// nothing: the Series Values Table of the shear-cell group while a test of
// the group is imported (a row more), and a user group's graph with a table of
// a row per file while Import Files takes out a test of another group, whose
// series the user group's first file shares (that file's results change).
// Read as the user finds it, it shows what the session opened again shows.
TEST(frmMainViewsInFront, WhatIsInFrontFollowsAFileThatComesOrGoesWhileItShows)
{
    struct Case {
        const char* name;
        bool userGroup; // else the shear-cell group's values table
    };
    const Case cases[] = {
        {"the Series Values Table while a test of its group is imported", false},
        {"a user group's table of a row per file while Import Files takes out another group's test", true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        main->resize(1000, 700);
        const Samples samples(env, 3);
        const QStringList shear{samples.ShearCell(0), samples.ShearCell(1), samples.ShearCell(2)};
        std::shared_ptr<clsDataGroup> shown;
        clsGraphTable* table = nullptr;
        if (t.userGroup) {
            ASSERT_TRUE(Env::Import(shear));
            const std::shared_ptr<clsDataGroup> automatic = test::AutomaticGroupWith(shear[0]);
            ASSERT_NE(automatic, nullptr);
            SeriesByMaterial(automatic);
            shown = UserGroup(QStringLiteral("Mine"), {shear[0], shear[1]});
            ASSERT_NE(shown, nullptr);
            AddPageTable(*shown);
            ShowObjectOf(main, shown, clsDataGroupObject::TypeGraph);
            table = PageTable(*shown->GetMainGraph());
        } else {
            ASSERT_TRUE(Env::Import({shear[0], shear[1]}));
            shown = test::AutomaticGroupWith(shear[0]);
            ASSERT_NE(shown, nullptr);
            ShowObjectOf(main, shown, clsDataGroupObject::TypeTable);
            table = ValuesTableOf(*shown);
        }
        ASSERT_NE(table, nullptr);
        const QString before = CellsAsBuilt(*table);
        ASSERT_GT(table->CellRows(), 1) << before.toStdString();

        if (t.userGroup)
            RemoveThroughImportFiles(main, shear[2]);
        else
            ASSERT_TRUE(Env::Import({shear[2]}));
        QApplication::processEvents();
        const QString live = CellsAsBuilt(*table);
        EXPECT_NE(live.toStdString(), before.toStdString());

        test::OpenAfresh(main, env.dir.path());
        const std::shared_ptr<clsDataGroup> reopened =
            t.userGroup ? GroupNamed(QStringLiteral("Mine")) : test::AutomaticGroupWith(shear[0]);
        ASSERT_NE(reopened, nullptr);
        ShowObjectOf(main, reopened, t.userGroup ? clsDataGroupObject::TypeGraph : clsDataGroupObject::TypeTable);
        clsGraphTable* afresh = t.userGroup ? PageTable(*reopened->GetMainGraph()) : ValuesTableOf(*reopened);
        ASSERT_NE(afresh, nullptr);
        EXPECT_EQ(live.toStdString(), CellsAsBuilt(*afresh).toStdString());
    }
}

} // namespace views_in_front_test
