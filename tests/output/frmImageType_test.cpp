/*
 * Tests the image output dialog by running GetImageType while the modal runner plays a scripted
 * user. Each case gives four in-out values: file type, resolution, quality and open-after-save. It
 * clicks through the shown form, then checks the return value and the four values afterwards.
 * ScopedImageTypeRunner installs the script for one case and resets the runner when it goes out of
 * scope. A form the script leaves open is rejected, so every call returns. Other tests check that
 * the free GetImageType changes nothing when no dialogs are registered, and save pictures of the
 * form under two language ids.
 */
#include "output/frmImageType.h"

#include "foundation/MlStringModule.h"
#include "output/IOutputDialogs.h"
#include "output/OutputDialogsWidgets.h"
#include "platform/modDialogServicesWidgets.h"
#include "support/ScopedTextTables.h"
#include "support/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace sorvala;

namespace {

// Answers the image output dialog with the steps of one case; the runner goes
// back to the strict default at the end of the scope.
struct ScopedImageTypeRunner {
    // The runner shows the form and runs the steps. It rejects the form if the steps left it open,
    // so the modal call always ends, then returns the form's result the way exec would.
    explicit ScopedImageTypeRunner(std::function<void(frmImageType&)> steps)
    {
        SetModalRunner([steps](QDialog& dialog) {
            auto& form = dynamic_cast<frmImageType&>(dialog);
            form.show();
            steps(form);
            if (form.isVisible())
                form.reject();
            return form.result();
        });
    }
    // Puts back the strict default runner, so a later modal dialog is not answered by this case's
    // steps.
    ~ScopedImageTypeRunner() { SetModalRunner({}); }
};

QStringList listTexts(const QComboBox& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.itemText(i);
    return texts;
}

// This and qualityControlsDisabled are not negations of each other. A mix of enabled and disabled
// controls fails both checks.
bool qualityControlsEnabled(const frmImageType& form)
{
    bool enabled = form.hsbQuality()->isEnabled() && form.txtQuality()->isEnabled();
    for (const QLabel* label : form.QualityLabels())
        enabled = enabled && label->isEnabled();
    return enabled;
}

bool qualityControlsDisabled(const frmImageType& form)
{
    bool disabled = !form.hsbQuality()->isEnabled() && !form.txtQuality()->isEnabled();
    for (const QLabel* label : form.QualityLabels())
        disabled = disabled && !label->isEnabled();
    return disabled;
}

// A click on the option's round button, where a short caption leaves the
// middle of a wide button empty.
void clickOption(QRadioButton* option)
{
    // x = 6 at mid height lands on the round indicator at the button's left edge.
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
}

void choose(QComboBox& list, const QString& text)
{
    // The user steps through the closed list with the arrow keys.
    list.setFocus();
    // Each key press moves one entry toward the target, with the direction taken from comparing
    // indices. When the dialog moves the list back, as it turns 6000 into 4000 while the clipboard
    // is chosen, the text is never reached, and the eight-press guard ends the loop.
    for (int guard = 0; guard < 8 && list.currentText() != text; ++guard)
        QTest::keyClick(&list, list.findText(text) > list.currentIndex() ? Qt::Key_Down : Qt::Key_Up);
}

} // namespace

