#include "app/ApplicationWindowsWidgets.h"
#include "app/clsApplication.h"
#include "app/clsApplicationOptions.h"
#include "app/modGlobals.h"
#include "app/modGlobalsWidgets.h"
#include "datafile/clsDataFileList.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "support/SampleFiles.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"
#include "support/TestResponders.h"

#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sorvala;

TEST(modGlobalsWidgets, ListSelectedCountOfAMultiSelectList)
{
    QListWidget list;
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    for (int i = 0; i < 5; ++i)
        list.addItem(QStringLiteral("item %1").arg(i));
    EXPECT_EQ(ListSelectedCount(list), 0);
    list.item(1)->setSelected(true);
    list.item(3)->setSelected(true);
    EXPECT_EQ(ListSelectedCount(list), 2);
}

// The status texts of a session clear reach the first panel of the real main window.
TEST(modGlobalsWidgets, ClearingASessionShowsItsStepsInTheMainWindow)
{
    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
    InitLanguageStrings();
    gCurrentLanguageId = 9;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(test::WriteSampleFiles(dir.path()));

    auto windows = std::make_shared<ApplicationWindowsWidgets>();
    App().SetWindows(windows);
    App().Opts().Startup_ShowSplash(false);
    App().Opts().Startup_AutoOpenFileImport(false);
    ASSERT_TRUE(App().Initialise());
    frmMain* main = windows->MainWindow();
    ASSERT_NE(main, nullptr);

    SetStatusPanelText(QStringLiteral("first"));
    EXPECT_EQ(main->StatusPanelText(), QStringLiteral("first"));

    auto list = std::make_shared<clsStringList>();
    list->AddStr(dir.filePath(QStringLiteral("dynamic.tzb")));
    ASSERT_TRUE(App().ImportFiles(list));
    QStringList shown;
    QObject::connect(main, &frmMain::StatusPanelTextChanged, [&](const QString& t) { shown << t; });
    App().ClearSession();
    const QString all = shown.join(u'|');
    EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("Clear Session: Clearing data file dynamic.tzb - Data Set \\d+ of \\d+"))))
        << all.toStdString();
    EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("Clear Session: Clearing data file dynamic.tzb - Equation \\d+ of \\d+"))))
        << all.toStdString();
    EXPECT_EQ(main->StatusPanelText(), QStringLiteral("Session Cleared"));
    App().SetWindows(nullptr);
}

// A session that cannot be loaded: the load's own box, then the main window's
// message with the reasons, and the status panel says so.
TEST(modGlobalsWidgets, MainWindowReportsAFailedSessionLoad)
{
    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
    InitLanguageStrings();
    gCurrentLanguageId = 9;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto windows = std::make_shared<ApplicationWindowsWidgets>();
    App().SetWindows(windows);
    App().Opts().Startup_ShowSplash(false);
    App().Opts().Startup_AutoOpenFileImport(false);
    ASSERT_TRUE(App().Initialise());
    const QString path = dir.filePath(QStringLiteral("gone.sv4"));
    {
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("The session file does not exist:"), vbOK);
        boxes->Expect(QStringLiteral("Unable to load Session file: \r\n\r\n   ") + path
                          + QStringLiteral("\r\n\r\nThe session file does not exist:"),
                      vbOK);
        windows->MainWindowLoadSession(path);
        EXPECT_EQ(boxes->ShownBoxes().size(), 2);
    }
    EXPECT_EQ(windows->MainWindow()->StatusPanelText(), QStringLiteral("Session failed to load: ") + path);
    EXPECT_TRUE(App().SessionFileName().isEmpty());
    App().SetWindows(nullptr);
}
