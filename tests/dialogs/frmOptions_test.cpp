// The options dialog driven offscreen over a session of builder files, with the
// settings file in the test's own folder: the frame (changed state, closing,
// one write per save, notifications), and each page's loading, edits and save.
#include "DataDialogsTestSupport.h"
#include "dialogs/frmOptions.h"
#include "dialogs/frmSeriesColours.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "model/DataGroupTestSupport.h"
#include "support/ScopedLocale.h"
#include "support/ShearCellFile.h"
#include "support/TestResponders.h"
#include "ui/modGeneralWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <pugixml.hpp>

using namespace sorvala;
using namespace sorvala::test;
using namespace sorvala::test::datadialogs;

namespace {

// Records a failure naming the control when it is absent, but still returns null, so the failure
// is reported before any dereference.
template <class T>
T* Control(QWidget& form, const QString& name)
{
    auto* control = form.findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name.toStdString();
    return control;
}

// Returns an empty array when the file cannot be opened, so an empty result means missing or
// unreadable.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the Active group. It defaults to WindowText for label captions; QPalette::Text is passed
// for a line edit's typed text.
QColor ShownColour(const QWidget& widget, QPalette::ColorRole role = QPalette::WindowText)
{
    return widget.palette().color(QPalette::Active, role);
}

// Sends a FocusOut straight to the box, so its on-leave handling runs without moving real focus.
void LeaveBox(QLineEdit& box)
{
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&box, &out);
}

// Selects everything first, so the typed text replaces the box's contents.
void TypeInto(QLineEdit& box, const QString& text)
{
    box.selectAll();
    QTest::keyClicks(&box, text);
}

class OptionsDialog : public GroupSession {
protected:
    void SetUp() override
    {
        GroupSession::SetUp();
        ASSERT_TRUE(App().Opts().Options_Load());
        // The settings file name is captured after loading. SetUp then requires the file to be
        // non-empty, so byte comparisons have a real baseline.
        settingsFile = App().Opts().SettingsFileName();
        ASSERT_FALSE(FileBytes(settingsFile).isEmpty());
    }

    struct Result {
        // Starts true so a test can see FormShow clear it; a Cancel is expected to leave it false.
        bool indexOverviewChanged = true;
        bool saved = false;
    };
    // Opens the dialog; the script drives it and closes it.
    Result Show(const std::function<void(frmOptions&)>& script)
    {
        // The cast assumes the only dialog reaching this script is frmOptions. The palette test
        // installs its own script to handle a second kind.
        modal.script = [script](QDialog& d) { script(static_cast<frmOptions&>(d)); };
        Result result;
        // FormShow reports through the two out parameters, whether overview indexes changed and
        // whether options were saved.
        frmOptions::FormShow(result.indexOverviewChanged, result.saved, nullptr);
        return result;
    }
    // Opens the dialog, lets the edit run and saves.
    Result EditAndSave(const std::function<void(frmOptions&)>& edit)
    {
        return Show([edit](frmOptions& form) {
            edit(form);
            Press(form, "cmdClose");
        });
    }
    // A line-graph group of the session whose flags show the notifications.
    clsGraph* ImportedGraph()
    {
        // Imports one program file into group 0. A null return means the import produced no group.
        Import({{QStringLiteral("a"), ProgramFile(QStringLiteral("Flow"), 2)}});
        return Group(0) ? Group(0)->GetMainGraph() : nullptr;
    }

    ModalScript modal;
    ScopedMessageBoxResponder boxes;
    QString settingsFile;
};

} // namespace

