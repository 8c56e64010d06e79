/*
 * Checks clsGDIPen and its free helpers: defaults, how CreatePen resolves width, colour and caps,
 * direction angles, arrowhead geometry, heads and round ends on the image, dash patterns, shape
 * outlines, cloning and XML. The largest test draws random lines through StrokeOpenPolyline and
 * StrokeOpenPath and compares them pixel for pixel with the reference in namespace before, which
 * works out each end shape again on every call. Most tests draw onto an MmCanvas and probe single
 * pixels in millimetres. arrowPen gives the line an explicit green while the heads keep palette
 * red, so every probe can tell line from head.
 */
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIPen.h"
#include "support/CanvasTestSupport.h"
#include "foundation/modXML.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <random>

using namespace sorvala;
using test::MmCanvas;
using test::near;

namespace {
const QColor kPenRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kPenWhite(255, 255, 255);

// A pen whose line is explicit green while its arrowheads fill palette red.
clsGDIPen arrowPen(qint32 endArrow, float width = 0.3f)
{
    clsGDIPen pen;
    // Index 0 makes the heads red. The explicit 0x0000FF00 is green in the low-byte-red order used
    // throughout.
    pen.ColourIndex(0);
    pen.ColourRGB(0x0000FF00);
    pen.PenWidth(width);
    pen.AllowArrows(true);
    pen.EndArrow(endArrow);
    return pen;
}
} // namespace

TEST(clsGDIPen, NewPenValues)
{
    const clsGDIPen pen;
    // A new pen has palette index 0 without the default flag, width 0.3, solid dash, join 3, cap
    // anchor 16, full alpha, and arrows off.
    EXPECT_FALSE(pen.ColourIndexUseDefault());
    EXPECT_EQ(pen.ColourIndex(), 0);
    EXPECT_EQ(pen.LinkedSeries(), nullptr);
    EXPECT_FALSE(pen.UseColourRGB());
    EXPECT_FLOAT_EQ(pen.PenWidth(), 0.3f);
    EXPECT_EQ(pen.PenDashStyle(), 0);
    EXPECT_EQ(pen.StartArrow(), 0);
    EXPECT_EQ(pen.EndArrow(), 0);
    EXPECT_EQ(pen.PenLineJoinType(), 3);
    EXPECT_EQ(pen.LineCapAnchor(), 16);
    EXPECT_EQ(pen.Alpha(), 255);
    EXPECT_FALSE(pen.NoLine());
    EXPECT_FALSE(pen.AllowArrows());
}

TEST(clsGDIPen, CreatePenResolvesTheOwnWidthIntoTheCallersVariable)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    QPainter painter(&image);
    DrawingContext dc(painter);
    clsGDIPen pen;
    // kPenOwnWidth tells CreatePen to use the pen's own width. That width, 0.3, is written back
    // into the caller's variable.
    float width = kPenOwnWidth;
    const GDIPenObject made = pen.CreatePen(dc, width);
    EXPECT_FLOAT_EQ(width, 0.3f);
    EXPECT_FLOAT_EQ(static_cast<float>(made.Pen.widthF()), 0.3f);
    EXPECT_EQ(made.Pen.color(), kPenRed);
    float other = 2.0f;
    // Any other width passed in overrides the pen's own width.
    EXPECT_FLOAT_EQ(static_cast<float>(pen.CreatePen(dc, other).Pen.widthF()), 2.0f);

    pen.Alpha(128);
    // Alpha applies to the palette colour, giving red at 128.
    EXPECT_EQ(pen.CreatePen(dc, other).Pen.color(), QColor(255, 0, 0, 128));
    pen.ColourRGB(0x00FF0000); // explicit blue: alpha applies only to palette colours
    EXPECT_EQ(pen.CreatePen(dc, other).Pen.color(), QColor(0, 0, 255, 255));
    // 256 is outside the byte range, so Alpha throws std::overflow_error and keeps the previous
    // 128.
    EXPECT_THROW(pen.Alpha(256), std::overflow_error);
    EXPECT_EQ(pen.Alpha(), 128);

    pen.EndArrow(1); // the cap follows the arrow kind even without AllowArrows
    const GDIPenObject capped = pen.CreatePen(dc, other);
    // No start arrow gives cap code 16, while end arrow kind 1 gives end cap 2.
    EXPECT_EQ(capped.StartCap, 16);
    EXPECT_EQ(capped.EndCap, 2);
}

