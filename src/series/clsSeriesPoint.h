#pragma once
#include "drawing/IPageObject.h"
#include "foundation/KeyedCollection.h"
#include "model/clsDataPoint.h"
#include "platform/LiveObjectCounter.h"
#include "platform/clsObjectRegistry.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <atomic>
#include <memory>
#include <pugixml.hpp>
#include <vector>

namespace sorvala {

class clsAreaSg;
class clsDataFile;
class clsDataPoint;
class clsGDIBrush;
class clsGraphLabel;
class clsSeries;
class ctrlGCanvas;
class clsStringList;
class DistinctTextList;

// One plotted point of a series: the data points of one group id and one point
// type, and the values computed from them. The values are worked out lazily:
// adding a data point marks the point Dirty, and the first value read after
// that runs CalculateSeriesPointValue once. Drawing reads the stored fields.
//
// Point types: 0 Normal, 1 Shear Test, 2 Pre-Shear, 3 Wall Friction.
class clsSeriesPoint : public RegisteredObject<clsSeriesPoint>,
                       public LiveCounted<clsSeriesPoint>,
                       public IPageObject,
                       public std::enable_shared_from_this<clsSeriesPoint>
{
public:
    static constexpr const char* ClassName = "clsSeriesPoint";
    using DataPointPtr = std::shared_ptr<clsDataPoint>;

    static constexpr qint32 TypeNormal = 0;
    static constexpr qint32 TypeShearTest = 1;
    static constexpr qint32 TypePreShear = 2;
    static constexpr qint32 TypeWallFriction = 3;

    clsSeriesPoint();
    ~clsSeriesPoint();
    clsSeriesPoint(const clsSeriesPoint&) = delete;
    clsSeriesPoint& operator=(const clsSeriesPoint&) = delete;

    // --- identity, ownership and data points
    qint32 UID() const { return ObjectId(); }
    qint32 Index() const { return m_Index; }
    void Index(qint32 value) { m_Index = value; }
    // Back reference; the series clears it when it lets go of the point.
    clsSeries* OwnerSeries() const override { return m_OwnerSeries; }
    // A new owner moves the change marks of both series.
    void OwnerSeries(clsSeries* value);
    const QString& SeriesIDStr() const { return m_SeriesIDStr; }
    void SeriesIDStr(const QString& value) { m_SeriesIDStr = value; }
    const QString& GroupIDStr() const { return m_GroupIDStr; }
    void GroupIDStr(const QString& value) { m_GroupIDStr = value; }
    qint32 BarGroupIDPos() const { return m_BarGroupIDPos; }
    void BarGroupIDPos(qint32 value) { m_BarGroupIDPos = value; }

    // Takes the data point in unless this very object is already held, which
    // marks the point Dirty. The data points stand in the one fixed order of
    // clsDataPoint::FileOrder (by file, then their place in it), so every mean
    // and every reader of the point takes them alike whatever order their
    // files were imported in; points of one place keep the order they came
    // in. The add appends; points that came out of order are put in order
    // once, by one sort, when anything reads them next.
    void AddDataPoint(const DataPointPtr& dataPoint);
    // The data points in the fixed order (see AddDataPoint); after adds out
    // of order, or a file of theirs renamed, they are put in order first.
    DataPointPtr DataPoint(qint32 n) const;
    qint32 DataPointCount() const { return static_cast<qint32>(m_DataPoints.size()); }
    bool DataPointExists(const clsDataPoint* dataPoint) const;
    const QList<DataPointPtr>& DataPointCollection() const;
    // Where the first of the data points stands in their fixed order (the
    // empty key, which comes first, for a point without any).
    clsDataPoint::FileOrderKey FirstDataPointOrder() const;
    // Removes data-set and equation values whose file is gone or among the
    // removed files (user values always stay), the others keeping their
    // order. True when anything went. Dirty is left as it is.
    bool ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& removedFiles);
    void ReCreate_Start();
    void ReCreate_End() {}
    void Master_ClearSession();
    void DebugPrint() const;

