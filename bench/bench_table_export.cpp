// A grid of 2,000 rows × 30 columns of three-figure numbers leaving the
// program: into a saved workbook through ExportTableToExcel beside
// libxlsxwriter writing the same cells and formats in a bare loop; and as the
// clipboard's two forms (BuildTableRTF plus BuildTableText) beside joining the
// same texts with tabs and line feeds. "first_ms" is the first run in a fresh
// child process; the timed loop gives the warm figures.
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "output/ITableGridSource.h"
#include "output/modMSOffice.h"
#include "output/modRTF.h"
#include "platform/modDialogServices.h"
#include "settings/clsApplicationOptions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <memory>
#include <vector>

using namespace sorvala;

namespace {

int gridRows()
{
    // Every row count in this file comes from here (the grid, the clipboard texts, the "cells"
    // counter), so a change here keeps them all in step.
    return bench::Size(2000, 50);
}
int gridColumns()
{
    return bench::Size(30, 5);
}

// The saved exports go to a documents folder of the benchmark's own.
QTemporaryDir& benchHome()
{
    // Function-local statics: the directory and the environment change below are made once, on the
    // first call, and last for the process.
    static QTemporaryDir home;
    static const bool set = [] {
        // HOME and XDG_CONFIG_HOME now point into the temporary directory, so saved exports and
        // settings read from these variables land there and not in the user's home.
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
        return true;
    }();
    Q_UNUSED(set)
    return home;
}

// A grid of texts as a window shows them.
class BenchGrid : public ITableGridSource {
public:
    BenchGrid()
    {
        for (int c = 1; c <= gridColumns(); ++c)
            m_Headers.append(QStringLiteral("Column %1").arg(c));
        for (int r = 0; r < gridRows(); ++r) {
            for (int c = 0; c < gridColumns(); ++c) {
                // The value always stays between 100 and 999, so it always has three digits; for
                // example row 1, column 2 gives 37 + 22 = 59, so 159.
                const int digits = 100 + (r * 37 + c * 11) % 900;
                const QString text = QString::number(digits);
                // 123, 12.3, 1.23 in turn.
                const int point = (r + c) % 3;
                // point 0 keeps "159"; row 0, column 1 gives 111 with point 1, which becomes "11"
                // + "." + "1" = "11.1"; point 2 would give "1.11".
                m_Cells.append(point == 0 ? text : text.left(3 - point) + u'.' + text.mid(3 - point));
            }
        }
    }
    qint32 Rows() const override { return gridRows(); }
    qint32 Columns() const override { return gridColumns(); }
    bool ColumnVisible(qint32) const override { return true; }
    QString ColumnHeader(qint32 column) const override { return m_Headers[column - 1]; }
    QString CellText(qint32 row, qint32 column) const override
    {
        // Rows and columns are 1-based and the cells are stored row by row: with 30 columns, row 2
        // column 3 is index 1*30 + 2 = 32.
        return m_Cells[(row - 1) * gridColumns() + column - 1];
    }
    QString CellToolTip(qint32, qint32) const override { return QString(); }
    // Every cell holds the number its text shows.
    bool CellNumber(qint32 row, qint32 column, double& value) const override
    {
        const QByteArray text = CellText(row, column).toLatin1();
        // from_chars succeeds when a number starts the text; the texts are only digits and a
        // point, so toLatin1 loses nothing.
        return std::from_chars(text.constData(), text.constData() + text.size(), value).ec == std::errc();
    }

private:
    QStringList m_Headers;
    QStringList m_Cells;
};

const BenchGrid& benchGrid()
{
    static const BenchGrid grid;
    return grid;
}

// Opening the saved file: it is only removed again.
class BenchOpener : public IDesktopService {
public:
    bool OpenWithDefaultProgram(const QString& pathOrUrl) override
    {
        // The file is deleted at once, so repeated runs do not fill the directory; the counter
        // tells the caller that the export reached this step.
        QFile::remove(pathOrUrl);
        ++Opened;
        return true;
    }
    int Opened = 0;
};

// The program's services set up once, before any timed run: the first run
// times the export, not the start of the application object.
std::shared_ptr<BenchOpener> programOpener()
{
    static const auto opener = [] {
        // benchHome() comes first, so the environment is already changed when the services are set
        // up.
        benchHome();
        auto o = std::make_shared<BenchOpener>();
        SetDesktopService(o);
        App().Opts().SetOfficeDetected(false, true);
        return o;
    }();
    return opener;
}

bool exportThroughProgram()
{
    const std::shared_ptr<BenchOpener> opener = programOpener();
    const int before = opener->Opened;
    ExportTableToExcel(benchGrid(), true);
    // The run counts as a success only if exactly one open happened during this call.
    return opener->Opened == before + 1;
}

bool exportBareLoop()
{
    // The directory and the workbook in it are removed when dir goes out of scope at return.
    QTemporaryDir dir;
    const QByteArray file = QFile::encodeName(dir.filePath(QStringLiteral("bare.xlsx")));
    lxw_workbook* book = workbook_new(file.constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    // Every format gets a thin border; a null number format leaves the default number format.
    const auto boxed = [&](const char* numberFormat, bool bold) {
        lxw_format* f = workbook_add_format(book);
        if (numberFormat)
            format_set_num_format(f, numberFormat);
        if (bold)
            format_set_bold(f);
        format_set_border(f, LXW_BORDER_THIN);
        return f;
    };
    lxw_format* header = boxed(nullptr, true);
    lxw_format* whole = boxed("0", false);
    lxw_format* twoDecimals = boxed("0.00", false);
    const BenchGrid& grid = benchGrid();
    for (int c = 1; c <= grid.Columns(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c - 1), grid.ColumnHeader(c).toUtf8().constData(), header);
    for (int r = 1; r <= grid.Rows(); ++r) {
        for (int c = 1; c <= grid.Columns(); ++c) {
            const QByteArray text = grid.CellText(r, c).toLatin1();
            double value = 0;
            // The parse result is ignored, so value stays 0 if a text does not parse.
            std::from_chars(text.constData(), text.constData() + text.size(), value);
            // The sheet's row 0 holds the headers, so grid row r goes to sheet row r; the first
            // column is written as a whole number and the rest with two decimals.
            worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c - 1), value, c == 1 ? whole : twoDecimals);
        }
    }
    // workbook_close writes the file, and its result decides whether the run succeeded.
    return workbook_close(book) == LXW_NO_ERROR;
}

