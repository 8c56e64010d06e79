#pragma once
// What a graph's last drawing left of points whose values were not worked
// out, read from the drawing's output as the user meets it: the square each
// drawn point takes on the page (a bar's rectangle), and the hit tests at the
// place the point's values would put it, which the mouse finds. The reading
// works nothing out: a point that waits for its values is passed over.
#include "canvas/ctrlGCanvas.h"
#include "drawing/IPageObject.h"
#include "drawing/clsAreaSg.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphRange.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"

#include <QString>
#include <QStringList>
#include <algorithm>

namespace sorvala::test {

struct DrawnPoints {
    // One line per point that has no place yet was drawn or is found.
    QStringList Drawn;
    // The points without a place that were read.
    qint32 Unavailable = 0;
};

// With the canvas the graph is shown on, the hit tests are read too.
inline void ReadDrawnPoints(const QString& name, clsGraph& graph, ctrlGCanvas* canvas, DrawnPoints& out)
{
    for (const auto& series : graph.SeriesList().SeriesCollection()) {
        const QList<std::shared_ptr<clsSeriesPoint>> points = series->PointCollection();
        const bool settled = std::none_of(points.cbegin(), points.cend(),
                                          [](const std::shared_ptr<clsSeriesPoint>& p) { return p->Dirty(); });
        for (qsizetype i = 0; i < points.size(); ++i) {
            clsSeriesPoint& point = *points[i];
            if (point.Dirty() || point.PointPlot_Available())
                continue;
            ++out.Unavailable;
            const QString what = QStringLiteral("%1 series %2 point %3 (n/a)").arg(name, series->SeriesName()).arg(i);
            if (const auto area = point.AreaPage(); area && (area->Width() != 0.0F || area->Height() != 0.0F))
                out.Drawn << what + QStringLiteral(" takes a square on the page");
            if (!canvas || !settled || graph.GraphDrawType() != 1)
                continue;
            const float x = graph.GraphToPageX(point.XValue_Shifted());
            const float y = graph.GraphToPageY(point.YValue_Shifted(), series->PrimaryAxis());
            qint32 index = -1;
            qint32 sub = -1;
            qint32 type = -1;
            if (!series->FindSeriesPointAt(*canvas, x, y, index, sub, type))
                continue;
            // A segment j joins point j to point j + 1.
            const bool itself = type == PageObjectType::SeriesLineSegment ? index == i || index == i - 1 : index == i;
            if (itself)
                out.Drawn << what + QStringLiteral(" is found (object type %1) where its values would put it").arg(type);
        }
    }
}

} // namespace sorvala::test