    // --- values (the getters recalculate a Dirty point first)
    float XValue_Real();
    float XValueStd_Real();
    float XValue_Shifted();
    float XValueStd_Shifted();
    float YValue_Real();
    float YValueStd_Real();
    float YValue_Shifted();
    float YValueStd_Shifted();
    // False when none of the point's data points has a Y value (an equation in
    // error: "n/a" in a table); the Y values then read 0 and a bar graph draws
    // no bar for the point. Otherwise the Y mean and deviation are those of the
    // data points that have a value.
    bool YValueAvailable();
    // False when none of the point's data points has an X value (a pre-shear
    // point that no step gave, a shear point whose steps all lack the peaks
    // its X is read at); the X values then read 0.
    bool XValueAvailable();
    float XValueRSD_Real();
    float XValueRSD_Shifted();
    float YValueRSD();
    float YValueRSD_Shifted();
    float XVal(qint32 n);
    float YVal(qint32 n);
    float XVal_Shifted(qint32 n);
    float YVal_Shifted(qint32 n);
    float XOrderVal(qint32 n);
    // Whether the values XVal(n) and YVal(n) of data point n were measured:
    // not so an equation in error or a step value nobody measured, which
    // hold 0 and are left out of the point's means, of a fit and of the
    // counts.
    bool ValAvailable(qint32 n);
    // Element count of XVal; never recalculates.
    qint32 ValCount() const { return static_cast<qint32>(m_XVal.size()); }
    float XOrderValue() const { return m_XOrderValue; }
    float XOrderValueStd() const { return m_XOrderValueStd; }
    float XOrderValueRSD() const;
    void SetPointValuesX_Unshifted(float mean, float sd);
    void SetPointValuesY_Unshifted(float mean, float sd);
    void SetPointValuesX_Shifted(float mean, float sd);
    void SetPointValuesY_Shifted(float mean, float sd);
    void SetPointValuesXOrder(float value, float sd);
    void SetPointLabelX(const QString& text) { m_XLabel = text; }
    bool Dirty() const { return m_Dirty; }
    void Dirty(bool value)
    {
        if (m_Dirty != value)
            Changed();
        m_Dirty = value;
    }
    float ProRatingValue() const { return m_ProRatingValue; }

    // --- texts
    const QString& YTitle() const { return m_YTitle; }
    void YTitle(const QString& value) { m_YTitle = value.trimmed(); }
    const QString& YUnits() const { return m_YUnits; }
    void YUnits(const QString& value) { m_YUnits = value.trimmed(); }
    const QString& X1Title() const { return m_X1Title; }
    void X1Title(const QString& value) { m_X1Title = value.trimmed(); }
    const QString& X1Units() const { return m_X1Units; }
    void X1Units(const QString& value) { m_X1Units = value.trimmed(); }
    const QString& X2Title() const { return m_X2Title; }
    void X2Title(const QString& value) { m_X2Title = value.trimmed(); }
    const QString& X2Units() const { return m_X2Units; }
    void X2Units(const QString& value) { m_X2Units = value.trimmed(); }
    const QString& XLabel() const { return m_XLabel; }
    const QString& SeriesPointSpecialText() const { return m_SpecialText; }
    void SeriesPointSpecialText(const QString& value) { m_SpecialText = value; }
    const QString& SeriesPointSpecialTextX() const { return m_SpecialTextX; }
    void SeriesPointSpecialTextX(const QString& value) { m_SpecialTextX = value; }
    const QString& SeriesPointSpecialTextY() const { return m_SpecialTextY; }
    void SeriesPointSpecialTextY(const QString& value) { m_SpecialTextY = value; }
    const QString& ToolTip() const { return m_ToolTip; }
    void ToolTip(const QString& value) { m_ToolTip = value; }
    QString XValue_ToolTipText();
    QString YValue_ToolTipText();
    // The data-point list of the tool tip; `selectedSubPoint` is the index of
    // the data point under the mouse, -1 for none.
    QString Description_ToolTip(qint32 selectedSubPoint);
    QString Description_List() const;
    QString Description_OneLiner() const;

