// One value-table cell of a text variable: the file names of one series of 500
// and of 2,000 files (imported into the session in a shuffled order, a point
// per file), as the table asks the series for it. Beside it in the same run
// the same cell the way it was made before: the files kept once by reading
// the collection for each, and the string list's old listing (a distinct add
// that read the whole list for each text, then a selection sort comparing two
// fresh lower-case copies per comparison); and the floor: the files' values
// gathered without a listing. Four times the files should cost about four
// times as much, not sixteen. "first_ms" is the first cell in the process.
#include "BenchSmoke.h"
#include "BenchTempFolder.h"
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataSet.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "model/clsDataPoint.h"
#include "model/clsDataPointList.h"
#include "series/clsSeries.h"
#include "series/clsSeriesPoint.h"
#include "support/DataFileBuilder.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>

using namespace sorvala;
using test::DataFileBuilder;

namespace {

constexpr qint32 kFileNames = 15;
const QString kSeparator = QStringLiteral(", ");

// Names as a laboratory gives them: material, batch and run, the batch and
// run numbers unpadded, some materials written in lower case.
QString FileName(qint32 i)
{
    static const char* const kMaterials[] = {"Lactose 200M", "MCC PH102", "maize starch", "Talc", "mg stearate"};
    return QStringLiteral("%1 B%2 run %3").arg(QLatin1String(kMaterials[i % 5])).arg(i / 5 % 40 + 1).arg(i / 200 + 1);
}

const qint32 kSmall = bench::Size(500, 20);
const qint32 kLarge = bench::Size(2000, 80);

// The session: the files written and imported in a shuffled order, with their
// master data points.
struct Session {
    QTemporaryDir dir;
    QList<std::shared_ptr<clsDataFile>> files; // in the order of their import
    std::map<qint32, std::unique_ptr<clsSeries>> series;
};

Session* MakeSession()
{
    InitLanguageStrings();
    App();
    auto* s = new Session;
    DataFileBuilder b(31);
    b.AppendDataSet(DataFileBuilder::DataSet::Traverse(0, 20, 90.0F, 30.0F));
    b.AppendEndOfFile();
    QList<qint32> order;
    for (qint32 i = 0; i < kLarge; ++i)
        order.append(i);
    QRandomGenerator random(142);
    for (qint32 i = kLarge - 1; i > 0; --i)
        order.swapItemsAt(i, random.bounded(i + 1));
    auto items = std::make_shared<clsStringList>();
    for (const qint32 i : order) {
        const QString path = s->dir.filePath(FileName(i) + QStringLiteral(".tzb"));
        if (!b.WriteTo(path))
            return nullptr;
        items->AddStr(path);
    }
    KeyedCollection<clsDataFile> added;
    if (App().DataFileList()->ImportFileList(items, false, added, true) != kLarge)
        return nullptr;
    KeyedCollection<clsDataPoint> points;
    App().DataPointList()->Master_ProcessDataFilesAdded(added, points);
    for (const auto& file : added)
        s->files.append(file);
    return s;
}

// A series of a point per file of the first files imported, each point holding
// the file's step.
const clsSeries* SeriesOf(qint32 fileCount)
{
    static Session* session = MakeSession();
    if (!session || session->files.size() < fileCount)
        return nullptr;
    auto& series = session->series[fileCount];
    if (!series) {
        series = std::make_unique<clsSeries>();
        for (qint32 f = 0; f < fileCount; ++f) {
            std::shared_ptr<clsDataPoint> dataPoint;
            if (!App().DataPointList()->FindDataPoint_FromDataSet(session->files[f]->DSList().Item(1).get(),
                                                                 dataPoint))
                return nullptr;
            auto point = std::make_shared<clsSeriesPoint>();
            series->AppendPoint(point);
            point->AddDataPoint(dataPoint);
        }
    }
    return series.get();
}

// The cell as the table asks for it.
[[gnu::noinline]] QString NewCell(const clsSeries& series)
{
    qint32 kind = 0, count = 0;
    float average = 0.0F, deviation = 0.0F;
    bool grouped = false, failed = false;
    QString listing;
    return series.DFVariable_Idx(kFileNames, QString(), kind, count, average, deviation, grouped, listing, kSeparator,
                                 failed);
}

// The files' values, gathered as the cell gathers them: each file of the
// series once, in the order its points reach it.
QList<clsSeries::FileVariableValue> Values(const QList<const clsDataFile*>& files, const clsSeries& series)
{
    QList<clsSeries::FileVariableValue> values;
    for (const clsDataFile* file : files) {
        clsSeries::FileVariableValue value;
        bool grouped = false;
        file->DFVariable_Idx(kFileNames, QString(), grouped, value.Kind, value.InError, series.UIDNumber(), value.Text);
        value.FileName = file->DFNameNoExt();
        values.append(value);
    }
    return values;
}

QList<const clsDataFile*> FilesMet(const clsSeries& series)
{
    QList<const clsDataFile*> files;
    QSet<const clsDataFile*> seen;
    for (const auto& point : series.PointCollection()) {
        for (const auto& dataPoint : point->DataPointCollection()) {
            const clsDataFile* file = dataPoint->DataFile();
            if (file != nullptr && !seen.contains(file)) {
                seen.insert(file);
                files.append(file);
            }
        }
    }
    return files;
}

// The files as the cell had them before: added to a collection that was read
// for each file to keep it once.
QList<const clsDataFile*> OldFilesMet(const clsSeries& series)
{
    KeyedCollection<clsDataFile> collection;
    series.AddDataFileListToColl(collection);
    QList<const clsDataFile*> files;
    for (const auto& file : collection)
        files.append(file.get());
    return files;
}

// The old algorithm, as the string list had it: an item per distinct text,
// found by reading the list from the start; sorted by taking the first
// smallest of what remains, comparing lower-case copies in the user's
// collation; joined, empty texts left out.
struct OldItem {
    QString Value;
    qint32 count = 0;
    qint32 ValID = 0;
    QString Units;
    bool Selected = false;
};

QString OldListing(const QList<clsSeries::FileVariableValue>& values)
{
    QList<std::shared_ptr<OldItem>> items;
    for (const auto& value : values) {
        std::shared_ptr<OldItem> found;
        for (const auto& item : std::as_const(items)) {
            if (item->Value.compare(value.Text, Qt::CaseInsensitive) == 0) {
                found = item;
                break;
            }
        }
        if (found) {
            ++found->count;
        } else {
            auto item = std::make_shared<OldItem>();
            item->Value = value.Text;
            item->count = 1;
            items.append(item);
        }
    }
    QList<std::shared_ptr<OldItem>> remaining = items;
    QList<std::shared_ptr<OldItem>> sorted;
    sorted.reserve(remaining.size());
    while (!remaining.isEmpty()) {
        qsizetype candidate = 0;
        for (qsizetype i = 1; i < remaining.size(); ++i) {
            if (remaining[i] == remaining[candidate])
                continue;
            if (QString::localeAwareCompare(remaining[i]->Value.toLower(), remaining[candidate]->Value.toLower()) < 0)
                candidate = i;
        }
        sorted.append(remaining.takeAt(candidate));
    }
    QString result;
    for (const auto& item : std::as_const(sorted)) {
        if (item->Value.isEmpty())
            continue;
        if (!result.isEmpty())
            result += kSeparator;
        result += item->Value;
    }
    return result;
}

[[gnu::noinline]] QString OldCell(const clsSeries& series)
{
    return OldListing(Values(OldFilesMet(series), series));
}

// The floor: the values alone, without a listing.
[[gnu::noinline]] qint64 ValuesOnly(const clsSeries& series)
{
    qint64 length = 0;
    for (const auto& value : Values(FilesMet(series), series))
        length += value.Text.size();
    return length;
}

void Run(benchmark::State& state, const std::function<qint64(const clsSeries&)>& cell)
{
    const qint32 fileCount = static_cast<qint32>(state.range(0));
    const clsSeries* series = SeriesOf(fileCount);
    if (!series) {
        state.SkipWithError("the session could not be set up");
        return;
    }
    // Both listings show every file, the same way.
    const QString listed = NewCell(*series);
    if (listed != OldCell(*series) || listed.count(kSeparator) != fileCount - 1) {
        state.SkipWithError("the cell does not list every file as the old listing did");
        return;
    }
    bool first = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(cell(*series));
        if (first) {
            state.counters["first_ms"] = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            first = false;
        }
    }
    state.counters["files"] = fileCount;
}

