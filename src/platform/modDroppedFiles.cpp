/*
 * Collects the local paths of a drop's addresses in their order, skipping other addresses and any
 * that give an empty path; null data or data without addresses gives an empty list.
 */
#include "platform/modDroppedFiles.h"

#include <QMimeData>
#include <QUrl>

namespace sorvala {

QStringList DroppedLocalFiles(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

} // namespace sorvala
