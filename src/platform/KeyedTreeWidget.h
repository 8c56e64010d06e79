#pragma once
#include "platform/IKeyedTreeView.h"

#include <QHash>
#include <QTreeWidget>
#include <vector>

namespace sorvala {

// The keyed tree with tick boxes over a QTreeWidget: nodes are its items, found
// by key through a hash and by handle through a list, so filling a tree of many
// thousand nodes never searches it.
//
// A node added under a node that the widget already shows is held back, with
// everything later added below it, until the tree is next looked at (a
// structural question, expanding a shown node, showing the widget, Flush): the
// held-back branches are built without the widget's model reporting every
// change, then go in with one insertion per parent.
class KeyedTreeWidget : public QTreeWidget, public IKeyedTreeView {
    Q_OBJECT
public:
    explicit KeyedTreeWidget(QWidget* parent = nullptr);
    ~KeyedTreeWidget() override;

    void Clear() override;
    Node FindNode(const QString& key) const override;
    Node AddNode(Node parent, const QString& key, const QString& text) override;

    QString NodeKey(Node node) const override;
    QString NodeText(Node node) const override;
    Node NodeParent(Node node) const override;
    qint32 ChildCount(Node node) const override;
    Node Child(Node node, qint32 index) const override;

    QString Tag(Node node) const override;
    void Tag(Node node, const QString& value) override;
    qint32 ItemData(Node node) const override;
    void ItemData(Node node, qint32 value) override;
    qint32 CheckState(Node node) const override;
    void CheckState(Node node, qint32 value) override;
    qint32 StoredCheckState(Node node) const override;
    void StoredCheckState(Node node, qint32 value) override;
    QColor TextColour(Node node) const override;
    void TextColour(Node node, const QColor& value) override;
    QColor BackColour(Node node) const override;
    void BackColour(Node node, const QColor& value) override;
    bool Expanded(Node node) const override;
    void Expanded(Node node, bool value) override;

    // The item of a node (nullptr for an unknown handle) and the node of an item.
    // Items are in the widget once Flush has run.
    QTreeWidgetItem* ItemOfNode(Node node) const;
    Node NodeOfItem(const QTreeWidgetItem* item) const;
    // Puts the held-back branches into the widget.
    void Flush() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTreeWidgetItem* At(Node node) const;
    // True while the item is in a held-back branch.
    bool HeldBack(const QTreeWidgetItem* item) const;

    std::vector<QTreeWidgetItem*> m_Items; // by handle; owned by the widget or by m_HeldBack
    std::vector<Node> m_Parents;           // by handle
    QHash<QString, Node> m_ByKey;
    // Branches not yet in the widget, in the order they were added, with the
    // shown node each goes under (NoNode: top level); and the held-back nodes
    // to expand once they are in.
    mutable std::vector<std::pair<Node, QTreeWidgetItem*>> m_HeldBack;
    mutable std::vector<Node> m_ExpandWhenIn;
};

} // namespace sorvala
