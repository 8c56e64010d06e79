#pragma once
#include <QWidget>

class QComboBox;
class QLabel;
class QTreeWidget;

namespace sorvala {

class clsSplit;

// A small window of the session's data files, each with its number of test
// steps, beside a drop-down of the session's test programs, split by a bar
// from a list meant for a file's details. It is filled once, when made, and
// does not follow later imports; nothing in the program opens it.
class frmDataFileViewer : public QWidget {
    Q_OBJECT
public:
    explicit frmDataFileViewer(QWidget* parent = nullptr);
    ~frmDataFileViewer() override;

    void ApplyLanguageCaptions();
    void SetupSplitter();
    void FillFileList();

    clsSplit* Split() const { return m_Split; }
    QWidget* picSplit() const { return m_picSplit; }
    QWidget* picLeft() const { return m_picLeft; }
    QWidget* picRight() const { return m_picRight; }
    QLabel* lbl() const { return m_lbl; }
    QComboBox* cmbFileTypes() const { return m_cmbFileTypes; }
    QTreeWidget* lvwFiles() const { return m_lvwFiles; }
    QTreeWidget* lvwFileInfo() const { return m_lvwFileInfo; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutLeftPane();
    void ShowFileTypeTip();

    QWidget* m_picSplit;
    QWidget* m_picLeft;
    QWidget* m_picRight;
    QLabel* m_lbl;
    QComboBox* m_cmbFileTypes;
    QTreeWidget* m_lvwFiles;
    QTreeWidget* m_lvwFileInfo;
    clsSplit* m_Split = nullptr;
};

} // namespace sorvala
