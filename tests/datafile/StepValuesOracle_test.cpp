// Single-precision step values checked against an independent numpy oracle: the
// stress conversions, the calculated energy channels with the total and
// accumulated energies, the last-2-seconds averages with the permeability, the
// bulk-density channel (all float32, bit for bit), and the least-squares slopes
// against numpy.polyfit.
#include "datafile/clsEqn.h"
#include "support/PythonOracle.h"

#include "DataFileTestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>

using namespace sorvala;
using test::DataFileBuilder;
using test::Step;
using DS = DataFileBuilder::DataSet;

namespace {

// The float's bit pattern as eight hex digits, so that equal strings mean bit-identical floats,
// sign of zero included; 1.0f gives 3f800000.
QString Bits(float v)
{
    quint32 b;
    std::memcpy(&b, &v, 4);
    // Padding keeps the width at eight digits for patterns with leading zero nibbles; 0.0f gives
    // 00000000.
    return QString::number(b, 16).rightJustified(8, QLatin1Char('0'));
}

// Builds the "key hex hex ..." line the oracles read; each hex is the value written most
// significant digit first, which is why the Python side decodes it as big-endian '>f4'.
QString Line(const QString& key, const std::vector<float>& values)
{
    QStringList parts = {key};
    for (float v : values)
        parts << Bits(v);
    return parts.join(QLatin1Char(' '));
}

// "key hex hex ..." lines into a map of hex lists.
QMap<QString, QStringList> Answers(const QByteArray& output)
{
    // Each line's first word is the key and the rest its hex values; QMap::insert replaces, so a
    // key printed twice keeps its last line.
    QMap<QString, QStringList> map;
    for (const QString& line : QString::fromLatin1(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString key = parts.takeFirst();
        map.insert(key, parts);
    }
    return map;
}

// Reads "key value ro ri" lines, with both radii in mm, and prints the shear and normal stress for
// each; a zero denominator gives 0, as in the cases with ro and ri both 0 or both 10.
const char* kStressOracle = R"PY(
import sys
import numpy as np
f32 = np.float32
def val(h):
    return np.frombuffer(bytes.fromhex(h), dtype='>f4')[0].astype(np.float32)
def hexf(v):
    return '%08x' % np.array([v], dtype=np.float32).view(np.uint32)[0]
TWO_PI = float(f32(6.2831855))
PI = float(f32(3.1415927))
for line in sys.stdin.read().split('\n'):
    if not line.strip():
        continue
    key, *vals = line.split()
    a, ro_mm, ri_mm = [val(h) for h in vals]
    ro = f32(ro_mm / f32(1000))
    ri = f32(ri_mm / f32(1000))
    # shear stress (Pa) from a torque: double precision, stored as float32
    den = TWO_PI * (float(ro) ** 3 - float(ri) ** 3)
    shear = f32(0) if den == 0 else f32(1000.0 * (3.0 * abs(float(a) / 1000.0)) / den)
    # normal stress (kPa) from a force
    area = f32(float(ro) * float(ro) * PI - float(ri) * float(ri) * PI)
    normal = f32(0) if area == 0 else f32(f32(a / area) / f32(1000))
    print(key, hexf(shear), hexf(normal))
)PY";

// Steps of one file: the energy channels, the total energy of the snapped height
// range, the accumulated energies, the last-2-seconds means, the permeability and
// the bulk-density channel.
const char* kStepOracle = R"PY(
import sys, math
import numpy as np
f32 = np.float32
def vals(hs):
    return [np.frombuffer(bytes.fromhex(h), dtype='>f4')[0].astype(np.float32) for h in hs]
def hexs(vs):
    return ' '.join('%08x' % np.array([v], dtype=np.float32).view(np.uint32)[0] for v in vs)
data = {}
for line in sys.stdin.read().split('\n'):
    if line.strip():
        key, *hs = line.split()
        data[key] = vals(hs)
R, d, V0, m, hf = data['const']
steps = len([k for k in data if k.startswith('hlx')])
DEG = f32(0.017453292)
PI = f32(3.1415927)
def tan_deg(a):
    return 1.0 if a == 0 else math.tan(float(f32(a * DEG)))
def snap(x):
    for n in (2, 5, 10, 50, 55, 100, 110):
        if n - 1.5 <= x < n + 1.5:
            return f32(n)
    return x
def energy(X, E, G, lo, hi):
    place = lambda x: 0 if x < lo else (1 if x < hi else 2)
    total = f32(0)
    for i in range(len(X) - 2, -1, -1):
        a, b = i, i + 1
        xa, xb = X[a], X[b]
        if xa > xb:
            a, b, xa, xb = b, a, xb, xa
        pa, pb = place(xa), place(xb)
        c = f32(0)
        if pa == pb:
            if pa == 1:
                c = E[a]
        elif xa != xb:
            ga, gb = G[a], G[b]
            slope = f32((gb - ga) / (xb - xa))
            intercept = f32(gb - f32(slope * xb))
            s, e, gs, ge = xa, xb, ga, gb
            if pa == 0:
                s, gs = lo, f32(f32(slope * lo) + intercept)
            if pb == 2:
                e, ge = hi, f32(f32(slope * hi) + intercept)
            c = np.abs(f32(f32(f32(gs + ge) / f32(2)) * f32(e - s)))
        total = f32(total + c)
    return total
def last_seconds(t, y, seconds):
    tEnd = max(t)
    s = f32(0)
    n = 0
    for i in range(len(t)):
        if f32(tEnd - t[i]) < seconds:
            s = f32(s + y[i])
            n += 1
    return f32(s / f32(n)) if n else f32(0)
totals = []
arm = f32(R / f32(1000))
for k in range(steps):
    t, hlx, h, F, T, s8, s9, g0 = (data[n + str(k)] for n in ('t', 'hlx', 'h', 'F', 'T', 's8', 's9', 'g0'))
    N = len(t)
    c18 = [f32(0)] * N
    c19 = [f32(0)] * N
    c7 = [g0[0]] + [f32(0)] * (N - 1)
    for i in range(1, N):
        A = f32(float(arm) * tan_deg(hlx[i]))
        Tm = f32(f32(T[i - 1] + T[i]) / f32(2))
        Fm = f32(f32(F[i - 1] + F[i]) / f32(2))
        c18[i] = np.abs(f32(f32(h[i] - h[i - 1]) * Fm))
        dh = f32(f32(h[i] - h[i - 1]) / f32(1000))
        c19[i] = f32(np.abs(f32(f32(Tm / A) * dh)) * f32(1000))
        c7[i] = f32(f32(Tm / A) + Fm)
    c6 = [f32(c19[i] + c18[i]) for i in range(N)]
    lo = f32(snap(f32(min(h) * f32(1000))) / f32(1000))
    hi = f32(snap(f32(max(h) * f32(1000))) / f32(1000))
    total = f32(float(energy(h, c6, c7, lo, hi)) * 1000.0)
    totals.append(total)
    hA = f32(last_seconds(t, h, f32(2)) * f32(1000))
    air = last_seconds(t, [f32(v / f32(1000)) for v in s8], f32(2))
    pressure = last_seconds(t, [f32(v / f32(1000)) for v in s9], f32(2))
    K = f32(1.0e-5 * 1.74)
    perm = f32(0) if pressure == 0 else f32(f32(f32(K * f32(air / f32(10))) * f32(hA / f32(10))) / pressure)
    r = f32(d / f32(2000))
    area = f32(f32(f32(r * r) * PI) * f32(1000))
    density = []
    for i in range(N):
        hmm = f32(h[i] * f32(1000))
        vol = f32(V0 - f32(area * f32(hf - hmm)))
        density.append(f32(0) if vol == 0 else f32(m / vol))
    print('c6_%d' % k, hexs(c6))
    print('c7_%d' % k, hexs(c7))
    print('c18_%d' % k, hexs(c18))
    print('c19_%d' % k, hexs(c19))
    print('c23_%d' % k, hexs(density))
    print('y2_%d' % k, hexs([total]))
    print('y3_%d' % k, hexs([f32(float(energy(h, c19, c7, lo, hi)) * 1000.0)]))
    print('y4_%d' % k, hexs([f32(float(energy(h, c18, c7, lo, hi)) * 1000.0)]))
    print('means_%d' % k, hexs([hA, air, pressure]))
    print('y28_%d' % k, hexs([f32(float(perm) * 1.0e7)]))
types = [int(v) for v in data['types']]
for all_steps, code in ((True, 37), (False, 38)):
    s = f32(0)
    out = []
    for k in range(steps):
        if all_steps or types[k] == 0:
            s = f32(s + totals[k])
        out.append(f32(float(f32(float(s) * 0.001)) * 1000.0))
    print('y%d' % code, hexs(out))
)PY";

