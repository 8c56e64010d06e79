#pragma once
#include "canvas/clsCanvasMenu.h"

#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace sorvala {

// The popup of the page canvas's object menu, made from the menu table and the
// states the core built: one action per item, submenus as the table nests
// them, and one action per element of a list item.
std::unique_ptr<QMenu> BuildCanvasQMenu(const clsCanvasMenu& menu, QWidget* parent);
// The item (and element) an action of such a popup stands for; false for
// anything else.
bool CanvasMenuChoiceOf(const QAction* action, CanvasMenuChoice& choice);
// The action of an item (element) in a popup made by BuildCanvasQMenu.
QAction* FindCanvasMenuAction(const QMenu& popup, CanvasMenu::Item item, qint32 element = -1);

} // namespace sorvala
