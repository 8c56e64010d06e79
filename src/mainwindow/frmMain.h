#pragma once
#include <QMainWindow>
#include <QPointer>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace sorvala {

class KeyedGrid;
class KeyedTabStrip;
class MenuActionArray;
class clsDataFileList;
class clsDataGroupList;
class ctrlGCanvasWidget;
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
    // Asks before a modified session is cleared, clears it and loads the file;
    // true when the session loaded.
    bool LoadSession(const QString& path);
    // Saves the session into path, asking for a name first when askName is set
    // or path is empty (path becomes the chosen file). True only when the file
    // was written.
    bool SaveSessionFile(QString& path, bool askName);
    // Clears the session; a modified one only when the user agrees (askUser).
    // True when it was cleared.
    bool AskClearSession(bool askUser);
    // The window's side of a session clear.
    void Master_ClearSession();
    // Shows the in-house items while InHouseMode is set.
    void UpdateInHouseMenus();
    // The status refresh after start-up.
    void UpdateStatus();
    // The first panel of the status bar.
    void SetStatusPanelText(const QString& text);
    QString StatusPanelText() const;
    // Refills the data-file overview from the session's files when fileOverview
    // is set; the index overview has no grid in this window yet.
    void PopulateIndexOverview(bool fileOverview, bool indexOverview);
    // The caption fonts of a tab strip: "Arial" at the sizes, bold or light.
    static void SetFontSize(KeyedTabStrip& tabStrip, float regularSize, float selectedSize, bool regularBold,
                            bool selectedBold);
    // Kept for the hand-over of other programs; nothing reads it.
    void SetDDELinkTopic(const QString& topic) { m_DDELinkTopic = topic; }
    QString DDELinkTopic() const { return m_DDELinkTopic; }

    // Selects the Overview tab.
    void SelectOverview();

    KeyedGrid* FileOverviewGrid() const { return m_FileOverview; }
    KeyedGrid* SeriesListGrid() const { return m_SeriesList; }
    KeyedTabStrip* DataGroupTabs() const { return m_DataGroupTabs; }
    KeyedTabStrip* OverviewTabs() const { return m_OverviewTabs; }
    // The page canvas of the current data-group object.
    ctrlGCanvasWidget* GCanvas() const { return m_GCanvas; }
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
    void buildMenus();
    void buildDebugPanel();
    void ApplyLanguageCaptions();
    void SetupMainLayout();
    bool QueryUnload();
    void UpdateRecentSessions();
    void UpdateGroupMenu();
    void openDocument(const QString& pathOrUrl);
    void openAddress(const QString& address);
    void showAbout();
    QAction* addItem(QMenu* menu, const char* name, const QString& caption);
    QAction* addSeparator(QMenu* menu, const char* name);

    std::shared_ptr<clsDataGroupList> p_DataGroupList;
    std::shared_ptr<clsDataFileList> p_DataFileList;

    KeyedTabStrip* m_DataGroupTabs;
    QWidget* m_GraphListPanel;
    KeyedTabStrip* m_OverviewTabs;
    KeyedGrid* m_FileOverview;
    KeyedGrid* m_SeriesList;
    ctrlGCanvasWidget* m_GCanvas;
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
