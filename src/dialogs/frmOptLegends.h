#pragma once
#include "dialogs/PropertyDialog.h"

class QComboBox;
class QTabWidget;

namespace sorvala {

class clsGraphLegend;
class ctrlDropDownPick;
class ctrlFont;

// Grouped Legend Options: where the legend box stands, its border and fill,
// and the styles of its entry texts and sub-point texts.
class frmOptLegends : public PropertyDialog {
    Q_OBJECT
public:
    frmOptLegends(clsGraphLegend& legend, QWidget* parent);

    static bool EditProperties(clsGraphLegend& legend, QWidget* parent);

    QComboBox* LocationList() const { return m_cmbLocation; }
    QTabWidget* FontTabs() const { return m_tabFonts; }

protected:
    void LoadSettings() override;
    void ApplySettings() override;

private:
    void ApplyLanguageCaptions();

    clsGraphLegend& m_Legend;
    QComboBox* m_cmbLocation = nullptr;
    ctrlDropDownPick* m_ctrlDDBorderLine = nullptr;
    ctrlDropDownPick* m_ctrlDDFillColour = nullptr;
    QTabWidget* m_tabFonts = nullptr;
    ctrlFont* m_ctrlFontLabel = nullptr;
    ctrlFont* m_ctrlFontSub = nullptr;
};

} // namespace sorvala
