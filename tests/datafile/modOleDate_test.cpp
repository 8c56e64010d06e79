/*
 * Checks that OleDateToDateTime turns a day count from 1899-12-30 into a UTC QDateTime, and that
 * DateTimeToOleDate gives back exactly the same count. It also checks that counts outside the
 * calendar, or that are not numbers, give an invalid date.
 */
#include "datafile/modOleDate.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using sorvala::DateTimeToOleDate;
using sorvala::OleDateToDateTime;

TEST(modOleDate, DayCountsMapToUtcDateTimesAndBack)
{
    struct Case
    {
        double days;
        QDateTime expected;
    };
    const auto at = [](int y, int m, int d, int h = 0, int min = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
    };
    // The whole part of a count is the day and the fraction is the time of day. For example,
    // 45000.4375 is 45000 days after the epoch, and 0.4375 × 24 = 10.5 hours, which is 10:30.
    // Likewise, -2.75 is day -2 (28 December) plus 0.75 × 24 = 18 hours.
    const Case cases[] = {
        {0.0, at(1899, 12, 30)},
        {43831.0, at(2020, 1, 1)},
        {43831.5, at(2020, 1, 1, 12)},
        {45000.4375, at(2023, 3, 15, 10, 30)},
        {-1.0, at(1899, 12, 29)},
        // A negative count keeps its fraction as the time of day.
        {-1.25, at(1899, 12, 29, 6)},
        {-2.75, at(1899, 12, 28, 18)},
        {2958465.0, at(9999, 12, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        const QDateTime dt = OleDateToDateTime(c.days);
        EXPECT_EQ(dt, c.expected);
        EXPECT_EQ(dt.timeSpec(), Qt::UTC);
        // Exact equality works here because each fraction used (0.5, 0.4375, 0.25, 0.75) is exact
        // in binary, so the round trip adds no rounding.
        EXPECT_EQ(DateTimeToOleDate(dt), c.days);
    }
}

TEST(modOleDate, CountsOutsideTheCalendarGiveAnInvalidDate)
{
    // 2958466 is one day past the last valid case, 9999-12-31.
    for (double days : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), 1e300, -1e300, 2958466.0, -657435.0}) {
        SCOPED_TRACE(days);
        EXPECT_FALSE(OleDateToDateTime(days).isValid());
    }
    // An invalid QDateTime maps to 0.0, which is also the count for 1899-12-30, so a result of 0.0
    // alone cannot tell the two apart.
    EXPECT_EQ(DateTimeToOleDate(QDateTime()), 0.0);
}
