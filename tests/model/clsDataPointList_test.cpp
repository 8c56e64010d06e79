// Data point lists: the master list's points of imported files, removal,
// the Manage Data edit selection, lookups, and the session elements.
#include "ModelTestSupport.h"

#include "platform/modBrintelDebugLogger.h"
#include "settings/modGlobals.h"
#include "foundation/modXML.h"

#include <QFile>
#include "support/SampleFiles.h"

using namespace sorvala;
using test::DataFileBuilder;

namespace {

class DataPointListTest : public test::SessionTest {
protected:
    // The object behind each point, as "file:step" or "file:equation name".
    static QStringList Describe(const clsDataPointList& list)
    {
        QStringList out;
        for (const auto& point : list.Collection()) {
            const clsDataFile* file = point->DataFile();
            const QString f = file ? file->DFNameNoExt() : QStringLiteral("-");
            if (point->DataPointValueType() == clsDataPoint::KindDataSet)
                out.append(f + QStringLiteral(":") + QString::number(point->DataSet()->Index()));
            else if (point->DataPointValueType() == clsDataPoint::KindEquation)
                out.append(f + QStringLiteral(":") + point->Equation()->EquName_Current());
            else
                out.append(QStringLiteral("user:") + point->SeriesID(0, QString()));
        }
        return out;
    }
    static QStringList Describe(const KeyedCollection<clsDataPoint>& points)
    {
        clsDataPointList list;
        for (const auto& p : points)
            list.Add(p, false);
        return Describe(list);
    }
};

} // namespace

TEST_F(DataPointListTest, ImportGivesOnePointPerStepThenPerEquation)
{
    const QString a = Write(QStringLiteral("a.tzb"), test::StepsFile(3));
    const QString b = Write(QStringLiteral("b.tzb"), test::StepsFile(2));
    auto items = std::make_shared<clsStringList>();
    items->AddStr(a);
    items->AddStr(b);
    KeyedCollection<clsDataFile> added;
    ASSERT_EQ(App().DataFileList()->ImportFileList(items, false, added, true), 2);
    // A step that is not used automatically still gets its point.
    added.Item(1)->DSList().Item(2)->AutoImport(false);

    const auto master = App().DataPointList();
    EXPECT_TRUE(master->IsMaster());
    EXPECT_EQ(master, App().DataPointList());
    KeyedCollection<clsDataPoint> newPoints;
    master->Master_ProcessDataFilesAdded(added, newPoints);
    const QStringList expected = {"a:0", "a:1", "a:2", "a:BFE", "a:Initial Mass",
                                  "b:0", "b:1", "b:BFE", "b:Initial Mass"};
    EXPECT_EQ(Describe(*master), expected);
    // The stored equation made at import is among the points the groups receive.
    EXPECT_EQ(Describe(newPoints), expected);
    for (qint32 i = 0; i < master->count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(master->Item(i)->Index(), 0); // numbered only by a save or load
        EXPECT_EQ(master->Item(i), newPoints.Item(i + 1));
    }
    EXPECT_FALSE(master->Item(1)->AutoImport());
    EXPECT_EQ(master->Item(0)->AutoImport(), added.Item(1)->DSList().Item(1)->AutoImport());

    // A second call adds nothing.
    KeyedCollection<clsDataPoint> again;
    master->Master_ProcessDataFilesAdded(added, again);
    EXPECT_EQ(master->count(), 9);
    EXPECT_EQ(again.Count(), 0);

    // An equation made later gets its point at once, after the file's points so far.
    std::shared_ptr<clsEqn> user;
    added.Item(1)->UpdateEquationValue(QStringLiteral("Ratio"), QStringLiteral("2*3"), QString(), false, false,
                                       QString(), QStringLiteral("0.00"), true, 0, false, user,
                                       QStringLiteral("User"), true);
    ASSERT_EQ(master->count(), 10);
    EXPECT_EQ(master->Item(9)->Equation(), user);
    EXPECT_TRUE(user->InGlobal());
    std::shared_ptr<clsDataPoint> found;
    EXPECT_TRUE(master->FindDataPoint_FromEquation(user.get(), found));
    EXPECT_EQ(found, master->Item(9));
    // Updating it makes no second point.
    added.Item(1)->UpdateEquationValue(QStringLiteral("Ratio"), QStringLiteral("4"), QString(), false, false,
                                       QString(), QStringLiteral("0.00"), true, 0, false, user,
                                       QStringLiteral("User"), true);
    EXPECT_EQ(master->count(), 10);

    // A file outside the master list (an import preview) gives no points.
    clsDataFileList preview;
    auto one = std::make_shared<clsStringList>();
    one->AddStr(Write(QStringLiteral("c.tzb"), test::StepsFile(1)));
    KeyedCollection<clsDataFile> previewed;
    ASSERT_EQ(preview.ImportFileList(one, false, previewed, true), 1);
    std::shared_ptr<clsEqn> previewEqn;
    previewed.Item(1)->UpdateEquationValue(QStringLiteral("X"), QStringLiteral("1"), QString(), false, false,
                                           QString(), QString(), true, 0, false, previewEqn, QString(), true);
    EXPECT_EQ(master->count(), 10);
    preview.Master_ClearSession();

    // Once the session is cleared the files' new equations make no points.
    const auto kept = added.Item(2);
    master->Master_ClearSession();
    EXPECT_EQ(master->count(), 0);
    std::shared_ptr<clsEqn> late;
    kept->UpdateEquationValue(QStringLiteral("Late"), QStringLiteral("1"), QString(), false, false, QString(),
                              QString(), true, 0, false, late, QString(), true);
    EXPECT_EQ(master->count(), 0);
}

