#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

namespace sorvala {

// Staff install a beta build from the in-house share: the form lists the share's
// beta setup programs, and the chosen one is handed to the share's updater. Both
// files must carry a valid signature of the update key; nothing else is started.
class frm_KX_UpdateBeta : public QDialog {
    Q_OBJECT
public:
    explicit frm_KX_UpdateBeta(QWidget* parent = nullptr);

    // Fills the list and shows the form modally; True when the updater was started.
    bool CheckForBetaUpdate();

    QLabel* lblInstalledVersion() const { return m_InstalledVersion; }
    QListWidget* lstAvailableEXEs() const { return m_List; }
    QPushButton* cmdUpdateApplication() const { return m_Install; }
    QPushButton* cmdCancel() const { return m_Cancel; }
    QString SelectedFileName() const { return m_SelectedFileName; }

    // The updater below the share.
    static QString UpdaterRelativePath() { return QStringLiteral("Update/KX7SoftwareUpdate_v1.exe"); }

private:
    void FillBetaList();
    bool StartBetaUpdate();
    void cmdUpdateApplication_Click();

    bool m_Result = false;
    QString m_SelectedFileName;
    QLabel* m_InstalledVersion = nullptr;
    QListWidget* m_List = nullptr;
    QPushButton* m_Install = nullptr;
    QPushButton* m_Cancel = nullptr;
};

} // namespace sorvala
