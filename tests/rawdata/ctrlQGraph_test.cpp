// The raw-data plot control without a window: axes, layout, conversions, the
// frame's pixels, the reduced drawing of dense streams against the plain one,
// and the mouse machine driven by calls.
#include "datafile/clsDataStream.h"
#include "drawing/modPolylineFastPath.h"
#include "foundation/modMaths.h"
#include "rawdata/IQGraphView.h"
#include "rawdata/clsStreamPlotIndex.h"
#include "rawdata/ctrlQGraph.h"
#include "support/CanvasTestSupport.h"
#include "support/ScopedLocale.h"

#include <QImage>
#include <QPainter>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace sorvala;

namespace {

class FakeQGraphView final : public IQGraphView {
public:
    QSize Size{400, 300};
    qint32 Repaints = 0;
    QSize ViewSize() const override { return Size; }
    double DevicePixelRatio() const override { return 1.0; }
    void RepaintView() override { ++Repaints; }
    QPoint ViewToGlobal(const QPoint& point) const override { return point; }
};

// Fixed metrics that also note every text they measured.
class NotingMeasurer final : public ITextMeasurer {
public:
    mutable QStringList Texts;
    QSizeF MeasureText(const DrawingContext& dc, const TextStyle& style, const QString& text,
                       float maxWidth) const override
    {
        Texts.append(text);
        return m_Fixed.MeasureText(dc, style, text, maxWidth);
    }

private:
    test::FixedTextMeasurer m_Fixed;
};

std::unique_ptr<clsDataStream> MakeStream(const std::vector<float>& values)
{
    auto s = std::make_unique<clsDataStream>();
    for (qint32 t = 0; t < clsDataStream::TypeCount; ++t) {
        s->Init(nullptr, t);
        if (s->ScaleFactor() == 1.0f)
            break;
    }
    s->DataCount(static_cast<qint32>(values.size()));
    s->AdoptSamples(values);
    return s;
}

QColor Px(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

struct QGraphFixture {
    FakeQGraphView view;
    NotingMeasurer measurer;
    ctrlQGraph graph{&view};
    QGraphFixture() { graph.SetTextMeasurer(&measurer); }
};

} // namespace

TEST(ctrlQGraph, AxisRangesFromTheDataLimits)
{
    struct Case {
        float a, b, min, max;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 10.0f},
        {5.0f, 5.0f, 4.5f, 5.5f},
        {0.0f, 100.0f, 0.0f, 102.0f},
        {-10.0f, 10.0f, -10.4f, 10.0f + 20.4f * 0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        QGraphFixture f;
        EXPECT_TRUE(f.graph.SetScales(c.a, c.b, c.b, c.a, 0.0f, 0.0f));
        EXPECT_FLOAT_EQ(f.graph.XTick().Min, c.min);
        EXPECT_FLOAT_EQ(f.graph.XTick().Max, c.max);
        EXPECT_FLOAT_EQ(f.graph.Y1Tick().Min, c.min);
        EXPECT_FLOAT_EQ(f.graph.Y1Tick().Max, c.max);
    }
    QGraphFixture close;
    close.graph.SetScales(1.0f, 1.0004f, 1.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(close.graph.XTick().Span, 0.001f, 1e-6f);
    EXPECT_NEAR((close.graph.XTick().Min + close.graph.XTick().Max) / 2.0f, 1.0002f, 1e-6f);
    // The secondary axis takes no range while it is hidden.
    EXPECT_FALSE(close.graph.Y2Tick().Visible);
    EXPECT_EQ(close.graph.Y2Tick().Span, 0.0f);
}

TEST(ctrlQGraph, LabelFormatsFollowTheTickStep)
{
    struct Case {
        float max;
        float step;
        const char* format;
    };
    const Case cases[] = {{2.0f, 0.2f, "0.0"}, {3.0f, 0.4f, "0"}, {0.1f, 0.01f, "0.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        QGraphFixture f;
        f.graph.SetDataPadPercent(0.0f);
        f.graph.SetScales(0.0f, c.max, c.max, 0.0f, 0.0f, 0.0f);
        f.graph.DrawGraph(true);
        EXPECT_FLOAT_EQ(f.graph.XTick().TickStep, c.step);
        EXPECT_EQ(f.graph.XTick().NumberFormat, QString::fromLatin1(c.format));
    }
    // More than 101 labels: the measurement stops and says so.
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    test::FixedTextMeasurer fixed;
    DrawingContext dc(painter, 1.0f, &fixed);
    QGraphFixture f;
    QGraphAxis axis;
    axis.Visible = true;
    axis.FirstTick = 0.0f;
    axis.TickStep = 1.0f;
    axis.Max = 1000.0f;
    EXPECT_FALSE(f.graph.CalculateTickTextHeightWidth(dc, axis));
    axis.Max = 50.0f;
    EXPECT_TRUE(f.graph.CalculateTickTextHeightWidth(dc, axis));
    EXPECT_EQ(axis.Area.Width(), 11); // 5 + 2 + "50" at 2 px a character
    EXPECT_EQ(axis.Area.Height(), 12);
}

TEST(ctrlQGraph, LayoutOfTitlesAxesAndPlot)
{
    struct Case {
        const char* name;
        bool titleAtBottom;
        bool y2;
        bool measured;
        QRect plot; // left, top, right, bottom as x, y, r, b
        qint32 chartTop, xTitleTop, xTickTop, yTop, middleLeft, middleWidth;
    };
    const Case cases[] = {
        {"fixed, bottom", true, false, false, QRect(QPoint(90, 2), QPoint(398, 278)), 295, 290, 278, 0, 90, 310},
        {"fixed, top", false, false, false, QRect(QPoint(90, 8), QPoint(398, 283)), 0, 295, 283, 5, 90, 310},
        {"fixed, Y2", true, true, false, QRect(QPoint(90, 2), QPoint(310, 278)), 295, 290, 278, 0, 90, 220},
        {"measured", true, false, true, QRect(QPoint(16, 2), QPoint(398, 278)), 295, 290, 278, 0, 16, 384},
        {"measured, Y2", true, true, true, QRect(QPoint(16, 2), QPoint(384, 278)), 295, 290, 278, 0, 16, 368},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QGraphFixture f;
        if (c.measured)
            f.graph.SetFontSizes(16, 14, 14, 14, 10, 10, 10);
        f.graph.ChartTitle(QStringLiteral("Chart"));
        f.graph.XTitle(QStringLiteral("XT"));
        f.graph.Y1Title(QStringLiteral("Y1T"));
        f.graph.Y2Title(QStringLiteral("Y2T"));
        f.graph.ChartTitleAtBottom(c.titleAtBottom);
        f.graph.ShowSecondaryAxis(c.y2 ? 1 : 0);
        f.graph.SetDataPadPercent(0.0f);
        f.graph.SetScales(0.0f, 10.0f, 10.0f, 0.0f, 10.0f, 0.0f);
        f.graph.DrawGraph(true);
        const clsQAreaPx& p = f.graph.PlotArea();
        EXPECT_EQ(p.Left(), c.plot.x());
        EXPECT_EQ(p.Top(), c.plot.y());
        EXPECT_EQ(p.Right(), c.plot.x() + c.plot.width() - 1);
        EXPECT_EQ(p.Bottom(), c.plot.y() + c.plot.height() - 1);
        EXPECT_EQ(f.graph.ChartTitleBlock().Area.Top(), c.chartTop);
        EXPECT_EQ(f.graph.XTitleBlock().Area.Top(), c.xTitleTop);
        EXPECT_EQ(f.graph.XTick().Area.Top(), c.xTickTop);
        EXPECT_EQ(f.graph.Y1TitleBlock().Area.Top(), c.yTop);
        EXPECT_EQ(f.graph.Y1TitleBlock().Area.Bottom(), c.xTickTop);
        EXPECT_EQ(f.graph.XTitleBlock().Area.Left(), c.middleLeft);
        EXPECT_EQ(f.graph.XTitleBlock().Area.Width(), c.middleWidth);
        // A Y2 title of a hidden axis is not shown and measures nothing.
        EXPECT_EQ(f.graph.Y2TitleBlock().Visible, c.y2);
        if (!c.y2) {
            EXPECT_EQ(f.graph.Y2TitleBlock().Area.Width(), 0);
            EXPECT_EQ(f.graph.Y2Tick().Area.Width(), 0);
        }
    }
}

TEST(ctrlQGraph, ConversionsAtTheEdgesAndHalves)
{
    QGraphFixture f;
    // Nothing to convert with before the first scales.
    EXPECT_EQ(f.graph.XSngToXPx(5.0f), 0);
    EXPECT_EQ(f.graph.YSngToYPx(5.0f), 0);
    EXPECT_EQ(f.graph.XPxToXSng(120), 0.0f);
    EXPECT_EQ(f.graph.YPxToYSng(120), 0.0f);
    double x = -7.0;
    double y = -7.0;
    f.graph.XYSngToXYPx(1.0f, 1.0f, x, y, true);
    EXPECT_EQ(x, -7.0); // a failed conversion leaves the outputs
    EXPECT_EQ(y, -7.0);

    f.graph.SetDataPadPercent(0.0f);
    // 286 rows of plot for 286 units: one unit a row.
    f.graph.SetScales(0.0f, 10.0f, 286.0f, 0.0f, 0.0f, 0.0f);
    f.graph.DrawGraph(true);
    ASSERT_EQ(f.graph.PlotArea().Height(), 286);
    EXPECT_EQ(f.graph.XSngToXPx(0.0f), 90);
    EXPECT_EQ(f.graph.XSngToXPx(10.0f), 398);
    EXPECT_FLOAT_EQ(f.graph.XPxToXSng(90), 0.0f);
    EXPECT_FLOAT_EQ(f.graph.XPxToXSng(398), 10.0f);
    EXPECT_EQ(f.graph.YSngToYPx(0.0f), 287);
    EXPECT_FLOAT_EQ(f.graph.YPxToYSng(287), 0.0f);
    EXPECT_FLOAT_EQ(f.graph.YPxToYSng(1), 286.0f);
    // Halves go to the even pixel.
    EXPECT_EQ(f.graph.YSngToYPx(0.5f), 286);
    EXPECT_EQ(f.graph.YSngToYPx(1.5f), 286);
    EXPECT_EQ(f.graph.YSngToYPx(2.5f), 284);
    f.graph.XYSngToXYPx(10.0f, 0.5f, x, y, true);
    EXPECT_DOUBLE_EQ(x, 398.0);
    EXPECT_DOUBLE_EQ(y, 286.5);
    EXPECT_EQ(f.graph.XPxToXSngDist(0), 0.0f);
    EXPECT_NEAR(f.graph.XPxToXSngDist(308), 10.0f, 1e-5f);
    EXPECT_FLOAT_EQ(f.graph.YPxToYSngDist(10), 10.0f);
    // The hidden secondary axis converts to 0.
    EXPECT_EQ(f.graph.YPxToYSng(100, false), 0.0f);
    // Values whose pixel lies beyond 32 bits have none.
    EXPECT_EQ(f.graph.XSngToXPx(1e30f), 0);
    EXPECT_EQ(f.graph.YSngToYPx(std::nanf("")), 0);
}

TEST(ctrlQGraph, FramePixels)
{
    FakeQGraphView view;
    ctrlQGraph graph(&view);
    graph.Draw_Smooth(false);
    graph.SetScales(1.0f, 9.0f, 5.0f, -5.0f, 0.0f, 0.0f);
    graph.DrawGraph(true);
    const QImage& img = graph.picBox();
    const clsQAreaPx& plot = graph.PlotArea();
    EXPECT_EQ(Px(img, 1, 1), QColor(169, 212, 255));
    const int midX = graph.XSngToXPx(5.5f);
    const int midY = graph.YSngToYPx(2.5f);
    EXPECT_EQ(Px(img, midX, midY), QColor(255, 255, 255));
    // The border on the left edge, the zero line of Y1 across the plot.
    EXPECT_EQ(Px(img, plot.Left(), midY), QColor(198, 198, 198));
    EXPECT_EQ(Px(img, midX, graph.YSngToYPx(0.0f)), QColor(0, 0, 0));
    // No X zero line: 0 is not in the X range.
    EXPECT_GT(graph.XTick().Min, 0.0f);
    // Grid lines are dashed: grid and white pixels along one.
    const int gridX = graph.XSngToXPx(2.0f);
    int grid = 0;
    int white = 0;
    for (int y = plot.Top() + 1; y < plot.Bottom() - 1; ++y) {
        if (y == graph.YSngToYPx(0.0f))
            continue;
        const QColor c = Px(img, gridX, y);
        grid += c == QColor(212, 214, 216);
        white += c == QColor(255, 255, 255);
    }
    EXPECT_GT(grid, 50);
    EXPECT_GT(white, 10);

    // A range with 0 draws the X zero line.
    graph.SetScales(-5.0f, 5.0f, 5.0f, -5.0f, 0.0f, 0.0f);
    graph.DrawGraph(true);
    EXPECT_EQ(Px(graph.picBox(), graph.XSngToXPx(0.0f), midY), QColor(0, 0, 0));

    // The highlight: green at alpha 96 over white, outlined black; ClearScreen removes it.
    graph.HighlightArea_Set(1.0f, -2.0f, 3.0f, 2.0f);
    const int hx = graph.XSngToXPx(2.0f) + 3;
    const int hy = graph.YSngToYPx(1.0f) + 3;
    const double a = 96.0 / 255.0;
    EXPECT_TRUE(test::near(Px(graph.picBox(), hx, hy),
                           QColor(qRound(255 * (1 - a) + 64 * a), qRound(255 * (1 - a) + 226 * a),
                                  qRound(255 * (1 - a) + 1 * a)),
                           3))
        << Px(graph.picBox(), hx, hy).name().toStdString();
    EXPECT_EQ(Px(graph.picBox(), graph.XSngToXPx(1.0f), hy), QColor(0, 0, 0));
    graph.ClearScreen(false);
    EXPECT_EQ(Px(graph.picBox(), hx, hy), QColor(255, 255, 255));
    // ClearScreen(true): a blank box.
    graph.ClearScreen(true);
    EXPECT_TRUE(graph.PersistentPicture().isNull());
    EXPECT_EQ(Px(graph.picBox(), hx, hy), QColor(169, 212, 255));
    EXPECT_EQ(Px(graph.picBox(), plot.Left(), midY), QColor(169, 212, 255));
}

TEST(ctrlQGraph, ZeroLabelAndLocaleSeparator)
{
    {
        test::ScopedLocale c(QLocale::c());
        QGraphFixture f;
        f.graph.SetDataPadPercent(0.0f);
        f.graph.SetScales(-0.5f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f);
        f.measurer.Texts.clear();
        f.graph.DrawGraph(true);
        EXPECT_EQ(f.graph.XTick().NumberFormat, QStringLiteral("0.0"));
        EXPECT_TRUE(f.measurer.Texts.contains(QStringLiteral("0")));
        EXPECT_FALSE(f.measurer.Texts.contains(QStringLiteral("0.0")));
        EXPECT_TRUE(f.measurer.Texts.contains(QStringLiteral("-0.3")));
    }
    test::ScopedLocale de(QLocale::German, QLocale::Germany);
    QGraphFixture f;
    f.graph.SetDataPadPercent(0.0f);
    f.graph.SetScales(0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    f.measurer.Texts.clear();
    f.graph.DrawGraph(true);
    EXPECT_TRUE(f.measurer.Texts.contains(QStringLiteral("0,5")));
    EXPECT_FALSE(f.measurer.Texts.contains(QStringLiteral("0.5")));
}

TEST(ctrlQGraph, PrimitivesThatDrawNothing)
{
    FakeQGraphView view;
    ctrlQGraph graph(&view);
    graph.SetScales(0.0f, 10.0f, 10.0f, 0.0f, 0.0f, 0.0f);
    graph.DrawGraph(false);
    graph.GDI_Close();
    const QImage before = graph.picBox().copy();
    // Every sample on one pixel: one stored point, which shows nothing.
    auto x = MakeStream({5.0f, 5.0f, 5.0001f, 5.0f});
    auto y = MakeStream({3.0f, 3.0001f, 3.0f, 3.0f});
    for (bool reduced : {true, false}) {
        graph.SetReducedDrawing(reduced);
        graph.Draw_Lines(*x, *y, 0, 3, true, 255, 2.0f, 0, false);
        graph.GDI_Close();
        EXPECT_EQ(graph.picBox(), before);
        // Equal limits clip the shading away.
        auto sx = MakeStream({1.0f, 5.0f, 9.0f});
        auto sy = MakeStream({2.0f, 8.0f, 3.0f});
        graph.Draw_LinesShaded(*sx, *sy, 5.0f, 5.0f, true, 255, 1.0f, 0, false);
        graph.GDI_Close();
        EXPECT_EQ(graph.picBox(), before);
    }
}

namespace {

// Streams the reduced drawing must draw as the plain loop does.
struct StreamCase {
    const char* name;
    std::vector<float> x;
    std::vector<float> y;
};

std::vector<StreamCase> ReductionCases(const ctrlQGraph& framed)
{
    std::vector<StreamCase> cases;
    std::mt19937 rng(7);
    std::normal_distribution<float> noise(0.0f, 2.0f);
    const int n = 4000;
    StreamCase noisy{"noise", {}, {}};
    StreamCase steps{"steps", {}, {}};
    StreamCase flat{"flat runs", {}, {}};
    StreamCase outside{"outside the range", {}, {}};
    for (int i = 0; i < n; ++i) {
        const float x = 10.0f * static_cast<float>(i) / static_cast<float>(n - 1);
        noisy.x.push_back(x);
        noisy.y.push_back(5.0f + noise(rng));
        steps.x.push_back(x);
        steps.y.push_back(static_cast<float>((i / 997) % 7));
        flat.x.push_back(x);
        flat.y.push_back((i / 1500) % 2 == 0 ? 4.0f : 4.0f + 0.001f * static_cast<float>(i % 50));
        outside.x.push_back(-5.0f + 20.0f * static_cast<float>(i) / static_cast<float>(n - 1));
        outside.y.push_back(((i / 300) % 2 == 0 ? 30.0f : -20.0f) + noise(rng));
    }
    StreamCase reversed{"reversed X", std::vector<float>(noisy.x.rbegin(), noisy.x.rend()), noisy.y};
    StreamCase atOrigin = noisy;
    atOrigin.name = "a first sample at (0, 0)";
    atOrigin.x[0] = framed.XPxToXSng(0);
    atOrigin.y[0] = framed.YPxToYSng(0);
    atOrigin.x[1] = atOrigin.x[0];
    atOrigin.y[1] = atOrigin.y[0];
    cases.push_back(noisy);
    cases.push_back(steps);
    cases.push_back(flat);
    cases.push_back(outside);
    cases.push_back(reversed);
    cases.push_back(atOrigin);
    return cases;
}

QImage DrawStream(ctrlQGraph& graph, const clsDataStream& x, const clsDataStream& y, float xMin, float xMax,
                  bool reduced, bool smooth, float width, bool shaded)
{
    graph.SetReducedDrawing(reduced);
    // The frame takes the smoothing last set.
    graph.Draw_Smooth(smooth);
    graph.SetScales(xMin, xMax, 10.0f, 0.0f, 0.0f, 0.0f);
    graph.DrawGraph(false);
    if (shaded)
        graph.Draw_LinesShaded(x, y, xMin, xMax, true, 255, width, 0, false);
    graph.Draw_Lines(x, y, 0, y.DataCount() - 1, true, 255 * 256, width, 0, false);
    graph.GDI_Close();
    return graph.picBox().copy();
}

// Every pixel where the two images differ lies within one pixel of a pixel of
// the other image that differs from the frame (a curve pixel).
int PixelsAwayFromCurves(const QImage& a, const QImage& b, const QImage& frame)
{
    int away = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y))
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int u = x + dx;
                    const int v = y + dy;
                    if (u < 0 || v < 0 || u >= a.width() || v >= a.height())
                        continue;
                    near = b.pixel(u, v) != frame.pixel(u, v);
                }
            away += near ? 0 : 1;
        }
    return away;
}

} // namespace

