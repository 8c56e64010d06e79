#include "drawing/clsGDIPen.h"

#include "settings/ISessionServices.h"
#include "drawing/DrawingContext.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/modCanvas.h"
#include "drawing/modPolylineFastPath.h"
#include "foundation/modMaths.h"
#include "foundation/modXML.h"

#include <QPainter>

#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace sorvala {

namespace {
const QString kPenTag = QStringLiteral("GDIPen");

constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kThreeHalfPi = 4.712389f;

Qt::PenJoinStyle joinStyle(qint32 join)
{
    switch (join) {
    case 0: return Qt::SvgMiterJoin; // miter, bevelled beyond the miter limit
    case 1: return Qt::BevelJoin;
    case 2: return Qt::RoundJoin;
    default: return Qt::MiterJoin;   // miter clipped at the miter limit
    }
}

// Unit vector of a path's tangent at its start (t = 0) or end (t = 1); (1, 0)
// for a path without length.
QPointF tangentAt(const QPainterPath& path, qreal t)
{
    if (!(path.length() > 0.0))
        return QPointF(1.0, 0.0);
    const qreal degrees = path.angleAtPercent(t);
    const qreal radians = degrees * M_PI / 180.0;
    return QPointF(std::cos(radians), -std::sin(radians));
}

// The round cap's half disc for a radius of one: the cosine and sine of the
// 17 directions from one side of an end over its front to the other. Made
// once: a line broken into many pieces draws two caps per piece.
using HalfDisc = std::array<std::pair<qreal, qreal>, 17>;
const HalfDisc& unitHalfDisc()
{
    static const HalfDisc disc = [] {
        HalfDisc d{};
        for (int i = 0; i <= 16; ++i) {
            const qreal a = M_PI * i / 16.0;
            d[static_cast<size_t>(i)] = {std::cos(a), std::sin(a)};
        }
        return d;
    }();
    return disc;
}

// The shape a line-cap code adds at an end e whose outward direction is u
// (the round cap, 2, is filled by fillCap as a polygon).
QPainterPath capShape(qint32 cap, const QPointF& e, const QPointF& u, qreal w)
{
    const QPointF n(-u.y(), u.x());
    const qreal h = w / 2.0;
    QPainterPath shape;
    switch (cap) {
    case 1: // square: half a width beyond the end
        shape.addPolygon(QPolygonF({e + n * h, e + n * h + u * h, e - n * h + u * h, e - n * h}));
        break;
    case 3: // triangle
        shape.addPolygon(QPolygonF({e + n * h, e + u * h, e - n * h}));
        break;
    case 17: // square anchor, centred on the end
        shape.addPolygon(QPolygonF({e + (n + u) * w, e + (u - n) * w, e - (n + u) * w, e + (n - u) * w}));
        break;
    case 18: // round anchor
        shape.addEllipse(e, w, w);
        break;
    case 19: // diamond anchor
        shape.addPolygon(QPolygonF({e + u * w, e + n * w, e - u * w, e - n * w}));
        break;
    case 20: // arrow anchor: a head pointing outwards with its tip past the end
        shape.addPolygon(QPolygonF({e + u * w, e - u * w + n * w, e - u * w - n * w}));
        break;
    default: // 0 flat, 16 no anchor and unknown codes: nothing
        break;
    }
    shape.closeSubpath();
    return shape;
}

bool visible(const GDIPenObject& pen)
{
    return pen.Pen.style() != Qt::NoPen && pen.Pen.color().alpha() != 0 && pen.Pen.widthF() > 0.0;
}

QPainterPath polylinePath(const QList<QPointF>& points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    return path;
}

// The cardinal spline of tension 0.5 through the points, as Bézier segments.
QPainterPath curvePath(const QList<QPointF>& p)
{
    QPainterPath path;
    if (p.isEmpty())
        return path;
    path.moveTo(p.first());
    const qsizetype n = p.size();
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QPointF& before = p[i > 0 ? i - 1 : 0];
        const QPointF& after = p[i + 2 < n ? i + 2 : n - 1];
        const QPointF c1 = p[i] + (p[i + 1] - before) / 6.0;
        const QPointF c2 = p[i + 1] - (after - p[i]) / 6.0;
        path.cubicTo(c1, c2, p[i + 1]);
    }
    return path;
}

// True when a line-cap code adds a shape of its own.
bool capHasShape(qint32 cap)
{
    return (cap >= 1 && cap <= 3) || (cap >= 17 && cap <= 20);
}