bool buildForms()
{
    qint32 rows = 0, columns = 0;
    static const std::vector<QString> texts = GridTableTexts(benchGrid(), rows, columns);
    // This is one row more than the grid, the same count the "cells" counter uses.
    rows = gridRows() + 1;
    columns = gridColumns();
    const QString rtf = BuildTableRTF(texts, rows, columns);
    const QString text = BuildTableText(texts, rows, columns);
    benchmark::DoNotOptimize(rtf.constData());
    benchmark::DoNotOptimize(text.constData());
    return !rtf.isEmpty() && !text.isEmpty();
}

bool joinTexts()
{
    qint32 rows = 0, columns = 0;
    static const std::vector<QString> texts = GridTableTexts(benchGrid(), rows, columns);
    rows = gridRows() + 1;
    columns = gridColumns();
    QString joined;
    qsizetype size = 0;
    for (const QString& t : texts)
        size += t.size() + 1;
    joined.reserve(size);
    for (qint32 r = 0; r < rows; ++r) {
        if (r > 0)
            joined += u'\n';
        for (qint32 c = 0; c < columns; ++c) {
            if (c > 0)
                joined += u'\t';
            // The texts are in row-major order, the same layout that BuildTableRTF and
            // BuildTableText are given.
            joined += texts[size_t(r) * size_t(columns) + size_t(c)];
        }
    }
    benchmark::DoNotOptimize(joined.constData());
    return !joined.isEmpty();
}

// One run in a fresh child process: its time in ms, -1 when it failed.
template <typename Run>
double inFreshChild(Run run)
{
    int fds[2];
    // The pipe carries the child's time back to the parent as one raw double.
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        QElapsedTimer timer;
        timer.start();
        const bool ok = run();
        const double ms = ok ? timer.nsecsElapsed() / 1e6 : -1;
        (void)!write(fds[1], &ms, sizeof ms);
        // _exit skips static destructors, so the child's copy of the static QTemporaryDir does not
        // remove the parent's directory.
        _exit(0);
    }
    close(fds[1]);
    double ms = -1;
    (void)!read(fds[0], &ms, sizeof ms);
    close(fds[0]);
    int status = 0;
    // The child is reaped before returning.
    waitpid(pid, &status, 0);
    return ms;
}

template <typename Run>
void runCase(benchmark::State& state, Run run)
{
    const double first = inFreshChild(run);
    // When SkipWithError is called before the loop, the benchmark skips the loop below.
    if (first < 0)
        state.SkipWithError("the first run failed");
    for (auto _ : state) {
        if (!run()) {
            state.SkipWithError("a run failed");
            break;
        }
    }
    // The value is -1 when the first run in the child failed.
    state.counters["first_ms"] = first;
    state.counters["cells"] = double(gridRows() + 1) * gridColumns();
}

void BM_ExportTableToExcel(benchmark::State& state)
{
    // These statics are built before the fork, so the child inherits them and neither the first
    // figure nor the warm figures include building them.
    programOpener();
    benchGrid();
    runCase(state, exportThroughProgram);
}
void BM_BareLoopWorkbook(benchmark::State& state)
{
    benchGrid();
    runCase(state, exportBareLoop);
}
void BM_TableForms(benchmark::State& state)
{
    benchGrid();
    runCase(state, buildForms);
}
void BM_JoinTexts(benchmark::State& state)
{
    benchGrid();
    runCase(state, joinTexts);
}

} // namespace

BENCHMARK(BM_ExportTableToExcel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLoopWorkbook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableForms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinTexts)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
