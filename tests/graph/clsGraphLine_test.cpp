/*
 * Checks clsGraphLine, a page line stored as a start point and an end point in page millimetres.
 * The hit tests and selection handles use a test::ScaledCanvas, which converts page points to
 * picture-box units and records the feedback shapes each draw leaves; at scale 2 every expected
 * coordinate is doubled. A drag runs DragStart, then DragMid and Draw_Dragged for each mouse step,
 * then DragStop. The stored ends change only at the stop, and a linked owner may rewrite the drag
 * start on each step. Ink on a millimetre sheet and the XML element, with its reload and clone,
 * are checked last.
 */
#include "graph/clsGraphLine.h"

#include "drawing/clsGDIPen.h"
#include "foundation/modXML.h"
#include "PageObjectTestSupport.h"
#include "support/CanvasTestSupport.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

using namespace sorvala;

namespace {

// Sets each end through its own setter, because Move shifts both ends by one offset, as the first
// test shows.
void Place(clsGraphLine& line, float x1, float y1, float x2, float y2)
{
    line.XPageStart(x1);
    line.YPageStart(y1);
    line.XPageEnd(x2);
    line.YPageEnd(y2);
}

// Counts how often an overlay shape kind is present.
size_t Count(const test::ScaledCanvas& c, CanvasFeedbackShape::Kind kind) { return c.Shapes(kind).size(); }

} // namespace

TEST(clsGraphLine, NewLineAndConstantAnswers)
{
    clsGraphLine line;
    EXPECT_EQ(line.ObjectType(), 4100);
    EXPECT_EQ(line.VectorType(), 4);
    ASSERT_NE(line.LinePen(), nullptr);
    EXPECT_FLOAT_EQ(line.LinePen()->PenWidth(), 0.3f);
    EXPECT_TRUE(line.CanBeSelected() && line.CanBeDragged() && line.CanBeResized());
    EXPECT_FALSE(line.CanBeEdited() || line.CanBeAligned());
    EXPECT_FALSE(line.IsLinkedToObject());
    qint32 notches = 3;
    QString text;
    EXPECT_TRUE(line.MouseScroll(notches, text));
    EXPECT_EQ(notches, 3);

    // Move shifts both ends by the offset and keeps that offset as StartXPage/StartYPage, so on a
    // new line at (0, 0) all of them become (2, 4).
    line.Move(2, 4);
    for (float v : {line.XPageStart(), line.XPageEnd(), line.StartXPage()})
        EXPECT_EQ(v, 2.0f);
    for (float v : {line.YPageStart(), line.YPageEnd(), line.StartYPage()})
        EXPECT_EQ(v, 4.0f);
}