    // --- flags and bars
    bool PointLabel_Visible() const { return m_PointLabel_Visible; }
    void PointLabel_Visible(bool value)
    {
        if (m_PointLabel_Visible != value)
            Changed();
        m_PointLabel_Visible = value;
    }
    bool PointLabel_FlagForRePosition() const { return m_PointLabel_FlagForRePosition; }
    void PointLabel_FlagForRePosition(bool value) { m_PointLabel_FlagForRePosition = value; }
    qint32 PointLabel_Location() const { return m_PointLabel_Location; }
    float PointLabel_ManualLeft() const { return m_PointLabel_ManualLeft; }
    float PointLabel_ManualTop() const { return m_PointLabel_ManualTop; }
    bool Visible() const { return m_Visible; }
    void Visible(bool value)
    {
        if (m_Visible != value)
            Changed();
        m_Visible = value;
    }
    bool LinkedToPrevious() const { return m_LinkedToPrevious; }
    void LinkedToPrevious(bool value)
    {
        if (m_LinkedToPrevious != value)
            Changed();
        m_LinkedToPrevious = value;
    }
    qint32 SeriesPointType() const { return m_SeriesPointType; }
    void SeriesPointType(qint32 value)
    {
        if (m_SeriesPointType != value)
            Changed();
        m_SeriesPointType = value;
    }
    qint32 BarIndex() const { return m_BarIndex; }
    void BarIndex(qint32 value) { m_BarIndex = value; }
    qint32 BarGroupIndex() const { return m_BarGroupIndex; }
    void BarGroupIndex(qint32 value) { m_BarGroupIndex = value; }
    // The brush of the point's bar group (through its series' graph); null
    // when the point is in no group. The setter sets that group's brush.
    std::shared_ptr<clsGDIBrush> GroupBrush() const;
    void GroupBrush(std::shared_ptr<clsGDIBrush> value);
    // The wheel on a point goes to its series.
    bool MouseScroll(qint32 amount, const QString& text = QString());
    // The page rectangle of the last drawing pass (one its series left to be
    // written is written first).
    std::shared_ptr<clsAreaSg> AreaPage() const override;
    void AreaPage(std::shared_ptr<clsAreaSg> value);
    // The page rectangle object as it stands, for a drawing pass that writes
    // it at every point without taking a count on the shared object.
    clsAreaSg* AreaPageObject() const { return m_AreaPage.get(); }

    // --- page object
    qint32 ObjectType() const override { return PageObjectType::SeriesPoint; }
    bool CanBeSelected() const override { return true; }
    bool CanBeDragged() const override { return false; }
    bool CanBeResized() const override { return false; }
    bool CanBeAligned() const override { return false; }
    bool Selected() const override { return m_Selected; }
    // Selecting a point selects (or deselects) its series too.
    void Selected(bool value) override;

    // --- values (clsSeriesPointValues.cpp)
    // -1 as method means the series' own; the caller's variable then receives
    // it. `link` and `seriesUIDs` (the ids of the main graph's series) reach
    // only the normal calculator: a point of equations with one value per
    // series takes the value of each of those series its files are in, each
    // series once, and shows their mean and deviation. `seriesPositions`, each
    // of those ids with its place in the list, saves the calculator making it
    // for every point.
    void CalculateSeriesPointValue(qint32& averagingMethod, bool link = false,
                                   const QList<qint32>* seriesUIDs = nullptr,
                                   const QHash<qint32, qint32>* seriesPositions = nullptr);
    float Quick_X1Value(qint32 code, float& sd, qint32& count);
    float Quick_YValue(qint32 code, float& sd, qint32& count);
    // A point's series-id texts: those of its data points, each once (equal
    // ignoring case), listed in the one listing order, so that the same files
    // give the same text whatever order they came in.
    QString SeriesID(qint32 code, const QString& text) const;
    QString SeriesIDMultiple(const clsStringList& codes, const QString& separator) const;
    // Distinct series-id texts as one text: "[None]" for none, the one text
    // alone (empty or not), otherwise the non-empty ones joined by ", ".
    static QString SeriesIDText(const DistinctTextList& texts);
    // Appends this shear-test point's pre-shear values to the shared arrays,
    // the stress each pre-shear was run at (measured or not) to
    // `reqNormalStresses` and their master data points to
    // `preShearDataPoints`; false (nothing done) for a point of another type.
    bool SCGetPreShearPointData(qint32 xCode, qint32 yCode, float& normalStress, float& shearStress,
                                QList<float>& xValues, QList<float>& yValues, qint32& dataPointCount,
                                float& xStd, float& yStd, QList<float>& reqNormalStresses,
                                QList<DataPointPtr>& preShearDataPoints) const;

