// The fast path of the line drawing: culled and thinned runs must give the
// very pixels of the full drawing.
#include "drawing/DrawingContext.h"
#include "drawing/GdiTypes.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "drawing/modPolylineFastPath.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphSetup.h"
#include "platform/IPrintJob.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "support/RecordingPaintDevice.h"
#include "support/TestEnvironment.h"

#include "GraphDrawTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace sorvala;

namespace {

constexpr double kPxPerMm96 = 96.0 / 25.4;

void FixFastPathRange(clsGraphRange& range, float min, float max)
{
    range.Min(min);
    range.Max(max);
    range.UseAutoTick(false);
    range.Tick((max - min) / 5.0f);
}

using Fill = std::function<void(clsSeries&)>;

struct DenseCase {
    const char* Name;
    Fill Points;
    float YMin, YMax;
};

std::vector<DenseCase> DenseCases()
{
    return {
        {"random walk",
         [](clsSeries& s) {
             std::mt19937 rng(7);
             std::normal_distribution<float> step(0.0f, 1.0f);
             float y = 0.0f;
             for (int i = 0; i < 10000; ++i)
                 test::AddValuePoint(s, static_cast<float>(i) * 0.001f, y += step(rng));
         },
         -150.0f, 150.0f},
        {"noisy sine",
         [](clsSeries& s) {
             std::mt19937 rng(11);
             std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
             for (int i = 0; i < 10000; ++i) {
                 const float x = static_cast<float>(i) * 0.001f;
                 test::AddValuePoint(s, x, std::sin(x * 3.0f) + noise(rng));
             }
         },
         -1.5f, 1.5f},
        {"single-sample spikes",
         [](clsSeries& s) {
             for (int i = 0; i < 10000; ++i)
                 test::AddValuePoint(s, static_cast<float>(i) * 0.001f, i % 997 == 0 ? 9.0f : (i % 2) * 0.01f);
         },
         -1.0f, 10.0f},
        {"values nobody worked out break the line, at the edges too",
         [](clsSeries& s) {
             std::mt19937 rng(13);
             std::normal_distribution<float> step(0.0f, 1.0f);
             float y = 0.0f;
             for (int i = 0; i < 12000; ++i) {
                 const bool edge = std::abs(i - 2000) <= 1 || std::abs(i - 10000) <= 1;
                 if (i % 1499 == 7 || edge)
                     test::AddMissingPoint(s);
                 else
                     test::AddValuePoint(s, static_cast<float>(i) * 0.001f - 2.0f, y += step(rng));
             }
         },
         -150.0f, 150.0f},
        {"leaves and re-enters",
         [](clsSeries& s) {
             for (int i = 0; i < 10000; ++i) {
                 const float x = static_cast<float>(i) * 0.001f;
                 test::AddValuePoint(s, x, 40.0f * std::sin(x * 1.3f) + std::sin(x * 200.0f), 0.0f,
                                     i % 50 == 0 ? 2.0f : 0.0f);
             }
         },
         -10.0f, 10.0f},
    };
}

// How a dense case is drawn: the fast path and its reduction and stamps, the
// hints, the pen, the markers and the X range shown.
struct DenseRender {
    bool Fast = false;
    bool Reduce = false;
    bool Stamp = false;
    bool Antialiased = false;
    float PenWidth = 0.3f;
    qint32 PointStyle = -1;
    float XMax = 8.0f;
    // False: the frame alone, the background the curve is told from.
    bool Series = true;
};

QImage RenderDense(const DenseCase& c, const DenseRender& r, quint64* reduced = nullptr)
{
    QImage image(static_cast<int>(std::lround(297.0 * kPxPerMm96)), static_cast<int>(std::lround(210.0 * kPxPerMm96)),
                 QImage::Format_ARGB32);
    image.fill(Qt::white);
    clsGraph graph;
    FixFastPathRange(*graph.X1Range(), 0.0f, r.XMax);
    FixFastPathRange(*graph.Y1Range(), c.YMin, c.YMax);
    auto series = graph.SeriesList().AddSeries(QStringLiteral("S"), QStringLiteral("S"), &graph);
    series->PointStyle(r.PointStyle);
    series->PointSize(1.0f);
    series->ErrorBarsYVisible(true);
    series->ErrorBarsXVisible(true);
    series->LinePen()->PenWidth(r.PenWidth);
    c.Points(*series);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, r.Antialiased);
    painter.scale(kPxPerMm96, kPxPerMm96);
    const DrawingContext dc(painter, 1.0f);
    clsGraphSetup& setup = *graph.GraphSetup();
    setup.SetLayout(1, 0);
    setup.SetScales(graph.X1Range(), graph.Y1Range(), graph.Y2Range());
    setup.DrawGraph(dc, 13.5f, 15.0f, 270.0f, 180.0f, false);
    setup.FastPath(r.Fast);
    setup.ReduceDenseRuns(r.Reduce);
    setup.StampMarkers(r.Stamp);
    if (r.Series) {
        EXPECT_TRUE(setup.DrawSeries_Line(dc, 1.0f, *series, 1));
    }
    if (reduced)
        *reduced = setup.RunsReduced();
    painter.end();
    graph.Master_ClearSession();
    return image;
}

