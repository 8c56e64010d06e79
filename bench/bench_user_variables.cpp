// The data files' user-variable editor over 500 files of 6 header and 12
// session variables:
// - LoadEditor: the dialog's grid built from the files, beside
//   BaselineGridFill: a plain keyed grid filled with the same texts, colours
//   and alignments and its columns fitted;
// - CommitCellEdits: 100 edits typed into the edit box and committed with
//   Enter, beside BaselineCellWrites: 100 cell writes each with one column fit.
// "first_ms" is the first pass of each case in this process.
#include "BenchFirstPass.h"
#include "BenchSmoke.h"
#include "datafile/clsDataFile.h"
#include "dialogs/frmEditDFUserVars.h"
#include "platform/KeyedGrid.h"
#include "support/DataFileBuilder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <benchmark/benchmark.h>

using namespace sorvala;
using bench::FirstPass;

namespace {

// Six header variables and twelve session variables per file; CommitCellEdits spreads its edits
// over the twelve session columns.
constexpr int kHeaderVariables = 6;
constexpr int kSessionVariables = 12;
constexpr int kEdits = 100;

QList<std::shared_ptr<clsDataFile>> MakeFiles(int count)
{
    QList<std::shared_ptr<clsDataFile>> files;
    for (int f = 0; f < count; ++f) {
        test::DataFileBuilder b(31);
        for (int h = 0; h < kHeaderVariables; ++h) {
            b.header().UserVarName[static_cast<size_t>(h)] = QStringLiteral("Header %1").arg(h + 1);
            b.header().UserVarUnits[static_cast<size_t>(h)] = QStringLiteral("mm");
            // The header values vary from file to file: file 2, header 1 gives (14 + 1) % 97 = 15.
            b.header().UserVarValue[static_cast<size_t>(h)] = QString::number((f * 7 + h) % 97);
        }
        b.AppendEndOfFile();
        auto file = std::make_shared<clsDataFile>();
        QString message;
        // Zero-padded to four digits, so file 7 is file_0007.tzb; a failed import makes the whole
        // list empty, and LoadEditor checks for that and skips.
        if (!file->IO_ImportFile(b.Build(), QStringLiteral("/data/file_%1.tzb").arg(f, 4, 10, QLatin1Char('0')), true,
                                 message))
            return {};
        for (int s = 0; s < kSessionVariables; ++s)
            file->UserVariable_Add(QStringLiteral("Session %1").arg(s + 1), QStringLiteral("Lot %1").arg((f + s) % 40));
        files.append(file);
    }
    return files;
}

const QList<std::shared_ptr<clsDataFile>>& Files()
{
    // The files are built once per process and shared by all four cases, so no timed figure
    // includes building them.
    static const QList<std::shared_ptr<clsDataFile>> files = MakeFiles(bench::Size(500, 20));
    return files;
}

QString FileFact(const clsDataFile& file, qint32 code)
{
    bool grouped = false, inError = false;
    qint32 kind = 0;
    QString text;
    // Only the text output is used; the other outputs are discarded.
    file.DFVariable_Idx(code, QString(), grouped, kind, inError, 0, text);
    return text;
}

// The same texts as the editor shows, written into a plain grid.
void FillPlainGrid(KeyedGrid& grid, const QList<std::shared_ptr<clsDataFile>>& files)
{
    const QColor grey(232, 232, 232), yellow(255, 255, 192);
    // Painting is off while the grid is filled and is turned back on after the columns are fitted.
    grid.Redraw(false);
    // The columns are the file name, two file facts, the header variables, the session variables
    // and an add-new column: 3 + 6 + 12 + 1 = 22.
    grid.AddColumn(QStringLiteral("filename"), QStringLiteral("File Name (.tzb)"), KeyedGrid::AlignLeft, -1, 96);
    grid.AddColumn(QStringLiteral("matbatch"), QStringLiteral("Material / Batch"), KeyedGrid::AlignCentre, -1, 96);
    grid.AddColumn(QStringLiteral("vessel"), QStringLiteral("Vessel"), KeyedGrid::AlignCentre, -1, 96);
    for (int h = 0; h < kHeaderVariables; ++h)
        grid.AddColumn(QStringLiteral("fv%1").arg(h, 3, 10, QLatin1Char('0')), QStringLiteral("Header %1 (mm)").arg(h + 1),
                       KeyedGrid::AlignCentre, -1, 96);
    for (int s = 0; s < kSessionVariables; ++s)
        grid.AddColumn(QStringLiteral("var_%1").arg(s, 2, 10, QLatin1Char('0')), QStringLiteral("Session %1").arg(s + 1),
                       KeyedGrid::AlignCentre, -1, 96);
    grid.AddColumn(QStringLiteral("addnewcol"), QStringLiteral("[Add New]"), KeyedGrid::AlignLeft, -1, 96);
    // The row count is set before any CellDetails call writes into those rows.
    grid.Rows(static_cast<qint32>(files.size()));
    for (qint32 r = 0; r < files.size(); ++r) {
        const qint32 row = r + 1;
        clsDataFile& file = *files[r];
        grid.CellDetails(row, 1, file.DFNameNoExt(), KeyedGrid::AlignLeft, grey, QColor(), 6, true);
        grid.CellDetails(row, 2, FileFact(file, 20), KeyedGrid::AlignCentre, grey, QColor(), 6, false);
        grid.CellDetails(row, 3, FileFact(file, 22), KeyedGrid::AlignCentre, grey, QColor(), 6, false);
        for (int h = 0; h < kHeaderVariables; ++h)
            grid.CellDetails(row, 4 + h, file.DFUserVariable_Value(h), KeyedGrid::AlignCentre, grey, QColor(), 6, false);
        for (int s = 0; s < kSessionVariables; ++s) {
            QString value;
            file.UserVariable_Get(QStringLiteral("Session %1").arg(s + 1), value);
            grid.CellDetails(row, 4 + kHeaderVariables + s, value, KeyedGrid::AlignCentre, yellow, QColor(), 6, false);
        }
        // grid.Columns() is the last column, the add-new one.
        grid.CellDetails(row, grid.Columns(), QString(), KeyedGrid::AlignLeft, grey, QColor(), 6, true);
        grid.CellKey(row, 1, file.UIDStr());
    }
    for (qint32 c = 1; c <= grid.Columns(); ++c) {
        grid.AutoSizeColumn(c);
        // Each column is fitted to its texts and then widened by 10.
        grid.ColumnWidth(c, grid.ColumnWidth(c) + 10);
    }
    grid.Redraw(true);
}

void LoadEditor(benchmark::State& state)
{
    const auto& files = Files();
    if (files.isEmpty()) {
        state.SkipWithError("the builder files did not load");
        return;
    }
    static FirstPass first;
    for (auto _ : state) {
        first.Start();
        // The form is built inside the timed part and destroyed at the end of the loop body, after
        // Stop, so building it is timed and destroying it is not.
        frmEditDFUserVars form;
        form.LoadGrid(files);
        first.Stop(state);
        // Every file must have one row; otherwise the case stops with an error.
        if (form.Grid()->Rows() != files.size()) {
            state.SkipWithError("not every file has its row");
            break;
        }
    }
    state.counters["rows"] = static_cast<double>(files.size());
}
BENCHMARK(LoadEditor)->Unit(benchmark::kMillisecond);

void BaselineGridFill(benchmark::State& state)
{
    const auto& files = Files();
    static FirstPass first;
    for (auto _ : state) {
        first.Start();
        KeyedGrid grid;
        FillPlainGrid(grid, files);
        first.Stop(state);
        benchmark::DoNotOptimize(grid.Rows());
    }
    state.counters["rows"] = static_cast<double>(files.size());
}
BENCHMARK(BaselineGridFill)->Unit(benchmark::kMillisecond);

void PressKey(QWidget* widget, int key)
{
    // Only a key press is sent, with no release; the Return press is what commits the edit.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

void CommitCellEdits(benchmark::State& state)
{
    const auto& files = Files();
    // The form is loaded once, outside the loop, so each pass writes over the cells of the pass
    // before.
    frmEditDFUserVars form;
    form.LoadGrid(files);
    KeyedGrid& grid = *form.Grid();
    const qint32 first = form.FirstUserVariableColumn();
    const qint32 rows = grid.Rows();
    static FirstPass firstPass;
    qint32 pass = 0;
    for (auto _ : state) {
        firstPass.Start();
        for (int e = 0; e < kEdits; ++e) {
            // With 500 rows, edit e goes to row e + 1 and session column e % 12: edit 13 is row
            // 14, column first + 1. With fewer rows than edits, the rows wrap around.
            const qint32 row = 1 + e % rows;
            const qint32 column = first + e % kSessionVariables;
            form.StartEdit(row, column, u'x');
            // The pass number is part of the text, so every pass writes a new value into each
            // cell.
            form.EditBox()->setText(QStringLiteral("Edit %1-%2").arg(pass).arg(e));
            PressKey(form.EditBox(), Qt::Key_Return);
        }
        firstPass.Stop(state);
        ++pass;
        // This is checked after Stop: the form must have changes and no open edit box.
        if (!form.Changed() || form.EditOpen()) {
            state.SkipWithError("the edits were not committed");
            break;
        }
    }
    state.counters["edits"] = kEdits;
}
BENCHMARK(CommitCellEdits)->Unit(benchmark::kMillisecond);

void BaselineCellWrites(benchmark::State& state)
{
    const auto& files = Files();
    KeyedGrid grid;
    FillPlainGrid(grid, files);
    // The first session column: after the file name, two facts and six header columns, 4 + 6 = 10.
    const qint32 first = 4 + kHeaderVariables;
    const qint32 rows = grid.Rows();
    static FirstPass firstPass;
    qint32 pass = 0;
    for (auto _ : state) {
        firstPass.Start();
        for (int e = 0; e < kEdits; ++e) {
            const qint32 row = 1 + e % rows;
            const qint32 column = first + e % kSessionVariables;
            grid.CellText(row, column, QStringLiteral("Edit %1-%2").arg(pass).arg(e));
            // Each write fits its column and adds 10, the same widening FillPlainGrid uses.
            grid.AutoSizeColumn(column);
            grid.ColumnWidth(column, grid.ColumnWidth(column) + 10);
        }
        firstPass.Stop(state);
        ++pass;
    }
    state.counters["edits"] = kEdits;
}
BENCHMARK(BaselineCellWrites)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is chosen before QApplication is created, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Unknown arguments end the program with 1 before any case runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
