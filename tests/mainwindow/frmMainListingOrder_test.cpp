// Texts of several files read side by side (a series' materials and batches,
// a point's labels, the series a message names) are listed in one order,
// whatever order the files were imported in: the same files give the same
// page, warning, checklist, workbook and graph, one import order against the
// other, live and after the session is saved and opened again.
#include "GroupObjectsTestSupport.h"
#include "MainWindowTestSupport.h"

#include "../output/OfficeExportCapture.h"
#include "../output/ReportTestSupport.h"
#include "analyses/TickListGrid.h"
#include "analyses/ctrlShearCellAnalysis.h"
#include "analyses/ctrlTimeConsolidation.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "drawing/clsGDIPen.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphSetup.h"
#include "graph/clsGraphXLabels.h"
#include "output/CtrlReport.h"
#include "output/OfficeWorkbook.h"
#include "platform/KeyedGrid.h"
#include "platform/KeyedTabStrip.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "settings/clsApplicationOptions.h"
#include "support/CanvasTestSupport.h"
#include "support/SampleFiles.h"
#include "support/ShearCellFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <functional>
#include <pugixml.hpp>

namespace listing_order_test {

using namespace sorvala;
using Env = test::StartedMainWindow;

constexpr qint32 kSeriesByMaterial = 8;
constexpr qint32 kSeriesByBatch = 9;
constexpr qint32 kX2ByFileName = 6;

std::string Lines(const QStringList& lines) { return lines.join(u'\n').toStdString(); }

// A sample file written under a name of its own with the material and batch
// given, its last steps left out.
QString WriteSampleAs(const QTemporaryDir& dir, const char* sampleName, const QString& name, const QString& material,
                      const QString& batch = QStringLiteral("B-2023-04"), qint32 stepsLeftOut = 0)
{
    for (const test::SampleFile& sample : test::SampleFiles()) {
        if (sample.FileName != QLatin1String(sampleName))
            continue;
        test::DataFileBuilder builder = sample.Builder;
        builder.header().Material = material;
        builder.header().Batch = batch;
        for (qint32 i = 0; i < stepsLeftOut; ++i)
            builder.dataSets().removeLast();
        const QString path = dir.filePath(name + QStringLiteral(".tzb"));
        EXPECT_TRUE(builder.WriteTo(path)) << path.toStdString();
        return path;
    }
    ADD_FAILURE() << "no sample " << sampleName;
    return QString();
}

std::shared_ptr<clsDataGroup> GroupOfType(qint32 type)
{
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        if (group->AnalysisTypeID() == type)
            return group;
    }
    return nullptr;
}

// Manage Graph's OK over a change of the group's main graph.
void ManageGraph(qint32 type, const std::function<void(clsGraph&)>& change)
{
    const auto group = GroupOfType(type);
    ASSERT_TRUE(group) << type;
    change(*group->GetMainGraph());
    App().Session_Dirty(true);
    group->UpdateAfterDataPointsChange();
}

void ImportEach(const QStringList& paths)
{
    for (const QString& path : paths)
        ASSERT_TRUE(Env::Import({path})) << path.toStdString();
}

void ShowOverviewPage(frmMain* main, const char* key)
{
    main->DataGroupTabs()->Select(1);
    KeyedTabStrip* tabs = main->OverviewTabs();
    tabs->Select(tabs->IndexOf(QLatin1String(key)));
    QApplication::processEvents();
}

void TickAll(TickListGrid& list)
{
    for (qint32 row = 1; row <= list.Rows(); ++row) {
        if (!list.Ticked(row))
            emit list.ToggleRequest(row);
    }
    QApplication::processEvents();
}

QStringList ListShown(const TickListGrid& grid)
{
    QStringList rows;
    for (qint32 r = 1; r <= grid.Rows(); ++r) {
        QStringList cells;
        for (qint32 c = 1; c <= grid.Columns(); ++c)
            cells << grid.CellText(r, c).toString();
        rows << cells.join(u'|');
    }
    return rows;
}

