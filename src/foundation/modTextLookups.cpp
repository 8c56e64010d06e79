/*
 * Turns the program's numeric codes into the texts shown to the user, along with their units and,
 * for some codes, short names. The codes cover program and analysis types, data-file variables,
 * data-set types, directions, test events, data streams, series/X/Y-by codes, summary-table
 * columns and page objects. Most texts are looked up by id through GetLangString with English
 * passed alongside, and a few are fixed strings that are never looked up. The X-by and Y-by codes
 * are described by static tables indexed by code. Where a name has units, both go to
 * TitleWithUnits. A graph interface, when one is given, supplies the names and units of user
 * variables and the graph's current X and Y codes.
 */
#include "foundation/modTextLookups.h"

#include "foundation/ITextLookupGraph.h"
#include "foundation/MlStringModule.h"
#include "foundation/modTitleWithUnits.h"
#include "foundation/modUnitsOptions.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace sorvala {

namespace {

// Every looked-up text goes through here, with the id and its English.
QString Lang(qint32 id, const char* english)
{
    return GetLangString(id, QString::fromUtf8(english));
}

// For texts that must stay the same in every language: codes, suffixes and units.
QString Fixed(const char* text)
{
    return QString::fromUtf8(text);
}

// "[" + "Unknown" + "]", the looked-up unknown text in brackets.
QString BracketedUnknown()
{
    return QStringLiteral("[") + Lang(2160, "Unknown") + QStringLiteral("]");
}

// Gives the "(None)" style used for entries that are not real values.
QString InBrackets(qint32 id, const char* english)
{
    return QStringLiteral("(") + Lang(id, english) + QStringLiteral(")");
}

// Fills "[1]", "[2]" … with the values, one after the other on the growing text.
QString FillPlaceholders(QString text, const QStringList& values)
{
    // Example: "Series: Number [1] -  Line Segment [2]" with "3" and "5" becomes "Series: Number 3
    // -  Line Segment 5".
    for (qsizetype i = 0; i < values.size(); ++i)
        text.replace(QStringLiteral("[%1]").arg(i + 1), values.at(i));
    return text;
}

const QString kDegrees = QString(QChar(0x00BA)); // "º", the units of angles

} // namespace

// ---------------------------------------------------------------------------
// Program and analysis types

QString ProgramTypeName(qint32 programType)
{
    // Code 0 gets the looked-up "Unknown" without brackets, while an unlisted code gets the fixed
    // "[Unknown]".
    switch (programType) {
    case 0: return Lang(2160, "Unknown");
    case 16: return Lang(2604, "Dynamic");
    case 32: return Lang(2453, "Shear");
    case 64: return Lang(2144, "Compressibility");
    case 128: return Lang(2143, "Permeability");
    case 256: return Lang(2605, "Payoff Test");
    case 512: return Lang(2606, "Stiffness");
    default: return QStringLiteral("[Unknown]"); // fixed, not looked up
    }
}

namespace {
// Each base program type reads "Standard". The variants are the base plus low bits: 17 and 18
// belong to Dynamic (16), and 33 and 34 belong to Shear (32).
QString AnalysisVariantText(qint32 analysisType)
{
    switch (analysisType) {
    case 16:
    case 32:
    case 64:
    case 128:
    case 256:
    case 512: return Lang(2607, "Standard");
    case 17: return Lang(2608, "Aeration");
    case 18: return Lang(2609, "De-Aeration");
    case 33: return Lang(235, "Shear Cell");
    case 34: return Lang(2603, "Wall Friction");
    default: return BracketedUnknown();
    }
}
} // namespace

QString AnalysisTypeText(qint32 analysisType, bool withProgram, const QString& separator, const QString& suffix)
{
    const QString variant = AnalysisVariantText(analysisType);
    if (!withProgram)
        return variant;
    // Example: 33 with separator " - " and an empty suffix gives "Shear - Shear Cell", because the
    // group of 33 is 32.
    return ProgramTypeName(AnalysisTypeGroup(analysisType)) + separator + variant + suffix;
}

QString AnalysisTypeFullName(qint32 analysisType)
{
    // A base type gives only the program name and a variant gives only the variant name, so 16
    // reads "Dynamic" and 17 reads "Aeration".
    switch (analysisType) {
    case 16:
    case 32:
    case 64:
    case 128:
    case 256:
    case 512: return ProgramTypeName(analysisType);
    case 17:
    case 18:
    case 33:
    case 34: return AnalysisVariantText(analysisType);
    default: return BracketedUnknown();
    }
}

qint32 AnalysisTypeGroup(qint32 analysisType)
{
    // Clears the low four bits: 33 becomes 32, 18 becomes 16, and 35 becomes 32 even though 35 has
    // no variant text.
    return analysisType & ~qint32(15);
}

qint32 AnalysisTypeIndex(qint32 analysisType)
{
    // A dense 0..9 index over the known types. Type 16 shares 0 with every unknown type, so an
    // index of 0 does not identify a type.
    switch (analysisType) {
    case 17: return 1;
    case 18: return 2;
    case 32: return 3;
    case 33: return 4;
    case 34: return 5;
    case 64: return 6;
    case 128: return 7;
    case 256: return 8;
    case 512: return 9;
    default: return 0; // 16, 0 and every id the table does not know
    }
}

// ---------------------------------------------------------------------------
// Data-file variables

namespace {
QString FileVariableName(qint32 variableId)
{
    // Ids 1..31. Id 28 gives an empty name, and everything outside the list gives the bracketed
    // unknown text.
    switch (variableId) {
    case 1: return Lang(1960, "None");
    case 2: return Lang(2479, "Date / Time");
    case 3: return Lang(2480, "Operator Name");
    case 4: return Lang(2481, "Instrument Serial Number");
    case 5: return Lang(2100, "Initial Mass");
    case 6: return Lang(2482, "Data Set Count");
    case 7: return Lang(2483, "Program File Path");
    case 8: return Lang(2484, "Program Full File Name");
    case 9: return Lang(2485, "Program File Name");
    case 10: return Lang(2486, "Original Data File Path");
    case 11: return Lang(2487, "Original Full Data File Name");
    case 12: return Lang(2488, "Original Data File Name");
    case 13: return Lang(2489, "Data File Path");
    case 14: return Lang(2490, "Full Data File Name");
    case 15: return Lang(2491, "Data File Name");
    case 16: return Lang(368, "Test Number");
    case 17: return Lang(2492, "Notes");
    case 18: return Lang(372, "Material");
    case 19: return Lang(371, "Batch");
    case 20: return Lang(2493, "Material and Batch");
    case 21: return Lang(2494, "Log Reference");
    case 22: return Lang(2495, "Vessel Name");
    case 23: return Lang(2496, "Vessel Diameter");
    case 24: return Lang(2497, "Vessel Radius");
    case 25: return Lang(2498, "Blade Name");
    case 26: return Lang(2499, "Blade Diameter");
    case 27: return Lang(2500, "Blade Radius");
    case 28: return QString(); // an equation value, named by the caller
    case 29: return Lang(2101, "Split Mass");
    case 30: return Lang(2501, "Split Height");
    case 31: return Lang(2502, "Bulk Density");
    default: return BracketedUnknown();
    }
}
} // namespace

