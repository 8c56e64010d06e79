// The plot's mouse machine driven by calls: zoom box, pan, highlight move,
// title clicks, height-range edges and the time after a resize.
#include "rawdata/IQGraphView.h"
#include "rawdata/ctrlQGraph.h"
#include "support/CanvasTestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace sorvala;

namespace {

// A view of a fixed 400 by 300 pixels at ratio 1, whose repaint does nothing and whose global
// mapping returns the point unchanged, so the layout is the same on every run and pointer
// positions need no translation.
class MouseFakeView final : public IQGraphView {
public:
    QSize ViewSize() const override { return QSize(400, 300); }
    double DevicePixelRatio() const override { return 1.0; }
    void RepaintView() override {}
    QPoint ViewToGlobal(const QPoint& point) const override { return point; }
};

// Every event of the plot, in order, with the values of the last of some.
struct MouseEvents {
    // Names of every noted event in order, emptied only by Take.
    QStringList Names;
    // Values of the most recent note of any event; an event noted without values leaves it empty,
    // which tests use to see which event came last.
    std::vector<float> Values;
    // For each name, the values of its latest note; Take leaves this map untouched, so Of still
    // finds values from earlier batches.
    std::map<QString, std::vector<float>> Last;
    // The copy into Last must come before the move into Values, because after the move the
    // argument no longer holds the values.
    void Note(const char* name, std::vector<float> values = {})
    {
        Names << QString::fromLatin1(name);
        Last[QString::fromLatin1(name)] = values;
        Values = std::move(values);
    }
    // Returns a copy; operator[] inserts an empty entry for a name that was never noted, so an
    // unseen event reads as no values.
    std::vector<float> Of(const char* name) { return Last[QString::fromLatin1(name)]; }
    void Attach(ctrlQGraph& g)
    {
        using G = ctrlQGraph;
        // Builds one handler for the three signals that share the seven-reference signature: it
        // keeps x, y1, y2 and the two integer arguments as floats and drops the two qint16 ones; n
        // points to a string literal, so it outlives the connection.
        auto withValues = [this](const char* n) {
            return [this, n](qint16&, qint16&, float& x, float& y1, float& y2, qint32& px, qint32& py) {
                Note(n, {x, y1, y2, float(px), float(py)});
            };
        };
        QObject::connect(&g, &G::MouseUp, withValues("MouseUp"));
        QObject::connect(&g, &G::MouseDown, withValues("MouseDown"));
        QObject::connect(&g, &G::MouseMove, withValues("MouseMove"));
        // A click keeps only its three axis values, so Of("MouseClick") has size 3.
        QObject::connect(&g, &G::MouseClick, [this](float& x, float& y1, float& y2, qint32&, qint32&) {
            Note("MouseClick", {x, y1, y2});
        });
        QObject::connect(&g, &G::MouseDblClick, [this](float&, float&, float&, qint32&, qint32&) { Note("MouseDblClick"); });
        QObject::connect(&g, &G::AreaMouseUp, [this](qint16&, qint16&, qint32&, qint32&) { Note("AreaMouseUp"); });
        QObject::connect(&g, &G::AreaMouseDown, [this](qint16&, qint16&, qint32&, qint32&) { Note("AreaMouseDown"); });
        QObject::connect(&g, &G::AreaMouseMove, [this](qint16&, qint16&, qint32&, qint32&) { Note("AreaMouseMove"); });
        QObject::connect(&g, &G::AreaMouseClick, [this] { Note("AreaMouseClick"); });
        QObject::connect(&g, &G::AreaMouseDblClick, [this] { Note("AreaMouseDblClick"); });
        QObject::connect(&g, &G::ZoomDragged, [this](float& a, float& b, float& c, float& d, float& e, float& f) {
            Note("ZoomDragged", {a, b, c, d, e, f});
        });
        QObject::connect(&g, &G::CanvasDragged, [this](float& a, float& b, float& c, float& d) {
            Note("CanvasDragged", {a, b, c, d});
        });
        QObject::connect(&g, &G::TitleClickX, [this](qint16&, qint16&) { Note("TitleClickX"); });
        QObject::connect(&g, &G::TitleClickY1, [this](qint16&, qint16&) { Note("TitleClickY1"); });
        QObject::connect(&g, &G::TitleClickY2, [this](qint16&, qint16&) { Note("TitleClickY2"); });
        QObject::connect(&g, &G::MouseLeave, [this] { Note("MouseLeave"); });
        QObject::connect(&g, &G::MouseEnter, [this] { Note("MouseEnter"); });
        QObject::connect(&g, &G::MouseLeavePlotArea, [this] { Note("MouseLeavePlotArea"); });
        QObject::connect(&g, &G::MouseEnterPlotArea, [this] { Note("MouseEnterPlotArea"); });
        // Both wheel integers are kept as floats, so the last scroll is readable through Values.
        QObject::connect(&g, &G::MouseScroll, [this](qint32& b, qint32& d) { Note("MouseScroll", {float(b), float(d)}); });
        QObject::connect(&g, &G::GraphAreaSelected, [this](float& a, float& b, float& c, float& d, float& e, float& f) {
            Note("GraphAreaSelected", {a, b, c, d, e, f});
        });
        QObject::connect(&g, &G::GraphDrawn, [this](float&, float&, float&, float&) { Note("GraphDrawn"); });
        QObject::connect(&g, &G::GraphHighlightMoved, [this](float& x, float& y) { Note("GraphHighlightMoved", {x, y}); });
        QObject::connect(&g, &G::HRangesChanged, [this](float& a, float& b) { Note("HRangesChanged", {a, b}); });
    }
    // Hands back the names noted since the last Take and clears them, so each check sees one
    // step's events only.
    QStringList Take()
    {
        QStringList n = Names;
        Names.clear();
        return n;
    }
};

// view and measurer are declared before g, so they exist when g is built with a pointer to the
// view.
class QGraphMouse : public ::testing::Test {
protected:
    MouseFakeView view;
    test::FixedTextMeasurer measurer;
    ctrlQGraph g{&view};
    MouseEvents ev;
    // Seconds returned by the injected clock; tests raise it to step past the quiet time after
    // Resized.
    double now = 10.0;

