// The object menu as the canvas window pops it up, offscreen.
#include "canvas/CanvasMenuWidget.h"
#include "../output/OfficeExportCapture.h"
#include "canvas/ctrlGCanvasWidget.h"

#include "app/clsApplication.h"
#include "canvas/ICanvasDataGroupObject.h"
#include "canvas/ctrlGCanvas.h"
#include "foundation/MlStringModule.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLegend.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "support/PopupResponder.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QDeadlineTimer>
#include <QTimer>

#include <functional>

using namespace sorvala;
using namespace sorvala::CanvasMenu;

namespace {

// Stands in for the shown object. UpdateScreen counts redraws, which is how these tests see that a
// chosen command ran.
class CountingShownObject : public ICanvasDataGroupObject {
public:
    explicit CountingShownObject(std::shared_ptr<clsGraph> graph) : m_Graph(std::move(graph)) {}
    bool UpdateScreen() override
    {
        ++Redraws;
        return true;
    }
    qint32 ObjectType() const override { return 1; }
    std::shared_ptr<clsGraph> Graph() const override { return m_Graph; }
    bool PrintOut() override { return false; }
    qint32 Redraws = 0;

private:
    std::shared_ptr<clsGraph> m_Graph;
};

// Runs `work` on the popup menu once it is open, then closes it by choosing
// the action `choose` returns (none: Escape). It looks every 20 ms, from the
// moment the menu opens on, for up to a minute: a loaded machine may take long.
void WhenMenuOpens(const std::function<QAction*(QMenu&)>& choose)
{
    const QDeadlineTimer deadline(60000);
    // The function refers to itself through attempt so that a later timer can call it again.
    // Clearing it at the end releases that self-reference once the menu has been handled.
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [choose, attempt, deadline] {
        // The open menu is found as the application's active popup, since ShowObjectMenu gives no
        // handle to it.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            if (!deadline.hasExpired())
                QTimer::singleShot(20, [attempt] { (*attempt)(); });
            else
                ADD_FAILURE() << "the menu did not open within a minute";
            return;
        }
        QAction* action = choose(*menu);
        if (action) {
            // Making the action active and pressing Return triggers it through the menu, as a user
            // would. Escape closes the menu with nothing chosen.
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QTest::keyClick(menu, Qt::Key_Escape);
        }
        *attempt = nullptr;
    };
    // The first look is queued instead of run here, so it happens from the event loop after the
    // caller has gone on to open the menu.
    QTimer::singleShot(0, [attempt] { (*attempt)(); });
}

} // namespace

TEST(ctrlGCanvasMenuWidget, PopsUpAtThePressAndRunsTheChosenCommand)
{
    // The menu really opens: the test drives it with keys.
    test::ScopedRealPopups realPopups;
    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
    InitLanguageStrings();
    App();
    // Each language gets its own widget and canvas, so the menu captions are built under that
    // language.
    for (qint32 language : {9, 1031}) {
        SCOPED_TRACE(language);
        gCurrentLanguageId = language;
        ctrlGCanvasWidget widget;
        widget.resize(800, 600);
        widget.show();
        QApplication::processEvents();
        ctrlGCanvas& canvas = widget.Canvas();
        auto graph = std::make_shared<clsGraph>();
        graph->GraphLegends()->Visible(true);
        // Three points with point 1 hidden, so the hidden-point list has one element.
        auto series = graph->SeriesList().AddSeries(QStringLiteral("1"), QStringLiteral("1"), graph.get());
        for (qint32 i = 0; i < 3; ++i) {
            auto point = std::make_shared<clsSeriesPoint>();
            point->Visible(i != 1);
            series->AppendPoint(point);
        }
        auto shown = std::make_shared<CountingShownObject>(graph);
        std::shared_ptr<clsGraph> linked;
        canvas.LinkDataGroupObject(shown, linked);

        // Pressed at 40 mm, 30 mm of the picture.
        const double perMM = widget.logicalDpiX() / 25.4;
        canvas.LastMouseDownScreen(40.0f, 30.0f);
        const QPoint expected = widget.picDraw()->mapToGlobal(QPointF(40.0 * perMM, 30.0 * perMM).toPoint());
        QPoint openedAt;
        QString manageGraph;
        WhenMenuOpens([&](QMenu& menu) {
            openedAt = menu.pos();
            QAction* action = FindCanvasMenuAction(menu, mnuOManageGraph);
            manageGraph = action ? action->text() : QString();
            // The list of hidden points holds point 2.
            QAction* hidden = FindCanvasMenuAction(menu, mnuOSeriesPoint_HiddenPoint, 0);
            EXPECT_TRUE(hidden && hidden->isVisible());
            if (language == 1031) {
                const QString path = QDir(test::TestOutputDir()).filePath(QStringLiteral("canvas-menu-de.png"));
                EXPECT_TRUE(menu.grab().save(path));
            }
            // Choosing Hide on the press of point 2 hides that point and causes exactly one
            // redraw.
            return FindCanvasMenuAction(menu, mnuOSeriesPoint_Hide);
        });
        // The type and indexes are variables because ShowObjectMenu takes them by reference.
        qint32 type = PageObjectType::SeriesPoint, i1 = 0, i2 = 2, i3 = 0;
        canvas.ShowObjectMenu(type, i1, i2, i3);
        // Two pixels of Manhattan distance allow for rounding between millimetres and pixels.
        EXPECT_LE((openedAt - expected).manhattanLength(), 2);
        // The caption must be text entry 18 of the selected language. For the second language it
        // must also differ from the English caption.
        EXPECT_EQ(manageGraph, GetLangString(18, QString()));
        if (language == 1031) {
            EXPECT_NE(manageGraph, QStringLiteral("Manage Graph"));
        }
        EXPECT_FALSE(series->Point(2)->Visible());
        EXPECT_EQ(shown->Redraws, 1);

        // Escape chooses nothing.
        WhenMenuOpens([](QMenu&) { return nullptr; });
        // Escape chooses nothing, so the redraw count stays at one.
        canvas.ShowObjectMenu(type, i1, i2, i3);
        EXPECT_EQ(shown->Redraws, 1);
        // Both sessions are cleared before this pass's widget and graph go out of scope, as the
        // core fixture's TearDown also does.
        canvas.Master_ClearSession();
        graph->Master_ClearSession();
    }
}

