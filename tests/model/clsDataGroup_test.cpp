#include "DataGroupTestSupport.h"
#include "datagroup/IDataGroupRawData.h"
#include "datagroup/IDataGroupReport.h"

#include "drawing/clsGDIPen.h"
#include "drawing/DrawingContext.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphSetup.h"
#include "graph/clsGraphText.h"
#include "datafile/clsEqn.h"
#include "datagroup/IDataGroupIndexList.h"

#include <QImage>
#include <QPainter>

using namespace sorvala;
using test::GroupSession;
using test::ProgramFile;

namespace {

// The objects' positions after each step, as the Index each object holds.
QList<qint32> Indexes(const clsDataGroup& group)
{
    QList<qint32> indexes;
    for (const auto& o : group.Objects())
        indexes.append(o->Index());
    return indexes;
}

} // namespace

// Offering points: a group that takes no new points refuses without force; a
// point offered twice is appended twice and its file held once; a commit
// tells the subscribed graphs once and an empty commit changes nothing.
TEST_F(GroupSession, OfferingAndCommittingPoints)
{
    const auto files = Import({{"p1", ProgramFile("P", 3)}, {"q1", ProgramFile("Q", 2)}});
    const auto p = App().DataGroupList()->DataGroup(0);
    const auto q = App().DataGroupList()->DataGroup(1);
    const auto point = p->DataPoint(0);
    ASSERT_TRUE(point);

    auto group = clsDataGroup::Create();
    group->AutoImportProgramData(false);
    EXPECT_FALSE(group->AddDataPoint(point, false));
    group->AutoImportProgramData(true);
    EXPECT_FALSE(group->AddDataPoint(point, false)); // no file of the program yet
    EXPECT_TRUE(group->AddDataPoint(point, true));
    EXPECT_TRUE(group->AddDataPoint(point, false)); // now the program is held
    EXPECT_EQ(group->DataFileCount(), 1);
    EXPECT_EQ(group->DataPointCount(), 0); // pending until the commit

    clsGraph* graph = group->GetMainGraph();
    ASSERT_NE(graph, nullptr);
    graph->NewPointsHandled();
    group->ProcessDataPoints_Added();
    EXPECT_EQ(group->DataPointCount(), 2);
    EXPECT_EQ(group->DataPoint(0), point);
    EXPECT_EQ(group->DataPoint(1), point);
    EXPECT_EQ(group->DataFileCount(), 1);
    EXPECT_TRUE(graph->NewPointsPending());
    EXPECT_EQ(group->AnalysisTypeID(), files.Item(1)->AnalysisTypeID());
    EXPECT_TRUE(graph->ParameterSetupDone());

    // Nothing pending: no notice, no rebuild.
    graph->NewPointsHandled();
    for (qint32 i = 0; i < clsGraph::kSetupChangedCount; ++i)
        graph->SetupChanged(i, false);
    group->ProcessDataPoints_Added();
    EXPECT_FALSE(graph->NewPointsPending());
    EXPECT_FALSE(graph->SetupChanged_Any());
    EXPECT_EQ(group->DataPointCount(), 2);

    // The equation points are those of the master list whose equation belongs
    // to one of the group's files, in the master list's order.
    QList<const clsDataPoint*> expected;
    for (const auto& m : App().DataPointList()->Collection()) {
        if (m->DataPointValueType() == clsDataPoint::KindEquation && m->DataFile() == files.Item(1).get())
            expected.append(m.get());
    }
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(PointsOf(*group->EquationPointList()), expected);
    EXPECT_EQ(PointsOf(*p->EquationPointList()), expected);
    EXPECT_NE(PointsOf(*q->EquationPointList()), expected);
    EXPECT_EQ(q->DataFileProgram(0), files.Item(2)->ProgramName());
    EXPECT_EQ(q->DFName(0), files.Item(2)->DFName());
    EXPECT_TRUE(q->DFName(1).isEmpty());
    EXPECT_TRUE(p->ProgramNameExists(QStringLiteral("p")));
    EXPECT_FALSE(p->ProgramNameExists(QStringLiteral("Q")));
}

