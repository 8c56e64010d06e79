#include "foundation/modFiles.h"

#include "foundation/clsSaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace sorvala {

bool SaveFileContents(const QString& path, const QByteArray& bytes, QString& message)
{
    clsSaveFile file(path);
    if (file.Open() && file.Write(bytes) && file.Commit())
        return true;
    message = file.ErrorText();
    return false;
}

QByteArray ReadFileCapped(QFile& file, qint64 maxBytes)
{
    // A read of n bytes reserves n bytes before it reads, so ask for no more than the
    // file holds (one byte more shows a file over the cap).
    const qint64 left = std::max<qint64>(0, file.size() - file.pos());
    QByteArray bytes = file.read(std::min(left, maxBytes) + 1);
    // A file that grew after its size was taken (or that tells no size) is read on
    // to its end, still under the cap.
    while (bytes.size() <= maxBytes) {
        const QByteArray more = file.read(std::min<qint64>(64 * 1024, maxBytes + 1 - bytes.size()));
        if (more.isEmpty())
            break;
        bytes += more;
    }
    return bytes;
}

qint32 RemoveStraySaveCopies(const QString& path)
{
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    const QRegularExpression copyName(QStringLiteral("^") + QRegularExpression::escape(target.fileName())
                                      + QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    qint32 removed = 0;
    const QStringList names = folder.entryList({target.fileName() + QStringLiteral(".*")},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (copyName.match(name).hasMatch() && QFile::remove(folder.filePath(name)))
            ++removed;
    }
    return removed;
}

} // namespace sorvala
