#include "platform/IPrintJob.h"

#include "foundation/MlStringModule.h"
#include "foundation/modFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <algorithm>

namespace sorvala {

PagedDevicePrintJob::PagedDevicePrintJob(std::unique_ptr<QPagedPaintDevice> device,
                                         std::unique_ptr<QIODevice> output)
    : m_Output(std::move(output)), m_Device(std::move(device))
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

bool PagedDevicePrintJob::EndPainter()
{
    if (m_Ended)
        return m_PainterEnded;
    m_Ended = true;
    m_PainterEnded = m_Painter && m_Painter->end();
    m_Painter.reset();
    if (!m_PainterEnded)
        m_ErrorText = GetLangString(5781, QStringLiteral("The page could not be finished for the printer."));
    return m_PainterEnded;
}

bool PagedDevicePrintJob::End()
{
    return EndPainter();
}

namespace {

// The page goes into memory; the file is written only once the page is whole.
class PdfFilePrintJob : public PagedDevicePrintJob {
public:
    // view is the buffer, given apart so that it is known before the buffer moves.
    PdfFilePrintJob(std::unique_ptr<QPdfWriter> writer, QBuffer* view, std::unique_ptr<QBuffer> buffer,
                    const QString& fileName)
        : PagedDevicePrintJob(std::move(writer), std::move(buffer)), m_Buffer(view), m_FileName(fileName)
    {
    }
    ~PdfFilePrintJob() override { End(); }

    bool End() override
    {
        if (m_Saved || !m_ErrorText.isEmpty())
            return m_Saved;
        if (!EndPainter())
            return false;
        // A print cut off by a kill at its rename leaves its working copy
        // (".<name>.pdf.sorvala-<hex>.part") in its folder; each print there
        // sweeps the stale ones.
        static const QRegularExpression pdfNames(QStringLiteral("^.+\\.[pP][dD][fF]$"));
        RemoveStaleSaveCopiesIn(QFileInfo(m_FileName).absolutePath(), pdfNames);
        QString reason;
        if (!SaveFileContents(m_FileName, m_Buffer->data(), reason)) {
            // One pass, so that a path holding "[2]" stays as it is.
            const QString text = GetLangString(5782, QStringLiteral("The PDF file '[1]' could not be saved: [2]"));
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QStringView rest = QStringView(text).mid(i, 3);
                if (rest == QLatin1String("[1]")) {
                    m_ErrorText += QDir::toNativeSeparators(m_FileName);
                    i += 2;
                } else if (rest == QLatin1String("[2]")) {
                    m_ErrorText += reason;
                    i += 2;
                } else {
                    m_ErrorText += text.at(i);
                }
            }
            return false;
        }
        m_Saved = true;
        return true;
    }

private:
    QBuffer* m_Buffer; // owned by the base, which lets go of the writer first
    QString m_FileName;
    bool m_Saved = false;
};

} // namespace

std::unique_ptr<IPrintJob> StartPdfPrintJob(const QString& fileName, const QString& documentName, QSizeF paperMM,
                                            qint32 orientation)
{
    if (fileName.isEmpty() || !(paperMM.width() > 0.0) || !(paperMM.height() > 0.0))
        return nullptr;
    auto buffer = std::make_unique<QBuffer>();
    if (!buffer->open(QIODevice::WriteOnly))
        return nullptr;
    auto writer = std::make_unique<QPdfWriter>(buffer.get());
    writer->setTitle(documentName);
    writer->setResolution(1200);
    const double shortSide = std::min(paperMM.width(), paperMM.height());
    const double longSide = std::max(paperMM.width(), paperMM.height());
    const QPageLayout layout(QPageSize(QSizeF(shortSide, longSide), QPageSize::Millimeter),
                             orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                             QPageLayout::Millimeter);
    writer->setPageLayout(layout);
    QBuffer* view = buffer.get();
    auto job = std::make_unique<PdfFilePrintJob>(std::move(writer), view, std::move(buffer), fileName);
    if (!job->Painter())
        return nullptr;
    return job;
}

} // namespace sorvala