    // Attach runs last, so the events of the setup drawing are not recorded; with no data padding
    // the axes span the given limits.
    void SetUp() override
    {
        g.SetTextMeasurer(&measurer);
        g.SetClock([this] { return now; });
        g.XTitle(QStringLiteral("X axis"));
        g.Y1Title(QStringLiteral("Y1 axis"));
        g.Y2Title(QStringLiteral("Y2 axis"));
        g.SetDataPadPercent(0.0f);
        g.SetScales(0.0f, 10.0f, 10.0f, 0.0f, 10.0f, 0.0f);
        g.DrawGraph(true);
        ev.Attach(g);
    }
    // Goes through the scales of the last drawing, so it is only meaningful after DrawGraph.
    QPoint At(float x, float y) const { return QPoint(g.XSngToXPx(x), g.YSngToYPx(y)); }
    // Button and shift pass through as given: these tests use 1 for left, 2 for right and 4 for
    // middle, and shift 1 for a pan.
    void Down(QPoint p, qint16 button = 1, qint16 shift = 0) { g.picGraph_MouseDown(button, shift, p.x(), p.y()); }
    void Move(QPoint p, qint16 button = 1, qint16 shift = 0) { g.picGraph_MouseMove(button, shift, p.x(), p.y()); }
    void Up(QPoint p, qint16 button = 1, qint16 shift = 0) { g.picGraph_MouseUp(button, shift, p.x(), p.y()); }
};

// Turns literals into a QStringList to compare with Take.
QStringList L(std::initializer_list<const char*> names)
{
    QStringList l;
    for (const char* n : names)
        l << QString::fromLatin1(n);
    return l;
}

} // namespace

