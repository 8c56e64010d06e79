#include "support/ProcessTreeRun.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace sorvala::test {

namespace {

// One process of the run's session as /proc shows it.
struct Member {
    pid_t pid = 0;
    pid_t parent = 0;
    qint64 cpuMs = 0; // its own processor time and that of the children it reaped
};

qint64 Milliseconds(const timeval& t)
{
    return static_cast<qint64>(t.tv_sec) * 1000 + t.tv_usec / 1000;
}

// The processes whose session is `session`, zombies included.
std::vector<Member> SessionMembers(pid_t session)
{
    static const qint64 ticksPerSecond = sysconf(_SC_CLK_TCK);
    std::vector<Member> members;
    DIR* proc = opendir("/proc");
    if (!proc)
        return members;
    while (const dirent* entry = readdir(proc)) {
        const char* name = entry->d_name;
        const char* nameEnd = name + std::char_traits<char>::length(name);
        pid_t pid = 0;
        const auto parsed = std::from_chars(name, nameEnd, pid);
        if (parsed.ec != std::errc() || parsed.ptr != nameEnd)
            continue;
        char path[64];
        char* const pathEnd = path + sizeof path;
        char* at = std::copy_n("/proc/", 6, path);
        at = std::to_chars(at, pathEnd, pid).ptr;
        at = std::copy_n("/stat", 6, at); // the terminating zero too
        const int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue; // ended meanwhile
        char line[1024];
        const ssize_t n = read(fd, line, sizeof line);
        close(fd);
        if (n <= 0)
            continue;
        // "pid (name) state ppid pgrp session tty tpgid flags minflt cminflt
        // majflt cmajflt utime stime cutime cstime ...": the name may hold
        // blanks and parentheses, so the fields start after the last ')'.
        const char* end = line + n;
        const char* p = end;
        while (p > line && p[-1] != ')')
            --p;
        if (p == line)
            continue;
        // Fields after the name, from 0: state, ppid, pgrp, session, tty,
        // tpgid, flags, minflt, cminflt, majflt, cmajflt, utime, stime,
        // cutime, cstime.
        qint64 fields[15] = {};
        qint32 count = 0;
        while (p < end && count < 15) {
            while (p < end && *p == ' ')
                ++p;
            const char* token = p;
            while (p < end && *p != ' ')
                ++p;
            if (count > 0 && std::from_chars(token, p, fields[count]).ec != std::errc())
                break;
            ++count;
        }
        if (count < 15 || fields[3] != session)
            continue;
        Member member;
        member.pid = pid;
        member.parent = static_cast<pid_t>(fields[1]);
        const qint64 ticks = fields[11] + fields[12] + fields[13] + fields[14];
        member.cpuMs = ticksPerSecond > 0 ? ticks * 1000 / ticksPerSecond : 0;
        members.push_back(member);
    }
    closedir(proc);
    return members;
}

// The run's session: its leader is the program started, and this process is
// the subreaper of everything below it while the run lasts, so every process
// of the session ends up as a child of ours once its parent is gone and can be
// reaped here. The destructor ends whatever is left, so no way out leaves a
// process of the run behind.
class Session
{
public:
    explicit Session(pid_t leader, int output)
        : m_Leader(leader)
        , m_Output(output)
    {
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session()
    {
        End();
        if (m_Output >= 0)
            close(m_Output);
    }

    // Reaps the run's processes that are children of ours and have ended,
    // keeping their processor time and the leader's way of ending.
    void Reap(const std::vector<Member>& members = {})
    {
        const auto reaped = [this](pid_t pid, int status, const rusage& usage) {
            m_ReapedMs += Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
            if (pid == m_Leader) {
                m_LeaderEnded = true;
                m_LeaderStatus = status;
            }
        };
        int status = 0;
        rusage usage{};
        pid_t pid;
        while ((pid = wait4(-m_Leader, &status, WNOHANG, &usage)) > 0)
            reaped(pid, status, usage);
        // A process that moved to another group of the session.
        const pid_t self = getpid();
        for (const Member& member : members) {
            if (member.parent == self && wait4(member.pid, &status, WNOHANG, &usage) == member.pid)
                reaped(member.pid, status, usage);
        }
    }

    // Processor time of the whole run so far: the processes reaped here and
    // those still there, each with the children it reaped itself.
    qint64 CpuMs(const std::vector<Member>& members) const
    {
        qint64 total = m_ReapedMs;
        for (const Member& member : members)
            total += member.cpuMs;
        return total;
    }

    // Reads what the run has written so far, without waiting.
    void Drain(QByteArray& into)
    {
        if (m_Output < 0)
            return;
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(m_Output, buffer, sizeof buffer);
            if (n > 0) {
                into.append(buffer, n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0) { // every process that could write has ended
                close(m_Output);
                m_Output = -1;
            }
            return;
        }
    }

    int OutputFd() const { return m_Output; }
    bool LeaderEnded() const { return m_LeaderEnded; }
    int LeaderStatus() const { return m_LeaderStatus; }

    // Kills every process of the session and reaps them all; returns when
    // none is left (or after a minute of trying, which fails the test).
    void End()
    {
        if (m_Ended)
            return;
        m_Ended = true;
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            Reap();
            const std::vector<Member> members = SessionMembers(m_Leader);
            Reap(members);
            if (SessionMembers(m_Leader).empty())
                break;
            if (waited.elapsed() > 60000) {
                ADD_FAILURE() << "processes of the run started as " << m_Leader
                              << " were still there a minute after they were killed";
                break;
            }
            kill(-m_Leader, SIGKILL);
            for (const Member& member : members)
                kill(member.pid, SIGKILL);
            poll(nullptr, 0, 5);
        }
    }

private:
    pid_t m_Leader;
    int m_Output;
    qint64 m_ReapedMs = 0;
    bool m_LeaderEnded = false;
    int m_LeaderStatus = 0;
    bool m_Ended = false;
};

// This process as subreaper for as long as it lives, then as before.
class ScopedSubreaper
{
public:
    ScopedSubreaper()
    {
        prctl(PR_GET_CHILD_SUBREAPER, &m_Was);
        prctl(PR_SET_CHILD_SUBREAPER, 1);
    }
    ScopedSubreaper(const ScopedSubreaper&) = delete;
    ScopedSubreaper& operator=(const ScopedSubreaper&) = delete;
    ~ScopedSubreaper() { prctl(PR_SET_CHILD_SUBREAPER, m_Was); }

private:
    int m_Was = 0;
};

QString Seconds(qint64 ms)
{
    return QString::number(static_cast<double>(ms) / 1000.0, 'f', 1);
}

} // namespace

