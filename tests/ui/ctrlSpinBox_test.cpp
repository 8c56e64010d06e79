/*
 * Checks the spin box's grid, repeat and layout rules on two levels: clsSpinBoxState driven by
 * direct calls, and the ctrlSpinBox widget driven by keys, mouse and focus events. SpinDriver
 * hides the difference, so one table of cases runs through both, and each must give the same
 * value, text and event count. Both drivers give the state a fake clock that reads the driver's
 * now field, so a test moves time by adding to now and fires the repeat by hand instead of
 * waiting. Setup sets Min, Max, StepSize and Value in that order, then zeroes events so only the
 * acting steps are counted.
 */
#include "app/modGlobalsWidgets.h"
#include "platform/modDesktopApi.h"
#include "support/ScopedLocale.h"
#include "ui/ctrlSpinBox.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace sorvala;

namespace {
// One way of working a spin box: through the state class alone, or through the
// widget with keys and the mouse.
class SpinDriver {
public:
    virtual ~SpinDriver() = default;
    virtual void Setup(float min, float max, float step, float value) = 0;
    virtual void Type(const QString& text) = 0;
    virtual void Leave() = 0;
    virtual void PressUp() = 0;
    virtual void ReleaseUp() = 0;
    virtual void Tick() = 0;
    virtual float Value() const = 0;
    virtual QString Text() const = 0;
    virtual bool RepeatRunning() const = 0;
    virtual void StepSize(float step) = 0;
    // Count and last value of the value-changed events, and the fake clock time the state reads
    // through SetClock.
    int events = 0;
    float lastEventValue = -1.0f;
    qint64 now = 1000;
};

class SpinStateDriver : public SpinDriver {
public:
    SpinStateDriver()
    {
        m_State.SetClock([this] { return now; });
        // The state hands the value by reference, as the widget's signal does; the driver only
        // records it.
        m_State.OnValueChanged([this](float& v) {
            ++events;
            lastEventValue = v;
        });
    }
    void Setup(float min, float max, float step, float value) override
    {
        m_State.Min(min);
        m_State.Max(max);
        m_State.StepSize(step);
        m_State.Value(value);
        events = 0;
    }
    void Type(const QString& text) override
    {
        // One change per character, as a box reports typing.
        for (qsizetype i = 1; i <= text.size(); ++i)
            m_State.TextEdited(text.left(i));
    }
    void Leave() override { m_State.LostFocus(); }
    void PressUp() override { m_State.UpPressed(); }
    void ReleaseUp() override { m_State.UpReleased(); }
    void Tick() override { m_State.RepeatTick(); }
    float Value() const override { return m_State.Value(); }
    QString Text() const override { return m_State.Text(); }
    bool RepeatRunning() const override { return m_State.RepeatTimerRunning(); }
    void StepSize(float step) override { m_State.StepSize(step); }

private:
    clsSpinBoxState m_State;
};

class SpinWidgetDriver : public SpinDriver {
public:
    SpinWidgetDriver()
    {
        // Reaches into the widget's own state to install the fake clock, so the widget's repeat
        // logic reads now as well.
        m_Box.State().SetClock([this] { return now; });
        QObject::connect(&m_Box, &ctrlSpinBox::ValueChanged, [this](float& v) {
            ++events;
            lastEventValue = v;
        });
    }
    void Setup(float min, float max, float step, float value) override
    {
        m_Box.Min(min);
        m_Box.Max(max);
        m_Box.StepSize(step);
        m_Box.Value(value);
        events = 0;
    }
    void Type(const QString& text) override
    {
        // Selects everything so the typed text replaces the shown value, matching the prefixes the
        // state driver feeds in.
        m_Box.TextBox()->selectAll();
        QTest::keyClicks(m_Box.TextBox(), text);
    }
    void Leave() override
    {
        // A FocusOut event sent straight to the inner line edit commits the text without a shown
        // or focused window.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(m_Box.TextBox(), &out);
    }
    // The point (7, 4) lies inside the up button.
    void PressUp() override { QTest::mousePress(m_Box.UpButton(), Qt::LeftButton, {}, QPoint(7, 4)); }
    void ReleaseUp() override { QTest::mouseRelease(m_Box.UpButton(), Qt::LeftButton, {}, QPoint(7, 4)); }
    // Emits the timer's timeout signal directly, running one repeat tick at once whatever the
    // interval.
    void Tick() override { QMetaObject::invokeMethod(m_Box.RepeatTimer(), "timeout", Qt::DirectConnection); }
    float Value() const override { return m_Box.Value(); }
    QString Text() const override { return m_Box.TextBox()->text(); }
    bool RepeatRunning() const override { return m_Box.RepeatTimer()->isActive(); }
    void StepSize(float step) override { m_Box.StepSize(step); }

private:
    ctrlSpinBox m_Box;
};

std::unique_ptr<SpinDriver> MakeSpinDriver(bool widget)
{
    if (widget)
        return std::make_unique<SpinWidgetDriver>();
    return std::make_unique<SpinStateDriver>();
}
} // namespace

