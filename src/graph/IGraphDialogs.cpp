/*
 * Holds one process-wide dialogs implementation in a function-local shared pointer.
 * SetGraphDialogs replaces it, and GraphDialogs hands out its raw pointer, which is null until one
 * is set.
 */
#include "graph/IGraphDialogs.h"

namespace sorvala {

namespace {
std::shared_ptr<IGraphDialogs>& registered()
{
    static std::shared_ptr<IGraphDialogs> dialogs;
    return dialogs;
}
} // namespace

IGraphDialogs* GraphDialogs()
{
    return registered().get();
}

void SetGraphDialogs(std::shared_ptr<IGraphDialogs> dialogs)
{
    registered() = std::move(dialogs);
}

} // namespace sorvala
