/*
 * Tests the integer rectangle type: containment, the setters for the right and bottom edges,
 * overflow checks, and drawing on a scaled canvas. Rectangles are built from x, y, width and
 * height. Colours go in as 32-bit integers with red in the low byte and blue in the third, and are
 * read back from the canvas as QColor.
 */
#include "drawing/clsQAreaPx.h"
#include "support/CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace sorvala;
using test::MmCanvas;
using test::near;

namespace {
const QColor kWhite(255, 255, 255);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
// Red in the lowest byte and blue in the third, the order the drawing calls take, as the red and
// blue read back below confirm.
constexpr qint32 kRGBRed = 0x000000FF;
constexpr qint32 kRGBBlue = 0x00FF0000;
} // namespace

TEST(clsQAreaPx, NewRectangleAndEdges)
{
    clsQAreaPx a;
    // The default rectangle is all zeros and still contains its own origin, because the edges are
    // inclusive.
    EXPECT_EQ(a, clsQAreaPx(0, 0, 0, 0));
    EXPECT_TRUE(a.InArea(0, 0));
    const clsQAreaPx b(10, 20, 30, 40);
    struct Case {
        qint32 x, y;
        bool inside;
    };
    // Both edges count as inside: x from 10 to 40 and y from 20 to 60, so x + width and y + height
    // are included.
    const Case cases[] = {{10, 20, true}, {40, 60, true}, {40, 20, true}, {10, 60, true}, {9, 30, false},
                          {41, 30, false}, {20, 19, false}, {20, 61, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(b.InArea(c.x, c.y), c.inside);
    }
    // A negative width or height contains no point, even one between x + width and x.
    EXPECT_FALSE(clsQAreaPx(10, 20, -30, 40).InArea(5, 30));
    EXPECT_FALSE(clsQAreaPx(10, 20, 30, -40).InArea(20, 10));
}

TEST(clsQAreaPx, RightAndBottomWritesTable)
{
    struct Case {
        const char* what;
        clsQAreaPx start;
        bool writeBottom;
        qint32 value;
        clsQAreaPx expected;
    };
    // A bottom below the top keeps the top and sets the height to value - y. A value above the top
    // moves the top there, with the height set to the distance to the old top, 50 - 20 = 30. Right
    // never flips: 5 - 10 gives width -5.
    const Case cases[] = {
        {"bottom above top flips", {0, 50, 5, 10}, true, 20, {0, 20, 5, 30}},
        {"bottom below top", {0, 50, 5, 10}, true, 60, {0, 50, 5, 10}},
        {"bottom at top", {0, 50, 5, 10}, true, 50, {0, 50, 5, 0}},
        {"right left of left", {10, 0, 7, 3}, false, 5, {10, 0, -5, 3}},
        {"right", {10, 0, 7, 3}, false, 40, {10, 0, 30, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clsQAreaPx a = c.start;
        if (c.writeBottom)
            a.Bottom(c.value);
        else
            a.Right(c.value);
        EXPECT_EQ(a, c.expected);
    }
    clsQAreaPx a(1, 2, 3, 4);
    // The getters add: 1 + 3 = 4 and 2 + 4 = 6.
    EXPECT_EQ(a.Right(), 4);
    EXPECT_EQ(a.Bottom(), 6);
    a.SwapHeightWidth();
    EXPECT_EQ(a, clsQAreaPx(1, 2, 4, 3));
    const RectF r = a.GetRectF();
    EXPECT_EQ(r.X, 1.0f);
    EXPECT_EQ(r.Height, 3.0f);
    a.ClearArea();
    EXPECT_EQ(a, clsQAreaPx());
}

TEST(clsQAreaPx, OverflowIsRaisedAndLeavesTheRectangle)
{
    const qint32 big = std::numeric_limits<qint32>::max();
    clsQAreaPx a(big, 0, 1, 0);
    // x + width exceeds qint32, and the getter throws instead of wrapping.
    EXPECT_THROW((void)a.Right(), std::overflow_error);
    clsQAreaPx b(-10, 0, 5, 5);
    // -10 + big does not fit, and the throw comes before any field changes.
    EXPECT_THROW(b.Right(big), std::overflow_error);
    EXPECT_EQ(b, clsQAreaPx(-10, 0, 5, 5));
    clsQAreaPx c(0, std::numeric_limits<qint32>::min(), 5, 5);
    MmCanvas canvas(10, 10, 1.0);
    // The outline starts one pixel above y, and y - 1 from the minimum overflows.
    EXPECT_THROW(c.RectDraw(canvas.dc(), kRGBBlue, 1, 0), std::overflow_error);
}

// At 4 device pixels per unit: RectDraw outlines (10, 9, 100, 50), RectFill fills
// and outlines (10, 10, 100, 49).
TEST(clsQAreaPx, DrawingRectanglesOfTheWorkedExample)
{
    const clsQAreaPx area(10, 10, 100, 50);
    {
        SCOPED_TRACE("RectDraw");
        // 4 device pixels per unit; at() samples at unit coordinates, so fractional values such as
        // 10.2 and 58.5 read between the drawn lines.
        MmCanvas canvas(120, 70, 4.0);
        area.RectDraw(canvas.dc(), kRGBBlue, 1, 0);
        EXPECT_EQ(canvas.at(60, 9.0), kBlue);   // top edge one pixel up
        EXPECT_EQ(canvas.at(60, 10.2), kWhite);
        EXPECT_EQ(canvas.at(60, 59.0), kBlue);  // bottom at 9 + 50
        EXPECT_EQ(canvas.at(60, 60.0), kWhite);
        EXPECT_EQ(canvas.at(10.0, 30), kBlue);
        EXPECT_EQ(canvas.at(110.0, 30), kBlue);
    }
    {
        SCOPED_TRACE("RectFill");
        MmCanvas canvas(120, 70, 4.0);
        area.RectFill(canvas.dc(), kRGBBlue, 1, 0, kRGBRed, 255);
        EXPECT_EQ(canvas.at(60, 9.0), kWhite);
        EXPECT_EQ(canvas.at(60, 10.0), kBlue);
        EXPECT_EQ(canvas.at(60, 30), kRed);
        EXPECT_EQ(canvas.at(60, 58.5), kRed);
        EXPECT_EQ(canvas.at(60, 59.0), kBlue);  // bottom at 10 + 49
        EXPECT_EQ(canvas.at(60, 59.5), kWhite);
    }
}

TEST(clsQAreaPx, LineWidthArgumentHasNoEffectAndAlphaBlends)
{
    const clsQAreaPx area(10, 10, 50, 30);
    MmCanvas thin(70, 50, 4.0);
    MmCanvas thick(70, 50, 4.0);
    area.RectFill(thin.dc(), kRGBBlue, 1, 1, kRGBRed, 128);
    area.RectFill(thick.dc(), kRGBBlue, 5, 1, kRGBRed, 128);
    // Widths 1 and 5 give identical pixels.
    EXPECT_EQ(thin.image(), thick.image());
    // Alpha 128 over white leaves about 255 - 128 = 127 in green and blue.
    EXPECT_TRUE(near(thin.at(30, 25), QColor(255, 127, 127), 2));

    MmCanvas none(70, 50, 4.0);
    // Alpha above 255 throws before anything is painted, so the canvas stays blank.
    EXPECT_THROW(area.RectFill(none.dc(), kRGBBlue, 1, 0, kRGBRed, 256), std::overflow_error);
    EXPECT_TRUE(none.inkBounds().isEmpty());
}

TEST(clsQAreaPx, GradientRunsHorizontallyFromFirstToSecondColour)
{
    const clsQAreaPx area(10, 10, 100, 40);
    MmCanvas canvas(120, 60, 4.0);
    // A black outline of width 1, then the colours the gradient runs from and to.
    area.RectFillGrad(canvas.dc(), 0x00000000, 1, 0, kRGBRed, kRGBBlue);
    EXPECT_TRUE(near(canvas.at(11, 30), kRed, 8));
    EXPECT_TRUE(near(canvas.at(109, 30), kBlue, 8));
    // Two heights at the same x match within 1, so the colour changes only along x.
    EXPECT_TRUE(near(canvas.at(60, 20), canvas.at(60, 40), 1)); // no vertical change
    EXPECT_EQ(canvas.at(60, 10.0), QColor(0, 0, 0));             // the outline is drawn
}
