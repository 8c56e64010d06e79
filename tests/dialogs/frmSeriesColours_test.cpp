// The series colour palette editor over a loaded settings file: rows exchanged
// and picked as a user would, the defaults loaded, the endings Save, Cancel and
// the close box, and what each leaves in the options and the settings file.
#include "DataDialogsTestSupport.h"
#include "app/clsApplication.h"
#include "dialogs/frmSeriesColours.h"
#include "drawing/clsStockDrawing.h"
#include "drawing/modCanvas.h"
#include "settings/clsApplicationOptions.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"
#include "support/TestResponders.h"
#include "ui/UiFakePickers.h"
#include "ui/ctrlDropDownPick.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <pugixml.hpp>

#include <array>

using namespace sorvala;
using namespace sorvala::test;
using namespace sorvala::test::datadialogs;

namespace {

using Palette = std::array<qint32, frmSeriesColours::kRows>;

// Reads the in-memory options one row at a time: entry i is SeriesColour(i). It is compared with
// FilePalette to show that memory and disk agree.
Palette OptionsPalette()
{
    Palette p{};
    for (qint32 i = 0; i < frmSeriesColours::kRows; ++i)
        p[static_cast<size_t>(i)] = App().Opts().SeriesColour(i);
    return p;
}

// The palette as the settings file holds it, read back with pugixml.
Palette FilePalette()
{
    // Starting every entry at -1 makes a missing row show up as a mismatch, because as_int below
    // falls back to the same -1 when an element or its text is absent.
    Palette p{};
    p.fill(-1);
    pugi::xml_document document;
    const QByteArray path = QFile::encodeName(App().Opts().SettingsFileName());
    // An unreadable file records a non-fatal failure and returns the all -1 palette, so the
    // caller's comparison fails as well.
    if (!document.load_file(path.constData())) {
        ADD_FAILURE() << "settings file unreadable: " << path.constData();
        return p;
    }
    // The XPath '//' finds Series_Colours at any depth. If it is absent, node() is empty and every
    // child lookup below yields -1.
    const pugi::xml_node colours = document.select_node("//Series_Colours").node();
    for (qint32 i = 0; i < frmSeriesColours::kRows; ++i) {
        // Element names are zero-padded to two digits: row 3 becomes "Colour_03" and row 12
        // becomes "Colour_12".
        const std::string name = QStringLiteral("Colour_%1").arg(i, 2, 10, QLatin1Char('0')).toStdString();
        p[static_cast<size_t>(i)] = colours.child(name.c_str()).text().as_int(-1);
    }
    return p;
}

// Returns the raw bytes of the settings file, or an empty array if it cannot be opened. Tests use
// it to prove an ending left the file byte for byte as it was.
QByteArray SettingsBytes()
{
    QFile file(App().Opts().SettingsFileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The RGB of the middle of a row's sample as painted.
qint32 SamplePixel(const frmSeriesColours& form, qint32 row)
{
    QWidget* sample = form.Row(row)->Sample();
    // grab() renders the widget into a pixmap, so the pixel read is what the dialog actually
    // painted, not the value it holds.
    const QImage image = sample->grab().toImage();
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    // The fourth byte is passed as 0, as in the SetUp palette, so the value can be compared
    // directly with the entries in start.
    return ColourFromBytes(static_cast<quint8>(c.red()), static_cast<quint8>(c.green()),
                           static_cast<quint8>(c.blue()), 0);
}

// Members are built before SetUp runs, so the settings folder, text tables, modal script, message
// box responder and fake pickers are all in place before the options load. They are torn down
// after each test.
class SeriesColours : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLanguageStrings();
        gCurrentLanguageId = 9;
        // Worked example for the palette below: row 3 gets red 30, green 7 and blue 197, and row
        // 12 gets red 120, green 7 and blue 188.
        ASSERT_TRUE(App().Opts().Options_Load());
        // A palette of its own, so the defaults differ in every entry.
        for (qint32 i = 0; i < frmSeriesColours::kRows; ++i)
            App().Opts().SeriesColour(i, ColourFromBytes(static_cast<quint8>(10 * i), 7, static_cast<quint8>(200 - i), 0));
        // Saving here makes the file match memory before each test, which is the baseline for the
        // byte and write-count checks.
        ASSERT_TRUE(App().Opts().Options_Save());
        // start is the palette every test compares against after the dialog ends.
        start = OptionsPalette();
    }
    ScopedSettingsFolder settings;
    ScopedTextTables texts;
    ModalScript modal;
    ScopedMessageBoxResponder boxes;
    ScopedFakePickers pickers;
    Palette start{};
};

} // namespace

