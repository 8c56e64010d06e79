/*
 * Checks six limits and values for consistency and stores them only if all the checks pass.
 */
#include "foundation/clsLimitedValueSingle.h"

namespace sorvala {

bool clsLimitedValueSingle::ctor(float p_LowLowLimit, float p_HighLowLimit, float p_LowHighLimit,
                                 float p_HighHighLimit, float p_InitialValue, float p_Defaultvalue)
{
    // Every comparison with a NaN is false, so a NaN argument fails its tests.
    const bool valid = p_LowLowLimit <= p_HighLowLimit && p_LowHighLimit <= p_HighHighLimit
                       && p_LowLowLimit <= p_LowHighLimit && p_HighLowLimit <= p_HighHighLimit
                       && p_LowLowLimit <= p_InitialValue && p_InitialValue <= p_HighHighLimit
                       && p_LowLowLimit <= p_Defaultvalue && p_Defaultvalue <= p_HighHighLimit;
    // Returns before any store, so a failed call leaves every field, Initialised included, as it
    // was. Example: limits 0, 5, 3, 10 with initial 11 fail, because 11 > 10.
    if (!valid)
        return false;
    m_LowLowLimit = p_LowLowLimit;
    m_HighLowLimit = p_HighLowLimit;
    m_LowHighLimit = p_LowHighLimit;
    m_HighHighLimit = p_HighHighLimit;
    m_Value = p_InitialValue;
    m_DefaultValue = p_Defaultvalue;
    m_Initialised = true;
    return true;
}

} // namespace sorvala
