/*
 * Builds the program's small pictures and hands them out by number. SetPicture stores an image
 * under a position, and Icon turns that image into an icon when asked. The helpers in the
 * anonymous namespace each draw one shape with a painter on a clear 16 x 16 image, using the
 * shared colours. makeProgramIcons fills a list with those drawings. ilsIcons builds that list
 * once, on its first call.
 */
#include "platform/IconList.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace sorvala {

void IconList::SetPicture(qint32 position, const QImage& picture)
{
    // QHash::insert replaces any picture already at the position, so the last SetPicture for a
    // position wins.
    m_Pictures.insert(position, picture);
}

QIcon IconList::Icon(qint32 position) const
{
    const auto it = m_Pictures.constFind(position);
    if (it == m_Pictures.constEnd())
        return {};
    // A new pixmap and icon are made from the image on every call; nothing is kept here.
    return QIcon(QPixmap::fromImage(*it));
}

namespace {

const QColor kIconInk(40, 40, 40);
const QColor kIconPaper(255, 255, 255);
const QColor kIconBlue(38, 96, 178);
const QColor kIconGreen(46, 139, 62);
const QColor kIconRed(196, 32, 32);
const QColor kIconAmber(226, 170, 48);

// Draws one picture on a clear 16 x 16 image with anti-aliasing.
template <class Draw>
QImage drawIconPicture(Draw draw)
{
    // Premultiplied ARGB filled with transparent leaves every pixel the drawing does not touch
    // see-through.
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    draw(p);
    return image;
}

void drawPlusMinusBox(QPainter& p, bool plus)
{
    p.setPen(QPen(kIconInk, 1));
    p.setBrush(kIconPaper);
    // Coordinates ending in .5 put a 1-pixel pen on pixel centres, so the anti-aliased edges stay
    // sharp; here the box spans 3.5 to 12.5.
    p.drawRect(QRectF(3.5, 3.5, 9, 9));
    // The horizontal bar alone reads as minus; plus adds the vertical bar, crossing it at the
    // centre (8, 8).
    p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
    if (plus)
        p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
}

void drawSortMark(QPainter& p, bool ascending)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kIconInk);
    QPolygonF triangle;
    // Ascending points up with its apex at (8, 4); descending points down with its apex at (8,
    // 12).
    if (ascending)
        triangle << QPointF(8, 4) << QPointF(13, 11) << QPointF(3, 11);
    else
        triangle << QPointF(3, 5) << QPointF(13, 5) << QPointF(8, 12);
    p.drawPolygon(triangle);
}

// A sheet with a folded corner.
void drawSheet(QPainter& p, const QColor& edge, const QColor& fill)
{
    QPainterPath path;
    // The outline cuts the top right corner from (10.5, 1.5) to (13.5, 4.5); the two lines after
    // it draw the fold's inner edges.
    path.moveTo(3.5, 1.5);
    path.lineTo(10.5, 1.5);
    path.lineTo(13.5, 4.5);
    path.lineTo(13.5, 14.5);
    path.lineTo(3.5, 14.5);
    path.closeSubpath();
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawPath(path);
    p.drawLine(QPointF(10.5, 1.5), QPointF(10.5, 4.5));
    p.drawLine(QPointF(10.5, 4.5), QPointF(13.5, 4.5));
}

void drawTickBox(QPainter& p, bool ticked)
{
    p.setPen(QPen(kIconInk, 1));
    p.setBrush(kIconPaper);
    p.drawRect(QRectF(2.5, 2.5, 11, 11));
    if (ticked) {
        p.setPen(QPen(kIconGreen, 2));
        p.drawPolyline(QPolygonF() << QPointF(4.5, 8) << QPointF(7, 11) << QPointF(11.5, 5));
    }
}

void drawCross(QPainter& p)
{
    // The cross covers only the lower right area (7 to 14), so it lies over a sheet's corner as a
    // mark.
    p.setPen(QPen(kIconRed, 2));
    p.drawLine(QPointF(7, 8), QPointF(14, 15));
    p.drawLine(QPointF(14, 8), QPointF(7, 15));
}

void drawFolder(QPainter& p, const QColor& fill)
{
    QPainterPath path;
    path.moveTo(1.5, 4.5);
    path.lineTo(6.5, 4.5);
    // The tab rises from y 4.5 to 3 between x 6.5 and 7.5; the line at y 6.5 marks the front flap.
    path.lineTo(7.5, 3.0);
    path.lineTo(14.5, 3.0);
    path.lineTo(14.5, 13.5);
    path.lineTo(1.5, 13.5);
    path.closeSubpath();
    p.setPen(QPen(kIconInk, 1));
    p.setBrush(fill);
    p.drawPath(path);
    p.drawLine(QPointF(1.5, 6.5), QPointF(14.5, 6.5));
}

