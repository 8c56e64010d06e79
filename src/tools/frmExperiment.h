#pragma once
#include "foundation/clsLimitedValueSingle.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace sorvala {

// A developer form that edits one bounded setting: a trigger threshold. A typed
// text that passes the check becomes the new value; "Set as the used value"
// copies the new value to the used value shown below it.
class frmExperiment : public QDialog {
    Q_OBJECT
public:
    explicit frmExperiment(QWidget* parent = nullptr);

    // True when the new value differs from the value the form started with.
    bool WasValueAltered() const { return m_NewValue != m_StartValue; }
    float StartValue() const { return m_StartValue; }
    float NewValue() const { return m_NewValue; }
    float UsedValue() const { return m_UsedValue; }
    const clsLimitedValueSingle& Setting() const { return m_Setting; }

    QLineEdit* txtTriggerThresholdValue() const { return m_Text; }
    QLineEdit* txtUsedValue() const { return m_UsedText; }
    QPushButton* cmdGetDefault() const { return m_GetDefault; }
    QPushButton* cmdSetAs() const { return m_SetAs; }
    QPushButton* cmdError() const { return m_Error; }

private:
    void SetValue(float value);
    void CheckText(const QString& text);

    clsLimitedValueSingle m_Setting;
    float m_StartValue = 0.0F;
    float m_NewValue = 0.0F;
    float m_UsedValue = 0.0F;
    bool m_Setting_Value = false;
    QLineEdit* m_Text = nullptr;
    QLineEdit* m_UsedText = nullptr;
    QPushButton* m_GetDefault = nullptr;
    QPushButton* m_SetAs = nullptr;
    QPushButton* m_Error = nullptr;
};

} // namespace sorvala
