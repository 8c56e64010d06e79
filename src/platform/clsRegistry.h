#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

class QWindow;

namespace sorvala {

class clsMonitors;

// Saved window positions and typed values in the per-user settings store. A key
// path ("A\B\C") becomes the settings group "A/B/C"; every root maps to the
// user's own store, so nothing machine-wide is written.
class clsRegistry {
public:
    // The registry roots callers may name; all of them reach the user's store.
    static constexpr quint32 HKEY_CLASSES_ROOT = 0x80000000u;
    static constexpr quint32 HKEY_CURRENT_USER = 0x80000001u;
    static constexpr quint32 HKEY_LOCAL_MACHINE = 0x80000002u;

    // Where the window values live.
    static QString WindowSettingsKey();

    // What a window saves and gets back: its state (0 normal, 1 minimised,
    // 2 maximised), the monitor it was on and its normal-state size in twips.
    struct WindowValues {
        qint32 State = 0;
        qint32 Monitor = 0;
        qint32 Height = 0;
        qint32 Width = 0;
    };
    // The window key: the form's name, "_" and the suffix when there is one.
    static QString WindowKey(const QString& formName, const QString& suffix);
    // Writes state and monitor always, the size only in the normal state, so a
    // minimised or maximised window keeps the size it last had when normal.
    void WindowSavePosition(const QString& formName, const QString& suffix, const WindowValues& values);
    // The stored values; the current size where none is stored. A stored
    // minimised state comes back as normal: a window never opens minimised.
    WindowValues WindowLoadPosition(const QString& formName, const QString& suffix,
                                    const WindowValues& current) const;

    // The same for a window: its state, the monitor that shows it (0 for a window
    // on none) and its outer size in twips are saved; on load the window takes
    // its state and is centred on its stored monitor (brought into the list of
    // monitors on both sides) at its stored size, reduced to the work area. A
    // maximised window opens maximised where the window system puts it.
    void WindowSavePosition(const QWindow& form, const QString& formName, const QString& suffix,
                            const clsMonitors& monitors);
    void WindowLoadPosition(QWindow& form, const QString& formName, const QString& suffix,
                            const clsMonitors& monitors) const;

    QString ReadStringValue(quint32 root, const QString& path, const QString& name,
                            const QString& defaultValue = QString()) const;
    void WriteStringValue(quint32 root, const QString& path, const QString& name, const QString& value);
    qint32 ReadDwordValue(quint32 root, const QString& path, const QString& name, qint32 defaultValue = 0) const;
    void WriteDwordValue(quint32 root, const QString& path, const QString& name, qint32 value);
    float ReadBinarySingle(quint32 root, const QString& path, const QString& name, float defaultValue = 0) const;
    void WriteBinarySingle(quint32 root, const QString& path, const QString& name, float value);
    void RemoveValue(quint32 root, const QString& path, const QString& name);
    void RemoveKey(quint32 root, const QString& path);
    void EnsureKey(quint32 root, const QString& path);

    // The value types kept beside each value.
    enum ValueTypes : qint32 { REG_SZ = 1, REG_EXPAND_SZ = 2, REG_BINARY = 3, REG_DWORD = 4 };
    // Low-level access shared with the file-association class: the stored type
    // (0 when the value is missing) and the value.
    static qint32 StoredType(const QString& path, const QString& name);
    static QVariant StoredValue(const QString& path, const QString& name);
    // Stores the value with its type; false when the store could not be written.
    static bool Store(const QString& path, const QString& name, qint32 type, const QVariant& value);
    static QString Group(const QString& path);
    // Keys exist through their values and subkeys, or through a mark that
    // StoreKey leaves in an empty one.
    static bool StoredKeyExists(const QString& path);
    static bool StoreKey(const QString& path);
    // Removes the key with its values and subkeys; false when it did not exist.
    static bool RemoveStoredKey(const QString& path);
    // Removes one value; false when it did not exist.
    static bool RemoveStoredValue(const QString& path, const QString& name);
    // The key's value names (the unnamed value as the empty text) and subkey names.
    static QStringList StoredValueNames(const QString& path);
    static QStringList StoredSubkeyNames(const QString& path);
};

} // namespace sorvala
