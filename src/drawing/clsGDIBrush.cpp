/*
 * Holds the fill settings of an area and turns them into a Qt brush at each draw. CreateBrush
 * picks solid, gradient or hatch by BrushMode. drawColour takes each of the two colours either
 * from the palette by index or from the explicit RGBA values, as the one UseColourRGB flag shared
 * by both entries says. FillArea and DrawPolygon build the brush for the shape's bounding
 * rectangle and paint only the fill, with no pen. XML_Save and XML_Load write and read the same
 * eight attributes.
 */
#include "drawing/clsGDIBrush.h"

#include "settings/ISessionServices.h"
#include "drawing/DrawingContext.h"
#include "drawing/clsAreaSg.h"
#include "drawing/modCanvas.h"
#include "drawing/modHatchPatterns.h"
#include "foundation/modXML.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <stdexcept>

namespace sorvala {

namespace {
const QString kBrushTag = QStringLiteral("GDIBrush");

// Direction by mode: 0 runs left to right, 1 top to bottom, 2 top-left to bottom-right, 3
// top-right to bottom-left; any other mode gives Qt::NoBrush.
QBrush gradientBrush(const RectF& r, qint32 mode, const QColor& first, const QColor& second)
{
    QPointF start(r.X, r.Y);
    QPointF end;
    switch (mode) {
    case 0: end = QPointF(r.X + r.Width, r.Y); break;
    case 1: end = QPointF(r.X, r.Y + r.Height); break;
    case 2: end = QPointF(r.X + r.Width, r.Y + r.Height); break;
    case 3:
        start = QPointF(r.X + r.Width, r.Y);
        end = QPointF(r.X, r.Y + r.Height);
        break;
    default: return QBrush();
    }
    // For mode 0 only a zero width makes the ends equal, for mode 1 only a zero height.
    if (start == end)
        return QBrush(); // an empty rectangle has no gradient
    QLinearGradient gradient(start, end);
    gradient.setColorAt(0.0, first);
    gradient.setColorAt(1.0, second);
    // Beyond the rectangle the gradient repeats mirrored.
    gradient.setSpread(QGradient::ReflectSpread);
    return QBrush(gradient);
}
} // namespace

// Guards both two-entry arrays; any index but 0 or 1 throws before an access.
size_t clsGDIBrush::entry(qint32 i)
{
    if (i != 0 && i != 1)
        throw std::out_of_range("clsGDIBrush: colour entry must be 0 or 1");
    return static_cast<size_t>(i);
}

std::shared_ptr<clsGDIBrush> clsGDIBrush::Clone() const
{
    // The XML-loaded mark is not copied; the copy starts with it false.
    auto copy = std::make_shared<clsGDIBrush>();
    copy->ShowGradients(m_ShowGradients);
    copy->BrushMode(m_BrushMode);
    copy->BrushIndex(m_BrushIndex);
    copy->DisableColours(m_DisableColours);
    copy->DisableFills(m_DisableFills);
    copy->ColourIndex(0, m_ColourIndex[0]);
    copy->ColourIndex(1, m_ColourIndex[1]);
    // The explicit colours go with the copy, so a copied format keeps its
    // transparency and its own colours.
    copy->m_UseColourRGB = m_UseColourRGB;
    copy->m_ColourRGBA = m_ColourRGBA;
    return copy;
}

qint32 clsGDIBrush::ColourIndex(qint32 i) const { return m_ColourIndex[entry(i)]; }
void clsGDIBrush::ColourIndex(qint32 i, qint32 value) { m_ColourIndex[entry(i)] = value; }

qint32 clsGDIBrush::ColourRGB(qint32 i) const
{
    quint8 r = 0;
    quint8 g = 0;
    quint8 b = 0;
    // The split components are discarded; only the returned value is passed on.
    return ColourSplitRGB(m_ColourRGBA[entry(i)], r, g, b);
}

void clsGDIBrush::ColourRGB(qint32 i, qint32 value)
{
    m_ColourRGBA[entry(i)] = ColourSetAlpha(value, 255);
    // The flag covers both entries, so after this call entry 1 is also drawn from its stored
    // explicit value rather than the palette.
    m_UseColourRGB = true;
}

qint32 clsGDIBrush::ColourRGBA(qint32 i) const { return m_ColourRGBA[entry(i)]; }

void clsGDIBrush::Alpha(qint32 i, quint8 alpha)
{
    const size_t e = entry(i);
    // Seeds only this entry from the palette before the alpha is set; the other entry keeps
    // whatever explicit value it held.
    if (!m_UseColourRGB)
        m_ColourRGBA[e] = Services().Colour(m_ColourIndex[e]);
    m_ColourRGBA[e] = ColourSetAlpha(m_ColourRGBA[e], alpha);
    m_UseColourRGB = true;
}

qint32 clsGDIBrush::drawColour(size_t i)
{
    if (m_UseColourRGB)
        return m_ColourRGBA[i];
    return Services().Colour(m_ColourIndex[i]);
}

QBrush clsGDIBrush::CreateSolidBrush()
{
    return QBrush(QColorFromColour(drawColour(0)));
}

QBrush clsGDIBrush::CreateBrush(const DrawingContext& dc, const RectF& tRectF)
{
    switch (m_BrushMode) {
    case 0: return CreateSolidBrush();
    case 1: {
        // The range check applies only to palette colours; with explicit colours an index outside
        // 0..3 reaches gradientBrush's default case and still gives Qt::NoBrush.
        if (!m_UseColourRGB && (m_BrushIndex < 0 || m_BrushIndex > 3))
            return QBrush();
        const QColor first = QColorFromColour(drawColour(0));
        const QColor second = QColorFromColour(drawColour(1));
        return gradientBrush(tRectF, m_BrushIndex, first, second);
    }
    case 2: {
        // Hatch styles are checked against 0..53 only with palette colours; explicit colours pass
        // any index on to HatchBrush.
        if (!m_UseColourRGB && (m_BrushIndex < 0 || m_BrushIndex > 53))
            return QBrush();
        const QColor foreground = QColorFromColour(drawColour(0));
        const QColor background = QColorFromColour(drawColour(1));
        // Style 53 passes the palette check but has no pattern: no brush.
        return HatchBrush(m_BrushIndex, foreground, background, dc.HatchPixelScale(), dc.DevicePixelsPerUnit());
    }
    default: return QBrush();
    }
}

void clsGDIBrush::FillArea(const DrawingContext& dc, const clsAreaSg& tAreaSG, bool ellipse)
{
    RectF rect;
    tAreaSG.SetRectF(rect);
    const QBrush brush = CreateBrush(dc, rect);
    // Nothing is drawn for Qt::NoBrush, so an invalid mode or index leaves the area untouched.
    if (brush.style() == Qt::NoBrush)
        return;
    QPainter& painter = dc.Painter();
    PainterPenBrushKeeper keep(painter);
    // No pen, so only the fill is painted and no outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    if (ellipse)
        painter.drawEllipse(rect.ToQRectF());
    else
        painter.drawRect(rect.ToQRectF());
}

void clsGDIBrush::DrawRectangle(const DrawingContext& dc, const clsAreaSg& tAreaSG)
{
    FillArea(dc, tAreaSG, false);
}

void clsGDIBrush::DrawEllipse(const DrawingContext& dc, const clsAreaSg& tAreaSG)
{
    FillArea(dc, tAreaSG, true);
}

void clsGDIBrush::DrawPolygon(const DrawingContext& dc, const QList<PointF>& tPointFs, qint32 tPointCount)
{
    // Clamped to the list size so a larger tPointCount never reads past the list.
    const qint32 count = std::min<qint32>(tPointCount, static_cast<qint32>(tPointFs.size()));
    RectF rect;
    // The gradient rectangle is taken from the clamped points before the empty check; with no
    // points it stays all zero.
    Set_RectF_PointF(tPointFs, count, rect);
    if (count <= 0)
        return;
    const QBrush brush = CreateBrush(dc, rect);
    if (brush.style() == Qt::NoBrush)
        return;
    QPolygonF polygon;
    polygon.reserve(count);
    for (qint32 i = 0; i < count; ++i)
        polygon.append(tPointFs[i].ToQPointF());
    QPainter& painter = dc.Painter();
    PainterPenBrushKeeper keep(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    // WindingFill paints overlapping or self-crossing parts of the polygon as inside.
    painter.drawPolygon(polygon, Qt::WindingFill);
}

void clsGDIBrush::MaxMinXY_PointF(const QList<PointF>& tPointF, qint32 tCount, float& rMaxX, float& rMinX,
                                  float& rMaxY, float& rMinY)
{
    const qint32 count = std::min<qint32>(tCount, static_cast<qint32>(tPointF.size()));
    // The first point seeds all four extremes; for example (1,5) then (3,2) give max X 3, min X 1,
    // max Y 5, min Y 2.
    for (qint32 i = 0; i < count; ++i) {
        const PointF& p = tPointF[i];
        if (i == 0) {
            rMaxX = rMinX = p.X;
            rMaxY = rMinY = p.Y;
            continue;
        }
        if (p.X > rMaxX)
            rMaxX = p.X;
        if (p.X < rMinX)
            rMinX = p.X;
        if (p.Y > rMaxY)
            rMaxY = p.Y;
        if (p.Y < rMinY)
            rMinY = p.Y;
    }
}

void clsGDIBrush::Set_RectF_PointF(const QList<PointF>& tPointFs, qint32 tCount, RectF& rRectF)
{
    float maxX = 0.0f;
    float minX = 0.0f;
    float maxY = 0.0f;
    float minY = 0.0f;
    MaxMinXY_PointF(tPointFs, tCount, maxX, minX, maxY, minY);
    // With those points the rectangle is X 1, Y 5, width 2, height 3: Y is the largest Y, not the
    // smallest.
    rRectF.X = minX;
    rRectF.Y = maxY;
    rRectF.Width = maxX - minX;
    rRectF.Height = maxY - minY;
}

pugi::xml_node clsGDIBrush::XML_Save(pugi::xml_node tOwnerNode, const QString& tName) const
{
    // Writes the same eight attributes XML_Load reads; DisableColours, DisableFills and the loaded
    // mark are not stored.
    pugi::xml_node element = XmlAddObjectElement(tOwnerNode, tName, kBrushTag);
    XmlAddAttribute(element, QStringLiteral("BrushMode"), m_BrushMode);
    XmlAddAttribute(element, QStringLiteral("BrushIndex"), m_BrushIndex);
    XmlAddAttribute(element, QStringLiteral("ShowGradients"), m_ShowGradients);
    XmlAddAttribute(element, QStringLiteral("ColourIndex0"), m_ColourIndex[0]);
    XmlAddAttribute(element, QStringLiteral("ColourIndex1"), m_ColourIndex[1]);
    XmlAddAttribute(element, QStringLiteral("UseColourRGB"), m_UseColourRGB);
    XmlAddAttribute(element, QStringLiteral("ColourRGBA0"), m_ColourRGBA[0]);
    XmlAddAttribute(element, QStringLiteral("ColourRGBA1"), m_ColourRGBA[1]);
    return element;
}

bool clsGDIBrush::XML_Load(pugi::xml_node tRootNode, const QString& /*tName*/, QString& /*tErrMsg*/)
{
    // Each read is attempted even after one fails, since &= does not short-circuit; the result is
    // false if any read fails.
    bool all = true;
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("BrushMode"), m_BrushMode);
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("BrushIndex"), m_BrushIndex);
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("ShowGradients"), m_ShowGradients);
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("ColourIndex0"), m_ColourIndex[0]);
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("ColourIndex1"), m_ColourIndex[1]);
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("UseColourRGB"), m_UseColourRGB);
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("ColourRGBA0"), m_ColourRGBA[0]);
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("ColourRGBA1"), m_ColourRGBA[1]);
    // Set whether or not every attribute was read.
    m_XMLJustBeenLoaded = true;
    return all;
}

bool XmlLoadGDIBrush(pugi::xml_node node, clsGDIBrush& brush, const QString& name, QString& errorText)
{
    // Passes kBrushTag as the expected type tag.
    return XmlLoadTypedObject(node, brush, name, kBrushTag, errorText);
}

} // namespace sorvala
