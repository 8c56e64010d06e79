#include "app/clsApplication.h"
#include "app/frmDDE.h"
#include "app/modCommandLine.h"
#include "platform/clsRegistry.h"
#include "platform/clsMonitors.h"

#include "settings/clsApplicationOptions.h"
#include "settings/clsMRUList.h"
#include "settings/modGlobals.h"
#include "datafile/clsDataFileList.h"
#include "model/clsDataPoint.h"
#include "graph/IGraphDataGroup.h"
#include "graph/clsGraph.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "model/clsDataPointList.h"
#include "platform/modBrintelDebugLogger.h"
#include "datafile/clsDataFile.h"
#include "foundation/MlStringModule.h"
#include "platform/clsLocaleInformation.h"
#include "foundation/clsStringList.h"
#include "platform/modDesktopApi.h"
#include "foundation/modFileNames.h"
#include "foundation/modFiles.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "foundation/modXML.h"
#include "platform/modDialogServices.h"
#include "foundation/modMaths.h"
#include "foundation/modUnitsOptions.h"
#include "platform/modPendingMessages.h"

#include <QProcess>
#include <QFileInfo>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSet>

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>
#include <exception>

#ifndef SORVALA_INSTALL_PREFIX
#define SORVALA_INSTALL_PREFIX "/usr/local"
#endif

