// The layout record: its state at creation, the layout switches, the session
// clear, the conversions between graph values and page millimetres, and the
// drawing of the category labels.
#include "graph/clsGraphSetup.h"

#include "drawing/clsGDIFont.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphText.h"
#include "graph/clsGraphXLabels.h"
#include "platform/LiveObjectCounter.h"
#include "support/CanvasTestSupport.h"
#include "support/RecordingPaintDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace sorvala;
using test::FixedTextMeasurer;
using test::RecordingCanvas;

namespace {

// Builds a shared axis range from its two bounds; equal bounds give the zero-span axes used by the
// degenerate cases below.
std::shared_ptr<clsGraphRange> Range(float min, float max)
{
    auto range = std::make_shared<clsGraphRange>();
    range->Min(min);
    range->Max(max);
    return range;
}

// Plot area 20, 10, 100 × 50; X 0..10, Y1 -5..5 and the given Y2 range.
std::unique_ptr<clsGraphSetup> WorkedSetup(float y2Min = 0.0f, float y2Max = 0.0f)
{
    // Every worked number below follows from this area: X maps 10 units onto 100 mm from left 20,
    // and Y1 maps 10 units onto 50 mm from top 10 down to bottom 60.
    auto setup = std::make_unique<clsGraphSetup>();
    setup->DataArea()->SetValues(20.0f, 10.0f, 100.0f, 50.0f);
    // With the default Y2 of 0..0 the secondary axis counts as not in use, and its conversions
    // answer 0, as SecondaryAxis checks.
    setup->SetScales(Range(0, 10), Range(-5, 5), Range(y2Min, y2Max));
    return setup;
}

} // namespace

TEST(clsGraphSetup, NewRecord)
{
    // The live-object counter is read before and after the scope, so the test holds whatever other
    // records exist: construction adds exactly one and destruction takes it away.
    const qint32 before = LiveObjectCounts::Count(QStringLiteral("clsGraphSetup"));
    {
        clsGraphSetup setup;
        EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("clsGraphSetup")), before + 1);
        // All four tick strips start with the same defaults: tick size 2, label gap 1.5, hidden,
        // and first tick at 0.
        for (TickStripLayout* strip : {&setup.X1Tick(), &setup.X2Tick(), &setup.Y1Tick(), &setup.Y2Tick()}) {
            EXPECT_EQ(strip->TickSize, 2.0f);
            EXPECT_EQ(strip->LabelGap, 1.5f);
            EXPECT_FALSE(strip->Show);
            EXPECT_EQ(strip->FirstTick, 0.0f);
        }
        EXPECT_EQ(setup.GraphDrawType(), 0);
        EXPECT_FALSE(setup.TitleAtTop());
        EXPECT_EQ(setup.Graph(), nullptr);
        EXPECT_EQ(setup.XLabels(), nullptr);

        // The plot area exists once asked for: four zeros, and the same object after.
        const auto area = setup.DataArea();
        ASSERT_TRUE(area);
        EXPECT_EQ(*area, clsAreaSg(0, 0, 0, 0));
        // A second call returns the same shared object rather than a fresh area, so a caller may
        // keep the pointer until the session is cleared.
        EXPECT_EQ(setup.DataArea().get(), area.get());
        EXPECT_EQ(*setup.AreaPage(), clsAreaSg(0, 0, 0, 0));
    }
    EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("clsGraphSetup")), before);
}

TEST(clsGraphSetup, SetLayoutShowsTheSecondXRow)
{
    struct Case {
        qint32 drawType, x2By;
        bool shown;
    };
    // The X2 strip is shown whenever x2By is non-zero, including negative values and values beyond
    // a byte, in both draw types; the draw type is stored as given.
    const Case cases[] = {{1, 3, true}, {1, 0, false}, {2, -1, true}, {2, 0, false}, {1, 256, true}};
    clsGraphSetup setup;
    // One record is reused, so the cases also check that a later SetLayout turns Show back off
    // after an earlier one turned it on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x2By);
        setup.SetLayout(c.drawType, c.x2By);
        EXPECT_EQ(setup.GraphDrawType(), c.drawType);
        EXPECT_EQ(setup.X2Tick().Show, c.shown);
    }
}

