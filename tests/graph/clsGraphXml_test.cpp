// A graph written into its session element and read back: the element's form,
// a save-load-save round trip, and what loading does with damaged elements.
#include "GraphDrawTestSupport.h"

#include "platform/modBrintelDebugLogger.h"
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIPen.h"
#include "foundation/clsStringList.h"
#include "foundation/modXML.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphLegend.h"
#include "graph/clsGraphLine.h"
#include "model/clsDataPointList.h"
#include "output/clsGraphTable.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "support/PythonOracle.h"
#include "support/ScopedLocale.h"
#include "support/ScopedSettingsFolder.h"
#include "foundation/modGeneral.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <functional>
#include <sstream>

using namespace sorvala;

namespace {

// A table placed on the page with two columns.
std::shared_ptr<clsGraphTable> PlacedTable()
{
    // The table is moved off the page origin and given two columns, so its saved element carries
    // non-default values.
    auto table = std::make_shared<clsGraphTable>();
    table->AreaPage()->Left(12.5f);
    table->AreaPage()->Top(60.0f);
    table->AddColumn(1, 0, QString(), QString(), QString(), QString(), true, 0.0f);
    table->AddColumn(0, 20, QString(), QString(), QString(), QString(), true, 0.0f);
    return table;
}

// Everything the graph writes of its own, with values that differ from a new
// graph's: two series, a label with a leader line, a line, a table and
// its parameter points.
void FillGoldenGraph(clsGraph& graph)
{
    // The second argument is 2, the value the bar test passes for an index graph.
    graph.Init(nullptr, 2, nullptr, nullptr);
    graph.GraphName(QStringLiteral("Golden graph"));
    graph.ParameterSetupDone(true);
    // Each setter below gives a value that a new graph lacks, so a field that is not written or
    // not read shows up as a difference.
    graph.TakeAnalysisTypeFromSeries(16);
    graph.SetSeriesBy(5, QStringLiteral("Batch"));
    graph.SeriesShowXErrorBars(false);
    graph.SeriesShowDataClusters(true);
    graph.SetSeriesColourBy(6, QStringLiteral("Colour key"));
    graph.SetYBy(12, QStringLiteral("Flow"));
    graph.SetX1By(3, QStringLiteral("Stress"));
    graph.SetX2By(4, QStringLiteral("Second"));
    graph.SetXOrderBy(2, QStringLiteral("Order"));
    graph.AveragingMethod(3);
    graph.IndexRequireHandleNewPoints(true);
    graph.BarGroupByEquation(false);
    graph.BarSeriesFromMainGraph(false);
    graph.SetBarSeriesBy(13, QStringLiteral("Lot"));
    graph.BarGroupPercent(55.5f);
    graph.BarSeriesPercent(62.25f);
    graph.BorderWidth(1.5f);
    graph.TitleVisible(true);
    graph.TitlePosition(2);
    graph.TitleCentreOnPlotArea(true);
    graph.PerameterName_Add(QStringLiteral("Phi"), QStringLiteral("deg"));
    graph.SC_ShowMohr1(true);
    // The name list has two entries; the "as saved" load case expects a count of 2.
    auto names = std::make_shared<clsStringList>();
    qint32 position = 0;
    names->AddStr(QStringLiteral("Batch"), false, position, false, 5);
    names->AddStr(QStringLiteral("Test"), false, position, false, 7, nullptr, QStringLiteral("(kPa)"));
    graph.SeriesNameFromStrList(names);
    // These two series come back on load because the loading graph is set to manual.
    graph.SeriesList().AddSeries(QStringLiteral("A"), QStringLiteral("A"), &graph);
    graph.SeriesList().AddSeries(QStringLiteral("B"), QStringLiteral("B"), &graph);

    auto label = std::make_shared<clsGraphLabel>();
    label->AreaPage()->SetValues(30, 40, 20, 8);
    label->LineAllowed(true);
    label->LineVisible(true);
    graph.VectorAdd(label, position);
    auto line = std::make_shared<clsGraphLine>();
    line->XPageStart(10);
    line->YPageEnd(25);
    graph.VectorAdd(line, position);
    graph.VectorAdd(PlacedTable(), position);

    // First every setup-changed flag is cleared, then only 3, 7 and 19 are raised, so a load must
    // restore exactly that set.
    for (qint32 i = 0; i < clsGraph::kSetupChangedCount; ++i)
        graph.SetupChanged(i, false);
    for (qint32 i : {3, 7, 19})
        graph.SetupChanged(i, true);
}

// Only names and types of what other classes write.
void Mask(pugi::xml_node graph)
{
    auto strip = [](pugi::xml_node element) {
        // Children are removed one by one from the front until none is left.
        while (element.first_child())
            element.remove_child(element.first_child());
        for (pugi::xml_attribute a = element.first_attribute(); a;) {
            // The next attribute is taken before the current one may be removed, because a removed
            // attribute can no longer be stepped past.
            pugi::xml_attribute next = a.next_attribute();
            if (std::string(a.name()) != "Type")
                element.remove_attribute(a);
            a = next;
        }
    };
    for (pugi::xml_node child : graph.children()) {
        const std::string name = child.name();
        if (name == "Pens" || name == "Brushes" || name == "GraphTexts" || name == "Vectors") {
            for (pugi::xml_node item : child.children())
                strip(item);
        } else if (name == "X1Range" || name == "Y1Range" || name == "Y2Range" || name == "GraphLegends"
                   || name == "ParameterPoints" || name == "SeriesList") {
            strip(child);
        }
    }
}

std::string Text(const pugi::xml_node& node)
{
    std::ostringstream out;
    // Both the oracle input and the golden comparison are printed this way, with two-space
    // indents. Text comparison therefore also checks the order of children and attributes.
    node.print(out, "  ", pugi::format_indent);
    return out.str();
}

// Runs xmllint --noout on the file. It returns false if the run does not end within 120000 ms, in
// which case message is left unchanged. Otherwise message gets xmllint's stderr, and the result is
// true only on a normal exit with code 0.
bool Lint(const QString& path, QString& message)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    if (!lint.waitForFinished(120000))
        return false;
    message = QString::fromUtf8(lint.readAllStandardError());
    return lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
}

