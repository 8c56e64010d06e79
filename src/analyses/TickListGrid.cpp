#include "analyses/TickListGrid.h"

#include "platform/IconList.h"
#include "series/clsSeries.h"

#include <QModelIndex>
#include <QMouseEvent>

namespace sorvala {

TickListGrid::TickListGrid(QWidget* parent) : KeyedGrid(parent)
{
    SetImageList(&ilsIcons());
    MultiSelect(true);
    // The selection is the ticks: the user's presses and keys never move it.
    connect(this, &KeyedGrid::MouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& position, bool& doDefault) {
                doDefault = false;
                if (m_InDoubleClick)
                    return;
                qint32 row = 0;
                qint32 column = 0;
                if (button == Qt::LeftButton && CellAt(position, row, column) && row >= 1 && column == 1)
                    emit ToggleRequest(row);
            });
    connect(this, &KeyedGrid::DblClick, this, [this](qint32 row, qint32) {
        if (row >= 1 && row <= Rows())
            emit ToggleRequest(row);
    });
    connect(this, &KeyedGrid::KeyDown, this, [](int key, Qt::KeyboardModifiers, bool& doDefault) {
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
            doDefault = false;
    });
}

void TickListGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_InDoubleClick = true;
    KeyedGrid::mouseDoubleClickEvent(event);
    m_InDoubleClick = false;
}

void TickListGrid::ClearRows()
{
    Rows(0);
    m_RowSeries.clear();
}

qint32 TickListGrid::AddSeriesRow(const clsSeries& series)
{
    const qint32 row = Rows() + 1;
    Rows(row);
    m_RowSeries.resize(row);
    m_RowSeries[row - 1] = series.ObjectId();
    CellIcon(row, 1, kIconUnticked);
    return row;
}

qint32 TickListGrid::RowSeriesId(qint32 row) const
{
    return row >= 1 && row <= m_RowSeries.size() ? m_RowSeries.at(row - 1) : 0;
}

clsSeries* TickListGrid::RowSeries(qint32 row) const
{
    const qint32 id = RowSeriesId(row);
    return id != 0 ? clsSeries::FromObjectId(id) : nullptr;
}

bool TickListGrid::Ticked(qint32 row) const { return CellIcon(row, 1) == kIconTicked; }

void TickListGrid::SetRowCheck(qint32 row, qint32 icon)
{
    if (row < 1 || row > Rows())
        return;
    CellIcon(row, 1, icon);
    CellSelected(row, 1, icon == kIconTicked);
}

bool TickListGrid::ToggleRow(qint32 row)
{
    const qint32 icon = CellIcon(row, 1);
    if (icon == kIconTicked)
        SetRowCheck(row, kIconUnticked);
    else if (icon == kIconUnticked)
        SetRowCheck(row, kIconTicked);
    else
        return false;
    return true;
}

QList<clsSeries*> TickListGrid::TickedSeries() const
{
    QList<clsSeries*> ticked;
    for (qint32 row : SelectedRows()) {
        if (clsSeries* series = RowSeries(row))
            ticked.append(series);
    }
    return ticked;
}

bool TickListGrid::CellAt(const QPoint& viewportPoint, qint32& row, qint32& column) const
{
    const QModelIndex index = indexAt(viewportPoint);
    if (!index.isValid())
        return false;
    row = index.row() + 1;
    column = index.column() + 1;
    return true;
}

} // namespace sorvala