QString FileVariableUnits(qint32 variableId)
{
    switch (variableId) {
    case 5:
    case 29: return QStringLiteral("g");
    case 23:
    case 24:
    case 26:
    case 27:
    case 30: return QStringLiteral("mm");
    // The bulk-density units are read from the units options at each call, so they follow the
    // current option.
    case 31: return CurrentBulkDensityUnits();
    default: return QString();
    }
}

QString FileVariableText(qint32 variableId, bool withUnits)
{
    const QString name = FileVariableName(variableId);
    if (!withUnits)
        return name;
    // Ids without units get an empty unit text, and TitleWithUnits receives it as such.
    return TitleWithUnits(name, FileVariableUnits(variableId));
}

QString FileVariableTextOrBlank(qint32 variableId, bool withUnits)
{
    // Id 1 ("None") becomes a blank rather than the word.
    if (variableId == 1)
        return QString();
    return FileVariableText(variableId, withUnits);
}

// ---------------------------------------------------------------------------
// Data-set types

QString DataSetTypeName(qint32 dataSetType)
{
    static const char* const kWallFriction = " (WF)"; // fixed, appended to the looked-up name
    switch (dataSetType) {
    case 0: return Lang(380, "Test");
    // Types 7 to 11 all read "Apply Force" and share the code "FC" in DataSetTypeCode.
    case 1: return Lang(2503, "Conditioning");
    case 2: return Lang(2504, "Auto-Turn");
    case 3: return Lang(2505, "Manual Test");
    case 4: return Lang(2506, "Levelling");
    case 5: return Lang(2136, "Move");
    case 6: return Lang(2507, "Rotate at Height");
    case 7:
    case 8:
    case 9:
    case 10:
    case 11: return Lang(2138, "Apply Force");
    case 12: return Lang(2139, "Pre-Shear");
    case 13: return Lang(2508, "Pre-Shear Hold");
    case 14: return Lang(2141, "Shear Test");
    case 16: return Lang(2510, "Permeability, Air Velocity");
    case 17: return Lang(2511, "Permeability, Air Pressure");
    case 18: return Lang(2512, "Permeability - Force");
    case 19: return Lang(2144, "Compressibility");
    case 20: return Lang(2139, "Pre-Shear") + Fixed(kWallFriction);
    case 21: return Lang(2140, "Pre-Shear Zero") + Fixed(kWallFriction);
    case 22: return Lang(2141, "Shear Test") + Fixed(kWallFriction);
    default: return BracketedUnknown(); // 15 and every type the table does not know
    }
}

QString DataSetTypeCode(qint32 dataSetType)
{
    // The short codes are never looked up. Type 15 and any unknown type give "?".
    const char* code = "?";
    switch (dataSetType) {
    case 0: code = "T"; break;
    case 1: code = "C"; break;
    case 2: code = "AT"; break;
    case 3: code = "Man"; break;
    case 4: code = "Lev"; break;
    case 5: code = "Mv"; break;
    case 6: code = "Rot"; break;
    case 7:
    case 8:
    case 9:
    case 10:
    case 11: code = "FC"; break;
    case 12: code = "PS"; break;
    case 13: code = "PSH"; break;
    case 14: code = "ST"; break;
    case 16:
    case 17:
    case 18: code = "Perm"; break;
    case 19: code = "Comp"; break;
    case 20: code = "PS_WF"; break;
    case 21: code = "PSZ_WF"; break;
    case 22: code = "ST_WF"; break;
    default: break;
    }
    return Fixed(code);
}

bool IsTestDataSetType(qint32 dataSetType)
{
    // Only Test (0), Manual Test (3) and Shear Test (14) count as tests.
    return dataSetType == 0 || dataSetType == 3 || dataSetType == 14;
}

// ---------------------------------------------------------------------------
// Directions

QString CarriageDirectionName(qint32 direction)
{
    switch (direction) {
    case 0: return Lang(2513, "Up");
    case 1: return Lang(2514, "Down");
    // 2 is the unknown direction and gets the bracketed text; any other value gives an empty text.
    case 2: return BracketedUnknown();
    default: return QString();
    }
}

QString CarriageDirectionCode(qint32 direction)
{
    switch (direction) {
    // "Up" uses the same text id as the full name, while "Dn" has an id of its own.
    case 0: return Lang(2513, "Up");
    case 1: return Lang(2515, "Dn");
    case 2: return QStringLiteral("??");
    default: return QString();
    }
}

QString SpindleDirectionName(qint32 direction)
{
    switch (direction) {
    case 0: return Lang(2517, "Clockwise");
    case 1: return Lang(2516, "Anti-Clockwise");
    case 2: return BracketedUnknown();
    default: return QString();
    }
}

QString SpindleDirectionCode(qint32 direction)
{
    switch (direction) {
    case 0: return Lang(2519, "CW");
    case 1: return Lang(2518, "AC");
    case 2: return QStringLiteral("??");
    default: return QString();
    }
}

// ---------------------------------------------------------------------------
// Test events

QString TestEventName(qint32 eventId)
{
    if (eventId >= 0 && eventId <= 23)
        return GetLangString(2575 + eventId, QStringLiteral("test event"));
    return Lang(2599, "Unknown Test Event ID");
}

QString TestEventSeverityTag(qint32 eventId)
{
    // Events not listed here get an empty tag.
    switch (eventId) {
    case 2:
    case 3:
    case 10:
    case 11:
    case 19: return QStringLiteral("|Amber|");
    case 4:
    case 5:
    case 14:
    case 15:
    case 20:
    case 21:
    case 22:
    case 23: return QStringLiteral("|Red|");
    default: return QString();
    }
}

