// The data-export workbook written from a report, and the Rep+VFR report.
#include "DataExportTestSupport.h"
#include "OfficeExportCapture.h"
#include "app/RecordingWindows.h"
#include "datafile/modRepVfr.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "foundation/modTitleWithUnits.h"
#include "model/DataGroupTestSupport.h"
#include "output/OfficeWorkbook.h"
#include "output/OfficeWorksheet.h"
#include "output/modExportData.h"
#include "output/modMSOffice.h"
#include "series/clsSeries.h"
#include "support/OfficeOracle.h"
#include "support/ScopedLocale.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cmath>

using namespace sorvala;
using test::CellFact;
using test::RepStep;

namespace {

using Kind = OfficeWorksheet::ValueKind;

// Keeps the items in the given order. In each pipe-separated item the first field is its column
// count, so "10|FILE_INFO" plus "3|YVALS|16|2" makes the 13 columns merged as A1:J1 and K1:M1.
std::shared_ptr<clsStringList> exportItems(const QStringList& items)
{
    auto list = std::make_shared<clsStringList>();
    for (const QString& item : items)
        list->AddStr(item);
    return list;
}

// A step's value as ExportDataPoint gives it, read back as a number.
double exportPoint(clsDataFile& file, qint32 mode, qint32 n, qint32 code)
{
    QString text;
    // Fails the test if the export call fails or its text isn't a number; the value then stays 0.
    EXPECT_TRUE(file.ExportDataPoint(mode, n, code, text));
    double value = 0;
    EXPECT_TRUE(TextToDouble(text, value)) << text.toStdString();
    return value;
}

// Three type-16 files; the second's material and notes are awkward.
QList<std::shared_ptr<clsDataFile>> summaryFiles()
{
    QList<std::shared_ptr<clsDataFile>> files;
    for (qint32 i = 1; i <= 3; ++i) {
        // The files are Powder_1 to Powder_3 with test numbers 11 to 13. The second file's
        // formula-like material and CRLF notes check that text is written literally.
        files.append(test::ExportBuiltFile(QStringLiteral("/data/Powder_%1.tzb").arg(i), [i](test::DataFileBuilder& b) {
            b.header().TestNumber = 10 + i;
            if (i == 2) {
                b.header().Material = QStringLiteral("=1+1");
                b.header().Notes = QStringLiteral("first\r\nsecond");
            }
        }));
    }
    return files;
}

QString sheetCell(const QString& sheet, const QString& cell)
{
    // The sheet-qualified key CellFact looks up, for example "Exported Data!A1".
    return sheet + u'!' + cell;
}

} // namespace

