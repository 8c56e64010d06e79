/*
 * Converts between OLE day counts and QDateTime by counting milliseconds from the 1899-12-30 base
 * in UTC. A count is split into a whole day part and a positive day fraction.
 */
#include "datafile/modOleDate.h"

#include <cmath>

namespace sorvala {
namespace {

constexpr qint64 kMsPerDay = 86400000;
// 0100-01-01 and 9999-12-31 23:59:59.999 as day counts.
constexpr double kFirstDay = -657434.0;
constexpr double kLastDay = 2958466.0;

QDateTime OleBase()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
}

} // namespace

QDateTime OleDateToDateTime(double days)
{
    if (!std::isfinite(days) || days < kFirstDay || days >= kLastDay)
        return {};
    // For -1.25: whole is -1 and the fraction is 0.25, so ms = -86400000 + 21600000 = -64800000,
    // which is 1899-12-29 06:00.
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    const qint64 ms = static_cast<qint64>(whole) * kMsPerDay
                      + static_cast<qint64>(std::llround(fraction * static_cast<double>(kMsPerDay)));
    return OleBase().addMSecs(ms);
}

double DateTimeToOleDate(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return 0.0;
    const qint64 ms = OleBase().msecsTo(dateTime.toUTC());
    // Integer division truncates toward zero, so -64800000 ms first gives day 0 and time
    // -64800000. The correction moves it to day -1 and time 21600000 (0.25), and the negative
    // branch returns -1.25.
    qint64 day = ms / kMsPerDay;
    qint64 timeOfDay = ms % kMsPerDay;
    if (timeOfDay < 0) {
        day -= 1;
        timeOfDay += kMsPerDay;
    }
    const double fraction = static_cast<double>(timeOfDay) / static_cast<double>(kMsPerDay);
    return day < 0 ? static_cast<double>(day) - fraction : static_cast<double>(day) + fraction;
}

} // namespace sorvala
