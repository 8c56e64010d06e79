/*
 * Thin helpers over Qt for the interface code: they read input state and screen resolution,
 * shorten strings to a pixel width and paint 3-D borders. CompactText and CompactPath both cut the
 * text at its first NUL character, then use a binary search over prefix lengths,
 * LongestFittingStart, to keep as much as fits beside an ellipsis or beside a path's last
 * component. DrawEdgeRect shifts the caller's rectangle, then paints two nested one-pixel rings in
 * palette colours through DrawRing.
 */
#include "platform/modDesktopApi.h"

#include "platform/clsKeyStateTracker.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QScreen>

namespace sorvala {

bool IsKeyDown(qint32 virtualKey)
{
    return KeyStateSource().IsKeyDown(virtualKey);
}

qint32 GetMouseButtonsCode()
{
    // Each held button appends its digit: left and middle give 1, then 1 * 10 + 4 = 14, and right
    // alone gives 0 * 10 + 2 = 2.
    qint32 code = 0;
    if (IsKeyDown(1))
        code = 1;
    if (IsKeyDown(2))
        code = code * 10 + 2;
    if (IsKeyDown(4))
        code = code * 10 + 4;
    return code;
}

qint32 GetMouseButtonsCode(Qt::MouseButtons buttons)
{
    qint32 code = 0;
    if (buttons & Qt::LeftButton)
        code = 1;
    if (buttons & Qt::RightButton)
        code = code * 10 + 2;
    if (buttons & Qt::MiddleButton)
        code = code * 10 + 4;
    return code;
}

void GetCursorPosition(qint32& x, qint32& y)
{
    const QPoint pos = QCursor::pos();
    x = pos.x();
    y = pos.y();
}

namespace {

double TwipsPerPixel(bool horizontal)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen 96 dpi is assumed, and a non-positive dpi gives 15 directly; both
    // come to 15 twips per pixel, as 1440 / 96 does.
    const double dpi = screen ? (horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY()) : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

QString UpToFirstZero(const QString& text)
{
    // Anything after a NUL character is dropped, as a C string would end there.
    const qsizetype zero = text.indexOf(QChar(0));
    return zero >= 0 ? text.left(zero) : text;
}

} // namespace

double TwipsPerPixelX()
{
    return TwipsPerPixel(true);
}

double TwipsPerPixelY()
{
    return TwipsPerPixel(false);
}

namespace {

const QString kEllipsis = QStringLiteral("...");

// The longest start of `text` (up to `limit` characters) that fits the width
// together with what follows it; -1 when not even the empty start fits.
qsizetype LongestFittingStart(const QString& text, qsizetype limit, const QString& after, qint32 width,
                              const QFontMetrics& metrics)
{
    qsizetype lo = 0;
    qsizetype hi = limit;
    qsizetype best = -1;
    // Binary search over prefix lengths 0..limit, relying on the width growing with the prefix:
    // with limit 10, a fit at 5 moves the search to 6..10, a miss to 0..4.
    while (lo <= hi) {
        const qsizetype mid = (lo + hi) / 2;
        if (metrics.horizontalAdvance(text.left(mid) + after) <= width) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

QString EndEllipsis(const QString& t, qint32 width, const QFontMetrics& metrics)
{
    if (metrics.horizontalAdvance(t) <= width)
        return t;
    const qsizetype keep = LongestFittingStart(t, t.size(), kEllipsis, width, metrics);
    // When not even "..." fits alone, "..." is still returned, though it is wider than the width.
    return keep >= 0 ? t.left(keep) + kEllipsis : kEllipsis;
}

} // namespace

QString CompactText(const QString& text, qint32 width, const QFontMetrics& metrics)
{
    return EndEllipsis(UpToFirstZero(text), width, metrics);
}

QString CompactPath(const QString& text, qint32 width, const QFontMetrics& metrics)
{
    const QString t = UpToFirstZero(text);
    if (metrics.horizontalAdvance(t) <= width)
        return t;
    qsizetype sep = -1;
    for (qsizetype i = t.size() - 1; i >= 0; --i) {
        if (t[i] == u'/' || t[i] == u'\\') {
            sep = i;
            break;
        }
    }
    // A sep of 0 or less means no separator, or only a leading one, so there is no folder part to
    // shorten.
    if (sep <= 0)
        return EndEllipsis(t, width, metrics);
    // The middle of the folder part gives way; the separator and file name stay.
    const QString tail = t.mid(sep);
    // The limit sep - 1 drops at least the last character before the separator, so the ellipsis
    // always stands for something: "/home/user/docs/a.txt" may become "/home/us.../a.txt".
    const qsizetype keep = LongestFittingStart(t, sep - 1, kEllipsis + tail, width, metrics);
    if (keep >= 0)
        return t.left(keep) + kEllipsis + tail;
    // When even "..." and the file name do not fit together, that text is shortened at its end
    // instead.
    return EndEllipsis(kEllipsis + tail, width, metrics);
}

namespace {

// One ring of an edge: its top and left side in one colour, bottom and right in another.
void DrawRing(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
    // The bottom and right lines are drawn last, so the top-right and bottom-left corner pixels
    // take the bottomRight colour.
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

} // namespace

void DrawEdgeRect(QPainter& painter, QRect& rect, qint32 style)
{
    // The left and top shift comes before the style check, so an unknown style still moves them.
    rect.setLeft(rect.left() + 1);
    rect.setTop(rect.top() + 1);
    if (style == 1 || style == 4) {
        rect.setRight(rect.right() + 1);
        rect.setBottom(rect.bottom() + 1);
    }
    if (style < 1 || style > 4)
        return;
    const QPalette palette = QGuiApplication::palette();
    const QColor highlight = palette.color(QPalette::Light);
    const QColor light = palette.color(QPalette::Midlight);
    const QColor shadow = palette.color(QPalette::Dark);
    const QColor darkShadow = palette.color(QPalette::Shadow);
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    switch (style) {
    case 1: // etched: sunken outside, raised inside
        DrawRing(painter, rect, shadow, highlight);
        DrawRing(painter, inner, highlight, shadow);
        break;
    case 2: // raised
        DrawRing(painter, rect, light, darkShadow);
        DrawRing(painter, inner, highlight, shadow);
        break;
    case 3: // sunken
        DrawRing(painter, rect, shadow, highlight);
        DrawRing(painter, inner, darkShadow, light);
        break;
    case 4: // bump: raised outside, sunken inside
        DrawRing(painter, rect, light, darkShadow);
        DrawRing(painter, inner, darkShadow, light);
        break;
    }
}

} // namespace sorvala
