/*
 * Tests three hit tests that turn pointer coordinates into cells: palette grids that clamp any
 * point to the nearest cell, seven-column swatch grids with a dead margin in each cell, and a
 * column of dash sample boxes. Each table row gives a point and the expected cell, and for
 * swatches and dashes also the cell position that the hit reports back.
 */
#include "dialogs/modPickColourHitTests.h"

#include <gtest/gtest.h>

using namespace sorvala;

// Every hit test of the editor at the edges of its cells: palette cells
// clamp to the nearest cell, swatches and dash samples have dead margins.
TEST(PickColourHitTests, CellsEdgesGapsAndMargins)
{
    struct PaletteCase {
        qint32 palette;
        double x, y;
        qint32 expected;
    };
    // Palette cells are 18 by 16 pixels, 8 to a row: (18,0) is cell 1 and (0,16) is cell 8.
    // Palettes 1 and 2 start at 48 and 72. Far points clamp, so (500,10) gives the last column, 7,
    // and (10,500) gives the first cell of the bottom row, 40.
    const PaletteCase palettes[] = {
        {0, 0, 0, 0},        {0, 17.9, 15.9, 0},  {0, 18, 0, 1},       {0, 0, 16, 8},
        {0, 143, 95, 47},    {0, 144, 96, 47},    {0, 500, 10, 7},     {0, 10, 500, 40},
        {0, -5, -5, 0},      {1, 0, 0, 48},       {1, 143, 47, 71},    {1, 10, 48, 64},
        {1, 200, 200, 71},   {2, 0, 0, 72},       {2, 200, 200, 95},   {2, 35.9, 31.9, 81},
    };
    for (const auto& c : palettes) {
        SCOPED_TRACE(testing::Message() << "palette " << c.palette << " at " << c.x << "," << c.y);
        EXPECT_EQ(PaletteIndexAt(c.palette, c.x, c.y), c.expected);
    }

    struct StyleCase {
        double x, y;
        qint32 mode;
        bool valid;
        qint32 index;
    };
    // Swatches sit on a 30-pixel pitch, and the first 2 pixels of each cell are dead. So x 30–31.9
    // misses while x 32 hits cell 1. The index is row·7 + column, so (92,212) gives 7·7 + 3 = 52.
    // Mode 1 has a single row and mode 0 has no cells.
    const StyleCase styles[] = {
        {2, 2, 2, true, 0},       {29.9, 29.9, 2, true, 0}, {30, 10, 2, false, -1}, {31.9, 10, 2, false, -1},
        {32, 10, 2, true, 1},     {1.9, 10, 2, false, -1},  {10, 31, 2, false, -1}, {10, 32, 2, true, 7},
        {182, 2, 2, true, 6},     {212, 2, 2, false, -1},   {92, 212, 2, true, 52}, {122, 212, 2, false, -1},
        {92, 2, 1, true, 3},      {122, 2, 1, false, -1},   {2, 32, 1, false, -1},  {2, 2, 0, false, -1},
    };
    for (const auto& c : styles) {
        SCOPED_TRACE(testing::Message() << "swatch at " << c.x << "," << c.y << " mode " << c.mode);
        const StyleCellHit hit = StyleCellAt(c.x, c.y, c.mode);
        EXPECT_EQ(hit.Valid, c.valid);
        if (c.valid) {
            EXPECT_EQ(hit.Index, c.index);
            // The reported cell origin is the pitch times the column and the row of the index.
            EXPECT_EQ(hit.CellX, 30 * (c.index % 7));
            EXPECT_EQ(hit.CellY, 30 * (c.index / 7));
        }
    }

    // The dash picture is 129 pixels wide.
    struct DashCase {
        double x, y;
        bool valid;
        qint32 index;
    };
    // Boxes repeat every 24 pixels and are live for x 5 to below 120 and for y below 19 within
    // each box. From index 3 on, no box is valid, and y -1 gives index -1.
    const DashCase dashes[] = {
        {4, 5, false, 0},   {5, 5, true, 0},    {119.9, 5, true, 0}, {120, 5, false, 0},
        {50, 18.9, true, 0}, {50, 19, false, 0}, {50, 23.9, false, 0}, {50, 24, true, 1},
        {50, 48, true, 2},  {50, 66.9, true, 2}, {50, 67, false, 2},  {50, 72, false, 3},
        {50, 160, false, 6}, {50, -1, false, -1},
    };
    for (const auto& c : dashes) {
        SCOPED_TRACE(testing::Message() << "dash at " << c.x << "," << c.y);
        const DashStyleHit hit = DashStyleAt(c.x, c.y, 129);
        EXPECT_EQ(hit.Valid, c.valid);
        EXPECT_EQ(hit.Index, c.index);
        // BoxTop follows the index even when the hit is not valid.
        EXPECT_EQ(hit.BoxTop, 24 * c.index + 1);
    }
}