TEST(clsGraphSetup, ClearingTheSessionDropsTheReferences)
{
    auto setup = WorkedSetup(0, 10);
    // The graph is only referred to, never reached through, here.
    alignas(8) char standIn = 0;
    setup->Initialise(reinterpret_cast<clsGraph*>(&standIn));
    auto labels = std::make_shared<clsGraphXLabels>();
    setup->XLabels(labels);
    auto text = std::make_shared<clsGraphText>();
    setup->X2Tick().Text = text;
    setup->X2Tick().Area.SetValues(1, 2, 3, 4);
    // Weak pointers watch the range, the area and the labels, so the test can tell the clear
    // released the record's own references. labels.reset() leaves the record as the last owner.
    const std::weak_ptr<clsGraphRange> x = setup->XRange();
    const std::weak_ptr<clsAreaSg> area = setup->DataArea();
    const std::weak_ptr<clsGraphXLabels> weakLabels = labels;
    labels.reset();

    // The clear drops the graph, the three ranges, the series list, the labels and the plot area,
    // but leaves the strip texts and rectangles in place.
    setup->Master_ClearSession();
    EXPECT_EQ(setup->Graph(), nullptr);
    EXPECT_TRUE(x.expired());
    EXPECT_EQ(setup->Y1Range(), nullptr);
    EXPECT_EQ(setup->Y2Range(), nullptr);
    EXPECT_EQ(setup->SeriesGroupList(), nullptr);
    EXPECT_TRUE(weakLabels.expired());
    EXPECT_TRUE(area.expired());
    // The element rectangles and texts stay until the record goes.
    EXPECT_EQ(setup->X2Tick().Text, text);
    EXPECT_EQ(setup->X2Tick().Area, clsAreaSg(1, 2, 3, 4));
    // Asked again, the plot area is a new empty one; conversions still answer.
    EXPECT_EQ(*setup->DataArea(), clsAreaSg(0, 0, 0, 0));
    // The new area has left 0 and there is no X range, so any value maps to that left edge, 0.
    EXPECT_EQ(setup->GraphXToPage(3.0f), 0.0f);
}

TEST(clsGraphSetup, WorkedConversions)
{
    const auto setup = WorkedSetup();
    // Worked: 20 + (2.5 - 0) / 10 × 100 = 45 mm.
    EXPECT_FLOAT_EQ(setup->GraphXToPage(2.5f), 45.0f);
    // Y runs downward on the page: 10 + (5 - 0) / 10 × 50 = 35, so the Y1 maximum 5 lands on the
    // top, 10, and the minimum -5 on the bottom, 60.
    EXPECT_FLOAT_EQ(setup->GraphYPrimaryToPage(0.0f), 35.0f);
    EXPECT_FLOAT_EQ(setup->GraphYPrimaryToPage(5.0f), 10.0f);
    EXPECT_FLOAT_EQ(setup->GraphYPrimaryToPage(-5.0f), 60.0f);
    // Lengths drop the offset: 2 units × 50 / 10 = 10 mm for Y1, and 2 × 100 / 10 = 20 mm for X on
    // the next line.
    EXPECT_FLOAT_EQ(setup->GraphYPrimaryToMMPage(2.0f), 10.0f);
    EXPECT_FLOAT_EQ(setup->GraphXToPageLen(2.0f), 20.0f);
    // Inverse: (70 - 20) / 100 × 10 = 5, and page 60 is the bottom edge of Y1, so it reads back as
    // -5.
    EXPECT_FLOAT_EQ(setup->PageToGraphX(70.0f), 5.0f);
    EXPECT_FLOAT_EQ(setup->PagePrimaryToGraphY(60.0f), -5.0f);
    // The combined and switching forms.
    float px = 0.0f;
    float py = 0.0f;
    // True picks the primary Y axis; both results come back through the two reference arguments.
    setup->GraphXYToPage(2.5f, 5.0f, true, px, py);
    EXPECT_FLOAT_EQ(px, 45.0f);
    EXPECT_FLOAT_EQ(py, 10.0f);
    EXPECT_FLOAT_EQ(setup->GraphYToPage(0.0f, true), 35.0f);
    EXPECT_FLOAT_EQ(setup->GraphYToPageLen(2.0f, true), 10.0f);
    float x = 0.0f;
    float y = 0.0f;
    setup->PageToGraphXY(70.0f, 60.0f, true, x, y);
    EXPECT_FLOAT_EQ(x, 5.0f);
    EXPECT_FLOAT_EQ(y, -5.0f);
    EXPECT_FLOAT_EQ(setup->PageToGraphY(35.0f, true), 0.0f);
}

