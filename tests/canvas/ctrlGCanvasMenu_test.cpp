// The page canvas's object menu in core: the states built for a press (without
// showing anything), the commands of its items and the choice a view hands back.
#include "../output/OfficeExportCapture.h"
#include "canvas/ctrlGCanvas.h"

#include <QScopeGuard>

#include "app/clsApplication.h"
#include "settings/clsApplicationOptions.h"
#include "platform/modBrintelDebugLogger.h"
#include "settings/modGlobals.h"
#include "canvas/ICanvasDataGroupObject.h"
#include "drawing/IPageObject.h"
#include "drawing/clsAreaSg.h"
#include "canvas/clsCanvasMenu.h"
#include "foundation/clsSeriesAnalysis_Fit.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "graph/IGraphDataGroup.h"
#include "graph/IGraphDialogs.h"
#include "graph/clsGraphLine.h"
#include "drawing/clsGDIPen.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphLegend.h"
#include "graph/clsGraphSetup.h"
#include "graph/clsGraphText.h"
#include "graph/PageObjectTestSupport.h"
#include "series/SeriesTestSupport.h"
#include "series/clsSeriesList.h"
#include "support/CanvasTestSupport.h"
#include "support/TestResponders.h"
#include "../output/OfficeTestSupport.h"
#include "output/clsGraphTable.h"
#include "output/clsGraphTableConfig.h"
#include "support/ScopedOfficeDetection.h"
#include "support/ShearCellFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>

using namespace sorvala;
using namespace sorvala::CanvasMenu;
using test::DataFileBuilder;
using test::DS;

namespace {

// The shown object: counts redraws and print requests.
class FakeShownObject : public ICanvasDataGroupObject {
public:
    // PrintOut counts and returns true, so the print command can be seen reaching the shown
    // object.
    explicit FakeShownObject(std::shared_ptr<clsGraph> graph) : m_Graph(std::move(graph)) {}
    bool UpdateScreen() override
    {
        ++Redraws;
        return true;
    }
    qint32 ObjectType() const override { return 1; }
    std::shared_ptr<clsGraph> Graph() const override { return m_Graph; }
    bool PrintOut() override
    {
        ++Prints;
        return true;
    }
    qint32 Redraws = 0;
    qint32 Prints = 0;

private:
    std::shared_ptr<clsGraph> m_Graph;
};

// The graph's data group: records the updates the menu asks for.
class FakeGroup : public IGraphDataGroup, public IGraphDataGroupObject {
public:
    // The point lists and the main graph are null here. DataFileList hands back Files, which a
    // test sets when an editor must receive them.
    std::shared_ptr<clsDataPointList> DataPointList() const override { return nullptr; }
    std::shared_ptr<clsDataPointList> EquationPointList() const override { return nullptr; }
    clsGraph* GetMainGraph() const override { return nullptr; }
    std::shared_ptr<clsDataFileList> DataFileList() const override { return Files; }
    const QString& DataGroupName() const override { return m_Name; }
    // Counting updates shows when a menu command has changed a series' pre-shear source.
    void UpdateAfterDataPointsChange() override { ++Updates; }
    std::shared_ptr<clsDataFileList> Files;
    void ApplyManageGraph() override {}
    void NewPointsAddedComplete_Subscribe(clsGraph*) override {}
    void NewPointsAddedComplete_Unsubscribe(clsGraph*) override {}
    ctrlGCanvas* CtrlCanvas() const override { return nullptr; }
    // Returns itself, so the graph, initialised with this fake as both data group and owner,
    // reaches the same object. The const_cast is needed because the method is const.
    IGraphDataGroup* OwnerGraphDataGroup() const override { return const_cast<FakeGroup*>(this); }
    qint32 Updates = 0;

private:
    QString m_Name = QStringLiteral("Group");
};

// A page object with a rectangle that may or may not take part in aligning.
class FakeBox : public IPageObject {
public:
    // The area is held in a shared pointer and handed out by AreaPage, so aligning moves this very
    // rectangle and the test reads the moved values back. alignable sets what CanBeAligned
    // answers.
    FakeBox(qint32 type, clsAreaSg area, bool alignable = true)
        : m_Type(type), m_Area(std::make_shared<clsAreaSg>(area)), m_Alignable(alignable)
    {
    }
    qint32 ObjectType() const override { return m_Type; }
    bool Selected() const override { return m_Selected; }
    void Selected(bool value) override { m_Selected = value; }
    bool CanBeSelected() const override { return true; }
    bool CanBeDragged() const override { return true; }
    bool CanBeResized() const override { return true; }
    bool CanBeAligned() const override { return m_Alignable; }
    // Dragging, drawing and scrolling do nothing; the menu tests never move a box with the mouse.
    void DragStart(float&, float&, float&, float&, qint32&) override {}
    void DragMid(float&, float&, float&, float&) override {}
    void DragStop(float&, float&, float&, float&) override {}
    void Draw_Dragged(ctrlGCanvas&) override {}
    void Draw_Selected(ctrlGCanvas&) override {}
    bool MouseScroll(qint32&, QString&) override { return false; }
    std::shared_ptr<clsAreaSg> AreaPage() const override { return m_Area; }

private:
    qint32 m_Type;
    std::shared_ptr<clsAreaSg> m_Area;
    bool m_Alignable;
    bool m_Selected = false;
};

// The item editors: records which opened and answers "not applied".
class CancellingDialogs : public IGraphDialogs {
public:
    bool ManageData(clsGraph&, IGraphDataGroup*) override { return Record("ManageData"); }
    bool ManageGraph(clsGraph&) override { return Record("ManageGraph"); }
    bool EditHeightRanges(const KeyedCollection<clsDataPoint>&, clsGraph&) override { return Record("HRanges"); }
    bool ChangeSeriesOrder(clsStringList&) override { return Record("SeriesOrder"); }
    bool EditGraph(clsGraph&) override { return Record("EditGraph"); }
    bool EditLabel(clsGraphLabel&) override { return Record("EditLabel"); }
    // Besides recording, EditLine keeps the line it was opened on, so the new-line test can check
    // that the dialog got the line just added.
    bool EditLine(clsGraphLine& line) override
    {
        LastLine = &line;
        return Record("EditLine");
    }
    // Every editor here returns false, as if cancelled, so no command that only opens an editor
    // should redraw.
    bool Record(const char* what)
    {
        Calls << QString::fromLatin1(what);
        return false;
    }
    QStringList Calls;
    clsGraphLine* LastLine = nullptr;
};

class ScopedMenuDialogs {
public:
    explicit ScopedMenuDialogs(std::shared_ptr<IGraphDialogs> dialogs) { SetGraphDialogs(std::move(dialogs)); }
    ~ScopedMenuDialogs() { SetGraphDialogs(nullptr); }
};

// A view whose popup records what it was shown and answers with a set choice.
class MenuView : public test::PageObjectFakeView {
public:
    // Records the count, the position and the Properties caption of each popup. With Answer left
    // at NoItem it chooses nothing; otherwise it hands Answer back as the choice.
    bool PopupObjectMenu(const clsCanvasMenu& menu, const QPoint& globalPos, CanvasMenuChoice& choice) override
    {
        ++Popups;
        At = globalPos;
        ShownProperties = menu.State(mnuOProperties).Caption;
        if (Answer.Item == NoItem)
            return false;
        choice = Answer;
        return true;
    }
    CanvasMenuChoice Answer;
    qint32 Popups = 0;
    QPoint At;
    QString ShownProperties;
};

class CanvasMenuTest : public test::SeriesSessionTest {
protected:
    void SetUp() override
    {
        SeriesSessionTest::SetUp();
        clsApplicationOptions& o = App().Opts();
        // The four shear options and InHouseMode are saved here and put back in TearDown, because
        // several tests change them.
        saved = {o.SC_ShowAdvancedShearOptions(), o.SC_ST_DerivedFrom(), o.SC_PS_DerivedFrom(), o.WF_DerivedFrom()};
        savedInHouse = InHouseMode;
        canvas.SetView(&view);
        g = std::make_shared<clsGraph>();
        // The fake group serves as both the graph's data group and its owner object, and this
        // canvas is the graph's canvas.
        g->Init(&group, 1, &group, &canvas);
        shown = std::make_shared<FakeShownObject>(g);
        std::shared_ptr<clsGraph> linked;
        // Linking the shown object gives the canvas its graph. A canvas without one builds no
        // menu, as the bare-canvas test shows.
        canvas.LinkDataGroupObject(shown, linked);
    }
    void TearDown() override
    {
        clsApplicationOptions& o = App().Opts();
        o.SC_ShowAdvancedShearOptions(saved.advanced);
        o.SC_ST_DerivedFrom(saved.st);
        o.SC_PS_DerivedFrom(saved.ps);
        o.WF_DerivedFrom(saved.wf);
        InHouseMode = savedInHouse;
        // Clearing the canvas and graph sessions ends this graph's use. Tests that need a fresh
        // graph for each case call TearDown and SetUp themselves.
        canvas.Master_ClearSession();
        g->Master_ClearSession();
        SeriesSessionTest::TearDown();
    }

    // A series named after its number with n points, each linked and visible.
    std::shared_ptr<clsSeries> AddSeries(qint32 points, qint32 pointType = clsSeriesPoint::TypeNormal)
    {
        // The id is the series count plus one, so the first series is named "1" and the second
        // "2".
        const QString id = QString::number(g->SeriesList().count() + 1);
        auto series = g->SeriesList().AddSeries(id, id, g.get());
        // AddPoint gets no data points, so each point is a bare point of pointType.
        for (qint32 i = 0; i < points; ++i)
            AddPoint(*series, pointType, {});
        return series;
    }
    std::shared_ptr<FakeBox> AddBox(clsAreaSg area, bool alignable = true, qint32 type = PageObjectType::Label)
    {
        // The box joins the graph's page objects in the order added; tests use that order for
        // press indexes.
        auto box = std::make_shared<FakeBox>(type, area, alignable);
        qint32 index = -1;
        g->VectorAdd(box, index);
        return box;
    }
    std::shared_ptr<clsGraphLabel> AddLabel(float left = 0, float top = 0)
    {
        auto label = std::make_shared<clsGraphLabel>();
        label->AreaPage()->Left(left);
        label->AreaPage()->Top(top);
        qint32 index = -1;
        g->VectorAdd(label, index);
        return label;
    }
    void Select(const std::vector<std::shared_ptr<IPageObject>>& objects)
    {
        // Replaces the graph's selection list directly with the given objects.
        g->SelectedObjects() = objects;
    }
    // Draws the legend once so its separate labels exist.
    void DrawLegend()
    {
        QImage image(300, 300, QImage::Format_ARGB32);
        QPainter painter(&image);
        test::FixedTextMeasurer measurer;
        // A fixed data area and a fixed text measurer keep the legend drawing independent of the
        // screen.
        DrawingContext dc(painter, 1.0f, &measurer);
        *g->GraphSetup()->DataArea() = clsAreaSg(20, 30, 100, 80);
        g->GraphLegends()->DrawLegend(dc, 1.0f, canvas, g->SeriesList());
    }
    const CanvasMenuItemState& State(Item item) const { return canvas.ObjectMenu().State(item); }
    bool Shown(Item item) const { return State(item).Visible; }
    // Run hands the command to the canvas, which acts on the menu as last built. An element of -1
    // means no list element.
    void Run(Item item, qint32 element = -1) { canvas.RunObjectMenuCommand({item, element}); }

