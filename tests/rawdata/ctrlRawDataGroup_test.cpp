// The raw-data view of a data group, driven offscreen: the grid of steps as
// filled from the model, the layout of one to three graphs, the splitter, the
// options and grid menus and the grid's tick commands.
#include "../output/OfficeExportCapture.h"
#include "model/DataGroupTestSupport.h"
#include "platform/KeyedGrid.h"
#include "rawdata/clsRangeSg.h"
#include "rawdata/clsRawData.h"
#include "rawdata/ctrlQGraph.h"
#include "rawdata/ctrlRawData.h"
#include "rawdata/ctrlRawDataGroup.h"
#include "rawdata/ctrlRawDataWidget.h"
#include "rawdata/modRawDataWidgets.h"
#include "support/PopupResponder.h"
#include "support/TestEnvironment.h"
#include "platform/modDialogServices.h"
#include "support/TestResponders.h"
#include "ui/clsSplit.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <array>

using namespace sorvala;

namespace {

// Fixture on the group session that imports data files and looks up the group's raw-data model;
// each test builds its own view, shows it, then associates the model, and the helpers read and set
// the grid's ticks and selection by 1-based row.
class RawDataGroupView : public test::GroupSession {
protected:
    // Imports the files (each of program P) and answers the group's raw-data model.
    std::shared_ptr<clsRawData> GroupModel(const QList<std::pair<QString, test::DataFileBuilder>>& files)
    {
        Import(files);
        // Only group 0 is looked at; a failed import leaves none, and answering null lets the
        // caller's ASSERT_TRUE stop the test.
        const auto group = Group(0);
        if (!group)
            return nullptr;
        // The first object of raw-data type decides the result: dynamic_pointer_cast gives null if
        // its data is not a clsRawData, and a group with no such object also ends in null.
        for (const auto& object : group->Objects()) {
            if (object->ObjectType() == clsDataGroupObject::TypeRawData)
                return std::dynamic_pointer_cast<clsRawData>(object->RawData());
        }
        return nullptr;
    }
    std::shared_ptr<clsRawData> ThreeFiles()
    {
        // Three files of program P, each given 2 as ProgramFile's second argument, fill the grid
        // with six rows, as ClicksAndKeysToggleTicks asserts.
        return GroupModel({{QStringLiteral("P_1"), test::ProgramFile(QStringLiteral("P"), 2)},
                           {QStringLiteral("P_2"), test::ProgramFile(QStringLiteral("P"), 2)},
                           {QStringLiteral("P_3"), test::ProgramFile(QStringLiteral("P"), 2)}});
    }
    // Waits up to 60 s for the window to be exposed, so geometry and visibility checks see a
    // laid-out view; the ASSERT here returns only from this helper.
    static void Show(ctrlRawDataGroup& view, const QSize& size = QSize(600, 520))
    {
        view.resize(size);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 60000));
    }
    // Reads column 1's icon on each row, from 1 to Rows(), as "x" for the on-tick image and "-"
    // for any other icon, so a whole grid's ticks compare as one list, e.g. {"-", "x"} when row 1
    // is off and row 2 on.
    static QStringList Ticks(const KeyedGrid& grid)
    {
        QStringList ticks;
        for (qint32 r = 1; r <= grid.Rows(); ++r)
            ticks << (grid.CellIcon(r, 1) == clsRawData::kTickImageOn ? QStringLiteral("x") : QStringLiteral("-"));
        return ticks;
    }
    static void SelectRows(KeyedGrid& grid, const QList<qint32>& rows)
    {
        // Clearing first makes the selection exactly the given rows; each row is selected through
        // its column 1 cell.
        grid.clearSelection();
        for (const qint32 r : rows)
            grid.CellSelected(r, 1, true);
    }
};

} // namespace

