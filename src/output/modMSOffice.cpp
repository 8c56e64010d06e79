/*
 * Shared spreadsheet-export helpers. CreateExcelWorkbook checks that a workbook program is
 * present, shows progress and builds a workbook, either new or from a template package read whole.
 * The WriteExcel* functions set bold, put a value in a cell, then apply the optional settings
 * through officeCellFormat. ShowWorkbook refuses an oversize workbook, then saves through the
 * export-file service, closes progress and opens the file. ExcelNumberAsShown, helped by
 * ExcelNumberFormatOf, RoundedDigits and DigitsValue, gives the number a spreadsheet would display
 * for a value, given the text it was shown as. The rest shade ranges, draw borders, turn column
 * numbers into letters and clean sheet names.
 */
#include "output/modMSOffice.h"

#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "output/OfficeTemplatePackage.h"
#include "output/OfficeWorkbook.h"
#include "output/OfficeWorksheet.h"
#include "output/modExportFiles.h"
#include "platform/modDialogServices.h"
#include "settings/IApplicationWindows.h"
#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"

#include <QDir>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sorvala {

namespace {

constexpr qint32 kXlAutomatic = -4105;
constexpr qint32 kXlCenter = -4108;
// Tint amounts passed to InteriorTintAndShade: the first for header rows and shade 0, the second
// for shade 1.
constexpr double kTintDarker15 = -0.149998474074526;
constexpr double kTintDarker5 = -0.0499893185216834;

IApplicationWindows* officeWindows()
{
    // May be null; every caller below checks before use.
    return Services().Windows();
}

void officeProgressClose()
{
    if (IApplicationWindows* w = officeWindows())
        w->ProgressClose();
}

// The settings that follow the value, as the cell writer applies them.
void officeCellFormat(OfficeRange& cell, bool bold, const QString& numberFormat, const QString& comment,
                      qint32 fontColorIndex, qint32 interiorColorIndex, bool borders, bool centre)
{
    // Each setting applies only when given. An empty format or comment, or a negative colour
    // index, leaves that setting alone; an interior colour also sets pattern 1. Bold is set by the
    // callers, not here.
    if (!numberFormat.isEmpty())
        cell.NumberFormat(numberFormat);
    if (fontColorIndex >= 0)
        cell.FontColorIndex(fontColorIndex);
    if (interiorColorIndex >= 0) {
        cell.InteriorColorIndex(interiorColorIndex);
        cell.InteriorPattern(1);
    }
    if (borders)
        SetExcelBorders(cell);
    if (centre)
        cell.HorizontalAlignment(kXlCenter);
    if (!comment.isEmpty())
        cell.AddComment(comment, false);
    Q_UNUSED(bold)
}

// The significant digits a workbook file holds of a number.
constexpr int kWorkbookDigits = 16;

// Digits d1 d2 … of 0.d1d2… × 10^power cut to the first keep of them, the
// rest rounded off, halves up; a carry adds a digit in front and raises the
// power.
std::string RoundedDigits(const std::string& digits, size_t keep, int& power)
{
    // Example: digits "12995" with keep 3 give "129", and the next digit 9 rounds it up to "130".
    // Digits "996" with keep 2 carry through both nines to "100", with power raised by one. With
    // keep 0 and a first digit of 5 or more, the result is "1" with power raised by one.
    std::string kept = digits.substr(0, keep);
    if (keep < digits.size() && digits[keep] >= '5') {
        qsizetype i = qsizetype(kept.size()) - 1;
        while (i >= 0 && kept[size_t(i)] == '9')
            kept[size_t(i--)] = '0';
        if (i >= 0) {
            ++kept[size_t(i)];
        } else {
            kept.insert(kept.begin(), '1');
            ++power;
        }
    }
    return kept;
}

// The number 0.d1d2… × 10^power.
double DigitsValue(const std::string& digits, int power)
{
    // An empty digit string reads as zero. Digits "125" with power 2 become "0.125e2", which reads
    // as 12.5 with no locale involved.
    std::string decimal = "0." + (digits.empty() ? std::string("0") : digits) + 'e';
    char powerText[16];
    decimal.append(powerText, std::to_chars(powerText, powerText + sizeof powerText, power).ptr);
    double value = 0.0;
    std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
    return value;
}

} // namespace

