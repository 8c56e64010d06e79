/*
 * Keeps recently used paths in a string list. AddMRU and RemoveStr change the list and emit
 * MRUListChanged, while the text setter replaces it without a signal. UpdateMenu hands the entries
 * to the static WriteMenu, which cuts the menu array back to element 0 and then loads one element
 * per entry.
 */
#include "settings/clsMRUList.h"

#include "foundation/modCaptionText.h"

#include <QAction>
#include <algorithm>
#include <limits>

namespace sorvala {

clsMRUList::clsMRUList(QObject* parent)
    : QObject(parent)
{
}

void clsMRUList::MaxMRU(qint32 value)
{
    // The value is clamped before the narrowing cast, so 40000 becomes 32767 rather than wrapping
    // to a negative limit.
    m_MaxMRU = static_cast<qint16>(std::clamp<qint32>(value, std::numeric_limits<qint16>::min(),
                                                      std::numeric_limits<qint16>::max()));
}

QString clsMRUList::FileName(qint32 i) const
{
    if (i < 0 || i >= m_Entries.size())
        return QString();
    return m_Entries.at(i);
}

void clsMRUList::AddMRU(const QString& name, bool tMoveToTop)
{
    const qsizetype found = m_Entries.indexOf(name);
    // A name already at the top stays there and no signal goes, even when tMoveToTop is false.
    if (found == 0)
        return;
    if (found > 0)
        m_Entries.removeAt(found);
    if (m_Entries.isEmpty() || !tMoveToTop)
        m_Entries.append(name);
    else
        m_Entries.prepend(name);
    // One entry per call: a list that was longer than the limit shrinks step by step.
    if (m_MaxMRU > 0 && m_Entries.size() > m_MaxMRU)
        m_Entries.removeLast();
    emit MRUListChanged();
}

bool clsMRUList::UpdateMenu(IMenuControlArray& tMnuList, QAction* tMnuSep, bool tAddNumberPrefix,
                            bool tDisable) const
{
    WriteMenu(tMnuList, tMnuSep, m_Entries, tAddNumberPrefix, tDisable);
    return true;
}

void clsMRUList::WriteMenu(IMenuControlArray& tMnuList, QAction* tMnuSep, const QStringList& entries,
                           bool tAddNumberPrefix, bool tDisable)
{
    // Elements are unloaded from the end down, since Unload takes only indices above 0 and element
    // 0 stays.
    for (qint32 i = tMnuList.Count() - 1; i >= 1; --i)
        tMnuList.Unload(i);
    const bool any = !entries.isEmpty();
    if (tMnuSep)
        tMnuSep->setVisible(any);
    // Element 0 cannot be unloaded, so with no entries it is hidden instead.
    tMnuList.SetVisible(0, any);
    for (qint32 i = 0; i < entries.size(); ++i) {
        if (i > 0)
            tMnuList.Load(i);
        tMnuList.SetVisible(i, true);
        const QString& entry = entries.at(i);
        // The number's "&" is the item's access key; the entry's own are text.
        const QString caption = LiteralCaption(entry);
        // With numbering, the third entry's caption is "&3. " followed by the entry's text.
        tMnuList.SetCaption(i, tAddNumberPrefix
                                   ? QStringLiteral("&") + QString::number(i + 1) + QStringLiteral(". ") + caption
                                   : caption);
        tMnuList.SetTag(i, entry);
        tMnuList.SetEnabled(i, !tDisable);
    }
}

QString clsMRUList::MRUListStr() const
{
    QString text;
    for (const QString& entry : m_Entries) {
        if (!text.isEmpty())
            text += u'|';
        text += entry.trimmed();
    }
    return text;
}

void clsMRUList::MRUListStr(const QString& value)
{
    m_Entries.clear();
    // An empty text would split into one empty entry, so it leaves the list empty instead; "a||b"
    // keeps three entries, the middle one empty.
    if (!value.isEmpty())
        m_Entries = value.split(u'|', Qt::KeepEmptyParts);
}

bool clsMRUList::RemoveStr(const QString& tRemoveStr)
{
    // Paths on this system are case-sensitive: only the exact path goes.
    const qsizetype removed = m_Entries.removeAll(tRemoveStr);
    // No signal goes when nothing matched.
    if (removed == 0)
        return false;
    emit MRUListChanged();
    return true;
}

} // namespace sorvala
