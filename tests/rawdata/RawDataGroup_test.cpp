// Raw-data objects of data groups: where they are made, how they are saved
// and loaded with the session, and what a file removal leaves of them.
#include "rawdata/clsRawData.h"

#include "datagroup/IDataGroupRawData.h"
#include "foundation/modXML.h"
#include "model/DataGroupTestSupport.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QRegularExpression>
#include <pugixml.hpp>
#include <sstream>

using namespace sorvala;

namespace {

class RawDataObjects : public test::GroupSession {
protected:
    // These tests place raw-data objects themselves: new groups make none,
    // and no report either.
    void SetUp() override
    {
        GroupSession::SetUp();
        App().Opts().Import_AutoCreateRawDataTab(false);
        App().Opts().Import_AutoCreateReportTab(false);
    }
    void TearDown() override
    {
        App().Opts().Import_AutoCreateRawDataTab(true);
        App().Opts().Import_AutoCreateReportTab(true);
        GroupSession::TearDown();
        App().SessionFileName(QString());
        App().SessionFileExists(false);
    }

    // The kinds of a group's objects, in order, "4" for a raw-data object.
    static QList<qint32> Kinds(const clsDataGroup& g)
    {
        QList<qint32> kinds;
        for (const auto& o : g.Objects())
            kinds << o->ObjectType();
        return kinds;
    }
    static std::shared_ptr<clsRawData> ModelOf(const clsDataGroup::ObjectPtr& object)
    {
        return object ? std::dynamic_pointer_cast<clsRawData>(object->RawData()) : nullptr;
    }
    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The printed groups' element of a saved session, without the graphs' own
    // elements (a loaded graph rebuilds its series at its next drawing) and
    // with the points' ids masked.
    static std::string GroupsElement(const QString& path)
    {
        pugi::xml_document doc;
        const QByteArray bytes = ReadFile(path);
        if (!doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())))
            return "(unreadable)";
        const pugi::xml_node groups = doc.child("Session").child("Session_Data").child("GlobalDataGroups");
        for (const pugi::xpath_node& n : groups.select_nodes(".//DataGroupObjects/*/DGO_Graph")) {
            pugi::xml_node graph = n.node();
            while (graph.first_child())
                graph.remove_child(graph.first_child());
        }
        std::ostringstream out;
        groups.print(out);
        return QString::fromStdString(out.str())
            .replace(QRegularExpression(QStringLiteral(" UID=\"\\d+\"")), QStringLiteral(" UID=\"*\""))
            .toStdString();
    }
};

} // namespace

TEST_F(RawDataObjects, ANewGroupMakesItsRawDataObjectByOption)
{
    App().Opts().Import_AutoCreateRawDataTab(true);
    Import({{QStringLiteral("P_1"), test::ProgramFile(QStringLiteral("P"), 2)}});
    const auto g = Group(0);
    ASSERT_TRUE(g);
    // The main graph, its index list, then its raw data; the series values
    // table comes last.
    ASSERT_EQ(Kinds(*g), (QList<qint32>{1, 5, 4, 2}));
    const auto model = ModelOf(g->Object(2));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->Graph(), g->Object(0)->Graph());
    EXPECT_TRUE(model->FirstTime());
    // Showing it without a raw-data view draws nothing and answers false.
    EXPECT_FALSE(g->Object(2)->UpdateScreen());
}

TEST_F(RawDataObjects, CreateRawDataStandsRightAfterItsGraph)
{
    Import({{QStringLiteral("P_1"), test::ProgramFile(QStringLiteral("P"), 2)}});
    const auto g = Group(0);
    ASSERT_TRUE(g);
    // The main graph, then its index list and the series values table.
    ASSERT_EQ(Kinds(*g), (QList<qint32>{1, 5, 2}));
    const std::shared_ptr<clsGraph> main = g->Object(0)->Graph();
    ASSERT_TRUE(main);
    auto second = std::make_shared<clsGraph>();
    qint32 index = -1;
    g->AddObject(clsDataGroupObject::TypeGraph, second, true, nullptr, index);
    ASSERT_EQ(index, 3);

    g->CreateRawData(main, index);
    EXPECT_EQ(index, 1);
    g->CreateRawData(second, index);
    EXPECT_EQ(index, 5);
    // A graph that is not in the group: at the end.
    auto stranger = std::make_shared<clsGraph>();
    g->CreateRawData(stranger, index);
    EXPECT_EQ(index, 6);
    EXPECT_EQ(Kinds(*g), (QList<qint32>{1, 4, 5, 2, 1, 4, 4}));

    const std::shared_ptr<clsGraph> graphs[] = {main, main, nullptr, nullptr, second, second, stranger};
    for (qint32 i = 0; i < g->ObjectCount(); ++i) {
        SCOPED_TRACE(i);
        const auto object = g->Object(i);
        EXPECT_EQ(object->Index(), i);
        if (object->ObjectType() != clsDataGroupObject::TypeRawData) {
            EXPECT_EQ(object->RawData(), nullptr);
            continue;
        }
        const auto model = ModelOf(object);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->Graph(), graphs[i]);
        EXPECT_EQ(object->Graph(), nullptr);
        EXPECT_EQ(object->GetObject(), object->RawData().get());
        EXPECT_TRUE(object->CanBeRemoved());
        EXPECT_EQ(object->OwnerGroup(), g.get());
        EXPECT_EQ(object->TabCaption(), QStringLiteral("Raw Data"));
        EXPECT_FALSE(object->HandleKeyDown(46, 0));
    }
}

