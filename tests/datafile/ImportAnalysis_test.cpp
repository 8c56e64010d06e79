// The import analysis: the analysis type of a file, the classification and
// pairing of shear steps, test time laid end to end without decoding, the
// user-variable count, the channels decided for the type, the helpers of the
// result families and the order in which the steps run.
#include "app/clsApplication.h"
#include "datafile/clsDataFileEquations.h"
#include "datafile/clsEqn.h"
#include "support/SampleFiles.h"

#include "DataFileTestSupport.h"

#include <gtest/gtest.h>
#include <utility>

using namespace sorvala;
using test::DataFileBuilder;
using test::Step;
using DS = DataFileBuilder::DataSet;

namespace {

std::unique_ptr<clsDataFile> ImportForAnalysis(const DataFileBuilder& builder, const QString& name = QStringLiteral("/data/run.tzb"))
{
    auto file = std::make_unique<clsDataFile>();
    QString message;
    EXPECT_TRUE(file->IO_ImportFile(builder.Build(), name, false, message)) << message.toStdString();
    return file;
}

DS AnalysisTraverse(qint16 type, qint16 number, const QStringList& variables = {})
{
    DS ds = DS::Traverse(type, 12, 80.0F, 30.0F);
    ds.DSNumber = number;
    for (qsizetype i = 0; i < variables.size() && i < 6; ++i) {
        ds.UserVarName[static_cast<size_t>(i)] = variables[i];
        ds.UserVarValue[static_cast<size_t>(i)] = QStringLiteral("5");
    }
    return ds;
}

// Sets the application's session state for one scope.
struct AnalysisSessionState
{
    AnalysisSessionState(bool importing, qint32 version)
    {
        App().Session_Importing(importing);
        App().Session_SessionFileVersion(version);
    }
    ~AnalysisSessionState()
    {
        App().Session_Importing(false);
        App().Session_SessionFileVersion(0);
    }
};

} // namespace

