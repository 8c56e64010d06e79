#pragma once
#include <QDateTime>

namespace sorvala {

// Dates of the data files are OLE Automation day counts: days since 1899-12-30,
// the fraction the time of day. A negative count keeps the fraction as the time of
// day after the whole (negative) day: -1.25 is 1899-12-29 06:00. The QDateTime is
// in Qt::UTC and used as a time without a zone, so a count round-trips whatever
// the machine's zone. A count that is not finite or lies outside the years 100 to
// 9999 gives an invalid QDateTime.
QDateTime OleDateToDateTime(double days);

// The reverse, to the millisecond; an invalid QDateTime gives 0.
double DateTimeToOleDate(const QDateTime& dateTime);

} // namespace sorvala
