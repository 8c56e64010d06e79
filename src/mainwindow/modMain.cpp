#include "mainwindow/modMain.h"

#include "mainwindow/ApplicationWindowsWidgets.h"
#include "dialogs/frmPickColour.h"
#include "dialogs/frmVariables.h"
#include "app/clsApplication.h"
#include "dialogs/GraphDialogsWidgets.h"
#include "platform/modBrintelDebugLogger.h"
#include "settings/modGlobals.h"
#include "app/modFileAssociations.h"
#include "settings/LanguageSelect.h"
#include "foundation/MlStringModule.h"
#include "platform/PrinterServiceWidgets.h"
#include "platform/clsKeyStateTracker.h"
#include "tools/modDebugWidgets.h"
#include "output/OutputDialogsWidgets.h"

#include <QCoreApplication>

#include <memory>

namespace sorvala {

namespace {
std::unique_ptr<frmDDE>& HandOverObject()
{
    static std::unique_ptr<frmDDE> handOver;
    return handOver;
}
} // namespace

frmDDE* HandOver()
{
    return HandOverObject().get();
}

void ReleaseHandOver()
{
    HandOverObject().reset();
}

bool Main(const QStringList& arguments, const frmDDE::Timing& timing)
{
    gShearCellFitOrder = 2;
    InitDebugLogger(false);
    InstallKeyStateTracker();
    clsApplication& app = App();
    app.SetWindows(std::make_shared<ApplicationWindowsWidgets>());
    InstallWidgetPrinterService();
    // The dialogs open over the main window once there is one.
    InstallWidgetGraphDialogs([]() -> QWidget* {
        auto* windows = dynamic_cast<ApplicationWindowsWidgets*>(App().Windows());
        return windows ? windows->MainWindow() : nullptr;
    });
    InstallWidgetOutputDialogs([]() -> QWidget* {
        auto* windows = dynamic_cast<ApplicationWindowsWidgets*>(App().Windows());
        return windows ? windows->MainWindow() : nullptr;
    });
    // The pen and brush pickers and the variable drop-downs open these pop-ups.
    InstallColourEditor();
    InstallVariablePicker();
    InstallWidgetSystemMetrics();
    app.CompHeightThreshold().ctor(0.001F, 0.1F, 0.001F, 0.1F, 0.005F, 0.005F);

    // From here on this copy receives the items of copies started later.
    HandOverObject() = std::make_unique<frmDDE>(QString(), timing);
    frmDDE& handOver = *HandOverObject();
    handOver.Init();

    // Each argument is one item as the desktop or the shell split it.
    bool anyItem = false;
    for (const QString& argument : arguments)
        anyItem = anyItem || !argument.trimmed().isEmpty();

    const bool otherCopyRuns = handOver.CountApplicationWindows() >= 2;
    if (!otherCopyRuns) {
        gCurrentLanguageId = 9;
        InitLanguageStrings();
        LanguageSelect::ShowDialog(true);
    }

    if (anyItem) {
        app.ProcessCommandLine(arguments);
        if (app.DDECmd_Count() == 0 && app.DDE_SessionToLoad().isEmpty()) {
            if (!handOver.IsServer()) {
                // Another copy holds the hand-over (perhaps still starting) and has
                // the items: this copy's work is done.
                DebugLog(QStringLiteral("Main exit point: items handed to the running copy"));
                ReleaseHandOver();
                ReleaseApp();
                return false;
            }
            // A lone copy given nothing it can open still starts.
            DebugLog(QStringLiteral("Command line: nothing to open; starting without it"));
        }
    }

    if (otherCopyRuns) {
        // This copy starts fully beside the running one (a session on its
        // command line, or none): it takes the saved language without asking,
        // so its texts, the closing question among them, are the user's.
        InitLanguageStrings();
        LanguageSelect::ApplySavedLanguage();
    }

    handOver.EnableDDEExecute();
    InitialiseGlobals();
    RegisterFileAssociations();
    // A settings folder that cannot be written ends the program after its message.
    const bool running = app.Initialise();
    DebugLog(QStringLiteral("Main exit point"));
    return running;
}

int RunProgram(const QStringList& arguments, const frmDDE::Timing& timing, const std::function<void()>& started)
{
    int code = 0;
    if (Main(arguments, timing)) {
        if (started)
            started();
        code = QCoreApplication::exec();
    }
    ReleaseHandOver();
    ReleaseApp();
    return code;
}

} // namespace sorvala
