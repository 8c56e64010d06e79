#include "settings/clsApplicationOptions.h"
#include "DataGroupTestSupport.h"

#include "settings/clsMRUList.h"
#include "graph/clsGraphLabel.h"
#include "datafile/clsEqn.h"
#include "support/TestResponders.h"

#include <QSet>

using namespace sorvala;
using test::GroupSession;
using test::ProgramFile;

namespace {

std::shared_ptr<clsDataGroup> UserGroupOf(const clsDataFile& file, const QString& name)
{
    clsStringList uids;
    uids.AddStr(QString::number(file.UID()));
    std::shared_ptr<clsDataGroup> group;
    App().DataGroupList()->CreateNewDataGroup(name, uids, group);
    return group;
}

void SwitchOffSteps(clsDataFile& file)
{
    for (const auto& ds : file.DSList())
        ds->AutoImport(false);
}

} // namespace

// Two files of one program make one automatic group of every auto-import
// point of both, steps and equations, and the new-groups collection holds it.
TEST_F(GroupSession, TwoFilesOfOneProgramMakeOneGroup)
{
    const auto files = Import({{"p1", ProgramFile("P", 3)}, {"p2", ProgramFile("P", 4)}});
    ASSERT_EQ(App().DataGroupList()->count(), 1);
    ASSERT_EQ(lastGroups.Count(), 1);
    const auto group = Group(0);
    EXPECT_EQ(lastGroups.Item(1), group);
    EXPECT_EQ(group->DataGroupName(), QStringLiteral("P"));
    EXPECT_EQ(group->Index(), 0);
    EXPECT_FALSE(group->IsUser());
    EXPECT_TRUE(group->AutoImportProgramData());

    QList<const clsDataPoint*> expected = AutoImportPointsOf(*files.Item(1));
    expected += AutoImportPointsOf(*files.Item(2));
    EXPECT_EQ(PointsOf(*group->DataPointList()), expected);
    qint32 steps = 0;
    qint32 equations = 0;
    for (const clsDataPoint* p : expected)
        ++(p->DataPointValueType() == clsDataPoint::KindDataSet ? steps : equations);
    EXPECT_EQ(steps, 7);
    EXPECT_GT(equations, 0);
    EXPECT_EQ(group->DataFileCount(), 2);
    EXPECT_EQ(group->EquationPointList()->count(), equations);
    EXPECT_EQ(group->AnalysisTypeID(), files.Item(1)->AnalysisTypeID());
    ASSERT_NE(group->GetMainGraph(), nullptr);
    EXPECT_GT(group->GetMainGraph()->SeriesList().count(), 0);
}

// A point goes to every auto-importing group that holds a file of its
// program, compared without regard to case; a group that takes no new points
// is passed over and a new group of the program's name is made.
TEST_F(GroupSession, FilingAgainstExistingGroups)
{
    struct Case {
        const char* name;
        const char* firstProgram;
        QList<bool> userGroupsAutoImport; // one user group per entry, holding the first file
        const char* newProgram;
        QList<bool> taken;                // per user group: took the new points
        qint32 newGroups;
    };
    const Case cases[] = {
        {"user group without auto import", "P", {false}, "P", {false}, 1},
        {"user group with auto import", "P", {true}, "P", {true}, 0},
        {"two auto-importing groups", "P", {true, true}, "P", {true, true}, 0},
        {"programs differ in case only", "TestA", {true}, "testa", {true}, 0},
        {"another program", "P", {true}, "Q", {false}, 1},
    };
    qint32 n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        KeyedCollection<clsDataGroup> none;
        const auto first = Import({{QStringLiteral("a%1").arg(n++), ProgramFile(c.firstProgram, 2)}}, [](clsDataFile&) {});
        // Only the user groups are wanted: the automatic group goes.
        App().DataGroupList()->Remove_Ptr(Group(0));
        QList<std::shared_ptr<clsDataGroup>> users;
        for (bool autoImport : c.userGroupsAutoImport) {
            users.append(UserGroupOf(*first.Item(1), QStringLiteral("User")));
            ASSERT_TRUE(users.last());
            users.last()->AutoImportProgramData(autoImport);
        }
        QList<qint32> before;
        for (const auto& g : users)
            before.append(g->DataPointCount());
        const auto added = Import({{QStringLiteral("b%1").arg(n++), ProgramFile(c.newProgram, 2)}});
        const qint32 newPoints = AutoImportPointsOf(*added.Item(1)).size();
        for (qsizetype i = 0; i < users.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(users[i]->DataPointCount(), before[i] + (c.taken[i] ? newPoints : 0));
            EXPECT_EQ(users[i]->DataFileCount(), c.taken[i] ? 2 : 1);
        }
        ASSERT_EQ(lastGroups.Count(), c.newGroups);
        EXPECT_EQ(App().DataGroupList()->count(), users.size() + c.newGroups);
        if (c.newGroups == 1) {
            EXPECT_EQ(lastGroups.Item(1)->DataGroupName(), QString::fromLatin1(c.newProgram));
            EXPECT_EQ(lastGroups.Item(1)->DataPointCount(), newPoints);
        }
    }
}

