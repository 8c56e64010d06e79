#pragma once
#include "output/ITableGridSource.h"

namespace sorvala {

class KeyedGrid;

// A keyed grid as the table exports read it: the texts it shows (numbers in
// their columns' formats) and its cells' tool tips. The grid must outlive it.
class KeyedGridTableSource final : public ITableGridSource {
public:
    explicit KeyedGridTableSource(const KeyedGrid& grid) : m_Grid(grid) {}
    qint32 Rows() const override;
    qint32 Columns() const override;
    bool ColumnVisible(qint32 column) const override;
    QString ColumnHeader(qint32 column) const override;
    QString CellText(qint32 row, qint32 column) const override;
    QString CellToolTip(qint32 row, qint32 column) const override;

private:
    const KeyedGrid& m_Grid;
};

} // namespace sorvala
