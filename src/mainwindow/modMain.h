#pragma once
#include "app/frmDDE.h"

#include <QStringList>

namespace sorvala {

// The program's start, callable in-process: globals, debug log, the application
// object, the hand-over between running copies, the language step, the command
// line, then the splash and the main window. Returns true when the program goes
// on running (a window is open); false when it handed its items to a running
// copy or cannot run.
bool Main(const QStringList& arguments, const frmDDE::Timing& timing = {});

// The hand-over of this process (made by Main); released with it.
frmDDE* HandOver();
void ReleaseHandOver();

} // namespace sorvala
