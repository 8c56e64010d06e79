/*
 * Writes per-user file associations for the desktop and gives value-level access to the settings
 * store through clsRegistry. CreateEXEAssociation builds a shared-MIME package and a desktop entry
 * in memory, then passes each to WriteWhenChanged, which rewrites a file only when its bytes
 * differ; only a file actually written triggers its cache tool. CreateAdditionalEXEAssociations
 * later parses that desktop entry back into groups to add or replace actions. The value methods
 * work on the object's SectionKey, ValueKey and ValueType, which callers set first, and failures
 * land in the error fields through RecordError.
 */
#include "platform/clsRegistryFileAssociation.h"

#include "platform/modBrintelDebugLogger.h"
#include "foundation/modFiles.h"
#include "platform/clsRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

namespace sorvala {

namespace {

// Upper bound, 1 MiB, on what is read back from an existing desktop or package file; a larger file
// never compares equal and so is rewritten.
constexpr qint64 kDesktopFileCap = 1024 * 1024;

// The executable's base name, or the application name when that is empty, followed by
// ".cRegistry"; used as LastErrorSource.
QString ErrorSource()
{
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.isEmpty())
        name = QCoreApplication::applicationName();
    return name + QStringLiteral(".cRegistry");
}

// The root printed as a signed number, so HKEY_CLASSES_ROOT (0x80000000) appears as -2147483648 in
// error texts.
QString RootText(quint32 root)
{
    return QString::number(static_cast<qint32>(root));
}

// "&Print" as a menu shows it: the mnemonic marks go, "&&" stays one "&".
QString WithoutMnemonic(const QString& text)
{
    // Example: "Save && &Close" gives "Save & Close"; a lone "&" at the end is dropped.
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            if (i + 1 < text.size() && text.at(i + 1) == u'&') {
                plain += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        plain += text.at(i);
    }
    return plain;
}

// A value of a desktop entry: backslash, line breaks and tabs escaped.
QString DesktopValue(const QString& text)
{
    // Example: a name holding a tab and "a\b" becomes "\t" and "a\\b", so the value stays on one
    // line of the entry.
    QString value;
    for (const QChar c : text) {
        if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'\n')
            value += QStringLiteral("\\n");
        else if (c == u'\r')
            value += QStringLiteral("\\r");
        else if (c == u'\t')
            value += QStringLiteral("\\t");
        else
            value += c;
    }
    return value;
}

// An action identifier may hold letters, digits and "-" only.
QString ActionId(const QString& name)
{
    // Only ASCII letters, digits and "-" survive; "Open With" becomes "Open-With", and an empty
    // name becomes "verb" so a header is never "[Desktop Action ]".
    QString id;
    for (const QChar c : name)
        id += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' ? c : QLatin1Char('-');
    return id.isEmpty() ? QStringLiteral("verb") : id;
}

// A caller's command as an Exec value: "%1" (quoted or not) is the file, any
// other "%" is literal.
QString CommandExec(const QString& command)
{
    // A placeholder character stands for the file while "%" is doubled, so the "%f" put in last is
    // not doubled too. Example: app "%1" 50% becomes app %f 50%% (backslashes doubled as well).
    QString text = command;
    text.replace(QStringLiteral("\"%1\""), QStringLiteral("\x01"));
    text.replace(QStringLiteral("%1"), QStringLiteral("\x01"));
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QChar(1), QStringLiteral("%f"));
    return text;
}

// Writes the file only when its content differs. Returns 1 when written, 0
// when it was current, -1 when it could not be written.
qint32 WriteWhenChanged(const QString& path, const QByteArray& bytes)
{
    // The current content is read only through the regular-file open; a missing or unreadable file
    // falls through to a write.
    QFile existing;
    FileOpenFault fault;
    if (OpenRegularFile(existing, path, fault)) {
        if (ReadFileCapped(existing, kDesktopFileCap) == bytes)
            return 0;
        existing.close();
    }
    QString message;
    // The parent folder is created first, since a fresh data folder may lack packages or
    // applications.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !SaveFileContents(path, bytes, message)) {
        DebugLog(QStringLiteral("File associations: cannot write ") + path + QStringLiteral(": ") + message);
        return -1;
    }
    return 1;
}

