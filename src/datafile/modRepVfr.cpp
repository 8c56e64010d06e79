/*
 * Builds the Rep+VFR report's step names and per-file equation values. GetEqnValueOrDash wraps
 * GetEqnValueOfFile, which asks the file for an equation under the file's own analysis type and
 * discards the units, grouping, error and series outputs.
 */
#include "datafile/modRepVfr.h"

#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "foundation/modGeneral.h"

namespace sorvala {

QString RepVfrStepName(const clsDataSet& dataSet)
{
    QString name = QStringLiteral("C") + QString::number(dataSet.CycleNumber()) + u'_'
                   + dataSet.DirectionCarriageTextShort() + u'_' + dataSet.DSTypeShortText();
    // Only test steps get their number within the type appended; other step types stop at the
    // short type text.
    if (dataSet.DSType() == 0)
        name += QString::number(dataSet.DSTypeNumber());
    return name;
}

bool GetEqnValueOfFile(const clsDataFile& file, const QString& equationName, float& value)
{
    QString units;
    bool grouped = false;
    bool inError = false;
    qint32 seriesUID = 0;
    // The call's boolean result is passed back directly, so a found equation that is marked in
    // error still returns true.
    return file.GetEqnValue(equationName, value, units, grouped, inError, seriesUID, false, file.AnalysisTypeID());
}

QString GetEqnValueOrDash(const clsDataFile& file, const QString& equationName)
{
    float value = 0.0F;
    return GetEqnValueOfFile(file, equationName, value) ? SingleToText(value) : QStringLiteral("-");
}

} // namespace sorvala
