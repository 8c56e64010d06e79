// The RTF builder: its two frames, every writer's exact text, and the escaping
// of caller texts.
#include "output/clsRTF.h"

#include "SorvalaVersion.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

// The opening that RTFText writes before every main-frame body. The frame closes with the two
// characters "} " after the body, so an empty builder yields exactly this text plus those two
// characters.
const QString kMainHead = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}{\\f1\\fmodern\\fprq1"
    "\\fcharset128 MS Mincho;}{\\f2\\fnil\\fcharset0 MS Sans Serif;}}\r\n"
    "{\\colortbl ;\\red51\\green51\\blue51;\\red128\\green128\\blue128;\\red192\\green192\\blue192;\\red255"
    "\\green255\\blue255;\\red255\\green0\\blue0;\\red0\\green255\\blue0;\\red0\\green0\\blue255;\\red255"
    "\\green192\\blue32;}\r\n"
    "\\viewkind2\\viewscale105\\uc1\\pard\\lang2057");

// The opening shared by the change-log and waiting documents. It is built on each call because its
// generator group carries the three version numbers joined by dots. The change-log frame closes
// with a lone "}".
QString LogHead()
{
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang2057{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
                          "{\\colortbl ;\\red0\\green0\\blue255;\\red0\\green0\\blue0;\\red128\\green128\\blue128;"
                          "\\red255\\green128\\blue0;\\red255\\green0\\blue0;}\r\n"
                          "{\\*\\generator Sorvala ")
           + QString::number(SORVALA_VERSION_MAJOR) + u'.' + QString::number(SORVALA_VERSION_MINOR) + u'.'
           + QString::number(SORVALA_VERSION_REVISION) + QStringLiteral(";}\\viewkind4\\uc1\r\n");
}

// The body of a main-frame document.
QString MainBody(const QString& document)
{
    // The frame checks only record a failure, so the body comparison still runs. mid() drops the
    // head and the two-character "} " tail.
    EXPECT_TRUE(document.startsWith(kMainHead));
    EXPECT_TRUE(document.endsWith(QStringLiteral("} ")));
    return document.mid(kMainHead.size(), document.size() - kMainHead.size() - 2);
}

} // namespace

TEST(clsRTF, AnEmptyBuilderIsTheFrameAlone)
{
    const clsRTF rtf;
    EXPECT_EQ(rtf.RTFText(18), kMainHead + QStringLiteral("} "));
    // A font size is passed, but \fs followed by a digit appears only through writers, so the bare
    // frame has none.
    EXPECT_FALSE(rtf.RTFText(18).contains(QRegularExpression(QStringLiteral("\\\\fs\\d"))));
    EXPECT_EQ(rtf.RTF_GetChangeLogRTF(), LogHead() + QStringLiteral("}"));
}

TEST(clsRTF, EscapingOfCallerTexts)
{
    struct Case {
        const char* name;
        QString text;
        QString escaped;
        QString asParagraphs;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("Batch 7 (a-b)"), QStringLiteral("Batch 7 (a-b)"), QStringLiteral("Batch 7 (a-b)")},
        {"backslash", QStringLiteral("C:\\a\\b"), QStringLiteral("C:\\\\a\\\\b"), QStringLiteral("C:\\\\a\\\\b")},
        {"braces", QStringLiteral("{x}"), QStringLiteral("\\{x\\}"), QStringLiteral("\\{x\\}")},
        {"a control word", QStringLiteral("\\par{\\field}"), QStringLiteral("\\\\par\\{\\\\field\\}"),
         QStringLiteral("\\\\par\\{\\\\field\\}")},
        {"e acute", QStringLiteral("caf\u00e9"), QStringLiteral("caf\\'e9"), QStringLiteral("caf\\'e9")},
        {"plus-minus", QStringLiteral("\u00b10.1"), QStringLiteral("\\'b10.1"), QStringLiteral("\\'b10.1")},
        {"euro (code page 128)", QStringLiteral("\u20ac"), QStringLiteral("\\'80"), QStringLiteral("\\'80")},
        {"omega", QStringLiteral("\u03a9"), QStringLiteral("\\u937?"), QStringLiteral("\\u937?")},
        {"above 32767", QStringLiteral("\ufffd"), QStringLiteral("\\u-3?"), QStringLiteral("\\u-3?")},
        {"surrogate pair", QString::fromUtf8("\xF0\x9F\x98\x80"), QStringLiteral("\\u-10179?\\u-8704?"),
         QStringLiteral("\\u-10179?\\u-8704?")},
        {"line breaks", QStringLiteral("a\r\nb\nc"), QStringLiteral("a\r\nb\nc"), QStringLiteral("a\\par b\\par c")},
        {"a lone CR and a tab", QStringLiteral("a\rb\tc"), QStringLiteral("a\rb\tc"), QStringLiteral("a\rb\tc")},
    };
    for (const Case& t : cases) {
        // SCOPED_TRACE puts the case name into any failure from the two checks below.
        SCOPED_TRACE(t.name);
        EXPECT_EQ(RtfEscaped(t.text), t.escaped);
        EXPECT_EQ(RtfEscaped(t.text, true), t.asParagraphs);
    }
}

