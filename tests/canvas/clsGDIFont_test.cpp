/*
 * Checks clsGDIFont: its defaults and size clamping, where each text-drawing entry point puts its
 * ink relative to an anchor point or rectangle, wrapping, quarter-turned text, sharing format and
 * brush, and XML save and load with the brush as a child element. Text is drawn into an MmCanvas,
 * and inkMm converts the inked pixel box back into millimetres. The tolerances allow for glyph
 * side bearings and antialiasing at the edges. One test installs a FixedTextMeasurer to show that
 * placement follows the context's measurer rather than the real font's metrics.
 */
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "support/CanvasTestSupport.h"
#include "foundation/modXML.h"

#include <gtest/gtest.h>

using namespace sorvala;
using test::MmCanvas;

namespace {
// Ink bounds in millimetres.
QRectF inkMm(MmCanvas& canvas)
{
    // Divides the pixel box by the canvas scale in pixels per millimetre. At scale 10, for
    // example, a box starting at pixel 440 starts at 44 mm.
    const QRect px = canvas.inkBounds();
    const double s = canvas.scale();
    return QRectF(px.left() / s, px.top() / s, (px.width()) / s, (px.height()) / s);
}

// A 20 pt font spans many pixels, so the millimetre tolerances below stay small next to the glyph
// size.
clsGDIFont bigFont()
{
    clsGDIFont font;
    font.FontSize(20.0f);
    return font;
}
} // namespace

TEST(clsGDIFont, NewFontAndSizeClamping)
{
    clsGDIFont font;
    EXPECT_EQ(font.FontName(), QStringLiteral("Arial"));
    EXPECT_FLOAT_EQ(font.FontSize(), 8.0f);
    EXPECT_FALSE(font.IsBold() || font.IsItalic() || font.IsUnderlined() || font.IsStruckThrough());
    EXPECT_EQ(font.HAlign(), 0);
    EXPECT_EQ(font.VAlign(), 1);
    EXPECT_EQ(font.Orientation(), 0);
    ASSERT_TRUE(font.BrushGDI());
    EXPECT_EQ(font.BrushGDI()->BrushMode(), 0);

    // Each pair is a requested size and the size stored. 2 rises to 4 and 200 falls to 128; values
    // from 4 to 128, such as 11.5, are kept.
    const float sizes[][2] = {{2, 4}, {200, 128}, {128, 128}, {4, 4}, {11.5f, 11.5f}};
    for (const auto& s : sizes) {
        font.FontSize(s[0]);
        EXPECT_FLOAT_EQ(font.FontSize(), s[1]) << s[0];
    }
}

// Level text: DrawTextTickY1 ends at its X, the tick-X form centres on its point and
// the centre-top form hangs from its top.
TEST(clsGDIFont, LevelTextEndPoints)
{
    {
        SCOPED_TRACE("TickY1 ends at X = 50");
        MmCanvas canvas(80, 40);
        clsGDIFont font = bigFont();
        EXPECT_TRUE(font.DrawTextTickY1(canvas.dc(), QStringLiteral("100"), 50, 20));
        const QRectF ink = inkMm(canvas);
        EXPECT_LE(ink.right(), 50.1);
        EXPECT_GE(ink.right(), 49.0);
        EXPECT_NEAR(ink.center().y(), 20.0, 1.2);
        // 20 pt is 20 × 25.4 / 72 ≈ 7.06 mm, so three digits come to about 3 × 0.556 × 7.06 ≈ 11.8
        // mm.
        EXPECT_NEAR(ink.width(), 3 * 0.556 * 20 * 25.4 / 72, 1.5); // three digits of 0.556 em
    }
    {
        SCOPED_TRACE("TickY2 starts at X = 10");
        MmCanvas canvas(80, 40);
        clsGDIFont font = bigFont();
        font.DrawTextTickY2(canvas.dc(), QStringLiteral("100"), 10, 20);
        const QRectF ink = inkMm(canvas);
        EXPECT_GE(ink.left(), 10.0);
        EXPECT_LE(ink.left(), 11.0);
    }
    {
        SCOPED_TRACE("TickX centres on (40, 20)");
        MmCanvas canvas(80, 40);
        clsGDIFont font = bigFont();
        font.DrawTextTickX(canvas.dc(), QStringLiteral("H"), 40, 20);
        const QRectF ink = inkMm(canvas);
        EXPECT_NEAR(ink.center().x(), 40.0, 0.3);
        EXPECT_NEAR(ink.center().y(), 20.0, 1.2);
    }
    {
        SCOPED_TRACE("CenterXTop hangs from Y = 10");
        MmCanvas canvas(80, 40);
        clsGDIFont font = bigFont();
        font.DrawTextCenterXTop(canvas.dc(), QStringLiteral("H"), 40, 10);
        const QRectF ink = inkMm(canvas);
        EXPECT_NEAR(ink.center().x(), 40.0, 0.3);
        EXPECT_GE(ink.top(), 10.0);
        EXPECT_LE(ink.top(), 12.0); // the cap height sits below the ascent
    }
}

