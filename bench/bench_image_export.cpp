// A page exported as an image: an A4 landscape page at 300 dpi (3,508 pixels
// wide) showing a graph of 20 series of 500 points, drawn again through the
// group graph's high-resolution pass and written as PNG, JPEG (quality 75) and
// GIF, beside a bare QImage::save of the same pixels in the same run.
//
//   Writer/<type>     the image writer alone on the drawn page
//   BareSave/<type>   QImage::save of the same image (PNG, JPEG at quality 75)
//   Export/<type>     the whole export: the high-resolution pass and the writer
//
// "x_bare" is a case's warm time over the bare save of the same type (GIF and
// the whole exports over the bare PNG save), measured in the same process.
// "first_ms" is the case's first run: for the writer and the bare saves in a
// fresh child process, for the whole export the first export of this process
// (the drawing's worker threads do not survive a fork); "peak_images" is how
// many page images the memory grew by at its peak, beside "image_mb", one
// image's size.
#include "BenchCanvasView.h"
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "canvas/ctrlGCanvas.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "graph/clsGraph.h"
#include "model/clsDataPointList.h"
#include "datafile/clsDataFileList.h"
#include "output/clsGDIOpenSave.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>
#include <memory>
#include <random>

using namespace sorvala;

namespace {

int pageWidth()
{
    return bench::Size(3508, 1000);
}

// The group, its graph of 20 random walks and the canvas it is shown on.
struct Page {
    bench::BenchView view;
    ctrlGCanvas canvas;
    std::shared_ptr<clsDataGroup> group;
    std::shared_ptr<clsDataGroupObject> object;

    Page()
    {
        canvas.SetView(&view);
        // The picture fills the view, which has the A4 landscape aspect.
        canvas.ForceAspect(false);
        canvas.Resize();
        group = clsDataGroup::Create();
        object = group->Object(0);
        group->LinkObjects(&canvas);
        // A graph of its own that holds its points' values, so that no
        // rebuild from the group's (absent) data points touches its series.
        auto owned = std::make_shared<clsGraph>();
        object->Graph(owned);
        clsGraph& graph = *owned;
        const int points = bench::Size(500, 50);
        for (int s = 0; s < 20; ++s) {
            auto series = graph.SeriesList().AddSeries(QStringLiteral("S%1").arg(s), QStringLiteral("S%1").arg(s),
                                                       &graph);
            series->ErrorBarsXVisible(false);
            series->ErrorBarsYVisible(false);
        }
        graph.SetupChanged(16, false);
        graph.SetupChanged(19, false);
        object->UpdateScreen();
        std::mt19937 rng(11);
        std::normal_distribution<float> step(0.0f, 1.0f);
        int s = 0;
        for (const auto& series : graph.SeriesList().SeriesCollection()) {
            float y = 20.0f * static_cast<float>(s++);
            for (int i = 0; i < points; ++i) {
                auto point = std::make_shared<clsSeriesPoint>();
                point->SetPointValuesX_Shifted(static_cast<float>(i), 0.0f);
                point->SetPointValuesY_Shifted(y += step(rng), 0.0f);
                point->Dirty(false);
                series->AppendPoint(point);
            }
        }
        graph.SetupChanged(16, false);
        graph.SetupChanged(19, false);
        object->UpdateScreen();
    }
    ~Page()
    {
        group->LinkObjects(nullptr);
        if (object && object->Graph())
            object->Graph()->Master_ClearSession();
        group.reset();
    }

    QImage Draw()
    {
        qint32 width = pageWidth();
        if (!object->CreateHiResImage(width))
            return QImage();
        return canvas.TakeExportImage();
    }
};

// Made on first use, released before the application object goes.
std::unique_ptr<Page>& PageHolder()
{
    static std::unique_ptr<Page> page;
    return page;
}

Page& ThePage()
{
    if (!PageHolder())
        PageHolder() = std::make_unique<Page>();
    return *PageHolder();
}

qint32 typeOf(benchmark::State& state)
{
    return static_cast<qint32>(state.range(0));
}

bool writeWithWriter(const QImage& image, qint32 type, const QString& path)
{
    clsGDIOpenSave writer;
    qint32 quality = 75;
    QString reason;
    return writer.SaveImageFile(image, type, image.width(), image.height(), path, quality, reason);
}

bool writeBare(const QImage& image, qint32 type, const QString& path)
{
    return type == clsGDIOpenSave::kTypeJpeg ? image.save(path, "JPEG", 75) : image.save(path, "PNG");
}

bool exportWhole(qint32 type, const QString& path)
{
    const QImage image = ThePage().Draw();
    return !image.isNull() && writeWithWriter(image, type, path);
}

// The drawn page, made once in the parent.
const QImage& DrawnPage()
{
    static const QImage image = ThePage().Draw();
    return image;
}

double medianMs(const std::function<bool()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!run())
            return -1.0;
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[1];
}

// The bare saves of the drawn page, timed once per process.
double BareMs(qint32 type, const QString& folder)
{
    static double png = -2.0;
    static double jpeg = -2.0;
    double& slot = type == clsGDIOpenSave::kTypeJpeg ? jpeg : png;
    if (slot == -2.0) {
        const QString path = folder + QStringLiteral("/bare");
        slot = medianMs([&] { return writeBare(DrawnPage(), type, path); });
    }
    return slot;
}

