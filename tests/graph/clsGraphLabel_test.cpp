/*
 * Tests the graph label page object through its public calls: defaults, sizing and text placement,
 * fitting into the graph area, wheel and tooltip handling, selection and drag overlays, hit codes,
 * moves and resizes, the leader line, in-place editing, XML save and load, and labels linked to
 * series points. Drawing runs through a Pass, whose DrawingContext measures every text with the
 * fixed sizes of a SizeMeasurer, so box sizes come out as exact numbers. NewLabel zeroes the text
 * padding so a fitted box equals the measured text. Sizes and text positions are read only after
 * Draw. Drags always go DragStart, then DragMid and Draw_Dragged, then DragStop.
 */
#include "graph/clsGraphLabel.h"

#include "settings/modGlobals.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "drawing/clsGDIPen.h"
#include "foundation/modXML.h"
#include "graph/clsGraphText.h"
#include "PageObjectTestSupport.h"
#include "series/SeriesTestSupport.h"
#include "support/CanvasTestSupport.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

using namespace sorvala;

namespace {

// Every text measures the same: Width × Height, or Width × Wrapped when it has
// to wrap at a narrower width.
class SizeMeasurer final : public ITextMeasurer {
public:
    // Tests change these between cases to pick the text size. Wrapped is the height a text gets
    // when it has to wrap.
    float Width = 10, Height = 4, Wrapped = 14;
    QSizeF MeasureText(const DrawingContext&, const TextStyle&, const QString&, float maxWidth) const override
    {
        // Only a positive limit narrower than Width wraps; 0 means no limit. For example, Width 40
        // measured at 30 gives 30 × 14.
        if (maxWidth > 0 && maxWidth < Width)
            return QSizeF(maxWidth, Wrapped);
        return QSizeF(Width, Height);
    }
};

// A drawing pass stand-in: an image and a context that measures with the fixed sizes.
struct Pass {
    // The members are built in declaration order, so the image exists before the painter opens on
    // it, and the painter exists before the context uses it. The white fill gives the empty-text
    // test a blank image to compare against.
    explicit Pass(SizeMeasurer& m) : image(400, 400, QImage::Format_ARGB32), painter(&image), dc(painter, 1.0f, &m)
    {
        image.fill(Qt::white);
    }
    QImage image;
    QPainter painter;
    DrawingContext dc;
};

// Only left and top are set. Width and height come from Draw, or from SetBox. With zero padding
// the box hugs the text.
std::shared_ptr<clsGraphLabel> NewLabel(const QString& text, float left, float top)
{
    auto label = std::make_shared<clsGraphLabel>();
    label->Text()->TextValue(text);
    label->Text()->PadX(0);
    label->Text()->PadY(0);
    label->AreaPage()->Left(left);
    label->AreaPage()->Top(top);
    return label;
}

// Replaces the whole area, size included, which Left/Top alone cannot do.
void SetBox(clsGraphLabel& label, float left, float top, float width, float height)
{
    *label.AreaPage() = clsAreaSg(left, top, width, height);
}

} // namespace

// 4098 is also the type HitVector reports on a hit. The leader line object only exists once lines
// are allowed.
TEST(clsGraphLabel, NewLabel)
{
    clsGraphLabel label;
    EXPECT_EQ(label.ObjectType(), 4098);
    EXPECT_EQ(label.VectorType(), 2);
    EXPECT_FLOAT_EQ(label.Text()->PadX(), 1.2f);
    EXPECT_FLOAT_EQ(label.Text()->PadY(), 1.2f);
    EXPECT_FLOAT_EQ(label.BorderPen()->PenWidth(), 0.3f);
    EXPECT_TRUE(label.BackBrush()->ShowGradients());
    EXPECT_TRUE(label.FitToText() && label.ShowText() && label.ShowBack() && label.ShowBorder() && label.IsVisible());
    EXPECT_FALSE(label.LineAllowed() || label.LineVisible());
    EXPECT_EQ(label.Line(), nullptr);
    EXPECT_TRUE(label.CanBeSelected() && label.CanBeDragged() && label.CanBeResized() && label.CanBeEdited()
                && label.CanBeAligned());
}

