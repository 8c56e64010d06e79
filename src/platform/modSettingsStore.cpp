/*
 * Keeps text settings in one QSettings store and opens it only after checking, under a lock, that
 * each file name the toolkit will open is free or a regular file. GetSetting, SaveSetting and
 * DeleteSetting each open the store anew through OpenSettingsStore. When the store is refused they
 * return the default or do nothing. A process-wide set of names already reported, guarded by a
 * mutex, keeps a refused name from being shown to the user again until it has been seen usable.
 */
#include "platform/modSettingsStore.h"

#include "foundation/MlStringModule.h"
#include "foundation/modFiles.h"
#include "platform/modBrintelDebugLogger.h"
#include "platform/modDialogServices.h"

#include <QDir>
#include <QMutex>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

namespace sorvala {

namespace {

const QString kOrganization = QStringLiteral("Velmora Technology");
const QString kApplication = QStringLiteral("Sorvala");

// Every name the toolkit opens for the store, the program's own file first (as
// the toolkit lists them: the user's configuration folder, then each system
// one).
QStringList storeNames(bool forChange)
{
    QStringList names;
    // Each configuration folder gives two names: the program's file inside the maker's folder,
    // then the maker's own file beside that folder.
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        names << folder + QLatin1Char('/') + kOrganization + QLatin1Char('/') + kApplication + QStringLiteral(".conf")
              << folder + QLatin1Char('/') + kOrganization + QStringLiteral(".conf");
    }
    // With no folder listed, the writable location's file is still checked, so the list is never
    // empty and first() below has an element.
    if (names.isEmpty())
        names << SettingsStoreFilePath();
    // Only a change adds the lock files, and they sit beside the first name, the file of the first
    // listed folder.
    if (forChange)
        names << names.first() + QStringLiteral(".lock") << names.first() + QStringLiteral(".lock.rmlock");
    return names;
}

// The names refused and said so, each until it is found usable again.
QSet<QString>& saidNames()
{
    // A function-local static made on first use; each use goes through saidNamesLock.
    static QSet<QString> names;
    return names;
}

QMutex& saidNamesLock()
{
    static QMutex lock;
    return lock;
}

// For appName "sorvala", section "Main" and key "Width" this gives "sorvala/Main/Width"; QSettings
// reads each slash as a group level.
QString keyPath(const QString& appName, const QString& section, const QString& key)
{
    return appName + QLatin1Char('/') + section + QLatin1Char('/') + key;
}

} // namespace

QString SettingsStoreFilePath()
{
    // Built like the first name in storeNames, but from the writable folder alone.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + kOrganization
           + QLatin1Char('/') + kApplication + QStringLiteral(".conf");
}

std::unique_ptr<QSettings> OpenSettingsStore(bool forChange)
{
    QString refused;
    bool say = false;
    {
        // Checking and updating the reported set happen under one lock, so two threads cannot both
        // decide to report the same name.
        const QMutexLocker locker(&saidNamesLock());
        for (const QString& name : storeNames(forChange)) {
            // A usable name leaves the set, so if it is refused later it is reported again.
            if (NameIsRegularFileOrFree(name)) {
                saidNames().remove(name);
            } else if (refused.isEmpty()) {
                refused = name;
                say = !saidNames().contains(name);
                saidNames().insert(name);
            }
        }
    }
    // Nothing refused: the store is opened with the same organisation and application names the
    // checked file names were built from.
    if (refused.isEmpty())
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kOrganization, kApplication);
    // Logged on every refusal, while the message box below comes only when say was set.
    DebugLog(QStringLiteral("Settings store not used: not a regular file: ") + refused, true);
    // Shown after the lock was released, so the mutex is not held while the box waits for the
    // user.
    if (say) {
        MsgBox(GetLangString(6160, QStringLiteral("The settings file is not a regular file, so it is neither read nor "
                                                  "written:"))
                   + QStringLiteral("\n\n  ") + QDir::toNativeSeparators(refused) + QStringLiteral("\n\n")
                   + GetLangString(5023, QStringLiteral("The default settings are used.")),
               vbExclamation | vbOKOnly);
    }
    return nullptr;
}

QString GetSetting(const QString& appName, const QString& section, const QString& key, const QString& defaultValue)
{
    const std::unique_ptr<QSettings> s = OpenSettingsStore(false);
    // A refused store reads as if the key were absent.
    if (!s)
        return defaultValue;
    const QVariant v = s->value(keyPath(appName, section, key));
    // An absent key gives an invalid variant and so the default; a stored empty text stays empty.
    return v.isValid() ? v.toString() : defaultValue;
}

void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value)
{
    const std::unique_ptr<QSettings> s = OpenSettingsStore(true);
    // A refused store drops the change here; the refusal was already logged and, the first time,
    // shown.
    if (!s)
        return;
    s->setValue(keyPath(appName, section, key), value);
    // Writes the change at once rather than when the object is destroyed.
    s->sync();
}

void DeleteSetting(const QString& appName, const QString& section, const QString& key)
{
    const std::unique_ptr<QSettings> s = OpenSettingsStore(true);
    if (!s)
        return;
    // Removing a key that is absent changes nothing.
    s->remove(keyPath(appName, section, key));
    s->sync();
}

QString ProgramSettingsAppName()
{
    return QStringLiteral("sorvala");
}

} // namespace sorvala
