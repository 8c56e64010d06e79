/*
 * Tests the language selection dialog. ShowDialog applies a saved language, shows the dialog or
 * skips it according to the saved flag, writes LangId, LangName and ShowDialog, and shows a
 * restart message box when the choice changes. The fixture loads the fixture string tables,
 * deletes the three keys and selects English. RunWith installs a modal runner that plays the user:
 * it records what the dialog showed, then answers it. A scoped responder captures any message
 * boxes.
 */
#include "settings/LanguageSelect.h"
#include "foundation/MlStringModule.h"
#include "platform/modDialogServicesWidgets.h"
#include "platform/modSettingsStore.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

// The section under which all three language keys are stored.
const QString kSection = QStringLiteral("MultiLang");

// The "<missing>" default tells an absent key apart from a stored empty value.
QString saved(const char* key)
{
    return GetSetting(ProgramSettingsAppName(), kSection, QString::fromLatin1(key), QStringLiteral("<missing>"));
}

void save(const char* key, const QString& value)
{
    SaveSetting(ProgramSettingsAppName(), kSection, QString::fromLatin1(key), value);
}

class LanguageSelectTest : public ::testing::Test {
protected:
    // The language choice is stored in the maker's settings folder.
    test::ScopedSettingsFolder m_Settings;
    test::ScopedTextTables m_TextTables;
    void SetUp() override
    {
        // The fixture tables supply the German caption and the two-language restart text.
        ASSERT_TRUE(LoadLanguageTablesFromFolder(test::TestDataDir() + QStringLiteral("/foundation/fixtures/strings")));
        // With the keys gone, each test begins as a first start.
        for (const char* key : {"LangId", "LangName", "ShowDialog"})
            DeleteSetting(ProgramSettingsAppName(), kSection, QString::fromLatin1(key));
        gCurrentLanguageId = 9;
    }
    // The runner captures locals of RunWith by reference, so it must not outlive the test.
    void TearDown() override { SetModalRunner({}); }

    // Answers the dialog: records what it showed, then picks a language (0 = keep the
    // selection), sets the check box and presses OK, or closes it with the close box.
    struct Answer {
        qint32 pick = 0;
        int showOnStart = -1; // -1 leaves the check box
        bool closeBox = false;
    };
    struct Seen {
        int shown = 0;
        QString caption;
        QStringList entries;
        qint32 selectedId = 0;
        bool checked = false;
    };
    Seen RunWith(Answer answer, bool startFlag)
    {
        Seen seen;
        // Runs only if ShowDialog opens the dialog, so shown stays 0 when start skips it.
        SetModalRunner([&](QDialog& d) {
            auto& dlg = static_cast<LanguageSelect&>(d);
            ++seen.shown;
            seen.caption = dlg.windowTitle();
            for (int i = 0; i < dlg.LanguageList()->count(); ++i)
                seen.entries << dlg.LanguageList()->item(i)->text();
            // There may be no current item, and then selectedId stays 0.
            if (auto* cur = dlg.LanguageList()->currentItem())
                seen.selectedId = cur->data(Qt::UserRole).toInt();
            seen.checked = dlg.chkShowOnStartup()->isChecked();
            if (answer.closeBox) {
                dlg.reject();
                return int(QDialog::Rejected);
            }
            // A pick of 0 skips the loop and keeps the dialog's own selection.
            for (int i = 0; answer.pick && i < dlg.LanguageList()->count(); ++i)
                if (dlg.LanguageList()->item(i)->data(Qt::UserRole).toInt() == answer.pick)
                    dlg.LanguageList()->setCurrentRow(i);
            // 1 checks the box and 0 clears it.
            if (answer.showOnStart >= 0)
                dlg.chkShowOnStartup()->setChecked(answer.showOnStart == 1);
            dlg.OkButton()->click();
            return dlg.result();
        });
        LanguageSelect::ShowDialog(startFlag);
        return seen;
    }
};

} // namespace

TEST_F(LanguageSelectTest, FirstStartShowsEnglishSelectedAndWritesSettings)
{
    test::ScopedMessageBoxResponder boxes;
    const Seen seen = RunWith({}, true);
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.caption, QStringLiteral("Select Language"));
    EXPECT_EQ(seen.entries, (QStringList{"English", "Deutsch", "Español", "Français"}));
    EXPECT_EQ(seen.selectedId, 9);
    EXPECT_TRUE(seen.checked);
    EXPECT_EQ(saved("LangId"), QStringLiteral("9"));
    EXPECT_EQ(saved("LangName"), QStringLiteral("English"));
    // A checked box is stored as "-1".
    EXPECT_EQ(saved("ShowDialog"), QStringLiteral("-1"));
    // Keeping English changes nothing, so no restart box appears.
    EXPECT_TRUE(boxes->ShownBoxes().isEmpty());
}

