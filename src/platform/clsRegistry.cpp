/*
 * Emulates registry keys and typed values on top of the settings store opened by
 * OpenSettingsStore, under a "Registry/" group. Each value is stored under its key's group, with
 * its type code in a ".type" subgroup, and a ".key" mark keeps an empty key existing. Each call
 * opens its own store, and every change is followed by sync and a status check. The Read and Write
 * methods take a first argument they ignore and return the default when the stored type differs.
 * On top of them, window state, monitor index and outer size in twips are saved and restored per
 * form name and suffix.
 */
#include "platform/clsRegistry.h"

#include "platform/modDesktopApi.h"
#include "platform/clsMonitors.h"
#include "platform/modSettingsStore.h"

#include <QWindow>

#include <QByteArray>
#include <QSettings>
#include <QVariant>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace sorvala {

namespace {
// The settings store (null when a name it opens is not a regular file: the
// defaults are read and nothing is written).
std::unique_ptr<QSettings> registryStore(bool forChange = false)
{
    // forChange asks for a store that will be written. A null result makes reads give defaults and
    // writes return false.
    return OpenSettingsStore(forChange);
}

// The settings store has no unnamed value: a key's default value is kept as "@".
const QString kUnnamedValue = QStringLiteral("@");
// Types live in a subgroup of their key; an empty key holds only a mark.
const QString kTypeGroup = QStringLiteral(".type");
const QString kKeyMark = QStringLiteral(".key");

QString StoredName(const QString& name)
{
    return name.isEmpty() ? kUnnamedValue : name;
}

QString TypeKey(const QString& path, const QString& name)
{
    // For path "A" and an empty name this gives "Registry/A/.type/@".
    return clsRegistry::Group(path) + QLatin1Char('/') + kTypeGroup + QLatin1Char('/') + StoredName(name);
}

QString ValueKey(const QString& path, const QString& name)
{
    return clsRegistry::Group(path) + QLatin1Char('/') + StoredName(name);
}
} // namespace

QString clsRegistry::Group(const QString& path)
{
    QString group = path;
    // Backslashes become group separators and trailing ones are dropped: "A\\B\\" gives
    // "Registry/A/B". An empty path gives "Registry/".
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (group.endsWith(QLatin1Char('/')))
        group.chop(1);
    return QStringLiteral("Registry/") + group;
}

qint32 clsRegistry::StoredType(const QString& path, const QString& name)
{
    const std::unique_ptr<QSettings> s = registryStore();
    // Checks the value rather than its type entry, so a type without a value counts as absent and
    // yields 0.
    if (!s || !s->contains(ValueKey(path, name)))
        return 0;
    return s->value(TypeKey(path, name)).toInt();
}

QVariant clsRegistry::StoredValue(const QString& path, const QString& name)
{
    const std::unique_ptr<QSettings> s = registryStore();
    return s ? s->value(ValueKey(path, name)) : QVariant();
}

bool clsRegistry::Store(const QString& path, const QString& name, qint32 type, const QVariant& value)
{
    const std::unique_ptr<QSettings> s = registryStore(true);
    if (!s)
        return false;
    s->setValue(ValueKey(path, name), value);
    // The type is written after the value; StoredType answers only when both are present.
    s->setValue(TypeKey(path, name), type);
    s->sync();
    return s->status() == QSettings::NoError;
}

bool clsRegistry::StoredKeyExists(const QString& path)
{
    const std::unique_ptr<QSettings> s = registryStore();
    if (!s)
        return false;
    s->beginGroup(Group(path));
    // A key exists when it holds any value, a mark or a subkey. The group is never ended, since
    // the store is discarded on return.
    return !s->childKeys().isEmpty() || !s->childGroups().isEmpty();
}

bool clsRegistry::StoreKey(const QString& path)
{
    // An existing key is left as it is, and the mark is written only into an empty one.
    if (StoredKeyExists(path))
        return true;
    const std::unique_ptr<QSettings> s = registryStore(true);
    if (!s)
        return false;
    s->setValue(Group(path) + QLatin1Char('/') + kKeyMark, true);
    s->sync();
    return s->status() == QSettings::NoError;
}

bool clsRegistry::RemoveStoredKey(const QString& path)
{
    if (!StoredKeyExists(path))
        return false;
    const std::unique_ptr<QSettings> s = registryStore(true);
    if (!s)
        return false;
    // Removing the group also removes every value, type entry and subkey below it.
    s->remove(Group(path));
    s->sync();
    return s->status() == QSettings::NoError;
}

