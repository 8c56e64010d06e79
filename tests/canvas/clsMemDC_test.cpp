// The memory context copies pictures pixel for pixel, also pictures of a
// device-pixel ratio other than 1 (a double-density screen).
#include "drawing/clsMemDC.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {
// 40 x 20 device pixels in four quadrants of their own colour, at the ratio.
QImage Quadrants(qreal ratio)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, x < 20 ? (y < 10 ? 0xff0000u : 0x00ff00u) : (y < 10 ? 0x0000ffu : 0xffff00u));
    }
    return image;
}
} // namespace

TEST(clsMemDC, CopiesPicturesOfAnyPixelRatioInDevicePixels)
{
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage picture = Quadrants(ratio);
        clsMemDC dc;
        ASSERT_NE(dc.CreateMemoryDCFromPicBox(picture), nullptr);
        EXPECT_EQ(dc.WidthPX(), 40);
        EXPECT_EQ(dc.HeightPx(), 20);
        for (const QPoint p : {QPoint(5, 5), QPoint(35, 5), QPoint(5, 15), QPoint(35, 15), QPoint(39, 19)})
            EXPECT_EQ(dc.MemDC()->pixel(p), picture.pixel(p)) << p.x() << "," << p.y();

        // Back into a picture of the same ratio, at a place in device pixels.
        QImage target(60, 30, QImage::Format_RGB32);
        target.setDevicePixelRatio(ratio);
        target.fill(Qt::black);
        dc.CopyWholeBlockToHDC(target, 10, 5, false);
        EXPECT_EQ(target.pixel(9, 5), 0xff000000u);
        EXPECT_EQ(target.pixel(10, 5), picture.pixel(0, 0));
        EXPECT_EQ(target.pixel(49, 24), picture.pixel(39, 19));
        EXPECT_EQ(target.pixel(50, 24), 0xff000000u);
        EXPECT_EQ(target.pixel(49, 25), 0xff000000u);
        // The block copy of a part, and the clearing, count device pixels too.
        QImage part(60, 30, QImage::Format_RGB32);
        part.setDevicePixelRatio(ratio);
        part.fill(Qt::black);
        dc.CopyBlockToHDC(part, 20, 10, 20, 10, 0, 0, false);
        EXPECT_EQ(part.pixel(0, 0), picture.pixel(20, 10));
        EXPECT_EQ(part.pixel(19, 9), picture.pixel(39, 19));
        EXPECT_EQ(part.pixel(20, 9), 0xff000000u);
        dc.ClearDC(part);
        EXPECT_EQ(part.pixel(39, 19), 0xffffffffu);
        EXPECT_EQ(part.pixel(40, 19), 0xff000000u);
    }
}
