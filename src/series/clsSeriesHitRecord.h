#pragma once
#include <QtGlobal>

#include <array>
#include <cstdint>
#include <vector>

namespace sorvala {

class clsSeries;
class ctrlGCanvas;

// What the hit tests of one line-graph series read, kept in flat arrays so
// that a test at the mouse walks contiguous memory instead of reaching every
// separately allocated point: each point's place on the screen and its flags,
// the places of the values drawn around it, and which points show a label.
//
// The record is made from the points on first use and made again whenever
// anything it was made from may have changed: any point or point list
// (clsSeriesPoint::HitStateStamp), the canvas's page-to-screen conversion,
// either graph's plot area or axis limits, the series' axis, its averaging
// and the graph's cluster switches. The places are those the points' own
// conversions give, so a test over the record finds exactly what a test over
// the points finds.
class clsSeriesHitRecord {
public:
    // Brings the record up to date for the canvas. The label list always
    // stands; the places only while every point is calculated and belongs
    // to the series (UseablePlaces), else the caller asks the points.
    void Update(clsSeries& series, const ctrlGCanvas& canvas);
    bool UseablePlaces() const { return m_UseablePlaces; }
    // Line graph, mouse at (mx, my) on the screen: the last shown point whose
    // marker (or one of its drawn values: SubIndex >= 0) is near.
    bool FindPointAt(float mx, float my, qint32& rPointIndex, qint32& rSubIndex, qint32& rObjectType) const;
    // The first segment between linked points near the mouse, shown or not.
    bool FindSegmentAt(float mx, float my, qint32& rPointIndex, qint32& rObjectType) const;
    // Positions of the points that show a label, in list order.
    const std::vector<qint32>& LabelledPoints() const { return m_Labelled; }
    // How often the record was made (a probe that it is kept between tests).
    quint64 BuildCount() const { return m_BuildCount; }

private:
    enum Flag : std::uint8_t { Visible = 1, Linked = 2, SubPoints = 4, Clusters = 8 };
    struct Key {
        const void* Canvas = nullptr;
        const void* CanvasGraph = nullptr;
        const void* CanvasSetup = nullptr;
        const void* OwnerGraph = nullptr;
        const void* OwnerSetup = nullptr;
        const void* PointList = nullptr;
        quint64 Stamp = 0;
        qint64 PointCount = -1;
        qint32 AveragingMethod = 0;
        qint32 Switches = 0;
        std::array<float, 7> PageScreen{};
        std::array<float, 10> CanvasConversion{};
        std::array<float, 10> OwnerConversion{};
        bool SameAs(const Key& other) const;
    };
    static Key MakeKey(clsSeries& series, const ctrlGCanvas& canvas);
    void Build(clsSeries& series, const ctrlGCanvas& canvas, const Key& key);
    // Forgets every kept place (the labelled points stay).
    void ClearPlaces();

    bool m_Made = false;
    Key m_Key;
    bool m_UseablePlaces = false;
    // Per point: the marker's place, flags, and its values' places from
    // m_SubStart[i] to m_SubStart[i + 1].
    std::vector<float> m_X;
    std::vector<float> m_Y;
    std::vector<std::uint8_t> m_Flags;
    std::vector<qint32> m_SubStart;
    std::vector<float> m_SubX;
    std::vector<float> m_SubY;
    // The segments' ends when the canvas shows another graph than the
    // series' own (the two convert apart); empty: the markers' places.
    std::vector<float> m_SegmentX;
    std::vector<float> m_SegmentY;
    std::vector<qint32> m_Labelled;
    quint64 m_BuildCount = 0;
};

} // namespace sorvala
