// What the graph, axis, chart title and legend dialogs do beyond the frame:
// the graph's default style, the axes' tabs and ranges, the title's automatic
// text, the legend's locations; and the page canvas opening them.
#include "PropertyDialogTestSupport.h"

#include "canvas/CanvasMouseTestSupport.h"
#include "canvas/clsCanvasMenu.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "drawing/clsGDIPen.h"
#include "graph/clsGraphDefaults.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphText.h"
#include "mainwindow/ApplicationWindowsWidgets.h"
#include "settings/IGraphDefaultStyle.h"
#include "settings/clsApplicationOptions.h"
#include "support/TestResponders.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

using namespace sorvala;
namespace pd = sorvala::test::propertydialog;
using pd::PropertyDialogTest;

namespace {

// The default graph of a draw type as the settings file holds it.
QByteArray StoredDefaultGraphStyle(const char* element)
{
    // The settings file is read back from disk instead of asking the options object, so the tests
    // see what was actually written; if it cannot be loaded, a marker string is returned in place
    // of an element.
    pugi::xml_document document;
    const QByteArray path = QFile::encodeName(App().Opts().SettingsFileName());
    if (!document.load_file(path.constData()))
        return "no settings file";
    // The "//" prefix finds the element anywhere in the file, and select_node takes the first
    // match; if the element is absent, NodeXml gets an empty node.
    return pd::NodeXml(document.select_node((QByteArray("//") + element).constData()).node());
}

QByteArray GraphStyleXml(const IGraphDefaultStyle& graph, const char* element)
{
    // The style is saved into a throwaway document under the given element name, so two graphs, or
    // a graph and a stored default, can be compared as byte strings; the name must match the
    // settings file's element when the result is compared with StoredDefaultGraphStyle.
    pugi::xml_document document;
    pugi::xml_node node = document.append_child(element);
    graph.XML_Save_Defaults(node);
    return pd::NodeXml(node);
}

// Pens and brushes away from the built-in style, the axis and tick pens too.
void RestyleGraphFrame(clsGraph& graph)
{
    // Each change is in a different group (plot area, axis, tick and gridline pens, then the
    // brush), so the restore test can see that every family of pens is reset, not just one.
    graph.PlotAreaPen()->ColourIndex(5);
    graph.XAxisPen()->ColourIndex(6);
    graph.Y1TickPen()->ColourIndex(7);
    // This turns the Y2 gridline on; the restore test expects NoLine() to be true again
    // afterwards.
    graph.Y2GridlinePen()->NoLine(false);
    graph.PlotAreaBrush()->ColourIndex(0, 9);
    // The border width is changed too, but the restore test expects 3.5 to survive, which shows
    // that Restore touches only pens and brushes.
    graph.BorderWidth(3.5f);
}

} // namespace

TEST_F(PropertyDialogTest, RestoreAnsweredYesResetsEveryPenAndStoresTheDefault)
{
    // The third argument is the draw type; for type 1 the tests compare the stored default under
    // the Graph_Line_Default element.
    auto graph = pd::DialogGraph(false, false, 1);
    RestyleGraphFrame(*graph);
    // A second graph, set up fresh with the built-in pens and brushes, is the expected result of
    // Restore.
    auto builtIn = pd::DialogGraph(false, false, 1);
    builtIn->SetupBrushs();
    builtIn->SetupPens();
    // This checks the test's premise: if restyling had left the saved style unchanged, the final
    // equality would pass without Restore doing anything.
    ASSERT_NE(GraphStyleXml(*graph, "Style"), GraphStyleXml(*builtIn, "Style"));
    test::ScopedMessageBoxResponder boxes;
    // The responder answers Yes to the confirmation box whose text holds this phrase.
    boxes->Expect(QStringLiteral("reset the current graph settings"), vbYes);
    int redrawsByRestore = 0;
    bool applyEnabled = true;
    // Values are captured inside the script because the dialog exists only while the modal runner
    // is executing it.
    script = [&](PropertyDialog& d) {
        pd::Click(d, "cmdDefaults_Restore");
        // Redraws() is read before Cancel runs, so this count is the redraw caused by Restore
        // alone.
        redrawsByRestore = Redraws();
        applyEnabled = d.ApplyButton()->isEnabled();
        d.CancelButton()->click();
    };
    // Restore applied, so the entry is true after Cancel.
    EXPECT_TRUE(dialogs.EditGraph(*graph));
    EXPECT_EQ(redrawsByRestore, 1);
    // Apply being disabled after Restore shows that the restore counted as applied and left
    // nothing pending.
    EXPECT_FALSE(applyEnabled);
    EXPECT_EQ(GraphStyleXml(*graph, "Style"), GraphStyleXml(*builtIn, "Style"));
    EXPECT_TRUE(graph->Y2GridlinePen()->NoLine());
    EXPECT_FLOAT_EQ(graph->BorderWidth(), 3.5f);
    // The default written to disk under the line element must equal the restored graph, so Restore
    // both resets the graph and stores the result.
    EXPECT_EQ(StoredDefaultGraphStyle("Graph_Line_Default"), GraphStyleXml(*graph, "Graph_Line_Default"));
}

