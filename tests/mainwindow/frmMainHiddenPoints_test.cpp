// What a graph does not show, the mouse does not find: the shear-cell graph's
// pre-shear point, once Manage Graph's "Pre-Shear Point" is unticked, gives no
// tool tip where it stood, is not selected by a click there and gets no object
// menu of its own, live and after the session is saved and opened again.
#include "GroupObjectsTestSupport.h"
#include "MainWindowTestSupport.h"

#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "datagroup/clsDataGroup.h"
#include "dialogs/GraphDialogsWidgets.h"
#include "dialogs/frmManageLineGraph.h"
#include "drawing/IPageObject.h"
#include "drawing/clsAreaSg.h"
#include "graph/IGraphDialogs.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphSetup.h"
#include "platform/KeyedTabStrip.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "support/PopupResponder.h"
#include "support/ShearCellFile.h"
#include "support/TestEnvironment.h"
#include "ui/frmToolTip.h"

#include <QApplication>
#include <QListWidget>
#include <QScopeGuard>
#include <QTest>

using namespace sorvala;

namespace {

using Env = test::StartedMainWindow;

// A shear-cell test whose last shear point (12 kPa) lies beyond its
// pre-shear (9 kPa): the pre-shear's place stays inside the plot when the
// graph no longer shows it.
QString WriteShearTest(const Env& env)
{
    QList<test::ShearStress> shears;
    for (const float sigma : {3.0F, 4.5F, 6.0F, 7.5F, 12.0F})
        shears.append({sigma, 1.0F + 0.5F * sigma});
    test::DataFileBuilder b = test::ShearCellTestFile(shears, {9.0F, 5.0F});
    b.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Shear Cell 9kPa.tzs");
    const QString path = env.dir.filePath(QStringLiteral("shear.tzb"));
    EXPECT_TRUE(b.WriteTo(path));
    return path;
}

// What the mouse met over one place of the graph: the object the pointer
// rests on and the tool tip it gave, what a left click there took (and the
// point it selected), and the object menu a right click opened there.
struct Met {
    qint32 Hover = 0;
    QString ToolTip;
    qint32 Pressed = 0;
    bool PointSelected = false;
    bool PointMenu = false;
};

} // namespace

