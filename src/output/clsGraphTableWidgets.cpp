#include "output/clsGraphTableWidgets.h"

#include "datafile/clsDataFile.h"
#include "drawing/modCanvas.h"
#include "foundation/modGeneral.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "output/clsGraphTable.h"
#include "output/clsGraphTableColInfo.h"
#include "output/clsGraphTableConfig.h"
#include "platform/IconList.h"
#include "platform/KeyedGrid.h"
#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"

#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QPalette>

#include <algorithm>

namespace sorvala {

namespace {

// The picture of a cell with a deviation.
constexpr qint32 kTableGridStdIcon = 26;
constexpr qint32 kTableGridIndent = 6;
constexpr qint32 kTableGridRowHeight = 18;
const QColor kTableGridLines(222, 222, 222);
const QColor kTableGridFailed(192, 192, 192);

// The grid's font: "Tahoma" (or what the system puts in its place) at the
// option's list size, not bold.
void TableGridFont(KeyedGrid& grid)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(std::max(1.0, static_cast<double>(Services().Opts().ListFontSize())));
    font.setBold(false);
    grid.setFont(font);
}

// The fixed look of a table grid: white, light grid lines, rows of 18 pixels,
// whole rows selected, no row headers.
void TableGridLook(KeyedGrid& grid)
{
    QPalette palette = grid.palette();
    palette.setColor(QPalette::Base, Qt::white);
    grid.setPalette(palette);
    grid.setShowGrid(true);
    grid.GridLineColor(kTableGridLines);
    grid.RowHeight(kTableGridRowHeight);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.verticalHeader()->hide();
    grid.setFrameShape(QFrame::StyledPanel);
}

// Each column as wide as its widest cell.
void FitTableGridColumns(KeyedGrid& grid)
{
    for (qint32 column = 1; column <= grid.Columns(); ++column)
        grid.AutoSizeColumn(column);
}

// A number in a column without a format of its own (a transposed table
// grouped by series, whose rows each take their own format from their header
// in column 0): the form of it the grid shows as the cell's own text, a
// Single (as the table's results are) or else a Double. Null when neither
// reads so, and the cell stays its text.
QVariant PlainGridNumber(double number, const QString& text)
{
    const QVariant single(static_cast<float>(number));
    if (KeyedGrid::FormatNumber(single, QString()) == text)
        return single;
    const QVariant wide(number);
    if (KeyedGrid::FormatNumber(wide, QString()) == text)
        return wide;
    return QVariant();
}

QString TableGridKey(const QString& header)
{
    QString key = header.toLower();
    key.replace(QLatin1Char(' '), QLatin1Char('_'));
    return key;
}

} // namespace

void DrawTable_ToGrid(clsGraphTable* table, KeyedGrid* grid)
{
    if (!grid)
        return;
    const bool built = table && table->EnsureContent();
    grid->Redraw(false);
    grid->Rows(0);
    grid->RemoveAllColumns();
    TableGridFont(*grid);
    TableGridLook(*grid);
    if (grid->ImageList() == nullptr)
        grid->SetImageList(&ilsIcons());
    const qint32 rows = built ? table->CellRows() : 0;
    const qint32 cols = built ? table->CellCols() : 0;
    // A table grouped by data file shows each file's numbers with the
    // decimals their size asks for: its columns take the grid's format that
    // shows them so, and its numbers go in as numbers.
    const bool byFile = built && !table->TableConfig()->GroupRowsByGraphSeries();
    for (qint32 c = 0; c < cols; ++c) {
        const std::shared_ptr<clsGraphLabel> header = table->Cell(0, c);
        QString text = header->Text()->TextValue();
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        QString format = header->Text()->TextFormat();
        if (byFile && format.isEmpty())
            format = KeyedGrid::kFormatAutoDecimals;
        grid->AddColumn(QString(), text, KeyedGrid::AlignRight, -1, -1, true, false, QString(), true, format);
    }
    if (rows > 1)
        grid->Rows(rows - 1);
    for (qint32 r = 1; r < rows; ++r) {
        for (qint32 c = 0; c < cols; ++c) {
            const std::shared_ptr<clsGraphLabel> cell = table->Cell(r, c);
            const QColor fore = cell->ValueInError() ? kTableGridFailed : QColor(Qt::black);
            // A cell that shows a number goes in as that number, so the grid
            // shows it in the column's format, or without one as the cell's
            // text; a text (a batch "0012" or "1,5" among them) shows as it
            // stands.
            const QString text = cell->Text()->TextValue();
            QVariant value = text;
            double number = 0.0;
            if (table->CellNumber(r, c, number)) {
                if (!grid->ColumnFormat(c + 1).isEmpty())
                    value = number;
                else if (const QVariant plain = PlainGridNumber(number, text); plain.isValid())
                    value = plain;
            }
            grid->CellDetails(r, c + 1, value, table->Cell(0, c)->AlignConst(), QColor(), fore, kTableGridIndent,
                              false);
            if (cell->Tbl_HasStdValue()) {
                grid->CellIcon(r, c + 1, kTableGridStdIcon);
                grid->CellToolTip(r, c + 1, cell->Tbl_StdValueToolTip());
            }
        }
    }
    FitTableGridColumns(*grid);
    grid->viewport()->update();
    grid->Redraw(true);
}

void DrawTable_DataFiles(const clsGraphTableConfig& config, KeyedGrid* grid, const KeyedCollection<clsDataFile>& files)
{
    if (!grid)
        return;
    grid->Redraw(false);
    grid->Rows(0);
    grid->RemoveAllColumns();
    TableGridFont(*grid);
    grid->AddColumn(QStringLiteral("file_number"), QString());
    const QList<clsGraphTableConfig::ColumnPtr>& columns = config.Columns();
    for (const clsGraphTableConfig::ColumnPtr& column : columns)
        grid->AddColumn(TableGridKey(column->HeaderText()), column->HeaderText());
    grid->Rows(files.Count());
    qint32 row = 0;
    for (const auto& file : files) {
        ++row;
        grid->CellText(row, 1, QString::number(row) + QStringLiteral("."));
        qint32 gridColumn = 1;
        for (const clsGraphTableConfig::ColumnPtr& column : columns) {
            ++gridColumn;
            bool grouped = false;
            bool inError = false;
            qint32 kind = 0;
            QString text;
            file->DFVariable_Idx(column->ID, column->EqnIDStr, grouped, kind, inError, 0, text);
            if (kind == 2 || kind == 3) {
                double number = 0.0;
                if (TextToDouble(text, number))
                    text = FormatAutoDecimals(static_cast<float>(number));
            }
            grid->CellText(row, gridColumn, text);
            grid->CellForeColor(row, gridColumn, QColorFromColourRGB(column->FontColour));
        }
    }
    FitTableGridColumns(*grid);
    grid->Redraw(true);
}

} // namespace sorvala
