// One data file's row of the Rep+VFR report.
#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "datafile/modRepVfr.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "platform/ISpreadsheet.h"

namespace sorvala {

namespace {

constexpr qint32 kRepVfrFixedColumns = 13;
const QString kRepVfrNumberFormat = QStringLiteral("0.00");

// An equation cell: its value as a number, or "-" as text when the file has
// no such equation.
void writeRepVfrEquation(ISpreadsheetSheet& sheet, qint32 row, qint32 column, const clsDataFile& file,
                         const QString& name)
{
    float value = 0.0F;
    if (GetEqnValueOfFile(file, name, value))
        sheet.WriteNumber(row, column, SingleToShortestDouble(value), kRepVfrNumberFormat);
    else
        sheet.WriteText(row, column, QStringLiteral("-"), false);
}

} // namespace

void clsDataFile::IO_ExportToExcel_QRX(ISpreadsheetSheet& sheet, qint32& row,
                                       const QList<std::shared_ptr<clsDataSet>>& dataSets,
                                       const clsStringList& stepNames)
{
    sheet.WriteText(row, 1, DFName(), false);
    sheet.WriteText(row, 2, InstrumentSerialNumberText(), false);
    sheet.WriteText(row, 3, ProgramName(), false);
    sheet.WriteNumber(row, 4, TestNumber());
    sheet.WriteDateTime(row, 5, DateTime());
    sheet.WriteText(row, 6, UserName(), false);
    writeRepVfrEquation(sheet, row, 7, *this, QStringLiteral("BFE"));
    writeRepVfrEquation(sheet, row, 8, *this, QStringLiteral("SI"));
    writeRepVfrEquation(sheet, row, 9, *this, QStringLiteral("FRI"));
    sheet.WriteNumber(row, 10, SingleToShortestDouble(InitialMass()), kRepVfrNumberFormat);
    // A file that records no split holds a split mass nobody measured: "-", as
    // for a result the file does not hold.
    if (SplitMassRecorded())
        sheet.WriteNumber(row, 11, SingleToShortestDouble(SplitMass()), kRepVfrNumberFormat);
    else
        sheet.WriteText(row, 11, QStringLiteral("-"), false);
    writeRepVfrEquation(sheet, row, 12, *this, QStringLiteral("SE"));
    writeRepVfrEquation(sheet, row, 13, *this, QStringLiteral("CBD"));

    // Each step's total energy under its own name's column: a file that lacks
    // a step leaves that column empty instead of shifting its values left.
    for (const auto& dataSet : dataSets) {
        if (!dataSet)
            continue;
        const QString name = RepVfrStepName(*dataSet);
        qint32 place = -1;
        for (qint32 i = 0; i < stepNames.count(); ++i) {
            if (stepNames.ValStr(i).compare(name, Qt::CaseInsensitive) == 0) {
                place = i;
                break;
            }
        }
        if (place < 0)
            continue;
        float yMin = -1.0F;
        float yMax = -1.0F;
        const float energy = dataSet->YValue(2, yMin, yMax, 0);
        sheet.WriteNumber(row, kRepVfrFixedColumns + 1 + place, SingleToShortestDouble(energy), kRepVfrNumberFormat);
    }
    ++row;
}

} // namespace sorvala
