#include "datafile/modRepVfr.h"

#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "foundation/modGeneral.h"

namespace sorvala {

QString RepVfrStepName(const clsDataSet& dataSet)
{
    QString name = QStringLiteral("C") + QString::number(dataSet.CycleNumber()) + u'_'
                   + dataSet.DirectionCarriageTextShort() + u'_' + dataSet.DSTypeShortText();
    if (dataSet.DSType() == 0)
        name += QString::number(dataSet.DSTypeNumber());
    return name;
}

QString GetEqnValueOrDash(const clsDataFile& file, const QString& equationName)
{
    float value = 0.0F;
    QString units;
    bool grouped = false;
    bool inError = false;
    qint32 seriesUID = 0;
    if (!file.GetEqnValue(equationName, value, units, grouped, inError, seriesUID, false, file.AnalysisTypeID()))
        return QStringLiteral("-");
    return SingleToText(value);
}

} // namespace sorvala
