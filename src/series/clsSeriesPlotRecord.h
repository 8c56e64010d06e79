#pragma once
#include "drawing/GdiTypes.h"

#include <QList>
#include <QtGlobal>
#include <memory>
#include <vector>

namespace sorvala {

class clsSeries;
class clsSeriesPoint;

// What a drawing pass and the data extent read of each point of a series,
// laid out side by side in point order: a pass over a large series reads a few
// arrays instead of every point object. The series keeps it current while
// points are only appended and remakes it on the next pass after any other
// change to its points.
class clsSeriesPlotRecord
{
public:
    // Per point: shown (Visible, with a place: PointPlot_Available), linked
    // to the point before it, a pre-shear point, its value label shown; no
    // place (its values were not worked out), and Gap: Visible but without a
    // place, so the line breaks there as it would at a missing value.
    enum Flag : quint8 { Shown = 1, Linked = 2, PreShear = 4, Labelled = 8, Unplaced = 16, Gap = 32 };

    void Clear();
    void Reserve(qsizetype count);
    // Appends the point's shifted values and flags. Values that wait for a
    // calculation are worked out by the reading.
    void Append(clsSeriesPoint& point);
    qsizetype Count() const { return static_cast<qsizetype>(m_Flags.size()); }
    const std::vector<float>& X() const { return m_X; }
    const std::vector<float>& Y() const { return m_Y; }
    // Error half-lengths; empty while every one so far is 0.
    const std::vector<float>& XStd() const { return m_XStd; }
    const std::vector<float>& YStd() const { return m_YStd; }
    float XStdAt(qsizetype i) const { return m_XStd.empty() ? 0.0F : m_XStd[static_cast<size_t>(i)]; }
    float YStdAt(qsizetype i) const { return m_YStd.empty() ? 0.0F : m_YStd[static_cast<size_t>(i)]; }
    const std::vector<quint8>& Flags() const { return m_Flags; }
    // Every X finite and none smaller than the one before (a point without a
    // place counts as standing at the X before it).
    bool XAscending() const { return m_XAscending; }
    // Points whose value label is shown.
    qsizetype LabelledCount() const { return m_Labelled; }

    // The smallest and largest finite value offered; nothing offered: not
    // started.
    struct Span {
        bool Started = false;
        float Low = 0.0F;
        float High = 0.0F;
        void Offer(float value);
    };
    // Over the shown points, the pre-shear ones (1) apart from the others
    // (0): X and Y, and the ends of their error bars (value -/+ half-length).
    const Span& XSpan(int preShear) const { return m_XSpan[preShear]; }
    const Span& XBarSpan(int preShear) const { return m_XBarSpan[preShear]; }
    const Span& YSpan(int preShear) const { return m_YSpan[preShear]; }
    const Span& YBarSpan(int preShear) const { return m_YBarSpan[preShear]; }

    // Whether a pass must read the point objects themselves: their single
    // values are drawn as sub-points (values not averaged, a point with data
    // points), or as clusters around the mean (values averaged, the graph's
    // cluster switch for the point's type, two or more values).
    bool SubPointsDrawn(qint32 averagingMethod) const;
    bool ClustersDrawn(qint32 averagingMethod, bool clusters, bool preShearClusters) const;

    // Room for the page positions of a drawing pass, one per point, grown
    // (and so already in memory) as points are appended. A pass takes it and
    // keeps it with what it made; the next record made gets a new one.
    QList<PointF> TakePositions() { return std::move(m_Positions); }

    // What the record was made from: the point list, the series' point
    // revision and, when some point was not owned by the series (its changes
    // would not reach the revision), the points' common change stamp.
    const void* List() const { return m_List; }
    void List(const void* value) { m_List = value; }
    quint64 Revision() const { return m_Revision; }
    void Revision(quint64 value) { m_Revision = value; }
    bool Trusted() const { return m_Trusted; }
    void Trusted(bool value) { m_Trusted = value; }
    quint64 Stamp() const { return m_Stamp; }
    void Stamp(quint64 value) { m_Stamp = value; }
    bool Made() const { return m_Made; }
    void Made(bool value) { m_Made = value; }

private:
    void pushStd(std::vector<float>& values, float value);

    std::vector<float> m_X;
    std::vector<float> m_Y;
    std::vector<float> m_XStd;
    std::vector<float> m_YStd;
    std::vector<quint8> m_Flags;
    QList<PointF> m_Positions;
    qsizetype m_Labelled = 0;
    Span m_XSpan[2];
    Span m_XBarSpan[2];
    Span m_YSpan[2];
    Span m_YBarSpan[2];
    bool m_XAscending = true;
    // Points other than pre-shear points that hold data points.
    qsizetype m_WithDataPoints = 0;
    // Points with two or more single values, pre-shear points apart.
    qsizetype m_WithValues = 0;
    qsizetype m_PreShearWithValues = 0;
    const void* m_List = nullptr;
    quint64 m_Revision = 0;
    quint64 m_Stamp = 0;
    bool m_Trusted = true;
    bool m_Made = false;
};

} // namespace sorvala
