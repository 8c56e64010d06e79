// Tools > Options in the started program: a save redraws the current group's
// object once, Cancel redraws nothing.
#include "MainWindowTestSupport.h"
#include "dialogs/frmOptions.h"
#include "platform/KeyedTabStrip.h"
#include "platform/modDialogServicesWidgets.h"

#include <QCheckBox>
#include <QPushButton>

using namespace sorvala;

TEST(frmMainOptions, ASaveRedrawsTheCurrentObjectOnceCancelNothing)
{
    test::StartedMainWindow env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1000, 700);
    ASSERT_TRUE(test::StartedMainWindow::Import({env.WriteProgramFile(QStringLiteral("p"), QStringLiteral("P"))}));
    // The save redraws the current group's object, so a group must be current before the dialog
    // opens.
    main->DataGroupTabs()->Select(2);
    ASSERT_NE(main->CurrentDataGroup(), nullptr);
    QAction* item = test::Item(main, "mnuToolsOptions");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());

    // Cancel runs first, so the save pass clicks the same box starting from whatever the discarded
    // cancel left.
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "cancel");
        // Both counts are read again on each pass, so each pass checks only its own change.
        const qint32 plots = App().PlotCount();
        const qint32 writes = App().Opts().SettingsWriteCount();
        int opened = 0;
        // The runner replaces the modal loop: it clicks the box, then a button, and returns
        // whatever result that button set.
        SetModalRunner([&](QDialog& dialog) {
            ++opened;
            EXPECT_EQ(dialog.parentWidget(), main);
            EXPECT_NE(dynamic_cast<frmOptions*>(&dialog), nullptr);
            dialog.findChild<QCheckBox*>(QStringLiteral("chkLineGraphAddTitle"))->click();
            dialog.findChild<QPushButton*>(QLatin1String(save ? "cmdClose" : "cmdCancel"))->click();
            return dialog.result();
        });
        item->trigger();
        // Cleared because the lambda captures locals of this loop body.
        SetModalRunner({});
        EXPECT_EQ(opened, 1);
        // Saving adds exactly one plot and one settings write; Cancel adds none.
        EXPECT_EQ(App().PlotCount(), plots + (save ? 1 : 0));
        EXPECT_EQ(App().Opts().SettingsWriteCount(), writes + (save ? 1 : 0));
    }
    EXPECT_TRUE(App().Opts().GraphAutoAddTitle());
}
