#pragma once
#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;

namespace sorvala {

class clsGraph;
class clsSeries;
class clsSeriesList;
class clsSeriesPoint;
class ctrlDropDownPick;
class ctrlSpinBox;
class ctrlTextBox;

// Series Options: the drawing styles of one series of a graph (name, markers,
// line, fills, error bars, the shear-cell fitted line and Mohr circles,
// smoothing, X offset and Y axis). Writes into the series only on Apply or OK;
// the user may move on to any other series of the same graph.
class frmOptSeries : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog modally; true when an Apply that wrote to the series has
    // run since the series now shown was loaded. `point` (may be null) is the
    // point that was clicked; its bar-group fill can then be edited.
    static bool ShowOptions(clsGraph& graph, clsSeriesList& seriesList, clsSeries& series, clsSeriesPoint* point,
                            QWidget* parent);

    frmOptSeries(clsGraph& graph, clsSeriesList& seriesList, clsSeries& series, clsSeriesPoint* point,
                 QWidget* parent);

    // Loads the series into the controls (as the first showing does).
    void LoadSeries();

    clsSeries& Series() const { return *m_Series; }
    bool Applied() const { return m_Applied; }
    bool Changed() const { return m_Changed; }
    bool ShearLineChanged() const { return m_ShearLineChanged; }

    // The controls, for tests.
    QComboBox* SeriesListBox() const { return m_cmbSeriesList; }
    ctrlTextBox* NameBox() const { return m_ctxtSeriesName; }
    QTabBar* Tabs() const { return m_tabOptions; }
    QStackedWidget* Pages() const { return m_Pages; }
    QWidget* Page(qint32 index) const { return m_pic.at(index); }
    QComboBox* PointStyleBox() const { return m_cmbPointStyle; }
    QComboBox* PointSizeBox() const { return m_cmbPointSize; }
    QGroupBox* PointFrame() const { return m_fraPoint; }
    QGroupBox* BarFrame() const { return m_fraBarProperties; }
    QGroupBox* ShearFrame() const { return m_fraSCLineStyles; }
    QGroupBox* OtherFrame() const { return m_fraOther; }
    QCheckBox* UseDefaultColourBox() const { return m_chkSeriesUseDefaultColour; }
    QCheckBox* LinkOtherLinesBox() const { return m_chkLinkOtherLines; }
    QCheckBox* SmoothLineBox() const { return m_chkSmoothLine; }
    ctrlSpinBox* XOffsetBox() const { return m_spnXOffset; }
    QRadioButton* AxisOption(qint32 index) const { return m_optAxis.at(index); }
    QPushButton* OKButton() const { return m_cmdOK; }
    QPushButton* CancelButton() const { return m_cmdCancel; }
    QPushButton* ApplyButton() const { return m_cmdApply; }
    QPushButton* ApplyToAllButton() const { return m_cmdShearCellApplyToAll; }
    QLabel* ShearMessage() const { return m_lblSCMsg; }

private:
    void LocaliseCaptions();
    void FillSeriesList();
    void ShowSeriesValues();
    void UpdateEnabling();
    void UpdateApplyButton();
    void MarkChanged();
    void MarkShearLineChanged();
    void ShowPage(int tab);
    void ApplyToSeries();
    void ApplyClicked();
    void ApplyToAllClicked();
    void SeriesChosen(int index);
    bool LineGraph() const;

    clsGraph& m_Graph;
    clsSeriesList& m_SeriesList;
    clsSeries* m_Series;
    clsSeriesPoint* m_SeriesPoint;
    bool m_Changed = false;
    bool m_ShearLineChanged = false;
    bool m_Loading = false;
    bool m_Applied = false;

    QComboBox* m_cmbSeriesList = nullptr;
    ctrlTextBox* m_ctxtSeriesName = nullptr;
    QTabBar* m_tabOptions = nullptr;
    QStackedWidget* m_Pages = nullptr;
    // picColoursAndFills, picOtherOptions, picShearCell.
    std::array<QWidget*, 3> m_pic{};
    QGroupBox* m_fraPoint = nullptr;
    QComboBox* m_cmbPointStyle = nullptr;
    QComboBox* m_cmbPointSize = nullptr;
    ctrlDropDownPick* m_ctrlDDPointLineCol = nullptr;
    ctrlDropDownPick* m_ctrlDDPointFillCol = nullptr;
    QGroupBox* m_fraBarProperties = nullptr;
    ctrlDropDownPick* m_ctrlDDBarGroupBrush = nullptr;
    ctrlDropDownPick* m_ctrlDDBarSeriesBrush = nullptr;
    QGroupBox* m_fraLine = nullptr;
    QCheckBox* m_chkSeriesUseDefaultColour = nullptr;
    QCheckBox* m_chkLinkOtherLines = nullptr;
    ctrlDropDownPick* m_ctrlDDLineCol = nullptr;
    QGroupBox* m_fraErrorBars = nullptr;
    ctrlDropDownPick* m_ctrlDDPointErrorBarCol = nullptr;
    QGroupBox* m_fraSCLineStyles = nullptr;
    ctrlDropDownPick* m_ctrlSCFittedLine = nullptr;
    ctrlDropDownPick* m_ctrlSCMohrLine = nullptr;
    QGroupBox* m_fraOther = nullptr;
    QCheckBox* m_chkSmoothLine = nullptr;
    ctrlSpinBox* m_spnXOffset = nullptr;
    QGroupBox* m_Frame1 = nullptr;
    std::array<QRadioButton*, 2> m_optAxis{};
    QPushButton* m_cmdShearCellApplyToAll = nullptr;
    QLabel* m_lblSCMsg = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdApply = nullptr;
};

} // namespace sorvala