// The Time Consolidation page as the user reads it with every test of both
// lists ticked: the strip, the results table's texts and both lists.
struct TimeConsolidationRead {
    QString Strip;
    QStringList Table;
    QStringList Lists;
};

TimeConsolidationRead ReadTimeConsolidation(frmMain* main)
{
    ShowOverviewPage(main, "TIME_CONSOLIDATION");
    ctrlTimeConsolidation& page = *main->TimeConsolidationCtrl();
    TickAll(*page.InstantaneousList());
    TickAll(*page.TimedList());
    TimeConsolidationRead read;
    read.Strip = page.MessageLabel()->text();
    const KeyedGrid& table = *page.ResultsGrid();
    for (qint32 r = 1; r <= table.Rows(); ++r) {
        QStringList cells;
        for (qint32 c = 1; c <= table.Columns(); ++c)
            cells << table.CellFormattedText(r, c);
        read.Table << cells.join(u'|');
    }
    read.Lists = ListShown(*page.InstantaneousList()) + QStringList{QStringLiteral("--")}
                 + ListShown(*page.TimedList());
    return read;
}

void ExpectSameRead(const TimeConsolidationRead& actual, const TimeConsolidationRead& expected)
{
    EXPECT_EQ(actual.Strip.toStdString(), expected.Strip.toStdString());
    EXPECT_EQ(Lines(actual.Table), Lines(expected.Table));
    EXPECT_EQ(Lines(actual.Lists), Lines(expected.Lists));
}

const QString kPleaseView = QStringLiteral("Please view the Graph or Table below (data can be exported from the "
                                           "table using a right mouse button click)");

} // namespace listing_order_test

using namespace listing_order_test;

// The instantaneous tests shear-cell_0 (M0) and smp-shear-cell
// (Microcrystalline cellulose) imported together, then two timed one-hour
// tests one at a time, both groups' series by batch: one series "B-2023-04"
// each. Timed tests of the instantaneous series' two materials raise no
// warning whichever came first, and their row names them as the
// instantaneous row does, also where the instantaneous tests' points hold
// different tests (one test without the last shear point); timed tests of
// another material still warn. Live and after the session is saved and
// opened again, one import order against the other.
TEST(ImportOrderTexts, TimedTestsOfTheInstantaneousMaterialsRaiseNoWarningWhicheverCameFirst)
{
    struct Case {
        const char* name;
        QString secondTimedMaterial;
        qint32 stepsLeftOut;
        QString strip;
        QString timedMaterials;
    };
    const QString bothMaterials = QStringLiteral("M0 / B-2023-04, Microcrystalline cellulose / B-2023-04");
    const Case cases[] = {
        {"the instantaneous series' materials", QStringLiteral("Microcrystalline cellulose"), 0, kPleaseView,
         bothMaterials},
        {"another material", QStringLiteral("Lactose"), 0, QStringLiteral("Different Material & Batch have been used"),
         QStringLiteral("Lactose / B-2023-04, M0 / B-2023-04")},
        // Its last pre-shear and shear steps left out.
        {"an instantaneous test of fewer points", QStringLiteral("Microcrystalline cellulose"), 2, kPleaseView,
         bothMaterials},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QStringList instantaneous{
            WriteSampleAs(dir, "shear-cell.tzb", QStringLiteral("shear-cell_0"), QStringLiteral("M0")),
            WriteSampleAs(dir, "shear-cell.tzb", QStringLiteral("smp-shear-cell"),
                          QStringLiteral("Microcrystalline cellulose"), QStringLiteral("B-2023-04"), c.stepsLeftOut)};
        const QString timedM0 = WriteSampleAs(dir, "shear-cell-timed-1h.tzb", QStringLiteral("timed-1h_0"),
                                              QStringLiteral("M0"));
        const QString timedOther =
            WriteSampleAs(dir, "shear-cell-timed-1h.tzb", QStringLiteral("smp-timed-1h"), c.secondTimedMaterial);
        QList<TimeConsolidationRead> reads;
        for (const QStringList& timed : {QStringList{timedM0, timedOther}, QStringList{timedOther, timedM0}}) {
            SCOPED_TRACE(QFileInfo(timed.first()).completeBaseName().toStdString() + " imported first");
            Env env;
            frmMain* main = env.Start();
            ASSERT_NE(main, nullptr);
            main->resize(1100, 900);
            ASSERT_TRUE(Env::Import(instantaneous));
            ImportEach(timed);
            for (const qint32 type : {33, 35})
                ManageGraph(type, [](clsGraph& graph) { graph.SetSeriesBy(kSeriesByBatch, QString()); });
            for (const qint32 type : {33, 35}) {
                const auto group = GroupOfType(type);
                ASSERT_TRUE(group);
                const clsSeriesList& series = group->GetMainGraph()->SeriesList();
                ASSERT_EQ(series.count(), 1) << type;
                EXPECT_EQ(series.Series(0)->SeriesName(), QStringLiteral("B-2023-04"));
            }
            const TimeConsolidationRead live = ReadTimeConsolidation(main);
            EXPECT_EQ(live.Strip.toStdString(), c.strip.toStdString());
            ASSERT_EQ(live.Table.size(), 2);
            // The instantaneous row joins the texts of its points: where they
            // hold different tests, one point's and another's.
            if (c.stepsLeftOut == 0) {
                EXPECT_EQ(live.Table[0].section(u'|', 2, 2), bothMaterials);
            }
            EXPECT_EQ(live.Table[1].section(u'|', 2, 2), c.timedMaterials);
            test::OpenAfresh(main, QDir(env.dir.path()));
            {
                SCOPED_TRACE("saved and opened again");
                ExpectSameRead(ReadTimeConsolidation(main), live);
            }
            reads.append(live);
        }
        SCOPED_TRACE("one import order against the other");
        ExpectSameRead(reads[1], reads[0]);
    }
}

