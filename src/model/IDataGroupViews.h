#pragma once
#include <memory>

namespace sorvala {

class IDataGroupIndexList;
class IDataGroupRawData;
class clsDataGroupObject;
class clsGraphTable;
class ctrlGCanvas;

// The views a data group draws into while the main window shows it, beside the
// page canvas. The main window owns them and lends them to one group at a time;
// the group keeps them (never owns them) until it is unlinked. Each view adds
// the members its own drawing calls for.

// The strip of the group's object tabs; the group only keeps it.
class IObjectTabsView {
public:
    virtual ~IObjectTabsView() = default;
    // Whether the group's tab is in front, so that what the group draws on its
    // views is seen; while another page of the window is in front it is not.
    virtual bool InFront() const { return true; }
};

// The grid that shows table objects.
class ITableGridView {
public:
    virtual ~ITableGridView() = default;
    // Lists the table's built cells in the grid; null empties the grid. The
    // view keeps no reference to the table.
    virtual void ShowTable(clsGraphTable* table) = 0;
};

// The report view, with the page canvas it draws reports on.
class IReportView {
public:
    virtual ~IReportView() = default;
    virtual ctrlGCanvas* CtrlCanvas() const = 0;
    // The report object about to be drawn on the view's canvas; the view keeps
    // it (never alive) for its own controls.
    virtual void LinkDataGroupObject(const std::shared_ptr<clsDataGroupObject>& object) = 0;
};

// The raw-data view.
class IRawDataView {
public:
    virtual ~IRawDataView() = default;
    // Binds the view to a raw-data model and lays it out; the view shares the
    // model until it is bound to another or cleared.
    virtual void AssociateRawData(const std::shared_ptr<IDataGroupRawData>& rawData) = 0;
    // Session clear: the view lets go of its model and empties its graphs.
    virtual void Master_ClearSession() = 0;
};

// The view of the index graphs.
class IIndexGraphsView {
public:
    virtual ~IIndexGraphsView() = default;
    // Binds the view to an index list and the group object that wraps it, and
    // redraws it. The view keeps neither alive.
    virtual void Init(const std::shared_ptr<IDataGroupIndexList>& indexList,
                      const std::shared_ptr<clsDataGroupObject>& dataGroupObject) = 0;
    // Session clear: the view lets go of its list and object.
    virtual void Master_ClearSession() = 0;
};

} // namespace sorvala
