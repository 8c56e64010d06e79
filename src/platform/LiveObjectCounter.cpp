#include "platform/LiveObjectCounter.h"

#include <map>

namespace sorvala {

namespace {
std::map<QString, qint32>& counts()
{
    // Never destroyed: objects held by other statics (the application object's
    // lists) still uncount themselves while the program's statics are torn down.
    // A std::map keeps every counter at one address, so classes hold on to theirs.
    static auto* c = new std::map<QString, qint32>();
    return *c;
}
} // namespace

qint32& LiveObjectCounts::Slot(const char* className)
{
    return counts()[QString::fromLatin1(className)];
}

qint32 LiveObjectCounts::Count(const QString& className)
{
    const auto it = counts().find(className);
    return it == counts().end() ? 0 : it->second;
}

QMap<QString, qint32> LiveObjectCounts::All()
{
    QMap<QString, qint32> all;
    for (const auto& [name, count] : counts())
        all.insert(name, count);
    return all;
}

} // namespace sorvala
