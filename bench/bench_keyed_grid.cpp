// The keyed grid's sort and regroup of 5,000 file rows of 19 columns (offscreen,
// the grid shown, redraw off around the work and one paint after it):
// - Sort: by date, then test number, flipping the order each pass so every
//   pass moves the rows;
// - Regroup: as a grouped file list does it: its group rows removed, a sort by
//   date, then one walk that inserts a group row before each new minute and
//   sets the rows' heights;
// - BaselineRefillTexts: the same cells' texts written again, the floor a
//   regroup is measured against;
// - PaintViewport: one repaint of the grid's viewport (left, centred and right
//   aligned columns, bold and cut-at-a-word cells among them), the first on a
//   grid just filled;
// - BaselinePaintDrawText: the texts of the same visible cells drawn into an
//   image of the viewport's size with plain QPainter::drawText, each in its
//   cell's font, colour and clip, as a delegate without kept layouts draws them.
// "first_ms" is the first pass of each case in this process; both paint cases
// first draw every printable character once, so neither pays for loading the
// font and its glyphs.
#include "BenchFirstPass.h"
#include "BenchSmoke.h"
#include "platform/KeyedGrid.h"

#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <vector>

using namespace sorvala;
using bench::FirstPass;
using bench::FirstPassOf;

namespace {

constexpr int kGridColumns = 19;
constexpr int kDateColumn = 6;
constexpr int kTestColumn = 4;

// The texts of row r, column c (from 1), as a file list would show them.
QString FileCellText(int row, int column)
{
    switch (column) {
    case 3:
        return QStringLiteral("file_%1.tzb").arg(row, 5, 10, QLatin1Char('0'));
    case kTestColumn:
        return QString::number(row % 37);
    case 5:
        return QStringLiteral("%1 KB").arg(100 + row % 300);
    default:
        return QStringLiteral("Value %1-%2").arg(column).arg(row % 50);
    }
}

QDateTime FileDate(int row)
{
    // Files over a few hundred distinct minutes, out of order.
    return QDateTime(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC).addSecs(static_cast<qint64>((row * 7919) % 600) * 60);
}

void FillFileGrid(KeyedGrid& grid, int rows)
{
    grid.Redraw(false);
    for (int c = 1; c <= kGridColumns; ++c)
        grid.AddColumn(c == 1 ? QString() : QStringLiteral("c%1").arg(c), QStringLiteral("Column %1").arg(c),
                       KeyedGrid::AlignLeft, -1, c == 1 ? 16 : 90);
    grid.ColumnSortKind(kTestColumn, KeyedGrid::SortNumber);
    grid.ColumnSortKind(kDateColumn, KeyedGrid::SortDate);
    grid.RowTextColumn(3);
    grid.Rows(rows);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 2; c <= kGridColumns; ++c)
            grid.CellText(r, c, c == kDateColumn ? QVariant(FileDate(r)) : QVariant(FileCellText(r, c)));
        grid.RowKey(r, QStringLiteral("/data/file_%1.tzb").arg(r));
    }
    grid.Redraw(true);
}

struct ShownGrid {
    explicit ShownGrid(int rows)
    {
        grid.resize(1200, 700);
        grid.show();
        FillFileGrid(grid, rows);
        grid.repaint();
    }
    KeyedGrid grid;
};

void Sort(benchmark::State& state)
{
    ShownGrid shown(static_cast<int>(state.range(0)));
    KeyedGrid& grid = shown.grid;
    FirstPass& first = FirstPassOf("Sort", state);
    bool descending = true;
    for (auto _ : state) {
        first.Start();
        grid.Redraw(false);
        grid.Sort(kDateColumn, descending, kTestColumn, false);
        grid.Redraw(true);
        grid.repaint();
        first.Stop(state);
        descending = !descending;
        benchmark::DoNotOptimize(grid.Rows());
    }
    state.counters["rows"] = static_cast<double>(grid.Rows());
}
BENCHMARK(Sort)->ArgName("rows")->Arg(bench::Size(5000, 50))->Unit(benchmark::kMillisecond);

