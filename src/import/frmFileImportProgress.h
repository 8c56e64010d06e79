#pragma once
#include <QDialog>
#include <QMetaObject>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace sorvala {

class clsDataFileList;
class clsStringList;

// The window an import shows while it runs: a bar over the queued files, a bar
// over the test steps of the file being read, the current file's name and
// folder, and one row per queued file with its result. It follows the import
// events of the data-file list it is bound to, shows itself when an import
// starts, hides at a clean end and stays open with the error count otherwise.
//
// From the start of an import to its end user input reaches only this window
// (and the message boxes it opens): the import runs on the user-interface thread
// and lets pending messages run, so a click elsewhere could change the lists
// being filled. The window lets messages run with user input after each event,
// so its own buttons answer during the import.
class frmFileImportProgress : public QDialog {
    Q_OBJECT
public:
    // Import statuses of the list's DataFileImportStatus.
    enum Status : qint32 {
        fisImport_Start = 0,
        fisImport_File = 1,
        fisImport_DataSet_List = 2,
        fisImport_DataSet = 3,
        fisImport_DataSet_End = 4,
        fisImport_End = 5,
        fisImport_File_Failed = 6,
    };

    // A failed file's row text: the reader's innermost reason in words (the
    // causes it was wrapped in and the file's own path left out, which the row
    // and its tool tip show), a position in the file kept as detail.
    static QString FailureRowText(const QString& reason, const QString& path);

    explicit frmFileImportProgress(QWidget* parent = nullptr);
    ~frmFileImportProgress() override;

    // Binds the window to the list's import events (a list bound before is let
    // go); the window stays as it is, normally hidden.
    void FormInit(const std::shared_ptr<clsDataFileList>& dataFileList);
    // Lets go of the bound list.
    void Master_ClearSession();
    // The handler of the list's import events.
    void e_DataFileList_DataFileImportStatus(qint32 tStatus, const QString& tStr, qint32 tValue,
                                             const std::shared_ptr<clsStringList>& tObject);

    // Seconds of a steady clock; the step rows are written at most once per
    // 0.03 s of it. Tests give a clock of their own.
    using Clock = std::function<double()>;
    void SetClock(Clock clock);

    // True from an import's start to its end.
    bool Importing() const { return m_Importing; }
    clsDataFileList* DataFileList() const { return m_DataFileList.get(); }

    QLabel* lblProcess() const { return m_lblProcess; }
    QLabel* lblFileName() const { return m_lblFileName; }
    QLabel* lblFilePath() const { return m_lblFilePath; }
    QProgressBar* barProcess() const { return m_barProcess; }
    QProgressBar* barFile() const { return m_barFile; }
    QTreeWidget* lvwProgress() const { return m_lvwProgress; }
    QLabel* lblErrors() const { return m_lblErrors; }
    QPushButton* cmdMoreLess() const { return m_cmdMoreLess; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

    // The bar's text: its value as a whole percentage of its range (halves away
    // from zero) followed by "%".
    static QString BarText(const QProgressBar& bar);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutForMore(bool more);
    void SetBar(QProgressBar& bar, qint32 value);
    // Lets the bars paint again (SetBar holds their paints back until a pump).
    void ReleaseBars();
    void WriteRowResult(const QString& text, qint32 colour);
    // A row that started reading and got no result failed before its data sets.
    void FinishStartedRow();
    void BeginBlockingInput();
    void EndBlockingInput();
    void cmdMoreLess_Click();
    void cmdCancel_Click();

    std::shared_ptr<clsDataFileList> m_DataFileList;
    QMetaObject::Connection m_Connection;
    Clock m_Clock;
    double m_LastRowUpdate = -1.0e9;
    double m_LastPump = -1.0e9;
    qint32 m_CurrentRow = -1;
    QString m_CurrentPath; // the file of the current row
    bool m_CurrentRowHasResult = true;
    bool m_Importing = false;
    bool m_FilterInstalled = false;

    QLabel* m_lblProcess;
    QLabel* m_lblFileName;
    QLabel* m_lblFilePath;
    QProgressBar* m_barProcess;
    QProgressBar* m_barFile;
    QTreeWidget* m_lvwProgress;
    QLabel* m_lblErrors;
    QPushButton* m_cmdMoreLess;
    QPushButton* m_cmdCancel;
};

} // namespace sorvala
