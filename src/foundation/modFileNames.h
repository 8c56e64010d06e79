#pragma once
#include <QByteArray>
#include <QString>

namespace sorvala {

// File names on Linux are bytes; the program keeps paths as text (sessions store
// them so). A name whose bytes are not valid UTF-8 reads as text only with
// replacement characters, and that text names no file: such a file can be neither
// opened by its listed name nor kept in a session.

// True when the name's bytes read as text and back unchanged.
bool IsFileNameText(const QByteArray& raw);

// True when the path names no file because a name on it is stored in bytes that
// are not text: the last existing folder on the way holds an entry that is not
// text and reads as the path's next name. A file named on the command line or
// dropped arrives so, with replacement characters in its name.
bool PathNameIsNotText(const QString& path);

// Why such a file is not listed or imported, for the user.
QString FileNameNotTextReason();

} // namespace sorvala