TEST(frmMainHiddenPoints, APreShearPointTheGraphDoesNotShowIsFoundByNothing)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1100, 900);
    InstallWidgetGraphDialogs([main]() -> QWidget* { return main; });
    const auto noDialogs = qScopeGuard([] { SetGraphDialogs(nullptr); });
    const QString shear = WriteShearTest(env);
    ASSERT_TRUE(Env::Import({shear}));
    test::ScopedPopupResponder popups;

    ctrlGCanvasWidget& widget = *main->GCanvas();
    ctrlGCanvas& canvas = widget.Canvas();
    // The shear-cell group's graph, its tabs chosen as clicks choose them.
    const auto showGraph = [&]() -> clsGraph* {
        const std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(shear);
        if (!group)
            return nullptr;
        KeyedTabStrip& groups = *main->DataGroupTabs();
        groups.Select(groups.IndexOf(QStringLiteral("q") + QString::number(group->UID())));
        main->GraphTabs()->Select(test::ObjectOfKind(*group, clsDataGroupObject::TypeGraph) + 1);
        QApplication::processEvents();
        widget.repaint();
        return group->GetMainGraph();
    };
    // The pre-shear point of the graph's one series and its place on the
    // picture, in the picture's pixels.
    const auto preShearAt = [&](clsGraph& graph, std::shared_ptr<clsSeriesPoint>& found) {
        found.reset();
        for (const auto& series : graph.SeriesList().SeriesCollection())
            for (const auto& point : series->PointCollection())
                if (point->SeriesPointType() == clsSeriesPoint::TypePreShear)
                    found = point;
        if (!found)
            return QPoint();
        float sx = 0.0F;
        float sy = 0.0F;
        found->PointValue_XYOnScreen(canvas, sx, sy);
        const double perMm = widget.picDraw()->logicalDpiY() / 25.4;
        return QPointF(sx * perMm, sy * perMm).toPoint();
    };
    // The pointer comes from the plot's corner to the place and rests there;
    // then a left click, and a right click whose menu is closed unchosen.
    QWidget* picture = widget.picDraw();
    const auto meet = [&](const QPoint& at) {
        Met met;
        if (frmToolTip* tip = env.windows->ToolTip())
            tip->ToolTipHide();
        QTest::mouseMove(picture, QPoint(5, 5));
        QTest::mouseMove(picture, at);
        met.Hover = canvas.HoverObjectType();
        if (frmToolTip* tip = env.windows->ToolTip(); tip && tip->isVisible())
            met.ToolTip = tip->Text();
        // The point a press takes is held until the button is let go.
        QTest::mousePress(picture, Qt::LeftButton, Qt::NoModifier, at);
        met.Pressed = canvas.LastMouseDownObjectType();
        met.PointSelected = canvas.SeriesPoint() != nullptr;
        QTest::mouseRelease(picture, Qt::LeftButton, Qt::NoModifier, at);
        popups->Expect(QString());
        const qsizetype menus = popups->ShownMenus().size();
        QTest::mouseClick(picture, Qt::RightButton, Qt::NoModifier, at);
        // A point's own menu offers its single label.
        if (popups->ShownMenus().size() == menus + 1) {
            for (const char* caption : {"Show Single Point Label", "Hide Single Point Label"}) {
                const test::PopupResponder::Item* single = popups->ShownMenus().last().Find(QLatin1String(caption));
                met.PointMenu = met.PointMenu || (single && single->visible);
            }
        }
        return met;
    };
    const auto isPoint = [](qint32 type) {
        return type == PageObjectType::SeriesPoint || type == PageObjectType::SeriesSubPoint;
    };

    clsGraph* graph = showGraph();
    ASSERT_NE(graph, nullptr);
    std::shared_ptr<clsSeriesPoint> preShear;
    QPoint at = preShearAt(*graph, preShear);
    ASSERT_NE(preShear, nullptr);
    ASSERT_TRUE(preShear->PointPlot_Shown());
    // Shown, it is what the mouse meets there.
    const Met shown = meet(at);
    EXPECT_TRUE(isPoint(shown.Hover)) << shown.Hover;
    EXPECT_TRUE(shown.ToolTip.startsWith(QStringLiteral("Series Name:"))) << shown.ToolTip.toStdString();
    EXPECT_TRUE(isPoint(shown.Pressed)) << shown.Pressed;
    EXPECT_TRUE(shown.PointSelected);
    EXPECT_TRUE(shown.PointMenu);

    // Manage Graph from the graph's object menu: "Pre-Shear Point" unticked, OK.
    qint32 managed = 0;
    SetModalRunner([&](QDialog& dialog) {
        auto* form = dynamic_cast<frmManageLineGraph*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return 0;
        ++managed;
        const QList<QListWidgetItem*> items =
            form->PlottingList()->findItems(QStringLiteral("Pre-Shear Point"), Qt::MatchExactly);
        EXPECT_EQ(items.size(), 1);
        if (items.size() == 1)
            items.first()->setCheckState(Qt::Unchecked);
        form->OKButton()->click();
        return dialog.result();
    });
    const QRect plot = picture->rect();
    popups->Expect(QStringLiteral("Manage Graph"));
    QTest::mouseClick(picture, Qt::RightButton, Qt::NoModifier, QPoint(plot.width() / 2, plot.height() / 2));
    SetModalRunner({});
    ASSERT_EQ(managed, 1);

    for (const char* when : {"live", "opened again"}) {
        SCOPED_TRACE(when);
        if (QLatin1String(when) != QLatin1String("live")) {
            test::OpenAfresh(main, QDir(env.dir.path()));
            graph = showGraph();
            ASSERT_NE(graph, nullptr);
        }
        widget.repaint();
        at = preShearAt(*graph, preShear);
        ASSERT_NE(preShear, nullptr);
        // Its place lies inside the plot, where the mouse asks the series.
        ASSERT_TRUE(graph->GraphSetup()->DataArea()->PointInArea(graph->GraphToPageX(preShear->XValue_Shifted()),
                                                                 graph->GraphToPageY(preShear->YValue_Shifted(), true)));
        // Plotted nowhere, though it has its place.
        EXPECT_FALSE(preShear->PointPlot_Visible());
        EXPECT_TRUE(preShear->PointPlot_Available());
        const Met hidden = meet(at);
        EXPECT_TRUE(main->grab().save(test::TestOutputDir() + QStringLiteral("/hidden-pre-shear-%1.png")
                                                             .arg(QString::fromLatin1(when).section(u' ', 0, 0))));
        EXPECT_FALSE(isPoint(hidden.Hover)) << hidden.Hover;
        EXPECT_FALSE(hidden.ToolTip.startsWith(QStringLiteral("Series Name:"))) << hidden.ToolTip.toStdString();
        EXPECT_FALSE(isPoint(hidden.Pressed)) << hidden.Pressed;
        EXPECT_FALSE(hidden.PointSelected);
        EXPECT_FALSE(hidden.PointMenu);
    }
}
