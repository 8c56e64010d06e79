// Expression equations over the steps of 200 imported files, 20 equations a
// file (4,000 in all), as tables and graphs ask for them:
// - FirstPass: every equation evaluated once just after the import (the steps
//   decode and compute their values on first use);
// - SecondPass: every equation evaluated again (the steps answer from the
//   values they keep);
// - LookupByName: each of the 4,000 equations found by name in its file and
//   its value read (GetEqnValue), after a first pass;
// - GroupedColumn/100 and /800: a column of a grouped shear-cell result over
//   a session of that many shear-cell files imported into one group (33
//   consolidation stresses, so as many series): each file's value found
//   without a series, for the series of the group's main graph that shows
//   the file, as an overview column asks for it. The 800-file figure over the
//   100-file one shows whether a lookup grows with the session.
// Figures are reported, not asserted.
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datagroup/clsDataGroupList.h"
#include "foundation/clsStringList.h"
#include "model/clsDataPointList.h"
#include "support/ShearCellFile.h"
#include "datafile/clsDataSet.h"
#include "datafile/clsEqn.h"
#include "support/DataFileBuilder.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace sorvala;
using test::DataFileBuilder;

namespace {

const int kFiles = bench::Size(200, 10);
constexpr int kEquations = 20;

// A dynamic test of 12 steps (Conditioning and Test in turn) of 400 samples.
const QByteArray& FileBytes()
{
    static const QByteArray bytes = [] {
        DataFileBuilder b(31);
        b.header().OriginalProgramTypeID = 16;
        for (qint16 i = 0; i < 12; ++i) {
            auto ds = DataFileBuilder::DataSet::Traverse(static_cast<qint16>((i + 1) % 2), 400, 95.0F, 15.0F);
            ds.DSNumber = static_cast<qint16>(i + 1);
            ds.SampleMass = 140.0F + float(i);
            b.AppendDataSet(ds);
        }
        return b.Build();
    }();
    return bytes;
}

QString EquationText(int i)
{
    static const char* const texts[] = {
        "E[T1]",          "E[T2]+E[T3]",        "(E[T1]+E[T2])/E[T3]", "ET[C1]*2",           "EF[T4]-EF[T5]",
        "PM[T1]",         "E[T6]/PM[T6]",       "-E[C2]",              "(E[T1]-E[T6])/E[T1]", "2^ET[T2]",
        "E[C3]*E[C4]",    "E[T5]/(E[T1]+1)",    "ET[T3]+EF[T3]",       "E[C6]-E[C5]",         "PM[C1]*1000",
        "E[T99]",         "(E[T2]+E[T4])/2",    "E[T3]^0.5",           "EF[C2]/ET[C2]",       "E[T1]*E[T2]*0.001",
    };
    return QString::fromLatin1(texts[i % kEquations]);
}

struct Session
{
    std::vector<std::unique_ptr<clsDataFile>> files;
    std::vector<std::shared_ptr<clsEqn>> equations;
    QStringList names; // per equation, the name it is found by
};

std::unique_ptr<Session> Imported()
{
    auto s = std::make_unique<Session>();
    for (int f = 0; f < kFiles; ++f) {
        auto file = std::make_unique<clsDataFile>();
        QString message;
        if (!file->IO_ImportFile(FileBytes(), QStringLiteral("/data/run_%1.tzb").arg(f), false, message))
            return nullptr;
        for (int e = 0; e < kEquations; ++e) {
            std::shared_ptr<clsEqn> eqn;
            const QString name = QStringLiteral("Result %1").arg(e);
            file->UpdateEquationValue(name, EquationText(e), QStringLiteral("mJ"), false, false, QString(),
                                      QStringLiteral("0.00"), true, 0, false, eqn, QStringLiteral("bench"), false);
            s->equations.push_back(eqn);
            s->names.append(name);
        }
        s->files.push_back(std::move(file));
    }
    return s;
}

float EvaluateAll(const Session& s)
{
    float sum = 0.0F;
    for (const auto& eqn : s.equations)
        sum += eqn->Result_Sng();
    return sum;
}

void Report(benchmark::State& state, qint64 perIteration)
{
    state.counters["equations"] = static_cast<double>(perIteration);
    state.counters["equations_per_s"] =
        benchmark::Counter(static_cast<double>(perIteration), benchmark::Counter::kIsIterationInvariantRate);
}

void FirstPass(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto s = Imported();
        if (!s) {
            state.SkipWithError("a file did not import");
            return;
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(EvaluateAll(*s));
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    Report(state, kFiles * kEquations);
}
BENCHMARK(FirstPass)->Unit(benchmark::kMillisecond)->Iterations(3);

void SecondPass(benchmark::State& state)
{
    auto s = Imported();
    if (!s) {
        state.SkipWithError("a file did not import");
        return;
    }
    benchmark::DoNotOptimize(EvaluateAll(*s));
    for (auto _ : state)
        benchmark::DoNotOptimize(EvaluateAll(*s));
    Report(state, kFiles * kEquations);
}
BENCHMARK(SecondPass)->Unit(benchmark::kMillisecond);

void LookupByName(benchmark::State& state)
{
    auto s = Imported();
    if (!s) {
        state.SkipWithError("a file did not import");
        return;
    }
    benchmark::DoNotOptimize(EvaluateAll(*s));
    for (auto _ : state) {
        qint32 found = 0;
        for (int f = 0; f < kFiles; ++f) {
            for (int e = 0; e < kEquations; ++e) {
                float value = 0.0F;
                QString units;
                bool grouped = false;
                bool inError = false;
                qint32 series = 0;
                found += s->files[static_cast<size_t>(f)]->GetEqnValue(
                    s->names[f * kEquations + e], value, units, grouped, inError, series, true, 16);
                benchmark::DoNotOptimize(value);
            }
        }
        if (found != kFiles * kEquations) {
            state.SkipWithError("an equation was not found");
            return;
        }
    }
    Report(state, kFiles * kEquations);
}
BENCHMARK(LookupByName)->Unit(benchmark::kMillisecond);

// A session of n shear-cell files of one program in the application's lists.
bool ImportShearCellSession(int n, QTemporaryDir& dir)
{
    App().DataGroupList()->Master_ClearSession();
    App().DataPointList()->Master_ClearSession();
    App().DataFileList()->Master_ClearSession();
    auto list = std::make_shared<clsStringList>();
    for (int f = 0; f < n; ++f) {
        const float pre = 3.0F + static_cast<float>(f % 33) * 0.25F;
        QList<test::ShearStress> shears;
        for (float sigma : {0.25F, 0.5F, 0.75F})
            shears.append({sigma * pre, 0.4F + 0.5F * sigma * pre});
        const QString path = dir.filePath(QStringLiteral("shear_%1.tzb").arg(f));
        if (!test::ShearCellTestFile(shears, {pre, 0.4F + 0.5F * pre}).WriteTo(path))
            return false;
        list->AddStr(path);
    }
    return App().ImportFiles(list) && App().DataFileList()->count() == n;
}

void GroupedColumn(benchmark::State& state)
{
    const int n = bench::Smoke() ? 10 : static_cast<int>(state.range(0));
    QTemporaryDir dir;
    if (!dir.isValid() || !ImportShearCellSession(n, dir)) {
        state.SkipWithError("the files did not import");
        return;
    }
    QList<std::shared_ptr<clsDataFile>> files;
    for (const auto& file : App().DataFileList()->DataFilesCollection())
        files.append(file);
    const QString name = QStringLiteral("UYS");
    for (auto _ : state) {
        qint32 found = 0;
        for (const auto& file : files) {
            float value = 0.0F;
            QString units;
            bool grouped = false;
            bool inError = false;
            qint32 series = 0;
            file->GetEqnValue(name, value, units, grouped, inError, series, true, 33);
            found += series != 0 ? 1 : 0;
            benchmark::DoNotOptimize(value);
        }
        if (found != n) {
            state.SkipWithError("a file's series was not found");
            return;
        }
    }
    state.counters["files"] = n;
    state.counters["series"] = static_cast<double>(App().DataGroupList()->GetAll_MainGraphSeries_Coll().size());
}
BENCHMARK(GroupedColumn)->Arg(100)->Arg(800)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
