/*
 * Draws a reference sheet of the drawing classes into a QImage for people to inspect.
 * DrawDrawingSheet makes a white ARGB image of kSheetWidthMm by kSheetHeightMm at the given
 * density, and scales its painter so that one unit is one millimetre. It then wraps the painter in
 * a DrawingContext and has a Sheet draw seven sections down the page at fixed tops: palette, pens,
 * arrows and caps, shapes, brushes, hatches and fonts. Each Sheet section takes its top in
 * millimetres and lays its items out from it on fixed pitches, using two shared fonts for headings
 * and labels. Nothing checks for overlap, so the tops in DrawDrawingSheet and the pitches inside
 * each section have to fit together.
 */
#include "DrawingSheet.h"

#include "app/clsApplication.h"
#include "drawing/DrawingContext.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "drawing/clsGDIPen.h"
#include "drawing/clsQAreaPx.h"
#include "drawing/modHatchPatterns.h"

#include <QPainter>

namespace sorvala::test {

namespace {

// Holds the drawing context by reference, so a Sheet must not outlive the painter behind it.
class Sheet {
public:
    // Labels are 6 pt in palette colour 7 and headings 10 pt bold in colour 34, and every section
    // uses these two fonts.
    explicit Sheet(DrawingContext& dc) : m_Dc(dc)
    {
        m_Label.FontSize(6.0f);
        m_Label.BrushGDI()->ColourIndex(0, 7);
        m_Heading.FontSize(10.0f);
        m_Heading.BrushGDI()->ColourIndex(0, 34);
        m_Heading.IsBold(true);
    }

    // Headings span 10..270 mm across and are 6 mm high, inside the 280 mm sheet.
    void heading(float y, const QString& text) { m_Heading.DrawText(m_Dc, text, RectF{10, y, 260, 6}); }
    void label(float x, float y, const QString& text) { m_Label.DrawText(m_Dc, text, RectF{x, y, 60, 4}); }
    // Centred on x with its top at y; used for captions under swatches and samples.
    void centredLabel(float x, float y, const QString& text) { m_Label.DrawTextCenterXTop(m_Dc, text, x, y); }

    void palette(float top)
    {
        heading(top, QStringLiteral("Palette: indexes 0-95 (48-71 the series colours)"));
        // Four rows of 24: index 25 lands in column 1 of row 1 at x 20.8, y top + 19, and the last
        // column starts at 258.4, so its 9 mm swatch ends at 267.4. With top 5, swatch 0 covers
        // 10..19 by 13..19 mm, which holds the point the sheet test samples for red.
        for (qint32 i = 0; i < 96; ++i) {
            const float x = 10.0f + (i % 24) * 10.8f;
            const float y = top + 8.0f + (i / 24) * 11.0f;
            clsGDIBrush brush;
            brush.ColourIndex(0, i);
            brush.DrawRectangle(m_Dc, clsAreaSg(x, y, 9, 6));
            // Outlines each swatch with stock pen 0 at 0.1 mm.
            App().StockPen(0)->DrawRectangle(m_Dc, clsAreaSg(x, y, 9, 6), 0.1f);
            centredLabel(x + 4.5f, y + 6.3f, QString::number(i));
        }
    }

    void stockPensWidthsDashes(float top)
    {
        heading(top, QStringLiteral("Stock pens 0-10; widths; dash styles 0, 1, 2"));
        for (qint32 i = 0; i < 11; ++i) {
            const float y = top + 9.0f + i * 3.0f;
            // Labels start 1.5 mm above the line, so the 4 mm label box sits level with it; eleven
            // rows at 3 mm end at top + 39.
            label(10, y - 1.5f, QStringLiteral("stock pen %1").arg(i));
            App().StockPen(i)->DrawLine(m_Dc, 30, y, 80, y, 0.6f);
        }
        // Seven widths at 4.5 mm pitch end at top + 36, inside the 45 mm before the next section.
        const float widths[] = {0.1f, 0.2f, 0.3f, 0.5f, 0.8f, 1.2f, 2.0f};
        for (int i = 0; i < 7; ++i) {
            const float y = top + 9.0f + i * 4.5f;
            clsGDIPen pen;
            pen.ColourIndex(32);
            pen.PenWidth(widths[i]);
            label(95, y - 1.5f, QStringLiteral("width %1").arg(widths[i]));
            pen.DrawLine(m_Dc, 112, y, 160, y);
        }
        for (qint32 dash = 0; dash < 3; ++dash) {
            for (int w = 0; w < 2; ++w) {
                // Two rows per dash style, thin then thick: dash 1 at width 0.8 is row 3, at y top
                // + 24.
                const float y = top + 9.0f + (dash * 2 + w) * 5.0f;
                clsGDIPen pen;
                pen.ColourIndex(2);
                pen.PenWidth(w == 0 ? 0.3f : 0.8f);
                pen.PenDashStyle(dash);
                label(175, y - 1.5f, QStringLiteral("dash %1").arg(dash));
                pen.DrawLine(m_Dc, 190, y, 268, y);
            }
        }
    }

