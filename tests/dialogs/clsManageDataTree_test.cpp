// The three-state tick logic of the Manage Data tree over a small in-memory
// keyed tree: combining children's states, toggles, the way states climb to
// the top node, and what reaches the data points.
#include "dialogs/clsManageDataTree.h"
#include "model/clsDataPoint.h"

#include <QHash>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace sorvala;

namespace {

using Node = IKeyedTreeView::Node;

// Nodes in a vector, children by index; only what the logic reads and writes.
class MemoryTree : public IKeyedTreeView {
public:
    // One node's fields. `check` is what CheckState reads and writes, and `stored` is the separate
    // value behind StoredCheckState. On a leaf, `itemData` carries the UID of its point.
    struct Item {
        QString key, text, tag;
        Node parent = NoNode;
        std::vector<Node> children;
        qint32 itemData = 0, check = 0, stored = 0;
        bool expanded = false;
    };
    // A Node handle is its index in `items`. Nodes are only appended and dropped all at once by
    // Clear, so handles stay valid until Clear.
    std::vector<Item> items;
    // Key to handle. QHash::insert replaces an existing key, so a repeated key would make FindNode
    // return only the newest node. The fixture's keys are all distinct.
    QHash<QString, Node> byKey;
    // Counts writes made through the CheckState setter only; writes straight into
    // `items[...].check` are not counted.
    int checkWrites = 0;

    // After Clear, FindNode returns NoNode for every key and new handles start again at 0.
    void Clear() override { items.clear(); byKey.clear(); }
    Node FindNode(const QString& key) const override { return byKey.value(key, NoNode); }
    // The new node takes the next index and is appended to its parent's children, so Child(n, i)
    // follows insertion order. A root is added with NoNode as parent.
    Node AddNode(Node parent, const QString& key, const QString& text) override
    {
        const Node node = static_cast<Node>(items.size());
        // Aggregate order: key, text, empty tag, parent, no children, itemData, check and stored
        // all 0, not expanded.
        items.push_back({key, text, {}, parent, {}, 0, 0, 0, false});
        if (parent != NoNode)
            items[static_cast<size_t>(parent)].children.push_back(node);
        byKey.insert(key, node);
        return node;
    }
    QString NodeKey(Node n) const override { return at(n).key; }
    QString NodeText(Node n) const override { return at(n).text; }
    Node NodeParent(Node n) const override { return at(n).parent; }
    qint32 ChildCount(Node n) const override { return static_cast<qint32>(at(n).children.size()); }
    Node Child(Node n, qint32 i) const override { return at(n).children[static_cast<size_t>(i)]; }
    QString Tag(Node n) const override { return at(n).tag; }
    void Tag(Node n, const QString& v) override { at(n).tag = v; }
    qint32 ItemData(Node n) const override { return at(n).itemData; }
    void ItemData(Node n, qint32 v) override { at(n).itemData = v; }
    qint32 CheckState(Node n) const override { return at(n).check; }
    // The setter leaves `stored` untouched, so `check` and `stored` differ until StoredCheckState
    // is also written. The last test reads that difference through TickedElsewhere.
    void CheckState(Node n, qint32 v) override { ++checkWrites; at(n).check = v; }
    qint32 StoredCheckState(Node n) const override { return at(n).stored; }
    void StoredCheckState(Node n, qint32 v) override { at(n).stored = v; }
    // Colours are not kept: the getters return an invalid QColor and the setters drop their
    // argument.
    QColor TextColour(Node) const override { return {}; }
    void TextColour(Node, const QColor&) override {}
    QColor BackColour(Node) const override { return {}; }
    void BackColour(Node, const QColor&) override {}
    bool Expanded(Node n) const override { return at(n).expanded; }
    void Expanded(Node n, bool v) override { at(n).expanded = v; }

private:
    // Indexes without a range check, so only handles returned by AddNode since the last Clear may
    // be passed.
    Item& at(Node n) { return items[static_cast<size_t>(n)]; }
    const Item& at(Node n) const { return items[static_cast<size_t>(n)]; }
};

// ROOT > programs P1, P2 > files > points; P1 has two files of two points, P2
// one file of two points. `ticked` lists the points that start ticked (by key).
class ManageDataTreeLogic : public ::testing::Test {
protected:
    // Tags "0" to "3" mark the levels root, program, file and point. Ticked leaves get state 1,
    // then one recalculation derives every node above them. For example, ticking {"a","b","c"}
    // gives P1_F1 1, P1_F2 2 and P1 2.
    void Build(std::initializer_list<const char*> ticked)
    {
        root = tree.AddNode(IKeyedTreeView::NoNode, "ROOT", "Programs");
        tree.Tag(root, "0");
        const char* layout[][3] = {{"P1", "P1_F1", "a"}, {"P1", "P1_F1", "b"}, {"P1", "P1_F2", "c"},
                                   {"P1", "P1_F2", "d"}, {"P2", "P2_F3", "e"}, {"P2", "P2_F3", "f"}};
        for (const auto& row : layout) {
            // Rows share programs and files through FindNode, so the six rows give P1 two files
            // and P2 one.
            Node program = tree.FindNode(row[0]);
            if (program == IKeyedTreeView::NoNode) {
                program = tree.AddNode(root, row[0], row[0]);
                tree.Tag(program, "1");
            }
            Node file = tree.FindNode(row[1]);
            if (file == IKeyedTreeView::NoNode) {
                file = tree.AddNode(program, row[1], row[1]);
                tree.Tag(file, "2");
            }
            const Node leaf = tree.AddNode(file, row[2], row[2]);
            tree.Tag(leaf, "3");
            // The fixture owns the points for the whole test, in layout order, so `points[i]` is
            // the point of leaf 'a'+i.
            auto point = std::make_unique<clsDataPoint>();
            tree.ItemData(leaf, point->UID());
            points.push_back(std::move(point));
        }
        for (const char* key : ticked)
            tree.CheckState(tree.FindNode(key), 1);
        // A throwaway logic object runs this first recalculation; each test then builds its own.
        clsManageDataTree(tree).RecalcNodeStates(root);
    }
    qint32 State(const char* key) const { return tree.CheckState(tree.FindNode(key)); }
    // The key's letter picks the point: "c" gives 'c' - 'a' = 2.
    clsDataPoint& Point(const char* key) { return *points[static_cast<size_t>(*key - 'a')]; }

