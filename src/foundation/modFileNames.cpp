/*
 * Detects a path that names no file because some name on it is stored in bytes that are not UTF-8
 * text. IsFileNameText accepts ASCII at once and otherwise requires the bytes to survive decoding
 * and re-encoding unchanged; PathNameIsNotText climbs to the path's nearest existing folder, lists
 * it, and looks for a non-text entry that decodes to the path's next name.
 */
#include "foundation/modFileNames.h"

#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <dirent.h>

namespace sorvala {

bool IsFileNameText(const QByteArray& raw)
{
    // Nearly every name is plain ASCII, which is text without decoding.
    const bool ascii = std::all_of(raw.cbegin(), raw.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii || QFile::encodeName(Utf8Text(raw)) == raw;
}

bool PathNameIsNotText(const QString& path)
{
    // Only a name read with replacement characters can stand for such an entry.
    if (!path.contains(QChar(QChar::ReplacementCharacter)))
        return false;
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The climb stops at "/" (size 1), whose parent is itself.
    while (current.size() > 1) {
        const QFileInfo info(current);
        const QString folder = info.path();
        const QString name = info.fileName();
        if (QFileInfo(folder).isDir()) {
            // Only the first existing folder is listed; a next name without replacement characters
            // cannot be a misread entry.
            if (!name.contains(QChar(QChar::ReplacementCharacter)))
                return false;
            DIR* const dir = ::opendir(QFile::encodeName(folder).constData());
            if (!dir)
                return false;
            bool found = false;
            while (const dirent* entry = ::readdir(dir)) {
                const QByteArray raw(entry->d_name);
                if (!IsFileNameText(raw) && Utf8Text(raw) == name) {
                    found = true;
                    break;
                }
            }
            ::closedir(dir);
            return found;
        }
        current = folder;
    }
    return false;
}

QString FileNameNotTextReason()
{
    return GetLangString(5979, "The file's name is not valid text (UTF-8); rename the file to import it");
}

} // namespace sorvala
