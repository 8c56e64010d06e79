/*
 * Checks that building the graph dropdown lists gives exactly the documented options, which are
 * read from a tab-separated fixture with one row per option. expectedOptions parses the fixture,
 * vocabularyName picks the lookup that names an option from its list type, and
 * expectListsAsShipped checks each row against the built lists and then compares option counts per
 * list. The tests build directly, twice, and through the options load on a first start, a reload,
 * a differing saved copy and an unreadable settings file.
 */
#include "settings/clsApplicationOptions.h"
#include "settings/clsDropdownList.h"
#include "settings/clsDropdownLists.h"
#include "settings/modGraphDropdownLists.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modTextLookups.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {
// One fixture row: the list index and variable name, the list and analysis types, the item
// position, the option code, its vocabulary name, and the default and visible flags.
struct ExpectedOption {
    qint32 list;
    QString listName;
    qint32 listType;
    qint32 analysisType;
    qint32 position;
    qint32 code;
    QString name;
    bool isDefault;
    bool isVisible;
};

// The shipped lists as documented, one option a row, in build order.
QList<ExpectedOption> expectedOptions()
{
    QList<ExpectedOption> rows;
    QFile file(test::TestDataDir() + QStringLiteral("/app/fixtures/default-dropdown-lists.tsv"));
    // A fixture that cannot be opened gives no rows, so the 502-row assertion fails instead of
    // passing on nothing.
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        // Blank lines, including the one after a trailing newline, and lines starting with '#' are
        // skipped.
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList f = line.split(u'\t');
        // A row with any field count other than nine empties the whole result, which also fails
        // the row-count assertion.
        if (f.size() != 9)
            return {};
        // A flag is true only for the exact text "1", so "true" or " 1" read as false.
        rows.append({f[0].toInt(), f[1], f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt(), f[6],
                     f[7] == QLatin1String("1"), f[8] == QLatin1String("1")});
    }
    return rows;
}

// The vocabulary name of an option; the descriptive X-by rows (a data-set
// variable has no name of its own) are not compared.
bool vocabularyName(const ExpectedOption& row, QString& name)
{
    // List type 1 is named through the X-by lookup, 2 through the Y-by lookup, and every other
    // type through the series lookup.
    switch (row.listType) {
    case 1:
        // For example, code 255 is named by XByName and compared, while code 256 returns false and
        // skips the name check.
        if (row.code >= 256)
            return false;
        name = XByName(row.code, QString(), nullptr);
        return true;
    case 2:
        name = YByName(row.code);
        return true;
    default:
        name = SeriesByName(row.code);
        return true;
    }
}

void expectListsAsShipped(const clsDropdownLists& lists)
{
    const QList<ExpectedOption> rows = expectedOptions();
    ASSERT_EQ(rows.size(), 502);
    ASSERT_EQ(lists.DropDownCount(), 62);
    // A tally of fixture rows per list index from 0 to 61, compared with each built list's count
    // after the loop.
    QList<qint32> optionCount(62, 0);
    for (const ExpectedOption& row : rows) {
        SCOPED_TRACE(QStringLiteral("list %1 (%2, type %3), option %4: %5 %6")
                         .arg(row.list)
                         .arg(row.listName)
                         .arg(row.analysisType)
                         .arg(row.position)
                         .arg(row.code)
                         .arg(row.name)
                         .toStdString());
        const std::shared_ptr<clsDropdownList> list = lists.DropDown(row.list);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->VariableName(), row.listName);
        EXPECT_EQ(list->ListLocation(), 1);
        EXPECT_EQ(list->ListType(), row.listType);
        EXPECT_EQ(list->AnalysisTypeID(), row.analysisType);
        // The fixture position is the index of the item within that list's string list.
        const clsStringList::ItemPtr item = list->DDList()->StrListItem(row.position);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->Value(), QString::number(row.code));
        EXPECT_EQ(item->IsDefault(), row.isDefault);
        EXPECT_EQ(item->IsVisiable(), row.isVisible);
        // No shipped option carries a sort string.
        EXPECT_TRUE(item->SortStr().isEmpty());
        QString name;
        if (vocabularyName(row, name)) {
            EXPECT_EQ(name, row.name);
        }
        ++optionCount[row.list];
    }
    for (qint32 i = 0; i < 62; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lists.DropDown(i)->DDList()->count(), optionCount[i]); // no option beyond the documented ones
    }
}
} // namespace

TEST(BuildGraphDropdownLists, BuildsEveryShippedListWithItsCodesDefaultsAndVisibility)
{
    test::ScopedTextTables textTables;
    // The text tables load before language 9 is chosen, so the lookups give the names that the
    // fixture compares.
    InitLanguageStrings();
    SetCurrentLanguage(9);
    clsDropdownLists lists;
    BuildGraphDropdownLists(lists);
    expectListsAsShipped(lists);

    // A second build finds every list again and repeats no option.
    BuildGraphDropdownLists(lists);
    expectListsAsShipped(lists);
}

TEST(BuildGraphDropdownLists, TheOptionsLoadBuildsThemOnEveryPathAndOnlyOnce)
{
    test::ScopedSettingsFolder cleanSettings;
    test::ScopedTextTables textTables;
    InitLanguageStrings();
    SetCurrentLanguage(9);
    {
        SCOPED_TRACE("first start, no settings file");
        clsApplicationOptions options;
        // A fresh options object holds no lists until Options_Load builds them.
        EXPECT_EQ(options.DDLists().DropDownCount(), 0);
        ASSERT_TRUE(options.Options_Load());
        expectListsAsShipped(options.DDLists());
        // Loading again (now from the file) neither reads the saved copy nor adds lists.
        ASSERT_TRUE(options.Options_Load());
        expectListsAsShipped(options.DDLists());
    }
    {
        SCOPED_TRACE("a saved list that differs is not read back");
        clsApplicationOptions writer;
        ASSERT_TRUE(writer.Options_Load());
        // The writer adds option 99 to list 0 and a new list named "Mine" and saves them; the
        // reader still sees only the shipped set.
        writer.DDLists().DropDown(0)->AddOption(99, true, true, QStringLiteral("extra"));
        std::shared_ptr<clsDropdownList> added;
        writer.DDLists().GetDDList(QStringLiteral("Mine"), 7, 2, 16, added, true);
        ASSERT_TRUE(writer.Options_Save());
        clsApplicationOptions reader;
        ASSERT_TRUE(reader.Options_Load());
        expectListsAsShipped(reader.DDLists());
    }
    {
        SCOPED_TRACE("a settings file that cannot be read");
        QFile damaged(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                      + QStringLiteral("/Velmora Technology/Sorvala/SVSettings.dat"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A cut-off settings file makes the load report failure; a message box naming the file's
        // ".bad" copy is answered OK, and the lists are still built.
        damaged.write("<Settings><Dropdown_List");
        damaged.close();
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("SVSettings.dat.bad"), vbOK);
        clsApplicationOptions options;
        EXPECT_FALSE(options.Options_Load());
        expectListsAsShipped(options.DDLists());
    }
}
