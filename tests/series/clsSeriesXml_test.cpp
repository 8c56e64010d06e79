// Series in the session file: the written layout (checked by an outside
// reader that knows only the element tables), round trips of every setting
// and binding, the loaders' partial and damaged cases, and the series' Dirty
// flag and point-label formats.
#include "SeriesTestSupport.h"

#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "drawing/clsGDIPen.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "series/clsSeriesGroupList.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPointList.h"
#include "support/PythonOracle.h"
#include "support/ScopedLocale.h"

#include <QProcess>
#include <functional>
#include <sstream>

using namespace sorvala;

namespace {

// Prints the node's whole subtree on one line, with no indentation or line breaks, so two saves
// can be compared as exact strings.
QString Text(pugi::xml_node node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return QString::fromStdString(out.str());
}

// Fixture: imports one data file of four data sets under the name "xml", then numbers the master
// data-point list by position so the Idx values a save writes match those positions.
class SeriesXmlTest : public test::SeriesSessionTest {
protected:
    void SetUp() override
    {
        SeriesSessionTest::SetUp();
        test::DataFileBuilder builder(31);
        for (qint32 i = 0; i < 4; ++i)
            builder.AppendDataSet(test::DS::Traverse(0, 20, 90.0F - 10.0F * i, 30.0F));
        builder.AppendEndOfFile();
        file = Import(QStringLiteral("xml"), builder, 16);
        ASSERT_TRUE(file);
        // Positions as a session save numbers them.
        const auto master = App().DataPointList();
        // The damaged-Idx cases below take the master list's count as the first index past its
        // end, which holds only while each item's index equals its position.
        for (qint32 i = 0; i < master->count(); ++i)
            master->Item(i)->Index(i);
    }

    // Every setting away from its creation value, so that a setting the
    // loader misses shows in the second save.
    static void Dress(clsSeries& s, qint32 n, bool legend)
    {
        // The default flag is cleared along with the index change, and series n gets colour 7 + n
        // (7 and 8), so the two dressed series differ here.
        s.SeriesColourIndexDefault(false);
        s.SeriesColourIndex(7 + n);
        s.LinkPensToLinePen(false);
        // Leading and trailing spaces are kept in the stored ID; the round trip expects them back
        // in SeriesIDStrStored and trimmed in SeriesIDStr ("  Lime 0  " gives "Lime 0").
        s.SeriesIDStr(QStringLiteral("  Lime ") + QString::number(n) + QStringLiteral("  "));
        s.GroupIDStr(QStringLiteral(" grp "));
        s.SeriesIDStrHidden(QStringLiteral("3 kPa"));
        s.SeriesNameFromDefault(false);
        s.SeriesNameDefault(QStringLiteral(" def "));
        // The ampersand and angle brackets must be escaped on save, or xmllint in the layout test
        // rejects the file.
        s.SeriesNameUserDefined(QStringLiteral("Mine & <yours>"));
        s.LinePen()->ColourIndex(11);
        s.LinePen()->PenWidth(0.35F);
        s.LinePen()->PenDashStyle(2);
        s.PointPen()->EndArrow(1);
        s.ErrorBarsPen()->Alpha(128);
        s.SCMohrPen()->PenLineJoinType(2);
        s.FitLinePen()->NoLine(true);
        s.PointFillBrush()->BrushMode(2);
        s.PointFillBrush()->ColourIndex(1, 13);
        s.PointStyle(3);
        s.PointSize(4.25F);
        s.ErrorBarsXVisible(true);
        s.ErrorBarsYVisible(false);
        s.PrimaryAxis(false);
        s.AnalysisTypeID(33);
        s.GroupPointValues(true);
        // Only series 0 gets a legend, which is why the layout check expects 47 setup children for
        // it and 46 for series 1.
        if (legend) {
            auto label = std::make_shared<clsGraphLabel>();
            label->Text()->TextValue(QStringLiteral("Legend of ") + QString::number(n));
            label->ShowBorder(false);
            label->AreaPage()->Left(12.5F);
            s.LegendLabel(label);
        }
        s.SmoothLine(true);
        s.PointStylesSet(true);
        s.TrendLineShow(true);
        s.TrendLineOrder(3);
        s.SC_PreShearFromAverage(false);
        s.SC_PreShearSinglePointIndex(2);
        s.SCSetPreShearData(4.5F, 3.25F, 0.125F, 0.0625F, 6.0F);
        s.SCShearTest_ProRatingOn(false);
        s.SCShowPreShear(false);
        s.SC_ShowPreShear_ErrorBarX(true);
        s.SC_ShowPreShear_ErrorBarY(true);
        s.SCShowYieldLoci(true);
        s.SCShowYieldLoci_ForceThroughOrigin(true);
        s.SCShowAIF_Effective(true);
        s.SCShowAIF_Steady(true);
        s.SCShowMohr1(true);
        s.SCShowMohr2(true);
        s.SCPS_Translate(true);
        s.PS_ShowDataClusters(true);
        // XOffSet is not written, so the round trip finds 0 after loading and sets 5 back before
        // comparing saves.
        s.XOffSet(5.0F);
    }

