// Table Options over a table of builder files and a graph of series, driven
// as a user would: the column check on OK, Apply and Auto Apply, Cancel, the
// column list's details, the canvas opening it, and its captions.
#include "../output/TableTestSupport.h"

#include "app/RecordingWindows.h"
#include "canvas/CanvasMouseTestSupport.h"
#include "dialogs/GraphDialogsWidgets.h"
#include "dialogs/TableColumnEntryList.h"
#include "dialogs/frmOptTable.h"
#include "drawing/clsGDIFont.h"
#include "platform/modDialogServicesWidgets.h"
#include "settings/clsApplicationOptions.h"
#include "support/TestResponders.h"
#include "ui/UiFakePickers.h"
#include "ui/ctrlDropDownPick.h"
#include "ui/ctrlFont.h"
#include "ui/ctrlTextBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <pugixml.hpp>

#include <functional>
#include <sstream>

using namespace sorvala;

namespace {

// Runs the table's own XML save under a node named "Saved" and returns it as one unindented
// string. Two snapshots therefore compare byte for byte, and equality is how the tests show an
// edit left the table untouched.
QByteArray TableXml(const clsGraphTable& table)
{
    pugi::xml_document document;
    table.XML_Save(document, QStringLiteral("Saved"));
    std::ostringstream out;
    document.save(out, "", pugi::format_raw);
    return QByteArray::fromStdString(out.str());
}

// Flattens each configured column to "ColType/ID/PointIndex" in list order. For example, type 1,
// ID 0 and no point gives "1/0/-1", so one list comparison checks both which columns exist and
// their order.
QStringList ColumnKeys(const clsGraphTableConfig& config)
{
    QStringList keys;
    for (const auto& column : config.Columns())
        keys.append(QStringLiteral("%1/%2/%3").arg(column->ColType).arg(column->ID).arg(column->PointIndex));
    return keys;
}

// Looks the list up by object name. Callers dereference the result directly, so a renamed list
// would crash the test rather than fail it.
QListWidget* ContentsList(QWidget& d)
{
    return d.findChild<QListWidget*>(QStringLiteral("lstContents"));
}

// Ticks or unticks a line of the column list as a click on its box would.
void TickLine(QWidget& d, int row, bool ticked)
{
    // The row must exist: item() returns null for a row past the end, and the result is
    // dereferenced at once.
    ContentsList(d)->item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// Found as QAbstractButton, so one helper reaches check boxes, radio buttons, tool buttons and
// push buttons alike by object name.
QAbstractButton* TableButton(QWidget& d, const char* name)
{
    return d.findChild<QAbstractButton*>(QString::fromLatin1(name));
}

// Routes every modal dialog through a runner that counts it, records its name and hands it to the
// current script. EditTable's modal run then returns whatever result the script left on the
// dialog.
class TableDialogTest : public test::TableSessionTest {
protected:
    void SetUp() override
    {
        TableSessionTest::SetUp();
        // Options are loaded before any dialog opens, so the dialog reads real defaults; a failed
        // load stops the test here.
        ASSERT_TRUE(App().Opts().Options_Load());
        // Every colour editor the dialog opens accepts at once with a fixed colour. A drop-down
        // click can therefore change a colour without a real picker appearing.
        pickers.OnNewColourEditor([](test::FakeColourEditor& editor) { editor.AnswerAccept(0x2040A0); });
        // The recording windows count main-canvas ApplyChanges calls, which Redraws() reads.
        windows = std::make_shared<test::RecordingWindows>();
        App().SetWindows(windows);
        SetModalRunner([this](QDialog& dialog) {
            ++opened;
            lastDialog = dialog.objectName();
            // Only a frmOptTable is expected here. Any other dialog fails this check and skips the
            // script, but still returns its result.
            auto* form = dynamic_cast<frmOptTable*>(&dialog);
            EXPECT_NE(form, nullptr) << dialog.objectName().toStdString();
            if (form && script)
                script(*form);
            // The script's accept or reject decides this value. A script that never closes the
            // dialog leaves QDialog's initial result of 0, which equals Rejected.
            return dialog.result();
        });
        // The graph gets two value series, s1 with three points and s2 with two. The data-point
        // line in the column-list test offers three points.
        ValueSeries(QStringLiteral("s1"), {{1.0F}, {2.0F}, {3.0F}});
        ValueSeries(QStringLiteral("s2"), {{4.0F}, {5.0F}});
        // One builder file, f1, holds one equation point named Flow, so the table content is built
        // from a file list that is not empty.
        files = std::make_shared<clsDataFileList>();
        auto file = File(QStringLiteral("f1"));
        EquationPoint(*file, QStringLiteral("Flow"), 1.0F, false, false, 0, true, QStringLiteral("mJ"),
                      QStringLiteral("Flow energy"));
        files->AddDataFile_Ptr(file);
    }
    void TearDown() override
    {
        // The runner and script are cleared before the base TearDown. The script captures locals
        // of a finished test body by reference, and no later dialog may run it.
        SetModalRunner({});
        script = nullptr;
        App().SetWindows(nullptr);
        TableSessionTest::TearDown();
    }
    // A table of the series name and material and batch, built when asked.
    std::shared_ptr<clsGraphTable> MakeTable(bool built)
    {
        auto table = std::make_shared<clsGraphTable>();
        table->Init(&graph);
        clsGraphTableConfig& config = *table->TableConfig();
        config.GroupRowsByGraphSeries(true);
        config.AddColumn(1, 0, QString(), QString(), QString(), QString(), true, 0.0F, 0, -1, QString());
        config.AddColumn(0, 20, QString(), QString(), QString(), QString(), true, 0.0F, 0, -1, QString());
        if (built) {
            table->CreateTableContent(graph, files);
            EXPECT_TRUE(config.TableBeenCreated());
        }
        return table;
    }
    // With suppress true the tests find Apply disabled and Auto Apply inert. The return is true
    // once anything was written, whether by OK or by an earlier Apply followed by Cancel.
    bool Edit(clsGraphTable& table, bool suppress)
    {
        return frmOptTable::EditTable(graph, files, table, suppress, nullptr);
    }
    // OK leaves this at 0 because it leaves the redraw to its caller. Each Apply, or each Auto
    // Apply rebuild, adds one.
    int Redraws() const { return windows->mainCanvasApplyChanges; }

    test::ScopedFakePickers pickers;
    std::shared_ptr<test::RecordingWindows> windows;
    std::shared_ptr<clsDataFileList> files;
    // Run inside the modal runner on the opened dialog. When it is null, the dialog is returned
    // untouched with its initial result.
    std::function<void(frmOptTable&)> script;
    int opened = 0;
    QString lastDialog;
};

} // namespace

TEST_F(TableDialogTest, OkChecksHowManyColumnsAreTicked)
{
    // The two message texts the OK check is expected to show: the first when no column is left
    // ticked, the second when exactly one is.
    const QString none = GetLangString(2402, QString());
    const QString one = GetLangString(2403, QString());
    struct Case {
        const char* name;
        qint32 ticked;       // lines left ticked, from the top
        qint32 answer;       // the question's answer (0: no question)
        bool closes;
        QStringList columns; // written when it closes
    };
    // No ticked column gives an OK-only warning and the dialog stays open. One gives a
    // Yes/No/Cancel question, and only Yes lets it close. Two close with no question at all.
    const Case cases[] = {
        {"none", 0, 0, false, {}},
        {"one, No", 1, vbNo, false, {}},
        {"one, Cancel", 1, vbCancel, false, {}},
        {"one, Yes", 1, vbYes, true, {QStringLiteral("1/0/-1")}},
        {"two", 2, 0, true, {QStringLiteral("1/0/-1"), QStringLiteral("0/20/-1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a fresh table, so a write made by one case cannot leak into the next
        // case's snapshot.
        auto table = MakeTable(true);
        const QByteArray before = TableXml(*table);
        const auto cellBefore = table->Cell(0, 0);
        // The responder is scoped per case. Expect queues the one answer that case needs, and
        // Pending() of 0 afterwards proves the box was actually shown.
        test::ScopedMessageBoxResponder boxes;
        if (c.ticked == 0)
            boxes->Expect(none, vbOK);
        else if (c.ticked == 1)
            boxes->Expect(one, c.answer);
        bool okEnabled = true, noColumnsShown = false, acceptedByOk = false;
        // The loop counts down from row 1 while row >= ticked. For ticked 0 it unticks rows 1 and
        // 0, for ticked 1 only row 1, and for ticked 2 it runs no pass at all.
        script = [&](frmOptTable& d) {
            // Untick the columns below the ones kept (a change of option keeps
            // the two-column case from being a write of nothing).
            for (int row = 1; row >= c.ticked; --row)
                TickLine(d, row, false);
            if (c.ticked == 2)
                TableButton(d, "chkIncludeUnits")->click();
            // Both states are read before OK is pressed, because a successful OK closes the
            // dialog.
            okEnabled = d.OKButton()->isEnabled();
            noColumnsShown = !d.findChild<QLabel*>(QStringLiteral("lblNoColumnsSelected"))->isHidden();
            // Without a ticked column OK is off; its check still refuses.
            emit d.OKButton()->clicked(false);
            acceptedByOk = d.result() == QDialog::Accepted;
            // A refused OK leaves the dialog open, so Cancel closes it and lets the modal runner
            // return.
            if (!acceptedByOk)
                d.CancelButton()->click();
        };
        // The caller's switch is on here, so the only way anything is written is OK.
        const bool applied = Edit(*table, true);
        EXPECT_EQ(acceptedByOk, c.closes);
        EXPECT_EQ(applied, c.closes);
        EXPECT_EQ(okEnabled, c.ticked > 0);
        EXPECT_EQ(noColumnsShown, c.ticked == 0);
        EXPECT_EQ(boxes->Pending(), 0);
        // The count is exactly one box for zero or one ticked column and none for two, which also
        // proves OK asks nothing when enough columns remain.
        EXPECT_EQ(boxes->ShownBoxes().size(), c.ticked < 2 ? 1 : 0);
        if (!boxes->ShownBoxes().isEmpty()) {
            EXPECT_EQ(boxes->ShownBoxes().first().style, c.ticked == 0 ? (vbExclamation | vbOKOnly)
                                                                        : (vbQuestion | vbYesNoCancel));
        }
        if (c.closes) {
            EXPECT_EQ(ColumnKeys(*table->TableConfig()), c.columns);
            // Rebuilt by OK, which leaves the redraw to its caller.
            EXPECT_NE(table->Cell(0, 0), cellBefore);
            // The cell grid's column count follows the columns written: one for "one, Yes" and two
            // for "two".
            EXPECT_EQ(table->CellCols(), c.columns.size());
            EXPECT_EQ(Redraws(), 0);
        } else {
            // A refused or cancelled dialog must leave the saved XML byte-identical to the
            // snapshot.
            EXPECT_EQ(TableXml(*table), before);
        }
    }
}

TEST_F(TableDialogTest, ApplyAndAutoApplyFollowTheCallersSwitch)
{
    // Kept off by the caller: Apply stays disabled, Auto Apply does nothing.
    {
        // With the switch on, even Auto Apply plus a tick and an option change must not enable
        // Apply, redraw, or alter the saved XML.
        auto table = MakeTable(true);
        const QByteArray before = TableXml(*table);
        bool applyEnabled = true;
        script = [&](frmOptTable& d) {
            TableButton(d, "chkAutoApply")->click();
            TickLine(d, 2, true);
            TableButton(d, "chkTranspose")->click();
            // Queued events run before reading, so an Apply enabled later in the same event turn
            // would still be seen.
            QApplication::processEvents();
            applyEnabled = d.ApplyButton()->isEnabled();
            d.CancelButton()->click();
        };
        EXPECT_FALSE(Edit(*table, true));
        EXPECT_FALSE(applyEnabled);
        EXPECT_EQ(Redraws(), 0);
        EXPECT_EQ(TableXml(*table), before);
    }
    // A table never built opens changed: Apply is on at once, nothing is
    // written until asked, and Cancel after an Apply is still true.
    {
        // Left unbuilt, so the dialog opens it as changed.
        auto table = MakeTable(false);
        bool applyAtOpening = false, applyAfter = true;
        int redrawsAtOpening = -1;
        script = [&](frmOptTable& d) {
            QApplication::processEvents();
            applyAtOpening = d.ApplyButton()->isEnabled();
            redrawsAtOpening = Redraws();
            // Apply rebuilds the table, raises the redraw count by one, and turns itself off until
            // the next change.
            d.ApplyButton()->click();
            applyAfter = d.ApplyButton()->isEnabled();
            d.CancelButton()->click();
        };
        EXPECT_TRUE(Edit(*table, false));
        EXPECT_TRUE(applyAtOpening);
        EXPECT_EQ(redrawsAtOpening, 0);
        EXPECT_FALSE(applyAfter);
        EXPECT_EQ(Redraws(), 1);
        EXPECT_TRUE(table->TableConfig()->TableBeenCreated());
    }
    // The counter is reset so the Auto Apply block counts its redraws from zero.
    windows->mainCanvasApplyChanges = 0;
    // Auto Apply: one rebuild per user action once ticked, none without a
    // ticked column, none while it is off.
    {
        auto table = MakeTable(true);
        struct Step {
            const char* name;
            std::function<void(frmOptTable&)> act;
            int redraws;
            QStringList columns;
        };
        const QStringList two{QStringLiteral("1/0/-1"), QStringLiteral("0/20/-1")};
        const QStringList three{QStringLiteral("1/0/-1"), QStringLiteral("0/20/-1"), QStringLiteral("0/16/-1")};
        const Step steps[] = {
            {"a tick while Auto Apply is off", [](frmOptTable& d) { TickLine(d, 2, true); }, 0, two},
            {"ticking Auto Apply alone writes nothing",
             [](frmOptTable& d) { TableButton(d, "chkAutoApply")->click(); }, 0, two},
            {"three changes at once rebuild once",
             [](frmOptTable& d) {
                 // Unticking and reticking the same line and flipping an option all happen before
                 // events are processed. They therefore yield a single rebuild, taking the count
                 // from 0 to 1.
                 TickLine(d, 2, false);
                 TickLine(d, 2, true);
                 TableButton(d, "chkUseShortTitles")->click();
             },
             1, three},
            {"unticking every line writes nothing",
             [](frmOptTable& d) {
                 // With every line unticked there is no column to write, so the count stays at 1
                 // and the stored columns stay at three.
                 for (int row = 0; row < 3; ++row)
                     TickLine(d, row, false);
             },
             1, three},
        };
        QList<int> redraws;
        QList<QStringList> columns;
        script = [&](frmOptTable& d) {
            // The dialog must report itself Ready before the steps start to drive it.
            EXPECT_TRUE(d.Ready());
            for (const Step& step : steps) {
                step.act(d);
                // Queued work runs after each step, so the redraw count and columns recorded
                // belong to that step alone.
                QApplication::processEvents();
                redraws << Redraws();
                columns << ColumnKeys(*table->TableConfig());
            }
            d.CancelButton()->click();
        };
        EXPECT_TRUE(Edit(*table, false));
        // Asserted before indexing, so a script that stopped early cannot read past the lists.
        ASSERT_EQ(redraws.size(), 4);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(steps[i].name);
            EXPECT_EQ(redraws[i], steps[i].redraws);
            EXPECT_EQ(columns[i], steps[i].columns);
        }
    }
}

TEST_F(TableDialogTest, CancelLeavesTheTableAsItWas)
{
    auto table = MakeTable(true);
    // A data-point column whose texts are current.
    QString title, shortTitle, units;
    // The title texts of entry 1 are read back, so the added column carries the texts the dialog
    // would show for it.
    ASSERT_TRUE(graph.SeriesList().TableData_TitleInfo(1, title, shortTitle, units));
    table->TableConfig()->AddColumn(2, 1, title, units, title, shortTitle, true, 0.0F, 0, 1,
                                    graph.SeriesList().TableData_ColumnMarkerText(1, 1));
    // The table is rebuilt after adding the column, so the snapshot already includes its cells.
    table->CreateTableContent(graph, files);
    const QByteArray before = TableXml(*table);
    script = [&](frmOptTable& d) {
        // One pass touches each kind of edit: ticks, a line move, two options, the font tab's size
        // and bold, a back colour chosen through the fake editor, and a line style drop-down.
        TickLine(d, 1, false);
        TickLine(d, 4, true);
        ContentsList(d)->setCurrentRow(4);
        TableButton(d, "cmdUp")->click();
        TableButton(d, "chkTranspose")->click();
        TableButton(d, "optErrBars2")->click();
        auto* tabs = d.findChild<QTabWidget*>(QStringLiteral("TabStrip1"));
        tabs->setCurrentIndex(1);
        auto* font = d.findChild<ctrlFont*>(QStringLiteral("ctrlFontSettings0"));
        font->SizeBox()->selectAll();
        QTest::keyClicks(font->SizeBox(), QStringLiteral("19"));
        font->BoldBox()->click();
        auto* picker = d.findChild<ctrlDropDownPick*>(QStringLiteral("ctrlBackColour2"));
        // The click lands at (3,3), inside the drop button's own area, so the button itself
        // receives it.
        QTest::mouseClick(picker->DropButton(), Qt::LeftButton, {}, QPoint(3, 3));
        auto* pen = d.findChild<ctrlDropDownPick*>(QStringLiteral("ctrlLineStyle"));
        QTest::mouseClick(pen->DropButton(), Qt::LeftButton, {}, QPoint(3, 3));
        d.CancelButton()->click();
    };
    // Cancel must report nothing written, and the XML must match the snapshot byte for byte.
    EXPECT_FALSE(Edit(*table, true));
    EXPECT_EQ(TableXml(*table), before);
}

TEST_F(TableDialogTest, TheColumnListShowsAndEditsTheCurrentColumn)
{
    auto table = MakeTable(true);
    QString title, shortTitle, units;
    ASSERT_TRUE(graph.SeriesList().TableData_TitleInfo(1, title, shortTitle, units));
    script = [&](frmOptTable& d) {
        QListWidget* list = ContentsList(d);
        auto* points = d.findChild<QListWidget*>(QStringLiteral("lstSelectedPoints"));
        auto* frame = d.findChild<QGroupBox*>(QStringLiteral("fraColumnOptions"));
        // The first line is current at opening: no way up.
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_FALSE(TableButton(d, "cmdUp")->isEnabled());
        EXPECT_TRUE(TableButton(d, "cmdDown")->isEnabled());
        EXPECT_EQ(frame->title(), GetLangString(2005, QString()));
        EXPECT_FALSE(TableButton(d, "cmdPoints_All")->isEnabled());

        // An offered data-point line: its points show, all ticked, but stay
        // out of reach until the line is ticked.
        const qint32 entry = d.Entries().FindEntry({2, 1, title, units});
        ASSERT_GE(entry, 0);
        const qint32 row = d.Entries().LineOfEntry(entry);
        list->setCurrentRow(row);
        EXPECT_EQ(frame->title(), GetLangString(2401, QString()));
        // Three points are offered, and the list stays disabled while the line itself is unticked.
        ASSERT_EQ(points->count(), 3);
        EXPECT_FALSE(points->isEnabled());
        EXPECT_EQ(points->item(1)->text(), d.Entries().PointLineText(entry, 1));
        // Point lines number from one: item 1 reads as point "2:" after the language text.
        EXPECT_TRUE(points->item(1)->text().startsWith(GetLangString(231, QString()) + QStringLiteral(" 2:  ")));
        // With the point list disabled, None leaves point 0 ticked and does not enable Apply.
        TableButton(d, "cmdPoints_None")->click();
        EXPECT_TRUE(d.Entries().Entry(entry).PointTicked(0));
        EXPECT_FALSE(d.ApplyButton()->isEnabled());
        TickLine(d, row, true);
        EXPECT_TRUE(points->isEnabled());
        // After None, ticking only point 2 stores its index between bars, giving "|2|".
        TableButton(d, "cmdPoints_None")->click();
        points->item(2)->setCheckState(Qt::Checked);
        EXPECT_EQ(d.Entries().Entry(entry).PointColumnList(), QStringLiteral("|2|"));

        // Editing the units rewrites the line at once.
        auto* unitsBox = d.findChild<ctrlTextBox*>(QStringLiteral("ctrlUnits"));
        // Focus and selection come first, so the typed keys replace the old units rather than add
        // to them.
        unitsBox->TextBox()->setFocus();
        unitsBox->TextBox()->selectAll();
        QTest::keyClicks(unitsBox->TextBox(), QStringLiteral("kJ"));
        EXPECT_EQ(d.Entries().Entry(entry).Units, QStringLiteral("kJ"));
        EXPECT_EQ(list->item(row)->text(), d.Entries().LineText(entry));
        EXPECT_TRUE(list->item(row)->text().contains(QStringLiteral("kJ")));

        // Moving an unticked line leaves `Changed` alone; a ticked one among
        // others sets it.
        d.Changed(false);
        // First the unticked line below is moved up, swapping it with the ticked entry; Changed
        // stays false and the current row follows the moved line to row. Then the ticked entry,
        // now at row + 1, is moved back up, which sets Changed.
        list->setCurrentRow(row + 1);
        TableButton(d, "cmdUp")->click();
        EXPECT_FALSE(d.Changed());
        EXPECT_EQ(list->currentRow(), row);
        list->setCurrentRow(row + 1);
        TableButton(d, "cmdUp")->click();
        EXPECT_TRUE(d.Changed());
        EXPECT_EQ(d.Entries().LineEntry(row), entry);
        d.OKButton()->click();
    };
    EXPECT_TRUE(Edit(*table, true));
    const auto& columns = table->TableConfig()->Columns();
    // OK writes the two original columns plus the ticked data-point column last, carrying point
    // index 2 and the edited units.
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns[2]->ColType, 2);
    EXPECT_EQ(columns[2]->PointIndex, 2);
    EXPECT_EQ(columns[2]->Units, QStringLiteral("kJ"));
}

TEST_F(TableDialogTest, TheCanvasOpensItWithApplyKeptOff)
{
    // A mouse scene supplies its own graph, canvas and log, separate from the fixture's graph.
    test::MouseScene s;
    auto table = std::make_shared<clsGraphTable>();
    table->Init(s.graph.get());
    table->TableConfig()->AddColumn(0, 20, QString(), QString(), QString(), QString(), true, 0.0F, 0, -1, QString());
    table->TableConfig()->AddColumn(0, 16, QString(), QString(), QString(), QString(), true, 0.0F, 0, -1, QString());
    qint32 index = -1;
    // VectorAdd reports the table's place through index, and that index is used to open the
    // editor.
    s.graph->VectorAdd(table, index);
    // The canvas opens dialogs through the installed graph dialogs, so the widget set is installed
    // here and removed at the end.
    SetGraphDialogs(std::make_shared<GraphDialogsWidgets>());
    bool applyEnabled = true;
    script = [&](frmOptTable& d) {
        TableButton(d, "chkIncludeUnits")->click();
        applyEnabled = d.ApplyButton()->isEnabled();
        d.OKButton()->click();
    };
    // The canvas opens the table editor itself, with Apply kept off even after an option change.
    s.canvas.OpenItemEditor(PageObjectType::Table, index, 0, 0, false);
    EXPECT_EQ(lastDialog, QStringLiteral("frmOptTable"));
    EXPECT_FALSE(applyEnabled);
    // Unlike EditTable's OK, the canvas path redraws once itself after the dialog returns.
    EXPECT_EQ(s.log.count(QStringLiteral("UpdateScreen")), 1);
    SetGraphDialogs(nullptr);
}

TEST_F(TableDialogTest, CaptionsInEachLanguage)
{
    // Pictures go to the test output folder, which is created if missing.
    const QString out = QStringLiteral(SORVALA_TEST_OUTPUT_DIR);
    ASSERT_TRUE(QDir().mkpath(out));
    struct Language {
        qint32 id;
        const char* suffix;
    };
    for (const Language& language : {Language{9, "en"}, Language{1031, "de"}, Language{1036, "fr"},
                                     Language{3082, "es"}}) {
        SCOPED_TRACE(language.suffix);
        // The language is set before the table and dialog are made, so every caption is read in
        // that language.
        gCurrentLanguageId = language.id;
        auto table = MakeTable(true);
        QStringList texts;
        script = [&](frmOptTable& d) {
            // Shown and processed first, so grab() captures a laid-out dialog.
            d.show();
            QApplication::processEvents();
            auto* tabs = d.findChild<QTabWidget*>(QStringLiteral("TabStrip1"));
            auto* fonts = d.findChild<QTabWidget*>(QStringLiteral("tabFonts"));
            texts << d.windowTitle() << tabs->tabText(0) << tabs->tabText(1) << fonts->tabText(0)
                  << fonts->tabText(1) << fonts->tabText(2) << TableButton(d, "chkAutoApply")->text()
                  << TableButton(d, "chkGroupRowsByGraphSeries")->text() << TableButton(d, "cmdPoints_ApplyToAll")->text()
                  << d.OKButton()->text();
            // One picture per language of the first tab, then one of the second tab after
            // switching.
            const QString file = out + QStringLiteral("/dlg-table-%1.png").arg(QString::fromLatin1(language.suffix));
            EXPECT_TRUE(d.grab().save(file)) << file.toStdString();
            tabs->setCurrentIndex(1);
            const QString fontsFile =
                out + QStringLiteral("/dlg-table-fonts-%1.png").arg(QString::fromLatin1(language.suffix));
            EXPECT_TRUE(d.grab().save(fontsFile)) << fontsFile.toStdString();
            d.CancelButton()->click();
        };
        Edit(*table, true);
        QStringList want;
        // The ids follow the same order the texts were collected in: title, the two tabs, three
        // font tabs, three buttons and OK.
        for (qint32 id : {261, 2399, 2400, 267, 265, 263, 167, 274, 215, 180})
            want << GetLangString(id, QString());
        EXPECT_EQ(texts, want);
        // An empty text would mean a missing entry for that language, even if it matched an
        // equally empty expectation.
        for (const QString& text : texts)
            EXPECT_FALSE(text.isEmpty());
    }
    // Reset to 9, the id paired with "en" above, so later tests run in that language.
    gCurrentLanguageId = 9;
}
