#include "support/PythonOracle.h"
#include "support/ScopedLocale.h"
#include "foundation/modGeneral.h"
#include "ui/clsSpinBoxState.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

using namespace sorvala;

namespace {
struct SpinRig {
    clsSpinBoxState state;
    qint64 now = 1000;
    int events = 0;
    SpinRig()
    {
        state.SetClock([this] { return now; });
        state.OnValueChanged([this](float&) { ++events; });
        state.Min(0.0f);
        state.Max(100.0f);
        state.StepSize(0.1f);
        state.Value(0.0f);
        events = 0;
    }
};
} // namespace

TEST(clsSpinBoxState, NewStateShowsAPlainZeroAndTheDefaults)
{
    clsSpinBoxState state;
    EXPECT_EQ(state.Text(), QStringLiteral("0"));
    EXPECT_EQ(state.Min(), 0.0f);
    EXPECT_EQ(state.Max(), 100.0f);
    EXPECT_EQ(state.StepSize(), 0.1f);
    EXPECT_EQ(state.TextFormat(), QStringLiteral("0.0"));
    EXPECT_EQ(state.UnitsText(), QStringLiteral("mm"));
    EXPECT_EQ(state.StepCount(), 0);

    // Stored properties: absent ones read as their defaults, and reading sets
    // the fields only.
    state.ReadProperties({{QStringLiteral("Max"), 5.0f}, {QStringLiteral("Value"), 2.0f}});
    EXPECT_EQ(state.Max(), 5.0f);
    EXPECT_EQ(state.Value(), 2.0f);
    EXPECT_EQ(state.UnitsText(), QStringLiteral("mm"));
    EXPECT_EQ(state.StepCount(), 0);
    EXPECT_EQ(state.Text(), QStringLiteral("0"));
    const QVariantMap bag = state.WriteProperties();
    EXPECT_EQ(bag.size(), 6);
    EXPECT_EQ(bag.value(QStringLiteral("TextFormat")).toString(), QStringLiteral("0.0"));
}

// The hold time decides when a held button starts repeating and how fast.
TEST(clsSpinBoxState, HeldButtonRepeatsFasterWithTheFakeClock)
{
    SpinRig rig;
    rig.state.UpPressed();
    EXPECT_EQ(rig.state.Value(), 0.1f);
    EXPECT_TRUE(rig.state.RepeatTimerRunning());
    EXPECT_EQ(rig.state.RepeatInterval(), 40);

    struct Tick {
        qint64 heldMs;
        bool steps;
        qint32 interval;
    };
    const Tick ticks[] = {{40, false, 40},   {500, false, 40},  {501, true, 50},  {1499, true, 50},
                          {1500, true, 45},  {2499, true, 45},  {2500, true, 20}, {3999, true, 20},
                          {4000, true, 10},  {60000, true, 10}};
    const qint64 pressed = rig.now;
    for (const Tick& t : ticks) {
        SCOPED_TRACE(t.heldMs);
        const float before = rig.state.Value();
        rig.now = pressed + t.heldMs;
        rig.state.RepeatTick();
        EXPECT_EQ(rig.state.Value() != before, t.steps);
        EXPECT_EQ(rig.state.RepeatInterval(), t.interval);
        EXPECT_TRUE(rig.state.RepeatTimerRunning());
    }
    rig.state.UpReleased();
    EXPECT_FALSE(rig.state.RepeatTimerRunning());
    const float released = rig.state.Value();
    rig.state.RepeatTick();
    EXPECT_EQ(rig.state.Value(), released);
}

TEST(clsSpinBoxState, BothButtonsHeldStepUpOnly)
{
    SpinRig rig;
    rig.state.Value(50.0f);
    rig.state.DownPressed();
    rig.state.UpPressed();
    EXPECT_EQ(rig.state.Value(), 50.0f); // down then up
    rig.now += 600;
    rig.state.RepeatTick();
    EXPECT_FLOAT_EQ(rig.state.Value(), 50.1f);
    rig.state.RepeatTick();
    EXPECT_FLOAT_EQ(rig.state.Value(), 50.2f);
    // The up button let go: the down button, held since its own press, repeats.
    rig.state.UpReleased();
    EXPECT_TRUE(rig.state.RepeatTimerRunning());
    rig.state.RepeatTick();
    EXPECT_FLOAT_EQ(rig.state.Value(), 50.1f);
    rig.state.DownReleased();
    EXPECT_FALSE(rig.state.RepeatTimerRunning());
}

// A double click holds again only with the left button alone down.
TEST(clsSpinBoxState, DoubleClickHoldsWithTheLeftButtonAlone)
{
    const struct {
        qint32 code;
        bool held;
    } cases[] = {{1, true}, {12, false}, {0, false}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        SpinRig rig;
        rig.state.UpDoubleClicked(c.code);
        EXPECT_EQ(rig.state.Value(), 0.1f);
        EXPECT_EQ(rig.state.UpHeld(), c.held);
        EXPECT_EQ(rig.state.RepeatTimerRunning(), c.held);
    }
}

// Numbers typed in the user's locale; digits never from the C library.
TEST(clsSpinBoxState, TypedNumbersInEveryLocale)
{
    for (const test::LocaleRun& run : test::kLocales) {
        SCOPED_TRACE(run.name);
        test::ScopedLocale locale(run.locale);
        SpinRig rig;
        rig.state.TextEdited(QStringLiteral("12") + run.point + QStringLiteral("34"));
        rig.state.LostFocus();
        EXPECT_FLOAT_EQ(rig.state.Value(), 12.3f);
        EXPECT_EQ(rig.state.Text(), QStringLiteral("12") + run.point + QStringLiteral("3"));
        rig.state.TextFormat(QStringLiteral("0.000"));
        EXPECT_EQ(rig.state.Text(), QStringLiteral("12") + run.point + QStringLiteral("300"));
        rig.state.TextFormat(QStringLiteral("#0.0#"));
        EXPECT_EQ(rig.state.Text(), QStringLiteral("12") + run.point + QStringLiteral("3"));
    }
}

