#pragma once
#include <QByteArray>
#include <QString>

class QFile;

namespace sorvala {

// Writes the bytes as the whole new contents of the file through clsSaveFile. On a
// failure the previous file is untouched and message names the cause.
bool SaveFileContents(const QString& path, const QByteArray& bytes, QString& message);

// Reads an open file from its current position to its end, at most maxBytes + 1
// bytes, allocating only what the file holds. More than maxBytes read means the file
// is over the cap.
QByteArray ReadFileCapped(QFile& file, qint64 maxBytes);

// Removes the temporary copies that an interrupted save can leave beside a file
// (its name, a dot and six letters or digits). Only copies of that one file are
// touched. Returns how many were removed.
qint32 RemoveStraySaveCopies(const QString& path);

} // namespace sorvala
