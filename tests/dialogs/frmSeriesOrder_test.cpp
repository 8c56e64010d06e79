// The series order dialog and the series name builder, driven as a user would:
// rows clicked, arrows pressed, ticks and separators changed.
#include "DataDialogsTestSupport.h"
#include "canvas/CanvasMouseTestSupport.h"
#include "canvas/clsCanvasMenu.h"
#include "dialogs/GraphDialogsWidgets.h"
#include "dialogs/clsShuffleListBox.h"
#include "dialogs/frmOptSeriesName.h"
#include "dialogs/frmSeriesOrder.h"
#include "foundation/clsStringList.h"
#include "foundation/modTextLookups.h"
#include "graph/clsGraph.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "support/ScopedTextTables.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace sorvala;
using namespace sorvala::test::datadialogs;

namespace {

// Builds a string list holding the names in the given order. ChangeSeriesOrder reorders that list
// in place through the dereferenced pointer.
std::shared_ptr<clsStringList> Names(std::initializer_list<const char*> names)
{
    auto list = std::make_shared<clsStringList>();
    for (const char* name : names)
        list->AddStr(QString::fromLatin1(name));
    return list;
}

// Reads the strings back in list order so a whole order can be compared in one expectation.
QStringList Texts(const clsStringList& list)
{
    QStringList texts;
    for (qint32 i = 0; i < list.count(); ++i)
        texts << list.ValStr(i);
    return texts;
}

void ClickRow(QTreeWidget& list, int row)
{
    QTreeWidgetItem* item = list.topLevelItem(row);
    ASSERT_NE(item, nullptr);
    // Clicks the centre of the row's rectangle in viewport coordinates, so selection goes through
    // Qt's normal mouse handling. The ASSERT above returns only from this helper if the row is
    // missing.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
}

// Each test sets language 9 and has a fresh modal script and text tables. Scripts drive the dialog
// as soon as it opens.
class SeriesDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLanguageStrings();
        gCurrentLanguageId = 9;
    }
    test::ScopedTextTables texts;
    ModalScript modal;
};

} // namespace

TEST_F(SeriesDialogs, MovingBUpGivesBACAndKeepsItSelected)
{
    auto order = Names({"A", "B", "C"});
    QStringList rows;
    bool up = true, down = false;
    modal.script = [&](QDialog& d) {
        auto& form = static_cast<frmSeriesOrder&>(d);
        QTreeWidget& list = *form.SeriesList();
        // Nothing selected at opening: neither arrow.
        EXPECT_FALSE(form.UpButton()->isEnabled());
        EXPECT_FALSE(form.DownButton()->isEnabled());
        EXPECT_EQ(list.headerItem()->text(0), GetLangString(2235, QString()));
        EXPECT_EQ(list.headerItem()->text(1), GetLangString(2233, QString()));
        // Selecting row 1 ("B"), a middle row, enables both arrows.
        ClickRow(list, 1);
        EXPECT_TRUE(form.UpButton()->isEnabled());
        EXPECT_TRUE(form.DownButton()->isEnabled());
        QTest::mouseClick(form.UpButton(), Qt::LeftButton);
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            rows << list.topLevelItem(i)->text(0) + QStringLiteral(" ") + list.topLevelItem(i)->text(1);
        // The selection moves with the item to row 0. At the top, Up is disabled and Down is
        // enabled.
        EXPECT_EQ(list.selectedItems().value(0), list.topLevelItem(0));
        up = form.UpButton()->isEnabled();
        down = form.DownButton()->isEnabled();
        Press(d, "cmdOK");
    };
    EXPECT_TRUE(frmSeriesOrder::ChangeSeriesOrder(*order));
    EXPECT_EQ(Texts(*order), QStringList({"B", "A", "C"}));
    EXPECT_EQ(rows, QStringList({"1 B", "2 A", "3 C"}));
    EXPECT_FALSE(up);
    EXPECT_TRUE(down);
}

