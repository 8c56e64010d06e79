#pragma once
#include "app/frmDDE.h"

#include <QStringList>

#include <functional>

namespace sorvala {

// The program's start, callable in-process: globals, debug log, the application
// object, the hand-over between running copies, the language step, the command
// line, then the splash and the main window. Returns true when the program goes
// on running (a window is open); false when it handed its items to a running
// copy or cannot run.
bool Main(const QStringList& arguments, const frmDDE::Timing& timing = {});

// The program's whole run once Qt's application object exists: the start, the
// event loop, and when the loop ends the release of the hand-over and the
// application object while Qt's application object still exists (their windows,
// sockets and files must not outlive it). `started` runs when the start leaves a
// window open, before the loop. Returns the exit code.
int RunProgram(const QStringList& arguments, const frmDDE::Timing& timing = {},
               const std::function<void()>& started = {});

// The hand-over of this process (made by Main); released with it.
frmDDE* HandOver();
void ReleaseHandOver();

} // namespace sorvala
