// The table's session elements: "GraphTableConfig" and "GraphTable" against
// fragments written out by hand, round trips, damaged column lists, and a
// graph that carries a table through a save and a load.
#include "TableTestSupport.h"

#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "drawing/clsGDIPen.h"
#include "foundation/modGeneral.h"
#include "graph/clsGraphLine.h"
#include "graph/clsGraphText.h"
#include "support/ScopedLocale.h"

#include <QProcess>
#include <QTemporaryDir>

#include <functional>

using namespace sorvala;

namespace {

// The first difference of two elements, compared node by node (names,
// attributes in order, texts, children in order); empty when equal.
std::string FirstDifference(pugi::xml_node a, pugi::xml_node b, const std::string& path = std::string())
{
    // Each level adds its own name to the path, so a mismatch deep in the tree reads like
    // "/TableConfig/ColumnInfos/COL_000001: text '12' vs '13'". The path always uses the first
    // element's names.
    const std::string here = path + "/" + a.name();
    if (std::string(a.name()) != b.name())
        return here + ": name " + a.name() + " vs " + b.name();
    // Attributes are compared pairwise in document order, so the same attributes in another order
    // count as a difference.
    pugi::xml_attribute x = a.first_attribute();
    pugi::xml_attribute y = b.first_attribute();
    for (; x && y; x = x.next_attribute(), y = y.next_attribute()) {
        if (std::string(x.name()) != y.name() || std::string(x.value()) != y.value())
            return here + ": attribute " + x.name() + "=" + x.value() + " vs " + y.name() + "=" + y.value();
    }
    // Whichever attribute list still has an entry here is the longer one.
    if (x || y)
        return here + ": attribute count";
    // pugixml's text() gives only the first text child of the element, or an empty string when
    // there is none, so an element holding only child elements compares as empty here.
    if (std::string(a.text().get()) != b.text().get())
        return here + ": text '" + a.text().get() + "' vs '" + b.text().get() + "'";
    pugi::xml_node p = a.first_child();
    pugi::xml_node q = b.first_child();
    // Steps past text, comment and other non-element nodes, so only element children are paired.
    // Text was already compared above.
    auto skipText = [](pugi::xml_node n) {
        while (n && n.type() != pugi::node_element)
            n = n.next_sibling();
        return n;
    };
    // Both child lists are walked in step. The recursion returns the first difference it finds,
    // depth first.
    for (p = skipText(p), q = skipText(q); p && q; p = skipText(p.next_sibling()), q = skipText(q.next_sibling())) {
        const std::string d = FirstDifference(p, q, here);
        if (!d.empty())
            return d;
    }
    // One element still has element children left after the other ran out.
    if (p || q)
        return here + ": child count";
    return std::string();
}

// True only if the document could be written to a file, xmllint started, finished within 60
// seconds, exited normally and returned 0. If xmllint cannot be started, waitForFinished returns
// false and so does this.
bool PassesLint(const pugi::xml_document& document)
{
    // The directory and the file in it last until the function returns, so the file still exists
    // while xmllint reads it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.xml"));
    // save_file takes a narrow path, so the temporary path is passed as UTF-8.
    if (!document.save_file(path.toUtf8().constData()))
        return false;
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    return lint.waitForFinished(60000) && lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
}

// The configuration of the hand-written fragment below.
void FillConfig(clsGraphTableConfig& config)
{
    // The ampersand checks escaping: the fragment holds it as "&amp;".
    config.TabCaption(QStringLiteral("Values & more"));
    config.Rows(4);
    config.Cols(2);
    // Written as -1 in the fragment, as every true flag is, while false is 0.
    config.TableBeenCreated(true);
    config.Transpose(true);
    config.GroupRowsByGraphSeries(false);
    config.ErrorValueMode(2);
    config.ErrorValueNewLine(true);
    config.ErrorIncludePlusMinus(false);
    // Neither this flag nor the next appears in the fragment. The first test shows both reading
    // true after a load.
    config.UseShortNames(false);
    config.IncludeUnits(false);
    // A type 1 column with empty texts takes the default name "Series Name" for both its equation
    // string and its header. Width 0 is written as 0.
    config.AddColumn(1, 0, QString(), QString(), QString(), QString(), true, 0.0f, 0, -1, QString());
    // The width 12.5 is written as 12, because halves round to the even neighbour (3.5 would give
    // 4).
    config.AddColumn(2, 1, QStringLiteral("Flow"), QStringLiteral("mJ"), QStringLiteral("Flow energy"),
                     QStringLiteral("FE"), false, 12.5f, 255, 3, QStringLiteral("@ 9.00kPa"));
}

// Column elements are named COL_ plus the zero-padded six-digit index, and their count sits in the
// Count attribute. The child order of each column is fixed, and the comparison checks it.
const char kConfigFragment[] = R"(<TableConfig Type="GraphTableConfig">
  <Setup>
    <TabCaption>Values &amp; more</TabCaption>
    <Rows>4</Rows>
    <Cols>2</Cols>
    <TableBeenCreated>-1</TableBeenCreated>
    <Transpose>-1</Transpose>
    <GroupRowsByGraphSeries>0</GroupRowsByGraphSeries>
    <ErrorValueMode>2</ErrorValueMode>
    <ErrorValueNewLine>-1</ErrorValueNewLine>
    <ErrorIncludePlusMinus>0</ErrorIncludePlusMinus>
  </Setup>
  <ColumnInfos Count="2">
    <COL_000000>
      <ColumnType>1</ColumnType>
      <ColumnID>0</ColumnID>
      <ColumnPointIndex>-1</ColumnPointIndex>
      <ColumnEqnIDStr>Series Name</ColumnEqnIDStr>
      <ColumnHeaderText>Series Name</ColumnHeaderText>
      <ColumnHeaderTextShort></ColumnHeaderTextShort>
      <ColumnUnits></ColumnUnits>
      <ColumnWidthAuto>-1</ColumnWidthAuto>
      <ColumnWidthMM>0</ColumnWidthMM>
      <ColumnFontColour>0</ColumnFontColour>
      <ColumnPointColText></ColumnPointColText>
    </COL_000000>
    <COL_000001>
      <ColumnType>2</ColumnType>
      <ColumnID>1</ColumnID>
      <ColumnPointIndex>3</ColumnPointIndex>
      <ColumnEqnIDStr>Flow</ColumnEqnIDStr>
      <ColumnHeaderText>Flow energy</ColumnHeaderText>
      <ColumnHeaderTextShort>FE</ColumnHeaderTextShort>
      <ColumnUnits>mJ</ColumnUnits>
      <ColumnWidthAuto>0</ColumnWidthAuto>
      <ColumnWidthMM>12</ColumnWidthMM>
      <ColumnFontColour>255</ColumnFontColour>
      <ColumnPointColText>@ 9.00kPa</ColumnPointColText>
    </COL_000001>
  </ColumnInfos>
</TableConfig>)";

