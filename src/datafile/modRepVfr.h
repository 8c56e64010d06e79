#pragma once
#include <QString>

namespace sorvala {

class clsDataFile;
class clsDataSet;

// The Rep+VFR report's step column name of a test step: "C" and its cycle
// number, "_" and its carriage direction, "_" and its type's short text, and
// for a test step (type 0) its number within its type ("C1_Dn_T1",
// "C1_Up_C"). The report's headings and the rows it writes share it, so a
// value always stands under its own step's heading.
QString RepVfrStepName(const clsDataSet& dataSet);

// The value of the file's equation of that name (no units, no series); false
// when the file has no such equation.
bool GetEqnValueOfFile(const clsDataFile& file, const QString& equationName, float& value);
// The same as number text; "-" when the file has no such equation.
QString GetEqnValueOrDash(const clsDataFile& file, const QString& equationName);

} // namespace sorvala
