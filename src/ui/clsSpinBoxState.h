#pragma once
#include <QString>
#include <QVariantMap>

#include <functional>

namespace sorvala {

// The number of a spin box: a grid from Min in steps of StepSize, the text the
// box shows, typed text taken over at a step, and the repeat of a held button.
// It knows no window: the control shows Text(), feeds every change of its text
// box to TextEdited and runs its repeat timer as RepeatTimerRunning() and
// RepeatInterval() say after each call.
class clsSpinBoxState {
public:
    // A monotonic clock in milliseconds; tests put a fake in.
    using Clock = std::function<qint64()>;

    clsSpinBoxState();

    float Min() const { return m_Min; }
    void Min(float value);
    float Max() const { return m_Max; }
    void Max(float value);
    float StepSize() const { return m_StepSize; }
    void StepSize(float value);
    float Value() const { return m_Value; }
    // Shows the value as plain text, then snaps it to the grid (and shows it in the
    // text format); a value below Min becomes Min, then one above Max becomes Max.
    void Value(float value);
    QString TextFormat() const { return m_TextFormat; }
    void TextFormat(const QString& value);
    QString UnitsText() const { return m_UnitsText; }
    void UnitsText(const QString& value);

    // The six stored properties ("Min", "Max", "Value", "StepSize", "TextFormat",
    // "UnitsText"). Reading sets the fields only (an absent one takes its
    // default); the grid and the text follow at the next assignment, step or
    // loss of focus.
    void ReadProperties(const QVariantMap& bag);
    QVariantMap WriteProperties() const;

    qint32 StepIndex() const { return m_StepIndex; }
    qint32 StepCount() const { return m_StepCount; }
    // What the text box shows.
    QString Text() const { return m_Text; }
    // True while the state writes the text itself.
    bool Updating() const { return m_Updating; }

    // Re-reads the grid (step count and index) and shows the value.
    void Revalidate();
    // Moves delta (-1, 0 or +1) grid steps, first taking over a typed number.
    void StepValue(qint32 delta);
    // Every change of the text box, the state's own writes included.
    void TextEdited(const QString& text);
    // Leaving the text box takes a typed number over and shows the value in the format.
    void LostFocus() { StepValue(0); }

    // The value as the text format shows it: "0" and "0." followed by zeros give
    // that many decimals, any other pattern the shortest plain text.
    QString FormatValue(float value) const;

    // Buttons: a press steps and starts holding; a release ends the holding. A
    // double click steps and, with the left button alone down, holds again.
    void UpPressed();
    void DownPressed();
    void UpReleased();
    void DownReleased();
    void UpDoubleClicked(qint32 mouseButtonsCode);
    void DownDoubleClicked(qint32 mouseButtonsCode);
    // One tick of the repeat timer.
    void RepeatTick();
    bool UpHeld() const { return m_UpHeld; }
    bool DownHeld() const { return m_DownHeld; }
    bool RepeatTimerRunning() const { return m_TimerRunning; }
    qint32 RepeatInterval() const { return m_TimerInterval; }
    // The timer's interval after a button has been held that long.
    static qint32 RepeatIntervalForHeldTime(qint64 heldMs);
    void SetClock(Clock clock);

    // ValueChanged, with the stored value itself.
    void OnValueChanged(std::function<void(float&)> handler) { m_ValueChanged = std::move(handler); }
    // The text to show has changed (the control writes it into its box).
    void OnTextShown(std::function<void(const QString&)> handler) { m_TextShown = std::move(handler); }
    // The repeat timer's state has changed.
    void OnTimerChanged(std::function<void()> handler) { m_TimerChanged = std::move(handler); }

private:
    void CommitText();
    void ShowText(const QString& text);
    void SetUpHeld(bool held);
    void SetDownHeld(bool held);
    void ArmRepeatTimer();
    void SetTimer(bool running, qint32 interval);
    void RaiseValueChanged();
    bool TextNumber(double& number) const;

    float m_Min = 0.0f;
    float m_Max = 100.0f;
    float m_StepSize = 0.1f;
    float m_Value = 0.0f;
    QString m_TextFormat = QStringLiteral("0.0");
    QString m_UnitsText = QStringLiteral("mm");
    qint32 m_StepIndex = 0;
    qint32 m_StepCount = 0;
    QString m_Text;
    bool m_Updating = false;
    bool m_Committing = false;
    bool m_UpHeld = false;
    bool m_DownHeld = false;
    qint64 m_UpPressTime = 0;
    qint64 m_DownPressTime = 0;
    bool m_TimerRunning = false;
    qint32 m_TimerInterval = 40;
    Clock m_Clock;
    std::function<void(float&)> m_ValueChanged;
    std::function<void(const QString&)> m_TextShown;
    std::function<void()> m_TimerChanged;
};

} // namespace sorvala
