/*
 * Checks how the legend lays itself out, sizes its entries and draws on a graph. Each test builds
 * a LegendGraph: a graph whose plot area runs from (20, 30) to (120, 110), with series whose
 * user-defined names are given, 2 mm points, and a fixed text measurer so sizes are exact. Draw
 * lays the legend out, and the test then reads the box, rows and labels back. The session test
 * instead imports a small data file, so that points carry several data points and the real font
 * measures the text.
 */
#include "graph/clsGraphLegend.h"

#include "app/clsApplication.h"
#include "settings/clsApplicationOptions.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIFont.h"
#include "drawing/clsGDIPen.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphSetup.h"
#include "graph/clsGraphText.h"
#include "PageObjectTestSupport.h"
#include "series/SeriesTestSupport.h"
#include "support/RecordingPaintDevice.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "support/CanvasTestSupport.h"
#include "support/ScopedSettingsFolder.h"
#include "support/TestEnvironment.h"
#include "graph/clsGraphLine.h"
#include "drawing/clsGDIFont.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPen>

using namespace sorvala;

namespace {

// A graph with a plot area of (20, 30)-(120, 110) and series of the given names.
struct LegendGraph {
    // Type 1 gives line samples of 10 × 4 mm and type 2 square swatches of 7 × 7 mm, as
    // SymbolsAndSwatches shows. Names are set as user-defined and the default name is switched
    // off, so the legend shows exactly the strings passed in.
    explicit LegendGraph(std::initializer_list<const char*> names, qint32 drawType = 1)
    {
        graph = std::make_shared<clsGraph>();
        graph->GraphDrawType(drawType);
        *graph->GraphSetup()->DataArea() = clsAreaSg(20, 30, 100, 80);
        for (const char* name : names) {
            auto s = graph->SeriesList().AddSeries(QString::fromUtf8(name), QString::fromUtf8(name), graph.get());
            s->SeriesNameUserDefined(QString::fromUtf8(name));
            s->SeriesNameFromDefault(false);
            s->PointSize(2.0f);
        }
    }
    clsGraphLegend& legend() { return *graph->GraphLegends(); }
    // Draws into the fixture's own image rather than a temporary one, so NoSeriesDrawsNothing can
    // compare that image with a white one afterwards.
    void Draw()
    {
        QPainter painter(&image);
        DrawingContext dc(painter, 1.0f, &measurer);
        legend().DrawLegend(dc, 1.0f, canvas.canvas, graph->SeriesList());
    }
    std::shared_ptr<clsGraph> graph;
    test::FixedTextMeasurer measurer; // 2 mm a character, 5 mm a line
    QImage image{300, 300, QImage::Format_ARGB32};
    test::ScaledCanvas canvas{1.0f};
};

} // namespace

// The default style is an application-wide option, so it is saved first and put back at the end
// for the tests that follow.
TEST(clsGraphLegend, NewGraphsLegend)
{
    test::ScopedSettingsFolder settings;
    const qint32 saved = App().Opts().GraphLegendDefaultStyle();
    for (qint32 option : {0, 1, 2}) {
        SCOPED_TRACE(option);
        App().Opts().GraphLegendDefaultStyle(option);
        clsGraph graph;
        const clsGraphLegend& legend = *graph.GraphLegends();
        EXPECT_TRUE(legend.Visible());
        EXPECT_EQ(legend.LegendLocation(), 1);
        // Only style 0 starts a new legend grouped; styles 1 and 2 start it as individual labels.
        EXPECT_EQ(legend.GroupLegendLabels(), option == 0);
        // A Left of -1000 means the box has not been placed yet; NoSeriesDrawsNothing shows it
        // stays there when there is nothing to draw.
        EXPECT_EQ(legend.AreaPage()->Left(), -1000.0f);
        EXPECT_FLOAT_EQ(legend.LegendText()->FontGDI()->FontSize(), 12.0f);
        EXPECT_FLOAT_EQ(legend.SubText()->FontGDI()->FontSize(), 7.0f);
        // Clearing the session drops the legend, so GraphLegends returns null afterwards.
        graph.Master_ClearSession();
        EXPECT_EQ(graph.GraphLegends(), nullptr);
    }
    App().Opts().GraphLegendDefaultStyle(saved);
}

