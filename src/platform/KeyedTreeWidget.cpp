/*
 * Implements the keyed tree on a QTreeWidget by keeping each node's handle, key, tag, item data,
 * stored tick state and expansion in data roles of its item, beside its text. AddNode builds items
 * outside the widget and queues them in m_HeldBack. Flush inserts the queued branches grouped by
 * parent, then replays the expansions asked for while they waited. Structural questions
 * (ChildCount, Child, ItemOfNode), expanding a shown node and showing the widget flush first;
 * property reads and writes go straight to the item through At and need no flush. Clear deletes
 * the queued branches and empties every index.
 */
#include "platform/KeyedTreeWidget.h"

#include <QBrush>
#include <QHeaderView>
#include <QMap>

namespace sorvala {

namespace {

// Where an item keeps what the tree stores beside its text.
constexpr int kRoleNode = Qt::UserRole;
constexpr int kRoleKey = Qt::UserRole + 1;
constexpr int kRoleTag = Qt::UserRole + 2;
constexpr int kRoleItemData = Qt::UserRole + 3;
constexpr int kRoleStoredCheck = Qt::UserRole + 4;
// Whether the item is expanded, kept beside the view's own state so that
// asking or setting it needs no model index.
constexpr int kRoleExpanded = Qt::UserRole + 5;

} // namespace

KeyedTreeWidget::KeyedTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    // Keeps the expansion role in step with the view when the user opens or closes an item, so
    // Expanded reads the same state the view shows.
    connect(this, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* item) { item->setData(0, kRoleExpanded, true); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [](QTreeWidgetItem* item) { item->setData(0, kRoleExpanded, false); });
}

KeyedTreeWidget::~KeyedTreeWidget()
{
    // Only the roots of queued branches are deleted here; their children go with them, and items
    // already in the widget belong to QTreeWidget.
    for (const auto& branch : m_HeldBack)
        delete branch.second;
}

void KeyedTreeWidget::showEvent(QShowEvent* event)
{
    Flush();
    QTreeWidget::showEvent(event);
}

bool KeyedTreeWidget::HeldBack(const QTreeWidgetItem* item) const
{
    // An item in a held-back branch has no tree widget yet, while a shown item answers this
    // widget.
    return item != nullptr && item->treeWidget() == nullptr;
}

void KeyedTreeWidget::Flush() const
{
    if (m_HeldBack.empty())
        return;
    // Flush is const so that const questions can flush first; it changes what the widget holds but
    // never a handle, key or parent.
    auto* self = const_cast<KeyedTreeWidget*>(this);
    // One insertion per parent, the branches in the order they were added.
    QList<QTreeWidgetItem*> topLevel;
    QMap<Node, QList<QTreeWidgetItem*>> byParent;
    std::vector<Node> parentOrder;
    // Example: a queue of (top, A), (5, B), (top, C), (5, D), (2, E) gives addTopLevelItems([A,
    // C]), then node 5 gets [B, D] and node 2 gets [E].
    for (const auto& [parent, item] : m_HeldBack) {
        if (parent == NoNode) {
            topLevel.append(item);
            continue;
        }
        auto it = byParent.find(parent);
        if (it == byParent.end()) {
            it = byParent.insert(parent, {});
            parentOrder.push_back(parent);
        }
        it->append(item);
    }
    // Emptied before anything goes in, so a Flush reached again while the items are inserted finds
    // nothing left and inserts nothing twice.
    m_HeldBack.clear();
    if (!topLevel.isEmpty())
        self->addTopLevelItems(topLevel);
    for (Node parent : parentOrder)
        m_Items[static_cast<size_t>(parent)]->addChildren(byParent.value(parent));
    std::vector<Node> expand;
    // Swapped out first, so the list is empty again before any item opens.
    expand.swap(m_ExpandWhenIn);
    for (Node node : expand) {
        // Collapsed again while it waited: nothing to do.
        if (auto* item = At(node); item && item->data(0, kRoleExpanded).toBool())
            item->setExpanded(true);
    }
}

QTreeWidgetItem* KeyedTreeWidget::At(Node node) const
{
    // Any handle outside 0 to size minus 1 gives nullptr, so every accessor treats an unknown
    // handle as absent.
    if (node < 0 || static_cast<size_t>(node) >= m_Items.size())
        return nullptr;
    return m_Items[static_cast<size_t>(node)];
}

QTreeWidgetItem* KeyedTreeWidget::ItemOfNode(Node node) const
{
    Flush();
    return At(node);
}

