#include "mainwindow/frmMain.h"

#include "analyses/ctrlIndexGraphs.h"
#include "analyses/ctrlShearCellAnalysis.h"
#include "analyses/ctrlTimeConsolidation.h"
#include "app/clsApplication.h"
#include "app/frmSplash.h"
#include "app/modCommandLine.h"
#include "app/modFileDialogs.h"
#include "app/modGlobalsWidgets.h"
#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsEqnGroups.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modFileNames.h"
#include "foundation/modGeneral.h"
#include "mainwindow/MenuActionArray.h"
#include "model/clsDataPointList.h"
#include "platform/IconList.h"
#include "platform/KeyedGrid.h"
#include "platform/KeyedTabStrip.h"
#include "platform/LockKeyPanels.h"
#include "platform/clsLockKeyTracker.h"
#include "platform/clsMonitors.h"
#include "platform/modBrintelDebugLogger.h"
#include "platform/modDialogServices.h"
#include "platform/modDroppedFiles.h"
#include "platform/modOfficeDetection.h"
#include "platform/modWindowPositionWidgets.h"
#include "rawdata/ctrlRawDataGroup.h"
#include "drawing/clsGDIBrush.h"
#include "ui/ctrlDropDownPick.h"
#include "settings/LanguageSelect.h"
#include "settings/clsApplicationOptions.h"
#include "settings/clsMRUList.h"
#include "settings/modGlobals.h"
#include "tools/modUpdate_HTTP.h"

#include "SorvalaAddresses.h"
#include "mainwindow/frmMainInHouse.h"
#include "output/CtrlReport.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sorvala {

namespace {

// The window's margin round its tab strips and the Overview panel's border.
constexpr int kMainPanelMargin = 2;

// Menus and items whose captions come from the text tables: name, text id and
// English text. Items missing here keep a fixed caption.
struct MainMenuCaption {
    const char* name;
    qint32 id;
    const char* english;
};

const MainMenuCaption kMainMenuCaptions[] = {
    {"mnuFile", 81, "&File"},
    {"mnuF_OpenSession", 82, "&Open Session"},
    {"mnuF_SaveSession", 83, "Save &Session"},
    {"mnuF_SaveSessionAs", 84, "Save Session &As"},
    {"mnuF_Print", 31, "&Print"},
    {"mnuF_ImportFiles", 85, "&Import Files"},
    {"mnuF_ClearSession", 86, "Clear Session"},
    {"mnuF_Exit", 88, "E&xit"},
    {"mnuTools", 89, "&Tools"},
    {"mnuToolsOptions", 2, "Options"},
    {"mnuToolsEditDFUserVariables", 1912, "Edit Data File User Variables"},
    {"mnuToolsEditColourTables", 1788, "Edit Colour Tables"},
    {"mnuGraph", 351, "Graphs"},
    {"mnuGraphsCreateMainGraph", 1789, "Create New Main Graph"},
    {"mnuGraphsOverview", 436, "Overview"},
    {"mnuHelp", 91, "&Help"},
    {"mnuHelpOpenUserManual", 1790, "Open Sorvala User Manual"},
    {"mnuHelpOpenSupportDocuments", 1791, "Open Support Documents"},
    {"mnuHelpVisitKXWebsite", 1914, "Velmora Technology Website"},
    {"mnuCheckForApplicaitonUpdated", 1795, "Check for Application Updates"},
    {"mnuHelpSelectLanguage", 1707, "Select Language"},
    {"mnuHelpAbout", 93, "About Sorvala"},
    // The pop-up menus of the grids and of the main graph.
    {"mnuTOManageTable", 103, "Manage Table"},
    {"mnuPopTableOptionsOpenExcel", 107, "Open Data in Excel"},
    {"mnuPopTableOptionsOpenWord", 106, "Open Data in Word"},
    {"mnuTOExportToWordExcel", 104, "Export to Clipboard"},
    {"mnuPopTableFileRemoveFile", 1715, "Remove File from Sorvala"},
    {"mnuPopTableFileOpenExcel", 107, "Open Data in Excel"},
    {"mnuPopTableFileOpenWord", 106, "Open Data in Word"},
    {"mnuTOFOExportToWordExcel", 104, "Export to Clipboard"},
    {"mnuTOIOSTEVOptions", 1716, "SDEV Options"},
    {"mnuTOIOSTEVHidden", 273, "Hidden"},
    {"mnuTOIOSTEVPercentage", 1717, "Percentage"},
    {"mnuTOIOSTEVValue", 272, "Value"},
    {"mnuTOIOExportToExcel", 107, "Open Data in Excel"},
    {"mnuTOIOExportToWord", 106, "Open Data in Word"},
    {"mnuTOIOExportToClipboard", 104, "Export to Clipboard"},
    {"mnuPopMainGraph_Title", 95, "Main Graph"},
    {"mnuPopMainGraph_CreateGraph", 1797, "Create Graph"},
    {"mnuPopMainGraph_CreateReport", 96, "Create Report"},
    {"mnuPopMainGraph_CreateParamGraph", 97, "Create Parameter Graph"},
    {"mnuPopMainGraph_CreateRawData", 1714, "Create Raw Data"},
};

// Items shown only on the maker's own network.
const char* const kInHouseItems[] = {
    "mnuToolsSep2",
    "mnuToolsEditTZBDataFiles",
    "mnuGraph1stOrderPoly",
    "mnuGraph2ndOrderPoly",
    "mnuGraph3rdOrderPoly",
    "mnuHelpSep0",
    "mnuHelpCreateSystemReport",
    "mnuHelpOpenProjectFolder",
    "mnuHelpShowImprovementsDoc",
    "mnuHelpShowBetaInfoDoc",
    "mnuHelpShowOpenAppFolder",
    "mnuHelpOpenClassCountDebugWindow",
    "mnuXLMView",
    "mnuCheckForApplicaitonUpdated_KX",
};

// Items whose commands are not built yet: shown by their rules, never enabled.
const char* const kWaitingItems[] = {
    // The table menu's word-processor item, which has no command.
    "mnuPopTableOptionsOpenWord",
};



frmMain::Addresses& currentAddresses()
{
    static frmMain::Addresses addresses = frmMain::BuildAddresses();
    return addresses;
}

} // namespace

