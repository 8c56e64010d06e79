/*
 * Tests the debug logger that SORVALA_DEBUG_LOG controls. When the variable is unset, logging is
 * off. A file path or "-" for standard error gets a registration line and a start line, then one
 * line per DebugLog call, with ERROR before error lines. A target that cannot be written, a
 * folder, or a pipe with no reader switches logging off without waiting. Each test calls
 * InitDebugLogger again with the variable unset before it reads the output.
 */
#include "platform/modBrintelDebugLogger.h"
#include "support/ChildProcess.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

using namespace sorvala;

TEST(DebugLogger, WritesNothingWhenOff)
{
    qunsetenv("SORVALA_DEBUG_LOG");
    InitDebugLogger(false);
    EXPECT_FALSE(DebugLogActive());
    // The second argument marks an error line; with logging off nothing may be written.
    DebugLog(QStringLiteral("nobody hears this"), true); // must not crash or write
}

TEST(DebugLogger, WritesNormalAndErrorLinesToTheNamedFile)
{
    const QString path = test::TestHome() + QStringLiteral("/debug.log");
    qputenv("SORVALA_DEBUG_LOG", path.toLocal8Bit());
    InitDebugLogger(false);
    ASSERT_TRUE(DebugLogActive());
    DebugLog(QStringLiteral("Main exit point"));
    DebugLog(QStringLiteral("Beta Version in use: X"), true);
    qunsetenv("SORVALA_DEBUG_LOG");
    // Ending the logging here means the file read below holds every line written.
    InitDebugLogger(false);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Two lines come from InitDebugLogger itself and two from the DebugLog calls.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" Logging client registered.")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral(" Started at: ")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" Main exit point")));
    EXPECT_FALSE(lines[2].contains(QStringLiteral("ERROR")));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(" ERROR Beta Version in use: X")));
}

TEST(DebugLogger, UnwritableTargetSwitchesLoggingOff)
{
    // A folder that does not exist, so the log file cannot be created.
    qputenv("SORVALA_DEBUG_LOG", "/nonexistent-folder/x/debug.log");
    InitDebugLogger(false);
    EXPECT_FALSE(DebugLogActive());
    qunsetenv("SORVALA_DEBUG_LOG");
}

TEST(DebugLogger, DashWritesToStandardErrorAlsoWhenItIsAPipe)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const int savedStderr = dup(STDERR_FILENO);
    ASSERT_GE(savedStderr, 0);
    ASSERT_GE(dup2(fds[1], STDERR_FILENO), 0);
    // Closing this copy of the write end leaves standard error as its only holder. Once standard
    // error is restored below, the read loop then reaches end of file instead of blocking.
    close(fds[1]);

    qputenv("SORVALA_DEBUG_LOG", "-");
    InitDebugLogger(false);
    const bool active = DebugLogActive();
    DebugLog(QStringLiteral("Main exit point"));
    DebugLog(QStringLiteral("Beta Version in use: X"), true);
    qunsetenv("SORVALA_DEBUG_LOG");
    InitDebugLogger(false);

    // Standard error back as it was; the pipe then holds everything that was written.
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    QByteArray written;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        written.append(buffer, n);
    close(fds[0]);

    EXPECT_TRUE(active);
    const QStringList lines = QString::fromUtf8(written).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << written.toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" Logging client registered.")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral(" Started at: ")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" Main exit point")));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(" ERROR Beta Version in use: X")));
}

// A log named by the variable that is a pipe nobody reads, or a folder, is no
// log: logging is off at once instead of holding the start (the case runs in a
// child that a wait would end). A pipe a reader holds open is written as
// before.
TEST(DebugLogger, APipeNobodyReadsIsRefusedAtOnceAndOneReadIsWritten)
{
    const QString pipePath = test::TestHome() + QStringLiteral("/debug.pipe");
    const QByteArray native = QFile::encodeName(pipePath);
    ::unlink(native.constData());
    // Any pipe left from an earlier run is unlinked first, so mkfifo can create it afresh.
    ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
    // Two targets: the named pipe with no reader, and the test home folder itself.
    for (const QString& target : {pipePath, test::TestHome()}) {
        SCOPED_TRACE(target.toStdString());
        // Runs in a child so a blocking open cannot hang the test. alarm(20) ends the child with a
        // signal after 20 seconds, which the check below reports as not exited.
        const test::ChildOutcome outcome = test::RunInChild([&] {
            ::alarm(20);
            qputenv("SORVALA_DEBUG_LOG", QFile::encodeName(target));
            InitDebugLogger(false);
            return DebugLogActive() ? QByteArray("active") : QByteArray("off");
        });
        ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal;
        EXPECT_EQ(outcome.output.toStdString(), "off");
    }

    // A reader holds the pipe open: the lines reach it.
    const int reader = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A non-blocking read open succeeds without any writer, and it lets the logger's own open find
    // a reader.
    ASSERT_GE(reader, 0);
    qputenv("SORVALA_DEBUG_LOG", native);
    InitDebugLogger(false);
    const bool active = DebugLogActive();
    DebugLog(QStringLiteral("Main exit point"));
    qunsetenv("SORVALA_DEBUG_LOG");
    InitDebugLogger(false);
    QByteArray written;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(reader, buffer, sizeof buffer)) > 0)
        written.append(buffer, n);
    ::close(reader);
    ::unlink(native.constData());
    EXPECT_TRUE(active);
    // Three lines: registration, start and the one DebugLog call.
    EXPECT_EQ(QString::fromUtf8(written).split(u'\n', Qt::SkipEmptyParts).size(), 3) << written.toStdString();
    EXPECT_TRUE(written.contains(" Main exit point\n")) << written.toStdString();
}
