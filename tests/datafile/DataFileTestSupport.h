#pragma once
// Reading builder files into the data-file model, shared by the model's tests.
#include "datafile/clsBinCursor.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "datafile/clsDataStream.h"
#include "support/DataFileBuilder.h"
#include "support/ScopedTextTables.h"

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
    // Every channel has the step's sample count; the given ones are filled.
    for (qint32 type = 0; type < clsDataSet::StreamCount; ++type)
        ds->InernalDataStream(type)->Init(ds.get(), type);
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

// The program's own English texts for one scope, so that a test can check a
// whole message; the language before comes back at the end.
class EnglishProgramTexts : public ScopedTextTables {
public:
    EnglishProgramTexts()
    {
        InitLanguageStrings();
        gCurrentLanguageId = 9;
    }
};

} // namespace sorvala::test
