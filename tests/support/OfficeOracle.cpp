#include "OfficeOracle.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

namespace sorvala::test {

QString OfficeCsvEverySheet()
{
    // Filter options: comma, double quote, UTF-8, from row 1, no column formats,
    // default language, quoted texts, detect numbers off, cells as shown,
    // formulas off, no trailing blanks, sheet -1 (each to its own file).
    return QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,false,true,false,false,-1");
}

bool OfficeReaderSkipped()
{
    return qEnvironmentVariable("SORVALA_OFFICE_READER") == QLatin1String("skip");
}

QStringList ConvertWithOffice(const QStringList& files, const QString& target, const QString& outDir)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (program.isEmpty()) {
        ADD_FAILURE() << "soffice is not installed (scripts/install-deps.sh installs LibreOffice)";
        return {};
    }
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    const QString profile = runtime + QStringLiteral("/office-profile-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(outDir);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                          QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                          QStringLiteral("--convert-to"), target, QStringLiteral("--outdir"), outDir};
    arguments += files;
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished(60000);
        ADD_FAILURE() << "soffice did not finish within 120 s: " << process.readAll().toStdString();
        return {};
    }
    const QStringList written = QDir(outDir).entryList(QDir::Files, QDir::Name);
    if (written.isEmpty())
        ADD_FAILURE() << "soffice wrote nothing: " << process.readAll().toStdString();
    QDir(profile).removeRecursively();
    return written;
}

} // namespace sorvala::test
