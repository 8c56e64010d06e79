// The splitter bar driven as a user drags it: presses and moves sent to the
// container with the button held.
#include "ui/clsSplit.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace sorvala;

namespace {

// A container of the given size with two panes bound to a splitter.
struct SplitScene {
    // The container is declared before the panes because their initializers take its address; the
    // panes are its children, so it owns them.
    QWidget container;
    QWidget* pane1 = new QWidget(&container);
    QWidget* pane2 = new QWidget(&container);
    clsSplit split;
    // Names of the splitter's signals in the order they fire; tests clear it just before the step
    // whose signals they check.
    QStringList events;

    // Each of the three signals appends its name to events, so a test can compare both which fired
    // and their order; binding and sizes are left to each test.
    SplitScene(qint32 orientation, QSize size)
    {
        container.resize(size);
        container.show();
        split.Orientation(orientation);
        split.Container(&container);
        QObject::connect(&split, &clsSplit::Scroll, [this] { events << QStringLiteral("Scroll"); });
        QObject::connect(&split, &clsSplit::ScrollEnd, [this] { events << QStringLiteral("ScrollEnd"); });
        QObject::connect(&split, &clsSplit::SplitPositionChanged,
                         [this] { events << QStringLiteral("SplitPositionChanged"); });
    }

    // Events go to the container rather than a pane, with the matching global point; sendEvent
    // delivers at once, so the splitter's state can be checked right after the call.
    void Send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(pos), QPointF(container.mapToGlobal(pos)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&container, &event);
    }
    void Press(QPoint pos) { Send(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton); }
    // A move reports no button of its own but LeftButton still held, as Qt does during a drag;
    // Release reverses this.
    void Move(QPoint pos) { Send(QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton); }
    void Release(QPoint pos) { Send(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton); }
};

} // namespace

TEST(clsSplit, DraggingAHorizontalBarStopsAtPaneTwosMinimum)
{
    SplitScene s(1, QSize(200, 100));
    s.split.SplitterSize(4);
    s.split.MinimumSize(2, 8);
    s.split.Bind(s.pane1, s.pane2);
    // Orientation 1 stacks the panes above and below a horizontal bar; with a 4-pixel bar at 40,
    // pane 2 starts at 44 and keeps 100 - 44 = 56.
    s.split.Position(40);
    EXPECT_EQ(s.pane1->geometry(), QRect(0, 0, 200, 40));
    EXPECT_EQ(s.pane2->geometry(), QRect(0, 44, 200, 56));

    // The press at y 42 lands 2 pixels into the bar (rows 40 to 43), and that offset is kept: the
    // move to 70 gives 70 - 2 = 68.
    s.Press({50, 42});
    EXPECT_TRUE(s.split.Dragging());
    EXPECT_EQ(QWidget::mouseGrabber(), &s.container);
    s.Move({50, 70});
    EXPECT_EQ(s.split.Position(), 68); // live: the panes follow
    EXPECT_EQ(s.pane1->height(), 68);
    // Far past the end, the bar stops where pane 2 keeps its minimum: 100 - 4 - 8 = 88.
    s.Move({50, 300});
    EXPECT_EQ(s.split.Position(), 88);
    s.Release({50, 300});
    EXPECT_FALSE(s.split.Dragging());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(s.split.Position(), 88);
    EXPECT_EQ(s.pane1->geometry(), QRect(0, 0, 200, 88));
    EXPECT_EQ(s.pane2->geometry(), QRect(0, 92, 200, 8));
    // Proportion is the position as a percentage of the container's height: 88 of 100 gives 88.
    EXPECT_FLOAT_EQ(s.split.Proportion(), 88.0f);
}

TEST(clsSplit, AVerticalBarStaysBetweenPaneOnesLimits)
{
    // Orientation 2 places the panes side by side; the default bar width is 4, as pane 2's x of
    // position + 4 shows.
    SplitScene s(2, QSize(600, 80));
    s.split.MinimumSize(1, 100);
    s.split.MaximumSize(1, 400);
    s.split.Bind(s.pane1, s.pane2);
    s.split.Position(200);
    s.Press({201, 10});
    // Moves go both ways and beyond the container on either side, yet every position stays within
    // pane 1's limits of 100 to 400.
    for (int x : {150, 20, -50, 350, 450, 599, 900, 260}) {
        SCOPED_TRACE(x);
        s.Move({x, 10});
        EXPECT_GE(s.split.Position(), 100);
        EXPECT_LE(s.split.Position(), 400);
        EXPECT_EQ(s.pane1->width(), s.split.Position());
        EXPECT_EQ(s.pane2->x(), s.split.Position() + 4);
    }
    s.Move({900, 10});
    s.Release({900, 10});
    // The last move to 900 clamps to pane 1's maximum, so pane 2 starts at 404 and keeps 600 - 404
    // = 196.
    EXPECT_EQ(s.split.Position(), 400);
    EXPECT_EQ(s.pane2->geometry(), QRect(404, 0, 196, 80));
}

