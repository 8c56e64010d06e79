#include "OfficeOracle.h"
#include "ProcessTreeRun.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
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
    // The one check of the run's choice: a test that reads before asking
    // starts no office program, it fails.
    if (OfficeReaderSkipped()) {
        ADD_FAILURE() << "this run leaves LibreOffice's reading to another (SORVALA_OFFICE_READER=skip): "
                         "the test must skip before it reads";
        return {};
    }
    const QString program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (program.isEmpty()) {
        ADD_FAILURE() << "soffice is not installed (scripts/install-deps.sh installs LibreOffice)";
        return {};
    }
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    // Everything the office program writes besides the converted files goes
    // into one folder of this call's own: its profile, and its temporary
    // files through TMPDIR. The folder goes once none of its processes is left.
    QTemporaryDir work(runtime + QStringLiteral("/office-XXXXXX"));
    if (!work.isValid()) {
        ADD_FAILURE() << "no folder for the office run in " << runtime.toStdString();
        return {};
    }
    const QString profile = work.filePath(QStringLiteral("profile"));
    const QString temporary = work.filePath(QStringLiteral("tmp"));
    QDir().mkpath(temporary);
    QDir().mkpath(outDir);
    QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                          QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                          QStringLiteral("--convert-to"), target, QStringLiteral("--outdir"), outDir};
    arguments += files;
    const ProcessTreeRun run =
        RunProcessTree(program, arguments, {QStringLiteral("LC_ALL=C.UTF-8"), QStringLiteral("TMPDIR=") + temporary});
    if (!work.remove())
        ADD_FAILURE() << "the office run's folder " << work.path().toStdString() << " could not be removed";
    if (!run.started) {
        ADD_FAILURE() << "soffice could not be started";
        return {};
    }
    if (!run.stopped.isEmpty()) {
        ADD_FAILURE() << "soffice was ended: " << run.stopped.toStdString() << ": " << run.output.toStdString();
        return {};
    }
    const QStringList written = QDir(outDir).entryList(QDir::Files, QDir::Name);
    if (written.isEmpty())
        ADD_FAILURE() << "soffice wrote nothing: " << run.output.toStdString();
    return written;
}

} // namespace sorvala::test
