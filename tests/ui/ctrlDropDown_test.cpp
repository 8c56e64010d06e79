/*
 * Checks the variable drop-down control, a text box with a drop button that opens a variable
 * picker and takes over what is picked. Tests press either part with the left or right button
 * through scoped fake pickers, which count the pickers made, record each call's context and answer
 * with a pick or a close. A pick sets the value's ID and text and raises ValueChanged once with
 * both, while Init and SetValues set them silently. Also covered are reuse and release of the
 * picker, the disabled state, size rules, and the emptying on show of a text equal to the
 * control's name.
 */
#include "ui/UiFakePickers.h"
#include "ui/ctrlDropDown.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {
// The fake pickers are declared before the control, so they exist while it is built and outlive it
// when the rig is destroyed.
struct DropDownRig {
    test::ScopedFakePickers pickers;
    ctrlDropDown control;
    int events = 0;
    qint32 eventID = 0;
    QString eventText;
    DropDownRig()
    {
        // Keeps the count of ValueChanged and the last ID and text it carried.
        QObject::connect(&control, &ctrlDropDown::ValueChanged, [this](qint32& id, QString& text) {
            ++events;
            eventID = id;
            eventText = text;
        });
        // Name, type 3, location 4, value 17 and text form the context the picker receives back;
        // the first flag arrives there as includeNone.
        control.Init(QStringLiteral("Y Axis Value"), 3, 4, 17, QStringLiteral("Flow Energy"), true, false, nullptr);
    }
};
} // namespace

TEST(ctrlDropDown, InitAndSetValuesRaiseNothing)
{
    DropDownRig rig;
    EXPECT_EQ(rig.control.ValueID(), 17);
    EXPECT_EQ(rig.control.ValueText(), QStringLiteral("Flow Energy"));
    EXPECT_EQ(rig.control.TextBox()->text(), QStringLiteral("Flow Energy"));
    // SetValues, like Init, changes the value without raising ValueChanged or making a picker.
    rig.control.SetValues(5, QStringLiteral("Mass"));
    EXPECT_EQ(rig.control.ValueID(), 5);
    EXPECT_EQ(rig.control.TextBox()->text(), QStringLiteral("Mass"));
    EXPECT_EQ(rig.events, 0);
    EXPECT_EQ(rig.pickers.VariablePickersMade(), 0);
    // A control never initialised still reports itself enabled.
    ctrlDropDown fresh;
    EXPECT_TRUE(fresh.Enabled());
}

// A left press on the text or on the button asks the picker once, with the
// stored context and the text box as anchor; a pick becomes the value.
TEST(ctrlDropDown, LeftPressOpensThePickerAndAPickIsTakenOver)
{
    for (const bool onButton : {false, true}) {
        SCOPED_TRACE(onButton ? "button" : "text");
        DropDownRig rig;
        rig.pickers.OnNewVariablePicker([](test::FakeVariablePicker& p) { p.AnswerPick(42, QStringLiteral("Density")); });
        QWidget* target = onButton ? static_cast<QWidget*>(rig.control.DropButton()) : rig.control.TextBox();
        // A right press on either part makes no picker.
        QTest::mousePress(target, Qt::RightButton, {}, QPoint(3, 3));
        EXPECT_EQ(rig.pickers.VariablePickersMade(), 0);
        QTest::mousePress(target, Qt::LeftButton, {}, QPoint(3, 3));
        ASSERT_EQ(rig.pickers.VariablePickersMade(), 1);
        const auto& calls = rig.pickers.Variable()->Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].name, QStringLiteral("Y Axis Value"));
        EXPECT_EQ(calls[0].type, 3);
        EXPECT_EQ(calls[0].location, 4);
        EXPECT_EQ(calls[0].valueID, 17);
        EXPECT_EQ(calls[0].valueText, QStringLiteral("Flow Energy"));
        // The anchor is the text box even when the press was on the button.
        EXPECT_EQ(calls[0].anchor, rig.control.TextBox());
        EXPECT_TRUE(calls[0].includeNone);
        EXPECT_EQ(rig.control.ValueID(), 42);
        EXPECT_EQ(rig.control.ValueText(), QStringLiteral("Density"));
        EXPECT_EQ(rig.control.TextBox()->text(), QStringLiteral("Density"));
        EXPECT_EQ(rig.events, 1);
        EXPECT_EQ(rig.eventID, 42);
        EXPECT_EQ(rig.eventText, QStringLiteral("Density"));
        // The picker is released after the pick; the next press makes another.
        EXPECT_FALSE(rig.control.HoldsPicker());
        std::weak_ptr<test::FakeVariablePicker> first = rig.pickers.Variable();
        QTest::mousePress(target, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(rig.pickers.VariablePickersMade(), 2);
        // Runs posted events before this iteration's rig is destroyed.
        QCoreApplication::processEvents();
    }
}

