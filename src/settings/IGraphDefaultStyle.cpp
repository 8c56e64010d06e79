#include "settings/IGraphDefaultStyle.h"

#include <QtGlobal>

namespace sorvala {

namespace {
// Constant-initialised, so a maker registered while the library loads stays.
GraphDefaultsMaker gMaker = nullptr;
} // namespace

void SetGraphDefaultsMaker(GraphDefaultsMaker maker)
{
    gMaker = maker;
}

GraphDefaultsObject MakeGraphDefaults(qint32 drawType)
{
    if (!gMaker)
        qFatal("No maker of graph default styles is registered");
    return gMaker(drawType);
}

} // namespace sorvala
