/*
 * Runs the page canvas: it fits a picture rectangle into the view's control, draws pages onto a
 * screen back buffer, an export image or a print job, and keeps a list of feedback shapes
 * (outlines, handles, lines) painted over the finished page. A drawing pass runs GDIOpen or
 * StartPrint, then GDISetWorldTransforms for each object, then GDIClose and EndPrint. Only one
 * pass may be open at a time, guarded by m_GraphicsOpen. A screen pass ends by swapping its back
 * buffer into m_PageImage, and the old image is kept as a spare to reuse. The coordinate helpers
 * map between page millimetres, graph values and screen millimetres using m_PageDims, the picture
 * size and the current scale factor; the view is optional and every call into it checks for null.
 */
#include "canvas/ctrlGCanvas.h"

#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "graph/clsGraphDefaults.h"
#include "platform/modBrintelDebugLogger.h"
#include "settings/modGlobals.h"
#include "drawing/DrawingContext.h"
#include "canvas/ICanvasDataGroupObject.h"
#include "drawing/ICanvasView.h"
#include "drawing/IPageObject.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPicBox.h"
#include "foundation/MlStringModule.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphSetup.h"
#include "platform/IPrintJob.h"
#include "platform/IPrinterService.h"
#include "platform/modDialogServices.h"

#include <QPainter>
#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace sorvala {

namespace {
// Used when there is no view or the view reports a DPI of zero or less.
constexpr double kDefaultDpi = 96.0;
// Not-XOR of this grey on white gave the grey itself; it stands for the outlines.
const QColor kFeedbackGrey(99, 97, 99);
// A half-transparent copy of the same grey for filled areas, so the page stays visible under them.
const QColor kFeedbackFill(99, 97, 99, 128);

// Corners may come in any order: (5,8) and (2,3) give left 2, top 3, width 3, height 5.
QRectF NormalisedRect(float x1, float y1, float x2, float y2)
{
    return QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
}
} // namespace

// Hashes the kind, both corners, the pen width and the dash flag, so ToggleFeedback can find a
// shape built again from the same values.
size_t CanvasFeedbackShapeHash::operator()(const CanvasFeedbackShape& shape) const
{
    return qHashMulti(0, static_cast<int>(shape.ShapeKind), shape.X1, shape.Y1, shape.X2, shape.Y2, shape.WidthPx,
                      shape.Dotted);
}

ctrlGCanvas::ctrlGCanvas(QObject* parent) : QObject(parent) {}

ctrlGCanvas::~ctrlGCanvas()
{
    // Ends any open painter and print job first, so no painter outlives the image or job it draws
    // on.
    ReleasePass();
    m_TrackMouseEnterLeave = false;
    m_MouseInside = false;
}

void ctrlGCanvas::SetView(ICanvasView* view)
{
    m_View = view;
}

double ctrlGCanvas::Dpi() const
{
    // The view's DPI, or 96 when there is no view or its value is zero, negative or NaN.
    const double dpi = m_View ? m_View->LogicalDpi() : kDefaultDpi;
    return dpi > 0.0 ? dpi : kDefaultDpi;
}

double ctrlGCanvas::Dpr() const
{
    // With no view, or a ratio that is not positive, one device pixel counts as one logical pixel.
    const double dpr = m_View ? m_View->DevicePixelRatio() : 1.0;
    return dpr > 0.0 ? dpr : 1.0;
}

QSizeF ctrlGCanvas::ControlSize() const
{
    // With no view the control counts as 0 x 0, and the picture then sizes to nothing.
    return m_View ? m_View->ControlSize() : QSizeF(0.0, 0.0);
}

// --- link and session

void ctrlGCanvas::Master_ClearSession()
{
    // Only the canvas's shared references are dropped; the objects live on while anything else
    // holds them.
    m_DataGroupObject.reset();
    m_Graph.reset();
    m_EditLabel.reset();
    m_SeriesPoint.reset();
}

void ctrlGCanvas::LinkDataGroupObject(std::shared_ptr<ICanvasDataGroupObject> tDGO, std::shared_ptr<clsGraph>& tGraph)
{
    // tGraph is in and out: when the caller passes it empty it is filled from the data group
    // object, even if the canvas then does not keep it.
    m_DataGroupObject = std::move(tDGO);
    if (m_DataGroupObject && !tGraph)
        tGraph = m_DataGroupObject->Graph();
    // Cleared first, so a graph from an earlier link does not stay when the new object is neither
    // a graph nor an index list; the coordinate conversions then leave their outputs alone.
    m_Graph.reset();
    if (m_DataGroupObject) {
        const qint32 kind = m_DataGroupObject->ObjectType();
        if (kind == kObjectGraph || kind == kObjectIndexList)
            m_Graph = tGraph;
    }
}

// --- message panel

