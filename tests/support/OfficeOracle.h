#pragma once
#include <QString>
#include <QStringList>

namespace sorvala::test {

// Converts office files with LibreOffice run headless, all in one run, with a
// private profile in the test's runtime folder and LC_ALL=C.UTF-8:
//   soffice --headless --norestore -env:UserInstallation=<profile>
//           --convert-to <target> --outdir <outDir> <files>
// Returns the files the run wrote into outDir (sorted). A missing soffice, a
// run over 120 s or no output fails the current test (never skips it).
QStringList ConvertWithOffice(const QStringList& files, const QString& target, const QString& outDir);

// The CSV target that writes every sheet to its own file "<name>-<sheet>.csv"
// (UTF-8, comma-separated, texts in double quotes, numbers as shown).
QString OfficeCsvEverySheet();

} // namespace sorvala::test
