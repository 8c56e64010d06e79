// The graph layout, the tick walk, the frame drawing and the point markers,
// checked on the recording device with fixed text metrics (2 mm a character,
// 5 mm a line) against rectangles worked out by hand.
#include "graph/clsGraphSetup.h"

#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "drawing/clsGDIPen.h"
#include "graph/IGraphDataGroup.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphStyle.h"
#include "graph/clsGraphText.h"
#include "graph/clsGraphXLabels.h"
#include "series/clsSeries.h"
#include "series/clsSeriesGroupList.h"
#include "series/clsSeriesList.h"
#include "support/CanvasTestSupport.h"
#include "support/PythonOracle.h"
#include "support/RecordingPaintDevice.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <map>

using namespace sorvala;
using test::FixedTextMeasurer;
using test::RecordedEvent;
using test::RecordingCanvas;

namespace {

// Tolerance for millimetre positions. It is far below the 0.5 mm steps of the rectangles worked
// out by hand.
constexpr double kTol = 1e-4;

// Switches auto tick off and sets the tick, so the drawing walks exactly the given min, max and
// tick.
void FixSetupDrawRange(clsGraphRange& range, float min, float max, float tick)
{
    range.Min(min);
    range.Max(max);
    range.UseAutoTick(false);
    range.Tick(tick);
}

// The frame's pens, each given its own red level so the recording names them.
const char* const kPenNames[] = {"PlotAreaPen", "XZeroAxisPen", "YZeroAxisPen", "XAxisPen", "Y1AxisPen",
                                 "Y2AxisPen", "XTickPen", "Y1TickPen", "Y2TickPen", "XGridlinePen",
                                 "Y1GridlinePen", "Y2GridlinePen"};

// An owner object whose group gives only its name. OwnerGraphDataGroup casts away const to hand
// out the address of the member.
struct GroupName : IGraphDataGroupObject {
    struct Group : IGraphDataGroup {
        QString Name;
        std::shared_ptr<clsDataPointList> DataPointList() const override { return nullptr; }
        std::shared_ptr<clsDataPointList> EquationPointList() const override { return nullptr; }
        clsGraph* GetMainGraph() const override { return nullptr; }
        std::shared_ptr<clsDataFileList> DataFileList() const override { return nullptr; }
        const QString& DataGroupName() const override { return Name; }
        void UpdateAfterDataPointsChange() override {}
        void ApplyManageGraph() override {}
        void NewPointsAddedComplete_Subscribe(clsGraph*) override {}
        void NewPointsAddedComplete_Unsubscribe(clsGraph*) override {}
    } Owner;
    IGraphDataGroup* OwnerGraphDataGroup() const override { return const_cast<Group*>(&Owner); }
};

// A line graph at (10, 20), 160 × 100 mm, border 1, X 0..10 tick 2, Y1 0..100
// tick 20, no titles; drawn on a recording canvas at 10 px/mm.
struct Frame {
    clsGraph graph;
    FixedTextMeasurer fixed;
    // Records at 10 pixels a millimetre and measures all text with the fixed metrics of the member
    // above.
    std::unique_ptr<RecordingCanvas> canvas = std::make_unique<RecordingCanvas>(10.0, &fixed);
    // Maps each red level to its pen name: 10 for PlotAreaPen, rising by 10 to 120 for
    // Y2GridlinePen.
    std::map<int, QString> penByRed;

