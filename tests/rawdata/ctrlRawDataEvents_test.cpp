// One raw-data graph's interaction without a window: the step under the mouse
// (against the plain walk over every segment), the highlight, the tool tips,
// the menus through a fake window, panning and the T key.
#include "RawDataGraphTestSupport.h"
#include "drawing/modCanvas.h"
#include "foundation/modGeneral.h"
#include "settings/clsApplicationOptions.h"
#include "support/ScopedLocale.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace sorvala;
using test::GraphCurve;
using test::Line;

namespace {

class RawDataGraphEvents : public test::RawDataGraphSession {
protected:
    // The tag found at a point given in data units.
    QString TagAt(float x, float y1, float y2 = 0.0f)
    {
        std::shared_ptr<clsDataSet> ds;
        QString tag;
        graph->FindSeriesAtPoint(x, y1, y2, ds, tag);
        return tag;
    }
    // Moves the mouse over the main plot to a pixel (no button held).
    void MoveTo(int x, int y) { graph->QGraphMain()->picGraph_MouseMove(0, 0, static_cast<float>(x), static_cast<float>(y)); }
};

// Every segment of every ticked step in order, as the plain walk tests them.
QString PlainWalk(const clsRawData& model, const ctrlQGraph& g, bool secondary, float x, float y1, float y2)
{
    const float tolX = g.XPxToXSngDist(3);
    const float tolY1 = g.YPxToYSngDist(3, true);
    const float tolY2 = g.YPxToYSngDist(3, false);
    const auto between = [](float v, float a, float b, float t) {
        return std::min(a, b) - t <= v && v <= std::max(a, b) + t;
    };
    for (const auto& ds : *model.CollDataSets_Selected()) {
        const auto xs = ds->DataStream(model.VarX());
        const auto a = ds->DataStream(model.VarY1(0));
        const auto b = secondary ? ds->DataStream(model.VarY2(0)) : nullptr;
        if (!(xs->MinValRaw() <= x && x <= xs->MaxValRaw()))
            continue;
        if (!(a->MinValRaw() <= y1 && y1 <= a->MaxValRaw()) && !(b && b->MinValRaw() <= y2 && y2 <= b->MaxValRaw()))
            continue;
        for (qint32 i = 0; i + 1 < xs->DataCount(); ++i) {
            const float x1 = xs->DataRaw(i), x2 = xs->DataRaw(i + 1);
            if (!between(x, x1, x2, tolX))
                continue;
            float d = 1000.0f;
            if (between(y1, a->DataRaw(i), a->DataRaw(i + 1), tolY1))
                d = g.DistanceToRawDataSegment(x, y1, x1, a->DataRaw(i), x2, a->DataRaw(i + 1), true);
            else if (b && between(y2, b->DataRaw(i), b->DataRaw(i + 1), tolY2))
                d = g.DistanceToRawDataSegment(x, y2, x1, b->DataRaw(i), x2, b->DataRaw(i + 1), false);
            if (d < 3.0f)
                return ds->UIDStr();
        }
    }
    return QString();
}

} // namespace