// Reads "key|xs|ys" lines and prints the slope of a degree-1 fit in double; repr writes the
// shortest text that reads back as the same double, so no precision is lost on the way back.
const char* kPolyfitOracle = R"PY(
import sys
import numpy as np
for line in sys.stdin.read().split('\n'):
    if not line.strip():
        continue
    key, xs, ys = line.split('|')
    x = np.array([float(v) for v in xs.split()], dtype=np.float64)
    y = np.array([float(v) for v in ys.split()], dtype=np.float64)
    print(key, repr(float(np.polyfit(x, y, 1)[0])))
)PY";

// Both bounds -1 let YValue pick the step's default height range; the written-back bounds are
// dropped, and the second code is 0.
float Y(clsDataSet& ds, qint32 code)
{
    float lo = -1.0F;
    float hi = -1.0F;
    return ds.YValue(code, lo, hi, 0);
}

// Copies only the first DataCount samples, the ones that hold data, so the oracle gets exactly the
// step's samples.
std::vector<float> Samples(clsDataSet& ds, qint32 type)
{
    const auto s = ds.DataStream(type);
    return std::vector<float>(s->Samples().begin(), s->Samples().begin() + s->DataCount());
}

// Nine significant digits are enough to name a float uniquely, so numpy works on exactly the
// values our code used.
QString Decimal(float v)
{
    return QString::number(static_cast<double>(v), 'g', 9);
}

} // namespace

