// What the keyed grid tells an editor laid over its cells: the edit request
// per typed character, the edit-cancel request, the focus-in and a cell's
// rectangle.
#include "platform/KeyedGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

// A shown grid of 40 rows and 3 columns, next to a line edit that can take the focus.
struct EditGrid {
    EditGrid()
    {
        window.resize(300, 200);
        grid = new KeyedGrid(&window);
        grid->setGeometry(0, 0, 300, 170);
        other = new QLineEdit(&window);
        other->setGeometry(0, 172, 300, 24);
        for (int c = 1; c <= 3; ++c)
            grid->AddColumn(QStringLiteral("c%1").arg(c), QStringLiteral("C%1").arg(c), KeyedGrid::AlignLeft, -1, 80);
        grid->Rows(40);
        for (int r = 1; r <= 40; ++r)
            grid->CellText(r, 1, QStringLiteral("row %1").arg(r));
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window, 60000));
    }
    QWidget window;
    KeyedGrid* grid = nullptr;
    QLineEdit* other = nullptr;
};

struct Request {
    qint32 row, column, code;
};

} // namespace

TEST(KeyedGridEditRequests, EachTypedKeyGivesItsCode)
{
    EditGrid g;
    QList<Request> requests;
    QObject::connect(g.grid, &KeyedGrid::RequestEdit, g.grid,
                     [&](qint32 row, qint32 column, qint32 code, bool&) { requests.append({row, column, code}); });
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text; // typed through the text when given
        qint32 code;      // 0: no request
        qint32 currentRowAfter;
    };
    const Case cases[] = {
        {"a letter", Qt::Key_unknown, Qt::NoModifier, "r", 'r', 2},
        {"a degree sign", Qt::Key_unknown, Qt::NoModifier, "\xC2\xB0", 0xB0, 2},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, nullptr, 3, 2},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, nullptr, 22, 2},
        {"Enter", Qt::Key_Return, Qt::NoModifier, nullptr, 13, 2},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, nullptr, 1, 2},
        {"AltGr as Ctrl+Alt gives its character", Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, "@", '@', 2},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, nullptr, 8, 2},
        {"Down: no character", Qt::Key_Down, Qt::NoModifier, nullptr, 0, 3},
        {"Shift alone", Qt::Key_Shift, Qt::NoModifier, nullptr, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g.grid->SetCurrentCell(2, 3);
        requests.clear();
        if (c.text)
            QTest::sendKeyEvent(QTest::Click, g.grid, c.key, QString::fromUtf8(c.text), c.modifiers);
        else
            QTest::keyClick(g.grid, c.key, c.modifiers);
        if (c.code == 0) {
            EXPECT_TRUE(requests.isEmpty());
        } else {
            ASSERT_EQ(requests.size(), 1);
            EXPECT_EQ(requests[0].row, 2);
            EXPECT_EQ(requests[0].column, 3);
            EXPECT_EQ(requests[0].code, c.code);
        }
        // A typed character is no search for a row by its text.
        EXPECT_EQ(g.grid->CurrentRow(), c.currentRowAfter);
    }
}

TEST(KeyedGridEditRequests, KeyDownThatStopsTheKeyAsksNoEdit)
{
    EditGrid g;
    int requests = 0;
    QObject::connect(g.grid, &KeyedGrid::RequestEdit, g.grid, [&](qint32, qint32, qint32, bool&) { ++requests; });
    QObject::connect(g.grid, &KeyedGrid::KeyDown, g.grid,
                     [](int key, Qt::KeyboardModifiers, bool& doDefault) { doDefault = key != Qt::Key_X; });
    g.grid->SetCurrentCell(1, 1);
    QTest::keyClicks(g.grid, QStringLiteral("x"));
    EXPECT_EQ(requests, 0);
    QTest::keyClicks(g.grid, QStringLiteral("y"));
    EXPECT_EQ(requests, 1);
}

TEST(KeyedGridEditRequests, CellRectangleCancelRequestAndFocus)
{
    EditGrid g;
    // The rectangle in the grid's own coordinates: the view's cell moved by the header.
    const QRect cell = g.grid->CellRect(3, 2);
    const QRect inViewport = g.grid->visualRect(g.grid->model()->index(2, 1));
    EXPECT_EQ(cell, inViewport.translated(g.grid->viewport()->pos()));
    EXPECT_GE(cell.top(), g.grid->horizontalHeader()->height());
    EXPECT_TRUE(g.grid->CellRect(41, 1).isNull());
    EXPECT_TRUE(g.grid->CellRect(1, 4).isNull());

    // Scrolling moves the cells under an editor: a cancel request.
    int cancels = 0;
    QObject::connect(g.grid, &KeyedGrid::CancelEdit, g.grid, [&] { ++cancels; });
    g.grid->verticalScrollBar()->setValue(g.grid->verticalScrollBar()->value() + 3);
    EXPECT_GE(cancels, 1);

    // The focus by the keyboard: told at once. By a press on another cell: the
    // current-cell change comes first.
    QStringList order;
    QObject::connect(g.grid, &KeyedGrid::GotFocus, g.grid, [&] { order << QStringLiteral("focus"); });
    QObject::connect(g.grid, &KeyedGrid::CurrentCellChange, g.grid,
                     [&](qint32 row, qint32) { order << QStringLiteral("current %1").arg(row); });
    g.other->setFocus(Qt::OtherFocusReason);
    g.grid->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(order, QStringList({"focus"}));
    g.grid->verticalScrollBar()->setValue(0);
    g.other->setFocus(Qt::OtherFocusReason);
    order.clear();
    const QPoint at = g.grid->visualRect(g.grid->model()->index(4, 0)).center();
    QTest::mouseClick(g.grid->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    ASSERT_FALSE(order.isEmpty());
    EXPECT_EQ(order.first(), QStringLiteral("current 5"));
    EXPECT_EQ(order.count(QStringLiteral("focus")), 1);
    EXPECT_EQ(order.last(), QStringLiteral("focus"));
}
