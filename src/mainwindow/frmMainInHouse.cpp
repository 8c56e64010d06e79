/*
 * Connects the main window's in-house and developer menu items to their forms, and provides the
 * two update checks. Each item is looked up by its object name, then enabled and connected to its
 * command; a name with no item is skipped without error. A double-click on the data-group tab
 * strip runs the in-house network test again, stores the result in the global mode and has the
 * window update its in-house menus. Each update check closes the main window when its dialog
 * reports that the updater was started.
 */
#include "mainwindow/frmMainInHouse.h"

#include "app/clsApplication.h"
#include "datafile/clsDataFileList.h"
#include "foundation/MlStringModule.h"
#include "mainwindow/frmMain.h"
#include "platform/KeyedTabStrip.h"
#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"
#include "tools/frmDebugObjects.h"
#include "tools/frmExperiment.h"
#include "tools/frmKXEditFileInfo.h"
#include "tools/frm_KX_ExploreXMLNode.h"
#include "tools/frmUpdateSoftware.h"
#include "tools/frm_KX_UpdateBeta.h"
#include "tools/modUpdate_HTTP.h"
#include "tools/modDebug.h"
#include "tools/modPing.h"

#include "SorvalaVersion.h"

#include <QAction>

namespace sorvala {

namespace {

// Looks up the action by name. When there is none, nothing is enabled or connected. The command is
// copied into the slot, and the window is the context, so the connection ends with the window.
void connectItem(frmMain& window, const char* name, std::function<void()> command)
{
    if (QAction* item = window.MenuItem(QLatin1String(name))) {
        item->setEnabled(true);
        QObject::connect(item, &QAction::triggered, &window, [command] { command(); });
    }
}

} // namespace

void ConnectInHouseTools(frmMain& window)
{
    // The lambdas capture the window's address. This stays valid because every connection uses the
    // window as its context.
    frmMain* const owner = &window;
    connectItem(window, "mnuToolsEditTZBDataFiles", [owner] {
        const auto files = App().DataFileList();
        // A missing file list and an empty one both show the same message, and the edit form does
        // not open.
        if (!files || files->count() == 0) {
            MsgBox(QStringLiteral("There are no files imported\r\n\r\nPlease import the files you want to change"),
                   vbInformation, App().ApplicationTitle());
            return;
        }
        frmKXEditFileInfo form(owner);
        form.UpdateFileInfo();
    });
    connectItem(window, "mnuHelpCreateSystemReport", [] {
        QString path;
        // CreateSystemReport fills in the path. The message appears only when the call returns
        // true; a failure shows nothing here.
        if (CreateSystemReport(path))
            MsgBox(GetLangString(2319, "The system report has been created") + QStringLiteral(":\r\n\r\n   ") + path,
                   vbInformation, App().ApplicationTitle());
    });
    connectItem(window, "mnuHelpOpenClassCountDebugWindow", [owner] { frmDebugObjects::ShowWindow(owner); });
    connectItem(window, "mnuXLMView", [owner] {
        frm_KX_ExploreXMLNode form(owner);
        form.ShowFile(App().SessionFileName(), App().Opts().SettingsFileName(),
                      QStringLiteral("Current Session File"), QStringLiteral("Current Settings File"));
    });
    connectItem(window, "mnuExp_CH", [owner] {
        frmExperiment form(owner);
        form.setWindowTitle(QStringLiteral("Compressibility Height"));
        // The form runs modally first. The warning is shown only when the form reports that its
        // value was changed.
        RunModal(form);
        if (form.WasValueAltered())
            MsgBox(QStringLiteral("Note that this value will not alter data currently loaded, please re-open the "
                                  "session to update"),
                   vbOKOnly, QStringLiteral("Warning"));
    });
    connectItem(window, "mnuCheckForApplicaitonUpdated_KX", [owner] { CheckForBetaApplicationUpdates(*owner); });
    // The public update check is built but never offered (its item stays hidden
    // and disabled).
    if (QAction* item = window.MenuItem(QStringLiteral("mnuCheckForApplicaitonUpdated")))
        QObject::connect(item, &QAction::triggered, &window, [owner] { CheckForApplicationUpdates(*owner); });
    // A double-click on a data-group tab asks again whether this is an in-house
    // machine; the answer is decided once per run.
    QObject::connect(window.DataGroupTabs(), &KeyedTabStrip::TabDoubleClick, &window, [owner](qint32) {
        // The test result is stored in the global flag before the window updates its in-house
        // menus.
        InHouseMode = IsInHouseNetwork();
        owner->UpdateInHouseMenus();
    });
}

void CheckForApplicationUpdates(frmMain& window)
{
    frmUpdateSoftware form(&window);
    // The check receives the update service constant and this build's major, minor and revision
    // numbers. When it returns true, the main window closes.
    if (form.CheckForUpdate(kUpdateAppSvV4, SORVALA_VERSION_MAJOR, SORVALA_VERSION_MINOR, SORVALA_VERSION_REVISION))
        window.close();
}

void CheckForBetaApplicationUpdates(frmMain& window)
{
    frm_KX_UpdateBeta form(&window);
    // A true result means the beta updater was started, so the main window closes.
    if (form.CheckForBetaUpdate())
        window.close();
}

} // namespace sorvala