// The fast path's culling and bands alone (no reduction, no stamps).
QImage RenderFastPath(const DenseCase& c, bool fast, bool antialiased, float penWidth, qint32 pointStyle = -1)
{
    DenseRender r;
    r.Fast = fast;
    r.Antialiased = antialiased;
    r.PenWidth = penWidth;
    r.PointStyle = pointStyle;
    return RenderDense(c, r);
}

qint64 DifferentPixels(const QImage& a, const QImage& b)
{
    qint64 n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            n += pa[x] != pb[x];
    }
    return n;
}

// Pixels that differ between a and b and lie more than one pixel from every
// curve pixel (a pixel that differs from the background) of the other image.
qint64 PixelsFarFromCurve(const QImage& a, const QImage& b, const QImage& background)
{
    const auto curveNear = [&](const QImage& img, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int px = x + dx;
                const int py = y + dy;
                if (px < 0 || py < 0 || px >= img.width() || py >= img.height())
                    continue;
                if (img.pixel(px, py) != background.pixel(px, py))
                    return true;
            }
        return false;
    };
    qint64 far = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (pa[x] == pb[x])
                continue;
            const QRgb bg = background.pixel(x, y);
            const bool okA = pa[x] == bg || curveNear(b, x, y);
            const bool okB = pb[x] == bg || curveNear(a, x, y);
            far += !(okA && okB);
        }
    }
    return far;
}

} // namespace

TEST(LineFastPath, DenseSeriesDrawTheSamePixels)
{
    for (const DenseCase& c : DenseCases()) {
        for (bool antialiased : {false, true}) {
            for (float width : {0.1f, 0.3f, 0.6f}) {
                SCOPED_TRACE(testing::Message() << c.Name << (antialiased ? " antialiased" : " aliased") << " width "
                                                << width);
                const QImage full = RenderFastPath(c, false, antialiased, width);
                const QImage fast = RenderFastPath(c, true, antialiased, width);
                EXPECT_EQ(DifferentPixels(full, fast), 0);
            }
        }
    }
}

TEST(LineFastPath, MarkersAndErrorBarsOffThePlotAreTheOnlyOnesLeftOut)
{
    const DenseCase c = DenseCases().back();
    for (bool antialiased : {false, true}) {
        SCOPED_TRACE(antialiased);
        const QImage full = RenderFastPath(c, false, antialiased, 0.3f, 1);
        const QImage fast = RenderFastPath(c, true, antialiased, 0.3f, 1);
        EXPECT_EQ(DifferentPixels(full, fast), 0);
    }
}

TEST(LineFastPath, ErrorBarsFromALaterPointStandAtTheirOwnPoints)
{
    // Nine points on y = 0, Y error bars (no marker shapes) only where the
    // table says, in one case the first of them after points without any:
    // each bar is drawn at its own point's column and nowhere else, on both
    // paths.
    struct Case {
        const char* name;
        std::vector<int> withBars;
    };
    const Case cases[] = {{"from the sixth point", {5, 7}}, {"the first point only", {0}}, {"the last point", {8}}};
    for (const Case& c : cases) {
        for (const bool fast : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fast ? ", fast" : ", plain"));
            QImage image(static_cast<int>(std::lround(297.0 * kPxPerMm96)),
                         static_cast<int>(std::lround(210.0 * kPxPerMm96)), QImage::Format_ARGB32);
            image.fill(Qt::white);
            clsGraph graph;
            FixFastPathRange(*graph.X1Range(), -1.0f, 9.0f);
            FixFastPathRange(*graph.Y1Range(), -10.0f, 10.0f);
            auto series = graph.SeriesList().AddSeries(QStringLiteral("S"), QStringLiteral("S"), &graph);
            series->PointStyle(-1);
            series->ErrorBarsYVisible(true);
            series->ErrorBarsXVisible(true);
            for (int i = 0; i < 9; ++i) {
                const bool bar = std::find(c.withBars.begin(), c.withBars.end(), i) != c.withBars.end();
                test::AddValuePoint(*series, static_cast<float>(i), 0.0f, 0.0f, bar ? 6.0f : 0.0f);
            }
            QPainter painter(&image);
            painter.scale(kPxPerMm96, kPxPerMm96);
            const DrawingContext dc(painter, 1.0f);
            clsGraphSetup& setup = *graph.GraphSetup();
            setup.SetLayout(1, 0);
            setup.SetScales(graph.X1Range(), graph.Y1Range(), graph.Y2Range());
            setup.DrawGraph(dc, 13.5f, 15.0f, 270.0f, 180.0f, false);
            const QImage frame = image.copy();
            setup.FastPath(fast);
            EXPECT_TRUE(setup.DrawSeries_Line(dc, 1.0f, *series, 1));
            painter.end();
            // Ink of the series half way up a bar (y = 3), at each point's column.
            for (int i = 0; i < 9; ++i) {
                float x = 0.0f, y = 0.0f;
                setup.GraphXYToPage(static_cast<float>(i), 3.0f, true, x, y);
                const int px = static_cast<int>(std::floor(x * kPxPerMm96));
                const int py = static_cast<int>(std::floor(y * kPxPerMm96));
                bool ink = false;
                for (int dx = -2; dx <= 2; ++dx)
                    ink = ink || image.pixel(px + dx, py) != frame.pixel(px + dx, py);
                const bool bar = std::find(c.withBars.begin(), c.withBars.end(), i) != c.withBars.end();
                EXPECT_EQ(ink, bar) << "point " << i;
            }
            graph.Master_ClearSession();
        }
    }
}

