// The shear-cell and wall-friction graphs after the steps a user takes: each
// series' points, results and the results written into its files equal what
// a fresh program shows that opens the same session, saved at that moment.
#include "SeriesPointText.h"
#include "GroupObjectsTestSupport.h"
#include "MainWindowTestSupport.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsEqn.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "drawing/DrawingContext.h"
#include "foundation/clsSeriesAnalysis_Fit.h"
#include "foundation/clsStringList.h"
#include "graph/clsGraph.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "support/DataFileBuilder.h"
#include "support/SampleFiles.h"
#include "support/ShearCellFile.h"
#include "support/TestResponders.h"
#include "canvas/ctrlGCanvas.h"
#include "platform/modDialogServices.h"
#include "../output/OfficeExportCapture.h"
#include "output/OfficeWorkbook.h"
#include "output/OfficeWorksheet.h"

#include <QApplication>
#include <QSet>
#include <QHash>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <pugixml.hpp>

using namespace sorvala;

namespace shear_fresh_test {

using Env = test::StartedMainWindow;

constexpr qint32 kShearCell = 33;
constexpr qint32 kWallFriction = 34;

using test::Bits;

bool ShearKind(qint32 type)
{
    return type == kShearCell || type == kWallFriction;
}

// What a user reads of one series: its points as drawn with their value
// texts, its shear-cell results and fit, and the results it wrote into each
// of its files.
void SeriesLines(clsSeries& series, QStringList& lines)
{
    lines << QStringList{QStringLiteral("series"), series.SeriesName(), QString::number(series.AnalysisTypeID()),
                         QString::number(series.SCDataCalculated()), QString::number(series.UYS_OK()),
                         Bits(series.UYS()), QString::number(series.MPS_OK()), Bits(series.MPS()),
                         QString::number(series.MCS_OK()), Bits(series.MCS()), QString::number(series.FF_OK()),
                         Bits(series.FF()), QString::number(series.Rel_p_OK()), Bits(series.Rel_p()),
                         Bits(series.Cohesion()), QString::number(series.AIF_Linear_OK()), Bits(series.AIF_Linear()),
                         QString::number(series.AIF_Effective_OK()), Bits(series.AIF_Effective()),
                         QString::number(series.AIF_Steady_OK()), Bits(series.AIF_Steady())}
                 .join(u'|');
    if (const auto fit = series.Trendline()) {
        QStringList coefficients{QStringLiteral("fit"), QString::number(fit->Calculated()),
                                 QString::number(fit->Order())};
        for (qint32 i = 0; i < clsSeriesAnalysis_Fit::MaxOrder; ++i)
            coefficients << Bits(fit->Coeff(i));
        lines << coefficients.join(u'|');
    }
    for (const auto& point : series.PointCollection()) {
        lines << QStringList{QStringLiteral("point"), QString::number(point->SeriesPointType()),
                             Bits(point->XValue_Real()), Bits(point->XValueStd_Real()), Bits(point->XValue_Shifted()),
                             Bits(point->XValueStd_Shifted()), Bits(point->YValue_Real()),
                             Bits(point->YValueStd_Real()), Bits(point->YValue_Shifted()),
                             Bits(point->YValueStd_Shifted()), QString::number(point->YValueAvailable()),
                             Bits(point->XOrderValue()), point->XLabel(), point->SeriesPointSpecialText(),
                             point->SeriesPointSpecialTextX(), point->SeriesPointSpecialTextY(),
                             point->XValue_ToolTipText(), point->YValue_ToolTipText(), point->YTitle(),
                             point->YUnits(), point->X1Title(), point->X1Units()}
                     .join(u'|');
    }
    const KeyedCollection<clsDataFile> files = series.DataFileList();
    for (const auto& file : files) {
        for (const auto& equation : file->EquationList()) {
            if (!equation || equation->SeriesValueCount() == 0)
                continue;
            lines << QStringList{QStringLiteral("result"), file->DFNameNoExt(), equation->EquName_Original(),
                                 Bits(equation->Result_Sng_Series(series.UIDNumber())),
                                 QString::number(equation->InError_Series(series.UIDNumber()))}
                         .join(u'|');
        }
    }
}

// Every graph that holds a shear-cell or wall-friction series, group by group.
QStringList ShearView()
{
    QStringList lines;
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        qint32 index = 0;
        for (const auto& object : group->Objects()) {
            const std::shared_ptr<clsGraph> graph =
                object && object->ObjectType() == clsDataGroupObject::TypeGraph ? object->Graph() : nullptr;
            if (!graph)
                continue;
            ++index;
            bool shear = ShearKind(graph->AnalysisTypeID());
            for (const auto& series : graph->SeriesList().SeriesCollection())
                shear = shear || ShearKind(series->AnalysisTypeID());
            if (!shear)
                continue;
            lines << QStringLiteral("graph %1 of %2, type %3").arg(index).arg(group->DataGroupName()).arg(graph->AnalysisTypeID());
            for (const auto& series : graph->SeriesList().SeriesCollection())
                SeriesLines(*series, lines);
        }
    }
    return lines;
}

// The settings of a fresh program, as the step before left them.
struct Settings {
    qint32 FitOrder = 2;
    std::function<void(clsApplicationOptions&)> Options;
};

// The session saved by the steps, opened in a fresh program with the same
// settings, every graph worked out whole and drawn: what it shows.
QStringList FreshView(const QString& session, const Settings& settings,
                      const std::function<QStringList()>& read = &ShearView)
{
    Env fresh;
    frmMain* main = fresh.Start();
    EXPECT_NE(main, nullptr);
    if (!main)
        return {};
    if (settings.Options)
        settings.Options(App().Opts());
    gShearCellFitOrder = settings.FitOrder;
    EXPECT_TRUE(main->LoadSession(session));
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        for (const auto& object : group->Objects()) {
            if (object && object->ObjectType() == clsDataGroupObject::TypeGraph && object->Graph())
                object->Graph()->HandleNewPoints(false);
        }
    }
    test::DrawEveryGroupGraph();
    return read();
}

// The steps a user takes, on files written into the folder given.
using Steps = std::function<void(frmMain*, const QTemporaryDir&, Settings&)>;

