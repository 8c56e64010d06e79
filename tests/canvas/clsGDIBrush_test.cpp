/*
 * Checks clsGDIBrush fills on millimetre canvases: solid, gradient and hatch modes, palette
 * colours against explicit colours, polygon fills, cloning and XML save and load. Each test builds
 * a fresh brush, sets its mode, index and two colour entries, and draws into a small MmCanvas. It
 * then reads single pixels with at() or tests whether anything was inked with inkBounds(). The
 * expected colours rest on palette entry 0 drawing red and entry 32 drawing blue, as the named
 * constants say. The hatch tests also compare every drawn pixel with the rows HatchPattern
 * returns.
 */
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/modCanvas.h"
#include "drawing/modHatchPatterns.h"
#include "support/CanvasTestSupport.h"
#include "foundation/modXML.h"

#include <gtest/gtest.h>

#include <QSet>

#include <bitset>

using namespace sorvala;
using test::MmCanvas;
using test::near;

namespace {
// Expected readings: kPaletteRed draws as kBrushRed and kPaletteBlue as kBrushBlue. Any pixel the
// brush leaves alone reads kBrushWhite.
const QColor kBrushRed(255, 0, 0);
const QColor kBrushBlue(0, 0, 255);
const QColor kBrushWhite(255, 255, 255);
constexpr qint32 kPaletteRed = 0;
constexpr qint32 kPaletteBlue = 32;
} // namespace

// A default brush draws palette colour 0 as a solid, opaque fill. The probe at (15, 15) lies
// outside the rectangle, so it must keep the background.
TEST(clsGDIBrush, NewBrushFillsSolidPaletteColourZeroOpaque)
{
    MmCanvas canvas(20, 20);
    clsGDIBrush brush;
    EXPECT_TRUE(brush.ShowGradients());
    brush.DrawRectangle(canvas.dc(), clsAreaSg(2, 2, 10, 10));
    EXPECT_EQ(canvas.at(5, 5), kBrushRed);
    EXPECT_EQ(canvas.at(15, 15), kBrushWhite);
}

TEST(clsGDIBrush, ExplicitColoursAndAlpha)
{
    clsGDIBrush brush;
    // Setting an explicit colour switches the brush to explicit colours. ColourRGBA then reports
    // that colour with an opaque alpha byte on top, so 0x00123456 comes back as 0xFF123456.
    brush.ColourRGB(1, 0x00123456);
    EXPECT_TRUE(brush.UseColourRGB());
    EXPECT_EQ(brush.ColourRGB(1), 0x00123456);
    EXPECT_EQ(static_cast<quint32>(brush.ColourRGBA(1)), 0xFF123456u);

    // The first explicit colour is still 0: a solid fill draws nothing visible.
    MmCanvas canvas(20, 20);
    brush.DrawRectangle(canvas.dc(), clsAreaSg(2, 2, 10, 10));
    EXPECT_TRUE(canvas.inkBounds().isEmpty());

    clsGDIBrush palette;
    palette.ColourIndex(0, 5); // (255, 128, 128)
    // Setting Alpha on a palette entry turns that entry explicit. (255, 128, 128) at alpha 128
    // reads back as 0x808080FF: alpha sits in the top byte and red in the lowest, so ColourRGB
    // strips the alpha to 0x008080FF.
    palette.Alpha(0, 128);
    EXPECT_TRUE(palette.UseColourRGB());
    EXPECT_EQ(static_cast<quint32>(palette.ColourRGBA(0)), 0x808080FFu);
    EXPECT_EQ(palette.ColourRGB(0), 0x008080FF);
    // Only entry 0 became explicit: entry 1 is still transparent black.
    EXPECT_EQ(palette.ColourRGBA(1), 0);
    // Only entries 0 and 1 exist, so index 2 or -1 throws std::out_of_range.
    EXPECT_THROW(palette.ColourIndex(2, 1), std::out_of_range);
    EXPECT_THROW((void)palette.ColourRGBA(-1), std::out_of_range);
}

