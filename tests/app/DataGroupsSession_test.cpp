// Data groups, their objects and graphs in the session file: what is written,
// what comes back, damaged group elements and failed loads.
#include "RecordingWindows.h"
#include "app/clsApplication.h"
#include "settings/clsApplicationOptions.h"
#include "datagroup/IDataGroupRawData.h"
#include "datagroup/IDataGroupReport.h"
#include "model/DataGroupTestSupport.h"
#include "graph/clsGraphText.h"
#include "output/clsDataReport.h"
#include "platform/modDialogServices.h"
#include "support/SampleFiles.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <pugixml.hpp>
#include <sstream>

using namespace sorvala;
using test::RecordingWindows;

namespace {

// A menu array that keeps the captions the group list sets on it.
class CaptionMenu : public IMenuControlArray {
public:
    // Tests that data groups survive the session file: a golden comparison of the written group
    // element, a table of damaged or unusual group elements, a save, clear and load round trip,
    // texts full of control and markup characters, failed loads that must leave the held groups
    // alone, and a graph with a damaged last section. The GroupsInSession fixture installs
    // recording windows whose group menu is a CaptionMenu, so a test can read both the main
    // window's calls and the menu captions after a load. Helpers write dynamic files of one
    // program, describe each group as one string and compare XML elements node by node.
    QStringList captions{QStringLiteral("old")};
    // Incremented only when entry 0's caption is set.
    qint32 updates = 0;
    qint32 Count() const override { return static_cast<qint32>(captions.size()); }
    // The index argument is ignored: entries are always added or dropped at the end, so Count
    // follows the number of loaded entries. Starting from {"old"}, a menu that was never refreshed
    // still reads {"old"}.
    void Load(qint32) override { captions.append(QString()); }
    void Unload(qint32) override { captions.removeLast(); }
    void SetVisible(qint32, bool) override {}
    void SetCaption(qint32 index, const QString& caption) override
    {
        // The list's operator[] needs index < Count, so entries must be loaded before they are
        // captioned.
        captions[index] = caption;
        if (index == 0)
            ++updates;
    }
    void SetTag(qint32, const QString&) override {}
    void SetEnabled(qint32, bool) override {}
};

// A dynamic file of test program P with two Test steps used automatically and
// nothing else: its import derives only "Initial Mass".
test::DataFileBuilder DynamicFileOfP()
{
    test::DataFileBuilder b(31);
    // The program's full name is what ties files into one automatic group; the failed-load test
    // changes it to Q to get a group of another program.
    b.header().ProgramNameFull = QStringLiteral("C:\\Tests\\P.tzs");
    for (qint16 i = 0; i < 2; ++i) {
        auto step = test::DataFileBuilder::DataSet::Traverse(0, 5, 90.0F, 30.0F);
        // Steps are numbered 1 and 2 with matching type numbers, and AutoImportFlag puts both into
        // the automatic import.
        step.DSNumber = static_cast<qint16>(i + 1);
        step.DSTypeNumber = static_cast<qint16>(i + 1);
        step.AutoImportFlag = 1;
        b.AppendDataSet(step);
    }
    return b;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, and load_buffer rejects an empty buffer,
    // so the callers' parse checks fail.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Compares two elements node by node: names, attribute names in order,
// attribute values ("*" in the expected one matches any value), texts and
// children. The content of an element named `masked` is not compared.
void ExpectSameNodes(pugi::xml_node expected, pugi::xml_node actual, const QStringList& masked,
                     const std::string& path = {})
{
    // Builds a path such as "/GlobalDataGroups/DG_000000/Name" for the trace, so a failure shows
    // where in the tree it happened.
    const std::string here = path + "/" + expected.name();
    SCOPED_TRACE(here);
    // In a void helper an ASSERT returns only from this call, so a name or type mismatch ends this
    // subtree while the caller goes on with the next siblings.
    ASSERT_EQ(std::string(actual.name()), std::string(expected.name()));
    ASSERT_EQ(actual.type(), expected.type());
    QStringList expectedAttributes;
    QStringList actualAttributes;
    for (pugi::xml_attribute a : expected.attributes())
        expectedAttributes << QString::fromUtf8(a.name());
    for (pugi::xml_attribute a : actual.attributes())
        actualAttributes << QString::fromUtf8(a.name());
    // The names are joined and compared as one string, so a missing attribute, an extra one or a
    // different order all fail: expected "Type Idx" against actual "Idx Type" does not match.
    EXPECT_EQ(actualAttributes.join(u' ').toStdString(), expectedAttributes.join(u' ').toStdString());
    for (pugi::xml_attribute a : expected.attributes()) {
        // "*" skips only the value; the attribute's name and position were already checked above.
        if (std::string(a.value()) != "*") {
            EXPECT_EQ(std::string(actual.attribute(a.name()).value()), std::string(a.value())) << a.name();
        }
    }
    // A masked element still has its name and attributes compared; only its text and children are
    // skipped.
    if (masked.contains(QString::fromUtf8(expected.name())))
        return;
    // text() gives the first text child, so an element's own text is compared before its children.
    EXPECT_EQ(std::string(actual.text().get()), std::string(expected.text().get()));
    pugi::xml_node e = expected.first_child();
    pugi::xml_node a = actual.first_child();
    // Both cursors always advance together, and non-element nodes in the expected tree are skipped
    // without being compared, so the two trees need the same sequence of child nodes.
    for (; e && a; e = e.next_sibling(), a = a.next_sibling()) {
        if (e.type() == pugi::node_element)
            ExpectSameNodes(e, a, masked, here);
    }
    // After the loop at most one cursor is still set; a leftover on either side means the child
    // counts differ.
    EXPECT_FALSE(e) << "missing in the session: " << e.name();
    EXPECT_FALSE(a) << "not expected: " << a.name();
}

// What a test compares of a group: values, lists and objects.
QString Describe(const clsDataGroup& g)
{
    // Each object becomes its type number, then "g" for a graph, "d" for raw data or "-" for
    // neither, then "r" if it can be removed: "1g" is a fixed graph of type 1, "2-r" a removable
    // type-2 object with neither graph nor raw data.
    QStringList objects;
    for (const auto& o : g.Objects())
        objects << QStringLiteral("%1%2%3")
                       .arg(o->ObjectType())
                       .arg(o->Graph()     ? QStringLiteral("g")
                            : o->RawData() ? QStringLiteral("d")
                                           : QStringLiteral("-"))
                       .arg(o->CanBeRemoved() ? QStringLiteral("r") : QString());
    // An equation count of -1 marks a group with no equation point list, so a missing list differs
    // from an empty one.
    return QStringLiteral("%1 #%2 type %3 auto %4 user %5 current %6 points %7 equations %8 files %9 [%10]")
        .arg(g.DataGroupName())
        .arg(g.Index())
        .arg(g.AnalysisTypeID())
        .arg(g.AutoImportProgramData())
        .arg(g.IsUser())
        .arg(g.CurrentObjectIndex())
        .arg(g.DataPointCount())
        .arg(g.EquationPointList() ? g.EquationPointList()->count() : -1)
        .arg(g.DataFileCount())
        .arg(objects.join(u' '));
}

QStringList DescribeList()
{
    QStringList groups;
    // One string per group, in collection order.
    for (const auto& g : App().DataGroupList()->DataGroupCollection())
        groups << Describe(*g);
    return groups;
}

class GroupsInSession : public test::GroupSession {
protected:
    void SetUp() override
    {
        // The base set-up runs first; then the recording windows replace the application's
        // windows, with the group menu pointing at this fixture's CaptionMenu.
        GroupSession::SetUp();
        windows = std::make_shared<RecordingWindows>();
        windows->groupMenu = &menu;
        App().SetWindows(windows);
    }
    void TearDown() override
    {
        // The session name and exists flag are reset after the base tear-down, so the next test
        // starts without this test's session file.
        GroupSession::TearDown();
        App().SetWindows(nullptr);
        App().SessionFileName(QString());
        App().SessionFileExists(false);
    }

    QString Write(const QString& name, const test::DataFileBuilder& b)
    {
        // Each name becomes <dir>/<name>.tzb; the write is only EXPECTed, so a failed write still
        // returns the path and the import that follows fails instead.
        const QString path = dir.filePath(name + QStringLiteral(".tzb"));
        EXPECT_TRUE(b.WriteTo(path));
        return path;
    }

    static std::shared_ptr<clsStringList> List(const QStringList& paths)
    {
        // Entries in the given order, one per path, in the list form ImportFiles takes.
        auto list = std::make_shared<clsStringList>();
        for (const QString& p : paths)
            list->AddStr(p);
        return list;
    }

    static test::DataFileBuilder Sample(const QString& fileName)
    {
        // Picks a builder by file name; an unknown name records a failure and returns an empty
        // builder, so the test goes on and fails later.
        for (const auto& s : test::SampleFiles()) {
            if (s.FileName == fileName)
                return s.Builder;
        }
        ADD_FAILURE() << "no sample " << fileName.toStdString();
        return test::DataFileBuilder();
    }

    // The calls of the main window that tell of files and groups.
    QStringList FileAndGroupCalls() const
    {
        // Keeps only calls that start with Process_Data, such as "Process_DataFilesAdded 2 0", so
        // other window calls do not upset the comparisons.
        QStringList calls = windows->calls;
        calls.removeIf([](const QString& c) { return !c.startsWith(QStringLiteral("Process_Data")); });
        return calls;
    }

    CaptionMenu menu;
    std::shared_ptr<RecordingWindows> windows;
};

} // namespace

// Two dynamic files of one program make one automatic group, here with a
// raw-data object of its main graph; its element is compared node by node
// with the fragment written by hand from the formats.
TEST_F(GroupsInSession, GoldenFragmentOfTwoDynamicFiles)
{
    // Two files of the same program P, so both land in one automatic group at position 0.
    ASSERT_TRUE(App().ImportFiles(List({Write(QStringLiteral("P_1"), DynamicFileOfP()),
                                        Write(QStringLiteral("P_2"), DynamicFileOfP())})));
    const auto group = App().DataGroupList()->DataGroup(0);
    ASSERT_TRUE(group);
    // The new group made its report and raw-data object after the index
    // list, then its series values table.
    ASSERT_EQ(group->ObjectCount(), 5);
    // Positions 2 and 3 are checked here so that a change in the order objects are made fails
    // plainly rather than as a mismatch deep in the fragment.
    ASSERT_TRUE(group->Object(2)->Report());
    ASSERT_TRUE(group->Object(3)->RawData());
    const QString path = dir.filePath(QStringLiteral("golden.sv4"));
    ASSERT_TRUE(App().Session_Save(path));

    // xmllint checks well-formedness only where it is installed; without it the pugi parse below
    // is the only syntax check.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (!xmllint.isEmpty()) {
        EXPECT_EQ(QProcess::execute(xmllint, {QStringLiteral("--noout"), path}), 0);
    }

