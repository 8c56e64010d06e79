#pragma once
#include <QList>
#include <QRect>
#include <QString>
#include <memory>

class QWindow;

namespace sorvala {

// What the window system tells about one screen, in pixels of the virtual
// screen (the primary screen's top-left corner is 0, 0).
struct ScreenFacts {
    QString Name;
    bool Primary = false;
    QRect Geometry; // the whole screen
    QRect WorkArea; // without task bars and docked panels
    qint32 Depth = 24;
};

// Where the screens come from: the window system's by default; tests install a
// fixed set of screens.
class IScreenSource {
public:
    virtual ~IScreenSource() = default;
    virtual QList<ScreenFacts> Screens() const = 0;
};
// A null source restores the window system's screens.
void SetScreenSource(std::shared_ptr<IScreenSource> source);
QList<ScreenFacts> CurrentScreens();

// One display monitor. Right and bottom edges are exclusive (left + width).
class clsMonitor {
public:
    clsMonitor(const ScreenFacts& facts, qint32 handle, qint32 index);

    bool IsPrimary() const { return m_Facts.Primary; }
    qint32 hMonitor() const { return m_Handle; }
    QString Name() const { return m_Facts.Name; }
    qint32 Left() const { return m_Facts.Geometry.x(); }
    qint32 Top() const { return m_Facts.Geometry.y(); }
    qint32 Width() const { return m_Facts.Geometry.width(); }
    qint32 Height() const { return m_Facts.Geometry.height(); }
    qint32 WorkLeft() const { return m_Facts.WorkArea.x(); }
    qint32 WorkTop() const { return m_Facts.WorkArea.y(); }
    qint32 WorkWidth() const { return m_Facts.WorkArea.width(); }
    qint32 WorkHeight() const { return m_Facts.WorkArea.height(); }
    qint32 WorkRight() const { return WorkLeft() + WorkWidth(); }
    qint32 WorkBottom() const { return WorkTop() + WorkHeight(); }
    // Position in the enumeration from 0; -1 for a monitor made outside it.
    qint32 MonitorIndex() const { return m_Index; }

    // Gives the window the size asked for (in twips, its outer size), reduced to
    // the work area where larger (the caller's values change with it), and
    // centres it within the work area. A maximised or full-screen window keeps
    // the place the window system gave it. Always true.
    bool CentreForm(QWindow& form, qint32& width, qint32& height) const;
    // Where CentreForm puts a window of that size: its outer rectangle in pixels
    // (width and height reduced as CentreForm reduces them).
    QRect CentredRect(qint32& width, qint32& height) const;

private:
    ScreenFacts m_Facts;
    qint32 m_Handle;
    qint32 m_Index;
};

// The display monitors, listed when made and again by each Refresh.
class clsMonitors {
public:
    clsMonitors();

    // Not 0 when all monitors show the same colour depth.
    qint32 AllMonitorsSame() const;
    // The monitor of that name (letter case ignored); else the last primary one,
    // else the first. Null only while no monitor is listed.
    std::shared_ptr<clsMonitor> GetMonitorFromName(const QString& name) const;
    // The last monitor whose work area holds the point, edges included; else the first.
    std::shared_ptr<clsMonitor> MyMonitorForPoint(qint32 x, qint32 y) const;
    // A new monitor object (index -1) for the screen that holds the point; null
    // for a point outside every screen.
    std::shared_ptr<clsMonitor> MonitorForPoint(qint32 x, qint32 y) const;
    // The listed monitor that shows the window (the one holding its centre, else
    // the one it overlaps most); the first monitor for a window on none.
    std::shared_ptr<clsMonitor> MonitorForWindow(const QWindow& window) const;
    // The same for a window's outer rectangle.
    std::shared_ptr<clsMonitor> MonitorForRect(const QRect& frame) const;
    qint32 VirtualScreenLeft() const;
    qint32 VirtualScreenTop() const;
    qint32 VirtualScreenWidth() const;
    qint32 VirtualScreenHeight() const;
    // The window system's count of screens now; MonitorCount is the listed count.
    qint32 DisplayMonitorCount() const;
    qint32 MonitorCount() const { return static_cast<qint32>(m_Monitors.size()); }
    // The listed monitor at the position (from 0); null outside the list.
    std::shared_ptr<clsMonitor> Monitor(qint32 index) const;
    // A stored monitor index brought into the list (0 .. count - 1).
    qint32 ClampIndex(qint32 index) const;
    void Refresh();

private:
    void AddMonitor(const ScreenFacts& facts);
    QList<std::shared_ptr<clsMonitor>> m_Monitors;
};

} // namespace sorvala
