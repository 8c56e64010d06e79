// A user group that is closed takes its results with it: its files, and the
// index graphs of the groups that keep them, are those of the session saved
// then and opened again, which never held the closed group.
#include "GroupObjectsTestSupport.h"
#include "MainWindowTestSupport.h"
#include "SampleCopies.h"
#include "analyses/clsIndexList.h"
#include "analyses/ctrlIndexGraphs.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsEqn.h"
#include "datagroup/IDataGroupIndexList.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "dialogs/frmNewMainGraph.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphText.h"
#include "platform/KeyedGrid.h"
#include "platform/KeyedTabStrip.h"
#include "platform/modDialogServicesWidgets.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"

#include <QFile>
#include <QHash>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <algorithm>
#include <cstring>
#include <pugixml.hpp>

using namespace sorvala;

namespace closedgroup {
namespace {

using Env = test::StartedMainWindow;

QString Number(float value)
{
    return QString::number(static_cast<double>(value), 'g', 9);
}

// Every equation of every file of the session, as the windows read it: its
// names, units and flags, its own value or the value of each series that
// worked it out, and the value a file's lists show (the series that shows
// the file).
QString FilesShown()
{
    QList<std::shared_ptr<clsDataFile>> files;
    for (const auto& file : App().DataFileList()->FileCollection())
        files << file;
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a->DFNameFull() < b->DFNameFull(); });
    QStringList lines;
    for (const auto& file : files) {
        lines << QStringLiteral("file ") + QFileInfo(file->DFNameFull()).fileName();
        for (const auto& equation : file->EquationList()) {
            QStringList fields{equation->EquName_Current(),   equation->Units(),
                               equation->Description(),       QString::number(equation->Grouped()),
                               QString::number(equation->InError()), QString::number(equation->DisplayByDefault())};
            if (equation->Grouped()) {
                for (qint32 s = 0; s < equation->SeriesValueCount(); ++s)
                    fields << QStringLiteral("series %1 %2").arg(Number(equation->SeriesValueSng(s)))
                                  .arg(equation->SeriesValueInError(s));
            } else {
                fields << Number(equation->Result_Sng());
            }
            float value = 0.0F;
            QString units;
            bool grouped = false;
            bool inError = false;
            qint32 seriesUID = 0;
            if (file->GetEqnValue(equation->EquName_Current(), value, units, grouped, inError, seriesUID, true,
                                  file->AnalysisTypeID()))
                fields << QStringLiteral("shown %1 %2 %3").arg(Number(value)).arg(units).arg(inError);
            lines << QStringLiteral("  ") + fields.join(u'|');
        }
    }
    return lines.join(u'\n');
}

// Every index graph of every group as its tab draws it: its titles and bars.
QString IndexGraphsShown(frmMain* main)
{
    QStringList lines;
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        for (qint32 i = 0; i < group->ObjectCount(); ++i) {
            if (group->Object(i)->ObjectType() != clsDataGroupObject::TypeIndexList)
                continue;
            main->SelectDataGroup(group, true);
            main->SelectDataGroupObjectTab(i, true);
            const std::shared_ptr<IDataGroupIndexList> shared = group->GetIndexList();
            clsIndexList* list = shared ? shared->AsIndexList() : nullptr;
            for (qint32 g = 0; list && g < list->IndexGraphCount(); ++g) {
                clsGraph& graph = *list->IndexGraph(g);
                lines << QStringLiteral("%1 graph %2|%3|%4")
                             .arg(group->DataGroupName())
                             .arg(g)
                             .arg(graph.TitleText()->ShownText())
                             .arg(graph.Y1TitleText()->ShownText());
                for (const auto& series : graph.SeriesList().SeriesCollection()) {
                    for (qint32 p = 0; p < series->PointCount(); ++p) {
                        clsSeriesPoint& bar = *series->Point(p);
                        lines << QStringLiteral("  %1|%2|%3|%4")
                                     .arg(series->SeriesIDStr())
                                     .arg(bar.GroupIDStr())
                                     .arg(bar.YValueAvailable())
                                     .arg(Number(bar.YValue_Real()));
                    }
                }
            }
        }
    }
    return lines.join(u'\n');
}

// Both overviews as the user reads them: each row's cells under their
// headers (the columns' order and the rows' order follow the session's
// history, not its content).
QString OverviewsShown(frmMain* main)
{
    QStringList lines;
    for (KeyedGrid* grid : {main->FileOverviewGrid(), main->IndexOverviewGrid()}) {
        QStringList rows;
        for (qint32 r = 1; r <= grid->Rows(); ++r) {
            QStringList cells;
            for (qint32 c = 2; c <= grid->Columns(); ++c) {
                if (grid->ColumnVisible(c))
                    cells << grid->ColumnHeader(c) + QLatin1Char('=') + grid->CellFormattedText(r, c);
            }
            cells.sort();
            rows << cells.join(u'|');
        }
        rows.sort();
        lines << QStringLiteral("overview rows %1").arg(grid->Rows()) << rows;
    }
    return lines.join(u'\n');
}

