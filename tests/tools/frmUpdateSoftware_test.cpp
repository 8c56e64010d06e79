/*
 * Tests the update dialog against a loopback update site. Each test builds an UpdateSite (a signed
 * record, updater script, setup and revision document, with the update configuration pointed at
 * them), picks a language and opens the dialog through runUpdateDialog. runUpdateDialog waits for
 * the dialog's first server answer before acting as the user. Message boxes are answered in order
 * by a ScopedMessageBoxResponder, and desktop opens by a DesktopResponder. The fake updater writes
 * its arguments to a file, which updaterArguments polls, so a started upgrade can be checked after
 * the dialog has closed.
 */
#include "tools/UpdateTestSupport.h"

#include "foundation/MlStringModule.h"
#include "foundation/modTextLookups.h"
#include "platform/modDialogServicesWidgets.h"
#include "support/ScopedLocale.h"
#include "support/ScopedTextTables.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"
#include "tools/clsUpdate_Internet.h"
#include "tools/frmUpdateSoftware.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace sorvala;

namespace {

// Opens the dialog for this program (installed 4.03.0012) as the main window does,
// waits for its first answer from the server, lets `drive` act as the user, and
// closes it if it is still open. The dialog's result.
bool runUpdateDialog(const std::function<void(frmUpdateSoftware&)>& drive)
{
    // The lambda receives the dialog that CheckForUpdate runs modally and returns the value used
    // as its result. It captures `drive` by reference, so the runner is cleared once
    // CheckForUpdate returns.
    SetModalRunner([&](QDialog& dialog) {
        // Any other dialog reaching the runner gives a null pointer and the result 0, the same as
        // a rejected dialog.
        auto* form = dynamic_cast<frmUpdateSoftware*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return 0;
        form->show();
        // Checked() turning true marks the server's first answer; `drive` acts only after it, so
        // the labels and buttons it tests already reflect the record.
        EXPECT_TRUE(QTest::qWaitFor([form] { return form->Checked(); }, 60000));
        drive(*form);
        // A dialog that `drive` left open is rejected, so its result is 0 and the modal run ends.
        if (form->isVisible())
            form->reject();
        return form->result();
    });
    frmUpdateSoftware form;
    // The installed version 4.03.0012 is what the records of each test are compared with; the
    // result is the runner's return read as a bool.
    const bool result = form.CheckForUpdate(3, 4, 3, 12);
    // Cleared so that later dialogs do not reach a lambda holding references to this call's
    // locals.
    SetModalRunner({});
    return result;
}

QString updaterArguments(const test::UpdateSite& site)
{
    QFile file(site.updaterOutput);
    // The updater runs as its own process, so its output file appears later; a timeout of 60 s
    // returns an empty string and the comparison fails instead of hanging.
    if (!QTest::qWaitFor([&] { return file.exists() && file.size() > 0; }, 60000))
        return QString();
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

} // namespace

// What the dialog shows for a record of the installed version, a newer one, and
// no usable answer (no server, a record signed by another key).
TEST(frmUpdateSoftware, ShowsTheServersVersion)
{
    test::ScopedTextTables texts;
    // 9 is paired with en_US in the progress test below and selects the English texts the
    // expectations are written in.
    gCurrentLanguageId = 9;
    test::UpdateSite site;
    ASSERT_TRUE(site.server.Started());
    // This key is never put in the configuration, so a record signed with it fails the check
    // against the site's public key.
    site.server.MakeKey(QStringLiteral("stranger"));
    // The record's date as the dialog formats it; the cases show it in parentheses only when no
    // update is offered.
    const QString date = GeneralDateText(QDateTime(QDate(2024, 1, 1), QTime(18, 0), Qt::UTC));
    struct Case {
        const char* name;
        std::function<void()> prepare;
        QString available;
        QString info;
        bool revision;
        bool upgrade;
    };
    // Saved so each case starts from the working configuration; the "no server" case replaces it.
    const UpdateConfiguration configured = GetUpdateConfiguration();
    UpdateConfiguration noServer = configured;
    // Nothing is served under this path, so the request fails and the dialog shows the connection
    // error.
    noServer.ServerBase = site.server.Base() + QStringLiteral("/missing");
    const Case cases[] = {
        {"same version", [&] { site.WriteRecord(4, 3, 12); }, QStringLiteral("v4.03.0012  (") + date + u')',
         QStringLiteral("No update is available at this time"), true, false},
        {"newer", [&] { site.WriteRecord(4, 4, 0); }, QStringLiteral("v4.04.0000"),
         QStringLiteral("An update is available (4.04.0000)"), true, true},
        {"older", [&] { site.WriteRecord(4, 3, 11); }, QStringLiteral("v4.03.0011  (") + date + u')',
         QStringLiteral("No update is available at this time"), true, false},
        // A record the server gave but that is refused says why.
        {"other key", [&] { site.WriteRecord(4, 4, 0, {}, QStringLiteral("stranger")); },
         QStringLiteral("[Version record refused]"),
         QStringLiteral("The downloaded file failed its signature check: ")
             + QDir(UpdateDownloadFolder()).filePath(QStringLiteral("SVv4.ver")),
         false, false},
        {"unusable name", [&] { site.WriteRecord(4, 4, 0, {{"setup", "../Setup.exe"}}); },
         QStringLiteral("[Version record refused]"),
         QStringLiteral("The update server named a file that cannot be used: ../Setup.exe"), false, false},
        {"no server", [&] { SetUpdateConfiguration(noServer); }, QStringLiteral("[Connection Error]"),
         QStringLiteral("Unable to connect to Velmora Technology Website..."), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the server before each case, since an earlier case may have pointed the
        // configuration away; each prepare rewrites the record in place.
        SetUpdateConfiguration(configured);
        c.prepare();
        const bool result = runUpdateDialog([&](frmUpdateSoftware& form) {
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Check for Software Update"));
            EXPECT_EQ(form.lblApplicationName()->text(), QStringLiteral("Sorvala v4"));
            EXPECT_EQ(form.lblCurrentVersion()->text(), QStringLiteral("v4.03.0012"));
            EXPECT_EQ(form.lblUpdateAvailable()->text(), c.available);
            EXPECT_EQ(form.lblInfo()->text(), c.info);
            EXPECT_EQ(form.cmdOpenRevisionDocument()->isEnabled(), c.revision);
            EXPECT_EQ(form.cmdUpdateApplicaiton()->isEnabled(), c.upgrade);
            EXPECT_TRUE(form.fraOptions()->isVisible());
            EXPECT_FALSE(form.fraDownload()->isVisible());
        });
        // No case closes the dialog itself, so the runner rejects it and every result is false.
        EXPECT_FALSE(result);
    }
}

// The revision document is fetched, verified, made non-executable and handed to
// the desktop; it is deleted when the dialog closes. A document of a type the
// desktop could run is not fetched at all.
TEST(frmUpdateSoftware, RevisionDocumentGoesToTheDesktop)
{
    test::ScopedTextTables texts;
    gCurrentLanguageId = 9;
    test::UpdateSite site;
    ASSERT_TRUE(site.server.Started());
    auto desktop = std::make_shared<test::DesktopResponder>();
    SetDesktopService(desktop);
    const QString document = QDir(UpdateDownloadFolder()).filePath(QLatin1String(test::UpdateSite::kRevisionDoc));
    // The responder expects exactly one open, of this path in the download folder.
    desktop->ExpectOpen(document);
    runUpdateDialog([&](frmUpdateSoftware& form) {
        QTest::mouseClick(form.cmdOpenRevisionDocument(), Qt::LeftButton);
        EXPECT_EQ(desktop->Pending(), 0);
        EXPECT_TRUE(QFileInfo::exists(document));
        // Neither the owner's nor others' execute bit may be set on the fetched document.
        EXPECT_FALSE(QFileInfo(document).permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeOther));
        EXPECT_TRUE(form.cmdOpenRevisionDocument()->isEnabled());
        EXPECT_EQ(form.cmdOpenRevisionDocument()->text(), QStringLiteral("View Revision History Document"));
        EXPECT_TRUE(form.fraOptions()->isVisible());
    });
    EXPECT_EQ(desktop->Opened, QStringList{document});
    // The fetched document is gone once the dialog has closed.
    EXPECT_FALSE(QFileInfo::exists(document));

    // A shell script signed with the site key, so its refusal can only come from its type and not
    // from its signature.
    site.server.WriteFile(QStringLiteral("_dl/_sv4/notes.sh"), QByteArrayLiteral("#!/bin/sh\necho hi\n"));
    ASSERT_TRUE(site.server.Sign(QStringLiteral("site"), {QDir(site.server.Root()).filePath(QStringLiteral("_dl/_sv4/notes.sh"))}));
    ASSERT_TRUE(site.WriteRecord(4, 4, 0, QJsonObject{{"revdoc", "notes.sh"}}));
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("The revision document is not of a type that can be opened safely: notes.sh"), 1);
    // Cleared so the loop below sees only the second run's requests.
    site.server.ClearLog();
    runUpdateDialog([&](frmUpdateSoftware& form) { QTest::mouseClick(form.cmdOpenRevisionDocument(), Qt::LeftButton); });
    EXPECT_EQ(boxes->Pending(), 0);
    // No request names notes.sh: the document is refused by its name before anything is fetched.
    for (const QJsonObject& entry : site.server.Log()) {
        EXPECT_FALSE(entry.value(QStringLiteral("path")).toString().contains(QStringLiteral("notes.sh")));
    }
    // The only open is still the one from the first run.
    EXPECT_EQ(desktop->Opened.size(), 1);
    test::InstallStrictResponders();
}