// A started program takes the steps; what it then shows, every graph drawn,
// equals what a fresh program shows that opens the session it saved, line by
// line.
void ExpectStepsAsFresh(const QString& label, const Steps& steps)
{
    SCOPED_TRACE(label.toStdString());
    // The files outlive the program that imported them: the fresh one reads them.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString session = folder.filePath(QStringLiteral("session.sv4"));
    Settings settings;
    QStringList shown;
    {
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        main->resize(900, 700);
        steps(main, folder, settings);
        if (::testing::Test::HasFatalFailure())
            return;
        QApplication::processEvents();
        test::DrawEveryGroupGraph();
        shown = ShearView();
        ASSERT_TRUE(App().Session_Save(session));
    }
    ASSERT_FALSE(shown.isEmpty());
    const QStringList fresh = FreshView(session, settings);
    ASSERT_EQ(shown.size(), fresh.size());
    for (qsizetype i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i].toStdString(), fresh[i].toStdString()) << "line " << i;
}

test::DataFileBuilder Sample(const QString& fileName)
{
    for (const test::SampleFile& sample : test::SampleFiles()) {
        if (sample.FileName == fileName)
            return sample.Builder;
    }
    ADD_FAILURE() << fileName.toStdString();
    return test::DataFileBuilder();
}

// The steps' normal force measured a little off the target force, as an
// instrument holds it: a shear point then lies off its target stress and is
// carried along the yield locus to it.
void MeasureOffTarget(test::DataFileBuilder& b, qint16 preShearType, qint16 shearType, qint32 copy)
{
    qint32 k = 0;
    for (auto& dataSet : b.dataSets()) {
        if (dataSet.DSType != shearType && dataSet.DSType != preShearType)
            continue;
        const float factor = 1.0F + 0.03F * static_cast<float>((k + copy) % 3 - 1) + 0.004F * static_cast<float>(k);
        for (auto& sample : dataSet.Samples)
            sample[4] *= factor;
        ++k;
    }
}

// The shear-cell sample under material "M<copy % 2>" with stresses of its own:
// each copy's shear and pre-shear points lie a little elsewhere, so copies
// differ in value and in the spread of their pre-shears.
QString WriteShearCell(const QTemporaryDir& dir, qint32 copy)
{
    test::DataFileBuilder b = Sample(QStringLiteral("shear-cell.tzb"));
    b.header().Material = QStringLiteral("M%1").arg(copy % 2);
    b.dataSets().clear();
    const float sigmas[] = {7.0F, 6.0F, 5.0F, 4.0F, 3.0F};
    const float off[] = {0.02F, -0.03F, 0.01F, -0.02F, 0.02F};
    const float preShear[] = {5.21F, 5.19F, 5.24F, 5.16F, 5.20F};
    QList<test::ShearTestStep> steps;
    for (int k = 0; k < 5; ++k) {
        const float shift = 0.011F * static_cast<float>(copy * (k + 1));
        steps.append(test::ShearTestStep{{sigmas[k], 1.0F + 0.5F * sigmas[k] + off[k] + shift},
                      {9.0F, preShear[k] + 0.007F * static_cast<float>(copy * (k % 3))}});
    }
    test::AppendShearCellSteps(b, steps);
    MeasureOffTarget(b, 12, 14, copy);
    const QString path = dir.filePath(QStringLiteral("shear-cell_%1.tzb").arg(copy));
    EXPECT_TRUE(b.WriteTo(path));
    return path;
}

// The wall-friction sample the same way.
QString WriteWallFriction(const QTemporaryDir& dir, qint32 copy)
{
    test::DataFileBuilder b = Sample(QStringLiteral("wall-friction.tzb"));
    b.header().Material = QStringLiteral("M%1").arg(copy % 2);
    b.dataSets().clear();
    const float sigmas[] = {8.0F, 6.5F, 5.0F, 3.5F, 2.0F};
    const float off[] = {0.01F, -0.02F, 0.02F, -0.01F, 0.01F};
    QList<test::ShearTestStep> steps;
    for (int k = 0; k < 5; ++k) {
        const float shift = 0.013F * static_cast<float>(copy * (k + 1));
        steps.append(test::ShearTestStep{{sigmas[k], 0.1F + 0.34F * sigmas[k] + off[k] + shift},
                      {9.0F, 0.1F + 0.34F * 9.0F + 0.01F * static_cast<float>((copy + k) % 3)}});
    }
    test::AppendShearCellSteps(b, steps, 20, 22);
    MeasureOffTarget(b, 20, 22, copy);
    const QString path = dir.filePath(QStringLiteral("wall-friction_%1.tzb").arg(copy));
    EXPECT_TRUE(b.WriteTo(path));
    return path;
}

// A sample of another kind as it ships, under a name of its own.
QString WriteOther(const QTemporaryDir& dir, const QString& fileName, qint32 copy)
{
    test::DataFileBuilder b = Sample(fileName);
    b.header().Material = QStringLiteral("M%1").arg(copy % 2);
    const QString path =
        dir.filePath(QStringLiteral("%1_%2.tzb").arg(QFileInfo(fileName).completeBaseName()).arg(copy));
    EXPECT_TRUE(b.WriteTo(path));
    return path;
}

std::shared_ptr<clsDataGroup> FirstGroupOfType(qint32 type)
{
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        if (group->AnalysisTypeID() == type && !group->IsUser())
            return group;
    }
    return nullptr;
}

clsDataFile* SessionFile(const QString& path)
{
    const QString name = QFileInfo(path).completeBaseName();
    for (const auto& file : App().DataFileList()->FileCollection()) {
        if (file->DFNameNoExt() == name)
            return file.get();
    }
    return nullptr;
}