// "Data to Excel" under Export: enabled while a program that opens workbooks
// was detected, it writes the graph's series and opens the workbook; disabled
// without one.
TEST(ctrlGCanvasMenuWidget, DataToExcelWritesAndOpensTheSeriesWorkbook)
{
    test::ScopedRealPopups realPopups;
    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
    InitLanguageStrings();
    gCurrentLanguageId = 9;
    App();
    ctrlGCanvasWidget widget;
    widget.resize(800, 600);
    widget.show();
    QApplication::processEvents();
    ctrlGCanvas& canvas = widget.Canvas();
    auto graph = std::make_shared<clsGraph>();
    auto series = graph->SeriesList().AddSeries(QStringLiteral("Blend A"), QStringLiteral("Blend A"), graph.get());
    series->AppendPoint(std::make_shared<clsSeriesPoint>());
    auto shown = std::make_shared<CountingShownObject>(graph);
    std::shared_ptr<clsGraph> linked;
    canvas.LinkDataGroupObject(shown, linked);
    canvas.LastMouseDownScreen(40.0f, 30.0f);

    for (bool detected : {true, false}) {
        SCOPED_TRACE(detected);
        // Each pass captures exports afresh, so Opened counts only the workbook of this pass.
        test::ScopedExportCapture capture;
        test::ScopedOfficeDetection detection(false, detected);
        // enabled starts as the opposite of the expected result, so the check after the menu fails
        // if the callback never ran.
        bool enabled = !detected;
        WhenMenuOpens([&](QMenu& menu) -> QAction* {
            QAction* action = FindCanvasMenuAction(menu, mnuExportDataToExcel);
            EXPECT_TRUE(action && action->isVisible());
            enabled = action && action->isEnabled();
            if (detected) {
                QAction* exportMenu = FindCanvasMenuAction(menu, mnuExport);
                if (exportMenu && exportMenu->menu()) {
                    // The Export submenu is popped up beside the menu only to save a picture of
                    // it, and is hidden again before the choice is made.
                    exportMenu->menu()->popup(menu.pos() + QPoint(menu.width(), 0));
                    const QString path = QDir(test::TestOutputDir()).filePath(QStringLiteral("canvas-menu-export.png"));
                    EXPECT_TRUE(exportMenu->menu()->grab().save(path));
                    exportMenu->menu()->hide();
                }
            }
            // Only an enabled action is chosen. A disabled one is left alone and the menu is
            // closed with Escape.
            return enabled ? action : nullptr;
        });
        qint32 type = PageObjectType::Nothing, i1 = 0, i2 = 0, i3 = 0;
        canvas.ShowObjectMenu(type, i1, i2, i3);
        EXPECT_EQ(enabled, detected);
        EXPECT_EQ(capture.Opened().size(), detected ? 1 : 0);
        if (detected) {
            const auto facts = capture.LastFacts();
            // B2 holds the series heading and C2 the series name. Here the sheet is Sheet1, while
            // the core test, whose graph belongs to a group named Group, finds a sheet of that
            // name.
            EXPECT_EQ(test::CellFact(facts, QStringLiteral("Sheet1!B2"), QStringLiteral("v")), QStringLiteral("Series 1"));
            EXPECT_EQ(test::CellFact(facts, QStringLiteral("Sheet1!C2"), QStringLiteral("v")), QStringLiteral("Blend A"));
        }
    }
    canvas.Master_ClearSession();
    graph->Master_ClearSession();
}

