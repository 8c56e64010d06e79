// The two large workbook exports, each beside libxlsxwriter writing the same
// cells in a bare loop in the same writing mode:
// - a graph's series data (100 series × 5,000 points, two values each) in
//   constant-memory mode;
// - the raw-data workbook grouped by graph (3 graphs × 100 steps, one per file,
//   × 5,000 samples, all on one sheet) in the ordinary mode (merged headers).
// The export's time runs from the call to the saved file. "first_ms" is the
// first run in a fresh child process forked after the set-up, "extra_mb" that
// child's peak resident memory above its own at the run's start (the model and
// files are held by both sides alike, the graph's point values worked out in the
// set-up); the timed loop gives the warm figures.
#include "BenchTempFolder.h"
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataSet.h"
#include "datafile/clsDataStream.h"
#include "foundation/KeyedCollection.h"
#include "foundation/clsStringList.h"
#include "foundation/modTextLookups.h"
#include "graph/IGraphDataGroup.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphText.h"
#include "model/clsDataPoint.h"
#include "output/modExportFiles.h"
#include "platform/modDialogServices.h"
#include "rawdata/clsRawData.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "settings/clsApplicationOptions.h"
#include "support/DataFileBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace sorvala;

namespace {

int seriesCount() { return bench::Size(100, 3); }
int seriesPoints() { return bench::Size(5000, 100); }
int rawSteps() { return bench::Size(100, 3); }
int rawSamples() { return bench::Size(5000, 100); }
constexpr int kRawGraphs = 3;

// Opening a saved export: nothing opens, the file stays.
class QuietOpener : public IDesktopService {
public:
    bool OpenWithDefaultProgram(const QString&) override { return true; }
};

// The exports folder emptied: a run leaves nothing behind.
void clearExports()
{
    QDir(ExportFolderPath()).removeRecursively();
}

class BenchGroup : public IGraphDataGroup {
public:
    std::shared_ptr<clsDataPointList> DataPointList() const override { return nullptr; }
    std::shared_ptr<clsDataPointList> EquationPointList() const override { return nullptr; }
    std::shared_ptr<clsDataFileList> DataFileList() const override { return nullptr; }
    const QString& DataGroupName() const override { return m_Name; }
    clsGraph* GetMainGraph() const override { return nullptr; }
    void UpdateAfterDataPointsChange() override {}
    void ApplyManageGraph() override {}
    void NewPointsAddedComplete_Subscribe(clsGraph*) override {}
    void NewPointsAddedComplete_Unsubscribe(clsGraph*) override {}

private:
    QString m_Name = QStringLiteral("Bench Group");
};

float pointX(int p) { return 0.5F + 0.25F * static_cast<float>(p); }
float pointY(int s, int p) { return static_cast<float>(s) + std::sin(0.01F * static_cast<float>(p)); }

// A graph of user points, one data point each.
struct SeriesGraph {
    BenchGroup group;
    clsGraph graph;
    SeriesGraph()
    {
        graph.Init(&group, 1, nullptr, nullptr);
        graph.X1TitleText()->TextAuto(false);
        graph.X1TitleText()->TextValue(QStringLiteral("Height"));
        graph.Y1TitleText()->TextAuto(false);
        graph.Y1TitleText()->TextValue(QStringLiteral("Energy"));
        for (int s = 0; s < seriesCount(); ++s) {
            const QString id = QStringLiteral("Series %1").arg(s);
            auto series = graph.SeriesList().AddSeries(id, id, &graph);
            series->AnalysisTypeID(64);
            for (int p = 0; p < seriesPoints(); ++p) {
                auto point = std::make_shared<clsSeriesPoint>();
                series->AppendPoint(point);
                auto data = std::make_shared<clsDataPoint>();
                data->SetZZValues(pointX(p), pointY(s, p), QStringLiteral("u"));
                point->AddDataPoint(data);
            }
        }
        // The points' values worked out before the measured runs, as after the
        // graph drew them: neither side pays for them.
        for (int s = 0; s < seriesCount(); ++s)
            for (const auto& point : graph.SeriesList().Series(s)->PointCollection()) {
                point->XValue_Real();
                point->YValue_Real();
            }
    }
    ~SeriesGraph() { graph.Master_ClearSession(); }
};

SeriesGraph& seriesGraph()
{
    static SeriesGraph* graph = new SeriesGraph;
    return *graph;
}

// The same cells as the series export, written straight to a file.
bool seriesBareLoop(const QString& path, const QString& tempFolder)
{
    const QByteArray file = QFile::encodeName(path);
    QByteArray temp = QFile::encodeName(tempFolder);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = temp.data();
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Bench Group");
    lxw_format* title = workbook_add_format(book);
    format_set_font_color(title, 0x0000FF);
    format_set_bottom(title, LXW_BORDER_THIN);
    lxw_format* line = workbook_add_format(book);
    format_set_bottom(line, LXW_BORDER_THIN);
    lxw_format* header = workbook_add_format(book);
    format_set_border(header, LXW_BORDER_THIN);
    format_set_bg_color(header, 0xEAEAEA);
    format_set_pattern(header, LXW_PATTERN_SOLID);
    lxw_format* number = workbook_add_format(book);
    format_set_num_format(number, "0.00");
    lxw_row_t row = 1;
    for (int s = 0; s < seriesCount(); ++s) {
        worksheet_write_blank(sheet, row, 0, line);
        worksheet_write_string(sheet, row, 1, QStringLiteral("Series %1").arg(s + 1).toUtf8().constData(), title);
        worksheet_write_string(sheet, row, 2, QStringLiteral("Series %1").arg(s).toUtf8().constData(), title);
        ++row;
        worksheet_write_string(sheet, row, 1, "Height", header);
        worksheet_write_string(sheet, row, 2, "Energy", header);
        ++row;
        // The values as the graph holds them.
        for (const auto& point : seriesGraph().graph.SeriesList().Series(s)->PointCollection()) {
            worksheet_write_number(sheet, row, 1, point->XValue_Real(), number);
            worksheet_write_number(sheet, row, 2, point->YValue_Real(), number);
            ++row;
        }
        row += 2;
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

// rawSteps() files of one step each, imported, all ticked: the first step of
// every file is "Test(1)", so all of them go side by side on one sheet.
struct RawDataSetUp {
    QTemporaryDir dir;
    std::vector<std::shared_ptr<clsDataSet>> steps;
    clsRawData model;
    bool Ready() const { return static_cast<int>(steps.size()) == rawSteps(); }
    RawDataSetUp()
    {
        auto items = std::make_shared<clsStringList>();
        for (int i = 0; i < rawSteps(); ++i) {
            test::DataFileBuilder b(31);
            auto ds = test::DataFileBuilder::DataSet::Traverse(0, rawSamples(), 90.0F, 30.0F);
            ds.DSNumber = 1;
            ds.DSTypeNumber = 1;
            b.AppendDataSet(ds);
            const QString path = dir.filePath(QStringLiteral("raw%1.tzb").arg(i));
            b.WriteTo(path);
            items->AddStr(path);
        }
        KeyedCollection<clsDataFile> added;
        App().DataFileList()->ImportFileList(items, false, added, true);
        KeyedCollection<clsDataSet> all;
        for (const auto& file : added)
            for (const auto& ds : file->DSList()) {
                all.Add(ds, ds->UIDStr());
                steps.push_back(ds);
            }
        if (!Ready())
            return;
        qint32 hRange = 0;
        model.AddDataSets(all, hRange, 0.0F, 0.0F);
        model.TickNone();
        for (const auto& ds : steps)
            model.DataSet_SelectChange(ds->UIDStr(), true);
        model.GraphCount(kRawGraphs);
        model.VarX(3);
        model.VarY1(0, 4);
        model.VarY1(1, 5);
        model.VarY1(2, 0);
        // The samples decoded before the measured runs, as after the view drew them.
        for (const auto& ds : steps)
            for (qint32 type : {0, 3, 4, 5})
                ds->DataStream(type);
    }
};

RawDataSetUp& rawSetUp()
{
    static RawDataSetUp* setUp = new RawDataSetUp;
    return *setUp;
}

// The same cells as the raw-data export grouped by graph, straight to a file.
bool rawBareLoop(const QString& path, const QString& tempFolder)
{
    RawDataSetUp& s = rawSetUp();
    const QByteArray file = QFile::encodeName(path);
    QByteArray temp = QFile::encodeName(tempFolder);
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    options.tmpdir = temp.data();
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    lxw_worksheet* overview = workbook_add_worksheet(book, "Overview");
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Test(1)");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* centred = workbook_add_format(book);
    format_set_bold(centred);
    format_set_align(centred, LXW_ALIGN_CENTER);
    lxw_format* number = workbook_add_format(book);
    format_set_num_format(number, "0.00");
    worksheet_write_string(overview, 0, 0, "Overview", bold);
    worksheet_write_string(overview, 8, 0, "Tabs", bold);
    const auto& steps = s.steps;
    const int n = static_cast<int>(steps.size());
    lxw_col_t c = 0;
    lxw_comment_options hidden{};
    hidden.visible = LXW_COMMENT_DISPLAY_HIDDEN;
    for (int g = 0; g < kRawGraphs; ++g) {
        const qint32 yType = s.model.VarY1(g);
        worksheet_merge_range(sheet, 0, c, 0, lxw_col_t(c + n),
                              DataStreamTypeNameWithUnits(yType).toUtf8().constData(), centred);
        worksheet_write_string(sheet, 1, c, DataStreamTypeNameWithUnits(3).toUtf8().constData(), bold);
        for (int k = 1; k <= n; ++k) {
            worksheet_write_string(sheet, 1, lxw_col_t(c + k), "TZ00017", bold);
            worksheet_write_comment_opt(sheet, 1, lxw_col_t(c + k), "raw", &hidden);
        }
        for (int k = 0; k <= n; ++k) {
            const auto stream = steps[size_t(k == 0 ? 0 : k - 1)]->DataStream(k == 0 ? 3 : yType);
            const float scale = stream->ScaleFactor();
            for (qint32 i = 0; i < stream->DataCount(); ++i)
                worksheet_write_number(sheet, lxw_row_t(2 + i), lxw_col_t(c + k),
                                       static_cast<double>(stream->Data(i) * scale), number);
        }
        c = lxw_col_t(c + n + 2);
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

struct ChildFigures {
    double ms = -1;
    double extraMb = -1;
};

// A line of /proc/self/status ("VmRSS", "VmHWM") in kB; -1 when unreadable.
long statusKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// One run in a child forked now: its time, and its peak resident memory above
// what it held when the run began. The child measures itself: it resets its
// high-water mark to its resident memory at the start, so the pages it shares
// with this process (mapped lazily after the fork) never make the growth
// negative.
template <typename Run>
ChildFigures inFreshChild(Run run)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        double figures[2] = {-1, -1};
        // Heap the parent freed stays resident in the copy: handed back first,
        // so that the run's allocations show as growth.
        malloc_trim(0);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        const bool reset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
        clear.close();
        const long startKb = statusKb("VmRSS");
        QElapsedTimer timer;
        timer.start();
        const bool ok = run();
        if (ok)
            figures[0] = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        const long peakKb = statusKb("VmHWM");
        if (reset && startKb >= 0 && peakKb >= 0)
            figures[1] = static_cast<double>(peakKb - startKb) / 1024.0;
        (void)!write(fds[1], figures, sizeof figures);
        _exit(0);
    }
    close(fds[1]);
    double figures[2] = {-1, -1};
    (void)!read(fds[0], figures, sizeof figures);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return ChildFigures{figures[0], figures[1]};
}

void runCase(benchmark::State& state, const std::function<bool()>& once, double values)
{
    const ChildFigures first = inFreshChild(once);
    if (first.ms < 0)
        state.SkipWithError("the export failed");
    for (auto _ : state) {
        if (!once()) {
            state.SkipWithError("the export failed");
            break;
        }
    }
    state.counters["first_ms"] = first.ms;
    state.counters["extra_mb"] = first.extraMb;
    state.counters["values"] = values;
    state.counters["extra_bytes_per_value"] = first.extraMb * 1024.0 * 1024.0 / values;
}

// The export's file: the one file in the exports folder.
bool exportedOnce(const std::function<void()>& run)
{
    clearExports();
    run();
    const bool saved = QDir(ExportFolderPath()).entryList(QDir::Files).size() == 1;
    clearExports();
    return saved;
}

void BM_SeriesData_Export(benchmark::State& state)
{
    SeriesGraph& g = seriesGraph();
    runCase(state, [&] { return exportedOnce([&] { g.graph.ExportAllSeriesDataToExcel(); }); },
            2.0 * seriesCount() * seriesPoints());
}
BENCHMARK(BM_SeriesData_Export)->Unit(benchmark::kMillisecond);

void BM_SeriesData_BareLoop(benchmark::State& state)
{
    seriesGraph();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bare.xlsx"));
    runCase(state, [&] { return seriesBareLoop(path, dir.path()); }, 2.0 * seriesCount() * seriesPoints());
}
BENCHMARK(BM_SeriesData_BareLoop)->Unit(benchmark::kMillisecond);

void BM_RawDataByGraph_Export(benchmark::State& state)
{
    RawDataSetUp& s = rawSetUp();
    if (!s.Ready()) {
        state.SkipWithError("the files could not be imported");
        return;
    }
    runCase(state, [&] { return exportedOnce([&] { s.model.ExportRawDataToExcel(0); }); },
            double(kRawGraphs) * rawSteps() * rawSamples());
}
BENCHMARK(BM_RawDataByGraph_Export)->Unit(benchmark::kMillisecond);

void BM_RawDataByGraph_BareLoop(benchmark::State& state)
{
    if (!rawSetUp().Ready()) {
        state.SkipWithError("the files could not be imported");
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bare.xlsx"));
    runCase(state, [&] { return rawBareLoop(path, dir.path()); }, double(kRawGraphs) * rawSteps() * rawSamples());
}
BENCHMARK(BM_RawDataByGraph_BareLoop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The file sets kept for the whole run lie in the benchmark's own
    // temporary folder, which goes at the end with all it holds.
    const bench::PrivateTempFolder temporary;
    // The options and the exports stay out of the user's folders.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    qputenv("XDG_DOCUMENTS_DIR", QFile::encodeName(home.path() + QStringLiteral("/Documents")));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QCoreApplication application(argc, argv);
    App().Opts().SetOfficeDetected(false, true);
    SetDesktopService(std::make_shared<QuietOpener>());
    benchmark::RunSpecifiedBenchmarks();
    clearExports();
    App().ClearSession();
    ReleaseApp();
    benchmark::Shutdown();
    return 0;
}