TEST_F(OptionsDialog, CancelWritesNothingAndASaveWritesOnce)
{
    // The file bytes and the write counter together show that a Cancel neither rewrites the file
    // nor counts a write.
    const QByteArray before = FileBytes(settingsFile);
    const qint32 writes = App().Opts().SettingsWriteCount();
    // Reused before and after a save, to show that an earlier save does not make a later Cancel
    // write.
    const auto cancel = [&] {
        const Result r = Show([](frmOptions& form) {
            Control<QCheckBox>(form, "chkSOShowSplash")->click();
            Control<QComboBox>(form, "cmbUUnitsDisplay")->setCurrentIndex(4);
            Press(form, "cmdCancel");
        });
        EXPECT_FALSE(r.saved);
        EXPECT_FALSE(r.indexOverviewChanged);
    };
    cancel();
    EXPECT_EQ(FileBytes(settingsFile), before);
    EXPECT_EQ(App().Opts().SettingsWriteCount(), writes);

    // Many options changed: still one write.
    const bool splash = App().Opts().Startup_ShowSplash();
    // Four check boxes, two lists and a radio button are changed, yet the save must raise the
    // write counter by exactly one.
    const Result saved = EditAndSave([](frmOptions& form) {
        for (const char* box : {"chkSOShowSplash", "chkAutoCreate_ReportTab", "chkLineGraphAddTitle",
                                "chkTable_IncludeFirstPoint"})
            Control<QCheckBox>(form, box)->click();
        Control<QComboBox>(form, "cmbUUnitsDisplay")->setCurrentIndex(4);
        Control<QComboBox>(form, "cmbUBulkDensity")->setCurrentIndex(2);
        Control<QRadioButton>(form, "optGraphLegendStyle1")->click();
    });
    EXPECT_TRUE(saved.saved);
    EXPECT_FALSE(saved.indexOverviewChanged);
    EXPECT_EQ(App().Opts().SettingsWriteCount(), writes + 1);
    EXPECT_EQ(App().Opts().Startup_ShowSplash(), !splash);
    EXPECT_EQ(App().Opts().Display_UnitsDisplayType(), 4);
    EXPECT_EQ(App().Opts().Display_UnitsBulkDensity(), 2);
    EXPECT_EQ(App().Opts().GraphLegendDefaultStyle(), 1);
    EXPECT_TRUE(App().Opts().GraphAutoAddTitle());
    const QByteArray after = FileBytes(settingsFile);
    EXPECT_NE(after, before);

    // Cancel after an earlier save still writes nothing.
    cancel();
    EXPECT_EQ(FileBytes(settingsFile), after);
    EXPECT_EQ(App().Opts().SettingsWriteCount(), writes + 1);
    // Three dialogs opened: Cancel, save, Cancel.
    EXPECT_EQ(modal.opened, 3);
}

TEST_F(OptionsDialog, TheChangedStateAndTheCloseBox)
{
    // Unchanged: the close box closes at once, nothing asked.
    Result r = Show([](frmOptions& form) {
        // Unchanged, the saving button stays disabled, and close() returns true without asking
        // anything.
        EXPECT_FALSE(form.Changed());
        EXPECT_FALSE(Control<QPushButton>(form, "cmdClose")->isEnabled());
        form.show();
        EXPECT_TRUE(form.close());
    });
    EXPECT_FALSE(r.saved);
    EXPECT_TRUE(boxes->ShownBoxes().isEmpty());

    // A tick and an untick count as an edit; No and Cancel keep the dialog
    // with its edits, Yes closes it without saving.
    const QByteArray before = FileBytes(settingsFile);
    // Answers queue in order: the first close gets No, the second Cancel, the third Yes.
    const QString question = QStringLiteral("Are you sure you want to lose the changes you have made?");
    boxes->Expect(question, vbNo);
    boxes->Expect(question, vbCancel);
    boxes->Expect(question, vbYes);
    r = Show([](frmOptions& form) {
        QCheckBox* box = Control<QCheckBox>(form, "chkAutoShowNewGraphs");
        // Ticking and unticking returns the box to its stored value, but the dialog still counts
        // as changed, so changes are tracked by edit, not by value.
        box->click();
        box->click();
        EXPECT_TRUE(form.Changed());
        EXPECT_TRUE(Control<QPushButton>(form, "cmdClose")->isEnabled());
        form.show();
        // No refuses the close, keeping the form visible with its edits.
        EXPECT_FALSE(form.close());
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(form.close());
        EXPECT_TRUE(form.Changed());
        // Only Yes closes, and nothing is saved, so the file bytes stay as before.
        EXPECT_TRUE(form.close());
    });
    EXPECT_FALSE(r.saved);
    ASSERT_EQ(boxes->ShownBoxes().size(), 3);
    EXPECT_EQ(boxes->ShownBoxes()[0].style, vbYesNoCancel | vbQuestion);
    EXPECT_EQ(FileBytes(settingsFile), before);
}

TEST_F(OptionsDialog, ATabShowsItsPageOnly)
{
    Show([](frmOptions& form) {
        // The form must be shown before isVisible can report which page is displayed.
        form.show();
        QApplication::processEvents();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(form.Page(i)->isVisible(), i == 0) << i;
        QTabBar* tabs = form.Tabs();
        // The click goes to the centre of tab 2's own rectangle, as a user's would.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(form.Page(i)->isVisible(), i == 2) << i;
        // Showing a page is no edit.
        EXPECT_FALSE(form.Changed());
        Press(form, "cmdCancel");
    });
}

