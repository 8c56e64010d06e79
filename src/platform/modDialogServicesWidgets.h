#pragma once
#include <QDialog>
#include <functional>

namespace sorvala {

// Installs the Qt message box, input box, file dialogs and desktop opener as the services.
void InstallWidgetDialogServices();

// Every custom modal form runs through this seam; tests replace the runner to
// answer a form without a user.
using ModalRunner = std::function<int(QDialog&)>;
void SetModalRunner(ModalRunner runner); // an empty runner restores QDialog::exec
int RunModal(QDialog& dialog);

} // namespace sorvala