TEST_F(LanguageSelectTest, ChoosingGermanShowsRestartInBothLanguagesAndSwitches)
{
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("Please restart"), vbOK);
    RunWith({1031, -1, false}, true);
    EXPECT_EQ(gCurrentLanguageId, 1031);
    EXPECT_EQ(saved("LangId"), QStringLiteral("1031"));
    EXPECT_EQ(saved("LangName"), QStringLiteral("German"));
    ASSERT_EQ(boxes->ShownBoxes().size(), 1);
    // English first, then a blank line and the German text, because German is the new language.
    EXPECT_EQ(boxes->ShownBoxes()[0].prompt,
              QStringLiteral("Please restart the application for the changes to take effect\r\n\r\n"
                             "Bitte starten Sie das Programm neu, damit die Änderungen wirksam werden"));
    EXPECT_EQ(boxes->ShownBoxes()[0].style, vbOKOnly);

    // The next start applies German before the dialog shows, and shows it in German.
    gCurrentLanguageId = 9;
    const Seen next = RunWith({}, true);
    EXPECT_EQ(gCurrentLanguageId, 1031);
    EXPECT_EQ(next.caption, QStringLiteral("Sprache wählen"));
    EXPECT_EQ(next.selectedId, 1031);
}

TEST_F(LanguageSelectTest, SavedSettingsDecideWhatStartShows)
{
    struct Case {
        const char* langId;
        const char* showDialog;
        int expectShown;
        qint32 expectLanguage;
    };
    // "0" suppresses the dialog and "True" shows it. The unsupported 1034 and the unreadable "abc"
    // fall back to English.
    const Case cases[] = {
        {"1031", "0", 0, 1031},  // no dialog, language still applied
        {"1034", "0", 0, 9},     // unsupported id selects English
        {"1034", "-1", 1, 9},
        {"abc", "0", 0, 9},      // damaged value reads as English
        {"3082", "True", 1, 3082},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.langId);
        test::ScopedMessageBoxResponder boxes;
        save("LangId", QString::fromLatin1(c.langId));
        save("ShowDialog", QString::fromLatin1(c.showDialog));
        gCurrentLanguageId = 9;
        const Seen seen = RunWith({}, true);
        EXPECT_EQ(seen.shown, c.expectShown);
        EXPECT_EQ(gCurrentLanguageId, c.expectLanguage);
        if (c.expectShown)
            EXPECT_EQ(seen.selectedId, c.expectLanguage);
        else
            EXPECT_EQ(saved("ShowDialog"), QString::fromLatin1(c.showDialog)); // nothing written
    }
}

TEST_F(LanguageSelectTest, ClearingTheCheckBoxShowsOneLanguageMessage)
{
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("Please restart"), vbOK);
    // The language stays English and only the check box is cleared, so the restart box has the
    // English text alone.
    RunWith({0, 0, false}, true);
    EXPECT_EQ(saved("ShowDialog"), QStringLiteral("0"));
    ASSERT_EQ(boxes->ShownBoxes().size(), 1);
    EXPECT_EQ(boxes->ShownBoxes()[0].prompt,
              QStringLiteral("Please restart the application for the changes to take effect"));
}

// The close box discards the German pick but keeps the saved French already applied, and still
// writes all three settings, the check box included.
TEST_F(LanguageSelectTest, CloseBoxKeepsEverythingButWritesSettings)
{
    test::ScopedMessageBoxResponder boxes;
    save("LangId", QStringLiteral("1036"));
    gCurrentLanguageId = 9;
    RunWith({1031, 0, true}, true);
    EXPECT_EQ(gCurrentLanguageId, 1036);
    EXPECT_EQ(saved("LangId"), QStringLiteral("1036"));
    EXPECT_EQ(saved("LangName"), QStringLiteral("French"));
    EXPECT_EQ(saved("ShowDialog"), QStringLiteral("-1"));
    EXPECT_TRUE(boxes->ShownBoxes().isEmpty());
}

// With false the dialog shows despite ShowDialog "0", and the saved language is not applied.
TEST_F(LanguageSelectTest, HelpMenuShowsEvenWhenStartDialogIsOff)
{
    test::ScopedMessageBoxResponder boxes;
    save("ShowDialog", QStringLiteral("0"));
    save("LangId", QStringLiteral("1031"));
    gCurrentLanguageId = 9; // the running language, not the saved one, is kept
    const Seen seen = RunWith({}, false);
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(gCurrentLanguageId, 9);
    EXPECT_EQ(seen.selectedId, 9);
    // The box reflects the saved "0".
    EXPECT_FALSE(seen.checked);
}
