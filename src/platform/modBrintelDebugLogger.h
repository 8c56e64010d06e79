#pragma once
#include <QString>

namespace sorvala {

// The optional debug log. Off unless the environment variable SORVALA_DEBUG_LOG
// names a file (lines are appended) or "-" (standard error). When off, nothing is
// written anywhere and nothing else changes.
void InitDebugLogger(bool showErrors);
void DebugLog(const QString& text, bool isError = false);
bool DebugLogActive();

} // namespace sorvala
