#pragma once
#include <QObject>

namespace sorvala {

// The state the status bar shows beside its text: Num Lock and Caps Lock as the
// desktop's keyboard reports its lock indicators, and the program's own insert
// state, which each press of the Insert key turns over. Only a desktop that
// reports its indicators (see WatchLockIndicators) makes the two lock states
// known; elsewhere they stay unknown rather than guessed from the keys pressed
// while this program had the focus.
class clsLockKeyTracker : public QObject {
    Q_OBJECT
public:
    explicit clsLockKeyTracker(QObject* parent = nullptr);
    ~clsLockKeyTracker() override;

    // Whether NumLock and CapsLock mean anything.
    bool IndicatorsKnown() const { return m_Known; }
    bool NumLock() const { return m_Known && m_NumLock; }
    bool CapsLock() const { return m_Known && m_CapsLock; }
    bool InsertMode() const { return m_InsertMode; }

    // The indicators as the desktop reports them (known false: it cannot say).
    void SetIndicators(bool known, bool numLock, bool capsLock);
    void SetInsertMode(bool on);

signals:
    // One of the states above changed.
    void Changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_Known = false;
    bool m_NumLock = false;
    bool m_CapsLock = false;
    bool m_InsertMode = false;
};

// The program's tracker, made on first use; it watches the key presses of the
// whole application from then on.
clsLockKeyTracker& LockKeyTracker();

} // namespace sorvala