// Objects: positions follow every insertion; the current index ignores
// positions outside the objects and refreshes on a repeated value only after
// the group was linked; the main graph cannot be removed, and removing the
// last object moves the index onto the new last one.
TEST_F(GroupSession, ObjectsAndTheCurrentObject)
{
    // Without the raw-data and report objects a new group holds its main
    // graph, then its index list.
    App().Opts().Import_AutoCreateRawDataTab(false);
    App().Opts().Import_AutoCreateReportTab(false);
    auto group = clsDataGroup::Create();
    App().Opts().Import_AutoCreateRawDataTab(true);
    App().Opts().Import_AutoCreateReportTab(true);
    // A new group: its main graph, its index list, then its series values table.
    ASSERT_EQ(group->ObjectCount(), 3);
    EXPECT_EQ(group->Object(1)->ObjectType(), clsDataGroupObject::TypeIndexList);
    EXPECT_EQ(group->Object(2)->ObjectType(), clsDataGroupObject::TypeTable);
    const auto main = group->Object(0);
    auto second = std::make_shared<clsGraph>();
    auto third = std::make_shared<clsGraph>();
    qint32 index = -1;
    group->AddObject(clsDataGroupObject::TypeGraph, second, true, nullptr, index);
    EXPECT_EQ(index, 3);
    group->AddObject(clsDataGroupObject::TypeGraph, third, true, main->Graph().get(), index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Indexes(*group), (QList<qint32>{0, 1, 2, 3, 4}));
    EXPECT_EQ(group->Object(1)->Graph(), third);
    EXPECT_EQ(group->Object(2)->ObjectType(), clsDataGroupObject::TypeIndexList);
    EXPECT_EQ(group->Object(3)->ObjectType(), clsDataGroupObject::TypeTable);
    EXPECT_EQ(group->Object(4)->Graph(), second);
    EXPECT_EQ(group->Object(4)->OwnerGroup(), group.get());

    struct Step {
        const char* name;
        qint32 set;
        qint32 index;
        qint32 current; // position of the current object among the original five, -1 none
    };
    const Step steps[] = {
        {"below the range", -1, -1, -1}, {"past the end", 5, -1, -1}, {"first", 0, 0, 0}, {"last", 4, 4, 4},
    };
    const QList<std::shared_ptr<clsDataGroupObject>> original = group->Objects();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        group->CurrentObjectIndex(s.set);
        EXPECT_EQ(group->CurrentObjectIndex(), s.index);
        EXPECT_EQ(group->CurrentObject(), s.current < 0 ? nullptr : original[s.current]);
    }
    std::shared_ptr<clsDataGroupObject> kept;
    EXPECT_FALSE(group->GetDataGroupObject(5, kept));
    EXPECT_FALSE(group->GetDataGroupObject(-1, kept));
    EXPECT_EQ(kept, nullptr);
    ASSERT_TRUE(group->GetDataGroupObject(4, kept));
    EXPECT_FALSE(group->GetDataGroupObject(6, kept));
    EXPECT_EQ(kept, original[4]);

    // Removing the last object: the index moves to the new last position and
    // the removed object stays current (and alive) until the next refresh.
    EXPECT_TRUE(group->RemoveSelectedObject());
    EXPECT_EQ(group->ObjectCount(), 4);
    EXPECT_EQ(group->CurrentObjectIndex(), 3);
    EXPECT_EQ(group->CurrentObject(), original[4]);
    EXPECT_EQ(group->CurrentObject()->Graph(), second);
    // The same index again changes nothing until the group is linked.
    group->CurrentObjectIndex(3);
    EXPECT_EQ(group->CurrentObject(), original[4]);
    group->LinkObjects();
    group->CurrentObjectIndex(3);
    EXPECT_EQ(group->CurrentObject(), original[3]);
    // The main graph is never removed by the user.
    group->CurrentObjectIndex(0);
    EXPECT_FALSE(group->RemoveSelectedObject());
    EXPECT_EQ(group->ObjectCount(), 4);
    EXPECT_EQ(group->GetMainGraph(), main->Graph().get());
    std::shared_ptr<clsDataGroupObject> found;
    qint32 at = -1;
    EXPECT_TRUE(group->GetDataGroupObject_Type(clsDataGroupObject::TypeGraph, found, at));
    EXPECT_EQ(found, main);
    EXPECT_EQ(at, 0);
    EXPECT_FALSE(group->GetDataGroupObject_Type(clsDataGroupObject::TypeReport, found, at));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(at, -1);
    // A wrapper answers for what it wraps.
    EXPECT_EQ(main->TabCaption(), QStringLiteral("Main Graph"));
    main->TabCaption(QStringLiteral("Renamed"));
    EXPECT_EQ(main->Graph()->GraphName(), QStringLiteral("Renamed"));
    EXPECT_EQ(main->GetObject(), static_cast<IDataGroupObjectContent*>(main->Graph().get()));
}

