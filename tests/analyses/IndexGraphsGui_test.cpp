// The index-graph dialog and view driven offscreen over groups of builder
// files that carry indices.
#include "analyses/IndexGraphTestSupport.h"

#include "analyses/ctrlIndexGraphs.h"
#include "analyses/ctrlThumbs.h"
#include "analyses/frmManageIndexGraphs.h"
#include "app/RecordingWindows.h"
#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "foundation/clsStringList.h"
#include "foundation/modTitleWithUnits.h"
#include "graph/IGraphDialogs.h"
#include "platform/IPrintJob.h"
#include "platform/IPrinterService.h"
#include "platform/modDialogServicesWidgets.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"
#include "ui/ctrlDropDown.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>

namespace sorvala::test {
namespace {

// Pop-up menus answered by the caption of an item anywhere in them, submenus
// included; a pop-up without a queued answer fails the test.
class NestedPopups {
public:
    NestedPopups()
    {
        // The runner captures this, so the object must stay alive for as long as it is installed;
        // the destructor puts back an empty runner. Answers are taken in queue order, one per
        // pop-up shown.
        SetPopupRunner([this](QMenu& menu, const QPoint&) -> QAction* {
            // Counted before the queue is checked, so unexpected pop-ups are counted too; a test
            // can compare this with the number of menu clicks it made.
            ++shown;
            if (queue.isEmpty()) {
                ADD_FAILURE() << "unexpected pop-up " << menu.objectName().toStdString();
                return nullptr;
            }
            const QString wanted = queue.takeFirst();
            // An empty caption closes the menu without choosing anything. This lets a test open a
            // menu only to inspect its items afterwards.
            if (wanted.isEmpty())
                return nullptr;
            QAction* found = Find(menu, wanted);
            // A caption that is not found is recorded as a failure, and nullptr is still returned,
            // so the menu closes with no action taken.
            EXPECT_NE(found, nullptr) << wanted.toStdString();
            if (found) {
                // A hidden or disabled match is still returned and triggered; this check only
                // records the failure.
                EXPECT_TRUE(found->isVisible() && found->isEnabled()) << wanted.toStdString();
            }
            return found;
        });
    }
    ~NestedPopups() { SetPopupRunner({}); }
    // Copies are deleted because every copy's destructor would clear the single global runner, and
    // each copy would hold its own queue.
    NestedPopups(const NestedPopups&) = delete;
    NestedPopups& operator=(const NestedPopups&) = delete;
    void Expect(const QString& caption) { queue.append(caption); }
    // Searches depth first in menu order. An action that owns a submenu is never matched by its
    // own text, only by its items. When a caption appears twice, the first one found wins.
    static QAction* Find(QMenu& menu, const QString& caption)
    {
        for (QAction* action : menu.actions()) {
            if (action->menu()) {
                if (QAction* inner = Find(*action->menu(), caption))
                    return inner;
            } else if (action->text() == caption) {
                return action;
            }
        }
        return nullptr;
    }
    // Captions still waiting for a pop-up, oldest first. Each pop-up removes one entry, whether or
    // not it is found.
    QStringList queue;
    qint32 shown = 0;
};

class IndexGraphsGui : public IndexGraphSession {
protected:
    void TearDown() override
    {
        // Cleared before the base teardown, so a dialog script that captured a test's locals by
        // reference cannot run once the test has ended.
        SetModalRunner({});
        IndexGraphSession::TearDown();
    }

