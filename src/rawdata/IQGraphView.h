#pragma once
#include <QPoint>
#include <QSize>

namespace sorvala {

// What the raw-data plot control needs of the window that shows it. Sizes and
// places are logical pixels; the widget implements it, tests put in a fake.
class IQGraphView {
public:
    virtual ~IQGraphView() = default;
    // The picture's inner size.
    virtual QSize ViewSize() const = 0;
    // Device pixels per logical pixel of the picture's screen.
    virtual double DevicePixelRatio() const = 0;
    // Schedules a repaint of the whole picture; never paints at once.
    virtual void RepaintView() = 0;
    // A point of the picture in global screen pixels.
    virtual QPoint ViewToGlobal(const QPoint& point) const = 0;
    // Logical dots per inch of the picture's screen: fonts keep their point size there.
    virtual double LogicalDpi() const { return 96.0; }
};

} // namespace sorvala
