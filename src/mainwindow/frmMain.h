#pragma once
#include <QHash>
#include <QMainWindow>
#include <QPair>
#include <QPointer>
#include <memory>

#include "app/modGlobalsWidgets.h"
#include "model/IDataGroupViews.h"

class QAction;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QMenu;
class QPushButton;

namespace sorvala {

class KeyedGrid;
class KeyedTabStrip;
class clsEqnGroups;
class clsGDIBrush;
class clsStringList;
class ctrlDropDownPick;
class MenuActionArray;
class clsDataFile;
class clsDataFileList;
class clsDataGroup;
class clsDataGroupList;
template <typename T>
class KeyedCollection;
class ctrlGCanvasWidget;
class ctrlIndexGraphs;
class ctrlRawDataGroup;
class CtrlReport;
class ctrlShearCellAnalysis;
class ctrlTimeConsolidation;
class frmSplash;

// The program's main window: the menus, the data-group tab strip with its
// Overview tab and the status bar. It shows the session of the application
// object and keeps none of its own.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // The web and in-house addresses the Help menu opens and the in-house project
    // number; the build's settings, empty by default. An item whose address is
    // empty is disabled.
    struct Addresses {
        QString Website;
        QString WebsiteChinese;
        QString ProjectFolder;
        QString BetaInformationDocument;
        QString TasksWorkbook;
        QString ProjectNumber;
    };
    static Addresses BuildAddresses();
    // The addresses windows made from now on use; tests set their own and put
    // the build's back.
    static void SetAddresses(const Addresses& addresses);

    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Keeps the session's group and file lists; the Graphs menu's group items
    // are written again from the group list.
    void FormInit(const std::shared_ptr<clsDataGroupList>& dataGroupList,
                  const std::shared_ptr<clsDataFileList>& dataFileList);
    void FormShow();
    // Opens the session file in place of the open one: unsaved changes are
    // offered a save first; a file that does not load leaves the open session
    // as it was and says why in one message.
    bool LoadSession(const QString& path);
    // Saves the session into path, asking for a name first when askName is set
    // or path is empty (path becomes the chosen file). True only when the file
    // was written.
    bool SaveSessionFile(QString& path, bool askName);
    // Clears the session; when askUser, a modified one is offered a save first
    // and an unmodified one is cleared without a question. True when it was
    // cleared.
    bool AskClearSession(bool askUser);
    // Offers to save a modified session before another is opened: false on
    // Cancel or when the save did not happen.
    bool AskSaveBeforeOpening();
    // A modified session asks the question: Yes saves first, No goes on; false
    // on Cancel or when the save did not happen.
    bool AskSaveFirst(const QString& question);
    // The window's side of a session clear.
    void Master_ClearSession();
    // Shows the in-house items while InHouseMode is set.
    void UpdateInHouseMenus();
    // The status refresh after start-up.
    void UpdateStatus();
    // The first panel of the status bar.
    void SetStatusPanelText(const QString& text);
    QString StatusPanelText() const;
    // Brings the shear-cell results of changed series up to date, then refills
    // the data-file overview (fileOverview) and the index overview (indexOverview).
    void PopulateIndexOverview(bool fileOverview, bool indexOverview);
    // The same after files came or went: shows what a refill of both overviews
    // would, writing the file overview's rows of the files that came
    // (`entered`, and any file of the session without a row) and taking out
    // those of the files that went; the index overview is refilled whole.
    void RefreshOverviews(const KeyedCollection<clsDataFile>& entered);
    // While held (holds nest), a refresh only brings the shear-cell results up
    // to date and is kept, with the files that came; the end of the last hold
    // shows them all in one refresh.
    void HoldOverviewRefresh(bool hold);
    // Empties the index overview, gives it its look and its three fixed columns.
    void ResetIndexOverviewGrid();
    // The order of the shear-cell yield-locus fit (2, 3 or 4 coefficients):
    // the current object is redrawn and the index overview rebuilt with it.
    void SetShearCellPolyOrder(qint32 order);
    // Graphs > Create New Main Graph: a new group of the files the user ticks,
    // its tab selected.
    void CreateNewMainGraph();
    // Tools > Export Session Data: the data-export dialog over the program
    // folder's export macro file.
    void ExportSessionData();
    // Tools > Text Report: Rep+VFR: the Rep+VFR workbook of the session's
    // files, saved and opened.
    void TextReportRepVfr();
    // Tools > Edit Data File User Variables: the editor over the session's
    // files; a save rebuilds every group's series.
    void EditDataFileUserVariables();
    // Tools > Edit Colour Tables: the editor on the current graph's colour-by
    // variable (the default series-by without one); a save gives every group
    // its colour indexes again and redraws the current object.
    void EditColourTables();
    // Tools > Options: the options dialog; after a save both overviews are
    // filled again, the index graphs follow, the page canvas is sized again
    // and the current group's object redrawn.
    void ShowOptions();
    // The session files of the file overview's selected rows: their paths go
    // into list, and text gets one numbered line per file ("\r\n  1.  name").
    // Rows whose file has left the session are skipped. Returns the count.
    qint32 GetSelectedOverviewFiles(QString& text, clsStringList& list);
    // Asks, then removes the selected files of the file overview from the session.
    void RemoveSelectedOverviewFiles();
    // Stores the index overview's error display (0 hidden, 1 value, 2 percent)
    // and refills the index overview.
    void SetIndexOverviewErrorMode(qint32 mode);
    // The equation groups behind the index overview; made on first use.
    clsEqnGroups& EqnGroups();
    // The caption fonts of a tab strip: "Arial" at the sizes, bold or light.
    static void SetFontSize(KeyedTabStrip& tabStrip, float regularSize, float selectedSize, bool regularBold,
                            bool selectedBold);
    // Kept for the hand-over of other programs; nothing reads it.
    void SetDDELinkTopic(const QString& topic) { m_DDELinkTopic = topic; }
    QString DDELinkTopic() const { return m_DDELinkTopic; }

