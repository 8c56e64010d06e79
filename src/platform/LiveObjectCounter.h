#pragma once
#include <QMap>
#include <QString>

namespace sorvala {

// Live-instance counts per class name, read by the live-object window.
class LiveObjectCounts {
public:
    // The counter of a class; its address never changes.
    static qint32& Slot(const char* className);
    static qint32 Count(const QString& className);
    static QMap<QString, qint32> All();
};

// Mixin that counts the live instances of a class: +1 on creation, -1 on release.
// Usage: class clsDataSet : public LiveCounted<clsDataSet> { static constexpr const char* ClassName = "clsDataSet"; };
template <class T>
class LiveCounted {
public:
    LiveCounted() { ++Counter(); }
    LiveCounted(const LiveCounted&) { ++Counter(); }
    LiveCounted& operator=(const LiveCounted&) { return *this; }
    ~LiveCounted() { --Counter(); }

private:
    // Looked up once per class: objects are made by the hundred thousand.
    static qint32& Counter()
    {
        static qint32& counter = LiveObjectCounts::Slot(T::ClassName);
        return counter;
    }
};

} // namespace sorvala
