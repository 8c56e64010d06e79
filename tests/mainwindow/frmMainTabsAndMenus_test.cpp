// Tabs, menu items and status panels of the main window lead where they say:
// the Graphs menu's group items, a user's "&" in captions, the overview pages
// refilled however their tab becomes current, and the lock-key panels.
#include "../platform/LockPanelText.h"
#include "MainWindowTestSupport.h"

#include "analyses/IndexGraphTestSupport.h"
#include "analyses/TickListGrid.h"
#include "analyses/ctrlIndexGraphs.h"
#include "analyses/ctrlShearCellAnalysis.h"
#include "analyses/ctrlTimeConsolidation.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "platform/KeyedTabStrip.h"
#include "platform/clsLockKeyTracker.h"
#include "rawdata/clsRawData.h"
#include "rawdata/ctrlQGraph.h"
#include "rawdata/ctrlRawData.h"
#include "rawdata/ctrlRawDataGroup.h"
#include "rawdata/ctrlRawDataWidget.h"
#include "settings/clsMRUList.h"
#include "support/PopupResponder.h"
#include "support/SampleFiles.h"

#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>

using namespace sorvala;

namespace {

using Env = test::StartedMainWindow;

std::shared_ptr<clsDataGroup> GroupAt(qint32 position)
{
    return App().DataGroupList()->DataGroupCollection().value(position);
}

frmMain* StartWithGroups(Env& env, const QStringList& programs)
{
    frmMain* main = env.Start();
    if (!main)
        return nullptr;
    QStringList paths;
    for (const QString& program : programs)
        paths << env.WriteProgramFile(program.toLower(), program);
    EXPECT_TRUE(Env::Import(paths));
    return main;
}

// The access key a caption marks, as Qt reads it; empty for none.
QString AccessKey(const QString& caption)
{
    return QKeySequence::mnemonic(caption).toString();
}

} // namespace

