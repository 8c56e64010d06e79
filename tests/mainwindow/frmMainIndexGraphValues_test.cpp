// Index graphs of results that hold one value per main-graph series (the
// shear-cell results): every series' value reaches a bar, a bar that stands for
// several series shows their mean with its deviation, and each bar agrees with
// the Series Values Table, live and in the session opened again.
#include "GroupObjectsTestSupport.h"
#include "MainWindowTestSupport.h"
#include "SampleCopies.h"
#include "SeriesPointText.h"
#include "analyses/clsIndexList.h"
#include "analyses/ctrlIndexGraphs.h"
#include "analyses/frmManageIndexGraphs.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datagroup/IDataGroupIndexList.h"
#include "datagroup/IDataGroupTable.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "foundation/modGeneral.h"
#include "foundation/modMaths.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "output/clsGraphTable.h"
#include "output/clsGraphTableColInfo.h"
#include "platform/modDialogServicesWidgets.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "support/ShearCellFile.h"

#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <functional>

using namespace sorvala;

namespace {
namespace indexvalues {

using Env = test::StartedMainWindow;

// The per-series results the index graphs are made of.
const QStringList kResults{QStringLiteral("Cohesion"), QStringLiteral("UYS"), QStringLiteral("MPS"),
                           QStringLiteral("FF"), QStringLiteral("Rel (p)")};

std::shared_ptr<clsDataFile> FileOf(const clsDataGroup& group, const QString& path)
{
    for (const auto& file : group.DataFileList()->FileCollection()) {
        if (file->DFNameFull() == path)
            return file;
    }
    return nullptr;
}

// The group's Series Values Table, with a column for each result.
clsGraphTable* SeriesValuesTable(clsDataGroup& group)
{
    clsDataGroup::ObjectPtr object;
    qint32 index = -1;
    if (!group.GetDataGroupObject_Type(clsDataGroupObject::TypeTable, object, index) || !object->Table())
        return nullptr;
    clsGraphTable* table = object->Table()->AsTable();
    if (!table)
        return nullptr;
    for (const QString& result : kResults) {
        bool present = false;
        for (qint32 c = 0; c < table->ColumnInfoCount(); ++c)
            present = present || (table->Column(c)->ColType == 0 && table->Column(c)->EqnIDStr == result);
        if (!present) {
            // As Manage Table adds a file value column.
            table->AddColumn(0, 28, result, QString(), result, result, true, 20.0F);
            table->Column(table->ColumnInfoCount() - 1)->EqnIDStr = result;
        }
    }
    // Built whole from the session as it is now.
    table->RequireGraphUpdate(true);
    return table;
}

// One main-graph series' value of a result as its row of the table shows it.
struct TableValue {
    QString SeriesID;
    bool Available = false;
    float Value = 0.0F;
};

// Every main-graph series' value of every result, from the table.
QMap<QString, QList<TableValue>> TableValues(frmMain* main, const std::shared_ptr<clsDataGroup>& group)
{
    QMap<QString, QList<TableValue>> values;
    test::ShowGroupObject(main, group, clsDataGroupObject::TypeTable);
    clsGraphTable* table = SeriesValuesTable(*group);
    EXPECT_NE(table, nullptr);
    if (!table)
        return values;
    EXPECT_TRUE(table->EnsureContent());
    const clsSeriesList& mainSeries = group->GetMainGraph()->SeriesList();
    EXPECT_EQ(table->CellRows(), mainSeries.count() + 1);
    for (qint32 c = 0; c < table->ColumnInfoCount(); ++c) {
        const clsGraphTableColInfo& column = *table->Column(c);
        if (column.ColType != 0 || !kResults.contains(column.EqnIDStr))
            continue;
        for (qint32 r = 1; r < table->CellRows() && r <= mainSeries.count(); ++r) {
            const std::shared_ptr<clsGraphLabel> cell = table->Cell(r, c);
            TableValue value;
            value.SeriesID = mainSeries.Series(r - 1)->SeriesIDStr();
            double number = 0.0;
            value.Available = cell && !cell->ValueInError() && TextToDouble(cell->Text()->TextValue(), number);
            value.Value = static_cast<float>(number);
            values[column.EqnIDStr].append(value);
        }
    }
    return values;
}

// Every bar of every index graph: its graph's result, series, availability,
// value, deviation and the count of values behind it, bit for bit.
QString BarsText(const clsDataGroup& group)
{
    QStringList lines;
    clsIndexList* list = test::IndexListOf(group);
    for (qint32 g = 0; list && g < list->IndexGraphCount(); ++g) {
        clsGraph& graph = *list->IndexGraph(g);
        for (const auto& series : graph.SeriesList().SeriesCollection()) {
            for (qint32 p = 0; p < series->PointCount(); ++p) {
                clsSeriesPoint& point = *series->Point(p);
                float sd = 0.0F;
                qint32 count = 0;
                point.Quick_YValue(64, sd, count);
                lines << QStringList{series->SeriesIDStr(), point.GroupIDStr(),
                                     QString::number(point.YValueAvailable()), test::Bits(point.YValue_Real()),
                                     test::Bits(point.YValueStd_Real()), QString::number(count)}
                             .join(u'|');
            }
        }
    }
    return lines.join(u'\n');
}

// Each bar against the table: a bar of series id K shows the mean and the
// deviation of the available values of the main-graph series of id K, over
// as many values; every main-graph series' id has its bar in every graph.
void ExpectBarsAsTable(frmMain* main, const std::shared_ptr<clsDataGroup>& group)
{
    const QMap<QString, QList<TableValue>> table = TableValues(main, group);
    clsIndexList* list = test::IndexListOf(*group);
    ASSERT_NE(list, nullptr);
    for (qint32 g = 0; g < list->IndexGraphCount(); ++g) {
        clsGraph& graph = *list->IndexGraph(g);
        const QString result = graph.ParameterName_StringList()->ValStr(0);
        SCOPED_TRACE(result.toStdString());
        ASSERT_TRUE(table.contains(result));
        QMap<QString, QList<float>> expected;
        for (const TableValue& value : table[result]) {
            QList<float>& values = expected[value.SeriesID];
            if (value.Available)
                values.append(value.Value);
        }
        QStringList barSeries;
        for (const auto& series : graph.SeriesList().SeriesCollection()) {
            const QString id = series->SeriesIDStr();
            SCOPED_TRACE(id.toStdString());
            barSeries << id;
            ASSERT_EQ(series->PointCount(), 1);
            clsSeriesPoint& bar = *series->Point(0);
            EXPECT_EQ(bar.GroupIDStr(), result);
            ASSERT_TRUE(expected.contains(id)) << "a bar for no main-graph series";
            const QList<float>& values = expected[id];
            float sd = 0.0F;
            qint32 count = -1;
            bar.Quick_YValue(64, sd, count);
            EXPECT_EQ(count, values.size());
            EXPECT_EQ(bar.YValueAvailable(), !values.isEmpty());
            if (values.isEmpty())
                continue;
            float mean = 0.0F;
            float deviation = 0.0F;
            ASSERT_TRUE(MeanAndStdDev(values, 0, static_cast<qint32>(values.size()), mean, deviation));
            EXPECT_FLOAT_EQ(bar.YValue_Real(), mean);
            EXPECT_NEAR(bar.YValueStd_Real(), deviation, 1e-5F * std::max(1.0F, std::abs(mean)));
        }
        barSeries.sort();
        QStringList mainSeries = expected.keys();
        mainSeries.sort();
        EXPECT_EQ(barSeries, mainSeries);
    }
}

// The bars as the table gives them, then the same bars, bit for bit, in the
// session saved and opened again.
void ExpectBarsAsTableLiveAndFresh(frmMain* main, const Env& env, const QString& aFile,
                                   const std::function<void(const QMap<QString, QList<TableValue>>&)>& facts)
{
    std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(aFile);
    ASSERT_NE(group, nullptr);
    test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
    {
        SCOPED_TRACE("live");
        ExpectBarsAsTable(main, group);
        facts(TableValues(main, group));
    }
    const QString live = BarsText(*group);
    QString path = env.dir.filePath(QStringLiteral("index-values.sv4"));
    ASSERT_TRUE(main->SaveSessionFile(path, false));
    ASSERT_TRUE(main->LoadSession(path));
    group = test::AutomaticGroupWith(aFile);
    ASSERT_NE(group, nullptr);
    test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
    SCOPED_TRACE("opened again");
    EXPECT_EQ(BarsText(*group).toStdString(), live.toStdString());
    ExpectBarsAsTable(main, group);
}

} // namespace indexvalues
} // namespace