// A fit made outside a drawing of its group (the overviews' refresh after an
// import elsewhere, a new fit order, new options) carries the shear points
// along the new yield locus, as a fresh program does.
TEST(frmMainShearCellFresh, ShearPointsFollowAFitMadeOutsideADrawing)
{
    ExpectStepsAsFresh(QStringLiteral("pro-rating taken from another value, then an import elsewhere"),
                       [](frmMain*, const QTemporaryDir& dir, Settings& settings) {
                           ASSERT_TRUE(Env::Import({WriteShearCell(dir, 1)}));
                           settings.Options = [](clsApplicationOptions& options) { options.SC_PR_DerivedFrom(0); };
                           settings.Options(App().Opts());
                           ASSERT_TRUE(Env::Import({WriteOther(dir, QStringLiteral("compressibility.tzb"), 0)}));
                       });
    ExpectStepsAsFresh(QStringLiteral("fit order 3, an import, fit order 2, an import elsewhere"),
                       [](frmMain* main, const QTemporaryDir& dir, Settings&) {
                           main->SetShearCellPolyOrder(3);
                           ASSERT_TRUE(Env::Import({WriteShearCell(dir, 1)}));
                           main->SetShearCellPolyOrder(2);
                           ASSERT_TRUE(Env::Import({WriteOther(dir, QStringLiteral("permeability.tzb"), 0)}));
                       });
    ExpectStepsAsFresh(
        QStringLiteral("six files, the shear-cell graph shown, a file's values changed, an import elsewhere"),
        [](frmMain* main, const QTemporaryDir& dir, Settings&) {
            const QString shear = WriteShearCell(dir, 2);
            ASSERT_TRUE(Env::Import({WriteShearCell(dir, 1), shear, WriteWallFriction(dir, 1),
                                     WriteOther(dir, QStringLiteral("compressibility.tzb"), 0),
                                     WriteOther(dir, QStringLiteral("dynamic.tzb"), 0),
                                     WriteOther(dir, QStringLiteral("aeration.tzb"), 0)}));
            const std::shared_ptr<clsDataGroup> group = FirstGroupOfType(kShearCell);
            ASSERT_NE(group, nullptr);
            main->SelectDataGroup(group, true);
            QApplication::processEvents();
            ASSERT_NE(SessionFile(shear), nullptr);
            SessionFile(shear)->RaiseValuesRevision();
            ASSERT_TRUE(Env::Import({WriteOther(dir, QStringLiteral("permeability.tzb"), 0)}));
        });
}

// The kind of deviation (sample or population) is read by the pre-shear
// point: after a switch, the next refresh shows the point's deviation, its
// value text and every result as a fresh program with that kind does.
TEST(frmMainShearCellFresh, ADeviationKindSwitchReachesTheShearCellResults)
{
    for (const qint32 kind : {0, 1}) {
        ExpectStepsAsFresh(QStringLiteral("the switch to kind %1").arg(kind),
                           [kind](frmMain*, const QTemporaryDir& dir, Settings& settings) {
                               App().Opts().StandardDevMode(1 - kind);
                               ASSERT_TRUE(Env::Import({WriteShearCell(dir, 1), WriteShearCell(dir, 2)}));
                               const QStringList before = ShearView();
                               settings.Options = [kind](clsApplicationOptions& options) {
                                   options.StandardDevMode(kind);
                               };
                               settings.Options(App().Opts());
                               ASSERT_TRUE(Env::Import({WriteOther(dir, QStringLiteral("compressibility.tzb"), 0)}));
                               // The pre-shears spread, so the kind shows.
                               EXPECT_NE(before, ShearView());
                           });
    }
}

// A group of the user's that mixes wall-friction and shear-cell files (its
// graph a shear-cell or a wall-friction graph, as the first file it meets):
// when made, after imports elsewhere with its graph shown, after imports of
// the kinds it holds and after the settings its series read changed, its
// points and results are a fresh program's.
TEST(frmMainShearCellFresh, AUserGroupMixingWallFrictionAndShearCellFiles)
{
    const auto makeGroup = [](frmMain* main, const QTemporaryDir& dir, bool wallFirst) {
        const QStringList shear{WriteShearCell(dir, 1), WriteShearCell(dir, 2), WriteShearCell(dir, 3)};
        const QStringList wall{WriteWallFriction(dir, 1), WriteWallFriction(dir, 2)};
        EXPECT_TRUE(Env::Import(wallFirst ? wall + shear : shear + wall));
        clsStringList uids;
        for (const QString& path : {shear[0], shear[1], wall[0]}) {
            if (SessionFile(path))
                uids.AddStr(QString::number(SessionFile(path)->UID()));
        }
        EXPECT_EQ(uids.count(), 3);
        std::shared_ptr<clsDataGroup> mine;
        App().DataGroupList()->CreateNewDataGroup(QStringLiteral("Mine"), uids, mine);
        if (!mine) {
            ADD_FAILURE() << "no group";
            return;
        }
        ASSERT_TRUE(Env::Import({WriteOther(dir, QStringLiteral("compressibility.tzb"), 0),
                                 WriteOther(dir, QStringLiteral("permeability.tzb"), 0)}));
        main->SelectDataGroup(mine, true);
        QApplication::processEvents();
    };
    const auto importElsewhere = [](const QTemporaryDir& dir) {
        ASSERT_TRUE(Env::Import({WriteOther(dir, QStringLiteral("aeration.tzb"), 1)}));
        QApplication::processEvents();
    };
    struct Case {
        const char* name;
        bool wallFirst;
        std::function<void(frmMain*, const QTemporaryDir&, Settings&)> then;
    };
    const Case cases[] = {
        {"made, imports elsewhere, shown", false, {}},
        {"made, imports elsewhere, shown; wall friction first", true, {}},
        {"then a shear-cell and a wall-friction import", false,
         [](frmMain*, const QTemporaryDir& dir, Settings&) {
             ASSERT_TRUE(Env::Import({WriteShearCell(dir, 4), WriteWallFriction(dir, 3)}));
             QApplication::processEvents();
         }},
        {"then fit order 3 and an import elsewhere", false,
         [&](frmMain* main, const QTemporaryDir& dir, Settings& settings) {
             main->SetShearCellPolyOrder(3);
             settings.FitOrder = 3;
             importElsewhere(dir);
         }},
        {"then the other deviation kind and an import elsewhere; wall friction first", true,
         [&](frmMain*, const QTemporaryDir& dir, Settings& settings) {
             settings.Options = [](clsApplicationOptions& options) { options.StandardDevMode(0); };
             settings.Options(App().Opts());
             importElsewhere(dir);
         }},
        {"then wall friction taken from the other value and an import elsewhere", false,
         [&](frmMain*, const QTemporaryDir& dir, Settings& settings) {
             // As the options dialog saves it: the graphs take the new axes.
             const qint32 from = App().Opts().WF_DerivedFrom() == 0 ? 1 : 0;
             qint32 axes = 0;
             QString text;
             App().SetShearGraphDerivedData(3, from, axes, text);
             settings.Options = [from](clsApplicationOptions& options) { options.WF_DerivedFrom(from); };
             importElsewhere(dir);
         }},
    };
    for (const Case& c : cases) {
        ExpectStepsAsFresh(QString::fromUtf8(c.name), [&](frmMain* main, const QTemporaryDir& dir, Settings& settings) {
            makeGroup(main, dir, c.wallFirst);
            if (!::testing::Test::HasFatalFailure() && c.then)
                c.then(main, dir, settings);
        });
    }
}