// The grid rules, worked through the state class and through the widget alike.
TEST(ctrlSpinBox, GridRulesOverStateAndWidget)
{
    // One row: range, step and start value, the action, then the value, text and event count
    // expected after it; events of -1 skips the count check.
    struct Case {
        const char* what;
        float min, max, step, start;
        std::function<void(SpinDriver&)> act;
        float value;
        const char* text;
        int events;
    };
    // Worked rows: 0.27 / 0.1 = 2.7 rounds to index 3, giving 0.3. With step 0.5, 0.25 and 0.75
    // are indexes 0.5 and 1.5, and both go to the even index (0 and 2), giving 0 and 1. The text
    // shows one decimal. After letters, up steps from the stored 2 to 2.1. With step 0.6 and Max
    // 1, the second press still reaches grid point 1.2.
    const Case cases[] = {
        {"0.27 snaps to 0.3", 0, 100, 0.1f, 0, [](SpinDriver& d) { d.Type("0.27"); d.Leave(); }, 0.3f, "0.3", -1},
        {"0.25 to the even index", 0, 100, 0.5f, 0, [](SpinDriver& d) { d.Type("0.25"); d.Leave(); }, 0, "0.0", -1},
        {"0.75 to the even index", 0, 100, 0.5f, 0, [](SpinDriver& d) { d.Type("0.75"); d.Leave(); }, 1, "1.0", -1},
        {"250 becomes Max", 0, 100, 0.1f, 0, [](SpinDriver& d) { d.Type("250"); d.Leave(); }, 100, "100.0", -1},
        {"letters then up", 0, 100, 0.1f, 2,
         [](SpinDriver& d) { d.Type("abc"); d.PressUp(); d.ReleaseUp(); }, 2.1f, "2.1", 1},
        {"typing 5 tells the stored value", 0, 100, 0.1f, 2, [](SpinDriver& d) { d.Type("5"); }, 2, "5", 1},
        {"up at the last grid point", 0, 100, 0.1f, 100, [](SpinDriver& d) { d.PressUp(); }, 100, "100.0", 0},
        {"step 0 then a press", 3, 100, 0.1f, 7,
         [](SpinDriver& d) { d.StepSize(0); d.PressUp(); d.ReleaseUp(); }, 3, "3.0", 1},
        {"last grid point above Max", 0, 1, 0.6f, 0,
         [](SpinDriver& d) { d.PressUp(); d.ReleaseUp(); d.PressUp(); d.ReleaseUp(); }, 1.2f, "1.2", 2},
        {"Min above Max", 5, 3, 0.1f, 4, [](SpinDriver&) {}, 3, "3.0", 0},
    };
    // Every case gets a fresh driver of each kind, so nothing carries over between cases.
    for (const bool widget : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (widget ? "widget: " : "state: ") << c.what);
            std::unique_ptr<SpinDriver> d = MakeSpinDriver(widget);
            d->Setup(c.min, c.max, c.step, c.start);
            c.act(*d);
            EXPECT_FLOAT_EQ(d->Value(), c.value);
            EXPECT_EQ(d->Text(), QString::fromLatin1(c.text));
            if (c.events >= 0) {
                EXPECT_EQ(d->events, c.events);
            }
        }
    }
}