TEST_F(RawDataGraphEvents, TheFirstStepWithinThreePixelsAndInsideItsBounds)
{
    GraphCurve peak;
    peak.X = {0.0f, 5.0f, 10.0f};
    peak.Y1 = {0.0f, 8.0f, 0.0f};
    GraphCurve steps;
    steps.X = {0.0f, 7.0f, 7.0f, 10.0f};
    steps.Y1 = {0.0f, 0.0f, 9.0f, 9.0f};
    Build({Line(50, 0.0f, 0.0f, 10.0f, 10.0f), Line(50, 0.0f, 10.0f, 10.0f, 0.0f), peak, steps});
    const ctrlQGraph& g = *graph->QGraphMain();
    const float px = g.YPxToYSngDist(1, true);
    // Crossing curves: the earlier step.
    EXPECT_EQ(TagAt(5.0f, 5.0f), Step(1)->UIDStr());
    EXPECT_EQ(TagAt(2.0f, 8.0f), Step(2)->UIDStr());
    // 2 px above the highest sample of the peak: outside its bounds, no tolerance.
    EXPECT_EQ(TagAt(5.0f, 8.0f + 2.0f * px), QString());
    EXPECT_EQ(TagAt(5.0f, 8.0f - 1.0f * px), Step(3)->UIDStr());
    // Inside the step curve's bounds, 4 px above its lower run: nothing; 2 px: found.
    EXPECT_EQ(TagAt(1.5f, 4.0f * px), QString());
    EXPECT_EQ(TagAt(1.5f, 2.0f * px), Step(4)->UIDStr());
    // A step whose file let go of its streams adds nothing.
    model->TickNone();
    EXPECT_EQ(TagAt(5.0f, 5.0f), QString());
}

TEST_F(RawDataGraphEvents, TheFoundStepIsThatOfThePlainWalk)
{
    std::mt19937 rng(7);
    std::normal_distribution<float> noise(0.0f, 0.4f);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    const qint32 n = 9000;
    GraphCurve rising, falling, wandering;
    float walk = 5.0f;
    for (qint32 i = 0; i < n; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(n - 1);
        rising.X.push_back(10.0f * f);
        rising.Y1.push_back(3.0f + 2.0f * std::sin(f * 20.0f) + noise(rng));
        rising.Y2.push_back(1.0f + f + noise(rng) * 0.1f);
        falling.X.push_back(10.0f - 10.0f * f);
        falling.Y1.push_back(6.0f + noise(rng));
        falling.Y2.push_back(2.0f * f);
        walk = std::clamp(walk + noise(rng) * 0.05f, 0.0f, 10.0f);
        wandering.X.push_back(walk);
        wandering.Y1.push_back(8.0f * f + noise(rng) * 0.2f);
        wandering.Y2.push_back(0.5f);
    }
    // Full scale, and a window of a fifth, where the line the plot keeps holds
    // only the ends of the runs far beyond its sides (probes there walk the
    // samples).
    struct Window {
        bool secondary;
        bool zoomed;
    };
    for (const Window w : {Window{false, false}, Window{true, false}, Window{false, true}, Window{true, true}}) {
        const bool secondary = w.secondary;
        const bool zoomed = w.zoomed;
        SCOPED_TRACE(std::string(secondary ? "with Y2" : "Y1 only") + (zoomed ? ", zoomed" : ""));
        Build({rising, falling, wandering}, secondary);
        if (zoomed)
            graph->SetZoomRangeX(4.0f, 6.0f, false);
        const ctrlQGraph& g = *graph->QGraphMain();
        // The dense curves whose X runs one way are measured on the line the plot drew.
        for (qint32 k : {1, 2})
            ASSERT_NE(g.KeptLinePoints(*Step(k)->DataStream(model->VarX()), *Step(k)->DataStream(model->VarY1(0)), 0,
                                       n - 1, true),
                      nullptr);
        qint32 hits = 0;
        for (qint32 k = 0; k < 400; ++k) {
            // Half the probes at samples of a curve, half anywhere.
            float x = 10.0f * uniform(rng);
            float y1 = 10.0f * uniform(rng) - 1.0f;
            float y2 = 2.0f * uniform(rng);
            if (k % 2 == 0) {
                const GraphCurve& c = k % 3 == 0 ? rising : (k % 3 == 1 ? falling : wandering);
                const size_t i = static_cast<size_t>(uniform(rng) * (n - 1));
                x = c.X[i] + g.XPxToXSngDist(1) * (uniform(rng) - 0.5f);
                y1 = c.Y1[i] + g.YPxToYSngDist(4, true) * (uniform(rng) - 0.5f);
                y2 = c.Y2[i];
            }
            const QString want = PlainWalk(*model, g, secondary, x, y1, y2);
            hits += !want.isEmpty();
            ASSERT_EQ(TagAt(x, y1, y2), want) << "probe " << k << " at " << x << ", " << y1 << ", " << y2;
        }
        EXPECT_GT(hits, 50);
        App().DataFileList()->Master_ClearSession();
    }
}

