// The main window's data groups: one tab and one graph-list row per group, the
// object tabs of the current group and the views that show its objects.
#include "mainwindow/frmMain.h"

#include "app/clsApplication.h"
#include "analyses/ctrlIndexGraphs.h"
#include "rawdata/ctrlRawDataGroup.h"
#include "app/modDataGroupTag.h"
#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsEqnGroups.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "dialogs/frmNewMainGraph.h"
#include "foundation/clsStringList.h"
#include "foundation/KeyedCollection.h"
#include "foundation/MlStringModule.h"
#include "foundation/modCaptionText.h"
#include "graph/clsGraph.h"
#include "model/IDataGroupViews.h"
#include "output/CtrlReport.h"
#include "output/clsDataReport.h"
#include "output/clsGraphTable.h"
#include "datagroup/IDataGroupReport.h"
#include "datagroup/IDataGroupTable.h"
#include "output/clsGraphTableWidgets.h"
#include "platform/IconList.h"
#include "platform/KeyedGrid.h"
#include "platform/KeyedTabStrip.h"
#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"
#include "settings/IApplicationWindows.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"
#include "ui/modListView.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sorvala {

void frmMain::TableGridLink::ShowTable(clsGraphTable* table)
{
    DrawTable_ToGrid(table, grid);
}

namespace {

// The graph list's columns: text id and English header.
struct GraphListColumn {
    qint32 id;
    const char* english;
};
const GraphListColumn kGraphListColumns[] = {
    {2235, "No."}, {2320, "Program Type"}, {445, "Analysis Type"}, {446, "Graph Name"}, {2321, "Data Files"},
};
constexpr int kGraphListUidRole = Qt::UserRole + 1;
constexpr int kGraphListCountRole = Qt::UserRole + 2; // the file count the row shows

QString GroupTabKey(const clsDataGroup& group)
{
    return QStringLiteral("q") + QString::number(group.UID());
}

QString GroupTabCaption(const clsDataGroup& group)
{
    return QString::number(group.Index() + 1) + QStringLiteral(": ") + group.DataGroupName();
}

// The session's group a tab key or a row's id stands for; a stale id gives none.
std::shared_ptr<clsDataGroup> GroupFromKey(const QString& key)
{
    QString rest = key;
    std::shared_ptr<clsDataGroup> group;
    if (!rest.startsWith(u'q', Qt::CaseInsensitive) || !DataGroupFromTag(rest, group))
        return nullptr;
    return group;
}

// The image of an object's tab; 0 for a graph that is neither line nor bar.
qint32 ObjectTabImage(const clsDataGroupObject& object)
{
    switch (object.ObjectType()) {
    case clsDataGroupObject::TypeGraph: {
        const std::shared_ptr<clsGraph> graph = object.Graph();
        const qint32 drawType = graph ? graph->GraphDrawType() : 0;
        return drawType == 1 ? 20 : drawType == 2 ? 19 : 0;
    }
    case clsDataGroupObject::TypeTable:
        return 22;
    case clsDataGroupObject::TypeReport:
        return 21;
    case clsDataGroupObject::TypeRawData:
        return 27;
    case clsDataGroupObject::TypeIndexList:
        return 19;
    default:
        return 0;
    }
}

} // namespace

