// The recording device used by the drawing tests: what it records, in millimetres.
#include "support/RecordingPaintDevice.h"

#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "support/CanvasTestSupport.h"

#include <gtest/gtest.h>

using namespace sorvala;
using test::RecordingCanvas;

TEST(RecordingPaintDevice, RecordsShapesAndTextInMillimetres)
{
    test::FixedTextMeasurer fixed;
    // Text sizes come from the fixed measurer, so the text box checked below has set sizes.
    RecordingCanvas canvas(10.0, &fixed);
    QPainter& painter = canvas.painter();
    painter.setPen(QPen(Qt::red, 0.2));
    painter.setBrush(Qt::blue);
    painter.drawRect(QRectF(10.0, 20.0, 30.0, 5.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(50.0, 60.0), QPointF(40.0, 70.0));
    clsGDIBrush fill;
    fill.DrawRectangle(canvas.dc(), clsAreaSg(1.0f, 2.0f, 3.0f, 4.0f));
    clsGDIFont font;
    font.DrawTextTickY2(canvas.dc(), QStringLiteral("Ab"), 15.0f, 40.0f);

    const auto& shapes = canvas.Shapes();
    // At least three shapes are needed: the rectangle, the line, and whatever the brush's
    // DrawRectangle records, whose last shape is the one checked.
    ASSERT_GE(shapes.size(), 3);
    EXPECT_EQ(shapes[0].Bounds, QRectF(10.0, 20.0, 30.0, 5.0));
    EXPECT_EQ(shapes[0].PenColour, QColor(Qt::red));
    EXPECT_EQ(shapes[0].BrushColour, QColor(Qt::blue));
    EXPECT_EQ(shapes[1].Kind, QStringLiteral("line"));
    // The line runs leftward and downward, yet its bounds are recorded normalised: left 40, top
    // 60, width 10, height 10.
    EXPECT_EQ(shapes[1].Bounds, QRectF(40.0, 60.0, 10.0, 10.0));
    // NoBrush was set before the line, so no fill colour is recorded for it.
    EXPECT_FALSE(shapes[1].BrushColour.isValid());
    EXPECT_NEAR(shapes.last().Bounds.left(), 1.0, 1e-4);
    EXPECT_NEAR(shapes.last().Bounds.bottom(), 6.0, 1e-4);

    const auto& texts = canvas.Texts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].Text, QStringLiteral("Ab"));
    EXPECT_NEAR(texts[0].Box().left(), 15.0, 1e-3);
    // The box's left is the x passed in, and its top lies 2.5 above the y passed in.
    EXPECT_NEAR(texts[0].Box().top(), 40.0 - 2.5, 1e-3);
    EXPECT_EQ(texts[0].Angle, 0.0);
    EXPECT_GT(texts[0].Width, 0.0);
}
