#pragma once
#include <QImage>

namespace sorvala {

// An off-screen pixel buffer with block copies to and from other buffers (the
// raw-data view draws through one). Every context is an image; positions and
// sizes are device pixels, whatever an image's device-pixel ratio.
class clsMemDC {
public:
    bool MemDC_Created() const { return m_Created; }
    QImage* MemDC() { return m_Created ? &m_Image : nullptr; }
    QImage* hDC() { return MemDC(); }
    qint32 WidthPX() const { return m_WidthPx; }
    qint32 HeightPx() const { return m_HeightPx; }

    // A context holding a copy of the box's image, all its device pixels.
    QImage* CreateMemoryDCFromPicBox(const QImage& box);
    // An empty (black) context of that size; any earlier one is released first.
    QImage* CreateMemoryDC(const QImage* referenceDC, qint32 width, qint32 height);
    void ScaleMode(qint32 value) { Q_UNUSED(value) }

    // A block of this context, scaled, to another context.
    void CopyBlockToHDCStretch(QImage& dest, qint32 srcX, qint32 srcY, qint32 srcWidth, qint32 srcHeight,
                               qint32 destX, qint32 destY, float scale) const;
    // A block of another context into this one.
    void CopyHDCBlock(const QImage& source, qint32 srcX, qint32 srcY, qint32 width, qint32 height, qint32 destX,
                      qint32 destY);
    // A block of this context to another, plain or highlighted (dark blue under
    // an exclusive-or copy of height - 1 rows, outlined in blue).
    void CopyBlockToHDC(QImage& dest, qint32 srcX, qint32 srcY, qint32 width, qint32 height, qint32 destX,
                        qint32 destY, bool highlight) const;
    void CopyWholeBlockToHDC(QImage& dest, qint32 destX, qint32 destY, bool highlight) const;
    // The whole context fitted into a square of `size` (longer side `size`);
    // without keepAspect nothing is copied.
    void CopyWholeBlockToHDCStretched(QImage& dest, qint32 destX, qint32 destY, qint32 size, bool keepAspect) const;
    void CopyWholeBlockToHDCStretchedEx(QImage& dest, qint32 destX, qint32 destY, float scale) const;
    // Paints this context's size of the given context white.
    void ClearDC(QImage& dc) const;

private:
    void Release();

    bool m_Created = false;
    QImage m_Image;
    const QImage* m_RefDC = nullptr;
    qint32 m_WidthPx = 0;
    qint32 m_HeightPx = 0;
};

} // namespace sorvala
