#pragma once
#include <QDialog>
#include <QDateTime>

#include <memory>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace sorvala {

class clsDataFile;

// Everything one imported data file records about its test, as a property list
// in sections (file, warnings, sample, program, test events, equations,
// calibrations; in-house also the instrument PC, the interface board and air
// unit, and the equation log), under a list of the session's files to switch
// between. Opened modally from the file overview; it writes nothing.
class frmFileInformation : public QDialog {
    Q_OBJECT
public:
    explicit frmFileInformation(QWidget* parent = nullptr);
    ~frmFileInformation() override;

    // Fills both lists for the file and shows the window modally; true once it
    // has been closed.
    bool ShowFileInfo(const std::shared_ptr<clsDataFile>& dataFile);

    // The session's files, one row each (tag: the file's UID), the given file's
    // row selected, else the first.
    void PopulateFileList(const clsDataFile* dataFile);
    // The property list of the file, which becomes the shown file.
    void PopulateFileInfo(const std::shared_ptr<clsDataFile>& dataFile);

    // A click on a file row: its file's properties, when the file is still in
    // the session.
    void FileRowClicked(QTreeWidgetItem* row);
    // A click on a property row keeps its value; a double click on the list puts
    // the last kept value on the clipboard (nothing before any click).
    void PropertyRowClicked(QTreeWidgetItem* row);
    void PropertyListDoubleClicked();

    // The calibration date with how many calendar months it lies before the test.
    static QString CalibrationAgeText(const QDateTime& calibration, const QDateTime& test);

    std::shared_ptr<clsDataFile> ShownDataFile() const { return m_ShownDataFile; }
    const QString& LastClickedValue() const { return m_LastClickedValue; }
    QTreeWidget* lvwFileList() const { return m_lvwFileList; }
    QTreeWidget* lvwFileInfo() const { return m_lvwFileInfo; }
    QCheckBox* chkIncludeEvents() const { return m_chkIncludeEvents; }
    QPushButton* cmdSaveProgram() const { return m_cmdSaveProgram; }
    QPushButton* cmdClose() const { return m_cmdClose; }

public slots:
    // Closing (Close or the close box) keeps the window's size for next time.
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutControls();
    void FitColumns();
    void ViewProgram();

    std::shared_ptr<clsDataFile> m_ShownDataFile;
    QString m_LastClickedValue;
    QGroupBox* m_fraFileList;
    QTreeWidget* m_lvwFileList;
    QGroupBox* m_fraInfo;
    QTreeWidget* m_lvwFileInfo;
    QCheckBox* m_chkIncludeEvents;
    QPushButton* m_cmdSaveProgram;
    QPushButton* m_cmdClose;
};

} // namespace sorvala
