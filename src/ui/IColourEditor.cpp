/*
 * Holds the registered editor factory in a function-local static; MakeColourEditor calls it for
 * each new editor and gives null while none is registered.
 */
#include "ui/IColourEditor.h"

namespace sorvala {

namespace {
ColourEditorFactory& ColourEditorMaker()
{
    static ColourEditorFactory factory;
    return factory;
}
} // namespace

void SetColourEditorFactory(ColourEditorFactory factory)
{
    ColourEditorMaker() = std::move(factory);
}

bool HasColourEditorFactory()
{
    return static_cast<bool>(ColourEditorMaker());
}

std::shared_ptr<IColourEditor> MakeColourEditor()
{
    return ColourEditorMaker() ? ColourEditorMaker()() : nullptr;
}

} // namespace sorvala
