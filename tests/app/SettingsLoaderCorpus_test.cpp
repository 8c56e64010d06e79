#include "SettingsLoaderCheck.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// Replays the fuzz corpus of the settings-file loader (the file written at first
// start, parts of it, and every input the fuzzer was asked to keep) through the
// same checks that the fuzz target runs.
TEST(SettingsLoaderCorpus, EveryInputLoadsAndSavesBackUnchanged)
{
    const QDir dir(QStringLiteral(SORVALA_SETTINGS_CORPUS_DIR));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 3);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(sorvala::fuzz::CheckSettingsLoader(file.readAll()).toStdString(), std::string());
    }
}
