/*
 * Checks the spreadsheet export helpers end to end: cell addressing, sheet-name cleaning, how
 * texts, numbers and dates are written into an in-memory OfficeWorkbook, shading, borders, column
 * auto-fit, and the save-and-open path through ShowWorkbook into the export folder. Most tests
 * build a workbook, save it to a temporary folder and read the saved file back through
 * test::ReadWorkbookFacts, whose keys look like "Sheet1!A1" with fields such as v, t, fmt and
 * fill. The ShowWorkbookTest fixture empties the export folder around each test and swaps in
 * recording windows and a scripted desktop service, so progress calls and opened paths can be
 * compared exactly. Failures that need a read-only mount, a full disk or a file-size limit run in
 * a child process so they cannot disturb the test process.
 */
#include "OfficeTestSupport.h"
#include "app/RecordingWindows.h"
#include "app/clsApplication.h"
#include "foundation/modTextLookups.h"
#include "foundation/clsSaveFile.h"
#include "output/OfficeWorkbook.h"
#include "output/OfficeWorksheet.h"
#include "output/modExportFiles.h"
#include "output/modMSOffice.h"
#include "platform/modDialogServices.h"
#include "support/ChildProcess.h"
#include "support/MountHelpers.h"
#include "support/ScopedLocale.h"
#include "support/ScopedOfficeDetection.h"
#include "support/TakenNames.h"
#include "support/TestResponders.h"

#include <QDate>
#include <QDir>
#include <QLocale>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTime>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <functional>
#include <string>
#include <sys/resource.h>

using namespace sorvala;

