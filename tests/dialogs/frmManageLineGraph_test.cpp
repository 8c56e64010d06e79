// Manage Graph over builder groups and synthetic graphs, opened through the
// graph with the program's registered dialogs and driven as a user would:
// drop-downs through the fake variable picker, the nested name and order
// dialogs through the modal runner, message boxes through the responder.
#include "DataDialogsTestSupport.h"
#include "app/RecordingWindows.h"
#include "canvas/CanvasMouseTestSupport.h"
#include "canvas/clsCanvasMenu.h"
#include "dialogs/GraphDialogsWidgets.h"
#include "dialogs/frmManageLineGraph.h"
#include "dialogs/frmOptSeriesName.h"
#include "dialogs/frmSeriesOrder.h"
#include "graph/clsGraphText.h"
#include "model/DataGroupTestSupport.h"
#include "output/clsGraphTable.h"
#include "series/clsSeries.h"
#include "support/ShearCellFile.h"
#include "support/TestResponders.h"
#include "ui/UiFakePickers.h"
#include "ui/ctrlDropDown.h"
#include "ui/ctrlTextBox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <pugixml.hpp>

#include <sstream>

using namespace sorvala;
using namespace sorvala::test;
using namespace sorvala::test::datadialogs;

namespace {

// Serialises the graph into unformatted XML bytes, so two snapshots are equal exactly when the
// saved graph is; Cancel and close cases compare before and after with it.
QByteArray LineGraphXml(const clsGraph& graph)
{
    pugi::xml_document document;
    graph.XML_Save(document, QStringLiteral("Graph"));
    std::ostringstream out;
    document.save(out, "", pugi::format_raw);
    return QByteArray::fromStdString(out.str());
}

// Adds a series and fixes its name as user-defined; with default naming off, the series keeps the
// given name, which the order dialog and the preferred order then show.
void NamedSeries(clsGraph& graph, const QString& id, const QString& name)
{
    auto series = graph.SeriesList().AddSeries(id, name, &graph);
    series->SeriesNameFromDefault(false);
    series->SeriesNameUserDefined(name);
}

// A graph of an analysis type with no group, two series of one shear stress.
std::shared_ptr<clsGraph> TypedGraph(qint32 type)
{
    auto graph = std::make_shared<clsGraph>();
    graph->GraphDrawType(1);
    graph->TakeAnalysisTypeFromSeries(type);
    // Two user-named series, so the order dialog has "Lot A" and "Lot B" to list.
    NamedSeries(*graph, QStringLiteral("a"), QStringLiteral("Lot A"));
    NamedSeries(*graph, QStringLiteral("b"), QStringLiteral("Lot B"));
    return graph;
}

QStringList ListTexts(const QListWidget& list)
{
    // Collects the item texts of a list in row order.
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

// The user picks a value in a drop-down through the variable picker.
void PickValue(ScopedFakePickers& pickers, ctrlDropDown& dropDown, qint32 id, const QString& text)
{
    // The picker is created when the drop button is pressed, so the answering handler is
    // registered first; press and release at (3, 3) inside the button open it, and the fake
    // answers with the given id and text.
    pickers.OnNewVariablePicker([id, text](FakeVariablePicker& picker) { picker.AnswerPick(id, text); });
    QTest::mousePress(dropDown.DropButton(), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(dropDown.DropButton(), Qt::LeftButton, {}, QPoint(3, 3));
}

void TypeTitle(ctrlTextBox& box, const QString& text)
{
    // Focus and select all, so typed text replaces the old value; for an empty text Backspace
    // deletes the selection. editingFinished is emitted by hand because key clicks without Enter
    // or a focus change do not finish the edit, and titles are taken when editing finishes.
    box.TextBox()->setFocus();
    box.TextBox()->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box.TextBox(), Qt::Key_Backspace);
    else
        QTest::keyClicks(box.TextBox(), text);
    emit box.TextBox()->editingFinished();
}

// Each test sets onGraph for the Manage Graph dialog and, when nested dialogs open, onNested; the
// single modal script sends frmManageLineGraph to onGraph and every other dialog to onNested,
// recording its object name in nested. A dialog with no handler fails the assertion.
class ManageLineGraph : public GroupSession {
protected:
    void SetUp() override
    {
        GroupSession::SetUp();
        // As at the program's start: the options are loaded and written back.
        ASSERT_TRUE(App().Opts().Options_Load());
        SetGraphDialogs(std::make_shared<GraphDialogsWidgets>());
        // RecordingWindows counts main canvas apply calls in mainCanvasApplyChanges, which the
        // tests read as redraws.
        windows = std::make_shared<RecordingWindows>();
        App().SetWindows(windows);
        modal.script = [this](QDialog& d) {
            if (auto* form = dynamic_cast<frmManageLineGraph*>(&d)) {
                ASSERT_TRUE(onGraph) << "no script for the set-up dialog";
                onGraph(*form);
            } else {
                nested << d.objectName();
                ASSERT_TRUE(onNested) << "no script for " << d.objectName().toStdString();
                onNested(d);
            }
        };
    }
    void TearDown() override
    {
        // Reverses set-up: windows and dialogs are unregistered before the session is torn down.
        App().SetWindows(nullptr);
        SetGraphDialogs(nullptr);
        GroupSession::TearDown();
    }
    // A group of two Alpha files and its main graph.
    std::shared_ptr<clsGraph> ProgramGroupGraph()
    {
        // Two Alpha program files of three steps each; the graph is the first object of the
        // resulting group, or null if no group was made.
        Import({{QStringLiteral("a1"), ProgramFile(QStringLiteral("Alpha"), 3)},
                {QStringLiteral("a2"), ProgramFile(QStringLiteral("Alpha"), 3)}});
        group = Group(0);
        EXPECT_NE(group, nullptr);
        return group ? group->Object(0)->Graph() : nullptr;
    }
    // A shear-cell group; with two consolidation stresses its series differ in them.
    std::shared_ptr<clsGraph> ShearGroupGraph(bool twoStresses)
    {
        // The first value of pre2 is 9 only with twoStresses, otherwise 6 as in pre1, so only then
        // do the file's two entries carry different consolidation stresses.
        const ShearStress pre1{6.0F, 3.0F};
        const ShearStress pre2{twoStresses ? 9.0F : 6.0F, 4.0F};
        Import({{QStringLiteral("s1"), ShearCellTestFile({{{1.0F, 1.5F}, pre1}, {{2.0F, 2.0F}, pre2}})}});
        group = Group(0);
        EXPECT_NE(group, nullptr);
        return group ? group->Object(0)->Graph() : nullptr;
    }

    ModalScript modal;
    // Message boxes answer from queued expectations; tests check Pending() is 0 to show every
    // expected box appeared.
    ScopedMessageBoxResponder boxes;
    // Replaces the variable pickers with fakes whose answers PickValue scripts.
    ScopedFakePickers pickers;
    std::shared_ptr<RecordingWindows> windows;
    std::shared_ptr<clsDataGroup> group;
    std::function<void(frmManageLineGraph&)> onGraph;
    std::function<void(QDialog&)> onNested;
    // Object names of the nested dialogs opened, in order; tests clear it between openings.
    QStringList nested;
};

} // namespace

TEST_F(ManageLineGraph, ShearProgramFixesTheAxisValues)
{
    // The same checks run for an ordinary program group and a shear group; only the shear one has
    // program type 32 and disabled Y and X drop-downs, while the X label drop-down, both titles,
    // frame 2 and Change Order stay enabled in both.
    for (bool shear : {false, true}) {
        SCOPED_TRACE(shear ? "shear" : "other");
        auto graph = shear ? ShearGroupGraph(false) : ProgramGroupGraph();
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->ProgramTypeID() == 32, shear);
        bool y = false, x = false, xLabel = false, legends = false, titles = false;
        onGraph = [&](frmManageLineGraph& d) {
            y = d.YDropDown()->Enabled();
            x = d.XDropDown()->Enabled();
            xLabel = d.XLabelDropDown()->Enabled();
            titles = d.YTitleBox()->isEnabled() && d.XTitleBox()->isEnabled();
            legends = d.Frame(2)->isEnabled() && d.ChangeOrderButton()->isEnabled();
            d.CancelButton()->click();
        };
        // Cancel makes ManageGraph answer false.
        EXPECT_FALSE(graph->ManageGraph());
        EXPECT_EQ(y, !shear);
        EXPECT_EQ(x, !shear);
        EXPECT_TRUE(xLabel);
        EXPECT_TRUE(titles);
        EXPECT_TRUE(legends);
        // Tearing down and setting up again starts the second case from an empty session, so
        // Group(0) is the newly imported group.
        TearDown();
        SetUp();
    }
}

