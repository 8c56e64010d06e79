// Layout and frame of one graph into a 96-dpi image: X and Y1 with 30 ticks each,
// a Y2 axis with 30 ticks and a second X row of 200 category labels.
//
// LayoutAndFrame repeats the whole DrawGraph warm. The baseline, PlainFrame,
// draws the same things straight with QPainter at positions worked out in
// advance (fills, 90 tick marks, 60 gridlines, 90 numeric labels, 200 category
// labels, outline and axes): what the drawing costs before any layout.
// FirstRun times one DrawGraph as the first work of a fresh process; run it alone
// for a cold figure: --benchmark_filter=FirstRun.
#include "drawing/DrawingContext.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphSetup.h"
#include "graph/clsGraphText.h"
#include "graph/clsGraphXLabels.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

using namespace sorvala;

namespace {

// Builds one graph scene and times it against hand-placed QPainter drawing, with all sizes in
// millimetres mapped to 96 dpi. Scene owns a clsGraph, set up once in its constructor with fixed
// ranges, titles, a series off the primary axis and 200 X labels, plus the target image. draw()
// clears the image, scales the painter to millimetres, and runs layout, scales, DrawGraph and then
// the X labels. LayoutAndFrame reuses one Scene, FirstRun builds a fresh one inside its single
// timed iteration, and PlainFrame needs no graph at all.
constexpr double kPixelsPerMm = 96.0 / 25.4;
constexpr float kWidthMm = 260.0f;
constexpr float kHeightMm = 180.0f;

void Fix(clsGraphRange& range, float max, float tick)
{
    range.Min(0.0f);
    range.Max(max);
    range.UseAutoTick(false);
    range.Tick(tick);
}

struct Scene {
    clsGraph graph;
    // 260 mm × 3.7795 px/mm = 982.68 truncates to 982, so the +1 gives 983 pixels; the height is
    // 680 + 1 = 681.
    QImage image{static_cast<int>(kWidthMm * kPixelsPerMm) + 1, static_cast<int>(kHeightMm * kPixelsPerMm) + 1,
                 QImage::Format_ARGB32_Premultiplied};

    Scene()
    {
        // 30 ticks on each axis (0 .. 29 × tick).
        Fix(*graph.X1Range(), 29.0f, 1.0f);
        Fix(*graph.Y1Range(), 2.9f, 0.1f);
        Fix(*graph.Y2Range(), 290.0f, 10.0f);
        graph.SeriesList().AddSeries(QStringLiteral("S2"), QStringLiteral("S2"), &graph)->PrimaryAxis(false);
        graph.TitleVisible(true);
        graph.TitleText()->TextValue(QStringLiteral("Compressibility"));
        graph.X1TitleText()->TextValue(QStringLiteral("Normal stress"));
        graph.Y1TitleText()->TextValue(QStringLiteral("Density"));
        graph.Y2TitleText()->TextValue(QStringLiteral("Change"));
        graph.SetX2By(3, QStringLiteral("Batch"));
        auto labels = std::make_shared<clsGraphXLabels>();
        for (int i = 0; i < 200; ++i)
            labels->AddString(0.145f * static_cast<float>(i), 0.0f, QStringLiteral("B%1").arg(i));
        graph.GraphSetup()->XLabels(labels);
    }

    void draw()
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(kPixelsPerMm, kPixelsPerMm);
        const DrawingContext dc(painter, 1.0f);
        clsGraphSetup& setup = *graph.GraphSetup();
        // Layout and scales are set on every draw() before DrawGraph, so each timed iteration pays
        // for the whole layout.
        setup.SetLayout(1, graph.X2By());
        setup.SetScales(graph.X1Range(), graph.Y1Range(), graph.Y2Range());
        setup.DrawGraph(dc, 0.0f, 0.0f, kWidthMm, kHeightMm, false);
        setup.DrawAllXLabels(dc);
    }
};

void LayoutAndFrame(benchmark::State& state)
{
    Scene scene;
    // The Scene is built outside the loop, so only the warm draw is timed.
    for (auto _ : state) {
        scene.draw();
        benchmark::DoNotOptimize(scene.image.constBits());
    }
}
BENCHMARK(LayoutAndFrame)->Unit(benchmark::kMillisecond);

void FirstRun(benchmark::State& state)
{
    for (auto _ : state) {
        // Construction sits inside the timed loop, so the single iteration counts building the
        // graph as well as drawing it.
        Scene scene;
        scene.draw();
        benchmark::DoNotOptimize(scene.image.constBits());
    }
}
BENCHMARK(FirstRun)->Iterations(1)->Unit(benchmark::kMillisecond);

void PlainFrame(benchmark::State& state)
{
    QImage image(static_cast<int>(kWidthMm * kPixelsPerMm) + 1, static_cast<int>(kHeightMm * kPixelsPerMm) + 1,
                 QImage::Format_ARGB32_Premultiplied);
    QStringList numbers;
    QStringList categories;
    // The indices map 0–29 to X, 30–59 to Y1 and 60–89 to Y2 labels, as the three drawText calls
    // below read them.
    for (int i = 0; i < 90; ++i)
        numbers.append(QString::number(i));
    for (int i = 0; i < 200; ++i)
        categories.append(QStringLiteral("B%1").arg(i));
    const QRectF plot(30, 20, 200, 120);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.0);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(kPixelsPerMm, kPixelsPerMm);
        painter.fillRect(QRectF(0, 0, kWidthMm, kHeightMm), QColor(222, 221, 220));
        painter.fillRect(QRectF(1, 1, kWidthMm - 2, kHeightMm - 2), QColor(192, 255, 255));
        painter.fillRect(plot, Qt::white);
        painter.setFont(font);
        QPen pen(Qt::black, 0.3);
        for (int i = 0; i < 30; ++i) {
            // Dividing by 29 puts tick 29 exactly on the right edge: 200/29 ≈ 6.9 mm per step.
            const double x = plot.left() + plot.width() * i / 29.0;
            const double y = plot.bottom() - plot.height() * i / 29.0;
            painter.setPen(pen);
            painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 2));
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.left() - 2, y));
            painter.drawLine(QPointF(plot.right(), y), QPointF(plot.right() + 2, y));
            // The pen switches to a dashed grey for the gridlines and back to black for the text
            // on every pass.
            painter.setPen(QPen(QColor(222, 221, 220), 0.3, Qt::DashLine));
            painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            painter.setPen(pen);
            painter.drawText(QRectF(x - 5, plot.bottom() + 3, 10, 5), Qt::AlignCenter, numbers[i]);
            painter.drawText(QRectF(plot.left() - 14, y - 2.5, 10, 5), Qt::AlignRight, numbers[30 + i]);
            painter.drawText(QRectF(plot.right() + 4, y - 2.5, 10, 5), Qt::AlignLeft, numbers[60 + i]);
        }
        for (int i = 0; i < 200; ++i)
            painter.drawText(QRectF(plot.left() + i - 5, plot.bottom() + 9, 10, 5), Qt::AlignCenter, categories[i]);
        painter.drawRect(plot);
        // Ending the painter before DoNotOptimize makes sure the frame is finished in the image.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(PlainFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The platform has to be set before QGuiApplication is constructed, because the platform
    // plugin is chosen then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
