#include "platform/clsObjectRegistry.h"

#include <QHash>
#include <limits>
#include <utility>

namespace sorvala {

namespace {
struct Entry {
    void* object;
    std::type_index type;
};

struct Registry {
    QHash<qint32, Entry> live;
    qint32 next = 1;
};

// Made on first use and never destroyed: objects held by other statics (the
// application object, the hand-over) may still unregister or look up ids while
// the exit handlers run, in whatever order those statics die.
Registry& registry()
{
    static Registry* r = new Registry;
    return *r;
}
} // namespace

qint32 clsObjectRegistry::Register(void* object, std::type_index type)
{
    Registry& r = registry();
    // Ids wrap after 2^31 registrations; skip 0, negatives and ids still alive.
    for (;;) {
        qint32 id = r.next;
        r.next = (r.next == std::numeric_limits<qint32>::max()) ? 1 : r.next + 1;
        if (!r.live.contains(id)) {
            r.live.insert(id, Entry{object, type});
            return id;
        }
    }
}

void clsObjectRegistry::Unregister(qint32 id)
{
    registry().live.remove(id);
}

void* clsObjectRegistry::Find(qint32 id, std::type_index type)
{
    const Registry& r = registry();
    auto it = r.live.constFind(id);
    if (it == r.live.constEnd() || it->type != type)
        return nullptr;
    return it->object;
}

qint32 clsObjectRegistry::LiveCount()
{
    return static_cast<qint32>(registry().live.size());
}

} // namespace sorvala
