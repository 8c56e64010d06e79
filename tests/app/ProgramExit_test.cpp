// The end of the program: a process whose session holds data files returns from
// main and goes through its exit handlers without a fault.
#include "support/SampleFiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ProgramExit, ASessionWithDataFilesEndsCleanly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(sorvala::test::WriteSampleFiles(dir.path()));
    const QStringList names = QDir(dir.path()).entryList({QStringLiteral("*.tzb")}, QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 2);
    QProcess copy;
    copy.setProgram(QStringLiteral(SORVALA_EXIT_COPY));
    copy.setArguments({QDir(dir.path()).filePath(names[0]), QDir(dir.path()).filePath(names[1])});
    copy.start();
    ASSERT_TRUE(copy.waitForStarted(60000));
    ASSERT_TRUE(copy.waitForFinished(120000));
    const QByteArray errors = copy.readAllStandardError();
    EXPECT_EQ(copy.readAllStandardOutput(), QByteArray("files 2\n"));
    EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(copy.exitCode(), 0) << errors.toStdString();
}