// Upgrade with OK: the signed updater is started with its one argument and the
// dialog returns True. Declining starts nothing.
TEST(frmUpdateSoftware, UpgradeStartsTheVerifiedUpdater)
{
    test::ScopedTextTables texts;
    gCurrentLanguageId = 9;
    test::UpdateSite site;
    ASSERT_TRUE(site.server.Started());
    test::ScopedMessageBoxResponder boxes;
    // Declining with vbCancel must leave the dialog open and start no download.
    boxes->Expect(QStringLiteral("Are you sure you wish to proceed with the application upgrade?"), vbCancel);
    site.server.ClearLog();
    EXPECT_FALSE(runUpdateDialog([](frmUpdateSoftware& form) {
        QTest::mouseClick(form.cmdUpdateApplicaiton(), Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
    }));
    // Two requests, the record and its signature: neither the updater nor the setup is fetched
    // before the user confirms.
    EXPECT_EQ(site.server.Log().size(), 2); // the record and its signature only

    boxes->Expect(QStringLiteral("Are you sure you wish to proceed with the application upgrade?"), vbOK);
    // With vbOK the updater and setup are downloaded and checked, the updater is started and the
    // dialog closes with a true result.
    EXPECT_TRUE(runUpdateDialog([](frmUpdateSoftware& form) {
        QTest::mouseClick(form.cmdUpdateApplicaiton(), Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
    }));
    EXPECT_EQ(boxes->Pending(), 0);
    const QString setup = QDir(UpdateDownloadFolder()).filePath(QLatin1String(test::UpdateSite::kSetup));
    // The script writes each argument on its own line, so a string with no line breaks shows a
    // single argument: the pid, the program's file name, its folder and the setup path with
    // /VERYSILENT, joined by '|'.
    EXPECT_EQ(updaterArguments(site), QString::number(QCoreApplication::applicationPid()) + u'|'
                                          + QFileInfo(QCoreApplication::applicationFilePath()).fileName() + u'|'
                                          + QCoreApplication::applicationDirPath() + u'|' + setup
                                          + QStringLiteral(" /VERYSILENT"));
}

// A setup changed after signing is refused and deleted; nothing is started.
TEST(frmUpdateSoftware, TamperedSetupStartsNothing)
{
    test::ScopedTextTables texts;
    gCurrentLanguageId = 9;
    test::UpdateSite site;
    ASSERT_TRUE(site.server.Started());
    // Flips a bit at byte 20000 of the 40000-byte setup after it was signed, so the download no
    // longer matches its signature.
    site.Tamper(QStringLiteral("_dl/_sv4/") + QLatin1String(test::UpdateSite::kSetup), 20000);
    const QString setup = QDir(UpdateDownloadFolder()).filePath(QLatin1String(test::UpdateSite::kSetup));
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("Are you sure you wish to proceed"), vbOK);
    // The second box names the downloaded copy in the download folder, not the served file.
    boxes->Expect(QStringLiteral("The downloaded file failed its signature check: ") + setup, vbOK);
    EXPECT_FALSE(runUpdateDialog([](frmUpdateSoftware& form) {
        QTest::mouseClick(form.cmdUpdateApplicaiton(), Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.fraOptions()->isVisible()); // the options come back after a failed download
    }));
    EXPECT_EQ(boxes->Pending(), 0);
    // The refused setup is deleted, and the updater never ran, so its output file was never
    // written.
    EXPECT_FALSE(QFileInfo::exists(setup));
    EXPECT_FALSE(QFileInfo::exists(site.updaterOutput));
}

// Cancel during the slow setup download: the download stops, the user is told,
// the dialog returns False and no setup file is left.
TEST(frmUpdateSoftware, CancelDuringDownload)
{
    test::ScopedTextTables texts;
    gCurrentLanguageId = 9;
    test::UpdateSite site;
    ASSERT_TRUE(site.server.Started());
    // The record sends the setup and revision document to /slow/_sv4/, while the updater still
    // comes from _updates, so only the setup download is slow.
    ASSERT_TRUE(site.WriteRecord(4, 4, 0, QJsonObject{{"location", "/slow/_sv4/"}}));
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("Are you sure you wish to proceed"), vbOK);
    boxes->Expect(QStringLiteral("Update process cancelled"), vbOK);
    qint32 completed = 0;
    EXPECT_FALSE(runUpdateDialog([&](frmUpdateSoftware& form) {
        QString current;
        // Keeps the URL of the running download, so the cancel click below only happens during the
        // slow setup download.
        QObject::connect(form.e_HTTP(), &clsUpdate_Internet::DownloadStarted,
                         [&](const QString& url, const QString&) { current = url; });
        QObject::connect(form.e_HTTP(), &clsUpdate_Internet::DownloadComplete, [&] { ++completed; });
        QObject::connect(form.e_HTTP(), &clsUpdate_Internet::DownloadProgress, [&](qint32, qint32, float) {
            // The visibility check stops a second click from progress events that arrive after the
            // cancel has closed the dialog.
            if (current.contains(QStringLiteral("/slow/")) && form.isVisible()) {
                EXPECT_TRUE(form.fraDownload()->isVisible());
                EXPECT_FALSE(form.fraOptions()->isVisible());
                EXPECT_TRUE(form.cmdCancel()->isVisible());
                QTest::mouseClick(form.cmdCancel(), Qt::LeftButton);
            }
        });
        QTest::mouseClick(form.cmdUpdateApplicaiton(), Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
    }));
    EXPECT_EQ(boxes->Pending(), 0);
    // The updater download completes; the cancelled setup download never does.
    EXPECT_EQ(completed, 1); // the updater only
    EXPECT_FALSE(QFileInfo::exists(QDir(UpdateDownloadFolder()).filePath(QLatin1String(test::UpdateSite::kSetup))));
}

// The progress text in the user's language and number format; 1,000 progress
// events within one second draw the bar at most 20 times.
TEST(frmUpdateSoftware, ProgressTextAndBarRepaints)
{
    test::ScopedTextTables texts;
    const struct {
        qint32 language;
        const char* locale;
        const char* text;
    } cases[] = {{9, "en_US", "Downloading: 4,883 kb of 9,766 kb  (50.0 %)"},
                 {1031, "de_DE", "Download l\u00e4uft: 4.883 kb of 9.766 kb  (50,0 %)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        gCurrentLanguageId = c.language;
        test::ScopedLocale locale{QLocale(QLatin1String(c.locale))};
        frmUpdateSoftware form;
        form.show();
        // Emitting the client's signals directly shows the download frame without any real
        // download.
        emit form.e_HTTP()->DownloadStarted(QStringLiteral("http://127.0.0.1/x"), QStringLiteral("x"));
        EXPECT_TRUE(form.fraDownload()->isVisible());
        emit form.e_HTTP()->DownloadProgress(5000000, 10000000, 50.0f);
        EXPECT_EQ(form.lblDownloadStatus()->text(), QString::fromUtf8(c.text));
    }
    gCurrentLanguageId = 9;
    frmUpdateSoftware form;
    qint64 now = 0;
    // The injected clock advances by one per event, so the 1,000 events span what the test counts
    // as one second.
    form.SetClock([&now] { return now; });
    form.show();
    emit form.e_HTTP()->DownloadStarted(QStringLiteral("http://127.0.0.1/x"), QStringLiteral("x"));
    // Runs the paints caused by DownloadStarted first, so the count below excludes them.
    QCoreApplication::processEvents();
    const qint32 before = form.ProgressPaintCount();
    for (qint32 i = 1; i <= 1000; ++i) {
        emit form.e_HTTP()->DownloadProgress(i * 4096, 4096000, static_cast<float>(i) / 10.0f);
        ++now; // 1,000 events over one second
    }
    // Delivers any pending repaints before the count is read.
    QCoreApplication::processEvents();
    const qint32 paints = form.ProgressPaintCount() - before;
    // Throttling may drop repaints but must still draw the bar at least once.
    EXPECT_GE(paints, 1);
    EXPECT_LE(paints, 20);
}

// Pictures of the dialog with an update on offer and during a download, in the
// four languages.
TEST(frmUpdateSoftware, ScreenshotsInFourLanguages)
{
    test::ScopedTextTables texts;
    test::UpdateSite site;
    ASSERT_TRUE(site.server.Started());
    const struct {
        qint32 language;
        const char* code;
        const char* locale;
    } languages[] = {{9, "en", "en_US"}, {1031, "de", "de_DE"}, {1036, "fr", "fr_FR"}, {3082, "es", "es_ES"}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.code);
        gCurrentLanguageId = l.language;
        test::ScopedLocale locale{QLocale(QLatin1String(l.locale))};
        runUpdateDialog([&](frmUpdateSoftware& form) {
            // 1892 looks up the title in the current language, with the English text as the
            // fallback.
            EXPECT_EQ(form.windowTitle(), GetLangString(1892, "Check for Software Update"));
            const QString prefix = test::TestOutputDir() + QStringLiteral("/dlg-update-") + QLatin1String(l.code);
            EXPECT_TRUE(form.grab().save(prefix + QStringLiteral("-available.png")));
            // Signals emitted directly put the dialog in its download state for the second
            // picture, with no server transfer.
            emit form.e_HTTP()->DownloadStarted(QStringLiteral("http://127.0.0.1/x"), QStringLiteral("x"));
            emit form.e_HTTP()->DownloadProgress(5000000, 10000000, 50.0f);
            EXPECT_TRUE(form.grab().save(prefix + QStringLiteral("-download.png")));
        });
    }
}
