#include "RecordingWindows.h"
#include "app/clsApplication.h"
#include "settings/clsApplicationOptions.h"
#include "app/frmDDE.h"
#include "settings/modGlobals.h"
#include "datafile/clsDataFileList.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "support/ChildProcess.h"
#include "support/SampleFiles.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <atomic>
#include <cstdio>
#include <thread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

using namespace sorvala;

namespace {

// Recording windows that also run a hook when the main window is shown.
class StartWindows : public test::RecordingWindows {
public:
    std::function<void()> onShow;
    void MainWindowShow(const std::shared_ptr<clsDataFileList>& list) override
    {
        RecordingWindows::MainWindowShow(list);
        if (onShow)
            onShow();
    }
    qint32 Imports() const { return static_cast<qint32>(calls.filter(QStringLiteral("Process_DataFilesAdded")).size()); }
};

QString RuntimeTemplate()
{
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/ho-XXXXXX");
}

// One frame as a sending copy writes it: a 4-byte length and the bytes.
QByteArray Frame(const QByteArray& bytes, quint32 length)
{
    QByteArray frame(4, '\0');
    qToBigEndian<quint32>(length, frame.data());
    return frame + bytes;
}

class HandOver : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLanguageStrings();
        gCurrentLanguageId = 9;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(runtime.isValid());
        ASSERT_TRUE(test::WriteSampleFiles(dir.path()));
        for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("*.tzb")}, QDir::Files, QDir::Name))
            files << dir.filePath(name);
        ASSERT_GE(files.size(), 3);
        windows = std::make_shared<StartWindows>();
        App().SetWindows(windows);
        App().Opts().Startup_ShowSplash(false);
        App().Opts().Startup_AutoOpenFileImport(false);
        App().SetSessionLauncher([this](const QString& path) { launched << path; });
        HandOverTiming timing;
        timing.clockMs = [this] { return now; };
        timing.acknowledgeMs = 2000;
        dde = std::make_unique<frmDDE>(runtime.path(), timing);
        ASSERT_TRUE(dde->Init());
        ASSERT_TRUE(dde->IsServer());
    }
    void TearDown() override
    {
        dde.reset();
        ReleaseApp();
    }
    void Start()
    {
        ASSERT_TRUE(App().Initialise());
        dde->EnableDDEExecute();
    }

    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
    QTemporaryDir dir;
    QTemporaryDir runtime{RuntimeTemplate()};
    QStringList files;
    QStringList launched;
    qint64 now = 0;
    std::shared_ptr<StartWindows> windows;
    std::unique_ptr<frmDDE> dde;
};

} // namespace

TEST_F(HandOver, RunsOneBatchOnceTheQuietPeriodHasPassed)
{
    Start();
    now = 10'000;
    dde->Receive(files[0]);
    now += 500;
    dde->Receive(files[1]);
    dde->Receive(files[1]); // the same path twice is opened once
    EXPECT_EQ(App().DDECmd_Count(), 2);
    now += 900;
    dde->Tick();
    EXPECT_EQ(App().DataFileList()->count(), 0);
    EXPECT_TRUE(dde->TimerActive());
    now += 100;
    dde->Tick();
    EXPECT_EQ(App().DataFileList()->count(), 2);
    EXPECT_EQ(windows->Imports(), 1);
    EXPECT_EQ(App().DDECmd_Count(), 0);
    dde->Tick(); // the next tick finds the queue empty and stops the timer
    EXPECT_FALSE(dde->TimerActive());
}

TEST_F(HandOver, SessionsInABatch)
{
    Start();
    const QString first = dir.filePath(QStringLiteral("first.sv4"));
    const QString second = dir.filePath(QStringLiteral("second.sv4"));
    dde->Receive(files[0]);
    dde->Receive(first);
    dde->Receive(second);
    now += 1000;
    dde->Tick();
    EXPECT_TRUE(windows->calls.contains(QStringLiteral("LoadSession ") + first));
    EXPECT_EQ(windows->Imports(), 0); // the data file of the batch is dropped
    EXPECT_EQ(launched, QStringList{second});
    EXPECT_EQ(App().DDECmd_Count(), 0);
}