    pugi::xml_document saved;
    const QByteArray bytes = ReadAll(path);
    ASSERT_TRUE(saved.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
    const pugi::xml_node data = saved.child("Session").child("Session_Data");
    // Files before points before groups, which come before the user's settings.
    QStringList order;
    for (pugi::xml_node n : data.children())
        order << QString::fromUtf8(n.name());
    // Series_Colour_Tables is dropped from the order, so the check holds wherever that element is
    // written, or if it is not written at all.
    order.removeAll(QStringLiteral("Series_Colour_Tables"));
    EXPECT_EQ(order, (QStringList{"GlobalFileLists", "GlobalDataPoints", "GlobalDataGroups", "UserSettings"}));

    pugi::xml_document golden;
    const QByteArray goldenBytes = ReadAll(test::TestDataDir() + QStringLiteral("/app/fixtures/session-data-groups.xml"));
    ASSERT_TRUE(golden.load_buffer(goldenBytes.constData(), static_cast<size_t>(goldenBytes.size())));
    // The graph and table contents are masked, so only their names and attributes must match; the
    // graph's content is checked below only for being there.
    ExpectSameNodes(golden.first_child(), data.child("GlobalDataGroups"),
                    {"DGO_Graph", "DGO_Table", "Table"});
    // The graph's own element is there and of its type.
    const pugi::xml_node graph = data.child("GlobalDataGroups").child("DG_000000").child("DataGroupObjects")
                                     .child("DGO_000000").first_child();
    EXPECT_STREQ(graph.name(), "DGO_Graph");
    EXPECT_NE(graph.first_child(), pugi::xml_node());
}

namespace {

// Loads happen with the session's importing mark set, as a session load sets it.
class ImportingMark {
public:
    // The mark is set for the scope and cleared on leaving it, even when an assertion returns
    // early; copying is deleted so it is cleared only once.
    ImportingMark() { App().Session_Importing(true); }
    ~ImportingMark() { App().Session_Importing(false); }
    ImportingMark(const ImportingMark&) = delete;
    ImportingMark& operator=(const ImportingMark&) = delete;
};

// The own element of a graph of its defaults, as a graph object holds it.
QString GraphElement()
{
    clsGraph graph;
    pugi::xml_document document;
    pugi::xml_node parent = document.append_child("Parent");
    // A default graph is saved under a scratch parent, and format_raw prints it as one line with
    // no indentation, ready to splice inside the element strings built below.
    graph.XML_Save(parent, QStringLiteral("DGO_Graph"));
    std::ostringstream out;
    parent.first_child().print(out, "", pugi::format_raw);
    return QString::fromStdString(out.str());
}

} // namespace

// Damaged and unusual group elements, loaded into a list that holds the
// automatic group of two files (master points 0-2 of the first file).
TEST_F(GroupsInSession, LoadCases)
{
    Import({{QStringLiteral("P_1"), DynamicFileOfP()}, {QStringLiteral("P_2"), DynamicFileOfP()}});
    // Six master points from the two files; the fragments below reference only Idx 0, 1 and 2.
    ASSERT_EQ(App().DataPointList()->count(), 6);
    const QString points = QStringLiteral(
        "<DataPointList Type=\"DataPointList\" Count=\"3\"><DP_000000 Type=\"DataPoint\" Idx=\"0\"/>"
        "<DP_000001 Type=\"DataPoint\" Idx=\"1\"/><DP_000002 Type=\"DataPoint\" Idx=\"2\"/></DataPointList>");
    const QString graph = GraphElement();
    const auto object = [&](qint32 i, const QString& attributes) {
        // object(2, graphObject) gives <DGO_000002 Type="DGO_Graph" CanBeRemoved="0"> with the
        // graph element inside; %1 fills both the opening and the closing tag, and the
        // two-argument arg fills %2 and %3.
        return QStringLiteral("<DGO_%1 %2>%3</DGO_%1>").arg(i, 6, 10, QLatin1Char('0')).arg(attributes, graph);
    };
    const QString graphObject = QStringLiteral("Type=\"DGO_Graph\" CanBeRemoved=\"0\"");
    const auto group = [&](qint32 i, const QString& attributes, const QString& name, const QString& objects) {
        // The number fills %1, then the other four fill %2 to %5: attributes, name, the
        // three-point list and the objects, in that order inside the group.
        return QStringLiteral("<DG_%1 Type=\"DataGroup\" %2><Name>%3</Name>%4%5</DG_%1>")
            .arg(i, 6, 10, QLatin1Char('0'))
            .arg(attributes, name, points, objects);
    };
    const auto objects = [](const QString& inner) {
        // Count is always 1, even where two or six objects follow, so these cases show that the
        // loader walks the children it finds.
        return QStringLiteral("<DataGroupObjects Count=\"1\">") + inner + QStringLiteral("</DataGroupObjects>");
    };
    // Error lines end with CR LF and the expected texts must match exactly, so errorText gathers
    // whole lines.
    const QString idxLine = QStringLiteral("clsDataGroup.XML_Load: 'Idx' Attribute of the DataGroup Node was not found\r\n");
    const QString countLine = QStringLiteral(
        "clsDataGroup.XML_Load_GroupObjects: 'Count' Attribute of the DataGroupObjects Node was not found\r\n");
    const QString objectLine = QStringLiteral("clsDataGroup.XML_Load_GroupObjects: Data Group Object not Loaded\r\n");
    // The middle of Describe for a group filled from a fragment: three points, no equation points
    // and one data file.
    const QString loaded = QStringLiteral("type 0 auto 1 user 0 current -1 points 3 equations 0 files 1");
    // The single automatic group: each case starts from this state, and a list that fails to load
    // must leave it.
    const QStringList before = DescribeList();
    ASSERT_EQ(before.size(), 1);

    struct Case {
        const char* name;
        QString element;    // the list's element
        bool result;
        QString errorText;
        QStringList groups; // Describe of each group afterwards
        QStringList menu;   // the menu afterwards; {"old"}: not refreshed
    };
    const QString list = QStringLiteral("<GlobalDataGroups Type=\"DataGroupList\" Count=\"2\">%1</GlobalDataGroups>");
    // In the first case B's unknown element is ignored, IsUser -1 reads as user 1 and saved Idx 7
    // becomes position 1. A group without Idx loads named TEMP, flagged only by idxLine. A list
    // without Count returns false and keeps before. A leading comment takes the first child's
    // place, so no group loads and the menu stays. An object without CanBeRemoved shows as "1-".
    // Count 9 with one child stops at that child.
    const Case cases[] = {
        {"two groups with their values",
         list.arg(group(0, "Idx=\"0\"", "A", objects(object(0, graphObject)))
                  + QStringLiteral("<DG_000001 Type=\"DataGroup\" Idx=\"7\"><CurrentObjectIndex>3</CurrentObjectIndex>"
                                   "<Name>B</Name><AnalysisTypeID>33</AnalysisTypeID><AutoImportProgram>0"
                                   "</AutoImportProgram><IsUser>-1</IsUser><Unknown>1</Unknown></DG_000001>")),
         true, QString(),
         {"A #0 " + loaded + " [1g]", "B #1 type 33 auto 0 user 1 current 3 points 0 equations 0 files 0 [2-r]"},
         {"&1. A", "&2. B"}},
        {"a group without Idx stays as TEMP while the next loads",
         list.arg(group(0, "", "X", objects(object(0, graphObject))) + group(1, "Idx=\"1\"", "B", QString())),
         true, idxLine,
         {"TEMP #0 type 0 auto 1 user 0 current -1 points 0 equations 0 files 0 [2-r]", "B #1 " + loaded + " [2-r]"},
         {"&1. TEMP", "&2. B"}},
        {"a failing last group does not refresh the menu",
         list.arg(group(0, "Idx=\"0\"", "A", QString()) + group(1, "", "X", QString())), true, idxLine,
         {"A #0 " + loaded + " [2-r]", "TEMP #1 type 0 auto 1 user 0 current -1 points 0 equations 0 files 0 [2-r]"},
         {"&1. A"}},
        {"a list without Count is left as it was",
         QStringLiteral("<GlobalDataGroups Type=\"DataGroupList\">%1</GlobalDataGroups>")
             .arg(group(0, "Idx=\"0\"", "A", QString())),
         false, QStringLiteral("clsDataGroupList.XML_Load: 'Count' Attribute of the DataGroupList Node was not found\r\n"),
         before, {"old"}},
        {"objects whose first attribute is not Count",
         list.arg(group(0, "Idx=\"0\"", "A",
                        QStringLiteral("<DataGroupObjects Type=\"List\" Count=\"1\">") + object(0, graphObject)
                            + QStringLiteral("</DataGroupObjects>"))),
         true, countLine, {"A #0 " + loaded + " [2-r]"}, {"&1. A"}},
        {"object children 000000 and 000002",
         list.arg(group(0, "Idx=\"0\"", "A", objects(object(0, graphObject) + object(2, graphObject)))), true,
         QString(), {"A #0 " + loaded + " [1g]"}, {"&1. A"}},
        {"an unknown tag after the graph stops the objects",
         list.arg(group(0, "Idx=\"0\"", "A",
                        objects(object(0, graphObject) + object(1, "Type=\"DGO_Chart\" CanBeRemoved=\"-1\"")
                                + object(2, graphObject)))),
         true, objectLine, {"A #0 " + loaded + " [1g]"}, {"&1. A"}},
        {"an object without CanBeRemoved wraps nothing",
         list.arg(group(0, "Idx=\"0\"", "A", objects(object(0, "Type=\"DGO_Graph\"") + object(1, graphObject)))),
         true, QString(), {"A #0 " + loaded + " [1- 1g]"}, {"&1. A"}},
        {"reports, raw data and index lists are kept",
         list.arg(group(0, "Idx=\"0\"", "A",
                        objects(object(0, graphObject) + object(1, "Type=\"DGO_Table\" CanBeRemoved=\"0\"")
                                + object(2, "Type=\"DGO_Report\" CanBeRemoved=\"-1\"")
                                + object(3, "Type=\"DGO_RawDataGraph\" CanBeRemoved=\"-1\"")
                                + object(4, "Type=\"DGO_IndexList\" CanBeRemoved=\"-1\"")
                                + object(5, "Type=\"DGO_Graph\" CanBeRemoved=\"-1\"")))),
         true, QString(), {"A #0 " + loaded + " [1g 2- 3-r 4dr 5-r 1gr]"}, {"&1. A"}},
        {"a comment before the first group shifts it out",
         list.arg(QStringLiteral("<!-- saved by hand -->") + group(0, "Idx=\"0\"", "A", QString())), true, QString(),
         {}, {"old"}},
        {"a Count beyond the children ends at the last child",
         QStringLiteral("<GlobalDataGroups Type=\"DataGroupList\" Count=\"9\">%1</GlobalDataGroups>")
             .arg(group(0, "Idx=\"0\"", "A", QString())),
         true, QString(), {"A #0 " + loaded + " [2-r]"}, {"&1. A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The groups go (the points stay) and the points are filed again.
        App().DataGroupList()->RestoreGroups({});
        KeyedCollection<clsDataGroup> made;
        App().DataGroupList()->Master_ProcessDataPointsAdded(lastPoints, made);
        ASSERT_EQ(DescribeList().join(u'\n').toStdString(), before.join(u'\n').toStdString());
        // Kept to check that a failed load leaves this very group object, not a rebuilt equal one.
        const auto first = App().DataGroupList()->DataGroup(0);
        // Reset each pass, so {"old"} afterwards shows that this load did not refresh the menu.
        menu.captions = {QStringLiteral("old")};

        pugi::xml_document document;
        // parse_comments keeps the comment node the leading-comment case needs; without it the
        // comment would vanish and group A would load.
        ASSERT_TRUE(document.load_string(c.element.toUtf8().constData(), pugi::parse_default | pugi::parse_comments));
        QString errorText;
        {
            ImportingMark importing;
            // The list loads from the GlobalDataGroups element itself, inside a scope where the
            // importing mark is set.
            EXPECT_EQ(App().DataGroupList()->XML_Load(document.first_child(), QStringLiteral("GlobalDataGroups"),
                                                      errorText),
                      c.result);
        }
        EXPECT_EQ(errorText.toStdString(), c.errorText.toStdString());
        EXPECT_EQ(DescribeList().join(u'\n').toStdString(), c.groups.join(u'\n').toStdString());
        EXPECT_EQ(menu.captions, c.menu);
        if (!c.result) {
            // Pointer identity: a failed load must not swap the held group for an equal one.
            EXPECT_EQ(App().DataGroupList()->DataGroup(0), first);
        }
        // The loaded groups' points are the master points the references name.
        for (const auto& g : App().DataGroupList()->DataGroupCollection()) {
            // The fragments reference Idx 0, 1 and 2, so a loaded group's point i is master point
            // i.
            for (qint32 i = 0; i < g->DataPointCount(); ++i)
                EXPECT_EQ(g->DataPoint(i), App().DataPointList()->Item(i));
            // Every object loaded with its owner, the loaded graphs with their
            // group, a raw-data model with the group's main graph.
            for (const auto& o : g->Objects()) {
                if (o->RawData()) {
                    EXPECT_EQ(o->OwnerGroup(), g.get());
                    EXPECT_EQ(o->RawData()->Graph().get(), g->GetMainGraph());
                    // Rules out the match above being two null pointers.
                    EXPECT_NE(o->RawData()->Graph(), nullptr);
                }
                if (o->Graph()) {
                    EXPECT_EQ(o->OwnerGroup(), g.get());
                    EXPECT_EQ(o->Graph()->DataGroup(), g.get());
                    EXPECT_TRUE(o->Graph()->SetupChanged(3));
                }
            }
        }
    }

    // The objects' loader itself reports the object that failed.
    const auto g = App().DataGroupList()->DataGroup(0);
    ASSERT_TRUE(g);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(
        objects(object(0, graphObject) + object(1, "Type=\"Chart\" CanBeRemoved=\"0\"")).toUtf8().constData()));
    QString errorText;
    // The loader stops at the unknown Type "Chart", reports objectLine, and one object remains
    // afterwards.
    EXPECT_FALSE(g->XML_Load_GroupObjects(document.first_child(), QStringLiteral("GroupObjects"), errorText));
    EXPECT_EQ(errorText, objectLine);
    EXPECT_EQ(g->ObjectCount(), 1);

    // A saved current index outside the objects is kept and shows no object.
    for (const char* index : {"-5", "1", "99"}) {
        SCOPED_TRACE(index);
        // A CurrentObjectIndex element is put in front of Name by replacing text in the group
        // string built earlier.
        ASSERT_TRUE(document.load_string(group(0, "Idx=\"0\"", "A", objects(object(0, graphObject)))
                                             .replace(QStringLiteral("<Name>"),
                                                      QStringLiteral("<CurrentObjectIndex>%1</CurrentObjectIndex><Name>")
                                                          .arg(QLatin1String(index)))
                                             .toUtf8()
                                             .constData()));
        auto loaded = clsDataGroup::Create();
        EXPECT_TRUE(loaded->XML_Load(document.first_child(), QString(), errorText));
        EXPECT_EQ(loaded->CurrentObjectIndex(), QString::fromLatin1(index).toInt());
        loaded->RefreshCurrentObject(false);
        EXPECT_EQ(loaded->CurrentObject(), nullptr);
        // A group made with Create is ended with Destroy at the end of each pass.
        loaded->Destroy();
    }

    // An object that wraps nothing answers every question safely and is saved
    // so that it loads back wrapping nothing.
    clsDataGroupObject empty;
    ASSERT_TRUE(document.load_string(object(0, "Type=\"DGO_Graph\"").toUtf8().constData()));
    // An element with a Type but no CanBeRemoved: the object takes the graph type but no owner,
    // even though g is passed, and wraps nothing.
    EXPECT_TRUE(empty.XML_Load(document.first_child(), QString(), errorText, g.get()));
    EXPECT_EQ(empty.ObjectType(), clsDataGroupObject::TypeGraph);
    EXPECT_EQ(empty.OwnerGroup(), nullptr);
    EXPECT_EQ(empty.GetObject(), nullptr);
    EXPECT_TRUE(empty.TabCaption().isEmpty());
    EXPECT_FALSE(empty.ProcessDataFilesRemoved(App().DataFileList()->FileCollection()));
    EXPECT_FALSE(empty.HandleKeyDown(46, 0));
    empty.Clear();
    // Renaming an object that wraps nothing has no effect; the caption still reads empty.
    empty.TabCaption(QStringLiteral("renamed"));
    EXPECT_TRUE(empty.TabCaption().isEmpty());
    pugi::xml_document written;
    // XML_Save returns false, yet it writes an element holding only the type as its first
    // attribute, with no CanBeRemoved and no child: the same form that loaded as empty above.
    EXPECT_FALSE(empty.XML_Save(written.append_child("DataGroupObjects"), QStringLiteral("DGO_000000")));
    const pugi::xml_node saved = written.first_child().first_child();
    EXPECT_STREQ(saved.first_attribute().value(), "DGO_Graph");
    EXPECT_FALSE(saved.attribute("CanBeRemoved"));
    EXPECT_FALSE(saved.first_child());
    // Called last, with nothing wrapped.
    empty.Master_ClearSession();
}

namespace {

// What the round trip compares of a group beyond Describe: the master
// positions of its points and equation points, and its data files.
struct GroupLinks {
    QList<qint32> points;
    QList<qint32> equations;
    QStringList files;
};

GroupLinks LinksOf(const clsDataGroup& g)
{
    // Maps each master point's address to its position; a point that is not in the master list
    // gives -1.
    QHash<const clsDataPoint*, qint32> positions;
    const auto master = App().DataPointList();
    for (qint32 i = 0; i < master->count(); ++i)
        positions.insert(master->Item(i).get(), i);
    GroupLinks links;
    // Points and equation points become master positions in group order, which stays comparable
    // when load makes new point objects.
    for (const auto& p : g.DataPointList()->Collection())
        links.points << positions.value(p.get(), -1);
    for (const auto& p : g.EquationPointList()->Collection())
        links.equations << positions.value(p.get(), -1);
    // File names in the group's own order.
    for (qint32 i = 0; i < g.DataFileCount(); ++i)
        links.files << g.DFName(i);
    return links;
}

} // namespace

// Saved, cleared and loaded, the groups come back with their values, their
// references bound to the same master points and their graphs' set-ups; the
// main window hears of the files, then of the groups.
TEST_F(GroupsInSession, RoundTrip)
{
    // Counts the group's objects without the raw-data and report ones.
    struct NoRawDataTab {
        NoRawDataTab()
        {
            // Both options are off for the whole test; the destructor sets them back to true
            // whatever they were before.
            App().Opts().Import_AutoCreateRawDataTab(false);
            App().Opts().Import_AutoCreateReportTab(false);
        }
        ~NoRawDataTab()
        {
            App().Opts().Import_AutoCreateRawDataTab(true);
            App().Opts().Import_AutoCreateReportTab(true);
        }
    } noRawDataTab;
    struct Case {
        const char* name;
        QStringList files;      // written from the builders below, in this order
        bool userGroup;         // a user group of the first and the last file
    };
    const QString shear = QStringLiteral("shear");
    const Case cases[] = {
        {"an automatic group with four graphs", {"P_1", "P_2"}, false},
        {"a user group and a shear-cell group", {"P_1", "shear_1", "shear_2"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList paths;
        for (const QString& name : c.files)
            paths << Write(name, name.startsWith(shear) ? Sample(QStringLiteral("shear-cell.tzb")) : DynamicFileOfP());
        ASSERT_TRUE(App().ImportFiles(List(paths)));
        if (c.userGroup) {
            clsStringList uids;
            // UIDs as decimal strings, of the first and the last entries of the file list.
            uids.AddStr(QString::number(App().DataFileList()->DataFile(0)->UID()));
            uids.AddStr(QString::number(App().DataFileList()->DataFile(c.files.size() - 1)->UID()));
            std::shared_ptr<clsDataGroup> user;
            App().DataGroupList()->CreateNewDataGroup(QStringLiteral("Mine"), uids, user);
            ASSERT_TRUE(user);
        }
        // The first group (main graph, index list, series values table) gets
        // three more graphs and shows the last of them;
        // its main graph gets a set-up of the user's own.
        const auto first = App().DataGroupList()->DataGroup(0);
        // Each AddObject returns the wrapping object and sets index to its position; Init ties the
        // graph to group and object, and the graphs are named Graph 2, Graph 3 and Graph 4.
        for (qint32 i = 0; i < 3; ++i) {
            auto graph = std::make_shared<clsGraph>();
            qint32 index = -1;
            const auto object = first->AddObject(clsDataGroupObject::TypeGraph, graph, true, nullptr, index);
            graph->Init(first.get(), 1, object.get(), nullptr);
            graph->GraphName(QStringLiteral("Graph %1").arg(i + 2));
        }
        // With raw-data and report tabs off, the group's three objects are at 0 to 2 and the added
        // graphs at 3 to 5, so 5 is "Graph 4", checked after the load.
        first->CurrentObjectIndex(5);
        ASSERT_NE(first->GetMainGraph(), nullptr);
        // A set-up of the user's own whose value 5 must survive save, load and a later import.
        first->GetMainGraph()->SetYBy(5, QString());

        QStringList described = DescribeList();
        ASSERT_GE(described.size(), c.userGroup ? 3 : 1);
        QList<GroupLinks> links;
        QList<QList<qint32>> mainSetups;
        for (const auto& g : App().DataGroupList()->DataGroupCollection()) {
            links << LinksOf(*g);
            const clsGraph* main = g->GetMainGraph();
            ASSERT_NE(main, nullptr);
            EXPECT_TRUE(main->ParameterSetupDone());
            // Mode and the three By values of each main graph, in group order, for comparison
            // after the load.
            mainSetups << QList<qint32>{main->GraphDataMode(), main->YBy(), main->X1By(), main->X2By()};
        }
        QList<qint32> uidsBefore;
        // UIDs by master position before saving, to tell old points from loaded ones.
        for (const auto& p : App().DataPointList()->Collection())
            uidsBefore << p->UID();

        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".sv4"));
        ASSERT_TRUE(App().Session_Save(path));
        App().ClearSession();
        // The session is empty before loading, so every group afterwards came from the file.
        ASSERT_EQ(App().DataGroupList()->count(), 0);

        // Cleared so only the load's own calls remain: one files-added call with the file count,
        // then one groups-added call with the group count, e.g. "Process_DataFilesAdded 2 0" and
        // "Process_DataGroupsAdded 1" in the first case.
        windows->calls.clear();
        QString message;
        ASSERT_TRUE(App().Session_Load(path, message)) << message.toStdString();
        EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        EXPECT_EQ(FileAndGroupCalls(), (QStringList{QStringLiteral("Process_DataFilesAdded %1 0").arg(c.files.size()),
                                                    QStringLiteral("Process_DataGroupsAdded %1").arg(described.size())}));
        // No main graph was made beside the loaded objects.
        EXPECT_EQ(DescribeList().join(u'\n').toStdString(), described.join(u'\n').toStdString());
        for (qint32 i = 0; i < App().DataGroupList()->count(); ++i) {
            SCOPED_TRACE(i);
            const auto g = App().DataGroupList()->DataGroup(i);
            const GroupLinks now = LinksOf(*g);
            EXPECT_EQ(now.points, links[i].points);
            EXPECT_EQ(now.equations, links[i].equations);
            EXPECT_EQ(now.files, links[i].files);
            // Bound through the saved ids: every point is new.
            for (qint32 k = 0; k < g->DataPointCount(); ++k) {
                const auto p = g->DataPoint(k);
                EXPECT_EQ(p, App().DataPointList()->Item(now.points[k]));
                // UIDXML holds the saved UID, equal to the old point's at the same position, while
                // UID differs: the points are new objects bound through the saved ids.
                EXPECT_EQ(p->UIDXML(), uidsBefore.value(now.points[k]));
                EXPECT_NE(p->UID(), uidsBefore.value(now.points[k]));
            }
            clsGraph* main = g->GetMainGraph();
            ASSERT_NE(main, nullptr);
            EXPECT_TRUE(main->ParameterSetupDone());
            EXPECT_TRUE(main->SetupChanged(3));
            EXPECT_EQ((QList<qint32>{main->GraphDataMode(), main->YBy(), main->X1By(), main->X2By()}), mainSetups[i]);
            // Right after the load the saved index is kept but no current object is set;
            // RefreshCurrentObject then makes it object 5.
            EXPECT_EQ(g->CurrentObject(), nullptr);
        }
        const auto loaded = App().DataGroupList()->DataGroup(0);
        EXPECT_EQ(loaded->Object(5)->TabCaption(), QStringLiteral("Graph 4"));
        loaded->RefreshCurrentObject(false);
        EXPECT_EQ(loaded->CurrentObject(), loaded->Object(5));

        // The next import of the program adds to the group without a second set-up.
        ASSERT_TRUE(App().ImportFiles(List({Write(QStringLiteral("P_3"), DynamicFileOfP())})));
        EXPECT_EQ(loaded->DataFileCount(), static_cast<qint32>(links[0].files.size()) + 1);
        EXPECT_EQ(loaded->GetMainGraph()->YBy(), 5);
        // Cleared so the next case starts from an empty session.
        App().ClearSession();
    }
}

// Every text the session writes comes back as it was, whatever characters it
// holds: the folder and file names, a file's user variable (name and value), a
// user group's name, its graphs' names and title and its report's comment.
TEST_F(GroupsInSession, EveryTextReadsBackAsWritten)
{
    QString controls;
    // Characters U+0001 to U+001F; NUL is left out.
    for (char16_t c = 1; c < 32; ++c)
        controls += QChar(c);
    // Each text also names a folder and a file. The last case takes 125 two-byte ü characters in
    // UTF-8 plus "a", 251 bytes, and ".tzb" brings the file name to 255.
    const struct {
        const char* label;
        QString text;
    } cases[] = {
        {"a carriage return", QStringLiteral("cr\rret")},
        {"carriage returns at both ends", QStringLiteral("\rends\r")},
        {"a line feed", QStringLiteral("lf\nfeed")},
        {"CR LF", QStringLiteral("one\r\ntwo")},
        {"a tab", QStringLiteral("tab\there")},
        {"every control character", controls},
        {"markup characters", QStringLiteral("&<>\"' ]]> --> &#13;")},
        {"blanks at both ends", QStringLiteral("  blanks \t ")},
        {"blanks alone", QStringLiteral("   ")},
        // With ".tzb", the longest file name the file system takes.
        {"a 255-byte name", QString(125, u'\u00fc') + QStringLiteral("a")},
    };
    QStringList paths;
    for (const auto& c : cases) {
        const QString folder = dir.path() + u'/' + c.text;
        // mkdir fails if the file system refuses the name, which stops the test at that case.
        ASSERT_TRUE(QDir().mkdir(folder)) << c.label;
        paths << folder + u'/' + c.text + QStringLiteral(".tzb");
        ASSERT_TRUE(DynamicFileOfP().WriteTo(paths.last())) << c.label;
    }
    ASSERT_TRUE(App().ImportFiles(List(paths)));
    ASSERT_EQ(App().DataFileList()->count(), static_cast<qint32>(std::size(cases)));
    // Both lookups return null when nothing matches, and the asserts after them name which lookup
    // failed.
    const auto fileAt = [](const QString& path) -> std::shared_ptr<clsDataFile> {
        for (const auto& file : App().DataFileList()->DataFilesCollection()) {
            if (file->DFNameFull() == path)
                return file;
        }
        return nullptr;
    };
    const auto groupNamed = [](const QString& name) -> std::shared_ptr<clsDataGroup> {
        for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
            if (group->DataGroupName() == name)
                return group;
        }
        return nullptr;
    };
    const auto reportOf = [](const clsDataGroup& group) -> std::shared_ptr<clsDataReport> {
        for (const auto& object : group.Objects()) {
            // The first object whose report is a clsDataReport.
            if (auto report = std::dynamic_pointer_cast<clsDataReport>(object->Report()))
                return report;
        }
        return nullptr;
    };
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& text = cases[i].text;
        SCOPED_TRACE(cases[i].label);
        const auto file = fileAt(paths[i]);
        ASSERT_TRUE(file);
        // The text serves as both the variable's name and its value.
        file->UserVariable_Add(text, text);
        clsStringList uids;
        uids.AddStr(QString::number(file->UID()));
        std::shared_ptr<clsDataGroup> user;
        // A user group of this one file, named by the text; the check that follows confirms the
        // name is stored unchanged before anything is saved.
        App().DataGroupList()->CreateNewDataGroup(text, uids, user);
        ASSERT_TRUE(user);
        ASSERT_EQ(user->DataGroupName(), text);
        auto graph = std::make_shared<clsGraph>();
        qint32 index = -1;
        const auto object = user->AddObject(clsDataGroupObject::TypeGraph, graph, true, nullptr, index);
        graph->Init(user.get(), 1, object.get(), nullptr);
        graph->GraphName(text);
        ASSERT_NE(user->GetMainGraph(), nullptr);
        ASSERT_TRUE(user->GetMainGraph()->TitleText());
        // The title is set on the group's main graph, apart from the added graph that bears the
        // text as its name.
        user->GetMainGraph()->TitleText()->TextValue(text);
        const auto report = reportOf(*user);
        ASSERT_TRUE(report);
        report->UserComments_Value(text);
    }
    const QString path = dir.filePath(QStringLiteral("texts.sv4"));
    ASSERT_TRUE(App().Session_Save(path));
    App().ClearSession();
    ASSERT_EQ(App().DataFileList()->count(), 0);