TEST_F(ManageLineGraph, TitlesAreAutomaticWhenEmptyAndFixedWhenTyped)
{
    auto graph = ProgramGroupGraph();
    ASSERT_NE(graph, nullptr);
    // The X title is fixed to "Old X" while the Y title stays automatic, so the Y box opens empty.
    graph->X1TitleText()->TextAuto(false);
    graph->X1TitleText()->TextValue(QStringLiteral("Old X"));
    // Typed Y text, an emptied X box.
    onGraph = [&](frmManageLineGraph& d) {
        EXPECT_EQ(d.YTitleBox()->Text(), QString());
        EXPECT_EQ(d.XTitleBox()->Text(), QStringLiteral("Old X"));
        TypeTitle(*d.YTitleBox(), QStringLiteral("Flow energy"));
        TypeTitle(*d.XTitleBox(), QString());
        EXPECT_TRUE(d.ApplyButton()->isEnabled());
        d.OKButton()->click();
    };
    // A typed text turns automatic off; an emptied box turns it back on with an empty value.
    EXPECT_TRUE(graph->ManageGraph());
    EXPECT_FALSE(graph->Y1TitleText()->TextAuto());
    EXPECT_EQ(graph->Y1TitleText()->TextValue(), QStringLiteral("Flow energy"));
    EXPECT_TRUE(graph->X1TitleText()->TextAuto());
    EXPECT_EQ(graph->X1TitleText()->TextValue(), QString());
    // Reopened: the fixed text, and an empty box for the automatic one.
    QString y = QStringLiteral("?"), x = QStringLiteral("?");
    onGraph = [&](frmManageLineGraph& d) {
        y = d.YTitleBox()->Text();
        x = d.XTitleBox()->Text();
        // Reopened without edits, Apply is disabled.
        EXPECT_FALSE(d.ApplyButton()->isEnabled());
        d.CancelButton()->click();
    };
    EXPECT_FALSE(graph->ManageGraph());
    EXPECT_EQ(y, QStringLiteral("Flow energy"));
    EXPECT_EQ(x, QString());
}

