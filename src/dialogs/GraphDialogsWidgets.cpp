/*
 * Implements the graph dialog interface by handing each request to the static entry point of the
 * matching form and returning that form's result unchanged. Every call asks the stored owner
 * callback for the parent window at that moment, so a window created after installation is still
 * used. InstallWidgetGraphDialogs wraps a callback in a shared instance and registers it with
 * SetGraphDialogs.
 */
#include "dialogs/GraphDialogsWidgets.h"

#include "analyses/frmManageIndexGraphs.h"
#include "dialogs/frmHeightRanges.h"
#include "dialogs/frmManageData.h"
#include "dialogs/frmManageLineGraph.h"
#include "dialogs/frmOptChartTitle.h"
#include "dialogs/frmOptGraph.h"
#include "dialogs/frmOptLabel.h"
#include "dialogs/frmOptLegends.h"
#include "dialogs/frmOptLine.h"
#include "dialogs/frmOptSeries.h"
#include "dialogs/frmOptTable.h"
#include "dialogs/frmOptXAxis.h"
#include "dialogs/frmOptYAxis.h"
#include "dialogs/frmSeriesOrder.h"
#include "dialogs/frmUserComments.h"
#include "output/clsGraphTable.h"

#include <memory>

namespace sorvala {

// An empty callback is accepted; Owner then yields null and the dialogs open without a parent.
GraphDialogsWidgets::GraphDialogsWidgets(std::function<QWidget*()> owner) : m_Owner(std::move(owner)) {}

QWidget* GraphDialogsWidgets::Owner() const
{
    // The callback runs on every dialog request rather than once here, so the parent is always the
    // window it returns now.
    return m_Owner ? m_Owner() : nullptr;
}

bool GraphDialogsWidgets::EditGraph(clsGraph& graph)
{
    return frmOptGraph::EditGraph(graph, Owner());
}

bool GraphDialogsWidgets::EditChartTitle(clsGraph& graph)
{
    return frmOptChartTitle::EditLabel(graph, Owner());
}

bool GraphDialogsWidgets::EditXAxis(clsGraph& graph)
{
    return frmOptXAxis::EditProperties(graph, Owner());
}

bool GraphDialogsWidgets::EditYAxis(clsGraph& graph)
{
    return frmOptYAxis::EditProperties(graph, Owner());
}

bool GraphDialogsWidgets::EditLegend(clsGraphLegend& legend)
{
    return frmOptLegends::EditProperties(legend, Owner());
}

bool GraphDialogsWidgets::EditLine(clsGraphLine& line)
{
    return frmOptLine::EditLine(line, Owner());
}

bool GraphDialogsWidgets::EditLabel(clsGraphLabel& label)
{
    return frmOptLabel::EditLabel(label, Owner());
}

bool GraphDialogsWidgets::EditTable(clsGraph& graph, std::shared_ptr<clsDataFileList> dataFiles, IPageObject& table,
                                    bool tSupressTableButton)
{
    // Only a clsGraphTable has a table dialog; any other page object returns false without opening
    // anything.
    auto* valueTable = dynamic_cast<clsGraphTable*>(&table);
    if (!valueTable)
        return false;
    // The data-file list is moved on to the form, which takes this call's share of it.
    return frmOptTable::EditTable(graph, std::move(dataFiles), *valueTable, tSupressTableButton, Owner());
}

bool GraphDialogsWidgets::ManageIndexGraph(clsIndexList& indexList, clsGraph& graph)
{
    return frmManageIndexGraphs::ManageIndexGraph(indexList, graph, Owner());
}

bool GraphDialogsWidgets::ManageData(clsGraph& graph, IGraphDataGroup* dataGroup)
{
    // The form takes the data group first and the graph second, the reverse of this method's
    // parameters.
    return frmManageData::ManageData(dataGroup, graph, Owner());
}

bool GraphDialogsWidgets::ManageGraph(clsGraph& graph)
{
    return frmManageLineGraph::ManageGraph(graph, Owner());
}

bool GraphDialogsWidgets::EditSeries(clsGraph& graph, clsSeriesList& seriesList, clsSeries& series,
                                     clsSeriesPoint* point)
{
    return frmOptSeries::ShowOptions(graph, seriesList, series, point, Owner());
}

bool GraphDialogsWidgets::ChangeSeriesOrder(clsStringList& order)
{
    // This form is called without an owner window.
    return frmSeriesOrder::ChangeSeriesOrder(order);
}

bool GraphDialogsWidgets::EditHeightRanges(const KeyedCollection<clsDataPoint>& points, clsGraph& graph)
{
    // This form is also called without an owner window.
    return frmHeightRanges::EditHeightRanges(points, graph);
}

bool GraphDialogsWidgets::EditUserComment(QString& comment)
{
    return frmUserComments::EditComment(comment, Owner());
}

void InstallWidgetGraphDialogs(std::function<QWidget*()> owner)
{
    // Each call builds a fresh instance around the callback and registers it.
    SetGraphDialogs(std::make_shared<GraphDialogsWidgets>(std::move(owner)));
}

} // namespace sorvala
