/*
 * Tests the dropdown-list collection and its lists. Lists are looked up by four values (name,
 * location, type, analysis id) and made only when the caller asks. A repeated option merges into
 * one item. An option's text and visibility depend on the list type. The XML layout is checked
 * character for character. Tests that read text tables open a ScopedTextTables and call useEnglish
 * first, and savedText flattens saved XML so whole fragments can be compared as strings.
 */
#include "settings/clsDropdownList.h"
#include "settings/clsDropdownLists.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modTextLookups.h"
#include "support/ScopedTextTables.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace sorvala;

namespace {
// Prints with an empty indent and pugi::format_raw, so the output has no line breaks or
// indentation and the expected XML below can be written as one unbroken string.
QString savedText(pugi::xml_node node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return QString::fromStdString(out.str());
}

void useEnglish()
{
    // The string tables are loaded before a language is chosen, so the language selection has
    // tables to select from.
    InitLanguageStrings();
    SetCurrentLanguage(9);
}
} // namespace

TEST(clsDropdownLists, GetDDListFindsByAllFourValuesAndMakesOnlyWhenAsked)
{
    test::ScopedTextTables textTables;
    useEnglish();
    clsDropdownLists lists;
    std::shared_ptr<clsDropdownList> first;
    // The last argument allows making a list when none matches. The call returns true and fills
    // the out pointer with the new list, whose four values are the ones passed.
    ASSERT_TRUE(lists.GetDDList(QStringLiteral("Y Axis Value"), 1, 2, 16, first, true));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->VariableName(), QStringLiteral("Y Axis Value"));
    EXPECT_EQ(first->ListLocation(), 1);
    EXPECT_EQ(first->ListType(), 2);
    EXPECT_EQ(first->AnalysisTypeID(), 16);

    std::shared_ptr<clsDropdownList> again;
    // A second call with the same four values expects the same shared object back and no second
    // list, even though making is still allowed.
    ASSERT_TRUE(lists.GetDDList(QStringLiteral("Y Axis Value"), 1, 2, 16, again, true));
    EXPECT_EQ(again, first);
    EXPECT_EQ(lists.DropDownCount(), 1);

    struct Case {
        const char* name;
        qint32 location, type, analysis;
    };
    // Each differs from the list in one value; the name is compared exactly.
    for (const Case& c : {Case{"y axis value", 1, 2, 16}, Case{"Y Axis Value", 2, 2, 16},
                          Case{"Y Axis Value", 1, 1, 16}, Case{"Y Axis Value", 1, 2, 17}}) {
        SCOPED_TRACE(c.name);
        // The out pointer starts non-null, so the check below proves a miss clears it rather than
        // leaving the old list in place.
        std::shared_ptr<clsDropdownList> found = first;
        // Making is off here, so a miss must return false and add nothing; the count stays 1
        // afterwards.
        EXPECT_FALSE(lists.GetDDList(QString::fromLatin1(c.name), c.location, c.type, c.analysis, found, false));
        EXPECT_FALSE(found);
    }
    EXPECT_EQ(lists.DropDownCount(), 1);
    EXPECT_EQ(lists.DropDown(0), first);
    // Indexes past either end expect a null pointer rather than an error.
    EXPECT_FALSE(lists.DropDown(1));
    EXPECT_FALSE(lists.DropDown(-1));

    // A fresh list knows no variable yet.
    EXPECT_EQ(clsDropdownList().VariableName(), QStringLiteral("UNDEFINED"));
}

TEST(clsDropdownList, ARepeatedOptionKeepsOneItemWithTheLatestSettings)
{
    clsDropdownList list;
    // Option 2 is added twice. The second call replaces its default, visible and sort-string
    // settings but keeps its first position, ahead of 9; values are held as text ("2").
    list.AddOption(2, true, true, QString());
    list.AddOption(9, false, true, QString());
    list.AddOption(2, false, false, QStringLiteral("sub"));
    ASSERT_EQ(list.DDList()->count(), 2);
    const clsStringList::ItemPtr item = list.DDList()->StrListItem(0);
    EXPECT_EQ(item->Value(), QStringLiteral("2"));
    EXPECT_FALSE(item->IsDefault());
    EXPECT_FALSE(item->IsVisiable());
    EXPECT_EQ(item->SortStr(), QStringLiteral("sub"));
    EXPECT_EQ(list.DDList()->StrListItem(1)->Value(), QStringLiteral("9"));
}

