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
    // The tagged sections the instrument writes after the steps; the end-of-file
    // id follows once a sample has added its own.
    DataFileBuilder::TestEvent start;
    start.DateTime = h.DateTime;
    DataFileBuilder::TestEvent end;
    end.EventType = 2;
    end.DateTime = h.DateTime + 0.01;
    end.Notes = QStringLiteral("Test ended");
    b.AppendTestEvent(start).AppendTestEvent(end);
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

void AddDynamicSteps(DataFileBuilder& b, const QList<float>& airVelocities)
{
    qint16 number = 1;
    for (float air : airVelocities) {
        Step c = MakeStep(1, number++, 60, 15.0F, 90.0F);
        c.AirVelocityDemand = air;
        b.AppendDataSet(c);
        Step t = MakeStep(0, number++, 120, 90.0F, 15.0F);
        t.AirVelocityDemand = air;
        t.Flags = {0, 0, -5.0F, 100.0F, 0, 0, 0, 0};
        if (air > 0.0F) {
            for (auto& sample : t.Samples)
                sample[8] = air;
        }
        b.AppendDataSet(t);
    }
}

void AddShearSteps(DataFileBuilder& b, qint16 preShear, qint16 shear, const QList<float>& normalForces)
{
    qint16 number = 1;
    for (float force : normalForces) {
        Step pre = MakeStep(preShear, number++, 80, 40.0F, 39.0F);
        pre.Flags = {2, 3, 18.0F, 0, 0, 0, force, 0};
        b.AppendDataSet(pre);
        Step sh = MakeStep(shear, number++, 80, 39.0F, 38.9F);
        sh.Flags = {2, 3, 18.0F, 0, 0, 0, force * 0.8F, 0};
        b.AppendDataSet(sh);
    }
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
        AddDynamicSteps(b, {0, 0, 0});
        b.dataSets()[3].UserVarName[0] = QStringLiteral("Role");
        b.dataSets()[3].UserVarValue[0] = QStringLiteral("BFE");
        DataFileBuilder::AnalysisMacro bfe;
        bfe.Name = QStringLiteral("BFE");
        bfe.Text = QStringLiteral("1523.4");
        b.AppendAnalysisMacro(bfe);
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
        AddShearSteps(b, 12, 14, {4.07F, 3.0F, 2.0F});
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
        AddShearSteps(b, 20, 22, {4.07F, 3.0F});
        b.dataSets()[0].DSType = 21; // pre-shear at zero
        samples.append({QStringLiteral("wall-friction.tzb"), b});
    }
    {
        DataFileBuilder b = Base(27, QStringLiteral("Compressibility 1-15kPa"), 64, 104);
        b.header().Material = QStringLiteral("Maize starch");
        SmallSplitVessel(b);
        b.blade().BladeID = 41;
        b.blade().Name = QStringLiteral("24 mm Vented Piston");
        b.blade().Diameter = 24.0F;
        for (qint16 i = 0; i < 3; ++i) {
            Step s = MakeStep(19, static_cast<qint16>(i + 1), 100, 45.0F, 43.5F - i);
            s.Flags = {2, 0, 0, 0, 60.0F, 0, 1.0F + 2.0F * i, 0};
            b.AppendDataSet(s);
        }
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
        for (qint16 i = 0; i < 3; ++i) {
            Step s = MakeStep(17, static_cast<qint16>(i + 1), 100, 44.0F, 43.8F);
            s.AirVelocityDemand = 2.0F;
            s.Flags = {2, 0, 0, 0, 60.0F, 0, 1.0F + 2.0F * i, 0};
            for (auto& sample : s.Samples) {
                sample[8] = 2.0F;           // mm/s of air
                sample[9] = 4.5F + 1.5F * i; // mBar across the bed
            }
            b.AppendDataSet(s);
        }
        samples.append({QStringLiteral("permeability.tzb"), b});
    }
    {
        DataFileBuilder b = Base(30, QStringLiteral("Aeration 0-10mms"), 16, 106);
        b.header().Material = QStringLiteral("Toner powder");
        b.header().HasAirData = -1;
        b.header().ACUSerialNumber = 1207;
        b.vessel().VesselID = 4;
        b.vessel().Name = QStringLiteral("50 mm x 160 mL Aeration Vessel");
        AddDynamicSteps(b, {0, 0, 2, 5, 0});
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
