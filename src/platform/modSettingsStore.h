#pragma once
#include <QString>

namespace sorvala {

// The per-user program-settings store (application name, section, key, text value),
// kept with QSettings in the user scope under "Velmora Technology" / "Sorvala".
QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& defaultValue = QString());
void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& appName, const QString& section, const QString& key);

// The executable's base name, the application name of the program's own settings.
QString ProgramSettingsAppName();

} // namespace sorvala