TEST(clsRTF, MainFrameWriters)
{
    {
        clsRTF rtf;
        rtf.RTF_AddFolder(QStringLiteral("a\\b"));
        // In the expected text, the first space after \cf7 only ends the control word. The
        // remaining four spaces indent the folder, whose backslash is doubled.
        EXPECT_EQ(MainBody(rtf.RTFText(18)), QStringLiteral("\\b\\cf7     a\\\\b\\b0\\par "));
    }
    {
        clsRTF rtf;
        // The expected text has \fs18 from the RTFText argument, and the same builder gives \fs24
        // below. The body therefore leaves its size open until the document is requested.
        rtf.RTF_AddFile(3, QStringLiteral("/data/{x}.tzb"));
        EXPECT_EQ(MainBody(rtf.RTFText(18)),
                  QStringLiteral("\\b0\\i0\\ul0\\cf0\\f0\\fs18       3. \\cf7\\tab /data/\\{x\\}.tzb\\par "));
        // The document is asked for again with another size: the body is kept.
        EXPECT_TRUE(rtf.RTFText(24).contains(QStringLiteral("\\fs24       3. ")));
    }
    {
        clsRTF rtf;
        // Each of the two parts takes its text, then bold, italic and underline, then an alignment
        // code and a colour index. Alignment 1 writes no \q word. Each part writes its own \cf,
        // \f0 and size, and the line ends with CR LF and \par.
        rtf.RTF_WriteLineEx(QStringLiteral("one"), false, false, false, 1, 0, QStringLiteral("two"), false, false,
                            false, 1, 2);
        EXPECT_EQ(MainBody(rtf.RTFText(18)), QStringLiteral("\\cf0\\f0\\fs18 one\\cf2\\f0\\fs18 two\r\n\\par "));
    }
    {
        clsRTF rtf;
        // Alignment codes 3, 2 and 4 give \qc, \qr and \qj. Each style switched on is switched off
        // after its own text, in the order italic, bold, underline. RTF_WriteLine takes the same
        // six values for one part, and RTF_br adds a bare CR LF and \par.
        rtf.RTF_WriteLineEx(QStringLiteral("one"), true, true, true, 3, 7, QStringLiteral("two"), true, false, false,
                            2, 5);
        rtf.RTF_WriteLine(QStringLiteral("three"), false, true, false, 4, 1);
        rtf.RTF_br();
        EXPECT_EQ(MainBody(rtf.RTFText(18)),
                  QStringLiteral("\\qc \\b\\i\\ul\\cf7\\f0\\fs18 one\\i0 \\b0 \\ulnone "
                                 "\\qr \\b\\cf5\\f0\\fs18 two\\b0 \r\n\\par "
                                 "\\qj \\i\\cf1\\f0\\fs18 three\\i0 \r\n\\par \r\n\\par "));
    }
}

TEST(clsRTF, TablesShareTheWidthEqually)
{
    // Each edge is floor(8600 × k / n) for k = 1 to n, so the last is always 8600. For 7 columns,
    // 8600 / 7 = 1228.57 gives 1228. The second edge is 2 × 8600 / 7 = 2457.14, giving 2457 rather
    // than 2 × 1228 = 2456.
    const std::pair<qint32, QStringList> widths[] = {
        {1, {"8600"}},
        {3, {"2866", "5733", "8600"}},
        {7, {"1228", "2457", "3685", "4914", "6142", "7371", "8600"}},
    };
    for (const auto& [columns, edges] : widths) {
        SCOPED_TRACE(columns);
        clsRTF rtf;
        // One row of n cells. Only the \cellx values of the body are compared.
        rtf.RTF_Table({std::vector<QString>(static_cast<size_t>(columns), QStringLiteral("v"))}, false);
        const QString body = MainBody(rtf.RTFText(18));
        QStringList found;
        // The trailing space in the pattern matches only a complete \cellx word and captures its
        // digits.
        const QRegularExpression cellx(QStringLiteral("\\\\cellx(\\d+) "));
        for (auto it = cellx.globalMatch(body); it.hasNext();)
            found << it.next().captured(1);
        EXPECT_EQ(found, edges);
    }
    clsRTF rtf;
    // With borders on, the row gets four \trbrdr words and \trqc, and every cell gets the border
    // run before its \cellx. Two cells split the width as 4300 and 8600. Cell texts are escaped
    // like any caller text, and \pard ends the table.
    rtf.RTF_Table({{QStringLiteral("a{"), QStringLiteral("1")}, {QStringLiteral("b\\"), QStringLiteral("\u00b1")}},
                  true);
    const QString border = QStringLiteral("\\clbrdrt\\brdrw15\\brdrs\\clbrdrl\\brdrw15\\brdrs\\clbrdrb\\brdrw15\\brdrs"
                                          "\\clbrdrr\\brdrw15\\brdrs ");
    EXPECT_EQ(MainBody(rtf.RTFText(18)),
              QStringLiteral("\\fs18\\trowd\\trgaph71\\trleft-85 \\trbrdrt\\brdrs\\brdrw10 \\trbrdrl\\brdrs\\brdrw10 "
                             "\\trbrdrb\\brdrs\\brdrw10 \\trbrdrr\\brdrs\\brdrw10 \\trqc ")
                  + border + QStringLiteral("\\cellx4300 ") + border + QStringLiteral("\\cellx8600 ")
                  + QStringLiteral("\\intbl\\clvertalc a\\{\\cell 1\\cell \\row \r\n"
                                   "\\intbl\\clvertalc b\\\\\\cell \\'b1\\cell \\row \r\n\\pard \r\n"));
}

