// An index graph follows Manage Index Graph(s) whether or not a drawing came
// between: what its thumbnail shows after the dialog, and what the session
// saved then holds, are the graph worked out whole, as the session opened
// again has it.
#include "GroupObjectsTestSupport.h"
#include "MainWindowTestSupport.h"
#include "SampleCopies.h"
#include "../output/OfficeExportCapture.h"
#include "analyses/clsIndexList.h"
#include "app/clsApplication.h"
#include "canvas/clsCanvasMenu.h"
#include "dialogs/frmManageLineGraph.h"
#include "dialogs/frmVariables.h"
#include "drawing/IPageObject.h"
#include "output/frmPrinter.h"
#include "platform/KeyedTabStrip.h"
#include "platform/IPrinterService.h"
#include "platform/PrinterServiceWidgets.h"
#include "support/TestEnvironment.h"
#include "support/ScopedTextTables.h"
#include "support/SampleFiles.h"
#include "support/DataFileBuilder.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "analyses/ctrlIndexGraphs.h"
#include "analyses/frmManageIndexGraphs.h"
#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "dialogs/GraphDialogsWidgets.h"
#include "drawing/clsGDIBrush.h"
#include "graph/IGraphDialogs.h"
#include "graph/clsGraph.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "support/PopupResponder.h"
#include "ui/IVariablePicker.h"
#include "ui/ctrlDropDown.h"

#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>

#include <pugixml.hpp>

#include <cmath>
#include <functional>
#include <utility>

using namespace sorvala;

