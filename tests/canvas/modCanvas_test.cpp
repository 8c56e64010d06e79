/*
 * Unit tests for the canvas and graph helpers: packing colours into 32-bit integers and converting
 * them to and from QColor, the inclusive area hit test, axis tick spacing, the value with
 * deviation text, and text measurement through a DrawingContext. The measurement tests draw on
 * small QImages, first with a fixed measurer and then with real fonts at several scales and
 * resolutions, so results can be compared in millimetres.
 */
#include "drawing/clsAreaSg.h"
#include "drawing/modCanvas.h"
#include "drawing/modQGraph.h"
#include "support/CanvasTestSupport.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace sorvala;

TEST(modCanvas, ColourBytesKeepTheirPositions)
{
    // The first byte lands in the lowest eight bits and the fourth in the highest, which
    // ColourSetAlpha treats as alpha.
    EXPECT_EQ(ColourFromBytes(0x11, 0x22, 0x33, 0x44), 0x44332211);
    EXPECT_EQ(static_cast<quint32>(ColourFromBytes(0xFF, 0, 0, 0xFF)), 0xFF0000FFu);
    EXPECT_EQ(static_cast<quint32>(ColourSetAlpha(0x00332211, 0x80)), 0x80332211u);
    EXPECT_EQ(ColourSetAlpha(static_cast<qint32>(0xFF332211u), 0), 0x00332211);

    quint8 r = 0, g = 0, b = 0;
    // The result is the input with its alpha byte cleared, and red comes from the lowest byte:
    // 0x80112233 gives r 0x33 and b 0x11.
    EXPECT_EQ(ColourSplitRGB(static_cast<qint32>(0x80112233u), r, g, b), 0x00112233);
    EXPECT_EQ(r, 0x33);
    EXPECT_EQ(g, 0x22);
    EXPECT_EQ(b, 0x11);
    ColourGetRGB(0x00C0B0A0, r, g, b);
    EXPECT_EQ(r, 0xA0);
    EXPECT_EQ(g, 0xB0);
    EXPECT_EQ(b, 0xC0);
    RectF rect{1, 2, 3, 4};
    ClearRectF(rect);
    EXPECT_EQ(rect.X + rect.Y + rect.Width + rect.Height, 0.0f);
}

TEST(modCanvas, QtColoursComeFromTheLowestByteAsRed)
{
    EXPECT_EQ(QColorFromColour(static_cast<qint32>(0xFF0000FFu)), QColor(255, 0, 0, 255));
    EXPECT_EQ(QColorFromColour(static_cast<qint32>(0x80FF0000u)), QColor(0, 0, 255, 128));
    // The alpha byte here is zero, yet the colour is opaque, so the RGB variant ignores the top
    // byte.
    EXPECT_EQ(QColorFromColourRGB(0x0000FF00), QColor(0, 255, 0, 255));
    EXPECT_EQ(static_cast<quint32>(ColourFromQColor(QColor(1, 2, 3, 4))), 0x04030201u);
}