TEST(ctrlQGraph, ReducedDrawingEqualsThePlainLoop)
{
    // A small plot keeps the plain, wide-pen reference drawings of noisy
    // streams affordable; a tenth of the X range still holds more samples than
    // the plot has columns.
    FakeQGraphView view;
    view.Size = QSize(320, 200);
    ctrlQGraph graph(&view);
    graph.SetScales(0.0f, 10.0f, 10.0f, 0.0f, 0.0f, 0.0f);
    graph.DrawGraph(true);
    for (const StreamCase& c : ReductionCases(graph)) {
        auto x = MakeStream(c.x);
        auto y = MakeStream(c.y);
        struct Window {
            float min, max;
        };
        for (const Window w : {Window{0.0f, 10.0f}, Window{4.0f, 5.0f}}) {
            for (bool shaded : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (shaded ? ", shaded" : "") + (w.min > 0 ? ", a tenth" : ""));
                graph.Draw_Smooth(true);
                graph.SetScales(w.min, w.max, 10.0f, 0.0f, 0.0f, 0.0f);
                graph.DrawGraph(true);
                const QImage frame = graph.picBox().copy();
                const QImage plain = DrawStream(graph, *x, *y, w.min, w.max, false, false, 1.0f, shaded);
                const qint32 madeBefore = graph.ReducedLinesMade();
                const QImage reduced = DrawStream(graph, *x, *y, w.min, w.max, true, false, 1.0f, shaded);
                // Every window holds more samples than the plot has columns.
                EXPECT_GT(graph.ReducedLinesMade(), madeBefore);
                // Lines match pixel for pixel. An aliased fill samples pixel
                // centres, and the vertical moves within a column lie on them:
                // the fill of the full outline and of the reduced one may differ
                // there, within the one-pixel rule.
                if (shaded)
                    EXPECT_EQ(PixelsAwayFromCurves(plain, reduced, frame), 0);
                else
                    EXPECT_EQ(plain, reduced);
                const QImage reducedDefault = DrawStream(graph, *x, *y, w.min, w.max, true, true, 1.76f, shaded);
                const QImage plainWide = DrawStream(graph, *x, *y, w.min, w.max, false, true, 1.76f, shaded);
                EXPECT_EQ(PixelsAwayFromCurves(plainWide, reducedDefault, frame), 0);
                EXPECT_EQ(PixelsAwayFromCurves(reducedDefault, plainWide, frame), 0);
            }
        }
    }
    // A redraw at the same window makes no new reduced line.
    auto x = MakeStream(ReductionCases(graph)[0].x);
    auto y = MakeStream(ReductionCases(graph)[0].y);
    DrawStream(graph, *x, *y, 0.0f, 10.0f, true, true, 1.4f, false);
    const qint32 made = graph.ReducedLinesMade();
    DrawStream(graph, *x, *y, 0.0f, 10.0f, true, true, 1.4f, false);
    EXPECT_EQ(graph.ReducedLinesMade(), made);
    DrawStream(graph, *x, *y, 1.0f, 10.0f, true, true, 1.4f, false);
    EXPECT_EQ(graph.ReducedLinesMade(), made + 1);
}

