// Index graphs, page tables and both overviews show the session as it is now:
// after a file comes into the group, Manage Graph, the fit order and Options,
// each shows what the same session saved and opened again shows, or what a
// refill of it shows.
#include "GroupObjectsTestSupport.h"
#include "MainWindowTestSupport.h"
#include "SampleCopies.h"
#include "analyses/clsIndexList.h"
#include "analyses/ctrlIndexGraphs.h"
#include "analyses/frmManageIndexGraphs.h"
#include "app/modGlobalsWidgets.h"
#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsEqn.h"
#include "datagroup/IDataGroupIndexList.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "dialogs/frmOptions.h"
#include "drawing/IPageObject.h"
#include "graph/IGraphTable.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "output/clsDataReport.h"
#include "output/clsGraphTable.h"
#include "output/clsGraphTableConfig.h"
#include "platform/KeyedGrid.h"
#include "platform/modDialogServicesWidgets.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <pugixml.hpp>

using namespace sorvala;

namespace {

using Env = test::StartedMainWindow;

// The sample copies; the shear-cell file of each copy (one test program, one
// group; materials M0, M1, M0).
struct ViewsSamples {
    explicit ViewsSamples(const Env& env, qint32 copies = 3) : Paths(test::WriteSampleCopies(env.dir, copies)) {}
    QString ShearCell(qint32 copy) const { return Paths.at(copy * 8 + 1); }
    QStringList Paths;
};

// What the index graphs hold: every graph's bars by series, with their
// values, and, with `pictures`, the thumbnails the tab shows.
struct IndexGraphsShown {
    QString Bars;
    QList<QImage> Thumbnails;
};

IndexGraphsShown IndexGraphsOf(frmMain* main, const clsDataGroup& group, bool pictures)
{
    IndexGraphsShown shown;
    clsIndexList* list = test::IndexListOf(group);
    if (!list)
        return shown;
    QStringList bars;
    for (qint32 g = 0; g < list->IndexGraphCount(); ++g) {
        clsGraph& graph = *list->IndexGraph(g);
        bars << QStringLiteral("graph %1").arg(g);
        for (const auto& series : graph.SeriesList().SeriesCollection()) {
            // Named by what tells the series apart: a drawing names new series.
            bars << QStringLiteral(" series ") + series->SeriesID(graph.SeriesBy(), graph.SeriesByStr());
            for (qint32 p = 0; p < series->PointCount(); ++p) {
                clsSeriesPoint& point = *series->Point(p);
                bars << QStringLiteral("  bar %1 %2 %3")
                            .arg(point.GroupIDStr())
                            .arg(point.YValueAvailable())
                            .arg(double(point.YValue_Real()), 0, 'g', 7);
            }
        }
        ctrlGCanvasWidget* thumb = main->IndexGraphsCtrl()->ThumbCanvas(g);
        if (pictures && thumb)
            shown.Thumbnails << thumb->Canvas().picBox();
    }
    shown.Bars = bars.join(u'\n');
    return shown;
}

void ExpectSameIndexGraphs(const IndexGraphsShown& shown, const IndexGraphsShown& afresh)
{
    EXPECT_EQ(shown.Bars.toStdString(), afresh.Bars.toStdString());
    ASSERT_EQ(shown.Thumbnails.size(), afresh.Thumbnails.size());
    for (qsizetype i = 0; i < shown.Thumbnails.size(); ++i)
        EXPECT_TRUE(shown.Thumbnails[i] == afresh.Thumbnails[i]) << "thumbnail " << i;
}

// The tables on a graph's page.
QList<clsGraphTable*> PageTablesOf(clsGraph& graph)
{
    QList<clsGraphTable*> tables;
    for (const auto& object : graph.PageObjects()) {
        if (auto* table = dynamic_cast<clsGraphTable*>(object.get()); table && table->ObjectType() == 4099)
            tables << table;
    }
    return tables;
}

// Every cell of the tables on the graph's page as drawn last, one a line.
QString PageTableCells(clsGraph& graph)
{
    QStringList cells;
    for (clsGraphTable* table : PageTablesOf(graph)) {
        cells << QStringLiteral("table %1 x %2").arg(table->CellRows()).arg(table->CellCols());
        for (qint32 r = 0; r < table->CellRows(); ++r) {
            for (qint32 c = 0; c < table->CellCols(); ++c) {
                const std::shared_ptr<clsGraphLabel> cell = table->Cell(r, c);
                cells << QStringLiteral("%1,%2 %3 %4 %5")
                             .arg(r)
                             .arg(c)
                             .arg(cell ? cell->Text()->ShownText() : QString())
                             .arg(cell && cell->Tbl_HasStdValue() ? QString::number(cell->Tbl_StdValue()) : QString())
                             .arg(cell && cell->ValueInError());
            }
        }
    }
    return cells.join(u'\n');
}

// Everything a grid shows: its column keys and headers, then every cell.
QStringList OverviewLines(const KeyedGrid& grid)
{
    QStringList lines{QStringLiteral("rows %1 columns %2").arg(grid.Rows()).arg(grid.Columns())};
    for (qint32 c = 1; c <= grid.Columns(); ++c)
        lines << QStringList{grid.ColumnKey(c), grid.ColumnHeader(c), QString::number(grid.ColumnVisible(c))}.join(
            u'|');
    for (qint32 r = 1; r <= grid.Rows(); ++r) {
        for (qint32 c = 1; c <= grid.Columns(); ++c)
            lines << QStringList{QStringLiteral("%1,%2").arg(r).arg(c), grid.CellFormattedText(r, c),
                                 grid.CellText(r, c).toString(), grid.CellKey(r, c)}
                         .join(u'|');
    }
    return lines;
}

// Both overviews as they are, beside the same grids filled whole.
void ExpectOverviewsAsRefilled(frmMain* main)
{
    KeyedGrid& files = *main->FileOverviewGrid();
    KeyedGrid& index = *main->IndexOverviewGrid();
    const QStringList filesShown = OverviewLines(files);
    const QStringList indexShown = OverviewLines(index);
    FillFileOverviewGrid(files, App().DataFileList()->FileCollection());
    main->PopulateIndexOverview(false, true);
    EXPECT_EQ(filesShown.join(u'\n').toStdString(), OverviewLines(files).join(u'\n').toStdString());
    EXPECT_EQ(indexShown.join(u'\n').toStdString(), OverviewLines(index).join(u'\n').toStdString());
}

// Tools > Options: the dialog is changed by `edit`, then saved.
void SaveOptions(frmMain* main, const std::function<void(frmOptions&)>& edit)
{
    int opened = 0;
    SetModalRunner([&](QDialog& dialog) {
        ++opened;
        auto* form = dynamic_cast<frmOptions*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (form) {
            edit(*form);
            form->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        }
        return dialog.result();
    });
    test::Item(main, "mnuToolsOptions")->trigger();
    SetModalRunner({});
    EXPECT_EQ(opened, 1);
}

void NextEntry(frmOptions& form, const char* name)
{
    auto* list = form.findChild<QComboBox*>(QLatin1String(name));
    ASSERT_NE(list, nullptr) << name;
    list->setCurrentIndex((list->currentIndex() + 1) % list->count());
}

void OtherDeviation(frmOptions& form)
{
    for (const char* name : {"optStandardDev0", "optStandardDev1"}) {
        auto* option = form.findChild<QRadioButton*>(QLatin1String(name));
        ASSERT_NE(option, nullptr) << name;
        if (!option->isChecked()) {
            option->click();
            return;
        }
    }
}

// The options the dialog changes here, put back at the end.
class KeptOptions {
public:
    KeptOptions()
        : m_Units(App().Opts().Display_UnitsDisplayType()), m_Deviation(App().Opts().StandardDevMode()),
          m_ProRating(App().Opts().SC_PR_DerivedFrom())
    {
    }
    ~KeptOptions()
    {
        App().Opts().Display_UnitsDisplayType(m_Units);
        App().Opts().StandardDevMode(m_Deviation);
        App().Opts().SC_PR_DerivedFrom(m_ProRating);
    }
    KeptOptions(const KeptOptions&) = delete;
    KeptOptions& operator=(const KeptOptions&) = delete;

private:
    qint32 m_Units;
    qint32 m_Deviation;
    qint32 m_ProRating;
};

} // namespace