    // A group of the files; its main graph's series are built.
    std::shared_ptr<clsDataGroup> GroupOf(const QList<std::pair<QString, DataFileBuilder>>& files)
    {
        // Takes group 0 and expects the session to have at least one group. Building the main
        // graph's series first means the index list has series to use when its graphs are made.
        Import(files);
        EXPECT_GE(App().DataGroupList()->count(), 1);
        const std::shared_ptr<clsDataGroup> group = Group(0);
        group->GetMainGraph()->HandleNewPoints();
        return group;
    }
    std::shared_ptr<clsDataGroup> ThreeIndexGroup()
    {
        // BFE has units mJ, while SI and FRI have none. Both files come from the same program and
        // carry the same three indices, so each index is offered once.
        const QList<TestIndex> indices = {{QStringLiteral("BFE"), QStringLiteral("mJ"), QStringLiteral("1234.5")},
                                          {QStringLiteral("SI"), QString(), QStringLiteral("1.2")},
                                          {QStringLiteral("FRI"), QString(), QStringLiteral("2.5")}};
        return GroupOf({{QStringLiteral("a"), IndexFile(QStringLiteral("Stability"), indices)},
                        {QStringLiteral("b"), IndexFile(QStringLiteral("Stability"), indices)}});
    }
    // The dialog runs the script when shown, then is closed by it.
    void OnDialog(std::function<void(frmManageIndexGraphs&)> script)
    {
        // The script runs in place of the dialog's own modal loop. The code returned is whatever
        // the script's button click left in result(). A dialog of another class records a failure
        // and returns its result untouched.
        SetModalRunner([script](QDialog& dialog) {
            auto* form = dynamic_cast<frmManageIndexGraphs*>(&dialog);
            EXPECT_NE(form, nullptr);
            if (form)
                script(*form);
            return dialog.result();
        });
    }
    // Reads each row's shown text in order, so rows with units read as TitleWithUnits gives them,
    // not as the bare name.
    static QStringList Rows(const QListWidget& list)
    {
        QStringList rows;
        for (qint32 i = 0; i < list.count(); ++i)
            rows << list.item(i)->text();
        return rows;
    }
    static QStringList Names(const clsGraph& graph)
    {
        QStringList names;
        const auto list = graph.ParameterName_StringList();
        // A graph with no name list yields an empty list, which the single-graph case depends on.
        for (qint32 i = 0; list && i < list->count(); ++i)
            names << list->ValStr(i);
        return names;
    }
};

TEST_F(IndexGraphsGui, DialogOffersEachIndexOnceWithTheFirstUnits)
{
    // Names are compared without regard to case, so Flow/flow and Split Mass/split mass each give
    // one row. Flow keeps file a's units, mJ. Initial Mass, which only file a carries, is not
    // offered at all.
    const std::shared_ptr<clsDataGroup> group =
        GroupOf({{QStringLiteral("a"), IndexFile(QStringLiteral("P"), {{QStringLiteral("Flow"), QStringLiteral("mJ"), "1"},
                                                                        {QStringLiteral("Split Mass"), QString(), "2"},
                                                                        {QStringLiteral("Initial Mass"), QString(), "3"}})},
                 {QStringLiteral("b"), IndexFile(QStringLiteral("P"), {{QStringLiteral("flow"), QStringLiteral("J"), "4"},
                                                                        {QStringLiteral("split mass"), QString(), "5"}})}});
    clsIndexList* list = IndexListOf(*group);
    ASSERT_NE(list, nullptr);
    QStringList rows;
    OnDialog([&](frmManageIndexGraphs& d) {
        rows = Rows(*d.lstEquations());
        // In create mode the single-graph box is shown and Apply starts disabled; edit mode
        // expects the opposite of both.
        EXPECT_TRUE(d.chkCreateSingleGraph()->isVisibleTo(&d));
        EXPECT_FALSE(d.cmdApply()->isEnabled());
        d.cmdCancel()->click();
    });
    // Cancel makes the call return false and leaves the list with no graphs.
    EXPECT_FALSE(frmManageIndexGraphs::CreateIndexGraphs(*list, false, false));
    EXPECT_EQ(rows, (QStringList{TitleWithUnits(QStringLiteral("Flow"), QStringLiteral("mJ")), QStringLiteral("split mass")}));
    EXPECT_EQ(list->IndexGraphCount(), 0);
}

TEST_F(IndexGraphsGui, CreatingAsksOnlyAboutIndicesThatHaveAGraph)
{
    const std::shared_ptr<clsDataGroup> group = ThreeIndexGroup();
    clsIndexList* list = IndexListOf(*group);
    ASSERT_NE(list, nullptr);
    {
        SCOPED_TRACE("automatic, none exists: no question");
        ScopedMessageBoxResponder boxes;
        // Automatic mode uses no dialog. With no graph yet, no box is expected and one graph is
        // made per index in offered order, so FRI ends up third.
        EXPECT_TRUE(frmManageIndexGraphs::CreateIndexGraphs(*list, true, false));
        ASSERT_EQ(list->IndexGraphCount(), 3);
        EXPECT_EQ(Names(*list->IndexGraph(2)), QStringList{QStringLiteral("FRI")});
    }
    {
        SCOPED_TRACE("automatic again: asked; No keeps the graphs");
        ScopedMessageBoxResponder boxes;
        // The answer is matched by a fragment of the prompt. A single box lists every index that
        // already has a graph (BFE and SI both appear), and No keeps the graph count at three.
        boxes->Expect(QStringLiteral("   - SI"), vbNo);
        EXPECT_TRUE(frmManageIndexGraphs::CreateIndexGraphs(*list, true, false));
        EXPECT_EQ(list->IndexGraphCount(), 3);
        ASSERT_EQ(boxes->ShownBoxes().size(), 1);
        EXPECT_TRUE(boxes->ShownBoxes().at(0).prompt.startsWith(
            QStringLiteral("The following Individual Graph already exists:\r\n\r\n   - BFE\r\n   - SI")));
    }
    {
        SCOPED_TRACE("single graph with no row ticked");
        OnDialog([](frmManageIndexGraphs& d) {
            // Even with no row ticked, a single graph is appended; it has no index names.
            d.chkCreateSingleGraph()->setChecked(true);
            d.cmdOK()->click();
        });
        EXPECT_TRUE(frmManageIndexGraphs::CreateIndexGraphs(*list, false, false));
        ASSERT_EQ(list->IndexGraphCount(), 4);
        EXPECT_TRUE(Names(*list->IndexGraph(3)).isEmpty());
    }
    {
        SCOPED_TRACE("one per index, one of them exists, No: one graph appended, the other takes the settings");
        // The higher position is deleted first so that position 2 still holds the FRI graph. This
        // leaves the BFE and SI graphs.
        list->DeleteGraph(3);
        list->DeleteGraph(2);
        OnDialog([](frmManageIndexGraphs& d) {
            // BFE has a graph, FRI none; series defined by the main graph, grouped by series name.
            d.lstEquations()->item(0)->setCheckState(Qt::Checked);
            // In create mode the rows follow the offered order, so rows 0 and 2 are BFE and FRI.
            d.lstEquations()->item(2)->setCheckState(Qt::Checked);
            d.optGroupBy(1)->click();
            d.cmdOK()->click();
        });
        ScopedMessageBoxResponder boxes;
        // BFE's graph object stays at position 0 and takes the dialog's settings, while FRI gets a
        // new graph after SI's, giving three graphs in all.
        boxes->Expect(QStringLiteral("   - BFE"), vbNo);
        // Held before the call so that identity, not just the name, can be compared afterwards.
        const clsIndexList::GraphPtr bfe = list->IndexGraph(0);
        EXPECT_TRUE(frmManageIndexGraphs::CreateIndexGraphs(*list, false, false));
        ASSERT_EQ(list->IndexGraphCount(), 3);
        EXPECT_EQ(list->IndexGraph(0), bfe);
        EXPECT_EQ(Names(*bfe), QStringList{QStringLiteral("BFE")});
        EXPECT_FALSE(bfe->BarGroupByEquation());
        EXPECT_EQ(bfe->BarSeriesBy(), 32);
        EXPECT_EQ(Names(*list->IndexGraph(2)), QStringList{QStringLiteral("FRI")});
        EXPECT_FALSE(list->IndexGraph(2)->BarGroupByEquation());
    }
}

TEST_F(IndexGraphsGui, EditModeKeepsTheGraphsOrderAndAppliesOnlyChanges)
{
    const std::shared_ptr<clsDataGroup> group = ThreeIndexGroup();
    clsIndexList* list = IndexListOf(*group);
    clsIndexList::GraphPtr graph;
    // Builds an FRI graph directly on the list, then gives it SI and an index no file carries.
    // Grouping is turned off, so the dialog should open on option 1.
    list->CreateParameterGraph(QStringLiteral("FRI"), QString(), graph, false, false, 0, 0, true, false);
    graph->PerameterName_Add(QStringLiteral("SI"), QString());
    graph->BarGroupByEquation(false);
    // An index no file carries any longer stays the graph's.
    graph->PerameterName_Add(QStringLiteral("Gone"), QStringLiteral("kPa"));
    QStringList rows;
    OnDialog([&](frmManageIndexGraphs& d) {
        rows = Rows(*d.lstEquations());
        EXPECT_FALSE(d.chkCreateSingleGraph()->isVisibleTo(&d));
        // Unlike create mode, Apply starts enabled when a graph is edited.
        EXPECT_TRUE(d.cmdApply()->isEnabled()) << "the dialog opens with Apply enabled";
        EXPECT_TRUE(d.optGroupBy(1)->isChecked());
        // Grouping by index name.
        d.optGroupBy(0)->click();
        // Apply writes the grouping to the graph at once, then disables itself until the next real
        // change.
        d.cmdApply()->click();
        EXPECT_TRUE(graph->BarGroupByEquation());
        EXPECT_FALSE(d.cmdApply()->isEnabled());
        // A tick alone is no change; a move is.
        d.lstEquations()->item(3)->setCheckState(Qt::Checked);
        // Row 3 is BFE, which is not in the graph yet. Moving row 1 (SI) up to the top makes the
        // order SI, FRI; that change, plus the tick, is applied on OK.
        EXPECT_FALSE(d.cmdApply()->isEnabled());
        d.lstEquations()->setCurrentRow(1);
        d.cmdEqn_Up()->click();
        EXPECT_TRUE(d.cmdApply()->isEnabled());
        d.cmdOK()->click();
    });
    // OK returns true. The graph's names follow the moved order, with the ticked BFE added at the
    // end.
    EXPECT_TRUE(frmManageIndexGraphs::ManageIndexGraph(*list, *graph));
    // The graph's indices first, in its order, then the others on offer.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("FRI"), QStringLiteral("SI"),
                                 TitleWithUnits(QStringLiteral("Gone"), QStringLiteral("kPa")),
                                 TitleWithUnits(QStringLiteral("BFE"), QStringLiteral("mJ"))}));
    EXPECT_EQ(Names(*graph), (QStringList{QStringLiteral("SI"), QStringLiteral("FRI"), QStringLiteral("Gone"),
                                          QStringLiteral("BFE")}));
    // Gone keeps its kPa units even though no file still carries it.
    EXPECT_EQ(graph->ParameterName_StringList()->ValUnits(2), QStringLiteral("kPa"));

    // Auto Apply applies at once, checked or not.
    OnDialog([&](frmManageIndexGraphs& d) {
        // The dialog reopens with the graph's order, so row 0 is SI. With Auto Apply switched on,
        // unticking it removes SI from the graph at once, leaving three names; Cancel still
        // returns false.
        d.lstEquations()->item(0)->setCheckState(Qt::Unchecked);
        d.chkAutoApply()->click();
        EXPECT_EQ(Names(*graph).size(), 3);
        d.cmdCancel()->click();
    });
    EXPECT_FALSE(frmManageIndexGraphs::ManageIndexGraph(*list, *graph));
}

