// The values of every test step of a large data file (70 steps of 5,000 samples,
// the file of bench_datafile_read), as graphs and tables ask for them:
// - every Y code of every step, cold (the file just imported; samples decoded on
//   first use, or decoded beforehand to show the values alone) and warm;
// - code 2 (total energy) for every step, cold, beside codes 37 and 38 (the
//   energies accumulated over the steps before) for every step, cold;
// - X codes 8 to 10 (energies between 10 and 110 mm), cold and warm.
// The first benchmark is the very first cold pass in a fresh process.
#include "BenchSmoke.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "support/DataFileBuilder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace sorvala;
using test::DataFileBuilder;

namespace {

const QByteArray& LargeFile()
{
    static const QByteArray bytes = [] {
        DataFileBuilder b(31);
        for (qint16 i = 0; i < bench::Size(70, 4); ++i) {
            auto ds = DataFileBuilder::DataSet::Traverse(static_cast<qint16>(i % 2), 5000, 95.0F, 15.0F);
            ds.DSNumber = static_cast<qint16>(i + 1);
            b.AppendDataSet(ds);
        }
        return b.Build();
    }();
    return bytes;
}

// The file imported and its channels decided (penetration and stress channels
// included); optionally every step decoded.
std::unique_ptr<clsDataFile> Imported(bool decode)
{
    auto file = std::make_unique<clsDataFile>();
    QString message;
    if (!file->IO_ImportFile(LargeFile(), QStringLiteral("large.tzb"), false, message))
        return nullptr;
    for (const auto& ds : file->DSList()) {
        ds->ProcessDataStreams(512);
        if (decode)
            ds->EnsureSamplesDecoded();
    }
    return file;
}

std::vector<qint32> AllYCodes()
{
    std::vector<qint32> codes;
    for (qint32 code = 2; code <= 51; ++code)
        codes.push_back(code);
    codes.push_back(64);
    return codes;
}

float PassY(clsDataFile& file, const std::vector<qint32>& codes)
{
    float sum = 0.0F;
    for (const auto& ds : file.DSList()) {
        for (qint32 code : codes) {
            float lo = -1.0F;
            float hi = -1.0F;
            sum += ds->YValue(code, lo, hi, code == 64 ? 12 : 0);
        }
    }
    return sum;
}

qint64 PassX(clsDataFile& file)
{
    qint64 length = 0;
    for (const auto& ds : file.DSList()) {
        for (qint32 code : {8, 9, 10})
            length += ds->X2Label(code, QString(), 0).size();
    }
    return length;
}

// Each iteration imports a fresh file (not timed), then times one pass.
template <class Pass>
void Cold(benchmark::State& state, bool decodeFirst, Pass pass)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto file = Imported(decodeFirst);
        if (!file) {
            state.SkipWithError("the file did not import");
            break;
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(pass(*file));
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
    state.counters["steps"] = 70;
}

template <class Pass>
void Warm(benchmark::State& state, Pass pass)
{
    auto file = Imported(true);
    if (!file) {
        state.SkipWithError("the file did not import");
        return;
    }
    benchmark::DoNotOptimize(pass(*file));
    for (auto _ : state)
        benchmark::DoNotOptimize(pass(*file));
}

const std::vector<qint32> kAll = AllYCodes();

void EveryYCode_FirstColdPassInProcess(benchmark::State& state)
{
    Cold(state, false, [](clsDataFile& f) { return PassY(f, kAll); });
}
BENCHMARK(EveryYCode_FirstColdPassInProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

void EveryYCode_Cold_WithDecoding(benchmark::State& state)
{
    Cold(state, false, [](clsDataFile& f) { return PassY(f, kAll); });
}
BENCHMARK(EveryYCode_Cold_WithDecoding)->Unit(benchmark::kMillisecond);

void EveryYCode_Cold_Decoded(benchmark::State& state)
{
    Cold(state, true, [](clsDataFile& f) { return PassY(f, kAll); });
}
BENCHMARK(EveryYCode_Cold_Decoded)->Unit(benchmark::kMillisecond);

void EveryYCode_Warm(benchmark::State& state)
{
    Warm(state, [](clsDataFile& f) { return PassY(f, kAll); });
}
BENCHMARK(EveryYCode_Warm)->Unit(benchmark::kMicrosecond);

void Code2_Cold_Decoded(benchmark::State& state)
{
    Cold(state, true, [](clsDataFile& f) { return PassY(f, {2}); });
}
BENCHMARK(Code2_Cold_Decoded)->Unit(benchmark::kMillisecond);

void Codes37And38_Cold_Decoded(benchmark::State& state)
{
    Cold(state, true, [](clsDataFile& f) { return PassY(f, {37, 38}); });
}
BENCHMARK(Codes37And38_Cold_Decoded)->Unit(benchmark::kMillisecond);

void XCodes8To10_Cold_Decoded(benchmark::State& state)
{
    Cold(state, true, [](clsDataFile& f) { return PassX(f); });
}
BENCHMARK(XCodes8To10_Cold_Decoded)->Unit(benchmark::kMillisecond);

void XCodes8To10_Warm(benchmark::State& state)
{
    Warm(state, [](clsDataFile& f) { return PassX(f); });
}
BENCHMARK(XCodes8To10_Warm)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
