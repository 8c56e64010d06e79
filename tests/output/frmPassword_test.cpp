// The worksheet password dialog driven offscreen.
#include "foundation/MlStringModule.h"
#include "output/frmPassword.h"
#include "platform/modDialogServicesWidgets.h"
#include "support/ScopedTextTables.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace sorvala;

namespace {

// Answers the dialog with the steps of one case; the strict runner comes back
// at the end of the scope.
struct ScopedPasswordRunner {
    // Installs a modal runner, so a dialog opened through that hook runs these steps instead of a
    // real event loop. The lambda captures the steps by value, so they outlive the constructor's
    // parameter.
    explicit ScopedPasswordRunner(std::function<void(frmPassword&)> steps)
    {
        SetModalRunner([steps](QDialog& dialog) {
            // A dynamic_cast to a reference throws std::bad_cast if any other dialog type reaches
            // this runner, so a stray dialog fails the test instead of being driven as a password
            // form.
            auto& form = dynamic_cast<frmPassword&>(dialog);
            // Shown first so that key clicks and the focusWidget check act on a visible window.
            form.show();
            steps(form);
            // If the steps leave the form open, it is rejected so the runner always returns a
            // finished result. For example, the picture test types a mismatched pair and never
            // presses OK, so GetPassword reports false.
            if (form.isVisible())
                form.reject();
            // The dialog's result is what the hook's caller gets back as the outcome of the modal
            // run.
            return form.result();
        });
    }
    // Resetting in the destructor means that a failed ASSERT inside the steps still leaves later
    // tests without this runner installed.
    ~ScopedPasswordRunner() { SetModalRunner({}); }
};

struct EnglishPasswordTexts : test::ScopedTextTables {
    EnglishPasswordTexts()
    {
        // The tables are loaded before the language id is chosen. The expected captions in the
        // cases below are the ones looked up under this id.
        InitLanguageStrings();
        gCurrentLanguageId = 9;
    }
};

// Reads the palette's WindowText role, which is where the form is expected to put its green or red
// verdict colour.
QColor textColour(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

} // namespace

// What the labels say, their colours and OK, as the user types.
TEST(frmPassword, StateTable)
{
    EnglishPasswordTexts english;
    struct Case {
        const char* first;
        const char* second;
        const char* result1;
        const char* result2;
        bool ok;
    };
    // The rows pin the rules. The first entry needs at least four characters. The second shows "-"
    // until it is typed into. Matching is case-sensitive ("abcD"), shorter text counts as a
    // mismatch, and spaces and punctuation are allowed. OK is enabled only when both verdicts read
    // "OK".
    const Case cases[] = {
        {"", "", "4 Chars Minimum", "-", false},
        {"abc", "abc", "4 Chars Minimum", "-", false},
        {"abcd", "", "OK", "-", false},
        {"abcd", "abcD", "OK", "Do Not Match", false},
        {"abcd", "abc", "OK", "Do Not Match", false},
        {"abcd", "abcd", "OK", "OK", true},
        {"Pass wd!", "Pass wd!", "OK", "OK", true},
    };
    // One form is reused for every row, so each row must clear both fields first.
    frmPassword form;
    form.show();
    const QColor green(0, 128, 0);
    const QColor red(255, 0, 0);
    // The colour follows the text: in the row "abcd"/"", result1 "OK" must be green and result2
    // "-" must be red, so "-" counts as red too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + std::string(" / ") + c.second);
        // Cleared before typing so the previous row's text doesn't prefix this row's keystrokes.
        form.txtPassword1()->clear();
        form.txtPassword2()->clear();
        // keyClicks sends one key event per character, so the verdicts are checked after the same
        // per-keystroke updates a user would cause.
        QTest::keyClicks(form.txtPassword1(), QString::fromUtf8(c.first));
        QTest::keyClicks(form.txtPassword2(), QString::fromUtf8(c.second));
        EXPECT_EQ(form.lblPasswordResult1()->text(), QString::fromUtf8(c.result1));
        EXPECT_EQ(form.lblPasswordResult2()->text(), QString::fromUtf8(c.result2));
        EXPECT_EQ(textColour(form.lblPasswordResult1()), QString::fromUtf8(c.result1) == "OK" ? green : red);
        EXPECT_EQ(textColour(form.lblPasswordResult2()), QString::fromUtf8(c.result2) == "OK" ? green : red);
        EXPECT_EQ(form.cmdOK()->isEnabled(), c.ok);
    }
    // Hidden unless "Show Text" is ticked.
    EXPECT_EQ(form.txtPassword1()->echoMode(), QLineEdit::Password);
    // A real mouse click toggles the box, and both fields must switch, not only the first one
    // checked above.
    QTest::mouseClick(form.chkShowText(), Qt::LeftButton);
    EXPECT_EQ(form.txtPassword1()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(form.txtPassword2()->echoMode(), QLineEdit::Normal);
}

// Enter in the first entry moves on; in the confirmation it acts as OK once
// the pair is valid. The password comes back only to the caller.
TEST(frmPassword, EnterConfirmsAndCancelReturnsNothing)
{
    EnglishPasswordTexts english;
    {
        // Flags are captured by reference because the steps run inside GetPassword, and the
        // assertions that read them come after it returns.
        bool focusMoved = false;
        bool stayedOpen = false;
        ScopedPasswordRunner runner([&](frmPassword& f) {
            EXPECT_EQ(f.lblMessage()->text(), QStringLiteral("Protect the sheets:"));
            EXPECT_EQ(f.txtPassword1()->echoMode(), QLineEdit::Password);
            f.txtPassword1()->setFocus();
            QTest::keyClicks(f.txtPassword1(), QStringLiteral("secret"));
            // Return in the first field must move focus to the second field rather than accept the
            // dialog.
            QTest::keyClick(f.txtPassword1(), Qt::Key_Return);
            focusMoved = f.focusWidget() == f.txtPassword2();
            // "secreT" differs only in case, so OK stays disabled and the following Return must
            // leave the dialog open.
            QTest::keyClicks(f.txtPassword2(), QStringLiteral("secreT"));
            QTest::keyClick(f.txtPassword2(), Qt::Key_Return);
            stayedOpen = f.isVisible();
            // Backspace drops the capital T and "t" makes the pair match, so this third Return
            // accepts.
            QTest::keyClick(f.txtPassword2(), Qt::Key_Backspace);
            QTest::keyClicks(f.txtPassword2(), QStringLiteral("t"));
            QTest::keyClick(f.txtPassword2(), Qt::Key_Return);
        });
        frmPassword form;
        // Pre-filled so the test can see the output overwritten on success and cleared on cancel.
        QString password = QStringLiteral("before");
        // With false, the show-text box starts unticked, as the Password echo check shows. The
        // second block passes true and finds it ticked.
        EXPECT_TRUE(form.GetPassword(QStringLiteral("Protect the sheets:"), password, false));
        EXPECT_EQ(password, QStringLiteral("secret"));
        EXPECT_TRUE(focusMoved);
        EXPECT_TRUE(stayedOpen);
        // Nothing of it stays in the window.
        EXPECT_TRUE(form.txtPassword1()->text().isEmpty());
        EXPECT_TRUE(form.txtPassword2()->text().isEmpty());
    }
    {
        // Here a valid pair is typed but Cancel is clicked. GetPassword returns false and sets the
        // output to an empty QString instead of leaving "before".
        ScopedPasswordRunner runner([](frmPassword& f) {
            EXPECT_TRUE(f.chkShowText()->isChecked());
            EXPECT_EQ(f.txtPassword1()->echoMode(), QLineEdit::Normal);
            QTest::keyClicks(f.txtPassword1(), QStringLiteral("abcd"));
            QTest::keyClicks(f.txtPassword2(), QStringLiteral("abcd"));
            EXPECT_TRUE(f.cmdOK()->isEnabled());
            QTest::mouseClick(f.cmdCancel(), Qt::LeftButton);
        });
        frmPassword form;
        QString password = QStringLiteral("before");
        EXPECT_FALSE(form.GetPassword(QStringLiteral("m"), password, true));
        EXPECT_EQ(password, QString());
        EXPECT_TRUE(form.txtPassword1()->text().isEmpty());
    }
}

// The dialog as the user sees it, in English and German.
TEST(frmPassword, Pictures)
{
    // The plain table scope is used because the language changes on each iteration.
    test::ScopedTextTables texts;
    InitLanguageStrings();
    for (const auto& [language, name] : {std::pair{9, "password-en.png"}, std::pair{1031, "password-de.png"}}) {
        SCOPED_TRACE(name);
        // The id is set before the form is built and shown, so every caption comes from that
        // language.
        gCurrentLanguageId = language;
        ScopedPasswordRunner runner([&](frmPassword& f) {
            // GetLangString takes a table id and a fallback text. Comparing against it rather than
            // a literal keeps the check valid in both languages.
            EXPECT_EQ(f.windowTitle(), GetLangString(1883, "Password Request"));
            EXPECT_EQ(f.cmdCancel()->text(), GetLangString(56, "Cancel"));
            // Six and three characters leave the first verdict "OK" and the second "Do Not Match",
            // so each picture shows one green and one red verdict.
            QTest::keyClicks(f.txtPassword1(), QStringLiteral("abcdef"));
            QTest::keyClicks(f.txtPassword2(), QStringLiteral("abc"));
            EXPECT_TRUE(f.grab().save(test::TestOutputDir() + QStringLiteral("/") + QString::fromLatin1(name)));
        });
        frmPassword form;
        QString password;
        // OK is never pressed, so the runner's reject makes GetPassword return false.
        EXPECT_FALSE(form.GetPassword(GetLangString(2795, "Please enter a password to protect the Worksheets")
                                          + QStringLiteral(":"),
                                      password, false));
    }
    // The second iteration's id is still set after the loop, so this proves the lookup uses the
    // loaded table rather than the fallback text.
    EXPECT_EQ(GetLangString(1883, "Password Request"), QStringLiteral("Kennwortabfrage"));
}
