/*
 * Converts a widget's size between pixels and the twips the registry stores. It saves and restores
 * a window's size and state and, in the monitor overloads, its monitor, keyed by the window's
 * object name. A load reads the window's present values first and passes them with the key to
 * clsRegistry. It then applies what comes back, and the monitor load also centres the window on
 * the chosen monitor's work area.
 */
#include "platform/modWindowPositionWidgets.h"

#include "platform/modDesktopApi.h"
#include "platform/clsMonitors.h"

#include <QWidget>

#include <cmath>

namespace sorvala {

namespace {
// 800 pixels at 96 dpi gives 800 × 1440 / 96 = 12000 twips, and at 144 dpi 8000; a DPI of zero or
// less is taken as 96.
qint32 PixelsToTwips(qint32 pixels, qint32 dpi)
{
    return static_cast<qint32>(std::nearbyint(static_cast<double>(pixels) * 1440.0 / (dpi > 0 ? dpi : 96)));
}

// The inverse, rounded to the nearest pixel: 12000 twips at 120 dpi gives 12000 × 120 / 1440 =
// 1000 pixels.
qint32 TwipsToPixels(qint32 twips, qint32 dpi)
{
    const double pixels = std::nearbyint(static_cast<double>(twips) * (dpi > 0 ? dpi : 96) / 1440.0);
    // QWidget caps sizes far below this; the bound only keeps the conversion defined.
    return static_cast<qint32>(std::fmin(pixels, 1.0e6));
}
} // namespace

clsRegistry::WindowValues WindowValuesOf(const QWidget& form)
{
    clsRegistry::WindowValues values;
    // Minimised is tested first, so a window flagged both ways is stored as 1; a normal window
    // leaves State as the record starts it.
    if (form.windowState() & Qt::WindowMinimized)
        values.State = 1;
    else if (form.windowState() & Qt::WindowMaximized)
        values.State = 2;
    // Each axis uses its own logical DPI, so the same twips give more pixels on a denser screen.
    values.Height = PixelsToTwips(form.height(), form.logicalDpiY());
    values.Width = PixelsToTwips(form.width(), form.logicalDpiX());
    return values;
}

void ApplyWindowValues(QWidget& form, const clsRegistry::WindowValues& values)
{
    // Sizes of zero or less leave the present size.
    if (values.Width > 0 && values.Height > 0)
        form.resize(TwipsToPixels(values.Width, form.logicalDpiX()), TwipsToPixels(values.Height, form.logicalDpiY()));
    // Minimised and maximised are cleared, and only 2 sets maximised again, so a stored 1 opens
    // the window normal; other state flags are kept.
    Qt::WindowStates state = form.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (values.State == 2)
        state |= Qt::WindowMaximized;
    // Set after the resize, so a maximised window keeps the stored size as its restore size.
    form.setWindowState(state);
}

void LoadWindowPosition(clsRegistry& registry, QWidget& form, const QString& suffix)
{
    const clsRegistry::WindowValues current = WindowValuesOf(form);
    ApplyWindowValues(form, registry.WindowLoadPosition(form.objectName(), suffix, current));
}

void SaveWindowPosition(clsRegistry& registry, const QWidget& form, const QString& suffix)
{
    registry.WindowSavePosition(form.objectName(), suffix, WindowValuesOf(form));
}

void LoadWindowPosition(clsRegistry& registry, const clsMonitors& monitors, QWidget& form, const QString& suffix)
{
    const clsRegistry::WindowValues current = WindowValuesOf(form);
    clsRegistry::WindowValues values = registry.WindowLoadPosition(form.objectName(), suffix, current);
    // A stored index that the monitor list does not have is brought into range before use.
    values.Monitor = monitors.ClampIndex(values.Monitor);
    ApplyWindowValues(form, values);
    // A maximised window is left where the window system puts it, with no centring.
    if (values.State == 2)
        return;
    const auto monitor = monitors.Monitor(values.Monitor);
    // With no monitor for the index, the size from the registry stays and the position is not
    // changed.
    if (!monitor)
        return;
    // The stored size is the inside of the window; the monitor places its outside.
    const QSize frame = form.frameGeometry().size() - form.geometry().size();
    // The outer size in pixels, turned into twips with the desktop's factor, is what CentredRect
    // is given.
    qint32 width = static_cast<qint32>(std::nearbyint((form.width() + frame.width()) * TwipsPerPixelX()));
    qint32 height = static_cast<qint32>(std::nearbyint((form.height() + frame.height()) * TwipsPerPixelY()));
    const QRect outer = monitor->CentredRect(width, height);
    // The inside is the outer rectangle less the frame, at least 1 pixel each way, so a work area
    // smaller than the frame still gives a valid size.
    form.resize(std::max(1, outer.width() - frame.width()), std::max(1, outer.height() - frame.height()));
    // For a top-level window, move places the frame's corner, so the outer rectangle's corner is
    // used unchanged.
    form.move(outer.topLeft());
}

void SaveWindowPosition(clsRegistry& registry, const clsMonitors& monitors, const QWidget& form,
                        const QString& suffix)
{
    clsRegistry::WindowValues values = WindowValuesOf(form);
    // The monitor is found from the frame rectangle, the same outer extent the load centres.
    const auto monitor = monitors.MonitorForRect(form.frameGeometry());
    // No monitor, or a negative index, is stored as 0.
    values.Monitor = monitor ? std::max(0, monitor->MonitorIndex()) : 0;
    registry.WindowSavePosition(form.objectName(), suffix, values);
}

} // namespace sorvala
