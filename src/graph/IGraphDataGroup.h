#pragma once
#include <QString>

#include <memory>

namespace sorvala {

class clsDataFileList;
class clsDataPointList;
class IGraphDataGroupObject;
class clsGraph;
class clsIndexList;
class ctrlGCanvas;

// What a graph uses of the data group it belongs to. The data group implements
// it; a graph holds its group (not owned) and subscribes to the group's
// new-points notification while it does. The group clears its graphs'
// sessions (clsGraph::Master_ClearSession) before it goes away.
class IGraphDataGroup {
public:
    virtual ~IGraphDataGroup() = default;

    // The group's data points and equation points.
    virtual std::shared_ptr<clsDataPointList> DataPointList() const = 0;
    virtual std::shared_ptr<clsDataPointList> EquationPointList() const = 0;
    // The group's main graph; null when it has none.
    virtual clsGraph* GetMainGraph() const = 0;
    // The group's data files; may be null.
    virtual std::shared_ptr<clsDataFileList> DataFileList() const = 0;
    // The group's name, as shown to the user ("_" stands for a blank).
    virtual const QString& DataGroupName() const = 0;
    // Brings the group up to date after its points changed; this rebuilds the
    // series of the group's graphs.
    virtual void UpdateAfterDataPointsChange() = 0;
    // The same with the group's refresh suppression lifted for the call.
    virtual void ApplyManageGraph() = 0;

    // Once the group has finished adding new data points it calls
    // m_DataGroup_NewPointsAddedComplete of every subscribed graph. A graph
    // subscribes when it takes the group and unsubscribes when it lets it go.
    virtual void NewPointsAddedComplete_Subscribe(clsGraph* graph) = 0;
    virtual void NewPointsAddedComplete_Unsubscribe(clsGraph* graph) = 0;

    // --- drawing
    // The page canvas linked to the group, which point labels are fitted to;
    // null while the group shows on none.
    virtual ctrlGCanvas* CtrlCanvas() const { return nullptr; }

    // --- index graphs
    // The group's first index-list object; null when it has none.
    virtual IGraphDataGroupObject* IndexListGroupObject() const { return nullptr; }
    // The index-list object whose list holds the graph; the first one when
    // none does (a group may hold several index lists).
    virtual IGraphDataGroupObject* IndexListGroupObjectOf(const clsGraph* /*graph*/) const
    {
        return IndexListGroupObject();
    }
};

// What a graph uses of the data-group object that holds it: the group that owns
// that object (null while it has none).
class IGraphDataGroupObject {
public:
    virtual ~IGraphDataGroupObject() = default;
    virtual IGraphDataGroup* OwnerGraphDataGroup() const = 0;
    // The wrapped index list; null unless the object holds one.
    virtual clsIndexList* IndexListObject() const { return nullptr; }
    // The index list's zoomed graph; null without an index list or zoomed graph.
    virtual std::shared_ptr<clsGraph> IndexListZoomedGraph() const { return nullptr; }
    // Redraws the object in its view.
    virtual bool UpdateScreen() { return false; }
};

} // namespace sorvala