// Given a graph of another index list of the group (a session may hold two),
// the edit dialog says so and changes nothing; it used to open on a graph it
// could not find and crash.
TEST_F(IndexGraphsGui, EditRefusesAGraphOfAnotherIndexList)
{
    const std::shared_ptr<clsDataGroup> group = ThreeIndexGroup();
    clsIndexList* first = IndexListOf(*group);
    ASSERT_NE(first, nullptr);
    qint32 index = -1;
    // Adds a second index list object to the group, based on object 0's graph; its position comes
    // back in index.
    group->CreateIndexList(group->Object(0)->Graph(), index);
    ASSERT_GE(index, 0);
    clsIndexList* second = group->Object(index)->IndexList()->AsIndexList();
    clsIndexList::GraphPtr graph;
    ASSERT_TRUE(second->CreateParameterGraph(QStringLiteral("SI"), QString(), graph, false, false, 0, 0, true, false));
    // Any dialog fails the test here: the refusal must come before the edit dialog opens.
    SetModalRunner([](QDialog& dialog) {
        ADD_FAILURE() << "no dialog was to open: " << dialog.objectName().toStdString();
        return 0;
    });
    {
        ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("belongs to another list of index graphs"), vbOK);
        EXPECT_FALSE(frmManageIndexGraphs::ManageIndexGraph(*first, *graph));
        EXPECT_EQ(boxes->ShownBoxes().size(), 1);
    }
    // The refused graph keeps its index, and the first list gains no graph.
    EXPECT_EQ(Names(*graph), QStringList{QStringLiteral("SI")});
    EXPECT_EQ(first->IndexGraphCount(), 0);
    // Its own list opens the dialog on it.
    OnDialog([](frmManageIndexGraphs& d) {
        // The dialog opens on SI because the graph's own indices are listed first.
        EXPECT_EQ(Rows(*d.lstEquations()).first(), QStringLiteral("SI"));
        d.cmdCancel()->click();
    });
    EXPECT_FALSE(frmManageIndexGraphs::ManageIndexGraph(*second, *graph));
}

