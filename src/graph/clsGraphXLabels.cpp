#include "graph/clsGraphXLabels.h"

#include "app/modBrintelDebugLogger.h"
#include "foundation/clsStringList.h"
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
    if (value == 0.0f)
        value = 0.0f;
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
} // namespace

void clsGraphXLabels::AddString(float tXValue, float tXPos, const QString& text)
{
    std::shared_ptr<clsStringList> target;
    // A value that is not a number equals nothing, not even itself: it always
    // makes an entry of its own.
    const bool comparable = !std::isnan(tXValue);
    if (comparable) {
        const auto found = m_IndexByValue.constFind(ValueKey(tXValue));
        if (found != m_IndexByValue.constEnd())
            target = m_Entries[found.value()];
    }
    if (!target) {
        target = std::make_shared<clsStringList>();
        target->XValue(tXValue);
        target->XPos(tXPos);
        if (comparable)
            m_IndexByValue.insert(ValueKey(tXValue), count());
        m_Entries.append(target);
    }
    target->AddStr(text, true);
}

const clsStringList& clsGraphXLabels::entry(qint32 index) const
{
    if (index < 0 || index >= count())
        throw std::out_of_range("clsGraphXLabels: entry index outside 0 to count - 1");
    return *m_Entries[index];
}

float clsGraphXLabels::XValue(qint32 index) const
{
    return entry(index).XValue();
}

float clsGraphXLabels::XPos(qint32 index) const
{
    return entry(index).XPos();
}

QString clsGraphXLabels::LabelStr(qint32 index) const
{
    return entry(index).GetStringList(false, kLabelSeparator);
}

void clsGraphXLabels::DebugPrint() const
{
    if (!DebugLogActive())
        return;
    DebugLog(QStringLiteral("clsGraphXLabels: %1 entries").arg(count()));
    for (qint32 i = 0; i < count(); ++i) {
        QString texts = LabelStr(i);
        texts.replace(kLabelSeparator, QStringLiteral(" | "));
        DebugLog(QStringLiteral("  %1: X=%2 XPos=%3 %4")
                     .arg(i)
                     .arg(SingleToText(XValue(i)), SingleToText(XPos(i)), texts));
    }
}

} // namespace sorvala
