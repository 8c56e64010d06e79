/*
 * Builds the hopper-design workbook. FindHopperTemplate picks a template from the folders that
 * HopperSearchedFolders keeps. CreateHopperWorkbook opens it through CreateExcelWorkbook, checks
 * that template sheets 1, 2 and 5 are worksheets, and only then asks for a password. It writes the
 * summary to sheet 1, the per-file tables to sheet 5 and three result blocks to sheet 2, each
 * block starting again at row 14. When protection is confirmed, every sheet gets the one password,
 * held in a local string that a scope guard wipes on every exit; the workbook is then saved,
 * reported and opened.
 */
#include "output/modHopperWorkbook.h"

#include "analyses/modHopperDesign.h"
#include "datafile/clsDataFile.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "output/OfficeRange.h"
#include "output/OfficeTemplatePackage.h"
#include "output/OfficeWorkbook.h"
#include "output/OfficeWorksheet.h"
#include "output/modExportFiles.h"
#include "output/modMSOffice.h"
#include "platform/modDialogServices.h"
#include "series/clsSeries.h"
#include "series/clsSeriesPoint.h"
#include "settings/modGlobals.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>

#include <cfenv>
#include <cmath>

namespace sorvala {
namespace {

// Base name shared by the .xltx, .xlsx and .xlt candidates and by the path reported when nothing
// is found.
const QString kHopperTemplateBase = QStringLiteral("HopperDesign");
constexpr qint32 kHopperFirstRow = 14;
// Passed as the horizontal alignment of each sheet 5 table title.
constexpr qint32 kHopperLeft = -4131;
// Variable codes of the points written.
constexpr qint32 kHopperXNormalKinematic = 18;
constexpr qint32 kHopperYShearKinematic = 18;
// Codes for the compressibility block: the X code goes to Quick_X1Value and the Y code to
// Quick_YValue, as in the wall-friction block.
constexpr qint32 kHopperXFinalNormal = 38;
constexpr qint32 kHopperYBulkDensity = 15;
// The spreadsheet's built-in date formats: a date (14) and a date with time (22).
const QString kHopperDateFormat = QStringLiteral("mm-dd-yy");
// Used for C3, the creation time; the date-only format goes to C8 and C9.
const QString kHopperDateTimeFormat = QStringLiteral("m/d/yy h:mm");

// A text exactly as it is, never read as a number, a date or a formula.
void HopperText(OfficeWorksheet& sheet, const QString& address, const QString& text)
{
    sheet.Range(address).SetText(QStringLiteral("'") + text);
}

void HopperNumber(OfficeWorksheet& sheet, qint32 row, qint32 column, double value, const QString& format)
{
    OfficeRange cell = sheet.Cells(row, column);
    cell.SetNumber(value);
    cell.NumberFormat(format);
}

QString HopperJoin(const std::shared_ptr<clsStringList>& list)
{
    // A null list gives an empty string; otherwise the items are joined with " | ", so materials A
    // and B give "A | B".
    return list ? list->GetStringList(false, QStringLiteral(" | ")) : QString();
}

void HopperWipe(QString& password)
{
    // Runs both from the scope guard and directly after protection, so it must be harmless on an
    // already empty string; fill and clear then do nothing.
    password.fill(QChar(u'\0'));
    password.clear();
}

} // namespace

QStringList HopperTemplateFolders(const QString& installDataFolder)
{
    QString install = installDataFolder;
    // The slash makes the concatenations below form "<folder>/Templates/"; an empty install folder
    // yields "Templates/" and "", which HopperSearchedFolders drops as relative or empty.
    if (!install.isEmpty() && !install.endsWith(u'/'))
        install += u'/';
    QStringList folders;
    folders << install + QStringLiteral("Templates/") << install;
    // The per-user folder comes last and is left out when Qt reports no writable location.
    QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!user.isEmpty())
        folders << user + u'/';
    return folders;
}

QStringList HopperSearchedFolders(const QStringList& folders)
{
    QStringList searched;
    for (const QString& folder : folders) {
        // A relative folder would be the current one: never searched.
        if (folder.isEmpty() || QDir::isRelativePath(folder) || QDir(folder).isRoot())
            continue;
        // Order is kept, so the first passing folder wins in FindHopperTemplate; root folders such
        // as "/" are dropped along with relative ones.
        searched << folder;
    }
    return searched;
}