    // Two series on the graph: the first with a legend label, three data
    // points in one point and a labelled second point; the second without.
    void Populate(clsSeriesList& list)
    {
        auto a = list.AddSeries(QStringLiteral("a"), QString(), &graph);
        auto b = list.AddSeries(QStringLiteral("b"), QString(), &graph);
        Dress(*a, 0, true);
        Dress(*b, 1, false);
        auto p0 = a->AddSeriesDataPoint(QStringLiteral("G1"), StepPoint(*file, 0), 0);
        a->AddSeriesDataPoint(QStringLiteral("G1"), StepPoint(*file, 1), 0);
        a->AddSeriesDataPoint(QStringLiteral("G1"), StepPoint(*file, 2), 0);
        // A new group ID "G2" starts a second series point; every per-point field below is moved
        // off its default so the round trip has something to lose.
        auto p1 = a->AddSeriesDataPoint(QStringLiteral("G2"), StepPoint(*file, 3), 0);
        p1->Visible(false);
        p1->LinkedToPrevious(false);
        p1->YTitle(QStringLiteral("Y t"));
        p1->X2Units(QStringLiteral("mm"));
        p1->BarIndex(4);
        p1->BarGroupIndex(2);
        p1->BarGroupIDPos(1);
        // The layout oracle uses this text to tell which point carries a label node.
        p1->SeriesPointSpecialText(QStringLiteral("special"));
        std::shared_ptr<clsGraphLabel> label;
        // CreatePointLabel hands back the new label through its out parameter, which is then given
        // text and a position.
        p1->CreatePointLabel(label);
        label->Text()->TextValue(QStringLiteral("P2"));
        label->AreaPage()->Top(40.0F);
        p1->PointLabel_Visible(false);
        b->AddSeriesDataPoint(QStringLiteral("G1"), StepPoint(*file, 2), 3);
        EXPECT_EQ(p0->DataPointCount(), 3);
    }

    // Writes the list under a fresh "Root" element with the name "SeriesList" and returns the
    // list's own element, which is what the loaders take.
    pugi::xml_node Save(pugi::xml_document& doc, const clsSeriesList& list)
    {
        return list.XML_Save(doc.append_child("Root"), QStringLiteral("SeriesList"));
    }

    std::shared_ptr<clsDataFile> file;
};

} // namespace

