#pragma once
#include "model/IDataGroupObjectContent.h"

#include <QList>

#include <memory>

namespace sorvala {

class clsGraph;
class clsIndexList;
class ctrlGCanvas;

// The index list of a data group as the group sees it: the model behind the
// group's "Index Graphs" tab. The analyses room implements it and registers
// its maker while the core library loads, so the group makes and loads index
// lists without naming the higher room.
class IDataGroupIndexList : public IDataGroupObjectContent {
public:
    // The group's main graph, which the index graphs are derived from.
    virtual clsGraph* MainGraph() const = 0;
    virtual void MainGraph(clsGraph* value) = 0;
    // The page canvas of the index-graph view; null until a view binds.
    virtual ctrlGCanvas* CtrlCanvas() const = 0;
    // The graph at the zoom position; null when none. The position is kept
    // while the thumbnails show.
    virtual std::shared_ptr<clsGraph> CurrentZoomedGraph() const = 0;
    // The graph the user has open on the tab; null while the thumbnails show.
    virtual std::shared_ptr<clsGraph> OpenedGraph() const = 0;
    // How many index graphs the list holds.
    virtual qint32 IndexGraphCount() const = 0;
    // The index graphs as they stand, none worked out afresh: for a change of
    // their settings, which marks nothing out of date by itself.
    virtual QList<clsGraph*> IndexGraphSettings() const { return {}; }
    // Called whenever the group refreshes its equation list.
    virtual bool CreateAllParameterGraphs(clsGraph* mainGraph) = 0;
    // The group's points, its main graph's series or a setting their values
    // are worked out with changed: every index graph is to take its bars
    // afresh from the group's equation points for the main graph's series
    // when it is next read (drawn, saved or taken from the list), as an index
    // graph read from a session does when it is first drawn. Nothing is
    // worked out here: a list nobody looks at costs nothing.
    virtual void IndexGraphsOutOfDate() = 0;
    // The list itself, for the view and the dialogs that know its class.
    virtual clsIndexList* AsIndexList() = 0;
    // Whether the graph is one of the list's index graphs.
    virtual bool HoldsGraph(const clsGraph* /*graph*/) const { return false; }
};

using DataGroupIndexListMaker = std::shared_ptr<IDataGroupIndexList> (*)();
void SetDataGroupIndexListMaker(DataGroupIndexListMaker maker);
// A new index list; null when no maker is registered.
std::shared_ptr<IDataGroupIndexList> MakeDataGroupIndexList();

} // namespace sorvala