// Children and attributes of a graph element in the order the tables give them.
const char* const kElementCheck = R"PY(
import sys, xml.etree.ElementTree as ET
g = ET.fromstring(sys.stdin.read())
errors = []
def expect(what, got, want):
    if got != want:
        errors.append("%s: %r != %r" % (what, got, want))
expect("type", g.get("Type"), "Graph")
expect("children", [c.tag for c in g], ["Setup", "Pens", "Brushes", "GraphTexts", "X1Range", "Y1Range",
    "Y2Range", "GraphLegends", "ParameterPoints", "SeriesList", "SetupChanged", "Vectors",
    "SCPlottingOptions", "SeriesNameFromStrList"])
setup = g.find("Setup")
expect("setup attributes", list(setup.attrib), [])
expect("setup", [c.tag for c in setup], ["GraphName", "ParameterSetupDone", "GraphDrawType", "GraphDataMode",
    "AnalysisTypeID", "SeriesBy", "SeriesByStr", "ShowXErrorBars", "ShowYErrorBars", "ShowDataClusters",
    "ColourBy", "ColourByStr", "NameFromDefault", "YBy", "YByStr", "X1By", "X1ByStr", "X2By", "X2ByStr",
    "XOrderBy", "XOrderByStr", "AveragingMethod", "IndexRequireHandleNewPoints", "SeriesColourByDefault",
    "BarGroupByEquation", "BorderWidth", "TitleVisible", "TitlePosition", "TitleCentreOnPlotArea",
    "EquationList", "BarSeriesFromMainGraph", "BarSeriesBy", "BarSeriesByStr", "BarGroupPercent",
    "BarSeriesPercent"])
for c in setup:
    if c.tag in ("ParameterSetupDone", "ShowXErrorBars", "ShowYErrorBars", "ShowDataClusters",
                 "NameFromDefault", "IndexRequireHandleNewPoints", "SeriesColourByDefault",
                 "BarGroupByEquation", "TitleVisible", "TitleCentreOnPlotArea", "BarSeriesFromMainGraph"):
        if c.text not in ("-1", "0"):
            errors.append("boolean %s = %r" % (c.tag, c.text))
pens = ["PlotAreaPen", "XZeroAxisPen", "YZeroAxisPen", "XAxisPen", "YAxisPen", "YAxisPen", "XTickPen",
        "Y1TickPen", "Y2TickPen", "XGridlinePen", "Y1GridlinePen", "Y2GridlinePen"]
for section, names, tag in (("Pens", pens, "GDIPen"),
                            ("Brushes", ["BorderBrush", "BackgroundBrush", "PlotAreaBrush"], "GDIBrush"),
                            ("GraphTexts", ["TitleText", "X1TitleText", "X1TickText", "X2TitleText",
                                            "X2TickText", "Y1TitleText", "Y1TickText", "Y2TitleText",
                                            "Y2TickText"], "GraphText")):
    e = g.find(section)
    expect(section + " attributes", list(e.attrib), [])
    expect(section, [c.tag for c in e], names)
    expect(section + " types", set(c.get("Type") for c in e), {tag})
for name, tag in (("X1Range", "GraphRange"), ("Y1Range", "GraphRange"), ("Y2Range", "GraphRange"),
                  ("GraphLegends", "GraphLegend"), ("SCPlottingOptions", "Graph"),
                  ("SeriesNameFromStrList", "StringList")):
    expect(name + " type", g.find(name).get("Type"), tag)