// The report's example: 13 columns, two heading rows and a row per file,
// saved and read back as the user's spreadsheet program would.
TEST(modExportData, SummaryWorkbookReadBack)
{
    test::ExportEnglishTexts english;
    test::ScopedExportCapture capture;
    // Windows are installed only for the write and removed afterwards, so later tests don't see
    // them.
    auto windows = std::make_shared<test::RecordingWindows>();
    App().SetWindows(windows);
    auto files = summaryFiles();
    QStringList texts;
    qint32 finals = 0;
    // The arguments are the files, the items, the date format, the merge flag (false in
    // NoMergeReadBack) and a progress callback that counts the texts flagged final.
    const bool written = WriteExportWorkbook(files, *exportItems({"10|FILE_INFO", "3|YVALS|16|2"}),
                                             QStringLiteral("dd/mm/yyyy hh:mm"), true,
                                             [&](const QString& text, bool final) {
                                                 texts.append(text);
                                                 finals += final ? 1 : 0;
                                             });
    App().SetWindows(nullptr);
    ASSERT_TRUE(written);
    ASSERT_EQ(capture.Opened().size(), 1);
    // Every progress text, the last one marked.
    EXPECT_EQ(texts.first(), QStringLiteral("Creating Excel Spreadsheet..."));
    // The percentage in the user's number format.
    EXPECT_EQ(texts.last(), QStringLiteral("Exporting Data File 3 of 3: ") + FormatWithDecimals(100.0, 1) + u'%');
    // The percentage restarts for each file, so file 2 is first reported at 0.
    EXPECT_TRUE(texts.contains(QStringLiteral("Exporting Data File 2 of 3: ") + FormatWithDecimals(0.0, 1) + u'%'));
    // Two texts of its own, plus for each of the 3 files 2 texts and one per column (13): 2 + 3 ×
    // 15 = 47.
    EXPECT_EQ(texts.size(), 2 + 3 * (2 + 13));
    EXPECT_EQ(finals, 1);

    const auto facts = capture.LastFacts();
    const QString data = QStringLiteral("Exported Data");
    const QString report = QStringLiteral("Column Report");
    EXPECT_EQ(facts.value(QStringLiteral("sheets")), QStringLiteral("Exported Data,Column Report"));
    EXPECT_EQ(facts.value(data + QStringLiteral("!merges")), QStringLiteral("A1:J1,K1:M1"));
    // No formulas anywhere: the "=1+1" material is stored as a string.
    EXPECT_EQ(facts.value(data + QStringLiteral("!formulas")), QStringLiteral("0"));

    const QString yName = YByShortNameWithUnits(2);
    struct Expect {
        const char* cell;
        QString value;
        const char* type;
        const char* format;
    };
    // Row 1 holds the group headings, row 2 the column titles and rows 3 to 5 one file each. C4
    // and F4 therefore belong to the second file, and I3 is the first file's date with the date
    // format passed in.
    const QList<Expect> cells = {
        {"A1", "File Information", "s", "General"},
        {"K1", AnalysisTypeFullName(16) + QStringLiteral(" (Raw Data)"), "s", "General"},
        {"A2", "File Name", "s", "General"},
        {"I2", "Date/Time", "s", "General"},
        {"J2", "Notes", "s", "General"},
        {"K2", QStringLiteral("[1] ") + yName, "s", "General"},
        {"M2", QStringLiteral("[3] ") + yName, "s", "General"},
        {"A3", "Powder_1", "s", "General"},
        {"B3", AnalysisTypeFullName(16), "s", "General"},
        {"C4", "=1+1", "s", "General"},
        {"F4", "12", "n", "General"},
        {"I3", "2023-03-15 10:30:00", "d", "dd/mm/yyyy hh:mm"},
    };
    for (const Expect& e : cells) {
        SCOPED_TRACE(e.cell);
        const QString cell = sheetCell(data, QString::fromLatin1(e.cell));
        EXPECT_EQ(CellFact(facts, cell, QStringLiteral("v")), e.value);
        EXPECT_EQ(CellFact(facts, cell, QStringLiteral("t")), QString::fromLatin1(e.type));
        EXPECT_EQ(CellFact(facts, cell, QStringLiteral("fmt")), QString::fromLatin1(e.format));
    }
    // Files k sit in rows 3 to 5 and steps j in columns K to M. Each value must match
    // ExportDataPoint(2, j, 2) to within 1e-3 and show two decimals.
    for (qint32 k = 0; k < 3; ++k) {
        for (qint32 j = 0; j < 3; ++j) {
            SCOPED_TRACE(k * 10 + j);
            const QString cell = sheetCell(data, ExcelCellAddress(k + 3, 11 + j));
            EXPECT_NEAR(CellFact(facts, cell, QStringLiteral("v")).toDouble(), exportPoint(*files[k], 2, j, 2), 1e-3);
            EXPECT_EQ(CellFact(facts, cell, QStringLiteral("fmt")), QStringLiteral("0.00"));
        }
    }
    // Row 6 is past the last file, so no cell fact exists.
    EXPECT_EQ(CellFact(facts, sheetCell(data, QStringLiteral("A6")), QStringLiteral("v")), QStringLiteral("<none>"));

    // Headings bold and grey with medium lines; blocks yellow then blue, with
    // medium edges and thin lines inside.
    for (const char* cell : {"A1", "A2", "K2"}) {
        SCOPED_TRACE(cell);
        const QString name = sheetCell(data, QString::fromLatin1(cell));
        EXPECT_EQ(CellFact(facts, name, QStringLiteral("b")), QStringLiteral("1"));
        EXPECT_EQ(CellFact(facts, name, QStringLiteral("fill")), QStringLiteral("D9D9D9"));
        EXPECT_EQ(CellFact(facts, name, QStringLiteral("T")), QStringLiteral("medium"));
        EXPECT_EQ(CellFact(facts, name, QStringLiteral("B")), QStringLiteral("medium"));
        EXPECT_EQ(CellFact(facts, name, QStringLiteral("h")), QStringLiteral("center"));
    }
    const auto fact = [&](const char* cell, const char* field) {
        return CellFact(facts, sheetCell(data, QString::fromLatin1(cell)), QString::fromLatin1(field));
    };
    // Yellow spans the first item's whole block down to J5. The second item starts blue at K3.
    EXPECT_EQ(fact("A3", "fill"), QStringLiteral("FFFFCC"));
    EXPECT_EQ(fact("J5", "fill"), QStringLiteral("FFFFCC"));
    EXPECT_EQ(fact("K3", "fill"), QStringLiteral("CCECFF"));
    // Block edges are medium and lines inside a block are thin, on both sides of each cell.
    EXPECT_EQ(fact("A3", "L"), QStringLiteral("medium"));
    EXPECT_EQ(fact("B3", "L"), QStringLiteral("thin"));
    EXPECT_EQ(fact("B3", "T"), QStringLiteral("thin"));
    EXPECT_EQ(fact("J3", "R"), QStringLiteral("medium"));
    EXPECT_EQ(fact("K4", "L"), QStringLiteral("medium"));
    EXPECT_EQ(fact("M4", "R"), QStringLiteral("medium"));
    EXPECT_EQ(fact("A3", "b"), QStringLiteral("0"));

    // One row per column on the report sheet; the date title carries the format.
    EXPECT_EQ(CellFact(facts, sheetCell(report, QStringLiteral("A1")), QStringLiteral("v")), QStringLiteral("Column Number"));
    EXPECT_EQ(CellFact(facts, sheetCell(report, QStringLiteral("C1")), QStringLiteral("b")), QStringLiteral("1"));
    for (qint32 c = 1; c <= 13; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(CellFact(facts, sheetCell(report, QStringLiteral("A%1").arg(c + 1)), QStringLiteral("v")),
                  QString::number(c));
        EXPECT_EQ(CellFact(facts, sheetCell(report, QStringLiteral("C%1").arg(c + 1)), QStringLiteral("v")),
                  CellFact(facts, sheetCell(data, ExcelCellAddress(2, c)), QStringLiteral("v")));
    }
    EXPECT_EQ(CellFact(facts, sheetCell(report, QStringLiteral("B14")), QStringLiteral("v")),
              AnalysisTypeFullName(16) + QStringLiteral(" (Raw Data)"));
    // Thirteen columns fill rows 2 to 14, so row 15 is absent.
    EXPECT_EQ(CellFact(facts, sheetCell(report, QStringLiteral("A15")), QStringLiteral("v")), QStringLiteral("<none>"));
    // Only the Date/Time title (data column 9, report row 10) carries the date format as a
    // comment.
    EXPECT_EQ(facts.value(report + QStringLiteral("!comment!C10")), QStringLiteral("dd/mm/yyyy hh:mm"));
    EXPECT_FALSE(facts.contains(report + QStringLiteral("!comment!C9")));

    if (test::OfficeReaderSkipped())
        GTEST_SKIP() << "LibreOffice's reading is checked in the whole run";
    // LibreOffice reads the same values.
    // A folder of this run's own: the program runs twice at once (whole and in German).
    QTemporaryDir csvDir;
    const QString outDir = csvDir.filePath(QStringLiteral("csv"));
    // One CSV per sheet; two sheets give two files.
    const QStringList csv = test::ConvertWithOffice({capture.Opened().last()}, test::OfficeCsvEverySheet(), outDir);
    ASSERT_EQ(csv.size(), 2);
    QFile dataCsv(QDir(outDir).filePath(QFileInfo(csv.filter(QStringLiteral("Exported Data")).value(0)).fileName()));
    ASSERT_TRUE(dataCsv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(dataCsv.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Two heading rows plus three file rows.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("\"File Information\"")));
    EXPECT_TRUE(lines[3].contains(QStringLiteral("\"=1+1\""))) << lines[3].toStdString();
    // Line breaks of the notes as "|" (the facts above use "|" themselves).
    EXPECT_TRUE(lines[3].contains(QStringLiteral("\"first|second\""))) << lines[3].toStdString();
    // The first file's date appears in the dd/mm/yyyy hh:mm format it was given.
    EXPECT_TRUE(lines[2].contains(QStringLiteral("15/03/2023 10:30"))) << lines[2].toStdString();
}

