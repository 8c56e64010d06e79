// The page canvas's window under a real mouse and keyboard (offscreen): a drag
// draws the page once, a double-click edits a label in its box, and the
// pointer shapes.
#include "canvas/ctrlGCanvasWidget.h"

#include "app/clsApplication.h"
#include "settings/modGlobals.h"
#include "drawing/DrawingContext.h"
#include "canvas/ICanvasDataGroupObject.h"
#include "drawing/IPageObject.h"
#include "drawing/clsAreaSg.h"
#include "canvas/ctrlGCanvas.h"
#include "foundation/MlStringModule.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>

using namespace sorvala;

namespace {

// A box on the page that moves by the distance of its drag.
class MovingBox : public IPageObject {
public:
    // The area is held through a shared pointer, so AreaPage hands the canvas the same rectangle
    // the test later reads through Area, and a drag's move is seen in both.
    explicit MovingBox(clsAreaSg area) : Area(std::make_shared<clsAreaSg>(area)) {}
    qint32 ObjectType() const override { return PageObjectType::Table; }
    bool Selected() const override { return m_Selected; }
    void Selected(bool value) override { m_Selected = value; }
    bool CanBeSelected() const override { return true; }
    bool CanBeDragged() const override { return true; }
    bool CanBeResized() const override { return false; }
    bool CanBeAligned() const override { return true; }
    std::shared_ptr<clsAreaSg> AreaPage() const override { return Area; }
    // Hit test against the canvas's last pointer position in page millimetres. On a hit it reports
    // the object's own type and handle 0, so the canvas treats the press as a move, not a resize.
    // The three unnamed outputs are left as the caller passed them.
    bool HitVector(ctrlGCanvas& canvas, qint32& type, qint32&, qint32&, qint32&, qint32& handle) override
    {
        const QRectF r(Area->Left(), Area->Top(), Area->Width(), Area->Height());
        if (!r.contains(canvas.LastMouseXPage(), canvas.LastMouseYPage()))
            return false;
        type = ObjectType();
        handle = 0;
        return true;
    }
    // Only the start point is kept here. DragStop moves the box once, by stop minus start: a start
    // at (60, 60) and a stop at (67.5, 64.2) moves Left from 50 to 57.5 and Top from 50 to 54.2.
    void DragStart(float& x, float& y, float&, float&, qint32&) override
    {
        m_StartX = x;
        m_StartY = y;
    }
    // Intermediate moves are only counted, so the test can check that they reached the object
    // without the box having moved yet.
    void DragMid(float&, float&, float&, float&) override { ++Mids; }
    void DragStop(float& x, float& y, float&, float&) override
    {
        Area->Left(Area->Left() + x - m_StartX);
        Area->Top(Area->Top() + y - m_StartY);
    }
    void Draw_Dragged(ctrlGCanvas&) override {}
    // The selection outline goes through the canvas's own area feedback, which is what puts the
    // selection marks into the saved screenshot.
    void Draw_Selected(ctrlGCanvas& canvas) override { canvas.DrawAreaEx(*Area, 1, true, false); }
    bool MouseScroll(qint32&, QString&) override { return false; }
    void Draw(const DrawingContext& dc, float, ctrlGCanvas&) override
    {
        // The painter is already in page millimetres here, because PassingShown sets the world
        // transform before drawing the objects.
        dc.Painter().fillRect(QRectF(Area->Left(), Area->Top(), Area->Width(), Area->Height()), QColor(200, 220, 200));
    }