    struct {
        bool advanced;
        qint32 st, ps, wf;
    } saved{};
    bool savedInHouse = false;
    MenuView view;
    ctrlGCanvas canvas;
    FakeGroup group;
    std::shared_ptr<clsGraph> g;
    std::shared_ptr<FakeShownObject> shown;
};

TEST(CanvasMenuTable, EveryItemHasOneRowAndListsStartWithOneElement)
{
    const auto& table = CanvasMenuTable();
    QStringList names;
    for (const TableRow& row : table) {
        SCOPED_TRACE(row.Name);
        // Each row name may appear only once.
        EXPECT_FALSE(names.contains(QLatin1String(row.Name)));
        names << QLatin1String(row.Name);
        // mnuOptions is the root and has no parent. Every other row must hang under the root or a
        // submenu.
        if (row.Id != mnuOptions) {
            const Kind parent = table[row.Parent].ItemKind;
            EXPECT_TRUE(parent == Root || parent == Submenu);
        }
    }
    clsCanvasMenu menu;
    // The three list items begin with one element each, while a plain item such as Properties has
    // none.
    for (Item list : {mnuShearOptions_DataFromSingle, mnuOSeriesPoint_HiddenPoint, mnuOShowIndividualLegends_HiddenLabel})
        EXPECT_EQ(menu.Elements(list).size(), 1u);
    EXPECT_TRUE(menu.Elements(mnuOProperties).empty());
    EXPECT_TRUE(menu.State(mnuOSeriesPoint_NoTrendLine).Checked);
    EXPECT_FALSE(menu.State(mnuShearOptions_DataFromLabel).Enabled);
    // Growing a list copies element 0's look, not its tag or tick; clearing keeps element 0.
    menu.Element(mnuOSeriesPoint_HiddenPoint, 0).Tag = QStringLiteral("4");
    menu.Element(mnuOSeriesPoint_HiddenPoint, 0).Checked = true;
    // Asking for element 2 of a one-element list grows it to three elements.
    EXPECT_EQ(menu.Element(mnuOSeriesPoint_HiddenPoint, 2).Tag, QString());
    EXPECT_FALSE(menu.Elements(mnuOSeriesPoint_HiddenPoint)[1].Checked);
    EXPECT_EQ(menu.Elements(mnuOSeriesPoint_HiddenPoint).size(), 3u);
    menu.ClearElements(mnuOSeriesPoint_HiddenPoint);
    EXPECT_EQ(menu.Elements(mnuOSeriesPoint_HiddenPoint).size(), 1u);
    EXPECT_EQ(menu.Elements(mnuOSeriesPoint_HiddenPoint)[0].Tag, QStringLiteral("4"));
}

TEST(CanvasMenuTable, CaptionsAtStartComeFromTheTextTablesOfTheLanguage)
{
    test::ScopedTextTables texts;
    InitLanguageStrings();
    for (qint32 language : {9, 1031}) {
        SCOPED_TRACE(language);
        gCurrentLanguageId = language;
        ctrlGCanvas canvas;
        // Captions with a text id come from that language's text table; the others come from the
        // literal in the table row.
        for (const TableRow& row : CanvasMenuTable()) {
            SCOPED_TRACE(row.Name);
            const QString caption = canvas.ObjectMenu().State(row.Id).Caption;
            if (row.TextId > 0)
                EXPECT_EQ(caption, GetLangString(row.TextId, QString()));
            else
                EXPECT_EQ(caption, QString::fromLatin1(row.Text));
        }
        // Language 9 gives the English "Object Order"; the other language must give something
        // else.
        if (language == 9)
            EXPECT_EQ(canvas.ObjectMenu().State(mnuOSendTo).Caption, QStringLiteral("Object Order"));
        else
            EXPECT_NE(canvas.ObjectMenu().State(mnuOSendTo).Caption, QStringLiteral("Object Order"));
    }
}

TEST_F(CanvasMenuTest, NothingIsBuiltWithoutAGraph)
{
    // A canvas that has a view but no linked graph.
    ctrlGCanvas bare;
    MenuView bareView;
    bare.SetView(&bareView);
    bareView.Answer = {mnuOGraphShowTitle, -1};
    qint32 type = PageObjectType::Label, i1 = 0, i2 = 0, i3 = 0;
    // Even with an answer set in the view, nothing pops up and building reports false.
    bare.ShowObjectMenu(type, i1, i2, i3);
    EXPECT_FALSE(bare.BuildObjectMenu(type, i1, i2, i3));
    EXPECT_EQ(bareView.Popups, 0);
}

TEST_F(CanvasMenuTest, StatesOverPressesAndGraphStates)
{
    // Each case runs on a fresh graph. prepare sets up the series and selection, and check reads
    // the states built for a press of type at i1, i2.
    struct Case {
        const char* name;
        qint32 type, i1, i2;
        std::function<void()> prepare;
        std::function<void()> check;
    };
    auto hiddenLegend = [&] {
        g->GraphLegends()->Visible(false);
    };
    const std::vector<Case> cases = {
        {"label: its properties", PageObjectType::Label, 0, 0, [&] { AddBox(clsAreaSg(0, 0, 10, 10)); },
         [&] {
             EXPECT_TRUE(Shown(mnuOProperties));
             EXPECT_EQ(State(mnuOProperties).Caption, QStringLiteral("Label Properties..."));
         }},
        {"one label selected", PageObjectType::Label, 0, 0, [&] { Select({AddLabel()}); },
         [&] {
             EXPECT_TRUE(Shown(mnuORemove) && Shown(mnuOClone));
             EXPECT_EQ(State(mnuORemove).Caption, QStringLiteral("Remove Label"));
             EXPECT_EQ(State(mnuOClone).Caption, QStringLiteral("Clone Label"));
             EXPECT_TRUE(State(mnuOClone).Enabled);
         }},
        {"a series point alone: no remove or clone", PageObjectType::SeriesPoint, 0, 0,
         [&] {
             AddSeries(2);
             Select({std::make_shared<FakeBox>(PageObjectType::SeriesPoint, clsAreaSg())});
         },
         [&] { EXPECT_FALSE(Shown(mnuORemove) || Shown(mnuOClone)); }},
        {"two labels and a table", PageObjectType::Label, 0, 0,
         [&] { Select({AddLabel(), AddLabel(), AddBox(clsAreaSg(0, 0, 1, 1), true, PageObjectType::Table)}); },
         [&] {
             // A mixed selection of labels and a table uses the general remove and clone captions,
             // text entries 2736 and 2737, and cloning stays enabled.
             EXPECT_EQ(State(mnuORemove).Caption, GetLangString(2736, QString()));
             EXPECT_EQ(State(mnuOClone).Caption, GetLangString(2737, QString()));
             EXPECT_TRUE(State(mnuOClone).Enabled && Shown(mnuOClone));
             EXPECT_TRUE(State(mnuOAlign).Enabled);
         }},
        {"a table and a series", PageObjectType::Table, 0, 0,
         [&] {
             Select({AddBox(clsAreaSg(0, 0, 1, 1), true, PageObjectType::Table),
                     std::make_shared<FakeBox>(PageObjectType::Series, clsAreaSg())});
         },
         [&] {
             // With a series in the selection, the clone item shows entry 2735 but is disabled.
             EXPECT_TRUE(Shown(mnuOClone));
             EXPECT_EQ(State(mnuOClone).Caption, GetLangString(2735, QString()));
             EXPECT_FALSE(State(mnuOClone).Enabled);
         }},
        {"one table: remove it, no clone", PageObjectType::Table, 0, 0,
         [&] { Select({AddBox(clsAreaSg(0, 0, 1, 1), true, PageObjectType::Table)}); },
         [&] {
             // A single table gets its own "Remove Table" caption, while clone falls back to entry
             // 2735 and is disabled.
             EXPECT_EQ(State(mnuORemove).Caption, QStringLiteral("Remove Table"));
             EXPECT_EQ(State(mnuOClone).Caption, GetLangString(2735, QString()));
             EXPECT_FALSE(State(mnuOClone).Enabled);
         }},
        {"nothing selected", PageObjectType::Nothing, 0, 0, [] {},
         [&] { EXPECT_FALSE(Shown(mnuORemove) || Shown(mnuOClone)); }},
        {"nothing, graph, plot area: no properties", PageObjectType::Nothing, 0, 0, [] {},
         [&] { EXPECT_FALSE(Shown(mnuOProperties)); }},
        {"graph: no properties", PageObjectType::Graph, 0, 0, [] {}, [&] { EXPECT_FALSE(Shown(mnuOProperties)); }},
        {"plot area: no properties", PageObjectType::GraphPlotArea, 0, 0, [] {},
         [&] { EXPECT_FALSE(Shown(mnuOProperties)); }},
        {"title shown", PageObjectType::Graph, 0, 0, [&] { g->TitleVisible(true); },
         [&] { EXPECT_EQ(State(mnuOGraphShowTitle).Caption, GetLangString(3934, QString())); }},
        {"title hidden", PageObjectType::Graph, 0, 0, [&] { g->TitleVisible(false); },
         [&] { EXPECT_EQ(State(mnuOGraphShowTitle).Caption, GetLangString(3935, QString())); }},
        {"height ranges for a streamed Y", PageObjectType::Graph, 0, 0, [&] { g->SetYBy(2, QString()); },
         [&] {
             // Y chosen by 2 offers height ranges, enabled; the next case shows that Y chosen by 1
             // leaves them disabled.
             EXPECT_TRUE(Shown(mnuOSeriesPoint_ModifyHRanges));
             EXPECT_TRUE(State(mnuOSeriesPoint_ModifyHRanges).Enabled);
         }},
        {"no height ranges for another Y", PageObjectType::Graph, 0, 0, [&] { g->SetYBy(1, QString()); },
         [&] { EXPECT_FALSE(State(mnuOSeriesPoint_ModifyHRanges).Enabled); }},
        {"debug items out of house", PageObjectType::Graph, 0, 0, [&] { InHouseMode = false; },
         [&] { EXPECT_FALSE(Shown(mnuODebugOutput) || Shown(mnuOSep5)); }},
        {"debug items in house", PageObjectType::Graph, 0, 0, [&] { InHouseMode = true; },
         [&] { EXPECT_TRUE(Shown(mnuODebugOutput) && Shown(mnuOSep5)); }},
        {"hidden legend", PageObjectType::Graph, 0, 0, hiddenLegend,
         [&] {
             // A hidden legend offers only Show, captioned with entry 2742. The grouping,
             // single-hide, hidden-list and location items are all hidden.
             EXPECT_EQ(State(mnuOShowHideLegends).Caption, GetLangString(2742, QString()));
             EXPECT_TRUE(Shown(mnuOShowHideLegends));
             for (Item item : {mnuLegendGroupUngroup, mnuOHideIndividualLegend, mnuOShowIndividualLegends_HiddenList,
                               mnuOLegendLocation})
                 EXPECT_FALSE(Shown(item)) << CanvasMenuTable()[item].Name;
         }},
        {"grouped legend in a corner", PageObjectType::GraphLegendsGroup, 0, 0,
         [&] {
             g->GraphLegends()->Visible(true);
             g->GraphLegends()->GroupLegendLabels(true);
             g->GraphLegends()->LegendLocation(3);
         },
         [&] {
             // Location 3 ticks Bottom Left, which matches the numbers the legend commands test
             // stores for each corner.
             EXPECT_EQ(State(mnuOShowHideLegends).Caption, GetLangString(2738, QString()));
             EXPECT_EQ(State(mnuLegendGroupUngroup).Caption, GetLangString(2739, QString()));
             EXPECT_TRUE(Shown(mnuOLegendLocation));
             EXPECT_FALSE(Shown(mnuOHideIndividualLegend));
             EXPECT_TRUE(State(mnuOLegendLocation_BottomLeft).Checked);
             EXPECT_FALSE(State(mnuOLegendLocation_Floating).Checked);
         }},
        {"two page objects: no object order", PageObjectType::Label, 0, 0,
         [&] {
             // With two page objects Object Order is disabled. With three and one selected it is
             // enabled, and with three and none selected it is disabled again.
             auto a = AddBox(clsAreaSg(0, 0, 1, 1));
             AddBox(clsAreaSg(0, 0, 1, 1));
             Select({a});
         },
         [&] { EXPECT_FALSE(State(mnuOSendTo).Enabled); }},
        {"three page objects, one selected: object order", PageObjectType::Label, 0, 0,
         [&] {
             auto a = AddBox(clsAreaSg(0, 0, 1, 1));
             AddBox(clsAreaSg(0, 0, 1, 1));
             AddBox(clsAreaSg(0, 0, 1, 1));
             Select({a});
         },
         [&] {
             // A single selected box gets Object Order but not Align.
             EXPECT_TRUE(State(mnuOSendTo).Enabled);
             EXPECT_TRUE(State(mnuOSendTo_BringToFront).Enabled);
             EXPECT_FALSE(State(mnuOAlign).Enabled);
         }},
        {"three page objects, none selected: no object order", PageObjectType::Nothing, 0, 0,
         [&] {
             for (int i = 0; i < 3; ++i)
                 AddBox(clsAreaSg(0, 0, 1, 1));
         },
         [&] { EXPECT_FALSE(State(mnuOSendTo).Enabled); }},
        {"every export item shown on a table", PageObjectType::Table, 0, 0, [] {},
         [&] {
             // On a table press every export item is shown and table data export is enabled. The
             // next case shows it stays shown but disabled off a table.
             EXPECT_TRUE(Shown(mnuExportDataToExcel));
             EXPECT_TRUE(Shown(mnuOAddTable) && Shown(mnuOAddLabel) && Shown(mnuOPrint) && Shown(mnuExport));
             EXPECT_TRUE(Shown(mnuExportTableDataToExcel) && State(mnuExportTableDataToExcel).Enabled);
             EXPECT_TRUE(Shown(mnuExportPictureToFile));
         }},
        {"table export disabled off a table", PageObjectType::Graph, 0, 0, [] {},
         [&] {
             EXPECT_TRUE(Shown(mnuExportTableDataToExcel));
             EXPECT_FALSE(State(mnuExportTableDataToExcel).Enabled);
         }},
        {"trend-line order 7 shown", PageObjectType::Series, 0, -1,
         [&] {
             auto s = AddSeries(3);
             s->TrendLineOrder(7);
             s->TrendLineShow(true);
         },
         [&] {
             // Order 7 lies outside the offered orders 2 to 6, so No Trend Line stays ticked and
             // no order item is ticked.
             EXPECT_TRUE(Shown(mnuOSeriesPoint_TrendLine));
             EXPECT_TRUE(State(mnuOSeriesPoint_NoTrendLine).Checked);
             for (Item item = mnuOSeriesPoint_Order2; item <= mnuOSeriesPoint_Order6; item = Item(item + 1))
                 EXPECT_FALSE(State(item).Checked);
             // The series as a whole: no point items.
             EXPECT_FALSE(Shown(mnuOSeriesPoint_Hide) || Shown(mnuOSeriesPoint_ConnectedPrev));
             EXPECT_FALSE(Shown(mnuOSeriesPoint_PointLabel_ShowHideSingle));
         }},
        {"trend-line order 4 shown, shear cell", PageObjectType::Series, 0, -1,
         [&] {
             auto s = AddSeries(3);
             s->TrendLineOrder(4);
             s->TrendLineShow(true);
             s->AnalysisTypeID(33);
         },
         [&] {
             // Order 4 ticks its own item. With analysis type 33 set, the trend-line submenu is
             // disabled.
             EXPECT_FALSE(State(mnuOSeriesPoint_NoTrendLine).Checked);
             EXPECT_TRUE(State(mnuOSeriesPoint_Order4).Checked);
             EXPECT_FALSE(State(mnuOSeriesPoint_TrendLine).Enabled);
         }},
        {"first point of three, second hidden", PageObjectType::SeriesPoint, 0, 0,
         [&] {
             auto s = AddSeries(3);
             s->Point(1)->Visible(false);
             s->Point(1)->LinkedToPrevious(false);
             s->Point(0)->PointLabel_Visible(true);
         },
         [&] {
             // The first point has no previous point, so Connected Prev is shown but disabled.
             // Connected Next is unticked because point 1 was unlinked from its previous point.
             EXPECT_TRUE(Shown(mnuOSeriesPoint_ConnectedPrev));
             EXPECT_FALSE(State(mnuOSeriesPoint_ConnectedPrev).Enabled);
             EXPECT_TRUE(State(mnuOSeriesPoint_ConnectedNext).Enabled);
             EXPECT_FALSE(State(mnuOSeriesPoint_ConnectedNext).Checked);
             EXPECT_EQ(State(mnuOSeriesPoint_PointLabel_ShowHideSingle).Caption,
                       QStringLiteral("Hide Single Point Label"));
             EXPECT_TRUE(Shown(mnuOSeriesPoint_PointLabel_ShowAll) && Shown(mnuOSeriesPoint_PointLabel_HideAll));
             EXPECT_TRUE(Shown(mnuOSepSeriesPoints));
             EXPECT_TRUE(State(mnuOSeriesPoint_HiddenList).Enabled);
             const auto& hidden = canvas.ObjectMenu().Elements(mnuOSeriesPoint_HiddenPoint);
             ASSERT_EQ(hidden.size(), 1u);
             // The hidden-point list holds one element. Its tag is the hidden point's index, 1,
             // and its caption is that point's type text.
             EXPECT_EQ(hidden[0].Tag, QStringLiteral("1"));
             EXPECT_EQ(hidden[0].Caption, GraphObjectTypeText(PageObjectType::SeriesPoint, 0, 1, 0).toString());
         }},
        {"last point, no hidden points", PageObjectType::SeriesPoint, 0, 2,
         [&] { AddSeries(3); },
         [&] {
             // Points are linked by default, so the last point's Connected Prev is enabled and
             // ticked. There is no next point to connect to.
             EXPECT_TRUE(State(mnuOSeriesPoint_ConnectedPrev).Enabled);
             EXPECT_TRUE(State(mnuOSeriesPoint_ConnectedPrev).Checked);
             EXPECT_FALSE(State(mnuOSeriesPoint_ConnectedNext).Enabled);
             EXPECT_EQ(State(mnuOSeriesPoint_PointLabel_ShowHideSingle).Caption,
                       QStringLiteral("Show Single Point Label"));
             // No point label is visible, so Hide All is not offered.
             EXPECT_FALSE(Shown(mnuOSeriesPoint_PointLabel_HideAll));
             EXPECT_FALSE(State(mnuOSeriesPoint_HiddenList).Enabled);
         }},
        {"a stale series number builds no series items", PageObjectType::SeriesPoint, 5, 0, [&] { AddSeries(3); },
         [&] {
             // Series number 5 does not exist, so no series or point items are shown.
             EXPECT_FALSE(Shown(mnuOSeriesPoint_Hide));
             EXPECT_FALSE(Shown(mnuOSeriesPoint_TrendLine));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TearDown followed by SetUp gives each case a new graph with the saved options put back.
        TearDown();
        SetUp();
        c.prepare();
        ASSERT_TRUE(canvas.BuildObjectMenu(c.type, c.i1, c.i2, 0));
        c.check();
    }
}

TEST_F(CanvasMenuTest, ShearOptionsByPointTypeAndOption)
{
    // Fields: the kind of the series' points, the advanced-options setting, the kind of press,
    // whether Shear Options is shown, the text id of its caption (0 skips the remaining checks)
    // and whether the source items are shown.
    struct Case {
        qint32 pointType;
        bool advanced;
        qint32 pressType;
        bool shown;
        qint32 captionId;
        bool sources;
    };
    // Shear-test points need the advanced option. Pre-shear and wall-friction points show the menu
    // without it, and normal points do not show it in either case.
    const Case cases[] = {
        {clsSeriesPoint::TypeShearTest, false, PageObjectType::SeriesPoint, false, 211, false},
        {clsSeriesPoint::TypeShearTest, true, PageObjectType::SeriesPoint, true, 211, false},
        {clsSeriesPoint::TypePreShear, false, PageObjectType::SeriesPoint, true, 2744, true},
        {clsSeriesPoint::TypeWallFriction, false, PageObjectType::SeriesSubPoint, true, 2747, false},
        {clsSeriesPoint::TypeNormal, true, PageObjectType::SeriesPoint, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pointType << " advanced " << c.advanced);
        TearDown();
        SetUp();
        App().Opts().SC_ShowAdvancedShearOptions(c.advanced);
        // The three derived-from options are set to 1, 2 and 0, so the expected tick follows the
        // kind of the pressed point.
        App().Opts().SC_ST_DerivedFrom(1);
        App().Opts().SC_PS_DerivedFrom(2);
        App().Opts().WF_DerivedFrom(0);
        AddSeries(2, c.pointType);
        ASSERT_TRUE(canvas.BuildObjectMenu(c.pressType, 0, 1, 0));
        EXPECT_EQ(Shown(mnuShearOptions), c.shown);
        if (c.captionId == 0)
            continue;
        EXPECT_EQ(State(mnuShearOptions).Caption, GetLangString(c.captionId, QString()));
        // With those options the derived value equals the point type for types 1 and 2, and is 0
        // otherwise. For example, type 2 ticks Average Peak Stress.
        const qint32 derived = c.pointType == 1 ? 1 : c.pointType == 2 ? 2 : 0;
        EXPECT_EQ(State(mnuShearOptions_MaxShearStress).Checked, derived == 0);
        EXPECT_EQ(State(mnuShearOptions_AverageStress).Checked, derived == 1);
        EXPECT_EQ(State(mnuShearOptions_AveragePeakStress).Checked, derived == 2);
        // Only type 2 points get the pre-shear wording of the maximum-stress caption.
        EXPECT_EQ(State(mnuShearOptions_MaxShearStress).Caption,
                  c.pointType == 2 ? QStringLiteral("Maximum Pre-Shear Stress (Incipient)")
                                   : QStringLiteral("Maximum Shear Stress (Incipient)"));
        // The source items, including element 0 of the single-source list, are shown only in the
        // pre-shear case.
        EXPECT_EQ(Shown(mnuShearOptions_DataFromAll), c.sources);
        EXPECT_EQ(Shown(mnuShearOptions_DataFromLabel), c.sources);
        EXPECT_EQ(canvas.ObjectMenu().Elements(mnuShearOptions_DataFromSingle)[0].Visible, c.sources);
    }
}

// Pre-shear steps at three stresses, each followed by its shear step.
DataFileBuilder PreShearFile()
{
    // Data sets are numbered 1 to 6. Odd numbers are pre-shear steps; even numbers are their shear
    // steps, with type numbers 1 to 3.
    DataFileBuilder b(31);
    const float forces[] = {9.0F, 12.0F, 15.0F};
    const float torques[] = {40.0F, 55.0F, 70.0F};
    for (qint16 k = 0; k < 3; ++k) {
        DS pre = DS::Traverse(12, 60, 40.0F, 38.0F);
        pre.DSNumber = static_cast<qint16>(2 * k + 1);
        // Every sample of the pair's pre-shear step gets that pair's force and torque values, in
        // sample columns 4 and 5.
        for (auto& s : pre.Samples) {
            s[4] = forces[k];
            s[5] = torques[k];
        }
        DS shear = DS::Traverse(14, 60, 38.0F, 37.0F);
        shear.DSNumber = static_cast<qint16>(2 * k + 2);
        shear.DSTypeNumber = static_cast<qint16>(k + 1);
        b.AppendDataSet(pre);
        b.AppendDataSet(shear);
    }
    // The end-of-file record closes the built data.
    b.AppendEndOfFile();
    return b;
}

TEST_F(CanvasMenuTest, PreShearPointListsTheShearTestPointsAsSources)
{
    auto file = Import(QStringLiteral("PreShear_0001"), PreShearFile());
    ASSERT_TRUE(file);
    // DSList is counted from 1 here. Each even item, a shear step, is linked to the pre-shear step
    // just before it.
    for (qint32 i = 1; i + 1 <= file->DSList().Count(); i += 2)
        file->DSList().Item(i + 1)->SCPreShear(file->DSList().Item(i));
    // The pre-shear values read below are derived with option 1.
    App().Opts().SC_PS_DerivedFrom(1);
    auto series = AddSeries(0);
    // Point 0 is the pre-shear point that gets pressed. Points 1 to 3 are shear-test points taking
    // data from steps 1, 3 and 5, and they are its sources.
    AddPoint(*series, clsSeriesPoint::TypePreShear, {});
    for (qint32 step : {1, 3, 5})
        AddPoint(*series, clsSeriesPoint::TypeShearTest, {StepPoint(*file, step)});
    std::vector<float> taus;
    double sum = 0.0;
    // Each source's pre-shear value is kept for the expected captions, and their sum for the
    // average caption.
    for (qint32 p = 1; p <= 3; ++p) {
        float sigma = 0.0f;
        taus.push_back(series->Point(p)->SC_PreShearValue(sigma));
        sum += taus.back();
    }
    ASSERT_GT(taus[0], 0.0f);
    auto fit = std::make_shared<clsSeriesAnalysis_Fit>();
    // The fit is attached but not yet calculated. The single source is index 1, so element 1 is
    // the one ticked.
    series->Trendline(fit);
    series->SC_PreShearFromAverage(false);
    series->SC_PreShearSinglePointIndex(1);

    struct Case {
        bool fitted;
        std::vector<bool> starred;
    };
    // Without a calculated fit every source carries a star. With the fit, only the sources not
    // below the line do.
    const Case cases[] = {{false, {true, true, true}}, {true, {false, true, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fitted);
        if (c.fitted) {
            // A level line between the first two sources: only the first is below.
            const double level = (taus[0] + taus[1]) / 2.0;
            // Two points at the same height give a flat line at level.
            ASSERT_TRUE(fit->CalculateTrendLine({QPointF(0.0, level), QPointF(100.0, level)}, 2, 2));
            ASSERT_TRUE(fit->Calculated());
        }
        // The press is on point 0, the pre-shear point. The menu is built anew in each case so
        // that the stars follow the fit.
        ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::SeriesPoint, 0, 0, 0));
        const auto& elements = canvas.ObjectMenu().Elements(mnuShearOptions_DataFromSingle);
        ASSERT_EQ(elements.size(), 3u);
        const QString from = GetLangString(2745, QString());
        for (qint32 k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            // For example, element 0 reads: three spaces, "1.", two spaces, the value with kPa, "
            // - ", entry 2745, a space, the point's list description, and " *" when starred.
            const QString expected = QStringLiteral("   ") + QString::number(k + 1) + QStringLiteral(".  ")
                                     + FormatAutoDecimals(taus[k], QStringLiteral("kPa")) + QStringLiteral("  - ")
                                     + from + QStringLiteral(" ") + series->Point(k + 1)->Description_List()
                                     + (c.starred[k] ? QStringLiteral(" *") : QString());
            EXPECT_EQ(elements[k].Caption, expected);
            EXPECT_TRUE(elements[k].Visible);
            // Only element 1, the single source chosen above, is ticked.
            EXPECT_EQ(elements[k].Checked, k == 1);
        }
        // The average caption shows the mean of the three values together with their count.
        const QString average = FormatAutoDecimals(static_cast<float>(sum / 3.0), QStringLiteral("kPa"));
        EXPECT_EQ(State(mnuShearOptions_DataFromAll).Caption,
                  QStringLiteral("   [") + average + QStringLiteral(" - ") + QStringLiteral("Average of all 3 Pre-Shear Points]"));
    }

    // Choosing a source or the average stores it on the series and updates the group.
    Run(mnuShearOptions_DataFromSingle, 2);
    // Choosing element 2 stores source index 2, turns averaging off and updates the group once.
    EXPECT_FALSE(series->SC_PreShearFromAverage());
    EXPECT_EQ(series->SC_PreShearSinglePointIndex(), 2);
    EXPECT_EQ(group.Updates, 1);
    // The menu is rebuilt before the next command, since commands act on the menu as last built.
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::SeriesPoint, 0, 0, 0));
    Run(mnuShearOptions_DataFromAll);
    EXPECT_TRUE(series->SC_PreShearFromAverage());
    EXPECT_EQ(group.Updates, 2);

