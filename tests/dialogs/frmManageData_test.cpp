// The Manage Data dialog over builder files of three test programs, opened
// from the graph's object menu with the program's registered dialogs: the
// ticks at opening, toggles by click and Space, view modes, the two boxes,
// Apply, OK, Cancel and the closing question.
#include "DataDialogsTestSupport.h"
#include "canvas/CanvasMouseTestSupport.h"
#include "canvas/clsCanvasMenu.h"
#include "dialogs/GraphDialogsWidgets.h"
#include "dialogs/frmManageData.h"
#include "model/DataGroupTestSupport.h"
#include "platform/KeyedTreeWidget.h"
#include "series/clsSeries.h"
#include "series/clsSeriesPoint.h"
#include "support/TestResponders.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <pugixml.hpp>

#include <sstream>

using namespace sorvala;
using namespace sorvala::test;
using namespace sorvala::test::datadialogs;

namespace {

using Node = IKeyedTreeView::Node;

// Serialises the group into unformatted XML bytes, with no indent string and format_raw, so two
// snapshots are equal exactly when the saved content is; the closing-question cases use it to show
// that No leaves the group as it was.
QByteArray GroupXml(clsDataGroup& group)
{
    pugi::xml_document document;
    group.XML_Save(document, QStringLiteral("Group"));
    std::ostringstream out;
    document.save(out, "", pugi::format_raw);
    return QByteArray::fromStdString(out.str());
}

// Imports four program files into one group and keeps that group and the graph of its first
// object. Each test stores a script in modal before calling Open or OpenFromMenu; the script runs
// while frmManageData is shown modally and ends it with OK or Cancel.
class ManageData : public GroupSession {
protected:
    void SetUp() override
    {
        GroupSession::SetUp();
        // The dialog opens through the registered graph dialogs, so they are set before any test
        // and cleared in TearDown before the session itself goes, so no registration outlives the
        // fixture.
        SetGraphDialogs(std::make_shared<GraphDialogsWidgets>());
        // Alpha in two files, Beta and Gamma in one each, three steps a file.
        Import({{QStringLiteral("a1"), ProgramFile(QStringLiteral("Alpha"), 3)},
                {QStringLiteral("a2"), ProgramFile(QStringLiteral("Alpha"), 3)},
                {QStringLiteral("b1"), ProgramFile(QStringLiteral("Beta"), 3)},
                {QStringLiteral("g1"), ProgramFile(QStringLiteral("Gamma"), 3)}});
        // Group(0) is the group the import makes; its object 0 holds the graph whose points the
        // dialog edits.
        group = Group(0);
        ASSERT_NE(group, nullptr);
        graph = group->Object(0)->Graph();
        ASSERT_NE(graph, nullptr);
        // Every expectation below is written for a graph in data mode 1; set-up stops here if the
        // graph is in another mode.
        ASSERT_EQ(graph->GraphDataMode(), 1);
    }
    void TearDown() override
    {
        SetGraphDialogs(nullptr);
        GroupSession::TearDown();
    }

