/*
 * Builds an export workbook from a list of selection items, each of which stands for one group of
 * columns: file information, a user value, an analysis type's file data or its raw X or Y values.
 * FillExportWorkbook first checks every item, then writes the headings, then writes one row per
 * file, then formats the sheets. The data sheet holds the group in row 1, the column title in row
 * 2 and the files from row 3; the second sheet lists each column's number, group and title.
 * WriteExportWorkbook creates the workbook, fills it and shows it, and ExportStatusThrottle limits
 * how often progress is painted. The Rep+VFR report writes one "Up" and one "Down" sheet, each
 * with fixed columns followed by one column for each distinct step name.
 */
#include "output/modExportData.h"

#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataSet.h"
#include "datafile/modRepVfr.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "foundation/modMaths.h"
#include "foundation/modTextLookups.h"
#include "foundation/modTitleWithUnits.h"
#include "output/OfficeRange.h"
#include "output/OfficeSpreadsheet.h"
#include "output/OfficeWorkbook.h"
#include "output/OfficeWorksheet.h"
#include "output/modExportMacros.h"
#include "output/modMSOffice.h"
#include "series/clsSeries.h"
#include "settings/IApplicationWindows.h"
#include "settings/ISessionServices.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sorvala {

namespace {

// Named values passed to the spreadsheet's alignment and border properties.
constexpr qint32 kXlCentre = -4108;
constexpr qint32 kXlLeft = -4131;
constexpr qint32 kXlNone = -4142;
constexpr qint32 kXlMedium = -4138;
constexpr qint32 kXlThin = 2;
// The VariableId given to equation columns, in place of a data-file variable number.
constexpr qint32 kEquationColumn = 28;
const QString kExportValueFormat = QStringLiteral("0.00");
// What a value table shows for a value that was not worked out.
const QString kExportNotAvailable = QStringLiteral("n/a");

// A value the file holds as a number goes in as the shortest decimal of its
// Single, whatever form it is shown in; a text, such as a batch "0012" the
// file holds, as that text.
void writeFileValue(OfficeWorksheet& sheet, qint32 row, qint32 column, const std::optional<float>& number,
                    const QString& text)
{
    // A missing or non-finite number falls back to the text. For example, the Single 1.1F is
    // written as 1.1, not as its full double expansion 1.100000023841858.
    if (number && std::isfinite(*number))
        WriteExcelCell(sheet, row, column, SingleToShortestDouble(*number), false, kExportValueFormat);
    else
        WriteExcelText(sheet, row, column, text, false, kExportValueFormat);
}

// One column of a file-data table: a data-file variable (name empty) or a
// named equation with its units.
struct FileDataColumnDef {
    // Greater than zero means a data-file variable; zero means the equation named by Name.
    qint32 Variable;
    const char16_t* Name;
    const char16_t* Units;
};

// The lists are built once, as function statics. An unknown analysis type gets the empty list, so
// GetFileDataColumn reports no column for it.
const std::vector<FileDataColumnDef>& fileDataColumns(qint32 analysisType)
{
    static const std::vector<FileDataColumnDef> none;
    static const std::vector<FileDataColumnDef> type16 = {
        {29, u"", u""}, {31, u"", u""}, {0, u"BFE", u""}, {0, u"SI", u""}, {0, u"FRI", u""}, {0, u"SE", u"mJ/g"}};
    static const std::vector<FileDataColumnDef> type17 = {
        {5, u"", u""}, {0, u"BFE", u"mJ"}, {0, u"AE_10", u"mJ"}, {0, u"AR_10", u""}, {0, u"NAS", u"s/mm"}};
    static const std::vector<FileDataColumnDef> type33 = {
        {29, u"", u""},          {31, u"", u""},           {0, u"Cohesion", u"kPa"}, {0, u"UYS", u"kPa"},
        {0, u"MPS", u"kPa"},     {0, u"MCS", u"kPa"},      {0, u"FF", u""},          {0, u"Rel (p)", u""},
        {0, u"AIF", u"\u00BA"},  {0, u"AIF (E)", u"\u00BA"}, {0, u"AIF (SS)", u"\u00BA"}, {0, u"PSS", u"kPa"},
        {0, u"SSi (Hi)", u"kPa"}, {0, u"SSi (Lo)", u"kPa"}};
    static const std::vector<FileDataColumnDef> type34 = {
        {29, u"", u""}, {31, u"", u""}, {0, u"WFA", u"\u00BA"}, {0, u"WFA(O)", u"\u00BA"}};
    static const std::vector<FileDataColumnDef> massAndDensity = {{29, u"", u""}, {31, u"", u""}};
    switch (analysisType) {
    case 16:
        return type16;
    case 17:
        return type17;
    case 33:
        return type33;
    case 34:
        return type34;
    case 64:
    case 128:
        return massAndDensity;
    default:
        return none;
    }
}

// The group text of an item's columns.
QString exportGroupText(const ExportSelectionItem& item)
{
    if (item.Kind == QLatin1String("FILE_INFO"))
        return QStringLiteral("File Information");
    if (item.Kind == QLatin1String("DER"))
        return QStringLiteral("User Value");
    if (item.Kind == QLatin1String("AT"))
        return AnalysisTypeFullName(item.AnalysisType()) + QStringLiteral(" (File Data)");
    return AnalysisTypeFullName(item.AnalysisType()) + QStringLiteral(" (Raw Data)");
}

const char* const kFileInfoTitles[] = {"File Name",  "Analysis Type", "Material", "Batch",     "Log Ref",
                                       "Test Number", "Instrument",   "Operator", "Date/Time", "Notes"};
constexpr qint32 kFileInfoDateColumn = 8;

// YVALS takes the Y name; every other kind takes the X name.
QString rawValueName(const ExportSelectionItem& item)
{
    return item.Kind == QLatin1String("YVALS") ? YByShortNameWithUnits(item.ValueId())
                                               : XByShortNameWithUnits(item.ValueId(), QString(), nullptr);
}

// The heading of column j of an item.
QString exportColumnTitle(const ExportSelectionItem& item, qint32 j)
{
    // A j above 9 takes the last title, "Notes", so the array is never read past its end.
    if (item.Kind == QLatin1String("FILE_INFO"))
        return QString::fromLatin1(kFileInfoTitles[std::min(j, 9)]);
    if (item.Kind == QLatin1String("DER"))
        return item.Argument1;
    if (item.Kind == QLatin1String("AT")) {
        const FileDataColumn column = GetFileDataColumn(nullptr, item.AnalysisType(), j);
        return column.Exists ? column.Title : QStringLiteral("Error");
    }
    // For example, j = 0 gives "[1] " followed by the value's name and units.
    return QStringLiteral("[") + QString::number(j + 1) + QStringLiteral("] ") + rawValueName(item);
}

// A FILE_INFO value of a file.
void writeFileInfoCell(OfficeWorksheet& sheet, qint32 row, qint32 column, qint32 j, const clsDataFile& file,
                       const QString& dateFormat)
{
    // j picks one of the ten fields in kFileInfoTitles order. Any other j leaves the cell empty.
    switch (j) {
    case 0:
        WriteExcelText(sheet, row, column, file.DFNameNoExt(), false);
        break;
    case 1:
        WriteExcelText(sheet, row, column, AnalysisTypeFullName(file.AnalysisTypeID()), false);
        break;
    case 2:
        WriteExcelText(sheet, row, column, file.Material(), false);
        break;
    case 3:
        WriteExcelText(sheet, row, column, file.Batch(), false);
        break;
    case 4:
        WriteExcelText(sheet, row, column, file.LogRef(), false);
        break;
    case 5:
        WriteExcelCell(sheet, row, column, static_cast<double>(file.TestNumber()), false);
        break;
    case 6:
        WriteExcelText(sheet, row, column, file.InstrumentSerialNumberText(), false);
        break;
    case 7:
        WriteExcelText(sheet, row, column, file.UserName(), false);
        break;
    case kFileInfoDateColumn:
        // A file with no valid date leaves the cell empty.
        if (file.DateTime().isValid())
            WriteExcelCell(sheet, row, column, file.DateTime(), false, dateFormat);
        break;
    case 9: {
        QString notes = file.Notes();
        // Each CR LF pair becomes "|", so multi-line notes fit in one cell.
        notes.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
        WriteExcelText(sheet, row, column, notes, false);
        break;
    }
    default:
        break;
    }
}

} // namespace