    // A source that is gone by the time it is chosen changes nothing.
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::SeriesPoint, 0, 0, 0));
    // Point 3, the source behind element 2, stops being a shear-test point after the menu was
    // built. Choosing element 2 then finds no source and leaves both the series and the update
    // count alone.
    series->Point(3)->SeriesPointType(clsSeriesPoint::TypeNormal);
    Run(mnuShearOptions_DataFromSingle, 2);
    EXPECT_TRUE(series->SC_PreShearFromAverage());
    EXPECT_EQ(group.Updates, 2);
    // The point is restored so the series is back as before.
    series->Point(3)->SeriesPointType(clsSeriesPoint::TypeShearTest);

    // A shorter list later keeps the extra elements, hidden.
    auto single = AddSeries(0);
    AddPoint(*single, clsSeriesPoint::TypePreShear, {});
    // The second series has a pre-shear point and no sources. The list keeps its three elements,
    // shows only element 0, and the average caption counts 0.
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::SeriesPoint, 1, 0, 0));
    const auto& after = canvas.ObjectMenu().Elements(mnuShearOptions_DataFromSingle);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_TRUE(after[0].Visible);
    EXPECT_FALSE(after[1].Visible || after[2].Visible);
    EXPECT_TRUE(State(mnuShearOptions_DataFromAll).Caption.contains(QStringLiteral(" 0 Pre-Shear")));
}