// The desktop's cache tools are optional; they run with an argument list.
void RunTool(const QString& tool, const QStringList& arguments)
{
    // A tool not on the search path is skipped without a log entry.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return;
    QProcess process;
    // The arguments go as a list, so paths with spaces need no shell quoting.
    process.start(program, arguments);
    // Waits up to 30 seconds, then kills the tool and waits 5 more so the process is reaped before
    // it goes out of scope.
    if (!process.waitForFinished(30000)) {
        DebugLog(QStringLiteral("File associations: ") + tool + QStringLiteral(" did not finish"));
        process.kill();
        process.waitForFinished(5000);
    }
}

QString ApplicationsFolder()
{
    return clsRegistryFileAssociation::DataHome() + QStringLiteral("/applications");
}

QString DesktopFilePath(const QString& className)
{
    // The desktop file name comes from FileIdOfClass, so CreateEXEAssociation and
    // CreateAdditionalEXEAssociations find the same file for one class name.
    return ApplicationsFolder() + QLatin1Char('/') + clsRegistryFileAssociation::FileIdOfClass(className)
           + QStringLiteral(".desktop");
}

// One desktop action: identifier for the group header, menu text, and an Exec value that is
// already escaped.
struct DesktopAction {
    QString id;
    QString name;
    QString exec;
};

QString ActionGroup(const DesktopAction& action)
{
    // The exec value goes in unescaped because DesktopExecArgument has escaped the program part;
    // only the name is passed through DesktopValue.
    return QStringLiteral("\n[Desktop Action %1]\nName=%2\nExec=%3\n")
        .arg(action.id, DesktopValue(action.name), action.exec);
}

} // namespace

QString clsRegistryFileAssociation::DataHome()
{
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // An empty or relative XDG_DATA_HOME is treated as unset, as the XDG base-directory rules
    // require.
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        home = QDir::homePath() + QStringLiteral("/.local/share");
    return home;
}

QString clsRegistryFileAssociation::FileIdOfClass(const QString& className)
{
    QString id;
    // Lower-cased first, then anything but ASCII letters, digits, "-" and "_" becomes "-".
    for (const QChar c : className.toLower())
        id += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'_' ? c : QLatin1Char('-');
    return id;
}

QString clsRegistryFileAssociation::MimeTypeOfClass(const QString& className)
{
    return QStringLiteral("application/x-") + FileIdOfClass(className);
}

QString clsRegistryFileAssociation::DesktopExecArgument(const QString& executablePath)
{
    // Inside double quotes the desktop-entry rules escape ", `, $ and \ with a
    // backslash; a literal % is written %%. The file format escapes \ once more.
    QString quoted;
    // Example: /opt/a$b/x becomes /opt/a\$b/x by the quoting rules, then "/opt/a\\$b/x" after the
    // file-format escaping below.
    for (const QChar c : executablePath) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += QLatin1Char('\\');
        if (c == u'%')
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

qint32 clsRegistryFileAssociation::SwapDwordBytes(qint32 value)
{
    // Reverses byte order through an unsigned value so no sign is involved: 0x01020304 gives
    // 0x04030201.
    return static_cast<qint32>(qbswap(static_cast<quint32>(value)));
}

QString clsRegistryFileAssociation::ExpandEnvironmentText(const QString& text)
{
    QString expanded;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) != u'%') {
            expanded += text.at(i++);
            continue;
        }
        // Each "%" looks for the next "%" as its closing mark; with none the rest is copied as it
        // stands.
        const qsizetype close = text.indexOf(QLatin1Char('%'), i + 1);
        if (close < 0) {
            expanded += text.mid(i);
            break;
        }
        const QString name = text.mid(i + 1, close - i - 1);
        // Example: "50% of %HOME%" first tries the name " of ", which is unset, so "% of" is
        // copied and scanning resumes at the "%" before HOME, which then expands.
        if (!name.isEmpty() && qEnvironmentVariableIsSet(name.toLocal8Bit().constData())) {
            expanded += qEnvironmentVariable(name.toLocal8Bit().constData());
            i = close + 1;
        } else {
            // An unknown reference stays as written; its closing "%" may open the next one.
            expanded += QLatin1Char('%') + name;
            i = close;
        }
    }
    return expanded;
}