// Exists is set only when column lies inside the type's list. With no file, only the title and
// VariableId are filled in. For example, type 17 column 0 is variable 5, and column 1 is the
// equation "BFE" in mJ.
FileDataColumn GetFileDataColumn(const clsDataFile* file, qint32 analysisType, qint32 column, qint32 seriesUID)
{
    FileDataColumn result;
    const auto& columns = fileDataColumns(analysisType);
    if (column < 0 || column >= static_cast<qint32>(columns.size()))
        return result;
    const FileDataColumnDef& def = columns[static_cast<size_t>(column)];
    result.Exists = true;
    if (def.Variable > 0) {
        result.VariableId = def.Variable;
        result.Title = FileVariableText(def.Variable, true);
        if (file) {
            bool grouped = false;
            bool inError = false;
            qint32 kind = 0;
            file->DFVariable_Idx(def.Variable, QString(), grouped, kind, inError, 0, result.Value);
            double number = 0.0;
            // Only values of kind 2 or 3 are parsed as numbers; other kinds keep just their text.
            if (!inError && (kind == 2 || kind == 3) && TextToDouble(result.Value, number))
                result.Number = static_cast<float>(number);
            // A value the file does not hold (the split mass and bulk density
            // of a file without a split) is not a number.
            if (inError || (result.Number && !std::isfinite(*result.Number))) {
                result.Number.reset();
                result.Value = kExportNotAvailable;
            }
        }
    } else {
        const QString name = QString::fromUtf16(def.Name);
        const QString units = QString::fromUtf16(def.Units);
        result.VariableId = kEquationColumn;
        result.Title = TitleWithUnits(name, units);
        if (file) {
            // A grouped result (a shear-cell or wall-friction result) is the
            // one of the series that worked it out for this file; one that no
            // series worked out, or that is in error, is not a number.
            float value = 0.0F;
            QString foundUnits;
            bool grouped = false;
            bool inError = false;
            qint32 series = seriesUID;
            if (file->GetEqnValue(name, value, foundUnits, grouped, inError, series, true, analysisType) && !inError
                && std::isfinite(value)) {
                result.Value = SingleToText(value);
                result.Number = value;
            } else {
                result.Value = kExportNotAvailable;
            }
        }
    }
    // BFE is always titled with its units.
    if (result.Title == QLatin1String("BFE"))
        result.Title = TitleWithUnits(QStringLiteral("BFE"), QStringLiteral("mJ"));
    return result;
}