namespace sorvala {

qint32 gTwoPixelsTwips = 0;

namespace {
// The first session files of this program carried this comment; they cannot be read.
constexpr const char* kOldSessionComment = "Sorvala v4 - Session File";
constexpr const char* kSessionComment = "Sorvala - Session File";
constexpr qint32 kSessionFileVersion = 3;

std::unique_ptr<clsApplication>& appObject()
{
    static std::unique_ptr<clsApplication> a;
    return a;
}

// Path separators of both systems: sessions written elsewhere hold "\" paths.
QString fileNamePart(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(cut + 1);
}

// Files coming or going tell the windows several things in turn (groups
// removed, files removed, groups added, files added, the overviews); the
// overviews are brought up to date once, when the change is complete.
class OverviewRefreshHold
{
public:
    explicit OverviewRefreshHold(std::shared_ptr<IApplicationWindows> windows)
        : m_Windows(std::move(windows))
    {
        if (m_Windows)
            m_Windows->HoldOverviewRefresh(true);
    }
    ~OverviewRefreshHold()
    {
        if (m_Windows)
            m_Windows->HoldOverviewRefresh(false);
    }
    OverviewRefreshHold(const OverviewRefreshHold&) = delete;
    OverviewRefreshHold& operator=(const OverviewRefreshHold&) = delete;

private:
    std::shared_ptr<IApplicationWindows> m_Windows;
};
} // namespace

clsApplication& App()
{
    if (!appObject())
        appObject() = std::make_unique<clsApplication>();
    return *appObject();
}

bool AppExists()
{
    return appObject() != nullptr;
}

void ReleaseApp()
{
    appObject().reset();
}

namespace {
// The rooms below reach the application through Services(); it answers with the
// application object, made on first use as App() makes it. Registered while the
// core library loads, before any caller can ask.
ISessionServices& applicationServices()
{
    return App();
}
const bool gServicesRegistered = (SetSessionServicesProvider(&applicationServices, &AppExists), true);
} // namespace

bool clsApplication::FindSeriesWithDataFile(const clsDataFile& file, qint32 analysisType,
                                            std::shared_ptr<clsSeries>& series, qint32& seriesUID)
{
    series.reset();
    // A series lists only the files of the session's file list.
    std::shared_ptr<clsDataFile> held;
    const auto sessionFiles = DataFileList();
    if (!sessionFiles || !sessionFiles->GetDataFileFromUID(file.UID(), held) || held.get() != &file)
        return false;
    for (const auto& group : DataGroupList()->DataGroupCollection()) {
        if (group->AnalysisTypeID() != analysisType || group->IsUser())
            continue;
        const auto files = group->DataFileList();
        if (!files || files->FileCollection().Item(QString::number(file.UID())).get() != &file)
            continue;
        const clsGraph* graph = group->GetMainGraph();
        if (!graph)
            continue;
        if (std::shared_ptr<clsSeries> found = graph->SeriesList().FirstSeriesWithDataFile(&file)) {
            series = std::move(found);
            seriesUID = series->UIDNumber();
            return true;
        }
    }
    return false;
}

clsApplication::clsApplication()
{
    gRepVFRFileLoaded = false;
    LocaleInformation().ShowDiagnostic();
}

clsApplication::~clsApplication()
{
    ReleaseObjects();
}

clsLocaleInformation& clsApplication::LocaleInformation()
{
    if (!m_LocaleInformation)
        m_LocaleInformation = std::make_unique<clsLocaleInformation>();
    return *m_LocaleInformation;
}

std::shared_ptr<clsDataFileList> clsApplication::DataFileList()
{
    if (!m_Session.DataFiles) {
        m_Session.DataFiles = std::make_shared<clsDataFileList>();
        m_Session.DataFiles->IsMaster(true);
    }
    return m_Session.DataFiles;
}

std::shared_ptr<clsDataPointList> clsApplication::DataPointList()
{
    if (!m_Session.DataPoints) {
        m_Session.DataPoints = std::make_shared<clsDataPointList>();
        m_Session.DataPoints->IsMaster(true);
    }
    return m_Session.DataPoints;
}

std::shared_ptr<clsDataGroupList> clsApplication::DataGroupList()
{
    if (!m_Session.DataGroups) {
        m_Session.DataGroups = std::make_shared<clsDataGroupList>();
        m_Session.DataGroups->IsMaster(true);
    }
    return m_Session.DataGroups;
}

clsApplicationOptions& clsApplication::Opts()
{
    if (!m_Options) {
        m_Options = std::make_unique<clsApplicationOptions>();
        // The vocabularies and the statistics read these options at every call.
        const clsApplicationOptions* options = m_Options.get();
        SetUnitsDisplayTypeSource([options] { return options->Display_UnitsDisplayType(); });
        SetBulkDensityUnitsSource([options] { return options->BulkDensityUnits(); });
        SetStandardDevModeSource([options] { return options->StandardDevMode(); });
        // The palette's series colours are the user's, read at every lookup.
        m_StockDrawing->SetSeriesColourSource([options](qint32 i) { return options->SeriesColour(i); });
    }
    return *m_Options;
}

bool clsApplication::SetupObjects()
{
    m_MRUListDataFolders = std::make_shared<clsMRUList>();
    m_MRUListDataFolders->MaxMRU(12);
    m_MRUListDataFolders->MRUListName(QStringLiteral("Data Folders"));
    m_MRUListDataFolders->MRUListType(2);
    QObject::connect(m_MRUListDataFolders.get(), &clsMRUList::MRUListChanged, [this] {
        Opts().MRUListDataFolders_Str(m_MRUListDataFolders->MRUListStr());
    });
    m_MRUListSessions = std::make_shared<clsMRUList>();
    m_MRUListSessions->MaxMRU(6);
    m_MRUListSessions->MRUListName(QStringLiteral("Sessions"));
    m_MRUListSessions->MRUListType(1);
    QObject::connect(m_MRUListSessions.get(), &clsMRUList::MRUListChanged, [this] {
        Opts().MRUListSessions_Str(m_MRUListSessions->MRUListStr());
    });
    // The stock pens and brushes hold colour indexes only: they are made with the object.
    Registry();

    Opts().Options_Load();
    if (Opts().FatalStartupFailure())
        return false;
    m_MRUListDataFolders->MRUListStr(Opts().MRUListDataFolders_Str());
    m_MRUListSessions->MRUListStr(Opts().MRUListSessions_Str());
    // The master lists, made in this order and then marked as the masters.
    DataFileList();
    DataPointList();
    DataGroupList();
    // The system's default printer, when there is one, prints; without one the
    // start goes on. It is asked for at the first read of the current printer:
    // asking the print system loads its libraries and may wait on its server,
    // and nothing the main window first shows needs the answer.
    m_DefaultPrinterDue = true;
    BuildPaperList();
    m_Session.FileExists = false;
    m_Session.Dirty = false;
    qint32 paper = Opts().Display_PaperTypeIndex();
    PaperDimenstionsSet(paper);
    return true;
}

void clsApplication::ReleaseObjects()
{
    m_Session.DataFiles.reset();
    m_Session.DataPoints.reset();
    m_Session.DataGroups.reset();
    m_CurrentPrinter = PrinterEntry();
    m_DefaultPrinterDue = false;
    // The stock pens and brushes; the palette no longer reads the options.
    if (m_StockDrawing)
        m_StockDrawing->SetSeriesColourSource({});
    m_StockDrawing.reset();
    if (m_MRUListDataFolders)
        QObject::disconnect(m_MRUListDataFolders.get(), nullptr, nullptr, nullptr);
    m_MRUListDataFolders.reset();
    if (m_MRUListSessions)
        QObject::disconnect(m_MRUListSessions.get(), nullptr, nullptr, nullptr);
    m_MRUListSessions.reset();
    if (m_Options) {
        SetUnitsDisplayTypeSource({});
        SetBulkDensityUnitsSource({});
        SetStandardDevModeSource({});
        m_Options.reset();
    }
    if (m_Windows) {
        m_Windows->ToolTipRelease();
        m_Windows->ImportProgressRelease();
    }
}

void clsApplication::SetupScreenValues()
{
    gTwoPixelsTwips = static_cast<qint32>(std::nearbyint(2.0 * TwipsPerPixelX()));
}

bool clsApplication::InitCommonControls()
{
    // The widget toolkit registers its own controls: nothing to do.
    return true;
}

bool clsApplication::Initialise()
{
    m_Initialising = true;
    // No application display name: the toolkit would append it to every
    // window's title, and each window's title is its own.
    SetSplashStatus(QStringLiteral("Initialising System..."));
    SetupScreenValues();
    InitCommonControls();
    if (!SetupObjects()) {
        // The settings folder cannot be written: the message is shown, the program ends.
        m_Initialising = false;
        return false;
    }
    // Working folders that saves of earlier runs left in the temporary folder
    // when they were cut off.
    RemoveStaleTemporaryFolders();
    if (m_Monitors)
        m_Monitors->Refresh();
    else
        m_Monitors = std::make_unique<clsMonitors>();
    if (m_Windows && Opts().Startup_ShowSplash())
        m_Windows->SplashShow();
    SetSplashStatus(QStringLiteral("Detecting Computer Settings..."));
    // The office programs are detected at their first read, once for the whole
    // run: the start reads them once the main window has drawn its first frame,
    // which does not need them.
    SetSplashStatus(QStringLiteral("Loading Main Form..."));
    if (m_Windows) {
        m_Windows->ImportProgressKeep();
        m_Windows->MainWindowInit(DataGroupList(), DataFileList());
        m_Windows->ImportProgressFormInit(DataFileList());
        if (!m_Windows->ToolTipExists()) {
            m_Windows->ToolTipCreate();
            m_Windows->ToolTipHide();
        }
    }
    LetPendingMessagesRun();
    SetSplashStatus(QStringLiteral("Setting up Main Form..."));
    if (m_Windows)
        m_Windows->MainWindowShow(DataFileList());
    UpdateApplicationTitle();
    LetPendingMessagesRun();
    if (DDECmd_Count() <= 0 && m_DDESessionToLoad.isEmpty() && Opts().Startup_AutoOpenFileImport()) {
        SetSplashStatus(QStringLiteral("Loading files..."));
        ShowLoadFiles(true);
    }
    if (m_Windows)
        m_Windows->SplashClose();
    m_Initialising = false;
    if (!m_DDESessionToLoad.isEmpty()) {
        if (m_Windows)
            m_Windows->MainWindowLoadSession(m_DDESessionToLoad);
        m_DDESessionToLoad.clear();
    }
    if (m_Windows)
        m_Windows->MainWindowUpdateStatus();
    return true;
}

void clsApplication::ToolTipMove(qint32& x, qint32& y)
{
    if (m_Windows && m_Windows->ToolTipExists())
        m_Windows->ToolTipMove(x, y);
}

void clsApplication::ToolTipShow(const QString& text, qint32& x, qint32& y)
{
    if (m_Windows && m_Windows->ToolTipExists())
        m_Windows->ToolTipShow(text, x, y);
}

void clsApplication::ToolTipHide()
{
    if (m_Windows && m_Windows->ToolTipExists())
        m_Windows->ToolTipHide();
}

void clsApplication::ToolTipShow_Data(const QList<std::shared_ptr<clsSeriesPoint>>& points, qint32 x, qint32 y,
                                      qint32 subPoint, float heightMin, float heightMax)
{
    if (m_Windows && m_Windows->ToolTipExists())
        m_Windows->ToolTipShow_Data(points, x, y, subPoint, heightMin, heightMax);
}

bool clsApplication::PrinterDoPrint(QString& printerName)
{
    return m_Windows ? m_Windows->PrinterDoPrint(printerName) : false;
}

namespace {
QString& installDataFolderOverride()
{
    static QString folder;
    return folder;
}
} // namespace

QString clsApplication::InstallDataFolder()
{
    if (!installDataFolderOverride().isEmpty())
        return installDataFolderOverride();
    return QStringLiteral(SORVALA_INSTALL_PREFIX "/share/sorvala/");
}

QString clsApplication::SetInstallDataFolder(const QString& folder)
{
    return std::exchange(installDataFolderOverride(), folder);
}

QString clsApplication::GetPath_UserManual() const
{
    const QString path = InstallDataFolder() + QStringLiteral("Manuals/SV4_User_Manual.pdf");
    return FileExists(path) ? path : QString();
}

QString clsApplication::GetPath_SupportDocs() const
{
    // Only the installed package is offered, never one found through the search path.
    const QString path = InstallDataFolder() + QStringLiteral("Support Documents/KX7 Support Documents.exe");
    return FileExists(path) ? path : QString();
}

void clsApplication::DebugPrint_DataFiles(QString& indent)
{
    const qsizetype length = indent.size();
    indent += QStringLiteral("  ");
    const auto files = DataFileList();
    DebugLog(indent + QStringLiteral("Data files: ") + QString::number(files->count()));
    for (const auto& file : files->DataFilesCollection())
        DebugLog(indent + QStringLiteral("  ") + file->DFNameFull());
    DataPointList()->DebugPrint_DataFiles(indent);
    DataGroupList()->DebugPrint_DataFiles(indent);
    indent.truncate(length);
}

void clsApplication::Session_Dirty(bool value)
{
    m_Session.Dirty = value;
    UpdateApplicationTitle();
    if (value && m_Windows)
        m_Windows->SessionEdited();
}

QString clsApplication::ApplicationTitle() const
{
    QString title = GetLangString(117, "Velmora Technology") + QStringLiteral(" - ") + GetLangString(2077, "Sorvala v4");
    if (!m_Session.FileName.isEmpty() && m_Session.FileExists)
        title += QStringLiteral(" - [") + fileNamePart(m_Session.FileName) + QLatin1Char(']');
    if (m_Session.Dirty)
        title += QStringLiteral(" *");
    return title;
}

void clsApplication::UpdateApplicationTitle()
{
    const QString title = ApplicationTitle();
    if (m_Windows)
        m_Windows->SetMainWindowCaption(title);
}

// ---------------------------------------------------------------------------
// The session file

namespace {
QString xmlDocumentFailureText()
{
    return GetLangString(2048, "Unable to create an XML document") + QStringLiteral("||")
           + GetLangString(2073, "Please contact Velmora Technology for support");
}
} // namespace

bool clsApplication::Session_Save(const QString& fileName)
{
    QString message;
    return Session_Save(fileName, message);
}

bool clsApplication::Session_Save(const QString& fileName, QString& message)
{
    message.clear();
    // A save cut off between writing its copy and renaming it leaves the copy
    // beside the session (".<name>.sorvala-<hex>.part") for good; each save sweeps
    // the stale ones (never a file the user named, nor a copy another save still
    // writes).
    RemoveStaleSaveCopies(fileName);
    std::unique_ptr<pugi::xml_document> document;
    if (!CreateXMLDocument(document)) {
        // A save never ends the program: it fails and the session stays as it is.
        MsgBoxMultiLine(xmlDocumentFailureText(), vbInformation);
        message = GetLangString(2048, "Unable to create an XML document");
        return false;
    }
    pugi::xml_node declaration = document->append_child(pugi::node_pi);
    declaration.set_name("xml");
    declaration.set_value("version='1.0'");
    document->append_child(pugi::node_comment).set_value(kSessionComment);
    pugi::xml_node session = XmlAddElement(*document, QStringLiteral("Session"), QString());
    pugi::xml_node info = XmlAddElement(session, QStringLiteral("Session_Info"), QString());
    XmlAddElement(info, QStringLiteral("Version_File"), kSessionFileVersion);
    XmlAddElement(info, QStringLiteral("Version_SV"), GetVersionText());
    XmlAddElement(info, QStringLiteral("Date_Saved"), FormatDateTimeText(QDateTime::currentDateTime(), 3));
    XmlAddElement(info, QStringLiteral("File_Name"), fileName);
    pugi::xml_node data = XmlAddElement(session, QStringLiteral("Session_Data"), QString());
    DataFileList()->XML_Save(data, QStringLiteral("GlobalFileLists"));
    DataPointList()->XML_Save(data, QStringLiteral("GlobalDataPoints"), true);
    DataGroupList()->XML_Save(data, QStringLiteral("GlobalDataGroups"));
    Opts().XML_SeriesColourTable_Save(data);
    pugi::xml_node settings = XmlAddElement(data, QStringLiteral("UserSettings"), QString());
    Opts().Save_Settings(settings);

    if (!SaveXMLDocument(*document, fileName, message)) {
        DebugLog(QStringLiteral("clsApplication.Session_Save: ") + message, true);
        return false;
    }
    m_Session.FileName = fileName;
    m_Session.FileExists = true;
    Opts().XMLImportFolder(GetFolderPath(fileName));
    Session_Dirty(false);
    return true;
}

namespace {
// What a load found in the master lists and options before it began, so that a
// failed load can take back exactly what it added.
struct SessionLoadSnapshot
{
    QSet<const clsDataFile*> files;
    QSet<const clsDataPoint*> points;
    QList<std::shared_ptr<clsDataPoint>> pointList;
    QList<std::shared_ptr<clsDataGroup>> groups;
    std::shared_ptr<clsStringList> colourTables;
};
} // namespace

bool clsApplication::Session_Load(const QString& fileName, QString& message)
{
    QList<std::shared_ptr<clsDataGroup>> groupsBefore;
    bool showMessage = true;
    const bool result = Session_LoadLists(fileName, message, showMessage, groupsBefore);
    if (result)
        Session_LoadFinished(fileName, groupsBefore);
    if (showMessage) {
        if (!message.isEmpty())
            MsgBox(message, vbInformation | vbOKOnly);
        if (result && m_MRUListSessions)
            m_MRUListSessions->AddMRU(fileName, true);
    }
    m_SessionImporting = false;
    UpdateApplicationTitle();
    return result;
}

clsApplication::SessionAside clsApplication::SetSessionAside()
{
    SessionAside aside{std::exchange(m_Session, SessionState{}), Opts().SeriesColourList()};
    Opts().Master_ClearSession();
    return aside;
}

void clsApplication::TakeSessionBack(SessionAside aside)
{
    m_Session = std::move(aside.State);
    Opts().SeriesColourList(std::move(aside.SeriesColourTables));
}

bool clsApplication::Session_Open(const QString& fileName, QString& message)
{
    message.clear();
    // The file loads into a session of its own, as it would into a cleared one;
    // the open session waits aside and comes back whole when the file does not load.
    SessionAside open = SetSessionAside();
    // The load's files show in the import-progress window.
    if (m_Windows)
        m_Windows->ImportProgressFormInit(DataFileList());
    QList<std::shared_ptr<clsDataGroup>> groupsBefore;
    bool showMessage = true;
    if (!Session_LoadLists(fileName, message, showMessage, groupsBefore)) {
        // The load took back what it made; the open session returns untouched.
        TakeSessionBack(std::move(open));
        if (m_Windows)
            m_Windows->ImportProgressFormInit(DataFileList());
        // The group menu listed the groups of the failed load.
        DataGroupList()->Master_UpdateMainMenuList();
        m_SessionImporting = false;
        UpdateApplicationTitle();
        return false;
    }

    // Loaded: the open session goes now, its windows with it, and the loaded
    // one takes its place.
    SessionAside loaded = SetSessionAside();
    TakeSessionBack(std::move(open));
    ClearSession();
    TakeSessionBack(std::move(loaded));
    if (m_Windows) {
        m_Windows->MainWindowInit(DataGroupList(), DataFileList());
        m_Windows->ImportProgressFormInit(DataFileList());
    }
    DataGroupList()->Master_UpdateMainMenuList();
    Session_LoadFinished(fileName, groupsBefore);
    if (m_MRUListSessions)
        m_MRUListSessions->AddMRU(fileName, true);
    m_SessionImporting = false;
    UpdateApplicationTitle();
    return true;
}

bool clsApplication::Session_LoadLists(const QString& fileName, QString& message, bool& showMessage,
                                       QList<std::shared_ptr<clsDataGroup>>& groupsBefore)
{
    m_SessionImporting = true;
    // Every load starts from nothing: values of an earlier load never decide this one.
    m_Session.FileVersion = 0;
    m_Session.SVVersion.clear();
    m_Session.DateSaved.clear();
    m_Session.InfoFileName.clear();

    const auto files = DataFileList();
    const auto points = DataPointList();
    SessionLoadSnapshot before;
    for (const auto& file : files->DataFilesCollection())
        before.files.insert(file.get());
    for (const auto& point : points->Collection())
        before.points.insert(point.get());
    before.pointList = points->Collection();
    const auto groups = DataGroupList();
    before.groups = groups->DataGroupCollection();
    before.colourTables = Opts().SeriesColourList();
    const bool dirtyBefore = m_Session.Dirty;

    // Takes back what this load added and forgets the session file.
    auto failLoad = [&] {
        // The groups go first: they let go of the points before any is destroyed.
        // Groups the load made are destroyed, and those it let go come back.
        groups->RestoreGroups(before.groups);
        KeyedCollection<clsDataFile> added;
        clsStringList addedPaths;
        for (const auto& file : files->DataFilesCollection()) {
            if (!before.files.contains(file.get()))
                addedPaths.AddStr(file->DFNameFull());
        }
        if (addedPaths.count() > 0)
            files->RemoveFileList(addedPaths, added);
        if (!added.IsEmpty())
            points->ProcessDataFilesRemoved(added);
        for (qint32 i = points->count() - 1; i >= 0; --i) {
            const auto point = points->Item(i);
            if (!before.points.contains(point.get())) {
                points->Remove(i);
                point->Destroy();
            }
        }
        for (const auto& file : added)
            file->Destroy();
        // The points held before, exactly as they were.
        points->Master_Restore(before.pointList);
        Opts().SeriesColourList(before.colourTables);
        m_Session.FileName.clear();
        m_Session.FileExists = false;
        // The files imported and taken back again changed nothing.
        m_Session.Dirty = dirtyBefore;
    };

    // The saved file numbers and point references of this session name only
    // what this load brings in, never the files and points open before it.
    struct LoadScope {
        clsDataFileList& files;
        clsDataPointList& points;
        LoadScope(clsDataFileList& f, clsDataPointList& p) : files(f), points(p)
        {
            files.SessionLoad_Begin();
            points.SessionLoad_Begin();
        }
        ~LoadScope()
        {
            files.SessionLoad_End();
            points.SessionLoad_End();
        }
    } scope(*files, *points);

    bool result = false;
    showMessage = true;
    groupsBefore = before.groups;
    std::unique_ptr<pugi::xml_document> document;
    if (!CreateXMLDocument(document)) {
        message = xmlDocumentFailureText();
    } else {
        QString reason;
        FileOpenFault fault;
        const bool read = LoadXMLDocument(*document, fileName, reason, MaxXMLFileBytes(), &fault);
        // The open's own error tells a name that is not there from one that is
        // there but cannot be read (in a folder that may not be entered, a pipe,
        // a folder, a device): only a name that is not there leaves the recent
        // list, and its copies are not looked for.
        const bool missing = fault.errorNumber == ENOENT || fault.errorNumber == ENOTDIR;
        if (!missing)
            RemoveStaleSaveCopies(fileName);
        if (!read) {
            if (missing) {
                message = GetLangString(2044, "The session file does not exist:") + QStringLiteral("\r\n\r\n   ")
                          + fileName;
                if (m_MRUListSessions)
                    m_MRUListSessions->RemoveStr(fileName);
            } else {
                message = ReplacePlaceholders(GetLangString(5045, "The session file could not be read: [1]"), {reason});
            }
        } else {
            result = true;
            const QString oldComment = GetLangString(2045, kOldSessionComment);
            try {
                for (pugi::xml_node node : document->children()) {
                    if (node.type() == pugi::node_comment) {
                        const QString comment = QString::fromUtf8(node.value());
                        if (comment == oldComment || comment == QLatin1String(kOldSessionComment)) {
                            message = GetLangString(
                                2046, "Previous versions of Session files are not compatible with this version of Sorvala");
                            result = false;
                            break;
                        }
                    } else if (node.type() == pugi::node_element && std::strcmp(node.name(), "Session") == 0) {
                        if (!XML_Load_Session(node, message)) {
                            result = false;
                            break;
                        }
                    }
                }
            } catch (const std::exception& e) {
                // A value of an unexpected shape ends the load as a failed load.
                message += QString::fromUtf8(e.what()) + QStringLiteral("\r\n");
                result = false;
            }
            if (!result) {
                failLoad();
                showMessage = false;
            }
        }
    }

    return result;
}

void clsApplication::Session_LoadFinished(const QString& fileName,
                                          const QList<std::shared_ptr<clsDataGroup>>& groupsBefore)
{
    const auto files = DataFileList();
    const auto groups = DataGroupList();
    m_Session.FileName = fileName;
    m_Session.FileExists = true;
    Session_Dirty(false);
    // The groups the load let go of in favour of the session's own are finished with.
    for (const auto& group : groupsBefore) {
        if (!groups->DataGroupCollection().contains(group))
            group->Destroy();
    }
    if (m_Windows) {
        const OverviewRefreshHold hold(m_Windows);
        m_Windows->Process_DataFilesAdded(files->DataFilesCollection(), false);
        KeyedCollection<clsDataGroup> loadedGroups;
        for (const auto& group : groups->DataGroupCollection())
            loadedGroups.Add(group);
        m_Windows->Process_DataGroupsAdded(loadedGroups);
    }
    Opts().XMLImportFolder(GetFolderPath(fileName));
}

bool clsApplication::XML_Load_Session(pugi::xml_node element, QString& message)
{
    if (std::strcmp(element.name(), "Session") != 0)
        return false;
    bool result = true;
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const char* name = child.name();
        if (std::strcmp(name, "Session_Info") == 0) {
            result = XML_Load_SessionInfo(child, message);
            if (m_Session.SVVersion == QLatin1String("v4.0.6_Beta_RC1")
                || m_Session.SVVersion == QLatin1String("v4.0.6_Beta_RC2")) {
                MsgBoxMultiLine(ReplacePlaceholders(
                                    GetLangString(5046, "The Session File you are loading is from [1].||It is Probable "
                                                        "that the Session will fail to load correctly.||Please contact "
                                                        "Velmora Technology support with any questions."),
                                    {m_Session.SVVersion}),
                                vbExclamation | vbOKOnly);
            }
        } else if (std::strcmp(name, "Session_Data") == 0) {
            result = XML_Load_SessionData(child, message);
        }
        if (!result)
            return false;
    }
    return result;
}

