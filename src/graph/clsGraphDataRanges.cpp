// The data ranges of a graph: extents from the series, automatic ends and
// each range's zero visibility, margins and minimum width.
#include "graph/clsGraph.h"

#include "graph/clsGraphRange.h"
#include "series/clsSeriesList.h"

namespace sorvala {

namespace {
constexpr qint32 kXByTestNumber = 3;
constexpr float kTestNumberHeadroom = 0.2f;
constexpr float kShearCellXBufferMax = 2.0f;

void FollowData(clsGraphRange& range)
{
    if (range.UseAutoMin())
        range.Min(range.DataMin());
    if (range.UseAutoMax())
        range.Max(range.DataMax());
}
} // namespace

void clsGraph::SetDataRanges()
{
    clsGraphRange& x = *X1Range();
    clsGraphRange& y1 = *Y1Range();
    clsGraphRange& y2 = *Y2Range();
    // Without series the extents of the last pass stay.
    m_SeriesList->MinMaxXY(x, y1, y2, nullptr, nullptr, nullptr, nullptr);

    if (m_GraphDrawType == 1) {
        if (m_AnalysisTypeID == 33 || m_AnalysisTypeID == 35) {
            x.BufferMinValue(0.0f);
            x.BufferMaxValue(kShearCellXBufferMax);
        }
        if (x.UseAutoMin())
            x.Min(x.DataMin());
        if (x.UseAutoMax())
            x.Max(X1By() == kXByTestNumber ? x.DataMax() + kTestNumberHeadroom : x.DataMax());
        x.CheckRange();
    } else if (m_GraphDrawType == 2) {
        x.Min(x.DataMin());
        x.Max(x.DataMax());
    }
    FollowData(y1);
    FollowData(y2);
    y1.CheckRange();
    y2.CheckRange();
}

} // namespace sorvala
