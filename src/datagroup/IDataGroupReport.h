#pragma once
#include "model/IDataGroupObjectContent.h"

#include <memory>

namespace sorvala {

class clsDataGroupObject;
class clsGraph;
class ctrlGCanvas;

// A data report of a data group as the group sees it: one printable page for
// one graph of the group. The output room implements it and registers its
// maker while the core library loads, so the group makes, draws and loads
// reports without naming the higher room.
class IDataGroupReport : public IDataGroupObjectContent {
public:
    // The data-group object that holds the report (not owned).
    virtual void Init(clsDataGroupObject* owner) = 0;
    // The graph shown on the report; the report never keeps it alive.
    virtual std::shared_ptr<clsGraph> Graph() const = 0;
    virtual void Graph(const std::shared_ptr<clsGraph>& graph) = 0;
    // Draws the page in one pass of the canvas (2 printer, 3 screen without
    // selection marks, 0 taken as 3); true when the pass ran.
    virtual bool Draw(ctrlGCanvas& canvas, qint32 sendTo) = 0;
};

using DataGroupReportMaker = std::shared_ptr<IDataGroupReport> (*)();
void SetDataGroupReportMaker(DataGroupReportMaker maker);
// A new report; null when no maker is registered.
std::shared_ptr<IDataGroupReport> MakeDataGroupReport();

} // namespace sorvala