// Each row gives a mode and an index and says whether any ink should appear. Mode 1 takes a
// gradient direction and mode 2 a hatch style. A gradient with direction 4, a hatch style outside
// 0..52, and mode 3 all leave the canvas empty.
TEST(clsGDIBrush, ModesThatMakeNoBrushFillNothing)
{
    struct Case {
        const char* what;
        qint32 mode, index;
        bool explicitColours;
        bool fills;
    };
    const Case cases[] = {
        {"gradient, palette, direction 4", 1, 4, false, false},
        {"gradient, explicit, direction 4", 1, 4, true, false},
        {"gradient, palette, direction 3", 1, 3, false, true},
        {"hatch, palette, style 52", 2, 52, false, true},
        {"hatch, palette, style 53 (no pattern)", 2, 53, false, false},
        {"hatch, palette, style 54", 2, 54, false, false},
        {"hatch, palette, style -1", 2, -1, false, false},
        {"mode 3", 3, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clsGDIBrush brush;
        brush.BrushMode(c.mode);
        brush.BrushIndex(c.index);
        // The explicit values are red and blue in the same low-byte-red order, so the two gradient
        // rows differ only in where the colours come from.
        if (c.explicitColours) {
            brush.ColourRGB(0, 0x000000FF);
            brush.ColourRGB(1, 0x00FF0000);
        } else {
            brush.ColourIndex(0, kPaletteRed);
            brush.ColourIndex(1, kPaletteBlue);
        }
        MmCanvas canvas(20, 20);
        brush.DrawRectangle(canvas.dc(), clsAreaSg(2, 2, 10, 10));
        EXPECT_EQ(!canvas.inkBounds().isEmpty(), c.fills);
    }
}

// Each direction is told apart by where the first colour (red) and the second colour (blue)
// appear. Direction 0 runs left to right, 1 top to bottom, 2 from top-left to bottom-right, and 3
// from top-right to bottom-left.
TEST(clsGDIBrush, GradientRunsFromFirstToSecondColourInItsDirection)
{
    struct Case {
        const char* what;
        qint32 direction;
        QPointF firstEnd, secondEnd; // probes near the two ends, in mm
    };
    // Rectangle (10, 10, 100, 40).
    const Case cases[] = {
        {"horizontal", 0, {10.2, 30}, {109.8, 30}},
        {"vertical", 1, {60, 10.2}, {60, 49.8}},
        {"forward diagonal", 2, {10.2, 10.2}, {109.8, 49.8}},
        {"backward diagonal", 3, {109.8, 10.2}, {10.2, 49.8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MmCanvas canvas(120, 60);
        clsGDIBrush brush;
        brush.BrushMode(1);
        brush.BrushIndex(c.direction);
        brush.ColourIndex(0, kPaletteRed);
        brush.ColourIndex(1, kPaletteBlue);
        // The rectangle covers x 10..110 and y 10..50, so every probe sits 0.2 mm inside an end or
        // a corner.
        brush.DrawRectangle(canvas.dc(), clsAreaSg(10, 10, 100, 40));
        EXPECT_TRUE(near(canvas.at(c.firstEnd.x(), c.firstEnd.y()), kBrushRed, 12));
        EXPECT_TRUE(near(canvas.at(c.secondEnd.x(), c.secondEnd.y()), kBrushBlue, 12));
        // (60, 30) is the rectangle's centre, halfway along every direction. Its colour should
        // therefore be close to an even mix of red and blue, (128, 0, 127), within 20.
        const QColor middle = canvas.at(60, 30);
        EXPECT_TRUE(near(middle, QColor(128, 0, 127), 20)) << middle.name().toStdString();
    }
}

// Hatches are fixed patterns of device pixels: foreground where the pattern is set,
// background elsewhere, whatever the page scale.
TEST(clsGDIBrush, HatchPaintsForegroundAndBackgroundByThePattern)
{
    for (qint32 style : {0, 1, 5, 12, 38, 52}) {
        SCOPED_TRACE(style);
        std::array<quint8, 8> rows{};
        ASSERT_TRUE(HatchPattern(style, rows));
        // The loops below read 64 by 64 pixels of this 8 mm canvas, so the 8 by 8 pattern repeats
        // eight times each way.
        MmCanvas canvas(8, 8, 10.0);
        clsGDIBrush brush;
        brush.BrushMode(2);
        brush.BrushIndex(style);
        brush.ColourIndex(0, kPaletteRed);
        brush.ColourIndex(1, kPaletteBlue);
        brush.DrawRectangle(canvas.dc(), clsAreaSg(0, 0, 8, 8));
        const QImage& image = canvas.image();
        int mismatches = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // This tests bit x % 8 of row y % 8, counting from the most significant bit: x = 0
                // tests 0x80 and x = 7 tests 0x01. Set bits take colour 0 (red) and clear bits
                // take colour 1 (blue).
                const bool set = rows[y % 8] & (0x80u >> (x % 8));
                if (image.pixelColor(x, y) != (set ? kBrushRed : kBrushBlue))
                    ++mismatches;
            }
        EXPECT_EQ(mismatches, 0);
    }
}

// Each style's eight rows are packed into one 64-bit key, so identical patterns would collapse in
// the set. A set size equal to kHatchStyleCount proves that all the patterns differ.
TEST(clsGDIBrush, HatchTableHasFiftyThreeDistinctPatternsWithRisingDensities)
{
    QSet<quint64> seen;
    int previousDensity = 0;
    for (qint32 style = 0; style < kHatchStyleCount; ++style) {
        SCOPED_TRACE(style);
        std::array<quint8, 8> rows{};
        ASSERT_TRUE(HatchPattern(style, rows));
        quint64 bits = 0;
        int count = 0;
        for (quint8 row : rows) {
            bits = (bits << 8) | row;
            count += static_cast<int>(std::bitset<8>(row).count());
        }
        // A count between 1 and 63 means no pattern is all background or all foreground.
        EXPECT_GT(count, 0);
        EXPECT_LT(count, 64);
        seen.insert(bits);
        if (style >= 6 && style <= 17) { // the percent densities 5 % .. 90 %
            EXPECT_GT(count, previousDensity);
            previousDensity = count;
        }
    }
    EXPECT_EQ(seen.size(), kHatchStyleCount);
    std::array<quint8, 8> rows{};
    // Style 53, the first number past the table, has no pattern and returns false.
    EXPECT_FALSE(HatchPattern(53, rows));
}

TEST(clsGDIBrush, PolygonExtremesAndGradientRectangle)
{
    const QList<PointF> points = {{0, 0}, {10, 0}, {10, 5}};
    float maxX = -1, minX = -1, maxY = -1, minY = -1;
    // MaxMinXY_PointF writes the extremes of the first count points into the four output
    // variables.
    clsGDIBrush::MaxMinXY_PointF(points, 3, maxX, minX, maxY, minY);
    EXPECT_EQ(maxX, 10);
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(maxY, 5);
    EXPECT_EQ(minY, 0);
    RectF r;
    // The rectangle takes X from the smallest x but Y from the largest y. For this triangle, with
    // y from 0 to 5, that gives Y = 5 and Height = 5.
    clsGDIBrush::Set_RectF_PointF(points, 3, r);
    EXPECT_EQ(r.X, 0);
    EXPECT_EQ(r.Y, 5);
    EXPECT_EQ(r.Width, 10);
    EXPECT_EQ(r.Height, 5);
    // With a count of 0, the four fields of the rectangle are expected to sum to 0.
    clsGDIBrush::Set_RectF_PointF(points, 0, r);
    EXPECT_EQ(r.X + r.Y + r.Width + r.Height, 0);

    MmCanvas canvas(20, 20);
    clsGDIBrush brush;
    // A point count of 0 draws nothing, even though the list holds three points.
    brush.DrawPolygon(canvas.dc(), points, 0);
    EXPECT_TRUE(canvas.inkBounds().isEmpty());
}

TEST(clsGDIBrush, PolygonFillsWithTheWindingRule)
{
    MmCanvas canvas(20, 20);
    clsGDIBrush brush;
    // A five-pointed star: with the winding rule its centre is filled too.
    const QList<PointF> star = {{10, 1}, {15.3f, 17.3f}, {1.4f, 7.2f}, {18.6f, 7.2f}, {4.7f, 17.3f}};
    brush.DrawPolygon(canvas.dc(), star, 5);
    // (10, 10) lies in the star's inner pentagon, which an even-odd fill would leave empty.
    EXPECT_EQ(canvas.at(10, 10), kBrushRed);
    EXPECT_EQ(canvas.at(1, 1), kBrushWhite);
}

// A copy keeps explicit colours, so a transparent background stays transparent.
TEST(clsGDIBrush, CloneKeepsFillSettingsAndExplicitColours)
{
    clsGDIBrush brush;
    brush.ShowGradients(false);
    brush.BrushMode(2);
    brush.BrushIndex(7);
    brush.DisableColours(true);
    brush.DisableFills(true);
    brush.ColourIndex(0, 12);
    brush.ColourIndex(1, 13);
    brush.ColourRGB(0, 0x00102030);
    brush.Alpha(0, 0);
    brush.XML_JustBeenLoaded(true);
    // Clone returns a new shared brush. Every setting set above should come through, except the
    // flag that marks a fresh load.
    const std::shared_ptr<clsGDIBrush> copy = brush.Clone();
    EXPECT_FALSE(copy->ShowGradients());
    EXPECT_EQ(copy->BrushMode(), 2);
    EXPECT_EQ(copy->BrushIndex(), 7);
    EXPECT_TRUE(copy->DisableColours());
    EXPECT_TRUE(copy->DisableFills());
    EXPECT_EQ(copy->ColourIndex(0), 12);
    EXPECT_EQ(copy->ColourIndex(1), 13);
    EXPECT_TRUE(copy->UseColourRGB());
    EXPECT_EQ(copy->ColourRGBA(0), 0x00102030);
    EXPECT_FALSE(copy->XML_JustBeenLoaded());

    clsGDIBrush transparent;
    transparent.Alpha(0, 0);
    MmCanvas canvas(20, 20);
    // Alpha 0 makes entry 0 an explicit, fully transparent colour. The clone must keep that colour
    // rather than fall back to the opaque palette red.
    transparent.Clone()->DrawRectangle(canvas.dc(), clsAreaSg(0, 0, 20, 20));
    EXPECT_TRUE(canvas.inkBounds().isEmpty());
}

TEST(clsGDIBrush, XmlRoundTripWritesExactlyTheEightAttributes)
{
    clsGDIBrush brush;
    brush.BrushMode(1);
    brush.BrushIndex(3);
    brush.ShowGradients(false);
    brush.ColourIndex(0, 17);
    brush.ColourIndex(1, 95);
    brush.ColourRGB(0, 0x00ABCDEF);
    brush.Alpha(1, 200);
    brush.DisableColours(true);
    brush.DisableFills(true);

    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Owner");
    const pugi::xml_node element = brush.XML_Save(root, QStringLiteral("BackBrush"));
    EXPECT_STREQ(element.name(), "BackBrush");
    QStringList names;
    for (const pugi::xml_attribute& a : element.attributes())
        names << QString::fromUtf8(a.name());
    // Type plus eight brush attributes are written, in this order. DisableColours and DisableFills
    // are left out.
    EXPECT_EQ(names, QStringList({"Type", "BrushMode", "BrushIndex", "ShowGradients", "ColourIndex0", "ColourIndex1",
                                  "UseColourRGB", "ColourRGBA0", "ColourRGBA1"}));
    EXPECT_STREQ(element.attribute("Type").value(), "GDIBrush");
    EXPECT_STREQ(element.attribute("ShowGradients").value(), "0");
    // Booleans are written as -1 for true and 0 for false.
    EXPECT_STREQ(element.attribute("UseColourRGB").value(), "-1");
    // ARGB values as signed decimal numbers.
    EXPECT_STREQ(element.attribute("ColourRGBA0").value(), "-5517841"); // 0xFFABCDEF

    clsGDIBrush loaded;
    QString error;
    // XmlLoadGDIBrush looks up the child with this name under root and loads the brush from it.
    ASSERT_TRUE(XmlLoadGDIBrush(root, loaded, QStringLiteral("BackBrush"), error));
    EXPECT_EQ(loaded.BrushMode(), 1);
    EXPECT_EQ(loaded.BrushIndex(), 3);
    EXPECT_FALSE(loaded.ShowGradients());
    EXPECT_EQ(loaded.ColourIndex(0), 17);
    EXPECT_EQ(loaded.ColourIndex(1), 95);
    EXPECT_TRUE(loaded.UseColourRGB());
    EXPECT_EQ(loaded.ColourRGBA(0), brush.ColourRGBA(0));
    EXPECT_EQ(loaded.ColourRGBA(1), brush.ColourRGBA(1));
    EXPECT_FALSE(loaded.DisableColours()); // not saved
    EXPECT_FALSE(loaded.DisableFills());
    // A successful load sets the just-loaded flag, which the original brush never had.
    EXPECT_TRUE(loaded.XML_JustBeenLoaded());
}

TEST(clsGDIBrush, XmlLoadWithMissingAttributesKeepsFieldsAndStillMarksTheLoad)
{
    pugi::xml_document document;
    // BrushIndex cannot be read as a number, and every colour attribute is missing.
    ASSERT_TRUE(document.load_string(R"(<B Type="GDIBrush" BrushMode="2" BrushIndex="x"/>)"));
    clsGDIBrush brush;
    brush.BrushIndex(9);
    brush.ColourIndex(0, 4);
    QString error;
    // The load reports failure, yet it keeps the mode it did read, keeps the fields it had no
    // value for, and still marks the brush as loaded.
    EXPECT_FALSE(brush.XML_Load(document.child("B"), QStringLiteral("B"), error));
    EXPECT_EQ(brush.BrushMode(), 2);
    EXPECT_EQ(brush.ColourIndex(0), 4);
    EXPECT_TRUE(brush.XML_JustBeenLoaded());
}