// Runs on the shared table session fixture exactly as that fixture provides it.
class TableXmlTest : public test::TableSessionTest {};

} // namespace

TEST_F(TableXmlTest, ConfigurationElementMatchesTheHandWrittenFragment)
{
    // Uses the C locale for the length of the test, so decimals such as 30.25 keep a point both
    // when written and when read back.
    test::ScopedLocale c(QLocale::c());
    clsGraphTableConfig config;
    FillConfig(config);
    pugi::xml_document written;
    // XML_Save appends the element under the given parent with the given name and a Type
    // attribute, and returns the new element.
    const pugi::xml_node element = config.XML_Save(written.append_child("Session"), QStringLiteral("TableConfig"));
    pugi::xml_document expected;
    ASSERT_TRUE(expected.load_string(kConfigFragment));
    // An empty string means no difference was found.
    EXPECT_EQ(FirstDifference(element, expected.first_child()), std::string());
    EXPECT_TRUE(PassesLint(written));

    // Read back into a configuration that differs everywhere.
    clsGraphTableConfig again;
    again.UseShortNames(false);
    again.IncludeUnits(false);
    // This stray column must be gone after the load, which shows that loading replaces the column
    // list instead of adding to it.
    again.AddColumn(0, 5, QString(), QString(), QString(), QString(), true, 0.0f, 0, -1, QString());
    QString errors;
    // The element's own name is passed to the load, along with the element itself.
    EXPECT_TRUE(again.XML_Load(expected.first_child(), QStringLiteral("TableConfig"), errors));
    EXPECT_EQ(errors, QString());
    EXPECT_TRUE(again.UseShortNames());
    EXPECT_TRUE(again.IncludeUnits());
    EXPECT_EQ(again.TabCaption(), QStringLiteral("Values & more"));
    EXPECT_EQ(again.Rows(), 4);
    EXPECT_EQ(again.Cols(), 2);
    // Stays false because the flag is written but never read back.
    EXPECT_FALSE(again.TableBeenCreated()); // saved, never read
    EXPECT_TRUE(again.Transpose());
    EXPECT_FALSE(again.GroupRowsByGraphSeries());
    EXPECT_EQ(again.ErrorValueMode(), 2);
    EXPECT_TRUE(again.ErrorValueNewLine());
    EXPECT_FALSE(again.ErrorIncludePlusMinus());
    // Two columns, not three: the pre-added type 0 column was dropped.
    ASSERT_EQ(again.ColumnInfoCount(), 2);
    const auto point = again.Column(1);
    EXPECT_EQ(point->ColType, 2);
    EXPECT_EQ(point->ID, 1);
    EXPECT_EQ(point->PointIndex, 3);
    EXPECT_EQ(point->EqnIDStr, QStringLiteral("Flow"));
    EXPECT_EQ(point->HeaderText(), QStringLiteral("Flow energy"));
    EXPECT_EQ(point->HeaderTextShort(), QStringLiteral("FE"));
    EXPECT_EQ(point->Units, QStringLiteral("mJ"));
    EXPECT_FALSE(point->WidthAuto);
    EXPECT_EQ(point->WidthMM, 12);
    EXPECT_EQ(point->FontColour, 255);
    EXPECT_EQ(point->PointColText, QStringLiteral("@ 9.00kPa"));
    // The -1 comes from the fragment's ColumnPointIndex of the first column.
    EXPECT_EQ(again.Column(0)->PointIndex, -1);

    // Saved again: the same element.
    pugi::xml_document second;
    // Without this the resave would write 0 for TableBeenCreated and differ from the fragment.
    // Here the element goes straight under the document.
    again.TableBeenCreated(true);
    const pugi::xml_node resaved = again.XML_Save(second, QStringLiteral("TableConfig"));
    EXPECT_EQ(FirstDifference(resaved, expected.first_child()), std::string());
}

