#include "graph/clsGraphDefaults.h"

namespace sorvala {

namespace {
GraphDefaultsObject makeGraphDefaults(qint32 drawType)
{
    GraphDefaultsObject made;
    made.Graph = {new clsGraphDefaults(drawType), [](clsGraphDefaults* graph) { delete graph; }};
    made.Style = made.Graph.get();
    return made;
}

// The options (a lower room) make their two stored styles through this maker.
const bool gMakerRegistered = (SetGraphDefaultsMaker(&makeGraphDefaults), true);
} // namespace

} // namespace sorvala
