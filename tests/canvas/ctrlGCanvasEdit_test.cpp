// The page canvas's item editors and the in-place edit box of a label.
#include "CanvasMouseTestSupport.h"

#include "foundation/MlStringModule.h"
#include "graph/IGraphDialogs.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphLegend.h"
#include "graph/clsGraphLine.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"
#include "support/TestResponders.h"

#include <gtest/gtest.h>

using namespace sorvala;
using test::MouseScene;
using test::ProbeObject;

namespace {

// Records which editor opened on what, and answers `Applied`.
class RecordingDialogs : public IGraphDialogs {
public:
    // These four dialogs return false without recording anything, so a case that wrongly reached
    // one of them would show up as a missing call in the table test.
    bool ManageData(clsGraph&, IGraphDataGroup*) override { return false; }
    bool ManageGraph(clsGraph&) override { return false; }
    bool EditHeightRanges(const KeyedCollection<clsDataPoint>&, clsGraph&) override { return false; }
    bool ChangeSeriesOrder(clsStringList&) override { return false; }

    // Every item editor goes through Record, which leaves its name in Calls and the object it was
    // opened on in Last, and returns Applied.
    bool EditGraph(clsGraph& graph) override { return Record("EditGraph", &graph); }
    bool EditChartTitle(clsGraph& graph) override { return Record("EditChartTitle", &graph); }
    bool EditXAxis(clsGraph& graph) override { return Record("EditXAxis", &graph); }
    bool EditYAxis(clsGraph& graph) override { return Record("EditYAxis", &graph); }
    bool EditLegend(clsGraphLegend& legend) override { return Record("EditLegend", &legend); }
    bool EditLabel(clsGraphLabel& label) override { return Record("EditLabel", &label); }
    // EditSeries sets no Last. Instead its call text carries the series name and the index of the
    // point it was given, e.g. "EditSeries Lot 7 2" for the third point.
    bool EditSeries(clsGraph& graph, clsSeriesList& list, clsSeries& series, clsSeriesPoint* point) override
    {
        QString which = QStringLiteral("none");
        // The index is found by comparing pointers. A null point stops the loop before its first
        // step, and a point that is not in the series also leaves "none".
        for (qint32 i = 0; point && i < series.PointCount(); ++i)
            if (series.Point(i).get() == point)
                which = QString::number(i);
        Calls << QStringLiteral("EditSeries %1 %2")
                     .arg(&list == &graph.SeriesList() ? series.SeriesName() : QStringLiteral("?"))
                     .arg(which);
        return Applied;
    }
    bool EditTable(clsGraph& graph, std::shared_ptr<clsDataFileList>, IPageObject& table, bool existing) override
    {
        // The bool argument is printed through arg, so the table case expects "EditTable 1".
        Last = &table;
        Calls << QStringLiteral("EditTable %1").arg(existing);
        Q_UNUSED(graph)
        return Applied;
    }
    bool EditLine(clsGraphLine& line) override { return Record("EditLine", &line); }

    bool Record(const char* what, const void* target)
    {
        Calls << QString::fromLatin1(what);
        Last = target;
        return Applied;
    }
    // The table test clears Calls and Last before every case. Applied defaults to false, so every
    // editor looks cancelled unless a test sets it.
    QStringList Calls;
    const void* Last = nullptr;
    bool Applied = false;
};

class ScopedDialogs {
public:
    // Installing on construction and resetting to null on destruction keeps an editor from
    // outliving its scope. The test without an editor relies on that reset.
    explicit ScopedDialogs(std::shared_ptr<IGraphDialogs> dialogs) { SetGraphDialogs(std::move(dialogs)); }
    ~ScopedDialogs() { SetGraphDialogs(nullptr); }
};

class CanvasEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts with the language strings loaded and language id 9 selected.
        InitLanguageStrings();
        gCurrentLanguageId = 9;
    }
    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
};

} // namespace