TEST_F(IndexGraphsGui, DialogCaptionsInEachLanguage)
{
    const std::shared_ptr<clsDataGroup> group = ThreeIndexGroup();
    clsIndexList* list = IndexListOf(*group);
    const QString out = TestOutputDir();
    ASSERT_TRUE(QDir().mkpath(out));
    struct Language {
        qint32 id;
        const char* suffix;
        const char* all;
    };
    // Each id is paired with the file suffix its screenshot uses. Only English has a literal to
    // check against; the other languages are compared with their language-table text.
    const Language languages[] = {{9, "en", "All"}, {1031, "de", nullptr}, {1036, "fr", nullptr}, {3082, "es", nullptr}};
    for (const Language& language : languages) {
        SCOPED_TRACE(language.suffix);
        // A global setting, so it is set back to 9 after the loop for the tests that follow.
        gCurrentLanguageId = language.id;
        OnDialog([&](frmManageIndexGraphs& d) {
            // Shown and given a pass of events so the dialog is laid out before its title is read
            // and it is grabbed.
            d.show();
            QApplication::processEvents();
            EXPECT_EQ(d.windowTitle(), GetLangString(2336, QStringLiteral("Create New Index Graph(s)")));
            EXPECT_FALSE(d.windowTitle().startsWith(QLatin1Char('@')));
            EXPECT_EQ(d.cmdAllEqn()->text(), GetLangString(1859, QStringLiteral("All")));
            if (language.all) {
                EXPECT_EQ(d.cmdAllEqn()->text(), QString::fromLatin1(language.all));
            }
            const QString file =
                out + QStringLiteral("/index-graphs-%1-dialog.png").arg(QString::fromLatin1(language.suffix));
            // One screenshot per language, written to the test output directory.
            EXPECT_TRUE(d.grab().save(file)) << file.toStdString();
            d.cmdCancel()->click();
        });
        frmManageIndexGraphs::CreateIndexGraphs(*list, false, false);
    }
    // Restores English for later tests in this process.
    gCurrentLanguageId = 9;
}