bool CreateExcelWorkbook(std::shared_ptr<OfficeWorkbook>& workbook, const QString& templatePath)
{
    // Without a workbook program, nothing is created and false is returned after the message.
    if (!Services().Opts().ExcelIsPresent()) {
        MsgBoxMultiLine(GetLangString(5360, "Sorvala cannot find a program that opens spreadsheet workbooks "
                                            "(.xlsx).||It is required to complete this operation."),
                        vbOKOnly | vbInformation);
        return false;
    }
    const QString caption = GetLangString(2229, "Export Data to Excel");
    IApplicationWindows* windows = officeWindows();
    if (windows)
        windows->ProgressMessage(caption, GetLangString(2477, "Starting Excel") + QStringLiteral("..."));
    if (windows)
        windows->ProgressMessage(caption, GetLangString(2476, "Creating Excel Spreadsheet") + QStringLiteral("..."));
    if (templatePath.isEmpty()) {
        workbook = std::make_shared<OfficeWorkbook>(3);
    } else {
        // A template is read whole before anything is written from it.
        OfficeTemplatePackage::Refusal refusal = OfficeTemplatePackage::Refusal::None;
        QString error;
        const auto package = OfficeTemplatePackage::Open(templatePath, refusal, error);
        // On refusal, progress is closed before the message. A macro refusal gets its own text
        // showing only the path; any other refusal also shows the error.
        if (!package) {
            officeProgressClose();
            const QString path = QDir::toNativeSeparators(templatePath);
            if (refusal == OfficeTemplatePackage::Refusal::Macros)
                MsgBoxMultiLine(ReplacePlaceholders(GetLangString(5561, QString()), {path}), vbOKOnly | vbExclamation);
            else
                MsgBoxMultiLine(ReplacePlaceholders(GetLangString(5562, QString()), {path, error}),
                                vbOKOnly | vbExclamation);
            return false;
        }
        workbook = std::make_shared<OfficeWorkbook>(package);
    }
    // Palette entry 15 is set for every workbook, from a template or not.
    workbook->Colors(15, 0xEAEAEA);
    return true;
}

void CloseExcelProgress() { officeProgressClose(); }

