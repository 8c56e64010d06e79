/*
 * Checks the platform-neutral desktop helpers: mouse-button codes read from a replaceable
 * key-state source or from event buttons, twips per pixel, text and path compaction to a pixel
 * width, and the edge styles drawn by DrawEdgeRect. The key-state source is process-wide, so the
 * button test installs fakes and resets it to nullptr when done. Compaction uses a fixed font so
 * widths do not depend on the application font. Edge drawing is checked pixel by pixel on an image
 * filled with a colour no palette role uses.
 */
#include "platform/modDesktopApi.h"
#include "platform/clsKeyStateTracker.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QSet>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

// Stands in for the key-state source: only the codes in its set report as down, so a test fixes
// exactly what is pressed.
class FakeKeys : public IKeyState {
public:
    explicit FakeKeys(QSet<qint32> down) : m_Down(std::move(down)) {}
    bool IsKeyDown(qint32 vk) const override { return m_Down.contains(vk); }

private:
    QSet<qint32> m_Down;
};

// A named font at 12 pixels keeps measured widths independent of the application's default font.
QFontMetrics Metrics()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    return QFontMetrics(font);
}

} // namespace

TEST(DesktopApi, MouseButtonsCodeListsThePressedButtons)
{
    struct Case {
        QSet<qint32> down;
        qint32 code;
    };
    // The code lists pressed buttons as decimal digits in ascending order, left 1, right 2, middle
    // 4: left with middle gives 14, all three give 124. Codes 16 and 65 are not among these
    // buttons and give 0.
    const Case cases[] = {
        {{}, 0}, {{1}, 1}, {{2}, 2}, {{4}, 4}, {{1, 2}, 12}, {{1, 4}, 14}, {{2, 4}, 24}, {{1, 2, 4}, 124},
        {{16, 65}, 0}, // keys are no buttons
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The source is global; the last line of the test sets it back to nullptr so later tests
        // do not see the fake.
        SetKeyStateSource(std::make_shared<FakeKeys>(c.down));
        EXPECT_EQ(GetMouseButtonsCode(), c.code);
        // The same code from the buttons an event reports.
        Qt::MouseButtons buttons;
        buttons.setFlag(Qt::LeftButton, c.down.contains(1));
        buttons.setFlag(Qt::RightButton, c.down.contains(2));
        buttons.setFlag(Qt::MiddleButton, c.down.contains(4));
        // Code 16 maps to the back button, which must not change the code either.
        buttons.setFlag(Qt::BackButton, c.down.contains(16));
        EXPECT_EQ(GetMouseButtonsCode(buttons), c.code);
    }
    SetKeyStateSource(std::make_shared<FakeKeys>(QSet<qint32>{77}));
    EXPECT_TRUE(IsKeyDown(77));
    EXPECT_FALSE(IsKeyDown(84));
    SetKeyStateSource(nullptr);
}

TEST(DesktopApi, TwipsFollowTheScreensDotsPerInch)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_DOUBLE_EQ(TwipsPerPixelX() * screen->logicalDotsPerInchX(), 1440.0);
    EXPECT_DOUBLE_EQ(TwipsPerPixelY() * screen->logicalDotsPerInchY(), 1440.0);
}