QString DataPointKindName(qint32 pointKind)
{
    switch (pointKind) {
    case 0: return Lang(2602, "Normal");
    case 1: return Lang(2141, "Shear Test");
    case 2: return Lang(2139, "Pre-Shear");
    case 3: return Lang(2603, "Wall Friction");
    default: return QStringLiteral("[Unknown]"); // fixed, not looked up
    }
}

QString AveragingMethodName(qint32 averagingMethod)
{
    switch (averagingMethod) {
    case 0: return Lang(2600, "No Averaging");
    case 1: return Lang(2341, "Average Only");
    case 2: return Lang(2342, "Translate Only");
    case 3: return Lang(2601, "Average then Translate");
    case 4: return Lang(2344, "Translate then Average");
    default: return BracketedUnknown();
    }
}

// ---------------------------------------------------------------------------
// Dates, durations, yes/no

QString FormatDateTimeText(const QDateTime& value, qint32 style)
{
    const QLocale locale;
    // Date and time use the short formats of the current locale, and the day name uses its short
    // form. Styles 0..3 are picked by the switch below, and any other style gives an empty text.
    const QString shortDate = locale.toString(value.date(), QLocale::ShortFormat);
    const QString shortTime = locale.toString(value.time(), QLocale::ShortFormat);
    const QString dayName = locale.dayName(value.date().dayOfWeek(), QLocale::ShortFormat);
    switch (style) {
    case 0: return shortDate;
    case 1: return shortDate + QStringLiteral(" ") + shortTime;
    case 2: return dayName + QStringLiteral(", ") + QStringLiteral(" ") + shortDate;
    case 3: return dayName + QStringLiteral(", ") + shortDate + QStringLiteral(" ") + shortTime;
    default: return QString();
    }
}

namespace {
// The long time format of the locale without its zone marker: a general date is
// a time without a zone.
QString GeneralTimeFormat(const QLocale& locale)
{
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));
    return timeFormat.trimmed();
}

// The date that GeneralDateText treats as "no date", and the date GeneralDateFromText gives to a
// time read on its own.
const QDate kDayZero(1899, 12, 30);
} // namespace

QString GeneralDateText(const QDateTime& value)
{
    if (!value.isValid())
        return QString();
    const QLocale locale;
    const bool dayZero = value.date() == kDayZero;
    const bool midnight = value.time() == QTime(0, 0);
    QString text;
    // A midnight value shows only its date, and a value on day zero shows only its time. Day zero
    // at midnight still shows its time, so a valid value never gives an empty text.
    if (!dayZero)
        text = locale.toString(value.date(), QLocale::ShortFormat);
    if (!midnight || dayZero) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += locale.toString(value.time(), GeneralTimeFormat(locale));
    }
    return text;
}

bool GeneralDateFromText(const QString& text, QDateTime& value)
{
    // Four attempts in order: date and time, date only, time only, then ISO. The first that parses
    // wins.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    const QLocale locale;
    const QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
    const QString timeFormat = GeneralTimeFormat(locale);
    // A short date with a two-digit year reads in the window 1930..2029.
    const bool twoDigitYear = dateFormat.contains(QStringLiteral("yy")) && !dateFormat.contains(QStringLiteral("yyyy"));
    // Qt reads a two-digit year as 1900..1999, so "25" first becomes 1925 and is moved to 2025,
    // while "45" stays 1945.
    auto windowed = [twoDigitYear](QDate date) {
        if (twoDigitYear && date.year() >= 1900 && date.year() < 1930)
            date = date.addYears(100);
        return date;
    };

    QDateTime read = locale.toDateTime(trimmed, dateFormat + QLatin1Char(' ') + timeFormat);
    if (read.isValid()) {
        // The fields read are kept as they are and marked UTC, so no time-zone conversion changes
        // them.
        value = QDateTime(windowed(read.date()), read.time(), Qt::UTC);
        return true;
    }
    const QDate date = locale.toDate(trimmed, dateFormat);
    if (date.isValid()) {
        value = QDateTime(windowed(date), QTime(0, 0), Qt::UTC);
        return true;
    }
    const QTime time = locale.toTime(trimmed, timeFormat);
    if (time.isValid()) {
        // A time alone is placed on day zero, which GeneralDateText writes back as a time alone.
        value = QDateTime(kDayZero, time, Qt::UTC);
        return true;
    }
    // The ISO fallback is locale-independent and is not windowed.
    read = QDateTime::fromString(trimmed, Qt::ISODate);
    if (read.isValid()) {
        value = QDateTime(read.date(), read.time(), Qt::UTC);
        return true;
    }
    return false;
}

QString FormatDurationDHMS(qint32 seconds)
{
    // Floored divisions, then remainders that keep the sign of the dividend.
    const qint64 secondsPart = qint64(seconds) % 60;
    const qint64 minutesPart = qint64(std::floor(double(seconds) / 60.0)) % 60;
    const qint64 hoursPart = qint64(std::floor(double(seconds) / 3600.0)) % 24;
    const qint64 days = qint64(std::floor(double(seconds) / 86400.0));

    QString text;
    // Once one part is written, every smaller part follows even if it is zero. 3605 gives "1h 0m
    // 5s" and 90061 gives "1d 1h 1m 1s".
    if (!text.isEmpty() || days >= 1)
        text += QString::number(days) + QStringLiteral("d ");
    if (!text.isEmpty() || hoursPart >= 1)
        text += QString::number(hoursPart) + QStringLiteral("h ");
    if (!text.isEmpty() || minutesPart >= 1)
        text += QString::number(minutesPart) + QStringLiteral("m ");
    text += QString::number(secondsPart) + QStringLiteral("s");
    return text;
}

QString YesNoText(bool flag)
{
    return flag ? QStringLiteral("Yes") : QStringLiteral("No"); // fixed, not localised
}

// ---------------------------------------------------------------------------
// Data streams

