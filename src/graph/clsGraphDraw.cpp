// The drawing pass of a graph and its page-object list.
#include "graph/clsGraph.h"

#include "canvas/IPageObject.h"
#include "graph/IGraphTable.h"
#include "graph/clsGraphSetup.h"

namespace sorvala {

// ---- page-object list

void clsGraph::VectorAdd(std::shared_ptr<IPageObject> object, qint32& rSubIndex1)
{
    if (!object) {
        rSubIndex1 = -1;
        return;
    }
    m_PageObjects.push_back(std::move(object));
    rSubIndex1 = VectorCount() - 1;
}

std::shared_ptr<IPageObject> clsGraph::VectorObject(qint32 tSubIndex1) const
{
    if (tSubIndex1 < 0 || tSubIndex1 >= VectorCount())
        return nullptr;
    return m_PageObjects[static_cast<size_t>(tSubIndex1)];
}

void clsGraph::VectorTables_RequireGraphUpdate(bool value)
{
    for (const auto& object : m_PageObjects)
        if (auto* table = dynamic_cast<IGraphTable*>(object.get()))
            table->RequireGraphUpdate(value);
}

} // namespace sorvala
