// The six property dialogs of a graph's page objects, each driven through the
// modal runner: Cancel, OK, Apply and what each writes back.
#include "PropertyDialogTestSupport.h"

#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "drawing/clsGDIPen.h"
#include "graph/clsGraphText.h"

#include <QComboBox>

using namespace sorvala;
namespace pd = sorvala::test::propertydialog;
using pd::PropertyDialogTest;

namespace {

// Each test block builds a new set of these, so an edit, an Apply or an OK in one block never
// reaches the objects of the next.
struct PropertyDialogObjects {
    // A graph with a second series on the secondary axis and X2 labels set by 3 ("Lot"), draw type
    // 1, titled "Flow test".
    std::shared_ptr<clsGraph> graph = pd::DialogGraph(true, true);
    std::shared_ptr<clsGraphLine> line = std::make_shared<clsGraphLine>();
};

// One dialog: how it opens, what it writes, the objects OK replaces by fresh
// copies, an edit a user makes, and its answers.
struct PropertyDialogRow {
    // Passed to SCOPED_TRACE, so a failure names the dialog it came from.
    const char* name;
    // Opens the dialog through GraphDialogsWidgets; its bool is the answer each block compares:
    // false after Cancel, and per row after OK or Apply.
    std::function<bool(GraphDialogsWidgets&, PropertyDialogObjects&)> open;
    // Bytes read before and after the dialog; equal bytes mean nothing was written back.
    std::function<QByteArray(PropertyDialogObjects&)> saved;
    // Addresses of sub-objects taken before OK; after an OK without change each address must
    // differ. The chart title row gives none, so that check is skipped for it.
    std::function<std::vector<const void*>(PropertyDialogObjects&)> held;
    // A user's change: it must enable Apply, and once applied or accepted it must change the saved
    // bytes.
    std::function<void(PropertyDialog&)> edit;
    // What open returns for OK pressed without an edit; false only for the chart title.
    bool okWithoutChange;
    // What open returns for Apply followed by Cancel; true for the graph and line rows, false for
    // the rest.
    bool applyThenCancel;
    // Apply's state at opening and after it is pressed; true only for the line row.
    bool applyAlwaysEnabled;
};

// Rows in the order graph, x axis, y axis, chart title, legend, line; every call makes new
// lambdas.
std::vector<PropertyDialogRow> PropertyDialogRows()
{
    // Shared by the four rows whose dialog edits the graph itself, so a change anywhere in the
    // graph shows in the bytes.
    const auto graphXml = [](PropertyDialogObjects& o) { return pd::SavedXml(*o.graph); };
    return {
        {"graph", [](GraphDialogsWidgets& d, PropertyDialogObjects& o) { return d.EditGraph(*o.graph); }, graphXml,
         [](PropertyDialogObjects& o) {
             return std::vector<const void*>{o.graph->BorderBrush().get(), o.graph->PlotAreaPen().get(),
                                             o.graph->Y2GridlinePen().get(), o.graph->BackgroundBrush().get()};
         },
         [](PropertyDialog& d) {
             // Pressing the picker opens the fake colour editor, which SetUp makes accept
             // 0x2040A0.
             pd::PressPicker(d, "ctrlDDPlotAreaPen");
             // One step up on the border width.
             pd::SpinUp(d, "ctrlSpinBorderWidth");
         },
         true, true, false},
        {"x axis", [](GraphDialogsWidgets& d, PropertyDialogObjects& o) { return d.EditXAxis(*o.graph); }, graphXml,
         [](PropertyDialogObjects& o) {
             return std::vector<const void*>{o.graph->XAxisPen().get(), o.graph->XTickPen().get(),
                                             o.graph->X1TitleText().get(), o.graph->X2TickText().get()};
         },
         [](PropertyDialog& d) {
             // The font size box is selected first, so "22" replaces its text.
             pd::TypeFontSize(d, "ctrlFontX1Title", QStringLiteral("22"));
             pd::PressPicker(d, "ctrlDDXAxisLine");
             // Unticks Auto of the minimum and types -3.
             pd::TypeRangeMin(d, "ctrlEditRange", QStringLiteral("-3"));
         },
         true, false, false},
        {"y axis", [](GraphDialogsWidgets& d, PropertyDialogObjects& o) { return d.EditYAxis(*o.graph); }, graphXml,
         [](PropertyDialogObjects& o) {
             return std::vector<const void*>{o.graph->Y1AxisPen().get(), o.graph->Y2TickPen().get(),
                                             o.graph->Y1TitleText().get(), o.graph->Y2TickText().get()};
         },
         [](PropertyDialog& d) {
             pd::TypeFontSize(d, "ctrlFontY2Tick", QStringLiteral("22"));
             pd::PressPicker(d, "ctrlDDY1TickLine");
             pd::TypeRangeMin(d, "ctrlEditRangeY1", QStringLiteral("-3"));
         },
         true, false, false},
        {"chart title", [](GraphDialogsWidgets& d, PropertyDialogObjects& o) { return d.EditChartTitle(*o.graph); },
         graphXml, [](PropertyDialogObjects&) { return std::vector<const void*>{}; },
         [](PropertyDialog& d) {
             pd::TypeFontSize(d, "ctrlFont", QStringLiteral("22"));
             pd::Click(d, "chkTitleVisible");
         },
         false, false, false},
        {"legend", [](GraphDialogsWidgets& d, PropertyDialogObjects& o) { return d.EditLegend(*o.graph->GraphLegends()); },
         [](PropertyDialogObjects& o) { return pd::SavedXml(*o.graph->GraphLegends()); },
         [](PropertyDialogObjects& o) {
             clsGraphLegend& legend = *o.graph->GraphLegends();
             return std::vector<const void*>{legend.BorderPen().get(), legend.BackBrush().get(),
                                             legend.LegendText().get(), legend.SubText().get()};
         },
         [](PropertyDialog& d) {
             // The legend's fonts are behind "ctrlFont1", not "ctrlFont".
             pd::TypeFontSize(d, "ctrlFont1", QStringLiteral("22"));
             auto* list = d.findChild<QComboBox*>(QStringLiteral("cmbLocation"));
             ASSERT_NE(list, nullptr);
             // setCurrentIndex alone does not emit activated, which QComboBox emits only on a
             // user's choice, so the signal is emitted here to stand for that choice.
             list->setCurrentIndex(4);
             emit list->activated(4);
         },
         true, false, false},
        {"line", [](GraphDialogsWidgets& d, PropertyDialogObjects& o) { return d.EditLine(*o.line); },
         // A pen is stored by palette index; the fake editor's explicit colour is read beside it.
         [](PropertyDialogObjects& o) {
             // The fake editor's explicit colour, appended after the XML, makes a pen edit visible
             // in the bytes even where the palette index stays the same.
             return pd::SavedXml(*o.line) + " explicit colour " +
                    QByteArray::number(o.line->LinePen()->UseColourRGB());
         },
         [](PropertyDialogObjects& o) { return std::vector<const void*>{o.line->LinePen().get()}; },
         [](PropertyDialog& d) { pd::PressPicker(d, "ctrlDDLineProperties"); }, true, true, true},
    };
}

} // namespace