// Reports that vary one thing each, read from the workbook model.
TEST(modExportData, ReportVariantsTable)
{
    test::ExportEnglishTexts english;
    auto f16 = test::ExportBuiltFile(QStringLiteral("/data/A.tzb"));
    auto f33 = test::ExportBuiltFile(QStringLiteral("/data/B.tzb"));
    // Only the analysis type is changed, so the three files differ in which items apply to them.
    f33->AnalysisTypeID(33);
    auto f64 = test::ExportBuiltFile(QStringLiteral("/data/C.tzb"));
    f64->AnalysisTypeID(64);
    const QList<std::shared_ptr<clsDataFile>> files = {f16, f33, f64};

    OfficeWorkbook book;
    // The model is filled without saving. YVALS takes columns 1 and 2, AT takes columns 3 to 5 and
    // XVALS takes column 6.
    ASSERT_TRUE(FillExportWorkbook(book, files, *exportItems({"2|YVALS|16|2", "3|AT|64", "1|XVALS|16|3"}),
                                   QString(), true, {}));
    // Two sheets: the data sheet and the column report.
    ASSERT_EQ(book.SheetsCount(), 2);
    OfficeWorksheet& data = *book.Sheets(1);
    // The type-33 file leaves the type-16 columns empty; the type-64 file
    // alone has AT values, its third column "Error".
    EXPECT_EQ(data.CellKind(3, 1), Kind::Number);
    EXPECT_EQ(data.CellKind(4, 1), Kind::Empty);
    EXPECT_EQ(data.CellKind(4, 2), Kind::Empty);
    EXPECT_EQ(data.CellKind(4, 6), Kind::Empty);
    EXPECT_EQ(data.CellKind(3, 3), Kind::Empty);
    EXPECT_EQ(data.CellText(2, 5), QStringLiteral("Error"));
    EXPECT_EQ(data.CellText(5, 5), QStringLiteral("Error"));
    EXPECT_EQ(data.CellText(2, 3), FileVariableText(29, true));
    EXPECT_EQ(data.CellText(2, 6), QStringLiteral("[1] ") + XByShortNameWithUnits(3, QString(), nullptr));
    EXPECT_NEAR(data.CellNumber(3, 6), exportPoint(*f16, 1, 0, 3), 1e-3);
    // Items alternate yellow and blue.
    EXPECT_EQ(data.ResolvedFormat(3, 2).a[OfficeWorksheet::A_Fill].i1, 0xFFFFCC);
    EXPECT_EQ(data.ResolvedFormat(3, 3).a[OfficeWorksheet::A_Fill].i1, 0xCCECFF);
    EXPECT_EQ(data.ResolvedFormat(3, 6).a[OfficeWorksheet::A_Fill].i1, 0xFFFFCC);

    // A step beyond the file's steps gives "Error" as text, without a format.
    OfficeWorkbook wide;
    // Four YVALS columns. Column 3 still holds a number with the 0.00 format, while column 4's
    // step lies beyond the file.
    ASSERT_TRUE(FillExportWorkbook(wide, {f16}, *exportItems({"4|YVALS|16|2"}), QString(), true, {}));
    EXPECT_EQ(wide.Sheets(1)->CellText(3, 4), QStringLiteral("Error"));
    EXPECT_EQ(wide.Sheets(1)->ResolvedFormat(3, 4).a[OfficeWorksheet::A_NumFmt].text, QString());
    EXPECT_EQ(wide.Sheets(1)->ResolvedFormat(3, 3).a[OfficeWorksheet::A_NumFmt].text, QStringLiteral("0.00"));
    // One item: all yellow.
    EXPECT_EQ(wide.Sheets(1)->ResolvedFormat(3, 4).a[OfficeWorksheet::A_Fill].i1, 0xFFFFCC);

    // FILE_INFO beyond ten columns repeats "Notes" and stays empty; the
    // type-16 file data titles BFE with its units.
    OfficeWorkbook info;
    // Twelve FILE_INFO columns take 1 to 12, AT takes 13 to 18 (BFE in 15, SE in 18) and the DER
    // item takes 19.
    ASSERT_TRUE(FillExportWorkbook(info, {f16}, *exportItems({"12|FILE_INFO", "6|AT|16", "1|DER|Big Bag"}),
                                   QString(), true, {}));
    OfficeWorksheet& sheet = *info.Sheets(1);
    EXPECT_EQ(sheet.CellText(2, 11), QStringLiteral("Notes"));
    EXPECT_EQ(sheet.CellText(2, 12), QStringLiteral("Notes"));
    EXPECT_EQ(sheet.CellKind(3, 11), Kind::Empty);
    EXPECT_EQ(sheet.CellText(2, 15), TitleWithUnits(QStringLiteral("BFE"), QStringLiteral("mJ")));
    EXPECT_EQ(sheet.CellText(2, 18), TitleWithUnits(QStringLiteral("SE"), QStringLiteral("mJ/g")));
    EXPECT_EQ(sheet.CellText(1, 19), QStringLiteral("User Value"));
    EXPECT_EQ(sheet.CellText(2, 19), QStringLiteral("Big Bag"));
    EXPECT_EQ(sheet.CellKind(3, 19), Kind::Empty);
    // An empty date format falls back to the default one.
    EXPECT_EQ(sheet.CellKind(3, 9), Kind::DateTime);
    EXPECT_EQ(sheet.ResolvedFormat(3, 9).a[OfficeWorksheet::A_NumFmt].text, QStringLiteral("dd/mm/yyyy hh:mm"));

    // An empty report writes nothing.
    OfficeWorkbook none;
    // An empty list returns false; the book is left with three sheets instead of a report's two.
    EXPECT_FALSE(FillExportWorkbook(none, files, clsStringList(), QString(), true, {}));
    EXPECT_EQ(none.SheetsCount(), 3);
}

