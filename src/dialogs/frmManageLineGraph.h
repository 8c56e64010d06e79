#pragma once
#include <QDialog>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace sorvala {

class clsGraph;
class clsStringList;
class ctrlDropDown;
class ctrlTextBox;

// Manage Graph: sets up one line graph in place — the Y, X and X-label values
// with their axis titles, the series grouping, the display method and plotting
// options, the series names, colours and order. A write-back runs on OK, on
// Apply, after every change while Auto Apply is ticked, and on Yes at the
// closing question.
class frmManageLineGraph : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog modally over `parent` and returns true when the last
    // write-back has not yet been passed on to the graph's data group (OK, or
    // Yes at the closing question); the caller then updates the group.
    static bool ManageGraph(clsGraph& graph, QWidget* parent);

    frmManageLineGraph(clsGraph& graph, QWidget* parent);
    ~frmManageLineGraph() override;

    // Loads the controls from the graph, stacks the frames and sizes the form.
    void Prepare();

    bool Changed() const { return m_Changed; }
    bool Applied() const { return m_Applied; }
    // The order chosen in the order dialog and not yet written; null for none.
    std::shared_ptr<clsStringList> PendingSeriesOrder() const { return m_NewSeriesOrder; }

    // The controls, for tests.
    ctrlDropDown* YDropDown() const { return m_ctrlDDLineY1; }
    ctrlDropDown* XDropDown() const { return m_ctrlDDLineX1; }
    ctrlDropDown* XLabelDropDown() const { return m_ctrlDDLineX2; }
    ctrlDropDown* SeriesDropDown() const { return m_ctrlDDLineGroupSeries; }
    ctrlDropDown* ColourDropDown() const { return m_ctrlDDLineSeriesColourBy; }
    ctrlTextBox* YTitleBox() const { return m_ctxtLineY1Title; }
    ctrlTextBox* XTitleBox() const { return m_ctxtLineX1Title; }
    ctrlTextBox* XLabelTitleBox() const { return m_ctxtLineX2Title; }
    QListWidget* DisplayList() const { return m_lstDisplayOptions; }
    QListWidget* PlottingList() const { return m_lstPlottingOptions; }
    QLabel* ShearNote() const { return m_lblShearNote; }
    QLabel* SeriesNameDefaultLabel() const { return m_lblSeriesNameDefault; }
    QLabel* SeriesNameExample() const { return m_lblSereiesNameExample; }
    QLabel* ColourDefaultLabel() const { return m_lblGroupSeriesColourDefault; }
    QRadioButton* NameOption(qint32 index) const { return m_optLineGroupSeriesNameFrom.at(index); }
    QRadioButton* ColourOption(qint32 index) const { return m_optLineGroupSeriesColour.at(index); }
    QCheckBox* AutoApplyBox() const { return m_chkAutoApply; }
    QPushButton* OKButton() const { return m_cmdOK; }
    QPushButton* CancelButton() const { return m_cmdCancel; }
    QPushButton* ApplyButton() const { return m_cmdApply; }
    QPushButton* ModifyButton() const { return m_cmdLineSeriesGroupEditSeriesNames; }
    QPushButton* ChangeOrderButton() const { return m_cmdChangeSeriesOrder; }
    QPushButton* SaveDisplayButton() const { return m_cmdSave_DisplayOptions; }
    QPushButton* SavePlottingButton() const { return m_cmdSave_PlotOptions; }
    QGroupBox* Frame(qint32 index) const { return m_fraLine.at(index); }

public slots:
    // The closing question when edits are pending (any way of closing).
    void done(int result) override;

private:
    void LocaliseCaptions();
    void LoadFromGraph();
    void ArrangeFrames();
    void SetChanged(bool value);
    void UpdateControls();
    void AutoApplyIfTicked();
    void ApplyToGraph();
    void ApplyChanges();
    void ResetSeriesOrder(const QString& reason);

    // Display method and plotting options.
    void FillDisplayAndPlotting();
    void AddDisplayMethod(const QString& text, qint32 code, qint32 currentMethod);
    void AddPlottingOption(const QString& text, qint32 number, bool ticked);
    bool GetPlottingOption(qint32 number, bool& ticked) const;
    void ApplyAveragingMethod();
    void ApplyPlottingOptions();
    void SaveDisplayDefault();
    void SavePlottingDefaults();
    void UpdateSaveDisplayEnabled();

    // Events.
    void TitleEdited();
    void TitleEditingFinished();
    void SeriesByChanged(qint32 id);
    void NameOptionChosen(qint32 index);
    void EditSeriesNames();
    void ChangeSeriesOrder();
    void OKClicked();
    void CancelClicked();

    QString SeriesByDefaultText() const;
    void FitLabel(QLabel& label, const QString& text);

    clsGraph& m_Graph;
    bool m_Changed = false;
    bool m_Applied = false;
    bool m_Loading = false;
    bool m_InAutoApply = false;
    // A title edit made while Auto Apply is ticked waits for the end of editing.
    bool m_TitlePending = false;
    std::shared_ptr<clsStringList> m_SeriesNameParts;
    std::shared_ptr<clsStringList> m_NewSeriesOrder;

    std::array<QGroupBox*, 3> m_fraLine{};
    ctrlDropDown* m_ctrlDDLineY1 = nullptr;
    ctrlDropDown* m_ctrlDDLineX1 = nullptr;
    ctrlDropDown* m_ctrlDDLineX2 = nullptr;
    ctrlDropDown* m_ctrlDDLineGroupSeries = nullptr;
    ctrlDropDown* m_ctrlDDLineSeriesColourBy = nullptr;
    ctrlTextBox* m_ctxtLineY1Title = nullptr;
    ctrlTextBox* m_ctxtLineX1Title = nullptr;
    ctrlTextBox* m_ctxtLineX2Title = nullptr;
    QListWidget* m_lstDisplayOptions = nullptr;
    QListWidget* m_lstPlottingOptions = nullptr;
    QPushButton* m_cmdSave_DisplayOptions = nullptr;
    QPushButton* m_cmdSave_PlotOptions = nullptr;
    QLabel* m_lblShearNote = nullptr;
    std::array<QRadioButton*, 2> m_optLineGroupSeriesNameFrom{};
    std::array<QRadioButton*, 2> m_optLineGroupSeriesColour{};
    std::array<QWidget*, 2> m_picGroup{};
    QLabel* m_lblSeriesNameDefault = nullptr;
    QLabel* m_lblSereiesNameExample = nullptr;
    QLabel* m_lblGroupSeriesColourDefault = nullptr;
    QPushButton* m_cmdLineSeriesGroupEditSeriesNames = nullptr;
    QPushButton* m_cmdChangeSeriesOrder = nullptr;
    QCheckBox* m_chkAutoApply = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdApply = nullptr;
    // Captions by string id, set when the form loads.
    std::vector<std::pair<QWidget*, qint32>> m_Captions;
};

} // namespace sorvala
