#include "mainwindow/MainWindowTestSupport.h"

#include <gtest/gtest.h>

using namespace sorvala;

// Files added show the Rep+VFR report item exactly while the reader has met a
// Rep+VFR test in this run; a session clear keeps it.
TEST(frmMainRepVfr, ReportItemFollowsTheFlagWhenFilesAreAdded)
{
    test::StartedMainWindow env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    ASSERT_FALSE(gRepVFRFileLoaded); // the start clears it
    ASSERT_TRUE(test::StartedMainWindow::Import({env.WriteProgramFile(QStringLiteral("p"), QStringLiteral("P"))}));
    EXPECT_FALSE(test::Item(main, "mnuQRXOutput")->isVisible());
    gRepVFRFileLoaded = true; // as the reader sets it for a Rep+VFR test
    EXPECT_FALSE(test::Item(main, "mnuQRXOutput")->isVisible()); // only files added show it
    ASSERT_TRUE(test::StartedMainWindow::Import({env.WriteProgramFile(QStringLiteral("q"), QStringLiteral("Q"))}));
    EXPECT_TRUE(test::Item(main, "mnuQRXOutput")->isVisible());
    App().ClearSession();
    EXPECT_TRUE(test::Item(main, "mnuQRXOutput")->isVisible());
    gRepVFRFileLoaded = false;
}
