// Drawing a data report, each pass beside a fair baseline in the same run:
// - the report (five title options over 200 builder files, a 50 x 6 table and
//   a graph of 20 series of 500 points) as a screen pass on the page canvas at
//   96 dpi, beside the same texts, rectangles and polylines drawn straight with
//   QPainter on a QImage of the canvas's picture;
// - the report printed to the PDF job, beside the same drawn straight on a
//   QPdfWriter;
// - the graph alone in the same kind of pass, so the report's own share (the
//   pass minus the graph) can be told.
// "first_ms" is the first pass in the process (run one case per process with
// --benchmark_filter for a fresh start); the library's figure is the warm one.
#include "BenchCanvasView.h"
#include "BenchFirstPass.h"
#include "BenchSmoke.h"

#include "app/clsApplication.h"
#include "canvas/ctrlGCanvas.h"
#include "datafile/clsDataFileList.h"
#include "drawing/DrawingContext.h"
#include "drawing/clsAreaSg.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modTextLookups.h"
#include "graph/IGraphDataGroup.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "model/clsDataPoint.h"
#include "model/clsDataPointList.h"
#include "output/clsDataReport.h"
#include "output/clsGraphTable.h"
#include "output/clsGraphTableConfig.h"
#include "platform/IPrintJob.h"
#include "platform/IPrinterService.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "support/DataFileBuilder.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <random>

using namespace sorvala;

namespace {

// The report graph's group: the session's files.
class ReportBenchGroup : public IGraphDataGroup {
public:
    // The same list is handed out both as the data and as the equation point list.
    std::shared_ptr<clsDataPointList> Points = std::make_shared<clsDataPointList>();
    QString Name = QStringLiteral("Bench");
    std::shared_ptr<clsDataPointList> DataPointList() const override { return Points; }
    std::shared_ptr<clsDataPointList> EquationPointList() const override { return Points; }
    // The graph reads the application's file list, so it sees the files the session imported.
    std::shared_ptr<clsDataFileList> DataFileList() const override { return App().DataFileList(); }
    const QString& DataGroupName() const override { return Name; }
    // No main graph, and the change and subscription hooks that follow do nothing.
    clsGraph* GetMainGraph() const override { return nullptr; }
    void UpdateAfterDataPointsChange() override {}
    void ApplyManageGraph() override {}
    void NewPointsAddedComplete_Subscribe(clsGraph*) override {}
    void NewPointsAddedComplete_Unsubscribe(clsGraph*) override {}
};

// Lists no printers and no default name; every job, whatever entry is chosen, goes to a PDF at
// m_Path.
class ReportBenchPrinters : public IPrinterService {
public:
    explicit ReportBenchPrinters(QString path) : m_Path(std::move(path)) {}
    QList<PrinterEntry> Printers() const override { return {}; }
    QString DefaultPrinterName() const override { return {}; }
    std::unique_ptr<IPrintJob> StartPrintJob(const PrinterEntry&, const QString& name, QSizeF paper,
                                             qint32 orientation) override
    {
        return StartPdfPrintJob(m_Path, name, paper, orientation);
    }

private:
    QString m_Path;
};

// Owns everything the report passes draw, built once by Session(). The members are built in
// declaration order, so dir and group exist before the constructor imports files and initialises
// the graph with &group. captions and values are filled before the canvas is sized.
struct ReportSession {
    QTemporaryDir dir;
    ReportBenchGroup group;
    std::shared_ptr<clsGraph> graph = std::make_shared<clsGraph>();
    std::shared_ptr<clsGraph> tableGraph = std::make_shared<clsGraph>();
    std::shared_ptr<clsDataReport> report;
    bench::BenchView view;
    ctrlGCanvas canvas;
    // What the straight drawing writes: the title rows and the table's cells.
    QStringList captions;
    QStringList values;