TEST_F(RawDataGraphEvents, HighlightDrawsOnceRestoresAndZooms)
{
    Build({Line(30, 1.0f, 1.0f, 9.0f, 9.0f), Line(30, 1.0f, 9.0f, 9.0f, 1.0f)});
    ctrlQGraph& g = *graph->QGraphMain();
    const QImage plain = graph->picBox().copy();
    const QString tag = Step(1)->UIDStr();
    const qint32 made = g.ReducedLinesMade();
    graph->HighlightSeries(tag, true, false);
    EXPECT_EQ(graph->CurrentSeriesTag(), tag);
    // The halo and the line come from the line kept from the redraw.
    EXPECT_EQ(g.ReducedLinesMade(), made);
    const QImage lit = graph->picBox().copy();
    EXPECT_NE(lit, plain);
    // A mark drawn over the highlight stays when the same tag comes again.
    g.Draw_Line(2.0f, 8.0f, 3.0f, 8.0f, true, ColourSetAlpha(0x00FF00, 255), 3.0f, 0);
    g.GDI_Close();
    const QImage marked = graph->picBox().copy();
    graph->HighlightSeries(tag, true, false);
    EXPECT_EQ(graph->picBox(), marked);
    // An empty tag restores the kept picture.
    graph->HighlightSeries(QString(), true, false);
    EXPECT_EQ(graph->picBox(), plain);
    // Zooming without a line.
    graph->HighlightSeries(Step(2)->UIDStr(), false, true);
    EXPECT_TRUE(model->UseZoom(0));
    EXPECT_EQ(model->R_Zoom(0)->MinY1(), 1.0f);
    EXPECT_EQ(model->R_Zoom(0)->MaxY1(), 9.0f);
    EXPECT_EQ(graph->picBox(), g.PersistentPicture());
    // A tag of no ticked step hides the tool tip and draws nothing.
    windows->calls.clear();
    const QImage before = graph->picBox().copy();
    graph->HighlightSeries(QStringLiteral("no such step"), true, false);
    EXPECT_EQ(windows->calls, QStringList{QStringLiteral("ToolTipHide")});
    EXPECT_EQ(graph->picBox(), before);
}

