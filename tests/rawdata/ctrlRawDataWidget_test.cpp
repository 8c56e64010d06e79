// A raw-data graph in its window, driven offscreen with the mouse: the zoom
// menu a drawn box opens, answered through the pop-up seam, and screenshots.
#include "RawDataGraphTestSupport.h"
#include "rawdata/ctrlQGraphWidget.h"
#include "rawdata/ctrlRawDataWidget.h"
#include "support/PopupResponder.h"
#include "foundation/modTextLookups.h"
#include "support/ScopedLocale.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace sorvala;
using test::GraphCurve;

namespace {

// Fixture that imports one graph file, builds a raw-data model over its steps and shows it in a
// real window with deterministic graph clocks.
class RawDataGraphWidget : public test::RawDataGraphSession {
protected:
    // Three steps of a test, 2,000 samples each, in a window of 640 x 400.
    void Show(ctrlRawDataWidget& widget)
    {
        std::vector<GraphCurve> curves;
        for (qint32 k = 0; k < 3; ++k) {
            GraphCurve c;
            for (qint32 i = 0; i < 2000; ++i) {
                // f runs from 0 to 1, so X spans 2 to 42, and Y1 rises as f² from 0.5 to 1.5 +
                // 0.4·k with a ±0.05 ripple; for k = 2 the top is about 2.3.
                const float f = static_cast<float>(i) / 1999.0f;
                c.X.push_back(2.0f + 40.0f * f);
                c.Y1.push_back(0.5f + (1.0f + 0.4f * k) * f * f + 0.05f * std::sin(f * 60.0f + k));
            }
            curves.push_back(c);
        }
        const auto files = ImportFiles({{QStringLiteral("W"), test::GraphFile(curves)}});
        model = std::make_shared<clsRawData>();
        qint32 hRange = 0;
        // hRange is an out parameter that this setup does not use.
        model->AddDataSets(StepsOf(files), hRange, 0.0f, 0.0f);
        model->VarX(test::kGraphVarX);
        model->VarY1(0, test::kGraphVarY1);
        ctrlRawData& rd = widget.RawData();
        // Each clock returns 1, 2, 3, … on successive calls, so any timing inside the graphs does
        // not depend on the wall clock.
        rd.QGraphMain()->SetClock([t = 0.0]() mutable { return t += 1.0; });
        rd.QGraphOverview()->SetClock([t = 0.0]() mutable { return t += 1.0; });
        widget.resize(640, 400);
        widget.show();
        // The ranges are associated only after the window is exposed; the order that follows is
        // association, data change, enabling redraw and then refresh.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, 60000));
        rd.AssociateRanges(model, 0);
        rd.DataSetDataChanged();
        rd.AllowRedraw(true);
        rd.Refresh();
    }
};

} // namespace