namespace listing_order_test {

// A shear-cell test of a program of its own with its locus at 1 + sigma / 2.
QString WriteShearTest(const QTemporaryDir& dir, const QString& name, float sigma, float preShearTau,
                       const QString& material, const QString& batch)
{
    QList<test::ShearStress> shears;
    for (const float f : {0.3F, 0.5F, 0.7F, 0.85F})
        shears.append({f * sigma, 1.0F + 0.5F * f * sigma});
    test::DataFileBuilder b = test::ShearCellTestFile(shears, {sigma, preShearTau});
    b.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\") + name + QStringLiteral(".tzs");
    b.header().Material = material;
    b.header().Batch = batch;
    const QString path = dir.filePath(name + QStringLiteral(".tzb"));
    EXPECT_TRUE(b.WriteTo(path));
    return path;
}

// A timed test at 3 kPa under the 9 kPa pre-shear of the test above, of the
// batch and consolidation time given.
QString WriteTimedTest(const QTemporaryDir& dir, const QString& name, const QString& batch, qint32 seconds)
{
    test::DataFileBuilder b = test::TimedShearCellTestFile({3.0F, 1.4F + 0.55F * 3.0F}, {9.0F, 5.4F}, seconds);
    b.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Shear Cell 9kPa Timed.tzs");
    b.header().Material = QStringLiteral("Limestone powder");
    b.header().Batch = batch;
    const QString path = dir.filePath(name + QStringLiteral(".tzb"));
    EXPECT_TRUE(b.WriteTo(path));
    return path;
}

} // namespace listing_order_test