frmMain::Addresses frmMain::BuildAddresses()
{
    Addresses a;
    a.Website = QStringLiteral(SORVALA_WEBSITE_URL);
    a.WebsiteChinese = QStringLiteral(SORVALA_WEBSITE_CN_URL);
    a.ProjectFolder = QStringLiteral(SORVALA_INHOUSE_PROJECT_FOLDER);
    a.BetaInformationDocument = QStringLiteral(SORVALA_INHOUSE_BETA_INFO_DOC);
    a.TasksWorkbook = QStringLiteral(SORVALA_INHOUSE_TASKS_WORKBOOK);
    a.ProjectNumber = QStringLiteral(SORVALA_INHOUSE_PROJECT_NUMBER);
    return a;
}

void frmMain::SetAddresses(const Addresses& addresses)
{
    currentAddresses() = addresses;
}

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent),
      m_DataGroupTabs(new KeyedTabStrip),
      m_GraphListPanel(new QWidget(this)),
      m_OverviewTabs(new KeyedTabStrip),
      m_FileOverview(new KeyedGrid(this)),
      m_SeriesList(new KeyedGrid(this)),
      m_GCanvas(new ctrlGCanvasWidget(this)),
      m_StatusPanel(new QLabel),
      m_Addresses(currentAddresses())
{
    setObjectName(QStringLiteral("frmMain"));
    resize(1024, 720);
    setMinimumSize(700, 600);
    setAcceptDrops(true);

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("barInfo"));
    m_StatusPanel->setObjectName(QStringLiteral("barInfoPanel1"));
    // Texts shown here may carry names read from data files: never markup.
    m_StatusPanel->setTextFormat(Qt::PlainText);
    bar->addWidget(m_StatusPanel, 1);
    // NUM, CAPS and INS beside it, following the keyboard.
    AddLockKeyPanels(*bar, LockKeyTracker());

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlMain"));
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(kMainPanelMargin, kMainPanelMargin, kMainPanelMargin, kMainPanelMargin);
    centralLayout->addWidget(m_DataGroupTabs);
    setCentralWidget(central);
    m_DataGroupTabs->setObjectName(QStringLiteral("tabDataGroups"));
    m_DataGroupTabs->setParent(central);
    m_DataGroupTabs->hide();

    m_GraphListPanel->setObjectName(QStringLiteral("pnlGraphList"));
    auto* panelLayout = new QVBoxLayout(m_GraphListPanel);
    // The strip reaches the panel's right edge; the other sides keep a margin.
    panelLayout->setContentsMargins(kMainPanelMargin, kMainPanelMargin, 0, kMainPanelMargin);
    panelLayout->addWidget(m_OverviewTabs);
    m_OverviewTabs->setObjectName(QStringLiteral("tabOverview"));
    m_FileOverview->setObjectName(QStringLiteral("grdFileOverview"));
    // Both become pages of the tab strips as the layout is set up.
    m_GraphListPanel->hide();
    m_FileOverview->hide();

    m_SeriesList->setObjectName(QStringLiteral("grdSeriesList"));
    m_SeriesList->hide();
    // Shown once the window shows a data-group object's page.
    m_GCanvas->setObjectName(QStringLiteral("GCanvas"));
    m_GCanvas->hide();

    buildMenus();
    buildDebugPanel();
    ConnectInHouseTools(*this);
    buildGroupViews();
    // The time-consolidation and hopper-design pages are made when their tabs
    // are first chosen: most starts never show them. Each time either tab
    // becomes the current one, however it was chosen (a click, the keyboard,
    // the mouse wheel, the program), its page shows the session's series
    // afresh; so does a click on it while it is current, and so does every
    // change of the session's files or groups while it is current.
    connect(m_OverviewTabs, &KeyedTabStrip::TabClick, this,
            [this](qint32 index, Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint&) {
                // A click on another tab selects it, which refills its page.
                if (button == Qt::LeftButton && index == m_OverviewTabs->SelectedIndex())
                    RefillOverviewPage(index);
            });
    connect(m_OverviewTabs, &KeyedTabStrip::TabSelected, this, &frmMain::RefillOverviewPage);
    buildOverviewPanes();
    ApplyLanguageCaptions();
    if (!GetBetaTag().isEmpty())
        DebugLog(QStringLiteral("Beta Version in use: ") + GetBetaTag(), true);
    // The window's own shortcut keys come before its controls.
    qApp->installEventFilter(this);
}

