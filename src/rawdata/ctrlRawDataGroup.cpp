/*
 * Hosts one or more raw-data graph widgets in a top pane above a grid of data sets, with a
 * splitter between the panes, and binds both to one clsRawData model. AssociateRawData collects
 * the graph's data sets into the model and has the graphs and grid rebuilt from it; SetGraphCount,
 * ArrangeGraphs and RedrawGraphs then keep the loaded graph widgets in step with the model's count
 * and orientation. Signals from each graph come back here so that X range, X variable and
 * highlighting are shared across graphs. Grid clicks, keys and the grid menu change ticks through
 * the model and then redraw. The m_In… flags and ReentryGuard stop handlers that one of these
 * steps sets off from starting the same work again.
 */
#include "rawdata/ctrlRawDataGroup.h"

#include "foundation/modCaptionText.h"

#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "graph/clsGraph.h"
#include "platform/IconList.h"
#include "platform/KeyedGrid.h"
#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"
#include "platform/modPendingMessages.h"
#include "rawdata/clsRawData.h"
#include "rawdata/ctrlQGraph.h"
#include "rawdata/ctrlRawData.h"
#include "rawdata/ctrlRawDataWidget.h"
#include "rawdata/modRawDataWidgets.h"
#include "datafile/clsDataSet.h"
#include "model/clsDataPoint.h"
#include "series/clsSeries.h"
#include "series/clsSeriesPoint.h"
#include "series/clsSeriesList.h"
#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"
#include "ui/clsSplit.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace sorvala {

namespace {

// Height of the strip above the grid that holds the check boxes; LayoutBottom places the grid
// directly below it, and the check boxes are 4 pixels shorter, at y 2.
constexpr qint32 kGroupMenuStripHeight = 22;
// Grid column holding each data set's tick icon: only clicks here toggle a tick, and rows are
// selected through this cell.
constexpr qint32 kGroupTickColumn = 1;
// The first grid column offered under "All with same value for:".
constexpr qint32 kGroupFirstSameColumn = 3;

// Background of the graph pane, which shows while the graphs are hidden during a splitter drag.
QColor GroupTopColour() { return QColor(169, 212, 255); }
QColor GroupContainerColour() { return QColor(176, 176, 176); }

// A plain QWidget paints its palette's Window colour only when auto fill is on, so both steps are
// needed.
void PaintBackground(QWidget& widget, const QColor& colour)
{
    widget.setAutoFillBackground(true);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
}

// Actions start with no text: ApplyLanguage captions them later by object name, and the menu
// handlers dispatch on that same name.
QAction* AddNamedAction(QMenu& menu, const char* name, bool checkable = false)
{
    QAction* action = menu.addAction(QString());
    action->setObjectName(QLatin1String(name));
    action->setCheckable(checkable);
    return action;
}

// The submenu's own action gets the name too, so SetActionText, which searches QActions, can
// caption the submenu entry.
QMenu* AddNamedMenu(QMenu& menu, const char* name)
{
    QMenu* sub = menu.addMenu(QString());
    sub->setObjectName(QLatin1String(name));
    sub->menuAction()->setObjectName(QLatin1String(name));
    return sub;
}

// findChild searches recursively, so actions inside submenus are found from the top menu; an
// unknown name is ignored.
void SetActionText(QMenu& menu, const char* name, qint32 id, const char* english)
{
    if (QAction* action = menu.findChild<QAction*>(QLatin1String(name)))
        action->setText(GetLangString(id, QLatin1String(english)));
}

void CheckAction(QMenu& menu, const char* name, bool checked)
{
    if (QAction* action = menu.findChild<QAction*>(QLatin1String(name)))
        action->setChecked(checked);
}

void HideAction(QMenu& menu, const char* name)
{
    if (QAction* action = menu.findChild<QAction*>(QLatin1String(name)))
        action->setVisible(false);
}

} // namespace

// Widget tree: the container holds the top pane (graphs, resize label, menu button) and the bottom
// pane (check-box strip and grid). The splitter divides the container between the two panes.
ctrlRawDataGroup::ctrlRawDataGroup(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ctrlRawDataGroup"));
    m_picContainer = new QWidget(this);
    m_picContainer->setObjectName(QStringLiteral("picContainer"));
    m_picTop = new QWidget(m_picContainer);
    m_picTop->setObjectName(QStringLiteral("picTop"));
    m_picBottom = new QWidget(m_picContainer);
    m_picBottom->setObjectName(QStringLiteral("picBottom"));
    m_picMenu = new QWidget(m_picBottom);
    m_picMenu->setObjectName(QStringLiteral("picMenu"));
    m_picMenu->resize(200, kGroupMenuStripHeight);
    m_chkShowAllDataSets = new QCheckBox(m_picMenu);
    m_chkShowAllDataSets->setObjectName(QStringLiteral("chkShowAllDataSets"));
    m_chkShowAllDataSets->setGeometry(4, 2, 220, kGroupMenuStripHeight - 4);
    m_chkUseIntegerValues = new QCheckBox(m_picMenu);
    m_chkUseIntegerValues->setObjectName(QStringLiteral("chkUseIntegerValues"));
    // Shown only for height-range models, in the place of the show-all box.
    m_chkUseIntegerValues->hide();
    m_Grid = new KeyedGrid(m_picBottom);
    m_Grid->setObjectName(QStringLiteral("grdDataSets"));
    m_lblResizeMsg = new QLabel(QStringLiteral("..."), m_picTop);
    m_lblResizeMsg->setObjectName(QStringLiteral("lblResizeMsg"));
    m_lblResizeMsg->setAlignment(Qt::AlignCenter);
    m_lblResizeMsg->setTextFormat(Qt::PlainText);
    m_lblResizeMsg->hide();
    m_cmdMenu = new QPushButton(m_picTop);
    m_cmdMenu->setObjectName(QStringLiteral("cmdMenu"));
    m_cmdMenu->setFocusPolicy(Qt::NoFocus);
    // The bottom pane is resized by the splitter, not by a layout, so its resizes are watched to
    // lay out the strip and grid.
    m_picBottom->installEventFilter(this);

    // Must run before ApplyLanguage, which finds the actions by their object names.
    BuildMenus();
    ApplyLanguage();

    m_SplitMainH = new clsSplit(this);
    m_SplitMainH->Orientation(1);
    m_SplitMainH->FullDrag(true);
    m_SplitMainH->Container(m_picContainer);
    m_SplitMainH->Bind(m_picTop, m_picBottom);
    m_SplitMainH->SplitterSize(4);
    m_SplitMainH->KeepProportion(true);
    m_SplitMainH->MinimumSize(1, 250);
    m_SplitMainH->MinimumSize(2, 150);
    connect(m_SplitMainH, &clsSplit::Scroll, this, &ctrlRawDataGroup::SplitScroll);
    connect(m_SplitMainH, &clsSplit::ScrollEnd, this, &ctrlRawDataGroup::SplitScrollEnd);
    connect(m_SplitMainH, &clsSplit::SplitPositionChanged, this, &ctrlRawDataGroup::SplitPositionChanged);

    PaintBackground(*m_picTop, GroupTopColour());
    PaintBackground(*m_picContainer, GroupContainerColour());
    // Clears the "..." placeholder given when the label was made.
    m_lblResizeMsg->setText(QString());
    // Makes the first AssociateRawData apply the saved split proportion.
    m_FirstAssociate = true;

    // One graph exists from the start; SetGraphCount never unloads the last one, so Graph(0) stays
    // valid.
    LoadGraph(0);

    // A dismissed menu gives OptionsMenuChosen a null action, which it ignores.
    connect(m_cmdMenu, &QPushButton::clicked, this,
            [this] { OptionsMenuChosen(PopupMenu(*m_mnuOptions, QCursor::pos())); });
    // The stored value is compared before it is set, so the session is marked dirty only on a real
    // change.
    connect(m_chkShowAllDataSets, &QCheckBox::toggled, this, [this](bool ticked) {
        if (!m_RawData)
            return;
        if (m_RawData->ShowAllDataSets() != ticked)
            SettingChanged();
        m_RawData->ShowAllDataSets(ticked);
        RefreshDataSets(true);
    });
    // Only the first graph gets the setting; the height-range view uses a single graph.
    connect(m_chkUseIntegerValues, &QCheckBox::toggled, this, [this](bool ticked) {
        if (ctrlRawDataWidget* first = Graph(0))
            first->RawData().QGraphMain()->UseIntegerHRanges(ticked);
    });

    // The grid's notifications.
    connect(m_Grid, &KeyedGrid::DblClick, this, &ctrlRawDataGroup::GridDblClick);
    connect(m_Grid, &KeyedGrid::KeyDown, this,
            [this](int key, Qt::KeyboardModifiers, bool&) { GridKeyDown(key); });
    connect(m_Grid, &KeyedGrid::MouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& position, bool& doDefault) {
                // Left and other presses keep the grid's default handling.
                if (button != Qt::RightButton)
                    return;
                // The view decides what a right press selects.
                doDefault = false;
                GridRightPress(position);
            });
    ConnectGridNotifications();
}

