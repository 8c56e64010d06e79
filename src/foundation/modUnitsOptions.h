#pragma once
#include <QString>
#include <functional>

namespace sorvala {

// The two user options that the text vocabularies read at every call. The options
// object installs its readers at start; until then (and in tests that install
// nothing) the built-in defaults apply: style 0 and "g/ml".
//
// A source set to an empty function restores the default.
void SetUnitsDisplayTypeSource(std::function<qint32()> source);
void SetBulkDensityUnitsSource(std::function<QString()> source);

// The style 0 to 7 in which a title and its units are joined (the option
// Display_UnitsDisplayType, default 0).
qint32 CurrentUnitsDisplayType();

// The units text of bulk density: "g/ml", "g/cc" or "g/cm³" (the option
// BulkDensityUnits, default "g/ml").
QString CurrentBulkDensityUnits();

} // namespace sorvala