// Removes the group rows, sorts, and puts a group row before each new minute.
void RegroupByMinute(KeyedGrid& grid, bool descending)
{
    grid.Redraw(false);
    QList<qint32> groups;
    for (qint32 r = 1; r <= grid.Rows(); ++r) {
        if (grid.RowIsGroup(r))
            groups << r;
    }
    grid.RemoveRows(groups);
    grid.Sort(kDateColumn, descending, kTestColumn, false);
    qint64 previous = -1;
    for (qint32 r = 1; r <= grid.Rows(); ++r) {
        const qint64 minute = grid.CellText(r, kDateColumn).toDateTime().toSecsSinceEpoch() / 60;
        if (minute != previous) {
            previous = minute;
            if (r > 1)
                grid.RowPixelHeight(r - 1, 26);
            grid.InsertRows(r, 1);
            grid.RowIsGroup(r, true);
            grid.RowPixelHeight(r, 36);
            grid.RowKey(r, QStringLiteral("GROUP"));
            grid.CellText(r, 1, grid.CellText(r + 1, kDateColumn).toDateTime().toString(Qt::ISODate));
            grid.CellBold(r, 1, true);
            grid.CellExtraIcon(r, 1, 1);
            grid.CellNumber(r, 1, 1);
            ++r;
        }
        grid.RowPixelHeight(r, 17);
    }
    grid.Redraw(true);
}

void Regroup(benchmark::State& state)
{
    ShownGrid shown(static_cast<int>(state.range(0)));
    KeyedGrid& grid = shown.grid;
    RegroupByMinute(grid, false);
    FirstPass& first = FirstPassOf("Regroup", state);
    bool descending = true;
    for (auto _ : state) {
        first.Start();
        RegroupByMinute(grid, descending);
        grid.repaint();
        first.Stop(state);
        descending = !descending;
        benchmark::DoNotOptimize(grid.Rows());
    }
    state.counters["rows"] = static_cast<double>(grid.Rows());
}
BENCHMARK(Regroup)->ArgName("rows")->Arg(bench::Size(5000, 50))->Unit(benchmark::kMillisecond);

void BaselineRefillTexts(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    ShownGrid shown(rows);
    KeyedGrid& grid = shown.grid;
    // The texts are made once: the baseline is the grid's writing, not their making.
    std::vector<QVariant> texts;
    texts.reserve(static_cast<size_t>(rows) * kGridColumns);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 2; c <= kGridColumns; ++c)
            texts.push_back(c == kDateColumn ? QVariant(FileDate(r)) : QVariant(FileCellText(r, c)));
    }
    FirstPass& first = FirstPassOf("BaselineRefillTexts", state);
    for (auto _ : state) {
        first.Start();
        grid.Redraw(false);
        size_t at = 0;
        for (int r = 1; r <= rows; ++r) {
            for (int c = 2; c <= kGridColumns; ++c)
                grid.CellText(r, c, texts[at++]);
        }
        grid.Redraw(true);
        grid.repaint();
        first.Stop(state);
        benchmark::DoNotOptimize(grid.Rows());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BaselineRefillTexts)->ArgName("rows")->Arg(bench::Size(5000, 50))->Unit(benchmark::kMillisecond);

// The file grid as a paint finds it: sizes right-aligned, test numbers centred,
// one name in ten bold, the value columns cut at a word.
void DressForPaint(KeyedGrid& grid)
{
    grid.Redraw(false);
    grid.ColumnAlignment(5, KeyedGrid::AlignRight);
    grid.ColumnAlignment(kTestColumn, KeyedGrid::AlignCentre);
    grid.ColumnWidth(7, 40);
    for (qint32 r = 1; r <= grid.Rows(); ++r) {
        if (r % 10 == 0)
            grid.CellBold(r, 3, true);
        for (qint32 c = 7; c <= kGridColumns; ++c)
            grid.CellElided(r, c, true);
    }
    grid.Redraw(true);
}