TEST(ctrlDropDown, ClosingWithoutAPickAndAVisiblePicker)
{
    DropDownRig rig;
    // Closing without a pick leaves the value alone and raises nothing, but the control keeps the
    // picker for reuse.
    rig.pickers.OnNewVariablePicker([](test::FakeVariablePicker& p) { p.AnswerClose(); });
    QTest::mousePress(rig.control.DropButton(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(rig.events, 0);
    EXPECT_EQ(rig.control.ValueText(), QStringLiteral("Flow Energy"));
    EXPECT_TRUE(rig.control.HoldsPicker());
    // While the picker shows, a press does nothing.
    rig.pickers.Variable()->SetVisible(true);
    QTest::mousePress(rig.control.TextBox(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(rig.pickers.Variable()->Calls().size(), 1u);
    rig.pickers.Variable()->SetVisible(false);
    // Once hidden again, the next press goes to the same picker: two calls, still one picker made.
    QTest::mousePress(rig.control.TextBox(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(rig.pickers.Variable()->Calls().size(), 2u);
    EXPECT_EQ(rig.pickers.VariablePickersMade(), 1);
}

TEST(ctrlDropDown, DisabledNeitherPartReacts)
{
    DropDownRig rig;
    // Disabling reaches both the text box and the button, and presses on either make no picker.
    rig.control.Enabled(false);
    EXPECT_FALSE(rig.control.Enabled());
    QTest::mousePress(rig.control.TextBox(), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mousePress(rig.control.DropButton(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(rig.pickers.VariablePickersMade(), 0);
    EXPECT_FALSE(rig.control.TextBox()->isEnabled());
    EXPECT_FALSE(rig.control.DropButton()->isEnabled());
    rig.control.Enabled(true);
    EXPECT_TRUE(rig.control.DropButton()->isEnabled());
}

TEST(ctrlDropDown, WithoutARegisteredPickerNothingOpens)
{
    // No ScopedFakePickers here, so no picker is registered: the button is disabled though the
    // control stays enabled, and a press on the text holds no picker and keeps "None".
    ctrlDropDown control;
    control.Init(QStringLiteral("X"), 2, 1, 0, QStringLiteral("None"), false, false, nullptr);
    EXPECT_FALSE(control.DropButton()->isEnabled());
    EXPECT_TRUE(control.Enabled());
    QTest::mousePress(control.TextBox(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(control.HoldsPicker());
    EXPECT_EQ(control.ValueText(), QStringLiteral("None"));
}

TEST(ctrlDropDown, SizeRules)
{
    DropDownRig rig;
    rig.control.show();
    rig.control.resize(30, 40);
    // Width has a floor of 50 and height is fixed at 21 whatever is asked: 30 x 40 becomes 50 x
    // 21, and 140 x 10 becomes 140 x 21.
    EXPECT_EQ(rig.control.size(), QSize(50, 21));
    EXPECT_EQ(rig.control.TextBox()->geometry(), QRect(0, 0, 50, 21));
    // The text box fills the control and the 17-pixel button sits over its right end, 2 pixels in
    // from the edge and the top: x = 50 - 2 - 17 = 31.
    EXPECT_EQ(rig.control.DropButton()->geometry(), QRect(50 - 2 - 17, 2, 17, 17));
    rig.control.resize(140, 10);
    EXPECT_EQ(rig.control.size(), QSize(140, 21));
}

// A text equal to the control's own name is a leftover of the form's design:
// shown at run time, the box is emptied; other texts stay.
TEST(ctrlDropDown, ShowingClearsATextEqualToTheControlsName)
{
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named);
        ctrlDropDown control;
        control.setObjectName(QStringLiteral("ddSeriesBy"));
        control.Init(QStringLiteral("Series Defined By"), 2, 1, 0,
                     named ? QStringLiteral("ddSeriesBy") : QStringLiteral("Batch"), false, false, nullptr);
        control.show();
        // Only a text equal to objectName is emptied; the text colour is black in both cases.
        EXPECT_EQ(control.TextBox()->text(), named ? QString() : QStringLiteral("Batch"));
        EXPECT_EQ(control.TextBox()->palette().color(QPalette::Text), QColor(0, 0, 0));
    }
}