// Two timed series (by batch), each of a one-hour and a four-hour test: the
// strip names both, in one order, whichever series' tests came first, live
// and after the session is saved and opened again.
TEST(ImportOrderTexts, TheStripNamesTheSeriesOfMixedTimesInOneOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString inst = WriteShearTest(dir, QStringLiteral("Shear Cell 9kPa"), 9.0F, 5.4F,
                                        QStringLiteral("Limestone powder"), QStringLiteral("B-1"));
    const QStringList first{WriteTimedTest(dir, QStringLiteral("b1-1h"), QStringLiteral("B-1"), 3600),
                            WriteTimedTest(dir, QStringLiteral("b1-4h"), QStringLiteral("B-1"), 14400)};
    const QStringList second{WriteTimedTest(dir, QStringLiteral("b2-1h"), QStringLiteral("B-2"), 3600),
                             WriteTimedTest(dir, QStringLiteral("b2-4h"), QStringLiteral("B-2"), 14400)};
    const QString strip = GetLangString(6320, QString()).replace(QStringLiteral("[1]"), QStringLiteral("\"B-1\", \"B-2\""));
    QList<TimeConsolidationRead> reads;
    for (const QStringList& timed : {second + first, first + second}) {
        SCOPED_TRACE(QFileInfo(timed.first()).completeBaseName().toStdString() + " imported first");
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        main->resize(1100, 900);
        ImportEach(QStringList{inst} + timed);
        ManageGraph(35, [](clsGraph& graph) { graph.SetSeriesBy(kSeriesByBatch, QString()); });
        const TimeConsolidationRead live = ReadTimeConsolidation(main);
        EXPECT_EQ(live.Strip.toStdString(), strip.toStdString());
        test::OpenAfresh(main, QDir(env.dir.path()));
        {
            SCOPED_TRACE("saved and opened again");
            EXPECT_EQ(ReadTimeConsolidation(main).Strip.toStdString(), strip.toStdString());
        }
        reads.append(live);
    }
    SCOPED_TRACE("one import order against the other");
    EXPECT_EQ(reads[1].Strip.toStdString(), reads[0].Strip.toStdString());
}

namespace listing_order_test {

// What Hopper Design shows and writes with every series ticked: the
// checklist's warnings and the workbook's material and batch cells.
struct HopperRead {
    QStringList Warnings;
    QString Materials;
    QString Batches;
};

// A cell's value as the spreadsheet program reads it: the facts' fields are
// joined by "|", which the workbook's lists use too.
QString CellValue(const QMap<QString, QString>& facts, const QString& cell)
{
    const QString fact = facts.value(cell);
    const qsizetype end = fact.indexOf(QStringLiteral("|t="));
    EXPECT_TRUE(fact.startsWith(QStringLiteral("v=")) && end > 0) << cell.toStdString() << ": " << fact.toStdString();
    return fact.mid(2, end - 2);
}

HopperRead ReadHopperDesign(frmMain* main)
{
    ShowOverviewPage(main, "HOPPER_DESIGN");
    ctrlShearCellAnalysis& panel = *main->HopperDesignCtrl();
    TickAll(*panel.SeriesList());
    HopperRead read;
    for (const HopperParagraph& paragraph : panel.Checklist()) {
        if (paragraph.First.Colour == kHopperColourAmber)
            read.Warnings << paragraph.First.Text + paragraph.Second.Text;
    }
    EXPECT_TRUE(panel.CreateButton()->isEnabled());
    test::ScopedExportCapture capture;
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("The Hopper Design has been created"), vbOK);
    panel.CreateButton()->click();
    EXPECT_EQ(capture.Opened().size(), 1);
    const QMap<QString, QString> facts = capture.LastFacts();
    read.Materials = CellValue(facts, QStringLiteral("Sheet1!C4"));
    read.Batches = CellValue(facts, QStringLiteral("Sheet1!C5"));
    return read;
}

void ExpectSameRead(const HopperRead& actual, const HopperRead& expected)
{
    EXPECT_EQ(Lines(actual.Warnings), Lines(expected.Warnings));
    EXPECT_EQ(actual.Materials.toStdString(), expected.Materials.toStdString());
    EXPECT_EQ(actual.Batches.toStdString(), expected.Batches.toStdString());
}

} // namespace listing_order_test

