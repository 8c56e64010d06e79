#pragma once
#include <QHash>
#include <QString>

#include <deque>

namespace sorvala {

// The category labels of a line graph's second X row: one entry per distinct X
// value, in the order the values were first met, each with the page position of
// its first point and the distinct texts met there. Texts follow the rules of a
// string list: found without regard to case, a repeat counted, not added again.
// Entries are kept compact (thousands of them are collected twice per drawing).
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
    // How often the text was met at the entry (0 when it was not).
    qint32 TextCount(qint32 index, const QString& text) const;
    // Lists the entries in the debug log.
    void DebugPrint() const;

private:
    // The texts of all entries in one pool, each entry's chained in the order met.
    // Pools in small blocks: no allocation per entry, nothing moved as they grow.
    struct Text {
        QString Value;
        qint32 Count = 0;
        qint32 Next = -1;
    };
    struct Entry {
        float XValue = 0.0f;
        float XPos = 0.0f;
        qint32 FirstText = -1;
        qint32 LastText = -1;
    };
    const Entry& entry(qint32 index) const;

    std::deque<Entry> m_Entries;
    std::deque<Text> m_Texts;
    // Entry index by the bits of the X value, so that many distinct values stay linear.
    QHash<quint32, qint32> m_IndexByValue;
};

} // namespace sorvala
