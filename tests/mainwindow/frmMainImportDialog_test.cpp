// File > Import Files opens the import dialog; a recent session picked there
// replaces the open session through the main window's own load.
#include "MainWindowTestSupport.h"

#include "import/frmImportFiles.h"
#include "platform/modDialogServicesWidgets.h"
#include "settings/clsMRUList.h"

#include <QAction>
#include <QTest>

using namespace sorvala;

TEST(frmMainImportDialog, RecentSessionReplacesTheSessionAfterTheQuestion)
{
    test::StartedMainWindow env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    const QString first = env.WriteProgramFile(QStringLiteral("a"), QStringLiteral("P"));
    const QString second = env.WriteProgramFile(QStringLiteral("b"), QStringLiteral("P"));
    ASSERT_TRUE(test::StartedMainWindow::Import({first}));
    const QString session = env.dir.filePath(QStringLiteral("one.sv4"));
    ASSERT_TRUE(App().Session_Save(session));
    ASSERT_TRUE(test::StartedMainWindow::Import({second}));
    ASSERT_TRUE(App().Session_Dirty());
    App().MRUListSessions()->AddMRU(session, true);
    App().Opts().Import_StartFolder(env.dir.path());

    QAction* importItem = test::Item(main, "mnuF_ImportFiles");
    ASSERT_TRUE(importItem->isEnabled());
    const struct {
        const char* what;
        qint32 answer;
        qint32 files;
        bool dirty;
    } cases[] = {{"Cancel keeps the modified session", vbCancel, 2, true},
                 {"No (no save first) replaces it; nothing is merged", vbNo, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Would you like to save the Session before opening another one?"), c.answer);
        bool opened = false;
        SetModalRunner([&](QDialog& d) {
            auto& dlg = dynamic_cast<frmImportFiles&>(d);
            opened = true;
            dlg.show();
            EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.ScanReady(); }, 10000));
            // A ticked file is handed back too, but the picked session wins.
            dlg.AddFileToSelection(second, false);
            EXPECT_EQ(dlg.SessionItems().size(), 1);
            if (!dlg.SessionItems().isEmpty())
                dlg.SessionItems().first()->trigger();
            return dlg.result();
        });
        importItem->trigger();
        SetModalRunner({});
        EXPECT_TRUE(opened);
        EXPECT_EQ(boxes->Pending(), 0);
        EXPECT_EQ(App().DataFileList()->count(), c.files);
        EXPECT_EQ(App().Session_Dirty(), c.dirty);
    }
    EXPECT_EQ(App().SessionFileName(), session);
}