// Pre-shears taken from the average of the last 10 % of the peaks: a
// pre-shear step whose torque has no peak there measured no such stress. Its
// shear-test point reads "n/a" in the list of sources, never "0 kPa", and
// the average is of the points that have one (with their count); none at
// all reads "n/a" too.
TEST_F(CanvasMenuTest, PreShearSourcesWithoutPeaksReadNotAvailable)
{
    clsApplicationOptions& options = App().Opts();
    // The guard puts the derived-from option back when the test ends, whichever way it ends.
    const auto restore = qScopeGuard([&options, before = options.SC_PS_DerivedFrom()] {
        options.SC_PS_DerivedFrom(before);
    });
    options.SC_PS_DerivedFrom(2);
    struct Case {
        const char* label;
        QList<qint32> peaked; // the pairs whose pre-shear torque has a peak near its end
    };
    const Case cases[] = {{"no pre-shear has peaks", {}}, {"the second pre-shear alone has peaks", {1}}};
    qint32 n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DataFileBuilder b = PreShearFile();
        for (qint32 pair = 0; pair < 3; ++pair) {
            // A torque rising all along has no peak; a hump at its end makes one.
            auto& samples = b.dataSets()[2 * pair].Samples;
            // Items 0, 2 and 4 of the built data are the pre-shear steps of the three pairs.
            for (qsizetype i = 0; i < samples.size(); ++i)
                samples[i][5] += 0.1F * static_cast<float>(i);
            if (c.peaked.contains(pair))
                test::AddTorquePeakAtStepEnd(b, 2 * pair);
        }
        // A new name for each case, taken from n, keeps the two imports apart.
        auto file = Import(QStringLiteral("PeaksMenu_%1").arg(++n), b);
        ASSERT_TRUE(file);
        for (qint32 i = 1; i + 1 <= file->DSList().Count(); i += 2)
            file->DSList().Item(i + 1)->SCPreShear(file->DSList().Item(i));
        auto series = AddSeries(0);
        AddPoint(*series, clsSeriesPoint::TypePreShear, {});
        for (qint32 step : {1, 3, 5})
            AddPoint(*series, clsSeriesPoint::TypeShearTest, {StepPoint(*file, step)});
        // The series just added is the last one, because the second case adds to the graph of the
        // first.
        const qint32 seriesIndex = g->SeriesList().count() - 1;
        ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::SeriesPoint, seriesIndex, 0, 0));
        const auto& elements = canvas.ObjectMenu().Elements(mnuShearOptions_DataFromSingle);
        ASSERT_GE(elements.size(), 3u);
        const QString from = GetLangString(2745, QString());
        // At most one pair has peaks in each case, so the expected average is that pair's value,
        // or n/a when none has peaks.
        QString average = QStringLiteral("n/a");
        for (qint32 k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            // The import must find peaks for exactly the pairs that were given a hump.
            ASSERT_EQ(file->DSList().Item(2 * k + 1)->KinematicPeaksFound(), c.peaked.contains(k));
            QString value = QStringLiteral("n/a");
            if (c.peaked.contains(k)) {
                float lo = -1.0F;
                float hi = -1.0F;
                const float tau = file->DSList().Item(2 * k + 1)->YValue(41, lo, hi, 0);
                EXPECT_GT(tau, 0.0F);
                value = FormatAutoDecimals(tau, QStringLiteral("kPa"));
                average = value;
            }
            // No fit is attached, so every source is starred.
            EXPECT_EQ(elements[k].Caption, QStringLiteral("   ") + QString::number(k + 1) + QStringLiteral(".  ")
                                               + value + QStringLiteral("  - ") + from + QStringLiteral(" ")
                                               + series->Point(k + 1)->Description_List() + QStringLiteral(" *"));
        }
        // The count in the average caption is the number of sources that have a value, not three.
        EXPECT_EQ(State(mnuShearOptions_DataFromAll).Caption,
                  QStringLiteral("   [") + average + QStringLiteral(" - Average of all ")
                      + QString::number(c.peaked.size()) + QStringLiteral(" Pre-Shear Points]"));
    }
}

