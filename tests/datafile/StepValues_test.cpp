// The values a test step answers for graphs and tables: Y values by code, the
// calculated channels and peaks, channel availability, series keys, X labels
// and X values, and the values the step keeps between calls.
#include "DataFileTestSupport.h"
#include "support/ScopedLocale.h"

#include "settings/modGlobals.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "foundation/modMaths.h"
#include "foundation/modTitleWithUnits.h"
#include "datafile/clsEqn.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <map>

using namespace sorvala;
using test::DataFileBuilder;
using test::HandStep;
using test::Step;
using DS = DataFileBuilder::DataSet;

namespace {

// Reads a built file as the program does (front, steps, tagged sections, links).
std::shared_ptr<clsDataFile> ImportSteps(const DataFileBuilder& builder,
                                    const QString& name = QStringLiteral("/data/Limestone_0017.tzb"))
{
    // EXPECT rather than ASSERT, so a failed import still returns a file and the caller's own
    // checks report what is missing; the message names the cause.
    auto file = std::make_shared<clsDataFile>();
    QString message;
    EXPECT_TRUE(file->IO_ImportFile(builder.Build(), name, false, message)) << message.toStdString();
    return file;
}

// Processes every step with the same analysis type; the file's availability flags end up as those
// of the last step processed.
void ProcessAll(clsDataFile& file, qint32 analysisType)
{
    for (const auto& ds : file.DSList())
        ds->ProcessDataStreams(analysisType);
}

// A Y value with both bounds -1.
float StepY(clsDataSet& ds, qint32 code, qint32 second = 0)
{
    // Both bounds -1 let YValue snap and store the step's height range; the written-back bounds
    // are dropped here.
    float lo = -1.0F;
    float hi = -1.0F;
    return ds.YValue(code, lo, hi, second);
}

// The display scale of a Y code's raw value: e = -3 multiplies by 1000, 3
// divides by 1000, -7 multiplies by 10^7, each in double and then rounded once.
float Scaled(float v, qint32 e)
{
    // Example: Scaled(0.5f, -3) computes 500.0 in double and rounds once to 500.0f; any other e
    // returns v unchanged.
    double d = v;
    if (e == -3)
        d *= 1000.0;
    else if (e == 3)
        d /= 1000.0;
    else if (e == -7)
        d *= 1.0e7;
    return static_cast<float>(d);
}

// A downward traverse from 98.8 mm to 9.9 mm, with the air velocity (mm/s) and
// pressure (recorded x 1000) columns set per step.
DS Traverse(qint16 type, float air, float pressure, float torqueScale = 1.0F)
{
    // Column 5 is torque, 8 air velocity and 9 pressure; the i % 5 and i % 4 terms vary them, so a
    // mean over a window is not the constant itself (air 2.0 gives samples 2.00 to 2.04).
    DS d = DS::Traverse(type, 240, 98.8F, 9.9F);
    for (qsizetype i = 0; i < d.Samples.size(); ++i) {
        d.Samples[i][5] *= torqueScale;
        d.Samples[i][8] = air + 0.01F * float(i % 5);
        d.Samples[i][9] = pressure + 3.0F * float(i % 4);
    }
    return d;
}

// Four steps: two Test steps at different air velocities, a pre-shear and the
// shear test paired with it; air and pressure recorded; a 50 mm vessel of 85 mL.
DataFileBuilder RichFile()
{
    DataFileBuilder b(31);
    b.header().HasAirData = -1;
    b.header().HasPressureData = -1;
    b.header().OriginalProgramTypeID = 64;
    b.header().SplitMass = 43.1F;
    b.vessel().Diameter = 50.0F;
    b.vessel().SplitVolume = 85.0F;
    // The two Test steps differ in air velocity (2 and 6) and pressure, which the de-aeration
    // codes 35 and 36 divide by.
    b.AppendDataSet(Traverse(0, 2.0F, 4000.0F));
    b.AppendDataSet(Traverse(0, 6.0F, 9000.0F, 1.3F));
    DS pre = Traverse(12, 1.0F, 2000.0F, 0.7F);
    // Flags[6] is the value Req_NormalForce falls back on when a step's force set-point is 0, as
    // XLabelsAndValues shows.
    pre.Flags[6] = 9.0F;
    b.AppendDataSet(pre);
    DS shear = Traverse(14, 1.0F, 2000.0F, 0.5F);
    shear.TestForceDemand = 6.0F;
    b.AppendDataSet(shear);
    // The default test information record gives the split bulk density of 0.507 that the first
    // test asserts.
    b.AppendTestInformation(DataFileBuilder::TestInformation{});
    b.AppendEndOfFile();
    return b;
}

} // namespace

