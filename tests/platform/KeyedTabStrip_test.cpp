/*
 * Checks KeyedTabStrip, IconList and KeyedGrid through their public calls, with real widgets,
 * signal spies and simulated mouse input. The strip numbers tabs from 1 and reports 0 for none,
 * while its QTabBar counts from 0, so strip index n is bar index n − 1 throughout. The tests check
 * how tabs are added, looked up, given pages and removed, how closing and clicks are reported, and
 * how fonts and icons are applied. The IconList tests pin which positions hold pictures and that a
 * grid header takes its icon from the list.
 */
#include "platform/IconList.h"
#include "platform/KeyedGrid.h"
#include "platform/KeyedTabStrip.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace sorvala;

// Tabs by key and position, inserted anywhere, sharing pages; the page of the
// selected tab shows.
TEST(KeyedTabStrip, TabsByKeyAndPositionShowTheirPages)
{
    KeyedTabStrip strip;
    QSignalSpy selected(&strip, &KeyedTabStrip::TabSelected);
    auto* overview = new QLabel(QStringLiteral("overview"));
    auto* shared = new QLabel(QStringLiteral("shared"));
    // Adding the first tab returns its index 1 and selects it, so its page becomes the stack's
    // current widget without any Select call.
    EXPECT_EQ(strip.Add(QStringLiteral("TAB_OVERVIEW"), QStringLiteral("Overview"), 23, overview, false), 1);
    EXPECT_EQ(strip.SelectedIndex(), 1);
    EXPECT_EQ(strip.Pages()->currentWidget(), overview);
    EXPECT_EQ(strip.Add(QStringLiteral("q7"), QStringLiteral("Seven"), 24, shared, true), 2);
    // The sixth argument is an insert position: q5 lands at 2 and pushes q7 from 2 to 3, and Add
    // returns the new tab's index.
    EXPECT_EQ(strip.Add(QStringLiteral("q5"), QStringLiteral("Five"), 24, shared, true, 2), 2);
    // Keys are unique, whatever their case.
    EXPECT_EQ(strip.Add(QStringLiteral("Q5"), QStringLiteral("again"), 0, nullptr, false), 0);
    // Adding a tab with an empty key is refused and returns 0, like a duplicate key, so Count
    // stays 3.
    EXPECT_EQ(strip.Add(QString(), QStringLiteral("no key"), 0, nullptr, false), 0);
    ASSERT_EQ(strip.Count(), 3);
    EXPECT_EQ(strip.Key(2), QStringLiteral("q5"));
    EXPECT_EQ(strip.Key(3), QStringLiteral("q7"));
    // Lookup by key ignores case, so "Q7" finds the tab added as "q7".
    EXPECT_EQ(strip.IndexOf(QStringLiteral("Q7")), 3);
    EXPECT_EQ(strip.Caption(3), QStringLiteral("Seven"));
    // Bar index 2 is strip index 3, which holds q7 after the insert.
    EXPECT_EQ(strip.TabBar()->tabText(2), QStringLiteral("Seven"));
    EXPECT_EQ(strip.Page(2), strip.Page(3));
    // One page in the stack for both tabs, besides the empty page.
    EXPECT_EQ(strip.Pages()->indexOf(shared), strip.Pages()->indexOf(strip.Page(3)));

    // A page given later shows at once on the selected tab, and only there.
    auto* late = new QLabel(QStringLiteral("late"));
    strip.Select(1);
    // The page of the selected tab is replaced in the stack at once.
    strip.SetPage(1, late);
    EXPECT_EQ(strip.Page(1), late);
    EXPECT_EQ(strip.Pages()->currentWidget(), late);
    // Giving a page to a tab that is not selected changes only that tab's record; the shown widget
    // stays the same.
    strip.SetPage(3, overview);
    EXPECT_EQ(strip.Pages()->currentWidget(), late);
    EXPECT_EQ(strip.Page(3), overview);
    strip.SetPage(3, shared);
    // Index 9 is past the last tab, so the call leaves every page as it was.
    strip.SetPage(9, late);
    EXPECT_EQ(strip.Page(3), shared);

    // The tag is kept as a QVariant, so it is read back here with toInt.
    strip.SetTag(3, 42);
    EXPECT_EQ(strip.Tag(3).toInt(), 42);
    strip.Select(3);
    EXPECT_EQ(strip.SelectedKey(), QStringLiteral("q7"));
    EXPECT_EQ(strip.Pages()->currentWidget(), shared);
    // The spy must hold at least two emissions, and the last must carry index 3 from the latest
    // selection.
    ASSERT_GE(selected.count(), 2);
    EXPECT_EQ(selected.last().at(0).toInt(), 3);

    strip.Select(1);
    EXPECT_TRUE(strip.Remove(QStringLiteral("q7")));
    // After q7 is removed, q5 is still at index 2 and can be removed by position; a second
    // Remove(2) then finds nothing and returns false.
    EXPECT_TRUE(strip.Remove(2));
    EXPECT_FALSE(strip.Remove(2));
    EXPECT_FALSE(strip.Remove(QStringLiteral("q7")));
    EXPECT_EQ(strip.Count(), 1);
    // The overview tab was added with closable false.
    EXPECT_FALSE(strip.Closable(1));
    EXPECT_TRUE(strip.Remove(1));
    EXPECT_EQ(strip.Count(), 0);
    // With no tabs left, SelectedIndex reports 0, not a bar-style −1.
    EXPECT_EQ(strip.SelectedIndex(), 0);
}

