// The report comment dialog: what each ending returns and leaves in the
// comment, the question before changes are dropped, and its layout.
#include "DataDialogsTestSupport.h"
#include "dialogs/GraphDialogsWidgets.h"
#include "dialogs/frmUserComments.h"
#include "support/ScopedSettingsFolder.h"
#include "support/TestResponders.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QPushButton>
#include <QTest>

using namespace sorvala;
using namespace sorvala::test;
using namespace sorvala::test::datadialogs;

namespace {

// Shared by every test below: a settings folder, a script run in place of each modal dialog, and a
// responder that answers message boxes and counts the ones shown.
class UserComments : public ::testing::Test {
protected:
    ScopedSettingsFolder settings;
    ModalScript modal;
    ScopedMessageBoxResponder boxes;
};

} // namespace

TEST_F(UserComments, EachEndingReturnsTheTextItLeaves)
{
    // How the dialog is ended: OK button, Cancel answered Yes, Cancel answered No and then closed
    // and answered Yes, or the window's close box.
    enum Ending { OK, CancelYes, CancelNoThenYes, CloseBox };
    struct Case {
        const char* name;
        const char* initial;
        // When set, the box is first altered, so it is always edited, and then left holding
        // exactly this text.
        const char* typed; // nullptr: nothing typed; else the box's final text
        Ending ending;
        // The value EditComment must return.
        bool result;
        const char* comment;
        // How many message boxes the case may show; the question before changes are dropped counts
        // as one.
        int questions;
    };
    // Only a final text that differs from the initial one returns true. A case change alone
    // counts, as in "Lot 7" to "lot 7". Typing back to "Lot 7" and closing asks nothing.
    const Case cases[] = {
        {"OK without typing", "Lot 7", nullptr, OK, false, "Lot 7", 0},
        {"OK with one letter's case changed", "Lot 7", "lot 7", OK, true, "lot 7", 0},
        {"OK with a line break", "Lot 7", "Lot 7\nsieved", OK, true, "Lot 7\nsieved", 0},
        {"empty in, empty out", "", "", OK, false, "", 0},
        {"typed back to the start, close box", "Lot 7", "Lot 7", CloseBox, false, "Lot 7", 0},
        {"changed, Cancel, Yes", "Lot 7", "Lot 8", CancelYes, false, "Lot 7", 1},
        {"changed, Cancel, No stays, then Yes", "Lot 7", "Lot 8", CancelNoThenYes, false, "Lot 7", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The responder keeps boxes from earlier cases, so this count is subtracted later to get
        // only this case's questions.
        const qsizetype asked = boxes->ShownBoxes().size();
        bool stayed = false;
        modal.script = [&](QDialog& d) {
            auto& form = static_cast<frmUserComments&>(d);
            d.show();
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Enter User Comment"));
            EXPECT_EQ(form.TextBox()->toPlainText(), QString::fromUtf8(c.initial));
            if (c.typed) {
                // Typed as a user does: first something else, then the final text.
                form.TextBox()->selectAll();
                // Typing "x" over everything and then deleting it edits the box even when the
                // final text equals the initial one.
                QTest::keyClicks(form.TextBox(), QStringLiteral("x"));
                form.TextBox()->selectAll();
                QTest::keyClick(form.TextBox(), Qt::Key_Delete);
                // A line break is typed as Return between lines, so "Lot 7\nsieved" becomes "Lot
                // 7", Return, "sieved".
                const QStringList lines = QString::fromUtf8(c.typed).split(u'\n');
                for (qsizetype i = 0; i < lines.size(); ++i) {
                    if (i > 0)
                        QTest::keyClick(form.TextBox(), Qt::Key_Return);
                    QTest::keyClicks(form.TextBox(), lines[i]);
                }
            }
            switch (c.ending) {
            case OK: Press(d, "cmdOK"); break;
            case CloseBox: d.close(); break;
            case CancelYes:
                boxes->Expect(QStringLiteral("loose the changes"), vbYes);
                Press(d, "cmdCancel");
                break;
            case CancelNoThenYes:
                boxes->Expect(QStringLiteral("loose the changes"), vbNo);
                Press(d, "cmdCancel");
                // After No the dialog must still be shown and still hold the typed text.
                stayed = d.isVisible() && form.TextBox()->toPlainText() == QString::fromUtf8(c.typed);
                boxes->Expect(QStringLiteral("loose the changes"), vbYes);
                // Closing with changes still there asks a second time; this Yes ends it, giving
                // two questions.
                d.close();
                break;
            }
        };
        QString comment = QString::fromUtf8(c.initial);
        EXPECT_EQ(frmUserComments::EditComment(comment), c.result);
        EXPECT_EQ(comment, QString::fromUtf8(c.comment));
        EXPECT_EQ(boxes->ShownBoxes().size() - asked, c.questions);
        EXPECT_EQ(stayed, c.ending == CancelNoThenYes);
    }
}

TEST_F(UserComments, TheReportsEditCommentOpensItOverTheOwnerAndPicture)
{
    QWidget owner;
    owner.resize(900, 700);
    owner.show();
    // The widgets object is given a function that returns the owner, and the dialog must use that
    // owner as its parent.
    GraphDialogsWidgets dialogs([&owner] { return &owner; });
    modal.script = [&](QDialog& d) {
        auto& form = static_cast<frmUserComments&>(d);
        EXPECT_EQ(d.parentWidget(), &owner);
        d.resize(400, 200);
        SavePicture(d, QStringLiteral("dlg-comment"));
        // Centred on its owner when opened.
        EXPECT_LE((d.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
        // The box fills the width; Cancel at its right edge under it, OK left of Cancel.
        const QRect box = form.TextBox()->geometry();
        EXPECT_EQ(form.CancelButton()->geometry().right(), box.right());
        // bottom() is the last pixel row inside the box, hence the +1; Cancel starts 8 pixels
        // below the box.
        EXPECT_EQ(form.CancelButton()->y(), box.bottom() + 1 + 8);
        // The same +1 for right(); 6 pixels lie between OK and Cancel.
        EXPECT_EQ(form.OKButton()->geometry().right() + 1 + 6, form.CancelButton()->x());
        d.resize(500, 300);
        // Checked after a resize, so the box width must follow the dialog and stay 8 pixels
        // narrower.
        EXPECT_EQ(form.TextBox()->width(), d.width() - 8);
        form.TextBox()->moveCursor(QTextCursor::End);
        // Typed at the end of the text, so the comment becomes "Lot 7 (sieved)".
        QTest::keyClicks(form.TextBox(), QStringLiteral(" (sieved)"));
        Press(d, "cmdOK");
    };
    QString comment = QStringLiteral("Lot 7");
    EXPECT_TRUE(dialogs.EditUserComment(comment));
    // modal.names lists the dialogs run modally; only this one may open.
    EXPECT_EQ(modal.names, QStringList({"frmUserComments"}));
    EXPECT_EQ(comment, QStringLiteral("Lot 7 (sieved)"));
}