TEST_F(CanvasMenuTest, ShearDerivedFromStoresTheOptionOfThePressedPointsKind)
{
    struct Case {
        qint32 pointType;
        Item item;
        qint32 value;
    };
    // Each kind's item stores its value only in that kind's option: shear test gets 2, pre-shear 1
    // and wall friction 0.
    const Case cases[] = {
        {clsSeriesPoint::TypeShearTest, mnuShearOptions_AveragePeakStress, 2},
        {clsSeriesPoint::TypePreShear, mnuShearOptions_AverageStress, 1},
        {clsSeriesPoint::TypeWallFriction, mnuShearOptions_MaxShearStress, 0},
    };
    App().Opts().SC_ShowAdvancedShearOptions(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointType);
        // All three options start at -1 so that a stored 0 can be told from an untouched option.
        App().Opts().SC_ST_DerivedFrom(-1);
        App().Opts().SC_PS_DerivedFrom(-1);
        App().Opts().WF_DerivedFrom(-1);
        // The series list is emptied so that the pressed series 0 is the one added for this case.
        g->SeriesList().Clear();
        AddSeries(1, c.pointType);
        ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::SeriesPoint, 0, 0, 0));
        Run(c.item);
        // The expected values pair point types 1, 2 and 3 with one option each. The two options
        // that do not match must keep -1.
        EXPECT_EQ(App().Opts().SC_ST_DerivedFrom(), c.pointType == 1 ? c.value : -1);
        EXPECT_EQ(App().Opts().SC_PS_DerivedFrom(), c.pointType == 2 ? c.value : -1);
        EXPECT_EQ(App().Opts().WF_DerivedFrom(), c.pointType == 3 ? c.value : -1);
    }
}

TEST_F(CanvasMenuTest, HiddenLegendLabelsAreListedAndShownAgain)
{
    // Two long names: one of 42 characters and one of 43.
    const QString name42 = QString(42, QLatin1Char('a'));
    const QString name43 = QStringLiteral("b") + QString(42, QLatin1Char('c'));
    for (const QString& name : {name42, QStringLiteral("shown"), name43}) {
        auto s = g->SeriesList().AddSeries(name, name, g.get());
        // Each series carries its name as a user-defined name, not the default one.
        s->SeriesNameUserDefined(name);
        s->SeriesNameFromDefault(false);
    }
    g->GraphLegends()->Visible(true);
    g->GraphLegends()->GroupLegendLabels(false);
    DrawLegend();
    // Ungrouped, each of the three series gets its own legend label.
    ASSERT_EQ(g->GraphLegends()->LegendLabelCountUngrouped(), 3);
    g->GraphLegends()->LegendLabel(0)->IsVisible(false);
    g->GraphLegends()->LegendLabel(2)->IsVisible(false);

    // The press is on label 1, the one still shown; labels 0 and 2 are hidden.
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::GraphLegendsLabel, 1, 0, 0));
    // An ungrouped, shown legend uses entries 2740 and 2741 for Show/Hide and Group/Ungroup.
    EXPECT_EQ(State(mnuOShowHideLegends).Caption, GetLangString(2740, QString()));
    EXPECT_EQ(State(mnuLegendGroupUngroup).Caption, GetLangString(2741, QString()));
    EXPECT_TRUE(Shown(mnuOHideIndividualLegend));
    EXPECT_TRUE(Shown(mnuOShowIndividualLegends_HiddenList));
    const auto& elements = canvas.ObjectMenu().Elements(mnuOShowIndividualLegends_HiddenLabel);
    ASSERT_EQ(elements.size(), 2u);
    const QString prefix = GetLangString(2743, QString()) + QStringLiteral(": '");
    // The 42-character name is shown whole; the 43-character one is cut to 38 characters plus
    // "...".
    EXPECT_EQ(elements[0].Caption, prefix + name42 + QStringLiteral("'"));
    EXPECT_EQ(elements[1].Caption, prefix + name43.left(38) + QStringLiteral("...'"));
    // The tag holds the legend label's index, 2, not the element's position.
    EXPECT_EQ(elements[1].Tag, QStringLiteral("2"));

    // The hidden label of element 1 comes back; the pressed one hides.
    Run(mnuOShowIndividualLegends_HiddenLabel, 1);
    // Element 1 shows label 2 again, and the rebuilt list has one element left.
    EXPECT_TRUE(g->GraphLegends()->LegendLabel(2)->IsVisible());
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::GraphLegendsLabel, 1, 0, 0));
    EXPECT_EQ(canvas.ObjectMenu().Elements(mnuOShowIndividualLegends_HiddenLabel).size(), 1u);
    Run(mnuOHideIndividualLegend);
    EXPECT_FALSE(g->GraphLegends()->LegendLabel(1)->IsVisible());
    // Each of the two commands redraws once.
    EXPECT_EQ(shown->Redraws, 2);

    // Grouped, no hidden-label list and nothing to hide individually.
    g->GraphLegends()->GroupLegendLabels(true);
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::GraphLegendsLabel, 1, 0, 0));
    EXPECT_FALSE(Shown(mnuOHideIndividualLegend) || Shown(mnuOShowIndividualLegends_HiddenList));
}

TEST_F(CanvasMenuTest, LegendCommands)
{
    clsGraphLegend& legend = *g->GraphLegends();
    legend.Visible(false);
    legend.GroupLegendLabels(false);
    // Grouping while the legend is hidden: not offered, and nothing changes or redraws.
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::Graph, 0, 0, 0));
    // The legend is hidden, so Group/Ungroup is not offered and running it changes nothing.
    Run(mnuLegendGroupUngroup);
    EXPECT_FALSE(legend.GroupLegendLabels());
    EXPECT_EQ(shown->Redraws, 0);

    Run(mnuOShowHideLegends);
    EXPECT_TRUE(legend.Visible());
    EXPECT_EQ(shown->Redraws, 1);

    struct Case {
        Item item;
        qint32 location;
    };
    // The location each item stores: 1 to 4 for the corners and 0 for floating.
    const Case cases[] = {{mnuOLegendLocation_TopLeft, 1},
                          {mnuOLegendLocation_TopRight, 2},
                          {mnuOLegendLocation_BottomLeft, 3},
                          {mnuOLegendLocation_BottomRight, 4},
                          {mnuOLegendLocation_Floating, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        // Reset to -1 before each command so the stored value is visible.
        legend.LegendLocation(-1);
        ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::Graph, 0, 0, 0));
        Run(c.item);
        EXPECT_EQ(legend.LegendLocation(), c.location);
    }
}

TEST_F(CanvasMenuTest, AlignUsesTheOuterEdgesOfWhatCanBeAligned)
{
    struct Box {
        float left, top, width, height;
        bool alignable;
    };
    struct Case {
        const char* name;
        qint32 mode;
        std::vector<Box> boxes;
        std::vector<float> lefts, tops;
    };
    // Horizontal centre: the boxes span 0..10 and 40..60, so the outer centre is 30; the width-10
    // box gets left 25 and the width-20 box left 20. Right aligns to 60, giving 50 and 40. A box
    // that cannot be aligned neither moves nor counts towards the edges, so the others go to 20.
    const Case cases[] = {
        {"left", 0, {{10, 0, 5, 5, true}, {30, 0, 5, 5, true}, {20, 0, 5, 5, true}}, {10, 10, 10}, {0, 0, 0}},
        {"top", 3, {{0, 10, 5, 5, true}, {0, 20, 5, 5, true}}, {0, 0}, {10, 10}},
        {"horizontal centre", 1, {{0, 0, 10, 5, true}, {40, 0, 20, 5, true}}, {25, 20}, {0, 0}},
        {"right", 2, {{0, 0, 10, 5, true}, {40, 0, 20, 5, true}}, {50, 40}, {0, 0}},
        {"vertical centre", 4, {{0, 0, 5, 10, true}, {0, 40, 5, 20, true}}, {0, 0}, {25, 20}},
        {"bottom", 5, {{0, 0, 5, 10, true}, {0, 40, 5, 20, true}}, {0, 0}, {50, 40}},
        {"first cannot be aligned", 0,
         {{1, 1, 5, 5, false}, {30, 0, 5, 5, true}, {20, 0, 5, 5, true}}, {1, 20, 20}, {1, 0, 0}},
        {"an unknown mode moves nothing", 9, {{10, 10, 5, 5, true}, {30, 30, 5, 5, true}}, {10, 30}, {10, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        std::vector<std::shared_ptr<IPageObject>> selection;
        std::vector<std::shared_ptr<FakeBox>> boxes;
        for (const Box& b : c.boxes) {
            // Every box is added to the graph and selected, in the order given.
            boxes.push_back(AddBox(clsAreaSg(b.left, b.top, b.width, b.height), b.alignable));
            selection.push_back(boxes.back());
        }
        Select(selection);
        // Align is enabled for every selection here, even one whose first box cannot be aligned.
        ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::Label, 0, 0, 0));
        EXPECT_TRUE(State(mnuOAlign).Enabled);
        const Item items[] = {mnuOAlignLeft, mnuOAlignHCentre, mnuOAlignRight,
                              mnuOAlignTop,  mnuOAlignVCentre, mnuOAlignBottom};
        // Modes 0 to 5 go through their menu items; any other mode calls AlignSelectedObjects
        // directly.
        if (c.mode >= 0 && c.mode < 6)
            Run(items[c.mode]);
        else
            canvas.AlignSelectedObjects(c.mode);
        for (size_t i = 0; i < boxes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(boxes[i]->AreaPage()->Left(), c.lefts[i]);
            EXPECT_FLOAT_EQ(boxes[i]->AreaPage()->Top(), c.tops[i]);
            // Aligning moves boxes but does not resize them.
            EXPECT_FLOAT_EQ(boxes[i]->AreaPage()->Width(), c.boxes[i].width);
        }
        // Every case redraws once, including the unknown mode that moves nothing.
        EXPECT_EQ(shown->Redraws, 1);
    }
}

