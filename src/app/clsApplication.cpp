#include "app/clsApplication.h"

#include "app/clsApplicationOptions.h"
#include "app/clsMRUList.h"
#include "app/modGlobals.h"
#include "datafile/clsDataFileList.h"
#include "model/clsDataPointList.h"
#include "foundation/MlStringModule.h"
#include "foundation/modMaths.h"
#include "foundation/modUnitsOptions.h"
#include "platform/modPendingMessages.h"

#include <QGuiApplication>

namespace sorvala {

namespace {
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
} // namespace

clsApplication& App()
{
    if (!appObject())
        appObject() = std::make_unique<clsApplication>();
    return *appObject();
}

void ReleaseApp()
{
    appObject().reset();
}

clsApplication::clsApplication() = default;

clsApplication::~clsApplication()
{
    ReleaseObjects();
}

std::shared_ptr<clsDataFileList> clsApplication::DataFileList()
{
    if (!m_DataFileList) {
        m_DataFileList = std::make_shared<clsDataFileList>();
        m_DataFileList->IsMaster(true);
    }
    return m_DataFileList;
}

std::shared_ptr<clsDataPointList> clsApplication::DataPointList()
{
    if (!m_DataPointList) {
        m_DataPointList = std::make_shared<clsDataPointList>();
        m_DataPointList->IsMaster(true);
    }
    return m_DataPointList;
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

    Opts().Options_Load();
    if (Opts().FatalStartupFailure())
        return false;
    m_MRUListDataFolders->MRUListStr(Opts().MRUListDataFolders_Str());
    m_MRUListSessions->MRUListStr(Opts().MRUListSessions_Str());
    m_SessionFileExists = false;
    m_SessionDirty = false;
    return true;
}

void clsApplication::ReleaseObjects()
{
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
        m_StockDrawing->SetSeriesColourSource({});
        m_Options.reset();
    }
}

bool clsApplication::Initialise()
{
    m_Initialising = true;
    QGuiApplication::setApplicationDisplayName(GetProductTitle() + QLatin1Char(' ') + GetVersionText());
    SetSplashStatus(QStringLiteral("Initialising System..."));
    if (!SetupObjects()) {
        // The settings folder cannot be written: the message is shown, the program ends.
        m_Initialising = false;
        return false;
    }
    if (m_Windows && Opts().Startup_ShowSplash())
        m_Windows->SplashShow();
    SetSplashStatus(QStringLiteral("Detecting Computer Settings..."));
    // The first read detects the office programs once for the whole run.
    Opts().ExcelIsPresent();
    Opts().WordIsPresent();
    SetSplashStatus(QStringLiteral("Loading Main Form..."));
    if (m_Windows)
        m_Windows->MainWindowInit();
    LetPendingMessagesRun();
    SetSplashStatus(QStringLiteral("Setting up Main Form..."));
    if (m_Windows)
        m_Windows->MainWindowShow();
    UpdateApplicationTitle();
    LetPendingMessagesRun();
    if (m_Windows)
        m_Windows->SplashClose();
    m_Initialising = false;
    return true;
}

void clsApplication::Session_Dirty(bool value)
{
    m_SessionDirty = value;
    UpdateApplicationTitle();
}

QString clsApplication::ApplicationTitle() const
{
    QString title = GetLangString(117, "Velmora Technology") + QStringLiteral(" - ") + GetLangString(2077, "Sorvala v4");
    if (!m_SessionFileName.isEmpty() && m_SessionFileExists)
        title += QStringLiteral(" - [") + fileNamePart(m_SessionFileName) + QLatin1Char(']');
    if (m_SessionDirty)
        title += QStringLiteral(" *");
    return title;
}

void clsApplication::UpdateApplicationTitle()
{
    const QString title = ApplicationTitle();
    if (m_Windows)
        m_Windows->SetMainWindowCaption(title);
}

} // namespace sorvala
