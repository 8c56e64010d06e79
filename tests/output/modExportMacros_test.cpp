// The export macro file: its reports, settings and the lines it refuses.
#include "foundation/clsStringList.h"
#include "output/modExportMacros.h"
#include "DataExportTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

// The exact first line every test file starts with; the FileTable cases show that a header
// differing only in letter case or blanks yields no reports, and that it still produces no
// rejected lines.
const QByteArray kMacroHeader = QByteArrayLiteral("Sorvala 4 Export Format,v1");

// The report names in order.
QStringList reportNames(const ExportMacroFile& file)
{
    QStringList names;
    for (qint32 i = 0; i < file.Reports->count(); ++i)
        names.append(file.Reports->ValStr(i));
    return names;
}

// Reads the items of report `index` from the string list nested in that report's entry. The `list
// &&` guard turns a report with no nested list into an empty result instead of a dereference.
QStringList reportItems(const ExportMacroFile& file, qint32 index)
{
    QStringList items;
    const auto list = file.Reports->StrListItem(index)->StrList();
    for (qint32 i = 0; list && i < list->count(); ++i)
        items.append(list->ValStr(i));
    return items;
}

} // namespace

// What a file offers: header, repeats, quoting, settings, line ends and
// encodings.
TEST(modExportMacros, FileTable)
{
    // When `names` is empty, `firstItems` goes unchecked; only `dateFormat` and the empty
    // rejection list are compared.
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList names;
        QStringList firstItems;
        QString dateFormat;
    };
    // This is the date format of a file with no usable `INFO,DateFormat` line. An
    // `INFO,DateFormat,` line with nothing after it replaces it with an empty string rather than
    // falling back to it.
    const QString defaultFormat = QStringLiteral("dd/mm/yyyy hh:mm");
    // Traced rules: a second name equal except for case is dropped, so only "Summary" remains.
    // Doubled quotes inside a quoted list keep "a,b" in one item. "INFO " with a trailing blank is
    // a report, not a setting. Byte 0xBA on its own decodes as Windows-1252, while C2 BA decodes
    // as UTF-8, and both give º.
    const QList<Case> cases = {
        {"header in other case", "sorvala 4 export format,v1\nSummary,,\"10|FILE_INFO\"\n", {}, {}, defaultFormat},
        {"header with a blank", "Sorvala 4 Export Format, v1\nSummary,,\"10|FILE_INFO\"\n", {}, {}, defaultFormat},
        {"header with a trailing blank", "Sorvala 4 Export Format,v1 \nSummary,,\"10|FILE_INFO\"\n", {}, {},
         defaultFormat},
        {"names differing in case", kMacroHeader + "\nSummary,,\"10|FILE_INFO\"\nSUMMARY,,\"2|DER|x\"\n",
         {"Summary"}, {"10|FILE_INFO"}, defaultFormat},
        {"the summary example", kMacroHeader + "\nSummary,,\"10|FILE_INFO,3|YVALS|16|2\"\n", {"Summary"},
         {"10|FILE_INFO", "3|YVALS|16|2"}, defaultFormat},
        {"an item with a comma", kMacroHeader + "\nR,,\"\"\"3|DER|a,b\"\",10|FILE_INFO\"\n", {"R"},
         {"3|DER|a,b", "10|FILE_INFO"}, defaultFormat},
        {"empty date format", kMacroHeader + "\nINFO,DateFormat,\nR,,\"1|FILE_INFO\"\n", {"R"}, {"1|FILE_INFO"},
         QString()},
        {"last date format wins", kMacroHeader + "\nINFO,DateFormat,yyyy\nR,,1|FILE_INFO\nINFO,DateFormat,d/m\n",
         {"R"}, {"1|FILE_INFO"}, QStringLiteral("d/m")},
        {"other settings ignored", kMacroHeader + "\nINFO,Other,x\nINFO,dateformat,x\n", {}, {}, defaultFormat},
        {"INFO with a blank is a report", kMacroHeader + "\nINFO ,DateFormat,1|FILE_INFO\n", {"INFO "},
         {"1|FILE_INFO"}, defaultFormat},
        {"trailing blank lines", kMacroHeader + "\nR,,\"1|FILE_INFO\"\n\n   \n", {"R"}, {"1|FILE_INFO"},
         defaultFormat},
        {"byte-order mark", "\xEF\xBB\xBF" + kMacroHeader + "\nR,,\"1|FILE_INFO\"\n", {"R"}, {"1|FILE_INFO"},
         defaultFormat},
        {"CR only", kMacroHeader + "\rA,,\"1|FILE_INFO\"\rB,,\"2|DER|x\"\r", {"A", "B"}, {"1|FILE_INFO"},
         defaultFormat},
        {"CR LF", kMacroHeader + "\r\nA,,\"1|FILE_INFO\"\r\nB,,\"2|DER|x\"\r\n", {"A", "B"}, {"1|FILE_INFO"},
         defaultFormat},
        {"Windows-1252", kMacroHeader + "\nAngle \xBA,,\"2|DER|AIF \xBA\"\n", {QStringLiteral("Angle \u00BA")},
         {QStringLiteral("2|DER|AIF \u00BA")}, defaultFormat},
        {"UTF-8", kMacroHeader + "\nAngle \xC2\xBA,,\"2|DER|x\"\n", {QStringLiteral("Angle \u00BA")}, {"2|DER|x"},
         defaultFormat},
        {"empty list items skipped", kMacroHeader + "\nR,,\",1|FILE_INFO,,2|DER|x,\"\n", {"R"},
         {"1|FILE_INFO", "2|DER|x"}, defaultFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Parsing takes raw bytes, so the byte-order mark, the line ends and the text encoding are
        // all handled here.
        const ExportMacroFile file = ParseExportMacros(c.bytes);
        EXPECT_EQ(reportNames(file), c.names);
        if (!c.names.isEmpty()) {
            EXPECT_EQ(reportItems(file, 0), c.firstItems);
        }
        EXPECT_EQ(file.DateFormat, c.dateFormat);
        // No case in this table yields a rejected line, not even the ones whose header does not
        // match.
        EXPECT_TRUE(file.Rejected.isEmpty());
    }
}