    // The master's step points of a program, in list order.
    static QList<std::shared_ptr<clsDataPoint>> Steps(const QString& program)
    {
        // Filters the master list to data-set points of one program, comparing the program name
        // without extension. With the set-up's files this gives six Alpha points (two files of
        // three steps), three Beta and three Gamma.
        QList<std::shared_ptr<clsDataPoint>> points;
        for (const auto& point : App().DataPointList()->Collection()) {
            if (point->DataPointValueType() == clsDataPoint::KindDataSet &&
                point->DataFile()->ProgramNameNoExt() == program)
                points << point;
        }
        return points;
    }
    // The graph shows every Alpha step, Beta's first step and nothing of Gamma.
    void ShowAlphaAndOneBeta()
    {
        // The master list's EditSelected flags serve as a scratch selection: cleared, the wanted
        // points marked, the group's list rebuilt from the marked points, then cleared again so no
        // mark is left when the dialog opens. The graph ends with seven points, six Alpha and one
        // Beta.
        auto& master = *App().DataPointList();
        master.EditClear();
        for (const auto& point : Steps(QStringLiteral("Alpha")))
            point->EditSelected(true);
        Steps(QStringLiteral("Beta")).first()->EditSelected(true);
        group->DataPointList()->RePopulateFromSelected(master, false);
        master.EditClear();
        // Passes the rebuilt group list on to the group's objects once the list has changed.
        group->UpdateAfterDataPointsChange();
    }
    QSet<qint32> ShownUIDs() const
    {
        // A set makes the comparisons independent of list order.
        QSet<qint32> uids;
        for (const auto& point : graph->DataPointList()->Collection())
            uids.insert(point->UID());
        return uids;
    }
    // Opens the dialog through the graph's object menu.
    void OpenFromMenu()
    {
        // Builds a canvas scene, links a shown graph to the fixture's graph, builds the object
        // menu for a graph and runs its Manage Data command. The modal counter must rise by
        // exactly one, so the menu opened the dialog once; the script set before the call decides
        // how it closes.
        MouseScene s;
        auto shown = std::make_shared<ShownGraph>(graph, s.log);
        std::shared_ptr<clsGraph> linked = graph;
        s.canvas.LinkDataGroupObject(shown, linked);
        // The command runs from a menu built for a graph object; this must succeed before the
        // command is issued.
        ASSERT_TRUE(s.canvas.BuildObjectMenu(PageObjectType::Graph, 0, 0, 0));
        const int before = modal.opened;
        s.canvas.RunObjectMenuCommand({CanvasMenu::mnuOManageData, -1});
        EXPECT_EQ(modal.opened, before + 1);
    }
    // The points the graph's series draw.
    QSet<qint32> PlottedUIDs() const
    {
        // Collects the UIDs the series actually draw, walking series, then series points, then
        // their data points and skipping null entries, so it can be compared with the graph's
        // point list after the series are rebuilt.
        QSet<qint32> uids;
        for (const auto& series : graph->SeriesList().SeriesCollection())
            for (const auto& point : series->PointCollection())
                for (const auto& dataPoint : point->DataPointCollection())
                    if (dataPoint)
                        uids.insert(dataPoint->UID());
        return uids;
    }
    bool Open()
    {
        // Opens the dialog directly, with no parent widget. It answers true after OK and false
        // after Cancel, including Cancel after an Apply that already wrote.
        return frmManageData::ManageData(group.get(), *graph, nullptr);
    }

    static void ClickCheck(frmManageData& form, Node node)
    {
        // The item is scrolled into view and the layout forced so CheckRectOf gives current
        // viewport coordinates; a click at the centre of the tick rectangle then toggles the node
        // as a user's click would.
        QTreeWidgetItem* item = form.Tree()->ItemOfNode(node);
        form.Tree()->scrollToItem(item);
        form.Tree()->doItemsLayout();
        QTest::mouseClick(form.Tree()->viewport(), Qt::LeftButton, {}, form.CheckRectOf(item).center());
    }
    static void ClickText(frmManageData& form, Node node)
    {
        QTreeWidgetItem* item = form.Tree()->ItemOfNode(node);
        // Clicks 30 pixels right of the tick rectangle, on the row's vertical centre, so it lands
        // on the label and shows that text clicks toggle nothing.
        const QRect row = form.Tree()->visualItemRect(item);
        QTest::mouseClick(form.Tree()->viewport(), Qt::LeftButton, {},
                          QPoint(form.CheckRectOf(item).right() + 30, row.center().y()));
    }
    static Node Find(const frmManageData& form, const QString& key) { return form.Tree()->FindNode(key); }
    static Node Leaf(const frmManageData& form, const clsDataPoint& point)
    {
        // Leaves are keyed by "DP" and the point's UID, so UID 17 gives "DP17"; a point with no
        // leaf yields NoNode.
        return Find(form, QStringLiteral("DP") + QString::number(point.UID()));
    }
    // States are 0 unticked, 1 ticked and 2 partly ticked: Beta with one of its three points
    // ticked reads 2, and its item shows Qt::PartiallyChecked.
    static qint32 State(const frmManageData& form, const QString& key) { return form.Tree()->CheckState(Find(form, key)); }

