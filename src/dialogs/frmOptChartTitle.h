#pragma once
#include "dialogs/PropertyDialog.h"

class QButtonGroup;
class QCheckBox;
class QPlainTextEdit;
class QRadioButton;

namespace sorvala {

class clsGraph;
class ctrlFont;

// Chart Title Options: whether a graph's title shows, its text (typed, or
// linked to the data group's tab name), its font, top or bottom, and centred on
// the plot area or the whole graph. Its captions are English in every language.
class frmOptChartTitle : public PropertyDialog {
    Q_OBJECT
public:
    frmOptChartTitle(clsGraph& graph, QWidget* parent);

    static bool EditLabel(clsGraph& graph, QWidget* parent);

protected:
    void LoadSettings() override;
    void ApplySettings() override;
    void ChangedSet() override;

private:
    clsGraph& m_Graph;
    QCheckBox* m_chkTitleVisible = nullptr;
    QCheckBox* m_chkLinkedToGroupTab = nullptr;
    QPlainTextEdit* m_txtText = nullptr;
    ctrlFont* m_ctrlFont = nullptr;
    QButtonGroup* m_optLocation = nullptr;
    QRadioButton* m_optTop = nullptr;
    QRadioButton* m_optBottom = nullptr;
    QCheckBox* m_chkCentreOnPlotArea = nullptr;
};

} // namespace sorvala