bool clsApplication::XML_Load_SessionInfo(pugi::xml_node element, QString& message)
{
    if (std::strcmp(element.name(), "Session_Info") != 0)
        return false;
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const char* name = child.name();
        if (std::strcmp(name, "Version_File") == 0) {
            qint32 version = 0;
            ConvertTypedValue(version, XmlNodeText(child));
            m_Session.FileVersion = version;
            if (version == 1) {
                message = GetLangString(2049, "The Data File version cannot be opened with SVv4");
                return false;
            }
        } else if (std::strcmp(name, "Version_SV") == 0) {
            m_Session.SVVersion = XmlNodeText(child);
        } else if (std::strcmp(name, "Date_Saved") == 0) {
            m_Session.DateSaved = XmlNodeText(child);
        } else if (std::strcmp(name, "File_Name") == 0) {
            m_Session.InfoFileName = XmlNodeText(child);
        }
    }
    return true;
}

bool clsApplication::XML_Load_SessionData(pugi::xml_node element, QString& message)
{
    if (std::strcmp(element.name(), "Session_Data") != 0)
        return false;
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element)
            continue;
        bool result = true;
        const char* name = child.name();
        if (std::strcmp(name, "GlobalFileLists") == 0) {
            result = DataFileList()->XML_Load(child, QStringLiteral("GlobalFileLists"), message);
            // The reasons of each file that did not come back (not found, unreadable ...).
            if (!result)
                message += DataFileList()->ImportErrorsList();
        }
        else if (std::strcmp(name, "GlobalDataPoints") == 0)
            result = DataPointList()->XML_Load(child, QStringLiteral("GlobalDataPoints"), message);
        else if (std::strcmp(name, "GlobalDataGroups") == 0)
            result = DataGroupList()->XML_Load(child, QStringLiteral("GlobalDataGroups"), message);
        else if (std::strcmp(name, "Series_Colour_Tables") == 0)
            Opts().XML_SeriesColourTable_Load(child);
        // "UserSettings": a session never changes the user's options.
        if (!result)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Importing, removing and clearing data files

