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
#include <QListWidget>

namespace sorvala {

namespace {

const QColor kWarningOrange(255, 122, 0);
const QColor kValueBlue(0, 0, 255);
const QColor kShadeOdd(244, 242, 240);
const QColor kShadeEven(255, 255, 255);

const QString kKeyBladeVessel = QStringLiteral("blade_vessel");
constexpr qint32 kColumnFileName = 2;
constexpr qint32 kFixedIndent = 6;

void AddFixedColumns(KeyedGrid& grid)
{
    QFont font(QStringLiteral("Tahoma"));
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

} // namespace

qint32 ListSelectedCount(const QListWidget& listBox)
{
    return static_cast<qint32>(listBox.selectedItems().size());
}

void FillFileOverviewGrid(KeyedGrid& grid, const KeyedCollection<clsDataFile>& files)
{
    grid.Redraw(false);
    grid.Rows(0);
    qint32 firstValueColumn = 7;
    if (grid.Columns() > 0) {
        const qint32 bladeVessel = grid.ColumnIndex(kKeyBladeVessel);
        for (qint32 c = bladeVessel + 1; c <= grid.Columns(); ++c)
            grid.ColumnVisible(c, false);
        firstValueColumn = bladeVessel + 1;
    } else {
        AddFixedColumns(grid);
    }

    for (const auto& file : files) {
        const qint32 row = GridFindOrAddRow(grid, file->DFNameFull(), kColumnFileName);
        WriteFixedCell(grid, row, 1, QString::number(row) + QStringLiteral("."));
        if (file->ImportWarningDataSetsColl().IsEmpty())
            WriteFixedCell(grid, row, 2, file->DFNameNoExt());
        else
            WriteFixedCell(grid, row, 2, file->DFNameNoExt() + QStringLiteral(" [W]"), kWarningOrange);
        WriteFixedCell(grid, row, 3, file->ProgramNameNoExt());
        WriteFixedCell(grid, row, 4, file->Material());
        WriteFixedCell(grid, row, 5, file->Batch());
        WriteFixedCell(grid, row, 6,
                       AppendWithSeparator(file->VesselName_Initial(), file->BladeName_Initial(),
                                           QStringLiteral(" / ")));
        for (const auto& equation : file->EquationList()) {
            if (!equation || equation->Grouped())
                continue;
            const qint32 column =
                GridAddValueColumn(grid, equation->EquName_Current(), equation->Units(), -1, QStringLiteral("3SF"));
            grid.CellText(row, column, QVariant(equation->Result_Sng()));
            grid.CellTextAlign(row, column, KeyedGrid::AlignRight);
            grid.CellForeColor(row, column, kValueBlue);
        }
    }

    for (qint32 column = firstValueColumn; column <= grid.Columns(); ++column) {
        for (qint32 row = 1; row <= grid.Rows(); ++row)
            grid.CellTextAlign(row, column, KeyedGrid::AlignRight);
    }
    ShadeGridRows(grid);
    AutoSizeGridColumns(grid);
    grid.Redraw(true);
}

void AutoSizeGridColumns(KeyedGrid& grid)
{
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