std::shared_ptr<clsDataGroup> UserGroup()
{
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        if (group && group->IsUser())
            return group;
    }
    return nullptr;
}

// Graphs > Create New Main Graph over every file.
void CreateUserGroup(frmMain* main)
{
    SetModalRunner([](QDialog& dialog) {
        auto* form = dynamic_cast<frmNewMainGraph*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return int(QDialog::Rejected);
        for (int i = 0; i < form->FileList()->topLevelItemCount(); ++i)
            form->FileList()->topLevelItem(i)->setCheckState(0, Qt::Checked);
        form->CreateButton()->click();
        return dialog.result();
    });
    test::Item(main, "mnuGraphsCreateMainGraph")->trigger();
    SetModalRunner({});
}

// The group's tab closed, Yes.
void CloseGroupTab(frmMain* main, const std::shared_ptr<clsDataGroup>& group)
{
    KeyedTabStrip* tabs = main->DataGroupTabs();
    for (qint32 t = 2; t <= tabs->Count(); ++t) {
        tabs->Select(t);
        if (main->CurrentDataGroup() != group)
            continue;
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("following graph?"), vbYes);
        emit tabs->TabBar()->tabCloseRequested(t - 1);
        return;
    }
    ADD_FAILURE() << "no tab of the group";
}

// Index Graphs tab, Auto-Create all individual Index Graphs.
void CreateAllIndexGraphs(frmMain* main, const std::shared_ptr<clsDataGroup>& group)
{
    main->SelectDataGroup(group, true);
    for (qint32 i = 0; i < group->ObjectCount(); ++i) {
        if (group->Object(i)->ObjectType() == clsDataGroupObject::TypeIndexList) {
            main->SelectDataGroupObjectTab(i, true);
            main->IndexGraphsCtrl()->cmdCreateIndexGraphs_Auto_All()->click();
            return;
        }
    }
    ADD_FAILURE() << "no index list";
}

// A wall-friction, a compressibility and a shear-cell test in a user group
// made by Create New Main Graph, a second shear-cell test imported after it,
// and every index graph of the three files' own groups auto-created.
void MakeMixedUserGroup(frmMain* main, const Env& env)
{
    main->resize(1000, 700);
    const QStringList samples = test::WriteSampleCopies(env.dir, 2);
    const QString wall = samples.at(4);
    const QString compressibility = samples.at(5);
    const QStringList shear{samples.at(1), samples.at(9)};
    ASSERT_TRUE(Env::Import({wall, compressibility, shear[0]}));
    CreateUserGroup(main);
    ASSERT_NE(UserGroup(), nullptr);
    ASSERT_TRUE(Env::Import({shear[1]}));
    for (const QString& path : {wall, compressibility, shear[0]})
        CreateAllIndexGraphs(main, test::AutomaticGroupWith(path));
}

// The files, the index graphs and the overviews as the windows show them.
QString AllShown(frmMain* main)
{
    return FilesShown() + QStringLiteral("\n") + IndexGraphsShown(main) + QStringLiteral("\n") + OverviewsShown(main);
}


// Every point list the session file holds besides the master list, each
// point by what its master point names (file number and step or equation),
// and each reference that names no master point as "names nothing" with the
// attributes it was written with.
QString SavedPointLists(const QString& path)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(QFile::encodeName(path).constData());
    if (!parsed)
        return QStringLiteral("unreadable: ") + QString::fromUtf8(parsed.description());
    QHash<QString, QString> master;
    const pugi::xml_node global = document.select_node("//GlobalDataPoints").node();
    for (const pugi::xml_node point : global.children()) {
        QString names = QStringLiteral("DF=%1").arg(QString::fromUtf8(point.attribute("DF").value()));
        if (point.attribute("DS"))
            names += QStringLiteral(" DS=%1").arg(QString::fromUtf8(point.attribute("DS").value()));
        if (point.attribute("DE"))
            names += QStringLiteral(" DE=%1").arg(QString::fromUtf8(point.attribute("DE").value()));
        master.insert(QString::fromUtf8(point.attribute("UID").value()), names);
    }
    QStringList lines;
    for (const pugi::xpath_node& found : document.select_nodes("//*[@Type='DataPointList']")) {
        const pugi::xml_node list = found.node();
        // An empty list reads back as no list at all.
        if (list == global || !list.first_child())
            continue;
        QStringList where;
        for (pugi::xml_node n = list; n && n.type() == pugi::node_element; n = n.parent())
            where.prepend(QString::fromUtf8(n.name()));
        lines << where.join(u'/') + QStringLiteral(" Count=") + QString::fromUtf8(list.attribute("Count").value());
        for (const pugi::xml_node point : list.children()) {
            const QString uid = QString::fromUtf8(point.attribute("UID").value());
            if (master.contains(uid)) {
                lines << QStringLiteral("  ") + master.value(uid);
            } else {
                QStringList written;
                for (const pugi::xml_attribute a : point.attributes()) {
                    if (std::strcmp(a.name(), "UID") != 0)
                        written << QString::fromUtf8(a.name()) + QStringLiteral("=\"") + QString::fromUtf8(a.value())
                                       + QLatin1Char('"');
                }
                lines << QStringLiteral("  names nothing: ") + written.join(u' ');
            }
        }
    }
    return lines.join(u'\n');
}

} // namespace

