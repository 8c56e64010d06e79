#pragma once
#include <QDialog>
#include <QList>
#include <QString>
#include <memory>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace sorvala {

class clsGraph;
class clsIndexList;
class clsStringList;
class ctrlDropDown;

// The dialog that makes index graphs and edits one of them. In create mode the
// user picks indices and bar settings, and OK makes one graph per chosen index
// or one graph holding them all; automatic mode makes them without showing
// the dialog. In edit mode it changes one graph's indices, bar settings and
// series order.
class frmManageIndexGraphs : public QDialog {
    Q_OBJECT
public:
    // Create mode; automatic chooses every index and makes the graphs at once
    // (one holding all of them with singleGraph). True when graphs were made
    // or set.
    static bool CreateIndexGraphs(clsIndexList& indexList, bool automatic, bool singleGraph,
                                  QWidget* parent = nullptr);
    // Edit mode on a graph of the list; true when it was applied.
    static bool ManageIndexGraph(clsIndexList& indexList, clsGraph& indexGraph, QWidget* parent = nullptr);

    frmManageIndexGraphs(clsIndexList& indexList, clsGraph* editedGraph, QWidget* parent = nullptr);
    ~frmManageIndexGraphs() override;

    bool Result() const { return m_Result; }

    // --- parts, for tests
    QListWidget* lstEquations() const { return m_lstEquations; }
    QListWidget* lstSeries() const { return m_lstSeries; }
    QCheckBox* chkCreateSingleGraph() const { return m_chkCreateSingleGraph; }
    QCheckBox* chkAutoApply() const { return m_chkAutoApply; }
    QRadioButton* optSeriesDefniedBy(qint32 i) const { return m_optSeriesDefniedBy[i]; }
    QRadioButton* optGroupBy(qint32 i) const { return m_optGroupBy[i]; }
    QLabel* imgGroupBy(qint32 i) const { return m_imgGroupBy[i]; }
    ctrlDropDown* ctrlDDBarSeriesGroups() const { return m_ctrlDDBarSeriesGroups; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QPushButton* cmdApply() const { return m_cmdApply; }
    QPushButton* cmdAllEqn() const { return m_cmdAllEqn; }
    QToolButton* cmdEqn_Up() const { return m_cmdEqn_Up; }
    QToolButton* cmdEqn_Dn() const { return m_cmdEqn_Dn; }
    // The indices on offer: name with units per item.
    const clsStringList& AvailableIndices() const { return *m_Available; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetCaptions();
    void InitForm(bool automatic, bool singleGraph);
    void FillSeriesList();
    void SetChanged(bool changed);
    void UpdateControls();
    void UpdateButtons();
    void ApplyChanges();
    void UpdateGraph();
    void CreateGraphs();
    void MoveRow(QListWidget* list, qint32 step);
    void ApplyAndRedraw();

    clsIndexList& m_IndexList;
    clsGraph* m_MainGraph = nullptr;
    std::shared_ptr<clsGraph> m_EditedGraph;
    // Create mode: the graph the bar-series picker reads its choices from.
    std::shared_ptr<clsGraph> m_PickerGraph;
    std::shared_ptr<clsStringList> m_Available;
    QStringList m_SeriesOrderItems;
    bool m_Result = false;
    qint32 m_Mode = 0;
    bool m_Changed = false;

    QGroupBox* m_fraEquations = nullptr;
    QListWidget* m_lstEquations = nullptr;
    QToolButton* m_cmdEqn_Up = nullptr;
    QToolButton* m_cmdEqn_Dn = nullptr;
    QPushButton* m_cmdAllEqn = nullptr;
    QCheckBox* m_chkCreateSingleGraph = nullptr;
    QGroupBox* m_fraSeries = nullptr;
    QRadioButton* m_optSeriesDefniedBy[2] = {nullptr, nullptr};
    QLabel* m_lblMainGraphSeriesBy = nullptr;
    ctrlDropDown* m_ctrlDDBarSeriesGroups = nullptr;
    QGroupBox* m_fraOptions = nullptr;
    QRadioButton* m_optGroupBy[2] = {nullptr, nullptr};
    QLabel* m_imgGroupBy[2] = {nullptr, nullptr};
    QGroupBox* m_fraGroupList = nullptr;
    QListWidget* m_lstSeries = nullptr;
    QToolButton* m_cmdSeries_Up = nullptr;
    QToolButton* m_cmdSeries_Dn = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdApply = nullptr;
    QCheckBox* m_chkAutoApply = nullptr;
};

} // namespace sorvala
