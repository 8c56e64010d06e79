#pragma once
#include <QString>

namespace sorvala {

// True when the name (its outer blanks removed) is an existing regular file, or,
// when its last part holds "*" or "?", when a regular file of its folder matches
// that pattern; names beginning with "." (hidden files) match no pattern. An
// empty name, a name ending in "\" or "/" and folders never count.
bool IsExistingFile(const QString& fileName);

} // namespace sorvala
