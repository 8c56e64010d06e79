#pragma once
#include "platform/LiveObjectCounter.h"
#include "rawdata/IQGraphView.h"
#include "rawdata/IRawDataGraphView.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

namespace sorvala {

class clsDataSet;
class clsDataStream;
class clsRangeSg;
class clsRawData;
class clsStreamPlotIndex;
class clsStringList;
class ctrlQGraph;
template <typename T> class KeyedCollection;

// One graph of a raw-data view: the recorded streams of the ticked test steps
// of a raw-data model, one curve per step, with the X stream type on the X axis
// and a graph's Y1 (and optionally Y2) stream types on the Y axes. It owns two
// plots: the main plot, which fills the control with its border just outside,
// and the overview inset at the bottom right, which shows the full scale with
// the zoomed window marked while the graph is zoomed. It keeps nothing of its
// own but the flags below: ranges, axis variables and zoom live in the model
// under this graph's index.
//
// Drawing happens only while redraw is allowed, in one pass at a time (a pass
// asked for from inside a pass is skipped). The highlight of a step draws over
// the kept picture; the mouse finds the step under the pointer. Menus are built
// here and shown by the view, which answers the chosen item.
class ctrlRawData : public QObject, public LiveCounted<ctrlRawData> {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "ctrlRawData";
    // The virtual-key code of the T key, which asks for the tool tip.
    static constexpr qint32 kToolTipKey = 84;
    static constexpr qint32 kOverviewHeight = 140;

    explicit ctrlRawData(IRawDataGraphView* view = nullptr, QObject* parent = nullptr);
    ~ctrlRawData() override;
    void SetView(IRawDataGraphView* view) { m_View = view; }

    // --- public members in their order
    void Master_ClearSession();
    qint32 SiblingGraphCount() const { return m_SiblingGraphCount; }
    void SiblingGraphCount(qint32 value) { m_SiblingGraphCount = value; }
    void SetBasicConfig(bool tShowSecondaryAxis);
    ctrlQGraph* QGraphMain() const { return m_Main; }
    void AssociateRanges(const std::shared_ptr<clsRawData>& tRawData, qint32 tIndex);
    void AllowRedraw_NoDraw(bool value) { m_AllowRedraw = value; }
    bool AllowRedraw() const { return m_AllowRedraw; }
    void AllowRedraw(bool value) { m_AllowRedraw = value; }
    bool HideOverview() const { return m_HideOverview; }
    void HideOverview(bool value) { m_HideOverview = value; }
    bool ShowSecondaryY() const;
    void ShowSecondaryY(bool value);
    bool AllowAxisVariableChange() const { return m_AllowAxisVariableChange; }
    void AllowAxisVariableChange(bool value) { m_AllowAxisVariableChange = value; }
    void DataSetDataChanged();
    bool HideXTitle() const { return m_HideXTitle; }
    void HideXTitle(bool value) { m_HideXTitle = value; }
    void SetZoomRangeX(float tXMin, float tXMax, bool tDrawGraph);
    qint32 XVariable() const;
    void XVariable(qint32 value);
    qint32 Y1Variable() const;
    void Y1Variable(qint32 value);
    qint32 Y2Variable() const;
    void Y2Variable(qint32 value);
    void SetZoom_DataFill();
    // The main plot drawn as for printing: the overview is skipped and the
    // picture not kept.
    void RefreshPrint();
    void Refresh(bool tSkipDataSets = false);
    void HighlightSeries(const QString& tSeriesTag, bool tDrawLine, bool tZoomToData);
    // Kept for the hosts that call it; it does nothing.
    void Debug_AnalyseString(const QString& text) { Q_UNUSED(text) }
    void ShowToolTip(const QString& tSeriesTag);
    void HandleAxisVariableChange();
    const QImage& picBox() const;

