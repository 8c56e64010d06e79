#pragma once
#include <QString>

namespace sorvala {

// Makes the desktop know the program's two file types, data files and session
// files, through clsRegistryFileAssociation: per type a shared-MIME package and
// a desktop entry under the user's data folder, written only when their content
// changed. Nothing is written outside the user's folders. Returns the number of
// files written (0 when all were already current).
qint32 RegisterFileAssociations(const QString& executablePath = QString());

// The desktop entry's Exec value: the executable quoted by the desktop-entry
// rules, then %F (the files opened).
QString DesktopExecLine(const QString& executablePath);

} // namespace sorvala