frmMain::~frmMain()
{
    qApp->removeEventFilter(this);
    // The strips, the list and the canvas go with the window: none of their
    // last signals may reach a window half gone, and no group keeps the canvas.
    m_GCanvas->removeEventFilter(this);
    for (QObject* source : {static_cast<QObject*>(m_DataGroupTabs), static_cast<QObject*>(m_GraphTabs),
                            static_cast<QObject*>(m_GraphList)})
        source->disconnect(this);
    if (p_CurrentDataGroup)
        p_CurrentDataGroup->UnlinkObjects();
    QObject::disconnect(m_RecentConnection);
    // The arrays' items belong to the menus, which go with the window.
    m_RecentItems.reset();
    m_GroupItems.reset();
}

QAction* frmMain::addItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    return item;
}

QAction* frmMain::addSeparator(QMenu* menu, const char* name)
{
    QAction* item = menu->addSeparator();
    item->setObjectName(QLatin1String(name));
    return item;
}

void frmMain::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("mnuBar"));
    const auto addMenu = [&](const char* name, const QString& caption) {
        QMenu* menu = bar->addMenu(caption);
        menu->setObjectName(QLatin1String(name));
        menu->menuAction()->setObjectName(QLatin1String(name));
        return menu;
    };

    m_FileMenu = addMenu("mnuFile", QStringLiteral("&File"));
    connect(addItem(m_FileMenu, "mnuF_OpenSession", QString()), &QAction::triggered, this, [this] {
        QString chosen;
        if (ShowSessionFileDialog(App().Opts().XMLImportFolder(), false, chosen))
            LoadSession(chosen);
    });
    connect(addItem(m_FileMenu, "mnuF_SaveSession", QString()), &QAction::triggered, this, [this] {
        QString path = App().SessionFileName();
        SaveSessionFile(path, !App().SessionFileExists());
    });
    connect(addItem(m_FileMenu, "mnuF_SaveSessionAs", QString()), &QAction::triggered, this, [this] {
        QString path = App().SessionFileName();
        SaveSessionFile(path, true);
    });
    addSeparator(m_FileMenu, "mnuF_Sep1");
    connect(addItem(m_FileMenu, "mnuF_Print", QString()), &QAction::triggered, this, [this] { PrintCurrentObject(); });
    addSeparator(m_FileMenu, "mnuF_Sep2");
    connect(addItem(m_FileMenu, "mnuF_ImportFiles", QString()), &QAction::triggered, this,
            [] { App().ShowLoadFiles(true); });
    connect(addItem(m_FileMenu, "mnuF_ClearSession", QString()), &QAction::triggered, this,
            [this] { AskClearSession(true); });
    addSeparator(m_FileMenu, "mnuF_Sep3");
    m_RecentSep = addSeparator(m_FileMenu, "mnuF_SepMRU");
    m_RecentSep->setVisible(false);
    m_RecentItems = std::make_unique<MenuActionArray>(m_FileMenu, QStringLiteral("mnuF_MRU"), m_RecentSep,
                                                      [this](qint32 index) {
                                                          const auto list = App().MRUListSessions();
                                                          if (list && index < list->MRUCount())
                                                              LoadSession(list->FileName(index));
                                                      });
    connect(addItem(m_FileMenu, "mnuF_Exit", QString()), &QAction::triggered, this, [this] { close(); });

    m_ToolsMenu = addMenu("mnuTools", QStringLiteral("&Tools"));
    connect(addItem(m_ToolsMenu, "mnuToolsOptions", QString()), &QAction::triggered, this, [this] { ShowOptions(); });
    addSeparator(m_ToolsMenu, "mnuToolsSep1");
    connect(addItem(m_ToolsMenu, "mnuToolsEditDFUserVariables", QString()), &QAction::triggered, this,
            [this] { EditDataFileUserVariables(); });
    connect(addItem(m_ToolsMenu, "mnuToolsEditColourTables", QString()), &QAction::triggered, this,
            [this] { EditColourTables(); });
    addSeparator(m_ToolsMenu, "mnuToolsSep2");
    addItem(m_ToolsMenu, "mnuToolsEditTZBDataFiles", QStringLiteral("[KX] Edit TZB Data Files"));
    QAction* repVfr = addItem(m_ToolsMenu, "mnuQRXOutput", QStringLiteral("Text Report: Rep+VFR"));
    repVfr->setVisible(false);
    connect(repVfr, &QAction::triggered, this, [this] { TextReportRepVfr(); });
    connect(addItem(m_ToolsMenu, "mnuToolsExportSessionData", QStringLiteral("Export Session Data")),
            &QAction::triggered, this, [this] { ExportSessionData(); });

    m_GraphMenu = addMenu("mnuGraph", QStringLiteral("Graphs"));
    connect(addItem(m_GraphMenu, "mnuGraphsCreateMainGraph", QString()), &QAction::triggered, this,
            [this] { CreateNewMainGraph(); });
    const char* const polyNames[] = {"mnuGraph1stOrderPoly", "mnuGraph2ndOrderPoly", "mnuGraph3rdOrderPoly"};
    const char* const polyCaptions[] = {"Shear Cell 1st Order Poly", "Shear Cell 2nd Order Poly",
                                        "Shear Cell 3rd Order Poly"};
    for (int i = 0; i < 3; ++i) {
        QAction* item = addItem(m_GraphMenu, polyNames[i], QLatin1String(polyCaptions[i]));
        item->setCheckable(true);
        // The check marks are the fit order's: a click sets the order, which
        // sets them.
        connect(item, &QAction::triggered, this, [this, i] { SetShearCellPolyOrder(i + 2); });
    }
    m_GraphSep1 = addSeparator(m_GraphMenu, "mnuGraphSep1");
    m_GraphSep1->setVisible(false);
    connect(addItem(m_GraphMenu, "mnuGraphsOverview", QString()), &QAction::triggered, this,
            [this] { m_DataGroupTabs->Select(1); });
    addSeparator(m_GraphMenu, "mnuGraphSep2")->setVisible(false);
    m_GroupItems = std::make_unique<MenuActionArray>(m_GraphMenu, QStringLiteral("mnuGraphOpt"), nullptr,
                                                     [this](qint32 index) {
                                                         // A group's tab that is gone selects nothing.
                                                         if (index + 2 <= m_DataGroupTabs->Count())
                                                             m_DataGroupTabs->Select(index + 2);
                                                     });
    // The check marks follow the fit order each time the menu opens.
    connect(m_GraphMenu, &QMenu::aboutToShow, this, [this] { UpdatePolyOrderChecks(); });

    m_HelpMenu = addMenu("mnuHelp", QStringLiteral("&Help"));
    connect(addItem(m_HelpMenu, "mnuHelpOpenUserManual", QString()), &QAction::triggered, this, [this] {
        const QString path = App().GetPath_UserManual();
        if (!path.isEmpty())
            openDocument(path);
    });
    connect(addItem(m_HelpMenu, "mnuHelpOpenSupportDocuments", QString()), &QAction::triggered, this, [this] {
        const QString path = App().GetPath_SupportDocs();
        if (!path.isEmpty())
            openDocument(path);
    });
    addSeparator(m_HelpMenu, "mnuHelpSep0");
    addItem(m_HelpMenu, "mnuHelpCreateSystemReport", QStringLiteral("[KX] Create System Report"));
    QString projectCaption = QStringLiteral("[KX] Open Project Folder");
    if (!m_Addresses.ProjectNumber.isEmpty())
        projectCaption += QStringLiteral("  (") + m_Addresses.ProjectNumber + QLatin1Char(')');
    const auto addAddressItem = [this](const char* name, const QString& caption, const QString& address) {
        QAction* item = addItem(m_HelpMenu, name, caption);
        item->setEnabled(!address.isEmpty());
        connect(item, &QAction::triggered, this, [this, address] { openAddress(address); });
        return item;
    };
    addAddressItem("mnuHelpOpenProjectFolder", projectCaption, m_Addresses.ProjectFolder);
    addAddressItem("mnuHelpShowBetaInfoDoc", QStringLiteral("[KX] Show: SVv4 - Beta Information.doc"),
                   m_Addresses.BetaInformationDocument);
    addAddressItem("mnuHelpShowImprovementsDoc", QStringLiteral("[KX] Show: SVv4 - Tasks for completion.xls"),
                   m_Addresses.TasksWorkbook);
    connect(addItem(m_HelpMenu, "mnuHelpShowOpenAppFolder", QStringLiteral("[KX] Open Application Folder")),
            &QAction::triggered, this, [this] { openDocument(clsApplication::InstallDataFolder()); });
    addItem(m_HelpMenu, "mnuHelpOpenClassCountDebugWindow", QStringLiteral("[KX] Open Class Count Debug Window"));
    addItem(m_HelpMenu, "mnuXLMView", QStringLiteral("[KX] XML Debug View"));
    addSeparator(m_HelpMenu, "mnuHelpSep1");
    addAddressItem("mnuHelpVisitKXWebsite", QString(), m_Addresses.Website);
    addAddressItem("mnuHelpVisitKXWebsite_cn", QStringLiteral("Velmora Technology Chinese Website"),
                   m_Addresses.WebsiteChinese);
    addItem(m_HelpMenu, "mnuCheckForApplicaitonUpdated_KX", QStringLiteral("[KX] Check for Beta Application Updates"));
    // The public update check is never offered.
    QAction* publicUpdate = addItem(m_HelpMenu, "mnuCheckForApplicaitonUpdated", QString());
    publicUpdate->setVisible(false);
    publicUpdate->setEnabled(false);
    addSeparator(m_HelpMenu, "mnuHelpSep3");
    connect(addItem(m_HelpMenu, "mnuHelpSelectLanguage", QString()), &QAction::triggered, this,
            [] { LanguageSelect::ShowDialog(false); });
    connect(addItem(m_HelpMenu, "mnuHelpAbout", QString()), &QAction::triggered, this, [this] { showAbout(); });

    // Development aids; never shown. The menu stays out of the menu bar, so its
    // access key never competes with a shown menu's ("&Datei" in German).
    m_DebugMenu = new QMenu(QStringLiteral("&Debug"), this);
    m_DebugMenu->setObjectName(QStringLiteral("mnuDebug"));
    m_DebugMenu->menuAction()->setObjectName(QStringLiteral("mnuDebug"));
    connect(addItem(m_DebugMenu, "mnuDebug_dp_dgl", QStringLiteral("dp.DGL")), &QAction::triggered, this, [] {
        App().DataGroupList()->DebugPrint();
    });
    addItem(m_DebugMenu, "mnuExp_CH", QStringLiteral("Experiment_CompHeight"));
    m_DebugMenu->menuAction()->setVisible(false);
    m_DebugMenu->menuAction()->setEnabled(false);

    const QHash<QString, QAction*> items = MenuItemsByName();
    for (const char* name : kWaitingItems) {
        if (QAction* item = items.value(QLatin1String(name)))
            item->setEnabled(false);
    }
    for (const char* name : kInHouseItems) {
        if (QAction* item = items.value(QLatin1String(name)))
            item->setVisible(false);
    }
}

