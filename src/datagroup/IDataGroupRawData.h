#pragma once
#include "model/IDataGroupObjectContent.h"

#include <memory>

namespace sorvala {

class clsGraph;

// The raw-data model of a data group as the group sees it: a wrapped object
// that shows the data sets of one graph. The raw-data room implements it and
// registers its maker while the core library loads, so the group makes and
// loads raw-data objects without naming the higher room.
class IDataGroupRawData : public IDataGroupObjectContent {
public:
    // The graph whose data sets the model shows; null once that graph is gone.
    virtual std::shared_ptr<clsGraph> Graph() const = 0;
    virtual void Graph(const std::shared_ptr<clsGraph>& value) = 0;
};

using DataGroupRawDataMaker = std::shared_ptr<IDataGroupRawData> (*)();
void SetDataGroupRawDataMaker(DataGroupRawDataMaker maker);
// A new raw-data model; null when no maker is registered.
std::shared_ptr<IDataGroupRawData> MakeDataGroupRawData();

} // namespace sorvala
