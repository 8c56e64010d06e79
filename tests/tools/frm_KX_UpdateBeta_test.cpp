#include "tools/UpdateTestSupport.h"

#include "foundation/MlStringModule.h"
#include "platform/modDialogServicesWidgets.h"
#include "settings/modGlobals.h"
#include "support/TakenNames.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"
#include "tools/frm_KX_UpdateBeta.h"
#include "tools/modUpdate_HTTP.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace sorvala;

namespace {

// A beta share with two beta setups (one signed), another program, a link to a
// setup outside the share and the signed fake updater under "Update/"; the update
// configuration points at it.
struct BetaShare {
    BetaShare()
    {
        // Copies into the download folder never replace what an earlier test
        // left there: each test starts from an empty one.
        QDir(UpdateDownloadFolder()).removeRecursively();
        if (!tools.Started())
            return;
        share = QDir(tools.Work()).filePath(QStringLiteral("share"));
        QDir().mkpath(share + QStringLiteral("/Update"));
        output = QDir(tools.Work()).filePath(QStringLiteral("beta-args.txt"));
        const QByteArray key = tools.MakeKey(QStringLiteral("beta"));
        const QString updater = write(frm_KX_UpdateBeta::UpdaterRelativePath(), test::FakeUpdaterScript(output));
        const QString signedSetup = write(QStringLiteral("setup_sv4_a.exe"), QByteArrayLiteral("setup a"));
        write(QStringLiteral("Setup_SV4_b.EXE"), QByteArrayLiteral("setup b, unsigned"));
        write(QStringLiteral("Other.exe"), QByteArrayLiteral("other"));
        write(QStringLiteral("Setup_SV4_c.txt"), QByteArrayLiteral("not a program"));
        // A link that leads out of the share is not offered.
        QFile outside(QDir(tools.Work()).filePath(QStringLiteral("Setup_SV4_outside.exe")));
        EXPECT_TRUE(outside.open(QIODevice::WriteOnly));
        outside.close();
        EXPECT_TRUE(QFile::link(outside.fileName(), QDir(share).filePath(QStringLiteral("Setup_SV4_link.exe"))));
        EXPECT_TRUE(tools.Sign(QStringLiteral("beta"), {updater, signedSetup}));
        UpdateConfiguration configuration;
        configuration.BetaShareFolder = share;
        configuration.PublicKey = key;
        SetUpdateConfiguration(configuration);
    }
    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(QDir(share).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    test::ScopedUpdateConfiguration restore;
    test::UpdateServer tools;
    QString share;
    QString output;
};

// Shows the form as the main window does and lets `drive` act as the user; the
// form's result.
bool runBetaForm(const std::function<void(frm_KX_UpdateBeta&)>& drive)
{
    SetModalRunner([&](QDialog& dialog) {
        auto* form = dynamic_cast<frm_KX_UpdateBeta*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return 0;
        form->show();
        drive(*form);
        return form->result();
    });
    frm_KX_UpdateBeta form;
    const bool result = form.CheckForBetaUpdate();
    SetModalRunner({});
    return result;
}

void selectEntry(frm_KX_UpdateBeta& form, const QString& name)
{
    const QList<QListWidgetItem*> found = form.lstAvailableEXEs()->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    QListWidget* list = form.lstAvailableEXEs();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
    EXPECT_EQ(form.SelectedFileName(), name);
}

// A named pipe that no one writes: a reader that opens it waits forever. The
// guard watches for one (a writer's open that does not wait succeeds only while
// a reader has it open), notes it and lets it go on with an empty pipe, so that
// a read that would hang the window fails the test instead.
class PipeGuard {
public:
    explicit PipeGuard(const QString& path) : m_Path(QFile::encodeName(path))
    {
        m_Made = ::mkfifo(m_Path.constData(), 0600) == 0;
        if (m_Made)
            m_Watcher = std::thread([this] {
                while (!m_Done.load()) {
                    const int fd = ::open(m_Path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0) {
                        m_Opened.store(true);
                        ::close(fd);
                    }
                    std::this_thread::yield();
                }
            });
    }
    ~PipeGuard()
    {
        m_Done.store(true);
        if (m_Watcher.joinable())
            m_Watcher.join();
    }
    bool Made() const { return m_Made; }
    // True once anything opened the pipe to read it.
    bool Opened() const { return m_Opened.load(); }

private:
    QByteArray m_Path;
    bool m_Made = false;
    std::atomic<bool> m_Done{false};
    std::atomic<bool> m_Opened{false};
    std::thread m_Watcher;
};

} // namespace

// The list, the answers that keep the form open, an unsigned setup refused, and
// Yes on a signed one starting the share's updater.
TEST(frm_KX_UpdateBeta, ListsVerifiesAndStarts)
{
    BetaShare share;
    ASSERT_TRUE(share.tools.Started());
    test::ScopedMessageBoxResponder boxes;
    const bool result = runBetaForm([&](frm_KX_UpdateBeta& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("[KX] Update to Beta"));
        EXPECT_EQ(form.lblInstalledVersion()->text(), GetVersionText());
        QListWidget* list = form.lstAvailableEXEs();
        ASSERT_EQ(list->count(), 2);
        QStringList names{list->item(0)->text(), list->item(1)->text()};
        names.sort();
        EXPECT_EQ(names, (QStringList{QStringLiteral("Setup_SV4_b.EXE"), QStringLiteral("setup_sv4_a.exe")}));
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_EQ(form.SelectedFileName(), list->item(0)->text());
        EXPECT_TRUE(form.cmdUpdateApplication()->isEnabled());
        EXPECT_TRUE(form.grab().save(test::TestOutputDir() + QStringLiteral("/dlg-update-beta.png")));

        selectEntry(form, QStringLiteral("setup_sv4_a.exe"));
        for (const qint32 answer : {vbNo, vbCancel}) {
            boxes->Expect(QStringLiteral("Are you sure you want to Upgrade to: setup_sv4_a.exe"), answer);
            QTest::mouseClick(form.cmdUpdateApplication(), Qt::LeftButton);
            EXPECT_TRUE(form.isVisible());
        }
        selectEntry(form, QStringLiteral("Setup_SV4_b.EXE"));
        boxes->Expect(QStringLiteral("Are you sure you want to Upgrade to: Setup_SV4_b.EXE"), vbYes);
        boxes->Expect(QStringLiteral("The file failed its signature check and was not started:\r\n\r\n   ")
                          + QDir(share.share).filePath(QStringLiteral("Setup_SV4_b.EXE")),
                      vbOK);
        QTest::mouseClick(form.cmdUpdateApplication(), Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(QFileInfo::exists(share.output));

        selectEntry(form, QStringLiteral("setup_sv4_a.exe"));
        boxes->Expect(QStringLiteral("Are you sure you want to Upgrade to: setup_sv4_a.exe"), vbYes);
        QTest::mouseClick(form.cmdUpdateApplication(), Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_TRUE(result);
    EXPECT_EQ(boxes->Pending(), 0);
    QFile output(share.output);
    ASSERT_TRUE(QTest::qWaitFor([&] { return output.exists() && output.size() > 0; }, 60000));
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(output.readAll()),
              QString::number(QCoreApplication::applicationPid()) + u'|'
                  + QFileInfo(QCoreApplication::applicationFilePath()).fileName() + u'|'
                  + QCoreApplication::applicationDirPath() + u'|'
                  + QDir(UpdateDownloadFolder()).filePath(QStringLiteral("setup_sv4_a.exe")) + QStringLiteral(" /VERYSILENT"));
}

// Setup and updater are copied to the user's download folder and checked there:
// both files swapped on the share after the check, before the updater starts, are
// not what runs; the copies hold the signed bytes.
TEST(frm_KX_UpdateBeta, AFileSwappedOnTheShareIsNotWhatRuns)
{
    BetaShare share;
    ASSERT_TRUE(share.tools.Started());
    const QString shareUpdater = QDir(share.share).filePath(frm_KX_UpdateBeta::UpdaterRelativePath());
    const QByteArray signedUpdater = [&] {
        QFile f(shareUpdater);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const QString swappedOutput = QDir(share.tools.Work()).filePath(QStringLiteral("swapped-ran.txt"));
    QString startedUpdater;
    SetUpdaterStarter([&](const QString& updater, const QString& commandLine) {
        startedUpdater = updater;
        share.write(frm_KX_UpdateBeta::UpdaterRelativePath(), test::FakeUpdaterScript(swappedOutput));
        share.write(QStringLiteral("setup_sv4_a.exe"), QByteArrayLiteral("swapped setup"));
        return QProcess::startDetached(updater, {commandLine});
    });
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("Are you sure you want to Upgrade to: setup_sv4_a.exe"), vbYes);
    const bool result = runBetaForm([&](frm_KX_UpdateBeta& form) {
        selectEntry(form, QStringLiteral("setup_sv4_a.exe"));
        QTest::mouseClick(form.cmdUpdateApplication(), Qt::LeftButton);
    });
    SetUpdaterStarter({});
    EXPECT_TRUE(result);
    EXPECT_EQ(boxes->Pending(), 0);
    EXPECT_EQ(startedUpdater, QDir(UpdateDownloadFolder()).filePath(QStringLiteral("KX7SoftwareUpdate_v1.exe")));
    QFile output(share.output);
    ASSERT_TRUE(QTest::qWaitFor([&] { return output.exists() && output.size() > 0; }, 60000));
    EXPECT_FALSE(QFileInfo::exists(swappedOutput));
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    const QString setupArgument = QString::fromUtf8(output.readAll()).section(u'|', 3);
    const QString localSetup = QDir(UpdateDownloadFolder()).filePath(QStringLiteral("setup_sv4_a.exe"));
    EXPECT_EQ(setupArgument, localSetup + QStringLiteral(" /VERYSILENT"));
    QFile setup(localSetup);
    ASSERT_TRUE(setup.open(QIODevice::ReadOnly));
    EXPECT_EQ(setup.readAll(), QByteArrayLiteral("setup a"));
    QFile updater(startedUpdater);
    ASSERT_TRUE(updater.open(QIODevice::ReadOnly));
    EXPECT_EQ(updater.readAll(), signedUpdater);
}

// The setup's name in the download folder taken between its choice and the
// copy's commit (by another running copy of the program, a user's file, a
// folder, a link to another user's file, a link to nothing): the copy takes the
// next free name and that one starts; what took the name stays as it was.
TEST(frm_KX_UpdateBeta, ACopysNameTakenMeanwhileGivesTheNextName)
{
    BetaShare share;
    ASSERT_TRUE(share.tools.Started());
    const QDir folder(UpdateDownloadFolder());
    const QString chosen = folder.filePath(QStringLiteral("setup_sv4_a.exe"));
    const QString next = folder.filePath(QStringLiteral("setup_sv4_a (1).exe"));
    for (const test::TakenNameCase& c : test::kTakenNameCases) {
        SCOPED_TRACE(c.label);
        QDir(folder.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder.path()));
        QTemporaryDir outside;
        ASSERT_TRUE(outside.isValid());
        test::TakenName taker(c.taker, outside.filePath(QStringLiteral("theirs.txt")));
        QString commandLine;
        SetUpdaterStarter([&](const QString&, const QString& line) {
            commandLine = line;
            return true;
        });
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Are you sure you want to Upgrade to: setup_sv4_a.exe"), vbYes);
        bool result = false;
        {
            test::TakeNameMeanwhile meanwhile(taker, [&](const QString& name) { return name == chosen; });
            result = runBetaForm([&](frm_KX_UpdateBeta& form) {
                selectEntry(form, QStringLiteral("setup_sv4_a.exe"));
                QTest::mouseClick(form.cmdUpdateApplication(), Qt::LeftButton);
            });
            EXPECT_EQ(meanwhile.Taken(), chosen);
        }
        SetUpdaterStarter({});
        EXPECT_TRUE(result);
        EXPECT_EQ(boxes->Pending(), 0);
        EXPECT_EQ(commandLine.section(u'|', 3), next + QStringLiteral(" /VERYSILENT"));
        EXPECT_EQ(test::ReadFileBytes(next), QByteArrayLiteral("setup a"));
        taker.ExpectKept(chosen);
    }
    QDir(folder.path()).removeRecursively();
}

// An updater changed after signing, a build without a key, an empty share and
// the close box: nothing starts and the result is False.
TEST(frm_KX_UpdateBeta, RefusesWithoutAValidUpdaterOrKey)
{
    BetaShare share;
    ASSERT_TRUE(share.tools.Started());
    QFile updater(QDir(share.share).filePath(frm_KX_UpdateBeta::UpdaterRelativePath()));
    ASSERT_TRUE(updater.open(QIODevice::Append));
    updater.write("\n# changed\n");
    updater.close();
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("Are you sure you want to Upgrade to:"), vbYes);
    boxes->Expect(QStringLiteral("The file failed its signature check and was not started:\r\n\r\n   ") + updater.fileName(),
                  vbOK);
    EXPECT_FALSE(runBetaForm([](frm_KX_UpdateBeta& form) {
        QTest::mouseClick(form.cmdUpdateApplication(), Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        form.close(); // the close box
    }));

    UpdateConfiguration configuration = GetUpdateConfiguration();
    configuration.PublicKey.clear();
    SetUpdateConfiguration(configuration);
    boxes->Expect(QStringLiteral("Are you sure you want to Upgrade to:"), vbYes);
    boxes->Expect(QStringLiteral("This program has no update key"), vbOK);
    EXPECT_FALSE(runBetaForm([](frm_KX_UpdateBeta& form) { QTest::mouseClick(form.cmdUpdateApplication(), Qt::LeftButton); }));

    configuration.BetaShareFolder = QDir(share.tools.Work()).filePath(QStringLiteral("nothing-here"));
    SetUpdateConfiguration(configuration);
    EXPECT_FALSE(runBetaForm([](frm_KX_UpdateBeta& form) {
        EXPECT_EQ(form.lstAvailableEXEs()->count(), 0);
        EXPECT_FALSE(form.cmdUpdateApplication()->isEnabled());
        QTest::mouseClick(form.cmdCancel(), Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
    }));
    EXPECT_EQ(boxes->Pending(), 0);
    EXPECT_FALSE(QFileInfo::exists(share.output));
}

// A file the share does not give (the updater gone, the chosen setup gone after
// the list showed, a signature that is there but cannot be read) is reported as
// unreadable, with the system's reason, in the user's language, never as a file
// that failed its signature check; nothing starts.
TEST(frm_KX_UpdateBeta, AFileThatCannotBeReadIsReportedAsUnreadable)
{
    const qint32 languageBefore = gCurrentLanguageId;
    InitLanguageStrings();
    struct Case {
        const char* label;
        qint32 language;
        QString file;                                      // relative to the share
        std::function<void(const QString& path)> spoil;    // after the list showed
        const char* reason;                                // a fragment of the system's reason
    };
    const auto removeFile = [](const QString& path) { EXPECT_TRUE(QFile::remove(path)); };
    const auto makeFolder = [](const QString& path) {
        EXPECT_TRUE(QFile::remove(path));
        EXPECT_TRUE(QDir().mkdir(path));
    };
    const auto linkToNothing = [](const QString& path) {
        EXPECT_TRUE(QFile::remove(path));
        EXPECT_TRUE(QFile::link(path + QStringLiteral(".gone"), path));
    };
    const Case cases[] = {
        {"the updater is gone", 9, frm_KX_UpdateBeta::UpdaterRelativePath(), removeFile, "No such file or directory"},
        {"the setup went after the list showed", 9, QStringLiteral("setup_sv4_a.exe"), removeFile,
         "No such file or directory"},
        {"the setup's signature is a folder", 9, QStringLiteral("setup_sv4_a.exe.sig"), makeFolder, "directory"},
        {"the setup is a link to nothing", 9, QStringLiteral("setup_sv4_a.exe"), linkToNothing,
         "No such file or directory"},
        {"German: the updater is gone", 1031, frm_KX_UpdateBeta::UpdaterRelativePath(), removeFile, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BetaShare share;
        ASSERT_TRUE(share.tools.Started());
        gCurrentLanguageId = c.language;
        const QString path = QDir(share.share).filePath(c.file);
        const QString expected = ReplacePlaceholders(LookupLanguageText(6040, c.language), {path});
        ASSERT_FALSE(expected.isEmpty());
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("setup_sv4_a.exe"), vbYes);
        boxes->Expect(expected + QStringLiteral("\r\n\r\n   "), vbOK);
        EXPECT_FALSE(runBetaForm([&](frm_KX_UpdateBeta& form) {
            selectEntry(form, QStringLiteral("setup_sv4_a.exe"));
            c.spoil(path);
            QTest::mouseClick(form.cmdUpdateApplication(), Qt::LeftButton);
            EXPECT_TRUE(form.isVisible());
            form.close();
        }));
        EXPECT_EQ(boxes->Pending(), 0);
        ASSERT_EQ(boxes->ShownBoxes().size(), 2);
        const QString prompt = boxes->ShownBoxes().at(1).prompt;
        // The reason follows the text: it is there and it is not about a signature.
        const QString reason = prompt.mid(expected.size()).trimmed();
        EXPECT_FALSE(reason.isEmpty()) << prompt.toStdString();
        EXPECT_TRUE(reason.contains(QLatin1String(c.reason))) << prompt.toStdString();
        EXPECT_FALSE(prompt.contains(QLatin1String("signature"), Qt::CaseInsensitive)) << prompt.toStdString();
        EXPECT_FALSE(QFileInfo::exists(share.output));
    }
    gCurrentLanguageId = languageBefore;
}

// A file of the share is checked before anything opens it: a setup or a
// signature that is a link out of the share to a pipe is refused unchecked as a
// file that failed its signature check, and a pipe on the share itself as a
// file that cannot be read; the pipe is never opened, the window never hangs,
// and nothing starts.
TEST(frm_KX_UpdateBeta, APipeOnOrBeyondTheShareIsNeverOpened)
{
    const qint32 languageBefore = gCurrentLanguageId;
    InitLanguageStrings();
    gCurrentLanguageId = 9;
    const struct {
        const char* label;
        const char* file;   // relative to the share: what becomes the pipe or the link to it
        bool linkOut;       // a link to a pipe outside the share; else the pipe itself
        bool signature;     // refused as failing its signature check; else as unreadable
    } cases[] = {
        {"the setup is a link out to a pipe", "setup_sv4_a.exe", true, true},
        {"the setup's signature is a link out to a pipe", "setup_sv4_a.exe.sig", true, true},
        {"the setup is a pipe on the share", "setup_sv4_a.exe", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        BetaShare share;
        ASSERT_TRUE(share.tools.Started());
        const QString path = QDir(share.share).filePath(QString::fromLatin1(c.file));
        const QString setup = QDir(share.share).filePath(QStringLiteral("setup_sv4_a.exe"));
        const QString pipe = c.linkOut ? QDir(share.tools.Work()).filePath(QStringLiteral("pipe")) : path;
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("setup_sv4_a.exe"), vbYes);
        if (c.signature)
            boxes->Expect(QStringLiteral("The file failed its signature check and was not started:\r\n\r\n   ") + setup,
                          vbOK);
        else
            boxes->Expect(ReplacePlaceholders(LookupLanguageText(6040, 9), {path}) + QStringLiteral("\r\n\r\n   ")
                              + LookupLanguageText(5820, 9),
                          vbOK);
        std::unique_ptr<PipeGuard> guard;
        EXPECT_FALSE(runBetaForm([&](frm_KX_UpdateBeta& form) {
            selectEntry(form, QStringLiteral("setup_sv4_a.exe"));
            // After the list showed: the entry is replaced.
            ASSERT_TRUE(QFile::remove(path));
            guard = std::make_unique<PipeGuard>(pipe);
            ASSERT_TRUE(guard->Made());
            if (c.linkOut) {
                ASSERT_TRUE(QFile::link(pipe, path));
            }
            QTest::mouseClick(form.cmdUpdateApplication(), Qt::LeftButton);
            EXPECT_TRUE(form.isVisible());
            form.close();
        }));
        ASSERT_TRUE(guard);
        EXPECT_FALSE(guard->Opened());
        guard.reset();
        EXPECT_EQ(boxes->Pending(), 0);
        EXPECT_EQ(boxes->ShownBoxes().size(), 2);
        EXPECT_FALSE(QFileInfo::exists(share.output));
    }
    gCurrentLanguageId = languageBefore;
}
