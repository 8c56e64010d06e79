// A session of 200 imported data files (10 steps and every tagged section each):
// saved into a session file, and loaded back into an emptied session, beside a
// plain import of the same 200 files into an emptied session in the same run
// (the load imports every file again, so the import is its floor). Then the
// text of one file variable over 1,000 files, for a text code (material) and for
// the date code. "first_ms" is the first pass of each run in this process.
//
// The session holds the files' data groups with their graphs. What the groups
// add is reported in the same run: their element written alone (GroupsSave,
// beside SessionSave) and the session loaded from a copy without the groups'
// element (SessionLoadWithoutGroups, beside SessionLoad).
//
// A session of 800 shear-cell tests, whose worked-out points hold texts with
// line ends that the save must protect: the whole save (ShearCellSessionSave)
// and the document's write alone, from its tree to the file
// (ShearCellDocumentWrite), with the session file's size.
#include "BenchTempFolder.h"
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "foundation/clsStringList.h"
#include "datagroup/clsDataGroupList.h"
#include "model/clsDataPointList.h"
#include "support/DataFileBuilder.h"
#include "support/ShearCellFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstring>
#include <string>

using namespace sorvala;
using test::DataFileBuilder;

namespace {

const int kFiles = bench::Size(200, 6);
const int kTextFiles = bench::Size(1000, 20);
const int kShearFiles = bench::Size(800, 6);

struct FileSet
{
    QTemporaryDir dir;
    QStringList paths;
    QString session;
};

const FileSet& Files()
{
    static FileSet* set = [] {
        auto* s = new FileSet;
        for (int i = 0; i < kFiles; ++i) {
            DataFileBuilder b(31);
            b.header().TestNumber = i + 1;
            b.header().DateTime = 45000.4375 + i * 0.25;
            for (qint16 k = 0; k < 10; ++k) {
                auto ds = DataFileBuilder::DataSet::Traverse(static_cast<qint16>(k % 2), 200, 90.0F, 30.0F);
                ds.DSNumber = static_cast<qint16>(k + 1);
                b.AppendDataSet(ds);
            }
            b.AppendEveryTaggedSection();
            const QString path = s->dir.filePath(QStringLiteral("run_%1.tzb").arg(i, 3, 10, QLatin1Char('0')));
            if (!b.WriteTo(path))
                return s;
            s->paths.append(path);
        }
        s->session = s->dir.filePath(QStringLiteral("bench.sv4"));
        return s;
    }();
    return *set;
}

// Shear-cell tests of four shear points each, their pre-shears and stresses
// varied from file to file.
const FileSet& ShearFiles()
{
    static FileSet* set = [] {
        auto* s = new FileSet;
        for (int i = 0; i < kShearFiles; ++i) {
            const float preSigma = 6.0F + static_cast<float>(i % 5);
            QList<test::ShearStress> locus;
            for (int k = 0; k < 4; ++k) {
                const float sigma = preSigma * (0.25F + 0.2F * static_cast<float>(k));
                locus.append({sigma, 0.8F + 0.45F * sigma + 0.01F * static_cast<float>(i % 13)});
            }
            DataFileBuilder b = test::ShearCellTestFile(locus, {preSigma, 0.8F + 0.5F * preSigma});
            b.header().TestNumber = i + 1;
            b.header().DateTime = 45000.4375 + i * 0.25;
            const QString path = s->dir.filePath(QStringLiteral("shear_%1.tzb").arg(i, 3, 10, QLatin1Char('0')));
            if (!b.WriteTo(path))
                return s;
            s->paths.append(path);
        }
        s->session = s->dir.filePath(QStringLiteral("shear.sv4"));
        return s;
    }();
    return *set;
}

std::shared_ptr<clsStringList> ImportList(const FileSet& files)
{
    auto list = std::make_shared<clsStringList>();
    for (const QString& p : files.paths)
        list->AddStr(p);
    return list;
}

void ReportFirst(benchmark::State& state, double firstMs)
{
    state.counters["first_ms"] = firstMs;
    state.counters["files"] = App().DataFileList()->count();
    state.counters["points"] = App().DataPointList()->count();
    state.counters["groups"] = App().DataGroupList()->count();
}

// The floor: the same files imported into an emptied session.
void PlainImport(benchmark::State& state)
{
    const FileSet& files = Files();
    if (files.paths.size() != kFiles) {
        state.SkipWithError("the files could not be written");
        return;
    }
    double firstMs = -1;
    for (auto _ : state) {
        state.PauseTiming();
        App().ClearSession();
        const auto list = ImportList(files);
        QElapsedTimer t;
        t.start();
        state.ResumeTiming();
        App().ImportFiles(list);
        if (firstMs < 0)
            firstMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    }
    ReportFirst(state, firstMs);
}
BENCHMARK(PlainImport)->Unit(benchmark::kMillisecond);

void SessionSave(benchmark::State& state)
{
    const FileSet& files = Files();
    App().ClearSession();
    if (files.paths.size() != kFiles || !App().ImportFiles(ImportList(files))) {
        state.SkipWithError("the files could not be imported");
        return;
    }
    double firstMs = -1;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!App().Session_Save(files.session)) {
            state.SkipWithError("the session could not be saved");
            break;
        }
        if (firstMs < 0)
            firstMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    }
    ReportFirst(state, firstMs);
}
BENCHMARK(SessionSave)->Unit(benchmark::kMillisecond);