// Fixed 30 × 10 box. Case one: a 10 × 4 text keeps the fixed box. Case two: a 40 mm text wraps at
// 30 to height 14, and the box grows to 14 because that exceeds 10. Case three: with fit on, the
// box is the text, 10 × 4. Left never moves.
TEST(clsGraphLabel, SizingAndTextPlacement)
{
    SizeMeasurer m;
    test::ScaledCanvas c(1.0f);
    struct Case {
        bool fit;
        float measuredH;
        float w, h;
    };
    for (const Case& k : {Case{false, 4, 30, 10}, Case{false, 14, 30, 14}, Case{true, 4, 10, 4}}) {
        SCOPED_TRACE(testing::Message() << k.fit << " " << k.measuredH);
        m.Width = k.measuredH == 14 ? 40 : 10; // a 40 mm text wraps at 30
        Pass pass(m);
        auto label = NewLabel(QStringLiteral("Text"), 50, 20);
        label->FitToText(k.fit);
        label->FixedWidth(30);
        label->FixedHeight(10);
        label->Draw(pass.dc, 1.0f, c.canvas);
        EXPECT_FLOAT_EQ(label->AreaPage()->Width(), k.w);
        EXPECT_FLOAT_EQ(label->AreaPage()->Height(), k.h);
        EXPECT_FLOAT_EQ(label->AreaPage()->Left(), 50.0f);
    }
    // The nine alignments of a 10 × 4 text in a fixed 30 × 10 box at (50, 20).
    m.Width = 10;
    // Spare width 30 − 10 = 20 puts the text at 50, 60 or 70 for alignments 0, 1 and 2. Spare
    // height 10 − 4 = 6 gives 20, 23 and 26.
    const float xs[3] = {50, 60, 70}, ys[3] = {20, 23, 26};
    for (qint32 h = 0; h < 3; ++h) {
        for (qint32 v = 0; v < 3; ++v) {
            SCOPED_TRACE(testing::Message() << "align " << h << "," << v);
            Pass pass(m);
            auto label = NewLabel(QStringLiteral("Text"), 50, 20);
            label->FitToText(false);
            label->FixedWidth(30);
            label->FixedHeight(10);
            label->Text()->FontGDI()->HAlign(h);
            label->Text()->FontGDI()->VAlign(v);
            label->Draw(pass.dc, 1.0f, c.canvas);
            EXPECT_FLOAT_EQ(label->TextX(), xs[h]);
            EXPECT_FLOAT_EQ(label->TextY(), ys[v]);
        }
    }
}

// Graph area 100 × 80. A 20 × 10 text at (90, 75) is pulled back to (80, 70). A 120 × 90 text is
// expected at left −20, its right edge on 100, and top 0.
TEST(clsGraphLabel, AutoFitToPageAndEmptyText)
{
    SizeMeasurer m;
    test::ScaledCanvas c(1.0f);
    c.canvas.GraphDims() = clsAreaSg(0, 0, 100, 80);
    struct Case {
        float textW, textH, left, top;
        float fitLeft, fitTop;
    };
    // Overhanging the bottom by 5 and the right by 10; larger than the graph both ways.
    for (const Case& k : {Case{20, 10, 90, 75, 80, 70}, Case{120, 90, 5, -5, -20, 0}}) {
        SCOPED_TRACE(k.textW);
        m.Width = k.textW;
        m.Height = k.textH;
        auto label = NewLabel(QStringLiteral("Text"), k.left, k.top);
        label->AutoFitToPage(true);
        {
            Pass pass(m);
            label->Draw(pass.dc, 1.0f, c.canvas);
        }
        EXPECT_FLOAT_EQ(label->AreaPage()->Left(), k.fitLeft);
        EXPECT_FLOAT_EQ(label->AreaPage()->Top(), k.fitTop);
        // The fit request is consumed by one draw. A left reset by hand therefore survives the
        // next draw.
        EXPECT_FALSE(label->AutoFitToPage());
        label->AreaPage()->Left(k.left);
        Pass again(m);
        label->Draw(again.dc, 1.0f, c.canvas); // once only
        EXPECT_FLOAT_EQ(label->AreaPage()->Left(), k.left);
    }
    // An empty text draws nothing, keeps the size and the pending fit.
    auto label = NewLabel(QString(), 90, 75);
    SetBox(*label, 90, 75, 7, 3);
    label->AutoFitToPage(true);
    Pass pass(m);
    label->Draw(pass.dc, 1.0f, c.canvas);
    // The painter is ended before the image is compared, so all drawing has reached it.
    pass.painter.end();
    EXPECT_EQ(label->AreaPage()->Width(), 7.0f);
    EXPECT_TRUE(label->AutoFitToPage());
    QImage white(pass.image.size(), pass.image.format());
    white.fill(Qt::white);
    EXPECT_EQ(pass.image, white);
}

