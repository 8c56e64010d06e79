/*
 * Stores one Boolean and emits FlagChange only when it really changes.
 */
#include "settings/clsFlag.h"

namespace sorvala {

void clsFlag::FlagValue(bool value)
{
    if (value == m_FlagValue)
        return;
    m_FlagValue = value;
    emit FlagChange(m_FlagValue);
}

} // namespace sorvala