void clsRegistryFileAssociation::RecordError(qint32 number, const QString& description)
{
    // Fills all three error fields and logs; nothing clears them on a later success.
    m_ErrorNumber = number;
    m_ErrorSource = ErrorSource();
    m_ErrorDescription = description;
    DebugLog(m_ErrorSource + QStringLiteral(": ") + description);
}

bool clsRegistryFileAssociation::KeyExists() const
{
    return clsRegistry::StoredKeyExists(m_SectionKey);
}

bool clsRegistryFileAssociation::CreateKey()
{
    if (clsRegistry::StoreKey(m_SectionKey))
        return true;
    // Failures of these key operations all record ErrorNumber; only the description tells them
    // apart.
    RecordError(ErrorNumber, QStringLiteral("Failed to create registry Key: '") + m_SectionKey);
    return false;
}

bool clsRegistryFileAssociation::DeleteKey()
{
    if (clsRegistry::RemoveStoredKey(m_SectionKey))
        return true;
    RecordError(ErrorNumber, QStringLiteral("Failed to delete registry Key: '") + RootText(m_ClassKey)
                                 + QStringLiteral("',Section: '") + m_SectionKey);
    return false;
}

bool clsRegistryFileAssociation::DeleteValue()
{
    // A missing key is reported separately from a missing value, with its own description.
    if (!clsRegistry::StoredKeyExists(m_SectionKey)) {
        RecordError(ErrorNumber, QStringLiteral("Failed to open key '") + RootText(m_ClassKey)
                                     + QStringLiteral("',Section: '") + m_SectionKey
                                     + QStringLiteral("' for delete access"));
        return false;
    }
    if (clsRegistry::RemoveStoredValue(m_SectionKey, m_ValueKey))
        return true;
    RecordError(ErrorNumber, QStringLiteral("Failed to delete registry Key: '") + RootText(m_ClassKey)
                                 + QStringLiteral("',Section: '") + m_SectionKey + QStringLiteral("',Key: '")
                                 + m_ValueKey);
    return false;
}

QVariant clsRegistryFileAssociation::Value()
{
    const qint32 type = clsRegistry::StoredType(m_SectionKey, m_ValueKey);
    // A missing value returns Default and leaves ValueType unchanged.
    if (type == 0)
        return m_Default;
    // ValueType takes the stored type, so a following Value_Set writes the same kind of value
    // back.
    m_ValueType = type;
    const QVariant stored = clsRegistry::StoredValue(m_SectionKey, m_ValueKey);
    switch (type) {
    case REG_SZ:
    case REG_MULTI_SZ:
        return stored.toString();
    case REG_EXPAND_SZ:
        return ExpandEnvironmentText(stored.toString());
    case REG_DWORD:
        return stored.toInt();
    // Stored as a plain DWORD; the bytes are swapped on reading.
    case REG_DWORD_BIG_ENDIAN:
        return SwapDwordBytes(stored.toInt());
    // Types without a case of their own come back as bytes; three stored bytes give a four-byte
    // array.
    default: {
        // One element more than the stored bytes, the last one 0.
        QByteArray bytes = stored.toByteArray();
        bytes.append('\0');
        return bytes;
    }
    }
}

void clsRegistryFileAssociation::Value(const QVariant& value)
{
    Value_Set(value);
}