TEST_F(CanvasMenuTest, CloneOrderAndGroupingWorkOnTheSelection)
{
    // Two labels and a box make three page objects.
    auto a = AddLabel(10, 10);
    auto b = AddLabel(30, 10);
    auto box = AddBox(clsAreaSg(0, 0, 5, 5));
    Select({a, b});
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::Label, 0, 0, 0));
    // Cloning the two selected labels adds two objects, five in all, and the selection is again
    // two labels.
    Run(mnuOClone);
    ASSERT_EQ(g->VectorCount(), 5);
    EXPECT_EQ(g->SelectedObjects_Count(), 2);
    EXPECT_EQ(g->SelectedObjects_TypeCount(PageObjectType::Label), 2);
    EXPECT_EQ(shown->Redraws, 1);

    // The box to the front, then back again.
    Select({box});
    // The press index is the box's position, 2. Bringing it to the front moves it to the last
    // slot, 4; sending it back from there moves it to 0.
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::Label, 2, 0, 0));
    Run(mnuOSendTo_BringToFront);
    EXPECT_EQ(g->VectorObject(4), box);
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::Label, 4, 0, 0));
    Run(mnuOSendTo_SendToBack);
    EXPECT_EQ(g->VectorObject(0), box);
    EXPECT_EQ(shown->Redraws, 3);

    // Grouping the shown legend clears the selection.
    g->GraphLegends()->Visible(true);
    // The shown legend is grouped, so the command ungroups it.
    g->GraphLegends()->GroupLegendLabels(true);
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::GraphLegendsGroup, 0, 0, 0));
    Run(mnuLegendGroupUngroup);
    EXPECT_FALSE(g->GraphLegends()->GroupLegendLabels());
    EXPECT_EQ(g->SelectedObjects_Count(), 0);
    EXPECT_EQ(shown->Redraws, 4);
}

TEST_F(CanvasMenuTest, PointLabelsOfTheSelection)
{
    auto series = AddSeries(4);
    std::vector<std::shared_ptr<clsGraphLabel>> labels;
    for (qint32 p = 0; p < 4; ++p) {
        // Points 0 to 2 get labels and point 3 gets none; point 1's label is hidden.
        labels.push_back(p == 3 ? nullptr : std::make_shared<clsGraphLabel>());
        series->Point(p)->PointLabel(labels.back());
        series->Point(p)->PointLabel_Visible(p != 1);
    }
    auto other = AddLabel();
    // The selection starts with an unrelated label and point 2's label.
    Select({other, labels[2]});

    // Select all: the shown labels that exist, nothing else.
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::SeriesPointLabel, 0, 2, 0));
    // The menu is built for a press on point 2's label.
    EXPECT_TRUE(Shown(mnuOSeriesPoint_PointLabel_SelectAllInSeries));
    // Select All replaces the selection with the series' labels that exist and are shown, 0 and 2.
    // Label 1 is hidden and point 3 has no label.
    Run(mnuOSeriesPoint_PointLabel_SelectAllInSeries);
    ASSERT_EQ(g->SelectedObjects_Count(), 2);
    EXPECT_EQ(g->SelectedObjects()[0], labels[0]);
    EXPECT_EQ(g->SelectedObjects()[1], labels[2]);
    EXPECT_FALSE(other->Selected());

    // Hiding the pressed point's label takes it out of the selection.
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::SeriesPointLabel, 0, 2, 0));
    EXPECT_EQ(State(mnuOSeriesPoint_PointLabel_ShowHideSingle).Caption, QStringLiteral("Hide Single Point Label"));
    // The press was on point 2's label, so that label is hidden and dropped from the selection.
    Run(mnuOSeriesPoint_PointLabel_ShowHideSingle);
    EXPECT_FALSE(series->Point(2)->PointLabel_Visible());
    ASSERT_EQ(g->SelectedObjects_Count(), 1);
    EXPECT_EQ(g->SelectedObjects()[0], labels[0]);
    EXPECT_FALSE(labels[2]->Selected());
    // Showing it again does not select it.
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::SeriesPoint, 0, 2, 0));
    // This time the press is on the point itself, and showing the label leaves the selection
    // alone.
    Run(mnuOSeriesPoint_PointLabel_ShowHideSingle);
    EXPECT_TRUE(series->Point(2)->PointLabel_Visible());
    EXPECT_EQ(g->SelectedObjects_Count(), 1);
    // Each of the three commands redraws once.
    EXPECT_EQ(shown->Redraws, 3);
}

TEST_F(CanvasMenuTest, EditorsAndRemove)
{
    auto dialogs = std::make_shared<CancellingDialogs>();
    ScopedMenuDialogs scoped(dialogs);
    test::ScopedMessageBoxResponder responder;
    AddSeries(2);
    auto label = AddLabel();
    // The label stays selected through the remove passes below.
    Select({label});

    // A fitted line offers Properties, which opens nothing; the plot area hides
    // it and Graph Properties opens the graph's dialog.
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::SeriesFittedLine, 0, -1, 0));
    // The press is on a fitted line of series 0, with no point.
    EXPECT_TRUE(Shown(mnuOProperties));
    Run(mnuOProperties);
    EXPECT_TRUE(dialogs->Calls.isEmpty());
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::GraphPlotArea, 0, 0, 0));
    Run(mnuOProperties);
    EXPECT_TRUE(dialogs->Calls.isEmpty());
    Run(mnuOGraphProperties);
    // Opening the editor for a plot-area press also reaches the graph's dialog.
    canvas.OpenItemEditor(PageObjectType::GraphPlotArea, 0, 0, 0, false);
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::Label, 0, 0, 0));
    Run(mnuOProperties);
    Run(mnuOManageGraph);
    // The four calls in order: Graph Properties, the plot area's editor, the label's Properties
    // and Manage Graph.
    EXPECT_EQ(dialogs->Calls,
              QStringList({QStringLiteral("EditGraph"), QStringLiteral("EditGraph"), QStringLiteral("EditLabel"),
                           QStringLiteral("ManageGraph")}));
    // Every editor cancels, so nothing redraws.
    EXPECT_EQ(shown->Redraws, 0);

    // Remove asks first and deletes only on Yes.
    const QString question = GetLangString(2226, QString());
    // The answer No comes first, so the label is still there for the Yes pass.
    for (qint32 answer : {vbNo, vbYes}) {
        SCOPED_TRACE(answer);
        // Each pass expects the question of entry 2226 once.
        responder->Expect(question, answer);
        ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::Label, 0, 0, 0));
        EXPECT_EQ(State(mnuORemove).Caption, QStringLiteral("Remove Label"));
        Run(mnuORemove);
        // No keeps the label. Yes removes it, the graph's only page object, and redraws once.
        EXPECT_EQ(g->VectorCount(), answer == vbYes ? 0 : 1);
        EXPECT_EQ(shown->Redraws, answer == vbYes ? 1 : 0);
    }
    // Both expected answers were used up.
    EXPECT_EQ(responder->Pending(), 0);
}

// The table editor: records what it was given and answers as told.
class TableEditorDialogs : public IGraphDialogs {
public:
    // Apply is what EditTable returns.
    explicit TableEditorDialogs(bool apply) : Apply(apply) {}
    bool EditTable(clsGraph& graph, std::shared_ptr<clsDataFileList> files, IPageObject& table, bool flag) override
    {
        ++Calls;
        Graph = &graph;
        Files = std::move(files);
        Table = &table;
        Flag = flag;
        // The table's position is read while the editor runs, showing where the new table stands
        // before it is added.
        if (auto area = table.AreaPage()) {
            AtLeft = area->Left();
            AtTop = area->Top();
        }
        return Apply;
    }
    bool Apply;
    qint32 Calls = 0;
    clsGraph* Graph = nullptr;
    std::shared_ptr<clsDataFileList> Files;
    IPageObject* Table = nullptr;
    bool Flag = false;
    float AtLeft = -1.0f;
    float AtTop = -1.0f;
};

TEST_F(CanvasMenuTest, NewTableIsAddedAtThePressOnlyWhenTheEditorApplies)
{
    // The group's files are set so the test can check that the editor receives them.
    group.Files = std::make_shared<clsDataFileList>();
    for (const bool apply : {false, true}) {
        SCOPED_TRACE(apply ? "applied" : "cancelled");
        auto dialogs = std::make_shared<TableEditorDialogs>(apply);
        ScopedMenuDialogs scoped(dialogs);
        // Each pass adds a box. The page-object count grows across passes, so counts are compared
        // with before.
        AddBox(clsAreaSg(0, 0, 5, 5));
        // Called with page object 0. After a cancelled editor, that object is the only one
        // selected.
        g->SelectedObjects_Clear(g->VectorObject(0));
        const qint32 before = g->VectorCount();
        const qint32 redraws = shown->Redraws;
        // The press at 30, 20 mm on the page is where the new table must appear.
        canvas.LastMousePage(30.0f, 20.0f);
        ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::Page, 0, 0, 0));
        EXPECT_TRUE(Shown(mnuOAddTable));
        Run(mnuOAddTable);
        // The editor sees the new table at the press, with the group's files.
        ASSERT_EQ(dialogs->Calls, 1);
        EXPECT_EQ(dialogs->Graph, g.get());
        EXPECT_EQ(dialogs->Files, group.Files);
        // The editor's bool argument is true for the new table.
        EXPECT_TRUE(dialogs->Flag);
        EXPECT_FLOAT_EQ(dialogs->AtLeft, 30.0f);
        EXPECT_FLOAT_EQ(dialogs->AtTop, 20.0f);
        // Cancelled: nothing is added, nothing redraws and the selection is unchanged.
        if (!apply) {
            EXPECT_EQ(g->VectorCount(), before);
            EXPECT_EQ(shown->Redraws, redraws);
            ASSERT_EQ(g->SelectedObjects_Count(), 1);
            EXPECT_EQ(g->SelectedObjects()[0], g->VectorObject(0));
            continue;
        }
        ASSERT_EQ(g->VectorCount(), before + 1);
        // Applied: the new table is appended after the existing objects, becomes the pressed
        // object at that index and the only selection, and causes one redraw.
        const std::shared_ptr<IPageObject> table = g->VectorObject(before);
        EXPECT_EQ(table.get(), dialogs->Table);
        EXPECT_EQ(table->ObjectType(), PageObjectType::Table);
        EXPECT_EQ(canvas.LastMouseDownObjectType(), PageObjectType::Table);
        EXPECT_EQ(canvas.MouseDownIndex1(), before);
        ASSERT_EQ(g->SelectedObjects_Count(), 1);
        EXPECT_EQ(g->SelectedObjects()[0], table);
        EXPECT_EQ(shown->Redraws, redraws + 1);
    }
}