TEST_F(QGraphMouse, ShortAndLongDrags)
{
    const QPoint p = At(5.0f, 5.0f);
    // 3 pixels: no box; the release is a plain MouseUp and the stage stays 1.
    Down(p);
    Move(p + QPoint(3, 3));
    Up(p + QPoint(3, 3));
    // While the button is held a move reports only AreaMouseMove; each press and release reports
    // the general event before the area one.
    EXPECT_EQ(ev.Take(), L({"MouseDown", "AreaMouseDown", "AreaMouseMove", "MouseUp", "AreaMouseUp"}));
    EXPECT_EQ(g.ZoomStage(), 1);
    EXPECT_FALSE(g.OverlayShown());

    // 4 pixels in X (leftwards): the box is shown and the selection comes sorted.
    for (qint16 shift : {qint16(0), qint16(3)}) {
        SCOPED_TRACE(shift);
        Down(p, 1, shift);
        Move(p + QPoint(-4, 0), 1, shift);
        // At 4 pixels the box starts, so 4 is the first distance that counts and 3 is not.
        EXPECT_EQ(g.ZoomStage(), 2);
        Move(p + QPoint(-40, 30), 1, shift);
        Up(p + QPoint(-40, 30), 1, shift);
        EXPECT_EQ(ev.Take(), L({"MouseDown", "AreaMouseDown", "ZoomDragged", "AreaMouseMove", "ZoomDragged",
                                "AreaMouseMove", "GraphAreaSelected", "AreaMouseUp"}));
        const std::vector<float> sel = ev.Of("GraphAreaSelected");
        ASSERT_EQ(sel.size(), 6u);
        // The drag went left and down, yet sel[0] is the left end and sel[2] the lower value,
        // since rows grow downwards: p.y() + 30 is the smaller Y.
        EXPECT_FLOAT_EQ(sel[0], g.XPxToXSng(p.x() - 40));
        EXPECT_FLOAT_EQ(sel[1], g.XPxToXSng(p.x()));
        EXPECT_FLOAT_EQ(sel[2], g.YPxToYSng(p.y() + 30));
        EXPECT_FLOAT_EQ(sel[3], g.YPxToYSng(p.y()));
        EXPECT_EQ(sel[4], 0.0f); // no secondary axis
        EXPECT_EQ(g.ZoomStage(), 3);
        EXPECT_TRUE(g.OverlayShown());
        // The rectangle is built from its corners: from 40 pixels left of p at p's row to p's
        // column 30 rows down.
        EXPECT_EQ(g.OverlayRect(), QRect(p + QPoint(-40, 0), p + QPoint(0, 30)));
        // A finished box stays: leaving the plot says nothing while the stage is 3.
        Move(QPoint(2, 2), 0);
        EXPECT_EQ(ev.Take(), L({"AreaMouseMove"}));
        g.ClearDrag();
        EXPECT_FALSE(g.OverlayShown());
        g.ClearDrag(); // never shows one
        EXPECT_FALSE(g.OverlayShown());
        // Redraw and drain the events so the second pass starts from the same state as the first.
        g.DrawGraph(true);
        ev.Take();
    }
}