void ctrlGCanvas::ShowMsg(const QString& tMsg)
{
    // An empty message hides the panel and forgets its text and its picture settings stay as they
    // were.
    if (tMsg.isEmpty()) {
        m_MessageShown = false;
        m_MessageText.clear();
        if (m_View)
            m_View->ShowPanel(false, m_MessageText);
        return;
    }
    // The picture is made from the state of this moment, but only when asked
    // for: a drawing pass shows the panel and hides it again before any paint
    // (a print takes it down while its job starts, as that may wait on a file
    // chooser), and a picture-sized image filled for nobody costs as much as
    // the pass.
    m_MessageBackground = QImage();
    // MessageBackground reads only these copies, so a resize between now and the paint does not
    // change the panel's picture.
    m_MessageSize = m_PictureRect.size();
    m_MessageDpr = Dpr();
    m_MessageDpi = Dpi();
    m_MessageBrush.reset();
    // Without services no brush is taken, and the image is later made but nothing is drawn into
    // it.
    if (ServicesExist())
        m_MessageBrush = Services().Opts().DefaultGraph_Line().GraphBrush(clsGraphStyle::BackgroundBrush);
    m_MessageBackgroundDue = true;
    m_MessageText = tMsg;
    m_MessageShown = true;
    if (m_View)
        m_View->ShowPanel(true, m_MessageText);
}

const QImage& ctrlGCanvas::MessageBackground()
{
    // Built once per ShowMsg; later calls return the cached image.
    if (!m_MessageBackgroundDue)
        return m_MessageBackground;
    m_MessageBackgroundDue = false;
    const double dpr = m_MessageDpr;
    // The size is rounded up and is at least one pixel each way: 300.2 wide at ratio 1.5 gives 451
    // pixels.
    m_MessageBackground = QImage(std::max(1, static_cast<int>(std::ceil(m_MessageSize.width() * dpr))),
                                 std::max(1, static_cast<int>(std::ceil(m_MessageSize.height() * dpr))),
                                 QImage::Format_ARGB32_Premultiplied);
    m_MessageBackground.setDevicePixelRatio(dpr);
    // Dots per metre are DPI divided by 0.0254 metres per inch: 96 DPI gives 3780.
    m_MessageBackground.setDotsPerMeterX(static_cast<int>(std::lround(m_MessageDpi / 0.0254)));
    m_MessageBackground.setDotsPerMeterY(static_cast<int>(std::lround(m_MessageDpi / 0.0254)));
    clsGDIPicBox box;
    DrawingContext* graphics = nullptr;
    if (box.GDIOpen(m_MessageBackground, graphics, 1, clsGDIPicBox::kUnitPixel)) {
        if (m_MessageBrush)
            m_MessageBrush->DrawRectangle(*graphics, clsAreaSg(0.0f, 0.0f, 10000.0f, 10000.0f));
        box.GDIClose();
    }
    // The brush is used once; a new background needs a new ShowMsg.
    m_MessageBrush.reset();
    return m_MessageBackground;
}

// --- sizing

void ctrlGCanvas::Resize()
{
    // A resize of the control always sends PictureResized.
    ResizePictureBox(true);
}

void ctrlGCanvas::Orientation(qint32 value)
{
    m_Orientation = value;
    ResizePictureBox(true);
}

void ctrlGCanvas::ForceAspect(bool value)
{
    m_ForceAspect = value;
    ResizePictureBox(true);
}

void ctrlGCanvas::ForceFitToWidth(bool value)
{
    // An unchanged value returns at once and so does not clear the current picture.
    if (value == m_ForceFitToWidth)
        return;
    m_ForceFitToWidth = value;
    ResizePictureBox(true);
}

bool ctrlGCanvas::ResizePictureBox(bool tRaiseEvents)
{
    // Without forced aspect the picture fills the whole control at (0,0). With it, the page's
    // ratio is fitted inside the control, with an optional stretch to the full width. The result
    // is always false.
    const QSizeF control = ControlSize();
    const double sw = control.width();
    const double sh = control.height();
    double w = sw;
    double h = sh;
    double left = 0.0;
    double top = 0.0;
    if (m_ForceAspect) {
        double across = 100.0;
        double down = 100.0;
        if (ServicesExist()) {
            const double paperW = Services().PaperWidthMM();
            const double paperH = Services().PaperHeightMM();
            // Orientation 2 puts the paper's width across; any other value puts its height across.
            // A 210 x 297 sheet with orientation 2 is 210 across and 297 down.
            across = m_Orientation == 2 ? paperW : paperH;
            down = m_Orientation == 2 ? paperH : paperW;
        }
        // Written with negation so NaN also falls back to a square page.
        if (!(across > 0.0) || !(down > 0.0))
            across = down = 100.0;
        // r is the page's height over its width, q the control's; a control with no width has q 0.
        const double r = down / across;
        const double q = sw > 0.0 ? sh / sw : 0.0;
        // A page that is wider for its height than the control fills the width and is centred up
        // and down: control 800 x 600 (q 0.75) and r 0.707 give w 800, h about 565.7, top about
        // 17.2.
        if (r <= q || !(sw > 0.0)) {
            w = sw;
            h = sw * r;
            left = 0.0;
            top = (sh - h) / 2.0;
        } else {
            // A page that is taller than the control for its width fills the height and is centred
            // across: control 800 x 600 and r 1.414 give w about 424.3 and left about 187.9.
            w = sh / r;
            h = sh;
            left = (sw - w) / 2.0;
            top = 0.0;
        }
        const double barWidth = m_View ? m_View->ScrollBarWidth() : 0.0;
        // Fit to width stretches the page to the control's width less the bar and lets it run
        // below. With sw 800, bar 16 and w 424.3, k is about 1.848, h becomes about 1108.7 and the
        // scroll range is 509.
        if (m_ForceFitToWidth && w < sw && w > 0.0) {
            const double k = (sw - barWidth) / w;
            w *= k;
            h *= k;
            left = 0.0;
            // A page no taller than the control has nothing to scroll.
            m_ScrollBarMax = std::max<qint32>(0, static_cast<qint32>(std::nearbyint(h - sh)));
            // A smaller range pulls the current value back in, so the page never stays scrolled
            // past its end.
            if (m_ScrollBarValue > m_ScrollBarMax) {
                m_ScrollBarValue = m_ScrollBarMax;
                m_ScrollOffsetY = -static_cast<float>(m_ScrollBarValue);
            }
            // The top follows the kept scroll offset, so a resize keeps the page scrolled where it
            // was.
            top = m_ScrollOffsetY;
            m_ScrollBarRect = QRectF(sw - barWidth, 0.0, barWidth, sh);
            m_ScrollBarShown = true;
        } else {
            m_ScrollBarShown = false;
        }
        // Placed on every forced-aspect resize, which is also how the bar gets hidden.
        if (m_View)
            m_View->PlaceScrollBar(m_ScrollBarRect, m_ScrollBarShown, m_ScrollBarMax, m_ScrollBarValue);
    }
    // The old picture no longer fits the new size; until the next pass the paint shows white.
    ClearPicture();
    // Negative sizes from a control smaller than the bar are clamped to zero.
    m_PictureRect = QRectF(left, top, std::max(0.0, w), std::max(0.0, h));
    PlaceChildren();
    if (tRaiseEvents)
        emit PictureResized();
    // Always false.
    return false;
}