TEST_F(SeriesXmlTest, WrittenLayoutMatchesTheElementTables)
{
    // German formatting uses a decimal comma; the oracle's number pattern accepts only a point, so
    // saved numbers must not follow the current locale.
    test::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    Populate(graph.SeriesList());
    pugi::xml_document doc;
    Save(doc, graph.SeriesList());
    const QString path = dir.filePath(QStringLiteral("series.xml"));
    // The file goes to disk because both outside checkers read it by path.
    ASSERT_TRUE(doc.save_file(path.toLocal8Bit().constData()));

    QProcess lint;
    // xmllint --noout only reports whether the file parses; it must be on the PATH, and the wait
    // allows up to 120000 ms, two minutes.
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    ASSERT_TRUE(lint.waitForFinished(120000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

    // The oracle gets the path on stdin and checks, with nothing but its tables: child names and
    // order, Booleans written as "-1" or "0", numbers as plain decimals, pen and brush Type
    // attributes, S_/SP_/DP_ names with six-digit indices matching Idx, Count attributes equal to
    // the element child counts, and a label node only on the point whose special text is
    // "special". The series table has 34 entries plus 13 plotting options, 47 in all, or 46
    // without LegendLabel.
    const QByteArray out = test::RunPythonOracle(QStringLiteral(R"PY(
import sys, re, xml.etree.ElementTree as ET
root = ET.parse(sys.stdin.read().strip()).getroot()
errors = []
def check(cond, text):
    if not cond: errors.append(text)
def boolean(node, name):
    check(node.text in ("-1", "0"), name + " is not a Boolean: %r" % node.text)
def number(node, name):
    check(node.text is not None and re.fullmatch(r"-?[0-9]+(\.[0-9]+)?(E[-+][0-9]+)?", node.text) is not None,
          name + " is not a stored number: %r" % node.text)
B, L, S, T = "bool", "long", "single", "text"
SERIES = [("SeriesColourIndexDefault", B), ("SeriesColourIndex", L), ("LinkPensToLinePen", B),
    ("SeriesIDStr", T), ("GroupIDStr", T), ("SeriesIDStrHidden", T), ("SeriesNameFromDefault", B),
    ("SeriesNameDefault", T), ("SeriesNameUserDefined", T), ("LinePen", "GDIPen"), ("PointStyle", L),
    ("PointSize", S), ("PointFillBrush", "GDIBrush"), ("PointPen", "GDIPen"), ("ErrorBarsXVisible", B),
    ("ErrorBarsYVisible", B), ("ErrorBarsPen", "GDIPen"), ("SCMohrPen", "GDIPen"), ("FitLinePen", "GDIPen"),
    ("PrimaryAxis", B), ("AnalysisTypeID", L), ("GroupPointValues", B), ("LegendLabel", "label"),
    ("SmoothLine", B), ("PointStylesSet", B), ("TrendLineShow", B), ("TrendLineOrder", L),
    ("SCSetup.PreShear_FromAverage", B), ("SCSetup.PreShear_SinglePointIndex", L),
    ("SCSetup.PreShear_ShearStress", S), ("SCSetup.PreShear_NormalStress", S),
    ("SCSetup.PreShear_ShearStressSTD", S), ("SCSetup.PreShear_NormalStressSTD", S),
    ("SCSetup.PreShear_TargetNormalStress", S)] + [("SCPlottingOptions." + n, B) for n in
    ("UseDefaults", "ShearTest_ProRatingOn", "Show_PreShear", "Show_PreShear_ErrorBarX", "Show_PreShear_ErrorBarY",
     "Show_YieldLoci", "Show_YieldLoci_ForceThroughOrigin", "Show_AIF_Effective", "Show_AIF_Steady", "Show_Mohr1",
     "Show_Mohr2", "PS_Translate", "PS_ShowDataClusters")]
POINT = [("SeriesIDStr", T), ("GroupIDStr", T), ("BarGroupIDPos", L), ("YTitle", T), ("YUnits", T),
    ("YValue", S), ("YValueStd", S), ("X1Title", T), ("X1Units", T), ("X2Title", T), ("X2Units", T),
    ("XValue", S), ("XValueStd", S), ("XOrderValue", S), ("XOrderValueStd", S), ("XLabel", T), ("BarIndex", L),
    ("BarGroupIndex", L), ("Visible", B), ("LinkedToPrevious", B), ("SeriesPointType", L),
    ("SeriesPointSpecialText", T), ("Selected", B), ("PointLabel_Location", L), ("PointLabel_ManualLeft", S),
    ("PointLabel_ManualTop", S), ("PointLabel_Visible", B)]
VALUES = ["XVal", "XVal_Shifted", "YVal", "YVal_Shifted", "XOrderVal"]
def fields(parent, table, where):
    children = list(parent)
    names = [c.tag for c in children]
    check(names == [n for n, _ in table], where + " names: %s" % names)
    for c, (n, kind) in zip(children, table):
        if kind == B: boolean(c, where + "/" + n)
        elif kind in (L, S): number(c, where + "/" + n)
        elif kind in ("GDIPen", "GDIBrush"): check(c.get("Type") == kind, where + "/" + n + " Type")
lst = root.find("SeriesList")
check(lst is not None and lst.get("Type") == "SeriesList", "SeriesList")
series = list(lst)
check(lst.get("Count") == str(len(series)) and len(series) == 2, "series Count")
for i, s in enumerate(series):
    where = "S_%06d" % i
    check(s.tag == where and s.get("Type") == "Series" and s.get("Idx") == str(i), where)
    check([c.tag for c in s] == ["SeriesSetup", "PointList"], where + " children")
    setup = s.find("SeriesSetup")
    table = SERIES if setup.find("LegendLabel") is not None else [f for f in SERIES if f[0] != "LegendLabel"]
    check(len(list(setup)) == (47 if i == 0 else 46), where + " setup size %d" % len(list(setup)))
    fields(setup, table, where)
    points = s.find("PointList")
    check(points.get("Type") == "SeriesPointList", where + " PointList Type")
    check(points.get("Count") == str(len(list(points))), where + " point Count")
    for j, p in enumerate(points):
        pw = where + "/SP_%06d" % j
        check(p.tag == "SP_%06d" % j and p.get("Type") == "SeriesPoint" and p.get("Idx") == str(j), pw)
        fields(p.find("SeriesPointSetup"), POINT, pw)
        label = p.find("PointLableNode")
        shown = p.find("SeriesPointSetup/SeriesPointSpecialText").text == "special"
        check((label is not None) == shown, pw + " label")
        check([c.tag for c in p] == ["SeriesPointSetup"] + (["PointLableNode"] if shown else []) + ["DataPointsList"],
              pw + " children")
        dps = p.find("DataPointsList")
        check(dps.get("Count") == str(len(list(dps))), pw + " data-point Count")
        for k, d in enumerate(dps):
            check(d.tag == "DP_%06d" % k and d.get("Type") == "DataPoint", pw + " DP name")
            for v in VALUES:
                check(d.get(v) is not None and re.fullmatch(r"-?[0-9.E+-]+", d.get(v)), pw + " " + v)
print("\n".join(errors) if errors else "OK")
)PY"),
                                                 path.toUtf8());
    // The oracle prints "OK" or one line per failed check; those lines are shown when the test
    // fails.
    EXPECT_EQ(out.trimmed(), QByteArray("OK")) << out.toStdString();
}

TEST_F(SeriesXmlTest, RoundTripKeepsSettingsLabelsAndBindings)
{
    clsSeriesList& list = graph.SeriesList();
    Populate(list);
    pugi::xml_document first;
    pugi::xml_node element = Save(first, list);

    // Comments between the children change nothing: positions count elements.
    for (const char* path : {"S_000000/PointList", "S_000000/PointList/SP_000000/DataPointsList"}) {
        // A comment placed after the first child of the point list and of a data-point list must
        // not shift the positions the loader reads, since it counts only elements.
        pugi::xml_node node = element.first_element_by_path(path);
        ASSERT_TRUE(node) << path;
        node.insert_child_after(pugi::node_comment, node.first_child()).set_value("kept");
    }
    // A comment ahead of the first series checks the same rule at the list level.
    element.prepend_child(pugi::node_comment).set_value("first");

    clsGraph other;
    clsSeriesList& loaded = other.SeriesList();
    QString errors;
    // Loaded into a different graph, so ownership must come from the loader, not from the graph
    // the save came from.
    ASSERT_TRUE(loaded.XML_Load(element, QStringLiteral("SeriesList"), errors));
    EXPECT_EQ(errors, QString());
    ASSERT_EQ(loaded.count(), 2);
    for (qint32 i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto& s = loaded.Series(i);
        EXPECT_EQ(s->SeriesIndex(), 0);
        EXPECT_EQ(s->OwnerGraph(), &other);
        EXPECT_TRUE(s->SeriesIsNew());
        EXPECT_EQ(s->XOffSet(), 0.0F);
        // The stored ID keeps its padding while the plain getter returns it trimmed.
        EXPECT_EQ(s->SeriesIDStrStored(), QStringLiteral("  Lime ") + QString::number(i) + QStringLiteral("  "));
        EXPECT_EQ(s->SeriesIDStr(), QStringLiteral("Lime ") + QString::number(i));
        ASSERT_EQ(s->PointCount(), list.Series(i)->PointCount());
        for (qint32 j = 0; j < s->PointCount(); ++j) {
            const auto& point = s->Point(j);
            const auto& original = list.Series(i)->Point(j);
            EXPECT_EQ(point->OwnerSeries(), s.get());
            // Loaded points start dirty so their values are worked out again from their data
            // points.
            EXPECT_TRUE(point->Dirty());
            // Data points are found again through their Idx in the master list, so the loaded
            // point holds the same objects as the original.
            EXPECT_EQ(point->DataPointCollection(), original->DataPointCollection());
            EXPECT_EQ(point->PointLabel() != nullptr, original->PointLabel() != nullptr);
            if (point->PointLabel()) {
                // A loaded label points back to the loaded point, not to the one it was saved
                // from.
                EXPECT_EQ(point->PointLabel()->LinkedSeriesPoint(), point);
            }
        }
        s->SeriesIndex(i); // as the graph's rebuild numbers them
        s->XOffSet(5.0F);  // not in the file: given back for the comparison below
    }
    EXPECT_EQ(loaded.Series(0)->LegendLabel()->Text()->TextValue(), QStringLiteral("Legend of 0"));
    EXPECT_EQ(loaded.Series(1)->LegendLabel(), nullptr);
    // Series 1 has no legend, so its setup has one child fewer; its later fields such as PointSize
    // must still be read.
    EXPECT_EQ(loaded.Series(1)->PointSize(), 4.25F);
    // The bar groups are built from the loaded points: G1 and G2.
    EXPECT_EQ(loaded.BarGroupCount(), 2);

    // Saved again, the loaded list writes what the first save wrote.
    pugi::xml_document second;
    // The next sibling is taken before removing, because a removed node no longer leads to its
    // siblings; this strips the top-level comment added before loading.
    for (pugi::xml_node c = element.first_child(); c;) {
        pugi::xml_node next = c.next_sibling();
        if (c.type() == pugi::node_comment)
            c.parent().remove_child(c);
        c = next;
    }
    for (const char* path : {"S_000000/PointList", "S_000000/PointList/SP_000000/DataPointsList"}) {
        pugi::xml_node node = element.first_element_by_path(path);
        // Removes the comment inserted after each first child, leaving the element as the first
        // save wrote it.
        node.remove_child(node.first_child().next_sibling());
    }
    // An exact text comparison: any setting the loader missed or wrote differently makes the
    // strings differ.
    EXPECT_EQ(Text(Save(second, loaded)).toStdString(), Text(element).toStdString());
}

// A session of an earlier version holds a point's data points in the order
// their files were imported. Read back, the point holds them in the fixed
// order of their files' names, with the values read for each, works out what
// the point made in this session works out, and is written so again.
TEST_F(SeriesXmlTest, AnEarlierSessionsDataPointsAreReadInTheOrderOfTheirFiles)
{
    test::DataFileBuilder builder(31);
    for (qint32 i = 0; i < 2; ++i)
        builder.AppendDataSet(test::DS::Traverse(0, 20, 80.0F - 10.0F * i, 35.0F));
    builder.AppendEndOfFile();
    // "axml" comes before "xml" by name, though imported after it.
    const auto later = Import(QStringLiteral("axml"), builder, 16);
    ASSERT_TRUE(later);
    const auto master = App().DataPointList();
    // The new import grew the master list, so positions are renumbered again before saving.
    for (qint32 i = 0; i < master->count(); ++i)
        master->Item(i)->Index(i);
    clsSeriesList& list = graph.SeriesList();
    const auto series = list.AddSeries(QStringLiteral("a"), QString(), &graph);
    const auto point = series->AddSeriesDataPoint(QStringLiteral("G1"), StepPoint(*file, 0), 0);
    series->AddSeriesDataPoint(QStringLiteral("G1"), StepPoint(*later, 0), 0);
    ASSERT_EQ(point->DataPoint(0), StepPoint(*later, 0));
    // The values worked out now are the reference that the reloaded point must reproduce.
    const QList<float> live{point->XValue_Real(), point->XValueStd_Real(), point->YValue_Real(),
                            point->YValueStd_Real()};
    pugi::xml_document doc;
    const pugi::xml_node element = Save(doc, list);
    const QString written = Text(element);

    // As the earlier version wrote it: the file imported first, first, each
    // data point with the values worked out for it.
    pugi::xml_node dataPoints = element.first_element_by_path("S_000000/PointList/SP_000000/DataPointsList");
    ASSERT_TRUE(dataPoints);
    pugi::xml_node first = dataPoints.child("DP_000000");
    pugi::xml_node second = dataPoints.child("DP_000001");
    ASSERT_TRUE(first && second);
    // Collects a node's attributes as name and value pairs in order, so two data-point elements
    // can swap their whole content.
    const auto attributes = [](pugi::xml_node node) {
        QList<std::pair<std::string, std::string>> all;
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
            all.append(std::pair<std::string, std::string>(a.name(), a.value()));
        return all;
    };
    const auto give = [](pugi::xml_node node, const QList<std::pair<std::string, std::string>>& all) {
        node.remove_attributes();
        for (const auto& [name, value] : all)
            node.append_attribute(name.c_str()) = value.c_str();
    };
    const auto a = attributes(first);
    const auto b = attributes(second);
    // Swapping the two attribute sets puts the first-imported file's data point first, as the
    // earlier version wrote it.
    give(first, b);
    give(second, a);
    // Guards the test itself: if the swap left the text unchanged, the reload below would prove
    // nothing.
    ASSERT_NE(Text(element), written);

    clsGraph other;
    QString errors;
    ASSERT_TRUE(other.SeriesList().XML_Load(element, QStringLiteral("SeriesList"), errors));
    EXPECT_EQ(errors, QString());
    const auto loaded = other.SeriesList().Series(0)->Point(0);
    ASSERT_EQ(loaded->DataPointCount(), 2);
    // Read back, the order follows the file names again, "axml" before "xml", whatever order the
    // file gave.
    EXPECT_EQ(loaded->DataPoint(0), StepPoint(*later, 0));
    EXPECT_EQ(loaded->DataPoint(1), StepPoint(*file, 0));
    EXPECT_EQ((QList<float>{loaded->XValue_Real(), loaded->XValueStd_Real(), loaded->YValue_Real(),
                            loaded->YValueStd_Real()}),
              live);
    pugi::xml_document again;
    // Saving again writes the name order, so the text equals the save made before the swap.
    EXPECT_EQ(Text(Save(again, other.SeriesList())).toStdString(), written.toStdString());
}

TEST_F(SeriesXmlTest, PartialElementsLoad)
{
    // A series on no graph, with two settings moved off their creation values so the cases can
    // tell whether the setup was read.
    clsSeries source;
    source.PointSize(5.0F);
    source.PointStyle(4);
    auto point = AddPoint(source, 0, {StepPoint(*file, 0), StepPoint(*file, 1)});
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Root");
    const pugi::xml_node saved = source.XML_Save(root, QStringLiteral("S_000000"));
    const pugi::xml_node savedPoint = saved.first_element_by_path("PointList/SP_000000");

    // result is what the series loader returns, setupResult what the setup loader alone returns on
    // the damaged setup, and pointSize and points show how far loading got; 2.0 is the point size
    // the cases expect when the saved value was not taken.
    struct Case {
        const char* name;
        std::function<void(pugi::xml_node)> damage; // applied to a copy of the series element
        bool result;
        bool setupResult;
        float pointSize;
        qint32 points;
        QString errors;
    };
    const Case cases[] = {
        {"whole", [](pugi::xml_node) {}, true, true, 5.0F, 1, QString()},
        {"no PointSize", [](pugi::xml_node s) { s.child("SeriesSetup").remove_child("PointSize"); }, true, false, 2.0F, 1,
         QString()},
        {"setup only", [](pugi::xml_node s) { s.remove_child("PointList"); }, true, true, 5.0F, 0, QString()},
        {"setup only, incomplete",
         [](pugi::xml_node s) {
             s.remove_child("PointList");
             // Without LinePen both loaders fail, though PointSize is still taken as 5.0.
             s.child("SeriesSetup").remove_child("LinePen");
         },
         false, false, 5.0F, 0, QString()},
        {"neither child",
         [](pugi::xml_node s) {
             s.remove_child("PointList");
             s.remove_child("SeriesSetup");
         },
         false, true, 2.0F, 0, QString()},
        {"no Idx", [](pugi::xml_node s) { s.remove_attribute("Idx"); }, false, true, 2.0F, 0,
         QStringLiteral("clsGraph.XML_Load: 'Idx' Attribute of the Graph Node was not found\r\n")},
        {"point list Count 0",
         [](pugi::xml_node s) {
             pugi::xml_node list = s.child("PointList");
             list.remove_child("SP_000000");
             // An empty point list with Count 0 loads and leaves the series without points.
             list.attribute("Count") = 0;
         },
         true, true, 5.0F, 0, QString()},
        {"point list without Count", [](pugi::xml_node s) { s.child("PointList").remove_attribute("Count"); }, false,
         true, 5.0F, 0,
         QStringLiteral("clsSeriesPointList.XML_Load: 'Count' Attribute of the Lst_SeriesPoints Node was not found\r\n")},
    };
    // Each case damages its own copy of the saved element and loads into a fresh series, so no
    // case sees another's changes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pugi::xml_document copy;
        pugi::xml_node s = copy.append_copy(saved);
        c.damage(s);
        clsSeries series;
        QString errors;
        EXPECT_EQ(series.XML_Load(s, QString(), errors), c.result);
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(series.PointSize(), c.pointSize);
        EXPECT_EQ(series.PointCount(), c.points);
        // Checks the setup loader alone against the same damaged setup; its messages go into the
        // same errors string, which is not compared again.
        if (pugi::xml_node setup = s.child("SeriesSetup")) {
            clsSeries again;
            EXPECT_EQ(again.XML_Load_GraphSetup(setup, QString(), errors), c.setupResult);
        }
    }

    // A point's own element.
    struct PointCase {
        const char* name;
        std::function<void(pugi::xml_node)> damage;
        bool result;
        qint32 dataPoints;
        QString errors;
    };
    const QString dataPointsLine = QStringLiteral("clsSeriesPoint.XML_Load: Unable to Load Data Points (XML_Load_DataPoints)\r\n");
    const PointCase pointCases[] = {
        {"whole", [](pugi::xml_node) {}, true, 2, QString()},
        {"no label placement",
         [](pugi::xml_node p) {
             // Removing the four label-placement fields still loads, and the visibility set before
             // loading survives.
             for (const char* n : {"PointLabel_Location", "PointLabel_ManualLeft", "PointLabel_ManualTop", "PointLabel_Visible"})
                 p.child("SeriesPointSetup").remove_child(n);
         },
         true, 2, QString()},
        {"no Selected", [](pugi::xml_node p) { p.child("SeriesPointSetup").remove_child("Selected"); }, false, 0,
         QStringLiteral("clsSeriesPoint.XML_Load: Unable to Load SeriesPointSetup (XML_Load_Setup)\r\n")},
        {"no Idx", [](pugi::xml_node p) { p.remove_attribute("Idx"); }, false, 0,
         QStringLiteral("tSeriesPointNode.XML_Load: 'Count' Attribute of the SeriesPoint Node was not found\r\n")},
        {"data points Count 0",
         [](pugi::xml_node p) {
             pugi::xml_node list = p.child("DataPointsList");
             while (list.first_child())
                 list.remove_child(list.first_child());
             list.attribute("Count") = 0;
         },
         true, 0, QString()},
        {"first Idx beyond the master list",
         [](pugi::xml_node p) { p.child("DataPointsList").first_child().attribute("Idx") = App().DataPointList()->count(); },
         false, 0, dataPointsLine},
        {"second Idx beyond the master list",
         [](pugi::xml_node p) {
             // The first data point binds before the second fails, so one stays on the point.
             p.child("DataPointsList").first_child().next_sibling().attribute("Idx") = App().DataPointList()->count() + 9;
         },
         false, 1, dataPointsLine},
    };
    for (const PointCase& c : pointCases) {
        SCOPED_TRACE(c.name);
        pugi::xml_document copy;
        pugi::xml_node p = copy.append_copy(savedPoint);
        c.damage(p);
        auto loaded = std::make_shared<clsSeriesPoint>();
        loaded->PointLabel_Visible(true);
        // A point element without a label leaves the label the point has.
        const auto existing = std::make_shared<clsGraphLabel>();
        // The saved point has no label node, so loading must leave this label where it is.
        loaded->PointLabel(existing);
        QString errors;
        EXPECT_EQ(loaded->XML_Load(p, QString(), errors), c.result);
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(loaded->DataPointCount(), c.dataPoints);
        EXPECT_EQ(loaded->PointLabel(), existing);
        if (c.result) {
            EXPECT_EQ(loaded->PointLabel_Visible(), std::string(c.name) == "no label placement");
        }
    }
    // Loading copies of the saved element changed nothing on the source point.
    EXPECT_EQ(point->DataPointCount(), 2);
}

TEST_F(SeriesXmlTest, DamagedListsFailWithTheirMessages)
{
    clsSeriesList& list = graph.SeriesList();
    auto series = list.AddSeries(QStringLiteral("s"), QString(), &graph);
    AddPoint(*series, 0, {StepPoint(*file, 0), StepPoint(*file, 1)});
    pugi::xml_document doc;
    const pugi::xml_node saved = Save(doc, list);

    // Helpers that find the first point's data-point list and its first data point in a copy of
    // the saved list.
    const auto dpList = [](pugi::xml_node l) { return l.first_element_by_path("S_000000/PointList/SP_000000/DataPointsList"); };
    const auto firstDp = [dpList](pugi::xml_node l) { return dpList(l).first_child(); };
    const QString seriesLine = QStringLiteral("clsSeriesList.XML_Load: Unable to load series: ");
    const QString pointLine = QStringLiteral("clsSeriesPointList.XML_Load: Unable to load series point: ");
    // A data point that fails to bind reports up the chain: the point, then its list with index 0,
    // then the series list with index 0.
    const QString bindLines = QStringLiteral("clsSeriesPoint.XML_Load: Unable to Load Data Points (XML_Load_DataPoints)\r\n")
                              + pointLine + QStringLiteral("0\r\n") + seriesLine + QStringLiteral("0\r\n");
    // With positions numbered from 0, this count is the first Idx past the end of the master list.
    const qint32 masterCount = App().DataPointList()->count();
    struct Case {
        const char* name;
        std::function<void(pugi::xml_node)> damage;
        QString errors;
        qint32 seriesLeft;
    };
    const Case cases[] = {
        {"series Count -1", [](pugi::xml_node l) { l.attribute("Count") = -1; }, seriesLine + QStringLiteral("0\r\n"), 0},
        {"series Count 2147483647", [](pugi::xml_node l) { l.attribute("Count") = 2147483647; },
         seriesLine + QStringLiteral("1\r\n"), 1},
        {"series Count not a number", [](pugi::xml_node l) { l.attribute("Count") = "many"; },
         QStringLiteral("clsSeriesList.XML_Load: 'Count' Attribute of the Lst_Series Node was not found\r\n"), 7},
        {"series Count counts a comment",
         [](pugi::xml_node l) {
             l.prepend_child(pugi::node_comment).set_value("not a series");
             l.attribute("Count") = 2;
         },
         seriesLine + QStringLiteral("1\r\n"), 1},
        {"points Count larger than the children",
         [](pugi::xml_node l) { l.first_element_by_path("S_000000/PointList").attribute("Count") = 3; },
         pointLine + QStringLiteral("1\r\n") + seriesLine + QStringLiteral("0\r\n"), 0},
        {"points Count -1", [](pugi::xml_node l) { l.first_element_by_path("S_000000/PointList").attribute("Count") = -1; },
         pointLine + QStringLiteral("0\r\n") + seriesLine + QStringLiteral("0\r\n"), 0},
        {"data points Count 2147483647", [dpList](pugi::xml_node l) { dpList(l).attribute("Count") = 2147483647; },
         bindLines, 0},
        {"data points Count -1", [dpList](pugi::xml_node l) { dpList(l).attribute("Count") = -1; }, bindLines, 0},
        {"data points Count not a number", [dpList](pugi::xml_node l) { dpList(l).attribute("Count") = "2x"; },
         QStringLiteral("clsSeriesPoint.XML_Load_DataPoints: 'Count' Attribute of the tDataPointListNode Node was not found\r\n")
             + bindLines,
         0},
        {"data points Count counts a comment",
         [dpList](pugi::xml_node l) {
             dpList(l).append_child(pugi::node_comment).set_value("gone");
             dpList(l).attribute("Count") = 3;
         },
         bindLines, 0},
        {"Idx -1", [firstDp](pugi::xml_node l) { firstDp(l).attribute("Idx") = -1; }, bindLines, 0},
        {"Idx beyond the list", [firstDp, masterCount](pugi::xml_node l) { firstDp(l).attribute("Idx") = masterCount; },
         bindLines, 0},
        {"Idx not a number", [firstDp](pugi::xml_node l) { firstDp(l).attribute("Idx") = "first"; }, bindLines, 0},
        {"no Idx", [firstDp](pugi::xml_node l) { firstDp(l).remove_attribute("Idx"); },
         QStringLiteral("clsDataPoint.XML_Load: 'Idx' Attribute of the Point Node was not found\r\n"
                        "tDataPoint.XML_Load: Unable to XML Load DataPoint: 0\r\n")
             + bindLines,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pugi::xml_document copy;
        pugi::xml_node l = copy.append_copy(saved);
        c.damage(l);
        clsGraph target;
        clsSeriesList& loaded = target.SeriesList();
        // The target starts with seven series; seriesLeft shows whether a failed load cleared them
        // first (0), loaded one series before failing (1), or stopped before clearing (7, when
        // Count is not a number).
        for (qint32 i = 0; i < 7; ++i)
            loaded.AddSeries(QString::number(i), QString(), &target);
        // Starting with "before" shows that loaders append their messages instead of replacing the
        // string.
        QString errors = QStringLiteral("before\r\n");
        EXPECT_FALSE(loaded.XML_Load(l, QString(), errors));
        EXPECT_EQ(errors, QStringLiteral("before\r\n") + c.errors);
        EXPECT_EQ(loaded.count(), c.seriesLeft);
    }

    // Count 0 empties the list and builds an empty set of bar groups.
    pugi::xml_document copy;
    pugi::xml_node empty = copy.append_copy(saved);
    empty.remove_child("S_000000");
    // Count 0 with no children is the one empty list that loads.
    empty.attribute("Count") = 0;
    QString errors;
    EXPECT_TRUE(list.XML_Load(empty, QString(), errors));
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.BarGroupCount(), 0);
    EXPECT_EQ(errors, QString());
}

// Dirty set on the series reaches every point only when it changes the series' own flag.
TEST_F(SeriesXmlTest, DirtyReachesEveryPointOnlyOnAChange)
{
    clsSeries series;
    QList<std::shared_ptr<clsSeriesPoint>> points;
    for (qint32 i = 0; i < 3; ++i)
        points.append(AddPoint(series, 0, {StepPoint(*file, i)}));
    const auto dirtyPoints = [&points] {
        qint32 n = 0;
        for (const auto& p : points)
            n += p->Dirty() ? 1 : 0;
        return n;
    };
    // A new series starts dirty.
    ASSERT_TRUE(series.Dirty());
    series.Dirty(false);
    EXPECT_FALSE(series.Dirty());
    EXPECT_EQ(dirtyPoints(), 0);
    // Going from false to true marks all three points.
    series.Dirty(true);
    EXPECT_EQ(dirtyPoints(), 3);
    // Already True: a point that cleared its own flag keeps it cleared.
    points[1]->XValue_Real();
    EXPECT_FALSE(points[1]->Dirty());
    // The series is already dirty, so this call reaches no point and point 1 stays clean: 2 of 3.
    series.Dirty(true);
    EXPECT_EQ(dirtyPoints(), 2);
}

// Only point 1 has a label, with its own text, left position and page fitting, which the format
// update must leave alone.
TEST_F(SeriesXmlTest, LabelFormatGoesToEveryPointLabel)
{
    clsSeries series;
    QList<std::shared_ptr<clsSeriesPoint>> points;
    for (qint32 i = 0; i < 3; ++i)
        points.append(AddPoint(series, 0, {StepPoint(*file, i)}));
    std::shared_ptr<clsGraphLabel> label;
    points[1]->CreatePointLabel(label);
    label->Text()->TextValue(QStringLiteral("P2"));
    label->AreaPage()->Left(33.0F);
    label->AutoFitToPage(false);

    // Every format field is moved off its default so each copied one can be checked on the label.
    clsGraphLabel sample;
    sample.ShowBorder(true);
    sample.ShowBack(true);
    sample.FitToText(false);
    sample.FixedWidth(21.0F);
    sample.AlignConst(2);
    sample.Text()->FontGDI()->FontSize(14.0F);
    sample.Text()->TextValue(QStringLiteral("sample"));
    sample.BorderPen()->ColourIndex(9);

    series.SeriesPointLabelFormatUpdate(sample);
    // Points without a label are not given one.
    EXPECT_EQ(points[0]->PointLabel(), nullptr);
    EXPECT_EQ(points[2]->PointLabel(), nullptr);
    ASSERT_EQ(points[1]->PointLabel(), label);
    EXPECT_TRUE(label->ShowBorder());
    EXPECT_TRUE(label->ShowBack());
    EXPECT_FALSE(label->FitToText());
    EXPECT_EQ(label->FixedWidth(), 21.0F);
    EXPECT_EQ(label->AlignConst(), 2);
    EXPECT_EQ(label->Text()->FontGDI()->FontSize(), 14.0F);
    EXPECT_EQ(label->BorderPen()->ColourIndex(), 9);
    // The label ends with the sample's colour in a pen of its own, not the sample's pen.
    EXPECT_NE(label->BorderPen(), sample.BorderPen());
    EXPECT_TRUE(label->AutoFitToPage());
    EXPECT_EQ(label->Text()->TextValue(), QStringLiteral("P2"));
    EXPECT_EQ(label->AreaPage()->Left(), 33.0F);
}