TEST_F(PropertyDialogTest, RestoreAnsweredNoOrCancelChangesNothing)
{
    // No and Cancel are both expected to leave everything untouched; SCOPED_TRACE tags a failure
    // with the answer that caused it.
    for (qint32 answer : {vbNo, vbCancel}) {
        SCOPED_TRACE(answer);
        auto graph = pd::DialogGraph(false, false, 1);
        RestyleGraphFrame(*graph);
        // The graph's whole saved XML is compared, not only its style, so no stray change can slip
        // past.
        const QByteArray before = pd::SavedXml(*graph);
        // Any settings write made while the dialog is open would raise this counter.
        const qint32 writes = App().Opts().SettingsWriteCount();
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("reset the current graph settings"), answer);
        script = [](PropertyDialog& d) {
            pd::Click(d, "cmdDefaults_Restore");
            d.CancelButton()->click();
        };
        // Cancel with nothing applied makes EditGraph return false.
        EXPECT_FALSE(dialogs.EditGraph(*graph));
        EXPECT_EQ(pd::SavedXml(*graph), before);
        EXPECT_EQ(App().Opts().SettingsWriteCount(), writes);
        EXPECT_EQ(Redraws(), 0);
    }
}

TEST_F(PropertyDialogTest, SaveAsDefaultsWithAPendingChange)
{
    // Draw type 2 is the type whose default the options hold as DefaultGraph_Bar.
    auto graph = pd::DialogGraph(false, false, 2);
    const QByteArray storedBefore = GraphStyleXml(App().Opts().DefaultGraph_Bar(), "Style");
    // No: nothing applied or stored, Apply still enabled.
    {
        const QByteArray before = pd::SavedXml(*graph);
        const qint32 writes = App().Opts().SettingsWriteCount();
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("The changes have not been applied.\r\n\r\nThe settings need to be applied "
                                     "before they are saved as defaults.\r\n\r\nWould you like"),
                      vbNo);
        bool applyEnabled = false;
        script = [&](PropertyDialog& d) {
            // Pressing the picker leaves an unapplied change, which makes Save ask the longer
            // question about applying first.
            pd::PressPicker(d, "ctrlDDXZeroAxisPen");
            pd::Click(d, "cmdDefaults_Save");
            applyEnabled = d.ApplyButton()->isEnabled();
            d.CancelButton()->click();
        };
        EXPECT_FALSE(dialogs.EditGraph(*graph));
        // Apply staying enabled shows that answering No kept the change pending instead of
        // applying or discarding it.
        EXPECT_TRUE(applyEnabled);
        EXPECT_EQ(pd::SavedXml(*graph), before);
        EXPECT_EQ(App().Opts().SettingsWriteCount(), writes);
        EXPECT_EQ(GraphStyleXml(App().Opts().DefaultGraph_Bar(), "Style"), storedBefore);
        EXPECT_EQ(Redraws(), 0);
    }
    // Yes: applied, redrawn, stored as the bar graphs' default.
    {
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("The changes have not been applied."), vbYes);
        script = [&](PropertyDialog& d) {
            pd::PressPicker(d, "ctrlDDXZeroAxisPen");
            pd::Click(d, "cmdDefaults_Save");
            d.CancelButton()->click();
        };
        // Yes applies the pending change, so EditGraph returns true even though Cancel closed the
        // dialog.
        EXPECT_TRUE(dialogs.EditGraph(*graph));
        EXPECT_TRUE(graph->XZeroAxisPen()->UseColourRGB()); // the editor's colour
        EXPECT_EQ(Redraws(), 1);
        EXPECT_EQ(GraphStyleXml(App().Opts().DefaultGraph_Bar(), "Style"), GraphStyleXml(*graph, "Style"));
        // Both the in-memory bar default and the copy written to disk must equal the applied
        // graph.
        EXPECT_EQ(StoredDefaultGraphStyle("Graph_Bar_Default"), GraphStyleXml(*graph, "Graph_Bar_Default"));
    }
    // Nothing pending: the shorter question; a draw type with no default
    // stores none but still writes the settings file.
    {
        // Draw type 3 is restyled before the dialog opens, so the dialog itself has no pending
        // change.
        auto other = pd::DialogGraph(false, false, 3);
        other->PlotAreaPen()->ColourIndex(11);
        const QByteArray line = GraphStyleXml(App().Opts().DefaultGraph_Line(), "Style");
        const qint32 writes = App().Opts().SettingsWriteCount();
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Are you sure you want to save these as the default settings?"), vbYes);
        script = [&](PropertyDialog& d) {
            pd::Click(d, "cmdDefaults_Save");
            d.CancelButton()->click();
        };
        // Nothing was applied in this dialog, so the entry returns false even though the settings
        // were written.
        EXPECT_FALSE(dialogs.EditGraph(*other));
        // Exactly one write shows the file is saved once per confirmed Save, even with no default
        // for this draw type.
        EXPECT_EQ(App().Opts().SettingsWriteCount(), writes + 1);
        // The line default is checked to show that the type-3 save did not land in another draw
        // type's slot.
        EXPECT_EQ(GraphStyleXml(App().Opts().DefaultGraph_Line(), "Style"), line);
    }
}

