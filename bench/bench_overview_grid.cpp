// The main window's data-file overview over 1,000 and 2,000 files of 30
// equations each (offscreen, the grid shown and painted once after each fill):
// - FirstFill: a new grid, so the fixed and value columns are made as well;
// - Refill: the same grid filled again, as every import or removal does;
// - BaselineTableWidget: a plain QTableWidget given the same cell texts, text
//   colours and backgrounds (no keys, no search), the floor the widget set sets;
// - BaselineCellTexts: only the texts (fixed texts and every value in three
//   significant figures) made at once; the grid formats a value only when its
//   cell is first shown, so it may come in under this.
// "first_ms" is the first pass of each run in this process.
#include "BenchFirstPass.h"
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "app/modGlobalsWidgets.h"
#include "datafile/clsDataFile.h"
#include "foundation/modGeneral.h"
#include "datafile/clsEqn.h"
#include "platform/KeyedGrid.h"

#include <QApplication>
#include <QTableWidget>
#include <benchmark/benchmark.h>

#include <map>

using namespace sorvala;
using bench::FirstPass;
using bench::FirstPassOf;

namespace {

// Each row has 6 fixed columns plus one column per equation, so 36 columns in all.
constexpr int kEquations = 30;

// Files of 30 equations, ten materials, two vessels, a warning on every tenth.
const KeyedCollection<clsDataFile>& Files(int count)
{
    // Holds one collection per file count, built on first request and kept for the whole process,
    // as in the overview benchmark.
    static std::map<int, KeyedCollection<clsDataFile>*> made;
    auto& files = made[count];
    if (files)
        return *files;
    files = new KeyedCollection<clsDataFile>();
    for (int i = 0; i < count; ++i) {
        auto file = std::make_shared<clsDataFile>();
        DataFileFront front;
        front.DFNameFull = QStringLiteral("/data/run/file_%1.tzb").arg(i, 4, 10, QLatin1Char('0'));
        // Program, batch and vessel cycle on 3, 50 and 2 files. For example, i = 57 gives
        // Stability 0, Material 7, B-7 and Vessel 1.
        front.Header.ProgramNameFull = QStringLiteral("C:\\Programs\\Stability %1.tzs").arg(i % 3);
        front.Header.Material = QStringLiteral("Material %1").arg(i % 10);
        front.Header.Batch = QStringLiteral("B-%1").arg(i % 50);
        front.Vessel.Name = QStringLiteral("Vessel %1").arg(i % 2);
        front.Blade.Name = QStringLiteral("48 mm Blade");
        file->Front(front);
        for (int e = 0; e < kEquations; ++e) {
            std::shared_ptr<clsEqn> eqn;
            file->UpdateEquationValue(QStringLiteral("Result %1").arg(e),
                                      QVariant(float(i % 97) * 1.37F + float(e) / 7.0F), QStringLiteral("mJ"), false,
                                      false, QString(), QStringLiteral("0.00"), true, 0, false, eqn,
                                      QStringLiteral("bench"), false);
        }
        files->Add(file);
    }
    return *files;
}

// QWidget::repaint paints at once rather than queuing an update, so the paint cost falls inside
// the timed span.
void Paint(QWidget& widget)
{
    widget.repaint();
}

void FirstFill(benchmark::State& state)
{
    const auto& files = Files(static_cast<int>(state.range(0)));
    FirstPass& first = FirstPassOf("FirstFill", state);
    for (auto _ : state) {
        first.Start();
        // The grid is made and destroyed inside each pass, so creating its columns, and tearing
        // them down, is counted each time.
        KeyedGrid grid;
        grid.resize(1200, 700);
        grid.show();
        FillFileOverviewGrid(grid, files);
        Paint(grid);
        first.Stop(state);
        benchmark::DoNotOptimize(grid.Rows());
    }
    state.counters["files"] = static_cast<double>(files.Count());
}
BENCHMARK(FirstFill)->ArgName("files")->Arg(bench::Size(1000, 20))->Arg(bench::Size(2000, 40))->Unit(benchmark::kMillisecond);

void Refill(benchmark::State& state)
{
    const auto& files = Files(static_cast<int>(state.range(0)));
    KeyedGrid grid;
    grid.resize(1200, 700);
    grid.show();
    // A first fill outside the loop creates the columns, so the timed passes measure only a refill
    // of an existing grid.
    FillFileOverviewGrid(grid, files);
    FirstPass& first = FirstPassOf("Refill", state);
    for (auto _ : state) {
        first.Start();
        FillFileOverviewGrid(grid, files);
        Paint(grid);
        first.Stop(state);
        benchmark::DoNotOptimize(grid.Rows());
    }
    state.counters["files"] = static_cast<double>(files.Count());
}
BENCHMARK(Refill)->ArgName("files")->Arg(bench::Size(1000, 20))->Arg(bench::Size(2000, 40))->Unit(benchmark::kMillisecond);

void BaselineTableWidget(benchmark::State& state)
{
    const auto& files = Files(static_cast<int>(state.range(0)));
    FirstPass& first = FirstPassOf("BaselineTableWidget", state);
    for (auto _ : state) {
        first.Start();
        QTableWidget table;
        table.resize(1200, 700);
        table.show();
        // Updates are switched off while items are set, so the table does not repaint for each
        // item. They are switched back on just before the forced paint.
        table.setUpdatesEnabled(false);
        table.setColumnCount(6 + kEquations);
        table.setRowCount(files.Count());
        int row = 0;
        for (const auto& file : files) {
            // Rows alternate in shade: rows 0, 2, 4 and so on are grey (244, 242, 240), and odd
            // rows are white.
            const QBrush shade(row % 2 == 0 ? QColor(244, 242, 240) : QColor(255, 255, 255));
            // Row numbers start at 1, so row 0 shows "1.". The sixth text joins the vessel and
            // blade names with " / ".
            const QString texts[6] = {QString::number(row + 1) + QStringLiteral("."), file->DFNameNoExt(),
                                      file->ProgramNameNoExt(), file->Material(), file->Batch(),
                                      file->VesselName_Initial() + QStringLiteral(" / ") + file->BladeName_Initial()};
            for (int c = 0; c < 6; ++c) {
                auto* item = new QTableWidgetItem(texts[c]);
                item->setBackground(shade);
                table.setItem(row, c, item);
            }
            int c = 6;
            // Values fill columns from 6 onward, in the order EquationList gives them, as
            // right-aligned blue text.
            for (const auto& eqn : file->EquationList()) {
                auto* item = new QTableWidgetItem(FormatSigFigs(eqn->Result_Sng(), 3));
                item->setForeground(QBrush(Qt::blue));
                item->setBackground(shade);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                table.setItem(row, c++, item);
            }
            ++row;
        }
        table.setUpdatesEnabled(true);
        Paint(table);
        first.Stop(state);
        benchmark::DoNotOptimize(table.rowCount());
    }
    state.counters["files"] = static_cast<double>(files.Count());
}
BENCHMARK(BaselineTableWidget)->ArgName("files")->Arg(bench::Size(1000, 20))->Arg(bench::Size(2000, 40))->Unit(benchmark::kMillisecond);

void BaselineCellTexts(benchmark::State& state)
{
    const auto& files = Files(static_cast<int>(state.range(0)));
    FirstPass& first = FirstPassOf("BaselineCellTexts", state);
    for (auto _ : state) {
        first.Start();
        std::vector<QString> texts;
        // Space is reserved for every string up front, for example 1,000 × 36 = 36,000, so the
        // vector does not grow during a pass.
        texts.reserve(static_cast<size_t>(files.Count()) * (6 + kEquations));
        int row = 0;
        for (const auto& file : files) {
            // Pre-increment gives the same 1-based row numbers as the table baseline.
            texts.push_back(QString::number(++row) + QStringLiteral("."));
            texts.push_back(file->DFNameNoExt());
            texts.push_back(file->ProgramNameNoExt());
            texts.push_back(file->Material());
            texts.push_back(file->Batch());
            texts.push_back(file->VesselName_Initial() + QStringLiteral(" / ") + file->BladeName_Initial());
            for (const auto& eqn : file->EquationList())
                texts.push_back(FormatSigFigs(eqn->Result_Sng(), 3));
        }
        first.Stop(state);
        benchmark::DoNotOptimize(texts.size());
    }
    state.counters["files"] = static_cast<double>(files.Count());
}
BENCHMARK(BaselineCellTexts)->ArgName("files")->Arg(bench::Size(1000, 20))->Arg(bench::Size(2000, 40))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A full QApplication is needed because these cases create and show widgets.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    ReleaseApp();
    benchmark::Shutdown();
    return 0;
}
