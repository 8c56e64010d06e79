#pragma once
#include <QString>
#include <QStringList>

namespace sorvala {

// Whether the desktop can open the documents of an office program: code 0 the
// word processor (.docx), 1 the spreadsheet (.xlsx). True when an office suite
// ("libreoffice", "soffice") is on the PATH or a desktop entry is registered
// for the file type. Reads a few small files; starts no program.
bool CheckOfficeComponent(qint32 code);

// The same with the folders given: executables are looked for in searchPaths,
// desktop entries and MIME caches in applicationFolders.
bool CheckOfficeComponent(qint32 code, const QStringList& searchPaths, const QStringList& applicationFolders);

} // namespace sorvala