// A new group's main graph before any point arrives; none while a session loads.
TEST_F(GroupSession, MainGraphAtCreation)
{
    for (bool title : {false, true}) {
        SCOPED_TRACE(title);
        App().Opts().GraphAutoAddTitle(title);
        // The options of the raw-data and report objects go with the title's here.
        App().Opts().Import_AutoCreateRawDataTab(title);
        App().Opts().Import_AutoCreateReportTab(title);
        const auto group = clsDataGroup::Create();
        App().Opts().Import_AutoCreateRawDataTab(true);
        App().Opts().Import_AutoCreateReportTab(true);
        // The main graph, the index list derived from it, then (by option) its
        // report and raw data: each stands right after the graph, the last made
        // first; the series values table comes last.
        QList<qint32> kinds;
        for (const auto& o : group->Objects())
            kinds << o->ObjectType();
        EXPECT_EQ(kinds, title ? (QList<qint32>{1, 5, 3, 4, 2}) : (QList<qint32>{1, 5, 2}));
        EXPECT_TRUE(group->Object(group->ObjectCount() - 1)->CanBeRemoved());
        EXPECT_EQ(group->Object(1)->ObjectType(), clsDataGroupObject::TypeIndexList);
        if (title) {
            EXPECT_TRUE(group->Object(2)->CanBeRemoved());
            ASSERT_TRUE(group->Object(2)->Report());
            EXPECT_EQ(group->Object(2)->Report()->Graph().get(), group->GetMainGraph());
            EXPECT_TRUE(group->Object(3)->CanBeRemoved());
            ASSERT_TRUE(group->Object(3)->RawData());
            EXPECT_EQ(group->Object(3)->RawData()->Graph().get(), group->GetMainGraph());
        }
        EXPECT_TRUE(group->Object(1)->CanBeRemoved());
        ASSERT_NE(group->GetIndexList(), nullptr);
        EXPECT_EQ(group->GetIndexList()->MainGraph(), group->GetMainGraph());
        const auto object = group->Object(0);
        EXPECT_EQ(object->ObjectType(), clsDataGroupObject::TypeGraph);
        EXPECT_FALSE(object->CanBeRemoved());
        const clsGraph* g = group->GetMainGraph();
        ASSERT_EQ(g, object->Graph().get());
        EXPECT_EQ(g->GraphDataMode(), 1);
        EXPECT_EQ(g->DataGroup(), group.get());
        EXPECT_EQ(g->OwnerDataGroupObject(), object.get());
        EXPECT_EQ(g->GraphDrawType(), 1);
        EXPECT_EQ((QList<qint32>{g->SeriesBy(), g->SeriesColourBy(), g->YBy(), g->X1By(), g->X2By(), g->XOrderBy()}),
                  (QList<qint32>{9, 9, 2, 3, 4, 2}));
        EXPECT_EQ(g->GraphName(), QStringLiteral("Main Graph"));
        EXPECT_EQ(g->TitleVisible(), title);
        EXPECT_TRUE(g->Y1TitleText()->TextAuto());
        EXPECT_TRUE(g->Y2TitleText()->TextAuto());
        EXPECT_TRUE(g->X1TitleText()->TextAuto());
        EXPECT_TRUE(g->X2TitleText()->TextAuto());
        EXPECT_FALSE(g->ParameterSetupDone());
    }
    App().Session_Importing(true);
    const auto loading = clsDataGroup::Create();
    App().Session_Importing(false);
    // Only the series values table, until the session's objects replace it.
    ASSERT_EQ(loading->ObjectCount(), 1);
    EXPECT_EQ(loading->Object(0)->ObjectType(), clsDataGroupObject::TypeTable);
    EXPECT_EQ(loading->GetMainGraph(), nullptr);
    EXPECT_TRUE(loading->Initialised());
}