// Save is disabled until something changes. Minus on row 0 exchanges rows 0 and 1, and both the
// samples as painted and the saved palette must show the exchange. The settings file is written
// exactly once.
TEST_F(SeriesColours, ExchangingTheFirstTwoAndSavingWritesTheSettingsFileOnce)
{
    // The count is taken after SetUp's own save, so the check below measures only the dialog's
    // write.
    const qint32 writes = App().Opts().SettingsWriteCount();
    // Each flag starts opposite to its expected value, so a script that never ran fails the
    // checks.
    bool saveBefore = true, saveAfter = false;
    qint32 pixel0 = -1, pixel1 = -1;
    modal.script = [&](QDialog& d) {
        auto& form = static_cast<frmSeriesColours&>(d);
        d.show();
        saveBefore = form.SaveButton()->isEnabled();
        QTest::mouseClick(form.Minus(0), Qt::LeftButton);
        saveAfter = form.SaveButton()->isEnabled();
        // Lets pending repaints reach the samples before they are grabbed. Without it the grab
        // could show the colours from before the exchange.
        QApplication::processEvents();
        pixel0 = SamplePixel(form, 0);
        pixel1 = SamplePixel(form, 1);
        Press(d, "cmdSave");
    };
    // EditSeriesColours returns true only when the dialog ended with Save.
    EXPECT_TRUE(frmSeriesColours::EditSeriesColours());
    EXPECT_FALSE(saveBefore);
    EXPECT_TRUE(saveAfter);
    EXPECT_EQ(pixel0, start[1]);
    EXPECT_EQ(pixel1, start[0]);
    Palette expected = start;
    std::swap(expected[0], expected[1]);
    EXPECT_EQ(OptionsPalette(), expected);
    EXPECT_EQ(FilePalette(), expected);
    EXPECT_EQ(App().Opts().SettingsWriteCount(), writes + 1);
}

TEST_F(SeriesColours, APickedColourStaysOnItsRowThroughAnExchangeAndIsSaved)
{
    // Every colour editor created answers Accept with 0x00ABCDEF. ColourEditorsMade below confirms
    // that pressing a sample opened exactly one.
    pickers.OnNewColourEditor([](FakeColourEditor& editor) { editor.AnswerAccept(0x00ABCDEF); });
    qint32 shown5 = -1, shown0 = -1, pixel5 = -1;
    bool saveAfterPick = false;
    modal.script = [&](QDialog& d) {
        auto& form = static_cast<frmSeriesColours&>(d);
        d.show();
        QTest::mousePress(form.Row(5)->Sample(), Qt::LeftButton, {}, QPoint(3, 3));
        saveAfterPick = form.SaveButton()->isEnabled();
        // Plus(0), like Minus(0), exchanges rows 0 and 1. Row 5 is not part of the exchange and
        // must keep the picked colour.
        QTest::mouseClick(form.Plus(0), Qt::LeftButton);
        QApplication::processEvents();
        shown5 = form.ShownColour(5);
        shown0 = form.ShownColour(0);
        pixel5 = SamplePixel(form, 5);
        Press(d, "cmdSave");
    };
    EXPECT_TRUE(frmSeriesColours::EditSeriesColours());
    EXPECT_TRUE(saveAfterPick);
    EXPECT_EQ(pickers.ColourEditorsMade(), 1);
    EXPECT_EQ(shown5, 0x00ABCDEF);
    EXPECT_EQ(pixel5, 0x00ABCDEF);
    EXPECT_EQ(shown0, start[1]);
    Palette expected = start;
    std::swap(expected[0], expected[1]);
    // The expected file combines both edits: the exchange of rows 0 and 1 and the picked colour on
    // row 5.
    expected[5] = 0x00ABCDEF;
    EXPECT_EQ(FilePalette(), expected);
}