namespace {

// Opening with the desktop's program: records the paths and answers as told.
class OfficeOpenRecorder : public IDesktopService {
public:
    // Holds the fixed answer every open request gets: true means accepted, false means refused.
    explicit OfficeOpenRecorder(bool accept) : m_Accept(accept) {}
    bool OpenWithDefaultProgram(const QString& pathOrUrl) override
    {
        // Records the path before answering, so a test can inspect what was opened even when the
        // open is refused.
        Opened.append(pathOrUrl);
        return m_Accept;
    }
    QStringList Opened;

private:
    bool m_Accept;
};

// The exports folder emptied before and after a test, the desktop answered and
// the windows recorded.
class ShowWorkbookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both removals are needed: one test puts a plain file where the folder should be, and
        // removeRecursively alone does not delete that file.
        QDir(ExportFolderPath()).removeRecursively();
        QFile::remove(ExportFolderPath());
        windows = std::make_shared<test::RecordingWindows>();
        App().SetWindows(windows);
    }
    void TearDown() override
    {
        App().SetWindows(nullptr);
        // Puts back a default responder, so a recorder set in one test doesn't answer for the
        // next.
        SetDesktopService(std::make_shared<test::DesktopResponder>());
        // Gives the owner full rights back in case a test left the folder unreadable or
        // unwritable; otherwise the recursive removal below could fail and leave files for the
        // next test.
        QFile::setPermissions(ExportFolderPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(ExportFolderPath()).removeRecursively();
        QFile::remove(ExportFolderPath());
    }
    QStringList exportedFiles() const
    {
        // Lists hidden and system files too, so a stray temporary file left by a failed save would
        // still be counted.
        return QDir(ExportFolderPath()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    std::shared_ptr<test::RecordingWindows> windows;
};

// A one-sheet workbook with a bold text header in A1 and a two-decimal number below it, enough for
// a save to have something to write.
std::unique_ptr<OfficeWorkbook> smallWorkbook()
{
    auto book = std::make_unique<OfficeWorkbook>();
    WriteExcelCell(*book->Sheets(1), 1, 1, QStringLiteral("Value"), true);
    WriteExcelCell(*book->Sheets(1), 2, 1, 1.25, false, QStringLiteral("0.00"));
    return book;
}

} // namespace

TEST(modMSOffice, ExcelColumnLetterClampsToTheOldSheet)
{
    const std::pair<qint32, const char*> cases[] = {{1, "A"},   {26, "Z"},  {27, "AA"}, {52, "AZ"},   {53, "BA"},
                                                    {256, "IV"}, {0, "A"},  {-3, "A"},  {257, "IV"}, {300, "IV"}};
    for (const auto& [column, letters] : cases) {
        SCOPED_TRACE(column);
        EXPECT_EQ(ExcelColumnLetter(column), QString::fromLatin1(letters));
    }
    EXPECT_EQ(ExcelCellAddress(7, 2), QStringLiteral("B7"));
    // The row goes into the address as given, here 1048576, with only the column turned into
    // letters.
    EXPECT_EQ(ExcelCellAddress(1048576, 256), QStringLiteral("IV1048576"));
    // The letters agree with openpyxl's over the whole range.
    const QByteArray letters = test::RunPythonOracle(QStringLiteral(
        "from openpyxl.utils import get_column_letter\n"
        "print(' '.join(get_column_letter(i) for i in range(1, 257)))\n"));
    // The oracle prints the 256 letters on one line separated by spaces; trimming drops the
    // trailing newline before splitting.
    const QList<QByteArray> expected = letters.trimmed().split(' ');
    // Guards the loop below: fewer than 256 parts would make expected[i - 1] run off the end.
    ASSERT_EQ(expected.size(), 256);
    for (qint32 i = 1; i <= 256; ++i)
        EXPECT_EQ(ExcelColumnLetter(i), QString::fromLatin1(expected[i - 1])) << i;
}

// Sheet names keep the user's letters in any script; only what the format
// forbids becomes "_", within 31 characters as the format counts them.
TEST(modMSOffice, MakeValidSheetName)
{
    QString valid = QStringLiteral("untouched");
    // A blank or all-space name is rejected, and the output argument keeps its previous value, as
    // the check two lines down confirms.
    EXPECT_FALSE(MakeValidSheetName(QStringLiteral("   "), valid));
    EXPECT_FALSE(MakeValidSheetName(QString(), valid));
    EXPECT_EQ(valid, QStringLiteral("untouched"));
    // Used to check that truncation never splits a surrogate pair.
    const QString clef = QString::fromUcs4(U"\U0001D11E"); // two UTF-16 units
    // Runs of forbidden characters become a single underscore, as "a*?b" and "x__y" show, and an
    // apostrophe at either end is replaced too. The last three rows count length in UTF-16 units:
    // 30 ö plus two more is 32, so one is cut; 30 k plus the two-unit clef is 32, and the clef is
    // dropped whole rather than split, leaving 30; 29 k plus the clef is exactly 31, so only the
    // trailing z goes.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("a:b /c [d] e"), QStringLiteral("a_b _c _d_ e")},
        {QStringLiteral("x__y"), QStringLiteral("x_y")},
        {QStringLiteral(" lead and trail "), QStringLiteral(" lead and trail ")},
        {QStringLiteral("a*?b"), QStringLiteral("a_b")},
        {QStringLiteral("back\\slash"), QStringLiteral("back_slash")},
        {QString(40, u'k'), QString(31, u'k')},
        {QStringLiteral("Pr\u00fcfung(1)"), QStringLiteral("Pr\u00fcfung(1)")},
        {QStringLiteral("Probe \u00e4\u00df 1"), QStringLiteral("Probe \u00e4\u00df 1")},
        {QStringLiteral("\u00c9chantillon \u00e0 l'essai"), QStringLiteral("\u00c9chantillon \u00e0 l'essai")},
        {QStringLiteral("\u8a66\u9a13 \u03a3\u03b1 #1 ~@{}"), QStringLiteral("\u8a66\u9a13 \u03a3\u03b1 #1 ~@{}")},
        {QStringLiteral("'quoted'"), QStringLiteral("_quoted_")},
        {QStringLiteral("tab\there\nnew"), QStringLiteral("tab_here_new")},
        {QString(30, u'\u00f6') + QStringLiteral("\u00fc\u00e4"), QString(30, u'\u00f6') + QStringLiteral("\u00fc")},
        {QString(30, u'k') + clef, QString(30, u'k')},
        {QString(29, u'k') + clef + QStringLiteral("z"), QString(29, u'k') + clef},
    };
    // One sheet per case, so each cleaned name can be set on its own sheet and all of them saved
    // together.
    OfficeWorkbook book(static_cast<qint32>(std::size(cases)));
    qint32 sheet = 0;
    QStringList names;
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(MakeValidSheetName(name, valid));
        EXPECT_EQ(valid, expected);
        // The workbook accepts what comes out, and the file keeps it.
        EXPECT_TRUE(book.Sheets(++sheet)->Name(valid));
        // Reads the name back from the sheet rather than using valid, so the saved list is
        // compared with what the sheet really holds.
        names << book.Sheets(sheet)->Name();
    }
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(book.Save(dir.filePath(QStringLiteral("names.xlsx")), error)) << error.toStdString();
    // The saved file reports its sheet names comma-joined in sheet order.
    EXPECT_EQ(test::ReadWorkbookFacts(dir.filePath(QStringLiteral("names.xlsx"))).value(QStringLiteral("sheets")),
              names.join(u','));
}

