// Reading a large data file: 70 test steps of 5,000 samples each (about 14 MB),
// from the bytes in memory into the data-file model with every channel's
// statistics and averaging regions. Reports the time per file and the rate in MB.
#include "datafile/clsBinCursor.h"
#include "datafile/clsDataFile.h"
#include "support/DataFileBuilder.h"

#include <benchmark/benchmark.h>

using namespace sorvala;
using test::DataFileBuilder;

namespace {

QByteArray LargeFile()
{
    DataFileBuilder b(31);
    for (qint16 i = 0; i < 70; ++i) {
        auto ds = DataFileBuilder::DataSet::Traverse(static_cast<qint16>(i % 2), 5000, 95.0F, 15.0F);
        ds.DSNumber = static_cast<qint16>(i + 1);
        b.AppendDataSet(ds);
    }
    return b.Build();
}

void ReadDataFile(benchmark::State& state)
{
    const QByteArray bytes = LargeFile();
    for (auto _ : state) {
        clsDataFile file;
        clsBinCursor cursor(bytes);
        QString message;
        bool ok = file.IO_ImportFileHeader(cursor, QStringLiteral("large.tzb"), message)
                  && file.IO_ImportDataSets(cursor, message, true);
        if (!ok || file.DSList().Count() != 70) {
            state.SkipWithError("the file did not read");
            break;
        }
        benchmark::DoNotOptimize(file.DSList().Count());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["MB_per_file"] = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
    // Seconds per MB read (the inverse of the MB rate).
    state.counters["s_per_MB"] = benchmark::Counter(static_cast<double>(bytes.size()) / (1024.0 * 1024.0),
                                                    benchmark::Counter::kIsIterationInvariantRate
                                                        | benchmark::Counter::kInvert);
}
BENCHMARK(ReadDataFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