TEST(LineFastPath, CullingKeepsEndsAndEverySegmentThatMayShow)
{
    const QRectF clip(0.0, 0.0, 10.0, 10.0);
    struct Case {
        const char* Name;
        QList<PointF> Run;
        QList<int> Kept;
    };
    const Case cases[] = {
        {"inside stays", {{1, 1}, {2, 2}, {3, 3}}, {0, 1, 2}},
        {"far left middle goes", {{-5, 1}, {-6, 2}, {-7, 3}, {-8, 4}}, {0, 3}},
        {"ends stay though off the plot", {{-5, 1}, {-6, 2}}, {0, 1}},
        {"near the edge stays", {{-0.5f, 1}, {-0.5f, 2}, {-0.5f, 3}}, {0, 1, 2}},
        {"neighbour inside keeps it", {{-5, 1}, {-6, 2}, {5, 5}}, {0, 1, 2}},
        // Left, left and above twice, above: the vertices are culled edge by
        // edge, so no joined segment cuts the plot's corner (joining 0 and 4
        // would pass within the margin of the corner).
        {"corner is not cut", {{-5, 5}, {-5, -5}, {-4, -6}, {5, -5}, {6, -7}}, {0, 2, 4}},
        {"one edge along a bend", {{-5, 5}, {-6, 5}, {-6, -6}, {-6, -7}, {-6, -8}}, {0, 4}},
    };
    PolylineFastPath::Options options;
    options.Clip = clip;
    options.Margin = 1.0f;
    options.Cull = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QList<PointF> out;
        PolylineFastPath::ThinRun(c.Run, 0, static_cast<qint32>(c.Run.size()), options, out);
        QList<int> kept;
        for (const PointF& p : out)
            for (int i = 0; i < c.Run.size(); ++i)
                if (c.Run[i].X == p.X && c.Run[i].Y == p.Y)
                    kept.append(i);
        EXPECT_EQ(kept, c.Kept);
    }
}

