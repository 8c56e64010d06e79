#include "OfficeTestSupport.h"
#include "support/OfficeOracle.h"
#include "output/OfficeWorkbook.h"
#include "output/OfficeWorksheet.h"
#include "output/modMSOffice.h"
#include "support/ChildProcess.h"
#include "support/MountHelpers.h"
#include "support/SaveLeftovers.h"
#include "support/ScopedTextTables.h"
#include "support/SyscallFaults.h"
#include "foundation/MlStringModule.h"
#include "output/OfficeTemplatePackage.h"
#include "output/modExportFiles.h"
#include "output/modExportMacros.h"
#include "support/PipeAtOpen.h"
#include "output/modZipParts.h"
#include "foundation/modFiles.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTime>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zip.h>

#include <csignal>
#include <cmath>
#include <optional>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

using namespace sorvala;

namespace {

QString savedWorkbookPath(const QTemporaryDir& dir, const OfficeWorkbook& book, const QString& name,
                          bool normalMode = false)
{
    const QString path = dir.filePath(name);
    QString error;
    EXPECT_TRUE(book.Save(path, error, normalMode)) << error.toStdString();
    return path;
}

// A plain workbook of two sheets saved as "template.xlsx" in the folder and read
// back as the package a template save starts from.
std::shared_ptr<OfficeTemplatePackage> savedTemplatePackage(const QTemporaryDir& dir, QString& templatePath)
{
    {
        OfficeWorkbook plain(2);
        plain.Sheets(1)->Cells(1, 1).SetText(QStringLiteral("from the template"));
        templatePath = savedWorkbookPath(dir, plain, QStringLiteral("template.xlsx"));
    }
    OfficeTemplatePackage::Refusal refusal = OfficeTemplatePackage::Refusal::None;
    QString openError;
    auto package = OfficeTemplatePackage::Open(templatePath, refusal, openError);
    EXPECT_TRUE(package) << openError.toStdString();
    return package;
}

// A workbook built through every member.
void officeBuildEveryMember(OfficeWorkbook& book)
{
    book.Colors(15, 0xEAEAEA);
    OfficeWorksheet* first = book.AddSheet(); // in front of Sheet1, active
    ASSERT_TRUE(first->Name(QStringLiteral("Test(1)")));
    ASSERT_TRUE(book.DeleteSheet(3)); // Sheet2
    OfficeWorksheet& s = *first;

    OfficeRange a1 = s.Cells(1, 1);
    a1.SetText(QStringLiteral("Header"));
    a1.FontBold(true);
    a1.AddComment(QStringLiteral("a note"));
    s.Cells(2, 2).SetNumber(1.5);
    s.Cells(2, 2).NumberFormat(QStringLiteral("0.00"));
    s.Cells(3, 2).SetNumber(7.4);
    s.Cells(3, 2).NumberFormat(QStringLiteral("0"));
    s.Cells(4, 2).SetText(QStringLiteral("=1+1"));
    s.Cells(4, 2).NumberFormat(QStringLiteral("@"));
    s.Cells(5, 2).SetDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7), Qt::UTC));
    s.Cells(5, 2).NumberFormat(QStringLiteral("dd/mm/yyyy hh:mm"));
    // Fills: palette 15, theme tints over whole columns, RGB.
    s.Cells(1, 3).InteriorColorIndex(15);
    s.Cells(1, 3).InteriorPattern(1);
    ShadeExcelRange(s, 4, 0);
    s.Cells(2, 4).SetNumber(4);
    ShadeExcelRange(s, 5, 1);
    s.Cells(2, 5).SetNumber(5);
    s.Cells(2, 6).InteriorColor(0xFFFFCC);
    s.Cells(3, 6).InteriorColor(0xCCECFF);
    s.Cells(3, 6).InteriorTintAndShade(0); // no effect
    s.Cells(2, 7).SetText(QStringLiteral("blue"));
    s.Cells(2, 7).FontColorIndex(5);
    // Borders: a thin box with inside lines, a medium top edge.
    SetExcelBoxBorders(s, 10, 1, 11, 2);
    s.Range(QStringLiteral("D10:E11")).Border(8, 1, -4138, 0);
    s.Range(QStringLiteral("D10:E11")).Border(5, -4142); // diagonals: no effect
    // A later "none" on one cell beats the column's left edge; cells written
    // after the column record still take it.
    s.Columns(8, 8).Border(7, 1, 2, 0);
    s.Cells(5, 8).SetNumber(1);
    s.Cells(6, 8).SetNumber(2);
    s.Cells(5, 8).Border(7, -4142);
    s.Columns(9, 9).ColumnWidth(12.14);
    s.Cells(1, 10).SetText(QStringLiteral("centred"));
    s.Cells(1, 10).HorizontalAlignment(-4108);
    s.Cells(1, 10).Orientation(0);
    s.Cells(1, 10).ReadingOrder(-5002);

    OfficeWorksheet& s1 = *book.Sheets(2);
    s1.Cells(1, 1).SetText(QStringLiteral("Title"));
    s1.Range(1, 1, 1, 1).Merge();
    s1.Range(1, 1, 1, 2).Merge();
    s1.Range(1, 1, 1, 3).Merge();
    s1.Cells(3, 1).SetText(QStringLiteral("Go"));
    s1.Cells(3, 1).AddHyperlink(QStringLiteral("'Test(1)'!A1"), QStringLiteral("Test(1)"));

    OfficeWorksheet& s3 = *book.Sheets(3);
    std::vector<double> block(1000 * 5);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = double(i) / 4;
    block[9 * 5 + 2] = std::nan("");
    s3.Cells(1, 1).Resize(1000, 5).SetBlock(1000, 5, block);

}

} // namespace

TEST(OfficeWorkbook, NewSheetsGoInFrontOfTheActiveOne)
{
    OfficeWorkbook book;
    ASSERT_EQ(book.SheetsCount(), 3);
    EXPECT_EQ(book.ActiveSheet()->Name(), QStringLiteral("Sheet1"));
    book.Activate(2);
    OfficeWorksheet* added = book.AddSheet();
    EXPECT_EQ(added->Name(), QStringLiteral("Sheet4"));
    EXPECT_EQ(book.ActiveSheetIndex(), 2);
    QStringList names;
    for (qint32 i = 1; i <= book.SheetsCount(); ++i)
        names << book.Sheets(i)->Name();
    EXPECT_EQ(names, (QStringList{"Sheet1", "Sheet4", "Sheet2", "Sheet3"}));
    // Deleting a sheet before the active one keeps the same sheet active.
    EXPECT_TRUE(book.DeleteSheet(1));
    EXPECT_EQ(book.ActiveSheet()->Name(), QStringLiteral("Sheet4"));
    EXPECT_TRUE(book.DeleteSheet(3));
    EXPECT_TRUE(book.DeleteSheet(2));
    EXPECT_FALSE(book.DeleteSheet(1)); // the last sheet stays
    EXPECT_EQ(book.SheetsCount(), 1);
    EXPECT_EQ(book.Sheets(0), nullptr);
    EXPECT_EQ(book.Sheets(2), nullptr);
}

TEST(OfficeWorkbook, SheetNamesTheFileCannotHoldAreRefused)
{
    OfficeWorkbook book;
    OfficeWorksheet& sheet = *book.Sheets(1);
    const QStringList refused{"", QString(32, u'x'), "a:b", "a[b", "a]b", "a*b", "a?b", "a/b", "a\\b",
                              "'quoted", "quoted'", "SHEET2"};
    for (const QString& name : refused) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(sheet.Name(name));
        EXPECT_EQ(sheet.Name(), QStringLiteral("Sheet1"));
    }
    EXPECT_TRUE(sheet.Name(QString(31, u'y')));
    EXPECT_TRUE(sheet.Name(QStringLiteral("Test(1) it's")));
    EXPECT_TRUE(sheet.Name(QStringLiteral("test(1) IT'S"))); // its own name in another case
}