TEST(clsGDIFont, TickPlacementFollowsTheMeasurerOfTheContext)
{
    MmCanvas canvas(80, 40);
    test::FixedTextMeasurer fixed;
    // The context's measurer now supplies every text metric the font asks for during layout.
    canvas.dc().Measurer(&fixed);
    clsGDIFont font = bigFont();
    // Fixed metrics: "100" is 6 mm wide, so its box starts at 50 − 6 = 44.
    font.DrawTextTickY1(canvas.dc(), QStringLiteral("100"), 50, 20);
    float w = 0, h = 0;
    // GetDimentions reports the fixed measurer's box, 6 by 5 mm, not the real glyph extent.
    EXPECT_TRUE(font.GetDimentions(canvas.dc(), QStringLiteral("100"), w, h));
    EXPECT_FLOAT_EQ(w, 6.0f);
    EXPECT_FLOAT_EQ(h, 5.0f);
    const QRectF ink = inkMm(canvas);
    // The ink starts at the box's left edge, 44 mm, plus at most 1 mm of side bearing.
    EXPECT_GE(ink.left(), 44.0);
    EXPECT_LE(ink.left(), 45.0);
}

TEST(clsGDIFont, EmptyTickY2DrawsNothing)
{
    MmCanvas canvas(40, 40);
    clsGDIFont font = bigFont();
    // An empty string still returns true but inks nothing.
    EXPECT_TRUE(font.DrawTextTickY2(canvas.dc(), QString(), 10, 20));
    EXPECT_TRUE(canvas.inkBounds().isEmpty());
}

TEST(clsGDIFont, HorizontalAlignmentInTheRectangleAndVAlignChangesNothing)
{
    auto draw = [](qint32 hAlign, qint32 vAlign) {
        // The canvas is returned through a unique_ptr, so each image outlives the lambda and can
        // be compared afterwards.
        auto canvas = std::make_unique<MmCanvas>(100, 30);
        clsGDIFont font = bigFont();
        font.HAlign(hAlign);
        font.VAlign(vAlign);
        font.DrawText(canvas->dc(), QStringLiteral("Mid"), RectF{10, 5, 80, 20});
        return canvas;
    };
    auto centred = draw(1, 1);
    // HAlign 1 centres the text in the rectangle's x range of 10..90, which puts the ink near x =
    // 50.
    EXPECT_NEAR(inkMm(*centred).center().x(), 50.0, 0.6);
    auto right = draw(2, 1);
    EXPECT_LE(inkMm(*right).right(), 90.1);
    EXPECT_GE(inkMm(*right).right(), 88.5);
    auto left = draw(0, 1);
    auto unknown = draw(5, 1);
    // HAlign 5 is not a known value and draws exactly like 0 (left).
    EXPECT_EQ(left->image(), unknown->image());
    EXPECT_LE(inkMm(*left).left(), 11.5);
    auto vTop = draw(0, 0);
    auto vBottom = draw(0, 2);
    // VAlign 0 and 2 give the same pixels as 1, so vertical alignment has no effect here.
    EXPECT_EQ(left->image(), vTop->image());
    EXPECT_EQ(left->image(), vBottom->image());
}

