#pragma once
#include "drawing/DrawingContext.h"
#include "drawing/GdiTypes.h"

#include <QString>
#include <pugixml.hpp>

#include <memory>

namespace sorvala {

class clsGDIBrush;

// How a text looks (family, size in points, styles, alignment, the brush of its
// glyphs); measures and draws texts in world units of the drawing, level or turned
// a quarter. Text is laid out at device scale (see DeviceTextLayout).
class clsGDIFont {
public:
    clsGDIFont();

    // Takes over the settings of another font; the brush becomes the same object.
    void UpdateFormat(const clsGDIFont& tFont);

    qint32 Orientation() const { return m_Orientation; }
    void Orientation(qint32 value) { m_Orientation = value; }
    // The brush object itself (shared, not copied). A null brush is not taken.
    std::shared_ptr<clsGDIBrush> BrushGDI() const { return m_BrushGDI; }
    void BrushGDI(std::shared_ptr<clsGDIBrush> value);

    // Draws the text into the layout rectangle (wrapped at its width, aligned by HAlign).
    bool DrawText(const DrawingContext& dc, const QString& tText, const RectF& tRectF);
    bool DrawTextCenterXTop(const DrawingContext& dc, const QString& tText, float tCentreXMM, float tTopYMM);
    bool DrawTextTickX(const DrawingContext& dc, const QString& tText, float tCentreXMM, float tCentreYMM);
    bool DrawTextTickY1(const DrawingContext& dc, const QString& tText, float tRightXMM, float tCentreYMM);
    bool DrawTextTickY2(const DrawingContext& dc, const QString& tText, float tLeftXMM, float tCentreYMM);
    // Turned a quarter counter-clockwise (reading upwards) along the left edge of the rectangle.
    bool DrawTextRotated(const DrawingContext& dc, const QString& tText, const RectF& tRectF);
    // Turned a quarter clockwise (reading downwards), filling the rectangle.
    bool DrawTextRotatedRev(const DrawingContext& dc, const QString& tText, const RectF& tRectF);
    // Width and height of the text; tMaxWidth ≠ 0 wraps it there.
    bool GetDimentions(const DrawingContext& dc, const QString& tText, float& rWidthMM, float& rHeightMM,
                       float tMaxWidth = 0.0f, float tMaxHeight = 0.0f);

    QString FontName() const { return m_FontName; }
    void FontName(const QString& value) { m_FontName = value; }
    float FontSize() const { return m_FontSize; }
    // Clamped to 4..128.
    void FontSize(float value);
    // 0 near (left), 1 centre, 2 far (right).
    qint32 HAlign() const { return m_HAlign; }
    void HAlign(qint32 value) { m_HAlign = value; }
    // For the owner; the font's own drawing does not apply it.
    qint32 VAlign() const { return m_VAlign; }
    void VAlign(qint32 value) { m_VAlign = value; }
    bool IsBold() const { return m_IsBold; }
    void IsBold(bool value) { m_IsBold = value; }
    bool IsItalic() const { return m_IsItalic; }
    void IsItalic(bool value) { m_IsItalic = value; }
    bool IsUnderlined() const { return m_IsUnderlined; }
    void IsUnderlined(bool value) { m_IsUnderlined = value; }
    bool IsStruckThrough() const { return m_IsStruckThrough; }
    void IsStruckThrough(bool value) { m_IsStruckThrough = value; }

    // The layout's view of this font.
    TextStyle Style() const;

    bool XML_Load(pugi::xml_node tRootNode, const QString& tName, QString& tErrMsg);
    pugi::xml_node XML_Save(pugi::xml_node tOwnerNode, const QString& tName) const;

private:
    // Measures the text (no padding, no wrapping) and draws it into the w × h box at (x, y).
    bool drawMeasured(const DrawingContext& dc, const QString& text, float x, float y, bool xIsCentre,
                      bool yIsCentre, bool xIsRight);
    void drawInRect(const DrawingContext& dc, const QString& text, const RectF& layoutRect, const RectF& brushRect);

    QString m_FontName = QStringLiteral("Arial");
    float m_FontSize = 8.0f;
    bool m_IsBold = false;
    bool m_IsUnderlined = false;
    bool m_IsItalic = false;
    bool m_IsStruckThrough = false;
    qint32 m_HAlign = 0;
    qint32 m_VAlign = 1;
    std::shared_ptr<clsGDIBrush> m_BrushGDI;
    qint32 m_Orientation = 0;
};

// Loads a font from the child of that name whose Type is "GDIFont".
bool XmlLoadGDIFont(pugi::xml_node node, clsGDIFont& font, const QString& name, QString& errorText);

} // namespace sorvala
