#pragma once
// Reading builder files into the data-file model, shared by the model's tests.
#include "datafile/clsBinCursor.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "datafile/clsDataStream.h"
#include "support/DataFileBuilder.h"

#include "foundation/MlStringModule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace sorvala::test {

// Reads the front and every data set of a built file; fails the test on a failure.
inline std::shared_ptr<clsDataFile> ReadBuilt(const DataFileBuilder& builder,
                                              const QString& name = QStringLiteral("/data/Limestone_0017.tzb"))
{
    auto file = std::make_shared<clsDataFile>();
    clsBinCursor cursor(builder.Build());
    QString message;
    EXPECT_TRUE(file->IO_ImportFileHeader(cursor, name, message)) << message.toStdString();
    EXPECT_TRUE(file->IO_ImportDataSets(cursor, message, true)) << message.toStdString();
    return file;
}

// The step at a 0-based position of a file.
inline std::shared_ptr<clsDataSet> Step(const clsDataFile& file, qint32 index)
{
    return file.DSList().Item(index + 1);
}

// A step made by hand with channels filled from columns of stored values.
inline std::shared_ptr<clsDataSet> HandStep(qint16 type, const QList<QList<float>>& channels = {},
                                            const QList<qint32>& types = {})
{
    auto ds = std::make_shared<clsDataSet>();
    DataSetHeader h;
    h.DSType = type;
    h.SampleCount = channels.isEmpty() ? 0 : static_cast<qint32>(channels.first().size());
    ds->Header(h);
    for (qsizetype c = 0; c < channels.size(); ++c) {
        auto s = ds->InernalDataStream(types[c]);
        s->Init(ds.get(), types[c]);
        s->ResizeArray();
        for (qsizetype i = 0; i < channels[c].size(); ++i)
            s->Data(static_cast<qint32>(i), channels[c][i]);
        s->ProcessAllData();
    }
    return ds;
}

// The texts that the reader, writer and file list added, with the ids they use;
// the language tables carry them once they are translated.
inline const QList<QPair<qint32, QString>>& NewDataFileTexts()
{
    static const QList<QPair<qint32, QString>> texts = {
        {5040, QStringLiteral("The header can be written back only into files of version 2.1 or later; this file is "
                              "version [1].")},
        {5041, QStringLiteral("Unable to write file")},
        {5042, QStringLiteral("Not a regular file")},
        {5043, QStringLiteral("Unable to read file")},
        {5044, QStringLiteral("An import is already under way")},
    };
    return texts;
}

// Loads the program's language tables with the new texts added where a table
// still lacks them, so that a test can check the whole user-visible text.
inline void UseNewDataFileTexts()
{
    static QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* language : {"9", "1031", "1036", "3082"}) {
        QFile in(QStringLiteral(":/strings/%1.tsv").arg(QLatin1String(language)));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray table = in.readAll();
        if (QByteArray(language) == "9") {
            const QHash<qint32, QString> present = ParseLanguageTable(table);
            for (const auto& [id, text] : NewDataFileTexts()) {
                if (present.contains(id))
                    continue;
                if (!table.endsWith('\n'))
                    table += '\n';
                table += QByteArray::number(id) + '\t' + text.toUtf8() + '\n';
            }
        }
        QFile out(dir.filePath(QStringLiteral("%1.tsv").arg(QLatin1String(language))));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(table), table.size());
    }
    ASSERT_TRUE(LoadLanguageTablesFromFolder(dir.path()));
}

} // namespace sorvala::test
