/*
 * Checks that clsLimitedValueSingle::ctor stores six floats only when they satisfy its ordering
 * rules, and that a refused call changes nothing. As the case labels show, the arguments run
 * lowLow, highLow, lowHigh, highHigh, initial and default. Accepted values come back through Value
 * and DefaultValue.
 */
#include "foundation/clsLimitedValueSingle.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace sorvala;

// Each of the six conditions broken alone, each bound met with equality, and NaN
// in every place: only a set where all six hold is stored.
TEST(clsLimitedValueSingle, CtorStoresOnlyWhenEveryConditionHolds)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // nextafter gives the nearest float past each bound, so the out-of-range cases miss by a
    // single representable step. `above` lies just over highHigh (0.1) and `below` just under
    // lowLow (0.001).
    const float above = std::nextafter(0.1F, 1.0F);
    const float below = std::nextafter(0.001F, 0.0F);
    struct Case {
        const char* label;
        float args[6];
        bool expected;
    };
    const Case cases[] = {
        {"the form's values", {0.001F, 0.1F, 0.001F, 0.1F, 0.005F, 0.005F}, true},
        {"lowLow > highLow", {0.1F, 0.001F, 0.001F, 0.1F, 0.005F, 0.005F}, false},
        {"lowHigh > highHigh", {0.001F, 0.1F, 0.2F, 0.1F, 0.005F, 0.005F}, false},
        {"lowLow > lowHigh", {0.01F, 0.05F, 0.005F, 0.1F, 0.05F, 0.05F}, false},
        {"highLow > highHigh", {0.001F, 0.2F, 0.001F, 0.1F, 0.005F, 0.005F}, false},
        {"initial below lowLow", {0.001F, 0.1F, 0.001F, 0.1F, below, 0.005F}, false},
        {"initial above highHigh", {0.001F, 0.1F, 0.001F, 0.1F, above, 0.005F}, false},
        {"default below lowLow", {0.001F, 0.1F, 0.001F, 0.1F, 0.005F, below}, false},
        {"default above highHigh", {0.001F, 0.1F, 0.001F, 0.1F, 0.005F, above}, false},
        {"every bound met with equality", {0.001F, 0.001F, 0.001F, 0.1F, 0.1F, 0.001F}, true},
        {"initial equal to lowLow", {0.001F, 0.1F, 0.001F, 0.1F, 0.001F, 0.1F}, true},
        {"all equal", {0.5F, 0.5F, 0.5F, 0.5F, 0.5F, 0.5F}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        clsLimitedValueSingle value;
        const float* a = c.args;
        EXPECT_EQ(value.ctor(a[0], a[1], a[2], a[3], a[4], a[5]), c.expected);
        EXPECT_EQ(value.Initialised(), c.expected);
        // A refused set leaves a fresh object at 0 for both the default and the value. An accepted
        // set stores args[5] as the default and args[4] as the value.
        EXPECT_EQ(value.DefaultValue(), c.expected ? a[5] : 0.0F);
        EXPECT_EQ(value.Value(), c.expected ? a[4] : 0.0F);
    }
    for (int place = 0; place < 6; ++place) {
        SCOPED_TRACE(place);
        float a[6] = {0.001F, 0.1F, 0.001F, 0.1F, 0.005F, 0.005F};
        // NaN compares false with everything, so every condition that reads the NaN place fails.
        // The call is expected to refuse wherever the NaN sits.
        a[place] = nan;
        clsLimitedValueSingle value;
        EXPECT_FALSE(value.ctor(a[0], a[1], a[2], a[3], a[4], a[5]));
        EXPECT_FALSE(value.Initialised());
    }
    // A refused set leaves a stored one as it was.
    clsLimitedValueSingle value;
    ASSERT_TRUE(value.ctor(0.001F, 0.1F, 0.001F, 0.1F, 0.005F, 0.005F));
    // This set is refused because lowLow 0.1 exceeds highLow 0.001, so its 0.02 must not replace
    // the stored default of 0.005.
    EXPECT_FALSE(value.ctor(0.1F, 0.001F, 0.001F, 0.1F, 0.02F, 0.02F));
    EXPECT_TRUE(value.Initialised());
    EXPECT_EQ(value.DefaultValue(), 0.005F);
}
