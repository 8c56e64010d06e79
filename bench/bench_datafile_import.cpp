// Importing 200 data files of about 1 MB each through the file list (open, read,
// parse every step and tagged section, number and list the files), next to a
// plain read of the same files' bytes in the same run. Reports files per second
// and MB per second for both; their ratio is the import's cost over the disk read.
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "foundation/clsStringList.h"
#include "support/DataFileBuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace sorvala;
using test::DataFileBuilder;

namespace {

constexpr int kFiles = 200;

struct FileSet
{
    QTemporaryDir dir;
    QStringList paths;
    qint64 bytesPerFile = 0;
};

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
        for (int i = 0; i < kFiles; ++i) {
            const QString path = s->dir.filePath(QStringLiteral("run_%1.tzb").arg(i, 3, 10, QLatin1Char('0')));
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                return s;
            s->paths.append(path);
        }
        return s;
    }();
    return *set;
}

void Report(benchmark::State& state, const FileSet& files)
{
    state.SetBytesProcessed(state.iterations() * kFiles * files.bytesPerFile);
    state.counters["files_per_s"] = benchmark::Counter(kFiles, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB_per_file"] = static_cast<double>(files.bytesPerFile) / (1024.0 * 1024.0);
}

void PlainRead(benchmark::State& state)
{
    const FileSet& files = Files();
    if (files.paths.size() != kFiles) {
        state.SkipWithError("the files could not be written");
        return;
    }
    for (auto _ : state) {
        qint64 total = 0;
        for (const QString& path : files.paths) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                break;
            const QByteArray bytes = f.readAll();
            benchmark::DoNotOptimize(bytes.constData());
            total += bytes.size();
        }
        if (total != kFiles * files.bytesPerFile) {
            state.SkipWithError("a file did not read");
            break;
        }
    }
    Report(state, files);
}
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);

void ImportFileList(benchmark::State& state)
{
    const FileSet& files = Files();
    if (files.paths.size() != kFiles) {
        state.SkipWithError("the files could not be written");
        return;
    }
    for (auto _ : state) {
        clsDataFileList list;
        auto items = std::make_shared<clsStringList>();
        for (const QString& path : files.paths)
            items->AddStr(path);
        KeyedCollection<clsDataFile> added;
        const qint32 imported = list.ImportFileList(items, false, added, true);
        if (imported != kFiles) {
            state.SkipWithError("a file did not import");
            break;
        }
        state.PauseTiming();
        list.Master_ClearSession();
        added.Clear();
        state.ResumeTiming();
    }
    Report(state, files);
}
BENCHMARK(ImportFileList)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
