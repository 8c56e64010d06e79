/*
 * Builds the marker-style and marker-size lists of the series options, each entry a translated
 * text and the float the series stores. It also finds an entry by its exact value.
 */
#include "dialogs/modSeriesStyleChoices.h"

#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"

namespace sorvala {

QList<SeriesStyleChoice> PointStyleChoices()
{
    const struct {
        qint32 textId;
        float code;
    } rows[] = {{1960, -1}, {2387, 1}, {2388, 3}, {2389, 0}, {2390, 2}, {2391, 4}};
    QList<SeriesStyleChoice> list;
    for (const auto& row : rows)
        list << SeriesStyleChoice{GetLangString(row.textId, QString()), row.code};
    return list;
}

QList<SeriesStyleChoice> PointSizeChoices(float currentSize)
{
    const struct {
        qint32 textId;
        float size;
    } rows[] = {{1960, 0}, {2383, 2}, {2384, 4}, {2385, 6}, {2386, 10}};
    QList<SeriesStyleChoice> list;
    for (const auto& row : rows)
        list << SeriesStyleChoice{GetLangString(row.textId, QString()), row.size};
    // For example, a current size of 3 matches no row and appends "(3mm)" last; a size of 4
    // matches Medium and adds nothing.
    if (FindStyleChoice(list, currentSize) < 0)
        list << SeriesStyleChoice{QStringLiteral("(") + SingleToText(currentSize) + QStringLiteral("mm)"), currentSize};
    return list;
}

qint32 FindStyleChoice(const QList<SeriesStyleChoice>& choices, float value)
{
    // Compares floats exactly; the first match wins.
    for (qint32 i = 0; i < choices.size(); ++i)
        if (choices[i].value == value)
            return i;
    return -1;
}

} // namespace sorvala