// Loads the font engines and glyphs of both fonts once, outside the timings.
void WarmGlyphs(const QFont& font)
{
    QString printable;
    for (char16_t ch = 0x20; ch < 0x7f; ++ch)
        printable += QChar(ch);
    printable += QChar(0x2026);
    QImage image(2000, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (bool bold : {false, true}) {
        QFont face(font);
        face.setBold(bold);
        painter.setFont(face);
        painter.drawText(QRect(0, 0, 2000, 40), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, printable);
    }
}

struct PaintGrid {
    explicit PaintGrid(int rows)
    {
        // Shown and drawn empty first: a widget paints only once its window is
        // on screen, and the first timed paint is the first of the filled cells.
        grid.resize(1200, 700);
        grid.show();
        for (int wait = 0; wait < 1000 && !grid.testAttribute(Qt::WA_Mapped); ++wait)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        FillFileGrid(grid, rows);
        DressForPaint(grid);
        WarmGlyphs(grid.font());
    }
    KeyedGrid grid;
};

void PaintViewport(benchmark::State& state)
{
    PaintGrid shown(static_cast<int>(state.range(0)));
    KeyedGrid& grid = shown.grid;
    FirstPass& first = FirstPassOf("PaintViewport", state);
    for (auto _ : state) {
        first.Start();
        grid.viewport()->repaint();
        first.Stop(state);
        benchmark::DoNotOptimize(grid.Rows());
    }
    state.counters["rows"] = static_cast<double>(grid.Rows());
}
BENCHMARK(PaintViewport)->ArgName("rows")->Arg(bench::Size(5000, 50))->Unit(benchmark::kMillisecond);

// One visible cell's text as the grid shows it.
struct ShownCell {
    QRect rect;
    QString text;
    int flags = 0;
    bool bold = false;
    bool elided = false;
};

void BaselinePaintDrawText(benchmark::State& state)
{
    PaintGrid shown(static_cast<int>(state.range(0)));
    KeyedGrid& grid = shown.grid;
    const QRect area = grid.viewport()->rect();
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    std::vector<ShownCell> cells;
    const int firstRow = grid.rowAt(area.top());
    const int lastRow = grid.rowAt(area.bottom()) < 0 ? grid.Rows() - 1 : grid.rowAt(area.bottom());
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = 0; c < grid.Columns(); ++c) {
            const QRect rect = grid.visualRect(grid.model()->index(r, c));
            const QString text = grid.CellFormattedText(r + 1, c + 1);
            if (!rect.intersects(area) || text.isEmpty())
                continue;
            const int align = grid.CellTextAlign(r + 1, c + 1);
            const int flags = (align == KeyedGrid::AlignRight    ? Qt::AlignRight
                               : align == KeyedGrid::AlignCentre ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft) |
                              Qt::AlignVCenter | Qt::TextSingleLine;
            cells.push_back({rect.adjusted(margin, 0, -margin, 0), text, flags, grid.CellBold(r + 1, c + 1),
                             grid.CellElided(r + 1, c + 1)});
        }
    }
    QFont bold(grid.font());
    bold.setBold(true);
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white); // its memory touched once, as the grid's backing store is
    FirstPass& first = FirstPassOf("BaselinePaintDrawText", state);
    for (auto _ : state) {
        first.Start();
        image.fill(Qt::white);
        QPainter painter(&image);
        for (const ShownCell& cell : cells) {
            const QFont& font = cell.bold ? bold : grid.font();
            painter.save();
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.setClipRect(cell.rect);
            painter.drawText(cell.rect, cell.flags,
                             cell.elided ? KeyedGridElideAtWord(QFontMetrics(font), cell.text, cell.rect.width())
                                         : cell.text);
            painter.restore();
        }
        painter.end();
        first.Stop(state);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["cells"] = static_cast<double>(cells.size());
}
BENCHMARK(BaselinePaintDrawText)->ArgName("rows")->Arg(bench::Size(5000, 50))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
