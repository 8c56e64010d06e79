// What the import dialog pays to show a folder of data files, each beside a
// fair baseline measured in the same run:
//
// - Listing_FileFolder / Listing_BareDirIterator: listing 5,000 builder files
//   with the filter "|tzb|", against a bare QDirIterator listing that keeps
//   every entry's path, name, size and three times;
// - HeaderReads_3KB: header-only reads of the 5,000 files of 3 KB into one list
//   (added and accepting files already present, as the dialog reads), against
//   HeaderBaseline_3KB: the same listing plus open, read of the front bytes and
//   close of each file; HeaderReads_SecondPass lists the folder and reads them
//   again into the same list, where every file is already present, and
//   HeaderReads_SecondPass_ReadsOnly does the reads alone, over the listing
//   made before (the listing's own cost is Listing_FileFolder);
// - HeaderReads_8MB: 500 files of 8 MB (their tails are holes) against
//   HeaderReads_500x3KB, 500 files of 3 KB;
// - the *_FreshProcess cases: the first listing and the first header reads in a
//   fresh process (a child run of this program per measurement), what a user
//   waits for when the dialog first opens.
//
// - Import200_WithProgress / Import200_Plain: the whole import of 200 files of
//   the sample kinds through the file list, with the import-progress window
//   bound to the list (offscreen) against the same import without it; both
//   also as a first run in a fresh process.
//
// - with the gui: the import dialog, offscreen, over the 5,000 files:
//   Dialog_FirstScan (ScanFolder to "Ready...": header reads, rows, grouping by
//   date, column fit; the first run in this process as first_ms) and
//   Dialog_FirstScan_FreshProcess beside HeaderBaseline_3KB_FreshProcess;
//   Dialog_Revisit (the folder shown again, its headers kept); the longest
//   slice of the event loop as longest_slice_ms; Dialog_RegroupByDate beside
//   Dialog_RefillCells (FillGridRow for every row).
// - ticking in the dialog over the 5,000 files: Tick_SelectAllFolder ("Select
//   All Files in this folder" from the tree: the check, the ticks and the one
//   summary rebuild) and Tick_SyncMouseUp (a mouse-up sync over 5,000 ticked
//   rows with the summary), against Tick_SummaryBaseline, a text document
//   built straight from the same 5,000 summary lines, and
//   Tick_SummaryBaselineShown, that document also set into a shown text box of
//   the summary box's size, laid out and painted as the dialog's summary is;
//   each with first_ms and as a first run in a fresh process.
//
// Figures are reported, never asserted. The child mode is
// `bench_import_scan --child=<list|bare|headers|baseline|dialog|import|import-progress|tick-select|tick-sync|summary-baseline|summary-baseline-shown> <folder>`; it
// prints the nanoseconds of its work.
#include "BenchFirstPass.h"
#include "BenchSmoke.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/modDataFileFormat.h"
#include "foundation/clsStringList.h"
#include "import/clsFileFolder.h"
#include "support/DataFileBuilder.h"
#include "support/SampleFiles.h"
#ifdef SORVALA_BENCH_WITH_GUI
#include "import/frmFileImportProgress.h"
#include <QApplication>
#endif

#include <QDir>
#include <QDirIterator>
#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#ifdef SORVALA_BENCH_WITH_GUI
#include "import/frmImportFiles.h"
#include "platform/KeyedGrid.h"
#include "platform/modDialogServices.h"
#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#endif

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace sorvala;
using test::DataFileBuilder;

