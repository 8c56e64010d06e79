#include "mainwindow/ApplicationWindowsWidgets.h"
#include "support/TestEnvironment.h"
#include "ui/frmProgress.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace sorvala;

// The windows forward the export's progress to the progress window: the message,
// then the bar, whose value reaches the window at most ten times a second and
// always at its maximum.
TEST(ApplicationWindowsProgress, ForwardsToTheProgressWindow)
{
    ApplicationWindowsWidgets windows;
    qint64 now = 1000;
    windows.SetProgressClock([&now] { return now; });
    windows.ProgressValue(5); // no window yet: nothing happens
    EXPECT_EQ(windows.Progress(), nullptr);
    windows.ProgressMessage(QStringLiteral("Export Data to Excel"), QStringLiteral("Starting Excel..."));
    frmProgress* form = windows.Progress();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->lblMsg()->text(), QStringLiteral("Starting Excel..."));
    windows.ProgressBar(QStringLiteral("Export Data to Excel"), QStringLiteral("Exporting Data to Spreadsheet..."), 1000);
    EXPECT_EQ(windows.Progress(), form);
    EXPECT_EQ(form->barProgress()->maximum(), 1000);
    windows.ProgressValue(1);
    EXPECT_EQ(form->barProgress()->value(), 1);
    // Within a tenth of a second of the first value, none of the others shows.
    for (qint32 v = 2; v < 1000; ++v) {
        now += v % 10 == 0 ? 1 : 0;
        windows.ProgressValue(v);
    }
    EXPECT_EQ(now, 1099);
    EXPECT_EQ(form->barProgress()->value(), 1);
    now += 1;
    windows.ProgressValue(500);
    EXPECT_EQ(form->barProgress()->value(), 500);
    windows.ProgressValue(1000);
    EXPECT_EQ(form->barProgress()->value(), 1000);
    // A new bar shows its first value at once, however soon after the last.
    windows.ProgressBar(QStringLiteral("Export Data to Excel"), QStringLiteral("Exporting Data to Spreadsheet..."), 10);
    windows.ProgressValue(3);
    EXPECT_EQ(form->barProgress()->value(), 3);
    windows.ProgressValue(4);
    EXPECT_EQ(form->barProgress()->value(), 3);
    form->grab().save(test::TestOutputDir() + QStringLiteral("/export_progress.png"));
    windows.ProgressClose();
    EXPECT_FALSE(form->isVisible());
}
