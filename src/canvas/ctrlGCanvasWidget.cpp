/*
 * Builds the Qt window for a page canvas and connects it to the core ctrlGCanvas it owns.
 * ctrlGCanvasWidget implements the canvas's view and edit-box interfaces, so the canvas places the
 * picture, message panel and scroll bar through it, and sets the in-place edit box in millimetres.
 * CanvasPictureWidget turns Qt mouse, wheel and key events into the canvas's button and modifier
 * codes, with positions in millimetres, and has the canvas paint each dirty rectangle. Edit-box
 * keys, focus loss and mouse moves reach the canvas through this widget's event filter, and
 * scroll-bar moves through a signal. The eight pointer images are drawn once and shared by all
 * instances.
 */
#include "canvas/ctrlGCanvasWidget.h"

#include "settings/modGlobals.h"
#include "canvas/ctrlGCanvas.h"
#include "platform/modDesktopApi.h"

#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QWheelEvent>

#include <array>
#include <cmath>

namespace sorvala {

namespace {

// Buttons as the canvas counts them: 1 left, 2 right, 4 middle.
qint16 ButtonCode(Qt::MouseButtons buttons)
{
    // Bits combine, so left and middle held together give 1 | 4 = 5.
    qint16 code = 0;
    if (buttons & Qt::LeftButton)
        code |= 1;
    if (buttons & Qt::RightButton)
        code |= 2;
    if (buttons & Qt::MiddleButton)
        code |= 4;
    return code;
}

// Modifier bits: 1 Shift, 2 Ctrl, 4 Alt.
qint16 ShiftCode(Qt::KeyboardModifiers modifiers)
{
    qint16 code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= 1;
    if (modifiers & Qt::ControlModifier)
        code |= 2;
    if (modifiers & Qt::AltModifier)
        code |= 4;
    return code;
}

// The canvas's eight pointer images, 32 x 32 with the hot spot at the centre.
QImage DrawCursorImage(qint32 image)
{
    // The image starts fully transparent, so only the stroked shapes show in the pointer.
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPen white(Qt::white, 3.0, Qt::SolidLine, Qt::FlatCap);
    const QPen black(Qt::black, 1.0, Qt::SolidLine, Qt::FlatCap);
    const QPen dotted(Qt::black, 1.0, Qt::DotLine, Qt::FlatCap);
    // The 3-wide white pen goes first and the 1-wide black pen over it, which gives a black line
    // with a white halo that stays visible on any background.
    const auto stroke = [&](const QPainterPath& path) {
        p.strokePath(path, white);
        p.strokePath(path, black);
    };
    // A double arrow from a to b with heads at both ends.
    const auto doubleArrow = [](QPainterPath& path, QPointF a, QPointF b) {
        path.moveTo(a);
        path.lineTo(b);
        // d is the unit direction from a to b and n is its perpendicular, so each head is the same
        // size whatever the arrow's length.
        const QPointF d = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
        const QPointF n(-d.y(), d.x());
        // At a the barbs lean toward b (along d), and at b they lean back toward a (along -d).
        // Each barb reaches 5 along the shaft and 4 to either side.
        for (const auto& [tip, dir] : {std::pair{a, d}, std::pair{b, -d}}) {
            path.moveTo(tip + dir * 5.0 + n * 4.0);
            path.lineTo(tip);
            path.lineTo(tip + dir * 5.0 - n * 4.0);
        }
    };
    QPainterPath path;
    switch (image) {
    case 1: // cross-hair with a dotted square at the centre
        path.moveTo(16, 2);
        path.lineTo(16, 11);
        path.moveTo(16, 21);
        path.lineTo(16, 30);
        path.moveTo(2, 16);
        path.lineTo(11, 16);
        path.moveTo(21, 16);
        path.lineTo(30, 16);
        stroke(path);
        p.setPen(dotted);
        p.drawRect(QRectF(12.5, 12.5, 7, 7));
        break;
    case 2: // cross-hair of four short bars
        path.moveTo(16, 4);
        path.lineTo(16, 12);
        path.moveTo(16, 20);
        path.lineTo(16, 28);
        path.moveTo(4, 16);
        path.lineTo(12, 16);
        path.moveTo(20, 16);
        path.lineTo(28, 16);
        stroke(path);
        break;
    case 3: // four-way arrows
    case 8: // four-way arrows around a dotted centre
        doubleArrow(path, QPointF(16, 2), QPointF(16, 30));
        doubleArrow(path, QPointF(2, 16), QPointF(30, 16));
        stroke(path);
        if (image == 8) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(12, 12, 8, 8));
            p.setPen(dotted);
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(12.5, 12.5, 7, 7));
        }
        break;
    case 4: doubleArrow(path, QPointF(26, 6), QPointF(6, 26)); stroke(path); break;
    case 5: doubleArrow(path, QPointF(16, 3), QPointF(16, 29)); stroke(path); break;
    case 6: doubleArrow(path, QPointF(6, 6), QPointF(26, 26)); stroke(path); break;
    case 7: doubleArrow(path, QPointF(3, 16), QPointF(29, 16)); stroke(path); break;
    default: break;
    }
    return img;
}