void frmMain::buildDebugPanel()
{
    // Development aids that write the lists to the debug log; never shown.
    m_DebugPanel = new QWidget(this);
    m_DebugPanel->setObjectName(QStringLiteral("pnlDebug"));
    auto* layout = new QVBoxLayout(m_DebugPanel);
    const auto addButton = [&](const char* name, const QString& caption, std::function<void()> run) {
        auto* button = new QPushButton(caption, m_DebugPanel);
        button->setObjectName(QLatin1String(name));
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, [run] {
            if (run)
                run();
        });
    };
    addButton("cmdDBGGraphList", QStringLiteral("Debug Graph List"), [] { App().DataGroupList()->DebugPrint(); });
    addButton("cmdDBGDataFileList", QStringLiteral("Debug Data File List"), [] { App().DataFileList()->DebugPrint(); });
    addButton("cmdDBGDataPointsList", QStringLiteral("Debug Data Points List"),
              [] { App().DataPointList()->DebugPrint(); });
    addButton("cmdDBGSeries", QStringLiteral("Debug Series"), {});
    // Two brush pickers, given their brushes as the window first shows.
    m_DebugBrushPick1 = new ctrlDropDownPick(m_DebugPanel);
    m_DebugBrushPick1->setObjectName(QStringLiteral("ctrlDBGBrush1"));
    layout->addWidget(m_DebugBrushPick1);
    m_DebugBrushPick2 = new ctrlDropDownPick(m_DebugPanel);
    m_DebugBrushPick2->setObjectName(QStringLiteral("ctrlDBGBrush2"));
    layout->addWidget(m_DebugBrushPick2);
    m_DebugPanel->hide();
}

