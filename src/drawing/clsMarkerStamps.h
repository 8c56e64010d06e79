#pragma once
#include <QImage>
#include <QTransform>

#include <array>
#include <functional>

class QPainter;

namespace sorvala {

class DrawingContext;

// Many copies of one small drawing (a marker of one shape, size, pen and
// fill) put down fast on a raster picture: the drawing is made once per
// quarter-pixel offset (4 x 4 at most) into a small premultiplied image at
// the device's resolution and then copied at each place. A copy lies at most
// an eighth of a device pixel from where the drawing would have been, so
// every pixel that differs lies next to a pixel of the marker. Printers,
// recordings, rotated or mirrored drawings and other compositions keep the
// drawing itself (Begin answers false).
class clsMarkerStamps {
public:
    // Draws the marker centred on world (x, y) onto the context it is given.
    using DrawMarker = std::function<void(const DrawingContext& dc, float x, float y)>;

    clsMarkerStamps() = default;
    ~clsMarkerStamps();
    clsMarkerStamps(const clsMarkerStamps&) = delete;
    clsMarkerStamps& operator=(const clsMarkerStamps&) = delete;

    // Starts stamping on the context's painter; `reach` is how far (world
    // units) the marker's pixels may lie from its centre. False, with the
    // painter untouched, when stamps would not give the marker's pixels.
    bool Begin(const DrawingContext& dc, float reach, DrawMarker draw);
    // Puts the marker down centred on world (x, y); only between Begin and End.
    void Stamp(float x, float y);
    // Gives the painter its transform back (to draw something else between
    // stamps); Resume takes stamping up again with the images made so far.
    void End();
    bool Resume();
    // How many distinct offsets were drawn (a probe for tests).
    int ImagesMade() const { return m_Made; }

private:
    const QImage& stampAt(int fx, int fy);

    const DrawingContext* m_Dc = nullptr;
    QPainter* m_Painter = nullptr;
    DrawMarker m_Draw;
    QTransform m_World;
    QTransform m_Device;
    QTransform m_StampWorld;
    int m_Half = 0;
    std::array<QImage, 16> m_Images;
    int m_Made = 0;
    bool m_Active = false;
};

} // namespace sorvala