ctrlRawDataGroup::~ctrlRawDataGroup() = default;

// ---------------------------------------------------------------------------
// Menus and captions

void ctrlRawDataGroup::BuildMenus()
{
    // The position of each count, point and colour entry maps to a model value in
    // OptionsMenuChosen, so renaming an action also changes dispatch.
    m_mnuOptions = new QMenu(this);
    m_mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
    QMenu& o = *m_mnuOptions;
    AddNamedAction(o, "mnuOptions_1_Graphs", true);
    AddNamedAction(o, "mnuOptions_2_Graphs", true);
    AddNamedAction(o, "mnuOptions_3_Graphs", true);
    o.addSeparator();
    QMenu* orientation = AddNamedMenu(o, "mnuOrientation");
    AddNamedAction(*orientation, "mnuOrientationHorizontal", true);
    AddNamedAction(*orientation, "mnuOrientationVertical", true);
    AddNamedAction(o, "mnuOptions_SecondaryY");
    AddNamedAction(o, "mnuOptions_SmoothData");
    QMenu* points = AddNamedMenu(o, "mnuOptions_ShowDataPoints");
    AddNamedAction(*points, "mnuOptions_ShowDataPoints_Never", true);
    AddNamedAction(*points, "mnuOptions_ShowDataPoints_WhenHighlighting", true);
    AddNamedAction(*points, "mnuOptions_ShowDataPoints_Always", true);
    QMenu* colourBy = AddNamedMenu(o, "mnuOptions_ColourBy");
    // Menu order differs from model values: DataSet is 0, DataSet_Alternate 1, DataSetIndex 2 and
    // File 3 (see UpdateOptionsMenu).
    AddNamedAction(*colourBy, "mnuOptions_Color_DataSet", true);
    AddNamedAction(*colourBy, "mnuOptions_Color_DataSetIndex", true);
    AddNamedAction(*colourBy, "mnuOptions_Color_DataSet_Alternate", true);
    AddNamedAction(*colourBy, "mnuOptions_Color_File", true);
    o.addSeparator();
    AddNamedAction(o, "mnuOptions_HighlightSeriesWhenOver");
    AddNamedAction(o, "mnuOptions_DisplayToolTopWhenOver");
    AddNamedAction(o, "mnuOptions_ShowVLines");
    o.addSeparator();
    QMenu* exportData = AddNamedMenu(o, "mnuOptions_ExportData");
    // These export captions are fixed English text; ApplyLanguage does not touch them.
    exportData->menuAction()->setText(QStringLiteral("Export Data to Excel"));
    AddNamedAction(*exportData, "mnuOptions_ExportData_GroupByGraph")->setText(QStringLiteral("Group by Graph"));
    AddNamedAction(*exportData, "mnuOptions_ExportData_GroupByFile")->setText(QStringLiteral("Group by File"));
    AddNamedAction(o, "mnuOptions_Save");

    m_mnuGridViewOptions = new QMenu(this);
    m_mnuGridViewOptions->setObjectName(QStringLiteral("mnuGridViewOptions"));
    QMenu& g = *m_mnuGridViewOptions;
    QMenu* tick = AddNamedMenu(g, "mnuGridTick");
    AddNamedAction(*tick, "mnuGridTickOnlySelected");
    AddNamedAction(*tick, "mnuGridTickAll");
    AddNamedAction(*tick, "mnuGridTickNone");
    AddNamedAction(*tick, "mnuGridTickDefaultOnly");
    // Holds one action per grid column from kGroupFirstSameColumn on. It starts with a single
    // placeholder, which ShowGridViewMenu hides or re-captions before every showing.
    m_mnuGridTickSame = AddNamedMenu(*tick, "mnuGridTickSame");
    QAction* first = AddNamedAction(*m_mnuGridTickSame, "mnuGridTickSameOpt(0)");
    first->setText(QStringLiteral("[OPT]"));
    m_mnuGridTickSameOpt.append(first);
    AddNamedAction(g, "mnuGridZoomToDataSet");
    g.addSeparator();
    AddNamedAction(g, "mnuGridAllGraphsFullScale");
}