    MemoryTree tree;
    Node root = IKeyedTreeView::NoNode;
    std::vector<std::unique_ptr<clsDataPoint>> points;
};

} // namespace

// The last three arguments count the children that are unticked, ticked and partly ticked. With no
// children the node keeps `own`. All children alike give that state: three unticked give 0, two
// ticked give 1. A mix, or any partly ticked child, gives 2.
TEST(ManageDataTreeCombine, ChildStatesGiveTheNodesState)
{
    struct Case {
        qint32 own, c0, c1, c2, expected;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0}, {1, 0, 0, 0, 1}, {2, 0, 0, 0, 2}, // no children: its own
        {1, 3, 0, 0, 0}, {0, 0, 2, 0, 1},                  // all alike
        {0, 1, 1, 0, 2}, {1, 0, 3, 1, 2}, {0, 0, 0, 1, 2}, // any mix or a partial child
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.own << " " << c.c0 << "/" << c.c1 << "/" << c.c2);
        EXPECT_EQ(clsManageDataTree::CombineChildStates(c.own, c.c0, c.c1, c.c2), c.expected);
    }
}

// Both leaves of P1_F1 are ticked, so it is 1; only c of P1_F2 is ticked, so it is 2. The
// recalculation writes neither Changed, nor the hook, nor the points.
TEST_F(ManageDataTreeLogic, RecalculationFromTheLeavesSetsNoChangeAndTouchesNoPoint)
{
    Build({"a", "b", "c"});
    Point("a").EditSelected(false);
    clsManageDataTree logic(tree);
    bool hooked = false;
    logic.OnChanged([&](bool) { hooked = true; });
    logic.RecalcNodeStates(root);
    EXPECT_EQ(State("P1_F1"), 1);
    EXPECT_EQ(State("P1_F2"), 2);
    EXPECT_EQ(State("P1"), 2);
    EXPECT_EQ(State("P2"), 0);
    EXPECT_EQ(State("ROOT"), 2);
    EXPECT_FALSE(logic.Changed());
    EXPECT_FALSE(hooked);
    EXPECT_FALSE(Point("a").EditSelected());
}

