// The hand-over between two real processes: copies of handover_copy (the
// program's start with a report on standard output) share one runtime folder.
#include "support/SampleFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Generous: other builds and tests may load the machine.
constexpr int kWaitMs = 120000;

QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (info.isDir())
            files += FilesBelow(info.filePath());
        else
            files.append(info.filePath());
    }
    return files;
}

// One started copy with folders of its own (settings, data, home) and the
// runtime folder it shares with the others.
class Copy {
public:
    Copy(const QString& root, const QString& name) : m_Root(root), m_Name(name)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* key : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            const QString folder = Folder(QString::fromLatin1(key).toLower());
            QDir().mkpath(folder);
            env.insert(QString::fromLatin1(key), folder);
        }
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("SORVALA_DEBUG_LOG"), Folder(QStringLiteral("debug.log")));
        m_Process.setProcessEnvironment(env);
        m_Process.setProgram(QStringLiteral(SORVALA_HANDOVER_COPY));
    }
    ~Copy()
    {
        if (m_Process.state() != QProcess::NotRunning) {
            m_Process.kill();
            m_Process.waitForFinished(kWaitMs);
        }
    }

    QString Folder(const QString& what) const { return m_Root + QLatin1Char('/') + m_Name + QLatin1Char('-') + what; }

    // The copy starts under a file-size limit of that many bytes, with the
    // limit's signal as a shell leaves it (a test runner may ignore it).
    void LimitFileSize(rlim_t bytes)
    {
        m_Process.setChildProcessModifier([bytes] {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = bytes;
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    }

    // The language the copy's settings hold.
    void Language(qint32 id)
    {
        QProcessEnvironment env = m_Process.processEnvironment();
        env.insert(QStringLiteral("SORVALA_TEST_LANGUAGE"), QString::number(id));
        m_Process.setProcessEnvironment(env);
    }

    bool Start(const QStringList& arguments, const QString& workingFolder = QString())
    {
        if (!workingFolder.isEmpty())
            m_Process.setWorkingDirectory(workingFolder);
        m_Process.setArguments(arguments);
        m_Process.start();
        return m_Process.waitForStarted(kWaitMs);
    }

    // Waits for a line that starts with the text; false when the copy ended or
    // the time ran out first.
    bool WaitFor(const QString& start)
    {
        const QDeadlineTimer deadline(kWaitMs);
        for (;;) {
            Read();
            for (const QString& line : m_Lines) {
                if (line.startsWith(start))
                    return true;
            }
            if (m_Process.state() == QProcess::NotRunning || deadline.hasExpired())
                return false;
            m_Process.waitForReadyRead(static_cast<int>(qMin<qint64>(deadline.remainingTime(), 1000)));
        }
    }

    qint32 CountLines(const QString& start)
    {
        Read();
        qint32 n = 0;
        for (const QString& line : m_Lines)
            n += line.startsWith(start) ? 1 : 0;
        return n;
    }

    void Send(const QString& line) { m_Process.write(line.toUtf8() + '\n'); }

    // Asks the copy to end (or waits for it) and gives its exit code; -1 when it
    // did not end by itself.
    int Finish()
    {
        if (m_Process.state() != QProcess::NotRunning) {
            Send(QStringLiteral("quit"));
            m_Process.closeWriteChannel();
        }
        if (!m_Process.waitForFinished(kWaitMs) && m_Process.state() != QProcess::NotRunning)
            return -1;
        Read();
        return m_Process.exitStatus() == QProcess::NormalExit ? m_Process.exitCode() : -1;
    }

    void Crash()
    {
        m_Process.kill();
        m_Process.waitForFinished(kWaitMs);
    }

    // What the copy said, with its debug log, for a failed expectation.
    std::string Transcript()
    {
        Read();
        QFile log(Folder(QStringLiteral("debug.log")));
        const QByteArray logText = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        return (m_Name + QStringLiteral(" said:\n") + m_Lines.join(QLatin1Char('\n')) + QStringLiteral("\nstderr:\n")
                + QString::fromUtf8(m_Errors) + QStringLiteral("\ndebug log:\n") + QString::fromUtf8(logText))
            .toStdString();
    }

private:
    void Read()
    {
        m_Pending += m_Process.readAllStandardOutput();
        m_Errors += m_Process.readAllStandardError();
        qsizetype end = 0;
        while ((end = m_Pending.indexOf('\n')) >= 0) {
            m_Lines.append(QString::fromUtf8(m_Pending.left(end)));
            m_Pending.remove(0, end + 1);
        }
    }

    QString m_Root;
    QString m_Name;
    QProcess m_Process;
    QByteArray m_Pending;
    QByteArray m_Errors;
    QStringList m_Lines;
};

// A shared runtime folder and two sample data files in a folder with a blank.
class HandOverProcesses : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        const QString runtime = Root() + QStringLiteral("/runtime");
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_TRUE(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ExeOwner));
        const QString folder = Root() + QStringLiteral("/data files");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(sorvala::test::WriteSampleFiles(folder));
        const QStringList names = QDir(folder).entryList({QStringLiteral("*.tzb")}, QDir::Files, QDir::Name);
        ASSERT_GE(names.size(), 2);
        m_Files = {QDir(folder).filePath(names[0]), QDir(folder).filePath(names[1])};
    }

    QString Root() const { return m_Dir.path(); }
    QString SocketPath() const
    {
        return Root() + QStringLiteral("/runtime/SorvalaV4_APPLICATION") + QString::number(::getuid());
    }

    QTemporaryDir m_Dir;
    QStringList m_Files;
};

} // namespace

