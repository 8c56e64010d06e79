/*
 * Turns thumbnail settings, a viewport size and an item count into a grid of cell frames, inset
 * item rectangles and scroll state. ApplyThumbDisplayOption maps a display option to one of three
 * layout modes, which ComputeThumbLayout then uses to size cells from rows fitting the height,
 * columns fitting the width, or a fixed thumbnail size, keeping the paper's aspect. Items are
 * placed row by row, centred across the width and shifted up by the scroll position, with pixel
 * values rounded through nearestPixel.
 */
#include "analyses/ThumbLayout.h"

#include <cmath>

namespace sorvala {

namespace {

// The nearest whole number, halves to the even neighbour, within qint32.
qint32 nearestPixel(double value)
{
    // NaN and infinities give 0; the clamps below keep the cast to qint32 defined.
    if (!std::isfinite(value))
        return 0;
    const double rounded = std::nearbyint(value);
    if (rounded > 1.0e9)
        return 1000000000;
    if (rounded < -1.0e9)
        return -1000000000;
    return static_cast<qint32>(rounded);
}

} // namespace

void ApplyThumbDisplayOption(ThumbSettings& settings, qint32 option)
{
    settings.DisplayOption = option;
    // Options 0..2 give row mode with 1..3 rows, 3..5 column mode with 1..3 columns, 6..12 fixed
    // mode with sizes 100..700 (option 8 gives 300); any other option keeps the previous mode and
    // sizes.
    if (option >= 0 && option <= 2) {
        settings.LayoutMode = 2;
        settings.RowCount = option + 1;
    } else if (option >= 3 && option <= 5) {
        settings.LayoutMode = 1;
        settings.ColumnCount = option - 2;
    } else if (option >= 6 && option <= 12) {
        settings.LayoutMode = 0;
        settings.ThumbSizeX = 100 * (option - 5);
    }
    // Runs for every option, so ThumbSizeY follows ThumbSizeX even when the option is out of
    // range.
    settings.ThumbSizeY = settings.ThumbSizeX;
}

ThumbLayoutResult ComputeThumbLayout(const ThumbLayoutInput& input)
{
    const ThumbSettings& s = input.Settings;
    ThumbLayoutResult r;
    const qint32 width = nearestPixel(static_cast<double>(input.Width) - input.ScrollBarWidth);
    const qint32 height = input.Height;
    double aspect = 1.0;
    // Aspect is height over width, left at 1 when either paper dimension is not positive.
    if (input.PaperWidthMM > 0.0f && input.PaperHeightMM > 0.0f)
        aspect = static_cast<double>(input.PaperHeightMM) / static_cast<double>(input.PaperWidthMM);

    switch (s.LayoutMode) {
    case 2:
        // Height 601 with 3 rows gives 601 / 3 - 1 = 199.33, so 199 pixels, and the width follows
        // from the aspect.
        r.CellHeight = nearestPixel(static_cast<double>(height) / qMax(1, s.RowCount) - 1.0);
        r.CellWidth = nearestPixel(r.CellHeight * (1.0 / aspect));
        break;
    case 1:
        r.CellWidth = nearestPixel(static_cast<double>(width) / qMax(1, s.ColumnCount) - 1.0);
        r.CellHeight = nearestPixel(r.CellWidth * aspect);
        break;
    default:
        // Fixed mode: ThumbSizeX 300 with BorderX 10 gives a 320-pixel cell.
        r.CellWidth = s.BorderX + s.BorderX + s.ThumbSizeX;
        r.CellHeight = nearestPixel(r.CellWidth * aspect);
        break;
    }
    // At least 1 pixel, so the divisions by cell width and height below never divide by zero.
    r.CellWidth = qMax(1, r.CellWidth);
    r.CellHeight = qMax(1, r.CellHeight);

    const qint32 n = qMax(0, input.Count);
    // At least one column, exactly one for a negative width, then capped by the count, so zero
    // items give zero columns while Rows stays 1.
    qint32 cols = qMax(1, width / r.CellWidth);
    if (width < 0)
        cols = 1;
    cols = qMin(cols, n);
    r.Columns = cols;
    r.Rows = cols > 0 ? qMax(1, (n + cols - 1) / cols) : 1;

    double offset = 0.0;
    // Centres only when the width fits a whole bordered thumbnail: width 1000, cell 320, 3 columns
    // give (1000 - 960) / 2 = 20.
    if (width >= 2 * s.BorderX + s.ThumbSizeX)
        offset = nearestPixel((static_cast<double>(width) - static_cast<double>(r.CellWidth) * cols) / 2.0);

    // Rows beyond those that fit whole; 5 rows of 320 in height 650 give 5 - 2 = 3, and one less
    // again when not even one row fits.
    qint32 scrollMax = qMax(0, r.Rows - height / r.CellHeight);
    if (height < r.CellHeight)
        scrollMax -= 1;
    scrollMax = qMax(0, scrollMax);
    r.ScrollMax = scrollMax;
    // Without scrolling the hidden bar's half width is added to the offset and the position reset
    // to 0; otherwise the requested position is clamped to 0..scrollMax.
    if (scrollMax == 0) {
        offset = nearestPixel(input.ScrollBarWidth / 2.0 + offset);
        r.ScrollPosition = 0;
        r.ScrollBarVisible = false;
    } else {
        r.ScrollBarVisible = true;
        r.ScrollPosition = qBound(0, input.ScrollPosition, scrollMax);
    }
    r.Offset = static_cast<qint32>(offset);

    const qint32 itemWidth = qMax(1, r.CellWidth - 2 * s.BorderX);
    const qint32 itemHeight = qMax(1, r.CellHeight - 2 * s.BorderY);
    r.Frames.reserve(n);
    r.Items.reserve(n);
    // The loop runs only when n is positive, and then cols is at least 1, so k / cols is safe.
    for (qint32 k = 0; k < n; ++k) {
        const qint32 row = k / cols;
        const qint32 col = k % cols;
        const qint32 x = r.CellWidth * col + r.Offset;
        // Rows scrolled above the view get negative y.
        const qint32 y = (row - r.ScrollPosition) * r.CellHeight;
        r.Frames.append(QRect(x, y, r.CellWidth, r.CellHeight));
        r.Items.append(QRect(x + s.BorderX, y + s.BorderY, itemWidth, itemHeight));
    }
    return r;
}

} // namespace sorvala