bool clsRegistryFileAssociation::Value_Set(const QVariant& value)
{
    // The key is created or opened first; if that fails nothing is written.
    if (!clsRegistry::StoreKey(m_SectionKey))
        return false;
    bool written = false;
    switch (m_ValueType) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        const QString text = value.toString();
        const qsizetype first = text.indexOf(QLatin1Char('%'));
        // Example: "%A%" has its first "%" at 0 and a second at 2, at least two after it, so it is
        // stored as REG_EXPAND_SZ.
        const bool expandable = first >= 0 && text.indexOf(QLatin1Char('%'), first + 2) >= 0;
        written = clsRegistry::Store(m_SectionKey, m_ValueKey, expandable ? REG_EXPAND_SZ : REG_SZ, text);
        break;
    }
    case REG_BINARY:
        // Binary values must already be a QByteArray; any other kind fails instead of being
        // converted.
        if (value.typeId() != QMetaType::QByteArray)
            return false;
        written = clsRegistry::Store(m_SectionKey, m_ValueKey, REG_BINARY, value.toByteArray());
        break;
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN:
        // Only 16- and 32-bit integers are written; other kinds are passed over.
        if (value.typeId() != QMetaType::Int && value.typeId() != QMetaType::Short)
            return true;
        // Both DWORD types are stored as REG_DWORD with no byte swap, and Value reads REG_DWORD
        // back without one.
        written = clsRegistry::Store(m_SectionKey, m_ValueKey, REG_DWORD, value.toInt());
        break;
    default:
        return false;
    }
    // m_LastValue keeps only values that reached the store.
    if (written)
        m_LastValue = value;
    return written;
}

bool clsRegistryFileAssociation::EnumerateValues(QStringList& names, qint32& count) const
{
    // Both enumerations always return true; count is just the size of names.
    names = clsRegistry::StoredValueNames(m_SectionKey);
    count = static_cast<qint32>(names.size());
    return true;
}

bool clsRegistryFileAssociation::EnumerateSections(QStringList& names, qint32& count) const
{
    names = clsRegistry::StoredSubkeyNames(m_SectionKey);
    count = static_cast<qint32>(names.size());
    return true;
}

