// Single-precision results of a test step checked against a float32 numpy oracle:
// the energy within a height range and the region averages.
#include "support/PythonOracle.h"

#include "DataFileTestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>

using namespace sorvala;
using test::DataFileBuilder;
using test::HandStep;
using test::ReadBuilt;
using test::Step;
using DS = DataFileBuilder::DataSet;

namespace {

QString EnergyBits(float v)
{
    quint32 b;
    std::memcpy(&b, &v, 4);
    return QString::number(b, 16).rightJustified(8, QLatin1Char('0'));
}

float FromBits(const QString& hex)
{
    const quint32 b = hex.toUInt(nullptr, 16);
    float v;
    std::memcpy(&v, &b, 4);
    return v;
}

QString EnergyLine(const QList<float>& values)
{
    QStringList parts;
    for (float v : values)
        parts << EnergyBits(v);
    return parts.join(QLatin1Char(' '));
}

// The oracle walks the sample pairs in the same order with numpy float32 scalars.
const char* kEnergyOracle = R"PY(
import sys
import numpy as np
f32 = np.float32
def val(h):
    return np.frombuffer(bytes.fromhex(h), dtype='>f4')[0].astype(np.float32)
def bits(v):
    return np.array([v], dtype=np.float32).view(np.uint32)[0]
lines = [l for l in sys.stdin.read().split('\n') if l.strip()]
X = [val(h) for h in lines[0].split()]
E = [val(h) for h in lines[1].split()]
G = [val(h) for h in lines[2].split()]
out = []
for line in lines[3:]:
    lo, hi = [val(h) for h in line.split()]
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
    out.append('%08x' % bits(total))
print(' '.join(out))
)PY";

const char* kAverageOracle = R"PY(
import sys
import numpy as np
def val(h):
    return np.frombuffer(bytes.fromhex(h), dtype='>f4')[0].astype(np.float32)
lines = [l for l in sys.stdin.read().split('\n') if l.strip()]
Y = [val(h) for h in lines[0].split()]
out = []
for line in lines[1:]:
    lo, hi = [int(x) for x in line.split()]
    s = np.float32(0)
    for j in range(lo, hi + 1):
        s = np.float32(s + Y[j])
    mean = np.float32(float(s) / (hi - lo + 1)) if hi >= lo else np.float32(0)
    out.append('%08x' % np.array([mean], dtype=np.float32).view(np.uint32)[0])
print(' '.join(out))
)PY";

// A downward traverse with a few backward steps and repeated heights, so that
// pairs are swapped and some pairs have no height between them.
DS EnergyTraverse()
{
    DS d = DS::Traverse(0, 120, 95.0F, 20.0F);
    for (qsizetype i = 0; i < d.Samples.size(); ++i) {
        auto& s = d.Samples[i];
        if (i % 17 == 5)
            s[3] = d.Samples[i - 1][3] + 0.3F; // moves up for one sample
        if (i % 23 == 7)
            s[3] = d.Samples[i - 1][3];        // does not move
        s[6] = 0.35F + 0.01F * float(i % 13); // mJ per sample
    }
    return d;
}

} // namespace

TEST(EnergyWithinHeightRange, AgreesWithAFloat32OracleOnATableOfRanges)
{
    DataFileBuilder b(31);
    b.AppendDataSet(EnergyTraverse());
    auto file = ReadBuilt(b);
    auto ds = Step(*file, 0);
    // The energy and its gradient as the step calculates them from the other
    // channels (their torque and force components need the analysis type).
    ds->ProcessDataStreams(16);
    auto X = ds->DataStream(3);
    auto E = ds->DataStream(6);
    auto G = ds->DataStream(7);
    QList<float> x(X->Samples().begin(), X->Samples().end());
    QList<float> e(E->Samples().begin(), E->Samples().end());
    QList<float> g(G->Samples().begin(), G->Samples().end());

    // Ranges in metres: whole traverse, inside, across single samples, between two
    // samples, at sample heights exactly, below, above, empty and reversed.
    QList<std::pair<float, float>> ranges = {
        {0.0F, 1.0F},       {0.02F, 0.095F},     {0.03F, 0.07F},       {0.0301F, 0.0302F},
        {x[10], x[40]},     {x[40], x[10]},      {0.0F, 0.01F},        {0.2F, 0.3F},
        {0.05F, 0.05F},     {0.0F, x[60]},       {x[60], 1.0F},        {0.0555F, 0.0899F},
        {0.0201F, 0.0949F}, {x[0], x[119]},      {0.02F, 0.02F + 1e-6F}, {0.0875F, 0.09F},
    };
    for (int i = 0; i < 20; ++i)
        ranges.append({0.02F + 0.0035F * float(i), 0.03F + 0.0031F * float(i)});

    QStringList input = {EnergyLine(x), EnergyLine(e), EnergyLine(g)};
    for (const auto& [lo, hi] : ranges)
        input << EnergyLine({lo, hi});
    const QByteArray answer = test::RunPythonOracle(QString::fromLatin1(kEnergyOracle), input.join(QLatin1Char('\n')).toLatin1());
    const QStringList expected = QString::fromLatin1(answer).trimmed().split(QLatin1Char(' '));
    ASSERT_EQ(expected.size(), ranges.size());
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("%1 to %2").arg(ranges[i].first).arg(ranges[i].second).toStdString());
        const float ours = ds->EnergyWithinHeightRange(ranges[i].first, ranges[i].second, 3, 6);
        EXPECT_EQ(EnergyBits(ours), expected[i]) << ours << " vs " << FromBits(expected[i]);
    }
}