TEST_F(OptionsDialog, UnitsChangesNotifyTheGroupsOnlyWhenChanged)
{
    clsGraph* graph = ImportedGraph();
    ASSERT_NE(graph, nullptr);
    struct Case {
        const char* name;
        const char* list;
        qint32 entry;  // -1: the list is left alone
        bool notified;
    };
    const Case cases[] = {
        {"nothing changed", "cmbUUnitsDisplay", -1, false},
        {"same style chosen again", "cmbUUnitsDisplay", 0, false},
        {"units style", "cmbUUnitsDisplay", 2, true},
        {"bulk density", "cmbUBulkDensity", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both stored unit values and the graph's flag 16 are reset, so every case starts from the
        // same state.
        App().Opts().Display_UnitsDisplayType(0);
        App().Opts().Display_UnitsBulkDensity(0);
        graph->SetupChanged(16, false);
        EditAndSave([&](frmOptions& form) {
            // This click makes the dialog changed, so cmdClose can save even in the "nothing
            // changed" case.
            Control<QCheckBox>(form, "chkSOShowFileImport")->click();
            if (c.entry >= 0)
                Control<QComboBox>(form, c.list)->setCurrentIndex(c.entry);
        });
        // The flag is raised only when the chosen entry differs from the stored value; picking
        // entry 0 again over a stored 0 raises nothing.
        EXPECT_EQ(graph->SetupChanged(16), c.notified);
    }
    // The last case stored bulk density entry 1.
    EXPECT_EQ(App().Opts().Display_UnitsBulkDensity(), 1);
}

TEST_F(OptionsDialog, AStoredValueWithoutAnEntryIsKept)
{
    // Three stored values that none of the lists' entries carries.
    App().Opts().Display_UnitsDisplayType(9);
    App().Opts().SC_PS_DerivedFrom(7);
    App().Opts().Graph_DefaultSeriesBy(40);
    EditAndSave([](frmOptions& form) {
        for (const char* list : {"cmbUUnitsDisplay", "cmbSC_PreShearsDerivedFrom", "cmbSeriesByDefault"})
            EXPECT_EQ(Control<QComboBox>(form, list)->currentIndex(), -1) << list;
        Control<QCheckBox>(form, "chkSOShowFileImport")->click();
    });
    // The save keeps each unmatched value instead of writing back an empty choice.
    EXPECT_EQ(App().Opts().Display_UnitsDisplayType(), 9);
    EXPECT_EQ(App().Opts().SC_PS_DerivedFrom(), 7);
    EXPECT_EQ(App().Opts().Graph_DefaultSeriesBy(), 40);
}

TEST_F(OptionsDialog, GeneralListsAndTheirEntries)
{
    Show([](frmOptions& form) {
        QComboBox* units = Control<QComboBox>(form, "cmbUUnitsDisplay");
        const QStringList expected{"Value Description, Units",   "Value Description Units",
                                   "Value Description (Units)",  "Value Description [Units]",
                                   "Value Description - Units",  "Value Description /Units",
                                   "Value Description /(Units)", "Value Description /[Units]"};
        ASSERT_EQ(units->count(), expected.size());
        for (int i = 0; i < units->count(); ++i) {
            EXPECT_EQ(units->itemText(i), expected[i]);
            // Each entry's item data equals its position, so the stored value is the index chosen.
            EXPECT_EQ(units->itemData(i).toInt(), i);
        }
        QComboBox* bulk = Control<QComboBox>(form, "cmbUBulkDensity");
        ASSERT_EQ(bulk->count(), 3);
        EXPECT_EQ(bulk->itemText(2), QString::fromUtf8("g/cm\u00B3"));
        Press(form, "cmdCancel");
    });
}

TEST_F(OptionsDialog, PaperSizesInTheUsersLocale)
{
    // German number formatting is in force for this test, so decimals are shown with a comma.
    ScopedLocale german(QLocale::German, QLocale::Germany);
    // Paper type 1 shows as A4. Its fixed size fills the greyed boxes with one decimal, 297,0 by
    // 210,0.
    App().Opts().Display_PaperTypeIndex(1);
    const float customWidth = App().Opts().Display_CustomPaperWidth();
    const float customHeight = App().Opts().Display_CustomPaperHeight();
    // A4: shown greyed in the user's locale; saving leaves the custom size.
    EditAndSave([](frmOptions& form) {
        EXPECT_EQ(Control<QComboBox>(form, "cmbPaperSize")->currentText(), QStringLiteral("A4"));
        QLineEdit* width = Control<QLineEdit>(form, "txtPaperWidth");
        QLineEdit* height = Control<QLineEdit>(form, "txtPaperHeight");
        EXPECT_EQ(width->text(), QStringLiteral("297,0"));
        EXPECT_EQ(height->text(), QStringLiteral("210,0"));
        for (const char* name : {"txtPaperWidth", "txtPaperHeight", "lbl2", "lbl3", "lbl4", "lbl5"})
            EXPECT_FALSE(Control<QWidget>(form, name)->isEnabled()) << name;
        EXPECT_EQ(Control<QLabel>(form, "lblPaperDims")->text(), QStringLiteral("(Range: 100 mm  to  800 mm)"));
        Control<QCheckBox>(form, "chkSOShowFileImport")->click();
    });
    // Saving with A4 chosen leaves the custom width and height untouched.
    EXPECT_EQ(App().Opts().Display_CustomPaperWidth(), customWidth);
    EXPECT_EQ(App().Opts().Display_CustomPaperHeight(), customHeight);
    EXPECT_EQ(App().Opts().Display_PaperTypeIndex(), 1);

    // Custom: the boxes open up; red for letters, black for a number; the
    // size is limited on leaving a box; the typed width is saved.
    EditAndSave([&](frmOptions& form) {
        QComboBox* paper = Control<QComboBox>(form, "cmbPaperSize");
        // Entry 0 is the custom size, which enables the size boxes and their captions.
        paper->setCurrentIndex(0);
        QLineEdit* width = Control<QLineEdit>(form, "txtPaperWidth");
        for (const char* name : {"txtPaperWidth", "txtPaperHeight", "lbl2", "lbl3", "lbl4", "lbl5"})
            EXPECT_TRUE(Control<QWidget>(form, name)->isEnabled()) << name;
        // The width box shows the stored custom width with one decimal.
        EXPECT_EQ(width->text(), FormatWithDecimals(customWidth, 1));
        QLabel* caption = Control<QLabel>(form, "lbl3");
        QLabel* mm = Control<QLabel>(form, "lbl5");
        struct Typed {
            const char* text;
            bool red;
            const char* afterLeaving;
        };
        // Letters turn the width's caption, unit label and text red and stay as typed. Numbers are
        // clamped only on leaving the box: 50 becomes 100 and 900 becomes 800, matching the 100 to
        // 800 mm range shown above.
        const Typed typed[] = {
            {"abc", true, "abc"}, {"350", false, "350"}, {"50", false, "100"},
            {"900", false, "800"}, {"297,5", false, "297,5"}, {"450", false, "450"},
        };
        for (const Typed& t : typed) {
            SCOPED_TRACE(t.text);
            TypeInto(*width, QString::fromUtf8(t.text));
            const QColor expected = t.red ? QColor(255, 0, 0) : QColor(Qt::black);
            EXPECT_EQ(ShownColour(*caption), expected);
            EXPECT_EQ(ShownColour(*mm), expected);
            EXPECT_EQ(ShownColour(*width, QPalette::Text), expected);
            LeaveBox(*width);
            EXPECT_EQ(width->text(), QString::fromUtf8(t.afterLeaving));
        }
        // The height's own labels stay black.
        EXPECT_EQ(ShownColour(*Control<QLabel>(form, "lbl2")), QColor(Qt::black));
    });
    EXPECT_EQ(App().Opts().Display_PaperTypeIndex(), 0);
    // 450 was the last width typed, so it is saved and also becomes the app's paper width.
    EXPECT_EQ(App().Opts().Display_CustomPaperWidth(), 450.0F);
    EXPECT_EQ(App().PaperWidthMM(), 450.0F);
    EXPECT_EQ(App().Opts().Display_CustomPaperHeight(), customHeight);
}

TEST_F(OptionsDialog, SeriesGroupingRebuildsTheColourIndexesOnlyOnAChange)
{
    ASSERT_NE(ImportedGraph(), nullptr);
    // Looks for a colour table keyed "8", which is the value the Material grouping is stored as
    // after the first save below.
    const auto colourTableOfMaterial = [] {
        clsStringList::ItemPtr item;
        const auto tables = App().Opts().SeriesColourList();
        return tables && tables->GetStrListItem(QStringLiteral("8"), item);
    };
    // Clears the session's colour tables, so the check starts false.
    App().Opts().Master_ClearSession();
    ASSERT_FALSE(colourTableOfMaterial());
    EditAndSave([](frmOptions& form) {
        QComboBox* list = Control<QComboBox>(form, "cmbSeriesByDefault");
        ASSERT_EQ(list->count(), 13);
        EXPECT_EQ(list->itemText(0), QStringLiteral("Operator"));
        EXPECT_EQ(list->itemText(12), QStringLiteral("Log Ref"));
        EXPECT_EQ(list->currentText(), QStringLiteral("File Name"));
        // Item data runs one above the position: entry 0 carries 1, and Material carries 8.
        for (int i = 0; i < list->count(); ++i)
            EXPECT_EQ(list->itemData(i).toInt(), i + 1);
        list->setCurrentIndex(list->findText(QStringLiteral("Material")));
    });
    EXPECT_EQ(App().Opts().Graph_DefaultSeriesBy(), 8);
    EXPECT_TRUE(colourTableOfMaterial());

    // After clearing again, a save that keeps Material leaves the tables unbuilt, so they are
    // built only on a change of grouping.
    App().Opts().Master_ClearSession();
    EditAndSave([](frmOptions& form) {
        EXPECT_EQ(Control<QComboBox>(form, "cmbSeriesByDefault")->currentText(), QStringLiteral("Material"));
        Control<QCheckBox>(form, "chkSOShowFileImport")->click();
    });
    EXPECT_FALSE(colourTableOfMaterial());
}

TEST_F(OptionsDialog, TheSeriesColourEditorMarksTheDialogChangedOnlyWhenItSaved)
{
    const qint32 first = App().Opts().SeriesColour(0);
    const qint32 second = App().Opts().SeriesColour(1);
    const qint32 writes = App().Opts().SettingsWriteCount();
    bool changedAfterCancel = true;
    bool changedAfterSave = false;
    // The palette editor opens over the options dialog: the first time it is
    // left unchanged, the second time two colours are exchanged and saved.
    int palettes = 0;
    // One script serves both dialogs, told apart by object name: the palette editor opens modally
    // over the options dialog.
    modal.script = [&](QDialog& d) {
        if (d.objectName() == QStringLiteral("frmSeriesColours")) {
            auto& palette = static_cast<frmSeriesColours&>(d);
            EXPECT_EQ(d.parentWidget()->objectName(), QStringLiteral("frmOptions"));
            // On the second opening, the first Plus button is clicked before saving; this
            // exchanges the first two colours.
            if (++palettes == 2)
                QTest::mouseClick(palette.Plus(0), Qt::LeftButton);
            Press(d, palettes == 2 ? "cmdSave" : "cmdCancel");
            return;
        }
        auto& form = static_cast<frmOptions&>(d);
        Press(form, "cmdEditSeriesColours");
        // The editor was cancelled the first time, so the options dialog must still read
        // unchanged.
        changedAfterCancel = form.Changed();
        Press(form, "cmdEditSeriesColours");
        changedAfterSave = form.Changed();
        EXPECT_TRUE(Control<QPushButton>(form, "cmdClose")->isEnabled());
        // The options dialog is cancelled, yet the palette keeps what its editor saved, and that
        // save is the single write counted.
        Press(form, "cmdCancel");
    };
    bool indexOverview = false;
    bool saved = true;
    frmOptions::FormShow(indexOverview, saved, nullptr);
    EXPECT_EQ(modal.names, QStringList({"frmOptions", "frmSeriesColours", "frmSeriesColours"}));
    EXPECT_FALSE(changedAfterCancel);
    EXPECT_TRUE(changedAfterSave);
    EXPECT_FALSE(saved);
    // The palette stays as its editor saved it.
    EXPECT_EQ(App().Opts().SeriesColour(0), second);
    EXPECT_EQ(App().Opts().SeriesColour(1), first);
    EXPECT_EQ(App().Opts().SettingsWriteCount(), writes + 1);
}

TEST_F(OptionsDialog, StandardDeviationChoiceAndItsPictures)
{
    // Mode 1 is the population choice: optStandardDev1, labelled STDEVP.
    App().Opts().StandardDevMode(1);
    Show([](frmOptions& form) {
        QRadioButton* sample = Control<QRadioButton>(form, "optStandardDev0");
        QRadioButton* population = Control<QRadioButton>(form, "optStandardDev1");
        EXPECT_EQ(population->text(), QStringLiteral("STDEVP (Default)"));
        EXPECT_TRUE(population->isChecked());
        // A picture counts as shown when it is not hidden. Pictures 0 and 1 show for the
        // population choice, and pictures 2 and 3 for the sample choice.
        const auto shown = [&form](int i) { return !Control<QLabel>(form, QStringLiteral("imgStddev%1").arg(i))->isHidden(); };
        // Population black (1), sample grey (3).
        EXPECT_EQ(QList<bool>({shown(0), shown(1), shown(2), shown(3)}), QList<bool>({false, true, false, true}));
        EXPECT_EQ(ShownColour(*Control<QLabel>(form, "lblStandardDev1")), QColor(Qt::black));
        EXPECT_EQ(ShownColour(*Control<QLabel>(form, "lblStandardDev0")), frmOptions::UnchosenTextColour());

        // Clicking the sample picture chooses the sample button, swaps which pictures show, and
        // makes the dialog changed.
        QTest::mouseClick(Control<QLabel>(form, "imgStddev3"), Qt::LeftButton);
        EXPECT_TRUE(sample->isChecked());
        EXPECT_EQ(QList<bool>({shown(0), shown(1), shown(2), shown(3)}), QList<bool>({true, false, true, false}));
        EXPECT_EQ(ShownColour(*Control<QLabel>(form, "lblStandardDev0")), QColor(Qt::black));
        EXPECT_EQ(ShownColour(*Control<QLabel>(form, "lblStandardDev1")), frmOptions::UnchosenTextColour());
        EXPECT_TRUE(Control<QPushButton>(form, "cmdClose")->isEnabled());
        Press(form, "cmdClose");
    });
    // The save stored mode 0, the sample choice.
    EXPECT_EQ(App().Opts().StandardDevMode(), 0);
    Show([](frmOptions& form) {
        EXPECT_TRUE(Control<QRadioButton>(form, "optStandardDev0")->isChecked());
        // A click on the population description chooses it again.
        QTest::mouseClick(Control<QLabel>(form, "lblStandardDev1"), Qt::LeftButton);
        EXPECT_TRUE(Control<QRadioButton>(form, "optStandardDev1")->isChecked());
        Press(form, "cmdCancel");
    });
}

TEST(OptionsFormulaPictures, BlackAndGreyOnWhite)
{
    for (const bool sample : {true, false}) {
        for (const bool black : {true, false}) {
            SCOPED_TRACE(testing::Message() << (sample ? "sample " : "population ") << (black ? "black" : "grey"));
            // Each formula picture is 108 by 65. Pixels with grey below 230 count as ink; a white
            // corner, more than 150 inked pixels, and the darkest pixel tell black from grey.
            const QImage image = frmOptions::StdDevFormula(sample, black).toImage();
            ASSERT_EQ(image.size(), QSize(108, 65));
            int darkest = 255;
            int inked = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const int grey = qGray(image.pixel(x, y));
                    darkest = std::min(darkest, grey);
                    inked += grey < 230 ? 1 : 0;
                }
            }
            EXPECT_EQ(qGray(image.pixel(0, 0)), 255);
            EXPECT_GT(inked, 150);
            if (black)
                EXPECT_LT(darkest, 40);
            else
                EXPECT_GE(darkest, 120);
        }
    }
    // The two formulas differ (the divisor).
    EXPECT_NE(frmOptions::StdDevFormula(true, true).toImage(), frmOptions::StdDevFormula(false, true).toImage());
}