// A partly ticked node (2) toggles to ticked and pushes that to every node and point below it, and
// expands itself. A second toggle goes from 1 to 0.
TEST_F(ManageDataTreeLogic, TogglesTurnPartlyTickedToTickedThenUnticked)
{
    Build({"a"});
    clsManageDataTree logic(tree);
    ASSERT_EQ(State("P1"), 2);
    logic.ToggleNode(tree.FindNode("P1"));
    for (const char* key : {"P1", "P1_F1", "P1_F2", "a", "b", "c", "d"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(State(key), 1);
    }
    for (const char* key : {"a", "b", "c", "d"})
        EXPECT_TRUE(Point(key).EditSelected()) << key;
    EXPECT_FALSE(Point("e").EditSelected());
    EXPECT_EQ(State("ROOT"), 2);
    EXPECT_TRUE(tree.Expanded(tree.FindNode("P1")));
    EXPECT_TRUE(logic.Changed());

    logic.ToggleNode(tree.FindNode("P1"));
    for (const char* key : {"P1", "P1_F1", "a", "d"})
        EXPECT_EQ(State(key), 0) << key;
    EXPECT_FALSE(Point("a").EditSelected());
    EXPECT_EQ(State("ROOT"), 0);
}

// Unticking e leaves each ancestor with only unticked children, so each one becomes 0 in turn up
// to ROOT.
TEST_F(ManageDataTreeLogic, UntickingTheLastTickedLeafClearsEveryNodeUpToRoot)
{
    Build({"e"});
    ASSERT_EQ(State("ROOT"), 2);
    Point("e").EditSelected(true);
    clsManageDataTree logic(tree);
    logic.ToggleNode(tree.FindNode("e"));
    for (const char* key : {"e", "P2_F3", "P2", "ROOT"})
        EXPECT_EQ(State(key), 0) << key;
    EXPECT_FALSE(Point("e").EditSelected());
    // An unticked program is not expanded by its toggle.
    EXPECT_FALSE(tree.Expanded(tree.FindNode("P2")));
}

// P2 and P2_F3 carry the UIDs of points a and b. Unticking P2 still leaves points 0 and 1
// selected, so only leaf ids reached the points.
TEST_F(ManageDataTreeLogic, ToggleOfRootReachesEveryPointAndOnlyPointsCarryTheSelection)
{
    Build({});
    // Item data on nodes above the points must never be read as a point: P2
    // and its file name points of P1.
    tree.ItemData(tree.FindNode("P2"), points[0]->UID());
    tree.ItemData(tree.FindNode("P2_F3"), points[1]->UID());
    clsManageDataTree logic(tree);
    logic.ToggleNode(root);
    EXPECT_EQ(State("ROOT"), 1);
    for (auto& point : points)
        EXPECT_TRUE(point->EditSelected());
    logic.ToggleNode(tree.FindNode("P2"));
    EXPECT_TRUE(points[0]->EditSelected());
    EXPECT_TRUE(points[1]->EditSelected());
    EXPECT_FALSE(points[4]->EditSelected());
    EXPECT_FALSE(points[5]->EditSelected());
    EXPECT_EQ(State("ROOT"), 2);
}

// Leaf a holds the UID of a destroyed point and b holds 0. Both toggles still tick their nodes and
// leave ItemData as it was.
TEST_F(ManageDataTreeLogic, AStaleOrEmptyPointIdIsSkipped)
{
    Build({});
    const Node leaf = tree.FindNode("a");
    const qint32 stale = points[0]->UID();
    points[0].reset();
    tree.ItemData(tree.FindNode("b"), 0);
    clsManageDataTree logic(tree);
    logic.ToggleNode(leaf);
    logic.ToggleNode(tree.FindNode("b"));
    EXPECT_EQ(State("a"), 1);
    EXPECT_EQ(State("P1_F1"), 1);
    EXPECT_EQ(tree.ItemData(leaf), stale);
}

// Writes made by the logic also set the stored state. TickedElsewhere turns true only when `check`
// is changed without going through the logic.
TEST_F(ManageDataTreeLogic, EveryWrittenTickIsStoredSoAnotherWriterShows)
{
    Build({"a", "c"});
    clsManageDataTree logic(tree);
    // After the recalculation nothing differs from what was written.
    for (const auto& item : tree.items)
        EXPECT_EQ(item.check, item.stored) << item.key.toStdString();
    const Node d = tree.FindNode("d");
    EXPECT_FALSE(logic.TickedElsewhere(d));
    // A tick set from outside (as the control does for a user's click) shows.
    tree.items[static_cast<size_t>(d)].check = 1;
    EXPECT_TRUE(logic.TickedElsewhere(d));
    // Applying the tick stores it, so no node differs afterwards. P1_F2 now has c and d ticked, so
    // it is 1, while P1 stays 2 because of P1_F1.
    logic.ApplyNodeState(d, 1);
    for (const auto& item : tree.items)
        EXPECT_FALSE(logic.TickedElsewhere(tree.FindNode(item.key))) << item.key.toStdString();
    EXPECT_EQ(State("P1_F2"), 1);
    EXPECT_EQ(State("P1"), 2);
}