    // Selects the Overview tab; no group is current after.
    void SelectOverview();
    // After an edit the session keeps, once it is done: the overview pages
    // that keep a result (time consolidation, hopper design) and show check
    // it against the session, whatever the edit was; hidden ones check it
    // when next shown.
    void SessionEdited();
    // The same after a change of what the pages read that the session does
    // not keep (the options, the fit order).
    void CheckOverviewPages();
    // The current group's object on show is drawn again when what it shows
    // moved since it was drawn: a report, the tables on a graph's page or a
    // values table, which may read another group's results. Nothing is
    // worked out or drawn when nothing moved.
    void RedrawGroupViewIfMoved();

    // --- the data groups' tabs, the graph list and the current group's views
    void Process_DataFilesAdded(const KeyedCollection<clsDataFile>& files, bool selectTab);
    void Process_DataFilesRemoved(const KeyedCollection<clsDataFile>& files);
    void Process_DataGroupsAdded(const KeyedCollection<clsDataGroup>& groups);
    void Process_DataGroupsRemoved(const KeyedCollection<clsDataGroup>& groups);
    // Writes the group's graph-list row again.
    void Process_DataGroupChanged(const clsDataGroup& group);
    // Appends the group's graph-list row, selected when asked.
    void AddGraphToList(const clsDataGroup& group, bool select);
    // Makes a group (or none) current; the same group again only when forced.
    void SelectDataGroup(const std::shared_ptr<clsDataGroup>& group, bool force);
    // Shows object `index` (-1: the current one) of the current group, first
    // rebuilding the object tabs when asked.
    void SelectDataGroupObjectTab(qint32 index, bool rebuild);
    // Removes the current group's current object when it may go; true when it went.
    bool RemoveCurrentObjectTab();
    // Asks for a new name of the group of the tab last right-clicked.
    void RenameDataGroupTab();
    std::shared_ptr<clsDataGroup> CurrentDataGroup() const { return p_CurrentDataGroup; }
    KeyedTabStrip* GraphTabs() const { return m_GraphTabs; }
    QTreeWidget* GraphList() const { return m_GraphList; }
    QWidget* GraphsPanel() const { return m_GraphsPanel; }
    QMenu* DataGroupTabPopup() const { return m_TabPopup; }

