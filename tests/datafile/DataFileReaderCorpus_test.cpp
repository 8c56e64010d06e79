#include "DataFileReaderCheck.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// Replays the fuzz corpus of the data-file reader (builder files of every version
// with every tagged section, and every input the fuzzer was asked to keep)
// through the same checks that the fuzz target runs.
TEST(DataFileReaderCorpus, EveryInputKeepsTheReaderInvariants)
{
    const QDir dir(QStringLiteral(SORVALA_DATAFILE_CORPUS_DIR));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 19);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(sorvala::fuzz::CheckDataFileReader(file.readAll()).toStdString(), std::string());
    }
}