TEST(clsGDIPen, DirectionAngleTable)
{
    struct Case {
        PointF f, t;
        float expected;
    };
    // The angles are radians in [0, 2π) with y pointing down, so (0, -5) points up at 3π/2 ≈
    // 4.712389 and (5, -5) at 7π/4 ≈ 5.497787. Two identical points also give 3π/2.
    const Case cases[] = {
        {{0, 0}, {0, -5}, 4.712389f}, {{0, 0}, {0, 5}, 1.5707964f}, {{0, 0}, {-5, 0}, 3.1415927f},
        {{0, 0}, {5, 0}, 0.0f},       {{3, 3}, {3, 3}, 4.712389f},  {{0, 0}, {5, 5}, 0.7853982f},
        {{0, 0}, {5, -5}, 5.497787f}, {{0, 0}, {-5, 5}, 2.3561945f}, {{0, 0}, {-5, -5}, 3.9269907f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t.X << "," << c.t.Y);
        EXPECT_NEAR(PenDirectionAngle(c.f, c.t), c.expected, 1e-6);
    }
}

TEST(clsGDIPen, ArrowHeadGeometryOfTheWorkedExamples)
{
    struct Case {
        qint32 kind;
        std::array<PointF, 4> points;
        PointF end;
    };
    // Line (0, 0) to (10, 0), width 0.3: L0 = 2.3.
    const Case cases[] = {
        {1, {{{10, 0}, {7.7f, -1.15f}, {7.7f, 0}, {7.7f, 1.15f}}}, {7.7f, 0}},
        {2, {{{10, 0}, {7.7f, -1.15f}, {8.85f, 0}, {7.7f, 1.15f}}}, {8.85f, 0}},
        {3, {{{10, 0}, {7.7f, -1.15f}, {10, 0}, {7.7f, 1.15f}}}, {10, 0}},
        {5, {{{10, 0}, {8.85f, -1.15f}, {7.7f, 0}, {8.85f, 1.15f}}}, {8.16f, 0}},
        {6, {{{10, 0}, {10, -1.15f}, {10, 0}, {10, 1.15f}}}, {10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::array<PointF, 5> p;
        PointF end;
        // The arguments are the kind, the tip, the point the line comes from, and the width. p[0]
        // is the tip and p[4] repeats it to close the outline.
        ASSERT_TRUE(PenArrowHeadPoints(c.kind, {10, 0}, {0, 0}, 0.3f, p, end));
        for (int i = 0; i < 4; ++i) {
            // The base lies 2.3 back from the tip at x = 7.7, and the half-width is 1.15. Kind 2
            // puts its inner point at 10 − 1.15 = 8.85.
            EXPECT_NEAR(p[i].X, c.points[i].X, 1e-4) << i;
            EXPECT_NEAR(p[i].Y, c.points[i].Y, 1e-4) << i;
        }
        EXPECT_EQ(p[4].X, p[0].X);
        EXPECT_EQ(p[4].Y, p[0].Y);
        EXPECT_NEAR(end.X, c.end.X, 1e-4);
        EXPECT_NEAR(end.Y, c.end.Y, 1e-4);
    }
    std::array<PointF, 5> p;
    PointF end{42, 42};
    // Kind 4, the circle, has no polygon and returns false.
    EXPECT_FALSE(PenArrowHeadPoints(4, {10, 0}, {0, 0}, 0.3f, p, end));
    // A negative width makes L0 negative, so no head is built and end keeps its 42.
    EXPECT_FALSE(PenArrowHeadPoints(1, {10, 0}, {0, 0}, -4.0f, p, end)); // L0 < 0: no head
    EXPECT_EQ(end.X, 42);
}

// The drawn heads: the line (explicit green) stops where the head leaves it, the
// head is filled with the palette colour (red) of the pen's index.
TEST(clsGDIPen, ArrowHeadsAndLineEndsOnTheImage)
{
    {
        SCOPED_TRACE("arrow: line stops at the base, 7.7");
        MmCanvas canvas(14, 10);
        arrowPen(1).DrawLine(canvas.dc(), 0, 5, 10, 5);
        // The line stops at 7.7, so everything from there to the tip is head red.
        EXPECT_EQ(canvas.at(8.5, 5), kPenRed);
        EXPECT_EQ(canvas.at(9.0, 5.2), kPenRed);   // inside the triangle
        EXPECT_EQ(canvas.at(9.0, 5.8), kPenWhite); // outside it and its outline
        EXPECT_EQ(canvas.at(4.0, 5), kGreen);
        EXPECT_EQ(canvas.at(10.4, 5), kPenWhite);
    }
    {
        SCOPED_TRACE("diamond: line ends inside at 8.16");
        MmCanvas canvas(14, 10);
        arrowPen(5).DrawLine(canvas.dc(), 0, 5, 10, 5);
        EXPECT_EQ(canvas.at(8.0, 5), kGreen);
        EXPECT_EQ(canvas.at(8.6, 5), kPenRed);
        EXPECT_EQ(canvas.at(8.85, 5.6), kPenRed);   // towards the wide point of the diamond
        EXPECT_EQ(canvas.at(7.75, 5.9), kPenWhite);
    }
    {
        SCOPED_TRACE("circle: diameter 1.8 at the tip, line runs to it");
        MmCanvas canvas(14, 10);
        // The circle head sits on the tip, so the line runs right up to it and the red disc
        // reaches past x = 10.
        arrowPen(4).DrawLine(canvas.dc(), 0, 5, 10, 5);
        EXPECT_EQ(canvas.at(10.7, 5), kPenRed);
        EXPECT_EQ(canvas.at(10.0, 5.8), kPenRed);
        EXPECT_EQ(canvas.at(10.0, 6.0), kPenWhite);
        EXPECT_EQ(canvas.at(9.5, 5), kGreen);
    }
    {
        SCOPED_TRACE("open arrows at both ends: the line keeps its full length");
        MmCanvas canvas(14, 10);
        clsGDIPen pen = arrowPen(3);
        pen.StartArrow(3);
        pen.DrawLine(canvas.dc(), 2, 5, 10, 5);
        EXPECT_EQ(canvas.at(9.9, 5), kGreen);
        EXPECT_EQ(canvas.at(2.1, 5), kGreen);
        // The open V's legs are drawn in the line's green, not filled with the head's red.
        EXPECT_EQ(canvas.at(8.85, 5.0 - 0.575), kGreen); // on the V's leg, in the arrow pen's colour
        EXPECT_EQ(canvas.at(8.85, 5.0 + 0.575), kGreen);
        EXPECT_EQ(canvas.at(3.15, 5.0 + 0.575), kGreen);
        EXPECT_EQ(canvas.at(8.0, 5.5), kPenWhite);  // between the line and a leg
    }
}

TEST(clsGDIPen, TransparentPenStillShowsFilledHeads)
{
    for (bool noLine : {true, false}) {
        for (qint32 kind : {1, 2, 4, 5}) {
            SCOPED_TRACE(testing::Message() << "NoLine " << noLine << " kind " << kind);
            MmCanvas canvas(14, 10);
            clsGDIPen pen;
            pen.AllowArrows(true);
            pen.EndArrow(kind);
            pen.NoLine(noLine);
            // NoLine is tried with the pen's own width, and the visible pen with width 0. Either
            // way no line shows, while the filled head is still drawn.
            pen.DrawLine(canvas.dc(), 0, 5, 10, 5, noLine ? kPenOwnWidth : 0.0f);
            EXPECT_EQ(canvas.at(4, 5), kPenWhite); // no line
            EXPECT_EQ(canvas.at(9.3, 5), kPenRed); // the head
        }
    }
}

TEST(clsGDIPen, WithoutAllowArrowsTheEndIsRoundAndHasNoHead)
{
    MmCanvas canvas(14, 10);
    clsGDIPen pen;
    pen.PenWidth(2.0f);
    pen.EndArrow(1);
    pen.DrawLine(canvas.dc(), 2, 5, 10, 5);
    // Without AllowArrows, end arrow kind 1 still maps to the round cap 2, which adds a half disc
    // of radius 1 past x = 10.
    EXPECT_EQ(canvas.at(10.8, 5), kPenRed);         // the round cap reaches w/2 past the end
    EXPECT_EQ(canvas.at(10.8, 5.75), kPenWhite);    // but not into the corner a square cap would fill
    EXPECT_EQ(canvas.at(9.0, 6.2), kPenWhite);      // no arrowhead
    EXPECT_EQ(canvas.at(1.2, 5), kPenWhite);        // the start has no cap (flat, no anchor)
}

TEST(clsGDIPen, DashPatternsAreInLineWidths)
{
    struct Case {
        qint32 style;
        std::vector<double> inked, gaps;
    };
    // Width 1 mm from x = 0: style 1 dashes 8 gaps 3, style 2 dashes 5 gaps 3.
    const Case cases[] = {
        {0, {1, 9.5, 12, 20}, {}},
        {1, {1, 7.5, 12, 18.5}, {9.5, 20.5}},
        {2, {1, 4.5, 6.5 + 2, 12}, {6.5, 14.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        MmCanvas canvas(30, 10);
        clsGDIPen pen;
        pen.PenWidth(1.0f);
        pen.PenDashStyle(c.style);
        pen.DrawLine(canvas.dc(), 0, 5, 30, 5);
        for (double x : c.inked)
            EXPECT_EQ(canvas.at(x, 5), kPenRed) << x;
        for (double x : c.gaps)
            EXPECT_EQ(canvas.at(x, 5), kPenWhite) << x;
    }
}

TEST(clsGDIPen, ArcIsTheUpperHalfOfTheEllipse)
{
    MmCanvas canvas(40, 30);
    clsGDIPen pen;
    pen.PenWidth(0.5f);
    pen.DrawArc(canvas.dc(), clsAreaSg(10, 10, 20, 10)); // centre (20, 15), radii 10 and 5
    EXPECT_EQ(canvas.at(20, 10), kPenRed);
    // (12, 12) lies on the ellipse because (8/10)² + (3/5)² = 0.64 + 0.36 = 1.
    EXPECT_EQ(canvas.at(12.0, 12.0), kPenRed); // on the ellipse: x = 20 − 8, y = 15 − 3
    EXPECT_EQ(canvas.at(20, 20), kPenWhite);               // the lower half is not drawn
    EXPECT_EQ(canvas.at(12.0, 18.0), kPenWhite);
    EXPECT_EQ(canvas.at(10.0, 14.8), kPenRed); // reaches the left end
    EXPECT_EQ(canvas.at(10.0, 15.6), kPenWhite);
}

TEST(clsGDIPen, ShapesOutlineTheirRectangles)
{
    {
        SCOPED_TRACE("DrawRectangleEx with corners in any order");
        MmCanvas canvas(30, 30);
        clsGDIPen pen;
        pen.PenWidth(0.4f);
        pen.DrawRectangleEx(canvas.dc(), 10, 20, 2, 5); // Left 2, Top 5, Width 8, Height 15
        EXPECT_EQ(canvas.at(2, 12), kPenRed);
        EXPECT_EQ(canvas.at(10, 12), kPenRed);
        EXPECT_EQ(canvas.at(6, 5), kPenRed);
        EXPECT_EQ(canvas.at(6, 20), kPenRed);
        EXPECT_EQ(canvas.at(6, 12), kPenWhite);
        EXPECT_EQ(canvas.at(10.5, 12), kPenWhite);
    }
    {
        SCOPED_TRACE("corners only");
        MmCanvas canvas(30, 30);
        clsGDIPen pen;
        pen.PenWidth(0.4f);
        // The last argument is the length of each corner mark. A 3 mm mark from (5, 5) covers
        // (6.5, 5) but not the middle of the edge at 15.
        pen.DrawRectangle_Corners(canvas.dc(), clsAreaSg(5, 5, 20, 20), 3);
        EXPECT_EQ(canvas.at(6.5, 5), kPenRed);
        EXPECT_EQ(canvas.at(5, 6.5), kPenRed);
        EXPECT_EQ(canvas.at(25, 23.5), kPenRed);
        EXPECT_EQ(canvas.at(15, 5), kPenWhite); // the middle of an edge stays empty
        EXPECT_EQ(canvas.at(5, 15), kPenWhite);
    }
    {
        SCOPED_TRACE("cross");
        MmCanvas canvas(30, 30);
        clsGDIPen pen;
        pen.PenWidth(0.4f);
        pen.DrawRectangle_Cross(canvas.dc(), clsAreaSg(5, 5, 20, 20));
        // The cross adds diagonals to the outline: (15, 15) is the centre and (10, 20) lies on the
        // diagonal from (5, 25) to (25, 5).
        EXPECT_EQ(canvas.at(15, 15), kPenRed);
        EXPECT_EQ(canvas.at(10, 20), kPenRed);
        EXPECT_EQ(canvas.at(15, 5), kPenRed);
        EXPECT_EQ(canvas.at(15, 10), kPenWhite);
    }
    {
        SCOPED_TRACE("ellipse");
        MmCanvas canvas(30, 30);
        clsGDIPen pen;
        pen.PenWidth(0.4f);
        pen.DrawEllipse(canvas.dc(), clsAreaSg(5, 10, 20, 10));
        EXPECT_EQ(canvas.at(15, 10), kPenRed);
        EXPECT_EQ(canvas.at(15, 20), kPenRed);
        EXPECT_EQ(canvas.at(5, 15), kPenRed);
        EXPECT_EQ(canvas.at(15, 15), kPenWhite);
    }
}

// A straight polyline's round caps lie along its end segments, drawn whole or
// through the banded entry (which takes the caps from the end segments alone);
// a first segment without length falls back to the whole line's tangent.
TEST(clsGDIPen, StraightLinesRoundTheirEndsAlongTheEndSegments)
{
    struct Case {
        const char* Name;
        QList<PointF> Points;
        PointF BeforeStart, AfterEnd, Beside;
    };
    const Case cases[] = {
        {"level ends", {{5, 10}, {15, 4}, {25, 10}}, {4.2f, 10}, {25.8f, 10}, {15, 10}},
        {"steep ends", {{5, 16}, {5, 6}, {25, 6}, {25, 16}}, {5, 16.8f}, {25, 16.8f}, {15, 12}},
        {"a repeated first point", {{5, 10}, {5, 10}, {15, 10}, {25, 10}}, {4.2f, 10}, {25.8f, 10}, {15, 14}},
    };
    for (const Case& c : cases) {
        for (bool banded : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.Name << (banded ? " banded" : " whole"));
            MmCanvas canvas(30, 20);
            clsGDIPen pen;
            pen.PenWidth(2.0f);
            if (banded)
                pen.DrawLinesInBands(canvas.dc(), c.Points, nullptr);
            else
                pen.DrawLines(canvas.dc(), c.Points, 0, static_cast<qint32>(c.Points.size()), false);
            // Drawing leaves the cap anchor at 16.
            EXPECT_EQ(pen.LineCapAnchor(), 16);
            EXPECT_EQ(canvas.at(c.BeforeStart.X, c.BeforeStart.Y), kPenRed);
            EXPECT_EQ(canvas.at(c.AfterEnd.X, c.AfterEnd.Y), kPenRed);
            EXPECT_EQ(canvas.at(c.Beside.X, c.Beside.Y), kPenWhite);
        }
    }
}

namespace {

// The line ends as they were drawn before their half discs were made once:
// the shape of each end worked out afresh (the round one with a sine and a
// cosine per corner) and filled as a path, after the whole line's stroke.
namespace before {

// A path without length has no tangent, so this falls back to +x. Qt measures angles
// counter-clockwise with y up, hence the negated sine for a y-down canvas.
QPointF TangentAt(const QPainterPath& path, qreal t)
{
    if (!(path.length() > 0.0))
        return QPointF(1.0, 0.0);
    const qreal radians = path.angleAtPercent(t) * M_PI / 180.0;
    return QPointF(std::cos(radians), -std::sin(radians));
}

// n is u turned a quarter turn. Codes 1 to 3 extend h = w/2 past the end, and code 2 approximates
// the half disc with 17 points. Codes 17 to 20 are anchors sized by the full width around the end
// point, and any other code gives an empty shape.
QPainterPath CapShape(qint32 cap, const QPointF& e, const QPointF& u, qreal w)
{
    const QPointF n(-u.y(), u.x());
    const qreal h = w / 2.0;
    QPainterPath shape;
    switch (cap) {
    case 1: shape.addPolygon(QPolygonF({e + n * h, e + n * h + u * h, e - n * h + u * h, e - n * h})); break;
    case 2: {
        QPolygonF half;
        for (int i = 0; i <= 16; ++i) {
            const qreal a = M_PI * i / 16.0;
            half.append(e + (n * std::cos(a) + u * std::sin(a)) * h);
        }
        shape.addPolygon(half);
        break;
    }
    case 3: shape.addPolygon(QPolygonF({e + n * h, e + u * h, e - n * h})); break;
    case 17: shape.addPolygon(QPolygonF({e + (n + u) * w, e + (u - n) * w, e - (n + u) * w, e + (n - u) * w})); break;
    case 18: shape.addEllipse(e, w, w); break;
    case 19: shape.addPolygon(QPolygonF({e + u * w, e + n * w, e - u * w, e - n * w})); break;
    case 20: shape.addPolygon(QPolygonF({e + u * w, e - u * w + n * w, e - u * w - n * w})); break;
    default: break;
    }
    shape.closeSubpath();
    return shape;
}

// Coincident points have no direction, so this returns false and leaves u untouched.
bool SegmentTangent(const QPointF& from, const QPointF& to, QPointF& u)
{
    if (from == to)
        return false;
    const qreal radians = QLineF(from, to).angle() * M_PI / 180.0;
    u = QPointF(std::cos(radians), -std::sin(radians));
    return true;
}

// Strokes the whole path first, then fills a cap shape at each end with the pen's brush.
void StrokeOpenPath(QPainter& painter, const GDIPenObject& pen, const QPainterPath& path)
{
    painter.strokePath(path, pen.Pen);
    const qsizetype n = path.elementCount();
    const auto element = [&](qsizetype i) { return QPointF(path.elementAt(i).x, path.elementAt(i).y); };
    const auto cap = [&](qint32 code, qsizetype at, qsizetype neighbour, qreal t, qreal outwards) {
        // An end counts as straight only when the element at the far end of its segment is a
        // LineTo. Curve elements fail this test and use the path tangent instead.
        const bool straight = n >= 2 && path.elementAt(std::max(at, neighbour)).isLineTo();
        QPointF u;
        QPointF end = element(at);
        // A straight end with a zero-length segment also falls back to the path's tangent and to
        // the point at t.
        if (!(straight && SegmentTangent(element(std::min(at, neighbour)), element(std::max(at, neighbour)), u))) {
            u = TangentAt(path, t);
            end = path.pointAtPercent(t);
        }
        const QPainterPath shape = CapShape(code, end, u * outwards, pen.Pen.widthF());
        if (!shape.isEmpty())
            painter.fillPath(shape, pen.Pen.brush());
    };
    // outwards −1 turns the start tangent round, so the start cap points away from the line.
    cap(pen.StartCap, 0, 1, 0.0, -1.0);
    cap(pen.EndCap, n - 1, n - 2, 1.0, 1.0);
}

} // namespace before

QPainterPath PolylineOf(const QList<QPointF>& points)
{
    QPainterPath path(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    return path;
}

// A smooth curve through the points: its ends take the curve's own tangents.
QPainterPath CurveOf(const QList<QPointF>& points)
{
    QPainterPath path(points.first());
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF d = points[i] - points[i - 1];
        // The control points are skewed off the chord, so the curve's end tangents differ from its
        // end segments.
        path.cubicTo(points[i - 1] + QPointF(d.x() / 3.0, -d.y() / 4.0), points[i] - QPointF(d.x() / 4.0, -d.y() / 3.0),
                     points[i]);
    }
    return path;
}

} // namespace

// Every line end is the very pixels of before, when each end's shape was
// worked out afresh: random lines of every direction (end segments without
// length among them), width, scale and offset, antialiased or not, opaque or
// not, with each end shape, drawn as a polyline whole or in bands and as a
// path, with the painter holding the round ends' fill already or not. The
// painter's pen and brush are as they were after each line.
TEST(clsGDIPen, LineEndsArePixelForPixelThoseOfBefore)
{
    // A fixed seed makes every run draw the same 400 lines.
    std::mt19937 rng(20261217);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const qint32 codes[] = {0, 1, 2, 3, 16, 17, 18, 19, 20};
    qint32 compared = 0;
    QStringList differing;
    for (int k = 0; k < 400; ++k) {
        // One line in three is drawn at 300 pixels per inch and the rest at 96, both expressed per
        // millimetre.
        const double perMm = k % 3 == 0 ? 300.0 / 25.4 : 96.0 / 25.4;
        const bool antialias = k % 4 != 3;
        const qreal width = 0.05 + 2.5 * unit(rng) * unit(rng);
        const int alpha = k % 5 == 4 ? 110 : 255;
        GDIPenObject pen;
        pen.Pen = QPen(QBrush(QColor(30, 60, 200, alpha)), width, Qt::SolidLine, Qt::FlatCap,
                       k % 7 == 0 ? Qt::RoundJoin : Qt::MiterJoin);
        pen.Pen.setMiterLimit(1.0);
        // Even lines use round ends (code 2) at both ends, and odd lines step through every code,
        // including 0 and 16, which draw no cap shape.
        pen.StartCap = k % 2 == 0 ? 2 : codes[static_cast<size_t>(k / 2) % std::size(codes)];
        pen.EndCap = k % 2 == 0 ? 2 : codes[static_cast<size_t>(k / 3 + 1) % std::size(codes)];
        QList<QPointF> points;
        const int count = 2 + static_cast<int>(unit(rng) * 4);
        for (int i = 0; i < count; ++i)
            points.append(QPointF(3.0 + 34.0 * unit(rng), 3.0 + 24.0 * unit(rng)));
        // Now and then an end segment without length.
        if (k % 11 == 5)
            points.prepend(points.first());
        if (k % 13 == 7)
            points.append(points.last());
        const QPointF offset(unit(rng), unit(rng));
        const int route = k % 4; // 0 a polyline whole, 1 in bands, 2 a path, 3 a curve
        for (const bool held : {false, true}) {
            SCOPED_TRACE(testing::Message() << "line " << k << (held ? ", the painter holding the fill" : ""));
            const auto draw = [&](bool now) {
                QImage image(static_cast<int>(40 * perMm), static_cast<int>(30 * perMm), QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::white);
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing, antialias);
                painter.translate(offset);
                painter.scale(perMm, perMm);
                const QPen callerPen(Qt::darkGreen, 0.7);
                const QBrush callerBrush(Qt::yellow);
                // In the held case, the painter already has no pen and the line-end fill as its
                // brush.
                painter.setPen(held ? QPen(Qt::NoPen) : callerPen);
                painter.setBrush(held ? pen.Pen.brush() : callerBrush);
                const QPen penBefore = painter.pen();
                const QBrush brushBefore = painter.brush();
                const QPainterPath path = route == 3 ? CurveOf(points) : PolylineOf(points);
                if (!now)
                    before::StrokeOpenPath(painter, pen, path);
                else if (route <= 1)
                    StrokeOpenPolyline(painter, pen, points, route == 1);
                else
                    StrokeOpenPath(painter, pen, path);
                EXPECT_EQ(painter.pen(), penBefore);
                EXPECT_EQ(painter.brush(), brushBefore);
                painter.end();
                return image;
            };
            ++compared;
            // Any single pixel that differs between the two drawings records the line.
            if (draw(true) != draw(false))
                differing << QStringLiteral("line %1 (ends %2/%3, width %4)")
                                 .arg(k)
                                 .arg(pen.StartCap)
                                 .arg(pen.EndCap)
                                 .arg(width);
        }
    }
    // 400 lines, each drawn with and without the held fill.
    EXPECT_EQ(compared, 800);
    EXPECT_TRUE(differing.isEmpty()) << differing.size() << " differ: " << differing.mid(0, 8).join(QStringLiteral("; ")).toStdString();
}

TEST(clsGDIPen, DrawLinesRoundsItsEndsAndLeavesNoAnchor)
{
    MmCanvas canvas(30, 20);
    clsGDIPen pen;
    pen.PenWidth(2.0f);
    pen.LineCapAnchor(18);
    const QList<PointF> points = {{99, 99}, {5, 10}, {15, 4}, {25, 10}, {99, 99}};
    // This draws three points starting at index 1 with the final argument true, and the anchor of
    // 18 is expected to come back as 16.
    pen.DrawLines(canvas.dc(), points, 1, 3, true);
    EXPECT_EQ(pen.LineCapAnchor(), 16);
    // A count that runs past the array draws only what is there (off the image here).
    pen.DrawLines(canvas.dc(), points, 4, 100, false);
    for (const PointF& p : points.mid(1, 3))
        EXPECT_EQ(canvas.at(p.X, p.Y), kPenRed) << p.X;
    EXPECT_EQ(canvas.at(4.2, 10), kPenRed);   // round cap before the first point
    EXPECT_EQ(canvas.at(25.8, 10), kPenRed);  // and after the last
    // (15, 10) lies below the apex at (15, 4), so it must stay white.
    EXPECT_EQ(canvas.at(15, 10), kPenWhite);  // below the curve's top
}

// The brush of a line's round ends is taken from the pen as its lines are
// drawn, and leaves the pen's own cap anchor as it was: a line the pen draws
// afterwards ends as one drawn without the brush taken, whatever its anchor.
TEST(clsGDIPen, TheLineEndBrushLeavesTheCapAnchorAsItWas)
{
    const struct {
        const char* name;
        qint32 anchor;
    } anchors[] = {{"none", 16}, {"square", 1}, {"round", 2}, {"triangle", 3},
                   {"square anchor", 17}, {"round anchor", 18}, {"diamond anchor", 19}};
    for (const auto& a : anchors) {
        SCOPED_TRACE(a.name);
        const auto drawn = [&a](bool brushTaken) {
            MmCanvas canvas(30, 20);
            clsGDIPen pen;
            pen.PenWidth(2.0f);
            pen.LineCapAnchor(a.anchor);
            if (brushTaken) {
                // LineEndBrush returns palette red without touching the anchor set above.
                const QBrush brush = pen.LineEndBrush(canvas.dc());
                EXPECT_EQ(brush.color(), kPenRed);
                EXPECT_EQ(pen.LineCapAnchor(), a.anchor);
            }
            pen.DrawLine(canvas.dc(), 6, 10, 24, 10);
            return canvas.image();
        };
        // The line is drawn once without taking the brush first and once after taking it, and the
        // two images must match pixel for pixel.
        const QImage without = drawn(false);
        const QImage with = drawn(true);
        qint32 differ = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                differ += with.pixel(x, y) != without.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(differ, 0);
    }
}

// A copy keeps its explicit colour; the cap anchor and the series link are not copied.
TEST(clsGDIPen, CloneCopiesTheLineSettingsAndTheColour)
{
    clsGDIPen pen;
    pen.ColourIndexUseDefault(true);
    pen.ColourIndex(16);
    pen.PenWidth(1.5f);
    pen.PenDashStyle(2);
    pen.StartArrow(3);
    pen.EndArrow(4);
    pen.PenLineJoinType(1);
    pen.Alpha(77);
    pen.NoLine(true);
    pen.AllowArrows(true);
    pen.LineCapAnchor(19);
    pen.ColourRGB(0x000000FF);
    // The clone keeps every line setting and the explicit colour, but its cap anchor is back at
    // 16.
    const std::shared_ptr<clsGDIPen> copy = pen.Clone();
    EXPECT_TRUE(copy->ColourIndexUseDefault());
    EXPECT_EQ(copy->ColourIndex(), 16);
    EXPECT_FLOAT_EQ(copy->PenWidth(), 1.5f);
    EXPECT_EQ(copy->PenDashStyle(), 2);
    EXPECT_EQ(copy->StartArrow(), 3);
    EXPECT_EQ(copy->EndArrow(), 4);
    EXPECT_EQ(copy->PenLineJoinType(), 1);
    EXPECT_EQ(copy->Alpha(), 77);
    EXPECT_TRUE(copy->NoLine());
    EXPECT_TRUE(copy->AllowArrows());
    EXPECT_TRUE(copy->UseColourRGB());
    EXPECT_EQ(copy->LineCapAnchor(), 16);

    clsGDIPen blue;
    blue.ColourRGB(0x00FF0000);
    blue.PenWidth(1.0f);
    MmCanvas canvas(20, 10);
    blue.Clone()->DrawLine(canvas.dc(), 2, 5, 18, 5);
    // 0x00FF0000 is blue in the low-byte-red order, and the clone draws it.
    EXPECT_EQ(canvas.at(10, 5), QColor(0, 0, 255));
}

TEST(clsGDIPen, XmlRoundTripWritesExactlyTheTenAttributes)
{
    clsGDIPen pen;
    pen.ColourIndexUseDefault(true);
    pen.ColourIndex(42);
    pen.PenWidth(0.75f);
    pen.PenDashStyle(1);
    pen.StartArrow(2);
    pen.EndArrow(6);
    pen.PenLineJoinType(2);
    pen.Alpha(100);
    pen.NoLine(true);
    pen.AllowArrows(true);
    pen.ColourRGB(0x00123456);
    pen.LineCapAnchor(20);

    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Owner");
    const pugi::xml_node element = pen.XML_Save(root, QStringLiteral("LinePen"));
    QStringList names;
    for (const pugi::xml_attribute& a : element.attributes())
        names << QString::fromUtf8(a.name());
    // Type plus ten pen attributes. The explicit colour, its use flag and the cap anchor are not
    // written.
    EXPECT_EQ(names, QStringList({"Type", "ColourIndexUseDefault", "ColourIndex", "PenWidth", "PenDashStyle",
                                  "StartArrow", "EndArrow", "PenLineJoinType", "Alpha", "NoLine", "AllowArrows"}));
    EXPECT_STREQ(element.attribute("Type").value(), "GDIPen");
    EXPECT_STREQ(element.attribute("NoLine").value(), "-1");
    EXPECT_STREQ(element.attribute("Alpha").value(), "100");

    clsGDIPen loaded;
    QString error;
    ASSERT_TRUE(XmlLoadGDIPen(root, loaded, QStringLiteral("LinePen"), error));
    EXPECT_TRUE(loaded.ColourIndexUseDefault());
    EXPECT_EQ(loaded.ColourIndex(), 42);
    EXPECT_FLOAT_EQ(loaded.PenWidth(), 0.75f);
    EXPECT_EQ(loaded.PenDashStyle(), 1);
    EXPECT_EQ(loaded.StartArrow(), 2);
    EXPECT_EQ(loaded.EndArrow(), 6);
    EXPECT_EQ(loaded.PenLineJoinType(), 2);
    EXPECT_EQ(loaded.Alpha(), 100);
    EXPECT_TRUE(loaded.NoLine());
    EXPECT_TRUE(loaded.AllowArrows());
    EXPECT_FALSE(loaded.UseColourRGB()); // not saved
    // With no colour saved, the loaded pen goes back to palette colours and anchor 16.
    EXPECT_EQ(loaded.LineCapAnchor(), 16);
}

TEST(clsGDIPen, XmlLoadKeepsWhatIsMissingOrOutOfRange)
{
    struct Case {
        const char* xml;
    };
    const Case cases[] = {
        {R"(<P Type="GDIPen" ColourIndexUseDefault="0" ColourIndex="3" PenWidth="1" PenDashStyle="0" StartArrow="0" EndArrow="0" PenLineJoinType="3" NoLine="0" AllowArrows="0"/>)"},
        {R"(<P Type="GDIPen" ColourIndexUseDefault="0" ColourIndex="3" PenWidth="1" PenDashStyle="0" StartArrow="0" EndArrow="0" PenLineJoinType="3" Alpha="300" NoLine="0" AllowArrows="0"/>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(c.xml));
        clsGDIPen pen;
        pen.Alpha(12);
        QString error;
        // Both loads report failure and keep the earlier alpha of 12, while still reading the
        // other attributes such as ColourIndex 3.
        EXPECT_FALSE(pen.XML_Load(document.child("P"), QStringLiteral("P"), error));
        EXPECT_EQ(pen.Alpha(), 12);
        EXPECT_EQ(pen.ColourIndex(), 3);
    }
}
