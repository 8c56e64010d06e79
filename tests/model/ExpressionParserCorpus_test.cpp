#include "ExpressionParserCheck.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// Replays the fuzz corpus of the expression parser (the examples of the
// language and every input the fuzzer was asked to keep) through the same
// checks that the fuzz target runs.
TEST(ExpressionParserCorpus, EveryInputKeepsTheParserInvariants)
{
    const QDir dir(QStringLiteral(SORVALA_PARSER_CORPUS_DIR));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 60);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(sorvala::fuzz::CheckExpressionParser(file.readAll()).toStdString(), std::string());
    }
}
