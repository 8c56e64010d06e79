/*
 * Checks the range editor, which shows a clsGraphRange's minimum, maximum and major unit with an
 * Auto box for each, plus buffer boxes, an ensure-zero box and a data minimum label. LoadValues
 * fills the boxes without raising ValuesChanged; typing in a box unticks its Auto box and raises
 * it. SaveValues writes the boxes back into the range and reports whether anything changed, so
 * what a box shows is what gets saved. Most values here are shown with one decimal, and the
 * locale's decimal separator is used both for showing and for reading.
 */
#include "graph/clsGraphRange.h"
#include "support/ScopedLocale.h"
#include "ui/ctrlEditRange.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {
void TypeRange(QLineEdit* box, const QString& text)
{
    // Selecting everything first makes the typed text replace the box's content instead of being
    // inserted into it.
    box->selectAll();
    QTest::keyClicks(box, text);
}

clsGraphRange ManualRange(float min, float max, float tick)
{
    clsGraphRange range;
    // Turning off all three Auto flags makes the given min, max and tick the values shown and
    // saved.
    range.UseAutoMin(false);
    range.UseAutoMax(false);
    range.UseAutoTick(false);
    range.Min(min);
    range.Max(max);
    range.Tick(tick);
    return range;
}
} // namespace

TEST(ctrlEditRange, LoadingAnAutomaticRange)
{
    ctrlEditRange editor;
    int events = 0;
    QObject::connect(&editor, &ctrlEditRange::ValuesChanged, [&events] { ++events; });
    // A default range has Auto on for min, max and tick and ensure-zero set, as the ticked boxes
    // show.
    clsGraphRange range;
    range.Min(0.0f);
    range.Max(25.0f);
    range.Tick(5.0f);
    range.DataMin(1.25f);
    range.DataMax(19.0f);
    editor.LoadValues(range);
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(editor.MinAutoBox()->isChecked());
    EXPECT_TRUE(editor.MaxAutoBox()->isChecked());
    EXPECT_TRUE(editor.MajorUnitAutoBox()->isChecked());
    EXPECT_TRUE(editor.EnsureZeroBox()->isChecked());
    // Auto values show in the disabled-text grey, but their boxes stay enabled so they can still
    // be typed into.
    const QColor grey = QApplication::palette(editor.MinBox()).color(QPalette::Disabled, QPalette::Text);
    EXPECT_NE(grey, QColor(0, 0, 0));
    for (QLineEdit* box : {editor.MinBox(), editor.MaxBox(), editor.MajorUnitBox()}) {
        EXPECT_EQ(box->palette().color(QPalette::Text), grey);
        EXPECT_TRUE(box->isEnabled());
    }
    EXPECT_TRUE(editor.MinBufferBox()->isEnabled());
    EXPECT_TRUE(editor.MaxBufferBox()->isEnabled());
    // Values show with one decimal: 25 becomes "25.0" and the data minimum 1.25 rounds up to
    // "1.3".
    EXPECT_EQ(editor.MaxBox()->text(), QStringLiteral("25.0"));
    EXPECT_EQ(editor.MinBufferBox()->text(), QStringLiteral("2.0"));
    EXPECT_EQ(editor.DataMinLabel()->text(), QStringLiteral("1.3"));
    // The editor has a fixed size of 216 x 114 and ignores resizes.
    EXPECT_EQ(editor.size(), QSize(216, 114));
    editor.resize(400, 300);
    EXPECT_EQ(editor.size(), QSize(216, 114));
}

