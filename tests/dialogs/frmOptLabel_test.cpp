// Label Options over the three kinds of label, opened by the page canvas with
// the program's dialogs registered, and driven as a user would.
#include "PropertyDialogTestSupport.h"

#include "canvas/CanvasMouseTestSupport.h"
#include "dialogs/frmOptLabel.h"
#include "drawing/DrawingContext.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIFont.h"
#include "foundation/modTitleWithUnits.h"
#include "graph/clsGraphLabel.h"
#include "series/clsSeriesPoint.h"
#include "support/CanvasTestSupport.h"

#include <QApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>

using namespace sorvala;
namespace pd = sorvala::test::propertydialog;
using pd::PropertyDialogTest;

namespace {

enum class LabelKind { Free, Legend, Point };

// A page canvas over a graph with one label of the kind, and where the canvas
// finds it.
struct LabelScene {
    test::MouseScene s;
    std::shared_ptr<clsGraphLabel> label;
    qint32 type = 0;
    qint32 index1 = 0;
    qint32 index2 = 0;

    // Builds seriesCount series with pointsPerSeries points each, every point getting a point
    // label, before the kind's own label is made; the Point case reads series 0 point 0, so the
    // default counts of one are the least it needs.
    explicit LabelScene(LabelKind kind, qint32 seriesCount = 1, qint32 pointsPerSeries = 1)
    {
        for (qint32 i = 0; i < seriesCount; ++i) {
            // Each series gets a lower-case key and an upper-case caption from its index, so i = 0
            // gives "s0" and "S0".
            auto series = s.graph->SeriesList().AddSeries(QStringLiteral("s%1").arg(i), QStringLiteral("S%1").arg(i),
                                                          s.graph.get());
            for (qint32 j = 0; j < pointsPerSeries; ++j) {
                auto point = std::make_shared<clsSeriesPoint>();
                series->AppendPoint(point);
                std::shared_ptr<clsGraphLabel> pointLabel;
                // The out value is dropped; the labels are read back later through PointLabel(),
                // both by the Point case and by the apply-to-all test.
                point->CreatePointLabel(pointLabel);
            }
        }
        switch (kind) {
        case LabelKind::Free:
            label = std::make_shared<clsGraphLabel>();
            // Gives the free label a page area before it is added to the graph, so the dialog has
            // a size to show and the width check finds a positive width.
            label->AreaPage()->SetValues(30.0f, 40.0f, 24.0f, 9.0f);
            // index1 goes to VectorAdd here and then, with type, to OpenItemEditor; for the other
            // kinds both indices stay at zero.
            s.graph->VectorAdd(label, index1);
            type = PageObjectType::Label;
            break;
        case LabelKind::Legend: {
            // Legend labels are read only after DrawLegend, so the legend is made visible and
            // ungrouped and then drawn once into an offscreen 300 by 300 image with the test's
            // fixed text measurer.
            clsGraphLegend& legend = *s.graph->GraphLegends();
            legend.Visible(true);
            legend.GroupLegendLabels(false);
            QImage image(300, 300, QImage::Format_ARGB32);
            QPainter painter(&image);
            test::FixedTextMeasurer measurer;
            DrawingContext dc(painter, 1.0f, &measurer);
            legend.DrawLegend(dc, 1.0f, s.canvas, s.graph->SeriesList());
            label = legend.LegendLabel(0);
            type = PageObjectType::GraphLegendsLabel;
            break;
        }
        case LabelKind::Point:
            // Takes the label the constructor loop created for the first point of the first
            // series.
            label = s.graph->SeriesList().Series(0)->Point(0)->PointLabel();
            // A point label gets its own area so the dialog's size boxes have a width to show.
            label->AreaPage()->SetValues(50.0f, 20.0f, 18.0f, 7.0f);
            type = PageObjectType::SeriesPointLabel;
            break;
        }
    }
    // Opens the label the way a double-click on the page would, through the canvas, with the type
    // and indices set by the constructor.
    void Open() { s.canvas.OpenItemEditor(type, index1, index2, 0, false); }
};

// Builds the caption as string 240 followed by the kind in brackets; when fixed is given, kindId
// is ignored, so LabelCaption(0, "Series Point") yields string 240 + " (Series Point)".
QString LabelCaption(qint32 kindId, const char* fixed = nullptr)
{
    return GetLangString(240, QString()) + QStringLiteral(" (") +
           (fixed ? QString::fromLatin1(fixed) : GetLangString(kindId, QString())) + QStringLiteral(")");
}

// The named picker must exist in the dialog; the check reads the picker's own Enabled() rather
// than QWidget::isEnabled.
bool PickerEnabled(QWidget& d, const char* name)
{
    return d.findChild<ctrlDropDownPick*>(QString::fromLatin1(name))->Enabled();
}

} // namespace