// Without merging, each group text stands in its item's first column only,
// row 1 is left-aligned and has no lines inside an item.
TEST(modExportData, NoMergeReadBack)
{
    test::ExportEnglishTexts english;
    test::ScopedExportCapture capture;
    auto files = summaryFiles();
    // Three FILE_INFO columns take A to C and two YVALS columns take D and E; false turns merging
    // off.
    ASSERT_TRUE(WriteExportWorkbook(files, *exportItems({"3|FILE_INFO", "2|YVALS|16|2"}), QStringLiteral("yyyy-mm-dd"),
                                    false, {}));
    const auto facts = capture.LastFacts();
    const QString data = QStringLiteral("Exported Data");
    EXPECT_EQ(facts.value(data + QStringLiteral("!merges")), QString());
    const auto fact = [&](const char* cell, const char* field) {
        return CellFact(facts, sheetCell(data, QString::fromLatin1(cell)), QString::fromLatin1(field));
    };
    EXPECT_EQ(fact("A1", "v"), QStringLiteral("File Information"));
    EXPECT_EQ(fact("B1", "v"), QString());
    EXPECT_EQ(fact("D1", "v"), AnalysisTypeFullName(16) + QStringLiteral(" (Raw Data)"));
    EXPECT_EQ(fact("A1", "h"), QStringLiteral("left"));
    EXPECT_EQ(fact("A2", "h"), QStringLiteral("center"));
    EXPECT_EQ(fact("A1", "R"), QString());
    EXPECT_EQ(fact("B1", "L"), QString());
    EXPECT_EQ(fact("A1", "L"), QStringLiteral("medium"));
    EXPECT_EQ(fact("C1", "R"), QStringLiteral("medium"));
    EXPECT_EQ(fact("A2", "R"), QStringLiteral("thin"));
}

