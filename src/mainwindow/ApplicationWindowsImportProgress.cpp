// The import-progress window: kept from the start, bound to the master file
// list, let go at a session clear and at the end.
#include "mainwindow/ApplicationWindowsWidgets.h"

#include "import/frmFileImportProgress.h"

namespace sorvala {

void ApplicationWindowsWidgets::ImportProgressKeep()
{
    if (!m_ImportProgress)
        m_ImportProgress = new frmFileImportProgress(m_Main);
}

void ApplicationWindowsWidgets::ImportProgressFormInit(const std::shared_ptr<clsDataFileList>& dataFileList)
{
    ImportProgressKeep();
    // Kept before the main window existed: the main window owns it from now on,
    // so it stays above it and goes with it.
    if (m_Main && m_ImportProgress->parentWidget() != m_Main) {
        const Qt::WindowFlags flags = m_ImportProgress->windowFlags();
        m_ImportProgress->setParent(m_Main, flags);
    }
    m_ImportProgress->FormInit(dataFileList);
}

void ApplicationWindowsWidgets::ImportProgressMaster_ClearSession()
{
    ImportProgressRelease();
}

void ApplicationWindowsWidgets::ImportProgressRelease()
{
    if (!m_ImportProgress)
        return;
    frmFileImportProgress* form = m_ImportProgress;
    m_ImportProgress.clear();
    form->Master_ClearSession();
    form->hide();
    // Inside an import's own events the window is still on the call stack.
    if (form->Importing())
        form->deleteLater();
    else
        delete form;
}

} // namespace sorvala
