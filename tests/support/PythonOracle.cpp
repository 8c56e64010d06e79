#include "support/PythonOracle.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace sorvala::test {

QByteArray RunPythonOracle(const QString& script, const QByteArray& input)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    if (!python.waitForStarted(60000)) {
        ADD_FAILURE() << "python3 oracle did not start";
        return {};
    }
    python.write(input);
    python.closeWriteChannel();
    // The limit only guards against a hung interpreter: reading a large workbook
    // with openpyxl on a busy machine has taken over a minute.
    if (!python.waitForFinished(300000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        ADD_FAILURE() << "python3 oracle failed: " << python.readAllStandardError().toStdString();
        return {};
    }
    return python.readAllStandardOutput();
}

} // namespace sorvala::test
