// Saving a large workbook through the workbook model, beside libxlsxwriter
// writing the same cells and formats in a bare loop, in the same writing mode:
// 100 blocks of 5,000 rows × 2 columns ("0.00", a bold header each), first in
// constant-memory mode, then with a merged header over each block (ordinary
// mode). "first_ms" is the first save in a fresh child process (cold caches and
// allocator), "peak_mb" that child's peak memory; the timed loop gives the warm
// figures.
#include "BenchFreshChild.h"
#include "BenchSmoke.h"
#include "output/OfficeWorkbook.h"
#include "output/OfficeWorksheet.h"
#include "output/modMSOffice.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

using namespace sorvala;

namespace {

int blockCount()
{
    return bench::Size(100, 3);
}
int blockRows()
{
    return bench::Size(5000, 200);
}

double valueAt(int block, int row, int col)
{
    return block * 0.5 + row * 0.25 + col;
}

bool saveThroughModel(const QString& path, bool merged)
{
    OfficeWorkbook book(1);
    OfficeWorksheet& sheet = *book.Sheets(1);
    const int rows = blockRows();
    for (int b = 0; b < blockCount(); ++b) {
        const int col = 1 + b * 2;
        sheet.Cells(1, col).SetText(QStringLiteral("Block %1").arg(b));
        sheet.Cells(1, col).FontBold(true);
        if (merged)
            sheet.Range(1, col, 1, col + 1).Merge();
        std::vector<double> values(size_t(rows) * 2);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 2; ++c)
                values[size_t(r) * 2 + c] = valueAt(b, r, c);
        OfficeRange target = sheet.Cells(2, col).Resize(rows, 2);
        target.SetBlock(rows, 2, std::move(values));
        target.NumberFormat(QStringLiteral("0.00"));
    }
    QString error;
    return book.Save(path, error);
}

bool saveBareLoop(const QString& path, const QString& tempFolder, bool merged)
{
    const QByteArray file = QFile::encodeName(path);
    QByteArray temp = QFile::encodeName(tempFolder);
    lxw_workbook_options options{};
    options.constant_memory = merged ? LXW_FALSE : LXW_TRUE;
    options.tmpdir = temp.data();
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* number = workbook_add_format(book);
    format_set_num_format(number, "0.00");
    const int rows = blockRows();
    for (int b = 0; b < blockCount(); ++b) {
        const QByteArray title = QStringLiteral("Block %1").arg(b).toUtf8();
        if (merged)
            worksheet_merge_range(sheet, 0, lxw_col_t(b * 2), 0, lxw_col_t(b * 2 + 1), title.constData(), bold);
        else
            worksheet_write_string(sheet, 0, lxw_col_t(b * 2), title.constData(), bold);
    }
    // Row by row, as constant-memory mode requires.
    for (int r = 0; r < rows; ++r)
        for (int b = 0; b < blockCount(); ++b)
            for (int c = 0; c < 2; ++c)
                worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(b * 2 + c), valueAt(b, r, c), number);
    return workbook_close(book) == LXW_NO_ERROR;
}

void runCase(benchmark::State& state, bool model, bool merged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.xlsx"));
    auto once = [&] { return model ? saveThroughModel(path, merged) : saveBareLoop(path, dir.path(), merged); };
    bench::RunFreshThenWarm(state, once);
    state.counters["numbers"] = double(blockCount()) * blockRows() * 2;
}

void BM_WorkbookModel_ConstantMemory(benchmark::State& state)
{
    runCase(state, true, false);
}
void BM_BareLoop_ConstantMemory(benchmark::State& state)
{
    runCase(state, false, false);
}
void BM_WorkbookModel_MergedHeaders(benchmark::State& state)
{
    runCase(state, true, true);
}
void BM_BareLoop_MergedHeaders(benchmark::State& state)
{
    runCase(state, false, true);
}

} // namespace

BENCHMARK(BM_WorkbookModel_ConstantMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLoop_ConstantMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkbookModel_MergedHeaders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLoop_MergedHeaders)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