TEST_F(RawDataGroupView, TheGridShowsTheStepsInBandsWithTicksAndKeys)
{
    // File A gets 2 and file B gets 1 as the second argument, and the grid then has three rows,
    // rows 1 and 2 from A and row 3 from B.
    const auto model = GroupModel({{QStringLiteral("A"), test::ProgramFile(QStringLiteral("P"), 2)},
                                   {QStringLiteral("B"), test::ProgramFile(QStringLiteral("P"), 1)}});
    ASSERT_TRUE(model);
    ctrlRawDataGroup view;
    Show(view);
    view.AssociateRawData(model);
    const KeyedGrid& grid = view.grdDataSets();
    // Column 6 is the warning column: it stays hidden while no step has an import warning and
    // shows once one does.
    ASSERT_EQ(grid.Columns(), 6);
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_FALSE(grid.ColumnVisible(6));
    EXPECT_EQ(grid.ColumnWidth(1), 20);
    EXPECT_EQ(grid.ColumnWidth(2), 30);
    // The band colour follows the file column: A's two rows share one colour and B's row gets the
    // other.
    const QList<QColor> bands{QColor(235, 245, 255), QColor(235, 245, 255), QColor(215, 235, 245)};
    const QStringList numbers{"1.", "2.", "3."};
    // Step names restart per file, so B's only step is "Test [1]" again.
    const QStringList sets{"Test [1]", "Test [2]", "Test [1]"};
    for (qint32 r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(grid.CellFormattedText(r, 2), numbers[r - 1]);
        EXPECT_EQ(grid.CellFormattedText(r, 3), sets[r - 1]);
        EXPECT_EQ(grid.CellFormattedText(r, 5), r < 3 ? QStringLiteral("A") : QStringLiteral("B"));
        for (qint32 c = 2; c <= 5; ++c) {
            EXPECT_EQ(grid.CellBackColor(r, c), bands[r - 1]);
            EXPECT_EQ(grid.CellForeColor(r, c), QColor(0, 0, 255));
        }
        // The tick column takes no band colour; every row starts ticked and is keyed by the UID
        // string of the default collection's item at the same 1-based index.
        EXPECT_FALSE(grid.CellBackColor(r, 1).isValid());
        EXPECT_EQ(grid.CellIcon(r, 1), clsRawData::kTickImageOn);
        EXPECT_EQ(grid.CellKey(r, 1), model->CollDataSets_Default()->Item(r)->UIDStr());
    }

    // A warning shows its column in orange; the selected row follows its tag.
    model->CollDataSets_Default()->Item(3)->AddImportWarnings(QStringLiteral("Samples missing"), QString());
    // The key is read before the refill so the check after it can show that row 3 still holds the
    // same step.
    const QString tag = grid.CellKey(3, 1);
    SelectRows(view.grdDataSets(), {3});
    // The grid is filled again while row 3 is selected; the selection must stay on row 3 after the
    // refill.
    PopulateGridView(*model, view.grdDataSets(), nullptr, false, true);
    EXPECT_TRUE(grid.ColumnVisible(6));
    // The warning cell's text turns orange, and column 6 becomes visible.
    EXPECT_EQ(grid.CellForeColor(3, 6), QColor(255, 122, 0));
    EXPECT_EQ(grid.SelectedRows(), QList<qint32>{3});
    EXPECT_EQ(grid.CellKey(3, 1), tag);
}