TEST_F(SeriesDialogs, MoveButtonsFollowTheSelectedRow)
{
    struct Case {
        std::initializer_list<const char*> names;
        int select; // -1: none
        bool up, down;
    };
    // The cases are a single row, the first of three, the last of three, three rows with none
    // selected, and an empty list. An arrow is enabled only when a move in its direction exists.
    const Case cases[] = {
        {{"A"}, 0, false, false},       {{"A", "B", "C"}, 0, false, true},
        {{"A", "B", "C"}, 2, true, false}, {{"A", "B", "C"}, -1, false, false},
        {{}, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.names.size() << " rows, select " << c.select);
        auto order = Names(c.names);
        // The lambda captures c by reference. That is sound because the dialog runs and closes
        // inside this same iteration.
        modal.script = [&](QDialog& d) {
            auto& form = static_cast<frmSeriesOrder&>(d);
            if (c.select >= 0)
                ClickRow(*form.SeriesList(), c.select);
            EXPECT_EQ(form.UpButton()->isEnabled(), c.up);
            EXPECT_EQ(form.DownButton()->isEnabled(), c.down);
            Press(d, "cmdOK");
        };
        // OK answers true, an empty list included.
        EXPECT_TRUE(frmSeriesOrder::ChangeSeriesOrder(*order));
    }
}

// The list is edited as each move is made, so Cancel returns false but leaves the moves in place:
// "A" moved down twice gives B, C, A.
TEST_F(SeriesDialogs, CancelAfterMovesAnswersFalseAndTheListKeepsTheMoves)
{
    auto order = Names({"A", "B", "C"});
    modal.script = [&](QDialog& d) {
        auto& form = static_cast<frmSeriesOrder&>(d);
        ClickRow(*form.SeriesList(), 0);
        QTest::mouseClick(form.DownButton(), Qt::LeftButton);
        QTest::mouseClick(form.DownButton(), Qt::LeftButton);
        Press(d, "cmdCancel");
    };
    EXPECT_FALSE(frmSeriesOrder::ChangeSeriesOrder(*order));
    EXPECT_EQ(Texts(*order), QStringList({"B", "C", "A"}));
}

TEST_F(SeriesDialogs, ChangeOrderFromTheObjectMenuAppliesOnOKOnly)
{
    // Installs the widget dialogs so the menu command opens the real frmSeriesOrder. They are
    // removed at the end so later tests do not see them.
    SetGraphDialogs(std::make_shared<GraphDialogsWidgets>());
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // A new scene for each pass gives both passes the same starting order A, B, C.
        test::MouseScene s;
        s.graph->GraphDrawType(1);
        for (const char* name : {"A", "B", "C"})
            s.graph->SeriesList().AddSeries(QString::fromLatin1(name), QString::fromLatin1(name), s.graph.get());
        modal.script = [&](QDialog& d) {
            auto& form = static_cast<frmSeriesOrder&>(d);
            // Row 2 ("C") moved up gives A, C, B when OK is pressed.
            ClickRow(*form.SeriesList(), 2);
            QTest::mouseClick(form.UpButton(), Qt::LeftButton);
            Press(d, ok ? "cmdOK" : "cmdCancel");
        };
        // The object menu must be built for the graph before its command can be run.
        ASSERT_TRUE(s.canvas.BuildObjectMenu(PageObjectType::Graph, 0, 0, 0));
        const int before = modal.opened;
        s.canvas.RunObjectMenuCommand({CanvasMenu::mnuOSeries_ChangeOrder, -1});
        // The command must open the dialog exactly once.
        EXPECT_EQ(modal.opened, before + 1);
        QStringList shown;
        for (const auto& series : s.graph->SeriesList().SeriesCollection())
            shown << series->SeriesName();
        EXPECT_EQ(shown, ok ? QStringList({"A", "C", "B"}) : QStringList({"A", "B", "C"}));
        // On OK the graph's series take the new order and the screen is updated once. On Cancel
        // neither happens.
        EXPECT_EQ(s.log.count(QStringLiteral("UpdateScreen")), ok ? 1 : 0);
    }
    SetGraphDialogs(nullptr);
}

// --- the series name builder