    void arrowsCapsJoins(float top)
    {
        heading(top, QStringLiteral("Arrow kinds 0-6 (start and end); line caps; joins 0-3"));
        const char* kinds[] = {"None", "Arrow", "Stealth Arrow", "Open Arrow", "Circle", "Diamond", "Flat"};
        for (qint32 k = 0; k < 7; ++k) {
            const float y = top + 10.0f + k * 5.0f;
            label(10, y - 1.5f, QString::fromLatin1(kinds[k]));
            for (int w = 0; w < 2; ++w) {
                clsGDIPen pen;
                pen.ColourIndex(w == 0 ? 7 : 34);
                pen.PenWidth(w == 0 ? 0.3f : 0.8f);
                pen.AllowArrows(true);
                pen.StartArrow(k);
                pen.EndArrow(k);
                // The thin pen draws at 35..67 and the thick one at 75..107, side by side on each
                // kind's row.
                const float x = 35.0f + w * 40.0f;
                pen.DrawLine(m_Dc, x, y, x + 32, y);
            }
        }
        // caps and capNames are read with the same index, so the two lists must keep the same
        // length and order.
        const qint32 caps[] = {0, 1, 2, 3, 16, 17, 18, 19, 20};
        const char* capNames[] = {"flat", "square", "round", "triangle", "no anchor", "square anchor",
                                  "round anchor", "diamond anchor", "arrow anchor"};
        for (int i = 0; i < 9; ++i) {
            const float y = top + 10.0f + i * 4.0f;
            label(125, y - 1.5f, QString::fromLatin1(capNames[i]));
            clsGDIPen pen;
            pen.ColourIndex(18);
            pen.PenWidth(1.2f);
            pen.LineCapAnchor(caps[i]);
            pen.DrawLine(m_Dc, 150, y, 180, y);
        }
        for (qint32 join = 0; join < 4; ++join) {
            const float x = 192.0f + join * 20.0f;
            clsGDIPen pen;
            pen.ColourIndex(42);
            pen.PenWidth(2.0f);
            pen.PenLineJoinType(join);
            const QList<PointF> zig = {{x, top + 30}, {x + 5, top + 12}, {x + 10, top + 30}, {x + 15, top + 20}};
            pen.DrawLines(m_Dc, zig, 0, 4, false); // round ends; the joins show at the corners
            centredLabel(x + 7.5f, top + 34, QStringLiteral("join %1").arg(join));
        }
    }

    void shapes(float top)
    {
        heading(top, QStringLiteral("Shapes: rectangle, corners, cross, ellipse, arc, polyline, curve"));
        clsGDIPen pen;
        pen.ColourIndex(35);
        pen.PenWidth(0.5f);
        const float y = top + 9.0f;
        pen.DrawRectangle(m_Dc, clsAreaSg(10, y, 30, 20));
        pen.DrawRectangle_Corners(m_Dc, clsAreaSg(48, y, 30, 20), 5);
        pen.DrawRectangle_Cross(m_Dc, clsAreaSg(86, y, 30, 20));
        pen.DrawEllipse(m_Dc, clsAreaSg(124, y, 30, 20));
        pen.DrawArc(m_Dc, clsAreaSg(162, y, 30, 20));
        const QList<PointF> points = {{200, y + 20}, {210, y}, {220, y + 14}, {230, y + 4}};
        pen.DrawLines(m_Dc, points, 0, 4, false);
        const QList<PointF> curve = {{236, y + 20}, {246, y}, {256, y + 14}, {266, y + 4}};
        // The same four points shifted right; a final argument of true draws the curve the heading
        // lists, where false draws the polyline.
        pen.DrawLines(m_Dc, curve, 0, 4, true);
    }