// A file shown by a series of its group's main graph gives the raw-data
// titles that series' column marker.
class ExportSeriesTitles : public test::GroupSession {};

TEST_F(ExportSeriesTitles, TitleWithSeriesMarker)
{
    const test::ExportEnglishTexts english;
    // A type-31 file whose original program type is 16, with two traverse data sets, is imported
    // into the group session.
    test::DataFileBuilder builder(31);
    builder.header().OriginalProgramTypeID = 16;
    for (qint32 i = 0; i < 2; ++i)
        builder.AppendDataSet(test::DataFileBuilder::DataSet::Traverse(0, 6, 74.0F, 10.0F));
    const auto added = Import({{QStringLiteral("Shown"), builder}});
    ASSERT_EQ(added.Count(), 1);
    const auto file = added.Item(1);
    std::shared_ptr<clsSeries> series;
    // The type-16 series of the group's main graph that shows this file.
    ASSERT_TRUE(file->FindSeriesWithDataFile(series, 16));

    OfficeWorkbook book;
    ASSERT_TRUE(FillExportWorkbook(book, {file}, *exportItems({"2|YVALS|16|2", "1|XVALS|16|3"}), QString(), true, {}));
    for (qint32 j = 0; j < 2; ++j) {
        SCOPED_TRACE(j);
        // The title is built as "[n] name @ marker". The same text appears in the data sheet's row
        // 2 and in column C of the report row for that column.
        const QString title = QStringLiteral("[%1] ").arg(j + 1) + YByShortNameWithUnits(2) + QStringLiteral(" @ ")
                              + series->TableData_ColumnMarkerText(j, 1);
        EXPECT_EQ(book.Sheets(1)->CellText(2, j + 1), title);
        EXPECT_EQ(book.Sheets(2)->CellText(j + 2, 3), title);
        // A non-empty marker ensures the " @ " suffix really gets compared.
        EXPECT_FALSE(series->TableData_ColumnMarkerText(j, 1).isEmpty());
    }
    EXPECT_EQ(book.Sheets(1)->CellText(2, 3), QStringLiteral("[1] ") + XByShortNameWithUnits(3, QString(), nullptr)
                                                  + QStringLiteral(" @ ") + series->TableData_ColumnMarkerText(0, 0));
}

TEST(modExportData, StatusThrottlePaintsAtMostTenTimesASecond)
{
    qint64 now = 5000;
    // The interval is 100 clock units, and the clock is injected so time advances only when the
    // test moves it.
    ExportStatusThrottle throttle(100);
    throttle.SetClock([&now] { return now; });
    // Nothing has been painted before, so the first text paints.
    EXPECT_TRUE(throttle.ShouldPaint(false));
    qint32 painted = 0;
    // A thousand texts within a tenth of a second paint none.
    for (qint32 i = 0; i < 1000; ++i) {
        // The clock moves one unit every tenth call from i = 10 on, which is 99 steps, so all
        // texts fall before 5000 + 100.
        now += i > 0 && i % 10 == 0 ? 1 : 0;
        painted += throttle.ShouldPaint(false) ? 1 : 0;
    }
    EXPECT_EQ(now, 5099);
    EXPECT_EQ(painted, 0);
    // The first text a whole tenth after the last painted one paints, the next not.
    now += 1;
    // At 5100, exactly 100 after the last paint, the text paints. At 5199 it is 99 after, so the
    // next does not.
    EXPECT_TRUE(throttle.ShouldPaint(false));
    now += 99;
    EXPECT_FALSE(throttle.ShouldPaint(false));
    // The final text always paints.
    EXPECT_TRUE(throttle.ShouldPaint(true));
    // An interval of 0 paints on every call.
    ExportStatusThrottle never(0);
    never.SetClock([&now] { return now; });
    EXPECT_TRUE(never.ShouldPaint(false));
    EXPECT_TRUE(never.ShouldPaint(false));
    // The steady clock of the program: the first text paints.
    ExportStatusThrottle steady(100);
    EXPECT_TRUE(steady.ShouldPaint(false));
}

