// The raw-data plot in its window, driven with the mouse and the wheel as a
// user would, and looked at with real sample data.
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataSet.h"
#include "datafile/clsDataStream.h"
#include "foundation/KeyedCollection.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "rawdata/ctrlQGraph.h"
#include "rawdata/ctrlQGraphWidget.h"
#include "support/ScopedLocale.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>

using namespace sorvala;

namespace {

// Records the names of a few signals, the X range of the last selection and the last wheel's
// notches.
struct WidgetEvents {
    QStringList Names;
    float SelMinX = 0, SelMaxX = 0;
    qint32 Scroll = 0;
    void Attach(ctrlQGraph& g)
    {
        QObject::connect(&g, &ctrlQGraph::ZoomDragged, [this](float&, float&, float&, float&, float&, float&) {
            Names << QStringLiteral("ZoomDragged");
        });
        QObject::connect(&g, &ctrlQGraph::GraphAreaSelected,
                         [this](float& a, float& b, float&, float&, float&, float&) {
                             Names << QStringLiteral("GraphAreaSelected");
                             SelMinX = a;
                             SelMaxX = b;
                         });
        QObject::connect(&g, &ctrlQGraph::MouseEnter, [this] { Names << QStringLiteral("MouseEnter"); });
        QObject::connect(&g, &ctrlQGraph::MouseLeave, [this] { Names << QStringLiteral("MouseLeave"); });
        // Only the second wheel argument, the notches, is kept.
        QObject::connect(&g, &ctrlQGraph::MouseScroll, [this](qint32&, qint32& notches) {
            Names << QStringLiteral("MouseScroll");
            Scroll = notches;
        });
        QObject::connect(&g, &ctrlQGraph::AreaMouseClick, [this] { Names << QStringLiteral("AreaMouseClick"); });
    }
};

} // namespace

TEST(ctrlQGraphWidget, MouseWheelEnterAndLeave)
{
    ctrlQGraphWidget widget;
    double now = 0.0;
    // The injected clock starts at 0 in the resize's quiet time, and assigning now moves past it.
    widget.Graph().SetClock([&now] { return now; });
    WidgetEvents events;
    events.Attach(widget.Graph());
    widget.resize(400, 300);
    widget.show();
    // Waits up to 60 s until the window is shown, so the layout and the grabs use its real size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, 60000));
    ctrlQGraph& g = widget.Graph();
    g.SetScales(0.0f, 10.0f, 10.0f, 0.0f, 0.0f, 0.0f);
    g.DrawGraph(true);
    const QPoint a(g.XSngToXPx(2.5f), g.YSngToYPx(5.5f));
    const QPoint b(g.XSngToXPx(6.5f), g.YSngToYPx(2.5f));
    // A row 2 pixels below the middle of the box, where its left and right edges cross.
    const int row = (a.y() + b.y()) / 2 + 2;

    // Within 0.1 s of the resize the mouse is not heard.
    QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, a);
    QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, a);
    // Stage 0: the ignored press started no box.
    EXPECT_EQ(g.ZoomStage(), 0);
    // One second is well past the quiet time of 0.1 s.
    now = 1.0;

    const QPointF at(a);
    // An enter event sent directly gives the MouseEnter that heads the expected list.
    QEnterEvent enter(at, at, QPointF(widget.mapToGlobal(a)));
    QApplication::sendEvent(&widget, &enter);
    QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, a);
    QTest::mouseMove(&widget, b);
    // The move across the threshold starts the box, so stage 2 comes before any release.
    EXPECT_EQ(g.ZoomStage(), 2);
    EXPECT_TRUE(g.OverlayShown());
    QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, b);
    EXPECT_EQ(g.ZoomStage(), 3);
    // Pixels are rounded, so the selection is checked within 0.05 of the values pressed.
    EXPECT_NEAR(events.SelMinX, 2.5f, 0.05f);
    EXPECT_NEAR(events.SelMaxX, 6.5f, 0.05f);
    // The box stays until the host clears it, drawn inverted over the picture.
    QImage shown = widget.grab().toImage();
    EXPECT_EQ(shown.pixelColor(b.x(), row), QColor(0, 0, 0));
    // The left edge is compared by rgb only, without alpha.
    EXPECT_EQ(shown.pixelColor(a.x(), row).rgb(), QColor(0, 0, 0).rgb());
    g.ClearDrag();
    shown = widget.grab().toImage();
    // With the box cleared, the same pixel shows the white plot again.
    EXPECT_EQ(shown.pixelColor(b.x(), row), QColor(255, 255, 255));

    // A vertical angle of -120 reports -1 notch.
    QWheelEvent wheel(QPointF(a), QPointF(widget.mapToGlobal(a)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &wheel);
    EXPECT_EQ(events.Scroll, -1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&widget, &leave);

    // No press in the quiet time appears; the drag's own press and release also count as a click,
    // after the selection.
    const QStringList expected{QStringLiteral("MouseEnter"),   QStringLiteral("ZoomDragged"),
                               QStringLiteral("GraphAreaSelected"),
                               QStringLiteral("AreaMouseClick"), QStringLiteral("MouseScroll"),
                               QStringLiteral("MouseLeave")};
    // On failure the names received are printed.
    EXPECT_EQ(events.Names, expected) << events.Names.join(QLatin1Char(' ')).toStdString();
}

