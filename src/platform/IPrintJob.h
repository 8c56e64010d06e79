#pragma once
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <memory>

class QPainter;
class QPagedPaintDevice;
class QPdfWriter;

namespace sorvala {

// One printed document of one page: a painter on the page, the printable area in
// millimetres and the transform that maps millimetres from that area's top left
// corner to the painter's device. End finishes the page and the document.
class IPrintJob {
public:
    virtual ~IPrintJob() = default;
    virtual QPainter* Painter() = 0;
    virtual QRectF PrintableAreaMM() const = 0;
    virtual QTransform MillimetreTransform() const = 0;
    // True when the document was handed on complete.
    virtual bool End() = 0;
};

// A print job on any paged device that the job owns (a PDF writer, a printer).
// The painter covers the device's paint rectangle; the area is that rectangle.
class PagedDevicePrintJob : public IPrintJob {
public:
    // Takes the device; the painter starts on it at once.
    explicit PagedDevicePrintJob(std::unique_ptr<QPagedPaintDevice> device);
    ~PagedDevicePrintJob() override;
    QPainter* Painter() override;
    QRectF PrintableAreaMM() const override;
    QTransform MillimetreTransform() const override;
    bool End() override;

private:
    std::unique_ptr<QPagedPaintDevice> m_Device;
    std::unique_ptr<QPainter> m_Painter;
};

// A job that writes the page into a PDF file: paper of the given size in
// millimetres (either order), orientation 1 portrait or 2 landscape, no margins.
std::unique_ptr<IPrintJob> StartPdfPrintJob(const QString& fileName, const QString& documentName, QSizeF paperMM,
                                            qint32 orientation);

} // namespace sorvala