TEST(clsGDIFont, DrawTextWrapsAtTheRectangleWidth)
{
    MmCanvas canvas(60, 60);
    clsGDIFont font;
    font.FontSize(12.0f);
    float w = 0, h = 0;
    font.GetDimentions(canvas.dc(), QStringLiteral("one two three four"), w, h);
    // Half the width of the single-line text forces at least one break, so the ink must be at
    // least 1.5 line heights tall.
    font.DrawText(canvas.dc(), QStringLiteral("one two three four"), RectF{5, 5, w / 2.0f, 50});
    const QRectF ink = inkMm(canvas);
    EXPECT_LE(ink.right(), 5 + w / 2.0f + 0.1);
    EXPECT_GE(ink.height(), 1.5 * h);
}

// Turned text: up the left edge of the rectangle from its bottom, or down its right
// edge from its top; the world transform is what it was afterwards.
TEST(clsGDIFont, QuarterTurnedTextEndPointsAndTransformRestored)
{
    // X runs from 20 to 50 and Y from 10 to 50.
    const RectF rect{20, 10, 30, 40}; // X 20..50, Y 10..50
    {
        SCOPED_TRACE("counter-clockwise");
        MmCanvas canvas(80, 70);
        clsGDIFont font = bigFont();
        // The painter's transform is saved so the test can show that the turn is undone after
        // drawing.
        const QTransform before = canvas.painter().worldTransform();
        float w = 0, h = 0;
        font.GetDimentions(canvas.dc(), QStringLiteral("Hello"), w, h);
        EXPECT_TRUE(font.DrawTextRotated(canvas.dc(), QStringLiteral("Hello"), rect));
        EXPECT_EQ(canvas.painter().worldTransform(), before);
        const QRectF ink = inkMm(canvas);
        EXPECT_GE(ink.left(), 20.0);
        // The turned text is one line height wide, so its ink cannot reach past 20 + h.
        EXPECT_LE(ink.right(), 20.0 + h + 0.1);
        EXPECT_LE(ink.bottom(), 50.1);
        EXPECT_GE(ink.bottom(), 48.5);         // starts at the bottom
        EXPECT_NEAR(ink.height(), w, 1.5);     // and runs upwards for its width
        EXPECT_GT(ink.height(), ink.width());  // turned, not level
    }
    {
        SCOPED_TRACE("clockwise");
        MmCanvas canvas(80, 70);
        clsGDIFont font = bigFont();
        const QTransform before = canvas.painter().worldTransform();
        float w = 0, h = 0;
        font.GetDimentions(canvas.dc(), QStringLiteral("Hello"), w, h);
        EXPECT_TRUE(font.DrawTextRotatedRev(canvas.dc(), QStringLiteral("Hello"), rect));
        EXPECT_EQ(canvas.painter().worldTransform(), before);
        const QRectF ink = inkMm(canvas);
        EXPECT_LE(ink.right(), 50.1);          // first line along the right edge
        // Clockwise text hangs from the right edge, so its left side lies within one line height
        // of x = 50.
        EXPECT_GE(ink.left(), 50.0 - h - 0.1);
        EXPECT_GE(ink.top(), 10.0);
        EXPECT_LE(ink.top(), 11.5);            // starts at the top
        EXPECT_NEAR(ink.height(), w, 1.5);
    }
}

TEST(clsGDIFont, UpdateFormatSharesTheBrush)
{
    clsGDIFont a = bigFont();
    a.IsBold(true);
    a.HAlign(2);
    a.VAlign(0);
    a.Orientation(90);
    clsGDIFont b;
    // UpdateFormat copies the style, alignment, orientation and size, and points b at the same
    // brush object as a.
    b.UpdateFormat(a);
    EXPECT_EQ(b.BrushGDI(), a.BrushGDI());
    EXPECT_TRUE(b.IsBold());
    EXPECT_EQ(b.HAlign(), 2);
    EXPECT_EQ(b.VAlign(), 0);
    EXPECT_EQ(b.Orientation(), 90);
    EXPECT_FLOAT_EQ(b.FontSize(), 20.0f);

    // Recolouring a's brush to palette 32 changes how b draws, which proves the brush is shared.
    a.BrushGDI()->ColourIndex(0, 32); // blue
    MmCanvas canvas(40, 30);
    b.DrawTextTickX(canvas.dc(), QStringLiteral("I"), 20, 15);
    const QRect ink = canvas.inkBounds();
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_EQ(canvas.image().pixelColor(ink.center()), QColor(0, 0, 255));
}