TEST(StepValues, YValueOfEveryCodeOnABuilderFile)
{
    auto file = ImportSteps(RichFile());
    ASSERT_EQ(file->DSList().Count(), 4);
    // Type 512 makes channel 22 available, which codes 43 to 51 read.
    ProcessAll(*file, 512);
    // A 15 mm split height, from which codes 15, 21 and 24 measure the removed volume.
    file->SetFirstForceHeight(Step(*file, 0), 15.0F);
    // Pairs the shear step with its pre-shear, which code 30 reads.
    Step(*file, 3)->SCPreShear(Step(*file, 2));
    Step(*file, 1)->DeAerationRatio(0.75F);
    Step(*file, 1)->DeAerationEnergy(12.5F);

    // The split bulk density, which codes 22 and 23 compare each step's bulk density with.
    const float sbd = file->SplitBulkDensity();
    ASSERT_EQ(sbd, 0.507F);
    for (qint32 index = 0; index < 4; ++index) {
        auto ds = Step(*file, index);
        SCOPED_TRACE(index);
        auto T = ds->DataStream(5);
        auto F = ds->DataStream(4);
        auto H = ds->DataStream(3);
        auto P = ds->DataStream(22);
        // 24 mm is the radius of the default 48 mm blade.
        auto tau = [](float torque) { return clsDataSet::ShearStressFromTorque(torque, 24.0F, 0.0F); };
        const float hA = ds->PermeabilityAverageHeight_mm(2.0F);
        // The volume removed from the 50 mm vessel over the drop from the 15 mm split height to
        // the step's end height; the bulk density is the split mass over what remains of 85 mL.
        const float removed = VesselStressToForce(50.0F, 15.0F - hA);
        const float bd = 43.1F / (85.0F - removed);
        // The 0.01 to 0.1 m range is the snapped range of this 98.8 to 9.9 mm traverse; the last
        // argument picks the energy channel, 6 total, 19 torque, 18 force.
        auto energy = [&](qint32 increment) { return ds->EnergyWithinHeightRange(0.01F, 0.1F, 3, increment); };
        // The first index whose force is nearest the target wins, since a later tie does not pass
        // the strict comparison; the depth is returned in mm.
        auto nearest = [&](float target) {
            qint32 best = 0;
            for (qint32 i = 1; i < F->DataCount(); ++i) {
                if (std::fabs(F->Data(i) - target) < std::fabs(F->Data(best) - target))
                    best = i;
            }
            return P->Data(best) * 1000.0F;
        };
        // Adds code 2 of steps 0 to index, all steps or only type 0; for step 3 the first sum
        // includes the pre-shear and the shear step, the second only steps 0 and 1.
        auto accumulated = [&](bool all) {
            float sum = 0.0F;
            for (qint32 k = 0; k <= index; ++k) {
                if (all || Step(*file, k)->DSType() == 0)
                    sum += StepY(*Step(*file, k), 2);
            }
            return static_cast<float>(sum * 0.001);
        };
        // The change of code c from the nearest earlier Test step to this one, per unit of change
        // of the mean air velocity in region 3.
        auto aeration = [&](qint32 c) -> float {
            if (index == 0)
                return 0.0F; // no earlier Test step
            // The nearest earlier Test step: step 0 for step 1, step 1 after it.
            auto prev = Step(*file, index == 1 ? 0 : 1);
            const float x = ds->DataStream(12)->AverageRaw(3);
            const float xp = prev->DataStream(12)->AverageRaw(3);
            return (StepY(*prev, c) - StepY(*ds, c)) / (x - xp);
        };
        float intercept = 0.0F;
        const float m10 = ds->MValueSpecialY(22, 4, 4.0F, 10.0F, intercept);
        const float m20 = ds->MValueSpecialY(22, 4, 4.0F, 20.0F, intercept);
        const float air = ds->PermeabilityAverageAirFlow_mm_s(2.0F);
        const float pressure = ds->PermeabilityAveragePressure_mBar(2.0F);
        // Permeability from the last-2-seconds means with the constant 1.74e-5, air and height
        // divided by 10, over the mean pressure.
        const float permeability = static_cast<float>(1.74e-5) * (air / 10.0F) * (hA / 10.0F) / pressure;

        // Codes 5, 7, 8 and 9 read -1 and codes 6, 10 and 13 read -1000 for every step; codes 52
        // and 63 to 65 and the code -1 read 0.
        const std::map<qint32, float> expected = {
            {0, 0.0F}, {1, 0.0F},
            {2, Scaled(energy(6), -3)}, {3, Scaled(energy(19), -3)}, {4, Scaled(energy(18), -3)},
            {5, -1.0F}, {6, -1000.0F}, {7, -1.0F}, {8, -1.0F}, {9, -1.0F}, {10, -1000.0F},
            {11, Scaled(T->Average(0), -3)}, {12, F->Average(0)}, {13, -1000.0F},
            {14, Scaled(hA / 1000.0F, -3)}, {15, bd}, {16, ds->SampleMass()},
            {17, Scaled(tau(T->MaxVal()), 3)}, {18, Scaled(tau(T->Average(2)), 3)},
            {19, Scaled(T->MaxVal(), -3)}, {20, Scaled(T->Average(2), -3)},
            {21, 15.0F - hA}, {22, (bd - sbd) / bd * 100.0F}, {23, bd / sbd}, {24, bd},
            {25, Scaled(air, -3)}, {26, Scaled(pressure, -3)}, {27, Scaled(pressure, -3)},
            {28, Scaled(permeability, -7)},
            {29, StepY(*ds, 2) / StepY(*Step(*file, 0), 2)},
            {30, index == 3 ? StepY(*Step(*file, 2), 18) : 0.0F},
            {31, F->Average(3)}, {32, Scaled(T->Average(3), -3)}, {33, Scaled(H->Average(3), -3)},
            {34, Scaled(tau(T->Average(3)), 3)},
            {35, aeration(2)}, {36, aeration(29)},
            {37, Scaled(accumulated(true), -3)}, {38, Scaled(accumulated(false), -3)},
            {39, index == 1 ? 0.75F : 0.0F}, {40, index == 1 ? 12.5F : 0.0F},
            {41, Scaled(tau(T->AveragePeaks(2, -1, 4)), 3)}, {42, Scaled(T->AveragePeaks(2, -1, 4), -3)},
            {43, P->LastVal() * 1000.0F},
            {44, nearest(1.0F)}, {45, nearest(2.0F)}, {46, nearest(4.0F)}, {47, nearest(6.0F)},
            {48, nearest(10.0F)}, {49, nearest(20.0F)},
            {50, m10 / 1000.0F}, {51, m20 / 1000.0F},
            {52, 0.0F}, {63, 0.0F}, {64, 0.0F}, {65, 0.0F}, {-1, 0.0F},
        };
        for (const auto& [code, value] : expected) {
            SCOPED_TRACE(code);
            // FLOAT_EQ allows four units in the last place, since several expectations are
            // computed along a different path from the step's.
            EXPECT_FLOAT_EQ(StepY(*ds, code), value);
        }
        // Real values, not a table of zeros: the channels these codes read are there.
        EXPECT_GT(StepY(*ds, 2), 0.0F);
        EXPECT_GT(StepY(*ds, 28), 0.0F);
        EXPECT_GT(StepY(*ds, 41), 0.0F);
        EXPECT_GT(StepY(*ds, 24), 0.0F);
        EXPECT_GT(StepY(*ds, 46), 0.0F);
    }
    // The shear step's pre-shear stress is a kinematic shear stress in kPa.
    EXPECT_GT(StepY(*Step(*file, 3), 30), 0.0F);
    // Nonzero because steps 0 and 1 differ in air velocity as well as energy.
    EXPECT_NE(StepY(*Step(*file, 1), 35), 0.0F);
    EXPECT_NE(StepY(*Step(*file, 3), 36), 0.0F);
}

TEST(StepValues, WorkedYValueCases)
{
    {
        SCOPED_TRACE("the height range snaps to nominal heights and is written back");
        DataFileBuilder b(31);
        // A traverse from 98.8 mm to 9.9 mm: 9.9 snaps to 10 and 98.8 to 100, each lying within
        // 1.5 mm of those nominal heights.
        b.AppendDataSet(DS::Traverse(0, 100, 98.8F, 9.9F));
        auto file = ImportSteps(b);
        ProcessAll(*file, 16);
        auto ds = Step(*file, 0);
        float lo = -1.0F;
        float hi = -1.0F;
        const float total = ds->YValue(2, lo, hi, 0);
        // The snapped bounds are written back in metres.
        EXPECT_EQ(lo, 10.0F / 1000.0F);
        EXPECT_EQ(hi, 100.0F / 1000.0F);
        // The step records that its height range is now known, which later calls reuse.
        EXPECT_TRUE(ds->HRangeKnown());
        EXPECT_EQ(total, Scaled(ds->EnergyWithinHeightRange(0.01F, 0.1F, 3, 6), -3));
        EXPECT_GT(total, 0.0F);
        // One bound -1 is used as it stands.
        for (const auto& [a, b2] : {std::pair{-1.0F, 0.05F}, std::pair{0.03F, -1.0F}}) {
            float l = a;
            float h = b2;
            // With one bound given as -1 nothing is snapped: the bounds go to the energy unchanged
            // and come back as they were.
            EXPECT_EQ(ds->YValue(2, l, h, 0), Scaled(ds->EnergyWithinHeightRange(a, b2, 3, 6), -3));
            EXPECT_EQ(l, a);
            EXPECT_EQ(h, b2);
        }
    }
    {
        SCOPED_TRACE("torque: average 0.05 N m, maximum 0.02 N m on a 24 mm blade");
        DataFileBuilder b(31);
        DS flat = DS::Traverse(0, 2, 60.0F, 20.0F); // a mean of exactly 0.05 N m
        for (auto& s : flat.Samples)
            s[5] = 50.0F; // mN m
        DS peak = DS::Traverse(0, 50, 60.0F, 20.0F);
        for (qsizetype i = 0; i < peak.Samples.size(); ++i)
            peak.Samples[i][5] = i == 20 ? 20.0F : 5.0F;
        b.AppendDataSet(flat).AppendDataSet(peak);
        auto file = ImportSteps(b);
        // The builder's default blade is 48 mm, a radius of 24 mm.
        ASSERT_EQ(file->BladeDiameter_Initial(), 48.0F);
        EXPECT_FLOAT_EQ(StepY(*Step(*file, 0), 11), 50.0F);
        // Worked value: 1000 × 3 × 0.02 / (2π × 0.024³) ≈ 690.78 Pa, which the scale of code 17
        // divides by 1000 to 0.6907766 kPa.
        EXPECT_FLOAT_EQ(StepY(*Step(*file, 1), 17), 0.6907766F);
        // Code 64 stands for its second code; 0 and 64 stand for nothing.
        auto ds = Step(*file, 1);
        // Code 64 with second code 12 reads code 12, the mean force.
        EXPECT_EQ(StepY(*ds, 64, 12), ds->DataStream(4)->Average(0));
        EXPECT_NE(StepY(*ds, 64, 12), 0.0F);
        // A second code of 0 or of 64 itself gives 0.
        EXPECT_EQ(StepY(*ds, 64, 0), 0.0F);
        EXPECT_EQ(StepY(*ds, 64, 64), 0.0F);
    }
    {
        SCOPED_TRACE("a 48 mm vessel removes no volume");
        DataFileBuilder b(31);
        b.header().SplitMass = 43.1F;
        b.vessel().Diameter = 48.0F;
        b.vessel().SplitVolume = 85.0F;
        b.AppendDataSet(DS::Traverse(0, 60, 70.0F, 30.0F));
        b.AppendTestInformation(DataFileBuilder::TestInformation{});
        auto file = ImportSteps(b);
        file->SetFirstForceHeight(Step(*file, 0), 65.0F);
        auto ds = Step(*file, 0);
        // No removed volume: 43.1 / 85 ≈ 0.50706, just above the split bulk density 0.507, so code
        // 22 is a small positive percent.
        const float bd = 43.1F / 85.0F;
        EXPECT_EQ(StepY(*ds, 15), bd);
        EXPECT_EQ(StepY(*ds, 24), bd);
        EXPECT_EQ(StepY(*ds, 22), (bd - 0.507F) / bd * 100.0F);
        EXPECT_EQ(StepY(*ds, 23), bd / 0.507F);
    }
    {
        SCOPED_TRACE("final penetration at 4 N: the earlier of two equally near samples");
        DataFileBuilder b(31);
        DS d = DS::Traverse(0, 6, 60.0F, 50.0F);
        // 4 N lies equally between 3 N (index 2) and 5 N (index 3); code 46 must take index 2.
        const float forces[] = {0.0F, 1.0F, 3.0F, 5.0F, 6.0F, 7.0F};
        for (qsizetype i = 0; i < d.Samples.size(); ++i)
            d.Samples[i][4] = forces[i];
        b.AppendDataSet(d);
        auto file = ImportSteps(b);
        ProcessAll(*file, 512);
        auto ds = Step(*file, 0);
        const auto P = ds->DataStream(22);
        EXPECT_EQ(StepY(*ds, 46), P->Data(2) * 1000.0F);
        EXPECT_NE(P->Data(2), P->Data(3));
        // Code 43 reads the depth at the last sample.
        EXPECT_EQ(StepY(*ds, 43), P->Data(5) * 1000.0F);
    }
}