TEST(clsGraphSetup, SecondaryAxis)
{
    {
        SCOPED_TRACE("Y2 0..0 is not in use");
        // Y2 of 0..0 counts as not in use. Every secondary conversion (forward, length or inverse)
        // answers 0 for any input, not the area edge that a primary axis would give.
        const auto setup = WorkedSetup(0, 0);
        for (float v : {-3.0f, 0.0f, 7.5f}) {
            EXPECT_EQ(setup->GraphYSecondaryToPage(v), 0.0f);
            EXPECT_EQ(setup->GraphYToPage(v, false), 0.0f);
            EXPECT_EQ(setup->GraphYSecondaryToMMPage(v), 0.0f);
            EXPECT_EQ(setup->GraphYToPageLen(v, false), 0.0f);
        }
        for (float page : {0.0f, 35.0f, 200.0f}) {
            EXPECT_EQ(setup->PageSecondaryToGraphY(page), 0.0f);
            EXPECT_EQ(setup->PageToGraphY(page, false), 0.0f);
        }
    }
    {
        SCOPED_TRACE("Y2 0..10");
        const auto setup = WorkedSetup(0, 10);
        // Y2 of 0..10 over the 50 mm height: 10 maps to the top, 10, and 0 maps to the bottom, 60.
        // Two units become 10 mm, and page 35 reads back as 5.
        EXPECT_FLOAT_EQ(setup->GraphYSecondaryToPage(10.0f), 10.0f);
        EXPECT_FLOAT_EQ(setup->GraphYSecondaryToPage(0.0f), 60.0f);
        EXPECT_FLOAT_EQ(setup->GraphYSecondaryToMMPage(2.0f), 10.0f);
        EXPECT_FLOAT_EQ(setup->PageSecondaryToGraphY(35.0f), 5.0f);
        float px = 0.0f;
        float py = 0.0f;
        // False selects Y2, so the Y2 maximum 10 lands on the top edge, 10.
        setup->GraphXYToPage(0.0f, 10.0f, false, px, py);
        EXPECT_FLOAT_EQ(py, 10.0f);
    }
}

// Values outside the range map outside the plot area and come back unchanged.
TEST(clsGraphSetup, RoundTripsOutsideTheRange)
{
    const auto setup = WorkedSetup(-2.5f, 40.0f);
    const float values[] = {-1000.0f, -25.0f, -5.0f, -0.3f, 0.0f, 2.5f, 9.99f, 10.0f, 14.2f, 123.456f, 1.0e5f};
    for (float v : values) {
        SCOPED_TRACE(v);
        // The tolerance grows with |v|, so large values such as 1e5 allow proportionally more
        // float rounding across the two conversions.
        const float tolerance = 4e-6f * std::max(1.0f, std::fabs(v)) * 16.0f;
        EXPECT_NEAR(setup->PageToGraphX(setup->GraphXToPage(v)), v, tolerance);
        EXPECT_NEAR(setup->PagePrimaryToGraphY(setup->GraphYPrimaryToPage(v)), v, tolerance);
        EXPECT_NEAR(setup->PageSecondaryToGraphY(setup->GraphYSecondaryToPage(v)), v, tolerance);
    }
    // Out-of-range values are not clamped: -25 lies left of the left edge, 20, and below the
    // bottom, 60.
    EXPECT_LT(setup->GraphXToPage(-25.0f), 20.0f);
    EXPECT_GT(setup->GraphYPrimaryToPage(-25.0f), 60.0f);
}