void ctrlGCanvas::PlaceChildren()
{
    if (!m_View)
        return;
    // The picture and the message panel always share one rectangle.
    m_View->PlacePicture(m_PictureRect);
    m_View->PlacePanel(m_PictureRect);
}

void ctrlGCanvas::ScrollBarChanged(qint32 value)
{
    // Out-of-range values are clamped: -5 gives 0, and anything above the range gives the maximum.
    m_ScrollBarValue = std::clamp<qint32>(value, 0, m_ScrollBarMax);
    // Wide enough for any position of the bar.
    m_ScrollOffsetY = -static_cast<float>(m_ScrollBarValue);
    // Only the vertical position moves; the page image needs no new pass because its pixels do not
    // depend on where it sits.
    m_PictureRect.moveTop(m_ScrollOffsetY);
    PlaceChildren();
}

float ctrlGCanvas::PictureWidthMM() const
{
    // The picture's size in screen millimetres, taken from its pixel size at the canvas's pixels
    // per millimetre.
    return static_cast<float>(m_PictureRect.width() / PixelsPerMM());
}

float ctrlGCanvas::PictureHeightMM() const
{
    return static_cast<float>(m_PictureRect.height() / PixelsPerMM());
}

// --- the picture

void ctrlGCanvas::ClearPicture()
{
    // The old image is kept as a spare, so the next screen pass of the same pixel size can draw
    // into its memory.
    if (!m_PageImage.isNull())
        m_SpareBuffer = std::move(m_PageImage);
    m_PageImage = QImage();
    // Feedback was placed over the old picture, so it goes with it; the index must be emptied
    // together with the list.
    m_Feedback.clear();
    m_FeedbackIndex.clear();
    RepaintRegion(QRect());
}

void ctrlGCanvas::PaintPicture(QPainter& painter, const QRect& exposed) const
{
    // An empty exposed area means the whole picture; areas are in logical pixels of the picture.
    const QRectF area = exposed.isEmpty() ? QRectF(QPointF(0, 0), m_PictureRect.size()) : QRectF(exposed);
    if (m_PageImage.isNull()) {
        // Before the first pass, or after a resize, the picture shows plain white.
        painter.fillRect(area, Qt::white);
    } else {
        const double dpr = m_PageImage.devicePixelRatio();
        // The source is in device pixels: ratio 2 and an exposed area (10,10,50,20) read
        // (20,20,100,40) from the image.
        const QRectF source(area.left() * dpr, area.top() * dpr, area.width() * dpr, area.height() * dpr);
        painter.drawImage(area, m_PageImage, source);
    }
    if (m_Feedback.empty())
        return;
    // Saved and restored, so the clip, pens and hints set for feedback do not leak into the
    // caller's painter.
    painter.save();
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Feedback corners are in screen millimetres and become pixels here.
    const double perMM = PixelsPerMM();
    auto px = [perMM](float mm) { return mm * perMM; };
    for (const CanvasFeedbackShape& shape : m_Feedback) {
        const QRectF rect = NormalisedRect(shape.X1, shape.Y1, shape.X2, shape.Y2);
        const QRectF rectPx(px(rect.left()), px(rect.top()), px(rect.width()), px(rect.height()));
        const QLineF linePx(px(shape.X1), px(shape.Y1), px(shape.X2), px(shape.Y2));
        switch (shape.ShapeKind) {
        case CanvasFeedbackShape::AreaOutline: {
            // Any width below one is drawn one pixel wide.
            QPen pen(kFeedbackGrey, std::max(1, shape.WidthPx), shape.Dotted ? Qt::DotLine : Qt::SolidLine);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // An area of no size still marks its corner.
            if (rectPx.width() == 0.0 && rectPx.height() == 0.0)
                painter.drawPoint(rectPx.topLeft());
            else
                painter.drawRect(rectPx);
            break;
        }
        case CanvasFeedbackShape::AreaFilled:
            // Widened by a pixel so the right and bottom edges are covered too.
            painter.fillRect(rectPx.adjusted(0, 0, 1, 1), kFeedbackFill);
            break;
        case CanvasFeedbackShape::HandleFilled:
            // A white rim one pixel outside the black square keeps the handle visible on both
            // light and dark pages.
            painter.fillRect(rectPx.adjusted(-1, -1, 2, 2), Qt::white);
            painter.fillRect(rectPx.adjusted(0, 0, 1, 1), Qt::black);
            break;
        case CanvasFeedbackShape::HandleHollow:
            painter.setBrush(Qt::NoBrush);
            // A wide white stroke under a thin black one keeps hollow handles and lines visible on
            // any background.
            painter.setPen(QPen(Qt::white, 3));
            painter.drawRect(rectPx);
            painter.setPen(QPen(Qt::black, 1));
            painter.drawRect(rectPx);
            break;
        case CanvasFeedbackShape::InvertLine:
            painter.setPen(QPen(Qt::white, 3));
            painter.drawLine(linePx);
            painter.setPen(QPen(Qt::black, 1));
            painter.drawLine(linePx);
            break;
        case CanvasFeedbackShape::Circle: {
            // Only circles are smoothed; smoothing is turned off again so the other shapes stay
            // sharp.
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Qt::black, 2));
            // The radius is half the shape's width, which DrawHandle_Circle set to twice the
            // handle size.
            const double radius = px(shape.X2 - shape.X1) / 2.0;
            painter.drawEllipse(rectPx.center(), radius, radius);
            painter.setRenderHint(QPainter::Antialiasing, false);
            break;
        }
        case CanvasFeedbackShape::ArrowLine:
            painter.setPen(QPen(kFeedbackGrey, 1));
            painter.drawLine(linePx);
            break;
        }
    }
    painter.restore();
}

