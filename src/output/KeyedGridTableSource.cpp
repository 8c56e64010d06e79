#include "output/KeyedGridTableSource.h"

#include "foundation/modGeneral.h"
#include "output/modMSOffice.h"
#include "platform/KeyedGrid.h"

#include <cmath>

namespace sorvala {

qint32 KeyedGridTableSource::Rows() const
{
    return m_Grid.Rows();
}

qint32 KeyedGridTableSource::Columns() const
{
    return m_Grid.Columns();
}

bool KeyedGridTableSource::ColumnVisible(qint32 column) const
{
    return m_Grid.ColumnVisible(column);
}

QString KeyedGridTableSource::ColumnHeader(qint32 column) const
{
    return m_Grid.ColumnHeader(column);
}

QString KeyedGridTableSource::CellText(qint32 row, qint32 column) const
{
    return m_Grid.CellFormattedText(row, column);
}

QString KeyedGridTableSource::CellToolTip(qint32 row, qint32 column) const
{
    return m_Grid.CellToolTip(row, column);
}

bool KeyedGridTableSource::CellNumber(qint32 row, qint32 column, double& value) const
{
    const QVariant cell = m_Grid.CellText(row, column);
    double number = 0.0;
    if (cell.typeId() == QMetaType::Float) {
        // The digits the grid shows of it, which a workbook rounds as the grid does.
        number = ExcelShownSingle(cell.toFloat());
    } else if (HoldsNumber(cell)) {
        number = cell.toDouble();
    } else if (cell.typeId() == QMetaType::QString) {
        // A column sorted by number holds numbers the program wrote as texts.
        if (m_Grid.ColumnSortKind(column) != KeyedGrid::SortNumber || !TextToDouble(cell.toString(), number))
            return false;
    } else {
        return false;
    }
    if (!std::isfinite(number))
        return false;
    value = number;
    return true;
}

} // namespace sorvala
