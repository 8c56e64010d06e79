#pragma once
#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace sorvala {

class clsStringList;

// Makes a new data group from imported files ticked in a list: it only reads
// the session's data files and returns the choice (program type, tab name,
// the files' UIDs). Resizable, with a minimum size, and its place remembered.
class frmNewMainGraph : public QDialog {
    Q_OBJECT
public:
    // True when the user pressed Create (the arguments are written only then);
    // an empty session shows a message and returns false. Create is enabled
    // only while a row is ticked, so the list is never empty.
    static bool CreateNewMainGraph(qint32& programTypeId, QString& tabName, std::shared_ptr<clsStringList>& fileUIDs);

    explicit frmNewMainGraph(QWidget* parent = nullptr);
    ~frmNewMainGraph() override;

    static constexpr int kMinWidth = 654;
    static constexpr int kMinHeight = 413;

    // Runs the opening's set-up with a wanted program type (as the entry does).
    void Open(qint32 programTypeId);

    QCheckBox* FilterBox() const { return m_chkFilterByProgramType; }
    QComboBox* ProgramTypeList() const { return m_cmbProgramType; }
    QLineEdit* TabNameBox() const { return m_txtTabName; }
    QTreeWidget* FileList() const { return m_lvwAvailableFiles; }
    QPushButton* SelectAllButton() const { return m_cmdSelectAll; }
    QPushButton* CreateButton() const { return m_cmdCreateGraph; }
    bool AutoNaming() const { return m_AutoNaming; }
    qint32 ProgramTypeId() const { return m_ProgramTypeId; }
    bool Result() const { return m_Result; }
    QString TabName() const { return m_TabName; }
    std::shared_ptr<clsStringList> FileUIDs() const { return m_FileUIDs; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyLanguageCaptions();
    void PlaceCaptionedControls();
    void InitialiseForm();
    void SetupListColumns();
    void PopulateFileList(qint32 programTypeId);
    QString BuildAutoTabName() const;
    void UpdateAutoTabName();
    // Grey while the name follows the automatic one (and the box is not being typed in).
    void SetTabNameBackColour(bool gotFocus);
    void EnableProgramTypeList();
    std::shared_ptr<clsStringList> GetTickedFileIDs() const;
    void UpdateCreateButton();
    void LayoutControls();
    void SelectAll();
    void Create();

    qint32 m_ProgramTypeId = 0;
    bool m_Filter = false;
    bool m_AutoNaming = true;
    QString m_AutoName;
    QString m_TabName;
    std::shared_ptr<clsStringList> m_FileUIDs;
    bool m_Result = false;
    bool m_FirstActivation = true;

    QGroupBox* m_fraNewGraph = nullptr;
    QCheckBox* m_chkFilterByProgramType = nullptr;
    QComboBox* m_cmbProgramType = nullptr;
    QLineEdit* m_txtTabName = nullptr;
    QTreeWidget* m_lvwAvailableFiles = nullptr;
    QPushButton* m_cmdSelectAll = nullptr;
    QPushButton* m_cmdCreateGraph = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};

} // namespace sorvala
