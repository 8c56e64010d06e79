// The bars of the index graphs take the colour their series has in the main
// graph, whether or not the index graphs were on show when the series came:
// drawn live, saved while another tab shows, and in the session opened again.
#include "GroupObjectsTestSupport.h"
#include "MainWindowTestSupport.h"
#include "SampleCopies.h"
#include "analyses/clsIndexList.h"
#include "analyses/ctrlIndexGraphs.h"
#include "analyses/frmManageIndexGraphs.h"
#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "datafile/clsDataFile.h"
#include "datagroup/IDataGroupIndexList.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "dialogs/frmEditDFUserVars.h"
#include "drawing/clsGDIBrush.h"
#include "graph/clsGraph.h"
#include "platform/KeyedGrid.h"
#include "platform/modDialogServicesWidgets.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace sorvala;

namespace barcolours {
namespace {

using Env = test::StartedMainWindow;

// The palette's series colours start here: series colour i is entry 48 + i.
constexpr qint32 kFirstSeriesColour = 48;

const QStringList kResults{QStringLiteral("Cohesion"), QStringLiteral("UYS"), QStringLiteral("MPS"),
                           QStringLiteral("FF"), QStringLiteral("Rel (p)")};

// Tools > Edit Data File User Variables: the first file's value of the
// group's one variable typed anew, then Save.
void TypeUserValue(frmMain* main, const QString& value)
{
    int opened = 0;
    SetModalRunner([&](QDialog& dialog) {
        ++opened;
        auto* form = dynamic_cast<frmEditDFUserVars*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return static_cast<int>(QDialog::Rejected);
        dialog.show();
        KeyedGrid& grid = *form->Grid();
        grid.SetCurrentCell(1, grid.ColumnIndex(QStringLiteral("var_00")));
        // The first key opens the cell's edit box, which takes the rest.
        QTest::keyClicks(&grid, value.left(1));
        QTest::keyClicks(form->EditBox(), value.mid(1));
        QTest::keyClick(form->EditBox(), Qt::Key_Return);
        form->SaveButton()->click();
        return dialog.result();
    });
    test::Item(main, "mnuToolsEditDFUserVariables")->trigger();
    SetModalRunner({});
    EXPECT_EQ(opened, 1);
}

// The colour each bar is drawn in: its series' fill colour, a palette entry.
// One line per bar: graph, series, palette entry.
QString BarColours(const clsDataGroup& group)
{
    QStringList lines;
    clsIndexList* list = test::IndexListOf(group);
    for (qint32 g = 0; list && g < list->IndexGraphCount(); ++g) {
        clsGraph& graph = *list->IndexGraph(g);
        for (const auto& series : graph.SeriesList().SeriesCollection()) {
            const std::shared_ptr<clsGDIBrush> fill = series->PointFillBrush();
            lines << QStringLiteral("%1|%2|%3")
                         .arg(g)
                         .arg(series->SeriesIDStr())
                         .arg(fill ? QString::number(fill->ColourIndex(0)) : QStringLiteral("none"));
        }
    }
    return lines.join(u'\n');
}

// Each bar in the colour of the main-graph series it stands for.
void ExpectMainGraphColours(const clsDataGroup& group)
{
    QHash<QString, qint32> mainColours;
    for (const auto& series : group.GetMainGraph()->SeriesList().SeriesCollection())
        mainColours.insert(series->SeriesIDStr(), kFirstSeriesColour + series->SeriesColourIndex());
    ASSERT_EQ(mainColours.size(), 3);
    QSet<qint32> distinct(mainColours.cbegin(), mainColours.cend());
    EXPECT_EQ(distinct.size(), 3) << "the main graph's series share a colour";
    clsIndexList* list = test::IndexListOf(group);
    ASSERT_NE(list, nullptr);
    for (qint32 g = 0; g < list->IndexGraphCount(); ++g) {
        clsGraph& graph = *list->IndexGraph(g);
        EXPECT_EQ(graph.SeriesList().count(), 3) << "graph " << g;
        for (const auto& series : graph.SeriesList().SeriesCollection()) {
            SCOPED_TRACE(QStringLiteral("graph %1 series %2").arg(g).arg(series->SeriesIDStr()).toStdString());
            ASSERT_TRUE(mainColours.contains(series->SeriesIDStr()));
            ASSERT_NE(series->PointFillBrush(), nullptr);
            EXPECT_EQ(series->PointFillBrush()->ColourIndex(0), mainColours.value(series->SeriesIDStr()));
        }
    }
}

} // namespace

// The main graph is split by the user variable Lot (L1, L1, L2); a new value
// typed for one file makes a third series, and with it a third bar in every
// index graph, while the main graph shows. The session is saved then, with
// the index graphs off screen, after they showed as thumbnails or with one
// of them open. Each bar takes its series' main-graph colour, as the next
// drawing shows it and as the session opened again draws it.
TEST(frmMainIndexBarColours, ANewSeriesBarTakesItsMainGraphColourSavedWhileHidden)
{
    struct Route {
        const char* name;
        bool oneOpen;       // one graph open on the tab rather than the thumbnails
        bool shownAfterNew; // the tab shown once more after the new value, then left
    };
    const QList<Route> routes = {
        {"thumbnails, the new value made while the main graph shows", false, false},
        {"one graph open, shown again after the new value", true, true},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        main->resize(1000, 700);
        const QStringList paths = test::WriteSampleCopies(env.dir, 3, true);
        const QStringList shear{paths.at(1), paths.at(9), paths.at(17)};
        ASSERT_TRUE(Env::Import(shear));
        std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(shear[0]);
        ASSERT_NE(group, nullptr);
        const char* lots[] = {"L1", "L1", "L2"};
        for (qsizetype i = 0; i < shear.size(); ++i) {
            for (const auto& file : group->DataFileList()->FileCollection()) {
                if (file->DFNameFull() == shear[i])
                    file->UserVariable_Add(QStringLiteral("Lot"), QString::fromLatin1(lots[i]));
            }
        }
        // What Manage Graph does once the user chose the variable Lot.
        test::ShowGroupObject(main, group, clsDataGroupObject::TypeGraph);
        group->GetMainGraph()->SetSeriesBy(512, QStringLiteral("Lot"));
        group->ApplyManageGraph();
        ASSERT_EQ(group->GetMainGraph()->SeriesList().count(), 2);
        test::CreateIndexGraphs(main, group, kResults);
        if (route.oneOpen)
            emit main->IndexGraphsCtrl()->ThumbCanvas(2)->Canvas().MouseDblClick();

        test::ShowGroupObject(main, group, clsDataGroupObject::TypeGraph);
        TypeUserValue(main, QStringLiteral("L3"));
        ASSERT_EQ(group->GetMainGraph()->SeriesList().count(), 3);
        if (route.shownAfterNew) {
            // The open graph is drawn with the new bar; the others wait.
            test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
            test::ShowGroupObject(main, group, clsDataGroupObject::TypeGraph);
        }
        QString path = env.dir.filePath(QStringLiteral("colours.sv4"));
        ASSERT_TRUE(main->SaveSessionFile(path, false));

        // Live: the index graphs drawn as their tab shows them.
        test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
        if (test::IndexListOf(*group)->CurrentMode() != 0)
            main->IndexGraphsCtrl()->cmdMin()->click();
        {
            SCOPED_TRACE("live");
            ExpectMainGraphColours(*group);
        }
        const QString live = BarColours(*group);

        ASSERT_TRUE(main->LoadSession(path));
        group = test::AutomaticGroupWith(shear[0]);
        ASSERT_NE(group, nullptr);
        {
            SCOPED_TRACE("opened again, as read");
            EXPECT_EQ(BarColours(*group).toStdString(), live.toStdString());
        }
        test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
        if (test::IndexListOf(*group)->CurrentMode() != 0)
            main->IndexGraphsCtrl()->cmdMin()->click();
        SCOPED_TRACE("opened again, drawn");
        ExpectMainGraphColours(*group);
        EXPECT_EQ(BarColours(*group).toStdString(), live.toStdString());
    }
}

} // namespace barcolours