TEST_F(PropertyDialogTest, LabelOptionsOverTheThreeKindsOfLabel)
{
    // The canvas opens frmOptLabel only while the widget dialogs are registered; they are cleared
    // again at the end of the test.
    SetGraphDialogs(std::make_shared<GraphDialogsWidgets>());
    struct Case {
        const char* name;
        LabelKind kind;
        QString caption;
        bool textEnabled;
        bool pointer;
        bool applyToAll;
    };
    // Only a free label has editable text, the legend and point labels enable the leader-line box,
    // and only a point label shows the apply-to-all button.
    const Case cases[] = {
        {"free", LabelKind::Free, LabelCaption(2381), true, false, false},
        {"legend", LabelKind::Legend, LabelCaption(2382), false, true, false},
        {"point", LabelKind::Point, LabelCaption(0, "Series Point"), false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelScene scene(c.kind);
        // Preconditions: the label exists, has no fixed width yet and has a positive area width,
        // so the later check that Cancel left a fixed width behind means something.
        ASSERT_TRUE(scene.label);
        ASSERT_EQ(scene.label->FixedWidth(), 0.0f);
        const float width = scene.label->AreaPage()->Width();
        const float height = scene.label->AreaPage()->Height();
        ASSERT_GT(width, 0.0f);
        QString caption;
        // pointerPen and sizeBoxes start true against expectations of false, so a script that
        // never ran cannot pass those checks.
        bool textEnabled = false, pointerBox = false, pointerPen = true, applyToAll = false;
        bool sizeBoxes = true;
        float shownWidth = 0.0f;
        // Cleared so the dialog name checked below comes from this opening and not from the
        // previous case.
        lastDialog.clear();
        // Runs while the dialog is modal: it records the widget states, then cancels.
        script = [&](PropertyDialog& d) {
            caption = d.windowTitle();
            textEnabled = d.findChild<QPlainTextEdit*>(QStringLiteral("txtText"))->isEnabled();
            pointerBox = d.findChild<QCheckBox*>(QStringLiteral("chkShowPointer"))->isEnabled();
            pointerPen = PickerEnabled(d, "ctrlDDLineProperties");
            // isHidden reports an explicit hide even when the dialog is not on screen, whereas
            // isVisible would be false for every widget of an unshown dialog.
            applyToAll = !d.findChild<QPushButton*>(QStringLiteral("cmdApplyToAllSeriesPointLabels"))->isHidden();
            sizeBoxes = d.findChild<ctrlSpinBox*>(QStringLiteral("ctrlSpinWidth"))->Enabled();
            shownWidth = d.findChild<ctrlSpinBox*>(QStringLiteral("ctrlSpinWidth"))->Value();
            d.CancelButton()->click();
        };
        scene.Open();
        EXPECT_EQ(lastDialog, QStringLiteral("frmOptLabel"));
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(textEnabled, c.textEnabled);
        EXPECT_EQ(pointerBox, c.pointer);
        // The leader line's pen follows its box, which opens unticked.
        EXPECT_FALSE(pointerPen);
        EXPECT_EQ(applyToAll, c.applyToAll);
        // Fitted to its text: the size boxes are off and show the box's size,
        // which stays in the label after Cancel.
        EXPECT_FALSE(sizeBoxes);
        // The spin box's value may differ from the area width by up to 0.051.
        EXPECT_NEAR(shownWidth, width, 0.051f);
        EXPECT_FLOAT_EQ(scene.label->FixedWidth(), width);
        EXPECT_FLOAT_EQ(scene.label->FixedHeight(), height);
        // Cancel leaves no screen update behind in the canvas log.
        EXPECT_EQ(scene.s.log.count(QStringLiteral("UpdateScreen")), 0);
    }
    // Unregistered so later tests in the fixture don't open widget dialogs.
    SetGraphDialogs(nullptr);
}

TEST_F(PropertyDialogTest, LabelUnitsAreShownAndNeverTypedIntoTheText)
{
    // Only free and point labels are checked; the legend label is left out of this test.
    for (LabelKind kind : {LabelKind::Free, LabelKind::Point}) {
        SCOPED_TRACE(kind == LabelKind::Free ? "free" : "point");
        LabelScene scene(kind);
        clsGraphText& text = *scene.label->Text();
        // A fixed text with units, not an automatic one, so the dialog must show what the user
        // typed.
        text.TextValue(QStringLiteral("Height"));
        text.TextUnits(QStringLiteral("mm"));
        text.TextAuto(false);
        QStringList shown;
        script = [&](PropertyDialog& d) {
            auto* box = d.findChild<QPlainTextEdit*>(QStringLiteral("txtText"));
            // Three rounds of reading the box, toggling the border and applying, then one last
            // reading: four readings in all, which would show the units piling up if Apply wrote
            // the shown text back.
            for (int i = 0; i < 3; ++i) {
                shown << box->toPlainText();
                pd::Click(d, "chkBorderPen");
                d.ApplyButton()->click();
            }
            shown << box->toPlainText();
            d.CancelButton()->click();
        };
        // False: the closing Cancel decides the result even though three Applies already wrote
        // changes.
        EXPECT_FALSE(dialogs.EditLabel(*scene.label));
        const QString withUnits = TitleWithUnits(QStringLiteral("Height"), QStringLiteral("mm"));
        // A free label's box shows only the typed value, while a point label's box shows it with
        // its units; either way it must not change across Applies.
        const QString typed = kind == LabelKind::Free ? QStringLiteral("Height") : withUnits;
        EXPECT_EQ(shown, QStringList(4, typed));
        // The stored value keeps only the typed text, and Value() joins it with the units.
        EXPECT_EQ(scene.label->Text()->TextValue(), QStringLiteral("Height"));
        EXPECT_EQ(scene.label->Text()->Value(), withUnits);
        // One redraw per Apply.
        EXPECT_EQ(Redraws(), 3);
        // Clears the recorded main canvas applies before the next kind.
        windows->mainCanvasApplyChanges = 0;
    }
}

TEST_F(PropertyDialogTest, LabelApplyToAllReachesOnlyItsOwnSeries)
{
    // Two series of three points each, so there are sibling labels to reach and labels in another
    // series that must stay as they were.
    LabelScene scene(LabelKind::Point, 2, 3);
    clsSeriesList& list = scene.s.graph->SeriesList();
    // Serialised before the dialog opens and compared byte for byte at the end.
    const QByteArray otherSeries = pd::SavedXml(*list.Series(1)->Point(1)->PointLabel());
    // All borders start off so the ticked border shows which labels were reached.
    for (qint32 j = 0; j < 3; ++j)
        ASSERT_FALSE(list.Series(0)->Point(j)->PointLabel()->ShowBorder());
    // Ticks the border, sets font size 17, applies to all the series' point labels, then cancels.
    script = [&](PropertyDialog& d) {
        pd::Click(d, "chkBorderPen");
        pd::TypeFontSize(d, "ctrlFont", QStringLiteral("17"));
        pd::Click(d, "cmdApplyToAllSeriesPointLabels");
        d.CancelButton()->click();
    };
    // The reload after Apply to All clears the applied flag.
    EXPECT_FALSE(dialogs.EditLabel(*scene.label));
    // Apply to All counts as one redraw.
    EXPECT_EQ(Redraws(), 1);
    for (qint32 j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        const auto label = list.Series(0)->Point(j)->PointLabel();
        EXPECT_TRUE(label->ShowBorder());
        EXPECT_FLOAT_EQ(label->Text()->FontGDI()->FontSize(), 17.0f);
        // Labels other than the edited one, at j = 0, are also checked for AutoFitToPage.
        if (j > 0) {
            EXPECT_TRUE(label->AutoFitToPage());
        }
    }
    EXPECT_EQ(pd::SavedXml(*list.Series(1)->Point(1)->PointLabel()), otherSeries);
}

TEST_F(PropertyDialogTest, LabelOkWritesOnlyAChangeAndCancelKeepsTheLabel)
{
    // OK without a change writes nothing.
    {
        LabelScene scene(LabelKind::Free);
        script = [&](PropertyDialog& d) { d.OKButton()->click(); };
        // False: OK with nothing changed reports no change.
        EXPECT_FALSE(dialogs.EditLabel(*scene.label));
    }
    // OK after a change writes it.
    {
        LabelScene scene(LabelKind::Free);
        script = [&](PropertyDialog& d) {
            auto* box = d.findChild<QPlainTextEdit*>(QStringLiteral("txtText"));
            // Selecting first makes the typed keys replace the whole text.
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("Typed"));
            // The click unticks fit-to-text, which enables the width box so SpinUp can change it.
            pd::Click(d, "chkFitToText");
            pd::SpinUp(d, "ctrlSpinWidth");
            d.OKButton()->click();
        };
        // Read before the dialog opens; one spin step up gives this width plus 0.1 as the fixed
        // width.
        const float width = scene.label->AreaPage()->Width();
        EXPECT_TRUE(dialogs.EditLabel(*scene.label));
        EXPECT_EQ(scene.label->Text()->TextValue(), QStringLiteral("Typed"));
        EXPECT_FALSE(scene.label->FitToText());
        EXPECT_NEAR(scene.label->FixedWidth(), width + 0.1f, 0.051f);
    }
    // Cancel after edits of every kind leaves the label as it was once opened;
    // the boxes follow their ticks at once.
    {
        LabelScene scene(LabelKind::Point);
        QByteArray opened;
        bool widthOn = false, fillOn = true, fillAfter = true, penOn = false;
        script = [&](PropertyDialog& d) {
            // Taken inside the script, after the dialog has opened, because opening writes the
            // fitted size into the label; the comparison is against that state.
            opened = pd::SavedXml(*scene.label);
            pd::Click(d, "chkFitToText");
            // Enabled once fit-to-text is unticked.
            widthOn = d.findChild<ctrlSpinBox*>(QStringLiteral("ctrlSpinWidth"))->Enabled();
            // The fill picker starts off and turns on when its box is ticked.
            fillOn = PickerEnabled(d, "ctrlBackColour");
            pd::Click(d, "chkBackColour");
            fillAfter = PickerEnabled(d, "ctrlBackColour");
            pd::Click(d, "chkShowPointer");
            penOn = PickerEnabled(d, "ctrlDDLineProperties");
            pd::TypeFontSize(d, "ctrlFont", QStringLiteral("21"));
            // Pressing the picker runs a pen edit that Cancel must also undo.
            pd::PressPicker(d, "ctrlBorderPen");
            pd::SpinUp(d, "ctrlSpinLeft");
            d.CancelButton()->click();
        };
        EXPECT_FALSE(dialogs.EditLabel(*scene.label));
        EXPECT_TRUE(widthOn);
        EXPECT_FALSE(fillOn);
        EXPECT_TRUE(fillAfter);
        EXPECT_TRUE(penOn);
        // Every edit above, of text, fill, pointer, font, pen and position, is undone.
        EXPECT_EQ(pd::SavedXml(*scene.label), opened);
    }
}

