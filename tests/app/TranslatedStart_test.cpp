/*
 * Starts the whole program once for each of three languages and checks that its windows speak the
 * language saved in the settings. Each round saves a language id and a request for the language
 * dialog, then runs Main with a modal runner that answers the dialogs. The runner cancels the
 * import dialog and confirms the language dialog, noting its texts. An event filter takes a
 * picture of the splash as it appears. The checks compare the captured texts and the main window
 * title with that language's text table, save screenshots, and then close the window and release
 * the application, so the next round starts fresh.
 */
#include "app/clsApplication.h"
#include "app/frmSplash.h"
#include "import/frmImportFiles.h"
#include "mainwindow/modMain.h"
#include "settings/LanguageSelect.h"
#include "foundation/MlStringModule.h"
#include "platform/modDialogServicesWidgets.h"
#include "platform/modSettingsStore.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"
#include "graph/IGraphDialogs.h"
#include "support/ScopedTextTables.h"
#include "support/ScopedSettingsFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

// Grabs the splash window the moment it shows, with its texts.
class SplashGrabber : public QObject {
public:
    // The splash's look and version label at the moment it became visible. Both stay empty if no
    // frmSplash is shown.
    QPixmap picture;
    QString version;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Only Show events of a frmSplash count, so other widgets and later events leave the
        // captured values alone.
        if (e->type() == QEvent::Show)
            if (auto* s = qobject_cast<frmSplash*>(o)) {
                picture = s->grab();
                version = s->lblVersion()->text();
            }
        // Returns false so the Show event still reaches the splash.
        return false;
    }
};

// Gives the first visible top-level QMainWindow, or null when none is visible; a hidden main
// window does not count.
QMainWindow* visibleMainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible())
            return m;
    return nullptr;
}

} // namespace

// The program started in each translated language shows its windows in that
// language, with the program's own tables; screenshots go to the build folder.
TEST(TranslatedStart, DialogSplashAndMainWindowSpeakTheSavedLanguage)
{
    // Both scoped objects live for the whole test, so every round reads the same isolated settings
    // and text tables.
    test::ScopedSettingsFolder cleanSettings;
    test::ScopedTextTables textTables;
    struct Case {
        qint32 language;
        const char* tag;
    };
    // The tag names the screenshot files of the round; the id is the one saved and then checked
    // after start.
    for (const Case c : {Case{1031, "de"}, Case{1036, "fr"}, Case{3082, "es"}}) {
        SCOPED_TRACE(c.tag);
        test::ScopedMessageBoxResponder boxes;
        const QString app = ProgramSettingsAppName();
        // The language and the dialog request are written before Main, because the start reads
        // them from the settings.
        SaveSetting(app, QStringLiteral("MultiLang"), QStringLiteral("LangId"), QString::number(c.language));
        SaveSetting(app, QStringLiteral("MultiLang"), QStringLiteral("ShowDialog"), QStringLiteral("-1"));
        const QString out = test::TestOutputDir() + QStringLiteral("/start-") + QLatin1String(c.tag);

        QString dialogCaption, checkText;
        bool importOpened = false;
        // This runner stands in for showing each modal dialog. Any dialog other than the import
        // dialog is cast to LanguageSelect by reference, so an unexpected dialog throws and fails
        // the round.
        SetModalRunner([&](QDialog& d) {
            // The import dialog opens at start: cancelled.
            if (auto* import = dynamic_cast<frmImportFiles*>(&d)) {
                importOpened = true;
                import->cmdCancel()->click();
                return import->result();
            }
            auto& dlg = dynamic_cast<LanguageSelect&>(d);
            dialogCaption = dlg.windowTitle();
            checkText = dlg.chkShowOnStartup()->text();
            // A fixed size makes the screenshot the same from run to run.
            dlg.resize(360, 240);
            EXPECT_TRUE(dlg.grab().save(out + QStringLiteral("-language.png")));
            dlg.OkButton()->click();
            return dlg.result();
        });
        SplashGrabber grabber;
        qApp->installEventFilter(&grabber);
        // Cleared first, so the check after Main proves the start took the language from the
        // settings and not from an earlier round.
        gCurrentLanguageId = 0;
        // Drops any application object left from an earlier round, so Main builds a new one.
        ReleaseApp();
        ASSERT_TRUE(Main({}));
        // The filter and the runner are taken out before the checks, so later windows and dialogs
        // are not affected by them.
        qApp->removeEventFilter(&grabber);
        SetModalRunner({});

        ASSERT_EQ(gCurrentLanguageId, c.language);
        EXPECT_TRUE(importOpened);
        const auto translated = [&](qint32 id) { return LookupLanguageText(id, c.language); };
        EXPECT_FALSE(translated(1708).isEmpty());
        EXPECT_EQ(dialogCaption, translated(1708));
        // The caption must also differ from the language 9 text, which shows the dialog was really
        // translated and did not fall back.
        EXPECT_NE(dialogCaption, LookupLanguageText(1708, 9));
        EXPECT_EQ(checkText, translated(1709));
        // The version label starts with text 118 and a space; what follows it is not checked.
        EXPECT_TRUE(grabber.version.startsWith(translated(118) + QLatin1Char(' '))) << grabber.version.toStdString();
        EXPECT_FALSE(grabber.picture.isNull());
        EXPECT_TRUE(grabber.picture.save(out + QStringLiteral("-splash.png")));

        QMainWindow* window = visibleMainWindow();
        ASSERT_NE(window, nullptr);
        // The title is text 117, then " - ", then text 2077, all from the same language table.
        EXPECT_EQ(window->windowTitle(), translated(117) + QStringLiteral(" - ") + translated(2077));
        EXPECT_FALSE(window->windowTitle().contains(u'@'));
        EXPECT_TRUE(window->grab().save(out + QStringLiteral("-main.png")));
        // Closing the window and releasing the hand-over server and the application, in this
        // order, lets the next language start again from scratch.
        window->close();
        // The start's hand-over server (its lock file and socket) goes with this start.
        ReleaseHandOver();
        ReleaseApp();
        // Graph dialogs set during the start are reset, so no state carries into the next round.
        SetGraphDialogs(nullptr);
    }
}
