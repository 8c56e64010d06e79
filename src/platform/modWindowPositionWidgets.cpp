#include "platform/modWindowPositionWidgets.h"

#include <QWidget>

#include <cmath>

namespace sorvala {

namespace {
qint32 PixelsToTwips(qint32 pixels, qint32 dpi)
{
    return static_cast<qint32>(std::nearbyint(static_cast<double>(pixels) * 1440.0 / (dpi > 0 ? dpi : 96)));
}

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
    if (form.windowState() & Qt::WindowMinimized)
        values.State = 1;
    else if (form.windowState() & Qt::WindowMaximized)
        values.State = 2;
    values.Height = PixelsToTwips(form.height(), form.logicalDpiY());
    values.Width = PixelsToTwips(form.width(), form.logicalDpiX());
    return values;
}

void ApplyWindowValues(QWidget& form, const clsRegistry::WindowValues& values)
{
    if (values.Width > 0 && values.Height > 0)
        form.resize(TwipsToPixels(values.Width, form.logicalDpiX()), TwipsToPixels(values.Height, form.logicalDpiY()));
    Qt::WindowStates state = form.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (values.State == 2)
        state |= Qt::WindowMaximized;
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

} // namespace sorvala
