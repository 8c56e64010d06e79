// The Manage Data trees filled into the Qt keyed tree: layout of both modes,
// keys, tags, texts, ticks, colours, expansion, and item data resolving back to
// the points.
#include "ModelTestSupport.h"

#include "platform/KeyedTreeWidget.h"

using namespace sorvala;
using namespace sorvala::test;

namespace {

using Node = IKeyedTreeView::Node;

// One expected child node: its key, its shown text and its tag, in the form the tree reports them.
struct Expected {
    const char* key;
    const char* text;
    const char* tag;
};

// Built on SessionTest, so the master lists are emptied before and after each test. The
// EnglishTexts member keeps texts such as "Programs" and "Test 1" in English.
class ManageDataTrees : public SessionTest {
protected:
    // A file of `steps` steps of the program, every step used automatically or none.
    std::shared_ptr<clsDataFile> AddFile(const QString& name, const QString& program, qint32 steps, bool autoImport)
    {
        DataFileBuilder b = StepsFile(steps);
        // The program is given as a full path, yet the tree nodes below show only its bare name,
        // for example "Stability".
        b.header().ProgramNameFull = QStringLiteral("C:\\Programs\\") + program + QStringLiteral(".tzs");
        const auto added = Import({Write(name, b)});
        EXPECT_EQ(added.Count(), 1);
        // Collections here count from 1, so Item(1) is the only imported file.
        auto file = added.Item(1);
        // Set after import. With auto import off, the file's program is left out of the main tree
        // unless non-auto-import programs are asked for.
        for (const auto& step : file->DSList())
            step->AutoImport(autoImport);
        return file;
    }

    // The step points of a file, in master-list order.
    static QList<std::shared_ptr<clsDataPoint>> StepPoints(const clsDataFile& file)
    {
        QList<std::shared_ptr<clsDataPoint>> points;
        // Keeps only this file's data-set points, in master-list order, which is the order the
        // file-mode tree lists them.
        for (const auto& point : App().DataPointList()->Collection()) {
            if (point->DataPointValueType() == clsDataPoint::KindDataSet && point->DataFile() == &file)
                points << point;
        }
        return points;
    }

    static void ExpectChildren(const KeyedTreeWidget& tree, Node parent, std::initializer_list<Expected> children)
    {
        // The count is checked first, so the loop never asks for a child that is not there; each
        // child must also name the parent back.
        ASSERT_EQ(tree.ChildCount(parent), static_cast<qint32>(children.size()));
        qint32 i = 0;
        for (const Expected& e : children) {
            SCOPED_TRACE(e.key);
            const Node node = tree.Child(parent, i++);
            EXPECT_EQ(tree.NodeKey(node).toStdString(), e.key);
            EXPECT_EQ(tree.NodeText(node).toStdString(), e.text);
            EXPECT_EQ(tree.Tag(node).toStdString(), e.tag);
            EXPECT_EQ(tree.NodeParent(node), parent);
        }
    }

    EnglishTexts texts;
};

// Point nodes are keyed "DP" plus the point's UID; a UID of 7 gives "DP7".
std::string Key(const clsDataPoint& point) { return "DP" + std::to_string(point.UID()); }

} // namespace

TEST_F(ManageDataTrees, MainTreeWithoutStepPointsIsTheExpandedRoot)
{
    KeyedTreeWidget tree;
    clsDataPointList empty;
    for (bool fileMode : {true, false}) {
        SCOPED_TRACE(fileMode);
        // An empty list still reports success and builds the "Programs" root with tag "0".
        EXPECT_TRUE(empty.PlaceInTreeView_Main(tree, fileMode, true));
        ExpectChildren(tree, IKeyedTreeView::NoNode, {{"ROOT", "Programs", "0"}});
        const Node root = tree.FindNode(QStringLiteral("ROOT"));
        EXPECT_TRUE(tree.Expanded(root));
        EXPECT_EQ(tree.ChildCount(root), 0);
    }
}

