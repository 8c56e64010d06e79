#pragma once
#include <QByteArray>
#include <QString>

namespace sorvala::fuzz {

// Parses the bytes (as UTF-8) as an equation's expression, evaluates the tree
// and walks it, and checks what every parse must keep: a successful parse has
// no error position, no brackets left and every operator between two items; a
// failed one names a position inside the text (or just past it) and keeps only
// the tokens read. Returns an empty text, or what was broken.
QString CheckExpressionParser(const QByteArray& data);

} // namespace sorvala::fuzz
