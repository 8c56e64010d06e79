#pragma once
// Raw-data models over builder files imported into the session's master file
// list (without filing their points into groups).
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataSet.h"
#include "foundation/KeyedCollection.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "rawdata/clsRawData.h"
#include "support/DataFileBuilder.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace sorvala::test {

// A file of `steps` traverse steps whose original program type is `programType`.
inline DataFileBuilder RawDataFile(qint32 steps, qint32 programType = 16)
{
    DataFileBuilder b(31);
    b.header().OriginalProgramTypeID = programType;
    for (qint32 i = 0; i < steps; ++i) {
        auto ds = DataFileBuilder::DataSet::Traverse(0, 4, 90.0F, 30.0F);
        ds.DSNumber = static_cast<qint16>(i + 1);
        ds.DSTypeNumber = static_cast<qint16>(i + 1);
        b.AppendDataSet(ds);
    }
    return b;
}

class RawDataSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        InitLanguageStrings();
        gCurrentLanguageId = 9;
    }
    void TearDown() override { App().DataFileList()->Master_ClearSession(); }

    // Writes the files under their names and imports them into the master list,
    // in this order.
    QList<std::shared_ptr<clsDataFile>> ImportFiles(const QList<std::pair<QString, DataFileBuilder>>& files)
    {
        auto items = std::make_shared<clsStringList>();
        for (const auto& [name, builder] : files) {
            const QString path = dir.filePath(name + QStringLiteral(".tzb"));
            EXPECT_TRUE(builder.WriteTo(path));
            items->AddStr(path);
        }
        KeyedCollection<clsDataFile> added;
        App().DataFileList()->ImportFileList(items, false, added, true);
        EXPECT_EQ(added.Count(), files.size());
        QList<std::shared_ptr<clsDataFile>> result;
        for (const auto& file : added)
            result.append(file);
        return result;
    }

    // The steps of the files, in file order, as a collection keyed by UIDStr.
    static KeyedCollection<clsDataSet> StepsOf(const QList<std::shared_ptr<clsDataFile>>& files)
    {
        KeyedCollection<clsDataSet> steps;
        for (const auto& file : files) {
            for (const auto& ds : file->DSList())
                steps.Add(ds, ds->UIDStr());
        }
        return steps;
    }

    // Each step of a collection as "<file name>:<step index>".
    static QStringList Names(const KeyedCollection<clsDataSet>& steps)
    {
        QStringList names;
        for (const auto& ds : steps)
            names << (ds->DataFile() ? ds->DataFile()->DFNameNoExt() : QStringLiteral("?"))
                         + QStringLiteral(":") + QString::number(ds->Index());
        return names;
    }

    ScopedSettingsFolder settings;
    ScopedTextTables texts;
    QTemporaryDir dir;
};

} // namespace sorvala::test