QString DataStreamTypeName(qint32 streamType)
{
    switch (streamType) {
    // Stream 0 puts the fixed "Test " before the looked-up "Time". Streams 22 and 24 are fixed
    // English.
    case 0: return QStringLiteral("Test ") + Lang(2179, "Time");
    case 1: return Lang(2150, "Tip Speed");
    case 2: return Lang(2149, "Helix Angle");
    case 3: return Lang(2520, "Height");
    case 4: return Lang(2521, "Force");
    case 5: return Lang(2522, "Torque");
    case 6: return Lang(2449, "Energy");
    case 7: return Lang(2713, "Energy Gradient");
    case 8: return Lang(2714, "Spare 01");
    case 9: return Lang(2715, "Spare 02");
    case 10: return Lang(2716, "Spindle Demand");
    case 11: return Lang(2717, "Carriage Demand");
    case 12: return Lang(566, "Air Velocity");
    case 13: return Lang(2159, "Air Pressure");
    case 14: return Lang(2718, "Data Set Time");
    case 15: return Lang(2719, "Torque / Force");
    case 16: return Lang(2255, "Shear Stress");
    case 17: return Lang(2152, "Normal Stress");
    case 18: return Lang(2720, "Force Component of Energy");
    case 19: return Lang(2721, "Torque Component of Energy");
    case 20: return Lang(2722, "Energy per Second");
    case 21: return Lang(2723, "Delta Height");
    case 22: return QStringLiteral("Penetration Depth"); // fixed
    case 23: return Lang(2502, "Bulk Density");
    case 24: return QStringLiteral("Air Flow Rate"); // fixed
    default: return Lang(2160, "Unknown");
    }
}

QString DataStreamTypeUnits(qint32 streamType)
{
    // Streams 8 and 9 have empty units and 2 has the angle sign. Bulk density follows the units
    // option, and an unknown stream returns the looked-up "Unknown" as its units.
    const char* units = "";
    switch (streamType) {
    case 0:
    case 14: units = "s"; break;
    case 1:
    case 12: units = "mm/s"; break;
    case 2: return kDegrees;
    case 3:
    case 21:
    case 22: units = "mm"; break;
    case 4: units = "N"; break;
    case 5: units = "mNm"; break;
    case 6:
    case 18:
    case 19: units = "mJ"; break;
    case 7: units = "mJ/mm"; break;
    case 8:
    case 9: units = ""; break;
    case 10:
    case 11: units = "RPM"; break;
    case 13: units = "mBar"; break;
    case 15: units = "mNm/N"; break;
    case 16:
    case 17: units = "kPa"; break;
    case 20: units = "mJ/s"; break;
    case 23: return CurrentBulkDensityUnits();
    case 24: units = "mL/min"; break;
    default: return Lang(2160, "Unknown");
    }
    return Fixed(units);
}

QString DataStreamTypeNameWithUnits(qint32 streamType)
{
    return TitleWithUnits(DataStreamTypeName(streamType), DataStreamTypeUnits(streamType));
}

qint32 DataStreamTypeClass(qint32 streamType)
{
    // Groups the streams into the classes named by DataStreamGroupName; for example, Normal Stress
    // (17) falls in the Force class (2).
    switch (streamType) {
    case 0:
    case 14: return 0;
    case 3:
    case 21:
    case 22: return 1;
    case 4:
    case 17: return 2;
    case 5:
    case 16: return 3;
    case 6:
    case 7:
    case 18:
    case 19:
    case 20: return 4;
    case 12:
    case 13:
    case 24: return 5;
    case 15:
    case 23: return 6;
    case 1:
    case 2: return 7;
    default: return 8; // 8 to 11 and every unknown type
    }
}

QString DataStreamGroupName(qint32 streamClass)
{
    switch (streamClass) {
    case 0: return Lang(2179, "Time");
    case 1: return Lang(2520, "Height");
    case 2: return Lang(2521, "Force");
    case 3: return Lang(2522, "Torque");
    case 4: return Lang(2449, "Energy");
    case 5: return Lang(2523, "ACU");
    case 6: return Lang(2524, "Calculated");
    case 7: return Lang(2525, "Set Variable");
    case 8: return Lang(2526, "VelmoraTech");
    default: return QString();
    }
}

qint32 DataStreamFormatCode(qint32 streamType)
{
    // Only Shear Stress (16) gives 3. The listed streams give 0 and all others give −3.
    switch (streamType) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 14:
    case 15:
    case 17:
    case 23: return 0;
    case 16: return 3;
    default: return -3; // 3, 5, 6, 12, 13, 18 to 22, 24 and every unknown type
    }
}

namespace {
// One character per program type: Dynamic, Shear, Compressibility, Permeability,
// Payoff Test, Stiffness.
const char* DataStreamMask(qint32 streamType)
{
    switch (streamType) {
    case 3:
    // Force (4) reads "1111-1": it is shown for Dynamic, Shear, Compressibility, Permeability and
    // Stiffness, but not for Payoff Test.
    case 4: return "1111-1";
    case 5: return "11----";
    case 6: return "1-----";
    case 12:
    case 24: return "1--1--";
    case 13: return "---1--";
    case 16: return "-1----";
    case 17: return "-111--";
    case 21: return "-111-1";
    case 22: return "-----1";
    case 23: return "--1---";
    default: return "------";
    }
}
} // namespace

bool DataStreamShownForAnalysisType(qint32 streamType, qint32 programType)
{
    int position = -1;
    switch (programType) {
    case 0:
    // Program type 0 uses the Dynamic column. Any program type not listed shows no stream.
    case 16: position = 0; break;
    case 32: position = 1; break;
    case 64: position = 2; break;
    case 128: position = 3; break;
    case 256: position = 4; break;
    case 512: position = 5; break;
    default: return false;
    }
    // Example: Air Pressure (13) with Permeability (128) reads position 3 of "---1--", which is
    // '1', so it is shown.
    return DataStreamMask(streamType)[position] == '1';
}

// ---------------------------------------------------------------------------
// Series-by codes

QString SeriesByName(qint32 code, const ITextLookupGraph* /*graph*/)
{
    // The graph is not consulted: every user-variable code gets the same generic name.
    switch (code) {
    case -2: return InBrackets(2534, "Not used for Bar Graphs");
    case 0: return InBrackets(1960, "None");
    case 1: return Lang(2104, "Operator");
    case 2: return Lang(2275, "File Name");
    case 3: return Lang(2535, "Data Set Type Number");
    case 4: return Lang(2536, "Data Set Zone Number");
    case 5: return Lang(2150, "Tip Speed");
    case 6: return Lang(2149, "Helix Angle");
    case 7: return Lang(2103, "Program");
    case 8: return Lang(372, "Material");
    case 9: return Lang(371, "Batch");
    case 10: return Lang(442, "Material / Batch");
    case 11: return Lang(2481, "Instrument Serial Number");
    case 12: return Lang(2277, "TZ Software Version");
    case 13: return Lang(2537, "Log Ref");
    case 32: return Lang(2538, "Equation Name");
    case 128: return Lang(2539, "Data File Variable");
    case 256: return Lang(2540, "Data Set Variable");
    default:
        // Every code the variable picker gives a user variable names one.
        if (IsSeriesByUserVariable(code))
            return Lang(2541, "User Variable");
        return QStringLiteral("[UNKNOWN]"); // fixed
    }
}