    Frame()
    {
        // X 0..10 tick 2 and Y1 0..100 tick 20 each give six tick values.
        FixSetupDrawRange(*graph.X1Range(), 0, 10, 2);
        FixSetupDrawRange(*graph.Y1Range(), 0, 100, 20);
        // Real glyphs narrower than the fixed metrics, so no label wraps in its box.
        for (const auto& text : {graph.TitleText(), graph.X1TitleText(), graph.X1TickText(), graph.X2TitleText(),
                                 graph.X2TickText(), graph.Y1TitleText(), graph.Y1TickText(), graph.Y2TitleText(),
                                 graph.Y2TickText()})
            text->FontGDI()->FontSize(4.0f);
        // The order matches kPenNames, so pen i gets red level 10 × (i + 1) and the name
        // kPenNames[i].
        std::shared_ptr<clsGDIPen> pens[] = {graph.PlotAreaPen(),  graph.XZeroAxisPen(), graph.YZeroAxisPen(),
                                             graph.XAxisPen(),     graph.Y1AxisPen(),    graph.Y2AxisPen(),
                                             graph.XTickPen(),     graph.Y1TickPen(),    graph.Y2TickPen(),
                                             graph.XGridlinePen(), graph.Y1GridlinePen(), graph.Y2GridlinePen()};
        for (int i = 0; i < 12; ++i) {
            // Every frame pen is made to draw, so each one appears in the recording.
            pens[i]->NoLine(false);
            pens[i]->UseColourRGB(true);
            // The levels 10 to 120 are all different and below 256, so strokes() and penOrder()
            // can tell the pens apart by red alone.
            pens[i]->ColourRGB(10 * (i + 1));
            penByRed[10 * (i + 1)] = QString::fromLatin1(kPenNames[i]);
        }
    }
    clsGraphSetup& setup() { return *graph.GraphSetup(); }
    void draw(qint32 drawType = 1, bool equalAspect = false)
    {
        // Layout and scales are set again on every draw, so a test can change the ranges or the
        // draw type between calls.
        setup().SetLayout(drawType, graph.X2By());
        setup().SetScales(graph.X1Range(), graph.Y1Range(), graph.Y2Range());
        EXPECT_TRUE(setup().DrawGraph(canvas->dc(), 10, 20, 160, 100, equalAspect));
    }
    // The strokes of one named pen, in order.
    QList<RecordedEvent> strokes(const QString& pen)
    {
        QList<RecordedEvent> result;
        for (const RecordedEvent& e : canvas->Events()) {
            // A stroke counts only if it is not cosmetic, its green and blue are zero and its red
            // level is one of the pens in penByRed.
            if (e.EventKind == RecordedEvent::Stroke && !e.Cosmetic && penByRed.count(e.Colour.red())
                && e.Colour.green() == 0 && e.Colour.blue() == 0 && penByRed[e.Colour.red()] == pen)
                result.append(e);
        }
        return result;
    }
    // Names of the pens in the order of their first stroke.
    QStringList penOrder()
    {
        QStringList order;
        for (const RecordedEvent& e : canvas->Events()) {
            if (e.EventKind != RecordedEvent::Stroke || e.Colour.green() != 0 || e.Colour.blue() != 0
                || !penByRed.count(e.Colour.red()))
                continue;
            const QString name = penByRed[e.Colour.red()];
            // A new entry starts only when the pen changes. A run of strokes in one pen counts
            // once, and a pen that comes back after another pen is listed again.
            if (order.isEmpty() || order.last() != name)
                order.append(name);
        }
        return order;
    }
};

void ExpectArea(const clsAreaSg& a, double left, double top, double width, double height)
{
    EXPECT_NEAR(a.Left(), left, kTol);
    EXPECT_NEAR(a.Top(), top, kTol);
    EXPECT_NEAR(a.Width(), width, kTol);
    EXPECT_NEAR(a.Height(), height, kTol);
}

// Builds a list of three groups, G1 to G3. Each is looked up by ID with creation on, returned
// through the out parameter, and then given its ID string.
std::shared_ptr<clsSeriesGroupList> ThreeGroups(clsGraph& graph)
{
    auto groups = std::make_shared<clsSeriesGroupList>();
    groups->Init(&graph);
    for (const char* id : {"G1", "G2", "G3"}) {
        clsSeriesGroupList::GroupPtr group;
        groups->GroupIndex(QString::fromLatin1(id), true, group);
        group->GroupIDStr(QString::fromLatin1(id));
    }
    return groups;
}

} // namespace

// The border of 1 takes the box (10, 20, 160, 100) in to (11, 21, 158, 98).
TEST(GraphLayout, PlainLineGraph)
{
    Frame f;
    f.draw();
    clsGraphSetup& s = f.setup();
    ExpectArea(*s.AreaPage(), 11, 21, 158, 98);
    EXPECT_NEAR(s.Y1Tick().Area.Width(), 10.5, kTol);
    EXPECT_NEAR(s.X1Tick().Area.Height(), 9.5, kTol);
    // Left edge: 11 + 10.5 for the Y1 strip gives 21.5. Height: 98, less 3 at the top, the 9.5
    // strip and the 4 mm title band, gives 81.5.
    ExpectArea(*s.DataArea(), 21.5, 24.0, 145.0, 81.5);
    // The hidden title leaves an empty 4 mm band at the bottom.
    EXPECT_FALSE(s.TitleAtTop());
    EXPECT_NEAR(s.Title().Area.Height(), 4.0, kTol);
    EXPECT_NEAR(s.X1Tick().Area.Bottom(), 115.0, kTol);
    // The X1 strip ends 4 mm above the bottom of the area, at 119 − 4 = 115.
    EXPECT_NEAR(s.AreaPage()->Bottom() - 4.0, 115.0, kTol);
}

