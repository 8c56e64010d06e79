/*
 * Keeps a spin box's number on a grid of StepSize steps from Min up to Max, and produces the text
 * the control shows. The Min, Max, StepSize and Value setters go through Revalidate, which
 * recomputes the step count and index and then calls StepValue. StepValue takes over any typed
 * number, moves along the grid, writes the text through ShowText and raises ValueChanged. Button
 * presses record a held direction and arm the timer through SetTimer; RepeatTick steps again once
 * a hold passes the delay, at shorter intervals the longer it lasts. The handlers for value, text
 * and timer changes are the state's only way out to the control.
 */
#include "ui/clsSpinBoxState.h"

#include "foundation/modGeneral.h"
#include "ui/modDecimalRounding.h"

#include <QElapsedTimer>
#include <cmath>
#include <limits>

namespace sorvala {

namespace {
// The timer interval while a button is held but not yet repeating.
constexpr qint32 kSpinArmInterval = 40;
// A hold must last longer than this before RepeatTick steps.
constexpr qint64 kSpinRepeatDelayMs = 500;

qint64 SpinMonotonicMs()
{
    // The static timer starts on the first call, so the clock counts milliseconds from then.
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

// A quotient rounded to the nearest whole number, halves to even, kept within
// the 32-bit range (a tiny step over a wide range must not overflow).
qint32 SpinRoundIndex(float quotient)
{
    // A NaN quotient yields index 0.
    if (std::isnan(quotient))
        return 0;
    // nearbyint in the default rounding mode sends halves to even: 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(static_cast<double>(quotient));
    // Example: a range of 0 to 1e10 with step 1 gives a quotient above 2147483647, which is held
    // at that maximum.
    if (r >= static_cast<double>(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (r <= static_cast<double>(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(r);
}
} // namespace

clsSpinBoxState::clsSpinBoxState() : m_Clock(SpinMonotonicMs)
{
    // A new box shows the plain zero until the host's settings arrive.
    m_Text = SingleToText(m_Value);
}

void clsSpinBoxState::Min(float value)
{
    m_Min = value;
    Revalidate();
}

void clsSpinBoxState::Max(float value)
{
    m_Max = value;
    Revalidate();
}

void clsSpinBoxState::StepSize(float value)
{
    m_StepSize = value;
    Revalidate();
}

void clsSpinBoxState::Value(float value)
{
    m_Value = value;
    // The plain text goes out first; Revalidate then snaps the value to the grid and shows it in
    // the text format.
    ShowText(SingleToText(value));
    Revalidate();
}

void clsSpinBoxState::TextFormat(const QString& value)
{
    m_TextFormat = value;
    // A step of zero reformats the text with the new pattern without moving the value.
    StepValue(0);
}

void clsSpinBoxState::UnitsText(const QString& value)
{
    m_UnitsText = value;
    StepValue(0);
}

void clsSpinBoxState::ReadProperties(const QVariantMap& bag)
{
    // Only the fields are set: no handler runs and Text keeps its old contents.
    m_Min = bag.value(QStringLiteral("Min"), 0.0f).toFloat();
    m_Max = bag.value(QStringLiteral("Max"), 100.0f).toFloat();
    m_Value = bag.value(QStringLiteral("Value"), 0.0f).toFloat();
    m_StepSize = bag.value(QStringLiteral("StepSize"), 0.1f).toFloat();
    m_TextFormat = bag.value(QStringLiteral("TextFormat"), QStringLiteral("0.0")).toString();
    m_UnitsText = bag.value(QStringLiteral("UnitsText"), QStringLiteral("mm")).toString();
}

QVariantMap clsSpinBoxState::WriteProperties() const
{
    QVariantMap bag;
    bag.insert(QStringLiteral("Min"), m_Min);
    bag.insert(QStringLiteral("Max"), m_Max);
    bag.insert(QStringLiteral("Value"), m_Value);
    bag.insert(QStringLiteral("StepSize"), m_StepSize);
    bag.insert(QStringLiteral("TextFormat"), m_TextFormat);
    bag.insert(QStringLiteral("UnitsText"), m_UnitsText);
    return bag;
}

void clsSpinBoxState::Revalidate()
{
    // With a zero step there is no grid, so the count, index and text stay as they were.
    if (m_StepSize == 0.0f)
        return;
    // Example: Min 0, Max 100 and step 0.1 give 1000 steps; Value 12.34 then gives 123.4, which
    // rounds to index 123.
    m_StepCount = SpinRoundIndex((m_Max - m_Min) / m_StepSize);
    // The negated test also sends a NaN value to Min.
    if (!(m_Value >= m_Min))
        m_Value = m_Min;
    if (m_Value > m_Max)
        m_Value = m_Max;
    qint32 index = SpinRoundIndex((m_Value - m_Min) / m_StepSize);
    // The index is clamped to 0 through StepCount so that it always names a grid point.
    if (index > m_StepCount)
        index = m_StepCount;
    if (index < 0)
        index = 0;
    m_StepIndex = index;
    StepValue(0);
}

void clsSpinBoxState::StepValue(qint32 delta)
{
    double typed = 0.0;
    // A typed number that differs from the value is committed first, so the step moves from what
    // the user typed.
    if (TextNumber(typed) && static_cast<float>(typed) != m_Value)
        CommitText();

    bool limitReached = false;
    // The sum is taken in 64 bits so it cannot overflow before the clamp.
    qint64 index = static_cast<qint64>(m_StepIndex) + delta;
    if (index < 0) {
        index = 0;
        limitReached = true;
    }
    if (index > m_StepCount) {
        index = m_StepCount;
        limitReached = true;
    }
    m_StepIndex = static_cast<qint32>(index);

    // The value is rebuilt in double from Min and the index rather than accumulated from the old
    // value, so repeated steps do not gather float error.
    const double exact = static_cast<double>(m_Min) + static_cast<double>(m_StepSize) * m_StepIndex;
    const float newValue = static_cast<float>(RoundToShownDecimals(exact, 4));
    const bool changed = newValue != m_Value;
    m_Value = newValue;

    // Updating() is true while the formatted text goes out, and CommitText refuses to run during
    // that time.
    m_Updating = true;
    ShowText(FormatValue(m_Value));
    m_Updating = false;

    // Reaching either end drops any hold and stops the repeat timer, so a held button stops
    // ticking at the limit.
    if (limitReached) {
        m_UpHeld = false;
        m_DownHeld = false;
        SetTimer(false, m_TimerInterval);
    }
    // ValueChanged is raised here only when the value on the grid actually moved.
    if (changed)
        RaiseValueChanged();
}

void clsSpinBoxState::CommitText()
{
    // A limit's plain text may read back as a number just beyond the limit (a
    // Single that needs more than seven digits): taking it over would clamp the
    // value, which differs from the text again and asks for the same commit
    // without end. One commit at a time; the grid then snaps the value.
    if (m_Updating || m_Committing)
        return;
    double number = 0.0;
    if (!TextNumber(number))
        return;
    // Out-of-range text is replaced by the limit's plain text and then read again. Example: with
    // Max 100, typed 250 shows as 100 and 100 is committed.
    if (number < static_cast<double>(m_Min))
        ShowText(SingleToText(m_Min));
    else if (number > static_cast<double>(m_Max))
        ShowText(SingleToText(m_Max));
    // m_Committing stops the path Value, Revalidate, StepValue from entering this commit again.
    m_Committing = true;
    if (TextNumber(number))
        Value(static_cast<float>(number));
    m_Committing = false;
}

void clsSpinBoxState::TextEdited(const QString& text)
{
    m_Text = text;
    // Typing does not change the value until a commit; a number that differs
    // from it still tells the host that something is being changed.
    double number = 0.0;
    if (TextNumber(number) && static_cast<float>(number) != m_Value)
        RaiseValueChanged();
}

QString clsSpinBoxState::FormatValue(float value) const
{
    // With "0.0", at(1) is '.', so FormatWithDecimals is used; a pattern such as "#,##0" has ','
    // there and falls back to SingleToText.
    const qint32 decimals = PatternDecimals(m_TextFormat);
    // The pattern is written with "." whatever the user's separator.
    if (m_TextFormat == QLatin1String("0") || (decimals >= 0 && m_TextFormat.at(1) == u'.'))
        return FormatWithDecimals(static_cast<double>(value), decimals);
    return SingleToText(value);
}

void clsSpinBoxState::UpPressed()
{
    // A press steps once straight away, records the hold time and arms the timer at the short
    // interval; RepeatTick repeats only after the delay.
    StepValue(1);
    SetUpHeld(true);
    ArmRepeatTimer();
}

void clsSpinBoxState::DownPressed()
{
    StepValue(-1);
    SetDownHeld(true);
    ArmRepeatTimer();
}

void clsSpinBoxState::UpReleased()
{
    // With neither button held, ArmRepeatTimer stops the timer.
    SetUpHeld(false);
    ArmRepeatTimer();
}

void clsSpinBoxState::DownReleased()
{
    SetDownHeld(false);
    ArmRepeatTimer();
}

void clsSpinBoxState::UpDoubleClicked(qint32 mouseButtonsCode)
{
    StepValue(1);
    // Code 1 is the left button alone; any other combination steps once without holding.
    if (mouseButtonsCode == 1) {
        SetUpHeld(true);
        ArmRepeatTimer();
    }
}

void clsSpinBoxState::DownDoubleClicked(qint32 mouseButtonsCode)
{
    StepValue(-1);
    if (mouseButtonsCode == 1) {
        SetDownHeld(true);
        ArmRepeatTimer();
    }
}

void clsSpinBoxState::RepeatTick()
{
    // Up is checked first when both buttons are held.
    if (m_UpHeld) {
        // Example: held for 1800 ms, the timer switches to 45 ms and each tick steps once; at 400
        // ms nothing happens yet.
        const qint64 held = m_Clock() - m_UpPressTime;
        if (held > kSpinRepeatDelayMs) {
            SetTimer(true, RepeatIntervalForHeldTime(held));
            StepValue(1);
        }
    } else if (m_DownHeld) {
        const qint64 held = m_Clock() - m_DownPressTime;
        if (held > kSpinRepeatDelayMs) {
            SetTimer(true, RepeatIntervalForHeldTime(held));
            StepValue(-1);
        }
    } else {
        // A tick with nothing held stops the timer and keeps its last interval.
        SetTimer(false, m_TimerInterval);
    }
}

qint32 clsSpinBoxState::RepeatIntervalForHeldTime(qint64 heldMs)
{
    if (heldMs < 1500)
        return 50;
    if (heldMs < 2500)
        return 45;
    if (heldMs < 4000)
        return 20;
    return 10;
}

void clsSpinBoxState::SetClock(Clock clock)
{
    // An empty clock falls back to the monotonic one, so m_Clock is never empty.
    m_Clock = clock ? std::move(clock) : Clock(SpinMonotonicMs);
}

void clsSpinBoxState::ShowText(const QString& text)
{
    // The box's change handling runs for the state's own writes as for typing.
    m_Text = text;
    if (m_TextShown)
        m_TextShown(text);
    TextEdited(text);
}

void clsSpinBoxState::SetUpHeld(bool held)
{
    m_UpHeld = held;
    // The time is stamped on release too; RepeatTick reads it only while the held flag is set.
    m_UpPressTime = m_Clock();
}

void clsSpinBoxState::SetDownHeld(bool held)
{
    m_DownHeld = held;
    m_DownPressTime = m_Clock();
}

void clsSpinBoxState::ArmRepeatTimer()
{
    SetTimer(m_UpHeld || m_DownHeld, kSpinArmInterval);
}

void clsSpinBoxState::SetTimer(bool running, qint32 interval)
{
    // The handler runs only when the running state or the interval really changes, so ticks at a
    // steady interval cause no calls.
    if (running == m_TimerRunning && interval == m_TimerInterval)
        return;
    m_TimerRunning = running;
    m_TimerInterval = interval;
    if (m_TimerChanged)
        m_TimerChanged();
}

void clsSpinBoxState::RaiseValueChanged()
{
    if (m_ValueChanged)
        m_ValueChanged(m_Value);
}

bool clsSpinBoxState::TextNumber(double& number) const
{
    // TextToDouble parses the current text; false means it holds no number.
    return TextToDouble(m_Text, number);
}

} // namespace sorvala