void BM_FileNameCell(benchmark::State& state)
{
    Run(state, [](const clsSeries& series) { return NewCell(series).size(); });
}

void BM_FileNameCellOldListing(benchmark::State& state)
{
    Run(state, [](const clsSeries& series) { return OldCell(series).size(); });
}

void BM_FileNameValuesOnly(benchmark::State& state)
{
    Run(state, [](const clsSeries& series) { return ValuesOnly(series); });
}

// The string list itself, as its other callers use it: the same names added
// once each (AddStr without repeats) and sorted (SortAlpa), beside the old
// algorithm over the same texts.
QList<clsSeries::FileVariableValue> NameValues(qint32 fileCount)
{
    QList<clsSeries::FileVariableValue> values;
    for (qint32 i = 0; i < fileCount; ++i)
        values.append({FileName((i * 7919) % fileCount), 4, false, QString()});
    return values;
}

[[gnu::noinline]] QString ListAddAndSort(const QList<clsSeries::FileVariableValue>& values)
{
    clsStringList list;
    for (const auto& value : values)
        list.AddStr(value.Text, true);
    list.SortAlpa();
    return list.GetStringList(false, kSeparator);
}

void ListRun(benchmark::State& state, const std::function<QString(const QList<clsSeries::FileVariableValue>&)>& body)
{
    const auto values = NameValues(static_cast<qint32>(state.range(0)));
    if (ListAddAndSort(values) != OldListing(values)) {
        state.SkipWithError("the list does not list the names as the old algorithm did");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(body(values));
    state.counters["texts"] = static_cast<double>(values.size());
}

void BM_StringListAddAndSort(benchmark::State& state)
{
    ListRun(state, ListAddAndSort);
}

void BM_StringListAddAndSortOld(benchmark::State& state)
{
    ListRun(state, OldListing);
}

BENCHMARK(BM_StringListAddAndSort)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringListAddAndSortOld)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileNameCell)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileNameCellOldListing)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileNameValuesOnly)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The files lie in the benchmark's own temporary folder, which goes at the
    // end with all it holds.
    const bench::PrivateTempFolder temporary;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    App().DataPointList()->Master_ClearSession();
    App().DataFileList()->Master_ClearSession();
    ReleaseApp();
    benchmark::Shutdown();
    return 0;
}
