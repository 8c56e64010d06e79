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

// True when this run leaves LibreOffice's reading to another run of the same
// tests (environment SORVALA_OFFICE_READER=skip): the German-locale pass and the
// sanitizer tree, which write the same files and would each pay seconds of
// office start-up per check. A test skips (GTEST_SKIP) at the reading, after
// its own checks of the written file.
bool OfficeReaderSkipped();

// The CSV target that writes every sheet to its own file "<name>-<sheet>.csv"
// (UTF-8, comma-separated, texts in double quotes, numbers as shown).
QString OfficeCsvEverySheet();

} // namespace sorvala::test
