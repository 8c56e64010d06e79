/*
 * Joins a title to its units text in one of eight styles; the two-argument form asks the units
 * options for the style at each call, so a changed option shows in the next text built.
 */
#include "foundation/modTitleWithUnits.h"

#include "foundation/modUnitsOptions.h"

#include <QLocale>

namespace sorvala {

bool TextIsNumeric(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    bool ok = false;
    // The user's locale is tried first, then the C locale, so "0,5" passes under a decimal-comma
    // locale and "0.5" passes under any.
    QLocale().toDouble(trimmed, &ok);
    if (ok)
        return true;
    QLocale::c().toDouble(trimmed, &ok);
    return ok;
}

QString TitleWithUnits(const QString& title, const QString& units, qint32 unitsDisplayType)
{
    if (units.isEmpty())
        return title;
    if (units == QLatin1String("%") && TextIsNumeric(title))
        return title + units;

    const char* before = nullptr;
    const char* after = "";
    switch (unitsDisplayType) {
    case 0: before = ", "; break;
    case 1: before = " "; break;
    case 2: before = " ("; after = ")"; break;
    case 3: before = " ["; after = "]"; break;
    case 4: before = " - "; break;
    case 5: before = " /"; break;
    case 6: before = " /("; after = ")"; break;
    case 7: before = " /["; after = "]"; break;
    default: return QString();
    }
    return title + QLatin1String(before) + units + QLatin1String(after);
}

QString TitleWithUnits(const QString& title, const QString& units)
{
    return TitleWithUnits(title, units, CurrentUnitsDisplayType());
}

} // namespace sorvala