// Formats the range and merges it into one bold cell, centred both ways.
void MergeHeaderRange(OfficeRange range)
{
    range.HorizontalAlignment(kXlCentre);
    range.VerticalAlignment(kXlCentre);
    range.WrapText(false);
    range.Orientation(0);
    range.AddIndent(false);
    range.IndentLevel(0);
    range.ShrinkToFit(false);
    range.ReadingOrder(-5002);
    range.MergeCells(false);
    range.Merge();
    range.FontBold(true);
}

// Shades an item's whole columns in one of two colours by the parity of its index, so neighbouring
// items differ: items 0 and 2 share a colour and item 1 takes the other. The two heading rows get
// their own shading and borders. Without merging, the group row loses two of its borders.
void FormatExportItemBlock(OfficeWorksheet& sheet, qint32 first, qint32 last, qint32 itemIndex, bool merge)
{
    OfficeRange columns = sheet.Columns(first, last);
    columns.InteriorPattern(1);
    columns.InteriorPatternColorIndex(-4105);
    columns.InteriorColor(IsEven(itemIndex) ? 0xFFFFCCU : 0xCCECFFU);
    columns.InteriorTintAndShade(0);
    columns.InteriorPatternTintAndShade(0);
    columns.Border(5, kXlNone);
    columns.Border(6, kXlNone);
    // The bottom edge of whole columns is the sheet's last row, which the
    // inside lines of whole columns already draw.
    for (qint32 index : {7, 8, 10, 11, 12})
        columns.Border(index, 1, (index == 7 || index == 10) ? kXlMedium : kXlThin, 0);

    OfficeRange headings = sheet.Range(1, first, 2, last);
    headings.InteriorPattern(1);
    headings.InteriorPatternColorIndex(-4105);
    headings.InteriorThemeColor(1);
    headings.InteriorTintAndShade(-0.149998474074526);
    headings.InteriorPatternTintAndShade(0);
    for (qint32 index : {8, 9, 12})
        headings.Border(index, 1, kXlMedium, 0);

    if (!merge) {
        OfficeRange groupRow = sheet.Range(1, first, 1, last);
        groupRow.Border(11, kXlNone);
        groupRow.Border(12, kXlNone);
    }
}