using namespace indexvalues;

// The main graph split by a data-file user variable: Lot = L1, L1, L2 over
// three varied copies of the shear-cell sample. Each index graph has a bar
// for L1 and one for L2, each with its series' results.
TEST(frmMainIndexGraphValues, SplitByADataFileUserVariable)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1000, 700);
    const QStringList paths = test::WriteSampleCopies(env.dir, 3, true);
    const QStringList shear{paths.at(1), paths.at(9), paths.at(17)};
    ASSERT_TRUE(Env::Import(shear));
    const std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(shear[0]);
    ASSERT_NE(group, nullptr);
    const char* lots[] = {"L1", "L1", "L2"};
    for (qsizetype i = 0; i < shear.size(); ++i) {
        const std::shared_ptr<clsDataFile> file = FileOf(*group, shear[i]);
        ASSERT_NE(file, nullptr);
        file->UserVariable_Add(QStringLiteral("Lot"), QString::fromLatin1(lots[i]));
    }
    // What Manage Graph does once the user chose the variable Lot.
    test::ShowGroupObject(main, group, clsDataGroupObject::TypeGraph);
    group->GetMainGraph()->SetSeriesBy(512, QStringLiteral("Lot"));
    group->ApplyManageGraph();
    ASSERT_EQ(group->GetMainGraph()->SeriesList().count(), 2);
    test::CreateIndexGraphs(main, group, kResults);
    ExpectBarsAsTableLiveAndFresh(main, env, shear[0], [](const QMap<QString, QList<TableValue>>& table) {
        // The lots differ, so a bar that took one lot's values for the other's fails.
        const QList<TableValue>& cohesion = table[QStringLiteral("Cohesion")];
        ASSERT_EQ(cohesion.size(), 2);
        EXPECT_TRUE(cohesion[0].Available && cohesion[1].Available);
        EXPECT_NE(cohesion[0].Value, cohesion[1].Value);
    });
}

