#pragma once
#include "platform/IKeyedTreeView.h"

#include <QHash>
#include <QTreeWidget>
#include <vector>

namespace sorvala {

// The keyed tree with tick boxes over a QTreeWidget: nodes are its items, found
// by key through a hash and by handle through a list, so filling a tree of many
// thousand nodes never searches it.
class KeyedTreeWidget : public QTreeWidget, public IKeyedTreeView {
    Q_OBJECT
public:
    explicit KeyedTreeWidget(QWidget* parent = nullptr);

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
    QTreeWidgetItem* ItemOfNode(Node node) const;
    Node NodeOfItem(const QTreeWidgetItem* item) const;

private:
    QTreeWidgetItem* At(Node node) const;

    std::vector<QTreeWidgetItem*> m_Items; // by handle; owned by the tree widget
    QHash<QString, Node> m_ByKey;
};

} // namespace sorvala