bool clsRegistryFileAssociation::CreateEXEAssociation(
    const QString& sExePath, const QString& sClassName, const QString& sClassDescription, const QString& sAssociation,
    const QString& sOpenMenuText, bool bSupportPrint, const QString& sPrintMenuText, bool bSupportNew,
    const QString& sNewMenuText, bool bSupportInstall, const QString& sInstallMenuText, qint32 lDefaultIconIndex)
{
    (void)sOpenMenuText;     // the desktop names its open action itself
    (void)lDefaultIconIndex; // icons are not numbered inside an executable here
    // Counts this call's writes only, reset before the early return on an empty path.
    m_FilesWritten = 0;
    // Quotes are added only where missing; the path inside them is what runs.
    QString path = sExePath.trimmed();
    // Example: C:\a b\x.exe becomes "C:\a b\x.exe" and the quotes are then stripped; an input of
    // one lone quote becomes "" and so an empty path.
    if (!path.startsWith(QLatin1Char('"')))
        path.prepend(QLatin1Char('"'));
    if (path.size() < 2 || !path.endsWith(QLatin1Char('"')))
        path.append(QLatin1Char('"'));
    path = path.mid(1, path.size() - 2);
    if (path.trimmed().isEmpty())
        return false;
    // Leaves the object set for a text value on the unnamed value, as later Value calls will see
    // it.
    m_ValueType = REG_SZ;
    m_ValueKey.clear();

    const QString mimeType = MimeTypeOfClass(sClassName);
    const QString id = FileIdOfClass(sClassName);
    QString extension = sAssociation.trimmed().toLower();
    // Leading dots go, so ".TXT" and "..txt" both give the glob *.txt; an empty extension writes
    // no glob.
    while (extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    QString package = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                     "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                                     "  <mime-type type=\"%1\">\n"
                                     "    <comment>%2</comment>\n")
                          .arg(mimeType.toHtmlEscaped(), sClassDescription.toHtmlEscaped());
    if (!extension.isEmpty())
        package += QStringLiteral("    <glob pattern=\"*.%1\"/>\n").arg(extension.toHtmlEscaped());
    package += QStringLiteral("  </mime-type>\n</mime-info>\n");

    const QString program = DesktopExecArgument(path);
    QList<DesktopAction> actions;
    // Actions are listed in the order print, add, new; each gets a default menu text when none is
    // given.
    if (bSupportPrint)
        actions.append({QStringLiteral("print"),
                        WithoutMnemonic(sPrintMenuText.isEmpty() ? QStringLiteral("&Print") : sPrintMenuText),
                        program + QStringLiteral(" /p %f")});
    if (bSupportInstall)
        actions.append({QStringLiteral("add"),
                        WithoutMnemonic(sInstallMenuText.isEmpty() ? QStringLiteral("&Install ") + sAssociation
                                                                   : sInstallMenuText),
                        program + QStringLiteral(" /a %f")});
    if (bSupportNew)
        actions.append({QStringLiteral("new"),
                        WithoutMnemonic(sNewMenuText.isEmpty() ? QStringLiteral("&New") : sNewMenuText),
                        program + QStringLiteral(" /n %f")});
    QString appName = QCoreApplication::applicationName();
    if (appName.isEmpty())
        appName = QFileInfo(path).completeBaseName();
    // Exec ends in %F so the program receives every selected file; NoDisplay keeps the entry out
    // of menus.
    QString desktop = QStringLiteral("[Desktop Entry]\n"
                                     "Type=Application\n"
                                     "Name=%1\n"
                                     "Exec=%2 %F\n"
                                     "MimeType=%3;\n"
                                     "Terminal=false\n"
                                     "NoDisplay=true\n")
                          .arg(DesktopValue(appName), program, mimeType);
    if (!actions.isEmpty()) {
        QStringList ids;
        for (const DesktopAction& action : actions)
            ids.append(action.id);
        // The Actions list ends in ";" as desktop-entry lists do.
        desktop += QStringLiteral("Actions=") + ids.join(QLatin1Char(';')) + QLatin1Char(';') + QLatin1Char('\n');
        for (const DesktopAction& action : actions)
            desktop += ActionGroup(action);
    }

    const QString mimeFolder = DataHome() + QStringLiteral("/mime");
    const qint32 packageWritten =
        WriteWhenChanged(mimeFolder + QStringLiteral("/packages/") + id + QStringLiteral(".xml"), package.toUtf8());
    // A failed package write stops here, so no desktop entry is written for a MIME type that does
    // not exist.
    if (packageWritten < 0)
        return true;
    if (packageWritten > 0) {
        ++m_FilesWritten;
        // The MIME cache is refreshed only when the package changed.
        RunTool(QStringLiteral("update-mime-database"), {mimeFolder});
    }
    const qint32 desktopWritten = WriteWhenChanged(DesktopFilePath(sClassName), desktop.toUtf8());
    if (desktopWritten > 0) {
        ++m_FilesWritten;
        RunTool(QStringLiteral("update-desktop-database"), {ApplicationsFolder()});
    }
    return true;
}

