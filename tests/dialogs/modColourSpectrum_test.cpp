// The colour selector's spectrum colours, against a python reference and the
// cases that pin the rounding of halves.
#include "dialogs/modColourSpectrum.h"

#include "support/PythonOracle.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

// Holds the three channels unpacked from one packed spectrum colour, so a mismatch names the
// channel that differs.
struct SpectrumRgb {
    qint32 r, g, b;
};

// Red is the low byte, green the next, blue the third, and higher bits are dropped. For example
// 4227264 is 192 + 128·256 + 64·65536, which gives r=192, g=128, b=64.
SpectrumRgb SplitSpectrumColour(qint32 colour)
{
    return {colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF};
}

} // namespace

// The python script and HueToColour must agree on every hue from 0 to 360 in steps of 5, at every
// level from 0 to 128 in steps of 8, as packed integers.
TEST(ColourSpectrum, HueToColourMatchesThePythonReference)
{
    // python3's round() rounds halves to even, as the sectors' products must.
    const QByteArray out = test::RunPythonOracle(QStringLiteral(R"(
k = 255 / 60
def hue_to_colour(h, l):
    if h < 60: c = (255, round(k * h), 0)
    elif h < 120: c = (round(k * (120 - h)), 255, 0)
    elif h < 180: c = (0, 255, round(k * (h - 120)))
    elif h < 240: c = (0, round(k * (240 - h)), 255)
    elif h < 300: c = (round(k * (h - 240)), 0, 255)
    elif h < 360: c = (255, 0, round(k * (360 - h)))
    else: c = (0, 0, 0)
    r, g, b = (round(l / 128 * (x - 128) + 128) for x in c)
    return r | (g << 8) | (b << 16)
for h in range(0, 361, 5):
    for l in range(0, 129, 8):
        print(h, l, hue_to_colour(h, l))
)"));
    // Trimming removes the final newline, so the split leaves no empty last line to fail the field
    // check.
    const QList<QByteArray> lines = out.trimmed().split('\n');
    // 73 hues (0..360 step 5) times 17 levels (0..128 step 8).
    ASSERT_EQ(lines.size(), 73 * 17);
    for (const QByteArray& line : lines) {
        // Each line reads "hue level colour".
        const QList<QByteArray> f = line.trimmed().split(' ');
        ASSERT_EQ(f.size(), 3) << line.constData();
        const qint32 hue = f[0].toInt();
        const qint32 level = f[1].toInt();
        SCOPED_TRACE(testing::Message() << hue << "," << level);
        EXPECT_EQ(HueToColour(hue, level), f[2].toInt());
    }
}

// Trace of {30, 64}: the first sector gives c=(255, round(4.25·30)=round(127.5)=128, 0), and the
// factor 64/128=0.5 gives r=round(191.5)=192, g=128, b=round(64)=64. Hue 360 falls outside every
// sector, so it is black at level 128 and pulled to grey 128 at level 0.
TEST(ColourSpectrum, HueToColourCases)
{
    struct Case {
        qint32 hue, level;
        SpectrumRgb rgb;
    };
    const Case cases[] = {
        {0, 128, {255, 0, 0}},     {30, 64, {192, 128, 64}},  {60, 128, {255, 255, 0}},
        {200, 100, {28, 161, 227}}, {359, 127, {254, 1, 5}},   {360, 0, {128, 128, 128}},
        {360, 128, {0, 0, 0}},
        // 8.5 and 25.5: halves go to the even neighbour.
        {2, 128, {255, 8, 0}},      {6, 128, {255, 26, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hue << "," << c.level);
        const SpectrumRgb got = SplitSpectrumColour(HueToColour(c.hue, c.level));
        EXPECT_EQ(got.r, c.rgb.r);
        EXPECT_EQ(got.g, c.rgb.g);
        EXPECT_EQ(got.b, c.rgb.b);
    }
    // The same {30, 64} result checked packed, as 192 | 128<<8 | 64<<16.
    EXPECT_EQ(HueToColour(30, 64), 4227264);
}

// Every sampled pixel must equal HueToColour of the hue and level that ColourSpectrumScale gives
// for that pixel, so the image and the scale cannot drift apart.
TEST(ColourSpectrum, TheImageShowsTheColourOfItsScaleAtEveryPixel)
{
    const QImage& image = ColourSpectrumImage();
    ASSERT_EQ(image.size(), QSize(kColourSpectrumWidth, kColourSpectrumHeight));
    // Built once: the same image every time.
    EXPECT_EQ(&image, &ColourSpectrumImage());
    // Steps of 6 rows and 13 columns sample the image rather than reading every pixel.
    for (qint32 y = 0; y < image.height(); y += 6) {
        for (qint32 x = 0; x < image.width(); x += 13) {
            // Starting at -1 makes an output the scale never wrote show up as a wrong colour.
            qint32 hue = -1, level = -1;
            ColourSpectrumScale(x, y, hue, level);
            const SpectrumRgb want = SplitSpectrumColour(HueToColour(hue, level));
            const QRgb pixel = image.pixel(x, y);
            ASSERT_EQ(qRed(pixel), want.r) << x << "," << y;
            ASSERT_EQ(qGreen(pixel), want.g) << x << "," << y;
            ASSERT_EQ(qBlue(pixel), want.b) << x << "," << y;
        }
    }
    // The corners and edges stand for the scale's ends; outside clamps to them.
    struct Edge {
        // Doubles let the cases name points off the image, which must clamp.
        double x, y;
        qint32 hue, level;
    };
    const Edge edges[] = {
        {0, 0, 0, 128},
        {kColourSpectrumWidth - 1, 0, 360, 128},
        {100, kColourSpectrumHeight - 1, 146, 0},
        {-40, -10, 0, 128},
        {kColourSpectrumWidth + 50, kColourSpectrumHeight + 9, 360, 0},
    };
    for (const Edge& e : edges) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y);
        qint32 hue = -1, level = -1;
        ColourSpectrumScale(e.x, e.y, hue, level);
        EXPECT_EQ(hue, e.hue);
        EXPECT_EQ(level, e.level);
    }
    // The top-left corner maps to hue 0 at level 128, which is pure red.
    const SpectrumRgb red = SplitSpectrumColour(HueToColour(0, 128));
    EXPECT_EQ(image.pixel(0, 0), qRgb(red.r, red.g, red.b));
    // The bottom row is level 0, where every hue reduces to grey 128.
    EXPECT_EQ(image.pixel(77, kColourSpectrumHeight - 1), qRgb(128, 128, 128));
}
