/*
 * Gathers the screen metrics that need the widget library into a map keyed by metric index, and
 * installs that gatherer as the report's metrics source.
 */
#include "tools/modDebugWidgets.h"

#include "tools/modDebug.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleHints>

namespace sorvala {

// Each group of indexes is filled only when its screen, style or hints object exists, so a missing
// one leaves those indexes absent rather than zero.
QMap<qint32, qint32> SystemMetricsWidgets()
{
    QMap<qint32, qint32> m;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        m.insert(0, screen->size().width());
        m.insert(1, screen->size().height());
        m.insert(16, screen->availableGeometry().width());
        m.insert(17, screen->availableGeometry().height());
    }
    if (const QStyle* style = QApplication::style()) {
        const int scrollBar = style->pixelMetric(QStyle::PM_ScrollBarExtent);
        m.insert(2, scrollBar);  // width of a vertical scroll bar
        m.insert(3, scrollBar);  // height of a horizontal scroll bar
        // One style value fills both indexes of a pair here, as the drag distance does below.
        const int large = style->pixelMetric(QStyle::PM_LargeIconSize);
        m.insert(11, large);
        m.insert(12, large);
        m.insert(4, style->pixelMetric(QStyle::PM_TitleBarHeight));
        const int small = style->pixelMetric(QStyle::PM_SmallIconSize);
        m.insert(49, small);
        m.insert(50, small);
    }
    if (const QStyleHints* hints = QGuiApplication::styleHints()) {
        m.insert(68, hints->startDragDistance());
        m.insert(69, hints->startDragDistance());
    }
    return m;
}

void InstallWidgetSystemMetrics()
{
    // Passes the function itself, not a map of values taken now.
    SetSystemMetricsSource(&SystemMetricsWidgets);
}

} // namespace sorvala
