/*
 * Tests the language string module: loading the tab-separated tables, looking up an id in the
 * current language with a fallback to English marked by '@', the supported ids and their names, a
 * load that happens only once, and the parser's line rules. It also checks the program's own
 * resource tables: every translated id exists in English and keeps its placeholders, '|' count and
 * surrounding blanks, and no table defines an id twice.
 */
#include "foundation/MlStringModule.h"
#include "support/TestEnvironment.h"
#include "support/ScopedTextTables.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {
class MlStringModuleTest : public ::testing::Test {
protected:
    test::ScopedTextTables m_TextTables;
    void SetUp() override
    {
        ASSERT_TRUE(LoadLanguageTablesFromFolder(test::TestDataDir() + QStringLiteral("/foundation/fixtures/strings")));
    }
};
} // namespace

TEST_F(MlStringModuleTest, LookupFallsBackToEnglishWithMarks)
{
    struct Case {
        qint32 language;
        qint32 id;
        const char* expected;
    };
    // A fallback wraps the English text in '@', and an id missing everywhere gives "@@" alone. Id
    // 5, language 9 and language 0 are never marked, and 3082 has no fixture table, so it falls
    // back.
    const Case cases[] = {
        {1031, 1708, "Sprache wählen"},  // present in German
        {1031, 5, "-"},                  // English placeholder, never marked
        {1031, 42, "@Only English@"},    // missing in German
        {1031, 99999, "@@"},             // missing everywhere
        {9, 42, "Only English"},         // English itself never marks
        {9, 99999, "@@"},
        {1036, 1, "Étiquette1"},
        {1036, 1708, "@Select Language@"},
        {3082, 1708, "@Select Language@"}, // a language without a table
        {0, 1708, "Select Language"},      // nothing chosen yet reads as English
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << " id " << c.id);
        gCurrentLanguageId = c.language;
        EXPECT_EQ(GetLangString(c.id, QStringLiteral("ignored default")), QString::fromUtf8(c.expected));
    }
}

TEST_F(MlStringModuleTest, DefaultTextIsNeverPartOfTheResult)
{
    gCurrentLanguageId = 9;
    // Even when nothing is found, the caller's default never appears in the result.
    EXPECT_FALSE(GetLangString(99999, QStringLiteral("Fallback")).contains(QStringLiteral("Fallback")));
}

TEST(MlStringModule, SetCurrentLanguageSelectsOnlySupportedIds)
{
    test::ScopedTextTables textTables;
    const std::pair<qint32, qint32> cases[] = {{9, 9}, {1031, 1031}, {3082, 3082}, {1036, 1036},
                                               {1034, 9}, {0, 9}, {-1, 9}, {2057, 9}};
    for (auto [given, expected] : cases) {
        // Starting from 1031 each time makes a fallback to 9 visible.
        gCurrentLanguageId = 1031;
        SetCurrentLanguage(given, QStringLiteral("whatever"));
        EXPECT_EQ(gCurrentLanguageId, expected) << "given " << given;
    }
}

TEST(MlStringModule, LanguageNamesAndSupportedOrder)
{
    const auto ids = GetSupportedLanguageIds();
    // This order matches the order of entries in the language selection list.
    EXPECT_EQ((std::array<qint32, 4>{9, 1031, 3082, 1036}), ids);
    EXPECT_EQ(LanguageNameFromId(9), QStringLiteral("English"));
    EXPECT_EQ(LanguageNameFromId(1031), QStringLiteral("German"));
    EXPECT_EQ(LanguageNameFromId(1036), QStringLiteral("French"));
    EXPECT_EQ(LanguageNameFromId(3082), QStringLiteral("Spanish"));
    // An unknown id gives a text that names it, and its native name is empty.
    EXPECT_EQ(LanguageNameFromId(1034), QStringLiteral("Invalid Language Index (1034)"));
    EXPECT_EQ(GetNativeLanguageName(1031), QStringLiteral("Deutsch"));
    EXPECT_EQ(GetNativeLanguageName(3082), QStringLiteral("Español"));
    EXPECT_EQ(GetNativeLanguageName(1036), QStringLiteral("Français"));
    EXPECT_EQ(GetNativeLanguageName(1034), QString());
}

TEST(MlStringModule, InitLoadsOnlyOnce)
{
    test::ScopedTextTables textTables;
    // A fixture load marks the tables as loaded; the program's own tables must not replace them.
    ASSERT_TRUE(LoadLanguageTablesFromFolder(test::TestDataDir() + QStringLiteral("/foundation/fixtures/strings")));
    InitLanguageStrings();
    gCurrentLanguageId = 1031;
    // The German fixture text shows that InitLanguageStrings did not replace the tables already
    // loaded.
    EXPECT_EQ(GetLangString(2077, "Sorvala v4"), QStringLiteral("Sorvala v4 DE"));
}