namespace {

// One row of the name builder list: the shown text, the id stored under Qt::UserRole, and whether
// it is ticked.
struct ListRow {
    QString text;
    qint32 id;
    bool ticked;
};

// Snapshots every row of the list in order.
QList<ListRow> Rows(const QListWidget& list)
{
    QList<ListRow> rows;
    for (int i = 0; i < list.count(); ++i)
        rows.append({list.item(i)->text(), list.item(i)->data(Qt::UserRole).toInt(),
                     list.item(i)->checkState() == Qt::Checked});
    return rows;
}

} // namespace

TEST_F(SeriesDialogs, NameBuilderShowsTheStoredPartsThenTheOtherChoices)
{
    // A stored part from another language keeps its id; a duplicate is shown once.
    clsStringList parts;
    qint32 at = -1;
    parts.AddStr(QStringLiteral("Bediener"), false, at, false, 1);
    parts.AddStr(SeriesByName(2), false, at, false, 2);
    // The same text with id 2 is added twice. Only one row must appear, and OK must write it only
    // once.
    parts.AddStr(SeriesByName(2), false, at, false, 2);
    parts.ListSeparator(QStringLiteral(" - "));
    QList<ListRow> rows;
    QString example, separator;
    QColor exampleColour;
    modal.script = [&](QDialog& d) {
        auto& form = static_cast<frmOptSeriesName&>(d);
        rows = Rows(*form.Items());
        example = form.Example()->text();
        separator = form.SeparatorBox()->currentText();
        // Eight separator choices are offered.
        EXPECT_EQ(form.SeparatorBox()->count(), 8);
        // The system's fixed-width font (whether Qt reports a given family as
        // fixed pitch varies with the fonts installed).
        EXPECT_EQ(form.SeparatorBox()->font().family(),
                  QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        // The example is drawn in black when parts are ticked and in grey (128,128,128) when
        // nothing is.
        exampleColour = form.Example()->palette().color(QPalette::WindowText);
        Press(d, "cmdOK");
    };
    EXPECT_TRUE(frmOptSeriesName::EditNames(parts));
    // Ten rows: the 2 stored parts, then 8 choices. Choice 2 is left out because its text is
    // already stored, while choice 1 comes back under its own name even though "Bediener" carries
    // id 1.
    ASSERT_EQ(rows.size(), 10);
    EXPECT_EQ(rows[0].text, QStringLiteral("Bediener"));
    EXPECT_EQ(rows[0].id, 1);
    EXPECT_TRUE(rows[0].ticked);
    EXPECT_EQ(rows[1].text, SeriesByName(2));
    EXPECT_TRUE(rows[1].ticked);
    // The choices not stored follow unticked, in id order: 1, then 3 to 9.
    const qint32 rest[] = {1, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[2 + i].text, SeriesByName(rest[i]));
        EXPECT_EQ(rows[2 + i].id, rest[i]);
        EXPECT_FALSE(rows[2 + i].ticked);
    }
    EXPECT_EQ(separator, QStringLiteral(" - "));
    EXPECT_EQ(example, QStringLiteral("Bediener - ") + SeriesByName(2));
    EXPECT_EQ(exampleColour, QColor(Qt::black));
    // OK wrote the ticked parts once each, with their ids.
    ASSERT_EQ(parts.count(), 2);
    EXPECT_EQ(parts.ValStr(0), QStringLiteral("Bediener"));
    EXPECT_EQ(parts.ValID(0), 1);
    EXPECT_EQ(parts.ValStr(1), SeriesByName(2));
    EXPECT_EQ(parts.ValID(1), 2);
    EXPECT_EQ(parts.ListSeparator(), QStringLiteral(" - "));
}