QString SeriesByUnits(qint32 code, const ITextLookupGraph* /*graph*/)
{
    switch (code) {
    // Only Tip Speed (in m/s here) and Helix Angle have units; every other code has none.
    case 5: return QStringLiteral("m/s");
    case 6: return kDegrees;
    default: return QString();
    }
}

QString SeriesByNameWithUnits(qint32 code, const ITextLookupGraph* graph)
{
    // A fixed form, whatever the user's units display style.
    const QString units = SeriesByUnits(code, graph);
    const QString name = SeriesByName(code, graph);
    if (units.isEmpty())
        return name;
    // Example: code 5 gives "Tip Speed (m/s)".
    return name + QStringLiteral(" (") + units + QStringLiteral(")");
}

// ---------------------------------------------------------------------------
// X-by codes

namespace {

// One X-by code's texts. The ids and English feed the lookup, and the fixed parts are appended or
// used as they stand.
struct XByRow {
    qint32 nameId;
    const char* nameEnglish;
    qint32 shortId; // 0: the short name is the fixed text below
    const char* shortFixed;
    const char* units;
    const char* numberFormat;
    const char* nameSuffix; // fixed text after the looked-up name
};

// The rows with fixed texts; nullptr for codes that the table does not list.
const XByRow* XByFixedRow(qint32 code)
{
    // The rows are in code order and the switch below maps each code to its position, so inserting
    // a row means renumbering every index after it. Codes 7, 20–31 and 35–37 have no row. Rows 39
    // and 40 reuse the name ids of 17 and 18 with " Peaks" after them and fixed short names.
    static const XByRow rows[] = {
        /* 2 */ {2614, "Zone Number", 2629, nullptr, "", "0", ""},
        /* 3 */ {368, "Test Number", 2630, nullptr, "", "0", ""},
        /* 4 */ {2150, "Tip Speed", 2631, nullptr, "mm/s", "0", ""},
        /* 5 */ {2149, "Helix Angle", 2632, nullptr, "\xC2\xBA", "0", ""},
        /* 6 */ {2275, "File Name", 332, nullptr, "", "0", ""},
        /* 8 */ {2615, "Total Energy", 2633, nullptr, "mJ", "3SF", ""},
        /* 9 */ {2616, "Energy Torque", 2634, nullptr, "mJ", "3SF", ""},
        /* 10 */ {2617, "Energy Force", 2635, nullptr, "mJ", "3SF", ""},
        /* 11 */ {2618, "Target Normal Force", 2636, nullptr, "N", "3SF", ""},
        /* 12 */ {2619, "Target Normal Stress", 2637, nullptr, "kPa", "3SF", ""},
        /* 13 */ {2620, "Target PC Force", 2638, nullptr, "N", "3SF", ""},
        /* 14 */ {2621, "Target PC Stress", 2639, nullptr, "kPa", "3SF", ""},
        /* 15 */ {2622, "Applied Force (Incipient)", 2640, nullptr, "N", "3SF", ""},
        /* 16 */ {2623, "Applied Normal Stress (Incipient)", 2641, nullptr, "kPa", "3SF", ""},
        /* 17 */ {2624, "Applied Force (Kinematic)", 2642, nullptr, "N", "3SF", ""},
        /* 18 */ {2625, "Applied Normal Stress (Kinematic)", 2643, nullptr, "kPa", "3SF", ""},
        /* 19 */ {2626, "Pressure Drop across the Powder Bed", 2644, nullptr, "mBar", "0.0", ""},
        /* 32 */ {2538, "Equation Name", 2645, nullptr, "", "", ""},
        /* 33 */ {2275, "File Name", 332, nullptr, "", "", ""},
        /* 34 */ {566, "Air Velocity", 2646, nullptr, "mm/s", "3SF", ""},
        /* 38 */ {2627, "Final Normal Stress (last 2 seconds)", 2647, nullptr, "kPa", "3SF", ""},
        /* 39 */ {2624, "Applied Force (Kinematic)", 0, "NFk(P)", "N", "3SF", " Peaks"},
        /* 40 */ {2625, "Applied Normal Stress (Kinematic)", 0, "NSk(P)", "kPa", "3SF", " Peaks"},
    };
    switch (code) {
    case 2: return &rows[0];
    case 3: return &rows[1];
    case 4: return &rows[2];
    case 5: return &rows[3];
    case 6: return &rows[4];
    case 8: return &rows[5];
    case 9: return &rows[6];
    case 10: return &rows[7];
    case 11: return &rows[8];
    case 12: return &rows[9];
    case 13: return &rows[10];
    case 14: return &rows[11];
    case 15: return &rows[12];
    case 16: return &rows[13];
    case 17: return &rows[14];
    case 18: return &rows[15];
    case 19: return &rows[16];
    case 32: return &rows[17];
    case 33: return &rows[18];
    case 34: return &rows[19];
    case 38: return &rows[20];
    case 39: return &rows[21];
    case 40: return &rows[22];
    default: return nullptr;
    }
}

// The name or units of a user-variable code as the graph reports them; text 2125
// "UNKNOWN" without a graph.
QString XByVariableRule(qint32 code, const ITextLookupGraph* graph, bool wantUnits)
{
    // With a graph, the graph fills the name and units of the code and one of the two is returned.
    if (!graph)
        return Lang(2125, "UNKNOWN");
    QString name;
    QString units;
    graph->DSUserVariable_NameAndUnits(code, name, units);
    return wantUnits ? units : name;
}

QString XByBracketedName(qint32 code)
{
    switch (code) {
    case -2: return InBrackets(2206, "Not used for Bar Graphs");
    case 0: return InBrackets(1960, "None");
    case 1: return InBrackets(2613, "Various");
    default: return QString();
    }
}

QString ShortOrDefault(const QString& text, qint32 id, const char* english)
{
    // Text supplied by the caller wins, and an empty text falls back to the looked-up default.
    return text.isEmpty() ? Lang(id, english) : text;
}

} // namespace

