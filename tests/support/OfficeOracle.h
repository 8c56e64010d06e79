#pragma once
#include <QString>
#include <QStringList>

namespace sorvala::test {

// Converts office files with LibreOffice run headless, all in one run, with
// LC_ALL=C.UTF-8 and a profile and a TMPDIR of the call's own in a folder of
// the test's runtime folder:
//   soffice --headless --norestore -env:UserInstallation=<profile>
//           --convert-to <target> --outdir <outDir> <files>
// The run is watched as RunProcessTree watches it (ProcessTreeRun.h): a
// limit on the processor time its processes use, not on the clock. When the
// call returns, none of its processes is left and nothing of it but outDir.
// Returns the files the run wrote into outDir (sorted). A missing soffice, a
// run ended at a limit or no output fails the current test (never skips it);
// so does a call in a run that leaves the reading to another (below), which
// starts nothing.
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