TEST(clsGraphLegend, GroupedBoxInItsCorner)
{
    struct Case {
        qint32 location;
        float left, top; // expected, for a box 25.3 wide and 2 × 7 + 2.3 high
        qint32 readBack;
    };
    // Names "AB" and "ABCD": texts 6 × 7 and 10 × 7 with 1 mm pads; symbols 10 × 4.
    const float w = 10 + 10 + 0.3f + 2, h = 0.3f + 14 + 2;
    // Corners sit 1 mm inside the plot area: 1 top left (21, 31), 2 top right (119 - 22.3 = 96.7,
    // 31), 3 bottom left (21, 109 - 16.3 = 92.7), 4 bottom right. An unknown location 7 is drawn
    // and read back as 1.
    const Case cases[] = {
        {1, 21, 31, 1},
        {2, 119 - w, 31, 2},
        {3, 21, 109 - h, 3},
        {4, 119 - w, 109 - h, 4},
        {7, 21, 31, 1},
        {0, 21, 31, 0}, // floating, never placed: starts at the top left
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.location);
        LegendGraph g({"AB", "ABCD"});
        g.legend().GroupLegendLabels(true);
        g.legend().LegendLocation(k.location);
        g.legend().BorderPen()->PenWidth(0.3f);
        g.Draw();
        const clsAreaSg& box = *g.legend().AreaPage();
        EXPECT_FLOAT_EQ(box.Width(), w);
        EXPECT_FLOAT_EQ(box.Height(), h);
        EXPECT_FLOAT_EQ(box.Left(), k.left);
        EXPECT_FLOAT_EQ(box.Top(), k.top);
        EXPECT_EQ(g.legend().LegendLocation(), k.readBack);
        EXPECT_FLOAT_EQ(g.legend().SymbolWidthMax(), 10.0f);
        EXPECT_FLOAT_EQ(g.legend().TextWidthMax(), 10.0f);
        ASSERT_EQ(g.legend().GroupRowCount(), 2);
        // Rows of 7 mm; the text area starts one pad right of the widest symbol.
        const float x0 = box.Left() + 0.15f + 1;
        const float y0 = box.Top() + 0.15f + 1;
        for (qint32 i = 0; i < 2; ++i) {
            const clsAreaSg& text = *g.legend().EntryTextArea(i);
            EXPECT_FLOAT_EQ(text.Left(), x0 + 10 + 1);
            EXPECT_FLOAT_EQ(text.Top(), y0 + 7 * i);
            // The line sample spans the 10 mm symbol column less a pad and a further 1 mm at each
            // end, and sits in the middle of its 7 mm row (3.5 down).
            EXPECT_FLOAT_EQ(g.legend().MarkerLeft(i).x(), x0 + 1 + 1);
            EXPECT_FLOAT_EQ(g.legend().MarkerRight(i).x(), x0 + 10 - 1 - 1);
            EXPECT_FLOAT_EQ(g.legend().MarkerLeft(i).y(), y0 + 7 * i + 3.5f);
        }
        // Placed once, a floating box stays where it is.
        if (k.location == 0) {
            g.legend().AreaPage()->Left(50);
            g.Draw();
            EXPECT_EQ(g.legend().AreaPage()->Left(), 50.0f);
        }
    }
}