TEST(clsGraphLine, HitTestInPictureBoxUnits)
{
    test::ScaledCanvas c(2.0f); // one page millimetre is two picture-box units
    float sx = 0, sy = 0;
    // Page (10, 10) lands on (20, 20), so the canvas has scale 2 and no offset, and every distance
    // below is twice its page value.
    c.canvas.Convert_Page_Screen(10, 10, sx, sy);
    ASSERT_EQ(sx, 20.0f);
    ASSERT_EQ(sy, 20.0f);

    struct Case {
        const char* what;
        float x1, y1, x2, y2;
        float mouseX, mouseY;
        bool hit;
        qint32 part;
    };
    // A hit needs less than one picture-box unit, which is 0.5 mm here. The body at 0.49 mm off is
    // 0.98 units and hits, 0.5 mm is exactly 1 unit and misses, and 0.6 mm past the end is 1.2
    // units and misses. On the short line (10, 10)-(10.2, 10), the point (10.3, 10) is 0.6 units
    // from the start, so part 9 is reported although the end is nearer.
    const Case cases[] = {
        // A line shorter than the tolerance: both ends lie within it; the start test runs first.
        {"short line, near end", 10, 10, 10.2f, 10, 10.3f, 10, true, 9},
        {"short line, near start", 10, 10, 10.2f, 10, 9.9f, 10, true, 9},
        {"start", 10, 10, 30, 10, 10.3f, 10.3f, true, 9},
        {"end", 10, 10, 30, 10, 29.7f, 9.8f, true, 10},
        {"body", 10, 10, 30, 10, 20, 10.49f, true, 0},
        {"exactly one unit off", 10, 10, 30, 10, 20, 10.5f, false, -1},
        {"beyond the end", 10, 10, 30, 10, 30.6f, 10, false, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        clsGraphLine line;
        Place(line, k.x1, k.y1, k.x2, k.y2);
        c.canvas.LastMousePage(k.mouseX, k.mouseY);
        // The sentinels show what a call writes: type and part stay -5 on a miss, and the three
        // sub-indices must still sum to 7 + 8 + 9 = 24 either way.
        qint32 type = -5, i1 = 7, i2 = 8, i3 = 9, part = -5;
        EXPECT_EQ(line.HitVector(c.canvas, type, i1, i2, i3, part), k.hit);
        EXPECT_EQ(type, k.hit ? 4100 : -5);
        EXPECT_EQ(part, k.hit ? k.part : -5);
        EXPECT_EQ(i1 + i2 + i3, 24);
    }
}

TEST(clsGraphLine, DragsByPart)
{
    struct Case {
        qint32 part;
        float startX, startY, midX, midY, stopX, stopY;
        float x1, y1, x2, y2; // the line after the drag
    };
    // The line runs from (10, 20) to (30, 25).
    const Case cases[] = {
        {0, 12, 21, 14, 20, 15, 19, 13, 18, 33, 23}, // whole line by (3, -2)
        {9, 10, 20, 8, 22, 7, 23, 7, 23, 30, 25},
        {10, 30, 25, 31, 26, 35, 27, 10, 20, 35, 27},
        {5, 12, 21, 14, 20, 15, 19, 10, 20, 30, 25}, // no such part: nothing changes
    };
    // Only the start and stop points decide the result, never the mid point. Part 0 moves both
    // ends by the stop minus the start, (15 - 12, 19 - 21) = (3, -2), so (10, 20) becomes (13,
    // 18). Part 9 puts the start at the stop point (7, 23), and part 10 puts the end at (35, 27).
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "part " << k.part);
        test::ScaledCanvas c(1.0f);
        clsGraphLine line;
        Place(line, 10, 20, 30, 25);
        float gx = 0, gy = 0;
        float x = k.startX, y = k.startY;
        qint32 part = k.part;
        line.DragStart(x, y, gx, gy, part);
        x = k.midX;
        y = k.midY;
        line.DragMid(x, y, gx, gy);
        line.Draw_Dragged(c.canvas);
        // The line itself waits for the stop.
        EXPECT_EQ(line.XPageStart(), 10.0f);
        EXPECT_EQ(line.YPageEnd(), 25.0f);
        x = k.stopX;
        y = k.stopY;
        line.DragStop(x, y, gx, gy);
        EXPECT_FLOAT_EQ(line.XPageStart(), k.x1);
        EXPECT_FLOAT_EQ(line.YPageStart(), k.y1);
        EXPECT_FLOAT_EQ(line.XPageEnd(), k.x2);
        EXPECT_FLOAT_EQ(line.YPageEnd(), k.y2);
        if (k.part == 0) {
            // Moving the whole line keeps its length: hypot(20, 5), about 20.62, before and after.
            EXPECT_FLOAT_EQ(std::hypot(line.XPageEnd() - line.XPageStart(), line.YPageEnd() - line.YPageStart()),
                            std::hypot(20.0f, 5.0f));
        }
        if (k.part == 5) {
            // For an unknown part the drag copies are never filled, so they are still 0 after the
            // whole drag.
            EXPECT_EQ(line.XPageStartDrag(), 0.0f);
            EXPECT_EQ(line.YPageEndDrag(), 0.0f);
        }
    }
}

namespace {
// A label stand-in that moves the line's drag start as a label with a box does.
class MovingOwner : public IGraphLineOwner {
public:
    explicit MovingOwner(clsGraphLine& line) : m_Line(line) {}
    // In the test below this runs once per DragMid and Draw_Dragged round, as Calls reaching 3
    // shows. It puts the drag start 5 mm left of and above the dragged end.
    void SetLineStartDragged() override
    {
        ++Calls;
        m_Line.XPageStartDrag(m_Line.XPageEndDrag() - 5.0f);
        m_Line.YPageStartDrag(m_Line.YPageEndDrag() - 5.0f);
    }
    int Calls = 0;

private:
    clsGraphLine& m_Line;
};
} // namespace