// The unit tangent of a straight segment: its direction over its length
// (the path's own tangent, without the angle it would take the way round
// through); false for a segment without length.
bool segmentTangent(const QPointF& from, const QPointF& to, QPointF& u)
{
    if (from == to)
        return false;
    const QPointF d = to - from;
    u = d / std::hypot(d.x(), d.y());
    return true;
}

// The painter's pen and brush while round caps are filled: none and the
// line's brush, set at the first cap only where the painter does not hold them
// already (a caller drawing many lines gives them once for all), and put back
// as they were when the line is done.
class CapFill {
public:
    CapFill(QPainter& painter, const QBrush& brush) : m_Painter(painter), m_Brush(brush) {}
    ~CapFill()
    {
        if (m_Kept) {
            m_Painter.setPen(m_Kept->first);
            m_Painter.setBrush(m_Kept->second);
        }
    }
    CapFill(const CapFill&) = delete;
    CapFill& operator=(const CapFill&) = delete;
    QPainter& Ready()
    {
        if (!m_Ready) {
            m_Ready = true;
            if (m_Painter.pen().style() != Qt::NoPen || m_Painter.brush() != m_Brush) {
                m_Kept.emplace(m_Painter.pen(), m_Painter.brush());
                m_Painter.setPen(Qt::NoPen);
                m_Painter.setBrush(m_Brush);
            }
        }
        return m_Painter;
    }

private:
    QPainter& m_Painter;
    const QBrush& m_Brush;
    std::optional<std::pair<QPen, QBrush>> m_Kept;
    bool m_Ready = false;
};

// The cap of the code at an end e whose outward direction is u.
void fillCap(CapFill& fill, QPainter& painter, const GDIPenObject& pen, qint32 code, const QPointF& e,
             const QPointF& u)
{
    if (!capHasShape(code))
        return;
    if (code == 2) {
        // The round cap, the usual end of a line: a half disc beyond the
        // end, its corners turned from the unit half disc and filled as a
        // polygon (no path made per end).
        const HalfDisc& disc = unitHalfDisc();
        const QPointF n(-u.y(), u.x());
        const qreal h = pen.Pen.widthF() / 2.0;
        std::array<QPointF, std::tuple_size_v<HalfDisc>> half;
        for (size_t i = 0; i < disc.size(); ++i)
            half[i] = e + (n * disc[i].first + u * disc[i].second) * h;
        fill.Ready().drawPolygon(half.data(), static_cast<int>(half.size()), Qt::OddEvenFill);
        return;
    }
    const QPainterPath shape = capShape(code, e, u, pen.Pen.widthF());
    if (!shape.isEmpty())
        painter.fillPath(shape, pen.Pen.brush());
}

// The caps of an open path. A path's length is only measured when its end
// segment has none (measuring walks every element, which a long polyline
// cannot afford on every pass).
void drawCaps(QPainter& painter, const GDIPenObject& pen, const QPainterPath& path)
{
    const qsizetype n = path.elementCount();
    if (n == 0)
        return;
    const QBrush brush = pen.Pen.brush();
    CapFill fill(painter, brush);
    const auto element = [&](qsizetype i) { return QPointF(path.elementAt(i).x, path.elementAt(i).y); };
    // One end: its cap code, the end element and its neighbour, the path's
    // percentage there and which way is outwards along the tangent.
    const auto cap = [&](qint32 code, qsizetype at, qsizetype neighbour, qreal t, qreal outwards) {
        if (!capHasShape(code))
            return;
        const bool straight = n >= 2 && path.elementAt(std::max(at, neighbour)).isLineTo();
        QPointF u;
        QPointF end = element(at);
        if (!(straight && segmentTangent(element(std::min(at, neighbour)), element(std::max(at, neighbour)), u))) {
            u = tangentAt(path, t);
            end = path.pointAtPercent(t);
        }
        fillCap(fill, painter, pen, code, end, u * outwards);
    };
    cap(pen.StartCap, 0, 1, 0.0, -1.0);
    cap(pen.EndCap, n - 1, n - 2, 1.0, 1.0);
}
} // namespace

void StrokeOpenPath(QPainter& painter, const GDIPenObject& pen, const QPainterPath& path)
{
    if (!visible(pen) || path.isEmpty())
        return;
    painter.strokePath(path, pen.Pen);
    drawCaps(painter, pen, path);
}