TEST(StepValuesOracle, StressConversionsAgreeBitForBit)
{
    struct Case
    {
        float value, ro, ri;
    };
    // Includes both zero-denominator shapes, a radius of 0 and equal radii, and a negative torque,
    // which the oracle takes through abs for the shear stress.
    const Case cases[] = {
        {0.02F, 24.0F, 0.0F}, {-0.02F, 24.0F, 0.0F}, {0.0F, 24.0F, 0.0F},   {1.234567F, 24.0F, 0.0F},
        {0.0005F, 12.5F, 0.0F}, {3.3F, 25.0F, 12.5F}, {7.77F, 31.0F, 0.0F}, {0.1F, 0.0F, 0.0F},
        {0.1F, 10.0F, 10.0F}, {50.0F, 24.0F, 0.0F}, {1e-7F, 48.0F, 1.0F},   {123.0F, 2.0F, 1.5F},
    };
    QStringList input;
    // The case's index is its key, so each answer is matched back by position.
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i)
        input << Line(QString::number(i), {cases[i].value, cases[i].ro, cases[i].ri});
    const auto answers = Answers(test::RunPythonOracle(QString::fromLatin1(kStressOracle), input.join('\n').toLatin1()));
    // One answer line per case; fewer means the oracle dropped or failed a line.
    ASSERT_EQ(answers.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(QStringLiteral("%1 on %2..%3").arg(c.value).arg(c.ri).arg(c.ro).toStdString());
        const QStringList& expected = answers[QString::number(i)];
        // Two fields per answer: the shear stress first, then the normal stress.
        ASSERT_EQ(expected.size(), 2);
        EXPECT_EQ(Bits(clsDataSet::ShearStressFromTorque(c.value, c.ro, c.ri)), expected[0]);
        EXPECT_EQ(Bits(clsDataSet::NormalStressFromForce(c.value, c.ro, c.ri)), expected[1]);
    }
}

