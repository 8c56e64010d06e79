// Collecting the category labels of a line graph: 10,000 labels over 5,000
// distinct X values and 20,000 over 10,000 (two series that share their X values,
// met in scattered order).
//
// CollectLabels repeats the collection warm. The baseline, KeepLabelsInOrder,
// keeps the same entries and texts with no lookup at all (each label goes to the
// entry of its own index, its text appended): what keeping the labels costs before
// finding anything does. The two FirstRun forms time one run each as the first
// work of the process (memory not yet touched); for a cold figure run each alone,
// e.g. --benchmark_filter=CollectFirstRun/5000.
#include "BenchSmoke.h"
#include "graph/clsGraphXLabels.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QString>

using namespace sorvala;

namespace {

struct Label {
    float x;
    float pos;
    QString text;
};

// Two labels per distinct X value: the values of one series in a scattered order,
// then those of a second series in another order.
QList<Label> Labels(qint32 distinct)
{
    QList<Label> labels;
    labels.reserve(2 * distinct);
    for (qint32 series = 0; series < 2; ++series) {
        const qint32 stride = series == 0 ? 7919 : 104729;
        for (qint32 k = 0; k < distinct; ++k) {
            const qint32 i = static_cast<qint32>((static_cast<qint64>(k) * stride) % distinct);
            labels.append({0.25f * static_cast<float>(i) - 100.0f, static_cast<float>(i) * 0.01f,
                           QStringLiteral("Batch %1").arg((i + series) % 50)});
        }
    }
    return labels;
}

qint32 Collect(const QList<Label>& labels)
{
    clsGraphXLabels collected;
    for (const Label& l : labels)
        collected.AddString(l.x, l.pos, l.text);
    return collected.count();
}

struct PlainEntry {
    float x;
    float pos;
    QList<QString> texts;
};

qsizetype KeepInOrder(const QList<Label>& labels, qint32 distinct)
{
    QList<PlainEntry> entries;
    for (qint32 k = 0; k < labels.size(); ++k) {
        const Label& l = labels[k];
        if (k < distinct)
            entries.append(PlainEntry{l.x, l.pos, {}});
        entries[k % distinct].texts.append(l.text);
    }
    return entries.size();
}

void CollectLabels(benchmark::State& state)
{
    const QList<Label> labels = Labels(static_cast<qint32>(state.range(0)));
    for (auto _ : state) {
        const qint32 entries = Collect(labels);
        if (entries != state.range(0))
            state.SkipWithError("wrong number of entries");
        benchmark::DoNotOptimize(entries);
    }
    state.counters["labels"] = static_cast<double>(labels.size());
}

void KeepLabelsInOrder(benchmark::State& state)
{
    const qint32 distinct = static_cast<qint32>(state.range(0));
    const QList<Label> labels = Labels(distinct);
    for (auto _ : state)
        benchmark::DoNotOptimize(KeepInOrder(labels, distinct));
    state.counters["labels"] = static_cast<double>(labels.size());
}

void CollectFirstRun(benchmark::State& state)
{
    CollectLabels(state);
}

void KeepFirstRun(benchmark::State& state)
{
    KeepLabelsInOrder(state);
}

} // namespace

BENCHMARK(CollectFirstRun)->Arg(bench::Size(5000, 200))->Arg(bench::Size(10000, 400))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(KeepFirstRun)->Arg(bench::Size(5000, 200))->Arg(bench::Size(10000, 400))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CollectLabels)->Arg(bench::Size(5000, 200))->Arg(bench::Size(10000, 400))->Unit(benchmark::kMillisecond);
BENCHMARK(KeepLabelsInOrder)->Arg(bench::Size(5000, 200))->Arg(bench::Size(10000, 400))->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
