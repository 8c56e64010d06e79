// The series data of a graph as a workbook: one block of rows per series.
#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"
#include "graph/IGraphDataGroup.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphText.h"
#include "platform/ISpreadsheet.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"

#include <cmath>
#include <vector>

namespace sorvala {

namespace {

constexpr qint32 kSeriesFirstRow = 2;
constexpr qint32 kSeriesTitleColumn = 2;
constexpr qint32 kSeriesNameColumn = 3;
constexpr qint32 kSeriesLastFittedColumn = 256;
constexpr qint32 kSeriesTitleColour = 5;
constexpr qint32 kSeriesHeaderFill = 15;
constexpr double kSeriesNarrowWidth = 2.29;
const QString kSeriesValueFormat = QStringLiteral("0.00");
// What a value table shows for a value that is not available.
const QString kNotAvailableText = QStringLiteral("n/a");

// The value a cell holds for a Single: its shortest decimal; a value that is
// not finite leaves the cell empty.
double seriesCellValue(float value)
{
    return std::isfinite(value) ? SingleToShortestDouble(value) : std::nan("");
}

// The value of one column of a point; the columns come in pairs (X, Y).
using SeriesPointValue = float (clsSeriesPoint::*)();

} // namespace

void clsGraph::ExportAllSeriesDataToExcel()
{
    std::unique_ptr<ISpreadsheetWorkbook> book = CreateSpreadsheetWorkbook();
    if (!book)
        return;
    ISpreadsheetSheet& sheet = *book->Sheets(1);
    clsSeriesList& list = SeriesList();

    // Which column groups the sheet has, decided over all series first.
    bool unshifted = false;
    bool deviations = false;
    for (qint32 s = 0; s < list.count() && !(unshifted && deviations); ++s) {
        const auto& series = list.Series(s);
        const qint32 type = series->AnalysisTypeID();
        const qint32 averaging = series->AveragingMethod();
        if ((type == 33 || type == 34) && averaging >= 2 && averaging <= 4)
            unshifted = true;
        else if (type == 35)
            unshifted = false;
        // Any point of any series with replicates keeps the deviation columns
        // for the whole sheet; a later series without them does not undo it.
        for (const auto& point : series->PointCollection()) {
            if (point->DataPointCount() > 1) {
                deviations = true;
                break;
            }
        }
    }

    const QString xTitle = X1TitleText() ? X1TitleText()->Value() : QString();
    const QString yTitle = Y1TitleText() ? Y1TitleText()->Value() : QString();
    const QString unshiftedText = QStringLiteral(" (") + GetLangString(2220, QStringLiteral("Un-shifted")) + u')';
    struct Column {
        qint32 column;
        QString header;
        SeriesPointValue value;
    };
    std::vector<Column> columns;
    if (unshifted) {
        columns.push_back({2, xTitle, &clsSeriesPoint::XValue_Shifted});
        columns.push_back({3, yTitle, &clsSeriesPoint::YValue_Shifted});
        columns.push_back({5, xTitle + unshiftedText, &clsSeriesPoint::XValue_Real});
        columns.push_back({6, yTitle + unshiftedText, &clsSeriesPoint::YValue_Real});
    } else {
        columns.push_back({2, xTitle, &clsSeriesPoint::XValue_Real});
        columns.push_back({3, yTitle, &clsSeriesPoint::YValue_Real});
    }
    if (deviations) {
        const qint32 first = unshifted ? 8 : 5;
        columns.push_back({first, GetLangString(2221, QStringLiteral("X Std Dev")), &clsSeriesPoint::XValueStd_Real});
        columns.push_back(
            {first + 1, GetLangString(2222, QStringLiteral("Y Std Dev")), &clsSeriesPoint::YValueStd_Real});
    }

    const qint32 lastColumn = columns.back().column;
    const QString seriesText = GetLangString(2219, QStringLiteral("Series"));
    std::vector<std::pair<qint32, QString>> names;
    qint32 row = kSeriesFirstRow;
    for (qint32 s = 0; s < list.count(); ++s) {
        const auto& series = list.Series(s);
        sheet.WriteText(row, kSeriesTitleColumn, seriesText + u' ' + QString::number(series->SeriesIndex() + 1),
                        false, QString(), kSeriesTitleColour);
        names.emplace_back(row, series->SeriesName());
        // The line under the title runs across the layout's columns: a format
        // of the whole row would keep the workbook from being written row by
        // row in constant memory.
        sheet.Border(row, 1, row, lastColumn, 9, 1, 2, -4105);
        ++row;
        for (const Column& column : columns)
            sheet.WriteText(row, column.column, column.header, false, QString(), -1, kSeriesHeaderFill, true);
        ++row;
        // Each run of linked points goes in as one block per column pair; an
        // empty row parts the runs.
        const auto& points = series->PointCollection();
        const qint32 count = static_cast<qint32>(points.size());
        for (qint32 first = 0; first < count;) {
            qint32 end = first + 1;
            while (end < count && points[end]->LinkedToPrevious())
                ++end;
            std::vector<SpreadsheetBlock> blocks(columns.size() / 2);
            for (SpreadsheetBlock& block : blocks)
                block.Reset(end - first, 2);
            // Rows of points whose Y (or X) is not available: their Y cells
            // (the second of each pair, or the first) read "n/a" as in the
            // value table, not the 0 the point holds.
            std::vector<std::pair<qint32, size_t>> unavailableCells;
            for (qint32 p = first; p < end; ++p) {
                clsSeriesPoint& point = *points[p];
                const bool available[2] = {point.XValueAvailable(), point.YValueAvailable()};
                for (size_t k = 0; k < columns.size(); ++k) {
                    if (!available[k % 2]) {
                        unavailableCells.emplace_back(row + p - first, k);
                        continue;
                    }
                    blocks[k / 2].At(p - first, static_cast<qint32>(k % 2)) = seriesCellValue((point.*columns[k].value)());
                }
            }
            for (size_t b = 0; b < blocks.size(); ++b)
                sheet.WriteBlock(row, columns[2 * b].column, std::move(blocks[b]), kSeriesValueFormat);
            for (const auto& [unavailableRow, k] : unavailableCells)
                sheet.WriteText(unavailableRow, columns[k].column, kNotAvailableText, false);
            row += end - first;
            if (end < count)
                ++row;
            first = end;
        }
        row += 2;
    }

    for (qint32 n = book->SheetsCount(); n >= 2; --n)
        book->DeleteSheet(n);
    QString sheetName;
    if (DataGroup() && book->MakeValidSheetName(DataGroup()->DataGroupName(), sheetName))
        sheet.SetName(sheetName);

    sheet.ColumnWidth(1, 1, kSeriesNarrowWidth);
    if (unshifted || deviations)
        sheet.ColumnWidth(4, 4, kSeriesNarrowWidth);
    if (unshifted && deviations)
        sheet.ColumnWidth(7, 7, kSeriesNarrowWidth);
    sheet.AutoFitColumns(1, kSeriesLastFittedColumn);
    for (const auto& [nameRow, name] : names)
        sheet.WriteText(nameRow, kSeriesNameColumn, name, false, QStringLiteral("@"), kSeriesTitleColour);
    book->Show(false);
}

} // namespace sorvala
