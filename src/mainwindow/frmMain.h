#pragma once
#include <QMainWindow>

namespace sorvala {

// The program's main window.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    void FormInit();
    void FormShow();
    // Loads a session through the application object; a failed load is reported
    // in a message box with the reasons the load gave.
    void LoadSession(const QString& path);
    // The status refresh after start-up.
    void UpdateStatus();
    // The first panel of the status bar.
    void SetStatusPanelText(const QString& text);
    QString StatusPanelText() const;

signals:
    void StatusPanelTextChanged(const QString& text);

protected:
    // Closing stores the window's state and normal size for the next start.
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_PositionRestored = false;
};

} // namespace sorvala
