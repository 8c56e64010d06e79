/*
 * Keeps the registered table maker in a file-local pointer. Registering again replaces it, and
 * registering null makes MakeDataGroupTable return null.
 */
#include "datagroup/IDataGroupTable.h"

namespace sorvala {

namespace {
DataGroupTableMaker gTableMaker = nullptr;
} // namespace

void SetDataGroupTableMaker(DataGroupTableMaker maker)
{
    gTableMaker = maker;
}

std::shared_ptr<IDataGroupTable> MakeDataGroupTable()
{
    return gTableMaker ? gTableMaker() : nullptr;
}

} // namespace sorvala
