/*
 * Tests the ctrlTextBox placeholder rules. An empty or blank value shows PlaceholderText in grey
 * on a tinted background; focusing clears the shown text on white, and leaving with nothing typed
 * brings the placeholder back. Changed comes only from typing, never from setting Text in code or
 * from the placeholder swap. TextBoxRig sends focus events straight to the inner line edit and
 * counts Changed, so no window has to be shown or focused.
 */
#include "ui/ctrlTextBox.h"

#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {
struct TextBoxRig {
    ctrlTextBox box;
    int changes = 0;
    TextBoxRig()
    {
        QObject::connect(&box, &ctrlTextBox::Changed, [this] { ++changes; });
        // A fixed size so the grab below samples a known point.
        box.resize(200, 21);
    }
    void FocusIn()
    {
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(box.TextBox(), &in);
    }
    void FocusOut()
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box.TextBox(), &out);
    }
};
} // namespace

TEST(ctrlTextBox, PlaceholderColoursAndText)
{
    TextBoxRig rig;
    EXPECT_TRUE(rig.box.Text().isEmpty());
    EXPECT_EQ(rig.box.TextBox()->text(), ctrlTextBox::PlaceholderText());
    EXPECT_EQ(rig.box.TextBox()->palette().color(QPalette::Text), QColor(166, 162, 156));
    EXPECT_EQ(rig.box.TextBox()->palette().color(QPalette::Base), QColor(236, 232, 226));
    // Looked at: the box's background inside its frame has the placeholder colour.
    const QImage shot = rig.box.grab().toImage();
    // The point (4, 10) lies inside the frame, left of any text.
    EXPECT_EQ(shot.pixelColor(4, 10), QColor(236, 232, 226));

    // A blank value counts as empty for display: the placeholder shows while Text still returns
    // the spaces, and setting it in code raises no Changed.
    rig.box.Text(QStringLiteral("   "));
    EXPECT_EQ(rig.box.TextBox()->text(), ctrlTextBox::PlaceholderText());
    EXPECT_EQ(rig.box.Text(), QStringLiteral("   "));
    EXPECT_EQ(rig.changes, 0);
}

TEST(ctrlTextBox, FocusEmptiesAndRestoresWithoutChanged)
{
    TextBoxRig rig;
    rig.FocusIn();
    EXPECT_TRUE(rig.box.TextBox()->text().isEmpty());
    EXPECT_EQ(rig.box.TextBox()->palette().color(QPalette::Base), QColor(255, 255, 255));
    rig.FocusOut();
    EXPECT_EQ(rig.box.TextBox()->text(), ctrlTextBox::PlaceholderText());
    EXPECT_EQ(rig.changes, 0);

    // Typing leaves the automatic state; emptying and leaving returns to it.
    rig.FocusIn();
    QTest::keyClicks(rig.box.TextBox(), QStringLiteral("Load"));
    EXPECT_EQ(rig.box.Text(), QStringLiteral("Load"));
    // One Changed per typed character.
    EXPECT_EQ(rig.changes, 4);
    rig.FocusOut();
    EXPECT_EQ(rig.box.TextBox()->text(), QStringLiteral("Load"));
    rig.box.TextBox()->selectAll();
    QTest::keyClick(rig.box.TextBox(), Qt::Key_Backspace);
    EXPECT_TRUE(rig.box.Text().isEmpty());
    rig.FocusOut();
    EXPECT_EQ(rig.box.TextBox()->text(), ctrlTextBox::PlaceholderText());
}

TEST(ctrlTextBox, TypingThePlaceholderChangesNothing)
{
    TextBoxRig rig;
    rig.box.Text(QStringLiteral("old"));
    // Putting the placeholder itself into the line edit is not taken as typing, so the stored text
    // and the count stay as they were.
    rig.box.TextBox()->setText(ctrlTextBox::PlaceholderText());
    EXPECT_EQ(rig.box.Text(), QStringLiteral("old"));
    EXPECT_EQ(rig.changes, 0);
}

TEST(ctrlTextBox, AlignmentWaitsForTheNextRefresh)
{
    TextBoxRig rig;
    rig.box.Text(QStringLiteral("Axis"));
    EXPECT_TRUE(rig.box.TextBox()->alignment() & Qt::AlignLeft);
    // TextAlign is only stored. The line edit picks it up at the next refresh, here a focus in or
    // a Text call; 2 centres and 1 aligns right.
    rig.box.TextAlign(2);
    EXPECT_TRUE(rig.box.TextBox()->alignment() & Qt::AlignLeft);
    rig.FocusIn();
    EXPECT_TRUE(rig.box.TextBox()->alignment() & Qt::AlignHCenter);
    rig.box.TextAlign(1);
    rig.box.Text(QStringLiteral("Axis"));
    EXPECT_TRUE(rig.box.TextBox()->alignment() & Qt::AlignRight);
}

TEST(ctrlTextBox, NotAutomaticShowsAnEmptyBoxKeepingTheColours)
{
    TextBoxRig rig;
    // With the automatic state off, an empty value shows an empty box, yet the tinted background
    // stays.
    rig.box.IsAutoTextBox(false);
    rig.box.Text(QString());
    EXPECT_TRUE(rig.box.TextBox()->text().isEmpty());
    EXPECT_EQ(rig.box.TextBox()->palette().color(QPalette::Base), QColor(236, 232, 226));
}

TEST(ctrlTextBox, HostKeepsACharacterOutAndSeesTheKeys)
{
    TextBoxRig rig;
    rig.FocusIn();
    qint16 lastDown = -1;
    qint16 lastShift = -1;
    qint16 lastUp = -1;
    QObject::connect(&rig.box, &ctrlTextBox::KeyDown, [&](qint16& code, qint16& shift) {
        lastDown = code;
        lastShift = shift;
    });
    QObject::connect(&rig.box, &ctrlTextBox::KeyUp, [&](qint16& code, qint16&) { lastUp = code; });
    // The KeyPress handler changes the character through its reference: 0 drops it, another code
    // replaces it.
    QObject::connect(&rig.box, &ctrlTextBox::KeyPress, [](qint16& ch) {
        if (ch == u'x')
            ch = 0; // kept out
        else if (ch == u'a')
            ch = u'A'; // typed as another character
    });
    QTest::keyClicks(rig.box.TextBox(), QStringLiteral("axb"));
    EXPECT_EQ(rig.box.Text(), QStringLiteral("Ab"));
    // 66 is Qt::Key_B, the last key sent, reported on both key down and key up.
    EXPECT_EQ(lastDown, 66);
    EXPECT_EQ(lastUp, 66);
    QTest::keyClick(rig.box.TextBox(), 'C', Qt::ShiftModifier);
    // A held Shift is reported as 1 in the shift argument.
    EXPECT_EQ(lastShift, 1);
    EXPECT_EQ(rig.box.Text(), QStringLiteral("AbC"));
}