// --- the drawing pass

bool ctrlGCanvas::StartPrint(qint32 tSendTo, clsAreaSg& tPageDims, const clsAreaSg& tGraphDims,
                             DrawingContext*& rGraphics, QString& tFileName, qint32& tImageWidthPx)
{
    // "-1" as the file name asks for the default name from text 69.
    if (tFileName == QLatin1String("-1"))
        tFileName = GetLangString(69, QStringLiteral("Sorvala"));
    if (!GDIOpen(tSendTo, tFileName, tImageWidthPx))
        return false;
    // The caller receives a copy of the new pass's page rectangle, and the canvas takes the
    // caller's graph rectangle.
    m_PageDims->CloneTo(tPageDims);
    GraphDims() = tGraphDims;
    // The pointer is owned by the canvas and stays valid only until GDIClose.
    rGraphics = m_hGraphics.get();
    return true;
}

bool ctrlGCanvas::GDIOpen(qint32 tSendTo, QString& tFileName, qint32& tImageWidthPx)
{
    if (tFileName == QLatin1String("-1"))
        tFileName = GetLangString(69, QStringLiteral("Sorvala"));
    // One pass at a time: a second opening would paint over the first's target.
    if (m_GraphicsOpen)
        return false;
    // Any other target is refused before anything is made.
    if (tSendTo != kTargetScreen && tSendTo != kTargetPrinter && tSendTo != kTargetScreenNoFeedback &&
        tSendTo != kTargetImage)
        return false;

    const double dpi = Dpi();
    const double perMM = dpi / 25.4;
    QPaintDevice* device = nullptr;
    QRectF pageMM;
    // The base transform maps millimetres to device pixels: 96 DPI gives about 3.78 pixels per
    // millimetre.
    m_BaseTransform = QTransform::fromScale(perMM, perMM);
    if (tSendTo == kTargetScreen || tSendTo == kTargetScreenNoFeedback) {
        const double dpr = Dpr();
        const QSizeF size = m_PictureRect.size();
        // A picture of no size still gets a pixel to draw into. The page image
        // before last is drawn over again when it still fits: fresh memory costs
        // more than the pass itself.
        const QSize pixels(std::max(1, static_cast<int>(std::ceil(size.width() * dpr))),
                           std::max(1, static_cast<int>(std::ceil(size.height() * dpr))));
        // The spare is reused only when its pixel size matches exactly.
        if (m_SpareBuffer.size() == pixels)
            m_BackBuffer = std::move(m_SpareBuffer);
        else
            m_BackBuffer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        // Emptied either way, so no image is kept in two places at once.
        m_SpareBuffer = QImage();
        m_BackBuffer.setDevicePixelRatio(dpr);
        m_BackBuffer.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
        m_BackBuffer.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
        device = &m_BackBuffer;
        pageMM = QRectF(0.0, 0.0, PictureWidthMM(), PictureHeightMM());
    } else if (tSendTo == kTargetImage) {
        // The width is clamped to its limits and the height follows the picture's shape: 2000 wide
        // for an 800 x 600 picture gives 1500.
        tImageWidthPx = std::clamp(tImageWidthPx, kImageWidthMin, kImageWidthMax);
        const double ratio = m_PictureRect.width() > 0.0 ? m_PictureRect.height() / m_PictureRect.width() : 1.0;
        const int height = std::max(1, static_cast<int>(std::lround(tImageWidthPx * ratio)));
        m_ExportImage = QImage(tImageWidthPx, height, QImage::Format_ARGB32_Premultiplied);
        // A null image here means the allocation failed, and the pass does not open.
        if (m_ExportImage.isNull())
            return false;
        m_ExportImage.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
        m_ExportImage.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
        device = &m_ExportImage;
        // The page size in millimetres at screen DPI: 2000 pixels at 96 DPI is about 529.2 mm.
        pageMM = QRectF(0.0, 0.0, tImageWidthPx / perMM, height / perMM);
    } else {
        PrinterEntry printer;
        if (ServicesExist())
            printer = Services().CurrentPrinter();
        // A4 size when there are no services.
        QSizeF paper(210.0, 297.0);
        if (ServicesExist())
            paper = QSizeF(Services().PaperWidthMM(), Services().PaperHeightMM());
        IPrinterService* service = PrinterService();
        // Fails before any job starts when there is no printer service or no printer name.
        if (!service || printer.DeviceName.isEmpty())
            return false;
        // Starting the job may ask for a file: the chooser runs its own event
        // loop, so a message panel shown for this pass would be painted over
        // the page behind it. The page stays in sight until the job has
        // started; the panel then stands as it stood.
        const bool panelShown = m_MessageShown && m_View;
        if (panelShown)
            m_View->ShowPanel(false, m_MessageText);
        m_PrintJob = service->StartPrintJob(printer, tFileName, paper, m_Orientation);
        // The panel is shown again only if it is still meant to be shown: a ShowMsg with an empty
        // message during the job's event loop clears m_MessageShown.
        if (panelShown && m_MessageShown && m_View)
            m_View->ShowPanel(true, m_MessageText);
        if (!m_PrintJob || !m_PrintJob->Painter())
            return false;
        // The printer supplies its own millimetre transform and printable area in place of DPI
        // scaling.
        m_BaseTransform = m_PrintJob->MillimetreTransform();
        const QRectF area = m_PrintJob->PrintableAreaMM();
        pageMM = QRectF(0.0, 0.0, area.width(), area.height());
    }

    PageDims();
    m_PageDims->ClearArea();
    // The scale stays 1 until GDISetWorldTransforms sets it for an object.
    m_CurrentScaleFactor = 1.0f;
    if (device) {
        m_Painter = std::make_unique<QPainter>();
        // When the painter cannot start, the export image is dropped, so TakeExportImage cannot
        // return a half-made image.
        if (!m_Painter->begin(device)) {
            m_Painter.reset();
            if (tSendTo == kTargetImage)
                m_ExportImage = QImage();
            return false;
        }
    }
    // For the printer there is no device here; the job's own painter is used.
    QPainter* painter = m_Painter ? m_Painter.get() : m_PrintJob->Painter();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_hGraphics = std::make_unique<DrawingContext>(*painter, 1.0f);
    // Tokens count up from 1 for each pass; GDIClose sets the token to 0.
    m_GdiplusToken = ++m_PassCount;
    m_PassTarget = tSendTo;
    m_GraphicsOpen = true;
    // Each pass gets a rectangle of its own; one kept from an earlier pass stays as it was.
    m_PageDims = std::make_shared<clsAreaSg>(static_cast<float>(pageMM.left()), static_cast<float>(pageMM.top()),
                                             static_cast<float>(pageMM.width()),
                                             static_cast<float>(pageMM.height()));
    // The base transform is for later drawing in millimetres; the white fill below goes around it.
    painter->setWorldTransform(m_BaseTransform);
    painter->save();
    painter->resetTransform();
    // With the transform reset, Source mode writes opaque white over every pixel, replacing
    // whatever a reused buffer still held.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    if (device) {
        const QImage* image = static_cast<QImage*>(device);
        painter->fillRect(QRectF(QPointF(0, 0), image->deviceIndependentSize()), QColor(255, 255, 255, 255));
    } else {
        painter->fillRect(painter->window(), QColor(255, 255, 255, 255));
    }
    painter->restore();
    return true;
}

