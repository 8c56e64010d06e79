// The hopper panel's flow-function graph over imported shear-cell files: one
// point per shear-cell series at its (major principal stress, unconfined
// yield stress), grouped by the pre-shear stress, drawn on the panel's own
// canvas over the whole page.
#include "analyses/ctrlShearCellAnalysis.h"
#include "canvas/ctrlGCanvas.h"
#include "foundation/modGeneral.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphText.h"
#include "model/clsDataPoint.h"
#include "model/clsDataPointList.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "settings/ISessionServices.h"
#include "support/TestEnvironment.h"
#include "HopperTestSupport.h"

#include <QDir>
#include <QImage>

#include <cmath>

namespace sorvala::test {
namespace {

// Pixels of the image that are not white.
qint64 InkedPixels(const QImage& image)
{
    qint64 inked = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            inked += (line[x] & 0xFFFFFFu) != 0xFFFFFFu;
    }
    return inked;
}

class FlowFunctionGraph : public HopperSession {};

TEST_F(FlowFunctionGraph, OnePointPerShearCellSeriesGroupedByPreShear)
{
    struct Case {
        const char* name;
        QList<float> sigmas;
        bool withTimed; // a timed shear-cell series, which is no flow-function point
    };
    const Case cases[] = {{"two", {4.0F, 8.0F}, false}, {"three and a timed one", {3.0F, 6.0F, 9.0F}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearSession();
        QStringList files;
        for (const float sigma : c.sigmas)
            files << ShearFile(QStringLiteral("s%1").arg(static_cast<int>(sigma)), sigma);
        if (c.withTimed)
            files << Timed(QStringLiteral("timed"), 9.0F);
        ASSERT_TRUE(ImportAll(files));
        const QList<clsSeries*> shear = SeriesOfType(33);
        ASSERT_EQ(shear.size(), c.sigmas.size());
        const qint32 sessionPoints = Services().DataPointList()->count();

        ctrlShearCellAnalysis panel;
        panel.BuildFlowFunctionGraph();
        ASSERT_TRUE(panel.FlowFunctionGraph());
        clsGraph& graph = *panel.FlowFunctionGraph();
        EXPECT_TRUE(graph.GraphIsManual());
        ASSERT_EQ(graph.SeriesList().count(), 1);
        const auto flow = graph.SeriesList().SeriesCollection().first();
        EXPECT_EQ(flow->SeriesName(), QStringLiteral("Flow Function"));
        ASSERT_EQ(flow->PointCount(), shear.size());
        for (const clsSeries* s : shear) {
            const QString group = SingleToText(s->SCPreShear_NormalStress());
            SCOPED_TRACE(group.toStdString());
            ASSERT_TRUE(s->MPS_OK() && s->UYS_OK());
            qint32 found = 0;
            for (const auto& point : flow->PointCollection()) {
                if (point->GroupIDStr() != group)
                    continue;
                ++found;
                ASSERT_EQ(point->DataPointCount(), 1);
                const auto value = point->DataPoint(0);
                EXPECT_EQ(value->DataPointValueType(), clsDataPoint::KindUserValue);
                EXPECT_FLOAT_EQ(value->ZZ_X(), s->MPS());
                EXPECT_FLOAT_EQ(value->ZZ_Y(), s->UYS());
                EXPECT_EQ(value->ZZ_Label(), QStringLiteral("Flow Function"));
            }
            EXPECT_EQ(found, 1);
        }
        // The user values join no list of the session, so no session file holds them.
        EXPECT_EQ(Services().DataPointList()->count(), sessionPoints);
    }
}

TEST_F(FlowFunctionGraph, DrawnOverThePageWithFixedAxesAndAgainOnEachCall)
{
    ASSERT_TRUE(ImportAll({ShearFile(QStringLiteral("s3"), 3.0F), ShearFile(QStringLiteral("s6"), 6.0F),
                           ShearFile(QStringLiteral("s9"), 9.0F)}));
    ctrlShearCellAnalysis panel;
    panel.BuildFlowFunctionGraph();
    ctrlGCanvas& canvas = panel.FlowFunctionCanvas();
    clsGraph& graph = *panel.FlowFunctionGraph();
    EXPECT_EQ(canvas.PassCount(), 1);
    EXPECT_FALSE(canvas.GraphicsOpen());

    // The page picture has the paper's shape at 96 dots per inch.
    const QImage first = canvas.picBox();
    const double perMM = 96.0 / 25.4;
    EXPECT_NEAR(first.width(), Services().PaperWidthMM() * perMM, 1.0);
    EXPECT_NEAR(first.height(), Services().PaperHeightMM() * perMM, 1.0);
    EXPECT_GT(InkedPixels(first), 1000);
    QDir().mkpath(TestOutputDir());
    EXPECT_TRUE(first.save(TestOutputDir() + QStringLiteral("/flow-function.png")));
    for (const auto& range : {graph.X1Range(), graph.Y1Range()}) {
        EXPECT_FLOAT_EQ(range->Min(), 0.0F);
        EXPECT_FLOAT_EQ(range->Max(), 20.0F);
    }
    EXPECT_EQ(graph.X1TitleText()->Value(), QStringLiteral("Major Principal Stress (kPa)"));
    EXPECT_EQ(graph.Y1TitleText()->Value(), QStringLiteral("Unconfined Yield Stress (kPa)"));

    // A second call draws again: nothing is left marking a drawing as running.
    panel.DrawFlowFunctionGraph(0);
    EXPECT_EQ(canvas.PassCount(), 2);
    EXPECT_EQ(canvas.picBox(), first);

    // The axis titles are part of the picture: without them it has less ink.
    graph.X1TitleText()->TextAuto(false);
    graph.X1TitleText()->TextValue(QString());
    graph.Y1TitleText()->TextAuto(false);
    graph.Y1TitleText()->TextValue(QString());
    panel.DrawFlowFunctionGraph(0);
    EXPECT_EQ(canvas.PassCount(), 3);
    EXPECT_LT(InkedPixels(canvas.picBox()), InkedPixels(first));
}

} // namespace
} // namespace sorvala::test
