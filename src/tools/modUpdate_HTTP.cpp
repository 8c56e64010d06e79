#include "tools/modUpdate_HTTP.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace sorvala {

bool IsExistingFile(const QString& fileName)
{
    const QString name = fileName.trimmed();
    if (name.isEmpty() || name.endsWith(u'\\') || name.endsWith(u'/'))
        return false;
    if (QFileInfo(name).isFile())
        return true;
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const QString pattern = name.mid(cut + 1);
    if (!pattern.contains(u'*') && !pattern.contains(u'?'))
        return false;
    const QString folder = cut < 0 ? QStringLiteral(".") : (cut == 0 ? QStringLiteral("/") : name.left(cut));
    // Without QDir::Hidden the listing leaves out names that begin with ".".
    const QDir dir(folder, pattern, QDir::NoSort, QDir::Files | QDir::CaseSensitive);
    return !dir.entryList().isEmpty();
}

} // namespace sorvala
