/*
 * Tests KeyedCollection, a 1-based list of shared pointers with optional case-insensitive keys and
 * a revision counter, together with free helpers that compare, append, subtract, add and reorder
 * collections by object identity. The fixture makes four named objects per test, and Make builds
 * collections from letter strings that share those same pointers. Names reads a collection back as
 * a letter string, so each case states its expected order in a few characters.
 */
#include "foundation/KeyedCollection.h"
#include "foundation/modGeneral.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <map>

using namespace sorvala;

namespace {

// A name is the only field, so a second object with equal contents separates identity from value.
struct Thing {
    QString name;
};
using Things = KeyedCollection<Thing>;

// Four objects A, B, C, D and helpers to build and read collections of them.
class KeyedCollectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Letters map to the same pointer in every collection the test builds.
        for (const char* n : {"A", "B", "C", "D"})
            objects[n] = std::make_shared<Thing>(Thing{QString::fromLatin1(n)});
    }
    // Adds without keys, and at() throws on a letter outside A–D.
    Things Make(const char* names) const
    {
        Things c;
        for (const char* p = names; *p; ++p)
            c.Add(objects.at(std::string(1, *p)));
        return c;
    }
    // Concatenates the names in iteration order.
    static std::string Names(const Things& c)
    {
        std::string s;
        for (const auto& item : c)
            s += item->name.toStdString();
        return s;
    }
    std::map<std::string, std::shared_ptr<Thing>> objects;
};

} // namespace

TEST_F(KeyedCollectionTest, PositionsCountFromOneAndKeysIgnoreCase)
{
    Things c;
    EXPECT_TRUE(c.Add(objects["A"], QStringLiteral("Key")));
    // Keys compare without case, so "KEY" collides with "Key" and nothing is added.
    EXPECT_FALSE(c.Add(objects["B"], QStringLiteral("KEY"))); // the key is taken
    EXPECT_TRUE(c.Add(objects["B"]));
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Item(1), objects["A"]);
    EXPECT_EQ(c.Item(QStringLiteral("kEy")), objects["A"]);
    EXPECT_EQ(c.Item(QStringLiteral("none")), nullptr);
    EXPECT_EQ(c.Key(1), QStringLiteral("Key"));
    // Both 0 and Count()+1 lie outside the 1-based positions and throw.
    EXPECT_THROW(c.Item(0), std::out_of_range);
    EXPECT_THROW(c.Item(3), std::out_of_range);
    EXPECT_EQ(c.IndexOf(objects["B"]), 2);
    // An object that is absent gives 0, which is never a valid position.
    EXPECT_EQ(c.IndexOf(objects["C"]), 0);

    EXPECT_TRUE(c.Remove(QStringLiteral("KEY")));
    EXPECT_FALSE(c.HasKey(QStringLiteral("key")));
    EXPECT_TRUE(c.Add(objects["C"], QStringLiteral("key"))); // free again
    EXPECT_EQ(Names(c), "BC");
    // Remove(0) reports false rather than throwing, unlike Item(0).
    EXPECT_FALSE(c.Remove(0));
    EXPECT_TRUE(c.Remove(2));
    // Removing position 2 took C and the key it was added under.
    EXPECT_FALSE(c.HasKey(QStringLiteral("key")));
}

TEST_F(KeyedCollectionTest, IdentityNotValue)
{
    auto twin = std::make_shared<Thing>(Thing{QStringLiteral("A")}); // equal in value to A
    Things a = Make("AB");
    Things sameOrder = Make("AB");
    Things otherOrder = Make("BA");
    Things valueTwin;
    valueTwin.Add(twin);
    valueTwin.Add(objects["B"]);
    Things empty;

    struct Case {
        const char* what;
        const Things* first;
        const Things* second;
        bool differ;
    };
    // An absent collection differs even from an empty one, and equal names in other objects still
    // differ.
    const Case cases[] = {
        {"both absent", nullptr, nullptr, false},
        {"absent and empty", nullptr, &empty, true},
        {"empty and absent", &empty, nullptr, true},
        {"same objects, same order", &a, &sameOrder, false},
        {"same objects, other order", &a, &otherOrder, true},
        {"equal values, other objects", &a, &valueTwin, true},
        {"different counts", &a, &empty, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CollectionsDiffer(c.first, c.second), c.differ);
    }
    // Containment compares raw pointers, so the value twin is not found and cannot be removed.
    EXPECT_TRUE(CollectionContains(a, objects["A"].get()));
    EXPECT_FALSE(CollectionContains(a, twin.get()));
    EXPECT_FALSE(CollectionRemoveObject(a, twin.get()));
    EXPECT_EQ(a.Count(), 2);
}

