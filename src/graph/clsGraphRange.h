#pragma once
#include <QString>
#include <pugixml.hpp>

namespace sorvala {

// The range of one graph axis: the extent of the plotted data, the minimum,
// maximum and tick spacing in use (each automatic or fixed by the user), the
// margins around the data and whether zero must be visible.
class clsGraphRange {
public:
    clsGraphRange() = default;

    // Every automatic switch set to the value, both margins 2 %, zero visible;
    // the values stay as they are.
    void UseAutoAll(bool value);
    // Forgets the data extent.
    void Clear();

    bool UseAutoMin() const { return m_UseAutoMin; }
    void UseAutoMin(bool value) { m_UseAutoMin = value; }
    bool UseAutoMax() const { return m_UseAutoMax; }
    void UseAutoMax(bool value) { m_UseAutoMax = value; }
    bool UseAutoTick() const { return m_UseAutoTick; }
    void UseAutoTick(bool value) { m_UseAutoTick = value; }
    float DataMin() const { return m_DataMin; }
    void DataMin(float value) { m_DataMin = value; }
    float DataMax() const { return m_DataMax; }
    void DataMax(float value) { m_DataMax = value; }
    float Min() const { return m_Min; }
    // Also recomputes Range.
    void Min(float value);
    float Max() const { return m_Max; }
    // Also recomputes Range.
    void Max(float value);
    // 0 means that the spacing is still to be computed.
    float Tick() const { return m_Tick; }
    void Tick(float value) { m_Tick = value; }
    // Margins below and above the data, in per cent of the axis span.
    float BufferMinValue() const { return m_BufferMinValue; }
    void BufferMinValue(float value) { m_BufferMinValue = value; }
    float BufferMaxValue() const { return m_BufferMaxValue; }
    void BufferMaxValue(float value) { m_BufferMaxValue = value; }
    // Kept as a switch: any value other than 0 turns it on; reads -1 or 0.
    float EnsureZeroIsVisible() const { return m_EnsureZeroIsVisible ? -1.0f : 0.0f; }
    void EnsureZeroIsVisible(float value) { m_EnsureZeroIsVisible = value != 0.0f; }
    // Max - Min as of the last change of either (or as loaded).
    float Range() const { return m_Range; }

    // Computes or corrects the tick spacing and hands it out. The spacing is always
    // positive and finite: a fixed tick that is not positive counts as automatic,
    // and one that gives more than 32 intervals is widened to a span / 32 rounded to
    // one decimal (unrounded when that rounds to 0). False when the span is 0 or not
    // finite: the axis then gets no ticks, and Tick and rTick stay as they were.
    bool CalcTickSpacing(float& rTick);
    // True when both data ends are exactly 0.
    bool HasNoData() const { return m_DataMin == 0.0f && m_DataMax == 0.0f; }
    // Applies zero visibility, the margins and the minimum width of 0.05.
    void CheckRange();

    pugi::xml_node XML_Save(pugi::xml_node parent, const QString& name) const;
    // True only when all twelve values were found; missing ones keep their values.
    bool XML_Load(pugi::xml_node node, const QString& name, QString& errorText);

private:
    void UpdateRange() { m_Range = m_Max - m_Min; }
    // The automatic tick for a number of intervals; false when the span allows none.
    bool CalcTickForIntervals(qint32 intervals, float& rTick) const;

    bool m_UseAutoMin = true;
    bool m_UseAutoMax = true;
    bool m_UseAutoTick = true;
    float m_Min = 0.0f;
    float m_Max = 0.0f;
    float m_Tick = 0.0f;
    float m_DataMin = 0.0f;
    float m_DataMax = 0.0f;
    float m_Range = 0.0f;
    float m_BufferMinValue = 2.0f;
    float m_BufferMaxValue = 2.0f;
    bool m_EnsureZeroIsVisible = true;
};

} // namespace sorvala
