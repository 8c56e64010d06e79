#pragma once
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace sorvala {

class clsGraphRange;

// Edits one axis range: minimum, maximum and major unit, each with an "Auto"
// box, beside the data range; the two data buffers and "Ensure Zero Value" lie
// outside the control's fixed 216 × 114 pixels and travel through load and save.
class ctrlEditRange : public QWidget {
    Q_OBJECT
public:
    explicit ctrlEditRange(QWidget* parent = nullptr);

    // Fills every control from the range; raises nothing.
    void LoadValues(const clsGraphRange& range);
    // Writes the controls' values into the range; true when any of its values changed.
    bool SaveValues(clsGraphRange& range);
    // The last value written (false until first written).
    bool Enabled() const { return m_Enabled; }
    void Enabled(bool value);

    // The value shown for a number, with the decimals the range editor gives it.
    static QString FormatRangeText(float value);
    // The text's number rounded to the decimals it would be shown with; the
    // value is left as it is when the text is not a number. Always true.
    static bool GetTextValue(const QString& text, float& value);

    // The parts a user works, for tests.
    QCheckBox* MinAutoBox() const { return m_chkMinValAuto; }
    QCheckBox* MaxAutoBox() const { return m_chkMaxValAuto; }
    QCheckBox* MajorUnitAutoBox() const { return m_chkMajorUnitAuto; }
    QCheckBox* EnsureZeroBox() const { return m_chkEnsureZeroValue; }
    QLineEdit* MinBox() const { return m_txtMinVal; }
    QLineEdit* MaxBox() const { return m_txtMaxVal; }
    QLineEdit* MajorUnitBox() const { return m_txtMajorUnit; }
    QLineEdit* MinBufferBox() const { return m_txtMinBuffer; }
    QLineEdit* MaxBufferBox() const { return m_txtMaxBuffer; }
    QLabel* DataMinLabel() const { return m_lblDataRangeMin; }
    QLabel* DataMaxLabel() const { return m_lblDataRangeMax; }

signals:
    // After the user changed a value or a box; never while loading.
    void ValuesChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateControlStates();
    void ShowTextState(QLineEdit& box, bool active);
    void NotifyChanged();
    void ValueEdited(QCheckBox& autoBox);

    QCheckBox* m_chkMinValAuto = nullptr;
    QLineEdit* m_txtMinVal = nullptr;
    QLabel* m_lblDataRangeMin = nullptr;
    QCheckBox* m_chkMaxValAuto = nullptr;
    QLineEdit* m_txtMaxVal = nullptr;
    QLabel* m_lblDataRangeMax = nullptr;
    QCheckBox* m_chkMajorUnitAuto = nullptr;
    QLineEdit* m_txtMajorUnit = nullptr;
    QLineEdit* m_txtMinBuffer = nullptr;
    QLineEdit* m_txtMaxBuffer = nullptr;
    QCheckBox* m_chkEnsureZeroValue = nullptr;
    bool m_Loading = false;
    bool m_Enabled = false;
};

} // namespace sorvala
