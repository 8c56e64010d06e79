#pragma once
// Sessions of builder files filed into data groups: a fresh application object
// per test, files of named test programs imported into the master lists, and
// the points filed through the master data group list.
#include "app/clsApplication.h"
#include "settings/clsApplicationOptions.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataSet.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "graph/clsGraph.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "model/clsDataPoint.h"
#include "model/clsDataPointList.h"
#include "series/clsSeriesList.h"
#include "support/DataFileBuilder.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace sorvala::test {

// A file of test program `program` with `steps` Traverse steps at the given air
// velocities (none: 0) and every tagged section (so it has equations).
inline DataFileBuilder ProgramFile(const QString& program, qint32 steps, const QList<float>& airVelocities = {})
{
    DataFileBuilder b(31);
    b.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\") + program + QStringLiteral(".tzs");
    for (qint32 i = 0; i < steps; ++i) {
        auto ds = DataFileBuilder::DataSet::Traverse(0, 5, 90.0F, 30.0F);
        ds.DSNumber = static_cast<qint16>(i + 1);
        ds.DSTypeNumber = static_cast<qint16>(i + 1);
        ds.AutoImportFlag = 1;
        if (i < airVelocities.size())
            ds.AirVelocityDemand = airVelocities[i];
        b.AppendDataSet(ds);
    }
    b.AppendEveryTaggedSection();
    return b;
}

class GroupSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        InitLanguageStrings();
        gCurrentLanguageId = 9;
    }
    void TearDown() override
    {
        App().DataGroupList()->Master_ClearSession();
        App().DataPointList()->Master_ClearSession();
        App().DataFileList()->Master_ClearSession();
    }

    // Writes and imports the files into the master lists; `prepare` runs on
    // each new file before its points are filed into groups.
    KeyedCollection<clsDataFile> Import(const QList<std::pair<QString, DataFileBuilder>>& files,
                                        const std::function<void(clsDataFile&)>& prepare = {})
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
        if (prepare) {
            for (const auto& file : added)
                prepare(*file);
        }
        lastPoints.Clear();
        App().DataPointList()->Master_ProcessDataFilesAdded(added, lastPoints);
        App().DataGroupList()->Master_ProcessDataPointsAdded(lastPoints, lastGroups);
        return added;
    }

    static std::shared_ptr<clsDataGroup> Group(qint32 position) { return App().DataGroupList()->DataGroup(position); }

    // The master points of a file, steps then equations, that are auto-import.
    QList<const clsDataPoint*> AutoImportPointsOf(const clsDataFile& file) const
    {
        QList<const clsDataPoint*> points;
        for (const auto& p : App().DataPointList()->Collection()) {
            if (p->DataFile() == &file && p->AutoImport())
                points.append(p.get());
        }
        return points;
    }

    static QList<const clsDataPoint*> PointsOf(const clsDataPointList& list)
    {
        QList<const clsDataPoint*> points;
        for (const auto& p : list.Collection())
            points.append(p.get());
        return points;
    }

    ScopedSettingsFolder settings;
    ScopedTextTables texts;
    QTemporaryDir dir;
    KeyedCollection<clsDataPoint> lastPoints;
    KeyedCollection<clsDataGroup> lastGroups;
};

} // namespace sorvala::test
