// The tool-tip window: its layout with fixed metrics, its pixels, its place on a
// fake screen, and the program's windows and the page canvas showing through it.
#include "ui/frmToolTip.h"

#include "app/clsApplication.h"
#include "app/modFormHelpers.h"
#include "canvas/ctrlGCanvas.h"
#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"
#include "mainwindow/ApplicationWindowsWidgets.h"
#include "platform/modDesktopApi.h"
#include "settings/clsApplicationOptions.h"
#include "support/FakeScreens.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace sorvala;

namespace {

// 6 pixels per character, 13 pixels a line.
class TipFixedMeasurer : public IToolTipTextMeasurer {
public:
    // The bold flag is ignored, so a heading measures the same as plain text.
    QSize TextSize(const QString& text, bool) const override { return QSize(6 * text.size(), 13); }
};

QList<ScreenFacts> TipScreen800x600()
{
    // A single primary 800×600 screen whose work area is the whole screen, giving the placement
    // checks fixed bounds.
    ScreenFacts facts;
    facts.Name = QStringLiteral("fake");
    facts.Primary = true;
    facts.Geometry = QRect(0, 0, 800, 600);
    facts.WorkArea = facts.Geometry;
    return {facts};
}

QString TipLines(std::initializer_list<const char*> lines)
{
    QStringList list;
    for (const char* line : lines)
        list << QString::fromUtf8(line);
    // Lines are joined with kCrLf, the break LayoutToolTipText splits lines on, as the line counts
    // below show.
    return list.join(kCrLf);
}

// The box around the pixels inside rect whose colour passes the test.
QRect TipInkBox(const QImage& image, const QRect& rect, const std::function<bool(QColor)>& test)
{
    // Starts null; uniting 1×1 rectangles grows it to the bounding box, so a null result means no
    // pixel passed.
    QRect box;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (test(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Loose thresholds so anti-aliased text still counts.
bool TipIsRed(QColor c) { return c.red() > 180 && c.green() < 110 && c.blue() < 110; }
bool TipIsBlue(QColor c) { return c.blue() > 180 && c.red() < 110 && c.green() < 110; }
// Dark grey also needs red and blue close together, which keeps blue ink out.
bool TipIsDarkGrey(QColor c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90 && std::abs(c.red() - c.blue()) < 30; }
// Anything other than the tip background (255, 255, 225) or its border (96, 94, 92), the two
// colours the corner checks below expect.
bool TipIsInk(QColor c) { return c != QColor(255, 255, 225) && c != QColor(96, 94, 92); }

// The tip's inside (without the border).
QRect TipInside(const QImage& image)
{
    // One pixel in from each side, leaving out the border.
    return QRect(1, 1, image.width() - 2, image.height() - 2);
}

} // namespace

TEST(frmToolTip, LayoutWithFixedMetrics)
{
    const TipFixedMeasurer m;
    struct Case {
        const char* what;
        QString text;
        QSize size;
        QList<qint32> columnX;
    };
    const Case cases[] = {
        // x(0) 10 px, column 0 = 6 + 6 ("x"), gap 4: x(1) 26; column 1 "12.5" 24 + 6.
        {"two columns, an empty line, a heading", TipLines({"A\t|Red|12.5|Red|", "", "Title"}), {70, 59}, {10, 26, 60}},
        // A trailing Tab makes a text span: it widens the window, not column 0.
        {"a spanning heading", TipLines({"Long heading\t", "A\tB"}), {92, 46}, {10, 26, 42}},
        {"one word", QStringLiteral("Word"), {44, 33}, {10, 14}},
        {"two lines", TipLines({"A", "B"}), {24, 46}, {10, 14}},
        {"an empty line adds one line", TipLines({"A", "", "B"}), {24, 59}, {10, 14}},
        {"two columns", TipLines({"A\tB"}), {52, 33}, {10, 26, 42}},
        {"a line of more columns widens", TipLines({"A\tB", "A\tB\tC"}), {68, 46}, {10, 26, 42, 58}},
        {"seven columns", QStringLiteral("1\t2\t3\t4\t5\t6\t7"), {132, 33}, {10, 26, 42, 58, 74, 90, 106, 122}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 15 twips per pixel on both axes, so dividing ColumnXTwips by 15 gives pixels back.
        const ToolTipLayout layout = LayoutToolTipText(c.text, m, 15.0, 15.0);
        EXPECT_EQ(layout.Size, c.size);
        QList<qint32> x;
        for (qint32 twips : layout.ColumnXTwips)
            x << twips / 15;
        EXPECT_EQ(x, c.columnX);
    }

    const ToolTipLayout layout = LayoutToolTipText(TipLines({"A\t|Red|12.5|Red|", "", "Title"}), m, 15.0, 15.0);
    ASSERT_EQ(layout.Lines.size(), 3);
    const ToolTipLine& first = layout.Lines[0];
    ASSERT_EQ(first.Columns.size(), 2);
    // Lines start 10 pixels down and are 13 apart; the empty line still takes its height, so the
    // third starts at 36.
    EXPECT_EQ(first.Top, 10);
    EXPECT_EQ(first.Columns[0].Text, QStringLiteral("A"));
    EXPECT_EQ(first.Columns[0].X, 10);
    EXPECT_EQ(first.Columns[0].Colour, 0);
    EXPECT_FALSE(first.Columns[0].Bold);
    EXPECT_EQ(first.Columns[1].Text, QStringLiteral("12.5"));
    EXPECT_EQ(first.Columns[1].X, 26);
    // Red parses to 255, red in the low byte, and the marker is gone from the text.
    EXPECT_EQ(first.Columns[1].Colour, 255);
    EXPECT_TRUE(layout.Lines[1].Columns.isEmpty());
    const ToolTipLine& third = layout.Lines[2];
    EXPECT_EQ(third.Top, 10 + 2 * 13);
    ASSERT_EQ(third.Columns.size(), 1);
    EXPECT_EQ(third.Columns[0].Text, QStringLiteral("Title"));
    // A single column without a marker is a heading: bold, in the default colour 0.
    EXPECT_TRUE(third.Columns[0].Bold);
    EXPECT_EQ(third.Columns[0].Colour, 0);

    // A single column that starts with a marker is not a heading.
    const ToolTipLayout grey = LayoutToolTipText(QStringLiteral("|Grey|note|Grey|"), m, 15.0, 15.0);
    EXPECT_FALSE(grey.Lines[0].Columns[0].Bold);
    // Grey packs 128 into each of the three low bytes.
    EXPECT_EQ(grey.Lines[0].Columns[0].Colour, 128 | (128 << 8) | (128 << 16));
}

TEST(frmToolTip, ColourMarkersCountOnlyWhenOneMarkerStartsAndEndsTheText)
{
    struct Case {
        const char* text;
        qint32 colour;
        const char* left;
    };
    // Returned whenever the text does not count as marked, so it tells a parsed colour from none.
    const qint32 fallback = 0x123456;
    // A marker counts only when the same name, in exact case, opens and closes the text; otherwise
    // the text is untouched and the fallback is returned. "|Red|" alone cannot both open and
    // close, while "|Red||Red|" can and leaves an empty text. Red sits in the low byte, Green in
    // the next, Blue in bits 16 to 23.
    const Case cases[] = {
        {"|Black|a|Black|", 0, "a"},
        {"|Blue|a|Blue|", 255 << 16, "a"},
        {"|Grey|a|Grey|", 128 | (128 << 8) | (128 << 16), "a"},
        {"|Green|a|Green|", 255 << 8, "a"},
        {"|Red|12.5|Red|", 255, "12.5"},
        {"|Amber|a|Amber|", 255 | (128 << 8), "a"},
        {"|Red|x|Blue|", fallback, "|Red|x|Blue|"},
        {"|Red|x", fallback, "|Red|x"},
        {"x|Red|", fallback, "x|Red|"},
        {"|red|x|red|", fallback, "|red|x|red|"},
        {"|Red|", fallback, "|Red|"},
        {"|Red||Red|", 255, ""},
        {"", fallback, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(frmToolTip::ParseColourMarker(text, fallback), c.colour);
        EXPECT_EQ(text, QString::fromUtf8(c.left));
    }
    QString text = QStringLiteral("<a>b</a>");
    // Given one marker only, StripMarker uses it as both the opening and the closing marker.
    EXPECT_TRUE(frmToolTip::StripMarker(text, QStringLiteral("<a>"), QStringLiteral("</a>")));
    EXPECT_EQ(text, QStringLiteral("b"));
    text = QStringLiteral("<a>b<a>");
    EXPECT_TRUE(frmToolTip::StripMarker(text, QStringLiteral("<a>")));
    EXPECT_EQ(text, QStringLiteral("b"));
}

TEST(frmToolTip, PixelsOfTheWindow)
{
    test::ScopedFakeScreens screens(TipScreen800x600());
    test::ScopedSettingsFolder settings;
    // PositionFormAtCursor is the placement function the tip is built with.
    frmToolTip tip(&PositionFormAtCursor);
    // The tip stays on top and does not take activation when shown.
    EXPECT_TRUE(tip.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(tip.testAttribute(Qt::WA_ShowWithoutActivating));

    // Five lines: a heading, two two-column lines, an empty line and a material line whose value
    // looks like markup.
    tip.ToolTipShow(TipLines({"Series Point", "Name:\t|Red|12.5|Red|", "File:\tsample", "", "Material:\t<b>x</b>"}), 100,
                    100);
    ASSERT_TRUE(tip.isVisible());
    const QImage image = tip.grab().toImage();
    image.save(test::TestOutputDir() + QStringLiteral("/tooltip.png"));
    const int w = image.width();
    const int h = image.height();
    EXPECT_EQ(QSize(w, h), tip.size());
    // The inner corners show the background and the outer corners the border colour.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(255, 255, 225));
    EXPECT_EQ(image.pixelColor(w - 3, h - 3), QColor(255, 255, 225));
    for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)}) {
        SCOPED_TRACE(corner.x());
        EXPECT_EQ(image.pixelColor(corner), QColor(96, 94, 92));
    }

    const ToolTipLayout& layout = tip.Layout();
    ASSERT_EQ(layout.Lines.size(), 5);
    // Pixel x where the second column begins, taken from the tip's own layout.
    const qint32 column1 = layout.Lines[1].Columns[1].X;
    const qint32 lineHeight = layout.Lines[2].Top - layout.Lines[1].Top;
    // A band one line high from left to right, used to look for ink in part of a single line.
    auto row = [&](int line, int left, int right) {
        return QRect(left, layout.Lines[line].Top, right - left, lineHeight);
    };
    // Red only in the value.
    const QRect red = TipInkBox(image, TipInside(image), TipIsRed);
    ASSERT_FALSE(red.isNull());
    EXPECT_TRUE(row(1, column1, w - 1).contains(red)) << red.x() << "," << red.y();
    // The first column black, the later ones blue.
    EXPECT_FALSE(TipInkBox(image, row(2, 1, column1 - 1), TipIsDarkGrey).isNull());
    EXPECT_TRUE(TipInkBox(image, row(2, 1, column1 - 1), TipIsBlue).isNull());
    EXPECT_FALSE(TipInkBox(image, row(2, column1, w - 1), TipIsBlue).isNull());
    EXPECT_TRUE(TipInkBox(image, row(2, column1, w - 1), TipIsDarkGrey).isNull());
    // A material named like markup prints with its angle brackets: its ink is as
    // wide as the whole text, far wider than the "x" alone.
    const QFontMetrics metrics(tip.font());
    const QRect material = TipInkBox(image, row(4, column1, w - 1), TipIsInk);
    EXPECT_GT(material.width(), metrics.horizontalAdvance(QStringLiteral("<b>x</b>")) * 3 / 4);
    // The layout keeps the markup as the column's text rather than reading it.
    EXPECT_EQ(layout.Lines[4].Columns[1].Text, QStringLiteral("<b>x</b>"));

    // A heading is bold: wider than the same text regular (a marker makes it regular).
    tip.ToolTipShow(QStringLiteral("Title of the heading"), 100, 100);
    const QImage bold = tip.grab().toImage();
    tip.ToolTipShow(QStringLiteral("|Black|Title of the heading|Black|"), 100, 100);
    const QImage regular = tip.grab().toImage();
    // Compared by ink width inside the border only.
    EXPECT_GT(TipInkBox(bold, TipInside(bold), TipIsInk).width(), TipInkBox(regular, TipInside(regular), TipIsInk).width());

    // Two different markers stay text, in the default colour.
    tip.ToolTipShow(QStringLiteral("|Red|x|Blue|"), 100, 100);
    const QImage mixed = tip.grab().toImage();
    EXPECT_TRUE(TipInkBox(mixed, TipInside(mixed), TipIsRed).isNull());
    EXPECT_TRUE(TipInkBox(mixed, TipInside(mixed), TipIsBlue).isNull());
    EXPECT_GT(TipInkBox(mixed, TipInside(mixed), TipIsInk).width(), metrics.horizontalAdvance(QStringLiteral("|Red|x|Blue|")) * 3 / 4);
}

TEST(frmToolTip, PlacedNextToThePointAndHiddenAsTheRulesSay)
{
    test::ScopedFakeScreens screens(TipScreen800x600());
    test::ScopedSettingsFolder settings;
    QWidget main;
    main.setGeometry(50, 50, 300, 200);
    main.show();
    main.activateWindow();
    // Waits up to 60000 for the main window to become active, so the checks below can show that
    // the tip leaves activation where it was.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main, 60000));
    QWidget* active = QApplication::activeWindow();
    ASSERT_EQ(active, &main);

    frmToolTip tip(&PositionFormAtCursor);
    tip.ToolTipShow(QStringLiteral("A"), 100, 100);
    ASSERT_TRUE(tip.isVisible());
    // Placed 15 pixels right of and below the point: (100, 100) gives (115, 115).
    EXPECT_EQ(tip.frameGeometry().topLeft(), QPoint(115, 115));
    EXPECT_EQ(QApplication::activeWindow(), active);
    EXPECT_FALSE(tip.hasFocus());

    // Near the screen's corner it opens above and to the left of the point.
    tip.ToolTipShow(QStringLiteral("Near the corner"), 790, 590);
    const QRect frame = tip.frameGeometry();
    // Flipped to end 8 pixels above and left of the point, so the frame stays on the 800×600
    // screen.
    EXPECT_EQ(frame.topLeft(), QPoint(790 - frame.width() - 1 - 7, 590 - frame.height() - 1 - 7));
    EXPECT_EQ(QApplication::activeWindow(), active);

    // Moving shows the same text at the new point.
    tip.ToolTipMove(200, 300);
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.Text(), QStringLiteral("Near the corner"));
    // The same 15-pixel offset, now from the new point.
    EXPECT_EQ(tip.frameGeometry().topLeft(), QPoint(215, 315));

    // A move keeps the measured text; a new text is measured again.
    struct Counting : IToolTipTextMeasurer {
        mutable int calls = 0;
        QSize TextSize(const QString& text, bool) const override
        {
            ++calls;
            return QSize(6 * text.size(), 13);
        }
    };
    auto counting = std::make_shared<Counting>();
    // The counting measurer replaces the tip's own, so its call count shows when text is measured.
    tip.SetMeasurer(counting);
    tip.ToolTipShow(QStringLiteral("A\tB"), 100, 100);
    const int measured = counting->calls;
    EXPECT_GT(measured, 0);
    // The size equals a fresh layout using the screen's twips per pixel.
    EXPECT_EQ(tip.size(), LayoutToolTipText(QStringLiteral("A\tB"), *counting, TwipsPerPixelX(), TwipsPerPixelY()).Size);
    counting->calls = measured;
    // A move reuses the stored layout, so the call count stays where it was.
    tip.ToolTipMove(300, 300);
    EXPECT_EQ(counting->calls, measured);
    EXPECT_EQ(tip.frameGeometry().topLeft(), QPoint(315, 315));
    tip.ToolTipShow(QStringLiteral("A\tBC"), 100, 100);
    EXPECT_GT(counting->calls, measured);
    tip.SetMeasurer(nullptr);

    // An empty text hides the tip, and a move while hidden does not show it again.
    tip.ToolTipShow(QString(), 100, 100);
    EXPECT_FALSE(tip.isVisible());
    tip.ToolTipMove(120, 120);
    EXPECT_FALSE(tip.isVisible());

    tip.ToolTipShow(QStringLiteral("B"), 100, 100);
    ASSERT_TRUE(tip.isVisible());
    tip.ToolTipHide();
    EXPECT_FALSE(tip.isVisible());

    // The mouse entering the tip hides it.
    tip.ToolTipShow(QStringLiteral("C"), 100, 100);
    ASSERT_TRUE(tip.isVisible());
    // The window system reports the pointer entering the window.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(tip.mapToGlobal(QPoint(5, 5))));
    QApplication::sendEvent(&tip, &enter);
    EXPECT_FALSE(tip.isVisible());
}

TEST(frmToolTip, TheProgramsWindowsAndThePageCanvasShowThroughIt)
{
    test::ScopedFakeScreens screens(TipScreen800x600());
    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
    InitLanguageStrings();
    gCurrentLanguageId = 9;
    auto windows = std::make_shared<ApplicationWindowsWidgets>();
    App().SetWindows(windows);
    App().Opts().Startup_ShowSplash(false);
    App().Opts().Startup_AutoOpenFileImport(false);
    ASSERT_TRUE(App().Initialise());
    // Initialise creates the shared tip, hidden until asked for.
    ASSERT_TRUE(windows->ToolTipExists());
    frmToolTip* tip = windows->ToolTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(tip->isVisible());
    // Made once: a second creation keeps the window.
    windows->ToolTipCreate();
    EXPECT_EQ(windows->ToolTip(), tip);

    qint32 x = 300, y = 200;
    // App forwards to the shared tip, placed with the same 15-pixel offset: (300, 200) gives (315,
    // 215).
    App().ToolTipShow(QStringLiteral("Hello"), x, y);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->Text(), QStringLiteral("Hello"));
    EXPECT_EQ(tip->frameGeometry().topLeft(), QPoint(315, 215));
    x = 400;
    y = 250;
    App().ToolTipMove(x, y);
    EXPECT_EQ(tip->frameGeometry().topLeft(), QPoint(415, 265));
    App().ToolTipHide();
    EXPECT_FALSE(tip->isVisible());

    // The canvas's text, with its markers, is the one shown.
    ctrlGCanvas canvas;
    const QString text = QStringLiteral("Legend for Series:\tflow 1") + kCrLf + QStringLiteral("Value:\t|Red|2.5|Red|");
    // The canvas hands its text, markers included, to the same shared tip; (120, 140) gives (135,
    // 155).
    canvas.ShowToolTipText(text, 120.0f, 140.0f, true);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->Text(), text);
    EXPECT_EQ(tip->frameGeometry().topLeft(), QPoint(135, 155));
    // Red ink inside the border shows the marker was parsed and drawn as colour.
    EXPECT_FALSE(TipInkBox(tip->grab().toImage(), TipInside(tip->grab().toImage()), TipIsRed).isNull());
    canvas.HideToolTip();
    EXPECT_FALSE(tip->isVisible());

    // Clearing the session keeps the tip; only ToolTipRelease removes it, after App no longer
    // holds the windows.
    App().ClearSession();
    EXPECT_TRUE(windows->ToolTipExists());
    App().SetWindows(nullptr);
    windows->ToolTipRelease();
    EXPECT_FALSE(windows->ToolTipExists());
}