TEST(OfficeWorkbook, AddressTexts)
{
    OfficeWorkbook book;
    OfficeWorksheet& s = *book.Sheets(1);
    struct Case {
        const char* text;
        qint32 r1, c1, r2, c2;
    } cases[] = {{"B7", 7, 2, 7, 2},
                 {"B3:B10", 3, 2, 10, 2},
                 {"1:4", 1, 1, 4, OfficeWorksheet::kMaxColumns},
                 {"C:C", 1, 3, OfficeWorksheet::kMaxRows, 3},
                 {"A:IV", 1, 1, OfficeWorksheet::kMaxRows, 256},
                 {"iv3", 3, 256, 3, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const OfficeRange r = s.Range(QString::fromLatin1(c.text));
        ASSERT_TRUE(r.IsValid());
        EXPECT_EQ(r.Row(), c.r1);
        EXPECT_EQ(r.Column(), c.c1);
        EXPECT_EQ(r.LastRow(), c.r2);
        EXPECT_EQ(r.LastColumn(), c.c2);
    }
    for (const char* bad : {"", "7B", "B", "A1:C", "B-1", "B0"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(s.Range(QString::fromLatin1(bad)).IsValid());
    }
}

// A workbook built through every member, read back by openpyxl.
TEST(OfficeWorkbook, EveryMemberReadsBack)
{
    OfficeWorkbook book;
    officeBuildEveryMember(book);
    QTemporaryDir dir;
    const auto f = test::ReadWorkbookFacts(savedWorkbookPath(dir, book, QStringLiteral("every.xlsx")));
    EXPECT_EQ(f.value("sheets"), QStringLiteral("Test(1),Sheet1,Sheet3"));
    EXPECT_EQ(f.value("active"), QStringLiteral("0"));
    const QString t = QStringLiteral("Test(1)!");
    EXPECT_EQ(test::CellFact(f, t + "A1", "v"), QStringLiteral("Header"));
    EXPECT_EQ(test::CellFact(f, t + "A1", "b"), QStringLiteral("1"));
    EXPECT_EQ(f.value(t + "comment!A1"), QStringLiteral("a note"));
    EXPECT_EQ(f.value(t + "hidden!A1"), QStringLiteral("1"));
    EXPECT_EQ(test::CellFact(f, t + "B2", "v"), QStringLiteral("1.5"));
    EXPECT_EQ(test::CellFact(f, t + "B2", "fmt"), QStringLiteral("0.00"));
    EXPECT_EQ(test::CellFact(f, t + "B2", "b"), QStringLiteral("0"));
    EXPECT_EQ(test::CellFact(f, t + "B3", "fmt"), QStringLiteral("0"));
    EXPECT_EQ(test::CellFact(f, t + "B4", "v"), QStringLiteral("=1+1"));
    EXPECT_EQ(test::CellFact(f, t + "B4", "t"), QStringLiteral("s"));
    EXPECT_EQ(test::CellFact(f, t + "B4", "fmt"), QStringLiteral("@"));
    EXPECT_EQ(f.value(t + "formulas"), QStringLiteral("0"));
    EXPECT_EQ(test::CellFact(f, t + "B5", "v"), QStringLiteral("2024-03-05 14:07:00"));
    EXPECT_EQ(test::CellFact(f, t + "B5", "fmt"), QStringLiteral("dd/mm/yyyy hh:mm"));
    EXPECT_EQ(test::CellFact(f, t + "C1", "fill"), QStringLiteral("EAEAEA"));
    EXPECT_EQ(test::CellFact(f, t + "D2", "fill"), QStringLiteral("D9D9D9"));
    EXPECT_EQ(test::CellFact(f, t + "E2", "fill"), QStringLiteral("F2F2F2"));
    EXPECT_EQ(test::CellFact(f, t + "F2", "fill"), QStringLiteral("FFFFCC"));
    EXPECT_EQ(test::CellFact(f, t + "F3", "fill"), QStringLiteral("CCECFF"));
    EXPECT_EQ(test::CellFact(f, t + "G2", "font"), QStringLiteral("0000FF"));
    // The box: every side of every cell thin, inside edges on both facing cells.
    for (const char* cell : {"A10", "B10", "A11", "B11"})
        for (const char* side : {"L", "T", "B", "R"}) {
            SCOPED_TRACE(std::string(cell) + side);
            EXPECT_EQ(test::CellFact(f, t + cell, side), QStringLiteral("thin"));
        }
    EXPECT_EQ(test::CellFact(f, t + "D10", "T"), QStringLiteral("medium"));
    EXPECT_EQ(test::CellFact(f, t + "E10", "T"), QStringLiteral("medium"));
    EXPECT_EQ(test::CellFact(f, t + "D11", "T"), QStringLiteral("<none>"));
    EXPECT_EQ(test::CellFact(f, t + "H5", "L"), QStringLiteral(""));
    EXPECT_EQ(test::CellFact(f, t + "H6", "L"), QStringLiteral("thin"));
    EXPECT_EQ(f.value(t + "width!I"), QStringLiteral("12.14"));
    EXPECT_EQ(test::CellFact(f, t + "J1", "h"), QStringLiteral("center"));

    EXPECT_EQ(f.value("Sheet1!merges"), QStringLiteral("A1:C1"));
    EXPECT_EQ(test::CellFact(f, "Sheet1!A1", "v"), QStringLiteral("Title"));
    EXPECT_EQ(f.value("Sheet1!link!A3"), QStringLiteral("'Test(1)'!A1|Test(1)"));
    EXPECT_EQ(test::CellFact(f, "Sheet1!A3", "v"), QStringLiteral("Go"));

    EXPECT_EQ(test::CellFact(f, "Sheet3!A1", "v"), QStringLiteral("0"));
    EXPECT_EQ(test::CellFact(f, "Sheet3!B1", "v"), QStringLiteral("0.25"));
    EXPECT_EQ(test::CellFact(f, "Sheet3!C10", "v"), QStringLiteral("<none>"));
    EXPECT_EQ(test::CellFact(f, "Sheet3!E1000", "v"), QStringLiteral("1249.75"));
    EXPECT_EQ(test::CellFact(f, "Sheet3!A1001", "v"), QStringLiteral("<none>"));
}

// Per attribute the latest record covering a cell wins, whether the record is
// a cell, a block, a whole row or a whole column; a formatted row meeting a
// formatted column gives a written cell.
TEST(OfficeWorkbook, FormatRecordsComposeByTheLatestWrite)
{
    OfficeWorkbook book;
    OfficeWorksheet& s = *book.Sheets(1);
    s.Columns(3, 3).NumberFormat(QStringLiteral("0.00"));
    s.Rows(2, 2).FontBold(true);
    s.Range(QStringLiteral("A4:D4")).NumberFormat(QStringLiteral("0"));
    s.Columns(3, 3).FontBold(true);
    s.Cells(4, 3).SetNumber(2.5); // written after the records: takes them
    s.Cells(5, 3).SetNumber(3.25);
    s.Cells(5, 3).NumberFormat(QStringLiteral("@"));
    s.Columns(3, 3).NumberFormat(QStringLiteral("0.000")); // later than C5's own
    s.Cells(2, 1).SetText(QStringLiteral("row"));
    QTemporaryDir dir;
    const auto f = test::ReadWorkbookFacts(savedWorkbookPath(dir, book, QStringLiteral("compose.xlsx")));
    EXPECT_EQ(test::CellFact(f, "Sheet1!C2", "v"), QStringLiteral(""));  // written blank
    EXPECT_EQ(test::CellFact(f, "Sheet1!C2", "b"), QStringLiteral("1"));
    EXPECT_EQ(test::CellFact(f, "Sheet1!C2", "fmt"), QStringLiteral("0.000"));
    EXPECT_EQ(test::CellFact(f, "Sheet1!A2", "b"), QStringLiteral("1"));
    EXPECT_EQ(test::CellFact(f, "Sheet1!C4", "fmt"), QStringLiteral("0.000"));
    EXPECT_EQ(test::CellFact(f, "Sheet1!C4", "b"), QStringLiteral("1"));
    EXPECT_EQ(test::CellFact(f, "Sheet1!B4", "fmt"), QStringLiteral("0"));
    EXPECT_EQ(test::CellFact(f, "Sheet1!C5", "fmt"), QStringLiteral("0.000"));
    EXPECT_EQ(test::CellFact(f, "Sheet1!C5", "v"), QStringLiteral("3.25"));
}

// Values over older ones: a cell into a block, a block over cells and blocks.
TEST(OfficeWorkbook, LaterValuesReplaceEarlierOnes)
{
    OfficeWorkbook book;
    OfficeWorksheet& s = *book.Sheets(1);
    s.Cells(2, 2).SetText(QStringLiteral("gone"));
    s.Cells(1, 1).Resize(3, 3).SetBlock(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(s.CellKind(2, 2), OfficeWorksheet::ValueKind::Number);
    EXPECT_EQ(s.CellNumber(2, 2), 5);
    s.Cells(3, 3).SetText(QStringLiteral("text"));
    EXPECT_EQ(s.CellKind(3, 3), OfficeWorksheet::ValueKind::Text);
    s.Cells(2, 2).Resize(2, 2).SetBlock(2, 2, {50, std::nan(""), 80, 90});
    EXPECT_EQ(s.CellNumber(2, 2), 50);
    EXPECT_EQ(s.CellKind(2, 3), OfficeWorksheet::ValueKind::Empty);
    EXPECT_EQ(s.CellKind(3, 3), OfficeWorksheet::ValueKind::Number);
    EXPECT_EQ(s.CellNumber(1, 1), 1);
    // A block whose size does not match its values is not written.
    s.Cells(10, 1).SetBlock(2, 2, {1, 2, 3});
    EXPECT_EQ(s.CellKind(10, 1), OfficeWorksheet::ValueKind::Empty);
    // Texts are cut at the cell limit.
    s.Cells(20, 1).SetText(QString(40000, u'x'));
    EXPECT_EQ(s.CellText(20, 1).size(), OfficeWorksheet::kMaxTextLength);
}

TEST(OfficeWorkbook, WritesBeyondTheLimitsMarkTheWorkbook)
{
    {
        OfficeWorkbook book;
        book.Sheets(1)->Cells(1, OfficeWorksheet::kMaxColumns).SetNumber(1);
        EXPECT_FALSE(book.LimitExceeded());
        book.Sheets(1)->Cells(OfficeWorksheet::kMaxRows, 1).SetNumber(1);
        EXPECT_FALSE(book.LimitExceeded());
        book.Sheets(1)->Cells(1, OfficeWorksheet::kMaxColumns + 1).SetNumber(1);
        EXPECT_TRUE(book.LimitExceeded());
        QTemporaryDir dir;
        QString error;
        EXPECT_FALSE(book.Save(dir.filePath("limit.xlsx"), error));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("limit.xlsx")));
        EXPECT_FALSE(error.isEmpty());
    }
    {
        OfficeWorkbook book;
        book.Sheets(1)->Cells(OfficeWorksheet::kMaxRows - 1, 1).SetBlock(3, 1, {1, 2, 3});
        EXPECT_TRUE(book.LimitExceeded());
    }
    {
        OfficeWorkbook book;
        book.Sheets(1)->Cells(1, 1).Resize(1, 0x7fffffff).FontBold(true);
        EXPECT_TRUE(book.LimitExceeded());
    }
}

// The same workbook saved with and without constant-memory writing reads back
// the same.
TEST(OfficeWorkbook, BothWritingModesReadBackTheSame)
{
    OfficeWorkbook plain;
    for (OfficeWorksheet* sheet : {plain.Sheets(1)}) {
        WriteExcelCell(*sheet, 1, 1, QStringLiteral("Name"), true, QString(), QStringLiteral("tip"), -1, 15, true);
        WriteExcelCell(*sheet, 2, 1, 2.5, false, QStringLiteral("0.00"));
        WriteExcelCell(*sheet, 3, 2, QStringLiteral("text"), false, QString(), QString(), 5, -1, false, true);
        sheet->Cells(5, 1).Resize(20, 3).SetBlock(20, 3, std::vector<double>(60, 1.25));
        sheet->Range(5, 1, 24, 3).NumberFormat(QStringLiteral("0.00"));
        sheet->Cells(30, 1).SetText(QStringLiteral("link"));
        sheet->Cells(30, 1).AddHyperlink(QStringLiteral("'Sheet1'!A1"), QStringLiteral("back"));
        ShadeExcelRange(*sheet, 2, 1);
        sheet->Columns(2, 2).ColumnWidth(20);
    }
    EXPECT_FALSE(plain.Sheets(1)->NeedsNormalMode());
    QTemporaryDir dir;
    const auto constant = test::ReadWorkbookFacts(savedWorkbookPath(dir, plain, QStringLiteral("constant.xlsx")));
    const auto normal = test::ReadWorkbookFacts(savedWorkbookPath(dir, plain, QStringLiteral("normal.xlsx"), true));
    EXPECT_GT(constant.size(), 60);
    EXPECT_EQ(constant, normal);
}

// Another program reads the same workbook: LibreOffice's CSV of every sheet
// holds the same values, and the formula-like text as text.
TEST(OfficeWorkbook, AnotherProgramReadsTheSameValues)
{
    OfficeWorkbook book;
    officeBuildEveryMember(book);
    QTemporaryDir dir;
    const QString path = savedWorkbookPath(dir, book, QStringLiteral("every.xlsx"));
    if (test::OfficeReaderSkipped())
        GTEST_SKIP() << "LibreOffice's reading is checked in the whole run";
    const QString out = dir.filePath(QStringLiteral("csv"));
    const QStringList files = test::ConvertWithOffice({path}, test::OfficeCsvEverySheet(), out);
    EXPECT_EQ(files, (QStringList{"every-Sheet1.csv", "every-Sheet3.csv", "every-Test(1).csv"}));
    auto lines = [&](const QString& name) {
        QFile file(out + u'/' + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return QString::fromUtf8(file.readAll()).split(u'\n');
    };
    const QStringList test1 = lines(QStringLiteral("every-Test(1).csv"));
    ASSERT_GE(test1.size(), 5);
    EXPECT_TRUE(test1[0].startsWith(QStringLiteral("\"Header\","))) << test1[0].toStdString();
    EXPECT_TRUE(test1[1].startsWith(QStringLiteral(",1.50,"))) << test1[1].toStdString();
    EXPECT_TRUE(test1[2].startsWith(QStringLiteral(",7,"))) << test1[2].toStdString();
    EXPECT_TRUE(test1[3].startsWith(QStringLiteral(",\"=1+1\","))) << test1[3].toStdString();
    EXPECT_TRUE(test1[4].startsWith(QStringLiteral(",05/03/2024 14:07,"))) << test1[4].toStdString();
    const QStringList sheet3 = lines(QStringLiteral("every-Sheet3.csv"));
    ASSERT_GE(sheet3.size(), 1000);
    EXPECT_EQ(sheet3[0], QStringLiteral("0,0.25,0.5,0.75,1"));
    EXPECT_EQ(sheet3[9], QStringLiteral("11.25,11.5,,12,12.25"));
    EXPECT_EQ(sheet3[999], QStringLiteral("1248.75,1249,1249.25,1249.5,1249.75"));
    const QStringList sheet1 = lines(QStringLiteral("every-Sheet1.csv"));
    ASSERT_GE(sheet1.size(), 3);
    EXPECT_TRUE(sheet1[0].startsWith(QStringLiteral("\"Title\""))) << sheet1[0].toStdString();
    EXPECT_TRUE(sheet1[2].startsWith(QStringLiteral("\"Go\""))) << sheet1[2].toStdString();
}

// Fitted widths follow the widest value as its format shows it: the exact
// rounding of two decimals, a rounded zero's sign, ties to even, ten
// significant digits, a date's pattern, bold, line breaks; a value under a
// merge is left out. The same in a dense block and in single cells.
TEST(OfficeWorkbook, AutoFitMeasuresValuesAsTheyShow)
{
    struct Case {
        const char* name;
        QString format;
        std::vector<double> values;
        bool bold;
        double width;
    };
    const Case cases[] = {
        {"two decimals rounding down", QStringLiteral("0.00"), {9.995, 1.5}, false, 4.71},  // 9.99
        {"two decimals rounding up", QStringLiteral("0.00"), {9.9951, 1.5}, false, 5.71},   // 10.00
        {"negative", QStringLiteral("0.00"), {-12.345, 3}, false, 6.71},                    // -12.35
        {"a rounded zero keeps its sign", QStringLiteral("0"), {-0.3, 7}, false, 2.71},     // -0
        {"whole ties to even", QStringLiteral("0"), {999.5, 2.5}, false, 4.71},             // 1000
        {"ten significant digits", QString(), {1.0 / 3.0, 12}, false, 12.71},               // 0.3333333333
        {"exponent", QStringLiteral("General"), {1.5e20, 1}, false, 7.71},                  // 1.5e+20
        {"a date shows as its pattern", QStringLiteral("yyyy-mm-dd"), {45000.25}, false, 10.71},
        {"bold", QStringLiteral("0.00"), {123.456, 1}, true, 7.31}, // 6 characters, a tenth wider
        {"three decimals", QStringLiteral("0.000"), {1.5, 2}, false, 5.71},                 // 1.500
        {"six decimals", QStringLiteral("0.000000"), {4.587979, 7}, false, 8.71},           // 4.587979
        {"mantissa and exponent", QStringLiteral("0.000000E+00"), {12345680}, false, 12.71}, // 1.234568E+07
        {"a longer exponent", QStringLiteral("0.0E+00"), {1.5e-120}, false, 8.71},          // 1.5E-120
        {"grouped", QStringLiteral("#,##0.00"), {1234567.5, -3}, false, 12.71},             // 1,234,567.50
        {"grouped negative", QStringLiteral("#,##0"), {-1234, 5}, false, 6.71},             // -1,234
    };
    OfficeWorkbook book;
    OfficeWorksheet& sheet = *book.Sheets(1);
    const qint32 cellsFrom = 20;
    qint32 column = 1;
    for (const Case& t : cases) {
        const qint32 n = static_cast<qint32>(t.values.size());
        sheet.Cells(2, column).Resize(n, 1).SetBlock(n, 1, t.values);
        for (qint32 i = 0; i < n; ++i)
            sheet.Cells(2 + i, cellsFrom + column).SetNumber(t.values[size_t(i)]);
        for (const qint32 c : {column, cellsFrom + column}) {
            if (!t.format.isEmpty())
                sheet.Range(2, c, 1 + n, c).NumberFormat(t.format);
            if (t.bold)
                sheet.Range(2, c, 1 + n, c).FontBold(true);
        }
        ++column;
    }
    // A merge over the widest value of a block's column and of a cell's.
    const qint32 merged = column;
    sheet.Cells(2, merged).Resize(2, 1).SetBlock(2, 1, {1, 123456});
    sheet.Cells(2, cellsFrom + merged).SetNumber(1);
    sheet.Cells(3, cellsFrom + merged).SetNumber(123456);
    for (const qint32 c : {merged, cellsFrom + merged}) {
        sheet.Range(2, c, 3, c).NumberFormat(QStringLiteral("0"));
        sheet.Range(3, c, 3, c + 1).Merge();
    }
    sheet.Cells(1, cellsFrom - 1).SetText(QStringLiteral("ab\nlonger\nc"));
    sheet.Columns(1, 2 * cellsFrom).AutoFit();

    column = 1;
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        EXPECT_DOUBLE_EQ(sheet.ColumnWidthOf(column), t.width);
        EXPECT_DOUBLE_EQ(sheet.ColumnWidthOf(cellsFrom + column), t.width);
        ++column;
    }
    EXPECT_DOUBLE_EQ(sheet.ColumnWidthOf(merged), 1.71);
    EXPECT_DOUBLE_EQ(sheet.ColumnWidthOf(cellsFrom + merged), 1.71);
    EXPECT_DOUBLE_EQ(sheet.ColumnWidthOf(cellsFrom - 1), 6.71);
}

// A cell's format is the newest of the records over it, whatever their
// height: records of one row, of rows across the sheet's bands, of thousands
// of rows, whole rows and whole columns, each row of a run formatted apart.
TEST(OfficeWorkbook, ResolvedFormatTakesTheNewestRecordOverTheCell)
{
    struct Rect {
        qint32 r1, c1, r2, c2;
    };
    const std::vector<Rect> ranges = {
        {1, 1, 1048576, 1},   // column A
        {5, 1, 5, 16384},     // row 5
        {10, 2, 40, 3},       // across the first bands
        {15, 1, 17, 4},       // over a band's edge
        {1, 1, 100000, 2},    // tall
        {60000, 1, 70000, 5}, // tall, further down
        {65530, 2, 65540, 2}, // short, over a wide band's edge
        {33, 1, 33, 1},       // one cell
        {3, 6, 3, 9},         // one row of four cells
    };
    OfficeWorkbook book;
    OfficeWorksheet& sheet = *book.Sheets(1);
    for (size_t i = 0; i < ranges.size(); ++i) {
        const Rect& r = ranges[i];
        sheet.Range(r.r1, r.c1, r.r2, r.c2).NumberFormat(QStringLiteral("F%1").arg(i));
    }
    // A run of rows each formatted apart, newest of all.
    for (qint32 row = 200; row < 300; ++row)
        sheet.Range(row, 1, row, 3).NumberFormat(QStringLiteral("R%1").arg(row));
    const qint32 rows[] = {1, 3, 5, 9, 10, 15, 16, 17, 18, 33, 40, 41, 199, 200, 255, 256, 299, 300,
                           60000, 65535, 65536, 65537, 65540, 70000, 70001, 100000, 100001, 1048576};
    for (const qint32 row : rows)
        for (qint32 column = 1; column <= 10; ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
            QString expected;
            for (size_t i = 0; i < ranges.size(); ++i) {
                const Rect& r = ranges[i];
                if (row >= r.r1 && row <= r.r2 && column >= r.c1 && column <= r.c2)
                    expected = QStringLiteral("F%1").arg(i);
            }
            if (row >= 200 && row < 300 && column <= 3)
                expected = QStringLiteral("R%1").arg(row);
            const OfficeWorksheet::Format f = sheet.ResolvedFormat(row, column);
            EXPECT_EQ(f.a[OfficeWorksheet::A_NumFmt].text, expected);
            EXPECT_EQ(f.a[OfficeWorksheet::A_NumFmt].seq != 0, !expected.isEmpty());
        }
}

// A save that fails part-way (a file-size limit) leaves the old file as it
// was and nothing beside it; the next save replaces it whole.
TEST(OfficeWorkbook, AFailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    OfficeWorkbook book;
    // Well over the limit even when packed.
    std::vector<double> many(40000);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = std::sqrt(double(i) + 0.5);
    book.Sheets(1)->Cells(1, 1).Resize(20000, 2).SetBlock(20000, 2, many);
    const test::ChildOutcome outcome = test::RunInChild([&]() -> QByteArray {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 8192;
        setrlimit(RLIMIT_FSIZE, &limit);
        QString error;
        return book.Save(path, error) ? QByteArray("saved") : error.toUtf8();
    });
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(QString::fromUtf8(outcome.output), QStringLiteral("The file would exceed the file-size limit."));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
    kept.close();
    const QStringList onlyTheFile{QStringLiteral("book.xlsx")};
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), onlyTheFile);

    QString error;
    ASSERT_TRUE(book.Save(path, error)) << error.toStdString();
    const auto f = test::ReadWorkbookFacts(path);
    EXPECT_NEAR(test::CellFact(f, "Sheet1!B20000", "v").toDouble(), many.back(), 1e-9);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), onlyTheFile);
}