TEST(clsStreamPlotIndex, ExtremesAndDirection)
{
    std::vector<float> v(10000);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> d(-100.0f, 100.0f);
    for (float& f : v)
        f = d(rng);
    auto s = MakeStream(v);
    clsStreamPlotIndex index(*s);
    EXPECT_EQ(index.Direction(), 0);
    EXPECT_TRUE(index.AllFinite());
    const std::pair<int, int> runs[] = {{0, 9999}, {5, 70}, {63, 64}, {100, 8300}, {4095, 4096}, {17, 17}};
    for (const auto& [a, b] : runs) {
        SCOPED_TRACE(a);
        float lo = 0, hi = 0;
        qint32 loAt = -1, hiAt = -1;
        ASSERT_TRUE(index.Extremes(a, b, lo, loAt, hi, hiAt));
        const auto mn = std::min_element(v.begin() + a, v.begin() + b + 1);
        const auto mx = std::max_element(v.begin() + a, v.begin() + b + 1);
        EXPECT_EQ(lo, *mn);
        EXPECT_EQ(hi, *mx);
        EXPECT_EQ(loAt, mn - v.begin());
        EXPECT_EQ(hiAt, mx - v.begin());
    }
    std::sort(v.begin(), v.end());
    auto up = MakeStream(v);
    EXPECT_EQ(clsStreamPlotIndex(*up).Direction(), 1);
    std::reverse(v.begin(), v.end());
    auto down = MakeStream(v);
    EXPECT_EQ(clsStreamPlotIndex(*down).Direction(), -1);
    v[10] = std::nanf("");
    auto broken = MakeStream(v);
    clsStreamPlotIndex brokenIndex(*broken);
    EXPECT_FALSE(brokenIndex.AllFinite());
    float lo = 0, hi = 0;
    qint32 loAt = 0, hiAt = 0;
    EXPECT_FALSE(brokenIndex.Extremes(0, 5, lo, loAt, hi, hiAt));
    // The table is small beside the samples.
    std::vector<float> big(1 << 20, 1.0f);
    auto bigStream = MakeStream(big);
    EXPECT_LE(clsStreamPlotIndex(*bigStream).MemoryBytes(), big.size() * sizeof(float) / 16);
}