    // A responder is in place for any message box the load shows.
    test::ScopedMessageBoxResponder boxes;
    QString message;
    ASSERT_TRUE(App().Session_Load(path, message)) << message.toStdString();
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    EXPECT_EQ(App().DataFileList()->count(), static_cast<qint32>(std::size(cases)));
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& text = cases[i].text;
        SCOPED_TRACE(cases[i].label);
        const auto file = fileAt(paths[i]);
        ASSERT_TRUE(file) << "the file is not in the session";
        QString value;
        // The variable is looked up by the text as name, so both name and value must come back
        // exactly.
        EXPECT_TRUE(file->UserVariable_Get(text, value));
        EXPECT_EQ(value, text);
        const auto user = groupNamed(text);
        ASSERT_TRUE(user) << "no group of that name";
        QStringList graphNames;
        for (const auto& object : user->Objects()) {
            if (object->Graph())
                graphNames << object->Graph()->GraphName();
        }
        // contains, because the group holds its main graph besides the graph named by the text.
        EXPECT_TRUE(graphNames.contains(text));
        ASSERT_NE(user->GetMainGraph(), nullptr);
        EXPECT_EQ(user->GetMainGraph()->TitleText()->TextValue(), text);
        const auto report = reportOf(*user);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->UserComments_Value(), text);
    }
    App().ClearSession();
}

