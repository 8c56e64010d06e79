#pragma once
#include "drawing/GdiTypes.h"

#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <pugixml.hpp>

#include <array>
#include <memory>

class QPainter;

namespace sorvala {

class clsAreaSg;
class clsSeries;
class DrawingContext;

// The width argument that stands for the pen's own PenWidth.
inline constexpr float kPenOwnWidth = -1000.0f;

// A pen as made for one drawing: the Qt pen (width in world units, flat caps,
// the join) and the line-cap codes of its two ends (0 flat, 1 square, 2 round,
// 3 triangle, 16 no anchor, 17 square, 18 round, 19 diamond, 20 arrow anchor),
// which the stroking below draws as shapes of their own.
struct GDIPenObject {
    QPen Pen;
    qint32 StartCap = 0;
    qint32 EndCap = 0;
};

// Strokes an open path (its caps at both ends) or a closed outline.
void StrokeOpenPath(QPainter& painter, const GDIPenObject& pen, const QPainterPath& path);
void StrokeClosedPath(QPainter& painter, const GDIPenObject& pen, const QPainterPath& path);
// Strokes an open straight polyline with its caps; with inBands, in bands of
// device columns where that gives the very pixels of one stroke.
void StrokeOpenPolyline(QPainter& painter, const GDIPenObject& pen, const QList<QPointF>& points, bool inBands,
                        const QRectF* clip = nullptr);

// The direction from f to t in radians, in [0, 2π), Y growing downwards; two equal
// points give 3π/2.
float PenDirectionAngle(const PointF& f, const PointF& t);
// The five points of an arrowhead of kind 1, 2, 3, 5 or 6 with its tip at t,
// coming from f, for the resolved width w (the fifth point repeats the first), and
// the line end that the head leaves. False (nothing written) for a degenerate head
// or another kind.
bool PenArrowHeadPoints(qint32 kind, const PointF& t, const PointF& f, float w, std::array<PointF, 5>& points,
                        PointF& lineEnd);

// A line style: colour (palette index or explicit), width, dash, arrowheads, join
// and transparency. It draws lines and shapes in world units of the drawing.
class clsGDIPen {
public:
    clsGDIPen() = default;

    // A copy of the line settings and of the colour, palette or explicit; the
    // line-cap anchor and the linked series are not copied.
    std::shared_ptr<clsGDIPen> Clone() const;

    bool ColourIndexUseDefault() const { return m_ColourIndexUseDefault; }
    void ColourIndexUseDefault(bool value) { m_ColourIndexUseDefault = value; }
    clsSeries* LinkedSeries() const { return m_LinkedSeries; }
    void LinkedSeries(clsSeries* value) { m_LinkedSeries = value; }
    qint32 ColourIndex() const { return m_ColourIndex; }
    void ColourIndex(qint32 value) { m_ColourIndex = value; }
    bool UseColourRGB() const { return m_UseColourRGB; }
    void UseColourRGB(bool value) { m_UseColourRGB = value; }
    // Sets the explicit colour, made opaque, and switches to it.
    void ColourRGB(qint32 value);
    float PenWidth() const { return m_PenWidth; }
    void PenWidth(float value) { m_PenWidth = value; }
    // 0 solid, 1 dashes 8 gaps 3, 2 dashes 5 gaps 3 (in line widths).
    qint32 PenDashStyle() const { return m_PenDashStyle; }
    void PenDashStyle(qint32 value) { m_PenDashStyle = value; }
    // 0 none, 1 arrow, 2 stealth arrow, 3 open arrow, 4 circle, 5 diamond, 6 flat.
    qint32 StartArrow() const { return m_StartArrow; }
    void StartArrow(qint32 value) { m_StartArrow = value; }
    qint32 EndArrow() const { return m_EndArrow; }
    void EndArrow(qint32 value) { m_EndArrow = value; }
    // 0 miter, 1 bevel, 2 round, 3 miter clipped.
    qint32 PenLineJoinType() const { return m_PenLineJoinType; }
    void PenLineJoinType(qint32 value) { m_PenLineJoinType = value; }
    qint32 LineCapAnchor() const { return m_LineCapAnchor; }
    void LineCapAnchor(qint32 value) { m_LineCapAnchor = value; }
    // Alpha of the palette colour; a value outside 0..255 throws std::overflow_error.
    qint32 Alpha() const { return m_Alpha; }
    void Alpha(qint32 value);
    bool NoLine() const { return m_NoLine; }
    void NoLine(bool value) { m_NoLine = value; }
    bool AllowArrows() const { return m_AllowArrows; }
    void AllowArrows(bool value) { m_AllowArrows = value; }