namespace managedindex {
namespace {

using Env = test::StartedMainWindow;

// The bars of a graph as it holds them now (nothing is worked out by the
// read): each bar's series, its index, its value and the palette entry it is
// filled with.
QString Bars(const clsGraph& graph)
{
    QStringList lines{QStringLiteral("%1 series").arg(graph.SeriesList().count())};
    for (const auto& series : graph.SeriesList().SeriesCollection()) {
        const std::shared_ptr<clsGDIBrush> fill = series->PointFillBrush();
        for (qint32 p = 0; p < series->PointCount(); ++p) {
            clsSeriesPoint& bar = *series->Point(p);
            lines << QStringLiteral("%1|%2|%3|%4")
                         .arg(series->SeriesIDStr(), bar.GroupIDStr())
                         .arg(static_cast<double>(bar.YValue_Real()), 0, 'g', 9)
                         .arg(fill ? fill->ColourIndex(0) : -1);
        }
    }
    return lines.join(u'\n');
}

// The graph a thumbnail shows, as it was last drawn.
std::shared_ptr<clsGraph> Thumbnail(frmMain* main, qint32 index)
{
    ctrlGCanvasWidget* canvas = main->IndexGraphsCtrl()->ThumbCanvas(index);
    return canvas ? canvas->Canvas().Graph() : nullptr;
}

// The dialog answered with only these indices ticked, then OK.
void TickOnly(const QStringList& indices)
{
    SetModalRunner([indices](QDialog& dialog) {
        auto* form = dynamic_cast<frmManageIndexGraphs*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return 0;
        for (qint32 i = 0; i < form->lstEquations()->count(); ++i) {
            QListWidgetItem* item = form->lstEquations()->item(i);
            item->setCheckState(indices.contains(item->data(Qt::UserRole + 1).toString()) ? Qt::Checked
                                                                                           : Qt::Unchecked);
        }
        form->cmdOK()->click();
        return dialog.result();
    });
}

// The main window with the graph's dialogs as the program registers them at
// start; they go with the test.
class Started {
public:
    Started()
    {
        InstallWidgetGraphDialogs([this]() -> QWidget* { return main; });
        main = env.Start();
        EXPECT_NE(main, nullptr);
        if (main)
            main->resize(1000, 700);
    }
    ~Started()
    {
        SetModalRunner({});
        SetGraphDialogs(nullptr);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    Env env;
    frmMain* main = nullptr;
};

// A graph's choices of what makes its bars, as its set-up holds them.
QString BarChoices(const clsGraph& graph)
{
    return QStringLiteral("from main %1, by %2 \"%3\", grouped by index %4, widths %5 %6")
        .arg(graph.BarSeriesFromMainGraph())
        .arg(graph.BarSeriesBy())
        .arg(graph.BarSeriesByStr())
        .arg(graph.BarGroupByEquation())
        .arg(static_cast<double>(graph.BarGroupPercent()))
        .arg(static_cast<double>(graph.BarSeriesPercent()));
}

// The choices the thumbnail's Manage Index Graph shows when it opens; the
// dialog is cancelled.
QString ChoicesShown(frmMain* main, qint32 index)
{
    QString shown;
    SetModalRunner([&shown](QDialog& dialog) {
        auto* form = dynamic_cast<frmManageIndexGraphs*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return 0;
        shown = QStringLiteral("user defined %1 (%2), grouped by index %3")
                    .arg(form->optSeriesDefniedBy(1)->isChecked())
                    .arg(form->ctrlDDBarSeriesGroups()->ValueID())
                    .arg(form->optGroupBy(0)->isChecked());
        form->cmdCancel()->click();
        return dialog.result();
    });
    test::ScopedPopupResponder popups;
    popups->Expect(QStringLiteral("mnuZoomed_ManageGraph"));
    emit main->IndexGraphsCtrl()->ThumbCanvas(index)->Canvas().MouseDown(2, 0, 10.0f, 10.0f);
    EXPECT_EQ(popups->Pending(), 0);
    SetModalRunner({});
    return shown;
}

// The wall-friction sample written twice under the names given, the second
// with torques a fifth higher so that each file has a WFA of its own, each
// with its own batch; imported, each file then given the user variables
// Shift (Day, Night) and Humidity (Low, High). The paths, in that order.
QStringList TwoWallFilesWithVariables(const QTemporaryDir& dir, const QStringList& names)
{
    QStringList paths;
    for (const test::SampleFile& sample : test::SampleFiles()) {
        if (sample.FileName != QLatin1String("wall-friction.tzb"))
            continue;
        for (const float torque : {1.0F, 1.2F}) {
            test::DataFileBuilder builder = sample.Builder;
            for (auto& dataSet : builder.dataSets()) {
                for (auto& values : dataSet.Samples)
                    values[5] *= torque;
            }
            builder.header().Batch = paths.isEmpty() ? QStringLiteral("Lot-A") : QStringLiteral("Lot-B");
            paths << dir.filePath(names.at(paths.size()) + QStringLiteral(".tzb"));
            EXPECT_TRUE(builder.WriteTo(paths.last()));
        }
    }
    EXPECT_EQ(paths.size(), 2);
    if (paths.size() != 2 || !Env::Import(paths))
        return {};
    for (const auto& file : App().DataFileList()->DataFilesCollection()) {
        const bool first = file->DFNameFull() == paths.first();
        file->UserVariable_Add(QStringLiteral("Shift"), first ? QStringLiteral("Day") : QStringLiteral("Night"));
        file->UserVariable_Add(QStringLiteral("Humidity"), first ? QStringLiteral("Low") : QStringLiteral("High"));
    }
    return paths;
}

// The names of a graph's series, sorted.
QStringList SeriesNames(const clsGraph& graph)
{
    QStringList names;
    for (const auto& series : graph.SeriesList().SeriesCollection())
        names << series->SeriesName();
    names.sort();
    return names;
}

// The ids of the variables the picker shows, in its order.
QList<qint32> OfferedIds(const frmVariables& picker)
{
    QList<qint32> ids;
    QTreeWidget* tree = picker.Tree();
    for (int h = 0; h < tree->topLevelItemCount(); ++h) {
        for (int i = 0; i < tree->topLevelItem(h)->childCount(); ++i)
            ids << tree->topLevelItem(h)->child(i)->data(0, frmVariables::kIdRole).toInt();
    }
    return ids;
}

// Opens the bar-series picker of the dialog as a click on its drop button
// does; the picker is answered by the modal runner.
void OpenBarSeriesPicker(frmManageIndexGraphs& form)
{
    form.optSeriesDefniedBy(1)->click();
    QTest::mousePress(form.ctrlDDBarSeriesGroups()->DropButton(), Qt::LeftButton, {}, QPoint(3, 3));
}

// Right-click on a thumbnail, then the menu's entry.
void ThumbMenu(frmMain* main, qint32 index, const char* entry)
{
    test::ScopedPopupResponder popups;
    popups->Expect(QLatin1String(entry));
    emit main->IndexGraphsCtrl()->ThumbCanvas(index)->Canvas().MouseDown(2, 0, 10.0f, 10.0f);
    EXPECT_EQ(popups->Pending(), 0);
}

} // namespace

// Compressibility, aeration, permeability and shear-cell tests; on the
// Compressibility group's index-graph tab every individual index graph is
// made, then Manage Index Graph on the second one's thumbnail leaves it
// without its only index. The thumbnail shows, and the session saved then
// holds, a graph without bars, as the session opened again has it: right
// after the graphs were made, and after the second one was opened and closed
// again between the two steps.
TEST(frmMainIndexGraphsManaged, AGraphLeftWithoutItsIndexShowsNoBarsLiveAndOpenedAgain)
{
    struct Route {
        const char* name;
        bool openedBetween;
    };
    const Route routes[] = {
        {"managed right after the graphs were made", false},
        {"the second graph opened and closed before it was managed", true},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        Started started;
        frmMain* main = started.main;
        ASSERT_NE(main, nullptr);
        const QStringList samples = test::WriteSampleCopies(started.env.dir, 1);
        const QString compressibility = samples.at(5);
        ASSERT_TRUE(Env::Import({compressibility, samples.at(7), samples.at(6), samples.at(1)}));
        std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(compressibility);
        ASSERT_NE(group, nullptr);
        test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
        main->IndexGraphsCtrl()->cmdCreateIndexGraphs_Auto_All()->click();
        ASSERT_GE(main->IndexGraphsCtrl()->ThumbCanvasCount(), 2);
        ASSERT_NE(Thumbnail(main, 1), nullptr);
        ASSERT_TRUE(Bars(*Thumbnail(main, 1)).contains(QStringLiteral("|Compressibilty Percent|8.45")))
            << Bars(*Thumbnail(main, 1)).toStdString();
        if (route.openedBetween) {
            emit main->IndexGraphsCtrl()->ThumbCanvas(1)->Canvas().MouseDblClick();
            main->IndexGraphsCtrl()->cmdMin()->click();
        }
        TickOnly({});
        {
            test::ScopedPopupResponder popups;
            popups->Expect(QStringLiteral("mnuZoomed_ManageGraph"));
            emit main->IndexGraphsCtrl()->ThumbCanvas(1)->Canvas().MouseDown(2, 0, 10.0f, 10.0f);
            EXPECT_EQ(popups->Pending(), 0);
        }
        SetModalRunner({});
        const std::shared_ptr<clsGraph> shown = Thumbnail(main, 1);
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->ParameterName_StringList()->count(), 0);
        const QString live = Bars(*shown);
        EXPECT_EQ(live.toStdString(), "0 series");

        test::OpenAfresh(main, QDir(started.env.dir.path()));
        group = test::AutomaticGroupWith(compressibility);
        ASSERT_NE(group, nullptr);
        clsIndexList* list = test::IndexListOf(*group);
        ASSERT_NE(list, nullptr);
        ASSERT_GE(list->IndexGraphCount(), 2);
        EXPECT_EQ(Bars(*list->IndexGraph(1)).toStdString(), live.toStdString());
    }
}

// Two wall-friction tests; Manage Index Graphs on their group makes a graph
// of WFA, and the session is saved before the index tab is drawn again, or
// after it was. Each bar keeps its colour live, in the saved session as it
// opens and as it is drawn there.
TEST(frmMainIndexGraphsManaged, ABarKeepsItsColourSavedBeforeOrAfterTheTabIsDrawnAgain)
{
    for (const bool drawnBeforeTheSave : {false, true}) {
        SCOPED_TRACE(drawnBeforeTheSave ? "saved after the tab was drawn again" : "saved before the tab is drawn again");
        Started started;
        frmMain* main = started.main;
        ASSERT_NE(main, nullptr);
        const QStringList samples = test::WriteSampleCopies(started.env.dir, 2, true);
        const QString wall = samples.at(4);
        ASSERT_TRUE(Env::Import({wall, samples.at(12)}));
        std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(wall);
        ASSERT_NE(group, nullptr);
        test::CreateIndexGraphs(main, group, {QStringLiteral("WFA")});
        test::ShowGroupObject(main, group, clsDataGroupObject::TypeGraph);
        if (drawnBeforeTheSave) {
            test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
            test::ShowGroupObject(main, group, clsDataGroupObject::TypeGraph);
        }
        QString path = started.env.dir.filePath(QStringLiteral("colours.sv4"));
        ASSERT_TRUE(main->SaveSessionFile(path, false));
        test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
        const std::shared_ptr<clsGraph> shown = Thumbnail(main, 0);
        ASSERT_NE(shown, nullptr);
        const QString live = Bars(*shown);
        EXPECT_TRUE(live.contains(QStringLiteral("|WFA|"))) << live.toStdString();
        EXPECT_FALSE(live.contains(QStringLiteral("|1\n")) || live.endsWith(QStringLiteral("|1")))
            << "a bar in the series' first colour: " << live.toStdString();

        ASSERT_TRUE(main->LoadSession(path));
        group = test::AutomaticGroupWith(wall);
        ASSERT_NE(group, nullptr);
        clsIndexList* list = test::IndexListOf(*group);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->IndexGraphCount(), 1);
        {
            SCOPED_TRACE("opened again, as read");
            EXPECT_EQ(Bars(*list->IndexGraph(0)).toStdString(), live.toStdString());
        }
        test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
        SCOPED_TRACE("opened again, drawn");
        ASSERT_NE(Thumbnail(main, 0), nullptr);
        EXPECT_EQ(Bars(*Thumbnail(main, 0)).toStdString(), live.toStdString());
    }
}

