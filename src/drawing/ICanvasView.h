#pragma once
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QImage;

namespace sorvala {

class clsCanvasMenu;
struct CanvasMenuChoice;

// The in-place edit box of the page canvas. Positions and sizes are millimetres
// of the drawing picture; the font size is in points.
class ICanvasEditBox {
public:
    virtual ~ICanvasEditBox() = default;
    virtual void Place(float left, float top, float width, float height) = 0;
    virtual float Left() const = 0;
    virtual float Top() const = 0;
    virtual float Width() const = 0;
    virtual float Height() const = 0;
    virtual float FontSize() const = 0;
    virtual void FontSize(float points) = 0;
    virtual QString Text() const = 0;
    virtual void Text(const QString& value) = 0;
    virtual bool Shown() const = 0;
    virtual void Shown(bool value) = 0;
    virtual void SetFocus() = 0;
};

// What the page canvas needs of the window that shows it. Sizes and places are
// logical pixels of the control unless they say otherwise; the widget
// implements it, tests put in a fake.
class ICanvasView {
public:
    virtual ~ICanvasView() = default;
    // The control's inner size.
    virtual QSizeF ControlSize() const = 0;
    // Logical pixels per inch of the control's screen, and device pixels per
    // logical pixel.
    virtual double LogicalDpi() const = 0;
    virtual double DevicePixelRatio() const = 0;
    virtual double ScrollBarWidth() const = 0;
    // Where the drawing picture, the message panel and the scroll bar go.
    virtual void PlacePicture(const QRectF& rect) = 0;
    virtual void PlacePanel(const QRectF& rect) = 0;
    virtual void PlaceScrollBar(const QRectF& rect, bool shown, qint32 maximum, qint32 value) = 0;
    // Shows the message panel with its text, or hides it. The panel's
    // background comes from the canvas (MessageBackground) when it is painted.
    virtual void ShowPanel(bool shown, const QString& text) = 0;
    // Repaints part of the drawing picture (logical pixels of the picture); an
    // empty rectangle repaints all of it.
    virtual void RepaintPicture(const QRect& region) = 0;
    // A point of the picture (logical pixels) in global screen pixels.
    virtual QPoint PictureToGlobal(const QPointF& point) const = 0;
    // The mouse pointer over the picture (the canvas's cursor kinds).
    virtual void SetCursorKind(qint32 kind) = 0;
    virtual ICanvasEditBox& EditBox() = 0;

    // --- the object menu
    // Pops the menu up at a global position and waits (modal) until it closes;
    // true with the choice when the user chose an item. A view without menus
    // chooses nothing.
    virtual bool PopupObjectMenu(const clsCanvasMenu& menu, const QPoint& globalPos, CanvasMenuChoice& choice)
    {
        Q_UNUSED(menu) Q_UNUSED(globalPos) Q_UNUSED(choice)
        return false;
    }

    // --- information label and edit-box measuring
    // The information label's caption and whether it shows.
    virtual void ShowInfoLabel(const QString& caption, bool shown)
    {
        Q_UNUSED(caption) Q_UNUSED(shown)
    }
    // The size in logical pixels that text takes in the edit box's font at the
    // given point size (lines split at line feeds).
    virtual QSizeF MeasureEditText(const QString& text, float points) const;
};

} // namespace sorvala