TEST(ctrlQGraph, NonFiniteSamplesDrawWithoutFailing)
{
    FakeQGraphView view;
    ctrlQGraph graph(&view);
    auto x = MakeStream({0.0f, 1.0f, std::nanf(""), 3.0f, INFINITY, 5.0f});
    auto y = MakeStream({1.0f, std::nanf(""), 2.0f, -INFINITY, 4.0f, 1e38f});
    graph.SetScales(0.0f, 5.0f, 5.0f, 0.0f, 0.0f, 0.0f);
    graph.DrawGraph(false);
    graph.Draw_Lines(*x, *y, 0, 5, true, 255, 1.4f, 0, true);
    graph.Draw_LinesShaded(*x, *y, 0.0f, 5.0f, true, 255, 1.4f, 0, false);
    graph.GDI_Close();
    EXPECT_FALSE(graph.picBox().isNull());
}



// Markers are one circle drawn once and stamped at every point: on the layer
// they give the very pixels of drawing each circle, smoothed or not.
TEST(ctrlQGraph, StampedMarkersGiveTheDrawnPixels)
{
    FakeQGraphView view;
    ctrlQGraph graph(&view);
    std::vector<float> xs;
    std::vector<float> ys;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> value(0.5f, 9.5f);
    for (int i = 0; i < 120; ++i) {
        xs.push_back(10.0f * static_cast<float>(i) / 119.0f);
        ys.push_back(value(rng));
    }
    auto x = MakeStream(xs);
    auto y = MakeStream(ys);
    for (bool smooth : {true, false}) {
        SCOPED_TRACE(smooth);
        QImage images[2];
        for (bool reduced : {false, true}) {
            graph.SetReducedDrawing(reduced);
            graph.Draw_Smooth(smooth);
            graph.SetScales(0.0f, 10.0f, 10.0f, 0.0f, 0.0f, 0.0f);
            graph.DrawGraph(false);
            graph.Draw_Lines(*x, *y, 0, 119, true, 255, 1.4f, 0, true);
            graph.GDI_Close();
            images[reduced ? 1 : 0] = graph.picBox().copy();
        }
        EXPECT_EQ(images[0], images[1]);
    }
}

