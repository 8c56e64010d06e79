#pragma once
#include <QMainWindow>

namespace sorvala {

class KeyedGrid;
class ctrlGCanvasWidget;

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
    // Refills the data-file overview from the session's files when fileOverview
    // is set; the index overview has no grid in this window yet.
    void PopulateIndexOverview(bool fileOverview, bool indexOverview);
    KeyedGrid* FileOverviewGrid() const { return m_FileOverview; }
    // The page canvas of the current data-group object.
    ctrlGCanvasWidget* GCanvas() const { return m_GCanvas; }

signals:
    void StatusPanelTextChanged(const QString& text);

protected:
    // Closing stores the window's state and normal size for the next start.
    void closeEvent(QCloseEvent* event) override;

private:
    KeyedGrid* m_FileOverview;
    ctrlGCanvasWidget* m_GCanvas;
    bool m_PositionRestored = false;
};

} // namespace sorvala
