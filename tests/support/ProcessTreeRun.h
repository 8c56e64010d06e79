#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace sorvala::test {

// When a run of an outside program is given up. What counts is the processor
// time its processes have used, not the clock: a machine busy with other work
// makes a program take longer, not use more processor time, so a program that
// keeps working is never cut off by the machine's load. The clock only ends a
// run whose processes together have used no processor time at all for a long
// while (hung, waiting for something that never comes).
struct ProcessTreeLimits {
    qint64 cpuMs = 300000;   // all its processes together, ended ones included
    qint64 stillMs = 120000; // a stretch of wall time without any processor time used
};

struct ProcessTreeRun {
    bool started = false;
    // The program itself ended (exit code or signal) before any limit; what
    // it left running was ended after it.
    bool exited = false;
    int exitCode = -1;
    int signal = 0;
    // Why it was ended, empty when it ended by itself: the limit it reached.
    QString stopped;
    QByteArray output; // standard output and error, merged
    qint64 cpuMs = 0;  // processor time its processes used, as last seen
};

// Runs program (a path) with arguments in a session of its own, with this
// process's environment plus `environment` ("NAME=value" each), and watches
// it under `limits`. Every process it starts, however deep, belongs to the run:
// this process takes in those whose parent ends, and when the program ends or a
// limit is reached every process of the session is killed and reaped. The call
// returns only when none of them is left, whatever the way out (exceptions
// included), so the files it wrote may be removed at once.
ProcessTreeRun RunProcessTree(const QString& program, const QStringList& arguments, const QStringList& environment,
                              const ProcessTreeLimits& limits = {});

// The processes whose session is `session` (a run's session is its program's
// process id), ended ones not yet reaped included.
QList<qint64> SessionProcesses(qint64 session);

} // namespace sorvala::test
