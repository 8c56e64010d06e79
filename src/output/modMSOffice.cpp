#include "output/modMSOffice.h"

#include "foundation/MlStringModule.h"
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

namespace sorvala {

namespace {

constexpr qint32 kXlAutomatic = -4105;
constexpr qint32 kXlCenter = -4108;
constexpr double kTintDarker15 = -0.149998474074526;
constexpr double kTintDarker5 = -0.0499893185216834;

IApplicationWindows* officeWindows()
{
    return Services().Windows();
}

void officeProgressClose()
{
    if (IApplicationWindows* w = officeWindows())
        w->ProgressClose();
}

// A text becomes a number only where nothing of it is lost: a plain decimal
// number in the user's format ("-" allowed in front, the user's decimal
// separator with digits on both sides), no leading zeros before other digits,
// no exponent, no blanks, no more significant digits than a double keeps.
// Identifiers such as batch "0012" or material "1E5" stay the texts they are.
bool officeTextAsNumber(const QString& text, double& value)
{
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String(".") && point != QLatin1String(","))
        return false;
    const QChar separator = point.front();
    std::string plain;
    plain.reserve(static_cast<size_t>(text.size()));
    qsizetype i = 0;
    if (text.startsWith(u'-')) {
        plain += '-';
        i = 1;
    }
    const qsizetype intStart = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
        plain += char(text[i++].unicode());
    const qsizetype intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && text[intStart] == u'0'))
        return false;
    if (i < text.size() && text[i] == separator) {
        plain += '.';
        ++i;
        const qsizetype fracStart = i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            plain += char(text[i++].unicode());
        if (i == fracStart)
            return false;
    }
    if (i != text.size())
        return false;
    // Significant digits: from the first non-zero digit to the last one, and
    // every digit of the whole part (its zeros are the number's size).
    const size_t first = plain.find_first_of("123456789");
    if (first != std::string::npos) {
        const size_t last = plain.find_last_of("123456789");
        const size_t pointAt = plain.find('.');
        const bool pointInside = pointAt != std::string::npos && pointAt > first && pointAt < last;
        const qsizetype significant = qsizetype(last - first + 1) - (pointInside ? 1 : 0);
        if (significant > 15 || intDigits > 15)
            return false;
    }
    const auto res = std::from_chars(plain.data(), plain.data() + plain.size(), value, std::chars_format::fixed);
    return res.ec == std::errc() && res.ptr == plain.data() + plain.size() && std::isfinite(value);
}

// The settings that follow the value, as the cell writer applies them.
void officeCellFormat(OfficeRange& cell, bool bold, const QString& numberFormat, const QString& comment,
                      qint32 fontColorIndex, qint32 interiorColorIndex, bool borders, bool centre)
{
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

} // namespace

bool CreateExcelWorkbook(std::shared_ptr<OfficeWorkbook>& workbook, const QString& templatePath)
{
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
    if (asDate && GeneralDateFromText(text, date)) {
        cell.SetDateTime(date);
        cell.NumberFormat(numberFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:mm") : numberFormat);
        officeCellFormat(cell, bold, QString(), comment, fontColorIndex, interiorColorIndex, borders, centre);
        return;
    }
    double value = 0;
    if (!text.startsWith(u'\'') && officeTextAsNumber(text, value))
        cell.SetNumber(value);
    else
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

void WriteExcelValue(OfficeWorksheet& sheet, qint32 row, qint32 column, const QString& text)
{
    OfficeRange cell = sheet.Cells(row, column);
    double value = 0;
    if (!text.startsWith(u'\'') && officeTextAsNumber(text, value))
        cell.SetNumber(value);
    else
        cell.SetText(text);
}

void ShadeExcelRange(OfficeWorksheet& sheet, qint32 column, qint32 shade)
{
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
    OfficeRange r = range;
    for (qint32 index = 7; index <= 12; ++index)
        r.Border(index, 1, 2, kXlAutomatic);
}

void AutoFitExcelColumns(OfficeWorksheet& sheet, const QString& rangeText)
{
    OfficeRange range = sheet.Range(rangeText);
    if (range.IsValid())
        range.EntireColumn().AutoFit();
}

QString ExcelColumnLetter(qint32 column)
{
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
        if (piece == QLatin1String("_") && result.endsWith(u'_'))
            continue;
        if (result.size() + piece.size() > kMaxUnits)
            break;
        result += piece;
    }
    // A sheet name may neither begin nor end with an apostrophe.
    if (result.startsWith(u'\'')) {
        result[0] = u'_';
        if (result.startsWith(QLatin1String("__")))
            result.remove(0, 1);
    }
    if (result.endsWith(u'\'')) {
        result.chop(1);
        if (!result.endsWith(u'_'))
            result += u'_';
    }
    validName = result;
    return true;
}

bool ShowWorkbook(const OfficeWorkbook& workbook, bool forceNormalMode)
{
    if (workbook.LimitExceeded()) {
        officeProgressClose();
        MsgBoxMultiLine(GetLangString(5361, "The data does not fit in a workbook: a sheet holds at most 16,384 "
                                            "columns and 1,048,576 rows.||Nothing was saved."),
                        vbOKOnly | vbExclamation);
        return false;
    }
    IApplicationWindows* windows = officeWindows();
    if (windows)
        windows->MainWindowBusy(true);
    QString savedPath, error;
    const bool saved = SaveExportFileBy(
        [&](const QString& path, QString& why) { return workbook.Save(path, why, forceNormalMode); },
        QStringLiteral("Sorvala Export"), QStringLiteral("xlsx"), savedPath, error);
    if (windows)
        windows->MainWindowBusy(false);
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