TEST_F(CanvasEditTest, EachItemOpensItsEditorAndRedrawsOnlyWhenApplied)
{
    // The whole table runs twice, once with every editor cancelling and once with every editor
    // applying, because only an applied edit may redraw.
    for (bool applied : {false, true}) {
        SCOPED_TRACE(applied);
        auto dialogs = std::make_shared<RecordingDialogs>();
        dialogs->Applied = applied;
        ScopedDialogs scoped(dialogs);
        MouseScene s;
        // Three points give valid point indexes 0 to 2, so an index of 3 in the cases names
        // nothing.
        auto series = s.graph->SeriesList().AddSeries(QStringLiteral("id"), QStringLiteral("Lot 7"), s.graph.get());
        for (int i = 0; i < 3; ++i)
            series->AppendPoint(std::make_shared<clsSeriesPoint>());
        auto label = std::make_shared<clsGraphLabel>();
        auto line = std::make_shared<clsGraphLine>();
        qint32 index = -1;
        // The label, the table and the line are added in this order, and the cases rely on it:
        // their i1 values are 0, 1 and 2.
        s.graph->VectorAdd(label, index);
        auto table = s.Add("T", clsAreaSg(10, 10, 20, 20), PageObjectType::Table);
        s.graph->VectorAdd(line, index);
        // type, i1 and i2 go to OpenItemEditor. call is the one recording expected, empty for
        // none. target is the expected Last, or null where Last is not checked.
        struct Case {
            qint32 type, i1, i2;
            QString call;
            const void* target;
        };
        const void* graph = s.graph.get();
        // A case opens an editor only when its type and indexes agree. {4098, 1, 0} points at the
        // table rather than a label, and {2050, 0, 3} asks for a fourth point of a three-point
        // series, so neither opens anything.
        const Case cases[] = {
            {1024, 0, 0, "EditGraph", graph},
            {1034, 0, 0, "EditGraph", graph},
            {1025, 0, 0, "EditChartTitle", graph},
            {1026, 0, 0, "EditXAxis", graph},
            {1029, 0, 0, "EditXAxis", graph},
            {1030, 0, 0, "EditYAxis", graph},
            {1033, 0, 0, "EditYAxis", graph},
            {1035, 0, 0, "EditLegend", s.graph->GraphLegends()},
            {2048, 0, -1, "EditSeries Lot 7 none", nullptr},
            {2049, 0, -1, "EditSeries Lot 7 none", nullptr},
            {2050, 0, 2, "EditSeries Lot 7 2", nullptr},
            {2051, 0, 1, "EditSeries Lot 7 1", nullptr},
            {4098, 0, 0, "EditLabel", label.get()},
            {4099, 1, 0, "EditTable 1", static_cast<IPageObject*>(table.get())},
            {4100, 2, 0, "EditLine", line.get()},
            // Nothing to edit, or numbers that name nothing any more.
            {0, 0, 0, "", nullptr},
            {256, 0, 0, "", nullptr},
            {2053, 0, -1, "", nullptr},
            {4096, 0, 0, "", nullptr},
            {4097, 0, 0, "", nullptr},
            {2050, 0, 3, "", nullptr},
            {2048, 1, -1, "", nullptr},
            {4098, 1, 0, "", nullptr},
            {4100, 7, 0, "", nullptr},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.type << " " << c.i1 << " " << c.i2);
            // Clearing the records and the redraw log for each case lets every expectation see
            // only this one call.
            dialogs->Calls.clear();
            dialogs->Last = nullptr;
            s.log.clear();
            // The last argument is false here; the in-place edit scene passes true for its label.
            s.canvas.OpenItemEditor(c.type, c.i1, c.i2, 0, false);
            EXPECT_EQ(dialogs->Calls, c.call.isEmpty() ? QStringList() : QStringList{c.call});
            // Series cases give no target because EditSeries leaves Last untouched.
            if (c.target) {
                EXPECT_EQ(dialogs->Last, c.target);
            }
            // One redraw is expected only when an editor opened and answered applied. Cancelled
            // editors and unmatched numbers log nothing.
            EXPECT_EQ(s.log.size(), applied && !c.call.isEmpty() ? 1 : 0);
        }
    }
}

TEST_F(CanvasEditTest, WithoutAnEditorNothingIsApplied)
{
    MouseScene s;
    // No ScopedDialogs is alive here, so no editor is installed and neither call may log a redraw.
    s.canvas.OpenItemEditor(1024, 0, 0, 0, false);
    s.canvas.OpenItemEditor(1035, 0, 0, 0, false);
    EXPECT_TRUE(s.log.isEmpty());
}

