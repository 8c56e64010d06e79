#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

namespace sorvala {

// A general access to one value of the per-user registry store (a root, a key
// path, a value name and a value type), and the writer of the desktop's file
// associations: a shared-MIME package and a desktop entry per file class in
// the user's data folder, with the print, add and new verbs as desktop actions.
//
// CreateKey, DeleteKey and DeleteValue report a failure by returning false and
// recording error 26001 (LastErrorNumber, LastErrorSource, LastErrorDescription);
// CreateAdditionalEXEAssociations records its own two errors the same way.
class clsRegistryFileAssociation {
public:
    static constexpr quint32 HKEY_CLASSES_ROOT = 0x80000000u;
    static constexpr quint32 HKEY_CURRENT_USER = 0x80000001u;
    static constexpr quint32 HKEY_LOCAL_MACHINE = 0x80000002u;
    static constexpr quint32 HKEY_USERS = 0x80000003u;

    enum ERegistryValueTypes : qint32 {
        REG_SZ = 1,
        REG_EXPAND_SZ = 2,
        REG_BINARY = 3,
        REG_DWORD = 4,
        REG_DWORD_BIG_ENDIAN = 5,
        REG_MULTI_SZ = 7,
    };

    static constexpr qint32 ErrorNumber = 26001;
    static constexpr qint32 ErrorInvalidParameterList = static_cast<qint32>(0x800469acu);
    static constexpr qint32 ErrorClassNotDefined = static_cast<qint32>(0x800469adu);

    // True when SectionKey exists.
    bool KeyExists() const;
    // Creates SectionKey (opens it when present).
    bool CreateKey();
    // Deletes SectionKey with its values and subkeys.
    bool DeleteKey();
    // Deletes the value ValueKey of SectionKey.
    bool DeleteValue();

    // The stored value by its stored type (ValueType takes that type); Default
    // when nothing can be read. Expandable texts come back with their %NAME%
    // references replaced by the environment's values.
    QVariant Value();
    void Value(const QVariant& value);
    // Writes the value as ValueType. Texts (types 1 and 2) are stored expandable
    // when they hold a %NAME% reference: a "%" and a second one at least two
    // characters after it; "50%" and "%%x" stay plain.
    bool Value_Set(const QVariant& value);

    bool EnumerateValues(QStringList& names, qint32& count) const;
    bool EnumerateSections(QStringList& names, qint32& count) const;

    // Makes the desktop open files with the extension sAssociation with the
    // executable: a MIME type named after the class, its glob and description,
    // and a desktop entry whose Exec opens the files; the print, new and add
    // verbs become desktop actions that pass /p, /n or /a before the file.
    // An empty path writes nothing and gives false; a path already in quotes
    // is not quoted twice. Files are written only when their content changed,
    // then the desktop's caches are refreshed. The first file that cannot be
    // written ends the writing; the result stays true. An icon index has no
    // counterpart in a desktop entry and is not written.
    bool CreateEXEAssociation(const QString& sExePath, const QString& sClassName, const QString& sClassDescription,
                              const QString& sAssociation, const QString& sOpenMenuText = QString(),
                              bool bSupportPrint = false, const QString& sPrintMenuText = QString(),
                              bool bSupportNew = false, const QString& sNewMenuText = QString(),
                              bool bSupportInstall = false, const QString& sInstallMenuText = QString(),
                              qint32 lDefaultIconIndex = -1);
    // Adds verbs to a class written before, as (name, menu text, command)
    // triplets; "%1" in a command stands for the file.
    void CreateAdditionalEXEAssociations(const QString& sClassName, const QStringList& vItems);

    qint32 ValueType() const { return m_ValueType; }
    void ValueType(qint32 value) { m_ValueType = value; }
    quint32 ClassKey() const { return m_ClassKey; }
    void ClassKey(quint32 value) { m_ClassKey = value; }
    QString SectionKey() const { return m_SectionKey; }
    void SectionKey(const QString& value) { m_SectionKey = value; }
    QString ValueKey() const { return m_ValueKey; }
    void ValueKey(const QString& value) { m_ValueKey = value; }
    QVariant Default() const { return m_Default; }
    void Default(const QVariant& value) { m_Default = value; }

    qint32 LastErrorNumber() const { return m_ErrorNumber; }
    QString LastErrorSource() const { return m_ErrorSource; }
    QString LastErrorDescription() const { return m_ErrorDescription; }
    // Files the last CreateEXEAssociation wrote (0 when all were current).
    qint32 FilesWritten() const { return m_FilesWritten; }

    // Where CreateEXEAssociation writes: $XDG_DATA_HOME, else ~/.local/share.
    static QString DataHome();
    // The MIME type and the file name (without extension) of a class:
    // "Sorvala4.DataFile" gives "application/x-sorvala4-datafile" and "sorvala4-datafile".
    static QString MimeTypeOfClass(const QString& className);
    static QString FileIdOfClass(const QString& className);
    // The executable as one argument of a desktop entry's Exec value, quoted
    // and escaped by the desktop-entry rules.
    static QString DesktopExecArgument(const QString& executablePath);

private:
    static qint32 SwapDwordBytes(qint32 value);
    static QString ExpandEnvironmentText(const QString& text);
    void RecordError(qint32 number, const QString& description);

    qint32 m_ValueType = 0;
    quint32 m_ClassKey = 0;
    QString m_SectionKey;
    QString m_ValueKey;
    QVariant m_Default;
    QVariant m_LastValue;
    qint32 m_ErrorNumber = 0;
    QString m_ErrorSource;
    QString m_ErrorDescription;
    qint32 m_FilesWritten = 0;
};

} // namespace sorvala
