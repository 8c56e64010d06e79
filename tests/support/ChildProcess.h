#pragma once
#include <QByteArray>

#include <functional>

namespace sorvala::test {

struct ChildOutcome {
    bool exited = false; // ended through its own exit (not by a signal)
    int exitCode = -1;
    int signal = 0;
    QByteArray output; // what the body returned
};

// How the child ends after body: never through the exit handlers (no test
// teardown run twice), and either at once or with the C library's open
// streams flushed first, as when a program ends normally (exit()).
enum class ChildEnd {
    Immediately,
    FlushingStreams,
};

// Runs body in a forked copy of this test process, so that limits, mounts and
// redirections it sets die with it. The child ends right after body, as end
// says; what body returns comes back in output.
ChildOutcome RunInChild(const std::function<QByteArray()>& body, ChildEnd end = ChildEnd::Immediately);

// Inside a child: limits the process's address space to what it uses now plus
// extraBytes, so an allocation beyond that fails. Empty on success, else why not.
QByteArray LimitAddressSpaceAboveCurrent(qint64 extraBytes);

} // namespace sorvala::test