TEST_F(PropertyDialogTest, GraphDialogShowsTheY2RowOnlyWithASecondaryAxis)
{
    for (bool secondary : {false, true}) {
        SCOPED_TRACE(secondary);
        auto graph = pd::DialogGraph(secondary, false);
        graph->Y2GridlinePen()->ColourIndex(13);
        // The flag starts opposite to the expected value, so the check fails if the script never
        // ran.
        bool rowShown = !secondary;
        float widthMax = 0, step = 0;
        script = [&](PropertyDialog& d) {
            // The row counts as shown only when both its label and its pen picker are visible.
            rowShown = !d.findChild<QLabel*>(QStringLiteral("lblY2Gridline"))->isHidden() &&
                       !d.findChild<ctrlDropDownPick*>(QStringLiteral("ctrlDDY2AxisGridlinePen"))->isHidden();
            auto* width = d.findChild<ctrlSpinBox*>(QStringLiteral("ctrlSpinBorderWidth"));
            // The border width limits (max 10, step 0.1) are read in both cases and do not depend
            // on the secondary axis.
            widthMax = width->Max();
            step = width->StepSize();
            d.OKButton()->click();
        };
        // The pen pointer is kept from before the dialog, so its identity can be compared after
        // OK.
        const auto pen = graph->Y2GridlinePen();
        EXPECT_TRUE(dialogs.EditGraph(*graph));
        EXPECT_EQ(rowShown, secondary);
        EXPECT_FLOAT_EQ(widthMax, 10.0f);
        EXPECT_FLOAT_EQ(step, 0.1f);
        // The hidden row's pen is still written back, a fresh copy of the same.
        EXPECT_NE(graph->Y2GridlinePen(), pen);
        // Colour 13, set before opening, survives on the copy written back from the hidden row.
        EXPECT_EQ(graph->Y2GridlinePen()->ColourIndex(), 13);
    }
}