TEST(clsRTF, TheWaitingDocumentLeavesTheBodyAlone)
{
    clsRTF rtf;
    rtf.RTF_AddFolder(QStringLiteral("x"));
    const QString before = rtf.RTFText(18);
    // The waiting document uses the change-log frame. Its indent is 1620 plus the second argument,
    // so 200 gives 1820. The message is escaped and written in colour 4, and colour 2 is set
    // before the closing brace.
    EXPECT_EQ(rtf.RTF_GetWaitRTF(QStringLiteral("Reading {files}..."), 0),
              LogHead() + QStringLiteral("\\pard\\sa40\\fi-1620\\li1620\\tx1620\\f0\\fs20\\cf4 Reading \\{files\\}..."
                                         "\\cf2\r\n}"));
    EXPECT_TRUE(rtf.RTF_GetWaitRTF(QStringLiteral("w"), 200).contains(QStringLiteral("\\li1820\\tx1820")));
    // Building the waiting document writes nothing into the main body, so the main document is
    // unchanged.
    EXPECT_EQ(rtf.RTFText(18), before);
}

TEST(clsRTF, ChangeLogFrame)
{
    clsRTF rtf;
    const QString path = QStringLiteral("C:\\Programs\\P{1}.tzs");
    const QString escaped = QStringLiteral("C:\\\\Programs\\\\P\\{1\\}.tzs");
    // Every writer called with indent 0 opens with the same paragraph words, p0.
    // RTF_WriteTestProgramType with 100 moves both \li and \tx from 1620 to 1720.
    rtf.RTF_WriteTestProgram(path, 0);
    rtf.RTF_WriteTestProgramType(QStringLiteral("Shear {cell}"), 100);
    rtf.RTF_WriteReplaceProgram(path, QStringLiteral("v2"), 0);
    rtf.RTF_WriteChange(QStringLiteral("1{2}"), QStringLiteral("moved to \\new"), 0);
    rtf.RTF_WriteLocation(path, 0);
    rtf.RTF_WriteSuperseed(QStringLiteral("B}"), 0);
    rtf.RTF_WriteFooter(QStringLiteral("{f}"), QStringLiteral("end\\"), 0);
    const QString p0 = QStringLiteral("\\pard\\sa40\\fi-1620\\li1620\\tx1620");
    const QString expected =
        LogHead() + p0 + QStringLiteral("\\f0\\fs20\\b Test Program:\\b0\\tab\\cf1\\b ") + escaped
        + QStringLiteral("\\b0\\cf2\\par\r\n") + QStringLiteral("\\pard\\sa40\\fi-1620\\li1720\\tx1720")
        + QStringLiteral("\\f0\\fs20\\cf3\\i\\tab Shear \\{cell\\}\\cf2\\i0\\par\r\n") + p0
        + QStringLiteral("\\cf3\\i \\tab ") + escaped + QStringLiteral(" v2\\i0\\cf2\\par\r\n") + p0
        + QStringLiteral("     1\\{2\\}\\tab moved to \\\\new\\par\r\n") + p0 + QStringLiteral("\\tab\\cf1 ") + escaped
        + QStringLiteral("\\cf2\\par\r\n") + p0
        + QStringLiteral("\\f0\\fs20\\cf4 Superseded by:\\tab\\cf4\\b B\\}\\b0\\cf2\\par\r\n") + p0
        + QStringLiteral("\\cf3\\i \\{f\\}\\tab end\\\\\\i0\\cf2\\par\r\n") + QStringLiteral("}");
    EXPECT_EQ(rtf.RTF_GetChangeLogRTF(), expected);
    // The sizes were filled in: no marker is left in either frame.
    for (const QString& document : {rtf.RTF_GetChangeLogRTF(), rtf.RTFText(18)}) {
        for (const QChar ch : document)
            ASSERT_LT(ch.unicode(), 0x80);
    }
}