namespace {

QByteArray savedFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Everything in folder, hidden working files and folders included.
QStringList savedFolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// 2000 rows of 30 values that do not pack small: a sheet of well over a
// megabyte, its packed file several hundred kilobytes.
void fillLargeGrid(OfficeWorksheet& sheet)
{
    // Cell by cell: a template's workbook takes no number blocks.
    for (qint32 r = 0; r < 2000; ++r)
        for (qint32 c = 0; c < 30; ++c)
            sheet.Cells(r + 1, c + 1).SetNumber(std::sqrt(double(r * 30 + c) + 0.5) * 1000.0);
}

} // namespace

// A workbook is whole or not written: under a full disk, a small folder, a
// file-size limit and in a read-only folder, a plain workbook, one made from a template and an export
// each refuse with the reason, keep the earlier file byte for byte and leave
// nothing behind, neither beside the file nor in the temporary folder. With
// the temporary folder itself full, the save does not depend on it: the file
// is written whole.
TEST(OfficeWorkbook, SavesUnderFaultsAreWholeOrNotWritten)
{
    test::ScopedTextTables texts;
    gCurrentLanguageId = 9;
    InitLanguageStrings();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString templatePath;
    const auto package = savedTemplatePackage(dir, templatePath);
    ASSERT_TRUE(package);

    enum class Kind { Plain, Template, Export };
    enum class Fault { FullDisk, SmallFolder, SizeLimit, ReadOnlyFolder, FullTemporaryFolder };
    const struct {
        const char* name;
        Fault fault;
        const char* reason; // empty: saved whole; "*": any reason
    } faults[] = {
        {"full disk", Fault::FullDisk, "The disk is full."},
        {"small folder", Fault::SmallFolder, "The disk is full."},
        {"size limit", Fault::SizeLimit, "The file would exceed the file-size limit."},
        {"read-only folder", Fault::ReadOnlyFolder, "*"}, // the system's words
        {"full temporary folder", Fault::FullTemporaryFolder, ""},
    };
    const QByteArray earlier = savedFileBytes(templatePath);
    bool mounted = true;
    for (const Kind kind : {Kind::Plain, Kind::Template, Kind::Export}) {
        for (const auto& f : faults) {
            const char* kindName = kind == Kind::Plain ? "plain" : kind == Kind::Template ? "template" : "export";
            SCOPED_TRACE(std::string(kindName) + ", " + f.name);
            const QString caseName = QStringLiteral("%1-%2").arg(int(kind)).arg(int(f.fault));
            const QString folder = kind == Kind::Export ? ExportFolderPath() : dir.filePath(caseName);
            const QString temporary = dir.filePath(caseName + QStringLiteral("-tmp"));
            QDir(folder).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(temporary));
            // The earlier file: the one a save would replace, or an earlier export.
            const QString path = folder + (kind == Kind::Export ? QStringLiteral("/Sorvala Export 2020-01-01 00.00.00.xlsx")
                                                                : QStringLiteral("/book.xlsx"));
            {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(earlier) == earlier.size());
            }
            std::unique_ptr<OfficeWorkbook> book = kind == Kind::Template ? std::make_unique<OfficeWorkbook>(package)
                                                                           : std::make_unique<OfficeWorkbook>(1);
            fillLargeGrid(*book->Sheets(1));
            const test::ChildOutcome outcome = test::RunInChild([&]() -> QByteArray {
                qputenv("TMPDIR", QFile::encodeName(temporary));
                bool ready = true;
                switch (f.fault) {
                case Fault::FullDisk:
                    ready = test::MountFullDiskOver(folder, path, earlier);
                    break;
                case Fault::SmallFolder:
                    ready = test::MountSmallFolderOver(folder, 256, path, earlier);
                    break;
                case Fault::ReadOnlyFolder:
                    ready = test::MountFolderReadOnly(folder);
                    break;
                case Fault::FullTemporaryFolder:
                    ready = test::MountFullDiskOver(temporary);
                    break;
                case Fault::SizeLimit: {
                    std::signal(SIGXFSZ, SIG_IGN);
                    rlimit limit{};
                    getrlimit(RLIMIT_FSIZE, &limit);
                    limit.rlim_cur = 16384;
                    setrlimit(RLIMIT_FSIZE, &limit);
                    break;
                }
                }
                if (!ready)
                    return "unavailable";
                QString reason, saved;
                const bool ok = kind == Kind::Export
                                    ? SaveExportFileBy([&](clsSaveFile& file, QString& why) { return book->Save(file, why); },
                                                       QStringLiteral("Sorvala Export"), QStringLiteral("xlsx"), saved,
                                                       reason)
                                    : book->Save(path, reason);
                QStringList left = savedFolderEntries(folder);
                left.removeAll(QStringLiteral("filler"));
                QStringList inTemporary = savedFolderEntries(temporary);
                inTemporary.removeAll(QStringLiteral("filler"));
                return QStringList{ok ? QStringLiteral("saved") : QStringLiteral("refused"),
                                   savedFileBytes(path) == earlier ? QStringLiteral("kept") : QStringLiteral("changed"),
                                   left.join(u','), inTemporary.join(u','), reason, saved}
                    .join(u'\n')
                    .toUtf8();
            });
            ASSERT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.signal;
            if (outcome.output == "unavailable") {
                mounted = false;
                continue;
            }
            const QStringList report = QString::fromUtf8(outcome.output).split(u'\n');
            ASSERT_EQ(report.size(), 6);
            EXPECT_EQ(report[3], QString()) << "left in the temporary folder";
            const QString name = QFileInfo(path).fileName();
            if (*f.reason) {
                EXPECT_EQ(report[0], QStringLiteral("refused"));
                EXPECT_EQ(report[1], QStringLiteral("kept"));
                EXPECT_EQ(report[2], name);
                if (qstrcmp(f.reason, "*") == 0)
                    EXPECT_FALSE(report[4].isEmpty());
                else
                    EXPECT_EQ(report[4], QLatin1String(f.reason));
                continue;
            }
            // Saved whole: every value there, the file named as asked, nothing else.
            EXPECT_EQ(report[0], QStringLiteral("saved")) << report[4].toStdString();
            const QString written = kind == Kind::Export ? report[5] : path;
            QStringList expected{name};
            if (kind == Kind::Export)
                expected << QFileInfo(written).fileName();
            expected.sort();
            EXPECT_EQ(report[2].split(u',').join(u','), expected.join(u','));
            const auto facts = test::ReadWorkbookFacts(written);
            EXPECT_NEAR(test::CellFact(facts, QStringLiteral("Sheet1!AD2000"), "v").toDouble(),
                        std::sqrt(double(2000 * 30 - 1) + 0.5) * 1000.0, 1e-6);
        }
    }
    QDir(ExportFolderPath()).removeRecursively();
    if (!mounted)
        GTEST_SKIP() << "size limits checked; this machine does not let a test mount a file system of its own";
}