namespace {

const int kManyFiles = bench::Size(5000, 40);
const int kLargeFiles = bench::Size(500, 5);
const int kImportFiles = bench::Size(200, 6);
constexpr qint64 kLargeSize = 8LL * 1024 * 1024;
const QString kFilter = QStringLiteral("|tzb|");
std::string gSelf;

// Kept for the whole run and removed at exit with the temporary folder it owns.
struct ScanFolder
{
    QTemporaryDir dir;
    int files = 0;
    bool ready = false;
};

// `count` builder files of about 3 KB, each grown to `size` bytes with a hole
// when it is larger.
ScanFolder* MakeFolder(int count, qint64 size)
{
    auto* folder = new ScanFolder;
    DataFileBuilder builder(31);
    builder.AppendDataSet(DataFileBuilder::DataSet::Traverse(0, 8, 80.0F, 20.0F));
    const QByteArray bytes = builder.Build();
    for (int i = 0; i < count; ++i) {
        const QString path = folder->dir.filePath(QStringLiteral("run_%1.tzb").arg(i, 5, 10, QLatin1Char('0')));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return folder;
        if (size > bytes.size() && !f.resize(size))
            return folder;
    }
    folder->files = count;
    folder->ready = true;
    return folder;
}

// `count` files of the sample kinds, in turn.
ScanFolder* MakeSampleKindFolder(int count)
{
    auto* folder = new ScanFolder;
    const QList<test::SampleFile> samples = test::SampleFiles();
    for (int i = 0; i < count && !samples.isEmpty(); ++i) {
        const QString path = folder->dir.filePath(QStringLiteral("sample_%1.tzb").arg(i, 5, 10, QLatin1Char('0')));
        if (!samples[i % samples.size()].Builder.WriteTo(path))
            return folder;
    }
    folder->files = count;
    folder->ready = !samples.isEmpty();
    return folder;
}

const ScanFolder& SampleKindFiles()
{
    static const std::unique_ptr<ScanFolder> folder(MakeSampleKindFolder(kImportFiles));
    return *folder;
}

const ScanFolder& SmallFiles()
{
    static const std::unique_ptr<ScanFolder> folder(MakeFolder(kManyFiles, 0));
    return *folder;
}
const ScanFolder& FewSmallFiles()
{
    static const std::unique_ptr<ScanFolder> folder(MakeFolder(kLargeFiles, 0));
    return *folder;
}
const ScanFolder& LargeFiles()
{
    static const std::unique_ptr<ScanFolder> folder(MakeFolder(kLargeFiles, kLargeSize));
    return *folder;
}

qint32 ListWithFileFolder(const QString& folder)
{
    clsFileFolder listing;
    listing.LoadFolder(folder, kFilter);
    return listing.FileCount();
}

// The bare listing keeps what it lists, as the folder listing does: each file's
// path, name, size and three times.
struct BareEntry
{
    QString path;
    QString name;
    qint64 size = 0;
    QDateTime written;
    QDateTime read;
    QDateTime born;
};

qint32 ListBare(const QString& folder)
{
    std::vector<BareEntry> kept;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.suffix().compare(QLatin1String("tzb"), Qt::CaseInsensitive) != 0)
            continue;
        kept.push_back({info.filePath(), info.fileName(), info.size(), info.lastModified(), info.lastRead(),
                        info.birthTime()});
    }
    benchmark::DoNotOptimize(kept.data());
    return static_cast<qint32>(kept.size());
}

// Reads the header of each listed file into the list, as the dialog does:
// added, and a file already present is the result itself.
qint32 ReadListedHeaders(const clsFileFolder& listing, clsDataFileList& list)
{
    qint32 read = 0;
    for (qint32 i = 0; i < listing.FileCount(); ++i) {
        QString errText;
        std::shared_ptr<clsDataFile> file;
        if (list.ImportFile(listing.FileNameFull(i), true, errText, file, true, true))
            ++read;
    }
    return read;
}

// Lists the folder, then reads the headers.
qint32 ReadHeaders(const QString& folder, clsDataFileList& list)
{
    clsFileFolder listing;
    listing.LoadFolder(folder, kFilter);
    return ReadListedHeaders(listing, list);
}

// The first read of a process makes the application object and puts the folder
// at the top of the recent data folders (a settings write); neither belongs to
// the figures of the reads.
void PrepareReads(const QString& folder)
{
    clsFileFolder listing;
    listing.LoadFolder(folder, kFilter);
    if (listing.FileCount() == 0)
        return;
    clsDataFileList list;
    QString errText;
    std::shared_ptr<clsDataFile> file;
    list.ImportFile(listing.FileNameFull(0), true, errText, file, true, true);
    list.Master_ClearSession();
}

// The listing plus open, read of the front bytes and close of each file.
qint32 ReadFronts(const QString& folder)
{
    clsFileFolder listing;
    listing.LoadFolder(folder, kFilter);
    qint32 read = 0;
    for (qint32 i = 0; i < listing.FileCount(); ++i) {
        QFile f(listing.FileNameFull(i));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray front = f.read(kCurrentFrontSize);
        benchmark::DoNotOptimize(front.constData());
        if (!front.isEmpty())
            ++read;
    }
    return read;
}