// Which of the eight images each cursor kind shows (0: the default arrow).
qint32 CursorImageOfKind(qint32 kind)
{
    static constexpr std::array<qint32, 11> images{0, 5, 7, 6, 4, 3, 1, 2, 3, 8, 8};
    // Kinds outside 1 to 10 map to 0. For example, kind 9 gives image 8 (four-way arrows around a
    // dotted centre), and kind 11 gives 0.
    return kind >= 1 && kind <= 10 ? images[static_cast<size_t>(kind)] : 0;
}

} // namespace

// The drawing picture: paints the canvas's page image and feedback, and hands
// the mouse, the wheel and the keys to the canvas.
class CanvasPictureWidget : public QWidget {
public:
    CanvasPictureWidget(ctrlGCanvas& canvas, QWidget* parent) : QWidget(parent), m_Canvas(canvas)
    {
        // Qt does not erase the background before painting, so the canvas must paint every pixel
        // of the rectangle it is given. Mouse tracking delivers moves even when no button is held.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    // Passing the event's rectangle lets the canvas limit its painting to the area that
    // RepaintPicture marked dirty.
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        m_Canvas.PaintPicture(painter, event->rect());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // The second press of a double-click comes as the double-click event.
        if (event->flags() & Qt::MouseEventCreatedDoubleClick)
            return;
        // Positions reach the canvas in millimetres of the picture, not in pixels.
        const QPointF mm = ToMM(event->position());
        m_Canvas.picDraw_MouseDown(ButtonCode(event->button()), ShiftCode(event->modifiers()), mm.x(), mm.y());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        m_Canvas.PictureMessage(512);
        const QPointF mm = ToMM(event->position());
        m_Canvas.picDraw_MouseMove(ButtonCode(event->buttons()), ShiftCode(event->modifiers()), mm.x(), mm.y());
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const QPointF mm = ToMM(event->position());
        m_Canvas.picDraw_MouseUp(ButtonCode(event->button()), ShiftCode(event->modifiers()), mm.x(), mm.y());
    }
    // Qt reports the second press of a double-click as this event, so the
    // canvas sees press, release, double-click, release.
    void mouseDoubleClickEvent(QMouseEvent*) override { m_Canvas.picDraw_DblClick(); }
    void enterEvent(QEnterEvent*) override { m_Canvas.PictureMessage(512); }
    void leaveEvent(QEvent*) override { m_Canvas.PictureMessage(675); }
    void wheelEvent(QWheelEvent* event) override
    {
        m_Canvas.PictureMessage(522, event->angleDelta().y(), GetMouseButtonsCode(event->buttons()));
        event->accept();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Only Delete, M and D are handled here, each passed to the canvas as its own key code.
        // Every other key goes to the default QWidget handling.
        const qint16 shift = ShiftCode(event->modifiers());
        switch (event->key()) {
        case Qt::Key_Delete: m_Canvas.HandleKeyDown(46, shift); break;
        case Qt::Key_M:
        case Qt::Key_D:
            // Single keys do nothing while a label is typed into.
            if (!gLabelEditingActive)
                m_Canvas.HandleUserKeyPress(event->key() == Qt::Key_M ? 77 : 68);
            break;
        default: QWidget::keyPressEvent(event); break;
        }
    }

private:
    // Uses the vertical logical DPI for both axes. At 96 dpi, k is about 3.78, so a position 378
    // pixels across becomes about 100 mm.
    QPointF ToMM(const QPointF& logical) const
    {
        const double k = logicalDpiY() / 25.4;
        return QPointF(logical.x() / k, logical.y() / k);
    }
    ctrlGCanvas& m_Canvas;
};