// Gives every widget and named action its caption in the current language.
void ctrlRawDataGroup::ApplyLanguage()
{
    m_chkShowAllDataSets->setText(GetLangString(1936, "Show All Data Sets"));
    // As wide as its caption needs in the language shown.
    m_chkShowAllDataSets->resize(std::max(220, m_chkShowAllDataSets->sizeHint().width()),
                                 m_chkShowAllDataSets->height());
    // Caption for the box shown only for height-range models.
    m_chkUseIntegerValues->setText(GetLangString(1935, "Use 1mm Increments"));
    m_cmdMenu->setText(GetLangString(1762, "Menu"));
    QMenu& o = *m_mnuOptions;
    o.setTitle(GetLangString(2, "Options"));
    SetActionText(o, "mnuOptions_1_Graphs", 1938, "1 Graph");
    SetActionText(o, "mnuOptions_2_Graphs", 1939, "2 Graphs");
    SetActionText(o, "mnuOptions_3_Graphs", 1940, "3 Graphs");
    SetActionText(o, "mnuOrientation", 1941, "Graph Orientation");
    SetActionText(o, "mnuOrientationHorizontal", 1942, "Horizontal");
    SetActionText(o, "mnuOrientationVertical", 1943, "Vertical");
    SetActionText(o, "mnuOptions_SecondaryY", 1944, "Secondary Y Options");
    SetActionText(o, "mnuOptions_SmoothData", 1945, "Smooth Data");
    SetActionText(o, "mnuOptions_ShowDataPoints", 1946, "Show Data Points");
    SetActionText(o, "mnuOptions_ShowDataPoints_Never", 1947, "Never");
    SetActionText(o, "mnuOptions_ShowDataPoints_WhenHighlighting", 1948, "When Highlighting");
    SetActionText(o, "mnuOptions_ShowDataPoints_Always", 1949, "Always");
    SetActionText(o, "mnuOptions_ColourBy", 1950, "Colour By");
    SetActionText(o, "mnuOptions_Color_DataSet", 1951, "Data Set");
    SetActionText(o, "mnuOptions_Color_DataSetIndex", 1952, "Data Set Index");
    SetActionText(o, "mnuOptions_Color_DataSet_Alternate", 3846, "Data Set (Alternate)");
    SetActionText(o, "mnuOptions_Color_File", 332, "File");
    SetActionText(o, "mnuOptions_HighlightSeriesWhenOver", 1953, "Highlight Series When Over");
    SetActionText(o, "mnuOptions_DisplayToolTopWhenOver", 1954, "Display Tool Top When Over Series");
    SetActionText(o, "mnuOptions_ShowVLines", 1955, "Show V Lines");
    SetActionText(o, "mnuOptions_Save", 1956, "Save Graph to Image File");
    QMenu& g = *m_mnuGridViewOptions;
    // A pop-up has no title: the grid menu's caption is never shown.
    SetActionText(g, "mnuGridTick", 1958, "Tick");
    SetActionText(g, "mnuGridTickOnlySelected", 1959, "Only Selected");
    SetActionText(g, "mnuGridTickAll", 1859, "All");
    SetActionText(g, "mnuGridTickNone", 1960, "None");
    SetActionText(g, "mnuGridTickDefaultOnly", 1961, "Default Only");
    SetActionText(g, "mnuGridTickSame", 1962, "All with same value for:");
    SetActionText(g, "mnuGridZoomToDataSet", 1964, "Zoom to this Data Set");
    SetActionText(g, "mnuGridAllGraphsFullScale", 1965, "All Graphs to Full Scale");
}

// Re-syncs check marks from the model. With no model, the shown count is 0, the orientation 0 and
// the other values -1, so nothing is checked.
void ctrlRawDataGroup::UpdateOptionsMenu()
{
    QMenu& o = *m_mnuOptions;
    const qint32 shown = ShownGraphCount();
    CheckAction(o, "mnuOptions_1_Graphs", shown == 1);
    CheckAction(o, "mnuOptions_2_Graphs", shown == 2);
    CheckAction(o, "mnuOptions_3_Graphs", shown == 3);
    const qint32 orientation = m_RawData ? m_RawData->GraphOrientation() : 0;
    // Orientation 2 stacks graphs top to bottom in ArrangeGraphs, and 1 places them side by side.
    CheckAction(o, "mnuOrientationHorizontal", orientation == 2);
    CheckAction(o, "mnuOrientationVertical", orientation == 1);
    const qint32 points = m_RawData ? m_RawData->ShowDataPoints() : -1;
    CheckAction(o, "mnuOptions_ShowDataPoints_Never", points == 0);
    CheckAction(o, "mnuOptions_ShowDataPoints_WhenHighlighting", points == 1);
    CheckAction(o, "mnuOptions_ShowDataPoints_Always", points == 2);
    const qint32 colourBy = m_RawData ? m_RawData->ColourBy() : -1;
    CheckAction(o, "mnuOptions_Color_DataSet", colourBy == 0);
    CheckAction(o, "mnuOptions_Color_DataSet_Alternate", colourBy == 1);
    CheckAction(o, "mnuOptions_Color_DataSetIndex", colourBy == 2);
    CheckAction(o, "mnuOptions_Color_File", colourBy == 3);
    // These five entries are hidden every time the menu state is refreshed.
    for (const char* name : {"mnuOptions_HighlightSeriesWhenOver", "mnuOptions_DisplayToolTopWhenOver",
                             "mnuOptions_ShowVLines", "mnuOptions_SecondaryY", "mnuOptions_SmoothData"})
        HideAction(o, name);
}