    // Calculations run by this point since it was made (a probe for laziness).
    quint64 CalculationCount() const { return m_CalculationCount; }
    // Pre-shear values the last calculation of a pre-shear point collected
    // (0: it found no source, so its stresses are no measurement).
    qint32 PreShearSourceCount() const { return m_PreShearSourceCount; }

    // The category label as the point formats it: empty format or a
    // non-number leaves the label as it is; "1SF".."6SF" round to significant
    // figures, any other format is a digit pattern.
    static QString FormatXLabel(const QString& label, const QString& format);
    // Text taken from a file for a tool tip, without its colour markers.
    static QString ToolTipSafe(const QString& text);

    // --- session file (clsSeriesXml.cpp)
    // "SeriesPoint" with its setup, its label and its data points with their
    // values. A Dirty point is calculated first, so the values written always
    // belong to the data points written.
    pugi::xml_node XML_Save(pugi::xml_node parent, const QString& name);
    bool XML_Load(pugi::xml_node element, const QString& name, QString& errorText);
    // The setup children straight into the fields (texts untrimmed); False
    // when one of the required children is missing.
    bool XML_Load_Setup(pugi::xml_node setup, const QString& name, QString& errorText);
    // Binds the data points to the session's master points by their "Idx"
    // and reads their values. A count or position the list cannot hold fails
    // before anything is bound.
    bool XML_Load_DataPoints(pugi::xml_node list, const QString& name, QString& errorText);