void StrokeOpenPolyline(QPainter& painter, const GDIPenObject& pen, const QList<QPointF>& points, bool inBands,
                        const QRectF* clip)
{
    if (!visible(pen) || points.size() < 2)
        return;
    if (!inBands || !PolylineFastPath::StrokeInBands(painter, pen.Pen, points, clip))
        painter.strokePath(polylinePath(points), pen.Pen);
    if (!capHasShape(pen.StartCap) && !capHasShape(pen.EndCap))
        return;
    // The caps need only the end segments' directions, as the path's own
    // tangents give them, unless an end segment has no length and the
    // tangent is the whole line's.
    const qsizetype n = points.size();
    QPointF first;
    QPointF last;
    if (segmentTangent(points[0], points[1], first) && segmentTangent(points[n - 2], points[n - 1], last)) {
        const QBrush brush = pen.Pen.brush();
        CapFill fill(painter, brush);
        fillCap(fill, painter, pen, pen.StartCap, points[0], first * -1.0);
        fillCap(fill, painter, pen, pen.EndCap, points[n - 1], last);
    } else {
        drawCaps(painter, pen, polylinePath(points));
    }
}

void StrokeClosedPath(QPainter& painter, const GDIPenObject& pen, const QPainterPath& path)
{
    if (!visible(pen) || path.isEmpty())
        return;
    PainterPenBrushKeeper keep(painter);
    painter.strokePath(path, pen.Pen);
}

float PenDirectionAngle(const PointF& f, const PointF& t)
{
    const float dx = t.X - f.X;
    const float dy = t.Y - f.Y;
    if (dx == 0.0f)
        return f.Y >= t.Y ? kThreeHalfPi : kHalfPi;
    if (dy == 0.0f)
        return f.X >= t.X ? kSinglePi : 0.0f;
    const float a = static_cast<float>(std::atan(static_cast<double>(dy) / dx));
    if (f.X < t.X)
        return f.Y <= t.Y ? a : a + kTwoPi;
    return a + kSinglePi;
}

bool PenArrowHeadPoints(qint32 kind, const PointF& t, const PointF& f, float w, std::array<PointF, 5>& points,
                        PointF& lineEnd)
{
    const float l0 = w + 2.0f;
    float lb = 0.0f;
    float a = 0.0f;
    float b = 0.0f;
    switch (kind) {
    case 1: lb = l0; a = l0; b = l0 / 2.0f; break;
    case 2: lb = l0 / 2.0f; a = l0; b = l0 / 2.0f; break;
    case 3: lb = 0.0f; a = l0; b = l0 / 2.0f; break;
    case 5: lb = l0; a = l0 / 2.0f; b = l0 / 2.0f; break;
    case 6: lb = 0.0f; a = 0.0f; b = l0 / 2.0f; break;
    default: return false;
    }
    if (lb + a + b <= 0.0f)
        return false;
    const float theta = PenDirectionAngle(f, t);
    const float phi = a == 0.0f ? kHalfPi : static_cast<float>(std::atan(static_cast<double>(b) / a));
    const float d = static_cast<float>(std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b));
    auto back = [&](float length, float angle) {
        return PointF{static_cast<float>(t.X - length * std::cos(static_cast<double>(angle))),
                      static_cast<float>(t.Y - length * std::sin(static_cast<double>(angle)))};
    };
    points[0] = t;
    points[1] = back(d, theta + phi);
    points[2] = back(lb, theta);
    points[3] = back(d, theta - phi);
    points[4] = points[0];
    lineEnd = a < lb ? back(static_cast<float>(0.8 * lb), theta) : points[2];
    return true;
}

std::shared_ptr<clsGDIPen> clsGDIPen::Clone() const
{
    auto copy = std::make_shared<clsGDIPen>();
    copy->ColourIndexUseDefault(m_ColourIndexUseDefault);
    copy->ColourIndex(m_ColourIndex);
    copy->PenWidth(m_PenWidth);
    copy->PenDashStyle(m_PenDashStyle);
    copy->StartArrow(m_StartArrow);
    copy->EndArrow(m_EndArrow);
    copy->PenLineJoinType(m_PenLineJoinType);
    copy->Alpha(m_Alpha);
    copy->NoLine(m_NoLine);
    copy->AllowArrows(m_AllowArrows);
    // The explicit colour goes with the copy, so a copied format keeps its colour.
    copy->m_UseColourRGB = m_UseColourRGB;
    copy->m_ColourRGBA = m_ColourRGBA;
    return copy;
}