// A save whose file or working files cannot be made for want of room (the
// folder's file system has no file left to give) says the disk is full, as
// every save does, keeps the earlier file and leaves nothing behind: a plain
// workbook (its file, its working files), one made from a template (its
// file) and an export (its file, its working files).
TEST(OfficeWorkbook, ASaveThatCannotMakeItsFilesSaysTheDiskIsFull)
{
    test::ScopedTextTables texts;
    gCurrentLanguageId = 9;
    InitLanguageStrings();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString templatePath;
    const auto package = savedTemplatePackage(dir, templatePath);
    ASSERT_TRUE(package);
    const QByteArray earlier = savedFileBytes(templatePath);
    enum class Kind { Plain, Template, Export };
    const struct {
        const char* name;
        Kind kind;
        qint32 files; // the names the folder's file system can hold, the earlier file's among them
    } cases[] = {
        {"plain, its file", Kind::Plain, 1},
        {"plain, its working files", Kind::Plain, 2},
        {"template, its file", Kind::Template, 1},
        // An export's workbook is written into the saver's copy, which takes
        // the export's name only at its commit: one file, then its working files.
        {"export, its file", Kind::Export, 1},
        {"export, its working files", Kind::Export, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = c.kind == Kind::Export ? ExportFolderPath() : dir.filePath(QStringLiteral("few"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + (c.kind == Kind::Export ? QStringLiteral("/Sorvala Export 2020-01-01 00.00.00.xlsx")
                                                              : QStringLiteral("/book.xlsx"));
        std::unique_ptr<OfficeWorkbook> book = c.kind == Kind::Template ? std::make_unique<OfficeWorkbook>(package)
                                                                         : std::make_unique<OfficeWorkbook>(1);
        book->Sheets(1)->Cells(1, 1).SetNumber(1.5);
        const test::ChildOutcome outcome = test::RunInChild([&]() -> QByteArray {
            if (!test::MountFolderOfFewFilesOver(folder, c.files, path, earlier))
                return "unavailable";
            QString reason, saved;
            const bool ok = c.kind == Kind::Export
                                ? SaveExportFileBy([&](clsSaveFile& file, QString& why) { return book->Save(file, why); },
                                                   QStringLiteral("Sorvala Export"), QStringLiteral("xlsx"), saved, reason)
                                : book->Save(path, reason);
            return QStringList{ok ? QStringLiteral("saved") : QStringLiteral("refused"), reason,
                               savedFileBytes(path) == earlier ? QStringLiteral("kept") : QStringLiteral("changed"),
                               savedFolderEntries(folder).join(u',')}
                .join(u'\n')
                .toUtf8();
        });
        ASSERT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.signal;
        if (outcome.output == "unavailable") {
            QDir(ExportFolderPath()).removeRecursively();
            GTEST_SKIP() << "this machine does not let a test mount a file system of its own";
        }
        const QStringList report = QString::fromUtf8(outcome.output).split(u'\n');
        ASSERT_EQ(report.size(), 4);
        EXPECT_EQ(report[0].toStdString(), "refused");
        EXPECT_EQ(report[1].toStdString(), "The disk is full.");
        EXPECT_EQ(report[2].toStdString(), "kept");
        EXPECT_EQ(report[3], QFileInfo(path).fileName()) << "left in the folder";
    }
    QDir(ExportFolderPath()).removeRecursively();
}

namespace {

// The value of the grid's cell (1-based row and column): digits that do not pack small.
double partWayGridValue(qint32 row, qint32 column)
{
    return std::sqrt(double((row - 1) * 30 + column - 1) + 0.5) * 1000.0;
}

// The first sheet of the workbook at path read back by an XML parser of its
// own: "" when it holds exactly the rows x columns grid, cell for cell, else
// what is wrong.
QString partWayGridReadBack(const QString& path, qint32 rows, qint32 columns)
{
    int zipError = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zipError);
    if (!archive)
        return QStringLiteral("not a zip");
    QByteArray xml;
    zip_stat_t st;
    zip_stat_init(&st);
    const char* name = "xl/worksheets/sheet1.xml";
    if (zip_stat(archive, name, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
        if (zip_file_t* file = zip_fopen(archive, name, 0)) {
            xml.resize(static_cast<qsizetype>(st.size));
            if (zip_fread(file, xml.data(), st.size) != static_cast<zip_int64_t>(st.size))
                xml.clear();
            zip_fclose(file);
        }
    }
    zip_discard(archive);
    pugi::xml_document doc;
    if (xml.isEmpty() || !doc.load_buffer(xml.constData(), static_cast<size_t>(xml.size())))
        return QStringLiteral("the sheet is not well-formed");
    qint64 found = 0;
    for (pugi::xml_node row : doc.child("worksheet").child("sheetData").children("row")) {
        for (pugi::xml_node cell : row.children("c")) {
            const QString ref = QString::fromUtf8(cell.attribute("r").value());
            qint32 r = 0, c = 0;
            for (const QChar ch : ref) {
                if (ch.isDigit())
                    r = r * 10 + ch.digitValue();
                else
                    c = c * 26 + (ch.unicode() - 'A' + 1);
            }
            if (r < 1 || r > rows || c < 1 || c > columns)
                return QStringLiteral("a cell outside the grid: ") + ref;
            const double value = QByteArray(cell.child("v").text().get()).toDouble();
            if (std::abs(value - partWayGridValue(r, c)) > 1e-9 * partWayGridValue(r, c))
                return ref + QStringLiteral(" holds ") + QString::number(value);
            ++found;
        }
    }
    if (found != qint64(rows) * columns)
        return QStringLiteral("%1 of %2 cells").arg(found).arg(qint64(rows) * columns);
    return QString();
}

// The descriptors open on anything but the null device.
qint32 openDescriptorCount()
{
    qint32 count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(fds.filePath(fd)) != QLatin1String("/dev/null"))
            ++count;
    return count;
}

// The files of the folder, each with its own bytes, for a process to hold
// open while it ends: whatever it writes into them is seen after it.
QList<std::pair<QString, QByteArray>> heldFiles(const QString& folder, qint32 count)
{
    QList<std::pair<QString, QByteArray>> files;
    QDir().mkpath(folder);
    for (qint32 i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("/held-%1.txt").arg(i);
        QByteArray bytes;
        for (qint32 line = 0; line < 200; ++line)
            bytes += "file " + QByteArray::number(i) + ", line " + QByteArray::number(line) + "\n";
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
        files.push_back({path, bytes});
    }
    return files;
}

} // namespace

// A workbook whose working files need more room than the folder has left is
// either saved whole or refused as a full disk. The free space of the folder
// steps through the whole range where the room runs out part-way, for a plain
// workbook in both writing modes, one made from a template and an export: a
// saved file holds every cell; a refused save keeps the earlier file byte for
// byte, leaves nothing beside it, keeps no file open and gives back every
// block it took. Files the program opens after the save and holds open until
// it ends normally are not written into (what the library left unwritten is
// not flushed into them at the end).
TEST(OfficeWorkbook, SavesIntoAFolderThatFillsPartWayAreWholeOrRefused)
{
    test::ScopedTextTables texts;
    gCurrentLanguageId = 9;
    InitLanguageStrings();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr qint32 rows = 400, columns = 30;
    QString templatePath;
    const auto package = savedTemplatePackage(dir, templatePath);
    ASSERT_TRUE(package);
    const QByteArray earlier = savedFileBytes(templatePath);

    enum class Kind { Constant, Normal, Template, Export };
    bool mounted = true;
    for (const Kind kind : {Kind::Constant, Kind::Normal, Kind::Template, Kind::Export}) {
        const char* kindName = kind == Kind::Constant ? "plain" : kind == Kind::Normal ? "plain, ordinary mode"
                                                            : kind == Kind::Template ? "template" : "export";
        std::unique_ptr<OfficeWorkbook> book = kind == Kind::Template ? std::make_unique<OfficeWorkbook>(package)
                                                                       : std::make_unique<OfficeWorkbook>(1);
        for (qint32 r = 1; r <= rows; ++r)
            for (qint32 c = 1; c <= columns; ++c)
                book->Sheets(1)->Cells(r, c).SetNumber(partWayGridValue(r, c));
        qint32 saves = 0, refusals = 0;
        const QString heldFolder = dir.filePath(QStringLiteral("held"));
        for (qint32 sizeKiB = 64; sizeKiB <= 1088 && mounted; sizeKiB += 32) {
            SCOPED_TRACE(std::string(kindName) + ", " + std::to_string(sizeKiB) + " KiB");
            const QString folder = kind == Kind::Export ? ExportFolderPath() : dir.filePath(QStringLiteral("folder"));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString path = folder + (kind == Kind::Export ? QStringLiteral("/Sorvala Export 2020-01-01 00.00.00.xlsx")
                                                                : QStringLiteral("/book.xlsx"));
            const auto held = heldFiles(heldFolder, 16);
            const test::ChildOutcome outcome = test::RunInChild([&]() -> QByteArray {
                if (!test::MountSmallFolderOver(folder, sizeKiB, path, earlier))
                    return "unavailable";
                const QByteArray folderName = QFile::encodeName(folder);
                struct statvfs before {}, after {};
                ::statvfs(folderName.constData(), &before);
                const qint32 descriptorsBefore = openDescriptorCount();
                QString reason, saved;
                const bool ok = kind == Kind::Export
                                    ? SaveExportFileBy([&](clsSaveFile& file, QString& why) { return book->Save(file, why); },
                                                       QStringLiteral("Sorvala Export"), QStringLiteral("xlsx"), saved, reason)
                                    : book->Save(path, reason, kind == Kind::Normal);
                const qint32 descriptorsAfter = openDescriptorCount();
                ::statvfs(folderName.constData(), &after);
                if (kind != Kind::Export)
                    saved = path;
                QStringList left = savedFolderEntries(folder);
                left.removeAll(QFileInfo(path).fileName());
                if (ok)
                    left.removeAll(QFileInfo(saved).fileName());
                const QByteArray report =
                    QStringList{ok ? QStringLiteral("saved") : QStringLiteral("refused"), reason,
                                savedFileBytes(path) == earlier ? QStringLiteral("kept") : QStringLiteral("changed"),
                                left.join(u','), QString::number(descriptorsAfter - descriptorsBefore),
                                QString::number(qint64(after.f_bavail) - qint64(before.f_bavail)),
                                ok ? partWayGridReadBack(saved, rows, columns) : QString()}
                        .join(u'\n')
                        .toUtf8();
                // Opened after the save, held open until the process ends.
                for (const auto& file : held)
                    ::open(QFile::encodeName(file.first).constData(), O_RDWR);
                return report;
            }, test::ChildEnd::FlushingStreams);
            ASSERT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.signal;
            for (const auto& [heldPath, bytes] : held) {
                SCOPED_TRACE(heldPath.toStdString());
                EXPECT_TRUE(savedFileBytes(heldPath) == bytes) << "written into after the save";
            }
            if (outcome.output == "unavailable") {
                mounted = false;
                break;
            }
            const QStringList report = QString::fromUtf8(outcome.output).split(u'\n');
            ASSERT_EQ(report.size(), 7);
            EXPECT_EQ(report[3].toStdString(), "") << "left in the folder";
            if (report[0] == QLatin1String("saved")) {
                ++saves;
                EXPECT_EQ(report[6].toStdString(), "") << "read back";
                if (kind != Kind::Export) {
                    EXPECT_EQ(report[2].toStdString(), "changed");
                }
                continue;
            }
            ++refusals;
            EXPECT_EQ(report[1].toStdString(), "The disk is full.");
            EXPECT_EQ(report[2].toStdString(), "kept");
            EXPECT_EQ(report[4].toStdString(), "0") << "descriptors kept open";
            EXPECT_EQ(report[5].toStdString(), "0") << "blocks not given back";
        }
        if (!mounted)
            break;
        SCOPED_TRACE(kindName);
        // The steps reach from a folder too small to one with room to spare.
        EXPECT_GT(saves, 0);
        EXPECT_GT(refusals, 0);
    }
    QDir(ExportFolderPath()).removeRecursively();
    if (!mounted)
        GTEST_SKIP() << "this machine does not let a test mount a file system of its own";
}

namespace {

// Every descriptor the process holds, by number, with what it stands for.
QStringList heldDescriptors()
{
    QStringList held;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        held << fd + QStringLiteral(" ") + QFile::symLinkTarget(fds.filePath(fd));
    held.sort();
    return held;
}

// Limits the process to limit descriptors open at once; false when it cannot.
bool limitOpenFiles(rlim_t limit)
{
    rlimit now{};
    if (::getrlimit(RLIMIT_NOFILE, &now) != 0 || limit > now.rlim_max)
        return false;
    now.rlim_cur = limit;
    return ::setrlimit(RLIMIT_NOFILE, &now) == 0;
}

// The workbooks the program saves again and again in one session: an export's
// three sheets with one filled, many sheets (empty and filled, in both writing
// modes), one made from a template, and the export itself.
enum class RepeatedKind { ExportShape, ManySheets, ManySheetsOrdinary, Template, Export };

} // namespace

// Hundreds of saves in one process, under a low limit of open files, are all
// saved whole, and each leaves the process holding exactly the descriptors it
// held before (the library never closes an empty sheet's working file itself).
TEST(OfficeWorkbook, HundredsOfSavesInOneProcessKeepNoDescriptorOpen)
{
    test::ScopedTextTables texts;
    gCurrentLanguageId = 9;
    InitLanguageStrings();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString templatePath;
    const auto package = savedTemplatePackage(dir, templatePath);
    ASSERT_TRUE(package);
    const struct {
        const char* name;
        RepeatedKind kind;
    } kinds[] = {
        {"three sheets, one filled", RepeatedKind::ExportShape},
        {"twelve sheets, every other filled", RepeatedKind::ManySheets},
        {"twelve sheets, ordinary mode", RepeatedKind::ManySheetsOrdinary},
        {"from a template", RepeatedKind::Template},
        {"an export", RepeatedKind::Export},
    };
    const QString path = dir.path() + QStringLiteral("/repeated.xlsx");
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<OfficeWorkbook> book =
            k.kind == RepeatedKind::Template ? std::make_unique<OfficeWorkbook>(package)
            : k.kind == RepeatedKind::ManySheets || k.kind == RepeatedKind::ManySheetsOrdinary
                ? std::make_unique<OfficeWorkbook>(12)
                : std::make_unique<OfficeWorkbook>(3);
        for (qint32 sheet = 1; sheet <= book->SheetsCount(); sheet += 2)
            for (qint32 row = 1; row <= 20; ++row)
                book->Sheets(sheet)->Cells(row, 1).SetNumber(row * 1.5);
        const test::ChildOutcome outcome = test::RunInChild([&]() -> QByteArray {
            // Room for the saves' own files only: each descriptor a save kept
            // would bring the limit nearer, and 100 saves would pass it.
            if (!limitOpenFiles(rlim_t(heldDescriptors().size()) + 40))
                return "no limit";
            // The saves are not about what reaches the disk: their syncs
            // cost nothing, as on a memory file system (where the machine
            // lets a process filter its own calls).
            test::SkipFileSyncs();
            // The memory the library takes and gives back at every save stays
            // with the child, which would otherwise spend most of its time
            // having it mapped and cleared again.
            ::mallopt(M_TRIM_THRESHOLD, 512 << 20);
            ::mallopt(M_MMAP_THRESHOLD, 512 << 20);
            QStringList afterFirst;
            for (qint32 i = 1; i <= 100; ++i) {
                QString error, saved;
                const bool ok = k.kind == RepeatedKind::Export
                                    ? SaveExportFileBy([&](clsSaveFile& file, QString& why) { return book->Save(file, why); },
                                                       QStringLiteral("Repeated"), QStringLiteral("xlsx"), saved, error)
                                    : book->Save(path, error, k.kind == RepeatedKind::ManySheetsOrdinary);
                if (!ok)
                    return QStringLiteral("save %1 refused: %2").arg(i).arg(error).toUtf8();
                if (i == 1)
                    afterFirst = heldDescriptors();
            }
            const QStringList afterLast = heldDescriptors();
            if (afterLast != afterFirst)
                return ("after the first save:\n" + afterFirst.join(u'\n') + "\nafter the last:\n" + afterLast.join(u'\n'))
                    .toUtf8();
            return "whole";
        });
        ASSERT_TRUE(outcome.exited && outcome.exitCode == 0) << "the child ended by signal " << outcome.signal;
        EXPECT_EQ(outcome.output.toStdString(), "whole");
        const auto facts = test::ReadWorkbookFacts(path);
        if (k.kind != RepeatedKind::Export && k.kind != RepeatedKind::Template) {
            EXPECT_EQ(test::CellFact(facts, QStringLiteral("Sheet1!A20"), "v").toDouble(), 30.0);
        }
        QDir(ExportFolderPath()).removeRecursively();
    }
}

// Where the file system cannot hold unnamed files, the library's working
// files are named for an instant in a private folder beside the target: saves
// there are whole too, leave nothing beside the file, and keep no descriptor.
TEST(OfficeWorkbook, SavesWhereFilesCannotBeUnnamedAreWholeAndKeepNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    OfficeWorkbook book(3);
    for (qint32 row = 1; row <= 20; ++row)
        book.Sheets(1)->Cells(row, 1).SetNumber(row * 1.5);
    const test::ChildOutcome outcome = test::RunInChild([&]() -> QByteArray {
        if (!test::RefuseUnnamedFiles())
            return "unavailable";
        QStringList afterFirst;
        for (qint32 i = 1; i <= 30; ++i) {
            QString error;
            if (!book.Save(path, error))
                return QStringLiteral("save %1 refused: %2").arg(i).arg(error).toUtf8();
            if (i == 1)
                afterFirst = heldDescriptors();
        }
        if (heldDescriptors() != afterFirst)
            return "descriptors kept";
        return savedFolderEntries(dir.path()).join(u',').toUtf8();
    });
    ASSERT_TRUE(outcome.exited && outcome.exitCode == 0) << "the child ended by signal " << outcome.signal;
    if (outcome.output == "unavailable")
        GTEST_SKIP() << "this machine does not let a process filter its own calls";
    EXPECT_EQ(outcome.output.toStdString(), "book.xlsx");
    EXPECT_EQ(test::CellFact(test::ReadWorkbookFacts(path), QStringLiteral("Sheet1!A20"), "v").toDouble(), 30.0);
}

// A save with too few descriptors left for the library's working files is
// refused before anything is written, with a message that names that cause
// (not a full disk, not a sheet name): the earlier file stays, nothing is
// left beside it, and the process holds what it held before.
TEST(OfficeWorkbook, ASaveWithoutTheDescriptorsItNeedsIsRefusedSayingSo)
{
    test::ScopedTextTables texts;
    gCurrentLanguageId = 9;
    InitLanguageStrings();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    const QByteArray earlier("the earlier file");
    for (const bool exported : {false, true}) {
        for (const qint32 spare : {1, 3, 6}) {
            SCOPED_TRACE(testing::Message() << (exported ? "export" : "plain") << ", " << spare << " descriptors free");
            {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(earlier) == earlier.size());
            }
            OfficeWorkbook book(3);
            book.Sheets(1)->Cells(1, 1).SetNumber(1.5);
            const test::ChildOutcome outcome = test::RunInChild([&]() -> QByteArray {
                const QStringList before = heldDescriptors();
                if (!limitOpenFiles(rlim_t(before.size() + spare)))
                    return "no limit";
                QString error, saved;
                const bool ok = exported
                                    ? SaveExportFileBy([&](clsSaveFile& file, QString& why) { return book.Save(file, why); },
                                                       QStringLiteral("Starved"), QStringLiteral("xlsx"), saved, error)
                                    : book.Save(path, error);
                const QStringList after = heldDescriptors();
                return QStringList{ok ? QStringLiteral("saved") : QStringLiteral("refused"), error,
                                   after == before ? QStringLiteral("same descriptors") : after.join(u' ')}
                    .join(u'\n')
                    .toUtf8();
            });
            ASSERT_TRUE(outcome.exited && outcome.exitCode == 0) << "the child ended by signal " << outcome.signal;
            const QStringList report = QString::fromUtf8(outcome.output).split(u'\n');
            ASSERT_EQ(report.size(), 3) << outcome.output.toStdString();
            EXPECT_EQ(report[0].toStdString(), "refused");
            EXPECT_EQ(report[1], WriteErrorText(EMFILE));
            EXPECT_TRUE(report[1].contains(QLatin1String("Too many files are open")));
            EXPECT_EQ(report[2].toStdString(), "same descriptors");
            EXPECT_TRUE(savedFileBytes(path) == earlier);
            EXPECT_EQ(savedFolderEntries(dir.path()), QStringList{QStringLiteral("book.xlsx")});
            if (exported) {
                EXPECT_EQ(savedFolderEntries(ExportFolderPath()), QStringList());
            }
        }
    }
    QDir(ExportFolderPath()).removeRecursively();
}

