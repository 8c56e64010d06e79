// The curves a series draws beside its points: Mohr circles, yield loci,
// friction-angle lines and trend lines.
#include "series/clsSeries.h"

#include "drawing/GdiTypes.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIPen.h"
#include "foundation/clsSeriesAnalysis_Fit.h"
#include "foundation/modMaths.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphSetup.h"

#include <cmath>

namespace sorvala {

namespace {

// This is the sample count for curved fits. The span from a to b is split into 99 equal steps.
constexpr qint32 kCurvePoints = 100;

} // namespace

// Up to two circles are drawn, each only when its show switch and its done flag are both set.
// Centre and radius are graph values, placed through the series' axis.
void clsSeries::SCDrawMohrData(const DrawingContext& dc, float tScale, clsGDIPen& pen,
                               const clsGraphSetup& setup) const
{
    Q_UNUSED(tScale)
    auto circle = [&](bool shown, bool done, float centre, float radius) {
        if (!shown || !done)
            return;
        // The box of the whole circle, corner by corner: unequal axis scales
        // draw it as a half ellipse.
        float x1 = 0.0F;
        float y1 = 0.0F;
        float x2 = 0.0F;
        float y2 = 0.0F;
        // Example: centre 50 and radius 20 give the graph corners (30, 20) and (70, -20). Width
        // and height are the page differences between the corners.
        setup.GraphXYToPage(centre - radius, radius, m_PrimaryAxis, x1, y1);
        setup.GraphXYToPage(centre + radius, -radius, m_PrimaryAxis, x2, y2);
        const clsAreaSg box(x1, y1, x2 - x1, y2 - y1);
        // The line width is 60% of the pen width, the same as the trend lines below.
        pen.DrawArc(dc, box, 0.6F * pen.PenWidth());
    };
    circle(SCShowMohr1(), m_SCMohr1Done, m_SCCenterX1, m_SCRad1);
    circle(SCShowMohr2(), m_SCMohr2Done, m_SCCenterX2, m_SCRad2);
}

void clsSeries::LineDrawMohrData(const DrawingContext& dc, float tScale, clsGDIPen& pen, const clsGraphSetup& setup)
{
    const float width = 0.6F * pen.PenWidth();
    // Type 33 draws the yield locus and up to two angle lines; type 34 draws a single fit.
    if (m_AnalysisTypeID == 33) {
        if (SCShowYieldLoci())
            DrawTrendLine(dc, tScale, pen, setup, m_Trendline.get(), width);
        // One straight line through the origin serves both angles.
        std::unique_ptr<clsSeriesAnalysis_Fit> line;
        // The fit is made on first use, and the second angle only overwrites its coefficients.
        auto angleLine = [&](float degrees) {
            if (!line)
                line = std::make_unique<clsSeriesAnalysis_Fit>();
            // The intercept is 0 and the slope is the tangent of the angle. Example: 30 degrees
            // gives a slope of about 0.577.
            line->SetCoeffs_2(0.0F, std::tan(degrees * kSinglePi / 180.0F));
            DrawTrendLine(dc, tScale, pen, setup, line.get(), width);
        };
        if (SCShowAIF_Effective() && AIF_Effective_OK() != 0)
            angleLine(AIF_Effective());
        if (SCShowAIF_Steady() && AIF_Steady_OK() != 0)
            angleLine(AIF_Steady());
    } else if (m_AnalysisTypeID == 34) {
        if (SCShowYieldLoci()) {
            // When the chosen fit is null, DrawTrendLine falls back to m_Trendline.
            const auto& fit = SCShowYieldLoci_ForceThroughOrigin() ? m_WallFrictionFit : m_Trendline;
            DrawTrendLine(dc, tScale, pen, setup, fit.get(), width);
        }
    }
}

void clsSeries::DrawTrendLine(const DrawingContext& dc, float tScale, clsGDIPen& pen, const clsGraphSetup& setup,
                              const clsSeriesAnalysis_Fit* tFit, float tWidth)
{
    Q_UNUSED(tScale)
    const clsSeriesAnalysis_Fit* fit = tFit ? tFit : m_Trendline.get();
    // A fit that failed has only zero coefficients: drawing it would show a
    // line the data never gave.
    if (!fit || !fit->HasCurve())
        return;
    const auto range = SeriesRangeX();
    // The span is widened to include 0 so that lines through the origin reach it. Example: 5..40
    // gives 0..40, and -10..-2 gives -10..0.
    const float a = std::min(range->Min(), 0.0F);
    const float b = std::max(range->Max(), 0.0F);
    auto toPage = [&](float x) {
        return PointF{setup.GraphXToPage(x), setup.GraphYToPage(fit->Fx(x), m_PrimaryAxis)};
    };
    // An order-2 fit is drawn straight, so its two end points are enough.
    if (fit->Order() == 2) {
        const PointF p1 = toPage(a);
        const PointF p2 = toPage(b);
        pen.DrawLine(dc, p1.X, p1.Y, p2.X, p2.Y, tWidth);
        return;
    }
    QList<PointF> points;
    points.reserve(kCurvePoints);
    const float step = (b - a) / static_cast<float>(kCurvePoints - 1);
    for (qint32 i = 0; i < kCurvePoints; ++i) {
        // The last sample is set to b exactly, so that rounding in step*99 cannot stop the curve
        // short of the end.
        const float x = i == kCurvePoints - 1 ? b : a + step * static_cast<float>(i);
        points.append(toPage(x));
    }
    pen.DrawLines(dc, points, 0, kCurvePoints, true, tWidth);
}

} // namespace sorvala
