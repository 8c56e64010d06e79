/*
 * Exercises the application singleton through start-up, construction logging, release order,
 * tooltip forwarding, document paths and title rules. A RecordingWindows fake notes each window
 * call as a string, so tests can compare exact call sequences or hook moments such as a session
 * load or a window release. ScopedSettingsFolder gives each test its own settings store.
 * ReleaseApp followed by App() yields a freshly built application; tests that skip ReleaseApp work
 * on the instance the previous test left. Log tests point SORVALA_DEBUG_LOG at a file and
 * reinitialise the logger, then unset it and reinitialise again once done.
 */
#include "app/clsApplication.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"
#include "foundation/MlStringModule.h"
#include "RecordingWindows.h"
#include "settings/clsMRUList.h"
#include "platform/clsLocaleInformation.h"
#include "platform/modBrintelDebugLogger.h"
#include "datafile/clsDataFileList.h"
#include "model/clsDataPointList.h"
#include "support/TestEnvironment.h"
#include "support/ScopedTextTables.h"
#include "support/ScopedSettingsFolder.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

using namespace sorvala;

using test::RecordingWindows;

TEST(clsApplication, InitialiseShowsSplashStatusesThenMainWindow)
{
    // Status lines and the caption come from the fixture string tables loaded here, looked up
    // under language id 9.
    test::ScopedSettingsFolder cleanSettings;
    test::ScopedTextTables textTables;
    ASSERT_TRUE(LoadLanguageTablesFromFolder(test::TestDataDir() + QStringLiteral("/foundation/fixtures/strings")));
    gCurrentLanguageId = 9;
    // Releasing first makes App() construct a new instance, so SetWindows and the options apply to
    // a clean start.
    ReleaseApp();
    auto windows = std::make_shared<RecordingWindows>();
    App().SetWindows(windows);
    // With auto-open off, GetFiles stays out of the expected sequence.
    App().Opts().Startup_AutoOpenFileImport(false);
    EXPECT_TRUE(App().Initialise());
    EXPECT_FALSE(App().Initialising());
    // The expected order has the splash first, three statuses while loading, the main window shown
    // and captioned before the splash closes, and UpdateStatus last.
    EXPECT_EQ(windows->calls, (QStringList{"SplashShow", "Status Detecting Computer Settings...",
                                           "Status Loading Main Form...", "ImportProgressKeep", "MainWindowInit",
                                           "ImportProgress FormInit", "ToolTipCreate", "ToolTipHide",
                                           "Status Setting up Main Form...", "MainWindowShow",
                                           "Caption Velmora Technology - Sorvala v4", "SplashClose",
                                           "UpdateStatus"}));
    // 15 twips per pixel on the 96 dpi test screen.
    EXPECT_EQ(gTwoPixelsTwips, 30);
}