void clsGDIPen::ColourRGB(qint32 value)
{
    m_ColourRGBA = ColourSetAlpha(value, 255);
    m_UseColourRGB = true;
}

void clsGDIPen::Alpha(qint32 value)
{
    if (value < 0 || value > 255)
        throw std::overflow_error("clsGDIPen::Alpha must lie in 0..255");
    m_Alpha = static_cast<quint8>(value);
}

GDIPenObject clsGDIPen::buildPen(float& width, qint32 dashStyle)
{
    if (width == kPenOwnWidth)
        width = m_PenWidth;
    GDIPenObject object;
    if (!(width > 0.0f) || m_NoLine) {
        // Nothing shows: a fully transparent white pen (a negative width draws nothing either).
        object.Pen = QPen(QBrush(QColor(255, 255, 255, 0)), width > 0.0f ? width : 0.0, Qt::SolidLine, Qt::FlatCap);
        return object;
    }
    const qint32 colour = m_UseColourRGB ? m_ColourRGBA : ColourSetAlpha(Services().Colour(m_ColourIndex), m_Alpha);
    const MadeKey key{width,
                      dashStyle,
                      colour,
                      m_PenLineJoinType,
                      m_StartArrow != 0 ? 2 : m_LineCapAnchor,
                      m_EndArrow != 0 ? 2 : m_LineCapAnchor};
    if (m_MadeValid && key == m_MadeKey)
        return m_Made;
    QPen pen(QBrush(QColorFromColour(colour)), width, Qt::SolidLine, Qt::FlatCap, joinStyle(m_PenLineJoinType));
    if (dashStyle == 1)
        pen.setDashPattern({8.0, 3.0});
    else if (dashStyle == 2)
        pen.setDashPattern({5.0, 3.0});
    // The smallest miter limit there is.
    pen.setMiterLimit(1.0);
    object.Pen = pen;
    object.StartCap = key.StartCap;
    object.EndCap = key.EndCap;
    m_MadeKey = key;
    m_Made = object;
    m_MadeValid = true;
    return object;
}

GDIPenObject clsGDIPen::CreatePen(const DrawingContext& /*dc*/, float& tWidth)
{
    return buildPen(tWidth, m_PenDashStyle);
}

void clsGDIPen::drawArrowHead(const DrawingContext& dc, qint32 kind, const PointF& tip, const PointF& from,
                              float width, const GDIPenObject& arrowPen, PointF& lineEnd)
{
    // The heads are filled with the palette colour of the pen's index.
    clsGDIBrush fill;
    fill.ColourIndex(0, m_ColourIndex);
    fill.ColourIndex(1, m_ColourIndex);
    fill.BrushMode(0);
    if (kind == 4) {
        const float r = (width + 1.5f) / 2.0f;
        fill.DrawEllipse(dc, clsAreaSg(tip.X - r, tip.Y - r, 2.0f * r, 2.0f * r));
        return;
    }
    std::array<PointF, 5> p;
    PointF end;
    if (!PenArrowHeadPoints(kind, tip, from, width, p, end))
        return;
    QPainter& painter = dc.Painter();
    if (kind == 3) {
        StrokeOpenPath(painter, arrowPen, polylinePath({p[0].ToQPointF(), p[1].ToQPointF()}));
        StrokeOpenPath(painter, arrowPen, polylinePath({p[0].ToQPointF(), p[3].ToQPointF()}));
    } else if (kind == 6) {
        StrokeOpenPath(painter, arrowPen, polylinePath({p[1].ToQPointF(), p[3].ToQPointF()}));
    } else {
        const QList<PointF> polygon(p.begin(), p.end());
        fill.DrawPolygon(dc, polygon, 5);
        QList<QPointF> outline;
        for (const PointF& q : p)
            outline.append(q.ToQPointF());
        StrokeOpenPath(painter, arrowPen, polylinePath(outline));
    }
    lineEnd = end;
}

void clsGDIPen::drawArrowLine(const DrawingContext& dc, float width, PointF& p1, PointF& p2)
{
    if (!m_AllowArrows || (m_StartArrow == 0 && m_EndArrow == 0))
        return;
    float arrowWidth = width;
    const GDIPenObject arrowPen = buildPen(arrowWidth, 0); // heads are always solid
    if (m_StartArrow != 0)
        drawArrowHead(dc, m_StartArrow, p1, p2, width, arrowPen, p1);
    if (m_EndArrow != 0)
        drawArrowHead(dc, m_EndArrow, p2, p1, width, arrowPen, p2);
}