// What "Export > Data to Excel" of a graph writes: every cell of the sheet.
QStringList ExportLines(clsGraph& graph)
{
    test::ScopedExportCapture capture;
    graph.ExportAllSeriesDataToExcel();
    if (capture.Books().size() != 1) {
        ADD_FAILURE() << "no workbook";
        return {};
    }
    const OfficeWorksheet& sheet = *capture.Books()[0]->Sheets(1);
    QStringList lines;
    for (qint32 row = 1; row <= 100; ++row) {
        for (qint32 column = 1; column <= 12; ++column) {
            switch (sheet.CellKind(row, column)) {
            case OfficeWorksheet::ValueKind::Empty:
                break;
            case OfficeWorksheet::ValueKind::Number:
                lines << QStringLiteral("cell %1,%2 %3").arg(row).arg(column).arg(sheet.CellNumber(row, column), 0, 'g', 17);
                break;
            default:
                lines << QStringLiteral("cell %1,%2 %3").arg(row).arg(column).arg(sheet.CellText(row, column));
                break;
            }
        }
    }
    return lines;
}

std::shared_ptr<clsDataGroup> GroupNamed(const QString& name)
{
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        if (group->DataGroupName() == name)
            return group;
    }
    return nullptr;
}

// The user group's main graph as exported, after every graph's view.
QStringList ViewAndExport()
{
    QStringList lines = ShearView();
    const std::shared_ptr<clsDataGroup> mine = GroupNamed(QStringLiteral("Mine"));
    if (!mine || !mine->GetMainGraph()) {
        ADD_FAILURE() << "no group of the user's";
        return lines;
    }
    return lines + ExportLines(*mine->GetMainGraph());
}

// The shear-test point lines of one series of one graph, as ShearView lists
// them.
QStringList SeriesPoints(const QStringList& view, const QString& group, const QString& series)
{
    QStringList points;
    bool inGroup = false;
    bool inSeries = false;
    for (const QString& line : view) {
        if (line.startsWith(QStringLiteral("graph ")))
            inGroup = line.contains(QStringLiteral(" of ") + group + QStringLiteral(", type"));
        else if (line.startsWith(QStringLiteral("series|")))
            inSeries = inGroup && line.section(u'|', 1, 1) == series;
        else if (inSeries && line.startsWith(QStringLiteral("point|1|")))
            points << line;
    }
    return points;
}

// A group of the user's over a shear-cell test and a test of another kind
// (a timed shear-cell test, a dynamic test), its graph set to "Translate
// Only": whichever file came first, the shear-cell test's points are carried
// along its yield locus, drawn and exported as the program works them out
// whole and as a fresh program shows the saved session; beside a timed test,
// whose axes are its own group's, exactly as in its own group.
TEST(frmMainShearCellFresh, AUserGroupWithAShearCellTestBehindAnotherKind)
{
    struct Case {
        const char* other;
        bool otherFirst;
    };
    const Case cases[] = {{"shear-cell-timed-4h.tzb", true},
                          {"shear-cell-timed-4h.tzb", false},
                          {"dynamic.tzb", true},
                          {"dynamic.tzb", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.other) + (c.otherFirst ? ", imported first" : ", imported second"));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString session = folder.filePath(QStringLiteral("session.sv4"));
        const QString shearName = QStringLiteral("shear-cell_1");
        QStringList shown;
        QStringList whole;
        {
            Env env;
            frmMain* main = env.Start();
            ASSERT_NE(main, nullptr);
            main->resize(900, 700);
            const QString other = WriteOther(folder, QString::fromUtf8(c.other), 0);
            const QString shear = WriteShearCell(folder, 1);
            ASSERT_TRUE(Env::Import({c.otherFirst ? other : shear}));
            ASSERT_TRUE(Env::Import({c.otherFirst ? shear : other}));
            // Create New Main Graph over both.
            clsStringList uids;
            for (const QString& path : {other, shear}) {
                ASSERT_NE(SessionFile(path), nullptr);
                uids.AddStr(QString::number(SessionFile(path)->UID()));
            }
            std::shared_ptr<clsDataGroup> mine;
            App().DataGroupList()->CreateNewDataGroup(QStringLiteral("Mine"), uids, mine);
            ASSERT_NE(mine, nullptr);
            main->SelectDataGroup(mine, true);
            QApplication::processEvents();
            // Manage Graph: averaging "Translate Only", as its OK applies it.
            clsGraph* graph = mine->GetMainGraph();
            ASSERT_NE(graph, nullptr);
            graph->AveragingMethod(2);
            App().Session_Dirty(true);
            mine->UpdateAfterDataPointsChange();
            QApplication::processEvents();
            test::DrawEveryGroupGraph();
            shown = ViewAndExport();
            ASSERT_TRUE(App().Session_Save(session));

            // The program's own whole recalculation: every graph's points
            // worked out again, every shear-cell graph's series analysed
            // again, every graph drawn.
            const auto everyGraph = [](const std::function<void(clsGraph&)>& act) {
                for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
                    for (const auto& object : group->Objects()) {
                        if (object && object->ObjectType() == clsDataGroupObject::TypeGraph && object->Graph())
                            act(*object->Graph());
                    }
                }
            };
            everyGraph([](clsGraph& g) { g.HandleNewPoints(false); });
            everyGraph([](clsGraph& g) {
                if (g.AnalysisTypeID() == kShearCell && g.GraphDrawType() == 1) {
                    for (const auto& series : g.SeriesList().SeriesCollection())
                        series->SC_ReCalculate();
                }
            });
            everyGraph([](clsGraph& g) { g.HandleNewPoints(false); });
            test::DrawEveryGroupGraph();
            whole = ViewAndExport();

            // The case carries points along a line: measured, they lie off it
            // (but where a point's X is its target).
            qint32 carried = 0;
            for (const auto& series : graph->SeriesList().SeriesCollection()) {
                if (series->SeriesName() != shearName)
                    continue;
                for (const auto& point : series->PointCollection()) {
                    if (point->SeriesPointType() == clsSeriesPoint::TypeShearTest
                        && point->YValue_Shifted() != point->YValue_Real())
                        ++carried;
                }
            }
            EXPECT_GE(carried, 4);
        }
        const QStringList fresh = FreshView(session, Settings(), &ViewAndExport);
        const std::pair<const char*, const QStringList*> references[] = {{"worked out whole", &whole},
                                                                          {"opened fresh", &fresh}};
        for (const auto& [label, other] : references) {
            SCOPED_TRACE(label);
            ASSERT_EQ(shown.size(), other->size());
            for (qsizetype i = 0; i < shown.size(); ++i)
                EXPECT_EQ(shown[i].toStdString(), (*other)[i].toStdString()) << "line " << i;
        }
        if (QString::fromUtf8(c.other).contains(QStringLiteral("timed"))) {
            const QStringList own = SeriesPoints(shown, QStringLiteral("Shear Cell 9kPa"), shearName);
            EXPECT_EQ(own.size(), 5);
            EXPECT_EQ(SeriesPoints(shown, QStringLiteral("Mine"), shearName).join(u'\n').toStdString(),
                      own.join(u'\n').toStdString());
        }
    }
}