// A text is stored as that text whatever it looks like: plain numbers in the
// user's format, identifiers (leading zeros, an exponent, the other
// separator) and formula-like texts alike, never as a number or a formula.
// Numbers go in through the writer that takes a number.
TEST(modMSOffice, WriteExcelCellKeepsEveryTextAText)
{
    // A fixed UTC moment, so the date written below and its expected text in the file don't depend
    // on when or where the test runs.
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7), Qt::UTC);
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::French, QLocale::France)}) {
        SCOPED_TRACE(locale.name().toStdString());
        // Switches the process locale for this pass, so texts built with its decimal point look
        // like real numbers to that locale.
        test::ScopedLocale scoped(locale);
        const QString dp = locale.decimalPoint();
        // The separator the locale does not use for decimals, to build texts like "1,5" under the
        // C locale or "1.5" under German.
        const QString other = dp == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral(".");
        OfficeWorkbook book;
        OfficeWorksheet& s = *book.Sheets(1);
        // Each text gets its own row from 1 up, so its row in the saved file is its position here:
        // A7 is the hyperlink-like text, A9 the @ text, A22 "1E5".
        const QString texts[] = {"1" + dp + "5", "-3", "0" + dp + "25", "123456789012345",
                                 "-0" + dp + "000000000000001", "abc", "=HYPERLINK(\"x\")", "+1+1", "@SUM(A1)",
                                 "-", "n/a", "(1.5)", "+1", "inf",
                                 "nan", "1,5x", "0x10", "",
                                 "0012", "-0012", "00", "1E5", "1e5", "1E-05", "1" + other + "5", " 2" + dp + "25 ",
                                 "2" + dp + "25 ", dp + "5", "5" + dp, "1234567890123456", "0" + dp + "1234567890123456",
                                 "1 000", "1" + other + "234" + dp + "5", "\u0661\u0662", "\uFF11", "2023-04-01"};
        qint32 row = 1;
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString());
            WriteExcelCell(s, row, 1, text, false);
            EXPECT_EQ(s.CellKind(row, 1), OfficeWorksheet::ValueKind::Text);
            EXPECT_EQ(s.CellText(row, 1), text);
            ++row;
        }
        // A leading apostrophe is removed from the stored text, as "'1/2" becoming "1/2" shows,
        // and the cell still stays text.
        WriteExcelCell(s, row, 1, QStringLiteral("'1/2"), false);
        EXPECT_EQ(s.CellText(row, 1), QStringLiteral("1/2"));
        WriteExcelCell(s, row + 1, 1, QStringLiteral("'12"), false);
        EXPECT_EQ(s.CellKind(row + 1, 1), OfficeWorksheet::ValueKind::Text);
        // WriteExcelText also stores a decimal-looking text as text, even in a locale where it
        // would parse as a number.
        WriteExcelText(s, row + 2, 1, QStringLiteral("12,5"), false);
        EXPECT_EQ(s.CellKind(row + 2, 1), OfficeWorksheet::ValueKind::Text);
        EXPECT_EQ(s.CellText(row + 2, 1), QStringLiteral("12,5"));
        // Dates: read with the flag (in the user's locale), kept as text without.
        const QString dateText = GeneralDateText(when);
        // The last argument asks for the text to be read as a date; the cell then gets the
        // dd/mm/yyyy hh:mm format seen in B1.
        WriteExcelCell(s, 1, 2, dateText, false, QString(), QString(), -1, -1, false, false, true);
        EXPECT_EQ(s.CellKind(1, 2), OfficeWorksheet::ValueKind::DateTime);
        WriteExcelCell(s, 2, 2, dateText, false);
        EXPECT_EQ(s.CellKind(2, 2), OfficeWorksheet::ValueKind::Text);
        WriteExcelCell(s, 3, 2, when, true, QStringLiteral("yyyy-mm-dd hh:mm"));
        // With the flag on, a text that is not a date still falls back to text instead of failing.
        WriteExcelCell(s, 4, 2, QStringLiteral("no date"), false, QString(), QString(), -1, -1, false, false, true);
        EXPECT_EQ(s.CellKind(4, 2), OfficeWorksheet::ValueKind::Text);
        WriteExcelCell(s, 5, 2, 2.5, false, QStringLiteral("0.00"));

        QTemporaryDir dir;
        const QString path = dir.filePath("cells.xlsx");
        QString error;
        ASSERT_TRUE(book.Save(path, error)) << error.toStdString();
        const auto f = test::ReadWorkbookFacts(path);
        // No cell in the sheet was saved as a formula, including the texts that start with =, + or
        // @.
        EXPECT_EQ(f.value("Sheet1!formulas"), QStringLiteral("0"));
        EXPECT_EQ(test::CellFact(f, "Sheet1!A1", "v"), "1" + dp + "5");
        // t = s marks a shared-string cell in the saved file, that is, one stored as text.
        EXPECT_EQ(test::CellFact(f, "Sheet1!A1", "t"), QStringLiteral("s"));
        EXPECT_EQ(test::CellFact(f, "Sheet1!A7", "v"), QStringLiteral("=HYPERLINK(\"x\")"));
        EXPECT_EQ(test::CellFact(f, "Sheet1!A7", "t"), QStringLiteral("s"));
        EXPECT_EQ(test::CellFact(f, "Sheet1!A9", "v"), QStringLiteral("@SUM(A1)"));
        EXPECT_EQ(test::CellFact(f, "Sheet1!A22", "v"), QStringLiteral("1E5"));
        EXPECT_EQ(test::CellFact(f, "Sheet1!A22", "t"), QStringLiteral("s"));
        // The date cell is saved as a date-time value, not as the locale-dependent text it came
        // from.
        EXPECT_EQ(test::CellFact(f, "Sheet1!B1", "v"), QStringLiteral("2024-03-05 14:07:00"));
        EXPECT_EQ(test::CellFact(f, "Sheet1!B1", "fmt"), QStringLiteral("dd/mm/yyyy hh:mm"));
        EXPECT_EQ(test::CellFact(f, "Sheet1!B2", "t"), QStringLiteral("s"));
        EXPECT_EQ(test::CellFact(f, "Sheet1!B3", "v"), QStringLiteral("2024-03-05 14:07:00"));
        EXPECT_EQ(test::CellFact(f, "Sheet1!B3", "fmt"), QStringLiteral("yyyy-mm-dd hh:mm"));
        // B3 was written with bold on, which is what b = 1 reports.
        EXPECT_EQ(test::CellFact(f, "Sheet1!B3", "b"), QStringLiteral("1"));
        EXPECT_EQ(test::CellFact(f, "Sheet1!B5", "fmt"), QStringLiteral("0.00"));
    }
}