// The import dialog opens at start only when nothing waits and the option asks;
// a named session loads after the splash has closed and the start is over.
TEST(clsApplication, InitialiseOpensImportDialogOrNamedSession)
{
    // queued counts the data file paths passed to DDECmd_Add before start, session is the name
    // given to DDE_SessionToLoad (empty for none), and dialog says whether GetFiles is expected.
    struct Case
    {
        const char* name;
        qint32 queued;
        const char* session;
        bool option;
        bool dialog;
    };
    // Only the first case opens the dialog: a queued file or a named session each suppresses it
    // even with the option set.
    const Case cases[] = {
        {"nothing waits, option set", 0, "", true, true},
        {"nothing waits, option off", 0, "", false, false},
        {"a data file queued", 1, "", true, false},
        {"a session named", 0, "/data/run.sv4", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scoped folder is rebuilt each iteration, so every case starts from fresh settings,
        // while the app instance itself is not released between cases.
        test::ScopedSettingsFolder cleanSettings;
        auto windows = std::make_shared<RecordingWindows>();
        App().SetWindows(windows);
        App().Opts().Startup_AutoOpenFileImport(c.option);
        App().Opts().Startup_ShowSplash(false);
        for (qint32 i = 0; i < c.queued; ++i)
            App().DDECmd_Add(QStringLiteral("/data/queued%1.tzb").arg(i));
        App().DDE_SessionToLoad(QString::fromLatin1(c.session));
        // The hook overwrites this with Initialising() at the moment LoadSession is called; the
        // starting true makes a load during start-up and a missing load both fail.
        bool initialisingAtLoad = true;
        windows->onLoadSession = [&] { initialisingAtLoad = App().Initialising(); };
        App().Initialise();
        EXPECT_EQ(windows->calls.contains(QStringLiteral("GetFiles")), c.dialog);
        // indexOf yields -1 when the call is absent; the result is only checked when a session is
        // named.
        const qsizetype load = windows->calls.indexOf(QStringLiteral("LoadSession ") + QString::fromLatin1(c.session));
        // A non-empty session string has a non-zero first character.
        if (*c.session) {
            ASSERT_GE(load, 0);
            EXPECT_GT(load, windows->calls.indexOf(QStringLiteral("SplashClose")));
            EXPECT_EQ(windows->calls.last(), QStringLiteral("UpdateStatus"));
            EXPECT_FALSE(initialisingAtLoad);
            // Once loaded, the pending session name is cleared.
            EXPECT_TRUE(App().DDE_SessionToLoad().isEmpty());
        } else {
            // Joining every call into one string lets a substring search catch LoadSession
            // whatever argument follows it.
            EXPECT_FALSE(windows->calls.join(u'|').contains(QStringLiteral("LoadSession")));
        }
        if (c.dialog) { // the cancelled dialog reports that nothing changed
            EXPECT_EQ(windows->statusTexts.last(), GetLangString(2052, "No Files Imported / Removed"));
        }
    }
}

TEST(clsApplication, ConstructionWritesTheLocaleFactsToTheDebugLog)
{
    test::ScopedSettingsFolder cleanSettings;
    const QString path = test::TestHome() + QStringLiteral("/construction.log");
    // Removing the old file leaves only this run's output to search.
    QFile::remove(path);
    qputenv("SORVALA_DEBUG_LOG", path.toLocal8Bit());
    InitDebugLogger(false);
    // Set before construction so the check below shows that constructing the application resets
    // it.
    gRepVFRFileLoaded = true;
    ReleaseApp();
    App();
    // Unsetting and reinitialising stops later tests from writing into this file.
    qunsetenv("SORVALA_DEBUG_LOG");
    InitDebugLogger(false);
    EXPECT_FALSE(gRepVFRFileLoaded);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(f.readAll());
    const QStringList expected = App().LocaleInformation().DiagnosticLines();
    // Three diagnostic lines are expected, and each must appear somewhere in the log.
    ASSERT_EQ(expected.size(), 3);
    for (const QString& line : expected)
        EXPECT_TRUE(log.contains(line)) << line.toStdString();
}

// The release drops the lists before the options and the owned windows last.
TEST(clsApplication, ReleaseOrder)
{
    test::ScopedSettingsFolder cleanSettings;
    auto windows = std::make_shared<RecordingWindows>();
    App().SetWindows(windows);
    App().Opts().Startup_ShowSplash(false);
    App().Opts().Startup_AutoOpenFileImport(false);
    App().Initialise();
    // The weak pointers observe the lists without owning them, so expired() turns true only once
    // every shared owner has let go.
    std::weak_ptr<clsDataFileList> files = App().DataFileList();
    std::weak_ptr<clsDataPointList> points = App().DataPointList();
    std::weak_ptr<clsMRUList> sessions = App().MRUListSessions();
    std::weak_ptr<clsMRUList> folders = App().MRUListDataFolders();
    QStringList seen;
    // Runs at each window release and records whether all four lists were already gone at that
    // moment.
    windows->onRelease = [&](const QString& what) {
        const bool listsGone = files.expired() && points.expired() && sessions.expired() && folders.expired();
        seen << what + (listsGone ? QStringLiteral(" after lists") : QStringLiteral(" with lists alive"));
    };
    ReleaseApp();
    // Both windows are released after the lists, the tooltip before the import progress window.
    EXPECT_EQ(seen, (QStringList{"ToolTipRelease after lists", "ImportProgressRelease after lists"}));
}

TEST(clsApplication, ToolTipMembersForwardOnlyToAnExistingWindow)
{
    test::ScopedSettingsFolder cleanSettings;
    auto windows = std::make_shared<RecordingWindows>();
    App().SetWindows(windows);
    qint32 x = 10;
    qint32 y = 20;
    App().ToolTipShow(QStringLiteral("tip"), x, y);
    App().ToolTipMove(x, y);
    App().ToolTipHide();
    // Before ToolTipCreate no tooltip window exists, so none of the three calls reaches the fake.
    EXPECT_TRUE(windows->calls.isEmpty());
    // Creating the window directly on the fake and then clearing its call list leaves only the
    // forwarded calls, each recorded with its arguments.
    windows->ToolTipCreate();
    windows->calls.clear();
    App().ToolTipShow(QStringLiteral("tip"), x, y);
    App().ToolTipMove(x, y);
    App().ToolTipHide();
    EXPECT_EQ(windows->calls, (QStringList{"ToolTipShow tip 10 20", "ToolTipMove 10 20", "ToolTipHide"}));
}

TEST(clsApplication, DocumentsAreLookedForUnderTheInstallPrefixOnly)
{
    test::ScopedSettingsFolder cleanSettings;
    // A manual in the current folder or on the search path is never offered.
    const QString folder = clsApplication::InstallDataFolder();
    // The folder is absolute and ends with a trailing separator, so a file name can be appended
    // directly.
    EXPECT_TRUE(folder.startsWith(u'/'));
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/share/sorvala/")));
    const QString manual = App().GetPath_UserManual();
    // Each getter returns either empty or a path under the install folder.
    EXPECT_TRUE(manual.isEmpty() || manual == folder + QStringLiteral("Manuals/SV4_User_Manual.pdf"));
    const QString support = App().GetPath_SupportDocs();
    EXPECT_TRUE(support.isEmpty() || support.startsWith(folder));
}

TEST(clsApplication, DebugPrintDataFilesKeepsTheIndent)
{
    test::ScopedSettingsFolder cleanSettings;
    const QString path = test::TestHome() + QStringLiteral("/datafiles.log");
    QFile::remove(path);
    qputenv("SORVALA_DEBUG_LOG", path.toLocal8Bit());
    InitDebugLogger(false);
    // The indent must come back unchanged. The written line is the indent plus two spaces, and
    // with no files loaded the count is 0.
    QString indent = QStringLiteral(">");
    App().DebugPrint_DataFiles(indent);
    qunsetenv("SORVALA_DEBUG_LOG");
    InitDebugLogger(false);
    EXPECT_EQ(indent, QStringLiteral(">"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral(">  Data files: 0")));
}

TEST(clsApplication, InitialiseWithoutSplashShowsNoStatus)
{
    test::ScopedSettingsFolder cleanSettings;
    ReleaseApp();
    auto windows = std::make_shared<RecordingWindows>();
    App().SetWindows(windows);
    App().Opts().Startup_ShowSplash(false);
    // Auto-open is not set here, so this test relies on the options of the freshly constructed
    // instance.
    App().Initialise();
    // With the splash off, no call may start with "Status ", yet the main window is still shown.
    for (const QString& call : windows->calls)
        EXPECT_FALSE(call.startsWith(QStringLiteral("Status "))) << call.toStdString();
    EXPECT_TRUE(windows->calls.contains(QStringLiteral("MainWindowShow")));
}

TEST(clsApplication, TitleFollowsSessionState)
{
    test::ScopedSettingsFolder cleanSettings;
    test::ScopedTextTables textTables;
    ASSERT_TRUE(LoadLanguageTablesFromFolder(test::TestDataDir() + QStringLiteral("/foundation/fixtures/strings")));
    gCurrentLanguageId = 9;
    ReleaseApp();
    clsApplication& app = App();
    EXPECT_EQ(app.ApplicationTitle(), QStringLiteral("Velmora Technology - Sorvala v4"));
    // A name alone leaves the plain caption. Once SessionFileExists is true, the caption gains " -
    // [" plus the text after the last slash or backslash plus "]", with " *" appended while dirty,
    // e.g. "C:\Data\Run 1.sv4" gives "[Run 1.sv4] *".
    app.SessionFileName(QStringLiteral("C:\\Data\\Run 1.sv4"));
    EXPECT_EQ(app.ApplicationTitle(), QStringLiteral("Velmora Technology - Sorvala v4")); // no file yet
    app.SessionFileExists(true);
    app.Session_Dirty(true);
    EXPECT_EQ(app.ApplicationTitle(), QStringLiteral("Velmora Technology - Sorvala v4 - [Run 1.sv4] *"));
    app.SessionFileName(QStringLiteral("/home/u/sessions/Run 2.sv4"));
    app.Session_Dirty(false);
    EXPECT_EQ(app.ApplicationTitle(), QStringLiteral("Velmora Technology - Sorvala v4 - [Run 2.sv4]"));
}

TEST(modGlobals, VersionAndProductTexts)
{
    test::ScopedSettingsFolder cleanSettings;
    // The version text is fixed, and the OS name only has to be non-empty on whatever host runs
    // the test.
    EXPECT_EQ(GetVersionText(), QStringLiteral("v4.0.18"));
    EXPECT_FALSE(OperatingSystemPrettyName().isEmpty());
}