HopperTemplateSearch FindHopperTemplate(const QStringList& folders, QString& path)
{
    QString legacy;
    for (const QString& folder : HopperSearchedFolders(folders)) {
        // Within a folder .xltx is tried before .xlsx and a hit returns at once, so an earlier
        // folder's .xlsx beats a later folder's .xltx.
        for (const QString& extension : {QStringLiteral(".xltx"), QStringLiteral(".xlsx")}) {
            const QFileInfo candidate(QDir(folder).filePath(kHopperTemplateBase + extension));
            if (candidate.isFile()) {
                path = candidate.absoluteFilePath();
                return HopperTemplateSearch::Found;
            }
        }
        const QFileInfo old(QDir(folder).filePath(kHopperTemplateBase + QStringLiteral(".xlt")));
        // Only the first .xlt met is remembered, and it is used only once no folder has either
        // newer file.
        if (legacy.isEmpty() && old.isFile())
            legacy = old.absoluteFilePath();
    }
    if (!legacy.isEmpty()) {
        path = legacy;
        return HopperTemplateSearch::LegacyOnly;
    }
    // With the list from HopperTemplateFolders, index 1 is the install data folder itself;
    // value(1) gives an empty string when fewer than two folders are given.
    path = QDir(folders.value(1)).filePath(kHopperTemplateBase + QStringLiteral(".xltx"));
    return HopperTemplateSearch::Missing;
}

double HopperRoundedStress(float stress)
{
    // The nearest hundredth, a half going to the even digit (9.125 → 9.12).
    const int mode = std::fegetround();
    // nearbyint follows the current rounding mode, so round-to-nearest is forced here and the
    // caller's mode is put back on the next lines. The float is widened before multiplying, so the
    // product is taken from its exact binary value.
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(static_cast<double>(stress) * 100.0) / 100.0;
    std::fesetround(mode);
    return rounded;
}

void WriteHopperSummary(OfficeWorksheet& sheet, const HopperSelection& selection, const QDateTime& created)
{
    OfficeRange c3 = sheet.Range(QStringLiteral("C3"));
    // C3 holds the time as a date-time value rather than text.
    c3.SetDateTime(created);
    c3.NumberFormat(kHopperDateTimeFormat);
    HopperText(sheet, QStringLiteral("C4"), HopperJoin(selection.Materials));
    HopperText(sheet, QStringLiteral("C5"), HopperJoin(selection.Batches));
    HopperText(sheet, QStringLiteral("C6"), HopperJoin(selection.LogRefs));
    HopperText(sheet, QStringLiteral("C7"), HopperJoin(selection.Operators));
    // Without test dates the range stays empty rather than the zero date.
    if (selection.FirstTestDate.isValid() && selection.LastTestDate.isValid()) {
        // Both dates must be valid; with only one of them the range is left blank.
        for (const auto& [address, date] : {std::pair{QStringLiteral("C8"), selection.FirstTestDate},
                                            std::pair{QStringLiteral("C9"), selection.LastTestDate}}) {
            OfficeRange cell = sheet.Range(address);
            cell.SetDateTime(date);
            cell.NumberFormat(kHopperDateFormat);
        }
    }
    // C10 is written as an empty literal text, overwriting whatever the template held there.
    HopperText(sheet, QStringLiteral("C10"), QString());
}

void WriteShearCellRows(OfficeWorksheet& sheet, const QList<clsSeries*>& series, qint32& row)
{
    for (clsSeries* s : series) {
        // Null series and series of other types are skipped without using a row.
        if (!s || s->AnalysisTypeID() != kHopperTypeShearCell)
            continue;
        // Column C gets the pre-shear target stress rounded to hundredths but shown with no
        // decimals. Columns D and F each get a radius plus its centre X (radius 3.2 and centre 1.5
        // give 4.70). Column E gets the effective friction angle.
        HopperNumber(sheet, row, 3, HopperRoundedStress(s->SCPreShear_TargetNormalStress()), QStringLiteral("0"));
        HopperNumber(sheet, row, 4, static_cast<double>(s->SCRad2()) + s->SCCenterX2(), QStringLiteral("0.00"));
        HopperNumber(sheet, row, 5, s->SCAngle_EffFrict(), QStringLiteral("0.00"));
        HopperNumber(sheet, row, 6, static_cast<double>(s->SCRad1()) + s->SCCenterX1(), QStringLiteral("0.00"));
        // row is passed by reference, so the caller sees the next free row after the block.
        ++row;
    }
}

