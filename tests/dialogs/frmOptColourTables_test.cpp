// The colour table editor over the options' series colour tables: the rows
// and buttons a table shows, moves seen on the swatches, switching tables with
// unsaved moves, and what Save and Cancel leave in the options.
#include "DataDialogsTestSupport.h"
#include "app/clsApplication.h"
#include "dialogs/frmOptColourTables.h"
#include "drawing/modCanvas.h"
#include "foundation/clsStringList.h"
#include "foundation/modTextLookups.h"
#include "settings/clsApplicationOptions.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"
#include "support/TestResponders.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <pugixml.hpp>

#include <sstream>

using namespace sorvala;
using namespace sorvala::test;
using namespace sorvala::test::datadialogs;

namespace {

// Series-variable ids under which the options keep colour tables.
constexpr qint32 kMaterialBy = 8;
constexpr qint32 kBatchBy = 9;

// The options' table of a series variable with the values V1..Vn.
void MakeColourTable(qint32 id, qint32 n)
{
    // Calls Master_ClearSession first when no series colour list exists yet; GetSeriesColourTable
    // then has to succeed for id.
    if (!App().Opts().SeriesColourList())
        App().Opts().Master_ClearSession();
    std::shared_ptr<clsStringList> table;
    ASSERT_TRUE(App().Opts().GetSeriesColourTable(id, table));
    // Each value not seen before is appended, so the table ends up holding V1..Vn in that order.
    for (qint32 i = 1; i <= n; ++i)
        App().Opts().GetSeriesColourIndex(id, QStringLiteral("V%1").arg(i));
}

// The table's values in order, or an empty list when id has no table.
QStringList ColourTableValues(qint32 id)
{
    std::shared_ptr<clsStringList> table;
    QStringList values;
    if (App().Opts().GetSeriesColourTable(id, table))
        for (qint32 i = 0; i < table->count(); ++i)
            values << table->ValStr(i);
    return values;
}

// Saves every table through the options' own XML writer in raw format, so snapshots can be
// compared byte for byte.
QByteArray ColourTablesXml()
{
    pugi::xml_document document;
    App().Opts().XML_SeriesColourTable_Save(document);
    std::ostringstream out;
    document.save(out, "", pugi::format_raw);
    return QByteArray::fromStdString(out.str());
}

// Texts of the rows that are not hidden, from row 0 to kRows - 1.
QStringList ShownValues(const frmOptColourTables& form)
{
    QStringList values;
    for (qint32 i = 0; i < frmOptColourTables::kRows; ++i)
        if (!form.Value(i)->isHidden())
            values << form.Value(i)->text();
    return values;
}

// The RGB of the swatch's line, in the middle of the row's picture.
qint32 SwatchLinePixel(const frmOptColourTables& form, qint32 row)
{
    // The sample is taken at the horizontal middle, at y = (height - 4) / 2; for a 20-pixel-high
    // picture that is row 8.
    const QImage image = form.Swatch(row)->pixmap().toImage();
    const int y = (image.height() - 4) / 2;
    const QColor c = image.pixelColor(image.width() / 2, y);
    // The alpha byte is 0, as in SeriesRgb, so the two values compare directly.
    return ColourFromBytes(static_cast<quint8>(c.red()), static_cast<quint8>(c.green()),
                           static_cast<quint8>(c.blue()), 0);
}

qint32 SeriesRgb(qint32 k)
{
    // Series colour k is the application colour at index 48 + k, with its alpha cleared; k = 0
    // reads index 48.
    qint32 index = 48 + k;
    return ColourSetAlpha(App().Colour(index), 0);
}

// Each test gets its own settings folder, text tables, modal script and message box responder;
// SetUp loads the strings, language 9 and the options.
class ColourTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLanguageStrings();
        gCurrentLanguageId = 9;
        ASSERT_TRUE(App().Opts().Options_Load());
    }
    ScopedSettingsFolder settings;
    ScopedTextTables texts;
    ModalScript modal;
    ScopedMessageBoxResponder boxes;
};

} // namespace