// The message panel: the canvas's message picture under the centred label.
class CanvasMessagePanel : public QWidget {
public:
    CanvasMessagePanel(ctrlGCanvas& canvas, QWidget* parent) : QWidget(parent), m_Canvas(canvas) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // A null background fills the panel with the palette's window colour. Otherwise the image
        // is drawn at the top-left corner without scaling.
        const QImage& background = m_Canvas.MessageBackground();
        if (background.isNull())
            painter.fillRect(rect(), palette().window());
        else
            painter.drawImage(QPointF(0, 0), background);
    }

private:
    ctrlGCanvas& m_Canvas;
};

ctrlGCanvasWidget::ctrlGCanvasWidget(QWidget* parent) : QWidget(parent)
{
    // The canvas is created first because the picture and the panel keep references to it.
    m_Canvas = new ctrlGCanvas(this);
    m_Picture = new CanvasPictureWidget(*m_Canvas, this);
    m_Panel = new CanvasMessagePanel(*m_Canvas, this);
    m_MessageLabel = new QLabel(m_Panel);
    m_MessageLabel->setAlignment(Qt::AlignCenter);
    m_Panel->hide();
    m_ScrollBar = new QScrollBar(Qt::Vertical, this);
    m_ScrollBar->hide();
    m_InfoLabel = new QLabel(m_Picture);
    m_InfoLabel->hide();
    // The edit box takes several lines (Enter starts one); only Esc or leaving
    // it ends an edit, and Tab leaves it.
    m_EditBox = new QPlainTextEdit(m_Picture);
    m_EditBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_EditBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_EditBox->setTabChangesFocus(true);
    m_EditBox->viewport()->setMouseTracking(true);
    m_EditBox->setMouseTracking(true);
    // The filter is installed on both the box and its viewport, because mouse events arrive on the
    // viewport while key and focus events arrive on the box.
    m_EditBox->installEventFilter(this);
    m_EditBox->viewport()->installEventFilter(this);
    m_EditBox->hide();
    connect(m_EditBox, &QPlainTextEdit::textChanged, m_Canvas, &ctrlGCanvas::txtEdit_Change);
    // The area around the page.
    setAutoFillBackground(true);
    // The area around the page takes the button colour instead of the window colour.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    connect(m_ScrollBar, &QScrollBar::valueChanged, m_Canvas, &ctrlGCanvas::ScrollBarChanged);
    // Registering the view comes last, so every child widget exists before the canvas can call
    // back into it.
    m_Canvas->SetView(this);
}

ctrlGCanvasWidget::~ctrlGCanvasWidget()
{
    // The view is detached before QObject deletes the children, the canvas among them.
    m_Canvas->SetView(nullptr);
}

QWidget* ctrlGCanvasWidget::picDraw() const
{
    return m_Picture;
}

QWidget* ctrlGCanvasWidget::picMsg() const
{
    return m_Panel;
}

QSizeF ctrlGCanvasWidget::ControlSize() const
{
    return QSizeF(width(), height());
}

double ctrlGCanvasWidget::LogicalDpi() const
{
    return logicalDpiY();
}