TEST(ctrlSpinBox, TypedEventCarriesTheStoredValueAndTheLimitEndsTheRepeat)
{
    for (const bool widget : {false, true}) {
        SCOPED_TRACE(widget ? "widget" : "state");
        std::unique_ptr<SpinDriver> d = MakeSpinDriver(widget);
        d->Setup(0, 100, 0.1f, 2);
        // Typing a digit raises an event carrying the stored 2, not the typed 5, and leaves the
        // value at 2.
        d->Type("5");
        EXPECT_EQ(d->lastEventValue, 2.0f);
        EXPECT_EQ(d->Value(), 2.0f);

        // Setup zeroes events, so the checks below see only what the press at Max does.
        d->Setup(0, 100, 0.1f, 100);
        d->PressUp();
        EXPECT_EQ(d->events, 0);
        EXPECT_TRUE(d->RepeatRunning()); // the press holds again after the step
        d->now += 300;
        d->Tick();
        EXPECT_TRUE(d->RepeatRunning()); // no step before half a second
        d->now += 300;
        d->Tick();
        EXPECT_FALSE(d->RepeatRunning()); // the first step reaches the limit again
        EXPECT_EQ(d->events, 0);
        EXPECT_EQ(d->Value(), 100.0f);
    }
}

// German decimal commas: typed, committed and shown.
TEST(ctrlSpinBox, GermanDecimalComma)
{
    // The scoped German locale applies to both parsing the typed "0,27" and formatting the shown
    // "0,3".
    test::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    for (const bool widget : {false, true}) {
        SCOPED_TRACE(widget ? "widget" : "state");
        std::unique_ptr<SpinDriver> d = MakeSpinDriver(widget);
        d->Setup(0, 100, 0.1f, 0);
        d->Type("0,27");
        d->Leave();
        EXPECT_FLOAT_EQ(d->Value(), 0.3f);
        EXPECT_EQ(d->Text(), QStringLiteral("0,3"));
    }
}

// The repeat timer of the widget follows the held time of the fake clock.
TEST(ctrlSpinBox, RepeatTimerIntervalsAndRelease)
{
    // Only the widget has a repeat timer, so this test uses ctrlSpinBox directly, with its own
    // fake clock starting at 0.
    ctrlSpinBox box;
    qint64 now = 0;
    box.State().SetClock([&now] { return now; });
    box.Min(0);
    box.Max(1000);
    box.StepSize(1);
    box.Value(10);
    // The press steps once at once (10 to 11) and starts the timer at interval 40.
    QTest::mousePress(box.UpButton(), Qt::LeftButton, {}, QPoint(7, 4));
    EXPECT_EQ(box.Value(), 11.0f);
    EXPECT_TRUE(box.RepeatTimer()->isActive());
    EXPECT_EQ(box.RepeatTimer()->interval(), 40);
    const struct {
        qint64 at;
        float value;
        int interval;
    } ticks[] = {{499, 11, 40}, {600, 12, 50}, {1600, 13, 45}, {2600, 14, 20}, {4100, 15, 10}};
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.at);
        now = t.at;
        QMetaObject::invokeMethod(box.RepeatTimer(), "timeout", Qt::DirectConnection);
        EXPECT_EQ(box.Value(), t.value);
        EXPECT_EQ(box.RepeatTimer()->interval(), t.interval);
    }
    QTest::mouseRelease(box.UpButton(), Qt::LeftButton, {}, QPoint(7, 4));
    EXPECT_FALSE(box.RepeatTimer()->isActive());

    // Both held: ticks step up only. The down button is pressed first.
    QTest::mousePress(box.DownButton(), Qt::LeftButton, {}, QPoint(7, 4));
    QTest::mousePress(box.UpButton(), Qt::LeftButton, {}, QPoint(7, 4));
    // Value after both presses, whatever the presses themselves stepped; the tick after 700 more
    // must add exactly one step up.
    const float both = box.Value();
    now += 700;
    QMetaObject::invokeMethod(box.RepeatTimer(), "timeout", Qt::DirectConnection);
    EXPECT_EQ(box.Value(), both + 1.0f);
    QTest::mouseRelease(box.UpButton(), Qt::LeftButton, {}, QPoint(7, 4));
    QTest::mouseRelease(box.DownButton(), Qt::LeftButton, {}, QPoint(7, 4));
    EXPECT_FALSE(box.RepeatTimer()->isActive());

    // A double click with the left button holds again (the event's own buttons).
    QTest::mouseDClick(box.UpButton(), Qt::LeftButton, {}, QPoint(7, 4));
    // UpHeld is read from the state, since the double click leaves the button held until the
    // release below.
    EXPECT_TRUE(box.State().UpHeld());
    QTest::mouseRelease(box.UpButton(), Qt::LeftButton, {}, QPoint(7, 4));
    EXPECT_FALSE(box.RepeatTimer()->isActive());
}

