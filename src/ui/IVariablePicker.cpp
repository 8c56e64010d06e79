/*
 * Keeps the registered picker factory in a function-local static; MakeVariablePicker calls it for
 * each new picker and gives null while no factory is registered.
 */
#include "ui/IVariablePicker.h"

namespace sorvala {

namespace {
VariablePickerFactory& VariablePickerMaker()
{
    static VariablePickerFactory factory;
    return factory;
}
} // namespace

void SetVariablePickerFactory(VariablePickerFactory factory)
{
    VariablePickerMaker() = std::move(factory);
}

bool HasVariablePickerFactory()
{
    return static_cast<bool>(VariablePickerMaker());
}

std::shared_ptr<IVariablePicker> MakeVariablePicker()
{
    return VariablePickerMaker() ? VariablePickerMaker()() : nullptr;
}

} // namespace sorvala