TEST_F(OptionsDialog, ShearListsAdvancedOptionsAndDefaults)
{
    App().Opts().SC_ShowAdvancedShearOptions(false);
    App().Opts().SC_PS_DerivedFrom(0);
    App().Opts().SC_ST_DerivedFrom(2);
    App().Opts().SC_PR_DerivedFrom(1);
    App().Opts().WF_DerivedFrom(2);
    // Three questions are queued for the defaults button, answered in order No, Cancel, then Yes.
    const QString question = QStringLiteral("Are you sure you want to load the dafualt Shear options?");
    boxes->Expect(question, vbNo);
    boxes->Expect(question, vbCancel);
    boxes->Expect(question, vbYes);
    Show([](frmOptions& form) {
        QCheckBox* advanced = Control<QCheckBox>(form, "chkSC_ShowAdvancedShearOptions");
        QComboBox* pre = Control<QComboBox>(form, "cmbSC_PreShearsDerivedFrom");
        QComboBox* test = Control<QComboBox>(form, "cmbSC_ShearTestsDerivedFrom");
        QComboBox* proRating = Control<QComboBox>(form, "cmbSC_ShearProRatingFrom");
        QComboBox* wall = Control<QComboBox>(form, "cmbSC_WallFricitonDerivedFrom");
        // The pro-rating list has a fourth entry first, whose item data is 3; the other three
        // lists share three entries.
        EXPECT_EQ(proRating->count(), 4);
        EXPECT_EQ(proRating->itemText(0), QStringLiteral("Linked to Pre-Shear"));
        EXPECT_EQ(proRating->itemData(0).toInt(), 3);
        for (QComboBox* list : {pre, test, wall}) {
            ASSERT_EQ(list->count(), 3);
            EXPECT_EQ(list->itemText(2), QStringLiteral("Average of last 10% peaks"));
        }
        // Reads each list's selected item data, not its position, so values compare directly with
        // the stored options.
        const auto values = [&] {
            return QList<qint32>{ListGetItemData(*pre), ListGetItemData(*test), ListGetItemData(*proRating),
                                 ListGetItemData(*wall)};
        };
        EXPECT_EQ(values(), QList<qint32>({0, 2, 1, 2}));
        // Test and pro-rating lists stay disabled until the advanced box is ticked.
        EXPECT_FALSE(test->isEnabled());
        EXPECT_FALSE(proRating->isEnabled());
        advanced->click();
        EXPECT_TRUE(test->isEnabled());
        EXPECT_TRUE(proRating->isEnabled());

        // No and Cancel both refuse, leaving the values and the advanced tick as they were.
        for (int refused = 0; refused < 2; ++refused) {
            Press(form, "cmdSC_LoadDefaults");
            EXPECT_EQ(values(), QList<qint32>({0, 2, 1, 2}));
            EXPECT_TRUE(advanced->isChecked());
        }
        // Yes loads 1, 0, 3, 1, clears the advanced tick, and disables the two lists again.
        Press(form, "cmdSC_LoadDefaults");
        EXPECT_EQ(values(), QList<qint32>({1, 0, 3, 1}));
        EXPECT_FALSE(advanced->isChecked());
        EXPECT_FALSE(test->isEnabled());
        EXPECT_FALSE(proRating->isEnabled());
        EXPECT_FALSE(Control<QLabel>(form, "Label2")->isHidden());
        EXPECT_TRUE(Control<QLabel>(form, "Label2")->isEnabled());
        Press(form, "cmdCancel");
    });
    // Nothing is stored before a save.
    EXPECT_EQ(App().Opts().SC_PS_DerivedFrom(), 0);
    EXPECT_EQ(App().Opts().SC_ST_DerivedFrom(), 2);
    EXPECT_EQ(boxes->Pending(), 0);
}