ProcessTreeRun RunProcessTree(const QString& program, const QStringList& arguments, const QStringList& environment,
                              const ProcessTreeLimits& limits)
{
    ProcessTreeRun run;
    // Everything the child needs is made before the fork: between fork and
    // exec a process with threads may only call what is safe in a signal handler.
    std::vector<QByteArray> argumentBytes{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        argumentBytes.push_back(argument.toLocal8Bit());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : environment) {
        const qsizetype equals = entry.indexOf(u'=');
        env.insert(entry.left(equals), entry.mid(equals + 1));
    }
    std::vector<QByteArray> environmentBytes;
    for (const QString& entry : env.toStringList())
        environmentBytes.push_back(entry.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& bytes : argumentBytes)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (QByteArray& bytes : environmentBytes)
        envp.push_back(bytes.data());
    envp.push_back(nullptr);

    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0)
        return run;
    const ScopedSubreaper subreaper;
    const pid_t leader = fork();
    if (leader == 0) {
        // A session of its own: its processes can be told from everything else.
        setsid();
        const int nothing = open("/dev/null", O_RDONLY);
        if (nothing >= 0)
            dup2(nothing, 0);
        dup2(output[1], 1);
        dup2(output[1], 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(output[1]);
    if (leader < 0) {
        close(output[0]);
        return run;
    }
    run.started = true;
    fcntl(output[0], F_SETFL, fcntl(output[0], F_GETFL) | O_NONBLOCK);
    const int leaderFd = static_cast<int>(syscall(SYS_pidfd_open, leader, 0));
    {
        Session session(leader, output[0]);
        QElapsedTimer still;
        still.start();
        for (;;) {
            session.Reap();
            const std::vector<Member> members = SessionMembers(leader);
            session.Reap(members);
            const qint64 used = session.CpuMs(members);
            if (used > run.cpuMs) {
                run.cpuMs = used;
                still.restart();
            }
            session.Drain(run.output);
            if (session.LeaderEnded())
                break;
            if (run.cpuMs >= limits.cpuMs) {
                run.stopped = QStringLiteral("its processes used %1 s of processor time, the limit being %2 s")
                                  .arg(Seconds(run.cpuMs), Seconds(limits.cpuMs));
                break;
            }
            if (still.elapsed() >= limits.stillMs) {
                run.stopped = QStringLiteral("its processes used no processor time for %1 s (%2 s used in all)")
                                  .arg(Seconds(still.elapsed()), Seconds(run.cpuMs));
                break;
            }
            // Wake when the program ends or writes; look at the rest every 100 ms.
            pollfd watched[2] = {{leaderFd, POLLIN, 0}, {session.OutputFd(), POLLIN, 0}};
            poll(watched, 2, 100);
        }
        // What the program left running, or all of it at a limit.
        session.End();
        session.Drain(run.output);
        if (run.stopped.isEmpty() && session.LeaderEnded()) {
            run.exited = true;
            const int status = session.LeaderStatus();
            if (WIFEXITED(status))
                run.exitCode = WEXITSTATUS(status);
            else if (WIFSIGNALED(status))
                run.signal = WTERMSIG(status);
        }
    }
    if (leaderFd >= 0)
        close(leaderFd);
    return run;
}

QList<qint64> SessionProcesses(qint64 session)
{
    QList<qint64> pids;
    for (const Member& member : SessionMembers(static_cast<pid_t>(session)))
        pids.append(member.pid);
    return pids;
}

} // namespace sorvala::test
