#include "support/ScopedLocale.h"
#include "ui/clsSpinBoxState.h"

#include <gtest/gtest.h>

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