namespace {

// One row per point of every matching series, X in xColumn and Y beside it; rows run on across
// series, so series of 3 and 4 points fill 7 rows.
void HopperPointRows(OfficeWorksheet& sheet, const QList<clsSeries*>& series, qint32 type, qint32& row,
                     qint32 xColumn, qint32 xCode, const QString& xFormat, qint32 yCode, const QString& yFormat)
{
    for (clsSeries* s : series) {
        if (!s || s->AnalysisTypeID() != type)
            continue;
        for (qint32 i = 0; i < s->PointCount(); ++i) {
            const auto point = s->Point(i);
            // sd and count are output slots shared by both lookups; only the returned values are
            // written.
            float sd = 0.0F;
            qint32 count = 0;
            // A value that cannot be computed is written as the points' failure value, -1.
            const float x = point ? point->Quick_X1Value(xCode, sd, count) : -1.0F;
            const float y = point ? point->Quick_YValue(yCode, sd, count) : -1.0F;
            HopperNumber(sheet, row, xColumn, x, xFormat);
            HopperNumber(sheet, row, xColumn + 1, y, yFormat);
            ++row;
        }
    }
}

} // namespace

void WriteWallFrictionRows(OfficeWorksheet& sheet, const QList<clsSeries*>& series, qint32& row)
{
    // Wall-friction points go to columns H and I, both with two decimals.
    HopperPointRows(sheet, series, kHopperTypeWallFriction, row, 8, kHopperXNormalKinematic, QStringLiteral("0.00"),
                    kHopperYShearKinematic, QStringLiteral("0.00"));
}

void WriteCompressibilityRows(OfficeWorksheet& sheet, const QList<clsSeries*>& series, qint32& row)
{
    // Compressibility points go to columns K and L; the Y value gets three decimals.
    HopperPointRows(sheet, series, kHopperTypeCompressibility, row, 11, kHopperXFinalNormal, QStringLiteral("0.00"),
                    kHopperYBulkDensity, QStringLiteral("0.000"));
}

void WriteFileTable(OfficeWorksheet& sheet, const KeyedCollection<clsDataFile>& files, qint32& fileCounter,
                    qint32& row, qint32 analysisType, const QString& title)
{
    // The title sits in column B, bold, with its apostrophe keeping it literal text.
    OfficeRange titleCell = sheet.Cells(row, 2);
    titleCell.SetText(QStringLiteral("'") + title);
    titleCell.FontBold(true);
    titleCell.HorizontalAlignment(kHopperLeft);
    ++row;
    // Six headings fill B–G: a fixed "No." over the counter, then five looked-up texts over the
    // five file texts written below.
    const QStringList headings = {QStringLiteral("No."), GetLangString(2275, QString()),
                                  GetLangString(372, QString()), GetLangString(371, QString()),
                                  GetLangString(2537, QString()), GetLangString(2104, QString())};
    for (qint32 i = 0; i < headings.size(); ++i)
        sheet.Cells(row, 2 + i).SetText(QStringLiteral("'") + headings[i]);
    // The heading band B–G is filled with palette entry 15, which CreateExcelWorkbook sets to
    // 0xEAEAEA.
    OfficeRange band = sheet.Range(row, 2, row, 7);
    band.InteriorColorIndex(15);
    band.InteriorPattern(1);
    ++row;
    // The collection is 1-based; null files and files of other types are skipped without using a
    // row.
    for (qint32 i = 1; i <= files.Count(); ++i) {
        const auto& file = files.Item(i);
        if (!file || file->AnalysisTypeID() != analysisType)
            continue;
        // fileCounter runs across all three tables, so with 2 shear-cell files the first
        // wall-friction file is numbered 3.
        ++fileCounter;
        sheet.Cells(row, 2).SetNumber(fileCounter);
        const QStringList texts = {file->DFNameNoExt(), file->Material(), file->Batch(), file->LogRef(),
                                   file->UserName()};
        for (qint32 k = 0; k < texts.size(); ++k)
            sheet.Cells(row, 3 + k).SetText(QStringLiteral("'") + texts[k]);
        ++row;
    }
}

