// The thumbnail grid as numbers: cell sizes, rows, columns, centring, the
// scroll range and where each thumbnail goes.
#include "analyses/ThumbLayout.h"

#include <gtest/gtest.h>

namespace sorvala::test {
namespace {

// The scroll bar's width given to every layout, so that a view of 600 + kBar pixels leaves 600
// pixels for the grid once the bar is taken off.
constexpr qint32 kBar = 17;

// Builds an input from a display option and a view size, leaving the paper width and the scroll
// position at their defaults.
ThumbLayoutInput LayoutInput(qint32 option, qint32 width, qint32 height, qint32 count)
{
    ThumbLayoutInput input;
    ApplyThumbDisplayOption(input.Settings, option);
    input.Width = width;
    input.Height = height;
    input.ScrollBarWidth = kBar;
    input.Count = count;
    return input;
}

TEST(ThumbLayout, DisplayOptionsSetModeAndSizes)
{
    struct Case {
        qint32 option;
        qint32 mode;
        qint32 rows;
        qint32 cols;
        qint32 size;
    };
    // Starting each time from the state after construction (option 4).
    const Case cases[] = {{0, 2, 1, 2, 150},  {2, 2, 3, 2, 150},  {3, 1, 2, 1, 150}, {5, 1, 2, 3, 150},
                          {6, 0, 2, 2, 100},  {12, 0, 2, 2, 700}, {13, 1, 2, 2, 150}, {-7, 1, 2, 2, 150}};
    // Options 13 and -7 lie outside 0 to 12, so they keep the constructed state (mode 1, two by
    // two, 150 px) while DisplayOption still stores the value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        ThumbSettings s;
        // ThumbSizeY is set to 40, a value no case expects, so the last check shows the option
        // rewrites the height to match the width.
        s.ThumbSizeY = 40;
        ApplyThumbDisplayOption(s, c.option);
        EXPECT_EQ(s.DisplayOption, c.option);
        EXPECT_EQ(s.LayoutMode, c.mode);
        EXPECT_EQ(s.RowCount, c.rows);
        EXPECT_EQ(s.ColumnCount, c.cols);
        EXPECT_EQ(s.ThumbSizeX, c.size);
        EXPECT_EQ(s.ThumbSizeY, s.ThumbSizeX);
    }
}

TEST(ThumbLayout, PassesOverTheEdgeCases)
{
    // A4 in two columns of a 600-pixel grid.
    {
        SCOPED_TRACE("600 px, two columns");
        // 617 less the 17-pixel bar leaves 600, and two cells of 299 fill 598 of it; 423 is 299
        // scaled by A4's 297/210, about 422.9, rounded.
        const ThumbLayoutResult r = ComputeThumbLayout(LayoutInput(4, 600 + kBar, 2000, 2));
        EXPECT_EQ(r.CellWidth, 299);
        EXPECT_EQ(r.CellHeight, 423);
        EXPECT_EQ(r.Columns, 2);
        EXPECT_FALSE(r.ScrollBarVisible);
        // Centred over the whole width once no scroll bar shows: (600 - 598) / 2 + 17 / 2.
        EXPECT_EQ(r.Offset, 10);
        // Items sit 5 pixels inside their cells: left 10 + 299 + 5, top 5, width 299 - 10 = 289,
        // height 423 - 10 = 413.
        EXPECT_EQ(r.Items.at(1), QRect(10 + 299 + 5, 5, 289, 413));
    }
    {
        SCOPED_TRACE("five items in two columns");
        // Five items in two columns need three rows, 3 × 423 = 1269 pixels, more than the 500
        // shown, so the bar appears and the range ends one row short of the rows.
        const ThumbLayoutResult r = ComputeThumbLayout(LayoutInput(4, 600 + kBar, 500, 5));
        EXPECT_EQ(r.Rows, 3);
        EXPECT_EQ(r.Columns, 2);
        ASSERT_EQ(r.Frames.size(), 5) << "the sixth cell gets no frame";
        // Frames are the cells without the border, so item 4 starts the third row at y = 2 × 423.
        EXPECT_EQ(r.Frames.at(4).topLeft(), QPoint(r.Offset, 2 * 423));
        EXPECT_EQ(r.Frames.at(1).topLeft(), QPoint(r.Offset + 299, 0));
        EXPECT_TRUE(r.ScrollBarVisible);
        EXPECT_EQ(r.ScrollMax, 2);
    }
    {
        SCOPED_TRACE("empty");
        // The scroll position of 3 is set before the layout, so the result shows it brought back
        // to 0 when nothing can scroll.
        ThumbLayoutInput input = LayoutInput(4, 600, 400, 0);
        input.ScrollPosition = 3;
        const ThumbLayoutResult r = ComputeThumbLayout(input);
        EXPECT_EQ(r.Columns, 0);
        EXPECT_EQ(r.Rows, 1);
        EXPECT_FALSE(r.ScrollBarVisible);
        EXPECT_EQ(r.ScrollPosition, 0);
        EXPECT_TRUE(r.Frames.isEmpty());
    }
    {
        SCOPED_TRACE("one column lower than a cell, four items");
        const ThumbLayoutResult r = ComputeThumbLayout(LayoutInput(3, 300, 100, 4));
        EXPECT_EQ(r.Rows, 4);
        EXPECT_EQ(r.ScrollMax, 3);
        EXPECT_TRUE(r.ScrollBarVisible);
    }
    {
        SCOPED_TRACE("scrolled to the end, then items removed");
        // Nine items give five rows and a range of 4; dropping to five items shrinks the range to
        // 2, and the stale position is pulled down to it.
        ThumbLayoutInput input = LayoutInput(4, 600 + kBar, 500, 9);
        input.ScrollPosition = ComputeThumbLayout(input).ScrollMax;
        ASSERT_EQ(input.ScrollPosition, 4);
        input.Count = 5;
        const ThumbLayoutResult r = ComputeThumbLayout(input);
        EXPECT_EQ(r.ScrollMax, 2);
        EXPECT_EQ(r.ScrollPosition, 2);
        EXPECT_EQ(r.Frames.at(0).top(), -2 * 423) << "rows above the position lie above the view";
    }
    {
        SCOPED_TRACE("an option outside 0 to 12 keeps mode and sizes");
        // Option 5 gives three columns; option 40 is stored but must leave the cell width and
        // column count as they were.
        ThumbLayoutInput input = LayoutInput(5, 600 + kBar, 2000, 3);
        const ThumbLayoutResult before = ComputeThumbLayout(input);
        ApplyThumbDisplayOption(input.Settings, 40);
        EXPECT_EQ(input.Settings.DisplayOption, 40);
        const ThumbLayoutResult after = ComputeThumbLayout(input);
        EXPECT_EQ(after.CellWidth, before.CellWidth);
        EXPECT_EQ(after.Columns, 3);
    }
    {
        SCOPED_TRACE("fixed size wider than the view");
        // Option 12 fixes cells at 700 px, wider than the 300-pixel view, so one column is forced
        // and nothing is centred.
        const ThumbLayoutResult r = ComputeThumbLayout(LayoutInput(12, 300, 5000, 2));
        EXPECT_EQ(r.Columns, 1);
        // No centring, only half the hidden scroll bar: nearest(17 / 2) = 8, plus the border.
        EXPECT_EQ(r.Items.at(0).left(), 13);
    }
    {
        SCOPED_TRACE("a 1-pixel view, and paper width 0");
        // A one-pixel view with no paper width must still give cells, items and columns of at
        // least 1 and a range that is not negative.
        ThumbLayoutInput input = LayoutInput(2, 1, 1, 4);
        input.PaperWidthMM = 0.0f;
        const ThumbLayoutResult r = ComputeThumbLayout(input);
        EXPECT_GE(r.CellWidth, 1);
        EXPECT_GE(r.CellHeight, 1);
        EXPECT_GE(r.Columns, 1);
        EXPECT_GE(r.ScrollMax, 0);
        for (const QRect& item : r.Items)
            EXPECT_TRUE(item.width() >= 1 && item.height() >= 1);
        ThumbLayoutInput square = LayoutInput(4, 400 + kBar, 1000, 1);
        square.PaperWidthMM = 0.0f;
        const ThumbLayoutResult s = ComputeThumbLayout(square);
        EXPECT_EQ(s.CellWidth, s.CellHeight) << "no paper width counts as square paper";
    }
}

} // namespace
} // namespace sorvala::test