TEST_F(RawDataGroupView, GraphsAreLaidOutByOrientationAndCount)
{
    const auto model = ThreeFiles();
    ASSERT_TRUE(model);
    ctrlRawDataGroup view;
    Show(view);
    view.AssociateRawData(model);
    // Orientation 2 is set before the count goes to three, so the graphs first load stacked.
    model->GraphOrientation(2);
    view.SetGraphCount(3);
    view.Refresh();
    ASSERT_EQ(view.LoadedGraphCount(), 3);
    struct Case {
        qint32 orientation;
        QList<QRect> rects;
        QList<bool> xTitleHidden;
    };
    // With the top panel at 600 x 300, orientation 2 stacks three graphs 100 high, each
    // overlapping the one above by a pixel (tops 0, 99, 198); orientation 1 puts them side by side
    // 200 wide (lefts 0, 199, 398). Only in the stack do graphs hide their X title, all but the
    // bottom one.
    const QList<Case> cases{
        {2, {QRect(0, 0, 600, 100), QRect(0, 99, 600, 100), QRect(0, 198, 600, 100)}, {true, true, false}},
        {1, {QRect(0, 0, 200, 300), QRect(199, 0, 200, 300), QRect(398, 0, 200, 300)}, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        model->GraphOrientation(c.orientation);
        view.picTop()->resize(600, 300);
        view.ArrangeGraphs();
        for (qint32 i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(view.Graph(i)->geometry(), c.rects[i]);
            EXPECT_EQ(view.Graph(i)->RawData().HideXTitle(), c.xTitleHidden[i]);
            // With more than one graph loaded, each graph hides its overview strip and knows there
            // are three graphs.
            EXPECT_TRUE(view.Graph(i)->RawData().HideOverview());
            EXPECT_EQ(view.Graph(i)->RawData().SiblingGraphCount(), 3);
        }
    }
    // Three to one unloads 2 then 1; one graph shows its overview strip again.
    QSignalSpy unloaded(&view, &ctrlRawDataGroup::GraphUnloaded);
    // Unloading goes from the highest index down, so three to one emits 2 and then 1.
    view.SetGraphCount(1);
    ASSERT_EQ(unloaded.count(), 2);
    EXPECT_EQ(unloaded[0][0].toInt(), 2);
    EXPECT_EQ(unloaded[1][0].toInt(), 1);
    EXPECT_EQ(view.LoadedGraphCount(), 1);
    EXPECT_FALSE(view.Graph(0)->RawData().HideOverview());
    EXPECT_EQ(view.ShownGraphCount(), 1);
    QSignalSpy loaded(&view, &ctrlRawDataGroup::GraphLoaded);
    // Going back to two loads index 1 only, and graph 0 hides its overview again.
    view.SetGraphCount(2);
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_EQ(loaded[0][0].toInt(), 1);
    EXPECT_TRUE(view.Graph(0)->RawData().HideOverview());
}

// The Menu button over the first graph's corner leaves that graph's Y titles
// and tick labels free, in each language and with one to three graphs; the
// graphs below it keep their full height.
TEST_F(RawDataGroupView, TheMenuButtonCoversNoTitleOrTickLabel)
{
    const auto model = ThreeFiles();
    ASSERT_TRUE(model);
    // Each language id gives other title and label texts, so the button's fit is checked once per
    // language.
    for (const qint32 language : {9, 1031, 1036, 3082}) {
        SCOPED_TRACE(language);
        gCurrentLanguageId = language;
        // A new view is built inside the loop, after the language id is set.
        ctrlRawDataGroup view;
        Show(view, QSize(700, 560));
        view.AssociateRawData(model);
        auto* menu = view.findChild<QPushButton*>(QStringLiteral("cmdMenu"));
        ASSERT_NE(menu, nullptr);
        for (const qint32 count : {1, 2, 3}) {
            SCOPED_TRACE(count);
            model->GraphOrientation(2);
            view.SetGraphCount(count);
            view.Refresh();
            // Pending events are processed so the button's place and the graphs' layout have
            // settled before they are measured.
            QCoreApplication::processEvents();
            ASSERT_TRUE(menu->isVisible());
            for (qint32 i = 0; i < count; ++i) {
                SCOPED_TRACE(i);
                ctrlRawDataWidget* graph = view.Graph(i);
                const ctrlQGraph& plot = *graph->RawData().QGraphMain();
                // The main plot's origin lies a pixel up and left of the widget's.
                const QRect covered = QRect(graph->mapFrom(menu->parentWidget(), menu->pos()), menu->size())
                                          .translated(1, 1)
                                          .intersected(QRect(QPoint(0, 0), graph->size() + QSize(1, 1)));
                // Only Y1 and Y2 title blocks with a non-empty area are checked; a title with zero
                // width or height has nothing to cover.
                for (const QGraphTitle* title : {&plot.Y1TitleBlock(), &plot.Y2TitleBlock()}) {
                    const clsQAreaPx& a = title->Area;
                    if (a.Width() > 0 && a.Height() > 0) {
                        EXPECT_FALSE(covered.intersects(QRect(a.Left(), a.Top(), a.Width(), a.Height())));
                    }
                }
                // The top tick label stands centred on the plot's top edge.
                const QGraphAxis& ticks = plot.Y1Tick();
                // The label's height is MaxLabelHeight and half of it lies above the plot's top,
                // e.g. a 12-pixel label spans from 6 above the top to 6 below.
                const QRect topLabel(ticks.Area.Left(), plot.PlotArea().Top() - static_cast<int>(ticks.MaxLabelHeight / 2),
                                     ticks.Area.Width(), static_cast<int>(ticks.MaxLabelHeight));
                EXPECT_FALSE(covered.intersects(topLabel)) << "label " << topLabel.top() << " button " << covered.bottom();
                // Only graph 0 lies under the button; every graph below it must reserve no corner
                // and so keeps its full height.
                if (i > 0) {
                    EXPECT_EQ(graph->RawData().QGraphMain()->ReservedTopLeft(), QSize());
                }
            }
        }
    }
    // The language id is global, so it is set back to 9 after the loop.
    gCurrentLanguageId = 9;
}

TEST_F(RawDataGroupView, TheSplitterTakesTheStoredProportionOnceAndStoresOnlyADrag)
{
    const auto model = ThreeFiles();
    ASSERT_TRUE(model);
    {
        // A proportion equal to the option is left alone: the message keeps its caption.
        App().Opts().RawData_SplitPercent(50.0f);
        // This view is never shown; the label's text is set before association so any rewrite of
        // the message would show.
        ctrlRawDataGroup view;
        view.lblResizeMsg()->setText(QStringLiteral("kept"));
        view.AssociateRawData(model);
        EXPECT_EQ(view.lblResizeMsg()->text(), QStringLiteral("kept"));
    }
    // With the option at 60, associating applies it once and the splitter reads 60.
    App().Opts().RawData_SplitPercent(60.0f);
    ctrlRawDataGroup view;
    Show(view);
    view.AssociateRawData(model);
    EXPECT_FLOAT_EQ(view.SplitMainH().Proportion(), 60.0f);
    view.SetGraphCount(2);
    view.Refresh();

    // Resizing stores nothing.
    App().Opts().RawData_SplitPercent(61.0f);
    // The option is set to 61 first, so a resize that stored its proportion would change it; it
    // must still read 61.
    view.resize(640, 560);
    QCoreApplication::processEvents();
    EXPECT_FLOAT_EQ(App().Opts().RawData_SplitPercent(), 61.0f);
    ASSERT_TRUE(view.Graph(0)->isVisible());

    // A drag hides the graphs and shows the message without drawing; the
    // release lays them out once and stores the proportion.
    QSignalSpy drawn0(view.Graph(0)->RawData().QGraphMain(), &ctrlQGraph::GraphDrawn);
    QSignalSpy drawn1(view.Graph(1)->RawData().QGraphMain(), &ctrlQGraph::GraphDrawn);
    clsSplit& split = view.SplitMainH();
    // The press is 1 pixel past the split's position, the move 21 and the release 41, so the split
    // moves by 41 - 1 = 40 pixels to start + 40.
    const qint32 start = split.Position();
    split.MouseDown(1, 0, 10.0f, static_cast<float>(start + 1), QPoint(100, 100));
    split.MouseMove(1, 0, 10.0f, static_cast<float>(start + 21), QPoint(100, 120));
    EXPECT_TRUE(view.lblResizeMsg()->isVisible());
    EXPECT_EQ(view.lblResizeMsg()->text(), QStringLiteral("Release mouse to resize graphs..."));
    EXPECT_FALSE(view.Graph(0)->isVisible());
    EXPECT_FALSE(view.Graph(1)->isVisible());
    // Neither graph draws while the drag is in progress.
    EXPECT_EQ(drawn0.count() + drawn1.count(), 0);
    split.MouseUp(1, 0, 10.0f, static_cast<float>(start + 41), QPoint(100, 140));
    EXPECT_FALSE(view.lblResizeMsg()->isVisible());
    EXPECT_TRUE(view.Graph(0)->isVisible());
    // The release lays the graphs out and each draws exactly once.
    EXPECT_EQ(drawn0.count(), 1);
    EXPECT_EQ(drawn1.count(), 1);
    EXPECT_EQ(split.Position(), start + 40);
    // The stored percent matches the new proportion within 0.05 and is no longer the 61 set
    // before.
    EXPECT_NEAR(App().Opts().RawData_SplitPercent(), split.Proportion(), 0.05f);
    EXPECT_NE(App().Opts().RawData_SplitPercent(), 61.0f);
}

TEST_F(RawDataGroupView, HeightRangeModeShowsTheIncrementBoxAndOneFixedGraph)
{
    const auto model = ThreeFiles();
    ASSERT_TRUE(model);
    // Height-range variable 5 plots stream 5 over stream 3.
    KeyedCollection<clsDataSet> steps;
    // All steps go into a keyed collection under their UID strings for AddDataSets.
    for (const auto& ds : *model->CollDataSets_All())
        steps.Add(ds, ds->UIDStr());
    qint32 hRange = 5;
    // Adding the steps with variable 5 puts the model into height-range mode; the count of 3 set
    // afterwards still leaves the view with one graph.
    model->AddDataSets(steps, hRange, 10.0f, 40.0f);
    model->GraphCount(3);
    ASSERT_TRUE(model->IsHRange());
    ctrlRawDataGroup view;
    Show(view);
    view.AssociateRawData(model);
    EXPECT_TRUE(view.chkUseIntegerValues()->isVisible());
    EXPECT_FALSE(view.chkShowAllDataSets()->isVisible());
    // The increment box takes the show-all box's place, with the same geometry, while the show-all
    // box is hidden.
    EXPECT_EQ(view.chkUseIntegerValues()->geometry(), view.chkShowAllDataSets()->geometry());
    EXPECT_FALSE(view.cmdMenu()->isVisible());
    EXPECT_EQ(view.LoadedGraphCount(), 1);
    // X is fixed to variable 3 and Y1 to the range variable 5; series highlighting and
    // axis-variable changes are off.
    EXPECT_EQ(model->VarX(), 3);
    EXPECT_EQ(model->VarY1(0), 5);
    EXPECT_FALSE(model->HighlightSeriesWhenOver());
    EXPECT_FALSE(view.Graph(0)->RawData().AllowAxisVariableChange());
    EXPECT_TRUE(view.Graph(0)->RawData().QGraphMain()->IsHRange());
    EXPECT_EQ(view.chkUseIntegerValues()->text(), QStringLiteral("Use 1mm Increments"));
}

TEST_F(RawDataGroupView, GraphsShareTheXWindowAndTheXVariable)
{
    const auto model = ThreeFiles();
    ASSERT_TRUE(model);
    ctrlRawDataGroup view;
    Show(view);
    view.AssociateRawData(model);
    view.SetGraphCount(3);
    view.Refresh();
    ASSERT_EQ(view.LoadedGraphCount(), 3);
    // Zooming graph 1 moves the others to its X window.
    const auto data = model->R_Data(1);
    // A quarter to a half of graph 1's full X span, e.g. for data X from 0 to 100 that is 25 to
    // 50.
    const float lo = data->MinX() + (data->MaxX() - data->MinX()) * 0.25f;
    const float hi = data->MinX() + (data->MaxX() - data->MinX()) * 0.5f;
    view.Graph(1)->RawData().SetZoomRangeX(lo, hi, true);
    for (qint32 i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Every graph, graph 1 included, ends with graph 1's current X window and zoom on.
        EXPECT_FLOAT_EQ(model->R_Current(i)->MinX(), model->R_Current(1)->MinX());
        EXPECT_FLOAT_EQ(model->R_Current(i)->MaxX(), model->R_Current(1)->MaxX());
        EXPECT_TRUE(model->UseZoom(i));
    }
    // "All Graphs to Full Scale" from the grid menu.
    test::ScopedPopupResponder popups;
    // A row is selected before the grid menu opens; the responder then picks the full-scale item,
    // which turns zoom off on every graph.
    SelectRows(view.grdDataSets(), {1});
    popups->Expect(QStringLiteral("mnuGridAllGraphsFullScale"));
    view.GridContextMenuRequest();
    for (qint32 i = 0; i < 3; ++i)
        EXPECT_FALSE(model->UseZoom(i)) << i;

    // An X variable chosen on one graph reaches every graph.
    qint32 value = 2;
    // Emitted on graph 2; the model's X variable and every graph's X variable follow it.
    emit view.Graph(2)->RawData().XValueVariableChanged(value);
    EXPECT_EQ(model->VarX(), 2);
    for (qint32 i = 0; i < 3; ++i)
        EXPECT_EQ(view.Graph(i)->RawData().XVariable(), 2) << i;
}

TEST_F(RawDataGroupView, TheOptionsMenuTicksItsStateAndRunsItsItems)
{
    const auto model = ThreeFiles();
    ASSERT_TRUE(model);
    ctrlRawDataGroup view;
    Show(view);
    view.AssociateRawData(model);
    test::ScopedPopupResponder popups;
    // Each click on the Menu button opens the options menu, and the responder picks the item it
    // expects.
    popups->Expect(QStringLiteral("mnuOptions_3_Graphs"));
    QTest::mouseClick(view.cmdMenu(), Qt::LeftButton);
    EXPECT_EQ(view.LoadedGraphCount(), 3);
    EXPECT_EQ(model->GraphCount(), 3);
    popups->Expect(QStringLiteral("mnuOptions_Color_File"));
    QTest::mouseClick(view.cmdMenu(), Qt::LeftButton);
    EXPECT_EQ(model->ColourBy(), 3);
    popups->Expect(QStringLiteral("mnuOrientationVertical"));
    QTest::mouseClick(view.cmdMenu(), Qt::LeftButton);
    EXPECT_EQ(model->GraphOrientation(), 1);
    // An empty expectation lets the menu show with no item picked, so its state after the three
    // changes above can be read.
    popups->Expect(QString());
    QTest::mouseClick(view.cmdMenu(), Qt::LeftButton);
    ASSERT_EQ(popups->ShownMenus().size(), 4);
    const auto& last = popups->ShownMenus().last();
    EXPECT_EQ(last.menuName, QStringLiteral("mnuOptions"));
    struct Expected {
        const char* name;
        bool visible;
        bool checked;
    };
    // Only the chosen count, orientation and colour items are ticked, the "never" data-points item
    // is ticked just when ShowDataPoints is 0, and the last five items are hidden.
    const Expected expected[] = {
        {"mnuOptions_3_Graphs", true, true},
        {"mnuOptions_1_Graphs", true, false},
        {"mnuOrientationVertical", true, true},
        {"mnuOrientationHorizontal", true, false},
        {"mnuOptions_Color_File", true, true},
        {"mnuOptions_ShowDataPoints_Never", true, model->ShowDataPoints() == 0},
        {"mnuOptions_HighlightSeriesWhenOver", false, false},
        {"mnuOptions_DisplayToolTopWhenOver", false, false},
        {"mnuOptions_ShowVLines", false, false},
        {"mnuOptions_SecondaryY", false, false},
        {"mnuOptions_SmoothData", false, false},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const auto* item = last.Find(QLatin1String(e.name));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->visible, e.visible);
        EXPECT_EQ(item->checked, e.checked);
    }
    // The image save and both exports run.
    ASSERT_TRUE(last.Find(QStringLiteral("mnuOptions_Save")));
    EXPECT_TRUE(last.Find(QStringLiteral("mnuOptions_Save"))->enabled);
    EXPECT_TRUE(last.Find(QStringLiteral("mnuOptions_ExportData_GroupByFile"))->enabled);
    EXPECT_TRUE(last.Find(QStringLiteral("mnuOptions_ExportData_GroupByGraph"))->enabled);
}