// --- the view

class PdfIndexPrinters : public IPrinterService {
public:
    // Lists no printers and has no default. Every job is written as a PDF to the one path it was
    // given, and each job's name is recorded.
    explicit PdfIndexPrinters(QString path) : m_Path(std::move(path)) {}
    QList<PrinterEntry> Printers() const override { return {}; }
    QString DefaultPrinterName() const override { return {}; }
    std::unique_ptr<IPrintJob> StartPrintJob(const PrinterEntry&, const QString& name, QSizeF paper,
                                             qint32 orientation) override
    {
        Names << name;
        return StartPdfPrintJob(m_Path, name, paper, orientation);
    }
    QStringList Names;

private:
    QString m_Path;
};

class PrintingWindows : public RecordingWindows {
public:
    // Answers true without touching the string, so printing goes ahead with no prompt.
    bool PrinterDoPrint(QString&) override { return true; }
};

class IndexGraphsView : public IndexGraphsGui {
protected:
    void SetUp() override
    {
        IndexGraphsGui::SetUp();
        // Shown at a fixed size so the position and layout checks work on a real geometry.
        view.resize(640, 480);
        view.show();
    }
    void TearDown() override
    {
        // Detaches the view from the session before the base teardown clears the groups.
        view.Master_ClearSession();
        IndexGraphsGui::TearDown();
    }
    void Bind(const std::shared_ptr<clsDataGroup>& group)
    {
        // The view is the only object linked. UpdateScreen then shows the list's current state in
        // it.
        group->LinkObjects(nullptr, nullptr, nullptr, nullptr, nullptr, &view);
        IndexListObjectOf(*group)->UpdateScreen();
    }
    ctrlIndexGraphs view;
};