namespace {

// Three curves of the dynamic sample's first step, shaded, with markers and a
// highlight, grabbed from the window.
void GrabSamplePlot(const QString& fileName)
{
    InitLanguageStrings();
    auto items = std::make_shared<clsStringList>();
    // The sample file is found from the test data directory.
    items->AddStr(QDir(QStringLiteral(SORVALA_TEST_DATA_DIR "/../resources/samples")).filePath(QStringLiteral("dynamic.tzb")));
    KeyedCollection<clsDataFile> added;
    App().DataFileList()->ImportFileList(items, false, added, true);
    // Import adds the file to added, and items are counted from 1.
    ASSERT_EQ(added.Count(), 1);
    auto file = added.Item(1);
    ASSERT_GE(file->DSList().Count(), 1);
    auto ds = file->DSList().Item(1);
    std::vector<std::shared_ptr<clsDataStream>> channels;
    // Keeps the first four stream types that hold more than one sample and stored samples: the
    // first serves as X and the other three as curves.
    for (qint32 t = 0; t < clsDataStream::TypeCount && channels.size() < 4; ++t) {
        auto s = ds->DataStream(t);
        if (s && s->DataCount() > 1 && !s->Samples().empty())
            channels.push_back(s);
    }
    ASSERT_GE(channels.size(), 4u);
    const clsDataStream& x = *channels[0];
    // Y starts at 0, so the Y range always includes 0; X starts from its first sample.
    float xMin = x.DataRaw(0), xMax = x.DataRaw(0), yMin = 0.0f, yMax = 0.0f;
    for (qint32 i = 0; i < x.DataCount(); ++i) {
        xMin = std::min(xMin, x.DataRaw(i));
        xMax = std::max(xMax, x.DataRaw(i));
        for (size_t c = 1; c < 4; ++c) {
            yMin = std::min(yMin, channels[c]->DataRaw(i));
            yMax = std::max(yMax, channels[c]->DataRaw(i));
        }
    }
    ctrlQGraphWidget widget;
    widget.resize(720, 420);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, 60000));
    ctrlQGraph& g = widget.Graph();
    g.ChartTitle(ds->DSShortDesc());
    g.XTitle(x.Name());
    g.Y1Title(channels[1]->Name());
    // The arguments run X minimum, X maximum, then Y maximum before Y minimum.
    g.SetScales(xMin, xMax, yMax, yMin, 0.0f, 0.0f);
    g.DrawGraph(false);
    const qint32 colours[] = {255, 255 * 256, 255 * 65536};
    for (size_t c = 1; c < 4; ++c) {
        // Only the first curve is shaded, over the whole X range; only the second gets markers,
        // through the last argument.
        if (c == 1)
            g.Draw_LinesShaded(x, *channels[c], xMin, xMax, true, colours[c - 1], 1.4f, 0, false);
        g.Draw_Lines(x, *channels[c], 0, x.DataCount() - 1, true, colours[c - 1], 1.4f, 0, c == 2);
    }
    g.GDI_Close();
    g.Refresh();
    // A highlight over 30 % to 45 % of the X range and the whole Y range: for X from 0 to 100, 30
    // to 45.
    g.HighlightArea_Set(xMin + (xMax - xMin) * 0.3f, yMin, xMin + (xMax - xMin) * 0.45f, yMax);
    const QImage image = widget.grab().toImage();
    EXPECT_TRUE(image.save(QDir(test::TestOutputDir()).filePath(fileName)));
    // Curves were drawn: the plot holds more than its frame colours.
    int coloured = 0;
    // Counts the plot's pixels whose channels differ; white, black and greys have equal channels
    // and are not counted.
    for (int yy = g.PlotArea().Top(); yy < g.PlotArea().Bottom(); ++yy)
        for (int xx = g.PlotArea().Left(); xx < g.PlotArea().Right(); ++xx) {
            const QColor c = image.pixelColor(xx, yy);
            coloured += c.red() != c.green() || c.green() != c.blue();
        }
    EXPECT_GT(coloured, 1000);
    App().DataFileList()->Master_ClearSession();
}

} // namespace