// The nearness of a pixel line answers as a measure of every one of its
// segments does, for lines whose X rises or falls, with vertical runs and
// columns left empty, and for a lone point.
TEST(clsStreamPlotIndex, PixelLineNearAsEverySegment)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<qint32> row(0, 60);
    std::uniform_int_distribution<qint32> gap(0, 3);
    std::vector<PlotPixel> dense;
    for (qint32 column = 0; column < 80; column += 1 + gap(rng) / 3)
        for (qint32 k = 0; k < 4; ++k)
            dense.push_back({column, row(rng)});
    std::vector<PlotPixel> sparse;
    for (qint32 column = 0; column < 80; column += 2 + 5 * gap(rng))
        sparse.push_back({column, row(rng)});
    struct PixelLineCase {
        const char* name;
        std::vector<PlotPixel> line;
    };
    std::vector<PixelLineCase> cases{{"dense columns", dense},
                                {"sparse columns", sparse},
                                {"falling X", std::vector<PlotPixel>(dense.rbegin(), dense.rend())},
                                {"a lone point", {{40, 30}}},
                                {"one vertical run", {{40, 10}, {40, 50}}}};
    std::uniform_real_distribution<float> at(-6.0f, 86.0f);
    for (const PixelLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        qint32 near = 0;
        for (qint32 k = 0; k < 3000; ++k) {
            const float px = std::round(at(rng));
            const float py = std::round(at(rng) * 0.75f);
            bool want = false;
            for (std::size_t i = 0; i < c.line.size() && !want; ++i) {
                const PlotPixel& a = c.line[i];
                const PlotPixel& b = c.line[std::min(i + 1, c.line.size() - 1)];
                float nx = 0.0f, ny = 0.0f;
                want = PointToSegmentDistance(px, py, static_cast<float>(a.X), static_cast<float>(a.Y),
                                              static_cast<float>(b.X), static_cast<float>(b.Y), nx, ny)
                       < 3.0f;
            }
            near += want;
            ASSERT_EQ(PixelLineNear(c.line, px, py, 3.0f), want) << px << ", " << py;
        }
        EXPECT_GT(near, 5);
    }
    // Exactly three pixels away is not nearer than three; nothing is near an empty line.
    const std::vector<PlotPixel> run{{40, 10}, {40, 50}};
    EXPECT_FALSE(PixelLineNear(run, 43.0f, 30.0f, 3.0f));
    EXPECT_TRUE(PixelLineNear(run, 42.0f, 30.0f, 3.0f));
    EXPECT_FALSE(PixelLineNear({}, 40.0f, 30.0f, 3.0f));
}

