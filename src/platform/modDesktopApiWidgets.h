#pragma once
#include <QString>

class QLabel;
class QWidget;

namespace sorvala {

// The client area of a form in twips: left and top are the margin, width and
// height the inside of the form (without its frame and, with hasMenu, without its
// menu bar) less the margin on both sides. Each value is rounded to a whole number.
void GetFormClientArea(const QWidget& form, bool hasMenu, qint16 margin, qint32& left, qint32& top,
                       qint32& width, qint32& height);

// Shortens the text to the label's width less 4 pixels, measured with the
// container's font, sets it as the label's text and returns it.
QString CompactTextToControl(QLabel& control, const QString& text, const QWidget& container);
// As CompactTextToControl with a path ellipsis (the file name stays).
QString CompactPathToControl(QLabel& control, const QString& text, const QWidget& container);

// Keeps the form above normal windows (true) or returns it to the normal band.
// True when the window carries the requested state afterwards.
bool SetFormTopMost(QWidget& form, bool topMost);

} // namespace sorvala