bool ctrlGCanvas::GDISetWorldTransforms(float tXMM, float tYMM, float tScaleFactor)
{
    // Fails when no pass is open, so there is no transform to set.
    if (!m_GraphicsOpen)
        return false;
    // Offset first, then the scale: (p + offset) * scale, then on to the device.
    const QTransform world = QTransform::fromTranslate(tXMM, tYMM) *
                             QTransform::fromScale(tScaleFactor, tScaleFactor) * m_BaseTransform;
    // With offset (10,5), scale 2 and 96 DPI, page point (1,1) becomes (22,12) mm, about
    // (83.1,45.4) pixels.
    m_hGraphics->Painter().setWorldTransform(world);
    // The offset is kept in the page rectangle, where OffsetX, OffsetY and the fallback in
    // Convert_Page_Screen read it.
    m_PageDims->Left(tXMM);
    m_PageDims->Top(tYMM);
    m_CurrentScaleFactor = tScaleFactor;
    m_hGraphics->ScaleFactor(tScaleFactor);
    return true;
}

float ctrlGCanvas::OffsetX() const
{
    // Zero before any page rectangle exists.
    return m_PageDims ? m_PageDims->Left() : 0.0f;
}

float ctrlGCanvas::OffsetY() const
{
    return m_PageDims ? m_PageDims->Top() : 0.0f;
}

