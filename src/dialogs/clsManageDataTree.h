#pragma once
#include "platform/IKeyedTreeView.h"

#include <functional>

namespace sorvala {

// The three-state tick logic of the Manage Data tree, over any keyed tree: a
// node's state is 0 (unticked), 1 (ticked) or 2 (partly ticked); the tag is the
// node's depth ("0" the top node .. "3" a point); a point node's item datum is
// its data point's UID, whose edit selection follows the tick. Every tick it
// writes it also writes as the node's stored check value, so a tick that
// differs from its stored value was set by someone else (the user's toggle).
class clsManageDataTree {
public:
    using Node = IKeyedTreeView::Node;

    explicit clsManageDataTree(IKeyedTreeView& tree);

    // A node's state from its own and its children's counts by state.
    static qint32 CombineChildStates(qint32 own, qint32 c0, qint32 c1, qint32 c2);
    // Counts the node's direct children in states 0, 1 and 2 (others are not counted).
    void CountChildStates(Node node, qint32& c0, qint32& c1, qint32& c2) const;
    // Every node below and the node itself from its children, depth first; sets
    // no change and touches no point.
    void RecalcNodeStates(Node node);
    // Sets a node's state; a different state marks the tree changed; a point
    // node writes its point's edit selection.
    void SetNodeState(Node node, qint32 state);
    void SetStateDownwards(Node node, qint32 state);
    // Each parent up to the top node from its children.
    void UpdateParentStates(Node node);
    // A node and its branch to a state, then its parents.
    void ApplyNodeState(Node node, qint32 state);
    // Unticked or partly ticked becomes ticked, ticked becomes unticked; a
    // program that is not unticked afterwards is expanded.
    void ToggleNode(Node node);
    // The state a toggle gives.
    static qint32 ToggledState(qint32 state) { return state == 0 || state == 2 ? 1 : 0; }

    bool Changed() const { return m_Changed; }
    void Changed(bool value);
    // Called whenever the changed flag is set.
    void OnChanged(std::function<void(bool)> hook) { m_OnChanged = std::move(hook); }

    // True when the node's tick is not the one last written here.
    bool TickedElsewhere(Node node) const { return m_Tree.CheckState(node) != m_Tree.StoredCheckState(node); }

private:
    void Write(Node node, qint32 state);

    IKeyedTreeView& m_Tree;
    bool m_Changed = false;
    std::function<void(bool)> m_OnChanged;
};

} // namespace sorvala