TEST(clsDropdownList, ShowOptionGivesDefaultTextAndVisibilityByListType)
{
    test::ScopedTextTables textTables;
    useEnglish();
    clsDropdownList list;
    // List type 2 makes the option text come from YByNameWithUnits, as the first two cases check.
    list.ListType(2);
    list.AddOption(2, true, true, QString());
    list.AddOption(3, false, false, QString());

    bool isDefault = true;
    QString text;
    {
        SCOPED_TRACE("a visible default option");
        EXPECT_TRUE(list.ShowOption(2, false, isDefault, text));
        EXPECT_TRUE(isDefault);
        EXPECT_EQ(text, YByNameWithUnits(2));
        EXPECT_FALSE(text.isEmpty());
    }
    {
        SCOPED_TRACE("a hidden option is shown only with show-all; default flag and text still filled");
        isDefault = true;
        text.clear();
        // A hidden option returns false when show-all is off but still writes both the default
        // flag and the text; with show-all on, the same option returns true.
        EXPECT_FALSE(list.ShowOption(3, false, isDefault, text));
        EXPECT_FALSE(isDefault);
        EXPECT_EQ(text, YByNameWithUnits(3));
        EXPECT_TRUE(list.ShowOption(3, true, isDefault, text));
    }
    {
        SCOPED_TRACE("no such option: not shown, text untouched");
        isDefault = true;
        text = QStringLiteral("kept");
        // An unknown option returns false and clears the default flag but leaves the caller's text
        // unchanged.
        EXPECT_FALSE(list.ShowOption(77, true, isDefault, text));
        EXPECT_FALSE(isDefault);
        EXPECT_EQ(text, QStringLiteral("kept"));
    }
    struct Case {
        qint32 listType;
        QString expected;
    };
    // Option 34 carries a sub-string. List type 1 passes it to XByNameWithUnits, type 3 uses
    // SeriesByNameWithUnits, and types 0 and 4 give the fixed "[Unknown]" text.
    list.AddOption(34, false, true, QStringLiteral("sub-text"));
    for (const Case& c : {Case{1, XByNameWithUnits(34, QStringLiteral("sub-text"), nullptr)},
                          Case{3, SeriesByNameWithUnits(34)}, Case{0, QStringLiteral("[Unknown]")},
                          Case{4, QStringLiteral("[Unknown]")}}) {
        SCOPED_TRACE(c.listType);
        list.ListType(c.listType);
        text.clear();
        EXPECT_TRUE(list.ShowOption(34, false, isDefault, text));
        EXPECT_EQ(text, c.expected);
    }
}

TEST(clsDropdownLists, XmlLayoutOfTheCollectionAndItsLists)
{
    clsDropdownLists lists;
    std::shared_ptr<clsDropdownList> list;
    // The name contains "&" and the second option's sub-string contains a quote, so the saved text
    // must show the escapes &amp; and &quot;.
    lists.GetDDList(QStringLiteral("X & Y"), 1, 3, 256, list, true);
    list->AddOption(2, true, true, QString());
    list->AddOption(11, false, false, QStringLiteral("a\"b"));
    std::shared_ptr<clsDropdownList> big;
    lists.GetDDList(QStringLiteral("Big"), 1, 1, 16, big, true);
    // 101 options give indexes 0 to 100, so the last option name needs three digits; only that
    // last one is a default.
    for (qint32 i = 0; i < 101; ++i)
        big->AddOption(1000 + i, i == 100, false, QString());

    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Settings");
    lists.XML_Save(root, QStringLiteral("Dropdown_List"));
    const QString text = savedText(root.first_child());
    // Booleans are saved as -1 for true and 0 for false. Lists and options are numbered from 00,
    // and Count on the collection element gives the number of lists.
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "<Dropdown_List Type=\"DropdownLists\" Count=\"2\"><DD_List_00 Type=\"DropdownList\">"
        "<VariableName>X &amp; Y</VariableName><ListLocation>1</ListLocation><ListType>3</ListType>"
        "<AnalysisTypeID>256</AnalysisTypeID><Options><Opt_00 Def=\"-1\" Vis=\"-1\" SubStr=\"\">2</Opt_00>"
        "<Opt_01 Def=\"0\" Vis=\"0\" SubStr=\"a&quot;b\">11</Opt_01></Options></DD_List_00>"
        "<DD_List_01 Type=\"DropdownList\">")))
        << text.left(600).toStdString();
    // From the hundredth option on the names take three digits.
    EXPECT_TRUE(text.contains(QStringLiteral("<Opt_99 Def=\"0\" Vis=\"0\" SubStr=\"\">1099</Opt_99>"
                                             "<Opt_100 Def=\"-1\" Vis=\"0\" SubStr=\"\">1100</Opt_100></Options>")));
    // Nothing follows the second list: the collection element closes right after it.
    EXPECT_TRUE(text.endsWith(QStringLiteral("</DD_List_01></Dropdown_List>")));
}
