#pragma once
// The stream indexes and reduced lines that the raw-data plot keeps between
// drawing passes: made and used by the drawing, released with the plot.
#include "rawdata/ctrlQGraph.h"

#include "drawing/clsQAreaPx.h"
#include "rawdata/clsStreamPlotIndex.h"

#include <memory>
#include <vector>

namespace sorvala {

// A few samples of a stream, to tell a stream that took over the memory of
// another from the one an index was made for.
struct StreamProbe {
    float First = 0.0f;
    float Middle = 0.0f;
    float Last = 0.0f;
    bool operator==(const StreamProbe&) const = default;
};

struct ctrlQGraph::StreamIndexEntry {
    const clsDataStream* Stream = nullptr;
    StreamProbe Probe;
    // Shared with a plot beside this one, and held by the lines reduced
    // through it, so it lives while any of them can still be found.
    std::shared_ptr<const clsStreamPlotIndex> Index;
    quint64 Pass = 0;
};

struct ctrlQGraph::KeptLine {
    std::shared_ptr<const clsStreamPlotIndex> X;
    std::shared_ptr<const clsStreamPlotIndex> Y;
    qint32 First = 0;
    qint32 Last = 0;
    bool Primary = true;
    // Only the columns near the plot are kept whole (see ReduceStreamByColumns).
    bool Trimmed = false;
    float XMin = 0.0f;
    float XSpan = 0.0f;
    float YMin = 0.0f;
    float YSpan = 0.0f;
    clsQAreaPx Plot;
    std::vector<PlotPixel> Points;
    quint64 Pass = 0;

    bool Same(const KeptLine& o) const
    {
        return X == o.X && Y == o.Y && First == o.First && Last == o.Last && Primary == o.Primary
            && Trimmed == o.Trimmed && XMin == o.XMin
            && XSpan == o.XSpan && YMin == o.YMin && YSpan == o.YSpan && Plot == o.Plot;
    }
};

} // namespace sorvala