TEST_F(ColourTables, RowsAndButtonsFollowTheNumberOfValues)
{
    struct Case {
        qint32 values;
        qint32 rows;
        // The row whose minus button is hidden; -1 when no row is shown.
        qint32 lastMinusHidden; // -1: none hidden for lack of a next value
    };
    // With 30 values only 22 rows show, and row 21, the last shown row, hides its minus even
    // though V23 follows it.
    const Case cases[] = {{0, 0, -1}, {1, 1, 0}, {3, 3, 2}, {30, 22, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        App().Opts().Master_ClearSession();
        MakeColourTable(kMaterialBy, c.values);
        modal.script = [&](QDialog& d) {
            auto& form = static_cast<frmOptColourTables&>(d);
            qint32 shown = 0;
            for (qint32 i = 0; i < frmOptColourTables::kRows; ++i) {
                const bool rowShown = !form.Value(i)->isHidden();
                shown += rowShown ? 1 : 0;
                EXPECT_EQ(!form.Swatch(i)->isHidden(), rowShown) << i;
                // Plus is hidden on row 0, and minus on the row given as lastMinusHidden.
                EXPECT_EQ(!form.Plus(i)->isHidden(), rowShown && i > 0) << i;
                EXPECT_EQ(!form.Minus(i)->isHidden(), rowShown && i != c.lastMinusHidden) << i;
            }
            EXPECT_EQ(shown, c.rows);
            if (c.rows > 0) {
                EXPECT_EQ(form.Value(c.rows - 1)->text(), QStringLiteral("V%1").arg(c.rows));
            }
            if (c.values == 30) {
                // The last shown row moves up; values beyond it keep their places.
                Press(d, "cmdPlus21");
                EXPECT_EQ(form.Value(20)->text(), QStringLiteral("V22"));
                Press(d, "cmdClose");
                return;
            }
            Press(d, "cmdCancel");
        };
        // The call returns true only when Close saved the table, in the 30-value case; Cancel
        // gives false.
        EXPECT_EQ(frmOptColourTables::EditColourTable(kMaterialBy, true), c.values == 30);
        if (c.values == 30) {
            QStringList expected;
            for (qint32 i = 1; i <= 30; ++i)
                expected << QStringLiteral("V%1").arg(i);
            expected.swapItemsAt(20, 21);
            EXPECT_EQ(ColourTableValues(kMaterialBy), expected);
        }
    }
}

TEST_F(ColourTables, AMoveTakesTheValueToTheOtherSwatchAndSaveKeepsIt)
{
    MakeColourTable(kMaterialBy, 3);
    qint32 pixel0 = -1, pixel1 = -1;
    QStringList before, after;
    modal.script = [&](QDialog& d) {
        auto& form = static_cast<frmOptColourTables&>(d);
        before = ShownValues(form);
        // Plus on row 1 moves V2 above V1.
        Press(d, "cmdPlus1");
        after = ShownValues(form);
        pixel0 = SwatchLinePixel(form, 0);
        pixel1 = SwatchLinePixel(form, 1);
        Press(d, "cmdClose");
    };
    EXPECT_TRUE(frmOptColourTables::EditColourTable(kMaterialBy, true));
    EXPECT_EQ(before, QStringList({"V1", "V2", "V3"}));
    EXPECT_EQ(after, QStringList({"V2", "V1", "V3"}));
    // The swatches stay in place: V2 now stands beside the first series colour.
    EXPECT_EQ(pixel0, SeriesRgb(0));
    EXPECT_EQ(pixel1, SeriesRgb(1));
    EXPECT_NE(pixel0, pixel1);
    EXPECT_EQ(ColourTableValues(kMaterialBy), QStringList({"V2", "V1", "V3"}));
    // After the save, V2 gets colour index 0.
    EXPECT_EQ(App().Opts().GetSeriesColourIndex(kMaterialBy, QStringLiteral("V2")), 0);
}

TEST_F(ColourTables, CancelAfterMovesLeavesTheTablesAsTheyWere)
{
    MakeColourTable(kMaterialBy, 4);
    MakeColourTable(kBatchBy, 2);
    // A snapshot of both tables, taken before the dialog opens.
    const QByteArray before = ColourTablesXml();
    modal.script = [&](QDialog& d) {
        // Minus on row 0 moves V1 down to row 1, and minus on row 1 moves it to row 2.
        Press(d, "cmdMinus0");
        Press(d, "cmdMinus1");
        Press(d, "cmdCancel");
    };
    // Cancel returns false and leaves the XML of both tables byte for byte unchanged.
    EXPECT_FALSE(frmOptColourTables::EditColourTable(kMaterialBy, true));
    EXPECT_EQ(ColourTablesXml(), before);
}

TEST_F(ColourTables, SwitchingWithUnsavedMovesAsks)
{
    MakeColourTable(kMaterialBy, 3);
    MakeColourTable(kBatchBy, 2);
    modal.script = [&](QDialog& d) {
        auto& form = static_cast<frmOptColourTables&>(d);
        QComboBox& list = *form.SeriesVariables();
        ASSERT_EQ(list.count(), 2);
        // The list holds the variables that have tables, each shown by its trimmed series name.
        EXPECT_EQ(list.itemText(0), SeriesByName(kMaterialBy).trimmed());
        EXPECT_EQ(form.EditedId(), kMaterialBy);
        // Without moves no question.
        list.setCurrentIndex(1);
        EXPECT_EQ(form.EditedId(), kBatchBy);
        list.setCurrentIndex(0);
        Press(d, "cmdPlus2");
        // Cancel: back on the table being edited, moves kept.
        boxes->Expect(QStringLiteral("save these changes"), vbCancel);
        list.setCurrentIndex(1);
        // With Cancel the combo goes back to index 0, and the moves on the material table remain.
        EXPECT_EQ(list.currentIndex(), 0);
        EXPECT_EQ(form.EditedId(), kMaterialBy);
        EXPECT_EQ(ShownValues(form), QStringList({"V1", "V3", "V2"}));
        // No: the moves go.
        boxes->Expect(QStringLiteral("save these changes"), vbNo);
        list.setCurrentIndex(1);
        EXPECT_EQ(form.EditedId(), kBatchBy);
        EXPECT_EQ(ShownValues(form), QStringList({"V1", "V2"}));
        // Yes: saved before the switch.
        Press(d, "cmdPlus1");
        boxes->Expect(QStringLiteral("save these changes"), vbYes);
        list.setCurrentIndex(0);
        EXPECT_EQ(ShownValues(form), QStringList({"V1", "V2", "V3"}));
        Press(d, "cmdCancel");
    };
    // The call returns true because the Yes answer saved a table during the session, although the
    // dialog was closed with Cancel.
    EXPECT_TRUE(frmOptColourTables::EditColourTable(kMaterialBy, true));
    // Every expected box was shown and answered.
    EXPECT_EQ(boxes->Pending(), 0);
    EXPECT_EQ(ColourTableValues(kMaterialBy), QStringList({"V1", "V2", "V3"}));
    EXPECT_EQ(ColourTableValues(kBatchBy), QStringList({"V2", "V1"}));
}

TEST_F(ColourTables, NothingToEditAndAMissingVariable)
{
    // No tables yet in this session: the fixed message.
    ASSERT_EQ(App().Opts().SeriesColourList(), nullptr);
    boxes->Expect(QStringLiteral("There are no Series Colours to Edit"), vbOK);
    EXPECT_FALSE(frmOptColourTables::EditColourTable(kMaterialBy, true));
    // A list without tables: nothing, not even a message.
    App().Opts().SeriesColourList(std::make_shared<clsStringList>());
    EXPECT_FALSE(frmOptColourTables::EditColourTable(kMaterialBy, true));
    EXPECT_EQ(modal.opened, 0);
    // A variable without a table opens on the first one.
    MakeColourTable(kBatchBy, 2);
    MakeColourTable(kMaterialBy, 1);
    qint32 edited = 0;
    modal.script = [&](QDialog& d) {
        edited = static_cast<frmOptColourTables&>(d).EditedId();
        Press(d, "cmdCancel");
    };
    // Variable 1 has no table, so the dialog opens on the first table in the list, kBatchBy, which
    // was made first.
    EXPECT_FALSE(frmOptColourTables::EditColourTable(1, true));
    EXPECT_EQ(edited, kBatchBy);
}

TEST_F(ColourTables, CaptionsInEachLanguageAndPictures)
{
    MakeColourTable(kMaterialBy, 5);
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.suffix);
        gCurrentLanguageId = language.id;
        modal.script = [&](QDialog& d) {
            auto& form = static_cast<frmOptColourTables&>(d);
            // Title, label and button captions come from the string table for the current
            // language.
            EXPECT_EQ(d.windowTitle(), GetLangString(1846, QString()));
            EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("lbl"))->text(), GetLangString(1847, QString()));
            EXPECT_EQ(form.CloseButton()->text(), GetLangString(157, QString()));
            EXPECT_EQ(form.CancelButton()->text(), GetLangString(56, QString()));
            EXPECT_FALSE(d.windowTitle().startsWith(u'@'));
            SavePicture(d, QStringLiteral("dlg-colourtable-") + QString::fromLatin1(language.suffix));
            Press(d, "cmdCancel");
        };
        // Each opening is closed with Cancel, so each call returns false.
        EXPECT_FALSE(frmOptColourTables::EditColourTable(kMaterialBy, true));
    }
}