TEST_F(KeyedCollectionTest, AppendSubtractAndAdd)
{
    Things dest = Make("A");
    Things empty;
    // Appending an empty source reports false and leaves the destination alone.
    EXPECT_FALSE(CollectionAppend(empty, dest));
    EXPECT_EQ(Names(dest), "A");
    EXPECT_TRUE(CollectionAppend(Make("BA"), dest));
    EXPECT_EQ(Names(dest), "ABA"); // appended without a uniqueness test
    // Self-append copies only the three items present at the start: ABA becomes ABAABA.
    EXPECT_TRUE(CollectionAppend(dest, dest)); // appending to itself doubles once
    EXPECT_EQ(Names(dest), "ABAABA");

    // Each item to remove takes out the first occurrence only; unknown ones are skipped.
    Things target = Make("ABCAB");
    // Reports true because A was removed, even though D was not found.
    EXPECT_TRUE(CollectionSubtract(Make("AD"), target));
    EXPECT_EQ(Names(target), "BCAB");
    EXPECT_FALSE(CollectionSubtract(Make("D"), target));
    EXPECT_FALSE(CollectionSubtract(empty, target));

    Things unique = Make("AB");
    // Reports true although A was already present, while the count stays 2.
    EXPECT_TRUE(CollectionAddUnique(unique, objects["A"]));
    EXPECT_EQ(unique.Count(), 2);
    EXPECT_TRUE(CollectionAddUnique(unique, objects["C"]));
    EXPECT_EQ(Names(unique), "ABC");

    Things keyed;
    EXPECT_TRUE(CollectionAddKeyed(keyed, objects["A"], QStringLiteral("k1")));
    // A key taken in any case still reports true but adds nothing.
    EXPECT_TRUE(CollectionAddKeyed(keyed, objects["B"], QStringLiteral("K1"))); // nothing added
    EXPECT_EQ(Names(keyed), "A");
    EXPECT_TRUE(CollectionHasKey(keyed, QStringLiteral("k1")));
    EXPECT_FALSE(CollectionHasKey(keyed, QStringLiteral("k2")));
    EXPECT_FALSE(CollectionHasKey(keyed, QString()));
    EXPECT_FALSE(CollectionRemoveKey(keyed, QStringLiteral("k2")));
    EXPECT_TRUE(CollectionRemoveKey(keyed, QStringLiteral("K1")));
    EXPECT_EQ(keyed.Count(), 0);
    Things nulls;
    // A key stored with a null object does not count as held.
    nulls.Add(nullptr, QStringLiteral("empty"));
    EXPECT_FALSE(CollectionHasKey(nulls, QStringLiteral("empty"))); // no object under it
}

