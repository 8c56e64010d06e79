/*
 * Fills a KeyedGrid with the rows a clsRawData model decides on. The first time it meets a grid
 * with no columns, it sets the grid's font, icons, multi-select, line colour and row height, and
 * adds one column per clsRawData::GridColumns entry with a translated caption. On each fill it can
 * remember the tag of the selected row, then asks the model for its content, passing that tag
 * along. It rebuilds every row with redraw off, sizes the columns, and selects the row the model
 * names.
 */
#include "rawdata/modRawDataWidgets.h"

#include "foundation/MlStringModule.h"
#include "platform/KeyedGrid.h"
#include "rawdata/clsRawData.h"

#include <QFont>
#include <QItemSelectionModel>

namespace sorvala {

namespace {

// Grid columns count from 1: column 1 holds the tick icon and the row's tag, columns 2 to 5 hold
// texts, and column 6 holds the warnings.
constexpr qint32 kRawGridTickColumn = 1;
constexpr qint32 kRawGridWarningsColumn = 6;
// Pixels between a text and its cell's edge.
constexpr qint32 kRawGridIndent = 6;

void SetUpRawDataGrid(KeyedGrid& grid, const IconList* icons)
{
    // The substitute of the grid's small sans-serif font.
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.0);
    font.setBold(false);
    grid.setFont(font);
    grid.SetImageList(icons);
    grid.MultiSelect(true);
    grid.GridLineColor(QColor(202, 201, 200));
    grid.RowHeight(18);
    for (const RawDataGridColumn& column : clsRawData::GridColumns()) {
        // A column with a TextId of 0 or less gets an empty caption; otherwise the language string
        // is used, with the column's English text as the fallback.
        const QString caption = column.TextId > 0 ? GetLangString(column.TextId, QLatin1String(column.English))
                                                  : QString();
        grid.AddColumn(QLatin1String(column.Key), caption, KeyedGrid::AlignLeft, -1, column.Width);
    }
}

} // namespace

void PopulateGridView(clsRawData& rawData, KeyedGrid& grid, const IconList* icons, bool showAllDataSets,
                      bool maintainSelection)
{
    // Setup depends only on the column count, so a grid that already has columns keeps its columns
    // and look.
    if (grid.Columns() == 0)
        SetUpRawDataGrid(grid, icons);
    QString keepTag;
    // Only the first selected row's tag is kept, even when several rows are selected.
    if (maintainSelection) {
        const QList<qint32> selected = grid.SelectedRows();
        if (!selected.isEmpty())
            keepTag = grid.CellKey(selected.first(), kRawGridTickColumn);
    }
    const RawDataGridContent content = rawData.GridContent(showAllDataSets, keepTag);

    grid.Redraw(false);
    // Going to zero rows first drops every old row, so nothing from the last fill remains in the
    // new rows.
    grid.Rows(0);
    grid.Rows(static_cast<qint32>(content.Rows.size()));
    qint32 r = 0;
    for (const RawDataGridRow& row : content.Rows) {
        // r goes up before use, so content row 0 becomes grid row 1.
        ++r;
        // The row is keyed by its step, and its first cell carries the step as its tag.
        grid.RowKey(r, row.Tag);
        grid.CellKey(r, kRawGridTickColumn, row.Tag);
        grid.CellIcon(r, kRawGridTickColumn, row.TickImage);
        // texts[c - 2] maps column 2 to Number, 3 to DataSet, 4 to Parameters and 5 to FileName.
        const QString* texts[] = {&row.Number, &row.DataSet, &row.Parameters, &row.FileName};
        for (qint32 c = 2; c <= 5; ++c)
            grid.CellDetails(r, c, *texts[c - 2], KeyedGrid::AlignLeft, row.BackColour, row.ForeColour,
                             kRawGridIndent, true);
        // A row without warnings still has its warnings cell written, with an empty text and a
        // default colour.
        if (!row.Warnings.isEmpty())
            grid.CellDetails(r, kRawGridWarningsColumn, row.Warnings, KeyedGrid::AlignLeft, row.BackColour,
                             clsRawData::GridWarningColour(), kRawGridIndent, true);
        else
            grid.CellDetails(r, kRawGridWarningsColumn, QString(), KeyedGrid::AlignLeft, row.BackColour,
                             QColor(), kRawGridIndent, true);
    }
    grid.ColumnVisible(kRawGridWarningsColumn, content.ShowWarnings);
    // Every column is auto-sized first, then the first two are set back to the fixed widths of
    // GridColumns entries 0 and 1.
    for (qint32 c = 1; c <= grid.Columns(); ++c)
        grid.AutoSizeColumn(c);
    const auto& columns = clsRawData::GridColumns();
    grid.ColumnWidth(1, columns[0].Width);
    grid.ColumnWidth(2, columns[1].Width);
    grid.Redraw(true);
    // The view knows the rows only once it has caught up.
    grid.clearSelection();
    // A SelectRow of 0 or less selects nothing; a positive value is a grid row numbered from 1, as
    // in the loop above.
    if (content.SelectRow > 0)
        grid.CellSelected(content.SelectRow, kRawGridTickColumn, true);
}

} // namespace sorvala
