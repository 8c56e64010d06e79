// File > Import Files opens the import dialog; a recent session picked there
// replaces the open session through the main window's own load.
#include "MainWindowTestSupport.h"

#include "import/frmImportFiles.h"
#include "platform/modDialogServicesWidgets.h"
#include "settings/clsMRUList.h"

#include <QAction>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

using namespace sorvala;

// Two program files are imported and the session is saved with only the first, so the saved
// session holds one file. Importing the second then leaves an open session of two files that is
// marked modified.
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
    // This is the one recent session the dialog is expected to offer as a session item.
    App().MRUListSessions()->AddMRU(session, true);
    // The dialog starts its scan in the test folder, so waiting for ScanReady means waiting for
    // that folder.
    App().Opts().Import_StartFolder(env.dir.path());

    QAction* importItem = test::Item(main, "mnuF_ImportFiles");
    ASSERT_TRUE(importItem->isEnabled());
    // Cancel runs first because it leaves the modified two-file session in place for the No case.
    // No then loads the saved session: one file, and not modified.
    const struct {
        const char* what;
        qint32 answer;
        qint32 files;
        bool dirty;
    } cases[] = {{"Cancel keeps the modified session", vbCancel, 2, true},
                 {"No (no save first) replaces it; nothing is merged", vbNo, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own responder. Pending() at 0 afterwards shows the save question was
        // asked and answered with this case's button.
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Would you like to save the Session before opening another one?"), c.answer);
        bool opened = false;
        // The runner stands in for running the dialog modally. It drives the dialog by hand and
        // returns its result as the menu command would see it.
        SetModalRunner([&](QDialog& d) {
            auto& dlg = dynamic_cast<frmImportFiles&>(d);
            opened = true;
            dlg.show();
            // The session item list is only checked once the scan has finished, with up to 60
            // seconds allowed.
            EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.ScanReady(); }, 60000));
            // A ticked file is handed back too, but the picked session wins.
            dlg.AddFileToSelection(second, false);
            EXPECT_EQ(dlg.SessionItems().size(), 1);
            if (!dlg.SessionItems().isEmpty())
                dlg.SessionItems().first()->trigger();
            return dlg.result();
        });
        importItem->trigger();
        // Clearing the runner keeps later dialogs from reaching this case's lambda.
        SetModalRunner({});
        EXPECT_TRUE(opened);
        EXPECT_EQ(boxes->Pending(), 0);
        // With No, the count of 1 shows the ticked second file was not added on top of the loaded
        // session.
        EXPECT_EQ(App().DataFileList()->count(), c.files);
        EXPECT_EQ(App().Session_Dirty(), c.dirty);
    }
    // The open session ends as the file that was picked from the recent list.
    EXPECT_EQ(App().SessionFileName(), session);
}

// Files dropped on Import Files that are there but cannot be read (a pipe, a
// link that leads to itself) are ticked with the readable one, and the import
// that OK starts names each with its cause; the readable file comes in.
TEST(frmMainImportDialog, DroppedFilesThatCannotBeReadAreNamedWithTheirCause)
{
    test::StartedMainWindow env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    const QString data = env.WriteProgramFile(QStringLiteral("good"), QStringLiteral("P"));
    const QString pipe = env.dir.filePath(QStringLiteral("pipe.tzb"));
    // A FIFO exists on disk but is not a regular file, so the import must refuse it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString loop = env.dir.filePath(QStringLiteral("loop.tzb"));
    // The relative target resolves in the link's own folder, so the link points at itself and
    // opening it fails with ELOOP.
    ASSERT_EQ(::symlink("loop.tzb", QFile::encodeName(loop).constData()), 0);
    App().Opts().Import_StartFolder(env.dir.path());
    QString reported;
    // Only the text sent with status 5 is kept, and it is compared in full at the end.
    QObject::connect(App().DataFileList().get(), &clsDataFileList::DataFileImportStatus, main,
                     [&](qint32 status, const QString& text) {
                         if (status == 5)
                             reported = text;
                     });
    QStringList ticked;
    SetModalRunner([&](QDialog& d) {
        auto& dlg = dynamic_cast<frmImportFiles&>(d);
        dlg.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.ScanReady(); }, 60000));
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(pipe), QUrl::fromLocalFile(loop), QUrl::fromLocalFile(data)});
        QWidget* box = dlg.rtbSumary()->viewport();
        // The drag enter goes to the text browser's viewport before the drop, in the order a real
        // drag would deliver them.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &drop);
        // The selection is read before OK, so it shows what the drop ticked rather than what was
        // imported.
        ticked = dlg.SelectedFiles();
        dlg.cmdOpenFiles()->click();
        return dlg.result();
    });
    test::Item(main, "mnuF_ImportFiles")->trigger();
    SetModalRunner({});
    // All three dropped files are ticked, in the order they were dropped, the unreadable ones
    // included.
    EXPECT_EQ(ticked.join(u'|').toStdString(), QStringList({pipe, loop, data}).join(u'|').toStdString());
    ASSERT_EQ(App().DataFileList()->count(), 1);
    EXPECT_EQ(App().DataFileList()->DataFile(0)->DFNameFull(), data);
    // The loop is listed first with the system text for ELOOP, and the pipe second as not a
    // regular file. Each line ends in CRLF.
    EXPECT_EQ(reported.toStdString(),
              (QStringLiteral("1) Unable to import file -> ") + qt_error_string(ELOOP) + QStringLiteral(": ") + loop
               + QStringLiteral("\r\n2) Unable to open file -> Not a regular file: ") + pipe + QStringLiteral("\r\n"))
                  .toStdString());
    EXPECT_EQ(main->StatusPanelText(), QStringLiteral("2 files could not be imported"));
}