void clsGDIPen::DrawLine(const DrawingContext& dc, float tX1, float tY1, float tX2, float tY2, float tWidth)
{
    const GDIPenObject pen = buildPen(tWidth, m_PenDashStyle);
    PointF p1{tX1, tY1};
    PointF p2{tX2, tY2};
    drawArrowLine(dc, tWidth, p1, p2);
    StrokeOpenPath(dc.Painter(), pen, polylinePath({p1.ToQPointF(), p2.ToQPointF()}));
}

void clsGDIPen::DrawLines(const DrawingContext& dc, const QList<PointF>& tPoints, qint32 tStartPoint,
                          qint32 tPointCount, bool tAsCurve, float tWidth)
{
    m_LineCapAnchor = 2;
    const GDIPenObject pen = buildPen(tWidth, m_PenDashStyle);
    const qint64 first = std::max<qint64>(tStartPoint, 0);
    const qint64 last = std::min<qint64>(static_cast<qint64>(tStartPoint) + tPointCount, tPoints.size());
    QList<QPointF> points;
    for (qint64 i = first; i < last; ++i)
        points.append(tPoints[i].ToQPointF());
    if (points.size() >= 2)
        StrokeOpenPath(dc.Painter(), pen, tAsCurve ? curvePath(points) : polylinePath(points));
    m_LineCapAnchor = 16;
}

void clsGDIPen::DrawLinesInBands(const DrawingContext& dc, const QList<PointF>& tPoints, const QRectF* tClip)
{
    m_LineCapAnchor = 2;
    float width = kPenOwnWidth;
    const GDIPenObject pen = buildPen(width, m_PenDashStyle);
    // The points in the painter's terms, in room kept from the lines before:
    // a line broken into many pieces draws them one by one.
    thread_local QList<QPointF> points;
    points.resize(tPoints.size());
    for (qsizetype i = 0; i < tPoints.size(); ++i)
        points[i] = tPoints[i].ToQPointF();
    StrokeOpenPolyline(dc.Painter(), pen, points, true, tClip);
    // The room of a very long line (a print keeps every vertex) is let go.
    if (points.capacity() > 65536)
        points = QList<QPointF>();
    m_LineCapAnchor = 16;
}

QBrush clsGDIPen::LineEndBrush(const DrawingContext& /*dc*/)
{
    // The pen as DrawLinesInBands makes it (round ends); its anchor is left
    // as it was.
    const qint32 anchor = m_LineCapAnchor;
    m_LineCapAnchor = 2;
    float width = kPenOwnWidth;
    const GDIPenObject pen = buildPen(width, m_PenDashStyle);
    m_LineCapAnchor = anchor;
    return pen.Pen.brush();
}

void clsGDIPen::DrawRectangleEx(const DrawingContext& dc, float tX1, float tY1, float tX2, float tY2, float tWidth)
{
    const clsAreaSg area(std::min(tX1, tX2), std::min(tY1, tY2), std::fabs(tX2 - tX1), std::fabs(tY1 - tY2));
    DrawRectangle(dc, area, tWidth);
}

void clsGDIPen::DrawRectangle(const DrawingContext& dc, const clsAreaSg& tArea, float tWidth)
{
    const GDIPenObject pen = buildPen(tWidth, m_PenDashStyle);
    QPainterPath path;
    path.addRect(QRectF(tArea.Left(), tArea.Top(), tArea.Width(), tArea.Height()));
    StrokeClosedPath(dc.Painter(), pen, path);
}

void clsGDIPen::DrawRectangle_Corners(const DrawingContext& dc, const clsAreaSg& tArea, float tCornerLenght_mm,
                                      float tWidth)
{
    const GDIPenObject pen = buildPen(tWidth, m_PenDashStyle);
    const qreal l = tArea.Left();
    const qreal t = tArea.Top();
    const qreal r = tArea.Right();
    const qreal b = tArea.Bottom();
    const qreal c = tCornerLenght_mm;
    QPainter& painter = dc.Painter();
    StrokeOpenPath(painter, pen, polylinePath({QPointF(l + c, t), QPointF(l, t), QPointF(l, t + c)}));
    StrokeOpenPath(painter, pen, polylinePath({QPointF(r - c, t), QPointF(r, t), QPointF(r, t + c)}));
    StrokeOpenPath(painter, pen, polylinePath({QPointF(r - c, b), QPointF(r, b), QPointF(r, b - c)}));
    StrokeOpenPath(painter, pen, polylinePath({QPointF(l + c, b), QPointF(l, b), QPointF(l, b - c)}));
}

