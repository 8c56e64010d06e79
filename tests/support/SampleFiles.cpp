#include "support/SampleFiles.h"

#include <QDir>

namespace sorvala::test {
namespace {

constexpr qint32 kEndOfFileId = 0x43455307;

DataFileBuilder Base(qint32 code, const QString& program, qint32 programType, qint32 testNumber)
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
    b.AppendSection(kEndOfFileId, {}, QStringLiteral("end of file"));
    return b;
}

void SmallSplitVessel(DataFileBuilder& b)
{
    b.vessel().VesselID = 1;
    b.vessel().Name = QStringLiteral("25 mm x 10 mL Split Vessel");
    b.vessel().Diameter = 25.0F;
    b.vessel().SecondValue = 10.0F;
}

} // namespace

QList<SampleFile> SampleFiles()
{
    QList<SampleFile> samples;
    {
        DataFileBuilder b = Base(31, QStringLiteral("Stability and Variable Flow Rate"), 16, 101);
        b.header().Material = QStringLiteral("Lactose monohydrate");
        b.header().UserVarName[0] = QStringLiteral("Humidity");
        b.header().UserVarUnits[0] = QStringLiteral("%RH");
        b.header().UserVarValue[0] = QStringLiteral("38");
        samples.append({QStringLiteral("dynamic.tzb"), b});
    }
    {
        DataFileBuilder b = Base(29, QStringLiteral("Shear Cell 9kPa"), 32, 102);
        b.header().Material = QStringLiteral("Microcrystalline cellulose");
        SmallSplitVessel(b);
        b.vessel().SplitHeight = 45000.0F;
        b.vessel().SplitVolume = 10.0F;
        b.blade().BladeID = 21;
        b.blade().Name = QStringLiteral("24 mm Shear Head");
        b.blade().Diameter = 24.0F;
        samples.append({QStringLiteral("shear-cell.tzb"), b});
    }
    {
        DataFileBuilder b = Base(28, QStringLiteral("Wall Friction 9kPa"), 32, 103);
        b.header().Material = QStringLiteral("Calcium carbonate");
        b.header().BetaTag = QStringLiteral("b2");
        SmallSplitVessel(b);
        b.blade().BladeID = 31;
        b.blade().Name = QStringLiteral("24 mm Wall Friction Head 316L");
        b.blade().Diameter = 24.0F;
        samples.append({QStringLiteral("wall-friction.tzb"), b});
    }
    {
        DataFileBuilder b = Base(27, QStringLiteral("Compressibility 1-15kPa"), 64, 104);
        b.header().Material = QStringLiteral("Maize starch");
        SmallSplitVessel(b);
        b.blade().BladeID = 41;
        b.blade().Name = QStringLiteral("24 mm Vented Piston");
        b.blade().Diameter = 24.0F;
        samples.append({QStringLiteral("compressibility.tzb"), b});
    }
    {
        DataFileBuilder b = Base(31, QStringLiteral("Permeability 2mms"), 128, 105);
        b.header().Material = QStringLiteral("Glass beads 100 um");
        b.header().HasAirData = -1;
        b.header().HasPressureData = -1;
        b.header().ACUSerialNumber = 1207;
        SmallSplitVessel(b);
        b.blade().BladeID = 41;
        b.blade().Name = QStringLiteral("24 mm Vented Piston");
        b.blade().Diameter = 24.0F;
        samples.append({QStringLiteral("permeability.tzb"), b});
    }
    {
        DataFileBuilder b = Base(30, QStringLiteral("Aeration 0-10mms"), 16, 106);
        b.header().Material = QStringLiteral("Toner powder");
        b.header().HasAirData = -1;
        b.header().ACUSerialNumber = 1207;
        b.vessel().VesselID = 4;
        b.vessel().Name = QStringLiteral("50 mm x 160 mL Aeration Vessel");
        samples.append({QStringLiteral("aeration.tzb"), b});
    }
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