TEST_F(QGraphMouse, PanMovesAndHoverEvents)
{
    const QPoint p = At(5.0f, 5.0f);
    Down(p, 1, 1);
    // Shift 1 on the press puts the control in pan mode 3.
    EXPECT_EQ(g.MouseMode(), 3);
    Move(p + QPoint(20, 10), 1, 1);
    // The release is 5 pixels past the last move, and the pan ends at the release point, not at
    // the last move.
    Up(p + QPoint(25, 10), 1, 1);
    EXPECT_EQ(ev.Take(), L({"MouseDown", "AreaMouseDown", "AreaMouseMove", "CanvasDragged", "AreaMouseUp"}));
    const std::vector<float> pan = ev.Of("CanvasDragged");
    ASSERT_EQ(pan.size(), 4u);
    EXPECT_FLOAT_EQ(pan[0], g.XPxToXSng(p.x()));
    EXPECT_FLOAT_EQ(pan[1], g.XPxToXSng(p.x() + 25));
    // The release returns the mode to 1.
    EXPECT_EQ(g.MouseMode(), 1);
    g.DrawGraph(true);
    ev.Take();

    // Hover with no button: MouseMove then MouseEnterPlotArea; a held left button says nothing.
    Move(p, 0);
    EXPECT_EQ(ev.Take(), L({"MouseMove", "MouseEnterPlotArea", "AreaMouseMove"}));
    Move(p + QPoint(1, 1), 1);
    EXPECT_EQ(ev.Take(), L({"AreaMouseMove"}));
    // With button 2 held, leaving the plot is still reported.
    Move(QPoint(2, 2), 2);
    EXPECT_EQ(ev.Take(), L({"MouseLeavePlotArea", "AreaMouseMove"}));
    // The window's own enter, leave and wheel.
    g.WindowMouseMove();
    // The second window move adds no second MouseEnter: the enter is reported once.
    g.WindowMouseMove();
    g.WindowMouseLeave();
    g.WindowMouseWheel(0, -120);
    g.WindowMouseWheel(0, 60);
    EXPECT_EQ(ev.Take(), L({"MouseEnter", "MouseLeave", "MouseScroll", "MouseScroll"}));
    // The wheel of 60 is reported with both values 0.
    EXPECT_EQ(ev.Values, (std::vector<float>{0.0f, 0.0f}));
}

TEST_F(QGraphMouse, ZeroDistancePanReportsNoDistance)
{
    const QPoint p = At(5.0f, 5.0f);
    Down(p, 1, 1);
    // A first pan of 30 pixels, so that a previous distance exists to be wrongly repeated.
    Move(p + QPoint(30, 0), 1, 1);
    Up(p + QPoint(30, 0), 1, 1);
    // A Shift-click without movement is a pan of nothing, not the last one again.
    std::vector<float> pan;
    // Connected after the first pan, so pan holds only the second one.
    QObject::connect(&g, &ctrlQGraph::CanvasDragged,
                     [&pan](float& a, float& b, float& c, float& d) { pan = {a, b, c, d}; });
    const QPoint q = At(2.0f, 7.0f);
    Down(q, 1, 1);
    Up(q, 1, 1);
    ASSERT_EQ(pan.size(), 4u);
    EXPECT_FLOAT_EQ(pan[0], g.XPxToXSng(q.x()));
    // Start and end are equal in both axes: a distance of zero.
    EXPECT_EQ(pan[0], pan[1]);
    EXPECT_EQ(pan[2], pan[3]);
}

