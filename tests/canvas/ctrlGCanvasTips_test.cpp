// The page canvas's wheel, entering and leaving, the M and D keys, the
// information label and the tool-tip texts of the item under the pointer.
#include "CanvasMouseTestSupport.h"

#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"
#include "graph/clsGraphLegend.h"
#include "graph/clsGraphText.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "support/CanvasTestSupport.h"
#include "support/ScopedLocale.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"

#include <gtest/gtest.h>

using namespace sorvala;
using test::MouseScene;

namespace {

class CanvasTipsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLanguageStrings();
        gCurrentLanguageId = 9;
        windows->ToolTipCreate();
        windows->calls.clear();
        App().SetWindows(windows);
    }
    void TearDown() override { App().SetWindows(nullptr); }

    // The tool-tip window's calls, without the hides.
    QStringList Shown() const
    {
        QStringList shown;
        for (const QString& call : windows->calls)
            if (call != QStringLiteral("ToolTipHide"))
                shown << call;
        return shown;
    }

    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
    std::shared_ptr<test::CanvasWindows> windows = std::make_shared<test::CanvasWindows>();
};

} // namespace

TEST_F(CanvasTipsTest, WheelTurnsCountWholeNotchesAndKeepTheRest)
{
    struct Case {
        const char* what;
        std::vector<qint32> deltas;
        QStringList scrolls;
    };
    const Case cases[] = {
        {"one forward", {120}, {"MouseScroll 1 0"}},
        {"one back", {-120}, {"MouseScroll -1 0"}},
        {"two at once", {240}, {"MouseScroll 2 0"}},
        {"two halves", {60, 60}, {"MouseScroll 1 0"}},
        {"a fine wheel", {40, 40, 40, 40}, {"MouseScroll 1 0"}},
        {"back and forth", {60, -60, 100}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MouseScene s;
        for (qint32 delta : c.deltas)
            s.canvas.PictureMessage(522, delta, 0);
        EXPECT_EQ(s.events, c.scrolls);
        // Nothing selected: the page is still drawn once per turn that made a notch.
        EXPECT_EQ(s.shown->Updates, c.scrolls.size());
    }
    // The selected objects hear every notch; the buttons come as their code.
    MouseScene s;
    auto a = s.Add("A", clsAreaSg(10, 10, 20, 10));
    auto b = s.Add("B", clsAreaSg(40, 10, 20, 10));
    s.Select({b, a});
    s.canvas.HandleMouseWheel(-240, 12);
    EXPECT_EQ(s.log, (QStringList{"MouseScroll B -2", "MouseScroll A -2", "UpdateScreen"}));
    EXPECT_EQ(s.events, QStringList{"MouseScroll -2 12"});
}

TEST_F(CanvasTipsTest, AWheelWithoutAGraphDoesNothing)
{
    MouseScene s;
    std::shared_ptr<clsGraph> none;
    s.canvas.LinkDataGroupObject(nullptr, none);
    s.canvas.HandleMouseWheel(120, 0);
    EXPECT_TRUE(s.events.isEmpty());
    EXPECT_EQ(s.shown->Updates, 0);
}

TEST_F(CanvasTipsTest, EnterAndLeaveFollowTheTracking)
{
    struct Case {
        bool tracking;
        QStringList events;
    };
    for (const Case& c : {Case{true, {"MouseEnter", "MouseLeave", "MouseEnter", "MouseLeave"}}, Case{false, {}}}) {
        SCOPED_TRACE(c.tracking);
        MouseScene s;
        s.canvas.TrackMouseEnterLeave(c.tracking);
        s.Move(200, 200);
        for (int round = 0; round < 2; ++round) {
            // Every move over the picture is a move message; only the first enters.
            s.canvas.PictureMessage(512);
            s.canvas.PictureMessage(512);
            EXPECT_EQ(s.canvas.MouseInside(), c.tracking);
            s.canvas.PictureMessage(675);
            s.canvas.PictureMessage(675);
            EXPECT_FALSE(s.canvas.MouseInside());
        }
        QStringList enterLeave;
        for (const QString& e : s.events)
            if (e == QStringLiteral("MouseEnter") || e == QStringLiteral("MouseLeave"))
                enterLeave << e;
        EXPECT_EQ(enterLeave, c.events);
        if (c.tracking) {
            // A leave forgets the item under the pointer, all but its third number.
            EXPECT_EQ(s.canvas.HoverObjectType(), 0);
            EXPECT_EQ(s.canvas.HoverIndex1(), -1);
            EXPECT_EQ(s.canvas.HoverIndex2(), -1);
        } else {
            EXPECT_EQ(s.canvas.HoverObjectType(), PageObjectType::Page);
        }
    }
}

TEST_F(CanvasTipsTest, CtrlOverThePageShowsTheGraphValues)
{
    test::ScopedLocale c(QLocale::c());
    MouseScene s;
    // Page (25, 90) is X 1.5 and Y 20 of the graph.
    s.Move(25, 90, 0, 2);
    EXPECT_EQ(s.view.InfoCaption, QStringLiteral("X = 1.5,    Y = 20 "));
    EXPECT_TRUE(s.view.InfoShown);
    EXPECT_EQ(s.canvas.InfoLabelCaption(), s.view.InfoCaption);
    // Without Ctrl the caption names what is under the pointer.
    s.Move(300, 250, 0, 0);
    EXPECT_EQ(s.view.InfoCaption, QStringLiteral("Page "));
}

TEST_F(CanvasTipsTest, ToolTipIsShownAgainOnlyForANewText)
{
    MouseScene s;
    s.canvas.ShowToolTipText(QStringLiteral("one"), 10, 20, false);
    s.canvas.ShowToolTipText(QStringLiteral("one"), 30, 40, false);
    s.canvas.ShowToolTipText(QStringLiteral("two"), 30, 40, false);
    // A position in screen pixels is always shown, rounded.
    s.canvas.ShowToolTipText(QStringLiteral("two"), 5.6f, 7.4f, true);
    // Picture millimetres go through the view to screen pixels.
    EXPECT_EQ(Shown(), (QStringList{"ToolTipShow one 1010 2020", "ToolTipShow two 1030 2040", "ToolTipShow two 6 7"}));
    s.canvas.HideToolTip();
    EXPECT_EQ(s.canvas.ToolTipText(), QString());
    s.canvas.ShowToolTipText(QStringLiteral("two"), 30, 40, false);
    EXPECT_EQ(Shown().size(), 4);
}

TEST_F(CanvasTipsTest, KeysWithoutAGraphOrOverNothingDoNothing)
{
    MouseScene s;
    s.Move(300, 250);
    windows->calls.clear();
    s.canvas.HandleUserKeyPress(68);
    s.canvas.HandleUserKeyPress(65);
    EXPECT_TRUE(windows->calls.isEmpty());
    std::shared_ptr<clsGraph> none;
    s.canvas.LinkDataGroupObject(nullptr, none);
    s.canvas.HandleUserKeyPress(77);
    s.canvas.HandleUserKeyPress(68);
    EXPECT_TRUE(windows->calls.isEmpty());
}

namespace {

// A line graph in data mode 1 with series "Lot 7" holding point A at (5, 50)
// and series "Lot 8" holding a first point and B at (2, 20): page (60, 60) and
// (30, 90). Markers over the two points report them as the graph's hit test
// of series points does.
struct PointScene {
    PointScene()
    {
        s.graph->Init(nullptr, 1, nullptr, &s.canvas);
        s.graph->SetGraphLocation(0, 0, 200, 150);
        series = AddSeries(QStringLiteral("Lot |Red|7"));
        other = AddSeries(QStringLiteral("Lot 8"));
        a = AddPoint(*series, 5, 50);
        AddPoint(*other, 8, 10);
        b = AddPoint(*other, 2, 20);
        for (int i : {0, 1}) {
            auto marker = s.Add(QStringLiteral("marker"), i == 0 ? clsAreaSg(59, 59, 2, 2) : clsAreaSg(29, 89, 2, 2),
                                PageObjectType::SeriesPoint);
            marker->ReportsPoint = true;
            marker->PointIndex = i;
        }
    }
    std::shared_ptr<clsSeries> AddSeries(const QString& name)
    {
        auto made = s.graph->SeriesList().AddSeries(name, QString(), s.graph.get());
        made->SeriesNameFromDefault(false);
        made->SeriesNameUserDefined(name);
        return made;
    }
    static std::shared_ptr<clsSeriesPoint> AddPoint(clsSeries& owner, float x, float y)
    {
        auto point = std::make_shared<clsSeriesPoint>();
        owner.AppendPoint(point);
        point->SetPointValuesX_Shifted(x, 0);
        point->SetPointValuesY_Shifted(y, 0);
        point->Dirty(false);
        return point;
    }
    MouseScene s;
    std::shared_ptr<clsSeries> series, other;
    std::shared_ptr<clsSeriesPoint> a, b;
};

const QString kPointA = QStringLiteral("Point A:\t");

} // namespace

TEST_F(CanvasTipsTest, SeriesPointModeFollowsThePointsPassed)
{
    test::ScopedLocale c(QLocale::c());
    PointScene p;
    MouseScene& s = p.s;
    s.Press(60, 60);
    ASSERT_EQ(s.canvas.MouseState(), 3);
    EXPECT_EQ(s.canvas.SeriesPoint(), p.a);
    EXPECT_EQ(s.graph->SelectedObjects(), std::vector<std::shared_ptr<IPageObject>>{p.a});
    const QString head = QStringLiteral("Dragging Series Point\r\nPoint A:\t") + p.a->Description_List()
                       + QStringLiteral(" on 'Lot Red7'\r\n");
    struct Step {
        const char* what;
        float x, y;
        float yB;
        QString tail;
    };
    const Step steps[] = {
        {"over B", 30, 90, 20,
         QStringLiteral("Point B:\t") + p.b->Description_List()
             + QStringLiteral(" on 'Lot 8'\r\n\r\nY Value Index Calculation\r\nPoint A / Point B:\t= 50.0 / 20.0\r\n\t= 2.50")},
        {"over the page", 200, 200, 20,
         QStringLiteral("Point B:\t|Grey|[Move mouse over Second Series Point]|Grey|")},
        {"over A itself", 60, 60, 20,
         QStringLiteral("Point B:\t|Grey|[Move mouse over Second Series Point]|Grey|")},
        {"over B of value 0", 30, 90, 0,
         QStringLiteral("Point B:\t") + p.b->Description_List()
             + QStringLiteral(" on 'Lot 8'\r\n\r\nY Value Index Calculation\r\nPoint A / Point B:\t= 50.0 / 0\r\n"
                              "\t|Red|= Error (Divide By Zero)|Red|")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        p.b->SetPointValuesY_Shifted(step.yB, 0);
        windows->calls.clear();
        s.Move(step.x, step.y, 1);
        EXPECT_EQ(Shown(), QStringList{QStringLiteral("ToolTipShow ") + head + step.tail + QStringLiteral(" -1 -1")});
        EXPECT_EQ(s.canvas.MouseState(), 3);
    }
    windows->calls.clear();
    s.Release(30, 90);
    EXPECT_EQ(windows->calls, QStringList{"ToolTipHide"});
    EXPECT_EQ(s.canvas.MouseState(), 0);
    EXPECT_EQ(s.canvas.SeriesPoint(), nullptr);
    // Nothing was dragged.
    EXPECT_EQ(p.a->XValue_Shifted(), 5.0f);
}

TEST_F(CanvasTipsTest, SeriesPointTextOnALineGraph)
{
    test::ScopedLocale c(QLocale::c());
    PointScene p;
    MouseScene& s = p.s;
    const clsGraph& graph = *s.graph;
    const auto title = [](const std::shared_ptr<clsGraphText>& t) { return t ? t->Value() : QString(); };
    struct Case {
        const char* what;
        qint32 analysisType;
        QString xLabel;
        bool x2Line;
    };
    // The X2 line comes only when the X2 ticks show and the label reads as a number.
    for (const Case& c : {Case{"plain", 0, QString(), false}, Case{"pro-rating", 32, QString(), false},
                          Case{"X2 12.5", 0, QStringLiteral("12.5"), true},
                          Case{"batch name", 0, QStringLiteral("Batch A"), false}}) {
        SCOPED_TRACE(c.what);
        p.other->AnalysisTypeID(c.analysisType);
        p.other->SCShearTest_ProRatingOn(true);
        p.b->SetPointLabelX(c.xLabel);
        p.b->X2Units(QStringLiteral("kPa"));
        s.graph->SetX2By(c.xLabel.isEmpty() ? 0 : 1, QString());
        windows->calls.clear();
        s.canvas.HideToolTip();
        s.Move(30, 90);
        s.Move(30.2f, 90);
        ASSERT_EQ(s.canvas.HoverObjectType(), PageObjectType::SeriesPoint);
        QString text = QStringLiteral("Series Name:\t'Lot 8'\r\nSeries Point:\t2\r\n\r\n") + title(graph.X1TitleText())
                     + QStringLiteral(":\t") + p.b->XValue_ToolTipText() + QStringLiteral("\r\n")
                     + title(graph.Y1TitleText()) + QStringLiteral(":\t") + p.b->YValue_ToolTipText();
        if (c.analysisType == 32)
            text += QStringLiteral("\r\n\t(Pro-Rating: ") + SingleToText(p.b->ProRatingValue()) + u')';
        if (c.x2Line)
            text += QStringLiteral("\r\n") + title(graph.X2TitleText()) + QStringLiteral(":\t12.5 kPa");
        text += QStringLiteral("\r\n\r\n") + p.b->Description_ToolTip(-1);
        float x = 0, y = 0;
        p.b->PointValue_XYOnScreen(s.canvas, x, y);
        // The same text at the second move: shown once, at the point.
        EXPECT_EQ(Shown().join(u'|').toStdString(), QStringList{QStringLiteral("ToolTipShow %1 %2 %3")
                                            .arg(text)
                                            .arg(1000 + std::lround(x))
                                            .arg(2000 + std::lround(y))}
                                                  .join(u'|')
                                                  .toStdString());
    }
    // D over the point shows its raw data.
    windows->calls.clear();
    s.canvas.HandleUserKeyPress(68);
    float x = 0, y = 0;
    s.canvas.Convert_Page_Screen(30.2f, 90, x, y);
    EXPECT_EQ(windows->calls, QStringList{QStringLiteral("ToolTipShow_Data 1 %1 %2 -1 %3 %4")
                                              .arg(1000 + std::lround(x))
                                              .arg(2000 + std::lround(y))
                                              .arg(s.graph->HMin())
                                              .arg(s.graph->HMax())});
    // A stale hover names no point any more: no raw data and an empty text,
    // which the raw-data tool tip has left as the last one.
    p.other->ClearPoints();
    windows->calls.clear();
    s.canvas.HandleUserKeyPress(68);
    s.canvas.HandleUserKeyPress(77);
    EXPECT_EQ(windows->calls, QStringList());
}

TEST_F(CanvasTipsTest, SeriesPointTextOnABarGraphAndTheLegendEntry)
{
    test::ScopedLocale c(QLocale::c());
    PointScene p;
    MouseScene& s = p.s;
    s.graph->GraphDrawType(2);
    s.graph->Init(nullptr, 2, nullptr, &s.canvas);
    p.b->GroupIDStr(QStringLiteral("Batch |Grey|9"));
    const auto title = [](const std::shared_ptr<clsGraphText>& t) { return t ? t->Value() : QString(); };
    QPointF position(-5, -5);
    bool screen = false;
    const QString text = s.canvas.SeriesPointToolTipText(1, 1, -1, position, screen);
    EXPECT_EQ(text.toStdString(), (QStringLiteral("Series Name:\t'Lot 8'\r\nSeries Group:\t'Batch Grey9'\r\nSeries Point:\t2\r\n\r\n")
                        + title(s.graph->Y1TitleText()) + QStringLiteral(":\t") + p.b->YValue_ToolTipText()
                        + QStringLiteral("\r\n\r\n") + p.b->Description_ToolTip(-1))
                                  .toStdString());
    // A bar's tool tip goes to the mouse pointer in screen pixels.
    EXPECT_TRUE(screen);
    EXPECT_EQ(s.canvas.SeriesPointToolTipText(1, 2, -1, position, screen), QString());
    EXPECT_EQ(s.canvas.SeriesPointToolTipText(2, 0, -1, position, screen), QString());

    clsGraphLegend& legend = *s.graph->GraphLegends();
    test::MmCanvas sheet(200, 200);
    legend.DrawLegendGrouped(sheet.dc(), 1.0f, s.canvas, s.graph->SeriesList());
    EXPECT_EQ(s.canvas.LegendToolTipText(0), QStringLiteral("Legend for Series:\tLot Red7\r\nFile Count:\t0"));
    EXPECT_EQ(s.canvas.LegendToolTipText(-1), QString());
    EXPECT_EQ(s.canvas.LegendToolTipText(2), QString());
}

TEST_F(CanvasTipsTest, TheGraphsOwnHitTestFindsThePoints)
{
    test::ScopedLocale c(QLocale::c());
    PointScene p;
    // Without the markers the graph's own hit test finds the points.
    p.s.graph->PageObjects().clear();
    p.s.Move(30, 90);
    EXPECT_EQ(p.s.canvas.HoverObjectType(), PageObjectType::SeriesPoint);
    EXPECT_EQ(p.s.canvas.HoverIndex1(), 1);
    EXPECT_EQ(p.s.canvas.HoverIndex2(), 1);
    EXPECT_TRUE(Shown().join(u'|').startsWith(QStringLiteral("ToolTipShow Series Name:\t'Lot 8'")));
    p.s.Press(60, 60);
    EXPECT_EQ(p.s.canvas.LastMouseDownObjectType(), PageObjectType::SeriesPoint);
    EXPECT_EQ(p.s.canvas.MouseDownIndex1(), 0);
    EXPECT_EQ(p.s.canvas.MouseDownIndex2(), 0);
    EXPECT_EQ(p.s.canvas.MouseState(), 3);
    EXPECT_EQ(p.s.canvas.SeriesPoint(), p.a);
}