bool clsApplication::ShowLoadFiles(bool /*selectImportedDataGroup*/)
{
    SetStatusPanelText(GetLangString(2078, "Importing Files") + QStringLiteral("..."));
    std::shared_ptr<clsStringList> importList;
    std::shared_ptr<clsStringList> removeList;
    QString sessionFile;
    bool result = false;
    qint32 failed = 0;
    if (m_Windows && m_Windows->ImportFilesGetFiles(importList, removeList, sessionFile)) {
        // A picked session replaces the open one the way File > Open Session does:
        // the main window asks about unsaved changes and loads it in its place.
        if (!sessionFile.isEmpty()) {
            result = m_Windows->MainWindowLoadSession(sessionFile);
        } else {
            DataFileList()->ImportErrorsClear();
            result = ImportRemoveFiles(importList, removeList);
            failed = DataFileList()->ImportErrorsCount();
        }
    }
    if (failed > 0) {
        // Files that did not come in are no success, whatever else came in.
        SetStatusPanelText(failed == 1 ? GetLangString(5786, "1 file could not be imported")
                                       : ReplacePlaceholders(GetLangString(5787, "[1] files could not be imported"),
                                                             {QString::number(failed)}));
        if (result)
            DataGroupList()->CreateAllColourIndex(Opts().Graph_DefaultSeriesBy(), QString());
    } else if (result) {
        SetStatusPanelText(GetLangString(2051, "Files Imported / Removed Successfully"));
        DataGroupList()->CreateAllColourIndex(Opts().Graph_DefaultSeriesBy(), QString());
    } else {
        // A failed session load has told the user why already (the main window's message).
        SetStatusPanelText(GetLangString(2052, "No Files Imported / Removed"));
    }
    return result;
}

