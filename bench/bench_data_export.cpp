// The data export of a report over many files, beside libxlsxwriter writing
// the same values in a bare loop:
// - 500 files of 84 test steps, a report of 100 columns (10 of file
//   information, 6 of file data, 84 of step values);
// - "Read" reads the 50,000 values through the same file calls, timed apart;
// - "BareLoop" writes the values read before with libxlsxwriter;
// - "Export" runs WriteExportWorkbook to the saved file, with a status
//   callback that counts its texts and the repaints the dialog's throttle
//   would allow.
// "first_ms" is the first run in a child forked after the set-up; the timed
// loop gives the warm figures.
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "foundation/clsStringList.h"
#include "foundation/modTextLookups.h"
#include "output/modExportData.h"
#include "output/modExportFiles.h"
#include "output/modExportMacros.h"
#include "platform/modDialogServices.h"
#include "settings/clsApplicationOptions.h"
#include "support/DataFileBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <variant>
#include <vector>

using namespace sorvala;

namespace {

// 500 files at full size, 5 in the smoke run; every count and check below goes through this value.
int fileCount() { return bench::Size(500, 5); }
constexpr int kSteps = 84;
// The leading counts of the three items add up to kColumns (10 + 6 + 84 = 100), and readValues
// appends values per file in the same order.
const char* const kReport[] = {"10|FILE_INFO", "6|AT|16", "84|YVALS|16|2"};
constexpr int kColumns = 100;

// Returns true without opening anything; main installs it so an export never starts another
// program.
class QuietExportOpener : public IDesktopService {
public:
    bool OpenWithDefaultProgram(const QString&) override { return true; }
};

// Removes the export folder with everything in it; exportOnce calls it before and after each
// export, so the folder holds only that run's file when it is counted.
void clearExportFolder()
{
    QDir(ExportFolderPath()).removeRecursively();
}

// Builds one file image of kSteps data sets and imports it fileCount() times under different
// names. A failed import stops the loop early, leaving fewer files, which ready() reports as a
// skip.
struct ExportSetUp {
    QList<std::shared_ptr<clsDataFile>> files;
    clsStringList items;
    ExportSetUp()
    {
        test::DataFileBuilder b(31);
        b.header().OriginalProgramTypeID = 16;
        for (int i = 0; i < kSteps; ++i) {
            auto ds = test::DataFileBuilder::DataSet::Traverse(0, 4, 74.0F, 10.0F);
            // Data set numbers run from 1 to 84.
            ds.DSNumber = static_cast<qint16>(i + 1);
            b.AppendDataSet(ds);
        }
        const QByteArray bytes = b.Build();
        for (int f = 0; f < fileCount(); ++f) {
            auto file = std::make_shared<clsDataFile>();
            QString message;
            if (!file->IO_ImportFile(bytes, QStringLiteral("/data/bench_%1.tzb").arg(f), false, message))
                return;
            files.append(file);
        }
        for (const char* item : kReport)
            items.AddStr(QString::fromLatin1(item));
    }
};

ExportSetUp& setUp()
{
    // Built on the first call and shared by every case. Because ready() calls it before any fork,
    // the forked children inherit the files already read and do not time the set-up.
    static ExportSetUp* s = new ExportSetUp;
    return *s;
}

using CellValue = std::variant<std::monostate, double, QString, QDateTime>;

// The report's values, read through the same calls the writer makes.
std::vector<CellValue> readValues()
{
    // Each file contributes exactly kColumns values in report column order, so value i belongs to
    // file i / kColumns and column i % kColumns.
    std::vector<CellValue> values;
    values.reserve(static_cast<size_t>(fileCount()) * kColumns);
    for (const auto& file : setUp().files) {
        values.emplace_back(file->DFNameNoExt());
        values.emplace_back(AnalysisTypeFullName(file->AnalysisTypeID()));
        values.emplace_back(file->Material());
        values.emplace_back(file->Batch());
        values.emplace_back(file->LogRef());
        values.emplace_back(static_cast<double>(file->TestNumber()));
        values.emplace_back(file->InstrumentSerialNumberText());
        values.emplace_back(file->UserName());
        values.emplace_back(file->DateTime());
        values.emplace_back(file->Notes());
        for (qint32 j = 0; j < 6; ++j)
            values.emplace_back(GetFileDataColumn(file.get(), 16, j).Value);
        for (qint32 j = 0; j < kSteps; ++j) {
            QString text;
            file->ExportDataPoint(2, j, 2, text);
            values.emplace_back(text);
        }
    }
    return values;
}

std::vector<CellValue>& readOnce()
{
    // Read on the first call and kept, so bareLoop times only the writing.
    static std::vector<CellValue>* values = new std::vector<CellValue>(readValues());
    return *values;
}

// The values read before, written straight to a file in the ordinary mode
// (the export merges its group headings).
bool bareLoop(const QString& path, const QString& tempFolder)
{
    const std::vector<CellValue>& values = readOnce();
    const QByteArray file = QFile::encodeName(path);
    QByteArray temp = QFile::encodeName(tempFolder);
    lxw_workbook_options options{};
    // The options hold a pointer into temp, which stays alive until after workbook_close.
    options.tmpdir = temp.data();
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Exported Data");
    lxw_format* number = workbook_add_format(book);
    format_set_num_format(number, "0.00");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy hh:mm");
    for (size_t i = 0; i < values.size(); ++i) {
        // Rows start at 2, below the export's two heading rows. For example, i = 250 goes to row
        // 4, column 50.
        const lxw_row_t row = static_cast<lxw_row_t>(2 + i / kColumns);
        const lxw_col_t col = static_cast<lxw_col_t>(i % kColumns);
        // A monostate value writes nothing and leaves its cell empty.
        if (const auto* n = std::get_if<double>(&values[i])) {
            worksheet_write_number(sheet, row, col, *n, nullptr);
        } else if (const auto* t = std::get_if<QString>(&values[i])) {
            bool ok = false;
            // Text that parses as a number is written as a number in the "0.00" format; any other
            // text is written as a string.
            const double v = t->toDouble(&ok);
            if (ok)
                worksheet_write_number(sheet, row, col, v, number);
            else
                worksheet_write_string(sheet, row, col, t->toUtf8().constData(), nullptr);
        } else if (const auto* d = std::get_if<QDateTime>(&values[i])) {
            // Seconds are written as 0, because the date format shows only hours and minutes.
            lxw_datetime when{d->date().year(), d->date().month(), d->date().day(), d->time().hour(),
                              d->time().minute(), 0};
            worksheet_write_datetime(sheet, row, col, &when, date);
        }
    }
    // The file is written on close, so a failure to save shows up only here.
    return workbook_close(book) == LXW_NO_ERROR;
}

struct ExportCounts {
    qint64 texts = 0;
    qint64 paints = 0;
};

bool exportOnce(ExportCounts& counts)
{
    clearExportFolder();
    // A new throttle for each run, so each run's repaint count starts from the throttle's initial
    // state.
    ExportStatusThrottle throttle;
    const bool written = WriteExportWorkbook(setUp().files, setUp().items, QString(), true,
                                             [&](const QString&, bool final) {
                                                 ++counts.texts;
                                                 if (throttle.ShouldPaint(final))
                                                     ++counts.paints;
                                             });
    // The run counts as saved only when the writer succeeded and exactly one file is left in the
    // cleared folder.
    const bool saved = written && QDir(ExportFolderPath()).entryList(QDir::Files).size() == 1;
    clearExportFolder();
    return saved;
}

// One run in a child forked now; its time in ms, -1 on failure.
double inFreshChild(const std::function<bool()>& run)
{
    // The child times run(), sends its milliseconds (or -1) through the pipe, and leaves with
    // _exit, which skips destructors and exit handlers. If the child dies before writing, read
    // gets no bytes and ms stays -1.
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        QElapsedTimer timer;
        timer.start();
        const bool ok = run();
        const double ms = ok ? static_cast<double>(timer.nsecsElapsed()) / 1e6 : -1;
        (void)!write(fds[1], &ms, sizeof ms);
        _exit(0);
    }
    close(fds[1]);
    double ms = -1;
    (void)!read(fds[0], &ms, sizeof ms);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return ms;
}

