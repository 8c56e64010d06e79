#pragma once
#include "output/ITableGridSource.h"

namespace sorvala {

class KeyedGrid;

// A keyed grid as the table exports read it: the texts it shows (numbers in
// their columns' formats) and its cells' tool tips. A cell holds a number when
// a number was put in it, or when it holds the text of one in a column sorted
// by number; every other text is a text. The grid must outlive it.
class KeyedGridTableSource final : public ITableGridSource {
public:
    explicit KeyedGridTableSource(const KeyedGrid& grid) : m_Grid(grid) {}
    qint32 Rows() const override;
    qint32 Columns() const override;
    bool ColumnVisible(qint32 column) const override;
    QString ColumnHeader(qint32 column) const override;
    QString CellText(qint32 row, qint32 column) const override;
    QString CellToolTip(qint32 row, qint32 column) const override;
    bool CellNumber(qint32 row, qint32 column, double& value) const override;

private:
    const KeyedGrid& m_Grid;
};

} // namespace sorvala