TEST_F(IndexGraphsView, EmptyListShowsThePanelThenGraphsInTheChosenGrid)
{
    const std::shared_ptr<clsDataGroup> group = ThreeIndexGroup();
    clsIndexList* list = IndexListOf(*group);
    Bind(group);
    QFrame* panel = view.picNoGraphs();
    EXPECT_TRUE(panel->isVisible());
    // The panel is centred across the view and placed a third of the way down. For example, a
    // 300×120 panel in the 640×480 view sits at (170, 120).
    EXPECT_EQ(panel->x(), (view.width() - panel->width()) / 2);
    EXPECT_EQ(panel->y(), (view.height() - panel->height()) / 3);
    EXPECT_FALSE(view.Thumbs()->isVisible());
    EXPECT_FALSE(view.ZoomCanvas()->isVisible());
    EXPECT_FALSE(view.cmdMin()->isVisible());
    EXPECT_EQ(list->ZoomIndex(), 0);

    // One graph per index at the panel's second button.
    {
        ScopedMessageBoxResponder boxes;
        view.cmdCreateIndexGraphs_Auto_All()->click();
    }
    ASSERT_EQ(list->IndexGraphCount(), 3);
    EXPECT_FALSE(panel->isVisible());
    // Option 4 lays the thumbnails out in two columns: thumbnails 0 and 1 share a row, and
    // thumbnail 2 starts the next row under 0. UpdateScreen is called again to lay them out.
    list->DisplayOption(4);
    IndexListObjectOf(*group)->UpdateScreen();
    EXPECT_TRUE(view.Thumbs()->isVisible());
    EXPECT_EQ(view.ThumbCanvasCount(), 3);
    EXPECT_EQ(view.Thumbs()->Layout().Columns, 2);
    const QPoint first = view.ThumbCanvas(0)->pos();
    EXPECT_EQ(view.ThumbCanvas(1)->y(), first.y());
    EXPECT_GT(view.ThumbCanvas(1)->x(), first.x());
    EXPECT_GT(view.ThumbCanvas(2)->y(), first.y());
    EXPECT_EQ(view.ThumbCanvas(2)->x(), first.x());
    // The Menu button above the grid covers no thumbnail.
    const auto menuCovers = [this](qint32 index) {
        // Compares both rectangles in the view's coordinates by mapping the thumbnail's origin
        // into them.
        ctrlGCanvasWidget* thumb = view.ThumbCanvas(index);
        return view.cmdMenu()->geometry().intersects(QRect(thumb->mapTo(&view, QPoint(0, 0)), thumb->size()));
    };
    EXPECT_TRUE(view.cmdMenu()->isVisible());
    for (qint32 i = 0; i < 3; ++i)
        EXPECT_FALSE(menuCovers(i)) << i;

    // "3 Columns" from the menu: option 5, and only its check mark.
    NestedPopups popups;
    // The caption is found inside the display-options submenu. Choosing it sets option 5 and a
    // three-column grid.
    popups.Expect(QStringLiteral("3 Columns"));
    view.cmdMenu()->click();
    EXPECT_EQ(list->DisplayOption(), 5);
    EXPECT_EQ(view.Thumbs()->Layout().Columns, 3);
    EXPECT_FALSE(menuCovers(0));
    // This second opening is dismissed without a choice, only so the check marks can be read; two
    // pop-ups in all are expected.
    popups.Expect(QString());
    view.cmdMenu()->click();
    ASSERT_EQ(popups.shown, 2);
    // The menu is found by its object name. Separators and hidden items are skipped, and only the
    // chosen option may be checked.
    QList<QAction*> options = view.findChild<QMenu*>(QStringLiteral("mnuDisplayOptions"))->actions();
    for (QAction* option : options) {
        if (!option->isSeparator() && option->isVisible()) {
            EXPECT_EQ(option->isChecked(), option->text() == QStringLiteral("3 Columns")) << option->text().toStdString();
        }
    }
    ASSERT_TRUE(QDir().mkpath(TestOutputDir()));
    EXPECT_TRUE(view.grab().save(TestOutputDir() + QStringLiteral("/index-graphs-en-thumbs.png")));
}

// The view's captions that have text ids speak the user's language.
TEST_F(IndexGraphsGui, TheViewsCaptionsFollowTheLanguage)
{
    for (const qint32 language : {9, 1031, 1036, 3082}) {
        SCOPED_TRACE(language);
        gCurrentLanguageId = language;
        // A new view is built for each language, so its captions are read as set at construction
        // under that language.
        ctrlIndexGraphs view;
        const struct {
            QString shown;
            qint32 id;
        } captions[] = {{view.cmdMenu()->text(), 1762},
                        {view.cmdCreateIndexGraphs()->text(), 1853},
                        {view.cmdCreateIndexGraphs_Auto_All()->text(), 1864},
                        {view.cmdCreateIndexGraphs_Auto_OneWithAll()->text(), 1863},
                        {view.cmdMin()->text(), 1866},
                        {view.cmdMax()->text(), 1867}};
        for (const auto& caption : captions)
            EXPECT_EQ(caption.shown, LookupLanguageText(caption.id, language)) << caption.id;
        if (language == 1031) {
            // German is also checked against a literal, so a wrong table lookup cannot pass by
            // matching itself.
            EXPECT_EQ(view.cmdMenu()->text(), QStringLiteral("Menü"));
        }
    }
    gCurrentLanguageId = 9;
}

