// The render harness of the graph engine: the scene program writes every review
// scene, the frame of scene 1 shows the default style's colours and dashes, and
// the frame drawn on a PDF page lands at its millimetres on paper.
#include "GraphScenes.h"
#include "foundation/MlStringModule.h"
#include "support/CanvasTestSupport.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace sorvala;
using namespace sorvala::test;

namespace {

// Lengths of the runs of pixels of one colour along a column (first and last
// runs dropped: they are cut by the ends).
QList<int> Runs(const QImage& image, int x, int y0, int y1, const QColor& colour, bool on)
{
    QList<int> runs;
    int length = 0;
    bool first = true;
    for (int y = y0; y < y1; ++y) {
        const bool isOn = near(image.pixelColor(x, y), colour, 30);
        if (isOn == on) {
            ++length;
        } else if (length > 0) {
            if (!first)
                runs.append(length);
            first = false;
            length = 0;
        } else {
            first = false;
        }
    }
    return runs;
}

// Centres of the runs of pixels that `inked` accepts along a row or a column,
// from `from` towards `to` (either way), in pixel units (pixel i spans i to
// i + 1).
QList<double> RunCentres(const QImage& image, bool alongRow, int fixed, int from, int to,
                         const std::function<bool(const QColor&)>& inked)
{
    QList<double> centres;
    const int step = to >= from ? 1 : -1;
    int start = -1;
    int last = -1;
    for (int i = from;; i += step) {
        if (inked(alongRow ? image.pixelColor(i, fixed) : image.pixelColor(fixed, i))) {
            if (start < 0)
                start = i;
            last = i;
        } else if (start >= 0) {
            centres.append((start + last) / 2.0 + 0.5);
            start = -1;
        }
        if (i == to)
            break;
    }
    if (start >= 0)
        centres.append((start + last) / 2.0 + 0.5);
    return centres;
}

bool SeriesRed(const QColor& c)
{
    return c.red() > 160 && c.green() < 110 && c.blue() < 110;
}

bool Dark(const QColor& c)
{
    return c.red() < 90 && c.green() < 90 && c.blue() < 90;
}

int Median(QList<int> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

TEST(GraphScenes, ProgramWritesEveryScene)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess program;
    program.start(QStringLiteral(SORVALA_GRAPH_SCENES), {folder.path(), QStringLiteral("5")});
    ASSERT_TRUE(program.waitForFinished(120000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    for (const QString& name : GraphSceneNames()) {
        SCOPED_TRACE(name.toStdString());
        const QString file = QStringLiteral("graph-%1.png").arg(name);
        QImage image;
        ASSERT_TRUE(image.load(folder.filePath(file)));
        EXPECT_EQ(image.width(), static_cast<int>(kSceneWidthMm * 5));
        EXPECT_EQ(image.height(), static_cast<int>(kSceneHeightMm * 5));
        // Something was drawn: the graph's border (or the markers) left the page white no more.
        QImage white(image.size(), image.format());
        white.fill(Qt::white);
        EXPECT_NE(image, white);
        const QString shown = TestOutputDir() + QLatin1Char('/') + file;
        QFile::remove(shown);
        QFile::copy(folder.filePath(file), shown);
    }
    // An unknown scene is refused.
    EXPECT_TRUE(DrawGraphScene(QStringLiteral("scene-99"), 5).isNull());
}

TEST(GraphScenes, FrameColoursAndDashesAtTenPixelsPerMillimetre)
{
    SceneLayout layout;
    const QImage image = DrawGraphScene(QStringLiteral("scene-1"), 10.0, &layout);
    ASSERT_FALSE(image.isNull());
    const clsAreaSg& page = layout.AreaPage;
    const clsAreaSg& plot = layout.DataArea;
    auto at = [&](double xMm, double yMm) { return image.pixelColor(int(xMm * 10), int(yMm * 10)); };
    struct Probe {
        const char* name;
        double x, y;
        QColor colour;
    };
    const Probe probes[] = {
        {"border ring", kSceneLeftMm + 0.5, kSceneTopMm + kSceneGraphHeightMm / 2, QColor(222, 221, 220)},
        {"background", page.Right() - 1.0, page.Top() + 1.0, QColor(192, 255, 255)},
        {"plot area", plot.MiddleX(), plot.MiddleY(), QColor(255, 255, 255)},
        {"Y1 axis", plot.Left(), plot.Top() + plot.Height() * 0.3, QColor(0, 0, 0)},
        {"X axis", plot.Left() + plot.Width() * 0.3, plot.Bottom(), QColor(0, 0, 0)},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(near(at(p.x, p.y), p.colour, 12)) << at(p.x, p.y).name().toStdString();
    }
    // The gridline at X = 4: dashes 1.5 mm, gaps 0.9 mm.
    const int x = int((plot.Left() + plot.Width() * 0.4f) * 10);
    const int y0 = int((plot.Top() + 1) * 10);
    const int y1 = int((plot.Bottom() - 1) * 10);
    EXPECT_NEAR(Median(Runs(image, x, y0, y1, QColor(222, 221, 220), true)), 15, 2);
    EXPECT_NEAR(Median(Runs(image, x, y0, y1, QColor(222, 221, 220), false)), 9, 2);
}

TEST(GraphScenes, FrameOnPaperLandsAtItsMillimetres)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is needed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("scene-1.pdf"));
    SceneLayout layout;
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(1200);
        QPainter painter(&writer);
        painter.scale(1200 / 25.4, 1200 / 25.4);
        ASSERT_TRUE(DrawGraphSceneOn(painter, QStringLiteral("scene-1"), &layout));
    }
    QProcess program;
    program.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-png"),
                             QStringLiteral("-singlefile"), pdf, folder.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(program.waitForFinished(120000));
    ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    QImage page;
    ASSERT_TRUE(page.load(folder.filePath(QStringLiteral("page.png"))));
    EXPECT_NEAR(page.width(), 2100, 1);