// An index graph of AIF in the shear-cell group follows the second file that
// comes into the group while its tab shows, and the main graph's series
// choice: its bars and thumbnail are those the session opened again shows.
TEST(frmMainViewsFollowChanges, IndexGraphsFollowTheirGroupAndItsMainGraph)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1000, 700);
    const ViewsSamples samples(env);
    ASSERT_TRUE(Env::Import({samples.ShearCell(0)}));
    std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(samples.ShearCell(0));
    ASSERT_NE(group, nullptr);
    test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
    SetModalRunner([](QDialog& dialog) {
        auto* form = dynamic_cast<frmManageIndexGraphs*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return 0;
        for (qint32 i = 0; i < form->lstEquations()->count(); ++i) {
            QListWidgetItem* item = form->lstEquations()->item(i);
            if (item->data(Qt::UserRole + 1).toString() == QStringLiteral("AIF"))
                item->setCheckState(Qt::Checked);
        }
        form->cmdOK()->click();
        return dialog.result();
    });
    main->IndexGraphsCtrl()->cmdCreateIndexGraphs()->click();
    SetModalRunner({});
    ASSERT_NE(test::IndexListOf(*group), nullptr);
    ASSERT_EQ(test::IndexListOf(*group)->IndexGraphCount(), 1);

    struct Step {
        const char* name;
        std::function<void()> change;
        bool onShow; // the Index Graphs tab shows during the change
        qint32 bars; // bars the graph holds after it
    };
    const QList<Step> steps = {
        {"more files of the group come while the tab shows",
         [&] { ASSERT_TRUE(Env::Import({samples.ShearCell(1), samples.ShearCell(2)})); }, true, 3},
        {"Manage Graph: the main graph's series by material",
         [&] {
             test::ShowGroupObject(main, group, clsDataGroupObject::TypeGraph);
             // What Manage Graph does once the user chose Material.
             group->GetMainGraph()->SetSeriesBy(8, QString());
             group->ApplyManageGraph();
         },
         false, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        ASSERT_EQ(main->CurrentDataGroup(), group);
        const IndexGraphsShown shown = IndexGraphsOf(main, *group, step.onShow);
        EXPECT_EQ(shown.Bars.count(QStringLiteral("  bar ")), step.bars) << shown.Bars.toStdString();
        test::OpenAfresh(main, env.dir.path());
        group = test::AutomaticGroupWith(samples.ShearCell(0));
        ASSERT_NE(group, nullptr);
        test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
        ExpectSameIndexGraphs(shown, IndexGraphsOf(main, *group, step.onShow));
    }
}

