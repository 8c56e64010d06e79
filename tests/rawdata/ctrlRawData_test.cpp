// One raw-data graph without a window: its ranges, its drawing passes and
// their events, the colours of the steps and the drawing aids.
#include "RawDataGraphTestSupport.h"
#include "drawing/modCanvas.h"
#include "settings/clsApplicationOptions.h"
#include "foundation/modTextLookups.h"
#include "settings/modGlobals.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace sorvala;
using test::GraphCurve;
using test::Line;

namespace {

// Adds nothing to test::RawDataGraphSession. Each TEST_F below therefore gets the session's Build,
// Step, model, graph, events and view, and starts from a fresh session.
class RawDataGraph : public test::RawDataGraphSession {};

// The six bounds of a clsRangeSg as plain floats, so a whole expected range can be written as one
// braced row in a case table.
struct RangeRow {
    float minX, maxX, minY1, maxY1, minY2, maxY2;
};

RangeRow RowOf(const clsRangeSg& r) { return {r.MinX(), r.MaxX(), r.MinY1(), r.MaxY1(), r.MinY2(), r.MaxY2()}; }

// Checks each bound on its own with exact equality, so a failure names the bound that differs.
// Exact comparison holds because the expected values are sample values or 0, never computed
// fractions.
void ExpectRow(const clsRangeSg& r, const RangeRow& want)
{
    const RangeRow got = RowOf(r);
    EXPECT_EQ(got.minX, want.minX);
    EXPECT_EQ(got.maxX, want.maxX);
    EXPECT_EQ(got.minY1, want.minY1);
    EXPECT_EQ(got.maxY1, want.maxY1);
    EXPECT_EQ(got.minY2, want.minY2);
    EXPECT_EQ(got.maxY2, want.maxY2);
}

// Samples whose Y1 (and Y2) run between the given values at X 1..4.
GraphCurve Between(float lo, float hi, float lo2 = 0.0f, float hi2 = 0.0f)
{
    // For Between(5, 9), Y1 is 5, 9, 7, 5, giving a Y1 range of 5..9 over X 1..4. Y2 alternates
    // lo2 and hi2, so its range is lo2..hi2, or 0..0 by default.
    GraphCurve c;
    c.X = {1.0f, 2.0f, 3.0f, 4.0f};
    c.Y1 = {lo, hi, (lo + hi) / 2.0f, lo};
    c.Y2 = {lo2, hi2, lo2, hi2};
    return c;
}

} // namespace

