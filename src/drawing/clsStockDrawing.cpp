/*
 * Holds a fixed palette, default series colours and a set of stock pens and brushes built once in
 * the constructor. Colour_RGB maps a colour index to a colour: 0..46 from the fixed table, 48..71
 * from the series source if one is set, else from the defaults, anything else white. Colour gives
 * the same value with alpha 255. StockPen and StockBrush hand out shared pointers to the stored
 * objects, so a change made through one is seen by every holder.
 */
#include "drawing/clsStockDrawing.h"

#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "drawing/modCanvas.h"

namespace sorvala {

namespace {
// Six hue groups of eight: the hue at full, quarter, half and three-quarter
// strength, then lightened by 64, 128 and 192, then a grey of the group's own.
constexpr quint8 kFixedPalette[47][3] = {
    {255, 0, 0},     {64, 0, 0},      {128, 0, 0},     {192, 0, 0},     {255, 64, 64},   {255, 128, 128},
    {255, 192, 192}, {0, 0, 0},       {255, 255, 0},   {64, 64, 0},     {128, 128, 0},   {192, 192, 0},
    {255, 255, 64},  {255, 255, 128}, {255, 255, 192}, {64, 64, 64},    {0, 255, 0},     {0, 64, 0},
    {0, 128, 0},     {0, 192, 0},     {64, 255, 64},   {128, 255, 128}, {192, 255, 192}, {128, 128, 128},
    {0, 255, 255},   {0, 64, 64},     {0, 128, 128},   {0, 192, 192},   {64, 255, 255},  {128, 255, 255},
    {192, 255, 255}, {200, 199, 198}, {0, 0, 255},     {0, 0, 64},      {0, 0, 128},     {0, 0, 192},
    {64, 64, 255},   {128, 128, 255}, {192, 192, 255}, {222, 221, 220}, {255, 0, 255},   {64, 0, 64},
    {128, 0, 128},   {192, 0, 192},   {255, 64, 255},  {255, 128, 255}, {255, 192, 255},
};

// Default colours of series 0..23, reached through colour indices 48..71.
constexpr qint32 kStockSeriesColours[24] = {
    0x0000FF, 0x008000, 0xFF00FF, 0xFF0000, 0x000080, 0x00FF00, 0x800080, 0x800000,
    0x404000, 0xFFFF00, 0xCCFFCC, 0x99FFFF, 0xFFCC99, 0xCC99FF, 0xFF99CC, 0x99CCFF,
    0xFF6633, 0xCCCC33, 0x00CC99, 0x00CCFF, 0x0099FF, 0x0066FF, 0x996666, 0x969696,
};

// Colour indices of the stock pens and brushes. In the palette's layout, 7, 15, 23, 31, 39 and 47
// fall on each group's eighth slot, and 0, 16 and 32 on full-strength hues.
constexpr qint32 kStockPenColours[clsStockDrawing::kStockPenCount] = {7, 15, 23, 31, 39, 47, 0, 16, 32, 8, 40};
constexpr qint32 kStockBrushColours[clsStockDrawing::kStockBrushCount] = {7, 15, 23, 31, 39, 47,
                                                                          32, 16, 0, 24, 40, 30};
constexpr qint32 kWhite = 0x00FFFFFF;
} // namespace

clsStockDrawing::clsStockDrawing()
{
    CreateStockPensAndBrushes();
}

clsStockDrawing::~clsStockDrawing() = default;

qint32 clsStockDrawing::DefaultSeriesColour(qint32 i)
{
    if (i < 0 || i >= 24)
        return 0;
    return kStockSeriesColours[i];
}

void clsStockDrawing::SetSeriesColourSource(SeriesColourSource source)
{
    m_SeriesColourSource = std::move(source);
}

qint32 clsStockDrawing::Colour_RGB(qint32& index) const
{
    // The caller's index is changed as well, since it is taken by reference. A negative index
    // stays negative after %, so it falls through to white.
    index %= kPaletteSize; // C++ keeps the sign of the index, as wanted
    if (index >= 0 && index <= 46) {
        const quint8* rgb = kFixedPalette[index];
        return ColourFromBytes(rgb[0], rgb[1], rgb[2], 0);
    }
    // Index 47 lies in neither range, so it gives white like any other out-of-range index.
    if (index >= 48 && index <= 71) {
        const qint32 seriesIndex = index - 48;
        // Series index = index − 48, so 50 asks for series 2; without a source, the built-in
        // defaults answer.
        const qint32 value = m_SeriesColourSource ? m_SeriesColourSource(seriesIndex) : DefaultSeriesColour(seriesIndex);
        return ColourSetAlpha(value, 0);
    }
    return kWhite;
}

qint32 clsStockDrawing::Colour(qint32& index) const
{
    return ColourSetAlpha(Colour_RGB(index), 255);
}

std::shared_ptr<clsGDIPen> clsStockDrawing::NewPen(qint32 colourIndex, float width, qint32 dashStyle,
                                                   qint32 startArrow, qint32 endArrow)
{
    auto pen = std::make_shared<clsGDIPen>();
    pen->ColourIndex(colourIndex);
    pen->PenWidth(width);
    pen->PenDashStyle(dashStyle);
    pen->StartArrow(startArrow);
    pen->EndArrow(endArrow);
    pen->AllowArrows(false);
    return pen;
}

std::shared_ptr<clsGDIBrush> clsStockDrawing::NewBrush(bool showGradients, qint32 brushIndex, qint32 brushMode,
                                                       qint32 colourIndex1, qint32 colourIndex2)
{
    auto brush = std::make_shared<clsGDIBrush>();
    brush->ShowGradients(showGradients);
    brush->BrushIndex(brushIndex);
    brush->BrushMode(brushMode);
    brush->ColourIndex(0, colourIndex1);
    brush->ColourIndex(1, colourIndex2);
    return brush;
}

void clsStockDrawing::CreateStockPensAndBrushes()
{
    // Cleared first so that a rebuild does not append a second set. Pens get width 0.3 and dash
    // style and arrows 0.
    m_StockPens.clear();
    for (qint32 colourIndex : kStockPenColours)
        m_StockPens.append(NewPen(colourIndex, 0.3f, 0, 0, 0));
    m_StockBrushes.clear();
    for (qint32 colourIndex : kStockBrushColours)
        m_StockBrushes.append(NewBrush(false, 0, 0, colourIndex, 0));
}

std::shared_ptr<clsGDIPen> clsStockDrawing::StockPen(qint32 index) const
{
    if (index < 0 || index >= m_StockPens.size())
        return nullptr;
    return m_StockPens[index];
}

std::shared_ptr<clsGDIBrush> clsStockDrawing::StockBrush(qint32 index, bool showGradients) const
{
    if (index < 0 || index >= m_StockBrushes.size())
        return nullptr;
    // The flag is set on the shared stored brush, so it stays for every holder of that brush until
    // the next call.
    m_StockBrushes[index]->ShowGradients(showGradients);
    return m_StockBrushes[index];
}

} // namespace sorvala