QString XByName(qint32 code, const QString& text, const ITextLookupGraph* graph)
{
    // Order of the checks: bracketed codes, table rows, 41, 64, the caller's text for 256..511,
    // and finally the graph. For example, 39 reads "Applied Force (Kinematic) Peaks".
    if (code == -2 || code == 0 || code == 1)
        return XByBracketedName(code);
    if (const XByRow* row = XByFixedRow(code))
        return GetLangString(row->nameId, QString::fromUtf8(row->nameEnglish)) + Fixed(row->nameSuffix);
    if (code == 41)
        return QStringLiteral("Air Flow Rate"); // fixed
    if (code == 64)
        return Lang(2628, "X Value");
    if (code >= 256 && code <= 511)
        return text;
    return XByVariableRule(code, graph, false); // 128, 512 and every other code
}

QString XByShortName(qint32 code, const QString& text, const ITextLookupGraph* graph)
{
    if (code == -2 || code == 0 || code == 1)
        return XByBracketedName(code);
    if (const XByRow* row = XByFixedRow(code)) {
        if (row->shortId == 0)
            return Fixed(row->shortFixed);
        // For the short names the English passed along is only the generic "short name", not the
        // row's English.
        return GetLangString(row->shortId, QStringLiteral("short name"));
    }
    switch (code) {
    case 41: return QStringLiteral("Air Flow Rate");
    case 64: return QStringLiteral("-");
    case 128: return ShortOrDefault(text, 2648, "DFV");
    case 256: return ShortOrDefault(text, 2650, "DSV");
    case 512: return ShortOrDefault(text, 2649, "UDV");
    default: break;
    }
    // 256 itself was answered by the switch with a default, so only 257..511 pass the caller's
    // text through unchanged.
    if (code > 256 && code <= 511)
        return text;
    return XByVariableRule(code, graph, false);
}

QString XByUnits(qint32 code, const QString& /*text*/, const ITextLookupGraph* graph)
{
    if (code == -2 || code == 0 || code == 1)
        return QString();
    if (const XByRow* row = XByFixedRow(code))
        return Fixed(row->units);
    if (code == 41)
        return QStringLiteral("mL/min");
    if (code == 64)
        return QStringLiteral("-");
    // Codes 256..511 have no units. Codes 128 and 512 and all other unlisted codes take their
    // units from the graph.
    if (code >= 256 && code <= 511)
        return QString();
    return XByVariableRule(code, graph, true);
}

QString XByNumberFormat(qint32 code, const ITextLookupGraph* /*graph*/)
{
    if (code == -2 || code == 0 || code == 1 || code == 64)
        return QString();
    if (const XByRow* row = XByFixedRow(code))
        return Fixed(row->numberFormat);
    // Anything not excluded above and not in the table, user variables and 41 included, is
    // formatted "3SF". Rows 32 and 33 give an empty format.
    return QStringLiteral("3SF");
}

QString XByNameWithUnits(qint32 code, const QString& text, const ITextLookupGraph* graph)
{
    return TitleWithUnits(XByName(code, text, graph), XByUnits(code, text, graph));
}

QString XByShortNameWithUnits(qint32 code, const QString& text, const ITextLookupGraph* graph)
{
    return TitleWithUnits(XByShortName(code, text, graph), XByUnits(code, text, graph));
}

// ---------------------------------------------------------------------------
// Y-by codes

