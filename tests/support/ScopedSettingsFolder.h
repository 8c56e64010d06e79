#pragma once
#include "app/clsApplication.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

namespace sorvala::test {

// For tests that start the application object or read and write the settings
// file: the scope starts without the maker's settings folder (and without a file
// blocking its place) and without an application object, and ends the same way,
// so tests in one process never see each other's settings.
class ScopedSettingsFolder {
public:
    ScopedSettingsFolder() { Clear(); }
    ~ScopedSettingsFolder() { Clear(); }
    ScopedSettingsFolder(const ScopedSettingsFolder&) = delete;
    ScopedSettingsFolder& operator=(const ScopedSettingsFolder&) = delete;

    static QString MakerFolder()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
               + QStringLiteral("/Velmora Technology");
    }

private:
    static void Clear()
    {
        ReleaseApp();
        const QString path = MakerFolder();
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
};

} // namespace sorvala::test