// ---------------------------------------------------------------------------
// The Rep+VFR report

namespace {

// Expands run lengths, so {{2, U}} gives two conditioning steps in a row.
QList<RepStep> repSteps(std::initializer_list<std::pair<qint32, RepStep>> runs)
{
    QList<RepStep> steps;
    for (const auto& [count, kind] : runs) {
        for (qint32 i = 0; i < count; ++i)
            steps.append(kind);
    }
    return steps;
}

float totalEnergy(const clsDataFile& file, qint32 index)
{
    float lo = -1.0F;
    float hi = -1.0F;
    // The data set list is 1-based, so step index i reads item i + 1. The test compares its total
    // energy, YValue(2, …).
    return file.DSList().Item(index + 1)->YValue(2, lo, hi, 0);
}

// The column of a step name in row 1 of a sheet; 0 when none.
qint32 stepColumn(const OfficeWorksheet& sheet, const QString& name)
{
    // Step columns start at 14, after the 13 fixed columns, and are searched up to 300.
    for (qint32 c = 14; c <= 300; ++c) {
        if (sheet.CellText(1, c) == name)
            return c;
    }
    return 0;
}

} // namespace

TEST(modExportData, RepVfrStepNames)
{
    test::ExportEnglishTexts english;
    const auto file = test::RepVfrFile(QStringLiteral("/data/rep.tzb"), repSteps({{1, RepStep::TestDown}, {1, RepStep::ConditioningUp}}));
    // The cycle number rises after each conditioning step, while T numbers count test steps across
    // cycles: the third step is C2_Dn_T2.
    EXPECT_EQ(RepVfrStepName(*file->DSList().Item(1)), QStringLiteral("C1_Dn_T1"));
    EXPECT_EQ(RepVfrStepName(*file->DSList().Item(2)), QStringLiteral("C1_Up_C"));
    EXPECT_EQ(RepVfrStepName(*file->DSList().Item(3)), QStringLiteral("C2_Dn_T2"));
    EXPECT_EQ(GetEqnValueOrDash(*file, QStringLiteral("No Such Value")), QStringLiteral("-"));
}

