#pragma once
#include <QCollator>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <numeric>
#include <vector>

namespace sorvala {

// Texts that compare equal without regard to case (QString::compare with
// Qt::CaseInsensitive) have the same key, and texts that do not have different
// keys: a text's key for hashing it without regard to case.
QString CaseBlindKey(const QString& text);

// The one order in which the program lists texts a user reads side by side (a
// series' file names, materials and batches, a point's labels): as the user's
// language sorts them with case ignored, then by case ("M1" before "m1").
// A key is made once per text, so that sorting n texts compares ready keys
// n log n times.
class TextListingKey {
public:
    explicit TextListingKey(const QString& text);
    // Negative, zero or positive as this text is listed before, with or after
    // the other.
    int compare(const TextListingKey& other) const;
    bool operator<(const TextListingKey& other) const { return compare(other) < 0; }

private:
    QCollatorSortKey m_Folded;
    QString m_Text;
};

bool TextListedBefore(const QString& a, const QString& b);

// Puts items in the listing order of their texts; items of equal texts keep
// their order.
template <typename T, typename TextOf>
void SortForListing(QList<T>& items, TextOf textOf)
{
    if (items.size() < 2)
        return;
    std::vector<TextListingKey> keys;
    keys.reserve(static_cast<size_t>(items.size()));
    for (const T& item : std::as_const(items))
        keys.emplace_back(textOf(item));
    std::vector<qsizetype> order(static_cast<size_t>(items.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(),
                     [&keys](qsizetype a, qsizetype b) { return keys[size_t(a)] < keys[size_t(b)]; });
    QList<T> sorted;
    sorted.reserve(items.size());
    for (const qsizetype i : order)
        sorted.append(std::move(items[i]));
    items = std::move(sorted);
}

void SortTextsForListing(QStringList& texts);

// Distinct texts, listed in that order. Texts equal without regard to case
// count once, and the one listed first of them stands for them all, so the
// list is the same whatever order the texts came in.
class DistinctTextList {
public:
    void Add(const QString& text);
    qsizetype Count() const { return m_ByKey.size(); }
    bool IsEmpty() const { return m_ByKey.isEmpty(); }
    QStringList Listed() const;
    // The listed texts joined by the separator; empty texts are left out.
    QString Joined(const QString& separator) const;

private:
    QHash<QString, QString> m_ByKey;
};

} // namespace sorvala