TEST(clsGraphLine, DraggedFeedbackAndALinkedOwner)
{
    test::ScaledCanvas c(2.0f);
    clsGraphLine line;
    Place(line, 10, 20, 30, 25);
    auto owner = std::make_shared<MovingOwner>(line);
    line.LinkedObject(owner);
    EXPECT_TRUE(line.IsLinkedToObject());

    float x = 30, y = 25, gx = 0, gy = 0;
    qint32 part = 10;
    line.DragStart(x, y, gx, gy, part);
    // Each step moves the end to (endX, 30), and the owner then sets the start to (endX - 5, 25).
    // At endX 40 the feedback therefore runs from (70, 50) to (80, 60) at scale 2. An inverted
    // line drawn again is removed, which keeps exactly one shape on the canvas.
    for (float endX : {40.0f, 42.0f, 44.0f}) {
        x = endX;
        y = 30;
        line.DragMid(x, y, gx, gy);
        line.Draw_Dragged(c.canvas);
        // Only the last feedback line stays on screen, where the owner put its start.
        const auto lines = c.Shapes(CanvasFeedbackShape::InvertLine);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_FLOAT_EQ(lines[0].X1, 2 * (endX - 5));
        EXPECT_FLOAT_EQ(lines[0].Y1, 50.0f);
        EXPECT_FLOAT_EQ(lines[0].X2, 2 * endX);
        EXPECT_FLOAT_EQ(lines[0].Y2, 60.0f);
    }
    EXPECT_EQ(owner->Calls, 3);
    x = 44;
    line.DragStop(x, y, gx, gy);
    // The stop commits the owner's drag start, (44 - 5, 30 - 5) = (39, 25), not the line's old
    // start (10, 20).
    EXPECT_EQ(line.XPageStart(), 39.0f);
    EXPECT_EQ(line.YPageStart(), 25.0f);
    EXPECT_EQ(line.XPageEnd(), 44.0f);
    // The stop leaves the feedback to the page redraw: the next drag draws anew.
    EXPECT_EQ(Count(c, CanvasFeedbackShape::InvertLine), 1u);

    // The link does not keep its owner alive, nor is it followed once gone.
    owner.reset();
    EXPECT_FALSE(line.IsLinkedToObject());
    EXPECT_EQ(line.LinkedObject(), nullptr);
    part = 10;
    line.DragStart(x, y, gx, gy, part);
    line.Draw_Dragged(c.canvas);
    EXPECT_EQ(line.XPageStartDrag(), 39.0f);
}

TEST(clsGraphLine, SelectedHandles)
{
    test::ScaledCanvas c(2.0f);
    clsGraphLine line;
    Place(line, 10, 20, 30, 25);
    line.Draw_Selected(c.canvas);
    const auto handles = c.Shapes(CanvasFeedbackShape::HandleFilled);
    ASSERT_EQ(handles.size(), 2u);
    // The page ends (10, 20) and (30, 25) at scale 2 give these centres; each filled handle spans
    // 0.7 units on either side of its centre.
    const float centres[2][2] = {{20, 40}, {60, 50}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(handles[i].X1, centres[i][0] - 0.7f);
        EXPECT_FLOAT_EQ(handles[i].X2, centres[i][0] + 0.7f);
        EXPECT_FLOAT_EQ(handles[i].Y1, centres[i][1] - 0.7f);
        EXPECT_FLOAT_EQ(handles[i].Y2, centres[i][1] + 0.7f);
    }
    // Drawn again, they go.
    line.Draw_Selected(c.canvas);
    // The handles are inverted feedback, so a second identical draw cancels the first and leaves
    // no shapes at all.
    EXPECT_TRUE(c.canvas.FeedbackShapes().empty());
}