    std::shared_ptr<clsAreaSg> Area;
    qint32 Mids = 0;

private:
    bool m_Selected = false;
    float m_StartX = 0, m_StartY = 0;
};

// The shown graph: each redraw is one screen pass of the A4 page, drawing the
// page objects.
class PassingShown : public ICanvasDataGroupObject {
public:
    PassingShown(std::shared_ptr<clsGraph> graph, ctrlGCanvas& canvas) : m_Graph(std::move(graph)), m_Canvas(canvas) {}
    // A full screen pass, in the order the canvas needs: StartPrint, the world transform, drawing,
    // EndPrint. When StartPrint refuses, for instance while another pass is open, it returns false
    // and Passes does not grow, so Passes counts finished redraws only.
    bool UpdateScreen() override
    {
        clsAreaSg page;
        DrawingContext* dc = nullptr;
        QString name;
        qint32 width = 0;
        if (!m_Canvas.StartPrint(ctrlGCanvas::kTargetScreen, page, clsAreaSg(), dc, name, width))
            return false;
        ++Passes;
        // Maps the 297 mm width of an A4 landscape page onto the picture: a page 148.5 mm wide
        // gives a scale of 0.5.
        const float scale = page.Width() / 297.0f;
        m_Canvas.GDISetWorldTransforms(0, 0, scale);
        dc->Painter().setPen(QPen(Qt::black, 0.5));
        dc->Painter().drawRect(QRectF(10, 10, 277, 190));
        for (const auto& object : m_Graph->PageObjects())
            object->Draw(*dc, scale, m_Canvas);
        m_Canvas.EndPrint(ctrlGCanvas::kTargetScreen);
        return true;
    }
    // Kind 1 is one of the kinds for which the canvas keeps the linked graph (see
    // LinksTheShownObject), so hit tests reach the graph's page objects.
    qint32 ObjectType() const override { return 1; }
    std::shared_ptr<clsGraph> Graph() const override { return m_Graph; }
    bool PrintOut() override { return false; }
    qint32 Passes = 0;

private:
    std::shared_ptr<clsGraph> m_Graph;
    ctrlGCanvas& m_Canvas;
};

class CanvasWidgetMouseTest : public ::testing::Test {
protected:
    // The window must be exposed, waiting up to 60 seconds, before real mouse events can reach it.
    // One pass is run after linking so the canvas has a page rectangle and scale for the
    // conversions At relies on. Passes is then reset so each test counts only its own redraws.
    void SetUp() override
    {
        InitLanguageStrings();
        gCurrentLanguageId = 9;
        App();
        widget.resize(800, 600);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, 60000));
        widget.activateWindow();
        QApplication::processEvents();
        std::shared_ptr<clsGraph> linked = graph;
        canvas().LinkDataGroupObject(shown, linked);
        shown->UpdateScreen();
        shown->Passes = 0;
    }
    ctrlGCanvas& canvas() { return widget.Canvas(); }
    // A page position in the picture's logical pixels.
    QPoint At(float xPage, float yPage)
    {
        float x = 0, y = 0;
        // Convert_Page_Screen yields picture millimetres, and the logical DPI over 25.4 turns
        // those into logical pixels: at 96 DPI, 10 mm becomes 37.8, which rounds to 38.
        canvas().Convert_Page_Screen(xPage, yPage, x, y);
        const double perMM = widget.logicalDpiY() / 25.4;
        return QPointF(x * perMM, y * perMM).toPoint();
    }
    // The label gets its text and area before it is added to the graph. VectorAdd's index output
    // is not used.
    std::shared_ptr<clsGraphLabel> AddLabel(const QString& text, clsAreaSg area)
    {
        auto label = std::make_shared<clsGraphLabel>();
        label->Text()->TextValue(text);
        *label->AreaPage() = area;
        qint32 index = -1;
        graph->VectorAdd(label, index);
        return label;
    }

    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
    ctrlGCanvasWidget widget;
    std::shared_ptr<clsGraph> graph = std::make_shared<clsGraph>();
    std::shared_ptr<PassingShown> shown = std::make_shared<PassingShown>(graph, widget.Canvas());
};

} // namespace

