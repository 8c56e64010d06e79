#pragma once
#include "foundation/KeyedCollection.h"

#include <QDialog>

#include <memory>

class QPushButton;

namespace sorvala {

class clsDataPoint;
class clsDataSet;
class clsGraph;
class clsRawData;
class ctrlRawDataGroup;

// Sets the band of a range-based Y value (HMin, HMax of the graph's YBy) on the
// raw channels of the test steps behind the graph's points. The view works in
// the range stream's display units; the graph stores them times 10^c.
class frmHeightRanges : public QDialog {
    Q_OBJECT
public:
    // True when the user closed with OK (the band is then in the graph, in
    // stored units). Cancel puts back the graph's limits and their change flags
    // exactly as they were. A YBy without a stream pair returns false at once.
    static bool EditHeightRanges(const KeyedCollection<clsDataPoint>& points, clsGraph& graph,
                                 QWidget* parent = nullptr);

    frmHeightRanges(clsGraph& graph, QWidget* parent);
    ~frmHeightRanges() override;

    // The stream pair and the set-up of the working model and the view; false
    // when the graph's YBy has no stream pair.
    bool LoadRawData(const KeyedCollection<clsDataPoint>& points);
    // The graph's limits as the dialog closed: OK's band, or Cancel's originals.
    void Finish(bool ok);

    // The extent of the range stream over the steps (0 to 0 without steps).
    static void RangeExtent(KeyedCollection<clsDataSet>& steps, qint32 rangeStream, float& lo, float& hi);

    const std::shared_ptr<clsRawData>& RawData() const { return m_RawData; }
    ctrlRawDataGroup* View() const { return m_View; }
    QWidget* Container() const { return m_picContainer; }
    QPushButton* OKButton() const { return m_cmdOK; }
    QPushButton* CancelButton() const { return m_cmdCancel; }
    bool Cancelled() const { return m_Cancelled; }
    // 10^c of the range stream: the stored units per view unit.
    float StoredPerView() const { return m_StoredPerView; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

public slots:
    void done(int result) override;

private:
    void LayoutControls();

    clsGraph& m_Graph;
    // Non-owning: the working model names the real graph while the dialog lives.
    std::shared_ptr<clsGraph> m_GraphRef;
    std::shared_ptr<KeyedCollection<clsDataSet>> m_Steps;
    std::shared_ptr<clsRawData> m_RawData;
    qint32 m_RangeStream = -1;
    qint32 m_ValueStream = -1;
    float m_StoredPerView = 1.0f;
    bool m_Cancelled = true;
    // The graph's own limits and their change flags at opening.
    float m_OriginalMin = -1.0f;
    float m_OriginalMax = -1.0f;
    bool m_OriginalFlag3 = false;
    bool m_OriginalFlag12 = false;

    QWidget* m_picContainer = nullptr;
    ctrlRawDataGroup* m_View = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};

} // namespace sorvala
