#pragma once
#include "dialogs/PropertyDialog.h"

#include <array>
#include <memory>

class QGroupBox;
class QLabel;
class QTabWidget;

namespace sorvala {

class clsGraph;
class clsGraphText;
class ctrlDropDownPick;
class ctrlEditRange;
class ctrlFont;
class ctrlSpinBox;

// X Axis Options: the scale (line graphs) or the bar widths, the axis and tick
// pens with the tick length, and the fonts of the axis and axis-label texts.
class frmOptXAxis : public PropertyDialog {
    Q_OBJECT
public:
    frmOptXAxis(clsGraph& graph, QWidget* parent);

    static bool EditProperties(clsGraph& graph, QWidget* parent);

    QTabWidget* Tabs() const { return m_tabOptions; }

protected:
    void LoadSettings() override;
    void ApplySettings() override;
    void SetupForm() override;

private:
    void ApplyLanguageCaptions();
    ctrlFont* NewFontEditor(const QString& name);

    clsGraph& m_Graph;
    QTabWidget* m_tabOptions = nullptr;
    std::array<QWidget*, 4> m_picPanel{};
    ctrlEditRange* m_ctrlEditRange = nullptr;
    QLabel* m_lblNotAvailable = nullptr;
    ctrlSpinBox* m_ctrlSpinBarGroupWidth = nullptr;
    ctrlSpinBox* m_ctrlSpinBarBarWidth = nullptr;
    ctrlDropDownPick* m_ctrlDDXAxisLine = nullptr;
    ctrlDropDownPick* m_ctrlDDXTickLine = nullptr;
    ctrlSpinBox* m_ctrlXTickSize = nullptr;
    ctrlFont* m_ctrlFontX1Title = nullptr;
    ctrlFont* m_ctrlFontX1Tick = nullptr;
    ctrlFont* m_ctrlFontX2Title = nullptr;
    ctrlFont* m_ctrlFontX2Tick = nullptr;
};

} // namespace sorvala
