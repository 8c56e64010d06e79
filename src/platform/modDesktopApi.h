#pragma once
#include <QRect>
#include <QString>

class QFontMetrics;
class QPainter;

namespace sorvala {

// Small wrappers over the desktop for the user-interface code: key and mouse-button
// state, the cursor position, twips, shortened texts and 3-D edges.

// True while the key or mouse button with this virtual-key code is held.
bool IsKeyDown(qint32 virtualKey);
// The pressed mouse buttons as decimal digits in the order 1 (left), 2 (right),
// 4 (middle): 0, 1, 2, 4, 12, 14, 24 or 124.
qint32 GetMouseButtonsCode();
// The same code for the buttons an event reports as held.
qint32 GetMouseButtonsCode(Qt::MouseButtons buttons);
// The cursor position in screen pixels.
void GetCursorPosition(qint32& x, qint32& y);

// Twips per pixel of the primary screen (1440 / logical dots per inch).
double TwipsPerPixelX();
double TwipsPerPixelY();

// The text shortened with an ellipsis at its end so that it fits the width in
// pixels (measured with the metrics); a text that fits comes back unchanged.
QString CompactText(const QString& text, qint32 width, const QFontMetrics& metrics);
// As CompactText, but the middle of a path gives way to "..." so that the file
// name stays.
QString CompactPath(const QString& text, qint32 width, const QFontMetrics& metrics);

// Moves the rectangle's left and top edge by one pixel and draws a 3-D edge around
// it: 1 etched, 2 raised, 3 sunken, 4 bump (1 and 4 also move the right and bottom
// edge out by one); any other style draws nothing. The rectangle is Qt's (its
// right and bottom are the last pixels inside it).
void DrawEdgeRect(QPainter& painter, QRect& rect, qint32 style);

} // namespace sorvala