    // --- the layout: the control's inner size in logical pixels
    void Resized(const QSize& innerSize);
    QSize InnerSize() const { return m_InnerSize; }
    QRect MainPlotRect() const { return m_MainRect; }
    // The size of the host's control over the view's top-left corner (empty:
    // none); the main plot keeps its titles and tick labels clear of it. True
    // when it changed.
    bool ReserveTopLeft(const QSize& sizeInView);
    QRect OverviewRect() const { return m_OverviewRect; }
    bool OverviewVisible() const { return m_OverviewVisible; }
    ctrlQGraph* QGraphOverview() const { return m_Overview; }

    // --- the keyboard of the control (virtual-key codes)
    void KeyDown(qint32 keyCode);
    void KeyUp(qint32 keyCode);
    // The main plot's container lost the keyboard focus: a key released
    // elsewhere must not leave the latch set.
    void FocusLost() { m_KeyLatch = false; }

    // --- the drawing pass and its parts
    void Redraw(bool tPrinting, bool tSkipDataSets);
    void PlotSelectedDataSets(ctrlQGraph& plot, const clsRangeSg& range, bool tPrinting, bool tSkipDataSets);
    // Width -1 (or below) takes 1.76 when highlighted, else 1.4.
    void PlotDataSet(ctrlQGraph& plot, clsDataSet& dataSet, qint32 colour, bool highlighted, float width = -1.0f);
    // The ranges of the ticked steps (only those of the filter when one is
    // given) into target: without a window (both X limits 0) from the streams'
    // stored limits, with one from the samples whose X lies inside it.
    void CalculateDataRanges(float tMinX, float tMaxX, clsRangeSg& target,
                             const KeyedCollection<clsDataSet>* filter = nullptr);
    // The colour of a step by the model's colouring (previous: the colour the
    // step before it got, -1 at the start of a file).
    qint32 DataSetColour(clsDataSet& dataSet, qint32 counter, qint32 previousColour);
    // Walking back from the last sample, the first whose X value is at most
    // the largest X less span; 0 when none is.
    static qint32 FindTailStartIndex(const clsDataStream& xStream, float span);
    void ZoomToDataSet(const std::shared_ptr<clsDataSet>& dataSet);
    void ResetZoom();
    bool Plotting() const { return m_Plotting; }

    // --- the interaction
    // The first ticked step whose curve passes within 3 pixels of the point
    // (data units of the main plot); false and an empty tag when none does.
    bool FindSeriesAtPoint(float x, float y1, float y2, std::shared_ptr<clsDataSet>& dataSet, QString& tag);
    QString CurrentSeriesTag() const { return m_CurrentTag; }
    bool MouseOver() const { return m_MouseOver; }
    // The four tool-tip texts.
    QString DataSetToolTipText(clsDataSet& dataSet) const;
    QString CursorToolTipText() const;
    QString SpanToolTipText(float tMinX, float tMaxX, float tMinY1, float tMaxY1, float tMinY2, float tMaxY2) const;
    QString HRangeToolTipText(float tMin, float tMax) const;
    // The menus as they were last filled.
    const RawDataMenu& XAxisMenu() const { return m_XAxisMenu; }
    const RawDataMenu& Y1AxisMenu() const { return m_Y1AxisMenu; }
    const RawDataMenu& Y2AxisMenu() const { return m_Y2AxisMenu; }
    const RawDataMenu& ZoomMenu() const { return m_ZoomMenu; }
    void FillAxisVariableMenus();
    // Sets the zoom menu's items up and shows it; false when there is nothing
    // to offer (no menu shown).
    bool SetupZoomMenu();
    // Runs a menu choice as if the user had made it in that menu.
    void ChooseMenuItem(const RawDataMenu& menu, const RawDataMenuChoice& choice);

signals:
    void XRangeChanged(float& tMinX, float& tMaxX);
    void XValueVariableChanged(qint32& tValue);
    void Y1ValueVariableChanged(qint32& tValue);
    void Y2ValueVariableChanged(qint32& tValue);
    void SeriesHighlighted(QString& tSeriesTag, float& tLastMouseX, qint32& tMouseClick);
    void ToolTipRequest(QString& tSeriesTag);
    void FullScaleAllGraphs();
    void GraphMouseMove(float& tLastAreaX, float& tLastAreaY1, float& tLastAreaY2, float& tLastMouseX,
                        float& tLastMouseY);
    void MouseClick(float& tLastAreaX, float& tLastAreaY1, float& tLastAreaY2, float& tLastMouseX,
                    float& tLastMouseY);
    void GraphMouseEnter();
    void GraphMouseLeave();
    void MouseEnterPlotArea();
    void MouseLeavePlotArea();

private:
    class PlotView;
    struct HitStreams;

