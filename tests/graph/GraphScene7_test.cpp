// Review scene 7: page objects and interaction. A line graph with a free label
// (border, fill, arrowed leader line), a free arrow line and a point label, all
// selected, with a drag of the label in progress. The feedback the canvas holds
// over its page image is painted over the scene, as the window shows it, and the
// picture is written to test-output/graph-scene-7.png for people to look at.
#include "PageObjectTestSupport.h"

#include "drawing/clsGDIPen.h"
#include "foundation/modGeneral.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphLine.h"
#include "graph/clsGraphText.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "support/ScopedSettingsFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace sorvala;

TEST(GraphScene7, PageObjectsSelectedWithADragInProgress)
{
    test::ScopedSettingsFolder settings;
    // Ten picture pixels a millimetre.
    test::PageObjectFakeView view;
    view.Dpi = 254.0;
    view.Size = QSizeF(2000.0, 1400.0);
    ctrlGCanvas canvas;
    canvas.SetView(&view);
    canvas.ForceAspect(false);

    clsGraph graph;
    auto series = graph.SeriesList().AddSeries(QStringLiteral("Sample"), QStringLiteral("Sample"), &graph);
    series->SeriesNameUserDefined(QStringLiteral("Sample"));
    series->SeriesNameFromDefault(false);
    std::shared_ptr<clsSeriesPoint> labelled;
    for (int i = 0; i <= 10; ++i) {
        auto point = std::make_shared<clsSeriesPoint>();
        point->SetPointValuesX_Shifted(static_cast<float>(i), 0.0f);
        point->SetPointValuesY_Shifted(static_cast<float>(i * (10 - i)), 0.0f);
        point->Dirty(false);
        series->AppendPoint(point);
        if (i == 5)
            labelled = point;
    }
    // Shown as the point's menu shows it: the drawing makes the label, gives
    // it the point's value and places it beside the point.
    labelled->PointLabel_Visible(true);
    // The points hold their values: nothing to rebuild or recalculate.
    for (qint32 i = 0; i < clsGraph::kSetupChangedCount; ++i)
        graph.SetupChanged(i, false);

    qint32 position = 0;
    auto label = std::make_shared<clsGraphLabel>();
    label->Text()->TextValue(QStringLiteral("Peak of the run"));
    label->AreaPage()->SetValues(120, 35, 0, 0);
    label->LineAllowed(true);
    label->LineVisible(true);
    ASSERT_TRUE(label->Line());
    label->Line()->XPageEnd(95);
    label->Line()->YPageEnd(60);
    graph.VectorAdd(label, position);
    auto arrow = std::make_shared<clsGraphLine>();
    arrow->LinePen()->AllowArrows(true);
    arrow->LinePen()->EndArrow(1);
    arrow->LinePen()->PenWidth(0.5f);
    arrow->XPageStart(40);
    arrow->YPageStart(110);
    arrow->XPageEnd(70);
    arrow->YPageEnd(90);
    graph.VectorAdd(arrow, position);

    clsAreaSg page;
    DrawingContext* dc = nullptr;
    QString name;
    qint32 width = 2000;
    // The pass is opened as a data group opens it: with the paper as the
    // graph rectangle, which labels fitting themselves to the page keep to.
    const clsAreaSg paper(0, 0, canvas.PictureWidthMM(), canvas.PictureHeightMM());
    ASSERT_TRUE(canvas.StartPrint(ctrlGCanvas::kTargetScreen, page, paper, dc, name, width));
    canvas.GDISetWorldTransforms(0, 0, 1.0f);
    graph.GCanvas(&canvas);
    graph.SetGraphLocation(10, 10, 180, 120);
    graph.DrawGraph(*dc, 1.0f, false);
    canvas.EndPrint(ctrlGCanvas::kTargetScreen);
    const std::shared_ptr<clsGraphLabel> pointLabel = labelled->PointLabel();
    ASSERT_TRUE(pointLabel);
    EXPECT_EQ(pointLabel->Text()->TextValue(), FormatAutoDecimals(25.0f));

    // The value is written on the page 1 mm right of and 3 mm below the
    // point's marker: dark text pixels there (the curve is red, the grid
    // light grey), read from the page image without the overlay.
    const clsAreaSg& marker = *labelled->AreaPage();
    const QImage& pageImage = canvas.picBox();
    qint32 textPixels = 0;
    for (int px = int((marker.Left() + 1.0f) * 10); px < int((marker.Left() + 8.0f) * 10); ++px)
        for (int py = int((marker.Top() + 3.0f) * 10); py < int((marker.Top() + 8.0f) * 10); ++py) {
            const QColor c = pageImage.pixelColor(px, py);
            textPixels += std::max({c.red(), c.green(), c.blue()}) < 100 ? 1 : 0;
        }
    EXPECT_GT(textPixels, 20) << "the point label's text is not drawn";

    // Selected as the canvas selects them, and their marks drawn.
    for (const std::shared_ptr<IPageObject>& object :
         std::initializer_list<std::shared_ptr<IPageObject>>{label, arrow, pointLabel}) {
        graph.SelectedObjects_Add(object);
        object->Draw_Selected(canvas);
    }
    EXPECT_EQ(graph.SelectedObjects_Count(), 3);
    // Dragging the label by its body, 13.3 mm right and 7.1 mm down so far.
    float x = 125, y = 38, gx = 0, gy = 0;
    qint32 handle = 0;
    label->DragStart(x, y, gx, gy, handle);
    float mx = x + 13.3f, my = y + 7.1f;
    label->DragMid(mx, my, gx, gy);
    label->Draw_Dragged(canvas);

    const auto shapes = canvas.FeedbackShapes();
    qint32 outlines = 0, dotted = 0;
    for (const CanvasFeedbackShape& s : shapes) {
        if (s.ShapeKind == CanvasFeedbackShape::AreaOutline)
            ++(s.Dotted ? dotted : outlines);
    }
    EXPECT_GE(outlines, 1); // the dragged box
    EXPECT_GE(dotted, 1);   // and its text rectangle

    const QRectF picture = canvas.PictureRect();
    QImage scene(picture.size().toSize(), QImage::Format_ARGB32);
    scene.fill(Qt::white);
    {
        QPainter painter(&scene);
        canvas.PaintPicture(painter);
    }
    const QString dir = QStringLiteral(SORVALA_TEST_OUTPUT_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(scene.save(dir + QStringLiteral("/graph-scene-7.png")));
    // The page's corner is the page's: no mark of an unplaced object there.
    for (int px = 0; px < 20; ++px)
        for (int py = 0; py < 20; ++py)
            ASSERT_EQ(scene.pixelColor(px, py), QColor(Qt::white)) << px << ", " << py;
    // The point label's handles stand round its text.
    const clsAreaSg& labelBox = *pointLabel->AreaPage();
    EXPECT_GT(labelBox.Width(), 1.0f);
    EXPECT_GT(labelBox.Height(), 1.0f);
    EXPECT_NEAR(labelBox.Left(), marker.Left() + 1.0f, 1e-4);
    EXPECT_NEAR(labelBox.Top(), marker.Top() + 3.0f, 1e-4);
    // Something was drawn inside the label's box (text, fill or border).
    const clsAreaSg& box = *label->AreaPage();
    qint32 inked = 0;
    for (int px = int(box.Left() * 10); px < int(box.Right() * 10); px += 3)
        for (int py = int(box.Top() * 10); py < int(box.Bottom() * 10); py += 3)
            inked += scene.pixelColor(px, py) != QColor(Qt::white) ? 1 : 0;
    EXPECT_GT(inked, 0);

    // Dropped: the box lands on the 2 mm grid.
    label->DragStop(mx, my, gx, gy);
    EXPECT_FLOAT_EQ(std::fmod(label->AreaPage()->Left(), 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(std::fmod(label->AreaPage()->Top(), 2.0f), 0.0f);
    graph.Master_ClearSession();
    canvas.Master_ClearSession();
}