TEST(ctrlSpinBox, LayoutWidthsAndDisabledPicture)
{
    // Twips per pixel along x, used to turn the widened pixel room back into twips.
    const double tpp = TwipsPerPixelX();
    ctrlSpinBox box;
    // Asked for a height of 19, the control settles at 16, as the check below shows.
    box.resize(120, 19);
    box.UnitsText(QString());
    EXPECT_EQ(box.UnitsLabel()->width(), 0);
    // Without units, the up button ends 4 pixels inside the right edge, the down button shares its
    // x, and the text box runs up to the buttons.
    EXPECT_EQ(box.UpButton()->geometry().right() + 1, 120 - 4);
    EXPECT_EQ(box.DownButton()->x(), box.UpButton()->x());
    EXPECT_EQ(box.TextBox()->width(), box.UpButton()->x());
    EXPECT_EQ(box.height(), 16);

    box.UnitsText(QStringLiteral("mm"));
    // The units label takes 25 pixels at the right edge and moves the buttons to end 4 pixels left
    // of it.
    EXPECT_EQ(box.UnitsLabel()->width(), 25);
    EXPECT_EQ(box.UnitsLabel()->geometry().right() + 1, 120 - 4);
    EXPECT_EQ(box.UpButton()->geometry().right() + 1, box.UnitsLabel()->x() - 4);

    // 300 twips leave no room for the number: the control widens to give the
    // text box at least 35 twips, and stays at that width.
    box.CtrlWidth(300);
    // Pixels left for the text box after the width the test takes off for the buttons, the
    // 25-pixel label and the gaps. The two checks make it the smallest pixel count that reaches 35
    // twips.
    const int room = box.width() - (15 + 25 + 8);
    EXPECT_GE(room * tpp, 35.0);
    EXPECT_LT((room - 1) * tpp, 35.0);
    const int widened = box.width();
    // Setting the width to what it now reports leaves it unchanged.
    box.CtrlWidth(box.CtrlWidth());
    EXPECT_EQ(box.width(), widened);

    EXPECT_TRUE(box.Enabled());
    EXPECT_TRUE(box.DisabledPicture()->isHidden());
    // Disabling hides the buttons and shows the greyed picture at the up button's position.
    box.Enabled(false);
    EXPECT_FALSE(box.Enabled());
    EXPECT_FALSE(box.DisabledPicture()->isHidden());
    EXPECT_TRUE(box.UpButton()->isHidden());
    EXPECT_EQ(box.DisabledPicture()->pos(), box.UpButton()->pos());
    // The greyed picture is what shows where the buttons were.
    box.resize(120, 16);
    // Grabbed at height 16 so the whole picture is drawn; the pixel at the arrow tip must not be
    // black.
    const QImage shot = box.grab().toImage();
    const QPoint arrowTip = box.DisabledPicture()->pos() + QPoint(7, 4);
    EXPECT_NE(shot.pixelColor(arrowTip), QColor(0, 0, 0));

    box.TextAlign(2);
    EXPECT_EQ(box.TextAlign(), 2);
    // Flat appearance makes the text box one pixel wider, reaching past the up button's x.
    box.AppearenceFlat(true);
    EXPECT_TRUE(box.AppearenceFlat());
    EXPECT_EQ(box.TextBox()->width(), box.UpButton()->x() + 1);
}

TEST(ctrlSpinBox, InitSpinBoxRange)
{
    ctrlSpinBox box;
    InitSpinBoxRange(box);
    EXPECT_EQ(box.Min(), 0.0f);
    EXPECT_EQ(box.Max(), 10.0f);
    EXPECT_EQ(box.StepSize(), 0.2f);
    // StepCount is (Max − Min) / StepSize = 10 / 0.2 = 50.
    EXPECT_EQ(box.State().StepCount(), 50);
}
