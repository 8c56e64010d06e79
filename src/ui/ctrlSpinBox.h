#pragma once
#include "ui/clsSpinBoxState.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QTimer;

namespace sorvala {

// A number box with up and down buttons and a units label: the value lies on a
// grid from Min in steps of StepSize; a held button repeats ever faster; a typed
// number is taken over when the box is left or a button pressed.
class ctrlSpinBox : public QWidget {
    Q_OBJECT
public:
    explicit ctrlSpinBox(QWidget* parent = nullptr);
    ~ctrlSpinBox() override;

    bool Enabled() const;
    void Enabled(bool value);
    // The control's width in twips.
    qint32 CtrlWidth() const;
    void CtrlWidth(qint32 twips);
    float Min() const { return m_State.Min(); }
    void Min(float value) { m_State.Min(value); }
    float Max() const { return m_State.Max(); }
    void Max(float value) { m_State.Max(value); }
    float Value() const { return m_State.Value(); }
    void Value(float value) { m_State.Value(value); }
    float StepSize() const { return m_State.StepSize(); }
    void StepSize(float value) { m_State.StepSize(value); }
    QString TextFormat() const { return m_State.TextFormat(); }
    void TextFormat(const QString& value) { m_State.TextFormat(value); }
    QString UnitsText() const { return m_State.UnitsText(); }
    void UnitsText(const QString& value);
    // 0 left, 1 right, 2 centre.
    qint32 TextAlign() const;
    void TextAlign(qint32 value);
    bool AppearenceFlat() const;
    void AppearenceFlat(bool value);

    // The six stored properties; reading sets the fields only.
    void ReadProperties(const QVariantMap& bag) { m_State.ReadProperties(bag); }
    QVariantMap WriteProperties() const { return m_State.WriteProperties(); }

    // For tests: the grid and repeat state, and the parts a user touches.
    clsSpinBoxState& State() { return m_State; }
    QLineEdit* TextBox() const { return m_txtValue; }
    QWidget* UpButton() const;
    QWidget* DownButton() const;
    QWidget* DisabledPicture() const;
    QLabel* UnitsLabel() const { return m_lblUnits; }
    QTimer* RepeatTimer() const { return m_Timer; }

signals:
    // After a step or commit that changed the value, and while a typed number
    // differs from it; the argument is the stored value.
    void ValueChanged(float& value);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Layout();
    void SyncTimer();

    clsSpinBoxState m_State;
    QLineEdit* m_txtValue = nullptr;
    QLabel* m_picUp = nullptr;
    QLabel* m_picDn = nullptr;
    QLabel* m_picDisabled = nullptr;
    QLabel* m_lblUnits = nullptr;
    QTimer* m_Timer = nullptr;
    bool m_InLayout = false;
};

} // namespace sorvala