TEST_F(KeyedCollectionTest, ShuffleSelectedMovesInDrawingOrder)
{
    struct Case {
        const char* items;
        const char* selected;
        qint32 mode;
        bool result;
        const char* expected;
    };
    // Mode 0 moves the selection to the front, 1 to the back, 2 one place toward the front and 3
    // one place toward the back. Selected items keep their relative order, and an item already at
    // the edge stays put. An empty selection or a mode outside 0–3 returns false, while an empty
    // item list still returns true.
    const Case cases[] = {
        {"ABCD", "C", 0, true, "CABD"},
        {"ABCD", "C", 1, true, "ABDC"},
        {"ABCD", "C", 2, true, "ACBD"},
        {"ABCD", "C", 3, true, "ABDC"},
        {"ABCD", "BC", 2, true, "BCAD"},
        {"ABCD", "BC", 3, true, "ADBC"},
        {"ABCD", "BC", 0, true, "BCAD"},
        {"ABCD", "BC", 1, true, "ADBC"},
        {"ABCD", "A", 2, true, "ABCD"},
        {"ABCD", "D", 3, true, "ABCD"},
        {"ABCD", "AC", 3, true, "BADC"},
        {"ABCD", "BD", 2, true, "BADC"},
        {"ABCD", "DB", 0, true, "BDAC"}, // the items' order, not the selection's
        {"ABCD", "ABCD", 2, true, "ABCD"},
        {"ABCD", "", 0, false, "ABCD"},
        {"ABCD", "C", 4, false, "ABCD"},
        {"ABCD", "C", -1, false, "ABCD"},
        {"A", "A", 3, true, "A"},
        {"", "A", 2, true, ""},
        {"ABAC", "A", 3, true, "BACA"}, // an object held twice moves in both places
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.items) + " sel " + c.selected + " mode " + std::to_string(c.mode));
        Things items = Make(c.items);
        EXPECT_EQ(CollectionShuffleSelected(items, Make(c.selected), c.mode), c.result);
        EXPECT_EQ(Names(items), std::string(c.expected));
    }
}

TEST_F(KeyedCollectionTest, ShuffleDropsKeysAndHandlesLargeLists)
{
    Things items;
    items.Add(objects["A"], QStringLiteral("a"));
    items.Add(objects["B"], QStringLiteral("b"));
    // After a shuffle the keys are gone, so "a" no longer finds A.
    ASSERT_TRUE(CollectionShuffleSelected(items, Make("B"), 2));
    EXPECT_EQ(Names(items), "BA");
    EXPECT_FALSE(items.HasKey(QStringLiteral("a")));

    // Every other item selected among many: one pass, each selected item one place back.
    const int n = 200000;
    std::vector<std::shared_ptr<Thing>> all;
    Things many;
    Things selected;
    for (int i = 0; i < n; ++i) {
        all.push_back(std::make_shared<Thing>(Thing{QString::number(i)}));
        many.Add(all.back());
        if (i % 2 == 1)
            selected.Add(all.back());
    }
    ASSERT_TRUE(CollectionShuffleSelected(many, selected, 2));
    ASSERT_EQ(many.Count(), n);
    EXPECT_EQ(many.Item(1), all[1]);
    EXPECT_EQ(many.Item(2), all[0]);
    EXPECT_EQ(many.Item(n - 1), all[n - 1]);
    EXPECT_EQ(many.Item(n), all[n - 2]);
}

// An index kept beside a collection tells from the revision that the collection
// changed; a call that changes nothing leaves it.
TEST_F(KeyedCollectionTest, RevisionMovesWithEveryChange)
{
    Things c;
    quint64 last = c.Revision();
    // Reports whether the revision changed since the last call, then records the new value.
    auto moved = [&]() {
        const bool m = c.Revision() != last;
        last = c.Revision();
        return m;
    };
    EXPECT_TRUE(c.Add(objects.at("A"), QStringLiteral("a")) && moved());
    EXPECT_TRUE(c.Add(objects.at("B")) && moved());
    // A failed add or remove must leave the revision unchanged.
    EXPECT_FALSE(c.Add(objects.at("C"), QStringLiteral("A")) || moved());
    EXPECT_FALSE(c.Remove(QStringLiteral("none")) || moved());
    EXPECT_FALSE(c.Remove(5) || moved());
    EXPECT_TRUE(c.Remove(QStringLiteral("a")) && moved());
    EXPECT_TRUE(c.Remove(1) && moved());
    // By now c is empty, and Clear still moves the revision.
    c.Clear();
    EXPECT_TRUE(moved());
    // Another collection's state never reads as this one's.
    Things other;
    other.Add(objects.at("D"));
    EXPECT_NE(other.Revision(), c.Revision());
    // Assignment gives c a revision unlike its own previous one.
    c = other;
    EXPECT_TRUE(moved());
}