TEST(ctrlEditRange, TypingUnticksAndLettersTurnRed)
{
    ctrlEditRange editor;
    int events = 0;
    QObject::connect(&editor, &ctrlEditRange::ValuesChanged, [&events] { ++events; });
    clsGraphRange range;
    range.Min(0.0f);
    range.Max(25.0f);
    editor.LoadValues(range);
    // Typing "3" unticks Min Auto, turns its text black, raises ValuesChanged and disables the min
    // buffer box.
    TypeRange(editor.MinBox(), QStringLiteral("3"));
    EXPECT_FALSE(editor.MinAutoBox()->isChecked());
    EXPECT_EQ(editor.MinBox()->palette().color(QPalette::Text), QColor(0, 0, 0));
    EXPECT_GT(events, 0);
    EXPECT_FALSE(editor.MinBufferBox()->isEnabled());

    // Letters give the max box a red background; SaveValues then keeps the old maximum of 25 but
    // still stores Auto as off for it.
    TypeRange(editor.MaxBox(), QStringLiteral("abc"));
    EXPECT_EQ(editor.MaxBox()->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_TRUE(editor.SaveValues(range));
    EXPECT_EQ(range.Min(), 3.0f);
    EXPECT_EQ(range.Max(), 25.0f);
    EXPECT_FALSE(range.UseAutoMin());
    EXPECT_FALSE(range.UseAutoMax());
}

TEST(ctrlEditRange, SaveOrdersAndRounds)
{
    struct Case {
        const char* what;
        float min, max, tick;
        const char* typedMin;
        const char* typedMax;
        bool changed;
        float savedMin, savedMax;
    };
    // Typed 10 and 5 are saved in order as 5 and 10; 10.26 shown as "10.3" saves 10.3 and counts
    // as a change; typed 1.25 and 12.36 round to 1.3 and 12.4; the untouched and the small-valued
    // ranges report no change.
    const Case cases[] = {
        {"swapped", 0, 1, 1, "10", "5", true, 5, 10},
        {"right after loading", 2, 10, 0.25f, nullptr, nullptr, false, 2, 10},
        {"shown with fewer decimals", 2, 10.26f, 1, nullptr, nullptr, true, 2, 10.3f},
        {"small values keep theirs", 0.125f, 0.5f, 0.05f, nullptr, nullptr, false, 0.125f, 0.5f},
        {"a second typed decimal", 0, 1, 1, "1.25", "12.36", true, 1.3f, 12.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctrlEditRange editor;
        clsGraphRange range = ManualRange(c.min, c.max, c.tick);
        editor.LoadValues(range);
        if (c.typedMin)
            TypeRange(editor.MinBox(), QString::fromLatin1(c.typedMin));
        if (c.typedMax)
            TypeRange(editor.MaxBox(), QString::fromLatin1(c.typedMax));
        EXPECT_EQ(editor.SaveValues(range), c.changed);
        EXPECT_FLOAT_EQ(range.Min(), c.savedMin);
        EXPECT_FLOAT_EQ(range.Max(), c.savedMax);
    }
    // Buffers and the zero flag travel through unchanged.
    ctrlEditRange editor;
    clsGraphRange range = ManualRange(0, 10, 1);
    range.BufferMinValue(7.5f);
    range.EnsureZeroIsVisible(0.0f);
    editor.LoadValues(range);
    // An untouched manual range loaded and saved again reports no change.
    EXPECT_FALSE(editor.SaveValues(range));
    EXPECT_EQ(range.BufferMinValue(), 7.5f);
    EXPECT_EQ(range.EnsureZeroIsVisible(), 0.0f);
}

TEST(ctrlEditRange, FocusSelectsTheWholeText)
{
    QWidget window;
    auto* editor = new ctrlEditRange(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 120);
    window.resize(300, 160);
    window.show();
    window.activateWindow();
    // Waits up to 60 seconds for the window to become active before the focus checks.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 60000));
    clsGraphRange range;
    range.Max(123.5f);
    editor->LoadValues(range);
    other->setFocus();
    // Clicking into the max box while another widget has focus selects its whole text.
    QTest::mouseClick(editor->MaxBox(), Qt::LeftButton, {}, QPoint(4, 5));
    QCoreApplication::processEvents();
    EXPECT_TRUE(editor->MaxBox()->hasFocus());
    EXPECT_EQ(editor->MaxBox()->selectedText(), QStringLiteral("123.5"));
    // Focused, it shows black even with its Auto box ticked, until it is left.
    EXPECT_TRUE(editor->MaxAutoBox()->isChecked());
    EXPECT_EQ(editor->MaxBox()->palette().color(QPalette::Text), QColor(0, 0, 0));
    other->setFocus();
    EXPECT_NE(editor->MaxBox()->palette().color(QPalette::Text), QColor(0, 0, 0));
}

TEST(ctrlEditRange, GermanDecimalComma)
{
    // ScopedLocale switches to German for this test only, so commas separate decimals.
    test::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    ctrlEditRange editor;
    clsGraphRange range = ManualRange(0.5f, 10.25f, 2);
    editor.LoadValues(range);
    EXPECT_EQ(editor.MinBox()->text(), QStringLiteral("0,5"));
    // 10.25 is shown rounded as "10,3", and that shown value is what SaveValues stores.
    EXPECT_EQ(editor.MaxBox()->text(), QStringLiteral("10,3"));
    TypeRange(editor.MajorUnitBox(), QStringLiteral("2,5"));
    // "2,5" is read as a valid number: the background stays white and the tick saves as 2.5.
    EXPECT_EQ(editor.MajorUnitBox()->palette().color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_TRUE(editor.SaveValues(range));
    EXPECT_EQ(range.Tick(), 2.5f);
    EXPECT_FLOAT_EQ(range.Max(), 10.3f);
}
