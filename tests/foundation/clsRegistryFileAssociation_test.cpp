/*
 * Tests clsRegistryFileAssociation, which reads and writes registry-style values addressed by a
 * class key, a section path and a value name, and writes file associations as a desktop entry plus
 * a MIME package under XDG_DATA_HOME. Value tests run inside a ScopedSettingsFolder. Association
 * tests point XDG_DATA_HOME at a fresh temporary directory through ScopedEnv. Values are written
 * by one object and read back by a fresh one built the same way, so each check sees what was
 * stored, not what a single object remembered. Desktop entries are also run through
 * desktop-file-validate where it is installed.
 */
#include "platform/clsRegistryFileAssociation.h"
#include "support/ScopedSettingsFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

using Reg = clsRegistryFileAssociation;

// Sets an environment variable for the scope's life.
class ScopedEnv {
public:
    // Records whether the variable was set, and its old value, before overwriting it, so the
    // destructor can restore it exactly.
    ScopedEnv(const char* name, const QByteArray& value)
        : m_Name(name), m_Had(qEnvironmentVariableIsSet(name)), m_Old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // A variable that was unset is removed rather than set to an empty value, so code that
        // checks whether it exists sees the original state.
        if (m_Had)
            qputenv(m_Name, m_Old);
        else
            qunsetenv(m_Name);
    }

private:
    // Only the pointer is kept. Every use here passes a string literal, which outlives the object.
    const char* m_Name;
    bool m_Had;
    QByteArray m_Old;
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that can't be opened reads as empty bytes, so a missing file fails the later contains
    // checks instead of aborting the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists every file path below folder, recursing into subfolders. Folders themselves are not
// listed, so a tree with no files gives an empty list, which is how a refused association is shown
// to have written nothing.
QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (info.isDir())
            files += FilesBelow(info.filePath());
        else
            files.append(info.filePath());
    }
    return files;
}

// desktop-file-validate's verdict, or an empty text when the file passes or the
// tool is not installed.
QString ValidationProblems(const QString& desktopFile)
{
    const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // A missing tool counts as a pass, so this check only has effect on machines where
    // desktop-file-validate exists.
    if (validate.isEmpty())
        return QString();
    QProcess process;
    process.start(validate, {desktopFile});
    // The wait is at most 60000 ms, and a timeout is reported as a problem text rather than a
    // pass.
    if (!process.waitForFinished(60000))
        return QStringLiteral("desktop-file-validate did not finish");
    const QString output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    // Exit code 0 gives an empty text even if warnings were printed. Any other code gives stdout
    // and stderr joined, with the code appended.
    return process.exitCode() == 0 ? QString() : output + QStringLiteral(" (exit code ") + QString::number(process.exitCode()) + QLatin1Char(')');
}

// Returns an object addressing one value under HKEY_CURRENT_USER. Readers pass type 0 and then
// read ValueType to learn which type was stored.
Reg ValueAt(const QString& section, const QString& name, qint32 type)
{
    Reg reg;
    reg.ClassKey(Reg::HKEY_CURRENT_USER);
    reg.SectionKey(section);
    reg.ValueKey(name);
    reg.ValueType(type);
    return reg;
}

} // namespace

