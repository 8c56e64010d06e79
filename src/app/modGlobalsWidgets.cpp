/*
 * Fills and refreshes the data-file overview grid: six fixed columns, then one right-aligned value
 * column per ungrouped equation. A whole fill rewrites every row and measures column widths.
 * FileOverviewState keeps those widths, the font, the units style and each file's values revision.
 * With these, RefreshFileOverviewGrid writes only the rows of files that came and removes those of
 * files that went. It falls back to the whole fill whenever the rows' order, the units style or a
 * kept row's values no longer match the session. Shading, auto-sizing, list and spin-box helpers
 * sit beside it.
 */
#include "app/modGlobalsWidgets.h"

#include "app/clsApplication.h"
#include "settings/clsApplicationOptions.h"
#include "datafile/clsDataFile.h"
#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"
#include "ui/modGeneralWidgets.h"
#include "ui/ctrlSpinBox.h"
#include "datafile/clsEqn.h"
#include "platform/KeyedGrid.h"

#include <QFont>
#include <QHash>
#include <QListWidget>

namespace sorvala {

namespace {

const QColor kWarningOrange(255, 122, 0);
const QColor kValueBlue(0, 0, 255);
const QColor kShadeOdd(244, 242, 240);
const QColor kShadeEven(255, 255, 255);

const QString kKeyBladeVessel = QStringLiteral("blade_vessel");
// Column 2 shows the file name, and its cell key holds the full path by which rows are found
// again.
constexpr qint32 kColumnFileName = 2;
constexpr qint32 kFixedIndent = 6;

void AddFixedColumns(KeyedGrid& grid)
{
    QFont font(QStringLiteral("Tahoma"));
    // The size is at least 1 point, so a zero or negative setting never reaches the font.
    font.setPointSizeF(std::max(1.0, static_cast<double>(App().Opts().ListFontSize())));
    font.setBold(false);
    grid.setFont(font);
    grid.AddColumn(QStringLiteral("file_number"), QString(), KeyedGrid::AlignLeft, -1, 30);
    grid.AddColumn(QStringLiteral("file_name"), GetLangString(2275, "File Name"), KeyedGrid::AlignLeft);
    grid.AddColumn(QStringLiteral("program_name"), GetLangString(2286, "Program Name"), KeyedGrid::AlignLeft);
    grid.AddColumn(QStringLiteral("material_name"), GetLangString(372, "Material"), KeyedGrid::AlignLeft);
    grid.AddColumn(QStringLiteral("batch_name"), GetLangString(371, "Batch"), KeyedGrid::AlignLeft);
    grid.AddColumn(kKeyBladeVessel, GetLangString(2475, "Vessel / Blade"), KeyedGrid::AlignLeft);
}

void WriteFixedCell(KeyedGrid& grid, qint32 row, qint32 column, const QString& text,
                    const QColor& foreColour = QColor())
{
    grid.CellDetails(row, column, text, KeyedGrid::AlignLeft, QColor(), foreColour, kFixedIndent, true);
}

// One file's row: its number, the fixed texts and its ungrouped equations'
// values, each value column made or shown as the file needs it.
void WriteFileRow(KeyedGrid& grid, qint32 row, const clsDataFile& file)
{
    WriteFixedCell(grid, row, 1, QString::number(row) + QStringLiteral("."));
    // A file with import warnings gets " [W]" after its name, in orange.
    if (file.ImportWarningDataSetsColl().IsEmpty())
        WriteFixedCell(grid, row, 2, file.DFNameNoExt());
    else
        WriteFixedCell(grid, row, 2, file.DFNameNoExt() + QStringLiteral(" [W]"), kWarningOrange);
    WriteFixedCell(grid, row, 3, file.ProgramNameNoExt());
    WriteFixedCell(grid, row, 4, file.Material());
    WriteFixedCell(grid, row, 5, file.Batch());
    WriteFixedCell(grid, row, 6,
                   AppendWithSeparator(file.VesselName_Initial(), file.BladeName_Initial(), QStringLiteral(" / ")));
    for (const auto& equation : file.EquationList()) {
        if (!equation || equation->Grouped())
            continue;
        const qint32 column =
            GridAddValueColumn(grid, equation->EquName_Current(), equation->Units(), -1, QStringLiteral("3SF"));
        // The value is stored as a QVariant number; ColumnHoldsValue later counts only cells whose
        // content is valid.
        grid.CellText(row, column, QVariant(equation->Result_Sng()));
        grid.CellTextAlign(row, column, KeyedGrid::AlignRight);
        grid.CellForeColor(row, column, kValueBlue);
    }
}

void ShadeRow(KeyedGrid& grid, qint32 row, qint32 fromColumn)
{
    // Rows count from 1, so row 1 takes the odd shade; columns run from fromColumn up to and
    // including Columns().
    const QColor& shade = row % 2 == 0 ? kShadeEven : kShadeOdd;
    for (qint32 column = fromColumn; column <= grid.Columns(); ++column)
        grid.CellBackColor(row, column, shade);
}

// True when some row holds a value in the column.
bool ColumnHoldsValue(const KeyedGrid& grid, qint32 column)
{
    for (qint32 row = 1; row <= grid.Rows(); ++row) {
        if (grid.CellText(row, column).isValid())
            return true;
    }
    return false;
}

} // namespace

qint32 ListSelectedCount(const QListWidget& listBox)
{
    return static_cast<qint32>(listBox.selectedItems().size());
}

namespace {

// The whole fill; each column's widest cell goes to `content` when given.
void FillFileOverviewGridMeasured(KeyedGrid& grid, const KeyedCollection<clsDataFile>& files,
                                  QList<qint32>* content)
{
    grid.Redraw(false);
    // Setting zero rows keeps the columns, so later fills reuse them.
    grid.Rows(0);
    qint32 firstValueColumn = 7;
    // On a later fill, every column after the vessel/blade column is hidden before the rows are
    // written. On a first fill the six fixed columns are made and values start at column 7.
    if (grid.Columns() > 0) {
        const qint32 bladeVessel = grid.ColumnIndex(kKeyBladeVessel);
        for (qint32 c = bladeVessel + 1; c <= grid.Columns(); ++c)
            grid.ColumnVisible(c, false);
        firstValueColumn = bladeVessel + 1;
    } else {
        AddFixedColumns(grid);
    }

    for (const auto& file : files) {
        // Rows are found by full path in column 2, so a file listed twice finds its row again and
        // overwrites it.
        const qint32 row = GridFindOrAddRow(grid, file->DFNameFull(), kColumnFileName);
        WriteFileRow(grid, row, *file);
    }

    // Every cell of every value column is right-aligned, including cells with no value.
    for (qint32 column = firstValueColumn; column <= grid.Columns(); ++column) {
        for (qint32 row = 1; row <= grid.Rows(); ++row)
            grid.CellTextAlign(row, column, KeyedGrid::AlignRight);
    }
    ShadeGridRows(grid);
    if (content) {
        // As AutoSizeGridColumns, keeping what it measures.
        content->clear();
        for (qint32 column = 1; column <= grid.Columns(); ++column) {
            // Each column is measured over rows 1 to Rows(), and the width is stored at position
            // column - 1.
            content->append(grid.ColumnContentWidth(column, 1, grid.Rows()));
            grid.FitColumnToContent(column, content->last());
        }
    } else {
        AutoSizeGridColumns(grid);
    }
    grid.Redraw(true);
}

} // namespace

void FillFileOverviewGrid(KeyedGrid& grid, const KeyedCollection<clsDataFile>& files)
{
    FillFileOverviewGridMeasured(grid, files, nullptr);
}

void FillFileOverviewGrid(KeyedGrid& grid, const KeyedCollection<clsDataFile>& files, FileOverviewState& state)
{
    QList<qint32> content;
    FillFileOverviewGridMeasured(grid, files, &content);
    // With no columns the list is empty, and Forget leaves the widths marked invalid, to be
    // measured at the next refresh.
    state.Forget(files, content, grid.font());
}

void FileOverviewState::Forget(const KeyedCollection<clsDataFile>& files, const QList<qint32>& content,
                               const QFont& font)
{
    m_Content = content;
    m_Font = font;
    m_Valid = !content.isEmpty();
    // After a whole fill no row counts as written by a refresh; the revisions snapshot every
    // non-null file as it is now.
    m_Written.clear();
    m_UnitsStyle = CurrentUnitsDisplayType();
    m_RowRevisions.clear();
    for (const auto& file : files) {
        if (file)
            m_RowRevisions.insert(file.get(), file->EquationValuesRevision());
    }
}

void RefreshFileOverviewGrid(KeyedGrid& grid, const KeyedCollection<clsDataFile>& files,
                             const KeyedCollection<clsDataFile>& entered, FileOverviewState& widths)
{
    const auto wholeFill = [&] { FillFileOverviewGrid(grid, files, widths); };
    // An empty grid (a cleared session's shows columns of files gone) costs a
    // whole fill no more than the files that come.
    const qint32 bladeVessel = grid.Columns() > 0 ? grid.ColumnIndex(kKeyBladeVessel) : 0;
    // A bladeVessel of 0 means no columns. That case, an empty grid, or a units style changed
    // since the last record all give a whole fill.
    if (bladeVessel == 0 || grid.Rows() == 0 || widths.m_UnitsStyle != CurrentUnitsDisplayType())
        return wholeFill();
    // Each file's place in the session; a path listed twice is the whole fill's.
    QHash<QString, qint32> place;
    place.reserve(files.Count());
    for (const auto& file : files) {
        if (!file || place.contains(file->DFNameFull()))
            return wholeFill();
        place.insert(file->DFNameFull(), static_cast<qint32>(place.size()));
    }
    // The rows of files still there must be the session's first files in its
    // order; the rows of the others go.
    QList<qint32> gone;
    qint32 kept = 0;
    // Rows whose path left the session are collected in gone; the others must hold places 0, 1, 2
    // in order. Example: session A, B, C and rows A, X, B: X goes, A and B match, kept is 2, and C
    // is appended. Rows B, A give a whole fill.
    for (qint32 row = 1; row <= grid.Rows(); ++row) {
        const auto found = place.constFind(grid.CellKey(row, kColumnFileName));
        if (found == place.cend()) {
            gone.append(row);
            continue;
        }
        if (found.value() != kept)
            return wholeFill();
        ++kept;
    }
    // An entered file that already has a kept row, and was not written by the last refresh, may
    // show stale values, so the whole grid is rebuilt.
    for (const auto& file : entered) {
        if (!file)
            continue;
        const auto found = place.constFind(file->DFNameFull());
        if (found != place.cend() && found.value() < kept && !widths.m_Written.contains(file.get()))
            return wholeFill();
    }
    // A row whose file's values changed since it was written.
    for (qint32 i = 1; i <= kept; ++i) {
        // Items count from 1, so kept rows match files 1 to kept.
        const clsDataFile* file = files.Item(i).get();
        const auto written = widths.m_RowRevisions.constFind(file);
        if (written == widths.m_RowRevisions.cend() || written.value() != file->EquationValuesRevision())
            return wholeFill();
    }
    // From here the refresh will not fall back, so the set is emptied for the files this refresh
    // writes.
    widths.m_Written.clear();

    // The earlier drawing state is kept and restored at the end.
    const bool redraw = grid.Redraw();
    grid.Redraw(false);
    const qint32 firstValueColumn = bladeVessel + 1;
    const qint32 columnsBefore = grid.Columns();
    // All widths are measured afresh when none are valid, the font changed, or the column count
    // differs from the stored list.
    if (!widths.m_Valid || widths.m_Font != grid.font() || widths.m_Content.size() != columnsBefore) {
        widths.m_Content.clear();
        for (qint32 column = 1; column <= columnsBefore; ++column)
            widths.m_Content.append(grid.ColumnContentWidth(column, 1, grid.Rows()));
        widths.m_Font = grid.font();
        widths.m_Valid = true;
    }
    QList<bool> remeasure(columnsBefore, false);
    QList<bool> mayHide(columnsBefore, false);
    QList<bool> wasVisible(columnsBefore, false);
    for (qint32 column = 1; column <= columnsBefore; ++column)
        wasVisible[column - 1] = grid.ColumnVisible(column);

    // The rows that go: a column whose widest cell may go with them is measured
    // again, one that loses a value may have no file left to show.
    for (const qint32 row : gone) {
        for (qint32 column = 1; column <= columnsBefore; ++column) {
            // A removed cell as wide as the column's widest may have been that widest, so the
            // column is measured again after the rows go.
            if (grid.ColumnContentWidth(column, row, row) >= widths.m_Content[column - 1])
                remeasure[column - 1] = true;
            // A value in a removed row may have been the column's only one.
            if (column >= firstValueColumn && grid.CellText(row, column).isValid())
                mayHide[column - 1] = true;
        }
    }
    if (!gone.isEmpty()) {
        QSet<const clsDataFile*> stay;
        for (qint32 i = 1; i <= kept; ++i)
            stay.insert(files.Item(i).get());
        // The revisions of files that went are dropped, so m_RowRevisions holds only files that
        // still have rows.
        widths.m_RowRevisions.removeIf([&](const auto& entry) { return !stay.contains(entry.key()); });
    }
    // When nothing goes, firstMoved lies past the last row, so no row is renumbered.
    qint32 firstMoved = grid.Rows() + 1;
    if (!gone.isEmpty()) {
        firstMoved = gone.first();
        grid.RemoveRows(gone);
        // The numbers below the first row that went change.
        remeasure[0] = true;
    }

    // The rows of the files that came, after the others as the session lists them.
    const qint32 firstNew = grid.Rows() + 1;
    // The files after the kept ones are appended in session order, each marked as written, with
    // its revision recorded.
    for (qint32 i = kept + 1; i <= files.Count(); ++i) {
        const auto& file = files.Item(i);
        const qint32 row = grid.Rows() + 1;
        grid.Rows(row);
        grid.CellKey(row, kColumnFileName, file->DFNameFull());
        WriteFileRow(grid, row, *file);
        widths.m_Written.insert(file.get());
        widths.m_RowRevisions.insert(file.get(), file->EquationValuesRevision());
    }
    // Columns may have grown, because WriteFileRow can add value columns for the new rows.
    const qint32 columns = grid.Columns();

    // Only the old value columns are checked for hiding; new columns hold values from the new
    // rows.
    for (qint32 column = firstValueColumn; column <= columnsBefore; ++column) {
        if (mayHide[column - 1] && !ColumnHoldsValue(grid, column))
            grid.ColumnVisible(column, false);
    }
    // Example: with rows 1 to 5 and row 2 gone, old rows 3 to 5 become 2 to 4 and are renumbered.
    // New rows were numbered when written.
    for (qint32 row = firstMoved; row < firstNew; ++row)
        WriteFixedCell(grid, row, 1, QString::number(row) + QStringLiteral("."));
    for (qint32 row = firstNew; row <= grid.Rows(); ++row) {
        for (qint32 column = firstValueColumn; column <= columns; ++column)
            grid.CellTextAlign(row, column, KeyedGrid::AlignRight);
    }
    // Cells of the new value columns in the older rows are right-aligned too, so the result
    // matches a whole fill.
    for (qint32 column = std::max(columnsBefore + 1, firstValueColumn); column <= columns; ++column) {
        for (qint32 row = 1; row < firstNew; ++row)
            grid.CellTextAlign(row, column, KeyedGrid::AlignRight);
    }
    // Shades: every row whose place changed or is new, and the new columns' cells.
    for (qint32 row = std::min(firstMoved, firstNew); row <= grid.Rows(); ++row)
        ShadeRow(grid, row, 1);
    // The rows above keep their shades; only the cells of the new columns are shaded.
    for (qint32 row = 1; row < std::min(firstMoved, firstNew); ++row)
        ShadeRow(grid, row, columnsBefore + 1);

    // Widths: the new rows widen a column; a column measured again, new or
    // shown again is measured over every row.
    for (qint32 column = 1; column <= columns; ++column) {
        const bool fresh = column > columnsBefore;
        if (fresh)
            widths.m_Content.append(0);
        qint32& content = widths.m_Content[column - 1];
        // Otherwise only the new rows are measured, and a column only widens. Example: stored
        // widest 80, new rows 95, so the width is 95.
        if (fresh || remeasure[column - 1] || (!wasVisible[column - 1] && grid.ColumnVisible(column)))
            content = grid.ColumnContentWidth(column, 1, grid.Rows());
        else if (firstNew <= grid.Rows())
            content = std::max(content, grid.ColumnContentWidth(column, firstNew, grid.Rows()));
        grid.FitColumnToContent(column, content);
    }
    grid.Redraw(redraw);
}

void AutoSizeGridColumns(KeyedGrid& grid)
{
    // Drawing is suspended while columns are sized, then put back as it was.
    const bool redraw = grid.Redraw();
    grid.Redraw(false);
    for (qint32 column = 1; column <= grid.Columns(); ++column)
        grid.AutoSizeColumn(column);
    grid.Redraw(redraw);
}

void ShadeGridRows(KeyedGrid& grid)
{
    const bool redraw = grid.Redraw();
    grid.Redraw(false);
    for (qint32 row = 1; row <= grid.Rows(); ++row) {
        const QColor& shade = row % 2 == 0 ? kShadeEven : kShadeOdd;
        for (qint32 column = 1; column <= grid.Columns(); ++column)
            grid.CellBackColor(row, column, shade);
    }
    grid.Redraw(redraw);
}

void InitSpinBoxRange(ctrlSpinBox& spinBox)
{
    spinBox.Min(0.0f);
    spinBox.Max(10.0f);
    spinBox.StepSize(0.2f);
}

} // namespace sorvala