    std::shared_ptr<clsDataGroup> group;
    std::shared_ptr<clsGraph> graph;
    // Runs the stored script for each modal dialog and counts the dialogs opened.
    ModalScript modal;
};

} // namespace

TEST_F(ManageData, OpeningTicksTheGraphsPointsAndTogglesFollowTheRules)
{
    ShowAlphaAndOneBeta();
    // The seven shown UIDs at opening; the leaf ticks must match this set exactly.
    const QSet<qint32> before = ShownUIDs();
    QMap<qint32, qint32> fileModeStates;
    QMap<qint32, qint32> dataSetModeStates;
    // The script runs inside the modal loop; the two maps are captured by reference so they can be
    // compared once Open has returned.
    modal.script = [&](QDialog& d) {
        auto& form = static_cast<frmManageData&>(d);
        form.show();
        // Showing the form and processing events lays the tree out before any click is aimed at
        // it.
        QApplication::processEvents();
        KeyedTreeWidget& tree = *form.Tree();
        EXPECT_TRUE(form.FileModeButton()->isChecked());
        EXPECT_FALSE(form.Changed());
        EXPECT_FALSE(form.ApplyButton()->isEnabled());
        // Exactly the graph's step points are ticked.
        for (const QString& program : {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}) {
            for (const auto& point : Steps(program)) {
                SCOPED_TRACE(program.toStdString());
                const Node leaf = Leaf(form, *point);
                ASSERT_NE(leaf, IKeyedTreeView::NoNode);
                EXPECT_EQ(tree.CheckState(leaf), before.contains(point->UID()) ? 1 : 0);
            }
        }
        // Alpha fully ticked, Beta partly and Gamma not, so the top node reads partly ticked.
        EXPECT_EQ(State(form, "ROOT"), 2);
        EXPECT_EQ(State(form, "Alpha"), 1);
        EXPECT_EQ(State(form, "Beta"), 2);
        EXPECT_EQ(State(form, "Gamma"), 0);
        // Branches with any tick open expanded; Gamma, with none, stays collapsed.
        EXPECT_TRUE(tree.Expanded(Find(form, "Alpha")));
        EXPECT_TRUE(tree.Expanded(Find(form, "Beta")));
        EXPECT_FALSE(tree.Expanded(Find(form, "Gamma")));
        EXPECT_EQ(tree.ItemOfNode(Find(form, "Beta"))->checkState(0), Qt::PartiallyChecked);

        // A click on the text toggles nothing; one on the tick toggles the branch.
        ClickText(form, Find(form, "Gamma"));
        EXPECT_EQ(State(form, "Gamma"), 0);
        EXPECT_FALSE(form.Changed());
        ClickCheck(form, Find(form, "Gamma"));
        EXPECT_EQ(State(form, "Gamma"), 1);
        // Ticking a branch also expands it and writes its leaves' ticks into the points'
        // EditSelected flags at once.
        EXPECT_TRUE(tree.Expanded(Find(form, "Gamma")));
        for (const auto& point : Steps(QStringLiteral("Gamma"))) {
            EXPECT_EQ(tree.CheckState(Leaf(form, *point)), 1);
            EXPECT_TRUE(point->EditSelected());
        }
        // The first real toggle marks the form changed and enables Apply.
        EXPECT_TRUE(form.Changed());
        EXPECT_TRUE(form.ApplyButton()->isEnabled());
        // Partly ticked Beta by Space: ticked, then unticked with its points.
        tree.setCurrentItem(tree.ItemOfNode(Find(form, "Beta")));
        QTest::keyClick(tree.viewport(), Qt::Key_Space);
        EXPECT_EQ(State(form, "Beta"), 1);
        QTest::keyClick(tree.viewport(), Qt::Key_Space);
        EXPECT_EQ(State(form, "Beta"), 0);
        for (const auto& point : Steps(QStringLiteral("Beta")))
            EXPECT_FALSE(point->EditSelected());
        // Alpha and Gamma ticked, Beta not: the top node is partly ticked.
        EXPECT_EQ(State(form, "ROOT"), 2);

        // The other view mode keeps every tick.
        for (const auto& point : App().DataPointList()->Collection())
            if (const Node leaf = Leaf(form, *point); leaf != IKeyedTreeView::NoNode)
                fileModeStates.insert(point->UID(), tree.CheckState(leaf));
        // Switching to data-set mode rebuilds the tree; leaves keep their DP keys, so the same
        // lookup gives comparable states.
        QTest::mouseClick(form.DataSetModeButton(), Qt::LeftButton);
        EXPECT_TRUE(form.DataSetModeButton()->isChecked());
        for (const auto& point : App().DataPointList()->Collection())
            if (const Node leaf = Leaf(form, *point); leaf != IKeyedTreeView::NoNode)
                dataSetModeStates.insert(point->UID(), tree.CheckState(leaf));
        EXPECT_EQ(State(form, "Alpha"), 1);
        EXPECT_EQ(State(form, "Beta"), 0);
        EXPECT_EQ(State(form, "Gamma"), 1);
        // The top node stays open; collapsing and expanding change no tick.
        tree.collapseItem(tree.ItemOfNode(Find(form, "ROOT")));
        EXPECT_TRUE(tree.Expanded(Find(form, "ROOT")));
        tree.collapseItem(tree.ItemOfNode(Find(form, "Gamma")));
        tree.expandItem(tree.ItemOfNode(Find(form, "Beta")));
        EXPECT_EQ(State(form, "Beta"), 0);
        EXPECT_EQ(State(form, "Gamma"), 1);
        // Six Alpha and three Gamma points carry EditSelected, giving 9; Beta's points were
        // cleared by the untick.
        qint32 selected = 0;
        for (const auto& point : App().DataPointList()->Collection())
            selected += point->EditSelected() ? 1 : 0;
        EXPECT_EQ(selected, 9);
        Press(d, "cmdOK");
    };
    EXPECT_TRUE(Open());
    // Both modes showed the same ticks for all 12 leaves, four files of three steps each.
    EXPECT_EQ(fileModeStates, dataSetModeStates);
    EXPECT_EQ(fileModeStates.size(), 12);
    // OK wrote back the choice: Alpha and Gamma, no Beta.
    QSet<qint32> expected;
    // The nine UIDs of Alpha's six and Gamma's three steps.
    for (const QString& program : {QStringLiteral("Alpha"), QStringLiteral("Gamma")})
        for (const auto& point : Steps(program))
            expected.insert(point->UID());
    EXPECT_EQ(ShownUIDs(), expected);
}