namespace {

class CanvasExportOpener : public IDesktopService {
public:
    // Records the path instead of opening anything, and reports success.
    bool OpenWithDefaultProgram(const QString& pathOrUrl) override
    {
        Opened.append(pathOrUrl);
        return true;
    }
    QStringList Opened;
};

} // namespace

// "Table Data to Excel" on a pressed table writes its cells into a workbook
// that is saved and opened.
TEST_F(CanvasMenuTest, TableDataToExcelExportsThePressedTable)
{
    // Detection reports a program for workbooks, so table export is enabled.
    test::ScopedOfficeDetection detection(false, true);
    auto opener = std::make_shared<CanvasExportOpener>();
    SetDesktopService(opener);
    // Two one-point series, named "1" and "2" by AddSeries.
    AddSeries(1);
    AddSeries(1);
    AddBox(clsAreaSg(0, 0, 5, 5));
    // MakeGraphTable gives a page object that must be a clsGraphTable; Init ties it to this graph.
    const std::shared_ptr<IPageObject> object = MakeGraphTable();
    auto* table = dynamic_cast<clsGraphTable*>(object.get());
    ASSERT_NE(table, nullptr);
    table->Init(g.get());
    // A single column headed "Name".
    table->TableConfig()->AddColumn(1, 0, QString(), QString(), QStringLiteral("Name"), QString(), true, 0, 0, -1,
                                    QString());
    qint32 index = -1;
    g->VectorAdd(object, index);
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::Table, index, 0, 0));
    ASSERT_TRUE(State(mnuExportTableDataToExcel).Enabled);
    Run(mnuExportTableDataToExcel);
    ASSERT_EQ(opener->Opened.size(), 1);
    const auto f = test::ReadWorkbookFacts(opener->Opened[0]);
    // A1 holds the column heading, and A3 holds "2", the second series' name.
    EXPECT_EQ(test::CellFact(f, "Sheet1!A1", "v"), QStringLiteral("Name"));
    EXPECT_EQ(test::CellFact(f, "Sheet1!A1", "b"), QStringLiteral("1"));
    EXPECT_EQ(test::CellFact(f, "Sheet1!A3", "v"), QStringLiteral("2"));
    // The workbook is deleted and the default desktop responder is put back.
    QFile::remove(opener->Opened[0]);
    SetDesktopService(std::make_shared<test::DesktopResponder>());
}

TEST_F(CanvasMenuTest, NewLabelEditsInPlaceAndNewLineOpensItsDialog)
{
    auto dialogs = std::make_shared<CancellingDialogs>();
    ScopedMenuDialogs scoped(dialogs);
    AddBox(clsAreaSg(0, 0, 5, 5));
    // The press at 50, 40 mm on the page.
    canvas.LastMousePage(50.0f, 40.0f);
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::Page, 0, 0, 0));
    Run(mnuOAddLabel);
    ASSERT_EQ(g->VectorCount(), 2);
    auto label = std::dynamic_pointer_cast<clsGraphLabel>(g->VectorObject(1));
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->AreaPage()->Left(), 50.0f);
    EXPECT_FLOAT_EQ(label->AreaPage()->Top(), 40.0f);
    // The new label starts with text entry 2763, fits its text and may have a line.
    EXPECT_EQ(label->Text()->TextValue(), GetLangString(2763, QString()));
    EXPECT_TRUE(label->FitToText());
    EXPECT_TRUE(label->LineAllowed());
    // The new label becomes the pressed object at index 1 and the only selection.
    EXPECT_EQ(canvas.LastMouseDownObjectType(), PageObjectType::Label);
    EXPECT_EQ(canvas.MouseDownIndex1(), 1);
    ASSERT_EQ(g->SelectedObjects_Count(), 1);
    EXPECT_EQ(g->SelectedObjects()[0], label);
    // Editing in place at once, after the one redraw that shows the label.
    EXPECT_EQ(canvas.EditLabel(), label);
    // The edit box is shown straight away.
    EXPECT_TRUE(view.BoxShown);
    EXPECT_EQ(shown->Redraws, 1);
    // Escape ends the in-place edit.
    qint32 escape = 27;
    canvas.txtEdit_KeyPress(escape);
    EXPECT_EQ(canvas.EditLabel(), nullptr);

    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::Page, 0, 0, 0));
    Run(mnuOAddLine);
    ASSERT_EQ(g->VectorCount(), 3);
    auto line = std::dynamic_pointer_cast<clsGraphLine>(g->VectorObject(2));
    ASSERT_NE(line, nullptr);
    // The new line starts at the press and ends 5 mm left and 5 mm up, at 45, 35.
    EXPECT_FLOAT_EQ(line->XPageStart(), 50.0f);
    EXPECT_FLOAT_EQ(line->YPageStart(), 40.0f);
    EXPECT_FLOAT_EQ(line->XPageEnd(), 45.0f);
    EXPECT_FLOAT_EQ(line->YPageEnd(), 35.0f);
    ASSERT_NE(line->LinePen(), nullptr);
    // Its pen allows arrows.
    EXPECT_TRUE(line->LinePen()->AllowArrows());
    // The dialog opened on the new line; cancelled, the line stays, selected.
    EXPECT_EQ(dialogs->Calls, QStringList{QStringLiteral("EditLine")});
    // The dialog received the line that was just added.
    EXPECT_EQ(dialogs->LastLine, line.get());
    EXPECT_EQ(canvas.LastMouseDownObjectType(), PageObjectType::Line);
    EXPECT_EQ(g->SelectedObjects()[0], line);
}

TEST(CanvasMenuCommands, ImageWidthForResolution)
{
    // Resolutions 3, 4 and 5 give 2000, 4000 and 6000. Every other value listed, including -1,
    // gives 1000.
    const std::pair<qint32, qint32> cases[] = {{0, 1000}, {1, 1000}, {2, 1000}, {3, 2000},
                                               {4, 4000}, {5, 6000}, {6, 1000}, {-1, 1000}};
    for (const auto& [resolution, width] : cases)
        EXPECT_EQ(ctrlGCanvas::ImageWidthForResolution(resolution), width) << resolution;
}

TEST_F(CanvasMenuTest, PointVisibilityAndLinksAskAboutSimilarPoints)
{
    struct Case {
        const char* name;
        std::vector<qint32> counts;
        qint32 series, point;
        Item item;
        qint32 answer; // 0: no question
        std::vector<std::vector<qint32>> hidden;
    };
    // Hiding point 4 of series 1 still asks, but series 0 has only four points, so Yes hides only
    // the pressed point. Point 1 with Yes hides point 1 in both series, and with No only in the
    // pressed series. A single series is not asked.
    const Case cases[] = {
        {"hide point 5 with Yes", {4, 6}, 1, 4, mnuOSeriesPoint_Hide, vbYes, {{}, {4}}},
        {"hide point 2 with Yes", {4, 6}, 1, 1, mnuOSeriesPoint_Hide, vbYes, {{1}, {1}}},
        {"hide point 2 with No", {4, 6}, 1, 1, mnuOSeriesPoint_Hide, vbNo, {{}, {1}}},
        {"one series: no question", {4}, 0, 2, mnuOSeriesPoint_Hide, 0, {{2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        test::ScopedMessageBoxResponder responder;
        for (qint32 n : c.counts)
            AddSeries(n);
        // The question is entry 2751, expected only in cases with a second series.
        if (c.answer != 0)
            responder->Expect(GetLangString(2751, QString()), c.answer);
        ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::SeriesPoint, c.series, c.point, 0));
        Run(c.item);
        EXPECT_EQ(responder->Pending(), 0);
        if (c.answer != 0) {
            ASSERT_EQ(responder->ShownBoxes().size(), 1);
            // The box asks Yes or No and shows the question icon.
            EXPECT_EQ(responder->ShownBoxes()[0].style, vbYesNo | vbQuestion);
        }
        for (size_t s = 0; s < c.counts.size(); ++s) {
            auto series = g->SeriesList().Series(static_cast<qint32>(s));
            ASSERT_EQ(series->PointCount(), c.counts[s]);
            for (qint32 p = 0; p < series->PointCount(); ++p) {
                const bool expectHidden =
                    std::find(c.hidden[s].begin(), c.hidden[s].end(), p) != c.hidden[s].end();
                EXPECT_EQ(series->Point(p)->Visible(), !expectHidden) << s << "/" << p;
            }
        }
        // Each case redraws exactly once.
        EXPECT_EQ(shown->Redraws, 1);
    }

    // Showing a hidden point again through the hidden-point list (one series).
    TearDown();
    // A fresh graph with one series whose point 3 alone is hidden.
    SetUp();
    auto s = AddSeries(5);
    s->Point(3)->Visible(false);
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::SeriesPoint, 0, 0, 0));
    // Element 0 of the hidden-point list stands for point 3, and choosing it shows the point
    // again.
    Run(mnuOSeriesPoint_HiddenPoint, 0);
    EXPECT_TRUE(s->Point(3)->Visible());
}

