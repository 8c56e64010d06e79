/*
 * Arranges the host's thumbnail widgets. Each pass copies the settings, the widget's size, the
 * scroll-bar width, the paper size, the thumbnail count and the scroll position into
 * ComputeThumbLayout. It then applies the result to the scroll bar and to every thumbnail's
 * geometry, and paints the frames the result lists. Every setter, resize and scroll-bar move runs
 * a pass.
 */
#include "analyses/ctrlThumbs.h"

#include "settings/ISessionServices.h"

#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

namespace sorvala {

ctrlThumbs::ctrlThumbs(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ctrlThumbs"));
    m_ScrollBar = new QScrollBar(Qt::Vertical, this);
    m_ScrollBar->setObjectName(QStringLiteral("vscrlMove"));
    m_ScrollBar->hide();
    // Moving the bar reruns the layout with the current option, so the grid scrolls with it.
    connect(m_ScrollBar, &QScrollBar::valueChanged, this, [this](int) { UpdateLayout(-1); });
    m_Settings.BorderX = 5;
    m_Settings.BorderY = 5;
    m_Settings.ThumbSizeX = 150;
    m_Settings.ThumbSizeY = 150;
    m_Settings.LayoutMode = 2;
    m_Settings.RowCount = 2;
    m_Settings.DisplayOption = 0;
    m_Settings.ColumnCount = 3;
    // With suppressLayout false, a pass runs here at construction, and LayoutChanged is emitted
    // before any host can connect.
    ApplyDisplayOption(4, false);
}

void ctrlThumbs::SetNewDisplayOption(qint32 option)
{
    emit NewDisplayOptionSelected(option);
}

void ctrlThumbs::BORDER_X(qint32 value)
{
    m_Settings.BorderX = value;
    UpdateLayout(-1);
}

void ctrlThumbs::BORDER_Y(qint32 value)
{
    m_Settings.BorderY = value;
    UpdateLayout(-1);
}

void ctrlThumbs::THUMB_SIZE_X(qint32 value)
{
    m_Settings.ThumbSizeX = value;
    UpdateLayout(-1);
}

void ctrlThumbs::THUMB_SIZE_Y(qint32 value)
{
    m_Settings.ThumbSizeY = value;
    UpdateLayout(-1);
}

void ctrlThumbs::ApplyDisplayOption(qint32 option, bool suppressLayout)
{
    ApplyThumbDisplayOption(m_Settings, option);
    if (!suppressLayout) {
        UpdateLayout(-1);
        emit LayoutChanged();
    }
}

void ctrlThumbs::UpdateLayout(qint32 option)
{
    // The option is applied with the pass suppressed, since an unsuppressed apply would call back
    // into this method.
    if (option != -1)
        ApplyDisplayOption(option, true);
    ++m_LayoutCount;
    ThumbLayoutInput input;
    input.Settings = m_Settings;
    input.Width = width();
    input.Height = height();
    input.ScrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_ScrollBar);
    input.PaperWidthMM = Services().PaperWidthMM();
    input.PaperHeightMM = Services().PaperHeightMM();
    // Thumbnails the host destroyed meanwhile are left out.
    m_Objects.removeIf([](const QPointer<QWidget>& w) { return w.isNull(); });
    // Counted after pruning, so that the result's items line up with the remaining thumbnails.
    input.Count = static_cast<qint32>(m_Objects.size());
    input.ScrollPosition = m_ScrollBar->value();
    m_Layout = ComputeThumbLayout(input);

    m_ScrollBar->setGeometry(width() - input.ScrollBarWidth, 0, input.ScrollBarWidth, height());
    {
        // The pass sets the position itself: no nested pass from its signal.
        const QSignalBlocker quiet(m_ScrollBar);
        m_ScrollBar->setMinimum(0);
        m_ScrollBar->setMaximum(m_Layout.ScrollMax);
        m_ScrollBar->setValue(m_Layout.ScrollPosition);
    }
    m_ScrollBar->setVisible(m_Layout.ScrollBarVisible);
    // Raised so that the bar stays above any thumbnail placed under it.
    if (m_Layout.ScrollBarVisible)
        m_ScrollBar->raise();
    // Item k places the k-th thumbnail in display order.
    for (qint32 k = 0; k < m_Objects.size(); ++k)
        m_Objects.at(k)->setGeometry(m_Layout.Items.at(k));
    update();
}

void ctrlThumbs::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateLayout(-1);
    // Unlike the border and size setters, a resize also tells the host the layout changed.
    emit LayoutChanged();
}

void ctrlThumbs::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setPen(QColor(128, 128, 128));
    painter.setBrush(Qt::NoBrush);
    for (const QRect& frame : m_Layout.Frames)
        painter.drawRect(frame);
}

} // namespace sorvala
