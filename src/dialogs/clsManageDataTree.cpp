/*
 * Keeps three-state ticks consistent over a keyed tree. SetNodeState writes one node, marks the
 * tree changed when the state differs and, for a tag "3" node, sets its point's edit selection.
 * SetStateDownwards pushes a state through a branch, UpdateParentStates then recomputes each
 * ancestor, and ToggleNode runs both through ApplyNodeState. RecalcNodeStates rebuilds states
 * bottom-up from the leaves without raising a change or touching points. Every write goes through
 * Write, so the shown and stored check values stay equal.
 */
#include "dialogs/clsManageDataTree.h"

#include "model/clsDataPoint.h"

namespace sorvala {

clsManageDataTree::clsManageDataTree(IKeyedTreeView& tree) : m_Tree(tree) {}

// A node with no counted child keeps its own state. Children all in one state give that state, and
// any mix gives 2. For example, counts 3,0,0 give 0; counts 2,1,0 give 2; counts 0,0,1 give 2;
// counts 0,0,0 give own.
qint32 clsManageDataTree::CombineChildStates(qint32 own, qint32 c0, qint32 c1, qint32 c2)
{
    const qint32 total = c0 + c1 + c2;
    if (total == 0)
        return own;
    if (c0 == total)
        return 0;
    if (c1 == total)
        return 1;
    return 2;
}

void clsManageDataTree::CountChildStates(Node node, qint32& c0, qint32& c1, qint32& c2) const
{
    c0 = c1 = c2 = 0;
    const qint32 n = m_Tree.ChildCount(node);
    for (qint32 i = 0; i < n; ++i) {
        switch (m_Tree.CheckState(m_Tree.Child(node, i))) {
        case 0: ++c0; break;
        case 1: ++c1; break;
        case 2: ++c2; break;
        default: break;
        }
    }
}

// Children are settled before the node so that its count reads their new states. Write is called
// directly, so no change flag is raised and no point is touched.
void clsManageDataTree::RecalcNodeStates(Node node)
{
    if (node == IKeyedTreeView::NoNode)
        return;
    const qint32 n = m_Tree.ChildCount(node);
    for (qint32 i = 0; i < n; ++i)
        RecalcNodeStates(m_Tree.Child(node, i));
    qint32 c0 = 0;
    qint32 c1 = 0;
    qint32 c2 = 0;
    CountChildStates(node, c0, c1, c2);
    Write(node, CombineChildStates(m_Tree.CheckState(node), c0, c1, c2));
}

void clsManageDataTree::Write(Node node, qint32 state)
{
    // Both values always receive the same state; that equality is what TickedElsewhere tests
    // against.
    m_Tree.CheckState(node, state);
    m_Tree.StoredCheckState(node, state);
}

void clsManageDataTree::SetNodeState(Node node, qint32 state)
{
    if (node == IKeyedTreeView::NoNode)
        return;
    // Compared before the write: an equal state is still written but neither sets the flag nor
    // calls the hook.
    if (m_Tree.CheckState(node) != state)
        Changed(true);
    Write(node, state);
    const qint32 uid = m_Tree.ItemData(node);
    // Only a tag "3" node with a nonzero item datum is tied to a point; state 1 selects it, while
    // 0 and 2 deselect it.
    if (uid != 0 && m_Tree.Tag(node) == QLatin1String("3")) {
        // A stale id (the point has gone) resolves to nothing.
        if (clsDataPoint* point = clsDataPoint::FromObjectId(uid))
            point->EditSelected(state == 1);
    }
}

void clsManageDataTree::SetStateDownwards(Node node, qint32 state)
{
    SetNodeState(node, state);
    const qint32 n = m_Tree.ChildCount(node);
    for (qint32 i = 0; i < n; ++i)
        SetStateDownwards(m_Tree.Child(node, i), state);
}

void clsManageDataTree::UpdateParentStates(Node node)
{
    // Walks every ancestor up to the top node, each recomputed from its children as they now
    // stand, so a change ripples upward one level at a time.
    for (Node parent = m_Tree.NodeParent(node); parent != IKeyedTreeView::NoNode; parent = m_Tree.NodeParent(parent)) {
        qint32 c0 = 0;
        qint32 c1 = 0;
        qint32 c2 = 0;
        CountChildStates(parent, c0, c1, c2);
        // The own state 1 matters only when none of the parent's children is in state 0, 1 or 2.
        SetNodeState(parent, CombineChildStates(1, c0, c1, c2));
    }
}

void clsManageDataTree::ApplyNodeState(Node node, qint32 state)
{
    SetStateDownwards(node, state);
    UpdateParentStates(node);
}

void clsManageDataTree::ToggleNode(Node node)
{
    if (node == IKeyedTreeView::NoNode)
        return;
    ApplyNodeState(node, ToggledState(m_Tree.CheckState(node)));
    // The state is read after the apply, so a toggle that ends at 1 on a tag "1" node expands it.
    if (m_Tree.Tag(node) == QLatin1String("1") && m_Tree.CheckState(node) != 0)
        m_Tree.Expanded(node, true);
}

void clsManageDataTree::Changed(bool value)
{
    m_Changed = value;
    if (m_OnChanged)
        m_OnChanged(value);
}

} // namespace sorvala
