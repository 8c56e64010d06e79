#pragma once
#include <QList>
#include <QString>

namespace sorvala {

// The marker choices of the series options: each entry's text and the value
// it stores in the series.
struct SeriesStyleChoice {
    QString text;
    float value = 0.0f;
};

// "None", "Circle", "Square", "Diamond", "Triangle", "Cross" with the series'
// marker codes -1, 1, 3, 0, 2, 4.
QList<SeriesStyleChoice> PointStyleChoices();

// "None", "Small", "Medium", "Large", "X Large" for 0, 2, 4, 6 and 10 mm. A
// size that is not exactly one of those gets one more entry, "(<size>mm)",
// that carries the exact size, so that choosing it (or leaving it chosen)
// writes the size back unchanged.
QList<SeriesStyleChoice> PointSizeChoices(float currentSize);

// The entry whose value is exactly `value`; -1 when none is.
qint32 FindStyleChoice(const QList<SeriesStyleChoice>& choices, float value);

} // namespace sorvala
