/*
 * Runs one drawing session at a time on a caller's image. GDIOpen ends any open session and puts a
 * QPainter on the image whose world transform turns the chosen unit and scale into pixels. It
 * hands a DrawingContext on that painter back through rGraphics and clears the image to white.
 * QuickFill and PlotImage draw only while the session is open and size themselves from WidthPX and
 * HeightPx. Close destroys the context, ends the painter and repaints the view once more; the
 * destructor closes a session still open.
 */
#include "drawing/clsGDIPicBox.h"

#include "drawing/DrawingContext.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIBrush.h"
#include "foundation/modGeneral.h"
#include "platform/modDialogServices.h"

#include <QPainter>

#include <cmath>

namespace sorvala {

namespace {
// Counts openings over the program's run; each session takes the next value as its token, and
// Close resets the token to 0.
qint32 sessionCount = 0;

// Size of one device pixel in the unit. Millimetres at 96 DPI give 25.4 / 96 ≈ 0.265 mm per pixel;
// pixels, and any unknown unit, give 1.
double UnitsPerPixel(qint32 units, double dpi)
{
    switch (units) {
    case clsGDIPicBox::kUnitPoint: return 72.0 / dpi;
    case clsGDIPicBox::kUnitInch: return 1.0 / dpi;
    case clsGDIPicBox::kUnitDocument: return 300.0 / dpi;
    case clsGDIPicBox::kUnitMillimetre: return 25.4 / dpi;
    default: return 1.0;
    }
}
} // namespace

clsGDIPicBox::~clsGDIPicBox()
{
    if (m_GraphicsOpen)
        Close();
}

void clsGDIPicBox::Refresh()
{
    if (m_GraphicsOpen && m_Refresh)
        m_Refresh();
}

qint32 clsGDIPicBox::WidthPX() const
{
    if (!m_GraphicsOpen || !m_PicBox)
        return 0;
    return static_cast<qint32>(std::lround(m_PicBox->deviceIndependentSize().width()));
}

qint32 clsGDIPicBox::HeightPx() const
{
    if (!m_GraphicsOpen || !m_PicBox)
        return 0;
    return static_cast<qint32>(std::lround(m_PicBox->deviceIndependentSize().height()));
}

bool clsGDIPicBox::GDIOpen(QImage& tPicBox, DrawingContext*& rGraphics, qint32 tScaleFactor, qint32 tUnits,
                           std::function<void()> refresh)
{
    if (m_GraphicsOpen)
        Close();
    m_PicBox = &tPicBox;
    // A null image cannot take a painter, so the session is left closed with no image kept.
    if (tPicBox.isNull()) {
        m_GraphicsOpen = false;
        m_PicBox = nullptr;
        MsgBox(QStringLiteral("GDI+ Open Failed"), vbInformation);
        return false;
    }
    m_Refresh = std::move(refresh);
    m_Painter = std::make_unique<QPainter>(&tPicBox);
    m_Painter->setRenderHint(QPainter::Antialiasing, true);
    m_Painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Dots per metre times 0.0254 gives dots per inch, so 3780 gives about 96; a resolution that
    // is zero, negative or not a number falls back to 96.
    double dpi = tPicBox.dotsPerMeterX() * 0.0254;
    if (!(dpi > 0.0))
        dpi = 96.0;
    // Page unit first, then the scale appended to it.
    const double perUnit = 1.0 / UnitsPerPixel(tUnits, dpi);
    // Pixels per unit times the scale: millimetres at 96 DPI with scale 2 map 1 mm to about 3.78 ×
    // 2 ≈ 7.56 pixels.
    const double scale = static_cast<float>(tScaleFactor);
    m_Painter->setWorldTransform(QTransform::fromScale(scale, scale) * QTransform::fromScale(perUnit, perUnit));
    m_hGraphics = std::make_unique<DrawingContext>(*m_Painter);
    m_GdiplusToken = ++sessionCount;
    rGraphics = m_hGraphics.get();
    m_GraphicsOpen = true;
    Refresh();
    // The white clear is drawn in plain pixels over the whole image, in Source mode, so every
    // pixel, alpha included, is replaced; save and restore hand the unit transform and the mode
    // back for later drawing.
    m_Painter->save();
    m_Painter->resetTransform();
    m_Painter->setCompositionMode(QPainter::CompositionMode_Source);
    m_Painter->fillRect(QRectF(QPointF(0, 0), tPicBox.deviceIndependentSize()), QColor(255, 255, 255, 255));
    m_Painter->restore();
    return true;
}

bool clsGDIPicBox::GDIClose()
{
    if (!m_GraphicsOpen) {
        MsgBox(QStringLiteral("GDI+ Close Failed"), vbInformation);
        return false;
    }
    Close();
    return false;
}

void clsGDIPicBox::Close()
{
    // The context refers to the painter, so it goes first. The painter is ended before the
    // repaint, so the view shows the finished image.
    m_hGraphics.reset();
    if (m_Painter)
        m_Painter->end();
    m_Painter.reset();
    m_GraphicsOpen = false;
    m_GdiplusToken = 0;
    if (m_Refresh)
        m_Refresh();
    m_Refresh = nullptr;
    m_PicBox = nullptr;
}

void clsGDIPicBox::QuickFill(qint32 tColourIndex)
{
    if (!m_GraphicsOpen)
        return;
    clsGDIBrush brush;
    brush.BrushMode(0);
    brush.ColourIndex(0, tColourIndex);
    brush.ColourIndex(1, tColourIndex);
    const clsAreaSg area(0.0f, 0.0f, static_cast<float>(WidthPX()), static_cast<float>(HeightPx()));
    brush.DrawRectangle(*m_hGraphics, area);
}

void clsGDIPicBox::PlotImage(const QString& tImageFile, qint32& rWidthPx, qint32& rHeightPx)
{
    if (!m_GraphicsOpen || !FileExists(tImageFile))
        return;
    const QImage image(tImageFile);
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return;
    rWidthPx = image.width();
    rHeightPx = image.height();
    const float boxW = static_cast<float>(WidthPX());
    const float boxH = static_cast<float>(HeightPx());
    if (!(boxW > 0.0f))
        return;
    const float boxRatio = boxH / boxW;
    const float imageRatio = static_cast<float>(image.height()) / static_cast<float>(image.width());
    float w = 0.0f;
    float h = 0.0f;
    // The relatively longer side gets a 9-pixel margin. For a 200 × 100 box and a 400 × 100 image,
    // the ratios are 0.5 and 0.25, so w = 191 and h = 47.75, drawn at top (100 − 47.75) / 2 ≈
    // 26.1.
    if (boxRatio > imageRatio) {
        w = boxW - 9.0f;
        h = imageRatio * w;
    } else if (boxRatio < imageRatio) {
        h = boxH - 9.0f;
        w = h / imageRatio;
    } else {
        w = boxW - 9.0f;
        h = boxH - 9.0f;
    }
    const QRectF target(4.0, (boxH - h) / 2.0, w, h);
    m_Painter->drawImage(target, image);
}

} // namespace sorvala