TEST(clsRegistryFileAssociation, TextsAreStoredExpandableOnlyWhenTheyHoldAReference)
{
    test::ScopedSettingsFolder settings;
    // Setting the variable gives the first case a known expansion, and ScopedEnv restores the
    // previous state at scope end.
    ScopedEnv env("SORVALA_TEST_FOLDER", "/tmp/here");
    struct Case {
        const char* text;
        qint32 typeGiven;
        qint32 typeStored;
        const char* readBack;
    };
    // The stored type follows the text, not the type asked for: REG_EXPAND_SZ when the text holds
    // a %name% pair, REG_SZ otherwise. So "50%" with a single % is stored as REG_SZ even when
    // asked for as expandable text, and "plain" is stored as REG_SZ although REG_EXPAND_SZ was
    // requested.
    const Case cases[] = {
        {"%SORVALA_TEST_FOLDER%\\x", Reg::REG_SZ, Reg::REG_EXPAND_SZ, "/tmp/here\\x"},
        {"%TEMP%\\x", Reg::REG_SZ, Reg::REG_EXPAND_SZ, nullptr}, // the machine decides what TEMP holds
        {"50%", Reg::REG_SZ, Reg::REG_SZ, "50%"},
        {"%%x", Reg::REG_SZ, Reg::REG_SZ, "%%x"},
        {"%%x%", Reg::REG_SZ, Reg::REG_EXPAND_SZ, "%%x%"},
        {"plain", Reg::REG_EXPAND_SZ, Reg::REG_SZ, "plain"},
        {"a %NOT_SET_ANYWHERE_42% b", Reg::REG_EXPAND_SZ, Reg::REG_EXPAND_SZ, "a %NOT_SET_ANYWHERE_42% b"},
        {"%NOT_SET_ANYWHERE_42%SORVALA_TEST_FOLDER%", Reg::REG_SZ, Reg::REG_EXPAND_SZ,
         "%NOT_SET_ANYWHERE_42/tmp/here"},
        {"", Reg::REG_SZ, Reg::REG_SZ, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Reg writer = ValueAt(QStringLiteral("Software\\Test\\Texts"), QStringLiteral("Path"), c.typeGiven);
        // Every case writes the same value name, so each read sees only this case's write.
        ASSERT_TRUE(writer.Value_Set(QString::fromUtf8(c.text)));
        Reg reader = ValueAt(QStringLiteral("Software\\Test\\Texts"), QStringLiteral("Path"), 0);
        // Reading expands the names that are set and keeps unset ones as written. In
        // "%NOT_SET_ANYWHERE_42%SORVALA_TEST_FOLDER%", the unset name keeps its opening % and its
        // text, and its closing % then opens the next name, which expands to /tmp/here.
        const QVariant value = reader.Value();
        EXPECT_EQ(reader.ValueType(), c.typeStored);
        // A null readBack skips the text comparison, for TEMP whose value depends on the machine;
        // the stored type is still checked above.
        if (c.readBack) {
            EXPECT_EQ(value.toString(), QString::fromUtf8(c.readBack));
        }
    }
}

TEST(clsRegistryFileAssociation, NumbersBytesAndMissingValues)
{
    test::ScopedSettingsFolder settings;
    const QString section = QStringLiteral("Software\\Test\\Values");

    // Nothing stored: the default, and the type stays as it was.
    Reg missing = ValueAt(section, QStringLiteral("Nothing"), Reg::REG_BINARY);
    // A value that was never written returns the Default text, and the REG_BINARY type set here is
    // left as it was.
    missing.Default(QStringLiteral("fallback"));
    EXPECT_EQ(missing.Value(), QVariant(QStringLiteral("fallback")));
    EXPECT_EQ(missing.ValueType(), Reg::REG_BINARY);

    struct Case {
        const char* label;
        qint32 type;
        QVariant value;
        bool result;
        qint32 typeStored; // 0: nothing written
        QVariant readBack;
    };
    // A 16-bit number is widened to 32 bits. A big-endian request is stored as a plain REG_DWORD
    // holding the same number. A text or a double given as REG_DWORD reports success but writes
    // nothing. Binary bytes read back with one zero byte added, so 01 00 FF becomes 01 00 FF 00. A
    // text for REG_BINARY, a type of 0 and REG_MULTI_SZ are refused.
    const Case cases[] = {
        {"32-bit number", Reg::REG_DWORD, QVariant(qint32(-123456)), true, Reg::REG_DWORD, QVariant(qint32(-123456))},
        {"16-bit number", Reg::REG_DWORD, QVariant::fromValue(qint16(-7)), true, Reg::REG_DWORD, QVariant(qint32(-7))},
        {"big-endian is written in machine order", Reg::REG_DWORD_BIG_ENDIAN, QVariant(qint32(0x01020304)), true,
         Reg::REG_DWORD, QVariant(qint32(0x01020304))},
        {"a text as a number is passed over", Reg::REG_DWORD, QVariant(QStringLiteral("12")), true, 0, QVariant()},
        {"a double as a number is passed over", Reg::REG_DWORD, QVariant(2.5), true, 0, QVariant()},
        {"bytes come back with one zero more", Reg::REG_BINARY, QVariant(QByteArray("\x01\x00\xff", 3)), true,
         Reg::REG_BINARY, QVariant(QByteArray("\x01\x00\xff\x00", 4))},
        {"binary needs bytes", Reg::REG_BINARY, QVariant(QStringLiteral("ab")), false, 0, QVariant()},
        {"no type", 0, QVariant(QStringLiteral("x")), false, 0, QVariant()},
        {"a list of texts is not written", Reg::REG_MULTI_SZ, QVariant(QStringLiteral("a")), false, 0, QVariant()},
    };
    // Each case gets its own value name (V1, V2, …), so a case that writes nothing can't read back
    // an earlier case's value.
    qint32 n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString name = QStringLiteral("V") + QString::number(++n);
        Reg writer = ValueAt(section, name, c.type);
        EXPECT_EQ(writer.Value_Set(c.value), c.result);
        Reg reader = ValueAt(section, name, 0);
        // The "none" default separates an unwritten value from any value actually stored.
        reader.Default(QStringLiteral("none"));
        const QVariant back = reader.Value();
        if (c.typeStored == 0) {
            EXPECT_EQ(back, QVariant(QStringLiteral("none")));
            // When nothing was found, the reader's type stays at the 0 it was given.
            EXPECT_EQ(reader.ValueType(), 0);
        } else {
            EXPECT_EQ(reader.ValueType(), c.typeStored);
            EXPECT_EQ(back, c.readBack);
        }
    }
}

