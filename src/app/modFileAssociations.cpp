#include "app/modFileAssociations.h"

#include "app/modBrintelDebugLogger.h"
#include "foundation/modFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace sorvala {

namespace {
QString DataHome()
{
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        home = QDir::homePath() + QStringLiteral("/.local/share");
    return home;
}

QByteArray MimePackage()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"application/x-sorvala4-datafile\">\n"
        "    <comment>Tressel Data File</comment>\n"
        "    <glob pattern=\"*.tzb\"/>\n"
        "  </mime-type>\n"
        "  <mime-type type=\"application/x-sorvala4-sessionfile\">\n"
        "    <comment>Tressel Session File</comment>\n"
        "    <glob pattern=\"*.sv4\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n");
}

// Writes the file only when its content differs; true when it was written.
bool WriteWhenChanged(const QString& path, const QByteArray& bytes)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
        return false;
    existing.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString message;
    if (!SaveFileContents(path, bytes, message)) {
        DebugLog(QStringLiteral("File associations: ") + message);
        return false;
    }
    return true;
}

void RunTool(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        process.kill();
}
} // namespace

QString DesktopExecLine(const QString& executablePath)
{
    // Inside double quotes the desktop-entry rules escape ", `, $ and \ with a
    // backslash; a literal % is written %%. The file format escapes \ once more.
    QString quoted;
    for (const QChar c : executablePath) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += QLatin1Char('\\');
        if (c == u'%')
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + quoted + QStringLiteral("\" %F");
}

qint32 RegisterFileAssociations(const QString& executablePath)
{
    const QString exe = executablePath.isEmpty() ? QCoreApplication::applicationFilePath() : executablePath;
    const QString dataHome = DataHome();
    const QString mimeFolder = dataHome + QStringLiteral("/mime");
    const QString applications = dataHome + QStringLiteral("/applications");
    const QByteArray desktop = QStringLiteral("[Desktop Entry]\n"
                                              "Type=Application\n"
                                              "Name=Sorvala\n"
                                              "Exec=%1\n"
                                              "MimeType=application/x-sorvala4-datafile;application/x-sorvala4-sessionfile;\n"
                                              "Terminal=false\n"
                                              "NoDisplay=true\n")
                                   .arg(DesktopExecLine(exe))
                                   .toUtf8();
    qint32 written = 0;
    if (WriteWhenChanged(mimeFolder + QStringLiteral("/packages/sorvala4.xml"), MimePackage())) {
        ++written;
        RunTool(QStringLiteral("update-mime-database"), {mimeFolder});
    }
    if (WriteWhenChanged(applications + QStringLiteral("/sorvala4.desktop"), desktop)) {
        ++written;
        RunTool(QStringLiteral("update-desktop-database"), {applications});
    }
    return written;
}

} // namespace sorvala