TEST_F(ManageDataTrees, MainTreeInBothModes)
{
    auto f1 = AddFile(QStringLiteral("Run1.tzb"), QStringLiteral("Stability"), 2, true);
    auto f2 = AddFile(QStringLiteral("Run2.tzb"), QStringLiteral("Stability"), 1, true);
    // Two files of one auto-import program, plus one file of another program with auto import
    // switched off.
    auto f3 = AddFile(QStringLiteral("Other.tzb"), QStringLiteral("Manual"), 1, false);
    const auto p1 = StepPoints(*f1);
    auto p2 = StepPoints(*f2);
    const auto p3 = StepPoints(*f3);
    ASSERT_EQ(p1.size(), 2);
    ASSERT_EQ(p2.size(), 1);
    ASSERT_EQ(p3.size(), 1);
    // Both files' first steps share the short description "Test 1". Data-set mode relies on this
    // to put them under one node.
    ASSERT_EQ(p1[0]->DataSet()->DSShortDesc().toStdString(), "Test 1");
    ASSERT_EQ(p2[0]->DataSet()->DSShortDesc().toStdString(), "Test 1");
    // Tick the second step of Run1, so the check-state columns below differ between points.
    p1[1]->EditSelected(true);
    auto& list = *App().DataPointList();
    KeyedTreeWidget tree;

    // File mode: program, file, the file's points in list order.
    EXPECT_TRUE(list.PlaceInTreeView_Main(tree, true, false));
    const Node root = tree.FindNode(QStringLiteral("ROOT"));
    // Tags give the depth: 0 for the root, 1 for a program, 2 for a file or step description, 3
    // for a point.
    ExpectChildren(tree, root, {{"Stability", "Stability", "1"}});
    const Node program = tree.FindNode(QStringLiteral("Stability"));
    // File nodes are keyed by program name, "_" and file name, so equal file names under different
    // programs do not collide.
    ExpectChildren(tree, program, {{"Stability_Run1.tzb", "Run1.tzb", "2"}, {"Stability_Run2.tzb", "Run2.tzb", "2"}});
    const std::string k10 = Key(*p1[0]);
    const std::string k11 = Key(*p1[1]);
    const std::string k20 = Key(*p2[0]);
    ExpectChildren(tree, tree.FindNode(QStringLiteral("Stability_Run1.tzb")),
                   {{k10.c_str(), "Test 1", "3"}, {k11.c_str(), "Conditioning 1", "3"}});
    EXPECT_TRUE(tree.Expanded(root));
    EXPECT_FALSE(tree.Expanded(program));
    EXPECT_FALSE(tree.Expanded(tree.FindNode(QStringLiteral("Stability_Run1.tzb"))));
    // Grouping nodes get a grey background and no text colour; point nodes below get the text
    // colour 128,128,255.
    EXPECT_EQ(tree.BackColour(program), QColor(222, 222, 222));
    EXPECT_FALSE(tree.TextColour(program).isValid());
    struct PointCase {
        std::shared_ptr<clsDataPoint> point;
        qint32 check;
    };
    // Only Run1's second step was ticked, so only it expects check state 1.
    for (const PointCase& c : {PointCase{p1[0], 0}, PointCase{p1[1], 1}, PointCase{p2[0], 0}}) {
        SCOPED_TRACE(Key(*c.point));
        const Node node = tree.FindNode(QString::fromStdString(Key(*c.point)));
        ASSERT_NE(node, IKeyedTreeView::NoNode);
        // The item datum is the point's UID, which FromObjectId turns back into the point.
        EXPECT_EQ(tree.ItemData(node), c.point->UID());
        EXPECT_EQ(tree.CheckState(node), c.check);
        EXPECT_EQ(tree.StoredCheckState(node), c.check);
        EXPECT_EQ(tree.TextColour(node), QColor(128, 128, 255));
        EXPECT_EQ(tree.ItemOfNode(node)->checkState(0), c.check ? Qt::Checked : Qt::Unchecked);
        // The item datum names the point while it lives.
        EXPECT_EQ(clsDataPoint::FromObjectId(tree.ItemData(node)), c.point.get());
    }
    // The non-auto-import program is absent; included, it is there.
    EXPECT_EQ(tree.FindNode(QStringLiteral("Manual")), IKeyedTreeView::NoNode);
    // The third argument includes programs without auto import, so "Manual" now follows
    // "Stability".
    EXPECT_TRUE(list.PlaceInTreeView_Main(tree, true, true));
    ExpectChildren(tree, tree.FindNode(QStringLiteral("ROOT")),
                   {{"Stability", "Stability", "1"}, {"Manual", "Manual", "1"}});

    // Data-set mode: steps of two files sharing a short description share a node.
    EXPECT_TRUE(list.PlaceInTreeView_Main(tree, false, false));
    // In data-set mode a program's children are keyed by program and step description. Their
    // points show the file name instead of the step name.
    ExpectChildren(tree, tree.FindNode(QStringLiteral("Stability")),
                   {{"Stability_Test 1", "Test 1", "2"}, {"Stability_Conditioning 1", "Conditioning 1", "2"}});
    ExpectChildren(tree, tree.FindNode(QStringLiteral("Stability_Test 1")),
                   {{k10.c_str(), "Run1.tzb", "3"}, {k20.c_str(), "Run2.tzb", "3"}});

    // A refill shows the ticks as they are now.
    p1[1]->EditSelected(false);
    p2[0]->EditSelected(true);
    EXPECT_TRUE(list.PlaceInTreeView_Main(tree, false, false));
    EXPECT_EQ(tree.CheckState(tree.FindNode(QString::fromStdString(k11))), 0);
    EXPECT_EQ(tree.CheckState(tree.FindNode(QString::fromStdString(k20))), 1);
    EXPECT_EQ(tree.StoredCheckState(tree.FindNode(QString::fromStdString(k20))), 1);

    // Once its file is removed, a point's item datum resolves to nothing.
    const qint32 uid = p2[0]->UID();
    KeyedCollection<clsDataFile> removed;
    removed.Add(f2);
    EXPECT_TRUE(App().DataPointList()->ProcessDataFilesRemoved(removed));
    // Drop the test's own references to the removed file's points before looking the UID up again.
    p2.clear();
    // The tree still holds the old UID, but it no longer resolves to a point; points of other
    // files still resolve.
    EXPECT_EQ(tree.ItemData(tree.FindNode(QString::fromStdString(k20))), uid);
    EXPECT_EQ(clsDataPoint::FromObjectId(uid), nullptr);
    EXPECT_EQ(clsDataPoint::FromObjectId(p1[0]->UID()), p1[0].get());
}