    ReportSession()
    {
        // Language strings come first: the title captions below are looked up through
        // FileVariableText.
        InitLanguageStrings();
        App();
        const int files = bench::Size(200, 10);
        auto items = std::make_shared<clsStringList>();
        for (int i = 0; i < files; ++i) {
            test::DataFileBuilder b(31);
            // Material cycles through seven values and Batch is unique per file, so the title rows
            // join both repeated and distinct values.
            b.header().Material = QStringLiteral("Material %1").arg(i % 7);
            b.header().Batch = QStringLiteral("B%1").arg(i);
            b.AppendDataSet(test::DataFileBuilder::DataSet::Traverse(0, 20, 90.0F, 30.0F));
            b.AppendEndOfFile();
            const QString path = dir.filePath(QStringLiteral("f%1.tzb").arg(i, 3, 10, QLatin1Char('0')));
            b.WriteTo(path);
            items->AddStr(path);
        }
        KeyedCollection<clsDataFile> added;
        App().DataFileList()->ImportFileList(items, false, added, true);

        // The graph: 20 random walks of 500 points, every point calculated.
        graph->Init(&group, 0, nullptr, nullptr);
        // Points per series; 20 series × 500 gives 10,000 points for the graph.
        const int points = bench::Size(500, 50);
        for (int s = 0; s < 20; ++s) {
            auto series = graph->SeriesList().AddSeries(QStringLiteral("S%1").arg(s), QStringLiteral("S%1").arg(s),
                                                        graph.get());
            series->ErrorBarsXVisible(false);
            series->ErrorBarsYVisible(false);
        }
        graph->SeriesShowXErrorBars(false);
        graph->SeriesShowYErrorBars(false);
        // These setup calls are made both before the style pass and after the points are added.
        graph->SetupChanged(16, false);
        graph->SetupChanged(19, false);
        PassImage();
        // A fixed seed, so each run draws the same walks.
        std::mt19937 rng(5);
        std::normal_distribution<float> step(0.0f, 1.0f);
        qint32 s = 0;
        for (const auto& series : graph->SeriesList().SeriesCollection()) {
            series->PointStyle(-1);
            // Series s starts at 100 × s, so the walks start 100 apart: series 3 at 300, series 19
            // at 1900.
            float y = 100.0f * static_cast<float>(s++);
            for (int i = 0; i < points; ++i) {
                auto point = std::make_shared<clsSeriesPoint>();
                point->SetPointValuesX_Shifted(static_cast<float>(i), 0.0f);
                point->SetPointValuesY_Shifted(y += step(rng), 0.0f);
                // Points are marked not dirty, so the passes draw the values as set.
                point->Dirty(false);
                series->AppendPoint(point);
            }
        }
        graph->SetupChanged(16, false);
        graph->SetupChanged(19, false);

        // A 50 x 6 table from a graph of 50 series of one point.
        for (qint32 r = 0; r < bench::Size(50, 6); ++r) {
            auto series = tableGraph->SeriesList().AddSeries(QStringLiteral("Series %1").arg(r), QString(),
                                                             tableGraph.get());
            auto point = std::make_shared<clsSeriesPoint>();
            series->AppendPoint(point);
            auto dataPoint = std::make_shared<clsDataPoint>();
            // Row r holds r + 1 and 0.5 + (r % 17) × 1.25: row 18 gives 19 and 1.75, since 18 % 17
            // is 1.
            dataPoint->SetZZValues(1.0F + static_cast<float>(r), 0.5F + static_cast<float>(r % 17) * 1.25F,
                                   QStringLiteral("u"));
            point->AddDataPoint(dataPoint);
        }
        report = std::make_shared<clsDataReport>();
        report->Graph(graph);
        clsGraphTableConfig& config = *report->Table()->TableConfig();
        // One column of kind 1, then five of kind 2 whose second argument alternates 1, 0, 1, 0,
        // 1, headed V1 to V5.
        config.AddColumn(1, 0, QString(), QString(), QString(), QString(), true, 0, 0, -1, QString());
        for (qint32 c = 1; c < 6; ++c)
            config.AddColumn(2, c % 2, QString(), QString(), QStringLiteral("V%1").arg(c), QString(), true, 0, 0, 0,
                             QString());
        // The table's cells are made from tableGraph, while the report draws the random-walk
        // graph.
        report->Table()->CreateTableContent(*tableGraph, nullptr);
        report->ShowTable(true);
        report->TitleVisible(true);
        const std::shared_ptr<clsDataFileList> list = App().DataFileList();
        // One caption and one value per title option, in the report's option order, so captions[i]
        // and values[i] stay paired for DrawStraight.
        for (qint32 i = 0; i < report->TitleOptions().count(); ++i) {
            const qint32 id = report->TitleOptions().ValID(i);
            captions << FileVariableText(id, true) + QLatin1Char(':');
            QString value;
            // Values over all files are joined by the separators; the trailing spaces are trimmed
            // below.
            DataFilesVariableText(list->FileCollection(), id, value, QStringLiteral("  |  "), QStringLiteral("  "));
            values << value.trimmed();
        }
        canvas.Orientation(1);
        canvas.SetView(&view);
        canvas.Resize();
    }
    // The report and both graphs are cleared before the file list; main deletes the session before
    // ReleaseApp, so the application is still alive here.
    ~ReportSession()
    {
        report->Master_ClearSession();
        graph->Master_ClearSession();
        tableGraph->Master_ClearSession();
        App().DataFileList()->Master_ClearSession();
    }
    // A pass of the graph on a scratch image, so its series take their styles.
    void PassImage()
    {
        // 64 × 64 at scale 0.1 is enough for the pass, whose drawing is not kept.
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        graph->DrawGraph(DrawingContext(painter, 0.1f), 0.1f, false);
    }
};

// Built on first use by Session() and deleted by main before ReleaseApp, not left to static
// destruction.
ReportSession* gReportSession = nullptr;

ReportSession& Session()
{
    if (!gReportSession)
        gReportSession = new ReportSession;
    return *gReportSession;
}

// The page drawn straight at pixelsPerMm: grey page, white content, dashed
// outline, header texts and rule, title rows, signature labels and lines, the
// table's bands, rules and texts, and the graph's 20 polylines with a frame.
void DrawStraight(QPainter& painter, ReportSession& s, double pixelsPerMm, bool screen)
{
    // Page coordinates are millimetres of an A4 portrait page, 210 × 297; mm turns them into
    // device units.
    const QTransform mm = QTransform::fromScale(pixelsPerMm, pixelsPerMm);
    painter.setTransform(mm);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (screen) {
        painter.fillRect(QRectF(0, 0, 210, 297), QColor(242, 242, 242));
        painter.fillRect(QRectF(20, 10, 180, 277), Qt::white);
        painter.setPen(QPen(Qt::gray, 0.2, Qt::DashLine));
        painter.drawRect(QRectF(20, 10, 180, 277));
    }
    painter.setPen(QPen(Qt::black, 0.2));
    QFont font(QStringLiteral("Arial"));
    // Text is drawn with the transform reset and the rectangle mapped by mm, so the font size is
    // set in device pixels: points × 25.4 / 72 mm × pixelsPerMm, cut to an integer and at least 1.
    // At 3.78 px/mm, 8 pt is 2.82 mm and comes out as 10 px. save and restore put the pen and
    // transform back afterwards.
    const auto text = [&](const QRectF& rect, const QString& t, double points, bool bold) {
        painter.save();
        painter.resetTransform();
        font.setPixelSize(std::max(1, static_cast<int>(points * 25.4 / 72.0 * pixelsPerMm)));
        font.setBold(bold);
        painter.setFont(font);
        painter.drawText(mm.mapRect(rect), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, t);
        painter.restore();
    };
    text(QRectF(20, 10, 100, 100), QStringLiteral("KX7 Tressel"), 16, true);
    text(QRectF(20, 17, 100, 100), QStringLiteral("Sorvala Report"), 12, true);
    painter.drawLine(QPointF(20, 22), QPointF(200, 22));
    // The title rows start at 26 mm, 5 mm apart.
    double y = 26;
    for (qsizetype i = 0; i < s.captions.size(); ++i) {
        text(QRectF(20, y, 40, 4), s.captions[i], 8, false);
        text(QRectF(60, y, 140, 4), s.values[i], 8, false);
        y += 5;
    }
    const std::array<QString, 4> labels{"Report generated by:", "Print:", "Sign:", "Date:"};
    for (size_t i = 0; i < labels.size(); ++i)
        text(QRectF(140, 260 + 5.0 * static_cast<double>(i), 60, 5), labels[i], 9, false);
    painter.setPen(QPen(Qt::gray, 0.2, Qt::DashLine));
    // Three dashed signature lines at 269, 274 and 279 mm, beside the last three labels.
    for (int i = 1; i <= 3; ++i)
        painter.drawLine(QPointF(155, 264 + 5.0 * i), QPointF(200, 264 + 5.0 * i));
    // The table's cells where the last pass placed them.
    const clsGraphTable& table = *s.report->Table();
    painter.setPen(QPen(Qt::black, 0.3));
    // The cell rectangles come from the table as the last report pass placed them, so the callers
    // run one pass before timing. They are shifted here to (20, 160) mm.
    const QPointF tableOrigin(20, 160);
    for (qint32 r = 0; r < table.CellRows(); ++r) {
        for (qint32 c = 0; c < table.CellCols(); ++c) {
            const QRectF cell = table.CellRectangle(r, c).translated(tableOrigin);
            painter.drawRect(cell);
            // The header row, r == 0, is drawn bold.
            text(cell, table.Cell(r, c)->Text()->TextValue(), 8, r == 0);
        }
    }
    // The graph: a frame and the walks scaled into its area.
    const QRectF area(20, 60, 180, 127.27);
    painter.setPen(QPen(Qt::black, 0.3));
    painter.drawRect(area);
    for (const auto& series : s.graph->SeriesList().SeriesCollection()) {
        QPolygonF line;
        const qint32 count = series->PointCount();
        line.reserve(count);
        for (qint32 i = 0; i < count; ++i) {
            const auto& point = series->Point(i);
            // Points are spread evenly over the frame's width. max(1, count - 1) keeps one point
            // from dividing by zero. Y is 0.02 mm per unit above the centre (123.6 mm), so a value
            // of 1000 is drawn at 103.6 mm.
            line << QPointF(area.left() + area.width() * i / std::max(1, count - 1),
                            area.center().y() - point->YValue_Shifted() * 0.02);
        }
        painter.drawPolyline(line);
    }
}

void BM_ReportScreenPass(benchmark::State& state)
{
    ReportSession& s = Session();
    bench::FirstPass first;
    for (auto _ : state) {
        first.Start();
        // A false return means the canvas pass did not open; the benchmark is then skipped.
        if (!s.report->Draw(s.canvas, ctrlGCanvas::kTargetScreenNoFeedback)) {
            state.SkipWithError("the pass did not open");
            return;
        }
        first.Stop(state);
    }
    // Pixels in the canvas picture after the last pass.
    state.counters["px"] = static_cast<double>(s.canvas.picBox().width()) * s.canvas.picBox().height();
}
BENCHMARK(BM_ReportScreenPass)->Unit(benchmark::kMillisecond);

// The graph alone, placed and scaled as in the report, so the pass minus this gives the report's
// own share.
void BM_ReportScreenGraphOnly(benchmark::State& state)
{
    ReportSession& s = Session();
    bench::FirstPass first;
    for (auto _ : state) {
        first.Start();
        clsAreaSg page;
        DrawingContext* dc = nullptr;
        QString name = QStringLiteral("-1");
        qint32 width = 0;
        // StartPrint fills page, dc, name and width for the pass; EndPrint below closes it.
        if (!s.canvas.StartPrint(ctrlGCanvas::kTargetScreenNoFeedback, page, clsAreaSg(), dc, name, width)) {
            state.SkipWithError("the pass did not open");
            return;
        }
        // base is page pixels per millimetre; scale fits the graph's 297 wide to 180 mm. With a
        // page 794 px wide, base is 3.78 and scale 2.29. The offsets are given in scaled units, so
        // (20, 26) mm comes out at (75.6, 98.3) px.
        const float base = page.Width() / 210.0f;
        const float scale = base * 180.0f / 297.0f;
        s.canvas.GDISetWorldTransforms(20.0f * base / scale, 26.0f * base / scale, scale);
        s.graph->SetGraphLocation(0.0f, 0.0f, 297.0f, 210.0f);
        s.graph->DrawGraph(*dc, scale, false);
        s.canvas.EndPrint(ctrlGCanvas::kTargetScreenNoFeedback);
        first.Stop(state);
    }
}
BENCHMARK(BM_ReportScreenGraphOnly)->Unit(benchmark::kMillisecond);

void BM_StraightScreen(benchmark::State& state)
{
    // Run once before timing so the table cells are placed and the canvas picture has its size.
    ReportSession& s = Session();
    // The table's cells placed by one pass.
    s.report->Draw(s.canvas, ctrlGCanvas::kTargetScreenNoFeedback);
    QImage image(s.canvas.picBox().size(), QImage::Format_ARGB32_Premultiplied);
    // The image matches the canvas picture, so 210 mm spans its width.
    const double pixelsPerMm = image.width() / 210.0;
    bench::FirstPass first;
    for (auto _ : state) {
        first.Start();
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawStraight(painter, s, pixelsPerMm, true);
        painter.end();
        first.Stop(state);
    }
}
BENCHMARK(BM_StraightScreen)->Unit(benchmark::kMillisecond);

void BM_ReportPdfPass(benchmark::State& state)
{
    ReportSession& s = Session();
    // With this service in place the kTargetPrinter pass writes to report.pdf instead of a
    // printer.
    SetPrinterService(std::make_shared<ReportBenchPrinters>(s.dir.filePath(QStringLiteral("report.pdf"))));
    PrinterEntry chosen;
    App().Printer_SetCurrentPrinter(PdfPrinterName(), chosen);
    bench::FirstPass first;
    for (auto _ : state) {
        first.Start();
        if (!s.report->Draw(s.canvas, ctrlGCanvas::kTargetPrinter)) {
            state.SkipWithError("the print job did not open");
            // break and not return, so the printer service below is still removed when the job
            // fails.
            break;
        }
        first.Stop(state);
    }
    // Removed so later cases do not print through this service.
    SetPrinterService(nullptr);
}
BENCHMARK(BM_ReportPdfPass)->Unit(benchmark::kMillisecond);

// Every pass opens a new job on the same file and ends it, so the timing covers job start and end
// as well.
void BM_ReportPdfGraphOnly(benchmark::State& state)
{
    ReportSession& s = Session();
    bench::FirstPass first;
    for (auto _ : state) {
        first.Start();
        auto job = StartPdfPrintJob(s.dir.filePath(QStringLiteral("graph.pdf")), QStringLiteral("graph"),
                                    QSizeF(297.0, 210.0), 1);
        if (!job) {
            state.SkipWithError("no PDF job");
            return;
        }
        QPainter& painter = *job->Painter();
        const float scale = 180.0f / 297.0f;
        // Applied right to left onto the point: shift by 20/scale and 26/scale, scale, then
        // millimetres to device. The graph therefore starts at (20, 26) mm, and 297 × 210 ×
        // 180/297 fills 180 × 127.27 mm, the frame DrawStraight uses.
        painter.setWorldTransform(QTransform::fromTranslate(20.0 / scale, 26.0 / scale) *
                                  QTransform::fromScale(scale, scale) * job->MillimetreTransform());
        const DrawingContext dc(painter, scale);
        s.graph->SetGraphLocation(0.0f, 0.0f, 297.0f, 210.0f);
        s.graph->DrawGraph(dc, scale, false);
        job->End();
        first.Stop(state);
    }
}
BENCHMARK(BM_ReportPdfGraphOnly)->Unit(benchmark::kMillisecond);

void BM_StraightPdf(benchmark::State& state)
{
    ReportSession& s = Session();
    // One screen pass places the table's cells, which DrawStraight reads.
    s.report->Draw(s.canvas, ctrlGCanvas::kTargetScreenNoFeedback);
    bench::FirstPass first;
    for (auto _ : state) {
        first.Start();
        QPdfWriter writer(s.dir.filePath(QStringLiteral("straight.pdf")));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        // Millimetres to device units from the writer's dpi; screen false leaves out the grey page
        // and dashed outline.
        DrawStraight(painter, s, writer.resolution() / 25.4, false);
        painter.end();
        first.Stop(state);
    }
}
BENCHMARK(BM_StraightPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // Deleted before ReleaseApp, so the session's clears run while the application still exists.
    delete gReportSession;
    gReportSession = nullptr;
    ReleaseApp();
    benchmark::Shutdown();
    return 0;
}
