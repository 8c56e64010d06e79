/*
 * Places small windows beside a screen point inside the work area of that point's monitor, and
 * shows the not-available notice. PositionFormAtCursor reads the form's frame size, picks a side
 * of the point on each axis, then clamps the position to the work area.
 */
#include "app/modFormHelpers.h"

#include "app/clsApplication.h"
#include "platform/modDesktopApi.h"
#include "platform/clsMonitors.h"
#include "platform/modDialogServices.h"

#include <QWindow>

#include <cmath>

namespace sorvala {

void PositionFormAtCursor(qint32 x, qint32 y, QWindow& form, qint32 offsetX, qint32 offsetY, qint32 extraOffsetY)
{
    // Only both coordinates at -1 mean the mouse position; a single -1 is used as given.
    if (x == -1 && y == -1)
        GetCursorPosition(x, y);
    const auto monitor = App().Monitors().MyMonitorForPoint(x, y);
    // When no monitor is found for the point, the window is not moved.
    if (!monitor)
        return;
    const QRect frame = form.frameGeometry();
    const qint32 w = frame.width();
    const qint32 h = frame.height();
    double left = 0;
    double top = 0;
    // Example: x 100, w 200, offsetX 10, WorkRight 1920: 311 < 1920, so left is 111. Near the
    // right edge the window goes left of the point instead, moved a further half offset away.
    if (offsetX + x + w + 1 < monitor->WorkRight())
        left = x + offsetX + 1;
    else
        left = (x - w - 1) - offsetX / 2.0;
    if (offsetY + y + h < monitor->WorkBottom())
        top = y + offsetY + 1;
    else
        top = (y - h - 1) - offsetY / 2.0 - extraOffsetY;
    // Inside the work area on every side; a window larger than it keeps its
    // left and top edges in.
    left = std::min(left, double(monitor->WorkRight() - w));
    top = std::min(top, double(monitor->WorkBottom() - h));
    left = std::max(left, double(monitor->WorkLeft()));
    top = std::max(top, double(monitor->WorkTop()));
    form.setFramePosition(QPoint(static_cast<int>(std::nearbyint(left)), static_cast<int>(std::nearbyint(top))));
}

void ShowFeatureNotAvailable()
{
    MsgBox(QStringLiteral("This feature is not available at the moment"), vbOKOnly | vbInformation);
}

} // namespace sorvala