void WriteHopperFileTables(OfficeWorksheet& sheet, const KeyedCollection<clsDataFile>& files)
{
    qint32 counter = 0;
    // Row and counter are shared by the tables. Row 2 holds the first title, row 3 its headings
    // and rows from 4 its files; with no files, the next title lands on row 5 after the blank row.
    qint32 row = 2;
    const std::pair<qint32, qint32> tables[] = {
        {kHopperTypeShearCell, 2788}, {kHopperTypeWallFriction, 2789}, {kHopperTypeCompressibility, 2790}};
    for (const auto& [type, title] : tables) {
        WriteFileTable(sheet, files, counter, row, type, GetLangString(title, QString()));
        // One empty row between the tables.
        ++row;
    }
    // Autofit runs first, then A and B are set to fixed narrow widths, which overrides the autofit
    // of B.
    sheet.Range(QStringLiteral("B:G")).EntireColumn().AutoFit();
    sheet.Range(QStringLiteral("A:A")).ColumnWidth(2);
    sheet.Range(QStringLiteral("B:B")).ColumnWidth(5);
}

bool ProtectWorksheet(OfficeWorksheet& sheet, const QString& password, QString& error)
{
    OfficeWorksheet::ProtectOptions options;
    // Contents, drawing objects and scenarios are locked for the user interface only, while
    // formatting, inserting, deleting, sorting, filtering and pivot tables stay allowed.
    options.DrawingObjects = options.Contents = options.Scenarios = options.UserInterfaceOnly = true;
    options.AllowFormattingCells = options.AllowFormattingColumns = options.AllowFormattingRows = true;
    options.AllowInsertingColumns = options.AllowInsertingRows = options.AllowInsertingHyperlinks = true;
    options.AllowDeletingColumns = options.AllowDeletingRows = options.AllowSorting = true;
    options.AllowFiltering = options.AllowUsingPivotTables = true;
    // Cleared so that the caller only sees this sheet's message.
    error.clear();
    return sheet.Protect(password, options, error);
}

bool ProtectWorkbook(OfficeWorkbook& workbook, QString& password, const HopperPasswordAsker& askPassword)
{
    if (password.isEmpty() && (!askPassword || !askPassword(password)))
        return false;
    QStringList failures;
    // Sheets are 1-based; a failure does not stop the loop, so every sheet is tried. Failures on
    // sheets 2 and 4 are listed as "1." and "2.".
    for (qint32 i = 1; i <= workbook.SheetsCount(); ++i) {
        OfficeWorksheet* sheet = workbook.Sheets(i);
        QString error;
        if (!ProtectWorksheet(*sheet, password, error))
            failures << QString::number(failures.size() + 1) + QStringLiteral(".  ")
                            + ReplacePlaceholders(GetLangString(2796, QString()), {sheet->Name(), error});
    }
    if (failures.isEmpty())
        return true;
    // All failures go into one message, and false reports that at least one sheet was left
    // unprotected.
    MsgBoxMultiLine(GetLangString(2797, QString()) + QStringLiteral(":||") + failures.join(QStringLiteral("|")),
                    vbOKOnly | vbInformation);
    return false;
}

