#pragma once
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <memory>

class QIODevice;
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
    // Why End failed, in words for the user; "" when it did not fail.
    virtual QString ErrorText() const { return {}; }
};

// A print job on any paged device that the job owns (a PDF writer, a printer).
// The painter covers the device's paint rectangle; the area is that rectangle.
class PagedDevicePrintJob : public IPrintJob {
public:
    // Takes the device, and what it writes into when it writes into a device
    // (which must outlive it); the painter starts on it at once.
    explicit PagedDevicePrintJob(std::unique_ptr<QPagedPaintDevice> device,
                                 std::unique_ptr<QIODevice> output = nullptr);
    ~PagedDevicePrintJob() override;
    QPainter* Painter() override;
    QRectF PrintableAreaMM() const override;
    QTransform MillimetreTransform() const override;
    bool End() override;
    QString ErrorText() const override { return m_ErrorText; }

protected:
    // Ends the painter (once); false when the page could not be finished.
    bool EndPainter();
    QString m_ErrorText;

private:
    std::unique_ptr<QIODevice> m_Output;
    std::unique_ptr<QPagedPaintDevice> m_Device;
    std::unique_ptr<QPainter> m_Painter;
    bool m_Ended = false;
    bool m_PainterEnded = false;
};

// A job that writes the page into a PDF file: paper of the given size in
// millimetres (either order), orientation 1 portrait or 2 landscape, no margins.
// The document is made whole first and then saved as every file of the program
// is (a temporary file beside the target, each write checked, renamed over it
// only when complete): a full disk, a file-size limit or a folder that cannot
// be written fails End with the reason and keeps the earlier file.
std::unique_ptr<IPrintJob> StartPdfPrintJob(const QString& fileName, const QString& documentName, QSizeF paperMM,
                                            qint32 orientation);

} // namespace sorvala