bool clsApplication::ImportRemoveFiles(const std::shared_ptr<clsStringList>& importList,
                                       const std::shared_ptr<clsStringList>& removeList)
{
    KeyedCollection<clsDataFile> newFiles;
    DataFileList()->ImportFileList(importList, false, newFiles, true);
    const OverviewRefreshHold hold(m_Windows);
    bool removed = false;
    if (removeList && removeList->count() > 0) {
        const qint32 countBefore = DataFileList()->count();
        RemoveFileList(*removeList);
        removed = DataFileList()->count() < countBefore;
    }
    bool result = false;
    if (!newFiles.IsEmpty()) {
        KeyedCollection<clsDataPoint> newPoints;
        DataPointList()->Master_ProcessDataFilesAdded(newFiles, newPoints);
        KeyedCollection<clsDataGroup> newGroups;
        DataGroupList()->Master_ProcessDataPointsAdded(newPoints, newGroups);
        if (m_Windows) {
            m_Windows->Process_DataGroupsAdded(newGroups);
            m_Windows->Process_DataFilesAdded(newFiles, false);
        }
        result = true;
    }
    if (m_Windows)
        m_Windows->PopulateIndexOverview(true, true);
    // A removal is a change the user asked for and got: it counts as success.
    return result || removed;
}