TEST(modMSOffice, WriteExcelCellSettings)
{
    OfficeWorkbook book;
    // Sets palette entry 15; the fill of A1 below comes out in this same colour.
    book.Colors(15, 0xEAEAEA);
    OfficeWorksheet& s = *book.Sheets(1);
    // Every optional argument at once; the saved A1 then shows the format, bold, fill, font
    // colour, a thin edge on all four sides and centring, while the comment text and the hidden
    // flag come back as separate facts.
    WriteExcelCell(s, 1, 1, QStringLiteral("all"), true, QStringLiteral("0.00"), QStringLiteral("the tip"), 5, 15, true,
                   true);
    WriteExcelCell(s, 2, 1, QStringLiteral("plain"), false);
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.xlsx");
    QString error;
    ASSERT_TRUE(book.Save(path, error)) << error.toStdString();
    const auto f = test::ReadWorkbookFacts(path);
    EXPECT_EQ(f.value("Sheet1!A1"), QStringLiteral("v=all|t=s|fmt=0.00|b=1|fill=EAEAEA|font=0000FF|L=thin|T=thin|"
                                                   "B=thin|R=thin|h=center"));
    EXPECT_EQ(f.value("Sheet1!comment!A1"), QStringLiteral("the tip"));
    EXPECT_EQ(f.value("Sheet1!hidden!A1"), QStringLiteral("1"));
    // A cell written with no options has empty style fields and the General format, the baseline
    // the first check differs from.
    EXPECT_EQ(f.value("Sheet1!A2"), QStringLiteral("v=plain|t=s|fmt=General|b=0|fill=|font=|L=|T=|B=|R=|h="));
}

TEST(modMSOffice, ShadingBordersAndAutoFit)
{
    OfficeWorkbook book;
    OfficeWorksheet& s = *book.Sheets(1);
    for (qint32 shade = 0; shade <= 2; ++shade) {
        // Shade levels 0, 1 and 2 go to columns A, B and C; row 5 gets a value in each so the
        // saved file has cells whose fills can be read.
        ShadeExcelRange(s, shade + 1, shade);
        WriteExcelCell(s, 5, shade + 1, QStringLiteral("x"), false);
    }
    // Formats the first two rows as a header block.
    FormatExcelHeaderRange(s, 2);
    WriteExcelCell(s, 1, 5, QStringLiteral("A much longer header text"), true);
    WriteExcelCell(s, 3, 5, QStringLiteral("short"), false);
    // All four bounds are 7, so the box is the single cell G7 and gets all four outer edges.
    SetExcelBoxBorders(s, 7, 7, 7, 7); // one cell: no inside edges to draw
    // Rows 3 to 4 of column 8 get a right edge, as H3 and H4 show below.
    SetExcelRightBorder(s, 8, 3, 4);
    // A number in a format of two decimals.
    WriteExcelCell(s, 3, 8, 123456.789, false, QStringLiteral("0.00"));
    // A width set by hand on an empty column, to show that auto-fit leaves columns without content
    // alone.
    s.Columns(9, 9).ColumnWidth(2.29); // stays: nothing in it
    // Covers all 256 columns, A to IV.
    AutoFitExcelColumns(s, QStringLiteral("A:IV"));
    EXPECT_DOUBLE_EQ(s.ColumnWidthOf(9), 2.29);
    // The bold header: 25 characters × 1.1 plus padding.
    EXPECT_NEAR(s.ColumnWidthOf(5), 25 * 1.1 + 0.71, 0.01);
    // The number is measured as shown in its 0.00 format, 9 characters, giving 9.71.
    EXPECT_NEAR(s.ColumnWidthOf(8), 9 + 0.71, 0.01); // "123456.79"
    QTemporaryDir dir;
    const QString path = dir.filePath("shades.xlsx");
    QString error;
    ASSERT_TRUE(book.Save(path, error)) << error.toStdString();
    const auto f = test::ReadWorkbookFacts(path);
    // Level 0 is the darkest fill and level 2 plain white.
    EXPECT_EQ(test::CellFact(f, "Sheet1!A5", "fill"), QStringLiteral("D9D9D9"));
    EXPECT_EQ(test::CellFact(f, "Sheet1!B5", "fill"), QStringLiteral("F2F2F2"));
    EXPECT_EQ(test::CellFact(f, "Sheet1!C5", "fill"), QStringLiteral("FFFFFF"));
    // The header rows: shaded, a thin line under the last one only.
    EXPECT_EQ(test::CellFact(f, "Sheet1!E1", "fill"), QStringLiteral("D9D9D9"));
    // E1 is not the last header row, so it carries no bottom line.
    EXPECT_EQ(test::CellFact(f, "Sheet1!E1", "B"), QStringLiteral(""));
    // Row 3 is outside the header block and stays unfilled.
    EXPECT_EQ(test::CellFact(f, "Sheet1!E3", "fill"), QStringLiteral(""));
    EXPECT_EQ(test::CellFact(f, "Sheet1!G7", "L"), QStringLiteral("thin"));
    EXPECT_EQ(test::CellFact(f, "Sheet1!G7", "R"), QStringLiteral("thin"));
    EXPECT_EQ(test::CellFact(f, "Sheet1!G7", "T"), QStringLiteral("thin"));
    EXPECT_EQ(test::CellFact(f, "Sheet1!G7", "B"), QStringLiteral("thin"));
    EXPECT_EQ(test::CellFact(f, "Sheet1!H3", "R"), QStringLiteral("thin"));
    EXPECT_EQ(test::CellFact(f, "Sheet1!H4", "R"), QStringLiteral("thin"));
    // The hand-set width survives the save.
    EXPECT_EQ(f.value("Sheet1!width!I"), QStringLiteral("2.29"));
}