TEST_F(CanvasWidgetMouseTest, ADragMovesTheBoxAndDrawsThePageOnceAtTheEnd)
{
    // The box spans 50 to 90 mm across and 50 to 80 mm down, so a press at page (60, 60) lands
    // inside it and selects it.
    auto box = std::make_shared<MovingBox>(clsAreaSg(50, 50, 40, 30));
    qint32 index = -1;
    graph->VectorAdd(box, index);
    QWidget* picture = widget.picDraw();
    const QPoint from = At(60, 60);
    // The offset is large enough that the later check of a move of more than 5 mm across holds at
    // common DPIs.
    const QPoint to = from + QPoint(37, 23);
    QTest::mousePress(picture, Qt::LeftButton, {}, from);
    EXPECT_EQ(canvas().MouseState(), 1);
    ASSERT_EQ(graph->SelectedObjects().size(), 1u);
    // Five steps give the canvas several move events. The first ones start the drag (state 2) and
    // the rest reach DragMid, but nothing is redrawn until the release.
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(picture, from + (to - from) * step / 5);
    EXPECT_EQ(canvas().MouseState(), 2);
    EXPECT_GE(box->Mids, 3);
    EXPECT_EQ(shown->Passes, 0);
    QTest::mouseRelease(picture, Qt::LeftButton, {}, to);
    EXPECT_EQ(shown->Passes, 1);
    // The box moved by the mouse distance in page millimetres.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const double perMM = widget.logicalDpiY() / 25.4;
    // The pixel positions are divided back into picture millimetres and then converted to page
    // millimetres. Their difference is the distance the box must have moved.
    canvas().Convert_Screen_Page(float(from.x() / perMM), float(from.y() / perMM), x0, y0);
    canvas().Convert_Screen_Page(float(to.x() / perMM), float(to.y() / perMM), x1, y1);
    EXPECT_NEAR(box->Area->Left(), 50 + (x1 - x0), 1e-3);
    EXPECT_NEAR(box->Area->Top(), 50 + (y1 - y0), 1e-3);
    EXPECT_GT(x1 - x0, 5.0f);

    // The page after the drag, with the box's selection marks.
    const QImage shot = widget.grab().toImage();
    const QString path = test::TestOutputDir() + QStringLiteral("/canvas-selection.png");
    // The old screenshot is removed first, so a failed save cannot leave a stale image behind.
    QFile::remove(path);
    EXPECT_TRUE(shot.save(path));
}

