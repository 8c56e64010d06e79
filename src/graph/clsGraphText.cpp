/*
 * Holds a graph caption's text, units, number format, padding and its own font, and measures,
 * draws, clones and stores it. The shown string is the auto value when TextAuto is set, and
 * otherwise the value joined with its units; a format, when one is set, is then applied.
 * MeasureShownText records the padded size in m_WidthMM and m_HeightMM. The box-drawing methods
 * fall back on that size when given a zero width or height, so measuring should come first. The
 * tick and centred draws pass their string straight to the font, without value, format or padding.
 */
#include "graph/clsGraphText.h"

#include "settings/ISessionServices.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "foundation/modTitleWithUnits.h"
#include "foundation/modXML.h"

#include <QVariant>

namespace sorvala {

namespace {
const QString kTextTag = QStringLiteral("GraphText");
const QString kFontChild = QStringLiteral("GraphTextFont");


} // namespace

clsGraphText::clsGraphText() : m_FontGDI(std::make_shared<clsGDIFont>())
{
    // When the session offers stock brush 0, the font gets its own clone of it; otherwise the font
    // keeps the brush its constructor gave it.
    if (const std::shared_ptr<clsGDIBrush> stock = Services().StockBrush(0, true))
        m_FontGDI->BrushGDI(stock->Clone());
}

std::shared_ptr<clsGraphText> clsGraphText::Clone() const
{
    // The copy starts from the constructor and then takes each field, but not m_WidthMM and
    // m_HeightMM, so a clone must be measured before drawing with a zero size.
    auto copy = std::make_shared<clsGraphText>();
    copy->m_TextAuto = m_TextAuto;
    copy->m_TextValue = m_TextValue;
    copy->m_TextUnits = m_TextUnits;
    copy->m_TextAutoValue = m_TextAutoValue;
    copy->m_TextFormat = m_TextFormat;
    copy->m_DisableFontColour = m_DisableFontColour;
    copy->m_PadX = m_PadX;
    copy->m_PadY = m_PadY;
    // Font settings are copied into the copy's own font instead of sharing m_FontGDI, and the
    // brush is cloned too, so later edits to either text leave the other alone.
    clsGDIFont& font = *copy->m_FontGDI;
    font.FontName(m_FontGDI->FontName());
    font.FontSize(m_FontGDI->FontSize());
    font.HAlign(m_FontGDI->HAlign());
    font.VAlign(m_FontGDI->VAlign());
    font.IsBold(m_FontGDI->IsBold());
    font.IsItalic(m_FontGDI->IsItalic());
    font.IsUnderlined(m_FontGDI->IsUnderlined());
    font.IsStruckThrough(m_FontGDI->IsStruckThrough());
    font.BrushGDI(m_FontGDI->BrushGDI()->Clone());
    return copy;
}

QString clsGraphText::Value() const
{
    // An auto value is returned as it is, with no units added.
    if (m_TextAuto)
        return m_TextAutoValue;
    return TitleWithUnits(m_TextValue, m_TextUnits);
}

void clsGraphText::FontGDI(std::shared_ptr<clsGDIFont> value)
{
    // A null font is ignored, so m_FontGDI stays set for the methods that use it without checking.
    if (value)
        m_FontGDI = std::move(value);
}

QString clsGraphText::FormatTextValue(const QString& value, const QString& format)
{
    // Checks run in order: a non-zero significant-figure count wins, then "General Date", then a
    // decimal pattern; text that a check cannot parse comes back unchanged.
    if (const qint32 figures = FormatSignificantFigures(format))
        return FormatNumberSmart(QVariant(value), figures).toString();
    if (format == QLatin1String("General Date")) {
        QDateTime date;
        return GeneralDateFromText(value, date) ? GeneralDateText(date) : value;
    }
    const qint32 decimals = FormatPatternDecimals(format);
    double number = 0.0;
    if (decimals >= 0 && TextToDouble(value, number))
        return FormatWithDecimals(number, decimals);
    return value;
}

QString clsGraphText::ShownText(const QString& text) const
{
    // An empty argument means the text's own value; an empty result skips formatting.
    QString shown = text.isEmpty() ? Value() : text;
    if (!shown.isEmpty() && !m_TextFormat.isEmpty())
        shown = FormatTextValue(shown, m_TextFormat);
    return shown;
}

bool clsGraphText::GetDimentions(const DrawingContext& dc, float& rWidthMM, float& rHeightMM, float tMaxWidth,
                                 float /*tMaxHeight*/, const QString& text)
{
    return MeasureShownText(dc, rWidthMM, rHeightMM, tMaxWidth, ShownText(text));
}

bool clsGraphText::MeasureShownText(const DrawingContext& dc, float& rWidthMM, float& rHeightMM, float tMaxWidth,
                                    const QString& shown)
{
    float width = 0.0f;
    float height = 0.0f;
    // The font measures with a maximum height of 0; on failure neither the outputs nor the stored
    // size change.
    if (!m_FontGDI->GetDimentions(dc, shown, width, height, tMaxWidth, 0.0f))
        return false;
    // Padding is added on both sides: a 20 x 5 text with PadX 1 and PadY 0.5 gives 22 x 6.
    rHeightMM = height + 2.0f * m_PadY;
    rWidthMM = width + 2.0f * m_PadX;
    m_HeightMM = rHeightMM;
    m_WidthMM = rWidthMM;
    return true;
}

RectF clsGraphText::paddedRect(float left, float top, float width, float height) const
{
    RectF rect;
    rect.X = left + m_PadX;
    rect.Y = top + m_PadY;
    // A zero width or height uses the last measured size; left 10, width 22 and PadX 1 give X 11
    // and Width 20.
    rect.Width = (width == 0.0f ? m_WidthMM : width) - 2.0f * m_PadX;
    rect.Height = (height == 0.0f ? m_HeightMM : height) - 2.0f * m_PadY;
    return rect;
}

bool clsGraphText::DrawText(const DrawingContext& dc, float tLeftMM, float tTopMM, float width, float height,
                            const QString& tStrIn)
{
    return DrawShownText(dc, tLeftMM, tTopMM, width, height, ShownText(tStrIn));
}

bool clsGraphText::DrawShownText(const DrawingContext& dc, float tLeftMM, float tTopMM, float width, float height,
                                 const QString& shown)
{
    RectF rect = paddedRect(tLeftMM, tTopMM, width, height);
    // A box taller than the measured height centres the text: height 10 with m_HeightMM 6 moves it
    // down by 2. A zero height never shifts.
    if (m_HeightMM < height)
        rect.Y += (height - m_HeightMM) / 2.0f;
    return m_FontGDI->DrawText(dc, shown, rect);
}

bool clsGraphText::DrawTextCenterXTop(const DrawingContext& dc, float tCentreXMM, float tTopYMM, const QString& tStrIn)
{
    return m_FontGDI->DrawTextCenterXTop(dc, tStrIn, tCentreXMM, tTopYMM);
}

bool clsGraphText::DrawTextTickX(const DrawingContext& dc, float tCentreXMM, float tCentreYMM, const QString& tStrIn)
{
    return m_FontGDI->DrawTextTickX(dc, tStrIn, tCentreXMM, tCentreYMM);
}

bool clsGraphText::DrawTextTickY1(const DrawingContext& dc, float tRightXMM, float tCentreYMM, const QString& tStrIn)
{
    return m_FontGDI->DrawTextTickY1(dc, tStrIn, tRightXMM, tCentreYMM);
}

bool clsGraphText::DrawTextTickY2(const DrawingContext& dc, float tLeftXMM, float tCentreYMM, const QString& tStrIn)
{
    return m_FontGDI->DrawTextTickY2(dc, tStrIn, tLeftXMM, tCentreYMM);
}

bool clsGraphText::DrawTextRotated(const DrawingContext& dc, float tLeftMM, float tTopMM, float width, float height,
                                   bool reverse)
{
    const RectF rect = paddedRect(tLeftMM, tTopMM, width, height);
    // Rotated text uses Value() without the format and is not centred.
    return reverse ? m_FontGDI->DrawTextRotatedRev(dc, Value(), rect) : m_FontGDI->DrawTextRotated(dc, Value(), rect);
}

bool clsGraphText::XML_Load(pugi::xml_node node, const QString& /*name*/, QString& errorText)
{
    bool all = true;
    // "&=" tries every attribute even after one fails, and the result is false if any failed.
    all &= XmlGetAttributeValue(node, QStringLiteral("TextAuto"), m_TextAuto);
    all &= XmlGetAttributeValue(node, QStringLiteral("TextAutoValue"), m_TextAutoValue);
    all &= XmlGetAttributeValue(node, QStringLiteral("TextValue"), m_TextValue);
    all &= XmlGetAttributeValue(node, QStringLiteral("TextUnits"), m_TextUnits);
    all &= XmlGetAttributeValue(node, QStringLiteral("DisableFontColour"), m_DisableFontColour);
    all &= XmlGetAttributeValue(node, QStringLiteral("PadX"), m_PadX);
    all &= XmlGetAttributeValue(node, QStringLiteral("PadY"), m_PadY);
    pugi::xml_node fontNode;
    // The font's result is not part of the return; without a font child the current font is kept.
    if (XmlFindChild(node, kFontChild, fontNode, false))
        m_FontGDI->XML_Load(fontNode, kFontChild, errorText);
    return all;
}

pugi::xml_node clsGraphText::XML_Save(pugi::xml_node parent, const QString& name) const
{
    pugi::xml_node element = XmlAddObjectElement(parent, name, kTextTag);
    XmlAddAttribute(element, QStringLiteral("TextAuto"), m_TextAuto);
    XmlAddAttribute(element, QStringLiteral("TextAutoValue"), m_TextAutoValue);
    XmlAddAttribute(element, QStringLiteral("TextValue"), m_TextValue);
    XmlAddAttribute(element, QStringLiteral("TextUnits"), m_TextUnits);
    XmlAddAttribute(element, QStringLiteral("DisableFontColour"), m_DisableFontColour);
    XmlAddAttribute(element, QStringLiteral("PadX"), m_PadX);
    XmlAddAttribute(element, QStringLiteral("PadY"), m_PadY);
    // Saved under kFontChild, the name XML_Load looks for.
    m_FontGDI->XML_Save(element, kFontChild);
    return element;
}

} // namespace sorvala
