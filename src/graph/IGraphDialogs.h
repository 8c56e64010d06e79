#pragma once
#include "foundation/KeyedCollection.h"

#include <memory>

namespace sorvala {

class IGraphDataGroup;
class clsDataPoint;
class clsGraph;
class clsStringList;

// The modal dialogs a graph opens about itself. The gui library implements them
// and registers the implementation at start; tests register fakes. Without a
// registered implementation a graph opens nothing.
class IGraphDialogs {
public:
    virtual ~IGraphDialogs() = default;

    // Chooses the graph's data points; true when they changed.
    virtual bool ManageData(clsGraph& graph, IGraphDataGroup* dataGroup) = 0;
    // The line-graph set-up; true when changes were applied.
    virtual bool ManageGraph(clsGraph& graph) = 0;
    // The height ranges of the data-set values among the points; on OK writes
    // HMin and HMax into the graph and returns true.
    virtual bool EditHeightRanges(const KeyedCollection<clsDataPoint>& points, clsGraph& graph) = 0;
    // Lets the user reorder the series names in place; true when the order changed.
    virtual bool ChangeSeriesOrder(clsStringList& order) = 0;
};

// The registered dialogs (null when none is).
IGraphDialogs* GraphDialogs();
void SetGraphDialogs(std::shared_ptr<IGraphDialogs> dialogs);

} // namespace sorvala