TEST_F(ManageData, TheLastTickedLeafUntickedClearsEverythingAbove)
{
    // Only Beta's first step is shown, so at opening one of twelve leaves is ticked and the top
    // node reads partly ticked.
    auto& master = *App().DataPointList();
    master.EditClear();
    const auto only = Steps(QStringLiteral("Beta")).first();
    only->EditSelected(true);
    group->DataPointList()->RePopulateFromSelected(master, false);
    modal.script = [&](QDialog& d) {
        auto& form = static_cast<frmManageData&>(d);
        form.show();
        ASSERT_EQ(State(form, "ROOT"), 2);
        // Unticking that single leaf leaves no tick anywhere; Beta and the top node drop to 0
        // rather than staying partly ticked.
        ClickCheck(form, Leaf(form, *only));
        EXPECT_EQ(form.Tree()->CheckState(Leaf(form, *only)), 0);
        EXPECT_EQ(State(form, "Beta"), 0);
        EXPECT_EQ(State(form, "ROOT"), 0);
        Press(d, "cmdOK");
    };
    EXPECT_TRUE(Open());
    // OK with nothing ticked writes an empty list to the graph.
    EXPECT_TRUE(ShownUIDs().isEmpty());
}

TEST_F(ManageData, ClosingWithChangesAsks)
{
    struct Case {
        const char* name;
        QList<qint32> answers; // to the question, in turn
        bool result;
        bool written;
    };
    // Yes saves and answers true; No discards and answers false; Cancel at the question keeps the
    // dialog open, and a second Cancel asks again and is answered No.
    const Case cases[] = {
        {"Yes", {vbYes}, true, true},
        {"No", {vbNo}, false, false},
        {"Cancel, then No", {vbCancel, vbNo}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case restores the seven-point selection and takes fresh snapshots, since a Yes case
        // writes to the group.
        ShowAlphaAndOneBeta();
        const QByteArray saved = GroupXml(*group);
        const QSet<qint32> before = ShownUIDs();
        ScopedMessageBoxResponder boxes;
        // One expectation per answer, each for the question of language string 469, consumed in
        // order.
        for (qint32 answer : c.answers)
            boxes->Expect(GetLangString(469, QString()), answer);
        bool stayedOpen = false;
        qint32 gammaAfterCancel = -1;
        modal.script = [&](QDialog& d) {
            auto& form = static_cast<frmManageData&>(d);
            form.show();
            // Ticking Gamma makes a pending change, so Cancel has to ask.
            ClickCheck(form, Find(form, "Gamma"));
            ASSERT_TRUE(form.Changed());
            Press(d, "cmdCancel");
            // Only the Cancel case has a second answer; the form must then still be visible with
            // Gamma ticked, and a second Cancel raises the question again.
            if (c.answers.size() > 1) {
                stayedOpen = form.isVisible();
                gammaAfterCancel = State(form, "Gamma");
                Press(d, "cmdCancel");
            }
        };
        EXPECT_EQ(Open(), c.result);
        // Every scripted answer was used and none is left over.
        EXPECT_EQ(boxes->Pending(), 0);
        ASSERT_EQ(boxes->ShownBoxes().size(), c.answers.size());
        // The question offers Yes, No and Cancel in the question style.
        EXPECT_EQ(boxes->ShownBoxes()[0].style, vbYesNoCancel | vbQuestion);
        if (c.answers.size() > 1) {
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(gammaAfterCancel, 1);
        }
        if (c.written) {
            // Yes writes Gamma's three steps on top of the seven shown, giving ten.
            EXPECT_EQ(ShownUIDs().size(), before.size() + 3);
        } else {
            // No leaves both the shown points and the group's saved XML unchanged.
            EXPECT_EQ(ShownUIDs(), before);
            EXPECT_EQ(GroupXml(*group), saved);
        }
    }
}

TEST_F(ManageData, WithoutTheIncludeBoxNonAutoImportedStepsAreDropped)
{
    // Beta's second step is marked as not auto-imported; with Beta's first step it makes the two
    // shown points.
    const auto manual = Steps(QStringLiteral("Beta"))[1];
    manual->DataSet()->AutoImport(false);
    auto& master = *App().DataPointList();
    master.EditClear();
    Steps(QStringLiteral("Beta"))[0]->EditSelected(true);
    manual->EditSelected(true);
    group->DataPointList()->RePopulateFromSelected(master, false);
    ASSERT_EQ(ShownUIDs().size(), 2);
    bool boxAtOpening = false;
    bool leafWithout = true;
    modal.script = [&](QDialog& d) {
        auto& form = static_cast<frmManageData&>(d);
        // Read before any change: the include box opens ticked and the non-auto-imported leaf is
        // in the tree.
        boxAtOpening = form.IncludeNonAutoImportBox()->isChecked();
        EXPECT_NE(Leaf(form, *manual), IKeyedTreeView::NoNode);
        // Unticking the box removes that step's leaf from the tree.
        form.IncludeNonAutoImportBox()->click();
        leafWithout = Leaf(form, *manual) != IKeyedTreeView::NoNode;
        // The box alone is no change; OK writes the selection anyway.
        EXPECT_FALSE(form.ApplyButton()->isEnabled());
        Press(d, "cmdOK");
    };
    EXPECT_TRUE(Open());
    EXPECT_TRUE(boxAtOpening);
    EXPECT_FALSE(leafWithout);
    // OK writes only the remaining ticked leaf, Beta's first step.
    EXPECT_EQ(ShownUIDs(), QSet<qint32>({Steps(QStringLiteral("Beta"))[0]->UID()}));
}

TEST_F(ManageData, TheAutoImportBoxIsStoredAtApplyAndApplyThenCancelAnswersFalse)
{
    ShowAlphaAndOneBeta();
    // The stored flag is true, so the box opens ticked; clicking it is a pending change that
    // enables Apply.
    group->AutoImportProgramData(true);
    bool applyAfter = true;
    modal.script = [&](QDialog& d) {
        auto& form = static_cast<frmManageData&>(d);
        EXPECT_TRUE(form.AutoImportProgramsBox()->isEnabled());
        EXPECT_TRUE(form.AutoImportProgramsBox()->isChecked());
        form.AutoImportProgramsBox()->click();
        EXPECT_TRUE(form.ApplyButton()->isEnabled());
        // Apply stores the unticked box in the group and disables itself again.
        Press(d, "cmdApply");
        applyAfter = form.ApplyButton()->isEnabled();
        // Nothing pending: Cancel closes without a question.
        Press(d, "cmdCancel");
    };
    // The dialog answers false because it closed with Cancel, though Apply had already stored the
    // flag.
    EXPECT_FALSE(Open());
    EXPECT_FALSE(applyAfter);
    EXPECT_FALSE(group->AutoImportProgramData());
}

TEST_F(ManageData, OKWithoutAChangeAnswersTrueAndKeepsTheSelection)
{
    ShowAlphaAndOneBeta();
    const QSet<qint32> before = ShownUIDs();
    // OK with no toggle still answers true, and the same seven points stay shown.
    modal.script = [&](QDialog& d) { Press(d, "cmdOK"); };
    EXPECT_TRUE(Open());
    EXPECT_EQ(ShownUIDs(), before);
}

TEST_F(ManageData, TheObjectMenuOpensTheDialogAndOKUpdatesTheGroup)
{
    ShowAlphaAndOneBeta();
    // Before the dialog the series draw exactly the graph's points, so the final comparison shows
    // the series were rebuilt rather than left as they were.
    ASSERT_EQ(PlottedUIDs(), ShownUIDs());
    modal.script = [&](QDialog& d) {
        auto& form = static_cast<frmManageData&>(d);
        // The dialog the menu opens is identified by its object name.
        EXPECT_EQ(d.objectName(), QStringLiteral("frmManageData"));
        ClickCheck(form, Find(form, "Gamma"));
        Press(d, "cmdOK");
    };
    OpenFromMenu();
    // Six Alpha steps, one Beta, three Gamma; the series were rebuilt from them.
    EXPECT_EQ(ShownUIDs().size(), 10);
    EXPECT_EQ(PlottedUIDs(), ShownUIDs());
}

TEST_F(ManageData, CaptionsAndPicturesInEachLanguage)
{
    ShowAlphaAndOneBeta();
    // The global language id picks the captions; each language reopens the dialog, reads the
    // title, the fraWhatData frame title and the include box text, and saves a picture.
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.suffix);
        gCurrentLanguageId = language.id;
        QString title, frame, include;
        modal.script = [&](QDialog& d) {
            auto& form = static_cast<frmManageData&>(d);
            title = d.windowTitle();
            frame = form.findChild<QGroupBox*>(QStringLiteral("fraWhatData"))->title();
            include = form.IncludeNonAutoImportBox()->text();
            // The picture is named "dlg-managedata-" followed by the language's suffix.
            SavePicture(d, QStringLiteral("dlg-managedata-%1").arg(QString::fromLatin1(language.suffix)));
            Press(d, "cmdCancel");
        };
        // The answer is ignored; the script always cancels.
        Open();
        EXPECT_EQ(title, GetLangString(19, QString()));
        EXPECT_EQ(frame, GetLangString(302, QString()));
        EXPECT_EQ(include, GetLangString(1807, QString()));
        // For language id 1031 the title is also checked against a fixed literal, tying the lookup
        // to an actual text.
        if (language.id == 1031) {
            EXPECT_EQ(title, QStringLiteral("Daten verwalten"));
        }
    }
    // Restores language id 9 so the last language of the loop does not carry into later tests.
    gCurrentLanguageId = 9;
}
