/*
 * Tests the canvas inside its real window. DrawPage runs one screen pass (StartPrint, world
 * transform, drawing, EndPrint) so there is a page to show. Selection outlines, handles, circles
 * and lines are then drawn as feedback over it and checked in a screenshot. Further tests check
 * the message panel that covers the picture, the vertical scroll bar that moves the picture
 * without a new pass, and in-place label editing through the window's edit box, including trimming
 * on commit and keeping the text on cancel.
 */
#include "canvas/ctrlGCanvasWidget.h"

#include "app/clsApplication.h"
#include "settings/modGlobals.h"
#include "drawing/DrawingContext.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIPen.h"
#include "canvas/ctrlGCanvas.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "support/ScopedSettingsFolder.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace sorvala;

namespace {

// A page: a frame, a plot area and a few marks, in page millimetres.
void DrawPage(ctrlGCanvas& canvas)
{
    clsAreaSg page;
    DrawingContext* dc = nullptr;
    QString name;
    qint32 width = 0;
    // ASSERT_TRUE returns from this void helper on failure, so the caller continues with no page
    // drawn.
    ASSERT_TRUE(canvas.StartPrint(ctrlGCanvas::kTargetScreen, page, clsAreaSg(), dc, name, width));
    // Fits the 297 mm width of an A4 landscape page to the picture's width in millimetres.
    const float scale = page.Width() / 297.0f;
    canvas.GDISetWorldTransforms(0, 0, scale);
    QPainter& p = dc->Painter();
    p.fillRect(QRectF(20, 20, 257, 170), QColor(235, 240, 250));
    p.setPen(QPen(Qt::black, 0.5));
    p.drawRect(QRectF(20, 20, 257, 170));
    for (int i = 0; i < 10; ++i)
        p.drawEllipse(QPointF(40 + i * 22, 160 - i * 12), 2, 2);
    canvas.EndPrint(ctrlGCanvas::kTargetScreen);
}

} // namespace

TEST(ctrlGCanvasWidget, ShowsThePageWithFeedback)
{
    test::ScopedSettingsFolder settings;
    App();
    ctrlGCanvasWidget widget;
    widget.resize(800, 600);
    widget.show();
    QApplication::processEvents();
    ctrlGCanvas& canvas = widget.Canvas();
    // The picture widget is placed wherever the canvas's picture rectangle says.
    EXPECT_EQ(widget.picDraw()->geometry(), canvas.PictureRect().toRect());
    EXPECT_FALSE(widget.lblInfo()->isVisible());
    EXPECT_FALSE(widget.txtEdit()->isVisible());
    EXPECT_FALSE(widget.scrVScroll()->isVisible());

    DrawPage(canvas);
    // A selected label: its outline and eight handles, a linked point's circle.
    const float k = canvas.CurrentScaleFactor();
    const clsAreaSg label(60, 40, 50, 20);
    canvas.DrawAreaEx(label, 1, true, false);
    clsAreaSg screen;
    screen.SetScreenFromPage(label, canvas);
    for (float x : {screen.Left(), screen.MiddleX(), screen.Right()})
        for (float y : {screen.Top(), screen.MiddleY(), screen.Bottom()})
            if (x != screen.MiddleX() || y != screen.MiddleY())
                canvas.DrawHandle(x, y, true, 0.6f);
    canvas.DrawHandle_Circle(40 * k, 160 * k, false, 3.0f);
    canvas.DrawLine(150, 60, 220, 120);

    const QImage shot = widget.grab().toImage();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("canvas-feedback.png"));
    ASSERT_TRUE(shot.save(path));
    const QString shown = test::TestOutputDir() + QStringLiteral("/canvas-feedback.png");
    QFile::remove(shown);
    QFile::copy(path, shown);

    // The top-left handle is black in the shot of the window.
    const double perMM = widget.logicalDpiY() / 25.4 * shot.devicePixelRatio();
    const QPointF origin = canvas.PictureRect().topLeft() * shot.devicePixelRatio();
    const QPoint handle = (origin + QPointF(screen.Left(), screen.Top()) * perMM).toPoint();
    EXPECT_EQ(shot.pixelColor(handle), QColor(Qt::black));
    const QPoint inside = (origin + QPointF(screen.MiddleX(), screen.MiddleY()) * perMM).toPoint();
    // The label's centre shows DrawPage's plot fill, because a hollow outline leaves its inside
    // untouched.
    EXPECT_EQ(shot.pixelColor(inside), QColor(235, 240, 250));

    // The message panel covers the picture and goes again.
    canvas.ShowMsg(QStringLiteral("Updating Graph..."));
    EXPECT_TRUE(widget.picMsg()->isVisible());
    EXPECT_EQ(widget.picMsg()->geometry(), widget.picDraw()->geometry());
    EXPECT_EQ(widget.lblMsg()->text(), QStringLiteral("Updating Graph..."));
    // Painted, the panel shows the canvas's message picture: the corner away
    // from the label has the picture's colour.
    const QImage panelShot = widget.picMsg()->grab().toImage();
    const QImage& background = canvas.MessageBackground();
    ASSERT_FALSE(background.isNull());
    EXPECT_EQ(panelShot.pixelColor(2, 2), background.pixelColor(2, 2));
    // This rules out the panel matching only because the message picture happens to equal the
    // window colour.
    EXPECT_NE(background.pixelColor(2, 2), widget.picMsg()->palette().window().color());
    canvas.ShowMsg(QString());
    EXPECT_FALSE(widget.picMsg()->isVisible());
}

