#pragma once
#include <QImage>

namespace sorvala::test {

// Draws the sheet of every palette colour, stock pen and brush, width, dash, arrow,
// cap, join, shape, gradient, hatch and font style onto a white image.
QImage DrawDrawingSheet(double pixelsPerMm);

// Sheet size in millimetres.
inline constexpr double kSheetWidthMm = 280.0;
inline constexpr double kSheetHeightMm = 400.0;

} // namespace sorvala::test
