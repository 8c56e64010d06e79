#pragma once
#include "platform/clsRegistry.h"

class QWidget;

namespace sorvala {

class clsMonitors;

// A window's values as the registry keeps them: its state (0 normal,
// 1 minimised, 2 maximised) and its size in twips (pixels × 1440 / the
// window's logical DPI), rounded to whole twips.
clsRegistry::WindowValues WindowValuesOf(const QWidget& form);

// Gives a window that is not shown yet the loaded size (in twips; sizes that
// are not positive are passed over) and state. A maximised window keeps the
// size as the one it returns to when the user restores it.
void ApplyWindowValues(QWidget& form, const clsRegistry::WindowValues& values);

// Restores before the first show, and saves on close, what the user left: the
// window key is the form's object name, with "_" and the suffix when one is given.
void LoadWindowPosition(clsRegistry& registry, QWidget& form, const QString& suffix = QString());
void SaveWindowPosition(clsRegistry& registry, const QWidget& form, const QString& suffix = QString());

// The same with the monitors: the save also stores the monitor that shows the
// window (0 for a window on none); the load centres the window within the work
// area of its stored monitor (an index outside the list is brought into it),
// reducing a size larger than the work area to it. A maximised window opens
// maximised where the window system puts it.
void LoadWindowPosition(clsRegistry& registry, const clsMonitors& monitors, QWidget& form,
                        const QString& suffix = QString());
void SaveWindowPosition(clsRegistry& registry, const clsMonitors& monitors, const QWidget& form,
                        const QString& suffix = QString());

} // namespace sorvala