// Two wall-friction tests; Create Index Graphs on their group, WFA ticked,
// the bars' series taken from the main graph or defined by the user (by the
// index's name), the bars grouped by index or by series; OK. The graph as
// the saved session holds it is read before anything draws it; the session
// saved and opened again gives the same bars, read as it opens and drawn,
// and its Manage Index Graph shows the choices made. The main graph, whose
// bar settings nobody changed, opens with them as they were.
TEST(frmMainIndexGraphsManaged, TheBarsKeepTheirSeriesChoiceWhenTheSessionIsOpenedAgain)
{
    struct Case {
        const char* name;
        bool userDefined;
        bool byIndex;
        const char* series; // the first line of the bars
    };
    const Case cases[] = {
        {"series from the main graph, grouped by index", false, true, "2 series"},
        {"series from the main graph, grouped by series", false, false, "1 series"},
        {"user defined, grouped by index", true, true, "1 series"},
        {"user defined, grouped by series", true, false, "1 series"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Started started;
        frmMain* main = started.main;
        ASSERT_NE(main, nullptr);
        const QStringList samples = test::WriteSampleCopies(started.env.dir, 2, true);
        const QString wall = samples.at(4);
        ASSERT_TRUE(Env::Import({wall, samples.at(12)}));
        std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(wall);
        ASSERT_NE(group, nullptr);
        test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
        SetModalRunner([&k](QDialog& dialog) {
            auto* form = dynamic_cast<frmManageIndexGraphs*>(&dialog);
            EXPECT_NE(form, nullptr);
            if (!form)
                return 0;
            for (qint32 i = 0; i < form->lstEquations()->count(); ++i) {
                QListWidgetItem* item = form->lstEquations()->item(i);
                item->setCheckState(item->data(Qt::UserRole + 1).toString() == QLatin1String("WFA") ? Qt::Checked
                                                                                                    : Qt::Unchecked);
            }
            form->optSeriesDefniedBy(k.userDefined ? 1 : 0)->click();
            form->optGroupBy(k.byIndex ? 0 : 1)->click();
            form->cmdOK()->click();
            return dialog.result();
        });
        main->IndexGraphsCtrl()->cmdCreateIndexGraphs()->click();
        SetModalRunner({});
        clsIndexList* list = test::IndexListOf(*group);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->IndexGraphCount(), 1);
        const QString live = Bars(*list->IndexGraph(0));
        EXPECT_TRUE(live.startsWith(QLatin1String(k.series))) << live.toStdString();
        EXPECT_TRUE(live.contains(QStringLiteral("WFA|"))) << live.toStdString();
        const QString liveChoices = BarChoices(*list->IndexGraph(0));
        const QString mainChoices = BarChoices(*group->GetMainGraph());

        test::OpenAfresh(main, QDir(started.env.dir.path()));
        group = test::AutomaticGroupWith(wall);
        ASSERT_NE(group, nullptr);
        list = test::IndexListOf(*group);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->IndexGraphCount(), 1);
        {
            SCOPED_TRACE("opened again, as read");
            EXPECT_EQ(Bars(*list->IndexGraph(0)).toStdString(), live.toStdString());
            EXPECT_EQ(BarChoices(*list->IndexGraph(0)).toStdString(), liveChoices.toStdString());
            EXPECT_EQ(BarChoices(*group->GetMainGraph()).toStdString(), mainChoices.toStdString());
        }
        test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
        SCOPED_TRACE("opened again, drawn");
        ASSERT_NE(Thumbnail(main, 0), nullptr);
        EXPECT_EQ(Bars(*Thumbnail(main, 0)).toStdString(), live.toStdString());
        EXPECT_EQ(ChoicesShown(main, 0).toStdString(),
                  QStringLiteral("user defined %1 (%2), grouped by index %3")
                      .arg(k.userDefined)
                      .arg(32)
                      .arg(k.byIndex)
                      .toStdString());
    }
}

