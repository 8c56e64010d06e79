// What a series draws beside its points (Mohr circles probed in an image,
// loci and trend lines recorded in page millimetres, the curve checked
// against a python evaluation of the cardinal spline), and its point labels.
#include "SeriesTestSupport.h"

#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIFont.h"
#include "drawing/clsGDIPen.h"
#include "foundation/clsSeriesAnalysis_Fit.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphSetup.h"
#include "graph/clsGraphText.h"
#include "series/clsSeriesPointList.h"
#include "support/PythonOracle.h"
#include "support/RecordingPaintDevice.h"
#include "support/ScopedLocale.h"

#include <QImage>
#include <QPainter>

using namespace sorvala;
using test::RecordedEvent;
using test::RecordingCanvas;

namespace {

// Builds a range with only its minimum and maximum set; SetUp uses it for the X scale, the Y1
// scale and a 0..0 third scale.
std::shared_ptr<clsGraphRange> Range(float min, float max)
{
    auto range = std::make_shared<clsGraphRange>();
    range->Min(min);
    range->Max(max);
    return range;
}

// Plot area 10, 10, 100 x 50 mm; X -5..10 and Y1 0..5 at 10 mm per unit in
// Y and 100/15 mm per unit in X; the X axis (Y = 0) lies at page Y 60.
constexpr float kLeft = 10.0F, kTop = 10.0F, kWidth = 100.0F, kHeight = 50.0F;
constexpr float kXMin = -5.0F, kXMax = 10.0F, kYMax = 5.0F;
// Maps a graph X to page millimetres across the 100 mm width over 15 units, e.g. x = 0 gives 10 +
// 5 * 100 / 15 = 43.33 mm and x = -5 gives the left edge at 10 mm.
float PageX(float x) { return kLeft + (x - kXMin) * kWidth / (kXMax - kXMin); }
// Maps a graph Y to page millimetres, with Y growing upwards: y = 0 gives 60, y = 2.5 gives 35 and
// y = 5 gives the top at 10.
float PageY(float y) { return kTop + kHeight - y * kHeight / kYMax; }

class SeriesDrawTest : public test::SeriesSessionTest {
protected:
    // The data area and scales set here must match the k constants, or PageX and PageY would no
    // longer predict where the series draws.
    void SetUp() override
    {
        SeriesSessionTest::SetUp();
        setup.DataArea()->SetValues(kLeft, kTop, kWidth, kHeight);
        setup.SetScales(Range(kXMin, kXMax), Range(0, kYMax), Range(0, 0));
        pen = App().NewPen(0, 0.5F, 0, 0, 0);
    }

    // The first coefficient is the intercept and the second the slope, as the trend line
    // expectations below bear out: Line(1, 0.5) is expected at y = 1 + 0.5 x.
    static std::shared_ptr<clsSeriesAnalysis_Fit> Line(float c0, float c1)
    {
        auto fit = std::make_shared<clsSeriesAnalysis_Fit>();
        fit->SetCoeffs_2(c0, c1);
        return fit;
    }

    // Strokes of one drawing call, recorded in page millimetres.
    template <typename Draw>
    QList<RecordedEvent> Strokes(Draw draw)
    {
        // Only Stroke events are returned, so fills and text drawn by the same call do not count
        // towards the expected stroke numbers.
        RecordingCanvas canvas;
        draw(canvas.dc());
        return canvas.EventsOf(RecordedEvent::Stroke);
    }

