/*
 * Shows the caller's string list as numbered rows and lets the user reorder it one place at a time
 * with the up and down buttons. Each move edits the list at once through MoveString, then
 * PopulateList rebuilds every row from the list and reselects the moved row at its new place.
 * UpdateMoveButtons runs after each fill and each selection change, so a button is enabled only
 * when its move is possible. ChangeSeriesOrder builds the dialog, fills it with nothing selected,
 * runs it modally and returns whether OK closed it.
 */
#include "dialogs/frmSeriesOrder.h"

#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "platform/modDialogServicesWidgets.h"
#include "ui/modListView.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sorvala {

// m_List is a reference, so the list passed in must outlive the dialog.
frmSeriesOrder::frmSeriesOrder(clsStringList& order, QWidget* parent) : QDialog(parent), m_List(order)
{
    setObjectName(QStringLiteral("frmSeriesOrder"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* outer = new QVBoxLayout(this);
    // SetFixedSize makes the dialog take the size its contents ask for, and the user cannot resize
    // it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("fraOrder"));
    auto* grid = new QGridLayout(frame);
    m_lvwSeries = new QTreeWidget(frame);
    m_lvwSeries->setObjectName(QStringLiteral("lvwSeries"));
    m_lvwSeries->setFixedSize(405, 267);
    m_cmdUp = new QToolButton(frame);
    m_cmdUp->setObjectName(QStringLiteral("cmdUp"));
    m_cmdUp->setArrowType(Qt::UpArrow);
    m_cmdUp->setFixedSize(27, 25);
    m_cmdDown = new QToolButton(frame);
    m_cmdDown->setObjectName(QStringLiteral("cmdDown"));
    m_cmdDown->setArrowType(Qt::DownArrow);
    m_cmdDown->setFixedSize(27, 25);
    // The list spans rows 0 to 3 of column 0; rows 0 and 3 stretch, so the two buttons in rows 1
    // and 2 stay vertically centred beside it.
    grid->addWidget(m_lvwSeries, 0, 0, 4, 1);
    grid->setRowStretch(0, 1);
    grid->addWidget(m_cmdUp, 1, 1);
    grid->addWidget(m_cmdDown, 2, 1);
    grid->setRowStretch(3, 1);
    outer->addWidget(frame);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = new QPushButton(this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setMinimumWidth(67);
    auto* cancel = new QPushButton(this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setMinimumWidth(97);
    ok->setDefault(true);
    row->addWidget(ok);
    row->addWidget(cancel);
    outer->addLayout(row);

    connect(ok, &QPushButton::clicked, this, [this] {
        m_Result = true;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_Result = false;
        reject();
    });
    connect(m_cmdUp, &QToolButton::clicked, this, [this] { Move(-1); });
    connect(m_cmdDown, &QToolButton::clicked, this, [this] { Move(1); });
    // Any click in the list, on a row or beside the rows, may change the selection.
    connect(m_lvwSeries, &QTreeWidget::itemSelectionChanged, this, &frmSeriesOrder::UpdateMoveButtons);
    // Runs after every widget exists, because ApplyLanguageCaptions finds the group box and
    // buttons by their object names.
    ApplyLanguageCaptions();
}

bool frmSeriesOrder::ChangeSeriesOrder(clsStringList& order, QWidget* parent)
{
    frmSeriesOrder form(order, parent);
    // -1 leaves no row selected, so both move buttons start disabled.
    form.PopulateList(-1);
    RunModal(form);
    // Only the OK handler sets m_Result true, so Esc or the window's close button, which do not
    // pass through it, return false.
    return form.m_Result;
}

void frmSeriesOrder::ApplyLanguageCaptions()
{
    setWindowTitle(GetLangString(1877, QString()));
    // findChild looks up the object names set in the constructor; if one of those names changes,
    // the lookup gives null and this call fails.
    findChild<QGroupBox*>(QStringLiteral("fraOrder"))->setTitle(GetLangString(1878, QString()));
    findChild<QPushButton*>(QStringLiteral("cmdOK"))->setText(GetLangString(180, QString()));
    findChild<QPushButton*>(QStringLiteral("cmdCancel"))->setText(GetLangString(56, QString()));
}

void frmSeriesOrder::PopulateList(qint32 select)
{
    // The header is set up only when the tree has fewer than two columns or an empty first header,
    // which in practice means the first fill.
    if (m_lvwSeries->columnCount() < 2 || m_lvwSeries->headerItem()->text(0).isEmpty()) {
        m_lvwSeries->setColumnCount(2);
        m_lvwSeries->setHeaderLabels({GetLangString(2235, QString()), GetLangString(2233, QString())});
        m_lvwSeries->setRootIsDecorated(false);
        m_lvwSeries->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_lvwSeries->setSelectionMode(QAbstractItemView::SingleSelection);
        m_lvwSeries->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    // Blocks itemSelectionChanged while rows are cleared and rebuilt, so UpdateMoveButtons does
    // not run on a half-built list; it is called directly at the end.
    const QSignalBlocker hold(m_lvwSeries);
    m_lvwSeries->clear();
    QList<QTreeWidgetItem*> rows;
    for (qint32 i = 0; i < m_List.count(); ++i) {
        // Column 0 holds the 1-based position and column 1 the list text, e.g. list entry 0 shows
        // as "1".
        auto* row = new QTreeWidgetItem({QString::number(i + 1), m_List.ValStr(i)});
        row->setData(0, Qt::UserRole, i);
        rows.append(row);
    }
    m_lvwSeries->addTopLevelItems(rows);
    // An out-of-range index such as -1 leaves nothing selected.
    if (select >= 0 && select < rows.size()) {
        m_lvwSeries->setCurrentItem(rows[select]);
        rows[select]->setSelected(true);
    }
    ListViewAutoSizeColumns(*m_lvwSeries);
    UpdateMoveButtons();
}

qint32 frmSeriesOrder::SelectedIndex() const
{
    const QList<QTreeWidgetItem*> selected = m_lvwSeries->selectedItems();
    // With single selection the first selected item is the only one, and its place among the
    // top-level rows equals its list index, because rows are built in list order.
    return selected.isEmpty() ? -1 : m_lvwSeries->indexOfTopLevelItem(selected.first());
}

void frmSeriesOrder::UpdateMoveButtons()
{
    const qint32 i = SelectedIndex();
    const qint32 n = m_lvwSeries->topLevelItemCount();
    // Example with n = 3: selecting row 0 disables Up and enables Down, row 2 does the opposite,
    // and no selection (-1) disables both.
    m_cmdUp->setEnabled(i >= 1);
    m_cmdDown->setEnabled(i >= 0 && i < n - 1);
}

void frmSeriesOrder::Move(qint32 direction)
{
    const qint32 i = SelectedIndex();
    if (i < 0)
        return;
    // A negative direction passes 2 to MoveString and any other value passes 3. The rows are then
    // rebuilt with the moved row selected, e.g. Up from row 1 selects row 0.
    m_List.MoveString(i, direction < 0 ? 2 : 3);
    PopulateList(i + direction);
}

} // namespace sorvala
