/*
 * Keeps a text format and draws text with it through the drawing context's measurer, building the
 * glyph brush afresh from the shared clsGDIBrush at each draw. The anchored draws (centre-top and
 * the tick labels) measure the text first and place a box of exactly that size against the given
 * point. The rotated draws turn the painter a quarter and lay out in the turned frame. m_BrushGDI
 * is never null: the constructor makes one, the setter refuses null and UpdateFormat copies
 * another font's, so drawInRect dereferences it unchecked.
 */
#include "drawing/clsGDIFont.h"

#include "drawing/clsGDIBrush.h"
#include "drawing/modCanvas.h"
#include "foundation/modXML.h"

#include <QPainter>

namespace sorvala {

namespace {
const QString kFontTag = QStringLiteral("GDIFont");
const QString kFontBrushName = QStringLiteral("FontBrush");
} // namespace

clsGDIFont::clsGDIFont() : m_BrushGDI(std::make_shared<clsGDIBrush>()) {}

void clsGDIFont::UpdateFormat(const clsGDIFont& tFont)
{
    m_FontName = tFont.m_FontName;
    m_FontSize = tFont.m_FontSize;
    m_IsBold = tFont.m_IsBold;
    m_IsUnderlined = tFont.m_IsUnderlined;
    m_IsItalic = tFont.m_IsItalic;
    m_IsStruckThrough = tFont.m_IsStruckThrough;
    m_HAlign = tFont.m_HAlign;
    m_VAlign = tFont.m_VAlign;
    // Shares the brush object, so later brush changes, or a brush XML load, on either font show in
    // both.
    m_BrushGDI = tFont.m_BrushGDI;
    m_Orientation = tFont.m_Orientation;
}

void clsGDIFont::BrushGDI(std::shared_ptr<clsGDIBrush> value)
{
    if (value)
        m_BrushGDI = std::move(value);
}

void clsGDIFont::FontSize(float value)
{
    // Example: 2 becomes 4 and 200 becomes 128; XML_Load writes m_FontSize directly and bypasses
    // this clamp.
    if (value < 4.0f)
        value = 4.0f;
    else if (value > 128.0f)
        value = 128.0f;
    m_FontSize = value;
}

TextStyle clsGDIFont::Style() const
{
    // VAlign and Orientation are not carried into the style.
    TextStyle style;
    style.Family = m_FontName;
    style.PointSize = m_FontSize;
    style.Bold = m_IsBold;
    style.Italic = m_IsItalic;
    style.Underline = m_IsUnderlined;
    style.StrikeOut = m_IsStruckThrough;
    style.HAlign = m_HAlign;
    return style;
}

void clsGDIFont::drawInRect(const DrawingContext& dc, const QString& text, const RectF& layoutRect,
                            const RectF& brushRect)
{
    // The brush is sized to brushRect, which may differ from the layout rectangle, so a gradient
    // spans that area.
    const QBrush brush = m_BrushGDI->CreateBrush(dc, brushRect);
    dc.Measurer().DrawText(dc, Style(), text, layoutRect.ToQRectF(), brush);
}

bool clsGDIFont::DrawText(const DrawingContext& dc, const QString& tText, const RectF& tRectF)
{
    drawInRect(dc, tText, tRectF, tRectF);
    return true;
}

bool clsGDIFont::drawMeasured(const DrawingContext& dc, const QString& text, float x, float y, bool xIsCentre,
                              bool yIsCentre, bool xIsRight)
{
    float w = 0.0f;
    float h = 0.0f;
    MeasureTextGdip(dc, text, Style(), 0.0f, 0.0f, w, h, 0.0f, 0.0f);
    RectF rect;
    // Example: w 20 and h 4 at x 50, y 10 give a centred X of 40, a right-aligned X of 30 and a
    // centred Y of 8.
    rect.X = xIsCentre ? x - w / 2.0f : (xIsRight ? x - w : x);
    rect.Y = yIsCentre ? y - h / 2.0f : y;
    rect.Width = w;
    rect.Height = h;
    drawInRect(dc, text, rect, rect);
    return true;
}

bool clsGDIFont::DrawTextCenterXTop(const DrawingContext& dc, const QString& tText, float tCentreXMM, float tTopYMM)
{
    return drawMeasured(dc, tText, tCentreXMM, tTopYMM, true, false, false);
}

bool clsGDIFont::DrawTextTickX(const DrawingContext& dc, const QString& tText, float tCentreXMM, float tCentreYMM)
{
    return drawMeasured(dc, tText, tCentreXMM, tCentreYMM, true, true, false);
}

bool clsGDIFont::DrawTextTickY1(const DrawingContext& dc, const QString& tText, float tRightXMM, float tCentreYMM)
{
    return drawMeasured(dc, tText, tRightXMM, tCentreYMM, false, true, true);
}

bool clsGDIFont::DrawTextTickY2(const DrawingContext& dc, const QString& tText, float tLeftXMM, float tCentreYMM)
{
    // Only this variant returns early on empty text, skipping the measure and the draw.
    if (tText.isEmpty())
        return true;
    return drawMeasured(dc, tText, tLeftXMM, tCentreYMM, false, true, false);
}

bool clsGDIFont::DrawTextRotated(const DrawingContext& dc, const QString& tText, const RectF& tRectF)
{
    float w = 0.0f;
    float h = 0.0f;
    MeasureTextGdip(dc, tText, Style(), 0.0f, 0.0f, w, h, 0.0f, 0.0f);
    // With rotate(-90) a turned point (u, v) lies at world (v, -u), so this origin maps to the
    // bottom-left corner and the text runs upward in a band one measured line h thick; for example
    // rect (10, 20, 30, 40) turns to (-60, 10, 40, h), whose origin is world (10, 60).
    const RectF turned{-(tRectF.Y + tRectF.Height), tRectF.X, tRectF.Height, h};
    QPainter& painter = dc.Painter();
    // Saving before the rotation and restoring after the draw keeps the turn from reaching later
    // drawing.
    painter.save();
    painter.rotate(-90.0);
    drawInRect(dc, tText, turned, tRectF);
    painter.restore();
    return true;
}

bool clsGDIFont::DrawTextRotatedRev(const DrawingContext& dc, const QString& tText, const RectF& tRectF)
{
    // With rotate(90) a turned point (u, v) lies at world (-v, u), so the origin is the top-right
    // corner and text runs downward; for example rect (10, 20, 30, 40) becomes (20, -40, 40, 30),
    // with its origin at world (40, 20).
    const RectF turned{tRectF.Y, -(tRectF.X + tRectF.Width), tRectF.Height, tRectF.Width};
    QPainter& painter = dc.Painter();
    painter.save();
    painter.rotate(90.0);
    drawInRect(dc, tText, turned, turned);
    painter.restore();
    return true;
}

bool clsGDIFont::GetDimentions(const DrawingContext& dc, const QString& tText, float& rWidthMM, float& rHeightMM,
                               float tMaxWidth, float tMaxHeight)
{
    // Always returns true; the size comes only through the out-parameters.
    MeasureTextGdip(dc, tText, Style(), 0.0f, 0.0f, rWidthMM, rHeightMM, tMaxWidth, tMaxHeight);
    return true;
}

pugi::xml_node clsGDIFont::XML_Save(pugi::xml_node tOwnerNode, const QString& tName) const
{
    pugi::xml_node element = XmlAddObjectElement(tOwnerNode, tName, kFontTag);
    XmlAddAttribute(element, QStringLiteral("FontName"), m_FontName);
    XmlAddAttribute(element, QStringLiteral("FontSize"), m_FontSize);
    XmlAddAttribute(element, QStringLiteral("IsBold"), m_IsBold);
    XmlAddAttribute(element, QStringLiteral("IsUnderlined"), m_IsUnderlined);
    XmlAddAttribute(element, QStringLiteral("IsItalic"), m_IsItalic);
    XmlAddAttribute(element, QStringLiteral("IsStruckThrough"), m_IsStruckThrough);
    XmlAddAttribute(element, QStringLiteral("HAlign"), m_HAlign);
    XmlAddAttribute(element, QStringLiteral("VAlign"), m_VAlign);
    // The brush goes in as a child element named FontBrush; Orientation is not written.
    m_BrushGDI->XML_Save(element, kFontBrushName);
    return element;
}

bool clsGDIFont::XML_Load(pugi::xml_node tRootNode, const QString& /*tName*/, QString& tErrMsg)
{
    bool all = true;
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("FontName"), m_FontName);
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("FontSize"), m_FontSize);
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("IsBold"), m_IsBold);
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("IsUnderlined"), m_IsUnderlined);
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("IsItalic"), m_IsItalic);
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("IsStruckThrough"), m_IsStruckThrough);
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("HAlign"), m_HAlign);
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("VAlign"), m_VAlign);
    // Loads into the existing shared brush object rather than a new one.
    all &= XmlLoadGDIBrush(tRootNode, *m_BrushGDI, kFontBrushName, tErrMsg);
    return all;
}

bool XmlLoadGDIFont(pugi::xml_node node, clsGDIFont& font, const QString& name, QString& errorText)
{
    // Passes kFontTag as the expected type tag.
    return XmlLoadTypedObject(node, font, name, kFontTag, errorText);
}

} // namespace sorvala
