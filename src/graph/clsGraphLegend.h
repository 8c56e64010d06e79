#pragma once
#include "drawing/IPageObject.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <pugixml.hpp>

#include <memory>

namespace sorvala {

class clsAreaSg;
class clsGDIBrush;
class clsGDIPen;
class clsGraph;
class clsGraphLabel;
class clsGraphText;
class clsSeries;
class clsSeriesList;
class ctrlGCanvas;
class DrawingContext;

// A graph's legend: one framed box with a sample and the name of every series,
// placed in a corner of the plot area or floating, or one movable label per
// series. The lists of entries are rebuilt by every drawing pass.
class clsGraphLegend final : public IPageObject {
public:
    clsGraphLegend();
    ~clsGraphLegend() override;
    clsGraphLegend(const clsGraphLegend&) = delete;
    clsGraphLegend& operator=(const clsGraphLegend&) = delete;

    // Lets go of everything the legend refers to, so no cycle outlives the session.
    void Master_ClearSession();
    // The next drawing pass rebuilds the lists from the series: nothing to do.
    bool ProcessDataFilesRemoved();

    void Init(clsGraph* graph);
    void SelectSeries(ctrlGCanvas& canvas, const clsSeries& series) const;
    void GroupLegendLabels(bool value) { m_GroupLegendLabels = value; }
    bool GroupLegendLabels() const { return m_GroupLegendLabels; }
    std::shared_ptr<clsAreaSg> AreaPage() const override { return m_AreaPage; }
    std::shared_ptr<clsGraphText> Text() const { return m_LegendText; }
    void DrawLegend(const DrawingContext& dc, float scale, ctrlGCanvas& canvas, const clsSeriesList& seriesList);
    void DrawLegendIndividual(const DrawingContext& dc, float scale, ctrlGCanvas& canvas,
                              const clsSeriesList& seriesList);
    void DrawLegendGrouped(const DrawingContext& dc, float scale, ctrlGCanvas& canvas,
                           const clsSeriesList& seriesList);
    qint32 LegendLocation() const { return m_LegendLocation; }
    void LegendLocation(qint32 value) { m_LegendLocation = value; }
    std::shared_ptr<clsSeries> LegendSeries(qint32 i) const { return m_LegendSeries.value(i).lock(); }
    qint32 LegendLabelCountUngrouped() const { return m_LegendLabelCountUngrouped; }
    std::shared_ptr<clsGraphLabel> LegendLabel(qint32 i) const { return m_LegendLabels.value(i).lock(); }

    void LegendText(std::shared_ptr<clsGraphText> value) { m_LegendText = std::move(value); }
    std::shared_ptr<clsGraphText> LegendText() const { return m_LegendText; }
    void SubText(std::shared_ptr<clsGraphText> value) { m_SubText = std::move(value); }
    std::shared_ptr<clsGraphText> SubText() const { return m_SubText; }
    void BorderPen(std::shared_ptr<clsGDIPen> value) { m_BorderPen = std::move(value); }
    std::shared_ptr<clsGDIPen> BorderPen() const { return m_BorderPen; }
    void BackBrush(std::shared_ptr<clsGDIBrush> value) { m_BackBrush = std::move(value); }
    std::shared_ptr<clsGDIBrush> BackBrush() const { return m_BackBrush; }

    // What the last grouped layout found.
    float SymbolWidthMax() const { return m_SymbolWidthMax; }
    float TextWidthMax() const { return m_TextWidthMax; }
    qint32 GroupRowCount() const { return m_GroupRowCount; }
    QPointF MarkerLeft(qint32 i) const { return m_MarkerLeft.value(i); }
    QPointF MarkerRight(qint32 i) const { return m_MarkerRight.value(i); }
    std::shared_ptr<clsAreaSg> EntryTextArea(qint32 i) const { return m_EntryTextAreas.value(i); }

    // The sample's and the name's sizes of one entry (mm).
    void GetSeriesEntrySize(const DrawingContext& dc, const clsSeries& series, float& symbolWidth,
                            float& symbolHeight, float& textWidth, float& textHeight) const;