    // --- plot flags, pre-shear means, label, screen positions and feedback
    // (clsSeriesPointPlot.cpp)
    // Whether the graph plots the point: a pre-shear point only while its
    // series shows pre-shears.
    bool PointPlot_Visible() const { return m_SeriesPointType == TypePreShear ? PreShearPlotted() : m_Visible; }
    // Whether the point has a place on a graph: both its X and its Y were
    // worked out. One without is drawn nowhere (no marker, bar, error bar,
    // label, selection mark or hit area), breaks its line where it stands and
    // is no part of the axes' extent, as its values read "n/a" in a table.
    bool PointPlot_Available()
    {
        // Read for every point wherever a record of a series is made: kept
        // inline and without a branch of its own, it costs a point already
        // worked out a test and two reads.
        if (m_Dirty)
            EnsureCalculated();
        return (m_XValueAvailable & m_YValueAvailable) != 0;
    }
    // Whether a drawing of the point's graph shows it: plotted and with a
    // place. What a drawing does not show is found by no hit test and marked
    // by no selection, so no tool tip, selection or object menu acts on it.
    bool PointPlot_Shown() { return PointPlot_Visible() && PointPlot_Available(); }
    bool PointPlot_ShowErrorBarX() const;
    bool PointPlot_ShowErrorBarY() const;
    // Individual values drawn as separate sub-points (values not averaged) or
    // as a cluster around the mean (values averaged); never both.
    bool PointPlot_SubPoints() const;
    bool PointPlot_ShowDataClusters() const;
    // The mean pre-shear shear stress of a shear-test point's pre-shear steps
    // (by the option SC_PS_DerivedFrom); the mean normal stress goes to the
    // argument. 0 with the argument unchanged when there is none.
    float SC_PreShearValue(float& normalStress) const;
    // The same as a pair, over the pre-shear steps that measured the values;
    // false (both unchanged) when none did: the point has no pre-shear value.
    bool SC_PreShearValue(float& shearStress, float& normalStress) const;
    // The value label; null until made.
    std::shared_ptr<clsGraphLabel> PointLabel() const { return m_PointLabel; }
    void PointLabel(std::shared_ptr<clsGraphLabel> value)
    {
        if (m_PointLabel != value)
            Changed();
        m_PointLabel = std::move(value);
    }
    // Makes the value label once (linked to this point, fitted to the page,
    // with a leader line allowed, text only, 10 pt) and hands it out.
    void CreatePointLabel(std::shared_ptr<clsGraphLabel>& rPointLabel);
    // Places the label when it is new or flagged: the formatted shifted Y as
    // its text, 1 mm right of and 3 mm below the point's rectangle.
    void PointLabel_Position();
    // Where the stored shifted mean (or one value) lies on the canvas's
    // screen, on the series' axis; no recalculation. On a bar graph the mean
    // is where the mouse cursor is (screen pixels).
    void PointValue_XYOnScreen(const ctrlGCanvas& tCanvas, float& rXScreen, float& rYScreen) const;
    void PointVal_XYOnScreen(const ctrlGCanvas& tCanvas, qint32 tIndex, float& rXScreen, float& rYScreen) const;
    // Selection marks over the page: a circle on the point (or on each value
    // while values are drawn), a hollow square for a linked point, and the
    // square moved along X while the series is dragged.
    void Draw_Selected_SeriesPoint(ctrlGCanvas& tCanvas);
    void Draw_Linked_SeriesPoint(ctrlGCanvas& tCanvas);
    void Draw_Dragged_SeriesPoint(ctrlGCanvas& tCanvas, float tXOffsetPage);
    // Drags, feedback and the wheel go to the series.
    void DragStart(float& xPage, float& yPage, float& xGraph, float& yGraph, qint32& handle) override;
    void DragMid(float& xPage, float& yPage, float& xGraph, float& yGraph) override;
    void DragStop(float& xPage, float& yPage, float& xGraph, float& yGraph) override;
    void Draw_Dragged(ctrlGCanvas& canvas) override;
    void Draw_Selected(ctrlGCanvas& canvas) override;
    bool MouseScroll(qint32& notches, QString& text) override;

    // --- what the series' hit tests keep
    // A number that changes whenever any point's place, visibility, link,
    // values, data points, label or owner may have changed, and whenever a
    // point list gains, loses or reorders points. A series keeps its points'
    // screen positions for the hit tests and rebuilds them when this moves,
    // so every member that changes one of those calls HitStateChanged.
    static quint64 HitStateStamp() { return s_HitStateStamp.load(std::memory_order_relaxed); }
    static void HitStateChanged() { s_HitStateStamp.fetch_add(1, std::memory_order_relaxed); }

private:
    // PointPlot_Visible of a pre-shear point, which asks its series.
    bool PreShearPlotted() const;
    static inline std::atomic<quint64> s_HitStateStamp{0};
    // HitStateChanged, and the change mark of the owning series.
    void Changed();

    QString DescribeThroughFirstDataPoint(QString (clsDataPoint::*describe)() const) const;
    void EnsureCalculated();
    void ResetPointValues();
    void CalculatePointValue_Normal(bool link, const QList<qint32>* seriesUIDs,
                                    const QHash<qint32, qint32>* seriesPositions);
    void CalculatePointValue_PerSeries(const QList<qint32>& seriesUIDs,
                                       const QHash<qint32, qint32>* seriesPositions);
    void CalculatePointValue_ShearTest(qint32 averagingMethod);
    void CalculatePointValue_PreShear(qint32 averagingMethod, bool& success);
    float CalculateProRatingValue(const clsDataPoint& dataPoint) const;
    QString Description_ToolTipDataPoints(qint32 selectedSubPoint);
    QString TranslationNoteX(qint32 index) const;
    QString TranslationNoteY(qint32 index) const;
    void ResizeValueArrays(qint32 count);
    void MarkValMissing(qint32 n);
    // The data points as given, in that order (the pre-shear point's are in
    // the order of its shear points, each's in the fixed order), with their
    // order keys made afresh unless given.
    void ReplaceDataPoints(QList<DataPointPtr> dataPoints, QList<clsDataPoint::FileOrderKey> order = {});
    // The data points a session load bound, with the values read for them,
    // in the fixed order (a session of an earlier version holds them in the
    // order their files were imported); a pre-shear point's as they stand.
    void TakeLoadedDataPoints(QList<DataPointPtr> dataPoints);
    // Puts the data points in the fixed order when adds came out of order,
    // and makes the keys afresh first when a file was renamed since they were
    // made; values worked out in another order are worked out again at their
    // next read.
    void KeepFileOrder() const;