TEST(MlStringModule, ParsesTablesKeepingBlanksAndSkippingJunk)
{
    // The trailing space is kept and the "\r" is dropped. A line with no tab, or with nothing
    // before its tab, is skipped. Leading blanks and any later tabs stay in the text.
    const QByteArray text = "10\tSession loaded: \r\n"
                            "junk line\n"
                            "\tno id\n"
                            "11\t  two leading\n"
                            "12\ta\tb\n";
    const auto table = ParseLanguageTable(text);
    EXPECT_EQ(table.size(), 3);
    EXPECT_EQ(table.value(10), QStringLiteral("Session loaded: "));
    EXPECT_EQ(table.value(11), QStringLiteral("  two leading"));
    EXPECT_EQ(table.value(12), QStringLiteral("a\tb"));
}

// The program's own tables: English is complete and carries the placeholder "-"
// only at id 5; a translated text keeps what the code relies on.
TEST(StringTables, TranslationsKeepPlaceholdersBreaksAndBlanks)
{
    // Reads a table from the Qt resources by language id.
    const auto load = [](qint32 lang) {
        QFile f(QStringLiteral(":/strings/%1.tsv").arg(lang));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "table " << lang;
        return ParseLanguageTable(f.readAll());
    };
    const auto english = load(9);
    // More than 1000 entries guards against a table that is empty or cut short.
    ASSERT_GT(english.size(), 1000);
    for (auto it = english.begin(); it != english.end(); ++it) {
        EXPECT_FALSE(it.value().isEmpty()) << "English id " << it.key();
        // "-" appears only at id 5.
        if (it.key() != 5) {
            EXPECT_NE(it.value(), QStringLiteral("-")) << "English id " << it.key();
        }
    }
    EXPECT_EQ(english.value(5), QStringLiteral("-"));

    // Placeholders such as "[1]" are sorted, so a translation may move them but not add, drop or
    // change them.
    static const QRegularExpression placeholder(QStringLiteral("\\[\\d+\\]"));
    const auto placeholders = [](const QString& s) {
        QStringList found;
        for (auto m = placeholder.globalMatch(s); m.hasNext();)
            found << m.next().captured();
        found.sort();
        return found;
    };
    const auto leading = [](const QString& s) {
        qsizetype n = 0;
        while (n < s.size() && s.at(n).isSpace())
            ++n;
        return s.left(n);
    };
    const auto trailing = [](const QString& s) {
        qsizetype n = 0;
        while (n < s.size() && s.at(s.size() - 1 - n).isSpace())
            ++n;
        return s.right(n);
    };
    for (qint32 lang : {1031, 1036, 3082}) {
        const auto table = load(lang);
        // Translations leave out id 5, so its lookup takes the unmarked English "-".
        EXPECT_FALSE(table.contains(5)) << "id 5 stays English only, table " << lang;
        for (auto it = table.begin(); it != table.end(); ++it) {
            SCOPED_TRACE(testing::Message() << "table " << lang << " id " << it.key());
            ASSERT_TRUE(english.contains(it.key())) << "id unknown to English";
            const QString& en = english.value(it.key());
            const QString& tr = it.value();
            EXPECT_FALSE(tr.isEmpty());
            EXPECT_EQ(placeholders(tr), placeholders(en));
            // The number of '|' characters must stay the same as in the English text.
            EXPECT_EQ(tr.count(u'|'), en.count(u'|'));
            EXPECT_EQ(leading(tr), leading(en));
            EXPECT_EQ(trailing(tr), trailing(en));
        }
    }
}

// Each table defines an id once: the reader keeps only one of two lines with
// the same id, so the other text would be lost without a word.
TEST(StringTables, EachIdIsDefinedOnce)
{
    for (qint32 lang : {9, 1031, 1036, 3082}) {
        SCOPED_TRACE(testing::Message() << "table " << lang);
        QFile f(QStringLiteral(":/strings/%1.tsv").arg(lang));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString all = QString::fromUtf8(f.readAll());
        // The lines the reader takes: an id before the first tab.
        QHash<qint32, qint32> lines;
        qint32 number = 0;
        for (QStringView line : QStringView(all).split(u'\n')) {
            ++number;
            const qsizetype tab = line.indexOf(u'\t');
            bool ok = false;
            // Requiring text before the tab matches the parser, which skips a line that starts
            // with a tab.
            const qint32 id = tab > 0 ? line.left(tab).toInt(&ok) : 0;
            if (!ok)
                continue;
            const auto first = lines.constFind(id);
            // gtest builds the message only on failure, so first.value() is read only when the id
            // is already in the map.
            EXPECT_EQ(first, lines.constEnd()) << "id " << id << " on lines " << first.value() << " and " << number;
            lines.insert(id, number);
        }
        // The parser's entry count must equal the distinct ids counted here, so it takes exactly
        // these lines.
        EXPECT_EQ(lines.size(), ParseLanguageTable(all.toUtf8()).size());
    }
}
