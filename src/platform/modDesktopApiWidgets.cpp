/*
 * Converts a form's geometry to twips, using the form's own screen and rounding each value to a
 * whole number, and writes shortened texts into labels measured with the container's font.
 * SetFormTopMost toggles the stay-on-top flag and shows again a window that was visible.
 */
#include "platform/modDesktopApiWidgets.h"

#include "platform/modDesktopApi.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace sorvala {

namespace {

double TwipsPerPixelOf(const QWidget& form, bool horizontal)
{
    // The form's own screen comes first; without one, or with a non-positive dpi, the primary
    // screen's value or its fallback of 15 is used.
    if (const QScreen* screen = form.screen()) {
        const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
        if (dpi > 0)
            return 1440.0 / dpi;
    }
    return horizontal ? TwipsPerPixelX() : TwipsPerPixelY();
}

qint32 RoundEven(double value)
{
    // nearbyint under the default rounding mode rounds halves to even: 2.5 becomes 2, 3.5 becomes
    // 4.
    return static_cast<qint32>(std::nearbyint(value));
}

int MenuBarHeight(const QWidget& form)
{
    // The menu's preferred height from sizeHint is taken, not its current height.
    if (const auto* main = qobject_cast<const QMainWindow*>(&form)) {
        if (const QWidget* bar = main->menuWidget())
            return bar->sizeHint().height();
    }
    if (const auto* bar = form.findChild<QMenuBar*>())
        return bar->sizeHint().height();
    return 0;
}

} // namespace

void GetFormClientArea(const QWidget& form, bool hasMenu, qint16 margin, qint32& left, qint32& top,
                       qint32& width, qint32& height)
{
    const double tx = TwipsPerPixelOf(form, true);
    const double ty = TwipsPerPixelOf(form, false);
    // The window manager draws the frame; geometry() is the inside of it.
    const QRect inside = form.geometry();
    const double leftTwips = margin * tx;
    const double topTwips = margin * ty;
    // With 15 twips per pixel and margin 2, an 800-pixel-wide form gives left 30 and width 12000 -
    // 60 = 11940.
    double widthTwips = inside.width() * tx - 2 * leftTwips;
    double heightTwips = inside.height() * ty - 2 * topTwips;
    if (hasMenu)
        heightTwips -= MenuBarHeight(form) * ty;
    left = RoundEven(leftTwips);
    top = RoundEven(topTwips);
    width = RoundEven(widthTwips);
    height = RoundEven(heightTwips);
}

QString CompactTextToControl(QLabel& control, const QString& text, const QWidget& container)
{
    const QString shortened = CompactText(text, control.width() - 4, container.fontMetrics());
    control.setText(shortened);
    return shortened;
}

QString CompactPathToControl(QLabel& control, const QString& text, const QWidget& container)
{
    const QString shortened = CompactPath(text, control.width() - 4, container.fontMetrics());
    control.setText(shortened);
    return shortened;
}

bool SetFormTopMost(QWidget& form, bool topMost)
{
    const bool wasVisible = form.isVisible();
    form.setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    // Changing a window flag hides the window; its caller places it right after.
    if (wasVisible)
        form.show();
    return form.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topMost;
}

} // namespace sorvala
