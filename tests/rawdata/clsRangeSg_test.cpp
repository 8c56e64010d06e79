// The range record: copying, comparing, clamping into a limit and widths.
#include "rawdata/clsRangeSg.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

// Six axis bounds in the same order as the range's setters and getters, so each case can be
// written as a single brace list.
struct AxisValues {
    float minX, maxX, minY1, maxY1, minY2, maxY2;
};

// Builds a record from the six values; isSet defaults to true, so callers pass false only when
// they test the flag.
clsRangeSg MakeRange(const AxisValues& v, bool isSet = true)
{
    clsRangeSg r;
    r.IsSet(isSet);
    r.MinX(v.minX);
    r.MaxX(v.maxX);
    r.MinY1(v.minY1);
    r.MaxY1(v.maxY1);
    r.MinY2(v.minY2);
    r.MaxY2(v.maxY2);
    return r;
}

AxisValues ValuesOf(const clsRangeSg& r)
{
    return {r.MinX(), r.MaxX(), r.MinY1(), r.MaxY1(), r.MinY2(), r.MaxY2()};
}

// Compares exactly with no tolerance, which works because every test value is a small integer that
// a float holds exactly.
void ExpectValues(const clsRangeSg& r, const AxisValues& v)
{
    const AxisValues a = ValuesOf(r);
    EXPECT_EQ(a.minX, v.minX);
    EXPECT_EQ(a.maxX, v.maxX);
    EXPECT_EQ(a.minY1, v.minY1);
    EXPECT_EQ(a.maxY1, v.maxY1);
    EXPECT_EQ(a.minY2, v.minY2);
    EXPECT_EQ(a.maxY2, v.maxY2);
}

} // namespace

TEST(clsRangeSg, ANewRecordIsUnsetAndEmpty)
{
    const clsRangeSg r;
    EXPECT_FALSE(r.IsSet());
    ExpectValues(r, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(r.RangeX(), 0.0f);
    EXPECT_EQ(r.RangeY1(), 0.0f);
    EXPECT_EQ(r.RangeY2(), 0.0f);
}

TEST(clsRangeSg, CopyWidthsAndComparison)
{
    const clsRangeSg source = MakeRange({1, 4, -2, 8, 10, 5}, true);
    clsRangeSg copy;
    copy.CopyFrom(source);
    EXPECT_TRUE(copy.IsSet());
    ExpectValues(copy, {1, 4, -2, 8, 10, 5});
    // Each width is Max minus Min: X is 4 - 1 = 3, Y1 is 8 - (-2) = 10 and Y2 is 5 - 10 = -5.
    EXPECT_EQ(copy.RangeX(), 3.0f);
    EXPECT_EQ(copy.RangeY1(), 10.0f);
    EXPECT_EQ(copy.RangeY2(), -5.0f); // nothing requires Min <= Max

    // IsSet is not compared.
    const clsRangeSg unset = MakeRange({1, 4, -2, 8, 10, 5}, false);
    // Both directions are checked so that a comparison that is not symmetric would also fail.
    EXPECT_TRUE(unset.EqualTo(source));
    EXPECT_TRUE(source.EqualTo(unset));

    // No tolerance: each value one step of single precision away differs.
    const AxisValues base{1, 4, -2, 8, 10, 5};
    // Nudges one field at a time toward 1000, which gives the next float above it because every
    // base value is below 1000.
    for (int field = 0; field < 6; ++field) {
        SCOPED_TRACE(field);
        AxisValues v = base;
        // Maps the loop index to a field of v, in AxisValues order.
        float* values[] = {&v.minX, &v.maxX, &v.minY1, &v.maxY1, &v.minY2, &v.maxY2};
        *values[field] = std::nextafter(*values[field], 1000.0f);
        EXPECT_FALSE(MakeRange(v).EqualTo(source));
    }
}

TEST(clsRangeSg, EnsureWithin)
{
    struct Case {
        const char* name;
        AxisValues range;
        AxisValues limit;
        bool keep;
        AxisValues expected;
    };
    // The limit spans X 0..40, Y1 0..10 and Y2 0..20.
    const AxisValues limit{0, 40, 0, 10, 0, 20};
    // Cut clamps each end on its own; keep slides the range back inside at its width. For example,
    // X 30..50 (width 20) becomes 20..40, and Y1 8..12 becomes 6..10. A range wider than the limit
    // ends as the limit.
    const Case cases[] = {
        {"inside, cut", {5, 30, 1, 9, 2, 18}, limit, false, {5, 30, 1, 9, 2, 18}},
        {"inside, keep", {5, 30, 1, 9, 2, 18}, limit, true, {5, 30, 1, 9, 2, 18}},
        {"equal to the limit, cut", limit, limit, false, limit},
        {"equal to the limit, keep", limit, limit, true, limit},
        {"cut: X over the top, Y1 under the bottom", {5, 50, -3, 2, 2, 18}, limit, false, {5, 40, 0, 2, 2, 18}},
        {"cut: out on both sides", {-10, 60, -1, 11, -5, 25}, limit, false, limit},
        {"keep: X over the top slides down", {30, 50, 1, 9, 2, 18}, limit, true, {20, 40, 1, 9, 2, 18}},
        {"keep: X under the bottom slides up", {-10, 10, 1, 9, 2, 18}, limit, true, {0, 20, 1, 9, 2, 18}},
        {"keep: X out on both sides is the limit", {-10, 60, 1, 9, 2, 18}, limit, true, {0, 40, 1, 9, 2, 18}},
        {"keep: wider than the limit, out at the top", {10, 70, 1, 9, 2, 18}, limit, true, {0, 40, 1, 9, 2, 18}},
        {"keep: Y1 and Y2 slide on their own", {5, 30, 8, 12, -4, 6}, limit, true, {5, 30, 6, 10, 0, 10}},
        {"cut: only Y2 is out", {5, 30, 1, 9, -4, 26}, limit, false, {5, 30, 1, 9, 0, 20}},
        {"keep: only Y2 is out", {5, 30, 1, 9, 15, 25}, limit, true, {5, 30, 1, 9, 10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The range starts unset and the limit set, so the checks below can show that EnsureWithin
        // leaves both flags alone.
        clsRangeSg r = MakeRange(c.range, false);
        const clsRangeSg l = MakeRange(c.limit, true);
        r.EnsureWithin(l, c.keep);
        ExpectValues(r, c.expected);
        // IsSet of neither record changes.
        EXPECT_FALSE(r.IsSet());
        EXPECT_TRUE(l.IsSet());
    }
}
