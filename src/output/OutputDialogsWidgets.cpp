/*
 * Shows the image output dialog over a window that the owner callback supplies, and installs this
 * dialog set as the program's output dialogs.
 */
#include "output/OutputDialogsWidgets.h"

#include "output/frmImageType.h"

#include <QWidget>

#include <memory>

namespace sorvala {

OutputDialogsWidgets::OutputDialogsWidgets(std::function<QWidget*()> owner) : m_Owner(std::move(owner)) {}

bool OutputDialogsWidgets::GetImageType(qint32& fileType, qint32& resolution, qint32& quality, bool& openAfterSave)
{
    // The owner is asked again for each dialog, so a window created after installation is still
    // used; with no callback the dialog opens without a parent.
    frmImageType dialog(m_Owner ? m_Owner() : nullptr);
    return dialog.GetImageType(fileType, resolution, quality, openAfterSave);
}

void InstallWidgetOutputDialogs(std::function<QWidget*()> owner)
{
    SetOutputDialogs(std::make_shared<OutputDialogsWidgets>(std::move(owner)));
}

} // namespace sorvala
