#pragma once
#include <QString>
#include <QStringList>

namespace sorvala {

// Whether the desktop can open the documents of an office program: code 0 the
// word processor (.docx), 1 the spreadsheet (.xlsx), 2 the presentation program
// (.pptx), 3 the database (.mdb). True when a desktop entry is registered for
// the file type, or else an office suite ("libreoffice", "soffice") is on the
// PATH. Reads a few small files; writes none and starts no program.
bool CheckOfficeComponent(qint32 code);

// The same with the folders given: executables are looked for in searchPaths,
// desktop entries and MIME caches in applicationFolders.
bool CheckOfficeComponent(qint32 code, const QStringList& searchPaths, const QStringList& applicationFolders);

// The program that opens files of the extension ("xlsx", no point): the Exec
// program of the desktop entry registered for the type, or the entry's name
// when its file is not found; "" when none is registered. False when the type
// of the extension is not known (the test could not be made).
bool GetAssociatedAppPath(const QString& extension, QString& programPath);
bool GetAssociatedAppPath(const QString& extension, QString& programPath, const QStringList& applicationFolders);

// Whether the office program of that name ("Word", "Excel", "PowerPoint",
// "Access") can be driven: an office suite is on the PATH.
bool IsAutomationServerAvailable(const QString& applicationName);
bool IsAutomationServerAvailable(const QString& applicationName, const QStringList& searchPaths);

// Opens a file, folder or web address with the desktop's program for it. No
// command line is ever built: the parameters and the show code have no effect.
// True when the desktop accepted the request.
bool ShellOpenFile(const QString& file, const QString& parameters = QString(), qint32 show = 1);

} // namespace sorvala