// Dispatches on the chosen action's object name. Example: "mnuOptions_2_Graphs" is index 1 in
// counts, so SetGraphCount(2) runs.
void ctrlRawDataGroup::OptionsMenuChosen(const QAction* action)
{
    if (!action || !m_RawData)
        return;
    const QString name = action->objectName();
    // The position in each list is the value given to the model.
    static const QStringList counts{QStringLiteral("mnuOptions_1_Graphs"), QStringLiteral("mnuOptions_2_Graphs"),
                                    QStringLiteral("mnuOptions_3_Graphs")};
    static const QStringList points{QStringLiteral("mnuOptions_ShowDataPoints_Never"),
                                    QStringLiteral("mnuOptions_ShowDataPoints_WhenHighlighting"),
                                    QStringLiteral("mnuOptions_ShowDataPoints_Always")};
    static const QStringList colours{QStringLiteral("mnuOptions_Color_DataSet"),
                                     QStringLiteral("mnuOptions_Color_DataSet_Alternate"),
                                     QStringLiteral("mnuOptions_Color_DataSetIndex"),
                                     QStringLiteral("mnuOptions_Color_File")};
    if (const qint32 k = static_cast<qint32>(counts.indexOf(name)); k >= 0) {
        SettingChanged();
        SetGraphCount(k + 1);
        Refresh();
    } else if (name == QLatin1String("mnuOrientationHorizontal") || name == QLatin1String("mnuOrientationVertical")) {
        SettingChanged();
        m_RawData->GraphOrientation(name.endsWith(QLatin1String("Horizontal")) ? 2 : 1);
        ArrangeGraphs();
        Refresh();
    } else if (const qint32 p = static_cast<qint32>(points.indexOf(name)); p >= 0) {
        // Data-point display needs only a redraw, so the grid is not refilled.
        SettingChanged();
        m_RawData->ShowDataPoints(p);
        RefreshDataSets(false);
    } else if (const qint32 c = static_cast<qint32>(colours.indexOf(name)); c >= 0) {
        SettingChanged();
        m_RawData->ColourBy(c);
        Refresh();
    } else if (name == QLatin1String("mnuOptions_Save")) {
        SaveGraphImage();
    } else if (name == QLatin1String("mnuOptions_ExportData_GroupByGraph")) {
        m_RawData->ExportRawDataToExcel(0);
    } else if (name == QLatin1String("mnuOptions_ExportData_GroupByFile")) {
        m_RawData->ExportRawDataToExcel(1);
    }
    // Also undoes Qt's auto-toggle of checkable actions: clicking an already checked entry
    // unchecks it, and this re-checks it from the model.
    UpdateOptionsMenu();
}

// ---------------------------------------------------------------------------
// Binding

void ctrlRawDataGroup::AssociateRawData(const std::shared_ptr<IDataGroupRawData>& rawData)
{
    if (auto model = std::dynamic_pointer_cast<clsRawData>(rawData))
        AssociateRawData(model);
}

// Order matters: the height-range setup sets the graph count to 1 before AddGraphDataSets reads
// it, and FirstTime is read before it is cleared at the end.
void ctrlRawDataGroup::AssociateRawData(const std::shared_ptr<clsRawData>& rawData)
{
    if (!rawData)
        return;
    m_RawData = rawData;
    // May be null; AddGraphDataSets then keeps the model's existing data sets.
    m_Graph = rawData->Graph();
    if (m_FirstAssociate) {
        const float wanted = Services().Opts().RawData_SplitPercent();
        // The 0.001 tolerance skips re-applying an almost equal proportion. m_SettingProportion
        // makes SplitScroll act on the change as if dragged, hiding the graphs until a later
        // redraw shows them again.
        if (std::abs(m_SplitMainH->Proportion() - wanted) > 0.001f) {
            m_SettingProportion = true;
            m_SplitMainH->Proportion(wanted);
            m_SettingProportion = false;
            m_lblResizeMsg->setText(QString());
        }
        m_FirstAssociate = false;
    }
    const bool heightRange = m_RawData->IsHRange();
    if (heightRange)
        SetupHeightRangeView();
    // The integer box takes the show-all box's place; the two are never visible together.
    m_chkUseIntegerValues->setGeometry(m_chkShowAllDataSets->geometry());
    m_chkUseIntegerValues->setVisible(heightRange);
    if (heightRange) {
        if (ctrlRawDataWidget* first = Graph(0))
            first->RawData().QGraphMain()->UseIntegerHRanges(m_chkUseIntegerValues->isChecked());
    }
    AddGraphDataSets(m_RawData->FirstTime());
    m_chkShowAllDataSets->setVisible(!heightRange);
    // A change of the box runs its own handler, which refills the grid.
    m_chkShowAllDataSets->setChecked(m_RawData->ShowAllDataSets());
    m_RawData->FirstTime(false);
}

// Turns the model into a single-graph height-range view: X and the first graph's Y1 come from the
// stream pair. If the pair is not found or its first index is negative, nothing changes.
void ctrlRawDataGroup::SetupHeightRangeView()
{
    qint32 first = -1;
    qint32 second = -1;
    if (!GetPlotStreamPair(m_RawData->HRangeVariable(), first, second) || first < 0)
        return;
    // Hover highlighting is switched off and the first graph's axis variables are locked.
    m_RawData->HighlightSeriesWhenOver(false);
    m_RawData->VarX(first);
    m_RawData->VarY1(0, second);
    m_RawData->GraphCount(1);
    if (ctrlRawDataWidget* graph = Graph(0)) {
        graph->RawData().AllowAxisVariableChange(false);
        ctrlQGraph* main = graph->RawData().QGraphMain();
        main->IsHRange(true);
        main->SetHRanges(m_RawData->HMin(), m_RawData->HMax());
    }
}

// Gathers data sets from every non-null series of the graph into the model, then rebuilds the
// graph widgets and refills the grid.
void ctrlRawDataGroup::AddGraphDataSets(bool firstTime)
{
    // A model without a graph (its graph gone, or one made for a dialog) keeps
    // the steps it has and is laid out as it is.
    if (m_Graph) {
        clsRawData::DataSetCollection dataSets;
        for (const auto& series : m_Graph->SeriesList().SeriesCollection()) {
            if (series)
                CollectSeriesDataSets(dataSets, *series, firstTime);
        }
        // Passed as a variable; its value after the call is not read here.
        qint32 hRangeVariable = 0;
        m_RawData->AddDataSets(dataSets, hRangeVariable, 0.0f, 0.0f);
    }
    SetGraphCount(m_RawData->GraphCount());
    ArrangeGraphs();
    RefreshDataSets(true);
}

// Pending messages may end the session (Master_ClearSession resets m_RawData), so the model is
// checked again before the grid is filled.
void ctrlRawDataGroup::RefreshDataSets(bool repopulateGrid)
{
    if (!m_RawData)
        return;
    NotifyDataSetsChanged();
    LetPendingMessagesRun();
    if (repopulateGrid && m_RawData)
        PopulateGridView(*m_RawData, *m_Grid, &ilsIcons(), m_chkShowAllDataSets->isChecked(), true);
    LetPendingMessagesRun();
    Refresh();
}

// Every loaded graph takes the current secondary-Y setting and re-reads its data sets; no redraw
// happens here.
void ctrlRawDataGroup::NotifyDataSetsChanged()
{
    if (!m_RawData)
        return;
    for (ctrlRawDataWidget* graph : m_Graphs) {
        graph->RawData().SetBasicConfig(m_RawData->SecondaryY());
        graph->RawData().DataSetDataChanged();
    }
}

void ctrlRawDataGroup::Refresh()
{
    RedrawGraphs(true);
}