// Three shear-cell tests, a wall-friction and a compressibility test of two
// materials and two batches, one of each spelled in capitals by one test:
// Hopper Design's warnings and the workbook's material and batch cells list
// them in one order, each spelling standing for its case variants alike,
// whichever test came first; live and after the session is saved and opened
// again.
TEST(ImportOrderTexts, HopperDesignListsMaterialsAndBatchesInOneOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList paths{
        WriteShearTest(dir, QStringLiteral("Shear 3kPa"), 3.0F, 1.8F, QStringLiteral("Talc"), QStringLiteral("T-7")),
        WriteShearTest(dir, QStringLiteral("Shear 6kPa"), 6.0F, 3.6F, QStringLiteral("Chalk"), QStringLiteral("C-12")),
        WriteShearTest(dir, QStringLiteral("Shear 9kPa"), 9.0F, 5.4F, QStringLiteral("CHALK"), QStringLiteral("c-12")),
        WriteSampleAs(dir, "wall-friction.tzb", QStringLiteral("wall"), QStringLiteral("Chalk"), QStringLiteral("C-12")),
        WriteSampleAs(dir, "compressibility.tzb", QStringLiteral("comp"), QStringLiteral("Talc"), QStringLiteral("T-7")),
    };
    QStringList reversed = paths;
    std::reverse(reversed.begin(), reversed.end());
    const HopperRead expected{
        {QStringLiteral("WARNING:\t\tMultiple Materials are being used  [CHALK, Talc]"),
         QStringLiteral("WARNING:\t\tMultiple Batch Codes are being used  [C-12, T-7]")},
        QStringLiteral("CHALK | Talc"),
        QStringLiteral("C-12 | T-7")};
    for (const QStringList& order : {paths, reversed}) {
        SCOPED_TRACE(QFileInfo(order.first()).completeBaseName().toStdString() + " imported first");
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        main->resize(1100, 900);
        {
            // A template of five worksheets, where the program looks for it.
            OfficeWorkbook template5(5);
            QString error;
            ASSERT_TRUE(template5.Save(env.ProgramFolder() + QStringLiteral("HopperDesign.xlsx"), error))
                << error.toStdString();
        }
        ImportEach(order);
        ExpectSameRead(ReadHopperDesign(main), expected);
        test::OpenAfresh(main, QDir(env.dir.path()));
        SCOPED_TRACE("saved and opened again");
        ExpectSameRead(ReadHopperDesign(main), expected);
    }
}

namespace listing_order_test {

// The labels of the points of the dynamic group's one series and those its
// graph's second X row shows, the graph drawn on its tab.
QStringList PointLabelsShown(frmMain* main)
{
    const auto group = GroupOfType(16);
    EXPECT_TRUE(group);
    if (!group)
        return {};
    test::ShowGroupObject(main, group, clsDataGroupObject::TypeGraph);
    QApplication::processEvents();
    clsGraph& graph = *group->GetMainGraph();
    QStringList shown;
    EXPECT_EQ(graph.SeriesList().count(), 1);
    for (const auto& series : graph.SeriesList().SeriesCollection()) {
        for (const auto& point : series->PointCollection())
            shown << QStringLiteral("point: ") + point->XLabel();
    }
    const std::shared_ptr<clsGraphXLabels> axis = graph.GraphSetup()->XLabels();
    EXPECT_TRUE(axis);
    for (qint32 i = 0; axis && i < axis->count(); ++i)
        shown << QStringLiteral("axis: ") + axis->LabelStr(i);
    return shown;
}

} // namespace listing_order_test

// Two copies of the dynamic sample in one series (by batch), the second X
// row labelled by the file: each point's label names both files in one
// order, on the points and on the axis, whichever came first; live and after
// the session is saved and opened again.
TEST(ImportOrderTexts, APointLabelOfSeveralFilesReadsTheSameWhicheverCameFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString zero = WriteSampleAs(dir, "dynamic.tzb", QStringLiteral("dynamic_0"), QStringLiteral("M0"));
    const QString one = WriteSampleAs(dir, "dynamic.tzb", QStringLiteral("dynamic_1"), QStringLiteral("M1"));
    QList<QStringList> reads;
    for (const QStringList& order : {QStringList{one, zero}, QStringList{zero, one}}) {
        SCOPED_TRACE(QFileInfo(order.first()).completeBaseName().toStdString() + " imported first");
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        main->resize(1100, 900);
        ImportEach(order);
        ManageGraph(16, [](clsGraph& graph) {
            graph.SetSeriesBy(kSeriesByBatch, QString());
            graph.SetX2By(kX2ByFileName, QString());
        });
        const QStringList live = PointLabelsShown(main);
        ASSERT_FALSE(live.isEmpty());
        for (const QString& label : live)
            EXPECT_TRUE(label.endsWith(QStringLiteral(": dynamic_0, dynamic_1"))) << label.toStdString();
        test::OpenAfresh(main, QDir(env.dir.path()));
        {
            SCOPED_TRACE("saved and opened again");
            EXPECT_EQ(Lines(PointLabelsShown(main)), Lines(live));
        }
        reads.append(live);
    }
    SCOPED_TRACE("one import order against the other");
    EXPECT_EQ(Lines(reads[1]), Lines(reads[0]));
}