void frmMain::buildGroupViews()
{
    m_ObjectTabsLink = std::make_unique<ObjectTabsLink>();
    m_ObjectTabsLink->window = this;
    m_TableGridLink = std::make_unique<TableGridLink>();

    // The page of every group tab: the object tabs above the one view area.
    m_GraphsPanel = new QWidget(this);
    m_GraphsPanel->setObjectName(QStringLiteral("pnlGraphs"));
    auto* panelLayout = new QVBoxLayout(m_GraphsPanel);
    panelLayout->setContentsMargins(3, 2, 1, 3);
    panelLayout->setSpacing(0);
    m_GraphTabs = new KeyedTabStrip(m_GraphsPanel);
    m_GraphTabs->setObjectName(QStringLiteral("tabGraphs"));
    // The strip shows only its tabs; the objects show in the view area below.
    m_GraphTabs->Pages()->hide();
    m_ObjectTabsLink->strip = m_GraphTabs;
    panelLayout->addWidget(m_GraphTabs);
    m_ViewArea = new QWidget(m_GraphsPanel);
    m_ViewArea->setObjectName(QStringLiteral("pnlGraphViews"));
    // Every view keeps the area's size while hidden, so showing one does not
    // resize it.
    auto* views = new QStackedLayout(m_ViewArea);
    views->setStackingMode(QStackedLayout::StackAll);
    views->addWidget(m_GCanvas);
    // The view of table objects; the tables fill it once linked to it.
    m_SeriesIndexTable = new KeyedGrid(m_ViewArea);
    m_SeriesIndexTable->setObjectName(QStringLiteral("grdSeriesIndexTable"));
    views->addWidget(m_SeriesIndexTable);
    m_SeriesIndexTable->hide();
    m_TableGridLink->grid = m_SeriesIndexTable;
    // The raw-data view is made now: the live-object reference counts its
    // plots. The views of index lists and reports come when first wanted.
    m_RawDataGroup = new ctrlRawDataGroup(m_ViewArea);
    views->addWidget(m_RawDataGroup);
    m_RawDataGroup->hide();
    m_ReportLink.window = this;
    m_IndexGraphsLink.window = this;
    auto* message = new QWidget(m_ViewArea);
    message->setObjectName(QStringLiteral("picMsg"));
    auto* messageLayout = new QVBoxLayout(message);
    auto* messageLabel = new QLabel(GetLangString(1911, "Message"), message);
    messageLabel->setObjectName(QStringLiteral("lblMsg"));
    messageLabel->setTextFormat(Qt::PlainText);
    messageLayout->addWidget(messageLabel);
    views->addWidget(message);
    message->hide();
    panelLayout->addWidget(m_ViewArea, 1);
    m_GCanvas->hide();
    m_GCanvas->installEventFilter(this);
    m_GraphsPanel->hide();

    connect(m_GraphTabs, &KeyedTabStrip::TabClick, this,
            [this](qint32 index, Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint&) {
                GraphTabClick(index, button);
            });
    connect(m_GraphTabs, &KeyedTabStrip::TabSelected, this, [this](qint32 index) {
        // A tab chosen from the keyboard or by a caller of the strip shows its
        // object as a click does; while the window itself selects one, the
        // views are only hidden until that object shows.
        if (m_SelectingObjectTab || p_SelectingDataGroup || !p_CurrentDataGroup) {
            ShowObjectView(0);
            return;
        }
        SelectDataGroupObjectTab(index - 1, false);
    });
    connect(m_GraphTabs, &KeyedTabStrip::TabCloseRequest, this, [this](qint32 index, bool& cancel) {
        // The pressed tab's object is the one removed; the tabs are rebuilt
        // from the group when it went.
        cancel = true;
        if (p_CurrentDataGroup && !p_SelectingDataGroup && index >= 1) {
            p_CurrentDataGroup->CurrentObjectIndex(index - 1);
            RemoveCurrentObjectTab();
        }
    });

    // The graph list: one row per group, chosen by a double click or Enter.
    m_GraphList = new QTreeWidget(this);
    m_GraphList->setObjectName(QStringLiteral("lvwGraphs"));
    m_GraphList->setRootIsDecorated(false);
    m_GraphList->setItemsExpandable(false);
    m_GraphList->setUniformRowHeights(true);
    m_GraphList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_GraphList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_GraphList->setAllColumnsShowFocus(true);
    m_GraphList->setColumnCount(0);
    m_GraphList->setHeaderHidden(true);
    m_GraphList->hide();
    connect(m_GraphList, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* row, int) { GraphListRowChosen(row); });

    // The group tab's pop-up menu.
    m_TabPopup = new QMenu(this);
    m_TabPopup->setObjectName(QStringLiteral("mnuMainTabPopup"));
    m_TabPopupTitle = m_TabPopup->addAction(QString());
    m_TabPopupTitle->setObjectName(QStringLiteral("mnuMainTabPopup_Title"));
    m_TabPopup->addSeparator()->setObjectName(QStringLiteral("mnuMainTabPopup_Sep1"));
    QAction* rename = m_TabPopup->addAction(GetLangString(1917, "Rename Tab"));
    rename->setObjectName(QStringLiteral("mnuMainTabPopup_Rename"));
    // No command copies a group into a new session: never offered.
    QAction* copy = m_TabPopup->addAction(QStringLiteral("Open Data Files in a new Session"));
    copy->setObjectName(QStringLiteral("mnuMainTabPopup_CopyTabToNewSession"));
    copy->setVisible(false);
    copy->setEnabled(false);

    connect(m_DataGroupTabs, &KeyedTabStrip::TabSelected, this, [this](qint32 index) { DataGroupTabSelected(index); });
    connect(m_DataGroupTabs, &KeyedTabStrip::TabClick, this,
            [this](qint32 index, Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& position) {
                DataGroupTabClick(index, button, position);
            });
    connect(m_DataGroupTabs, &KeyedTabStrip::TabCloseRequest, this,
            [this](qint32 index, bool& cancel) { DataGroupTabClose(index, cancel); });
}

// ---------------------------------------------------------------------------
// Tabs and rows