TEST_F(HandOver, ItemsWaitForTheStartToFinish)
{
    windows->onShow = [this] {
        dde->Receive(files[0]);
        now += 5000;
        App().DDECmd_ExecuteNext();
        dde->EnableDDEExecute();
        dde->Tick();
    };
    ASSERT_TRUE(App().Initialise());
    EXPECT_EQ(App().DataFileList()->count(), 0);
    EXPECT_EQ(App().DDECmd_Count(), 1);
    dde->Tick();
    EXPECT_EQ(App().DataFileList()->count(), 1);
}

TEST_F(HandOver, ItemsArrivingDuringAnImportStayQueued)
{
    Start();
    bool ticked = false;
    QObject::connect(App().DataFileList().get(), &clsDataFileList::DataFileImportStatus, App().DataFileList().get(),
                     [&] {
                         if (ticked)
                             return;
                         ticked = true;
                         dde->Receive(files[1]);
                         now += 5000;
                         dde->Tick();
                     });
    auto list = std::make_shared<clsStringList>();
    list->AddStr(files[0]);
    ASSERT_TRUE(App().ImportFiles(list));
    ASSERT_TRUE(ticked);
    EXPECT_EQ(App().DataFileList()->count(), 1);
    EXPECT_EQ(App().DDECmd_Queue(), QStringList{files[1]});
    dde->Tick();
    EXPECT_EQ(App().DataFileList()->count(), 2);
}

