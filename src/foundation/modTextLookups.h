#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace sorvala {

class ITextLookupGraph;

// Turns the small integer codes that data files, the analysis model, graphs and
// tables use into the texts, short codes, units and formats that the user sees.
// Every lookup is a stateless function of its arguments, the current language and
// the units options; a code that a table does not know gives that table's own
// fallback text, never an error.

// Program and analysis types.
QString ProgramTypeName(qint32 programType);
QString AnalysisTypeText(qint32 analysisType, bool withProgram, const QString& separator, const QString& suffix);
QString AnalysisTypeFullName(qint32 analysisType);
qint32 AnalysisTypeGroup(qint32 analysisType);
qint32 AnalysisTypeIndex(qint32 analysisType);

// Data-file variables (1 = none).
QString FileVariableText(qint32 variableId, bool withUnits);
QString FileVariableTextOrBlank(qint32 variableId, bool withUnits);
QString FileVariableUnits(qint32 variableId);

// Data-set types.
QString DataSetTypeName(qint32 dataSetType);
QString DataSetTypeCode(qint32 dataSetType);
bool IsTestDataSetType(qint32 dataSetType);

// Directions (2 = not known).
QString CarriageDirectionName(qint32 direction);
QString CarriageDirectionCode(qint32 direction);
QString SpindleDirectionName(qint32 direction);
QString SpindleDirectionCode(qint32 direction);

// Instrument test events.
QString TestEventName(qint32 eventId);
QString TestEventSeverityTag(qint32 eventId);

QString DataPointKindName(qint32 pointKind);
QString AveragingMethodName(qint32 averagingMethod);

// Style 0 short date, 1 short date and time, 2 "ddd,  date", 3 "ddd, date time";
// any other style "".
QString FormatDateTimeText(const QDateTime& value, qint32 style);
// A date as the general date text: the short date and the long time of the user's
// locale, the time left out at midnight and the date left out on day 0
// (30 December 1899); "" for an invalid date.
QString GeneralDateText(const QDateTime& value);
// Reads a general date text back (date and time, date alone or time alone, in the
// user's locale, or an ISO 8601 date); false when the text is none of these.
bool GeneralDateFromText(const QString& text, QDateTime& value);
QString FormatDurationDHMS(qint32 seconds);
QString YesNoText(bool flag);

// Data streams.
QString DataStreamTypeName(qint32 streamType);
QString DataStreamTypeUnits(qint32 streamType);
QString DataStreamTypeNameWithUnits(qint32 streamType);
qint32 DataStreamTypeClass(qint32 streamType);
QString DataStreamGroupName(qint32 streamClass);
qint32 DataStreamFormatCode(qint32 streamType);
bool DataStreamShownForAnalysisType(qint32 streamType, qint32 programType);

// A data file's user variable as a series-by choice: 512 + n, the variable
// named by the choice's text. The readers tell the variable families apart by
// the bits of 128 and 256 (a file's header variable, a data set's variable),
// so a user variable's code keeps both clear: 512 to 639.
constexpr qint32 kSeriesByUserVariable = 512;
constexpr bool IsSeriesByUserVariable(qint32 code) { return code >= kSeriesByUserVariable && code < 640; }
// The code of the user variable at position n of a file's list; every
// position past the range takes its last code, the name telling them apart.
constexpr qint32 SeriesByUserVariableCode(qint32 n)
{
    return kSeriesByUserVariable + (n < 0 ? 0 : (n > 127 ? 127 : n));
}

// Series-by, X-by and Y-by codes. The graph may be null; where a lookup does not
// consult it the argument only keeps the callers uniform.
QString SeriesByName(qint32 code, const ITextLookupGraph* graph = nullptr);
QString SeriesByUnits(qint32 code, const ITextLookupGraph* graph = nullptr);
QString SeriesByNameWithUnits(qint32 code, const ITextLookupGraph* graph = nullptr);

QString XByName(qint32 code, const QString& text, const ITextLookupGraph* graph);
QString XByShortName(qint32 code, const QString& text, const ITextLookupGraph* graph);
QString XByUnits(qint32 code, const QString& text, const ITextLookupGraph* graph);
QString XByNumberFormat(qint32 code, const ITextLookupGraph* graph = nullptr);
QString XByNameWithUnits(qint32 code, const QString& text, const ITextLookupGraph* graph);
QString XByShortNameWithUnits(qint32 code, const QString& text, const ITextLookupGraph* graph);

QString YByName(qint32 code, const ITextLookupGraph* graph = nullptr);
QString YByShortName(qint32 code, const ITextLookupGraph* graph = nullptr);
QString YByUnits(qint32 code, const ITextLookupGraph* graph = nullptr);
qint32 YByFormatCode(qint32 code);
QString YByNameWithUnits(qint32 code, const ITextLookupGraph* graph = nullptr);
QString YByShortNameWithUnits(qint32 code, const ITextLookupGraph* graph = nullptr);

// Summary-table columns per analysis type.
qint32 TableDataCount(qint32 analysisType);
// axis: 1 = X, 0 = Y. Outputs that the type or column does not define keep their values.
bool TableDataDefinition(qint32 analysisType, qint32 column, qint32& axis, qint32& valueCode, qint32& marker);
bool TableDataTitles(qint32 analysisType, qint32 column, QString& name, QString& shortName, QString& units,
                     const ITextLookupGraph* graph);

// Page-object type codes; the indices count from 0 and are shown from 1.
QVariant GraphObjectTypeText(qint32 objectType, qint32 seriesIndex, qint32 pointIndex, qint32 subPointIndex);

} // namespace sorvala