bool frmMain::AddDataGroupTab(const clsDataGroup& group, qint32& position)
{
    const QString key = GroupTabKey(group);
    if (const qint32 at = m_DataGroupTabs->IndexOf(key)) {
        position = at - 1;
        return true;
    }
    const qint32 at = m_DataGroupTabs->Add(key, GroupTabCaption(group), group.TabIconIndex(), m_GraphsPanel, true);
    m_DataGroupTabs->SetTag(at, group.UID());
    AddGraphToList(group, false);
    p_LastAddedTabIndex = at;
    position = at - 1;
    return false;
}

void frmMain::AddGraphToList(const clsDataGroup& group, bool select)
{
    if (m_GraphList->columnCount() < 5) {
        QStringList headers;
        for (const GraphListColumn& c : kGraphListColumns)
            headers << GetLangString(c.id, QLatin1String(c.english));
        m_GraphList->setColumnCount(5);
        m_GraphList->setHeaderLabels(headers);
        m_GraphList->setHeaderHidden(false);
    }
    auto* row = new QTreeWidgetItem(m_GraphList);
    row->setText(0, QString::number(group.Index() + 1));
    row->setData(0, kGraphListUidRole, group.UID());
    WriteGraphListRow(*row, group);
    if (select)
        m_GraphList->setCurrentItem(row);
    if (m_GraphList->topLevelItemCount() > 0 && m_GraphList->selectedItems().isEmpty())
        m_GraphList->setCurrentItem(m_GraphList->topLevelItem(0));
    if (!m_GraphListSizeHeld)
        SizeGraphList();
}

void frmMain::WriteGraphListRow(QTreeWidgetItem& row, const clsDataGroup& group)
{
    row.setText(1, group.ProgramTypeText());
    row.setText(2, group.AnalysisTypeText(false));
    // Names come from users: the list shows them as plain text.
    row.setText(3, group.DataGroupName());
    SetGraphListFileCount(row, group.DataFileCount());
}

void frmMain::SetGraphListFileCount(QTreeWidgetItem& row, qint32 count)
{
    const QColor colour = count != 0 ? QColor(0, 0, 0) : QColor(128, 128, 128);
    for (int c = 0; c < 5; ++c)
        row.setForeground(c, colour);
    row.setText(4, count != 0 ? QString::number(count)
                              : GetLangString(2322, "Initialising") + QStringLiteral("..."));
    row.setData(4, kGraphListCountRole, count);
}

QTreeWidgetItem* frmMain::GraphListRow(const clsDataGroup& group) const
{
    for (int i = 0; i < m_GraphList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_GraphList->topLevelItem(i);
        if (row->data(0, kGraphListUidRole).toInt() == group.UID())
            return row;
    }
    return nullptr;
}

void frmMain::RefreshGraphListFileCounts()
{
    const auto list = App().DataGroupList();
    if (!list || m_GraphList->topLevelItemCount() == 0)
        return;
    // One pass over the groups and one over the rows, whatever their number.
    QHash<qint32, const clsDataGroup*> groups;
    for (const auto& group : list->DataGroupCollection())
        groups.insert(group->UID(), group.get());
    bool changed = false;
    for (int i = 0; i < m_GraphList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_GraphList->topLevelItem(i);
        const clsDataGroup* group = groups.value(row->data(0, kGraphListUidRole).toInt());
        if (!group || row->data(4, kGraphListCountRole).toInt() == group->DataFileCount())
            continue;
        SetGraphListFileCount(*row, group->DataFileCount());
        changed = true;
    }
    if (changed && !m_GraphListSizeHeld)
        SizeGraphList();
}

void frmMain::SizeGraphList()
{
    ListViewAutoSizeColumnRange(*m_GraphList, m_GraphList->columnCount(), 0);
    m_GraphList->viewport()->update();
}

void frmMain::Process_DataGroupChanged(const clsDataGroup& group)
{
    QTreeWidgetItem* row = GraphListRow(group);
    if (!row)
        return;
    WriteGraphListRow(*row, group);
    SizeGraphList();
}

void frmMain::RenumberGroups()
{
    for (int i = 0; i < m_GraphList->topLevelItemCount(); ++i)
        m_GraphList->topLevelItem(i)->setText(0, QString::number(i + 1));
    for (qint32 t = 2; t <= m_DataGroupTabs->Count(); ++t) {
        if (const auto group = GroupFromKey(m_DataGroupTabs->Key(t)))
            m_DataGroupTabs->SetCaption(t, GroupTabCaption(*group));
    }
    SizeGraphList();
}

