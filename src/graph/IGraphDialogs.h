#pragma once
#include "foundation/KeyedCollection.h"

#include <QString>
#include <QtGlobal>

#include <memory>

namespace sorvala {

class IGraphDataGroup;
class IPageObject;
class clsDataFileList;
class clsDataPoint;
class clsGraph;
class clsGraphLabel;
class clsGraphLegend;
class clsGraphLine;
class clsIndexList;
class clsSeries;
class clsSeriesList;
class clsSeriesPoint;
class clsStringList;

// The modal dialogs a graph opens about itself. The gui library implements them
// and registers the implementation at start; tests register fakes. Without a
// registered implementation a graph opens nothing.
class IGraphDialogs {
public:
    virtual ~IGraphDialogs() = default;

    // Each dialog applies nothing and returns false until an implementation
    // provides it.
    // Chooses the graph's data points; true when they changed.
    virtual bool ManageData(clsGraph& graph, IGraphDataGroup* dataGroup)
    {
        Q_UNUSED(graph) Q_UNUSED(dataGroup)
        return false;
    }
    // The line-graph set-up; true when changes were applied.
    virtual bool ManageGraph(clsGraph& graph)
    {
        Q_UNUSED(graph)
        return false;
    }
    // The index-graph dialog on one graph of an index list; true when it
    // applied changes.
    virtual bool ManageIndexGraph(clsIndexList& indexList, clsGraph& graph)
    {
        Q_UNUSED(indexList) Q_UNUSED(graph)
        return false;
    }
    // The height ranges of the data-set values among the points; on OK writes
    // HMin and HMax into the graph and returns true.
    virtual bool EditHeightRanges(const KeyedCollection<clsDataPoint>& points, clsGraph& graph)
    {
        Q_UNUSED(points) Q_UNUSED(graph)
        return false;
    }
    // Lets the user reorder the series names in place; true when the order changed.
    virtual bool ChangeSeriesOrder(clsStringList& order)
    {
        Q_UNUSED(order)
        return false;
    }

    // --- item editors of the page canvas, each true when changes were applied.
    // Graph Properties.
    virtual bool EditGraph(clsGraph& graph)
    {
        Q_UNUSED(graph)
        return false;
    }
    // Chart Title Options.
    virtual bool EditChartTitle(clsGraph& graph)
    {
        Q_UNUSED(graph)
        return false;
    }
    // The X and the Y axes' properties.
    virtual bool EditXAxis(clsGraph& graph)
    {
        Q_UNUSED(graph)
        return false;
    }
    virtual bool EditYAxis(clsGraph& graph)
    {
        Q_UNUSED(graph)
        return false;
    }
    // The legend's properties.
    virtual bool EditLegend(clsGraphLegend& legend)
    {
        Q_UNUSED(legend)
        return false;
    }
    // Label Options of one label (a free label, a legend label or a point label).
    virtual bool EditLabel(clsGraphLabel& label)
    {
        Q_UNUSED(label)
        return false;
    }
    // Series Options of a series of the list, on one of its points or none.
    virtual bool EditSeries(clsGraph& graph, clsSeriesList& seriesList, clsSeries& series, clsSeriesPoint* point)
    {
        Q_UNUSED(graph) Q_UNUSED(seriesList) Q_UNUSED(series) Q_UNUSED(point)
        return false;
    }
    // Table Options of a table on the graph's page, over the group's data files
    // (null when the graph has no group). tSupressTableButton keeps Apply (and
    // Auto Apply) off for the whole showing.
    virtual bool EditTable(clsGraph& graph, std::shared_ptr<clsDataFileList> dataFiles, IPageObject& table,
                           bool tSupressTableButton)
    {
        Q_UNUSED(graph) Q_UNUSED(dataFiles) Q_UNUSED(table) Q_UNUSED(tSupressTableButton)
        return false;
    }
    // Line Properties of one line.
    virtual bool EditLine(clsGraphLine& line)
    {
        Q_UNUSED(line)
        return false;
    }
    // The user comment of a report, edited in place; true when it changed.
    virtual bool EditUserComment(QString& comment)
    {
        Q_UNUSED(comment)
        return false;
    }
};

// The registered dialogs (null when none is).
IGraphDialogs* GraphDialogs();
void SetGraphDialogs(std::shared_ptr<IGraphDialogs> dialogs);

} // namespace sorvala