TEST_F(RawDataGraph, RangesFromTheStreamsWidenedToZero)
{
    struct Case {
        const char* what;
        GraphCurve curve;
        bool secondary;
        RangeRow data;
        RangeRow graph;
    };
    // The data row is the raw extent of the samples. The graph row widens each axis to take in 0:
    // X 1..4 becomes 0..4, Y1 5..9 becomes 0..9, and -7..-2 becomes -7..0. Y2 counts only when the
    // secondary axis is on, where 2..6 becomes 0..6; otherwise it stays 0..0.
    const Case cases[] = {
        {"Y1 5..9", Between(5, 9), false, {1, 4, 5, 9, 0, 0}, {0, 4, 0, 9, 0, 0}},
        {"Y1 -7..-2", Between(-7, -2), false, {1, 4, -7, -2, 0, 0}, {0, 4, -7, 0, 0, 0}},
        {"Y1 -3..4", Between(-3, 4), false, {1, 4, -3, 4, 0, 0}, {0, 4, -3, 4, 0, 0}},
        {"Y2 without the axis", Between(-3, 4, 2, 6), false, {1, 4, -3, 4, 0, 0}, {0, 4, -3, 4, 0, 0}},
        {"Y2 with the axis", Between(-3, 4, 2, 6), true, {1, 4, -3, 4, 2, 6}, {0, 4, -3, 4, 0, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second argument turns the secondary Y axis on or off for this case.
        Build({c.curve}, c.secondary, false);
        // The streams are the ones the curve was written into.
        ASSERT_EQ(Step(1)->DataStream(test::kGraphVarX)->DataRaw(2), 3.0f);
        // R_Data holds the raw sample extent, while R_Graph and R_Current both hold the
        // zero-widened row because no zoom is set.
        ExpectRow(*model->R_Data(0), c.data);
        ExpectRow(*model->R_Graph(0), c.graph);
        ExpectRow(*model->R_Current(0), c.graph);
        EXPECT_FALSE(model->R_Zoom(0)->IsSet());
        // Clearing the session's files stops the next case's Build from seeing this case's step.
        App().DataFileList()->Master_ClearSession();
    }
}

TEST_F(RawDataGraph, AWindowWalksTheSamplesAndKeepsTheCallersX)
{
    // Eleven samples at X 0..10 in steps of 1, with Y1 rising by 2 per sample for a and by 1 per
    // sample for b.
    GraphCurve a = Line(11, 0.0f, 0.0f, 10.0f, 20.0f);
    GraphCurve b = Line(11, 0.0f, -5.0f, 10.0f, 5.0f);
    Build({a, b}, false, false);
    // r's X bounds are set by hand. The expected rows show that the window calls leave them as
    // given, while Y1 and Y2 are rewritten.
    clsRangeSg r;
    r.MinX(3.5f);
    r.MaxX(6.5f);
    graph->CalculateDataRanges(3.5f, 6.5f, r);
    // Samples at X 4, 5 and 6: a gives Y1 8..12, b gives -1..1.
    ExpectRow(r, {3.5f, 6.5f, -1.0f, 12.0f, 0.0f, 0.0f});
    // A filter takes only its steps.
    KeyedCollection<clsDataSet> onlyB;
    // The filter holds only step 2, which is curve b, so Y1 shrinks to b's -1..1.
    onlyB.Add(Step(2));
    graph->CalculateDataRanges(3.5f, 6.5f, r, &onlyB);
    ExpectRow(r, {3.5f, 6.5f, -1.0f, 1.0f, 0.0f, 0.0f});
    // A window with no sample in it, and no step at all: every written value 0.
    graph->CalculateDataRanges(20.0f, 30.0f, r);
    ExpectRow(r, {3.5f, 6.5f, 0.0f, 0.0f, 0.0f, 0.0f});
    // After this no step is ticked, so the call has no stream to read. The expected row shows X is
    // then written as well, here to 0..0.
    model->TickNone();
    graph->CalculateDataRanges(0.0f, 0.0f, r);
    ExpectRow(r, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
}

TEST_F(RawDataGraph, NothingIsDrawnBeforeRedrawIsAllowedAndAsked)
{
    Build({Line(20, 1.0f, 1.0f, 9.0f, 9.0f)}, false, false);
    // A reference to the recorded XRange events. Its size counts the passes that raised one, and
    // it grows as later passes run.
    const auto& ranges = events.Ranges;
    graph->Refresh();
    // A null persistent picture means no pass has kept a drawing. The Refresh before redraw was
    // allowed produced nothing.
    EXPECT_TRUE(graph->QGraphMain()->PersistentPicture().isNull());
    graph->AllowRedraw(true);
    // Allowing draws nothing, and the refused pass is not repeated.
    EXPECT_TRUE(graph->QGraphMain()->PersistentPicture().isNull());
    EXPECT_EQ(ranges.size(), 0);
    graph->Refresh();
    // Only this Refresh, made after drawing was allowed, produces an image and raises exactly one
    // range event.
    const QImage& shown = graph->picBox();
    ASSERT_FALSE(shown.isNull());
    EXPECT_FALSE(graph->QGraphMain()->PersistentPicture().isNull());
    EXPECT_EQ(ranges.size(), 1);
    EXPECT_EQ(graph->QGraphMain()->XTitle(), DataStreamTypeNameWithUnits(test::kGraphVarX));
    // The curve was drawn: a pixel of the step's colour lies on it.
    const ctrlQGraph& g = *graph->QGraphMain();
    // The colour the step was last drawn with, turned into a QColor, so it can be compared with
    // screen pixels by RGB.
    const QColor colour = QColorFromColourRGB(Step(1)->LastRawPlotColour());
    // The data point (5, 5) lies on the line from (1, 1) to (9, 9), so its pixel should carry the
    // curve's colour.
    const QPoint mid(g.XSngToXPx(5.0f), g.YSngToYPx(5.0f));
    bool found = false;
    // dy + 1 runs over 0..2, so rows mid.y through mid.y + 2 are tried. This allows for the pen's
    // width and rounding in the pixel mapping.
    for (int dy = -1; dy <= 1; ++dy)
        found |= shown.pixelColor(mid.x(), mid.y() + dy + 1).rgb() == colour.rgb();
    EXPECT_TRUE(found);
}

TEST_F(RawDataGraph, ZoomsThatShowEverythingAreDroppedAndRepeatsIgnored)
{
    // The data range holds 0 on every axis: it is the full scale.
    Build({[] {
        // Y1 is -3, 4, 0.5, -3. Moving the first X to -1 makes the X range -1..4. The data range
        // then holds 0 on X, Y1 and Y2, so it equals the zero-widened full scale.
        GraphCurve c = Between(-3, 4);
        c.X = {-1.0f, 2.0f, 3.0f, 4.0f};
        return c;
    }()});
    // Filling to the data gives exactly the full scale, so no zoom is kept and the overview stays
    // hidden.
    graph->SetZoom_DataFill();
    EXPECT_FALSE(model->UseZoom(0));
    EXPECT_FALSE(graph->OverviewVisible());

    // The zoom target's window again: nothing, even while unzoomed.
    auto& ranges = events.Ranges;
    ranges.clear();
    // The model's zoom range object. Writing MinX and MaxX into it directly does not make IsSet
    // true, as the checks below show.
    const auto zoom = model->R_Zoom(0);
    zoom->MinX(1.0f);
    zoom->MaxX(2.0f);
    // Asking for the window already held by the zoom target changes nothing. No zoom starts and no
    // range event is recorded.
    graph->SetZoomRangeX(1.0f, 2.0f, true);
    EXPECT_FALSE(model->UseZoom(0));
    EXPECT_FALSE(zoom->IsSet());
    EXPECT_EQ(ranges.size(), 0);
    // Another window zooms, taking Y1 and Y2 from what is shown.
    graph->SetZoomRangeX(1.5f, 3.0f, false);
    EXPECT_TRUE(model->UseZoom(0));
    EXPECT_TRUE(zoom->IsSet());
    EXPECT_EQ(zoom->MinY1(), -3.0f);
    EXPECT_EQ(zoom->MaxY1(), 4.0f);
    EXPECT_EQ(ranges.size(), 0);
}

TEST_F(RawDataGraph, XRangeEventsOfZoomedPassesWithAndWithoutTheOverview)
{
    Build({Line(20, 1.0f, 1.0f, 9.0f, 9.0f)});
    // Each entry is one XRangeChanged pair, in the order the passes raised them.
    auto& ranges = events.Ranges;
    using Range = std::pair<float, float>;
    // Hidden overview: one event for the zoom window, none for the same again.
    graph->HideOverview(true);
    ranges.clear();
    // The window 2..5 raises one event. The following Refresh keeps the count at 1 because the
    // window has not changed.
    graph->SetZoomRangeX(2.0f, 5.0f, true);
    EXPECT_EQ(ranges, (QList<Range>{{2.0f, 5.0f}}));
    graph->Refresh();
    EXPECT_EQ(ranges.size(), 1);
    EXPECT_TRUE(graph->QGraphOverview()->PersistentPicture().isNull());
    EXPECT_FALSE(graph->OverviewVisible());
    // view.OverviewCalls records each show or hide request sent to the view. The last one must be
    // a hide.
    ASSERT_FALSE(view.OverviewCalls.isEmpty());
    EXPECT_FALSE(view.OverviewCalls.last());

    // Shown overview: the full scale after the zoom window; from then on every
    // pass raises both, the zoom window first.
    graph->HideOverview(false);
    ranges.clear();
    graph->Refresh();
    // The first pass after showing the overview raises only the full scale. Line X runs 1..9, so
    // the widened range is 0..9.
    EXPECT_EQ(ranges, (QList<Range>{{0.0f, 9.0f}}));
    graph->Refresh();
    // The second pass appends the zoom window and then the full scale, one for the main plot and
    // one for the overview.
    EXPECT_EQ(ranges, (QList<Range>{{0.0f, 9.0f}, {2.0f, 5.0f}, {0.0f, 9.0f}}));
    EXPECT_TRUE(graph->OverviewVisible());
    EXPECT_TRUE(view.OverviewCalls.last());
    // view.Raises counts raise requests on the view. At least one must have happened once the
    // overview is shown.
    EXPECT_GE(view.Raises, 1);
    EXPECT_TRUE(graph->QGraphOverview()->HighlightOn());
    EXPECT_FALSE(graph->QGraphOverview()->PersistentPicture().isNull());
}

TEST_F(RawDataGraph, TheOverviewDrawsFromTheMainPlotsStreamIndexes)
{
    // Two steps, zoomed, overview shown: the main plot indexes their streams
    // and the overview reads those indexes, building none, pass after pass.
    Build({Line(40, 1.0f, 1.0f, 9.0f, 9.0f), Line(40, 1.0f, 9.0f, 9.0f, 1.0f)});
    graph->HideOverview(false);
    graph->SetZoomRangeX(2.0f, 5.0f, true);
    graph->Refresh();
    ASSERT_TRUE(graph->OverviewVisible());
    ASSERT_FALSE(graph->QGraphOverview()->PersistentPicture().isNull());
    // StreamIndexesMade counts the stream indexes a plot has built. With two steps the main plot
    // builds at least two.
    const qint32 made = graph->QGraphMain()->StreamIndexesMade();
    EXPECT_GE(made, 2);
    EXPECT_EQ(graph->QGraphOverview()->StreamIndexesMade(), 0);
    graph->Refresh();
    // The second pass reuses the main plot's indexes, so its count does not grow. The overview
    // never builds its own.
    EXPECT_EQ(graph->QGraphMain()->StreamIndexesMade(), made);
    EXPECT_EQ(graph->QGraphOverview()->StreamIndexesMade(), 0);
}

TEST_F(RawDataGraph, PrintingKeepsNoPictureAndSkipsTheOverview)
{
    Build({Line(20, 1.0f, 1.0f, 9.0f, 9.0f)});
    graph->SetZoomRangeX(2.0f, 5.0f, true);
    // The spies count GraphDrawn signals, so they show which plots a print pass actually drew.
    QSignalSpy overviewDrawn(graph->QGraphOverview(), &ctrlQGraph::GraphDrawn);
    QSignalSpy mainDrawn(graph->QGraphMain(), &ctrlQGraph::GraphDrawn);
    // A print pass draws the main plot once, skips the overview and keeps no persistent picture.
    graph->RefreshPrint();
    EXPECT_EQ(mainDrawn.count(), 1);
    EXPECT_EQ(overviewDrawn.count(), 0);
    EXPECT_TRUE(graph->QGraphMain()->PersistentPicture().isNull());
    // The overview's visibility still follows the zoom.
    EXPECT_TRUE(graph->OverviewVisible());
}

TEST_F(RawDataGraph, APassAskedForFromInsideAPassIsSkipped)
{
    Build({Line(20, 1.0f, 1.0f, 9.0f, 9.0f)});
    QSignalSpy mainDrawn(graph->QGraphMain(), &ctrlQGraph::GraphDrawn);
    bool plotting = false;
    // The handler runs while a pass is raising its range event. It records Plotting() and asks for
    // another pass, which must be refused.
    QObject::connect(graph.get(), &ctrlRawData::XRangeChanged, [&](float&, float&) {
        plotting = graph->Plotting();
        graph->Refresh();
    });
    // Hiding the overview leaves one pass and one event, so exactly one nested Refresh is
    // attempted.
    graph->HideOverview(true);
    graph->SetZoomRangeX(2.0f, 5.0f, true);
    EXPECT_TRUE(plotting);
    // GraphDrawn fired once, so the nested Refresh drew nothing. Plotting is false again once the
    // outer pass ends.
    EXPECT_EQ(mainDrawn.count(), 1);
    EXPECT_FALSE(graph->Plotting());
}

TEST_F(RawDataGraph, ColoursByStepFileAndIndex)
{
    // File A has three steps and file B has one, so the selected steps are A1, A2, A3, B1 in that
    // order.
    const auto files = ImportFiles({{QStringLiteral("A"), test::GraphFile({Line(5, 0, 0, 1, 1), Line(5, 0, 1, 1, 2),
                                                                             Line(5, 0, 2, 1, 3)})},
                                    {QStringLiteral("B"), test::GraphFile({Line(5, 0, 3, 1, 4)})}});
    Build(files, false, false);
    graph->AllowRedraw(true);
    // blue and red are the two colours that ColourBy 1 alternates between.
    const qint32 blue = ColourSetAlpha(0xFF0000, 255);
    const qint32 red = ColourSetAlpha(255, 255);
    // Reads each selected step's last drawn colour after a pass, in selection order.
    const auto colours = [&] {
        QList<qint32> c;
        for (const auto& ds : *model->CollDataSets_Selected())
            c << ds->LastRawPlotColour();
        return c;
    };
    // The 24 user series colours, told apart.
    clsApplicationOptions& opts = Services().Opts();
    std::array<qint32, 24> saved{};
    // The 24 user series colours are saved and replaced with distinct values 0x102030 + i, then
    // restored at the end of the test.
    for (qint32 i = 0; i < 24; ++i) {
        saved[static_cast<size_t>(i)] = opts.SeriesColour(i);
        opts.SeriesColour(i, 0x102030 + i);
    }
    // palette(n) is the service colour at 48 + n mod 24. For example, n = 1 gives index 49, and so
    // does n = 25.
    const auto palette = [](qint32 n) {
        qint32 index = 48 + n % 24;
        return Services().Colour(index);
    };
    ASSERT_NE(palette(1), palette(2));
    // ColourBy 1 alternates within a file and restarts at each file's start, giving A: blue, red,
    // blue and B: blue.
    model->ColourBy(1);
    graph->Refresh();
    EXPECT_EQ(colours(), (QList<qint32>{blue, red, blue, blue}));
    // ColourBy 0 follows the overall position 0..3.
    model->ColourBy(0);
    graph->Refresh();
    EXPECT_EQ(colours(), (QList<qint32>{palette(0), palette(1), palette(2), palette(3)}));
    // ColourBy 2 gives 1, 2, 3 for A's steps and 1 again for B's single step.
    model->ColourBy(2);
    graph->Refresh();
    EXPECT_EQ(colours(), (QList<qint32>{palette(1), palette(2), palette(3), palette(1)}));
    // ColourBy 3 colours by file. Each file's index comes from the option table for code 2, keyed
    // by the file name.
    model->ColourBy(3);
    graph->Refresh();
    const qint32 a = Services().Opts().GetSeriesColourIndex(2, QStringLiteral("A"));
    const qint32 b = Services().Opts().GetSeriesColourIndex(2, QStringLiteral("B"));
    EXPECT_EQ(colours(), (QList<qint32>{palette(a), palette(a), palette(a), palette(b)}));
    // The colour of the previous step decides under ColourBy 1, -1 at a file's start.
    model->ColourBy(1);
    // A previous colour of -1 marks a file's first step and yields blue. After that, blue is
    // followed by red and red by blue.
    EXPECT_EQ(graph->DataSetColour(*Step(1), 0, -1), blue);
    EXPECT_EQ(graph->DataSetColour(*Step(1), 5, blue), red);
    EXPECT_EQ(graph->DataSetColour(*Step(1), 5, red), blue);
    for (qint32 i = 0; i < 24; ++i)
        opts.SeriesColour(i, saved[static_cast<size_t>(i)]);
}

namespace {

// The pixels that differ between two images of one size.
QList<QPoint> Differences(const QImage& a, const QImage& b)
{
    // Walks both images over a's size in row order. The caller must pass images of one size,
    // because b is read at a's coordinates.
    QList<QPoint> d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                d << QPoint(x, y);
    return d;
}

} // namespace

TEST_F(RawDataGraph, AidsOfShearSteps)
{
    // A shear step over 0..10 with its torque peak at sample 12 of 40.
    GraphCurve c = Line(40, 0.0f, 1.0f, 10.0f, 3.0f);
    c.DSType = 14;
    // The torque is flat at 1 except for 9 at sample 12, so its maximum index is 12.
    c.Torque.assign(40, 1.0f);
    c.Torque[12] = 9.0f;
    c.Y2 = c.Y1;
    Build({c}, false, false);
    graph->AllowRedraw(true);
    model->ColourBy(1);
    ctrlQGraph& g = *graph->QGraphMain();
    // Full drawing is asked for so that the aid images are compared with every sample drawn.
    g.SetReducedDrawing(false);
    // Sets the aid flag, draws a pass and copies the image. The copy stops the next Refresh from
    // changing the returned picture.
    const auto drawn = [&](bool aids) {
        model->ShowRawDataAids(aids);
        graph->Refresh();
        return graph->picBox().copy();
    };
    // Maps (x, y) to pixels on the primary or secondary Y axis. It fails the test on any changed
    // pixel more than `within` pixels off in x or y, and returns true only if something changed.
    const auto near = [&](const QList<QPoint>& d, float x, float y, bool primary, int within) {
        const QPoint at(g.XSngToXPx(x), g.YSngToYPx(y, primary));
        for (const QPoint& p : d)
            if (std::abs(p.x() - at.x()) > within || std::abs(p.y() - at.y()) > within) {
                ADD_FAILURE() << "changed pixel " << p.x() << ", " << p.y() << " away from " << at.x() << ", "
                              << at.y();
                return false;
            }
        return !d.isEmpty();
    };
    const auto ds = Step(1);
    const auto xs = ds->DataStream(test::kGraphVarX);
    const auto y1s = ds->DataStream(test::kGraphVarY1);
    // Stream 5 is the torque stream, whose peak sits at sample 12.
    ASSERT_EQ(ds->DataStream(5)->MaxValIndex(), 12);
    // A pass first, so that both images of each pair come after it.
    graph->Refresh();

    // Option 0: the peak-torque marker, on Y1 Force only.
    const qint32 savedOption = Services().Opts().SC_ST_DerivedFrom();
    Services().Opts().SC_ST_DerivedFrom(0);
    EXPECT_TRUE(near(Differences(drawn(false), drawn(true)), xs->DataRaw(12), y1s->DataRaw(12), true, 3));
    // Also on Y2 when Y2 is force-like and shown.
    model->VarY2(0, 5);
    graph->ShowSecondaryY(true);
    graph->DataSetDataChanged();
    const QList<QPoint> both = Differences(drawn(false), drawn(true));
    const auto torque = ds->DataStream(5);
    // Counts the changed pixels within 3 pixels vertically of the sample-12 value on each axis.
    // Both counts must be non-zero.
    qint32 atY1 = 0, atY2 = 0;
    for (const QPoint& p : both) {
        atY1 += std::abs(p.y() - g.YSngToYPx(y1s->DataRaw(12), true)) <= 3;
        atY2 += std::abs(p.y() - g.YSngToYPx(torque->DataRaw(12), false)) <= 3;
    }
    EXPECT_GT(atY1, 0);
    EXPECT_GT(atY2, 0);
    graph->ShowSecondaryY(false);
    graph->DataSetDataChanged();

    // Option 1 with X Height: no aid.
    Services().Opts().SC_ST_DerivedFrom(1);
    model->VarX(3);
    graph->DataSetDataChanged();
    EXPECT_TRUE(Differences(drawn(false), drawn(true)).isEmpty());
    // Option 1 with X Data Set Time: the last tenth drawn again, from the tail index on.
    model->VarX(14);
    graph->DataSetDataChanged();
    const auto time = ds->DataStream(14);
    // The span is a tenth of the largest time value. For 40 samples the tail must start past
    // sample 20.
    const qint32 start = ctrlRawData::FindTailStartIndex(*time, 0.1f * time->MaxVal());
    ASSERT_GT(start, 20);
    const QList<QPoint> tail = Differences(drawn(false), drawn(true));
    ASSERT_FALSE(tail.isEmpty());
    qint32 left = 100000;
    // The leftmost changed pixel marks where the redrawn tail begins. It must lie within 3 pixels
    // of the start sample's X.
    for (const QPoint& p : tail)
        left = std::min(left, p.x());
    EXPECT_NEAR(left, g.XSngToXPx(time->DataRaw(start)), 3);
    Services().Opts().SC_ST_DerivedFrom(savedOption);
}

TEST_F(RawDataGraph, TheTailStartsAtTheLastSampleWithinTheSpan)
{
    const auto s = [](std::vector<float> v) {
        // Builds a stream by hand, with MaxVal set explicitly from the samples.
        auto stream = std::make_unique<clsDataStream>();
        stream->Init(nullptr, 0);
        stream->DataCount(static_cast<qint32>(v.size()));
        stream->MaxVal(*std::max_element(v.begin(), v.end()));
        stream->AdoptSamples(std::move(v));
        return stream;
    };
    // Each case below fits one rule: walking back from the end, take the first sample at most the
    // span below the top value (here both the last and the largest). For 0..10 with span 0.5 the
    // limit is 9.5, giving index 9.
    EXPECT_EQ(ctrlRawData::FindTailStartIndex(*s({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 1.0f), 9);
    EXPECT_EQ(ctrlRawData::FindTailStartIndex(*s({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 0.5f), 9);
    // No sample of 5, 6, 7 lies 10 below 7, so the result is 0.
    EXPECT_EQ(ctrlRawData::FindTailStartIndex(*s({5, 6, 7}), 10.0f), 0);
    // Walking back: the first from the end, not the first from the start.
    EXPECT_EQ(ctrlRawData::FindTailStartIndex(*s({0, 9, 1, 10}), 2.0f), 2);
}

TEST_F(RawDataGraph, ShadingSetsAnOpenBand)
{
    Build({Line(20, 1.0f, 1.0f, 9.0f, 9.0f)}, false, false);
    graph->AllowRedraw(true);
    // The -1 bounds given here and set again below are replaced during the pass. The expected
    // results are -1e6 and 1e6, an open band.
    model->SetupShowShadedData(true, -1.0f, -1.0f);
    ASSERT_TRUE(model->ShowShadedData());
    model->HMin(-1.0f);
    model->HMax(-1.0f);
    graph->Refresh();
    EXPECT_EQ(model->HMin(), -1000000.0f);
    EXPECT_EQ(model->HMax(), 1000000.0f);
    // The shaded band under the curve carries the curve's colour.
    const ctrlQGraph& g = *graph->QGraphMain();
    // At X = 7 the line lies at Y = 7, so (7, 3) is below the curve, inside the shaded band.
    const QColor below = graph->picBox().pixelColor(g.XSngToXPx(7.0f), g.YSngToYPx(3.0f));
    EXPECT_NE(below.rgb(), QColor(255, 255, 255).rgb());
}

TEST_F(RawDataGraph, InHouseMarkersOnlyInHouse)
{
    // The first sample's Y1 is 0, and the step's first force sample is index 1.
    Build({Line(20, 1.0f, 0.0f, 9.0f, 9.0f)}, false, false);
    graph->AllowRedraw(true);
    // Under ColourBy 1 a file's first step is drawn blue, so red pixels near sample 1 can only
    // come from a marker.
    model->ColourBy(1);
    float height = 0.0f;
    Step(1)->FirstHeight_mm(height);
    ASSERT_EQ(Step(1)->FirstForceDataIndex(), 1);
    const ctrlQGraph& g = *graph->QGraphMain();
    // Counts strongly red pixels in the 13 by 13 box around sample 1's point.
    const auto redNearFirstForce = [&] {
        const auto xs = Step(1)->DataStream(test::kGraphVarX);
        const auto ys = Step(1)->DataStream(test::kGraphVarY1);
        const QPoint at(g.XSngToXPx(xs->DataRaw(1)), g.YSngToYPx(ys->DataRaw(1)));
        qint32 red = 0;
        for (int y = at.y() - 6; y <= at.y() + 6; ++y)
            for (int x = at.x() - 6; x <= at.x() + 6; ++x) {
                const QColor c = graph->picBox().pixelColor(x, y);
                red += c.red() > 150 && c.green() < 100 && c.blue() < 100;
            }
        return red;
    };
    // InHouseMode is global, so it is saved here and restored after both passes.
    const bool saved = InHouseMode;
    InHouseMode = false;
    graph->Refresh();
    EXPECT_EQ(redNearFirstForce(), 0);
    InHouseMode = true;
    graph->Refresh();
    EXPECT_GT(redNearFirstForce(), 0);
    InHouseMode = saved;
}

TEST_F(RawDataGraph, PeakMarkersOnTheY1Curve)
{
    GraphCurve c = Line(200, 0.0f, 1.0f, 10.0f, 3.0f);
    c.DSType = 14;
    for (qint32 i = 0; i < 200; ++i)
        c.Y1[static_cast<size_t>(i)] = 2.0f + std::sin(static_cast<float>(i) * 0.3f);
    Build({c}, false, false);
    graph->AllowRedraw(true);
    model->ColourBy(1);
    ctrlQGraph& g = *graph->QGraphMain();
    g.SetReducedDrawing(false);
    const qint32 savedOption = Services().Opts().SC_ST_DerivedFrom();
    Services().Opts().SC_ST_DerivedFrom(2);
    graph->DataSetDataChanged();
    const auto ds = Step(1);
    std::vector<qint32> locations;
    qint32 count = 0;
    // Collects the peak indexes that the aid is expected to mark. The test needs at least one.
    ds->DataStream(test::kGraphVarY1)->GetPeakLocationsBetweenIndexs(2, locations, count);
    ASSERT_GT(count, 0);
    const auto xs = ds->DataStream(test::kGraphVarX);
    const auto ys = ds->DataStream(test::kGraphVarY1);
    graph->Refresh();
    const auto drawn = [&](bool aids) {
        model->ShowRawDataAids(aids);
        graph->Refresh();
        return graph->picBox().copy();
    };
    const QList<QPoint> changed = Differences(drawn(false), drawn(true));
    ASSERT_FALSE(changed.isEmpty());
    // Every changed pixel belongs to a marker at a peak of the curve's last
    // tenth (the averaging region the aid reads).
    for (const QPoint& p : changed) {
        bool nearPeak = false;
        // A changed pixel counts only if it lies within 3 pixels, in both x and y, of some peak's
        // point.
        for (qint32 k = 0; k < count; ++k) {
            const qint32 i = locations[static_cast<size_t>(k)];
            nearPeak |= std::abs(p.x() - g.XSngToXPx(xs->DataRaw(i))) <= 3
                        && std::abs(p.y() - g.YSngToYPx(ys->DataRaw(i))) <= 3;
        }
        EXPECT_TRUE(nearPeak) << p.x() << ", " << p.y();
    }
    Services().Opts().SC_ST_DerivedFrom(savedOption);
}
