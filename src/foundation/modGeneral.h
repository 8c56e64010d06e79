#pragma once
#include <QString>

namespace sorvala {

// A text of two or more characters gets its first character in upper case.
QString CapitaliseFirst(const QString& text);

} // namespace sorvala
