#pragma once
#include <QList>
#include <QPointF>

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
class clsGraphLegend {
public:
    clsGraphLegend();
    ~clsGraphLegend();
    clsGraphLegend(const clsGraphLegend&) = delete;
    clsGraphLegend& operator=(const clsGraphLegend&) = delete;

    // Lets go of everything the legend refers to, so no cycle outlives the session.
    void Master_ClearSession();
    // The next drawing pass rebuilds the lists from the series: nothing to do.
    bool ProcessDataFilesRemoved();

    void Visible(bool value) { m_Visible = value; }
    bool Visible() const { return m_Visible; }
    void Init(clsGraph* graph);
    void SelectSeries(ctrlGCanvas& canvas, const clsSeries& series) const;
    void GroupLegendLabels(bool value) { m_GroupLegendLabels = value; }
    bool GroupLegendLabels() const { return m_GroupLegendLabels; }
    std::shared_ptr<clsAreaSg> AreaPage() const { return m_AreaPage; }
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

private:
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
};

} // namespace sorvala
