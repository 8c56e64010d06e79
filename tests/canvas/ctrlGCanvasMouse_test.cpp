// The page canvas's mouse: the selection a press makes, dragging the selection,
// the hover record, the pointer shapes and what a disabled mouse still does.
#include "CanvasMouseTestSupport.h"

#include "foundation/MlStringModule.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"

#include <gtest/gtest.h>

using namespace sorvala;
using test::MouseScene;
using test::ProbeObject;

namespace {

// Each test gets fresh windows, installed into App only after their tooltip exists; TearDown
// clears App's windows so no later test sees this fixture's object.
class CanvasMouseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLanguageStrings();
        gCurrentLanguageId = 9;
        windows->ToolTipCreate();
        App().SetWindows(windows);
    }
    void TearDown() override { App().SetWindows(nullptr); }

    // Members are built in declaration order, so the scoped settings folder and text tables exist
    // before the windows and before SetUp runs.
    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
    std::shared_ptr<test::CanvasWindows> windows = std::make_shared<test::CanvasWindows>();
};

// Three labels side by side: A at 10..30, B at 40..60, C at 70..90 mm across,
// all 10..20 mm down.
struct ThreeLabels {
    // The scene must stay declared first, because the three member initializers below call s.Add
    // and run in declaration order.
    MouseScene s;
    // clsAreaSg takes left, top, width, height: (10, 10, 20, 10) gives 10..30 across and 10..20
    // down, as the comment above says.
    std::shared_ptr<ProbeObject> a = s.Add("A", clsAreaSg(10, 10, 20, 10));
    std::shared_ptr<ProbeObject> b = s.Add("B", clsAreaSg(40, 10, 20, 10));
    std::shared_ptr<ProbeObject> c = s.Add("C", clsAreaSg(70, 10, 20, 10));
};

} // namespace