TEST_F(HandOverProcesses, ASecondCopyHandsItsFilesOverAndACopyGivenASessionStartsFully)
{
    Copy a(Root(), QStringLiteral("a"));
    ASSERT_TRUE(a.Start({}));
    ASSERT_TRUE(a.WaitFor(QStringLiteral("running"))) << a.Transcript();

    Copy b(Root(), QStringLiteral("b"));
    ASSERT_TRUE(b.Start(m_Files));
    EXPECT_EQ(b.Finish(), 0) << b.Transcript();
    EXPECT_EQ(b.CountLines(QStringLiteral("handed over")), 1) << b.Transcript();
    EXPECT_EQ(b.CountLines(QStringLiteral("running")), 0) << b.Transcript();
    EXPECT_EQ(FilesBelow(b.Folder(QStringLiteral("xdg_data_home"))), QStringList());

    // Both files arrive in one import.
    ASSERT_TRUE(a.WaitFor(QStringLiteral("files "))) << a.Transcript();
    EXPECT_EQ(a.CountLines(QStringLiteral("import 2")), 1) << a.Transcript();
    EXPECT_EQ(a.CountLines(QStringLiteral("import ")), 1) << a.Transcript();
    EXPECT_EQ(a.CountLines(QStringLiteral("files 2")), 1) << a.Transcript();
    // A full start writes the associations (once its window is drawn).
    EXPECT_FALSE(FilesBelow(a.Folder(QStringLiteral("xdg_data_home"))).isEmpty());

    // A copy given a session opens it itself, beside the running one.
    const QString session = Root() + QStringLiteral("/two files.sv4");
    a.Send(QStringLiteral("save ") + session);
    ASSERT_TRUE(a.WaitFor(QStringLiteral("saved"))) << a.Transcript();
    ASSERT_TRUE(QFileInfo::exists(session)) << a.Transcript();
    Copy c(Root(), QStringLiteral("c"));
    ASSERT_TRUE(c.Start({session}));
    ASSERT_TRUE(c.WaitFor(QStringLiteral("running"))) << c.Transcript();
    EXPECT_TRUE(c.WaitFor(QStringLiteral("session 2 ") + session)) << c.Transcript();
    EXPECT_EQ(c.Finish(), 0) << c.Transcript();
    EXPECT_EQ(a.Finish(), 0) << a.Transcript();
    // The copy given the session had nothing to hand over: the first copy imported once.
    EXPECT_EQ(a.CountLines(QStringLiteral("import ")), 1) << a.Transcript();
}

// A copy that starts fully while another runs speaks the user's saved language:
// its closing question over a modified session is German for a German user.
TEST_F(HandOverProcesses, ACopyStartedBesideARunningOneSpeaksTheSavedLanguage)
{
    Copy a(Root(), QStringLiteral("a"));
    a.Language(1031);
    ASSERT_TRUE(a.Start({}));
    ASSERT_TRUE(a.WaitFor(QStringLiteral("running"))) << a.Transcript();
    Copy b(Root(), QStringLiteral("b"));
    b.Language(1031);
    ASSERT_TRUE(b.Start({}));
    ASSERT_TRUE(b.WaitFor(QStringLiteral("running"))) << b.Transcript();
    for (Copy* copy : {&b, &a}) {
        copy->Send(QStringLiteral("dirty"));
        EXPECT_EQ(copy->Finish(), 0) << copy->Transcript();
        EXPECT_EQ(copy->CountLines(QStringLiteral("message Möchten Sie die Sitzung vor dem Schließen speichern?")), 1)
            << copy->Transcript();
    }
}

