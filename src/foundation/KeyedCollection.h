#pragma once
#include <QHash>
#include <QString>

#include <atomic>
#include <cstddef>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

namespace sorvala {

// An ordered list of object references, each optionally stored under a unique text
// key. Positions count from 1; keys are compared without regard to case; two items
// are the same when they are the same object (pointer identity), never by value.
// The same object may be held more than once; searches find its first occurrence.
//
// Revision() moves at every Add, Remove and Clear that changes the collection, so
// an index kept beside it can tell that someone else changed it. The numbers come
// from one counter for all collections: a revision names one state of contents,
// also after a collection is assigned from another.
inline quint64 NextKeyedCollectionRevision()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

template <class T>
class KeyedCollection {
public:
    using Ptr = std::shared_ptr<T>;

private:
    struct Entry {
        Ptr item;
        QString key;
    };

public:

    qint32 Count() const { return static_cast<qint32>(m_Items.size()); }
    quint64 Revision() const { return m_Revision; }
    bool IsEmpty() const { return m_Items.empty(); }

    // The item at a position from 1; a position outside 1..Count is a programming
    // error and throws std::out_of_range.
    const Ptr& Item(qint32 index) const
    {
        if (index < 1 || index > Count())
            throw std::out_of_range("KeyedCollection::Item: position out of range");
        return m_Items[static_cast<size_t>(index - 1)].item;
    }

    // The item stored under a key; null when no item has that key.
    Ptr Item(const QString& key) const
    {
        const auto it = m_Keys.constFind(FoldKey(key));
        return it == m_Keys.cend() ? Ptr() : it.value();
    }

    // The key an item was stored under at a position from 1 ("" for none).
    QString Key(qint32 index) const
    {
        if (index < 1 || index > Count())
            throw std::out_of_range("KeyedCollection::Key: position out of range");
        return m_Items[static_cast<size_t>(index - 1)].key;
    }

    bool HasKey(const QString& key) const { return !key.isEmpty() && m_Keys.contains(FoldKey(key)); }

    // Adds at the end. With a key that is already used nothing is added and the
    // result is false. An empty key stores the item without a key.
    bool Add(Ptr item, const QString& key = QString())
    {
        if (!key.isEmpty()) {
            const QString folded = FoldKey(key);
            if (m_Keys.contains(folded))
                return false;
            m_Keys.insert(folded, item);
        }
        m_Items.push_back({std::move(item), key});
        m_Revision = NextKeyedCollectionRevision();
        return true;
    }

    // Removes the item at a position from 1; false when the position is outside.
    bool Remove(qint32 index)
    {
        if (index < 1 || index > Count())
            return false;
        const auto pos = m_Items.begin() + (index - 1);
        if (!pos->key.isEmpty())
            m_Keys.remove(FoldKey(pos->key));
        m_Items.erase(pos);
        m_Revision = NextKeyedCollectionRevision();
        return true;
    }

    // Removes the item stored under a key; false when no item has that key.
    bool Remove(const QString& key)
    {
        if (key.isEmpty())
            return false;
        const QString folded = FoldKey(key);
        if (!m_Keys.contains(folded))
            return false;
        for (size_t i = 0; i < m_Items.size(); ++i) {
            if (!m_Items[i].key.isEmpty() && FoldKey(m_Items[i].key) == folded)
                return Remove(static_cast<qint32>(i + 1));
        }
        return false;
    }

    // Position (from 1) of the first item that is the same object; 0 for none.
    qint32 IndexOf(const T* object) const
    {
        for (size_t i = 0; i < m_Items.size(); ++i) {
            if (m_Items[i].item.get() == object)
                return static_cast<qint32>(i + 1);
        }
        return 0;
    }
    qint32 IndexOf(const Ptr& object) const { return IndexOf(object.get()); }

    void Clear()
    {
        m_Items.clear();
        m_Keys.clear();
        m_Revision = NextKeyedCollectionRevision();
    }

    // Iteration over the items in order (range-for yields const Ptr&).
    class const_iterator {
    public:
        using Inner = typename std::vector<Entry>::const_iterator;
        using iterator_category = std::forward_iterator_tag;
        using value_type = Ptr;
        using difference_type = std::ptrdiff_t;
        using pointer = const Ptr*;
        using reference = const Ptr&;
        const_iterator() = default;
        explicit const_iterator(Inner it) : m_It(it) {}
        const Ptr& operator*() const { return m_It->item; }
        const_iterator& operator++()
        {
            ++m_It;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_It == other.m_It; }
        bool operator!=(const const_iterator& other) const { return m_It != other.m_It; }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_It;
            return before;
        }
        const Ptr* operator->() const { return &m_It->item; }

    private:
        Inner m_It;
    };
    const_iterator begin() const { return const_iterator(m_Items.cbegin()); }
    const_iterator end() const { return const_iterator(m_Items.cend()); }

private:
    static QString FoldKey(const QString& key) { return key.toCaseFolded(); }

    std::vector<Entry> m_Items;
    QHash<QString, Ptr> m_Keys;
    quint64 m_Revision = 0;
};

} // namespace sorvala
