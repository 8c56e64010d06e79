#pragma once
#include "drawing/DrawingContext.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QStringList>

#include <memory>

namespace sorvala::test {

// A white image drawn on in world millimetres at a fixed number of pixels per
// millimetre, with pixel probes in millimetres.
class MmCanvas {
public:
    MmCanvas(double widthMm, double heightMm, double pixelsPerMm = 10.0, bool antialias = false)
        : m_Image(static_cast<int>(widthMm * pixelsPerMm), static_cast<int>(heightMm * pixelsPerMm),
                  QImage::Format_ARGB32),
          m_Scale(pixelsPerMm)
    {
        m_Image.fill(Qt::white);
        m_Painter = std::make_unique<QPainter>(&m_Image);
        m_Painter->setRenderHint(QPainter::Antialiasing, antialias);
        m_Painter->scale(pixelsPerMm, pixelsPerMm);
        m_Context = std::make_unique<DrawingContext>(*m_Painter);
    }

    DrawingContext& dc() { return *m_Context; }
    QPainter& painter() { return *m_Painter; }
    double scale() const { return m_Scale; }

    // Ends the painting; probes call it themselves.
    const QImage& image()
    {
        if (m_Painter && m_Painter->isActive())
            m_Painter->end();
        return m_Image;
    }
    // The colour of the pixel that holds the point (x, y) in millimetres.
    QColor at(double xMm, double yMm)
    {
        return image().pixelColor(static_cast<int>(xMm * m_Scale), static_cast<int>(yMm * m_Scale));
    }
    bool inked(double xMm, double yMm) { return at(xMm, yMm) != QColor(Qt::white); }
    // Bounding box, in pixels, of everything that is not white (empty when nothing is).
    QRect inkBounds()
    {
        const QImage& img = image();
        int left = img.width(), top = img.height(), right = -1, bottom = -1;
        for (int y = 0; y < img.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                if (line[x] != 0xFFFFFFFFu) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    }

private:
    QImage m_Image;
    double m_Scale;
    std::unique_ptr<QPainter> m_Painter;
    std::unique_ptr<DrawingContext> m_Context;
};

// Fixed text metrics: 2.0 mm per character of the longest line, 5.0 mm per line.
class FixedTextMeasurer final : public ITextMeasurer {
public:
    QSizeF MeasureText(const DrawingContext&, const TextStyle&, const QString& text, float) const override
    {
        QString t = text;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QStringList lines = t.split(QLatin1Char('\n'));
        qsizetype longest = 0;
        for (const QString& line : lines)
            longest = std::max(longest, line.size());
        return QSizeF(2.0 * longest, 5.0 * lines.size());
    }
};

// Colours compare within a tolerance per channel (anti-aliased and blended edges).
inline bool near(const QColor& a, const QColor& b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

} // namespace sorvala::test