TEST(StepValuesOracle, EnergiesAveragesPermeabilityAndBulkDensityAgreeBitForBit)
{
    DataFileBuilder b(31);
    b.header().HasAirData = -1;
    b.header().HasPressureData = -1;
    // Program type 64 is the one that makes the bulk-density channel 23 available, as the
    // availability test in StepValues expects.
    b.header().OriginalProgramTypeID = 64;
    b.header().SplitMass = 43.1F;
    b.vessel().Diameter = 50.0F;
    b.vessel().SplitVolume = 85.0F;
    // Step 1 is not a Test step, so its energy is added into the all-steps total (37) but not into
    // the Test-steps one (38).
    const qint16 types[] = {0, 1, 0};
    for (qint32 k = 0; k < 3; ++k) {
        // Each step gets a different sample count and end height, so the oracle's steps differ in
        // length and height range.
        DS d = DS::Traverse(types[k], 300 + 57 * k, 98.8F, 9.9F + float(k));
        for (qsizetype i = 0; i < d.Samples.size(); ++i) {
            // Adds 7 ms to every third time sample, so the last-2-seconds windows do not cover an
            // even number of samples.
            d.Samples[i][0] += 7.0F * float(i % 3); // uneven time steps
            d.Samples[i][8] = 3.0F + float(k) + 0.013F * float(i % 11);
            d.Samples[i][9] = 2500.0F + 40.0F * float(k) + 7.0F * float(i % 5);
            if (i % 29 == 3)
                d.Samples[i][2] = 0.0F; // a helix angle of exactly 0
        }
        d.SampleMass = 140.0F + float(k);
        // -1 marks the mass as known, in the same way the header uses -1 for HasAirData; PM is
        // checked against these 140 + k values below.
        d.SampleMassKnown = -1;
        b.AppendDataSet(d);
    }
    auto file = std::make_shared<clsDataFile>();
    QString message;
    ASSERT_TRUE(file->IO_ImportFile(b.Build(), QStringLiteral("/data/oracle.tzb"), false, message));
    // A first force height of 15 mm is the hf the oracle receives in the const line and uses for
    // the removed volume.
    file->SetFirstForceHeight(Step(*file, 0), 15.0F);
    // The const values must be in the order the oracle unpacks them: radius 24 mm (the default 48
    // mm blade), vessel diameter 50, split volume 85, split mass 43.1 and height 15.
    QStringList input = {Line(QStringLiteral("const"), {24.0F, 50.0F, 85.0F, 43.1F, 15.0F}),
                         Line(QStringLiteral("types"), {0.0F, 1.0F, 0.0F})};
    for (qint32 k = 0; k < 3; ++k) {
        auto ds = Step(*file, k);
        const QString n = QString::number(k);
        // The recorded channels as stored, before the step calculates anything.
        input << Line(QStringLiteral("t") + n, Samples(*ds, 0)) << Line(QStringLiteral("hlx") + n, Samples(*ds, 2))
              << Line(QStringLiteral("h") + n, Samples(*ds, 3)) << Line(QStringLiteral("F") + n, Samples(*ds, 4))
              << Line(QStringLiteral("T") + n, Samples(*ds, 5)) << Line(QStringLiteral("s8") + n, Samples(*ds, 8))
              << Line(QStringLiteral("s9") + n, Samples(*ds, 9))
              << Line(QStringLiteral("g0") + n, {ds->InernalDataStream(7)->Data(0)});
        // Processing comes after the inputs are captured, so the oracle and the step start from
        // the same recorded samples.
        ds->ProcessDataStreams(16);
    }
    // A single run for all three steps, because the accumulated energies 37 and 38 add across
    // steps.
    const auto answers = Answers(test::RunPythonOracle(QString::fromLatin1(kStepOracle), input.join('\n').toLatin1()));
    ASSERT_FALSE(answers.isEmpty());
    // ASSERT inside the lambda returns from the lambda only, so the first mismatching sample stops
    // that list and the test continues with the next.
    auto expectSame = [](const std::vector<float>& ours, const QStringList& expected) {
        ASSERT_EQ(qsizetype(ours.size()), expected.size());
        for (size_t i = 0; i < ours.size(); ++i)
            ASSERT_EQ(Bits(ours[i]), expected[qsizetype(i)]) << "sample " << i << ": " << ours[i];
    };
    std::vector<float> y37;
    std::vector<float> y38;
    for (qint32 k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        auto ds = Step(*file, k);
        const QString n = QStringLiteral("_") + QString::number(k);
        // Channels 6, 7, 18, 19 and 23 are matched against the oracle's c6, c7, c18, c19 and
        // density lines, in that order.
        for (qint32 type : {6, 7, 18, 19, 23}) {
            SCOPED_TRACE(type);
            expectSame(Samples(*ds, type), answers[QStringLiteral("c%1").arg(type) + n]);
        }
        expectSame({Y(*ds, 2)}, answers[QStringLiteral("y2") + n]);
        // The three means must be listed in the oracle's order: height, air flow, pressure.
        expectSame({ds->PermeabilityAverageHeight_mm(2.0F), ds->PermeabilityAverageAirFlow_mm_s(2.0F),
                    ds->PermeabilityAveragePressure_mBar(2.0F)},
                   answers[QStringLiteral("means") + n]);
        expectSame({Y(*ds, 28)}, answers[QStringLiteral("y28") + n]);
        // A positive permeability shows that the match is not two zeros agreeing.
        EXPECT_GT(Y(*ds, 28), 0.0F);
        y37.push_back(Y(*ds, 37));
        y38.push_back(Y(*ds, 38));
    }
    expectSame(y37, answers[QStringLiteral("y37")]);
    expectSame(y38, answers[QStringLiteral("y38")]);
    EXPECT_NE(y37[2], y38[2]); // the Conditioning step counts in one of them only

    // An equation's E, ET and EF of a step reference are that step's total,
    // torque and force energies, a negated one their negation, and PM its
    // sample mass.
    const char* references[] = {"T1", "C1", "T2"};
    // E, ET and EF are matched against y2, y3 and y4, which the oracle computes from the energy
    // channels c6, c19 and c18.
    const std::pair<const char*, const char*> functions[] = {{"E", "y2_"}, {"ET", "y3_"}, {"EF", "y4_"}};
    for (qint32 k = 0; k < 3; ++k) {
        SCOPED_TRACE(references[k]);
        // Evaluates a one-off equation on the file and returns its single result; 0 if no equation
        // comes back.
        auto value = [&](const QString& text) {
            std::shared_ptr<clsEqn> eqn;
            file->UpdateEquationValue(QStringLiteral("Eq ") + text, text, QString(), false, false, QString(),
                                      QStringLiteral("0.00"), true, 0, false, eqn, QStringLiteral("test"), false);
            return eqn ? eqn->Result_Sng() : 0.0F;
        };
        const QString reference = QStringLiteral("[") + QString::fromLatin1(references[k]) + QStringLiteral("]");
        for (const auto& [function, key] : functions) {
            SCOPED_TRACE(function);
            const QString text = QString::fromLatin1(function) + reference;
            const QStringList& expected = answers[QString::fromLatin1(key) + QString::number(k)];
            expectSame({value(text)}, expected);
            // A negated reference must give exactly the negated energy, bit for bit.
            expectSame({-value(QStringLiteral("-") + text)}, expected);
            EXPECT_GT(value(text), 0.0F);
        }
        // PM reads the sample mass set on each step when it was built.
        EXPECT_EQ(value(QStringLiteral("PM") + reference), 140.0F + float(k));
    }
}

