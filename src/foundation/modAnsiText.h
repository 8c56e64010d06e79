#pragma once
#include <QByteArray>
#include <QString>

namespace sorvala {

// Texts inside instrument data files are single-byte Windows-1252 (the code page
// of the instrument computers). Every byte maps to exactly one character, so a
// fixed field of n bytes becomes a text of n characters; the five bytes that the
// code page leaves undefined become the C1 control of the same number, as
// Windows itself maps them.
QString AnsiBytesToText(const char* data, qsizetype count);
QString AnsiBytesToText(const QByteArray& bytes);

// The reverse: one byte per character; a character the code page lacks becomes "?".
QByteArray TextToAnsiBytes(const QString& text);
// The byte of one UTF-16 unit; '?' when the code page has none.
quint8 AnsiByteOf(char16_t unit);

} // namespace sorvala
