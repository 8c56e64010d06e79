#include "platform/KeyedTreeWidget.h"

#include <QBrush>
#include <QHeaderView>

namespace sorvala {

namespace {

// Where an item keeps what the tree stores beside its text.
constexpr int kRoleNode = Qt::UserRole;
constexpr int kRoleKey = Qt::UserRole + 1;
constexpr int kRoleTag = Qt::UserRole + 2;
constexpr int kRoleItemData = Qt::UserRole + 3;
constexpr int kRoleStoredCheck = Qt::UserRole + 4;

} // namespace

KeyedTreeWidget::KeyedTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setUniformRowHeights(true);
}

QTreeWidgetItem* KeyedTreeWidget::At(Node node) const
{
    if (node < 0 || static_cast<size_t>(node) >= m_Items.size())
        return nullptr;
    return m_Items[static_cast<size_t>(node)];
}

QTreeWidgetItem* KeyedTreeWidget::ItemOfNode(Node node) const { return At(node); }

IKeyedTreeView::Node KeyedTreeWidget::NodeOfItem(const QTreeWidgetItem* item) const
{
    if (!item)
        return NoNode;
    bool ok = false;
    const Node node = item->data(0, kRoleNode).toInt(&ok);
    return ok && At(node) == item ? node : NoNode;
}

void KeyedTreeWidget::Clear()
{
    clear();
    m_Items.clear();
    m_ByKey.clear();
}

IKeyedTreeView::Node KeyedTreeWidget::FindNode(const QString& key) const
{
    return m_ByKey.value(key, NoNode);
}

IKeyedTreeView::Node KeyedTreeWidget::AddNode(Node parent, const QString& key, const QString& text)
{
    if (m_ByKey.contains(key))
        return NoNode;
    QTreeWidgetItem* parentItem = nullptr;
    if (parent != NoNode) {
        parentItem = At(parent);
        if (!parentItem)
            return NoNode;
    }
    auto* item = new QTreeWidgetItem();
    const Node node = static_cast<Node>(m_Items.size());
    item->setText(0, text);
    item->setData(0, kRoleNode, node);
    item->setData(0, kRoleKey, key);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    if (parentItem)
        parentItem->addChild(item);
    else
        addTopLevelItem(item);
    m_Items.push_back(item);
    m_ByKey.insert(key, node);
    return node;
}

QString KeyedTreeWidget::NodeKey(Node node) const
{
    const auto* item = At(node);
    return item ? item->data(0, kRoleKey).toString() : QString();
}

QString KeyedTreeWidget::NodeText(Node node) const
{
    const auto* item = At(node);
    return item ? item->text(0) : QString();
}

IKeyedTreeView::Node KeyedTreeWidget::NodeParent(Node node) const
{
    const auto* item = At(node);
    return item ? NodeOfItem(item->parent()) : NoNode;
}

qint32 KeyedTreeWidget::ChildCount(Node node) const
{
    if (node == NoNode)
        return topLevelItemCount();
    const auto* item = At(node);
    return item ? item->childCount() : 0;
}

IKeyedTreeView::Node KeyedTreeWidget::Child(Node node, qint32 index) const
{
    if (node == NoNode)
        return NodeOfItem(topLevelItem(index));
    const auto* item = At(node);
    return item ? NodeOfItem(item->child(index)) : NoNode;
}

QString KeyedTreeWidget::Tag(Node node) const
{
    const auto* item = At(node);
    return item ? item->data(0, kRoleTag).toString() : QString();
}

void KeyedTreeWidget::Tag(Node node, const QString& value)
{
    if (auto* item = At(node))
        item->setData(0, kRoleTag, value);
}

qint32 KeyedTreeWidget::ItemData(Node node) const
{
    const auto* item = At(node);
    return item ? item->data(0, kRoleItemData).toInt() : 0;
}

void KeyedTreeWidget::ItemData(Node node, qint32 value)
{
    if (auto* item = At(node))
        item->setData(0, kRoleItemData, value);
}

qint32 KeyedTreeWidget::CheckState(Node node) const
{
    const auto* item = At(node);
    return item && item->checkState(0) == Qt::Checked ? 1 : 0;
}

void KeyedTreeWidget::CheckState(Node node, qint32 value)
{
    if (auto* item = At(node))
        item->setCheckState(0, value != 0 ? Qt::Checked : Qt::Unchecked);
}

qint32 KeyedTreeWidget::StoredCheckState(Node node) const
{
    const auto* item = At(node);
    return item ? item->data(0, kRoleStoredCheck).toInt() : 0;
}

void KeyedTreeWidget::StoredCheckState(Node node, qint32 value)
{
    if (auto* item = At(node))
        item->setData(0, kRoleStoredCheck, value);
}

QColor KeyedTreeWidget::TextColour(Node node) const
{
    const auto* item = At(node);
    if (!item)
        return QColor();
    const QBrush brush = item->foreground(0);
    return brush.style() == Qt::NoBrush ? QColor() : brush.color();
}

void KeyedTreeWidget::TextColour(Node node, const QColor& value)
{
    if (auto* item = At(node))
        item->setForeground(0, value.isValid() ? QBrush(value) : QBrush());
}

QColor KeyedTreeWidget::BackColour(Node node) const
{
    const auto* item = At(node);
    if (!item)
        return QColor();
    const QBrush brush = item->background(0);
    return brush.style() == Qt::NoBrush ? QColor() : brush.color();
}

void KeyedTreeWidget::BackColour(Node node, const QColor& value)
{
    if (auto* item = At(node))
        item->setBackground(0, value.isValid() ? QBrush(value) : QBrush());
}

bool KeyedTreeWidget::Expanded(Node node) const
{
    const auto* item = At(node);
    return item && item->isExpanded();
}

void KeyedTreeWidget::Expanded(Node node, bool value)
{
    if (auto* item = At(node))
        item->setExpanded(value);
}

} // namespace sorvala
