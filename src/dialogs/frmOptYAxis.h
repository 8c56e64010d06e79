#pragma once
#include "dialogs/PropertyDialog.h"

#include <array>

class QGroupBox;
class QTabWidget;

namespace sorvala {

class clsGraph;
class ctrlDropDownPick;
class ctrlEditRange;
class ctrlFont;
class ctrlSpinBox;

// Y Axis Options: for the primary and, with a secondary axis, the secondary Y
// axis the scale, the axis and tick pens with the tick length, and the fonts of
// the axis title and tick values.
class frmOptYAxis : public PropertyDialog {
    Q_OBJECT
public:
    frmOptYAxis(clsGraph& graph, QWidget* parent);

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
    QGroupBox* m_fraY2Scale = nullptr;
    QGroupBox* m_fraY2Pens = nullptr;
    ctrlEditRange* m_ctrlEditRangeY1 = nullptr;
    ctrlEditRange* m_ctrlEditRangeY2 = nullptr;
    ctrlDropDownPick* m_ctrlDDY1AxisLine = nullptr;
    ctrlDropDownPick* m_ctrlDDY1TickLine = nullptr;
    ctrlSpinBox* m_ctrlY1TickSize = nullptr;
    ctrlDropDownPick* m_ctrlDDY2AxisLine = nullptr;
    ctrlDropDownPick* m_ctrlDDY2TickLine = nullptr;
    ctrlSpinBox* m_ctrlY2TickSize = nullptr;
    ctrlFont* m_ctrlFontY1Title = nullptr;
    ctrlFont* m_ctrlFontY1Tick = nullptr;
    ctrlFont* m_ctrlFontY2Title = nullptr;
    ctrlFont* m_ctrlFontY2Tick = nullptr;
};

} // namespace sorvala