TEST_F(PropertyDialogTest, LabelCaptionsInEachLanguage)
{
    // Directory given by the build; pictures of the dialog are saved there for each language.
    const QString out = QStringLiteral(SORVALA_TEST_OUTPUT_DIR);
    ASSERT_TRUE(QDir().mkpath(out));
    struct Language {
        qint32 id;
        const char* suffix;
    };
    for (const Language& language : {Language{9, "en"}, Language{1031, "de"}, Language{1036, "fr"},
                                     Language{3082, "es"}}) {
        SCOPED_TRACE(language.suffix);
        // Sets the global language before the scene and dialog are built, so every caption loads
        // in it.
        gCurrentLanguageId = language.id;
        LabelScene scene(LabelKind::Free);
        QString title;
        QStringList tabs, buttons;
        script = [&](PropertyDialog& d) {
            // Shown and given its events so the grab below paints a laid-out dialog.
            d.show();
            QApplication::processEvents();
            title = d.windowTitle();
            auto* tabWidget = d.findChild<QTabWidget*>(QStringLiteral("tabOptions"));
            for (int i = 0; i < tabWidget->count(); ++i)
                tabs << tabWidget->tabText(i);
            buttons << d.OKButton()->text() << d.CancelButton()->text() << d.ApplyButton()->text();
            // The picture is taken with the second tab current.
            tabWidget->setCurrentIndex(1);
            const QString file = out + QStringLiteral("/dlg-label-%1.png").arg(QString::fromLatin1(language.suffix));
            EXPECT_TRUE(d.grab().save(file)) << file.toStdString();
            d.CancelButton()->click();
        };
        // The result is not checked; only captions and the picture matter here.
        dialogs.EditLabel(*scene.label);
        EXPECT_EQ(title, LabelCaption(2381));
        EXPECT_EQ(tabs, (QStringList{GetLangString(248, QString()), GetLangString(249, QString()),
                                     GetLangString(250, QString())}));
        EXPECT_EQ(buttons, (QStringList{GetLangString(180, QString()), GetLangString(56, QString()),
                                        GetLangString(181, QString())}));
        // Each caption must be found in the current language's table rather than come out empty.
        for (const QString& text : tabs + buttons + QStringList{title})
            EXPECT_FALSE(text.isEmpty());
    }
    // Puts the language back to 9, the id the other tests start from.
    gCurrentLanguageId = 9;
}