// Manage Index Graphs on the group's Index Graphs tab with one result
// ticked, closed with OK: a graph of it beside those the tab has.
void CreateIndexGraphOf(frmMain* main, const std::shared_ptr<clsDataGroup>& group, const QString& result)
{
    test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
    qint32 ticked = 0;
    SetModalRunner([&](QDialog& dialog) {
        auto* form = dynamic_cast<frmManageIndexGraphs*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return 0;
        for (qint32 i = 0; i < form->lstEquations()->count(); ++i) {
            QListWidgetItem* item = form->lstEquations()->item(i);
            if (item->data(Qt::UserRole + 1).toString() == result) {
                item->setCheckState(Qt::Checked);
                ++ticked;
            }
        }
        form->cmdOK()->click();
        return dialog.result();
    });
    main->IndexGraphsCtrl()->cmdCreateIndexGraphs()->click();
    SetModalRunner({});
    EXPECT_EQ(ticked, 1) << result.toStdString();
}

// A graph made with Manage Index Graphs beside the graphs the tab shows
// already, while nothing they read moved, is worked out for its first
// drawing: the tab shows its bars, as the session opened again does.
TEST(frmMainViewsFollowChanges, AnIndexGraphMadeBesideOthersShowsItsBars)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1000, 700);
    const ViewsSamples samples(env, 2);
    ASSERT_TRUE(Env::Import({samples.ShearCell(0), samples.ShearCell(1)}));
    std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(samples.ShearCell(0));
    ASSERT_NE(group, nullptr);
    CreateIndexGraphOf(main, group, QStringLiteral("AIF"));
    CreateIndexGraphOf(main, group, QStringLiteral("MPS"));
    ASSERT_NE(test::IndexListOf(*group), nullptr);
    ASSERT_EQ(test::IndexListOf(*group)->IndexGraphCount(), 2);
    // The bars each graph holds once the tab drew it.
    const IndexGraphsShown shown = IndexGraphsOf(main, *group, false);
    EXPECT_EQ(shown.Bars.count(QStringLiteral("  bar ")), 4) << shown.Bars.toStdString();
    test::OpenAfresh(main, env.dir.path());
    group = test::AutomaticGroupWith(samples.ShearCell(0));
    ASSERT_NE(group, nullptr);
    test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
    EXPECT_EQ(shown.Bars.toStdString(), IndexGraphsOf(main, *group, false).Bars.toStdString());
}

// What the graphs' series and bars cost: how many times each graph has worked
// them out, read without asking the list (which works a graph out when it
// gives it out).
QList<quint64> TimesWorkedOut(const QList<std::shared_ptr<clsGraph>>& graphs)
{
    QList<quint64> times;
    for (const auto& graph : graphs)
        times << graph->PointsWorkedOutCount();
    return times;
}