TEST_F(OptionsDialog, EverySaveBringsTheShearGraphsIntoLine)
{
    Import({{QStringLiteral("s1"), ShearCellTestFile({{1.0F, 1.5F}, {2.0F, 2.0F}}, {6.0F, 3.0F})}});
    ASSERT_NE(Group(0), nullptr);
    clsGraph* graph = Group(0)->GetMainGraph();
    ASSERT_NE(graph, nullptr);
    // The import must produce a graph of analysis type 33 for the shear steps below to apply.
    ASSERT_EQ(graph->AnalysisTypeID(), 33);
    App().Opts().SC_ST_DerivedFrom(0);
    App().Opts().WF_DerivedFrom(1);
    // A save that changes none of the choices still re-derives the shear
    // graph (pre-shear) and puts its axes back to the shear-test choice.
    graph->SetupChanged(3, false);
    graph->SetX1By(18, QString());
    graph->SetYBy(18, QString());
    // No shear choice changes here, yet the save raises flag 3 and sets the axes to 16 and 17
    // under shear-test choice 0.
    EditAndSave([](frmOptions& form) { Control<QCheckBox>(form, "chkSOShowFileImport")->click(); });
    EXPECT_TRUE(graph->SetupChanged(3));
    EXPECT_EQ(graph->X1By(), 16);
    EXPECT_EQ(graph->YBy(), 17);

    // The selected values are what is stored.
    EditAndSave([](frmOptions& form) {
        Control<QCheckBox>(form, "chkSC_ShowAdvancedShearOptions")->click();
        ListSelectByItemData(*Control<QComboBox>(form, "cmbSC_PreShearsDerivedFrom"), 2);
        ListSelectByItemData(*Control<QComboBox>(form, "cmbSC_ShearTestsDerivedFrom"), 1);
        ListSelectByItemData(*Control<QComboBox>(form, "cmbSC_ShearProRatingFrom"), 0);
        ListSelectByItemData(*Control<QComboBox>(form, "cmbSC_WallFricitonDerivedFrom"), 0);
    });
    EXPECT_TRUE(App().Opts().SC_ShowAdvancedShearOptions());
    EXPECT_EQ(App().Opts().SC_PS_DerivedFrom(), 2);
    EXPECT_EQ(App().Opts().SC_ST_DerivedFrom(), 1);
    EXPECT_EQ(App().Opts().SC_PR_DerivedFrom(), 0);
    EXPECT_EQ(App().Opts().WF_DerivedFrom(), 0);
    // With shear-test choice 1 saved, the X axis comes out as 18.
    EXPECT_EQ(graph->X1By(), 18);
}