bool ctrlGCanvas::GDIClose()
{
    // Closing when no pass is open does nothing. Otherwise the painter ends, while the print job
    // and back buffer stay for EndPrint. The result is always false.
    if (!m_GraphicsOpen)
        return false;
    // The drawing context goes first because it refers to the painter that is ended next.
    m_hGraphics.reset();
    if (m_Painter)
        m_Painter->end();
    m_Painter.reset();
    m_GdiplusToken = 0;
    m_GraphicsOpen = false;
    return false;
}

void ctrlGCanvas::ReleasePass()
{
    // Ends the job without looking at its result and drops the back buffer, so nothing from the
    // pass is shown or printed.
    GDIClose();
    if (m_PrintJob)
        m_PrintJob->End();
    m_PrintJob.reset();
    m_BackBuffer = QImage();
}

bool ctrlGCanvas::EndPrint(qint32 tSendTo)
{
    // A target of -1 means no pass was open since the last end; the branch for tSendTo then still
    // runs.
    const qint32 target = m_PassTarget;
    GDIClose();
    m_PassTarget = -1;
    if (target != tSendTo && target >= 0) {
        // Closed on another target than it opened: finish what was opened.
        ReleasePass();
        return false;
    }
    switch (tSendTo) {
    case kTargetScreen:
    case kTargetScreenNoFeedback:
        // Without a back buffer (no pass drew), the current picture and its feedback stay as they
        // are.
        if (!m_BackBuffer.isNull()) {
            m_SpareBuffer = std::move(m_PageImage);
            m_PageImage = std::move(m_BackBuffer);
            m_BackBuffer = QImage();
            m_Feedback.clear();
            m_FeedbackIndex.clear();
            RepaintRegion(QRect());
        }
        // Only the plain screen target draws the selection again; the no-feedback target leaves
        // the overlay empty.
        if (tSendTo == kTargetScreen)
            DrawSelectionFeedback();
        break;
    case kTargetPrinter:
        // False also when there is no job at all.
        m_LastPrintEnded = m_PrintJob && m_PrintJob->End();
        // A page that did not reach the printer or its file says why (a PDF
        // file on a full disk, past a size limit, in a folder that cannot be
        // written); the earlier file is kept.
        if (m_PrintJob && !m_LastPrintEnded) {
            const QString reason = m_PrintJob->ErrorText();
            // The job is released before the modal message box opens.
            m_PrintJob.reset();
            MsgBox(reason.isEmpty() ? GetLangString(5781, QStringLiteral("The page could not be finished for the printer."))
                                    : reason,
                   vbOKOnly | vbExclamation);
        }
        m_PrintJob.reset();
        break;
    default: break;
    }
    // Always false, whatever happened to the page.
    return false;
}

QImage ctrlGCanvas::TakeExportImage()
{
    // Hands the image over and leaves the canvas empty, so a second call returns a null image.
    QImage image = std::move(m_ExportImage);
    m_ExportImage = QImage();
    return image;
}

// --- coordinate spaces

clsAreaSg& ctrlGCanvas::PageDims()
{
    // Made on demand, so callers get a rectangle even before the first pass.
    if (!m_PageDims)
        m_PageDims = std::make_shared<clsAreaSg>();
    return *m_PageDims;
}

clsAreaSg& ctrlGCanvas::GraphDims()
{
    if (!m_GraphDims)
        m_GraphDims = std::make_shared<clsAreaSg>();
    return *m_GraphDims;
}

void ctrlGCanvas::Convert_Page_Graph(float tXPage, float tYPage, float& rXGraph, float& rYGraph, bool tPrimaryY) const
{
    // Without a graph or its setup, the outputs are left untouched; callers need to set them
    // first.
    if (!m_Graph || !m_Graph->GraphSetup())
        return;
    m_Graph->GraphSetup()->PageToGraphXY(tXPage, tYPage, tPrimaryY, rXGraph, rYGraph);
}

void ctrlGCanvas::Convert_Graph_Page(float tXGraph, float tYGraph, float& rXPage, float& rYPage, bool tPrimaryY) const
{
    if (!m_Graph || !m_Graph->GraphSetup())
        return;
    m_Graph->GraphSetup()->GraphXYToPage(tXGraph, tYGraph, tPrimaryY, rXPage, rYPage);
}

void ctrlGCanvas::Convert_Graph_Screen(float tXGraph, float tYGraph, float& rXScreen, float& rYScreen,
                                      bool tPrimaryY) const
{
    if (!m_Graph || !m_Graph->GraphSetup())
        return;
    float xPage = 0.0f;
    float yPage = 0.0f;
    // Graph values go to the page first, and then from the page to the screen.
    m_Graph->GraphSetup()->GraphXYToPage(tXGraph, tYGraph, tPrimaryY, xPage, yPage);
    Convert_Page_Screen(xPage, yPage, rXScreen, rYScreen);
}

