#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace sorvala {

// Watches mouse presses and keystrokes and reports presses outside a given form.
// It is an application-wide event filter, so it sees only the program's own
// windows: a click in another program's window cannot be seen on this desktop
// and raises nothing.
class clsMouseMonitor : public QObject {
    Q_OBJECT
public:
    explicit clsMouseMonitor(QObject* parent = nullptr);
    ~clsMouseMonitor() override;

    // Watches presses against the form (MonitorMouse) and keystrokes
    // (MonitorKeyboard); a second call replaces the first.
    void EnableHook(QWidget* Form, bool MonitorMouse, bool MonitorKeyboard);
    void DisableHook();
    bool Enabled() const { return m_Enabled; }

signals:
    // A left, right or middle press outside the watched form.
    void ClickNotOver();
    // A key pressed or released (KeyUp) in one of the program's windows: its
    // virtual-key code and whether Alt was held.
    void KeyPressed(qint32& KeyCode, bool& KeyUp, bool& Alt);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_Form;
    bool m_Mouse = false;
    bool m_Keyboard = false;
    bool m_Enabled = false;
};

} // namespace sorvala