TEST_F(QGraphMouse, TitlesClicksAndTheResizeWait)
{
    const clsQAreaPx& x = g.XTitleBlock().Area;
    const clsQAreaPx& y1 = g.Y1TitleBlock().Area;
    // A right press on the X title and a left press on the Y1 title both report the title click in
    // place of MouseDown, followed by AreaMouseDown.
    Down(QPoint(x.Left() + x.Width() / 2, x.Top() + 1), 2);
    Down(QPoint(y1.Left() + 1, y1.Top() + y1.Height() / 2));
    EXPECT_EQ(ev.Take(), L({"TitleClickX", "AreaMouseDown", "TitleClickY1", "AreaMouseDown"}));
    g.ShowSecondaryAxis(1);
    g.SetScales(0.0f, 10.0f, 10.0f, 0.0f, 10.0f, 0.0f);
    g.DrawGraph(true);
    // The Y2 title takes area only once the axis is shown and redrawn, so the reference is taken
    // after the drawing.
    const clsQAreaPx& y2 = g.Y2TitleBlock().Area;
    ev.Take();
    Down(QPoint(y2.Left() + 1, y2.Top() + y2.Height() / 2));
    EXPECT_EQ(ev.Take(), L({"TitleClickY2", "AreaMouseDown"}));

    // Clicks report the last pointer's values.
    const QPoint p = At(4.0f, 6.0f);
    Down(p);
    Up(p);
    // The click reports the values of the last pointer event, here the release at p.
    g.picGraph_Click();
    EXPECT_EQ(ev.Take(), L({"MouseDown", "AreaMouseDown", "MouseUp", "AreaMouseUp", "MouseClick", "AreaMouseClick"}));
    const std::vector<float> click = ev.Of("MouseClick");
    ASSERT_EQ(click.size(), 3u);
    EXPECT_FLOAT_EQ(click[0], g.XPxToXSng(p.x()));
    // The third value is the secondary axis read from the same row; Y2 spans 10 to 0 like Y1.
    EXPECT_FLOAT_EQ(click[2], g.YPxToYSng(p.y(), false));

    // Within 0.1 s of Resized nothing is heard; after it, everything.
    g.Resized();
    // Exactly 0.1 s later everything is still ignored, so the bound is inclusive.
    now += 0.1;
    Down(p);
    Move(p, 0);
    Up(p);
    g.picGraph_Click();
    g.picGraph_DblClick();
    EXPECT_TRUE(ev.Take().isEmpty());
    // One millisecond past the bound the double click is heard again.
    now += 0.001;
    g.picGraph_DblClick();
    EXPECT_EQ(ev.Take(), L({"MouseDblClick", "AreaMouseDblClick"}));
}

TEST_F(QGraphMouse, HeightRangeEdges)
{
    // In height-range mode a press moves a range edge instead of starting a box.
    g.IsHRange(true);
    // Find pixel columns whose X values fall just below and on a half.
    auto columnNear = [this](float lo, float hi) {
        for (int px = g.PlotArea().Left(); px <= g.PlotArea().Right(); ++px) {
            const float v = g.XPxToXSng(px);
            if (v >= lo && v < hi)
                return px;
        }
        return -1;
    };
    const int at5 = columnNear(4.9f, 5.1f);
    const int at2 = columnNear(1.9f, 2.1f);
    ASSERT_GE(at5, 0);
    ASSERT_GE(at2, 0);
    const float v5 = g.XPxToXSng(at5);
    const float v2 = g.XPxToXSng(at2);
    const int y = g.YSngToYPx(5.0f);
    struct Case {
        const char* name;
        float hMin, hMax;
        bool integer;
        int column;
        qint16 button;
        float wantMin, wantMax;
        bool raised;
    };
    // Worked cases: a left press on the current HMax sets HMin there and HMax one unit above
    // (1..v5 gives v5..v5+1); in integer mode with 0..9 a left press at 3.5 gives HMin 4 and one
    // below 3.5 gives 3; an unchanged range or the middle button raises nothing.
    const Case cases[] = {
        {"left on HMax", 1.0f, v5, false, at5, 1, v5, v5 + 1.0f, true},
        {"right on HMin", v2, 8.0f, false, at2, 2, v2 - 1.0f, v2, true},
        {"same range", 5.0f, 6.0f, true, at5, 1, 5.0f, 6.0f, false},
        {"middle button", 1.0f, 3.0f, true, at5, 4, 1.0f, 3.0f, false},
        {"3.5 rounds up", 0.0f, 9.0f, true, columnNear(3.5f, 3.6f), 1, 4.0f, 9.0f, true},
        {"3.49 rounds down", 0.0f, 9.0f, true, columnNear(3.4f, 3.5f), 1, 3.0f, 9.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.column, 0);
        g.SetHRanges(c.hMin, c.hMax);
        g.UseIntegerHRanges(c.integer);
        ev.Take();
        // The press takes float coordinates, so the column and row are cast.
        g.picGraph_MouseDown(c.button, 0, static_cast<float>(c.column), static_cast<float>(y));
        EXPECT_FLOAT_EQ(g.HMin(), c.wantMin);
        EXPECT_FLOAT_EQ(g.HMax(), c.wantMax);
        // HRangesChanged comes before AreaMouseDown, and no MouseDown is reported in this mode.
        EXPECT_EQ(ev.Take(), c.raised ? L({"HRangesChanged", "AreaMouseDown"}) : L({"AreaMouseDown"}));
    }
    // The edges are drawn in blue on the drawn layer.
    g.SetHRanges(2.0f, 5.0f);
    g.DrawHRanges();
    // The HMin edge is pure blue at its column.
    EXPECT_EQ(g.picBox().pixelColor(g.XSngToXPx(2.0f), y), QColor(0, 0, 255));
    // No MouseDown, MouseMove or MouseUp in this mode; clicks still report.
    g.picGraph_MouseMove(0, 0, static_cast<float>(at5), static_cast<float>(y));
    g.picGraph_MouseUp(0, 0, static_cast<float>(at5), static_cast<float>(y));
    g.picGraph_Click();
    EXPECT_EQ(ev.Take(), L({"AreaMouseMove", "AreaMouseUp", "MouseClick", "AreaMouseClick"}));
}