namespace {

// The number of stored answers of the table allow-list in the settings.
int StoredTableAnswers()
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Settings");
    App().Opts().Save_Settings(root);
    const pugi::xml_node list = root.child("Table_DataPoints");
    int count = 0;
    for (pugi::xml_attribute a = list.first_attribute(); a; a = a.next_attribute())
        count += QString::fromUtf8(a.name()).startsWith(QStringLiteral("SL_String_")) ? 1 : 0;
    EXPECT_EQ(list.attribute("Count").as_int(-1), count);
    return count;
}

} // namespace

TEST_F(OptionsDialog, TablesTreeTicksAndTheAllowList)
{
    App().Opts().Table_Clear();
    // Type 256 is allowed beforehand; the tree has no node for it.
    App().Opts().Table_DefaultAllow(256, 0, true); // a type the tree does not show
    EditAndSave([](frmOptions& form) {
        QTreeWidget* tree = form.TableTree();
        ASSERT_EQ(tree->topLevelItemCount(), 8);
        const QStringList parents{"Dynamic - Standard", "Dynamic - Aeration", "Dynamic - De-Aeration",
                                  "Shear - Shear Cell", "Shear - Wall Friction", "Shear - [Unknown]",
                                  "Compressibility - Standard", "Permeability - Standard"};
        for (int i = 0; i < 8; ++i) {
            QTreeWidgetItem* parent = tree->topLevelItem(i);
            // Row i of the tree shows kTableTypes[i], so the first parent is type 16.
            const qint32 type = frmOptions::kTableTypes[static_cast<size_t>(i)];
            SCOPED_TRACE(type);
            EXPECT_EQ(parent->text(0), parents[i]);
            EXPECT_TRUE(parent->font(0).bold());
            EXPECT_TRUE(parent->isExpanded());
            ASSERT_EQ(parent->childCount(), 2);
            for (int column = 0; column < 2; ++column) {
                QTreeWidgetItem* child = parent->child(column);
                EXPECT_EQ(child->text(0), column == 0 ? QStringLiteral("[X Values]") : QStringLiteral("[Y Values]"));
                EXPECT_EQ(child->data(0, Qt::UserRole).toString(), frmOptions::TableNodeKey(type, column));
                // After Table_Clear, only the Y column of types 64 and 128 opens ticked, and
                // ticked nodes take the ticked background colour.
                const bool ticked = column == 1 && (type == 64 || type == 128);
                EXPECT_EQ(child->checkState(0) == Qt::Checked, ticked);
                EXPECT_EQ(child->background(0).color(), ticked ? frmOptions::TickedNodeColour() : QColor(Qt::white));
            }
        }
        EXPECT_TRUE(Control<QRadioButton>(form, "optTable_Include1")->isChecked());
        QCheckBox* first = Control<QCheckBox>(form, "chkTable_IncludeFirstPoint");
        QCheckBox* last = Control<QCheckBox>(form, "chkTable_IncludeLastPoint");
        EXPECT_TRUE(first->isEnabled());
        EXPECT_TRUE(last->isEnabled());
        EXPECT_TRUE(last->isChecked());

        // A parent's tick is no edit and leaves its children.
        tree->topLevelItem(0)->setCheckState(0, Qt::Checked);
        EXPECT_FALSE(form.Changed());
        EXPECT_EQ(tree->topLevelItem(0)->child(0)->checkState(0), Qt::Unchecked);

        QTreeWidgetItem* x16 = tree->topLevelItem(0)->child(0);
        x16->setCheckState(0, Qt::Checked);
        EXPECT_EQ(x16->background(0).color(), frmOptions::TickedNodeColour());
        EXPECT_TRUE(form.Changed());

        // "Include All" greys the point boxes but keeps their ticks.
        Control<QRadioButton>(form, "optTable_Include0")->click();
        EXPECT_FALSE(first->isEnabled());
        EXPECT_FALSE(last->isEnabled());
        EXPECT_TRUE(last->isChecked());
    });
    EXPECT_TRUE(App().Opts().Table_DefaultAllow(16, 0));
    EXPECT_FALSE(App().Opts().Table_DefaultAllow(17, 0));
    EXPECT_TRUE(App().Opts().Table_DefaultAllow(64, 1));
    // The save writes only what the tree shows, so the earlier allowance for 256 is dropped.
    EXPECT_FALSE(App().Opts().Table_DefaultAllow(256, 0));
    EXPECT_TRUE(App().Opts().TableDataPoints_IncAll());
    EXPECT_TRUE(App().Opts().TableDataPoints_AddLast());
    // Eight types with two columns each gives 16 stored answers, ticked or not.
    EXPECT_EQ(StoredTableAnswers(), 16);
}

TEST(OptionsTableKeys, FormatAndParse)
{
    // Keys are "AT", the type in four digits, "_I", and the column in four digits.
    EXPECT_EQ(frmOptions::TableNodeKey(16, 1), QStringLiteral("AT0016_I0001"));
    EXPECT_EQ(frmOptions::TableNodeKey(128, 0), QStringLiteral("AT0128_I0000"));
    struct Case {
        const char* key;
        bool ok;
        qint32 type;
        qint32 column;
    };
    // Failures leave type and column at -5, showing the parser writes them only on success.
    const Case cases[] = {
        {"AT0016_I0001", true, 16, 1},
        {"AT0128_I0000", true, 128, 0},
        {"", false, -5, -5},
        {"AT016_I0001", false, -5, -5},
        {"AT0016_I00010", false, -5, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        qint32 type = -5;
        qint32 column = -5;
        // ok starts opposite to the expected value, so the parser must set it either way.
        bool ok = !c.ok;
        frmOptions::ParseTableNodeKey(QString::fromLatin1(c.key), type, column, ok);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(column, c.column);
    }
}