// A closable tab has a close button whose request a handler may cancel; a tab
// that is not closable has none. Clicks report the tab, button and modifiers.
TEST(KeyedTabStrip, CloseRequestsAndClicks)
{
    KeyedTabStrip strip;
    // The strip is sized and shown so the tabs get real geometry for the clicks below.
    strip.resize(500, 200);
    strip.Add(QStringLiteral("TAB_OVERVIEW"), QStringLiteral("Overview"), 0, nullptr, false);
    strip.Add(QStringLiteral("q1"), QStringLiteral("Group one"), 0, nullptr, true);
    strip.Add(QStringLiteral("q2"), QStringLiteral("Group two"), 0, nullptr, true);
    strip.show();
    QTabBar* bar = strip.TabBar();
    // The style may put the close button on either side, so both sides are tried; a missing or
    // hidden button counts as none.
    const auto closeButton = [bar](int barIndex) {
        QWidget* right = bar->tabButton(barIndex, QTabBar::RightSide);
        QWidget* left = bar->tabButton(barIndex, QTabBar::LeftSide);
        QWidget* button = right ? right : left;
        return (button && !button->isHidden()) ? button : nullptr;
    };
    EXPECT_EQ(closeButton(0), nullptr);
    ASSERT_NE(closeButton(1), nullptr);
    ASSERT_NE(closeButton(2), nullptr);

    bool cancelNext = true;
    QList<qint32> requests;
    // The handler gets cancel by reference. With cancelNext true, the request is refused and the
    // tab stays.
    QObject::connect(&strip, &KeyedTabStrip::TabCloseRequest, [&](qint32 index, bool& cancel) {
        requests << index;
        cancel = cancelNext;
    });
    // Bar button 2 belongs to strip tab 3; the close is cancelled, so Count stays 3.
    QTest::mouseClick(closeButton(2), Qt::LeftButton);
    EXPECT_EQ(requests, QList<qint32>{3});
    EXPECT_EQ(strip.Count(), 3);
    cancelNext = false;
    // This close is allowed, so q1 goes away and q2 moves up from 3 to 2.
    QTest::mouseClick(closeButton(1), Qt::LeftButton);
    EXPECT_EQ(requests, (QList<qint32>{3, 2}));
    ASSERT_EQ(strip.Count(), 2);
    EXPECT_EQ(strip.Key(2), QStringLiteral("q2"));

    QSignalSpy clicks(&strip, &KeyedTabStrip::TabClick);
    QSignalSpy doubles(&strip, &KeyedTabStrip::TabDoubleClick);
    // The point is in bar coordinates, and TabClick must report it unchanged along with the strip
    // index, the button and the modifiers.
    const QPoint second = bar->tabRect(1).center() - QPoint(10, 0);
    QTest::mouseClick(bar, Qt::RightButton, Qt::ShiftModifier, second);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 2);
    EXPECT_EQ(clicks.at(0).at(1).value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(clicks.at(0).at(2).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    EXPECT_EQ(clicks.at(0).at(3).toPoint(), second);
    // A double-click on bar tab 0 is reported as strip index 1.
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
    ASSERT_EQ(doubles.count(), 1);
    EXPECT_EQ(doubles.at(0).at(0).toInt(), 1);
}

// The selected tab's caption has its own font and room for it.
TEST(KeyedTabStrip, SelectedCaptionFontAndIcons)
{
    KeyedTabStrip strip;
    // With the list set, image position 23 gives the first tab an icon, while position 0 leaves
    // the second without one.
    strip.SetImageList(&ilsIcons());
    strip.Add(QStringLiteral("a"), QStringLiteral("Overview"), 23, nullptr, false);
    strip.Add(QStringLiteral("b"), QStringLiteral("Overview"), 0, nullptr, false);
    QFont regular(QStringLiteral("Arial"), 9);
    QFont bold = regular;
    bold.setBold(true);
    // The first font is the regular one and the second is used for the selected caption.
    strip.SetFonts(regular, bold);
    EXPECT_TRUE(strip.SelectedFont().bold());
    EXPECT_FALSE(strip.RegularFont().bold());
    EXPECT_EQ(strip.RegularFont().pointSize(), 9);
    EXPECT_FALSE(strip.TabBar()->tabIcon(0).isNull());
    EXPECT_TRUE(strip.TabBar()->tabIcon(1).isNull());
    const int boldWidth = QFontMetrics(bold).horizontalAdvance(QStringLiteral("Overview"));
    const int regularWidth = QFontMetrics(regular).horizontalAdvance(QStringLiteral("Overview"));
    // The width check below only means something if the bold caption is really wider than the
    // regular one.
    ASSERT_GT(boldWidth, regularWidth);
    // A tab makes room for the bold caption, whether or not it is selected.
    KeyedTabStrip plain;
    plain.Add(QStringLiteral("a"), QStringLiteral("Overview"), 0, nullptr, false);
    plain.SetFonts(regular, regular);
    KeyedTabStrip withBold;
    withBold.Add(QStringLiteral("a"), QStringLiteral("Overview"), 0, nullptr, false);
    withBold.SetFonts(regular, bold);
    plain.show();
    withBold.show();
    // The only difference between the two strips is the selected font, so the tab must widen by at
    // least the difference between the bold and regular text widths.
    EXPECT_GE(withBold.TabBar()->tabRect(0).width() - plain.TabBar()->tabRect(0).width(), boldWidth - regularWidth);
}

// Every position the program uses has a 16 x 16 picture with something drawn on
// it; the others have none.
TEST(IconList, ProgramIconsAtTheirPositions)
{
    const IconList& icons = ilsIcons();
    // ilsIcons hands back the same object on every call.
    EXPECT_EQ(&icons, &ilsIcons());
    // These 18 positions hold pictures; the others up to 30 (0, 5, 9–12, 15–18, 28–30) must be
    // empty.
    const QList<qint32> used{1, 2, 3, 4, 6, 7, 8, 13, 14, 19, 20, 21, 22, 23, 24, 25, 26, 27};
    for (qint32 position = 0; position <= 30; ++position) {
        SCOPED_TRACE(position);
        const bool expected = used.contains(position);
        EXPECT_EQ(icons.Has(position), expected);
        EXPECT_EQ(icons.Icon(position).isNull(), !expected);
        if (!expected)
            continue;
        const QImage picture = icons.Picture(position);
        EXPECT_EQ(picture.size(), QSize(16, 16));
        // A picture counts as drawn only if more than 10 of its 256 pixels have non-zero alpha.
        int inked = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                inked += qAlpha(picture.pixel(x, y)) > 0 ? 1 : 0;
        EXPECT_GT(inked, 10);
    }
    // No two positions share a picture.
    for (qint32 a : used)
        for (qint32 b : used)
            if (a < b) {
                // The a < b test checks each pair once: 153 comparisons for 18 positions.
                EXPECT_NE(icons.Picture(a), icons.Picture(b)) << a << " " << b;
            }
    EXPECT_EQ(icons.Count(), used.size());
}

// A grid given the icon list shows a column's icon in its header.
TEST(IconList, GridHeadersShowTheirColumnsIcons)
{
    KeyedGrid grid;
    // The fourth argument is the column's image position, 3; column B is given none.
    grid.AddColumn(QStringLiteral("A"), QStringLiteral("Sorted"), KeyedGrid::AlignLeft, 3);
    grid.AddColumn(QStringLiteral("B"), QStringLiteral("Plain"));
    QAbstractItemModel* model = grid.model();
    // Before SetImageList, even column A's header has no decoration.
    EXPECT_FALSE(model->headerData(0, Qt::Horizontal, Qt::DecorationRole).isValid());
    grid.SetImageList(&ilsIcons());
    EXPECT_EQ(grid.ImageList(), &ilsIcons());
    const QIcon icon = model->headerData(0, Qt::Horizontal, Qt::DecorationRole).value<QIcon>();
    ASSERT_FALSE(icon.isNull());
    // Both images are converted to one format so the comparison tests pixels, not storage formats.
    EXPECT_EQ(icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              ilsIcons().Picture(3).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    EXPECT_FALSE(model->headerData(1, Qt::Horizontal, Qt::DecorationRole).isValid());
}