TEST(modExportMacros, OptionsAndItems)
{
    // Options are split on blanks, and only an exact-case `EXCEL_MERGE=OFF` turns merging off.
    // Lower case or no options at all leave merging on.
    EXPECT_FALSE(ExportMergeFromOptions(QStringLiteral("A=1 EXCEL_MERGE=OFF WIDE")));
    EXPECT_TRUE(ExportMergeFromOptions(QStringLiteral("excel_merge=off")));
    EXPECT_TRUE(ExportMergeFromOptions(QString()));

    // The item splits on '|': 3 is the column count and YVALS the kind. AnalysisType and ValueId
    // read the two arguments, 16 and 2, and ArgumentCount counts them.
    const ExportSelectionItem y = ParseSelectionItem(QStringLiteral("3|YVALS|16|2"));
    EXPECT_EQ(y.ColumnCount, 3);
    EXPECT_EQ(y.Kind, QStringLiteral("YVALS"));
    EXPECT_EQ(y.AnalysisType(), 16);
    EXPECT_EQ(y.ValueId(), 2);
    EXPECT_EQ(y.ArgumentCount, 2);
    const ExportSelectionItem der = ParseSelectionItem(QStringLiteral("1|DER|Big Bag"));
    EXPECT_EQ(der.Argument1, QStringLiteral("Big Bag"));
    EXPECT_EQ(der.ArgumentCount, 1);
    EXPECT_EQ(ParseSelectionItem(QStringLiteral("10|FILE_INFO")).ArgumentCount, 0);
}

