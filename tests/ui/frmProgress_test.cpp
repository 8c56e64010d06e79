// The progress window of the exports and the wait window.
#include "ui/frmInfo.h"
#include "ui/frmProgress.h"

#include "app/clsApplication.h"
#include "foundation/MlStringModule.h"
#include "mainwindow/ApplicationWindowsWidgets.h"
#include "settings/clsApplicationOptions.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"
#include "support/TestEnvironment.h"

#include <QEvent>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

// Counts the times a widget is shown.
class ProgressShowCounter : public QObject {
public:
    // Number of Show events seen on the watched widget.
    int shows = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        // Passes every event on, so counting never stops the widget from being shown.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

TEST(frmProgress, MessageThenBarInTheMainWindowsOwnership)
{
    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
    // Text tables and language 9 are loaded before the application starts; the splash and
    // automatic import are off, so Initialise makes the main window without opening others.
    InitLanguageStrings();
    gCurrentLanguageId = 9;
    auto windows = std::make_shared<ApplicationWindowsWidgets>();
    App().SetWindows(windows);
    App().Opts().Startup_ShowSplash(false);
    App().Opts().Startup_AutoOpenFileImport(false);
    ASSERT_TRUE(App().Initialise());
    ASSERT_NE(windows->MainWindow(), nullptr);

    {
        // Scoped so the progress window is destroyed before App drops the windows below.
        frmProgress progress;
        ProgressShowCounter counter;
        // Installed before the first message, so the first show is counted.
        progress.installEventFilter(&counter);
        // The first message shows the window modeless and owned by the main window, with an empty
        // frame title and only the message label visible.
        progress.DisplayMessage(QStringLiteral("Exporting"), QStringLiteral("Starting the workbook..."));
        EXPECT_TRUE(progress.isVisible());
        EXPECT_FALSE(progress.isModal());
        EXPECT_EQ(progress.parentWidget(), windows->MainWindow());
        EXPECT_EQ(progress.windowTitle(), QStringLiteral("Exporting"));
        EXPECT_TRUE(progress.fraProgress()->title().isEmpty());
        EXPECT_TRUE(progress.lblMsg()->isVisible());
        EXPECT_FALSE(progress.barProgress()->isVisible());
        EXPECT_EQ(counter.shows, 1);

        // A second message while shown updates the title and label without another Show; the label
        // is plain text, so the angle brackets print as given.
        progress.DisplayMessage(QStringLiteral("Exporting 2"), QStringLiteral("Writing <sheet> 1"));
        EXPECT_EQ(counter.shows, 1); // not shown again
        EXPECT_EQ(progress.windowTitle(), QStringLiteral("Exporting 2"));
        EXPECT_EQ(progress.lblMsg()->text(), QStringLiteral("Writing <sheet> 1"));
        EXPECT_EQ(progress.lblMsg()->textFormat(), Qt::PlainText);
        // The picture is only saved; no check reads it back.
        progress.grab().save(test::TestOutputDir() + QStringLiteral("/progress-message.png"));

        QProgressBar* bar = nullptr;
        // Switching to the bar returns false here and hands back the window's own bar through the
        // out parameter. It hides and empties the message label, sets the range 0 to 40, and
        // titles the frame with the second argument.
        EXPECT_FALSE(progress.DisplayProgressBar(QStringLiteral("Export"), QStringLiteral("Graphs"), 40, bar));
        EXPECT_EQ(bar, progress.barProgress());
        EXPECT_FALSE(progress.lblMsg()->isVisible());
        EXPECT_TRUE(progress.lblMsg()->text().isEmpty());
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 40);
        EXPECT_EQ(progress.fraProgress()->title(), QStringLiteral("Graphs"));
        EXPECT_EQ(progress.windowTitle(), QStringLiteral("Export"));
        EXPECT_EQ(progress.parentWidget(), windows->MainWindow());
        bar->setValue(25);
        // The bar and the message share one place inside the frame.
        EXPECT_EQ(bar->geometry().topLeft(), progress.lblMsg()->geometry().topLeft());
        EXPECT_EQ(progress.size(), QSize(370, 63));
        progress.grab().save(test::TestOutputDir() + QStringLiteral("/progress-bar.png"));
        progress.close();
    }
    // Clears the windows from App so later tests start without them.
    App().SetWindows(nullptr);
}

TEST(frmInfo, TextsInEveryLanguage)
{
    test::ScopedTextTables texts;
    InitLanguageStrings();
    struct Case {
        qint32 language;
        const char* pleaseWait;
        const char* info;
    };
    // Each language id is paired with the expected texts of its two labels; the window title is
    // the same for all.
    const Case cases[] = {
        {9, "Please wait...", "Application is closing"},
        {1031, "Bitte warten...", "Anwendung wird beendet"},
        {1036, "Veuillez patienter...", "Fermeture de l'application"},
        {3082, "Espere, por favor...", "La aplicación se está cerrando"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        gCurrentLanguageId = c.language;
        frmInfo info;
        EXPECT_EQ(info.windowTitle(), QStringLiteral("Sorvala"));
        EXPECT_EQ(info.lblPleaseWait()->text(), QString::fromUtf8(c.pleaseWait));
        EXPECT_EQ(info.lblInfo()->text(), QString::fromUtf8(c.info));
        // The info label uses 9.75 points for every language.
        EXPECT_DOUBLE_EQ(info.lblInfo()->font().pointSizeF(), 9.75);
        // Only this one language is shown and grabbed to a picture.
        if (c.language == 1031) {
            info.show();
            info.grab().save(test::TestOutputDir() + QStringLiteral("/info-de.png"));
        }
    }
}