TEST_F(HandOver, ReceiverDropsBadFrames)
{
    struct Case {
        const char* label;
        QByteArray frame;
        bool queued;
    };
    const QByteArray good = files[0].toUtf8();
    // A file whose name is not text, as another copy names it: its text, with a
    // replacement character. It is queued, so that its import says why it fails.
    const QByteArray native = QFile::encodeName(dir.path()) + "/M\xfcller.tzb";
    const test::RemovedByBytes cleanup(native);
    {
        QFile latin(QFile::decodeName(QFile::encodeName(dir.path()) + "/latin.tzb"));
        ASSERT_TRUE(latin.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::rename((QFile::encodeName(dir.path()) + "/latin.tzb").constData(), native.constData()), 0);
    const QByteArray notText = QFile::decodeName(native).toUtf8();
    const Case cases[] = {
        {"oversize", Frame(QByteArray(16, 'a'), frmDDE::MaxFrameBytes + 1), false},
        {"bad UTF-8", Frame(QByteArray("/tmp/\xff\xfe.tzb"), 11), false},
        {"NUL", Frame(good + QByteArray(1, '\0') + "x", static_cast<quint32>(good.size() + 2)), false},
        {"relative", Frame("a.tzb", 5), false},
        // A folder is there: queued, so that its open says it is no regular file.
        {"directory", Frame(dir.path().toUtf8(), static_cast<quint32>(dir.path().toUtf8().size())), true},
        {"missing", Frame("/nonexistent/x.tzb", 18), false},
        {"an existing file", Frame(good, static_cast<quint32>(good.size())), true},
        {"a name that is not text", Frame(notText, static_cast<quint32>(notText.size())), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const qint32 before = App().DDECmd_Count();
        std::atomic<bool> done{false};
        QByteArray reply;
        const QString path = dde->ServerPath();
        std::thread sender([&] {
            QLocalSocket socket;
            socket.connectToServer(path);
            if (socket.waitForConnected(60000)) {
                socket.write(c.frame);
                socket.waitForBytesWritten(60000);
                if (socket.waitForReadyRead(60000))
                    reply = socket.readAll();
            }
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        sender.join();
        ASSERT_EQ(reply.size(), 1);
        EXPECT_EQ(reply.at(0), c.queued ? '\1' : '\0');
        EXPECT_EQ(App().DDECmd_Count(), before + (c.queued ? 1 : 0));
    }
    EXPECT_EQ(App().DDECmd_Queue(), (QStringList{dir.path(), files[0], QFile::decodeName(native)}));
}

TEST_F(HandOver, SenderKeepsItsItemsWhenNoAnswerComes)
{
    // Another copy holds the lock and listens but never answers.
    QTemporaryDir other(RuntimeTemplate());
    HandOverTiming timing;
    timing.acknowledgeMs = 300;
    frmDDE sender(other.path(), timing);
    QLockFile lock(sender.ServerPath() + QStringLiteral(".lock"));
    ASSERT_TRUE(lock.tryLock(0));
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(sender.ServerPath()));
    ASSERT_FALSE(sender.Init());
    EXPECT_EQ(sender.CountApplicationWindows(), 2);
    EXPECT_TRUE(sender.PassCommandLineToRunningInstance({files[0], files[1]}));
    EXPECT_EQ(App().DDECmd_Queue(), (QStringList{files[0], files[1]}));
}

TEST_F(HandOver, ALoneCopyQueuesItsOwnItems)
{
    EXPECT_EQ(dde->CountApplicationWindows(), 1);
    App().ProcessCommandLine({files[0], QStringLiteral("/nonexistent/a.tzb"), files[0]});
    EXPECT_EQ(App().DDECmd_Queue(), QStringList{files[0]});
    App().ProcessCommandLine({files[1], dir.filePath(QStringLiteral("s.sv4"))});
    EXPECT_EQ(App().DDE_SessionToLoad(), dir.filePath(QStringLiteral("s.sv4")));
    EXPECT_EQ(App().DDECmd_Queue(), QStringList{files[0]});
}

namespace {
// Sends one path as a second copy does and returns the receiver's answer byte
// ('\1' queued, '\0' refused; none when no answer came).
QByteArray SendAsASecondCopy(frmDDE& dde, const QString& item)
{
    std::atomic<bool> done{false};
    QByteArray reply;
    const QString server = dde.ServerPath();
    const QByteArray bytes = item.toUtf8();
    std::thread sender([&] {
        QLocalSocket socket;
        socket.connectToServer(server);
        if (socket.waitForConnected(60000)) {
            socket.write(Frame(bytes, static_cast<quint32>(bytes.size())));
            socket.waitForBytesWritten(60000);
            if (socket.waitForReadyRead(60000))
                reply = socket.readAll();
        }
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    sender.join();
    return reply;
}
} // namespace

// A name handed over that is there but is no regular file (a pipe, a folder, a
// device), or whose name is not text, is queued and reaches the import, which
// names it and says why (the list the import window shows); nothing waits on
// the pipe. A session that is a pipe reaches the main window's open, which says
// why. Only a name that is not there is still dropped.
TEST_F(HandOver, ANameThatIsThereButCannotBeReadIsNamedNotDropped)
{
    Start();
    const QString pipe = dir.filePath(QStringLiteral("pipe.tzb"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.tzb"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString device = dir.filePath(QStringLiteral("device.tzb"));
    ASSERT_EQ(::symlink("/dev/null", QFile::encodeName(device).constData()), 0);
    const QByteArray native = QFile::encodeName(dir.path()) + "/M\xfcller.tzb";
    const test::RemovedByBytes cleanup(native);
    {
        QFile made(dir.filePath(QStringLiteral("made.tzb")));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath(QStringLiteral("made.tzb"))).constData(), native.constData()), 0);
    const QString notText = QFile::decodeName(native);
    const QString sessionPipe = dir.filePath(QStringLiteral("pipe.sv4"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(sessionPipe).constData(), 0600), 0);
    const QString gone = dir.filePath(QStringLiteral("gone.tzb"));

    const struct {
        QString path;
        bool queued;
    } items[] = {{files[0], true}, {pipe, true}, {folder, true}, {device, true}, {notText, true}, {gone, false}};
    for (const auto& item : items) {
        SCOPED_TRACE(item.path.toStdString());
        EXPECT_EQ(SendAsASecondCopy(*dde, item.path), QByteArray(1, item.queued ? '\1' : '\0'));
    }
    now += 5000;
    dde->Tick();
    EXPECT_EQ(App().DDECmd_Count(), 0);
    EXPECT_EQ(App().DataFileList()->count(), 1);
    const QString notRegular = QStringLiteral("Unable to open file -> Not a regular file: ");
    EXPECT_EQ(App().DataFileList()->ImportErrorsList().toStdString(),
              (QStringLiteral("1) ") + notRegular + pipe + QStringLiteral("\r\n2) ") + notRegular + folder
               + QStringLiteral("\r\n3) ") + notRegular + device
               + QStringLiteral("\r\n4) Unable to import file -> The file's name is not valid text (UTF-8); rename "
                                "the file to import it: ")
               + notText + QStringLiteral("\r\n"))
                  .toStdString());

    // A session handed over that is a pipe goes to the main window's open.
    windows->calls.clear();
    EXPECT_EQ(SendAsASecondCopy(*dde, sessionPipe), QByteArray(1, '\1'));
    now += 5000;
    dde->Tick();
    EXPECT_TRUE(windows->calls.contains(QStringLiteral("LoadSession ") + sessionPipe)) << windows->calls.join(u'\n').toStdString();
}

// A file in a folder the user may list but not enter, handed over by a copy of
// that user, is queued and its import says why (read by another user in a
// child process: root enters every folder).
TEST_F(HandOver, AFileInAFolderThatMayNotBeEnteredIsNamedNotDropped)
{
    constexpr uid_t kUser = 4003;
    Start();
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    const QString inLocked = locked + QStringLiteral("/x.tzb");
    ASSERT_TRUE(QFile::copy(files[0], inLocked));
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), root ? 0744 : 0644), 0);
    const auto handOver = [&]() -> QByteArray {
        // This copy serves: its own items pass the receiver's checks.
        dde->PassCommandLineToRunningInstance({inLocked});
        const QStringList queued = App().DDECmd_Queue();
        now += 5000;
        dde->Tick();
        return (queued.join(u'|') + u'\n' + App().DataFileList()->ImportErrorsList()).toUtf8();
    };
    QByteArray output;
    if (root) {
        const test::ChildOutcome outcome = test::RunInChild([&]() -> QByteArray {
            if (::setgid(kUser) != 0 || ::setuid(kUser) != 0)
                return "unavailable";
            return handOver();
        });
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.signal;
        output = outcome.output;
    } else {
        output = handOver();
    }
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0755), 0);
    if (output == "unavailable")
        GTEST_SKIP() << "this machine cannot become another user";
    EXPECT_EQ(QString::fromUtf8(output).toStdString(),
              (inLocked + QStringLiteral("\n1) Unable to import file -> ") + qt_error_string(EACCES)
               + QStringLiteral(": ") + inLocked + QStringLiteral("\r\n"))
                  .toStdString());
}

