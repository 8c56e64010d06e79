#include "foundation/modGeneralWidgets.h"

#include <QComboBox>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace sorvala;

namespace {

// Runs the same checks on a combo box and on a list widget.
template <class List>
void CheckListHelpers(List& list, int (*selected)(const List&))
{
    EXPECT_EQ(ListSelectByItemData(list, 5), -1); // empty list
    EXPECT_EQ(ListGetItemData(list), -1);

    ListAddItemWithData(list, QStringLiteral("  Alpha  "), 10, -1);
    ListAddItemWithData(list, QStringLiteral("Beta"), 20, -1);
    ListAddItemWithData(list, QStringLiteral("Betamax"), 30, -1);
    ListAddItemWithData(list, QStringLiteral("beta"), 20, -1);
    EXPECT_EQ(ListFindText(list, QStringLiteral("Alpha")), 0); // blanks were trimmed

    // Wanted equal to the data selects the new entry, even over another selection.
    ListSelectByItemData(list, 10);
    ListAddItemWithData(list, QStringLiteral("Gamma"), 40, 40);
    EXPECT_EQ(selected(list), 4);
    ListAddItemWithData(list, QStringLiteral("Delta"), 50, 40); // not wanted
    EXPECT_EQ(selected(list), 4);
    ListAddItemWithData(list, QStringLiteral("Minus"), -1, -1);  // wanted -1 never selects
    EXPECT_EQ(selected(list), 4);
    EXPECT_EQ(ListGetItemData(list), 40);

    // Steps run in order; each checks its result and the selection after it.
    struct Step {
        const char* what;
        std::function<int()> action;
        int result;
        int selection;
    };
    const Step steps[] = {
        {"first with data 20", [&] { return ListSelectByItemData(list, 20); }, 1, 1},
        {"no data 99: selection stays", [&] { return ListSelectByItemData(list, 99); }, -1, 1},
        {"text exact", [&] { return ListSelectByText(list, QStringLiteral("Betamax"), false); }, 2, 2},
        {"text case-sensitive", [&] { return ListSelectByText(list, QStringLiteral("beta"), false); }, 3, 3},
        {"prefix", [&] { return ListSelectByText(list, QStringLiteral("Bet"), true); }, 1, 1},
        {"no prefix match: stays", [&] { return ListSelectByText(list, QStringLiteral("Zeta"), true); }, -1, 1},
        {"empty prefix: first entry", [&] { return ListSelectByText(list, QString(), true); }, 0, 0},
        {"no exact match: stays", [&] { return ListSelectByText(list, QStringLiteral("Bet"), false); }, -1, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.action(), step.result);
        EXPECT_EQ(selected(list), step.selection);
    }
    EXPECT_EQ(selected(list), 0);
    EXPECT_EQ(ListFindText(list, QStringLiteral("Delta")), 5);
    EXPECT_EQ(ListFindText(list, QStringLiteral("delta")), -1);
    EXPECT_EQ(selected(list), 0); // finding does not select
    EXPECT_EQ(ListGetItemData(list), 10);
}

} // namespace

TEST(ListHelpers, ComboBox)
{
    QComboBox combo;
    CheckListHelpers<QComboBox>(combo, [](const QComboBox& c) { return c.currentIndex(); });
}

TEST(ListHelpers, ListWidget)
{
    QListWidget list;
    CheckListHelpers<QListWidget>(list, [](const QListWidget& l) { return l.currentRow(); });
}

TEST(ListHelpers, RemoveAllTabs)
{
    QTabWidget tabs;
    for (int i = 0; i < 5; ++i)
        tabs.addTab(new QWidget, QStringLiteral("q%1").arg(i));
    RemoveAllTabs(tabs);
    EXPECT_EQ(tabs.count(), 0);
    RemoveAllTabs(tabs); // nothing to do

    QTabBar bar;
    for (int i = 0; i < 3; ++i)
        bar.addTab(QStringLiteral("t%1").arg(i));
    RemoveAllTabs(bar);
    EXPECT_EQ(bar.count(), 0);
}