// Expected sizes move one point per notch and stay within 4 to 128. For example, 126 + 5 gives
// 128, and 6 − 10 gives 4.
TEST(clsGraphLabel, WheelAndToolTip)
{
    struct Wheel {
        float size;
        qint32 notches;
        float expected;
    };
    for (const Wheel& k : {Wheel{126, 5, 128}, Wheel{6, -10, 4}, Wheel{10, 2, 12}}) {
        clsGraphLabel label;
        label.Text()->FontGDI()->FontSize(k.size);
        qint32 n = k.notches;
        QString unused;
        // MouseScroll reports the scroll as handled in all three cases.
        EXPECT_TRUE(label.MouseScroll(n, unused));
        EXPECT_FLOAT_EQ(label.Text()->FontGDI()->FontSize(), k.expected);
    }
    // Only one trailing CRLF is removed, and only when text comes before it. A lone CRLF is kept.
    const QString cases[][2] = {{"a\r\n", "a"}, {"a\r\n\r\n", "a\r\n"}, {"\r\n", "\r\n"}, {"ab", "ab"}};
    for (const auto& k : cases) {
        clsGraphLabel label;
        label.Tbl_StdValueToolTip(k[0]);
        EXPECT_EQ(label.Tbl_StdValueToolTip(), k[1]);
    }
}

TEST(clsGraphLabel, SelectionAndDragFeedback)
{
    // At scale 2 the box (10, 20, 30, 10) spans pixels 20–80 across and 40–60 down, which gives
    // the handle centres below.
    test::ScaledCanvas c(2.0f);
    auto label = NewLabel(QStringLiteral("Text"), 10, 20);
    SetBox(*label, 10, 20, 30, 10);
    label->Draw_Selected(c.canvas);
    const auto handles = c.Shapes(CanvasFeedbackShape::HandleFilled);
    ASSERT_EQ(handles.size(), 8u);
    // Corners, then the middles of the left and right sides, then of the top and bottom.
    const float centres[8][2] = {{20, 40}, {20, 60}, {80, 40}, {80, 60}, {20, 50}, {80, 50}, {50, 40}, {50, 60}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // Each handle is 1.4 px wide, so its centre is X1 + 0.7.
        EXPECT_FLOAT_EQ(handles[i].X1 + 0.7f, centres[i][0]);
        EXPECT_FLOAT_EQ(handles[i].Y1 + 0.7f, centres[i][1]);
        EXPECT_NEAR(handles[i].X2 - handles[i].X1, 1.4f, 1e-4);
    }
    // A second selection draw erases the first, leaving no overlay.
    label->Draw_Selected(c.canvas);
    EXPECT_TRUE(c.canvas.FeedbackShapes().empty());

    // A move drag: each feedback erases the one before; only the last pair stays.
    float x = 15, y = 25, gx = 0, gy = 0;
    qint32 code = 0;
    // Padding of 1 gives the dotted text-area outline, drawn one unit inside the solid box
    // outline.
    label->Text()->PadX(1);
    label->Text()->PadY(1);
    label->DragStart(x, y, gx, gy, code);
    for (float mx : {19.0f, 23.0f, 27.0f}) {
        x = mx;
        label->DragMid(x, y, gx, gy);
        label->Draw_Dragged(c.canvas);
        const auto& shapes = c.canvas.FeedbackShapes();
        ASSERT_EQ(shapes.size(), 2u);
        // The overlay follows AreaPageDrag, not AreaPage.
        const float left = 2 * label->AreaPageDrag()->Left();
        EXPECT_FLOAT_EQ(shapes[0].X1, left);
        EXPECT_FALSE(shapes[0].Dotted);
        EXPECT_FLOAT_EQ(shapes[1].X1, left + 1);
        EXPECT_TRUE(shapes[1].Dotted);
    }
    EXPECT_EQ(label->AreaPage()->Left(), 10.0f); // the box waits for the stop
}

