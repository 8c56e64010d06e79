/*
 * Tests desktop registration of the data and session file types under a temporary XDG_DATA_HOME.
 * RegisterFileAssociations writes a MIME package and a .desktop entry for each type and returns 4.
 * A second call returns 0 and leaves every timestamp unchanged. When desktop-file-validate or
 * update-mime-database is installed, the entries are validated and the built MIME database must
 * list the .tzb and .sv4 globs. DesktopExecLine's quoting and escaping is checked by table.
 */
#include "app/modFileAssociations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {
QByteArray ReadAssociationFile(const QString& path)
{
    QFile file(path);
    // A missing file gives an empty array, so the content checks fail rather than the test
    // stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Points XDG_DATA_HOME at a folder of its own for the test's life.
class ScopedDataHome {
public:
    // The old value is kept and written back when the object is destroyed.
    explicit ScopedDataHome(const QString& path) : m_Old(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", path.toLocal8Bit()); }
    ~ScopedDataHome() { qputenv("XDG_DATA_HOME", m_Old); }

private:
    QByteArray m_Old;
};
} // namespace

TEST(FileAssociations, WritesBothTypesOnceAndTheDesktopKnowsThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedDataHome home(dir.path());
    const QString exe = QStringLiteral("/opt/my apps/sorvala");
    // Two files, a package and a desktop entry, for each of the two types.
    EXPECT_EQ(RegisterFileAssociations(exe), 4);
    const QStringList desktopFiles{dir.filePath(QStringLiteral("applications/sorvala4-datafile.desktop")),
                                   dir.filePath(QStringLiteral("applications/sorvala4-sessionfile.desktop"))};
    const QStringList packages{dir.filePath(QStringLiteral("mime/packages/sorvala4-datafile.xml")),
                               dir.filePath(QStringLiteral("mime/packages/sorvala4-sessionfile.xml"))};
    const char* mimeTypes[] = {"MimeType=application/x-sorvala4-datafile;\n",
                               "MimeType=application/x-sorvala4-sessionfile;\n"};
    QList<QDateTime> written;
    for (qsizetype i = 0; i < 2; ++i) {
        SCOPED_TRACE(desktopFiles[i].toStdString());
        const QByteArray desktop = ReadAssociationFile(desktopFiles[i]);
        // A path with a blank is quoted, and %F lets the desktop pass several files at once.
        EXPECT_TRUE(desktop.contains("Exec=\"/opt/my apps/sorvala\" %F\n")) << desktop.toStdString();
        EXPECT_TRUE(desktop.contains(mimeTypes[i]));
        EXPECT_FALSE(desktop.contains("Actions=")); // no print, add or new verb
        ASSERT_TRUE(QFileInfo::exists(packages[i]));
        // Stored as package then desktop entry for each type, the order of the comparison after
        // the second call.
        written << QFileInfo(packages[i]).lastModified() << QFileInfo(desktopFiles[i]).lastModified();
        const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (!validate.isEmpty()) {
            QProcess process;
            process.start(validate, {desktopFiles[i]});
            // The validator gets up to 60 seconds; its output is shown on failure.
            ASSERT_TRUE(process.waitForFinished(60000));
            EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();
        }
    }
    EXPECT_EQ(RegisterFileAssociations(exe), 0); // a second start leaves every file untouched
    EXPECT_EQ((QList<QDateTime>{QFileInfo(packages[0]).lastModified(), QFileInfo(desktopFiles[0]).lastModified(),
                                QFileInfo(packages[1]).lastModified(), QFileInfo(desktopFiles[1]).lastModified()}),
              written);
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
        const QByteArray globs = ReadAssociationFile(dir.filePath(QStringLiteral("mime/globs2")));
        EXPECT_TRUE(globs.contains("application/x-sorvala4-datafile:*.tzb")) << globs.toStdString();
        EXPECT_TRUE(globs.contains("application/x-sorvala4-sessionfile:*.sv4")) << globs.toStdString();
        const QByteArray type = ReadAssociationFile(dir.filePath(QStringLiteral("mime/application/x-sorvala4-datafile.xml")));
        EXPECT_TRUE(type.contains("Tressel Data File")) << type.toStdString();
    }
}

TEST(FileAssociations, ExecQuotesBlanksAndEscapesSpecialCharacters)
{
    struct Case {
        const char* path;
        const char* exec;
    };
    const Case cases[] = {
        {"/usr/bin/sorvala", R"("/usr/bin/sorvala" %F)"},
        {"/opt/my apps/sorvala", R"("/opt/my apps/sorvala" %F)"},
        {"/opt/50%/sorvala", R"("/opt/50%%/sorvala" %F)"},
        {"/opt/a\"b$c/sorvala", R"("/opt/a\\"b\\$c/sorvala" %F)"},
        {"/opt/a\\b/sorvala", R"("/opt/a\\\\b/sorvala" %F)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(DesktopExecLine(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec));
    }
}