TEST(clsSplit, LimitsWhenTheContainerIsTooSmallAndAtItsEnd)
{
    // Smaller than both minimums: pane 1 keeps its minimum, pane 2 is squeezed.
    SplitScene s(1, QSize(100, 100));
    s.split.MinimumSize(1, 60);
    s.split.MinimumSize(2, 60);
    s.split.Bind(s.pane1, s.pane2);
    // 60 + 4 + 60 = 124 exceeds the height of 100, so the asked 50 rises to pane 1's minimum of 60
    // and pane 2 gets only 100 - 64 = 36.
    s.split.Position(50);
    EXPECT_EQ(s.split.Position(), 60);
    EXPECT_EQ(s.pane1->geometry(), QRect(0, 0, 100, 60));
    EXPECT_EQ(s.pane2->geometry(), QRect(0, 64, 100, 36));

    // Without limits the bar may reach the end; pane 2 then keeps its place.
    SplitScene t(1, QSize(100, 100));
    t.split.MinimumSize(1, 0);
    t.split.MinimumSize(2, 0);
    t.split.Bind(t.pane1, t.pane2);
    t.split.Position(50);
    const QRect before = t.pane2->geometry();
    EXPECT_EQ(before, QRect(0, 54, 100, 46));
    // The press is 1 pixel into the bar at 50, so the move to 98 gives 97; the bar then reaches
    // past the bottom (97 + 4 = 101) and pane 2's geometry is left as it was.
    t.Press({10, 51});
    t.Move({10, 98});
    t.Release({10, 98});
    EXPECT_EQ(t.split.Position(), 97);
    EXPECT_EQ(t.pane1->height(), 97);
    EXPECT_EQ(t.pane2->geometry(), before);

    // Only panes 1 and 2 carry limits; any other index throws out_of_range, for setter and getter
    // alike, and the cast discards the getter's value.
    EXPECT_THROW(s.split.MinimumSize(3, 10), std::out_of_range);
    EXPECT_THROW(static_cast<void>(s.split.MaximumSize(0)), std::out_of_range);
}

TEST(clsSplit, ProportionPositionAndTheirEvents)
{
    SplitScene s(1, QSize(100, 100));
    s.split.Bind(s.pane1, s.pane2);
    s.events.clear();
    // Position(30) fires SplitPositionChanged before Scroll; with a height of 100 the proportion
    // equals the position.
    s.split.Position(30);
    EXPECT_FLOAT_EQ(s.split.Proportion(), 30.0f);
    EXPECT_EQ(s.events, (QStringList{"SplitPositionChanged", "Scroll"}));
    EXPECT_EQ(s.pane1->height(), 30);

    s.events.clear();
    // Proportions outside 0 to 100 leave both proportion and position as they were.
    s.split.Proportion(150.0f); // ignored
    s.split.Proportion(-1.0f);
    EXPECT_FLOAT_EQ(s.split.Proportion(), 30.0f);
    EXPECT_EQ(s.split.Position(), 30);

    // With KeepProportion on, a resize derives the position anew: 25 % of the new height 200 gives
    // 50, and pane 2 fills from 54 to 200.
    s.split.KeepProportion(true);
    s.split.Proportion(25.0f);
    s.container.resize(100, 200);
    EXPECT_EQ(s.split.Position(), 50);
    EXPECT_EQ(s.pane1->geometry(), QRect(0, 0, 100, 50));
    EXPECT_EQ(s.pane2->geometry(), QRect(0, 54, 100, 146));

    // Without KeepProportion a resize keeps the position.
    s.split.KeepProportion(false);
    // With it off, the position stays 50 and only pane 2 grows: 300 - 54 = 246.
    s.container.resize(100, 300);
    EXPECT_EQ(s.split.Position(), 50);
    EXPECT_EQ(s.pane2->geometry(), QRect(0, 54, 100, 246));
}

