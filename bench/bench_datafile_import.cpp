// Importing 200 data files of about 1 MB each through the file list (open, read,
// check every step and tagged section, run the import analysis, number and list
// the files), beside plain reads of the same files, all in one run:
//
// - FirstImport_FreshProcess: the first import in a fresh process (a child run
//   of this program per measurement), what a user waits for; with the child's
//   peak resident memory against the files' bytes;
// - FirstPlainReadKeep_FreshProcess: the first read of every file's bytes into
//   memory that is kept until the end, in a fresh process (what any reader that
//   keeps the data pays), with its peak resident memory;
// - Baseline_FreshProcess: a child that reads nothing, for the resident memory
//   of the process itself;
// - ImportFileList: repeated imports in this process;
// - PlainReadKeep: repeated reads that keep every file's bytes until the end;
// - PlainRead: repeated reads that drop each file's bytes at once.
//
// A second set of 200 files made from the six kinds of sample files (dynamic,
// shear cell, wall friction, compressibility, permeability, aeration), small
// files whose import is mostly the analysis and its derived results:
//
// - FirstImportSamples_FreshProcess: their first import in a fresh process;
// - ImportSampleFileList: repeated imports in this process, with the time per
//   file as a counter.
//
// Figures are reported, not asserted. The child mode is
// `bench_datafile_import --child=<import|keep|none> <folder>`; it prints the
// nanoseconds of its work and its peak resident memory in kB.
#include "BenchTempFolder.h"
#include "BenchSmoke.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "foundation/clsStringList.h"
#include "support/DataFileBuilder.h"
#include "support/SampleFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace sorvala;
using test::DataFileBuilder;

namespace {

const int kFiles = bench::Size(200, 6);
std::string gSelf; // this program, for the child runs

struct FileSet
{
    QTemporaryDir dir;
    QStringList paths;
    qint64 bytesPerFile = 0;
};

QStringList FilesIn(const QString& folder)
{
    QStringList paths;
    for (int i = 0; i < kFiles; ++i)
        paths.append(QDir(folder).filePath(QStringLiteral("run_%1.tzb").arg(i, 3, 10, QLatin1Char('0'))));
    return paths;
}

// 10 steps of 2,600 samples (40 bytes each) with every tagged section: about 1 MB.
const FileSet& Files()
{
    static FileSet* set = [] {
        auto* s = new FileSet;
        DataFileBuilder b(31);
        for (qint16 i = 0; i < 10; ++i) {
            auto ds = DataFileBuilder::DataSet::Traverse(static_cast<qint16>(i % 2), 2600, 95.0F, 15.0F);
            ds.DSNumber = static_cast<qint16>(i + 1);
            b.AppendDataSet(ds);
        }
        b.AppendEveryTaggedSection();
        const QByteArray bytes = b.Build();
        s->bytesPerFile = bytes.size();
        for (const QString& path : FilesIn(s->dir.path())) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                return s;
            s->paths.append(path);
        }
        return s;
    }();
    return *set;
}

// 200 files cycling through the six sample kinds.
const FileSet& SampleSet()
{
    static FileSet* set = [] {
        auto* s = new FileSet;
        const QList<test::SampleFile> samples = test::SampleFiles();
        qint64 total = 0;
        const QStringList paths = FilesIn(s->dir.path());
        for (int i = 0; i < kFiles; ++i) {
            const QByteArray bytes = samples[i % samples.size()].Builder.Build();
            QFile f(paths[i]);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                return s;
            total += bytes.size();
            s->paths.append(paths[i]);
        }
        s->bytesPerFile = total / kFiles;
        return s;
    }();
    return *set;
}

bool FilesReady(benchmark::State& state)
{
    if (Files().paths.size() == kFiles)
        return true;
    state.SkipWithError("the files could not be written");
    return false;
}

void Report(benchmark::State& state, const FileSet& files)
{
    state.SetBytesProcessed(state.iterations() * kFiles * files.bytesPerFile);
    state.counters["files_per_s"] = benchmark::Counter(kFiles, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB_per_file"] = static_cast<double>(files.bytesPerFile) / (1024.0 * 1024.0);
}

qint32 ImportAll(const QStringList& paths)
{
    clsDataFileList list;
    auto items = std::make_shared<clsStringList>();
    for (const QString& path : paths)
        items->AddStr(path);
    KeyedCollection<clsDataFile> added;
    const qint32 imported = list.ImportFileList(items, false, added, true);
    list.Master_ClearSession();
    added.Clear();
    return imported;
}

// Reads every file; keeps the bytes until all are read when `keep`.
qint64 ReadAll(const QStringList& paths, bool keep)
{
    std::vector<QByteArray> kept;
    if (keep)
        kept.reserve(static_cast<size_t>(paths.size()));
    qint64 total = 0;
    for (const QString& path : paths) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        QByteArray bytes = f.readAll();
        benchmark::DoNotOptimize(bytes.constData());
        total += bytes.size();
        if (keep)
            kept.push_back(std::move(bytes));
    }
    benchmark::ClobberMemory();
    return total;
}

// "<seconds> <peak kB>" on standard output, digits independent of any locale.
void PrintChildResult(qint64 ns)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    char text[64];
    char* end = std::to_chars(text, text + 30, ns).ptr;
    *end++ = ' ';
    end = std::to_chars(end, text + 60, static_cast<long long>(usage.ru_maxrss)).ptr;
    *end++ = '\n';
    std::fwrite(text, 1, static_cast<size_t>(end - text), stdout);
}

// --- the child runs