TEST_F(RawDataObjects, ASessionKeepsItsRawDataObjects)
{
    const QString p1 = dir.filePath(QStringLiteral("P_1.tzb"));
    const QString p2 = dir.filePath(QStringLiteral("P_2.tzb"));
    ASSERT_TRUE(test::ProgramFile(QStringLiteral("P"), 3).WriteTo(p1));
    ASSERT_TRUE(test::ProgramFile(QStringLiteral("P"), 2).WriteTo(p2));
    auto list = std::make_shared<clsStringList>();
    list->AddStr(p1);
    list->AddStr(p2);
    ASSERT_TRUE(App().ImportFiles(list));
    const auto g = Group(0);
    ASSERT_TRUE(g);
    qint32 index = -1;
    g->CreateRawData(g->Object(0)->Graph(), index);
    ASSERT_EQ(index, 1);
    const auto model = ModelOf(g->Object(1));
    ASSERT_TRUE(model);
    // The view has been set up and the user ticked two steps of the second file.
    KeyedCollection<clsDataSet> steps;
    for (const auto& file : App().DataFileList()->FileCollection())
        for (const auto& ds : file->DSList())
            steps.Add(ds, ds->UIDStr());
    qint32 hRange = 0;
    model->AddDataSets(steps, hRange, 0.0f, 0.0f);
    model->FirstTime(false);
    model->VarY2(2, 16);
    model->TickNone();
    const auto second = App().DataFileList()->DataFile(1);
    for (const qint32 step : {1, 0})
        model->DataSet_SelectChange(second->DSList().Item(step + 1)->UIDStr(), true);

    const QString path = dir.filePath(QStringLiteral("raw.sv4"));
    ASSERT_TRUE(App().Session_Save(path));
    App().ClearSession();
    QString message;
    ASSERT_TRUE(App().Session_Load(path, message)) << message.toStdString();
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();

    const auto loaded = Group(0);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(Kinds(*loaded), (QList<qint32>{1, 4, 5, 2}));
    const auto back = ModelOf(loaded->Object(1));
    ASSERT_TRUE(back);
    EXPECT_TRUE(loaded->Object(1)->CanBeRemoved());
    // Its graph is the loaded main graph.
    ASSERT_TRUE(loaded->Object(0)->Graph());
    EXPECT_EQ(back->Graph(), loaded->Object(0)->Graph());
    EXPECT_FALSE(back->FirstTime());
    EXPECT_EQ(back->VarY2(2), 16);
    const auto secondAgain = App().DataFileList()->DataFile(1);
    QStringList ticked;
    for (const auto& ds : *back->CollDataSets_Selected())
        ticked << QStringLiteral("%1:%2").arg(ds->DataFile() == secondAgain.get()).arg(ds->Index());
    EXPECT_EQ(ticked, (QStringList{"1:1", "1:0"}));

    // Saved again, the groups are the same bytes.
    const QString again = dir.filePath(QStringLiteral("raw again.sv4"));
    ASSERT_TRUE(App().Session_Save(again));
    EXPECT_EQ(GroupsElement(again), GroupsElement(path));
    EXPECT_NE(GroupsElement(path).find("<DGO_RawDataGraph Type=\"RawData\">"), std::string::npos);
}

// A file removal that empties the main graph removes its object, also with a
// raw-data object standing after it, and the model lets go of the files' steps.
TEST_F(RawDataObjects, RemovingTheMainGraphsFilesLeavesTheRawDataObjectWithoutTheirSteps)
{
    const auto added = Import({{QStringLiteral("P_1"), test::ProgramFile(QStringLiteral("P"), 2)},
                               {QStringLiteral("P_2"), test::ProgramFile(QStringLiteral("P"), 2)}});
    const auto g = Group(0);
    ASSERT_TRUE(g);
    const std::shared_ptr<clsGraph> main = g->Object(0)->Graph();
    ASSERT_TRUE(main);
    ASSERT_GT(main->SeriesList().count(), 0);
    qint32 index = -1;
    g->CreateRawData(main, index);
    ASSERT_EQ(index, 1);
    const auto model = ModelOf(g->Object(1));
    KeyedCollection<clsDataSet> steps;
    for (const auto& file : added)
        for (const auto& ds : file->DSList())
            steps.Add(ds, ds->UIDStr());
    qint32 hRange = 0;
    model->AddDataSets(steps, hRange, 0.0f, 0.0f);
    ASSERT_EQ(model->CollDataSets_Selected()->Count(), 4);

    EXPECT_TRUE(g->ProcessDataFilesRemoved(added));
    EXPECT_EQ(Kinds(*g), (QList<qint32>{4, 5, 2}));
    EXPECT_TRUE(model->CollDataSets_All()->IsEmpty());
    EXPECT_TRUE(model->CollDataSets_Default()->IsEmpty());
    EXPECT_TRUE(model->CollDataSets_Selected()->IsEmpty());
    // Its graph was the main graph, which has gone with its object.
    pugi::xml_document doc;
    const pugi::xml_node saved = model->XML_Save(doc.append_child("Parent"), QStringLiteral("DGO_RawDataGraph"));
    EXPECT_FALSE(saved.child("SelectedDataSets").first_child());
}