// Three shear-cell tests of one batch, the second and third run at stresses
// of their own (7 / 6 / 5 / 4 and 3.3 / 5.1 / 6.6 / 8.1 kPa against 2.7 /
// 4.5 / 6.3 / 7.65 kPa) or at the first's, each step measured a little off
// its stress so that its value is carried along the yield locus: their files.
QStringList WriteTestsOfOneBatch(const QTemporaryDir& dir, bool ownStresses)
{
    const QList<float> first{2.7F, 4.5F, 6.3F, 7.65F};
    const QList<float> second = ownStresses ? QList<float>{7.0F, 6.0F, 5.0F, 4.0F} : first;
    const QList<float> third = ownStresses ? QList<float>{3.3F, 5.1F, 6.6F, 8.1F} : first;
    QStringList paths;
    qint32 copy = 0;
    for (const QList<float>& sigmas : {first, second, third}) {
        QList<test::ShearStress> shears;
        for (const float sigma : sigmas)
            shears.append({sigma, 1.0F + 0.5F * sigma + 0.05F * static_cast<float>(copy)});
        test::DataFileBuilder b = test::ShearCellTestFile(shears, {9.0F, 5.6F + 0.013F * static_cast<float>(copy)});
        MeasureOffTarget(b, 12, 14, copy);
        // Each step's torque off by an amount of its own: values that fill
        // their last digits.
        qint32 step = 0;
        for (auto& dataSet : b.dataSets()) {
            const float torque =
                1.0F + 0.0119F * std::cos(2.3F * static_cast<float>(step++) + static_cast<float>(copy));
            for (auto& sample : dataSet.Samples)
                sample[5] *= torque;
        }
        ++copy;
        paths << dir.filePath(QStringLiteral("test-%1.tzb").arg(copy));
        EXPECT_TRUE(b.WriteTo(paths.last()));
    }
    return paths;
}

// The shear-cell group's main graph: its yield locus and its points (the
// shear test points and the pre-shear point over every pre-shear) as
// ShearView lists them, and every row its "Data to Excel" writes.
QStringList ShearGroupView()
{
    const auto group = FirstGroupOfType(kShearCell);
    if (!group || !group->GetMainGraph()) {
        ADD_FAILURE() << "no shear-cell group";
        return {};
    }
    QStringList lines;
    for (const auto& series : group->GetMainGraph()->SeriesList().SeriesCollection())
        SeriesLines(*series, lines);
    QStringList kept;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("fit|")) || line.startsWith(QStringLiteral("point|")))
            kept << line;
    }
    return kept + ExportLines(*group->GetMainGraph());
}

// How many of the graph's points of several files hold values whose mean or
// deviation, summed in single precision in the order their files were
// imported, differs between the import orders given (each a list of the
// files' names): the points an order dependence would show in.
qint32 PointsWhoseSumFollowsTheImportOrder(clsGraph& graph, const QList<QStringList>& importOrders)
{
    qint32 points = 0;
    for (const auto& series : graph.SeriesList().SeriesCollection()) {
        for (const auto& point : series->PointCollection()) {
            if (point->SeriesPointType() != clsSeriesPoint::TypeShearTest || point->DataPointCount() < 3)
                continue;
            if (test::PointSumFollowsTheImportOrder(*point, importOrders))
                ++points;
        }
    }
    return points;
}