TEST_F(RawDataGraphEvents, ToolTipTextsByteForByte)
{
    test::ScopedLocale cLocale{QLocale::c()};
    Build({Line(4, 1.0f, 1.0f, 4.0f, 4.0f)});
    const auto ds = Step(1);
    const QString stepText = QStringLiteral("Data Set:\t") + ds->Description_List() + QStringLiteral("\r\n")
                             + QStringLiteral("Material / Batch:\t") + ds->SeriesID(10, QString())
                             + QStringLiteral("\r\nParameters:\t") + ds->Description_Parameters()
                             + QStringLiteral("\r\nFile Name: \tG.tzb\r\nSample Count:\t4");
    EXPECT_EQ(graph->DataSetToolTipText(*ds), stepText);

    // The cursor text from the last mouse position: 2 decimals, halves to even.
    ctrlQGraph& g = *graph->QGraphMain();
    float x = 1.125f, y1 = 0.375f, y2 = -2.5f;
    qint32 X = 10, Y = 20;
    emit g.MouseClick(x, y1, y2, X, Y);
    EXPECT_EQ(graph->CursorToolTipText(), QStringLiteral("X: \t1.12\r\nY: \t0.38"));
    graph->SetBasicConfig(true);
    EXPECT_EQ(graph->CursorToolTipText(), QStringLiteral("X: \t1.12\r\nY1:\t0.38\r\nY2: \t-2.50"));
    graph->SetBasicConfig(false);

    // The measured span: X, Y1 and, with Y2 on and different, Y2.
    model->VarX(3);
    const QString span = QStringLiteral("Height:\t2.50 mm\t(1.00\tto\t3.50 mm)\r\nForce:\t20.0 N\t(-5.00\tto\t15.0 N)");
    EXPECT_EQ(graph->SpanToolTipText(1.0f, 3.5f, -5.0f, 15.0f, -5.0f, 15.0f), span);
    model->SecondaryY(true);
    EXPECT_EQ(graph->SpanToolTipText(1.0f, 3.5f, -5.0f, 15.0f, -5.0f, 15.0f), span);
    EXPECT_EQ(graph->SpanToolTipText(1.0f, 3.5f, -5.0f, 15.0f, 0.0f, 0.5f),
              span + QStringLiteral("\r\nTip Speed:\t0.500 mm/s\t(0\tto\t0.500 mm/s)"));
    EXPECT_EQ(graph->HRangeToolTipText(2.0f, 5.0f), QStringLiteral("Range: 2.00 to 5.00 mm\t"));

    // Shown through the plot's events; the same text twice is shown once.
    windows->calls.clear();
    float a = 1.0f, b = 3.5f, c = -5.0f, d = 15.0f, e = -5.0f, f = 15.0f;
    emit g.ZoomDragged(a, b, c, d, e, f);
    emit g.ZoomDragged(a, b, c, d, e, f);
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown()[0].startsWith(QStringLiteral("ToolTipShow ") + span + QStringLiteral(" ")));
    float lo = 2.0f, hi = 5.0f;
    emit g.HRangesChanged(lo, hi);
    EXPECT_EQ(model->HMin(), 2.0f);
    EXPECT_EQ(model->HMax(), 5.0f);
    ASSERT_EQ(Shown().size(), 2);
    EXPECT_TRUE(Shown()[1].startsWith(QStringLiteral("ToolTipShow Range: 2.00 to 5.00 mm\t ")));
}

TEST_F(RawDataGraphEvents, GermanToolTipsTakeTheUsersSeparator)
{
    test::ScopedLocale de(QLocale::German, QLocale::Germany);
    Build({Line(4, 1.0f, 1.0f, 4.0f, 4.0f)});
    float x = 1.125f, y1 = 0.375f, y2 = 0.0f;
    qint32 X = 10, Y = 20;
    emit graph->QGraphMain()->MouseClick(x, y1, y2, X, Y);
    EXPECT_EQ(graph->CursorToolTipText(), QStringLiteral("X: \t1,12\r\nY: \t0,38"));
}

TEST_F(RawDataGraphEvents, TheMouseFindsHighlightsAndReports)
{
    Build({Line(30, 1.0f, 1.0f, 9.0f, 9.0f)});
    ctrlQGraph& g = *graph->QGraphMain();
    const auto& highlighted = events.Highlights;
    const QPoint on(g.XSngToXPx(5.0f), g.YSngToYPx(5.0f));
    MoveTo(on.x(), on.y());
    ASSERT_EQ(highlighted.size(), 1);
    EXPECT_EQ(highlighted[0].Tag, Step(1)->UIDStr());
    EXPECT_EQ(highlighted[0].X, static_cast<float>(on.x()));
    EXPECT_EQ(highlighted[0].Click, 0);
    EXPECT_EQ(events.Moves, 1);
    // The same pixel again raises nothing.
    MoveTo(on.x(), on.y());
    EXPECT_EQ(highlighted.size(), 1);
    EXPECT_EQ(events.Moves, 1);
    MoveTo(on.x(), on.y() - 30);
    EXPECT_EQ(highlighted[1].Tag, QString());
    // A double click on the curve asks to zoom to it.
    g.picGraph_MouseMove(0, 0, static_cast<float>(on.x()), static_cast<float>(on.y()));
    g.picGraph_DblClick();
    EXPECT_EQ(highlighted.last().Click, 2);

    // The host answers by highlighting: with the T key held the step's tool tip shows.
    g.WindowMouseMove();
    ASSERT_TRUE(graph->MouseOver());
    keys->Down.insert(ctrlRawData::kToolTipKey);
    windows->calls.clear();
    graph->HighlightSeries(Step(1)->UIDStr(), true, false);
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown()[0].startsWith(QStringLiteral("ToolTipShow Data Set:\t")));
    // The same step again follows the cursor.
    graph->HighlightSeries(Step(1)->UIDStr(), true, false);
    EXPECT_TRUE(Shown().last().startsWith(QStringLiteral("ToolTipMove ")));
    // No step under the mouse with T held: the cursor tool tip.
    graph->HighlightSeries(QString(), true, false);
    EXPECT_TRUE(Shown().last().startsWith(QStringLiteral("ToolTipShow X: \t")));
    keys->Down.clear();
    graph->HighlightSeries(QString(), true, false);
    EXPECT_EQ(windows->calls.last(), QStringLiteral("ToolTipHide"));
}