// The groups' share of a save: their element written into a document of its own.
void GroupsSave(benchmark::State& state)
{
    const FileSet& files = Files();
    App().ClearSession();
    if (files.paths.size() != kFiles || !App().ImportFiles(ImportList(files))) {
        state.SkipWithError("the files could not be imported");
        return;
    }
    double firstMs = -1;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        pugi::xml_document document;
        pugi::xml_node data = document.append_child("Session_Data");
        App().DataGroupList()->XML_Save(data, QStringLiteral("GlobalDataGroups"));
        benchmark::DoNotOptimize(data.first_child());
        if (firstMs < 0)
            firstMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    }
    ReportFirst(state, firstMs);
}
BENCHMARK(GroupsSave)->Unit(benchmark::kMillisecond);

// The session file without the groups' element, beside the full one.
QString SessionWithoutGroups(const QString& session)
{
    QFile in(session);
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(in.readAll());
    text.remove(QRegularExpression(QStringLiteral("<GlobalDataGroups .*</GlobalDataGroups>"),
                                   QRegularExpression::DotMatchesEverythingOption));
    const QString path = session + QStringLiteral(".nogroups.sv4");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text.toUtf8()) < 0)
        return QString();
    return path;
}

// Range 1: the full session; 0: the same session without the groups.
void SessionLoad(benchmark::State& state)
{
    const FileSet& files = Files();
    App().ClearSession();
    if (files.paths.size() != kFiles || !App().ImportFiles(ImportList(files)) || !App().Session_Save(files.session)) {
        state.SkipWithError("the session could not be made");
        return;
    }
    const QString session = state.range(0) == 1 ? files.session : SessionWithoutGroups(files.session);
    if (session.isEmpty()) {
        state.SkipWithError("the session without groups could not be written");
        return;
    }
    double firstMs = -1;
    for (auto _ : state) {
        state.PauseTiming();
        App().ClearSession();
        QElapsedTimer t;
        t.start();
        state.ResumeTiming();
        QString message;
        if (!App().Session_Load(session, message)) {
            state.SkipWithError("the session did not load");
            break;
        }
        if (firstMs < 0)
            firstMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    }
    ReportFirst(state, firstMs);
}
BENCHMARK(SessionLoad)->ArgName("groups")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void ShearCellSessionSave(benchmark::State& state)
{
    const FileSet& files = ShearFiles();
    App().ClearSession();
    if (files.paths.size() != kShearFiles || !App().ImportFiles(ImportList(files))) {
        state.SkipWithError("the shear-cell files could not be imported");
        return;
    }
    double firstMs = -1;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!App().Session_Save(files.session)) {
            state.SkipWithError("the session could not be saved");
            break;
        }
        if (firstMs < 0)
            firstMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    }
    ReportFirst(state, firstMs);
    state.counters["file_bytes"] = static_cast<double>(QFileInfo(files.session).size());
}
BENCHMARK(ShearCellSessionSave)->Unit(benchmark::kMillisecond);

