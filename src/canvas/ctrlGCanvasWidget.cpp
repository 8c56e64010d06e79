#include "canvas/ctrlGCanvasWidget.h"

#include "canvas/ctrlGCanvas.h"

#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

namespace sorvala {

// The drawing picture: paints the canvas's page image and feedback.
class CanvasPictureWidget : public QWidget {
public:
    CanvasPictureWidget(ctrlGCanvas& canvas, QWidget* parent) : QWidget(parent), m_Canvas(canvas)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        m_Canvas.PaintPicture(painter, event->rect());
    }

private:
    ctrlGCanvas& m_Canvas;
};

// The message panel: its background image under the centred label.
class CanvasMessagePanel : public QWidget {
public:
    using QWidget::QWidget;
    void SetBackground(const QImage& image)
    {
        m_Background = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (m_Background.isNull())
            painter.fillRect(rect(), palette().window());
        else
            painter.drawImage(QPointF(0, 0), m_Background);
    }

private:
    QImage m_Background;
};

ctrlGCanvasWidget::ctrlGCanvasWidget(QWidget* parent) : QWidget(parent)
{
    m_Canvas = new ctrlGCanvas(this);
    m_Picture = new CanvasPictureWidget(*m_Canvas, this);
    m_Panel = new CanvasMessagePanel(this);
    m_MessageLabel = new QLabel(m_Panel);
    m_MessageLabel->setAlignment(Qt::AlignCenter);
    m_Panel->hide();
    m_ScrollBar = new QScrollBar(Qt::Vertical, this);
    m_ScrollBar->hide();
    m_InfoLabel = new QLabel(m_Picture);
    m_InfoLabel->hide();
    m_EditBox = new QLineEdit(m_Picture);
    m_EditBox->hide();
    // The area around the page.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    connect(m_ScrollBar, &QScrollBar::valueChanged, m_Canvas, &ctrlGCanvas::ScrollBarChanged);
    m_Canvas->SetView(this);
}

ctrlGCanvasWidget::~ctrlGCanvasWidget()
{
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
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void ctrlGCanvasWidget::PlacePicture(const QRectF& rect)
{
    m_Picture->setGeometry(rect.toRect());
}

void ctrlGCanvasWidget::PlacePanel(const QRectF& rect)
{
    m_Panel->setGeometry(rect.toRect());
    const int labelHeight = m_MessageLabel->sizeHint().height();
    m_MessageLabel->setGeometry(0, (m_Panel->height() - labelHeight) / 2, m_Panel->width(), labelHeight);
}

void ctrlGCanvasWidget::PlaceScrollBar(const QRectF& rect, bool shown, qint32 maximum, qint32 value)
{
    const QSignalBlocker blocker(m_ScrollBar);
    m_ScrollBar->setGeometry(rect.toRect());
    m_ScrollBar->setRange(0, maximum);
    m_ScrollBar->setPageStep(std::max(1, height()));
    m_ScrollBar->setSingleStep(std::max(1, height() / 20));
    m_ScrollBar->setValue(value);
    m_ScrollBar->setVisible(shown);
}

void ctrlGCanvasWidget::ShowPanel(bool shown, const QImage& background, const QString& text)
{
    m_MessageLabel->setText(text);
    if (!shown) {
        m_Panel->hide();
        return;
    }
    m_Panel->SetBackground(background);
    PlacePanel(m_Canvas->PictureRect());
    m_Panel->show();
    m_Panel->raise();
}

void ctrlGCanvasWidget::RepaintPicture(const QRect& region)
{
    if (region.isEmpty())
        m_Picture->update();
    else
        m_Picture->update(region);
}

QPoint ctrlGCanvasWidget::PictureToGlobal(const QPointF& point) const
{
    return m_Picture->mapToGlobal(point.toPoint());
}

void ctrlGCanvasWidget::SetCursorKind(qint32 kind)
{
    switch (kind) {
    case 1: m_Picture->setCursor(Qt::SizeVerCursor); break;
    case 2: m_Picture->setCursor(Qt::SizeHorCursor); break;
    case 3: m_Picture->setCursor(Qt::SizeFDiagCursor); break;
    case 4: m_Picture->setCursor(Qt::SizeBDiagCursor); break;
    case 5:
    case 8:
    case 9:
    case 10: m_Picture->setCursor(Qt::SizeAllCursor); break;
    case 6:
    case 7: m_Picture->setCursor(Qt::CrossCursor); break;
    default: m_Picture->unsetCursor(); break;
    }
}

double ctrlGCanvasWidget::PixelsPerMM() const
{
    return LogicalDpi() / 25.4;
}

void ctrlGCanvasWidget::Place(float left, float top, float width, float height)
{
    const double k = PixelsPerMM();
    m_EditBox->setGeometry(QRectF(left * k, top * k, width * k, height * k).toRect());
}

float ctrlGCanvasWidget::Left() const
{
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
    if (points > 0.0f)
        font.setPointSizeF(points);
    m_EditBox->setFont(font);
}

QString ctrlGCanvasWidget::Text() const
{
    return m_EditBox->text();
}

void ctrlGCanvasWidget::Text(const QString& value)
{
    m_EditBox->setText(value);
}

bool ctrlGCanvasWidget::Shown() const
{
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
    QWidget::resizeEvent(event);
    m_Canvas->Resize();
}

} // namespace sorvala