// A failed load leaves the groups as they were: a session whose second file
// has gone loads no group, and groups loaded before a later element failed
// are destroyed again while the groups held before come back.
TEST_F(GroupsInSession, FailedLoadsLeaveTheGroupsAsBefore)
{
    const QString p1 = Write(QStringLiteral("P_1"), DynamicFileOfP());
    const QString p2 = Write(QStringLiteral("P_2"), DynamicFileOfP());
    ASSERT_TRUE(App().ImportFiles(List({p1, p2})));
    const QString path = dir.filePath(QStringLiteral("two.sv4"));
    ASSERT_TRUE(App().Session_Save(path));
    App().ClearSession();

    // A later element that fails: a second group list without "Count".
    QByteArray text = ReadAll(path);
    // A second, empty GlobalDataGroups goes after the first: it is read after the groups loaded
    // and fails for lack of Count.
    const QByteArray afterGroups = "</GlobalDataGroups>";
    ASSERT_TRUE(text.contains(afterGroups));
    text.replace(afterGroups, afterGroups + "<GlobalDataGroups Type=\"DataGroupList\"/>");
    const QString failsLater = dir.filePath(QStringLiteral("fails later.sv4"));
    {
        QFile file(failsLater);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // All bytes must be written, or the damaged session would be cut short.
        ASSERT_EQ(file.write(text), text.size());
    }

    // Already in the session: a group of another program.
    test::DataFileBuilder other = DynamicFileOfP();
    // Program Q gives Q_1 a group of its own: the group held while the failing loads are tried.
    other.header().ProgramNameFull = QStringLiteral("C:\\Tests\\Q.tzs");
    ASSERT_TRUE(App().ImportFiles(List({Write(QStringLiteral("Q_1"), other)})));
    ASSERT_EQ(App().DataGroupList()->count(), 1);
    const auto held = App().DataGroupList()->DataGroup(0);
    const QString heldBefore = Describe(*held);
    // With P_2 gone, the unchanged session lacks its second file.
    ASSERT_TRUE(QFile::remove(p2));

    struct Case {
        const char* name;
        QString path;
        QString message;  // a fragment of the message
        QStringList menu; // the group menu afterwards
    };
    const Case cases[] = {
        {"the second file is missing", path, QStringLiteral("Not all the Files were imported"), {"old"}},
        {"a later element fails", failsLater,
         QStringLiteral("clsDataGroupList.XML_Load: 'Count' Attribute of the DataGroupList Node was not found"),
         {"&1. Q"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The missing file is there again for the later failure.
        if (c.path == failsLater) {
            // P_2 is written again, so the load gets past the files and reaches the bad element.
            ASSERT_TRUE(DynamicFileOfP().WriteTo(p2));
        }
        // Equal live counts before and after show that groups made during the failed load were
        // destroyed again.
        const qint32 liveGroups = LiveObjectCounts::Count(QStringLiteral("clsDataGroup"));
        windows->calls.clear();
        menu.captions = {QStringLiteral("old")};
        QString message;
        EXPECT_FALSE(App().Session_Load(c.path, message));
        EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
        ASSERT_EQ(App().DataGroupList()->count(), 1);
        // The same object, unchanged, with only Q_1's file and no Process_Data calls.
        EXPECT_EQ(App().DataGroupList()->DataGroup(0), held);
        EXPECT_EQ(Describe(*held), heldBefore);
        EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("clsDataGroup")), liveGroups);
        EXPECT_EQ(App().DataFileList()->count(), 1);
        EXPECT_TRUE(FileAndGroupCalls().isEmpty()) << FileAndGroupCalls().join(u'|').toStdString();
        // Untouched in the first case; in the second the menu shows "&1. Q", listing only the held
        // group.
        EXPECT_EQ(menu.captions, c.menu);
    }
}

