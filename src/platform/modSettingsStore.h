#pragma once
#include <QString>

#include <memory>

class QSettings;

namespace sorvala {

// The per-user program-settings store (application name, section, key, text value),
// kept with QSettings in the user scope under "Velmora Technology" / "Sorvala".
QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& defaultValue = QString());
void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& appName, const QString& section, const QString& key);

// The store, to read it (forChange false) or to change it. The toolkit opens
// the store's files itself, by their names and with an open that waits: the
// program's file ("Velmora Technology/Sorvala.conf" in the user's
// configuration folder), the maker's ("Velmora Technology.conf"), the same two
// in each system configuration folder, and for a change the lock it takes
// beside the program's file (".lock") and that lock's removal lock
// (".lock.rmlock"). Each must be free or a regular file: anything else there
// (a pipe would hold the toolkit's open for ever, a folder at the lock every
// change) refuses the store. Null is then returned: the caller uses its
// defaults and writes nothing. A refused name is said in a message the first
// time it is found so, and again only after it was usable in between.
std::unique_ptr<QSettings> OpenSettingsStore(bool forChange);

// The program's own file of the store, as the toolkit names it.
QString SettingsStoreFilePath();

// The executable's base name, the application name of the program's own settings.
QString ProgramSettingsAppName();

} // namespace sorvala