TEST_F(CanvasWidgetMouseTest, ADoubleClickEditsALabelInItsBox)
{
    auto label = AddLabel(QStringLiteral("Old"), clsAreaSg(60, 40, 30, 10));
    // Drawn once, the label takes the size of its text.
    shown->UpdateScreen();
    const clsAreaSg& area = *label->AreaPage();
    const QPoint onLabel = At(area.Left() + area.Width() / 2, area.Top() + area.Height() / 2);
    QWidget* picture = widget.picDraw();
    QPlainTextEdit& box = *widget.txtEdit();
    QStringList events;
    QObject::connect(&canvas(), &ctrlGCanvas::MouseDown, [&] { events << "down"; });
    QObject::connect(&canvas(), &ctrlGCanvas::MouseUp, [&] { events << "up"; });
    QObject::connect(&canvas(), &ctrlGCanvas::MouseDblClick, [&] { events << "double"; });
    // A hover over the page shows one of the canvas's own pointers.
    QTest::mouseMove(picture, At(200, 150));
    // A bitmap shape means the canvas set one of its own cursor images, not a standard Qt shape.
    EXPECT_EQ(picture->cursor().shape(), Qt::BitmapCursor);

    // The first round ends the edit with Escape and must keep the old text. The second ends it
    // with a click elsewhere on the picture and must take the new, trimmed text.
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        events.clear();
        // What the window system delivers of a double-click: press, release,
        // the double-click in place of the second press, release.
        QTest::mousePress(picture, Qt::LeftButton, {}, onLabel);
        QTest::mouseRelease(picture, Qt::LeftButton, {}, onLabel);
        QTest::mouseDClick(picture, Qt::LeftButton, {}, onLabel);
        QTest::mouseRelease(picture, Qt::LeftButton, {}, onLabel);
        QApplication::processEvents();
        EXPECT_EQ(events, (QStringList{"down", "up", "double", "up"}));
        ASSERT_TRUE(box.isVisible());
        EXPECT_TRUE(gLabelEditingActive);
        EXPECT_EQ(box.toPlainText(), QStringLiteral("Old"));
        EXPECT_EQ(box.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        const int startWidth = box.width();
        const int startHeight = box.height();
        const int half = picture->width() / 2;
        box.moveCursor(QTextCursor::End);
        // The typed text is 62 characters, which with "Old" makes 65. The box widens with the text
        // until it reaches half the picture's width, within a pixel, and shows no vertical bar.
        QTest::keyClicks(&box, QStringLiteral(" and a good deal more text than half the picture holds, surely"));
        EXPECT_GT(box.width(), startWidth);
        EXPECT_LE(box.width(), half + 1);
        EXPECT_GE(box.width(), half - 1);
        // 80 backspaces are more than the 65 characters present, so the box ends empty and must
        // shrink back exactly to its starting size.
        for (int i = 0; i < 80; ++i)
            QTest::keyClick(&box, Qt::Key_Backspace);
        EXPECT_EQ(box.toPlainText(), QString());
        EXPECT_EQ(box.width(), startWidth);
        EXPECT_EQ(box.height(), startHeight);
        // Over the box the pointer is the default arrow.
        QTest::mouseMove(&box, QPoint(3, 3));
        // The move event is sent straight to the edit box's viewport. The check after it reads the
        // picture's cursor, which must then be the arrow.
        QMouseEvent over(QEvent::MouseMove, QPointF(4, 4), box.viewport()->mapToGlobal(QPointF(4, 4)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(box.viewport(), &over);
        EXPECT_EQ(picture->cursor().shape(), Qt::ArrowCursor);
        // The leading and trailing spaces test the trimming on commit: a commit stores "New".
        QTest::keyClicks(&box, QStringLiteral("  New "));
        // Ending the edit either way must cause exactly one redraw of the page.
        const qint32 before = shown->Passes;
        if (cancel)
            QTest::keyClick(&box, Qt::Key_Escape);
        else
            QTest::mouseClick(picture, Qt::LeftButton, {}, At(200, 150));
        QApplication::processEvents();
        EXPECT_FALSE(box.isVisible());
        EXPECT_FALSE(gLabelEditingActive);
        EXPECT_EQ(shown->Passes, before + 1);
        EXPECT_EQ(label->Text()->TextValue(), cancel ? QStringLiteral("Old") : QStringLiteral("New"));
        EXPECT_EQ(canvas().EditLabel(), nullptr);
    }
}

// Kinds 0 and 11 have no image. Kinds 1 to 10 are 32 by 32 and stored in order, so images[k - 1]
// holds kind k.
TEST_F(CanvasWidgetMouseTest, TheCursorImagesAreTheirOwnShapes)
{
    std::vector<QImage> images;
    for (qint32 kind = 0; kind <= 11; ++kind) {
        SCOPED_TRACE(kind);
        const QImage image = ctrlGCanvasWidget::CursorImage(kind);
        if (kind == 0 || kind == 11) {
            EXPECT_TRUE(image.isNull());
            continue;
        }
        EXPECT_EQ(image.size(), QSize(32, 32));
        images.push_back(image);
    }
    // Kinds 5 and 8 share the four-way arrows, 9 and 10 the dotted-centre ones;
    // the rest differ.
    EXPECT_EQ(images[4], images[7]);
    EXPECT_EQ(images[8], images[9]);
    // These compare kinds 1 and 2, 3 and 4, 6 and 7, and 8 and 9. Each pair must differ.
    EXPECT_NE(images[0], images[1]);
    EXPECT_NE(images[2], images[3]);
    EXPECT_NE(images[5], images[6]);
    EXPECT_NE(images[7], images[8]);
}
