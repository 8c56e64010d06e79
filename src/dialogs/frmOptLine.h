#pragma once
#include "dialogs/PropertyDialog.h"

namespace sorvala {

class clsGraphLine;
class ctrlDropDownPick;

// Line Properties: the pen of one line on a page (colour, width, dash, arrows).
class frmOptLine : public PropertyDialog {
    Q_OBJECT
public:
    frmOptLine(clsGraphLine& line, QWidget* parent);

    static bool EditLine(clsGraphLine& line, QWidget* parent);

protected:
    void LoadSettings() override;
    void ApplySettings() override;

private:
    void ApplyLanguageCaptions();

    clsGraphLine& m_Line;
    ctrlDropDownPick* m_ctrlDDLineProperties = nullptr;
};

} // namespace sorvala