TEST_F(RawDataGraphEvents, HoldingTAsksForTheToolTipOnce)
{
    Build({Line(30, 1.0f, 1.0f, 9.0f, 9.0f)});
    const auto& requests = events.ToolTipRequests;
    graph->ShowToolTip(Step(1)->UIDStr());
    graph->KeyDown(ctrlRawData::kToolTipKey);
    graph->KeyDown(ctrlRawData::kToolTipKey);
    graph->KeyDown(ctrlRawData::kToolTipKey);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0], Step(1)->UIDStr());
    graph->KeyUp(ctrlRawData::kToolTipKey);
    graph->KeyDown(ctrlRawData::kToolTipKey);
    EXPECT_EQ(requests.size(), 2);
    // Another key latches too; the focus loss clears the latch.
    graph->FocusLost();
    graph->KeyDown(65);
    graph->KeyDown(ctrlRawData::kToolTipKey);
    EXPECT_EQ(requests.size(), 2);
}

TEST_F(RawDataGraphEvents, TheZoomMenuAndItsChoices)
{
    Build({Line(30, 1.0f, 1.0f, 9.0f, 9.0f)});
    ctrlQGraph& g = *graph->QGraphMain();
    // Unzoomed, nothing highlighted, no box: no menu.
    const QPoint off(g.XSngToXPx(2.0f), g.YSngToYPx(8.0f));
    g.picGraph_MouseDown(2, 0, static_cast<float>(off.x()), static_cast<float>(off.y()));
    g.picGraph_MouseUp(2, 0, static_cast<float>(off.x()), static_cast<float>(off.y()));
    EXPECT_TRUE(view.Menus.isEmpty());

    // A zoom box: the menu with Zoom In and Cancel enabled; Zoom In shows the box.
    const QPoint a(g.XSngToXPx(2.0f), g.YSngToYPx(7.0f));
    const QPoint b(g.XSngToXPx(6.0f), g.YSngToYPx(3.0f));
    view.Answers << QStringLiteral("mnuZoomIn");
    g.picGraph_MouseDown(1, 0, static_cast<float>(a.x()), static_cast<float>(a.y()));
    g.picGraph_MouseMove(1, 0, static_cast<float>(b.x()), static_cast<float>(b.y()));
    g.picGraph_MouseUp(1, 0, static_cast<float>(b.x()), static_cast<float>(b.y()));
    ASSERT_EQ(view.Menus.size(), 1);
    const RawDataMenu& menu = view.Menus[0];
    QStringList names;
    for (const RawDataMenuItem& i : menu.Items)
        names << i.Name;
    EXPECT_EQ(names, (QStringList{"mnuZoomIn", "mnuZoomOut", "mnuZoomToggleScaleMode", "mnuFullScaleMode_All",
                                  "mnuZoomSep1", "mnuZoomToSelectedDataSet", "mnuZoomSep2", "mnuZoomCancel"}));
    EXPECT_TRUE(menu.Find(QStringLiteral("mnuZoomIn"))->Enabled);
    EXPECT_TRUE(menu.Find(QStringLiteral("mnuZoomCancel"))->Enabled);
    EXPECT_FALSE(menu.Find(QStringLiteral("mnuZoomToSelectedDataSet"))->Enabled);
    EXPECT_FALSE(menu.Find(QStringLiteral("mnuFullScaleMode_All"))->Visible);
    EXPECT_EQ(menu.Find(QStringLiteral("mnuZoomToggleScaleMode"))->Caption, QStringLiteral("Show Zoom Scale"));
    EXPECT_TRUE(menu.Find(QStringLiteral("mnuZoomToggleScaleMode"))->Enabled);
    EXPECT_TRUE(model->UseZoom(0));
    EXPECT_NEAR(model->R_Current(0)->MinX(), 2.0f, 0.05f);
    EXPECT_NEAR(model->R_Current(0)->MaxX(), 6.0f, 0.05f);

    // Zoomed: a right press offers "Show Full Scale", Zoom In and Cancel greyed;
    // the sibling count shows the all-graphs item from 2 on.
    const QPoint inside(g.XSngToXPx(2.5f), g.YSngToYPx(6.5f));
    for (qint32 siblings : {0, 1, 2}) {
        SCOPED_TRACE(siblings);
        graph->SiblingGraphCount(siblings);
        view.Answers << QString();
        g.picGraph_MouseDown(2, 0, static_cast<float>(inside.x()), static_cast<float>(inside.y()));
        g.picGraph_MouseUp(2, 0, static_cast<float>(inside.x()), static_cast<float>(inside.y()));
        const RawDataMenu& shown = view.Menus.last();
        EXPECT_EQ(shown.Find(QStringLiteral("mnuZoomToggleScaleMode"))->Caption, QStringLiteral("Show Full Scale"));
        EXPECT_FALSE(shown.Find(QStringLiteral("mnuZoomIn"))->Enabled);
        EXPECT_FALSE(shown.Find(QStringLiteral("mnuZoomCancel"))->Enabled);
        EXPECT_EQ(shown.Find(QStringLiteral("mnuFullScaleMode_All"))->Visible, siblings >= 2);
    }
    view.Answers << QStringLiteral("mnuFullScaleMode_All");
    g.picGraph_MouseDown(2, 0, static_cast<float>(inside.x()), static_cast<float>(inside.y()));
    EXPECT_EQ(events.FullScale, 1);
    // The scale toggle shows the full scale, the zoom target kept.
    view.Answers << QStringLiteral("mnuZoomToggleScaleMode");
    g.picGraph_MouseDown(2, 0, static_cast<float>(inside.x()), static_cast<float>(inside.y()));
    EXPECT_FALSE(model->UseZoom(0));
    EXPECT_TRUE(model->R_Zoom(0)->IsSet());
    // Zoom Out widens the target about its centre.
    view.Answers << QStringLiteral("mnuZoomToggleScaleMode") << QStringLiteral("mnuZoomOut");
    g.picGraph_MouseDown(2, 0, static_cast<float>(inside.x()), static_cast<float>(inside.y()));
    g.picGraph_MouseDown(2, 0, static_cast<float>(inside.x()), static_cast<float>(inside.y()));
    EXPECT_TRUE(model->UseZoom(0));
    EXPECT_LT(model->R_Current(0)->MinX(), 1.5f);
    // With a step under the mouse, "Zoom to Data Set" asks the host.
    auto& highlighted = events.Highlights;
    highlighted.clear();
    graph->ShowToolTip(Step(1)->UIDStr());
    view.Answers << QString() << QStringLiteral("mnuZoomToSelectedDataSet");
    const QPoint on(g.XSngToXPx(5.0f), g.YSngToYPx(5.0f));
    g.picGraph_MouseDown(2, 0, static_cast<float>(on.x()), static_cast<float>(on.y()));
    ASSERT_EQ(highlighted.size(), 1);
    EXPECT_EQ(highlighted[0].Tag, Step(1)->UIDStr());
    EXPECT_EQ(highlighted[0].Click, 1);
    g.picGraph_MouseDown(2, 0, static_cast<float>(on.x()), static_cast<float>(on.y()));
    ASSERT_EQ(highlighted.size(), 3);
    EXPECT_EQ(highlighted[2].Click, 2);
}