void clsRegistryFileAssociation::CreateAdditionalEXEAssociations(const QString& sClassName, const QStringList& vItems)
{
    // vItems must be whole (name, text, command) triplets, so the loop below never reads past its
    // end.
    if (vItems.isEmpty() || vItems.size() % 3 != 0) {
        RecordError(ErrorInvalidParameterList,
                    QStringLiteral("Invalid parameter list passed to CreateAdditionalEXEAssociations - expected "
                                   "Name/Text/Command"));
        return;
    }
    // SectionKey is left set to the class name after this call.
    m_SectionKey = sClassName;
    const QString file = DesktopFilePath(sClassName);
    QFile existing;
    FileOpenFault fault;
    // The desktop entry from CreateEXEAssociation must exist; the class is not created here.
    if (!OpenRegularFile(existing, file, fault)) {
        RecordError(ErrorClassNotDefined,
                    QStringLiteral("Error - attempt to create additional associations before class defined."));
        return;
    }
    const QString text = QString::fromUtf8(ReadFileCapped(existing, kDesktopFileCap));
    existing.close();

    // The entry split into its groups; a verb given again replaces its action.
    struct Group {
        QString header; // empty for lines ahead of the first group
        QStringList lines;
    };
    QList<Group> groups;
    // A line starting with "[" opens a group; any lines before the first group go into a headless
    // group so they are written back.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            groups.append({line, {}});
        else if (groups.isEmpty())
            groups.append({QString(), {line}});
        else
            groups.last().lines.append(line);
    }
    qsizetype mainGroup = -1;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        // Trailing blank lines are trimmed so that rejoining with one blank line between groups
        // does not let blank lines pile up on every rewrite.
        while (!groups[g].lines.isEmpty() && groups[g].lines.last().trimmed().isEmpty())
            groups[g].lines.removeLast();
        if (groups[g].header == QStringLiteral("[Desktop Entry]"))
            mainGroup = g;
    }
    if (mainGroup < 0) {
        RecordError(ErrorClassNotDefined,
                    QStringLiteral("Error - attempt to create additional associations before class defined."));
        return;
    }
    QStringList ids;
    // mainLines is taken after trimming, so actionsLine indexes the same list that is rewritten
    // below.
    const QStringList mainLines = groups.at(mainGroup).lines;
    qsizetype actionsLine = -1;
    for (qsizetype l = 0; l < mainLines.size(); ++l) {
        // When several Actions lines exist, the last one supplies the ids and is the one replaced.
        if (mainLines.at(l).startsWith(QStringLiteral("Actions="))) {
            actionsLine = l;
            ids = mainLines.at(l).mid(8).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        }
    }
    QList<Group> added;
    for (qsizetype i = 0; i + 2 < vItems.size(); i += 3) {
        const QString id = ActionId(vItems.at(i));
        const QString header = QStringLiteral("[Desktop Action ") + id + QLatin1Char(']');
        // Any old group for this verb is dropped, as is one added earlier in this call, so the
        // last triplet for a verb wins.
        for (qsizetype g = groups.size() - 1; g >= 0; --g) {
            if (groups.at(g).header == header)
                groups.removeAt(g);
        }
        for (qsizetype g = added.size() - 1; g >= 0; --g) {
            if (added.at(g).header == header)
                added.removeAt(g);
        }
        added.append({header,
                      {QStringLiteral("Name=") + DesktopValue(WithoutMnemonic(vItems.at(i + 1))),
                       QStringLiteral("Exec=") + CommandExec(vItems.at(i + 2))}});
        // Existing ids keep their order; new ones are appended once.
        if (!ids.contains(id))
            ids.append(id);
    }
    groups.append(added);
    for (Group& group : groups) {
        if (group.header != QStringLiteral("[Desktop Entry]"))
            continue;
        const QString actions = QStringLiteral("Actions=") + ids.join(QLatin1Char(';')) + QLatin1Char(';');
        if (actionsLine >= 0)
            group.lines[actionsLine] = actions;
        else
            group.lines.append(actions);
    }
    QStringList blocks;
    for (const Group& group : groups) {
        QStringList lines = group.lines;
        if (!group.header.isEmpty())
            lines.prepend(group.header);
        // Each block ends in a line break and blocks are joined with another, leaving one blank
        // line between groups.
        blocks.append(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
    const QString joined = blocks.join(QLatin1Char('\n'));
    // The desktop cache is refreshed only when the entry changed.
    if (WriteWhenChanged(file, joined.toUtf8()) > 0)
        RunTool(QStringLiteral("update-desktop-database"), {ApplicationsFolder()});
}

} // namespace sorvala
