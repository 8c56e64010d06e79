#include "platform/LiveObjectCounter.h"
#include "platform/clsObjectRegistry.h"

#include <gtest/gtest.h>
#include <memory>

using namespace sorvala;

namespace {
struct Thing : RegisteredObject<Thing>, LiveCounted<Thing> {
    static constexpr const char* ClassName = "Thing";
};
struct Other : RegisteredObject<Other> {};
} // namespace

TEST(clsObjectRegistry, IdsResolveWhileAliveAndNeverAfter)
{
    auto a = std::make_unique<Thing>();
    auto b = std::make_unique<Thing>();
    const qint32 idA = a->ObjectId();
    const qint32 idB = b->ObjectId();
    EXPECT_NE(idA, 0);
    EXPECT_NE(idA, idB);
    EXPECT_EQ(Thing::FromObjectId(idA), a.get());
    EXPECT_EQ(Thing::FromObjectId(idB), b.get());
    // An id of another class never resolves to the wrong type.
    EXPECT_EQ(Other::FromObjectId(idA), nullptr);
    a.reset();
    EXPECT_EQ(Thing::FromObjectId(idA), nullptr);
    EXPECT_EQ(Thing::FromObjectId(idB), b.get());
    // A new object never reuses an id that a stale reference may still hold nearby.
    Thing c;
    EXPECT_NE(c.ObjectId(), idB);
}

TEST(LiveObjectCounts, CountsCreationAndRelease)
{
    const qint32 before = LiveObjectCounts::Count(QStringLiteral("Thing"));
    {
        Thing one;
        Thing two = one; // a copy is a new live instance with its own id
        EXPECT_NE(one.ObjectId(), two.ObjectId());
        EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("Thing")), before + 2);
    }
    EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("Thing")), before);
}