    void connectPlots();
    std::shared_ptr<clsRangeSg> range(qint32 which) const;
    void setMenuCaptions();
    void raiseXRange(const clsRangeSg& range);
    void drawAids(ctrlQGraph& plot, clsDataSet& dataSet, qint32 colour, float width, bool showPoints,
                  clsDataStream& xs, clsDataStream& y1s, clsDataStream* y2s);
    static void FillAxisVariableMenu(RawDataMenu& menu, const QString& prefix, const clsStringList* list,
                                     qint32 current);
    void chooseAxisItem(qint32 axis, qint32 tag);
    void popupAxisMenu(const RawDataMenu& menu);

    // Hit testing.
    const clsStreamPlotIndex* hitIndex(const clsDataStream& stream);
    bool streamHit(const HitStreams& s, float x, float y1, float y2, float tolX, float tolY1, float tolY2) const;
    bool segmentsHit(const HitStreams& s, qint32 first, qint32 last, float x, float y1, float y2, float tolX,
                     float tolY1, float tolY2) const;
    bool drawnLineHit(const HitStreams& s, float x, float y1, float y2, bool& hit) const;
    bool segmentHit(const HitStreams& s, qint32 i, float x, float y1, float y2, float tolX, float tolY1,
                    float tolY2) const;

    // Tool tips.
    void toolTipShowText(const QString& text);
    void toolTipMove();
    void toolTipHide();

    // Handlers of the plots' events.
    void storePosition(float tX, float tY1, float tY2, qint32 X, qint32 Y);
    void raiseSeriesHighlighted(qint32 click);
    void onMouseDown(qint16 button, float tX, float tY1, float tY2, qint32 X, qint32 Y);
    void onMouseMove(qint16 button, float tX, float tY1, float tY2, qint32 X, qint32 Y);
    void onCanvasDragged(float tStartX, float tEndX, float tStartY, float tEndY);
    void onGraphAreaSelected(float tMinX, float tMaxX, float tMinY1, float tMaxY1, float tMinY2, float tMaxY2);
    void onGraphHighlightMoved(float tXOffset, float tYOffset);

    IRawDataGraphView* m_View = nullptr;
    ctrlQGraph* m_Main = nullptr;
    ctrlQGraph* m_Overview = nullptr;
    std::unique_ptr<PlotView> m_MainView;
    std::unique_ptr<PlotView> m_OverviewView;

    std::shared_ptr<clsRawData> m_RawData;
    qint32 m_Index = 0;
    qint32 m_SiblingGraphCount = 0;
    bool m_HideXTitle = false;
    bool m_AllowRedraw = false;
    bool m_HideOverview = false;
    bool m_AllowAxisVariableChange = true;
    float m_LastRaisedMinX = 0.0f;
    float m_LastRaisedMaxX = 0.0f;
    bool m_Plotting = false;

    QSize m_InnerSize;
    QRect m_MainRect;
    QRect m_OverviewRect;
    bool m_OverviewVisible = false;

    QString m_CurrentTag;
    float m_LastX = 0.0f;
    float m_LastY1 = 0.0f;
    float m_LastY2 = 0.0f;
    float m_LastPxX = 0.0f;
    float m_LastPxY = 0.0f;
    bool m_MouseOver = false;
    bool m_ShowingZoom = false;
    bool m_KeyLatch = false;
    QString m_LastToolTip;

    RawDataMenu m_XAxisMenu;
    RawDataMenu m_Y1AxisMenu;
    RawDataMenu m_Y2AxisMenu;
    RawDataMenu m_ZoomMenu;

};

} // namespace sorvala
