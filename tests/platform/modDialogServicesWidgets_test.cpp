#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"
#include "foundation/MlStringModule.h"
#include "support/ScopedTextTables.h"
#include "support/TestResponders.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QScreen>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {
// The program's own dialog services for the scope; the strict test responders after.
class ScopedWidgetDialogServices {
public:
    ScopedWidgetDialogServices() { InstallWidgetDialogServices(); }
    ~ScopedWidgetDialogServices()
    {
        SetModalRunner({});
        test::InstallStrictResponders();
    }
};

QStringList shownLabelTexts(QDialog& dialog)
{
    QStringList texts;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            texts << label->text() + (label->textFormat() == Qt::PlainText ? QStringLiteral(" [plain]") : QString());
    }
    return texts;
}
} // namespace

// A prompt that looks like markup (a material name, a path) is shown as it is.
TEST(modDialogServicesWidgets, PromptsAreShownAsPlainText)
{
    ScopedWidgetDialogServices services;
    const QString prompt = QStringLiteral("<b>Material</b> <img src=\"x.png\">");
    QStringList seen;
    SetModalRunner([&](QDialog& dialog) {
        seen = shownLabelTexts(dialog);
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            box->button(QMessageBox::No)->click();
            return box->result();
        }
        dialog.accept();
        return dialog.result();
    });
    EXPECT_EQ(MsgBox(prompt, vbYesNo | vbQuestion, QStringLiteral("Title")), vbNo);
    EXPECT_TRUE(seen.contains(prompt + QStringLiteral(" [plain]"))) << seen.join(u'|').toStdString();

    seen.clear();
    QString answer;
    EXPECT_TRUE(InputBox(prompt, QStringLiteral("Title"), QStringLiteral("typed"), answer));
    EXPECT_EQ(answer, QStringLiteral("typed"));
    EXPECT_TRUE(seen.contains(prompt + QStringLiteral(" [plain]"))) << seen.join(u'|').toStdString();
}

// The buttons of message and input boxes speak the user's language where the
// program's tables hold their words (Yes and No keep their access keys).
TEST(modDialogServicesWidgets, ButtonsSpeakTheUsersLanguage)
{
    ScopedWidgetDialogServices services;
    test::ScopedTextTables texts;
    InitLanguageStrings();
    struct Case {
        qint32 language;
        qint32 style;
        QStringList buttons;
    };
    const Case cases[] = {
        {1031, vbYesNoCancel, {"&Ja", "&Nein", "Abbrechen"}},
        {1031, vbOKCancel, {"OK", "Abbrechen"}},
        {3082, vbOKOnly, {"Aceptar"}},
        {1036, vbYesNo, {"&Oui", "&Non"}},
        {9, vbYesNoCancel, {"&Yes", "&No", "Cancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SCOPED_TRACE(c.style);
        gCurrentLanguageId = c.language;
        QStringList shown;
        SetModalRunner([&](QDialog& dialog) {
            for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
                shown << button->text();
            dialog.reject();
            return dialog.result();
        });
        MsgBox(QStringLiteral("Question"), c.style, QStringLiteral("Title"));
        shown.sort();
        QStringList expected = c.buttons;
        expected.sort();
        EXPECT_EQ(shown, expected);
    }
    gCurrentLanguageId = 1031;
    QStringList shown;
    SetModalRunner([&](QDialog& dialog) {
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            shown << button->text();
        dialog.reject();
        return dialog.result();
    });
    QString answer;
    InputBox(QStringLiteral("Name"), QStringLiteral("Title"), QString(), answer);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"Abbrechen", "OK"}));
}

// The default runner of the test programs answers a dialog that no test answers:
// it is rejected at once (and the test fails, which this test takes back).
TEST(modDialogServicesWidgets, AnUnansweredDialogNeverWaits)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Nobody answers"));
    int result = -1;
    EXPECT_NONFATAL_FAILURE(result = RunModal(dialog), "Nobody answers");
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

// The input box (the tab rename's) leaves room for its whole title as a window
// manager draws it: in the title-bar font, bold, which may be larger than the
// program's, beside the icon and caption buttons; a title of any length keeps
// the box on the screen.
TEST(modDialogServicesWidgets, TheInputBoxLeavesRoomForItsWholeTitle)
{
    ScopedWidgetDialogServices services;
    const QFont titleBarBefore = QApplication::font("QMdiSubWindowTitleBar");
    QFont titleBar = QApplication::font();
    titleBar.setPointSizeF(titleBar.pointSizeF() * 1.5);
    QApplication::setFont(titleBar, "QMdiSubWindowTitleBar");
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const int screenWidth = screen->availableGeometry().width();
    struct Case {
        const char* label;
        QString title;
    };
    const Case cases[] = {
        {"no session", QStringLiteral("Velmora Technology - Sorvala v4")},
        {"a session open", QStringLiteral("Velmora Technology - Sorvala v4 - [s1.sv4]")},
        {"a long session name", QStringLiteral("Velmora Technology - Sorvala v4 - [")
                                    + QStringLiteral("Lactose monohydrate ").repeated(12) + QStringLiteral(".sv4]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        int width = 0;
        QString shownTitle;
        SetModalRunner([&](QDialog& dialog) {
            shownTitle = dialog.windowTitle();
            // The box is never narrower than its layout's least size.
            width = dialog.minimumSizeHint().width();
            dialog.reject();
            return dialog.result();
        });
        QString answer;
        InputBox(QStringLiteral("Enter a new name for this Tab:"), c.title, QStringLiteral("P"), answer);
        EXPECT_EQ(shownTitle, c.title);
        QFont bold = titleBar;
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        // The title and an icon and three buttons as wide as the bar is high.
        const int needed = metrics.horizontalAdvance(c.title) + 4 * (metrics.height() + 6);
        EXPECT_GE(width, std::min(needed, screenWidth - 32));
        EXPECT_LE(width, screenWidth);
    }
    QApplication::setFont(titleBarBefore, "QMdiSubWindowTitleBar");
}
