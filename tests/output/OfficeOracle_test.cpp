// The office reader the workbook and document tests use, over stand-in
// programs: the run is given up by the processor time its processes use, not
// by the clock; at any end every process of it is gone and nothing it wrote
// outside the output folder is left; a run that leaves the reading to another
// starts nothing.
#include "support/OfficeOracle.h"
#include "support/ProcessTreeRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <signal.h>

namespace sorvala {
namespace {

// Sets (or, with a null value, removes) an environment variable for the
// scope's life.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_Name(name)
        , m_Had(qEnvironmentVariableIsSet(name))
        , m_Old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv()
    {
        if (m_Had)
            qputenv(m_Name, m_Old);
        else
            qunsetenv(m_Name);
    }

private:
    const char* m_Name;
    bool m_Had;
    QByteArray m_Old;
};

bool WriteScript(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("#!/bin/sh\n" + text);
    file.close();
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QList<qint64> ListedPids(const QString& path)
{
    QFile file(path);
    QList<qint64> pids;
    if (!file.open(QIODevice::ReadOnly))
        return pids;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            pids.append(line.trimmed().toLongLong());
    }
    return pids;
}

bool ProcessExists(qint64 pid)
{
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

enum class End { Exited, ProcessorTime, NoProgress };

// Each stand-in lists in "$1" the processes it starts, the first being its
// own: the program started, whose process id is the run's session.
TEST(ProcessTreeRun, EveryProcessOfTheRunIsGoneAtEveryEnd)
{
    struct Case {
        const char* name;
        const char* script;
        test::ProcessTreeLimits limits;
        End end;
        qint32 listed; // processes the stand-in lists
        int exitCode;
        const char* output;
    };
    const Case cases[] = {
        // As the office program's launcher does: a child does the work and the
        // launcher waits for it; here the child spins for ever and has a child
        // of its own. A limit on the clock would cut off a program that is only
        // slow; half a second of processor time ends this one, all of it.
        {"spinning tree, ended at the processor-time limit",
         "echo $$ >> \"$1\"\n"
         "sh -c 'sleep 100000 & echo $! >> \"$0\"; echo $$ >> \"$0\"; while :; do :; done' \"$1\" &\n"
         "wait\n",
         {500, 600000}, End::ProcessorTime, 3, -1, ""},
        // A hung tree that uses no processor time is ended by the clock alone.
        {"sleeping tree, ended when it makes no progress",
         "echo $$ >> \"$1\"\n"
         "sh -c 'sleep 100000 & echo $! >> \"$0\"; echo $$ >> \"$0\"; wait' \"$1\" &\n"
         "wait\n",
         {600000, 1000}, End::NoProgress, 3, -1, ""},
        // Busy for twice the wall time in which an idle one is ended: a run
        // that keeps using processor time is never cut off by the clock. Its
        // worker runs in a process group of its own, within the session.
        {"slow but busy program, ends by itself",
         "echo $$ >> \"$1\"\n"
         "timeout 2 sh -c 'while :; do :; done'\n"
         "echo converted\n"
         "exit 3\n",
         {600000, 1000}, End::Exited, 1, 3, "converted\n"},
        // As an office program whose launcher ends before its worker: what it
        // leaves running is ended with it.
        {"program that leaves a process behind",
         "echo $$ >> \"$1\"\n"
         "sleep 100000 &\n"
         "echo $! >> \"$1\"\n"
         "sh -c 'sleep 100000' &\n"
         "echo $! >> \"$1\"\n"
         "echo converted\n",
         {600000, 120000}, End::Exited, 3, 0, "converted\n"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString script = dir.filePath(QStringLiteral("stand-in.sh"));
        const QString listed = dir.filePath(QStringLiteral("pids"));
        QFile::remove(listed);
        ASSERT_TRUE(WriteScript(script, c.script));
        const test::ProcessTreeRun run = test::RunProcessTree(script, {listed}, {}, c.limits);
        ASSERT_TRUE(run.started);
        switch (c.end) {
        case End::Exited:
            EXPECT_TRUE(run.exited);
            EXPECT_TRUE(run.stopped.isEmpty()) << run.stopped.toStdString();
            EXPECT_EQ(run.exitCode, c.exitCode);
            EXPECT_EQ(run.output.toStdString(), c.output);
            break;
        case End::ProcessorTime:
            EXPECT_FALSE(run.exited);
            EXPECT_TRUE(run.stopped.contains(QStringLiteral("s of processor time, the limit being 0.5 s")))
                << run.stopped.toStdString();
            EXPECT_GE(run.cpuMs, c.limits.cpuMs);
            break;
        case End::NoProgress:
            EXPECT_FALSE(run.exited);
            EXPECT_TRUE(run.stopped.contains(QStringLiteral("used no processor time for")))
                << run.stopped.toStdString();
            EXPECT_LT(run.cpuMs, c.limits.cpuMs);
            break;
        }
        const QList<qint64> pids = ListedPids(listed);
        ASSERT_EQ(pids.size(), c.listed);
        for (const qint64 pid : pids)
            EXPECT_FALSE(ProcessExists(pid)) << pid;
        EXPECT_TRUE(test::SessionProcesses(pids.first()).isEmpty());
    }
}

// The office reader over a stand-in soffice found first on PATH, which writes
// into its profile and its TMPDIR as the office program does and leaves a
// process running when it ends.
class OfficeOracle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        bin = dir.filePath(QStringLiteral("bin"));
        report = dir.filePath(QStringLiteral("report"));
        ASSERT_TRUE(QDir().mkpath(bin));
        // Arguments: --headless --norestore -env:UserInstallation=<url>
        // --convert-to <target> --outdir <folder> <files>
        const QByteArray script = "profile=\"${3#-env:UserInstallation=file://}\"\n"
                                  "mkdir -p \"$profile/user\"\n"
                                  "echo settings > \"$profile/user/registrymodifications.xcu\"\n"
                                  "echo lock > \"$TMPDIR/lu$$x.tmp\"\n"
                                  "sleep 100000 &\n"
                                  "printf '%s\\n%s\\n%s\\n' \"$TMPDIR\" \"$profile\" $! > '"
                                  + QFile::encodeName(report)
                                  + "'\n"
                                    "echo text > \"$7/converted.txt\"\n";
        ASSERT_TRUE(WriteScript(bin + QStringLiteral("/soffice"), script));
    }
    QTemporaryDir dir;
    QString bin;
    QString report;
};

TEST_F(OfficeOracle, LeavesNothingButTheConvertedFiles)
{
    const ScopedEnv path("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
    const ScopedEnv reader("SORVALA_OFFICE_READER", QByteArray());
    // The test's temporary folder, which the office program must not use.
    const QString testTemporary = dir.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(testTemporary));
    const ScopedEnv tmp("TMPDIR", QFile::encodeName(testTemporary));
    const QString out = dir.filePath(QStringLiteral("out"));
    EXPECT_EQ(test::ConvertWithOffice({dir.filePath(QStringLiteral("in.rtf"))}, QStringLiteral("txt"), out),
              QStringList{QStringLiteral("converted.txt")});
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    const QString temporary = QFile::decodeName(lines[0]);
    const QString profile = QFile::decodeName(lines[1]);
    // Its own temporary folder, not the test's, and gone with its profile.
    ASSERT_FALSE(temporary.isEmpty());
    EXPECT_NE(QDir(temporary).absolutePath().toStdString(), QDir(testTemporary).absolutePath().toStdString());
    const QStringList leftInTest =
        QDir(testTemporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(leftInTest.join(u',').toStdString(), "");
    EXPECT_FALSE(QFileInfo::exists(temporary)) << temporary.toStdString();
    EXPECT_FALSE(QFileInfo::exists(profile)) << profile.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(profile).path())) << profile.toStdString();
    EXPECT_FALSE(ProcessExists(lines[2].toLongLong())) << lines[2].toStdString();
}

// In a run that leaves the reading to another, a test that reads without
// asking first fails, and no office program starts.
TEST_F(OfficeOracle, RunThatLeavesTheReadingToAnotherStartsNothing)
{
    const ScopedEnv path("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
    const ScopedEnv reader("SORVALA_OFFICE_READER", QByteArrayLiteral("skip"));
    EXPECT_TRUE(test::OfficeReaderSkipped());
    const QString out = dir.filePath(QStringLiteral("out"));
    const QString in = dir.filePath(QStringLiteral("in.rtf"));
    EXPECT_NONFATAL_FAILURE(test::ConvertWithOffice({in}, QStringLiteral("txt"), out),
                            "leaves LibreOffice's reading to another");
    EXPECT_FALSE(QFileInfo::exists(report));
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/converted.txt")));
}

} // namespace
} // namespace sorvala