TEST_F(ShowWorkbookTest, DetectionOffGivesTheMessageEveryTime)
{
    // Under this detection setting no spreadsheet program is found, so creation fails.
    test::ScopedOfficeDetection detection(true, false);
    test::ScopedMessageBoxResponder boxes;
    // Expected twice because each call tells the user again; the message is not shown once and
    // then suppressed.
    boxes->Expect(QStringLiteral("cannot find a program that opens spreadsheet workbooks"), 1);
    boxes->Expect(QStringLiteral("cannot find a program that opens spreadsheet workbooks"), 1);
    std::shared_ptr<OfficeWorkbook> book;
    EXPECT_FALSE(CreateExcelWorkbook(book));
    EXPECT_FALSE(CreateExcelWorkbook(book));
    // The out-parameter stays null when creation fails.
    EXPECT_EQ(book, nullptr);
    ASSERT_EQ(boxes->ShownBoxes().size(), 2);
    EXPECT_EQ(boxes->ShownBoxes()[0].style, vbInformation);
    EXPECT_EQ(boxes->ShownBoxes()[0].prompt, QStringLiteral("Sorvala cannot find a program that opens spreadsheet "
                                                            "workbooks (.xlsx).\r\n\r\nIt is required to complete "
                                                            "this operation."));
    // No progress window or busy state is touched when the program can't be found.
    EXPECT_EQ(windows->calls, QStringList());
}

TEST_F(ShowWorkbookTest, DetectionOnShowsProgressAndSavesAndOpens)
{
    test::ScopedOfficeDetection detection(false, true);
    auto opener = std::make_shared<OfficeOpenRecorder>(true);
    SetDesktopService(opener);
    std::shared_ptr<OfficeWorkbook> book;
    ASSERT_TRUE(CreateExcelWorkbook(book));
    ASSERT_NE(book, nullptr);
    // A new workbook starts with three sheets and palette entry 15 already set.
    EXPECT_EQ(book->SheetsCount(), 3);
    EXPECT_EQ(book->Colors(15), 0xEAEAEA);
    // Creation reports two progress steps before any save.
    EXPECT_EQ(windows->calls, (QStringList{"ProgressMessage Export Data to Excel | Starting Excel...",
                                           "ProgressMessage Export Data to Excel | Creating Excel Spreadsheet..."}));
    WriteExcelCell(*book->Sheets(1), 1, 1, QStringLiteral("x"), true);
    ASSERT_TRUE(ShowWorkbook(*book));
    // mid(2) skips the two creation messages; showing wraps the save in Busy/NotBusy and then
    // closes the progress window.
    EXPECT_EQ(windows->calls.mid(2), (QStringList{"Busy", "NotBusy", "ProgressClose"}));
    ASSERT_EQ(opener->Opened.size(), 1);
    const QString path = opener->Opened[0];
    EXPECT_TRUE(QFileInfo(path).isFile());
    // Saved into the export folder, with the export prefix and a date-time stamp down to the
    // second in its name.
    EXPECT_EQ(QFileInfo(path).absolutePath(), ExportFolderPath());
    EXPECT_TRUE(QFileInfo(path).fileName().contains(
        QRegularExpression(QStringLiteral("^Sorvala Export \\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d\\.xlsx$"))))
        << path.toStdString();
    // A second save in the same second takes the next free name; nothing is replaced.
    ASSERT_TRUE(ShowWorkbook(*book));
    ASSERT_TRUE(ShowWorkbook(*book));
    ASSERT_EQ(opener->Opened.size(), 3);
    EXPECT_NE(opener->Opened[1], opener->Opened[0]);
    EXPECT_NE(opener->Opened[2], opener->Opened[1]);
    // Three files in the folder shows that no save overwrote an earlier one.
    EXPECT_EQ(exportedFiles().size(), 3);
    // The last file opened still holds what was written to the workbook.
    const auto f = test::ReadWorkbookFacts(opener->Opened[2]);
    EXPECT_EQ(test::CellFact(f, "Sheet1!A1", "v"), QStringLiteral("x"));
}

TEST_F(ShowWorkbookTest, NamesTakenGetANumber)
{
    // Both exports in one second, as a fast machine makes them.
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    // Pins the clock the names are built from, so both saves fall in the same second.
    SetExportNameClock([now] { return now; });
    QString first, second, error;
    const bool savedFirst = SaveExportFile("one", QStringLiteral("Hopper Design"), QStringLiteral("xlsx"), first, error);
    const bool savedSecond = SaveExportFile("two", QStringLiteral("Hopper Design"), QStringLiteral("xlsx"), second, error);
    // Reset before the assertions, so a failing assertion doesn't leave the pinned clock for later
    // tests.
    SetExportNameClock({});
    ASSERT_TRUE(savedFirst);
    ASSERT_TRUE(savedSecond);
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("Hopper Design 2026-03-04 05.06.07.xlsx"));
    // The second name gets " (2)" before the extension instead of replacing the first file.
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("Hopper Design 2026-03-04 05.06.07 (2).xlsx"));
    QFile a(first), b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    // Each file holds its own bytes, so neither save wrote over the other.
    EXPECT_EQ(a.readAll(), QByteArray("one"));
    EXPECT_EQ(b.readAll(), QByteArray("two"));
}

