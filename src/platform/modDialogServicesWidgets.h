#pragma once
#include <QDialog>
#include <functional>

class QAction;
class QMenu;
class QPoint;

namespace sorvala {

// Installs the Qt message box, input box, file dialogs and desktop opener as the services.
void InstallWidgetDialogServices();

// Every custom modal form runs through this seam; tests replace the runner to
// answer a form without a user.
using ModalRunner = std::function<int(QDialog&)>;
// An empty runner returns to the default runner: QDialog::exec unless a default
// was set.
void SetModalRunner(ModalRunner runner);
// The runner that SetModalRunner({}) returns to; empty means QDialog::exec. Test
// programs set one that fails the running test, so no dialog waits for a user.
void SetDefaultModalRunner(ModalRunner runner);
int RunModal(QDialog& dialog);

// Every pop-up menu runs through this seam: shown modally at a global point, it
// returns the chosen action (null when the user chose nothing). Tests replace
// the runner to choose without a user.
using PopupRunner = std::function<QAction*(QMenu&, const QPoint&)>;
// An empty runner returns to the default runner: QMenu::exec unless a default
// was set.
void SetPopupRunner(PopupRunner runner);
// The runner that SetPopupRunner({}) returns to; empty means QMenu::exec.
void SetDefaultPopupRunner(PopupRunner runner);
QAction* PopupMenu(QMenu& menu, const QPoint& globalPos);

} // namespace sorvala
