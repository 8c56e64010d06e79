/*
 * Checks DataFilesVariableText, which writes one header value of a collection of data files into a
 * text and returns whether the collection had any file, and VariableListValue of a file list.
 * Files builds one file per FileFacts entry, varying only the date, test number and material. The
 * cases read code 2 as the date, 16 as the test number and 18 as the material text. A German
 * locale is held throughout so that the order of dates as texts differs from their order as dates.
 */
#include "settings/modGlobals.h"
#include "datafile/DataFileTestSupport.h"
#include "datafile/clsDataFileList.h"
#include "datafile/modOleDate.h"
#include "foundation/modTextLookups.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

using namespace sorvala;
using test::DataFileBuilder;

namespace {

// The header values a case varies; every other part of a built file is the same.
struct FileFacts
{
    double date;
    qint32 testNumber;
    const char* material;
};

KeyedCollection<clsDataFile> Files(const QList<FileFacts>& facts)
{
    KeyedCollection<clsDataFile> files;
    qint32 n = 0;
    for (const FileFacts& f : facts) {
        DataFileBuilder b(31);
        b.header().DateTime = f.date;
        b.header().TestNumber = f.testNumber;
        b.header().Material = QString::fromLatin1(f.material);
        b.AppendDataSet(DataFileBuilder::DataSet::Traverse(0, 5, 80.0F, 40.0F));
        // n is incremented before use, so the paths run from run_1.tzb upwards and no two files in
        // one call share a path.
        files.Add(test::ReadBuilt(b, QStringLiteral("/data/run_%1.tzb").arg(++n)));
    }
    return files;
}

// Formats an OLE date with the same conversion and style codes the expectations rely on: 3 for a
// single file, 0 for a day or a range.
QString DateText(double oleDate, qint32 style)
{
    return FormatDateTimeText(OleDateToDateTime(oleDate), style);
}

} // namespace

TEST(DataFilesVariableText, Cases)
{
    // German short dates ("10.02.23" before "02.03.23" as texts) show that dates
    // are compared as dates.
    test::ScopedLocale german(QLocale::German, QLocale::Germany);
    // OLE dates count days, with the fraction as the time of day: 0.25 is 06:00 and 0.75 is 18:00.
    const double feb10 = 44967.25; // 2023-02-10 06:00
    const double mar02 = 44987.75; // 2023-03-02 18:00
    struct Case
    {
        const char* name;
        QList<FileFacts> facts;
        qint32 code;
        bool result;
        QString text;
    };
    // With no file the result is false, yet the text is still replaced with "(none)". In the day
    // case, +0.5 and +0.1 stay within 10 February, so one date with (x3) is shown. The test
    // numbers 9, 9, 10 and 100 list 9 once and in numeric order.
    const Case cases[] = {
        {"no file", {}, 18, false, QStringLiteral("(none)")},
        {"one file, a date", {{feb10, 1, "A"}}, 2, true, QStringLiteral("> ") + DateText(feb10, 3)},
        {"one file, a text", {{feb10, 1, "Dolomite"}}, 18, true, QStringLiteral("> Dolomite")},
        {"three files of one day", {{feb10, 1, "A"}, {feb10 + 0.5, 2, "A"}, {feb10 + 0.1, 3, "A"}}, 2, true,
         QStringLiteral("> ") + DateText(feb10, 0) + QStringLiteral(" (x3)")},
        {"two days, latest first", {{mar02, 1, "A"}, {feb10, 2, "A"}}, 2, true,
         QStringLiteral("> ") + DateText(feb10, 0) + QStringLiteral("  ->  ") + DateText(mar02, 0)},
        {"test numbers sorted as numbers", {{feb10, 100, "A"}, {feb10, 9, "A"}, {feb10, 10, "A"}, {feb10, 9, "A"}}, 16,
         true, QStringLiteral("> 9; > 10; > 100")},
        // Each text once, in the one listing order, the spelling listed first
        // standing for its case variants, whatever order the files came in.
        {"repeated texts once, listed", {{feb10, 1, "Talc"}, {feb10, 2, "chalk"}, {feb10, 3, "TALC"}, {feb10, 4, "Chalk"}},
         18, true, QStringLiteral("> Chalk; > TALC")},
        {"the same texts the other way round", {{feb10, 1, "Chalk"}, {feb10, 2, "TALC"}, {feb10, 3, "chalk"}, {feb10, 4, "Talc"}},
         18, true, QStringLiteral("> Chalk; > TALC")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyedCollection<clsDataFile> files = Files(c.facts);
        // Starting from a non-empty text shows whether a call left it untouched.
        QString text = QStringLiteral("unchanged");
        // "; " separates the entries and "> " goes before each one.
        EXPECT_EQ(DataFilesVariableText(files, c.code, text, QStringLiteral("; "), QStringLiteral("> ")), c.result);
        EXPECT_EQ(text, c.text);
    }
}

TEST(DataFilesVariableText, VariableListValueOfAFileList)
{
    test::EnglishProgramTexts english;
    clsDataFileList list;
    EXPECT_EQ(list.VariableListValue(18), QStringLiteral("Various values"));
    for (const auto& file : Files({{44967.25, 1, "Talc"}, {44967.25, 2, "Chalk"}}))
        list.AddDataFile_Ptr(file);
    // Talc was added first but Chalk comes first; each value is indented by two spaces and the
    // values are joined by CRLF.
    EXPECT_EQ(list.VariableListValue(18), QStringLiteral("  Chalk\r\n  Talc"));
}