TEST(StepValuesOracle, LeastSquaresSlopesAgreeWithPolyfit)
{
    DataFileBuilder b(31);
    // 500 s of samples: the regression windows reach far into the step.
    DS d = DS::Traverse(0, 5000, 70.0F, 40.0F);
    for (qsizetype i = 0; i < d.Samples.size(); ++i)
        d.Samples[i][4] *= 6.0F; // forces up to about 21 N
    b.AppendDataSet(d);
    auto file = std::make_shared<clsDataFile>();
    QString message;
    ASSERT_TRUE(file->IO_ImportFile(b.Build(), QStringLiteral("/data/fit.tzb"), false, message));
    auto ds = Step(*file, 0);
    // Analysis type 512 is the one that makes the penetration depth channel 22 available.
    ds->ProcessDataStreams(512);
    const auto depth = ds->DataStream(22);
    const auto force = ds->DataStream(4);
    const auto time = ds->DataStream(14);
    const auto torque = ds->DataStream(5);

    struct Fit
    {
        QString key;
        float ours;
    };
    QList<Fit> fits;
    QStringList input;
    for (float top : {10.0F, 20.0F}) {
        QStringList xs;
        QStringList ys;
        for (qint32 i = 0; i < depth->DataCount(); ++i) {
            // The same force bounds, 4 N up to top, are passed to MValueSpecialY, so both fits use
            // the same points.
            if (force->Data(i) >= 4.0F && force->Data(i) <= top) {
                xs << Decimal(depth->Data(i));
                ys << Decimal(force->Data(i));
            }
        }
        // More than 20 points keeps each fit well conditioned enough to compare against numpy.
        ASSERT_GT(xs.size(), 20);
        float intercept = 0.0F;
        const QString key = QStringLiteral("m%1").arg(top);
        // The intercept is returned but not compared; only the slope is checked.
        fits.append({key, ds->MValueSpecialY(22, 4, 4.0F, top, intercept)});
        input << key + QLatin1Char('|') + xs.join(' ') + QLatin1Char('|') + ys.join(' ');
    }
    // The peak finder's windows of five samples along the torque channel.
    for (qint32 i = 4; i < torque->DataCount(); i += 397) {
        QStringList xs;
        QStringList ys;
        // Five samples, i - 4 to i inclusive, with time as x, the same inclusive bounds
        // LinearRegression receives.
        for (qint32 j = i - 4; j <= i; ++j) {
            xs << Decimal(time->Data(j));
            ys << Decimal(torque->Data(j));
        }
        float slope = 0.0F;
        float intercept = 0.0F;
        clsDataStream::LinearRegression(time.get(), *torque, i - 4, i, slope, intercept);
        const QString key = QStringLiteral("w%1").arg(i);
        fits.append({key, slope});
        input << key + QLatin1Char('|') + xs.join(' ') + QLatin1Char('|') + ys.join(' ');
    }
    const QByteArray output = test::RunPythonOracle(QString::fromLatin1(kPolyfitOracle), input.join('\n').toLatin1());
    QMap<QString, double> expected;
    for (const QString& line : QString::fromLatin1(output).split('\n', Qt::SkipEmptyParts)) {
        // Each output line is "key slope"; the slope is read back as a double.
        const QStringList parts = line.split(' ');
        expected.insert(parts[0], parts[1].toDouble());
    }
    ASSERT_EQ(expected.size(), fits.size());
    for (const Fit& f : fits) {
        SCOPED_TRACE(f.key.toStdString());
        const double e = expected[f.key];
        // A zero slope would make the relative tolerance meaningless, so it fails the test on its
        // own.
        EXPECT_NE(e, 0.0);
        // A relative tolerance of 2e-4 plus 1e-6: a slope of 2 may be off by up to 0.000401.
        EXPECT_NEAR(f.ours, e, 2e-4 * std::fabs(e) + 1e-6);
    }
    // The Y codes are these slopes per 1000.
    float lo = -1.0F;
    float hi = -1.0F;
    // Code 50 is the 4 to 10 N slope divided by 1000, and the same float division gives an exactly
    // equal value.
    EXPECT_EQ(ds->YValue(50, lo, hi, 0), fits[0].ours / 1000.0F);
}