// Two wall-friction tests whose files hold the user variable "Shift"; Create
// Index Graphs makes a graph of WFA whose bars' series the user defines. In
// the saved session its bar-series choice is then damaged (a code no list
// holds, a negative one, a user variable no file holds): the session opens
// through File > Open Session with the bars split as a graph made afresh
// splits them, by file name, and Manage Index Graph opens on that entry of
// its list, its picker marking it, also once the session is saved and opened
// again. A user variable the files hold is taken as the session writes it,
// also one they hold only as "-" (as the editor once wrote it for a file
// without a value), which the picker offers as it offers any name a file
// holds: the bars then fall into the one series of files without a value.
TEST(frmMainIndexGraphsManaged, ABarSeriesChoiceTheListDoesNotOfferIsIgnoredWhenTheSessionOpens)
{
    enum SplitBy { ByFileName, ByShift, NoValue };
    struct Case {
        const char* name;
        const char* code;
        const char* text;
        qint32 kept;
        const char* keptText;
        bool dashOnly; // the files hold Shift only as "-"
        SplitBy bars;
    };
    const Case cases[] = {
        {"a code no list holds", "9999", "Nothing", 2, "File Name", false, ByFileName},
        {"a negative code", "-5", "Nothing", 2, "File Name", false, ByFileName},
        {"a user variable no file holds", "512", "Gone", 2, "File Name", false, ByFileName},
        {"a user variable the files hold", "512", "Shift", 512, "Shift", false, ByShift},
        {"a user variable the files hold only as \"-\"", "512", "Shift", 512, "Shift", true, NoValue},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Started started;
        frmMain* main = started.main;
        ASSERT_NE(main, nullptr);
        // The picker the program installs at its start.
        InstallVariablePicker();
        const auto restore = qScopeGuard([] { SetVariablePickerFactory({}); });
        const QStringList samples = test::WriteSampleCopies(started.env.dir, 2, true);
        const QString wall = samples.at(4);
        ASSERT_TRUE(Env::Import({wall, samples.at(12)}));
        for (const auto& file : App().DataFileList()->DataFilesCollection())
            file->UserVariable_Add(QStringLiteral("Shift"), k.dashOnly                   ? QStringLiteral("-")
                                                            : file->DFNameFull() == wall ? QStringLiteral("Day")
                                                                                         : QStringLiteral("Night"));
        std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(wall);
        ASSERT_NE(group, nullptr);
        test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
        SetModalRunner([](QDialog& dialog) {
            auto* form = dynamic_cast<frmManageIndexGraphs*>(&dialog);
            EXPECT_NE(form, nullptr);
            if (!form)
                return 0;
            for (qint32 i = 0; i < form->lstEquations()->count(); ++i) {
                QListWidgetItem* item = form->lstEquations()->item(i);
                item->setCheckState(item->data(Qt::UserRole + 1).toString() == QLatin1String("WFA") ? Qt::Checked
                                                                                                    : Qt::Unchecked);
            }
            form->optSeriesDefniedBy(1)->click();
            form->optGroupBy(0)->click();
            form->cmdOK()->click();
            return dialog.result();
        });
        main->IndexGraphsCtrl()->cmdCreateIndexGraphs()->click();
        SetModalRunner({});

        QString path = started.env.dir.filePath(QStringLiteral("damaged.sv4"));
        ASSERT_TRUE(main->SaveSessionFile(path, false));
        {
            pugi::xml_document document;
            ASSERT_TRUE(document.load_file(QFile::encodeName(path).constData()));
            const pugi::xpath_node_set setups = document.select_nodes("//IndexGraphsList/*/Setup");
            ASSERT_EQ(setups.size(), 1U);
            pugi::xml_node setup = setups.first().node();
            setup.child("BarSeriesBy").text() = k.code;
            setup.child("BarSeriesByStr").text() = k.text;
            ASSERT_TRUE(document.save_file(QFile::encodeName(path).constData()));
        }
        for (const bool savedAgain : {false, true}) {
            SCOPED_TRACE(savedAgain ? "saved and opened again" : "the damaged session opened");
            if (savedAgain) {
                test::OpenAfresh(main, QDir(started.env.dir.path()));
            } else {
                App().Session_Dirty(false);
                started.env.dialogs->ExpectOpen(QStringList{path});
                test::Item(main, "mnuF_OpenSession")->trigger();
            }
            group = test::AutomaticGroupWith(wall);
            ASSERT_NE(group, nullptr);
            clsIndexList* list = test::IndexListOf(*group);
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->IndexGraphCount(), 1);
            const clsGraph& graph = *list->IndexGraph(0);
            EXPECT_EQ(graph.BarSeriesBy(), k.kept);
            EXPECT_EQ(graph.BarSeriesByStr(), QLatin1String(k.keptText));
            test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
            const std::shared_ptr<clsGraph> shown = Thumbnail(main, 0);
            ASSERT_NE(shown, nullptr);
            // Each bar's series: its file's name, its file's shift, or the
            // series of files without a value.
            QStringList series;
            for (const QString& bar : Bars(*shown).split(u'\n').mid(1))
                series << bar.section(u'|', 0, 0);
            series.sort();
            QStringList names = k.bars == ByFileName ? QStringList{QFileInfo(wall).completeBaseName(),
                                                                   QFileInfo(samples.at(12)).completeBaseName()}
                                : k.bars == ByShift  ? QStringList{QStringLiteral("Day"), QStringLiteral("Night")}
                                                     : QStringList{QStringLiteral("(Blank)")};
            names.sort();
            EXPECT_EQ(series.join(u',').toStdString(), names.join(u',').toStdString());
            EXPECT_EQ(ChoicesShown(main, 0).toStdString(),
                      QStringLiteral("user defined 1 (%1), grouped by index 1").arg(k.kept).toStdString());
            // The picker of Manage Index Graph's field offers Shift and marks
            // the choice the graph holds.
            QList<qint32> offered;
            qint32 marked = -1;
            SetModalRunner([&](QDialog& dialog) {
                if (auto* picker = dynamic_cast<frmVariables*>(&dialog)) {
                    dialog.show();
                    offered = OfferedIds(*picker);
                    QTreeWidget* tree = picker->Tree();
                    marked = tree->currentItem() ? tree->currentItem()->data(0, frmVariables::kIdRole).toInt() : -1;
                    QTest::keyClick(tree, Qt::Key_Escape);
                    return dialog.result();
                }
                auto* form = dynamic_cast<frmManageIndexGraphs*>(&dialog);
                EXPECT_NE(form, nullptr) << "an unexpected dialog " << dialog.metaObject()->className();
                if (!form)
                    return 0;
                OpenBarSeriesPicker(*form);
                form->cmdCancel()->click();
                return dialog.result();
            });
            ThumbMenu(main, 0, "mnuZoomed_ManageGraph");
            SetModalRunner({});
            EXPECT_TRUE(offered.contains(512)) << "Shift offered";
            EXPECT_EQ(marked, k.kept);
        }
    }
}