TEST(clsGraphLegend, SymbolsAndSwatches)
{
    // Both graphs have the single series "AB", so only the draw type differs between the two
    // measurements.
    LegendGraph line({"AB"}, 1);
    LegendGraph bar({"AB"}, 2);
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    test::FixedTextMeasurer m;
    DrawingContext dc(painter, 1.0f, &m);
    float sw = 0, sh = 0, tw = 0, th = 0;
    line.legend().GetSeriesEntrySize(dc, *line.graph->SeriesList().Series(0), sw, sh, tw, th);
    EXPECT_FLOAT_EQ(sw, 10.0f);
    EXPECT_FLOAT_EQ(sh, 4.0f);
    // Text is "AB": 2 characters × 2 mm + two 1 mm pads = 6 wide, and one 5 mm line + two pads = 7
    // high.
    EXPECT_FLOAT_EQ(tw, 6.0f);
    EXPECT_FLOAT_EQ(th, 7.0f);
    bar.legend().GetSeriesEntrySize(dc, *bar.graph->SeriesList().Series(0), sw, sh, tw, th);
    // A bar graph's swatch is square, 7 × 7, in place of the 10 × 4 line sample.
    EXPECT_FLOAT_EQ(sw, 7.0f);
    EXPECT_FLOAT_EQ(sh, 7.0f);
}

TEST(clsGraphLegend, NoSeriesDrawsNothing)
{
    // Checked in both modes: with no series, the image must stay white, the box stays unplaced at
    // -1000, and there are no rows and no labels.
    for (bool grouped : {true, false}) {
        LegendGraph g({});
        g.legend().GroupLegendLabels(grouped);
        g.image.fill(Qt::white);
        g.Draw();
        QImage white(g.image.size(), g.image.format());
        white.fill(Qt::white);
        EXPECT_EQ(g.image, white);
        EXPECT_EQ(g.legend().AreaPage()->Left(), -1000.0f);
        EXPECT_EQ(g.legend().GroupRowCount(), 0);
        EXPECT_EQ(g.legend().LegendLabelCountUngrouped(), 0);
    }
}

TEST(clsGraphLegend, IndividualLabels)
{
    // Three ungrouped labels stacked down the plot area's left side.
    LegendGraph g({"AB", "ABCD", "X"});
    g.legend().GroupLegendLabels(false);
    g.Draw();
    ASSERT_EQ(g.legend().LegendLabelCountUngrouped(), 3);
    float expectedTop = 32;
    for (qint32 i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto label = g.legend().LegendLabel(i);
        ASSERT_NE(label, nullptr);
        // Each label is the series' own LegendLabel object, not a copy held by the legend.
        EXPECT_EQ(label, g.graph->SeriesList().Series(i)->LegendLabel());
        // Labels start 2 mm inside the plot area, at (22, 32); each next one starts 2 mm below the
        // bottom of the one above.
        EXPECT_FLOAT_EQ(label->AreaPage()->Left(), 22.0f);
        EXPECT_FLOAT_EQ(label->AreaPage()->Top(), expectedTop);
        expectedTop += label->AreaPage()->Height() + 2;
        EXPECT_TRUE(label->LineAllowed());
        // Individual labels may have a leader line but draw no border or background.
        EXPECT_FALSE(label->ShowBorder() || label->ShowBack());
        EXPECT_EQ(label->Text()->Value(), g.graph->SeriesList().Series(i)->SeriesName());
    }
    // Moved and renamed, a label keeps its place and follows the name.
    auto first = g.legend().LegendLabel(0);
    first->AreaPage()->Left(70);
    g.graph->SeriesList().Series(0)->SeriesNameUserDefined(QStringLiteral("Renamed"));
    g.Draw();
    EXPECT_EQ(g.legend().LegendLabel(0), first);
    EXPECT_EQ(first->AreaPage()->Left(), 70.0f);
    EXPECT_EQ(first->Text()->Value(), QStringLiteral("Renamed"));
}