    KeyedGrid* FileOverviewGrid() const { return m_FileOverview; }
    KeyedGrid* IndexOverviewGrid() const { return m_IndexOverview; }
    // The view of a data group's table objects.
    KeyedGrid* SeriesIndexTableGrid() const { return m_SeriesIndexTable; }
    // The pop-up menus of the table grid, the two overviews and the main graph.
    QMenu* TableOptionsPopup() const { return m_PopTableOptions; }
    QMenu* FileOverviewPopup() const { return m_PopTableFileOverview; }
    QMenu* IndexOverviewPopup() const { return m_PopTableIndexOverview; }
    QMenu* MainGraphPopup() const { return m_PopMainGraph; }
    // The two brush pickers of the debug panel.
    ctrlDropDownPick* DebugBrushPicker(qint32 which) const { return which == 1 ? m_DebugBrushPick1 : m_DebugBrushPick2; }
    KeyedGrid* SeriesListGrid() const { return m_SeriesList; }
    KeyedTabStrip* DataGroupTabs() const { return m_DataGroupTabs; }
    KeyedTabStrip* OverviewTabs() const { return m_OverviewTabs; }
    // The page canvas of the current data-group object.
    ctrlGCanvasWidget* GCanvas() const { return m_GCanvas; }
    // The view of an index-list object. This view and the report view are made
    // when first wanted: shown, or asked for here.
    ctrlIndexGraphs* IndexGraphsCtrl();
    ctrlRawDataGroup* RawDataGroupCtrl() const { return m_RawDataGroup; }
    // Adds a raw-data object for the current group's current graph right after
    // it and shows it; nothing when the current object is no graph.
    void CreateRawDataForCurrentGraph();
    // The view of report objects.
    CtrlReport* DataReportCtrl();
    // Adds a report of the current group's current graph right after it and
    // shows it; nothing when the current object is no graph.
    void CreateReportForCurrentGraph();
    // File > Print: prints the current group's current object; nothing on the
    // Overview.
    void PrintCurrentObject();
    // Table Options of the current group's table (only on a table object); a
    // change redraws it.
    void ManageTable();
    // The Overview's time-consolidation and hopper-design pages, made when
    // first wanted (their tab chosen, or asked for here).
    ctrlTimeConsolidation* TimeConsolidationCtrl();
    ctrlShearCellAnalysis* HopperDesignCtrl();
    // The Graphs menu's group items and the separator in front of Overview.
    MenuActionArray* DataGroupMenu() const { return m_GroupItems.get(); }
    QAction* DataGroupMenuSeparator() const { return m_GraphSep1; }
    // The File menu's recent-session items.
    MenuActionArray* RecentSessionsMenu() const { return m_RecentItems.get(); }
    // A menu item (or a menu's own item) by its name; null when there is none.
    QAction* MenuItem(const QString& name) const;

signals:
    void StatusPanelTextChanged(const QString& text);

protected:
    // Closing asks to save a modified session; a closed window stores its state
    // and normal size for the next start.
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The overview pages that are not kept up to date as the session changes
    // (time consolidation, hopper design) show the session's series afresh.
    void RefillOverviewPage(qint32 index);
    // The same for the overview page current in its strip, after the session's
    // files or groups changed under it.
    void RefillCurrentOverviewPage();
    void buildGroupViews();
    bool AddDataGroupTab(const clsDataGroup& group, qint32& position);
    void SetGraphListFileCount(QTreeWidgetItem& row, qint32 count);
    void WriteGraphListRow(QTreeWidgetItem& row, const clsDataGroup& group);
    QTreeWidgetItem* GraphListRow(const clsDataGroup& group) const;
    // Rewrites the file counts of the rows whose group gained or lost files.
    void RefreshGraphListFileCounts();
    void SizeGraphList();
    void RemoveDataGroup(const clsDataGroup& group);
    void RenumberGroups();
    void ShowDataGroupObjects(const std::shared_ptr<clsDataGroup>& group);
    void ShowObjectView(qint32 kind);
    // Holds back the hiding of the views until the outermost selection ends.
    class ViewBatch {
    public:
        explicit ViewBatch(frmMain& window);
        ~ViewBatch();
        ViewBatch(const ViewBatch&) = delete;
        ViewBatch& operator=(const ViewBatch&) = delete;

