/*
 * Tests the recent-files list. Adding puts an entry at the top or bottom under a length limit, the
 * pipe-separated text form round-trips, removal takes out exact copies, and the list is mirrored
 * into a menu through IMenuControlArray. FakeMenu records every caption, tag, visibility and
 * enabled setting, and entries flattens the list so it can be compared as a QStringList.
 */
#include "settings/clsMRUList.h"

#include <QAction>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {
// Reads every position through MRUCount and FileName, so the result shows the list's order
// exactly.
QStringList entries(const clsMRUList& list)
{
    QStringList out;
    for (qint32 i = 0; i < list.MRUCount(); ++i)
        out << list.FileName(i);
    return out;
}

// A menu array that keeps what the list sets on it.
class FakeMenu : public IMenuControlArray {
public:
    struct Item {
        QString caption = QStringLiteral("old");
        QString tag;
        bool visible = true;
        bool enabled = true;
    };
    // Starts with one placeholder item. Load and Unload work only at the end, and Unload refuses
    // index 0, so the first item can never be removed.
    QList<Item> items{Item{}};
    qint32 Count() const override { return static_cast<qint32>(items.size()); }
    void Load(qint32 index) override
    {
        // Fails the test if the list asks to load anywhere but one past the last item.
        ASSERT_EQ(index, items.size());
        items.append(Item{});
    }
    void Unload(qint32 index) override
    {
        ASSERT_EQ(index, items.size() - 1);
        ASSERT_GT(index, 0);
        items.removeLast();
    }
    void SetVisible(qint32 index, bool visible) override { items[index].visible = visible; }
    void SetCaption(qint32 index, const QString& caption) override { items[index].caption = caption; }
    void SetTag(qint32 index, const QString& tag) override { items[index].tag = tag; }
    void SetEnabled(qint32 index, bool enabled) override { items[index].enabled = enabled; }
};
} // namespace

TEST(clsMRUList, AddMovesToTopWithOneEventAndKeepsTheLimit)
{
    clsMRUList list;
    // The defaults are a limit of 4 and a list type of -1.
    EXPECT_EQ(list.MaxMRU(), 4);
    EXPECT_EQ(list.MRUListType(), -1);
    list.MaxMRU(6);
    QSignalSpy changed(&list, &clsMRUList::MRUListChanged);
    // Filling the list from its text form emits no change signal; only the later additions count.
    list.MRUListStr(QStringLiteral("A|B|C"));
    EXPECT_EQ(changed.count(), 0);

    // C moves from third place to the top, giving C, A, B, with exactly one change signal.
    list.AddMRU(QStringLiteral("C"), true);
    EXPECT_EQ(entries(list), (QStringList{"C", "A", "B"}));
    EXPECT_EQ(changed.count(), 1);
    list.AddMRU(QStringLiteral("C"), true); // already on top: nothing at all
    EXPECT_EQ(changed.count(), 1);
    // Paths differing only in case are different files.
    list.AddMRU(QStringLiteral("c"), true);
    EXPECT_EQ(entries(list), (QStringList{"c", "C", "A", "B"}));

    clsMRUList four;
    for (const char* name : {"1", "2", "3", "4", "5"})
        four.AddMRU(QString::fromLatin1(name), true);
    // Under the default limit of 4, adding the fifth name at the top drops "1", which by then is
    // at the bottom.
    EXPECT_EQ(entries(four), (QStringList{"5", "4", "3", "2"}));

    // Insertion order when not moving to the top; an existing entry goes to the bottom.
    clsMRUList bottom;
    // A limit of 0 turns trimming off, so all five names stay.
    bottom.MaxMRU(0); // no limit
    for (const char* name : {"a", "b", "c", "d", "e", "c", "a"})
        bottom.AddMRU(QString::fromLatin1(name), false);
    // Traced: a, b, c, d, e; the second c moves from third place to the bottom, giving a, b, d, e,
    // c; the final a is already first.
    EXPECT_EQ(entries(bottom), (QStringList{"a", "b", "d", "e", "c"})); // the top entry stays put

    // A list longer than its limit loses one entry per addition.
    clsMRUList longer;
    longer.MaxMRU(2);
    // The text form ignores the limit, so four entries exist under a limit of 2. Adding 5 then
    // trims just one, leaving four entries rather than two.
    longer.MRUListStr(QStringLiteral("1|2|3|4"));
    longer.AddMRU(QStringLiteral("5"), true);
    EXPECT_EQ(entries(longer), (QStringList{"5", "1", "2", "3"}));
    longer.MaxMRU(100000);
    // The limit is capped at 32767.
    EXPECT_EQ(longer.MaxMRU(), 32767);
    // Positions outside 0 to count-1 give an empty string.
    EXPECT_EQ(longer.FileName(4), QString());
    EXPECT_EQ(longer.FileName(-1), QString());
}