// A zero span maps to the axis's low edge with lengths 0; a plot area of no size
// reads back as the minimum. Nothing infinite or undefined comes out.
TEST(clsGraphSetup, DegenerateAxesGiveFiniteAnswers)
{
    const float inf = std::numeric_limits<float>::infinity();
    {
        SCOPED_TRACE("zero spans");
        clsGraphSetup setup;
        setup.DataArea()->SetValues(20.0f, 10.0f, 100.0f, 50.0f);
        setup.SetScales(Range(5, 5), Range(-3, -3), Range(2, 2));
        for (float v : {-1.0f, 5.0f, 7.0f, inf}) {
            // A zero span sends every value, infinity included, to the low edge: left 20 for X and
            // bottom 60 for both Y axes. All lengths are 0.
            EXPECT_EQ(setup.GraphXToPage(v), 20.0f);
            EXPECT_EQ(setup.GraphYPrimaryToPage(v), 60.0f);
            EXPECT_EQ(setup.GraphYSecondaryToPage(v), 60.0f);
            EXPECT_EQ(setup.GraphXToPageLen(v), 0.0f);
            EXPECT_EQ(setup.GraphYPrimaryToMMPage(v), 0.0f);
            EXPECT_EQ(setup.GraphYSecondaryToMMPage(v), 0.0f);
        }
        // The inverse of a zero span returns the range's single value.
        EXPECT_EQ(setup.PageToGraphX(70.0f), 5.0f);
        EXPECT_EQ(setup.PagePrimaryToGraphY(30.0f), -3.0f);
        EXPECT_EQ(setup.PageSecondaryToGraphY(30.0f), 2.0f);
    }
    {
        SCOPED_TRACE("plot area of no size");
        clsGraphSetup setup;
        // Width and height are 0: inverses answer the range minimum, and forward values land on
        // left 20 and top 10, because an offset times zero size adds nothing.
        setup.DataArea()->SetValues(20.0f, 10.0f, 0.0f, 0.0f);
        setup.SetScales(Range(0, 10), Range(-5, 5), Range(0, 10));
        EXPECT_EQ(setup.PageToGraphX(70.0f), 0.0f);
        EXPECT_EQ(setup.PagePrimaryToGraphY(60.0f), -5.0f);
        EXPECT_EQ(setup.PageSecondaryToGraphY(60.0f), 0.0f);
        EXPECT_EQ(setup.GraphXToPage(3.0f), 20.0f);
        EXPECT_EQ(setup.GraphYPrimaryToPage(3.0f), 10.0f);
    }
    {
        SCOPED_TRACE("no ranges yet, values beyond the Single range");
        clsGraphSetup setup;
        setup.DataArea()->SetValues(20.0f, 10.0f, 100.0f, 50.0f);
        // Without ranges, X and Y1 go to their low edges, 20 and 60. Y2 gives 0 as an unused axis,
        // and the X inverse gives 0.
        EXPECT_EQ(setup.GraphXToPage(1.0f), 20.0f);
        EXPECT_EQ(setup.GraphYPrimaryToPage(1.0f), 60.0f);
        EXPECT_EQ(setup.GraphYSecondaryToPage(1.0f), 0.0f);
        EXPECT_EQ(setup.PageToGraphX(70.0f), 0.0f);
        // A span of 1e-30 is handled as zero: 1e30 still maps to the left edge with length 0
        // instead of overflowing, and the inverse stays finite.
        setup.SetScales(Range(0, 1.0e-30f), Range(-5, 5), Range(0, 0));
        EXPECT_EQ(setup.GraphXToPage(1.0e30f), 20.0f);
        EXPECT_EQ(setup.GraphXToPageLen(1.0e30f), 0.0f);
        EXPECT_TRUE(std::isfinite(setup.PageToGraphX(1.0e30f)));
    }
}

