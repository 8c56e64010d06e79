/*
 * Tests clsAreaSg, the float rectangle of left, top, width and height. Plain checks cover the
 * empty default, derived edges, middles and ratio, swaps and RectF round trips. Table tests run
 * ShrinkBy and FixHeightWidth over positive, negative and off-origin rectangles, each under its
 * SCOPED_TRACE name. Other tests pin down edge-inclusive PointInArea, show that a negative extent
 * contains nothing, and check page-to-screen conversion through a fixed linear converter. They
 * also show that overflow throws std::overflow_error and leaves the rectangle unchanged.
 */
#include "drawing/IPageScreenConverter.h"
#include "drawing/clsAreaSg.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using namespace sorvala;

namespace {
// EXPECT_FLOAT_EQ allows a few units in the last place, so computed values such as 2.5 compare
// without exact float equality.
void expectArea(const clsAreaSg& a, float left, float top, float width, float height)
{
    EXPECT_FLOAT_EQ(a.Left(), left);
    EXPECT_FLOAT_EQ(a.Top(), top);
    EXPECT_FLOAT_EQ(a.Width(), width);
    EXPECT_FLOAT_EQ(a.Height(), height);
}

// Screen = page × 2 + (100, 50).
class FakeCanvas : public IPageScreenConverter {
public:
    void Convert_Page_Screen(float xPage, float yPage, float& xScreen, float& yScreen) const override
    {
        xScreen = xPage * 2.0f + 100.0f;
        yScreen = yPage * 2.0f + 50.0f;
    }
};
} // namespace

TEST(clsAreaSg, NewRectangleIsEmptyWithZeroRatioAndHoldsTheOrigin)
{
    const clsAreaSg a;
    expectArea(a, 0, 0, 0, 0);
    EXPECT_EQ(a.Ratio(), 0.0f);
    EXPECT_TRUE(a.PointInArea(0.0f, 0.0f));
}

TEST(clsAreaSg, ShrinkFixAndCloneTable)
{
    struct Case {
        const char* what;
        clsAreaSg start;
        int operation; // 0 ShrinkBy(arg), 1 FixHeightWidth
        float arg;
        clsAreaSg expected;
    };
    // ShrinkBy takes a percentage of each extent and splits it evenly: 10 % of 100 x 50 is 10 x 5,
    // so 5 and 2.5 come off each side. A negative extent shrinks toward zero, so width -4 at 50 %
    // becomes -2 and left moves from 10 to 9. FixHeightWidth flips a negative extent to the other
    // side, so left 10 with width -4 becomes left 6 with width 4.
    const Case cases[] = {
        {"shrink 10 %", {0, 0, 100, 50}, 0, 10.0f, {5, 2.5f, 90, 45}},
        {"grow 10 %", {0, 0, 100, 50}, 0, -10.0f, {-5, -2.5f, 110, 55}},
        {"shrink 50 % off-origin", {10, 20, 40, 10}, 0, 50.0f, {20, 22.5f, 20, 5}},
        {"shrink a negative extent", {10, 10, -4, -6}, 0, 50.0f, {9, 8.5f, -2, -3}},
        {"fix both negative", {10, 10, -4, -6}, 1, 0, {6, 4, 4, 6}},
        {"fix width only", {10, 10, -4, 6}, 1, 0, {6, 10, 4, 6}},
        {"fix changes nothing when positive", {1, 2, 3, 4}, 1, 0, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clsAreaSg a = c.start;
        if (c.operation == 0)
            a.ShrinkBy(c.arg);
        else
            a.FixHeightWidth();
        expectArea(a, c.expected.Left(), c.expected.Top(), c.expected.Width(), c.expected.Height());
    }
}

TEST(clsAreaSg, CloneToNormalisesSourceAndTarget)
{
    clsAreaSg source(10, 10, -4, -6);
    clsAreaSg target(99, 99, 99, 99);
    // The source is normalised as well as the target, as the first check shows.
    source.CloneTo(target);
    expectArea(source, 6, 4, 4, 6);
    expectArea(target, 6, 4, 4, 6);
}

TEST(clsAreaSg, DerivedValuesAndSwaps)
{
    clsAreaSg a(10, 20, 30, 60);
    EXPECT_FLOAT_EQ(a.Right(), 40);
    EXPECT_FLOAT_EQ(a.Bottom(), 80);
    EXPECT_FLOAT_EQ(a.MiddleX(), 25);
    EXPECT_FLOAT_EQ(a.MiddleY(), 50);
    // Ratio is height over width, 60 / 30.
    EXPECT_FLOAT_EQ(a.Ratio(), 2.0f);
    a.SwapHeightWidth();
    expectArea(a, 10, 20, 60, 30);

    RectF r;
    a.SetRectF(r);
    EXPECT_FLOAT_EQ(r.X, 10);
    EXPECT_FLOAT_EQ(r.Y, 20);
    EXPECT_FLOAT_EQ(r.Width, 60);
    EXPECT_FLOAT_EQ(r.Height, 30);
    clsAreaSg b;
    b.SetFromRectF(RectF{1, 2, 3, 4});
    expectArea(b, 1, 2, 3, 4);
    b.ClearArea();
    expectArea(b, 0, 0, 0, 0);
}

TEST(clsAreaSg, PointInAreaCountsEdgesAndNothingWhenNegative)
{
    const clsAreaSg a(10, 20, 30, 40);
    struct Case {
        float x, y;
        bool inside;
    };
    const Case cases[] = {{10, 20, true}, {40, 60, true}, {10, 60, true}, {40, 20, true}, {25, 40, true},
                          {9.99f, 40, false}, {40.01f, 40, false}, {25, 19.99f, false}, {25, 60.01f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(a.PointInArea(c.x, c.y), c.inside);
    }
    // With width -30, not even the stored corner (10, 20) counts as inside.
    const clsAreaSg negative(10, 20, -30, 40);
    EXPECT_FALSE(negative.PointInArea(10, 20));
    EXPECT_FALSE(negative.PointInArea(-5, 30));
}

TEST(clsAreaSg, ScreenFromPageConvertsBothCornersAndLeavesThePageRectangle)
{
    const clsAreaSg page(10, 20, 30, 40);
    clsAreaSg screen;
    // Page corners (10, 20) and (40, 60) become (120, 90) and (180, 170), giving width 60 and
    // height 80.
    screen.SetScreenFromPage(page, FakeCanvas());
    expectArea(screen, 120, 90, 60, 80);
    expectArea(page, 10, 20, 30, 40);
}

TEST(clsAreaSg, OverflowIsRaisedAndLeavesTheRectangle)
{
    const float big = std::numeric_limits<float>::max();
    // Left plus width overflows float, so Right throws.
    clsAreaSg a(big, 0, big, 0);
    EXPECT_THROW((void)a.Right(), std::overflow_error);
    clsAreaSg b(0, 0, big, big);
    // Growing by 200 % would make the width three times the float maximum; the check below shows
    // the rectangle keeps its values after the throw.
    EXPECT_THROW(b.ShrinkBy(-200.0f), std::overflow_error);
    expectArea(b, 0, 0, big, big);
}