TEST(ImportAnalysis, AnalysisTypeFromProgramTypeNameProgramAndVariables)
{
    struct Case
    {
        const char* what;
        qint32 programType;
        const char* fileName;
        const char* program;
        QList<qint16> stepTypes;
        QStringList variables; // carried by the second step
        qint32 expected;
    };
    const Case cases[] = {
        {"recorded 0, nothing scanned", 0, "run.tzb", "", {0, 0}, {}, 16},
        {"recorded 0, Air Velocity", 0, "run.tzb", "", {0, 0}, {"Air Velocity"}, 17},
        {"recorded 0, air velocity in other case", 0, "run.tzb", "", {0, 0}, {"air velocity"}, 17},
        {"recorded 0, De-Aeration Cycles", 0, "run.tzb", "", {0, 0}, {"De-Aeration Cycles"}, 18},
        {"recorded 0, first scanned variable decides", 0, "run.tzb", "", {0, 0}, {"Test Force", "Air Velocity"}, 17},
        {"recorded 0, PC Force", 0, "run.tzb", "", {0, 0}, {"PC Force"}, 33},
        {"recorded 16, Air Velocity", 16, "run.tzb", "", {0, 0}, {"Air Velocity"}, 17},
        {"All In One", 16, "Sand All In One.tzb", "", {0, 0}, {}, 19},
        {"all_in_one", 64, "sand_all_in_one_2.tzb", "", {0, 0}, {}, 19},
        {"All In One over wall friction", 32, "Sand All In One.tzb", "", {0, 20}, {}, 19},
        {"All-In-One", 16, "Sand All-In-One.tzb", "", {0, 0}, {}, 16},
        {"Wipe the Punch", 64, "run.tzb", "Step 1: Wipe the Punch\r\n", {0, 0}, {}, 512},
        {"wipe the punch (other case)", 16, "run.tzb", "wipe the punch", {0, 0}, {}, 16},
        {"Wipe the Punch after wall friction", 32, "run.tzb", "Wipe the Punch", {0, 20}, {}, 34},
        {"recorded 32", 32, "run.tzb", "", {0, 0}, {}, 33},
        {"recorded 32 with PressureControl(", 32, "run.tzb", "PressureControl(1.5)", {0, 0}, {}, 128},
        {"Info(\"Stiffness", 0, "run.tzb", "Info(\"Stiffness test\")", {0, 0}, {"Air Velocity"}, 64},
        {"recorded 48", 48, "run.tzb", "", {0, 0}, {}, 16},
        {"recorded 256", 256, "run.tzb", "", {0, 0}, {}, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataFileBuilder b(31);
        b.header().OriginalProgramTypeID = c.programType;
        for (qsizetype i = 0; i < c.stepTypes.size(); ++i)
            b.AppendDataSet(AnalysisTraverse(c.stepTypes[i], static_cast<qint16>(i + 1), i == 1 ? c.variables : QStringList()));
        if (*c.program != '\0')
            b.AppendTestProgram(QByteArray(c.program));
        auto file = ImportForAnalysis(b, QStringLiteral("/data/") + QString::fromLatin1(c.fileName));
        EXPECT_EQ(file->AnalysisTypeID(), c.expected);
    }
}

TEST(ImportAnalysis, SampleFilesImportWithTheirTypes)
{
    // The aeration sample is decided by the aeration results; a shear-cell
    // test of one shear point after a timed consolidation is a timed test.
    const QMap<QString, qint32> expected = {
        {QStringLiteral("dynamic.tzb"), 16},         {QStringLiteral("shear-cell.tzb"), 33},
        {QStringLiteral("shear-cell-timed-1h.tzb"), 35}, {QStringLiteral("shear-cell-timed-4h.tzb"), 35},
        {QStringLiteral("wall-friction.tzb"), 34},   {QStringLiteral("compressibility.tzb"), 64},
        {QStringLiteral("permeability.tzb"), 128},   {QStringLiteral("aeration.tzb"), 17}};
    // The first compressibility step after the split (its first force gives
    // the split height) and the last one, the last pressure-controlled
    // permeability step, and every aeration step (each candidate is checked
    // for completion).
    const QMap<QString, qint32> decodedSteps = {
        {QStringLiteral("dynamic.tzb"), 0},       {QStringLiteral("shear-cell.tzb"), 0},
        {QStringLiteral("shear-cell-timed-1h.tzb"), 0}, {QStringLiteral("shear-cell-timed-4h.tzb"), 0},
        {QStringLiteral("wall-friction.tzb"), 0}, {QStringLiteral("compressibility.tzb"), 2},
        {QStringLiteral("permeability.tzb"), 1},  {QStringLiteral("aeration.tzb"), 7}};
    qint32 seen = 0;
    for (const test::SampleFile& sample : test::SampleFiles()) {
        SCOPED_TRACE(sample.FileName.toStdString());
        auto file = ImportForAnalysis(sample.Builder, QStringLiteral("/samples/") + sample.FileName);
        ASSERT_TRUE(expected.contains(sample.FileName));
        EXPECT_EQ(file->AnalysisTypeID(), expected.value(sample.FileName));
        ++seen;
        // The analysis decoded only the steps whose values its results read.
        qint32 decoded = 0;
        for (const auto& ds : file->DSList())
            decoded += ds->SampleCount() > 0 && !ds->SamplesPending() ? 1 : 0;
        EXPECT_EQ(decoded, decodedSteps.value(sample.FileName));
    }
    EXPECT_EQ(seen, expected.size());
}

TEST(ImportAnalysis, ShearStepsAreClassifiedAndPaired)
{
    const QStringList shear = {QStringLiteral("PC Force"), QStringLiteral("Hold Force"), QStringLiteral("Test Force")};
    struct Case
    {
        const char* what;
        qint32 code;
        float preShearFlag2;
        qint16 preShearType;
        bool paired;
    };
    const Case cases[] = {
        {"format 1.8, Flag2 0", 21, 0.0F, 0, true},
        {"format 1.8, Flag2 3", 21, 3.0F, 0, false},
        {"format 1.9, Flag2 3", 22, 3.0F, 0, true},
        {"format 3.4, Flag2 3", 31, 3.0F, 0, true},
        {"format 3.4, Flag2 0", 31, 0.0F, 0, false},
        {"format 3.4, pre-shear step of type 9", 31, 3.0F, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataFileBuilder b(c.code);
        b.header().OriginalProgramTypeID = 0;
        DS hold = AnalysisTraverse(8, 1);
        hold.Flags[4] = 600.4F; // the consolidation time
        DS pre = AnalysisTraverse(c.preShearType, 2);
        pre.Flags[1] = c.preShearFlag2;
        b.AppendDataSet(hold).AppendDataSet(pre).AppendDataSet(AnalysisTraverse(0, 3)).AppendDataSet(AnalysisTraverse(0, 4, shear));
        auto file = ImportForAnalysis(b);
        EXPECT_EQ(Step(*file, 3)->DSType(), 14);
        EXPECT_EQ(Step(*file, 2)->DSType(), c.paired ? 13 : 0);
        EXPECT_EQ(Step(*file, 1)->DSType(), c.paired ? 12 : c.preShearType);
        EXPECT_EQ(Step(*file, 3)->SCPreShear(), c.paired ? Step(*file, 1) : nullptr);
        // One pair is a time-consolidation file with the hold step's time.
        EXPECT_EQ(file->AnalysisTypeID(), c.paired ? 35 : 33);
        EXPECT_EQ(file->TC_Seconds(), c.paired ? 600 : 0);
    }

    // The hold time becomes whole seconds with halves to even.
    for (const auto& [flag, seconds] : {std::pair{600.5F, 600}, std::pair{601.5F, 602}, std::pair{600.6F, 601}}) {
        SCOPED_TRACE(flag);
        DataFileBuilder b(31);
        b.header().OriginalProgramTypeID = 0;
        DS hold = AnalysisTraverse(8, 1);
        hold.Flags[4] = flag;
        DS pre = AnalysisTraverse(0, 2);
        pre.Flags[1] = 3.0F;
        b.AppendDataSet(hold).AppendDataSet(pre).AppendDataSet(AnalysisTraverse(0, 3)).AppendDataSet(
            AnalysisTraverse(0, 4, {QStringLiteral("PC Force"), QStringLiteral("Hold Force"), QStringLiteral("Test Force")}));
        auto file = ImportForAnalysis(b);
        ASSERT_EQ(file->AnalysisTypeID(), 35);
        EXPECT_EQ(file->TC_Seconds(), seconds);
    }

    // Two pairs stay a shear-cell file; a wall-friction pair needs equal Flag2.
    DataFileBuilder b(31);
    b.header().OriginalProgramTypeID = 32;
    const qint16 types[] = {12, 14, 12, 14};
    for (qint16 i = 0; i < 4; ++i)
        b.AppendDataSet(AnalysisTraverse(types[i], static_cast<qint16>(i + 1)));
    auto two = ImportForAnalysis(b);
    EXPECT_EQ(two->AnalysisTypeID(), 33);
    EXPECT_EQ(Step(*two, 1)->SCPreShear(), Step(*two, 0));
    EXPECT_EQ(Step(*two, 3)->SCPreShear(), Step(*two, 2));
    EXPECT_EQ(two->TC_Seconds(), 0);

    DataFileBuilder w(31);
    w.header().OriginalProgramTypeID = 0;
    DS pre = AnalysisTraverse(20, 1);
    pre.Flags[1] = 2.0F;
    DS same = AnalysisTraverse(22, 2);
    same.Flags[1] = 2.0F;
    DS pre2 = AnalysisTraverse(20, 3);
    pre2.Flags[1] = 2.0F;
    DS other = AnalysisTraverse(22, 4);
    other.Flags[1] = 5.0F;
    w.AppendDataSet(pre).AppendDataSet(same).AppendDataSet(pre2).AppendDataSet(other);
    w.AppendDataSet(AnalysisTraverse(0, 5, {QStringLiteral("PC Force")}));
    auto wall = ImportForAnalysis(w);
    EXPECT_EQ(wall->AnalysisTypeID(), 33); // pairs of wall-friction steps are not counted
    EXPECT_EQ(Step(*wall, 1)->SCPreShear(), Step(*wall, 0));
    EXPECT_EQ(Step(*wall, 3)->SCPreShear(), nullptr);
}

TEST(ImportAnalysis, TestTimeRunsOnFromStepToStepWithoutDecoding)
{
    // Test times 0-10, 0-5 and 3-8 s (an Auto-Turn step among them, a step
    // without samples in between) become 0-10, 10-15 and 15-20 s.
    auto timed = [](qint16 type, qint16 number, float fromS, float toS) {
        DS ds = DS::Traverse(type, 11, 80.0F, 30.0F);
        ds.DSNumber = number;
        for (qsizetype i = 0; i < ds.Samples.size(); ++i)
            ds.Samples[i][0] = (fromS + (toS - fromS) * float(i) / 10.0F) * 1000.0F;
        return ds;
    };
    DS empty;
    empty.DSNumber = 3;
    empty.SampleCount = 0;
    for (qint32 code : {18, 24, 31}) {
        SCOPED_TRACE(code);
        DataFileBuilder b(code);
        b.AppendDataSet(timed(0, 1, 0.0F, 10.0F)).AppendDataSet(timed(2, 2, 0.0F, 5.0F));
        b.AppendDataSet(empty).AppendDataSet(timed(1, 4, 3.0F, 8.0F));
        const QByteArray bytes = b.Build();

        auto lazy = std::make_unique<clsDataFile>();
        QString message;
        ASSERT_TRUE(lazy->IO_ImportFile(bytes, QStringLiteral("t.tzb"), false, message));
        for (qint32 i : {0, 1, 3})
            EXPECT_TRUE(Step(*lazy, i)->SamplesPending()) << i;
        // Auto-Turn steps stay unlinked; the others are linked past them.
        EXPECT_EQ(Step(*lazy, 1)->DSPrev(), nullptr);
        EXPECT_EQ(Step(*lazy, 1)->DSNext(), nullptr);
        EXPECT_EQ(Step(*lazy, 2)->DSPrev(), Step(*lazy, 0));

        // The same steps decoded before the times are laid end to end.
        auto eager = test::ReadBuilt(b);
        eager->LinkDataSets();

        const float expected[][2] = {{0.0F, 10.0F}, {10.0F, 15.0F}, {0.0F, 0.0F}, {15.0F, 20.0F}};
        for (qint32 i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            float lo = -1.0F;
            float hi = -1.0F;
            Step(*lazy, i)->TestTimeRange(lo, hi);
            EXPECT_FLOAT_EQ(lo, expected[i][0]);
            EXPECT_FLOAT_EQ(hi, expected[i][1]);
            const auto a = Step(*lazy, i)->InernalDataStream(0);
            const auto e = Step(*eager, i)->InernalDataStream(0);
            EXPECT_EQ(a->MinVal(), lo);
            EXPECT_EQ(a->MaxVal(), hi);
            EXPECT_EQ(a->MinVal(), e->MinVal());
            EXPECT_EQ(a->MaxVal(), e->MaxVal());
            EXPECT_EQ(a->Samples(), e->Samples());
            for (qint32 r = 0; r < clsDataSet::AverageRegionCount; ++r)
                EXPECT_EQ(Step(*lazy, i)->AverageBounds_Lo(r), Step(*eager, i)->AverageBounds_Lo(r)) << r;
        }
    }
}

TEST(ImportAnalysis, UserVariableCountAndChannelsForTheType)
{
    struct Case
    {
        std::array<QString, 6> names;
        qint32 count;
    };
    const Case cases[] = {
        {{"Humidity", "Temperature", "", "Operator note", "", ""}, 2},
        {{"A", "B", "C", "D", "E", "F"}, 6},
        {{" ", "B", "C", "", "", ""}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        DataFileBuilder b(31);
        b.header().UserVarName = c.names;
        b.AppendDataSet(AnalysisTraverse(0, 1));
        EXPECT_EQ(ImportForAnalysis(b)->DFUserVariable_Count(), c.count);
    }

    // The channels of every step are set up for the type: the calculated
    // energy channels are there and a Test step has its total energy.
    DataFileBuilder b(31);
    b.header().OriginalProgramTypeID = 16;
    b.AppendDataSet(AnalysisTraverse(1, 1)).AppendDataSet(AnalysisTraverse(0, 2));
    auto file = ImportForAnalysis(b);
    EXPECT_TRUE(file->DataStreamAvailable(18));
    EXPECT_TRUE(file->DataStreamAvailable(19));
    EXPECT_TRUE(file->DataStreamAvailable(1)); // dynamic tests show the tip speed
    EXPECT_FALSE(file->DataStreamAvailable(16));
    float lo = -1.0F;
    float hi = -1.0F;
    EXPECT_GT(Step(*file, 1)->YValue(2, lo, hi, 0), 0.0F);
    EXPECT_TRUE(Step(*file, 1)->InernalDataStream(18)->Available());
}

TEST(ImportAnalysis, StepsRunInTheirOrder)
{
    // The wall-friction check comes before the type is decided (34 stays), the
    // links before the shear classification (which walks them), the type before
    // the pairing (35) and all of them before the automatic use, which follows
    // the decided type.
    DataFileBuilder w(31);
    w.header().OriginalProgramTypeID = 32;
    w.AppendDataSet(AnalysisTraverse(12, 1)).AppendDataSet(AnalysisTraverse(20, 2)).AppendDataSet(AnalysisTraverse(22, 3));
    auto wall = ImportForAnalysis(w);
    EXPECT_EQ(wall->AnalysisTypeID(), 34);

    DataFileBuilder s(31);
    s.header().OriginalProgramTypeID = 0;
    DS pre = AnalysisTraverse(0, 1);
    pre.Flags[1] = 3.0F;
    s.AppendDataSet(pre).AppendDataSet(AnalysisTraverse(2, 2)).AppendDataSet(AnalysisTraverse(0, 3));
    s.AppendDataSet(AnalysisTraverse(0, 4, {QStringLiteral("PC Force"), QStringLiteral("Hold Force"), QStringLiteral("Test Force")}));
    for (DS& ds : s.dataSets())
        ds.AutoImportFlag = -1;
    auto shear = ImportForAnalysis(s);
    // The Auto-Turn step is passed over by the links, so the pre-shear is found.
    EXPECT_EQ(Step(*shear, 0)->DSType(), 12);
    EXPECT_EQ(Step(*shear, 2)->DSType(), 13);
    EXPECT_EQ(shear->AnalysisTypeID(), 35);
    // A time-consolidation file uses its shear step only.
    const KeyedCollection<clsDataSet> used = shear->AutoImportDataSets();
    ASSERT_EQ(used.Count(), 1);
    EXPECT_EQ(used.Item(1), Step(*shear, 3));
}

TEST(ImportAnalysis, HelpersOfTheResultFamilies)
{
    DataFileBuilder b(31);
    b.AppendDataSet(AnalysisTraverse(0, 1)).AppendDataSet(AnalysisTraverse(0, 2, {QStringLiteral("Role")}));
    auto file = ImportForAnalysis(b);
    EXPECT_TRUE(file->AnyDataSetHasVariable(QStringLiteral("role")));
    EXPECT_FALSE(file->AnyDataSetHasVariable(QStringLiteral("Air Velocity")));

    // A derived result is written with the shared conventions.
    std::shared_ptr<clsEqn> eqn;
    EXPECT_TRUE(file->WriteImportResult(QStringLiteral("SE"), QVariant(4.5F), QStringLiteral("mJ/g"), false, false,
                                        QStringLiteral("Specific Energy"), true, false,
                                        QStringLiteral("Specific Energy"), true, eqn));
    ASSERT_TRUE(eqn);
    EXPECT_EQ(eqn->DisplayFormat(), QStringLiteral("0.00"));
    EXPECT_EQ(eqn->Description(), QStringLiteral("Specific Energy"));
    EXPECT_FLOAT_EQ(eqn->Result_Sng(), 4.5F);
    EXPECT_TRUE(file->EqnLog().contains(QStringLiteral("Import Analysis - Specific Energy")))
        << file->EqnLog().toStdString();
    // Written again with scanning, the same equation is updated.
    std::shared_ptr<clsEqn> again;
    file->WriteImportResult(QStringLiteral("SE"), QVariant(5.5F), QStringLiteral("mJ/g"), false, false,
                            QStringLiteral("Specific Energy"), true, false, QStringLiteral("Specific Energy"), true,
                            again);
    EXPECT_EQ(again, eqn);
    EXPECT_FLOAT_EQ(eqn->Result_Sng(), 5.5F);
}

TEST(ImportAnalysis, SessionGateOfTheLaterSteps)
{
    struct Case
    {
        bool importing;
        qint32 version;
        bool run;
    };
    const Case cases[] = {{false, 0, true}, {false, 2, true}, {true, 2, false}, {true, 0, false}, {true, 3, true}};
    clsDataFile file;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.importing).arg(c.version).toStdString());
        AnalysisSessionState state(c.importing, c.version);
        EXPECT_EQ(file.SessionGatedStepsRun(), c.run);
    }
}