TEST(clsGraphLegend, SelectSeriesMarksTheEntry)
{
    // Line graph (1) and bar graph (2): both outline the entry's text area with a 2-pixel
    // rectangle.
    for (qint32 type : {1, 2}) {
        SCOPED_TRACE(type);
        LegendGraph g({"AB", "ABCD"}, type);
        g.legend().GroupLegendLabels(true);
        g.Draw();
        const auto& series = *g.graph->SeriesList().Series(1);
        g.legend().SelectSeries(g.canvas.canvas, series);
        const auto outlines = g.canvas.Shapes(CanvasFeedbackShape::AreaOutline);
        ASSERT_EQ(outlines.size(), 1u);
        EXPECT_EQ(outlines[0].WidthPx, 2);
        EXPECT_FLOAT_EQ(outlines[0].X1, g.legend().EntryTextArea(1)->Left());
        EXPECT_FLOAT_EQ(outlines[0].Y1, g.legend().EntryTextArea(1)->Top());
        const auto handles = g.canvas.Shapes(CanvasFeedbackShape::HandleHollow);
        // Only line graphs add two hollow handles, placed 1.2 mm outside the ends of the sample
        // line; bar swatches get none.
        ASSERT_EQ(handles.size(), type == 1 ? 2u : 0u);
        if (type == 1) {
            EXPECT_FLOAT_EQ(handles[0].X1, g.legend().MarkerLeft(1).x() - 1.2f);
            EXPECT_FLOAT_EQ(handles[1].X2, g.legend().MarkerRight(1).x() + 1.2f);
        }
    }
}

