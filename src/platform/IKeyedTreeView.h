#pragma once
#include <QColor>
#include <QString>

namespace sorvala {

// A tree control whose nodes carry unique text keys and tick boxes, as the
// Manage Data dialog shows its points. Nodes are named by handles that stay
// valid until the next Clear. Besides the text, every node holds a tag text,
// a whole-number item datum, a check state (0 unticked, 1 ticked, 2 partly
// ticked), a second
// stored check value that its owner compares with the check state to see a
// change, a text and a background colour, and whether it is expanded.
class IKeyedTreeView {
public:
    using Node = qint32;
    static constexpr Node NoNode = -1;

    virtual ~IKeyedTreeView() = default;

    // Removes every node.
    virtual void Clear() = 0;
    // The node with that key; NoNode when none has it. Keys compare exactly.
    virtual Node FindNode(const QString& key) const = 0;
    // Adds a node as the last child of `parent` (NoNode: a top-level node).
    // NoNode when the key is in use already or the parent does not exist.
    virtual Node AddNode(Node parent, const QString& key, const QString& text) = 0;

    virtual QString NodeKey(Node node) const = 0;
    virtual QString NodeText(Node node) const = 0;
    virtual Node NodeParent(Node node) const = 0;
    // Children of a node (NoNode: the top-level nodes), in order.
    virtual qint32 ChildCount(Node node) const = 0;
    virtual Node Child(Node node, qint32 index) const = 0;

    virtual QString Tag(Node node) const = 0;
    virtual void Tag(Node node, const QString& value) = 0;
    virtual qint32 ItemData(Node node) const = 0;
    virtual void ItemData(Node node, qint32 value) = 0;
    virtual qint32 CheckState(Node node) const = 0;
    virtual void CheckState(Node node, qint32 value) = 0;
    virtual qint32 StoredCheckState(Node node) const = 0;
    virtual void StoredCheckState(Node node, qint32 value) = 0;
    // An invalid colour: the control's own.
    virtual QColor TextColour(Node node) const = 0;
    virtual void TextColour(Node node, const QColor& value) = 0;
    virtual QColor BackColour(Node node) const = 0;
    virtual void BackColour(Node node, const QColor& value) = 0;
    virtual bool Expanded(Node node) const = 0;
    virtual void Expanded(Node node, bool value) = 0;
};

} // namespace sorvala
