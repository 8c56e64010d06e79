#pragma once
#include <QDialog>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace sorvala {

class ctrlDropDownPick;
class ctrlSpinBox;

// The frame of the property dialogs: an edited object, the `Changed` flag that
// drives Apply, the applied flag the entry returns, and OK, Cancel and Apply in
// that order on the bottom row. What varies between the dialogs is one set of
// rules each dialog gives, not copies of the logic.
class PropertyDialog : public QDialog {
    Q_OBJECT
public:
    struct Rules {
        // The set-up (tabs, ranges, hidden rows) runs before the load; else after it.
        bool setupBeforeLoad = true;
        // The load clears the applied flag; else it is cleared just before showing.
        bool loadClearsApplied = true;
        // Apply runs the load again after the redraw.
        bool applyReloads = false;
        // The write-back ends by clearing `Changed`.
        bool writeClearsChanged = false;
        // OK and Apply write only pending changes; else they always write.
        bool writeOnlyWhenChanged = false;
        // The load clears `Changed` without its setter, so Apply keeps the state
        // it has (enabled from the opening on).
        bool applyEnabledThroughout = false;
    };

    // The dialogs built on the frame, each with its row of rules.
    enum class Kind { Graph, Axis, ChartTitle, Legend, Line, Label, Table };
    static Rules RulesOf(Kind kind);

    PropertyDialog(Kind kind, QWidget* parent);

    // Runs the set-up and the load in the dialog's order, shows the dialog
    // modally and returns the applied flag.
    bool Edit();

    bool Changed() const { return m_Changed; }
    void Changed(bool value);
    bool Applied() const { return m_Applied; }

    QPushButton* OKButton() const { return m_cmdOK; }
    QPushButton* CancelButton() const { return m_cmdCancel; }
    QPushButton* ApplyButton() const { return m_cmdApply; }

protected:
    // The controls from the model.
    virtual void LoadSettings() = 0;
    // The model from the controls (the frame sets the applied flag after it).
    virtual void ApplySettings() = 0;
    // Once per opening: tabs, ranges and rows that do not apply.
    virtual void SetupForm() {}
    // Runs after every setting of `Changed` (Apply already follows it).
    virtual void ChangedSet() {}

    // Where a dialog puts its controls, above the button row.
    QVBoxLayout* Body() const { return m_Body; }
    // The bottom row, for a dialog that puts buttons of its own there.
    QHBoxLayout* ButtonRow() const { return m_ButtonRow; }

    // The frame's procedures, for the dialogs' own buttons.
    void Load();
    void WriteBack();
    // Apply's action: write-back, redraw of the main window's page, and the
    // reload where the dialog's rules say so.
    void ApplyAction();
    // Connect every input's change to this.
    void MarkChanged() { Changed(true); }

    // Controls made the one way every dialog wants them: named for tests, sized
    // for layouts, their change wired to `Changed`.
    ctrlDropDownPick* NewPicker(const QString& name);
    ctrlSpinBox* NewSpinBox(const QString& name, float min, float max, float step, const QString& units);
    // A caption looked up with an empty default text.
    QLabel* NewLabel(qint32 stringId, const QString& name = QString());

private:
    void OKClicked();

    Rules m_Rules;
    bool m_Changed = false;
    bool m_Applied = false;
    QVBoxLayout* m_Body = nullptr;
    QHBoxLayout* m_ButtonRow = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdApply = nullptr;
};

} // namespace sorvala
