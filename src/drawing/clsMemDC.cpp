/*
 * Keeps one off-screen RGB32 image and copies rectangular blocks between it and other images:
 * plain, scaled or highlighted. CreateMemoryDC or CreateMemoryDCFromPicBox must come first; until
 * then every copy into or out of the buffer does nothing. A painter on another image is first
 * scaled back to that image's device pixels. Plain and scaled copies use Source mode, so
 * destination pixels are replaced, not blended.
 */
#include "drawing/clsMemDC.h"

#include <QPainter>

#include <cmath>

namespace sorvala {

namespace {
qint32 RoundPx(double value)
{
    return static_cast<qint32>(std::lround(value));
}

// Positions and sizes of every context are its device pixels, whatever its
// device-pixel ratio: the painter's logical units are scaled back to them.
void ToDevicePixels(QPainter& painter, const QImage& target)
{
    // With a ratio of 2, a block at x = 10 is scaled by 0.5 to logical 5, which is device pixel 10
    // again.
    const qreal ratio = target.devicePixelRatio();
    if (ratio != 1.0)
        painter.scale(1.0 / ratio, 1.0 / ratio);
}

void StretchCopy(const QImage& source, const QRect& sourceRect, QImage& dest, const QRect& destRect)
{
    if (dest.isNull() || destRect.isEmpty() || sourceRect.isEmpty())
        return;
    QPainter painter(&dest);
    ToDevicePixels(painter, dest);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(destRect, source, sourceRect);
}
} // namespace

void clsMemDC::Release()
{
    m_Image = QImage();
    m_Created = false;
    m_RefDC = nullptr;
    m_WidthPx = 0;
    m_HeightPx = 0;
}

QImage* clsMemDC::CreateMemoryDC(const QImage* referenceDC, qint32 width, qint32 height)
{
    Release();
    m_RefDC = referenceDC;
    // Negative sizes count as 0, but the image gets at least 1 × 1 pixels, because a zero-sized
    // QImage is null; the stored width and height keep the clamped values.
    m_WidthPx = std::max(width, 0);
    m_HeightPx = std::max(height, 0);
    m_Image = QImage(std::max(m_WidthPx, 1), std::max(m_HeightPx, 1), QImage::Format_RGB32);
    m_Image.fill(Qt::black);
    m_Created = true;
    return &m_Image;
}

QImage* clsMemDC::CreateMemoryDCFromPicBox(const QImage& box)
{
    // The picture's device pixels, all of them.
    CreateMemoryDC(&box, box.width(), box.height());
    // A QImage's width and height are its device pixels, so the whole picture is copied one to one
    // whatever its device-pixel ratio.
    CopyHDCBlock(box, 0, 0, m_WidthPx, m_HeightPx, 0, 0);
    return &m_Image;
}

void clsMemDC::CopyBlockToHDCStretch(QImage& dest, qint32 srcX, qint32 srcY, qint32 srcWidth, qint32 srcHeight,
                                     qint32 destX, qint32 destY, float scale) const
{
    if (!m_Created)
        return;
    StretchCopy(m_Image, QRect(srcX, srcY, srcWidth, srcHeight), dest,
                QRect(destX, destY, RoundPx(scale * srcWidth), RoundPx(scale * srcHeight)));
}

void clsMemDC::CopyHDCBlock(const QImage& source, qint32 srcX, qint32 srcY, qint32 width, qint32 height, qint32 destX,
                            qint32 destY)
{
    if (!m_Created || source.isNull())
        return;
    QPainter painter(&m_Image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Pixel for pixel, whatever the source's device-pixel ratio.
    QImage plain = source;
    // The ratio is set on the local copy, so the caller's image keeps its own. With ratio 1, the
    // source rectangle lands on the same number of destination pixels.
    plain.setDevicePixelRatio(1.0);
    painter.drawImage(QPoint(destX, destY), plain, QRect(srcX, srcY, width, height));
}

void clsMemDC::CopyBlockToHDC(QImage& dest, qint32 srcX, qint32 srcY, qint32 width, qint32 height, qint32 destX,
                              qint32 destY, bool highlight) const
{
    if (!m_Created || dest.isNull())
        return;
    QPainter painter(&dest);
    ToDevicePixels(painter, dest);
    if (!highlight) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(destX, destY), m_Image, QRect(srcX, srcY, width, height));
        return;
    }
    // The rectangle covers height - 1 rows, the bottom edge being exclusive.
    const QRect block(destX, destY, width, height - 1);
    if (block.isEmpty())
        return;
    // The block is filled dark blue, the buffer is exclusive-or'd over it, then the outline is
    // drawn on top. A stroked QRect covers one pixel more each way, so width − 1 and height − 2
    // outline the same width × (height − 1) pixels as the block.
    painter.fillRect(block, QColor(0, 0, 64));
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.drawImage(QPoint(destX, destY), m_Image, QRect(srcX, srcY, width, height - 1));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(QPen(QColor(0, 0, 255), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(destX, destY, width - 1, height - 2));
}

void clsMemDC::CopyWholeBlockToHDC(QImage& dest, qint32 destX, qint32 destY, bool highlight) const
{
    CopyBlockToHDC(dest, 0, 0, m_WidthPx, m_HeightPx, destX, destY, highlight);
}

void clsMemDC::CopyWholeBlockToHDCStretched(QImage& dest, qint32 destX, qint32 destY, qint32 size,
                                            bool keepAspect) const
{
    if (!m_Created || !keepAspect || m_WidthPx <= 0 || m_HeightPx <= 0)
        return;
    qint32 w = size;
    qint32 h = size;
    // The longer side gets `size` and the other is scaled in proportion: 200 × 100 with size 50
    // gives 50 × 25. A square keeps size × size.
    if (m_WidthPx > m_HeightPx)
        h = RoundPx(static_cast<double>(m_HeightPx) / m_WidthPx * size);
    else if (m_HeightPx > m_WidthPx)
        w = RoundPx(static_cast<double>(m_WidthPx) / m_HeightPx * size);
    StretchCopy(m_Image, QRect(0, 0, m_WidthPx, m_HeightPx), dest, QRect(destX, destY, w, h));
}

void clsMemDC::CopyWholeBlockToHDCStretchedEx(QImage& dest, qint32 destX, qint32 destY, float scale) const
{
    if (!m_Created)
        return;
    StretchCopy(m_Image, QRect(0, 0, m_WidthPx, m_HeightPx), dest,
                QRect(destX, destY, RoundPx(scale * m_WidthPx), RoundPx(scale * m_HeightPx)));
}

void clsMemDC::ClearDC(QImage& dc) const
{
    if (dc.isNull())
        return;
    QPainter painter(&dc);
    ToDevicePixels(painter, dc);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(0, 0, m_WidthPx, m_HeightPx), Qt::white);
}

} // namespace sorvala