// "Group by Graph" and "Group by File" write the ticked steps and open the
// workbook: blocks side by side by graph, one block per file by file.
TEST_F(RawDataGroupView, TheExportItemsWriteAndOpenTheirWorkbooks)
{
    const auto model = ThreeFiles();
    ASSERT_TRUE(model);
    ctrlRawDataGroup view;
    Show(view);
    view.AssociateRawData(model);
    // The export writes the ticked steps; association leaves all of them ticked, so the count is
    // above zero.
    const qint32 ticked = model->CollDataSets_Selected()->Count();
    ASSERT_GT(ticked, 0);
    // The capture records every workbook opened and saved and the facts of its sheets, read back
    // below.
    test::ScopedExportCapture capture;
    test::ScopedPopupResponder popups;
    struct Case {
        const char* item;
        QString merges; // how the first step sheet's merges start
    };
    // By file the first file's label spans its X column and one per graph.
    const QString byFile = QStringLiteral("A1:%1%2").arg(QChar(u'A' + model->GraphCount())).arg(1);
    // By graph, the first merge only has to start with "A1:".
    for (const Case& c : {Case{"mnuOptions_ExportData_GroupByGraph", QStringLiteral("A1:")},
                          Case{"mnuOptions_ExportData_GroupByFile", byFile + u','}}) {
        SCOPED_TRACE(c.item);
        const qsizetype before = capture.Opened().size();
        popups->Expect(QLatin1String(c.item));
        QTest::mouseClick(view.cmdMenu(), Qt::LeftButton);
        ASSERT_EQ(capture.Opened().size(), before + 1);
        EXPECT_TRUE(QFileInfo(capture.Opened().last()).isFile());
        const auto facts = capture.LastFacts();
        const QStringList sheets = facts.value(QStringLiteral("sheets")).split(u',');
        // Sheet 0 is the overview; sheet 1 is the first step sheet, whose A3 cell has the
        // two-decimal format.
        ASSERT_GE(sheets.size(), 2);
        EXPECT_EQ(sheets[0], QStringLiteral("Overview"));
        EXPECT_TRUE(facts.value(sheets[1] + QStringLiteral("!merges")).startsWith(c.merges))
            << facts.value(sheets[1] + QStringLiteral("!merges")).toStdString();
        EXPECT_EQ(test::CellFact(facts, sheets[1] + QStringLiteral("!A3"), QStringLiteral("fmt")), QStringLiteral("0.00"));
    }
    // One file is saved for each of the two exports.
    EXPECT_EQ(capture.SavedFiles().size(), 2);
}