// Two wall-friction tests whose files hold the user variables Shift (Day for
// the first file, Night for the second) and Humidity (Low, High), in that
// order: the variable picker lists Humidity second (code 513). The index
// graph of WFA takes its bars' series from a click on the variable in Manage
// Index Graph's picker, on the first graph's thumbnail after Create Index
// Graphs; or from the main graph, whose series the user chose by the
// variable in Manage Graph's picker before Create Index Graphs (whose label
// names that choice "User Variable"). Whichever variable, the bars split by
// its values and are named by them, each the value of its own file: as the
// thumbnail shows them, as Print of the open graph and its Export Data to
// Excel write them, live and in the session saved and opened again.
TEST(frmMainIndexGraphsManaged, BarsSplitByAnyUserVariableThePickerOffers)
{
    struct Case {
        const char* name;
        bool fromMainGraph;
        const char* variable;
        qint32 code;
        QStringList values; // the first file's value, then the second's
    };
    const Case cases[] = {
        {"Manage Index Graph, Shift", false, "Shift", 512, {QStringLiteral("Day"), QStringLiteral("Night")}},
        {"Manage Index Graph, Humidity", false, "Humidity", 513, {QStringLiteral("Low"), QStringLiteral("High")}},
        {"from the main graph, Shift", true, "Shift", 512, {QStringLiteral("Day"), QStringLiteral("Night")}},
        {"from the main graph, Humidity", true, "Humidity", 513, {QStringLiteral("Low"), QStringLiteral("High")}},
    };
    // Each bar as "series|group|value" with the series named as its file's
    // place (first, second), in order; read from the graph as it stands.
    const auto barsByFile = [](const clsGraph& graph, const QStringList& values) {
        QStringList bars;
        for (const auto& series : graph.SeriesList().SeriesCollection()) {
            const qsizetype at = values.indexOf(series->SeriesIDStr());
            EXPECT_EQ(series->SeriesName().toStdString(), series->SeriesIDStr().toStdString());
            for (qint32 p = 0; p < series->PointCount(); ++p) {
                clsSeriesPoint& bar = *series->Point(p);
                bars << QStringLiteral("%1|%2|%3")
                            .arg(at < 0 ? series->SeriesIDStr() : QStringLiteral("file %1").arg(at + 1),
                                 bar.GroupIDStr())
                            .arg(static_cast<double>(bar.YValue_Real()), 0, 'g', 9);
            }
        }
        bars.sort();
        return bars;
    };
    QStringList reference; // the bars of the first case
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Started started;
        frmMain* main = started.main;
        ASSERT_NE(main, nullptr);
        // The picker and the printers the program installs at its start.
        InstallVariablePicker();
        InstallWidgetPrinterService();
        test::ScopedMessageBoxResponder boxes;
        const auto restore = qScopeGuard([] {
            SetModalRunner({});
            SetPrinterService(nullptr);
            SetVariablePickerFactory({});
        });
        // The wall-friction sample twice, the second with torques a fifth
        // higher: each file has a WFA of its own.
        QStringList paths;
        for (const test::SampleFile& sample : test::SampleFiles()) {
            if (sample.FileName != QLatin1String("wall-friction.tzb"))
                continue;
            for (const float torque : {1.0F, 1.2F}) {
                test::DataFileBuilder builder = sample.Builder;
                for (auto& dataSet : builder.dataSets()) {
                    for (auto& values : dataSet.Samples)
                        values[5] *= torque;
                }
                paths << started.env.dir.filePath(QStringLiteral("wall-%1.tzb").arg(paths.size() + 1));
                ASSERT_TRUE(builder.WriteTo(paths.last()));
            }
        }
        ASSERT_EQ(paths.size(), 2);
        const QString wall = paths.first();
        ASSERT_TRUE(Env::Import(paths));
        for (const auto& file : App().DataFileList()->DataFilesCollection()) {
            const bool first = file->DFNameFull() == wall;
            file->UserVariable_Add(QStringLiteral("Shift"), first ? QStringLiteral("Day") : QStringLiteral("Night"));
            file->UserVariable_Add(QStringLiteral("Humidity"), first ? QStringLiteral("Low") : QStringLiteral("High"));
        }
        std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(wall);
        ASSERT_NE(group, nullptr);
        const QString variable = QString::fromLatin1(k.variable);

        // The dialogs as the user answers them: the picker by a click on the
        // variable, the printer chooser by the PDF printer.
        QString mainGraphChoiceShown;
        std::function<void(QDialog&)> script;
        SetModalRunner([&](QDialog& dialog) {
            if (auto* picker = dynamic_cast<frmVariables*>(&dialog)) {
                dialog.show();
                QTreeWidgetItem* node = picker->Node(QStringLiteral("df") + variable);
                EXPECT_NE(node, nullptr) << "the picker offers " << k.variable;
                if (node) {
                    EXPECT_EQ(node->data(0, frmVariables::kIdRole).toInt(), k.code);
                    QTreeWidget* tree = picker->Tree();
                    tree->scrollToItem(node);
                    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
                }
                return dialog.result();
            }
            if (auto* chooser = qobject_cast<frmPrinter*>(&dialog)) {
                QTreeWidget* list = chooser->lvwPrinters();
                for (int i = 0; i < list->topLevelItemCount(); ++i) {
                    if (list->topLevelItem(i)->text(0) == PdfPrinterName())
                        list->setCurrentItem(list->topLevelItem(i));
                }
                boxes->Expect(QStringLiteral("The document will be sent to the printer:  PDF"), vbYes);
                chooser->cmdCloseAndPrint()->click();
                return dialog.result();
            }
            EXPECT_TRUE(script) << "an unexpected dialog " << dialog.metaObject()->className();
            if (script) {
                const auto run = std::exchange(script, {});
                run(dialog);
            }
            return dialog.result();
        });

        if (k.fromMainGraph) {
            // Manage Graph on the main graph: its series by the variable.
            test::ShowGroupObject(main, group, clsDataGroupObject::TypeGraph);
            script = [](QDialog& dialog) {
                auto* form = dynamic_cast<frmManageLineGraph*>(&dialog);
                ASSERT_NE(form, nullptr);
                QTest::mousePress(form->SeriesDropDown()->DropButton(), Qt::LeftButton, {}, QPoint(3, 3));
                form->OKButton()->click();
            };
            ctrlGCanvas& canvas = main->GCanvas()->Canvas();
            ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::Graph, 0, 0, 0));
            canvas.RunObjectMenuCommand({CanvasMenu::mnuOManageGraph, -1});
            QStringList mainSeries;
            for (const auto& series : group->GetMainGraph()->SeriesList().SeriesCollection())
                mainSeries << series->SeriesIDStr();
            mainSeries.sort();
            QStringList expected = k.values;
            expected.sort();
            ASSERT_EQ(mainSeries.join(u',').toStdString(), expected.join(u',').toStdString());
        }
        // Create Index Graphs, WFA ticked, the bars' series from the main graph.
        test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
        script = [&mainGraphChoiceShown](QDialog& dialog) {
            auto* form = dynamic_cast<frmManageIndexGraphs*>(&dialog);
            ASSERT_NE(form, nullptr);
            for (qint32 i = 0; i < form->lstEquations()->count(); ++i) {
                QListWidgetItem* item = form->lstEquations()->item(i);
                item->setCheckState(item->data(Qt::UserRole + 1).toString() == QLatin1String("WFA") ? Qt::Checked
                                                                                                    : Qt::Unchecked);
            }
            if (auto* label = form->findChild<QLabel*>(QStringLiteral("lblMainGraphSeriesBy")))
                mainGraphChoiceShown = label->text();
            form->cmdOK()->click();
        };
        main->IndexGraphsCtrl()->cmdCreateIndexGraphs()->click();
        clsIndexList* list = test::IndexListOf(*group);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->IndexGraphCount(), 1);
        if (k.fromMainGraph) {
            EXPECT_EQ(mainGraphChoiceShown.toStdString(), "User Variable");
        } else {
            // Manage Index Graph on the thumbnail: the series user defined,
            // by the variable.
            script = [](QDialog& dialog) {
                auto* form = dynamic_cast<frmManageIndexGraphs*>(&dialog);
                ASSERT_NE(form, nullptr);
                form->optSeriesDefniedBy(1)->click();
                QTest::mousePress(form->ctrlDDBarSeriesGroups()->DropButton(), Qt::LeftButton, {}, QPoint(3, 3));
                form->cmdOK()->click();
            };
            test::ScopedPopupResponder popups;
            popups->Expect(QStringLiteral("mnuZoomed_ManageGraph"));
            emit main->IndexGraphsCtrl()->ThumbCanvas(0)->Canvas().MouseDown(2, 0, 10.0f, 10.0f);
            EXPECT_EQ(popups->Pending(), 0);
            EXPECT_EQ(list->IndexGraph(0)->BarSeriesBy(), k.code);
            EXPECT_EQ(list->IndexGraph(0)->BarSeriesByStr().toStdString(), variable.toStdString());
        }
        EXPECT_FALSE(script) << "a dialog did not open";

        // What the user reads: the thumbnail's bars, then the graph opened,
        // printed to a PDF and exported, and its names in both.
        const auto read = [&](const QString& when) {
            SCOPED_TRACE(when.toStdString());
            main->IndexGraphsCtrl()->repaint();
            const std::shared_ptr<clsGraph> shown = Thumbnail(main, 0);
            EXPECT_NE(shown, nullptr);
            if (!shown)
                return QStringList();
            const QStringList bars = barsByFile(*shown, k.values);
            emit main->IndexGraphsCtrl()->ThumbCanvas(0)->Canvas().MouseDblClick();
            EXPECT_TRUE(main->IndexGraphsCtrl()->grab().save(
                test::TestOutputDir()
                + QStringLiteral("/index-bars-by-%1-%2-%3.png")
                      .arg(variable, k.fromMainGraph ? QStringLiteral("main") : QStringLiteral("picker"), when)));
            const QString pdf = started.env.dir.filePath(when + QStringLiteral(".pdf"));
            started.env.dialogs->ExpectSave(pdf);
            test::Item(main, "mnuF_Print")->trigger();
            QProcess text;
            text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
            EXPECT_TRUE(text.waitForFinished(120000));
            const QString printed = QString::fromUtf8(text.readAllStandardOutput());
            QString exported;
            {
                test::ScopedExportCapture capture;
                ctrlGCanvas& canvas = main->IndexGraphsCtrl()->ZoomCanvas()->Canvas();
                EXPECT_TRUE(canvas.BuildObjectMenu(PageObjectType::Graph, 0, 0, 0));
                canvas.RunObjectMenuCommand({CanvasMenu::mnuExportDataToExcel, -1});
                EXPECT_EQ(capture.Opened().size(), 1);
                if (!capture.Opened().isEmpty()) {
                    for (const QString& cell : capture.LastFacts())
                        exported += cell.section(u'|', 0, 0) + u'\n';
                }
            }
            for (const QString& value : k.values) {
                EXPECT_TRUE(printed.contains(value)) << value.toStdString() << " not printed:\n" << printed.toStdString();
                EXPECT_TRUE(exported.contains(QStringLiteral("v=") + value + u'\n'))
                    << value.toStdString() << " not exported:\n" << exported.toStdString();
            }
            EXPECT_FALSE(printed.contains(QStringLiteral("(Blank)"))) << printed.toStdString();
            EXPECT_FALSE(exported.contains(QStringLiteral("(Blank)"))) << exported.toStdString();
            main->IndexGraphsCtrl()->cmdMin()->click();
            return bars;
        };
        const QStringList live = read(QStringLiteral("live"));
        ASSERT_EQ(live.size(), 2) << live.join(u'\n').toStdString();
        EXPECT_GT(std::fabs(live.at(0).section(u'|', 2).toDouble() - live.at(1).section(u'|', 2).toDouble()), 0.5)
            << live.join(u'\n').toStdString();
        for (const QString& bar : live)
            EXPECT_TRUE(bar.startsWith(QLatin1String("file "))) << bar.toStdString();
        if (reference.isEmpty())
            reference = live;
        EXPECT_EQ(live.join(u'\n').toStdString(), reference.join(u'\n').toStdString());

        test::OpenAfresh(main, QDir(started.env.dir.path()));
        group = test::AutomaticGroupWith(wall);
        ASSERT_NE(group, nullptr);
        // The group's tab and its index graphs' tab, chosen as clicks choose them.
        KeyedTabStrip& groups = *main->DataGroupTabs();
        groups.Select(groups.IndexOf(QStringLiteral("q") + QString::number(group->UID())));
        main->GraphTabs()->Select(test::ObjectOfKind(*group, clsDataGroupObject::TypeIndexList) + 1);
        ASSERT_EQ(main->CurrentDataGroup(), group);
        EXPECT_EQ(read(QStringLiteral("opened-again")).join(u'\n').toStdString(), live.join(u'\n').toStdString());
        EXPECT_EQ(boxes->Pending(), 0);
        App().Session_Dirty(false);
    }
}

