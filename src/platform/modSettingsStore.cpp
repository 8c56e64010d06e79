#include "platform/modSettingsStore.h"

#include <QSettings>

namespace sorvala {

namespace {
QSettings store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmora Technology"),
                     QStringLiteral("Sorvala"));
}

QString keyPath(const QString& appName, const QString& section, const QString& key)
{
    return appName + QLatin1Char('/') + section + QLatin1Char('/') + key;
}
} // namespace

QString GetSetting(const QString& appName, const QString& section, const QString& key, const QString& defaultValue)
{
    QSettings s = store();
    const QVariant v = s.value(keyPath(appName, section, key));
    return v.isValid() ? v.toString() : defaultValue;
}

void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value)
{
    QSettings s = store();
    s.setValue(keyPath(appName, section, key), value);
    s.sync();
}

void DeleteSetting(const QString& appName, const QString& section, const QString& key)
{
    QSettings s = store();
    s.remove(keyPath(appName, section, key));
    s.sync();
}

QString ProgramSettingsAppName()
{
    return QStringLiteral("sorvala");
}

} // namespace sorvala