TEST(StepValues, ZeroDenominatorsAndEmptyStepsGiveZero)
{
    {
        SCOPED_TRACE("blade radius 0");
        DataFileBuilder b(31);
        // A blade diameter of 0 makes every blade-radius denominator 0.
        b.blade().Diameter = 0.0F;
        b.AppendDataSet(DS::Traverse(0, 40, 60.0F, 20.0F));
        auto file = ImportSteps(b);
        ProcessAll(*file, 33);
        auto ds = Step(*file, 0);
        for (qint32 code : {17, 18, 34, 41}) {
            SCOPED_TRACE(code);
            EXPECT_EQ(StepY(*ds, code), 0.0F);
        }
        for (qint32 type : {7, 16, 17, 19}) {
            SCOPED_TRACE(type);
            const auto s = ds->DataStream(type);
            // From sample 1: the first sample of a calculated channel is not derived from the
            // blade.
            for (qint32 i = 1; i < s->DataCount(); ++i)
                ASSERT_EQ(s->Data(i), 0.0F) << i;
        }
        // The force component does not need the blade.
        EXPECT_GT(ds->DataStream(18)->MaxVal(), 0.0F);
    }
    {
        SCOPED_TRACE("no split volume, a removed volume equal to it, a BFE energy of 0");
        DataFileBuilder b(31);
        b.header().SplitMass = 43.1F;
        b.vessel().Diameter = 48.0F; // removes nothing: the volume is V0 = 0
        b.vessel().SplitVolume = 0.0F;
        DS still = DS::Traverse(0, 30, 50.0F, 50.0F); // no travel: no energy
        still.UserVarName[0] = QStringLiteral("Role");
        // A Role user variable of BFE makes this step the file's reference step, as asserted
        // below.
        still.UserVarValue[0] = QStringLiteral("BFE");
        b.AppendDataSet(still).AppendDataSet(DS::Traverse(0, 30, 60.0F, 20.0F));
        b.AppendTestInformation(DataFileBuilder::TestInformation{});
        auto file = ImportSteps(b);
        ProcessAll(*file, 64);
        auto ds = Step(*file, 1);
        // The split volume is 0 and a 48 mm vessel removes nothing, so the volume is 0 and the
        // bulk-density codes give 0 instead of dividing.
        for (qint32 code : {15, 22, 23, 24}) {
            SCOPED_TRACE(code);
            EXPECT_EQ(StepY(*ds, code), 0.0F);
        }
        ASSERT_EQ(file->BFEDataSet(), Step(*file, 0));
        ASSERT_EQ(StepY(*Step(*file, 0), 2), 0.0F);
        EXPECT_GT(StepY(*ds, 2), 0.0F);
        // Code 29 is the energy over the reference step's energy; with a reference of 0 it gives
        // 0.
        EXPECT_EQ(StepY(*ds, 29), 0.0F);

        // A 50 mm vessel whose split volume equals the removed volume at one sample.
        DataFileBuilder c(31);
        c.header().SplitMass = 43.1F;
        c.header().OriginalProgramTypeID = 64;
        c.vessel().Diameter = 50.0F;
        // The volume removed by the drop from the 60 mm split height to 40 mm; using it as the
        // split volume leaves no volume at the 40 mm sample.
        const float removedAt40 = VesselStressToForce(50.0F, 60.0F - 40.0F);
        c.vessel().SplitVolume = removedAt40;
        // Three samples at 40, 30 and 20 mm.
        DS d = DS::Traverse(0, 3, 40.0F, 20.0F);
        c.AppendDataSet(d);
        auto other = ImportSteps(c);
        other->SetFirstForceHeight(Step(*other, 0), 60.0F);
        ProcessAll(*other, 16);
        const auto density = Step(*other, 0)->DataStream(23);
        // The sample at 40 mm has no remaining volume, so its density is 0 rather than a division
        // by 0.
        EXPECT_EQ(density->Data(0), 0.0F);
        // At 30 mm the remaining volume is the split volume less the volume removed to 30 mm.
        EXPECT_EQ(density->Data(1), 43.1F / (removedAt40 - VesselStressToForce(50.0F, 60.0F - 30.0F)));
    }
    {
        SCOPED_TRACE("a step without samples");
        DataFileBuilder b(31);
        DS empty;
        empty.SampleCount = 0;
        empty.SampleMass = 12.0F;
        b.AppendDataSet(empty);
        auto file = ImportSteps(b);
        ProcessAll(*file, 512);
        auto ds = Step(*file, 0);
        // Codes 0 to 64 read 0 except the fixed -1 and -1000 codes and code 16, the sample mass
        // set above.
        for (qint32 code = 0; code <= 64; ++code) {
            SCOPED_TRACE(code);
            float expected = 0.0F;
            if (code == 5 || code == 7 || code == 8 || code == 9)
                expected = -1.0F;
            else if (code == 6 || code == 10 || code == 13)
                expected = -1000.0F;
            else if (code == 16)
                expected = 12.0F;
            EXPECT_EQ(StepY(*ds, code), expected);
        }
        // After processing an empty step its peaks are counted as 0, not left at -1.
        EXPECT_EQ(ds->DataStream(5)->PeakCount(), 0);
    }
}

TEST(StepValues, Code30IsThePairedPreShearStress)
{
    auto file = ImportSteps(RichFile());
    ProcessAll(*file, 33);
    auto pre = Step(*file, 2);
    auto shear = Step(*file, 3);
    // Before pairing, code 30 is 0.
    EXPECT_EQ(StepY(*shear, 30), 0.0F); // not paired yet
    shear->SCPreShear(pre);
    const float kinematic = StepY(*pre, 18);
    EXPECT_GT(kinematic, 0.0F);
    // Equal in value and unit to the pre-shear's own code 18.
    EXPECT_EQ(StepY(*shear, 30), kinematic); // kPa, as code 18
    // The pre-shear step itself is paired with nothing.
    EXPECT_EQ(StepY(*pre, 30), 0.0F);
}

