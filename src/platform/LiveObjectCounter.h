#pragma once
#include <QMap>
#include <QString>

namespace sorvala {

// Live-instance counts per class name, read by the live-object window.
class LiveObjectCounts {
public:
    static void Add(const char* className, int delta);
    static qint32 Count(const QString& className);
    static QMap<QString, qint32> All();
};

// Mixin that counts the live instances of a class: +1 on creation, -1 on release.
// Usage: class clsDataSet : public LiveCounted<clsDataSet> { static constexpr const char* ClassName = "clsDataSet"; };
template <class T>
class LiveCounted {
public:
    LiveCounted() { LiveObjectCounts::Add(T::ClassName, +1); }
    LiveCounted(const LiveCounted&) { LiveObjectCounts::Add(T::ClassName, +1); }
    LiveCounted& operator=(const LiveCounted&) { return *this; }
    ~LiveCounted() { LiveObjectCounts::Add(T::ClassName, -1); }
};

} // namespace sorvala
