#pragma once
#include <QStringList>

class QMimeData;

namespace sorvala {

// The local files and folders of a drop, in the drop's order, as local paths.
// Addresses of other kinds (web and remote addresses) are left out: a drop from
// another program is never fetched.
QStringList DroppedLocalFiles(const QMimeData* data);

} // namespace sorvala