// Files of one structure share their step columns; another structure adds
// columns after them, and a step a file lacks leaves its cell empty.
TEST(modExportData, RepVfrWorkbook)
{
    test::ExportEnglishTexts english;
    const RepStep D = RepStep::TestDown;
    const RepStep U = RepStep::ConditioningUp;
    // The first file gives C1_Dn_T1 in column 14, C2_Dn_T2 to T66 in columns 15 to 79 and
    // C3_Dn_T67 in column 80.
    auto f1 = test::RepVfrFile(QStringLiteral("/data/rep1.tzb"), repSteps({{1, D}, {1, U}, {65, D}, {1, U}, {1, D}}),
                               [](test::DataFileBuilder& b) {
                                   test::DataFileBuilder::AnalysisMacro bfe;
                                   bfe.Name = QStringLiteral("BFE");
                                   bfe.Text = QStringLiteral("1234.5");
                                   bfe.Units = QStringLiteral("mJ");
                                   b.AppendAnalysisMacro(bfe);
                                   // The one file that records a split.
                                   b.header().SplitMass = 43.1F;
                                   b.AppendTestInformation(test::DataFileBuilder::TestInformation());
                               });
    // The last two conditioning steps: one followed by another, one by nothing.
    // No split recorded, though its header holds a mass.
    auto f2 = test::RepVfrFile(QStringLiteral("/data/rep2.tzb"), repSteps({{1, D}, {1, U}, {65, D}, {2, U}}),
                               [](test::DataFileBuilder& b) { b.header().SplitMass = 12.5F; });
    // An extra cycle in the middle.
    auto f3 = test::RepVfrFile(QStringLiteral("/data/rep3.tzb"),
                               repSteps({{1, D}, {1, U}, {32, D}, {1, U}, {32, D}, {1, U}, {1, D}}));
    auto other = test::ExportBuiltFile(QStringLiteral("/data/other.tzb"));
    ASSERT_TRUE(f1->Is_25mm_REP_VFR());
    ASSERT_TRUE(f3->Is_25mm_REP_VFR());
    // The note on step 1 becomes the comment on N1, the C1_Dn_T1 heading.
    f1->DSList().Item(1)->AddNote(QStringLiteral("first test"));

    test::ScopedExportCapture capture;
    OfficeWorkbook book;
    // The non-Rep+VFR file gets no row, so rows 2, 3 and 4 are rep1, rep2 and rep3.
    ExportRepVFRWorkbook(book, {f1, other, f2, f3});
    OfficeWorksheet& up = *book.Sheets(1);
    OfficeWorksheet& down = *book.Sheets(2);
    EXPECT_EQ(up.Name(), QStringLiteral("Rep+VFR Up Data"));
    EXPECT_EQ(down.Name(), QStringLiteral("Rep+VFR Down Data"));

    // Down: names in order of first appearance.
    EXPECT_EQ(down.CellText(1, 13), QStringLiteral("CBD (g/ml)"));
    EXPECT_EQ(down.CellText(1, 14), QStringLiteral("C1_Dn_T1"));
    EXPECT_EQ(down.CellText(1, 15), QStringLiteral("C2_Dn_T2"));
    EXPECT_EQ(down.CellText(1, 79), QStringLiteral("C2_Dn_T66"));
    EXPECT_EQ(down.CellText(1, 80), QStringLiteral("C3_Dn_T67"));
    EXPECT_EQ(down.CellText(1, 81), QStringLiteral("C3_Dn_T34"));
    EXPECT_EQ(down.CellText(1, 113), QStringLiteral("C4_Dn_T66"));
    EXPECT_EQ(down.CellKind(1, 114), Kind::Empty);
    // Up: only conditioning steps followed by a test step.
    EXPECT_EQ(up.CellText(1, 14), QStringLiteral("C1_Up_C"));
    EXPECT_EQ(up.CellText(1, 15), QStringLiteral("C2_Up_C"));
    EXPECT_EQ(up.CellText(1, 16), QStringLiteral("C3_Up_C"));
    EXPECT_EQ(up.CellKind(1, 17), Kind::Empty);

    struct Value {
        const char* what;
        OfficeWorksheet* sheet;
        qint32 row;
        const char* name;
        const clsDataFile* file;
        qint32 step; // -1: the cell stays empty
    };
    // Step indexes are 0-based positions in each file. In the first file, T34 sits at index 34
    // (index 1 is conditioning); in the third file, cycle 3's T34 sits at 35, after conditioning
    // at 34.
    const QList<Value> values = {
        {"f1 first test", &down, 2, "C1_Dn_T1", f1.get(), 0},
        {"f2 first test", &down, 3, "C1_Dn_T1", f2.get(), 0},
        {"f3 first test", &down, 4, "C1_Dn_T1", f3.get(), 0},
        {"f1 T34 of cycle 2", &down, 2, "C2_Dn_T34", f1.get(), 34},
        {"f3 lacks T34 of cycle 2", &down, 4, "C2_Dn_T34", nullptr, -1},
        {"f3 T34 of cycle 3", &down, 4, "C3_Dn_T34", f3.get(), 35},
        {"f1 lacks T34 of cycle 3", &down, 2, "C3_Dn_T34", nullptr, -1},
        {"f2 lacks T67", &down, 3, "C3_Dn_T67", nullptr, -1},
        {"f1 T67", &down, 2, "C3_Dn_T67", f1.get(), 68},
        {"f1 conditioning of cycle 2", &up, 2, "C2_Up_C", f1.get(), 67},
        {"f2 conditioning followed by conditioning", &up, 3, "C2_Up_C", nullptr, -1},
        {"f3 conditioning of cycle 2", &up, 4, "C2_Up_C", f3.get(), 34},
        {"f3 conditioning of cycle 3", &up, 4, "C3_Up_C", f3.get(), 67},
    };
    for (const Value& v : values) {
        SCOPED_TRACE(v.what);
        const qint32 column = stepColumn(*v.sheet, QString::fromLatin1(v.name));
        ASSERT_GT(column, 13);
        if (v.step < 0) {
            EXPECT_EQ(v.sheet->CellKind(v.row, column), Kind::Empty);
        } else {
            EXPECT_EQ(v.sheet->CellKind(v.row, column), Kind::Number);
            EXPECT_FLOAT_EQ(static_cast<float>(v.sheet->CellNumber(v.row, column)), totalEnergy(*v.file, v.step));
        }
    }
    // The fixed columns, both sheets alike; only the files of the test.
    for (OfficeWorksheet* sheet : {&up, &down}) {
        SCOPED_TRACE(sheet->Name().toStdString());
        EXPECT_EQ(sheet->CellText(2, 1), QStringLiteral("rep1.tzb"));
        EXPECT_EQ(sheet->CellText(4, 1), QStringLiteral("rep3.tzb"));
        EXPECT_EQ(sheet->CellKind(5, 1), Kind::Empty);
        // The fixed columns hold the name in 1, a number in 4 and a date in 5. Column 7 is the BFE
        // macro value, "-" for the second file. Columns 12 and 13 are "-" for the second file as
        // text.
        EXPECT_EQ(sheet->CellKind(2, 4), Kind::Number);
        EXPECT_EQ(sheet->CellKind(2, 5), Kind::DateTime);
        EXPECT_EQ(sheet->CellNumber(2, 7), 1234.5);
        EXPECT_EQ(sheet->CellText(3, 7), QStringLiteral("-"));
        // No SE equation: "-" as text.
        EXPECT_EQ(GetEqnValueOrDash(*f2, QStringLiteral("SE")), QStringLiteral("-"));
        EXPECT_EQ(sheet->CellKind(3, 12), Kind::Text);
        EXPECT_EQ(sheet->CellText(3, 12), QStringLiteral("-"));
        EXPECT_EQ(sheet->CellText(3, 13), QStringLiteral("-"));
        EXPECT_EQ(sheet->ResolvedFormat(2, 10).a[OfficeWorksheet::A_NumFmt].text, QStringLiteral("0.00"));
        // The split mass of the file with a split; "-" for a file without
        // one, whose header holds a mass nobody weighed.
        EXPECT_EQ(sheet->CellKind(2, 11), Kind::Number);
        EXPECT_FLOAT_EQ(static_cast<float>(sheet->CellNumber(2, 11)), 43.1F);
        EXPECT_EQ(sheet->CellKind(3, 11), Kind::Text);
        EXPECT_EQ(sheet->CellText(3, 11), QStringLiteral("-"));
    }

    // Saved and read back: borders, shades, comments.
    ASSERT_TRUE(ShowWorkbook(book));
    const auto facts = capture.LastFacts();
    const auto fact = [&](const QString& sheet, const QString& cell, const char* field) {
        return CellFact(facts, sheet + u'!' + cell, QString::fromLatin1(field));
    };
    const QString downName = QStringLiteral("Rep+VFR Down Data");
    const QString upName = QStringLiteral("Rep+VFR Up Data");
    // Three files: the borders reach row 3 + 101 = 104 after the file rows.
    EXPECT_EQ(fact(downName, QStringLiteral("M104"), "R"), QStringLiteral("thin"));
    EXPECT_NE(fact(downName, QStringLiteral("M105"), "R"), QStringLiteral("thin"));
    EXPECT_EQ(fact(downName, ExcelCellAddress(104, 113), "R"), QStringLiteral("thin"));
    EXPECT_EQ(fact(upName, QStringLiteral("P104"), "R"), QStringLiteral("thin"));
    EXPECT_EQ(fact(downName, QStringLiteral("A1"), "fill"), QStringLiteral("D9D9D9"));
    EXPECT_EQ(fact(downName, QStringLiteral("N1"), "fill"), QStringLiteral("D9D9D9"));
    EXPECT_EQ(fact(downName, QStringLiteral("A1"), "B"), QStringLiteral("thin"));
    EXPECT_EQ(fact(downName, QStringLiteral("A1"), "b"), QStringLiteral("1"));
    EXPECT_EQ(fact(downName, QStringLiteral("N1"), "b"), QStringLiteral("1"));
    // Step cells in data rows get the light shade, including far down at row 50, while fixed cells
    // in data rows get none.
    EXPECT_EQ(fact(downName, QStringLiteral("N2"), "fill"), QStringLiteral("F2F2F2"));
    EXPECT_EQ(down.ResolvedFormat(50, 14).a[OfficeWorksheet::A_Fill].i1, 0xF2F2F2);
    EXPECT_EQ(fact(downName, QStringLiteral("A3"), "fill"), QString());
    EXPECT_EQ(facts.value(downName + QStringLiteral("!comment!N1")), QStringLiteral("first test"));
    EXPECT_EQ(fact(downName, QStringLiteral("E2"), "t"), QStringLiteral("d"));
}

TEST(modExportData, RepVfrWithoutFiles)
{
    test::ExportEnglishTexts english;
    OfficeWorkbook book;
    ExportRepVFRWorkbook(book, {test::ExportBuiltFile(QStringLiteral("/data/plain.tzb"))});
    // With no Rep+VFR file, only this bold message is written on the first sheet, which keeps the
    // name Sheet1.
    EXPECT_EQ(book.Sheets(1)->CellText(1, 1), QStringLiteral("[No Rep+VFR files available]"));
    EXPECT_EQ(book.Sheets(1)->ResolvedFormat(1, 1).a[OfficeWorksheet::A_Bold].i1, 1);
    EXPECT_EQ(book.Sheets(1)->CellKind(1, 2), Kind::Empty);
    EXPECT_EQ(book.Sheets(1)->Name(), QStringLiteral("Sheet1"));
}
