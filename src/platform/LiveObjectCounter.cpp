#include "platform/LiveObjectCounter.h"

namespace sorvala {

namespace {
QMap<QString, qint32>& counts()
{
    // Never destroyed: objects held by other statics (the application object's
    // lists) still uncount themselves while the program's statics are torn down.
    static auto* c = new QMap<QString, qint32>();
    return *c;
}
} // namespace

void LiveObjectCounts::Add(const char* className, int delta)
{
    counts()[QString::fromLatin1(className)] += delta;
}

qint32 LiveObjectCounts::Count(const QString& className)
{
    return counts().value(className, 0);
}

QMap<QString, qint32> LiveObjectCounts::All()
{
    return counts();
}

} // namespace sorvala
