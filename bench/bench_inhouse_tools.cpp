// The in-house tools on large inputs, each beside a floor of the same run:
// - the XML viewer opening an element of 25,000 and of 50,000 children, beside
//   filling a plain QTreeWidget with the same texts;
// - the system report collected on this machine and written, beside writing the
//   same report from fixed facts (what collecting costs);
// - the data-file editor over 200 data files (backup, checked rewrite, log line),
//   beside copying the same files.
// "first_ms" is the first pass of each case in this process; the others are warm.
#include "BenchFirstPass.h"
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "foundation/clsSaveFile.h"
#include "support/DataFileBuilder.h"
#include "tools/frm_KX_ExploreXMLNode.h"
#include "tools/modDebug.h"
#include "tools/modKXEditFileInfo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

using namespace sorvala;
using bench::FirstPass;

namespace {

const int kSmallChildren = bench::Size(25000, 500);
const int kLargeChildren = bench::Size(50000, 1000);
const int kEditorFiles = bench::Size(200, 5);

QTemporaryDir& benchFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// A session-like file whose one element holds `children` items with an
// attribute and a text each.
QString xmlWithChildren(int children)
{
    const QString path = benchFolder().filePath(QStringLiteral("children-%1.xml").arg(children));
    if (QFile::exists(path))
        return path;
    QByteArray text = "<Session><Session_Data><List>";
    for (int i = 0; i < children; ++i)
        text += "<Item n=\"" + QByteArray::number(i) + "\">value " + QByteArray::number(i) + "</Item>";
    text += "</List></Session_Data></Session>";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

void XmlViewerExpand(benchmark::State& state)
{
    static FirstPass first[2];
    const int children = static_cast<int>(state.range(0));
    const QString path = xmlWithChildren(children);
    // Each pass gets a new window; the last one is closed outside the timing.
    std::unique_ptr<frm_KX_ExploreXMLNode> form;
    for (auto _ : state) {
        state.PauseTiming();
        form = std::make_unique<frm_KX_ExploreXMLNode>();
        form->LoadPane(0, path, QStringLiteral("Current Session File"));
        QTreeWidgetItem* data = form->tvwXml(0)->topLevelItem(0)->child(0);
        data->setExpanded(true);
        QTreeWidgetItem* list = data->child(0);
        state.ResumeTiming();
        first[children == kLargeChildren].Start();
        form->NodeExpand(0, list);
        first[children == kLargeChildren].Stop(state);
        if (list->childCount() != children)
            state.SkipWithError("the element did not open whole");
    }
    form.reset(); // after the loop: not timed
}
BENCHMARK(XmlViewerExpand)->Arg(kSmallChildren)->Arg(kLargeChildren)->Unit(benchmark::kMillisecond);

// The floor: the same texts as plain items, added in one step.
void TreeWidgetFill(benchmark::State& state)
{
    static FirstPass first[2];
    const int children = static_cast<int>(state.range(0));
    std::unique_ptr<QTreeWidget> tree;
    for (auto _ : state) {
        state.PauseTiming();
        tree = std::make_unique<QTreeWidget>();
        auto* parent = new QTreeWidgetItem(QStringList(QStringLiteral("List")));
        tree->addTopLevelItem(parent);
        state.ResumeTiming();
        first[children == kLargeChildren].Start();
        QList<QTreeWidgetItem*> items;
        items.reserve(children);
        for (int i = 0; i < children; ++i)
            items.append(new QTreeWidgetItem(QStringList(QStringLiteral("Item"))));
        parent->addChildren(items);
        first[children == kLargeChildren].Stop(state);
    }
    tree.reset();
}
BENCHMARK(TreeWidgetFill)->Arg(kSmallChildren)->Arg(kLargeChildren)->Unit(benchmark::kMillisecond);

SystemReportFacts fixedFacts()
{
    SystemReportFacts f;
    f.Now = QDateTime(QDate(2026, 12, 14), QTime(10, 0, 0), Qt::UTC);
    f.ExeName = QStringLiteral("sorvala");
    for (int i = 0; i < 12; ++i) {
        SystemReportDrive d;
        d.Root = QStringLiteral("/mnt/d%1").arg(i);
        d.DriveType = 2;
        d.IsReady = true;
        d.FileSystem = QStringLiteral("ext4");
        d.TotalSize = 1LL << 40;
        d.FreeSpace = 1LL << 39;
        f.Drives.append(d);
    }
    return f;
}

void SystemReportOnThisMachine(benchmark::State& state)
{
    static FirstPass first;
    QString path = benchFolder().filePath(QStringLiteral("report.csv"));
    SetSystemReportFactsProvider(nullptr);
    for (auto _ : state) {
        first.Start();
        if (!CreateSystemReport(path))
            state.SkipWithError("the report was not written");
        first.Stop(state);
    }
}
BENCHMARK(SystemReportOnThisMachine)->Unit(benchmark::kMillisecond);

// The floor: the same kind of report from facts already known, written the same way.
void SystemReportFromFixedFacts(benchmark::State& state)
{
    static FirstPass first;
    const QString path = benchFolder().filePath(QStringLiteral("report-fixed.csv"));
    const SystemReportFacts facts = fixedFacts();
    for (auto _ : state) {
        first.Start();
        clsSaveFile file(path);
        if (!file.Open() || !file.Write(SystemReportBytes(facts)) || !file.Commit())
            state.SkipWithError("the report was not written");
        first.Stop(state);
    }
}
BENCHMARK(SystemReportFromFixedFacts)->Unit(benchmark::kMillisecond);

// 200 data files written fresh for each pass, outside the timing.
QStringList writeEditorFiles(const QString& folder)
{
    QDir().mkpath(folder);
    static const QByteArray bytes = [] {
        test::DataFileBuilder builder(31);
        for (qint16 i = 0; i < 6; ++i) {
            auto ds = test::DataFileBuilder::DataSet::Traverse(static_cast<qint16>(i % 2), 400, 90.0F, 30.0F);
            ds.DSNumber = static_cast<qint16>(i + 1);
            builder.AppendDataSet(ds);
        }
        return builder.Build();
    }();
    QStringList paths;
    for (int i = 0; i < kEditorFiles; ++i) {
        const QString path = folder + QStringLiteral("/file%1.tzb").arg(i);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
        paths << path;
    }
    return paths;
}

void DataFileEditor(benchmark::State& state)
{
    static FirstPass first;
    int pass = 0;
    FileInfoChange change;
    change.Batch = change.Material = change.LogRef = true;
    change.NewBatch = QStringLiteral("B-2026-12");
    change.NewMaterial = QStringLiteral("Calcite");
    change.NewLogRef = QStringLiteral("LR-9");
    QString previous;
    for (auto _ : state) {
        state.PauseTiming();
        if (!previous.isEmpty())
            QDir(previous).removeRecursively();
        const QString folder = benchFolder().filePath(QStringLiteral("edit%1").arg(pass++));
        previous = folder;
        const QStringList paths = writeEditorFiles(folder);
        SetFileEditLogFolder(folder + QStringLiteral("/log"));
        const QDateTime when = QDateTime::currentDateTimeUtc();
        state.ResumeTiming();
        first.Start();
        for (const QString& path : paths) {
            QString backup;
            QString error;
            const bool ok = BackupDataFile(path, when, backup, error) && ChangeFileData(path, change, error);
            AppendRenameLog(ok ? QStringLiteral("Sucess") : QStringLiteral("FAILED"), error, path, backup, when);
            if (!ok)
                state.SkipWithError("a file was not changed");
        }
        first.Stop(state);
    }
    QDir(previous).removeRecursively();
    SetFileEditLogFolder(QString());
    state.counters["files"] = kEditorFiles;
}
BENCHMARK(DataFileEditor)->Unit(benchmark::kMillisecond);

// The floor: one copy of each file, as the backups alone would be.
void CopyDataFiles(benchmark::State& state)
{
    static FirstPass first;
    int pass = 0;
    QString previous;
    for (auto _ : state) {
        state.PauseTiming();
        if (!previous.isEmpty())
            QDir(previous).removeRecursively();
        const QString folder = benchFolder().filePath(QStringLiteral("copy%1").arg(pass++));
        previous = folder;
        const QStringList paths = writeEditorFiles(folder);
        state.ResumeTiming();
        first.Start();
        for (const QString& path : paths) {
            if (!QFile::copy(path, path + QStringLiteral(".bak")))
                state.SkipWithError("a copy failed");
        }
        first.Stop(state);
    }
    QDir(previous).removeRecursively();
    state.counters["files"] = kEditorFiles;
}
BENCHMARK(CopyDataFiles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    ReleaseApp();
    benchmark::Shutdown();
    return 0;
}
