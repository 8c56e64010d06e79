#pragma once
// A session of builder files for the series tests: files imported into the
// application's master lists (so every step has its master data point), a
// graph whose choices the points read, and English program texts.
#include "app/clsApplication.h"
#include "settings/clsApplicationOptions.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataSet.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "graph/clsGraph.h"
#include "model/clsDataPoint.h"
#include "model/clsDataPointList.h"
#include "series/clsSeries.h"
#include "series/clsSeriesPoint.h"
#include "support/DataFileBuilder.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace sorvala::test {

using DS = DataFileBuilder::DataSet;

class SeriesSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        InitLanguageStrings();
        gCurrentLanguageId = 9;
        App().Opts().StandardDevMode(1);
    }
    void TearDown() override
    {
        App().DataPointList()->Master_ClearSession();
        App().DataFileList()->Master_ClearSession();
    }

    // Writes the file under its name, imports it into the master lists and
    // processes its steps for the analysis type.
    std::shared_ptr<clsDataFile> Import(const QString& name, const DataFileBuilder& builder, qint32 analysisType = 33)
    {
        const QString path = dir.filePath(name + QStringLiteral(".tzb"));
        EXPECT_TRUE(builder.WriteTo(path));
        auto items = std::make_shared<clsStringList>();
        items->AddStr(path, false);
        KeyedCollection<clsDataFile> added;
        App().DataFileList()->ImportFileList(items, false, added, true);
        KeyedCollection<clsDataPoint> points;
        App().DataPointList()->Master_ProcessDataFilesAdded(added, points);
        EXPECT_EQ(added.Count(), 1);
        if (added.Count() != 1)
            return nullptr;
        auto file = added.Item(1);
        for (qint32 i = 1; i <= file->DSList().Count(); ++i)
            file->DSList().Item(i)->ProcessDataStreams(analysisType);
        return file;
    }

    static std::shared_ptr<clsDataSet> Step(const clsDataFile& file, qint32 index)
    {
        return file.DSList().Item(index + 1);
    }

    // The master data point of a step.
    static std::shared_ptr<clsDataPoint> StepPoint(const clsDataFile& file, qint32 index)
    {
        std::shared_ptr<clsDataPoint> point;
        EXPECT_TRUE(App().DataPointList()->FindDataPoint_FromDataSet(Step(file, index).get(), point));
        return point;
    }

    // A new series on the graph with one point of the type holding the data points.
    std::shared_ptr<clsSeriesPoint> AddPoint(clsSeries& series, qint32 type,
                                             const QList<std::shared_ptr<clsDataPoint>>& dataPoints)
    {
        auto point = std::make_shared<clsSeriesPoint>();
        point->SeriesPointType(type);
        series.AppendPoint(point);
        for (const auto& d : dataPoints)
            point->AddDataPoint(d);
        return point;
    }

    ScopedSettingsFolder settings;
    ScopedTextTables texts;
    QTemporaryDir dir;
    clsGraph graph;
};

} // namespace sorvala::test