TEST_F(RawDataGroupView, ClicksAndKeysToggleTicks)
{
    const auto model = ThreeFiles();
    ASSERT_TRUE(model);
    ctrlRawDataGroup view;
    Show(view);
    view.AssociateRawData(model);
    KeyedGrid& grid = view.grdDataSets();
    // Three files of two steps give six rows, all ticked after association.
    ASSERT_EQ(grid.Rows(), 6);
    const QStringList all{"x", "x", "x", "x", "x", "x"};
    ASSERT_EQ(Ticks(grid), all);
    const QString tag1 = grid.CellKey(1, 1);

    // A click in column 1 toggles, in column 2 not.
    view.GridClick(1, 2);
    EXPECT_EQ(Ticks(grid), all);
    // A click in column 1 turns row 1 off and drops its key from the selected collection; the
    // click in column 2 before it left every tick as it was.
    view.GridClick(1, 1);
    EXPECT_EQ(Ticks(grid), (QStringList{"-", "x", "x", "x", "x", "x"}));
    EXPECT_FALSE(model->CollDataSets_Selected()->HasKey(tag1));
    // A double click anywhere in a row toggles.
    view.GridDblClick(1, 4);
    EXPECT_EQ(Ticks(grid), all);
    EXPECT_TRUE(model->CollDataSets_Selected()->HasKey(tag1));
    // Space toggles the selected row.
    SelectRows(grid, {2});
    // Space toggles the selected row 2 off, and row 1 was already back on after the double click.
    view.GridKeyDown(Qt::Key_Space);
    EXPECT_EQ(Ticks(grid), (QStringList{"x", "-", "x", "x", "x", "x"}));
    // A right press on the header (no cell) neither selects nor opens a menu.
    test::ScopedPopupResponder popups;
    // The point lies 5 pixels above the rows, so it hits no cell.
    view.GridRightPress(QPoint(5, -5));
    EXPECT_TRUE(popups->ShownMenus().isEmpty());
    EXPECT_EQ(grid.SelectedRows(), QList<qint32>{2});
    // Ctrl released opens the grid menu.
    popups->Expect(QStringLiteral("mnuGridTickAll"));
    // Releasing Ctrl opens the grid options menu, where the responder picks "tick all", so every
    // row is ticked again.
    view.GridKeyUp(Qt::Key_Control);
    EXPECT_EQ(Ticks(grid), all);
    ASSERT_EQ(popups->ShownMenus().size(), 1);
    EXPECT_EQ(popups->ShownMenus()[0].menuName, QStringLiteral("mnuGridViewOptions"));
}

