#pragma once
#include <QWidget>

#include <memory>

class QLineEdit;
class QToolButton;

namespace sorvala {

class clsGraph;
class IVariablePicker;

// Shows one chosen variable as text with a drop button; a left press on either
// opens the variable picker at the text box, and a pick becomes the value.
class ctrlDropDown : public QWidget {
    Q_OBJECT
public:
    explicit ctrlDropDown(QWidget* parent = nullptr);
    ~ctrlDropDown() override;

    // The context of the choice and the current value; raises nothing.
    // tIncVarious is accepted and not used.
    void Init(const QString& tDDVariableName, qint32 tDDType, qint32 tDDLocation, qint32 tValueID,
              const QString& tValueText, bool tIncNone, bool tIncVarious, std::shared_ptr<clsGraph> tGraph);
    // A new value without a pick; raises nothing.
    void SetValues(qint32 tValueID, const QString& tText);
    qint32 ValueID() const { return m_ValueID; }
    QString ValueText() const { return m_ValueText; }
    bool Enabled() const { return m_Enabled; }
    void Enabled(bool value);

    // The parts a user presses, for tests.
    QLineEdit* TextBox() const { return m_txtValue; }
    QToolButton* DropButton() const { return m_cmdDropDown; }
    bool HoldsPicker() const { return static_cast<bool>(m_Picker); }

signals:
    // After the user picked an entry, with the stored id and text.
    void ValueChanged(qint32& valueID, QString& valueText);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenPicker();
    void PickerChanged(qint32& rValueID, QString& rText);
    void ReleasePicker();
    void ApplyEnabled();
    void Layout();
    void ShowValueText();

    QLineEdit* m_txtValue = nullptr;
    QToolButton* m_cmdDropDown = nullptr;
    QString m_VariableName;
    qint32 m_ListType = 2;
    qint32 m_ListLocation = 1;
    qint32 m_ValueID = 0;
    QString m_ValueText;
    bool m_IncludeNone = false;
    std::shared_ptr<clsGraph> m_Graph;
    bool m_Enabled = true;
    std::shared_ptr<IVariablePicker> m_Picker;
    bool m_InLayout = false;
};

} // namespace sorvala