// The main graph's automatic title is its group's name, through the object
// that holds the graph.
TEST_F(GroupSession, MainGraphTitleFollowsTheGroupName)
{
    const auto group = clsDataGroup::Create();
    group->DataGroupName(QStringLiteral("Lot_7_dry"));
    clsGraph* g = group->GetMainGraph();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(group->Object(0)->OwnerGraphDataGroup(), static_cast<IGraphDataGroup*>(group.get()));
    QImage image(50, 50, QImage::Format_ARGB32);
    QPainter painter(&image);
    const DrawingContext dc(painter, 1.0f);
    clsGraphSetup& setup = *g->GraphSetup();
    setup.SetLayout(1, 0);
    setup.SetScales(g->X1Range(), g->Y1Range(), g->Y2Range());
    EXPECT_TRUE(setup.DrawGraph(dc, 0, 0, 50, 50, false));
    EXPECT_EQ(g->TitleText()->TextAutoValue(), QStringLiteral("Lot 7 dry"));
}

// The main graph's set-up for every analysis type, on files of that type.
TEST_F(GroupSession, MainGraphSetupByAnalysisType)
{
    struct Case {
        const char* name;
        qint32 type;
        qint32 scOption;
        qint32 wfOption;
        QList<float> airVelocities;
        qint32 language;
        QList<qint32> codes; // Y, X1, X2, X order, series, series colour
        QString x2Text;
    };
    const QString cycles = QStringLiteral("De-aeration Cycles");
    const Case cases[] = {
        {"dynamic", 16, 0, 1, {}, 9, {2, 3, 4, 2, 2, 10}, {}},
        {"aeration, one air velocity", 17, 0, 1, {4, 4, 4}, 9, {2, 3, 0, 2, 2, 10}, {}},
        {"aeration, air velocities vary", 17, 0, 1, {2, 4, 6}, 9, {2, 34, 0, 2, 2, 10}, {}},
        {"de-aeration", 18, 0, 1, {}, 9, {2, 3, 256, 2, 2, 10}, cycles},
        {"de-aeration in German", 18, 0, 1, {}, 1031, {2, 3, 256, 2, 2, 10}, cycles},
        {"19", 19, 0, 1, {}, 9, {2, 2, 0, 2, 2, 10}, {}},
        {"shear cell 0", 33, 0, 1, {}, 9, {17, 16, 0, 2, 2, 10}, {}},
        {"shear cell 1", 33, 1, 1, {}, 9, {18, 18, 0, 2, 2, 10}, {}},
        {"shear cell 2", 33, 2, 1, {}, 9, {41, 40, 0, 2, 2, 10}, {}},
        {"shear cell 7", 33, 7, 1, {}, 9, {17, 16, 0, 2, 2, 10}, {}},
        {"time consolidation 0", 35, 0, 1, {}, 9, {17, 16, 0, 2, 2, 10}, {}},
        {"time consolidation 1", 35, 1, 1, {}, 9, {18, 18, 0, 2, 2, 10}, {}},
        {"time consolidation 2", 35, 2, 1, {}, 9, {41, 40, 0, 2, 2, 10}, {}},
        {"time consolidation 7", 35, 7, 1, {}, 9, {17, 16, 0, 2, 2, 10}, {}},
        {"wall friction 7", 34, 0, 7, {}, 9, {18, 18, 0, 2, 2, 10}, {}},
        {"wall friction 0", 34, 1, 0, {}, 9, {17, 16, 0, 2, 2, 10}, {}},
        {"compressibility", 64, 0, 1, {}, 9, {22, 18, 0, 2, 2, 10}, {}},
        {"permeability", 128, 0, 1, {}, 9, {27, 18, 0, 2, 2, 10}, {}},
        {"payoff", 256, 0, 1, {}, 9, {16, 3, 0, 2, 2, 10}, {}},
        {"stiffness", 512, 0, 1, {}, 9, {43, 3, 0, 2, 2, 10}, {}},
        {"shear without variant", 32, 0, 1, {}, 9, {2, 3, 4, 2, 2, 10}, {}},
        {"unknown type", 99, 0, 1, {}, 9, {2, 3, 4, 2, 2, 10}, {}},
    };
    qint32 n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App().Opts().SC_ST_DerivedFrom(c.scOption);
        App().Opts().WF_DerivedFrom(c.wfOption);
        gCurrentLanguageId = c.language;
        const QString program = QStringLiteral("Program%1").arg(n++);
        Import({{program, ProgramFile(program, 3, c.airVelocities)}},
               [&](clsDataFile& file) { file.AnalysisTypeID(c.type); });
        gCurrentLanguageId = 9;
        ASSERT_EQ(lastGroups.Count(), 1);
        const auto group = lastGroups.Item(1);
        EXPECT_EQ(group->AnalysisTypeID(), c.type);
        clsGraph* g = group->GetMainGraph();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ((QList<qint32>{g->YBy(), g->X1By(), g->X2By(), g->XOrderBy(), g->SeriesBy(), g->SeriesColourBy()}),
                  c.codes);
        if (!c.x2Text.isEmpty()) {
            EXPECT_EQ(g->X2ByStr(), c.x2Text);
        }
        EXPECT_EQ(g->Y1Range()->BufferMinValue(), c.type == 17 ? 0.0F : 2.0F);
        EXPECT_EQ(g->YZeroAxisPen()->NoLine(), c.type == 17);
        EXPECT_TRUE(g->ParameterSetupDone());
    }
    // An empty group is a dynamic group.
    const auto empty = clsDataGroup::Create();
    empty->UpdateAfterDataPointsChange();
    EXPECT_EQ(empty->AnalysisTypeID(), 16);
    EXPECT_EQ(empty->GetMainGraph()->X2By(), 4);
    EXPECT_EQ(empty->GetMainGraph()->SeriesColourBy(), 10);
}

// The set-up runs once per graph: a second run after the options changed
// changes nothing, and a choice the user made survives the next import.
TEST_F(GroupSession, MainGraphSetupRunsOnce)
{
    App().Opts().SC_ST_DerivedFrom(0);
    Import({{"s1", ProgramFile("S", 2)}}, [](clsDataFile& file) { file.AnalysisTypeID(33); });
    const auto group = App().DataGroupList()->DataGroup(0);
    clsGraph* g = group->GetMainGraph();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->YBy(), 17);
    App().Opts().SC_ST_DerivedFrom(1);
    App().Opts().Graph_DefaultSeriesBy(9);
    group->UpdateAfterDataPointsChange();
    EXPECT_EQ((QList<qint32>{g->YBy(), g->X1By(), g->SeriesBy()}), (QList<qint32>{17, 16, 2}));
    g->SetYBy(18, QString());
    Import({{"s2", ProgramFile("S", 2)}}, [](clsDataFile& file) { file.AnalysisTypeID(33); });
    EXPECT_EQ(lastGroups.Count(), 0);
    EXPECT_EQ(group->DataFileCount(), 2);
    EXPECT_EQ(g->YBy(), 18);
    EXPECT_EQ(g->SeriesBy(), 2);
}