TEST_F(ManageLineGraph, SeriesNamesExampleAndTheNameBuilder)
{
    auto graph = TypedGraph(16);
    // No parts: the example says so; choosing "User defined:" opens the
    // builder at once, which adds two parts.
    onNested = [](QDialog& d) {
        ASSERT_EQ(d.objectName(), QStringLiteral("frmOptSeriesName"));
        auto& names = dynamic_cast<frmOptSeriesName&>(d);
        for (int row : {0, 1})
            names.Items()->item(row)->setCheckState(Qt::Checked);
        Press(d, "cmdOK");
    };
    QString before, after, firstParts;
    // Each flag starts opposite to its expected value, so a script that never ran fails the
    // checks.
    bool modifyBefore = true, modifyAfter = false;
    onGraph = [&](frmManageLineGraph& d) {
        before = d.SeriesNameExample()->text();
        modifyBefore = d.ModifyButton()->isEnabled();
        d.NameOption(1)->click();
        after = d.SeriesNameExample()->text();
        modifyAfter = d.ModifyButton()->isEnabled();
        d.OKButton()->click();
    };
    EXPECT_TRUE(graph->ManageGraph());
    // With no parts chosen the example shows a bracketed placeholder and Modify is disabled; after
    // the builder, the example is the parts list in brackets.
    EXPECT_EQ(before, QStringLiteral("[Nothing Selected]"));
    EXPECT_FALSE(modifyBefore);
    EXPECT_TRUE(modifyAfter);
    // The builder is the only nested dialog opened.
    EXPECT_EQ(nested, QStringList{"frmOptSeriesName"});
    const auto parts = graph->SeriesNameFromStrList();
    ASSERT_EQ(parts->count(), 2);
    EXPECT_FALSE(graph->SeriesNameFromDefault());
    EXPECT_EQ(after, QStringLiteral("[") + parts->GetStringList(false) + QStringLiteral("]"));
    EXPECT_TRUE(after.contains(parts->ValStr(0)) && after.contains(parts->ValStr(1)));
    // Opening with user-defined names does not open the builder; Modify does.
    nested.clear();
    onGraph = [&](frmManageLineGraph& d) {
        EXPECT_TRUE(nested.isEmpty());
        EXPECT_TRUE(d.NameOption(1)->isChecked());
        EXPECT_FALSE(d.ApplyButton()->isEnabled());
        d.ModifyButton()->click();
        d.CancelButton()->click();
    };
    onNested = [](QDialog& d) { Press(d, "cmdCancel"); };
    // Cancel in both dialogs: ManageGraph answers false.
    EXPECT_FALSE(graph->ManageGraph());
    EXPECT_EQ(nested, QStringList{"frmOptSeriesName"});
}