namespace {

// A label at 10..30 x 10..20 mm being edited in place.
struct EditScene {
    EditScene(clsAreaSg area = clsAreaSg(10, 10, 20, 10), const QString& text = QStringLiteral("Hi"))
    {
        label = s.Add("L", area);
        label->Text = text;
        // The line is drawn before the edit opens, so the empty feedback list checked afterwards
        // shows that starting the edit clears it.
        s.canvas.DrawLine(0, 0, 5, 5);
        // true asks for the in-place edit box instead of the label's dialog.
        s.canvas.OpenItemEditor(PageObjectType::Label, 0, 0, 0, true);
    }
    MouseScene s;
    std::shared_ptr<ProbeObject> label;
};

} // namespace

TEST_F(CanvasEditTest, InPlaceEditStartsWithoutARedraw)
{
    EditScene e;
    // Starting the edit logs only EditStart, with no UpdateScreen.
    EXPECT_EQ(e.s.log, QStringList{"EditStart L"});
    EXPECT_EQ(e.s.canvas.EditLabel(), e.label);
    EXPECT_TRUE(e.s.canvas.FeedbackShapes().empty());
    EXPECT_EQ(e.s.view.Cursors, std::vector<qint32>{0});
    EXPECT_EQ(e.s.view.MeasuredAt, 10.0f);
    // "Hi" is 10 px wide and 12 high, plus pads of 16 and 14 on each side; the
    // label plus one pixel (21 x 11) is smaller.
    EXPECT_FLOAT_EQ(e.s.view.BoxWidth, 42.0f);
    EXPECT_FLOAT_EQ(e.s.view.BoxHeight, 40.0f);
}

TEST_F(CanvasEditTest, TheBoxFollowsTheTextBetweenItsStartAndHalfThePicture)
{
    struct Case {
        QString text;
        float width, height;
    };
    EditScene e;
    // The picture is 400 x 300 mm; the box starts at 42 x 40.
    for (const Case& c : {Case{QString(60, u'x'), 200.0f, 40.0f}, Case{QString(100, u'x'), 200.0f, 40.0f},
                          Case{QStringLiteral("H"), 42.0f, 40.0f}, Case{QString(), 42.0f, 40.0f},
                          Case{QStringLiteral("a\nb\nc\nd"), 42.0f, 76.0f}, Case{QString(20, u'\n'), 42.0f, 150.0f}}) {
        // How the limits work: half the picture is 200 x 150. Four lines are 4 x 12 + 28 = 76
        // high, and twenty-one lines would be 280 high but stop at 150. Text narrower than "Hi"
        // keeps the starting 42.
        SCOPED_TRACE(c.text.size());
        // Each change is fed in the way the view reports typing: first the new BoxText, then the
        // change handler.
        e.s.view.BoxText = c.text;
        e.s.canvas.txtEdit_Change();
        EXPECT_FLOAT_EQ(e.s.view.BoxWidth, c.width);
        EXPECT_FLOAT_EQ(e.s.view.BoxHeight, c.height);
    }
}

TEST_F(CanvasEditTest, ALargeLabelIsCoveredWhole)
{
    // Larger than half the picture: the box is the label plus one pixel.
    EditScene e(clsAreaSg(10, 10, 300, 200));
    // The half-picture limit does not shrink a label larger than it: 300 x 200 gives 301 x 201.
    EXPECT_FLOAT_EQ(e.s.view.BoxWidth, 301.0f);
    EXPECT_FLOAT_EQ(e.s.view.BoxHeight, 201.0f);
}