TEST_F(TableXmlTest, DamagedColumnLists)
{
    test::ScopedLocale c(QLocale::c());
    // Each load error is one of these prefixes plus detail, ended by kCrLf.
    const QString notFound = QStringLiteral("clsGraphTableConfig.XML_Load_ColumnInfos: ColumnInfo not found: ");
    const QString noCount = QStringLiteral("clsGraphTableConfig.XML_Load_ColumnInfos: 'Count' Attribute was not found");
    struct Case {
        const char* name;
        std::function<void(pugi::xml_node infos)> damage;
        qint32 columns;
        QString errors;
    };
    // Worked through the cases: the load reads COL_ indexes from 0 up to Count and stops at the
    // first one missing, reporting only that index. With Count 2147483647, it reads 0 and 1, then
    // reports 2. A Count that is negative or does not fit 32 bits reads nothing and reports
    // nothing. Count is only found as the first attribute. In every case the pre-added column is
    // gone.
    const Case cases[] = {
        {"second child named for index 5",
         [](pugi::xml_node infos) { infos.child("COL_000001").set_name("COL_000005"); }, 1,
         notFound + QStringLiteral("1") + kCrLf},
        {"Count far beyond the children",
         [](pugi::xml_node infos) { infos.attribute("Count") = "2147483647"; }, 2,
         notFound + QStringLiteral("2") + kCrLf},
        {"Count beyond the whole-number range",
         [](pugi::xml_node infos) { infos.attribute("Count") = "99999999999"; }, 0, QString()},
        {"negative Count", [](pugi::xml_node infos) { infos.attribute("Count") = "-3"; }, 0, QString()},
        {"Count 1", [](pugi::xml_node infos) { infos.attribute("Count") = "1"; }, 1, QString()},
        {"no Count", [](pugi::xml_node infos) { infos.remove_attribute("Count"); }, 0, noCount + kCrLf},
        {"Count not first",
         [](pugi::xml_node infos) { infos.prepend_attribute("Other") = "1"; }, 0, noCount + kCrLf},
        {"no ColumnPointIndex",
         [](pugi::xml_node infos) { infos.child("COL_000000").remove_child("ColumnPointIndex"); }, 2, QString()},
        {"unreadable numbers keep their defaults",
         [](pugi::xml_node infos) {
             // Neither "x" nor "1.5.5" parses as a whole number, so both fields keep their
             // defaults without an error.
             infos.child("COL_000001").child("ColumnPointIndex").text() = "x";
             infos.child("COL_000001").child("ColumnID").text() = "1.5.5";
         },
         2, QString()},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(kConfigFragment));
        t.damage(doc.first_child().child("ColumnInfos"));
        clsGraphTableConfig config;
        config.AddColumn(0, 5, QString(), QString(), QString(), QString(), true, 0.0f, 0, -1, QString());
        // The text already in the error string must survive, so the load appends rather than
        // overwrites.
        QString errors = QStringLiteral("before") + kCrLf;
        // The load returns true even when it appended errors or read no columns.
        EXPECT_TRUE(config.XML_Load(doc.first_child(), QStringLiteral("TableConfig"), errors));
        EXPECT_EQ(errors, QStringLiteral("before") + kCrLf + t.errors);
        EXPECT_EQ(config.ColumnInfoCount(), t.columns);
    }

    // A missing point index reads 0, not -1; unreadable values keep the defaults.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(kConfigFragment));
    pugi::xml_node infos = doc.first_child().child("ColumnInfos");
    infos.child("COL_000000").remove_child("ColumnPointIndex");
    infos.child("COL_000001").child("ColumnPointIndex").text() = "x";
    clsGraphTableConfig config;
    QString errors;
    // An empty name still reads the columns of the given element. The return value is not checked
    // here.
    config.XML_Load(doc.first_child(), QString(), errors);
    ASSERT_EQ(config.ColumnInfoCount(), 2);
    // A missing element gives 0, but an unreadable one leaves -1 in place.
    EXPECT_EQ(config.Column(0)->PointIndex, 0);
    EXPECT_EQ(config.Column(1)->PointIndex, -1);
}