    const clsAreaSg& plot = layout.DataArea;
    const int midY = int((plot.Top() + plot.Height() * 0.55f) * 10);
    // The border's outer edge: the first pixel that is not white, from the left.
    int edge = -1;
    for (int x = 0; x < page.width() && edge < 0; ++x) {
        if (!near(page.pixelColor(x, midY), Qt::white, 20))
            edge = x;
    }
    EXPECT_NEAR(edge, kSceneLeftMm * 10, 1);
    // The plot outline on the right: the centre of the first run that is not the
    // background, coming from the graph's inner edge.
    const QColor background(192, 255, 255);
    int first = -1;
    int last = -1;
    for (int x = int(layout.AreaPage.Right() * 10) - 3; x > int(plot.MiddleX() * 10); --x) {
        const bool isBackground = near(page.pixelColor(x, midY), background, 20);
        if (!isBackground && first < 0)
            first = x;
        if (isBackground && first >= 0) {
            last = x + 1;
            break;
        }
        if (first >= 0 && near(page.pixelColor(x, midY), Qt::white, 20)) {
            last = x + 1;
            break;
        }
    }
    ASSERT_GE(first, 0);
    EXPECT_NEAR((first + last + 1) / 2.0, plot.Right() * 10, 1);
    // And at the top, a column clear of labels and gridlines.
    const int colX = int((plot.Left() + plot.Width() * 0.1f) * 10);
    first = last = -1;
    for (int y = int((plot.Top() - 1.5f) * 10); y < int(plot.MiddleY() * 10); ++y) {
        const QColor c = page.pixelColor(colX, y);
        if (!near(c, background, 20) && first < 0)
            first = y;
        if (first >= 0 && near(c, Qt::white, 20)) {
            last = y;
            break;
        }
    }
    ASSERT_GE(first, 0);
    EXPECT_NEAR((first + last) / 2.0, plot.Top() * 10, 1);
    QFile::remove(TestOutputDir() + QStringLiteral("/graph-scene-1-paper.png"));
    QFile::copy(folder.filePath(QStringLiteral("page.png")), TestOutputDir() + QStringLiteral("/graph-scene-1-paper.png"));
}

TEST(GraphScenes, LegendCornerAndCentredBarsThroughTheDrawingPass)
{
    for (const char* name : {"scene-1", "scene-4"}) {
        SCOPED_TRACE(name);
        SceneLayout layout;
        ASSERT_FALSE(DrawGraphScene(QString::fromLatin1(name), 10.0, &layout).isNull());
        if (QString::fromLatin1(name) == QStringLiteral("scene-1")) {
            // The grouped legend box in the plot's top-left corner, 1 mm inside.
            EXPECT_NEAR(layout.Legend.Left(), layout.DataArea.Left() + 1.0f, 0.1);
            EXPECT_NEAR(layout.Legend.Top(), layout.DataArea.Top() + 1.0f, 0.1);
            continue;
        }
        ASSERT_EQ(layout.GroupBars.size(), 3);
        const float slot = layout.DataArea.Width() / 3.0f;
        for (int g = 0; g < 3; ++g) {
            SCOPED_TRACE(g);
            const QList<clsAreaSg>& bars = layout.GroupBars[g];
            ASSERT_EQ(bars.size(), 2);
            const float left = std::min(bars[0].Left(), bars[1].Left());
            const float right = std::max(bars[0].Right(), bars[1].Right());
            EXPECT_NEAR((left + right) / 2.0f, layout.DataArea.Left() + slot * (g + 0.5f), 1e-3);
        }
    }
}