void frmMain::RemoveDataGroup(const clsDataGroup& group)
{
    m_DataGroupTabs->Select(1);
    delete GraphListRow(group);
    const qint32 at = m_DataGroupTabs->IndexOf(GroupTabKey(group));
    if (at > 1)
        m_DataGroupTabs->Remove(at);
    RenumberGroups();
}

// ---------------------------------------------------------------------------
// Notifications of the session

void frmMain::Process_DataGroupsAdded(const KeyedCollection<clsDataGroup>& groups)
{
    // Only a tab this notice adds is brought forward: one an earlier notice
    // added (a session's load, an import while the option was off) is not,
    // by an import that adds no group.
    p_LastAddedTabIndex = -1;
    {
        // Fitting the columns measures every row: done once for all the rows.
        const QScopedValueRollback<bool> held(m_GraphListSizeHeld, true);
        for (const auto& group : groups) {
            qint32 position = 0;
            AddDataGroupTab(*group, position);
        }
    }
    SizeGraphList();
    RefreshOverviews(KeyedCollection<clsDataFile>());
    RefillCurrentOverviewPage();
}

void frmMain::Process_DataGroupsRemoved(const KeyedCollection<clsDataGroup>& groups)
{
    for (const auto& group : groups) {
        // The list has destroyed the group, which let go of the views already.
        if (group == p_CurrentDataGroup)
            p_CurrentDataGroup.reset();
        RemoveDataGroup(*group);
    }
    RefillCurrentOverviewPage();
}

void frmMain::Process_DataFilesAdded(const KeyedCollection<clsDataFile>& files, bool /*selectTab*/)
{
    // Groups that were there already may have taken some of the new files.
    RefreshGraphListFileCounts();
    AddFilesToEqnGroups(files);
    RefreshOverviews(files);
    // The refresh may have fitted shear-cell series again, in any group: the
    // index graphs that read their results follow, and a list on show is
    // drawn again.
    if (UpdateIndexGraphs() && p_CurrentDataGroup && p_CurrentDataGroup->CurrentObject()
        && p_CurrentDataGroup->CurrentObject()->ObjectType() == clsDataGroupObject::TypeIndexList)
        p_CurrentDataGroup->RefreshCurrentObject(true);
    RefillCurrentOverviewPage();
    clsApplicationOptions& options = App().Opts();
    if (options.Import_AutoSelectGraph() && !options.SupressNextSelectGraph() && p_LastAddedTabIndex > 0) {
        if (m_DataGroupTabs->Count() >= p_LastAddedTabIndex)
            m_DataGroupTabs->Select(p_LastAddedTabIndex);
        p_LastAddedTabIndex = -1;
    }
    options.SupressNextSelectGraph(false);
    // The new files may have changed results that the object on show reads
    // from other groups (a user group's report or table shows its files'
    // grouped results as their automatic groups' series fit them), or its
    // own group's graph behind a report: it follows now, not at its next
    // drawing.
    RedrawGroupViewIfMoved();
    // The Rep+VFR report is offered once the data-file reader has met a Rep+VFR
    // test in this run; a session clear does not take it back.
    if (QAction* report = MenuItem(QStringLiteral("mnuQRXOutput")))
        report->setVisible(gRepVFRFileLoaded);
}

void frmMain::Process_DataFilesRemoved(const KeyedCollection<clsDataFile>& files)
{
    // One pass takes every removed file out of every group: groups that empty
    // go on the way without hiding a file from the groups after them.
    EqnGroups().ProcessDataFilesRemoved(files);
    // The groups that kept some of their files list fewer.
    RefreshGraphListFileCounts();
    const std::shared_ptr<clsDataGroup> current = p_CurrentDataGroup;
    const quint64 calculationsBefore = current ? ShearCellCalculationsOf(*current) : 0;
    RefreshOverviews(KeyedCollection<clsDataFile>());
    // The index graphs that read results fitted again follow; an index list
    // on show is drawn again below.
    UpdateIndexGraphs();
    // The group shown is drawn again only when it may have changed: a graph or
    // table of a group that held none of the files, and whose shear-cell
    // results stayed, shows what it showed, and drawing a large group again
    // would cost the whole group per file. A report may show another group's
    // graph: it is always drawn again. What such a graph or table reads from
    // other groups (a row per file shows a file's results as its automatic
    // group's series fit them) is checked once the removal is done: the
    // removal marks the session changed, and that mark's check draws the
    // object in front again when what it shows moved.
    const std::shared_ptr<clsDataGroupObject> object = current ? current->CurrentObject() : nullptr;
    const bool shownAsItWas =
        object && current == p_CurrentDataGroup && !current->HeldRemovedFiles()
        && (object->ObjectType() == clsDataGroupObject::TypeGraph
            || object->ObjectType() == clsDataGroupObject::TypeTable)
        && ShearCellCalculationsOf(*current) == calculationsBefore
        && m_GraphTabs->SelectedIndex() == current->CurrentObjectIndex() + 1;
    if (!shownAsItWas)
        SelectDataGroupObjectTab(-1, false);
    if (p_DataGroupList)
        p_DataGroupList->Master_UpdateMainMenuList();
    RefillCurrentOverviewPage();
}

