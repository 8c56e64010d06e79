#pragma once
#include "graph/IGraphDialogs.h"

#include <functional>

class QWidget;

namespace sorvala {

// The graph's dialogs as the program shows them. Each dialog not built here
// keeps the interface's answer: nothing opens and nothing is applied.
class GraphDialogsWidgets : public IGraphDialogs {
public:
    // The window the dialogs open over (the main window; null for none).
    explicit GraphDialogsWidgets(std::function<QWidget*()> owner = {});

    bool EditGraph(clsGraph& graph) override;
    bool EditChartTitle(clsGraph& graph) override;
    bool EditXAxis(clsGraph& graph) override;
    bool EditYAxis(clsGraph& graph) override;
    bool EditLegend(clsGraphLegend& legend) override;
    bool EditLine(clsGraphLine& line) override;
    bool EditLabel(clsGraphLabel& label) override;
    // Opens nothing for a page object that is not a value table.
    bool EditTable(clsGraph& graph, std::shared_ptr<clsDataFileList> dataFiles, IPageObject& table,
                   bool tSupressTableButton) override;
    // The index-graph dialog in edit mode.
    bool ManageIndexGraph(clsIndexList& indexList, clsGraph& graph) override;
    bool ManageData(clsGraph& graph, IGraphDataGroup* dataGroup) override;
    // The line-graph set-up and the series options.
    bool ManageGraph(clsGraph& graph) override;
    bool EditSeries(clsGraph& graph, clsSeriesList& seriesList, clsSeries& series, clsSeriesPoint* point) override;
    bool ChangeSeriesOrder(clsStringList& order) override;
    bool EditHeightRanges(const KeyedCollection<clsDataPoint>& points, clsGraph& graph) override;
    // The report's comment in the comment dialog, over the owner window.
    bool EditUserComment(QString& comment) override;

private:
    QWidget* Owner() const;

    std::function<QWidget*()> m_Owner;
};

// Registers the graph's dialogs over the window the owner gives.
void InstallWidgetGraphDialogs(std::function<QWidget*()> owner);

} // namespace sorvala