TEST(ctrlGCanvasMenuWidget, ARightClickOpensTheMenuAtThePointer)
{
    test::ScopedRealPopups realPopups;
    test::ScopedSettingsFolder settings;
    App();
    ctrlGCanvasWidget widget;
    widget.resize(800, 600);
    widget.show();
    QApplication::processEvents();
    ctrlGCanvas& canvas = widget.Canvas();
    auto graph = std::make_shared<clsGraph>();
    auto shown = std::make_shared<CountingShownObject>(graph);
    std::shared_ptr<clsGraph> linked;
    canvas.LinkDataGroupObject(shown, linked);
    // The title starts hidden so that choosing Show Title has something to change.
    graph->TitleVisible(false);

    // These are picture coordinates in pixels; the popup is expected at this point mapped to the
    // screen.
    const QPoint click(120, 90);
    QPoint openedAt;
    WhenMenuOpens([&](QMenu& menu) {
        openedAt = menu.pos();
        return FindCanvasMenuAction(menu, mnuOGraphShowTitle);
    });
    // A right click on the picture must on its own open the menu at the pointer, with no earlier
    // LastMouseDownScreen call.
    QTest::mouseClick(widget.picDraw(), Qt::RightButton, Qt::NoModifier, click);
    EXPECT_LE((openedAt - widget.picDraw()->mapToGlobal(click)).manhattanLength(), 2);
    EXPECT_TRUE(graph->TitleVisible());
    EXPECT_EQ(shown->Redraws, 1);
    canvas.Master_ClearSession();
    graph->Master_ClearSession();
}

TEST(ctrlGCanvasMenuWidget, ThePopupFollowsTheStates)
{
    // The states are set by hand and turned into a menu with no parent; no canvas is involved.
    clsCanvasMenu states;
    states.Visible(mnuOProperties, false);
    states.Enabled(mnuOAlign, false);
    states.Checked(mnuOSeriesPoint_Order3, true);
    states.Caption(mnuOClone, QStringLiteral("Clone Label"));
    // Asking for element 2 grows the hidden-point list to three elements. Its caption and tag go
    // onto the third action.
    auto& element = states.Element(mnuOSeriesPoint_HiddenPoint, 2);
    element.Caption = QStringLiteral("third");
    element.Tag = QStringLiteral("7");
    const auto popup = BuildCanvasQMenu(states, nullptr);
    QAction* properties = FindCanvasMenuAction(*popup, mnuOProperties);
    ASSERT_NE(properties, nullptr);
    EXPECT_FALSE(properties->isVisible());
    EXPECT_FALSE(FindCanvasMenuAction(*popup, mnuOAlign)->isEnabled());
    EXPECT_TRUE(FindCanvasMenuAction(*popup, mnuOSeriesPoint_Order3)->isChecked());
    EXPECT_FALSE(FindCanvasMenuAction(*popup, mnuOSeriesPoint_Order4)->isChecked());
    EXPECT_EQ(FindCanvasMenuAction(*popup, mnuOClone)->text(), QStringLiteral("Clone Label"));
    QAction* third = FindCanvasMenuAction(*popup, mnuOSeriesPoint_HiddenPoint, 2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->text(), QStringLiteral("third"));
    CanvasMenuChoice choice;
    // CanvasMenuChoiceOf reads back the item and element stored in the action's data. The tag is
    // the third entry of that data list.
    ASSERT_TRUE(CanvasMenuChoiceOf(third, choice));
    EXPECT_EQ(choice.Item, mnuOSeriesPoint_HiddenPoint);
    EXPECT_EQ(choice.Element, 2);
    EXPECT_EQ(third->data().toList().value(2).toString(), QStringLiteral("7"));
    // Every command of the table has its action, under its parent's menu.
    for (const TableRow& row : CanvasMenuTable()) {
        // Only command rows need an action. Rows whose parent is mnuOptions sit at the top level;
        // every other command must be inside its parent's submenu.
        if (row.ItemKind != Command)
            continue;
        QAction* action = FindCanvasMenuAction(*popup, row.Id);
        ASSERT_NE(action, nullptr) << row.Name;
        if (row.Parent != mnuOptions) {
            EXPECT_TRUE(FindCanvasMenuAction(*popup, row.Parent)->menu()->actions().contains(action)) << row.Name;
        }
    }
    // A null action yields no choice.
    EXPECT_FALSE(CanvasMenuChoiceOf(nullptr, choice));
}
