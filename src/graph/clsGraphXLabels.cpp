/*
 * Keeps the category labels of one X row: AddString finds an entry through a hash keyed on the X
 * value's bits, or appends a new one, then adds or counts the text in that entry's chain. All
 * entries' texts sit in one pool and link by index, with -1 ending a chain. Every reader goes
 * through entry(), which checks the index, then follows FirstText and each Next to the end.
 */
#include "graph/clsGraphXLabels.h"

#include "platform/modBrintelDebugLogger.h"
#include "foundation/modGeneral.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace sorvala {

namespace {
const QString kLabelSeparator = QStringLiteral(",\r\n");

// The key of an X value: its bits, with -0 read as +0 (they compare equal).
quint32 ValueKey(float value)
{
    // -0.0f compares equal to 0.0f, so this stores +0's bits; without it -0, whose sign bit is
    // set, would get a key of its own.
    if (value == 0.0f)
        value = 0.0f;
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
} // namespace

void clsGraphXLabels::AddString(float tXValue, float tXPos, const QString& text)
{
    qint32 index = -1;
    // A value that is not a number equals nothing, not even itself: it always
    // makes an entry of its own.
    const bool comparable = !std::isnan(tXValue);
    if (comparable)
        index = m_IndexByValue.value(ValueKey(tXValue), -1);
    // A NaN value is never looked up or stored in the hash, so each NaN call appends a new entry.
    if (index < 0) {
        index = count();
        if (comparable)
            m_IndexByValue.insert(ValueKey(tXValue), index);
        m_Entries.push_back(Entry{tXValue, tXPos, -1, -1});
    }
    Entry& target = m_Entries[static_cast<size_t>(index)];
    // Matching ignores case: "abc" then "ABC" leaves one text "abc" with Count 2, keeping the
    // first spelling.
    for (qint32 t = target.FirstText; t >= 0; t = m_Texts[static_cast<size_t>(t)].Next) {
        Text& held = m_Texts[static_cast<size_t>(t)];
        if (held.Value.compare(text, Qt::CaseInsensitive) == 0) {
            ++held.Count;
            return;
        }
    }
    // The new text's index is the pool size before the push; linking it after LastText keeps each
    // chain in the order met.
    const qint32 added = static_cast<qint32>(m_Texts.size());
    m_Texts.push_back(Text{text, 1, -1});
    if (target.LastText >= 0)
        m_Texts[static_cast<size_t>(target.LastText)].Next = added;
    else
        target.FirstText = added;
    target.LastText = added;
}

const clsGraphXLabels::Entry& clsGraphXLabels::entry(qint32 index) const
{
    if (index < 0 || index >= count())
        throw std::out_of_range("clsGraphXLabels: entry index outside 0 to count - 1");
    return m_Entries[static_cast<size_t>(index)];
}

float clsGraphXLabels::XValue(qint32 index) const
{
    return entry(index).XValue;
}

float clsGraphXLabels::XPos(qint32 index) const
{
    return entry(index).XPos;
}

QString clsGraphXLabels::LabelStr(qint32 index) const
{
    QString joined;
    for (qint32 t = entry(index).FirstText; t >= 0; t = m_Texts[static_cast<size_t>(t)].Next) {
        const QString& value = m_Texts[static_cast<size_t>(t)].Value;
        // Empty texts are skipped so no stray separator appears: "", "A", "B" join to "A,\r\nB".
        if (value.isEmpty())
            continue;
        if (!joined.isEmpty())
            joined += kLabelSeparator;
        joined += value;
    }
    return joined;
}

qint32 clsGraphXLabels::TextCount(qint32 index, const QString& text) const
{
    for (qint32 t = entry(index).FirstText; t >= 0; t = m_Texts[static_cast<size_t>(t)].Next) {
        if (m_Texts[static_cast<size_t>(t)].Value.compare(text, Qt::CaseInsensitive) == 0)
            return m_Texts[static_cast<size_t>(t)].Count;
    }
    return 0;
}

void clsGraphXLabels::DebugPrint() const
{
    if (!DebugLogActive())
        return;
    DebugLog(QStringLiteral("clsGraphXLabels: %1 entries").arg(count()));
    for (qint32 i = 0; i < count(); ++i) {
        QString texts = LabelStr(i);
        // The line breaks in the separator would split an entry across log lines, so it is
        // replaced here.
        texts.replace(kLabelSeparator, QStringLiteral(" | "));
        DebugLog(QStringLiteral("  %1: X=%2 XPos=%3 %4")
                     .arg(i)
                     .arg(SingleToText(XValue(i)), SingleToText(XPos(i)), texts));
    }
}

} // namespace sorvala
