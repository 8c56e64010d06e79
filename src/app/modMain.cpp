/*
 * Starts the program: sets the fit order, the debug logger, key tracking and the widget windows
 * object, loads the text tables, applies the saved language, then initialises globals and the
 * application. Once past these calls it returns true.
 */
#include "app/modMain.h"

#include "app/ApplicationWindowsWidgets.h"
#include "app/clsApplication.h"
#include "app/modBrintelDebugLogger.h"
#include "app/modGlobals.h"
#include "foundation/LanguageSelect.h"
#include "foundation/MlStringModule.h"
#include "platform/clsKeyStateTracker.h"

namespace sorvala {

bool Main(const QStringList& arguments)
{
    gShearCellFitOrder = 2;
    InitDebugLogger(false);
    InstallKeyStateTracker();
    clsApplication& app = App();
    // The windows object is set before the language dialog and Initialise, so SetSplashStatus can
    // reach it from then on.
    app.SetWindows(std::make_shared<ApplicationWindowsWidgets>());

    const QString commandLine = arguments.join(QLatin1Char(' ')).trimmed();
    Q_UNUSED(commandLine);

    // Every full start loads the text tables and applies the saved language.
    gCurrentLanguageId = 9;
    InitLanguageStrings();
    LanguageSelect::ShowDialog(true);

    InitialiseGlobals();
    app.Initialise();
    DebugLog(QStringLiteral("Main exit point"));
    return true;
}

} // namespace sorvala
