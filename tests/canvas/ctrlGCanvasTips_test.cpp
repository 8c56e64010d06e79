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
