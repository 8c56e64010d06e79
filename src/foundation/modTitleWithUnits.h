#pragma once
#include <QString>

namespace sorvala {

// Joins a title and its units. Empty units leave the title unchanged; a numeric
// title with units "%" becomes e.g. "50%". Otherwise the style decides:
// 0 "t, u", 1 "t u", 2 "t (u)", 3 "t [u]", 4 "t - u", 5 "t /u", 6 "t /(u)",
// 7 "t /[u]"; any other style gives "".
QString TitleWithUnits(const QString& title, const QString& units, qint32 unitsDisplayType);

// The same in the user's units display style (CurrentUnitsDisplayType).
QString TitleWithUnits(const QString& title, const QString& units);

// True when the text reads as a number, in the user's locale or in the C locale
// (blanks around the number allowed).
bool TextIsNumeric(const QString& text);

} // namespace sorvala