void ctrlGCanvas::Convert_Screen_Page(float tXScreen, float tYScreen, float& rXPage, float& rYPage) const
{
    // Before the first pass there is no scale: positions stay as they are.
    if (m_CurrentScaleFactor == 0.0f) {
        // Positions pass through unchanged when the scale is zero.
        rXPage = tXScreen;
        rYPage = tYScreen;
        return;
    }
    const float sw = PictureWidthMM();
    const float sh = PictureHeightMM();
    // A picture of no size also lets positions pass through, but they are still divided by the
    // scale.
    if (sw == 0.0f || sh == 0.0f) {
        rXPage = tXScreen;
        rYPage = tYScreen;
    } else {
        const float pageW = m_PageDims ? m_PageDims->Width() : 0.0f;
        const float pageH = m_PageDims ? m_PageDims->Height() : 0.0f;
        // The reverse of Convert_Page_Screen: a 200 mm page in a 100 mm picture at scale 1 turns
        // screen 50 into page 100.
        rXPage = tXScreen / sw * pageW;
        rYPage = tYScreen / sh * pageH;
    }
    rXPage = rXPage / m_CurrentScaleFactor;
    rYPage = rYPage / m_CurrentScaleFactor;
}

void ctrlGCanvas::Convert_Page_Screen(float tXPage, float tYPage, float& rXScreen, float& rYScreen) const
{
    const float w = m_PageDims ? m_PageDims->Width() : 0.0f;
    const float h = m_PageDims ? m_PageDims->Height() : 0.0f;
    // With a page of no size, the page offset is added in place of scaling.
    if (w != 0.0f && h != 0.0f) {
        rXScreen = tXPage / w * PictureWidthMM();
        rYScreen = tYPage / h * PictureHeightMM();
    } else {
        rXScreen = (m_PageDims ? m_PageDims->Left() : 0.0f) + tXPage;
        rYScreen = (m_PageDims ? m_PageDims->Top() : 0.0f) + tYPage;
    }
    rXScreen = m_CurrentScaleFactor * rXScreen;
    rYScreen = m_CurrentScaleFactor * rYScreen;
}

std::array<float, 7> ctrlGCanvas::PageScreenState() const
{
    // Seven values: page left, top, width and height, then picture width and height, then the
    // scale; the page values are zero without a page rectangle.
    std::array<float, 7> state{};
    if (m_PageDims)
        state = {m_PageDims->Left(), m_PageDims->Top(), m_PageDims->Width(), m_PageDims->Height()};
    state[4] = PictureWidthMM();
    state[5] = PictureHeightMM();
    state[6] = m_CurrentScaleFactor;
    return state;
}

// --- feedback

QRect ctrlGCanvas::FeedbackBounds(const CanvasFeedbackShape& shape) const
{
    const double perMM = PixelsPerMM();
    const QRectF rect = NormalisedRect(shape.X1, shape.Y1, shape.X2, shape.Y2);
    // The pen width plus three pixels on each side: width 1 adds a 4-pixel margin.
    const double margin = std::max(1, shape.WidthPx) + 3.0;
    return QRectF(rect.left() * perMM - margin, rect.top() * perMM - margin, rect.width() * perMM + 2 * margin,
                  rect.height() * perMM + 2 * margin)
        .toAlignedRect();
}

void ctrlGCanvas::RepaintRegion(const QRect& region)
{
    if (m_View)
        m_View->RepaintPicture(region);
}

void ctrlGCanvas::ToggleFeedback(const CanvasFeedbackShape& shape)
{
    // A selection of thousands of points toggles thousands of handles: found by hash.
    const auto found = m_FeedbackIndex.find(shape);
    if (found != m_FeedbackIndex.end()) {
        const size_t index = found->second;
        m_FeedbackIndex.erase(found);
        if (index + 1 != m_Feedback.size()) {
            m_Feedback[index] = m_Feedback.back();
            // The moved shape's index entry is rewritten only when that shape answers Toggles().
            if (m_Feedback[index].Toggles())
                m_FeedbackIndex[m_Feedback[index]] = index;
        }
        m_Feedback.pop_back();
    } else {
        // Stored at the position it is about to take at the end of the list.
        m_FeedbackIndex.emplace(shape, m_Feedback.size());
        m_Feedback.push_back(shape);
    }
    // Only the area around this shape is repainted.
    RepaintRegion(FeedbackBounds(shape));
}

void ctrlGCanvas::AddFeedback(const CanvasFeedbackShape& shape)
{
    // Added without an index entry, so it cannot be toggled off and may appear twice; only
    // ClearFeedback removes it.
    m_Feedback.push_back(shape);
    RepaintRegion(FeedbackBounds(shape));
}

void ctrlGCanvas::ClearFeedback()
{
    if (m_Feedback.empty())
        return;
    // A single repaint of the union of all the shapes that go.
    QRect bounds;
    for (const CanvasFeedbackShape& shape : m_Feedback)
        bounds = bounds.united(FeedbackBounds(shape));
    m_Feedback.clear();
    m_FeedbackIndex.clear();
    RepaintRegion(bounds);
}

void ctrlGCanvas::DrawArea(const clsAreaSg& tAreaScreen, qint32 tWidth, bool tDotted, bool tFilled)
{
    CanvasFeedbackShape shape;
    shape.ShapeKind = tFilled ? CanvasFeedbackShape::AreaFilled : CanvasFeedbackShape::AreaOutline;
    shape.X1 = tAreaScreen.Left();
    shape.Y1 = tAreaScreen.Top();
    shape.X2 = tAreaScreen.Right();
    shape.Y2 = tAreaScreen.Bottom();
    shape.WidthPx = tWidth;
    // A filled area ignores the dash style.
    shape.Dotted = !tFilled && tDotted;
    ToggleFeedback(shape);
}