bool CreateHopperWorkbook(const HopperSelection& selection, bool protect, const QStringList& templateFolders,
                          const HopperPasswordAsker& askPassword, QString* savedPath)
{
    QString path;
    // Missing and LegacyOnly both stop before any workbook is created.
    switch (FindHopperTemplate(templateFolders, path)) {
    case HopperTemplateSearch::Missing: {
        // Every folder looked in, so the user knows where a template may go.
        QString text = GetLangString(2787, QString()) + QStringLiteral(":||")
                       + GetLangString(5930, "HopperDesign.xltx or HopperDesign.xlsx was looked for in these folders:");
        for (const QString& folder : HopperSearchedFolders(templateFolders))
            text += QStringLiteral("|   ") + QDir::toNativeSeparators(folder);
        MsgBoxMultiLine(text, vbOKOnly | vbInformation);
        return false;
    }
    case HopperTemplateSearch::LegacyOnly:
        // A lone .xlt is refused and its path shown; it is never opened.
        MsgBoxMultiLine(ReplacePlaceholders(GetLangString(5560, QString()), {QDir::toNativeSeparators(path)}),
                        vbOKOnly | vbExclamation);
        return false;
    case HopperTemplateSearch::Found:
        break;
    }

    // The password lives only here, and is wiped on every way out.
    QString password;
    // Declared before every early return below, so the guard covers all of them.
    auto wipe = qScopeGuard([&] { HopperWipe(password); });

    std::shared_ptr<OfficeWorkbook> workbook;
    // CreateExcelWorkbook shows its own message on failure.
    if (!CreateExcelWorkbook(workbook, path))
        return false;
    // From here the progress window is closed on every exit; the explicit calls before each
    // message close it before the dialog appears.
    auto progress = qScopeGuard([] { CloseExcelProgress(); });

    // The sheets written must be worksheets: checked before anything is written.
    const auto& sheets = workbook->Template()->Sheets();
    const QString nativePath = QDir::toNativeSeparators(path);
    // Sheet 5 is written, so at least five sheets are needed; the message shows how many were
    // found.
    if (sheets.size() < 5) {
        CloseExcelProgress();
        MsgBoxMultiLine(ReplacePlaceholders(GetLangString(5563, QString()),
                                            {nativePath, QString::number(sheets.size())}),
                        vbOKOnly | vbExclamation);
        return false;
    }
    for (const qint32 index : {1, 2, 5}) {
        // The template's sheet list is 0-based while the workbook's sheets are 1-based, hence
        // index - 1.
        if (sheets[index - 1].Kind != OfficeTemplatePackage::SheetKind::Worksheet) {
            CloseExcelProgress();
            MsgBoxMultiLine(ReplacePlaceholders(GetLangString(5564, QString()), {nativePath, QString::number(index)}),
                            vbOKOnly | vbExclamation);
            return false;
        }
    }
    // Asked only once the template is known to be usable: a refused template
    // never makes the user type a password for nothing.
    bool protectConfirmed = false;
    // When protection is not requested or no asker is given, protectConfirmed stays false and no
    // sheet is protected. Progress is closed first so that it is not shown alongside the password
    // dialog.
    if (protect && askPassword) {
        CloseExcelProgress();
        protectConfirmed = askPassword(password);
    }

    WriteHopperSummary(*workbook->Sheets(1), selection, QDateTime::currentDateTime());
    WriteHopperFileTables(*workbook->Sheets(5), selection.DataFiles);
    OfficeWorksheet& design = *workbook->Sheets(2);
    qint32 row = kHopperFirstRow;
    // row is reset before each block, so all three blocks start on the same row.
    WriteShearCellRows(design, HopperSeries(selection.ShearCellSeries), row);
    row = kHopperFirstRow;
    WriteWallFrictionRows(design, HopperSeries(selection.WallFrictionSeries), row);
    row = kHopperFirstRow;
    WriteCompressibilityRows(design, HopperSeries(selection.CompressibilitySeries), row);

    QString text = GetLangString(2791, QString());
    if (protectConfirmed) {
        // The password was already confirmed, so ProtectWorkbook does not ask again; the message
        // states whether every sheet was protected.
        const bool protectedAll = ProtectWorkbook(*workbook, password, askPassword);
        text += QStringLiteral("||") + GetLangString(3826, QString()) + QStringLiteral(": ")
                + GetLangString(protectedAll ? 3825 : 3824, QString());
    }
    // No longer needed once protection is done; the guard's later wipe then finds it empty.
    HopperWipe(password);

    QString saved;
    QString error;
    // Saved through SaveExportFileBy under the name "Hopper Design" as xlsx; saved also feeds the
    // failure message.
    const bool ok = SaveExportFileBy([&](clsSaveFile& file, QString& why) { return workbook->Save(file, why); },
                                     QStringLiteral("Hopper Design"), QStringLiteral("xlsx"), saved, error);
    CloseExcelProgress();
    if (!ok) {
        MsgBoxMultiLine(ReplacePlaceholders(GetLangString(5362, QString()), {QDir::toNativeSeparators(saved), error}),
                        vbOKOnly | vbExclamation);
        return false;
    }
    // savedPath is only set after a successful save.
    if (savedPath)
        *savedPath = saved;
    text += QStringLiteral("||") + GetLangString(2794, QString());
    MsgBoxMultiLine(text, vbOKOnly | vbInformation);
    OpenSavedFile(saved);
    return true;
}

} // namespace sorvala
