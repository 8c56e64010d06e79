/*
 * Lists the display monitors and answers which monitor holds a point, a window or a rectangle, how
 * large the virtual screen is, and where a window of a given size is centred. Screen facts come
 * from CurrentScreens: from an installed IScreenSource when one is set, else from the Qt screens.
 * clsMonitors keeps a list of clsMonitor objects that is rebuilt only by Refresh.
 * VirtualScreenWidth and Height, DisplayMonitorCount and MonitorForPoint read the screens anew on
 * each call, so they can disagree with the list after screens change until Refresh runs.
 */
#include "platform/clsMonitors.h"

#include "platform/modDesktopApi.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace sorvala {

namespace {
std::shared_ptr<IScreenSource>& screenSource()
{
    // Empty until SetScreenSource installs one; a null source again means the Qt screens.
    static std::shared_ptr<IScreenSource> source;
    return source;
}

qint32 roundHalfEven(double value)
{
    // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    return static_cast<qint32>(std::nearbyint(value));
}
} // namespace

void SetScreenSource(std::shared_ptr<IScreenSource> source)
{
    screenSource() = std::move(source);
}

QList<ScreenFacts> CurrentScreens()
{
    if (const auto& source = screenSource())
        return source->Screens();
    QList<ScreenFacts> screens;
    // Without a QGuiApplication there are no screens to ask, so the list is empty.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        ScreenFacts f;
        f.Name = screen->name();
        f.Primary = screen == primary;
        f.Geometry = screen->geometry();
        f.WorkArea = screen->availableGeometry();
        f.Depth = screen->depth();
        screens << f;
    }
    return screens;
}

clsMonitor::clsMonitor(const ScreenFacts& facts, qint32 handle, qint32 index)
    : m_Facts(facts), m_Handle(handle), m_Index(index)
{
}

QRect clsMonitor::CentredRect(qint32& width, qint32& height) const
{
    const double tx = TwipsPerPixelX();
    const double ty = TwipsPerPixelY();
    // Width and height arrive in twips and are compared in pixels. With 15 twips per pixel and a
    // 1900-pixel work area, a width of 30000 twips (2000 pixels) is cut to 28500 twips, which is
    // 1900 pixels.
    if (width / tx > WorkWidth())
        width = roundHalfEven(WorkWidth() * tx);
    if (height / ty > WorkHeight())
        height = roundHalfEven(WorkHeight() * ty);
    const qint32 w = roundHalfEven(width / tx);
    const qint32 h = roundHalfEven(height / ty);
    // Centred within the work area, so a side task bar never covers the window.
    const qint32 left = roundHalfEven(WorkLeft() + (WorkWidth() - width / tx) / 2.0);
    // In that example the left edge is WorkLeft plus (1900 - 1900) / 2, so the window starts at
    // the work area's left edge.
    const qint32 top = roundHalfEven(WorkTop() + (WorkHeight() - height / ty) / 2.0);
    return QRect(left, top, w, h);
}

bool clsMonitor::CentreForm(QWindow& form, qint32& width, qint32& height) const
{
    const QRect outer = CentredRect(width, height);
    // A maximised or full-screen window cannot be moved: its placement stands.
    if (form.windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return true;
    // setGeometry places the client area, so the frame margins are taken off the outer rectangle.
    // std::max keeps each side at least 1 pixel when the frame is larger than the rectangle.
    const QMargins frame = form.frameMargins();
    form.setGeometry(QRect(outer.x() + frame.left(), outer.y() + frame.top(),
                           std::max(1, outer.width() - frame.left() - frame.right()),
                           std::max(1, outer.height() - frame.top() - frame.bottom())));
    return true;
}

clsMonitors::clsMonitors()
{
    // The list is filled at construction, so a new object reflects the screens at that moment.
    Refresh();
}

qint32 clsMonitors::AllMonitorsSame() const
{
    const QList<ScreenFacts> screens = CurrentScreens();
    for (const ScreenFacts& s : screens) {
        // With no screens the loop never runs and the answer is 1.
        if (s.Depth != screens.constFirst().Depth)
            return 0;
    }
    return 1;
}

std::shared_ptr<clsMonitor> clsMonitors::GetMonitorFromName(const QString& name) const
{
    std::shared_ptr<clsMonitor> primary;
    for (const auto& m : m_Monitors) {
        if (m->Name().compare(name, Qt::CaseInsensitive) == 0)
            return m;
        // Records the last primary monitor seen; it is used only when no name matches.
        if (m->IsPrimary())
            primary = m;
    }
    if (primary)
        return primary;
    return m_Monitors.isEmpty() ? nullptr : m_Monitors.constFirst();
}

std::shared_ptr<clsMonitor> clsMonitors::MyMonitorForPoint(qint32 x, qint32 y) const
{
    std::shared_ptr<clsMonitor> found;
    for (const auto& m : m_Monitors) {
        // Edges are included on both sides, so a point on a shared border matches both monitors
        // and the later one in the list wins.
        if (m->WorkLeft() <= x && x <= m->WorkRight() && m->WorkTop() <= y && y <= m->WorkBottom())
            found = m;
    }
    if (found)
        return found;
    return m_Monitors.isEmpty() ? nullptr : m_Monitors.constFirst();
}

std::shared_ptr<clsMonitor> clsMonitors::MonitorForPoint(qint32 x, qint32 y) const
{
    const QList<ScreenFacts> screens = CurrentScreens();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        // QRect::contains stops one pixel before left + width, so a shared border belongs to the
        // screen on its right or below.
        if (screens.at(i).Geometry.contains(x, y))
            return std::make_shared<clsMonitor>(screens.at(i), static_cast<qint32>(i + 1), -1);
    }
    return nullptr;
}