TEST_F(CanvasEditTest, EscKeepsTheTextAndLeavingCommitsItTrimmed)
{
    {
        EditScene e;
        e.s.view.BoxText = QStringLiteral("changed");
        e.s.log.clear();
        // The key is passed by reference so the handler can take it over. After the edit has
        // ended, Esc comes back unchanged.
        qint32 key = 27;
        e.s.canvas.txtEdit_KeyPress(key);
        // Esc only marks the edit as cancelled. The stop is logged when focus leaves, and the old
        // text is kept.
        e.s.canvas.txtEdit_LostFocus();
        EXPECT_EQ(e.s.log, (QStringList{"EditStop L cancel", "UpdateScreen"}));
        EXPECT_EQ(e.label->Text, QStringLiteral("Hi"));
        EXPECT_EQ(e.s.canvas.EditLabel(), nullptr);
        EXPECT_FALSE(e.s.view.BoxShown);
        // Esc after the edit ended is left alone.
        key = 27;
        e.s.canvas.txtEdit_KeyPress(key);
        EXPECT_EQ(key, 27);
    }
    {
        EditScene e;
        e.s.view.BoxText = QStringLiteral("  New text \n");
        e.s.log.clear();
        qint32 key = 'a';
        e.s.canvas.txtEdit_KeyPress(key);
        // A plain letter passes through to the box unchanged.
        EXPECT_EQ(key, 'a');
        e.s.canvas.txtEdit_LostFocus();
        // The second LostFocus finds no edit running and logs nothing more.
        e.s.canvas.txtEdit_LostFocus();
        EXPECT_EQ(e.s.log, (QStringList{"EditStop L commit", "UpdateScreen"}));
        // The committed text loses its leading and trailing spaces and its newline.
        EXPECT_EQ(e.label->Text, QStringLiteral("New text"));
    }
}

TEST_F(CanvasEditTest, ADoubleClickEditsThePressedLabelInPlace)
{
    MouseScene s;
    auto label = s.Add("L", clsAreaSg(10, 10, 20, 10));
    s.Press(20, 15);
    s.Release(20, 15);
    // The double click arrives between two releases, as from a real pointer. The expected event
    // list shows that both releases are passed on.
    s.canvas.picDraw_DblClick();
    s.Release(20, 15);
    EXPECT_EQ(s.canvas.EditLabel(), label);
    EXPECT_EQ(s.events, (QStringList{"MouseDown", "MouseUp", "MouseDblClick", "MouseUp"}));
    // Over the box the pointer is the default arrow.
    s.view.Cursors.clear();
    s.canvas.txtEdit_MouseMove();
    EXPECT_EQ(s.view.Cursors, std::vector<qint32>{0});
}

TEST_F(CanvasEditTest, DeleteAsksAndRedrawsOnlyWhenSomethingWent)
{
    // Each answer runs with a fresh scene and responder, so the count of shown boxes starts at
    // zero.
    for (qint32 answer : {vbYes, vbNo}) {
        SCOPED_TRACE(answer);
        test::ScopedMessageBoxResponder boxes;
        MouseScene s;
        auto a = std::make_shared<clsGraphLabel>();
        auto b = std::make_shared<clsGraphLabel>();
        qint32 index = -1;
        s.graph->VectorAdd(a, index);
        s.graph->VectorAdd(b, index);
        // Only label a is selected, so a Yes leaves one of the two objects.
        s.graph->SelectedObjects_Add(a);
        s.log.clear();
        // Other keys are not the canvas's.
        s.canvas.HandleKeyDown(45, 0);
        EXPECT_EQ(boxes->ShownBoxes().size(), 0);
        boxes->Expect(QStringLiteral("delete"), answer);
        // Key code 46 raises the question, which is answered as set by Expect. A Yes removes the
        // selected object and redraws once; a No changes nothing.
        s.canvas.HandleKeyDown(46, 0);
        EXPECT_EQ(boxes->ShownBoxes().size(), 1);
        EXPECT_EQ(s.graph->VectorCount(), answer == vbYes ? 1 : 2);
        EXPECT_EQ(s.log, answer == vbYes ? QStringList{"UpdateScreen"} : QStringList());
        // Without a linked graph nothing is asked.
        std::shared_ptr<clsGraph> none;
        // Unlinking the data-group object leaves the canvas without a graph, and the count of
        // shown boxes stays at one.
        s.canvas.LinkDataGroupObject(nullptr, none);
        s.canvas.HandleKeyDown(46, 0);
        EXPECT_EQ(boxes->ShownBoxes().size(), 1);
    }
}
