/*
 * Builds synthetic shear-cell data files. Each pre-shear, shear or hold data set repeats one
 * constant sample whose columns 4 and 5 hold the head force and torque converted from stresses in
 * kPa. The Append functions number new data sets on from those already in the builder, so they can
 * extend an existing file. The peak helpers then scale the torque column in place. The two file
 * functions add a header, the steps and finally AppendEndOfFile.
 */
#include "support/ShearCellFile.h"

#include <iterator>

namespace sorvala::test {

namespace {

// The builder's blade is a 48 mm head.
constexpr double kHeadRadiusM = 0.024;
// The single-precision pi the program converts with.
constexpr double kPi = double(3.1415927F);

DataFileBuilder::DataSet ConstantStep(qint16 type, qint16 number, ShearStress s)
{
    DataFileBuilder::DataSet ds = DataFileBuilder::DataSet::Traverse(type, 40, 40.0F, 39.0F);
    ds.DSNumber = number;
    // Start times are day fractions one minute apart per number: data set 3 starts 180 s
    // (0.0020833 days) after the base, and each ends 4 s after it starts.
    ds.StartDate = 45000.4375 + number * 60.0 / 86400.0;
    ds.EndDate = ds.StartDate + 4.0 / 86400.0;
    ds.AutoImportFlag = -1;
    for (auto& sample : ds.Samples) {
        // Every sample gets the same force and torque, so the step is flat until a peak helper
        // changes it.
        sample[4] = ShearHeadForce(s.Sigma);
        sample[5] = ShearHeadTorque(s.Tau);
    }
    return ds;
}

DataFileBuilder ShearCellBuilder()
{
    DataFileBuilder b(31);
    b.header().OriginalProgramTypeID = 32;
    b.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Shear Cell 9kPa.tzs");
    b.header().Material = QStringLiteral("Microcrystalline cellulose");
    return b;
}

DataFileBuilder::DataSet PreShearStep(qint16 number, ShearStress preShear)
{
    DataFileBuilder::DataSet pre = ConstantStep(12, number, preShear);
    pre.Flags = {2, 3, 18.0F, 0, 0, 0, ShearHeadForce(preShear.Sigma), 0};
    return pre;
}

DataFileBuilder::DataSet ShearStep(qint16 number, qint16 pointNumber, ShearStress shearStress)
{
    DataFileBuilder::DataSet shear = ConstantStep(14, number, shearStress);
    shear.Flags = {2, 3, 18.0F, 0, 0, 0, ShearHeadForce(shearStress.Sigma), 0};
    shear.DSTypeNumber = pointNumber;
    return shear;
}

} // namespace

float ShearHeadForce(float sigmaKPa)
{
    // Stress times face area: 9 kPa gives 9000 × 0.000576 × pi ≈ 16.29.
    return static_cast<float>(double(sigmaKPa) * 1000.0 * kHeadRadiusM * kHeadRadiusM * kPi);
}

float ShearHeadTorque(float tauKPa)
{
    // The torque of a uniform shear stress over the head's face: 2 pi r^3 / 3.
    const double r = kHeadRadiusM;
    // The final × 1000 scales newton metres to thousandths; 5 kPa gives 5000 × 2.0944 × 1.3824e-5
    // ≈ 0.1448 N·m, stored as about 144.8.
    return static_cast<float>(double(tauKPa) * 1000.0 * 2.0 * kPi * r * r * r / 3.0 * 1000.0);
}

DataFileBuilder ShearCellTestFile(const QList<ShearStress>& shears, ShearStress preShear)
{
    QList<ShearTestStep> steps;
    for (const ShearStress& shear : shears)
        steps.append({shear, preShear});
    return ShearCellTestFile(steps);
}

void AppendShearCellSteps(DataFileBuilder& b, const QList<ShearTestStep>& steps, qint16 preShearType, qint16 shearType)
{
    // With two data sets already present, numbering starts at 3, and the first step's pair gets 3
    // and 4.
    qint16 number = static_cast<qint16>(b.dataSets().size() + 1);
    for (qsizetype k = 0; k < steps.size(); ++k) {
        DataFileBuilder::DataSet pre = PreShearStep(number++, steps[k].PreShear);
        // The caller's types replace the 12 and 14 that PreShearStep and ShearStep set.
        pre.DSType = preShearType;
        b.AppendDataSet(pre);
        // DSTypeNumber counts the shear points from 1, independent of the data set numbers.
        DataFileBuilder::DataSet shear = ShearStep(number++, static_cast<qint16>(k + 1), steps[k].Shear);
        shear.DSType = shearType;
        b.AppendDataSet(shear);
    }
}

void AppendTimedShearCellSteps(DataFileBuilder& b, ShearStress shear, ShearStress preShear, qint32 seconds)
{
    qint16 number = static_cast<qint16>(b.dataSets().size() + 1);
    b.AppendDataSet(PreShearStep(number++, preShear));
    // The consolidation holds the pre-shear's normal stress for the time.
    DataFileBuilder::DataSet hold = ConstantStep(8, number++, {preShear.Sigma, 0.0F});
    hold.Flags = {2, 3, 18.0F, 0, static_cast<float>(seconds), 0, ShearHeadForce(preShear.Sigma), 0};
    b.AppendDataSet(hold);
    b.AppendDataSet(ShearStep(number++, 1, shear));
}

void AddTorquePeakAtShearStart(DataFileBuilder& b, float factor)
{
    // The peak rises over two samples and falls over two.
    const float shape[] = {0.5F, 1.0F, 0.5F};
    for (auto& step : b.dataSets()) {
        // Only type-14 steps with at least eight samples get a peak, so shear steps appended under
        // another type are left alone.
        if (step.DSType != 14 || step.Samples.size() < 8)
            continue;
        // Samples 1 to 3 are scaled; with factor 2 the multipliers are 1.5, 2 and 1.5, and sample
        // 0 keeps the base torque.
        for (qsizetype k = 0; k < qsizetype(std::size(shape)); ++k)
            step.Samples[k + 1][5] *= 1.0F + (factor - 1.0F) * shape[k];
    }
}

void AddTorquePeakAtStepEnd(DataFileBuilder& b, qsizetype step)
{
    auto& samples = b.dataSets()[step].Samples;
    const qsizetype last = samples.size() - 1;
    const float factors[] = {1.02F, 1.05F, 1.1F, 1.02F};
    // Scales the four samples before the last one; the final sample keeps its torque.
    for (qsizetype k = 0; k < 4; ++k)
        samples[last - 4 + k][5] *= factors[k];
}

DataFileBuilder ShearCellTestFile(const QList<ShearTestStep>& steps)
{
    DataFileBuilder b = ShearCellBuilder();
    AppendShearCellSteps(b, steps);
    b.AppendEndOfFile();
    return b;
}

DataFileBuilder TimedShearCellTestFile(ShearStress shear, ShearStress preShear, qint32 seconds)
{
    DataFileBuilder b = ShearCellBuilder();
    AppendTimedShearCellSteps(b, shear, preShear, seconds);
    b.AppendEndOfFile();
    return b;
}

} // namespace sorvala::test