TEST(clsRegistryFileAssociation, KeysEnumerationsAndErrors)
{
    test::ScopedSettingsFolder settings;
    // The error source is expected to be the test executable's name without its last suffix,
    // followed by ".cRegistry".
    const QString source = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                           + QStringLiteral(".cRegistry");
    Reg reg;
    reg.ClassKey(Reg::HKEY_LOCAL_MACHINE);
    reg.SectionKey(QStringLiteral("Software\\Test\\Empty"));
    EXPECT_FALSE(reg.KeyExists());
    ASSERT_TRUE(reg.CreateKey());
    EXPECT_TRUE(reg.KeyExists());
    // names starts non-empty and count at -1, which shows that EnumerateValues clears the list and
    // sets the count even for an empty key.
    QStringList names{QStringLiteral("stale")};
    qint32 count = -1;
    EXPECT_TRUE(reg.EnumerateValues(names, count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(names.isEmpty());

    // An empty value name addresses the key's unnamed value, which the enumeration lists as an
    // empty string.
    Reg values = ValueAt(QStringLiteral("Software\\Test\\Full"), QString(), Reg::REG_SZ);
    ASSERT_TRUE(values.Value_Set(QStringLiteral("unnamed")));
    values.ValueKey(QStringLiteral("Named"));
    ASSERT_TRUE(values.Value_Set(QStringLiteral("named")));
    EXPECT_TRUE(values.EnumerateValues(names, count));
    // Sorted before comparing, because the enumeration order is not part of what is checked.
    names.sort();
    EXPECT_EQ(names, (QStringList{QString(), QStringLiteral("Named")}));
    EXPECT_EQ(count, 2);
    values.ValueKey(QString());
    EXPECT_EQ(values.Value(), QVariant(QStringLiteral("unnamed")));

    // Both subkeys are expected here, although "Full" was written through an object set to
    // HKEY_CURRENT_USER and this one is set to HKEY_LOCAL_MACHINE.
    reg.SectionKey(QStringLiteral("Software\\Test"));
    EXPECT_TRUE(reg.EnumerateSections(names, count));
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Empty"), QStringLiteral("Full")}));
    EXPECT_EQ(count, 2);
    reg.SectionKey(QStringLiteral("Software\\Nowhere"));
    // A missing section still enumerates successfully, with a count of 0.
    EXPECT_TRUE(reg.EnumerateSections(names, count));
    EXPECT_EQ(count, 0);

    // Deleting the last value keeps its key.
    values.ValueKey(QStringLiteral("Named"));
    EXPECT_TRUE(values.DeleteValue());
    values.ValueKey(QString());
    EXPECT_TRUE(values.DeleteValue());
    EXPECT_TRUE(values.KeyExists());

    struct Case {
        const char* label;
        const char* section;
        const char* value;
        bool (Reg::*operation)();
        const char* description;
    };
    // Each failure must report the number 26001, the source above and exactly the description
    // given, quoting and punctuation included.
    const Case cases[] = {
        {"value not there", "Software\\Test\\Full", "Gone", &Reg::DeleteValue,
         "Failed to delete registry Key: '-2147483646',Section: 'Software\\Test\\Full',Key: 'Gone"},
        {"key not there for a value", "Software\\Nowhere", "x", &Reg::DeleteValue,
         "Failed to open key '-2147483646',Section: 'Software\\Nowhere' for delete access"},
        {"key not there", "Software\\Nowhere", "", &Reg::DeleteKey,
         "Failed to delete registry Key: '-2147483646',Section: 'Software\\Nowhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Reg failing;
        failing.ClassKey(Reg::HKEY_LOCAL_MACHINE);
        failing.SectionKey(QString::fromUtf8(c.section));
        failing.ValueKey(QString::fromUtf8(c.value));
        // Calling through a member-function pointer lets one loop cover both DeleteValue and
        // DeleteKey.
        EXPECT_FALSE((failing.*c.operation)());
        EXPECT_EQ(failing.LastErrorNumber(), 26001);
        EXPECT_EQ(failing.LastErrorSource(), source);
        EXPECT_EQ(failing.LastErrorDescription(), QString::fromUtf8(c.description));
    }

    reg.SectionKey(QStringLiteral("Software\\Test"));
    // Deleting Software\Test also removes the "Full" subkey. "Named" then reads back as an empty
    // QVariant, because no default was set on this object.
    EXPECT_TRUE(reg.DeleteKey());
    EXPECT_FALSE(reg.KeyExists());
    values.ValueKey(QStringLiteral("Named"));
    EXPECT_EQ(values.Value(), QVariant());
}

TEST(clsRegistryFileAssociation, AnAssociationNeedsAPathAndQuotesItOnce)
{
    struct Case {
        const char* path;
        bool result;
        const char* exec; // the desktop entry's Exec line; nullptr: nothing written
    };
    // A path that is empty, blank or made only of quote marks is refused, and no file is written.
    // Surrounding spaces and quotes are stripped and the path is quoted exactly once, so an
    // unmatched leading quote is dropped too.
    const Case cases[] = {
        {"", false, nullptr},
        {"   ", false, nullptr},
        {"\"", false, nullptr},
        {"\"\"", false, nullptr},
        {"/opt/my apps/sorvala", true, "Exec=\"/opt/my apps/sorvala\" %F\n"},
        {"  \"/opt/my apps/sorvala\"  ", true, "Exec=\"/opt/my apps/sorvala\" %F\n"},
        {"\"/opt/sorvala", true, "Exec=\"/opt/sorvala\" %F\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // Each case gets a fresh XDG_DATA_HOME, so files left by one case can't satisfy another.
        ScopedEnv home("XDG_DATA_HOME", QFile::encodeName(dir.path()));
        Reg reg;
        EXPECT_EQ(reg.CreateEXEAssociation(QString::fromUtf8(c.path), QStringLiteral("Test4.DataFile"),
                                           QStringLiteral("Test Data File"), QStringLiteral("TZB")),
                  c.result);
        if (!c.exec) {
            EXPECT_EQ(FilesBelow(dir.path()), QStringList());
            continue;
        }
        // An accepted association writes two files: the desktop entry under applications/ and the
        // MIME package under mime/packages/.
        EXPECT_EQ(reg.FilesWritten(), 2);
        // File names are the class name lowercased with "." turned into "-", so Test4.DataFile
        // becomes test4-datafile. The MIME type is application/x- followed by that name, and the
        // extension "TZB" becomes the glob *.tzb.
        const QByteArray desktop = ReadAll(dir.filePath(QStringLiteral("applications/test4-datafile.desktop")));
        EXPECT_TRUE(desktop.contains(c.exec)) << desktop.toStdString();
        EXPECT_TRUE(desktop.contains("MimeType=application/x-test4-datafile;\n"));
        EXPECT_FALSE(desktop.contains("Actions=")); // no verb was asked for
        const QByteArray package = ReadAll(dir.filePath(QStringLiteral("mime/packages/test4-datafile.xml")));
        EXPECT_TRUE(package.contains("<mime-type type=\"application/x-test4-datafile\">")) << package.toStdString();
        EXPECT_TRUE(package.contains("<comment>Test Data File</comment>"));
        EXPECT_TRUE(package.contains("<glob pattern=\"*.tzb\"/>"));
    }
}

TEST(clsRegistryFileAssociation, VerbsBecomeDesktopActionsThatTheDesktopAccepts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedEnv home("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    const QString desktopFile = dir.filePath(QStringLiteral("applications/test4-sessionfile.desktop"));
    Reg reg;
    // The path holds a "%" and the description holds <, > and &. This tests escaping in both the
    // desktop file and the XML package.
    ASSERT_TRUE(reg.CreateEXEAssociation(QStringLiteral("/opt/50% off/tool"), QStringLiteral("Test4.SessionFile"),
                                         QStringLiteral("Test <Session> & File"), QStringLiteral(".SV4"),
                                         QStringLiteral("&Open"), true, QString(), true, QStringLiteral("Make &New"),
                                         true, QString(), 0));
    const QByteArray desktop = ReadAll(desktopFile);
    // In an Exec line a literal % must be written %%, so "50% off" becomes "50%% off" while the
    // field codes %F and %f stay as they are.
    EXPECT_TRUE(desktop.contains("Exec=\"/opt/50%% off/tool\" %F\n")) << desktop.toStdString();
    // The three requested verbs become actions in the order print, add, new. Names lose their "&"
    // marks, so "Make &New" becomes "Make New", and the add action's name carries the extension as
    // given, ".SV4".
    EXPECT_TRUE(desktop.contains("Actions=print;add;new;\n"));
    EXPECT_TRUE(desktop.contains("[Desktop Action print]\nName=Print\nExec=\"/opt/50%% off/tool\" /p %f\n"));
    EXPECT_TRUE(desktop.contains("[Desktop Action add]\nName=Install .SV4\nExec=\"/opt/50%% off/tool\" /a %f\n"));
    EXPECT_TRUE(desktop.contains("[Desktop Action new]\nName=Make New\nExec=\"/opt/50%% off/tool\" /n %f\n"));
    const QByteArray package = ReadAll(dir.filePath(QStringLiteral("mime/packages/test4-sessionfile.xml")));
    // The MIME comment is XML-escaped as &lt;, &gt; and &amp;. The glob uses the extension
    // lowercased, without its leading dot.
    EXPECT_TRUE(package.contains("<comment>Test &lt;Session&gt; &amp; File</comment>")) << package.toStdString();
    EXPECT_TRUE(package.contains("<glob pattern=\"*.sv4\"/>"));
    EXPECT_EQ(ValidationProblems(desktopFile), QString());

    // Verbs added later: a bad list and an unknown class are refused and recorded.
    Reg more;
    // A one-item list is refused with ErrorInvalidParameterList. The accepted call below passes
    // verb, label and command triples.
    more.CreateAdditionalEXEAssociations(QStringLiteral("Test4.SessionFile"), {QStringLiteral("edit")});
    EXPECT_EQ(more.LastErrorNumber(), Reg::ErrorInvalidParameterList);
    // A well-formed triple for a class that has no desktop entry yet is refused with
    // ErrorClassNotDefined, and no file is created for it.
    more.CreateAdditionalEXEAssociations(QStringLiteral("Test4.Unknown"),
                                         {QStringLiteral("edit"), QStringLiteral("&Edit"), QStringLiteral("x \"%1\"")});
    EXPECT_EQ(more.LastErrorNumber(), Reg::ErrorClassNotDefined);
    EXPECT_EQ(more.LastErrorDescription(),
              QStringLiteral("Error - attempt to create additional associations before class defined."));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("applications/test4-unknown.desktop"))));

    Reg added;
    // The new verb "edit" is appended to Actions, and the existing print section is replaced, not
    // duplicated. A quoted or bare "%1" in a command becomes %f without quotes, and the literal
    // "100%" is escaped to "100%%".
    added.CreateAdditionalEXEAssociations(
        QStringLiteral("Test4.SessionFile"),
        {QStringLiteral("edit"), QStringLiteral("&Edit"), QStringLiteral("\"/opt/editor\" --at 100% \"%1\""),
         QStringLiteral("print"), QStringLiteral("Print &Twice"), QStringLiteral("\"/opt/printer\" %1")});
    EXPECT_EQ(added.LastErrorNumber(), 0);
    const QByteArray extended = ReadAll(desktopFile);
    EXPECT_TRUE(extended.contains("Actions=print;add;new;edit;\n")) << extended.toStdString();
    EXPECT_TRUE(extended.contains("[Desktop Action edit]\nName=Edit\nExec=\"/opt/editor\" --at 100%% %f\n"));
    EXPECT_TRUE(extended.contains("[Desktop Action print]\nName=Print Twice\nExec=\"/opt/printer\" %f\n"));
    EXPECT_EQ(extended.count("[Desktop Action print]"), 1);
    // The extended file must still pass desktop-file-validate where the tool is installed.
    EXPECT_EQ(ValidationProblems(desktopFile), QString());
}