TEST(StepValues, CalculatedChannels)
{
    {
        SCOPED_TRACE("penetration depth from the first force of 0.05 N");
        for (bool reaches : {true, false}) {
            SCOPED_TRACE(reaches);
            DataFileBuilder b(31);
            DS d = DS::Traverse(0, 4, 60.0F, 54.0F);
            const float forces[] = {0.0F, 0.02F, reaches ? 0.05F : 0.049F, reaches ? 0.3F : 0.04F};
            for (qsizetype i = 0; i < 4; ++i) {
                // Heights 60, 58, 56 and 54: the depth counts from the first sample whose force
                // reaches 0.05 N.
                d.Samples[i][3] = 60.0F - 2.0F * float(i);
                d.Samples[i][4] = forces[i];
            }
            b.AppendDataSet(d);
            auto file = ImportSteps(b);
            ProcessAll(*file, 512);
            const auto depth = Step(*file, 0)->DataStream(22);
            // When sample 2 reaches 0.05 N, sample 3 is 2 below it; samples before the start and a
            // step that never reaches it read 0.
            const float expected[] = {0.0F, 0.0F, 0.0F, reaches ? 2.0F : 0.0F};
            for (qint32 i = 0; i < 4; ++i)
                EXPECT_NEAR(depth->DataRaw(i), expected[i], 1e-4F) << i;
        }
    }
    {
        SCOPED_TRACE("energy per second keeps its value where time stands still");
        // Times 10, 10 and 10.5 with channel 6 energies 0, 0.2 and 0.3: sample 1 has no elapsed
        // time and keeps the previous 0, and sample 2 gives 0.3 / 0.5 = 0.6.
        auto ds = HandStep(0, {{10.0F, 10.0F, 10.5F}, {0.0F, 0.2F, 0.3F}}, {0, 6});
        ds->DataStream(20); // not available yet: nothing is calculated
        EXPECT_FALSE(ds->InernalDataStream(20)->IsCalculated());
        ds->ProcessDataStreams(16);
        const auto s = ds->DataStream(20);
        EXPECT_EQ(s->Data(0), 0.0F);
        EXPECT_EQ(s->Data(1), 0.0F);
        EXPECT_FLOAT_EQ(s->Data(2), 0.6F);
        // Asked again, it is not computed again: only the lookup itself.
        const qint64 before = ds->StreamRequestCount();
        ds->DataStream(20);
        EXPECT_EQ(ds->StreamRequestCount(), before + 1);
    }
    {
        SCOPED_TRACE("torque over force with a zero force, time and height from their first samples");
        // Torque, force, time and height columns; channel 15 is torque over force and reads 0
        // where the force is 0.
        auto ds = HandStep(0, {{0.02F, 0.04F, 0.06F}, {2.0F, 0.0F, 4.0F}, {5.0F, 5.5F, 6.5F}, {0.05F, 0.04F, 0.02F}},
                           {5, 4, 0, 3});
        ds->ProcessDataStreams(16);
        const auto ratio = ds->DataStream(15);
        EXPECT_EQ(ratio->Data(0), 0.02F / 2.0F);
        EXPECT_EQ(ratio->Data(1), 0.0F);
        EXPECT_EQ(ratio->Data(2), 0.06F / 4.0F);
        // Channel 14 is the time from the first sample: 6.5 - 5.
        EXPECT_EQ(ds->DataStream(14)->Data(2), 6.5F - 5.0F);
        // Channel 21 is the height from the first sample: 0.02 - 0.05.
        EXPECT_EQ(ds->DataStream(21)->Data(2), 0.02F - 0.05F);
    }
    {
        SCOPED_TRACE("a 48 mm vessel gives m / V0 throughout");
        DataFileBuilder b(31);
        b.header().SplitMass = 40.0F;
        b.header().OriginalProgramTypeID = 64;
        b.vessel().Diameter = 48.0F;
        b.vessel().SplitVolume = 80.0F;
        b.AppendDataSet(DS::Traverse(0, 20, 60.0F, 40.0F));
        auto file = ImportSteps(b);
        file->SetFirstForceHeight(Step(*file, 0), 58.0F);
        ProcessAll(*file, 16);
        const auto density = Step(*file, 0)->DataStream(23);
        ASSERT_TRUE(density->Available());
        for (qint32 i = 0; i < density->DataCount(); ++i)
            ASSERT_EQ(density->Data(i), 40.0F / 80.0F) << i;
    }
    {
        SCOPED_TRACE("air channels from the spare columns");
        DataFileBuilder b(31);
        b.header().HasAirData = -1;
        b.header().HasPressureData = -1;
        b.vessel().Diameter = 50.0F;
        b.AppendDataSet(Traverse(0, 4.0F, 5000.0F));
        auto file = ImportSteps(b);
        ProcessAll(*file, 16);
        auto ds = Step(*file, 0);
        const auto s8 = ds->InernalDataStream(8);
        const auto s9 = ds->InernalDataStream(9);
        for (qint32 i = 0; i < 5; ++i) {
            // Channels 12 and 13 are spare columns 8 and 9 divided by 1000.
            EXPECT_EQ(ds->DataStream(12)->Data(i), s8->Data(i) / 1000.0F);
            EXPECT_EQ(ds->DataStream(13)->Data(i), s9->Data(i) / 1000.0F);
            EXPECT_EQ(ds->DataStream(24)->Data(i), AirFlowRateFromVelocity(s8->Data(i) / 1000.0F, 50.0F));
        }
        // Channel 24 against a value worked out by hand: the first sample's
        // velocity is 0.004 (the float nearest, 0.004000000189989805) in a 50 mm
        // vessel: 625 x 0.004000000189989805 x 60 x 3.1415927410125732 / 1000 =
        // 0.4712389335..., the float 0.471238941 (step-by-step rounding in
        // float gives 0.471238911).
        const float s80 = s8->Data(0) / 1000.0F;
        ASSERT_EQ(s80, 0.004F);
        EXPECT_EQ(ds->DataStream(24)->Data(0), 0.471238941F);
        // Without air data the spare columns are the demands instead.
        EXPECT_FALSE(ds->DataStream(10)->Available());
        EXPECT_EQ(ds->DataStream(10)->Data(3), 0.0F);
    }
}

