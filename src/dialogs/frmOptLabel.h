#pragma once
#include "dialogs/PropertyDialog.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace sorvala {

class clsGraphLabel;
class ctrlDropDownPick;
class ctrlFont;
class ctrlSpinBox;

// Label Options of one label on a page: a free label, a legend entry's label
// or a series point's value label. Text, font, box, position and size, and the
// leader line. Only a free label's text is typed here; the others show theirs.
// A point label's format can be given to every point label of its series.
class frmOptLabel : public PropertyDialog {
    Q_OBJECT
public:
    frmOptLabel(clsGraphLabel& label, QWidget* parent);

    static bool EditLabel(clsGraphLabel& label, QWidget* parent);

    QPushButton* ApplyToAllButton() const { return m_cmdApplyToAllSeriesPointLabels; }

protected:
    void SetupForm() override;
    void LoadSettings() override;
    void ApplySettings() override;
    void ChangedSet() override { UpdateControlStates(); }

private:
    void UpdateControlStates();
    void ApplyToAllSeriesPointLabels();
    bool IsFreeLabel() const;

    clsGraphLabel& m_Label;
    QPlainTextEdit* m_txtText = nullptr;
    QTabWidget* m_tabOptions = nullptr;
    ctrlFont* m_ctrlFont = nullptr;
    QCheckBox* m_chkBackColour = nullptr;
    ctrlDropDownPick* m_ctrlBackColour = nullptr;
    QCheckBox* m_chkBorderPen = nullptr;
    ctrlDropDownPick* m_ctrlBorderPen = nullptr;
    ctrlSpinBox* m_ctrlSpinXPadding = nullptr;
    ctrlSpinBox* m_ctrlSpinYPadding = nullptr;
    ctrlSpinBox* m_ctrlSpinLeft = nullptr;
    ctrlSpinBox* m_ctrlSpinTop = nullptr;
    QCheckBox* m_chkFitToText = nullptr;
    ctrlSpinBox* m_ctrlSpinWidth = nullptr;
    ctrlSpinBox* m_ctrlSpinHeight = nullptr;
    QLabel* m_lblWidth = nullptr;
    QLabel* m_lblHeight = nullptr;
    QCheckBox* m_chkShowPointer = nullptr;
    ctrlDropDownPick* m_ctrlDDLineProperties = nullptr;
    QPushButton* m_cmdApplyToAllSeriesPointLabels = nullptr;
};

} // namespace sorvala
