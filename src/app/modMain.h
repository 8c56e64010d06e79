#pragma once
#include <QStringList>

namespace sorvala {

// The program's start, callable in-process: globals, debug log, the application
// object, the text tables and the language step, then the splash and the main
// window. Returns true when the program goes on running (a window is open).
bool Main(const QStringList& arguments);

} // namespace sorvala
