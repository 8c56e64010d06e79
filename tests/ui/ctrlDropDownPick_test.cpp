/*
 * Checks the drop-down pick control, which draws a sample of a brush or pen beside a drop button
 * and opens a colour editor to change it. Each test sets up a scoped settings folder and, where an
 * editor is needed, scoped fake pickers that count the editors made, record their calls and answer
 * them. The control works on its own copy of the brush or pen given to Init_Brush or Init_Pen.
 * Grabbed images are checked pixel by pixel against expected colours, with the sample's outline
 * colour found by drawing with stock pen 0. Without Init the sample stays white and presses do
 * nothing; without registered pickers the drop button is disabled.
 */
#include "drawing/DrawingContext.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "drawing/clsGDIPicBox.h"
#include "platform/modDesktopApi.h"
#include "settings/ISessionServices.h"
#include "support/ScopedSettingsFolder.h"
#include "ui/UiFakePickers.h"
#include "ui/ctrlDropDownPick.h"

#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>

using namespace sorvala;

namespace {
// Blue sits in the third byte, so kPickRed renders as QColor(255, 0, 0) and kPickBlue as QColor(0,
// 0, 255) in the grabbed images.
constexpr qint32 kPickRed = 0x0000FF;   // red in the lowest byte
constexpr qint32 kPickBlue = 0xFF0000;

QImage PickShot(ctrlDropDownPick& control)
{
    // Converting to RGB32 gives every shot one opaque format, so pixelColor can be compared with
    // plain QColor values.
    return control.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The colour stock pen 0 draws, found by drawing with it.
QColor PickStockPenColour()
{
    // A 4-pixel-wide line along row 4 of an 8-pixel probe is sure to cover pixel (4, 4), whatever
    // happens at the line's ends.
    QImage probe(8, 8, QImage::Format_ARGB32_Premultiplied);
    clsGDIPicBox box;
    DrawingContext* dc = nullptr;
    EXPECT_TRUE(box.GDIOpen(probe, dc, 1, clsGDIPicBox::kUnitPixel));
    Services().StockPen(0)->DrawLine(*dc, 0.0f, 4.0f, 8.0f, 4.0f, 4.0f);
    box.GDIClose();
    return probe.pixelColor(4, 4);
}

clsGDIBrush PickRedBrush()
{
    clsGDIBrush brush;
    // Brush mode 0 with colour slot 0 set to red; returned by value, so each test gets a brush of
    // its own.
    brush.BrushMode(0);
    brush.ColourRGB(0, kPickRed);
    return brush;
}
} // namespace

TEST(ctrlDropDownPick, BeforeInitWhiteAndAPressDoesNothing)
{
    test::ScopedSettingsFolder settings;
    test::ScopedFakePickers pickers;
    ctrlDropDownPick control;
    control.resize(120, 21);
    const QImage shot = PickShot(control);
    // An uninitialised control paints white both inside the sample area and near its top edge, and
    // presses on the button or the sample create no colour editor.
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(255, 255, 255));
    EXPECT_EQ(shot.pixelColor(60, 4), QColor(255, 255, 255));
    QTest::mousePress(control.DropButton(), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mousePress(control.Sample(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(pickers.ColourEditorsMade(), 0);
}

TEST(ctrlDropDownPick, BrushSampleFillAndOutline)
{
    test::ScopedSettingsFolder settings;
    test::ScopedFakePickers pickers;
    ctrlDropDownPick control;
    control.resize(120, 21);
    const clsGDIBrush given = PickRedBrush();
    control.Init_Brush(given);
    // Init_Brush leaves the given brush as it was and edits a copy of its own.
    EXPECT_EQ(given.ColourRGB(0), kPickRed);
    EXPECT_NE(control.BrushEdited().get(), &given);

    const int buttonWidth = control.DropButton()->width();
    // The sample rectangle starts at (2, 2) and is 9 pixels smaller each way than the space left
    // of the button, so its middle shows the red fill while its top and left edges show the
    // outline.
    const int w = 120 - buttonWidth - 9;
    const int h = 21 - 9;
    const QImage shot = PickShot(control);
    EXPECT_EQ(shot.pixelColor(2 + w / 2, 2 + h / 2), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(2 + w / 2, 2), PickStockPenColour());
    EXPECT_EQ(shot.pixelColor(2, 2 + h / 2), PickStockPenColour());
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(255, 255, 255));

    // Disabled: only the light background.
    control.Enabled(false);
    // Disabled, both the fill point and the outline point read the palette's Light colour, and the
    // drop button is disabled with the control.
    const QImage off = PickShot(control);
    const QColor light = control.palette().color(QPalette::Light);
    EXPECT_EQ(off.pixelColor(2 + w / 2, 2 + h / 2), light);
    EXPECT_EQ(off.pixelColor(2 + w / 2, 2), light);
    EXPECT_FALSE(control.DropButton()->isEnabled());
}

TEST(ctrlDropDownPick, PenLineAndNoLine)
{
    test::ScopedSettingsFolder settings;
    test::ScopedFakePickers pickers;
    ctrlDropDownPick control;
    control.resize(120, 21);
    clsGDIPen pen;
    pen.ColourRGB(kPickBlue);
    pen.PenWidth(2.0f);
    control.Init_Pen(pen);
    const QImage shot = PickShot(control);
    // The pen line runs from x 4 to right, which ends 8 pixels short of the drop button.
    const int right = 120 - control.DropButton()->width() - 8;
    // y = (21 - 4) / 2 = 8.5: a 2-pixel pen covers rows 8 and 9 from x = 4.
    int rows = 0;
    // Exactly two rows of column 30 are blue, so a pen width of 2 is drawn 2 pixels thick.
    for (int y = 0; y < 21; ++y) {
        if (shot.pixelColor(30, y) == QColor(0, 0, 255))
            ++rows;
    }
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(shot.pixelColor(30, 8), QColor(0, 0, 255));
    EXPECT_EQ(shot.pixelColor(4, 8), QColor(0, 0, 255));
    // The checks at x 3 and at right + 1 show the line stops exactly at both ends.
    EXPECT_EQ(shot.pixelColor(3, 8), QColor(255, 255, 255));
    EXPECT_EQ(shot.pixelColor(right - 1, 8), QColor(0, 0, 255));
    EXPECT_EQ(shot.pixelColor(right + 1, 8), QColor(255, 255, 255));

    // "No Line" in light grey, enabled or not; no line drawn.
    pen.NoLine(true);
    // Enabled or not, a NoLine pen leaves more than 5 pixels of grey 198 in the left 100 columns
    // and not one blue pixel.
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        control.Init_Pen(pen);
        control.Enabled(enabled);
        const QImage none = PickShot(control);
        int grey = 0;
        int blue = 0;
        for (int y = 0; y < 21; ++y) {
            for (int x = 0; x < 100; ++x) {
                grey += none.pixelColor(x, y) == QColor(198, 198, 198) ? 1 : 0;
                blue += none.pixelColor(x, y) == QColor(0, 0, 255) ? 1 : 0;
            }
        }
        EXPECT_GT(grey, 5);
        EXPECT_EQ(blue, 0);
    }
}

TEST(ctrlDropDownPick, EditorAcceptCancelAndIdentity)
{
    test::ScopedSettingsFolder settings;
    test::ScopedFakePickers pickers;
    ctrlDropDownPick control;
    control.resize(120, 21);
    int events = 0;
    // ValueChanged is counted to show that only an accepted edit raises it.
    QObject::connect(&control, &ctrlDropDownPick::ValueChanged, [&events] { ++events; });
    control.Init_Brush(PickRedBrush());

    // Cancel: nothing raised, nothing redrawn, the editor kept for the next press.
    pickers.OnNewColourEditor([](test::FakeColourEditor& e) { e.AnswerCancel(); });
    const qint32 draws = control.RedrawCount();
    // A right press creates no editor; the left press creates one and passes it the control's
    // working brush, with the sample as anchor.
    QTest::mousePress(control.DropButton(), Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_EQ(pickers.ColourEditorsMade(), 0);
    QTest::mousePress(control.DropButton(), Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_EQ(pickers.ColourEditorsMade(), 1);
    EXPECT_EQ(pickers.Colour()->BrushCalls(), 1);
    EXPECT_EQ(pickers.Colour()->LastBrush(), control.BrushEdited().get());
    EXPECT_EQ(pickers.Colour()->Anchor(), control.Sample());
    EXPECT_EQ(events, 0);
    // After a cancel the redraw count has not moved.
    EXPECT_EQ(control.RedrawCount(), draws);
    // A press while the editor shows does nothing.
    pickers.Colour()->SetVisible(true);
    QTest::mousePress(control.Sample(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(pickers.Colour()->BrushCalls(), 1);
    pickers.Colour()->SetVisible(false);

    // The same editor accepts: the sample shows the new colour, one event.
    pickers.Colour()->AnswerAccept(kPickBlue);
    // The next press reuses the one editor made so far, now answering with blue: one ValueChanged,
    // a redraw, and blue in the sample at (40, 8).
    QTest::mousePress(control.Sample(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(pickers.ColourEditorsMade(), 1);
    EXPECT_EQ(pickers.Colour()->BrushCalls(), 2);
    EXPECT_EQ(events, 1);
    EXPECT_GT(control.RedrawCount(), draws);
    EXPECT_EQ(PickShot(control).pixelColor(40, 8), QColor(0, 0, 255));
    EXPECT_EQ(control.BrushEdited()->ColourRGB(0), kPickBlue);

    // Pen mode: the working pen is one object however often it is read.
    clsGDIPen pen;
    control.Init_Pen(pen);
    // PenEdited hands out the same working pen on every read, an object distinct from the pen
    // passed to Init_Pen.
    EXPECT_EQ(control.PenEdited().get(), control.PenEdited().get());
    EXPECT_NE(control.PenEdited().get(), &pen);
    // Runs posted events before the control and the fake pickers are destroyed.
    QCoreApplication::processEvents();
}

TEST(ctrlDropDownPick, SizeRules)
{
    test::ScopedSettingsFolder settings;
    ctrlDropDownPick control;
    control.show();
    // 500 twips is asked for, yet the width then measures 915 twips, a lower bound; the height
    // becomes 315 twips whatever the 60 pixels asked.
    control.resize(static_cast<int>(std::lround(500 / TwipsPerPixelX())), 60);
    EXPECT_EQ(static_cast<int>(std::lround(control.width() * TwipsPerPixelX())), 915);
    EXPECT_EQ(control.height(), static_cast<int>(std::lround(315 / TwipsPerPixelY())));
    const int h = control.height();
    // The drop button sits at the right edge: x = width - h, y 2, h - 2 wide and h - 3 high.
    EXPECT_EQ(control.DropButton()->geometry(), QRect(control.width() - h, 2, h - 2, h - 3));
    // Without a registered editor the button is off.
    EXPECT_FALSE(control.DropButton()->isEnabled());
    EXPECT_TRUE(control.Enabled());
}