TEST_F(CanvasMouseTest, LeftPressSelectsTogglesOrKeepsTheGroup)
{
    // The shift field is a modifier mask: 1 Shift, 2 Ctrl, 3 both, 4 Alt. Only Shift alone or Ctrl
    // alone toggles the pressed object; both together, or Alt, act as a plain press.
    struct Case {
        const char* what;
        float x;
        qint16 shift;
        QStringList selection;
    };
    // A and B are selected before each press.
    const Case cases[] = {
        {"plain press on unselected C", 80, 0, {"C"}},
        {"plain press on selected A keeps both", 20, 0, {"A", "B"}},
        {"Shift on selected A removes it", 20, 1, {"B"}},
        {"Ctrl on selected A removes it", 20, 2, {"B"}},
        {"Shift on unselected C adds it", 80, 1, {"A", "B", "C"}},
        {"Ctrl on unselected C adds it", 80, 2, {"A", "B", "C"}},
        {"Shift+Ctrl on selected A is a plain press", 20, 3, {"A", "B"}},
        {"Shift+Ctrl on unselected C is a plain press", 80, 3, {"C"}},
        {"Alt on unselected C is a plain press", 80, 4, {"C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds a new scene, so no selection or log carries over from the case before.
        ThreeLabels t;
        t.s.Select({t.a, t.b});
        t.s.log.clear();
        // Button 1 at y 15. x 20 falls inside A (10..30) and x 80 inside C (70..90).
        t.s.Press(c.x, 15, 1, c.shift);
        EXPECT_EQ(t.s.Selection(), c.selection);
        // A drag is prepared over whatever is now selected, marks drawn first.
        EXPECT_EQ(t.s.canvas.MouseState(), 1);
        // The graph coordinates are read back from the canvas, so the test checks where they are
        // passed without fixing their values.
        QStringList expected;
        for (const QString& name : c.selection)
            expected << QStringLiteral("Draw_Selected ") + name;
        for (const QString& name : c.selection)
            expected << QStringLiteral("DragStart %1 %2 15 %3 %4 h0")
                            .arg(name)
                            .arg(c.x)
                            .arg(t.s.canvas.LastMouseXGraph())
                            .arg(t.s.canvas.LastMouseYGraph());
        EXPECT_EQ(t.s.log, expected);
        EXPECT_EQ(t.s.canvas.LastMouseDownObjectType(), PageObjectType::Label);
        // A press raises exactly one MouseDown event, whatever it does to the selection.
        EXPECT_EQ(t.s.events, QStringList{"MouseDown"});
    }
}

TEST_F(CanvasMouseTest, DragSendsTheCanvasPositionsToTheDraggableSelection)
{
    ThreeLabels t;
    t.c->Draggable = false;
    // C is selected but not draggable. The selection order A, C, B is later checked to survive the
    // drag unchanged.
    t.s.Select({t.a, t.c, t.b});
    t.s.Press(20, 15);
    t.s.log.clear();
    // The lambda reads the canvas positions when it is called. Inside each EXPECT_EQ that is after
    // the last Move or Release, so it gives that step's positions.
    const auto at = [&](const char* step, const QString& name) {
        return QStringLiteral("%1 %2 %3 %4 %5 %6")
            .arg(step)
            .arg(name)
            .arg(t.s.canvas.LastMouseXPage())
            .arg(t.s.canvas.LastMouseYPage())
            .arg(t.s.canvas.LastMouseXGraph())
            .arg(t.s.canvas.LastMouseYGraph());
    };
    // A move of 0.5 mm on each axis is under the threshold: still a prepared drag, and nothing is
    // logged.
    t.s.Move(20.5f, 15.5f, 1);
    EXPECT_TRUE(t.s.log.isEmpty());
    t.s.Move(30, 25, 1);
    EXPECT_EQ(t.s.canvas.MouseState(), 2);
    EXPECT_TRUE(t.s.log.isEmpty()) << "the move that starts the drag only clears the marks";
    t.s.Move(35, 40, 1);
    // DragMid goes only to the draggable A and B, in selection order, each followed by its own
    // redraw; C is skipped.
    EXPECT_EQ(t.s.log, (QStringList{at("DragMid", "A"), "Draw_Dragged A", at("DragMid", "B"), "Draw_Dragged B"}));
    EXPECT_EQ(t.s.canvas.LastMouseXPage(), 35.0f);
    t.s.log.clear();
    t.s.Release(36, 41);
    // Each draggable member ends the drag, then the page is drawn once.
    EXPECT_EQ(t.s.log, (QStringList{at("DragStop", "A"), at("DragStop", "B"), "UpdateScreen"}));
    // A release ends the drag state, clears the drag handle and keeps the selection and its order.
    EXPECT_EQ(t.s.canvas.MouseState(), 0);
    EXPECT_EQ(t.s.canvas.DragHandle(), 0);
    EXPECT_EQ(t.s.Selection(), (QStringList{"A", "C", "B"}));
}

TEST_F(CanvasMouseTest, OnlyAMoveOfMoreThanOneMillimetreStartsADrag)
{
    struct Case {
        float dx, dy;
        bool drags;
    };
    // The (-1, -1) case is about 1.41 mm away in a straight line, yet it does not drag. This shows
    // each axis is compared with 1 mm on its own, and only a value above 1.0 starts a drag.
    for (const Case& c : {Case{1.0f, 0, false}, Case{0, 1.0f, false}, Case{-1.0f, -1.0f, false},
                          Case{1.01f, 0, true}, Case{0, -1.01f, true}}) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        ThreeLabels t;
        t.s.Press(20, 15);
        t.s.Move(20 + c.dx, 15 + c.dy, 1);
        EXPECT_EQ(t.s.canvas.MouseState(), c.drags ? 2 : 1);
        t.s.log.clear();
        t.s.Release(20 + c.dx, 15 + c.dy);
        EXPECT_EQ(t.s.canvas.MouseState(), 0);
        // A press without a drag ends without DragStop or a redraw.
        EXPECT_EQ(t.s.log.filter("DragStop").size(), c.drags ? 1 : 0);
        // Updates counts redraws of the shown page: one after a real drag, none after a plain
        // click.
        EXPECT_EQ(t.s.shown->Updates, c.drags ? 1 : 0);
    }
}

TEST_F(CanvasMouseTest, APressOnNothingClearsTheSelectionOnlyWithoutAHandle)
{
    struct Case {
        const char* what;
        qint32 handle;
        bool clears;
    };
    // Handle -1 stands for a press on empty page. That case sets the segment's handle to 0 and
    // presses at y 200, below every object.
    for (const Case& c : {Case{"page", -1, true}, Case{"segment body", 0, true}, Case{"segment handle", 3, false}}) {
        SCOPED_TRACE(c.what);
        ThreeLabels t;
        // A series line segment designates no object, whatever its handle.
        auto segment = t.s.Add("S", clsAreaSg(10, 100, 50, 10), PageObjectType::SeriesLineSegment);
        segment->Handle = std::max(c.handle, 0);
        t.s.Select({t.a, t.b});
        // The segment spans 100..110 down, so y 105 hits it. Only a nonzero handle on it keeps A
        // and B selected.
        const float y = c.handle < 0 ? 200.0f : 105.0f;
        t.s.Press(20, y);
        EXPECT_EQ(t.s.Selection(), c.clears ? QStringList() : (QStringList{"A", "B"}));
        EXPECT_EQ(t.s.canvas.MouseState(), 0);
        EXPECT_EQ(t.s.log.filter("DragStart").size(), 0);
    }
}

TEST_F(CanvasMouseTest, RightPressSelectionRules)
{
    struct Case {
        const char* what;
        // The indices pick t.a or t.b when the selection is set up.
        std::vector<int> before; // 0 A, 1 B
        float x;
        QStringList selection;
        bool marksDrawn;
    };
    const Case cases[] = {
        {"empty selection adds", {}, 20, {"A"}, true},
        {"another object replaces", {1}, 20, {"A"}, true},
        {"a selected one keeps everything", {0, 1}, 20, {"A", "B"}, false},
        {"nothing clears", {0, 1}, 200, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ThreeLabels t;
        std::vector<std::shared_ptr<ProbeObject>> before;
        for (int i : c.before)
            before.push_back(i == 0 ? t.a : t.b);
        t.s.Select(before);
        // Drawing the marks again first clears this line.
        t.s.canvas.DrawLine(0, 0, 5, 5);
        // Button 2 is the right button. A right press never prepares a drag.
        t.s.Press(c.x, 15, 2);
        EXPECT_EQ(t.s.Selection(), c.selection);
        EXPECT_EQ(t.s.canvas.FeedbackShapes().empty(), c.marksDrawn);
        EXPECT_EQ(t.s.log.filter("DragStart").size(), 0);
        EXPECT_EQ(t.s.canvas.MouseState(), 0);
        // The press record stays for the menu of the press.
        EXPECT_EQ(t.s.canvas.LastMouseDownObjectType(), c.x < 100 ? PageObjectType::Label : PageObjectType::Page);
    }
}

TEST_F(CanvasMouseTest, ADisabledMouseRaisesItsEventsAndChangesNothing)
{
    ThreeLabels t;
    t.s.Select({t.b});
    t.s.canvas.MouseDisabled(true);
    t.s.log.clear();
    t.s.Press(20, 15);
    // A move with the left button held, then one without, so both kinds of move are shown to be
    // ignored.
    t.s.Move(40, 40, 1);
    t.s.Move(45, 15);
    t.s.Release(40, 40);
    // A double click is also only raised as an event.
    t.s.canvas.picDraw_DblClick();
    EXPECT_EQ(t.s.events, (QStringList{"MouseDown", "MouseMove", "MouseMove", "MouseUp", "MouseDblClick"}));
    EXPECT_EQ(t.s.Selection(), QStringList{"B"});
    EXPECT_TRUE(t.s.log.isEmpty());
    // No hit test runs, no cursor is set and the page position stays at its starting 0.
    EXPECT_EQ(*t.s.hitTests, 0);
    EXPECT_EQ(t.s.canvas.MouseState(), 0);
    EXPECT_TRUE(t.s.view.Cursors.empty());
    EXPECT_EQ(t.s.canvas.LastMouseXPage(), 0.0f);
}

TEST_F(CanvasMouseTest, HoverLooksOnlyWhenThePointerMoved)
{
    ThreeLabels t;
    t.s.Move(80, 15);
    EXPECT_GT(*t.s.hitTests, 0);
    EXPECT_EQ(t.s.canvas.HoverObjectType(), PageObjectType::Label);
    // C was the third object added, so its index is 2.
    EXPECT_EQ(t.s.canvas.HoverIndex1(), 2);
    EXPECT_EQ(t.s.view.InfoCaption, QStringLiteral("Label "));
    EXPECT_TRUE(t.s.view.InfoShown);
    // Kind 8 is the label cursor in the table of CursorKindForHover below.
    EXPECT_EQ(t.s.view.Cursors, std::vector<qint32>{8});
    // The same position again does no hit test and changes nothing.
    *t.s.hitTests = 0;
    // This move repeats the position, yet it still raises MouseMove. Four moves give the four
    // events checked further down.
    t.s.Move(80, 15);
    EXPECT_EQ(*t.s.hitTests, 0);
    EXPECT_EQ(t.s.view.Cursors.size(), 1u);
    // With the left button held the hover is not looked up either.
    t.s.Move(150, 150, 1);
    EXPECT_EQ(*t.s.hitTests, 0);
    // While the button is held, the recorded screen position still follows the pointer, but no hit
    // test runs.
    EXPECT_EQ(t.s.canvas.LastMouseDownXScreen(), 150.0f);
    t.s.Move(200, 200);
    EXPECT_GT(*t.s.hitTests, 0);
    EXPECT_EQ(t.s.canvas.HoverObjectType(), PageObjectType::Page);
    EXPECT_EQ(t.s.view.Cursors.back(), 6);
    EXPECT_EQ(t.s.events.size(), 4);
    // Hidden information label: the caption changes, the label stays hidden.
    t.s.canvas.HideLblInfo(true);
    EXPECT_FALSE(t.s.view.InfoShown);
    t.s.Move(20, 15);
    EXPECT_EQ(t.s.view.InfoCaption, QStringLiteral("Label "));
    EXPECT_FALSE(t.s.view.InfoShown);
}

TEST_F(CanvasMouseTest, TheLaterOfTwoOverlappingObjectsIsHit)
{
    MouseScene s;
    auto under = s.Add("under", clsAreaSg(10, 10, 40, 40));
    auto over = s.Add("over", clsAreaSg(30, 30, 40, 40));
    // Both areas contain (40, 40). The object added later, at index 1, wins.
    s.Press(40, 40);
    EXPECT_EQ(s.Selection(), QStringList{"over"});
    EXPECT_EQ(s.canvas.MouseDownIndex1(), 1);
    // Releasing ends this press, so the next one at (20, 20), inside only the first area, starts
    // fresh.
    s.Release(40, 40);
    s.Press(20, 20);
    EXPECT_EQ(s.Selection(), QStringList{"under"});
}

TEST_F(CanvasMouseTest, AnInvisibleSelectedLabelGetsNoMarksAndStaysSelected)
{
    ThreeLabels t;
    t.b->Visible = false;
    t.s.Select({t.a, t.b});
    t.s.log.clear();
    // The hidden B gets no marks but is not dropped from the selection.
    t.s.canvas.DrawSelectionFeedback();
    EXPECT_EQ(t.s.log, QStringList{"Draw_Selected A"});
    EXPECT_EQ(t.s.Selection(), (QStringList{"A", "B"}));
    // A screen pass ends with the marks; a pass without feedback does not.
    for (qint32 target : {ctrlGCanvas::kTargetScreen, ctrlGCanvas::kTargetScreenNoFeedback}) {
        t.s.log.clear();
        clsAreaSg page;
        DrawingContext* dc = nullptr;
        QString name;
        qint32 width = 1000;
        // The null context and the 1000 width only fill StartPrint's out and in parameters.
        // StartPrint must succeed for EndPrint to be checked.
        ASSERT_TRUE(t.s.canvas.StartPrint(target, page, clsAreaSg(), dc, name, width));
        t.s.canvas.EndPrint(target);
        EXPECT_EQ(t.s.log, target == ctrlGCanvas::kTargetScreen ? QStringList{"Draw_Selected A"} : QStringList());
    }
}

TEST_F(CanvasMouseTest, CursorKindsByHandleThenByObjectType)
{
    struct Case {
        qint32 handle, type, kind;
    };
    // Handles 1..10 decide the kind before the type; handle 11 falls back to the type. By type:
    // 2049..2303 give 7, 4096..4351 give 8, and 1035 and 1036 give 8. The bounds 2048, 2304, 4352,
    // 1034 and any other type give 6.
    const Case cases[] = {
        {1, 0, 3},    {2, 0, 1},    {3, 0, 4},    {4, 0, 2},    {5, 0, 2},    {6, 0, 4},    {7, 0, 1},
        {8, 0, 3},    {9, 0, 9},    {10, 0, 10},  {1, 4098, 3}, {0, 2048, 6}, {0, 2049, 7}, {0, 2050, 7},
        {0, 2051, 7}, {0, 2052, 7}, {0, 2053, 7}, {0, 2303, 7}, {0, 2304, 6}, {0, 4096, 8}, {0, 4098, 8},
        {0, 4100, 8}, {0, 4351, 8}, {0, 4352, 6}, {0, 1035, 8}, {0, 1036, 8}, {0, 1034, 6}, {0, 1024, 6},
        {0, 256, 6},  {0, 0, 6},    {-1, -1, 6},  {11, 2050, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "handle " << c.handle << " type " << c.type);
        EXPECT_EQ(ctrlGCanvas::CursorKindForHover(c.handle, c.type), c.kind);
    }
    // Through a hover over a handle: the handle decides.
    ThreeLabels t;
    t.b->Handle = PageObjectHandle::TopRight;
    // x 50 is inside B, so the hover reaches B's handle and its kind replaces the label kind 8.
    t.s.Move(50, 15);
    EXPECT_EQ(t.s.view.Cursors, std::vector<qint32>{4});
    // Kinds outside 1..10 show the default arrow.
    t.s.canvas.SetCursorKind(11);
    EXPECT_EQ(t.s.canvas.CursorKind(), 11);
    EXPECT_EQ(t.s.view.Cursors.back(), 0);
}

TEST_F(CanvasMouseTest, StaleHitRecordsDesignateNothing)
{
    ThreeLabels t;
    struct Case {
        qint32 type, i1, i2;
    };
    // There are only three labels, at indices 0..2, and no series or legend in this scene. Each
    // record here, including Page, points at nothing and must give null.
    for (const Case& c : {Case{PageObjectType::Label, 3, 0}, Case{PageObjectType::Label, -1, 0},
                          Case{PageObjectType::Series, 0, 0}, Case{PageObjectType::SeriesPoint, 0, 0},
                          Case{PageObjectType::SeriesPointLabel, 2, 5}, Case{PageObjectType::GraphLegendsLabel, 9, 0},
                          Case{PageObjectType::SeriesFittedLine, 0, -1}, Case{PageObjectType::Page, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.i1 << " " << c.i2);
        EXPECT_EQ(t.s.canvas.GetHitObject(c.type, c.i1, c.i2, 0), nullptr);
    }
    // A valid label index gives the same object the scene added.
    EXPECT_EQ(t.s.canvas.GetHitObject(PageObjectType::Label, 1, 0, 0), t.b);
}