TEST_F(SeriesDialogs, NameBuilderEditsAndOK)
{
    struct Case {
        const char* name;
        std::function<void(frmOptSeriesName&)> edit;
        QString example;   // after the edit
        bool grey;
        QStringList saved; // texts after OK
        QString separator;
    };
    // With an empty starting list the rows are the choices in id order 1 to 9, so item 0 is id 1
    // (op), item 1 is id 2 (file) and item 6 is id 7 (program).
    const QString op = SeriesByName(1), file = SeriesByName(2), program = SeriesByName(7);
    const Case cases[] = {
        {"nothing", [](frmOptSeriesName&) {}, QStringLiteral("[Nothing Selected]"), true, {}, QStringLiteral(" ")},
        {"tick two, typed separator",
         [](frmOptSeriesName& f) {
             // Item 6 is ticked before item 0, yet the saved order is op then program: the result
             // follows list order, not the order of ticking.
             f.Items()->item(6)->setCheckState(Qt::Checked);
             f.Items()->item(0)->setCheckState(Qt::Checked);
             // selectAll makes the typed text replace the separator instead of appending to it.
             f.SeparatorBox()->lineEdit()->selectAll();
             QTest::keyClicks(f.SeparatorBox()->lineEdit(), QStringLiteral(" + "));
         },
         op + QStringLiteral(" + ") + program, false, {op, program}, QStringLiteral(" + ")},
        {"empty separator",
         [](frmOptSeriesName& f) {
             f.Items()->item(0)->setCheckState(Qt::Checked);
             f.Items()->item(1)->setCheckState(Qt::Checked);
             // A cleared separator is kept as empty, and the parts in the example then run
             // together with no gap.
             f.SeparatorBox()->lineEdit()->clear();
         },
         op + file, false, {op, file}, QString()},
        {"moved down twice keeps its tick",
         [](frmOptSeriesName& f) {
             f.Items()->item(0)->setCheckState(Qt::Checked);
             f.Items()->item(2)->setCheckState(Qt::Checked);
             // Row 0 (op) moved down twice passes ids 2 and 3 and lands at index 2. The ticked
             // order becomes id 3 then op, and the example reads accordingly.
             f.Items()->setCurrentRow(0);
             QTest::mouseClick(f.DownButton(), Qt::LeftButton);
             QTest::mouseClick(f.DownButton(), Qt::LeftButton);
             EXPECT_EQ(f.Items()->currentRow(), 2);
         },
         SeriesByName(3) + QStringLiteral(" ") + op, false, {SeriesByName(3), op}, QStringLiteral(" ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsStringList parts;
        parts.ListSeparator(QStringLiteral(" "));
        QString example;
        QColor colour;
        modal.script = [&](QDialog& d) {
            auto& form = static_cast<frmOptSeriesName&>(d);
            c.edit(form);
            example = form.Example()->text();
            colour = form.Example()->palette().color(QPalette::WindowText);
            // The picture is saved only once, for the case that makes no edit.
            if (std::string(c.name) == "nothing" )
                SavePicture(d, QStringLiteral("dlg-seriesnames-en"));
            Press(d, "cmdOK");
        };
        EXPECT_TRUE(frmOptSeriesName::EditNames(parts));
        EXPECT_EQ(example, c.example);
        EXPECT_EQ(colour, c.grey ? QColor(128, 128, 128) : QColor(Qt::black));
        EXPECT_EQ(Texts(parts), c.saved);
        EXPECT_EQ(parts.ListSeparator(), c.separator);
        // Each saved part's id must still name its own text. This holds after moves too, because
        // ids travel with their rows.
        for (qint32 i = 0; i < parts.count(); ++i)
            EXPECT_EQ(SeriesByName(parts.ValID(i)), parts.ValStr(i)) << i;
    }
}

// Unticking, ticking, moving and editing the separator are all discarded by Cancel. Unlike the
// order dialog's list, the parts keep their texts, ids and separator as given.
TEST_F(SeriesDialogs, NameBuilderCancelLeavesTheListAsGiven)
{
    clsStringList parts;
    qint32 at = -1;
    parts.AddStr(SeriesByName(8), false, at, false, 8);
    parts.AddStr(SeriesByName(9), false, at, false, 9);
    parts.ListSeparator(QStringLiteral("; "));
    modal.script = [&](QDialog& d) {
        auto& form = static_cast<frmOptSeriesName&>(d);
        form.Items()->item(0)->setCheckState(Qt::Unchecked);
        form.Items()->item(5)->setCheckState(Qt::Checked);
        form.Items()->setCurrentRow(1);
        QTest::mouseClick(form.UpButton(), Qt::LeftButton);
        form.SeparatorBox()->setEditText(QStringLiteral("|"));
        Press(d, "cmdCancel");
    };
    EXPECT_FALSE(frmOptSeriesName::EditNames(parts));
    EXPECT_EQ(Texts(parts), QStringList({SeriesByName(8), SeriesByName(9)}));
    EXPECT_EQ(parts.ValID(0), 8);
    EXPECT_EQ(parts.ValID(1), 9);
    EXPECT_EQ(parts.ListSeparator(), QStringLiteral("; "));
}

TEST_F(SeriesDialogs, ShuffleButtonsAtTheEndsAndWithoutASelection)
{
    // The shuffle helper is driven on bare widgets, without a dialog.
    QListWidget list;
    QToolButton up, down;
    for (const char* text : {"a", "b", "c"})
        list.addItem(QString::fromLatin1(text));
    clsShuffleListBox shuffle;
    int moves = 0;
    // Counts OrderChanged signals, so each check can tell a real move from a button-state update.
    QObject::connect(&shuffle, &clsShuffleListBox::OrderChanged, [&] { ++moves; });
    shuffle.Init(&list, &up, &down);
    // No selection: down is offered and does nothing.
    EXPECT_FALSE(up.isEnabled());
    // With no current row, Down is enabled, but clicking it moves nothing and emits no signal.
    EXPECT_TRUE(down.isEnabled());
    down.click();
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("a"));
    // At the last row Up is enabled and Down disabled.
    list.setCurrentRow(2);
    EXPECT_TRUE(up.isEnabled());
    EXPECT_FALSE(down.isEnabled());
    // Outside the list only the buttons are updated.
    shuffle.MoveItem(1);
    EXPECT_EQ(moves, 0);
    // Data under Qt::UserRole is attached so the move can be shown to carry an item's data along
    // with its text.
    list.item(2)->setData(Qt::UserRole, 7);
    up.click();
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("c"));
    EXPECT_EQ(list.item(1)->data(Qt::UserRole).toInt(), 7);
    // After moving up, "c" is at row 1 with its data 7, is still the current row, and one signal
    // was emitted.
    EXPECT_EQ(list.currentRow(), 1);
}

