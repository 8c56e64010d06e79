#pragma once
#include <QtGlobal>

namespace sorvala {

// A single-precision setting with a default value and two ranges of allowed
// limits: the lower limit lies in LowLowLimit .. HighLowLimit, the upper limit in
// LowHighLimit .. HighHighLimit.
class clsLimitedValueSingle {
public:
    // Stores the six values and sets Initialised when all of these hold:
    // lowLow <= highLow, lowHigh <= highHigh, lowLow <= lowHigh, highLow <= highHigh,
    // lowLow <= initial <= highHigh and lowLow <= default <= highHigh. Otherwise
    // nothing changes and the result is false; a NaN fails every test it is in.
    bool ctor(float p_LowLowLimit, float p_HighLowLimit, float p_LowHighLimit, float p_HighHighLimit,
              float p_InitialValue, float p_Defaultvalue);

    bool Initialised() const { return m_Initialised; }
    float DefaultValue() const { return m_DefaultValue; }
    float Value() const { return m_Value; }
    float LowLowLimit() const { return m_LowLowLimit; }
    float HighLowLimit() const { return m_HighLowLimit; }
    float LowHighLimit() const { return m_LowHighLimit; }
    float HighHighLimit() const { return m_HighHighLimit; }

private:
    float m_LowLowLimit = 0.0F;
    float m_HighLowLimit = 0.0F;
    float m_LowHighLimit = 0.0F;
    float m_HighHighLimit = 0.0F;
    float m_Value = 0.0F;
    float m_DefaultValue = 0.0F;
    bool m_Initialised = false;
};

} // namespace sorvala