TEST(modCanvas, AreaContainsPointIncludesEdgesAndCorners)
{
    const clsAreaSg area(1.5f, 2.5f, 10, 20);
    struct Case {
        float x, y;
        bool inside;
    };
    // The area spans x 1.5 to 11.5 and y 2.5 to 22.5; each corner counts as inside, while points
    // 0.01 beyond an edge do not.
    const Case cases[] = {{1.5f, 2.5f, true}, {11.5f, 22.5f, true}, {11.5f, 2.5f, true}, {1.5f, 22.5f, true},
                          {6, 12, true}, {1.49f, 12, false}, {11.51f, 12, false}, {6, 22.51f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(AreaContainsPoint(area, c.x, c.y), c.inside);
    }
}

TEST(modQGraph, TickSpacingTable)
{
    struct Case {
        float min, max;
        bool ok;
        float step, first;
    };
    const Case cases[] = {
        {0, 10, true, 1, 0},        // raw step 1, order 0, nice 1
        {0, 25, true, 4, 0},        // log10 2.5 ≈ 0.4 rounds to 0: nice 4
        {0, 35, true, 10, 0},       // log10 3.5 ≈ 0.54 rounds to 1: mantissa 0.35, nice 1
        {-7, 3, true, 1, -7},
        {-7.5f, 2.5f, true, 1, -8}, // the first tick rounds towards minus infinity
        {0, 0.15f, true, 0.02f, 0}, // order −2, mantissa 1.5 → 2
        {100, 1100, true, 100, 100},
        {10, 0, true, 1, 10},       // reversed: negative mantissa gives nice 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
        // The outputs start at -1 so that a case which never writes them fails.
        float step = -1, first = -1;
        EXPECT_EQ(QGraphCalcTickSpacing(c.min, c.max, step, first), c.ok);
        EXPECT_FLOAT_EQ(step, c.step);
        EXPECT_FLOAT_EQ(first, c.first);
    }
    // Equal bounds return false and leave both outputs untouched.
    float step = 123, first = 456;
    EXPECT_FALSE(QGraphCalcTickSpacing(5, 5, step, first));
    EXPECT_EQ(step, 123);
    EXPECT_EQ(first, 456);
}

TEST(modQGraph, OrderOfMagnitudeRoundsHalvesToEvenAndNiceMantissaSteps)
{
    bool ok = false;
    EXPECT_EQ(OrderOfMagnitude(2.5f, &ok), 0);
    EXPECT_TRUE(ok);
    // The sign is dropped: log10 3500 is about 3.54, which rounds to 4.
    EXPECT_EQ(OrderOfMagnitude(-3500.0f, &ok), 4); // log10 3.54 → 4
    EXPECT_EQ(OrderOfMagnitude(0.001f, &ok), -3);
    EXPECT_EQ(OrderOfMagnitude(0.0f, &ok), 0);
    EXPECT_FALSE(ok);
    // Each bound is inclusive: 1.0 stays 1, 4.0 stays 4 and 5.0 stays 5, while 1.01 becomes 2 and
    // 5.1 becomes 10.
    const float mantissas[] = {0.5f, 1.0f, 1.01f, 2.0f, 3.9f, 4.0f, 4.5f, 5.0f, 5.1f};
    const qint32 nice[] = {1, 1, 2, 2, 4, 4, 5, 5, 10};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(NiceTickMantissa(mantissas[i]), nice[i]) << mantissas[i];
}

TEST(modCanvas, ValueStdRsdTextTable)
{
    // Texts with numbers take the user's decimal separator; this table is written for ".".
    test::ScopedLocale cLocale(QLocale::c());
    struct Case {
        float value, std, rsd;
        const char* units;
        QString expected;
    };
    // A zero deviation gives only the value and its units, while a negative one is still printed.
    // Empty units leave no trailing space, and the precision follows the size: 12.3 and 0.0500,
    // deviation 2.50.
    const Case cases[] = {
        {12.3f, 2.5f, 20.3f, "mJ", QStringLiteral("12.3 mJ\t\u00B1 2.50 mJ\t (20.3%)")},
        {12.3f, 0.0f, 20.3f, "mJ", QStringLiteral("12.3 mJ")},
        {12.3f, -2.5f, 20.3f, "mJ", QStringLiteral("12.3 mJ\t\u00B1 -2.50 mJ\t (20.3%)")},
        {0.05f, 0.01f, 20.0f, "", QStringLiteral("0.0500\t\u00B1 0.0100\t (20.0%)")},
        {1234.0f, 0.0f, 0.0f, "", QStringLiteral("1234")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(ValueStdRsdText(c.value, c.std, c.rsd, QString::fromLatin1(c.units)), c.expected);
    }
}

TEST(modCanvas, MeasureTextAddsPaddingAndUsesTheContextsMeasurer)
{
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    test::FixedTextMeasurer fixed;
    // The fixed measurer replaces font metrics, so the expected sizes come from it alone.
    DrawingContext dc(painter, 1.0f, &fixed);
    float w = 0, h = 0;
    // Padding is added on both sides: for empty text, a padding of 1.5 by 2.0 gives 3 by 4.
    MeasureTextGdip(dc, QStringLiteral("abc"), TextStyle(), 1.0f, 0.5f, w, h, 0, 0);
    EXPECT_FLOAT_EQ(w, 8.0f);
    EXPECT_FLOAT_EQ(h, 6.0f);
    // With no padding, the two lines separated by CRLF measure 8 by 10.
    MeasureTextGdip(dc, QStringLiteral("ab\r\ncdef"), TextStyle(), 0, 0, w, h, 0, 0);
    EXPECT_FLOAT_EQ(w, 8.0f);
    EXPECT_FLOAT_EQ(h, 10.0f);
    MeasureTextGdip(dc, QString(), TextStyle(), 1.5f, 2.0f, w, h, 0, 0);
    EXPECT_FLOAT_EQ(w, 3.0f);
    EXPECT_FLOAT_EQ(h, 4.0f);
}

// A point-size text has the same size in millimetres at every device scale and
// resolution: 8 points of Liberation Sans (for "Arial") are about 3.2 mm per line.
TEST(modCanvas, RealMeasurementIsTheSameInMillimetresOnEveryDevice)
{
    struct Device {
        double pixelsPerMm;
        int dotsPerMetre;
    };
    const Device devices[] = {{4.0, 3780}, {10.0, 3780}, {25.0, 3780}, {10.0, 11811}, {47.24, 47244}};
    TextStyle style;
    style.PointSize = 8.0f;
    const QString text = QStringLiteral("Shear stress 12.3 kPa");
    QSizeF reference;
    for (const Device& d : devices) {
        SCOPED_TRACE(testing::Message() << d.pixelsPerMm << " px/mm at " << d.dotsPerMetre << " dots/m");
        QImage image(20, 20, QImage::Format_ARGB32);
        image.setDotsPerMeterX(d.dotsPerMetre);
        image.setDotsPerMeterY(d.dotsPerMetre);
        QPainter painter(&image);
        // Scaling by pixels per millimetre makes one painter unit one millimetre, so sizes should
        // not change with the device.
        painter.scale(d.pixelsPerMm, d.pixelsPerMm);
        DrawingContext dc(painter);
        float w = 0, h = 0;
        MeasureTextGdip(dc, text, style, 0, 0, w, h, 0, 0);
        // 8 points is 8 × 25.4 / 72 ≈ 2.82 mm; times a line spacing of 1.15 that is about 3.25 mm,
        // allowed to differ by 0.25.
        EXPECT_NEAR(h, 8.0 * 25.4 / 72.0 * 1.15, 0.25);
        if (reference.isEmpty()) {
            reference = QSizeF(w, h);
        } else {
            // Each later device must stay within 4% of the first device's width and height.
            EXPECT_NEAR(w, reference.width(), reference.width() * 0.04);
            EXPECT_NEAR(h, reference.height(), reference.height() * 0.04);
        }
        // Wrapping at a third of the width makes several lines.
        float wrappedW = 0, wrappedH = 0;
        // The ninth argument is a wrap width; the wrapped text must fit it within 0.01 and take at
        // least 2.5 line heights.
        MeasureTextGdip(dc, text, style, 0, 0, wrappedW, wrappedH, w / 3.0f, 0);
        EXPECT_LE(wrappedW, w / 3.0f + 0.01f);
        EXPECT_GE(wrappedH, 2.5f * h);
    }
}