// Series by material, where material M0 holds tests at two pre-consolidation
// stresses (two main-graph series "M0"): the bar M0 shows the mean of both
// series' values with their deviation, over two values, and where only one
// of them has a result, that one's.
TEST(frmMainIndexGraphValues, OneMaterialAtTwoConsolidationStresses)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1000, 700);
    const QStringList paths = test::WriteSampleCopies(env.dir, 2, true);
    // The sample's program and material, its own points at a lower pre-shear.
    test::DataFileBuilder lower;
    for (const test::SampleFile& sample : test::SampleFiles()) {
        if (sample.FileName == QStringLiteral("shear-cell.tzb"))
            lower = sample.Builder;
    }
    lower.header().Material = QStringLiteral("M0");
    lower.dataSets().clear();
    QList<test::ShearTestStep> steps;
    const float sigmas[] = {4.5F, 3.5F, 2.5F, 1.5F};
    for (const float sigma : sigmas)
        steps.append(test::ShearTestStep{{sigma, 0.6F + 0.55F * sigma}, {6.0F, 4.1F}});
    test::AppendShearCellSteps(lower, steps);
    const QString lowerPath = env.dir.filePath(QStringLiteral("shear-cell-6kPa.tzb"));
    ASSERT_TRUE(lower.WriteTo(lowerPath));
    // The file at the lower stress first: its series has no MPS.
    const QStringList shear{lowerPath, paths.at(1), paths.at(9)};
    ASSERT_TRUE(Env::Import(shear));
    const std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(shear[0]);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(test::AutomaticGroupWith(lowerPath), group);
    test::ShowGroupObject(main, group, clsDataGroupObject::TypeGraph);
    group->GetMainGraph()->SetSeriesBy(8, QString());
    group->ApplyManageGraph();
    ASSERT_EQ(group->GetMainGraph()->SeriesList().count(), 3);
    test::CreateIndexGraphs(main, group, kResults);
    ExpectBarsAsTableLiveAndFresh(main, env, shear[0], [](const QMap<QString, QList<TableValue>>& table) {
        // Two series of M0 with cohesions of their own, and an MPS only the
        // sample's has: a bar that shows one series for both, counts one
        // twice or takes the first file's, fails.
        QList<float> cohesion;
        for (const TableValue& value : table[QStringLiteral("Cohesion")]) {
            if (value.SeriesID == QStringLiteral("M0") && value.Available)
                cohesion << value.Value;
        }
        ASSERT_EQ(cohesion.size(), 2);
        EXPECT_NE(cohesion[0], cohesion[1]);
        qint32 m0 = 0;
        qint32 withMps = 0;
        for (const TableValue& value : table[QStringLiteral("MPS")]) {
            if (value.SeriesID == QStringLiteral("M0")) {
                ++m0;
                withMps += value.Available ? 1 : 0;
            }
        }
        EXPECT_EQ(m0, 2);
        EXPECT_EQ(withMps, 1);
    });
}

