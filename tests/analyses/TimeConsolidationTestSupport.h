#pragma once
// Sessions of shear-cell builder files imported as a user imports them: an
// instantaneous test (several shear points under one pre-shear) and timed
// tests (one shear point after a timed consolidation).
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "graph/clsGraph.h"
#include "model/clsDataPointList.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "support/ShearCellFile.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace sorvala::test {

struct TimedTest {
    ShearStress Shear;
    ShearStress PreShear{9.0F, 6.0F};
    qint32 Seconds = 3600;
    QString Material = QStringLiteral("Microcrystalline cellulose");
};

// The points of a straight yield locus tau = c + m·sigma at the given stresses.
inline QList<ShearStress> LocusPoints(float c, float m, const QList<float>& sigmas)
{
    QList<ShearStress> points;
    for (float sigma : sigmas)
        points.append({sigma, c + m * sigma});
    return points;
}

class ShearSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        InitLanguageStrings();
        gCurrentLanguageId = 9;
    }
    void TearDown() override { ClearSession(); }

    static void ClearSession()
    {
        App().DataGroupList()->Master_ClearSession();
        App().DataPointList()->Master_ClearSession();
        App().DataFileList()->Master_ClearSession();
    }

    QString Write(const QString& name, const DataFileBuilder& builder)
    {
        const QString path = dir.filePath(name + QStringLiteral(".tzb"));
        EXPECT_TRUE(builder.WriteTo(path));
        return path;
    }

    // An instantaneous test of its own program (one data group per program).
    QString InstantaneousFile(const QString& name, const QList<ShearStress>& shears, ShearStress preShear,
                              const QString& program = QStringLiteral("Shear Cell 9kPa"),
                              const QString& vessel = QString())
    {
        DataFileBuilder b = ShearCellTestFile(shears, preShear);
        b.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\") + program + QStringLiteral(".tzs");
        if (!vessel.isEmpty())
            b.vessel().Name = vessel;
        return Write(name, b);
    }

    QString TimedFile(const QString& name, const TimedTest& test)
    {
        DataFileBuilder b = TimedShearCellTestFile(test.Shear, test.PreShear, test.Seconds);
        b.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Shear Cell Timed.tzs");
        b.header().Material = test.Material;
        return Write(name, b);
    }

    static bool ImportAll(const QStringList& paths)
    {
        auto files = std::make_shared<clsStringList>();
        for (const QString& path : paths)
            files->AddStr(path);
        return App().ImportFiles(files);
    }

    // Every series of every main graph of the given analysis type, in
    // group and list order.
    static QList<clsSeries*> SeriesOfType(qint32 analysisType)
    {
        QList<clsSeries*> found;
        const auto groups = App().DataGroupList();
        for (qint32 g = 0; g < groups->DataGroupCount(); ++g) {
            clsGraph* graph = groups->DataGroup(g)->GetMainGraph();
            if (!graph)
                continue;
            for (const auto& series : graph->SeriesList().SeriesCollection()) {
                if (series->AnalysisTypeID() == analysisType)
                    found.append(series.get());
            }
        }
        return found;
    }

    ScopedSettingsFolder settings;
    ScopedTextTables texts;
    QTemporaryDir dir;
};

} // namespace sorvala::test