// A change costs each index graph on show one rebuild, and a graph not on show
// none until it is read: the thumbnails, one graph opened, and the main graph
// shown while files come and go, the fit order and the options change. Read
// afterwards, drawn, saved and opened again, the graphs are those of the
// session opened fresh.
TEST(frmMainViewsFollowChanges, IndexGraphsAreWorkedOutOnceAndOnlyWhenShownOrRead)
{
    Env env;
    const KeptOptions kept;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1000, 700);
    const ViewsSamples samples(env, 6);
    ASSERT_TRUE(Env::Import({samples.ShearCell(0), samples.ShearCell(1)}));
    std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(samples.ShearCell(0));
    ASSERT_NE(group, nullptr);
    test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
    main->IndexGraphsCtrl()->cmdCreateIndexGraphs_Auto_All()->click();
    clsIndexList* list = test::IndexListOf(*group);
    ASSERT_NE(list, nullptr);
    const qint32 count = list->IndexGraphCount();
    ASSERT_GE(count, 3);
    QList<std::shared_ptr<clsGraph>> graphs;
    for (qint32 g = 0; g < count; ++g)
        graphs << list->IndexGraph(g);

    struct Step {
        const char* name;
        std::function<void()> before; // not counted
        std::function<void()> change;
        qint32 rebuiltGraph; // -1: every graph once; -2: none; else that graph alone, once
    };
    const QList<Step> steps = {
        {"a file comes while the thumbnails show", [] {},
         [&] { ASSERT_TRUE(Env::Import({samples.ShearCell(2)})); }, -1},
        {"a file comes while one graph is open",
         [&] { emit main->IndexGraphsCtrl()->ThumbCanvas(1)->Canvas().MouseDblClick(); },
         [&] { ASSERT_TRUE(Env::Import({samples.ShearCell(3)})); }, 1},
        {"files come and go, the fit order and the options change while the main graph shows",
         [&] {
             main->IndexGraphsCtrl()->cmdMin()->click();
             test::ShowGroupObject(main, group, clsDataGroupObject::TypeGraph);
         },
         [&] {
             ASSERT_TRUE(Env::Import({samples.ShearCell(4)}));
             App().RemoveFile(samples.ShearCell(2));
             main->SetShearCellPolyOrder(3);
             SaveOptions(main, [](frmOptions& form) { NextEntry(form, "cmbSC_ShearProRatingFrom"); });
         },
         -2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.before();
        const QList<quint64> before = TimesWorkedOut(graphs);
        step.change();
        const QList<quint64> after = TimesWorkedOut(graphs);
        for (qint32 g = 0; g < count; ++g) {
            const quint64 expected = step.rebuiltGraph == -1 || step.rebuiltGraph == g ? 1 : 0;
            EXPECT_EQ(after.at(g) - before.at(g), expected) << "graph " << g;
        }
    }

    // Read while the main graph shows, each graph is worked out once.
    QList<quint64> before = TimesWorkedOut(graphs);
    const IndexGraphsShown read = IndexGraphsOf(main, *group, false);
    const IndexGraphsShown readAgain = IndexGraphsOf(main, *group, false);
    EXPECT_EQ(read.Bars.toStdString(), readAgain.Bars.toStdString());
    for (qint32 g = 0; g < count; ++g)
        EXPECT_EQ(TimesWorkedOut(graphs).at(g) - before.at(g), 1u) << "graph " << g;
    // Shown, each is worked out once more and drawn.
    test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
    const IndexGraphsShown shown = IndexGraphsOf(main, *group, true);
    EXPECT_EQ(read.Bars.toStdString(), shown.Bars.toStdString());
    test::OpenAfresh(main, env.dir.path());
    group = test::AutomaticGroupWith(samples.ShearCell(0));
    ASSERT_NE(group, nullptr);
    test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
    EXPECT_EQ(shown.Bars.toStdString(), IndexGraphsOf(main, *group, false).Bars.toStdString());

    // A session saved while its graphs wait holds them worked out: opened
    // again, the graphs as read from the file are those drawn afresh.
    test::ShowGroupObject(main, group, clsDataGroupObject::TypeGraph);
    ASSERT_TRUE(Env::Import({samples.ShearCell(5)}));
    main->SetShearCellPolyOrder(2);
    test::OpenAfresh(main, env.dir.path());
    group = test::AutomaticGroupWith(samples.ShearCell(0));
    ASSERT_NE(group, nullptr);
    const IndexGraphsShown saved = IndexGraphsOf(main, *group, false);
    test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
    EXPECT_EQ(saved.Bars.toStdString(), IndexGraphsOf(main, *group, false).Bars.toStdString());
}

// A file of the shear-cell group imported while the group's Index Graphs tab
// shows (the thumbnails, or one graph open) costs the group's series what it
// costs while the main graph shows: its own new series is fitted once, and
// the main graph works its series out as often. The tab's drawing and the
// index list's reading each have the main graph take in its pending changes
// first; the second finds nothing left to fit.
TEST(frmMainViewsFollowChanges, AFileImportedWhileTheIndexGraphsShowIsFittedOnce)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1000, 700);
    const ViewsSamples samples(env, 5);
    ASSERT_TRUE(Env::Import({samples.ShearCell(0), samples.ShearCell(1)}));
    const std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(samples.ShearCell(0));
    ASSERT_NE(group, nullptr);
    test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
    main->IndexGraphsCtrl()->cmdCreateIndexGraphs_Auto_All()->click();
    ASSERT_GE(test::IndexListOf(*group)->IndexGraphCount(), 3);
    clsGraph& graph = *group->GetMainGraph();
    const auto fits = [&] {
        quint64 runs = 0;
        for (const auto& series : graph.SeriesList().SeriesCollection())
            runs += series->SCCalculationsRun();
        return runs;
    };
    struct Route {
        const char* name;
        std::function<void()> show;
    };
    const Route routes[] = {
        {"the main graph", [&] { test::ShowGroupObject(main, group, clsDataGroupObject::TypeGraph); }},
        {"the thumbnails", [&] { test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList); }},
        {"one index graph open", [&] { emit main->IndexGraphsCtrl()->ThumbCanvas(1)->Canvas().MouseDblClick(); }},
    };
    qint32 next = 2;
    quint64 passesWithTheGraph = 0;
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        route.show();
        QApplication::processEvents();
        const quint64 fitsBefore = fits();
        const quint64 passesBefore = graph.PointsWorkedOutCount();
        ASSERT_TRUE(Env::Import({samples.ShearCell(next++)}));
        QApplication::processEvents();
        EXPECT_EQ(fits() - fitsBefore, 1u);
        const quint64 passes = graph.PointsWorkedOutCount() - passesBefore;
        if (passesWithTheGraph == 0)
            passesWithTheGraph = passes;
        EXPECT_EQ(passes, passesWithTheGraph);
    }
}

