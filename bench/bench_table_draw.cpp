// Drawing value tables, each beside a fair baseline in the same run:
// - a 200 x 20 table laid out and drawn into a QImage at 10 px/mm, beside the
//   same rectangles, rules and texts drawn straight with QPainter (texts placed
//   without measuring, and measured first, as a layout must);
// - the table listed in the keyed grid and painted once, beside a plain
//   QTableWidget given the same texts and painted once;
// - pages with 1 and 8 tables of 50 x 6 printed to the PDF job, beside the same
//   cells drawn straight on a QPdfWriter.
// "first_ms" is the first pass in the process (run one case per process with
// --benchmark_filter for a fresh start); the library's figure is the warm one.
#include "BenchFirstPass.h"
#include "BenchSmoke.h"

#include "app/clsApplication.h"
#include "canvas/ctrlGCanvas.h"
#include "drawing/DrawingContext.h"
#include "drawing/clsAreaSg.h"
#include "foundation/MlStringModule.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "model/clsDataPoint.h"
#include "output/clsGraphTable.h"
#include "output/clsGraphTableConfig.h"
#include "output/clsGraphTableWidgets.h"
#include "platform/IPrintJob.h"
#include "platform/KeyedGrid.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace sorvala;

namespace {

// Every drawing painter is scaled by this, so table coordinates in millimetres become pixels; 10
// px/mm is about 254 dpi.
constexpr double kDrawPixelsPerMm = 10.0;

// A graph of `rows` series of one point each and a table of `cols` columns on
// it: the series name, then point values.
struct DrawTableSession {
    std::unique_ptr<clsGraph> graph = std::make_unique<clsGraph>();
    std::vector<std::unique_ptr<clsGraphTable>> tables;
};

// Makes `rows` series of one point each and `tableCount` tables of `cols` columns on the same
// graph; table t is placed at 5 + 10 t mm from the left and top, so table 7 starts at 75 mm; each
// table's content is built before it is returned.
std::unique_ptr<DrawTableSession> MakeDrawTableSession(qint32 rows, qint32 cols, qint32 tableCount)
{
    InitLanguageStrings();
    App();
    auto s = std::make_unique<DrawTableSession>();
    for (qint32 r = 0; r < rows; ++r) {
        auto series = s->graph->SeriesList().AddSeries(QStringLiteral("Series %1").arg(r), QString(), s->graph.get());
        auto point = std::make_shared<clsSeriesPoint>();
        series->AppendPoint(point);
        auto dataPoint = std::make_shared<clsDataPoint>();
        // Point values vary by row: row 20 gets 21 and 0.5 + 3 * 1.25 = 4.25, in unit "u".
        dataPoint->SetZZValues(1.0F + static_cast<float>(r), 0.5F + static_cast<float>(r % 17) * 1.25F,
                               QStringLiteral("u"));
        point->AddDataPoint(dataPoint);
    }
    for (qint32 t = 0; t < tableCount; ++t) {
        auto table = std::make_unique<clsGraphTable>();
        clsGraphTableConfig& config = *table->TableConfig();
        config.AddColumn(1, 0, QString(), QString(), QString(), QString(), true, 0, 0, -1, QString());
        // Columns 1 to cols - 1 are point-0 values whose ID alternates 1, 0, 1, ..., each given
        // the text V<c>.
        for (qint32 c = 1; c < cols; ++c)
            config.AddColumn(2, c % 2, QString(), QString(), QStringLiteral("V%1").arg(c), QString(), true, 0, 0, 0,
                             QString());
        table->Init(s->graph.get());
        table->AreaPage()->Left(5.0f + 10.0f * static_cast<float>(t));
        table->AreaPage()->Top(5.0f + 10.0f * static_cast<float>(t));
        // No file list is passed; the values come from the points' own data.
        table->CreateTableContent(*s->graph, nullptr);
        s->tables.push_back(std::move(table));
    }
    return s;
}

// Sized from the table's page area plus a 5 mm margin; a right edge of 180 mm gives (180 + 5) * 10
// = 1850 px; never below 64 px a side. The table must be laid out first, and the image is returned
// unfilled, so callers fill it before drawing.
QImage TableImage(const clsGraphTable& table)
{
    const clsAreaSg& area = *table.AreaPage();
    const int w = static_cast<int>((area.Right() + 5.0f) * kDrawPixelsPerMm);
    const int h = static_cast<int>((area.Bottom() + 5.0f) * kDrawPixelsPerMm);
    QImage image(std::max(w, 64), std::max(h, 64), QImage::Format_ARGB32_Premultiplied);
    return image;
}

// The same cells drawn straight: bands, outline and rules, then every text in
// its cell; `measure` first measures each text as a layout pass would.
void DrawStraight(QPainter& painter, const clsGraphTable& table, bool measure, double pixelsPerMm)
{
    // Row and column counts include the header row and name column; every rectangle is in
    // millimetres.
    const qint32 rows = table.CellRows();
    const qint32 cols = table.CellCols();
    painter.save();
    // Fills and rules are drawn in millimetres; the scale is restored before the texts, which are
    // placed in pixels.
    painter.scale(pixelsPerMm, pixelsPerMm);
    // The whole table is the union of its first and last cells.
    const QRectF all = table.CellRectangle(0, 0).united(table.CellRectangle(rows - 1, cols - 1));
    // Header band, then the name column below it, then the white body; fills go before the outline
    // and rules so the lines stay on top.
    painter.fillRect(QRectF(all.left(), all.top(), all.width(), table.CellRectangle(0, 0).height()), QColor(220, 220, 240));
    painter.fillRect(QRectF(all.left(), table.CellRectangle(1, 0).top(), table.CellRectangle(0, 0).width(),
                            all.bottom() - table.CellRectangle(1, 0).top()),
                     QColor(240, 240, 240));
    painter.fillRect(QRectF(table.CellRectangle(0, 1).left(), table.CellRectangle(1, 0).top(),
                            all.right() - table.CellRectangle(0, 1).left(),
                            all.bottom() - table.CellRectangle(1, 0).top()),
                     Qt::white);
    // Width 0.3 under the scale: 3 px at 10 px/mm.
    QPen pen(Qt::black, 0.3);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawRect(all);
    for (qint32 c = 1; c < cols; ++c)
        painter.drawLine(QPointF(table.CellRectangle(0, c).left(), all.top()),
                         QPointF(table.CellRectangle(0, c).left(), all.bottom()));
    for (qint32 r = 1; r < rows; ++r)
        painter.drawLine(QPointF(all.left(), table.CellRectangle(r, 0).top()),
                         QPointF(all.right(), table.CellRectangle(r, 0).top()));
    painter.restore();
    // Texts at device scale, as the table lays them out.
    QFont font(QStringLiteral("Arial"));
    // 8 pt is 8 * 25.4 / 72 = 2.82 mm; at 10 px/mm that is 28.2, truncated to 28 px.
    font.setPixelSize(static_cast<int>(8.0 * 25.4 / 72.0 * pixelsPerMm));
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    double measured = 0.0;
    for (qint32 r = 0; r < rows; ++r) {
        for (qint32 c = 0; c < cols; ++c) {
            const QString& text = table.Cell(r, c)->Text()->TextValue();
            if (measure)
                measured += metrics.boundingRect(QRectF(0, 0, 120.0 * pixelsPerMm, 1e6), Qt::TextWordWrap, text).width();
            const QRectF cell = table.CellRectangle(r, c);
            // The cell's millimetre rectangle is converted to pixels by hand, since the painter is
            // no longer scaled.
            painter.drawText(QRectF(cell.left() * pixelsPerMm, cell.top() * pixelsPerMm, cell.width() * pixelsPerMm,
                                    cell.height() * pixelsPerMm),
                             Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    }
    // Keeps the measuring from being optimised away.
    benchmark::DoNotOptimize(measured);
}

void BM_TableDrawImage(benchmark::State& state)
{
    auto s = MakeDrawTableSession(bench::Size(200, 12), bench::Size(20, 6), 1);
    clsGraphTable& table = *s->tables.front();
    ctrlGCanvas canvas;
    bench::FirstPass first;
    QImage image;
    for (auto _ : state) {
        first.Start();
        // Only the first iteration sizes the picture, so its time includes this extra layout.
        if (image.isNull()) {
            // Laid out once to size the picture; the timed pass lays out again.
            QImage probe(16, 16, QImage::Format_ARGB32_Premultiplied);
            QPainter p(&probe);
            p.scale(kDrawPixelsPerMm, kDrawPixelsPerMm);
            float w = 0, h = 0;
            // Only the layout matters; w and h are discarded and TableImage reads the page area
            // afterwards.
            table.CalculateWidthHeight(DrawingContext(p), w, h);
            image = TableImage(table);
        }
        // Refilled each pass, since each Draw paints over the last picture.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(kDrawPixelsPerMm, kDrawPixelsPerMm);
        table.Draw(DrawingContext(painter), 1.0f, canvas, false);
        painter.end();
        first.Stop(state);
    }
    // Cells counted with the header row and name column.
    state.counters["cells"] = static_cast<double>(table.CellRows()) * table.CellCols();
    s->graph->Master_ClearSession();
}
BENCHMARK(BM_TableDrawImage)->Unit(benchmark::kMillisecond);

// Lays out once outside the loop, so only the fills, rules and texts are timed; `measure` adds the
// text measuring.
void StraightImage(benchmark::State& state, bool measure)
{
    auto s = MakeDrawTableSession(bench::Size(200, 12), bench::Size(20, 6), 1);
    clsGraphTable& table = *s->tables.front();
    {
        QImage probe(16, 16, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&probe);
        p.scale(kDrawPixelsPerMm, kDrawPixelsPerMm);
        float w = 0, h = 0;
        table.CalculateWidthHeight(DrawingContext(p), w, h);
    }
    QImage image = TableImage(table);
    bench::FirstPass first;
    for (auto _ : state) {
        first.Start();
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawStraight(painter, table, measure, kDrawPixelsPerMm);
        painter.end();
        first.Stop(state);
    }
    s->graph->Master_ClearSession();
}

void BM_StraightImage(benchmark::State& state) { StraightImage(state, false); }
BENCHMARK(BM_StraightImage)->Unit(benchmark::kMillisecond);
void BM_StraightImageMeasured(benchmark::State& state) { StraightImage(state, true); }
BENCHMARK(BM_StraightImageMeasured)->Unit(benchmark::kMillisecond);

// Grid and image are the same fixed 1200 x 800 px; each pass refills the grid from the table and
// renders it.
void BM_TableGridFillAndPaint(benchmark::State& state)
{
    auto s = MakeDrawTableSession(bench::Size(200, 12), bench::Size(20, 6), 1);
    clsGraphTable& table = *s->tables.front();
    KeyedGrid grid;
    grid.resize(1200, 800);
    QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
    bench::FirstPass first;
    for (auto _ : state) {
        first.Start();
        DrawTable_ToGrid(&table, &grid);
        grid.render(&image);
        first.Stop(state);
    }
    s->graph->Master_ClearSession();
}
BENCHMARK(BM_TableGridFillAndPaint)->Unit(benchmark::kMillisecond);

// Baseline: each pass clears the widget, takes row 0 as header labels and puts every other row
// into items, which the widget owns.
void BM_PlainTableWidget(benchmark::State& state)
{
    auto s = MakeDrawTableSession(bench::Size(200, 12), bench::Size(20, 6), 1);
    clsGraphTable& table = *s->tables.front();
    QTableWidget widget;
    widget.resize(1200, 800);
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    bench::FirstPass first;
    for (auto _ : state) {
        first.Start();
        widget.clear();
        widget.setColumnCount(table.CellCols());
        // Minus one because the header row becomes header labels, not a row.
        widget.setRowCount(table.CellRows() - 1);
        QStringList headers;
        for (qint32 c = 0; c < table.CellCols(); ++c)
            headers << table.Cell(0, c)->Text()->TextValue();
        widget.setHorizontalHeaderLabels(headers);
        for (qint32 r = 1; r < table.CellRows(); ++r)
            for (qint32 c = 0; c < table.CellCols(); ++c)
                widget.setItem(r - 1, c, new QTableWidgetItem(table.Cell(r, c)->Text()->TextValue()));
        // Columns fitted to their texts, as the table's own layout fits its cells.
        widget.resizeColumnsToContents();
        widget.render(&image);
        first.Stop(state);
    }
    s->graph->Master_ClearSession();
}
BENCHMARK(BM_PlainTableWidget)->Unit(benchmark::kMillisecond);

// A page of A4 landscape with the tables, printed through the PDF job.
void BM_TablesToPdfJob(benchmark::State& state)
{
    // The number of tables on the page: 1 or 8 by registration.
    const qint32 count = static_cast<qint32>(state.range(0));
    auto s = MakeDrawTableSession(bench::Size(50, 6), 6, count);
    QTemporaryDir dir;
    ctrlGCanvas canvas;
    bench::FirstPass first;
    for (auto _ : state) {
        first.Start();
        // A new job per pass writes the same file in the temporary directory; the page is 297 x
        // 210 mm, A4 landscape.
        auto job = StartPdfPrintJob(dir.filePath(QStringLiteral("tables.pdf")), QStringLiteral("tables"),
                                    QSizeF(297.0, 210.0), 2);
        if (!job) {
            state.SkipWithError("no PDF job");
            return;
        }
        QPainter& painter = *job->Painter();
        // Tables draw in millimetres through the job's transform.
        painter.setTransform(job->MillimetreTransform());
        const DrawingContext dc(painter);
        for (const auto& table : s->tables)
            table->Draw(dc, 1.0f, canvas, false);
        // Ending the job is inside the timed pass, so finishing the file is counted.
        job->End();
        first.Stop(state);
    }
    s->graph->Master_ClearSession();
}
BENCHMARK(BM_TablesToPdfJob)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// Baseline: the cells are placed once, then each pass makes a new A4 landscape QPdfWriter with no
// margins and draws every table straight.
void BM_StraightToPdfWriter(benchmark::State& state)
{
    const qint32 count = static_cast<qint32>(state.range(0));
    auto s = MakeDrawTableSession(bench::Size(50, 6), 6, count);
    {
        // The cells' places, laid out once.
        QImage probe(16, 16, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&probe);
        for (const auto& table : s->tables) {
            float w = 0, h = 0;
            table->CalculateWidthHeight(DrawingContext(p), w, h);
        }
    }
    QTemporaryDir dir;
    bench::FirstPass first;
    for (auto _ : state) {
        first.Start();
        QPdfWriter writer(dir.filePath(QStringLiteral("straight.pdf")));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        // Pixels per millimetre from the writer's resolution: at 1200 dpi, 1200 / 25.4 = 47.2.
        const double pixelsPerMm = writer.resolution() / 25.4;
        for (const auto& table : s->tables)
            DrawStraight(painter, *table, false, pixelsPerMm);
        painter.end();
        first.Stop(state);
    }
    s->graph->Master_ClearSession();
}
BENCHMARK(BM_StraightToPdfWriter)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

} // namespace

// The offscreen platform is set before QApplication so widgets and fonts work without a display;
// ReleaseApp runs after every benchmark and before the QApplication is destroyed.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    ReleaseApp();
    benchmark::Shutdown();
    return 0;
}