TEST(clsMRUList, TextFormKeepsEmptyPiecesAndTrimsOnlyWhenJoined)
{
    struct Case {
        const char* text;
        QStringList entries;
        const char* joined;
    };
    // Splitting at "|" keeps every empty piece. The expected joins show each entry trimmed and a
    // separator written only once the joined text is non-empty: "|b" gives "b", "|" gives "",
    // while "a||b" and "a|" keep their empty entries.
    const Case cases[] = {
        {"", {}, ""},
        {"a||b", {"a", "", "b"}, "a||b"},
        {"|b", {"", "b"}, "b"},
        {" /x/ | /y/ ", {" /x/ ", " /y/ "}, "/x/|/y/"},
        {"a|", {"a", ""}, "a|"},
        {"|", {"", ""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clsMRUList list;
        list.MRUListStr(QString::fromLatin1(c.text));
        EXPECT_EQ(entries(list), c.entries);
        EXPECT_EQ(list.MRUListStr(), QString::fromLatin1(c.joined));
    }
    // No limit applies to the text form.
    clsMRUList list;
    list.MRUListStr(QStringLiteral("1|2|3|4|5|6"));
    // Six entries stay although the default limit is 4.
    EXPECT_EQ(list.MRUCount(), 6);
}

TEST(clsMRUList, RemoveStrRemovesEveryExactCopyWithOneEvent)
{
    clsMRUList list;
    // The path appears twice exactly and once differing only in case. Removing it takes both exact
    // copies, keeps the other spelling and emits one signal; a path not present returns false and
    // emits nothing.
    list.MRUListStr(QStringLiteral("/a/x.sv4|/a/X.sv4|/b/y.sv4|/a/x.sv4"));
    QSignalSpy changed(&list, &clsMRUList::MRUListChanged);
    EXPECT_FALSE(list.RemoveStr(QStringLiteral("/c/z.sv4")));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(list.RemoveStr(QStringLiteral("/a/x.sv4")));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(entries(list), (QStringList{"/a/X.sv4", "/b/y.sv4"}));
}

TEST(clsMRUList, UpdateMenuMirrorsTheList)
{
    QAction separator;
    FakeMenu menu;
    // The menu starts with two items, so updating from an empty list must unload one.
    menu.items.append(FakeMenu::Item{}); // left over from an earlier, longer list
    clsMRUList list;
    // With an empty list, the one item that must remain is hidden, its caption is left untouched
    // and the separator is hidden.
    EXPECT_TRUE(list.UpdateMenu(menu, &separator, true, false));
    EXPECT_EQ(menu.Count(), 1);
    EXPECT_FALSE(menu.items[0].visible);
    EXPECT_EQ(menu.items[0].caption, QStringLiteral("old"));
    EXPECT_FALSE(separator.isVisible());

    list.MaxMRU(0);
    // Adding 10 down to 1 at the top leaves "session 1" first, so the menu order runs from 1 to
    // 10.
    for (qint32 i = 10; i >= 1; --i)
        list.AddMRU(QStringLiteral("/data/session %1.sv4").arg(i), true);
    // With both flags on, captions get an "&n. " number prefix and the items are disabled; the tag
    // holds the plain path.
    EXPECT_TRUE(list.UpdateMenu(menu, &separator, true, true));
    ASSERT_EQ(menu.Count(), 10);
    EXPECT_TRUE(separator.isVisible());
    EXPECT_EQ(menu.items[0].caption, QStringLiteral("&1. /data/session 1.sv4"));
    EXPECT_EQ(menu.items[9].caption, QStringLiteral("&10. /data/session 10.sv4"));
    EXPECT_EQ(menu.items[9].tag, QStringLiteral("/data/session 10.sv4"));
    EXPECT_TRUE(menu.items[9].visible);
    EXPECT_FALSE(menu.items[9].enabled);

    list.MRUListStr(QStringLiteral("/only/one/"));
    // A null separator is accepted. With both flags off, the caption is the bare path, the item is
    // enabled, and the menu shrinks to one item.
    EXPECT_TRUE(list.UpdateMenu(menu, nullptr, false, false));
    ASSERT_EQ(menu.Count(), 1);
    EXPECT_EQ(menu.items[0].caption, QStringLiteral("/only/one/"));
    EXPECT_TRUE(menu.items[0].enabled);
}