// Two wall-friction tests whose files hold the user variables Shift and
// Humidity, in English, German, French and Spanish. Create Index Graphs'
// bar-series picker, and Manage Index Graph's on the thumbnail of a graph
// made from the main graph, offer the same variables in every language
// (those of the files among them); a click on Humidity in either splits the
// bars by it (Low, High). The session saved and opened in the next language
// keeps the bars and opens Manage Index Graph on Humidity, its picker offering
// the same and marking it.
TEST(frmMainIndexGraphsManaged, TheBarSeriesPickerOffersTheFilesVariablesInEveryLanguage)
{
    struct Language {
        qint32 id;
        const char* tag;
    };
    const Language languages[] = {{9, "en"}, {1031, "de"}, {1036, "fr"}, {3082, "es"}};
    QList<qint32> reference; // what the first picker offered
    for (qint32 l = 0; l < 4; ++l) {
        for (const bool inCreate : {true, false}) {
            SCOPED_TRACE(std::string(languages[l].tag) + (inCreate ? ", Create Index Graphs" : ", Manage Index Graph"));
            test::ScopedTextTables texts;
            gCurrentLanguageId = languages[l].id;
            Started started;
            frmMain* main = started.main;
            ASSERT_NE(main, nullptr);
            InstallVariablePicker();
            const auto restore = qScopeGuard([] {
                SetModalRunner({});
                SetVariablePickerFactory({});
            });
            const QStringList paths = TwoWallFilesWithVariables(started.env.dir, {QStringLiteral("wall-1"),
                                                                                  QStringLiteral("wall-2")});
            ASSERT_EQ(paths.size(), 2);
            std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(paths.first());
            ASSERT_NE(group, nullptr);

            // The picker answered by a click on Humidity (when told to pick),
            // what it offered noted; the index dialog by the script.
            QList<qint32> offered;
            qint32 pickerMarked = -1;
            bool pick = true;
            std::function<void(frmManageIndexGraphs&)> script;
            SetModalRunner([&](QDialog& dialog) {
                if (auto* picker = dynamic_cast<frmVariables*>(&dialog)) {
                    dialog.show();
                    offered = OfferedIds(*picker);
                    QTreeWidget* tree = picker->Tree();
                    QTreeWidgetItem* node = picker->Node(QStringLiteral("dfHumidity"));
                    EXPECT_NE(node, nullptr) << "the picker offers Humidity";
                    pickerMarked = tree->currentItem() ? tree->currentItem()->data(0, frmVariables::kIdRole).toInt()
                                                       : -1;
                    if (node && pick) {
                        tree->scrollToItem(node);
                        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
                    } else {
                        QTest::keyClick(tree, Qt::Key_Escape);
                    }
                    return dialog.result();
                }
                auto* form = dynamic_cast<frmManageIndexGraphs*>(&dialog);
                EXPECT_NE(form, nullptr) << "an unexpected dialog " << dialog.metaObject()->className();
                if (form && script)
                    std::exchange(script, {})(*form);
                return dialog.result();
            });

            test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
            script = [inCreate](frmManageIndexGraphs& form) {
                for (qint32 i = 0; i < form.lstEquations()->count(); ++i) {
                    QListWidgetItem* item = form.lstEquations()->item(i);
                    item->setCheckState(item->data(Qt::UserRole + 1).toString() == QLatin1String("WFA")
                                            ? Qt::Checked
                                            : Qt::Unchecked);
                }
                if (inCreate)
                    OpenBarSeriesPicker(form);
                form.cmdOK()->click();
            };
            main->IndexGraphsCtrl()->cmdCreateIndexGraphs()->click();
            EXPECT_FALSE(script) << "Create Index Graphs did not open";
            clsIndexList* list = test::IndexListOf(*group);
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->IndexGraphCount(), 1);
            if (!inCreate) {
                script = [](frmManageIndexGraphs& form) {
                    OpenBarSeriesPicker(form);
                    form.cmdOK()->click();
                };
                ThumbMenu(main, 0, "mnuZoomed_ManageGraph");
                EXPECT_FALSE(script) << "Manage Index Graph did not open";
            }
            EXPECT_EQ(list->IndexGraph(0)->BarSeriesBy(), 513);
            EXPECT_EQ(list->IndexGraph(0)->BarSeriesByStr().toStdString(), "Humidity");
            EXPECT_TRUE(offered.contains(513)) << "Humidity offered";
            if (reference.isEmpty())
                reference = offered;
            EXPECT_EQ(offered, reference);
            main->IndexGraphsCtrl()->repaint();
            ASSERT_NE(Thumbnail(main, 0), nullptr);
            const QStringList live = SeriesNames(*Thumbnail(main, 0));
            EXPECT_EQ(live.join(u',').toStdString(), "High,Low");

            // Saved, and opened in the next language.
            gCurrentLanguageId = languages[(l + 1) % 4].id;
            test::OpenAfresh(main, QDir(started.env.dir.path()));
            group = test::AutomaticGroupWith(paths.first());
            ASSERT_NE(group, nullptr);
            test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
            main->IndexGraphsCtrl()->repaint();
            ASSERT_NE(Thumbnail(main, 0), nullptr);
            EXPECT_EQ(SeriesNames(*Thumbnail(main, 0)), live);
            offered.clear();
            pick = false;
            QString shown;
            script = [&shown](frmManageIndexGraphs& form) {
                shown = QStringLiteral("user defined %1, %2 \"%3\"")
                            .arg(form.optSeriesDefniedBy(1)->isChecked())
                            .arg(form.ctrlDDBarSeriesGroups()->ValueID())
                            .arg(form.ctrlDDBarSeriesGroups()->ValueText());
                OpenBarSeriesPicker(form);
                form.cmdCancel()->click();
            };
            ThumbMenu(main, 0, "mnuZoomed_ManageGraph");
            EXPECT_EQ(shown.toStdString(), "user defined 1, 513 \"Humidity\"");
            EXPECT_EQ(offered, reference);
            EXPECT_EQ(pickerMarked, 513);
            App().Session_Dirty(false);
        }
    }
}