bool ready(benchmark::State& state)
{
    // A short file list means an import in the set-up failed.
    if (setUp().files.size() != fileCount()) {
        state.SkipWithError("the files could not be read");
        return false;
    }
    return true;
}

void BM_DataExport_Read(benchmark::State& state)
{
    if (!ready(state))
        return;
    // The check is that there are exactly fileCount() × kColumns values, i.e. 50,000 at full size.
    state.counters["first_ms"] = inFreshChild([] { return readValues().size() == size_t(fileCount()) * kColumns; });
    for (auto _ : state)
        benchmark::DoNotOptimize(readValues());
    state.counters["values"] = double(fileCount()) * kColumns;
}
BENCHMARK(BM_DataExport_Read)->Unit(benchmark::kMillisecond);

void BM_DataExport_BareLoop(benchmark::State& state)
{
    if (!ready(state))
        return;
    // The values are read before forking, so neither the child's first run nor the loop includes
    // the reading.
    readOnce();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bare.xlsx"));
    state.counters["first_ms"] = inFreshChild([&] { return bareLoop(path, dir.path()); });
    for (auto _ : state) {
        if (!bareLoop(path, dir.path())) {
            state.SkipWithError("the bare loop failed");
            break;
        }
    }
    state.counters["values"] = double(fileCount()) * kColumns;
}
BENCHMARK(BM_DataExport_BareLoop)->Unit(benchmark::kMillisecond);