qint64 residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

struct ChildFigures {
    double ms = -1;
    double grownMb = -1;
};

// One run in a fresh child process: its time and how far its memory grew.
ChildFigures inFreshChild(const std::function<bool()>& run)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        double figures[2] = {-1.0, static_cast<double>(residentKb())};
        QElapsedTimer timer;
        timer.start();
        if (run())
            figures[0] = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        (void)!write(fds[1], figures, sizeof figures);
        _exit(0);
    }
    close(fds[1]);
    double figures[2] = {-1.0, 0.0};
    (void)!read(fds[0], figures, sizeof figures);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {figures[0], (static_cast<double>(usage.ru_maxrss) - figures[1]) / 1024.0};
}

double imageMb(const QImage& image)
{
    return static_cast<double>(image.sizeInBytes()) / (1024.0 * 1024.0);
}

void Report(benchmark::State& state, const ChildFigures& first)
{
    const double image = imageMb(DrawnPage());
    state.counters["first_ms"] = first.ms;
    state.counters["image_mb"] = image;
    state.counters["peak_images"] = image > 0 ? first.grownMb / image : -1;
    state.counters["width"] = DrawnPage().width();
    state.counters["height"] = DrawnPage().height();
}

void RunTimed(benchmark::State& state, const std::function<bool()>& run, const ChildFigures& first,
              double baselineMs)
{
    if (first.ms < 0)
        state.SkipWithError("the first run failed");
    double total = 0.0;
    int count = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!run()) {
            state.SkipWithError("the save failed");
            break;
        }
        total += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        ++count;
    }
    Report(state, first);
    if (count > 0 && baselineMs > 0)
        state.counters["x_bare"] = (total / count) / baselineMs;
}

void Writer(benchmark::State& state)
{
    QTemporaryDir dir;
    const qint32 type = typeOf(state);
    const QString path = dir.filePath(QStringLiteral("page.") + clsGDIOpenSave::FileExtension(type));
    const QImage& image = DrawnPage();
    const auto run = [&] { return writeWithWriter(image, type, path); };
    const ChildFigures first = inFreshChild(run);
    RunTimed(state, run, first, BareMs(type == clsGDIOpenSave::kTypeJpeg ? type : clsGDIOpenSave::kTypePng, dir.path()));
}

void BareSave(benchmark::State& state)
{
    QTemporaryDir dir;
    const qint32 type = typeOf(state);
    const QString path = dir.filePath(QStringLiteral("bare.") + clsGDIOpenSave::FileExtension(type));
    const QImage& image = DrawnPage();
    const auto run = [&] { return writeBare(image, type, path); };
    const ChildFigures first = inFreshChild(run);
    RunTimed(state, run, first, BareMs(type, dir.path()));
}

void Export(benchmark::State& state)
{
    QTemporaryDir dir;
    const qint32 type = typeOf(state);
    const QString path = dir.filePath(QStringLiteral("export.") + clsGDIOpenSave::FileExtension(type));
    const auto run = [&] { return exportWhole(type, path); };
    // The first export of this process, timed here: a forked child cannot
    // draw, as the drawing's worker threads stay behind in the parent.
    ThePage();
    ChildFigures first;
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const double startKb = static_cast<double>(residentKb());
    QElapsedTimer timer;
    timer.start();
    if (run())
        first.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    first.grownMb = (static_cast<double>(std::max(after.ru_maxrss, before.ru_maxrss)) - startKb) / 1024.0;
    RunTimed(state, run, first, BareMs(clsGDIOpenSave::kTypePng, dir.path()));
}

} // namespace

// The fresh-process figures of the whole export come first, before any export
// has run in this process.
BENCHMARK(Export)->Name("Export/PNG")->Arg(clsGDIOpenSave::kTypePng)->Unit(benchmark::kMillisecond);
BENCHMARK(Export)->Name("Export/JPEG")->Arg(clsGDIOpenSave::kTypeJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(Export)->Name("Export/GIF")->Arg(clsGDIOpenSave::kTypeGif)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BareSave)->Name("BareSave/PNG")->Arg(clsGDIOpenSave::kTypePng)->Unit(benchmark::kMillisecond);
BENCHMARK(Writer)->Name("Writer/PNG")->Arg(clsGDIOpenSave::kTypePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BareSave)->Name("BareSave/JPEG")->Arg(clsGDIOpenSave::kTypeJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(Writer)->Name("Writer/JPEG")->Arg(clsGDIOpenSave::kTypeJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(Writer)->Name("Writer/GIF")->Arg(clsGDIOpenSave::kTypeGif)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Nothing the group reads or writes of the settings reaches the user's files.
    QStandardPaths::setTestModeEnabled(true);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    PageHolder().reset();
    App().DataGroupList()->Master_ClearSession();
    App().DataPointList()->Master_ClearSession();
    App().DataFileList()->Master_ClearSession();
    ReleaseApp();
    benchmark::Shutdown();
    return 0;
}
