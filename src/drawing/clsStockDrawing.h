#pragma once
#include <QList>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace sorvala {

class clsGDIBrush;
class clsGDIPen;

// The colour palette of 96 entries and the shared stock pens and brushes.
// Palette indexes are reduced modulo 96 (keeping the sign): 0..46 fixed colours,
// 47 white, 48..71 the user's 24 series colours, 72..95 and negative remainders
// white. Colour values have red in the lowest byte.
class clsStockDrawing {
public:
    // The source of the user's series colours (i = 0..23, RGB values); without
    // one the built-in defaults are used.
    using SeriesColourSource = std::function<qint32(qint32 i)>;

    clsStockDrawing();
    ~clsStockDrawing();

    // The palette colour with 0 in its highest byte; index receives the reduced index.
    qint32 Colour_RGB(qint32& index) const;
    // The same with 255 (opaque) in its highest byte.
    qint32 Colour(qint32& index) const;

    // Pens and brushes made from colour indexes; a new pen offers no arrowheads.
    static std::shared_ptr<clsGDIPen> NewPen(qint32 colourIndex, float width, qint32 dashStyle, qint32 startArrow,
                                             qint32 endArrow);
    static std::shared_ptr<clsGDIBrush> NewBrush(bool showGradients, qint32 brushIndex, qint32 brushMode,
                                                 qint32 colourIndex1, qint32 colourIndex2);

    // Stock pen 0..10, shared by every caller; null for any other index.
    std::shared_ptr<clsGDIPen> StockPen(qint32 index) const;
    // Stock brush 0..11 after its ShowGradients is set; null for any other index.
    std::shared_ptr<clsGDIBrush> StockBrush(qint32 index, bool showGradients) const;

    void SetSeriesColourSource(SeriesColourSource source);
    // The built-in series colour i (0..23); 0 outside that range.
    static qint32 DefaultSeriesColour(qint32 i);

    static constexpr qint32 kPaletteSize = 96;
    static constexpr qint32 kStockPenCount = 11;
    static constexpr qint32 kStockBrushCount = 12;

private:
    void CreateStockPensAndBrushes();

    SeriesColourSource m_SeriesColourSource;
    QList<std::shared_ptr<clsGDIPen>> m_StockPens;
    QList<std::shared_ptr<clsGDIBrush>> m_StockBrushes;
};

} // namespace sorvala
