#pragma once
#include <QtGlobal>

namespace sorvala {

// The extent of one raw-data plot on its three axes: X, the primary Y axis
// (Y1) and the secondary Y axis (Y2), in the units of the plotted streams. A
// plain value record: its users read and write the fields; nothing requires
// Min <= Max. All arithmetic is single precision.
class clsRangeSg {
public:
    bool IsSet() const { return m_IsSet; }
    void IsSet(bool value) { m_IsSet = value; }
    float MinX() const { return m_MinX; }
    void MinX(float value) { m_MinX = value; }
    float MaxX() const { return m_MaxX; }
    void MaxX(float value) { m_MaxX = value; }
    float MinY1() const { return m_MinY1; }
    void MinY1(float value) { m_MinY1 = value; }
    float MaxY1() const { return m_MaxY1; }
    void MaxY1(float value) { m_MaxY1 = value; }
    float MinY2() const { return m_MinY2; }
    void MinY2(float value) { m_MinY2 = value; }
    float MaxY2() const { return m_MaxY2; }
    void MaxY2(float value) { m_MaxY2 = value; }

    // Takes IsSet and the six values of the other range.
    void CopyFrom(const clsRangeSg& range);
    // True when the six values are exactly those of the other range; IsSet is
    // not compared.
    bool EqualTo(const clsRangeSg& otherRange) const;
    // Brings the range inside the limit, axis by axis (X, Y1, Y2); a value equal
    // to a limit counts as inside. Without keeping dimensions each end is cut
    // to the limit. Keeping them, an axis that sticks out is slid back inside
    // with its width, then cut where it is wider than the limit. IsSet of
    // neither range is read or changed.
    void EnsureWithin(const clsRangeSg& rangeLimit, bool keepAreaDimensions);
    float RangeX() const { return m_MaxX - m_MinX; }
    float RangeY1() const { return m_MaxY1 - m_MinY1; }
    float RangeY2() const { return m_MaxY2 - m_MinY2; }

private:
    bool m_IsSet = false;
    float m_MinX = 0.0f;
    float m_MaxX = 0.0f;
    float m_MinY1 = 0.0f;
    float m_MaxY1 = 0.0f;
    float m_MinY2 = 0.0f;
    float m_MaxY2 = 0.0f;
};

} // namespace sorvala