double ctrlGCanvasWidget::DevicePixelRatio() const
{
    return devicePixelRatioF();
}

double ctrlGCanvasWidget::ScrollBarWidth() const
{
    // Given in device-independent pixels from the current style, not in millimetres.
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void ctrlGCanvasWidget::PlacePicture(const QRectF& rect)
{
    m_Picture->setGeometry(rect.toRect());
}

void ctrlGCanvasWidget::PlacePanel(const QRectF& rect)
{
    m_Panel->setGeometry(rect.toRect());
    // Centres the label vertically across the full panel width. For a 100-pixel panel and a
    // 20-pixel label, y is 40.
    const int labelHeight = m_MessageLabel->sizeHint().height();
    m_MessageLabel->setGeometry(0, (m_Panel->height() - labelHeight) / 2, m_Panel->width(), labelHeight);
}

void ctrlGCanvasWidget::PlaceScrollBar(const QRectF& rect, bool shown, qint32 maximum, qint32 value)
{
    // Blocking signals stops valueChanged from reaching ScrollBarChanged while the canvas itself
    // sets the range and value.
    const QSignalBlocker blocker(m_ScrollBar);
    m_ScrollBar->setGeometry(rect.toRect());
    m_ScrollBar->setRange(0, maximum);
    // One page step is the window height, and one click steps a twentieth of it. A 400-pixel
    // window gives 400 and 20. The max(1, …) keeps both steps positive when the height is zero.
    m_ScrollBar->setPageStep(std::max(1, height()));
    m_ScrollBar->setSingleStep(std::max(1, height() / 20));
    m_ScrollBar->setValue(value);
    m_ScrollBar->setVisible(shown);
}

void ctrlGCanvasWidget::ShowPanel(bool shown, const QString& text)
{
    // The text is stored even when the panel is being hidden.
    m_MessageLabel->setText(text);
    if (!shown) {
        m_Panel->hide();
        return;
    }
    m_Panel->update();
    // The panel is laid over the rectangle the canvas reports for the picture, then raised above
    // its siblings.
    PlacePanel(m_Canvas->PictureRect());
    m_Panel->show();
    m_Panel->raise();
}

void ctrlGCanvasWidget::RepaintPicture(const QRect& region)
{
    // An empty region means the whole picture should be repainted.
    if (region.isEmpty())
        m_Picture->update();
    else
        m_Picture->update(region);
}

QPoint ctrlGCanvasWidget::PictureToGlobal(const QPointF& point) const
{
    // Fractional coordinates are rounded to whole pixels before mapping.
    return m_Picture->mapToGlobal(point.toPoint());
}

QImage ctrlGCanvasWidget::CursorImage(qint32 kind)
{
    // The table is built once on first call. Slot 0 stays a null image and stands for the default
    // arrow.
    static const std::array<QImage, 9> images = [] {
        std::array<QImage, 9> made;
        for (qint32 i = 1; i <= 8; ++i)
            made[static_cast<size_t>(i)] = DrawCursorImage(i);
        return made;
    }();
    return images[static_cast<size_t>(CursorImageOfKind(kind))];
}

void ctrlGCanvasWidget::SetCursorKind(qint32 kind)
{
    // A null image restores the default pointer. Otherwise the hot spot sits at the centre (16,
    // 16) of the 32 by 32 image.
    const QImage image = CursorImage(kind);
    if (image.isNull())
        m_Picture->unsetCursor();
    else
        m_Picture->setCursor(QCursor(QPixmap::fromImage(image), 16, 16));
}

void ctrlGCanvasWidget::ShowInfoLabel(const QString& caption, bool shown)
{
    // The label is resized only when its text changes. It always sits 4 pixels in from the
    // picture's top-left corner.
    if (m_InfoLabel->text() != caption) {
        m_InfoLabel->setText(caption);
        m_InfoLabel->adjustSize();
    }
    m_InfoLabel->move(4, 4);
    m_InfoLabel->setVisible(shown);
    if (shown)
        m_InfoLabel->raise();
}

QSizeF ctrlGCanvasWidget::MeasureEditText(const QString& text, float points) const
{
    QFont font = m_EditBox->font();
    font.setPointSizeF(points);
    const QFontMetricsF metrics(font, m_EditBox);
    // CRLF is turned into LF so that a carriage return adds no width. For "a\r\nbb", there are two
    // lines, the width of "bb" and two line spacings of height. Empty text measures as one empty
    // line.
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = t.split(QLatin1Char('\n'));
    qreal width = 0.0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return QSizeF(width, metrics.lineSpacing() * lines.size());
}

bool ctrlGCanvasWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_EditBox || watched == m_EditBox->viewport()) {
        switch (event->type()) {
        case QEvent::KeyPress:
            // The key is passed by reference. If the canvas clears it to 0, the Escape is consumed
            // here. Otherwise it goes on to the edit box.
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                qint32 key = 27;
                m_Canvas->txtEdit_KeyPress(key);
                if (key == 0)
                    return true;
            }
            break;
        case QEvent::FocusOut:
            // Only the box's own focus loss counts, so one focus change ends the edit once rather
            // than twice.
            if (watched == m_EditBox)
                m_Canvas->txtEdit_LostFocus();
            break;
        case QEvent::MouseMove: m_Canvas->txtEdit_MouseMove(); break;
        default: break;
        }
    }
    // Events always go on to their target, except an Escape that the canvas has cleared.
    return QWidget::eventFilter(watched, event);
}

