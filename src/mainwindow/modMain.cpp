#include "mainwindow/modMain.h"

#include "mainwindow/ApplicationWindowsWidgets.h"
#include "dialogs/frmPickColour.h"
#include "dialogs/frmVariables.h"
#include "app/clsApplication.h"
#include "dialogs/GraphDialogsWidgets.h"
#include "platform/modBrintelDebugLogger.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"
#include "app/modFileAssociations.h"
#include "settings/LanguageSelect.h"
#include "foundation/MlStringModule.h"
#include "platform/PrinterServiceWidgets.h"
#include "platform/clsKeyStateTracker.h"
#include "platform/LockKeyPanels.h"
#include "platform/clsLockKeyTracker.h"
#include "tools/modDebugWidgets.h"
#include "output/OutputDialogsWidgets.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <QWidget>

#include <csignal>
#include <memory>

namespace sorvala {

namespace {
std::unique_ptr<frmDDE>& HandOverObject()
{
    static std::unique_ptr<frmDDE> handOver;
    return handOver;
}

// The first read detects the office programs once for the whole run.
void DetectOfficePrograms()
{
    if (!AppExists())
        return;
    App().Opts().ExcelIsPresent();
    App().Opts().WordIsPresent();
}

// Work the main window's first frame does not need, done once that frame is
// drawn: the debug log notes the frame (the start benchmark waits for that
// line), the office programs are detected for the whole run, and the program's
// file types are registered with the desktop. On a user's first start the
// registration writes the type and application entries and runs the desktop's
// cache tools, which take longer than drawing the whole window; the detection
// reads the desktop's application entries and its file-type database. Nothing
// on screen needs either: a menu that asks for the office programs before this
// runs detects them itself.
class AfterFirstFrame : public QObject {
public:
    AfterFirstFrame(QWidget* window, QObject* owner) : QObject(owner), m_Window(window)
    {
        // The start lets window messages run once the window shows: an exposed
        // window has drawn its frame by now.
        const QWindow* handle = window->windowHandle();
        if (handle && handle->isExposed())
            RunSoon();
        else
            m_Window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_Window && event->type() == QEvent::Paint) {
            m_Window->removeEventFilter(this);
            RunSoon();
        }
        return false;
    }

private:
    // After the paint and its flush to the screen.
    void RunSoon()
    {
        QTimer::singleShot(0, this, [this] {
            DebugLog(QStringLiteral("Main window drawn"));
            DetectOfficePrograms();
            RegisterFileAssociations();
            deleteLater();
        });
    }

    QWidget* m_Window;
};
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
    // Under a file-size limit a write past it would end the program by this
    // signal; ignored, the write fails (EFBIG) and the save says why and keeps
    // the earlier file.
    std::signal(SIGXFSZ, SIG_IGN);
    gShearCellFitOrder = 2;
    InitDebugLogger(false);
    InstallKeyStateTracker();
    // The status bar's lock panels: the insert state from now on, the lock
    // indicators where the desktop reports them.
    WatchLockIndicators(LockKeyTracker());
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
    // A settings folder that cannot be written ends the program after its message.
    const bool running = app.Initialise();
    // The office programs are detected and the file types registered once the
    // main window is drawn.
    auto* windows = dynamic_cast<ApplicationWindowsWidgets*>(app.Windows());
    QWidget* window = windows ? windows->MainWindow() : nullptr;
    if (running && window)
        new AfterFirstFrame(window, &handOver);
    else
        RegisterFileAssociations();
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