TEST_F(PropertyDialogTest, CancelOkAndApplyOfEachDialog)
{
    // Every row goes through five blocks in turn, each on objects of its own.
    for (const PropertyDialogRow& row : PropertyDialogRows()) {
        SCOPED_TRACE(row.name);
        // Cancel at once, by the button and by the close box.
        for (bool closeBox : {false, true}) {
            SCOPED_TRACE(closeBox ? "close box" : "Cancel");
            PropertyDialogObjects o;
            const QByteArray before = row.saved(o);
            // The recorded redraw count grows over the whole test, so each block compares against
            // its own starting value.
            const int redraws = Redraws();
            script = [closeBox](PropertyDialog& d) {
                if (closeBox) {
                    // Shown first, so close() acts on a visible window as the close box would.
                    d.show();
                    d.close();
                } else {
                    d.CancelButton()->click();
                }
            };
            // Both ways of cancelling make the opener answer false.
            EXPECT_FALSE(row.open(dialogs, o));
            EXPECT_EQ(row.saved(o), before);
            EXPECT_EQ(Redraws(), redraws);
        }
        // Cancel after edits, a font size among them: nothing reaches the model.
        {
            PropertyDialogObjects o;
            const QByteArray before = row.saved(o);
            const int redraws = Redraws();
            bool enabledAtOpening = false, enabledByEdit = false;
            script = [&](PropertyDialog& d) {
                // Read before any edit, to check Apply starts disabled (enabled only for the
                // line).
                enabledAtOpening = d.ApplyButton()->isEnabled();
                row.edit(d);
                // After the edit Apply must be enabled in every row.
                enabledByEdit = d.ApplyButton()->isEnabled();
                d.CancelButton()->click();
            };
            EXPECT_FALSE(row.open(dialogs, o));
            EXPECT_EQ(enabledAtOpening, row.applyAlwaysEnabled);
            EXPECT_TRUE(enabledByEdit);
            EXPECT_EQ(row.saved(o), before);
            EXPECT_EQ(Redraws(), redraws);
        }
        // OK without a change: fresh copies of equal value, or nothing written.
        {
            PropertyDialogObjects o;
            const QByteArray before = row.saved(o);
            // Taken before OK so the addresses can be compared with the ones afterwards.
            const std::vector<const void*> held = row.held(o);
            const int redraws = Redraws();
            script = [](PropertyDialog& d) { d.OKButton()->click(); };
            // True for every row except the chart title, which answers false when nothing was
            // changed.
            EXPECT_EQ(row.open(dialogs, o), row.okWithoutChange);
            EXPECT_EQ(row.saved(o), before);
            const std::vector<const void*> after = row.held(o);
            // Runs zero times for the chart title, whose held list is empty.
            for (size_t i = 0; i < held.size(); ++i)
                EXPECT_NE(after[i], held[i]) << "object " << i << " is not a fresh copy";
            // OK alone does not redraw; the opener's caller is left to do that.
            EXPECT_EQ(Redraws(), redraws);
        }
        // Apply redraws once and disables itself (the line's stays enabled);
        // Cancel afterwards keeps what was applied.
        {
            PropertyDialogObjects o;
            const QByteArray before = row.saved(o);
            const int redraws = Redraws();
            // Starts true and the redraw delta at 0, so a script that never ran fails the checks
            // below.
            bool enabledAfterApply = true;
            int redrawsByApply = 0;
            script = [&](PropertyDialog& d) {
                row.edit(d);
                d.ApplyButton()->click();
                // Measured inside the script, right after Apply and before Cancel.
                redrawsByApply = Redraws() - redraws;
                enabledAfterApply = d.ApplyButton()->isEnabled();
                d.CancelButton()->click();
            };
            EXPECT_EQ(row.open(dialogs, o), row.applyThenCancel);
            EXPECT_EQ(redrawsByApply, 1);
            EXPECT_EQ(enabledAfterApply, row.applyAlwaysEnabled);
            // What Apply wrote stays after Cancel.
            EXPECT_NE(row.saved(o), before);
            // Exactly one redraw in all: Cancel after Apply adds none.
            EXPECT_EQ(Redraws(), redraws + 1);
        }
        // An edit and OK: written, true, no redraw of the dialog's own.
        {
            PropertyDialogObjects o;
            const QByteArray before = row.saved(o);
            const int redraws = Redraws();
            script = [&](PropertyDialog& d) {
                row.edit(d);
                d.OKButton()->click();
            };
            EXPECT_TRUE(row.open(dialogs, o));
            EXPECT_NE(row.saved(o), before);
            // An accepted edit is written without the dialog redrawing.
            EXPECT_EQ(Redraws(), redraws);
        }
    }
}

TEST_F(PropertyDialogTest, FontEditsReachTheModelOnlyByOkOrApply)
{
    PropertyDialogObjects o;
    // OK is pressed by its object name rather than through OKButton().
    script = [](PropertyDialog& d) {
        pd::TypeFontSize(d, "ctrlFontX1Title", QStringLiteral("22"));
        pd::Click(d, "cmdOK");
    };
    // Holding the old text object keeps it alive, so it can still be read after the dialog swaps
    // it out.
    const auto before = o.graph->X1TitleText();
    ASSERT_TRUE(dialogs.EditXAxis(*o.graph));
    // OK put a new text object in the graph.
    EXPECT_NE(o.graph->X1TitleText(), before);
    EXPECT_FLOAT_EQ(o.graph->X1TitleText()->FontGDI()->FontSize(), 22.0f);
    // The text object the dialog was given is the graph's no longer, and was not edited.
    EXPECT_NE(before->FontGDI()->FontSize(), 22.0f);
}