// Returns false before touching the book if there are no items, if any item fails
// CheckSelectionItem, or if the items' columns add up to more than kExportMaxColumns. For example,
// items of 10 and 5 columns use 15.
bool FillExportWorkbook(OfficeWorkbook& book, const QList<std::shared_ptr<clsDataFile>>& files,
                        const clsStringList& items, const QString& dateFormatIn, bool merge,
                        const ExportStatusCallback& status)
{
    const auto say = [&status](const QString& text, bool final) {
        if (status)
            status(text, final);
    };
    // An empty format takes DefaultExportDateFormat.
    const QString dateFormat = dateFormatIn.isEmpty() ? DefaultExportDateFormat() : dateFormatIn;

    std::vector<ExportSelectionItem> parsed;
    parsed.reserve(static_cast<size_t>(items.count()));
    qint64 total = 0;
    for (qint32 i = 0; i < items.count(); ++i) {
        parsed.push_back(ParseSelectionItem(items.ValStr(i)));
        if (!CheckSelectionItem(parsed.back()).isEmpty())
            return false;
        total += parsed.back().ColumnCount;
    }
    if (parsed.empty() || total > kExportMaxColumns)
        return false;

    // The book's first sheet becomes the data sheet and the added one the column report. Sheets
    // are numbered from 1.
    book.AddSheet();
    OfficeWorksheet& data = *book.Sheets(1);
    OfficeWorksheet& report = *book.Sheets(2);

    say(QStringLiteral("Creating Excel Column Headers..."), false);
    WriteExcelText(report, 1, 1, QStringLiteral("Column Number"), true);
    WriteExcelText(report, 1, 2, QStringLiteral("Column Group"), true);
    WriteExcelText(report, 1, 3, QStringLiteral("Column Title"), true);

    // Heading pass.
    qint32 c = 0;
    for (const ExportSelectionItem& item : parsed) {
        const qint32 first = c + 1;
        const QString group = exportGroupText(item);
        for (qint32 j = 0; j < item.ColumnCount; ++j) {
            ++c;
            const QString title = exportColumnTitle(item, j);
            WriteExcelCell(report, c + 1, 1, static_cast<double>(c), false);
            WriteExcelText(report, c + 1, 2, group, false);
            const bool dateTitle = item.Kind == QLatin1String("FILE_INFO") && j == kFileInfoDateColumn;
            WriteExcelText(report, c + 1, 3, title, false, QString(), dateTitle ? dateFormat : QString());
            // The group text goes only in an item's first column. With merge, row 1 is then merged
            // across the item's columns.
            if (j == 0)
                WriteExcelText(data, 1, c, group, true);
            WriteExcelText(data, 2, c, title, true);
        }
        if (merge)
            MergeHeaderRange(data.Range(1, first, 1, c));
    }
    const qint32 lastColumn = c;

    // Data pass.
    const qint32 fileCount = static_cast<qint32>(files.size());
    for (qint32 k = 1; k <= fileCount; ++k) {
        clsDataFile& file = *files[k - 1];
        // Rows 1 and 2 hold the headings, so file k goes in row k + 2.
        const qint32 row = k + 2;
        const QString prefix = QStringLiteral("Exporting Data File ") + QString::number(k) + QStringLiteral(" of ")
                               + QString::number(fileCount) + QStringLiteral(": ");
        c = 0;
        for (size_t i = 0; i < parsed.size(); ++i) {
            const ExportSelectionItem& item = parsed[i];
            const qint32 first = c + 1;
            say(prefix + FormatWithDecimals(0.0, 1) + u'%', false);
            // Raw and file-data cells are filled only for files of the item's analysis type and
            // stay empty for others. FILE_INFO and DER do not depend on the type.
            const bool typeMatches = file.AnalysisTypeID() == item.AnalysisType();
            const bool raw = item.Kind == QLatin1String("YVALS") || item.Kind == QLatin1String("XVALS");
            std::shared_ptr<clsSeries> series;
            if (raw && typeMatches)
                file.FindSeriesWithDataFile(series, item.AnalysisType());
            // The series that worked out the file's grouped results, looked
            // up once for all the item's columns.
            qint32 resultSeries = 0;
            if (item.Kind == QLatin1String("AT") && typeMatches) {
                std::shared_ptr<clsSeries> found;
                if (file.FindSeriesWithDataFile(found, item.AnalysisType()) && found)
                    resultSeries = found->UIDNumber();
            }
            QString derived;
            bool derivedFound = false;
            if (item.Kind == QLatin1String("DER"))
                derivedFound = file.GetCustomerDerivedValue(item.Argument1, derived);
            for (qint32 j = 0; j < item.ColumnCount; ++j) {
                ++c;
                // True only on the last column of the last file, so that last status is always
                // painted.
                const bool final = k == fileCount && c == lastColumn;
                // For example, column 5 of 20 shows 25.0%.
                say(prefix + FormatWithDecimals(100.0 * c / lastColumn, 1) + u'%', final);
                if (item.Kind == QLatin1String("FILE_INFO")) {
                    writeFileInfoCell(data, row, c, j, file, dateFormat);
                } else if (item.Kind == QLatin1String("DER")) {
                    // A code the program gives ("1", "2") is a number; the
                    // user's own text, marked by a leading "'", stays text.
                    bool code = false;
                    // "1" is written as the number 1; "'1" keeps its text. A value the file does
                    // not have leaves the cell empty.
                    const double codeValue = derived.startsWith(u'\'') ? 0.0 : derived.toDouble(&code);
                    if (derivedFound && code)
                        WriteExcelCell(data, row, c, codeValue, false, QString(), QString(), -1, -1, false, true);
                    else if (derivedFound)
                        WriteExcelText(data, row, c, derived, false, QString(), QString(), -1, -1, false, true);
                } else if (item.Kind == QLatin1String("AT")) {
                    if (typeMatches) {
                        const FileDataColumn column = GetFileDataColumn(&file, item.AnalysisType(), j, resultSeries);
                        writeFileValue(data, row, c, column.Number,
                                       column.Exists ? column.Value : QStringLiteral("Error"));
                    }
                } else if (typeMatches) {
                    float value = 0.0F;
                    bool measured = true;
                    const bool found = file.ExportDataPoint(
                        item.Kind == QLatin1String("YVALS") ? 2 : 1, j, item.ValueId(), value, &measured);
                    // A value the step did not measure reads 0: it is no number.
                    if (found && !measured)
                        writeFileValue(data, row, c, std::nullopt, kExportNotAvailable);
                    else if (found)
                        writeFileValue(data, row, c, value, SingleToText(value));
                    else
                        WriteExcelText(data, row, c, QStringLiteral("Error"), false);
                    // With a series, the heading and the report title get the step marker. Each
                    // file writes them again, so the last file with a series sets the text.
                    if (series) {
                        const QString title = QStringLiteral("[") + QString::number(j + 1) + QStringLiteral("] ")
                                              + rawValueName(item) + QStringLiteral(" @ ")
                                              + series->TableData_ColumnMarkerText(
                                                  j, item.Kind == QLatin1String("YVALS") ? 1 : 0);
                        WriteExcelText(data, 2, c, title, true);
                        WriteExcelText(report, c + 1, 3, title, false);
                    }
                }
            }
            // Every file fills the same column range, so the block is formatted once, on the first
            // file's pass.
            if (k == 1)
                FormatExportItemBlock(data, first, c, static_cast<qint32>(i), merge);
        }
    }

    // Finishing.
    OfficeRange headings = data.Rows(1, 2);
    headings.FontBold(true);
    headings.HorizontalAlignment(kXlCentre);
    if (!merge)
        data.Rows(1, 1).HorizontalAlignment(kXlLeft);
    OfficeRange dataColumns = data.Columns(1, lastColumn);
    dataColumns.AutoFit();
    dataColumns.VerticalAlignment(kXlCentre);
    OfficeRange reportColumns = report.Columns(1, 3);
    reportColumns.AutoFit();
    reportColumns.VerticalAlignment(kXlCentre);
    // Only the data and report sheets are kept.
    while (book.SheetsCount() > 2)
        book.DeleteSheet(3);
    data.Name(QStringLiteral("Exported Data"));
    report.Name(QStringLiteral("Column Report"));
    return true;
}