    void brushes(float top)
    {
        heading(top, QStringLiteral("Stock brushes 0-11; gradients 0-3 (red to blue); pixel rectangles"));
        for (qint32 i = 0; i < 12; ++i) {
            const float x = 10.0f + i * 11.0f;
            App().StockBrush(i, false)->DrawRectangle(m_Dc, clsAreaSg(x, top + 8, 9, 9));
            App().StockPen(0)->DrawRectangle(m_Dc, clsAreaSg(x, top + 8, 9, 9), 0.1f);
            centredLabel(x + 4.5f, top + 17.5f, QString::number(i));
        }
        for (qint32 mode = 0; mode < 4; ++mode) {
            const float x = 145.0f + mode * 21.0f;
            clsGDIBrush brush;
            // Mode 1 makes a gradient brush whose index picks the gradient kind, running from
            // colour 0 to colour 32.
            brush.BrushMode(1);
            brush.BrushIndex(mode);
            brush.ColourIndex(0, 0);
            brush.ColourIndex(1, 32);
            brush.DrawRectangle(m_Dc, clsAreaSg(x, top + 8, 18, 9));
            centredLabel(x + 9.0f, top + 17.5f, QStringLiteral("gradient %1").arg(mode));
        }
        // The quick plot's pixel rectangles, here one unit per millimetre.
        clsQAreaPx(230, static_cast<qint32>(top) + 8, 12, 9).RectFill(m_Dc, 0x00000000, 1, 1, 0x0000FF00, 160);
        // Both pixel rectangles take whole numbers, so top is truncated; the section tops passed
        // in are whole, so nothing is lost.
        clsQAreaPx(246, static_cast<qint32>(top) + 8, 20, 9).RectFillGrad(m_Dc, 0x00000000, 1, 0, 0x0000FFFF, 0x00FF00FF);
    }

    void hatches(float top)
    {
        heading(top, QStringLiteral("Hatch styles 0-52 (foreground palette 7 black, background 29 pale cyan)"));
        // Rows of 13 at a 20 mm pitch, 14 mm apart: style 52 is row 4, column 0, at y top + 64,
        // and its number ends above top + 74.
        for (qint32 style = 0; style < kHatchStyleCount; ++style) {
            const float x = 10.0f + (style % 13) * 20.0f;
            const float y = top + 8.0f + (style / 13) * 14.0f;
            clsGDIBrush brush;
            // Mode 2 turns BrushIndex into a hatch style drawn in colour 7 over colour 29.
            brush.BrushMode(2);
            brush.BrushIndex(style);
            brush.ColourIndex(0, 7);
            brush.ColourIndex(1, 29);
            brush.DrawRectangle(m_Dc, clsAreaSg(x, y, 17, 9));
            centredLabel(x + 8.5f, y + 9.5f, QString::number(style));
        }
    }

