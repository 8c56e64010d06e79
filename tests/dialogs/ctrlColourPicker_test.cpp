// The colour selector driven offscreen: the colour property, the bars and a
// press or drag on the spectrum, probed against the pixels shown.
#include "dialogs/ctrlColourPicker.h"

#include "dialogs/modColourSpectrum.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

// Reads the three value labels in bar order 0 to 2, so one comparison checks every number shown
// beside the bars.
QStringList PickerNumbers(const ctrlColourPicker& picker)
{
    return {picker.ValueLabel(0)->text(), picker.ValueLabel(1)->text(), picker.ValueLabel(2)->text()};
}

// Bar values in the same order; the first test shows bar 0 holds the colour's low byte (255 gives
// 255, 0, 0).
QList<int> PickerBars(const ctrlColourPicker& picker)
{
    return {picker.Bar(0)->value(), picker.Bar(1)->value(), picker.Bar(2)->value()};
}

// Delivers the event synchronously with sendEvent, so the picker's colour can be read straight
// after, with no event loop. Press and release name the left button as the one that changed; a
// move names none, and `buttons` says whether the left one is held during it.
void SendSpectrumMouse(QWidget* spectrum, QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), spectrum->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(spectrum, &event);
}

} // namespace

TEST(ctrlColourPicker, TheColourPropertyShowsAndRoundTrips)
{
    ctrlColourPicker picker;
    // 255 sits in the low byte, so bar 0 goes to 255 and the sample turns pure red: the low byte
    // is red.
    picker.Colour(255);
    EXPECT_EQ(picker.Colour(), 255);
    EXPECT_EQ(PickerBars(picker), (QList<int>{255, 0, 0}));
    EXPECT_EQ(PickerNumbers(picker), (QStringList{"255", "0", "0"}));
    EXPECT_EQ(picker.Sample()->palette().color(QPalette::Window), QColor(255, 0, 0));

    picker.Colour(-5);
    // A negative colour is not kept: -5 reads back as 0, black.
    EXPECT_EQ(picker.Colour(), 0);
    EXPECT_EQ(PickerBars(picker), (QList<int>{0, 0, 0}));
    EXPECT_EQ(picker.Sample()->palette().color(QPalette::Window), QColor(0, 0, 0));

    for (qint32 colour : {0x123456, 0xFFFFFF, 4227264, 0x00FF01, 1}) {
        SCOPED_TRACE(colour);
        picker.Colour(colour);
        EXPECT_EQ(picker.Colour(), colour);
        // Each byte lands on its own bar, low byte first: 4227264 is 0x4080C0, so the bars read
        // 192, 128, 64.
        EXPECT_EQ(PickerBars(picker), (QList<int>{colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF}));
    }
    // A bar the user moves makes the colour its three bytes.
    picker.Colour(0x102030);
    // Only byte 1 is replaced: 200 is 0xC8, so 0x102030 becomes 0x10C830 while bytes 0 and 2 stay.
    picker.Bar(1)->setValue(200);
    EXPECT_EQ(picker.Colour(), 0x10C830);
    EXPECT_EQ(picker.ValueLabel(1)->text(), QStringLiteral("200"));
    // The fourth byte goes whenever a bar moves.
    picker.Colour(0x01000000 | 0x0000FF);
    picker.Colour(0x01000000 | 0x00FF00);
    // Moving bars 0 and 1 rebuilds the colour from the three bars, so 0x0100FF00 reads back
    // without its top byte.
    EXPECT_EQ(picker.Colour(), 0x00FF00);
}