// Saving the session under a new name and opening it again change the recent
// sessions and the session folder, which no result reads: the options'
// revision stays, and the next file of the shear-cell group fits again what a
// file fits when nothing else changed (its own series), not every series of
// the group. A change of an option a result reads still fits them all again.
TEST(frmMainViewsFollowChanges, RecentListsAndFoldersRefitNothing)
{
    Env env;
    const KeptOptions kept;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    const ViewsSamples samples(env, 7);
    ASSERT_TRUE(Env::Import({samples.ShearCell(0), samples.ShearCell(1)}));
    const auto fits = [&] {
        quint64 runs = 0;
        const std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(samples.ShearCell(0));
        EXPECT_NE(group, nullptr);
        if (group) {
            for (const auto& series : group->GetMainGraph()->SeriesList().SeriesCollection())
                runs += series->SCCalculationsRun();
        }
        return runs;
    };
    const auto saveAs = [&](const char* name) {
        QString path = env.dir.filePath(QLatin1String(name));
        EXPECT_TRUE(main->SaveSessionFile(path, false));
        return path;
    };
    struct Step {
        const char* name;
        std::function<void()> change;
        bool refits; // every series of the group fitted again
        bool reopens = false;
    };
    const QList<Step> steps = {
        {"nothing changed", [] {}, false},
        {"Save Session under a new name", [&] { saveAs("renamed.sv4"); }, false},
        {"saved under another name and opened again",
         [&] { ASSERT_TRUE(main->LoadSession(saveAs("reopened.sv4"))); }, false, true},
        {"the recent data folders", [&] { App().Opts().MRUListDataFolders_Str(QStringLiteral("/a|/b")); }, false},
        {"the kind of deviation", [&] { App().Opts().StandardDevMode(1 - App().Opts().StandardDevMode()); }, true},
    };
    const QString folders = App().Opts().MRUListDataFolders_Str();
    qint32 next = 2;
    quint64 plainImport = 0; // what a file fits when nothing changed before it
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The graph drawn: whatever waited is worked out before the count.
        test::ShowGroupObject(main, test::AutomaticGroupWith(samples.ShearCell(0)), clsDataGroupObject::TypeGraph);
        quint64 before = fits();
        const quint64 revision = App().Opts().Revision();
        step.change();
        EXPECT_EQ(App().Opts().Revision() != revision, step.refits);
        // A session opened fits its series when first drawn, as it must.
        if (step.reopens) {
            test::ShowGroupObject(main, test::AutomaticGroupWith(samples.ShearCell(0)), clsDataGroupObject::TypeGraph);
            before = fits();
        }
        ASSERT_TRUE(Env::Import({samples.ShearCell(next++)}));
        test::ShowGroupObject(main, test::AutomaticGroupWith(samples.ShearCell(0)), clsDataGroupObject::TypeGraph);
        const quint64 fitted = fits() - before;
        if (plainImport == 0)
            plainImport = fitted;
        ASSERT_GT(plainImport, 0u);
        if (step.refits)
            EXPECT_GT(fitted, plainImport);
        else
            EXPECT_EQ(fitted, plainImport);
    }
    App().Opts().MRUListDataFolders_Str(folders);
}

// Tables on the pages of the shear-cell graph and of another group's graph
// after the fit order, the pro-rating source and the units' style changed,
// each followed by a file of a third group: every cell is what the session
// opened again shows.
TEST(frmMainViewsFollowChanges, PageTablesFollowFitOrderAndOptions)
{
    Env env;
    const KeptOptions kept;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1000, 700);
    const ViewsSamples samples(env);
    const QStringList tabled{samples.ShearCell(0), samples.Paths.at(0)};
    ASSERT_TRUE(Env::Import(tabled));
    for (const QString& path : tabled) {
        const std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(path);
        ASSERT_NE(group, nullptr);
        test::ShowGroupObject(main, group, clsDataGroupObject::TypeGraph);
        // What the page's Add New Object > Table does once its dialog is closed with OK.
        clsGraph& graph = *group->GetMainGraph();
        const std::shared_ptr<IPageObject> object = MakeGraphTable();
        auto* table = dynamic_cast<IGraphTable*>(object.get());
        ASSERT_NE(table, nullptr);
        table->TransposeAllowed(true);
        table->Init(&graph);
        table->AddDefaultColumns(graph);
        qint32 index = -1;
        graph.VectorAdd(object, index);
        group->RefreshCurrentObject(true);
        ASSERT_EQ(PageTablesOf(graph).size(), 1);
    }
    // Each group's graph shown in turn, with the cells of its table.
    const auto tablesShown = [&] {
        QString cells;
        for (const QString& path : tabled) {
            const std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(path);
            EXPECT_NE(group, nullptr);
            if (!group)
                continue;
            test::ShowGroupObject(main, group, clsDataGroupObject::TypeGraph);
            cells += PageTableCells(*group->GetMainGraph()) + u'\n';
        }
        return cells;
    };
    const QString first = tablesShown();
    ASSERT_TRUE(first.contains(QStringLiteral("AIF"))) << first.toStdString();

    struct Step {
        const char* name;
        std::function<void()> change;
        QString thirdGroup; // a file imported after the change
    };
    const QList<Step> steps = {
        {"fit order 3", [&] { main->SetShearCellPolyOrder(3); }, samples.Paths.at(4)},
        {"Options: pro-rating taken from another source",
         [&] { SaveOptions(main, [](frmOptions& form) { NextEntry(form, "cmbSC_ShearProRatingFrom"); }); },
         samples.Paths.at(5)},
        {"Options: another units style",
         [&] { SaveOptions(main, [](frmOptions& form) { NextEntry(form, "cmbUUnitsDisplay"); }); },
         samples.Paths.at(6)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        ASSERT_TRUE(Env::Import({step.thirdGroup}));
        const QString shown = tablesShown();
        test::OpenAfresh(main, env.dir.path());
        EXPECT_EQ(shown.toStdString(), tablesShown().toStdString());
    }
    EXPECT_NE(first, tablesShown());
}