namespace {

struct YByRow {
    const char* namePrefix; // fixed text before the looked-up name
    qint32 nameId;          // 0: the name is the fixed text below
    const char* name;       // English of nameId, or the fixed name
    const char* nameSuffix; // fixed text after the looked-up name
    qint32 shortId;         // 0: the short name is the fixed text below
    const char* shortName;
    const char* units;
    // Read only by YByFormatCode.
    qint32 exponent;
};

// Codes 0 to 51; codes 0, 1, 26 and 64 are handled apart.
const YByRow kYByRows[] = {
    /* 0 */ {"", 0, "", "", 0, "", "", 0},
    /* 1 */ {"", 0, "", "", 0, "", "", 0},
    /* 2 */ {"", 2615, "Total Energy", "", 2633, "Tot. En", "mJ", -3},
    /* 3 */ {"", 2652, "Torque Energy", "", 2634, "Tor. En", "mJ", -3},
    /* 4 */ {"", 2653, "Force Energy", "", 2635, "For. En", "mJ", -3},
    /* 5 */ {"", 2654, "Torque M Value", "", 2685, "T MVal", "", 0},
    /* 6 */ {"", 2655, "Torque C Value", "", 2686, "T CVal", "Nm", -3},
    /* 7 */ {"", 2656, "Force M Value", "", 2687, "F MVal", "", 0},
    /* 8 */ {"", 2657, "Force C Value", "", 2688, "F CVal", "N", 0},
    /* 9 */ {"", 2658, "E Grad M Value", "", 2689, "EG MVal", "", 0},
    /* 10 */ {"", 2659, "E Grad C Value", "", 2690, "EG CVal", "J/mm", -3},
    /* 11 */ {"", 2660, "Average Torque", "", 2691, "Ave. Tor.", "Nm", -3},
    /* 12 */ {"", 2661, "Average Force", "", 2692, "Ave. For.", "N", 0},
    /* 13 */ {"", 2662, "Ave. Energy Per Sec.", "", 2693, "Ave. E/s", "J/s", -3},
    /* 14 */ {"", 2663, "Powder Column Height", "", 2520, "Height", "mm", -3},
    /* 15 */ {"", 2502, "Bulk Density", "", 2694, "BD", "g/ml", 0},
    /* 16 */ {"", 2664, "Sample Mass", "", 2202, "Mass", "g", 0},
    /* 17 */ {"", 2665, "Shear Stress (Incipient)", "", 2695, "SSi", "kPa", 3},
    /* 18 */ {"", 2666, "Shear Stress (Kinematic)", "", 2696, "SSk", "kPa", 3},
    /* 19 */ {"", 2667, "Shear Torque (Incipient)", "", 2697, "STi", "mNm", -3},
    /* 20 */ {"", 2668, "Shear Torque (Kinematic)", "", 2698, "STk", "mNm", -3},
    /* 21 */ {"", 2669, "Penetration Depth", "", 2699, "Pen. Depth", "mm", 0},
    /* 22 */ {"", 2670, "Compressibility Percentage", "", 2700, "CPS", "%", 0},
    /* 23 */ {"", 2671, "Compressibility Index", "", 2701, "CpI", "", 0},
    /* 24 */ {"Final ", 2502, "Bulk Density", "", 0, "FBD", "g/ml", 0},
    /* 25 */ {"", 566, "Air Velocity", "", 2646, "Air Vel.", "mm/s", -3},
    /* 26 */ {"", 0, "", "", 0, "", "", -3},
    /* 27 */ {"", 2626, "Pressure Drop across the Powder Bed", "", 2644, "PD", "mBar", -3},
    /* 28 */ {"", 2672, "Permeability x 10^9", "", 2702, "Perm.", "cm\xC2\xB2", -7},
    /* 29 */ {"", 2673, "Normalised Total Energy", "", 2703, "Norm. Tot. En", "", 0},
    /* 30 */ {"", 2674, "Actual Pre-Shear Stress (Kinematic)", "", 2704, "PSk", "kPa", -3},
    /* 31 */ {"", 2675, "Final Force (last 2 Seconds)", "", 2705, "Final For.", "N", 0},
    /* 32 */ {"", 2676, "Final Torque (last 2 Seconds)", "", 2706, "Final Tor.", "mNm", -3},
    /* 33 */ {"", 2677, "Final Height (last 2 Seconds)", "", 2707, "Final Height", "mm", -3},
    /* 34 */ {"", 2678, "Final Shear Stress (last 2 Seconds)", "", 2708, "Final SS", "kPa", 3},
    /* 35 */ {"", 2679, "Aeration Sensitivity", "", 2709, "AS", "mJ/mm/s", 0},
    /* 36 */ {"", 2680, "Normalised Aeration Sensitivity", "", 2710, "NAS", "s/mm", 0},
    /* 37 */ {"", 2681, "Accumulated Total Energy", "", 2711, "Accum. Tot. ET", "mJ", -3},
    /* 38 */ {"", 2682, "Accumulated Total Energy (Tests Only)", "", 2712, "Accum. Tot. ET[t]", "mJ", -3},
    /* 39 */ {"", 0, "De-Aeration Ratio", "", 0, "DAR", "%", 0},
    /* 40 */ {"", 0, "De-Aeration Energy", "", 0, "DAE", "%", 0},
    /* 41 */ {"", 2666, "Shear Stress (Kinematic)", " Peaks", 0, "SSk(P)", "kPa", 3},
    /* 42 */ {"", 2668, "Shear Torque (Kinematic)", " Peaks", 0, "STk(P)", "mNm", -3},
    /* 43 */ {"", 0, "Final Penetration", "", 0, "Final Pen.", "mm", 0},
    /* 44 */ {"", 0, "Final Penetration at 1N", "", 0, "Final Pen. 1N", "mm", 0},
    /* 45 */ {"", 0, "Final Penetration at 2N", "", 0, "Final Pen. 2N", "mm", 0},
    /* 46 */ {"", 0, "Final Penetration at 4N", "", 0, "Final Pen. 4N", "mm", 0},
    /* 47 */ {"", 0, "Final Penetration at 6N", "", 0, "Final Pen. 6N", "mm", 0},
    /* 48 */ {"", 0, "Final Penetration at 10N", "", 0, "Final Pen. 10N", "mm", 0},
    /* 49 */ {"", 0, "Final Penetration at 20N", "", 0, "Final Pen. 20N", "mm", 0},
    /* 50 */ {"", 0, "Force-Height Gradient 4N to 10N", "", 0, "F-H Grad. 4N-10N", "N/mm", 0},
    /* 51 */ {"", 0, "Force-Height Gradient 4N to 20N", "", 0, "F-H Grad. 4N-20N", "N/mm", 0},
};

// The table must have kYByLastListed + 1 rows, so that a code can be used directly as its index.
constexpr qint32 kYByLastListed = 51;

// The ordinary rows: 2 to 25 and 27 to 51.
const YByRow* YByListedRow(qint32 code)
{
    // Row 26 exists, but it is treated as unlisted for names, short names and units.
    if (code < 2 || code > kYByLastListed || code == 26)
        return nullptr;
    return &kYByRows[code];
}

} // namespace

QString YByName(qint32 code, const ITextLookupGraph* /*graph*/)
{
    if (code == 0)
        return InBrackets(1960, "None");
    if (code == 1)
        return InBrackets(2613, "Various");
    if (code == 64)
        return Lang(2683, "Y Value");
    const YByRow* row = YByListedRow(code);
    if (!row)
        return Lang(2125, "UNKNOWN"); // 26 and every code the table does not list
    if (row->nameId == 0)
        return Fixed(row->name);
    // Example: 24 reads "Final " + looked-up "Bulk Density", and 41 reads looked-up "Shear Stress
    // (Kinematic)" + " Peaks". Rows with nameId 0, such as 39, are fixed English.
    return Fixed(row->namePrefix) + GetLangString(row->nameId, Fixed(row->name)) + Fixed(row->nameSuffix);
}

QString YByShortName(qint32 code, const ITextLookupGraph* /*graph*/)
{
    if (code == 0)
        return InBrackets(1960, "None");
    if (code == 1)
        return InBrackets(2684, "Var");
    if (code == 64)
        return QStringLiteral("-");
    const YByRow* row = YByListedRow(code);
    if (!row)
        return QStringLiteral("[???]");
    if (row->shortId == 0)
        return Fixed(row->shortName);
    return GetLangString(row->shortId, Fixed(row->shortName));
}

QString YByUnits(qint32 code, const ITextLookupGraph* /*graph*/)
{
    if (code == 0 || code == 1)
        return QString();
    if (code == 64)
        return QStringLiteral("-");
    const YByRow* row = YByListedRow(code);
    if (!row)
        return Lang(2125, "UNKNOWN");
    return Fixed(row->units);
}

qint32 YByFormatCode(qint32 code)
{
    // Rows 0, 1 and 26 are read here as well: code 26 gives −3 even though its name reads
    // "UNKNOWN". Code 28 gives −7.
    if (code >= 0 && code <= kYByLastListed)
        return kYByRows[code].exponent;
    return 0; // 64 and every code the table does not list
}

QString YByNameWithUnits(qint32 code, const ITextLookupGraph* graph)
{
    return TitleWithUnits(YByName(code, graph), YByUnits(code, graph));
}

QString YByShortNameWithUnits(qint32 code, const ITextLookupGraph* graph)
{
    return TitleWithUnits(YByShortName(code, graph), YByUnits(code, graph));
}

// ---------------------------------------------------------------------------
// Summary-table columns