TEST(ctrlColourPicker, APressGivesTheColourOfThePixelUnderIt)
{
    ctrlColourPicker picker;
    picker.show();
    // Showing and processing events lets the spectrum be laid out and painted before it is
    // grabbed.
    QApplication::processEvents();
    const QImage shown = picker.Spectrum()->grab().toImage();
    // The probe points are read from this image, so its size must match the spectrum constants or
    // a pixel lookup could fall outside it.
    ASSERT_EQ(shown.size(), QSize(kColourSpectrumWidth, kColourSpectrumHeight));
    const QPoint points[] = {{0, 0}, {31, 7}, {124, 24}, {200, 40}, {247, 0}, {90, 48}, {246, 47}};
    for (const QPoint& p : points) {
        SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
        SendSpectrumMouse(picker.Spectrum(), QEvent::MouseButtonPress, p, Qt::LeftButton);
        SendSpectrumMouse(picker.Spectrum(), QEvent::MouseButtonRelease, p, Qt::NoButton);
        const QRgb pixel = shown.pixel(p);
        // Packs the pixel the same way as the property: red in the low byte, green next, blue in
        // byte 2.
        EXPECT_EQ(picker.Colour(), qRed(pixel) | (qGreen(pixel) << 8) | (qBlue(pixel) << 16));
    }
    // The corner is pure red, the bottom edge mid-grey.
    SendSpectrumMouse(picker.Spectrum(), QEvent::MouseButtonPress, QPoint(0, 0), Qt::LeftButton);
    EXPECT_EQ(picker.Colour(), 0x0000FF);
    SendSpectrumMouse(picker.Spectrum(), QEvent::MouseButtonPress, QPoint(150, kColourSpectrumHeight - 1),
                      Qt::LeftButton);
    EXPECT_EQ(picker.Colour(), 0x808080);

    // A drag beyond the edges keeps to them; a move without a button changes nothing.
    SendSpectrumMouse(picker.Spectrum(), QEvent::MouseButtonPress, QPoint(100, 20), Qt::LeftButton);
    // With the left button held, a point above and left of the spectrum is pulled back to the
    // top-left edge.
    SendSpectrumMouse(picker.Spectrum(), QEvent::MouseMove, QPoint(-30, -30), Qt::LeftButton);
    EXPECT_EQ(picker.Colour(), HueToColour(0, 128));
    // Far below and right, the point is pulled to the bottom-right edge, giving the colour for hue
    // 360 at level 0.
    SendSpectrumMouse(picker.Spectrum(), QEvent::MouseMove, QPoint(900, 300), Qt::LeftButton);
    EXPECT_EQ(picker.Colour(), HueToColour(360, 0));
    SendSpectrumMouse(picker.Spectrum(), QEvent::MouseButtonRelease, QPoint(900, 300), Qt::NoButton);
    SendSpectrumMouse(picker.Spectrum(), QEvent::MouseMove, QPoint(10, 10), Qt::NoButton);
    EXPECT_EQ(picker.Colour(), HueToColour(360, 0));
}

TEST(ctrlColourPicker, KeepsItsSize)
{
    ctrlColourPicker picker;
    const QSize size = picker.size();
    // The size is in units of 1/1440 inch scaled by logical DPI: at 96 dpi, 4672 × 96 / 1440 =
    // 311.47 rounds to 311 wide, and the height is 96.
    EXPECT_EQ(size.width(), qRound(4672.0 * picker.logicalDpiX() / 1440.0));
    EXPECT_EQ(size.height(), qRound(1440.0 * picker.logicalDpiY() / 1440.0));
    // The resize request is refused; the picker keeps its own fixed size.
    picker.resize(500, 500);
    EXPECT_EQ(picker.size(), size);
    // Every part lies inside.
    for (QWidget* part : {picker.Spectrum(), picker.Sample(), static_cast<QWidget*>(picker.Bar(2)),
                          static_cast<QWidget*>(picker.ValueLabel(2))})
        EXPECT_TRUE(picker.rect().contains(part->geometry())) << part->objectName().toStdString();
    picker.Colour(0x3366CC);
    const QString out = QStringLiteral(SORVALA_TEST_OUTPUT_DIR);
    // mkpath creates the output folder if it is missing, so the save below has somewhere to write.
    ASSERT_TRUE(QDir().mkpath(out));
    EXPECT_TRUE(picker.grab().save(out + QStringLiteral("/ctrl-colour-picker.png")));
}