// The kept reduced line is found for the streams, samples and scale it was
// drawn at, and for nothing else; looking never makes one.
TEST(ctrlQGraph, KeptLinePointsOnlyAtTheDrawnScale)
{
    FakeQGraphView view;
    view.Size = QSize(320, 200);
    ctrlQGraph graph(&view);
    graph.SetScales(0.0f, 10.0f, 10.0f, 0.0f, 0.0f, 0.0f);
    graph.DrawGraph(true);
    const StreamCase noisy = ReductionCases(graph)[0];
    auto x = MakeStream(noisy.x);
    auto y = MakeStream(noisy.y);
    auto other = MakeStream(noisy.y);
    const qint32 last = y->DataCount() - 1;
    EXPECT_EQ(graph.KeptLinePoints(*x, *y, 0, last, true), nullptr);
    DrawStream(graph, *x, *y, 2.0f, 8.0f, true, true, 1.4f, false);
    const qint32 made = graph.ReducedLinesMade();
    const std::vector<PlotPixel>* kept = graph.KeptLinePoints(*x, *y, 0, last, true);
    ASSERT_NE(kept, nullptr);
    // It is the line the reduction gives at this scale, the columns far
    // beyond the plot's sides cut to the ends of their runs.
    std::vector<PlotPixel> want;
    const clsStreamPlotIndex xi(*x);
    const clsStreamPlotIndex yi(*y);
    ASSERT_TRUE(ReduceStreamByColumns(
        xi, yi, 0, last, [&](float v, qint32& px) { return (px = graph.XSngToXPx(v)), true; },
        [&](float v, qint32& py) { return (py = graph.YSngToYPx(v, true)), true; }, want,
        graph.PlotArea().Left() - ctrlQGraph::kKeptLineMargin, graph.PlotArea().Right() + ctrlQGraph::kKeptLineMargin));
    EXPECT_EQ(*kept, want);
    // Samples left and right of the window lie beyond that reach here.
    EXPECT_LT(graph.XSngToXPx(0.0f), graph.PlotArea().Left() - ctrlQGraph::kKeptLineMargin);
    EXPECT_GT(graph.XSngToXPx(10.0f), graph.PlotArea().Right() + ctrlQGraph::kKeptLineMargin);
    EXPECT_EQ(graph.KeptLinePoints(*x, *y, 0, last - 1, true), nullptr);
    EXPECT_EQ(graph.KeptLinePoints(*x, *y, 0, last, false), nullptr);
    EXPECT_EQ(graph.KeptLinePoints(*x, *other, 0, last, true), nullptr);
    graph.SetScales(2.0f, 9.0f, 10.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(graph.KeptLinePoints(*x, *y, 0, last, true), nullptr);
    EXPECT_EQ(graph.ReducedLinesMade(), made);
}

namespace {

// The reduced line with every run of points left of `from` or right of `to`
// cut to its first and last point.
std::vector<PlotPixel> CutFarRuns(const std::vector<PlotPixel>& line, qint32 from, qint32 to)
{
    std::vector<PlotPixel> out;
    const auto side = [&](const PlotPixel& p) { return p.X < from ? -1 : (p.X > to ? 1 : 0); };
    for (size_t i = 0; i < line.size(); ++i) {
        const int here = side(line[i]);
        const bool runInside = here != 0 && i > 0 && side(line[i - 1]) == here && i + 1 < line.size()
                               && side(line[i + 1]) == here;
        if (!runInside)
            out.push_back(line[i]);
    }
    return out;
}

} // namespace

TEST(clsStreamPlotIndex, FarColumnsKeepTheEndsOfTheirRuns)
{
    std::mt19937 rng(21);
    std::normal_distribution<float> noise(0.0f, 3.0f);
    const int n = 20000;
    std::vector<float> rising(n);
    std::vector<float> ys(n);
    for (int i = 0; i < n; ++i) {
        // Plateaus, so that some columns hold many samples and some none.
        rising[static_cast<size_t>(i)] = static_cast<float>((i / 7) * 7) * 0.05f;
        ys[static_cast<size_t>(i)] = 50.0f + noise(rng);
    }
    const std::vector<float> falling(rising.rbegin(), rising.rend());
    const auto toY = [](float v, qint32& py) { return (py = static_cast<qint32>(std::lround(v * 2.0f))), true; };
    struct Case {
        const char* name;
        const std::vector<float>* x;
        qint32 from, to;
    };
    const Case cases[] = {
        {"rising, a window inside", &rising, 300, 500},
        {"rising, the left side only", &rising, 0, 200},
        {"rising, all kept", &rising, -10, 5000},
        {"rising, nothing near", &rising, 2000, 2100},
        {"falling, a window inside", &falling, 300, 500},
        {"falling, the right side only", &falling, 900, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto x = MakeStream(*c.x);
        auto y = MakeStream(ys);
        const clsStreamPlotIndex xi(*x);
        const clsStreamPlotIndex yi(*y);
        const auto toX = [](float v, qint32& px) { return (px = static_cast<qint32>(std::lround(v))), true; };
        std::vector<PlotPixel> whole;
        std::vector<PlotPixel> cut;
        ASSERT_TRUE(ReduceStreamByColumns(xi, yi, 0, n - 1, toX, toY, whole));
        ASSERT_TRUE(ReduceStreamByColumns(xi, yi, 0, n - 1, toX, toY, cut, c.from, c.to));
        EXPECT_EQ(cut, CutFarRuns(whole, c.from, c.to));
        // Beyond the first and last points of each side, nothing far is kept.
        const auto far = std::count_if(cut.begin(), cut.end(), [&](const PlotPixel& p) { return p.X < c.from || p.X > c.to; });
        EXPECT_LE(far, 4);
    }
}

TEST(clsStreamPlotIndex, OneWayStreamsKeepNoTable)
{
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> stepOf(0, 2);
    std::vector<float> up(50000);
    float v = -30.0f;
    for (float& f : up) {
        // Steps of 0 (plateaus), -0/+0 alike, and up.
        v += 0.25f * static_cast<float>(stepOf(rng));
        f = v == 0.0f ? (stepOf(rng) == 0 ? -0.0f : 0.0f) : v;
    }
    const std::vector<float> down(up.rbegin(), up.rend());
    const std::vector<float> flat(3000, 2.5f);
    struct Case {
        const char* name;
        const std::vector<float>* values;
        qint32 direction;
    };
    for (const Case& c : {Case{"rising", &up, 1}, Case{"falling", &down, -1}, Case{"constant", &flat, 1}}) {
        SCOPED_TRACE(c.name);
        auto s = MakeStream(*c.values);
        const clsStreamPlotIndex index(*s);
        EXPECT_EQ(index.Direction(), c.direction);
        EXPECT_LE(index.MemoryBytes(), sizeof(clsStreamPlotIndex));
        const qint32 n = index.Count();
        std::uniform_int_distribution<qint32> at(0, n - 1);
        for (int k = 0; k < 300; ++k) {
            qint32 a = at(rng);
            qint32 b = at(rng);
            if (k < 3)
                a = 0, b = n - 1 - k;
            if (a > b)
                std::swap(a, b);
            float lo = 0, hi = 0;
            qint32 loAt = -1, hiAt = -1;
            ASSERT_TRUE(index.Extremes(a, b, lo, loAt, hi, hiAt));
            const auto first = c.values->begin() + a;
            const auto last = c.values->begin() + b + 1;
            const auto mn = std::min_element(first, last);
            const auto mx = std::max_element(first, last);
            ASSERT_EQ(loAt, mn - c.values->begin()) << a << ".." << b;
            ASSERT_EQ(hiAt, mx - c.values->begin()) << a << ".." << b;
            ASSERT_EQ(lo, *mn);
            ASSERT_EQ(hi, *mx);
        }
    }
}

TEST(ctrlQGraph, KeptBytesAtATenthAreASixteenthOfTheSamples)
{
    // A dense channel drawn at full scale, at a tenth and panned: what the
    // plot keeps grows with the columns shown, not with the samples beyond.
    FakeQGraphView view;
    view.Size = QSize(1600, 900);
    ctrlQGraph graph(&view);
    const int n = 1000000;
    std::mt19937 rng(9);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    std::vector<float> xs(n);
    std::vector<float> ys(n);
    for (int i = 0; i < n; ++i) {
        xs[static_cast<size_t>(i)] = 100.0f * static_cast<float>(i) / static_cast<float>(n);
        ys[static_cast<size_t>(i)] = noise(rng);
    }
    auto x = MakeStream(xs);
    auto y = MakeStream(ys);
    struct Window {
        float min, max;
    };
    for (const Window w : {Window{0.0f, 100.0f}, Window{45.0f, 55.0f}, Window{46.0f, 56.0f}}) {
        SCOPED_TRACE(w.min);
        graph.SetScales(w.min, w.max, 10.0f, -10.0f, 0.0f, 0.0f);
        graph.DrawGraph(false);
        graph.Draw_Smooth(true);
        graph.Draw_Lines(*x, *y, 0, n - 1, true, 255, 1.4f, 0, false);
        graph.GDI_Close();
        ASSERT_NE(graph.KeptLinePoints(*x, *y, 0, n - 1, true), nullptr);
        EXPECT_LE(graph.KeptBytes(), static_cast<size_t>(n) * sizeof(float) / 16);
    }
}

TEST(PolylineFastPath, ColumnBarsTakeThePensTheyMatch)
{
    // A line reduced by columns (four vertices a column, 300 columns): bars
    // draw it for pens over one device pixel, smooth up to two and a half
    // pixels (the highlight's halo is 2.464) and aliased under two; the rest
    // is left to the stroker, drawing nothing.
    QList<QPointF> line;
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> at(20.0, 180.0);
    for (int c = 0; c < 300; ++c)
        for (int k = 0; k < 4; ++k)
            line.append(QPointF(10.5 + c, std::floor(at(rng)) + 0.5));
    struct Case {
        double width;
        bool smooth;
        bool bars;
    };
    const Case cases[] = {{1.0, true, false},  {1.4, true, true},   {1.76, false, true}, {2.0, true, true},
                          {2.464, true, true}, {2.464, false, false}, {2.6, true, false}, {3.0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + (c.smooth ? " smooth" : " aliased"));
        QImage image(320, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, c.smooth);
        const QPen pen(QBrush(Qt::black), c.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        EXPECT_EQ(PolylineFastPath::StrokeColumnRuns(painter, pen, line), c.bars);
        painter.end();
        EXPECT_EQ(image.pixel(160, 100) != qRgb(255, 255, 255), c.bars);
    }
}

TEST(ctrlQGraph, ColumnBarsWithinAPixelOfTheStroke)
{
    // The reduced line drawn as bars and stroked, smooth and aliased, at pens
    // from just over a pixel to four (the highlight's halo is 2.464), and the
    // bars against the stroke of every sample.
    FakeQGraphView view;
    view.Size = QSize(320, 200);
    ctrlQGraph graph(&view);
    graph.SetScales(0.0f, 10.0f, 10.0f, 0.0f, 0.0f, 0.0f);
    graph.DrawGraph(true);
    const std::vector<StreamCase> cases = ReductionCases(graph);
    for (const size_t k : {size_t{0}, size_t{1}, size_t{3}, size_t{4}}) {
        auto x = MakeStream(cases[k].x);
        auto y = MakeStream(cases[k].y);
        for (const float width : {1.1f, 1.4f, 1.76f, 2.0f, 2.464f, 3.0f}) {
            for (const bool smooth : {true, false}) {
                SCOPED_TRACE(std::string(cases[k].name) + ", width " + std::to_string(width)
                             + (smooth ? ", smooth" : ", aliased"));
                graph.Draw_Smooth(smooth);
                graph.SetScales(4.0f, 6.0f, 10.0f, 0.0f, 0.0f, 0.0f);
                graph.DrawGraph(true);
                const QImage frame = graph.picBox().copy();
                graph.SetColumnBars(false);
                const QImage stroked = DrawStream(graph, *x, *y, 4.0f, 6.0f, true, smooth, width, false);
                graph.SetColumnBars(true);
                const QImage bars = DrawStream(graph, *x, *y, 4.0f, 6.0f, true, smooth, width, false);
                EXPECT_NE(bars, frame);
                EXPECT_EQ(PixelsAwayFromCurves(stroked, bars, frame), 0);
                EXPECT_EQ(PixelsAwayFromCurves(bars, stroked, frame), 0);
                if (width > 2.0f && width < 2.5f) {
                    // The highlight's halo: bars against the stroke of every sample.
                    const QImage full = DrawStream(graph, *x, *y, 4.0f, 6.0f, false, smooth, width, false);
                    EXPECT_EQ(PixelsAwayFromCurves(full, bars, frame), 0);
                    EXPECT_EQ(PixelsAwayFromCurves(bars, full, frame), 0);
                }
            }
        }
    }
}
