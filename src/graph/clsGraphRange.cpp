/*
 * Sizes one graph axis. CheckRange widens the Min and Max that the caller set beforehand, so that
 * zero shows, percentage margins lie beyond the data and the span is at least 0.05. It writes the
 * members directly, so Range is not recomputed. CalcTickSpacing then reads the resulting span and
 * picks a tick of 1, 2, 4, 5 or 10 times a power of ten for about ten intervals, widened when more
 * than 32 would result.
 */
#include "graph/clsGraphRange.h"

#include "foundation/modXML.h"

#include <cmath>

namespace sorvala {

namespace {
const QString kRangeTag = QStringLiteral("GraphRange");
// The narrowest span an axis with data may have; an axis without data spans it
// around 0. Double, as the arithmetic with it widens to double before storing.
constexpr double kMinimumWidth = 0.05;
constexpr float kMaxIntervals = 32.0f;

// The base-10 logarithm of a Single, kept as a Single.
float GetLog10(float x)
{
    return static_cast<float>(std::log(static_cast<double>(x)) / std::log(10.0));
}

// 1, 2, 4, 5 or 10: the first that is at least the mantissa.
qint32 GetNiceMantissa(float m)
{
    // Example: a mantissa of 2.5 gives 4, and one of 0.8 gives 1.
    if (m <= 1.0f)
        return 1;
    if (m <= 2.0f)
        return 2;
    if (m <= 4.0f)
        return 4;
    if (m <= 5.0f)
        return 5;
    return 10;
}

// A positive Single rounded to one decimal place as the number texts round it:
// by its exact binary value, an exact half away from zero. Arithmetic only: a
// Single times 10 is exact in double precision, so the fraction is exact too.
float RoundToOneDecimal(float value)
{
    const double magnitude = std::fabs(static_cast<double>(value));
    // From 2^23 on every Single is a whole number.
    if (!(magnitude < 8388608.0))
        return value;
    const double scaled = magnitude * 10.0;
    double whole = std::floor(scaled);
    // Example: 2.25 gives 22.5, the half rounds up to 23, and the result is 2.3; 0.15 as a Single
    // lies a little above 0.15, so it gives 2 and then 0.2.
    if (scaled - whole >= 0.5)
        whole += 1.0;
    // Up to 2^24 the whole number is exact as a Single, so it is divided there; above that the
    // division is done in double.
    const float rounded = whole <= 16777216.0 ? static_cast<float>(whole) / 10.0f
                                              : static_cast<float>(whole / 10.0);
    return value < 0.0f ? -rounded : rounded;
}
} // namespace

void clsGraphRange::UseAutoAll(bool value)
{
    m_UseAutoMin = value;
    m_UseAutoMax = value;
    m_UseAutoTick = value;
    m_BufferMinValue = 2.0f;
    m_BufferMaxValue = 2.0f;
    m_EnsureZeroIsVisible = true;
}

// Min, Max and Tick stay; HasNoData is now true, so the next CheckRange sets the axis to
// -0.025..0.025.
void clsGraphRange::Clear()
{
    m_DataMin = 0.0f;
    m_DataMax = 0.0f;
}

void clsGraphRange::Min(float value)
{
    m_Min = value;
    UpdateRange();
}

void clsGraphRange::Max(float value)
{
    m_Max = value;
    UpdateRange();
}

// Example: a span of 73 gives a step of 7.3, exponent 1, mantissa 0.73, nice 1 and a tick of 10; a
// span of 25 gives a step of 2.5, exponent 0, mantissa 2.5 and a tick of 4. A reversed axis makes
// the mantissa negative, so the nice value is 1 and the tick stays positive.
bool clsGraphRange::CalcTickForIntervals(qint32 intervals, float& rTick) const
{
    const float range = m_Max - m_Min;
    const float step = range / static_cast<float>(intervals);
    if (step == 0.0f || !std::isfinite(step))
        return false;
    const float logStep = GetLog10(std::fabs(step));
    if (!std::isfinite(logStep))
        return false;
    // Rounded to the nearest whole number, halves to even.
    const double exponent = std::nearbyint(static_cast<double>(logStep));
    const float mantissa = static_cast<float>(std::pow(10.0, -exponent) * static_cast<double>(step));
    const qint32 nice = GetNiceMantissa(mantissa);
    const float tick = static_cast<float>(std::pow(10.0, exponent) * nice);
    if (!(tick > 0.0f) || !std::isfinite(tick))
        return false;
    rTick = tick;
    return true;
}

bool clsGraphRange::CalcTickSpacing(float& rTick)
{
    const float span = m_Max - m_Min;
    if (span == 0.0f || !std::isfinite(span))
        return false;

    float tick = m_Tick;
    const bool fixedUsable = !m_UseAutoTick && tick > 0.0f && std::isfinite(tick);
    if (!fixedUsable && !CalcTickForIntervals(10, tick))
        return false;

    // Example: a fixed tick of 1 on a span of 100 gives 100 intervals, so it is widened to 3.125
    // and rounded to 3.1; a fixed 0.01 on a span of 1 widens to 0.03125, which rounds to 0, so
    // 0.03125 is kept. A negative span never exceeds 32 here.
    if (span / tick > kMaxIntervals) {
        const float widened = span / kMaxIntervals;
        const float rounded = RoundToOneDecimal(widened);
        tick = rounded > 0.0f ? rounded : widened;
        if (!(tick > 0.0f))
            return false;
    }
    // Stored back, so an automatic tick is kept in Tick as well.
    m_Tick = tick;
    rTick = tick;
    return true;
}

// Example with automatic ends, zero visible and margins of 2: data 10..50 with Min 10 and Max 50
// gives Min 0. Above, the gap of 0 is below 50 * 2 % = 1, so Max becomes 51. Below, the gap of 10
// exceeds 51 * 2 % = 1.02, so Min stays 0.
void clsGraphRange::CheckRange()
{
    if (m_EnsureZeroIsVisible) {
        if (m_UseAutoMin && m_Min > 0.0f && m_Max > 0.0f)
            m_Min = 0.0f;
        if (m_UseAutoMax && m_Min < 0.0f && m_Max < 0.0f)
            m_Max = 0.0f;
    }
    // The top margin comes first, and the bottom margin is then measured on the span it already
    // widened; the margins only ever widen the range.
    if (m_BufferMaxValue > 0.0f && m_UseAutoMax) {
        const float gap = m_Max - m_DataMax;
        const float want = (m_Max - m_Min) * (m_BufferMaxValue / 100.0f);
        if (want > gap)
            m_Max = want + m_DataMax;
    }
    if (m_BufferMinValue > 0.0f && m_UseAutoMin) {
        const float gap = m_DataMin - m_Min;
        const float want = (m_Max - m_Min) * (m_BufferMinValue / 100.0f);
        if (want > gap)
            m_Min = m_DataMin - want;
    }
    if (!HasNoData()) {
        const float width = m_Max - m_Min;
        // Example: Min = Max = 3 widens to 2.975..3.025, and an axis ending at 0 grows only away
        // from 0.
        if (width < kMinimumWidth) {
            if (m_Min == 0.0f) {
                m_Min = 0.0f;
                m_Max = static_cast<float>(kMinimumWidth);
            } else if (m_Max == 0.0f) {
                m_Min = static_cast<float>(-kMinimumWidth);
                m_Max = 0.0f;
            } else {
                m_Max = static_cast<float>(m_Max + kMinimumWidth / 2.0);
                m_Min = static_cast<float>(m_Min - kMinimumWidth / 2.0);
            }
        }
    } else {
        m_Min = static_cast<float>(-kMinimumWidth / 2.0);
        m_Max = static_cast<float>(kMinimumWidth / 2.0);
    }
}

pugi::xml_node clsGraphRange::XML_Save(pugi::xml_node parent, const QString& name) const
{
    pugi::xml_node element = XmlAddObjectElement(parent, name, kRangeTag);
    XmlAddElement(element, QStringLiteral("UseAutoMin"), m_UseAutoMin);
    XmlAddElement(element, QStringLiteral("UseAutoMax"), m_UseAutoMax);
    XmlAddElement(element, QStringLiteral("UseAutoTick"), m_UseAutoTick);
    XmlAddElement(element, QStringLiteral("Min"), m_Min);
    XmlAddElement(element, QStringLiteral("Max"), m_Max);
    XmlAddElement(element, QStringLiteral("Tick"), m_Tick);
    XmlAddElement(element, QStringLiteral("DataMin"), m_DataMin);
    XmlAddElement(element, QStringLiteral("DataMax"), m_DataMax);
    XmlAddElement(element, QStringLiteral("Range"), m_Range);
    XmlAddElement(element, QStringLiteral("BufferMinValue"), m_BufferMinValue);
    XmlAddElement(element, QStringLiteral("BufferMaxValue"), m_BufferMaxValue);
    XmlAddElement(element, QStringLiteral("EnsureZeroIsVisible"), m_EnsureZeroIsVisible);
    return element;
}

bool clsGraphRange::XML_Load(pugi::xml_node node, const QString& /*name*/, QString& /*errorText*/)
{
    // Each value goes straight into its member: Range is taken as saved.
    bool all = true;
    all &= XmlGetChildValue(node, QStringLiteral("UseAutoMin"), m_UseAutoMin);
    all &= XmlGetChildValue(node, QStringLiteral("UseAutoMax"), m_UseAutoMax);
    all &= XmlGetChildValue(node, QStringLiteral("UseAutoTick"), m_UseAutoTick);
    all &= XmlGetChildValue(node, QStringLiteral("Min"), m_Min);
    all &= XmlGetChildValue(node, QStringLiteral("Max"), m_Max);
    all &= XmlGetChildValue(node, QStringLiteral("Tick"), m_Tick);
    all &= XmlGetChildValue(node, QStringLiteral("DataMin"), m_DataMin);
    all &= XmlGetChildValue(node, QStringLiteral("DataMax"), m_DataMax);
    all &= XmlGetChildValue(node, QStringLiteral("Range"), m_Range);
    all &= XmlGetChildValue(node, QStringLiteral("BufferMinValue"), m_BufferMinValue);
    all &= XmlGetChildValue(node, QStringLiteral("BufferMaxValue"), m_BufferMaxValue);
    all &= XmlGetChildValue(node, QStringLiteral("EnsureZeroIsVisible"), m_EnsureZeroIsVisible);
    return all;
}

} // namespace sorvala