double ctrlGCanvasWidget::PixelsPerMM() const
{
    return LogicalDpi() / 25.4;
}

void ctrlGCanvasWidget::Place(float left, float top, float width, float height)
{
    const double k = PixelsPerMM();
    // Pixel geometry is rounded, so a read-back can differ slightly. At 96 dpi, a left of 10 mm
    // becomes 37.8 pixels, stored as 38, and Left() then returns about 10.05 mm.
    m_EditBox->setGeometry(QRectF(left * k, top * k, width * k, height * k).toRect());
}

float ctrlGCanvasWidget::Left() const
{
    // The inverse of Place: pixels divided by pixels per millimetre.
    return static_cast<float>(m_EditBox->x() / PixelsPerMM());
}

float ctrlGCanvasWidget::Top() const
{
    return static_cast<float>(m_EditBox->y() / PixelsPerMM());
}

float ctrlGCanvasWidget::Width() const
{
    return static_cast<float>(m_EditBox->width() / PixelsPerMM());
}

float ctrlGCanvasWidget::Height() const
{
    return static_cast<float>(m_EditBox->height() / PixelsPerMM());
}

float ctrlGCanvasWidget::FontSize() const
{
    return static_cast<float>(m_EditBox->font().pointSizeF());
}

void ctrlGCanvasWidget::FontSize(float points)
{
    QFont font = m_EditBox->font();
    // A size of zero or less keeps the current size, but the font is still reapplied.
    if (points > 0.0f)
        font.setPointSizeF(points);
    m_EditBox->setFont(font);
}

QString ctrlGCanvasWidget::Text() const
{
    return m_EditBox->toPlainText();
}

void ctrlGCanvasWidget::Text(const QString& value)
{
    m_EditBox->setPlainText(value);
}

bool ctrlGCanvasWidget::Shown() const
{
    // isHidden reports the box's own flag, so this stays true even while an ancestor is hidden.
    return !m_EditBox->isHidden();
}

void ctrlGCanvasWidget::Shown(bool value)
{
    m_EditBox->setVisible(value);
}

void ctrlGCanvasWidget::SetFocus()
{
    m_EditBox->setFocus();
}

void ctrlGCanvasWidget::resizeEvent(QResizeEvent* event)
{
    // The base handling runs first, so ControlSize already reports the new size when the canvas is
    // told to resize.
    QWidget::resizeEvent(event);
    m_Canvas->Resize();
}

} // namespace sorvala