TEST_F(ManageLineGraph, PendingSeriesOrderAndTheSeriesGrouping)
{
    auto graph = TypedGraph(16);
    // A third series named as the first: the order dialog lists each name once.
    NamedSeries(*graph, QStringLiteral("c"), QStringLiteral("Lot A"));
    // Row texts come from column 1 of the order dialog's list. Row 1 is made current and moved up,
    // which later stores the preferred order "Lot B|Lot A".
    QStringList rows;
    onNested = [&](QDialog& d) {
        auto& order = dynamic_cast<frmSeriesOrder&>(d);
        rows.clear();
        for (int i = 0; i < order.SeriesList()->topLevelItemCount(); ++i)
            rows << order.SeriesList()->topLevelItem(i)->text(1);
        order.SeriesList()->setCurrentItem(order.SeriesList()->topLevelItem(1));
        order.UpButton()->click();
        Press(d, "cmdOK");
    };
    // An order chosen, then a new grouping: message 2362 drops it.
    boxes->Expect(QStringLiteral("reset because the Series By has been changed"), vbOK);
    bool pendingAfterOrder = false, pendingAfterGrouping = true;
    onGraph = [&](frmManageLineGraph& d) {
        d.ChangeOrderButton()->click();
        // The order chosen in the nested dialog stays pending in the form until it is applied.
        pendingAfterOrder = d.PendingSeriesOrder() != nullptr;
        // Picking File Name, id 2, as a new grouping drops the pending order and shows the reset
        // message.
        PickValue(pickers, *d.SeriesDropDown(), 2, QStringLiteral("File Name"));
        pendingAfterGrouping = d.PendingSeriesOrder() != nullptr;
        d.CancelButton()->click();
    };
    EXPECT_FALSE(graph->ManageGraph());
    EXPECT_EQ(rows.size(), 2);
    // The duplicate "Lot A" is listed once, giving two rows.
    EXPECT_TRUE(rows.contains(QStringLiteral("Lot A")) && rows.contains(QStringLiteral("Lot B")));
    EXPECT_TRUE(pendingAfterOrder);
    EXPECT_FALSE(pendingAfterGrouping);
    EXPECT_EQ(boxes->Pending(), 0);
    // A new grouping first: Change Order is refused with 2363 and opens nothing.
    nested.clear();
    boxes->Expect(QStringLiteral("Please apply the new 'Series By' value"), vbOK);
    onGraph = [&](frmManageLineGraph& d) {
        PickValue(pickers, *d.SeriesDropDown(), 2, QStringLiteral("File Name"));
        d.ChangeOrderButton()->click();
        EXPECT_EQ(d.PendingSeriesOrder(), nullptr);
        d.CancelButton()->click();
    };
    EXPECT_FALSE(graph->ManageGraph());
    EXPECT_TRUE(nested.isEmpty());
    EXPECT_EQ(boxes->Pending(), 0);
    // Applied with the grouping unchanged, the order becomes the preferred one.
    onGraph = [&](frmManageLineGraph& d) {
        // The same onNested script runs again, moving row 1 up; with the grouping unchanged, OK
        // stores it as the preferred order.
        d.ChangeOrderButton()->click();
        d.OKButton()->click();
    };
    EXPECT_TRUE(graph->ManageGraph());
    ASSERT_NE(graph->PreferredSereisOrder(), nullptr);
    EXPECT_EQ(graph->PreferredSereisOrder()->GetStringList(false, QStringLiteral("|")), QStringLiteral("Lot B|Lot A"));
}

