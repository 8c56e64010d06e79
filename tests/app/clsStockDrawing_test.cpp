/*
 * Tests the colour palette and the stock drawing objects. The first 48 colours are fixed and
 * follow a group rule that fixedEntryByRule rebuilds independently. The next 24 are series
 * colours, taken from a source function or from defaults. Indexes are reduced modulo 96, and
 * negative ones give white. Stock pens and brushes are shared objects, while NewPen and NewBrush
 * make fresh ones. The application object holds one palette, which ReleaseApp replaces.
 */
#include "app/clsApplication.h"
#include "settings/clsApplicationOptions.h"
#include "drawing/clsStockDrawing.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"

#include <gtest/gtest.h>

using namespace sorvala;

namespace {
// Red goes in the lowest byte, green in the next and blue in the third: rgb(255, 0, 0) is 0x0000FF
// and rgb(0, 0, 255) is 0xFF0000.
qint32 rgb(int r, int g, int b)
{
    return r | (g << 8) | (b << 16);
}

// The fixed entries from their rule: six hue groups of eight, the hue's channels
// at 255, 64, 128, 192 and then lightened, then a grey of the group's own.
qint32 fixedEntryByRule(qint32 index)
{
    // Index 13 gives group 1 and step 5.
    const int group = index / 8;
    const int k = index % 8;
    const int greys[6][3] = {{0, 0, 0}, {64, 64, 64}, {128, 128, 128}, {200, 199, 198}, {222, 221, 220},
                             {255, 255, 255}};
    // The eighth step of each group is its grey rather than a hue shade.
    if (k == 7)
        return rgb(greys[group][0], greys[group][1], greys[group][2]);
    // Which of red, green, blue carry the hue.
    const bool hue[6][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}};
    // Traced for index 13: group 1 sets red and green, and step 5 gives them 255 and blue 128, so
    // rgb(255, 255, 128).
    const int hueLevel[7] = {255, 64, 128, 192, 255, 255, 255};
    const int otherLevel[7] = {0, 0, 0, 0, 64, 128, 192};
    int c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = hue[group][i] ? hueLevel[k] : otherLevel[k];
    return rgb(c[0], c[1], c[2]);
}
} // namespace

TEST(clsStockDrawing, FixedPaletteFollowsTheGroupRule)
{
    const clsStockDrawing palette;
    for (qint32 i = 0; i < 48; ++i) {
        SCOPED_TRACE(i);
        qint32 index = i;
        // The index is passed by reference. For in-range indexes it must come back unchanged, as
        // the next check shows.
        EXPECT_EQ(palette.Colour_RGB(index), fixedEntryByRule(i));
        EXPECT_EQ(index, i);
    }
}

