/*
 * Keeps the registered index-list maker in a file-local pointer. Registering again replaces it,
 * and registering null makes MakeDataGroupIndexList return null.
 */
#include "datagroup/IDataGroupIndexList.h"

namespace sorvala {

namespace {
DataGroupIndexListMaker gIndexListMaker = nullptr;
} // namespace

void SetDataGroupIndexListMaker(DataGroupIndexListMaker maker)
{
    gIndexListMaker = maker;
}

std::shared_ptr<IDataGroupIndexList> MakeDataGroupIndexList()
{
    return gIndexListMaker ? gIndexListMaker() : nullptr;
}

} // namespace sorvala
