#pragma once
#include <QDateTime>
#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace sorvala {

class clsDataFile;

// The in-house editor of the batch code, material and log reference stored inside
// the session's data files. Each ticked file gets a backup, the chosen fields
// written and a line in the change log; the session's own data stays as it was
// until the files are imported again. Its texts are fixed English.
class frmKXEditFileInfo : public QDialog {
    Q_OBJECT
public:
    explicit frmKXEditFileInfo(QWidget* parent = nullptr);
    ~frmKXEditFileInfo() override;

    // Fills the form from the session's data files, shows it modally and gives false.
    bool UpdateFileInfo();
    // Fills the list from the session's data files, in their order.
    void FillFileList();

    // The clock of the backups and the log (tests fix it).
    void SetClock(std::function<QDateTime()> clock) { m_Clock = std::move(clock); }

    QTreeWidget* lvwFileList() const { return m_List; }
    QCheckBox* chkBatch() const { return m_ChkBatch; }
    QCheckBox* chkMaterial() const { return m_ChkMaterial; }
    QCheckBox* chkLogRef() const { return m_ChkLogRef; }
    QPlainTextEdit* txtCurrentBatchCode() const { return m_CurBatch; }
    QPlainTextEdit* txtCurrentMaterial() const { return m_CurMaterial; }
    QPlainTextEdit* txtCurrentLogRef() const { return m_CurLogRef; }
    QLineEdit* txtNewBatchCode() const { return m_NewBatch; }
    QLineEdit* txtNewMaterial() const { return m_NewMaterial; }
    QLineEdit* txtNewLogRef() const { return m_NewLogRef; }
    QLabel* lblUpdateBatchCode() const { return m_WarnBatch; }
    QLabel* lblUpdateMaterial() const { return m_WarnMaterial; }
    QLabel* lblUpdateLogRef() const { return m_WarnLogRef; }
    QPushButton* cmdUpdateFiles() const { return m_Update; }
    QPushButton* cmdClose() const { return m_Close; }

    // Runs the update over the ticked rows, as the button does.
    void UpdateTickedFiles();

private:
    void ItemChecked();
    void UpdateState();
    std::shared_ptr<clsDataFile> RowFile(const QTreeWidgetItem* item) const;
    qint32 TickedCount() const;

    std::vector<std::shared_ptr<clsDataFile>> m_Files;
    qint32 m_TickedCount = 0;
    QString m_NewBatchValue;
    QString m_NewMaterialValue;
    QString m_NewLogRefValue;
    std::function<QDateTime()> m_Clock;

    QTreeWidget* m_List = nullptr;
    QGroupBox* m_Frame = nullptr;
    QCheckBox* m_ChkBatch = nullptr;
    QCheckBox* m_ChkMaterial = nullptr;
    QCheckBox* m_ChkLogRef = nullptr;
    QPlainTextEdit* m_CurBatch = nullptr;
    QPlainTextEdit* m_CurMaterial = nullptr;
    QPlainTextEdit* m_CurLogRef = nullptr;
    QLineEdit* m_NewBatch = nullptr;
    QLineEdit* m_NewMaterial = nullptr;
    QLineEdit* m_NewLogRef = nullptr;
    QLabel* m_WarnBatch = nullptr;
    QLabel* m_WarnMaterial = nullptr;
    QLabel* m_WarnLogRef = nullptr;
    QPushButton* m_Update = nullptr;
    QPushButton* m_Close = nullptr;
    bool m_Filling = false;
};

} // namespace sorvala
