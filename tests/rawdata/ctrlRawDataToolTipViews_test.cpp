// The data tip: the recorded channels behind a series point previewed in the
// tool-tip window's two raw-data views, built once per set of points.
#include "model/DataGroupTestSupport.h"
#include "datafile/clsDataStream.h"
#include "rawdata/clsRawData.h"
#include "rawdata/ctrlRawData.h"
#include "rawdata/ctrlRawDataToolTipViews.h"
#include "rawdata/ctrlRawDataWidget.h"
#include "series/clsSeries.h"
#include "series/clsSeriesPoint.h"
#include "support/ShearCellFile.h"
#include "support/TestEnvironment.h"
#include "ui/frmToolTip.h"

#include <QLabel>
#include <QWindow>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

// Moves the tool-tip window's frame to the requested point shifted by the offsets (dx, dy), so the
// tip lands at x+dx, y+dy; the last argument is ignored.
void PlaceAtPoint(qint32 x, qint32 y, QWindow& window, qint32 dx, qint32 dy, qint32)
{
    window.setFramePosition(QPoint(x + dx, y + dy));
}

// Fixture that imports one shear-cell test file into the group session and flattens the points of
// its main graph for the data-tip tests.
class RawDataTip : public test::GroupSession {
protected:
    // The series points of a shear-cell test's main graph.
    QList<std::shared_ptr<clsSeriesPoint>> ShearPoints()
    {
        // Three shear stresses, each paired as (sigma, 1.2 + 0.55·sigma): 3 → 2.85, 4.5 → 3.675, 6
        // → 4.5.
        QList<test::ShearStress> shears;
        for (float sigma : {3.0F, 4.5F, 6.0F})
            shears.append({sigma, 1.2F + 0.55F * sigma});
        Import({{QStringLiteral("shear"), test::ShearCellTestFile(shears, {9.0F, 5.8F})}});
        QList<std::shared_ptr<clsSeriesPoint>> points;
        const auto group = Group(0);
        // Returns an empty list when the import yields no group or main graph, so each test's size
        // assertion fails instead of dereferencing null.
        if (!group || !group->GetMainGraph())
            return points;
        const clsSeriesList& list = group->GetMainGraph()->SeriesList();
        // Collects points across every series in list order, so points[0] is the first series'
        // first point.
        for (qint32 s = 0; s < list.count(); ++s) {
            const auto series = list.Series(s);
            for (qint32 i = 0; i < series->PointCount(); ++i)
                points.append(series->Point(i));
        }
        return points;
    }
};

} // namespace

TEST_F(RawDataTip, AShearPointPreviewsItsStressesOnceForTheSamePoints)
{
    const auto points = ShearPoints();
    ASSERT_GE(points.size(), 2);
    // The point's plot channels must match the channels the tip's model reports below, so the
    // preview draws the same variables as the point.
    const PointPlotVariables v = GetPointPlotVariables(*points[0]);
    EXPECT_TRUE(v.Ok);
    EXPECT_EQ(v.VarX, 14);
    EXPECT_EQ(v.VarY0, 17);
    EXPECT_EQ(v.VarY1, 16);
    EXPECT_FALSE(v.Shade);

    frmToolTip tip(&PlaceAtPoint);
    // The raw pointer is kept before ownership moves into the tip; it stays valid only as long as
    // the tip lives.
    auto owned = std::make_unique<ctrlRawDataToolTipViews>(&tip);
    ctrlRawDataToolTipViews* views = owned.get();
    tip.SetDataViews(std::move(owned));
    // Shows two points and expects a single preview build; the window must be visible even though
    // the call returns false.
    EXPECT_FALSE(tip.ToolTip_ShowData({points[0], points[1]}, 200, 150, -1, 0.0f, 0.0f));
    EXPECT_EQ(tip.PreviewBuildCount(), 1);
    ASSERT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.size(), QSize(500, 400));
    const std::shared_ptr<clsRawData> model = views->RawData();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->VarX(), 14);
    EXPECT_EQ(model->VarY1(0), 17);
    EXPECT_EQ(model->VarY1(1), 16);
    EXPECT_FALSE(model->ShowShadedData());
    EXPECT_TRUE(model->ShowRawDataAids());
    EXPECT_EQ(model->ColourBy(), 0);
    EXPECT_GT(model->CollDataSets_Selected()->Count(), 0);
    // The two views stack inside a 500 x 400 window with a one-pixel border: each is 498 x 199,
    // the top one at y = 1 and the lower one at y = 200.
    const QRect expected[] = {QRect(1, 1, 498, 199), QRect(1, 200, 498, 199)};
    for (qint32 i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ctrlRawDataWidget* view = views->View(i);
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(view->geometry(), expected[i]);
        // Only the top view hides its X title, so the shared axis title appears once, under the
        // lower view.
        EXPECT_EQ(view->RawData().HideXTitle(), i == 0);
        EXPECT_TRUE(view->RawData().HideOverview());
        EXPECT_FALSE(view->RawData().ShowSecondaryY());
    }
    EXPECT_FALSE(tip.findChild<QLabel*>(QStringLiteral("lblDrawing"))->isVisible());
    // Lets pending paint events run so the grab below captures the drawn views.
    QApplication::processEvents();
    EXPECT_TRUE(tip.grab().save(test::TestOutputDir() + QStringLiteral("/rawdata-datatip.png")));

    // The same points in another order build nothing; the views keep their model.
    tip.ToolTip_ShowData({points[1], points[0]}, 220, 160, -1, 0.0f, 0.0f);
    EXPECT_EQ(tip.PreviewBuildCount(), 1);
    EXPECT_EQ(views->RawData(), model);
    // Other points build a new preview.
    tip.ToolTip_ShowData({points[0]}, 220, 160, -1, 0.0f, 0.0f);
    EXPECT_EQ(tip.PreviewBuildCount(), 2);
    EXPECT_NE(views->RawData(), model);
    // A hide forgets the points: the same points build again.
    tip.ToolTipHide();
    tip.ToolTip_ShowData({points[0]}, 220, 160, -1, 0.0f, 0.0f);
    EXPECT_EQ(tip.PreviewBuildCount(), 3);

    // The session clear empties it.
    tip.Master_ClearSession();
    EXPECT_FALSE(views->RawData());
    EXPECT_FALSE(views->View(0)->RawData().QGraphMain() == nullptr);
}

TEST_F(RawDataTip, APointWithoutItsChannelsShowsNoWindow)
{
    const auto points = ShearPoints();
    ASSERT_GE(points.size(), 1);
    frmToolTip tip(&PlaceAtPoint);
    tip.SetDataViews(std::make_unique<ctrlRawDataToolTipViews>(&tip));
    // A point without values, then one whose step lacks the shear stress.
    auto empty = std::make_shared<clsSeriesPoint>();
    tip.ToolTip_ShowData({empty}, 10, 10, -1, 0.0f, 0.0f);
    EXPECT_FALSE(tip.isVisible());
    const auto dataSet = points[0]->DataPoint(0)->DataSet();
    ASSERT_TRUE(dataSet);
    // Marking channel 16 unavailable on the point's data set makes the plot-variable lookup fail,
    // which the next assertion checks.
    dataSet->DataStream(16)->Available(false);
    ASSERT_FALSE(GetPointPlotVariables(*points[0]).Ok);
    tip.ToolTip_ShowData({points[0]}, 10, 10, -1, 0.0f, 0.0f);
    EXPECT_FALSE(tip.isVisible());
    // Both rejected attempts raised the build count, so the count tracks attempts rather than
    // shown windows.
    EXPECT_EQ(tip.PreviewBuildCount(), 2);
}
