// The session summary as a document: sections, counts, folder lines, numbering,
// bold and colours by role.
#include "import/clsImportSummary.h"

#include "foundation/MlStringModule.h"
#include "support/ScopedTextTables.h"

#include <QFont>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace sorvala;

namespace {

// Each block as its fragments "<b|n><g|B|d>text" (bold or not; grey, blue or
// the default colour) joined by "|".
QStringList SummaryBlocks(const QTextDocument& document)
{
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QStringList parts;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QColor colour = format.foreground().color();
            const bool hasColour = format.hasProperty(QTextFormat::ForegroundBrush);
            const QChar role = !hasColour                               ? u'd'
                               : colour == clsImportSummary::kGrey ? u'g'
                               : colour == clsImportSummary::kBlue ? u'B'
                                                                    : u'?';
            parts << QString(format.fontWeight() == QFont::Bold ? u'b' : u'n') + role + fragment.text();
        }
        blocks << parts.join(u'|');
    }
    return blocks;
}

} // namespace

TEST(ImportSummary, SectionsFoldersNumberingAndRoles)
{
    test::ScopedTextTables texts;
    InitLanguageStrings();
    gCurrentLanguageId = 9;
    const QString h1 = QStringLiteral("bdNew Files that are to be Imported");
    const QString h2 = QStringLiteral("bdFiles that are already Imported but to be removed");
    const QString h3 = QStringLiteral("bdFiles that are already Imported");
    const struct {
        const char* what;
        clsImportSummary::Lists lists;
        qint32 written;
        QStringList blocks;
    } cases[] = {
        {"nothing", {}, 0,
         {h1 + "|ng (0 Files)", "", h2 + "|ng  (0 Files)", "", h3 + "|ng (0 Files)"}},
        {"two kept session files", {{}, {}, {"/d/s2.tzb", "/d/s1.tzb"}}, 2,
         {h1 + "|ng (0 Files)", "", h2 + "|ng  (0 Files)", "", h3 + "|ng (2 Files)", "bB     /d/",
          "nd       1. |nB\ts1.tzb", "nd       2. |nB\ts2.tzb"}},
        {"one file to remove", {{}, {"/d/x.tzb"}, {}}, 1,
         {h1 + "|ng (0 Files)", "", h2 + "|ng  (1 File)", "bB     /d/", "nd       1. |nB\tx.tzb", "",
          h3 + "|ng (0 Files)"}},
        // Sorted without regard to case; each folder line once; numbering runs on
        // across folder lines and starts again in the next section.
        {"sibling folders", {{"/r/b/Z.tzb", "/r/a/y.tzb", "/r/A/x.tzb", "/r/b/c.tzb"}, {}, {"/r/k.tzb"}}, 5,
         {h1 + "|ng (4 Files)", "bB     /r/A/", "nd       1. |nB\tx.tzb", "bB     /r/a/",
          "nd       2. |nB\ty.tzb", "bB     /r/b/", "nd       3. |nB\tc.tzb", "nd       4. |nB\tZ.tzb", "",
          h2 + "|ng  (0 Files)", "", h3 + "|ng (1 File)", "bB     /r/", "nd       1. |nB\tk.tzb"}},
        // Names are never read as markup.
        {"markup in a name", {{"/m/<b>x<i>&amp;.tzb"}, {}, {}}, 1,
         {h1 + "|ng (1 File)", "bB     /m/", "nd       1. |nB\t<b>x<i>&amp;.tzb", "", h2 + "|ng  (0 Files)", "",
          h3 + "|ng (0 Files)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument document;
        EXPECT_EQ(clsImportSummary::Write(document, c.lists), c.written);
        EXPECT_EQ(SummaryBlocks(document), c.blocks);
        EXPECT_DOUBLE_EQ(document.defaultFont().pointSizeF(), 9.0);
    }
}

// The case-blind order holds where lower- and upper-casing would part ways
// (punctuation between "Z" and "a"), for a name that is a prefix of another,
// and in a list with a name outside ASCII; names equal but for case both stay.
TEST(ImportSummary, CaseBlindOrderOfFiles)
{
    test::ScopedTextTables texts;
    InitLanguageStrings();
    gCurrentLanguageId = 9;
    const struct {
        const char* what;
        QStringList files;
        QStringList names; // as listed
        bool caseOfEqualNames; // names equal but for case come in either order
    } cases[] = {
        {"punctuation around the letters",
         {"/s/Bz.tzb", "/s/bax.tzb", "/s/b_x.tzb", "/s/B[x.tzb", "/s/b.tzb", "/s/b.tzb2", "/s/B`.tzb"},
         {"b.tzb", "b.tzb2", "B[x.tzb", "b_x.tzb", "B`.tzb", "bax.tzb", "Bz.tzb"}, false},
        {"a name outside ASCII", {"/s/zz.tzb", QString::fromUtf8("/s/\xc3\x84" "b.tzb"), "/s/Ab.tzb", "/s/aa.tzb"},
         {"aa.tzb", "Ab.tzb", "zz.tzb", QString::fromUtf8("\xc3\x84" "b.tzb")}, false},
        {"names equal but for case", {"/s/B.tzb", "/s/a.tzb", "/s/b.tzb"}, {"a.tzb", "B.tzb", "b.tzb"}, true},
        {"two folders sharing the start of their names",
         {"/s/run_2.tzb", "/st/run_1.tzb", "/s/RUN_10.tzb", "/s/run_1.tzb"},
         {"run_1.tzb", "RUN_10.tzb", "run_2.tzb", "     /st/", "run_1.tzb"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument document;
        ASSERT_EQ(clsImportSummary::Write(document, {c.files, {}, {}}), c.files.size());
        QStringList names;
        for (QTextBlock block = document.begin().next().next(); block.isValid() && !block.text().isEmpty();
             block = block.next()) {
            const QString text = block.text();
            names << text.mid(text.indexOf(u'\t') + 1);
        }
        if (c.caseOfEqualNames && names.size() == 3 && names[1] == c.names[2])
            names.swapItemsAt(1, 2);
        EXPECT_EQ(names, c.names);
    }
}

// The summary's order is the case-blind comparison's, ties between texts equal
// but for case broken by their code units, whatever order the list came in:
// checked over every rotation and the reversal of a list with a long shared
// folder, names that share their start, punctuation between the cases, a name
// outside ASCII, one that folds into ASCII, two that differ in case before
// and after a letter outside ASCII, a pair beyond the basic plane
// (which has case) and a list sorted already.
TEST(ImportSummary, SortIsTheCaseBlindOrderWhateverTheInput)
{
    const QString folder = QStringLiteral("/data/powder runs/2026/");
    QStringList files;
    for (const char* name : {"run_10.tzb", "RUN_1.tzb", "run_1.tzb", "Run_2.tzb", "run_[x.tzb", "run_`.tzb",
                             "run_a.tzb", "run_.tzb"})
        files << folder + QLatin1String(name);
    files << folder + QString::fromUtf8("run_\xc3\x84.tzb") << folder + QString::fromUtf8("run_\xc3\xa4.tzb")
          << folder + QString::fromUtf8("run_\xe2\x84\xaa.tzb") // Kelvin sign, folded to "k"
          << folder + QStringLiteral("run_k.tzb") << QStringLiteral("/data/other/b.tzb")
          << folder + QString::fromUtf8("run_X\xc3\xa4.tzb") << folder + QString::fromUtf8("run_x\xc3\x84.tzb");
    // Without and with a pair beyond the basic plane.
    const QStringList beyond{folder + QString::fromUtf8("run_\xf0\x90\x90\x80.tzb"), // Deseret capital long I
                             folder + QString::fromUtf8("run_\xf0\x90\x90\xa8.tzb")}; // and its small letter
    for (const QStringList& set : {files, files + beyond}) {
        QStringList expected = set;
        std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
            const int folded = QString::compare(a, b, Qt::CaseInsensitive);
            return folded != 0 ? folded < 0 : a < b;
        });
        for (qsizetype turn = 0; turn <= set.size(); ++turn) {
            SCOPED_TRACE(QStringLiteral("%1 names, turn %2").arg(set.size()).arg(turn).toStdString());
            QStringList list = set;
            if (turn == set.size())
                std::reverse(list.begin(), list.end());
            else
                std::rotate(list.begin(), list.begin() + turn, list.end());
            clsImportSummary::Sort(list);
            EXPECT_EQ(list, expected);
            clsImportSummary::Sort(list);
            EXPECT_EQ(list, expected);
        }
    }
}

namespace {

// The document as one insert per piece would write it: a new block in the
// plain format before every line but the first, then each piece of the
// SummaryBlocks form in the format its codes name.
std::unique_ptr<QTextDocument> PieceByPieceDocument(const QStringList& blocks)
{
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    QFont font = document->defaultFont();
    font.setPointSizeF(clsImportSummary::kPointSize);
    document->setDefaultFont(font);
    QTextCursor cursor(document.get());
    QTextCharFormat plain;
    plain.setFontPointSize(clsImportSummary::kPointSize);
    for (qsizetype b = 0; b < blocks.size(); ++b) {
        if (b > 0)
            cursor.insertBlock(QTextBlockFormat(), plain);
        if (blocks[b].isEmpty())
            continue;
        for (const QString& piece : blocks[b].split(u'|')) {
            QTextCharFormat format = plain;
            if (piece[0] == u'b')
                format.setFontWeight(QFont::Bold);
            if (piece[1] == u'g')
                format.setForeground(clsImportSummary::kGrey);
            else if (piece[1] == u'B')
                format.setForeground(clsImportSummary::kBlue);
            cursor.insertText(piece.mid(2), format);
        }
    }
    return document;
}

} // namespace

// Lines written in fewer, larger inserts carry exactly the formats of lines
// written a piece at a time: every block's own format and the format of the
// break that starts it, and every fragment's text and format, over sections
// with many folders, "\\" separators and names outside ASCII.
TEST(ImportSummary, SameFormatsAsPieceByPiece)
{
    test::ScopedTextTables texts;
    InitLanguageStrings();
    gCurrentLanguageId = 9;
    clsImportSummary::Lists lists;
    for (qint32 i = 0; i < 60; ++i)
        lists.newFiles << QStringLiteral("/data/run%1/f%2.tzb").arg(i % 4).arg(i);
    lists.removeFiles << QStringLiteral("C:\\old\\x.tzb") << QString::fromUtf8("/d/\xc3\xa9t\xc3\xa9.tzb")
                      << QStringLiteral("noFolder.tzb");
    lists.keptFiles << QStringLiteral("/k/a.tzb");
    QTextDocument document;
    ASSERT_EQ(clsImportSummary::Write(document, lists), 64);
    const QStringList blocks = SummaryBlocks(document);
    ASSERT_EQ(blocks.size(), 1 + 4 + 60 + 1 + 1 + 3 + 3 + 1 + 1 + 1 + 1);
    const auto reference = PieceByPieceDocument(blocks);
    ASSERT_EQ(document.blockCount(), reference->blockCount());
    ASSERT_EQ(document.characterCount(), reference->characterCount());
    EXPECT_EQ(document.defaultFont(), reference->defaultFont());
    QTextBlock ref = reference->begin();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next(), ref = ref.next()) {
        SCOPED_TRACE(block.text().toStdString());
        EXPECT_EQ(block.text(), ref.text());
        // Properties compare as maps: the order a format was built in is no part of it.
        EXPECT_EQ(block.blockFormat().properties(), ref.blockFormat().properties());
        EXPECT_EQ(block.charFormat().properties(), ref.charFormat().properties());
        auto it = block.begin();
        auto refIt = ref.begin();
        for (; !it.atEnd() && !refIt.atEnd(); ++it, ++refIt) {
            EXPECT_EQ(it.fragment().text(), refIt.fragment().text());
            EXPECT_EQ(it.fragment().charFormat().properties(), refIt.fragment().charFormat().properties());
        }
        EXPECT_TRUE(it.atEnd() && refIt.atEnd());
    }
}

// German titles and counts come from the tables; the waiting note is orange.
TEST(ImportSummary, GermanTitlesAndTheWaitingNote)
{
    test::ScopedTextTables texts;
    InitLanguageStrings();
    gCurrentLanguageId = 1031;
    QTextDocument document;
    clsImportSummary::Write(document, {{"/d/a.tzb"}, {}, {}});
    const QStringList blocks = SummaryBlocks(document);
    ASSERT_GE(blocks.size(), 7);
    EXPECT_EQ(blocks[0], QStringLiteral("bd") + LookupLanguageText(2310, 1031) + QStringLiteral("|ng (1 File)"));
    EXPECT_EQ(blocks[4], QStringLiteral("bd") + LookupLanguageText(2311, 1031) + QStringLiteral("|ng  (0 Files)"));
    EXPECT_EQ(blocks[6], QStringLiteral("bd") + LookupLanguageText(2312, 1031) + QStringLiteral("|ng (0 Files)"));
    EXPECT_NE(LookupLanguageText(2310, 1031), QStringLiteral("New Files that are to be Imported"));
    EXPECT_EQ(clsImportSummary::NoFilesText(),
              LookupLanguageText(2313, 1031) + QStringLiteral("\r\n\r\n") + LookupLanguageText(2314, 1031));

    clsImportSummary::WriteWaiting(document);
    ASSERT_EQ(document.blockCount(), 1);
    const QTextFragment fragment = document.begin().begin().fragment();
    EXPECT_EQ(fragment.text(), LookupLanguageText(2309, 1031) + QStringLiteral("..."));
    EXPECT_EQ(fragment.charFormat().foreground().color(), QColor(255, 128, 0));
}