int RunChild(const std::string& mode, const QString& folder)
{
    const QStringList paths = FilesIn(folder);
    QElapsedTimer timer;
    timer.start();
    bool ok = true;
    if (mode == "import") {
        // The files stay imported until the peak is taken.
        clsDataFileList list;
        auto items = std::make_shared<clsStringList>();
        for (const QString& path : paths)
            items->AddStr(path);
        KeyedCollection<clsDataFile> added;
        ok = list.ImportFileList(items, false, added, true) == kFiles;
        PrintChildResult(timer.nsecsElapsed());
        return ok ? 0 : 1;
    }
    if (mode == "keep") {
        std::vector<QByteArray> kept;
        for (const QString& path : paths) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return 1;
            kept.push_back(f.readAll());
        }
        PrintChildResult(timer.nsecsElapsed());
        return 0;
    }
    PrintChildResult(0);
    return 0;
}

bool RunChildProcess(const char* mode, double& seconds, double& peakMB, const FileSet& files = Files())
{
    QProcess child;
    child.start(QString::fromStdString(gSelf),
                {QStringLiteral("--child=") + QString::fromLatin1(mode), files.dir.path()});
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return false;
    const QByteArray out = child.readAllStandardOutput().trimmed();
    const qsizetype blank = out.indexOf(' ');
    if (blank < 0)
        return false;
    bool okSeconds = false;
    bool okPeak = false;
    seconds = static_cast<double>(out.left(blank).toLongLong(&okSeconds)) / 1e9;
    peakMB = static_cast<double>(out.mid(blank + 1).toLongLong(&okPeak)) / 1024.0;
    return okSeconds && okPeak;
}

void FreshProcess(benchmark::State& state, const char* mode)
{
    if (!FilesReady(state))
        return;
    double peak = 0.0;
    for (auto _ : state) {
        double seconds = 0.0;
        double peakMB = 0.0;
        if (!RunChildProcess(mode, seconds, peakMB)) {
            state.SkipWithError("the child run failed");
            return;
        }
        state.SetIterationTime(seconds);
        peak = std::max(peak, peakMB);
    }
    const double filesMB = static_cast<double>(kFiles * Files().bytesPerFile) / (1024.0 * 1024.0);
    state.counters["peak_rss_MB"] = peak;
    state.counters["files_MB"] = filesMB;
    state.counters["peak_per_files"] = peak / filesMB;
    Report(state, Files());
}

void FirstImport_FreshProcess(benchmark::State& state) { FreshProcess(state, "import"); }
BENCHMARK(FirstImport_FreshProcess)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void FirstPlainReadKeep_FreshProcess(benchmark::State& state) { FreshProcess(state, "keep"); }
BENCHMARK(FirstPlainReadKeep_FreshProcess)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void Baseline_FreshProcess(benchmark::State& state) { FreshProcess(state, "none"); }
BENCHMARK(Baseline_FreshProcess)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// --- repeated runs in this process

void ImportFileList(benchmark::State& state)
{
    if (!FilesReady(state))
        return;
    // The first import of this process is the fresh-process figure above.
    if (ImportAll(Files().paths) != kFiles) {
        state.SkipWithError("a file did not import");
        return;
    }
    for (auto _ : state) {
        if (ImportAll(Files().paths) != kFiles) {
            state.SkipWithError("a file did not import");
            break;
        }
    }
    Report(state, Files());
}
BENCHMARK(ImportFileList)->Unit(benchmark::kMillisecond);

// --- the sample-file set

void FirstImportSamples_FreshProcess(benchmark::State& state)
{
    if (SampleSet().paths.size() != kFiles) {
        state.SkipWithError("the files could not be written");
        return;
    }
    for (auto _ : state) {
        double seconds = 0.0;
        double peakMB = 0.0;
        if (!RunChildProcess("import", seconds, peakMB, SampleSet())) {
            state.SkipWithError("the child run failed");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["ms_per_file"] = seconds * 1000.0 / kFiles;
    }
    Report(state, SampleSet());
}
BENCHMARK(FirstImportSamples_FreshProcess)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void ImportSampleFileList(benchmark::State& state)
{
    if (SampleSet().paths.size() != kFiles) {
        state.SkipWithError("the files could not be written");
        return;
    }
    for (auto _ : state) {
        if (ImportAll(SampleSet().paths) != kFiles) {
            state.SkipWithError("a file did not import");
            break;
        }
    }
    Report(state, SampleSet());
    state.counters["ms_per_file"] =
        benchmark::Counter(static_cast<double>(kFiles) / 1000.0,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ImportSampleFileList)->Unit(benchmark::kMillisecond);

void PlainRead(benchmark::State& state, bool keep)
{
    if (!FilesReady(state))
        return;
    for (auto _ : state) {
        if (ReadAll(Files().paths, keep) != kFiles * Files().bytesPerFile) {
            state.SkipWithError("a file did not read");
            break;
        }
    }
    Report(state, Files());
}
void PlainReadKeep(benchmark::State& state) { PlainRead(state, true); }
BENCHMARK(PlainReadKeep)->Unit(benchmark::kMillisecond);
void PlainReadDrop(benchmark::State& state) { PlainRead(state, false); }
BENCHMARK(PlainReadDrop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The file sets kept for the whole run lie in the benchmark's own
    // temporary folder, which goes at the end with all it holds.
    const bench::PrivateTempFolder temporary;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--child=", 8) == 0 && i + 1 < argc)
            return RunChild(std::string(argv[i] + 8), QString::fromLocal8Bit(argv[i + 1]));
    }
    gSelf = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath().toStdString();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