    private:
        frmMain& m_Window;
    };
    void DataGroupTabSelected(qint32 index);
    void DataGroupTabClick(qint32 index, Qt::MouseButton button, const QPoint& position);
    void DataGroupTabClose(qint32 index, bool& cancel);
    void GraphTabClick(qint32 index, Qt::MouseButton button);
    void GraphListRowChosen(QTreeWidgetItem* row);
    bool CanvasEvent(QEvent* event);
    void buildMenus();
    void buildDebugPanel();
    void buildOverviewPanes();
    void UpdatePolyOrderChecks();
    // False for an item whose command is not built yet (it is never enabled).
    static bool CommandExists(const QString& itemName);
    void UpdateShearCellResults();
    // Every group's index graphs are marked to be worked out again where what
    // they read moved (clsDataGroup::UpdateIndexGraphs); true when the
    // current group's were. Nothing is worked out or drawn.
    bool UpdateIndexGraphs();
    // How many shear-cell calculations the group's graphs have run.
    static quint64 ShearCellCalculationsOf(const clsDataGroup& group);
    // Whether the object, as last drawn, shows what it would show drawn now
    // (RedrawGroupViewIfMoved); true for objects that read only their own
    // group, which follow its changes as they are made.
    static bool GroupObjectShowsCurrent(const clsDataGroupObject& object);
    // RedrawGroupViewIfMoved once an edit is done (posted once per turn).
    void CheckGroupViewShown();
    // Whether RedrawGroupViewIfMoved would draw: a group's tab is in front and
    // its object on show was left outdated or shows what moved.
    bool GroupViewDrawingDue() const;
    // Fills the index overview; with `keepUnchanged` a cell whose files and
    // settings did not change since it was last worked out gives that result.
    void FillIndexOverviewGrid(KeyedGrid& grid, qint32 mode, bool keepUnchanged = false);
    qint32 FindOrAddIndexOverviewRow(KeyedGrid& grid, const QString& subA, const QString& subB);
    void AddFilesToEqnGroups(const KeyedCollection<clsDataFile>& files);
    void RunPopupCommand(const QAction* chosen);
    // The grids' exports to the clipboard, a workbook or a document.
    void RunGridExportCommand(const QString& name);
    void PrepareFileOverviewPopup();
    void ShowOverviewPopup(QMenu& menu, const QWidget& source, const QPoint& position);
    void ApplyLanguageCaptions();
    // Every named item of the window by its name, chosen as MenuItem chooses.
    QHash<QString, QAction*> MenuItemsByName() const;
    void SetupMainLayout();
    bool QueryUnload();
    void UpdateRecentSessions();
    void openDocument(const QString& pathOrUrl);
    void openAddress(const QString& address);
    void showAbout();
    QAction* addItem(QMenu* menu, const char* name, const QString& caption);
    QAction* addSeparator(QMenu* menu, const char* name);

