#pragma once
#include <QString>
#include <QtGlobal>

namespace sorvala {

// A grid of texts on screen as the table exports read it: rows and columns
// numbered from 1, the header row not counted among the rows. The windows'
// grids answer it with the texts they show; tests answer it with fakes.
class ITableGridSource {
public:
    virtual ~ITableGridSource() = default;
    virtual qint32 Rows() const = 0;
    virtual qint32 Columns() const = 0;
    virtual bool ColumnVisible(qint32 column) const = 0;
    virtual QString ColumnHeader(qint32 column) const = 0;
    // The text the cell shows.
    virtual QString CellText(qint32 row, qint32 column) const = 0;
    // The cell's tool tip; empty for none.
    virtual QString CellToolTip(qint32 row, qint32 column) const = 0;
    // True, with the value, when the cell holds a number (a workbook takes it
    // as that number, whatever form its text shows it in); false for a text,
    // which goes on as the text it is, whatever it looks like.
    virtual bool CellNumber(qint32 row, qint32 column, double& value) const = 0;
};

} // namespace sorvala