    clsGraphSetup setup;
    std::shared_ptr<clsGDIPen> pen;
};

// An image at 10 pixels per millimetre.
struct ProbeImage {
    // 1300 x 800 pixels cover 130 x 80 mm, which includes the whole plot area ending at 110, 60
    // mm. Because of antialiasing, edge pixels turn grey rather than staying white, which is why
    // the probes below look for any non-white pixel.
    ProbeImage() : image(1300, 800, QImage::Format_ARGB32)
    {
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->scale(10, 10);
        dc = std::make_unique<DrawingContext>(*painter, 1.0F);
    }
    // Must be called before probing, so that painting on the image is finished.
    void End() { painter->end(); }
    // Anything but white within a small square around the page point.
    bool InkedNear(float xMm, float yMm, int radiusPx = 3) const
    {
        // With the default radius of 3 the probe checks a 7 x 7 pixel square, 0.7 mm across.
        // image.valid skips pixels that fall off the image near its edges.
        const int cx = qRound(xMm * 10.0F);
        const int cy = qRound(yMm * 10.0F);
        for (int y = cy - radiusPx; y <= cy + radiusPx; ++y)
            for (int x = cx - radiusPx; x <= cx + radiusPx; ++x)
                if (image.valid(x, y) && image.pixel(x, y) != qRgb(255, 255, 255))
                    return true;
        return false;
    }
    // No ink at all below the page Y.
    bool BlankBelow(float yMm) const
    {
        // Scans from the pixel row after ceil(y * 10), clamped to row 0; for example y = 60.3 mm
        // starts at row 604.
        for (int y = std::max(0, qCeil(yMm * 10.0F) + 1); y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return false;
        return true;
    }
    // A Y of -1 gives max(0, -10 + 1) = 0 as the start row, so the whole image is checked.
    bool Blank() const { return BlankBelow(-1.0F); }

    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<DrawingContext> dc;
};

TEST_F(SeriesDrawTest, MohrCirclesAreUpperSemicircles)
{
    // Circle 1: centre 5, radius 5 (from the origin); circle 2: centre 7, radius 3.
    struct Case {
        const char* name;
        bool show1, done1, show2, done2;
        bool drawn1, drawn2;
    };
    // A circle is expected only when it is both shown and found; "circle 1 not found" shows it but
    // passes false for its found flag, so only circle 2 appears.
    const Case cases[] = {
        {"circle 1", true, true, false, false, true, false},
        {"both", true, true, true, true, true, true},
        {"circle 1 not found", true, false, true, true, false, true},
        {"none found", true, false, true, false, false, false},
        {"found, not shown", false, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsSeries series;
        series.OwnerGraph(&graph);
        series.AnalysisTypeID(33);
        series.SCShowMohr1(c.show1);
        series.SCShowMohr2(c.show2);
        series.SetMohrCircles(c.done1, 5.0F, 5.0F, c.done2, 7.0F, 3.0F);
        ProbeImage probe;
        // The drawing goes straight into the probe image through its DrawingContext, rather than
        // through the recording canvas.
        series.SCDrawMohrData(*probe.dc, 1.0F, *pen, setup);
        probe.End();
        // The apex stands at graph (c, r), both ends on the axis.
        EXPECT_EQ(probe.InkedNear(PageX(5), PageY(5)), c.drawn1);
        // The left end of circle 1 is at 5 - 5 = 0. The probe sits 0.3 mm above the axis, on the
        // rising arc.
        EXPECT_EQ(probe.InkedNear(PageX(0), PageY(0) - 0.3F), c.drawn1);
        EXPECT_EQ(probe.InkedNear(PageX(7), PageY(3)), c.drawn2);
        // The left end of circle 2 is at 7 - 3 = 4.
        EXPECT_EQ(probe.InkedNear(PageX(4), PageY(0) - 0.3F), c.drawn2);
        // Nothing below the axis: only the upper halves.
        EXPECT_TRUE(probe.BlankBelow(PageY(0) + 0.3F));
        // Not the circle's lower half mirrored above either: its centre stays clear.
        EXPECT_FALSE(probe.InkedNear(PageX(5), PageY(2.5F)));
        // When neither circle qualifies, the call must leave no ink at all, not even an axis or a
        // marker.
        if (!c.drawn1 && !c.drawn2) {
            EXPECT_TRUE(probe.Blank());
        }
    }
}

TEST_F(SeriesDrawTest, StraightTrendLinesSpanTheDataAndZero)
{
    struct Case {
        const char* name;
        bool rangeFilled;
        float dataMin, dataMax;
        float from, to;
    };
    // The line runs from min(data min, 0) to max(data max, 0). For example data -4..-1 is drawn
    // from -4 to 0, and data 2..8 is drawn from 0 to 8.
    const Case cases[] = {
        {"data 2..8", true, 2, 8, 0, 8},
        {"data -5..8", true, -5, 8, -5, 8},
        {"data -4..-1", true, -4, -1, -4, 0},
        {"range never filled", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsSeries series;
        series.OwnerGraph(&graph);
        if (c.rangeFilled) {
            series.SeriesRangeX()->Min(c.dataMin);
            series.SeriesRangeX()->Max(c.dataMax);
        }
        series.Trendline(Line(1.0F, 0.5F));
        // The last argument, 0.3, is the stroke width that is checked at the end of the loop.
        const auto strokes = Strokes([&](DrawingContext& dc) { series.DrawTrendLine(dc, 1.0F, *pen, setup, nullptr, 0.3F); });
        if (!c.rangeFilled) {
            // A line of no length: whatever reaches the device stays at X = 0.
            for (const auto& stroke : strokes)
                for (const QPointF& p : stroke.Points)
                    EXPECT_NEAR(p.x(), PageX(0), 1e-3);
            continue;
        }
        ASSERT_EQ(strokes.size(), 1);
        const auto& line = strokes.first();
        ASSERT_GE(line.Points.size(), 2);
        EXPECT_NEAR(line.Points.first().x(), PageX(c.from), 1e-3);
        // At the start of "data 2..8", X = 0 gives y = 1, which is page Y = 50.
        EXPECT_NEAR(line.Points.first().y(), PageY(1.0F + 0.5F * c.from), 1e-3);
        EXPECT_NEAR(line.Points.last().x(), PageX(c.to), 1e-3);
        EXPECT_NEAR(line.Points.last().y(), PageY(1.0F + 0.5F * c.to), 1e-3);
        EXPECT_NEAR(line.Width, 0.3, 1e-6);
    }

    // No fit, or one that could not be fitted, draws nothing.
    clsSeries bare;
    // A default series has no trend line fit, so nothing is stroked.
    EXPECT_TRUE(Strokes([&](DrawingContext& dc) { bare.DrawTrendLine(dc, 1.0F, *pen, setup, nullptr, 0.3F); }).isEmpty());
    auto failed = std::make_shared<clsSeriesAnalysis_Fit>();
    // A single point with these arguments cannot be fitted, so CalculateTrendLine reports failure.
    // The fit is still attached to the series, to show that a failed fit draws nothing.
    EXPECT_FALSE(failed->CalculateTrendLine({QPointF(1, 1)}, 1, 3));
    bare.Trendline(failed);
    EXPECT_TRUE(Strokes([&](DrawingContext& dc) { bare.DrawTrendLine(dc, 1.0F, *pen, setup, nullptr, 0.3F); }).isEmpty());
}

TEST_F(SeriesDrawTest, CurvedTrendLineIsTheCardinalSplineThroughOneHundredPoints)
{
    // y = 1 + 0.5 x - 0.04 x^2 over X 2..8, fitted as a second-order trend line.
    clsSeries series;
    series.OwnerGraph(&graph);
    for (float x : {2.0F, 3.0F, 5.0F, 6.5F, 8.0F}) {
        auto d = std::make_shared<clsDataPoint>();
        // The points lie exactly on the quadratic. The oracle still takes the fitted coefficients,
        // so the test compares the drawing against the fit as computed, not against the exact
        // parabola.
        d->SetZZValues(x, 1.0F + 0.5F * x - 0.04F * x * x, QStringLiteral("u"));
        AddPoint(series, 0, {d});
    }
    series.TrendLineShow(true);
    // Order 3 gives a second-order curve with three coefficients, read back as Coeff(0..2).
    series.TrendLineOrder(3);
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    // MaxMinXY runs before the trend line is read, and the test then requires a fit that has a
    // curve.
    ASSERT_TRUE(series.MaxMinXY(minX, maxX, minY, maxY, nullptr, nullptr, nullptr, nullptr));
    const auto fit = series.Trendline();
    ASSERT_TRUE(fit && fit->HasCurve());

    const auto strokes = Strokes([&](DrawingContext& dc) {
        // The width 0.6 times the pen width is used here so the curve is drawn with the same width
        // that LociAndFrictionLines expects.
        series.DrawTrendLine(dc, 1.0F, *pen, setup, nullptr, 0.6F * pen->PenWidth());
    });
    ASSERT_EQ(strokes.size(), 1);
    const RecordedEvent& path = strokes.first();
    ASSERT_EQ(path.Shape, QStringLiteral("path"));
    // A start and 99 cubic segments of three points each.
    ASSERT_EQ(path.Points.size(), 1 + 3 * 99);

    // The oracle places the 100 points itself and evaluates the cardinal
    // spline of tension 0.5 (end tangents from the repeated end points) in
    // Hermite form at t = 0.25, 0.5 and 0.75 of every segment.
    QByteArray input;
    // Nine significant digits make the oracle evaluate the same polynomial as the drawing, to
    // within float precision.
    for (int k = 0; k < 3; ++k)
        input += QByteArray::number(fit->Coeff(k), 'g', 9) + ' ';
    input += QByteArray::number(kLeft) + ' ' + QByteArray::number(kTop) + ' ' + QByteArray::number(kWidth) + ' '
             + QByteArray::number(kHeight) + ' ' + QByteArray::number(kXMin) + ' ' + QByteArray::number(kXMax) + ' '
             + QByteArray::number(kYMax) + '\n';
    // The oracle spans min(0, 2) = 0 to max(8, 0) = 8 in 99 steps of 8/99, with the same zero
    // extension as straight lines. Matching its Hermite samples with Bezier samples only works if
    // each segment's control points are p0 + m0 / 3 and p1 - m1 / 3.
    const QByteArray out = test::RunPythonOracle(QStringLiteral(R"(
import sys
v = [float(s) for s in sys.stdin.read().split()]
c, (left, top, width, height, xmin, xmax, ymax) = v[0:3], v[3:]
a, b = min(0.0, 2.0), max(8.0, 0.0)
pts = []
for i in range(100):
    x = a + (b - a) * i / 99
    y = c[0] + c[1] * x + c[2] * x * x
    pts.append((left + (x - xmin) * width / (xmax - xmin), top + height - y * height / ymax))
def tangent(i):
    p = pts[max(i - 1, 0)]
    n = pts[min(i + 1, 99)]
    return ((n[0] - p[0]) * 0.5, (n[1] - p[1]) * 0.5)
print(pts[0][0], pts[0][1], pts[99][0], pts[99][1])
for i in range(99):
    p0, p1, m0, m1 = pts[i], pts[i + 1], tangent(i), tangent(i + 1)
    for t in (0.25, 0.5, 0.75):
        h00 = 2*t**3 - 3*t**2 + 1; h10 = t**3 - 2*t**2 + t; h01 = -2*t**3 + 3*t**2; h11 = t**3 - t**2
        print(h00*p0[0] + h10*m0[0] + h01*p1[0] + h11*m1[0], h00*p0[1] + h10*m0[1] + h01*p1[1] + h11*m1[1])
)"),
                                                 input);
    // Line one holds the two end points, and each following line holds one sample, in segment
    // order.
    const QList<QByteArray> lines = out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1 + 99 * 3);
    const QList<QByteArray> ends = lines.first().split(' ');
    // From X = 0 to X = 8.
    EXPECT_NEAR(path.Points.first().x(), ends[0].toDouble(), 1e-3);
    EXPECT_NEAR(path.Points.first().x(), PageX(0), 1e-3);
    EXPECT_NEAR(path.Points.first().y(), ends[1].toDouble(), 1e-3);
    EXPECT_NEAR(path.Points.last().x(), ends[2].toDouble(), 1e-3);
    EXPECT_NEAR(path.Points.last().x(), PageX(8), 1e-3);
    EXPECT_NEAR(path.Points.last().y(), ends[3].toDouble(), 1e-3);
    double worst = 0.0;
    // Segment i uses path points 3i to 3i + 3. Its end point is the start of the next segment.
    for (int i = 0; i < 99; ++i) {
        const QPointF p0 = path.Points[3 * i];
        const QPointF c1 = path.Points[3 * i + 1];
        const QPointF c2 = path.Points[3 * i + 2];
        const QPointF p1 = path.Points[3 * i + 3];
        int k = 0;
        for (double t : {0.25, 0.5, 0.75}) {
            const double u = 1.0 - t;
            // This is the cubic Bezier in Bernstein form, evaluated at the same t as the oracle's
            // sample.
            const QPointF bezier = u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p1;
            const QList<QByteArray> xy = lines[1 + 3 * i + k++].split(' ');
            worst = std::max(worst, std::hypot(bezier.x() - xy[0].toDouble(), bezier.y() - xy[1].toDouble()));
        }
    }
    // 1e-3 mm is one micrometre on the page, across all 297 samples.
    EXPECT_LT(worst, 1e-3);
}

TEST_F(SeriesDrawTest, LociAndFrictionLines)
{
    struct Case {
        const char* name;
        qint32 type;
        bool loci, throughOrigin, effective, steady;
        float centre2; // the effective angle exists only with circle 2
        qint32 strokes;
        float startY; // page Y at X = 0 of the first line
    };
    const Case cases[] = {
        {"shear cell locus", 33, true, false, false, false, 0.0F, 1, 2.0F},
        {"effective angle without circle 2", 33, false, false, true, false, 0.0F, 0, 0.0F},
        {"effective angle with circle 2", 33, false, false, true, false, 6.0F, 1, 0.0F},
        // Radius 2: no line through the origin touches these circles.
        {"effective angle, circle 2 through the origin", 33, false, false, true, false, 2.0F, 0, 0.0F},
        {"effective angle, circle 2 past the origin", 33, false, false, true, false, 1.5F, 0, 0.0F},
        {"locus and effective angle", 33, true, false, true, false, 6.0F, 2, 2.0F},
        {"nothing shown", 33, false, false, false, false, 6.0F, 0, 0.0F},
        {"wall friction, free locus", 34, true, false, false, false, 0.0F, 1, 2.0F},
        {"wall friction, through the origin", 34, true, true, false, false, 0.0F, 1, 0.0F},
        {"wall friction hidden", 34, false, true, false, false, 0.0F, 0, 0.0F},
        {"another type", 16, true, true, true, true, 6.0F, 0, 0.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsSeries series;
        series.OwnerGraph(&graph);
        series.AnalysisTypeID(c.type);
        series.SeriesRangeX()->Min(2);
        series.SeriesRangeX()->Max(8);
        series.Trendline(Line(2.0F, 0.4F));
        series.WallFrictionFit(Line(0.0F, 0.7F));
        series.SCShowYieldLoci(c.loci);
        series.SCShowYieldLoci_ForceThroughOrigin(c.throughOrigin);
        series.SCShowAIF_Effective(c.effective);
        series.SCShowAIF_Steady(c.steady);
        // Circle 1 is never found. Circle 2 counts as found only when centre2 is non-zero, and its
        // radius is always 2, so centre 6 leaves the origin outside the circle.
        series.SetMohrCircles(false, 0, 0, c.centre2 != 0.0F, c.centre2, 2.0F);
        const auto strokes = Strokes([&](DrawingContext& dc) { series.LineDrawMohrData(dc, 1.0F, *pen, setup); });
        ASSERT_EQ(strokes.size(), c.strokes);
        if (c.strokes == 0)
            continue;
        EXPECT_NEAR(strokes.first().Points.first().x(), PageX(0), 1e-3);
        EXPECT_NEAR(strokes.first().Points.first().y(), PageY(c.startY), 1e-3);
        // Every expected first line is drawn at 0.6 times the pen width, the same width the curved
        // trend line test passes explicitly.
        EXPECT_NEAR(strokes.first().Width, 0.6 * pen->PenWidth(), 1e-6);
    }
}

TEST_F(SeriesDrawTest, CreatePointLabelOnceAndPlaceItByThePoint)
{
    // The C locale fixes '.' as the decimal separator in the formatted label text.
    test::ScopedLocale c(QLocale::c());
    clsSeries series;
    series.OwnerGraph(&graph);
    auto d = std::make_shared<clsDataPoint>();
    d->SetZZValues(1.0F, 2.345F, QStringLiteral("u"));
    auto point = AddPoint(series, 0, {d});
    EXPECT_EQ(point->PointLabel(), nullptr);

    std::shared_ptr<clsGraphLabel> label;
    point->CreatePointLabel(label);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(point->PointLabel(), label);
    EXPECT_EQ(label->LinkedSeriesPoint(), point);
    EXPECT_TRUE(label->AutoFitToPage());
    EXPECT_TRUE(label->LineAllowed());
    EXPECT_TRUE(label->ShowText());
    EXPECT_FALSE(label->ShowBorder());
    EXPECT_FALSE(label->ShowBack());
    EXPECT_EQ(label->Text()->FontGDI()->FontSize(), 10.0F);
    // 34 for the location and -1 for both manual offsets are the values a fresh label is expected
    // to start with.
    EXPECT_EQ(point->PointLabel_Location(), 34);
    EXPECT_EQ(point->PointLabel_ManualLeft(), -1.0F);
    EXPECT_EQ(point->PointLabel_ManualTop(), -1.0F);
    EXPECT_TRUE(point->PointLabel_Visible());

    // A second call hands out the same label and sets nothing again.
    point->PointLabel_Visible(false);
    label->ShowBorder(true);
    std::shared_ptr<clsGraphLabel> again;
    point->CreatePointLabel(again);
    EXPECT_EQ(again, label);
    EXPECT_FALSE(point->PointLabel_Visible());
    EXPECT_TRUE(label->ShowBorder());

    // An existing label that is not flagged stays where it is.
    point->AreaPage()->SetValues(30.0F, 40.0F, 4.0F, 4.0F);
    label->AreaPage()->SetValues(5.0F, 6.0F, 10.0F, 5.0F);
    label->Text()->TextValue(QStringLiteral("old"));
    // Without the reposition flag, neither the text nor the area is touched.
    point->PointLabel_Position();
    EXPECT_EQ(label->AreaPage()->Left(), 5.0F);
    EXPECT_EQ(label->Text()->TextValue(), QStringLiteral("old"));

    // Flagged: the formatted shifted Y, 1 mm right and 3 mm down of the point.
    point->PointLabel_FlagForRePosition(true);
    point->PointLabel_Position();
    // Both label texts in this test, 2.35 here and 0.0500 below, come out with three significant
    // digits.
    EXPECT_EQ(label->Text()->TextValue(), QStringLiteral("2.35"));
    // The point's area starts at 30, 40, so the label goes to 30 + 1 = 31 and 40 + 3 = 43.
    EXPECT_EQ(label->AreaPage()->Left(), 31.0F);
    EXPECT_EQ(label->AreaPage()->Top(), 43.0F);
    // Positioning clears the flag, so a later call leaves the label alone again.
    EXPECT_FALSE(point->PointLabel_FlagForRePosition());

    // A point without a label gets one made and placed.
    auto other = AddPoint(series, 0, {d});
    other->AreaPage()->SetValues(50.0F, 20.0F, 4.0F, 4.0F);
    // 0.05 is the shifted Y that the new label is expected to show.
    other->SetPointValuesY_Shifted(0.05F, 0.0F);
    // Even with the point marked clean, a missing label is created and placed.
    other->Dirty(false);
    other->PointLabel_Position();
    ASSERT_NE(other->PointLabel(), nullptr);
    EXPECT_EQ(other->PointLabel()->Text()->TextValue(), QStringLiteral("0.0500"));
    EXPECT_EQ(other->PointLabel()->AreaPage()->Left(), 51.0F);
    EXPECT_EQ(other->PointLabel()->AreaPage()->Top(), 23.0F);
}

TEST_F(SeriesDrawTest, AShownPreShearLabelOutlivesTheRebuild)
{
    auto d = std::make_shared<clsDataPoint>();
    d->SetZZValues(1.0F, 2.0F, QStringLiteral("u"));
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        clsSeries series;
        series.OwnerGraph(&graph);
        series.AddSeriesDataPoint(QStringLiteral("g"), d, 0);
        clsSeriesPointList& list = series.PointList();
        clsSeries::PointPtr preShear;
        ASSERT_TRUE(list.GetPreShearPoint(preShear, true));
        std::shared_ptr<clsGraphLabel> label;
        preShear->CreatePointLabel(label);
        preShear->PointLabel_Visible(shown);

        // The rebuild between ReCreate_Start and ReCreate_End replaces the point objects, as the
        // checks at 417 and 421 show. Only a visible pre-shear label is handed on to the new
        // pre-shear point and relinked to it.
        series.ReCreate_Start();
        series.AddSeriesDataPoint(QStringLiteral("g"), d, 0);
        series.ReCreate_End();
        // Adding the same data point again during the rebuild replaces the old point rather than
        // adding a second one.
        ASSERT_EQ(series.PointCount(), 1);

        clsSeries::PointPtr made;
        ASSERT_TRUE(list.GetPreShearPoint(made, true));
        ASSERT_NE(made, preShear);
        if (shown) {
            EXPECT_EQ(made->PointLabel(), label);
            EXPECT_TRUE(made->PointLabel_Visible());
            EXPECT_EQ(label->LinkedSeriesPoint(), made);
        } else {
            EXPECT_EQ(made->PointLabel(), nullptr);
            EXPECT_FALSE(made->PointLabel_Visible());
            // A hidden label is not kept aside either; the saved pre-shear label stays empty.
            EXPECT_EQ(list.SavedPreShearLabel(), nullptr);
        }
    }
}

} // namespace
