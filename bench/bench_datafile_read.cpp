// Reading a large data file: 70 test steps of 5,000 samples each (about 14 MB),
// from the bytes in memory into the data-file model. ReadDataFile reads and checks
// every step, whose samples are decoded on first use; ReadDataFileAndDecode also
// decodes every step (channels, statistics and averaging regions). Reports the
// time per file and the rate in MB.
#include "BenchSmoke.h"
#include "datafile/clsBinCursor.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "support/DataFileBuilder.h"

#include <benchmark/benchmark.h>

using namespace sorvala;
using test::DataFileBuilder;

namespace {

const int kSteps = bench::Size(70, 4);

QByteArray LargeFile()
{
    DataFileBuilder b(31);
    for (qint16 i = 0; i < kSteps; ++i) {
        auto ds = DataFileBuilder::DataSet::Traverse(static_cast<qint16>(i % 2), 5000, 95.0F, 15.0F);
        ds.DSNumber = static_cast<qint16>(i + 1);
        b.AppendDataSet(ds);
    }
    return b.Build();
}

void Read(benchmark::State& state, bool decode)
{
    const QByteArray bytes = LargeFile();
    for (auto _ : state) {
        clsDataFile file;
        clsBinCursor cursor(bytes);
        QString message;
        bool ok = file.IO_ImportFileHeader(cursor, QStringLiteral("large.tzb"), message)
                  && file.IO_ImportDataSets(cursor, message, true);
        if (!ok || file.DSList().Count() != kSteps) {
            state.SkipWithError("the file did not read");
            break;
        }
        if (decode) {
            for (const auto& ds : file.DSList())
                ds->EnsureSamplesDecoded();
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
void ReadDataFile(benchmark::State& state)
{
    Read(state, false);
}
BENCHMARK(ReadDataFile)->Unit(benchmark::kMillisecond);

void ReadDataFileAndDecode(benchmark::State& state)
{
    Read(state, true);
}
BENCHMARK(ReadDataFileAndDecode)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