void ctrlGCanvas::DrawAreaEx(const clsAreaSg& area, qint32 tWidth, bool tDotted, bool tFilled)
{
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    Convert_Page_Screen(area.Left(), area.Top(), x1, y1);
    Convert_Page_Screen(area.Right(), area.Bottom(), x2, y2);
    // Rebuilt as left, top, width and height from the two corners after conversion to the screen.
    DrawArea(clsAreaSg(x1, y1, x2 - x1, y2 - y1), tWidth, tDotted, tFilled);
}

void ctrlGCanvas::DrawHandle(float tXScreen, float tYScreen, bool tMoveable, float tSize)
{
    CanvasFeedbackShape shape;
    shape.ShapeKind = tMoveable ? CanvasFeedbackShape::HandleFilled : CanvasFeedbackShape::HandleHollow;
    // A square of side twice tSize centred on the point: (10,10) with size 1 gives (9,9) to
    // (11,11).
    shape.X1 = tXScreen - tSize;
    shape.Y1 = tYScreen - tSize;
    shape.X2 = tXScreen + tSize;
    shape.Y2 = tYScreen + tSize;
    ToggleFeedback(shape);
}

void ctrlGCanvas::DrawHandleEx(float x, float y, bool tMoveable, float tSize)
{
    float xs = 0.0f, ys = 0.0f;
    Convert_Page_Screen(x, y, xs, ys);
    DrawHandle(xs, ys, tMoveable, tSize);
}

void ctrlGCanvas::DrawHandle_Circle(float tXScreen, float tYScreen, bool tMoveable, float tSize)
{
    // A circle looks the same either way. It is added, not toggled, so only ClearFeedback removes
    // it.
    Q_UNUSED(tMoveable)
    CanvasFeedbackShape shape;
    shape.ShapeKind = CanvasFeedbackShape::Circle;
    shape.X1 = tXScreen - tSize;
    shape.Y1 = tYScreen - tSize;
    shape.X2 = tXScreen + tSize;
    shape.Y2 = tYScreen + tSize;
    shape.WidthPx = 2;
    AddFeedback(shape);
}

void ctrlGCanvas::DrawLine(float tXPage1, float tYPage1, float tXPage2, float tYPage2)
{
    CanvasFeedbackShape shape;
    shape.ShapeKind = CanvasFeedbackShape::InvertLine;
    Convert_Page_Screen(tXPage1, tYPage1, shape.X1, shape.Y1);
    Convert_Page_Screen(tXPage2, tYPage2, shape.X2, shape.Y2);
    ToggleFeedback(shape);
}

void ctrlGCanvas::DrawArrow(float tXPage1, float tYPage1, float tXPage2, float tYPage2)
{
    CanvasFeedbackShape shape;
    shape.ShapeKind = CanvasFeedbackShape::ArrowLine;
    Convert_Page_Screen(tXPage1, tYPage1, shape.X1, shape.Y1);
    Convert_Page_Screen(tXPage2, tYPage2, shape.X2, shape.Y2);
    // Only one arrow at a time: all other feedback, selection handles included, is cleared first.
    ClearFeedback();
    AddFeedback(shape);
}

void ctrlGCanvas::DebugPrint() const
{
    // Nothing is formatted when logging is off.
    if (!DebugLogActive())
        return;
    DebugLog(QStringLiteral("ctrlGCanvas Orientation=%1 ForceAspect=%2 ForceFitToWidth=%3 Picture=%4,%5 %6x%7 "
                            "ScrollOffsetY=%8 GraphicsOpen=%9")
                 .arg(m_Orientation)
                 .arg(m_ForceAspect)
                 .arg(m_ForceFitToWidth)
                 .arg(m_PictureRect.left())
                 .arg(m_PictureRect.top())
                 .arg(m_PictureRect.width())
                 .arg(m_PictureRect.height())
                 .arg(m_ScrollOffsetY)
                 .arg(m_GraphicsOpen));
    DebugLog(QStringLiteral("ctrlGCanvas Scale=%1 Offset=%2,%3 Feedback=%4 MouseState=%5 Hover=%6 (%7,%8,%9)")
                 .arg(m_CurrentScaleFactor)
                 .arg(OffsetX())
                 .arg(OffsetY())
                 .arg(static_cast<qint64>(m_Feedback.size()))
                 .arg(m_MouseState)
                 .arg(m_HoverObjectType)
                 .arg(m_HoverIndex1)
                 .arg(m_HoverIndex2)
                 .arg(m_HoverIndex3));
}

bool GetResizeHandleAtPoint(const ctrlGCanvas& canvas, float x, float y, IPageObject& pageObject, qint32& handle)
{
    // The handle is 0 whenever the object cannot be resized or has no area; otherwise the object's
    // page area is turned into screen corners and the overload that takes coordinates decides.
    handle = 0;
    if (!pageObject.CanBeResized())
        return false;
    const std::shared_ptr<clsAreaSg> area = pageObject.AreaPage();
    if (!area)
        return false;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    canvas.Convert_Page_Screen(area->Left(), area->Top(), left, top);
    canvas.Convert_Page_Screen(area->Right(), area->Bottom(), right, bottom);
    return GetResizeHandleAtPoint(left, top, right, bottom, x, y, handle);
}

} // namespace sorvala
