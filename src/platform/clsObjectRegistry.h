#pragma once
#include <QtGlobal>
#include <typeinfo>
#include <typeindex>

namespace sorvala {

// Object ids in place of handles: a 32-bit number unique among live objects.
// A lookup of an id whose object has died returns nothing, so a stale tab tag
// or a handle kept by a window can never reach freed memory.
class clsObjectRegistry {
public:
    // Registers an object and returns its id (never 0).
    static qint32 Register(void* object, std::type_index type);
    static void Unregister(qint32 id);
    // The object of the id when it is alive and of that exact type; else nullptr.
    static void* Find(qint32 id, std::type_index type);
    static qint32 LiveCount();

    // For objects registered by their own T* (the mixin below has its own lookup).
    template <class T>
    static T* Find(qint32 id) { return static_cast<T*>(Find(id, std::type_index(typeid(T)))); }
};

// Mixin: gives a class a registered id for its lifetime.
// Usage: class clsDataFile : public RegisteredObject<clsDataFile> { ... };
template <class T>
class RegisteredObject {
public:
    // The mixin registers its own address: while it is being constructed the object
    // is not yet a T (a T with a polymorphic base must not be cast to before then).
    RegisteredObject() : m_ObjectId(clsObjectRegistry::Register(static_cast<void*>(this), typeid(T))) {}
    RegisteredObject(const RegisteredObject&) : RegisteredObject() {}
    RegisteredObject& operator=(const RegisteredObject&) { return *this; }
    ~RegisteredObject() { clsObjectRegistry::Unregister(m_ObjectId); }
    qint32 ObjectId() const { return m_ObjectId; }
    static T* FromObjectId(qint32 id)
    {
        auto* self = static_cast<RegisteredObject*>(clsObjectRegistry::Find(id, std::type_index(typeid(T))));
        return self ? static_cast<T*>(self) : nullptr;
    }

private:
    qint32 m_ObjectId;
};

} // namespace sorvala