// A workbook saved in a folder takes away what saves killed there earlier
// left (part files, working folders, copies of the workbook), and nothing else:
// every name the user chose stays as it was.
TEST(OfficeWorkbook, ASaveSweepsWhatKilledSavesLeft)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    test::SaveLeftovers userFiles;
    ASSERT_TRUE(userFiles.Plant(path));
    const QStringList leftovers{".sorvala-0123456789abcdef.part", ".book.xlsx.sorvala-0123456789abcdef.part",
                                ".sorvala-xlsx-Ab12Cd"};
    const QStringList kept{"notes.txt"};
    const qint64 when = QDateTime::currentSecsSinceEpoch() - kStaleWorkingFileSeconds - 60;
    const timespec times[2] = {{static_cast<time_t>(when), 0}, {static_cast<time_t>(when), 0}};
    for (const QString& name : leftovers + kept) {
        const QString p = dir.filePath(name);
        if (name.startsWith(QStringLiteral(".sorvala-xlsx-"))) {
            ASSERT_TRUE(QDir().mkpath(p));
        } else {
            QFile file(p);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("left");
        }
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(p).constData(), times, 0), 0);
    }
    OfficeWorkbook book;
    book.Sheets(1)->Cells(1, 1).SetNumber(1);
    QString error;
    ASSERT_TRUE(book.Save(path, error)) << error.toStdString();
    userFiles.ExpectKeptAndSwept();
    for (const QString& name : leftovers) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(name)));
    }
    for (const QString& name : kept) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(name)));
    }

    // So does an export in the exports folder.
    const QString exports = ExportFolderPath();
    ASSERT_TRUE(QDir().mkpath(exports));
    const QStringList exportLeftovers{".sorvala-fedcba9876543210.part",
                                      ".Sorvala Export 2020-01-01 10.00.00.xlsx.sorvala-0123456789abcdef.part",
                                      ".Hopper Design 2020-01-01 10.00.00 (2).xlsx.sorvala-fedcba9876543210.part"};
    for (const QString& name : exportLeftovers) {
        QFile file(exports + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left");
        file.close();
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file.fileName()).constData(), times, 0), 0);
    }
    QString saved;
    ASSERT_TRUE(SaveExportFileBy([&](clsSaveFile& file, QString& why) { return book.Save(file, why); },
                                 QStringLiteral("Sorvala Export"), QStringLiteral("xlsx"), saved, error))
        << error.toStdString();
    EXPECT_EQ(savedFolderEntries(exports), QStringList{QFileInfo(saved).fileName()});
    QDir(exports).removeRecursively();
}