namespace {

// A figure that doubles back across every band many times, with sharp turns.
QList<QPointF> Figure()
{
    QList<QPointF> points;
    for (int i = 0; i < 4000; ++i) {
        const double t = i * 0.0031;
        points.append(QPointF(150.0 + 120.0 * std::sin(3.0 * t) + (i % 7 == 0 ? 3.0 : 0.0),
                              100.0 + 80.0 * std::sin(4.0 * t + 0.5) + (i % 11 == 0 ? -4.0 : 0.0)));
    }
    return points;
}

enum class Target { ImageKnownClip, ImageUnknownClip, Pixmap, Whole };

QImage Stroke(Target target, const QPen& pen, bool antialiased, qreal dpr = 1.0)
{
    const QList<QPointF> points = Figure();
    const QSize size(static_cast<int>(std::lround(297.0 * kPxPerMm96 * dpr)),
                     static_cast<int>(std::lround(210.0 * kPxPerMm96 * dpr)));
    const QRectF clip(20.0, 25.0, 250.0, 160.0);
    auto draw = [&](QPaintDevice& device) {
        QPainter painter(&device);
        painter.setRenderHint(QPainter::Antialiasing, antialiased);
        painter.scale(kPxPerMm96, kPxPerMm96);
        painter.setClipRect(clip);
        if (target == Target::Whole) {
            QPainterPath path(points.first());
            for (qsizetype i = 1; i < points.size(); ++i)
                path.lineTo(points[i]);
            painter.strokePath(path, pen);
        } else {
            EXPECT_TRUE(PolylineFastPath::StrokeInBands(painter, pen, points,
                                                        target == Target::ImageKnownClip ? &clip : nullptr));
        }
    };
    if (target == Target::Pixmap) {
        QPixmap pixmap(size);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::white);
        draw(pixmap);
        return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    draw(image);
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Side by side on an image, one band after another on a pixmap or with a clip
// the bands cannot copy: always the pixels of one stroke of the whole figure.
TEST(LineFastPath, BandsGiveThePixelsOfTheWholeStroke)
{
    for (Qt::PenJoinStyle join : {Qt::MiterJoin, Qt::SvgMiterJoin, Qt::BevelJoin, Qt::RoundJoin}) {
        for (bool antialiased : {false, true}) {
            for (double width : {0.3, 0.8}) {
                SCOPED_TRACE(testing::Message() << "join " << join << (antialiased ? " antialiased" : " aliased")
                                                << " width " << width);
                QPen pen(QColor(200, 30, 30), width, Qt::SolidLine, Qt::FlatCap, join);
                pen.setMiterLimit(1.0);
                const QImage whole = Stroke(Target::Whole, pen, antialiased);
                for (Target t : {Target::ImageKnownClip, Target::ImageUnknownClip, Target::Pixmap})
                    EXPECT_EQ(DifferentPixels(whole, Stroke(t, pen, antialiased)), 0) << static_cast<int>(t);
            }
        }
    }
}

// A high-density screen's image: the painter's transform is in logical pixels
// and the engine doubles it; the bands stay on whole device columns.
TEST(LineFastPath, BandsOnADoubleDensityImage)
{
    for (bool antialiased : {false, true}) {
        SCOPED_TRACE(antialiased);
        QPen pen(QColor(30, 30, 200), 0.3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(1.0);
        const QImage whole = Stroke(Target::Whole, pen, antialiased, 2.0);
        for (Target t : {Target::ImageKnownClip, Target::Pixmap})
            EXPECT_EQ(DifferentPixels(whole, Stroke(t, pen, antialiased, 2.0)), 0) << static_cast<int>(t);
    }
}

TEST(LineFastPath, BandsDeclineWhatTheyCannotDrawTheSame)
{
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    const QList<QPointF> points = Figure();
    struct Case {
        const char* Name;
        std::function<void(QPainter&, QPen&)> Set;
    };
    const Case cases[] = {
        {"a pen of one device pixel", [](QPainter&, QPen& pen) { pen.setWidthF(1.0 / kPxPerMm96); }},
        {"a cosmetic pen", [](QPainter&, QPen& pen) { pen.setCosmetic(true); }},
        {"a dashed pen", [](QPainter&, QPen& pen) { pen.setStyle(Qt::DashLine); }},
        {"a rotated drawing", [](QPainter& painter, QPen&) { painter.rotate(10.0); }},
        {"a mirrored drawing", [](QPainter& painter, QPen&) { painter.scale(-1.0, 1.0); }},
        {"a short polyline", [](QPainter&, QPen&) {}},
    };
    {
        SCOPED_TRACE("a device that is not rasterised");
        // Against a recording of the same painter that strokes nothing.
        QPicture picture;
        QPicture reference;
        for (QPicture* p : {&picture, &reference}) {
            p->setBoundingRect(QRect(0, 0, 1123, 794));
            QPainter painter(p);
            painter.scale(kPxPerMm96, kPxPerMm96);
            if (p == &picture) {
                EXPECT_FALSE(PolylineFastPath::StrokeInBands(painter, QPen(Qt::black, 0.5), points, nullptr));
            }
        }
        EXPECT_EQ(picture.size(), reference.size());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        image.fill(Qt::white);
        const QImage before = image.copy();
        QPainter painter(&image);
        painter.scale(kPxPerMm96, kPxPerMm96);
        QPen pen(Qt::black, 0.5);
        c.Set(painter, pen);
        const QList<QPointF> run = std::string(c.Name) == "a short polyline" ? points.mid(0, 10) : points;
        EXPECT_FALSE(PolylineFastPath::StrokeInBands(painter, pen, run, nullptr));
        painter.end();
        EXPECT_EQ(DifferentPixels(before, image), 0);
    }
}

// Dense runs drawn reduced by device columns: every differing pixel lies next
// to the curve. With antialiasing off and a pen of one device pixel (or
// thinner) the run is not reduced and gives the very pixels of the full
// drawing.
TEST(LineFastPath, DenseRunsReducedByColumns)
{
    std::vector<DenseCase> cases = DenseCases();
    DenseCase tenth = cases.front();
    tenth.Name = "random walk, a tenth shown";
    cases.push_back(tenth);
    for (const DenseCase& c : cases) {
        const float xMax = c.Name == tenth.Name ? 1.0f : 8.0f;
        for (float width : {static_cast<float>(1.0 / kPxPerMm96)}) {
            SCOPED_TRACE(testing::Message() << c.Name << " aliased width " << width);
            DenseRender r;
            r.Antialiased = false;
            r.PenWidth = width;
            r.XMax = xMax;
            const QImage full = RenderDense(c, r);
            r.Fast = r.Reduce = true;
            quint64 reduced = 0;
            const QImage fast = RenderDense(c, r, &reduced);
            EXPECT_EQ(reduced, 0u);
            EXPECT_EQ(DifferentPixels(full, fast), 0);
        }
        // A run that ends inside the plot (at a value nobody worked out) shows
        // the last of its reduced columns whole, which the curve beyond would
        // otherwise cover: a faint pixel may stand a little further off.
        if (std::string(c.Name).find("nobody worked out") != std::string::npos)
            continue;
        for (bool antialiased : {true, false}) {
            DenseRender frame;
            frame.Antialiased = antialiased;
            frame.XMax = xMax;
            frame.Series = false;
            const QImage background = RenderDense(c, frame);
            for (float width : antialiased ? std::vector<float>{0.1f, 0.6f} : std::vector<float>{0.3f}) {
                SCOPED_TRACE(testing::Message() << c.Name << (antialiased ? " antialiased" : " aliased") << " width "
                                                << width);
                DenseRender r;
                r.Antialiased = antialiased;
                r.PenWidth = width;
                r.XMax = xMax;
                const QImage full = RenderDense(c, r);
                r.Fast = r.Reduce = true;
                quint64 reduced = 0;
                const QImage fast = RenderDense(c, r, &reduced);
                EXPECT_GT(reduced, 0u);
                EXPECT_EQ(PixelsFarFromCurve(full, fast, background), 0);
            }
        }
    }
}

// X that turns back cannot be reduced by columns: the run is drawn whole.
TEST(LineFastPath, RunsThatTurnBackDrawWhole)
{
    const DenseCase loops{"loops",
                          [](clsSeries& s) {
                              for (int i = 0; i < 10000; ++i) {
                                  const float t = static_cast<float>(i) * 0.002f;
                                  test::AddValuePoint(s, 4.0f + 3.5f * std::sin(t * 2.0f), std::cos(t * 3.0f));
                              }
                          },
                          -1.5f, 1.5f};
    for (bool antialiased : {false, true}) {
        SCOPED_TRACE(antialiased);
        DenseRender r;
        r.Fast = true;
        r.Antialiased = antialiased;
        const QImage whole = RenderDense(loops, r);
        r.Reduce = true;
        EXPECT_EQ(DifferentPixels(whole, RenderDense(loops, r)), 0);
    }
}

namespace {

// One dense series on a graph that stays, drawn pass after pass.
struct KeptDenseGraph {
    clsGraph graph;
    std::shared_ptr<clsSeries> series;
    QList<std::shared_ptr<clsSeriesPoint>> points;

    KeptDenseGraph()
    {
        FixFastPathRange(*graph.X1Range(), 0.0f, 8.0f);
        FixFastPathRange(*graph.Y1Range(), -150.0f, 150.0f);
        series = graph.SeriesList().AddSeries(QStringLiteral("S"), QStringLiteral("S"), &graph);
        series->PointStyle(-1);
        std::mt19937 rng(3);
        std::normal_distribution<float> step(0.0f, 1.0f);
        float y = 0.0f;
        for (int i = 0; i < 10000; ++i)
            points.append(test::AddValuePoint(*series, static_cast<float>(i) * 0.001f, y += step(rng)));
        graph.GraphSetup()->SetLayout(1, 0);
    }
    ~KeptDenseGraph() { graph.Master_ClearSession(); }

    QImage Draw()
    {
        QImage image(static_cast<int>(std::lround(297.0 * kPxPerMm96)),
                     static_cast<int>(std::lround(210.0 * kPxPerMm96)), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.scale(kPxPerMm96, kPxPerMm96);
        const DrawingContext dc(painter, 1.0f);
        clsGraphSetup& setup = *graph.GraphSetup();
        setup.SetScales(graph.X1Range(), graph.Y1Range(), graph.Y2Range());
        setup.DrawGraph(dc, 13.5f, 15.0f, 270.0f, 180.0f, false);
        EXPECT_TRUE(setup.DrawSeries_Line(dc, 1.0f, *series, 1));
        return image;
    }
};

} // namespace

// A repaint with nothing changed walks no point and reduces nothing; a moved
// point or another X range is taken in at the next pass.
TEST(LineFastPath, ReductionKeptUntilSomethingChanges)
{
    KeptDenseGraph kept;
    const clsGraphSetup& setup = *kept.graph.GraphSetup();
    const QImage first = kept.Draw();
    EXPECT_EQ(setup.SeriesWalks(), 1u);
    EXPECT_EQ(setup.RunsReduced(), 1u);
    const QImage again = kept.Draw();
    EXPECT_EQ(setup.SeriesWalks(), 1u);
    EXPECT_EQ(setup.RunsReduced(), 1u);
    EXPECT_EQ(DifferentPixels(first, again), 0);

    // A spike in the middle: it must show, as on a graph drawn afresh.
    kept.points[5000]->SetPointValuesY_Shifted(140.0f, 0.0f);
    const QImage moved = kept.Draw();
    EXPECT_EQ(setup.SeriesWalks(), 2u);
    EXPECT_EQ(setup.RunsReduced(), 2u);
    EXPECT_GT(DifferentPixels(first, moved), 0);
    KeptDenseGraph fresh;
    fresh.points[5000]->SetPointValuesY_Shifted(140.0f, 0.0f);
    EXPECT_EQ(DifferentPixels(moved, fresh.Draw()), 0);

    FixFastPathRange(*kept.graph.X1Range(), 0.0f, 4.0f);
    kept.Draw();
    EXPECT_EQ(setup.RunsReduced(), 3u);
}

// A printer or a file keeps every vertex and draws every marker as a shape.
TEST(LineFastPath, RecordingsKeepEveryVertexAndVectorMarkers)
{
    const DenseCase sine = DenseCases()[1];
    test::RecordingCanvas canvas(kPxPerMm96);
    clsGraph graph;
    FixFastPathRange(*graph.X1Range(), 0.0f, 10.0f);
    FixFastPathRange(*graph.Y1Range(), sine.YMin, sine.YMax);
    auto series = graph.SeriesList().AddSeries(QStringLiteral("S"), QStringLiteral("S"), &graph);
    series->PointStyle(1);
    series->PointSize(1.0f);
    sine.Points(*series);
    clsGraphSetup& setup = *graph.GraphSetup();
    setup.SetLayout(1, 0);
    setup.SetScales(graph.X1Range(), graph.Y1Range(), graph.Y2Range());
    setup.DrawGraph(canvas.dc(), 13.5f, 15.0f, 270.0f, 180.0f, false);
    EXPECT_TRUE(setup.DrawSeries_Line(canvas.dc(), 1.0f, *series, 1));
    qsizetype vertices = 0;
    qsizetype ellipses = 0;
    // The line strokes as paths of many vertices, each marker as a circle
    // of its own (a path within its 1-mm box).
    for (const test::RecordedEvent& e : canvas.EventsOf(test::RecordedEvent::Stroke)) {
        if (e.Points.size() > 1000)
            vertices += e.Points.size();
        else if (e.Bounds.width() < 1.5 && e.Bounds.height() < 1.5)
            ++ellipses;
    }
    EXPECT_GE(vertices, 10000);
    EXPECT_EQ(ellipses, 10000);
    EXPECT_EQ(setup.RunsReduced(), 0u);
    EXPECT_EQ(setup.MarkersStamped(), 0u);
    graph.Master_ClearSession();
}

// Every marker shape at 1 to 20 device pixels on pictures of ratio 1 and 2,
// stamped and drawn: every differing pixel lies next to a marker pixel of the
// other picture.
TEST(MarkerStamps, SheetStampedAgainstDrawn)
{
    for (qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const auto sheet = [&](bool stamp, bool markers, quint64* stamped) {
            QImage image(static_cast<int>(std::lround(297.0 * kPxPerMm96 * ratio)),
                         static_cast<int>(std::lround(210.0 * kPxPerMm96 * ratio)), QImage::Format_ARGB32);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::white);
            clsGraph graph;
            FixFastPathRange(*graph.X1Range(), 0.0f, 21.0f);
            FixFastPathRange(*graph.Y1Range(), 0.0f, 6.0f);
            for (qint32 shape = 0; shape <= 4; ++shape) {
                for (int size = 1; size <= 20; ++size) {
                    const QString name = QStringLiteral("S%1-%2").arg(shape).arg(size);
                    auto series = graph.SeriesList().AddSeries(name, name, &graph);
                    series->PointStyle(markers ? shape : -1);
                    series->PointSize(static_cast<float>(size / kPxPerMm96));
                    // Places off the pixel grid by different fractions.
                    test::AddValuePoint(*series, static_cast<float>(size) + 0.0371f * static_cast<float>(shape + size),
                                        static_cast<float>(shape + 1) + 0.011f * static_cast<float>(size));
                }
            }
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.scale(kPxPerMm96, kPxPerMm96);
            const DrawingContext dc(painter, 1.0f);
            clsGraphSetup& setup = *graph.GraphSetup();
            setup.SetLayout(1, 0);
            setup.SetScales(graph.X1Range(), graph.Y1Range(), graph.Y2Range());
            setup.DrawGraph(dc, 13.5f, 15.0f, 270.0f, 180.0f, false);
            setup.StampMarkers(stamp);
            for (const auto& series : graph.SeriesList().SeriesCollection())
                setup.DrawSeries_Line(dc, 1.0f, *series, 1);
            if (stamped)
                *stamped = setup.MarkersStamped();
            painter.end();
            graph.Master_ClearSession();
            return image;
        };
        quint64 stamped = 0;
        const QImage drawn = sheet(false, true, nullptr);
        const QImage stampedSheet = sheet(true, true, &stamped);
        const QImage background = sheet(false, false, nullptr);
        EXPECT_EQ(stamped, 100u);
        EXPECT_EQ(PixelsFarFromCurve(drawn, stampedSheet, background), 0);
        // Beside the markers scene's graph-markers.png.
        if (ratio == 1.0) {
            EXPECT_TRUE(stampedSheet.save(test::TestOutputDir() + QStringLiteral("/graph-markers-stamped.png")));
        }
    }
}

namespace {

// A dense page: a 20,000-point random walk (more points than the plot has
// columns even at print resolution) and two series of round markers, drawn through the given
// context; with series false only the frame, the background to tell the
// curves from. Returns how many runs were reduced and markers stamped.
std::pair<quint64, quint64> DrawDensePage(const DrawingContext& dc, bool series, bool fullDrawing)
{
    clsGraph graph;
    FixFastPathRange(*graph.X1Range(), 0.0f, 20.0f);
    FixFastPathRange(*graph.Y1Range(), -200.0f, 200.0f);
    auto walk = graph.SeriesList().AddSeries(QStringLiteral("W"), QStringLiteral("W"), &graph);
    walk->PointStyle(-1);
    // Bevelled joins: a mitre cut off at its limit is bevelled in a PDF but
    // clipped on the raster picture, a difference of the two outputs that has
    // nothing to do with which vertices are drawn.
    walk->LinePen()->PenLineJoinType(1);
    std::mt19937 rng(29);
    std::normal_distribution<float> step(0.0f, 1.0f);
    float y = 0.0f;
    for (int i = 0; i < 20000; ++i)
        test::AddValuePoint(*walk, static_cast<float>(i) * 0.001f, y += step(rng));
    for (qint32 style : {1, 2}) {
        const QString name = QStringLiteral("M%1").arg(style);
        auto markers = graph.SeriesList().AddSeries(name, name, &graph);
        markers->PointStyle(1);
        markers->LinePen()->PenLineJoinType(1);
        // Solid fills: a rasteriser takes long over hundreds of gradients.
        markers->PointFillBrush()->BrushMode(0);
        markers->PointSize(0.8f * static_cast<float>(style));
        for (int i = 0; i < 150; ++i) {
            const float x = 0.1f + static_cast<float>(i) * 0.13f + 0.017f * static_cast<float>(style);
            test::AddValuePoint(*markers, x, 120.0f * std::sin(x * 0.7f + static_cast<float>(style)));
        }
    }
    clsGraphSetup& setup = *graph.GraphSetup();
    setup.SetLayout(1, 0);
    setup.SetScales(graph.X1Range(), graph.Y1Range(), graph.Y2Range());
    setup.DrawGraph(dc, 13.5f, 15.0f, 270.0f, 180.0f, false);
    if (fullDrawing) {
        // Culling and bands give the pixels of the whole stroke.
        setup.ReduceDenseRuns(false);
        setup.StampMarkers(false);
    }
    if (series) {
        for (const auto& s : graph.SeriesList().SeriesCollection())
            EXPECT_TRUE(setup.DrawSeries_Line(dc, 1.0f, *s, 1));
    }
    const std::pair<quint64, quint64> counts{setup.RunsReduced(), setup.MarkersStamped()};
    graph.Master_ClearSession();
    return counts;
}

// Pixels that differ between a and b and lie more than one pixel from every
// curve pixel of the other image, where each image's curve pixels are those
// that differ from its own background (two renderers draw the frame's text
// differently; that is not what is compared).
qint64 PixelsFarFromCurves(const QImage& a, const QImage& aBackground, const QImage& b, const QImage& bBackground)
{
    const int width = std::min(a.width(), b.width());
    const int height = std::min(a.height(), b.height());
    const auto curveNear = [&](const QImage& img, const QImage& bg, int x, int y) {
        for (int py = std::max(0, y - 1); py <= std::min(height - 1, y + 1); ++py)
            for (int px = std::max(0, x - 1); px <= std::min(width - 1, x + 1); ++px)
                if (img.pixel(px, py) != bg.pixel(px, py))
                    return true;
        return false;
    };
    qint64 far = 0;
    for (int y = 0; y < height; ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        const auto* ba = reinterpret_cast<const QRgb*>(aBackground.constScanLine(y));
        const auto* bb = reinterpret_cast<const QRgb*>(bBackground.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const bool curveA = pa[x] != ba[x];
            const bool curveB = pb[x] != bb[x];
            if (!curveA && !curveB)
                continue;
            if (curveA && curveB && pa[x] == pb[x])
                continue;
            const bool okA = !curveA || curveNear(b, bBackground, x, y);
            const bool okB = !curveB || curveNear(a, aBackground, x, y);
            far += !(okA && okB);
        }
    }
    return far;
}

} // namespace

// A dense graph printed to PDF keeps every vertex and real markers: the page
// rasterised at 254 dpi matches the full drawing on an image of that
// resolution within one pixel of a curve or marker.
TEST(LineFastPath, PdfOfADenseGraphMatchesTheFullDrawing)
{
    const QString rasteriser = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (rasteriser.isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr double kDpi = 254.0;
    constexpr double kPxPerMm = kDpi / 25.4;

    const auto printed = [&](bool series, std::pair<quint64, quint64>* counts) {
        const QString stem = dir.filePath(series ? QStringLiteral("dense") : QStringLiteral("frame"));
        {
            // As the canvas prints: the PDF job, its millimetre transform, antialiased.
            std::unique_ptr<IPrintJob> job =
                StartPdfPrintJob(stem + QStringLiteral(".pdf"), QStringLiteral("Dense"), QSizeF(210.0, 297.0), 2);
            EXPECT_TRUE(job && job->Painter());
            if (!job || !job->Painter())
                return stem;
            QPainter& painter = *job->Painter();
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            painter.setWorldTransform(job->MillimetreTransform());
            const DrawingContext dc(painter, 1.0f);
            const auto drawn = DrawDensePage(dc, series, false);
            if (counts)
                *counts = drawn;
            EXPECT_TRUE(job->End());
        }
        return stem;
    };
    std::pair<quint64, quint64> pdfCounts{1, 1};
    const QStringList stems{printed(true, &pdfCounts), printed(false, nullptr)};
    // Both rasterised at once.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const QString& stem : stems) {
        auto run = std::make_unique<QProcess>();
        run->start(rasteriser, {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-singlefile"),
                                stem + QStringLiteral(".pdf"), stem});
        runs.push_back(std::move(run));
    }
    for (auto& run : runs) {
        ASSERT_TRUE(run->waitForFinished(60000));
        ASSERT_EQ(run->exitCode(), 0) << run->readAllStandardError().toStdString();
    }
    const QImage pdf = QImage(stems[0] + QStringLiteral(".ppm")).convertToFormat(QImage::Format_RGB32);
    const QImage pdfFrame = QImage(stems[1] + QStringLiteral(".ppm")).convertToFormat(QImage::Format_RGB32);

    const auto screen = [&](bool series) {
        QImage image(static_cast<int>(std::lround(297.0 * kPxPerMm)), static_cast<int>(std::lround(210.0 * kPxPerMm)),
                     QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.scale(kPxPerMm, kPxPerMm);
        const DrawingContext dc(painter, 1.0f);
        DrawDensePage(dc, series, true);
        painter.end();
        return image;
    };
    const QImage full = screen(true);
    const QImage fullFrame = screen(false);

    ASSERT_FALSE(pdf.isNull());
    ASSERT_FALSE(pdfFrame.isNull());
    EXPECT_LE(std::abs(pdf.width() - full.width()), 1);
    EXPECT_LE(std::abs(pdf.height() - full.height()), 1);
    // The print declines the reduction and the stamps...
    EXPECT_EQ(pdfCounts.first, 0u);
    EXPECT_EQ(pdfCounts.second, 0u);
    // ...and the page shows the curve and markers where the full drawing has them.
    EXPECT_GT(DifferentPixels(pdf, pdfFrame), 20000);
    EXPECT_EQ(PixelsFarFromCurves(pdf, pdfFrame, full, fullFrame), 0);
}