TEST(DesktopApi, CompactTextAndPath)
{
    const QFontMetrics m = Metrics();
    const QString path = QStringLiteral("/home/user/Powder tests/2024/March/sample run 12.tzb");
    const int full = m.horizontalAdvance(path);

    // Texts that fit come back unchanged.
    EXPECT_EQ(CompactPath(path, full, m), path);
    EXPECT_EQ(CompactText(path, full, m), path);

    // Three widths: a little narrower than the path, half of it, and just wide enough for the
    // ellipsis plus the file name with two pixels spare.
    for (const int width : {full - 10, full / 2, m.horizontalAdvance(QStringLiteral(".../sample run 12.tzb")) + 2}) {
        SCOPED_TRACE(width);
        const QString p = CompactPath(path, width, m);
        EXPECT_LE(m.horizontalAdvance(p), width);
        EXPECT_TRUE(p.endsWith(QStringLiteral("/sample run 12.tzb"))) << p.toStdString(); // the name stays
        EXPECT_TRUE(p.contains(QStringLiteral("...")));
        // Whatever stands before the ellipsis must be an unchanged prefix of the path.
        EXPECT_TRUE(path.startsWith(p.left(p.indexOf(QStringLiteral("...")))));

        const QString t = CompactText(path, width, m);
        EXPECT_LE(m.horizontalAdvance(t), width);
        EXPECT_TRUE(t.endsWith(QStringLiteral("...")));
        // CompactText cuts at the end, so the text without its trailing three dots is a prefix of
        // the path.
        EXPECT_TRUE(path.startsWith(t.left(t.size() - 3)));
    }
    // Windows paths keep their name the same way.
    const QString windows = QStringLiteral("C:\\Tressel\\Test\\Test Files\\deep\\run.tzb");
    const QString w = CompactPath(windows, m.horizontalAdvance(windows) - 20, m);
    EXPECT_TRUE(w.endsWith(QStringLiteral("\\run.tzb")));
    // A name wider than the width is cut at its end.
    const QString tiny = CompactPath(path, m.horizontalAdvance(QStringLiteral(".../sam")), m);
    EXPECT_TRUE(tiny.startsWith(QStringLiteral("...")));
    // Only the text before a zero character counts.
    EXPECT_EQ(CompactText(QStringLiteral("abc") + QChar(0) + QStringLiteral("def"), 1000, m), QStringLiteral("abc"));
}

TEST(DesktopApi, DrawEdgeRectStylesAndRectangleShifts)
{
    const QPalette palette = QGuiApplication::palette();
    const QColor background(255, 0, 255);
    struct Case {
        qint32 style;
        QRect after;
        bool draws;
        QPalette::ColorRole outerTopLeft;
        QPalette::ColorRole outerBottomRight;
        QPalette::ColorRole innerTopLeft;
    };
    // Styles 0 and 5 draw nothing and leave the rectangle; every style from 1 to 4 moves the
    // top-left corner from (2,2) to (3,3), and styles 1 and 4 also push the bottom-right from
    // (12,12) to (13,13).
    const Case cases[] = {
        {0, QRect(QPoint(3, 3), QPoint(12, 12)), false, {}, {}, {}},
        {5, QRect(QPoint(3, 3), QPoint(12, 12)), false, {}, {}, {}},
        {1, QRect(QPoint(3, 3), QPoint(13, 13)), true, QPalette::Dark, QPalette::Light, QPalette::Light},
        {2, QRect(QPoint(3, 3), QPoint(12, 12)), true, QPalette::Midlight, QPalette::Shadow, QPalette::Light},
        {3, QRect(QPoint(3, 3), QPoint(12, 12)), true, QPalette::Dark, QPalette::Light, QPalette::Shadow},
        {4, QRect(QPoint(3, 3), QPoint(13, 13)), true, QPalette::Midlight, QPalette::Shadow, QPalette::Shadow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        QImage image(20, 20, QImage::Format_RGB32);
        // Magenta matches no palette role, so any pixel the drawing touched shows up.
        image.fill(background);
        QRect rect(QPoint(2, 2), QPoint(12, 12));
        {
            QPainter painter(&image);
            DrawEdgeRect(painter, rect, c.style);
        }
        EXPECT_EQ(rect, c.after);
        if (!c.draws) {
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    ASSERT_EQ(image.pixel(x, y), background.rgb());
            continue;
        }
        // Pixels are sampled against the rectangle as DrawEdgeRect left it, not as passed in.
        EXPECT_EQ(image.pixel(rect.left(), rect.top()), palette.color(c.outerTopLeft).rgb());
        EXPECT_EQ(image.pixel(rect.right(), rect.bottom()), palette.color(c.outerBottomRight).rgb());
        EXPECT_EQ(image.pixel(rect.left() + 1, rect.top() + 1), palette.color(c.innerTopLeft).rgb());
        EXPECT_EQ(image.pixel(rect.center()), background.rgb());             // the inside stays
        EXPECT_EQ(image.pixel(rect.left() - 1, rect.top()), background.rgb()); // nothing outside
        EXPECT_EQ(image.pixel(rect.right() + 1, rect.bottom()), background.rgb());
    }
}