TEST(frmImageType, StatesFollowTheUsersClicks)
{
    // In values, the user's steps, the expected return value, then the four values expected after
    // the call.
    struct Case {
        const char* what;
        qint32 type, resolution, quality;
        bool open;
        std::function<void(frmImageType&)> steps;
        bool saved;
        qint32 typeOut, resolutionOut, qualityOut;
        bool openOut;
    };
    const Case cases[] = {
        {"no type yet shows JPEG and saves it as 0", -1, 1, 75, true,
         [](frmImageType& f) {
             // A type of -1 checks option 0, JPEG, and Save writes 0 back.
             EXPECT_TRUE(f.optType(0)->isChecked());
             EXPECT_TRUE(qualityControlsEnabled(f));
             EXPECT_TRUE(f.chkOpenAfterSave()->isEnabled());
             QTest::mouseClick(f.cmdSave(), Qt::LeftButton);
         },
         true, 0, 1, 75, true},
        {"resolution 0 offers only the screen, disabled", 4, 0, 75, false,
         [](frmImageType& f) {
             // Resolution 0 leaves only the screen entry and locks the list. Type 4 turns the
             // quality controls off.
             EXPECT_EQ(listTexts(*f.cboResolution()), QStringList{QStringLiteral("Screen")});
             EXPECT_FALSE(f.cboResolution()->isEnabled());
             EXPECT_TRUE(f.optType(4)->isChecked());
             EXPECT_TRUE(qualityControlsDisabled(f));
             QTest::mouseClick(f.cmdSave(), Qt::LeftButton);
         },
         true, 4, 0, 75, false},
        {"the clipboard falls back from 6000 to 4000 points wide", 0, 5, 75, true,
         [](frmImageType& f) {
             // Resolution 5 shows as 6000 points wide among five entries. Choosing the clipboard,
             // option 5, lowers it to 4000, saved as 4, and turns off both Open File After Save
             // and the quality controls.
             EXPECT_EQ(f.cboResolution()->currentText(), QStringLiteral("6000 points wide"));
             EXPECT_EQ(f.cboResolution()->count(), 5);
             EXPECT_TRUE(f.cboResolution()->isEnabled());
             clickOption(f.optType(5));
             EXPECT_EQ(f.cboResolution()->currentText(), QStringLiteral("4000 points wide"));
             EXPECT_FALSE(f.chkOpenAfterSave()->isEnabled());
             EXPECT_TRUE(qualityControlsDisabled(f));
             QTest::mouseClick(f.cmdSave(), Qt::LeftButton);
         },
         true, 5, 4, 75, true},
        {"the clipboard keeps 2000 points wide", 3, 3, 75, true,
         [](frmImageType& f) {
             clickOption(f.optType(5));
             // Resolution 3 is 2000 points wide, which the clipboard keeps.
             EXPECT_EQ(f.cboResolution()->currentText(), QStringLiteral("2000 points wide"));
             QTest::mouseClick(f.cmdSave(), Qt::LeftButton);
         },
         true, 5, 3, 75, true},
        {"the clipboard keeps 4000 points wide", 3, 4, 75, true,
         [](frmImageType& f) {
             clickOption(f.optType(5));
             QTest::mouseClick(f.cmdSave(), Qt::LeftButton);
         },
         true, 5, 4, 75, true},
        {"6000 points wide chosen while the clipboard is chosen falls back", 5, 2, 75, true,
         [](frmImageType& f) {
             choose(*f.cboResolution(), QStringLiteral("6000 points wide"));
             EXPECT_EQ(f.cboResolution()->currentText(), QStringLiteral("4000 points wide"));
             QTest::mouseClick(f.cmdSave(), Qt::LeftButton);
         },
         true, 5, 4, 75, true},
        {"quality 0 shows as 1", 0, 1, 0, true,
         [](frmImageType& f) {
             // Quality is clamped into 1 to 99, so 0 becomes 1 here and 100 becomes 99 below, in
             // both the bar and the text box.
             EXPECT_EQ(f.hsbQuality()->value(), 1);
             EXPECT_EQ(f.txtQuality()->text(), QStringLiteral("1"));
             QTest::mouseClick(f.cmdSave(), Qt::LeftButton);
         },
         true, 0, 1, 1, true},
        {"quality 100 shows as 99", 0, 1, 100, true,
         [](frmImageType& f) {
             EXPECT_EQ(f.hsbQuality()->value(), 99);
             EXPECT_EQ(f.txtQuality()->text(), QStringLiteral("99"));
             QTest::mouseClick(f.cmdSave(), Qt::LeftButton);
         },
         true, 0, 1, 99, true},
        {"the scroll bar moves the quality", 0, 2, 50, true,
         [](frmImageType& f) {
             f.hsbQuality()->setFocus();
             // Home moves the bar to 1, and each single step adds 1, so two steps give 3. The text
             // box and Quality() follow the bar.
             QTest::keyClick(f.hsbQuality(), Qt::Key_Home);
             EXPECT_EQ(f.txtQuality()->text(), QStringLiteral("1"));
             // Two clicks on the arrow at the right end.
             f.hsbQuality()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
             f.hsbQuality()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
             EXPECT_EQ(f.txtQuality()->text(), QStringLiteral("3"));
             EXPECT_EQ(f.Quality(), 3);
             QTest::mouseClick(f.cmdSave(), Qt::LeftButton);
         },
         true, 0, 2, 3, true},
        {"the quality controls only for JPEG", 0, 1, 75, true,
         [](frmImageType& f) {
             // JPEG comes last, so the quality controls are seen enabled only after every other
             // type has turned them off. FileType follows each click, and only the clipboard turns
             // Open File After Save off.
             for (qint32 type : {1, 2, 3, 4, 5, 0}) {
                 SCOPED_TRACE(type);
                 clickOption(f.optType(type));
                 EXPECT_EQ(f.FileType(), type);
                 if (type == 0)
                     EXPECT_TRUE(qualityControlsEnabled(f));
                 else
                     EXPECT_TRUE(qualityControlsDisabled(f));
                 EXPECT_EQ(f.chkOpenAfterSave()->isEnabled(), type != 5);
             }
             clickOption(f.optType(2));
             QTest::mouseClick(f.cmdSave(), Qt::LeftButton);
         },
         true, 2, 1, 75, true},
        {"no type disables Open File After Save", 0, 1, 75, true,
         [](frmImageType& f) {
             // With no type set, UpdateControls turns off both quality and Open File After Save.
             // Clicking an option turns Open File After Save back on.
             f.FileType(-1);
             f.UpdateControls();
             EXPECT_FALSE(f.chkOpenAfterSave()->isEnabled());
             EXPECT_TRUE(qualityControlsDisabled(f));
             clickOption(f.optType(1));
             EXPECT_TRUE(f.chkOpenAfterSave()->isEnabled());
             QTest::mouseClick(f.cmdSave(), Qt::LeftButton);
         },
         true, 1, 1, 75, true},
        {"the check box and the list are taken on Save", 4, 1, 60, true,
         [](frmImageType& f) {
             // The click flips open-after-save from true to false, and 2000 points wide is saved
             // as 3.
             QTest::mouseClick(f.chkOpenAfterSave(), Qt::LeftButton);
             choose(*f.cboResolution(), QStringLiteral("2000 points wide"));
             QTest::mouseClick(f.cmdSave(), Qt::LeftButton);
         },
         true, 4, 3, 60, false},
        {"Cancel after changes keeps all four", 2, 2, 40, false,
         [](frmImageType& f) {
             // All four values are changed, but Cancel returns false and leaves the caller's
             // values as they came in.
             clickOption(f.optType(0));
             QTest::keyClick(f.hsbQuality(), Qt::Key_End);
             QTest::mouseClick(f.chkOpenAfterSave(), Qt::LeftButton);
             choose(*f.cboResolution(), QStringLiteral("6000 points wide"));
             EXPECT_TRUE(f.chkOpenAfterSave()->isChecked());
             QTest::mouseClick(f.cmdCancel(), Qt::LeftButton);
         },
         false, 2, 2, 40, false},
        {"closing by the title bar counts as Save", 2, 2, 40, false,
         [](frmImageType& f) {
             clickOption(f.optType(3));
             // Closing the form returns true and takes the chosen option 3, with the other values
             // unchanged.
             f.close();
         },
         true, 3, 2, 40, false},
        {"a type out of range selects no option", 9, 1, 75, true,
         [](frmImageType& f) {
             // Type 9 checks none of the six options and is saved back unchanged.
             for (qint32 i = 0; i < 6; ++i)
                 EXPECT_FALSE(f.optType(i)->isChecked()) << i;
             QTest::mouseClick(f.cmdSave(), Qt::LeftButton);
         },
         true, 9, 1, 75, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedImageTypeRunner runner(c.steps);
        // Copies of the in values, because GetImageType writes through its references.
        qint32 type = c.type;
        qint32 resolution = c.resolution;
        qint32 quality = c.quality;
        bool open = c.open;
        OutputDialogsWidgets dialogs;
        EXPECT_EQ(dialogs.GetImageType(type, resolution, quality, open), c.saved);
        EXPECT_EQ(type, c.typeOut);
        EXPECT_EQ(resolution, c.resolutionOut);
        EXPECT_EQ(quality, c.qualityOut);
        EXPECT_EQ(open, c.openOut);
    }
}

TEST(frmImageType, UnregisteredDialogsExportNothing)
{
    // With no dialogs registered, the free GetImageType returns false and leaves all four values
    // as they were.
    SetOutputDialogs(nullptr);
    qint32 type = 2, resolution = 3, quality = 50;
    bool open = true;
    EXPECT_FALSE(GetImageType(type, resolution, quality, open));
    EXPECT_EQ(type, 2);
    EXPECT_EQ(resolution, 3);
    EXPECT_EQ(quality, 50);
    EXPECT_TRUE(open);
}

// The dialog as the user sees it, in English and with the German texts chosen:
// its texts are fixed English either way.
TEST(frmImageType, PicturesForReview)
{
    // The text tables stay in place for both passes of the loop.
    test::ScopedTextTables texts;
    for (const auto& [language, name] : {std::pair{9, "image-type.png"}, std::pair{1031, "image-type-de.png"}}) {
        SCOPED_TRACE(name);
        // Changing the language id leaves the title, the Save caption and the clipboard caption in
        // English.
        gCurrentLanguageId = language;
        QString title;
        ScopedImageTypeRunner runner([&](frmImageType& f) {
            title = f.windowTitle();
            EXPECT_EQ(f.cmdSave()->text(), QStringLiteral("Save"));
            EXPECT_EQ(f.optType(5)->text(), QStringLiteral("Clipboard - for pasting directly into application"));
            EXPECT_TRUE(f.grab().save(test::TestOutputDir() + QStringLiteral("/") + QString::fromLatin1(name)));
            QTest::mouseClick(f.cmdCancel(), Qt::LeftButton);
        });
        qint32 type = 0, resolution = 3, quality = 75;
        bool open = true;
        frmImageType form;
        // GetImageType on the form itself still runs through the modal runner, whose Cancel click
        // makes it return false.
        EXPECT_FALSE(form.GetImageType(type, resolution, quality, open));
        EXPECT_EQ(title, QStringLiteral("Image Output Type"));
    }
}