TEST_F(ManageDataTrees, ParameterTreeInBothModes)
{
    auto f1 = AddFile(QStringLiteral("Run1.tzb"), QStringLiteral("Stability"), 1, true);
    auto f2 = AddFile(QStringLiteral("Run2.tzb"), QStringLiteral("Stability"), 1, true);
    std::shared_ptr<clsEqn> e1;
    std::shared_ptr<clsEqn> e2;
    // Stores an equation "Q" in each file and hands it back through e1 and e2. The master point
    // made for it is then found from that equation.
    f1->UpdateEquationValue(QStringLiteral("Q"), 1.0F, QStringLiteral("mJ"), false, false, QString(),
                            QStringLiteral("0.00"), true, 0, false, e1, QStringLiteral("test"), false);
    f2->UpdateEquationValue(QStringLiteral("Q"), 2.0F, QStringLiteral("mJ"), false, false, QString(),
                            QStringLiteral("0.00"), true, 0, false, e2, QStringLiteral("test"), false);
    std::shared_ptr<clsDataPoint> q1;
    std::shared_ptr<clsDataPoint> q2;
    ASSERT_TRUE(App().DataPointList()->FindDataPoint_FromEquation(e1.get(), q1));
    ASSERT_TRUE(App().DataPointList()->FindDataPoint_FromEquation(e2.get(), q2));
    // An equation that no file holds.
    auto loose = std::make_shared<clsEqn>();
    loose->SetSingleVal(3.0F, QStringLiteral("Mine"), QString(), QStringLiteral("0.00"), nullptr);
    auto pLoose = std::make_shared<clsDataPoint>();
    pLoose->DataPointValueType(clsDataPoint::KindEquation);
    pLoose->Equation(loose);
    pLoose->EditSelected(true);

    // A separate list, not the master one, so the tree holds exactly these four points.
    clsDataPointList list;
    list.Add(q1, true);
    list.Add(q2, true);
    list.Add(pLoose, true);
    list.Add(StepPoints(*f1).first(), true); // a step point has no place here
    KeyedTreeWidget tree;
    const std::string k1 = Key(*q1);
    const std::string k2 = Key(*q2);
    const std::string kl = Key(*pLoose);

    // False selects equation mode: a branch per equation name ("Q") with each file's point below
    // it.
    EXPECT_TRUE(list.PlaceInTreeView_Param(tree, false));
    ExpectChildren(tree, IKeyedTreeView::NoNode, {{"ROOT", "Equations", "0"}});
    const Node root = tree.FindNode(QStringLiteral("ROOT"));
    EXPECT_TRUE(tree.Expanded(root));
    ExpectChildren(tree, root, {{"Stability", "Stability", "1"}, {"[User Defined]", "[User Defined]", "1"}});
    ExpectChildren(tree, tree.FindNode(QStringLiteral("Stability")), {{"Stability_Q", "Q", "2"}});
    ExpectChildren(tree, tree.FindNode(QStringLiteral("Stability_Q")), {{k1.c_str(), "Run1.tzb", "3"}, {k2.c_str(), "Run2.tzb", "3"}});
    ExpectChildren(tree, tree.FindNode(QStringLiteral("[User Defined]")),
                   {{"[User Defined]_[User Defined]", "[User Defined]", "2"}});
    ExpectChildren(tree, tree.FindNode(QStringLiteral("[User Defined]_[User Defined]")), {{kl.c_str(), "Mine", "3"}});
    const Node looseNode = tree.FindNode(QString::fromStdString(kl));
    EXPECT_EQ(tree.CheckState(looseNode), 1);
    EXPECT_EQ(tree.StoredCheckState(looseNode), 1);
    EXPECT_EQ(tree.ItemData(looseNode), pLoose->UID());
    EXPECT_FALSE(tree.TextColour(looseNode).isValid()); // no point colour in this tree
    EXPECT_EQ(tree.BackColour(tree.FindNode(QStringLiteral("Stability"))), QColor(222, 222, 222));

    // File mode: the branch of a file is keyed by its full path.
    EXPECT_TRUE(list.PlaceInTreeView_Param(tree, true));
    // In file mode a file branch is keyed by program plus the file's full path but shows only the
    // file name. The point below it shows the equation name.
    const std::string b1 = "Stability_" + f1->DFNameFull().toStdString();
    const std::string b2 = "Stability_" + f2->DFNameFull().toStdString();
    ExpectChildren(tree, tree.FindNode(QStringLiteral("Stability")),
                   {{b1.c_str(), "Run1.tzb", "2"}, {b2.c_str(), "Run2.tzb", "2"}});
    ExpectChildren(tree, tree.FindNode(QString::fromStdString(b1)), {{k1.c_str(), "Q", "3"}});
    ExpectChildren(tree, tree.FindNode(QStringLiteral("[User Defined]_[User Defined]")), {{kl.c_str(), "Mine", "3"}});
}