    qint32 m_Index = 0;
    clsSeries* m_OwnerSeries = nullptr;
    // The data points and each one's place in the fixed order, made once when
    // it came; put in order by the first reader after adds out of order, and
    // made again when a file was renamed since (KeepFileOrder, which any
    // reader runs).
    mutable QList<DataPointPtr> m_DataPoints;
    mutable QList<clsDataPoint::FileOrderKey> m_DataPointOrder;
    mutable quint64 m_OrderNamesRevision = 0;
    mutable bool m_OrderPending = false;
    // The same data points for the identity test of AddDataPoint, kept once
    // the point holds more than a few (fewer are compared one by one).
    static constexpr qsizetype kLinearIdentityLimit = 16;
    QSet<const clsDataPoint*> m_DataPointSet;
    QString m_SeriesIDStr;
    QString m_GroupIDStr;
    qint32 m_BarGroupIDPos = 0;
    QString m_YTitle;
    QString m_YUnits;
    mutable bool m_Dirty = true;
    float m_XValue_Real = 0.0F;
    float m_XValueStd_Real = 0.0F;
    float m_XValue_Shifted = 0.0F;
    float m_XValueStd_Shifted = 0.0F;
    float m_YValue_Real = 0.0F;
    float m_YValueStd_Real = 0.0F;
    float m_YValue_Shifted = 0.0F;
    float m_YValueStd_Shifted = 0.0F;
    bool m_YValueAvailable = true;
    bool m_XValueAvailable = true;
    // The data points without a Y value, left out of the Y mean and deviation.
    qint32 m_YValuesMissing = 0;
    // The data points left out of the X mean and deviation.
    qint32 m_XValuesMissing = 0;
    // Per data point, whether its values were not measured (see
    // ValAvailable); empty while every one was.
    std::vector<bool> m_ValMissing;
    QList<float> m_XVal;
    QList<float> m_YVal;
    QList<float> m_XVal_Shifted;
    QList<float> m_YVal_Shifted;
    QList<float> m_XOrderVal;
    QString m_X1Title;
    QString m_X1Units;
    QString m_X2Title;
    QString m_X2Units;
    float m_XOrderValue = 0.0F;
    float m_XOrderValueStd = 0.0F;
    QString m_ToolTip;
    QString m_XLabel;
    std::shared_ptr<clsAreaSg> m_AreaPage;
    qint32 m_BarIndex = 0;
    qint32 m_BarGroupIndex = 0;
    bool m_Visible = true;
    bool m_LinkedToPrevious = true;
    qint32 m_SeriesPointType = TypeNormal;
    QString m_SpecialText;
    QString m_SpecialTextX;
    QString m_SpecialTextY;
    bool m_Selected = false;
    std::shared_ptr<clsStringList> m_TranslationNotesX;
    std::shared_ptr<clsStringList> m_TranslationNotesY;
    float m_ProRatingValue = 0.0F;
    qint32 m_PointLabel_Location = 0;
    float m_PointLabel_ManualLeft = 0.0F;
    float m_PointLabel_ManualTop = 0.0F;
    bool m_PointLabel_Visible = false;
    bool m_PointLabel_FlagForRePosition = false;
    quint64 m_CalculationCount = 0;
    qint32 m_PreShearSourceCount = 0;
    std::shared_ptr<clsGraphLabel> m_PointLabel;
};

} // namespace sorvala