// Two wall-friction tests whose files hold the user variable Shift (Day,
// Night); an index graph of WFA whose bars take their series from the main
// graph's, by Shift. Printed from its thumbnail's menu, as printed from the graph opened,
// the page names each bar (read back from the PDF), live and in the session
// saved and opened again.
TEST(frmMainIndexGraphsManaged, AThumbnailsPrintNamesItsBars)
{
    Started started;
    frmMain* main = started.main;
    ASSERT_NE(main, nullptr);
    InstallWidgetPrinterService();
    test::ScopedMessageBoxResponder boxes;
    const auto restore = qScopeGuard([] {
        SetModalRunner({});
        SetPrinterService(nullptr);
    });
    const QStringList paths = TwoWallFilesWithVariables(started.env.dir, {QStringLiteral("wall-1"),
                                                                          QStringLiteral("wall-2")});
    ASSERT_EQ(paths.size(), 2);
    std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(paths.first());
    ASSERT_NE(group, nullptr);
    group->GetMainGraph()->SetSeriesBy(512, QStringLiteral("Shift"));
    test::CreateIndexGraphs(main, group, {QStringLiteral("WFA")});

    SetModalRunner([&boxes](QDialog& dialog) {
        auto* chooser = qobject_cast<frmPrinter*>(&dialog);
        EXPECT_NE(chooser, nullptr) << "an unexpected dialog " << dialog.metaObject()->className();
        if (!chooser)
            return 0;
        QTreeWidget* printers = chooser->lvwPrinters();
        for (int i = 0; i < printers->topLevelItemCount(); ++i) {
            if (printers->topLevelItem(i)->text(0) == PdfPrinterName())
                printers->setCurrentItem(printers->topLevelItem(i));
        }
        boxes->Expect(QStringLiteral("The document will be sent to the printer:  PDF"), vbYes);
        chooser->cmdCloseAndPrint()->click();
        return dialog.result();
    });
    const auto printed = [&](const QString& name, const std::function<void()>& print) {
        const QString pdf = started.env.dir.filePath(name + QStringLiteral(".pdf"));
        started.env.dialogs->ExpectSave(pdf);
        print();
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        EXPECT_TRUE(text.waitForFinished(60000));
        return QString::fromUtf8(text.readAllStandardOutput());
    };
    for (const bool openedAgain : {false, true}) {
        SCOPED_TRACE(openedAgain ? "saved and opened again" : "live");
        if (openedAgain) {
            test::OpenAfresh(main, QDir(started.env.dir.path()));
            group = test::AutomaticGroupWith(paths.first());
            ASSERT_NE(group, nullptr);
        }
        // The group's tab and its index graphs' tab, chosen as clicks choose them.
        KeyedTabStrip& groups = *main->DataGroupTabs();
        groups.Select(groups.IndexOf(QStringLiteral("q") + QString::number(group->UID())));
        main->GraphTabs()->Select(test::ObjectOfKind(*group, clsDataGroupObject::TypeIndexList) + 1);
        ASSERT_EQ(main->CurrentDataGroup(), group);
        main->IndexGraphsCtrl()->repaint();
        ASSERT_NE(Thumbnail(main, 0), nullptr);
        ASSERT_EQ(SeriesNames(*Thumbnail(main, 0)).join(u',').toStdString(), "Day,Night");
        const QString fromThumbnail = printed(QStringLiteral("thumbnail-%1").arg(openedAgain),
                                              [&] { ThumbMenu(main, 0, "mnuPrintIndexGraph"); });
        const QString fromOpened = printed(QStringLiteral("opened-%1").arg(openedAgain), [&] {
            emit main->IndexGraphsCtrl()->ThumbCanvas(0)->Canvas().MouseDblClick();
            test::Item(main, "mnuF_Print")->trigger();
            main->IndexGraphsCtrl()->cmdMin()->click();
        });
        for (const QString& bar : {QStringLiteral("Day"), QStringLiteral("Night")}) {
            EXPECT_TRUE(fromThumbnail.contains(bar)) << bar.toStdString() << " not printed:\n"
                                                     << fromThumbnail.toStdString();
            EXPECT_TRUE(fromOpened.contains(bar)) << bar.toStdString() << " not printed:\n" << fromOpened.toStdString();
        }
    }
    EXPECT_EQ(boxes->Pending(), 0);
    App().Session_Dirty(false);
}

