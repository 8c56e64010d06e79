// A million numbers through the workbook model into a saved file, as the grid
// and table exports write them: a value per cell, box borders over the block,
// the columns fitted, then the save. Once with the number format changing every
// row (a format record over each row, three formats in turn) and once with one
// format over the whole block. The first should take at most about twice the
// second; the figures are reported, never asserted. "first_ms" is the first
// run in a fresh child process, "peak_mb" that child's peak memory.
#include "BenchFreshChild.h"
#include "BenchSmoke.h"
#include "output/OfficeRange.h"
#include "output/OfficeWorkbook.h"
#include "output/OfficeWorksheet.h"
#include "output/modMSOffice.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace sorvala;

namespace {

constexpr qint32 kColumns = 10;

qint32 rowCount()
{
    return bench::Size(100000, 300);
}

bool saveNumbers(const QString& path, bool formatPerRow)
{
    OfficeWorkbook book(1);
    OfficeWorksheet& sheet = *book.Sheets(1);
    const qint32 rows = rowCount();
    static const QString formats[] = {QStringLiteral("0.00"), QStringLiteral("0.000"), QStringLiteral("0.0E+00")};
    for (qint32 r = 1; r <= rows; ++r) {
        for (qint32 c = 1; c <= kColumns; ++c)
            sheet.Cells(r, c).SetNumber(r * 0.125 + c);
        if (formatPerRow)
            sheet.Range(r, 1, r, kColumns).NumberFormat(formats[r % 3]);
    }
    if (!formatPerRow)
        sheet.Range(1, 1, rows, kColumns).NumberFormat(formats[0]);
    SetExcelBoxBorders(sheet, 1, 1, rows, kColumns);
    AutoFitExcelColumns(sheet, QStringLiteral("A:IV"));
    QString error;
    return book.Save(path, error);
}

void runCase(benchmark::State& state, bool formatPerRow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.xlsx"));
    auto once = [&] { return saveNumbers(path, formatPerRow); };
    bench::RunFreshThenWarm(state, once);
    state.counters["cells"] = double(rowCount()) * kColumns;
}

void BM_NumbersFormatPerRow(benchmark::State& state)
{
    runCase(state, true);
}
void BM_NumbersOneFormat(benchmark::State& state)
{
    runCase(state, false);
}

} // namespace

BENCHMARK(BM_NumbersFormatPerRow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NumbersOneFormat)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