TEST(ctrlQGraphWidget, SampleDataScreenshots)
{
    GrabSamplePlot(QStringLiteral("rawdata-plot.png"));
    // The second picture is taken with the German locale for the rest of the test.
    test::ScopedLocale de(QLocale::German, QLocale::Germany);
    GrabSamplePlot(QStringLiteral("rawdata-plot-de.png"));
}

// Titles and tick labels keep their point size on the screen: the ink of an
// "H" of 20 points is its cap height (about 0.72 of the em) at the screen's
// dots per inch, and a label's measured width follows the same scale.
TEST(ctrlQGraphWidget, TextKeepsItsPointSizeOnTheScreen)
{
    ctrlQGraphWidget widget;
    widget.resize(400, 300);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, 60000));
    ctrlQGraph& g = widget.Graph();
    // The 20 is the size the X title is checked at; the tick labels use 10, as the final check
    // shows.
    g.SetFontSizes(8, 20, 8, 8, 10, 10, 10);
    // Capital H has no descender, so its ink height is the cap height.
    g.XTitle(QStringLiteral("HHH"));
    g.SetScales(0.0f, 10.0f, 10.0f, 0.0f, 0.0f, 0.0f);
    g.DrawGraph(true);
    const QImage shot = widget.grab().toImage();
    const clsQAreaPx& area = g.XTitleBlock().Area;
    // top starts past the last row and bottom at -1, so a scan that finds no ink fails the
    // assertion below.
    int top = shot.height(), bottom = -1;
    for (int y = std::max(area.Top(), 0); y <= std::min(area.Bottom(), shot.height() - 1); ++y)
        for (int x = std::max(area.Left(), 0); x <= std::min(area.Right(), shot.width() - 1); ++x)
            if (qGray(shot.pixel(x, y)) < 100) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The em in pixels: at 96 dpi, 20 points are 26.7 px, giving an expected ink height of about
    // 19.1 px, within 2.
    const double em = 20.0 * widget.logicalDpiY() / 72.0;
    ASSERT_GE(bottom, top);
    EXPECT_NEAR(bottom - top + 1, 0.716 * em, 2.0);
    // "10" at 10 points: two digits of 0.556 em each.
    EXPECT_NEAR(g.Y1Tick().MaxLabelWidth, 2.0 * 0.556 * 10.0 * widget.logicalDpiY() / 72.0, 2.0);
}
