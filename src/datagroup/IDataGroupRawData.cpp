/*
 * Keeps the registered raw-data maker in a file-local pointer. Registering again replaces it, and
 * registering null makes MakeDataGroupRawData return null.
 */
#include "datagroup/IDataGroupRawData.h"

namespace sorvala {

namespace {
DataGroupRawDataMaker gRawDataMaker = nullptr;
} // namespace

void SetDataGroupRawDataMaker(DataGroupRawDataMaker maker)
{
    gRawDataMaker = maker;
}

std::shared_ptr<IDataGroupRawData> MakeDataGroupRawData()
{
    return gRawDataMaker ? gRawDataMaker() : nullptr;
}

} // namespace sorvala