TEST_F(QGraphMouse, HighlightMoveStopsAtThePlotEdge)
{
    // A highlight from X 2 to 4 and Y 2 to 6; p at (3, 4) lies inside it.
    g.HighlightArea_Set(2.0f, 2.0f, 4.0f, 6.0f);
    // Mode 2, set by the host, lets a press inside the highlight move it.
    g.MouseMode(2);
    const QPoint p = At(3.0f, 4.0f);
    Down(p);
    EXPECT_EQ(g.MouseMode(), 2); // a plain press keeps the host's mode 2
    Move(p + QPoint(-200, 0));
    EXPECT_TRUE(g.OverlayShown());
    // A drag of 200 pixels to the left is stopped at the plot's left edge.
    EXPECT_EQ(g.OverlayRect().left(), g.PlotArea().Left());
    Up(p + QPoint(-200, 0));
    EXPECT_EQ(ev.Names.filter(QStringLiteral("GraphHighlightMoved")).size(), 1);
    EXPECT_FALSE(ev.Names.contains(QStringLiteral("ZoomDragged")));
    // AreaMouseUp carries no values, so an empty Values shows it was the last event.
    ASSERT_EQ(ev.Values.size(), 0u); // AreaMouseUp came last
    g.DrawGraph(true);
    // A redraw, and the highlight set again, so the same move can be repeated with a fresh
    // connection.
    g.HighlightArea_Set(2.0f, 2.0f, 4.0f, 6.0f);
    Down(p);
    Move(p + QPoint(-200, 0));
    ev.Take();
    std::vector<float> offsets;
    QObject::connect(&g, &ctrlQGraph::GraphHighlightMoved, [&offsets](float& x, float& y) { offsets = {x, y}; });
    Up(p + QPoint(-200, 0));
    ASSERT_EQ(offsets.size(), 2u);
    // The X offset is the value at the plot's left edge minus the highlight's left of 2; Y did not
    // move, so its offset is 0 within one pixel.
    EXPECT_FLOAT_EQ(offsets[0], g.XPxToXSng(g.PlotArea().Left()) - 2.0f);
    EXPECT_NEAR(offsets[1], 0.0f, g.YPxToYSngDist(1)); // the highlight top, to its pixel
    EXPECT_EQ(g.ZoomStage(), 3);
    // Mode 3 set by the host falls back to a zoom box at the next plain press.
    g.MouseMode(3);
    Down(p);
    EXPECT_EQ(g.MouseMode(), 1);
}
