#include "drawing/clsMarkerStamps.h"

#include "drawing/DrawingContext.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <limits>

namespace sorvala {

namespace {
// Offsets per device pixel in each direction.
constexpr int kStampSteps = 4;
// A marker of more device pixels than this is drawn: copying it gains little.
constexpr double kStampLargestReach = 200.0;
} // namespace

clsMarkerStamps::~clsMarkerStamps()
{
    End();
}

bool clsMarkerStamps::Begin(const DrawingContext& dc, float reach, DrawMarker draw)
{
    End();
    m_Painter = nullptr;
    m_Dc = nullptr;
    QPainter& painter = dc.Painter();
    QPaintDevice* device = painter.device();
    if (device == nullptr || (device->devType() != QInternal::Image && device->devType() != QInternal::Pixmap))
        return false;
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0)
        return false;
    const QTransform t = painter.combinedTransform();
    if (t.type() > QTransform::TxScale || !(t.m11() > 0.0) || !(t.m22() > 0.0))
        return false;
    const double pixels = std::max(t.m11(), t.m22()) * std::fabs(static_cast<double>(reach));
    if (!std::isfinite(pixels) || pixels > kStampLargestReach)
        return false;
    m_Dc = &dc;
    m_Painter = &painter;
    m_Draw = std::move(draw);
    m_Device = t;
    m_World = painter.worldTransform();
    // Antialiasing spreads a pixel beyond the outline; one more for the offset.
    m_Half = static_cast<int>(std::ceil(pixels)) + 2;
    for (QImage& image : m_Images)
        image = QImage();
    m_Made = 0;
    // World units become device pixels: the world transform that undoes the
    // rest of the combined one (the device's pixel ratio among it).
    const QTransform rest = m_World.inverted() * t;
    m_StampWorld = rest.inverted();
    painter.setWorldTransform(m_StampWorld);
    m_Active = true;
    return true;
}

bool clsMarkerStamps::Resume()
{
    if (m_Painter == nullptr)
        return false;
    if (!m_Active)
        m_Painter->setWorldTransform(m_StampWorld);
    m_Active = true;
    return true;
}

const QImage& clsMarkerStamps::stampAt(int fx, int fy)
{
    QImage& image = m_Images[static_cast<size_t>(fy * kStampSteps + fx)];
    if (!image.isNull())
        return image;
    const int side = 2 * m_Half + 1;
    image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(m_Painter->renderHints());
    // The marker's centre lies at (m_Half, m_Half) plus the offset.
    painter.setTransform(QTransform(m_Device.m11(), 0.0, 0.0, m_Device.m22(),
                                    m_Half + static_cast<double>(fx) / kStampSteps,
                                    m_Half + static_cast<double>(fy) / kStampSteps));
    const DrawingContext dc(painter, m_Dc->ScaleFactor(), &m_Dc->Measurer());
    m_Draw(dc, 0.0f, 0.0f);
    painter.end();
    ++m_Made;
    return image;
}

void clsMarkerStamps::Stamp(float x, float y)
{
    if (!m_Active)
        return;
    const double dx = m_Device.m11() * static_cast<double>(x) + m_Device.dx();
    const double dy = m_Device.m22() * static_cast<double>(y) + m_Device.dy();
    // Far beyond any picture: nothing to put down (and no integer overflow).
    constexpr double kFar = 1.0e8;
    if (!(std::fabs(dx) < kFar) || !(std::fabs(dy) < kFar))
        return;
    // The nearest quarter pixel.
    const double qx = std::nearbyint(dx * kStampSteps);
    const double qy = std::nearbyint(dy * kStampSteps);
    const auto whole = [](double q) { return static_cast<int>(std::floor(q / kStampSteps)); };
    const int ix = whole(qx);
    const int iy = whole(qy);
    const int fx = static_cast<int>(qx - static_cast<double>(ix) * kStampSteps);
    const int fy = static_cast<int>(qy - static_cast<double>(iy) * kStampSteps);
    const QImage& image = stampAt(fx, fy);
    m_Painter->drawImage(QPoint(ix - m_Half, iy - m_Half), image);
}

void clsMarkerStamps::End()
{
    if (!m_Active)
        return;
    m_Painter->setWorldTransform(m_World);
    m_Active = false;
}

} // namespace sorvala
