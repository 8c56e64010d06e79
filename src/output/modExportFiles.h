#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "foundation/clsSaveFile.h"

#include <functional>

namespace sorvala {

// The folder every export is saved in: "Sorvala Exports" in the user's documents
// folder (not made here).
QString ExportFolderPath();

// The path the next export of that name would take now (the first free one).
QString NextExportFilePath(const QString& baseName, const QString& extension);

// The clock an export's name takes its time from (the system's when none is
// given); a test gives its own so that two exports fall in one second whatever
// the machine's load.
void SetExportNameClock(std::function<QDateTime()> clock);

// Saves an export into ExportFolderPath() (made when missing) as
// "<baseName> yyyy-MM-dd hh.mm.ss.<extension>", with " (2)", " (3)" … when that
// name is taken: no file is ever replaced. The bytes are written, or the
// finished file at sourceFile copied; the file appears only whole. savedPath is
// the file's path (also on failure, the path that was tried); error says why a
// save failed, and nothing is left behind then.
bool SaveExportFile(const QByteArray& bytes, const QString& baseName, const QString& extension, QString& savedPath,
                    QString& error);
bool SaveExportFileFrom(const QString& sourceFile, const QString& baseName, const QString& extension,
                        QString& savedPath, QString& error);
// The same for a file that writeFile writes whole into the saver's open copy
// (through its working path, as a library writes): the copy takes the
// export's name, or the next free one, when writeFile succeeded.
bool SaveExportFileBy(const std::function<bool(clsSaveFile& file, QString& error)>& writeFile,
                      const QString& baseName, const QString& extension, QString& savedPath, QString& error);

} // namespace sorvala