std::shared_ptr<clsMonitor> clsMonitors::MonitorForWindow(const QWindow& window) const
{
    return MonitorForRect(window.frameGeometry());
}

std::shared_ptr<clsMonitor> clsMonitors::MonitorForRect(const QRect& frame) const
{
    if (auto m = MonitorForPoint(frame.center().x(), frame.center().y()))
        return GetMonitorFromName(m->Name());
    // Its centre is off every screen: the monitor it overlaps most.
    std::shared_ptr<clsMonitor> best;
    qint64 bestArea = 0;
    for (const auto& m : m_Monitors) {
        const QRect overlap = frame.intersected(QRect(m->Left(), m->Top(), m->Width(), m->Height()));
        const qint64 area = overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
        // A strict comparison, so on a tie the earlier monitor stays; with no overlap at all, best
        // stays null.
        if (area > bestArea) {
            bestArea = area;
            best = m;
        }
    }
    if (best)
        return best;
    // A window on no screen counts as being on the first.
    return Monitor(0);
}

qint32 clsMonitors::VirtualScreenLeft() const
{
    if (m_Monitors.isEmpty())
        return 0;
    // Starting from the first monitor rather than 0 lets a virtual screen that lies wholly right
    // of or below the origin report its real edge.
    qint32 left = m_Monitors.constFirst()->Left();
    for (const auto& m : m_Monitors)
        left = std::min(left, m->Left());
    return left;
}

qint32 clsMonitors::VirtualScreenTop() const
{
    if (m_Monitors.isEmpty())
        return 0;
    qint32 top = m_Monitors.constFirst()->Top();
    for (const auto& m : m_Monitors)
        top = std::min(top, m->Top());
    return top;
}

qint32 clsMonitors::VirtualScreenWidth() const
{
    QRect all;
    // Uniting with the initial null rectangle yields the screen itself, so one screen gives its
    // own width; no screens give 0.
    for (const ScreenFacts& s : CurrentScreens())
        all = all.united(s.Geometry);
    return all.width();
}

qint32 clsMonitors::VirtualScreenHeight() const
{
    QRect all;
    for (const ScreenFacts& s : CurrentScreens())
        all = all.united(s.Geometry);
    return all.height();
}

qint32 clsMonitors::DisplayMonitorCount() const
{
    return static_cast<qint32>(CurrentScreens().size());
}

std::shared_ptr<clsMonitor> clsMonitors::Monitor(qint32 index) const
{
    if (index < 0 || index >= m_Monitors.size())
        return nullptr;
    return m_Monitors.at(index);
}

qint32 clsMonitors::ClampIndex(qint32 index) const
{
    // With 2 monitors, 5 becomes 1 and -3 becomes 0. With none, the upper limit is -1 and std::max
    // still returns 0.
    if (index > MonitorCount() - 1)
        index = MonitorCount() - 1;
    return std::max(0, index);
}

void clsMonitors::Refresh()
{
    m_Monitors.clear();
    for (const ScreenFacts& s : CurrentScreens())
        AddMonitor(s);
}

void clsMonitors::AddMonitor(const ScreenFacts& facts)
{
    // The handle counts from 1 and the index from 0, both in the order the screens were listed.
    const auto count = static_cast<qint32>(m_Monitors.size()) + 1;
    m_Monitors.append(std::make_shared<clsMonitor>(facts, count, count - 1));
}

} // namespace sorvala