// Redraws each loaded graph when the shown count matches the model's count; otherwise it rebuilds
// through SetGraphCount instead.
void ctrlRawDataGroup::RedrawGraphs(bool letMessagesRun)
{
    if (!m_RawData)
        return;
    // A redraw reached from inside a redraw returns at once, while m_InRefresh stays set for the
    // handlers it sets off.
    ReentryGuard guard(m_InRefresh);
    if (!guard.Entered())
        return;
    if (m_ShownGraphCount == m_RawData->GraphCount()) {
        for (qint32 i = 0; i < LoadedGraphCount(); ++i) {
            if (!m_RawData)
                break;
            ctrlRawDataWidget* graph = m_Graphs[static_cast<size_t>(i)];
            graph->RawData().SetBasicConfig(m_RawData->SecondaryY());
            graph->show();
            if (letMessagesRun)
                LetPendingMessagesRun();
            // A pending message may have changed the graphs.
            if (i < LoadedGraphCount() && m_Graphs[static_cast<size_t>(i)] == graph)
                graph->RawData().Refresh();
        }
    } else {
        SetGraphCount(m_RawData->GraphCount());
    }
    // Also hides the "release mouse" label left from a splitter drag.
    m_lblResizeMsg->hide();
}

// Zero without a model, so no graph-count entry is checked.
qint32 ctrlRawDataGroup::ShownGraphCount() const
{
    return m_RawData ? m_ShownGraphCount : 0;
}

// Out-of-range indexes give nullptr, which every caller tests.
ctrlRawDataWidget* ctrlRawDataGroup::Graph(qint32 index) const
{
    return index >= 0 && index < LoadedGraphCount() ? m_Graphs[static_cast<size_t>(index)] : nullptr;
}

// New graphs start hidden in the top pane. The index goes into the object name and into
// ConnectGraph's handlers, so callers pass the graph's position in m_Graphs.
ctrlRawDataWidget* ctrlRawDataGroup::LoadGraph(qint32 index)
{
    auto* graph = new ctrlRawDataWidget(m_picTop);
    graph->setObjectName(QStringLiteral("ctrlRawData(%1)").arg(index));
    graph->hide();
    m_Graphs.push_back(graph);
    ConnectGraph(graph, index);
    // Keeps the menu button above the newly created graph.
    m_cmdMenu->raise();
    emit GraphLoaded(index);
    return graph;
}

// The index is captured by value; graphs are only removed from the end, so a graph's captured
// index stays its position.
void ctrlRawDataGroup::ConnectGraph(ctrlRawDataWidget* graph, qint32 index)
{
    ctrlRawData* rd = &graph->RawData();
    connect(rd, &ctrlRawData::XRangeChanged, this,
            [this, index](float& minX, float& maxX) { GraphXRangeChanged(index, minX, maxX); });
    connect(rd, &ctrlRawData::XValueVariableChanged, this,
            [this](qint32& value) { GraphXValueVariableChanged(value); });
    // Y variables are stored per graph index; the session is marked dirty only when the value
    // differs.
    connect(rd, &ctrlRawData::Y1ValueVariableChanged, this, [this, index](qint32& value) {
        if (!m_RawData)
            return;
        if (m_RawData->VarY1(index) != value)
            SettingChanged();
        m_RawData->VarY1(index, value);
    });
    connect(rd, &ctrlRawData::Y2ValueVariableChanged, this, [this, index](qint32& value) {
        if (!m_RawData)
            return;
        if (m_RawData->VarY2(index) != value)
            SettingChanged();
        m_RawData->VarY2(index, value);
    });
    connect(rd, &ctrlRawData::SeriesHighlighted, this,
            [this, index](QString& tag, float&, qint32& click) { GraphSeriesHighlighted(index, tag, click); });
    // Each graph shows its own tooltip for the tag it reports.
    connect(rd, &ctrlRawData::ToolTipRequest, this, [rd](QString& tag) { rd->ShowToolTip(tag); });
    connect(rd, &ctrlRawData::FullScaleAllGraphs, this, &ctrlRawDataGroup::GraphFullScaleAll);
    connect(rd, &ctrlRawData::MouseLeavePlotArea, this, &ctrlRawDataGroup::GraphMouseLeavePlotArea);
}

// Hides every graph and blocks its redraws, grows or shrinks m_Graphs to the model's count, then
// sets up each graph and re-enables redraw. m_InGraphSetup keeps X-range changes from spreading
// meanwhile.
void ctrlRawDataGroup::SetGraphCount(qint32 count)
{
    if (!m_RawData)
        return;
    ReentryGuard guard(m_InGraphSetup);
    for (qint32 i = 0; i < LoadedGraphCount(); ++i) {
        ctrlRawData& rd = m_Graphs[static_cast<size_t>(i)]->RawData();
        m_Graphs[static_cast<size_t>(i)]->hide();
        rd.AllowRedraw(false);
        rd.AssociateRanges(m_RawData, i);
    }
    m_RawData->GraphCount(count);
    // The count is read back from the model, and that value drives the loops below.
    const qint32 wanted = m_RawData->GraphCount();
    while (LoadedGraphCount() < wanted) {
        const qint32 i = LoadedGraphCount();
        ctrlRawDataWidget* graph = LoadGraph(i);
        graph->RawData().AllowRedraw(false);
        graph->RawData().AssociateRanges(m_RawData, i);
        LetPendingMessagesRun();
        // Pending messages may clear the session; stop if the model is gone.
        if (!m_RawData)
            return;
    }
    // Removes from the end only and always leaves at least one graph.
    while (LoadedGraphCount() > wanted && LoadedGraphCount() > 1) {
        const qint32 i = LoadedGraphCount() - 1;
        ctrlRawDataWidget* graph = m_Graphs.back();
        m_Graphs.pop_back();
        // The model stays: the graph only goes.
        delete graph;
        emit GraphUnloaded(i);
    }
    // Example: with 3 graphs, all hide their overview and only graph 2, the lowest when stacked,
    // keeps its X title.
    for (qint32 i = 0; i < wanted && i < LoadedGraphCount(); ++i) {
        ctrlRawData& rd = m_Graphs[static_cast<size_t>(i)]->RawData();
        rd.AllowRedraw(true);
        rd.HideOverview(wanted >= 2);
        rd.ShowSecondaryY(m_RawData->SecondaryY());
        rd.DataSetDataChanged();
        rd.HideXTitle(i != wanted - 1);
        rd.SiblingGraphCount(wanted);
        LetPendingMessagesRun();
        if (!m_RawData)
            return;
    }
    // Stores the requested count, which RedrawGraphs compares with the model's count.
    m_ShownGraphCount = count;
    UpdateOptionsMenu();
    ArrangeGraphs();
    for (ctrlRawDataWidget* graph : m_Graphs)
        graph->RawData().AllowRedraw(true);
}