bool Ready(benchmark::State& state, const ScanFolder& folder)
{
    if (folder.ready)
        return true;
    state.SkipWithError("the files could not be written");
    return false;
}

void Report(benchmark::State& state, int files)
{
    state.counters["files_per_s"] = benchmark::Counter(files, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["us_per_file"] = benchmark::Counter(
        static_cast<double>(files) / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void PrintNanoseconds(qint64 ns)
{
    char text[32];
    char* end = std::to_chars(text, text + 30, ns).ptr;
    *end++ = '\n';
    std::fwrite(text, 1, static_cast<size_t>(end - text), stdout);
}

// Imports every file of the folder into a new list, as the session imports
// them, with the progress window bound to the list or not; gives the number
// imported. The list is cleared outside the caller's timing.
qint32 ImportFolder(const QString& folder, bool withProgress, clsDataFileList& list)
{
    clsFileFolder listing;
    listing.LoadFolder(folder, kFilter);
    auto paths = std::make_shared<clsStringList>();
    for (qint32 i = 0; i < listing.FileCount(); ++i)
        paths->AddStr(listing.FileNameFull(i));
#ifdef SORVALA_BENCH_WITH_GUI
    std::unique_ptr<frmFileImportProgress> form;
    if (withProgress) {
        form = std::make_unique<frmFileImportProgress>();
        form->FormInit(std::shared_ptr<clsDataFileList>(&list, [](clsDataFileList*) {}));
    }
#else
    Q_UNUSED(withProgress)
#endif
    KeyedCollection<clsDataFile> added;
    return list.ImportFileList(paths, false, added, true);
}

#ifdef SORVALA_BENCH_WITH_GUI
qint64 DialogFirstScanNs(const QString& folder);
qint64 TickChildNs(const std::string& mode, const QString& folder);
#endif

int RunChild(const std::string& mode, const QString& folder)
{
    if (mode == "import" || mode == "import-progress") {
        PrepareReads(folder);
        QElapsedTimer timer;
        timer.start();
        clsDataFileList list;
        const qint32 count = ImportFolder(folder, mode == "import-progress", list);
        PrintNanoseconds(timer.nsecsElapsed());
        list.Master_ClearSession();
        return count > 0 ? 0 : 1;
    }
#ifdef SORVALA_BENCH_WITH_GUI
    if (mode == "dialog") {
        PrepareReads(folder);
        const qint64 ns = DialogFirstScanNs(folder);
        if (ns < 0)
            return 1;
        PrintNanoseconds(ns);
        return 0;
    }
    if (mode == "tick-select" || mode == "tick-sync" || mode == "summary-baseline"
        || mode == "summary-baseline-shown") {
        PrepareReads(folder);
        const qint64 ns = TickChildNs(mode, folder);
        if (ns < 0)
            return 1;
        PrintNanoseconds(ns);
        return 0;
    }
#endif
    if (mode == "headers")
        PrepareReads(folder);
    QElapsedTimer timer;
    timer.start();
    qint32 count = 0;
    if (mode == "list") {
        count = ListWithFileFolder(folder);
    } else if (mode == "bare") {
        count = ListBare(folder);
    } else if (mode == "headers") {
        clsDataFileList list;
        count = ReadHeaders(folder, list);
        PrintNanoseconds(timer.nsecsElapsed());
        list.Master_ClearSession();
        return count > 0 ? 0 : 1;
    } else if (mode == "baseline") {
        count = ReadFronts(folder);
    }
    PrintNanoseconds(timer.nsecsElapsed());
    return count > 0 ? 0 : 1;
}

void FreshProcess(benchmark::State& state, const char* mode, const ScanFolder& folder)
{
    if (!Ready(state, folder))
        return;
    for (auto _ : state) {
        QProcess child;
        child.start(QString::fromStdString(gSelf),
                    {QStringLiteral("--child=") + QString::fromLatin1(mode), folder.dir.path()});
        if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            state.SkipWithError("the child run failed");
            return;
        }
        bool ok = false;
        const qint64 ns = child.readAllStandardOutput().trimmed().toLongLong(&ok);
        if (!ok) {
            state.SkipWithError("the child printed no time");
            return;
        }
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
    }
    Report(state, folder.files);
}

// --- listing

void Listing_FileFolder(benchmark::State& state)
{
    if (!Ready(state, SmallFiles()))
        return;
    for (auto _ : state) {
        if (ListWithFileFolder(SmallFiles().dir.path()) != SmallFiles().files) {
            state.SkipWithError("the listing missed files");
            return;
        }
    }
    Report(state, SmallFiles().files);
}
BENCHMARK(Listing_FileFolder)->Unit(benchmark::kMillisecond);

void Listing_BareDirIterator(benchmark::State& state)
{
    if (!Ready(state, SmallFiles()))
        return;
    for (auto _ : state) {
        if (ListBare(SmallFiles().dir.path()) != SmallFiles().files) {
            state.SkipWithError("the listing missed files");
            return;
        }
    }
    Report(state, SmallFiles().files);
}
BENCHMARK(Listing_BareDirIterator)->Unit(benchmark::kMillisecond);

void Listing_FileFolder_FreshProcess(benchmark::State& state) { FreshProcess(state, "list", SmallFiles()); }
BENCHMARK(Listing_FileFolder_FreshProcess)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
void Listing_BareDirIterator_FreshProcess(benchmark::State& state) { FreshProcess(state, "bare", SmallFiles()); }
BENCHMARK(Listing_BareDirIterator_FreshProcess)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// --- header reads

void HeaderReads(benchmark::State& state, const ScanFolder& folder)
{
    if (!Ready(state, folder))
        return;
    PrepareReads(folder.dir.path());
    for (auto _ : state) {
        clsDataFileList list;
        if (ReadHeaders(folder.dir.path(), list) != folder.files) {
            state.SkipWithError("a header did not read");
            return;
        }
        state.PauseTiming();
        list.Master_ClearSession();
        state.ResumeTiming();
    }
    Report(state, folder.files);
}

void HeaderReads_3KB(benchmark::State& state) { HeaderReads(state, SmallFiles()); }
BENCHMARK(HeaderReads_3KB)->Unit(benchmark::kMillisecond);

void HeaderBaseline_3KB(benchmark::State& state)
{
    if (!Ready(state, SmallFiles()))
        return;
    for (auto _ : state) {
        if (ReadFronts(SmallFiles().dir.path()) != SmallFiles().files) {
            state.SkipWithError("a front did not read");
            return;
        }
    }
    Report(state, SmallFiles().files);
}
BENCHMARK(HeaderBaseline_3KB)->Unit(benchmark::kMillisecond);

void HeaderReads_SecondPass(benchmark::State& state)
{
    if (!Ready(state, SmallFiles()))
        return;
    clsDataFileList list;
    if (ReadHeaders(SmallFiles().dir.path(), list) != SmallFiles().files) {
        state.SkipWithError("a header did not read");
        return;
    }
    for (auto _ : state) {
        if (ReadHeaders(SmallFiles().dir.path(), list) != SmallFiles().files) {
            state.SkipWithError("a file was not found again");
            break;
        }
    }
    list.Master_ClearSession();
    Report(state, SmallFiles().files);
}
BENCHMARK(HeaderReads_SecondPass)->Unit(benchmark::kMillisecond);

// The same second pass over a folder already listed: the reads alone.
void HeaderReads_SecondPass_ReadsOnly(benchmark::State& state)
{
    if (!Ready(state, SmallFiles()))
        return;
    clsFileFolder listing;
    listing.LoadFolder(SmallFiles().dir.path(), kFilter);
    clsDataFileList list;
    if (ReadListedHeaders(listing, list) != SmallFiles().files) {
        state.SkipWithError("a header did not read");
        return;
    }
    for (auto _ : state) {
        if (ReadListedHeaders(listing, list) != SmallFiles().files) {
            state.SkipWithError("a file was not found again");
            break;
        }
    }
    list.Master_ClearSession();
    Report(state, SmallFiles().files);
}
BENCHMARK(HeaderReads_SecondPass_ReadsOnly)->Unit(benchmark::kMillisecond);

void HeaderReads_3KB_FreshProcess(benchmark::State& state) { FreshProcess(state, "headers", SmallFiles()); }
BENCHMARK(HeaderReads_3KB_FreshProcess)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
void HeaderBaseline_3KB_FreshProcess(benchmark::State& state) { FreshProcess(state, "baseline", SmallFiles()); }
BENCHMARK(HeaderBaseline_3KB_FreshProcess)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void HeaderReads_8MB(benchmark::State& state) { HeaderReads(state, LargeFiles()); }
BENCHMARK(HeaderReads_8MB)->Unit(benchmark::kMillisecond);
void HeaderReads_500x3KB(benchmark::State& state) { HeaderReads(state, FewSmallFiles()); }
BENCHMARK(HeaderReads_500x3KB)->Unit(benchmark::kMillisecond);
void HeaderReads_8MB_FreshProcess(benchmark::State& state) { FreshProcess(state, "headers", LargeFiles()); }
BENCHMARK(HeaderReads_8MB_FreshProcess)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// --- whole imports, with and without the progress window

void Import200(benchmark::State& state, bool withProgress)
{
    const ScanFolder& folder = SampleKindFiles();
    if (!Ready(state, folder))
        return;
    PrepareReads(folder.dir.path());
    bench::FirstPass first;
    for (auto _ : state) {
        first.Start();
        clsDataFileList list;
        const qint32 count = ImportFolder(folder.dir.path(), withProgress, list);
        first.Stop(state);
        state.PauseTiming();
        list.Master_ClearSession();
        state.ResumeTiming();
        if (count != folder.files) {
            state.SkipWithError("a file did not import");
            return;
        }
    }
    Report(state, folder.files);
}

#ifdef SORVALA_BENCH_WITH_GUI
void Import200_WithProgress(benchmark::State& state) { Import200(state, true); }
BENCHMARK(Import200_WithProgress)->Unit(benchmark::kMillisecond);
void Import200_WithProgress_FreshProcess(benchmark::State& state)
{
    FreshProcess(state, "import-progress", SampleKindFiles());
}
BENCHMARK(Import200_WithProgress_FreshProcess)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
#endif
void Import200_Plain(benchmark::State& state) { Import200(state, false); }
BENCHMARK(Import200_Plain)->Unit(benchmark::kMillisecond);
void Import200_Plain_FreshProcess(benchmark::State& state) { FreshProcess(state, "import", SampleKindFiles()); }
BENCHMARK(Import200_Plain_FreshProcess)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

#ifdef SORVALA_BENCH_WITH_GUI
// --- the import dialog

// Waits in the event loop until the dialog's scan is ready; false after a minute.
bool WaitReady(frmImportFiles& dialog)
{
    QElapsedTimer limit;
    limit.start();
    while (!dialog.ScanReady()) {
        if (limit.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// A dialog opened on the folder, sorted by date descending, as it first shows.
std::unique_ptr<frmImportFiles> OpenDialog(const QString& folder)
{
    clsApplicationOptions& opts = Services().Opts();
    opts.Import_StartFolder(folder);
    opts.Import_ImportFileData(true);
    opts.Import_ColumnSortIndex(6);
    opts.Import_ColumnSortOrder(6, 2);
    ImportDialogHost host;
    host.nearestFolder = [](const QString& p) { return p; };
    auto dialog = std::make_unique<frmImportFiles>(std::move(host));
    dialog->LoadOptions();
    dialog->InitialiseDialog();
    dialog->resize(900, 640);
    return dialog;
}

// The first ScanFolder of a new dialog to "Ready..." (shown: the first show scans).
qint64 DialogFirstScanNs(const QString& folder)
{
    auto dialog = OpenDialog(folder);
    QElapsedTimer timer;
    timer.start();
    dialog->show();
    if (!WaitReady(*dialog))
        return -1;
    const qint64 ns = timer.nsecsElapsed();
    return dialog->grdFilesImport()->Rows() > 0 ? ns : -1;
}

void Dialog_FirstScan(benchmark::State& state)
{
    if (!Ready(state, SmallFiles()))
        return;
    PrepareReads(SmallFiles().dir.path());
    static bench::FirstPass first;
    qint64 longest = 0;
    for (auto _ : state) {
        auto dialog = OpenDialog(SmallFiles().dir.path());
        first.Start();
        dialog->show();
        if (!WaitReady(*dialog)) {
            state.SkipWithError("the scan did not finish");
            return;
        }
        first.Stop(state);
        longest = std::max(longest, dialog->LongestSliceMs());
        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
    state.counters["longest_slice_ms"] = static_cast<double>(longest);
    Report(state, SmallFiles().files);
}
BENCHMARK(Dialog_FirstScan)->Unit(benchmark::kMillisecond);

void Dialog_FirstScan_FreshProcess(benchmark::State& state) { FreshProcess(state, "dialog", SmallFiles()); }
BENCHMARK(Dialog_FirstScan_FreshProcess)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The folder shown again in the same dialog: the headers read before serve.
void Dialog_Revisit(benchmark::State& state)
{
    if (!Ready(state, SmallFiles()))
        return;
    auto dialog = OpenDialog(SmallFiles().dir.path());
    dialog->show();
    if (!WaitReady(*dialog)) {
        state.SkipWithError("the scan did not finish");
        return;
    }
    const QString other = FewSmallFiles().dir.path();
    qint64 longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dialog->ScanFolder(other);
        WaitReady(*dialog);
        state.ResumeTiming();
        dialog->ScanFolder(SmallFiles().dir.path());
        if (!WaitReady(*dialog)) {
            state.SkipWithError("the scan did not finish");
            return;
        }
        longest = std::max(longest, dialog->LongestSliceMs());
    }
    state.counters["longest_slice_ms"] = static_cast<double>(longest);
    Report(state, SmallFiles().files);
}
BENCHMARK(Dialog_Revisit)->Unit(benchmark::kMillisecond);

void Dialog_RegroupByDate(benchmark::State& state)
{
    if (!Ready(state, SmallFiles()))
        return;
    auto dialog = OpenDialog(SmallFiles().dir.path());
    dialog->show();
    if (!WaitReady(*dialog)) {
        state.SkipWithError("the scan did not finish");
        return;
    }
    for (auto _ : state)
        dialog->DoGroupIndex(false);
    Report(state, SmallFiles().files);
}
BENCHMARK(Dialog_RegroupByDate)->Unit(benchmark::kMillisecond);

// The baseline of a regroup: writing every file row's cells again.
void Dialog_RefillCells(benchmark::State& state)
{
    if (!Ready(state, SmallFiles()))
        return;
    auto dialog = OpenDialog(SmallFiles().dir.path());
    dialog->show();
    if (!WaitReady(*dialog)) {
        state.SkipWithError("the scan did not finish");
        return;
    }
    clsFileFolder listing;
    listing.LoadFolder(SmallFiles().dir.path(), kFilter);
    clsDataFileList list;
    std::vector<std::shared_ptr<clsDataFile>> files;
    for (qint32 i = 0; i < listing.FileCount(); ++i) {
        QString errText;
        std::shared_ptr<clsDataFile> file;
        if (list.ImportFile(listing.FileNameFull(i), true, errText, file, true, true))
            files.push_back(file);
    }
    KeyedGrid& grid = *dialog->grdFilesImport();
    for (auto _ : state) {
        const bool redraw = grid.Redraw();
        grid.Redraw(false);
        qint32 row = 0;
        for (const auto& file : files)
            dialog->FillGridRow(++row, *file);
        grid.Redraw(redraw);
    }
    list.Master_ClearSession();
    Report(state, static_cast<int>(files.size()));
}
BENCHMARK(Dialog_RefillCells)->Unit(benchmark::kMillisecond);

// --- ticking and the session summary

// The folder question ("select all 5,000 files?") is answered Yes.
class BenchAnswerYes : public IMessageBoxService {
public:
    qint32 MsgBox(const QString&, qint32, const QString&) override { return vbYes; }
};

// Runs the event loop until the summary asked for is built.
void SettleSummary(frmImportFiles& dialog)
{
    while (dialog.SummaryPending())
        QCoreApplication::processEvents();
}

// Runs what the window has queued (its layout once the scan has ended, its
// repaints), so that a measured action starts from a window at rest, as a
// user's click does. Nothing is waited for: the runs stay back to back, as
// the baseline's are.
void LetWindowSettle()
{
    QAbstractEventDispatcher* const dispatcher = QAbstractEventDispatcher::instance();
    for (int i = 0; i < 50 && dispatcher && dispatcher->processEvents(QEventLoop::AllEvents); ++i) {
    }
}

// The dialog shown over the folder, its scan ready and nothing ticked.
std::unique_ptr<frmImportFiles> OpenTickDialog(const QString& folder)
{
    SetMessageBoxService(std::make_shared<BenchAnswerYes>());
    auto dialog = OpenDialog(folder);
    dialog->show();
    if (!WaitReady(*dialog))
        return nullptr;
    SettleSummary(*dialog);
    LetWindowSettle();
    return dialog;
}

void UntickAll(frmImportFiles& dialog)
{
    for (const QString& path : dialog.SelectedFiles())
        dialog.RemoveFileFromSelection(path, false);
    dialog.UpdateSummary();
    SettleSummary(dialog);
    LetWindowSettle();
}

// "Select All Files in this folder" from the folder tree: the check (which
// lists the folder and counts), the ticks, and the one summary rebuild.
qint64 SelectAllFolderNs(frmImportFiles& dialog, const QString& folder)
{
    QElapsedTimer timer;
    timer.start();
    bool cancel = false;
    dialog.SelectAllFilesCheck(folder, false, cancel);
    if (!cancel)
        dialog.SelectAllSingleFolder(folder);
    SettleSummary(dialog);
    return timer.nsecsElapsed();
}

// A mouse-up over the grid of ticked rows: the sync and the summary.
qint64 SyncNs(frmImportFiles& dialog)
{
    QElapsedTimer timer;
    timer.start();
    dialog.SyncSelectionFromGrid();
    SettleSummary(dialog);
    return timer.nsecsElapsed();
}

// The same lines the summary shows, as plain text.
QStringList SummaryLinesOf(const QString& folder)
{
    clsFileFolder listing;
    listing.LoadFolder(folder, kFilter);
    QStringList names;
    for (qint32 i = 0; i < listing.FileCount(); ++i)
        names << listing.FileName(i);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    QStringList lines{QStringLiteral("New Files that are to be Imported (%1 Files)").arg(names.size()),
                      QStringLiteral("     ") + folder + u'/'};
    qint32 number = 0;
    for (const QString& name : std::as_const(names))
        lines << QStringLiteral("       ") + QString::number(++number) + QStringLiteral(". \t") + name;
    return lines;
}

// The summary's lines as plain blocks, one insert each.
void WriteLines(QTextDocument& document, const QStringList& lines)
{
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(lines[i]);
    }
    cursor.endEditBlock();
}

// The baseline: a document built straight from the summary's lines.
qint64 BaselineDocumentNs(const QStringList& lines)
{
    QElapsedTimer timer;
    timer.start();
    auto document = std::make_unique<QTextDocument>();
    WriteLines(*document, lines);
    const qint64 ns = timer.nsecsElapsed();
    return document->blockCount() == lines.size() ? ns : -1;
}

// The baseline as the dialog's rebuild is measured: the same document set into
// a shown text box of the summary box's size and the events run once, so that
// it is laid out and painted too.
qint64 BaselineShownNs(const QStringList& lines, QTextBrowser& box)
{
    QElapsedTimer timer;
    timer.start();
    auto* document = new QTextDocument(&box);
    WriteLines(*document, lines);
    // The box deletes the document it made itself; one of ours is deleted
    // here (whose it is is asked before the swap).
    QTextDocument* const previous = box.document();
    const bool deletePrevious = previous && previous->parent() == &box;
    box.setDocument(document);
    QCoreApplication::processEvents();
    const qint64 ns = timer.nsecsElapsed();
    if (deletePrevious)
        delete previous;
    return document->blockCount() == lines.size() ? ns : -1;
}

// A shown box of the size the dialog gives its summary box.
std::unique_ptr<QTextBrowser> OpenBaselineBox(const QString& folder)
{
    QSize size(400, 300);
    if (auto dialog = OpenTickDialog(folder)) {
        if (const auto* own = dialog->findChild<QTextBrowser*>())
            size = own->size();
    }
    auto box = std::make_unique<QTextBrowser>();
    box->resize(size);
    box->show();
    QCoreApplication::processEvents();
    return box;
}

qint64 TickChildNs(const std::string& mode, const QString& folder)
{
    if (mode == "summary-baseline")
        return BaselineDocumentNs(SummaryLinesOf(folder));
    if (mode == "summary-baseline-shown") {
        const QStringList lines = SummaryLinesOf(folder);
        const auto box = OpenBaselineBox(folder);
        return BaselineShownNs(lines, *box);
    }
    auto dialog = OpenTickDialog(folder);
    if (!dialog)
        return -1;
    if (mode == "tick-select")
        return SelectAllFolderNs(*dialog, folder);
    SelectAllFolderNs(*dialog, folder);
    return dialog->SelectedFiles().size() == kManyFiles ? SyncNs(*dialog) : -1;
}

void Tick_SelectAllFolder(benchmark::State& state)
{
    if (!Ready(state, SmallFiles()))
        return;
    const QString folder = SmallFiles().dir.path();
    auto dialog = OpenTickDialog(folder);
    if (!dialog) {
        state.SkipWithError("the scan did not finish");
        return;
    }
    static bench::FirstPass first;
    for (auto _ : state) {
        state.PauseTiming();
        UntickAll(*dialog);
        state.ResumeTiming();
        first.Start();
        const qint64 ns = SelectAllFolderNs(*dialog, folder);
        first.Stop(state);
        benchmark::DoNotOptimize(ns);
    }
    if (dialog->SelectedFiles().size() != SmallFiles().files)
        state.SkipWithError("not every file was ticked");
    Report(state, SmallFiles().files);
}
BENCHMARK(Tick_SelectAllFolder)->Unit(benchmark::kMillisecond);

void Tick_SyncMouseUp(benchmark::State& state)
{
    if (!Ready(state, SmallFiles()))
        return;
    const QString folder = SmallFiles().dir.path();
    auto dialog = OpenTickDialog(folder);
    if (!dialog) {
        state.SkipWithError("the scan did not finish");
        return;
    }
    SelectAllFolderNs(*dialog, folder);
    static bench::FirstPass first;
    for (auto _ : state) {
        first.Start();
        SyncNs(*dialog);
        first.Stop(state);
    }
    if (dialog->SelectedFiles().size() != SmallFiles().files)
        state.SkipWithError("the ticks were lost");
    Report(state, SmallFiles().files);
}
BENCHMARK(Tick_SyncMouseUp)->Unit(benchmark::kMillisecond);

void Tick_SummaryBaseline(benchmark::State& state)
{
    if (!Ready(state, SmallFiles()))
        return;
    const QStringList lines = SummaryLinesOf(SmallFiles().dir.path());
    static bench::FirstPass first;
    for (auto _ : state) {
        first.Start();
        if (BaselineDocumentNs(lines) < 0) {
            state.SkipWithError("the document lost lines");
            return;
        }
        first.Stop(state);
    }
    Report(state, SmallFiles().files);
}
BENCHMARK(Tick_SummaryBaseline)->Unit(benchmark::kMillisecond);

void Tick_SummaryBaselineShown(benchmark::State& state)
{
    if (!Ready(state, SmallFiles()))
        return;
    const QStringList lines = SummaryLinesOf(SmallFiles().dir.path());
    const auto box = OpenBaselineBox(SmallFiles().dir.path());
    static bench::FirstPass first;
    for (auto _ : state) {
        first.Start();
        if (BaselineShownNs(lines, *box) < 0) {
            state.SkipWithError("the document lost lines");
            return;
        }
        first.Stop(state);
    }
    Report(state, SmallFiles().files);
}
BENCHMARK(Tick_SummaryBaselineShown)->Unit(benchmark::kMillisecond);

void Tick_SelectAllFolder_FreshProcess(benchmark::State& state) { FreshProcess(state, "tick-select", SmallFiles()); }
BENCHMARK(Tick_SelectAllFolder_FreshProcess)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
void Tick_SyncMouseUp_FreshProcess(benchmark::State& state) { FreshProcess(state, "tick-sync", SmallFiles()); }
BENCHMARK(Tick_SyncMouseUp_FreshProcess)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
void Tick_SummaryBaseline_FreshProcess(benchmark::State& state)
{
    FreshProcess(state, "summary-baseline", SmallFiles());
}
BENCHMARK(Tick_SummaryBaseline_FreshProcess)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
void Tick_SummaryBaselineShown_FreshProcess(benchmark::State& state)
{
    FreshProcess(state, "summary-baseline-shown", SmallFiles());
}
BENCHMARK(Tick_SummaryBaselineShown_FreshProcess)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char** argv)
{
    // The reads put their folder at the top of the recent data folders: the
    // settings they write go to the test locations, not the user's.
    QStandardPaths::setTestModeEnabled(true);
#ifdef SORVALA_BENCH_WITH_GUI
    // The progress window is shown, off any screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
#endif
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--child=", 8) == 0 && i + 1 < argc)
            return RunChild(std::string(argv[i] + 8), QString::fromLocal8Bit(argv[i + 1]));
    }
    gSelf = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath().toStdString();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