bool frmMain::GroupObjectShowsCurrent(const clsDataGroupObject& object)
{
    switch (object.ObjectType()) {
    case clsDataGroupObject::TypeReport: {
        const auto* report = dynamic_cast<const clsDataReport*>(object.Report().get());
        return !report || report->ScreenShowsCurrent();
    }
    case clsDataGroupObject::TypeGraph: {
        const std::shared_ptr<clsGraph> graph = object.Graph();
        return !graph || graph->PageTablesCurrent();
    }
    case clsDataGroupObject::TypeTable: {
        const std::shared_ptr<IDataGroupTable> table = object.Table();
        const clsGraphTable* cells = table ? table->AsTable() : nullptr;
        return !cells || cells->ContentCurrent();
    }
    default:
        return true;
    }
}

bool frmMain::ObjectTabsLink::InFront() const
{
    return !window || !window->m_DataGroupTabs || window->m_DataGroupTabs->SelectedIndex() != 1;
}

bool frmMain::GroupViewDrawingDue() const
{
    // A group's view shows only while its tab is in front.
    if (m_DataGroupTabs->SelectedIndex() == 1)
        return false;
    const std::shared_ptr<clsDataGroup>& group = p_CurrentDataGroup;
    const std::shared_ptr<clsDataGroupObject> object = group ? group->CurrentObject() : nullptr;
    // A drawing left while the Overview was in front is made now.
    return object && (!GroupObjectShowsCurrent(*object) || group->ViewOutdated());
}

void frmMain::RedrawGroupViewIfMoved()
{
    if (!GroupViewDrawingDue())
        return;
    const std::shared_ptr<clsDataGroup> group = p_CurrentDataGroup;
    group->RefreshCurrentObject(true);
}

void frmMain::CheckGroupViewShown()
{
    // An edit is marked while it may still be under way, often many times:
    // one check follows once it is done.
    if (m_GroupViewCheckPosted)
        return;
    m_GroupViewCheckPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_GroupViewCheckPosted = false;
            RedrawGroupViewIfMoved();
        },
        Qt::QueuedConnection);
}

bool frmMain::UpdateIndexGraphs()
{
    bool current = false;
    if (!p_DataGroupList)
        return false;
    for (const auto& group : p_DataGroupList->DataGroupCollection()) {
        if (group && group->UpdateIndexGraphs() && group == p_CurrentDataGroup)
            current = true;
    }
    return current;
}

// ---------------------------------------------------------------------------
// The current group

void frmMain::SelectDataGroup(const std::shared_ptr<clsDataGroup>& group, bool force)
{
    if (group == p_CurrentDataGroup && !force)
        return;
    const ViewBatch batch(*this);
    p_SelectingDataGroup = true;
    if (p_CurrentDataGroup)
        p_CurrentDataGroup->UnlinkObjects();
    p_CurrentDataGroup = group;
    if (group)
        ShowDataGroupObjects(group);
    p_SelectingDataGroup = false;
    if (group)
        SelectDataGroupObjectTab(group->CurrentObjectIndex(), true);
}

void frmMain::ShowDataGroupObjects(const std::shared_ptr<clsDataGroup>& group)
{
    // No pending messages run here: one that closes the window (the end of the
    // program arriving while an import's group is shown) would leave this
    // running on a window that is gone.
    const ViewBatch batch(*this);
    ShowObjectView(0);
    group->LinkObjects(m_ObjectTabsLink.get(), &m_GCanvas->Canvas(), m_TableGridLink.get(), &m_ReportLink,
                       m_RawDataGroup, &m_IndexGraphsLink);
    {
        // Rebuilding selects tabs on the way; that is no user's choice. The
        // tabs there already are kept and written over: every tab the bar
        // inserts or removes lays all of them out again and makes or deletes
        // a close button, while two groups mostly differ in captions only.
        const QSignalBlocker quiet(m_GraphTabs);
        const qint32 count = group->ObjectCount();
        while (m_GraphTabs->Count() > count)
            m_GraphTabs->Remove(m_GraphTabs->Count());
        for (qint32 i = 0; i < count; ++i) {
            const auto object = group->Object(i);
            const QString caption = object->TabCaption();
            const qint32 image = ObjectTabImage(*object);
            const qint32 tab = i + 1;
            if (tab > m_GraphTabs->Count()) {
                m_GraphTabs->Add(QStringLiteral("Obj") + QString::number(i), caption, image, nullptr, true);
                continue;
            }
            if (m_GraphTabs->Caption(tab) != caption)
                m_GraphTabs->SetCaption(tab, caption);
            if (m_GraphTabs->IconIndex(tab) != image)
                m_GraphTabs->SetIconIndex(tab, image);
        }
    }
    // The strip is as high as its tabs; the view area takes the rest.
    const int tabsHeight = m_GraphTabs->TabBar()->sizeHint().height();
    m_GraphTabs->TabBar()->setFixedHeight(tabsHeight);
    m_GraphTabs->setFixedHeight(tabsHeight);
    m_GraphTabs->show();
}

