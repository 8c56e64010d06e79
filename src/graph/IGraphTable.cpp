/*
 * Keeps one registered table-maker function pointer. SetGraphTableMaker replaces it, and
 * MakeGraphTable calls it, giving null while no maker is registered.
 */
#include "graph/IGraphTable.h"

#include "drawing/IPageObject.h"

namespace sorvala {

namespace {
GraphTableMaker& RegisteredTableMaker()
{
    static GraphTableMaker maker = nullptr;
    return maker;
}
} // namespace

void SetGraphTableMaker(GraphTableMaker maker)
{
    RegisteredTableMaker() = maker;
}

std::shared_ptr<IPageObject> MakeGraphTable()
{
    const GraphTableMaker maker = RegisteredTableMaker();
    return maker ? maker() : nullptr;
}

} // namespace sorvala