// The category labels stand centred on their entries, on the middle line of the
// second X strip; only a line-graph layout that shows the strip draws them.
TEST(clsGraphSetup, DrawAllXLabels)
{
    // The fixed measurer gives each line a height of 5 at this scale, which sets the vertical
    // positions checked below.
    FixedTextMeasurer fixed;
    auto labels = std::make_shared<clsGraphXLabels>();
    // The two entries keyed 1.0 form one label at the first entry's position, 30, drawn as "A,"
    // over "B"; the second entry's 55 is not used. Key 2.0 stands alone at 80.
    labels->AddString(1.0f, 30.0f, QStringLiteral("A"));
    labels->AddString(2.0f, 80.0f, QStringLiteral("CC"));
    labels->AddString(1.0f, 55.0f, QStringLiteral("B"));

    struct Case {
        const char* name;
        qint32 drawType, x2By;
        bool withLabels;
        bool drawn;
    };
    const Case cases[] = {
        {"line graph with an X2 choice", 1, 4, true, true},
        {"bar graph with an X2 choice", 2, 4, true, false},
        {"line graph without an X2 choice", 1, 0, true, false},
        {"nothing collected", 1, 4, false, false},
    };
    // Each case gets a fresh canvas and record, so labels drawn in an earlier case cannot appear
    // in a later one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCanvas canvas(10.0, &fixed);
        clsGraphSetup setup;
        setup.SetLayout(c.drawType, c.x2By);
        // The strip's text element supplies the font, and the middle line of its rectangle, 70 +
        // 12 / 2 = 76, is where each label block is centred vertically.
        setup.X2Tick().Text = std::make_shared<clsGraphText>();
        setup.X2Tick().Area.SetValues(20.0f, 70.0f, 100.0f, 12.0f);
        if (c.withLabels)
            setup.XLabels(labels);
        setup.DrawAllXLabels(canvas.dc());
        const auto& texts = canvas.Texts();
        if (!c.drawn) {
            EXPECT_TRUE(texts.isEmpty());
            continue;
        }
        // Drawing sets the strip font's horizontal alignment to 1, and the centring checks below
        // rely on it.
        EXPECT_EQ(setup.X2Tick().Text->FontGDI()->HAlign(), 1);
        ASSERT_EQ(texts.size(), 3);
        // "A," over "B" at the first entry's position, the block centred on y = 76.
        EXPECT_EQ(texts[0].Text.trimmed(), QStringLiteral("A,"));
        EXPECT_EQ(texts[1].Text.trimmed(), QStringLiteral("B"));
        EXPECT_EQ(texts[2].Text, QStringLiteral("CC"));
        const double middle = 70.0 + 12.0 / 2.0;
        // Two lines of 5 make a block 10 tall, so its top is 76 - 5 = 71. The single-line "CC"
        // starts at 76 - 2.5 = 73.5.
        EXPECT_NEAR(texts[0].Box().top(), middle - 10.0 / 2.0, 1e-3);
        EXPECT_NEAR(texts[2].Box().top(), middle - 5.0 / 2.0, 1e-3);
        EXPECT_GT(texts[1].Box().top(), texts[0].Box().top());
        EXPECT_NEAR(texts[0].Box().center().x(), 30.0, 1e-3);
        EXPECT_NEAR(texts[1].Box().center().x(), 30.0, 1e-3);
        EXPECT_NEAR(texts[2].Box().center().x(), 80.0, 1e-3);
    }
}
