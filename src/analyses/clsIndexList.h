#pragma once
#include "datagroup/IDataGroupIndexList.h"
#include "platform/LiveObjectCounter.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <memory>

namespace sorvala {

class IMenuControlArray;
class clsGraph;
class ctrlGCanvas;

// The model behind a data group's "Index Graphs" tab: an ordered list of bar
// graphs (index graphs) derived from the group's main graph, each showing the
// values of one or more indices, which are equations the group's data files
// carry. It makes and finds those graphs, remembers which one is shown zoomed
// and how the thumbnails are laid out, fills the view's graph menu and keeps
// itself in the session file. It draws nothing.
class clsIndexList : public IDataGroupIndexList, public LiveCounted<clsIndexList> {
public:
    static constexpr const char* ClassName = "clsIndexList";
    using GraphPtr = std::shared_ptr<clsGraph>;

    clsIndexList();
    ~clsIndexList() override;
    clsIndexList(const clsIndexList&) = delete;
    clsIndexList& operator=(const clsIndexList&) = delete;

    // --- links
    clsGraph* MainGraph() const override { return m_MainGraph; }
    void MainGraph(clsGraph* value) override { m_MainGraph = value; }
    ctrlGCanvas* CtrlCanvas() const override { return m_CtrlCanvas; }
    void CtrlCanvas(ctrlGCanvas* value) { m_CtrlCanvas = value; }
    clsIndexList* AsIndexList() override { return this; }
    bool HoldsGraph(const clsGraph* graph) const override;

    // --- view state
    // The thumbnail layout choice of the view; not checked.
    qint32 DisplayOption() const { return m_DisplayOption; }
    void DisplayOption(qint32 value) { m_DisplayOption = value; }
    // 0 all graphs as thumbnails, 1 one graph zoomed; other values are kept.
    qint32 CurrentMode() const { return m_CurrentMode; }
    // The stored zoom position (-1 none).
    qint32 ZoomIndex() const { return m_ZoomIndex; }
    // Made empty on first use; nothing fills it.
    std::shared_ptr<QVariantList> SettingsCollection();

    // --- the graphs
    qint32 IndexGraphCount() const override { return static_cast<qint32>(m_Graphs.size()); }
    QList<clsGraph*> IndexGraphSettings() const override;
    // The graph at a 0-based position; null outside the list. A graph marked
    // out of date since it was last worked out takes its series and bars
    // afresh first, so whoever reads it (the view, the session file, a
    // dialog) reads what the group holds now.
    GraphPtr IndexGraph(qint32 index) const;
    // The graph at the zoom position while that names a graph (the mode is not
    // consulted); null otherwise.
    GraphPtr CurrentZoomedGraph() const override;
    // The zoomed graph while the list is out of thumbnail mode; null in it.
    GraphPtr OpenedGraph() const override;
    // Switches the mode. Nothing happens when mode and zoom position are
    // already those given. Mode 0 sets the caller's index to -1 and keeps the
    // stored zoom position; mode 1 stores the index as the zoom position.
    void SetCurrentMode(qint32& indexListMode, qint32& index);

    // The first graph that holds the index name (without regard to case);
    // with singleIndexOnly, graphs that hold more than one index are passed
    // over. The units are not compared. graph is null when none holds it.
    bool ParameterGraphExists(const QString& parameterName, const QString& parameterUnits, GraphPtr& graph,
                              bool singleIndexOnly) const;
    // Returns an existing one-index graph of the index (false) unless
    // forceNewGraph; otherwise appends a new bar graph set up for the index
    // (true).
    bool CreateParameterGraph(const QString& parameterName, const QString& parameterUnits, GraphPtr& graph,
                              bool isAllGraph, bool forceNewGraph, qint32 seriesGroupBy, qint32 barGroupBy,
                              bool barSeriesFromMain, bool barGroupByEquation);
    // CreateParameterGraph with the plain choices; a new graph loses its X
    // gridlines and its legend. Always false.
    bool GetParameterGraph(const QString& parameterName, const QString& parameterUnits, GraphPtr& graph);
    // Creates nothing; false.
    bool CreateAllParameterGraphs(clsGraph* mainGraph) override;
    // Marks every graph to rebuild its series and work out its bars when it
    // is next read; the new series take their names and colours with them.
    void IndexGraphsOutOfDate() override;
    // Marks the graph at the position the same way (none outside the list).
    void IndexGraphOutOfDate(qint32 index);
    // Marks the graph the same way when the list holds it.
    void IndexGraphOutOfDate(const clsGraph& graph);
    // Removes the graph at the position; false for a position outside the
    // list. A zoom position above the removed graph moves down with its graph;
    // the removed graph's own zoom position becomes -1.
    bool DeleteGraph(qint32 index);
    bool DeleteGraph_All();

    // Fills a menu-item array with one item per graph: "<n>. " + startText +
    // the graph's index names joined by ", " + endText.
    void PopulateMenu(IMenuControlArray& menu, const QString& startText, const QString& endText) const;

    // --- IDataGroupObjectContent
    QString TabCaption() const override;
    // Every graph takes the removal; the list reports no change.
    bool ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files) override;
    void Master_ClearSession() override;
    void Clear() override {}
    bool HandleKeyDown(qint32 keyCode, qint32 shift) override;
    pugi::xml_node XML_Save(pugi::xml_node parent, const QString& name) const override;
    // Reads the graphs and the display option; true even when the graphs
    // failed (their loader's text then stands in errorText).
    bool XML_Load(pugi::xml_node node, const QString& name, QString& errorText) override;

private:
    void AddGraph(GraphPtr graph, bool isAllGraph);
    bool XML_Load_Graphs(pugi::xml_node node, const QString& name, QString& errorText);
    // Works the graph out afresh when it is marked out of date.
    void BringUpToDate(clsGraph& graph) const;

    clsGraph* m_MainGraph = nullptr;
    QList<GraphPtr> m_Graphs;
    ctrlGCanvas* m_CtrlCanvas = nullptr;
    qint32 m_DisplayOption = 5;
    qint32 m_CurrentMode = 0;
    qint32 m_ZoomIndex = 0;
    std::shared_ptr<QVariantList> m_SettingsCollection;
    // The graphs marked out of date and not read since; a graph leaves it
    // when it is worked out or leaves the list.
    mutable QSet<const clsGraph*> m_OutOfDate;
};

} // namespace sorvala