namespace listing_order_test {

// The colour index of the dynamic group's one series and the colour its line
// is drawn in.
std::pair<qint32, qint32> SeriesColourShown()
{
    const auto group = GroupOfType(16);
    EXPECT_TRUE(group);
    if (!group || group->GetMainGraph()->SeriesList().count() != 1)
        return {-1, -1};
    const clsSeries& series = *group->GetMainGraph()->SeriesList().Series(0);
    return {series.SeriesColourIndex(), series.LinePen()->ColourIndex()};
}

} // namespace listing_order_test

// A series holding tests of two materials, coloured by the material: the
// session's colour table keys it by both materials. A session of an earlier
// program keyed it by the materials in the order their files were imported
// ("M1, M0") and held the user's place for it in the table: opened, the
// series keeps that colour, and so after Tools > Options changes the colours
// and after the session is saved and opened again.
TEST(ImportOrderTexts, AnEarlierSessionsColourOfASeriesOfSeveralMaterialsStays)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1100, 900);
    ImportEach({WriteSampleAs(env.dir, "dynamic.tzb", QStringLiteral("dynamic_1"), QStringLiteral("M1")),
                WriteSampleAs(env.dir, "dynamic.tzb", QStringLiteral("dynamic_0"), QStringLiteral("M0"))});
    ManageGraph(16, [](clsGraph& graph) {
        graph.SeriesColourByDefault(false);
        graph.SetSeriesColourBy(kSeriesByMaterial, QString());
        graph.SetSeriesBy(kSeriesByBatch, QString());
    });
    const auto [index, pen] = SeriesColourShown();
    ASSERT_GE(index, 0);

    // The session as the earlier program wrote it: the table of the material
    // holds the user's order, the series' key third.
    QString path = env.dir.filePath(QStringLiteral("earlier.sv4"));
    ASSERT_TRUE(main->SaveSessionFile(path, false));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(QFile::encodeName(path).constData()));
    pugi::xml_node table = document.find_node([](pugi::xml_node node) {
        return std::strncmp(node.name(), "SCT_", 4) == 0
               && node.attribute("SeriesVarID").as_int() == kSeriesByMaterial;
    });
    ASSERT_TRUE(table);
    while (table.first_child())
        table.remove_child(table.first_child());
    const char* keys[] = {"Chalk", "Talc", "M1, M0"};
    for (qint32 i = 0; i < 3; ++i)
        table.append_child(QStringLiteral("SC_%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8().constData())
            .text()
            .set(keys[i]);
    table.attribute("Count").set_value(3);
    // The series in the table's colour 2, its pens drawn in it.
    ASSERT_TRUE(App().Opts().LineGraphVaryLineColour());
    qint32 setups = 0;
    document.find_node([&setups, index = index](pugi::xml_node node) {
        if (std::strcmp(node.name(), "SeriesSetup") != 0 || !node.child("SeriesColourIndex"))
            return false;
        node.child("SeriesColourIndex").text().set(2);
        for (pugi::xml_node child : node.children()) {
            pugi::xml_attribute colour = child.attribute("ColourIndex");
            if (std::strstr(child.name(), "Pen") != nullptr && colour)
                colour.set_value(colour.as_int() + 2 - index);
        }
        ++setups;
        return false;
    });
    ASSERT_EQ(setups, 1);
    ASSERT_TRUE(document.save_file(QFile::encodeName(path).constData()));

    App().Session_Dirty(false);
    env.dialogs->ExpectOpen(QStringList{path});
    test::Item(main, "mnuF_OpenSession")->trigger();
    const auto group = GroupOfType(16);
    ASSERT_TRUE(group);
    test::ShowGroupObject(main, group, clsDataGroupObject::TypeGraph);
    QApplication::processEvents();
    const std::pair<qint32, qint32> opened = SeriesColourShown();
    EXPECT_EQ(opened, std::make_pair(2, pen + 2 - index));
    {
        SCOPED_TRACE("the colours worked out again, as an Options change does");
        group->GetMainGraph()->GraphsOptionChanged_ColourIndexes();
        EXPECT_EQ(SeriesColourShown(), opened);
    }
    test::OpenAfresh(main, QDir(env.dir.path()));
    SCOPED_TRACE("saved and opened again");
    EXPECT_EQ(SeriesColourShown(), opened);
}

namespace listing_order_test {

// The report of the dynamic group drawn as its pass draws it: the value its
// title block shows beside "Material and Batch:".
QString ReportMaterialsShown(frmMain* main)
{
    const auto group = GroupOfType(16);
    EXPECT_TRUE(group);
    if (!group)
        return {};
    const qint32 index = test::ObjectOfKind(*group, clsDataGroupObject::TypeReport);
    EXPECT_GE(index, 0);
    if (index < 0)
        return {};
    test::ShowGroupObject(main, group, clsDataGroupObject::TypeReport);
    QApplication::processEvents();
    auto* report = dynamic_cast<clsDataReport*>(group->Object(index)->Report().get());
    EXPECT_NE(report, nullptr);
    if (!report)
        return {};
    EXPECT_TRUE(report->TitleVisible());
    ctrlGCanvas canvas;
    test::FixedTextMeasurer metrics;
    test::ScopedReportFooterClock clock;
    test::RecordedReportPass pass(canvas, &metrics);
    report->DrawPage(pass, ctrlGCanvas::kTargetPrinter, 1.0f);
    const QList<test::RecordedEvent>& events = pass.Events();
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (events[i].EventKind != test::RecordedEvent::Text || events[i].TextString != QLatin1String("Material and Batch:"))
            continue;
        for (qsizetype j = i + 1; j < events.size(); ++j) {
            if (events[j].EventKind == test::RecordedEvent::Text)
                return events[j].TextString.trimmed();
        }
    }
    ADD_FAILURE() << "no material in the title block";
    return {};
}

} // namespace listing_order_test