// A user group over a wall-friction test, a compressibility test and a
// shear-cell test works out wall-friction angles for all three files; a
// second shear-cell test then joins the shear-cell group, whose index graphs
// take in every result its files hold, those of the user group too. Closed,
// the user group takes its results with it: the files, the index graphs of
// every group and the overviews are those of the session saved then and
// opened again, live as opened.
TEST(frmMainClosedUserGroup, ItsResultsLeaveTheFilesAsTheSessionOpenedAgainHasThem)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    ASSERT_NO_FATAL_FAILURE(MakeMixedUserGroup(main, env));
    const std::shared_ptr<clsDataGroup> user = UserGroup();
    const auto shown = [main] { return AllShown(main); };
    const QString before = shown();
    // The user group wrote its angles onto the shear-cell tests, and the
    // shear-cell group's index graphs read them.
    ASSERT_TRUE(before.contains(QStringLiteral("Shear Cell 9kPa graph 10|Parameter: WFA|WFA, \u00BA")))
        << before.toStdString();
    CloseGroupTab(main, user);
    ASSERT_EQ(UserGroup(), nullptr);
    const QString live = shown();
    QString path = env.dir.filePath(QStringLiteral("closed.sv4"));
    ASSERT_TRUE(main->SaveSessionFile(path, false));
    ASSERT_TRUE(main->LoadSession(path));
    EXPECT_EQ(live.toStdString(), shown().toStdString());
}


// The same route with the session saved and opened again before the user
// group is closed: the marks of which results the user group's series made
// in its files are not lost with the open, so the close leaves the files,
// the index graphs and the overviews as the close in one run leaves them,
// and as the session saved then opens.
TEST(frmMainClosedUserGroup, ClosedAfterTheSessionWasOpenedAgainItLeavesWhatAClosedInOneRunLeaves)
{
    QStringList closed;
    for (const bool openedBetween : {false, true}) {
        SCOPED_TRACE(openedBetween ? "saved and opened again before the close" : "closed in the same run");
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        ASSERT_NO_FATAL_FAILURE(MakeMixedUserGroup(main, env));
        if (openedBetween)
            test::OpenAfresh(main, QDir(env.dir.path()));
        const std::shared_ptr<clsDataGroup> user = UserGroup();
        ASSERT_NE(user, nullptr);
        const auto shown = [main] { return AllShown(main); };
        ASSERT_TRUE(shown().contains(QStringLiteral("Shear Cell 9kPa graph 10|Parameter: WFA|WFA, \u00BA")));
        CloseGroupTab(main, user);
        ASSERT_EQ(UserGroup(), nullptr);
        const QString live = shown();
        closed << live;
        QString path = env.dir.filePath(QStringLiteral("closed.sv4"));
        ASSERT_TRUE(main->SaveSessionFile(path, false));
        ASSERT_TRUE(main->LoadSession(path));
        EXPECT_EQ(live.toStdString(), shown().toStdString());
    }
    ASSERT_EQ(closed.size(), 2);
    EXPECT_EQ(closed.at(0).toStdString(), closed.at(1).toStdString());
}

// The user group closed and the session saved: the equations the group made
// left the files, and with them their points. No point list of the session
// file names a point the session no longer has (a reference written with no
// file and no equation); the file opens without a word, holds what the live
// session showed, and saved again writes the same point lists.
TEST(frmMainClosedUserGroup, TheSessionSavedAfterTheCloseHoldsNoPointTheSessionLetGo)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    ASSERT_NO_FATAL_FAILURE(MakeMixedUserGroup(main, env));
    const std::shared_ptr<clsDataGroup> user = UserGroup();
    CloseGroupTab(main, user);
    ASSERT_EQ(UserGroup(), nullptr);
    const auto shown = [main] { return AllShown(main); };
    const QString live = shown();
    QString path = env.dir.filePath(QStringLiteral("closed.sv4"));
    ASSERT_TRUE(main->SaveSessionFile(path, false));
    const QString saved = SavedPointLists(path);
    EXPECT_FALSE(saved.contains(QStringLiteral("names nothing"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("EquationList"))) << saved.toStdString();
    {
        // A message box would fail the test: the file opens without a word.
        test::ScopedMessageBoxResponder boxes;
        ASSERT_TRUE(main->LoadSession(path));
        EXPECT_EQ(boxes->ShownBoxes().size(), 0);
    }
    EXPECT_EQ(live.toStdString(), shown().toStdString());
    QString again = env.dir.filePath(QStringLiteral("again.sv4"));
    ASSERT_TRUE(main->SaveSessionFile(again, false));
    EXPECT_EQ(saved.toStdString(), SavedPointLists(again).toStdString());
}

} // namespace closedgroup