// Two wall-friction tests of batches Lot-A and Lot-B whose files hold the
// user variable Humidity; the main graph's series by Humidity and an index
// graph of WFA whose bars take their series from it. In the saved session
// the main graph's series code is then one the program does not know (too
// large to read, 1024 and above, negative, a gap between the choices): the
// session opens with the main graph by Batch, the choice it is made with,
// its bars by the same, and Manage Graph's field naming it, also once saved
// and opened again. A code it knows is taken with its text.
TEST(frmMainIndexGraphsManaged, ASeriesCodeTheGraphCannotReadIsReadAsBatchEverywhere)
{
    struct Case {
        const char* name;
        const char* code;
        const char* choice; // as Manage Graph's field names it
        const char* series; // of the main graph and of the bars
    };
    const Case cases[] = {
        {"too large to read", "99999999999", "Batch", "Lot-A,Lot-B"},
        {"too large to read, by its low bits a user variable", "4294967809", "Batch", "Lot-A,Lot-B"},
        {"1024", "1024", "Batch", "Lot-A,Lot-B"},
        {"negative", "-1024", "Batch", "Lot-A,Lot-B"},
        {"a gap between the choices", "14", "Batch", "Lot-A,Lot-B"},
        {"the user variable", "513", "Humidity", "High,Low"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Started started;
        frmMain* main = started.main;
        ASSERT_NE(main, nullptr);
        const QStringList paths = TwoWallFilesWithVariables(started.env.dir, {QStringLiteral("wall-1"),
                                                                              QStringLiteral("wall-2")});
        ASSERT_EQ(paths.size(), 2);
        std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(paths.first());
        ASSERT_NE(group, nullptr);
        group->GetMainGraph()->SetSeriesBy(513, QStringLiteral("Humidity"));
        test::CreateIndexGraphs(main, group, {QStringLiteral("WFA")});
        QString path = started.env.dir.filePath(QStringLiteral("damaged.sv4"));
        ASSERT_TRUE(main->SaveSessionFile(path, false));
        {
            pugi::xml_document document;
            ASSERT_TRUE(document.load_file(QFile::encodeName(path).constData()));
            const pugi::xpath_node_set setups = document.select_nodes("//DGO_Graph/Setup");
            ASSERT_GE(setups.size(), 1U);
            for (const pugi::xpath_node& setup : setups) {
                setup.node().child("SeriesBy").text() = k.code;
                setup.node().child("SeriesByStr").text() = "Humidity";
            }
            ASSERT_TRUE(document.save_file(QFile::encodeName(path).constData()));
        }
        for (const bool savedAgain : {false, true}) {
            SCOPED_TRACE(savedAgain ? "saved and opened again" : "the damaged session opened");
            if (savedAgain)
                test::OpenAfresh(main, QDir(started.env.dir.path()));
            else
                ASSERT_TRUE(main->LoadSession(path));
            group = test::AutomaticGroupWith(paths.first());
            ASSERT_NE(group, nullptr);
            test::ShowGroupObject(main, group, clsDataGroupObject::TypeGraph);
            clsGraph& graph = *group->GetMainGraph();
            EXPECT_EQ(SeriesNames(graph).join(u',').toStdString(), k.series);
            QString field;
            SetModalRunner([&field](QDialog& dialog) {
                auto* form = dynamic_cast<frmManageLineGraph*>(&dialog);
                EXPECT_NE(form, nullptr);
                if (!form)
                    return 0;
                field = form->SeriesDropDown()->ValueText();
                form->CancelButton()->click();
                return dialog.result();
            });
            ctrlGCanvas& canvas = main->GCanvas()->Canvas();
            ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::Graph, 0, 0, 0));
            canvas.RunObjectMenuCommand({CanvasMenu::mnuOManageGraph, -1});
            SetModalRunner({});
            EXPECT_EQ(field.toStdString(), k.choice);
            EXPECT_EQ(graph.SeriesByStr().toStdString(), k.choice);
            test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
            main->IndexGraphsCtrl()->repaint();
            ASSERT_NE(Thumbnail(main, 0), nullptr);
            EXPECT_EQ(SeriesNames(*Thumbnail(main, 0)).join(u',').toStdString(), k.series);
        }
        App().Session_Dirty(false);
    }
}

} // namespace managedindex