void clsGDIPen::DrawRectangle_Cross(const DrawingContext& dc, const clsAreaSg& tArea, float tWidth)
{
    const GDIPenObject pen = buildPen(tWidth, m_PenDashStyle);
    const qreal l = tArea.Left();
    const qreal t = tArea.Top();
    const qreal r = tArea.Right();
    const qreal b = tArea.Bottom();
    QPainterPath outline;
    outline.addRect(QRectF(l, t, tArea.Width(), tArea.Height()));
    QPainter& painter = dc.Painter();
    StrokeClosedPath(painter, pen, outline);
    StrokeOpenPath(painter, pen, polylinePath({QPointF(l, t), QPointF(r, b)}));
    StrokeOpenPath(painter, pen, polylinePath({QPointF(l, b), QPointF(r, t)}));
}

void clsGDIPen::DrawEllipse(const DrawingContext& dc, const clsAreaSg& tArea, float tWidth)
{
    const GDIPenObject pen = buildPen(tWidth, m_PenDashStyle);
    QPainterPath path;
    path.addEllipse(QRectF(tArea.Left(), tArea.Top(), tArea.Width(), tArea.Height()));
    StrokeClosedPath(dc.Painter(), pen, path);
}

void clsGDIPen::DrawArc(const DrawingContext& dc, const clsAreaSg& tArea, float tWidth)
{
    const GDIPenObject pen = buildPen(tWidth, m_PenDashStyle);
    const QRectF rect(tArea.Left(), tArea.Top(), tArea.Width(), tArea.Height());
    QPainterPath path;
    path.arcMoveTo(rect, 180.0);
    path.arcTo(rect, 180.0, -180.0);
    StrokeOpenPath(dc.Painter(), pen, path);
}

pugi::xml_node clsGDIPen::XML_Save(pugi::xml_node tOwnerNode, const QString& tName) const
{
    pugi::xml_node element = XmlAddObjectElement(tOwnerNode, tName, kPenTag);
    XmlAddAttribute(element, QStringLiteral("ColourIndexUseDefault"), m_ColourIndexUseDefault);
    XmlAddAttribute(element, QStringLiteral("ColourIndex"), m_ColourIndex);
    XmlAddAttribute(element, QStringLiteral("PenWidth"), m_PenWidth);
    XmlAddAttribute(element, QStringLiteral("PenDashStyle"), m_PenDashStyle);
    XmlAddAttribute(element, QStringLiteral("StartArrow"), m_StartArrow);
    XmlAddAttribute(element, QStringLiteral("EndArrow"), m_EndArrow);
    XmlAddAttribute(element, QStringLiteral("PenLineJoinType"), m_PenLineJoinType);
    XmlAddAttribute(element, QStringLiteral("Alpha"), m_Alpha);
    XmlAddAttribute(element, QStringLiteral("NoLine"), m_NoLine);
    XmlAddAttribute(element, QStringLiteral("AllowArrows"), m_AllowArrows);
    return element;
}

bool clsGDIPen::XML_Load(pugi::xml_node tRootNode, const QString& /*tName*/, QString& /*tErrMsg*/)
{
    bool all = true;
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("ColourIndexUseDefault"), m_ColourIndexUseDefault);
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("ColourIndex"), m_ColourIndex);
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("PenWidth"), m_PenWidth);
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("PenDashStyle"), m_PenDashStyle);
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("StartArrow"), m_StartArrow);
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("EndArrow"), m_EndArrow);
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("PenLineJoinType"), m_PenLineJoinType);
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("Alpha"), m_Alpha);
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("NoLine"), m_NoLine);
    all &= XmlGetAttributeValue(tRootNode, QStringLiteral("AllowArrows"), m_AllowArrows);
    return all;
}

bool XmlLoadGDIPen(pugi::xml_node node, clsGDIPen& pen, const QString& name, QString& errorText)
{
    return XmlLoadTypedObject(node, pen, name, kPenTag, errorText);
}

} // namespace sorvala
