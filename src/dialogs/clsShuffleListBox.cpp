/*
 * Lets a list widget's current item be moved with an up and a down button. Init wires the list's
 * row changes and clicks to UpdateButtons, and each button's click to MoveItem with -1 or +1.
 * MoveItem moves the item one row, keeps it current, resets the buttons and emits OrderChanged.
 * QPointer members turn to null when a widget is destroyed.
 */
#include "dialogs/clsShuffleListBox.h"

#include <QAbstractButton>
#include <QListWidget>

namespace sorvala {

clsShuffleListBox::clsShuffleListBox(QObject* parent) : QObject(parent) {}

void clsShuffleListBox::Init(QListWidget* listBox, QAbstractButton* cmdUp, QAbstractButton* cmdDn)
{
    // A repeated Init drops every connection from the previous widgets to this object before
    // wiring the new ones.
    if (m_ListBox)
        m_ListBox->disconnect(this);
    if (m_CmdUp)
        m_CmdUp->disconnect(this);
    if (m_CmdDn)
        m_CmdDn->disconnect(this);
    m_ListBox = listBox;
    m_CmdUp = cmdUp;
    m_CmdDn = cmdDn;
    if (m_ListBox) {
        connect(m_ListBox, &QListWidget::currentRowChanged, this, &clsShuffleListBox::UpdateButtons);
        connect(m_ListBox, &QListWidget::itemClicked, this, &clsShuffleListBox::UpdateButtons);
    }
    if (m_CmdUp)
        connect(m_CmdUp, &QAbstractButton::clicked, this, [this] { MoveItem(-1); });
    if (m_CmdDn)
        connect(m_CmdDn, &QAbstractButton::clicked, this, [this] { MoveItem(1); });
    UpdateButtons();
}

void clsShuffleListBox::MoveItem(qint32 offset)
{
    if (!m_ListBox)
        return;
    const qint32 index = m_ListBox->currentRow();
    if (index < 0)
        return;
    const qint32 target = index + offset;
    // Past either end nothing moves; only the buttons are refreshed.
    if (target < 0 || target >= m_ListBox->count()) {
        UpdateButtons();
        return;
    }
    {
        // Signals are blocked while the item is taken out and put back, so the intermediate row
        // changes don't run UpdateButtons on a half-moved list; the buttons are set once
        // afterwards.
        const QSignalBlocker hold(m_ListBox);
        QListWidgetItem* item = m_ListBox->takeItem(index);
        m_ListBox->insertItem(target, item);
        m_ListBox->setCurrentRow(target);
    }
    UpdateButtons();
    emit OrderChanged();
}

void clsShuffleListBox::UpdateButtons()
{
    if (!m_ListBox)
        return;
    const qint32 index = m_ListBox->currentRow();
    if (m_CmdUp)
        m_CmdUp->setEnabled(index > 0);
    // With 3 items, index 2 disables down (2 < 2 is false). With no current row (-1) in a
    // non-empty list, down stays enabled, and MoveItem then returns without moving.
    if (m_CmdDn)
        m_CmdDn->setEnabled(index < m_ListBox->count() - 1);
}

} // namespace sorvala
