// A graph's series list in the session file: 100 series of 100 points of
// three data points each (about 300,000 elements and attributes), written into
// a document and read back with every data point bound again to the
// session's master list of 30,000 points. Beside them the floors: a copy of
// the same document (the nodes and texts a save must make) and a walk over it
// that turns every element text and attribute into a text (what any load must
// read). "first_ms" is the first pass in the process, before any repetition;
// run one benchmark per process (--benchmark_filter) for a fresh start.
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "foundation/MlStringModule.h"
#include "graph/clsGraph.h"
#include "model/clsDataPoint.h"
#include "model/clsDataPointList.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "support/DataFileBuilder.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

using namespace sorvala;
using test::DataFileBuilder;

namespace {

const qint32 kSeries = bench::Size(100, 5);
const qint32 kPoints = bench::Size(100, 10);
constexpr qint32 kDataPoints = 3;
constexpr qint32 kSteps = 100;

struct Session {
    std::shared_ptr<clsDataFile> file;
    std::unique_ptr<clsGraph> graph;
    pugi::xml_document saved;
    pugi::xml_node element;
};

Session& TheSession()
{
    static Session* session = [] {
        InitLanguageStrings();
        auto* s = new Session;
        s->file = std::make_shared<clsDataFile>();
        DataFileBuilder b(31);
        for (qint16 i = 0; i < kSteps; ++i) {
            auto ds = DataFileBuilder::DataSet::Traverse(0, 20, 90.0F, 30.0F);
            ds.DSNumber = static_cast<qint16>(i + 1);
            b.AppendDataSet(ds);
        }
        b.AppendEndOfFile();
        QString message;
        s->file->IO_ImportFile(b.Build(), QStringLiteral("/data/Limestone_0017.tzb"), false, message);

        // The master list: one point per series point and data point.
        const auto master = App().DataPointList();
        const qint32 total = kSeries * kPoints * kDataPoints;
        for (qint32 i = 0; i < total; ++i) {
            auto point = std::make_shared<clsDataPoint>();
            point->DataSet(s->file->DSList().Item(i % kSteps + 1));
            point->Index(i);
            master->Add(point, false);
        }
        s->graph = std::make_unique<clsGraph>();
        clsSeriesList& list = s->graph->SeriesList();
        qint32 next = 0;
        for (qint32 i = 0; i < kSeries; ++i) {
            auto series = list.AddSeries(QStringLiteral("Series ") + QString::number(i), QString(), s->graph.get());
            for (qint32 k = 0; k < kPoints; ++k) {
                for (qint32 d = 0; d < kDataPoints; ++d)
                    series->AddSeriesDataPoint(QStringLiteral("G") + QString::number(k), master->Item(next++), 0);
            }
            // Drawn once, as a session's graphs are before it is saved.
            series->RecalculatePoints();
        }
        s->element = list.XML_Save(s->saved.append_child("Root"), QStringLiteral("SeriesList"));
        return s;
    }();
    return *session;
}

qint64 CountNodes(pugi::xml_node node)
{
    qint64 n = 0;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        n += 1;
        for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute())
            n += 1;
        n += CountNodes(c);
    }
    return n;
}

template <class Pass>
void Run(benchmark::State& state, Pass pass)
{
    double first = -1.0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        pass();
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        if (first < 0.0)
            first = seconds * 1000.0;
        state.SetIterationTime(seconds);
    }
    state.counters["first_ms"] = first;
    state.counters["nodes"] = static_cast<double>(CountNodes(TheSession().element));
}

void BM_Save(benchmark::State& state)
{
    Session& s = TheSession();
    Run(state, [&s] {
        pugi::xml_document doc;
        s.graph->SeriesList().XML_Save(doc.append_child("Root"), QStringLiteral("SeriesList"));
        benchmark::DoNotOptimize(doc.first_child());
    });
}
BENCHMARK(BM_Save)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SaveFloor(benchmark::State& state)
{
    Session& s = TheSession();
    Run(state, [&s] {
        pugi::xml_document doc;
        doc.append_child("Root").append_copy(s.element);
        benchmark::DoNotOptimize(doc.first_child());
    });
}
BENCHMARK(BM_SaveFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state)
{
    Session& s = TheSession();
    bool ok = true;
    Run(state, [&s, &ok] {
        clsGraph graph;
        QString errors;
        ok = graph.SeriesList().XML_Load(s.element, QStringLiteral("SeriesList"), errors) && ok;
        benchmark::DoNotOptimize(graph.SeriesList().count());
    });
    if (!ok)
        state.SkipWithError("the series list did not load");
}
BENCHMARK(BM_Load)->UseManualTime()->Unit(benchmark::kMillisecond);

void Walk(pugi::xml_node node, qint64& characters)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata)
            characters += QString::fromUtf8(c.value()).size();
        for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute())
            characters += QString::fromUtf8(a.value()).size();
        Walk(c, characters);
    }
}

void BM_LoadFloor(benchmark::State& state)
{
    Session& s = TheSession();
    Run(state, [&s] {
        qint64 characters = 0;
        Walk(s.element, characters);
        benchmark::DoNotOptimize(characters);
    });
}
BENCHMARK(BM_LoadFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