void WriteExcelCell(OfficeWorksheet& sheet, qint32 row, qint32 column, const QString& text, bool bold,
                    const QString& numberFormat, const QString& comment, qint32 fontColorIndex,
                    qint32 interiorColorIndex, bool borders, bool centre, bool asDate)
{
    OfficeRange cell = sheet.Cells(row, column);
    cell.FontBold(bold);
    QDateTime date;
    // asDate only takes effect when the text parses as a date; otherwise the text is written as
    // text with the given format. The date branch passes an empty format on, so officeCellFormat
    // keeps the date format set here.
    if (asDate && GeneralDateFromText(text, date)) {
        cell.SetDateTime(date);
        cell.NumberFormat(numberFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:mm") : numberFormat);
        officeCellFormat(cell, bold, QString(), comment, fontColorIndex, interiorColorIndex, borders, centre);
        return;
    }
    cell.SetText(text);
    officeCellFormat(cell, bold, numberFormat, comment, fontColorIndex, interiorColorIndex, borders, centre);
}

void WriteExcelCell(OfficeWorksheet& sheet, qint32 row, qint32 column, double value, bool bold,
                    const QString& numberFormat, const QString& comment, qint32 fontColorIndex,
                    qint32 interiorColorIndex, bool borders, bool centre)
{
    OfficeRange cell = sheet.Cells(row, column);
    cell.FontBold(bold);
    cell.SetNumber(value);
    officeCellFormat(cell, bold, numberFormat, comment, fontColorIndex, interiorColorIndex, borders, centre);
}

void WriteExcelCell(OfficeWorksheet& sheet, qint32 row, qint32 column, const QDateTime& value, bool bold,
                    const QString& numberFormat, const QString& comment, qint32 fontColorIndex,
                    qint32 interiorColorIndex, bool borders, bool centre)
{
    OfficeRange cell = sheet.Cells(row, column);
    cell.FontBold(bold);
    cell.SetDateTime(value);
    // An empty format falls back to day/month/year with time; the empty format passed on keeps
    // officeCellFormat from replacing it.
    cell.NumberFormat(numberFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:mm") : numberFormat);
    officeCellFormat(cell, bold, QString(), comment, fontColorIndex, interiorColorIndex, borders, centre);
}

void WriteExcelText(OfficeWorksheet& sheet, qint32 row, qint32 column, const QString& text, bool bold,
                    const QString& numberFormat, const QString& comment, qint32 fontColorIndex,
                    qint32 interiorColorIndex, bool borders, bool centre)
{
    OfficeRange cell = sheet.Cells(row, column);
    cell.FontBold(bold);
    cell.SetText(text);
    officeCellFormat(cell, bold, numberFormat, comment, fontColorIndex, interiorColorIndex, borders, centre);
}

QString ExcelNumberFormatOf(const QString& shown)
{
    // [-]digits[<point>digits][E[+-]digits], the digits of the whole part
    // perhaps grouped with the locale's separator.
    const QLocale locale;
    // The locale's decimal point and group separator, so the text is read the way it was shown.
    const QString point = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    qsizetype i = shown.startsWith(u'-') ? 1 : 0;
    qint32 whole = 0;
    bool grouped = false;
    while (i < shown.size()) {
        // Only ASCII digits count; isDigit alone would also accept digits of other scripts.
        if (shown[i].isDigit() && shown[i].unicode() < 128) {
            ++whole;
            ++i;
        } else if (whole > 0 && !group.isEmpty() && shown.mid(i, group.size()) == group && group != point) {
            grouped = true;
            i += group.size();
        } else {
            break;
        }
    }
    // Text with no leading digit, such as ".5" or "-", gives no format.
    if (whole == 0)
        return QString();
    qint32 decimals = 0;
    if (shown.mid(i, point.size()) == point) {
        i += point.size();
        while (i < shown.size() && shown[i].isDigit() && shown[i].unicode() < 128) {
            ++decimals;
            ++i;
        }
    }
    qint32 exponentDigits = -1;
    if (i < shown.size() && (shown[i] == u'E' || shown[i] == u'e')) {
        ++i;
        if (i < shown.size() && (shown[i] == u'+' || shown[i] == u'-'))
            ++i;
        exponentDigits = 0;
        while (i < shown.size() && shown[i].isDigit() && shown[i].unicode() < 128) {
            ++exponentDigits;
            ++i;
        }
        // An E with no digits after it does not make a number.
        if (exponentDigits == 0)
            return QString();
    }
    // Any trailing character, such as a unit or a percent sign, gives no format.
    if (i != shown.size())
        return QString();
    // Example: "1,234.50" gives "#,##0.00" and "1.5E-3" gives "0.0E+00"; the exponent always has
    // at least two places.
    QString format = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        format += u'.' + QString(decimals, u'0');
    if (exponentDigits >= 0)
        format += QStringLiteral("E+") + QString(std::max(exponentDigits, 2), u'0');
    return format;
}

double ExcelShownSingle(float value)
{
    // Infinity, NaN and both zeros are returned unchanged.
    if (!std::isfinite(value) || value == 0.0F)
        return static_cast<double>(value);
    // The digits SingleToText takes: the fewest up to 7 that read back as the
    // Single, else its 7 digits. No locale takes part.
    char text[32];
    const double wide = static_cast<double>(value);
    std::to_chars_result written{};
    // Tries 1 to 7 significant digits in scientific form and stops at the first that reads back as
    // the same float; if none does, the 7-digit text stays. Example: 0.1f widens to
    // 0.100000001490116…, but "1e-01" reads back as 0.1f.
    for (int digits = 1; digits <= 7; ++digits) {
        written = std::to_chars(text, text + sizeof text, wide, std::chars_format::scientific, digits - 1);
        float back = 0.0F;
        const auto read = std::from_chars(text, written.ptr, back);
        if (read.ec == std::errc() && back == value)
            break;
    }
    double result = wide;
    // Reading that text as a double gives the short decimal (0.1) rather than the float's binary
    // value.
    std::from_chars(text, written.ptr, result);
    return result;
}

double ExcelNumberAsShown(double value, const QString& shown)
{
    double number = 0.0;
    const QString format = ExcelNumberFormatOf(shown);
    // The value is returned unchanged when the shown text has no recognised format, the value is
    // not finite, or the text does not parse.
    if (format.isEmpty() || !std::isfinite(value) || !TextToDouble(shown, number))
        return value;
    const qsizetype point = format.indexOf(u'.');
    const qsizetype exponent = format.indexOf(u'E');
    const bool scientific = exponent >= 0;
    // decimals counts the places after the point, up to the E when scientific: "0.00E+00" gives 2.
    const int decimals = point < 0 ? 0 : int((scientific ? exponent : format.size()) - point - 1);
    // The digits the workbook file holds of the value, d1 d2 … d16 (the
    // workbook writer keeps 16 significant digits, rounded from the binary
    // value), and its power: 0.d1d2… × 10^power. A spreadsheet rounds from
    // these, not from the value's shortest decimal: 2808.3755225532545 is held
    // as 2808.375522553255 and shows 2808.37552255326 under 11 decimals.
    char text[64];
    // Fifteen places after the point in scientific form make 16 significant digits.
    const auto written = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific,
                                       kWorkbookDigits - 1);
    const std::string_view digitsAndPower(text, size_t(written.ptr - text));
    const size_t e = digitsAndPower.find('e');
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (digitsAndPower[i] != '.')
            digits += digitsAndPower[i];
    int power = 0;
    // from_chars takes no leading "+", so it is skipped. The power is raised by one because
    // d1.d2…×10^e equals 0.d1d2…×10^(e+1), so "2.808…e+03" gives power 4.
    std::from_chars(digitsAndPower.data() + e + 1 + (digitsAndPower[e + 1] == '+' ? 1 : 0), written.ptr, power);
    ++power;
    // What a spreadsheet shows of digits d1 d2 … × 10^power in the format:
    // the digits it keeps, the rest rounded off, halves up.
    const auto shownOf = [&](const std::string& held, int heldPower) {
        // Fixed formats keep power + decimals digits: 0.2808…×10^4 with 2 decimals keeps 6
        // (2808.37). Scientific formats keep decimals + 1. With 2 decimals, 0.006 (power -2, keep
        // 0) rounds to 0.01, while 0.0006 (power -3, keep -1) gives 0.
        const int keep = scientific ? decimals + 1 : heldPower + decimals;
        if (keep >= int(held.size()))
            return DigitsValue(held, heldPower);
        if (keep < 0)
            return 0.0;
        const std::string kept = RoundedDigits(held, size_t(keep), heldPower);
        return DigitsValue(kept, heldPower);
    };
    // A spreadsheet may round from all 16 digits or from the first 15 of them
    // (as it shows no more): 9.995 is held as 9.994999999999999, which shows
    // 9.99 from its 16 digits and 10.00 from its 15. The value stays only
    // where both give the shown digits.
    int power15 = power;
    // The 16 digits rounded to 15; a carry raises power15 instead of power.
    const std::string digits15 = RoundedDigits(digits, size_t(kWorkbookDigits - 1), power15);
    double rounded16 = shownOf(digits, power);
    double rounded15 = shownOf(digits15, power15);
    // The rounding worked on the absolute value; the sign is put back so the results compare with
    // the parsed shown number.
    if (value < 0) {
        rounded16 = -rounded16;
        rounded15 = -rounded15;
    }
    // The full-precision value is kept only when both roundings match the shown number; otherwise
    // the parsed shown number replaces it.
    return rounded16 == number && rounded15 == number ? value : number;
}

void ShadeExcelRange(OfficeWorksheet& sheet, qint32 column, qint32 shade)
{
    // The whole column is set. Shades 0 and 1 pick a darker tint; any other shade still sets theme
    // colour 1 but leaves the tint alone.
    OfficeRange range = sheet.Columns(column, column);
    range.InteriorPatternColorIndex(kXlAutomatic);
    range.InteriorThemeColor(1);
    if (shade == 0)
        range.InteriorTintAndShade(kTintDarker15);
    else if (shade == 1)
        range.InteriorTintAndShade(kTintDarker5);
    range.InteriorPatternTintAndShade(0);
}

void FormatExcelHeaderRange(OfficeWorksheet& sheet, qint32 lastHeaderRow)
{
    OfficeRange range = sheet.Rows(1, lastHeaderRow);
    range.InteriorPatternColorIndex(kXlAutomatic);
    range.InteriorThemeColor(1);
    range.InteriorTintAndShade(kTintDarker15);
    range.InteriorPatternTintAndShade(0);
    range.Border(9, 1, 2, 0);
}

void SetExcelRightBorder(OfficeWorksheet& sheet, qint32 column, qint32 firstRow, qint32 lastRow)
{
    sheet.Range(firstRow, column, lastRow, column).Border(10, 1, 2, 0);
}

void SetExcelBoxBorders(OfficeWorksheet& sheet, qint32 firstRow, qint32 firstColumn, qint32 lastRow,
                        qint32 lastColumn)
{
    SetExcelBorders(sheet.Range(firstRow, firstColumn, lastRow, lastColumn));
}

void SetExcelBorders(const OfficeRange& range)
{
    // Border is called on a copy because the parameter is a const reference.
    OfficeRange r = range;
    // Border indices 7 to 12 inclusive, all with the same style arguments.
    for (qint32 index = 7; index <= 12; ++index)
        r.Border(index, 1, 2, kXlAutomatic);
}

void AutoFitExcelColumns(OfficeWorksheet& sheet, const QString& rangeText)
{
    OfficeRange range = sheet.Range(rangeText);
    // A range text that gives no valid range is ignored.
    if (range.IsValid())
        range.EntireColumn().AutoFit();
}

QString ExcelColumnLetter(qint32 column)
{
    // Clamped to 1..256, so 0 gives "A" and 300 gives "IV". Example: 28 takes one subtraction, so
    // n is 1 and number is 2, giving "AB"; 52 gives "AZ".
    qint32 number = std::clamp(column, 1, 256);
    qint32 n = 0;
    while (number > 26) {
        number -= 26;
        ++n;
    }
    QString letters;
    if (n > 0)
        letters += QChar(u'A' + n - 1);
    letters += QChar(u'A' + number - 1);
    return letters;
}

QString ExcelCellAddress(qint32 row, qint32 column)
{
    return ExcelColumnLetter(column) + QString::number(row);
}

bool MakeValidSheetName(const QString& name, QString& validName)
{
    // A blank or whitespace-only name is refused, and validName is left as it was.
    if (name.trimmed().isEmpty())
        return false;
    // Every character a sheet name may hold stays, the user's letters in any
    // script; the ones the format forbids ([ ] : * ? / \), control characters
    // and broken surrogates become "_", and no two "_" stand together.
    // The limit is 31 characters as the format counts them (UTF-16 units); a
    // character is never cut in half.
    constexpr qsizetype kMaxUnits = 31;
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    QString result;
    for (qsizetype i = 0; i < name.size();) {
        QString piece;
        const QChar ch = name[i];
        // A well-formed surrogate pair is kept whole, or becomes "_" when it is a noncharacter.
        if (ch.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(ch, name[i + 1]);
            piece = QChar::isNonCharacter(code) ? QStringLiteral("_") : name.mid(i, 2);
            i += 2;
        } else {
            const bool bad = ch.isSurrogate() || ch.isNonCharacter() || ch.category() == QChar::Other_Control
                             || forbidden.contains(ch);
            piece = bad ? QStringLiteral("_") : QString(ch);
            ++i;
        }
        // A "_" right after another is dropped, whether the first came from the name or a
        // replacement: "a::b" gives "a_b".
        if (piece == QLatin1String("_") && result.endsWith(u'_'))
            continue;
        // Stops at the first piece that would pass 31 units, so a pair that would straddle the
        // limit is dropped rather than split.
        if (result.size() + piece.size() > kMaxUnits)
            break;
        result += piece;
    }
    // A sheet name may neither begin nor end with an apostrophe.
    if (result.startsWith(u'\'')) {
        // A leading apostrophe becomes "_" and merges with a following "_": "'_x" gives "_x".
        result[0] = u'_';
        if (result.startsWith(QLatin1String("__")))
            result.remove(0, 1);
    }
    if (result.endsWith(u'\'')) {
        // A trailing apostrophe becomes "_" unless a "_" already ends the name: "x'" gives "x_"
        // and "x_'" gives "x_".
        result.chop(1);
        if (!result.endsWith(u'_'))
            result += u'_';
    }
    validName = result;
    return true;
}

bool ShowWorkbook(const OfficeWorkbook& workbook, bool forceNormalMode)
{
    // Checked before saving, so an oversize workbook writes no file.
    if (workbook.LimitExceeded()) {
        officeProgressClose();
        MsgBoxMultiLine(GetLangString(5361, "The data does not fit in a workbook: a sheet holds at most 16,384 "
                                            "columns and 1,048,576 rows.||Nothing was saved."),
                        vbOKOnly | vbExclamation);
        return false;
    }
    IApplicationWindows* windows = officeWindows();
    // The main window is marked busy only for the save itself.
    if (windows)
        windows->MainWindowBusy(true);
    QString savedPath, error;
    const bool saved = SaveExportFileBy(
        [&](clsSaveFile& file, QString& why) { return workbook.Save(file, why, forceNormalMode); },
        QStringLiteral("Sorvala Export"), QStringLiteral("xlsx"), savedPath, error);
    if (windows)
        windows->MainWindowBusy(false);
    // Progress is closed whether or not the save worked, before any message.
    officeProgressClose();
    if (!saved) {
        MsgBoxMultiLine(ReplacePlaceholders(GetLangString(5362, "The workbook could not be saved as:||[1]||[2]"),
                                            {QDir::toNativeSeparators(savedPath), error}),
                        vbOKOnly | vbExclamation);
        return false;
    }
    OpenSavedFile(savedPath);
    return true;
}

} // namespace sorvala
