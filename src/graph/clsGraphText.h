#pragma once
#include "drawing/DrawingContext.h"
#include "drawing/GdiTypes.h"
#include "platform/clsObjectRegistry.h"

#include <QString>
#include <pugixml.hpp>

#include <memory>

namespace sorvala {

class clsGDIFont;

// The one text element of a graph: titles, tick-label rows, label boxes, legend
// entries and table cells. It holds a user text with units, an automatic text that
// can replace it, an optional number format, a font and a pad on each side; it
// measures itself (the size is kept for drawing) and draws in a box, at an anchor
// or turned a quarter. Its owner decides when and where.
class clsGraphText : public RegisteredObject<clsGraphText> {
public:
    static constexpr qint32 kObjectType = 4097;
    static constexpr qint32 kVectorType = 1;

    // The font's brush is a copy of stock brush 0 with gradients.
    clsGraphText();

    qint32 ObjectType() const { return kObjectType; }
    // Unique among live objects; never saved or copied.
    qint32 UID() const { return ObjectId(); }
    // Same texts, format, switches, pads and font settings with a copy of the
    // font's brush; the font's orientation and the measured size are not copied.
    std::shared_ptr<clsGraphText> Clone() const;
    qint32 VectorType() const { return kVectorType; }
    // The displayed text: the automatic text when TextAuto is on, else the user's
    // text joined to its units in the user's units style.
    QString Value() const;

    const QString& TextValue() const { return m_TextValue; }
    void TextValue(const QString& value) { m_TextValue = value; }
    const QString& TextUnits() const { return m_TextUnits; }
    void TextUnits(const QString& value) { m_TextUnits = value; }
    const QString& TextAutoValue() const { return m_TextAutoValue; }
    void TextAutoValue(const QString& value) { m_TextAutoValue = value; }
    bool TextAuto() const { return m_TextAuto; }
    void TextAuto(bool value) { m_TextAuto = value; }
    // "1SF" .. "6SF" (exact case), "General Date", a digit pattern "0", "0.00"...,
    // or empty for none. Applied when the text is measured and drawn in a box.
    const QString& TextFormat() const { return m_TextFormat; }
    void TextFormat(const QString& value) { m_TextFormat = value; }
    bool DisableFontColour() const { return m_DisableFontColour; }
    void DisableFontColour(bool value) { m_DisableFontColour = value; }
    // The font object itself; a null font is not taken.
    std::shared_ptr<clsGDIFont> FontGDI() const { return m_FontGDI; }
    void FontGDI(std::shared_ptr<clsGDIFont> value);
    // The size of the last measurement, pads included.
    float HeightMM() const { return m_HeightMM; }
    float WidthMM() const { return m_WidthMM; }
    float PadX() const { return m_PadX; }
    void PadX(float value) { m_PadX = value; }
    float PadY() const { return m_PadY; }
    void PadY(float value) { m_PadY = value; }

    // Measures the text (Value when empty, formatted by TextFormat) with the pads
    // and keeps the size. tMaxWidth > 0 wraps there; tMaxHeight has no effect.
    bool GetDimentions(const DrawingContext& dc, float& rWidthMM, float& rHeightMM, float tMaxWidth,
                       float tMaxHeight, const QString& text);
    // Draws the text (Value when empty, formatted by TextFormat) inside the pads of
    // the box; a zero width or height takes the measured one, and a box taller than
    // the measured text centres it vertically.
    bool DrawText(const DrawingContext& dc, float tLeftMM, float tTopMM, float width, float height,
                  const QString& tStrIn);
    // The text as it is shown: the given one (Value when empty) in TextFormat.
    QString ShownText(const QString& text = QString()) const;
    // GetDimentions and DrawText for a text already in its shown form, for a
    // caller that formats a text once and measures and draws it after.
    bool MeasureShownText(const DrawingContext& dc, float& rWidthMM, float& rHeightMM, float tMaxWidth,
                          const QString& shown);
    bool DrawShownText(const DrawingContext& dc, float tLeftMM, float tTopMM, float width, float height,
                       const QString& shown);
    // The anchored forms draw the given text as it stands, without pads or format.
    bool DrawTextCenterXTop(const DrawingContext& dc, float tCentreXMM, float tTopYMM, const QString& tStrIn);
    bool DrawTextTickX(const DrawingContext& dc, float tCentreXMM, float tCentreYMM, const QString& tStrIn);
    bool DrawTextTickY1(const DrawingContext& dc, float tRightXMM, float tCentreYMM, const QString& tStrIn);
    bool DrawTextTickY2(const DrawingContext& dc, float tLeftXMM, float tCentreYMM, const QString& tStrIn);
    // Value, unformatted, turned a quarter inside the pads of the box: reading
    // upwards, or downwards when reverse is set.
    bool DrawTextRotated(const DrawingContext& dc, float tLeftMM, float tTopMM, float width, float height,
                         bool reverse);

    // True only when all seven attributes were present; missing ones keep their
    // values. A "GraphTextFont" child loads the font (its result does not count).
    bool XML_Load(pugi::xml_node node, const QString& name, QString& errorText);
    pugi::xml_node XML_Save(pugi::xml_node parent, const QString& name) const;

    // The value formatted by a number format (see TextFormat); a value the format
    // does not fit comes back unchanged.
    static QString FormatTextValue(const QString& value, const QString& format);

private:
    RectF paddedRect(float left, float top, float width, float height) const;

    bool m_TextAuto = false;
    QString m_TextValue;
    QString m_TextUnits;
    QString m_TextFormat;
    QString m_TextAutoValue;
    bool m_DisableFontColour = false;
    std::shared_ptr<clsGDIFont> m_FontGDI;
    float m_PadX = 0.5f;
    float m_PadY = 0.5f;
    float m_HeightMM = 0.0f;
    float m_WidthMM = 0.0f;
};

} // namespace sorvala
