#pragma once
#include <QByteArray>
#include <QString>

namespace sorvala::test {

// Runs a python script with Debian's interpreter (which has numpy), feeding `input`
// on standard input; returns standard output. Fails the current test when the
// interpreter is missing or the script exits with an error.
QByteArray RunPythonOracle(const QString& script, const QByteArray& input = QByteArray());

} // namespace sorvala::test
