#pragma once
#include "model/IDataGroupViews.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;

namespace sorvala {

class KeyedGrid;
class clsGraph;
class clsRawData;
class clsSplit;
class clsStringList;
class ctrlRawDataWidget;

// The raw-data view of one data group: one to three raw-data graphs side by
// side or stacked in the upper pane, the grid of the group's test steps in the
// lower pane, a splitter bar between them. Every setting but the splitter's
// proportion lives in the bound model; the grid is filled from the model.
//
// The view keeps its graphs on one X window, one set of axis variables and one
// highlight. While it reconfigures graphs itself (in refresh, in graph set-up,
// in its own resize) it tells its event handlers so through flags; the graphs'
// drawing passes never let pending messages run, only the refresh cycle does.
class ctrlRawDataGroup : public QWidget, public IRawDataView {
    Q_OBJECT
public:
    explicit ctrlRawDataGroup(QWidget* parent = nullptr);
    ~ctrlRawDataGroup() override;

    // --- IRawDataView
    // A content that is no raw-data model is ignored.
    void AssociateRawData(const std::shared_ptr<IDataGroupRawData>& rawData) override;
    void Master_ClearSession() override;

    void AssociateRawData(const std::shared_ptr<clsRawData>& rawData);
    // Brings the graphs up to date with the model.
    void Refresh();
    const std::shared_ptr<clsRawData>& RawData() const { return m_RawData; }

    // --- layout and state
    // The count that SetGraphCount last laid out; 0 without a model.
    qint32 ShownGraphCount() const;
    qint32 LoadedGraphCount() const { return static_cast<qint32>(m_Graphs.size()); }
    // The graph of that index (0 to 2); null when it is not loaded.
    ctrlRawDataWidget* Graph(qint32 index) const;
    void SetGraphCount(qint32 count);
    void ArrangeGraphs();
    void UpdateOptionsMenu();
    void RefreshDataSets(bool repopulateGrid);
    bool InRefresh() const { return m_InRefresh; }
    bool InGraphSetup() const { return m_InGraphSetup; }

    // --- children, by their roles
    QWidget* picContainer() const { return m_picContainer; }
    QWidget* picTop() const { return m_picTop; }
    QWidget* picBottom() const { return m_picBottom; }
    QWidget* picMenu() const { return m_picMenu; }
    QLabel* lblResizeMsg() const { return m_lblResizeMsg; }
    QCheckBox* chkShowAllDataSets() const { return m_chkShowAllDataSets; }
    QCheckBox* chkUseIntegerValues() const { return m_chkUseIntegerValues; }
    QPushButton* cmdMenu() const { return m_cmdMenu; }
    KeyedGrid& grdDataSets() const { return *m_Grid; }
    clsSplit& SplitMainH() const { return *m_SplitMainH; }
    QMenu* mnuOptions() const { return m_mnuOptions; }
    QMenu* mnuGridViewOptions() const { return m_mnuGridViewOptions; }

    // --- the grid's notifications (rows and columns from 1)
    void GridCurrentCellChange(qint32 row, qint32 column);
    void GridClick(qint32 row, qint32 column);
    void GridDblClick(qint32 row, qint32 column);
    // Space toggles the selected row's tick.
    void GridKeyDown(int key);
    // Ctrl opens the grid menu.
    void GridKeyUp(int key);
    // A right press on a cell selects its row, highlights its step and opens the grid menu.
    void GridRightPress(const QPoint& viewportPoint);
    // The menu key.
    void GridContextMenuRequest();

    // The first row whose key is the key exactly; -1 when none.
    qint32 FindGridRow(const QString& key) const;
    void ToggleDataSetTick(qint32 row);
    // Only with a row selected: the "same value" items follow the grid's
    // columns from the third to the second-last, then the menu pops up.
    void ShowGridViewMenu();
    void ApplyLanguage();
    // The shown graphs side by side or stacked, as an image file or on the
    // clipboard at the size they show; a failed save says so.
    void SaveGraphImage();

signals:
    // A graph was made or destroyed by a change of the graph count.
    void GraphLoaded(qint32 index);
    void GraphUnloaded(qint32 index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The user changed a setting of the shown model: a group's raw data is kept
    // by the session, which is marked changed; the height-range dialog's own
    // model is not.
    void SettingChanged();
    void BuildMenus();
    void SetupHeightRangeView();
    void AddGraphDataSets(bool firstTime);
    void NotifyDataSetsChanged();
    // Refresh's work; without letting pending events run between the graphs
    // when letMessagesRun is false.
    void RedrawGraphs(bool letMessagesRun);
    ctrlRawDataWidget* LoadGraph(qint32 index);
    void ConnectGraph(ctrlRawDataWidget* graph, qint32 index);
    void LayoutBottom();
    void ConnectGridNotifications();
    // The room graph i keeps free at its top left: the Menu button's over the
    // first graph, none over the others.
    QSize MenuCorner(qint32 index) const;

    // Splitter events.
    void SplitScroll();
    void SplitScrollEnd();
    void SplitPositionChanged();

    // Handlers of the graphs' events.
    void GraphXRangeChanged(qint32 index, float minX, float maxX);
    void GraphXValueVariableChanged(qint32 value);
    void GraphSeriesHighlighted(qint32 index, const QString& tag, qint32 mouseClick);
    void GraphFullScaleAll();
    void GraphMouseLeavePlotArea();

    // Menu commands.
    void OptionsMenuChosen(const QAction* action);
    void GridMenuChosen(const QAction* action);
    void SetAllGraphsZoom(bool useZoom);
    QList<QString> CollectSelectedRowValues(qint32 column) const;
    void CollectRowsWithValues(const QList<QString>& values, qint32 column, bool selectOnly);
    void ApplyTickList(const clsStringList& keys, bool selectOnly);
    QString SelectedRowKey() const;

    std::shared_ptr<clsRawData> m_RawData;
    std::shared_ptr<clsGraph> m_Graph;
    clsSplit* m_SplitMainH = nullptr;
    bool m_FirstAssociate = true;
    bool m_InGraphSetup = false;
    bool m_InRefresh = false;
    qint32 m_ShownGraphCount = 0;
    bool m_InResize = false;
    bool m_SettingProportion = false;
    bool m_InFullScale = false;

    QWidget* m_picContainer = nullptr;
    QWidget* m_picTop = nullptr;
    QWidget* m_picBottom = nullptr;
    QWidget* m_picMenu = nullptr;
    QLabel* m_lblResizeMsg = nullptr;
    QCheckBox* m_chkShowAllDataSets = nullptr;
    QCheckBox* m_chkUseIntegerValues = nullptr;
    QPushButton* m_cmdMenu = nullptr;
    KeyedGrid* m_Grid = nullptr;
    std::vector<ctrlRawDataWidget*> m_Graphs;

    QMenu* m_mnuOptions = nullptr;
    QMenu* m_mnuGridViewOptions = nullptr;
    QMenu* m_mnuGridTickSame = nullptr;
    // The "same value" items, made when first needed and kept.
    QList<QAction*> m_mnuGridTickSameOpt;
};

} // namespace sorvala