// Each slot is the pane size divided by the loaded graph count, and each graph overlaps the
// previous one by a pixel. Example: 600 px high with 3 loaded gives slots of 200, so the graphs
// are placed at y 0, 199 and 398.
void ctrlRawDataGroup::ArrangeGraphs()
{
    if (!m_RawData)
        return;
    const qint32 loaded = LoadedGraphCount();
    const qint32 count = std::min(m_RawData->GraphCount(), loaded);
    constexpr qint32 overlap = 1;
    if (m_RawData->GraphOrientation() == 2) {
        const double h = static_cast<double>(m_picTop->height()) / loaded;
        const qint32 width = m_picContainer->width();
        double top = 0.0;
        for (qint32 i = 0; i < count; ++i) {
            ctrlRawDataWidget* graph = m_Graphs[static_cast<size_t>(i)];
            graph->RawData().HideXTitle(i != count - 1);
            graph->setGeometry(0, static_cast<int>(std::nearbyint(top)), width, static_cast<int>(std::nearbyint(h)));
            top = std::nearbyint(graph->y() + graph->height() - overlap);
        }
    } else if (m_RawData->GraphOrientation() == 1) {
        const double w = static_cast<double>(m_picTop->width()) / loaded;
        const qint32 height = m_picTop->height();
        double left = 0.0;
        for (qint32 i = 0; i < count; ++i) {
            ctrlRawDataWidget* graph = m_Graphs[static_cast<size_t>(i)];
            graph->RawData().HideXTitle(false);
            graph->setGeometry(static_cast<int>(std::nearbyint(left)), 0, static_cast<int>(std::nearbyint(w)), height);
            left = std::nearbyint(graph->x() + graph->width() - overlap);
        }
    }
    // Height-range views have no menu button.
    m_cmdMenu->setVisible(!m_RawData->IsHRange());
    m_cmdMenu->adjustSize();
    m_cmdMenu->move(0, 0);
    m_cmdMenu->raise();
    // The button lies over the first graph's top-left corner: that graph's Y
    // titles and tick labels begin below it.
    for (qint32 i = 0; i < count; ++i) {
        // Only graphs whose reserved corner changed are redrawn.
        if (m_Graphs[static_cast<size_t>(i)]->RawData().ReserveTopLeft(MenuCorner(i)))
            m_Graphs[static_cast<size_t>(i)]->RawData().Refresh();
    }
    LetPendingMessagesRun();
}

// Only graph 0, and only while the button is shown, reserves the button's size; other graphs get a
// default QSize.
QSize ctrlRawDataGroup::MenuCorner(qint32 index) const
{
    return index == 0 && !m_cmdMenu->isHidden() ? m_cmdMenu->size() : QSize();
}

// Drops the model and graph and clears every graph's session. The graph widgets stay loaded and
// the grid is emptied; most handlers return early while m_RawData is null.
void ctrlRawDataGroup::Master_ClearSession()
{
    m_Graph.reset();
    if (m_RawData) {
        m_RawData->Master_ClearSession();
        m_RawData.reset();
    }
    for (ctrlRawDataWidget* graph : m_Graphs)
        graph->RawData().Master_ClearSession();
    m_Grid->Rows(0);
}

// ---------------------------------------------------------------------------
// Layout and the splitter

void ctrlRawDataGroup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_InResize = true;
    m_picContainer->setGeometry(0, 0, width(), height());
    m_InResize = false;
    ArrangeGraphs();
    Refresh();
}

bool ctrlRawDataGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_picBottom && event->type() == QEvent::Resize)
        LayoutBottom();
    return QWidget::eventFilter(watched, event);
}

// The strip spans the pane's full width; the grid fills the space below it only when the pane is
// taller than the strip, and otherwise keeps its old geometry.
void ctrlRawDataGroup::LayoutBottom()
{
    m_picMenu->setGeometry(0, 0, m_picBottom->width(), kGroupMenuStripHeight);
    if (m_picBottom->height() > m_picMenu->height())
        m_Grid->setGeometry(0, m_picMenu->height(), m_picMenu->width(), m_picBottom->height() - m_picMenu->height());
}

void ctrlRawDataGroup::SplitScroll()
{
    // A hidden container gets its resize only when shown, after this view's
    // own resize has ended: only a drag or a proportion set here counts.
    if (m_InResize || !(m_SplitMainH->Dragging() || m_SettingProportion))
        return;
    // Graphs are hidden during a drag and a centred message is shown instead; SplitScrollEnd
    // restores them.
    for (ctrlRawDataWidget* graph : m_Graphs)
        graph->hide();
    m_lblResizeMsg->setText(GetLangString(2779, "Release mouse to resize graphs") + QStringLiteral("..."));
    m_lblResizeMsg->adjustSize();
    m_lblResizeMsg->setGeometry(0, m_picTop->height() / 2 - m_lblResizeMsg->height() / 2, m_picTop->width(),
                                m_lblResizeMsg->height());
    m_lblResizeMsg->show();
}

// Shows the graphs again and lays them out for the new pane size.
void ctrlRawDataGroup::SplitScrollEnd()
{
    if (m_InResize)
        return;
    for (ctrlRawDataWidget* graph : m_Graphs)
        graph->show();
    m_lblResizeMsg->hide();
    ArrangeGraphs();
    Refresh();
}

void ctrlRawDataGroup::SplitPositionChanged()
{
    if (m_InResize)
        return;
    // Saves the new proportion, which the first AssociateRawData applies later.
    Services().Opts().RawData_SplitPercent(m_SplitMainH->Proportion());
}

// ---------------------------------------------------------------------------
// The graphs' events

void ctrlRawDataGroup::GraphXRangeChanged(qint32 index, float minX, float maxX)
{
    // While every graph goes back to full scale, one graph's redraw must not
    // zoom the others (and itself again) to its window.
    if (m_InGraphSetup || m_InFullScale || !m_RawData)
        return;
    // Other graphs take the same X window. During a redraw they are told not to redraw themselves,
    // and the source graph is redrawn only outside one.
    const qint32 count = std::min(m_RawData->GraphCount(), LoadedGraphCount());
    for (qint32 i = 0; i < count; ++i) {
        if (i != index)
            m_Graphs[static_cast<size_t>(i)]->RawData().SetZoomRangeX(minX, maxX, !m_InRefresh);
    }
    if (!m_InRefresh) {
        if (ctrlRawDataWidget* graph = Graph(index))
            graph->RawData().Refresh();
    }
}