void frmMain::SelectDataGroupObjectTab(qint32 index, bool rebuild)
{
    const ViewBatch batch(*this);
    const QScopedValueRollback<bool> selecting(m_SelectingObjectTab, true);
    m_GraphTabs->show();
    ShowObjectView(0);
    if (!p_CurrentDataGroup)
        return;
    const std::shared_ptr<clsDataGroup> group = p_CurrentDataGroup;
    if (index == -1)
        index = group->CurrentObjectIndex();
    if (index == -1)
        index = 0;
    if (rebuild)
        ShowDataGroupObjects(group);
    if (m_GraphTabs->SelectedIndex() != index + 1) {
        m_GraphTabs->Select(index + 1);
        if (!rebuild)
            return;
    }
    group->CurrentObjectIndex(index);
    if (const auto object = group->CurrentObject()) {
        ShowObjectView(object->ObjectType());
        object->UpdateScreen();
    }
    m_GraphTabs->raise();
    m_GraphTabs->show();
}

void frmMain::ShowObjectView(qint32 kind)
{
    // Within a selection the views are hidden only if no object shows by its
    // end: hiding the canvas and showing it again at once costs a pass over
    // its widgets each way and shows nothing.
    if (kind == 0 && m_ViewBatch > 0) {
        m_ViewsHidePending = true;
        return;
    }
    m_ViewsHidePending = false;
    // The view shown is made first if it was never wanted before.
    if (kind == clsDataGroupObject::TypeReport)
        DataReportCtrl();
    else if (kind == clsDataGroupObject::TypeIndexList)
        IndexGraphsCtrl();
    m_GCanvas->setVisible(kind == clsDataGroupObject::TypeGraph);
    m_SeriesIndexTable->setVisible(kind == clsDataGroupObject::TypeTable);
    m_RawDataGroup->setVisible(kind == clsDataGroupObject::TypeRawData);
    if (m_DataReport)
        m_DataReport->setVisible(kind == clsDataGroupObject::TypeReport);
    if (m_IndexGraphs)
        m_IndexGraphs->setVisible(kind == clsDataGroupObject::TypeIndexList);
}

void frmMain::AddGroupView(QWidget* view)
{
    // Hidden before it joins the stack, so the layout does not show it; sized
    // as the views there now, so showing it lays nothing out again and a view
    // that draws does not draw twice.
    view->hide();
    static_cast<QStackedLayout*>(m_ViewArea->layout())->addWidget(view);
    view->hide();
    view->setGeometry(m_GCanvas->geometry());
}

CtrlReport* frmMain::DataReportCtrl()
{
    if (!m_DataReport) {
        m_DataReport = new CtrlReport(m_ViewArea);
        AddGroupView(m_DataReport);
    }
    return m_DataReport;
}

ctrlIndexGraphs* frmMain::IndexGraphsCtrl()
{
    if (!m_IndexGraphs) {
        m_IndexGraphs = new ctrlIndexGraphs(m_ViewArea);
        AddGroupView(m_IndexGraphs);
    }
    return m_IndexGraphs;
}

ctrlGCanvas* frmMain::ReportViewLink::CtrlCanvas() const
{
    return window->DataReportCtrl()->CtrlCanvas();
}

void frmMain::ReportViewLink::LinkDataGroupObject(const std::shared_ptr<clsDataGroupObject>& object)
{
    window->DataReportCtrl()->LinkDataGroupObject(object);
}

void frmMain::IndexGraphsViewLink::Init(const std::shared_ptr<IDataGroupIndexList>& indexList,
                                        const std::shared_ptr<clsDataGroupObject>& dataGroupObject)
{
    window->IndexGraphsCtrl()->Init(indexList, dataGroupObject);
}

void frmMain::IndexGraphsViewLink::Master_ClearSession()
{
    if (window->m_IndexGraphs)
        window->m_IndexGraphs->Master_ClearSession();
}