// Minus(i) and Plus(i) both exchange rows i and i+1, so one pair of buttons lies between each two
// neighbouring rows. The pair between rows 11 and 12 is split across the column break.
TEST_F(SeriesColours, RowsTwelveAndThirteenExchangeAcrossTheColumns)
{
    modal.script = [&](QDialog& d) {
        auto& form = static_cast<frmSeriesColours&>(d);
        d.show();
        QApplication::processEvents();
        // The first row has only "-", the last only "+", the others both.
        EXPECT_EQ(form.Minus(0)->y(), form.Row(0)->y() + (form.Row(0)->height() - form.Minus(0)->height()) / 2);
        // "-" of row 12 at the bottom of the left column, "+" of row 13 at the top of the right.
        EXPECT_LT(form.Minus(11)->x(), form.Row(12)->x());
        // A tolerance of one pixel allows for integer rounding in the centres of rectangles with
        // different heights.
        EXPECT_NEAR(form.Minus(11)->geometry().center().y(), form.Row(11)->geometry().center().y(), 1);
        EXPECT_GT(form.Plus(11)->x(), form.Minus(11)->x());
        EXPECT_NEAR(form.Plus(11)->geometry().center().y(), form.Row(12)->geometry().center().y(), 1);
        // Row labels are one-based: index 11 is shown as "12." and index 12 as "13.".
        EXPECT_EQ(form.RowLabel(11)->text(), QStringLiteral("12."));
        EXPECT_EQ(form.RowLabel(12)->text(), QStringLiteral("13."));
        QTest::mouseClick(form.Minus(11), Qt::LeftButton);
        EXPECT_EQ(form.ShownColour(11), start[12]);
        EXPECT_EQ(form.ShownColour(12), start[11]);
        QTest::mouseClick(form.Plus(11), Qt::LeftButton);
        EXPECT_EQ(form.ShownColour(11), start[11]);
        EXPECT_EQ(form.ShownColour(12), start[12]);
        // Exchanged twice: still a change, so Cancel asks.
        boxes->Expect(QStringLiteral("lose these changes"), vbYes);
        Press(d, "cmdCancel");
    };
    // Answering Yes discards the change, so the dialog reports false. Exactly one box means the
    // question was asked once.
    EXPECT_FALSE(frmSeriesColours::EditSeriesColours());
    EXPECT_EQ(boxes->ShownBoxes().size(), 1);
}

TEST_F(SeriesColours, OpeningAndCancellingWithoutAChangeAsksNothing)
{
    // The file bytes are taken first so that the comparison at the end proves Cancel wrote
    // nothing.
    const QByteArray bytes = SettingsBytes();
    bool saveEnabled = true;
    modal.script = [&](QDialog& d) {
        // The script reads the button without calling show(), since it only needs the dialog's
        // state as it opens.
        saveEnabled = static_cast<frmSeriesColours&>(d).SaveButton()->isEnabled();
        Press(d, "cmdCancel");
    };
    EXPECT_FALSE(frmSeriesColours::EditSeriesColours());
    EXPECT_FALSE(saveEnabled);
    EXPECT_TRUE(boxes->ShownBoxes().isEmpty());
    EXPECT_EQ(SettingsBytes(), bytes);
}

TEST_F(SeriesColours, CancelAfterAChangeAnsweredNoOrCancelStaysOpenWithTheChange)
{
    // SCOPED_TRACE tags any failure with the answer being tried. The fixture's SetUp runs once for
    // both passes.
    for (qint32 answer : {vbNo, vbCancel}) {
        SCOPED_TRACE(answer);
        bool stillOpen = false;
        qint32 shown0 = -1;
        modal.script = [&](QDialog& d) {
            auto& form = static_cast<frmSeriesColours&>(d);
            d.show();
            QTest::mouseClick(form.Minus(0), Qt::LeftButton);
            boxes->Expect(QStringLiteral("lose these changes"), answer);
            Press(d, "cmdCancel");
            // Answering No or Cancel must keep the dialog visible with row 0 still exchanged. Only
            // the close box then ends it, without saving, so the options keep start.
            stillOpen = d.isVisible();
            shown0 = form.ShownColour(0);
            d.close(); // the close box: no question
        };
        EXPECT_FALSE(frmSeriesColours::EditSeriesColours());
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(shown0, start[1]);
        EXPECT_EQ(OptionsPalette(), start);
    }
}