TEST_F(PropertyDialogTest, AxisTabsFollowAxisLabelsAndTheSecondaryAxis)
{
    struct Case {
        bool y;
        bool secondary;
        bool labels;
        int tabs;
    };
    // Per the table, the X axis dialog gains a fourth tab only with axis labels, and the Y axis
    // dialog only with a secondary axis; labels alone leave Y at 3 tabs.
    const Case cases[] = {
        {false, false, false, 3}, {false, true, false, 3}, {false, false, true, 4},
        {true, false, true, 3},   {true, true, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << c.secondary << c.labels);
        auto graph = pd::DialogGraph(c.secondary, c.labels);
        int tabs = 0;
        bool secondaryFrames = false;
        script = [&](PropertyDialog& d) {
            tabs = d.findChild<QTabWidget*>(QStringLiteral("tabOptions"))->count();
            // The Y2 scale and pen frames are checked only in the Y axis dialog, where they must
            // be visible exactly when the graph has a secondary axis.
            if (c.y)
                secondaryFrames = !d.findChild<QWidget*>(QStringLiteral("fraY2Scale"))->isHidden() &&
                                  !d.findChild<QWidget*>(QStringLiteral("fraY2Pens"))->isHidden();
            d.CancelButton()->click();
        };
        // The return value is ignored because Cancel always closes these cases.
        if (c.y)
            dialogs.EditYAxis(*graph);
        else
            dialogs.EditXAxis(*graph);
        EXPECT_EQ(tabs, c.tabs);
        if (c.y) {
            EXPECT_EQ(secondaryFrames, c.secondary);
        }
    }
}

