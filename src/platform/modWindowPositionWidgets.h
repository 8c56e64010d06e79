#pragma once
#include "platform/clsRegistry.h"

class QWidget;

namespace sorvala {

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

} // namespace sorvala