bool clsRegistry::RemoveStoredValue(const QString& path, const QString& name)
{
    const std::unique_ptr<QSettings> s = registryStore(true);
    if (!s || !s->contains(ValueKey(path, name)))
        return false;
    s->remove(ValueKey(path, name));
    s->remove(TypeKey(path, name));
    // The key stays when its last value goes.
    s->beginGroup(Group(path));
    // The type subgroup remains while other values still have types, so the mark is needed only
    // when nothing at all is left.
    if (s->childKeys().isEmpty() && s->childGroups().isEmpty())
        s->setValue(kKeyMark, true);
    s->endGroup();
    s->sync();
    return s->status() == QSettings::NoError;
}

QStringList clsRegistry::StoredValueNames(const QString& path)
{
    const std::unique_ptr<QSettings> s = registryStore();
    if (!s)
        return {};
    s->beginGroup(Group(path));
    QStringList names;
    for (const QString& key : s->childKeys()) {
        if (key == kKeyMark)
            continue;
        // The stored "@" is reported as the empty name, matching what StoredName turns an empty
        // name into.
        names.append(key == kUnnamedValue ? QString() : key);
    }
    return names;
}

QStringList clsRegistry::StoredSubkeyNames(const QString& path)
{
    const std::unique_ptr<QSettings> s = registryStore();
    if (!s)
        return {};
    s->beginGroup(Group(path));
    QStringList names = s->childGroups();
    // The type subgroup is bookkeeping, not a subkey.
    names.removeAll(kTypeGroup);
    return names;
}

QString clsRegistry::WindowSettingsKey()
{
    return QStringLiteral("Software\\Velmora Technology\\Sorvala\\General Settings");
}

QString clsRegistry::WindowKey(const QString& formName, const QString& suffix)
{
    // "Main" with no suffix stays "Main"; with suffix "2" it becomes "Main_2".
    return suffix.isEmpty() ? formName : formName + QLatin1Char('_') + suffix;
}

void clsRegistry::WindowSavePosition(const QString& formName, const QString& suffix, const WindowValues& values)
{
    const QString key = WindowKey(formName, suffix);
    const QString path = WindowSettingsKey();
    // The first argument of every Read and Write call is ignored, so all window values share the
    // one store.
    WriteDwordValue(HKEY_LOCAL_MACHINE, path, QStringLiteral("Window State: ") + key, values.State);
    WriteDwordValue(HKEY_LOCAL_MACHINE, path, QStringLiteral("Window Monitor: ") + key, values.Monitor);
    // The sizes are saved only when the state read back is 0 (a normal window). A minimised or
    // maximised window therefore keeps the last normal size it had.
    if (ReadDwordValue(HKEY_LOCAL_MACHINE, path, QStringLiteral("Window State: ") + key) == 0) {
        WriteDwordValue(HKEY_LOCAL_MACHINE, path, QStringLiteral("Window Height: ") + key, values.Height);
        WriteDwordValue(HKEY_LOCAL_MACHINE, path, QStringLiteral("Window Width: ") + key, values.Width);
    }
}

clsRegistry::WindowValues clsRegistry::WindowLoadPosition(const QString& formName, const QString& suffix,
                                                          const WindowValues& current) const
{
    const QString key = WindowKey(formName, suffix);
    const QString path = WindowSettingsKey();
    WindowValues values;
    values.State = ReadDwordValue(HKEY_LOCAL_MACHINE, path, QStringLiteral("Window State: ") + key, 0);
    values.Monitor = ReadDwordValue(HKEY_LOCAL_MACHINE, path, QStringLiteral("Window Monitor: ") + key, 0);
    // A form with nothing stored keeps the size it has now.
    values.Height = ReadDwordValue(HKEY_LOCAL_MACHINE, path, QStringLiteral("Window Height: ") + key, current.Height);
    values.Width = ReadDwordValue(HKEY_LOCAL_MACHINE, path, QStringLiteral("Window Width: ") + key, current.Width);
    // A window saved as minimised is restored as a normal window.
    if (values.State == 1)
        values.State = 0;
    return values;
}