// The read-back check finds what a full disk or a size limit does to a
// package that the zip itself does not show: a part cut short, a part that
// lost bytes inside, a sheet short of the rows or cells written to it, shared
// strings, notes or their shapes fewer than written, a part missing, a file
// cut off; whole packages pass.
TEST(OfficeWorkbook, TheReadBackCheckFindsIncompletePackages)
{
    const QByteArray types = "<?xml version=\"1.0\"?>\n<Types xmlns=\"t\"><Override PartName=\"/xl/workbook.xml\"/>"
                             "<Override PartName=\"/xl/worksheets/sheet1.xml\"/></Types>";
    const QByteArray book = "<?xml version=\"1.0\"?><workbook><sheets/></workbook>\n";
    const QByteArray sheet = "<?xml version=\"1.0\"?>\r\n<worksheet><sheetData><row r=\"1\"/></sheetData></worksheet>";
    const QByteArray strings = "<?xml version=\"1.0\"?>\n<sst xmlns=\"m\" count=\"3\" uniqueCount=\"2\">"
                               "<si><t>batch 7</t></si><si><t xml:space=\"preserve\"> a&amp;b</t></si></sst>";
    // A comments part of n notes, a drawing of n note shapes.
    const auto notesOf = [](qint32 n) {
        QByteArray part = "<?xml version=\"1.0\"?>\n<comments><authors><author></author></authors><commentList>";
        for (qint32 i = 1; i <= n; ++i)
            part += "<comment ref=\"A" + QByteArray::number(i) + "\" authorId=\"0\"><text><r><t>note</t></r></text></comment>";
        return part + "</commentList></comments>";
    };
    const auto shapesOf = [](qint32 n) {
        QByteArray part = "<xml xmlns:v=\"v\"><v:shapetype id=\"t\"><v:path/></v:shapetype>";
        for (qint32 i = 1; i <= n; ++i)
            part += "<v:shape id=\"s" + QByteArray::number(i) + "\" type=\"#t\"><v:fill/></v:shape>";
        return part + "</xml>";
    };
    const QByteArray notes = notesOf(2), shapes = shapesOf(2);
    const QByteArray oneTextLost = QByteArray(strings).replace("<si><t>batch 7</t></si>", "");
    const ZipPackageContent given{{}, 3, 2, 2}; // the strings, texts and notes written
    const QByteArray rowsSheet = "<?xml version=\"1.0\"?>\n<worksheet><dimension ref=\"A1:C3\"/><sheetData>"
                                 "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" t=\"s\"><v>0</v></c></row>"
                                 "<row r=\"2\"><c r=\"A2\"><v>3</v></c></row>"
                                 "<row r=\"3\"><c r=\"C3\"><v>4</v></c></row></sheetData></worksheet>";
    const struct {
        const char* name;
        std::vector<std::pair<QByteArray, QByteArray>> parts;
        qint32 cutBytes; // taken off the end of the file
        bool whole;
        std::vector<ZipSheetContent> written = {}; // what the sheets were given
        std::optional<ZipPackageContent> known = {}; // what every part was given
    } cases[] = {
        {"whole", {{"[Content_Types].xml", types}, {"xl/workbook.xml", book}, {"xl/worksheets/sheet1.xml", sheet}}, 0, true},
        {"a comment after the root",
         {{"[Content_Types].xml", types}, {"xl/workbook.xml", book + "<!-- made -->\n"}, {"xl/worksheets/sheet1.xml", sheet}},
         0,
         true},
        {"an empty root element",
         {{"[Content_Types].xml", types}, {"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook/>"},
          {"xl/worksheets/sheet1.xml", sheet}},
         0,
         true},
        {"a sheet cut short",
         {{"[Content_Types].xml", types}, {"xl/workbook.xml", book}, {"xl/worksheets/sheet1.xml", sheet.left(60)}},
         0,
         false},
        {"an empty sheet", {{"[Content_Types].xml", types}, {"xl/workbook.xml", book}, {"xl/worksheets/sheet1.xml", ""}}, 0, false},
        {"a part missing", {{"[Content_Types].xml", types}, {"xl/workbook.xml", book}}, 0, false},
        {"the file cut off", {{"[Content_Types].xml", types}, {"xl/workbook.xml", book}, {"xl/worksheets/sheet1.xml", sheet}}, 30, false},
        {"rows and cells as written",
         {{"[Content_Types].xml", types}, {"xl/workbook.xml", book}, {"xl/worksheets/sheet1.xml", rowsSheet}},
         0,
         true,
         {{"xl/worksheets/sheet1.xml", 3, 4, "C3"}}},
        {"bytes lost inside a sheet",
         {{"[Content_Types].xml", types}, {"xl/workbook.xml", book},
          {"xl/worksheets/sheet1.xml", rowsSheet.left(120) + rowsSheet.mid(150)}},
         0,
         false},
        {"a row lost whole",
         {{"[Content_Types].xml", types}, {"xl/workbook.xml", book},
          {"xl/worksheets/sheet1.xml", QByteArray(rowsSheet).replace("<row r=\"2\"><c r=\"A2\"><v>3</v></c></row>", "")}},
         0,
         false,
         {{"xl/worksheets/sheet1.xml", 3, 4, "C3"}}},
        {"the last cell elsewhere",
         {{"[Content_Types].xml", types}, {"xl/workbook.xml", book}, {"xl/worksheets/sheet1.xml", rowsSheet}},
         0,
         false,
         {{"xl/worksheets/sheet1.xml", 3, 4, "D3"}}},
        {"references, character data and comments",
         {{"[Content_Types].xml", types}, {"xl/workbook.xml", book},
          {"xl/worksheets/sheet1.xml",
           "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE worksheet>\n<worksheet a='&amp;&#10;'><t xml:space=\"preserve\">&lt;"
           "<![CDATA[<x> & ]]></t ><!-- <a> --><?pi x?><e\n/></worksheet>\n<!-- end -->\n"}},
         0,
         true},
        {"an element closed by another's tag",
         {{"[Content_Types].xml", types}, {"xl/workbook.xml", book},
          {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</c></row></sheetData></worksheet>"}},
         0,
         false},
        {"an attribute's quote lost",
         {{"[Content_Types].xml", types}, {"xl/workbook.xml", book},
          {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1><c r=\"A1\"/></row></sheetData></worksheet>"}},
         0,
         false},
        {"a reference cut",
         {{"[Content_Types].xml", types}, {"xl/workbook.xml", "<workbook>&am</workbook>"}, {"xl/worksheets/sheet1.xml", sheet}},
         0,
         false},
        {"text after the root",
         {{"[Content_Types].xml", types}, {"xl/workbook.xml", book + "0</v></c>"}, {"xl/worksheets/sheet1.xml", sheet}},
         0,
         false},
        {"a sheet written but not there",
         {{"[Content_Types].xml", types}, {"xl/workbook.xml", book}, {"xl/worksheets/sheet1.xml", rowsSheet}},
         0,
         false,
         {{"xl/worksheets/sheet2.xml", 0, 0, ""}}},
        {"strings, notes and shapes as written",
         {{"[Content_Types].xml", types}, {"xl/workbook.xml", book}, {"xl/worksheets/sheet1.xml", sheet},
          {"xl/sharedStrings.xml", strings}, {"xl/comments1.xml", notes}, {"xl/drawings/vmlDrawing1.vml", shapes}},
         0,
         true,
         {},
         given},
        {"notes and shapes of two sheets",
         {{"[Content_Types].xml", types}, {"xl/workbook.xml", book}, {"xl/worksheets/sheet1.xml", sheet},
          {"xl/sharedStrings.xml", strings}, {"xl/comments1.xml", notesOf(1)},
          {"xl/comments2.xml", notesOf(1)}, {"xl/drawings/vmlDrawing1.vml", shapesOf(1)},
          {"xl/drawings/vmlDrawing2.vml", shapesOf(1)}},
         0,
         true,
         {},
         given},
        {"a text lost from the shared strings",
         {{"[Content_Types].xml", types}, {"xl/workbook.xml", book}, {"xl/worksheets/sheet1.xml", sheet},
          {"xl/sharedStrings.xml", oneTextLost}},
         0,
         false},
        {"the shared strings' counts not the ones written",
         {{"[Content_Types].xml", types}, {"xl/workbook.xml", book}, {"xl/worksheets/sheet1.xml", sheet},
          {"xl/sharedStrings.xml", strings}, {"xl/comments1.xml", notes}, {"xl/drawings/vmlDrawing1.vml", shapes}},
         0,
         false,
         {},
         ZipPackageContent{{}, 4, 3, 2}},
        {"string cells not the ones written",
         {{"[Content_Types].xml", types}, {"xl/workbook.xml", book}, {"xl/worksheets/sheet1.xml", sheet},
          {"xl/sharedStrings.xml", QByteArray(strings).replace("count=\"3\"", "count=\"2\"")},
          {"xl/comments1.xml", notes}, {"xl/drawings/vmlDrawing1.vml", shapes}},
         0,
         false,
         {},
         given},
        {"the shared strings missing",
         {{"[Content_Types].xml", types}, {"xl/workbook.xml", book}, {"xl/worksheets/sheet1.xml", sheet},
          {"xl/comments1.xml", notes}, {"xl/drawings/vmlDrawing1.vml", shapes}},
         0,
         false,
         {},
         given},
        {"a note lost",
         {{"[Content_Types].xml", types}, {"xl/workbook.xml", book}, {"xl/worksheets/sheet1.xml", sheet},
          {"xl/sharedStrings.xml", strings}, {"xl/comments1.xml", notesOf(1)},
          {"xl/drawings/vmlDrawing1.vml", shapes}},
         0,
         false,
         {},
         given},
        {"a note's shape lost",
         {{"[Content_Types].xml", types}, {"xl/workbook.xml", book}, {"xl/worksheets/sheet1.xml", sheet},
          {"xl/sharedStrings.xml", strings}, {"xl/comments1.xml", notes},
          {"xl/drawings/vmlDrawing1.vml", shapesOf(1)}},
         0,
         false,
         {},
         given},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes;
        QString error;
        ASSERT_TRUE(ZipPartsToBytes(c.parts, bytes, error)) << error.toStdString();
        const QString path = dir.filePath(QStringLiteral("p.zip"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.left(bytes.size() - c.cutBytes));
        file.close();
        if (c.known)
            EXPECT_EQ(VerifyZipPackage(path, error, true, *c.known), c.whole) << error.toStdString();
        else
            EXPECT_EQ(VerifyZipPackage(path, error, true, c.written), c.whole) << error.toStdString();
        EXPECT_EQ(error.isEmpty(), c.whole);
    }
}

namespace {

// The parts of the package at path, in its order; empty when it cannot be read.
std::vector<std::pair<QByteArray, QByteArray>> packageParts(const QString& path)
{
    std::vector<std::pair<QByteArray, QByteArray>> parts;
    int zipError = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zipError);
    if (!archive)
        return parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        zip_file_t* file = zip_stat_index(archive, zip_uint64_t(i), 0, &st) == 0 ? zip_fopen_index(archive, zip_uint64_t(i), 0)
                                                                                : nullptr;
        if (!file) {
            parts.clear();
            break;
        }
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        const bool read = zip_fread(file, bytes.data(), st.size) == zip_int64_t(st.size);
        zip_fclose(file);
        if (!read) {
            parts.clear();
            break;
        }
        parts.emplace_back(QByteArray(st.name), bytes);
    }
    zip_discard(archive);
    return parts;
}

} // namespace

// A stretch of 4 KiB lost anywhere in a part the writer knows (the shared
// strings, the notes, their shapes, the sheets) is refused by the read-back of
// a workbook saved in the ordinary mode: 4 KiB from any byte, and the whole
// texts, notes, shapes or rows over 4 KiB from any of them on, which leaves
// the part well-formed XML. Each part then holds fewer than were written.
TEST(OfficeWorkbook, EveryStretchLostFromAPartTheWriterKnowsIsRefused)
{
    OfficeWorkbook book(2);
    OfficeWorksheet& first = *book.Sheets(1);
    OfficeWorksheet& second = *book.Sheets(2);
    constexpr qint32 rows = 400, materials = 7, sharedRows = 300;
    const auto batch = [](qint32 r) { return QStringLiteral("batch %1-%2").arg(r).arg(QChar(u'A' + r % 26)); };
    for (qint32 r = 1; r <= rows; ++r) {
        first.Cells(r, 1).SetText(batch(r));
        first.Cells(r, 2).SetText(QStringLiteral("material %1").arg(r % materials));
        if (r % 8 == 0)
            first.Cells(r, 3).AddComment(QStringLiteral("checked by the lab, sample %1").arg(r));
    }
    for (qint32 r = 1; r <= sharedRows; ++r) {
        second.Cells(r, 1).SetText(batch(r)); // the same texts as the first sheet's
        if (r % 5 == 0)
            second.Cells(r, 2).AddComment(QStringLiteral("again, sample %1").arg(r));
    }
    ZipPackageContent written;
    written.Sheets = {{"xl/worksheets/sheet1.xml", rows, 2 * rows, "B400"},
                      {"xl/worksheets/sheet2.xml", sharedRows, sharedRows, "A300"}};
    written.StringCells = 2 * rows + sharedRows;
    written.DistinctStrings = rows + materials;
    written.Notes = rows / 8 + sharedRows / 5;

    QTemporaryDir dir;
    const QString saved = savedWorkbookPath(dir, book, QStringLiteral("known.xlsx"), true);
    QString error;
    ASSERT_TRUE(VerifyZipPackage(saved, error, true, written)) << error.toStdString();
    const auto parts = packageParts(saved);
    ASSERT_FALSE(parts.empty());
    const QString path = dir.filePath(QStringLiteral("cut.xlsx"));
    // The package made again from its parts, one of them replaced.
    const auto verifyWith = [&](size_t replaced, const QByteArray& bytes, QString& why) {
        auto changed = parts;
        changed[replaced].second = bytes;
        QByteArray zipped;
        if (!ZipPartsToBytes(changed, zipped, why))
            return true; // not refused: the test fails
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(zipped) != zipped.size())
            return true;
        file.close();
        return VerifyZipPackage(path, why, true, written);
    };
    constexpr qsizetype cut = 4096;
    const struct {
        QByteArray part;
        QByteArray item; // how each text, note, shape or row of it starts
    } known[] = {
        {"xl/sharedStrings.xml", "<si>"},
        {"xl/comments1.xml", "<comment "},
        {"xl/comments2.xml", "<comment "},
        {"xl/drawings/vmlDrawing1.vml", "<v:shape "},
        {"xl/drawings/vmlDrawing2.vml", "<v:shape "},
        {"xl/worksheets/sheet1.xml", "<row "},
        {"xl/worksheets/sheet2.xml", "<row "},
    };
    for (const auto& k : known) {
        SCOPED_TRACE(k.part.toStdString());
        const auto at = std::find_if(parts.begin(), parts.end(), [&](const auto& part) { return part.first == k.part; });
        ASSERT_NE(at, parts.end());
        const size_t index = size_t(at - parts.begin());
        const QByteArray& bytes = at->second;
        ASSERT_GT(bytes.size(), 2 * cut);
        ASSERT_TRUE(verifyWith(index, bytes, error)) << error.toStdString(); // whole, made again
        // Every alignment to the part's elements, some thirty cuts a part.
        const qsizetype step = 61 * std::max<qsizetype>(1, (bytes.size() - cut) / (61 * 30));
        qint32 wholeItems = 0;
        for (qsizetype from = 0; from + cut <= bytes.size(); from += step) {
            QString why;
            EXPECT_FALSE(verifyWith(index, bytes.left(from) + bytes.mid(from + cut), why)) << "4 KiB from byte " << from;
            // The items from the next one on to the first at least 4 KiB further.
            const qsizetype a = bytes.indexOf(k.item, from), b = a < 0 ? -1 : bytes.indexOf(k.item, a + cut);
            if (b < 0)
                continue;
            const QByteArray damaged = bytes.left(a) + bytes.mid(b);
            pugi::xml_document doc;
            EXPECT_TRUE(doc.load_buffer(damaged.constData(), size_t(damaged.size()))) << "items from byte " << a;
            EXPECT_FALSE(verifyWith(index, damaged, why)) << "items from byte " << a;
            ++wholeItems;
        }
        EXPECT_GT(wholeItems, 0);
    }
    // The counts above are the workbook's as another program reads it.
    if (test::OfficeReaderSkipped())
        return;
    const QString out = dir.filePath(QStringLiteral("csv"));
    const QStringList files = test::ConvertWithOffice({saved}, test::OfficeCsvEverySheet(), out);
    ASSERT_EQ(files, (QStringList{"known-Sheet1.csv", "known-Sheet2.csv"}));
    for (const auto& [name, count] : {std::pair{QStringLiteral("known-Sheet1.csv"), rows},
                                      std::pair{QStringLiteral("known-Sheet2.csv"), sharedRows}}) {
        SCOPED_TRACE(name.toStdString());
        QFile csv(out + u'/' + name);
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n');
        while (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        ASSERT_EQ(lines.size(), count);
        for (const qint32 r : {1, count / 2, count}) {
            const QString expected = QStringLiteral("\"%1\"").arg(batch(r))
                                     + (count == rows ? QStringLiteral(",\"material %1\"").arg(r % materials) : QString());
            EXPECT_TRUE(lines[r - 1].startsWith(expected)) << lines[r - 1].toStdString();
        }
    }
}

// The read-back knows what each sheet was given however it was made: notes
// alone in their rows, links, blanks with and without a format, formatted
// rows and columns, merges, blocks with gaps, dates, an empty sheet and one
// with a column width only, in the ordinary mode (merges and row formats
// need it, or asked for) and in constant-memory writing. Each is saved.
TEST(OfficeWorkbook, SheetsOfEveryShapePassTheirReadBack)
{
    QTemporaryDir dir;
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode == 0 ? "ordinary mode by need" : mode == 1 ? "ordinary mode asked for" : "constant memory");
        OfficeWorkbook book(3);
        OfficeWorksheet& s = *book.Sheets(1);
        s.Cells(5, 2).AddComment(QStringLiteral("only a note"));
        s.Cells(7, 3).AddHyperlink(QStringLiteral("Sheet1!A1"), QStringLiteral("tip"));
        s.Cells(9, 1).SetText(QString());
        s.Cells(9, 1).FontBold(true);
        s.Cells(12, 4).SetText(QStringLiteral("x"));
        if (mode < 2)
            s.Cells(20, 1).EntireRow().FontBold(true);
        if (mode < 2)
            s.Range(30, 1, 31, 3).Merge();
        if (mode < 2)
            s.Range(40, 1, 41, 3).Merge();
        s.Range(40, 1, 41, 3).FontBold(true);
        s.Cells(40, 1).SetText(QStringLiteral("merged"));
        s.Cells(50, 2).AddComment(QStringLiteral("last note"));
        s.Cells(40, 2).AddComment(QStringLiteral("in a merge"));
        s.Cells(20, 5).AddComment(QStringLiteral("on a formatted row"));
        std::vector<double> block{1, std::nan(""), 3, 4, 5, std::nan("")};
        s.Cells(60, 2).Resize(3, 2).SetBlock(3, 2, block);
        s.Cells(61, 2).EntireColumn().FontBold(true);
        s.Cells(70, 1).SetDateTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4)));
        s.Cells(80, 30).AddHyperlink(QStringLiteral("Sheet1!A1"), QString());
        s.Range(90, 1, 95, 4).FontBold(true);
        if (mode < 2)
            s.Range(92, 2, 92, 3).Merge();
        s.Cells(93, 3).SetNumber(7);
        book.Sheets(2)->Cells(1, 1).ColumnWidth(20);
        QString error;
        EXPECT_TRUE(book.Save(dir.filePath(QStringLiteral("s%1.xlsx").arg(mode)), error, mode == 1)) << error.toStdString();
    }
}

