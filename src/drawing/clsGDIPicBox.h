#pragma once
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QPainter;

namespace sorvala {

class DrawingContext;

// A drawing session on the image a small view shows (colour pickers, the page
// canvas's message panel): opened on the image, cleared to white, drawn on
// through the handed-out context in the chosen unit, closed again.
class clsGDIPicBox {
public:
    // Units of the session: 2 pixels, 3 points, 4 inches, 5 three-hundredths of
    // an inch, 6 millimetres (through the image's DPI); others count as pixels.
    static constexpr qint32 kUnitPixel = 2;
    static constexpr qint32 kUnitPoint = 3;
    static constexpr qint32 kUnitInch = 4;
    static constexpr qint32 kUnitDocument = 5;
    static constexpr qint32 kUnitMillimetre = 6;

    clsGDIPicBox() = default;
    ~clsGDIPicBox();
    clsGDIPicBox(const clsGDIPicBox&) = delete;
    clsGDIPicBox& operator=(const clsGDIPicBox&) = delete;

    bool GraphicsOpen() const { return m_GraphicsOpen; }
    DrawingContext* hGraphics() const { return m_hGraphics.get(); }
    // Shows what was drawn (the view's repaint given at opening).
    void Refresh();
    // The image's size in its logical pixels while a session is open, else 0.
    qint32 WidthPX() const;
    qint32 HeightPx() const;
    // Opens a session on the image (kept by the caller for the session's life).
    // A null image shows "GDI+ Open Failed" and gives false.
    bool GDIOpen(QImage& tPicBox, DrawingContext*& rGraphics, qint32 tScaleFactor, qint32 tUnits,
                 std::function<void()> refresh = {});
    // Closes the session; without one shows "GDI+ Close Failed". Always false.
    bool GDIClose();
    // Fills the whole image with one palette colour (a session in pixels at scale 1).
    void QuickFill(qint32 tColourIndex);
    // Draws the image file fitted into the box: 4 pixels from the left, centred
    // vertically. Gives the file's size in pixels; nothing happens without a
    // session or a readable image file.
    void PlotImage(const QString& tImageFile, qint32& rWidthPx, qint32& rHeightPx);

private:
    void Close();

    bool m_GraphicsOpen = false;
    qint32 m_GdiplusToken = 0;
    std::unique_ptr<QPainter> m_Painter;
    std::unique_ptr<DrawingContext> m_hGraphics;
    QImage* m_PicBox = nullptr;
    std::function<void()> m_Refresh;
};

} // namespace sorvala