    std::shared_ptr<clsDataGroupList> p_DataGroupList;
    std::shared_ptr<clsDataFileList> p_DataFileList;
    std::shared_ptr<clsDataGroup> p_CurrentDataGroup;
    // The key of the data-group tab last right-clicked.
    QString p_PopupTab;
    std::shared_ptr<clsEqnGroups> p_EqnGroups;
    // Index overview rows by their exact material / batch and vessel texts,
    // valid during one refill.
    QHash<QPair<QString, QString>, qint32> m_IndexRows;
    // The file overview's column widths kept between its refreshes.
    FileOverviewState m_FileOverviewState;
    qint32 m_OverviewHolds = 0;
    bool m_OverviewRefreshPending = false;
    KeyedCollection<clsDataFile> m_OverviewPendingEntered;
    // The tab of the last group the latest notice of added groups added (an
    // import's, a new main graph's); 0 or -1 when it added none. Only the
    // import or the command that made the notice brings it forward.
    qint32 p_LastAddedTabIndex = 0;
    bool p_SelectingDataGroup = false;
    // Set while an object tab is selected by the window itself: the strip's
    // selection notice then only hides the views until the object shows.
    bool m_SelectingObjectTab = false;
    // Nesting depth of the selections under way and whether one of them asked
    // for the views to be hidden since an object last showed.
    qint32 m_ViewBatch = 0;
    // Set while several graph-list rows are added, which fit the columns once.
    bool m_GraphListSizeHeld = false;
    bool m_ViewsHidePending = false;
    QWidget* m_GraphsPanel = nullptr;
    KeyedTabStrip* m_GraphTabs = nullptr;
    QWidget* m_ViewArea = nullptr;
    QTreeWidget* m_GraphList = nullptr;
    QMenu* m_TabPopup = nullptr;
    QAction* m_TabPopupTitle = nullptr;
    // The object tab strip as the groups keep it.
    // Complete here: the constructor (frmMain.cpp) destroys it if it throws.
    struct ObjectTabsLink : IObjectTabsView {
        KeyedTabStrip* strip = nullptr;
        frmMain* window = nullptr;
        // A group's tab, not the Overview, is in front.
        bool InFront() const override;
    };
    std::unique_ptr<ObjectTabsLink> m_ObjectTabsLink;
    // The table grid as the groups' table objects fill it (complete here for the
    // same reason).
    struct TableGridLink : ITableGridView {
        KeyedGrid* grid = nullptr;
        void ShowTable(clsGraphTable* table) override;
    };
    std::unique_ptr<TableGridLink> m_TableGridLink;
    // The report and index-graph views as the groups keep them: each
    // makes its view when a group first needs it, and one never made has
    // nothing to clear (complete here for the same reason).
    struct ReportViewLink : IReportView {
        frmMain* window = nullptr;
        ctrlGCanvas* CtrlCanvas() const override;
        void LinkDataGroupObject(const std::shared_ptr<clsDataGroupObject>& object) override;
    };
    struct IndexGraphsViewLink : IIndexGraphsView {
        frmMain* window = nullptr;
        void Init(const std::shared_ptr<IDataGroupIndexList>& indexList,
                  const std::shared_ptr<clsDataGroupObject>& dataGroupObject) override;
        void Master_ClearSession() override;
    };
    ReportViewLink m_ReportLink;
    IndexGraphsViewLink m_IndexGraphsLink;
    // Puts a view made late into the view area, hidden, at the size of the
    // views there.
    void AddGroupView(QWidget* view);
    // A resize of the hidden canvas waits for the show that follows it.
    bool m_CanvasResizedHidden = false;

    KeyedTabStrip* m_DataGroupTabs;
    QWidget* m_GraphListPanel;
    KeyedTabStrip* m_OverviewTabs;
    KeyedGrid* m_FileOverview;
    KeyedGrid* m_SeriesList;
    KeyedGrid* m_IndexOverview = nullptr;
    KeyedGrid* m_SeriesIndexTable = nullptr;
    QMenu* m_PopTableOptions = nullptr;
    QMenu* m_PopTableFileOverview = nullptr;
    QMenu* m_PopTableIndexOverview = nullptr;
    QMenu* m_PopMainGraph = nullptr;
    ctrlDropDownPick* m_DebugBrushPick1 = nullptr;
    ctrlDropDownPick* m_DebugBrushPick2 = nullptr;
    std::shared_ptr<clsGDIBrush> m_DebugBrush1;
    std::shared_ptr<clsGDIBrush> m_DebugBrush2;
    ctrlGCanvasWidget* m_GCanvas;
    ctrlIndexGraphs* m_IndexGraphs = nullptr;
    ctrlRawDataGroup* m_RawDataGroup = nullptr;
    CtrlReport* m_DataReport = nullptr;
    ctrlTimeConsolidation* m_TimeConsolidation = nullptr;
    ctrlShearCellAnalysis* m_HopperDesign = nullptr;
    bool m_PageCheckPosted = false;
    bool m_GroupViewCheckPosted = false;
    // While set, a status text is painted as it is set, not when the events
    // next run: the drawing a tab's click waits for is under way.
    bool m_StatusPaintedAtOnce = false;
    QWidget* m_DebugPanel = nullptr;
    QLabel* m_StatusPanel;

    QMenu* m_FileMenu = nullptr;
    QMenu* m_ToolsMenu = nullptr;
    QMenu* m_GraphMenu = nullptr;
    QMenu* m_HelpMenu = nullptr;
    QMenu* m_DebugMenu = nullptr;
    QAction* m_RecentSep = nullptr;
    QAction* m_GraphSep1 = nullptr;
    std::unique_ptr<MenuActionArray> m_RecentItems;
    std::unique_ptr<MenuActionArray> m_GroupItems;
    QMetaObject::Connection m_RecentConnection;
    QPointer<frmSplash> m_About;

    Addresses m_Addresses;
    QString m_DDELinkTopic;
    bool m_PositionRestored = false;
    bool m_LayoutDone = false;
};

} // namespace sorvala
