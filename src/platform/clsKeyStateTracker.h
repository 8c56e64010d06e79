#pragma once
#include <QObject>
#include <QSet>

#include <memory>

namespace sorvala {

// Whether a key or mouse button is held at this moment, by its virtual-key code
// (1 left, 2 right, 4 middle button, 16 Shift, 17 Ctrl, 18 Alt, 65..90 letters ...).
class IKeyState {
public:
    virtual ~IKeyState() = default;
    virtual bool IsKeyDown(qint32 virtualKey) const = 0;
};

// Tracks presses and releases seen by the whole application (an event filter on
// the application object); modifiers and mouse buttons come from the application's
// own current state. A key released while another program had the focus is
// forgotten when this program loses the focus.
class clsKeyStateTracker : public QObject, public IKeyState {
    Q_OBJECT
public:
    explicit clsKeyStateTracker(QObject* parent = nullptr);
    bool IsKeyDown(qint32 virtualKey) const override;

    // The virtual-key code of a Qt key; 0 for a key without one.
    static qint32 VirtualKeyFromQtKey(int qtKey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSet<qint32> m_Down;
};

// The key-state source that IsKeyDown asks. The program installs the tracker at
// start; tests install fakes. Without one, the first question installs the tracker.
void SetKeyStateSource(std::shared_ptr<IKeyState> source);
IKeyState& KeyStateSource();
// Makes and installs the application-wide tracker (needs the application object).
void InstallKeyStateTracker();

} // namespace sorvala