// Review sheets for people to look at: labels and lines, then legends.
TEST(clsGraphLegend, ReviewSheets)
{
    test::ScopedSettingsFolder settings;
    test::ScaledCanvas c(1.0f);
    c.canvas.GraphDims() = clsAreaSg(0, 0, 200, 150);
    {
        test::MmCanvas sheet(200, 150, 6.0, true);
        float top = 5;
        // One label sized to its text and one of fixed 30 × 14 mm whose longer text has to wrap.
        for (bool fit : {true, false}) {
            auto label = std::make_shared<clsGraphLabel>();
            label->Text()->TextValue(fit ? QStringLiteral("Fitted label") : QStringLiteral("Fixed label, wrapped text"));
            label->FitToText(fit);
            label->FixedWidth(30);
            label->FixedHeight(14);
            label->AreaPage()->Left(5);
            label->AreaPage()->Top(top);
            label->Draw(sheet.dc(), 1.0f, c.canvas);
            top += 25;
        }
        // A 3 × 3 grid of fixed labels, 28 mm apart across and 18 mm down: HAlign runs over i % 3
        // across each row and VAlign over i / 3 down the rows.
        for (qint32 i = 0; i < 9; ++i) {
            auto label = std::make_shared<clsGraphLabel>();
            label->Text()->TextValue(QStringLiteral("Ab"));
            label->FitToText(false);
            label->FixedWidth(24);
            label->FixedHeight(14);
            label->Text()->FontGDI()->HAlign(i % 3);
            label->Text()->FontGDI()->VAlign(i / 3);
            label->AreaPage()->Left(50 + 28 * (i % 3));
            label->AreaPage()->Top(5 + 18 * (i / 3));
            label->Draw(sheet.dc(), 1.0f, c.canvas);
        }
        // Nine end points around the label placed at (142, 82), so leader lines go out in every
        // direction.
        const float ends[9][2] = {{130, 70}, {150, 70}, {170, 70}, {130, 85}, {150, 85},
                                  {170, 85}, {130, 100}, {150, 100}, {170, 100}};
        for (const auto& e : ends) {
            auto label = std::make_shared<clsGraphLabel>();
            label->Text()->TextValue(QStringLiteral("Lead"));
            label->ShowBack(false);
            label->AreaPage()->Left(142);
            label->AreaPage()->Top(82);
            label->LineAllowed(true);
            label->Line()->XPageEnd(e[0]);
            label->Line()->YPageEnd(e[1]);
            label->LineVisible(true);
            label->Draw(sheet.dc(), 1.0f, c.canvas);
        }
        // A free line from (20, 120) to (90, 140) with an end arrow; the ink check looks just
        // short of its end point.
        clsGraphLine arrow;
        arrow.XPageStart(20);
        arrow.YPageStart(120);
        arrow.XPageEnd(90);
        arrow.YPageEnd(140);
        arrow.LinePen()->AllowArrows(true);
        arrow.LinePen()->EndArrow(1);
        arrow.Draw(sheet.dc(), 1.0f, c.canvas);
        EXPECT_TRUE(sheet.inked(89.5, 139.8)); // the arrowhead
        // Saved to the test output folder for people to look at; only the save itself is asserted.
        EXPECT_TRUE(sheet.image().save(test::TestOutputDir() + QStringLiteral("/graph-labels.png")));
    }
    {
        // 1200 × 900 pixels scaled by 6 give a 200 × 150 mm sheet, cut into four 100 × 75
        // quadrants below.
        QImage image(1200, 900, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.scale(6.0, 6.0);
        DrawingContext dc(painter);
        const float origins[4][2] = {{0, 0}, {100, 0}, {0, 75}, {100, 75}};
        for (qint32 i = 0; i < 4; ++i) {
            // Quadrant 3 is a bar graph. The plot area set in the fixture is replaced so each
            // legend lies inside its own quadrant.
            LegendGraph g({"First series", "Second", "Third one"}, i == 3 ? 2 : 1);
            *g.graph->GraphSetup()->DataArea() =
                clsAreaSg(origins[i][0] + 5, origins[i][1] + 5, 90, 65);
            painter.setPen(QPen(Qt::gray, 0.2));
            // The gray rectangle traces the plot area so the legend's placement inside it can be
            // seen.
            painter.drawRect(QRectF(origins[i][0] + 5, origins[i][1] + 5, 90, 65));
            // Quadrant 2 has ungrouped labels at location 1; the others are grouped boxes at
            // locations 1, 2 and 3.
            g.legend().GroupLegendLabels(i != 2);
            g.legend().LegendLocation(i == 2 ? 1 : i + 1);
            g.legend().DrawLegend(dc, 1.0f, g.canvas.canvas, g.graph->SeriesList());
            if (i == 2)
                EXPECT_EQ(g.legend().LegendLabelCountUngrouped(), 3);
            else
                EXPECT_EQ(g.legend().GroupRowCount(), 3);
        }
        painter.end();
        EXPECT_TRUE(image.save(test::TestOutputDir() + QStringLiteral("/graph-legends.png")));
    }
}

namespace {

// Three steps; a point over k of them carries k data points.
test::DataFileBuilder ThreeSteps()
{
    test::DataFileBuilder b(31);
    for (qint16 i = 0; i < 3; ++i) {
        test::DS ds = test::DS::Traverse(0, 40, 90.0F, 30.0F);
        // Steps are numbered 1 to 3 and given types 1 to 3.
        ds.DSNumber = static_cast<qint16>(i + 1);
        ds.DSTypeNumber = static_cast<qint16>(i + 1);
        b.AppendDataSet(ds);
    }
    b.AppendEndOfFile();
    return b;
}

// The session fixture provides graph, Import, StepPoint and AddPoint, which the test below uses.
class LegendSessionTest : public test::SeriesSessionTest {};

} // namespace

// Series with points of several data points carry error bars: their sample is
// 3 mm taller (7 mm at a 2 mm point). Each row is as tall as its sample or its
// name, whichever is taller; the name starts two pads right of the widest sample
// and is centred in its row, and the count of data points sits centred under the
// sample line.
TEST_F(LegendSessionTest, ErrorBarsCountsAndNamePlacement)
{
    auto file = Import(QStringLiteral("Steps"), ThreeSteps());
    ASSERT_TRUE(file);
    graph.GraphDrawType(1);
    *graph.GraphSetup()->DataArea() = clsAreaSg(20, 30, 100, 80);
    struct Case {
        const char* name;
        float pointSize;
        QList<qint32> points; // data points of each series point
        float symbolHeight;
        const char* count;
    };
    // The table expects a sample height of point size + 2 without error bars (X: 4, YZ: 5) and 3
    // mm more with them (AB: 7, ABCD: 9). The count is one number, a range such as "1-2" when the
    // points differ, or empty with no points.
    const Case cases[] = {
        {"AB", 2, {3}, 7.0f, "3"},
        {"ABCD", 4, {1, 2}, 9.0f, "1-2"},
        {"X", 2, {1}, 4.0f, "1"},
        {"YZ", 3, {}, 5.0f, ""},
    };
    for (const Case& k : cases) {
        auto series = graph.SeriesList().AddSeries(QString::fromUtf8(k.name), QString::fromUtf8(k.name), &graph);
        series->SeriesNameUserDefined(QString::fromUtf8(k.name));
        series->SeriesNameFromDefault(false);
        series->PointSize(k.pointSize);
        series->LinePen()->PenWidth(0.5f);
        // The series gets one point per entry of points, and each point gets the first n steps'
        // data points.
        for (qint32 n : k.points) {
            QList<std::shared_ptr<clsDataPoint>> dataPoints;
            for (qint32 i = 0; i < n; ++i)
                dataPoints.append(StepPoint(*file, i));
            AddPoint(*series, 0, dataPoints);
        }
    }
    clsGraphLegend& legend = *graph.GraphLegends();
    legend.GroupLegendLabels(true);
    legend.LegendLocation(1);
    legend.BorderPen()->PenWidth(0.3f);
    test::RecordingCanvas recording(10.0); // measures with the real font, as it draws
    float rowHeights[4] = {};
    for (qint32 i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].name);
        float sw = 0, sh = 0, tw = 0, th = 0;
        // Measured with the recording canvas's own context, so the sizes match what DrawLegend
        // will use below.
        legend.GetSeriesEntrySize(recording.dc(), *graph.SeriesList().Series(i), sw, sh, tw, th);
        EXPECT_FLOAT_EQ(sh, cases[i].symbolHeight);
        EXPECT_GT(th, 2.0f); // the name's line and its two 1 mm pads
        rowHeights[i] = std::max(sh, th);
        EXPECT_EQ(graph.SeriesList().Series(i)->LegendCountStr(), QString::fromUtf8(cases[i].count));
    }
    test::ScaledCanvas canvas(1.0f);
    legend.DrawLegend(recording.dc(), 1.0f, canvas.canvas, graph.SeriesList());
    ASSERT_EQ(legend.GroupRowCount(), 4);
    // The widest sample, from the 4 mm point, is 2 × 4 + 6 = 14 mm; the positions checked below
    // use 14 from here.
    EXPECT_FLOAT_EQ(legend.SymbolWidthMax(), 2 * 4.0f + 6);

    const clsAreaSg box = *legend.AreaPage();
    // Box height: the 0.3 border, the four rows each as tall as the taller of sample and name, and
    // two 1 mm pads.
    EXPECT_FLOAT_EQ(box.Height(), 0.3f + rowHeights[0] + rowHeights[1] + rowHeights[2] + rowHeights[3] + 2);
    const float x0 = box.Left() + 0.15f + 1;
    float rowTop = box.Top() + 0.15f + 1;
    const auto& texts = recording.Texts();
    const double kHalfPixel = 0.05; // font metrics come in whole pixels of 0.1 mm
    auto find = [&](const char* text) -> const test::RecordedText* {
        for (const auto& t : texts)
            if (t.Text == QString::fromUtf8(text))
                return &t;
        return nullptr;
    };
    qsizetype counts = 0;
    for (qint32 i = 0; i < 4; ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.name);
        const float rowHeight = rowHeights[i];
        const float middle = rowTop + rowHeight / 2;
        const test::RecordedText* name = find(k.name);
        ASSERT_NE(name, nullptr);
        // The name starts two pads right of the 14 mm sample column.
        EXPECT_NEAR(name->Box().left(), x0 + 14 + 2 * 1, kHalfPixel);
        EXPECT_NEAR(name->Box().center().y(), middle, kHalfPixel);
        if (*k.count) {
            ++counts;
            const test::RecordedText* count = find(k.count);
            ASSERT_NE(count, nullptr);
            EXPECT_NEAR(count->Box().center().x(), x0 + 14 / 2.0, kHalfPixel);
            // The count's top sits half the 0.5 mm line width below the row's middle, where the
            // sample line is drawn.
            EXPECT_NEAR(count->Box().top(), middle + 0.5 / 2, kHalfPixel);
        }
        rowTop += rowHeight;
    }
    EXPECT_EQ(texts.size(), 4 + counts); // a series without points shows no count
}