bool clsApplication::ImportFiles(const std::shared_ptr<clsStringList>& importFiles)
{
    return ImportRemoveFiles(importFiles, std::make_shared<clsStringList>());
}

void clsApplication::ImportFile(const QString& importFile)
{
    auto list = std::make_shared<clsStringList>();
    list->AddStr(importFile);
    ImportRemoveFiles(list, std::make_shared<clsStringList>());
}

void clsApplication::RemoveFile(const QString& removeFile)
{
    auto list = std::make_shared<clsStringList>();
    list->AddStr(removeFile);
    ImportRemoveFiles(std::make_shared<clsStringList>(), list);
}

bool clsApplication::RemoveFileList(const clsStringList& removeList)
{
    KeyedCollection<clsDataFile> removed;
    DataFileList()->RemoveFileList(removeList, removed);
    if (!removed.IsEmpty()) {
        const OverviewRefreshHold hold(m_Windows);
        // The groups let go of the points before the point list destroys them.
        KeyedCollection<clsDataGroup> removedGroups;
        DataGroupList()->ProcessDataFilesRemoved(removed, removedGroups);
        DataPointList()->ProcessDataFilesRemoved(removed);
        for (const auto& file : removed)
            file->Destroy();
        if (m_Windows) {
            m_Windows->Process_DataGroupsRemoved(removedGroups);
            m_Windows->Process_DataFilesRemoved(removed);
        }
        // Whichever window took them out (the file overview, Import Files),
        // the session changed: closing it now asks to save, and the pages in
        // front are checked once the removal is done.
        Session_Dirty(true);
    }
    return false;
}

