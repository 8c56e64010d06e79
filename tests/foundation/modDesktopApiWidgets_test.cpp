/*
 * Checks the widget-bound desktop helpers against real Qt widgets: a form's client area in twips,
 * labels whose text is compacted to fit, and switching a form's stay-on-top flag. Each test builds
 * its own widgets on the stack, so the tests share no state. Expected twip values are recomputed
 * from the form's own screen.
 */
#include "platform/modDesktopApi.h"
#include "platform/modDesktopApiWidgets.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>

using namespace sorvala;

TEST(DesktopApiWidgets, FormClientAreaInTwips)
{
    QMainWindow form;
    form.menuBar()->addMenu(QStringLiteral("File"));
    form.setGeometry(100, 100, 400, 300);
    // An inch is 1440 twips, so at 96 logical dots per inch one pixel is 15 twips and the
    // 400-pixel width is 6000 twips.
    const double tx = 1440.0 / form.screen()->logicalDotsPerInchX();
    const double ty = 1440.0 / form.screen()->logicalDotsPerInchY();
    const int menuHeight = form.menuBar()->sizeHint().height();
    ASSERT_GT(menuHeight, 0);

    struct Case {
        bool hasMenu;
        qint16 margin;
    };
    // The margin comes off both sides and the menu height only when hasMenu is set; with margin 5
    // at 96 dpi, left is 75 and width is 6000 - 150 = 5850.
    for (const Case c : {Case{false, 0}, Case{true, 0}, Case{false, 5}, Case{true, 3}}) {
        SCOPED_TRACE(std::to_string(c.hasMenu) + " margin " + std::to_string(c.margin));
        qint32 left = -1, top = -1, width = -1, height = -1;
        GetFormClientArea(form, c.hasMenu, c.margin, left, top, width, height);
        EXPECT_EQ(left, std::lround(c.margin * tx));
        EXPECT_EQ(top, std::lround(c.margin * ty));
        EXPECT_EQ(width, std::lround(400 * tx - 2 * c.margin * tx));
        EXPECT_EQ(height, std::lround(300 * ty - 2 * c.margin * ty - (c.hasMenu ? menuHeight * ty : 0)));
    }
}

TEST(DesktopApiWidgets, CompactToControlSetsTheLabel)
{
    QWidget container;
    QLabel label(&container);
    label.resize(120, 20);
    const QString path = QStringLiteral("/home/user/very long folder name/another folder/file name.tzb");
    const QString shown = CompactPathToControl(label, path, container);
    EXPECT_EQ(label.text(), shown);
    // The compacted text must fit within 116 pixels of the container's font, four fewer than the
    // label's 120.
    EXPECT_LE(container.fontMetrics().horizontalAdvance(shown), 116);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("name.tzb")) || shown.startsWith(QStringLiteral("...")));

    const QString text = CompactTextToControl(label, QStringLiteral("A rather long caption that cannot fit"), container);
    EXPECT_EQ(label.text(), text);
    EXPECT_LE(container.fontMetrics().horizontalAdvance(text), 116);
    EXPECT_EQ(CompactTextToControl(label, QStringLiteral("Fits"), container), QStringLiteral("Fits"));
}

TEST(DesktopApiWidgets, TopMostBand)
{
    QWidget form;
    form.show();
    // Changing window flags in Qt hides a shown widget, so visibility is checked again after each
    // call.
    EXPECT_TRUE(SetFormTopMost(form, true));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(SetFormTopMost(form, false));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form.isVisible());
}