// After Options switch the kind of deviation or the units' style, and after
// the index overview's error display changes, both overviews show at once
// what a refill shows, with no import or removal between.
TEST(frmMainViewsFollowChanges, OverviewsFollowOptionsAtOnce)
{
    Env env;
    const KeptOptions kept;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1000, 700);
    const ViewsSamples samples(env);
    ASSERT_TRUE(Env::Import(samples.Paths));
    // Copies 0 and 2 share a row (material M0): one of them takes another
    // value of its own, so the row's cells have a deviation.
    bool changed = false;
    for (const auto& file : App().DataFileList()->FileCollection()) {
        if (file->DFNameFull() != samples.Paths.at(0))
            continue;
        for (const auto& equation : file->EquationList()) {
            if (!equation || equation->Grouped() || changed)
                continue;
            std::shared_ptr<clsEqn> updated;
            file->UpdateEquationValue(equation->EquName_Original(), QVariant(1234.5F), equation->Units(), false,
                                      false, equation->Description(), QStringLiteral("0.00"), true, 0, false, updated,
                                      QStringLiteral("test"), true);
            changed = true;
        }
    }
    ASSERT_TRUE(changed);
    main->PopulateIndexOverview(true, true);
    ExpectOverviewsAsRefilled(main);
    {
        SCOPED_TRACE("deviation shown as a value");
        main->SetIndexOverviewErrorMode(1);
        ExpectOverviewsAsRefilled(main);
    }
    {
        SCOPED_TRACE("Options: the other kind of deviation");
        const qint32 before = App().Opts().StandardDevMode();
        SaveOptions(main, OtherDeviation);
        EXPECT_NE(App().Opts().StandardDevMode(), before);
        ExpectOverviewsAsRefilled(main);
    }
    {
        SCOPED_TRACE("Options: another units style");
        const qint32 before = App().Opts().Display_UnitsDisplayType();
        SaveOptions(main, [](frmOptions& form) { NextEntry(form, "cmbUUnitsDisplay"); });
        EXPECT_NE(App().Opts().Display_UnitsDisplayType(), before);
        ExpectOverviewsAsRefilled(main);
    }
    main->SetIndexOverviewErrorMode(0);
}


// A wall-friction, a compressibility and a shear-cell test in a user group
// of their own, made as Create New Main Graph makes it.
std::shared_ptr<clsDataGroup> MixedUserGroup(frmMain* main, const Env& env)
{
    main->resize(1000, 700);
    const QStringList s = test::WriteSampleCopies(env.dir, 3, true);
    const QStringList mixed{s.at(8 + 4), s.at(16 + 5), s.at(1)}; // wall friction, compressibility, shear cell
    EXPECT_TRUE(Env::Import(mixed));
    clsStringList uids;
    for (const auto& file : App().DataFileList()->FileCollection())
        uids.AddStr(QString::number(file->UID()), true);
    std::shared_ptr<clsDataGroup> user;
    App().DataGroupList()->CreateNewDataGroup(QStringLiteral("Mine"), uids, user);
    return user;
}

// Tools > Options with one list's entry chosen (by its data), saved.
void SaveOptionEntry(frmMain* main, const char* name, qint32 value)
{
    SaveOptions(main, [&](frmOptions& form) {
        auto* list = form.findChild<QComboBox*>(QLatin1String(name));
        ASSERT_NE(list, nullptr) << name;
        ASSERT_GE(list->findData(value), 0) << name;
        list->setCurrentIndex(list->findData(value));
    });
}

// A values table's cells as its tab shows them.
QString ValuesTableShown(frmMain* main, const std::shared_ptr<clsDataGroup>& group)
{
    test::ShowGroupObject(main, group, clsDataGroupObject::TypeTable);
    const KeyedGrid& grid = *main->SeriesIndexTableGrid();
    QStringList cells;
    for (qint32 r = 1; r <= grid.Rows(); ++r) {
        for (qint32 c = 1; c <= grid.Columns(); ++c)
            cells << grid.ColumnHeader(c) + QStringLiteral(": ") + grid.CellFormattedText(r, c);
    }
    return cells.join(u'\n');
}

