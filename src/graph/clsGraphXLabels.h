#pragma once
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace sorvala {

class clsStringList;

// The category labels of a line graph's second X row: one entry per distinct X
// value, in the order the values were first met, each with the page position of
// its first point and the distinct texts met there (repeats counted).
class clsGraphXLabels {
public:
    clsGraphXLabels() = default;

    // Adds the text under the entry of the X value (exact comparison; +0 and -0 are
    // one value), creating the entry at the position given when there is none.
    void AddString(float tXValue, float tXPos, const QString& text);
    // Number of entries.
    qint32 count() const { return static_cast<qint32>(m_Entries.size()); }
    // Entry values counted from 0; an index outside 0 .. count - 1 throws
    // std::out_of_range.
    float XValue(qint32 index) const;
    float XPos(qint32 index) const;
    // The non-empty texts of the entry in the order first met, joined by "," and a
    // line break.
    QString LabelStr(qint32 index) const;
    // Lists the entries in the debug log.
    void DebugPrint() const;

private:
    const clsStringList& entry(qint32 index) const;

    QList<std::shared_ptr<clsStringList>> m_Entries;
    // Entry index by the bits of the X value, so that many distinct values stay linear.
    QHash<quint32, qint32> m_IndexByValue;
};

} // namespace sorvala
