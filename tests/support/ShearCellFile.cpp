#include "support/ShearCellFile.h"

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
    ds.StartDate = 45000.4375 + number * 60.0 / 86400.0;
    ds.EndDate = ds.StartDate + 4.0 / 86400.0;
    ds.AutoImportFlag = -1;
    for (auto& sample : ds.Samples) {
        sample[4] = ShearHeadForce(s.Sigma);
        sample[5] = ShearHeadTorque(s.Tau);
    }
    return ds;
}

} // namespace

float ShearHeadForce(float sigmaKPa)
{
    return static_cast<float>(double(sigmaKPa) * 1000.0 * kHeadRadiusM * kHeadRadiusM * kPi);
}

float ShearHeadTorque(float tauKPa)
{
    // The torque of a uniform shear stress over the head's face: 2 pi r^3 / 3.
    const double r = kHeadRadiusM;
    return static_cast<float>(double(tauKPa) * 1000.0 * 2.0 * kPi * r * r * r / 3.0 * 1000.0);
}

DataFileBuilder ShearCellTestFile(const QList<ShearStress>& shears, ShearStress preShear)
{
    DataFileBuilder b(31);
    b.header().OriginalProgramTypeID = 32;
    b.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Shear Cell 9kPa.tzs");
    b.header().Material = QStringLiteral("Microcrystalline cellulose");
    qint16 number = 1;
    for (qsizetype k = 0; k < shears.size(); ++k) {
        DataFileBuilder::DataSet pre = ConstantStep(12, number++, preShear);
        pre.Flags = {2, 3, 18.0F, 0, 0, 0, ShearHeadForce(preShear.Sigma), 0};
        DataFileBuilder::DataSet shear = ConstantStep(14, number++, shears[k]);
        shear.Flags = {2, 3, 18.0F, 0, 0, 0, ShearHeadForce(shears[k].Sigma), 0};
        shear.DSTypeNumber = static_cast<qint16>(k + 1);
        b.AppendDataSet(pre);
        b.AppendDataSet(shear);
    }
    b.AppendEndOfFile();
    return b;
}

} // namespace sorvala::test