IKeyedTreeView::Node KeyedTreeWidget::NodeOfItem(const QTreeWidgetItem* item) const
{
    if (!item)
        return NoNode;
    bool ok = false;
    const Node node = item->data(0, kRoleNode).toInt(&ok);
    // The stored handle must lead back to this same item, so an item that is not this tree's node
    // gives NoNode.
    return ok && At(node) == item ? node : NoNode;
}

void KeyedTreeWidget::Clear()
{
    // clear() reaches only the items in the widget; the queued branches have to be deleted here.
    for (const auto& branch : m_HeldBack)
        delete branch.second;
    m_HeldBack.clear();
    m_ExpandWhenIn.clear();
    clear();
    // Cleared after clear(), since the pointers it held are gone by then.
    m_Items.clear();
    m_Parents.clear();
    m_ByKey.clear();
}

IKeyedTreeView::Node KeyedTreeWidget::FindNode(const QString& key) const
{
    return m_ByKey.value(key, NoNode);
}

IKeyedTreeView::Node KeyedTreeWidget::AddNode(Node parent, const QString& key, const QString& text)
{
    // A key already in use, like an unknown parent below, adds nothing and gives NoNode.
    if (m_ByKey.contains(key))
        return NoNode;
    QTreeWidgetItem* parentItem = nullptr;
    if (parent != NoNode) {
        parentItem = At(parent);
        if (!parentItem)
            return NoNode;
    }
    auto* item = new QTreeWidgetItem();
    // Handles count up from 0 in the order nodes are added and are not reused until Clear: the
    // third node added gets 2.
    const Node node = static_cast<Node>(m_Items.size());
    item->setText(0, text);
    item->setData(0, kRoleNode, node);
    item->setData(0, kRoleKey, key);
    // No tristate flag is set, so a user's click only toggles between ticked and unticked.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    // Under a node the widget shows, the new branch waits; anywhere else
    // (under a waiting branch) it goes in at once, unseen by the widget.
    if (parentItem && HeldBack(parentItem))
        parentItem->addChild(item);
    else
        m_HeldBack.emplace_back(parent, item);
    // Indexed at once whether the item waits or not, so FindNode, NodeKey and the like work before
    // any Flush.
    m_Items.push_back(item);
    m_Parents.push_back(parent);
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
    // The parent comes from m_Parents, so it is known without a flush even while the item still
    // waits.
    return At(node) ? m_Parents[static_cast<size_t>(node)] : NoNode;
}

qint32 KeyedTreeWidget::ChildCount(Node node) const
{
    Flush();
    // NoNode stands for the top level.
    if (node == NoNode)
        return topLevelItemCount();
    const auto* item = At(node);
    return item ? item->childCount() : 0;
}

IKeyedTreeView::Node KeyedTreeWidget::Child(Node node, qint32 index) const
{
    Flush();
    // An index past the end gives a null item, which NodeOfItem turns into NoNode.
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
    if (!item)
        return 0;
    switch (item->checkState(0)) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void KeyedTreeWidget::CheckState(Node node, qint32 value)
{
    // Partly ticked is only ever set, never reached by the user's clicks: the
    // items have no automatic or user tristate, so a click turns it to ticked.
    const Qt::CheckState state = value == 2 ? Qt::PartiallyChecked : value != 0 ? Qt::Checked : Qt::Unchecked;
    if (auto* item = At(node); item && item->checkState(0) != state)
        item->setCheckState(0, state);
}

qint32 KeyedTreeWidget::StoredCheckState(Node node) const
{
    const auto* item = At(node);
    // The stored tick state is a plain number of its own; nothing here ties it to the visible
    // tick.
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
    // With no brush set the default colour applies, given back as an invalid QColor.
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
    return item && item->data(0, kRoleExpanded).toBool();
}

void KeyedTreeWidget::Expanded(Node node, bool value)
{
    auto* item = At(node);
    // Returning early on an unchanged value keeps a node from being queued twice for expansion.
    if (!item || item->data(0, kRoleExpanded).toBool() == value)
        return;
    item->setData(0, kRoleExpanded, value);
    if (HeldBack(item)) {
        // New items come in collapsed; only an expansion must wait.
        if (value)
            m_ExpandWhenIn.push_back(node);
        return;
    }
    // Waiting branches go in before the node opens, so it opens showing its children.
    Flush();
    item->setExpanded(value);
}

} // namespace sorvala