TEST_F(PropertyDialogTest, RangeChangeFlagOnlyWhenARangeEditorReportsAChange)
{
    struct Case {
        bool y;
        const char* range;  // null: no range edit
    };
    const Case cases[] = {{false, nullptr}, {false, "ctrlEditRange"}, {true, nullptr},
                          {true, "ctrlEditRangeY1"}, {true, "ctrlEditRangeY2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << (c.range ? c.range : "none"));
        // A secondary axis is needed so that ctrlEditRangeY2 exists in the Y axis dialog.
        auto graph = pd::DialogGraph(true, true);
        // Flag 19 is cleared first, so a true result afterwards can only come from this dialog.
        graph->SetupChanged(19, false);
        script = [&](PropertyDialog& d) {
            if (c.range)
                pd::TypeRangeMin(d, c.range, QStringLiteral("-7"));
            else
                pd::SpinUp(d, c.y ? "ctrlY1TickSize" : "ctrlXTickSize");
            d.OKButton()->click();
        };
        EXPECT_TRUE(c.y ? dialogs.EditYAxis(*graph) : dialogs.EditXAxis(*graph));
        // The flag must be set exactly when a range editor was edited, and never for the tick-size
        // edit.
        EXPECT_EQ(graph->SetupChanged(19), c.range != nullptr);
        if (c.range) {
            // A control name ending in "Y2" selects Y2Range; other Y edits go to Y1Range, and the
            // X dialog to X1Range.
            const auto range = c.y ? (QByteArray(c.range).endsWith("Y2") ? graph->Y2Range() : graph->Y1Range())
                                   : graph->X1Range();
            EXPECT_FLOAT_EQ(range->Min(), -7.0f);
            // Typing a minimum also turns off the automatic minimum for that range.
            EXPECT_FALSE(range->UseAutoMin());
        } else {
            // The tick-size edit was written back (2.2 after SpinUp), yet it left the flag clear.
            EXPECT_FLOAT_EQ(c.y ? graph->TickY1SizeMM() : graph->TickXSizeMM(), 2.2f);
        }
    }
}

TEST_F(PropertyDialogTest, ABarGraphShowsTheNoticeAndItsBarWidths)
{
    // The same bar widths are checked for draw types 1 and 2; only the range and notice visibility
    // differ.
    for (qint32 drawType : {1, 2}) {
        SCOPED_TRACE(drawType);
        auto graph = pd::DialogGraph(false, false, drawType);
        graph->BarGroupPercent(60.0f);
        graph->BarSeriesPercent(40.0f);
        bool rangeShown = false, noticeShown = false;
        float group = 0, bar = 0, barMin = 0;
        script = [&](PropertyDialog& d) {
            rangeShown = !d.findChild<ctrlEditRange*>(QStringLiteral("ctrlEditRange"))->isHidden();
            noticeShown = !d.findChild<QLabel*>(QStringLiteral("lblNotAvailable"))->isHidden();
            group = d.findChild<ctrlSpinBox*>(QStringLiteral("ctrlSpinBarGroupWidth"))->Value();
            auto* barBox = d.findChild<ctrlSpinBox*>(QStringLiteral("ctrlSpinBarBarWidth"));
            bar = barBox->Value();
            barMin = barBox->Min();
            pd::SpinUp(d, "ctrlSpinBarGroupWidth");
            d.OKButton()->click();
        };
        EXPECT_TRUE(dialogs.EditXAxis(*graph));
        // Type 2 hides the X range editor and shows lblNotAvailable instead; type 1 does the
        // reverse.
        EXPECT_EQ(rangeShown, drawType != 2);
        EXPECT_EQ(noticeShown, drawType == 2);
        EXPECT_FLOAT_EQ(group, 60.0f);
        EXPECT_FLOAT_EQ(bar, 40.0f);
        // The bar width spin box's minimum is 20, whatever the stored widths are.
        EXPECT_FLOAT_EQ(barMin, 20.0f);
        // After SpinUp from the stored 60, OK writes 62 back to the group width.
        EXPECT_FLOAT_EQ(graph->BarGroupPercent(), 62.0f);
    }
}

TEST_F(PropertyDialogTest, ChartTitleAutomaticText)
{
    // An empty text value is filled with the automatic text and linked on
    // opening, and keeps both after Cancel.
    {
        auto graph = pd::DialogGraph(false, false);
        // The title starts empty and unlinked, the case the dialog fills in when it opens.
        graph->TitleText()->TextValue(QString());
        graph->TitleText()->TextAuto(false);
        bool linked = false, textEnabled = true;
        QString shown;
        script = [&](PropertyDialog& d) {
            linked = d.findChild<QCheckBox*>(QStringLiteral("chkLinkedToGroupTab"))->isChecked();
            auto* text = d.findChild<QPlainTextEdit*>(QStringLiteral("txtText"));
            textEnabled = text->isEnabled();
            shown = text->toPlainText();
            d.CancelButton()->click();
        };
        EXPECT_FALSE(dialogs.EditChartTitle(*graph));
        EXPECT_TRUE(linked);
        EXPECT_FALSE(textEnabled);
        // "Group A" is the automatic text for this graph, shown in the disabled box.
        EXPECT_EQ(shown, QStringLiteral("Group A"));
        // Although the dialog was cancelled, the filled-in text and the link stay on the graph,
        // and EditChartTitle still returns false.
        EXPECT_EQ(graph->TitleText()->TextValue(), QStringLiteral("Group A"));
        EXPECT_TRUE(graph->TitleText()->TextAuto());
    }
    // Typed text: blanks store the automatic text; the automatic text itself,
    // typed with the box unticked, stays linked; other text is the user's.
    struct Case {
        QString typed;
        QString value;
        bool linked;
    };
    // Traced: "   " trims to empty, so the automatic "Group A" is stored unlinked; "Group A" typed
    // exactly is linked again; "  Shear run 4 " is trimmed to "Shear run 4" and stays the user's.
    const Case cases[] = {
        {QStringLiteral("   "), QStringLiteral("Group A"), false},
        {QStringLiteral("Group A"), QStringLiteral("Group A"), true},
        {QStringLiteral("  Shear run 4 "), QStringLiteral("Shear run 4"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        auto graph = pd::DialogGraph(false, false);
        bool enabledWhenLinked = true, enabledWhenUnlinked = false;
        script = [&](PropertyDialog& d) {
            auto* link = d.findChild<QCheckBox*>(QStringLiteral("chkLinkedToGroupTab"));
            auto* text = d.findChild<QPlainTextEdit*>(QStringLiteral("txtText"));
            // The link box is clicked twice, so the text box is seen disabled while linked and
            // enabled once unlinked, and typing then happens with the box unticked.
            link->click();
            enabledWhenLinked = text->isEnabled();
            link->click();
            enabledWhenUnlinked = text->isEnabled();
            // Selecting everything first makes the typed text replace whatever the box showed.
            text->selectAll();
            QTest::keyClicks(text, c.typed);
            d.OKButton()->click();
        };
        EXPECT_TRUE(dialogs.EditChartTitle(*graph));
        EXPECT_FALSE(enabledWhenLinked);
        EXPECT_TRUE(enabledWhenUnlinked);
        EXPECT_EQ(graph->TitleText()->TextValue(), c.value);
        EXPECT_EQ(graph->TitleText()->TextAuto(), c.linked);
    }
}

TEST_F(PropertyDialogTest, ChartTitleUnknownPositionSelectsNoneAndSavesTop)
{
    auto graph = pd::DialogGraph(false, false);
    // Position 5 matches neither location radio button.
    graph->TitlePosition(5);
    bool top = true, bottom = true;
    script = [&](PropertyDialog& d) {
        top = d.findChild<QRadioButton*>(QStringLiteral("optLocation0"))->isChecked();
        bottom = d.findChild<QRadioButton*>(QStringLiteral("optLocation1"))->isChecked();
        // The title dialog writes only a pending change, so without this click the saved position
        // would not be checked at all.
        pd::Click(d, "chkCentreOnPlotArea");
        d.OKButton()->click();
    };
    EXPECT_TRUE(dialogs.EditChartTitle(*graph));
    EXPECT_FALSE(top);
    EXPECT_FALSE(bottom);
    // With no button checked, the saved position is 0, the code of optLocation0.
    EXPECT_EQ(graph->TitlePosition(), 0);
    EXPECT_TRUE(graph->TitleCentreOnPlotArea());
}

TEST_F(PropertyDialogTest, LegendLocationsAsItemData)
{
    struct Case {
        qint32 stored;
        QString selected;
        qint32 saved;
    };
    // Each case gives a stored location code, the item expected to be selected, and the code saved
    // after OK.
    const Case cases[] = {
        {4, QStringLiteral("Bottom Right"), 4},
        {0, QStringLiteral("Floating"), 0},
        {1, QStringLiteral("Top Left"), 1},
        // Outside the list: nothing selected, the code kept.
        {9, QString(), 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        auto graph = pd::DialogGraph(false, false);
        graph->GraphLegends()->LegendLocation(c.stored);
        // "?" differs from both an item name and the empty string used for no selection, so a
        // script that never ran shows up.
        QString selected = QStringLiteral("?");
        QStringList items;
        script = [&](PropertyDialog& d) {
            auto* list = d.findChild<QComboBox*>(QStringLiteral("cmbLocation"));
            // currentIndex() below 0 means nothing is selected, which is recorded as an empty
            // string.
            selected = list->currentIndex() < 0 ? QString() : list->currentText();
            for (int i = 0; i < list->count(); ++i)
                items << QStringLiteral("%1=%2").arg(list->itemText(i)).arg(list->itemData(i).toInt());
            d.OKButton()->click();
        };
        EXPECT_TRUE(dialogs.EditLegend(*graph->GraphLegends()));
        EXPECT_EQ(selected, c.selected);
        // Floating comes last but carries 0, so the selection is made by item data and not by row
        // number.
        EXPECT_EQ(items, (QStringList{"Top Left=1", "Top Right=2", "Bottom Left=3", "Bottom Right=4", "Floating=0"}));
        // Code 9 has no item, and since nothing changes it, OK saves it back as 9.
        EXPECT_EQ(graph->GraphLegends()->LegendLocation(), c.saved);
    }
}

TEST_F(PropertyDialogTest, LegendFontEditorsShareOnePlaceAndKeepTheirEdits)
{
    auto graph = pd::DialogGraph(false, false);
    QPoint first, second;
    script = [&](PropertyDialog& d) {
        auto* tabs = d.findChild<QTabWidget*>(QStringLiteral("tabFonts"));
        // Sizes are typed into both font editors, switching tabs between them, to show that
        // neither edit is lost.
        pd::TypeFontSize(d, "ctrlFont0", QStringLiteral("18"));
        tabs->setCurrentIndex(1);
        pd::TypeFontSize(d, "ctrlFont1", QStringLiteral("7"));
        tabs->setCurrentIndex(0);
        // Both editors are mapped into the tab widget's coordinates; equal points mean they sit in
        // the same place.
        first = d.findChild<ctrlFont*>(QStringLiteral("ctrlFont0"))->mapTo(tabs, QPoint());
        second = d.findChild<ctrlFont*>(QStringLiteral("ctrlFont1"))->mapTo(tabs, QPoint());
        d.OKButton()->click();
    };
    EXPECT_TRUE(dialogs.EditLegend(*graph->GraphLegends()));
    EXPECT_EQ(first, second);
    EXPECT_FLOAT_EQ(graph->GraphLegends()->LegendText()->FontGDI()->FontSize(), 18.0f);
    EXPECT_FLOAT_EQ(graph->GraphLegends()->SubText()->FontGDI()->FontSize(), 7.0f);
}

// The page canvas with the program's dialogs registered.
TEST_F(PropertyDialogTest, CanvasPropertiesOpenTheMatchingDialog)
{
    // The program's real dialog set is registered so the canvas opens actual dialogs; it is
    // removed again at the end.
    SetGraphDialogs(std::make_shared<GraphDialogsWidgets>());
    struct Case {
        qint32 type;
        QString dialog;
    };
    // Each canvas object type code is paired with the object name of the dialog it must open.
    const Case cases[] = {
        {1024, "frmOptGraph"}, {1025, "frmOptChartTitle"}, {1027, "frmOptXAxis"},
        {1031, "frmOptYAxis"}, {1035, "frmOptLegends"},    {4100, "frmOptLine"},
    };
    // Every type is run once with Cancel and once with OK; only OK may log an UpdateScreen.
    for (bool ok : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.type << (ok ? " OK" : " Cancel"));
            test::MouseScene s;
            qint32 index = -1;
            // VectorAdd reports the new line's position in index, which the line's own type code
            // then uses.
            s.graph->VectorAdd(std::make_shared<clsGraphLine>(), index);
            // lastDialog is cleared so a name left from an earlier case cannot pass the check.
            lastDialog.clear();
            script = [ok](PropertyDialog& d) {
                if (!ok) {
                    d.CancelButton()->click();
                    return;
                }
                // The title writes only a pending change.
                if (d.objectName() == QStringLiteral("frmOptChartTitle"))
                    pd::Click(d, "chkCentreOnPlotArea");
                d.OKButton()->click();
            };
            // Only the line type needs the added line's index; the other types use 0.
            s.canvas.OpenItemEditor(c.type, c.type == 4100 ? index : 0, 0, 0, false);
            EXPECT_EQ(lastDialog, c.dialog);
            EXPECT_EQ(s.log.count(QStringLiteral("UpdateScreen")), ok ? 1 : 0);
        }
    }
    // New Line opens the line dialog; the line stays after Cancel.
    {
        test::MouseScene s;
        lastDialog.clear();
        script = [](PropertyDialog& d) { d.CancelButton()->click(); };
        s.canvas.LastMousePage(50.0f, 40.0f);
        ASSERT_TRUE(s.canvas.BuildObjectMenu(PageObjectType::Page, 0, 0, 0));
        // The vector count before the command shows where the new line must be appended.
        const qint32 count = s.graph->VectorCount();
        s.canvas.RunObjectMenuCommand({CanvasMenu::mnuOAddLine, -1});
        EXPECT_EQ(lastDialog, QStringLiteral("frmOptLine"));
        EXPECT_EQ(s.graph->VectorCount(), count + 1);
        // The new object sits at the old count and is a clsGraphLine, kept even though the dialog
        // was cancelled.
        EXPECT_NE(std::dynamic_pointer_cast<clsGraphLine>(s.graph->VectorObject(count)), nullptr);
    }
    // The object menu's Graph Properties.
    {
        test::MouseScene s;
        lastDialog.clear();
        script = [](PropertyDialog& d) { d.OKButton()->click(); };
        ASSERT_TRUE(s.canvas.BuildObjectMenu(PageObjectType::Graph, 0, 0, 0));
        s.canvas.RunObjectMenuCommand({CanvasMenu::mnuOGraphProperties, -1});
        EXPECT_EQ(lastDialog, QStringLiteral("frmOptGraph"));
        EXPECT_EQ(s.log.count(QStringLiteral("UpdateScreen")), 1);
    }
    // Unregistering keeps later tests from opening these real dialogs.
    SetGraphDialogs(nullptr);
}

// Apply redraws what the main window's page canvas shows.
TEST_F(PropertyDialogTest, ApplyRedrawsTheMainWindowsPage)
{
    // The real windows object is installed and initialised so that the main window and its page
    // canvas exist.
    auto real = std::make_shared<ApplicationWindowsWidgets>();
    App().SetWindows(real);
    App().Opts().Startup_ShowSplash(false);
    App().Opts().Startup_AutoOpenFileImport(false);
    ASSERT_TRUE(App().Initialise());
    frmMain* main = real->MainWindow();
    ASSERT_NE(main, nullptr);
    QStringList log;
    auto graph = pd::DialogGraph(false, false);
    // ShownGraph writes its calls to log; linking it to the main canvas makes that canvas's
    // redraws countable.
    auto shown = std::make_shared<test::ShownGraph>(graph, log);
    main->GCanvas()->Canvas().LinkDataGroupObject(shown, graph);
    auto line = std::make_shared<clsGraphLine>();
    int redrawsByApply = -1;
    script = [&](PropertyDialog& d) {
        // The entry's dialog opens with no parent, unlike the registered dialogs below.
        EXPECT_EQ(d.parentWidget(), nullptr);
        pd::PressPicker(d, "ctrlDDLineProperties");
        d.ApplyButton()->click();
        // The count is read between Apply and OK, showing that Apply itself redraws; the final
        // count of 1 shows that OK after Apply adds no second redraw.
        redrawsByApply = static_cast<int>(log.count(QStringLiteral("UpdateScreen")));
        d.OKButton()->click();
    };
    EXPECT_TRUE(dialogs.EditLine(*line));
    EXPECT_EQ(redrawsByApply, 1);
    EXPECT_EQ(log.count(QStringLiteral("UpdateScreen")), 1);

    // The registered dialogs open over the main window.
    GraphDialogsWidgets owned([&] { return static_cast<QWidget*>(main); });
    QWidget* parent = nullptr;
    script = [&](PropertyDialog& d) {
        parent = d.parentWidget();
        d.CancelButton()->click();
    };
    // Cancel with nothing changed returns false; the test only needs the captured parent.
    EXPECT_FALSE(owned.EditGraph(*graph));
    EXPECT_EQ(parent, main);
    // The line's change marked the session; the window closes without the question.
    EXPECT_TRUE(App().Session_Dirty());
    App().Session_Dirty(false);
    main->close();
}