TEST(clsGraphLine, DrawsThePenWithItsArrowhead)
{
    test::ScaledCanvas c(1.0f);
    for (bool arrow : {false, true}) {
        SCOPED_TRACE(arrow ? "arrow" : "plain");
        test::MmCanvas sheet(60, 40, 10.0);
        clsGraphLine line;
        Place(line, 10, 20, 40, 20);
        line.LinePen()->AllowArrows(true);
        line.LinePen()->EndArrow(arrow ? 1 : 0);
        line.Draw(sheet.dc(), 1.0f, c.canvas);
        // The line runs along y = 20 from x 10 to x 40. Its middle is inked, but nothing 1 mm past
        // the end or 1 mm beside it, well beyond half of the 0.3 mm pen.
        EXPECT_TRUE(sheet.inked(25, 20));
        // The head of a 0.3 mm pen reaches about 0.5 mm either side one millimetre before the tip.
        EXPECT_EQ(sheet.inked(39, 20.4), arrow);
        EXPECT_EQ(sheet.inked(39, 19.6), arrow);
        EXPECT_FALSE(sheet.inked(41, 20));
        EXPECT_FALSE(sheet.inked(25, 21));
    }
}

TEST(clsGraphLine, XmlElement)
{
    // A German locale writes decimal commas, so the "2.5" expected below shows that the element
    // does not follow the locale.
    test::ScopedLocale locale(QLocale(QStringLiteral("de_DE")));
    clsGraphLine line;
    Place(line, 1.5f, 2.25f, 30, 40.75f);
    // The placed ends shift: (1.5, 2.25) becomes (2, 2.5) and (30, 40.75) becomes (30.5, 41).
    line.Move(0.5f, 0.25f); // second start point (0.5, 0.25)
    line.Selected(true);
    line.LinePen()->PenWidth(0.7f);
    line.LinePen()->EndArrow(2);

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Root");
    pugi::xml_node element = line.XML_Save(root, QStringLiteral("Line_000001"));
    EXPECT_STREQ(element.attribute("Type").value(), "GraphLine");
    // The children must appear in exactly this order with none extra; the ASSERT in the loop stops
    // before it indexes past the list.
    const char* expected[] = {"XPageStart", "YPageStart", "XPageEnd", "YPageEnd",
                              "StartXPage", "StartYPage", "LinePen",  "Selected"};
    size_t i = 0;
    for (pugi::xml_node child : element.children()) {
        ASSERT_LT(i, std::size(expected));
        EXPECT_STREQ(child.name(), expected[i++]);
    }
    EXPECT_EQ(i, std::size(expected));
    EXPECT_STREQ(element.child("LinePen").attribute("Type").value(), "GDIPen");
    EXPECT_STREQ(element.child("XPageStart").text().get(), "2");
    EXPECT_STREQ(element.child("YPageStart").text().get(), "2.5");
    EXPECT_STREQ(element.child("Selected").text().get(), "-1");

    QString errors;
    clsGraphLine loaded;
    EXPECT_TRUE(loaded.XML_Load(element, QStringLiteral("Line_000001"), errors));
    clsGraphLine cloned;
    XmlCloneObject(line, cloned);
    // Reading the element back and cloning the live line must give the same values.
    for (clsGraphLine* copy : {&loaded, &cloned}) {
        EXPECT_EQ(copy->XPageStart(), 2.0f);
        EXPECT_EQ(copy->YPageStart(), 2.5f);
        EXPECT_EQ(copy->XPageEnd(), 30.5f);
        EXPECT_EQ(copy->YPageEnd(), 41.0f);
        EXPECT_EQ(copy->StartXPage(), 0.5f);
        EXPECT_EQ(copy->StartYPage(), 0.25f);
        EXPECT_TRUE(copy->Selected());
        EXPECT_FLOAT_EQ(copy->LinePen()->PenWidth(), 0.7f);
        EXPECT_EQ(copy->LinePen()->EndArrow(), 2);
    }

    // Without the second start point the rest still loads, and the result says so.
    element.remove_child("StartXPage");
    // Without StartXPage the load returns false and StartXPage keeps its default 0, while every
    // other child, StartYPage included, is still read.
    clsGraphLine partial;
    EXPECT_FALSE(partial.XML_Load(element, QString(), errors));
    EXPECT_EQ(partial.XPageEnd(), 30.5f);
    EXPECT_EQ(partial.StartXPage(), 0.0f);
    EXPECT_EQ(partial.StartYPage(), 0.25f);
    EXPECT_TRUE(partial.Selected());

    // The saved document must also pass xmllint, which has to be on the path and gets up to 120000
    // ms to finish.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("line.xml"));
    ASSERT_TRUE(doc.save_file(path.toLocal8Bit().constData()));
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    ASSERT_TRUE(lint.waitForFinished(120000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}