namespace {
qint32 windowStateCode(const QWindow& form)
{
    const Qt::WindowStates states = form.windowStates();
    // Minimised is checked first, so a window that is both minimised and maximised gets 1.
    if (states & Qt::WindowMinimized)
        return 1;
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return 2;
    return 0;
}
} // namespace

void clsRegistry::WindowSavePosition(const QWindow& form, const QString& formName, const QString& suffix,
                                     const clsMonitors& monitors)
{
    WindowValues values;
    values.State = windowStateCode(form);
    const auto monitor = monitors.MonitorForWindow(form);
    // A missing monitor, or one outside the list, is saved as 0.
    values.Monitor = monitor ? std::max(0, monitor->MonitorIndex()) : 0;
    const QRect frame = form.frameGeometry();
    // The outer size is stored in twips, and loading converts it back through the same factors.
    values.Width = static_cast<qint32>(std::nearbyint(frame.width() * TwipsPerPixelX()));
    values.Height = static_cast<qint32>(std::nearbyint(frame.height() * TwipsPerPixelY()));
    WindowSavePosition(formName, suffix, values);
}

void clsRegistry::WindowLoadPosition(QWindow& form, const QString& formName, const QString& suffix,
                                     const clsMonitors& monitors) const
{
    WindowValues current;
    const QRect frame = form.frameGeometry();
    current.Width = static_cast<qint32>(std::nearbyint(frame.width() * TwipsPerPixelX()));
    current.Height = static_cast<qint32>(std::nearbyint(frame.height() * TwipsPerPixelY()));
    WindowValues values = WindowLoadPosition(formName, suffix, current);
    // A stored index from a damaged store or a lost monitor stays in the list.
    values.Monitor = monitors.ClampIndex(values.Monitor);
    // The state is applied before centring, so a maximised window keeps the placement the window
    // system gives it and CentreForm does not move it.
    form.setWindowStates(values.State == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
    // Null only when no monitor is listed; the window is then not moved.
    if (const auto monitor = monitors.Monitor(values.Monitor))
        monitor->CentreForm(form, values.Width, values.Height);
}

QString clsRegistry::ReadStringValue(quint32, const QString& path, const QString& name,
                                     const QString& defaultValue) const
{
    // A value stored under another type, a DWORD for example, yields the default rather than its
    // text.
    return StoredType(path, name) == REG_SZ ? StoredValue(path, name).toString() : defaultValue;
}

void clsRegistry::WriteStringValue(quint32, const QString& path, const QString& name, const QString& value)
{
    Store(path, name, REG_SZ, value);
}

qint32 clsRegistry::ReadDwordValue(quint32, const QString& path, const QString& name, qint32 defaultValue) const
{
    if (StoredType(path, name) != REG_DWORD)
        return defaultValue;
    bool ok = false;
    const qint32 value = StoredValue(path, name).toInt(&ok);
    // A stored text that does not parse as an integer also yields the default.
    return ok ? value : defaultValue;
}

void clsRegistry::WriteDwordValue(quint32, const QString& path, const QString& name, qint32 value)
{
    Store(path, name, REG_DWORD, value);
}

float clsRegistry::ReadBinarySingle(quint32, const QString& path, const QString& name, float defaultValue) const
{
    if (StoredType(path, name) != REG_BINARY)
        return defaultValue;
    const QByteArray bytes = StoredValue(path, name).toByteArray();
    // Only exactly 4 bytes are taken as a float; any other length gives the default.
    if (bytes.size() != 4)
        return defaultValue;
    float value = 0;
    const quint32 bits = qFromLittleEndian<quint32>(bytes.constData());
    std::memcpy(&value, &bits, 4);
    return value;
}

void clsRegistry::WriteBinarySingle(quint32, const QString& path, const QString& name, float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, 4);
    QByteArray bytes(4, '\0');
    // Bytes are stored little-endian, so the stored layout is the same on any host byte order.
    qToLittleEndian<quint32>(bits, bytes.data());
    Store(path, name, REG_BINARY, bytes);
}

void clsRegistry::RemoveValue(quint32, const QString& path, const QString& name)
{
    // The result of the removal is dropped, so a missing value passes silently.
    RemoveStoredValue(path, name);
}

void clsRegistry::RemoveKey(quint32, const QString& path)
{
    RemoveStoredKey(path);
}

void clsRegistry::EnsureKey(quint32, const QString& path)
{
    StoreKey(path);
}

} // namespace sorvala