TEST_F(SeriesDialogs, CaptionsInEachLanguage)
{
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.suffix);
        gCurrentLanguageId = language.id;
        auto order = Names({"Lot 1", "Lot 2"});
        QString orderTitle, namesTitle, frameTitle;
        // Each dialog is opened and cancelled. Their return values are not checked here; only the
        // captions are.
        modal.script = [&](QDialog& d) {
            orderTitle = d.windowTitle();
            if (language.id == 1031)
                SavePicture(d, QStringLiteral("dlg-seriesorder-de"));
            Press(d, "cmdCancel");
        };
        frmSeriesOrder::ChangeSeriesOrder(*order);
        clsStringList parts;
        modal.script = [&](QDialog& d) {
            namesTitle = d.windowTitle();
            if (language.id == 1031)
                SavePicture(d, QStringLiteral("dlg-seriesnames-de"));
            Press(d, "cmdCancel");
        };
        frmOptSeriesName::EditNames(parts);
        EXPECT_EQ(orderTitle, GetLangString(1877, QString()));
        EXPECT_EQ(namesTitle, GetLangString(109, QString()));
        EXPECT_FALSE(orderTitle.isEmpty());
        // For language id 1031 the titles are also compared with fixed German text, and pictures
        // with "-de" names were saved above.
        if (language.id == 1031) {
            EXPECT_EQ(orderTitle, QStringLiteral("Reihenfolge der Datenreihen"));
            EXPECT_EQ(namesTitle, QStringLiteral("Optionen für gruppierte Legende"));
        }
    }
    // The loop changed a global that outlives this test, so it is set back to 9.
    gCurrentLanguageId = 9;
}