TEST_F(TableXmlTest, TableElementMatchesTheHandWrittenFragment)
{
    test::ScopedLocale c(QLocale::c());
    clsGraphTable table;
    // Only the first two values, left and top, reach the saved element. The width reads 0 after
    // the load below.
    table.AreaPage()->SetValues(12.5f, 30.25f, 80.0f, 40.0f);
    table.FontData()->FontGDI()->FontSize(11.0f);
    table.BrushFirstColumn()->ShowGradients(false);
    table.BorderPen()->PenWidth(0.6f);
    FillConfig(*table.TableConfig());
    // The figures are not written; the loaded table reads 3.
    table.SignificantFigures(5);
    pugi::xml_document written;
    const pugi::xml_node element = table.XML_Save(written.append_child("Session"), QStringLiteral("V_000003"));
    EXPECT_TRUE(PassesLint(written));

    // The table's own children; the styles are written by their own classes.
    pugi::xml_document expected;
    pugi::xml_node root = expected.append_child("Expected");
    pugi::xml_document fragment;
    ASSERT_TRUE(fragment.load_string(R"(<V_000003 Type="GraphTable">
  <AreaPage.Left>12.5</AreaPage.Left>
  <AreaPage.Top>30.25</AreaPage.Top>
</V_000003>)"));
    // append_copy returns the copy under root, and the styles are appended to that copy.
    pugi::xml_node hand = root.append_copy(fragment.first_child());
    table.FontHeader()->XML_Save(hand, QStringLiteral("FontHeader"));
    table.FontFirstColumn()->XML_Save(hand, QStringLiteral("FontFirstColumn"));
    table.FontData()->XML_Save(hand, QStringLiteral("FontData"));
    table.BrushHeader()->XML_Save(hand, QStringLiteral("BrushHeader"));
    table.BrushFirstColumn()->XML_Save(hand, QStringLiteral("BrushFirstColumn"));
    table.BrushData()->XML_Save(hand, QStringLiteral("BrushData"));
    table.BorderPen()->XML_Save(hand, QStringLiteral("BorderPen"));
    pugi::xml_document config;
    ASSERT_TRUE(config.load_string(kConfigFragment));
    hand.append_copy(config.first_child());
    EXPECT_EQ(FirstDifference(element, hand), std::string());
    // After AreaPage.Top, the children must carry these Type values in this order: three texts,
    // three brushes, the pen, then the configuration.
    const char* types[] = {"GraphText", "GraphText", "GraphText", "GDIBrush", "GDIBrush", "GDIBrush", "GDIPen",
                           "GraphTableConfig"};
    pugi::xml_node child = element.child("AreaPage.Top").next_sibling();
    for (const char* type : types) {
        ASSERT_TRUE(child);
        EXPECT_STREQ(child.attribute("Type").value(), type) << child.name();
        child = child.next_sibling();
    }

    // Loaded into a new table: position, styles and columns; the figures,
    // size and cells are not saved.
    clsGraphTable again;
    QString errors;
    // The error text is printed if the load fails.
    EXPECT_TRUE(again.XML_Load(element, QStringLiteral("V_000003"), errors)) << errors.toStdString();
    EXPECT_FLOAT_EQ(again.AreaPage()->Left(), 12.5f);
    EXPECT_FLOAT_EQ(again.AreaPage()->Top(), 30.25f);
    EXPECT_FLOAT_EQ(again.AreaPage()->Width(), 0.0f);
    EXPECT_FLOAT_EQ(again.FontData()->FontGDI()->FontSize(), 11.0f);
    // The header font's alignment comes back as 1 from the saved element.
    EXPECT_EQ(again.FontHeader()->FontGDI()->HAlign(), 1);
    EXPECT_FALSE(again.BrushFirstColumn()->ShowGradients());
    EXPECT_FLOAT_EQ(again.BorderPen()->PenWidth(), 0.6f);
    EXPECT_EQ(again.SignificantFigures(), 3);
    EXPECT_EQ(again.ColumnInfoCount(), 2);
    EXPECT_TRUE(again.TableConfig()->UseShortNames());
    // A loaded table asks for a graph update.
    EXPECT_TRUE(again.RequireGraphUpdate());
    pugi::xml_document resaved;
    const pugi::xml_node second = again.XML_Save(resaved, QStringLiteral("V_000003"));
    // Both saves go under the same document. Only the third, made after the flag is set again, can
    // match the original.
    again.TableConfig()->TableBeenCreated(true);
    const pugi::xml_node third = again.XML_Save(resaved, QStringLiteral("V_000003"));
    EXPECT_NE(FirstDifference(second, element), std::string()); // TableBeenCreated is not read
    EXPECT_EQ(FirstDifference(third, element), std::string());
}

TEST_F(TableXmlTest, TableElementWithoutConfigurationKeepsTheCurrentOne)
{
    test::ScopedLocale c(QLocale::c());
    clsGraphTable source;
    source.FontHeader()->FontGDI()->FontSize(14.0f);
    source.AreaPage()->SetValues(5.0f, 6.0f, 1.0f, 1.0f);
    pugi::xml_document doc;
    // Saved straight under the document as "T", so the pieces can be removed below.
    pugi::xml_node element = source.XML_Save(doc, QStringLiteral("T"));
    element.remove_child("TableConfig");
    element.remove_child("AreaPage.Top");

    clsGraphTable table;
    // Uses the shorter AddColumn form, leaving the trailing arguments at their defaults.
    table.AddColumn(1, 0, QString(), QString(), QString(), QString(), true, 0.0f);
    const auto kept = table.TableConfig();
    QString errors;
    // With the configuration and the top position removed, the load reports false but still reads
    // what remains.
    EXPECT_FALSE(table.XML_Load(element, QStringLiteral("T"), errors));
    // The table keeps the very same configuration object, with its one column.
    EXPECT_EQ(table.TableConfig(), kept);
    EXPECT_EQ(table.ColumnInfoCount(), 1);
    EXPECT_FLOAT_EQ(table.FontHeader()->FontGDI()->FontSize(), 14.0f);
    EXPECT_FLOAT_EQ(table.AreaPage()->Left(), 5.0f);
    // The missing top leaves the new table's own value, 0.
    EXPECT_FLOAT_EQ(table.AreaPage()->Top(), 0.0f);

    // A missing style leaves the table's own as it was.
    element = source.XML_Save(doc, QStringLiteral("U"));
    element.remove_child("BorderPen");
    clsGraphTable other;
    other.BorderPen()->PenWidth(0.9f);
    // A missing pen also makes the load report false. errors still holds the text from the first
    // load.
    EXPECT_FALSE(other.XML_Load(element, QStringLiteral("U"), errors));
    // The table's own pen width stays untouched.
    EXPECT_FLOAT_EQ(other.BorderPen()->PenWidth(), 0.9f);
}

TEST_F(TableXmlTest, AGraphCarriesItsTableThroughASaveAndALoad)
{
    test::ScopedLocale c(QLocale::c());
    clsGraph source;
    source.Init(nullptr, 2, nullptr, nullptr);
    qint32 position = 0;
    // The line takes vector index 0, so the table becomes index 1 and is saved as V_000001.
    source.VectorAdd(std::make_shared<clsGraphLine>(), position);
    auto table = std::make_shared<clsGraphTable>();
    table->AreaPage()->SetValues(40.0f, 50.0f, 10.0f, 10.0f);
    table->FontFirstColumn()->FontGDI()->FontSize(12.0f);
    table->BrushHeader()->ShowGradients(false);
    FillConfig(*table->TableConfig());
    // The table is attached to the graph before it is added.
    table->Init(&source);
    source.VectorAdd(table, position);

    pugi::xml_document doc;
    const pugi::xml_node element = source.XML_Save(doc, QStringLiteral("DGO_Graph"));
    clsGraph loaded;
    loaded.Init(nullptr, 2, nullptr, nullptr);
    QString errors;
    EXPECT_TRUE(loaded.XML_Load(element, QStringLiteral("DGO_Graph"), errors)) << errors.toStdString();
    ASSERT_EQ(loaded.VectorCount(), 2);
    // The second loaded vector must come back as a table object.
    auto* read = dynamic_cast<clsGraphTable*>(loaded.VectorObject(1).get());
    ASSERT_NE(read, nullptr);
    // The loaded table points at the graph that loaded it, not at the source.
    EXPECT_EQ(read->Graph(), &loaded);
    EXPECT_FLOAT_EQ(read->AreaPage()->Left(), 40.0f);
    EXPECT_FLOAT_EQ(read->AreaPage()->Top(), 50.0f);
    EXPECT_FLOAT_EQ(read->FontFirstColumn()->FontGDI()->FontSize(), 12.0f);
    EXPECT_FALSE(read->BrushHeader()->ShowGradients());
    ASSERT_EQ(read->ColumnInfoCount(), 2);
    EXPECT_EQ(read->Column(1)->HeaderText(), QStringLiteral("Flow energy"));
    EXPECT_TRUE(read->RequireGraphUpdate());

    pugi::xml_document again;
    // Set again so the resaved table element can match the first save, since the flag is not read.
    read->TableConfig()->TableBeenCreated(true);
    const pugi::xml_node resaved = loaded.XML_Save(again, QStringLiteral("DGO_Graph"));
    // Only the table's element under Vectors is compared, not the whole graph.
    EXPECT_EQ(FirstDifference(resaved.child("Vectors").child("V_000001"), element.child("Vectors").child("V_000001")),
              std::string());
    // Both graphs end their sessions before they go out of scope.
    loaded.Master_ClearSession();
    source.Master_ClearSession();
}