TEST(clsStockDrawing, IndexesWrapModulo96AndNegativesGiveWhite)
{
    const clsStockDrawing palette;
    struct Case {
        qint32 index;
        qint32 colour;
        qint32 reduced;
    };
    const qint32 white = rgb(255, 255, 255);
    const qint32 red = rgb(255, 0, 0);
    // The index is reduced with a remainder that keeps its sign. So -97 gives -1 (white), -96
    // gives 0 (red), and 145 gives 49, the second series default. Index 47 is the grey of the last
    // group, which is white, and every index from 72 to 95 is white too.
    const Case cases[] = {
        {96, red, 0},  {192, red, 0},   {-1, white, -1}, {-96, red, 0},     {-97, white, -1},
        {47, white, 47}, {72, white, 72}, {95, white, 95}, {48, 0x0000FF, 48}, {71, 0x969696, 71},
        {96 + 49, 0x008000, 49}, {-50, white, -50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        qint32 index = c.index;
        EXPECT_EQ(palette.Colour_RGB(index), c.colour);
        EXPECT_EQ(index, c.reduced);
    }
    qint32 zero = 0;
    // Colour returns the RGB value with the top byte set to 0xFF.
    EXPECT_EQ(static_cast<quint32>(palette.Colour(zero)), 0xFF0000FFu);
}

TEST(clsStockDrawing, SeriesColoursComeFromTheSourceWithDefaultsWithoutOne)
{
    clsStockDrawing palette;
    // The defaults for indexes 48 to 71, used while no source is set.
    const qint32 defaults[24] = {0x0000FF, 0x008000, 0xFF00FF, 0xFF0000, 0x000080, 0x00FF00, 0x800080, 0x800000,
                                 0x404000, 0xFFFF00, 0xCCFFCC, 0x99FFFF, 0xFFCC99, 0xCC99FF, 0xFF99CC, 0x99CCFF,
                                 0xFF6633, 0xCCCC33, 0x00CC99, 0x00CCFF, 0x0099FF, 0x0066FF, 0x996666, 0x969696};
    for (qint32 i = 0; i < 24; ++i) {
        qint32 index = 48 + i;
        EXPECT_EQ(palette.Colour_RGB(index), defaults[i]) << i;
    }
    // The source gets the series number (index minus 48). For index 53 it returns 0xAB000032, and
    // the palette clears the top byte, leaving 50.
    palette.SetSeriesColourSource([](qint32 i) { return static_cast<qint32>(0xAB000000u) | (i * 10); });
    qint32 index = 48 + 5;
    EXPECT_EQ(palette.Colour_RGB(index), 50); // the highest byte is always cleared
    index = 71;
    // Index 71 is series 23, giving 230 (0xE6); Colour then sets the top byte to 0xFF.
    EXPECT_EQ(static_cast<quint32>(palette.Colour(index)), 0xFF0000E6u);
    // Clearing the source brings the defaults back.
    palette.SetSeriesColourSource(nullptr);
    index = 48;
    EXPECT_EQ(palette.Colour_RGB(index), 0x0000FF);
}

TEST(clsStockDrawing, StockPensAndBrushes)
{
    const clsStockDrawing stock;
    // Pens 0 to 5 use the step-7 colour of each group, and pens 6 to 10 use other fixed entries.
    const qint32 penColours[11] = {7, 15, 23, 31, 39, 47, 0, 16, 32, 8, 40};
    for (qint32 i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        const std::shared_ptr<clsGDIPen> pen = stock.StockPen(i);
        ASSERT_TRUE(pen);
        EXPECT_EQ(pen->ColourIndex(), penColours[i]);
        EXPECT_FLOAT_EQ(pen->PenWidth(), 0.3f);
        EXPECT_EQ(pen->PenDashStyle(), 0);
        EXPECT_EQ(pen->StartArrow() + pen->EndArrow(), 0);
        EXPECT_FALSE(pen->AllowArrows());
    }
    const qint32 brushColours[12] = {7, 15, 23, 31, 39, 47, 32, 16, 0, 24, 40, 30};
    for (qint32 i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const std::shared_ptr<clsGDIBrush> brush = stock.StockBrush(i, false);
        ASSERT_TRUE(brush);
        EXPECT_EQ(brush->ColourIndex(0), brushColours[i]);
        EXPECT_EQ(brush->ColourIndex(1), 0);
        EXPECT_EQ(brush->BrushIndex(), 0);
        EXPECT_EQ(brush->BrushMode(), 0);
    }
    qint32 paleCyan = 30;
    // Index 30 is group 3 (green and blue) at step 6: 255 on the hue channels and 192 on red.
    EXPECT_EQ(stock.Colour_RGB(paleCyan), rgb(192, 255, 255));
    // Stock numbers past 10 for pens and past 11 for brushes, or negative ones, give null.
    EXPECT_FALSE(stock.StockPen(11));
    EXPECT_FALSE(stock.StockPen(-1));
    EXPECT_FALSE(stock.StockBrush(12, true));

    // The same brush object comes back for a stock number, and each call applies its gradient
    // argument to it. So the second call, with false, turns gradients off for the first holder
    // too.
    const std::shared_ptr<clsGDIBrush> first = stock.StockBrush(2, true);
    EXPECT_TRUE(first->ShowGradients());
    const std::shared_ptr<clsGDIBrush> second = stock.StockBrush(2, false);
    EXPECT_EQ(first, second);
    EXPECT_FALSE(first->ShowGradients());
}

TEST(clsStockDrawing, NewPenOffersNoArrowsAndNewBrushTakesItsSettings)
{
    // The arrow values 1 and 5 are stored, yet AllowArrows stays false.
    const std::shared_ptr<clsGDIPen> pen = clsStockDrawing::NewPen(33, 0.7f, 2, 1, 5);
    EXPECT_EQ(pen->ColourIndex(), 33);
    EXPECT_FLOAT_EQ(pen->PenWidth(), 0.7f);
    EXPECT_EQ(pen->PenDashStyle(), 2);
    EXPECT_EQ(pen->StartArrow(), 1);
    EXPECT_EQ(pen->EndArrow(), 5);
    EXPECT_FALSE(pen->AllowArrows());
    // The arguments are gradients, brush index, brush mode, then the two colour indexes.
    const std::shared_ptr<clsGDIBrush> brush = clsStockDrawing::NewBrush(false, 4, 2, 11, 12);
    EXPECT_FALSE(brush->ShowGradients());
    EXPECT_EQ(brush->BrushIndex(), 4);
    EXPECT_EQ(brush->BrushMode(), 2);
    EXPECT_EQ(brush->ColourIndex(0), 11);
    EXPECT_EQ(brush->ColourIndex(1), 12);
}

TEST(clsStockDrawing, TheApplicationSharesOneSetOfStockObjects)
{
    // Releasing first makes the test start from a fresh application object whatever earlier tests
    // changed.
    ReleaseApp();
    EXPECT_EQ(App().StockPen(3), App().StockPen(3));
    qint32 index = 96 + 16;
    // 112 reduces to 16, which is group 2 (green) at step 0.
    EXPECT_EQ(App().Colour_RGB(index), rgb(0, 255, 0));
    EXPECT_EQ(index, 16);
    // The change to the shared pen is seen by every later caller until ReleaseApp makes new stock
    // objects, which is why the width returns to 0.3.
    App().StockPen(6)->PenWidth(1.0f); // a change shows for every later caller
    EXPECT_FLOAT_EQ(App().StockPen(6)->PenWidth(), 1.0f);
    ReleaseApp();
    EXPECT_FLOAT_EQ(App().StockPen(6)->PenWidth(), 0.3f);
}

// The palette's series colours are the user's options, read at every lookup.
TEST(clsStockDrawing, SeriesColoursFollowTheOptions)
{
    sorvala::ReleaseApp();
    sorvala::clsApplication& app = sorvala::App();
    // Series colours 0 and 23 in the options appear at palette indexes 48 and 71, read at lookup
    // time.
    app.Opts().SeriesColour(0, 0x00123456);
    app.Opts().SeriesColour(23, 0x00654321);
    qint32 first = 48;
    qint32 last = 71;
    EXPECT_EQ(app.StockDrawing().Colour_RGB(first), 0x00123456);
    EXPECT_EQ(app.StockDrawing().Colour_RGB(last), 0x00654321);
    // Releasing again stops the changed options from reaching later tests.
    sorvala::ReleaseApp();
}
