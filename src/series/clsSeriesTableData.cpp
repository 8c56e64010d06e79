// What tables, reports and the hopper check ask a series about the data behind
// it: its files, their test dates and variables, the statistics of one file
// variable, and one point's value and marker for a summary-table column.
#include "settings/modGlobals.h"
#include "settings/ISessionServices.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "foundation/modMaths.h"
#include "foundation/modTextLookups.h"
#include "foundation/modTextOrder.h"
#include "model/clsDataPoint.h"
#include "series/clsSeries.h"
#include "graph/clsGraph.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "series/clsSeriesPointList.h"
#include "foundation/modTextOrder.h"

#include <QSet>
#include <cmath>

namespace sorvala {

KeyedCollection<clsDataFile> clsSeries::DataFileListAll() const
{
    // Each file of the session's list behind the series once, in the fixed
    // order of files.
    KeyedCollection<clsDataFile> files;
    AddDataFileListToColl(files);
    return files;
}

bool clsSeries::MinMaxTestDate(QDateTime& earliest, QDateTime& latest) const
{
    bool found = false;
    for (const auto& point : m_PointList->PointCollection()) {
        for (const auto& dataPoint : point->DataPointCollection()) {
            const clsDataFile* file = dataPoint->DataFile();
            if (file == nullptr)
                continue;
            const QDateTime date = file->DateTime();
            if (!found) {
                earliest = date;
                latest = date;
                found = true;
                continue;
            }
            if (date < earliest)
                earliest = date;
            if (date > latest)
                latest = date;
        }
    }
    return found;
}

void clsSeries::AddInfoToList(clsStringList& list, qint32 code) const
{
    for (const auto& file : DataFileListAll()) {
        const QString text = file->DFVariableText(code).trimmed();
        if (!text.isEmpty())
            list.AddStr(text, true);
    }
}

KeyedCollection<clsDataFile> clsSeries::GetDataFileInformation(std::shared_ptr<clsStringList>& fileNames,
                                                              std::shared_ptr<clsStringList>& programNames,
                                                              std::shared_ptr<clsStringList>& materials,
                                                              std::shared_ptr<clsStringList>& vessels) const
{
    fileNames = std::make_shared<clsStringList>();
    programNames = std::make_shared<clsStringList>();
    materials = std::make_shared<clsStringList>();
    vessels = std::make_shared<clsStringList>();
    KeyedCollection<clsDataFile> files = DataFileListAll();
    for (const auto& file : files) {
        fileNames->AddStr(file->DFVariableText(15), true);
        programNames->AddStr(file->DFVariableText(9), true);
        materials->AddStr(file->DFVariableText(20), true);
        vessels->AddStr(file->DFVariableText(22), true);
    }
    return files;
}

QString clsSeries::DFVariable_Idx(qint32 code, const QString& equationText, qint32& kind, qint32& count,
                                  float& average, float& stdDev, bool& equationOption, QString& listing,
                                  const QString& separator, bool& errorFlag) const
{
    QList<FileVariableValue> values;
    bool anyInError = false;
    for (const auto& file : DataFileListAll()) {
        FileVariableValue value;
        // A fresh flag for each file: one without the equation sets none and
        // must not take over the flag of the file before it.
        file->DFVariable_Idx(code, equationText, equationOption, value.Kind, value.InError, UIDNumber(), value.Text);
        anyInError = anyInError || value.InError;
        value.FileName = file->DFNameNoExt();
        values.append(value);
    }
    // Only an equation (code 28) is named in the listing of a file in error.
    constexpr qint32 kEquationVariable = 28;
    const QString text = DFVariable_Summary(values, code == kEquationVariable ? equationText : QString(), kind, count,
                                            average, stdDev, listing, separator);
    // The files in error are left out of the statistics; the value is in error
    // (n/a) only when none of the files has it, whichever file came last.
    if (!values.isEmpty())
        errorFlag = anyInError && count == 0;
    return text;
}

QString clsSeries::DFVariable_Summary(const QList<FileVariableValue>& values, const QString& equationText,
                                      qint32& kind, qint32& count, float& average, float& stdDev, QString& listing,
                                      const QString& separator)
{
    listing.clear();
    kind = 0;
    if (values.isEmpty()) {
        return QStringLiteral("[") + GetLangString(2213, QStringLiteral("Error")) + QStringLiteral(" - ")
               + GetLangString(2242, QStringLiteral("No Data Points Available")) + QStringLiteral("]");
    }

    count = 0;
    QList<float> numbers;
    DistinctTextList nonNumeric;
    QString lines;
    for (const FileVariableValue& value : values) {
        qint32 fileKind = value.Kind;
        double number = 0.0;
        if (value.InError && equationText.isEmpty()) {
            // A file variable the file does not hold (a split mass without a split).
            lines += QStringLiteral("  n/a   ") + value.FileName + kCrLf;
            fileKind = 2;
        } else if (value.InError) {
            lines += QStringLiteral("  ")
                     + GetLangString(2239, QStringLiteral("There was an error calculating the Data File Equation"))
                     + QStringLiteral(": ") + equationText + kCrLf;
            fileKind = 2;
        } else if (fileKind == 2 && TextToDouble(value.Text, number)) {
            numbers.append(static_cast<float>(number));
            ++count;
            lines += QStringLiteral("  ") + QString::number(count) + QStringLiteral(": ")
                     + FormatAutoDecimals(numbers.last(), QStringLiteral("#UNITS#")) + QStringLiteral("   ")
                     + value.FileName + kCrLf;
        } else {
            nonNumeric.Add(value.Text);
        }
        if (kind == 0)
            kind = fileKind;
        else if (fileKind != kind)
            kind = 1;
    }
    listing = lines;

    QString result;
    if (!numbers.isEmpty()) {
        float mean = 0.0F;
        float deviation = 0.0F;
        if (!MeanAndStdDev(numbers, 0, static_cast<qint32>(numbers.size()), mean, deviation)) {
            result = QStringLiteral("[")
                     + GetLangString(2240, QStringLiteral("Error while Calculating Standard Deviation"))
                     + QStringLiteral("]");
        } else {
            average = mean;
            stdDev = deviation;
            result = SingleToText(average);
        }
        const float relative = average > 0.0F ? stdDev / average * 100.0F : 0.0F;
        const QString units = QStringLiteral("#UNITS#");
        listing = GetLangString(2211, QStringLiteral("Number of Data Points")) + QStringLiteral(": ")
                  + QString::number(count) + kCrLf + kCrLf + lines + kCrLf
                  + GetLangString(2216, QStringLiteral("Average")) + QStringLiteral(": ")
                  + FormatAutoDecimals(average, units) + kCrLf + kCrLf
                  + GetLangString(2217, QStringLiteral("Standard Deviation")) + QStringLiteral(": ")
                  + QChar(0x00B1) + QStringLiteral(" ") + FormatAutoDecimals(stdDev, units) + QStringLiteral("  (")
                  + FormatAutoDecimals(relative) + QStringLiteral(" %)") + kCrLf;
    }

    if (!nonNumeric.IsEmpty()) {
        // The distinct texts in alphabetical order, not in the order their
        // files were imported, and of texts that differ only in case the one
        // listed first: the same files read the same summary.
        if (!result.isEmpty())
            result += kCrLf + kCrLf + GetLangString(2241, QStringLiteral("Non-Numeric Values")) + kCrLf + kCrLf;
        result += nonNumeric.Joined(separator.isEmpty() ? QStringLiteral(", ") : separator);
    }
    return result;
}

bool clsSeries::GetTableDataParameters(qint32 analysisTypeId, qint32 pointIndex, qint32 columnIndex,
                                       PointPtr& point, qint32& valueKind, qint32& valueCode, qint32& xCode) const
{
    valueKind = 0;
    valueCode = 0;
    xCode = 0;
    TableDataDefinition(analysisTypeId, columnIndex, valueKind, valueCode, xCode);
    if (pointIndex < 0 || pointIndex >= PointCount())
        return false;
    point = Point(pointIndex);
    return true;
}

bool clsSeries::TableData_Value(qint32 pointIndex, qint32 columnIndex, float& value, float& stdDev,
                                qint32& count, bool& available) const
{
    PointPtr point;
    qint32 valueKind = 0;
    qint32 valueCode = 0;
    qint32 xCode = 0;
    available = true;
    if (!GetTableDataParameters(m_AnalysisTypeID, pointIndex, columnIndex, point, valueKind, valueCode, xCode))
        return false;
    if (valueKind == 1) {
        value = point->Quick_X1Value(valueCode, stdDev, count);
        // A pre-shear point that no step gave has no X either, nor has a
        // shear point whose steps all lack the peaks its X is read at.
        available = point->XValueAvailable();
    } else {
        value = point->Quick_YValue(valueCode, stdDev, count);
        available = point->YValueAvailable();
    }
    return true;
}

QString clsSeries::TableData_ColumnMarkerText(qint32 pointIndex, qint32 columnIndex, float* markerX) const
{
    PointPtr point;
    qint32 valueKind = 0;
    qint32 valueCode = 0;
    qint32 xCode = 0;
    if (!GetTableDataParameters(m_AnalysisTypeID, pointIndex, columnIndex, point, valueKind, valueCode, xCode))
        return QString();
    float sd = 0.0F;
    qint32 n = 0;
    const float x = point->Quick_X1Value(xCode, sd, n);
    if (markerX)
        *markerX = x;
    if (xCode == 3)
        return QStringLiteral("T") + QString::number(std::floor(static_cast<double>(x)), 'f', 0);
    return FormatAutoDecimals(x) + XByUnits(xCode, QString(), nullptr);
}

QString clsSeries::TC_Seconds_Text() const { return FormatDuration(m_TC_Seconds); }

QString clsSeriesList::TableData_ColumnMarkerText(qint32 pointIndex, qint32 columnIndex) const
{
    // The series come in the order the session met their files, so the
    // heading lists the stresses (or test numbers) by value, smallest first:
    // the same files give the same heading in every import order. Texts equal
    // without regard to case count once; of the values that read as one text
    // the smallest places it, and a text whose value is no number comes last.
    struct Marker {
        QString text;
        float x;
    };
    QList<Marker> markers;
    QHash<QString, qsizetype> byKey;
    const auto before = [](float a, float b) { return std::isnan(b) ? !std::isnan(a) : a < b; };
    for (const auto& series : m_Series) {
        float x = 0.0F;
        const QString text = series->TableData_ColumnMarkerText(pointIndex, columnIndex, &x);
        if (text.isEmpty())
            continue;
        const QString key = CaseBlindKey(text);
        const auto at = byKey.constFind(key);
        if (at == byKey.constEnd()) {
            byKey.insert(key, markers.size());
            markers.append({text, x});
        } else {
            Marker& held = markers[*at];
            if (before(x, held.x) || (!before(held.x, x) && TextListedBefore(text, held.text)))
                held = {text, x};
        }
    }
    if (markers.isEmpty())
        return QStringLiteral(" [") + GetLangString(2232, QStringLiteral("NO VALUES")) + QStringLiteral("]");
    if (markers.size() == 1)
        return QStringLiteral("@ ") + markers.first().text;
    std::sort(markers.begin(), markers.end(), [&before](const Marker& a, const Marker& b) {
        if (before(a.x, b.x))
            return true;
        if (before(b.x, a.x))
            return false;
        return TextListedBefore(a.text, b.text);
    });
    QStringList texts;
    texts.reserve(markers.size());
    for (const Marker& marker : std::as_const(markers))
        texts.append(marker.text);
    return QStringLiteral("@ (") + texts.join(QStringLiteral(" & ")) + QStringLiteral(")");
}

qint32 clsSeriesList::TableData_Count() const
{
    return m_OwnerGraph ? TableDataCount(m_OwnerGraph->AnalysisTypeID()) : 0;
}

bool clsSeriesList::TableData_TitleInfo(qint32 columnIndex, QString& title, QString& shortTitle,
                                        QString& units) const
{
    if (!m_OwnerGraph)
        return false;
    return TableDataTitles(m_OwnerGraph->AnalysisTypeID(), columnIndex, title, shortTitle, units, m_OwnerGraph);
}

} // namespace sorvala
