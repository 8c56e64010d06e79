#pragma once
#include "dialogs/PropertyDialog.h"

class QLabel;
class QPushButton;

namespace sorvala {

class clsGraph;
class ctrlDropDownPick;
class ctrlSpinBox;

// Graph Properties: the brushes and pens of a graph's frame, its border width,
// and the graph's style as the default of its draw type.
class frmOptGraph : public PropertyDialog {
    Q_OBJECT
public:
    frmOptGraph(clsGraph& graph, QWidget* parent);

    // Opens a fresh dialog on the graph; true when anything was applied.
    static bool EditGraph(clsGraph& graph, QWidget* parent);

    QPushButton* RestoreButton() const { return m_cmdDefaults_Restore; }
    QPushButton* SaveDefaultsButton() const { return m_cmdDefaults_Save; }

protected:
    void LoadSettings() override;
    void ApplySettings() override;
    void SetupForm() override;

private:
    void ApplyLanguageCaptions();
    void RestoreClicked();
    void SaveDefaultsClicked();

    clsGraph& m_Graph;
    ctrlDropDownPick* m_ctrlDDBorderBrush;
    ctrlSpinBox* m_ctrlSpinBorderWidth;
    ctrlDropDownPick* m_ctrlDDBackgroundBrush;
    ctrlDropDownPick* m_ctrlDDPlotAreaBrush;
    ctrlDropDownPick* m_ctrlDDPlotAreaPen;
    ctrlDropDownPick* m_ctrlDDXZeroAxisPen;
    ctrlDropDownPick* m_ctrlDDYZeroAxisPen;
    ctrlDropDownPick* m_ctrlDDXAxisGridlinePen;
    ctrlDropDownPick* m_ctrlDDY1AxisGridlinePen;
    ctrlDropDownPick* m_ctrlDDY2AxisGridlinePen;
    QLabel* m_lblY2Gridline = nullptr;
    QPushButton* m_cmdDefaults_Restore = nullptr;
    QPushButton* m_cmdDefaults_Save = nullptr;
};

} // namespace sorvala