namespace {
// A name handed over goes to the import unless nothing has it: the import names
// what it cannot open and says why (a pipe, a folder, a file that may not be
// read, a name that is not text).
bool HandedOverNameGoesToTheImport(const QString& path)
{
    return !NameIsAbsent(path) || PathNameIsNotText(path);
}
} // namespace

bool clsApplication::DDE_ImportFiles(const QString& text)
{
    std::shared_ptr<clsStringList> list;
    const QStringList parts = StripQuotes(text).split(u'|');
    for (const QString& part : parts) {
        const QString path = StripQuotes(part);
        if (path.isEmpty() || !HandedOverNameGoesToTheImport(path))
            continue;
        if (!list)
            list = std::make_shared<clsStringList>();
        list->AddStr(path);
    }
    if (!list)
        return false;
    return ImportFiles(list);
}

clsRegistry& clsApplication::Registry()
{
    if (!m_Registry)
        m_Registry = std::make_unique<clsRegistry>();
    return *m_Registry;
}

void clsApplication::DDECmd_Add(const QString& item)
{
    if (item.isEmpty() || m_DDEQueue.contains(item))
        return;
    if (m_DDEQueue.size() >= frmDDE::MaxQueuedItems) {
        DebugLog(QStringLiteral("Hand-over: the queue is full; dropped ") + item);
        return;
    }
    m_DDEQueue.append(item);
}

void clsApplication::DDECmd_ExecuteNext()
{
    // A re-entered import does nothing, so a run now would lose its items.
    if (m_Initialising || m_DDEExecuting || m_SessionImporting || m_DDEQueue.isEmpty()
        || (m_Session.DataFiles && m_Session.DataFiles->Importing()))
        return;
    m_DDEExecuting = true;
    QStringList dataFiles;
    QString session;
    while (!m_DDEQueue.isEmpty()) {
        const QString item = m_DDEQueue.takeFirst();
        if (IsDataFileName(item)) {
            dataFiles.append(item);
        } else if (IsSessionFileName(item)) {
            if (session.isEmpty()) {
                session = item;
            } else if (m_SessionLauncher) {
                m_SessionLauncher(item);
            } else {
                // This program's own executable, never the desktop's default action:
                // a name that only contains ".sv4" may be anything.
                QProcess::startDetached(QCoreApplication::applicationFilePath(), {item});
            }
        }
    }
    if (!session.isEmpty()) {
        if (m_Windows) {
            m_Windows->MainWindowLoadSession(session);
        } else {
            QString message;
            if (!Session_Load(session, message))
                DebugLog(QStringLiteral("Hand-over: the session did not load: ") + message);
        }
    } else if (!dataFiles.isEmpty()) {
        // Handed straight to the import: joined by "|" a name holding that
        // character would be cut in two. A name gone since it was queued is
        // dropped.
        auto list = std::make_shared<clsStringList>();
        for (const QString& path : dataFiles) {
            if (HandedOverNameGoesToTheImport(path))
                list->AddStr(path);
        }
        if (list->count() > 0)
            ImportFiles(list);
    }
    m_DDEExecuting = false;
}

bool clsApplication::DDECmd_ExecuteNext_Remotely()
{
    frmDDE* handOver = frmDDE::Instance();
    if (!handOver || m_DDEQueue.isEmpty())
        return m_DDEQueue.isEmpty();
    QStringList items;
    items.swap(m_DDEQueue);
    // When no other copy answers the items come back here; passing them on
    // again would never end.
    handOver->PassCommandLineToRunningInstance(items);
    return m_DDEQueue.isEmpty();
}