TEST_F(DataPointListTest, SampleFilesGiveOnePointPerStepAndEquationInFileOrder)
{
    QString failed;
    ASSERT_TRUE(test::WriteSampleFiles(dir.path(), &failed)) << failed.toStdString();
    QStringList paths;
    for (const auto& sample : test::SampleFiles())
        paths.append(dir.filePath(sample.FileName));
    KeyedCollection<clsDataPoint> newPoints;
    const auto files = Import(paths, {}, &newPoints);
    ASSERT_EQ(files.Count(), paths.size());

    // Expected from the files themselves: each file's steps, then its equations.
    QList<const void*> expected;
    for (const auto& file : files) {
        for (const auto& step : file->DSList())
            expected.append(step.get());
        for (const auto& eqn : file->EquationList())
            expected.append(eqn.get());
    }
    const auto master = App().DataPointList();
    ASSERT_EQ(master->count(), expected.size());
    ASSERT_EQ(newPoints.Count(), expected.size());
    for (qint32 i = 0; i < master->count(); ++i) {
        SCOPED_TRACE(i);
        const auto& point = master->Item(i);
        const void* behind = point->DataPointValueType() == clsDataPoint::KindDataSet
                                 ? static_cast<const void*>(point->DataSet().get())
                                 : static_cast<const void*>(point->Equation().get());
        EXPECT_EQ(behind, expected[i]);
        EXPECT_EQ(newPoints.Item(i + 1), point);
    }
}

