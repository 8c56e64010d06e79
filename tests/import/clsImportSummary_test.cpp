// The session summary as a document: sections, counts, folder lines, numbering,
// bold and colours by role.
#include "import/clsImportSummary.h"

#include "foundation/MlStringModule.h"
#include "support/ScopedTextTables.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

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