// The box is (10, 20, 30, 10). Its line end sits at (50, 20). Scale 1 makes press pixels equal
// page mm.
TEST(clsGraphLabel, HitCodes)
{
    test::ScaledCanvas c(1.0f);
    auto label = NewLabel(QStringLiteral("Text"), 10, 20);
    SetBox(*label, 10, 20, 30, 10);
    label->LineAllowed(true);
    label->Line()->XPageEnd(50);
    label->Line()->YPageEnd(20);
    label->LineVisible(true);
    struct Case {
        const char* what;
        float downX, downY; // press, picture-box units
        float x, y;         // mouse, page mm
        bool hit;
        qint32 code;
    };
    // The edge band is narrower than 0.7, so 0.69 from the corner is handle 1 and 0.7 is inside
    // (0). The codes are 2 for the top edge, 8 for bottom-right and 10 for the line end; 0.9 off
    // the end still hits, 1 mm off misses.
    const Case cases[] = {
        {"0.69 from the top-left corner", 10.69f, 20.69f, 10.69f, 20.69f, true, 1},
        {"0.7 from the corner", 10.7f, 20.7f, 10.7f, 20.7f, true, 0}, // inside the box, off the band
        {"top edge near the middle", 25.3f, 20.2f, 25.3f, 20.2f, true, 2},
        {"bottom-right", 40.1f, 30.1f, 40.1f, 30.1f, true, 8},
        {"inside", 15, 25, 15, 25, true, 0},
        {"near the line end", 100, 100, 50.9f, 19.1f, true, 10},
        {"one mm from the line end", 100, 100, 51, 20, false, -3},
        {"outside", 100, 100, 70, 70, false, -3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c.canvas.LastMouseDownScreen(k.downX, k.downY);
        c.canvas.LastMousePage(k.x, k.y);
        // Every output starts at a sentinel, so the test shows which ones HitVector writes.
        qint32 type = -3, i1 = 1, i2 = 2, i3 = 3, handle = -3;
        EXPECT_EQ(label->HitVector(c.canvas, type, i1, i2, i3, handle), k.hit);
        // On a miss the type keeps its −3.
        EXPECT_EQ(type, k.hit ? 4098 : -3);
        if (k.hit) {
            EXPECT_EQ(handle, k.code);
        }
        // The three index outputs are never changed, hit or miss.
        EXPECT_EQ(i1 * 100 + i2 * 10 + i3, 123);
    }
}

// Each case presses 1 mm inside the top-left corner, drags by (dx, dy) and stops. The expected
// boxes do not follow the raw travel. A move of 3.7 from 13 lands on 16, and −1.4 from 1 lands on
// −2. Widening 20 by 3.3 gives 23.2, and heights 10 + 1.1 give 11. The top edge dragged down 8
// stops at height 5, top 25.
TEST(clsGraphLabel, MovesAndResizes)
{
    struct Case {
        const char* what;
        float left, top, width, height;
        qint32 code;
        float dx, dy; // mouse travel
        float l, t, w, h;
    };
    const Case cases[] = {
        {"move right", 13, 20, 20, 10, 0, 3.7f, 0, 16, 20, 20, 10},
        {"move to -0.4", 1, 20, 20, 10, 0, -1.4f, 0, -2, 20, 20, 10},
        {"bottom-right", 10, 20, 20, 10, 8, 3.3f, 1.1f, 10, 20, 23.2f, 11},
        {"top edge down 8", 10, 20, 20, 10, 2, 0, 8, 10, 25, 20, 5},
        {"left edge right", 10, 20, 20, 10, 4, 4, 0, 14, 20, 16, 10},
        {"width 11.2 stays", 10, 20, 11.2f, 10, 5, 0, 0, 10, 20, 11.2f, 10},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        test::ScaledCanvas c(1.0f);
        auto label = NewLabel(QStringLiteral("Text"), k.left, k.top);
        SetBox(*label, k.left, k.top, k.width, k.height);
        float x = k.left + 1, y = k.top + 1, gx = 0, gy = 0;
        qint32 code = k.code;
        label->DragStart(x, y, gx, gy, code);
        x += k.dx;
        y += k.dy;
        label->DragMid(x, y, gx, gy);
        label->Draw_Dragged(c.canvas);
        // Before the stop, only the drag copy has moved.
        EXPECT_EQ(label->AreaPage()->Left(), k.left);
        label->DragStop(x, y, gx, gy);
        const clsAreaSg& a = *label->AreaPage();
        EXPECT_FLOAT_EQ(a.Left(), k.l);
        EXPECT_FLOAT_EQ(a.Top(), k.t);
        EXPECT_FLOAT_EQ(a.Width(), k.w);
        EXPECT_FLOAT_EQ(a.Height(), k.h);
        // A resize also writes the fixed size.
        EXPECT_FLOAT_EQ(label->FixedWidth(), k.w);
        EXPECT_FLOAT_EQ(label->FixedHeight(), k.h);
        // Only a plain move (code 0) keeps fit-to-text on.
        EXPECT_EQ(label->FitToText(), k.code == 0);
        // DragStop always returns the mode to idle.
        EXPECT_EQ(label->DragMode(), 0);
    }
    // A drag abandoned before its stop, and a stop without a drag, leave the box.
    auto label = NewLabel(QStringLiteral("Text"), 10, 20);
    SetBox(*label, 10, 20, 20, 10);
    float x = 11, y = 21, gx = 0, gy = 0;
    // Neither an abandoned DragMid nor a DragStop without a started drag may touch the box.
    qint32 code = 10; // the line end of a label without a line: no drag begins
    label->DragStart(x, y, gx, gy, code);
    x = 50;
    label->DragStop(x, y, gx, gy);
    EXPECT_EQ(*label->AreaPage(), clsAreaSg(10, 20, 20, 10));
    code = 0;
    label->DragStart(x, y, gx, gy, code);
    x = 80;
    label->DragMid(x, y, gx, gy);
    EXPECT_EQ(*label->AreaPage(), clsAreaSg(10, 20, 20, 10));
}

TEST(clsGraphLabel, LeaderLine)
{
    auto label = NewLabel(QStringLiteral("Text"), 10, 20);
    SetBox(*label, 10, 20, 30, 10);
    // Allowing lines creates the line with an end arrow and links it back to this label.
    label->LineAllowed(true);
    ASSERT_NE(label->Line(), nullptr);
    EXPECT_TRUE(label->Line()->LinePen()->AllowArrows());
    EXPECT_EQ(label->Line()->LinePen()->EndArrow(), 1);
    EXPECT_EQ(label->Line()->LinkedObject().get(), static_cast<IGraphLineOwner*>(label.get()));
    // Becoming visible puts the end 5 mm beyond the bottom-right corner, at (45, 35), and the
    // start on that corner, (40, 30).
    label->LineVisible(true);
    EXPECT_EQ(label->Line()->XPageEnd(), 45.0f);
    EXPECT_EQ(label->Line()->YPageEnd(), 35.0f);
    EXPECT_EQ(label->Line()->XPageStart(), 40.0f);
    EXPECT_EQ(label->Line()->YPageStart(), 30.0f);

    struct Case {
        float endX, endY, startX, startY;
    };
    // The nearest of the eight handle points, or the centre for an end inside the box.
    for (const Case& k : {Case{25, 50, 25, 30}, Case{25, 25, 25, 25}, Case{0, 0, 10, 20}, Case{0, 25, 10, 25},
                          Case{60, 10, 40, 20}}) {
        SCOPED_TRACE(testing::Message() << k.endX << "," << k.endY);
        label->Line()->XPageEnd(k.endX);
        label->Line()->YPageEnd(k.endY);
        label->LineVisible(true); // keeps the moved end
        EXPECT_EQ(label->Line()->XPageEnd(), k.endX == 0 && k.endY == 0 ? 45.0f : k.endX);
        if (k.endX == 0 && k.endY == 0)
            continue;
        EXPECT_EQ(label->Line()->XPageStart(), k.startX);
        EXPECT_EQ(label->Line()->YPageStart(), k.startY);
    }

    // Dragging the end moves the line's start with it, from the box.
    test::ScaledCanvas c(1.0f);
    label->Line()->XPageEnd(60);
    label->Line()->YPageEnd(25);
    float x = 60, y = 25, gx = 0, gy = 0;
    qint32 code = 10;
    // Code 10 on a label with a line begins a line-end drag, mode 2.
    label->DragStart(x, y, gx, gy, code);
    EXPECT_EQ(label->DragMode(), 2);
    x = 25;
    y = 50;
    label->DragMid(x, y, gx, gy);
    label->Draw_Dragged(c.canvas);
    // After the stop, the end is (25, 50). The start is recomputed to the bottom middle (25, 30),
    // and the box stays put.
    label->DragStop(x, y, gx, gy);
    EXPECT_EQ(label->Line()->XPageStart(), 25.0f);
    EXPECT_EQ(label->Line()->YPageStart(), 30.0f);
    EXPECT_EQ(label->Line()->YPageEnd(), 50.0f);
    EXPECT_EQ(*label->AreaPage(), clsAreaSg(10, 20, 30, 10));

    // Visible without a line (not allowed): only the flag is stored.
    clsGraphLabel plain;
    // Without an allowed line there is nothing to place. The flag still reads true.
    plain.LineVisible(true);
    EXPECT_TRUE(plain.LineVisible());
    EXPECT_EQ(plain.Line(), nullptr);
}

TEST(clsGraphLabel, EditsInPlace)
{
    // At scale 2 the edit box is the label box in pixels: 20, 40, 60 × 20.
    test::ScaledCanvas c(2.0f);
    auto label = NewLabel(QStringLiteral("Old"), 10, 20);
    SetBox(*label, 10, 20, 30, 10);
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        label->Text()->TextValue(QStringLiteral("Old"));
        label->EditStart(c.canvas, c.view);
        EXPECT_FLOAT_EQ(c.view.BoxLeft, 20.0f);
        EXPECT_FLOAT_EQ(c.view.BoxTop, 40.0f);
        EXPECT_FLOAT_EQ(c.view.BoxWidth, 60.0f);
        EXPECT_FLOAT_EQ(c.view.BoxHeight, 20.0f);
        EXPECT_EQ(c.view.BoxFontSize, 10.0f);
        EXPECT_EQ(c.view.BoxText, QStringLiteral("Old"));
        EXPECT_TRUE(c.view.BoxShown);
        // A global flag marks that an edit is open, and EditStop clears it.
        EXPECT_TRUE(gLabelEditingActive);
        c.view.BoxText = QStringLiteral("  New words \t");
        // Accepting trims surrounding whitespace. Cancelling keeps the old text.
        label->EditStop(c.view, cancel);
        EXPECT_EQ(label->Text()->TextValue(), cancel ? QStringLiteral("Old") : QStringLiteral("New words"));
        EXPECT_FALSE(c.view.BoxShown);
        EXPECT_FALSE(gLabelEditingActive);
        c.view.BoxText = QStringLiteral("again");
        // Once the box is closed, a further EditStop changes nothing.
        label->EditStop(c.view, false);
        EXPECT_NE(label->Text()->TextValue(), QStringLiteral("again"));
    }
}