TEST(clsGDIFont, XmlRoundTripWithTheBrushAsChild)
{
    clsGDIFont font;
    font.FontName(QStringLiteral("Times New Roman"));
    font.FontSize(14.5f);
    font.IsBold(true);
    font.IsUnderlined(true);
    font.IsItalic(true);
    font.IsStruckThrough(true);
    font.HAlign(1);
    font.VAlign(2);
    font.Orientation(270);
    font.BrushGDI()->BrushMode(2);
    font.BrushGDI()->BrushIndex(9);
    font.BrushGDI()->ColourIndex(1, 40);

    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Owner");
    // The brush is not an attribute: it is written as a child element named FontBrush. Orientation
    // is not written at all.
    const pugi::xml_node element = font.XML_Save(root, QStringLiteral("TitleFont"));
    QStringList names;
    for (const pugi::xml_attribute& a : element.attributes())
        names << QString::fromUtf8(a.name());
    EXPECT_EQ(names, QStringList({"Type", "FontName", "FontSize", "IsBold", "IsUnderlined", "IsItalic",
                                  "IsStruckThrough", "HAlign", "VAlign"}));
    EXPECT_STREQ(element.attribute("Type").value(), "GDIFont");
    // Booleans are written as -1 for true, like the brush's flags.
    EXPECT_STREQ(element.attribute("IsBold").value(), "-1");
    const pugi::xml_node brush = element.child("FontBrush");
    ASSERT_TRUE(brush);
    EXPECT_STREQ(brush.attribute("Type").value(), "GDIBrush");
    EXPECT_EQ(std::distance(element.children().begin(), element.children().end()), 1);

    clsGDIFont loaded;
    // An orientation set beforehand shows that the load leaves the field as it was.
    loaded.Orientation(5);
    QString error;
    ASSERT_TRUE(XmlLoadGDIFont(root, loaded, QStringLiteral("TitleFont"), error));
    EXPECT_EQ(loaded.FontName(), QStringLiteral("Times New Roman"));
    EXPECT_FLOAT_EQ(loaded.FontSize(), 14.5f);
    EXPECT_TRUE(loaded.IsBold() && loaded.IsUnderlined() && loaded.IsItalic() && loaded.IsStruckThrough());
    EXPECT_EQ(loaded.HAlign(), 1);
    EXPECT_EQ(loaded.VAlign(), 2);
    EXPECT_EQ(loaded.Orientation(), 5); // not saved
    EXPECT_EQ(loaded.BrushGDI()->BrushMode(), 2);
    EXPECT_EQ(loaded.BrushGDI()->BrushIndex(), 9);
    EXPECT_EQ(loaded.BrushGDI()->ColourIndex(1), 40);
}

TEST(clsGDIFont, XmlLoadTakesTheSizeUnclampedAndReportsAMissingBrush)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<F Type="GDIFont" FontName="Arial" FontSize="200" IsBold="0" )"
                                     R"(IsUnderlined="0" IsItalic="0" IsStruckThrough="0" HAlign="0" VAlign="1"/>)"));
    clsGDIFont font;
    QString error;
    // There is no FontBrush child, so the load reports failure, yet it still takes the attributes
    // it read, including the size.
    EXPECT_FALSE(font.XML_Load(document.child("F"), QStringLiteral("F"), error));
    EXPECT_FLOAT_EQ(font.FontSize(), 200.0f);
    // Drawing still clamps what reaches the device, so a stored 200 draws as 128.
    MmCanvas canvas(200, 80, 2.0);
    font.DrawText(canvas.dc(), QStringLiteral("X"), RectF{0, 0, 200, 80});
    EXPECT_LT(inkMm(canvas).height(), 128 * 25.4 / 72 + 0.5);
}