flags = g.find("SetupChanged")
expect("flags", list(flags.attrib), ["Count"] + ["S%06d" % i for i in range(20)])
expect("flag count", flags.get("Count"), "20")
for k, v in flags.attrib.items():
    if k != "Count" and v not in ("-1", "0"):
        errors.append("flag %s = %r" % (k, v))
vectors = g.find("Vectors")
expect("vectors attributes", list(vectors.attrib), ["Count"])
expect("vector count", int(vectors.get("Count")), len(vectors))
expect("vectors", [c.tag for c in vectors], ["V_%06d" % i for i in range(len(vectors))])
for c in vectors:
    if c.get("Type") not in ("GraphLabel", "GraphLine", "GraphTable"):
        errors.append("vector type %r" % c.get("Type"))
expect("switches", [c.tag for c in g.find("SCPlottingOptions")], ["UseDefaults", "ShearTest_ProRatingOn",
    "Show_PreShear", "Show_PreShear_ErrorBarX", "Show_PreShear_ErrorBarY", "Show_YieldLoci",
    "Show_YieldLoci_ForceThroughOrigin", "Show_AIF_Effective", "Show_AIF_Steady", "Show_Mohr1",
    "Show_Mohr2", "PS_Translate", "PS_ShowDataClusters"])
names = g.find("SeriesNameFromStrList")
expect("name list attributes", [a.split("_0")[0] for a in list(names.attrib)[2:5]],
       ["SL_String", "SL_Units", "SL_ValID"])
print("\n".join(errors) if errors else "OK")
)PY";

} // namespace

// The graph is saved under the C locale and a scoped settings folder. The element is checked three
// ways: well-formedness with xmllint, structure with the Python oracle, and, once masked, text
// identical to the golden file.
TEST(clsGraphXml, ElementMatchesTheGoldenFile)
{
    test::ScopedSettingsFolder settings;
    test::ScopedLocale c(QLocale::c());
    clsGraph graph;
    FillGoldenGraph(graph);
    pugi::xml_document doc;
    pugi::xml_node session = doc.append_child("Session");
    // XML_Save appends the graph's element under the Session node with the given name and returns
    // it.
    const pugi::xml_node element = graph.XML_Save(session, QStringLiteral("DGO_Graph"));

    QTemporaryDir dir;
    const QString full = dir.filePath(QStringLiteral("graph.xml"));
    // The document is written to a file because xmllint reads its input from a path.
    ASSERT_TRUE(doc.save_file(full.toLocal8Bit().constData()));
    QString message;
    EXPECT_TRUE(Lint(full, message)) << message.toStdString();
    // The oracle reads the unmasked element on stdin and prints "OK" or one line per mismatch.
    EXPECT_EQ(test::RunPythonOracle(QString::fromUtf8(kElementCheck), QByteArray::fromStdString(Text(element))).trimmed(),
              QByteArray("OK"));

    Mask(element);
    // The golden file is linted too, so a damaged golden file fails here rather than only as a
    // text mismatch.
    const QString goldenPath = QStringLiteral(SORVALA_TEST_DATA_DIR "/graph/data/graph-element.golden.xml");
    EXPECT_TRUE(Lint(goldenPath, message)) << message.toStdString();
    pugi::xml_document golden;
    ASSERT_TRUE(golden.load_file(goldenPath.toLocal8Bit().constData()));
    EXPECT_EQ(Text(element), Text(golden.child("Session").child("DGO_Graph")));
}

