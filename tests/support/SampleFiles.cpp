#include "support/SampleFiles.h"

#include "support/ShearCellFile.h"

#include <QDir>

#include <cmath>

namespace sorvala::test {
namespace {

constexpr qint32 kEndOfFileId = 0x43455307;

DataFileBuilder Base(qint32 code, const QString& program, qint32 programType, qint32 testNumber,
                     const QList<DataFileBuilder::TestEvent>& during = {})
{
    DataFileBuilder b(code);
    auto& h = b.header();
    h.ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\") + program + QStringLiteral(".tzs");
    h.OriginalDFNameFull = QStringLiteral("C:\\Tressel\\Data\\") + program + QStringLiteral("_")
                           + QString::number(testNumber).rightJustified(4, QLatin1Char('0'))
                           + QStringLiteral(".tzb");
    h.OriginalProgramTypeID = programType;
    h.TestNumber = testNumber;
    h.InstrumentSerial = 371;
    if (code >= 31) {
        h.TestProgramUID = 9000 + testNumber;
        h.TestProgramRevisionID = 3;
    }
    // The tagged sections the instrument writes after the steps; the end-of-file
    // id follows once a sample has added its own.
    DataFileBuilder::TestEvent start;
    start.DateTime = h.DateTime;
    DataFileBuilder::TestEvent end;
    end.EventType = 2;
    end.DateTime = h.DateTime + 0.01;
    end.Notes = QStringLiteral("Test ended");
    b.AppendTestEvent(start);
    for (const DataFileBuilder::TestEvent& event : during)
        b.AppendTestEvent(event);
    b.AppendTestEvent(end);
    b.AppendTestProgram(QByteArray("EnvTitle = ") + h.ProgramNameFull.toLatin1() + QByteArray("\r\n"));
    return b;
}

void SmallSplitVessel(DataFileBuilder& b)
{
    b.vessel().VesselID = 1;
    b.vessel().Name = QStringLiteral("25 mm x 10 mL Split Vessel");
    b.vessel().Diameter = 25.0F;
    b.vessel().SecondValue = 10.0F;
}

using Step = DataFileBuilder::DataSet;

// A step of `n` samples every 100 ms from height `fromMm` to `toMm`, numbered and
// dated from the start of the test.
Step MakeStep(qint16 type, qint16 number, qint32 n, float fromMm, float toMm)
{
    Step s = Step::Traverse(type, n, fromMm, toMm);
    s.DSNumber = number;
    s.StartDate = 45000.4375 + number * 60.0 / 86400.0;
    s.EndDate = s.StartDate + n * 0.1 / 86400.0;
    s.AutoImportFlag = -1;
    return s;
}

// One test cycle of a dynamic or aeration test: the air velocity and blade
// tip speed it runs at and the total energy (mJ) the powder takes.
struct DynamicCycle
{
    float AirVelocity = 0.0F;
    float TipSpeed = 100.0F;
    float EnergyMJ = 0.0F;
};

// The total energy of an unscaled 120-sample test traverse from 90 to 15 mm;
// a test step's force, torque and energy channels are scaled from it.
constexpr float kTraverseEnergyMJ = 858.5237F;

// A conditioning traverse then a test traverse for each cycle. The blade turns
// at the cycle's tip speed (a slower blade samples the same path over a longer
// time) and the air flows at its velocity in both steps.
void AddDynamicSteps(DataFileBuilder& b, const QList<DynamicCycle>& cycles)
{
    qint16 number = 1;
    for (const DynamicCycle& cycle : cycles) {
        Step c = MakeStep(1, number++, 60, 15.0F, 90.0F);
        c.AirVelocityDemand = cycle.AirVelocity;
        for (auto& sample : c.Samples)
            sample[8] = cycle.AirVelocity;
        b.AppendDataSet(c);
        Step t = MakeStep(0, number++, 120, 90.0F, 15.0F);
        t.AirVelocityDemand = cycle.AirVelocity;
        t.Flags = {0, 0, -5.0F, cycle.TipSpeed, 0, 0, 0, 0};
        const float scale = cycle.EnergyMJ / kTraverseEnergyMJ;
        const float msPerSample = 100.0F * 100.0F / cycle.TipSpeed;
        t.MSTimeElapsed = static_cast<qint32>(msPerSample * static_cast<float>(t.Samples.size()));
        t.EndDate = t.StartDate + t.MSTimeElapsed / 1000.0 / 86400.0;
        for (qsizetype i = 0; i < t.Samples.size(); ++i) {
            auto& sample = t.Samples[i];
            sample[0] = msPerSample * static_cast<float>(i);
            // The blade holds its speed within 2 % below the set speed.
            sample[1] = cycle.TipSpeed * (1.0F - 0.01F * (1.0F - std::cos(static_cast<float>(i) * 0.3F)));
            for (int k = 4; k <= 7; ++k)
                sample[k] *= scale;
            sample[8] = cycle.AirVelocity;
        }
        b.AppendDataSet(t);
    }
}

// The shear cell of the samples: a 50 mm split vessel of 85 mL under the
// 48 mm shear head the step builder turns stresses into forces and torques for.
void ShearCellVessel(DataFileBuilder& b, qint32 bladeId, const QString& blade)
{
    b.vessel().VesselID = 2;
    b.vessel().Name = QStringLiteral("50 mm x 85 mL Split Vessel");
    b.vessel().Diameter = 50.0F;
    b.vessel().SecondValue = 85.0F;
    b.vessel().SplitHeight = 45000.0F;
    b.vessel().SplitVolume = 85.0F;
    b.blade().BladeID = bladeId;
    b.blade().Name = blade;
    b.blade().Diameter = 48.0F;
}

// The instantaneous yield locus of the shear-cell samples: cohesion 1 kPa,
// slope 0.5, the shear points a little off it as measured points are, each
// sheared after a pre-shear at 9 kPa that ends slightly below the locus.
constexpr float kCohesion = 1.0F;
constexpr float kSlope = 0.5F;
constexpr float kPreShearSigma = 9.0F;

float OnLocus(float sigma)
{
    return kCohesion + kSlope * sigma;
}

QList<ShearTestStep> InstantaneousShearSteps()
{
    const float sigmas[] = {7.0F, 6.0F, 5.0F, 4.0F, 3.0F};
    const float offLocus[] = {0.02F, -0.03F, 0.01F, -0.02F, 0.02F};
    const float preShearTau[] = {5.21F, 5.19F, 5.22F, 5.18F, 5.20F};
    QList<ShearTestStep> steps;
    for (int k = 0; k < 5; ++k)
        steps.append(ShearTestStep{{sigmas[k], OnLocus(sigmas[k]) + offLocus[k]}, {kPreShearSigma, preShearTau[k]}});
    return steps;
}

// A timed test: one shear point at 3 kPa, `above` kPa above the instantaneous
// locus after `seconds` of consolidation under the pre-shear's normal stress.
DataFileBuilder TimedShearCellSample(qint32 testNumber, qint32 seconds, float above)
{
    DataFileBuilder b = Base(31, QStringLiteral("Shear Cell 9kPa Timed"), 32, testNumber);
    b.header().Material = QStringLiteral("Microcrystalline cellulose");
    ShearCellVessel(b, 21, QStringLiteral("48 mm Shear Head"));
    AppendTimedShearCellSteps(b, {3.0F, OnLocus(3.0F) + above}, {kPreShearSigma, 5.2F}, seconds);
    return b;
}

// The steps of a compressibility test in a 25 mm vessel of 10 mL split at
// 45 mm: a conditioning traverse, the split, then the vented piston pressing
// the bed at each normal stress in turn, the force rising to the stress and
// held while the bed settles to its height.
constexpr float kCompressibilitySplitMm = 45.0F;

void AddCompressionSteps(DataFileBuilder& b, const QList<float>& stressesKPa)
{
    b.AppendDataSet(MakeStep(1, 1, 80, 60.0F, kCompressibilitySplitMm + 5.0F));
    const float pistonArea = 3.1415927F * 0.012F * 0.012F; // m^2 of the 24 mm piston
    // The bed's volume change in percent of the split volume follows a
    // logarithmic law, as a fine cohesive powder's does; a 25 mm vessel loses
    // 0.4909 mL per mm of height, that is 4.909 % of 10 mL.
    const auto heightAt = [&](float kPa) {
        const float percent = kPa <= 0.0F ? 0.0F : 3.2F * std::log(1.0F + kPa);
        return kCompressibilitySplitMm - percent / 4.909F;
    };
    float fromKPa = 0.0F;
    qint16 number = 2;
    qint16 point = 1;
    for (float kPa : stressesKPa) {
        Step s = MakeStep(19, number++, 100, heightAt(fromKPa), heightAt(kPa));
        s.DSTypeNumber = point++;
        const float force = kPa * 1000.0F * pistonArea;
        const float fromForce = fromKPa * 1000.0F * pistonArea;
        s.Flags = {2, 0, 0, 0, 60.0F, 0, force, 0};
        const qsizetype n = s.Samples.size();
        for (qsizetype i = 0; i < n; ++i) {
            // The piston reaches the stress in the first 3 s and holds it.
            const float f = std::min(1.0F, static_cast<float>(i) / 30.0F);
            auto& sample = s.Samples[i];
            sample[1] = f < 1.0F ? 0.5F : 0.0F;
            sample[3] = heightAt(fromKPa) + (heightAt(kPa) - heightAt(fromKPa)) * (1.0F - (1.0F - f) * (1.0F - f));
            sample[4] = fromForce + (force - fromForce) * f + (fromKPa == 0.0F && i == 0 ? 0.0F : 0.002F * static_cast<float>(i % 3));
            sample[5] = 0.0F;
            sample[6] = 0.0F;
            sample[7] = 0.0F;
        }
        b.AppendDataSet(s);
        fromKPa = kPa;
    }
}

} // namespace

QList<SampleFile> SampleFiles()
{
    QList<SampleFile> samples;
    {
        // Stability and variable flow rate: seven tests at 100 mm/s, the energy
        // settling as the bed does (the seventh gives the BFE), then the blade
        // slowing from 100 to 10 mm/s, the energy rising as a cohesive powder's
        // does when the blade moves it more slowly.
        DataFileBuilder b = Base(31, QStringLiteral("Stability and Variable Flow Rate"), 16, 101);
        b.header().Material = QStringLiteral("Lactose monohydrate");
        b.header().UserVarName[0] = QStringLiteral("Humidity");
        b.header().UserVarUnits[0] = QStringLiteral("%RH");
        b.header().UserVarValue[0] = QStringLiteral("38");
        AddDynamicSteps(b, {{0, 100, 1598.2F}, {0, 100, 1566.9F}, {0, 100, 1549.1F}, {0, 100, 1537.6F},
                            {0, 100, 1530.3F}, {0, 100, 1526.0F}, {0, 100, 1523.4F}, {0, 100, 1519.8F},
                            {0, 70, 1611.5F}, {0, 40, 1742.7F}, {0, 10, 2087.3F}});
        b.dataSets()[13].UserVarName[0] = QStringLiteral("Role");
        b.dataSets()[13].UserVarValue[0] = QStringLiteral("BFE");
        // The results the instrument stored: the BFE (test 7), the stability
        // index (test 7 over test 1) and the flow rate index (10 mm/s over 100 mm/s).
        DataFileBuilder::AnalysisMacro bfe;
        bfe.Name = QStringLiteral("BFE");
        bfe.Text = QStringLiteral("1523.4");
        b.AppendAnalysisMacro(bfe);
        DataFileBuilder::AnalysisMacro si;
        si.Name = QStringLiteral("SI");
        si.Text = QStringLiteral("0.95");
        b.AppendAnalysisMacro(si);
        DataFileBuilder::AnalysisMacro fri;
        fri.Name = QStringLiteral("FRI");
        fri.Text = QStringLiteral("1.37");
        b.AppendAnalysisMacro(fri);
        samples.append({QStringLiteral("dynamic.tzb"), b});
    }
    {
        // An instantaneous shear-cell test: five shear points below a 9 kPa
        // pre-shear, whose yield locus fits and gives both Mohr circles.
        DataFileBuilder b = Base(31, QStringLiteral("Shear Cell 9kPa"), 32, 102);
        b.header().Material = QStringLiteral("Microcrystalline cellulose");
        ShearCellVessel(b, 21, QStringLiteral("48 mm Shear Head"));
        AppendShearCellSteps(b, InstantaneousShearSteps());
        samples.append({QStringLiteral("shear-cell.tzb"), b});
    }
    // Two timed tests of the same powder, an hour and four hours under the
    // pre-shear's normal stress: the longer, the stronger.
    samples.append({QStringLiteral("shear-cell-timed-1h.tzb"), TimedShearCellSample(107, 3600, 0.4F)});
    samples.append({QStringLiteral("shear-cell-timed-4h.tzb"), TimedShearCellSample(108, 14400, 0.7F)});
    {
        // Wall friction on stainless steel: a wall pre-shear at 9 kPa, then the
        // wall shear at falling normal stresses; the wall yield locus (about
        // 19 degrees) lies well below the line of 45 degrees.
        DataFileBuilder b = Base(31, QStringLiteral("Wall Friction 9kPa"), 32, 103);
        b.header().Material = QStringLiteral("Calcium carbonate");
        b.header().BetaTag = QStringLiteral("b2");
        ShearCellVessel(b, 31, QStringLiteral("48 mm Wall Friction Head 316L"));
        const auto onWall = [](float sigma) { return 0.1F + 0.34F * sigma; };
        QList<ShearTestStep> steps;
        const float sigmas[] = {8.0F, 6.5F, 5.0F, 3.5F, 2.0F};
        const float offWall[] = {0.01F, -0.02F, 0.02F, -0.01F, 0.01F};
        for (int k = 0; k < 5; ++k)
            steps.append(ShearTestStep{{sigmas[k], onWall(sigmas[k]) + offWall[k]}, {kPreShearSigma, onWall(kPreShearSigma)}});
        AppendShearCellSteps(b, steps, 20, 22);
        samples.append({QStringLiteral("wall-friction.tzb"), b});
    }
    {
        // Compressibility from 1 to 15 kPa after a split at 45 mm; the split
        // mass gives the bulk density the changes are measured from.
        DataFileBuilder::TestEvent split;
        split.EventType = 18;
        split.DateTime = 45000.4375 + 100.0 / 86400.0; // after the conditioning, before the first step
        split.Notes = QStringLiteral("Split Mass: 4.82 g");
        DataFileBuilder b = Base(31, QStringLiteral("Compressibility 1-15kPa"), 64, 104, {split});
        b.header().Material = QStringLiteral("Maize starch");
        b.header().SplitMass = 4.82F;
        SmallSplitVessel(b);
        b.vessel().SplitHeight = kCompressibilitySplitMm * 1000.0F;
        b.vessel().SplitVolume = 10.0F;
        b.blade().BladeID = 41;
        b.blade().Name = QStringLiteral("24 mm Vented Piston");
        b.blade().Diameter = 24.0F;
        AddCompressionSteps(b, {1.0F, 2.0F, 4.0F, 6.0F, 8.0F, 10.0F, 12.0F, 15.0F});
        DataFileBuilder::TestInformation info;
        info.Text = QStringLiteral("Split bulk density (10ml)");
        info.Value = 0.482F;
        b.AppendTestInformation(info);
        samples.append({QStringLiteral("compressibility.tzb"), b});
    }
    {
        // Permeability at 2 mm/s of air under eight normal stresses from 1 to
        // 15 kPa: the vented piston presses the bed to each stress and holds it
        // while the pressure drop across the bed settles; the bed packs a
        // little closer and resists the air a little more at each stress.
        DataFileBuilder b = Base(31, QStringLiteral("Permeability 2mms"), 128, 105);
        b.header().Material = QStringLiteral("Glass beads 100 um");
        b.header().HasAirData = -1;
        b.header().HasPressureData = -1;
        b.header().ACUSerialNumber = 1207;
        SmallSplitVessel(b);
        b.blade().BladeID = 41;
        b.blade().Name = QStringLiteral("24 mm Vented Piston");
        b.blade().Diameter = 24.0F;
        const float pistonArea = 3.1415927F * 0.012F * 0.012F; // m^2 of the 24 mm piston
        const float stresses[] = {1.0F, 2.0F, 4.0F, 6.0F, 8.0F, 10.0F, 12.0F, 15.0F};
        const float pressureDrops[] = {1.42F, 1.46F, 1.51F, 1.55F, 1.58F, 1.61F, 1.63F, 1.66F};
        const auto heightAt = [](float kPa) { return 44.0F - 0.45F * std::log(1.0F + kPa) / std::log(16.0F); };
        float fromKPa = 0.0F;
        for (qint16 k = 0; k < 8; ++k) {
            const float kPa = stresses[k];
            Step s = MakeStep(17, static_cast<qint16>(k + 1), 100, heightAt(fromKPa), heightAt(kPa));
            s.DSTypeNumber = static_cast<qint16>(k + 1);
            s.AirVelocityDemand = 2.0F;
            const float force = kPa * 1000.0F * pistonArea;
            const float fromForce = fromKPa * 1000.0F * pistonArea;
            s.Flags = {2, 0, 0, 0, 60.0F, 0, force, 0};
            const qsizetype n = s.Samples.size();
            for (qsizetype i = 0; i < n; ++i) {
                // The piston reaches the stress in the first 3 s and holds it;
                // the pressure drop follows within the first 5 s.
                const float f = std::min(1.0F, static_cast<float>(i) / 30.0F);
                const float p = std::min(1.0F, static_cast<float>(i) / 50.0F);
                const float previousDrop = k == 0 ? pressureDrops[0] : pressureDrops[k - 1];
                auto& sample = s.Samples[i];
                sample[1] = f < 1.0F ? 0.5F : 0.0F;
                sample[3] = heightAt(fromKPa) + (heightAt(kPa) - heightAt(fromKPa)) * (1.0F - (1.0F - f) * (1.0F - f));
                sample[4] = fromForce + (force - fromForce) * f;
                sample[5] = 0.0F;
                sample[6] = 0.0F;
                sample[7] = 0.0F;
                sample[8] = 2.0F; // mm/s of air
                sample[9] = previousDrop + (pressureDrops[k] - previousDrop) * p
                            + 0.004F * std::sin(static_cast<float>(i) * 1.7F); // mBar across the bed
            }
            b.AppendDataSet(s);
            fromKPa = kPa;
        }
        samples.append({QStringLiteral("permeability.tzb"), b});
    }
    {
        // Aeration of a toner: two tests without air, then the air velocity
        // rising from 2 to 10 mm/s; the air carries more of the fine powder's
        // weight at each step and the energy falls towards fluidisation.
        DataFileBuilder b = Base(30, QStringLiteral("Aeration 0-10mms"), 16, 106);
        b.header().Material = QStringLiteral("Toner powder");
        b.header().HasAirData = -1;
        b.header().ACUSerialNumber = 1207;
        b.vessel().VesselID = 4;
        b.vessel().Name = QStringLiteral("50 mm x 160 mL Aeration Vessel");
        AddDynamicSteps(b, {{0, 100, 872.6F}, {0, 100, 851.3F}, {2, 100, 418.2F}, {4, 100, 176.5F},
                            {6, 100, 79.4F}, {8, 100, 43.1F}, {10, 100, 29.8F}});
        samples.append({QStringLiteral("aeration.tzb"), b});
    }
    for (SampleFile& sample : samples)
        sample.Builder.AppendSection(kEndOfFileId, {}, QStringLiteral("end of file"));
    return samples;
}

bool WriteSampleFiles(const QString& folder, QString* failedPath)
{
    QDir().mkpath(folder);
    for (const SampleFile& sample : SampleFiles()) {
        const QString path = QDir(folder).filePath(sample.FileName);
        if (!sample.Builder.WriteTo(path)) {
            if (failedPath != nullptr)
                *failedPath = path;
            return false;
        }
    }
    return true;
}

} // namespace sorvala::test