// An export's name taken between its choice and its commit (another export in
// the same second, a file, a folder, a link to another user's file, a link to
// nothing), for each way an export is written: both exports are kept, each under
// its own name and each said saved where it is; what took the name is left as it
// was (the file a link names byte-equal); nothing else is left in the folder.
TEST_F(ShowWorkbookTest, AnExportNameTakenMeanwhileGivesTheNextName)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // A finished file outside the export folder, for the writer that copies a file in.
    const QString source = scratch.filePath(QStringLiteral("finished.rtf"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1 this export}");
    }
    using Save = std::function<bool(QString& savedPath, QString& error)>;
    const struct {
        const char* label;
        QByteArray bytes;
        Save save;
    } writers[] = {
        {"the bytes", "this export",
         [](QString& saved, QString& error) {
             return SaveExportFile("this export", QStringLiteral("Sorvala Export"), QStringLiteral("docx"), saved, error);
         }},
        {"a finished file", "{\\rtf1 this export}",
         [&](QString& saved, QString& error) {
             return SaveExportFileFrom(source, QStringLiteral("Sorvala Export"), QStringLiteral("rtf"), saved, error);
         }},
        {"a workbook written at its path", "this workbook",
         [](QString& saved, QString& error) {
             return SaveExportFileBy(
                 [](clsSaveFile& file, QString&) {
                     QFile f(file.WorkingPath());
                     // Checks the written count is 13, so a short write counts as a failure.
                     return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write("this workbook") == 13;
                 },
                 QStringLiteral("Sorvala Export"), QStringLiteral("xlsx"), saved, error);
         }},
    };
    for (const auto& writer : writers) {
        // Every writer is run against every way the name can be taken.
        for (const test::TakenNameCase& c : test::kTakenNameCases) {
            SCOPED_TRACE(std::string(writer.label) + ": " + c.label);
            // Starts each case from an empty export folder, so the final listing holds only this
            // case's two entries.
            QDir(ExportFolderPath()).removeRecursively();
            QTemporaryDir outside;
            ASSERT_TRUE(outside.isValid());
            // The taker's own file lives in a separate temporary folder, outside the export
            // folder.
            test::TakenName taker(c.taker, outside.filePath(QStringLiteral("theirs.txt")));
            QString otherSaved;
            QString saved, error;
            bool ok = false;
            QString taken;
            {
                // The predicate limits the interference to names inside the export folder; the
                // callback is a competing save that claims exactly the name it is given.
                test::TakeNameMeanwhile meanwhile(
                    taker, [](const QString& name) { return name.startsWith(ExportFolderPath() + u'/'); },
                    [&](const QString& name) {
                        // The other export, in the same second: it takes exactly this name.
                        clsSaveFile other(name);
                        other.SetNoReplace(true);
                        ASSERT_TRUE(other.Open() && other.Write(QByteArray("the other export")) && other.Commit());
                        otherSaved = name;
                    });
                ok = writer.save(saved, error);
                // Read inside the block, while the guard still exists.
                taken = meanwhile.Taken();
            }
            EXPECT_TRUE(ok) << error.toStdString();
            // After a failed save there is no file to inspect, and the failure is already reported
            // above.
            if (!ok)
                continue;
            ASSERT_FALSE(taken.isEmpty());
            // The export must not end up under the name that was taken.
            EXPECT_NE(saved, taken);
            EXPECT_EQ(QFileInfo(saved).absolutePath(), ExportFolderPath());
            EXPECT_TRUE(QFileInfo(saved).fileName().startsWith(QStringLiteral("Sorvala Export ")));
            QFile mine(saved);
            ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
            EXPECT_EQ(mine.readAll(), writer.bytes);
            // The taker checks that what it put at the name is unchanged.
            taker.ExpectKept(taken);
            if (c.taker == test::Taker::Save) {
                EXPECT_EQ(otherSaved, taken);
                QFile other(taken);
                ASSERT_TRUE(other.open(QIODevice::ReadOnly));
                EXPECT_EQ(other.readAll(), QByteArray("the other export"));
            }
            // Lists every entry, hidden ones included, so a leftover temporary or an extra file
            // would show up.
            QStringList names = QDir(ExportFolderPath())
                                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            names.sort();
            QStringList expected{QFileInfo(saved).fileName(), QFileInfo(taken).fileName()};
            expected.sort();
            // Exactly two entries: this export and whatever took its name.
            EXPECT_EQ(names, expected);
        }
    }
}

TEST_F(ShowWorkbookTest, ARefusedOpenStillCountsAsSaved)
{
    SetDesktopService(std::make_shared<OfficeOpenRecorder>(false));
    test::ScopedMessageBoxResponder boxes;
    // A refused open is told to the user once, and the save still counts: ShowWorkbook returns
    // true.
    boxes->Expect(QStringLiteral("No program on this computer opened it."), 1);
    EXPECT_TRUE(ShowWorkbook(*smallWorkbook()));
    ASSERT_EQ(boxes->ShownBoxes().size(), 1);
    ASSERT_EQ(exportedFiles().size(), 1);
    // The message names the full path of the saved file, so the user can find it.
    EXPECT_TRUE(boxes->ShownBoxes()[0].prompt.contains(ExportFolderPath() + u'/' + exportedFiles()[0]));
}

