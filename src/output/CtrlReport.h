#pragma once
#include "model/IDataGroupViews.h"

#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace sorvala {

class clsDataGroupObject;
class clsDataReport;
class clsStringList;
class ctrlGCanvasWidget;

// The view of a data group's report: a panel of the report's settings at the
// left and the page canvas the report is drawn on filling the rest. Every
// change on the panel is written into the linked report, which is then drawn
// again; the panel reads the report whenever another report is linked.
class CtrlReport : public QWidget, public IReportView {
    Q_OBJECT
public:
    // The panel's size in logical pixels.
    static constexpr int kPanelWidth = 221;
    static constexpr int kPanelHeight = 489;

    explicit CtrlReport(QWidget* parent = nullptr);
    ~CtrlReport() override;

    // IReportView
    ctrlGCanvas* CtrlCanvas() const override;
    // Takes the report object (unless it is the one linked already), puts the
    // installed template logo on it and fills the panel from it.
    void LinkDataGroupObject(const std::shared_ptr<clsDataGroupObject>& object) override;

    // Lets go of the report object and its report.
    void Master_ClearSession();
    std::shared_ptr<clsDataGroupObject> DataGroupObject() const { return m_DataGroupObject.lock(); }
    std::shared_ptr<clsDataReport> Report() const { return m_Report.lock(); }
    ctrlGCanvasWidget* CanvasWidget() const { return m_Canvas; }
    // The installed template logo ("" when none is installed).
    static QString TemplateLogoPath();

    // The panel's controls.
    QWidget* picReportControls() const { return m_Panel; }
    QGroupBox* fraScreen() const { return m_fraScreen; }
    QGroupBox* fra(int index) const { return m_fra.at(size_t(index)); }
    QGroupBox* fraPrint() const { return m_fraPrint; }
    QCheckBox* chkScreenFitToWidth() const { return m_chkScreenFitToWidth; }
    QCheckBox* chkReportIncludeIndexTable() const { return m_chkReportIncludeIndexTable; }
    QPushButton* cmdReportEditTable() const { return m_cmdReportEditTable; }
    QCheckBox* chkReportSignatureBlock() const { return m_chkReportSignatureBlock; }
    QCheckBox* chkReportIncludeUserComment() const { return m_chkReportIncludeUserComment; }
    QPushButton* cmdReportEditUserComment() const { return m_cmdReportEditUserComment; }
    QCheckBox* chkShowTitle() const { return m_chkShowTitle; }
    QListWidget* lstTitleOptions() const { return m_lstTitleOptions; }
    QToolButton* cmdUp() const { return m_cmdUp; }
    QToolButton* cmdDn() const { return m_cmdDn; }
    QLabel* lblLocation() const { return m_lblLocation; }
    QRadioButton* optTitleLocation(int index) const { return m_optTitleLocation.at(size_t(index)); }
    QPushButton* cmdPrint() const { return m_cmdPrint; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetCaptions();
    void FillControls();
    void AddTitleOptionItem(QListWidget& list, clsStringList& titleOptions, qint32 id);
    void UpdateTitleControls();
    void SetLogoFile(const QString& path, bool redraw);
    // The owning group draws its current object again.
    void Redraw();
    // The report object draws itself again.
    void UpdateScreen();
    // A setting of the report was changed by the user: the session is marked
    // changed, and the group's current object (else the report alone) redrawn.
    void SettingChanged(bool wholeGroup);
    void PlaceCanvas();

    void lstTitleOptions_Click();
    void MoveTitleOption(int offset);
    void chkShowTitle_Click();
    void optTitleLocation_Click(int index);
    void chkReportSignatureBlock_Click();
    void chkReportIncludeUserComment_Click();
    void cmdReportEditUserComment_Click();
    void chkReportIncludeIndexTable_Click();
    void cmdReportEditTable_Click();
    void chkScreenFitToWidth_Click();
    void cmdPrint_Click();
    void Canvas_PictureResized();

    std::weak_ptr<clsDataGroupObject> m_DataGroupObject;
    std::weak_ptr<clsDataReport> m_Report;
    bool m_Filling = false;

    QWidget* m_Panel = nullptr;
    ctrlGCanvasWidget* m_Canvas = nullptr;
    QGroupBox* m_fraScreen = nullptr;
    std::array<QGroupBox*, 2> m_fra{};
    QGroupBox* m_fraPrint = nullptr;
    QCheckBox* m_chkScreenFitToWidth = nullptr;
    QCheckBox* m_chkReportIncludeIndexTable = nullptr;
    QPushButton* m_cmdReportEditTable = nullptr;
    QCheckBox* m_chkReportSignatureBlock = nullptr;
    QCheckBox* m_chkReportIncludeUserComment = nullptr;
    QPushButton* m_cmdReportEditUserComment = nullptr;
    QCheckBox* m_chkShowTitle = nullptr;
    QListWidget* m_lstTitleOptions = nullptr;
    QToolButton* m_cmdUp = nullptr;
    QToolButton* m_cmdDn = nullptr;
    QLabel* m_lblLocation = nullptr;
    std::array<QRadioButton*, 2> m_optTitleLocation{};
    QPushButton* m_cmdPrint = nullptr;
};

} // namespace sorvala
