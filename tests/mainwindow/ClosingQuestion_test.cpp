// The question asked when the window closes over a modified session, as the
// user sees it: the message box in the user's language, its buttons too.
#include "MainWindowTestSupport.h"

#include "platform/modDialogServicesWidgets.h"

#include <QAbstractButton>
#include <QMessageBox>

using namespace sorvala;

TEST(ClosingQuestion, AsksInTheUsersLanguageWithItsButtons)
{
    // Each case pairs a language code with the one prompt and the button labels expected in that
    // language.
    struct Case {
        qint32 language;
        QString prompt;
        QStringList buttons;
    };
    const Case cases[] = {
        {1031, QStringLiteral("Möchten Sie die Sitzung vor dem Schließen speichern?"), {"&Ja", "&Nein", "Abbrechen"}},
        {1036, QStringLiteral("Voulez-vous enregistrer la session avant de fermer?"), {"&Oui", "&Non", "Annuler"}},
        {9, QStringLiteral("Would you like to save the Session before closing?"), {"&Yes", "&No", "Cancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        test::StartedMainWindow env(c.language);
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        main->show();
        // The program's own message box, answered Cancel through the modal runner.
        InstallWidgetDialogServices();
        SetInputBoxService(env.dialogs);
        SetFileDialogService(env.dialogs);
        SetDesktopService(env.desktop);
        QStringList prompts;
        QStringList buttons;
        // The runner records the box's text and every button label and answers Cancel without
        // showing anything; a dialog that is not a message box fails the test and is rejected.
        SetModalRunner([&](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            EXPECT_NE(box, nullptr) << dialog.metaObject()->className();
            if (!box)
                return static_cast<int>(QDialog::Rejected);
            prompts << box->text();
            for (QAbstractButton* button : box->buttons())
                buttons << button->text();
            return static_cast<int>(QMessageBox::Cancel);
        });
        App().Session_Dirty(true);
        // Cancel keeps the window open, so close() returns false.
        EXPECT_FALSE(main->close());
        // The runner captures this iteration's locals, so it is cleared before they go out of
        // scope.
        SetModalRunner({});
        EXPECT_EQ(prompts, QStringList{c.prompt});
        // Button order is not checked, only the set of labels.
        buttons.sort();
        QStringList expected = c.buttons;
        expected.sort();
        EXPECT_EQ(buttons, expected);
        EXPECT_TRUE(main->isVisible());
        // With the session clean, closing asks nothing and succeeds.
        App().Session_Dirty(false);
        EXPECT_TRUE(main->close());
    }
}