// A step that is not auto-import is filed nowhere and makes no group; the
// equation points of its file still look for a group of their program.
TEST_F(GroupSession, NonAutoImportStepsMakeNoGroup)
{
    Import({{"p1", ProgramFile("P", 2)}});
    const auto group = Group(0);
    const qint32 before = group->DataPointCount();
    const auto added = Import({{"p2", ProgramFile("P", 3)}, {"q1", ProgramFile("Q", 3)}}, SwitchOffSteps);
    const auto onlyEquations = [](const QList<const clsDataPoint*>& points) {
        for (const clsDataPoint* p : points) {
            if (p->DataPointValueType() != clsDataPoint::KindEquation)
                return false;
        }
        return !points.isEmpty();
    };
    const auto p2 = AutoImportPointsOf(*added.Item(1));
    const auto q1 = AutoImportPointsOf(*added.Item(2));
    EXPECT_TRUE(onlyEquations(p2));
    EXPECT_TRUE(onlyEquations(q1));
    EXPECT_EQ(group->DataPointCount(), before + p2.size());
    EXPECT_EQ(PointsOf(*group->DataPointList()).mid(before), p2);
    EXPECT_EQ(group->DataFileCount(), 2);
    // The program of the second file had no group: its equations made one.
    ASSERT_EQ(lastGroups.Count(), 1);
    EXPECT_EQ(lastGroups.Item(1)->DataGroupName(), QStringLiteral("Q"));
    EXPECT_EQ(PointsOf(*lastGroups.Item(1)->DataPointList()), q1);
    EXPECT_EQ(App().DataGroupList()->count(), 2);
}

// Removing the only file of the middle group of three removes that group,
// renumbers the last and reports the removed group; the groups let go of the
// removed points, which the master list then destroys.
TEST_F(GroupSession, RemovingTheOnlyFileOfAGroupRemovesIt)
{
    const auto files = Import({{"a", ProgramFile("A", 2)}, {"b", ProgramFile("B", 2)}, {"c", ProgramFile("C", 2)}});
    ASSERT_EQ(App().DataGroupList()->count(), 3);
    const auto b = Group(1);
    const auto c = Group(2);
    EXPECT_EQ(c->Index(), 2);
    clsStringList paths;
    paths.AddStr(files.Item(2)->DFNameFull());
    KeyedCollection<clsDataFile> removed;
    App().DataFileList()->RemoveFileList(paths, removed);
    KeyedCollection<clsDataGroup> removedGroups;
    EXPECT_TRUE(App().DataGroupList()->ProcessDataFilesRemoved(removed, removedGroups));
    App().DataPointList()->ProcessDataFilesRemoved(removed);
    ASSERT_EQ(removedGroups.Count(), 1);
    EXPECT_EQ(removedGroups.Item(1), b);
    EXPECT_EQ(App().DataGroupList()->count(), 2);
    EXPECT_EQ(Group(1), c);
    EXPECT_EQ(c->Index(), 1);
    // The removed group let go of everything.
    EXPECT_EQ(b->ObjectCount(), 0);
    EXPECT_EQ(b->DataPointList(), nullptr);
    EXPECT_EQ(b->OwnerList(), nullptr);
    // No group point refers to the removed file, and every one still has its step or equation.
    for (const auto& g : App().DataGroupList()->DataGroupCollection()) {
        for (const auto& p : g->DataPointList()->Collection()) {
            EXPECT_NE(p->DataFile(), removed.Item(1).get());
            EXPECT_TRUE(p->DataSet() || p->Equation());
        }
    }
}

// A graph whose series all came from the removed file goes, although the
// user may not remove it; the group keeps the file its equations came from,
// and the removed current object stays current until the next refresh.
TEST_F(GroupSession, AGraphLeftWithoutSeriesGoes)
{
    // Counts the group's objects without the raw-data and report ones.
    struct NoRawDataTab {
        NoRawDataTab()
        {
            App().Opts().Import_AutoCreateRawDataTab(false);
            App().Opts().Import_AutoCreateReportTab(false);
        }
        ~NoRawDataTab()
        {
            App().Opts().Import_AutoCreateRawDataTab(true);
            App().Opts().Import_AutoCreateReportTab(true);
        }
    } noRawDataTab;
    Import({{"p1", ProgramFile("P", 3)}});
    const auto group = Group(0);
    const auto files = Import({{"p2", ProgramFile("P", 3)}}, SwitchOffSteps);
    ASSERT_EQ(group->DataFileCount(), 2);
    // The group's index list and table are taken away first: the main graph is
    // its only object.
    group->CurrentObjectIndex(1);
    ASSERT_EQ(group->CurrentObject()->ObjectType(), clsDataGroupObject::TypeIndexList);
    ASSERT_TRUE(group->RemoveSelectedObject());
    group->LinkObjects();
    group->CurrentObjectIndex(1);
    ASSERT_EQ(group->CurrentObject()->ObjectType(), clsDataGroupObject::TypeTable);
    ASSERT_TRUE(group->RemoveSelectedObject());
    // The removed table stays current until the next refresh.
    group->LinkObjects();
    group->CurrentObjectIndex(0);
    const auto mainObject = group->CurrentObject();
    ASSERT_TRUE(mainObject);
    EXPECT_FALSE(mainObject->CanBeRemoved());

    clsStringList paths;
    paths.AddStr(App().DataFileList()->DataFile(0)->DFNameFull());
    KeyedCollection<clsDataFile> removed;
    App().DataFileList()->RemoveFileList(paths, removed);
    KeyedCollection<clsDataGroup> removedGroups;
    EXPECT_TRUE(App().DataGroupList()->ProcessDataFilesRemoved(removed, removedGroups));
    App().DataPointList()->ProcessDataFilesRemoved(removed);
    EXPECT_EQ(removedGroups.Count(), 0);
    EXPECT_EQ(group->DataFileCount(), 1);
    EXPECT_EQ(group->ObjectCount(), 0);
    EXPECT_EQ(group->GetMainGraph(), nullptr);
    EXPECT_EQ(group->CurrentObject(), mainObject);
    EXPECT_EQ(mainObject->Graph()->SeriesList().count(), 0);
    // The stale index is never used to reach an object.
    EXPECT_FALSE(group->RemoveSelectedObject());
    group->RefreshCurrentObject(false);
    EXPECT_EQ(group->CurrentObject(), mainObject);
}