// Three shear-cell tests in one series (Manage Graph: series by batch), under
// the graph's own averaging: each point holds its steps in the order of
// their files' names, and each shear test point stands at the mean of its
// steps' requested stresses, so the graph, its points (the pre-shear point
// over every pre-shear too) and its export are the same to the last bit in
// every import order, live and after the session is saved and opened again,
// though their values summed in the order imported would differ. Where the
// tests share their stresses the points stand at those stresses, as they
// always have.
TEST(frmMainShearCellFresh, TestsOfOneSeriesGiveTheSamePointsWhicheverWasImportedFirst)
{
    for (const bool ownStresses : {true, false}) {
        SCOPED_TRACE(ownStresses ? "stresses of their own" : "the same stresses");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QStringList paths = WriteTestsOfOneBatch(folder, ownStresses);
        const QList<QList<qint32>> orders{{0, 1, 2}, {2, 0, 1}, {1, 2, 0}};
        QList<QStringList> importOrders;
        for (const QList<qint32>& order : orders) {
            QStringList names;
            for (const qint32 f : order)
                names << QFileInfo(paths[f]).completeBaseName();
            importOrders << names;
        }
        QList<QStringList> views;
        for (const QList<qint32>& order : orders) {
            QStringList imported;
            for (const qint32 f : order)
                imported << paths[f];
            SCOPED_TRACE("imported " + importOrders[views.size()].join(u',').toStdString());
            const QString session = folder.filePath(QStringLiteral("order-%1.sv4").arg(views.size()));
            QStringList shown;
            {
                Env env;
                frmMain* main = env.Start();
                ASSERT_NE(main, nullptr);
                main->resize(900, 700);
                ASSERT_TRUE(Env::Import(imported));
                const auto group = FirstGroupOfType(kShearCell);
                ASSERT_TRUE(group);
                clsGraph* graph = group->GetMainGraph();
                ASSERT_NE(graph, nullptr);
                // Manage Graph: series by batch, as its OK applies it.
                graph->SetSeriesBy(9, QString());
                App().Session_Dirty(true);
                group->UpdateAfterDataPointsChange();
                QApplication::processEvents();
                ASSERT_EQ(graph->SeriesList().SeriesCollection().size(), 1);
                test::DrawEveryGroupGraph();
                shown = ShearGroupView();
                if (views.isEmpty())
                    EXPECT_GT(PointsWhoseSumFollowsTheImportOrder(*graph, importOrders), 0);
                // Each point stands at the mean of its three steps' stresses;
                // shared, at that stress exactly. Its steps follow their
                // files' names.
                qint32 points = 0;
                for (const auto& point : graph->SeriesList().SeriesCollection().first()->PointCollection()) {
                    if (point->SeriesPointType() != clsSeriesPoint::TypeShearTest)
                        continue;
                    ++points;
                    ASSERT_EQ(point->DataPointCount(), 3);
                    QList<float> stresses;
                    for (qint32 i = 0; i < 3; ++i) {
                        stresses << point->DataPoint(i)->X1Value(12, QString(), nullptr, 0);
                        EXPECT_EQ(point->DataPoint(i)->DataFile()->DFNameFull(), paths[i]);
                    }
                    if (ownStresses) {
                        EXPECT_NE(stresses[0], stresses[1]);
                        EXPECT_FLOAT_EQ(point->XValue_Shifted(), (stresses[0] + stresses[1] + stresses[2]) / 3.0F);
                    } else {
                        EXPECT_EQ(point->XValue_Shifted(), stresses[0]);
                    }
                    EXPECT_NE(point->YValue_Shifted(), point->YValue_Real());
                }
                EXPECT_EQ(points, 4);
                ASSERT_TRUE(App().Session_Save(session));
            }
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_TRUE(shown.filter(QStringLiteral("point|2|")).size() == 1) << "the pre-shear point";
            const QStringList fresh = FreshView(session, Settings(), &ShearGroupView);
            {
                SCOPED_TRACE("saved and opened again");
                EXPECT_EQ(fresh.join(u'\n').toStdString(), shown.join(u'\n').toStdString());
            }
            views.append(shown);
        }
        SCOPED_TRACE("one import order against the others");
        for (qsizetype v = 1; v < views.size(); ++v)
            EXPECT_EQ(views[v].join(u'\n').toStdString(), views[0].join(u'\n').toStdString()) << v;
    }
}


// A shear-cell test of its batch (every pre-shear requested at 9 kPa, each
// measuring stresses of its own about it) whose pre-shear and shear steps
// follow `before` steps of another kind: its shear points stand at other
// places in the file than those of a test that starts with them. Pre-shear
// and shear steps take the given types (20 and 22: a wall-friction test).
QString WriteStepsAfter(const QTemporaryDir& dir, const QString& name, qint32 before, const QList<float>& sigmas,
                        qint32 copy, qint16 preShearType = 12, qint16 shearType = 14)
{
    const bool wall = shearType == 22;
    test::DataFileBuilder b = Sample(wall ? QStringLiteral("wall-friction.tzb") : QStringLiteral("shear-cell.tzb"));
    b.header().Batch = QStringLiteral("B-2023-04");
    b.dataSets().clear();
    for (qint32 m = 0; m < before; ++m) {
        test::DataFileBuilder::DataSet move = test::DataFileBuilder::DataSet::Traverse(5, 20, 40.0F, 39.0F);
        move.DSNumber = static_cast<qint16>(m + 1);
        b.AppendDataSet(move);
    }
    QList<test::ShearTestStep> steps;
    for (qsizetype k = 0; k < sigmas.size(); ++k) {
        const auto wobble = [&](qint32 a, qint32 m) {
            return static_cast<float>((copy * a + static_cast<qint32>(k) * 5) % m - m / 2);
        };
        const float tau = wall ? 0.1F + 0.34F * sigmas[k] : 1.0F + 0.5F * sigmas[k];
        const float preTau = wall ? 3.3F : 5.6F;
        steps.append(test::ShearTestStep{{sigmas[k], tau + 0.013F * static_cast<float>(copy * (k + 1))},
                                         {9.0F + 0.0137F * wobble(3, 7), preTau + 0.0311F * wobble(1, 5)}});
    }
    test::AppendShearCellSteps(b, steps, preShearType, shearType);
    for (test::DataFileBuilder::DataSet& dataSet : b.dataSets()) {
        if (dataSet.DSType == preShearType)
            dataSet.Flags[6] = test::ShearHeadForce(9.0F);
    }
    MeasureOffTarget(b, preShearType, shearType, copy);
    const QString path = dir.filePath(name + QStringLiteral(".tzb"));
    EXPECT_TRUE(b.WriteTo(path));
    return path;
}

// The routes' imports as the names of their files, "(a,b)(c)".
QString RouteName(const QList<QStringList>& route)
{
    QString name;
    for (const QStringList& import : route) {
        QStringList names;
        for (const QString& path : import)
            names << QFileInfo(path).completeBaseName();
        name += QLatin1Char('(') + names.join(u',') + QLatin1Char(')');
    }
    return name;
}

// The number a shear point's group is numbered with ("Shear Test 3": 3).
qint32 PointNumber(const clsSeriesPoint& point)
{
    return point.GroupIDStr().section(u' ', -1).toInt();
}