    // --- on the page: hit test, selection, drag and wheel (clsGraphLegendInteraction.cpp)
    // Grouped style: the box is the object (1035); individual style: its labels
    // are, each reported as 1036 with its index.
    qint32 ObjectType() const override;
    bool Selected() const override { return m_Selected; }
    // Unselecting takes the legend (and, unless it stays shown and selected, its
    // labels) out of the graph's selection.
    void Selected(bool value) override;
    // Showing or hiding always takes it out of the graph's selection.
    void Visible(bool value);
    bool Visible() const { return m_Visible; }
    bool CanBeSelected() const override { return true; }
    bool CanBeDragged() const override { return true; }
    bool CanBeResized() const override { return false; }
    // Aligning writes the box's Left and Top; a corner location takes it back at
    // the next drawing pass.
    bool CanBeAligned() const override { return true; }
    bool HitVector(ctrlGCanvas& canvas, qint32& objectType, qint32& index1, qint32& index2, qint32& index3,
                   qint32& handle) override;
    void Draw_Selected(ctrlGCanvas& canvas) override;
    void DragStart(float& xPage, float& yPage, float& xGraph, float& yGraph, qint32& handle) override;
    void DragMid(float& xPage, float& yPage, float& xGraph, float& yGraph) override;
    // The box lands where the last DragMid put it and floats from then on.
    void DragStop(float& xPage, float& yPage, float& xGraph, float& yGraph) override;
    void Draw_Dragged(ctrlGCanvas& canvas) override;
    // The legend text's font grows by the notches (shrinks for negative ones).
    bool MouseScroll(qint32& notches, QString& text) override;
    std::shared_ptr<clsAreaSg> AreaDrag() const { return m_AreaDrag; }
    std::shared_ptr<clsAreaSg> AreaDragFeedback() const { return m_AreaDragFeedback; }
    float DragOffsetX() const { return m_DragOffsetX; }
    float DragOffsetY() const { return m_DragOffsetY; }
    qint32 DragState() const { return m_DragState; }
    bool HaveHiddenIndividualLabels() const;
    bool HaveVisibleIndividualLabels() const;

    // --- the session element (clsGraphLegendXml.cpp)
    pugi::xml_node XML_Save(pugi::xml_node parent, const QString& name) const;
    bool XML_Load(pugi::xml_node node, const QString& name, QString& errorText);

    // Writes the legend's fields to the debug log.
    void DebugPrint() const;

private:
    void RemoveFromSelection();
    void DragTo(float x, float y, bool finish);
    void SetupIndividualLabels(const DrawingContext& dc, const clsSeriesList& seriesList);
    static float MidValue(float a, float b);
    void CalculateGroupedLayout(const DrawingContext& dc, const clsSeriesList& seriesList);
    clsAreaSg PlotArea() const;
    qint32 DrawType() const;

    clsGraph* m_OwnerGraph = nullptr;
    bool m_Visible = false;
    bool m_GroupLegendLabels = false;
    qint32 m_LegendLocation = 0;
    std::shared_ptr<clsAreaSg> m_AreaPage;
    std::shared_ptr<clsGraphText> m_LegendText;
    std::shared_ptr<clsGraphText> m_SubText;
    std::shared_ptr<clsGDIPen> m_BorderPen;
    std::shared_ptr<clsGDIBrush> m_BackBrush;
    bool m_Selected = false;
    float m_SymbolWidthMax = 0.0f;
    float m_TextWidthMax = 0.0f;
    qint32 m_GroupRowCount = 0;
    QList<QPointF> m_MarkerLeft;
    QList<QPointF> m_MarkerRight;
    QList<std::shared_ptr<clsAreaSg>> m_EntryTextAreas;
    QList<std::weak_ptr<clsSeries>> m_LegendSeries;
    QList<std::weak_ptr<clsGraphLabel>> m_LegendLabels;
    qint32 m_LegendLabelCountUngrouped = 0;
    // Labels read from a session: held here until the next individual pass
    // takes the series' own labels again.
    QList<std::shared_ptr<clsGraphLabel>> m_LoadedLabels;
    std::shared_ptr<clsAreaSg> m_AreaDrag;
    std::shared_ptr<clsAreaSg> m_AreaDragFeedback;
    float m_DragOffsetX = 0.0f;
    float m_DragOffsetY = 0.0f;
    qint32 m_DragState = 0;
};

} // namespace sorvala