namespace {

// Loads the golden graph's element after `mutate` into a new graph made ready
// by `prepare`.
struct LoadResult {
    std::unique_ptr<clsGraph> graph;
    bool ok = false;
    QString errors;
};

// The source gets axis pens of different widths, so the load cases can tell which saved pen went
// to Y1 and which to Y2. The element is saved at the document root and altered by mutate. It is
// then loaded into a graph set up like the source, after prepare has given it values that a
// missing or bad child should leave untouched.
LoadResult LoadMutated(const std::function<void(pugi::xml_node)>& mutate,
                       const std::function<void(clsGraph&)>& prepare = nullptr)
{
    clsGraph source;
    FillGoldenGraph(source);
    source.Y1AxisPen()->PenWidth(0.7f);
    source.Y2AxisPen()->PenWidth(0.9f);
    pugi::xml_document doc;
    pugi::xml_node element = source.XML_Save(doc, QStringLiteral("DGO_Graph"));
    if (mutate)
        mutate(element);
    LoadResult r;
    r.graph = std::make_unique<clsGraph>();
    r.graph->Init(nullptr, 2, nullptr, nullptr);
    r.graph->GraphIsManual(true); // keeps the series it reads
    if (prepare)
        prepare(*r.graph);
    r.ok = r.graph->XML_Load(element, QStringLiteral("DGO_Graph"), r.errors);
    return r;
}

std::vector<qint32> RaisedFlags(const clsGraph& graph)
{
    std::vector<qint32> raised;
    for (qint32 i = 0; i < clsGraph::kSetupChangedCount; ++i)
        if (graph.SetupChanged(i))
            raised.push_back(i);
    return raised;
}

void SetFlags(pugi::xml_node element, const char* count, const std::vector<std::string>& names)
{
    // Every attribute is removed, then Count and the given names are written. Each name gets "-1",
    // the value the oracle accepts as a raised boolean besides "0".
    pugi::xml_node flags = element.child("SetupChanged");
    while (flags.first_attribute())
        flags.remove_attribute(flags.first_attribute());
    flags.append_attribute("Count") = count;
    for (const std::string& name : names)
        flags.append_attribute(name.c_str()) = "-1";
}

std::vector<std::string> FlagNames(qint32 n)
{
    // Names follow XmlListItemName. The oracle expects the form S000003; the misnamed case uses
    // S00003, with one digit fewer.
    std::vector<std::string> names;
    for (qint32 i = 0; i < n; ++i)
        names.push_back(XmlListItemName(QStringLiteral("S"), i).toStdString());
    return names;
}

// The set-up's bar settings that the session keeps.
std::string BarChoices(const clsGraph& graph)
{
    // Booleans print as 1 or 0. The widths go through double, so 44.0 prints as "44" and 55.5 as
    // "55.5".
    return QStringLiteral("from main %1, by %2 \"%3\", widths %4 %5")
        .arg(graph.BarSeriesFromMainGraph())
        .arg(graph.BarSeriesBy())
        .arg(graph.BarSeriesByStr())
        .arg(static_cast<double>(graph.BarGroupPercent()))
        .arg(static_cast<double>(graph.BarSeriesPercent()))
        .toStdString();
}

// The five Setup children that carry the bar settings.
const char* const kBarChildren[] = {"BarSeriesFromMainGraph", "BarSeriesBy", "BarSeriesByStr", "BarGroupPercent",
                                    "BarSeriesPercent"};

void SetSetupValue(pugi::xml_node element, const char* child, const char* value)
{
    element.child("Setup").child(child).text() = value;
}

// Flag indexes 0 through 19, the twenty flags the oracle expects SetupChanged to hold.
const std::vector<qint32> kAllFlags = [] {
    std::vector<qint32> all;
    for (qint32 i = 0; i < 20; ++i)
        all.push_back(i);
    return all;
}();

} // namespace