TEST(EnergyWithinHeightRange, WorkedCases)
{
    // Heights 10, 20, 30, 40 mm; increments 1, 2, 3, 4; gradient 5, 5, 7, 7.
    auto ds = HandStep(0, {{0.01F, 0.02F, 0.03F, 0.04F}, {1, 2, 3, 4}, {5, 5, 7, 7}}, {3, 6, 7});
    // Every sample inside: the increment at the lower end of each pair, so the top
    // sample contributes nothing.
    EXPECT_EQ(ds->EnergyWithinHeightRange(0.0F, 1.0F, 3, 6), 3.0F + 2.0F + 1.0F);
    // Below every sample, above every sample.
    EXPECT_EQ(ds->EnergyWithinHeightRange(-1.0F, 0.005F, 3, 6), 0.0F);
    EXPECT_EQ(ds->EnergyWithinHeightRange(0.05F, 0.06F, 3, 6), 0.0F);
    // Inside one pair: the trapezoid of the gradient line over the covered height.
    const float lo = 0.022F;
    const float hi = 0.028F;
    const float slope = (7.0F - 5.0F) / (0.03F - 0.02F);
    const float intercept = 7.0F - slope * 0.03F;
    const float gLo = slope * lo + intercept;
    const float gHi = slope * hi + intercept;
    EXPECT_EQ(ds->EnergyWithinHeightRange(lo, hi, 3, 6), std::fabs((gLo + gHi) / 2.0F * (hi - lo)));
    EXPECT_NEAR(ds->EnergyWithinHeightRange(lo, hi, 3, 6), 6.0F * 0.006F, 1e-6F);
    // The same traverse walked downwards gives the same energy.
    auto down = HandStep(0, {{0.04F, 0.03F, 0.02F, 0.01F}, {4, 3, 2, 1}, {7, 7, 5, 5}}, {3, 6, 7});
    EXPECT_EQ(down->EnergyWithinHeightRange(0.0F, 1.0F, 3, 6), 1.0F + 2.0F + 3.0F);
}

TEST(EnergyWithinHeightRange, RegionAveragesAgreeWithTheOracle)
{
    DataFileBuilder b(31);
    b.AppendDataSet(DS::Traverse(0, 200, 90, 10)).AppendDataSet(DS::Traverse(0, 1000, 10, 90));
    auto file = ReadBuilt(b);
    for (qint32 step = 0; step < 2; ++step) {
        auto ds = Step(*file, step);
        for (qint32 type : {3, 4, 5}) {
            SCOPED_TRACE(step * 10 + type);
            auto s = ds->DataStream(type);
            QList<float> y(s->Samples().begin(), s->Samples().end());
            QStringList input = {EnergyLine(y)};
            for (qint32 r = 0; r < 6; ++r)
                input << QStringLiteral("%1 %2").arg(ds->AverageBounds_Lo(r)).arg(ds->AverageBounds_Hi(r));
            const QStringList expected = QString::fromLatin1(
                test::RunPythonOracle(QString::fromLatin1(kAverageOracle), input.join(QLatin1Char('\n')).toLatin1()))
                                             .trimmed().split(QLatin1Char(' '));
            ASSERT_EQ(expected.size(), 6);
            for (qint32 r = 0; r < 6; ++r)
                EXPECT_EQ(EnergyBits(s->Average(r)), expected[r]) << "region " << r;
        }
    }
}