// The hand-over's lock when something that is no regular file holds its name
// (or the name of the removal lock the toolkit takes beside a stale lock): a
// pipe there would hold the toolkit's read of the lock, and the start, for
// ever. The copy serves no hand-over, at once (each case runs in a child that
// a wait would end), and what holds the name stays.
TEST(HandOverLock, ALockThatIsNoRegularFileIsRefusedAtOnce)
{
    const struct {
        const char* what;
        const char* suffix; // of the server path
        bool folder;
        bool staleLock; // a regular lock of a process that is gone beside it
    } cases[] = {
        {"a pipe as the lock", ".lock", false, false},
        {"a folder as the lock", ".lock", true, false},
        {"a pipe as the removal lock beside a stale lock", ".lock.rmlock", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir runtime(RuntimeTemplate());
        ASSERT_TRUE(runtime.isValid());
        const QString server = frmDDE(runtime.path()).ServerPath();
        const QString taken = server + QLatin1String(c.suffix);
        const QByteArray native = QFile::encodeName(taken);
        ASSERT_EQ(c.folder ? ::mkdir(native.constData(), 0700) : ::mkfifo(native.constData(), 0600), 0);
        if (c.staleLock) {
            QFile lock(server + QStringLiteral(".lock"));
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            lock.write("2147483646\n\n\n");
        }
        const test::ChildOutcome outcome = test::RunInChild([&] {
            // A wait ends the child (and fails the test).
            ::alarm(20);
            frmDDE dde(runtime.path());
            return dde.Init() || dde.IsServer() ? QByteArray("served") : QByteArray();
        });
        ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal;
        EXPECT_EQ(outcome.output.toStdString(), "");
        struct stat status {};
        ASSERT_EQ(::lstat(native.constData(), &status), 0);
        EXPECT_TRUE(c.folder ? S_ISDIR(status.st_mode) : S_ISFIFO(status.st_mode));
    }
}