// The X variable is shared: the model and every shown graph take the new value.
void ctrlRawDataGroup::GraphXValueVariableChanged(qint32 value)
{
    if (!m_RawData)
        return;
    if (m_RawData->VarX() != value)
        SettingChanged();
    m_RawData->VarX(value);
    const qint32 count = std::min(m_RawData->GraphCount(), LoadedGraphCount());
    for (qint32 i = 0; i < count; ++i) {
        ctrlRawData& rd = m_Graphs[static_cast<size_t>(i)]->RawData();
        rd.XVariable(value);
        rd.HandleAxisVariableChange();
    }
}

// A click with a tag selects the data set's row in the grid; a click value of 2 is passed on to
// the graphs as the last HighlightSeries argument.
void ctrlRawDataGroup::GraphSeriesHighlighted(qint32 index, const QString& tag, qint32 mouseClick)
{
    if (!m_RawData)
        return;
    if (!tag.isEmpty() && mouseClick > 0) {
        const qint32 row = FindGridRow(tag);
        // The selection is cleared even when the tag has no row.
        m_Grid->clearSelection();
        if (row > 0)
            m_Grid->CellSelected(row, kGroupTickColumn, true);
    }
    const qint32 count = std::min(m_RawData->GraphCount(), LoadedGraphCount());
    for (qint32 i = 0; i < count; ++i)
        m_Graphs[static_cast<size_t>(i)]->RawData().HighlightSeries(tag, m_RawData->HighlightSeriesWhenOver(),
                                                                    mouseClick == 2);
    // Focus goes to the graph the event came from.
    if (ctrlRawDataWidget* graph = Graph(index))
        graph->setFocus();
}

void ctrlRawDataGroup::GraphFullScaleAll() { SetAllGraphsZoom(false); }

void ctrlRawDataGroup::GraphMouseLeavePlotArea()
{
    if (!m_RawData)
        return;
    // Clears the highlight on every shown graph.
    const qint32 count = std::min(m_RawData->GraphCount(), LoadedGraphCount());
    for (qint32 i = 0; i < count; ++i)
        m_Graphs[static_cast<size_t>(i)]->RawData().HighlightSeries(QString(), false, false);
}

// Zoom flags are set on all graphs before any redraw. m_InFullScale makes GraphXRangeChanged
// ignore the range changes those redraws report.
void ctrlRawDataGroup::SetAllGraphsZoom(bool useZoom)
{
    if (!m_RawData)
        return;
    ReentryGuard guard(m_InFullScale);
    const qint32 count = std::min(m_RawData->GraphCount(), LoadedGraphCount());
    for (qint32 i = 0; i < count; ++i)
        m_RawData->UseZoom(i, useZoom);
    for (qint32 i = 0; i < count; ++i)
        m_Graphs[static_cast<size_t>(i)]->RawData().Refresh();
}

// ---------------------------------------------------------------------------
// The grid

qint32 ctrlRawDataGroup::FindGridRow(const QString& key) const
{
    // Grid rows start at 1; an empty key or a key with no row gives -1.
    const qint32 row = key.isEmpty() ? 0 : m_Grid->FindRowByKey(key);
    return row > 0 ? row : -1;
}

QString ctrlRawDataGroup::SelectedRowKey() const
{
    // Only the first selected row counts.
    const QList<qint32> rows = m_Grid->SelectedRows();
    return rows.isEmpty() ? QString() : m_Grid->RowKey(rows.first());
}

void ctrlRawDataGroup::ConnectGridNotifications()
{
    connect(m_Grid, &KeyedGrid::KeyUp, this, [this](int key, Qt::KeyboardModifiers) { GridKeyUp(key); });
    connect(m_Grid, &KeyedGrid::CurrentCellChange, this, &ctrlRawDataGroup::GridCurrentCellChange);
    connect(m_Grid, &KeyedGrid::Click, this, &ctrlRawDataGroup::GridClick);
    connect(m_Grid, &KeyedGrid::ContextMenuRequest, this, [this](const QPoint&) { GridContextMenuRequest(); });
}

// A click value of 0 highlights without changing the grid selection, so this does not lead back to
// another cell change.
void ctrlRawDataGroup::GridCurrentCellChange(qint32 row, qint32 /*column*/)
{
    if (row < 1)
        return;
    GraphSeriesHighlighted(0, m_Grid->RowKey(row), 0);
    m_Grid->setFocus();
}

void ctrlRawDataGroup::GridClick(qint32 row, qint32 column)
{
    // A single click toggles only on the tick cell, while a double click toggles on any data cell.
    if (row >= 1 && column == kGroupTickColumn)
        ToggleDataSetTick(row);
}

void ctrlRawDataGroup::GridDblClick(qint32 row, qint32 column)
{
    if (row >= 1 && column >= 1)
        ToggleDataSetTick(row);
}

void ctrlRawDataGroup::GridKeyDown(int key)
{
    // Space toggles the first selected row.
    if (key != Qt::Key_Space)
        return;
    const QList<qint32> rows = m_Grid->SelectedRows();
    if (!rows.isEmpty())
        ToggleDataSetTick(rows.first());
}

void ctrlRawDataGroup::GridKeyUp(int key)
{
    // Releasing the Control key opens the grid menu.
    if (key == Qt::Key_Control)
        ShowGridViewMenu();
}

// Presses outside a data cell are ignored. Otherwise the row is selected, its series highlighted,
// and then the menu is shown.
void ctrlRawDataGroup::GridRightPress(const QPoint& viewportPoint)
{
    qint32 row = 0;
    qint32 column = 0;
    if (!m_Grid->CellFromPoint(viewportPoint, row, column) || row < 1 || column < 1)
        return;
    m_Grid->clearSelection();
    m_Grid->CellSelected(row, kGroupTickColumn, true);
    GraphSeriesHighlighted(0, m_Grid->RowKey(row), 0);
    ShowGridViewMenu();
}

void ctrlRawDataGroup::GridContextMenuRequest() { ShowGridViewMenu(); }

// Any icon other than kTickImageOn counts as unticked. Example: an off icon becomes on and the
// data set is selected in the model under its row key.
void ctrlRawDataGroup::ToggleDataSetTick(qint32 row)
{
    if (!m_RawData || row < 1 || row > m_Grid->Rows())
        return;
    const bool ticked = m_Grid->CellIcon(row, kGroupTickColumn) != clsRawData::kTickImageOn;
    m_Grid->CellIcon(row, kGroupTickColumn, ticked ? clsRawData::kTickImageOn : clsRawData::kTickImageOff);
    SettingChanged();
    m_RawData->DataSet_SelectChange(m_Grid->RowKey(row), ticked);
    // A tick changes only which steps are drawn: each graph takes its ranges
    // once and redraws once. Other events are not let in between: they would
    // only paint pictures the next graph's redraw is about to replace.
    NotifyDataSetsChanged();
    // Passing false stops pending messages running between graph redraws.
    RedrawGraphs(false);
    m_Grid->setFocus();
}