TEST_F(DataPointListTest, RemovingFilesDestroysMasterPointsAndDropsReferences)
{
    const auto files = Import({Write(QStringLiteral("a.tzb"), test::StepsFile(2)),
                               Write(QStringLiteral("b.tzb"), test::StepsFile(2)),
                               Write(QStringLiteral("c.tzb"), test::StepsFile(1))});
    ASSERT_EQ(files.Count(), 3);
    // Each file: its steps, the stored BFE, the initial mass derived at import.
    const auto master = App().DataPointList();
    ASSERT_EQ(master->count(), 11);

    // A group list holding points of a and b and a user value.
    clsDataPointList group;
    for (qint32 i : {0, 2, 4, 5, 9})
        group.Add(master->Item(i), false);
    auto user = std::make_shared<clsDataPoint>();
    user->SetZZValues(1.0F, 2.0F, QStringLiteral("u"));
    group.Add(user, false);
    group.Add(user, true); // already held
    EXPECT_EQ(group.count(), 6);

    KeyedCollection<clsDataFile> removed;
    removed.Add(files.Item(1));
    const auto pointOfA = master->Item(2); // a's equation
    EXPECT_TRUE(group.ProcessDataFilesRemoved(removed));
    EXPECT_EQ(Describe(group), QStringList({"b:0", "b:1", "c:BFE", "user:u"}));
    // The group only dropped them: the master points still answer.
    EXPECT_EQ(pointOfA->Equation()->EquName_Current(), QStringLiteral("BFE"));
    EXPECT_EQ(master->count(), 11);

    EXPECT_TRUE(master->ProcessDataFilesRemoved(removed));
    EXPECT_EQ(Describe(*master), QStringList({"b:0", "b:1", "b:BFE", "b:Initial Mass", "c:0", "c:BFE", "c:Initial Mass"}));
    EXPECT_EQ(pointOfA->Equation(), nullptr); // destroyed by the master list
    EXPECT_EQ(pointOfA->DataSet(), nullptr);

    // Removal that touches no point.
    EXPECT_FALSE(master->ProcessDataFilesRemoved(removed));
    EXPECT_FALSE(group.ProcessDataFilesRemoved(removed));
    KeyedCollection<clsDataFile> none;
    EXPECT_FALSE(master->ProcessDataFilesRemoved(none));

    // The lookups answer from the list as it is now.
    std::shared_ptr<clsDataPoint> found;
    EXPECT_FALSE(master->FindDataPoint_FromDataSet(files.Item(1)->DSList().Item(1).get(), found));
    EXPECT_TRUE(master->FindDataPoint_FromDataSet(files.Item(3)->DSList().Item(1).get(), found));
    EXPECT_EQ(found, master->Item(4));
    EXPECT_TRUE(master->ContainsDataPoint(master->Item(4).get()));
    EXPECT_FALSE(master->ContainsDataPoint(pointOfA.get()));
    EXPECT_FALSE(master->ContainsDataPoint(user.get()));
    EXPECT_TRUE(group.ContainsDataPoint(user.get()));

    // An equation added to a removed file makes no point.
    std::shared_ptr<clsEqn> late;
    files.Item(1)->UpdateEquationValue(QStringLiteral("Late"), QStringLiteral("1"), QString(), false, false,
                                       QString(), QString(), true, 0, false, late, QString(), true);
    EXPECT_EQ(master->count(), 7);
}

TEST_F(DataPointListTest, LookupsAgreeWithAPlainSearch)
{
    const auto files = Import({Write(QStringLiteral("a.tzb"), test::StepsFile(3)),
                               Write(QStringLiteral("b.tzb"), test::StepsFile(2))});
    const auto master = App().DataPointList();
    clsDataPointList group; // the same point twice: the first position answers
    group.Clone(*master);
    group.Add(master->Item(2), false);

    auto plainStep = [](const clsDataPointList& list, const clsDataSet* step) {
        for (const auto& p : list.Collection())
            if (p->DataPointValueType() == clsDataPoint::KindDataSet && p->DataSet().get() == step)
                return p;
        return std::shared_ptr<clsDataPoint>();
    };
    auto plainEqn = [](const clsDataPointList& list, const clsEqn* eqn) {
        for (const auto& p : list.Collection())
            if (p->DataPointValueType() == clsDataPoint::KindEquation && p->Equation().get() == eqn)
                return p;
        return std::shared_ptr<clsDataPoint>();
    };
    auto check = [&](const clsDataPointList& list) {
        for (const auto& file : files) {
            for (const auto& step : file->DSList()) {
                std::shared_ptr<clsDataPoint> found;
                const auto expected = plainStep(list, step.get());
                EXPECT_EQ(list.FindDataPoint_FromDataSet(step.get(), found), expected != nullptr);
                EXPECT_EQ(found, expected);
            }
            for (const auto& eqn : file->EquationList()) {
                std::shared_ptr<clsDataPoint> found;
                const auto expected = plainEqn(list, eqn.get());
                EXPECT_EQ(list.FindDataPoint_FromEquation(eqn.get(), found), expected != nullptr);
                EXPECT_EQ(found, expected);
            }
        }
    };
    check(*master); // the hashes are built here
    check(group);
    const auto removed = master->Item(1);
    master->Remove(1); // the positions hashed before move
    group.Remove(1); // the group lets go of the same point
    group.Remove(0);
    check(*master);
    check(group);
    EXPECT_FALSE(master->ContainsDataPoint(removed.get()));
    EXPECT_FALSE(group.ContainsDataPoint(removed.get()));
    EXPECT_TRUE(group.ContainsDataPoint(master->Item(1).get()));
    // A point rebound after it joined the list is still found.
    const auto rebound = master->Item(3);
    const auto step = files.Item(1)->DSList().Item(2);
    rebound->DataSet(step);
    check(*master);

    // A step point is not an equation point.
    std::shared_ptr<clsDataPoint> none;
    EXPECT_FALSE(master->FindDataPoint_FromEquation(nullptr, none));
    EXPECT_EQ(master->DataPointsList_UID_XML(12345), nullptr);
    // Points made at import carry UIDXML 0: the first of them answers 0.
    EXPECT_EQ(master->DataPointsList_UID_XML(0), master->Item(0));

    // Step points by test program, in list order, the name in any case.
    const QString program = files.Item(1)->ProgramName();
    const auto byProgram = master->DataPointsList_Program(program.toUpper());
    EXPECT_EQ(byProgram.Count(), 4); // five steps less the one removed
    EXPECT_EQ(byProgram.Item(1), master->Item(0));
    EXPECT_EQ(master->DataPointsList_Program(QStringLiteral("other.tzs")).Count(), 0);
    EXPECT_THROW(master->Item(master->count()), std::out_of_range);
    EXPECT_THROW(master->Remove(-1), std::out_of_range);
}