TEST_F(IndexGraphsView, ZoomMinScrollDeleteAndClear)
{
    const std::shared_ptr<clsDataGroup> group = ThreeIndexGroup();
    clsIndexList* list = IndexListOf(*group);
    {
        ScopedMessageBoxResponder boxes;
        ASSERT_TRUE(frmManageIndexGraphs::CreateIndexGraphs(*list, true, false));
    }
    // With one column in a 400×300 view, the three thumbnails do not fit, so the scroll bar shows.
    list->DisplayOption(3); // one column: the grid scrolls
    view.resize(400, 300);
    Bind(group);
    EXPECT_TRUE(view.Thumbs()->vscrlMove()->isVisible());

    // Scrolling moves the thumbnails and draws no graph.
    const qint32 plots = App().PlotCount();
    const QPoint before = view.ThumbCanvas(1)->pos();
    view.Thumbs()->vscrlMove()->setValue(1);
    QApplication::processEvents();
    EXPECT_EQ(App().PlotCount(), plots);
    // Scrolling by one step moves each thumbnail up by exactly one cell height, with no graph
    // redrawn.
    EXPECT_EQ(view.ThumbCanvas(1)->y(), before.y() - view.Thumbs()->Layout().CellHeight);

    // Resizes wait for the event loop and come as one pass: a new height in one
    // column keeps the cells and draws nothing, a new width draws each graph once.
    view.resize(400, 320);
    view.resize(400, 340);
    QApplication::processEvents();
    // Two height changes within one column give no redraw at all.
    EXPECT_EQ(App().PlotCount(), plots);
    // Two width changes are handled in one pass, which draws each of the three graphs exactly
    // once.
    view.resize(420, 340);
    view.resize(440, 340);
    QApplication::processEvents();
    EXPECT_EQ(App().PlotCount(), plots + 3);
    const qint32 afterResize = App().PlotCount();

    // Zoom: the canvas shows the graph; Min: it lets go and the thumbnails are drawn again.
    emit view.ThumbCanvas(1)->Canvas().MouseDblClick();
    // A double-click on thumbnail 1 switches the list to mode 1 and links that graph to the zoom
    // canvas in both directions, drawing it once.
    EXPECT_EQ(list->CurrentMode(), 1);
    EXPECT_TRUE(view.ZoomCanvas()->isVisible());
    EXPECT_TRUE(view.cmdMin()->isVisible());
    EXPECT_EQ(view.ZoomCanvas()->Canvas().Graph(), list->IndexGraph(1));
    EXPECT_EQ(list->IndexGraph(1)->GCanvas(), &view.ZoomCanvas()->Canvas());
    EXPECT_EQ(App().PlotCount(), afterResize + 1);
    // The Min button stands above the zoomed graph.
    EXPECT_FALSE(view.cmdMin()->geometry().intersects(view.ZoomCanvas()->geometry()));
    // Saved only as a screenshot; the directory was not created in this test, so the save result
    // is not checked.
    EXPECT_TRUE(view.grab().save(TestOutputDir() + QStringLiteral("/index-graphs-en-zoom.png")));
    // Min returns to mode 0, unlinks the graph from the canvas in both directions, and redraws all
    // three thumbnails.
    view.cmdMin()->click();
    EXPECT_EQ(list->CurrentMode(), 0);
    EXPECT_EQ(view.ZoomCanvas()->Canvas().Graph(), nullptr);
    EXPECT_EQ(list->IndexGraph(1)->GCanvas(), nullptr);
    EXPECT_EQ(App().PlotCount(), afterResize + 1 + 3);

    // Deleting every graph from the menu leaves canvas 0 and shows the panel.
    NestedPopups popups;
    ScopedMessageBoxResponder boxes;
    // Each pass deletes whichever graph is first, through the menu's "1.   Delete" item: BFE, then
    // SI, then FRI. Each delete confirmation is answered Yes.
    for (qint32 left = 3; left > 0; --left) {
        popups.Expect(QStringLiteral("1.   Delete:  [%1]").arg(QString::fromLatin1(left == 3 ? "BFE" : left == 2 ? "SI" : "FRI")));
        boxes->Expect(QStringLiteral("Delete this graph"), vbYes);
        view.cmdMenu()->click();
    }
    EXPECT_EQ(list->IndexGraphCount(), 0);
    // After the last delete one canvas remains, no thumbnail is current, and the empty panel is
    // shown again.
    EXPECT_EQ(view.ThumbCanvasCount(), 1);
    EXPECT_TRUE(view.picNoGraphs()->isVisible());
    EXPECT_EQ(view.CurrentThumbnail(), -1);

    view.Master_ClearSession();
    EXPECT_EQ(view.IndexList(), nullptr);
    // Clearing the view drops its list, but the list keeps the canvas pointer it was given
    // earlier.
    EXPECT_EQ(list->CtrlCanvas(), &view.ZoomCanvas()->Canvas()) << "the list keeps what it was given";
}