TEST_F(ShowWorkbookTest, AWriteBeyondTheLastColumnSavesNothing)
{
    auto opener = std::make_shared<OfficeOpenRecorder>(true);
    SetDesktopService(opener);
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("at most 16,384 columns"), 1);
    auto book = smallWorkbook();
    // Column 16385 is one past the 16,384 the message names.
    WriteExcelCell(*book->Sheets(1), 1, 16385, QStringLiteral("far"), false);
    // Nothing is opened and no file appears, as the checks below confirm.
    EXPECT_FALSE(ShowWorkbook(*book));
    EXPECT_EQ(boxes->ShownBoxes().size(), 1);
    EXPECT_EQ(opener->Opened, QStringList());
    EXPECT_EQ(exportedFiles(), QStringList());
    // The progress window is closed on this failure path too.
    EXPECT_TRUE(windows->calls.contains(QStringLiteral("ProgressClose")));
}

TEST_F(ShowWorkbookTest, AFileInTheFoldersPlace)
{
    // Creates the parent, then a plain file at the folder's own path, so the folder can't be made.
    QDir().mkpath(QFileInfo(ExportFolderPath()).absolutePath());
    QFile blocker(ExportFolderPath());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("could not be saved"), 1);
    EXPECT_FALSE(ShowWorkbook(*smallWorkbook()));
    ASSERT_EQ(boxes->ShownBoxes().size(), 1);
    EXPECT_TRUE(boxes->ShownBoxes()[0].prompt.contains(ExportFolderPath()));
    EXPECT_TRUE(boxes->ShownBoxes()[0].prompt.contains(QStringLiteral("The folder cannot be made.")));
    // The blocking file is left in place, neither removed nor replaced.
    EXPECT_TRUE(QFileInfo(ExportFolderPath()).isFile());
    EXPECT_TRUE(windows->calls.contains(QStringLiteral("ProgressClose")));
}

// Failures part-way in a child process: a read-only folder, a full disk, a
// file-size limit. Each returns False, shows the path and the cause, and leaves
// no file.
TEST_F(ShowWorkbookTest, FailedSavesLeaveNothing)
{
    // Three ways to make a save fail after the folder exists, each paired with the text its
    // message must contain.
    enum Kind { ReadOnly, FullDisk, SizeLimit };
    // The read-only cause is the system's own text (in the environment's language).
    const std::pair<Kind, QString> kinds[] = {{ReadOnly, qt_error_string(EROFS)},
                                              {FullDisk, QStringLiteral("The disk is full.")},
                                              {SizeLimit, QStringLiteral("The file would exceed the file-size limit.")}};
    // The folder exists first, so the failure comes from writing, not from making the folder.
    ASSERT_TRUE(QDir().mkpath(ExportFolderPath()));
    auto book = smallWorkbook();
    // Well over the size limit even when packed.
    std::vector<double> many(40000);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = std::sqrt(double(i) + 0.5);
    // 20000 rows by 2 columns from row 3 takes exactly the 40000 values.
    book->Sheets(1)->Cells(3, 1).Resize(20000, 2).SetBlock(20000, 2, many);
    bool anyRan = false;
    for (const auto& [kind, cause] : kinds) {
        SCOPED_TRACE(cause.toStdString());
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("could not be saved"), 1);
        SetDesktopService(std::make_shared<OfficeOpenRecorder>(true));
        // Each failure is set up in a child, so mounts and the lowered size limit never reach the
        // test process; the child sends back one line of text for the parent to check.
        const test::ChildOutcome outcome = test::RunInChild([&]() -> QByteArray {
            const QString folder = ExportFolderPath();
            // If the mount can't be set up, the child reports unavailable and the case is skipped.
            if (kind == ReadOnly && !test::MountFolderReadOnly(folder))
                return "unavailable";
            if (kind == FullDisk && !test::MountFullDiskOver(folder))
                return "unavailable";
            if (kind == SizeLimit) {
                // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of
                // ending the child.
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{};
                getrlimit(RLIMIT_FSIZE, &limit);
                // Only the soft limit drops, to 8192 bytes.
                limit.rlim_cur = 8192;
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            const bool saved = ShowWorkbook(*book);
            QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
            // A file named filler is left out of the listing, so it isn't counted as something the
            // save left behind.
            left.removeAll(QStringLiteral("filler"));
            const QString prompt = boxes->ShownBoxes().isEmpty() ? QString() : boxes->ShownBoxes()[0].prompt;
            // Outcome, leftover files and the first message are joined with a control character as
            // separator, so the parent can split them back into three parts.
            return (QStringList{saved ? "saved" : "failed", left.join(u','), prompt}.join(QChar(0x1f))).toUtf8();
        });
        ASSERT_TRUE(outcome.exited);
        // Skipped when the environment can't set the condition up; anyRan below still requires at
        // least one kind to have run.
        if (outcome.output == "unavailable")
            continue;
        anyRan = true;
        const QStringList parts = QString::fromUtf8(outcome.output).split(QChar(0x1f));
        ASSERT_EQ(parts.size(), 3) << outcome.output.toStdString();
        EXPECT_EQ(parts[0], QStringLiteral("failed"));
        // An empty second part means the failed save left no file in the folder.
        EXPECT_EQ(parts[1], QString());
        // The message names the path the export would have had.
        EXPECT_TRUE(parts[2].contains(ExportFolderPath() + QStringLiteral("/Sorvala Export "))) << parts[2].toStdString();
        EXPECT_TRUE(parts[2].contains(cause)) << parts[2].toStdString();
    }
    EXPECT_TRUE(anyRan);
    // The parent's view of the folder is empty too.
    EXPECT_EQ(exportedFiles(), QStringList());
}