// The keyed tree itself: unique keys, unknown parents and handles.
TEST(KeyedTreeWidget, KeysParentsAndHandles)
{
    KeyedTreeWidget tree;
    const Node a = tree.AddNode(IKeyedTreeView::NoNode, QStringLiteral("A"), QStringLiteral("a"));
    const Node b = tree.AddNode(a, QStringLiteral("B"), QStringLiteral("b"));
    EXPECT_NE(a, IKeyedTreeView::NoNode);
    // A key already in the tree is refused even with a different text or under the same parent,
    // and NoNode is returned.
    EXPECT_EQ(tree.AddNode(a, QStringLiteral("B"), QStringLiteral("again")), IKeyedTreeView::NoNode);
    // A parent handle that does not exist is refused as well.
    EXPECT_EQ(tree.AddNode(99, QStringLiteral("C"), QStringLiteral("c")), IKeyedTreeView::NoNode);
    EXPECT_EQ(tree.FindNode(QStringLiteral("b")), IKeyedTreeView::NoNode); // keys compare exactly
    EXPECT_EQ(tree.FindNode(QStringLiteral("B")), b);
    EXPECT_EQ(tree.NodeText(b).toStdString(), "b");
    EXPECT_EQ(tree.NodeParent(b), a);
    EXPECT_EQ(tree.NodeParent(a), IKeyedTreeView::NoNode);
    // Handle and item convert back and forth to the same node.
    EXPECT_EQ(tree.NodeOfItem(tree.ItemOfNode(b)), b);
    tree.Clear();
    EXPECT_EQ(tree.FindNode(QStringLiteral("A")), IKeyedTreeView::NoNode);
    // Clear invalidates every handle, so the old handle no longer maps to an item.
    EXPECT_EQ(tree.ItemOfNode(b), nullptr);
    EXPECT_EQ(tree.ChildCount(IKeyedTreeView::NoNode), 0);
    // Setters on a handle that no longer exists change nothing.
    tree.Tag(b, QStringLiteral("x"));
    EXPECT_TRUE(tree.Tag(b).isEmpty());
}