TEST_F(HandOverProcesses, ASocketLeftByACrashedCopyDoesNotStopANewOne)
{
    Copy crashed(Root(), QStringLiteral("crashed"));
    ASSERT_TRUE(crashed.Start({}));
    ASSERT_TRUE(crashed.WaitFor(QStringLiteral("running"))) << crashed.Transcript();
    crashed.Crash();
    ASSERT_TRUE(QFileInfo::exists(SocketPath()));

    Copy next(Root(), QStringLiteral("next"));
    ASSERT_TRUE(next.Start(m_Files));
    ASSERT_TRUE(next.WaitFor(QStringLiteral("running"))) << next.Transcript();
    ASSERT_TRUE(next.WaitFor(QStringLiteral("files "))) << next.Transcript();
    EXPECT_EQ(next.CountLines(QStringLiteral("import 2")), 1) << next.Transcript();
    EXPECT_EQ(next.CountLines(QStringLiteral("files 2")), 1) << next.Transcript();
    EXPECT_EQ(next.Finish(), 0) << next.Transcript();
}

// Paths relative to the folder a copy was started in: a lone copy opens them
// itself, a second copy started in another folder hands them over, and each
// copy ends cleanly through the program's own end of run.
TEST_F(HandOverProcesses, RelativePathsFromTheFolderACopyStartsIn)
{
    const QString folder = QFileInfo(m_Files[0]).absolutePath();
    const QStringList relative = {QFileInfo(m_Files[0]).fileName(), QStringLiteral("./") + QFileInfo(m_Files[1]).fileName()};

    Copy lone(Root(), QStringLiteral("lone"));
    ASSERT_TRUE(lone.Start(relative, folder));
    ASSERT_TRUE(lone.WaitFor(QStringLiteral("running"))) << lone.Transcript();
    ASSERT_TRUE(lone.WaitFor(QStringLiteral("files "))) << lone.Transcript();
    EXPECT_EQ(lone.CountLines(QStringLiteral("files 2")), 1) << lone.Transcript();

    // The running copy works in another folder; the second copy's folder decides.
    Copy second(Root(), QStringLiteral("second"));
    const QString other = Root() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(other + QStringLiteral("/data files")));
    ASSERT_TRUE(QFile::copy(m_Files[0], other + QStringLiteral("/data files/copy.tzb")));
    ASSERT_TRUE(second.Start({QStringLiteral("data files/copy.tzb")}, other));
    EXPECT_EQ(second.Finish(), 0) << second.Transcript();
    EXPECT_EQ(second.CountLines(QStringLiteral("handed over")), 1) << second.Transcript();
    EXPECT_TRUE(lone.WaitFor(QStringLiteral("files 3"))) << lone.Transcript();
    EXPECT_EQ(lone.Finish(), 0) << lone.Transcript();
}

// Under a file-size limit (ulimit -f) the program runs on: a session save past
// the limit fails with the limit's reason instead of ending the program.
TEST_F(HandOverProcesses, ASaveBeyondAFileSizeLimitFailsAndTheProgramRunsOn)
{
    Copy limited(Root(), QStringLiteral("limited"));
    limited.LimitFileSize(4096);
    ASSERT_TRUE(limited.Start(m_Files));
    ASSERT_TRUE(limited.WaitFor(QStringLiteral("running"))) << limited.Transcript();
    ASSERT_TRUE(limited.WaitFor(QStringLiteral("files 2"))) << limited.Transcript();
    const QString session = Root() + QStringLiteral("/limited.sv4");
    limited.Send(QStringLiteral("save ") + session);
    ASSERT_TRUE(limited.WaitFor(QStringLiteral("not saved: "))) << limited.Transcript();
    EXPECT_EQ(limited.CountLines(QStringLiteral("not saved: The file ") + session
                                 + QStringLiteral(" could not be saved. -> The file would exceed the file-size limit.")),
              1)
        << limited.Transcript();
    EXPECT_FALSE(QFileInfo::exists(session));
    EXPECT_EQ(limited.Finish(), 0) << limited.Transcript();
}
