#pragma once
#include <QByteArray>
#include <QString>

namespace sorvala::fuzz {

// Reads the bytes as an XML document and loads its first element into a new
// manual graph as a session's graph element. Whatever the element holds, loading must
// end out of its loading state, must never create more page objects or legend
// labels than the element has children, and the graph must save an element
// that a second new graph loads again to the same page-object and series
// counts. Returns an empty text, or what was broken.
QString CheckGraphXml(const QByteArray& data);

} // namespace sorvala::fuzz
