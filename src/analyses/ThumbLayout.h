#pragma once
#include <QList>
#include <QRect>
#include <QtGlobal>

namespace sorvala {

// The grid of the thumbnail view as numbers: what one layout pass computes from
// the sizes and settings, without any window. The thumbnail control applies it.

// The layout settings one display option stands for.
struct ThumbSettings {
    qint32 BorderX = 5;
    qint32 BorderY = 5;
    qint32 ThumbSizeX = 150;
    qint32 ThumbSizeY = 150;
    qint32 ColumnCount = 2;
    qint32 RowCount = 2;
    // 0 fixed thumbnail size, 1 fixed number of columns, 2 fixed number of rows.
    qint32 LayoutMode = 1;
    qint32 DisplayOption = 4;
};

// Applies a display option: 0-2 one to three rows, 3-5 one to three columns,
// 6-12 a fixed thumbnail width of 100 x (option - 5) pixels. Any other value is
// only stored. The thumbnail height always becomes the width.
void ApplyThumbDisplayOption(ThumbSettings& settings, qint32 option);

struct ThumbLayoutInput {
    ThumbSettings Settings;
    qint32 Width = 0;          // the control's size in pixels
    qint32 Height = 0;
    qint32 ScrollBarWidth = 0;
    float PaperWidthMM = 210.0f;
    float PaperHeightMM = 297.0f;
    qint32 Count = 0;          // number of thumbnails
    qint32 ScrollPosition = 0; // first row shown
};

struct ThumbLayoutResult {
    qint32 CellWidth = 1;
    qint32 CellHeight = 1;
    qint32 Columns = 0;
    qint32 Rows = 1;
    qint32 Offset = 0;         // left of the first column
    qint32 ScrollMax = 0;
    qint32 ScrollPosition = 0; // the position after the pass (lowered to ScrollMax)
    bool ScrollBarVisible = false;
    // One per thumbnail, in display order; QPainter::drawRect of a frame outlines
    // the pixels from (x, y) to (x + CellWidth, y + CellHeight).
    QList<QRect> Frames;
    QList<QRect> Items;        // where each thumbnail goes
};

// One layout pass. Cells are at least one pixel each way; a paper size of 0
// counts as square paper.
ThumbLayoutResult ComputeThumbLayout(const ThumbLayoutInput& input);

} // namespace sorvala