TEST(clsSplit, TheSizePointerShowsOverTheBarWithoutAButton)
{
    for (qint32 orientation : {1, 2}) {
        SCOPED_TRACE(orientation);
        SplitScene s(orientation, QSize(100, 100));
        s.split.Bind(s.pane1, s.pane2);
        s.split.Position(40);
        EXPECT_EQ(s.container.cursor().shape(), Qt::ArrowCursor);
        const QPoint bar = orientation == 1 ? QPoint(50, 41) : QPoint(41, 50);
        // A move with no button held over the bar (rows or columns 40 to 43) only changes the
        // container's pointer: vertical resize for a horizontal bar, horizontal for a vertical
        // one.
        s.Send(QEvent::MouseMove, bar, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(s.container.cursor().shape(), orientation == 1 ? Qt::SizeVerCursor : Qt::SizeHorCursor);
        EXPECT_FALSE(s.split.Dragging());
        // The panes keep the ordinary pointer.
        EXPECT_EQ(s.pane1->cursor().shape(), Qt::ArrowCursor);
    }
}

TEST(clsSplit, ASplitHandlerThatCancelsStopsTheDrag)
{
    SplitScene s(1, QSize(100, 100));
    s.split.Bind(s.pane1, s.pane2);
    s.split.Position(40);
    QList<QPointF> asked;
    // The Split handler receives the press point and a cancel flag by reference; setting cancel
    // stops the drag before it starts, so no grab is taken and later moves change nothing.
    QObject::connect(&s.split, &clsSplit::Split, [&](float& x, float& y, bool& cancel) {
        asked << QPointF(x, y);
        cancel = true;
    });
    s.Press({30, 42});
    EXPECT_EQ(asked, QList<QPointF>{QPointF(30, 42)});
    EXPECT_FALSE(s.split.Dragging());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    s.Move({30, 80});
    s.Release({30, 80});
    EXPECT_EQ(s.split.Position(), 40);
    EXPECT_EQ(s.pane1->height(), 40);

    // A right press or a press on a pane starts nothing either.
    SplitScene t(1, QSize(100, 100));
    t.split.Bind(t.pane1, t.pane2);
    t.split.Position(40);
    // Neither a right press on the bar nor a left press at y 10, inside pane 1, starts a drag.
    t.Send(QEvent::MouseButtonPress, {30, 42}, Qt::RightButton, Qt::RightButton);
    EXPECT_FALSE(t.split.Dragging());
    t.Press({30, 10});
    EXPECT_FALSE(t.split.Dragging());
}

TEST(clsSplit, WithoutFullDragAGhostBarFollowsAndThePanesMoveOnce)
{
    SplitScene s(1, QSize(120, 100));
    // With FullDrag off, a press shows a separate ghost bar over the real one, and the panes only
    // move on release.
    s.split.FullDrag(false);
    s.split.Bind(s.pane1, s.pane2);
    s.split.Position(40);
    s.events.clear();
    s.Press({60, 41});
    ASSERT_NE(s.split.GhostBar(), nullptr);
    EXPECT_TRUE(s.split.GhostBar()->isVisible());
    EXPECT_EQ(s.split.GhostBar()->geometry(), QRect(0, 40, 120, 4));
    // The press was 1 pixel into the bar, so the last move to 71 puts the ghost at 70; no signal
    // fires while it moves.
    s.Move({60, 61});
    s.Move({60, 71});
    EXPECT_EQ(s.split.GhostBar()->geometry(), QRect(0, 70, 120, 4));
    // The panes stay where they were while the ghost moves.
    EXPECT_EQ(s.pane1->geometry(), QRect(0, 0, 120, 40));
    EXPECT_EQ(s.pane2->geometry(), QRect(0, 44, 120, 56));
    EXPECT_TRUE(s.events.isEmpty());

    // The ghost is a checkerboard of single pixels that inverts what lies under it.
    const QImage image = s.container.grab().toImage();
    image.save(test::TestOutputDir() + QStringLiteral("/splitter-ghost.png"));
    // Neighbouring pixels differ along the row and the pattern repeats every second pixel across
    // and down, while pane 1 away from the ghost stays one colour.
    const QRgb a = image.pixel(10, 71);
    const QRgb b = image.pixel(11, 71);
    EXPECT_NE(a, b);
    EXPECT_EQ(image.pixel(12, 71), a);
    EXPECT_EQ(image.pixel(11, 72), a);
    EXPECT_EQ(image.pixel(10, 30), image.pixel(11, 30)); // pane 1 plain

    // Release hides the ghost and applies its place, firing ScrollEnd then SplitPositionChanged
    // but no Scroll; the checkerboard is then gone from row 71.
    s.Release({60, 71});
    EXPECT_FALSE(s.split.GhostBar()->isVisible());
    EXPECT_EQ(s.split.Position(), 70);
    EXPECT_EQ(s.pane1->geometry(), QRect(0, 0, 120, 70));
    EXPECT_EQ(s.pane2->geometry(), QRect(0, 74, 120, 26));
    EXPECT_EQ(s.events, (QStringList{"ScrollEnd", "SplitPositionChanged"}));
    const QImage after = s.container.grab().toImage();
    EXPECT_EQ(after.pixel(10, 71), after.pixel(11, 71));

    // Turning FullDrag back on removes the ghost bar altogether.
    s.split.FullDrag(true);
    EXPECT_EQ(s.split.GhostBar(), nullptr);
}
