#include "GraphXmlCheck.h"

#include "support/ScopedSettingsFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// Replays the fuzz corpus of the graph's session element (the golden graph,
// saved scenes and their damaged forms, and every input the fuzzer was asked
// to keep) through the same checks that the fuzz target runs.
TEST(GraphXmlCorpus, EveryInputLoadsSavesAndLoadsAgain)
{
    sorvala::test::ScopedSettingsFolder settings;
    const QDir dir(QStringLiteral(SORVALA_GRAPH_CORPUS_DIR));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 3);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(sorvala::fuzz::CheckGraphXml(file.readAll()).toStdString(), std::string());
    }
}