TEST_F(DataPointListTest, EditSelectionRepopulatesFromTheTickedPoints)
{
    const auto files = Import({Write(QStringLiteral("a.tzb"), test::StepsFile(3))});
    const auto master = App().DataPointList(); // a:0 a:1 a:2 a:BFE a:Initial Mass
    files.Item(1)->DSList().Item(2)->AutoImport(false);

    struct Case {
        const char* label;
        QList<bool> original;  // selection at the start of the edit
        QList<bool> selected;  // selection at apply
        bool onlyAutoImport;
        bool nonAutoShown;     // ContainsNonAutoImported before apply
        bool changed;
        QStringList result;
    };
    const Case cases[] = {
        {"nothing changed", {true, false, true, true}, {true, false, true, true}, true, false, false,
         {"a:0", "a:2", "a:BFE"}},
        {"non-auto step deselected", {false, true, false, false}, {true, true, false, true}, true, true, true,
         {"a:0", "a:BFE"}},
        {"non-auto step kept when asked", {false, true, false, false}, {false, true, false, false}, false, true,
         false, {"a:1"}},
        {"non-auto step newly ticked", {false, false, false, false}, {false, true, false, false}, true, true, false,
         {}},
        {"one untick", {true, false, true, true}, {true, false, false, true}, true, false, true, {"a:0", "a:BFE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        master->EditClear();
        for (qint32 i = 0; i < 4; ++i) {
            master->Item(i)->EditSelectedOriginal(c.original[i]);
            master->Item(i)->EditSelected(c.selected[i]);
        }
        EXPECT_EQ(master->ContainsNonAutoImported(), c.nonAutoShown);
        clsDataPointList graph;
        EXPECT_EQ(graph.RePopulateFromSelected(*master, c.onlyAutoImport), c.changed);
        EXPECT_EQ(Describe(graph), c.result);
        // The master list still holds every point.
        EXPECT_EQ(master->count(), 5);
    }

    // EditStart marks every point of the list, EditClear none, both flags.
    clsDataPointList graph;
    graph.Add(master->Item(0), false);
    master->EditClear();
    graph.EditStart();
    EXPECT_TRUE(master->Item(0)->EditSelected());
    EXPECT_TRUE(master->Item(0)->EditSelectedOriginal());
    EXPECT_FALSE(master->Item(1)->EditSelected());
    EXPECT_FALSE(master->ContainsNonAutoImported());
}

TEST_F(DataPointListTest, SessionRoundTripRenumbersAndResolvesReferencesThroughSavedUIDs)
{
    const QStringList paths = {Write(QStringLiteral("a.tzb"), test::StepsFile(2)),
                               Write(QStringLiteral("b.tzb"), test::StepsFile(2)),
                               Write(QStringLiteral("c.tzb"), test::StepsFile(1))};
    const auto files = Import(paths, {0, 1, 5});
    const auto master = App().DataPointList();
    ASSERT_EQ(master->count(), 11);
    KeyedCollection<clsDataFile> removed;
    removed.Add(files.Item(2)); // b goes: its points leave a gap
    master->ProcessDataFilesRemoved(removed);
    App().DataFileList()->FileCollection().Remove(2);
    files.Item(2)->Destroy();
    ASSERT_EQ(master->count(), 7); // a:0 a:1 a:BFE a:Initial Mass c:0 c:BFE c:Initial Mass

    clsDataPointList group;
    group.Add(master->Item(5), false);
    group.Add(master->Item(0), false);
    auto user = std::make_shared<clsDataPoint>();
    user->SetZZValues(1.0F, 2.0F, QStringLiteral("u"));
    group.Add(user, false);
    group.Add(master->Item(4), false);

    pugi::xml_document doc;
    pugi::xml_node data = doc.append_child("Session_Data");
    App().DataFileList()->XML_Save(data, QStringLiteral("GlobalFileLists"));
    ASSERT_TRUE(master->XML_Save(data, QStringLiteral("GlobalDataPoints"), true));
    ASSERT_TRUE(group.XML_Save(data, QStringLiteral("Group"), false));
    EXPECT_TRUE(test::PassesXmllint(doc, dir.filePath(QStringLiteral("session.xml"))));

    QList<qint32> savedUIDs;
    for (qint32 i = 0; i < master->count(); ++i) {
        EXPECT_EQ(master->Item(i)->Index(), i); // from 0 without gaps
        savedUIDs.append(master->Item(i)->UID());
    }
    const pugi::xml_node points = data.child("GlobalDataPoints");
    EXPECT_STREQ(points.attribute("Type").value(), "DataPointList");
    EXPECT_STREQ(points.attribute("Count").value(), "7");
    qint32 n = 0;
    for (pugi::xml_node p = points.first_child(); p; p = p.next_sibling(), ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(QString::fromUtf8(p.name()), XmlListItemName(QStringLiteral("DP_"), n));
        EXPECT_EQ(p.attribute("Idx").as_int(), n);
    }
    EXPECT_EQ(n, 7);
    const QStringList before = Describe(*master);
    const QStringList groupBefore = Describe(group);

    // A fresh session from the saved elements.
    group.Clear();
    ClearSession();
    QString error;
    ASSERT_TRUE(App().DataFileList()->XML_Load(data.child("GlobalFileLists"), QStringLiteral("GlobalFileLists"), error))
        << error.toStdString();
    ASSERT_TRUE(master->XML_Load(points, QStringLiteral("GlobalDataPoints"), error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(Describe(*master), before);
    for (qint32 i = 0; i < master->count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(master->Item(i)->Index(), i);
        EXPECT_EQ(master->Item(i)->UIDXML(), savedUIDs[i]);
        // Loaded points do not set InGlobal (a later import of the file would).
        if (const auto step = master->Item(i)->DataSet()) {
            EXPECT_FALSE(step->InGlobal());
        }
    }

    ASSERT_TRUE(group.XML_Load(data.child("Group"), QStringLiteral("Group"), error));
    // The user value matches no master point and is passed over.
    QStringList expectedGroup = groupBefore;
    expectedGroup.removeAll(QStringLiteral("user:u"));
    EXPECT_EQ(Describe(group), expectedGroup);
    EXPECT_EQ(group.Item(0), master->Item(5));
    EXPECT_EQ(group.Item(1), master->Item(0));
    EXPECT_EQ(group.Item(2), master->Item(4));
    EXPECT_NE(master->Item(5)->UID(), savedUIDs[5]); // bound through the saved UID

    // A user equation added after the load gets its point at once, the
    // session's own equations none.
    std::shared_ptr<clsEqn> late;
    App().DataFileList()->DataFile(0)->UpdateEquationValue(QStringLiteral("Late"), QStringLiteral("1"), QString(),
                                                           false, false, QString(), QString(), true, 0, false,
                                                           late, QString(), true);
    EXPECT_EQ(master->count(), 8);
}

// A list other than the master list that was not told may still hold points
// the master list let go: a removed file's step and an equation taken off its
// file. They stand for nothing and are not written, whichever way they were
// let go; the points it holds that the session has, and a user value, are
// written as before, numbered without a gap, and read back.
TEST_F(DataPointListTest, ReferencesLeaveOutPointsTheMasterListLetGo)
{
    const auto files = Import({Write(QStringLiteral("a.tzb"), test::StepsFile(2)),
                               Write(QStringLiteral("b.tzb"), test::StepsFile(1))});
    const auto master = App().DataPointList();
    // a:0 a:1 a:BFE a:Initial Mass b:0 b:BFE b:Initial Mass
    ASSERT_EQ(master->count(), 7);
    const auto equationOfA = master->Item(3);
    const auto stepOfB = master->Item(4);
    auto user = std::make_shared<clsDataPoint>();
    user->SetZZValues(1.0F, 2.0F, QStringLiteral("u"));
    clsDataPointList group;
    for (const auto& point : {master->Item(0), stepOfB, equationOfA, user, master->Item(2)})
        group.Add(point, false);

    KeyedCollection<clsDataFile> removed;
    removed.Add(files.Item(2));
    ASSERT_TRUE(master->ProcessDataFilesRemoved(removed));
    App().DataFileList()->FileCollection().Remove(2);
    files.Item(2)->Destroy();
    ASSERT_TRUE(master->RemoveEquationPoints({equationOfA->EquationObject()}));
    EXPECT_TRUE(stepOfB->LetGo());
    EXPECT_TRUE(equationOfA->LetGo());
    EXPECT_FALSE(user->LetGo());
    EXPECT_FALSE(master->Item(0)->LetGo());
    ASSERT_EQ(group.count(), 5);

    pugi::xml_document doc;
    pugi::xml_node data = doc.append_child("Session_Data");
    App().DataFileList()->XML_Save(data, QStringLiteral("GlobalFileLists"));
    ASSERT_TRUE(master->XML_Save(data, QStringLiteral("GlobalDataPoints"), true));
    ASSERT_TRUE(group.XML_Save(data, QStringLiteral("Group"), false));
    EXPECT_STREQ(data.child("GlobalDataPoints").attribute("Count").value(), "3");
    const pugi::xml_node saved = data.child("Group");
    EXPECT_STREQ(saved.attribute("Count").value(), "3");
    QStringList written;
    qint32 n = 0;
    for (pugi::xml_node p = saved.first_child(); p; p = p.next_sibling(), ++n) {
        EXPECT_EQ(QString::fromUtf8(p.name()), XmlListItemName(QStringLiteral("DP_"), n));
        written << QString::fromUtf8(p.attribute("DFp").value()) + QLatin1Char('|')
                       + QString::fromUtf8(p.attribute("DSp").value()) + QString::fromUtf8(p.attribute("DEp").value());
    }
    EXPECT_EQ(written, QStringList({"0|0", "-1|", "0|BFE"}));

    // A fresh session from the saved elements.
    group.Clear();
    ClearSession();
    QString error;
    ASSERT_TRUE(App().DataFileList()->XML_Load(data.child("GlobalFileLists"), QStringLiteral("GlobalFileLists"), error))
        << error.toStdString();
    ASSERT_TRUE(master->XML_Load(data.child("GlobalDataPoints"), QStringLiteral("GlobalDataPoints"), error));
    ASSERT_TRUE(group.XML_Load(saved, QStringLiteral("Group"), error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(Describe(group), QStringList({"a:0", "a:BFE"}));
}

TEST_F(DataPointListTest, DamagedListElementsStopCleanly)
{
    const auto files = Import({Write(QStringLiteral("a.tzb"), test::StepsFile(2))}, {3});
    const auto master = App().DataPointList(); // a:0 a:1 a:BFE a:Initial Mass
    ASSERT_EQ(master->count(), 4);
    // Saved and loaded once, so that the master points carry saved UIDs.
    pugi::xml_document saved;
    ASSERT_TRUE(master->XML_Save(saved.append_child("S"), QStringLiteral("GlobalDataPoints"), true));
    QString loadError;
    // A load adds to the points the list holds: emptied first, the list holds
    // the loaded points only.
    master->Clear();
    ASSERT_TRUE(master->XML_Load(saved.first_child().first_child(), QStringLiteral("GlobalDataPoints"), loadError));
    const QList<std::shared_ptr<clsDataPoint>> original = master->Collection();
    ASSERT_EQ(original.size(), 4);
    const QString uid1 = QString::number(original[1]->UIDXML());
    ASSERT_NE(original[1]->UIDXML(), original[1]->UID());

    struct Case {
        const char* label;
        QString xml;
        bool ok;
        QList<qint32> points; // master positions bound, in order
        const char* error;
    };
    const Case groupCases[] = {
        {"count larger than the children", QStringLiteral(R"(<L Type="DataPointList" Count="9"><DP_000000 Idx="0"/><DP_000001 UID="@1"/></L>)"),
         true, {0, 1}, ""},
        {"count smaller than the children", R"(<L Count="1"><DP_000000 Idx="2"/><DP_000001 Idx="0"/></L>)", true, {2}, ""},
        {"idx outside the master list", R"(<L Count="3"><DP_000000 Idx="4"/><DP_000001 Idx="-1"/><DP_000002 Idx="1"/></L>)",
         true, {1}, ""},
        {"unknown uid", R"(<L Count="2"><DP_000000 UID="77" Idx="0"/><DP_000001 UID="0" Idx="0"/></L>)", true, {}, ""},
        {"uid wins over idx", QStringLiteral(R"(<L Count="1"><DP_000000 UID="@1" Idx="0"/></L>)"), true, {1}, ""},
        {"neither uid nor idx", R"(<L Count="2"><DP_000000 Idx="0"/><DP_000001 DFp="3"/></L>)", false, {0},
         "clsDataPointList.XML_Load: 'Idx' Attribute of the Point Node was not found\r\n"},
        {"no count", R"(<L><DP_000000 Idx="0"/></L>)", false, {2},
         "clsDataPointList.XML_Load: 'Count' Attribute of the RootNode was not found\r\n"},
    };
    for (const Case& c : groupCases) {
        SCOPED_TRACE(c.label);
        pugi::xml_document doc;
        QString xml = c.xml;
        ASSERT_TRUE(doc.load_string(xml.replace(QStringLiteral("@1"), uid1).toUtf8().constData()));
        clsDataPointList group;
        group.Add(original[2], false); // left as it was when "Count" is missing
        QString error;
        EXPECT_EQ(group.XML_Load(doc.first_child(), QStringLiteral("Group"), error), c.ok);
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        ASSERT_EQ(group.count(), c.points.size());
        for (qsizetype i = 0; i < c.points.size(); ++i)
            EXPECT_EQ(group.Item(static_cast<qint32>(i)), original[c.points[i]]);
    }

    // The master list stops at the first point that fails; the points before stay.
    const Case masterCases[] = {
        {"count larger than the children", R"(<L Count="5"><A Idx="0" DF="3" DS="1"/><B Idx="1" DF="3" DE="BFE"/></L>)",
         true, {}, ""},
        {"step out of range", R"(<L Count="3"><A Idx="0" DF="3" DS="0"/><B Idx="1" DF="3" DS="2"/><C Idx="2" DF="3" DS="1"/></L>)",
         false, {}, "clsDataPoint.XML_Load: 'DS' Attribute of the Point Node is out of range\r\n"
                    "clsDataPointList.XML_Load: Data Point not Loaded\r\n"},
        {"missing idx", R"(<L Count="2"><A DF="3" DS="0"/></L>)", false, {},
         "clsDataPoint.XML_Load: 'Idx' Attribute of the Point Node was not found\r\n"
         "clsDataPointList.XML_Load: Data Point not Loaded\r\n"},
        {"missing df", R"(<L Count="2"><A Idx="0" DF="3" DS="0"/><B Idx="1" DS="0"/></L>)", false, {},
         "clsDataPoint.XML_Load: 'DF' Attribute of the Point Node was not found\r\n"
         "clsDataPointList.XML_Load: Data Point not Loaded\r\n"},
        {"file not in the session", R"(<L Count="1"><A Idx="0" DF="4" DS="0"/></L>)", false, {},
         "clsDataPointList.XML_Load: Data Point not Loaded\r\n"},
        {"df not a number", R"(<L Count="2"><A Idx="0" DF="3" DS="0"/><B Idx="1" DF="x" DS="0"/></L>)", false, {},
         "clsDataPoint.XML_Load: 'DF' Attribute of the Point Node is not a number\r\n"
         "clsDataPointList.XML_Load: Data Point not Loaded\r\n"},
        {"no count", R"(<L><A Idx="0" DF="3" DS="0"/></L>)", false, {},
         "clsDataPointList.XML_Load: 'Count' Attribute of the RootNode was not found\r\n"},
    };
    const qint32 expectedCounts[] = {2, 1, 0, 1, 0, 1, -1};
    qint32 k = 0;
    for (const Case& c : masterCases) {
        SCOPED_TRACE(c.label);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.xml.toUtf8().constData()));
        clsDataPointList list;
        list.IsMaster(true);
        list.Add(original[0], false);
        QString error;
        EXPECT_EQ(list.XML_Load(doc.first_child(), QStringLiteral("GlobalDataPoints"), error), c.ok);
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        const qint32 expected = expectedCounts[k++];
        if (expected < 0) {
            EXPECT_EQ(list.count(), 1); // unchanged
            continue;
        }
        // The point the list held before the load stays, first.
        ASSERT_EQ(list.count(), expected + 1);
        EXPECT_EQ(list.Item(0), original[0]);
        for (qint32 i = 0; i < list.count(); ++i)
            EXPECT_EQ(list.Item(i)->Index(), i);
        list.Clear();
    }
    EXPECT_EQ(files.Item(1)->EquationList().size(), 2); // BFE and the initial mass, none made
}

TEST_F(DataPointListTest, DebugPrintsGoToTheDebugLogOnly)
{
    const auto files = Import({Write(QStringLiteral("a.tzb"), test::StepsFile(2))});
    const auto master = App().DataPointList();
    QString indent = QStringLiteral("  ");

    // Off: nothing is written and the indent is untouched.
    qunsetenv("SORVALA_DEBUG_LOG");
    InitDebugLogger(false);
    master->DebugPrint();
    master->DebugPrintEdit();
    master->DebugPrint_DataFiles(indent);
    EXPECT_EQ(indent, QStringLiteral("  "));

    const QString path = dir.filePath(QStringLiteral("debug.log"));
    qputenv("SORVALA_DEBUG_LOG", path.toLocal8Bit());
    InitDebugLogger(false);
    master->Item(1)->EditSelected(true);
    master->DebugPrint();
    master->DebugPrintEdit();
    master->DebugPrint_DataFiles(indent);
    qunsetenv("SORVALA_DEBUG_LOG");
    InitDebugLogger(false);
    EXPECT_EQ(indent, QStringLiteral("  "));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(log.contains(QStringLiteral("clsDataPointList: 4 points (master)")));
    EXPECT_TRUE(log.contains(QStringLiteral("  1  UID ") + QString::number(master->Item(1)->UID())
                             + QStringLiteral("  selected -1 (was 0)")));
    EXPECT_EQ(log.count(QStringLiteral("DataFile: ") + files.Item(1)->DFNameFull()), 1);
}

TEST_F(DataPointListTest, SeriesCollectorsTakeTheStepsOfRealPoints)
{
    const auto files = Import({Write(QStringLiteral("a.tzb"), test::StepsFile(3))});
    const auto master = App().DataPointList(); // a:0 a:1 a:2 a:BFE
    const auto notAuto = files.Item(1)->DSList().Item(2);
    notAuto->AutoImport(false);
    files.Item(1)->DSList().Item(1)->AutoImport(true);
    struct SeriesPoint {
        QList<std::shared_ptr<clsDataPoint>> points;
        qint32 DataPointCount() const { return static_cast<qint32>(points.size()); }
        std::shared_ptr<clsDataPoint> DataPoint(qint32 n) const { return points.at(n); }
    };
    auto user = std::make_shared<clsDataPoint>();
    user->SetZZValues(1.0F, 2.0F, QStringLiteral("u"));
    const SeriesPoint seriesPoint{{master->Item(0), master->Item(3), user, master->Item(1), master->Item(0)}};

    KeyedCollection<clsDataSet> all;
    CollectSeriesPointDataSets(all, seriesPoint, false, -1);
    ASSERT_EQ(all.Count(), 2); // each step once; equations and user values have none
    EXPECT_EQ(all.Item(1), master->Item(0)->DataSet());
    EXPECT_EQ(all.Item(2), notAuto);
    KeyedCollection<clsDataSet> automatic;
    CollectSeriesPointDataSets(automatic, seriesPoint, true, -1);
    ASSERT_EQ(automatic.Count(), 1);
    EXPECT_EQ(automatic.Item(1), master->Item(0)->DataSet());
}
