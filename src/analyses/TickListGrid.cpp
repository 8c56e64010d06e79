#include "analyses/TickListGrid.h"

#include "foundation/clsStringList.h"
#include "platform/IconList.h"
#include "series/clsSeries.h"

#include <QMouseEvent>

namespace sorvala {

TickListFileTexts TickListSeriesFileTexts(const clsSeries& series, bool joinSingleFile)
{
    std::shared_ptr<clsStringList> files;
    std::shared_ptr<clsStringList> programs;
    std::shared_ptr<clsStringList> materials;
    std::shared_ptr<clsStringList> vessels;
    series.GetDataFileInformation(files, programs, materials, vessels);
    const auto join = [](const std::shared_ptr<clsStringList>& list) {
        return list ? list->GetStringList(false, QStringLiteral(", ")) : QString();
    };
    const auto count = [](const std::shared_ptr<clsStringList>& list) { return list ? list->count() : 0; };
    TickListFileTexts texts;
    texts.FileCount = count(files);
    if (joinSingleFile || texts.FileCount > 1)
        texts.Files = join(files);
    texts.Programs = join(programs);
    texts.ProgramCount = count(programs);
    texts.Materials = join(materials);
    texts.MaterialCount = count(materials);
    texts.Vessels = join(vessels);
    texts.VesselCount = count(vessels);
    return texts;
}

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
                if (button == Qt::LeftButton && CellFromPoint(position, row, column) && row >= 1 && column == 1)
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

void TickListGrid::ClearRows() { Rows(0); }

qint32 TickListGrid::AddSeriesRow(const clsSeries& series)
{
    const qint32 row = Rows() + 1;
    Rows(row);
    CellNumber(row, 1, series.ObjectId());
    CellIcon(row, 1, kIconUnticked);
    return row;
}

qint32 TickListGrid::RowSeriesId(qint32 row) const
{
    return row >= 1 && row <= Rows() ? static_cast<qint32>(CellNumber(row, 1)) : 0;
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

void TickListGrid::SortRows(qint32 column, bool byNumber)
{
    ColumnSortKind(column, byNumber ? SortNumber : SortText);
    Sort(column, false);
}

void TickListGrid::TagsAsToolTips()
{
    for (qint32 row = 1; row <= Rows(); ++row) {
        for (qint32 column = 1; column <= Columns(); ++column) {
            const QString tag = CellKey(row, column);
            if (!tag.isEmpty())
                CellToolTip(row, column, tag);
        }
    }
}

} // namespace sorvala
