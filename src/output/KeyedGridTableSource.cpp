#include "output/KeyedGridTableSource.h"

#include "platform/KeyedGrid.h"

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

} // namespace sorvala