TEST(StepValues, Peaks)
{
    // Rising, a flat top of two equal samples, then falling: one second apart.
    const QList<float> y = {0, 1, 2, 3, 4, 5, 5, 4, 3, 2, 1, 0};
    // Times from 100 s, one second apart.
    QList<float> t;
    for (qsizetype i = 0; i < y.size(); ++i)
        t << float(i) + 100.0F;
    struct Case
    {
        const char* name;
        QList<float> samples;
        qint32 window;
        QList<qint32> peaks;
    };
    // A window of W needs at least W + 1 samples; the flat top at indices 5 and 6 gives one peak
    // at its first sample, and y + y repeats it at 12 + 5 = 17.
    const Case cases[] = {
        {"window 4", y, 4, {5}},
        {"window 2", y, 2, {5}},
        {"fewer than W + 1 samples", y.mid(0, 4), 4, {}},
        {"window 0", y, 0, {}},
        {"window -1", y, -1, {}},
        {"two humps", y + y, 4, {5, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<float> times = t;
        // A longer sample list extends the times by one second per sample.
        while (times.size() < c.samples.size())
            times << times.last() + 1.0F;
        times = times.mid(0, c.samples.size());
        auto ds = HandStep(0, {times, c.samples}, {0, 5});
        ds->ProcessDataStreams(16);
        auto s = ds->DataStream(5);
        // -1 means the peaks have not been calculated yet.
        EXPECT_EQ(s->PeakCount(), -1);
        s->CalculatePeaks(c.window);
        ASSERT_EQ(s->PeakCount(), c.peaks.size());
        for (qint32 k = 0; k < s->PeakCount(); ++k)
            EXPECT_EQ(s->PeakIndex(k), c.peaks[k]);
        // The first window decides: a later call with another window keeps them.
        s->CalculatePeaks(c.window == 4 ? 2 : 4);
        EXPECT_EQ(s->PeakCount(), c.peaks.size());
    }

    // Peaks within an averaging region, and averages at them.
    QList<float> torque = y + y;
    QList<float> force;
    QList<float> times;
    for (qsizetype i = 0; i < torque.size(); ++i) {
        force << 10.0F + float(i);
        times << float(i);
    }
    DataFileBuilder b(31);
    DS d;
    for (qsizetype i = 0; i < torque.size(); ++i) {
        std::array<float, 10> sample{};
        // Times in ms; the height drops 1 mm per sample, the force is 10 + i N and the torque is
        // in mN m.
        sample[0] = 1000.0F * times[i]; // ms
        sample[3] = 60.0F - float(i);
        sample[4] = force[i];
        sample[5] = torque[i]; // mN m
        d.Samples.append(sample);
    }
    b.AppendDataSet(d);
    auto file = ImportSteps(b);
    auto ds = Step(*file, 0);
    ds->ProcessDataStreams(16);
    std::vector<qint32> locations = {-7, -7, -7};
    qint32 count = -1;
    // Region 0 covers both humps; only the first count entries are written, and the third stays
    // -7.
    ds->DataStream(5)->GetPeakLocationsBetweenIndexs(0, locations, count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(locations, (std::vector<qint32>{5, 17, -7}));
    // Region 3 holds the last 2 seconds only: no peak there, the locations stay.
    locations = {-7};
    ds->DataStream(5)->GetPeakLocationsBetweenIndexs(3, locations, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(locations, std::vector<qint32>{-7});
    // Both torque peaks are 5 mN m, a mean of 0.005 N m.
    EXPECT_EQ(ds->DataStream(5)->AveragePeaks(0, -1, 4), 5.0F / 1000.0F);
    // Force read at the peak indices 5 and 17: (15 + 27) / 2 = 21 N.
    EXPECT_EQ(ds->DataStream(4)->AveragePeaks(0, 5, 4), (15.0F + 27.0F) / 2.0F);
    // Region 3 holds no peak, so the average is 0.
    EXPECT_EQ(ds->DataStream(4)->AveragePeaks(3, 5, 4), 0.0F);
}

TEST(StepValues, LinearRegression)
{
    // y = 2x + 1 on x = 1 to 5, so every fit within the samples gives slope 2 and intercept 1.
    auto ds = HandStep(0, {{1, 2, 3, 4, 5}, {3, 5, 7, 9, 11}}, {0, 5});
    const auto x = ds->InernalDataStream(0);
    const auto y = ds->InernalDataStream(5);
    struct Case
    {
        qint32 lo, hi;
        float slope, intercept;
    };
    const Case cases[] = {
        {0, 4, 2.0F, 1.0F}, {1, 3, 2.0F, 1.0F}, {-5, 99, 2.0F, 1.0F}, // clamped to the samples
        {2, 2, 0.0F, 0.0F},                                           // one point: no line
        {3, 1, 0.0F, 0.0F},                                           // none
    };
    for (const Case& c : cases) {
        // The two bounds packed into one number for the trace.
        SCOPED_TRACE(c.lo * 100 + c.hi);
        float slope = -9.0F;
        float intercept = -9.0F;
        clsDataStream::LinearRegression(x.get(), *y, c.lo, c.hi, slope, intercept);
        EXPECT_FLOAT_EQ(slope, c.slope);
        EXPECT_FLOAT_EQ(intercept, c.intercept);
    }
}

TEST(StepValues, AvailabilityByAnalysisTypeAndFile)
{
    // The expected availability of each channel type for an analysis type t, the air and pressure
    // flags and the program type; any type not listed is available.
    auto expectedFlag = [](qint32 type, qint32 t, bool air, bool pressure, qint32 program) {
        switch (type) {
        case 1: case 2: return t == 16;
        case 8: case 9: return false;
        case 10: return !air;
        case 11: return !pressure;
        case 12: case 24: return air;
        case 13: return pressure;
        case 16: return t == 33 || t == 34 || t == 35;
        case 17: return t != 16;
        case 22: return t == 512 || program == 512 || program == 256;
        case 23: return program == 64;
        default: return true;
        }
    };
    for (qint32 t : {16, 33, 34, 35, 64, 128, 256, 512}) {
        for (qint32 program : {64, 256, 512}) {
            for (qint32 flags = 0; flags < 4; ++flags) {
                const bool air = (flags & 1) != 0;
                const bool pressure = (flags & 2) != 0;
                SCOPED_TRACE(QStringLiteral("type %1 program %2 air %3 pressure %4")
                                 .arg(t).arg(program).arg(air).arg(pressure).toStdString());
                DataFileBuilder b(31);
                b.header().HasAirData = air ? -1 : 0;
                b.header().HasPressureData = pressure ? -1 : 0;
                b.header().OriginalProgramTypeID = program;
                b.AppendDataSet(DS::Traverse(0, 20, 60.0F, 40.0F));
                b.AppendDataSet(DS::Traverse(0, 20, 40.0F, 20.0F));
                auto file = ImportSteps(b);
                // The file's flags start from another decision so that a copy shows.
                for (qint32 type = 0; type < 25; ++type)
                    file->DataStreamAvailable(type, !expectedFlag(type, t, air, pressure, program));
                for (const auto& ds : file->DSList()) {
                    ds->ProcessDataStreams(t);
                    // Processing only decides availability: the samples stay encoded until
                    // something reads them.
                    EXPECT_TRUE(ds->SamplesPending()); // nothing decoded
                }
                for (qint32 type = 0; type < 25; ++type)
                    EXPECT_EQ(file->DataStreamAvailable(type), expectedFlag(type, t, air, pressure, program)) << type;
                // Decoding later keeps the flags.
                for (const auto& ds : file->DSList()) {
                    for (qint32 type = 0; type < 25; ++type)
                        EXPECT_EQ(ds->InernalDataStream(type)->Available(), expectedFlag(type, t, air, pressure, program))
                            << type;
                    EXPECT_FALSE(ds->SamplesPending());
                }
            }
        }
    }
    // The file's flags are those of the step processed last.
    DataFileBuilder b(31);
    b.AppendDataSet(DS::Traverse(0, 20, 60.0F, 40.0F)).AppendDataSet(DS::Traverse(0, 20, 40.0F, 20.0F));
    auto file = ImportSteps(b);
    Step(*file, 0)->ProcessDataStreams(16);
    Step(*file, 1)->ProcessDataStreams(33);
    // The file's flags follow step 1, processed with type 33: channel 1 is off and 16 on.
    EXPECT_FALSE(file->DataStreamAvailable(1));
    EXPECT_TRUE(file->DataStreamAvailable(16));
    // Step 0 keeps the flags of its own processing with type 16.
    EXPECT_TRUE(Step(*file, 0)->InernalDataStream(1)->Available());
    // A step on which nothing was decided keeps the recorded channels available.
    auto plain = test::ReadBuilt(b);
    for (qint32 type = 0; type < 25; ++type)
        EXPECT_EQ(Step(*plain, 0)->InernalDataStream(type)->Available(), type <= 9) << type;
}

TEST(StepValues, SeriesKeys)
{
    // The fixed keys, such as (None) and (Blank), are the English program texts.
    test::EnglishProgramTexts english;
    DataFileBuilder b(31);
    b.header().Material = QStringLiteral("Sand");
    // An empty batch leaves code 10 as the material alone; the file with batch B1 below gives Sand
    // / B1.
    b.header().Batch = QString();
    // Serial 123 is shown as SN00123; 1234567 below keeps all its digits, SN1234567.
    b.header().InstrumentSerial = 123;
    b.header().UserVarName[0] = QStringLiteral("Shift");
    b.header().UserVarValue[0] = QStringLiteral("Late");
    b.header().UserVarName[1] = QStringLiteral("Lot");
    b.header().UserVarValue[1] = QStringLiteral("L-77");
    DS d = DS::Traverse(0, 20, 60.0F, 40.0F);
    d.DSNumber = 7;
    d.UserVarName[2] = QStringLiteral("Mass");
    d.UserVarUnits[2] = QStringLiteral("g");
    d.UserVarValue[2] = QStringLiteral("12.5");
    b.AppendDataSet(d);
    auto file = ImportSteps(b, QStringLiteral("/data/Sand run.tzb"));
    auto ds = Step(*file, 0);
    // A file-level user variable; code 50 finds it by name regardless of case (humidity).
    file->UserVariable_Add(QStringLiteral("Humidity"), QStringLiteral("40 %"));

    struct Case
    {
        qint32 code;
        QString name;
        QString expected;
    };
    // Code 256 plus a slot reads the step's user variable, with its units; 128 plus a slot reads
    // the header's; a slot beyond those filled gives (Blank).
    const Case cases[] = {
        {-2, {}, QStringLiteral("(Not used for Bar Graphs)")},
        {0, {}, QStringLiteral("(None)")},
        {1, {}, QStringLiteral("A. Operator")},
        {2, {}, QStringLiteral("Sand run")},
        {3, {}, QStringLiteral("Test 1")}, // the first Test step of its file
        {4, {}, QStringLiteral("7")},
        {5, {}, SingleToText(ds->TipSpeed())},
        {6, {}, SingleToText(ds->HelixAngle())},
        {7, {}, QStringLiteral("Stability and Variable Flow Rate.tzs")},
        {8, {}, QStringLiteral("Sand")},
        {9, {}, QStringLiteral("(Blank)")},
        {10, {}, QStringLiteral("Sand")},
        {11, {}, QStringLiteral("SN00123")},
        {12, {}, file->TZVersionFull()},
        {13, {}, QStringLiteral("LR-118")},
        {32, {}, QStringLiteral("(Blank)")},
        {258, {}, TitleWithUnits(QStringLiteral("Mass"), QStringLiteral("g"))},
        {262, {}, QStringLiteral("(Blank)")},  // slot 6 does not exist
        {511, {}, QStringLiteral("(Blank)")},
        {129, {}, QStringLiteral("L-77")},
        {134, {}, QStringLiteral("(Blank)")},
        {50, QStringLiteral("humidity"), QStringLiteral("40 %")},
        {50, QStringLiteral("Colour"), QStringLiteral("(Blank)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ds->SeriesID(c.code, c.name), c.expected);
    }

    DataFileBuilder batch(31);
    batch.header().Material = QStringLiteral("Sand");
    batch.header().Batch = QStringLiteral("B1");
    batch.header().InstrumentSerial = 1234567;
    batch.AppendDataSet(d);
    auto other = ImportSteps(batch);
    EXPECT_EQ(Step(*other, 0)->SeriesID(10, {}), QStringLiteral("Sand / B1"));
    EXPECT_EQ(Step(*other, 0)->SeriesID(11, {}), QStringLiteral("SN1234567"));
    // A step without a file has no keys.
    auto loose = HandStep(0);
    // Without a file every key is empty, but the step still names its own type.
    EXPECT_EQ(loose->SeriesID(0, {}), QString());
    EXPECT_EQ(loose->DSTypeText(), QStringLiteral("Test"));
}

TEST(StepValues, XLabelsAndValues)
{
    test::EnglishProgramTexts english;
    DataFileBuilder b(31);
    b.vessel().Diameter = 50.0F;
    for (qint16 i = 0; i < 3; ++i) {
        // Types 14, 12 and 14, so step 2 is the file's second Shear Test; DSTypeNumber numbers the
        // steps 1 to 3.
        DS d = DS::Traverse(i == 1 ? 12 : 14, 200, 60.0F, 40.0F);
        d.DSTypeNumber = static_cast<qint16>(i + 1);
        d.AirVelocityDemand = 3.5F;
        d.TestForceDemand = i == 2 ? 0.0F : 6.0F;
        d.Flags[6] = 50.0F;
        d.UserVarName[0] = QStringLiteral("Moisture");
        d.UserVarValue[0] = QStringLiteral("2.5");
        b.AppendDataSet(d);
    }
    auto file = ImportSteps(b, QStringLiteral("/data/b.tzb"));
    ProcessAll(*file, 33);
    auto pre = Step(*file, 1);
    auto ds = Step(*file, 2);
    // Pairing gives the shear step its pre-shear.
    ds->SCPreShear(pre);
    const float r = 24.0F;
    auto F = ds->DataStream(4);
    auto T = ds->DataStream(5);
    // The force read at the torque peaks of region 2.
    const float peakForce = F->AveragePeaks(2, 5, 4);

    // Req_NormalForce takes Flag7 once when the set-point is 0, and keeps it.
    EXPECT_EQ(ds->Header().TestForceDemand, 0.0F);
    EXPECT_EQ(ds->Req_NormalForce(), 50.0F);
    EXPECT_EQ(ds->Header().TestForceDemand, 50.0F);
    // A nonzero set-point is returned as it stands.
    EXPECT_EQ(pre->Req_NormalForce(), 6.0F);

    // The force at the sample of maximum torque.
    const float incipient = F->Data(T->MaxValIndex());
    struct Case
    {
        qint32 code;
        QString expected;
    };
    const Case cases[] = {
        {0, QStringLiteral("0")},
        {2, QStringLiteral("3")},
        {3, QStringLiteral("2")}, // the second Shear Test of the file
        {4, SingleToText(ds->TipSpeed())},
        {5, SingleToText(ds->HelixAngle())},
        {6, QStringLiteral("b")},
        {7, QStringLiteral("3")},
        {8, SingleToText(ds->EnergyWithinHeightRange(0.01F, 0.11F, 3, 6))},
        {9, SingleToText(ds->EnergyWithinHeightRange(0.01F, 0.11F, 3, 19))},
        {10, SingleToText(ds->EnergyWithinHeightRange(0.01F, 0.11F, 3, 18))},
        {11, SingleToText(50.0F)},
        {12, SingleToText(clsDataSet::NormalStressFromForce(50.0F, r, 0.0F))},
        {13, SingleToText(6.0F)},
        {14, SingleToText(clsDataSet::NormalStressFromForce(6.0F, r, 0.0F))},
        {15, SingleToText(incipient)},
        {16, SingleToText(clsDataSet::NormalStressFromForce(incipient, r, 0.0F))},
        {17, SingleToText(F->Average(2))},
        {18, SingleToText(clsDataSet::NormalStressFromForce(F->Average(2), r, 0.0F))},
        {19, QStringLiteral("0")},                 // no pressure data
        {34, SingleToText(3.5F)},                  // no air data: the set-point
        {38, SingleToText(clsDataSet::NormalStressFromForce(F->AverageRaw(3), r, 0.0F))},
        {39, SingleToText(peakForce)},
        {40, SingleToText(clsDataSet::NormalStressFromForce(peakForce, r, 0.0F))},
        {41, SingleToText(AirFlowRateFromVelocity(3.5F, 50.0F))},
        {1, QString()},
        {20, QString()},
        {300, QStringLiteral("2.5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Code 300 looks up the step's user variable by the given name, regardless of case.
        EXPECT_EQ(ds->X2Label(c.code, QStringLiteral("moisture"), 0), c.expected);
        // Code 64 stands for its second code.
        EXPECT_EQ(ds->X2Label(64, QStringLiteral("moisture"), c.code),
                  c.code == 0 ? QString() : c.expected);
    }
    EXPECT_NE(peakForce, 0.0F);
    EXPECT_EQ(ds->X2Label(64, {}, 64), QString());
    EXPECT_EQ(ds->X2Label(300, QStringLiteral("Colour"), 0), QString());
    // Step 0 is the first step, so code 2 gives 1.
    EXPECT_EQ(Step(*file, 0)->X2Label(2, {}, 0), QStringLiteral("1"));

    // X values: the label as a number, else its place in the category list.
    EXPECT_EQ(ds->X1Value(3, {}, nullptr, 0), 2.0F);
    for (const test::LocaleRun& run : test::kLocales) {
        SCOPED_TRACE(run.name);
        test::ScopedLocale locale(run.locale);
        // The label follows the locale's decimal point, and X1Value reads it back as 3.5 in every
        // locale.
        EXPECT_EQ(ds->X2Label(34, {}, 0), test::InLocale("3.5", run.point));
        EXPECT_EQ(ds->X1Value(34, {}, nullptr, 0), 3.5F);
        // The label holds seven significant digits.
        EXPECT_FLOAT_EQ(ds->X1Value(41, {}, nullptr, 0), AirFlowRateFromVelocity(3.5F, 50.0F));
    }
    clsStringList categories;
    categories.AddStr(QStringLiteral("a"));
    categories.AddStr(QStringLiteral("B"));
    // b is matched to B regardless of case, at index 1, and nothing is added.
    EXPECT_EQ(ds->X1Value(6, {}, &categories, 0), 1.0F); // "b" is "B"
    EXPECT_EQ(categories.count(), 2);
    auto c = ImportSteps(b, QStringLiteral("/data/c.tzb"));
    // The new label c is appended to the list and its index, 2, returned.
    EXPECT_EQ(Step(*c, 0)->X1Value(6, {}, &categories, 0), 2.0F);
    ASSERT_EQ(categories.count(), 3);
    EXPECT_EQ(categories.ValStr(2), QStringLiteral("c"));
    // Without a list a text label gives 0.
    EXPECT_EQ(Step(*c, 0)->X1Value(6, {}, nullptr, 0), 0.0F);
}

TEST(StepValues, KeptValuesAreReusedUntilTheirInputsChange)
{
    DataFileBuilder rich = RichFile();
    auto file = ImportSteps(rich);
    ProcessAll(*file, 512);
    file->SetFirstForceHeight(Step(*file, 0), 60.0F);
    std::vector<qint32> codes;
    // Codes 2 to 51, the codes that read channels.
    for (qint32 code = 2; code <= 51; ++code)
        codes.push_back(code);
    auto pass = [&] {
        std::vector<float> values;
        for (const auto& ds : file->DSList()) {
            for (qint32 code : codes)
                values.push_back(StepY(*ds, code));
            values.push_back(StepY(*ds, 64, 12));
            values.push_back(ds->EnergyWithinHeightRange(0.02F, 0.05F, 3, 6));
        }
        return values;
    };
    auto requests = [&] {
        qint64 n = 0;
        for (const auto& ds : file->DSList())
            n += ds->StreamRequestCount();
        return n;
    };
    // The first pass calculates and keeps the values; the second must read no stream and return
    // the same values.
    const std::vector<float> cold = pass();
    const qint64 afterCold = requests();
    EXPECT_GT(afterCold, 0);
    const std::vector<float> warm = pass();
    EXPECT_EQ(requests(), afterCold); // nothing read again
    EXPECT_EQ(warm, cold);

    // A new height range gives the new energy.
    auto ds = Step(*file, 1);
    const float before = StepY(*ds, 2);
    // A new height range must replace the kept energy of code 2.
    ds->HRange_m_Min(0.03F);
    ds->HRange_m_Max(0.06F);
    EXPECT_EQ(StepY(*ds, 2), Scaled(ds->EnergyWithinHeightRange(0.03F, 0.06F, 3, 6), -3));
    EXPECT_NE(StepY(*ds, 2), before);
    // ... and so do the values that add it up.
    float sum = 0.0F;
    sum += StepY(*Step(*file, 0), 2);
    sum += StepY(*ds, 2);
    // The accumulated code of step 1 is steps 0 and 1 added in float, times 0.001 in double, then
    // scaled back.
    EXPECT_FLOAT_EQ(StepY(*ds, 37), Scaled(static_cast<float>(sum * 0.001), -3));

    // A new split mass gives the new bulk density.
    const float density = StepY(*ds, 24);
    // The front is copied, changed and set back, which must drop the kept values that read the
    // split mass.
    DataFileFront front = file->Front();
    front.Header.SplitMass = 2.0F * front.Header.SplitMass;
    file->Front(front);
    EXPECT_FLOAT_EQ(StepY(*ds, 24), 2.0F * density);
    // A new split bulk density reaches codes 22 and 23 (they read it from the
    // test information).
    const float ratio = StepY(*ds, 23);
    ASSERT_NE(ratio, 0.0F);
    QList<TestInformationRecord> information = file->TestInformationList();
    ASSERT_FALSE(information.isEmpty());
    const float splitDensity = file->SplitBulkDensity();
    for (TestInformationRecord& record : information) {
        // ID 2 is the split bulk density record; doubling it halves code 23.
        if (record.InfoID == 2)
            record.Value *= 2.0F;
    }
    file->TestInformationList(information);
    ASSERT_EQ(file->SplitBulkDensity(), 2.0F * splitDensity);
    EXPECT_FLOAT_EQ(StepY(*ds, 23), ratio / 2.0F);
    // The step's bulk density recovered from the old ratio, for the expected code 22.
    const float bd = ratio * splitDensity;
    EXPECT_FLOAT_EQ(StepY(*ds, 22), (bd - 2.0F * splitDensity) / bd * 100.0F);
    // A new split height too.
    file->SetFirstForceHeight(Step(*file, 0), 70.0F);
    // Code 21 follows the new 70 mm split height.
    EXPECT_FLOAT_EQ(StepY(*ds, 21), 70.0F - ds->PermeabilityAverageHeight_mm(2.0F));

    // A step without a file keeps nothing: every call reads its samples.
    auto loose = HandStep(0, {{0.05F, 0.04F, 0.03F}, {1.0F, 2.0F, 3.0F}}, {3, 4});
    float lo = 0.0F;
    float hi = 1.0F;
    // The bounds 0 and 1 are passed as given; the step keeps nothing between calls.
    const float force = loose->YValue(12, lo, hi, 0);
    const qint64 n = loose->StreamRequestCount();
    EXPECT_EQ(loose->YValue(12, lo, hi, 0), force);
    // The second call reads the samples again.
    EXPECT_GT(loose->StreamRequestCount(), n);
}

// X code 41 is the air flow rate of the step's air velocity set-point, checked
// against values worked out by hand with the single-precision pi (one rounding
// to a float, seven digits).
TEST(StepValues, AirFlowRateLabelsAgainstHandValues)
{
    test::EnglishProgramTexts english;
    // The C locale, so the labels use a point.
    test::ScopedLocale c(QLocale::c());
    const struct {
        float diameter;
        float velocity;
        const char* label;
        float value;
    } cases[] = {
        {50.0F, 6.0F, "706.8583", 706.8583F},  // 706.8583667 mL/min
        {25.0F, 6.0F, "176.7146", 176.7146F},  // 176.7145917
        {50.0F, 3.5F, "412.334", 412.334F},    // 412.3340473
        // Either side of a rounding edge, with pi the Single 3.14159274...:
        // 235.6194556 is the float 235.619461; 23.5619459 the float 23.5619450.
        {50.0F, 2.0F, "235.6195", 235.6195F},
        {50.0F, 0.2F, "23.56194", 23.56194F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DataFileBuilder b(31);
        b.vessel().Diameter = c.diameter;
        DS d = DS::Traverse(0, 20, 60.0F, 40.0F);
        d.AirVelocityDemand = c.velocity;
        b.AppendDataSet(d);
        auto file = ImportSteps(b);
        ProcessAll(*file, 16);
        auto ds = Step(*file, 0);
        // The label has seven significant digits, and X1Value reads that text, so the value is
        // 706.8583F rather than the float of 706.8583667.
        EXPECT_EQ(ds->X2Label(41, {}, 0), QString::fromLatin1(c.label));
        EXPECT_EQ(ds->X1Value(41, {}, nullptr, 0), c.value);
    }
}

// A kept value never outlives a change of what it reads: each row changes one
// input of a read file whose values were read once, and the values that read
// it must equal those of a file read afresh with the change made beforehand.
TEST(StepValues, KeptValuesFollowEveryChangeOfTheirInputs)
{
    // Three Test steps of different energies without air data, so that the
    // last is the reference (BFE) step, in an 85 mL vessel of 43.1 g.
    auto builder = [](qint16 lastType, float splitMass, float splitDensity, bool third) {
        DataFileBuilder b(31);
        b.header().OriginalProgramTypeID = 64;
        b.header().SplitMass = splitMass;
        b.vessel().Diameter = 50.0F;
        b.vessel().SplitVolume = 85.0F;
        // Without air data the air and pressure columns are 0; the torque scales 1, 1.3 and 0.6
        // give the steps different energies.
        b.AppendDataSet(Traverse(0, 0.0F, 0.0F, 1.0F));
        b.AppendDataSet(Traverse(0, 0.0F, 0.0F, 1.3F));
        // The third step, the reference one, is optional, and its type is chosen by the caller.
        if (third)
            b.AppendDataSet(Traverse(lastType, 0.0F, 0.0F, 0.6F));
        DataFileBuilder::TestInformation info;
        // The split bulk density record that codes 22 and 23 compare with.
        info.Value = splitDensity;
        b.AppendTestInformation(info);
        b.AppendEndOfFile();
        return b;
    };
    // The values of every step that the rows look at.
    auto values = [](clsDataFile& file) {
        std::vector<float> v;
        for (const auto& ds : file.DSList()) {
            for (qint32 code : {22, 23, 29, 37, 38})
                v.push_back(StepY(*ds, code));
            const auto density = ds->DataStream(23);
            // The middle sample of channel 23, or -1 when the channel is not available.
            v.push_back(density->Available() ? density->Data(density->DataCount() / 2) : -1.0F);
        }
        return v;
    };
    struct Row {
        const char* change;
        std::function<void(clsDataFile&)> apply;
        DataFileBuilder expected;
    };
    // Each row's expected file is the base file with the same change made before it is read.
    const Row rows[] = {
        {"the split bulk density of the test information",
         [](clsDataFile& f) {
             auto information = f.TestInformationList();
             information[0].Value = 0.8F;
             f.TestInformationList(information);
         },
         builder(0, 43.1F, 0.8F, true)},
        {"a step taken out",
         [](clsDataFile& f) {
             // Item counts from 1: the first two steps are kept and the third, the reference, is
             // dropped.
             const auto first = f.DSList().Item(1);
             const auto second = f.DSList().Item(2);
             f.ClearDataSets();
             f.AddDataSet(first);
             f.AddDataSet(second);
         },
         builder(0, 43.1F, 0.507F, false)},
        {"the reference step is no Test step any more",
         [](clsDataFile& f) { f.DSList().Item(3)->DSType(1); }, builder(1, 43.1F, 0.507F, true)},
        {"the split mass",
         [](clsDataFile& f) {
             DataFileFront front = f.Front();
             front.Header.SplitMass = 60.0F;
             f.Front(front);
         },
         builder(0, 60.0F, 0.507F, true)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        // The base file is processed and its values read once, so the kept values exist before the
        // change.
        auto file = ImportSteps(builder(0, 43.1F, 0.507F, true));
        ProcessAll(*file, 16);
        file->SetFirstForceHeight(Step(*file, 0), 60.0F);
        const std::vector<float> before = values(*file);
        row.apply(*file);
        auto fresh = ImportSteps(row.expected);
        ProcessAll(*fresh, 16);
        fresh->SetFirstForceHeight(Step(*fresh, 0), 60.0F);
        const std::vector<float> expected = values(*fresh);
        // Guards that each row's change alters at least one value.
        EXPECT_NE(expected, before) << "the change changes nothing";
        // The changed file must give the values of the fresh one, so no kept value outlived its
        // input.
        EXPECT_EQ(values(*file), expected);
    }
}

// Values nobody measured: the bulk density at the end of a step (15, 24) needs
// the split mass, its comparison with the split bulk density (22, 23) needs
// that density, and the values at the kinematic peaks (X 39 and 40, Y 41 and
// 42) need a peak in the last 10 % of the step. Without them YValue reads 0
// (or 100 % for code 22), which the step answers as not available; every
// reader of the step takes that: the export of a step's values writes "n/a",
// and the compressibility percent of the import analysis is in error.
TEST(StepValues, ValuesNobodyMeasuredAreNotAvailable)
{
    // US English, so an available value exports as SingleToText's text with a point.
    test::ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* label;
        bool splitEvent;
        bool splitRecord;
        bool endPeak;
        bool mass;    // 15, 24 measured
        bool density; // 22, 23 measured
    };
    // A split event supplies the split mass (15 and 24); the split record supplies the mass and
    // the density (22 and 23 too).
    const Case cases[] = {
        {"no split, no peaks", false, false, false, false, false},
        {"a Vessel Split event, an end peak", true, false, true, true, false},
        {"the split's test information", false, true, false, true, true},
        {"both, an end peak", true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DataFileBuilder b(31);
        b.header().OriginalProgramTypeID = 64;
        b.header().SplitMass = 43.1F;
        b.vessel().Diameter = 50.0F;
        b.vessel().SplitVolume = 85.0F;
        // A torque rising all along has no peak.
        DS step = DS::Traverse(19, 60, 60.0F, 55.0F);
        for (qsizetype i = 0; i < step.Samples.size(); ++i)
            step.Samples[i][5] = 30.0F + 0.1F * static_cast<float>(i);
        if (c.endPeak) {
            const qsizetype last = step.Samples.size() - 1;
            // The last four torque samples are raised 2, 5, 10 and 2 percent, a peak two samples
            // from the end, inside the last 10 % of the step.
            const float factors[] = {1.02F, 1.05F, 1.1F, 1.02F};
            for (qsizetype k = 0; k < 4; ++k)
                step.Samples[last - 4 + k][5] *= factors[k];
        }
        b.AppendDataSet(step);
        if (c.splitEvent) {
            DataFileBuilder::TestEvent split;
            // The Vessel Split event of the case labels, its note carrying the split mass.
            split.EventType = 18;
            split.Notes = QStringLiteral("Split Mass: 43.1 g");
            b.AppendTestEvent(split);
        }
        if (c.splitRecord) {
            DataFileBuilder::TestInformation info;
            info.Value = 0.48F;
            b.AppendTestInformation(info);
        }
        b.AppendEndOfFile();
        auto file = ImportSteps(b);
        auto ds = Step(*file, 0);
        // Runs the step's automatic import; the kinematic peaks and the equations below are
        // checked after it.
        ds->AutoImport(true);
        ASSERT_EQ(ds->KinematicPeaksFound(), c.endPeak);
        struct Code {
            qint32 mode; // 1 X, 2 Y
            qint32 code;
            qint32 second;
            bool measured;
        };
        const Code codes[] = {
            {2, 15, 0, c.mass},      {2, 24, 0, c.mass},       {2, 22, 0, c.density},   {2, 23, 0, c.density},
            {2, 64, 15, c.mass},     {2, 64, 23, c.density},   {2, 41, 0, c.endPeak},   {2, 42, 0, c.endPeak},
            {2, 64, 41, c.endPeak},  {1, 39, 0, c.endPeak},    {1, 40, 0, c.endPeak},   {1, 64, 40, c.endPeak},
            {2, 18, 0, true},        {2, 11, 0, true},         {2, 64, 0, true},        {1, 18, 0, true},
        };
        for (const Code& code : codes) {
            SCOPED_TRACE(QStringLiteral("%1 code %2 (%3)").arg(code.mode).arg(code.code).arg(code.second).toStdString());
            // Mode 2 reads a Y value, mode 1 an X value, each with its second code.
            const float value = code.mode == 2 ? StepY(*ds, code.code, code.second)
                                               : ds->X1Value(code.code, QString(), nullptr, code.second);
            const bool available = code.mode == 2 ? ds->YValueAvailable(code.code, code.second)
                                                  : ds->X1ValueAvailable(code.code, code.second);
            EXPECT_EQ(available, code.measured);
            // What is measured here is a number other than 0 (but the
            // Y value of code 64 without a second code).
            if (code.measured && !(code.code == 64 && code.second == 0)) {
                EXPECT_NE(value, 0.0F);
            }
            // Second codes are skipped for the export, which takes no second code.
            if (code.second != 0)
                continue;
            // Starts as stale, so a call that leaves the text untouched is caught.
            QString text = QStringLiteral("stale");
            EXPECT_TRUE(file->ExportDataPoint(code.mode, 0, code.code, text));
            EXPECT_EQ(text, code.measured ? SingleToText(value) : QStringLiteral("n/a"));
        }
        // The compressibility percent of the import analysis reads code 22.
        const clsEqn* percent = nullptr;
        for (const auto& eqn : file->EquationList()) {
            // Found by its name as the program spells it.
            if (eqn->EquName_Current() == QLatin1String("Compressibilty Percent"))
                percent = eqn.get();
        }
        ASSERT_NE(percent, nullptr);
        // The equation is in error exactly when no split density was measured.
        EXPECT_EQ(percent->InError(), !c.density);
    }
}