TEST_F(CanvasMenuTest, ConnectingToTheNextPoint)
{
    test::ScopedMessageBoxResponder responder;
    auto a = AddSeries(3);
    auto b = AddSeries(3);
    // Point 2 of both series starts unlinked.
    a->Point(2)->LinkedToPrevious(false);
    b->Point(2)->LinkedToPrevious(false);
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::SeriesPoint, 0, 1, 0));
    // Connecting point 1 to the next point asks entry 2748 about the other series. Answering No
    // links point 2 only in series a.
    responder->Expect(GetLangString(2748, QString()), vbNo);
    Run(mnuOSeriesPoint_ConnectedNext);
    EXPECT_TRUE(a->Point(2)->LinkedToPrevious());
    EXPECT_FALSE(b->Point(2)->LinkedToPrevious());
    // Now connected: the tick shows and the question is about disconnecting.
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::SeriesPoint, 0, 2, 0));
    // Point 2 is now linked, so Connected Prev is ticked and the question becomes entry 2749.
    EXPECT_TRUE(State(mnuOSeriesPoint_ConnectedPrev).Checked);
    // Answering Yes unlinks point 2 in both series; in b it was already unlinked.
    responder->Expect(GetLangString(2749, QString()), vbYes);
    Run(mnuOSeriesPoint_ConnectedPrev);
    EXPECT_FALSE(a->Point(2)->LinkedToPrevious());
    EXPECT_FALSE(b->Point(2)->LinkedToPrevious());
    EXPECT_EQ(responder->Pending(), 0);
}

TEST_F(CanvasMenuTest, SeriesCommandsOnThePressedSeries)
{
    auto a = AddSeries(3);
    auto b = AddSeries(3);
    // Series 1 is pressed as a whole, with -1 for no point.
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::Series, 1, -1, 0));
    Run(mnuOSeriesPoint_PointLabel_ShowAll);
    for (qint32 p = 0; p < 3; ++p) {
        EXPECT_TRUE(b->Point(p)->PointLabel_Visible());
        EXPECT_FALSE(a->Point(p)->PointLabel_Visible());
    }
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::Series, 1, -1, 0));
    // With every label shown, Show All is no longer offered, but Hide All still is.
    EXPECT_FALSE(Shown(mnuOSeriesPoint_PointLabel_ShowAll));
    Run(mnuOSeriesPoint_PointLabel_HideAll);
    EXPECT_FALSE(b->Point(1)->PointLabel_Visible());

    struct Case {
        Item item;
        qint32 order;
        bool show;
    };
    const Case cases[] = {{mnuOSeriesPoint_Order2, 2, true}, {mnuOSeriesPoint_Order3, 3, true},
                          {mnuOSeriesPoint_Order4, 4, true}, {mnuOSeriesPoint_Order5, 5, true},
                          {mnuOSeriesPoint_Order6, 6, true}, {mnuOSeriesPoint_NoTrendLine, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        // The press is on a line segment of series 0. Each order item sets the order and shows the
        // line; No Trend Line sets 0 and hides it. The rebuilt menu ticks the item just chosen.
        ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::SeriesLineSegment, 0, 1, 0));
        Run(c.item);
        EXPECT_EQ(a->TrendLineOrder(), c.order);
        EXPECT_EQ(a->TrendLineShow(), c.show);
        ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::SeriesLineSegment, 0, 1, 0));
        EXPECT_TRUE(State(c.item).Checked);
    }
    // Series b's order stays at 0 throughout.
    EXPECT_EQ(b->TrendLineOrder(), 0);
}

TEST_F(CanvasMenuTest, StaleNumbersAndHiddenItemsDoNothing)
{
    auto s = AddSeries(3);
    s->Point(2)->Visible(false);
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::SeriesPoint, 0, 0, 0));
    // The series loses its points after the menu was built.
    g->SeriesList().Clear();
    // Each command finds no series or point to act on.
    for (Item item : {mnuOSeriesPoint_Hide, mnuOSeriesPoint_ConnectedNext, mnuOSeriesPoint_PointLabel_ShowAll,
                      mnuOSeriesPoint_Order3})
        Run(item);
    Run(mnuOSeriesPoint_HiddenPoint, 0);
    // Neither these commands nor the hidden-list choice redraws.
    EXPECT_EQ(shown->Redraws, 0);
    // A hidden item, an element that does not exist, a heading.
    AddSeries(3);
    // A Graph press hides the point items, so Hide is ignored. Element 7 of the hidden list does
    // not exist, the derived label is a heading, and NoItem runs nothing.
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::Graph, 0, 0, 0));
    Run(mnuOSeriesPoint_Hide);
    Run(mnuOSeriesPoint_HiddenPoint, 7);
    Run(mnuShearOptions_DerrivedLabel);
    Run(NoItem);
    EXPECT_EQ(shown->Redraws, 0);
    EXPECT_TRUE(g->SeriesList().Series(0)->Point(0)->Visible());
}

TEST_F(CanvasMenuTest, TitlePrintAndTheViewsChoice)
{
    // The view will answer with Show Title.
    view.Answer = {mnuOGraphShowTitle, -1};
    canvas.LastMouseDownScreen(10.0f, 20.0f);
    g->TitleVisible(false);
    qint32 type = PageObjectType::GraphTitle, i1 = 0, i2 = 0, i3 = 0;
    canvas.ShowObjectMenu(type, i1, i2, i3);
    EXPECT_EQ(view.Popups, 1);
    EXPECT_EQ(view.At, QPoint(10, 20)); // one picture pixel per millimetre
    EXPECT_EQ(view.ShownProperties, QStringLiteral("Graph Title Properties..."));
    // The chosen command runs: the title shows, one redraw follows, and the press type is kept as
    // the last mouse-down type.
    EXPECT_TRUE(g->TitleVisible());
    EXPECT_EQ(shown->Redraws, 1);
    EXPECT_EQ(canvas.LastMouseDownObjectType(), PageObjectType::GraphTitle);

    // Print goes to the shown object only while the graph has its owner.
    view.Answer = {mnuOPrint, -1};
    canvas.ShowObjectMenu(type, i1, i2, i3);
    EXPECT_EQ(shown->Prints, 1);
    // With the graph's owner cleared, Print reaches nothing.
    g->OwnerDataGroupObject(nullptr);
    canvas.ShowObjectMenu(type, i1, i2, i3);
    EXPECT_EQ(shown->Prints, 1);

    // Nothing chosen: nothing runs.
    view.Answer = {};
    canvas.ShowObjectMenu(type, i1, i2, i3);
    EXPECT_TRUE(g->TitleVisible());
    EXPECT_EQ(shown->Redraws, 1);
}

// "Data to Excel" is offered on every graph, enabled while a program that
// opens workbooks was detected, and writes the graph's series.
TEST_F(CanvasMenuTest, DataToExcelFollowsTheDetectionAndWritesTheSeries)
{
    AddSeries(2);
    for (bool detected : {true, false}) {
        SCOPED_TRACE(detected);
        test::ScopedOfficeDetection detection(false, detected);
        // Built under each detection setting: the item is shown both times, and enabled only when
        // detected.
        ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::Nothing, 0, 0, 0));
        EXPECT_TRUE(Shown(mnuExportDataToExcel));
        EXPECT_EQ(State(mnuExportDataToExcel).Enabled, detected);
    }
    // The capture records the workbook the command writes and opens.
    test::ScopedExportCapture capture;
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::Nothing, 0, 0, 0));
    Run(mnuExportDataToExcel);
    ASSERT_EQ(capture.Opened().size(), 1);
    const auto facts = capture.LastFacts();
    // The only sheet is named after the data group, Group. B2 holds the series heading and C2 the
    // series name "1".
    EXPECT_EQ(facts.value(QStringLiteral("sheets")), QStringLiteral("Group"));
    EXPECT_EQ(test::CellFact(facts, QStringLiteral("Group!B2"), QStringLiteral("v")), QStringLiteral("Series 1"));
    EXPECT_EQ(test::CellFact(facts, QStringLiteral("Group!C2"), QStringLiteral("v")), QStringLiteral("1"));
}

TEST_F(CanvasMenuTest, DebugOutputListsTheGraphSetupInHouseOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("debug.log"));
    g->GraphName(QStringLiteral("Main"));
    g->SetYBy(3, QStringLiteral("Energy"));
    AddSeries(4);
    AddSeries(2);
    // The logger is pointed at a file in the temporary folder and reinitialised so that it reads
    // the variable.
    qputenv("SORVALA_DEBUG_LOG", path.toLocal8Bit());
    InitDebugLogger(false);
    for (bool inHouse : {false, true}) {
        // Out of house first, then in house. Only the in-house run writes, so the setup header
        // appears once.
        InHouseMode = inHouse;
        ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::Graph, 0, 0, 0));
        Run(mnuODebugOutput);
    }
    // Unsetting the variable and reinitialising puts the logger back before the file is read.
    qunsetenv("SORVALA_DEBUG_LOG");
    InitDebugLogger(false);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    EXPECT_EQ(log.count(QStringLiteral("DebugPrint_Setup \"Main\"")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("YBy=3 \"Energy\"")));
    // The log lists the graph name, the Y-by value and name, the draw and data modes, and each
    // series with its point count.
    EXPECT_TRUE(log.contains(QStringLiteral("GraphDrawType=1 GraphDataMode=1")));
    EXPECT_TRUE(log.contains(QStringLiteral("Series 0 \"") + g->SeriesList().Series(0)->SeriesName()
                             + QStringLiteral("\" PointCount=4")));
    EXPECT_TRUE(log.contains(QStringLiteral("PointCount=2")));
    // Writing the debug output does not redraw.
    EXPECT_EQ(shown->Redraws, 0);
}

TEST_F(CanvasMenuTest, GatherDataSetsOfASeriesAndOfAPoint)
{
    auto file = Import(QStringLiteral("Gather_0001"), PreShearFile());
    ASSERT_TRUE(file);
    auto series = AddSeries(0);
    auto user = std::make_shared<clsDataPoint>();
    // A user point with values but no data set.
    user->SetZZValues(1.0f, 2.0f, QStringLiteral("u"));
    // p0 uses steps 0 and 1 plus the user point; the second point uses steps 1 and 2.
    auto p0 = AddPoint(*series, 0, {StepPoint(*file, 0), StepPoint(*file, 1), user});
    AddPoint(*series, 0, {StepPoint(*file, 1), StepPoint(*file, 2)});

    KeyedCollection<clsDataSet> all;
    // Across the series each data set is gathered once, in order of first use: steps 0, 1 and 2.
    ctrlGCanvas::GatherSeriesDataSets(*series, all);
    ASSERT_EQ(all.Count(), 3);
    for (qint32 i = 0; i < 3; ++i)
        EXPECT_EQ(all.Item(i + 1), Step(*file, i));
    KeyedCollection<clsDataSet> one;
    // The user point adds no data set, so p0 gives two, with step 1 at position 2.
    ctrlGCanvas::GatherPointDataSets(*p0, one);
    ASSERT_EQ(one.Count(), 2);
    EXPECT_EQ(one.Item(2), Step(*file, 1));
    // Gathering again adds nothing twice.
    ctrlGCanvas::GatherPointDataSets(*p0, all);
    EXPECT_EQ(all.Count(), 3);
}

} // namespace
