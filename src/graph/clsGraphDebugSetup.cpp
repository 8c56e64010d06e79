#include "graph/clsGraph.h"

#include "app/modBrintelDebugLogger.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"

namespace sorvala {

void clsGraph::DebugPrint_Setup() const
{
    if (!DebugLogActive())
        return;
    const QString indent = QStringLiteral("  ");
    DebugLog(QStringLiteral("clsGraph.DebugPrint_Setup \"") + m_GraphName + QStringLiteral("\""));
    static const char* const byNames[] = {"SeriesBy", "SeriesColourBy", "YBy",        "X1By",
                                          "X2By",     "XOrderBy",       "BarSeriesBy", "BarGroupBy"};
    for (qint32 i = 0; i < ByCount; ++i)
        DebugLog(indent + QString::fromLatin1(byNames[i]) + QStringLiteral("=") + QString::number(m_By[i].Code)
                 + QStringLiteral(" \"") + m_By[i].Text + QStringLiteral("\""));
    DebugLog(indent + QStringLiteral("GraphDrawType=") + QString::number(m_GraphDrawType)
             + QStringLiteral(" GraphDataMode=") + QString::number(m_GraphDataMode));
    if (!m_SeriesList)
        return;
    const clsSeriesList& list = *m_SeriesList;
    DebugLog(indent + QStringLiteral("SeriesCount=") + QString::number(list.count()));
    for (qint32 i = 0; i < list.count(); ++i) {
        const auto series = list.Series(i);
        if (!series)
            continue;
        DebugLog(indent + QStringLiteral("Series ") + QString::number(i) + QStringLiteral(" \"") + series->SeriesName()
                 + QStringLiteral("\" PointCount=") + QString::number(series->PointCount()));
    }
}

} // namespace sorvala
