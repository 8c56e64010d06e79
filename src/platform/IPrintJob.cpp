#include "platform/IPrintJob.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace sorvala {

PagedDevicePrintJob::PagedDevicePrintJob(std::unique_ptr<QPagedPaintDevice> device) : m_Device(std::move(device))
{
    if (m_Device) {
        m_Painter = std::make_unique<QPainter>();
        if (!m_Painter->begin(m_Device.get()))
            m_Painter.reset();
    }
}

PagedDevicePrintJob::~PagedDevicePrintJob()
{
    End();
}

QPainter* PagedDevicePrintJob::Painter()
{
    return m_Painter.get();
}

QRectF PagedDevicePrintJob::PrintableAreaMM() const
{
    if (!m_Device)
        return {};
    const QRectF paint = m_Device->pageLayout().paintRect(QPageLayout::Millimeter);
    return paint;
}

QTransform PagedDevicePrintJob::MillimetreTransform() const
{
    if (!m_Device)
        return {};
    // Device units per millimetre; the painter's origin is the paint rectangle's corner.
    const double perMM = m_Device->logicalDpiX() / 25.4;
    const double perMMY = m_Device->logicalDpiY() / 25.4;
    return QTransform::fromScale(perMM, perMMY);
}

bool PagedDevicePrintJob::End()
{
    if (!m_Painter)
        return false;
    const bool ended = m_Painter->end();
    m_Painter.reset();
    return ended;
}

std::unique_ptr<IPrintJob> StartPdfPrintJob(const QString& fileName, const QString& documentName, QSizeF paperMM,
                                            qint32 orientation)
{
    if (fileName.isEmpty() || !(paperMM.width() > 0.0) || !(paperMM.height() > 0.0))
        return nullptr;
    auto writer = std::make_unique<QPdfWriter>(fileName);
    writer->setTitle(documentName);
    writer->setResolution(1200);
    const double shortSide = std::min(paperMM.width(), paperMM.height());
    const double longSide = std::max(paperMM.width(), paperMM.height());
    const QPageLayout layout(QPageSize(QSizeF(shortSide, longSide), QPageSize::Millimeter),
                             orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                             QPageLayout::Millimeter);
    writer->setPageLayout(layout);
    auto job = std::make_unique<PagedDevicePrintJob>(std::move(writer));
    if (!job->Painter())
        return nullptr;
    return job;
}

} // namespace sorvala
