#include "app/clsApplication.h"
#include "app/clsApplicationOptions.h"
#include "app/modGlobals.h"
#include "foundation/MlStringModule.h"
#include "support/TestEnvironment.h"
#include "support/ScopedTextTables.h"
#include "support/ScopedSettingsFolder.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {
// Records what the application object asks of its windows.
class FakeWindows : public IApplicationWindows {
public:
    QStringList calls;
    bool splashVisible = false;
    void SplashShow() override { calls << "SplashShow"; splashVisible = true; }
    void SplashClose() override { calls << "SplashClose"; splashVisible = false; }
    void SplashStatus(const QString& text) override
    {
        if (splashVisible)
            calls << QStringLiteral("Status ") + text;
    }
    void MainWindowInit() override { calls << "MainWindowInit"; }
    void MainWindowShow() override { calls << "MainWindowShow"; }
    void SetMainWindowCaption(const QString& caption) override { calls << QStringLiteral("Caption ") + caption; }
};
} // namespace

TEST(clsApplication, InitialiseShowsSplashStatusesThenMainWindow)
{
    test::ScopedSettingsFolder cleanSettings;
    test::ScopedTextTables textTables;
    ASSERT_TRUE(LoadLanguageTablesFromFolder(test::TestDataDir() + QStringLiteral("/foundation/fixtures/strings")));
    gCurrentLanguageId = 9;
    ReleaseApp();
    auto windows = std::make_shared<FakeWindows>();
    App().SetWindows(windows);
    EXPECT_TRUE(App().Initialise());
    EXPECT_FALSE(App().Initialising());
    EXPECT_EQ(windows->calls, (QStringList{"SplashShow", "Status Detecting Computer Settings...",
                                           "Status Loading Main Form...", "MainWindowInit",
                                           "Status Setting up Main Form...", "MainWindowShow",
                                           "Caption Velmora Technology - Sorvala v4", "SplashClose"}));
}

TEST(clsApplication, InitialiseWithoutSplashShowsNoStatus)
{
    test::ScopedSettingsFolder cleanSettings;
    ReleaseApp();
    auto windows = std::make_shared<FakeWindows>();
    App().SetWindows(windows);
    App().Opts().Startup_ShowSplash(false);
    App().Initialise();
    EXPECT_FALSE(windows->calls.join(u'|').contains(QStringLiteral("Status")));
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
    EXPECT_EQ(GetVersionText(), QStringLiteral("v4.0.18"));
    EXPECT_FALSE(OperatingSystemPrettyName().isEmpty());
}