TEST_F(ManageLineGraph, GroupingOtherThanNoneMakesTheLastMethodCurrent)
{
    struct Case {
        qint32 type;
        qint32 pick;
        QString pickText;
        QString current;  // empty: nothing current
    };
    // Picking grouping id 2 makes the last averaging method current: "Average Only" for type 16,
    // the last of its two methods, and "Translate then Average" for type 33; picking "(None)", id
    // 0, leaves nothing current.
    const Case cases[] = {
        {16, 2, "File Name", "Average Only"},
        {33, 2, "File Name", "Translate then Average"},
        {16, 0, "(None)", ""},
        {34, 0, "(None)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.pick);
        auto graph = TypedGraph(c.type);
        // Grouping 9 and method -1 make the form open with no method current, which the script
        // checks first.
        graph->SetSeriesBy(9, QStringLiteral("Lot"));
        graph->AveragingMethod(-1);
        QString current = QStringLiteral("?");
        onGraph = [&](frmManageLineGraph& d) {
            EXPECT_EQ(d.DisplayList()->currentItem(), nullptr);
            PickValue(pickers, *d.SeriesDropDown(), c.pick, c.pickText);
            current = d.DisplayList()->currentItem() ? d.DisplayList()->currentItem()->text() : QString();
            d.CancelButton()->click();
        };
        EXPECT_FALSE(graph->ManageGraph());
        EXPECT_EQ(current, c.current);
    }
}

TEST_F(ManageLineGraph, CloseBoxAsksBeforeLeavingEdits)
{
    struct Case {
        const char* name;
        qint32 answer;
        bool result;
        bool written;
    };
    // No discards and answers false; Yes writes, answers true and sets YBy to 5.
    const Case cases[] = {{"No", vbNo, false, false}, {"Yes", vbYes, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto graph = TypedGraph(16);
        const QByteArray before = LineGraphXml(*graph);
        // Cancel at the question first: the dialog stays open with its edit.
        boxes->Expect(QStringLiteral("Would you like Save the changes?"), vbCancel);
        // The second close raises the question again, and this answer decides the case.
        boxes->Expect(QStringLiteral("Would you like Save the changes?"), c.answer);
        bool stayed = false;
        onGraph = [&](frmManageLineGraph& d) {
            d.show();
            PickValue(pickers, *d.YDropDown(), 5, QStringLiteral("Flow Rate"));
            // close() goes through the close event, which asks while there is a change; Cancel
            // keeps the form visible and changed.
            d.close();
            stayed = d.isVisible() && d.Changed();
            d.close();
        };
        EXPECT_EQ(graph->ManageGraph(), c.result);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(boxes->Pending(), 0);
        EXPECT_EQ(LineGraphXml(*graph) != before, c.written);
        // TypedGraph leaves YBy at 0, so an unwritten graph still reads 0.
        EXPECT_EQ(graph->YBy(), c.written ? 5 : 0);
    }
}

TEST_F(ManageLineGraph, AutoApplyWritesAtOnceAndReturnsFalse)
{
    auto graph = ProgramGroupGraph();
    ASSERT_NE(graph, nullptr);
    const qint32 yBefore = graph->YBy();
    int redrawsOnTick = -1, redrawsOnPick = -1;
    bool applyEnabled = true;
    QString titleWhileTyping;
    onGraph = [&](frmManageLineGraph& d) {
        // Counts run from the script's start: ticking Auto Apply causes one redraw and the pick a
        // second, so the totals read 1 and 2.
        const int start = windows->mainCanvasApplyChanges;
        d.AutoApplyBox()->click();
        redrawsOnTick = windows->mainCanvasApplyChanges - start;
        PickValue(pickers, *d.YDropDown(), 5, QStringLiteral("Flow Rate"));
        redrawsOnPick = windows->mainCanvasApplyChanges - start;
        // With Auto Apply on, edits are written at once and Apply stays disabled.
        applyEnabled = d.ApplyButton()->isEnabled();
        // A title applies when its editing ends, not at each key.
        d.YTitleBox()->TextBox()->selectAll();
        QTest::keyClicks(d.YTitleBox()->TextBox(), QStringLiteral("Energy"));
        // Read before editingFinished: the typed title is not yet written, the title is still
        // automatic and the string stays empty.
        titleWhileTyping = graph->Y1TitleText()->TextAuto() ? QString() : graph->Y1TitleText()->TextValue();
        emit d.YTitleBox()->TextBox()->editingFinished();
        d.CancelButton()->click();
    };
    // ManageGraph answers false after Cancel, yet YBy 5 and the title written under Auto Apply
    // remain.
    EXPECT_FALSE(graph->ManageGraph());
    EXPECT_EQ(redrawsOnTick, 1);
    EXPECT_EQ(redrawsOnPick, 2);
    EXPECT_FALSE(applyEnabled);
    EXPECT_NE(yBefore, 5);
    EXPECT_EQ(graph->YBy(), 5);
    EXPECT_EQ(titleWhileTyping, QString());
    EXPECT_EQ(graph->Y1TitleText()->TextValue(), QStringLiteral("Energy"));
}

TEST_F(ManageLineGraph, CancelAfterEditsLeavesTheGraphAsItWas)
{
    auto graph = TypedGraph(33);
    const QByteArray before = LineGraphXml(*graph);
    // Edits in every area, X label, grouping, X title, plotting option 4, colour option 1 and
    // display row 2; Cancel discards all of them, shown by identical XML.
    onGraph = [&](frmManageLineGraph& d) {
        PickValue(pickers, *d.XLabelDropDown(), 5, QStringLiteral("Flow Rate"));
        PickValue(pickers, *d.SeriesDropDown(), 2, QStringLiteral("File Name"));
        TypeTitle(*d.XTitleBox(), QStringLiteral("X"));
        d.PlottingList()->item(4)->setCheckState(Qt::Checked);
        d.ColourOption(1)->click();
        d.DisplayList()->setCurrentRow(2);
        EXPECT_TRUE(d.ApplyButton()->isEnabled());
        d.CancelButton()->click();
    };
    EXPECT_FALSE(graph->ManageGraph());
    EXPECT_EQ(LineGraphXml(*graph), before);
    // Apply then Cancel: written, and already passed on.
    onGraph = [&](frmManageLineGraph& d) {
        PickValue(pickers, *d.XLabelDropDown(), 5, QStringLiteral("Flow Rate"));
        // Apply writes the X label choice to X2By and redraws once; the later Cancel does not undo
        // it.
        d.ApplyButton()->click();
        EXPECT_FALSE(d.ApplyButton()->isEnabled());
        d.CancelButton()->click();
    };
    const int redraws = windows->mainCanvasApplyChanges;
    EXPECT_FALSE(graph->ManageGraph());
    EXPECT_EQ(graph->X2By(), 5);
    EXPECT_EQ(windows->mainCanvasApplyChanges, redraws + 1);
}

TEST_F(ManageLineGraph, ListsPerAnalysisType)
{
    struct Case {
        qint32 type;
        qint32 methods;
        qint32 options;
        QString afterClusters;  // the option after "Show Data Clusters"
        QString last;
    };
    // Method and option counts per analysis type, the option after "Show Data Clusters" where
    // there is one, and the last option.
    const Case cases[] = {
        {16, 2, 3, "", "Show Data Clusters"},
        {33, 5, 14, "Use Pro-Rating", "Pre-Shear - Show Data Clusters"},
        {34, 5, 5, "Wall Yield Locus", " - Force Wall Yield Locus Through Origin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto graph = TypedGraph(c.type);
        QStringList methods, options;
        QString save;
        onGraph = [&](frmManageLineGraph& d) {
            methods = ListTexts(*d.DisplayList());
            options = ListTexts(*d.PlottingList());
            save = d.SavePlottingButton()->text();
            d.CancelButton()->click();
        };
        graph->ManageGraph();
        ASSERT_EQ(methods.size(), c.methods);
        EXPECT_EQ(methods.mid(0, 2), (QStringList{"None", "Average Only"}));
        ASSERT_EQ(options.size(), c.options);
        EXPECT_EQ(options.mid(0, 3), (QStringList{"Show X Error Bars", "Show Y Error Bars", "Show Data Clusters"}));
        if (!c.afterClusters.isEmpty()) {
            EXPECT_EQ(options.at(3), c.afterClusters);
        }
        EXPECT_EQ(options.last(), c.last);
        // The Save button caption is built from the graph's analysis type text.
        EXPECT_EQ(save, QStringLiteral("Save as ") + graph->AnalysisTypeText() + QStringLiteral(" defaults"));
    }
}

TEST_F(ManageLineGraph, ShearNoteOnlyWithTwoConsolidationStresses)
{
    for (bool two : {false, true}) {
        SCOPED_TRACE(two);
        auto graph = ShearGroupGraph(two);
        ASSERT_NE(graph, nullptr);
        ASSERT_EQ(graph->AnalysisTypeID(), 33);
        // Starts opposite to the expected visibility, so a script that never ran fails the check.
        bool shown = !two;
        QString note;
        onGraph = [&](frmManageLineGraph& d) {
            shown = !d.ShearNote()->isHidden();
            note = d.ShearNote()->text();
            d.CancelButton()->click();
        };
        graph->ManageGraph();
        EXPECT_EQ(shown, two);
        // The note's text is set in both cases; only its visibility depends on the stresses.
        EXPECT_TRUE(note.startsWith(QStringLiteral("Note: This graph contains multiple Pre-Consolidation Stresses.  ")));
        TearDown();
        SetUp();
    }
}

TEST_F(ManageLineGraph, MethodNotOfferedStaysAfterApply)
{
    auto graph = TypedGraph(16);
    // Method 3 is not among type 16's two listed methods, so no row is current and the display
    // Save button is disabled.
    graph->AveragingMethod(3);
    bool noneCurrent = false, saveEnabled = true;
    onGraph = [&](frmManageLineGraph& d) {
        noneCurrent = d.DisplayList()->currentItem() == nullptr;
        saveEnabled = d.SaveDisplayButton()->isEnabled();
        d.PlottingList()->item(0)->setCheckState(Qt::Unchecked);
        // Unticking Show X Error Bars and OK writes that option, keeps method 3 and sets
        // setup-changed flag 6.
        d.OKButton()->click();
    };
    EXPECT_TRUE(graph->ManageGraph());
    EXPECT_TRUE(noneCurrent);
    EXPECT_FALSE(saveEnabled);
    EXPECT_EQ(graph->AveragingMethod(), 3);
    EXPECT_FALSE(graph->SeriesShowXErrorBars());
    EXPECT_TRUE(graph->SetupChanged(6));
}

TEST_F(ManageLineGraph, SavingDefaultsWritesTheSettingsFileOnce)
{
    clsApplicationOptions& options = App().Opts();
    // All fifteen plotting options of type 16 start true and its display option at 0, so each
    // saved value shows it came from the graph.
    for (qint32 number = 0; number < 15; ++number)
        options.GraphPlottingOption(16, number, true);
    options.GraphDisplayOption(16, 0);
    auto graph = TypedGraph(16);
    graph->AveragingMethod(1);
    graph->SeriesShowYErrorBars(false);
    // Saving defaults must leave the graph itself unchanged, checked against this snapshot.
    const QByteArray before = LineGraphXml(*graph);
    int plottingWrites = -1, displayWrites = -1;
    bool changed = true;
    onGraph = [&](frmManageLineGraph& d) {
        // Each Save writes the settings file exactly once, measured by the write counter.
        int start = options.SettingsWriteCount();
        d.SavePlottingButton()->click();
        plottingWrites = options.SettingsWriteCount() - start;
        start = options.SettingsWriteCount();
        d.SaveDisplayButton()->click();
        displayWrites = options.SettingsWriteCount() - start;
        changed = d.Changed();
        d.CancelButton()->click();
    };
    EXPECT_FALSE(graph->ManageGraph());
    EXPECT_EQ(plottingWrites, 1);
    EXPECT_EQ(displayWrites, 1);
    // Saving defaults is no change to the graph, so the form stays unchanged.
    EXPECT_FALSE(changed);
    EXPECT_EQ(LineGraphXml(*graph), before);
    // The display default becomes the graph's method 1; plotting option 1 follows the unticked Y
    // error bars, 2 follows the graph's clusters flag, and 3 to 14, which type 16 does not list,
    // become false.
    EXPECT_EQ(options.GraphDisplayOption(16), 1);
    EXPECT_TRUE(options.GraphPlottingOption(16, 0));
    EXPECT_FALSE(options.GraphPlottingOption(16, 1));
    EXPECT_EQ(options.GraphPlottingOption(16, 2), graph->SeriesShowDataClusters());
    for (qint32 number = 3; number < 15; ++number)
        EXPECT_FALSE(options.GraphPlottingOption(16, number)) << number;
}

TEST_F(ManageLineGraph, HiddenShearFlagsSurviveAnApply)
{
    auto graph = TypedGraph(35);
    // Pre-shear flags are set on a type 35 graph, whose list shows only three options.
    graph->SC_ShowPreShear(true);
    graph->SC_ShowPreShear_ErrorBarX(true);
    graph->SC_ShowPreShear_ErrorBarY(true);
    graph->SC_PS_ShowDataClusters(true);
    QStringList options;
    onGraph = [&](frmManageLineGraph& d) {
        options = ListTexts(*d.PlottingList());
        // Ticking row 2, Show Data Clusters, then Apply and OK writes that option while the flags
        // not in the list keep their values.
        d.PlottingList()->item(2)->setCheckState(Qt::Checked);
        d.ApplyButton()->click();
        d.OKButton()->click();
    };
    EXPECT_TRUE(graph->ManageGraph());
    EXPECT_EQ(options.size(), 3);
    EXPECT_TRUE(graph->SeriesShowDataClusters());
    EXPECT_TRUE(graph->SC_ShowPreShear());
    EXPECT_TRUE(graph->SC_ShowPreShear_ErrorBarX());
    EXPECT_TRUE(graph->SC_ShowPreShear_ErrorBarY());
    EXPECT_TRUE(graph->SC_PS_ShowDataClusters());
}

TEST_F(ManageLineGraph, NewYMarksTheGroupsTablesForARebuild)
{
    auto graph = ProgramGroupGraph();
    ASSERT_NE(graph, nullptr);
    clsDataGroup::ObjectPtr tableObject;
    qint32 index = -1;
    // The group's object of type 2 carries a table; a second table is added to the graph itself,
    // so both places are checked.
    ASSERT_TRUE(group->GetDataGroupObject_Type(2, tableObject, index));
    clsGraphTable* groupTable = tableObject->Table()->AsTable();
    ASSERT_NE(groupTable, nullptr);
    auto pageTable = std::make_shared<clsGraphTable>();
    qint32 position = -1;
    graph->VectorAdd(pageTable, position);
    struct Case {
        const char* name;
        bool changeY;
    };
    for (const Case c : {Case{"title only", false}, Case{"new Y", true}}) {
        SCOPED_TRACE(c.name);
        // Each case starts with both marks and every setup-changed flag cleared, so any mark
        // afterwards comes from this OK.
        groupTable->RequireGraphUpdate(false);
        pageTable->RequireGraphUpdate(false);
        for (qint32 flag = 0; flag < clsGraph::kSetupChangedCount; ++flag)
            graph->SetupChanged(flag, false);
        bool groupMarked = false, pageMarked = false;
        onGraph = [&](frmManageLineGraph& d) {
            if (c.changeY)
                PickValue(pickers, *d.YDropDown(), graph->YBy() + 1, QStringLiteral("Other"));
            else
                TypeTitle(*d.YTitleBox(), QStringLiteral("Y"));
            // OK writes back without the group's update, which would rebuild
            // the tables; it follows once the dialog has closed.
            d.OKButton()->click();
            groupMarked = groupTable->RequireGraphUpdate();
            pageMarked = pageTable->RequireGraphUpdate();
        };
        EXPECT_TRUE(graph->ManageGraph());
        // Only a new Y marks both tables; a title change marks neither.
        EXPECT_EQ(groupMarked, c.changeY);
        EXPECT_EQ(pageMarked, c.changeY);
    }
}

TEST_F(ManageLineGraph, ObjectMenuOpensTheDialog)
{
    auto graph = ProgramGroupGraph();
    ASSERT_NE(graph, nullptr);
    MouseScene s;
    auto shown = std::make_shared<ShownGraph>(graph, s.log);
    std::shared_ptr<clsGraph> linked = graph;
    s.canvas.LinkDataGroupObject(shown, linked);
    // The dialogs open over the window the program registers them with.
    QWidget owner;
    // The registration's callback supplies the parent window; the dialog has to be created with it
    // as parent widget.
    SetGraphDialogs(std::make_shared<GraphDialogsWidgets>([&owner] { return &owner; }));
    int opened = 0;
    onGraph = [&](frmManageLineGraph& d) {
        ++opened;
        EXPECT_EQ(d.parentWidget(), &owner);
        d.CancelButton()->click();
    };
    ASSERT_TRUE(s.canvas.BuildObjectMenu(PageObjectType::Graph, 0, 0, 0));
    s.canvas.RunObjectMenuCommand({CanvasMenu::mnuOManageGraph, -1});
    // The menu command opened the dialog exactly once.
    EXPECT_EQ(opened, 1);
}

TEST_F(ManageLineGraph, CaptionsInEachLanguageAndPictures)
{
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.suffix);
        gCurrentLanguageId = language.id;
        // A new type 33 graph per language, so every frame and button shows a caption read from
        // the language strings.
        auto graph = TypedGraph(33);
        QString title, frame0, frame1, frame2, autoApply, order, modify;
        onGraph = [&](frmManageLineGraph& d) {
            title = d.windowTitle();
            frame0 = d.Frame(0)->title();
            frame1 = d.Frame(1)->title();
            frame2 = d.Frame(2)->title();
            autoApply = d.AutoApplyBox()->text();
            order = d.ChangeOrderButton()->text();
            modify = d.ModifyButton()->text();
            SavePicture(d, QStringLiteral("manage-line-graph-") + QString::fromLatin1(language.suffix));
            d.CancelButton()->click();
        };
        graph->ManageGraph();
        EXPECT_EQ(title, GetLangString(18, QString()));
        EXPECT_EQ(frame0, GetLangString(176, QString()));
        EXPECT_EQ(frame1, GetLangString(158, QString()));
        EXPECT_EQ(frame2, GetLangString(168, QString()));
        EXPECT_EQ(autoApply, GetLangString(167, QString()));
        EXPECT_EQ(order, GetLangString(1798, QString()));
        EXPECT_EQ(modify, GetLangString(169, QString()));
        // Guards against every lookup giving an empty string, which would make the equalities pass
        // trivially.
        EXPECT_FALSE(title.isEmpty());
    }
    // Restores language id 9 so later tests do not run in the loop's last language.
    gCurrentLanguageId = 9;
}