// Positions 5, 9 to 12 and 15 to 18 get no picture, so Has is false and Icon gives a null icon for
// them; 18 pictures are made.
IconList makeProgramIcons()
{
    IconList list;
    list.SetPicture(1, drawIconPicture([](QPainter& p) { drawPlusMinusBox(p, false); }));
    list.SetPicture(2, drawIconPicture([](QPainter& p) { drawPlusMinusBox(p, true); }));
    list.SetPicture(3, drawIconPicture([](QPainter& p) { drawSortMark(p, true); }));
    list.SetPicture(4, drawIconPicture([](QPainter& p) { drawSortMark(p, false); }));
    list.SetPicture(6, drawIconPicture([](QPainter& p) { drawTickBox(p, false); }));
    list.SetPicture(7, drawIconPicture([](QPainter& p) { drawTickBox(p, true); }));
    list.SetPicture(8, drawIconPicture([](QPainter& p) {
        drawSheet(p, kIconInk, kIconPaper);
        drawCross(p);
    }));
    list.SetPicture(13, drawIconPicture([](QPainter& p) {
        drawSheet(p, kIconBlue, QColor(220, 232, 250));
        p.setPen(QPen(kIconBlue, 1));
        // y runs 6, 9, 12: three text lines on rows 6.5, 9.5 and 12.5.
        for (int y = 6; y <= 12; y += 3)
            p.drawLine(QPointF(5.5, y + 0.5), QPointF(11.5, y + 0.5));
    }));
    list.SetPicture(14, drawIconPicture([](QPainter& p) {
        drawSheet(p, kIconBlue, QColor(220, 232, 250));
        drawCross(p);
    }));
    list.SetPicture(19, drawIconPicture([](QPainter& p) {
        p.setPen(QPen(kIconInk, 1));
        p.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 14.5));
        p.setPen(Qt::NoPen);
        p.setBrush(kIconBlue);
        // Each bar stands on the baseline at 14.5: tops at 8, 3 and 6 give heights 6.5, 11.5 and
        // 8.5.
        p.drawRect(QRectF(2.5, 8, 3, 6.5));
        p.setBrush(kIconGreen);
        p.drawRect(QRectF(6.5, 3, 3, 11.5));
        p.setBrush(kIconRed);
        p.drawRect(QRectF(10.5, 6, 3, 8.5));
    }));
    list.SetPicture(20, drawIconPicture([](QPainter& p) {
        p.setPen(QPen(kIconInk, 1));
        p.drawLine(QPointF(1.5, 1.5), QPointF(1.5, 14.5));
        p.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 14.5));
        p.setPen(QPen(kIconBlue, 1.6));
        p.drawPolyline(QPolygonF() << QPointF(3, 12) << QPointF(6, 7) << QPointF(9, 9) << QPointF(14, 3));
    }));
    list.SetPicture(21, drawIconPicture([](QPainter& p) {
        drawSheet(p, kIconInk, kIconPaper);
        p.setPen(QPen(kIconInk, 1));
        // y runs 6, 8, 10, 12: four lines, the last ending at 9.5 instead of 11.5, like a
        // paragraph's short last line.
        for (int y = 6; y <= 12; y += 2)
            p.drawLine(QPointF(5.5, y + 0.5), QPointF(y == 12 ? 9.5 : 11.5, y + 0.5));
    }));
    list.SetPicture(22, drawIconPicture([](QPainter& p) {
        p.setPen(QPen(kIconInk, 1));
        p.setBrush(kIconPaper);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        // The band fills from (2, 3) to (14, 6), just inside the frame and above the first rule at
        // 6.5.
        p.fillRect(QRectF(2, 3, 12, 3), QColor(200, 214, 236));
        p.drawLine(QPointF(1.5, 6.5), QPointF(14.5, 6.5));
        p.drawLine(QPointF(1.5, 10.5), QPointF(14.5, 10.5));
        p.drawLine(QPointF(6.5, 2.5), QPointF(6.5, 13.5));
        p.drawLine(QPointF(10.5, 2.5), QPointF(10.5, 13.5));
    }));
    list.SetPicture(23, drawIconPicture([](QPainter& p) {
        p.setPen(QPen(kIconInk, 1));
        const QColor fills[] = {kIconBlue, kIconGreen, kIconAmber, kIconRed};
        for (int i = 0; i < 4; ++i) {
            p.setBrush(fills[i]);
            // i % 2 picks the column and i / 2 the row: i = 0 to 3 gives squares at (1.5, 1.5),
            // (8.5, 1.5), (1.5, 8.5) and (8.5, 8.5), 6 wide with a gap between.
            p.drawRect(QRectF(1.5 + (i % 2) * 7, 1.5 + (i / 2) * 7, 6, 6));
        }
    }));
    list.SetPicture(24, drawIconPicture([](QPainter& p) { drawFolder(p, kIconAmber); }));
    list.SetPicture(25, drawIconPicture([](QPainter& p) {
        drawFolder(p, QColor(120, 200, 120));
        p.setPen(QPen(kIconInk, 1.6));
        p.drawLine(QPointF(8, 8), QPointF(8, 13));
        p.drawLine(QPointF(5.5, 10.5), QPointF(10.5, 10.5));
    }));
    list.SetPicture(26, drawIconPicture([](QPainter& p) {
        p.setPen(QPen(kIconBlue, 1));
        p.setBrush(QColor(200, 214, 236));
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(3.5 + i * 4.5, 5 + (i % 2) * 6), 1.8, 1.8);
        p.setPen(QPen(kIconRed, 1.6));
        p.drawLine(QPointF(1, 8.5), QPointF(15, 8.5));
    }));
    list.SetPicture(27, drawIconPicture([](QPainter& p) {
        p.setPen(QPen(kIconInk, 1));
        p.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 14.5));
        QPainterPath wave;
        wave.moveTo(1.5, 8);
        // Two cubic halves meet at (8, 8): the first has its control points above, the second
        // below, making one wave.
        wave.cubicTo(4, 1, 6, 1, 8, 8);
        wave.cubicTo(10, 15, 12, 15, 14.5, 8);
        p.setPen(QPen(kIconGreen, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
    }));
    return list;
}

} // namespace

const IconList& ilsIcons()
{
    // A function-local static, so the pictures are drawn once on the first call and the reference
    // stays valid afterwards.
    static const IconList icons = makeProgramIcons();
    return icons;
}

} // namespace sorvala