// Three shear-cell tests of one batch whose shear steps stand at other places
// in their files (one starts with them, one has 18 steps of another kind
// before them, one 9): in one series (Manage Graph: series by batch) the
// shear points stand by the mean place of their steps, not in the order they
// are numbered in, which is the order the new series meets them. The
// series' results are those of its points in their order, as a session
// opened afresh works them out, not what its analysis made of them in the
// order they came in (the pre-shear point sums its pre-shears in single
// precision under the population deviation): the points, the fit, the
// results the series wrote into its files and "Data to Excel" are the same to
// the last bit live, after a save and open, and in every import order.
TEST(frmMainShearCellFresh, ShearTestsStandingElsewhereInTheirFilesGiveTheNumbersOfTheirOrder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString a = WriteStepsAfter(folder, QStringLiteral("a"), 0, {2.7F, 4.5F, 6.3F, 7.65F}, 0);
    const QString b = WriteStepsAfter(folder, QStringLiteral("b"), 18, {3.3F, 5.1F}, 1);
    const QString c = WriteStepsAfter(folder, QStringLiteral("c"), 9, {3.0F, 4.0F, 5.0F, 6.0F, 7.0F}, 2);
    const QList<QList<QStringList>> routes{{{a, b, c}}, {{c, a, b}}, {{b}, {c}, {a}}};
    Settings settings;
    settings.Options = [](clsApplicationOptions& options) { options.StandardDevMode(1); };
    QList<QStringList> views;
    for (const QList<QStringList>& route : routes) {
        SCOPED_TRACE("imported " + RouteName(route).toStdString());
        const QString session = folder.filePath(QStringLiteral("route-%1.sv4").arg(views.size()));
        QStringList shown;
        {
            Env env;
            frmMain* main = env.Start();
            ASSERT_NE(main, nullptr);
            main->resize(900, 700);
            settings.Options(App().Opts());
            for (const QStringList& import : route) {
                ASSERT_TRUE(Env::Import(import));
                QApplication::processEvents();
            }
            const auto group = FirstGroupOfType(kShearCell);
            ASSERT_TRUE(group);
            clsGraph* graph = group->GetMainGraph();
            ASSERT_NE(graph, nullptr);
            // Manage Graph: series by batch, as its OK applies it.
            graph->SetSeriesBy(9, QString());
            App().Session_Dirty(true);
            group->UpdateAfterDataPointsChange();
            QApplication::processEvents();
            ASSERT_EQ(graph->SeriesList().SeriesCollection().size(), 1);
            // The points stand by their order values, which do not follow
            // their numbers (Shear Test 3 before Shear Test 1).
            QList<qint32> numbers;
            float previous = -1.0F;
            for (const auto& point : graph->SeriesList().SeriesCollection().first()->PointCollection()) {
                if (point->SeriesPointType() != clsSeriesPoint::TypeShearTest)
                    continue;
                EXPECT_LT(previous, point->XOrderValue());
                previous = point->XOrderValue();
                numbers << PointNumber(*point);
            }
            EXPECT_EQ(numbers.size(), 5);
            EXPECT_FALSE(std::is_sorted(numbers.cbegin(), numbers.cend()));
            test::DrawEveryGroupGraph();
            shown = ShearView() + ExportLines(*graph);
            ASSERT_TRUE(App().Session_Save(session));
        }
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.filter(QStringLiteral("result|")).size(), 30) << "ten results in each of three files";
        {
            SCOPED_TRACE("saved and opened again");
            const QStringList fresh = FreshView(session, settings, [] {
                const auto group = FirstGroupOfType(kShearCell);
                return group && group->GetMainGraph() ? ShearView() + ExportLines(*group->GetMainGraph())
                                                      : QStringList();
            });
            EXPECT_EQ(fresh.join(u'\n').toStdString(), shown.join(u'\n').toStdString());
        }
        views.append(shown);
    }
    SCOPED_TRACE("one import order against the others");
    for (qsizetype v = 1; v < views.size(); ++v)
        EXPECT_EQ(views[v].join(u'\n').toStdString(), views[0].join(u'\n').toStdString()) << v;
}

// The shear points of a graph's series that stand on one order value with
// another shear point, each once.
QList<std::shared_ptr<clsSeriesPoint>> TiedShearPoints(const clsSeries& series)
{
    QList<std::shared_ptr<clsSeriesPoint>> tied;
    const auto& points = series.PointCollection();
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const auto& p = points[i];
        const auto& q = points[i + 1];
        if (p->SeriesPointType() != clsSeriesPoint::TypeShearTest || q->SeriesPointType() != p->SeriesPointType()
            || p->XOrderValue() != q->XOrderValue())
            continue;
        if (!tied.contains(p))
            tied << p;
        tied << q;
    }
    return tied;
}