void frmMain::ApplyLanguageCaptions()
{
    const QHash<QString, QAction*> items = MenuItemsByName();
    for (const MainMenuCaption& c : kMainMenuCaptions) {
        if (QAction* item = items.value(QLatin1String(c.name)))
            item->setText(GetLangString(c.id, QLatin1String(c.english)));
    }
}

QHash<QString, QAction*> frmMain::MenuItemsByName() const
{
    // One walk over the window's items in place of one per name looked up.
    QHash<QString, QAction*> items;
    const QList<QAction*> all = findChildren<QAction*>();
    for (QAction* item : all) {
        const QString name = item->objectName();
        if (name.isEmpty())
            continue;
        // As MenuItem: a menu's own item stands for the menu, else the first.
        QAction*& kept = items[name];
        if (!kept || (item->menu() && !kept->menu()))
            kept = item;
    }
    return items;
}

QAction* frmMain::MenuItem(const QString& name) const
{
    const QList<QAction*> items = findChildren<QAction*>(name);
    for (QAction* item : items) {
        // A menu's own item stands for the menu.
        if (item->menu())
            return item;
    }
    return items.isEmpty() ? nullptr : items.constFirst();
}

void frmMain::FormInit(const std::shared_ptr<clsDataGroupList>& dataGroupList,
                       const std::shared_ptr<clsDataFileList>& dataFileList)
{
    p_DataGroupList = dataGroupList;
    p_DataFileList = dataFileList;
    // The Graphs menu lists the groups as the list itself writes it whenever they change.
    if (p_DataGroupList)
        p_DataGroupList->Master_UpdateMainMenuList();
    // A cleared or newly opened session.
    RefillCurrentOverviewPage();
}

