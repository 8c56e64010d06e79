#include "drawing/modTextLayout.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace sorvala {

namespace {
constexpr double kMillimetresPerPoint = 25.4 / 72.0;
// Layout width for texts that must not wrap.
constexpr double kUnboundedWidthPx = 1.0e7;
// A line this much wider than its box still counts as fitting it.
constexpr double kFitTolerancePx = 0.5;
// The pixel size device-independent texts are laid out at: a whole number, as
// fonts round theirs, and large enough that the layout's rounding (of line
// heights to whole pixels, of advances to 1/64 pixel) stays far below what any
// device shows.
constexpr int kReferencePixelSize = 256;
} // namespace

QString DeviceTextLayout::LayoutText(const QString& text)
{
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    result.replace(QLatin1Char('\n'), QChar::LineSeparator);
    result.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return result;
}

float DeviceTextLayout::DrawingPointSize(float pointSize)
{
    if (!(pointSize >= 4.0f))
        return 4.0f;
    return std::min(pointSize, 128.0f);
}

DeviceTextLayout::DeviceTextLayout(QPainter& painter, const TextStyle& style, const QString& text,
                                   double millimetresPerUnit, bool deviceIndependent)
    : m_Painter(&painter), m_Style(style), m_Text(LayoutText(text))
{
    DrawingContext dc(painter);
    const double devicePixelsPerUnit = dc.DevicePixelsPerUnit();
    QPaintDevice* device = painter.device();
    const int dpi = device ? device->logicalDpiY() : 96;
    const double unitsPerPoint = millimetresPerUnit > 0.0 ? kMillimetresPerPoint / millimetresPerUnit : 0.0;
    // The font's em in world units, and in device pixels.
    const double emUnits = DrawingPointSize(style.PointSize) * unitsPerPoint;
    const double pixelSize = emUnits * devicePixelsPerUnit;
    m_Font = QFont(style.Family);
    m_Font.setHintingPreference(QFont::PreferNoHinting);
    m_Font.setBold(style.Bold);
    m_Font.setItalic(style.Italic);
    m_Font.setUnderline(style.Underline);
    m_Font.setStrikeOut(style.StrikeOut);
    m_Font.setKerning(true);
    m_Valid = !m_Text.isEmpty() && dpi > 0 && std::isfinite(pixelSize) && pixelSize > 0.01;
    if (!m_Valid)
        return;
    if (deviceIndependent) {
        m_Font.setPixelSize(kReferencePixelSize);
        m_PixelsPerUnit = kReferencePixelSize / emUnits;
        m_EmPx = kReferencePixelSize;
    } else {
        m_Font.setPointSizeF(pixelSize * 72.0 / dpi);
        m_PixelsPerUnit = devicePixelsPerUnit;
        m_EmPx = pixelSize;
    }
}

DeviceTextLayout::~DeviceTextLayout() = default;

QTextLayout& DeviceTextLayout::shaped() const
{
    if (!m_Shaped) {
        m_Shaped = std::make_unique<QTextLayout>(m_Text, m_Font, m_Painter->device());
        // Keeps the shaped glyphs after a layout, for the drawing of the same lines.
        m_Shaped->setCacheEnabled(true);
    }
    return *m_Shaped;
}

QSizeF DeviceTextLayout::layoutLines(QTextLayout& layout, double lineWidthPx, bool wrap, qint32 hAlign) const
{
    QTextOption option;
    switch (hAlign) {
    case 1: option.setAlignment(Qt::AlignHCenter); break;
    case 2: option.setAlignment(Qt::AlignRight); break;
    default: option.setAlignment(Qt::AlignLeft); break;
    }
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    const double width = lineWidthPx > 0.0 ? lineWidthPx : kUnboundedWidthPx;
    double y = 0.0;
    double widest = 0.0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0.0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return QSizeF(widest, y);
}

QSizeF DeviceTextLayout::naturalPx() const
{
    if (!m_HasNatural) {
        m_NaturalPx = layoutLines(shaped(), 0.0, false, 0);
        m_HasNatural = true;
        m_NaturalLaidOut = true;
    }
    return m_NaturalPx;
}

QSizeF DeviceTextLayout::Size(float wrapWidth) const
{
    if (!m_Valid)
        return QSizeF(0.0, 0.0);
    const bool wrap = wrapWidth > 0.0f;
    QSizeF px = naturalPx();
    const double widthPx = wrap ? wrapWidth * m_PixelsPerUnit : 0.0;
    // A text narrower than the wrap width by half an em (more than any glyph
    // reaches past its advance) breaks nowhere: its size is the unwrapped one.
    if (wrap && px.width() + m_EmPx / 2.0 > widthPx) {
        px = layoutLines(shaped(), widthPx, true, m_Style.HAlign);
        m_NaturalLaidOut = false;
    }
    return QSizeF(px.width() / m_PixelsPerUnit, px.height() / m_PixelsPerUnit);
}

double DeviceTextLayout::AlignedLineLeft(double boxWidthPx, double lineAdvancePx, qint32 hAlign)
{
    if (hAlign != 1 && hAlign != 2)
        return 0.0;
    // In the layout's own fixed point (1/64 pixel), as the layout aligns a line
    // in a line of the box's width.
    const qint64 box = static_cast<qint64>(boxWidthPx * 64.0);
    const qint64 advance = std::llround(lineAdvancePx * 64.0);
    const qint64 left = hAlign == 2 ? box - advance : (box - advance) / 2;
    return static_cast<double>(left) / 64.0;
}

void DeviceTextLayout::Draw(const QRectF& rect, const QBrush& brush) const
{
    Draw(rect, brush, m_Style.HAlign);
}

void DeviceTextLayout::Draw(const QRectF& rect, const QBrush& brush, qint32 hAlign) const
{
    if (!m_Valid || brush.style() == Qt::NoBrush)
        return;
    QTextLayout& layout = shaped();
    const QSizeF natural = naturalPx();
    const double widthPx = rect.width() * m_PixelsPerUnit;
    if (widthPx > 0.0 && natural.width() > widthPx + kFitTolerancePx) {
        // Too wide for its box: wrapped there.
        layoutLines(layout, widthPx, true, hAlign);
        m_NaturalLaidOut = false;
    } else {
        // The text fits (a box measured for it holds it although the measurement
        // went through single precision) or has no box (the alignment then works
        // within the text's own width): the unwrapped lines as measured, each
        // placed by the alignment.
        if (!m_NaturalLaidOut) {
            layoutLines(layout, 0.0, false, 0);
            m_NaturalLaidOut = true;
        }
        const double boxPx = widthPx > 0.0 ? widthPx : std::max(natural.width(), 1.0);
        for (int i = 0; i < layout.lineCount(); ++i) {
            QTextLine line = layout.lineAt(i);
            line.setPosition(QPointF(AlignedLineLeft(boxPx, line.horizontalAdvance(), hAlign), line.y()));
        }
    }

    const double s = m_PixelsPerUnit;
    // The brush was made in world units; express it in the pixel units drawn here.
    QBrush textBrush = brush;
    textBrush.setTransform(brush.transform() * QTransform(s, 0.0, 0.0, s, -rect.x() * s, -rect.y() * s));

    m_Painter->save();
    m_Painter->translate(rect.topLeft());
    m_Painter->scale(1.0 / s, 1.0 / s);
    m_Painter->setPen(QPen(textBrush, 0.0));
    m_Painter->setBrush(Qt::NoBrush);
    layout.draw(m_Painter, QPointF(0.0, 0.0));
    m_Painter->restore();
}

} // namespace sorvala