// A user group of a wall-friction, a compressibility and a shear-cell test
// runs the wall-friction analysis on its graph. After an option its series'
// results are worked out under, its values table chosen before its graph
// was drawn again shows what it shows once the graph was drawn.
TEST(frmMainViewsFollowChanges, AValuesTableShowsWhatItsGraphWorksOutUnderTheOptionsOfTheDay)
{
    struct Case {
        const char* name;
        const char* list; // the option's list in the dialog
        qint32 value;     // the entry chosen, by its data
    };
    const Case cases[] = {{"the pro-rating source: peaks", "cmbSC_ShearProRatingFrom", 2},
                          {"the wall friction source: peaks", "cmbSC_WallFricitonDerivedFrom", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Env env;
        const KeptOptions kept;
        const qint32 wallFrom = App().Opts().WF_DerivedFrom();
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        const std::shared_ptr<clsDataGroup> user = MixedUserGroup(main, env);
        ASSERT_NE(user, nullptr);
        test::ShowGroupObject(main, user, clsDataGroupObject::TypeGraph);
        const QString before = ValuesTableShown(main, user);
        ASSERT_TRUE(before.contains(QStringLiteral("WFA"))) << before.toStdString();
        SaveOptionEntry(main, c.list, c.value);
        const QString chosen = ValuesTableShown(main, user);
        test::ShowGroupObject(main, user, clsDataGroupObject::TypeGraph);
        const QString drawn = ValuesTableShown(main, user);
        EXPECT_NE(before.toStdString(), drawn.toStdString()) << "the option moves no result";
        EXPECT_EQ(chosen.toStdString(), drawn.toStdString());
        App().Opts().WF_DerivedFrom(wallFrom);
    }
}

// A report's table cells as they were built last: what its page showed when
// it was last drawn.
QString ReportCells(const clsGraphTable& table)
{
    QStringList cells;
    for (qint32 r = 0; r < table.CellRows(); ++r) {
        for (qint32 c = 0; c < table.CellCols(); ++c) {
            const std::shared_ptr<clsGraphLabel> cell = table.Cell(r, c);
            cells << (cell ? cell->Text()->ShownText() : QString());
        }
    }
    return cells.join(u'\n');
}

// The same user group's report in front, its table a row per series with
// their results. After an option its graph's series work their results
// out under, the report shows in its table what its graph beside it works out
// (the table is drawn first), as the report drawn again shows.
TEST(frmMainViewsFollowChanges, AReportInFrontShowsWhatItsGraphWorksOutUnderTheOptionsOfTheDay)
{
    struct Case {
        const char* name;
        const char* list; // the option's list in the dialog
        qint32 value;     // the entry chosen, by its data
    };
    const Case cases[] = {{"the pro-rating source: peaks", "cmbSC_ShearProRatingFrom", 2},
                          {"the pre-shear source: peaks, which no step has", "cmbSC_PreShearsDerivedFrom", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Env env;
        const KeptOptions kept;
        const qint32 preShearFrom = App().Opts().SC_PS_DerivedFrom();
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        const std::shared_ptr<clsDataGroup> user = MixedUserGroup(main, env);
        ASSERT_NE(user, nullptr);
        test::ShowGroupObject(main, user, clsDataGroupObject::TypeGraph);
        test::Item(main, "mnuPopMainGraph_CreateReport")->trigger();
        const qint32 at = test::ObjectOfKind(*user, clsDataGroupObject::TypeReport);
        ASSERT_GE(at, 0);
        auto* report = dynamic_cast<clsDataReport*>(user->Object(at)->Report().get());
        ASSERT_NE(report, nullptr);
        clsGraphTable& table = *report->Table();
        table.Init(report->Graph().get());
        table.AddDefaultColumns(*report->Graph());
        ASSERT_TRUE(table.EnsureContent());
        report->ShowTable(true);
        user->RefreshCurrentObject(true);
        const QString before = ReportCells(table);
        SaveOptionEntry(main, c.list, c.value);
        QApplication::processEvents();
        const QString shown = ReportCells(table);
        user->RefreshCurrentObject(true);
        const QString drawn = ReportCells(table);
        EXPECT_NE(before.toStdString(), drawn.toStdString()) << "the option moves no result";
        EXPECT_EQ(shown.toStdString(), drawn.toStdString());
        App().Opts().SC_PS_DerivedFrom(preShearFrom);
    }
}

// The bars of the index graphs as their tab shows them, each as it was last
// drawn: nothing is worked out by the read.
QString IndexBarsShown(frmMain* main, const std::shared_ptr<clsDataGroup>& group)
{
    test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
    QApplication::processEvents();
    const clsIndexList* list = test::IndexListOf(*group);
    QStringList bars;
    for (qint32 i = 0; list && i < list->IndexGraphCount(); ++i) {
        ctrlGCanvasWidget* canvas = main->IndexGraphsCtrl()->ThumbCanvas(i);
        const std::shared_ptr<clsGraph> graph = canvas ? canvas->Canvas().Graph() : nullptr;
        if (!graph)
            continue;
        for (const auto& series : graph->SeriesList().SeriesCollection()) {
            for (qint32 p = 0; p < series->PointCount(); ++p) {
                clsSeriesPoint& bar = *series->Point(p);
                bars << QStringLiteral("%1 %2: %3")
                            .arg(series->SeriesName(), bar.GroupIDStr(),
                                 bar.YValueAvailable() ? QString::number(static_cast<double>(bar.YValue_Real()), 'g', 9)
                                                       : QStringLiteral("none"));
            }
        }
    }
    return bars.join(u'\n');
}

// The same user group with an index graph of each wall-friction angle. After
// an option its graph's series work their results out under, the index
// graphs chosen before the graph was drawn again show what they show once it
// was, and what the session opened again shows.
TEST(frmMainViewsFollowChanges, IndexGraphsShowWhatTheirGraphWorksOutUnderTheOptionsOfTheDay)
{
    struct Case {
        const char* name;
        const char* list; // the option's list in the dialog
        qint32 value;     // the entry chosen, by its data
    };
    const Case cases[] = {{"the wall friction source: peaks", "cmbSC_WallFricitonDerivedFrom", 2},
                          {"the pre-shear source: peaks, which no step has", "cmbSC_PreShearsDerivedFrom", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Env env;
        const qint32 wallFrom = App().Opts().WF_DerivedFrom();
        const qint32 preShearFrom = App().Opts().SC_PS_DerivedFrom();
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        const std::shared_ptr<clsDataGroup> user = MixedUserGroup(main, env);
        ASSERT_NE(user, nullptr);
        test::ShowGroupObject(main, user, clsDataGroupObject::TypeGraph);
        test::CreateIndexGraphs(main, user, {QStringLiteral("WFA"), QStringLiteral("WFA(O)")});
        const QString before = IndexBarsShown(main, user);
        ASSERT_FALSE(before.isEmpty());
        SaveOptionEntry(main, c.list, c.value);
        const QString chosen = IndexBarsShown(main, user);
        test::ShowGroupObject(main, user, clsDataGroupObject::TypeGraph);
        const QString drawn = IndexBarsShown(main, user);
        EXPECT_NE(before.toStdString(), drawn.toStdString()) << "the option moves no result";
        EXPECT_EQ(chosen.toStdString(), drawn.toStdString());
        test::OpenAfresh(main, QDir(env.dir.path()));
        std::shared_ptr<clsDataGroup> opened;
        for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
            if (group && group->IsUser())
                opened = group;
        }
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(chosen.toStdString(), IndexBarsShown(main, opened).toStdString());
        App().Opts().WF_DerivedFrom(wallFrom);
        App().Opts().SC_PS_DerivedFrom(preShearFrom);
    }
}

// The values of the index graphs' bars in a session file written now: each
// bar's value and those of the points it is worked out from.
QString IndexBarsSaved(frmMain* main, const QString& path)
{
    QString name = path;
    EXPECT_TRUE(main->SaveSessionFile(name, false));
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(QFile::encodeName(name).constData()));
    QStringList values;
    for (const pugi::xpath_node& found : document.select_nodes("//IndexGraphsList//YValue | //IndexGraphsList//@YVal"))
        values << QString::fromUtf8(found.node() ? found.node().child_value() : found.attribute().value());
    return values.join(u' ');
}

// The same user group and index graphs, saved while another group is in
// front: its graph was not drawn since an option its series work their
// results out under, and the index graphs wait to be worked out. The session
// file holds them as the options of the day give them: as it is written once
// they were drawn.
TEST(frmMainViewsFollowChanges, IndexGraphsSavedWhileTheirGraphWaitsAreWrittenAsTheOptionsOfTheDayGiveThem)
{
    Env env;
    const qint32 preShearFrom = App().Opts().SC_PS_DerivedFrom();
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    const std::shared_ptr<clsDataGroup> user = MixedUserGroup(main, env);
    ASSERT_NE(user, nullptr);
    test::ShowGroupObject(main, user, clsDataGroupObject::TypeGraph);
    test::CreateIndexGraphs(main, user, {QStringLiteral("WFA"), QStringLiteral("WFA(O)")});
    const QString before = IndexBarsShown(main, user);
    ASSERT_FALSE(before.isEmpty());
    test::ShowGroupObject(main, user, clsDataGroupObject::TypeGraph);
    const std::shared_ptr<clsDataGroup> other = test::AutomaticGroupWith(user->DataFileList()->DataFile(1)->DFNameFull());
    ASSERT_NE(other, nullptr);
    test::ShowGroupObject(main, other, clsDataGroupObject::TypeGraph);
    // The pre-shear source: no step has peaks. The option re-derives the
    // shear-cell graphs, not the user group's, which runs the wall-friction
    // analysis.
    SaveOptions(main, [&](frmOptions& form) {
        auto* list = form.findChild<QComboBox*>(QStringLiteral("cmbSC_PreShearsDerivedFrom"));
        ASSERT_NE(list, nullptr);
        ASSERT_GE(list->findData(2), 0);
        list->setCurrentIndex(list->findData(2));
    });
    const QString waiting = IndexBarsSaved(main, env.dir.filePath(QStringLiteral("waiting.sv4")));
    ASSERT_FALSE(waiting.isEmpty());
    EXPECT_NE(before.toStdString(), IndexBarsShown(main, user).toStdString()) << "the option moves no result";
    test::ShowGroupObject(main, user, clsDataGroupObject::TypeGraph);
    test::ShowGroupObject(main, other, clsDataGroupObject::TypeGraph);
    EXPECT_EQ(waiting.toStdString(), IndexBarsSaved(main, env.dir.filePath(QStringLiteral("drawn.sv4"))).toStdString());
    App().Opts().SC_PS_DerivedFrom(preShearFrom);
}