void frmMain::FormShow()
{
    // The window comes back as the user left it, once, before it first shows.
    if (!m_PositionRestored) {
        m_PositionRestored = true;
        LoadWindowPosition(App().Registry(), App().Monitors(), *this);
    }
    for (const char* name : {"mnuF_OpenSession", "mnuF_SaveSession", "mnuF_SaveSessionAs"}) {
        if (QAction* item = MenuItem(QLatin1String(name)))
            item->setEnabled(true);
    }
    UpdateInHouseMenus();
    // The debug panel's brush pickers: a solid brush without fill choices and
    // a hatch without colour choices, each a copy of the first stock brush.
    m_DebugBrush1 = App().StockBrush(0, true)->Clone();
    m_DebugBrush1->DisableFills(true);
    m_DebugBrush1->BrushMode(0);
    m_DebugBrushPick1->Init_Brush(*m_DebugBrush1);
    m_DebugBrush2 = App().StockBrush(0, true)->Clone();
    m_DebugBrush2->DisableColours(true);
    m_DebugBrush2->BrushMode(2);
    m_DebugBrush2->ColourIndex(0, 7);
    m_DebugBrush2->ColourIndex(1, 47);
    m_DebugBrushPick2->Init_Brush(*m_DebugBrush2);
    const bool manual = !App().GetPath_UserManual().isEmpty();
    MenuItem(QStringLiteral("mnuHelpOpenUserManual"))->setVisible(manual);
    MenuItem(QStringLiteral("mnuHelpOpenUserManual"))->setEnabled(manual);
    const bool support = !App().GetPath_SupportDocs().isEmpty();
    MenuItem(QStringLiteral("mnuHelpOpenSupportDocuments"))->setVisible(support);
    MenuItem(QStringLiteral("mnuHelpOpenSupportDocuments"))->setEnabled(support);
    MenuItem(QStringLiteral("mnuToolsExportSessionData"))
        ->setVisible(IsExistingFile(clsApplication::InstallDataFolder() + QStringLiteral("ExportMacros.dat")));
    SetupMainLayout();
    show();
    m_DataGroupTabs->show();
}

void frmMain::SetupMainLayout()
{
    App().UpdateApplicationTitle();
    setWindowTitle(App().ApplicationTitle());
    if (!m_LayoutDone) {
        m_LayoutDone = true;
        m_DataGroupTabs->SetImageList(&ilsIcons());
        m_GraphTabs->SetImageList(&ilsIcons());
        m_OverviewTabs->SetImageList(&ilsIcons());
        m_FileOverview->SetImageList(&ilsIcons());
        m_IndexOverview->SetImageList(&ilsIcons());
        m_SeriesList->SetImageList(&ilsIcons());
        m_SeriesIndexTable->SetImageList(&ilsIcons());
        m_DataGroupTabs->Add(QStringLiteral("TAB_OVERVIEW"), GetLangString(436, "Overview"), 23, m_GraphListPanel,
                             false);
        // The other overview tabs come with their panes, in front of and behind
        // this one.
        m_OverviewTabs->Add(QStringLiteral("OVERVIEW_FILE"), GetLangString(438, "File Overview"), 0,
                            m_FileOverview, false);
        m_OverviewTabs->Add(QStringLiteral("OVERVIEW_GRAPHS"), GetLangString(155, "Graphs"), 0, m_GraphList, false,
                            1);
        m_OverviewTabs->Add(QStringLiteral("OVERVIEW_INDEX"), GetLangString(439, "Index Overview"), 0,
                            m_IndexOverview, false);
        m_OverviewTabs->Add(QStringLiteral("HOPPER_DESIGN"), GetLangString(2318, "Hopper Design"), 0, m_HopperDesign,
                            false);
        // A fixed caption: the tab is named the same in every language.
        m_OverviewTabs->Add(QStringLiteral("TIME_CONSOLIDATION"), QStringLiteral("Time Consolidation"), 0,
                            m_TimeConsolidation, false);
        m_OverviewTabs->Select(1);
        SetFontSize(*m_DataGroupTabs, 9, 9, false, true);
        SetFontSize(*m_GraphTabs, 9, 9, false, true);
        SetFontSize(*m_OverviewTabs, 9, 9, false, true);
        ResetIndexOverviewGrid();
    }
    SetStatusPanelText(GetLangString(440, "Ready"));
    UpdateRecentSessions();
    if (const auto list = App().MRUListSessions(); list && !m_RecentConnection) {
        m_RecentConnection = connect(list.get(), &clsMRUList::MRUListChanged, this, [this] { UpdateRecentSessions(); });
    }
}

void frmMain::SetFontSize(KeyedTabStrip& tabStrip, float regularSize, float selectedSize, bool regularBold,
                          bool selectedBold)
{
    QFont regular = tabStrip.RegularFont();
    regular.setFamily(QStringLiteral("Arial"));
    regular.setPointSizeF(regularSize);
    regular.setWeight(regularBold ? QFont::Bold : QFont::Normal);
    QFont selected = tabStrip.SelectedFont();
    selected.setFamily(QStringLiteral("Arial"));
    selected.setPointSizeF(selectedSize);
    selected.setWeight(selectedBold ? QFont::Bold : QFont::Normal);
    tabStrip.SetFonts(regular, selected);
}

void frmMain::UpdateRecentSessions()
{
    const auto list = App().MRUListSessions();
    if (!list) {
        clsMRUList empty;
        empty.UpdateMenu(*m_RecentItems, m_RecentSep, true, false);
        return;
    }
    list->UpdateMenu(*m_RecentItems, m_RecentSep, true, false);
}

void frmMain::UpdateInHouseMenus()
{
    const QHash<QString, QAction*> items = MenuItemsByName();
    for (const char* name : kInHouseItems) {
        if (QAction* item = items.value(QLatin1String(name)))
            item->setVisible(InHouseMode);
    }
    for (const char* name : {"mnuGraph1stOrderPoly", "mnuGraph2ndOrderPoly", "mnuGraph3rdOrderPoly"}) {
        if (QAction* item = items.value(QLatin1String(name)))
            item->setEnabled(InHouseMode);
    }
}

