#include "foundation/modTextOrder.h"

namespace sorvala {

QString CaseBlindKey(const QString& text)
{
    // Qt folds code point by code point, as QString::compare folds when it
    // ignores case (a character whose fold is several characters stays as it
    // is in both).
    return text.toCaseFolded();
}

// The collation of the lower-case text is the one QString::localeAwareCompare
// applies, made into a key once.
TextListingKey::TextListingKey(const QString& text)
    : m_Folded(QCollator::defaultSortKey(text.toLower())), m_Text(text)
{
}

int TextListingKey::compare(const TextListingKey& other) const
{
    const int folded = m_Folded.compare(other.m_Folded);
    if (folded != 0)
        return folded;
    return m_Text < other.m_Text ? -1 : (other.m_Text < m_Text ? 1 : 0);
}

bool TextListedBefore(const QString& a, const QString& b)
{
    return TextListingKey(a) < TextListingKey(b);
}

void SortTextsForListing(QStringList& texts)
{
    SortForListing(texts, [](const QString& text) -> const QString& { return text; });
}

void DistinctTextList::Add(const QString& text)
{
    QString key = CaseBlindKey(text);
    auto found = m_ByKey.find(key);
    if (found == m_ByKey.end())
        m_ByKey.insert(std::move(key), text);
    else if (text != found.value() && TextListedBefore(text, found.value()))
        found.value() = text;
}

QStringList DistinctTextList::Listed() const
{
    QStringList texts;
    texts.reserve(m_ByKey.size());
    for (auto it = m_ByKey.cbegin(); it != m_ByKey.cend(); ++it)
        texts.append(it.value());
    SortTextsForListing(texts);
    return texts;
}

QString DistinctTextList::Joined(const QString& separator) const
{
    QString joined;
    for (const QString& text : Listed()) {
        if (text.isEmpty())
            continue;
        if (!joined.isEmpty())
            joined += separator;
        joined += text;
    }
    return joined;
}

} // namespace sorvala