frmMain::ViewBatch::ViewBatch(frmMain& window) : m_Window(window)
{
    ++m_Window.m_ViewBatch;
}

frmMain::ViewBatch::~ViewBatch()
{
    if (--m_Window.m_ViewBatch == 0 && m_Window.m_ViewsHidePending)
        m_Window.ShowObjectView(0);
}

namespace {

// Makes an object of the current group's current graph with `create` (a group
// member taking the graph and giving the new object's index); -1 when nothing
// was made.
qint32 CreateForCurrentGraph(const std::shared_ptr<clsDataGroup>& group,
                             void (clsDataGroup::*create)(const std::shared_ptr<clsGraph>&, qint32&))
{
    if (!group)
        return -1;
    const auto object = group->CurrentObject();
    if (!object || object->ObjectType() != clsDataGroupObject::TypeGraph || !object->Graph())
        return -1;
    qint32 index = -1;
    ((*group).*create)(object->Graph(), index);
    return index;
}

} // namespace

void frmMain::CreateRawDataForCurrentGraph()
{
    const qint32 index = CreateForCurrentGraph(p_CurrentDataGroup, &clsDataGroup::CreateRawData);
    if (index < 0)
        return;
    App().Session_Dirty(true);
    SelectDataGroupObjectTab(index, true);
}

void frmMain::CreateReportForCurrentGraph()
{
    const qint32 index = CreateForCurrentGraph(p_CurrentDataGroup, &clsDataGroup::CreateReport);
    if (index < 0)
        return;
    App().Session_Dirty(true);
    SelectDataGroupObjectTab(index, true);
}

void frmMain::PrintCurrentObject()
{
    // The Overview has nothing to print, whichever group was shown last; the
    // user is told so rather than left with nothing.
    const auto object = m_DataGroupTabs->SelectedIndex() > 1 && p_CurrentDataGroup
                            ? p_CurrentDataGroup->CurrentObject()
                            : nullptr;
    if (!object) {
        MsgBox(GetLangString(5784, "There is nothing to print here. Open a data group's graph, index graph or "
                                   "report, then print it."),
               vbOKOnly | vbInformation);
        return;
    }
    object->PrintOut();
}

void frmMain::CreateNewMainGraph()
{
    qint32 programType = 0;
    QString tabName;
    std::shared_ptr<clsStringList> fileUIDs;
    if (!frmNewMainGraph::CreateNewMainGraph(programType, tabName, fileUIDs) || !fileUIDs)
        return;
    std::shared_ptr<clsDataGroup> group;
    App().DataGroupList()->CreateNewDataGroup(tabName, *fileUIDs, group);
    if (p_LastAddedTabIndex > 0) {
        m_DataGroupTabs->Select(p_LastAddedTabIndex);
        p_LastAddedTabIndex = -1;
    }
    // Files that give no point make no group, and the session stays as it was.
    if (group)
        App().Session_Dirty(true);
}

bool frmMain::RemoveCurrentObjectTab()
{
    if (!m_GraphTabs->isVisible() || !p_CurrentDataGroup)
        return false;
    const std::shared_ptr<clsDataGroup> group = p_CurrentDataGroup;
    if (!group->RemoveSelectedObject())
        return false;
    App().Session_Dirty(true);
    SelectDataGroupObjectTab(group->CurrentObjectIndex(), true);
    return true;
}

// ---------------------------------------------------------------------------
// Events of the strips and the list

void frmMain::DataGroupTabSelected(qint32 index)
{
    if (index == 1) {
        // The Overview shows its own selected pane afresh, the graph list too;
        // the keyboard stays where it was.
        QWidget* focused = QApplication::focusWidget();
        m_OverviewTabs->hide();
        if (m_OverviewTabs->SelectedKey() == QLatin1String("OVERVIEW_GRAPHS"))
            m_GraphList->show();
        m_OverviewTabs->show();
        if (focused && m_OverviewTabs->isAncestorOf(focused) && focused->isVisible())
            focused->setFocus();
        return;
    }
    const auto group = GroupFromKey(m_DataGroupTabs->Key(index));
    if (!group)
        return;
    SelectDataGroup(group, false);
    // Back from the Overview to the group that was current, nothing is shown
    // afresh: what an import or an option changed while the Overview was in
    // front (a report's table of the group's files) is drawn now.
    if (!GroupViewDrawingDue())
        return;
    // That drawing may take a while (a graph of many tests works its points
    // out again): the user waits behind the busy pointer, and what the
    // drawing says in the status bar as it starts is seen then, not after.
    const MainWindowBusyHold busy(App().Windows());
    const QScopedValueRollback<bool> statusAtOnce(m_StatusPaintedAtOnce, true);
    const std::shared_ptr<clsDataGroup> current = p_CurrentDataGroup;
    current->RefreshCurrentObject(true);
}