TEST(GraphLayout, TitlesStripsAndRows)
{
    // titlePosition −1 means no titles. Each case also picks centring, a Y2 strip and a category
    // row, and gives the expected title and data rectangles.
    struct Case {
        const char* name;
        qint32 titlePosition;
        bool centreOnPlot;
        bool y2;
        bool categoryRow;
        clsAreaSg title;
        clsAreaSg data;
    };
    // Title at the top: the data top is 21 + 9 = 30. The turned Y1 title moves the left edge from
    // 21.5 to 27.5 and narrows the width from 145 to 139. Height: 98 − 9 − 9.5 − 6 for the X1
    // title gives 73.5. Title at the bottom: the title sits at 119 − 9 = 110, the top stays at 24,
    // and the height is 98 − 3 − 9.5 − 6 − 9 = 70.5.
    const Case cases[] = {
        {"title at the top", 0, false, false, false, {11, 21, 158, 9}, {27.5f, 30, 139, 73.5f}},
        {"title at the bottom", 1, false, false, false, {11, 110, 158, 9}, {27.5f, 24, 139, 70.5f}},
        {"centred on the plot area", 0, true, false, false, {27.5f, 21, 139, 9}, {27.5f, 30, 139, 73.5f}},
        {"Y2 strip", 0, false, true, false, {11, 21, 158, 9}, {27.5f, 30, 127, 73.5f}},
        {"layout A", -1, false, false, true, {}, {21.5f, 24, 145, 75.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame f;
        std::shared_ptr<clsSeries> secondary;
        if (c.titlePosition >= 0) {
            f.graph.TitleVisible(true);
            f.graph.TitlePosition(c.titlePosition);
            f.graph.TitleCentreOnPlotArea(c.centreOnPlot);
            f.graph.TitleText()->TextValue(QStringLiteral("Run"));
            f.graph.Y1TitleText()->TextValue(QStringLiteral("Force"));
            f.graph.X1TitleText()->TextValue(QStringLiteral("Time"));
        }
        if (c.y2) {
            // "50" is 5 mm with pads: strip 5 + 1.5 + 2 = 8.5, title "Pa" 6 × 5 turned.
            secondary = f.graph.SeriesList().AddSeries(QStringLiteral("S2"), QStringLiteral("S2"), &f.graph);
            // A series on the secondary axis is what makes the layout reserve the Y2 strip and
            // title.
            secondary->PrimaryAxis(false);
            FixSetupDrawRange(*f.graph.Y2Range(), 0, 50, 10);
            f.graph.Y2TitleText()->TextValue(QStringLiteral("Pa"));
        }
        if (c.categoryRow) {
            // Setting X2 and giving the setup two labels makes layout A add a category row under
            // the X1 strip.
            f.graph.SetX2By(3, QStringLiteral("Lot"));
            f.graph.X2TitleText()->TextValue(QStringLiteral("Lot"));
            auto labels = std::make_shared<clsGraphXLabels>();
            labels->AddString(1, 0, QStringLiteral("A1"));
            labels->AddString(2, 0, QStringLiteral("B22"));
            f.setup().XLabels(labels);
        }
        f.draw();
        clsGraphSetup& s = f.setup();
        ExpectArea(*s.DataArea(), c.data.Left(), c.data.Top(), c.data.Width(), c.data.Height());
        if (c.titlePosition >= 0) {
            ExpectArea(s.Title().Area, c.title.Left(), c.title.Top(), c.title.Width(), c.title.Height());
            EXPECT_EQ(s.TitleAtTop(), c.titlePosition == 0);
            // The X title under the strip, centred on it.
            EXPECT_NEAR(s.X1Title().Area.Top(), s.X1Tick().Area.Bottom(), kTol);
            EXPECT_EQ(f.graph.X1TitleText()->FontGDI()->HAlign(), 1);
        }
        if (c.y2) {
            // The strip and the title take the 2.5 mm right margin: 139 + 2.5 − 8.5 − 6 = 127. So
            // the strip starts at 27.5 + 127 = 154.5, and the title at 163 ends at the area's
            // right edge, 169.
            EXPECT_NEAR(s.Y2Tick().Area.Width(), 8.5, kTol);
            ExpectArea(s.Y2Title().Area, 163, 30, 6, 73.5);
            EXPECT_NEAR(s.Y2Tick().Area.Left(), 154.5, kTol);
        }
        if (c.categoryRow) {
            // The 6 mm row takes the data height from 81.5 down to 75.5. The X1 strip then starts
            // at 24 + 75.5 = 99.5, and the row's title lines up with the 10.5 mm Y1 strip.
            ExpectArea(s.X2Tick().Area, 21.5, 109, 145, 6);
            ExpectArea(s.X2Title().Area, 11, 109, 10.5, 6);
            EXPECT_NEAR(s.X1Tick().Area.Top(), 99.5, kTol);
        }
    }
}

// A bar graph (draw type 2) with X 0..3 tick 0.5 and 8 mm X ticks. The draw is expected to reset
// the plot count of group 1 from 5 to 0 and to change the X tick to 1.
TEST(GraphLayout, BarStripIsAtLeastGapAndTickHigh)
{
    Frame f;
    FixSetupDrawRange(*f.graph.X1Range(), 0, 3, 0.5f);
    f.graph.X1TitleText()->TextValue(QStringLiteral("Hidden"));
    f.graph.TickXSizeMM(8.0f);
    auto groups = ThreeGroups(f.graph);
    groups->BarGroupPlotCount(1, 5);
    f.setup().SetBarValues(groups);
    f.draw(2);
    clsGraphSetup& s = f.setup();
    // Labels 6 mm high, gap + tick 9.5: the strip takes 9.5.
    EXPECT_NEAR(s.X1Tick().Area.Height(), 9.5, kTol);
    EXPECT_FALSE(s.X1Title().Show);
    ExpectArea(*s.DataArea(), 21.5, 24, 144.5, 81.5);
    EXPECT_EQ(groups->BarGroupPlotCount(1), 0);
    EXPECT_EQ(f.graph.X1Range()->Tick(), 1.0f);
    // A bar graph draws no X1 title.
    for (const auto& t : f.canvas->Texts())
        EXPECT_NE(t.Text, QStringLiteral("Hidden"));
}

TEST(GraphLayout, AutomaticTitleFromTheOwningGroup)
{
    Frame f;
    GroupName owner;
    // The underscores in the group's name come back as spaces in the automatic title.
    owner.Owner.Name = QStringLiteral("Lot_7_dry");
    f.graph.TitleText()->TextAutoValue(QStringLiteral("kept"));
    f.draw();
    EXPECT_EQ(f.graph.TitleText()->TextAutoValue(), QStringLiteral("kept")); // no owner object
    f.graph.OwnerDataGroupObject(&owner);
    f.draw();
    // With an owner object set, the draw replaces the automatic value with the owner's group name
    // and also sets the title's auto flag and pads.
    EXPECT_EQ(f.graph.TitleText()->TextAutoValue(), QStringLiteral("Lot 7 dry"));
    EXPECT_TRUE(f.graph.TitleText()->TextAuto());
    EXPECT_EQ(f.graph.TitleText()->PadX(), 4.0f);
    EXPECT_EQ(f.graph.TitleText()->PadY(), 2.0f);
    // The owner is cleared before the local object goes out of scope.
    f.graph.OwnerDataGroupObject(nullptr);
}

// FirstTick gives the lowest multiple of the tick at or above min: −2.5 becomes −2 and 2.5 becomes
// 2. Values then steps up to max inclusive. A zero, negative, NaN or infinite tick gives no
// values.
TEST(TickWalk, FirstTickValuesAndDegenerateAxes)
{
    struct Case {
        float min, max, tick, first;
        QList<float> values;
    };
    const Case cases[] = {
        {-3, 3, 1, -3, {-3, -2, -1, 0, 1, 2, 3}},
        {-2.5f, 3, 1, -2, {-2, -1, 0, 1, 2, 3}},
        {2.5f, 5, 1, 2, {2, 3, 4, 5}},
        {0, 1, 0.1f, 0, {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f}},
        {0, 1, 0, 0, {}},
        {0, 1, -1, 0, {}},
        {0, 1, std::nanf(""), 0, {}},
        {0, 1, INFINITY, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " " << c.max << " " << c.tick);
        const float first = TickWalk::FirstTick(c.min, c.tick);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(TickWalk::Values(first, c.tick, c.max), c.values);
    }
    // A span lost to Single precision ends; a walk never passes the cap.
    const QList<float> lost = TickWalk::Values(1e7f, 0.05f, 1e7f + 1.0f);
    EXPECT_GT(lost.size(), 0);
    EXPECT_LE(lost.size(), TickWalk::kMaxTickValues);
    // 0..10 by 0.001 would need 10001 values. The walk stops at exactly the cap.
    EXPECT_EQ(TickWalk::Values(0.0f, 0.001f, 10.0f).size(), TickWalk::kMaxTickValues);
}

// RoundTo4 is checked against Python's Decimal, quantized to 0.0001 with half-even rounding.
TEST(TickWalk, RoundingAgreesWithDecimalHalfEven)
{
    QByteArray input;
    QList<double> values;
    const float minima[] = {-3.7f, -0.00015f, 0.00005f, 0.12345f, 1.00005f, 2.5f, 1234.56785f};
    const float ticks[] = {0.00001f, 0.00005f, 0.0001f, 0.00025f, 0.1f, 0.3f, 1.7f};
    for (float m : minima) {
        for (float t : ticks) {
            for (int i = 0; i < 40; ++i) {
                // 7 minima × 7 ticks × 40 steps give 1960 values, each worked out in double from
                // float inputs.
                const double v = static_cast<double>(m) + static_cast<double>(t) * i;
                values.append(v);
                char buf[64];
                // to_chars writes the shortest text that reads back as the same double, so
                // Python's float(line) gets exactly this value.
                const auto r = std::to_chars(buf, buf + sizeof buf, v);
                input.append(buf, r.ptr - buf).append('\n');
            }
        }
    }
    // Exact ties too: 0.00005 steps written as doubles land on and off the half.
    for (int k = -50; k <= 50; ++k) {
        // k runs from −50 to 50, giving 101 values. For example, k = 0 gives 0.5 / 10000 = 0.00005
        // and k = −1 gives −0.00005.
        const double v = (2 * k + 1) * 0.5 / 10000.0;
        values.append(v);
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        input.append(buf, r.ptr - buf).append('\n');
    }
    // Decimal(float(line)) takes the exact binary value of the double, so ties are judged on the
    // stored number, not on its printed digits.
    const QByteArray out = test::RunPythonOracle(QStringLiteral(R"(
import sys
from decimal import Decimal, ROUND_HALF_EVEN
for line in sys.stdin:
    print(Decimal(float(line)).quantize(Decimal('0.0001'), rounding=ROUND_HALF_EVEN))
)"),
                                                 input);
    const QList<QByteArray> lines = out.trimmed().split('\n');
    // Python prints one line per input value, in the same order, so index i matches values[i].
    ASSERT_EQ(lines.size(), values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        double expected = 0;
        std::from_chars(lines[i].constData(), lines[i].constData() + lines[i].size(), expected);
        // The comparison is exact: RoundTo4 must return the very double that parsing Python's
        // decimal text gives.
        ASSERT_EQ(TickWalk::RoundTo4(values[i]), expected) << values[i];
    }
}

TEST(GraphFrame, LineGraphOnTheRecording)
{
    Frame f;
    f.draw();
    // Layers in order; the border and background fills come first, the clip after them.
    // Consecutive strokes of one pen count once: tick 0 (no gridline at 0) and
    // tick 2 merge, then each gridline follows its tick.
    QStringList expected;
    // For each of X and Y1: six ticks and five gridlines, with tick 0 merged into tick 2, give
    // five tick and gridline pairs.
    for (const char* axis : {"X", "Y1"}) {
        for (int i = 0; i < 5; ++i)
            expected << QStringLiteral("%1TickPen").arg(QLatin1String(axis))
                     << QStringLiteral("%1GridlinePen").arg(QLatin1String(axis));
    }
    expected << "PlotAreaPen" << "YZeroAxisPen" << "XZeroAxisPen" << "XAxisPen" << "Y1AxisPen";
    EXPECT_EQ(f.penOrder(), expected);
    const QList<RecordedEvent>& events = f.canvas->Events();
    ASSERT_GE(events.size(), 4);
    // The first fill is the whole 160 mm box. The second starts at 11, inside the 1 mm border.
    EXPECT_EQ(events[0].EventKind, RecordedEvent::Fill);
    EXPECT_NEAR(events[0].Bounds.left(), 10, kTol);
    EXPECT_NEAR(events[0].Bounds.width(), 160, kTol);
    EXPECT_EQ(events[1].EventKind, RecordedEvent::Fill);
    EXPECT_NEAR(events[1].Bounds.left(), 11, kTol);
    EXPECT_EQ(events[2].EventKind, RecordedEvent::Clip);
    EXPECT_EQ(events[2].ClipOperation, Qt::ReplaceClip);
    EXPECT_NEAR(events[2].ClipRect.left(), 11, kTol);
    EXPECT_NEAR(events[2].ClipRect.top(), 21, kTol);
    EXPECT_NEAR(events[2].ClipRect.width(), 158, kTol);
    EXPECT_NEAR(events[2].ClipRect.height(), 98, kTol);
    EXPECT_EQ(f.canvas->EventsOf(RecordedEvent::Clip).size(), 1);

    // The data width of 145 mm over 10 units is 14.5 mm a unit, so the tick at v = 2i lies at 21.5
    // + 29i. Each tick runs 2 mm down from the data bottom, 105.5, to 107.5.
    const auto ticks = f.strokes(QStringLiteral("XTickPen"));
    ASSERT_EQ(ticks.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(ticks[i].Points[0].x(), 21.5 + 14.5 * 2 * i, kTol);
        EXPECT_NEAR(ticks[i].Points[0].y(), 105.5, kTol);
        EXPECT_NEAR(ticks[i].Points[1].y(), 107.5, kTol);
    }
    const auto grid = f.strokes(QStringLiteral("XGridlinePen"));
    // The gridlines sit at 2, 4, 6, 8 and 10. None is drawn at 0, the left edge of the data area.
    ASSERT_EQ(grid.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(grid[i].Points[0].x(), 21.5 + 14.5 * 2 * (i + 1), kTol);
        EXPECT_NEAR(grid[i].Points[0].y(), 24, kTol);
        EXPECT_NEAR(grid[i].Points[1].y(), 105.5, kTol);
    }
    EXPECT_EQ(f.strokes(QStringLiteral("Y1GridlinePen")).size(), 5);
    EXPECT_EQ(f.strokes(QStringLiteral("Y1TickPen")).size(), 6);
    // The vertical zero line lies on the Y1 axis.
    const auto zero = f.strokes(QStringLiteral("YZeroAxisPen"));
    ASSERT_EQ(zero.size(), 1);
    // X = 0 is the minimum, so the vertical zero line falls on the data area's left edge, 21.5.
    EXPECT_NEAR(zero[0].Points[0].x(), 21.5, kTol);
    // Nothing of Y2.
    EXPECT_TRUE(f.strokes(QStringLiteral("Y2TickPen")).isEmpty());
    EXPECT_TRUE(f.strokes(QStringLiteral("Y2GridlinePen")).isEmpty());
    EXPECT_TRUE(f.strokes(QStringLiteral("Y2AxisPen")).isEmpty());
    EXPECT_EQ(f.strokes(QStringLiteral("XZeroAxisPen")).size(), 1);

    // Labels: X centred at y 112 and x = 21.5 + 14.5 v; Y1 right edge at 18.
    int xLabels = 0;
    for (const auto& t : f.canvas->Texts()) {
        bool ok = false;
        const double v = t.Text.toDouble(&ok);
        ASSERT_TRUE(ok) << t.Text.toStdString();
        const double w = 2.0 * t.Text.size();
        // Text boxes below y 107 are X labels. Each label is 2 mm a character wide under the fixed
        // metrics.
        if (t.Box().top() > 107) {
            ++xLabels;
            EXPECT_NEAR(t.Box().left() + w / 2, 21.5 + 14.5 * v, kTol);
            EXPECT_NEAR(t.Box().top() + 2.5, 112.0, kTol);
        } else {
            // Y1 labels end at 18, 3.5 mm left of the data area. Y1 is 81.5 / 100 = 0.815 mm a
            // unit, so the label 20 is centred at 105.5 − 16.3 = 89.2.
            EXPECT_NEAR(t.Box().left() + w, 18.0, kTol);
            if (v == 20) {
                EXPECT_NEAR(t.Box().top() + 2.5, 89.2, kTol);
            }
        }
    }
    EXPECT_EQ(xLabels, 6);
    // Six X labels and six Y1 labels. With the titles hidden, no other text is drawn.
    EXPECT_EQ(f.canvas->Texts().size(), 12);
}

TEST(GraphFrame, ZeroLineAndBarGroups)
{
    {
        SCOPED_TRACE("X -5..5 tick 5");
        Frame f;
        // Ticks at −5, 0 and 5 give three. The only gridline is the one at the right edge, and the
        // zero line falls in the middle.
        FixSetupDrawRange(*f.graph.X1Range(), -5, 5, 5);
        f.draw();
        const auto grid = f.strokes(QStringLiteral("XGridlinePen"));
        ASSERT_EQ(grid.size(), 1);
        const clsAreaSg& d = *f.setup().DataArea();
        EXPECT_NEAR(grid[0].Points[0].x(), d.Right(), kTol);
        const auto zero = f.strokes(QStringLiteral("YZeroAxisPen"));
        ASSERT_EQ(zero.size(), 1);
        EXPECT_NEAR(zero[0].Points[0].x(), d.MiddleX(), kTol);
        EXPECT_EQ(f.strokes(QStringLiteral("XTickPen")).size(), 3);
    }
    {
        SCOPED_TRACE("degenerate X axes: no ticks, and the pass ends");
        struct Axis {
            float min, max, tick;
            qsizetype maxTicks;
        };
        // min equal to max gives no X ticks, and the 1e7 span gives at most the cap. In both cases
        // Y1 still gets its six ticks, which shows the drawing goes on past the bad axis.
        for (const Axis& a : {Axis{5, 5, 1, 0}, Axis{1e7f, 1e7f + 1.0f, 0.05f, TickWalk::kMaxTickValues}}) {
            Frame f;
            FixSetupDrawRange(*f.graph.X1Range(), a.min, a.max, a.tick);
            f.draw();
            EXPECT_LE(f.strokes(QStringLiteral("XTickPen")).size(), a.maxTicks);
            EXPECT_EQ(f.strokes(QStringLiteral("Y1TickPen")).size(), 6);
        }
    }
    {
        SCOPED_TRACE("Y1 1..5: the zero line lies below the plot area");
        Frame f;
        FixSetupDrawRange(*f.graph.Y1Range(), 1, 5, 1);
        f.draw();
        const auto zero = f.strokes(QStringLiteral("XZeroAxisPen"));
        ASSERT_EQ(zero.size(), 1);
        // Zero lies below the Y1 minimum of 1, so the horizontal zero line falls below the data
        // area.
        EXPECT_GT(zero[0].Points[0].y(), f.setup().DataArea()->Bottom());
    }
    {
        SCOPED_TRACE("three bar groups");
        Frame f;
        // Three groups across X 0..3 split the data width into three slots. Four ticks mark the
        // slot edges, and a gridline is drawn after each slot.
        FixSetupDrawRange(*f.graph.X1Range(), 0, 3, 0.5f);
        f.setup().SetBarValues(ThreeGroups(f.graph));
        f.draw(2);
        const clsAreaSg& d = *f.setup().DataArea();
        const auto ticks = f.strokes(QStringLiteral("XTickPen"));
        ASSERT_EQ(ticks.size(), 4);
        const auto grid = f.strokes(QStringLiteral("XGridlinePen"));
        ASSERT_EQ(grid.size(), 3);
        const double slot = d.Width() / 3.0;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(grid[i].Points[0].x(), d.Left() + slot * (i + 1), kTol);
        QStringList texts;
        for (const auto& t : f.canvas->Texts()) {
            if (t.Text.startsWith(QLatin1Char('G'))) {
                texts.append(t.Text);
                // "Gi" is 4 mm wide, centred in its slot (the font is centred).
                const int i = t.Text.mid(1).toInt() - 1;
                // The wider 0.05 tolerance allows for rounding in the text measure.
                EXPECT_NEAR(t.Box().left() + t.Width / 2, d.Left() + slot * (i + 0.5), 0.05);
            }
        }
        EXPECT_EQ(texts, (QStringList{"G1", "G2", "G3"}));
        EXPECT_EQ(f.graph.X1TickText()->FontGDI()->HAlign(), 1);
    }
}

TEST(GraphLayout, EqualAspect)
{
    struct Case {
        const char* name;
        float xMin, xMax, yMin, yMax, width, height;
        bool changed;
        float xAfter, yAfter;
    };
    // "wider X": X is 10 units over 100 mm, or 10 mm a unit, and Y1 is 10 units over 50 mm, or 5
    // mm a unit, so X max rises to 20. "taller Y1": Y1 is 25 mm a unit against 10, so Y1 max falls
    // to 5. A non-zero minimum, no plot width or no X span leave both ranges as they are.
    const Case cases[] = {
        {"wider X", 0, 10, 0, 10, 100, 50, true, 20, 10},
        {"X 0..5 with Y1 0..10", 0, 5, 0, 10, 100, 50, true, 20, 10},
        {"taller Y1", 0, 10, 0, 2, 100, 50, true, 10, 5},
        {"already equal", 0, 20, 0, 10, 100, 50, false, 20, 10},
        {"X minimum not 0", 1, 10, 0, 10, 100, 50, false, 10, 10},
        {"Y1 minimum not 0", 0, 10, -1, 10, 100, 50, false, 10, 10},
        {"no plot width", 0, 10, 0, 10, 0, 50, false, 10, 10},
        {"no X span", 0, 0, 0, 10, 100, 50, false, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsGraphRange x;
        clsGraphRange y;
        x.Min(c.xMin);
        x.Max(c.xMax);
        y.Min(c.yMin);
        y.Max(c.yMax);
        EXPECT_EQ(clsGraphSetup::ApplyEqualAspect(x, y, c.width, c.height), c.changed);
        EXPECT_FLOAT_EQ(x.Max(), c.xAfter);
        EXPECT_FLOAT_EQ(y.Max(), c.yAfter);
        // A successful change leaves the scales equal, so the same call again reports no change.
        if (c.changed) { // a second call finds the scales equal
            EXPECT_FALSE(clsGraphSetup::ApplyEqualAspect(x, y, c.width, c.height));
        }
    }
    // Through DrawGraph: the ranges end with equal millimetres per unit, after at
    // most two changes.
    Frame f;
    FixSetupDrawRange(*f.graph.X1Range(), 0, 10, 2);
    FixSetupDrawRange(*f.graph.Y1Range(), 0, 10, 2);
    // With both axes 0..10 and the data area wider than it is tall, only X max must grow. The 0.2
    // tolerance allows for the layout changing as the ranges change.
    f.draw(1, true);
    const clsAreaSg& d = *f.setup().DataArea();
    const float xScale = d.Width() / f.graph.X1Range()->Max();
    const float yScale = d.Height() / f.graph.Y1Range()->Max();
    EXPECT_NEAR(xScale, yScale, 0.2);
    EXPECT_EQ(f.graph.Y1Range()->Max(), 10.0f);
    EXPECT_GT(f.graph.X1Range()->Max(), 10.0f);
}

TEST(PointMarkers, ShapesCapsAndErrorBars)
{
    struct Case {
        const char* name;
        qint32 style;
        QStringList kinds; // fill/stroke shapes after the error bars
    };
    const Case cases[] = {
        {"diamond", 0, {"F:polygon", "S:path"}},
        {"circle", 1, {"F:ellipse", "S:path"}},
        {"triangle", 2, {"F:polygon", "S:path"}},
        {"square", 3, {"F:rect", "S:path"}},
        {"cross", 4, {"S:path", "S:path"}},
        {"none", -1, {}},
        {"unknown", 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame f;
        f.setup().SetScales(f.graph.X1Range(), f.graph.Y1Range(), f.graph.Y2Range());
        // Scales are set and the data area is fixed at 100 × 100 mm, so DrawSeriesLinePoint can
        // run without a full DrawGraph.
        f.setup().DataArea()->SetValues(0, 0, 100, 100);
        clsSeries series;
        series.PointSize(4.0f);
        series.PointStyle(c.style);
        series.ErrorBarsXVisible(true);
        series.ErrorBarsYVisible(true);
        clsGDIPen marker;
        marker.UseColourRGB(true);
        marker.ColourRGB(0x0000FF);
        clsGDIPen bars;
        bars.UseColourRGB(true);
        bars.ColourRGB(0x00FF00);
        clsGDIBrush fill;
        // style starts at −2, outside every case, so the check shows that the call writes back the
        // series' style, even for −1 and 7.
        qint32 style = -2;
        // With standard deviations of 3 and 6 and sizes in millimetres, the Y bar spans 50 ± 6 and
        // the X bar 50 ± 3. The marker spans 50 ± 2 at size 4.
        f.setup().DrawSeriesLinePoint(f.canvas->dc(), 50, 50, &marker, &fill, &bars, series, 3, 6, true, style);
        EXPECT_EQ(style, c.style);
        // Fills after the outline's first stroke are the pen's own line caps.
        QList<RecordedEvent> events;
        bool stroked = false;
        for (qsizetype i = 0; i < f.canvas->Events().size(); ++i) {
            const RecordedEvent& e = f.canvas->Events()[i];
            // The first six events are always the error-bar strokes, so filtering starts only at
            // the marker.
            if (i >= 6 && stroked && e.EventKind == RecordedEvent::Fill)
                continue;
            stroked = stroked || (i >= 6 && e.EventKind == RecordedEvent::Stroke);
            events.append(e);
        }
        // Six bar strokes, then the shapes expected for the marker. "none" and "unknown" draw only
        // the bars.
        ASSERT_EQ(events.size(), 6 + c.kinds.size());
        // Y bar and its caps, then the X bar and its caps; caps 4 mm at size 4.
        const QList<QList<QPointF>> bar = {{{50, 56}, {50, 44}}, {{48, 56}, {52, 56}}, {{48, 44}, {52, 44}},
                                           {{53, 50}, {47, 50}}, {{53, 48}, {53, 52}}, {{47, 48}, {47, 52}}};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(events[i].EventKind, RecordedEvent::Stroke);
            EXPECT_EQ(events[i].Colour, QColor(0, 255, 0));
            ASSERT_EQ(events[i].Points.size(), 2);
            for (int p = 0; p < 2; ++p) {
                EXPECT_NEAR(events[i].Points[p].x(), bar[i][p].x(), kTol);
                EXPECT_NEAR(events[i].Points[p].y(), bar[i][p].y(), kTol);
            }
        }
        for (int i = 0; i < c.kinds.size(); ++i) {
            const RecordedEvent& e = events[6 + i];
            const QString kind = QString(e.EventKind == RecordedEvent::Fill ? "F:" : "S:") + e.Shape;
            EXPECT_EQ(kind, c.kinds[i]);
        }
        if (c.style == 0) {
            // The diamond's corners lie 2 mm from the centre. The outline closes and repeats its
            // first edge, which gives six points.
            const QList<QPointF> diamond = {{48, 50}, {50, 52}, {52, 50}, {50, 48}, {48, 50}, {50, 52}};
            ASSERT_EQ(events[7].Points.size(), 6);
            for (int p = 0; p < 6; ++p)
                EXPECT_NEAR(QLineF(events[7].Points[p], diamond[p]).length(), 0.0, kTol);
        }
        if (c.style == 2) {
            // The triangle's apex is 2 mm above the centre and its base 2 mm below. The outline
            // closes and then repeats its first corner, which gives five points.
            const QList<QPointF> triangle = {{50, 48}, {48, 52}, {52, 52}, {50, 48}, {48, 52}};
            ASSERT_EQ(events[7].Points.size(), 5);
            for (int p = 0; p < 5; ++p)
                EXPECT_NEAR(QLineF(events[7].Points[p], triangle[p]).length(), 0.0, kTol);
        }
        if (c.style == 1 || c.style == 3) {
            // The circle and the square fill a box from 48 to 52, which is 4 mm wide at size 4.
            EXPECT_NEAR(events[6].Bounds.left(), 48, kTol);
            EXPECT_NEAR(events[7].Bounds.width(), 4, kTol);
        }
        if (c.style == 4) {
            // The cross's first stroke starts at the upper-left corner (48, 48), and its second
            // starts on the lower edge, y 52.
            EXPECT_NEAR(events[6].Points[0].x(), 48, kTol);
            EXPECT_NEAR(events[6].Points[0].y(), 48, kTol);
            EXPECT_NEAR(events[7].Points[0].y(), 52, kTol);
        }
    }
}

// Size 1 still gets 2.4 mm caps. In millimetres the Y bar is 6 and the X bar 3. In graph units, Y1
// at 1 mm a unit gives 6, Y2 0..50 at 2 mm a unit gives 12, and X at 10 mm a unit gives 3 × 10 =
// 30. Averaging method 2 leaves out the X bar.
TEST(PointMarkers, SmallCapsAveragingAndAxisUnits)
{
    struct Case {
        const char* name;
        float size;
        qint32 averaging;
        bool stdIsMM;
        bool primary;
        float capHalf, yLength, xLength; // xLength 0: no X bar
    };
    // Plot 100 × 100 mm; X 0..10 (10 mm a unit), Y1 0..100 (1 mm), Y2 0..50 (2 mm).
    const Case cases[] = {
        {"caps at least 2.4 mm", 1.0f, 0, true, true, 1.2f, 6, 3},
        {"no X bars under averaging 2", 4.0f, 2, true, true, 2.0f, 6, 0},
        {"graph units, primary", 4.0f, 0, false, true, 2.0f, 6, 30},
        {"graph units, secondary", 4.0f, 0, false, false, 2.0f, 12, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame f;
        FixSetupDrawRange(*f.graph.Y2Range(), 0, 50, 10);
        f.graph.AveragingMethod(c.averaging);
        f.setup().SetScales(f.graph.X1Range(), f.graph.Y1Range(), f.graph.Y2Range());
        f.setup().DataArea()->SetValues(0, 0, 100, 100);
        clsSeries series;
        series.PointSize(c.size);
        series.PointStyle(-1);
        series.PrimaryAxis(c.primary);
        series.ErrorBarsXVisible(true);
        series.ErrorBarsYVisible(true);
        clsGDIPen pen;
        qint32 style = -2;
        f.setup().DrawSeriesLinePoint(f.canvas->dc(), 50, 50, &pen, nullptr, &pen, series, 3, 6, c.stdIsMM, style);
        const auto strokes = f.canvas->EventsOf(RecordedEvent::Stroke);
        // The Y bar and its two caps come first, and the X bar and its caps only when they are
        // drawn, so there are three or six strokes.
        ASSERT_EQ(strokes.size(), c.xLength == 0 ? 3 : 6);
        EXPECT_NEAR(strokes[0].Points[0].y(), 50 + c.yLength, kTol);
        EXPECT_NEAR(strokes[1].Points[1].x() - strokes[1].Points[0].x(), 2 * c.capHalf, kTol);
        if (c.xLength != 0) {
            EXPECT_NEAR(strokes[3].Points[0].x(), 50 + c.xLength, kTol);
        }
    }
}

TEST(PointMarkers, PlotPointIsOneDevicePixelWide)
{
    // At both 10 and 40 pixels a millimetre the ring stays a cosmetic stroke one device pixel
    // wide.
    for (double ppm : {10.0, 40.0}) {
        SCOPED_TRACE(ppm);
        FixedTextMeasurer fixed;
        RecordingCanvas canvas(ppm, &fixed);
        clsGraphSetup setup;
        auto x = std::make_shared<clsGraphRange>();
        auto y = std::make_shared<clsGraphRange>();
        FixSetupDrawRange(*x, 0, 10, 1);
        FixSetupDrawRange(*y, 0, 10, 1);
        setup.SetScales(x, y, std::make_shared<clsGraphRange>());
        setup.DataArea()->SetValues(0, 0, 100, 100);
        // The point (5, 5) on 0..10 axes over 100 mm lies at (50, 50). A 3 mm ring puts its box at
        // 50 − 1.5 = 48.5. The ARGB value gives red 255 with alpha 128.
        setup.PlotPoint(canvas.dc(), 5, 5, 0x80FF0000u, 3.0f, true);
        const auto strokes = canvas.EventsOf(RecordedEvent::Stroke);
        ASSERT_EQ(strokes.size(), 1);
        EXPECT_EQ(strokes[0].Shape, QStringLiteral("ellipse"));
        EXPECT_TRUE(strokes[0].Cosmetic);
        EXPECT_EQ(strokes[0].PixelWidth, 1.0);
        EXPECT_EQ(strokes[0].Colour, QColor(255, 0, 0, 128));
        EXPECT_NEAR(strokes[0].Bounds.left(), 48.5, kTol);
        EXPECT_NEAR(strokes[0].Bounds.top(), 48.5, kTol);
        EXPECT_NEAR(strokes[0].Bounds.width(), 3.0, kTol);
        EXPECT_TRUE(canvas.EventsOf(RecordedEvent::Fill).isEmpty());
    }
}
