// Loading the series colour tables of a session: a damaged element whose Count
// attributes claim 2^31 - 1 tables and values beside an intact one of the same
// size (20 tables of 50 values). Both read only the children that exist, so the
// two times should be alike. Reports the time per load.
#include "settings/clsApplicationOptions.h"
#include "foundation/clsStringList.h"

#include <QByteArray>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

using namespace sorvala;

namespace {

QByteArray Tables(bool damaged)
{
    const QByteArray huge = "2147483647";
    QByteArray text = "<Series_Colour_Tables Count=\"" + (damaged ? huge : QByteArray("20")) + "\">";
    for (int t = 0; t < 20; ++t) {
        const QByteArray index = QByteArray::number(t).rightJustified(5, '0');
        text += "<SCT_" + index + " Count=\"" + (damaged ? huge : QByteArray("50")) + "\" SeriesVarID=\""
                + QByteArray::number(t + 1) + "\">";
        for (int v = 0; v < 50; ++v) {
            const QByteArray item = QByteArray::number(v).rightJustified(5, '0');
            text += "<SC_" + item + ">value " + QByteArray::number(v) + "</SC_" + item + ">";
        }
        text += "</SCT_" + index + ">";
    }
    return text + "</Series_Colour_Tables>";
}

void Load(benchmark::State& state, bool damaged)
{
    const QByteArray text = Tables(damaged);
    pugi::xml_document document;
    if (!document.load_buffer(text.constData(), static_cast<size_t>(text.size()))) {
        state.SkipWithError("the fragment did not parse");
        return;
    }
    clsApplicationOptions options;
    for (auto _ : state) {
        options.XML_SeriesColourTable_Load(document.first_child());
        if (options.SeriesColourList()->count() != 20) {
            state.SkipWithError("not every table was read");
            break;
        }
    }
}

void LoadIntactTables(benchmark::State& state)
{
    Load(state, false);
}
BENCHMARK(LoadIntactTables)->Unit(benchmark::kMicrosecond);

void LoadTablesWithAHugeCount(benchmark::State& state)
{
    Load(state, true);
}
BENCHMARK(LoadTablesWithAHugeCount)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