// A Single that needs more than seven digits: its plain text reads back just
// above it. Values and typed numbers beyond such a limit still end on the
// last grid point instead of committing the limit's text again and again.
TEST(clsSpinBoxState, LimitsWhosePlainTextLiesBeyondThemStillCommit)
{
    test::ScopedLocale c(QLocale::c());
    // The Single just below 69.41: its seven digits read back as 69.41.
    const float max = std::nextafter(69.41f, 0.0f);
    double back = 0.0;
    ASSERT_TRUE(TextToDouble(SingleToText(max), back));
    ASSERT_NE(static_cast<float>(back), max);
    SpinRig rig;
    rig.state.Min(5.27f);
    rig.state.Max(max);
    rig.state.StepSize(0.25f);
    rig.state.Value(80.0f);
    EXPECT_FLOAT_EQ(rig.state.Value(), 69.52f);
    rig.state.TextEdited(QStringLiteral("100"));
    rig.state.LostFocus();
    EXPECT_FLOAT_EQ(rig.state.Value(), 69.52f);
    EXPECT_EQ(rig.state.Text(), QStringLiteral("69.5"));
    rig.state.TextEdited(QStringLiteral("1"));
    rig.state.StepValue(1);
    EXPECT_FLOAT_EQ(rig.state.Value(), 5.52f);
}

// A tiny step over a wide range keeps the step count within 32 bits.
TEST(clsSpinBoxState, HugeStepCountsStayBounded)
{
    clsSpinBoxState state;
    state.Min(-3.0e38f);
    state.Max(3.0e38f);
    state.StepSize(1.0e-30f);
    EXPECT_EQ(state.StepCount(), std::numeric_limits<qint32>::max());
    state.StepValue(1);
    EXPECT_GE(state.StepIndex(), 0);
}

namespace {
// The grid in single precision, rounded halves to even, from the value as its
// plain text reads back, and the new value read
// back from four decimals (a half away from zero, on the exact binary value).
const char* const kSpinGridOracle = R"PY(
import sys, struct
from decimal import Decimal, ROUND_HALF_UP
import numpy as np
def f32(bits): return np.frombuffer(struct.pack('<I', int(bits, 16)), dtype=np.float32)[0]
out = []
for line in sys.stdin.read().split():
    mn, mx, st, v = (f32(b) for b in line.split(','))
    # The setter shows the value as plain text of at most 7 digits, and the
    # grid step takes that text over.
    v = np.float32(float('%.7g' % float(v)))
    count = int(np.rint(np.float32(np.float32(mx - mn) / st)))
    if not v >= mn: v = mn
    if v > mx: v = mx
    index = int(np.rint(np.float32(np.float32(v - mn) / st)))
    index = max(0, min(index, count))
    exact = float(mn) + float(st) * index
    rounded = np.float32(float(Decimal(exact).quantize(Decimal('0.0001'), rounding=ROUND_HALF_UP)))
    out.append('%d,%d,%08x' % (count, index, struct.unpack('<I', rounded.tobytes())[0]))
print(' '.join(out))
)PY";

QString SpinFloatBits(float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return QString::number(bits, 16).rightJustified(8, u'0');
}
} // namespace

TEST(clsSpinBoxState, GridAgreesWithASinglePrecisionOracle)
{
    const float steps[] = {0.1f, 0.2f, 0.25f, 0.5f, 0.05f, 0.01f, 1.0f, 0.3f, 0.6f, 2.5f, 0.001f};
    quint32 seed = 12345;
    const auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<quint32>(n));
    };
    struct Input {
        float min, max, step, value;
    };
    std::vector<Input> inputs;
    for (int i = 0; i < 400; ++i) {
        const float step = steps[next(static_cast<int>(std::size(steps)))];
        const float min = static_cast<float>(next(2001) - 1000) / 100.0f;
        const float max = min + step * static_cast<float>(next(300)) + static_cast<float>(next(3)) * 0.07f;
        // Every other value exactly halfway between two grid points.
        const float value = i % 2 == 0 ? min + step * (static_cast<float>(next(320)) + 0.5f) - step
                                       : min + static_cast<float>(next(40000)) / 117.0f - 5.0f;
        inputs.push_back({min, max, step, value});
    }
    QStringList lines;
    for (const Input& in : inputs) {
        lines << SpinFloatBits(in.min) + u',' + SpinFloatBits(in.max) + u',' + SpinFloatBits(in.step) + u','
                     + SpinFloatBits(in.value);
    }
    const QStringList answers = QString::fromLatin1(test::RunPythonOracle(QString::fromLatin1(kSpinGridOracle),
                                                                          lines.join(u'\n').toLatin1()))
                                    .simplified()
                                    .split(u' ');
    ASSERT_EQ(answers.size(), static_cast<qsizetype>(inputs.size()));
    for (size_t i = 0; i < inputs.size(); ++i) {
        const Input& in = inputs[i];
        SCOPED_TRACE(testing::Message() << i << ": " << in.min << " " << in.max << " " << in.step << " " << in.value);
        clsSpinBoxState state;
        state.Min(in.min);
        state.Max(in.max);
        state.StepSize(in.step);
        state.Value(in.value);
        const QString mine = QString::number(state.StepCount()) + u',' + QString::number(state.StepIndex()) + u','
                             + SpinFloatBits(state.Value());
        EXPECT_EQ(mine, answers.at(static_cast<qsizetype>(i)));
    }
}