// Two copies of the dynamic sample of two materials: the report of their
// group, its title block shown, names both materials in one order whichever
// came first; live and after the session is saved and opened again.
TEST(ImportOrderTexts, AReportNamesTheMaterialsOfItsFilesInOneOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString zero = WriteSampleAs(dir, "dynamic.tzb", QStringLiteral("dynamic_0"), QStringLiteral("M0"));
    const QString one = WriteSampleAs(dir, "dynamic.tzb", QStringLiteral("dynamic_1"), QStringLiteral("M1"));
    const QString both = QStringLiteral("M0 / B-2023-04  |    M1 / B-2023-04");
    for (const QStringList& order : {QStringList{one, zero}, QStringList{zero, one}}) {
        SCOPED_TRACE(QFileInfo(order.first()).completeBaseName().toStdString() + " imported first");
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        main->resize(1100, 900);
        ImportEach(order);
        const auto group = GroupOfType(16);
        ASSERT_TRUE(group);
        test::ShowGroupObject(main, group, clsDataGroupObject::TypeGraph);
        main->CreateReportForCurrentGraph();
        ASSERT_EQ(group->CurrentObject()->ObjectType(), clsDataGroupObject::TypeReport);
        QCheckBox* title = main->DataReportCtrl()->chkShowTitle();
        if (!title->isChecked())
            title->click();
        EXPECT_EQ(ReportMaterialsShown(main).toStdString(), both.toStdString());
        test::OpenAfresh(main, QDir(env.dir.path()));
        SCOPED_TRACE("saved and opened again");
        EXPECT_EQ(ReportMaterialsShown(main).toStdString(), both.toStdString());
    }
}