// A grid's or table's number goes into its cell so that a spreadsheet,
// rounding its decimal digits halves away from zero under the format that
// shows the program's text, shows that text: a Single as the 7 digits the
// program shows of it, a value the program rounded otherwise as the shown
// number, any other value as it is. The same in English and German.
TEST(modMSOffice, NumbersGoInAsTheProgramShowsThem)
{
    // A Single goes in as the 7 significant digits it is shown with: 52.858925 becomes 52.85892,
    // 1523.0625 becomes 1523.062.
    EXPECT_EQ(ExcelShownSingle(52.858925F), 52.85892);
    EXPECT_EQ(ExcelShownSingle(1523.0625F), 1523.062);
    EXPECT_EQ(ExcelShownSingle(4.5879793F), 4.587979);
    EXPECT_EQ(ExcelShownSingle(3.9F), 3.9);
    EXPECT_EQ(ExcelShownSingle(3.2E-06F), 3.2E-06);
    EXPECT_EQ(ExcelShownSingle(12345680.0F), 12345680.0);
    EXPECT_EQ(ExcelShownSingle(16777216.0F), 16777220.0); // as SingleToText shows it
    // Negative zero keeps its sign, and NaN stays NaN instead of being turned into a number.
    EXPECT_TRUE(std::signbit(ExcelShownSingle(-0.0F)));
    EXPECT_TRUE(std::isnan(ExcelShownSingle(std::nanf(""))));

    struct Case {
        const char* name;
        double value;
        const char* shown; // English; German swaps "." and ","
        // What the cell should hold so that the spreadsheet shows the shown text.
        double held;
    };
    // Worked cases: 142.5 shown as 143 is held as 142.5, since rounding the half away from zero
    // already gives 143, but shown as 142 it is held as 142.0, as 143 would appear otherwise.
    // 2.675 sits just below the half in binary and is shown as 2.67, so 2.67 is held. A shown text
    // that is not a number, like n/a, leaves the value unchanged.
    const Case cases[] = {
        {"a half below in binary", 2.675, "2.67", 2.67},
        {"a half shown rounded down", 142.5, "142", 142.0},
        {"a negative half shown rounded down", -142.5, "-142", -142.0},
        {"a half shown rounded up", 142.5, "143", 142.5},
        {"a half to a whole ten", 9.995, "9.99", 9.99},
        {"a half to nothing", 0.5, "0", 0.0},
        {"the shortest decimal needs an eighth digit", 52.858925, "52.85892", 52.85892},
        {"and a whole part of four", 1523.0625, "1523.062", 1523.062},
        {"fewer decimals shown", 4.5879793, "4.59", 4.5879793},
        {"rounds up to the next power", 0.9996, "1.000", 0.9996},
        {"mantissa and exponent", 12345680.0, "1.234568E+07", 12345680.0},
        {"a small exponent", 3.2e-06, "3.2E-06", 3.2e-06},
        {"a half in the mantissa", 1.25e-07, "1.2E-07", 1.2e-07},
        {"grouped", 1234.5, "1,234.5", 1234.5},
        {"a value with more digits than shown", 1.0 / 3.0, "0.3333", 1.0 / 3.0},
        // The file holds 16 digits: 2808.375522553255, which rounds up.
        {"the file's 16 digits end in a half", 2808.3755225532545, "2808.37552255325", 2808.37552255325},
        {"and more decimals", 0.12345678901234549, "0.123456789012345", 0.123456789012345},
        {"fifteen digits shown of a half above", 2808.3755225532554, "2808.37552255326", 2808.3755225532554},
        // Held as 850.5549999999999: a spreadsheet keeping 15 digits of it
        // takes it for the half.
        {"held just below a half", 850.555, "850.55", 850.55},
        // Held as 26.96333640487046: 15 digits of it end in a half, 16 do not.
        {"the 15 digits and the 16 disagree", 26.963336404870464, "26.963336404870", 26.96333640487},
        {"and agree", 26.963336404870424, "26.963336404870", 26.963336404870424},
        {"a text", 5.0, "n/a", 5.0},
    };
    const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Germany)};
    for (const QLocale& locale : locales) {
        test::ScopedLocale scoped(locale);
        const bool german = locale.language() == QLocale::German;
        for (const Case& t : cases) {
            SCOPED_TRACE(testing::Message() << locale.name().toStdString() << ", " << t.name);
            QString shown = QString::fromLatin1(t.shown);
            // Swaps both separators in one pass, so "1,234.5" becomes "1.234,5" instead of both
            // turning into the same character.
            if (german) {
                for (QChar& ch : shown)
                    ch = ch == u'.' ? u',' : (ch == u',' ? u'.' : ch);
            }
            EXPECT_EQ(ExcelNumberAsShown(t.value, shown), t.held) << shown.toStdString();
        }
    }
}