void frmMain::DataGroupTabClick(qint32 index, Qt::MouseButton button, const QPoint& position)
{
    if (button != Qt::RightButton)
        return;
    p_PopupTab = m_DataGroupTabs->Key(index);
    if (index <= 1 || !GroupFromKey(p_PopupTab))
        return;
    // The caption holds a user's name: an ampersand in it is no access key.
    m_TabPopupTitle->setText(LiteralCaption(m_DataGroupTabs->Caption(index)));
    const QAction* chosen = PopupMenu(*m_TabPopup, m_DataGroupTabs->TabBar()->mapToGlobal(position));
    if (chosen && chosen->objectName() == QLatin1String("mnuMainTabPopup_Rename"))
        RenameDataGroupTab();
}

void frmMain::DataGroupTabClose(qint32 index, bool& cancel)
{
    const auto group = GroupFromKey(m_DataGroupTabs->Key(index));
    if (!group) {
        cancel = true;
        return;
    }
    const QString question = GetLangString(2325, "Are you sure you want to delete the following graph?")
                             + QStringLiteral(":\r\n\r\n  ") + group->DataGroupName();
    if (MsgBox(question, vbYesNo | vbQuestion) != vbYes) {
        cancel = true;
        return;
    }
    // Its results leave the files that stay; the group lets go of the views
    // as the list destroys it.
    if (p_DataGroupList) {
        p_DataGroupList->WithdrawResults(*group);
        p_DataGroupList->Remove_Ptr(group);
    }
    if (group == p_CurrentDataGroup)
        p_CurrentDataGroup.reset();
    delete GraphListRow(*group);
    // The tab goes now, so the others are captioned from their new places.
    m_DataGroupTabs->Remove(index);
    cancel = true;
    RenumberGroups();
    if (p_DataGroupList)
        p_DataGroupList->Master_UpdateMainMenuList();
    App().Session_Dirty(true);
}

void frmMain::RenameDataGroupTab()
{
    const qint32 at = m_DataGroupTabs->IndexOf(p_PopupTab);
    const auto group = at > 1 ? GroupFromKey(p_PopupTab) : nullptr;
    if (!group)
        return;
    QString answer;
    if (!InputBox(GetLangString(2324, "Enter a new name for this Tab") + QStringLiteral(":"),
                  App().ApplicationTitle(), group->DataGroupName(), answer)
        || answer.isEmpty())
        return;
    group->DataGroupName(answer.trimmed());
    m_DataGroupTabs->SetCaption(at, GroupTabCaption(*group));
    Process_DataGroupChanged(*group);
    if (p_DataGroupList)
        p_DataGroupList->Master_UpdateMainMenuList();
    App().Session_Dirty(true);
}

void frmMain::GraphTabClick(qint32 index, Qt::MouseButton button)
{
    if (button != Qt::LeftButton || !m_GraphTabs->isVisible() || !p_CurrentDataGroup || p_SelectingDataGroup)
        return;
    {
        // The object shows once, from the call below.
        const QScopedValueRollback<bool> selecting(m_SelectingObjectTab, true);
        m_GraphTabs->Select(index);
    }
    SelectDataGroupObjectTab(index - 1, false);
}

void frmMain::GraphListRowChosen(QTreeWidgetItem* row)
{
    if (!row)
        return;
    const QString key = QStringLiteral("q") + QString::number(row->data(0, kGraphListUidRole).toInt());
    const qint32 at = m_DataGroupTabs->IndexOf(key);
    if (at > 1)
        m_DataGroupTabs->Select(at);
    m_GraphList->hide();
}

bool frmMain::CanvasEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize && !m_GCanvas->isVisible()) {
        // A resize delivered as the canvas is about to show: whoever shows it
        // draws next, so this one stays quiet.
        const QSignalBlocker quiet(&m_GCanvas->Canvas());
        static_cast<QObject*>(m_GCanvas)->event(event);
        m_CanvasResizedHidden = true;
        return true;
    }
    if (event->type() == QEvent::Show && m_CanvasResizedHidden) {
        m_CanvasResizedHidden = false;
        // Shown again without a drawing (its group was current already): the
        // cleared picture is drawn once.
        QTimer::singleShot(0, this, [this] {
            if (m_GCanvas->isVisible() && m_GCanvas->Canvas().picBox().isNull() && p_CurrentDataGroup
                && p_CurrentDataGroup->CtrlCanvas() == &m_GCanvas->Canvas())
                p_CurrentDataGroup->RefreshCurrentObject(true);
        });
    }
    return false;
}

} // namespace sorvala
