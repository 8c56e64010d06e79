#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modXML.h"
#include "support/ScopedTextTables.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sstream>

using namespace sorvala;

namespace {

QStringList values(const clsStringList& list)
{
    QStringList out;
    for (qint32 i = 0; i < list.count(); ++i)
        out << list.ValStr(i);
    return out;
}

clsStringList listOf(const QStringList& texts)
{
    clsStringList list;
    for (const QString& t : texts)
        list.AddStr(t, false);
    return list;
}

std::string xmlText(pugi::xml_node node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

} // namespace

TEST(clsStringList, UniqueAddingCountsRepeatsWithoutRegardToCase)
{
    clsStringList list;
    qint32 pos = -1;
    clsStringList::ItemPtr item;
    EXPECT_TRUE(list.AddStr(QStringLiteral("abc"), true, pos, true, 7, &item, QStringLiteral("mm")));
    EXPECT_EQ(pos, 0);
    EXPECT_FALSE(list.AddStr(QStringLiteral("ABC"), true, pos, false, 9, &item, QStringLiteral("kPa")));
    EXPECT_EQ(pos, 0);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(item->Value(), QStringLiteral("abc"));
    EXPECT_EQ(item->count(), 2);
    EXPECT_EQ(item->ValID(), 7);
    EXPECT_EQ(item->Units(), QStringLiteral("mm"));
    EXPECT_FALSE(item->Selected()); // a repeat overwrites the selection

    // Non-unique adding makes separate items.
    EXPECT_TRUE(list.AddStr(QStringLiteral("abc"), false));
    EXPECT_EQ(list.count(), 2);

    // StrIndex adds when asked, and finds afterwards.
    const qint32 added = list.StrIndex(QStringLiteral("new"), true);
    EXPECT_EQ(added, list.count() - 1);
    EXPECT_EQ(list.StrIndex(QStringLiteral("NEW")), 2);
    EXPECT_EQ(list.StrIndex(QStringLiteral("none")), -1);
    EXPECT_EQ(list.ValStr(list.count()), QString());
    EXPECT_EQ(list.ValUnits(99), QString());
    EXPECT_TRUE(list.RemoveStr(QStringLiteral("ABC")));
    EXPECT_EQ(values(list), (QStringList{"abc", "new"}));
    EXPECT_FALSE(list.RemoveStr(QStringLiteral("zzz")));
    EXPECT_EQ(list.RemoveIndex(0), 1);
}

TEST(clsStringList, JoinsWithSeparatorsPrefixesAndTitles)
{
    test::ScopedTextTables textTables;
    InitLanguageStrings();
    gCurrentLanguageId = 9;
    clsStringList list = listOf({"A", "", "C"});
    EXPECT_EQ(list.GetStringList(), QStringLiteral("A, C"));
    EXPECT_EQ(list.GetStringList(false, QString(), QStringLiteral("COUNT")), QStringLiteral("1)  A, 3)  C"));
    EXPECT_EQ(list.GetStringList(false, QStringLiteral(" / "), QStringLiteral("- ")), QStringLiteral("- A / - C"));
    list.ListSeparator(QStringLiteral("; "));
    EXPECT_EQ(list.GetStringList(), QStringLiteral("A; C"));

    clsStringList titles;
    qint32 pos = 0;
    titles.GraphTitle_AddValue(QStringLiteral("  Force "), QStringLiteral(" N "), pos);
    EXPECT_EQ(titles.ValUnits(0), QStringLiteral("N"));
    // One value: the value with its units in the default units style.
    EXPECT_EQ(titles.GraphTitle_List(QStringLiteral("Several"), QString()), QStringLiteral("Force, N"));
    titles.GraphTitle_AddValue(QStringLiteral("force"), QStringLiteral("kN"), pos);
    EXPECT_EQ(titles.count(), 1);
    EXPECT_EQ(titles.ValUnits(0), QStringLiteral("kN")); // the latest units win
    titles.GraphTitle_AddValue(QStringLiteral("Torque"), QStringLiteral("mNm"), pos);
    EXPECT_EQ(titles.GraphTitle_List(QStringLiteral("Several"), QString()), QStringLiteral("Several"));
    EXPECT_EQ(titles.GraphTitle_List(QString(), QStringLiteral(" & ")), QStringLiteral("Force, kN & Torque, mNm"));
    EXPECT_EQ(titles.GraphTitle_List(QString(), QString()), QStringLiteral("Force, kN, Torque, mNm"));
}

TEST(clsStringList, SortsAreStableAndNumericOnlyWhenAllAre)
{
    struct Case {
        QStringList input;
        int sort; // 0 alpha, 1 numeric
        QStringList expected;
    };
    const Case cases[] = {
        {{"10", "9", "2"}, 1, {"2", "9", "10"}},
        {{"10", "9", "2"}, 0, {"10", "2", "9"}},
        {{"10", "9", "x"}, 1, {"10", "9", "x"}},
        {{"b", "A", "a", "B"}, 0, {"A", "a", "b", "B"}}, // case-blind, equal keys keep order
        {{"2.5", "-1", "2.25"}, 1, {"-1", "2.25", "2.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.join(u',').toStdString());
        clsStringList list = listOf(c.input);
        if (c.sort == 1)
            list.SortNumeric();
        else
            list.SortAlpa();
        EXPECT_EQ(values(list), c.expected);
    }
    clsStringList keyed = listOf({"x", "y", "z"});
    keyed.StrListItem(0)->SortStr(QStringLiteral("3"));
    keyed.StrListItem(1)->SortStr(QStringLiteral("1"));
    keyed.StrListItem(2)->SortStr(QStringLiteral("2"));
    keyed.SortAlpa_SortStr();
    EXPECT_EQ(values(keyed), (QStringList{"y", "z", "x"}));
}

TEST(clsStringList, MovesAndParamLists)
{
    const std::pair<int, QStringList> moves[] = {
        {0, {"c", "a", "b", "d"}}, {1, {"a", "b", "d", "c"}}, {2, {"a", "c", "b", "d"}}, {3, {"a", "b", "d", "c"}}};
    for (const auto& [mode, expected] : moves) {
        clsStringList list = listOf({"a", "b", "c", "d"});
        EXPECT_TRUE(list.MoveString(2, mode));
        EXPECT_EQ(values(list), expected) << "mode " << mode;
    }
    clsStringList params;
    params.CreateFromParamList(QStringLiteral("a,,b,\"c,d\",a"));
    EXPECT_EQ(values(params), (QStringList{"a", "b", "c,d", "a"}));
}

TEST(clsStringList, CopyAndCompare)
{
    clsStringList list = listOf({"one", "two"});
    list.ListSeparator(QStringLiteral("|"));
    list.XValue(3.5f);
    list.XPos(12.0f);
    auto shared = std::make_shared<int>(5);
    list.StrListItem(0)->Title(QStringLiteral("T0"));
    list.StrListItem(1)->Options(QStringLiteral("O1"));
    list.StrListItem(0)->Coll1({shared});
    list.StrListItem(0)->StrList(std::make_shared<clsStringList>());

    auto copy = list.Copy();
    EXPECT_EQ(copy->ListSeparator(), QStringLiteral("|"));
    EXPECT_EQ(copy->XValue(), 0.0f);
    EXPECT_EQ(copy->XPos(), 0.0f);
    EXPECT_EQ(copy->StrListItem(0)->Title(), QStringLiteral("T0"));
    EXPECT_EQ(copy->StrListItem(1)->Options(), QStringLiteral("O1"));
    EXPECT_EQ(copy->StrListItem(0)->Coll1().value(0), shared); // shared entries
    EXPECT_EQ(copy->StrListItem(0)->StrList(), nullptr);
    EXPECT_FALSE(list.IsDifferentFrom(*copy));
    copy->StrListItem(1)->Value(QStringLiteral("TWO"));
    EXPECT_EQ(list.ValStr(1), QStringLiteral("two"));
    EXPECT_TRUE(list.IsDifferentFrom(*copy));
    copy->StrListItem(1)->Value(QStringLiteral("two"));
    copy->StrListItem(1)->Title(QStringLiteral("not compared"));
    EXPECT_FALSE(list.IsDifferentFrom(*copy));
    copy->StrListItem(0)->Coll1({std::make_shared<int>(5)}); // equal value, other object
    EXPECT_TRUE(list.IsDifferentFrom(*copy));
    EXPECT_TRUE(list.IsDifferentFrom(listOf({"one"})));
}

TEST(clsStringList, XmlAsAttributes)
{
    clsStringList list = listOf({"a", "A", "b"});
    list.StrListItem(0)->Units(QStringLiteral("mm"));
    list.StrListItem(2)->ValID(12);
    list.StrListItem(2)->Str1(QStringLiteral("s"));
    list.StrListItem(2)->Selected(true);

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Root");
    list.XML_Save_String_Ex(root, QStringLiteral("Plain"), false, false, false, false);
    EXPECT_EQ(xmlText(root.child("Plain")),
              "<Plain Type=\"StringList\" Count=\"3\" SL_String_000000=\"a\" SL_String_000001=\"A\" "
              "SL_String_000002=\"b\"/>");
    list.XML_Save_String_Units(root, QStringLiteral("Example"));
    EXPECT_EQ(xmlText(root.child("Example")),
              "<Example Type=\"StringList\" Count=\"3\" SL_String_000000=\"a\" SL_Units_000000=\"mm\" "
              "SL_String_000001=\"A\" SL_Units_000001=\"\" SL_String_000002=\"b\" SL_Units_000002=\"\"/>");
    list.XML_Save_String_Ex(root, QStringLiteral("All"), true, true, true, true);

    clsStringList back;
    ASSERT_TRUE(back.XML_Load_String_Ex(root.child("All"), QString(), true, true, true, true));
    ASSERT_EQ(values(back), (QStringList{"a", "b"})); // unique mode counts a/A as one
    EXPECT_EQ(back.ValCount(0), 2);
    EXPECT_EQ(back.ValUnits(0), QString()); // the repeat's own values are set last
    EXPECT_EQ(back.ValID(1), 12);
    EXPECT_EQ(back.StrListItem(1)->Str1(), QStringLiteral("s"));
    EXPECT_TRUE(back.ValSelected(1));

    clsStringList units;
    ASSERT_TRUE(units.XML_Load_String_Units(root.child("Example"), QString()));
    EXPECT_EQ(values(units), (QStringList{"a", "b"}));
    EXPECT_EQ(units.ValUnits(0), QStringLiteral("mm")); // first occurrence's units
}

TEST(clsStringList, DamagedXmlKeepsOrResetsSafely)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(
        "<R><NoCount Type=\"StringList\" SL_String_000000=\"x\"/>"
        "<BadCount Type=\"StringList\" Count=\"many\"/>"
        "<Gap Type=\"StringList\" Count=\"3\" SL_String_000000=\"p\" SL_ValID_000000=\"5\" SL_Selected_000000=\"-1\" "
        "SL_String_000001=\"q\" SL_String_000002=\"r\" SL_ValID_000002=\"8\"/>"
        "<Huge Type=\"StringList\" Count=\"2000000000\" SL_String_000000=\"only\"/></R>"));
    clsStringList list = listOf({"keep"});
    EXPECT_FALSE(list.XML_Load_String_Ex(doc.child("R").child("NoCount"), QString(), false, false, false, false));
    EXPECT_FALSE(list.XML_Load_String_Units(doc.child("R").child("BadCount"), QString()));
    EXPECT_EQ(values(list), (QStringList{"keep"}));

    ASSERT_TRUE(list.XML_Load_String_Ex(doc.child("R").child("Gap"), QString(), false, true, false, true));
    ASSERT_EQ(values(list), (QStringList{"p", "q", "r"}));
    EXPECT_EQ(list.ValID(1), 0); // a missing attribute does not repeat item 0's value
    EXPECT_FALSE(list.ValSelected(1));
    EXPECT_EQ(list.ValID(2), 8);

    ASSERT_TRUE(list.XML_Load_String_Units(doc.child("R").child("Huge"), QString()));
    EXPECT_EQ(values(list).value(0), QStringLiteral("only"));
    EXPECT_LE(list.count(), 3);
}