TEST_F(RawDataGraphEvents, AxisMenusListCommonOtherAndCurrentVariables)
{
    Build({Line(30, 1.0f, 1.0f, 9.0f, 9.0f)});
    // Two common X variables, the current one not common, three others.
    auto list = model->VariableListX();
    list->Clear();
    const auto add = [&](const QString& text, qint32 id, bool common) {
        qint32 position = 0;
        list->AddStr(text, false, position, common, id);
    };
    add(QStringLiteral("Time"), 0, true);
    add(QStringLiteral("Height"), 3, true);
    add(QStringLiteral("Angle"), 2, false);
    add(QStringLiteral("Force"), 4, false);
    add(QStringLiteral("Torque"), 5, false);
    graph->FillAxisVariableMenus();
    const RawDataMenu& x = graph->XAxisMenu();
    EXPECT_EQ(x.Find(QStringLiteral("mnuXAxisItem"), 0)->Caption, QStringLiteral("Time"));
    EXPECT_EQ(x.Find(QStringLiteral("mnuXAxisItem"), 1)->Caption, QStringLiteral("Height"));
    EXPECT_EQ(x.Find(QStringLiteral("mnuXAxisItem"), 2), nullptr);
    const RawDataMenuItem* extra = x.Find(QStringLiteral("mnuXAxisOtherItemSelected"));
    EXPECT_TRUE(extra->Visible);
    EXPECT_TRUE(extra->Checked);
    EXPECT_EQ(extra->Caption, QStringLiteral("Angle"));
    const RawDataMenuItem* other = x.Find(QStringLiteral("mnuXAxisOther"));
    ASSERT_EQ(other->Items.size(), 2u);
    EXPECT_EQ(other->Items[0].Caption, QStringLiteral("Force"));
    EXPECT_EQ(other->Items[1].Tag, 5);
    EXPECT_EQ(other->Caption, QStringLiteral("Other Items"));

    // No common variable: the first main item keeps its caption.
    for (qint32 k = 0; k < list->count(); ++k)
        list->StrListItem(k)->Selected(false);
    graph->FillAxisVariableMenus();
    EXPECT_EQ(graph->XAxisMenu().Find(QStringLiteral("mnuXAxisItem"), 0)->Caption, QStringLiteral("Time"));
    EXPECT_EQ(graph->XAxisMenu().Find(QStringLiteral("mnuXAxisItem"), 1), nullptr);
    for (qint32 k = 0; k < 2; ++k)
        list->StrListItem(k)->Selected(true);
    graph->FillAxisVariableMenus();

    // Choices through a title click: the checked variable changes nothing; an X
    // choice raises the event without drawing; a Y1 choice draws, then raises.
    ctrlQGraph& g = *graph->QGraphMain();
    QSignalSpy drawn(&g, &ctrlQGraph::GraphDrawn);
    const auto& xChanged = events.XChanged;
    const auto& y1Changed = events.Y1Changed;
    qint16 button = 1, shift = 0;
    view.Answers << QStringLiteral("mnuXAxisOtherItemSelected");
    emit g.TitleClickX(button, shift);
    EXPECT_EQ(xChanged.size(), 0);
    view.Answers << QStringLiteral("mnuXAxisItem(1)");
    emit g.TitleClickX(button, shift);
    ASSERT_EQ(xChanged.size(), 1);
    EXPECT_EQ(xChanged[0], 3);
    EXPECT_EQ(model->VarX(), 3);
    EXPECT_EQ(drawn.count(), 0);
    EXPECT_TRUE(graph->XAxisMenu().Find(QStringLiteral("mnuXAxisItem"), 1)->Checked);

    qint32 drawnBeforeY1 = -1;
    QObject::connect(graph.get(), &ctrlRawData::Y1ValueVariableChanged,
                     [&](qint32&) { drawnBeforeY1 = static_cast<qint32>(drawn.count()); });
    model->VariableListY()->Clear();
    qint32 position = 0;
    model->VariableListY()->AddStr(QStringLiteral("Force"), false, position, true, test::kGraphVarY1);
    model->VariableListY()->AddStr(QStringLiteral("Angle"), false, position, true, test::kGraphVarX);
    graph->FillAxisVariableMenus();
    view.Answers << QStringLiteral("mnuY1AxisItem(1)");
    emit g.TitleClickY1(button, shift);
    ASSERT_EQ(y1Changed.size(), 1);
    EXPECT_EQ(y1Changed[0], test::kGraphVarX);
    EXPECT_EQ(drawnBeforeY1, 1);
    EXPECT_FALSE(model->UseZoom(0));
    // Not allowed: no menu at all.
    graph->AllowAxisVariableChange(false);
    const qsizetype menus = view.Menus.size();
    emit g.TitleClickY1(button, shift);
    EXPECT_EQ(view.Menus.size(), menus);
}