// The shear-cell scene comes from a builder file imported as the program
// imports, analysed by the graph's own pass. With the aspect option on, circle
// 2 is round on the image: twice as wide as high.
TEST(GraphScenes, ShearCellCircleIsRoundThroughTheRealAnalysis)
{
    ScopedSettingsFolder settings;
    ScopedTextTables texts;
    InitLanguageStrings();
    gCurrentLanguageId = 9;
    SceneLayout layout;
    const QImage image = DrawGraphScene(QStringLiteral("scene-5"), 10.0, &layout);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(layout.AnalysisTypeID, 33);
    ASSERT_GT(layout.Circle2.Width(), 0.0f) << "the analysis found no circle 2";
    const clsAreaSg& plot = layout.DataArea;

    // The X axis (value 0 of Y, the circle's base): the dark run in the
    // circle's middle column near the plot's bottom.
    const int middle = int(std::lround(layout.Circle2.MiddleX() * 10));
    const int bottom = int(std::lround(plot.Bottom() * 10));
    const QList<double> axis = RunCentres(image, false, middle, bottom - 10, bottom + 10, Dark);
    ASSERT_EQ(axis.size(), 1);
    EXPECT_NEAR(axis[0], plot.Bottom() * 10, 1.0);

    // Its two feet half a millimetre above the axis: nothing else of the
    // series comes down there.
    const int row = int(std::lround(axis[0])) - 5;
    const QList<double> feet =
        RunCentres(image, true, row, int(plot.Left() * 10) + 3, int(plot.Right() * 10) - 3, SeriesRed);
    ASSERT_EQ(feet.size(), 2);
    // Its top, going up from there in the middle between the feet.
    const int centre = int(std::lround((feet[0] + feet[1]) / 2.0));
    const QList<double> up = RunCentres(image, false, centre, row, int(plot.Top() * 10) + 3, SeriesRed);
    ASSERT_FALSE(up.isEmpty());
    const double width = feet[1] - feet[0];
    const double height = axis[0] - up.first();
    EXPECT_NEAR(width, 2.0 * height, 1.0) << "width " << width << " px, height " << height << " px";
    // What was measured is the analysis' circle 2.
    EXPECT_NEAR(feet[0], layout.Circle2.Left() * 10, 1.0);
    EXPECT_NEAR(feet[1], layout.Circle2.Right() * 10, 1.0);
    EXPECT_NEAR(up.first(), layout.Circle2.Top() * 10, 1.0);
}

// The bar scene on the image: every bar in its group's series colour (the
// program's palette, not black) and each group's bars, found by their
// outlines, centred in the group's slot.
TEST(GraphScenes, BarsInGroupColoursCentredInTheirSlotsOnTheImage)
{
    SceneLayout layout;
    const QImage image = DrawGraphScene(QStringLiteral("scene-4"), 10.0, &layout);
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(layout.GroupBars.size(), 3);
    // Series colours 0, 1 and 2 of the built-in palette.
    const QColor groupColours[] = {QColor(255, 0, 0), QColor(0, 128, 0), QColor(255, 0, 255)};
    const double slot = layout.DataArea.Width() * 10 / 3.0;
    for (int g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        double left = 1e9, right = -1e9;
        for (const clsAreaSg& bar : layout.GroupBars[g]) {
            const int y = int(std::lround(bar.MiddleY() * 10));
            const int x = int(std::lround(bar.MiddleX() * 10));
            const QList<double> toLeft = RunCentres(image, true, y, x, x - int(bar.Width() * 10), Dark);
            const QList<double> toRight = RunCentres(image, true, y, x, x + int(bar.Width() * 10), Dark);
            ASSERT_FALSE(toLeft.isEmpty());
            ASSERT_FALSE(toRight.isEmpty());
            left = std::min(left, toLeft.first());
            right = std::max(right, toRight.first());
            // The fill starts in the group's colour at the bar's top.
            const QColor fill = image.pixelColor(int((bar.MiddleX() + bar.Width() / 4) * 10), int(bar.Top() * 10) + 5);
            EXPECT_TRUE(near(fill, groupColours[g], 40)) << fill.name().toStdString();
        }
        EXPECT_NEAR((left + right) / 2.0, layout.DataArea.Left() * 10 + slot * (g + 0.5), 1.0);
    }
}