namespace {
// The printed "SeriesList" elements of a saved session's groups, object ids masked.
QStringList SeriesListsOf(const QString& path)
{
    pugi::xml_document doc;
    const QByteArray bytes = ReadAll(path);
    if (!doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())))
        return {QStringLiteral("(unreadable)")};
    QStringList lists;
    for (const pugi::xpath_node& n : doc.select_nodes("//GlobalDataGroups//SeriesList")) {
        std::ostringstream out;
        n.node().print(out);
        // Object ids differ from one load to the next, so UID="17" becomes UID="*" before
        // comparing.
        lists << QString::fromStdString(out.str()).replace(QRegularExpression(QStringLiteral(" UID=\"\\d+\"")),
                                                             QStringLiteral(" UID=\"*\""));
    }
    return lists;
}
} // namespace

// A graph whose last section fails to load is kept, and it is the graph that
// the next save writes: its series are rebuilt as after a clean load.
TEST_F(GroupsInSession, AGraphWithADamagedLastSectionIsRebuilt)
{
    ASSERT_TRUE(App().ImportFiles(List({Write(QStringLiteral("P_1"), DynamicFileOfP()),
                                        Write(QStringLiteral("P_2"), DynamicFileOfP())})));
    const QString intact = dir.filePath(QStringLiteral("intact.sv4"));
    ASSERT_TRUE(App().Session_Save(intact));
    App().ClearSession();

    // The same session with each graph's shear-cell switches moved to the end
    // (the loader reads sections in any order) and one switch missing there.
    pugi::xml_document doc;
    const QByteArray bytes = ReadAll(intact);
    // Comments and processing instructions are kept so that the rewritten file changes only the
    // moved sections.
    ASSERT_TRUE(doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()),
                                pugi::parse_default | pugi::parse_comments | pugi::parse_pi));
    qint32 damaged = 0;
    for (const pugi::xpath_node& n : doc.select_nodes("//GlobalDataGroups//SCPlottingOptions")) {
        pugi::xml_node section = n.node();
        pugi::xml_node graph = section.parent();
        // append_move makes the section its graph's last child; dropping that section's last child
        // then removes one switch.
        section = graph.append_move(section);
        section.remove_child(section.last_child());
        ++damaged;
    }
    ASSERT_GT(damaged, 0);
    const QString broken = dir.filePath(QStringLiteral("broken.sv4"));
    ASSERT_TRUE(doc.save_file(broken.toUtf8().constData()));

    QString message;
    // The intact session also goes through load and save, so both compared files come from a load
    // followed by a save.
    ASSERT_TRUE(App().Session_Load(intact, message)) << message.toStdString();
    const QString intactAgain = dir.filePath(QStringLiteral("intact again.sv4"));
    ASSERT_TRUE(App().Session_Save(intactAgain));
    App().ClearSession();

    message.clear();
    {
        // The load goes on and tells of the damaged section.
        test::ScopedMessageBoxResponder boxes;
        // Expects a message box mentioning SCPlottingOptions and answers it with OK.
        boxes->Expect(QStringLiteral("SCPlottingOptions"), vbOK);
        EXPECT_TRUE(App().Session_Load(broken, message));
    }
    ASSERT_GT(App().DataGroupList()->count(), 0) << message.toStdString();
    const QString brokenAgain = dir.filePath(QStringLiteral("broken again.sv4"));
    ASSERT_TRUE(App().Session_Save(brokenAgain));
    App().ClearSession();

    const QStringList expected = SeriesListsOf(intactAgain);
    ASSERT_FALSE(expected.isEmpty());
    // Equal series lists show that the damaged graph was rebuilt exactly as after a clean load.
    EXPECT_EQ(SeriesListsOf(brokenAgain).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}