TEST(clsGraphLabel, XmlElement)
{
    // A comma locale checks that numbers are written with a point, as in "7.25".
    test::ScopedLocale locale(QLocale(QStringLiteral("fr_FR")));
    auto label = NewLabel(QStringLiteral("Hello"), 12.5f, 7.25f);
    label->FitToText(false);
    label->FixedWidth(30.5f);
    label->FixedHeight(11);
    label->ShowBack(false);
    label->IsVisible(false);
    label->BorderPen()->PenWidth(0.9f);
    label->LineAllowed(true);
    label->LineVisible(true);

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Root");
    pugi::xml_node element = label->XML_Save(root, QStringLiteral("LL_0"));
    EXPECT_STREQ(element.attribute("Type").value(), "GraphLabel");
    // Attributes and children in the order they are written, interleaved as the element lists them.
    const char* attributes[] = {"Type", "AreaPage.Left", "AreaPage.Top", "IsVisible", "ValueInError", "FitToText",
                                "FixedHeight", "FixedWidth", "ShowText", "ShowBack", "ShowBorder", "LineAllowed",
                                "LineVisible"};
    size_t i = 0;
    // The names must match in count and order, not just be present.
    for (pugi::xml_attribute a : element.attributes())
        EXPECT_STREQ(a.name(), attributes[i++]);
    EXPECT_EQ(i, std::size(attributes));
    const char* children[] = {"Text", "BackBrush", "BorderPen", "Line"};
    i = 0;
    for (pugi::xml_node child : element.children())
        EXPECT_STREQ(child.name(), children[i++]);
    EXPECT_EQ(i, std::size(children));
    EXPECT_STREQ(element.attribute("AreaPage.Top").value(), "7.25");

    QString errors;
    auto loaded = std::make_shared<clsGraphLabel>();
    // The errors text is printed when loading fails.
    EXPECT_TRUE(loaded->XML_Load(element, QString(), errors)) << errors.toStdString();
    auto cloned = std::make_shared<clsGraphLabel>();
    // Cloning must give the same result as loading. Each copy's line links to the copy, not to the
    // source label.
    XmlCloneObject(*label, *cloned);
    for (auto& copy : {loaded, cloned}) {
        EXPECT_EQ(copy->AreaPage()->Left(), 12.5f);
        EXPECT_EQ(copy->AreaPage()->Top(), 7.25f);
        EXPECT_FALSE(copy->FitToText());
        EXPECT_EQ(copy->FixedWidth(), 30.5f);
        EXPECT_EQ(copy->FixedHeight(), 11.0f);
        EXPECT_FALSE(copy->ShowBack());
        EXPECT_FALSE(copy->IsVisible());
        EXPECT_EQ(copy->Text()->TextValue(), QStringLiteral("Hello"));
        EXPECT_FLOAT_EQ(copy->BorderPen()->PenWidth(), 0.9f);
        EXPECT_TRUE(copy->LineAllowed() && copy->LineVisible());
        ASSERT_NE(copy->Line(), nullptr);
        EXPECT_EQ(copy->Line()->XPageEnd(), label->Line()->XPageEnd());
        EXPECT_EQ(copy->Line()->LinkedObject().get(), static_cast<IGraphLineOwner*>(copy.get()));
    }

    // Missing top: Top 0 and False; a visible line without its element draws none.
    element.remove_attribute("AreaPage.Top");
    element.remove_child("Line");
    clsGraphLabel partial;
    partial.AreaPage()->Top(9);
    // A missing attribute makes the load report failure. It sets Top to 0 but still reads the
    // remaining attributes.
    EXPECT_FALSE(partial.XML_Load(element, QString(), errors));
    EXPECT_EQ(partial.AreaPage()->Top(), 0.0f);
    EXPECT_EQ(partial.AreaPage()->Left(), 12.5f);
    // The visible flag loads even though no line element exists, so no line is created.
    EXPECT_TRUE(partial.LineVisible());
    EXPECT_EQ(partial.Line(), nullptr);
    // Saved without a line, it writes no line element.
    pugi::xml_node again = partial.XML_Save(root, QStringLiteral("Again"));
    EXPECT_FALSE(again.child("Line"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("label.xml"));
    // The document is written to a temporary file and checked with xmllint, which must be on the
    // path. The test waits up to 120 s for it.
    ASSERT_TRUE(doc.save_file(path.toLocal8Bit().constData()));
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    ASSERT_TRUE(lint.waitForFinished(120000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

namespace {

// One step whose sample mass is the given value: with Y set to the sample mass,
// a point over the step has that value.
test::DataFileBuilder MassFile(float mass)
{
    // One data set with the given sample mass, then the end-of-file record.
    test::DataFileBuilder b(31);
    test::DS ds = test::DS::Traverse(0, 40, 90.0F, 30.0F);
    ds.DSNumber = 1;
    ds.DSTypeNumber = 1;
    ds.SampleMassKnown = -1;
    ds.SampleMass = mass;
    b.AppendDataSet(ds);
    b.AppendEndOfFile();
    return b;
}

// The same overlay shape, its corners within a thousandth of a unit.
bool SameShape(const CanvasFeedbackShape& a, const CanvasFeedbackShape& b)
{
    // Feedback corners are floats, so they are compared within a thousandth. Kind, pen width and
    // dotting must match exactly.
    auto near = [](float x, float y) { return std::fabs(x - y) < 1e-3f; };
    return a.ShapeKind == b.ShapeKind && near(a.X1, b.X1) && near(a.Y1, b.Y1) && near(a.X2, b.X2)
        && near(a.Y2, b.Y2) && a.WidthPx == b.WidthPx && a.Dotted == b.Dotted;
}

// The fixture imports one mass file per point. Holding every series in m_Series keeps it alive
// until the fixture ends.
class LinkedLabelTest : public test::SeriesSessionTest {
protected:
    // A point of a new series over the one step of a file of the given mass.
    std::shared_ptr<clsSeriesPoint> MassPoint(const QString& name, float mass)
    {
        auto file = Import(name, MassFile(mass));
        // Returns nullptr when the import fails, and callers assert on that.
        if (!file)
            return nullptr;
        auto series = std::make_shared<clsSeries>();
        series->OwnerGraph(&graph);
        m_Series.push_back(series);
        return AddPoint(*series, 0, {StepPoint(*file, 0)});
    }
    std::vector<std::shared_ptr<clsSeries>> m_Series;
};

} // namespace

// A label linked to a point shows the point's value with automatic decimals in
// the user's separator, and follows the point it is linked to.
TEST_F(LinkedLabelTest, ShowsThePointsValue)
{
    graph.SetYBy(16, QString()); // the sample mass
    struct Case {
        float mass;
        const char* shown;
    };
    // Automatic decimals keep three significant digits: 0.05 shows as 0.0500, 2.5 as 2.50 and
    // 12.34 as 12.3. 250 shows as 250.
    const Case cases[] = {{0.05F, "0.0500"}, {250.0F, "250"}, {0.5F, "0.500"}, {2.5F, "2.50"}, {12.34F, "12.3"}};
    SizeMeasurer m;
    test::ScaledCanvas c(1.0f);
    auto label = NewLabel(QStringLiteral("Typed text"), 10, 20);
    qint32 n = 0;
    for (const Case& k : cases) {
        auto point = MassPoint(QStringLiteral("Mass_%1").arg(++n), k.mass);
        ASSERT_TRUE(point);
        ASSERT_FLOAT_EQ(point->YValue_Shifted(), k.mass);
        // Linking replaces the typed text with the point's value on the next draw.
        label->LinkedSeriesPoint(point);
        for (const test::LocaleRun& run : test::kLocales) {
            SCOPED_TRACE(testing::Message() << k.mass << " " << run.name);
            test::ScopedLocale locale(run.locale);
            Pass pass(m);
            // A redraw under each locale must rewrite the text with that locale's separator.
            label->Draw(pass.dc, 1.0f, c.canvas);
            EXPECT_EQ(label->Text()->TextValue(), test::InLocale(k.shown, run.point));
        }
    }
}

// Selected, a label marks its own box, the object it is linked to and, one mm
// outside it, the point it is linked to. Dragged, it outlines the point once per
// drag, so the outline stays on while the box moves.
TEST_F(LinkedLabelTest, LinkFeedback)
{
    graph.SetYBy(16, QString());
    auto point = MassPoint(QStringLiteral("Mass"), 1.0F);
    ASSERT_TRUE(point);
    // The point's area at scale 2 spans pixels 120–128 and 140–146. One mm outside that is 2 px,
    // giving the expected outline (118, 138)–(130, 148) with a 4 px pen.
    point->AreaPage(std::make_shared<clsAreaSg>(60, 70, 4, 3));
    test::ScaledCanvas c(2.0f);
    auto label = NewLabel(QStringLiteral("Text"), 10, 20);
    SetBox(*label, 10, 20, 30, 10);
    auto other = NewLabel(QStringLiteral("Other"), 100, 50);
    SetBox(*other, 100, 50, 20, 8);
    const CanvasFeedbackShape pointOutline{CanvasFeedbackShape::AreaOutline, 118, 138, 130, 148, 4, false};

    struct Case {
        const char* what;
        bool linkPoint, linkObject;
        size_t handles;
    };
    for (const Case& k : {Case{"point", true, false, 8}, Case{"object", false, true, 16},
                          Case{"both", true, true, 16}, Case{"neither", false, false, 8}}) {
        SCOPED_TRACE(k.what);
        label->LinkedSeriesPoint(k.linkPoint ? point : nullptr);
        label->LinkObject(k.linkObject ? std::static_pointer_cast<IPageObject>(other) : nullptr);
        label->Draw_Selected(c.canvas);
        const auto handles = c.Shapes(CanvasFeedbackShape::HandleFilled);
        // The label's own 8 handles, plus 8 more for a linked object. A linked point adds an
        // outline, not handles.
        ASSERT_EQ(handles.size(), k.handles);
        if (k.linkObject) { // the other label's top-left corner, then its bottom-right
            // The other label (100, 50, 20 × 8) spans 200–240 and 100–116 at scale 2.
            EXPECT_FLOAT_EQ(handles[8].X1 + 0.7f, 200.0f);
            EXPECT_FLOAT_EQ(handles[8].Y1 + 0.7f, 100.0f);
            EXPECT_FLOAT_EQ(handles[11].X1 + 0.7f, 240.0f);
            EXPECT_FLOAT_EQ(handles[11].Y1 + 0.7f, 116.0f);
        }
        const auto outlines = c.Shapes(CanvasFeedbackShape::AreaOutline);
        ASSERT_EQ(outlines.size(), k.linkPoint ? 1u : 0u);
        if (k.linkPoint) {
            EXPECT_TRUE(SameShape(outlines[0], pointOutline))
                << outlines[0].X1 << "," << outlines[0].Y1 << " " << outlines[0].X2 << "," << outlines[0].Y2;
        }
        // As with the plain label, a second draw erases everything, including the link marks.
        label->Draw_Selected(c.canvas); // drawn again, all of it goes
        EXPECT_TRUE(c.canvas.FeedbackShapes().empty());
    }

    label->LinkedSeriesPoint(point);
    label->LinkObject(nullptr);
    for (qint32 drag = 0; drag < 2; ++drag) {
        SCOPED_TRACE(drag);
        float x = 15, y = 25, gx = 0, gy = 0;
        qint32 code = 0;
        label->DragStart(x, y, gx, gy, code);
        for (float mx : {19.0f, 23.0f, 27.0f}) {
            x = mx;
            label->DragMid(x, y, gx, gy);
            label->Draw_Dragged(c.canvas);
            const auto& shapes = c.canvas.FeedbackShapes();
            // The point outline appears exactly once in every drag frame, while the box and text
            // outlines are redrawn.
            EXPECT_EQ(std::count_if(shapes.begin(), shapes.end(),
                                    [&](const CanvasFeedbackShape& s) { return SameShape(s, pointOutline); }),
                      1);
            EXPECT_EQ(shapes.size(), 3u); // the box, its text area and the point
        }
        label->DragStop(x, y, gx, gy);
        // The view clears the overlay after a drag; the next drag outlines again.
        c.canvas.ClearFeedback();
    }
}
