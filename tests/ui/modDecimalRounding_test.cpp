/*
 * Checks that the rounding done in arithmetic agrees with the parsed formatted text for each
 * sample value, for 0 to 6 decimals and in each locale in test::kLocales. It also checks how
 * PatternDecimals reads a format pattern. Patterns of zeros with an optional single separator give
 * their decimal count, and the other cases listed give -1.
 */
#include "foundation/modGeneral.h"
#include "settings/modGlobals.h"
#include "support/ScopedLocale.h"
#include "ui/modDecimalRounding.h"

#include <gtest/gtest.h>

using namespace sorvala;

// The rounding the controls do in arithmetic must give the very number that
// the shown text reads back as, ties and near-ties included, in every locale.
TEST(modDecimalRounding, MatchesTheShownText)
{
    // The samples include binary near-ties such as 1.005 and 2.675, and computed sums such as 0.1
    // + 0.2 that are not exactly representable.
    const double values[] = {0.25,      0.35,       2.5,        0.125,     1.005,    10.26,   10.25,
                             -0.25,     -10.25,     0.27,       0.3,       1.2,      0.6 * 2, 99.95,
                             0.0000499, 0.00005,    0.1 + 0.2,  1234.5678, 0.045,    7.0,     -0.05,
                             2.675,     1.00000005, 0.15,       0.45,      123456.5, 0.05,    1e-7};
    for (const test::LocaleRun& run : test::kLocales) {
        test::ScopedLocale locale(run.locale);
        for (const double v : values) {
            for (qint32 d = 0; d <= 6; ++d) {
                SCOPED_TRACE(testing::Message() << run.name << " " << v << " to " << d);
                double shown = 0.0;
                // ASSERT ends this case if the text does not parse, so the comparison never sees
                // the 0.0 start value.
                ASSERT_TRUE(TextToDouble(FormatWithDecimals(v, d), shown));
                // The doubles are compared exactly, with no tolerance.
                EXPECT_EQ(RoundToShownDecimals(v, d), shown);
            }
        }
    }
}

TEST(modDecimalRounding, PatternDecimals)
{
    struct Case {
        const char* pattern;
        qint32 decimals;
    };
    // "0,00" gives 2 before any German locale is set, so a comma counts as a separator here too,
    // and "0." with nothing after the separator gives 0.
    const Case cases[] = {{"0", 0},  {"0.0", 1},   {"0.0000", 4}, {"0,00", 2},
                          {"0.", 0}, {"#.0", -1},  {"0.0#", -1},  {"", -1},
                          {"00", -1}, {"0.00%", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(PatternDecimals(QString::fromLatin1(c.pattern)), c.decimals);
    }
    // The range editor's patterns carry the user's separator.
    test::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    // The decimals follow the value, with 0.125 giving 3 and 10.26 giving 1, although the other
    // two arguments stay the same.
    EXPECT_EQ(PatternDecimals(FormatRangeValue(0.125f, 6, 1)), 3);
    EXPECT_EQ(PatternDecimals(FormatRangeValue(10.26f, 6, 1)), 1);
}
