// The raw-data tab of a data group in the main window: where the object
// stands, the view it binds and draws, "Create Raw Data" and the session clear.
#include "MainWindowTestSupport.h"

#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "platform/KeyedGrid.h"
#include "platform/KeyedTabStrip.h"
#include "rawdata/clsRawData.h"
#include "rawdata/ctrlRawData.h"
#include "rawdata/ctrlRawDataGroup.h"
#include "rawdata/ctrlRawDataWidget.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QPushButton>
#include <QApplication>
#include <QTest>

using namespace sorvala;

namespace {

using Env = test::StartedMainWindow;

QList<qint32> Kinds(const clsDataGroup& group)
{
    QList<qint32> kinds;
    for (const auto& object : group.Objects())
        kinds << object->ObjectType();
    return kinds;
}

std::shared_ptr<clsRawData> ModelAt(const clsDataGroup& group, qint32 index)
{
    return std::dynamic_pointer_cast<clsRawData>(group.Object(index)->RawData());
}

} // namespace

TEST(frmMainRawData, ANewGroupShowsItsRawDataTabAndCreateRawDataAddsOne)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1000, 720);
    ASSERT_TRUE(Env::Import({env.WriteProgramFile(QStringLiteral("p1"), QStringLiteral("P")),
                             env.WriteProgramFile(QStringLiteral("p2"), QStringLiteral("P"))}));
    const auto group = main->CurrentDataGroup();
    ASSERT_TRUE(group);
    // The main graph, its index list, its report, its raw data, the series values table.
    ASSERT_EQ(Kinds(*group), (QList<qint32>{1, 5, 3, 4, 2}));
    KeyedTabStrip* tabs = main->GraphTabs();
    ASSERT_EQ(tabs->Count(), 5);
    EXPECT_EQ(tabs->IconIndex(4), 27);
    const auto model = ModelAt(*group, 3);
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->FirstTime());

    // Choosing the tab binds the view and draws the graphs above the steps.
    main->SelectDataGroupObjectTab(3, true);
    ctrlRawDataGroup* view = main->RawDataGroupCtrl();
    ASSERT_TRUE(view->isVisible());
    EXPECT_EQ(group->CtrlRawDataCtrl(), view);
    EXPECT_EQ(view->RawData(), model);
    EXPECT_FALSE(model->FirstTime());
    EXPECT_EQ(view->grdDataSets().Rows(), 4);
    ASSERT_EQ(view->LoadedGraphCount(), model->GraphCount());
    view->SetGraphCount(2);
    view->Refresh();
    QApplication::processEvents();
    for (qint32 i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(view->Graph(i)->isVisible());
        EXPECT_FALSE(view->Graph(i)->RawData().picBox().isNull());
    }
    EXPECT_TRUE(main->grab().save(test::TestOutputDir() + QStringLiteral("/rawdata-tab.png")));

    // "Create Raw Data" on the main graph puts a second one right after it.
    main->SelectDataGroupObjectTab(0, true);
    App().Session_Dirty(false);
    QAction* create = main->findChild<QAction*>(QStringLiteral("mnuPopMainGraph_CreateRawData"));
    ASSERT_TRUE(create);
    EXPECT_TRUE(create->isEnabled());
    create->trigger();
    EXPECT_EQ(Kinds(*group), (QList<qint32>{1, 4, 5, 3, 4, 2}));
    EXPECT_EQ(group->CurrentObjectIndex(), 1);
    EXPECT_EQ(tabs->SelectedIndex(), 2);
    EXPECT_TRUE(App().Session_Dirty());
    EXPECT_EQ(view->RawData(), ModelAt(*group, 1));
    // On another kind of object it does nothing.
    create->trigger();
    EXPECT_EQ(group->ObjectCount(), 6);

    // Clearing the session empties the view.
    ASSERT_TRUE(main->AskClearSession(false));
    EXPECT_FALSE(view->RawData());
    EXPECT_EQ(view->grdDataSets().Rows(), 0);
}

TEST(frmMainRawData, TheRawDataTabInGerman)
{
    Env env(1031);
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1000, 720);
    ASSERT_TRUE(Env::Import({env.WriteProgramFile(QStringLiteral("p1"), QStringLiteral("P"))}));
    const auto group = main->CurrentDataGroup();
    ASSERT_TRUE(group);
    main->SelectDataGroupObjectTab(3, true);
    ctrlRawDataGroup* view = main->RawDataGroupCtrl();
    ASSERT_TRUE(view->isVisible());
    EXPECT_EQ(view->grdDataSets().ColumnHeader(3), LookupLanguageText(1951, 1031));
    EXPECT_EQ(view->cmdMenu()->text(), LookupLanguageText(1762, 1031));
    view->SetGraphCount(2);
    view->Refresh();
    QApplication::processEvents();
    EXPECT_TRUE(main->grab().save(test::TestOutputDir() + QStringLiteral("/rawdata-tab-de.png")));
}