TEST_F(RawDataGroupView, ATickToggleRedrawsEachGraphOnceWithRangesOfTheTickedSteps)
{
    const auto model = ThreeFiles();
    ASSERT_TRUE(model);
    ctrlRawDataGroup view;
    Show(view);
    view.AssociateRawData(model);
    view.SetGraphCount(3);
    view.Refresh();
    ASSERT_EQ(view.LoadedGraphCount(), 3);
    KeyedGrid& grid = view.grdDataSets();
    ASSERT_EQ(grid.Rows(), 6);
    // Reads the main plot's draw-pass counter for a graph, so each toggle's draws can be counted
    // as a difference.
    const auto passes = [&view](qint32 i) { return view.Graph(i)->RawData().QGraphMain()->DrawPasses(); };
    std::array<quint64, 3> before{};
    struct Case {
        const char* what;
        qint32 row;
        qint32 ticked;
    };
    // The cases run in order on the same grid: six ticked, row 1 off gives 5, row 6 off 4, row 1
    // on 5, row 2 off 4.
    const QList<Case> cases{
        {"off", 1, 5}, {"another off", 6, 4}, {"on again", 1, 5}, {"the last but one off", 2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (qint32 i = 0; i < 3; ++i)
            before[static_cast<size_t>(i)] = passes(i);
        view.ToggleDataSetTick(c.row);
        EXPECT_EQ(model->CollDataSets_Selected()->Count(), c.ticked);
        for (qint32 i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // Each toggle costs every graph exactly one draw pass.
            EXPECT_EQ(passes(i) - before[static_cast<size_t>(i)], 1U);
            // The ranges the toggle left are those worked out afresh from the ticked steps.
            const clsRangeSg after = *model->R_Data(i);
            const clsRangeSg shownAfter = *model->R_Graph(i);
            view.Graph(i)->RawData().DataSetDataChanged();
            EXPECT_TRUE(model->R_Data(i)->EqualTo(after));
            EXPECT_TRUE(model->R_Graph(i)->EqualTo(shownAfter));
        }
    }
}

TEST_F(RawDataGroupView, SameValueAsksAndTicksTheMatchingRows)
{
    const auto model = ThreeFiles();
    ASSERT_TRUE(model);
    ctrlRawDataGroup view;
    Show(view);
    view.AssociateRawData(model);
    KeyedGrid& grid = view.grdDataSets();
    ASSERT_EQ(grid.Rows(), 6);
    // Rows 1, 3 and 5 are "Test [1]", rows 2, 4 and 6 "Test [2]".
    test::ScopedPopupResponder popups;
    test::ScopedMessageBoxResponder boxes;
    struct Case {
        const char* what;
        qint32 answer;
        QStringList before;
        QStringList after;
    };
    // Rows 1, 3 and 5 are selected while only row 2 is ticked: Yes ticks those three and unticks
    // row 2, No ticks them and keeps row 2, Cancel leaves row 2 alone.
    const QList<Case> cases{
        {"yes ticks exactly the matches", vbYes, {"-", "x", "-", "-", "-", "-"}, {"x", "-", "x", "-", "x", "-"}},
        {"no adds them", vbNo, {"-", "x", "-", "-", "-", "-"}, {"x", "x", "x", "-", "x", "-"}},
        {"cancel changes nothing", vbCancel, {"-", "x", "-", "-", "-", "-"}, {"-", "x", "-", "-", "-", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no ticks, refreshes the grid and ticks only row 2.
        ASSERT_TRUE(model->TickNone());
        view.RefreshDataSets(true);
        view.ToggleDataSetTick(2);
        ASSERT_EQ(Ticks(grid), c.before);
        SelectRows(grid, {1, 3, 5});
        // The responder picks the menu item whose text is "Data Set", and the message box is
        // answered with the case's button.
        popups->Expect(QStringLiteral("Data Set"));
        boxes->Expect(QStringLiteral("Select all Data Sets with the same 'Data Set' as the 3 selected rows?"),
                      c.answer);
        view.ShowGridViewMenu();
        EXPECT_EQ(Ticks(grid), c.after);
    }
    ASSERT_EQ(boxes->ShownBoxes().size(), 3);
    const auto& box = boxes->ShownBoxes()[0];
    // The box offers Yes, No and Cancel with the question icon, and its prompt ends with the
    // meaning of Yes and No.
    EXPECT_EQ(box.style, vbYesNoCancel | vbQuestion);
    EXPECT_TRUE(box.prompt.endsWith(QStringLiteral("\r\n\r\n         Yes: Tick and Un-tick all others\r\n"
                                                   "          No: Tick and leave others as they are")));
    // The items follow the columns from the third to the second-last.
    const auto& menu = popups->ShownMenus()[0];
    // Items are numbered from 0 for columns 3, 4 and 5; no item is made for column 6.
    EXPECT_TRUE(menu.Find(QStringLiteral("mnuGridTickSameOpt(0)")));
    EXPECT_EQ(menu.Find(QStringLiteral("mnuGridTickSameOpt(0)"))->text, QStringLiteral("Data Set"));
    EXPECT_EQ(menu.Find(QStringLiteral("mnuGridTickSameOpt(1)"))->text, QStringLiteral("Parameters"));
    EXPECT_EQ(menu.Find(QStringLiteral("mnuGridTickSameOpt(2)"))->text, QStringLiteral("Data File"));
    EXPECT_FALSE(menu.Find(QStringLiteral("mnuGridTickSameOpt(3)")));
}

TEST_F(RawDataGroupView, SameValueIgnoresLetterCase)
{
    const auto model = GroupModel({{QStringLiteral("abc"), test::ProgramFile(QStringLiteral("P"), 1)},
                                   {QStringLiteral("ABC"), test::ProgramFile(QStringLiteral("P"), 1)},
                                   {QStringLiteral("xyz"), test::ProgramFile(QStringLiteral("P"), 1)}});
    ASSERT_TRUE(model);
    ctrlRawDataGroup view;
    Show(view);
    view.AssociateRawData(model);
    KeyedGrid& grid = view.grdDataSets();
    ASSERT_EQ(grid.Rows(), 3);
    qint32 abc = 0;
    for (qint32 r = 1; r <= 3; ++r) {
        // Row order is not assumed; the row of file "abc" is found by its text in column 5.
        if (grid.CellFormattedText(r, 5) == QLatin1String("abc"))
            abc = r;
    }
    ASSERT_GT(abc, 0);
    test::ScopedPopupResponder popups;
    test::ScopedMessageBoxResponder boxes;
    SelectRows(grid, {abc});
    // Item 2 is the Data File column, the third column from the left that gets an item.
    popups->Expect(QStringLiteral("mnuGridTickSameOpt(2)"));
    boxes->Expect(QStringLiteral("'Data File' as the 1 selected rows?"), vbYes);
    view.ShowGridViewMenu();
    QStringList files;
    for (qint32 r = 1; r <= 3; ++r) {
        if (grid.CellIcon(r, 1) == clsRawData::kTickImageOn)
            files << grid.CellFormattedText(r, 5);
    }
    // Sorting ignores case, so "abc" and "ABC" compare as one pair in either order; with Yes, only
    // those two rows stay ticked and "xyz" is off.
    files.sort(Qt::CaseInsensitive);
    EXPECT_EQ(files.size(), 2);
    EXPECT_EQ(files.join(u',').toLower(), QStringLiteral("abc,abc"));
}

TEST_F(RawDataGroupView, ClearingTheSessionEmptiesTheView)
{
    const auto model = ThreeFiles();
    ASSERT_TRUE(model);
    ctrlRawDataGroup view;
    Show(view);
    view.AssociateRawData(model);
    ASSERT_GT(view.grdDataSets().Rows(), 0);
    const qint32 loaded = view.LoadedGraphCount();
    // Clearing drops the model, empties the grid and leaves no graph shown.
    view.Master_ClearSession();
    EXPECT_FALSE(view.RawData());
    EXPECT_EQ(view.grdDataSets().Rows(), 0);
    EXPECT_EQ(view.ShownGraphCount(), 0);
    // Without a model nothing lays out or draws.
    view.SetGraphCount(3);
    view.ArrangeGraphs();
    view.Refresh();
    EXPECT_EQ(view.LoadedGraphCount(), loaded);
}