// Every case also checks the returned flag, the exact error text and that the graph has left its
// loading state. That last check holds for failed loads too.
TEST(clsGraphXml, LoadCases)
{
    test::ScopedSettingsFolder settings;
    test::ScopedLocale c(QLocale::c());
    struct Case {
        const char* what;
        std::function<void(pugi::xml_node)> mutate;
        std::function<void(clsGraph&)> prepare;
        bool ok;
        QString errors;
        std::function<void(const clsGraph&)> check;
    };
    const Case cases[] = {
        {"as saved", nullptr, nullptr, true, QString(),
         [](const clsGraph& g) {
             EXPECT_EQ(RaisedFlags(g), (std::vector<qint32>{3, 7, 19}));
             EXPECT_EQ(g.GraphName(), QStringLiteral("Golden graph"));
             EXPECT_EQ(g.YBy(), 12);
             EXPECT_FALSE(g.SeriesShowXErrorBars());
             EXPECT_FLOAT_EQ(g.Y1AxisPen()->PenWidth(), 0.7f);
             EXPECT_FLOAT_EQ(g.Y2AxisPen()->PenWidth(), 0.9f);
             EXPECT_EQ(g.VectorCount(), 3);
             EXPECT_EQ(g.SeriesList().count(), 2);
             EXPECT_TRUE(g.SC_ShowMohr1());
             EXPECT_EQ(const_cast<clsGraph&>(g).SeriesNameFromStrList()->count(), 2);
             EXPECT_EQ(BarChoices(g), "from main 0, by 13 \"Lot\", widths 55.5 62.25");
         }},
        {"a session of an earlier version: no bar settings",
         [](pugi::xml_node e) {
             for (const char* child : kBarChildren)
                 e.child("Setup").remove_child(child);
         },
         [](clsGraph& g) {
             g.SetBarSeriesBy(7, QStringLiteral("Kept"));
             g.BarGroupPercent(44.0f);
         },
         true, QString(),
         [](const clsGraph& g) {
             EXPECT_EQ(BarChoices(g), "from main 1, by 7 \"Kept\", widths 44 80");
             EXPECT_EQ(RaisedFlags(g), (std::vector<qint32>{3, 7, 19}));
             EXPECT_EQ(g.GraphName(), QStringLiteral("Golden graph"));
             EXPECT_FALSE(g.BarGroupByEquation());
         }},
        {"bar settings that cannot be read, or that no choice gives, keep the graph's",
         [](pugi::xml_node e) {
             // Three values cannot be read, and 19.99 lies just below the 20 that the limits case
             // accepts. Each keeps the graph's own value, yet the load still succeeds with no
             // error text.
             SetSetupValue(e, "BarSeriesFromMainGraph", "yes");
             SetSetupValue(e, "BarSeriesBy", "x");
             SetSetupValue(e, "BarGroupPercent", "19.99");
             SetSetupValue(e, "BarSeriesPercent", "abc");
         },
         [](clsGraph& g) { g.SetBarSeriesBy(7, QStringLiteral("Kept")); }, true, QString(),
         [](const clsGraph& g) {
             EXPECT_EQ(BarChoices(g), "from main 1, by 7 \"Kept\", widths 80 80");
             EXPECT_EQ(g.GraphName(), QStringLiteral("Golden graph"));
         }},
        {"a bar-series code without its text keeps the graph's choice",
         [](pugi::xml_node e) { e.child("Setup").remove_child("BarSeriesByStr"); },
         [](clsGraph& g) { g.SetBarSeriesBy(7, QStringLiteral("Kept")); }, true, QString(),
         [](const clsGraph& g) { EXPECT_EQ(BarChoices(g), "from main 0, by 7 \"Kept\", widths 55.5 62.25"); }},
        {"the bar widths at the options' limits, the series from the main graph",
         [](pugi::xml_node e) {
             // "-1" reads as true, and the widths 20 and 100 are accepted, being the lowest and
             // highest values taken.
             SetSetupValue(e, "BarSeriesFromMainGraph", "-1");
             SetSetupValue(e, "BarGroupPercent", "20");
             SetSetupValue(e, "BarSeriesPercent", "100");
         },
         nullptr, true, QString(),
         [](const clsGraph& g) { EXPECT_EQ(BarChoices(g), "from main 1, by 13 \"Lot\", widths 20 100"); }},
        {"a later version's value in Setup",
         [](pugi::xml_node e) { e.child("Setup").append_child("LaterSetting").text() = "1"; }, nullptr, true,
         QString(),
         [](const clsGraph& g) {
             EXPECT_EQ(BarChoices(g), "from main 0, by 13 \"Lot\", widths 55.5 62.25");
             EXPECT_EQ(g.YBy(), 12);
         }},
        {"Setup without IndexRequireHandleNewPoints",
         [](pugi::xml_node e) { e.child("Setup").remove_child("IndexRequireHandleNewPoints"); }, nullptr, true,
         QString(),
         [](const clsGraph& g) {
             EXPECT_FALSE(g.IndexRequireHandleNewPoints());
             EXPECT_EQ(g.AveragingMethod(), 3);
         }},
        {"Setup without BorderWidth", [](pugi::xml_node e) { e.child("Setup").remove_child("BorderWidth"); },
         [](clsGraph& g) { g.BorderWidth(2.5f); }, true, QString(),
         [](const clsGraph& g) {
             EXPECT_FLOAT_EQ(g.BorderWidth(), 2.5f);
             EXPECT_TRUE(g.TitleVisible());
         }},
        {"one YAxisPen",
         [](pugi::xml_node e) {
             // Both axis pens are saved under the name YAxisPen. With the second one removed, the
             // first still goes to Y1 (0.7) and Y2 keeps the prepared 0.4.
             pugi::xml_node pens = e.child("Pens");
             pens.remove_child(pens.child("YAxisPen").next_sibling("YAxisPen"));
         },
         [](clsGraph& g) { g.Y2AxisPen()->PenWidth(0.4f); }, true, QString(),
         [](const clsGraph& g) {
             EXPECT_FLOAT_EQ(g.Y1AxisPen()->PenWidth(), 0.7f);
             EXPECT_FLOAT_EQ(g.Y2AxisPen()->PenWidth(), 0.4f);
         }},
        {"SetupChanged with Count 0", [](pugi::xml_node e) { SetFlags(e, "0", {}); }, nullptr, true, QString(),
         [](const clsGraph& g) { EXPECT_EQ(RaisedFlags(g), kAllFlags); }},
        {"a misnamed fourth flag",
         [](pugi::xml_node e) {
             auto names = FlagNames(20);
             // The fourth name is misspelt, so reading stops at index 3 with one error line. Flags
             // 0 to 2 come back raised and 3 to 19 keep the prepared false, yet the result stays
             // true.
             names[3] = "S00003";
             SetFlags(e, "20", names);
         },
         [](clsGraph& g) {
             for (qint32 i = 0; i < 20; ++i)
                 g.SetupChanged(i, false);
         },
         true, QStringLiteral("clsGraph.XML_Load_SetupChanged: Unable to load SetupChanged: 3") + kCrLf,
         [](const clsGraph& g) { EXPECT_EQ(RaisedFlags(g), (std::vector<qint32>{0, 1, 2})); }},
        {"Vectors of Count 3 whose second child is a legend",
         [](pugi::xml_node e) {
             pugi::xml_node second = e.child("Vectors").child("V_000001");
             // A legend under Vectors is dropped without any error. The label and table remain, in
             // their saved order.
             second.attribute("Type") = "GraphLegend";
         },
         nullptr, true, QString(),
         [](const clsGraph& g) {
             ASSERT_EQ(g.VectorCount(), 2);
             EXPECT_EQ(g.VectorObject(0)->ObjectType(), PageObjectType::Label);
             EXPECT_EQ(g.VectorObject(1)->ObjectType(), PageObjectType::Table);
         }},
        {"Vectors without Count first",
         [](pugi::xml_node e) {
             pugi::xml_node vectors = e.child("Vectors");
             vectors.remove_attribute("Count");
             vectors.append_attribute("Count") = "3";
             // Count is present but no longer the first attribute, and the error says it was not
             // found. The prepared line stays, and the result stays true because the known
             // children after Vectors load.
             vectors.prepend_attribute("Other") = "1";
         },
         [](clsGraph& g) {
             qint32 p = 0;
             g.VectorAdd(std::make_shared<clsGraphLine>(), p);
         },
         true, QStringLiteral("clsGraph.XML_Load_Vectors: 'Count' Attribute was not found") + kCrLf,
         [](const clsGraph& g) {
             ASSERT_EQ(g.VectorCount(), 1);
             EXPECT_EQ(g.VectorObject(0)->ObjectType(), PageObjectType::Line);
         }},
        {"the last child unknown", [](pugi::xml_node e) { e.append_child("LaterSection").text() = "x"; }, nullptr,
         true, QString(), [](const clsGraph& g) { EXPECT_EQ(g.VectorCount(), 3); }},
        {"the last known child fails",
         [](pugi::xml_node e) {
             // With the two later children removed, Vectors is the last known child. Its failure
             // turns the result false and adds a line naming the node, while children read
             // earlier, such as GraphName, stay loaded.
             e.remove_child("SeriesNameFromStrList");
             e.remove_child("SCPlottingOptions");
             e.child("Vectors").remove_attribute("Count");
         },
         nullptr, false,
         QStringLiteral("clsGraph.XML_Load_Vectors: 'Count' Attribute was not found") + kCrLf
             + QStringLiteral("clsGraph.XML_Load: Failed to load information from Node:  Vectors") + kCrLf,
         [](const clsGraph& g) {
             EXPECT_EQ(g.VectorCount(), 0);
             EXPECT_EQ(g.GraphName(), QStringLiteral("Golden graph"));
         }},
        {"no known child",
         [](pugi::xml_node e) {
             // With no known child, loading fails with an error naming the element itself, and the
             // name stays empty.
             while (e.first_child())
                 e.remove_child(e.first_child());
             e.append_child("Unknown");
         },
         nullptr, false, QStringLiteral("clsGraph.XML_Load: Failed to load information from Node:  DGO_Graph") + kCrLf,
         [](const clsGraph& g) { EXPECT_EQ(g.GraphName(), QString()); }},
        {"a label without AreaPage.Top before a line",
         [](pugi::xml_node e) { e.child("Vectors").child("V_000000").remove_attribute("AreaPage.Top"); }, nullptr,
         true, QStringLiteral("clsGraph.XML_Load_Vectors: Unable to load Vector: 0") + kCrLf,
         [](const clsGraph& g) {
             ASSERT_EQ(g.VectorCount(), 3);
             EXPECT_EQ(g.VectorObject(0)->ObjectType(), PageObjectType::Label);
             EXPECT_FLOAT_EQ(g.VectorObject(0)->AreaPage()->Left(), 30.0f);
             EXPECT_EQ(g.VectorObject(1)->ObjectType(), PageObjectType::Line);
         }},
        {"SetupChanged with Count 25", [](pugi::xml_node e) { SetFlags(e, "25", FlagNames(25)); },
         [](clsGraph& g) {
             for (qint32 i = 0; i < 20; ++i)
                 g.SetupChanged(i, false);
         },
         true, QString(), [](const clsGraph& g) { EXPECT_EQ(RaisedFlags(g), kAllFlags); }},
        {"Vectors with Count 5 and two children",
         [](pugi::xml_node e) {
             // Only the children present are loaded, so Count 5 with two children gives two
             // vectors and no error.
             pugi::xml_node vectors = e.child("Vectors");
             vectors.attribute("Count") = "5";
             vectors.remove_child("V_000002");
         },
         nullptr, true, QString(), [](const clsGraph& g) { EXPECT_EQ(g.VectorCount(), 2); }},
        {"LegendLabels with Count 1000000 and two children",
         [](pugi::xml_node e) {
             // Two labels are written under a list claiming 1000000. Exactly those two are loaded,
             // with no error.
             pugi::xml_node labels = e.child("GraphLegends").child("LegendLabels");
             labels.attribute("Count") = "1000000";
             clsGraphLabel label;
             label.XML_Save(labels, QStringLiteral("LL_000000"));
             label.XML_Save(labels, QStringLiteral("LL_000001"));
         },
         nullptr, true, QString(),
         [](const clsGraph& g) { EXPECT_EQ(g.GraphLegends()->LegendLabelCountUngrouped(), 2); }},
        {"a bar graph keeps its pens as saved (no default style while loading)",
         [](pugi::xml_node e) { e.child("Setup").child("GraphDrawType").text() = "2"; }, nullptr, true, QString(),
         [](const clsGraph& g) {
             EXPECT_EQ(g.GraphDrawType(), 2);
             EXPECT_FLOAT_EQ(g.Y2AxisPen()->PenWidth(), 0.9f);
             EXPECT_EQ(RaisedFlags(g), (std::vector<qint32>{3, 7, 19}));
         }},
        {"UseDefaults -1 has no effect",
         [](pugi::xml_node e) { e.child("SCPlottingOptions").child("UseDefaults").text() = "-1"; }, nullptr, true,
         QString(), [](const clsGraph& g) { EXPECT_FALSE(g.UseDefaults()); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const LoadResult r = LoadMutated(k.mutate, k.prepare);
        EXPECT_EQ(r.ok, k.ok);
        EXPECT_EQ(r.errors.toStdString(), k.errors.toStdString());
        EXPECT_FALSE(r.graph->Loading());
        k.check(*r.graph);
    }
}

// An index graph with the bar choices a user made, and a main graph with the
// ones it is made with, written in one locale and read in another: the graph
// read holds the same bar settings and writes them as the graph it was read
// from does.
TEST(clsGraphXml, BarSettingsComeBackAsWritten)
{
    // The German locale writes decimals with a comma and C with a point. Each case writes under
    // one locale and reads under the other.
    test::ScopedSettingsFolder settings;
    struct Case {
        const char* what;
        bool indexGraph;
        QLocale writer;
        QLocale reader;
        std::string choices;
    };
    const QLocale german(QLocale::German, QLocale::Germany);
    const Case cases[] = {
        {"an index graph, written in German, read in C", true, german, QLocale::c(),
         "from main 0, by 13 \"Lot\", widths 35.75 90.5"},
        {"an index graph, written in C, read in German", true, QLocale::c(), german,
         "from main 0, by 13 \"Lot\", widths 35.75 90.5"},
        {"a main graph as made, written in German, read in C", false, german, QLocale::c(),
         "from main 1, by 2 \"\", widths 80 80"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        clsGraph source;
        // 2 and 2 make the index graph; 1 and 1 give a main graph as made, whose bar settings the
        // third case lists.
        source.Init(nullptr, k.indexGraph ? 2 : 1, nullptr, nullptr);
        source.GraphDrawType(k.indexGraph ? 2 : 1);
        if (k.indexGraph) {
            source.BarSeriesFromMainGraph(false);
            source.SetBarSeriesBy(13, QStringLiteral("Lot"));
            source.BarGroupPercent(35.75f);
            source.BarSeriesPercent(90.5f);
        }
        // Checks that the source holds the expected choices before saving, so a later mismatch
        // points to the save or the load.
        ASSERT_EQ(BarChoices(source), k.choices);
        pugi::xml_document written;
        {
            test::ScopedLocale locale(k.writer);
            source.XML_Save(written, QStringLiteral("ILG_000000"));
        }
        test::ScopedLocale locale(k.reader);
        clsGraph read;
        QString errors;
        // XML_Save added the element at the document root, so it is the document's first child.
        EXPECT_TRUE(read.XML_Load(written.first_child(), QStringLiteral("ILG_000000"), errors));
        EXPECT_EQ(errors.toStdString(), std::string());
        EXPECT_EQ(BarChoices(read), k.choices);
        pugi::xml_document again;
        read.XML_Save(again, QStringLiteral("ILG_000000"));
        pugi::xml_document expected;
        // The source is saved again under the reader's locale, so both saves use the same locale
        // when their bar children are compared.
        source.XML_Save(expected, QStringLiteral("ILG_000000"));
        for (const char* child : kBarChildren) {
            SCOPED_TRACE(child);
            const auto value = [child](const pugi::xml_document& d) {
                const pugi::xml_node node = d.first_child().child("Setup").child(child);
                // "(none)" marks a missing child, so a child that only one save writes still
                // counts as a mismatch.
                return node ? std::string(node.text().get()) : std::string("(none)");
            };
            EXPECT_EQ(value(again), value(expected));
        }
    }
}

// The bars' series choice as a session gives it: a choice the bar graphs'
// list offers is taken with its text; any other leaves the graph's own, as a
// session of an earlier version does: a code no list holds, a data-set
// variable (the bars offer none), a header variable past a file's six, a user
// variable that no file of the session holds.
TEST(clsGraphXml, ABarSeriesChoiceTheBarsDoNotOfferKeepsTheGraphs)
{
    test::ScopedSettingsFolder settings;
    auto file = std::make_shared<clsDataFile>();
    // The user variable "Shift" lives in a file of the session, which the 512 and 513 cases depend
    // on.
    file->UserVariable_Add(QStringLiteral("Shift"), QStringLiteral("Night"));
    ASSERT_TRUE(App().DataFileList()->FileCollection().Add(file, QStringLiteral("shift")));
    // The guard clears the session when the test ends, including on a failed assertion.
    const auto cleared = qScopeGuard([] { App().DataFileList()->Master_ClearSession(); });
    struct Case {
        qint32 code;
        const char* text;
        bool taken;
    };
    // 512 and 513 are both taken with "Shift" while 512 with "Gone" is not, so the saved text is
    // matched as well as the code.
    const Case cases[] = {
        {9999, "Lot", false},          {-5, "Lot", false},           {0, "(None)", false},
        {3, "Data Set Type", false},   {256, "Lot", false},          {134, "Slot 7", false},
        {512, "Gone", false},          {640, "Shift", false},        {2, "File Name", true},
        {11, "Serial", true},          {32, "Equation Name", true},  {128, "Humidity", true},
        {133, "Slot 6", true},         {512, "Shift", true},         {513, "Shift", true},
    };
    for (const Case& c : cases) {
        const std::string code = QString::number(c.code).toStdString();
        SCOPED_TRACE(code + " " + c.text);
        // Each load writes the code and its text together into the golden element, and prepares
        // the graph with code 7 and text "Kept". Only the series choice should differ from the
        // golden bar settings.
        const LoadResult r = LoadMutated(
            [&](pugi::xml_node e) {
                SetSetupValue(e, "BarSeriesBy", code.c_str());
                SetSetupValue(e, "BarSeriesByStr", c.text);
            },
            [](clsGraph& g) { g.SetBarSeriesBy(7, QStringLiteral("Kept")); });
        EXPECT_TRUE(r.ok);
        const std::string expected = c.taken ? code + " \"" + c.text + "\"" : "7 \"Kept\"";
        EXPECT_EQ(BarChoices(*r.graph), "from main 0, by " + expected + ", widths 55.5 62.25");
    }
    // A graph made afresh names its own choice when it keeps it: the bars'
    // choice shows an entry of the list.
    const LoadResult fresh = LoadMutated([](pugi::xml_node e) { SetSetupValue(e, "BarSeriesBy", "9999"); });
    // Code 9999 is refused, so the graph keeps the code 2 it was made with, shown with its list
    // text.
    EXPECT_EQ(BarChoices(*fresh.graph), "from main 0, by 2 \"File Name\", widths 55.5 62.25");
}

TEST(clsGraphXml, DebugPrintSetupListsOneFieldALine)
{
    test::ScopedSettingsFolder settings;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("debug.log"));
    clsGraph graph;
    FillGoldenGraph(graph);
    // Selects the line, vector 1, so SelectedObjects=1 appears in the log.
    graph.SelectedObjects_Add(graph.VectorObject(1));
    pugi::xml_document before;
    // This save is taken before printing, so it can be compared with the one made after.
    graph.XML_Save(before, QStringLiteral("G"));
    qputenv("SORVALA_DEBUG_LOG", path.toLocal8Bit());
    // Same logger switching as in the label test: set the variable and initialise, print, then
    // unset and initialise again.
    InitDebugLogger(false);
    graph.DebugPrint_Setup();
    graph.GraphLegends()->DebugPrint();
    qunsetenv("SORVALA_DEBUG_LOG");
    InitDebugLogger(false);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    // These are substring checks, so "  BorderWidth=1" also matches a longer value such as 1.5.
    // The log must hold both the YBy line and the same line with its quoted name. PageObjects=3
    // counts the label, the line and the table.
    for (const char* expected : {"  YBy=12", "  YBy=12 \"Flow\"", "  BorderWidth=1", "  TitlePosition=2",
                                 "  PageObjects=3", "  V_000001 ObjectType=4100", "  SelectedObjects=1",
                                 "  LegendLocation=1"})
        EXPECT_TRUE(log.contains(QString::fromLatin1(expected))) << expected;
    EXPECT_TRUE(log.contains(QStringLiteral("clsGraph.DebugPrint_Setup \"Golden graph\"")));
    // It changes nothing.
    pugi::xml_document after;
    graph.XML_Save(after, QStringLiteral("G"));
    // Comparing the two saves shows that printing changes nothing the graph writes, the selection
    // included.
    EXPECT_EQ(Text(after), Text(before));
}
