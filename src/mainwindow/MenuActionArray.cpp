/*
 * Keeps the items of a MenuActionArray in m_Items, where position i holds element i and each item
 * carries its index in the arrayIndex property. Every item is inserted in front of m_Before. Load
 * and Unload only add or remove one item at the end, so each item's position stays equal to its
 * index. Triggering an item calls m_Chosen with the index captured when the item was made.
 */
#include "mainwindow/MenuActionArray.h"

#include <QAction>
#include <QMenu>

namespace sorvala {

MenuActionArray::MenuActionArray(QMenu* menu, const QString& name, QAction* before,
                                 std::function<void(qint32)> chosen)
    : m_Menu(menu), m_Name(name), m_Before(before), m_Chosen(std::move(chosen))
{
    QAction* first = makeItem(0);
    first->setVisible(false);
    m_Items.append(first);
}

MenuActionArray::~MenuActionArray()
{
    for (const QPointer<QAction>& item : std::as_const(m_Items)) {
        if (item) {
            // The trigger lambda captures this, and the item outlives the array until deleteLater
            // runs, so it is disconnected first.
            QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
            item->deleteLater();
        }
    }
}

QAction* MenuActionArray::makeItem(qint32 index)
{
    auto* item = new QAction(m_Menu);
    item->setObjectName(m_Name);
    item->setProperty("arrayIndex", index);
    if (m_Menu)
        m_Menu->insertAction(m_Before, item);
    QObject::connect(item, &QAction::triggered, item, [this, index] {
        if (m_Chosen)
            m_Chosen(index);
    });
    return item;
}

void MenuActionArray::Load(qint32 index)
{
    // Only the next index is accepted: with 3 items, Load(3) adds element 3, while Load(2) or
    // Load(5) does nothing.
    if (index != Count())
        return;
    m_Items.append(makeItem(index));
}

void MenuActionArray::Unload(qint32 index)
{
    // Element 0 is never removed, and only the last element can be: with 3 items, only Unload(2)
    // acts.
    if (index < 1 || index != Count() - 1)
        return;
    // The item may be the one whose choice runs right now: it leaves the menu at
    // once and is deleted once the choice has returned.
    QAction* item = m_Items.takeLast().data();
    // An item already deleted elsewhere leaves a null entry, which is still taken off the list.
    if (!item)
        return;
    if (m_Menu)
        m_Menu->removeAction(item);
    QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
    item->deleteLater();
}

void MenuActionArray::SetVisible(qint32 index, bool visible)
{
    if (QAction* item = Item(index))
        item->setVisible(visible);
}

void MenuActionArray::SetCaption(qint32 index, const QString& caption)
{
    if (QAction* item = Item(index))
        item->setText(caption);
}

void MenuActionArray::SetTag(qint32 index, const QString& tag)
{
    if (QAction* item = Item(index))
        item->setData(tag);
}

void MenuActionArray::SetEnabled(qint32 index, bool enabled)
{
    if (QAction* item = Item(index))
        item->setEnabled(enabled);
}

QAction* MenuActionArray::Item(qint32 index) const
{
    // An index out of range or an item already deleted gives null, so the setters do nothing.
    return (index >= 0 && index < m_Items.size()) ? m_Items.at(index).data() : nullptr;
}

QString MenuActionArray::Tag(qint32 index) const
{
    const QAction* item = Item(index);
    return item ? item->data().toString() : QString();
}

} // namespace sorvala