TEST(ctrlGCanvasWidget, ScrollBarMovesThePictureWithoutAPass)
{
    test::ScopedSettingsFolder settings;
    App();
    ctrlGCanvasWidget widget;
    widget.resize(800, 400);
    widget.show();
    ctrlGCanvas& canvas = widget.Canvas();
    // A portrait page fitted to the width of an 800 by 400 window is taller than the window, so
    // the bar must appear.
    canvas.Orientation(1);
    canvas.ForceFitToWidth(true);
    ASSERT_TRUE(widget.scrVScroll()->isVisible());
    EXPECT_EQ(widget.scrVScroll()->maximum(), canvas.ScrollBarMaximum());
    EXPECT_GT(widget.scrVScroll()->maximum(), 0);
    DrawPage(canvas);
    // The image's cache key stands for the drawn page. Comparing it after scrolling shows that no
    // new image was made.
    const qint64 page = canvas.picBox().cacheKey();
    int resized = 0;
    QObject::connect(&canvas, &ctrlGCanvas::PictureResized, [&resized] { ++resized; });

    widget.scrVScroll()->setValue(120);
    EXPECT_EQ(widget.picDraw()->y(), -120);
    EXPECT_EQ(widget.picDraw()->height(), canvas.PictureRect().toRect().height());
    EXPECT_EQ(canvas.picBox().cacheKey(), page);
    EXPECT_EQ(resized, 0);
    // No pass is left open by scrolling.
    EXPECT_FALSE(canvas.GraphicsOpen());

    // Back to the page's own shape: no bar, the page centred.
    canvas.ForceFitToWidth(false);
    EXPECT_FALSE(widget.scrVScroll()->isVisible());
    EXPECT_EQ(widget.picDraw()->y(), 0);
    EXPECT_GT(widget.picDraw()->x(), 0);
}

// A label edited in place through the window's edit box: the box covers the
// label on the picture, starts with its text at 10 points, and on the stop the
// label takes the trimmed text (or keeps its own on a cancel) and the box hides.
TEST(ctrlGCanvasWidget, EditsALabelInPlace)
{
    test::ScopedSettingsFolder settings;
    App();
    ctrlGCanvasWidget widget;
    widget.resize(800, 600);
    widget.show();
    QApplication::processEvents();
    ctrlGCanvas& canvas = widget.Canvas();
    DrawPage(canvas);
    const float k = canvas.CurrentScaleFactor();
    // Logical pixels per millimetre. The edit box's geometry is in logical pixels, and the label's
    // area is in page millimetres times k.
    const double perMM = widget.logicalDpiY() / 25.4;
    QPlainTextEdit& box = *widget.txtEdit();

    clsGraphLabel label;
    *label.AreaPage() = clsAreaSg(60, 40, 50, 20);
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        label.Text()->TextValue(QStringLiteral("Old"));
        label.EditStart(canvas, widget);
        QApplication::processEvents();
        EXPECT_TRUE(box.isVisible());
        EXPECT_TRUE(gLabelEditingActive);
        EXPECT_EQ(box.toPlainText(), QStringLiteral("Old"));
        EXPECT_DOUBLE_EQ(box.font().pointSizeF(), 10.0);
        // The box covers the label: at k = 1 and 96 DPI, 60 mm across is 226.8 pixels.
        EXPECT_NEAR(box.x(), 60 * k * perMM, 1.0);
        EXPECT_NEAR(box.y(), 40 * k * perMM, 1.0);
        EXPECT_NEAR(box.width(), 50 * k * perMM, 1.0);
        EXPECT_NEAR(box.height(), 20 * k * perMM, 1.0);
        EXPECT_NEAR(widget.Left(), 60 * k, 1.0 / perMM); // read back in picture millimetres
        box.selectAll();
        // Leading spaces and a trailing tab test trimming: a commit stores "New words", while a
        // cancel keeps "Old".
        box.insertPlainText(QStringLiteral("  New words \t"));
        label.EditStop(widget, cancel);
        QApplication::processEvents();
        EXPECT_FALSE(box.isVisible());
        EXPECT_FALSE(gLabelEditingActive);
        EXPECT_EQ(label.Text()->TextValue(), cancel ? QStringLiteral("Old") : QStringLiteral("New words"));
    }
}