// A report with a bad item, or too wide, is not offered; the others are, and
// each refused line is named with its number, item and reason.
TEST(modExportMacros, RejectedLinesTable)
{
    // Installs the English texts so the reason fragments such as "column count" and "kind" can be
    // matched.
    test::ExportEnglishTexts tables;
    struct Case {
        const char* what;
        QByteArray line;
        QString item;
        QString reasonPart;
    };
    const QList<Case> cases = {
        {"count 0", "Bad,,\"0|FILE_INFO\"", "0|FILE_INFO", "column count"},
        {"count not a number", "Bad,,\"x|FILE_INFO\"", "x|FILE_INFO", "column count"},
        {"count too large", "Bad,,\"99999999|FILE_INFO\"", "99999999|FILE_INFO", "column count"},
        {"count with a sign", "Bad,,\"+3|FILE_INFO\"", "+3|FILE_INFO", "column count"},
        {"kind in other case", "Bad,,\"1|FILE_INFO,10|file_info\"", "10|file_info", "kind"},
        {"unknown kind", "Bad,,\"1|SUM|3\"", "1|SUM|3", "kind"},
        {"missing argument", "Bad,,\"3|YVALS|16\"", "3|YVALS|16", "argument"},
        {"empty argument", "Bad,,\"1|DER|\"", "1|DER|", "argument"},
        {"too wide in all", "Bad,,\"16384|FILE_INFO,1|DER|x\"", QString(), "16384 columns"},
        {"INFO with a blank and no list", "INFO ,DateFormat,x", "x", "column count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = kMacroHeader + "\nFirst,,\"1|FILE_INFO\"\n" + c.line + "\nLast,,\"16384|DER|x\"\n";
        const ExportMacroFile file = ParseExportMacros(bytes);
        EXPECT_EQ(reportNames(file), (QStringList{"First", "Last"}));
        // Exactly one rejection per case: in "kind in other case", the valid first item
        // "1|FILE_INFO" is not named, only "10|file_info" is.
        ASSERT_EQ(file.Rejected.size(), 1);
        EXPECT_EQ(file.Rejected[0].LineNumber, 3);
        EXPECT_EQ(file.Rejected[0].Item, c.item);
        EXPECT_TRUE(file.Rejected[0].Reason.contains(c.reasonPart)) << file.Rejected[0].Reason.toStdString();
        const QString message = ExportMacroRejectionText(file.Rejected);
        // The message must carry the line number, the quoted item when there is one, and the full
        // reason.
        EXPECT_TRUE(message.contains(QStringLiteral("Line 3"))) << message.toStdString();
        if (!c.item.isEmpty()) {
            EXPECT_TRUE(message.contains(u'"' + c.item + u'"')) << message.toStdString();
        }
        EXPECT_TRUE(message.contains(file.Rejected[0].Reason));
    }
    // Every bad item of a line is listed; a name refused once may come again.
    const ExportMacroFile two =
        ParseExportMacros(kMacroHeader + "\nR,,\"0|AT|16,2|NOPE\"\nR,,\"2|AT|16\"\n");
    ASSERT_EQ(two.Rejected.size(), 2);
    EXPECT_EQ(two.Rejected[1].Item, QStringLiteral("2|NOPE"));
    EXPECT_EQ(reportItems(two, 0), QStringList{"2|AT|16"});
    // No rejected lines gives an empty message, so a caller can skip showing it.
    EXPECT_TRUE(ExportMacroRejectionText({}).isEmpty());
}

TEST(modExportMacros, LoadingFiles)
{
    test::ExportEnglishTexts tables;
    // The temporary folder and every file written in it are removed when the test ends.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A missing file offers nothing and says nothing.
    const ExportMacroFile missing = LoadExportMacros(folder.filePath(QStringLiteral("ExportMacros.dat")));
    // A missing file gives zero reports, no problem text and the default date format.
    EXPECT_EQ(missing.Reports->count(), 0);
    EXPECT_TRUE(missing.Problem.isEmpty());
    EXPECT_EQ(missing.DateFormat, QStringLiteral("dd/mm/yyyy hh:mm"));
    // Nor does a folder of that name.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Folder.dat")));
    EXPECT_EQ(LoadExportMacros(folder.filePath(QStringLiteral("Folder.dat"))).Reports->count(), 0);

    const QString path = folder.filePath(QStringLiteral("ExportMacros.dat"));
    const QByteArray good = kMacroHeader + "\r\nINFO,DateFormat,yyyy-mm-dd\r\nSummary,,\"10|FILE_INFO\"\r\n";
    {
        // The inner scope closes the QFile, so its bytes are on disk before LoadExportMacros reads
        // them.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(good);
    }
    const ExportMacroFile loaded = LoadExportMacros(path);
    EXPECT_EQ(reportNames(loaded), QStringList{"Summary"});
    EXPECT_EQ(loaded.DateFormat, QStringLiteral("yyyy-mm-dd"));

    // A file over 1 MiB offers no report, and says why.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(good);
        // Filler reports are appended until the block passes 2 MiB, so the whole file is over the
        // 1 MiB limit even though every line is valid.
        const QByteArray filler = "R,,\"1|FILE_INFO\"\n";
        QByteArray block;
        while (block.size() < 2 * 1024 * 1024)
            block += filler;
        file.write(block);
    }
    const ExportMacroFile large = LoadExportMacros(path);
    // Being too large refuses the whole file: not even the good "Summary" at its start is offered,
    // and Problem names the limit.
    EXPECT_EQ(large.Reports->count(), 0);
    EXPECT_TRUE(large.Problem.contains(QStringLiteral("1 MiB"))) << large.Problem.toStdString();
}