// The same session's document, read from the saved file, written again: the
// document's part of the save without the session's walk over its objects.
// Range 1: as saved; 0: its texts without their carriage returns, which the
// save writes as pugixml alone writes them (the write before the points held
// such texts).
void ShearCellDocumentWrite(benchmark::State& state)
{
    const FileSet& files = ShearFiles();
    App().ClearSession();
    pugi::xml_document document;
    QString message;
    if (files.paths.size() != kShearFiles || !App().ImportFiles(ImportList(files))
        || !App().Session_Save(files.session) || !LoadXMLDocument(document, files.session, message)) {
        state.SkipWithError("the shear-cell session could not be made");
        return;
    }
    qint64 carriageReturns = 0;
    if (state.range(0) == 0) {
        struct Stripper : pugi::xml_tree_walker {
            qint64 removed = 0;
            bool for_each(pugi::xml_node& node) override
            {
                if (node.type() == pugi::node_pcdata && std::strchr(node.value(), '\r') != nullptr) {
                    std::string text = node.value();
                    removed += std::erase(text, '\r');
                    node.set_value(text.c_str());
                }
                return true;
            }
        } stripper;
        document.traverse(stripper);
        carriageReturns = stripper.removed;
    }
    const QString copy = files.session + QStringLiteral(".copy.sv4");
    double firstMs = -1;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!SaveXMLDocument(document, copy, message)) {
            state.SkipWithError("the document could not be written");
            break;
        }
        if (firstMs < 0)
            firstMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    }
    state.counters["first_ms"] = firstMs;
    state.counters["file_bytes"] = static_cast<double>(QFileInfo(copy).size());
    state.counters["crs_removed"] = static_cast<double>(carriageReturns);
}
BENCHMARK(ShearCellDocumentWrite)->ArgName("crs")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// 1,000 files read in memory, their material from 50 texts and their dates over
// 250 days; the text of the variable over all of them.
const KeyedCollection<clsDataFile>& TextFiles()
{
    static auto* files = [] {
        auto* c = new KeyedCollection<clsDataFile>;
        for (int i = 0; i < kTextFiles; ++i) {
            DataFileBuilder b(31);
            b.header().Material = QStringLiteral("Material %1").arg(i % 50);
            b.header().DateTime = 45000.25 + (i * 7919 % kTextFiles) * 0.25;
            b.AppendDataSet(DataFileBuilder::DataSet::Traverse(0, 5, 80.0F, 40.0F));
            auto file = std::make_shared<clsDataFile>();
            QString message;
            if (file->IO_ImportFile(b.Build(), QStringLiteral("/data/run_%1.tzb").arg(i), true, message))
                c->Add(file);
        }
        return c;
    }();
    return *files;
}

void VariableText(benchmark::State& state)
{
    const auto& files = TextFiles();
    if (files.Count() != kTextFiles) {
        state.SkipWithError("the files could not be read");
        return;
    }
    const qint32 code = static_cast<qint32>(state.range(0));
    double firstMs = -1;
    QString text;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        DataFilesVariableText(files, code, text, QStringLiteral("\r\n"), QStringLiteral("  "));
        benchmark::DoNotOptimize(text.constData());
        if (firstMs < 0)
            firstMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    }
    state.counters["first_ms"] = firstMs;
    state.counters["text_chars"] = static_cast<double>(text.size());
}
BENCHMARK(VariableText)->Arg(18)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The file sets kept for the whole run lie in the benchmark's own
    // temporary folder, which goes at the end with all it holds.
    const bench::PrivateTempFolder temporary;
    // The options write their settings file: keep it out of the user's folders.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QCoreApplication application(argc, argv);
    // One-time costs of the process (the text tables, the first file read) fall
    // on none of the measured operations.
    if (Files().paths.size() == kFiles) {
        auto one = std::make_shared<clsStringList>();
        one->AddStr(Files().paths.first());
        App().ImportFiles(one);
        App().ClearSession();
    }
    benchmark::RunSpecifiedBenchmarks();
    App().ClearSession();
    ReleaseApp();
    benchmark::Shutdown();
    return 0;
}
