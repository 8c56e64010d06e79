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

// Runs body in a forked copy of this test process, so that limits, mounts and
// redirections it sets die with it. The child ends right after body (no exit
// handlers, no test teardown run twice); what body returns comes back in output.
ChildOutcome RunInChild(const std::function<QByteArray()>& body);

// Inside a child: limits the process's address space to what it uses now plus
// extraBytes, so an allocation beyond that fails. Empty on success, else why not.
QByteArray LimitAddressSpaceAboveCurrent(qint64 extraBytes);

} // namespace sorvala::test