// A group of the user's over two shear-cell tests and two wall-friction tests
// of one batch, whose pre-shears (steps of the shear-cell series at the same
// consolidation stress) stand at the mean place of the shear steps of
// another point (one wall-friction test has two steps of another kind
// first): shear points of one order value, which the series meets in the
// order the files were imported in. The shear-cell test imported first makes
// the group's graph a shear-cell graph in every route; the pre-shear point
// is taken from the fifth shear point (the graph's menu), a point the user
// hid stays hidden. The tied points stand in the fixed order of their files,
// so the pre-shear point, the results and the exported rows are the same in
// every import order, live and after a save and open; a session that holds
// them the other way round (as a route's arrival put them before) opens
// with them in that order too, the hidden point hidden.
TEST(frmMainShearCellFresh, ShearPointsOfOneOrderValueStandInTheOrderOfTheirFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString s1 = WriteStepsAfter(folder, QStringLiteral("s1"), 0, {2.7F, 4.5F}, 0);
    const QString s2 = WriteStepsAfter(folder, QStringLiteral("s2"), 0, {3.0F, 4.0F, 5.0F, 6.0F, 7.0F}, 2);
    const QList<float> wallSigmas{8.0F, 6.5F, 5.0F, 3.5F, 2.0F};
    const QString w1 = WriteStepsAfter(folder, QStringLiteral("w1"), 0, wallSigmas, 1, 20, 22);
    const QString w3 = WriteStepsAfter(folder, QStringLiteral("w3"), 2, wallSigmas, 3, 20, 22);
    const QList<QList<QStringList>> routes{
        {{s1}, {s2}, {w1}, {w3}}, {{s1}, {w1}, {w3}, {s2}}, {{s1}, {w3}, {s2}, {w1}}};
    QList<QStringList> views;
    QList<QString> hiddenGroups;
    for (const QList<QStringList>& route : routes) {
        SCOPED_TRACE("imported " + RouteName(route).toStdString());
        const QString session = folder.filePath(QStringLiteral("route-%1.sv4").arg(views.size()));
        QStringList shown;
        {
            Env env;
            frmMain* main = env.Start();
            ASSERT_NE(main, nullptr);
            main->resize(900, 700);
            // Tools > Options: new graphs' series by batch.
            App().Opts().Graph_DefaultSeriesBy(9);
            for (const QStringList& import : route) {
                ASSERT_TRUE(Env::Import(import));
                QApplication::processEvents();
            }
            clsStringList uids;
            for (const QString& path : {s1, s2, w1, w3}) {
                ASSERT_NE(SessionFile(path), nullptr);
                uids.AddStr(QString::number(SessionFile(path)->UID()));
            }
            std::shared_ptr<clsDataGroup> mine;
            App().DataGroupList()->CreateNewDataGroup(QStringLiteral("Mine"), uids, mine);
            ASSERT_NE(mine, nullptr);
            main->SelectDataGroup(mine, true);
            QApplication::processEvents();
            clsGraph* graph = mine->GetMainGraph();
            ASSERT_NE(graph, nullptr);
            ASSERT_EQ(graph->AnalysisTypeID(), kShearCell);
            const auto& seriesList = graph->SeriesList().SeriesCollection();
            const auto found = std::find_if(seriesList.cbegin(), seriesList.cend(),
                                            [](const auto& s) { return s->AnalysisTypeID() == kShearCell; });
            ASSERT_NE(found, seriesList.cend());
            const std::shared_ptr<clsSeries> series = *found;
            const auto seriesNumber = static_cast<qint32>(found - seriesList.cbegin());
            // The graph's menu: the pre-shear point from the fifth shear point.
            series->SC_PreShearFromAverage(false);
            series->SC_PreShearSinglePointIndex(4);
            App().Session_Dirty(true);
            mine->UpdateAfterDataPointsChange();
            QApplication::processEvents();
            const QList<std::shared_ptr<clsSeriesPoint>> tied = TiedShearPoints(*series);
            ASSERT_GE(tied.size(), 2) << "points of one order value";
            // Tied points of a shear-cell test and of a wall-friction test.
            EXPECT_NE(tied[0]->DataPoint(0)->DataFile(), tied[1]->DataPoint(0)->DataFile());
            // The point's menu: Hide Point, on this series only.
            {
                test::ScopedMessageBoxResponder boxes;
                boxes->Expect(QStringLiteral("hide all similar points"), vbNo);
                ASSERT_NE(mine->CtrlCanvas(), nullptr);
                mine->CtrlCanvas()->SetSeriesPointVisible(
                    seriesNumber, static_cast<qint32>(series->PointCollection().indexOf(tied[1])), false);
                EXPECT_EQ(boxes->Pending(), 0);
            }
            ASSERT_FALSE(tied[1]->Visible());
            hiddenGroups << tied[1]->GroupIDStr();
            test::DrawEveryGroupGraph();
            shown = ViewAndExport();
            ASSERT_TRUE(App().Session_Save(session));
        }
        ASSERT_FALSE(shown.isEmpty());
        {
            SCOPED_TRACE("saved and opened again");
            EXPECT_EQ(FreshView(session, Settings(), &ViewAndExport).join(u'\n').toStdString(),
                      shown.join(u'\n').toStdString());
        }
        views.append(shown);
    }
    {
        SCOPED_TRACE("one import order against the others");
        for (qsizetype v = 1; v < views.size(); ++v) {
            EXPECT_EQ(views[v].join(u'\n').toStdString(), views[0].join(u'\n').toStdString()) << v;
            EXPECT_EQ(hiddenGroups[v], hiddenGroups[0]);
        }
    }

    // The first route's session as one that held each pair of tied points
    // the other way round: opened, the points stand in the fixed order, the
    // hidden one hidden, and read as the route's own session does.
    SCOPED_TRACE("a session holding the tied points the other way round");
    const QString session = folder.filePath(QStringLiteral("route-0.sv4"));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(QFile::encodeName(session).constData()));
    const auto setup = [](pugi::xml_node node, const char* field) {
        return QString::fromUtf8(node.child("SeriesPointSetup").child(field).text().get());
    };
    std::vector<std::pair<pugi::xml_node, pugi::xml_node>> pairs;
    for (const pugi::xpath_node& found : document.select_nodes("//*[SeriesPointSetup]")) {
        const pugi::xml_node point = found.node();
        const pugi::xml_node next = point.next_sibling();
        const bool taken = !pairs.empty() && pairs.back().second == point;
        if (taken || !next || !next.child("SeriesPointSetup") || setup(point, "SeriesPointType") != QStringLiteral("1")
            || setup(next, "SeriesPointType") != QStringLiteral("1")
            || setup(point, "XOrderValue") != setup(next, "XOrderValue"))
            continue;
        pairs.emplace_back(point, next);
    }
    ASSERT_GE(pairs.size(), 1U);
    for (const auto& [point, next] : pairs)
        point.parent().insert_move_before(next, point);
    ASSERT_TRUE(document.save_file(QFile::encodeName(session).constData()));
    QString hidden;
    const QStringList opened = FreshView(session, Settings(), [&hidden] {
        if (const auto mine = GroupNamed(QStringLiteral("Mine")); mine && mine->GetMainGraph()) {
            for (const auto& series : mine->GetMainGraph()->SeriesList().SeriesCollection()) {
                for (const auto& point : series->PointCollection()) {
                    if (!point->Visible())
                        hidden += point->GroupIDStr();
                }
            }
        }
        return ViewAndExport();
    });
    EXPECT_EQ(hidden, hiddenGroups[0]);
    EXPECT_EQ(opened.join(u'\n').toStdString(), views[0].join(u'\n').toStdString());
}

} // namespace shear_fresh_test