// The defaults are shown at once and enable Save; each ending decides whether
// they stay. The file and the palette in memory agree afterwards.
TEST_F(SeriesColours, LoadDefaultColoursThenEachEnding)
{
    struct Case {
        const char* name;
        const char* button; // nullptr: the close box
        bool saved;
    };
    // Save comes last, so the two earlier cases leave the options and the file as SetUp wrote
    // them. Each pass records its own bytes and write count before opening.
    const Case cases[] = {
        {"cancel answered yes", "cmdCancel", false},
        {"close box", nullptr, false},
        {"save", "cmdSave", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = SettingsBytes();
        const qint32 writes = App().Opts().SettingsWriteCount();
        bool saveEnabled = false;
        qint32 shown3 = -1;
        modal.script = [&](QDialog& d) {
            auto& form = static_cast<frmSeriesColours&>(d);
            d.show();
            // The first request is answered No: Save must stay disabled and row 3 must keep its
            // start colour.
            boxes->Expect(QStringLiteral("revert back to the default"), vbNo);
            Press(d, "cmdLoadDefaultColours");
            EXPECT_FALSE(form.SaveButton()->isEnabled());
            EXPECT_EQ(form.ShownColour(3), start[3]);
            boxes->Expect(QStringLiteral("revert back to the default"), vbYes);
            Press(d, "cmdLoadDefaultColours");
            saveEnabled = form.SaveButton()->isEnabled();
            shown3 = form.ShownColour(3);
            // The close box returns before any further box is expected. Pending() being 0
            // afterwards checks that every expected box was consumed.
            if (c.button == nullptr) {
                d.close();
                return;
            }
            // Cancel after loading the defaults asks whether to lose the changes. Yes closes the
            // dialog without saving.
            if (!c.saved)
                boxes->Expect(QStringLiteral("lose these changes"), vbYes);
            Press(d, c.button);
        };
        EXPECT_EQ(frmSeriesColours::EditSeriesColours(), c.saved);
        EXPECT_EQ(boxes->Pending(), 0);
        EXPECT_TRUE(saveEnabled);
        // The defaults are shown as soon as Yes is answered, whatever the ending.
        EXPECT_EQ(shown3, clsStockDrawing::DefaultSeriesColour(3));
        // Only Save may change memory and the file, and it writes the file exactly once. The other
        // endings leave the bytes and the count unchanged.
        if (c.saved) {
            Palette defaults{};
            for (qint32 i = 0; i < frmSeriesColours::kRows; ++i)
                defaults[static_cast<size_t>(i)] = clsStockDrawing::DefaultSeriesColour(i);
            EXPECT_EQ(OptionsPalette(), defaults);
            EXPECT_EQ(FilePalette(), defaults);
            EXPECT_EQ(App().Opts().SettingsWriteCount(), writes + 1);
        } else {
            EXPECT_EQ(OptionsPalette(), start);
            EXPECT_EQ(SettingsBytes(), bytes);
            EXPECT_EQ(App().Opts().SettingsWriteCount(), writes);
        }
    }
}

TEST_F(SeriesColours, CaptionsInEachLanguageAndPictures)
{
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.suffix);
        gCurrentLanguageId = language.id;
        modal.script = [&](QDialog& d) {
            auto& form = static_cast<frmSeriesColours&>(d);
            EXPECT_EQ(d.windowTitle(), GetLangString(1783, QString()));
            EXPECT_EQ(form.LoadDefaultButton()->text(), GetLangString(1784, QString()));
            EXPECT_EQ(form.SaveButton()->text(), GetLangString(157, QString()));
            EXPECT_EQ(form.CancelButton()->text(), GetLangString(56, QString()));
            EXPECT_FALSE(d.windowTitle().startsWith(u'@'));
            // The picture's name carries the language suffix. Cancel follows with no change made,
            // so no box is expected.
            SavePicture(d, QStringLiteral("dlg-palette-") + QString::fromLatin1(language.suffix));
            Press(d, "cmdCancel");
        };
        EXPECT_FALSE(frmSeriesColours::EditSeriesColours());
    }
}