void clsApplication::ProcessCommandLine(const QStringList& arguments)
{
    // A path typed relative to the folder this copy was started in means that
    // folder: made absolute before anything else, so that it survives the
    // hand-over's checks (which refuse relative paths from other processes).
    QStringList absolute;
    absolute.reserve(arguments.size());
    for (const QString& argument : arguments)
        absolute.append(argument.trimmed().isEmpty() ? argument : QFileInfo(argument).absoluteFilePath());
    const CommandLineItems items = ClassifyCommandLine(absolute);
    if (items.ignored > 0)
        DebugLog(QStringLiteral("Command line: ") + QString::number(items.ignored)
                 + QStringLiteral(" item(s) neither a data file nor a session were ignored"));
    if (!items.session.isEmpty()) {
        m_DDESessionToLoad = QFileInfo(items.session).absoluteFilePath();
        return;
    }
    if (items.dataFiles.isEmpty())
        return;
    if (frmDDE* handOver = frmDDE::Instance()) {
        handOver->PassCommandLineToRunningInstance(items.dataFiles);
    } else {
        for (const QString& path : items.dataFiles)
            DDECmd_Add(QFileInfo(path).absoluteFilePath());
    }
}

void clsApplication::ActivateMainWindow()
{
    if (m_Windows)
        m_Windows->MainWindowActivate();
}

bool clsApplication::SetShearGraphDerivedData(qint32 seriesPointType, qint32 newDerivedType,
                                              qint32& graphsAxisUpdated, QString& newAxisType)
{
    // The graphs the choice moves: the shear-cell kinds for the shear-test
    // and pre-shear sources (instantaneous and timed tests alike, since the
    // time-consolidation analysis puts the timed tests' points against the
    // instantaneous yield locus, and both must be read from one source), the
    // wall-friction kind for its own.
    qint32 analysisType = 0;
    qint32 alsoType = 0;
    bool axesChange = false;
    // The choice is kept by the session (its settings and the graphs derived
    // from it): a new choice marks the session changed.
    bool changed = false;
    switch (seriesPointType) {
    case 1:
        changed = Opts().SC_ST_DerivedFrom() != newDerivedType;
        Opts().SC_ST_DerivedFrom(newDerivedType);
        analysisType = 33;
        alsoType = 35;
        axesChange = true;
        break;
    case 2:
        changed = Opts().SC_PS_DerivedFrom() != newDerivedType;
        Opts().SC_PS_DerivedFrom(newDerivedType);
        analysisType = 33;
        alsoType = 35;
        break;
    case 3:
        changed = Opts().WF_DerivedFrom() != newDerivedType;
        Opts().WF_DerivedFrom(newDerivedType);
        analysisType = 34;
        axesChange = true;
        break;
    default:
        break;
    }
    if (analysisType == 0)
        return true;
    if (changed)
        Session_Dirty(true);
    struct Axes {
        qint32 x;
        qint32 y;
        qint32 textId;
        const char* text;
    };
    static const Axes kAxes[] = {
        {16, 17, 2070, "Incipient"},
        {18, 18, 2069, "Kinematic"},
        {40, 41, 2069, "Kinematic"},
    };
    for (clsGraph* graph : DataGroupList()->GetAll_MainGraphs_Coll()) {
        if (graph->AnalysisTypeID() != analysisType && (alsoType == 0 || graph->AnalysisTypeID() != alsoType))
            continue;
        if (axesChange) {
            if (newDerivedType < 0 || newDerivedType > 2)
                continue;
            const Axes& axes = kAxes[newDerivedType];
            if (graph->X1By() == axes.x && graph->YBy() == axes.y)
                continue;
            graph->SetX1By(axes.x, QString());
            graph->SetYBy(axes.y, QString());
            graph->SetupChanged(3, true);
            if (IGraphDataGroup* group = graph->DataGroup())
                group->UpdateAfterDataPointsChange();
            newAxisType = GetLangString(axes.textId, QString::fromLatin1(axes.text));
            ++graphsAxisUpdated;
            Session_Dirty(true);
        } else {
            graph->SetupChanged(3, true);
            if (IGraphDataGroup* group = graph->DataGroup())
                group->UpdateAfterDataPointsChange();
        }
    }
    return true;
}

void clsApplication::ClearSession()
{
    if (m_Windows)
        m_Windows->MainWindowBusy(true);
    SetStatusPanelText(GetLangString(2053, "Clearing Current Session") + QStringLiteral(". ")
                       + GetLangString(2079, "Please wait") + QStringLiteral("..."));
    Opts().Master_ClearSession();
    LetPendingMessagesRun();
    if (m_Windows) {
        m_Windows->MainWindowMaster_ClearSession();
        LetPendingMessagesRun();
        if (m_Windows->ToolTipExists())
            m_Windows->ToolTipMaster_ClearSession();
        m_Windows->ImportProgressMaster_ClearSession();
        LetPendingMessagesRun();
    }
    DataGroupList()->Master_ClearSession();
    DataPointList()->Master_ClearSession();
    DataFileList()->Master_ClearSession();
    LetPendingMessagesRun();
    if (m_Windows) {
        m_Windows->MainWindowInit(DataGroupList(), DataFileList());
        m_Windows->ImportProgressFormInit(DataFileList());
    }
    // The emptied session belongs to no file: a later save asks for a name
    // instead of writing over the old session, and closing asks nothing.
    m_Session.FileName.clear();
    m_Session.FileExists = false;
    Session_Dirty(false);
    SetStatusPanelText(GetLangString(2054, "Session Cleared"));
    if (m_Windows)
        m_Windows->MainWindowBusy(false);
}

} // namespace sorvala