namespace {
// The marker X-by code of an analysis type, or 0 when the type has no columns
// defined at all.
qint32 TableDataMarker(qint32 analysisType)
{
    // Analysis types without a marker have no summary columns at all.
    switch (analysisType) {
    case 16:
    case 18: return 4;
    case 17: return 34;
    case 32:
    case 33:
    case 34:
    case 35:
    case 64:
    case 128: return 12;
    case 256:
    case 512: return 3;
    default: return 0;
    }
}
} // namespace

qint32 TableDataCount(qint32 analysisType)
{
    const qint32 marker = TableDataMarker(analysisType);
    // Type 32 has a marker but no columns. For example, 17 gives 2 columns, while 32 and 0 give
    // none.
    return (marker != 0 && analysisType != 32) ? 2 : 0;
}

// Always returns true. Without a marker the outputs are left untouched. Column 0 is the X axis
// (axis 1) and column 1 is the Y axis (axis 0); any other column changes only the marker.
bool TableDataDefinition(qint32 analysisType, qint32 column, qint32& axis, qint32& valueCode, qint32& marker)
{
    const qint32 typeMarker = TableDataMarker(analysisType);
    if (typeMarker == 0)
        return true;
    marker = typeMarker;
    if (column == 0) {
        axis = 1;
        valueCode = 64;
    } else if (column == 1) {
        axis = 0;
        valueCode = 64;
    }
    return true;
}

bool TableDataTitles(qint32 analysisType, qint32 column, QString& name, QString& shortName, QString& units,
                     const ITextLookupGraph* graph)
{
    // These start at zero. A type without a marker, or a column beyond 1, therefore takes the Y
    // path with code 0 and reads "(None)".
    qint32 axis = 0;
    qint32 valueCode = 0;
    qint32 marker = 0;
    TableDataDefinition(analysisType, column, axis, valueCode, marker);
    const QString noText;
    if (axis == 1) {
        qint32 code = valueCode;
        // Code 64 means "whatever the graph plots". Without a graph, a bracketed placeholder
        // stands in for the name.
        if (code == 64 && !graph) {
            name = QStringLiteral("[") + Lang(2611, "X Values") + QStringLiteral("]");
            shortName = QStringLiteral("X");
            units = QString();
            return true;
        }
        if (code == 64)
            code = graph->X1By();
        // The X-by lookups get no graph here, so a user variable on X reads "UNKNOWN".
        name = XByName(code, noText, nullptr);
        shortName = XByShortName(code, noText, nullptr);
        units = XByUnits(code, noText, nullptr);
    } else if (axis == 0) {
        qint32 code = valueCode;
        if (code == 64 && !graph) {
            name = QStringLiteral("[") + Lang(2612, "Y Values") + QStringLiteral("]");
            shortName = QStringLiteral("Y");
            units = QString();
            return true;
        }
        if (code == 64)
            code = graph->YBy();
        name = YByName(code, nullptr);
        shortName = YByShortName(code, nullptr);
        units = YByUnits(code, nullptr);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Page-object type codes

QVariant GraphObjectTypeText(qint32 objectType, qint32 seriesIndex, qint32 pointIndex, qint32 subPointIndex)
{
    // Indexes are shown counted from 1. Widening to qint64 keeps the largest qint32 from
    // overflowing when 1 is added.
    const auto number = [](qint32 index) { return QString::number(qint64(index) + 1); };
    QString text;
    QStringList values;
    switch (objectType) {
    case 0: text = Lang(2543, "Nothing"); break;
    case 256: text = Lang(2544, "Page"); break;
    case 257: text = Lang(2548, "Page Print Area"); break;
    case 258: text = Lang(2549, "Page Top Margin"); break;
    case 259: text = Lang(2550, "Page Left Margin"); break;
    case 260: text = Lang(2551, "Page Bottom Margin"); break;
    case 261: text = Lang(2552, "Page Right Margin"); break;
    case 262: text = Lang(2553, "Page Header"); break;
    case 263: text = Lang(2554, "Page Footer"); break;
    case 512: text = Lang(2545, "Container"); break;
    case 513: text = Lang(2555, "Container Outer Border"); break;
    case 514: text = Lang(2556, "Container Inner Border"); break;
    case 1024: text = Lang(2546, "Graph"); break;
    case 1025: text = Lang(2557, "Graph Title"); break;
    case 1026:
    case 1028:
    case 1030:
    case 1032:
    case 1027:
    case 1029:
    case 1031:
    case 1033: {
        static const char* const kAxes[] = {"X1", "X2", "Y1", "Y2"};
        // Even offsets are titles and odd offsets are ticks, and offset / 2 picks the axis. For
        // example, 1031 is offset 5, which reads "Graph Y1 Tick".
        const qint32 offset = objectType - 1026;
        text = (offset % 2 == 0) ? Lang(2559, "Graph [1] Title") : Lang(2560, "Graph [1] Tick");
        values << Fixed(kAxes[offset / 2]);
        break;
    }
    case 1034: text = Lang(2561, "Graph Plot Area"); break;
    case 1035: text = Lang(2562, "Graph Legends Group"); break;
    case 1036: text = Lang(2563, "Graph Legends Label"); break;
    case 2048: text = Lang(2219, "Series"); break;
    case 2049:
        text = Lang(2564, "Series: Number [1] -  Line Segment [2]");
        // Example: series 0 and point 4 read "Series: Number 1 -  Line Segment 5".
        values << number(seriesIndex) << number(pointIndex);
        break;
    case 2050:
        text = Lang(2565, "Series: Number [1] -  Point [2]");
        values << number(seriesIndex) << number(pointIndex);
        break;
    case 2051:
        text = Lang(2566, "Series: Number [1] -  Point [2] - Sub-Point [3]");
        values << number(seriesIndex) << number(pointIndex) << number(subPointIndex);
        break;
    case 2052:
        text = Lang(2567, "Series: Number [1] -  Point Label [2]");
        values << number(seriesIndex) << number(pointIndex);
        break;
    case 2053: text = Lang(2568, "Series: Fitted Line"); break;
    case 4096: text = Lang(2547, "Vector"); break;
    case 4097: text = Lang(248, "Text"); break;
    case 4098: text = Lang(29, "Label"); break;
    case 4099: text = Lang(28, "Table"); break;
    case 4100: text = Lang(230, "Line"); break;
    default: text = Lang(2160, "Unknown"); break;
    }
    // The text is handed back wrapped in a QVariant. Object types that take no values leave it
    // without substitutions.
    return QVariant(FillPlaceholders(text, values));
}

} // namespace sorvala