// One Graphs-menu item per group, in tab order, also where groups share a
// name: item i selects group i, whose object File › Print then prints.
TEST(frmMainTabsAndMenus, GraphsMenuHasOneItemPerGroupInTabOrder)
{
    Env env;
    frmMain* main = StartWithGroups(env, {"A", "B", "C", "D"});
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(App().DataGroupList()->count(), 4);
    struct Case {
        const char* what;
        qint32 renamed; // the group renamed, from 0
        const char* name;
        QStringList items;
    };
    const Case cases[] = {
        {"four names", -1, "", {"&1. A", "&2. B", "&3. C", "&4. D"}},
        {"the last named as the second", 3, "B", {"&1. A", "&2. B", "&3. C", "&4. B"}},
        {"the first named as the third", 0, "C", {"&1. C", "&2. B", "&3. C", "&4. B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.renamed >= 0) {
            GroupAt(c.renamed)->DataGroupName(QLatin1String(c.name));
            App().DataGroupList()->Master_UpdateMainMenuList();
        }
        MenuActionArray* items = main->DataGroupMenu();
        QStringList texts;
        for (qint32 i = 0; i < items->Count(); ++i)
            texts << items->Item(i)->text();
        EXPECT_EQ(texts, c.items);
        for (qint32 i = 0; i < items->Count(); ++i) {
            SCOPED_TRACE(i);
            main->DataGroupTabs()->Select(1);
            items->Item(i)->trigger();
            EXPECT_EQ(main->DataGroupTabs()->SelectedIndex(), i + 2);
            EXPECT_EQ(main->CurrentDataGroup(), GroupAt(i));
        }
    }
    // The window writes the same items when it is given the lists again.
    main->FormInit(App().DataGroupList(), App().DataFileList());
    ASSERT_EQ(main->DataGroupMenu()->Count(), 4);
    EXPECT_EQ(main->DataGroupMenu()->Item(3)->text(), QStringLiteral("&4. B"));
}

// A user's "&" shows as itself on a tab and a menu item (also a variable's or
// an index's name in the raw-data and index-graph views' menus): it marks no
// access key (the item's number keeps its own), and the text read back is the name.
TEST(frmMainTabsAndMenus, AnAmpersandOfTheUserShowsAsText)
{
    Env env;
    frmMain* main = StartWithGroups(env, {"P", "Q"});
    ASSERT_NE(main, nullptr);
    KeyedTabStrip* tabs = main->DataGroupTabs();
    QTabBar* bar = tabs->TabBar();
    {
        // Renamed as the user renames a group: through the tab's pop-up.
        test::ScopedPopupResponder popups;
        popups->Expect(QStringLiteral("Rename Tab"));
        env.dialogs->ExpectInput(QStringLiteral("R&D"), true);
        QTest::mouseClick(bar, Qt::RightButton, {}, bar->tabRect(1).center());
    }
    ASSERT_EQ(GroupAt(0)->DataGroupName(), QStringLiteral("R&D"));
    App().MRUListSessions()->AddMRU(QStringLiteral("/data/Smith & Sons/run.sv4"), true);

    // The caption of the named item of the last pop-up shown, as the menu holds it.
    const auto shownItem = [](const test::PopupResponder& popups, const char* item) {
        const auto& shown = popups.ShownMenus();
        const test::PopupResponder::Item* found = shown.isEmpty() ? nullptr : shown.last().Find(QLatin1String(item));
        return found ? found->text : QStringLiteral("<no item %1>").arg(QLatin1String(item));
    };
    // The renamed group's tab pop-up, its title the group's name.
    QString tabPopupTitle;
    {
        test::ScopedPopupResponder popups;
        popups->Expect(QString());
        QTest::mouseClick(bar, Qt::RightButton, {}, bar->tabRect(1).center());
        tabPopupTitle = shownItem(*popups, "mnuMainTabPopup_Title");
    }
    // The raw-data view's X axis menu, offering a variable of that name.
    QString axisVariable;
    {
        tabs->Select(2);
        main->SelectDataGroupObjectTab(3, true);
        ctrlRawDataGroup* rawData = main->RawDataGroupCtrl();
        ASSERT_TRUE(rawData->RawData());
        ASSERT_NE(rawData->Graph(0), nullptr);
        const auto variables = rawData->RawData()->VariableListX();
        variables->Clear();
        qint32 position = 0;
        variables->AddStr(QStringLiteral("R&D"), false, position, true, 3);
        ctrlRawData& graph = rawData->Graph(0)->RawData();
        graph.FillAxisVariableMenus();
        test::ScopedPopupResponder popups;
        popups->Expect(QString());
        qint16 button = 1;
        qint16 shift = 0;
        emit graph.QGraphMain()->TitleClickX(button, shift);
        axisVariable = shownItem(*popups, "mnuXAxisItem");
    }
    // The index-graph view's Delete submenu, for the graph of an index of
    // that name.
    QString deleteIndexGraph;
    {
        const QString path = env.dir.filePath(QStringLiteral("index.tzb"));
        ASSERT_TRUE(test::IndexFile(QStringLiteral("S"), {{QStringLiteral("R&D"), QStringLiteral("mJ"),
                                                           QStringLiteral("12.5")}})
                        .WriteTo(path));
        ASSERT_TRUE(Env::Import({path}));
        const auto group = main->CurrentDataGroup();
        ASSERT_TRUE(group && group->GetIndexList());
        main->SelectDataGroupObjectTab(1, true);
        ctrlIndexGraphs* indexGraphs = main->IndexGraphsCtrl();
        indexGraphs->cmdCreateIndexGraphs_Auto_All()->click();
        ASSERT_EQ(group->GetIndexList()->AsIndexList()->IndexGraphCount(), 1);
        test::ScopedPopupResponder popups;
        popups->Expect(QString());
        indexGraphs->cmdMenu()->click();
        deleteIndexGraph = shownItem(*popups, "mnuDeleteIndexGraph_0");
    }

    struct Case {
        const char* where;
        QString shown;     // the caption as the control holds it
        QString expected;  // an "&" of the user's doubled
        QString accessKey; // the only access key
    };
    const Case cases[] = {
        {"group tab", bar->tabText(1), QStringLiteral("1: R&&D"), QString()},
        {"Graphs menu item", main->DataGroupMenu()->Item(0)->text(), QStringLiteral("&1. R&&D"),
         QStringLiteral("Alt+1")},
        {"recent session item", main->RecentSessionsMenu()->Item(0)->text(),
         QStringLiteral("&1. /data/Smith && Sons/run.sv4"), QStringLiteral("Alt+1")},
        {"group tab pop-up title", tabPopupTitle, QStringLiteral("1: R&&D"), QString()},
        {"raw-data axis variable item", axisVariable, QStringLiteral("R&&D"), QString()},
        {"index-graph Delete item", deleteIndexGraph, QStringLiteral("1.   Delete:  [R&&D]"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(c.shown, c.expected);
        EXPECT_EQ(AccessKey(c.shown), c.accessKey);
    }
    // Read back, the captions are the names as given.
    EXPECT_EQ(tabs->Caption(2), QStringLiteral("1: R&D"));
    EXPECT_EQ(main->RecentSessionsMenu()->Tag(0), QStringLiteral("/data/Smith & Sons/run.sv4"));
    App().MRUListSessions()->RemoveStr(QStringLiteral("/data/Smith & Sons/run.sv4"));
}

// The Hopper Design and Time Consolidation pages list the session's series
// afresh whenever their tab becomes current: by the keyboard, the mouse wheel,
// the program or a click.
TEST(frmMainTabsAndMenus, OverviewPagesRefillHoweverTheirTabIsChosen)
{
    struct Way {
        const char* what;
        std::function<void(KeyedTabStrip&, qint32 target)> choose;
    };
    const Way ways[] = {
        {"Right arrow",
         [](KeyedTabStrip& tabs, qint32 target) {
             tabs.Select(target - 1);
             tabs.TabBar()->setFocus();
             QTest::keyClick(tabs.TabBar(), Qt::Key_Right);
         }},
        {"mouse wheel",
         [](KeyedTabStrip& tabs, qint32 target) {
             tabs.Select(target - 1);
             QTabBar* bar = tabs.TabBar();
             const QPointF at = bar->tabRect(target - 2).center();
             QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                               Qt::NoScrollPhase, false);
             QApplication::sendEvent(bar, &wheel);
         }},
        {"program call", [](KeyedTabStrip& tabs, qint32 target) { tabs.Select(target); }},
        {"left click",
         [](KeyedTabStrip& tabs, qint32 target) {
             tabs.Select(target - 1);
             QTest::mouseClick(tabs.TabBar(), Qt::LeftButton, {}, tabs.TabBar()->tabRect(target - 1).center());
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        main->resize(1000, 640);
        main->DataGroupTabs()->Select(1);
        KeyedTabStrip* tabs = main->OverviewTabs();
        const qint32 hopper = tabs->IndexOf(QStringLiteral("HOPPER_DESIGN"));
        const qint32 consolidation = tabs->IndexOf(QStringLiteral("TIME_CONSOLIDATION"));
        ASSERT_EQ(consolidation, hopper + 1);
        // Both pages exist and are empty before the session holds anything.
        tabs->Select(hopper);
        tabs->Select(consolidation);
        tabs->Select(1);
        ASSERT_EQ(main->HopperDesignCtrl()->SeriesList()->Rows(), 0);
        ASSERT_EQ(main->TimeConsolidationCtrl()->InstantaneousList()->Rows(), 0);

        const QString folder = env.dir.filePath(QStringLiteral("samples"));
        ASSERT_TRUE(test::WriteSampleFiles(folder));
        ASSERT_TRUE(Env::Import({folder + QStringLiteral("/shear-cell.tzb"),
                                 folder + QStringLiteral("/wall-friction.tzb"),
                                 folder + QStringLiteral("/compressibility.tzb")}));
        main->DataGroupTabs()->Select(1);

        way.choose(*tabs, hopper);
        EXPECT_EQ(tabs->SelectedIndex(), hopper);
        EXPECT_GE(main->HopperDesignCtrl()->SeriesList()->Rows(), 3);
        way.choose(*tabs, consolidation);
        EXPECT_EQ(tabs->SelectedIndex(), consolidation);
        EXPECT_GE(main->TimeConsolidationCtrl()->InstantaneousList()->Rows(), 1);
    }
}

// The status bar holds the text, then NUM, CAPS and INS, which follow the
// program's lock-key tracker.
TEST(frmMainTabsAndMenus, StatusBarShowsTheLockKeys)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    QStatusBar* bar = main->statusBar();
    clsLockKeyTracker& tracker = LockKeyTracker();
    const bool insertBefore = tracker.InsertMode();
    const auto shown = [bar](const char* name) { return test::LockPanelText(*bar, name); };
    // Offscreen the desktop tells no lock indicators: NUM and CAPS stay empty.
    EXPECT_FALSE(tracker.IndicatorsKnown());
    EXPECT_EQ(shown("barInfoPanel2"), QString());
    EXPECT_EQ(shown("barInfoPanel3"), QString());
    tracker.SetInsertMode(false);
    EXPECT_EQ(shown("barInfoPanel4"), QStringLiteral("INS off"));

    QTest::keyClick(main->windowHandle(), Qt::Key_Insert);
    EXPECT_EQ(shown("barInfoPanel4"), QStringLiteral("INS on"));
    tracker.SetIndicators(true, false, true);
    EXPECT_EQ(shown("barInfoPanel2"), QStringLiteral("NUM off"));
    EXPECT_EQ(shown("barInfoPanel3"), QStringLiteral("CAPS on"));

    // Panel 1 takes the room left; the three keep to the right, in order.
    QCoreApplication::processEvents();
    const auto* text = bar->findChild<QLabel*>(QStringLiteral("barInfoPanel1"));
    ASSERT_NE(text, nullptr);
    qint32 left = text->geometry().right();
    for (const char* name : {"barInfoPanel2", "barInfoPanel3", "barInfoPanel4"}) {
        const auto* panel = bar->findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(panel, nullptr);
        EXPECT_GT(panel->geometry().left(), left) << name;
        left = panel->geometry().right();
    }
    tracker.SetIndicators(false, false, false);
    tracker.SetInsertMode(insertBefore);
}