    void fonts(float top)
    {
        heading(top, QStringLiteral("Fonts: styles, sizes, families, alignment, quarter turns"));
        struct Style {
            const char* text;
            bool bold, italic, underline, strike;
        };
        const Style styles[] = {{"Regular", false, false, false, false}, {"Bold", true, false, false, false},
                                {"Italic", false, true, false, false},   {"Underlined", false, false, true, false},
                                {"Struck through", false, false, false, true}, {"All four", true, true, true, true}};
        // Six rows 6.5 mm apart, each drawn in a 12 pt font with one row of the table's flags.
        for (int i = 0; i < 6; ++i) {
            clsGDIFont font;
            font.FontSize(12.0f);
            font.IsBold(styles[i].bold);
            font.IsItalic(styles[i].italic);
            font.IsUnderlined(styles[i].underline);
            font.IsStruckThrough(styles[i].strike);
            font.DrawText(m_Dc, QString::fromLatin1(styles[i].text), RectF{10, top + 8 + i * 6.5f, 60, 6});
        }
        const float sizes[] = {4, 6, 8, 10, 14, 20, 28};
        float x = 75.0f;
        for (float size : sizes) {
            clsGDIFont font;
            font.FontSize(size);
            float w = 0, h = 0;
            // Each size is measured first, so its frame and its text share one box; x then moves
            // on by the width plus 3 mm, so no two boxes overlap.
            font.GetDimentions(m_Dc, QStringLiteral("%1pt").arg(size), w, h);
            clsGDIPen box;
            box.ColourIndex(31);
            box.PenWidth(0.1f);
            box.DrawRectangle(m_Dc, clsAreaSg(x, top + 8, w, h));
            font.DrawText(m_Dc, QStringLiteral("%1pt").arg(size), RectF{x, top + 8, w, h});
            x += w + 3.0f;
        }
        const char* families[] = {"Arial", "Times New Roman", "Courier New"};
        for (int i = 0; i < 3; ++i) {
            clsGDIFont font;
            font.FontSize(11.0f);
            // Families are asked for by name, and Qt's font matching decides which installed face
            // is drawn.
            font.FontName(QString::fromLatin1(families[i]));
            font.BrushGDI()->ColourIndex(0, 34);
            font.DrawText(m_Dc, QStringLiteral("%1 0123456789").arg(QString::fromLatin1(families[i])),
                          RectF{75, top + 24 + i * 6.0f, 120, 6});
        }
        for (qint32 align = 0; align < 3; ++align) {
            const float y = top + 44 + align * 7.0f;
            clsGDIPen frame;
            frame.ColourIndex(23);
            frame.PenWidth(0.1f);
            frame.DrawRectangle(m_Dc, clsAreaSg(75, y, 80, 6));
            clsGDIFont font;
            font.FontSize(10.0f);
            // HAlign 0, 1 and 2 draw in identical 80 x 6 mm frames, so their text positions
            // compare directly.
            font.HAlign(align);
            font.DrawText(m_Dc, QStringLiteral("HAlign %1").arg(align), RectF{75, y, 80, 6});
        }
        clsGDIFont gradientText;
        gradientText.FontSize(26.0f);
        gradientText.IsBold(true);
        // A gradient brush from colour 0 to colour 32, as in the brush section, fills the glyphs.
        gradientText.BrushGDI()->BrushMode(1);
        gradientText.BrushGDI()->ColourIndex(0, 0);
        gradientText.BrushGDI()->ColourIndex(1, 32);
        gradientText.DrawText(m_Dc, QStringLiteral("Gradient text"), RectF{75, top + 66, 90, 12});

        const RectF turned{200, top + 8, 30, 60};
        const RectF turnedRev{235, top + 8, 30, 60};
        clsGDIPen frame;
        frame.ColourIndex(23);
        frame.PenWidth(0.1f);
        frame.DrawRectangle(m_Dc, clsAreaSg(turned.X, turned.Y, turned.Width, turned.Height));
        frame.DrawRectangle(m_Dc, clsAreaSg(turnedRev.X, turnedRev.Y, turnedRev.Width, turnedRev.Height));
        clsGDIFont font;
        font.FontSize(12.0f);
        // The two texts use the outlined 30 x 60 mm frames, one reading upwards and one reading
        // downwards.
        font.DrawTextRotated(m_Dc, QStringLiteral("Reads upwards"), turned);
        font.DrawTextRotatedRev(m_Dc, QStringLiteral("Reads downwards"), turnedRev);
        label(200, top + 70, QStringLiteral("turned ccw / cw"));
        clsGDIFont ticks;
        ticks.FontSize(8.0f);
        ticks.BrushGDI()->ColourIndex(0, 7);
        clsGDIPen axis;
        axis.ColourIndex(7);
        axis.DrawLine(m_Dc, 10, top + 60, 10, top + 80);
        // Five ticks 5 mm apart on the vertical axis, labelled 100 down to 0, with the text to
        // their right at x 13.
        for (int i = 0; i < 5; ++i) {
            const float y = top + 60 + i * 5.0f;
            axis.DrawLine(m_Dc, 10, y, 12, y);
            ticks.DrawTextTickY2(m_Dc, QString::number(100 - i * 25), 13, y);
        }
        axis.DrawLine(m_Dc, 30, top + 78, 70, top + 78);
        // Ticks at 30..70 mm are labelled 0.0..2.0 in steps of 0.5, with the text top 3 mm under
        // the axis.
        for (int i = 0; i < 5; ++i) {
            const float x2 = 30 + i * 10.0f;
            axis.DrawLine(m_Dc, x2, top + 76, x2, top + 78);
            ticks.DrawTextTickX(m_Dc, QString::number(i * 0.5, 'f', 1), x2, top + 81);
        }
    }

private:
    DrawingContext& m_Dc;
    clsGDIFont m_Label;
    clsGDIFont m_Heading;
};

} // namespace

QImage DrawDrawingSheet(double pixelsPerMm)
{
    // Sizes truncate to whole pixels: 280 x 400 mm at 5 px per mm gives 1400 x 2000.
    QImage image(static_cast<int>(kSheetWidthMm * pixelsPerMm), static_cast<int>(kSheetHeightMm * pixelsPerMm),
                 QImage::Format_ARGB32);
    // A new QImage's pixels are undefined, so it is filled white before drawing.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // After this scale, every coordinate Sheet uses is in millimetres.
    painter.scale(pixelsPerMm, pixelsPerMm);
    DrawingContext dc(painter);
    Sheet sheet(dc);
    sheet.palette(5);
    sheet.stockPensWidthsDashes(60);
    sheet.arrowsCapsJoins(105);
    sheet.shapes(150);
    sheet.brushes(185);
    sheet.hatches(210);
    sheet.fonts(300);
    // Ends the painter, which dc and sheet refer to, before the image is returned, so all drawing
    // has reached it.
    painter.end();
    return image;
}

} // namespace sorvala::test