TEST_F(IndexGraphsView, ThumbnailMenuPrintsAndManagesItsOwnGraph)
{
    const std::shared_ptr<clsDataGroup> group = ThreeIndexGroup();
    clsIndexList* list = IndexListOf(*group);
    {
        ScopedMessageBoxResponder boxes;
        ASSERT_TRUE(frmManageIndexGraphs::CreateIndexGraphs(*list, true, false));
    }
    Bind(group);
    // Zoom the first graph, go back, then print the third from its thumbnail.
    emit view.ThumbCanvas(0)->Canvas().MouseDblClick();
    // Zooming graph 0 and then returning gives a graph that was zoomed earlier; the PDF must not
    // contain it.
    view.cmdMin()->click();

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("index.pdf"));
    auto printers = std::make_shared<PdfIndexPrinters>(path);
    // Printing goes through the PDF service, and the windows object answers the print prompt. Both
    // are reset right after the print so later tests are not affected.
    SetPrinterService(printers);
    PrinterEntry chosen;
    ASSERT_TRUE(App().Printer_SetCurrentPrinter(PdfPrinterName(), chosen));
    auto windows = std::make_shared<PrintingWindows>();
    App().SetWindows(windows);
    NestedPopups popups;
    popups.Expect(QStringLiteral("Print Index Graph"));
    // Button 2 on thumbnail 2 opens that thumbnail's pop-up. Choosing Print Index Graph prints
    // that graph and makes it the current thumbnail.
    emit view.ThumbCanvas(2)->Canvas().MouseDown(2, 0, 10.0f, 10.0f);
    App().SetWindows(nullptr);
    SetPrinterService(nullptr);
    EXPECT_EQ(view.CurrentThumbnail(), 2);
    EXPECT_EQ(printers->Names, QStringList{QStringLiteral("Sorvala Index Graph")});
    // The page text is read back with pdftotext, which must be on the path; otherwise the test
    // fails here.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty());
    QProcess text;
    text.start(pdftotext, {path, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString pdf = QString::fromUtf8(text.readAllStandardOutput());
    // The graph's index names its bars and legend; the graph zoomed before is not printed.
    EXPECT_TRUE(pdf.contains(QStringLiteral("FRI"))) << pdf.toStdString();
    EXPECT_FALSE(pdf.contains(QStringLiteral("BFE"))) << pdf.toStdString();
    // pdftotext ends each page with a form feed, so a count of one means a single page.
    EXPECT_EQ(pdf.count(QLatin1Char('\f')), 1) << "one page";

    // Manage on a zoomed index graph opens the dialog on that graph.
    class RecordingDialogs : public IGraphDialogs {
    public:
        // Records the graph it was given and returns false, so ManageGraph's result shows that the
        // call went through this object.
        clsGraph* graph = nullptr;
        bool ManageIndexGraph(clsIndexList&, clsGraph& g) override
        {
            graph = &g;
            return false;
        }
    };
    auto dialogs = std::make_shared<RecordingDialogs>();
    SetGraphDialogs(dialogs);
    emit view.ThumbCanvas(1)->Canvas().MouseDblClick();
    // Graph 1 is zoomed when Manage is called, and the dialog is given that graph, owned by the
    // group's index list object.
    EXPECT_FALSE(list->IndexGraph(1)->ManageGraph());
    SetGraphDialogs(nullptr);
    EXPECT_EQ(dialogs->graph, list->IndexGraph(1).get());
    EXPECT_EQ(list->IndexGraph(1)->OwnerDataGroupObject(), IndexListObjectOf(*group));
}

} // namespace
} // namespace sorvala::test