void BM_DataExport_Export(benchmark::State& state)
{
    if (!ready(state))
        return;
    // The counts from the child's run are discarded; only its time comes back.
    const double first = inFreshChild([] {
        ExportCounts counts;
        return exportOnce(counts);
    });
    // A failed first export marks the case as skipped.
    if (first < 0)
        state.SkipWithError("the export failed");
    ExportCounts counts;
    QElapsedTimer timer;
    timer.start();
    qint64 runs = 0;
    for (auto _ : state) {
        ++runs;
        if (!exportOnce(counts)) {
            state.SkipWithError("the export failed");
            break;
        }
    }
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    state.counters["first_ms"] = first;
    state.counters["values"] = double(fileCount()) * kColumns;
    state.counters["status_texts_per_run"] = runs > 0 ? double(counts.texts) / double(runs) : 0;
    // Counts accumulate over every timed run, so each total is divided by the number of runs to
    // give a per-run figure. The timer spans the whole loop, so repaints per second is measured
    // against wall time across all runs.
    state.counters["repaints_per_run"] = runs > 0 ? double(counts.paints) / double(runs) : 0;
    state.counters["repaints_per_second"] = seconds > 0 ? double(counts.paints) / seconds : 0;
}
BENCHMARK(BM_DataExport_Export)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The options and the exports stay out of the user's folders.
    QTemporaryDir home;
    // The environment is set before the application object exists, so the options and the export
    // folder resolve inside the temporary home, which is removed when main returns.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    qputenv("XDG_DOCUMENTS_DIR", QFile::encodeName(home.path() + QStringLiteral("/Documents")));
    // The library removes its own flags from argc/argv first, so the application object sees only
    // what remains.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The options call and the desktop service are set up after the application object exists and
    // before any case runs.
    QCoreApplication application(argc, argv);
    App().Opts().SetOfficeDetected(false, true);
    SetDesktopService(std::make_shared<QuietExportOpener>());
    benchmark::RunSpecifiedBenchmarks();
    // Clears what an export left in the folder, then the session, before the application is
    // released.
    clearExportFolder();
    App().ClearSession();
    ReleaseApp();
    benchmark::Shutdown();
    return 0;
}
