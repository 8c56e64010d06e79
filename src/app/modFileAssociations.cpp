/*
 * Registers the data-file and session-file types with the desktop by running one
 * clsRegistryFileAssociation per type against the executable, and builds the Exec line that a
 * desktop entry uses.
 */
#include "app/modFileAssociations.h"

#include "platform/clsRegistryFileAssociation.h"

#include <QCoreApplication>

namespace sorvala {

QString DesktopExecLine(const QString& executablePath)
{
    return clsRegistryFileAssociation::DesktopExecArgument(executablePath) + QStringLiteral(" %F");
}

qint32 RegisterFileAssociations(const QString& executablePath)
{
    // An empty path falls back to the running program's own file path.
    const QString exe = executablePath.isEmpty() ? QCoreApplication::applicationFilePath() : executablePath;
    struct FileType {
        const char* className;
        const char* description;
        const char* extension;
    };
    // No print, add or new verb and no icon: opening is the one action.
    const FileType types[] = {
        {"Sorvala4.DataFile", "Tressel Data File", "TZB"},
        {"Sorvala4.SessionFile", "Tressel Session File", "SV4"},
    };
    qint32 written = 0;
    for (const FileType& type : types) {
        clsRegistryFileAssociation association;
        association.CreateEXEAssociation(exe, QString::fromLatin1(type.className), QString::fromLatin1(type.description),
                                         QString::fromLatin1(type.extension), QStringLiteral("&Open"), false,
                                         QStringLiteral("&Print"), false, QStringLiteral("&New"), false, QString(), -1);
        // Each type's count is added, so the total covers both the data-file and session-file
        // writes.
        written += association.FilesWritten();
    }
    return written;
}

} // namespace sorvala