// Series by a code that splits the steps of a file (test type, step number),
// which a file's equation cannot answer: each index graph shows one bar named
// for all the series, with the mean of every series' value, live and in the
// session opened again.
TEST(frmMainIndexGraphValues, CodesThatSplitStepsShowOneBarForAllSeries)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1000, 700);
    const QStringList paths = test::WriteSampleCopies(env.dir, 3, true);
    const QStringList shear{paths.at(1), paths.at(9), paths.at(17)};
    ASSERT_TRUE(Env::Import(shear));
    std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(shear[0]);
    ASSERT_NE(group, nullptr);
    test::CreateIndexGraphs(main, group, kResults);
    for (const qint32 code : {3, 4}) {
        SCOPED_TRACE(code);
        group = test::AutomaticGroupWith(shear[0]);
        ASSERT_NE(group, nullptr);
        test::ShowGroupObject(main, group, clsDataGroupObject::TypeGraph);
        group->GetMainGraph()->SetSeriesBy(code, QString());
        group->ApplyManageGraph();
        ASSERT_GT(group->GetMainGraph()->SeriesList().count(), 1);
        const auto expectOneBar = [&](const char* when) {
            SCOPED_TRACE(when);
            test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
            const QMap<QString, QList<TableValue>> table = TableValues(main, group);
            clsIndexList* list = test::IndexListOf(*group);
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->IndexGraphCount(), kResults.size());
            for (qint32 g = 0; g < list->IndexGraphCount(); ++g) {
                clsGraph& graph = *list->IndexGraph(g);
                const QString result = graph.ParameterName_StringList()->ValStr(0);
                SCOPED_TRACE(result.toStdString());
                QList<float> values;
                for (const TableValue& value : table[result]) {
                    if (value.Available)
                        values << value.Value;
                }
                // More than one series: a bar that shows the first's fails.
                ASSERT_GT(values.size(), 1);
                ASSERT_EQ(graph.SeriesList().count(), 1);
                const auto& series = graph.SeriesList().SeriesCollection().first();
                EXPECT_EQ(series->SeriesIDStr(), QStringLiteral("(All Series)"));
                ASSERT_EQ(series->PointCount(), 1);
                clsSeriesPoint& bar = *series->Point(0);
                float sd = 0.0F;
                qint32 count = -1;
                bar.Quick_YValue(64, sd, count);
                EXPECT_EQ(count, values.size());
                float mean = 0.0F;
                float deviation = 0.0F;
                ASSERT_TRUE(MeanAndStdDev(values, 0, static_cast<qint32>(values.size()), mean, deviation));
                EXPECT_FLOAT_EQ(bar.YValue_Real(), mean);
                EXPECT_NEAR(bar.YValueStd_Real(), deviation, 1e-5F * std::max(1.0F, std::abs(mean)));
            }
        };
        expectOneBar("live");
        const QString live = BarsText(*group);
        QString path = env.dir.filePath(QStringLiteral("all-series.sv4"));
        ASSERT_TRUE(main->SaveSessionFile(path, false));
        ASSERT_TRUE(main->LoadSession(path));
        group = test::AutomaticGroupWith(shear[0]);
        ASSERT_NE(group, nullptr);
        expectOneBar("opened again");
        EXPECT_EQ(BarsText(*group).toStdString(), live.toStdString());
    }
}