bool frmMain::CommandExists(const QString& itemName)
{
    for (const char* waiting : kWaitingItems) {
        if (itemName == QLatin1String(waiting))
            return false;
    }
    return true;
}

void frmMain::UpdatePolyOrderChecks()
{
    const char* const names[] = {"mnuGraph1stOrderPoly", "mnuGraph2ndOrderPoly", "mnuGraph3rdOrderPoly"};
    for (int i = 0; i < 3; ++i) {
        if (QAction* item = MenuItem(QLatin1String(names[i])))
            item->setChecked(gShearCellFitOrder == i + 2);
    }
}

void frmMain::SelectOverview()
{
    m_DataGroupTabs->Select(1);
    SelectDataGroup(nullptr, false);
}

void frmMain::Master_ClearSession()
{
    p_PopupTab.clear();
    SelectOverview();
    for (qint32 i = m_DataGroupTabs->Count(); i >= 1; --i) {
        if (m_DataGroupTabs->Key(i).startsWith(u'q'))
            m_DataGroupTabs->Remove(i);
    }
    m_GraphList->clear();
    m_FileOverview->Rows(0);
    m_SeriesList->Rows(0);
    m_IndexOverview->Rows(0);
    // The equation columns stay for the next refill, which shows those it
    // fills; until then none shows a heading without values.
    for (qint32 column = 4; column <= m_IndexOverview->Columns(); ++column)
        m_IndexOverview->ColumnVisible(column, false);
    m_SeriesIndexTable->Rows(0);
    EqnGroups().Master_ClearSession();
    m_GCanvas->Canvas().Master_ClearSession();
    // Views never made have nothing to clear.
    if (m_IndexGraphs)
        m_IndexGraphs->Master_ClearSession();
    m_RawDataGroup->Master_ClearSession();
    if (m_DataReport)
        m_DataReport->Master_ClearSession();
    if (m_TimeConsolidation)
        m_TimeConsolidation->Master_ClearSession();
    if (m_HopperDesign)
        m_HopperDesign->Master_ClearSession();
    p_DataGroupList.reset();
    p_DataFileList.reset();
    p_CurrentDataGroup.reset();
    p_PopupTab.clear();
    p_LastAddedTabIndex = 0;
    m_DataGroupTabs->Select(1);
}

void frmMain::RefillOverviewPage(qint32 index)
{
    // The time-consolidation page, shown by the choice, has checked what it
    // was filled from already: it is filled again only when that moved.
    if (m_OverviewTabs->Key(index) == QLatin1String("TIME_CONSOLIDATION"))
        TimeConsolidationCtrl()->EnsureCurrent();
    else if (m_OverviewTabs->Key(index) == QLatin1String("HOPPER_DESIGN"))
        HopperDesignCtrl()->UpdateShearAnalysis();
}

void frmMain::SessionEdited()
{
    CheckOverviewPages();
    CheckGroupViewShown();
}

void frmMain::CheckOverviewPages()
{
    // An edit is marked while it may still be under way, often many times:
    // one check follows once it is done.
    if (m_PageCheckPosted)
        return;
    m_PageCheckPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_PageCheckPosted = false;
            // The pages are seen only while the Overview is in front: the
            // views of a group's tab lie over them without hiding them.
            if (m_DataGroupTabs->SelectedIndex() != 1)
                return;
            if (m_TimeConsolidation && m_TimeConsolidation->isVisible())
                m_TimeConsolidation->EnsureCurrent();
            if (m_HopperDesign && m_HopperDesign->isVisible())
                m_HopperDesign->EnsureCurrent();
        },
        Qt::QueuedConnection);
}

void frmMain::RefillCurrentOverviewPage()
{
    // Also while another tab of the window is in front: the page shows again
    // as it is, without a choice of its tab. An import or removal is no new
    // choice of tests: the ticks stay on the tests still in the session. Only
    // a choice of the tab starts the hopper-design list afresh.
    const QString key = m_OverviewTabs->Key(m_OverviewTabs->SelectedIndex());
    if (key == QLatin1String("TIME_CONSOLIDATION"))
        TimeConsolidationCtrl()->EnsureCurrent();
    else if (key == QLatin1String("HOPPER_DESIGN"))
        HopperDesignCtrl()->EnsureCurrent();
}

bool frmMain::AskClearSession(bool askUser)
{
    // Unsaved changes are offered a save first, as opening and closing do:
    // Yes clears once they are saved, No lets them go, Cancel keeps them. A
    // session without unsaved changes loses nothing and clears at once.
    if (askUser && App().Session_Dirty()
        && !AskSaveFirst(GetLangString(5901, "Would you like to save the Session before clearing it?")))
        return false;
    App().ClearSession();
    return true;
}

bool frmMain::AskSaveBeforeOpening()
{
    return AskSaveFirst(GetLangString(5780, "Would you like to save the Session before opening another one?"));
}

bool frmMain::AskSaveFirst(const QString& question)
{
    if (!App().Session_Dirty())
        return true;
    switch (MsgBox(question, vbYesNoCancel | vbQuestion)) {
    case vbNo:
        return true;
    case vbYes: {
        QString path = App().SessionFileName();
        return SaveSessionFile(path, !App().SessionFileExists());
    }
    default:
        return false;
    }
}