    // Makes the pen; a width of kPenOwnWidth is replaced by PenWidth in tWidth.
    GDIPenObject CreatePen(const DrawingContext& dc, float& tWidth);

    void DrawLine(const DrawingContext& dc, float tX1, float tY1, float tX2, float tY2, float tWidth = kPenOwnWidth);
    // A polyline (or a smooth curve) through tPointCount points from index tStartPoint.
    void DrawLines(const DrawingContext& dc, const QList<PointF>& tPoints, qint32 tStartPoint, qint32 tPointCount,
                   bool tAsCurve, float tWidth = kPenOwnWidth);
    // The whole straight polyline as DrawLines draws it, stroked in bands of
    // device columns where that gives the same pixels faster.
    // tClip is the rectangle the drawing's clip was set to, if known.
    void DrawLinesInBands(const DrawingContext& dc, const QList<PointF>& tPoints, const QRectF* tClip);
    // The brush DrawLinesInBands fills the lines' round ends with. A caller
    // drawing many lines with the pen gives it to the painter, with no pen,
    // for them all: no line then sets the painter and puts it back.
    QBrush LineEndBrush(const DrawingContext& dc);
    void DrawRectangleEx(const DrawingContext& dc, float tX1, float tY1, float tX2, float tY2,
                         float tWidth = kPenOwnWidth);
    void DrawRectangle(const DrawingContext& dc, const clsAreaSg& tArea, float tWidth = kPenOwnWidth);
    void DrawRectangle_Corners(const DrawingContext& dc, const clsAreaSg& tArea, float tCornerLenght_mm,
                               float tWidth = kPenOwnWidth);
    void DrawRectangle_Cross(const DrawingContext& dc, const clsAreaSg& tArea, float tWidth = kPenOwnWidth);
    void DrawEllipse(const DrawingContext& dc, const clsAreaSg& tArea, float tWidth = kPenOwnWidth);
    // The upper half of the inscribed ellipse, from its left end over the top to its right end.
    void DrawArc(const DrawingContext& dc, const clsAreaSg& tArea, float tWidth = kPenOwnWidth);

    bool XML_Load(pugi::xml_node tRootNode, const QString& tName, QString& tErrMsg);
    pugi::xml_node XML_Save(pugi::xml_node tOwnerNode, const QString& tName) const;

private:
    GDIPenObject buildPen(float& width, qint32 dashStyle);
    // Draws the heads of a line and moves its ends to where the line must stop.
    void drawArrowLine(const DrawingContext& dc, float width, PointF& p1, PointF& p2);
    void drawArrowHead(const DrawingContext& dc, qint32 kind, const PointF& tip, const PointF& from, float width,
                       const GDIPenObject& arrowPen, PointF& lineEnd);

    bool m_ColourIndexUseDefault = false;
    qint32 m_ColourIndex = 0;
    clsSeries* m_LinkedSeries = nullptr;
    bool m_UseColourRGB = false;
    qint32 m_ColourRGBA = 0;
    float m_PenWidth = 0.3f;
    qint32 m_PenDashStyle = 0;
    qint32 m_StartArrow = 0;
    qint32 m_EndArrow = 0;
    qint32 m_PenLineJoinType = 3;
    qint32 m_LineCapAnchor = 16;
    quint8 m_Alpha = 255;
    bool m_NoLine = false;
    bool m_AllowArrows = false;

    // The pen last made and what it was made from: a series draws thousands
    // of markers and bars with one unchanged pen, so it is made once.
    struct MadeKey {
        float Width = 0.0f;
        qint32 Dash = 0;
        qint32 Colour = 0;
        qint32 Join = 0;
        qint32 StartCap = 0;
        qint32 EndCap = 0;
        bool operator==(const MadeKey&) const = default;
    };
    MadeKey m_MadeKey;
    GDIPenObject m_Made;
    bool m_MadeValid = false;
};

// Loads a pen from the child of that name whose Type is "GDIPen".
bool XmlLoadGDIPen(pugi::xml_node node, clsGDIPen& pen, const QString& name, QString& errorText);

} // namespace sorvala