TEST_F(RawDataGraphEvents, PanningAndDraggingTheOverviewWindow)
{
    Build({[] {
        GraphCurve c = Line(30, 0.0f, 0.0f, 10.0f, 10.0f);
        c.Y2.clear();
        for (float y : c.Y1)
            c.Y2.push_back(y * 10.0f);
        return c;
    }()}, true);
    const auto zoom = model->R_Zoom(0);
    zoom->MinX(2.0f);
    zoom->MaxX(4.0f);
    zoom->MinY1(2.0f);
    zoom->MaxY1(4.0f);
    zoom->MinY2(20.0f);
    zoom->MaxY2(40.0f);
    zoom->IsSet(true);
    model->UseZoom(0, true);
    graph->Refresh();
    ctrlQGraph& g = *graph->QGraphMain();
    // The content follows the mouse: X and Y1 move back, Y2 stays.
    float sx = 3.0f, ex = 2.0f, sy = 3.0f, ey = 2.5f;
    emit g.CanvasDragged(sx, ex, sy, ey);
    EXPECT_EQ(zoom->MinX(), 3.0f);
    EXPECT_EQ(zoom->MaxX(), 5.0f);
    EXPECT_EQ(zoom->MinY1(), 2.5f);
    EXPECT_EQ(zoom->MaxY1(), 4.5f);
    EXPECT_EQ(zoom->MinY2(), 20.0f);
    // Beyond the full scale it slides back inside, keeping its size.
    sx = 0.0f;
    ex = 8.0f;
    sy = ey = 0.0f;
    emit g.CanvasDragged(sx, ex, sy, ey);
    EXPECT_EQ(zoom->MinX(), 0.0f);
    EXPECT_EQ(zoom->MaxX(), 2.0f);

    // The overview's window dragged: Y2 by the same share of its full scale.
    float dx = 1.0f, dy = 1.0f;
    emit graph->QGraphOverview()->GraphHighlightMoved(dx, dy);
    EXPECT_EQ(zoom->MinX(), 1.0f);
    EXPECT_EQ(zoom->MinY1(), 3.5f);
    EXPECT_EQ(zoom->MinY2(), 30.0f);
    EXPECT_EQ(zoom->MaxY2(), 50.0f);

    // Unzoomed, a pan does nothing.
    model->UseZoom(0, false);
    sx = 0.0f;
    ex = 1.0f;
    emit g.CanvasDragged(sx, ex, sy, ey);
    EXPECT_EQ(zoom->MinX(), 1.0f);
}
