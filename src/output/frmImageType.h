#pragma once
#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace sorvala {

// The image output dialog: the output type (JPEG, GIF, TIFF, BMP, PNG or the
// clipboard), the picture's size, the JPEG quality and whether to open the
// file after saving. Its texts are fixed English.
class frmImageType : public QDialog {
    Q_OBJECT
public:
    explicit frmImageType(QWidget* parent = nullptr);

    // Shows the dialog modally with the caller's choices. True when the user
    // saved (any way of closing but Cancel), and then the four arguments hold
    // the user's choices; false on Cancel, the arguments kept.
    bool GetImageType(qint32& fileType, qint32& resolution, qint32& quality, bool& openAfterSave);

    // The dialog's state while it is shown.
    qint32 FileType() const { return m_FileType; }
    void FileType(qint32 value) { m_FileType = value; }
    qint32 Resolution() const { return m_Resolution; }
    qint32 Quality() const { return m_Quality; }
    bool OpenAfterSave() const { return m_OpenAfterSave; }
    bool Cancelled() const { return m_Cancelled; }
    // Clamps the value to 1..99, stores it and shows it on the scroll bar and
    // in the text box.
    void SetQuality(qint32 value);
    // Enables the quality controls for JPEG only and "Open File After Save"
    // except for the clipboard and no type; the clipboard falls back from
    // 6000 to 4000 points wide. Runs after every change of the controls.
    void UpdateControls();

    // The controls, by their roles.
    QRadioButton* optType(qint32 index) const { return m_optType.at(static_cast<size_t>(index)); }
    QScrollBar* hsbQuality() const { return m_hsbQuality; }
    QLineEdit* txtQuality() const { return m_txtQuality; }
    QComboBox* cboResolution() const { return m_cboResolution; }
    QCheckBox* chkOpenAfterSave() const { return m_chkOpenAfterSave; }
    QPushButton* cmdSave() const { return m_cmdSave; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    // "Quality:", "Lower Quality", "Better Quality", "Larger File", "Smallest File".
    const std::array<QLabel*, 5>& QualityLabels() const { return m_QualityLabels; }

private:
    void TypeChosen(qint32 index);
    void ResolutionChosen(int listIndex);
    void FillResolutionList();
    void SelectResolution(qint32 code);

    qint32 m_FileType = -1;
    qint32 m_Resolution = 1;
    qint32 m_Quality = 75;
    bool m_OpenAfterSave = true;
    bool m_Cancelled = false;

    std::array<QRadioButton*, 6> m_optType{};
    QScrollBar* m_hsbQuality = nullptr;
    QLineEdit* m_txtQuality = nullptr;
    std::array<QLabel*, 5> m_QualityLabels{};
    QComboBox* m_cboResolution = nullptr;
    QCheckBox* m_chkOpenAfterSave = nullptr;
    QPushButton* m_cmdSave = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};

} // namespace sorvala