TEST_F(RawDataGraphWidget, ABoxOpensTheZoomMenuAndZoomInZooms)
{
    // Pop-up menus are recorded and answered by the responder instead of blocking on user input.
    test::ScopedPopupResponder popups;
    ctrlRawDataWidget widget;
    Show(widget);
    ctrlRawData& rd = widget.RawData();
    ctrlQGraph& g = *rd.QGraphMain();
    ctrlQGraphWidget& plot = widget.MainWidget();
    // The main plot lies one pixel outside the window on every side.
    EXPECT_EQ(plot.geometry(), QRect(-1, -1, 642, 402));
    // The overview sits in the bottom-right corner at 224 x 140, so its origin is (416, 260).
    EXPECT_EQ(widget.OverviewWidget().geometry(), QRect(640 - 224, 400 - 140, 224, 140));
    EXPECT_FALSE(widget.OverviewWidget().isVisible());

    // The drawn box covers X 10–30 and Y1 0.6–2.2, well inside the curves' ranges.
    const QPoint a(g.XSngToXPx(10.0f), g.YSngToYPx(2.2f));
    const QPoint b(g.XSngToXPx(30.0f), g.YSngToYPx(0.6f));
    // Queues the answer the zoom menu will receive when it opens on release.
    popups->Expect(QStringLiteral("Zoom In"));
    QTest::mousePress(&plot, Qt::LeftButton, Qt::NoModifier, a);
    QTest::mouseMove(&plot, b);
    QTest::mouseRelease(&plot, Qt::LeftButton, Qt::NoModifier, b);
    ASSERT_EQ(popups->ShownMenus().size(), 1);
    const auto& menu = popups->ShownMenus()[0];
    EXPECT_EQ(menu.menuName, QStringLiteral("mnuZoom"));
    // The plot's origin is (-1, -1) in the window, so a release at plot point b maps to window
    // point b − (1, 1) before going global.
    EXPECT_EQ(menu.at, widget.mapToGlobal(b + QPoint(-1, -1)));
    const auto* zoomIn = menu.Find(QStringLiteral("mnuZoomIn"));
    ASSERT_NE(zoomIn, nullptr);
    EXPECT_TRUE(zoomIn->enabled);
    EXPECT_FALSE(menu.Find(QStringLiteral("mnuZoomToSelectedDataSet"))->enabled);
    EXPECT_FALSE(menu.Find(QStringLiteral("mnuFullScaleMode_All"))->visible);
    EXPECT_EQ(menu.Find(QStringLiteral("mnuZoomToggleScaleMode"))->text, QStringLiteral("Show Zoom Scale"));
    EXPECT_TRUE(menu.Find(QStringLiteral("mnuZoomSep1"))->separator);

    EXPECT_TRUE(model->UseZoom(0));
    // The 0.2 tolerance allows for pixel rounding in the converted box edges.
    EXPECT_NEAR(model->R_Current(0)->MinX(), 10.0f, 0.2f);
    EXPECT_NEAR(model->R_Current(0)->MaxX(), 30.0f, 0.2f);
    // The overview appears only once the graph is zoomed; before the box it was hidden.
    EXPECT_TRUE(widget.OverviewWidget().isVisible());

    // A right press on the zoomed graph offers the full scale; nothing chosen.
    popups->Expect(QString());
    const QPoint inside(g.XSngToXPx(15.0f), g.YSngToYPx(2.0f));
    QTest::mousePress(&plot, Qt::RightButton, Qt::NoModifier, inside);
    QTest::mouseRelease(&plot, Qt::RightButton, Qt::NoModifier, inside);
    ASSERT_EQ(popups->ShownMenus().size(), 2);
    EXPECT_EQ(popups->ShownMenus()[1].Find(QStringLiteral("mnuZoomToggleScaleMode"))->text,
              QStringLiteral("Show Full Scale"));
    // Both queued answers were consumed, one per shown menu.
    EXPECT_EQ(popups->Pending(), 0);
}

TEST_F(RawDataGraphWidget, Screenshots)
{
    // Runs once in the default language and once, for 1031, under a German locale, writing a
    // separate screenshot for each.
    for (qint32 language : {9, 1031}) {
        SCOPED_TRACE(language);
        std::unique_ptr<test::ScopedLocale> locale;
        if (language == 1031)
            locale = std::make_unique<test::ScopedLocale>(QLocale::German, QLocale::Germany);
        // The language is a process-wide global and is restored after the loop, so later tests see
        // the default.
        gCurrentLanguageId = language;
        ctrlRawDataWidget widget;
        Show(widget);
        ctrlRawData& rd = widget.RawData();
        model->ColourBy(1);
        model->SetupShowShadedData(true, -1.0f, -1.0f);
        model->HMin(0.01f);
        model->HMax(0.025f);
        // X is zoomed to 8–30 without the final flag; Y1 is then narrowed directly on the zoom
        // range before the refresh.
        rd.SetZoomRangeX(8.0f, 30.0f, false);
        // Y1 narrowed too, so that its labels carry decimals.
        model->R_Zoom(0)->MinY1(0.3f);
        model->R_Zoom(0)->MaxY1(1.3f);
        rd.Refresh();
        EXPECT_GT(rd.QGraphMain()->Y1Tick().Decimals, 0);
        // Highlights the selected data set at index 2 so the screenshot shows one emphasised
        // series.
        rd.HighlightSeries(model->CollDataSets_Selected()->Item(2)->UIDStr(), true, false);
        const QImage image = widget.grab().toImage();
        const QString name = language == 9 ? QStringLiteral("rawdata-graph.png") : QStringLiteral("rawdata-graph-de.png");
        EXPECT_TRUE(image.save(QDir(test::TestOutputDir()).filePath(name)));
        EXPECT_TRUE(widget.OverviewWidget().isVisible());
        const QString title = rd.QGraphMain()->XTitle();
        // The X title must equal the channel's type name with units in either language.
        EXPECT_EQ(title, DataStreamTypeNameWithUnits(test::kGraphVarX));
        if (language == 1031) {
            EXPECT_TRUE(rd.QGraphMain()->Y1Title().startsWith(QStringLiteral("Kraft")))
                << rd.QGraphMain()->Y1Title().toStdString();
        }
        // Clears the imported files so the next iteration's import starts from an empty session.
        App().DataFileList()->Master_ClearSession();
    }
    gCurrentLanguageId = 9;
}