// The groups' names: the unique form compares trimmed and in lower case.
TEST_F(GroupSession, UniqueGroupNames)
{
    const auto files = Import({{"u", ProgramFile("U", 2)}});
    const clsDataFile& file = *files.Item(1);
    struct Step {
        const char* asked;
        const char* made;
    };
    const Step steps[] = {
        {"Alpha", "Alpha"}, {"alpha (1)", "alpha (1)"}, {"Alpha", "Alpha (2)"}, {"Beta ", "Beta "}, {"beta", "beta (1)"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.asked);
        const auto group = UserGroupOf(file, QString::fromLatin1(s.asked));
        ASSERT_TRUE(group);
        EXPECT_EQ(group->DataGroupName(), QString::fromLatin1(s.made));
        EXPECT_TRUE(group->IsUser());
        EXPECT_FALSE(group->AutoImportProgramData());
        EXPECT_EQ(group->DataPointCount(), file.DSList().Count());
        EXPECT_EQ(group->TabIconIndex(), 25);
    }
    EXPECT_EQ(Group(0)->TabIconIndex(), 24);
    // Files that give no auto-import step point make no group.
    clsStringList none;
    none.AddStr(QStringLiteral("999999"));
    std::shared_ptr<clsDataGroup> kept = Group(0);
    const qint32 count = App().DataGroupList()->count();
    App().DataGroupList()->CreateNewDataGroup(QStringLiteral("Nothing"), none, kept);
    EXPECT_EQ(kept, Group(0));
    EXPECT_EQ(App().DataGroupList()->count(), count);
}

// The Delete key reaches the main graph through its data-group object, which
// answers what the graph answers; clearing the list clears every group (no
// object current, every graph without page objects) and then empties it.
TEST_F(GroupSession, KeysAndClearingReachTheWrappedGraphs)
{
    Import({{"p1", ProgramFile("P", 3)}, {"q1", ProgramFile("Q", 2)}});
    clsDataGroupList& list = *App().DataGroupList();
    ASSERT_EQ(list.count(), 2);
    const auto group = list.DataGroup(0);
    const auto object = group->Object(0);
    ASSERT_TRUE(object && object->Graph());
    const auto graph = object->Graph();
    auto label = std::make_shared<clsGraphLabel>();
    qint32 position = 0;
    graph->VectorAdd(label, position);

    test::ScopedMessageBoxResponder responder;
    EXPECT_FALSE(object->HandleKeyDown(46, 0)); // nothing selected: nothing asked
    graph->SelectedObjects_Add(label);
    responder->Expect(QStringLiteral("delete the selected items"), vbNo);
    EXPECT_FALSE(object->HandleKeyDown(46, 0));
    EXPECT_EQ(graph->VectorCount(), 1);
    responder->Expect(QStringLiteral("delete the selected items"), vbYes);
    EXPECT_TRUE(object->HandleKeyDown(46, 0));
    EXPECT_EQ(graph->VectorCount(), 0);
    EXPECT_EQ(responder->ShownBoxes().size(), 2);

    QList<std::shared_ptr<clsGraph>> graphs;
    QList<std::shared_ptr<clsDataGroup>> groups = list.DataGroupCollection();
    for (const auto& g : groups) {
        g->CurrentObjectIndex(0);
        graphs.append(g->Object(0)->Graph());
        graphs.back()->VectorAdd(std::make_shared<clsGraphLabel>(), position);
    }
    list.Clear();
    EXPECT_EQ(list.count(), 0);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(groups[i]->CurrentObjectIndex(), -1);
        EXPECT_EQ(groups[i]->CurrentObject(), nullptr);
        EXPECT_EQ(graphs[i]->VectorCount(), 0);
        EXPECT_EQ(graphs[i]->GraphSetup(), nullptr);
    }
}