// A template or an export macro file swapped for a pipe as it is opened is
// refused at once (a template says why; the macro file offers nothing, as for
// a missing file), hundreds of times, without a descriptor left open; put
// back, each reads as before. A template that is no package is refused as
// before, its descriptor closed.
TEST(OfficeTemplatePackage, AFileSwappedForAPipeAtItsOpenIsRefusedAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString templatePath;
    ASSERT_TRUE(savedTemplatePackage(dir, templatePath));
    const QString macros = dir.filePath(QStringLiteral("ExportMacros.dat"));
    {
        QFile file(macros);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ExportMacroHeader().toUtf8() + "\r\nSummary,,\"10|FILE_INFO\"\r\n");
    }
    const QString notAPackage = dir.filePath(QStringLiteral("notes.xlsx"));
    {
        QFile file(notAPackage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("just some text\n");
    }
    const int descriptors = test::OpenDescriptorCount();
    {
        test::ScopedPipeAtOpen pipe(templatePath);
        for (qint32 run = 0; run < 300; ++run) {
            SCOPED_TRACE(run);
            OfficeTemplatePackage::Refusal refusal = OfficeTemplatePackage::Refusal::None;
            QString error;
            EXPECT_EQ(OfficeTemplatePackage::Open(templatePath, refusal, error), nullptr);
            ASSERT_EQ(pipe.Released(), 0);
            EXPECT_EQ(refusal, OfficeTemplatePackage::Refusal::Unreadable);
            EXPECT_EQ(error, GetLangString(5042, QStringLiteral("Not a regular file")));
            ASSERT_TRUE(pipe.Restore());
        }
    }
    {
        test::ScopedPipeAtOpen pipe(macros);
        for (qint32 run = 0; run < 300; ++run) {
            SCOPED_TRACE(run);
            const ExportMacroFile loaded = LoadExportMacros(macros);
            ASSERT_EQ(pipe.Released(), 0);
            EXPECT_EQ(loaded.Reports->count(), 0);
            EXPECT_TRUE(loaded.Problem.isEmpty());
            ASSERT_TRUE(pipe.Restore());
        }
    }
    for (qint32 run = 0; run < 300; ++run) {
        OfficeTemplatePackage::Refusal refusal = OfficeTemplatePackage::Refusal::None;
        QString error;
        ASSERT_EQ(OfficeTemplatePackage::Open(notAPackage, refusal, error), nullptr);
        ASSERT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(test::OpenDescriptorCount(), descriptors);
    OfficeTemplatePackage::Refusal refusal = OfficeTemplatePackage::Refusal::None;
    QString error;
    EXPECT_NE(OfficeTemplatePackage::Open(templatePath, refusal, error), nullptr) << error.toStdString();
    EXPECT_EQ(LoadExportMacros(macros).Reports->count(), 1);
}