// Returns false if the workbook cannot be created or filled, closing any progress window after a
// failed fill. Otherwise returns ShowWorkbook's result.
bool WriteExportWorkbook(const QList<std::shared_ptr<clsDataFile>>& files, const clsStringList& items,
                         const QString& dateFormat, bool merge, const ExportStatusCallback& status)
{
    if (status)
        status(QStringLiteral("Creating Excel Spreadsheet..."), false);
    std::shared_ptr<OfficeWorkbook> book;
    if (!CreateExcelWorkbook(book))
        return false;
    if (!FillExportWorkbook(*book, files, items, dateFormat, merge, status)) {
        if (IApplicationWindows* windows = Services().Windows())
            windows->ProgressClose();
        return false;
    }
    return ShowWorkbook(*book);
}

// A set m_Now clock takes precedence. Otherwise the timer starts on the first call, so times count
// from that call.
qint64 ExportStatusThrottle::NowMs()
{
    if (m_Now)
        return m_Now();
    if (!m_Clock.isValid())
        m_Clock.start();
    return m_Clock.elapsed();
}

// Paints on the first call, on the final call, and whenever the interval has passed since the last
// paint. With a 250 ms interval, calls at 0, 100 and 260 ms paint, skip and paint.
bool ExportStatusThrottle::ShouldPaint(bool final)
{
    const qint64 now = NowMs();
    if (!m_Painted || final || now - m_LastPaintMs >= m_IntervalMs) {
        m_Painted = true;
        m_LastPaintMs = now;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// The Rep+VFR report

void ExportRepVFRWorkbook(OfficeWorkbook& book)
{
    // With no data file list, nothing is collected and the report states that no files are
    // available.
    QList<std::shared_ptr<clsDataFile>> files;
    if (auto list = Services().DataFileList()) {
        const auto& collection = list->FileCollection();
        for (qint32 i = 1; i <= collection.Count(); ++i)
            files.append(collection.Item(i));
    }
    ExportRepVFRWorkbook(book, files);
}

// Only files with Is_25mm_REP_VFR go in. With none, sheet 1 gets a single notice and nothing else
// is written.
void ExportRepVFRWorkbook(OfficeWorkbook& book, const QList<std::shared_ptr<clsDataFile>>& allFiles)
{
    QList<std::shared_ptr<clsDataFile>> files;
    for (const auto& file : allFiles) {
        if (file && file->Is_25mm_REP_VFR())
            files.append(file);
    }
    const qint32 n = static_cast<qint32>(files.size());
    if (n == 0) {
        WriteExcelText(*book.Sheets(1), 1, 1, QStringLiteral("[No Rep+VFR files available]"), true);
        return;
    }
    static const char* const headings[] = {"File Name",  "Instrument",       "Test Program",   "Test Number",
                                           "Date/Time",  "User Name",        "BFE (mJ)",       "SI",
                                           "FRI",        "Initial Mass (g)", "Split Mass (g)", "SE (mJ/g)",
                                           "CBD (g/ml)"};
    // Equals the number of headings above; step columns begin after it.
    constexpr qint32 fixedColumns = 13;
    for (qint32 s = 1; s <= 2; ++s) {
        OfficeWorksheet* sheet = book.Sheets(s);
        // If sheet s does not exist, the book's last sheet is used.
        if (!sheet)
            sheet = book.Sheets(book.SheetsCount());
        const bool up = s == 1;
        sheet->Name(up ? QStringLiteral("Rep+VFR Up Data") : QStringLiteral("Rep+VFR Down Data"));
        for (qint32 c = 1; c <= fixedColumns; ++c)
            WriteExcelText(*sheet, 1, c, QString::fromLatin1(headings[c - 1]), true);
        // The border stays after the fixed columns until the step columns are known, and then is
        // drawn again after them.
        SetExcelRightBorder(*sheet, fixedColumns, 1, n + 101);

        // The Down sheet takes steps of DSType 0. The Up sheet takes steps of DSType 1 whose next
        // step is of DSType 0.
        const auto taken = [up](const clsDataSet& dataSet) {
            if (!up)
                return dataSet.DSType() == 0;
            if (dataSet.DSType() != 1)
                return false;
            const auto next = dataSet.DSNext();
            return next && next->DSType() == 0;
        };
        clsStringList names;
        QSet<QString> seen;
        QList<QList<std::shared_ptr<clsDataSet>>> stepsOfFiles;
        for (const auto& file : files) {
            QList<std::shared_ptr<clsDataSet>> steps;
            const auto& list = file->DSList();
            for (qint32 i = 1; i <= list.Count(); ++i) {
                const auto& dataSet = list.Item(i);
                if (!dataSet || !taken(*dataSet))
                    continue;
                steps.append(dataSet);
                const QString name = RepVfrStepName(*dataSet);
                // Names are matched without regard to case, and the first spelling met names the
                // column. "Step A" and "step a" share one column, which is column 14 for the first
                // name found.
                if (seen.contains(name.toLower()))
                    continue;
                seen.insert(name.toLower());
                names.AddStr(name);
                const qint32 column = fixedColumns + names.count();
                WriteExcelText(*sheet, 1, column, name, true, QString(), dataSet->DSNote(false));
                ShadeExcelRange(*sheet, column, 1);
            }
            stepsOfFiles.append(steps);
        }
        SetExcelRightBorder(*sheet, fixedColumns + names.count(), 1, n + 101);

        OfficeSpreadsheetSheet target(*sheet);
        // The rows start under the headings, and each file writes its taken steps against the
        // shared list of names.
        qint32 row = 2;
        for (qint32 f = 0; f < n; ++f)
            files[f]->IO_ExportToExcel_QRX(target, row, stepsOfFiles[f], names);

        FormatExcelHeaderRange(*sheet, 1);
        // Fits at least 256 columns, or every used column if there are more.
        sheet->Columns(1, std::max(256, fixedColumns + names.count())).AutoFit();
    }
}

} // namespace sorvala