bool frmMain::LoadSession(const QString& path)
{
    // Unsaved changes are offered a save first, as closing does; the open
    // session itself stays until the chosen file has loaded.
    if (!AskSaveBeforeOpening())
        return false;
    SetStatusPanelText(GetLangString(2326, "Loading Session") + QStringLiteral(": ") + path);
    QString message;
    if (App().Session_Open(path, message)) {
        UpdateRecentSessions();
        SetStatusPanelText(GetLangString(2327, "Session loaded: ") + path);
        // What the load noted about a session it could load.
        if (!message.trimmed().isEmpty())
            MsgBox(message.trimmed(), vbInformation | vbOKOnly);
        return true;
    }
    // A missing file left the recent list.
    UpdateRecentSessions();
    SetStatusPanelText(GetLangString(2328, "Session failed to load: ") + path);
    QString text = GetLangString(3828, "Unable to load Session file") + QStringLiteral(": \r\n\r\n   ") + path;
    if (!message.trimmed().isEmpty())
        text += QStringLiteral("\r\n\r\n") + message.trimmed();
    MsgBox(text, vbExclamation | vbOKOnly);
    return false;
}

bool frmMain::SaveSessionFile(QString& path, bool askName)
{
    bool goAhead = true;
    if (askName || path.isEmpty()) {
        QString chosen;
        goAhead = ShowSessionFileDialog(path, true, chosen);
        if (goAhead)
            path = chosen;
    }
    SetStatusPanelText(GetLangString(2330, "Saving session: ") + path);
    if (!goAhead) {
        SetStatusPanelText(GetLangString(459, "Session was not saved"));
        return false;
    }
    QString message;
    if (App().Session_Save(path, message)) {
        if (const auto list = App().MRUListSessions())
            list->AddMRU(path, true);
        UpdateRecentSessions();
        SetStatusPanelText(GetLangString(2331, "Session saved: ") + path);
        return true;
    }
    SetStatusPanelText(GetLangString(2332, "Session failed to save: ") + path);
    QString text = GetLangString(458, "Unable to save Session File");
    if (!message.trimmed().isEmpty())
        text += QStringLiteral("\r\n\r\n") + message.trimmed();
    MsgBox(text, vbExclamation | vbOKOnly);
    // The session was not written: whoever asked for the save (closing the
    // window) must not go on as if it had been.
    return false;
}

bool frmMain::QueryUnload()
{
    return AskSaveFirst(GetLangString(430, "Would you like to save the Session before closing?"));
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (!QueryUnload()) {
        event->ignore();
        return;
    }
    SaveWindowPosition(App().Registry(), App().Monitors(), *this);
    // The program's other windows go with the main window.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window != this && window->isVisible() && !window->inherits("QMenu"))
            window->close();
    }
    QMainWindow::closeEvent(event);
}

void frmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void frmMain::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent* event)
{
    auto list = std::make_shared<clsStringList>();
    for (const QString& item : DroppedLocalFiles(event->mimeData())) {
        const QString path = StripQuotes(item.trimmed()).trimmed();
        // Folders, session files and anything else are passed over in silence. A
        // data file's name that is there goes to the import, which names what it
        // cannot read and says why (a pipe, a file in a folder that may not be
        // entered, a link that leads to itself), and so does one whose name is
        // not text.
        if (IsDataFileName(path) && !FolderExists(path) && (!NameIsAbsent(path) || PathNameIsNotText(path)))
            list->AddStr(path);
    }
    event->acceptProposedAction();
    if (list->count() > 0)
        App().ImportFiles(list);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_GCanvas && CanvasEvent(event))
        return true;
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // The menu bar's own keys (an access key typed while it is being
        // navigated) stay the menu bar's; a key it leaves comes on to the window.
        if (widget->window() == this && !gLabelEditingActive && !qobject_cast<QMenuBar*>(widget)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_O) {
                m_DataGroupTabs->Select(1);
                return true;
            }
            // The page canvas's own keys, wherever the focus is.
            const bool plain = !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
            if (plain && (key->key() == Qt::Key_M || key->key() == Qt::Key_D)) {
                m_GCanvas->Canvas().HandleUserKeyPress(key->key());
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::openDocument(const QString& pathOrUrl)
{
    ShellOpenFile(pathOrUrl, QString(), 3);
}

void frmMain::openAddress(const QString& address)
{
    if (!address.isEmpty())
        ShellOpenFile(address, QString(), 3);
}

void frmMain::showAbout()
{
    if (!m_About) {
        m_About = new frmSplash(this);
        m_About->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_About->FormShow();
}

void frmMain::SetStatusPanelText(const QString& text)
{
    if (m_StatusPanel->text() == text)
        return;
    m_StatusPanel->setText(text);
    if (m_StatusPaintedAtOnce)
        m_StatusPanel->repaint();
    emit StatusPanelTextChanged(text);
}

QString frmMain::StatusPanelText() const
{
    return m_StatusPanel->text();
}

void frmMain::UpdateStatus()
{
    // Nothing in the window shows the file count yet; the count is read as the
    // refresh reads it.
    (void)App().DataFileList()->count();
}

} // namespace sorvala
