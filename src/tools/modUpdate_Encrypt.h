#pragma once
#include <QByteArray>
#include <QString>

namespace sorvala {

// The scrambling of the names in the update server's version record. It is an
// encoding that keeps the names from reading as plain text, nothing more: the key
// and the constants are in the program, so it protects nothing. Whether a record
// may be trusted is decided by its signature alone.
//
// Each byte moves by a fixed step that depends on its 1-based position n through
// the phase n mod 6: out = in + direction[phase] * (K - offset[phase]) - phase,
// with K the integer part of the sum of the key's bytes times a fixed factor. A
// byte that would leave 0 to 255 is left out.

// The key every caller gives.
QString WebStringKey();

// The transformation on bytes; droppedCount (when given) receives how many bytes
// were left out.
QByteArray WebStringTransformBytes(const QByteArray& text, const QByteArray& key, qint32* droppedCount = nullptr);
// The same on texts, one Windows-1252 byte per character.
QString WebStringTransform(const QString& text, const QString& key);
QString DecodeWebString(const QString& text, const QString& key);

} // namespace sorvala