// Needs a selection. Column c from 3 to Columns()-1 gets item c-3, which carries c as its data.
// Example: 6 columns give items 0 to 2 for columns 3 to 5. Items are added as needed, never
// removed, and extras stay hidden.
void ctrlRawDataGroup::ShowGridViewMenu()
{
    if (m_Grid->SelectedRows().isEmpty())
        return;
    for (QAction* item : std::as_const(m_mnuGridTickSameOpt))
        item->setVisible(false);
    for (qint32 c = kGroupFirstSameColumn; c <= m_Grid->Columns() - 1; ++c) {
        const qint32 k = c - kGroupFirstSameColumn;
        while (m_mnuGridTickSameOpt.size() <= k) {
            QAction* item = m_mnuGridTickSame->addAction(QString());
            item->setObjectName(QStringLiteral("mnuGridTickSameOpt(%1)").arg(m_mnuGridTickSameOpt.size()));
            m_mnuGridTickSameOpt.append(item);
        }
        QAction* item = m_mnuGridTickSameOpt[k];
        // A column's caption is a variable's name: an "&" in it is text.
        item->setText(LiteralCaption(m_Grid->ColumnHeader(c)));
        item->setData(QString::number(c));
        item->setVisible(true);
    }
    GridMenuChosen(PopupMenu(*m_mnuGridViewOptions, QCursor::pos()));
}

void ctrlRawDataGroup::GridMenuChosen(const QAction* action)
{
    if (!action || !m_RawData)
        return;
    const QString name = action->objectName();
    if (name == QLatin1String("mnuGridTickOnlySelected")) {
        // Column -1 makes CollectSelectedRowValues return row keys; the model then ticks only
        // those data sets.
        clsStringList keys;
        for (const QString& key : CollectSelectedRowValues(-1))
            keys.AddStr(key);
        ApplyTickList(keys, true);
    } else if (name == QLatin1String("mnuGridTickAll")) {
        // The Tick handlers mark the session and refill only when the model reports a change.
        if (m_RawData->TickAll()) {
            SettingChanged();
            RefreshDataSets(true);
        }
    } else if (name == QLatin1String("mnuGridTickNone")) {
        if (m_RawData->TickNone()) {
            SettingChanged();
            RefreshDataSets(true);
        }
    } else if (name == QLatin1String("mnuGridTickDefaultOnly")) {
        if (m_RawData->TickDefaultOnly()) {
            SettingChanged();
            RefreshDataSets(true);
        }
    } else if (name == QLatin1String("mnuGridZoomToDataSet")) {
        const QString key = SelectedRowKey();
        if (!key.isEmpty())
            GraphSeriesHighlighted(0, key, 2);
    } else if (name == QLatin1String("mnuGridAllGraphsFullScale")) {
        SetAllGraphsZoom(false);
    } else if (const qint32 k = static_cast<qint32>(m_mnuGridTickSameOpt.indexOf(const_cast<QAction*>(action)));
               k >= 0) {
        const qint32 selected = static_cast<qint32>(m_Grid->SelectedRows().size());
        if (selected == 0)
            return;
        bool ok = false;
        // The column comes from the item's data, set in ShowGridViewMenu.
        const qint32 column = action->data().toString().toInt(&ok);
        if (!ok || column < 1)
            return;
        const QList<QString> values = CollectSelectedRowValues(column);
        if (values.isEmpty())
            return;
        QString prompt =
            ReplacePlaceholders(GetLangString(2780, "Select all Data Sets with the same '[1]' as the [2] selected rows?"),
                                {m_Grid->ColumnHeader(column), QString::number(selected)});
        prompt += QStringLiteral("\r\n\r\n") + QString(9, u' ') + GetLangString(2281, "Yes") + QStringLiteral(": ")
                  + GetLangString(2781, "Tick and Un-tick all others") + QStringLiteral("\r\n") + QString(10, u' ')
                  + GetLangString(358, "No") + QStringLiteral(": ")
                  + GetLangString(2782, "Tick and leave others as they are");
        // Yes ticks matching rows and unticks all others, No ticks them and leaves others as they
        // are, and Cancel does nothing.
        const qint32 answer = MsgBox(prompt, vbYesNoCancel | vbQuestion);
        if (answer == vbYes)
            CollectRowsWithValues(values, k + kGroupFirstSameColumn, true);
        else if (answer == vbNo)
            CollectRowsWithValues(values, k + kGroupFirstSameColumn, false);
    }
}

// Returns selected rows' cell texts, or their row keys when the column is not positive, with
// case-only duplicates dropped and the first spelling kept. Example: "Ab" then "AB" gives only
// "Ab".
QList<QString> ctrlRawDataGroup::CollectSelectedRowValues(qint32 column) const
{
    QList<QString> values;
    QSet<QString> seen;
    for (const qint32 r : m_Grid->SelectedRows()) {
        const QString text = column > 0 ? m_Grid->CellFormattedText(r, column) : m_Grid->RowKey(r);
        // Texts that differ only in letter case count as one.
        if (!seen.contains(text.toCaseFolded())) {
            seen.insert(text.toCaseFolded());
            values.append(text);
        }
    }
    return values;
}

// Scans every grid row and matches the column's text without regard to case, then ticks the
// matching rows' data sets.
void ctrlRawDataGroup::CollectRowsWithValues(const QList<QString>& values, qint32 column, bool selectOnly)
{
    QSet<QString> wanted;
    for (const QString& value : values)
        wanted.insert(value.toCaseFolded());
    clsStringList keys;
    for (qint32 r = 1; r <= m_Grid->Rows(); ++r) {
        if (wanted.contains(m_Grid->CellFormattedText(r, column).toCaseFolded()))
            keys.AddStr(m_Grid->RowKey(r));
    }
    ApplyTickList(keys, selectOnly);
}

// The session is marked and the grid refilled only when the model reports that ticks changed.
void ctrlRawDataGroup::ApplyTickList(const clsStringList& keys, bool selectOnly)
{
    if (m_RawData && m_RawData->TickTagList(keys, selectOnly)) {
        SettingChanged();
        RefreshDataSets(true);
    }
}

// Height-range models never mark the session dirty.
void ctrlRawDataGroup::SettingChanged()
{
    if (m_RawData && !m_RawData->IsHRange())
        Services().Session_Dirty(true);
}

} // namespace sorvala
