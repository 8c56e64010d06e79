// Series Options opened by the page canvas on a series, a point or a bar
// series' line with the program's dialogs registered, and driven as a user
// would: pens and brushes through the fake colour editor, the series switch
// question through the responder.
#include "DataDialogsTestSupport.h"
#include "app/RecordingWindows.h"
#include "canvas/CanvasMouseTestSupport.h"
#include "dialogs/GraphDialogsWidgets.h"
#include "dialogs/frmOptSeries.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "series/clsSeries.h"
#include "series/clsSeriesPoint.h"
#include "settings/clsApplicationOptions.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"
#include "support/TestResponders.h"
#include "ui/UiFakePickers.h"
#include "ui/ctrlDropDownPick.h"
#include "ui/ctrlTextBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <pugixml.hpp>

#include <sstream>

using namespace sorvala;
using namespace sorvala::test;
using namespace sorvala::test::datadialogs;

namespace {

// Serialises the series under a "Series" element in raw pugixml format, with no indentation, so a
// byte comparison catches any change to it.
QByteArray SeriesXml(const clsSeries& series)
{
    pugi::xml_document document;
    series.XML_Save(document, QStringLiteral("Series"));
    std::ostringstream out;
    document.save(out, "", pugi::format_raw);
    return QByteArray::fromStdString(out.str());
}

// Presses and releases the drop button at a point inside it; with the fake pickers the colour
// editor that opens answers on its own. A failed ASSERT returns from this helper only.
void PressSeriesPicker(QWidget& dialog, const char* name)
{
    auto* picker = dialog.findChild<ctrlDropDownPick*>(QString::fromLatin1(name));
    ASSERT_NE(picker, nullptr) << name;
    QTest::mousePress(picker->DropButton(), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(picker->DropButton(), Qt::LeftButton, {}, QPoint(3, 3));
}

// Types into the name box over whatever it shows.
void TypeSeriesName(frmOptSeries& d, const QString& text)
{
    // Selecting first makes the keys replace whatever the box shows.
    d.NameBox()->TextBox()->selectAll();
    QTest::keyClicks(d.NameBox()->TextBox(), text);
}

// A missing picker counts as disabled instead of failing.
bool SeriesPickerEnabled(QWidget& dialog, const char* name)
{
    auto* picker = dialog.findChild<ctrlDropDownPick*>(QString::fromLatin1(name));
    return picker && picker->Enabled();
}

class SeriesOptions : public ::testing::Test {
protected:
    // Loads the language tables and options, registers the widget dialogs and recording windows,
    // then routes each modal dialog to onSeries; any dialog that is not frmOptSeries, or a missing
    // onSeries, fails the test.
    void SetUp() override
    {
        InitLanguageStrings();
        gCurrentLanguageId = 9;
        ASSERT_TRUE(App().Opts().Options_Load());
        SetGraphDialogs(std::make_shared<GraphDialogsWidgets>());
        windows = std::make_shared<RecordingWindows>();
        App().SetWindows(windows);
        // Every colour editor the pickers open accepts the same colour, so any pressed pen or
        // brush picker comes back holding 0x2040A0.
        pickers.OnNewColourEditor([](FakeColourEditor& editor) { editor.AnswerAccept(0x2040A0); });
        modal.script = [this](QDialog& d) {
            auto* form = dynamic_cast<frmOptSeries*>(&d);
            ASSERT_NE(form, nullptr) << d.objectName().toStdString();
            ASSERT_TRUE(onSeries);
            onSeries(*form);
        };
    }
    // Unregisters the windows and dialogs that SetUp registered.
    void TearDown() override
    {
        App().SetWindows(nullptr);
        SetGraphDialogs(nullptr);
    }
    // Series named S0, S1 ... with two points each on the scene's graph.
    void AddSeries(qint32 count, qint32 type = 0)
    {
        for (qint32 i = 0; i < count; ++i) {
            auto series = scene.graph->SeriesList().AddSeries(QStringLiteral("s%1").arg(i), QStringLiteral("S%1").arg(i),
                                                              scene.graph.get());
            // The analysis type picks which frames and tabs the dialog shows.
            series->AnalysisTypeID(type);
            // As the graph leaves a series it has styled.
            series->PointStylesSet(true);
            // Two points, so point indices 0 and 1 can both be opened.
            for (int j = 0; j < 2; ++j)
                series->AppendPoint(std::make_shared<clsSeriesPoint>());
        }
    }
    clsSeries& Series(qint32 i) const { return *scene.graph->SeriesList().Series(i); }
    // A double-click on point `point` of series `series` (-1: on its line).
    void OpenOn(qint32 series, qint32 point)
    {
        const int before = modal.opened;
        scene.canvas.OpenItemEditor(point < 0 ? PageObjectType::SeriesLineSegment : PageObjectType::SeriesPoint,
                                    series, point, 0, false);
        EXPECT_EQ(modal.opened, before + 1);
    }
    // Counts updates of the shown canvas, which OK with a change raises and an unchanged OK does
    // not.
    int CanvasUpdates() const { return scene.shown->Updates; }

    // Scoped settings, text tables, pickers and message-box answers are restored when each test's
    // fixture ends.
    ScopedSettingsFolder settings;
    ScopedTextTables texts;
    ScopedFakePickers pickers;
    ScopedMessageBoxResponder boxes;
    ModalScript modal;
    std::shared_ptr<RecordingWindows> windows;
    MouseScene scene;
    std::function<void(frmOptSeries&)> onSeries;
};

} // namespace

TEST_F(SeriesOptions, MarkerSizeAndStyleEntries)
{
    struct Case {
        float size;
        qint32 style;
        qint32 sizeEntries;
        QString sizeText;
        QString styleText;
    };
    // A size that matches a preset entry shows its name (4 mm gives "Medium", five entries); any
    // other size is shown as "(N mm)" in one extra entry, giving six; style -1 shows as "None".
    const Case cases[] = {
        {3.0f, 1, 6, "(3mm)", "Circle"},
        {2.5f, -1, 6, "(2.5mm)", "None"},
        {4.0f, 4, 5, "Medium", "Cross"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Each case starts from one fresh series.
        scene.graph->SeriesList().Clear();
        AddSeries(1);
        Series(0).PointSize(c.size);
        Series(0).PointStyle(c.style);
        const QByteArray before = SeriesXml(Series(0));
        qint32 entries = 0;
        QString sizeText, styleText;
        onSeries = [&](frmOptSeries& d) {
            entries = d.PointSizeBox()->count();
            sizeText = d.PointSizeBox()->currentText();
            styleText = d.PointStyleBox()->currentText();
            // Apply starts disabled until something changes.
            EXPECT_FALSE(d.ApplyButton()->isEnabled());
            d.OKButton()->click();
        };
        const int updates = CanvasUpdates();
        OpenOn(0, 1);
        EXPECT_EQ(entries, c.sizeEntries);
        EXPECT_EQ(sizeText, c.sizeText);
        EXPECT_EQ(styleText, c.styleText);
        // OK without a change writes nothing and redraws nothing.
        EXPECT_EQ(SeriesXml(Series(0)), before);
        EXPECT_EQ(CanvasUpdates(), updates);
        // An unrelated Apply keeps the size exactly.
        onSeries = [&](frmOptSeries& d) {
            d.SmoothLineBox()->click();
            d.ApplyButton()->click();
            d.CancelButton()->click();
        };
        OpenOn(0, 0);
        EXPECT_EQ(Series(0).PointSize(), c.size);
        EXPECT_EQ(Series(0).PointStyle(), c.style);
        EXPECT_TRUE(Series(0).SmoothLine());
    }
}

TEST_F(SeriesOptions, BarSeriesLineKeepsGroupBrushesAndFlags)
{
    // Draw type 2 with the line opened shows the bar frame and hides the point frame.
    scene.graph->GraphDrawType(2);
    AddSeries(1);
    // Unlinked pens and a non-default colour index, flags the Apply must leave as they are.
    Series(0).LinkPensToLinePen(false);
    Series(0).SeriesColourIndexDefault(false);
    bool groupColour = true, pointFrame = true, barFrame = false;
    onSeries = [&](frmOptSeries& d) {
        groupColour = SeriesPickerEnabled(d, "ctrlDDBarGroupBrush");
        pointFrame = !d.PointFrame()->isHidden();
        barFrame = !d.BarFrame()->isHidden();
        // The bar series brush picker writes its colour into the series' point fill brush.
        PressSeriesPicker(d, "ctrlDDBarSeriesBrush");
        d.ApplyButton()->click();
        d.OKButton()->click();
    };
    OpenOn(0, -1);
    EXPECT_FALSE(groupColour);
    EXPECT_FALSE(pointFrame);
    EXPECT_TRUE(barFrame);
    EXPECT_FALSE(Series(0).LinkPensToLinePen());
    EXPECT_FALSE(Series(0).SeriesColourIndexDefault());
    EXPECT_EQ(Series(0).PointFillBrush()->ColourRGB(0), 0x2040A0);
}

TEST_F(SeriesOptions, SwitchingSeriesAsksAboutEdits)
{
    AddSeries(3);
    // Cancel at the question: the same series, its edit kept.
    boxes->Expect(QStringLiteral("apply the changes to this Series"), vbCancel);
    QString nameAfter;
    clsSeries* shown = nullptr;
    int listIndex = -1;
    onSeries = [&](frmOptSeries& d) {
        TypeSeriesName(d, QStringLiteral("Mine"));
        // Choosing another series while the name is edited raises the question.
        d.SeriesListBox()->setCurrentIndex(2);
        nameAfter = d.NameBox()->Text();
        shown = &d.Series();
        listIndex = d.SeriesListBox()->currentIndex();
        d.CancelButton()->click();
    };
    OpenOn(0, 0);
    EXPECT_EQ(nameAfter, QStringLiteral("Mine"));
    // After Cancel the list goes back to series 0, the typed name stays in the box, and nothing is
    // written.
    EXPECT_EQ(shown, &Series(0));
    EXPECT_EQ(listIndex, 0);
    EXPECT_TRUE(Series(0).SeriesNameFromDefault());
    // Yes: applied and redrawn, then the other series is shown.
    boxes->Expect(QStringLiteral("apply the changes to this Series"), vbYes);
    int redraws = windows->mainCanvasApplyChanges;
    onSeries = [&](frmOptSeries& d) {
        TypeSeriesName(d, QStringLiteral("Mine"));
        d.SeriesListBox()->setCurrentIndex(1);
        shown = &d.Series();
        nameAfter = d.NameBox()->Text();
        d.CancelButton()->click();
    };
    const int updates = CanvasUpdates();
    OpenOn(0, 0);
    EXPECT_EQ(shown, &Series(1));
    EXPECT_EQ(nameAfter, QString());
    EXPECT_EQ(Series(0).SeriesNameUserDefined(), QStringLiteral("Mine"));
    EXPECT_EQ(windows->mainCanvasApplyChanges, redraws + 1);
    // Applied before the switch: the entry reports nothing for the series now shown.
    EXPECT_EQ(CanvasUpdates(), updates);
    // Apply, switch without edits, Cancel: false, one redraw per Apply.
    redraws = windows->mainCanvasApplyChanges;
    onSeries = [&](frmOptSeries& d) {
        d.SmoothLineBox()->click();
        d.ApplyButton()->click();
        d.SeriesListBox()->setCurrentIndex(2);
        d.CancelButton()->click();
    };
    OpenOn(1, 0);
    EXPECT_TRUE(Series(1).SmoothLine());
    EXPECT_EQ(windows->mainCanvasApplyChanges, redraws + 1);
    EXPECT_EQ(CanvasUpdates(), updates);
    // Both expected questions were asked and answered, none left over.
    EXPECT_EQ(boxes->Pending(), 0);
}

TEST_F(SeriesOptions, ShearLinesByAnalysisType)
{
    struct Case {
        qint32 type;
        bool frameShown;
        bool mohrWritten;
    };
    // Type 33 shows the shear frame and writes both pens; type 34 hides it and writes only the
    // fitted pen.
    for (const Case c : {Case{33, true, true}, Case{34, false, false}}) {
        SCOPED_TRACE(c.type);
        scene.graph->SeriesList().Clear();
        AddSeries(1, c.type);
        clsSeries& series = Series(0);
        series.LinkPensToLinePen(false);
        series.SeriesColourIndexDefault(false);
        // Distinct colour indices show which pen the dialog loaded and which it kept.
        series.FitLinePen()->ColourIndex(11);
        series.SCMohrPen()->ColourIndex(12);
        // Raw pointers reveal whether Apply replaced the pen objects.
        const clsGDIPen* fitBefore = series.FitLinePen().get();
        const clsGDIPen* mohrBefore = series.SCMohrPen().get();
        // Starts opposite to the expected value so an unrun script fails.
        bool frameShown = !c.frameShown, applyAfter = false;
        qint32 fittedLoaded = 0;
        onSeries = [&](frmOptSeries& d) {
            frameShown = !d.ShearFrame()->isHidden();
            fittedLoaded = d.findChild<ctrlDropDownPick*>(QStringLiteral("ctrlSCFittedLine"))->PenEdited()->ColourIndex();
            PressSeriesPicker(d, c.type == 33 ? "ctrlSCMohrLine" : "ctrlSCFittedLine");
            d.ApplyButton()->click();
            applyAfter = d.ApplyButton()->isEnabled();
            d.OKButton()->click();
        };
        OpenOn(0, 0);
        EXPECT_EQ(frameShown, c.frameShown);
        EXPECT_EQ(fittedLoaded, 11);
        // The shear-line mark stays set after Apply.
        EXPECT_TRUE(applyAfter);
        // Both pens written for a shear-cell series (the fitted one unchanged
        // in content); only the fitted one for wall friction.
        EXPECT_NE(series.FitLinePen().get(), fitBefore);
        // With 33 the Mohr pen is replaced and takes the picked RGB colour, while the fitted pen
        // is replaced but keeps index 11; with 34 the fitted pen takes the RGB colour and the Mohr
        // pen stays the same object.
        EXPECT_EQ(series.SCMohrPen().get() != mohrBefore, c.mohrWritten);
        EXPECT_EQ(series.SCMohrPen()->UseColourRGB(), c.mohrWritten);
        EXPECT_EQ(series.FitLinePen()->UseColourRGB(), !c.mohrWritten);
        EXPECT_EQ(series.FitLinePen()->ColourIndex(), 11);
    }
}

TEST_F(SeriesOptions, DefaultColourRecoloursFromTheColourTable)
{
    AddSeries(1);
    clsSeries& series = Series(0);
    series.SeriesColourIndexDefault(false);
    series.LinkPensToLinePen(false);
    // A non-default index the default colour must replace.
    series.SeriesColourIndex(23);
    bool lineBefore = false, lineAfter = true, linkAfter = true, pointPenAfter = true;
    onSeries = [&](frmOptSeries& d) {
        lineBefore = SeriesPickerEnabled(d, "ctrlDDLineCol");
        // Ticking the default colour disables the line colour picker, the link box and the point
        // pen picker.
        d.UseDefaultColourBox()->click();
        lineAfter = SeriesPickerEnabled(d, "ctrlDDLineCol");
        linkAfter = d.LinkOtherLinesBox()->isEnabled();
        pointPenAfter = SeriesPickerEnabled(d, "ctrlDDPointLineCol");
        d.OKButton()->click();
    };
    OpenOn(0, 0);
    EXPECT_TRUE(lineBefore);
    EXPECT_FALSE(lineAfter);
    EXPECT_FALSE(linkAfter);
    EXPECT_FALSE(pointPenAfter);
    EXPECT_TRUE(series.SeriesColourIndexDefault());
    QString text;
    qint32 id = 0;
    // The graph's final colour-by choice gives the id and text that pick this series' entry in the
    // options' colour table.
    scene.graph->SeriesColourBy_Final(text, id);
    EXPECT_EQ(series.SeriesColourIndex(), App().Opts().GetSeriesColourIndex(id, series.SeriesID(id, text)));
    EXPECT_NE(series.SeriesColourIndex(), 23);
}

TEST_F(SeriesOptions, AxisChangeRaisesTheGraphsFlag)
{
    AddSeries(2);
    for (bool moveAxis : {false, true}) {
        SCOPED_TRACE(moveAxis);
        // Flag 16 is cleared before each round, so only this dialog can raise it.
        scene.graph->SetupChanged(16, false);
        onSeries = [&](frmOptSeries& d) {
            if (moveAxis)
                d.AxisOption(1)->click();
            else
                d.SmoothLineBox()->click();
            d.OKButton()->click();
        };
        OpenOn(1, 0);
        EXPECT_EQ(scene.graph->SetupChanged(16), moveAxis);
        EXPECT_EQ(Series(1).PrimaryAxis(), !moveAxis);
    }
}

TEST_F(SeriesOptions, CancelAfterEditsLeavesTheSeriesAsItWas)
{
    // Type 33 so the shear pickers exist to be pressed.
    AddSeries(1, 33);
    Series(0).LinkPensToLinePen(false);
    Series(0).SeriesColourIndexDefault(false);
    const QByteArray before = SeriesXml(Series(0));
    const int redraws = windows->mainCanvasApplyChanges;
    const int updates = CanvasUpdates();
    onSeries = [&](frmOptSeries& d) {
        TypeSeriesName(d, QStringLiteral("Mine"));
        d.PointStyleBox()->setCurrentIndex(3);
        d.PointSizeBox()->setCurrentIndex(4);
        // Every colour picker is pressed, each writing the fake editor's colour.
        for (const char* name : {"ctrlDDPointLineCol", "ctrlDDPointFillCol", "ctrlDDLineCol", "ctrlDDPointErrorBarCol",
                                 "ctrlSCFittedLine", "ctrlSCMohrLine"})
            PressSeriesPicker(d, name);
        d.SmoothLineBox()->click();
        d.AxisOption(1)->click();
        d.LinkOtherLinesBox()->click();
        EXPECT_TRUE(d.ApplyButton()->isEnabled());
        d.CancelButton()->click();
    };
    OpenOn(0, 1);
    // Cancel after every kind of edit leaves the series byte for byte as it was, with no redraw
    // and no canvas update.
    EXPECT_EQ(SeriesXml(Series(0)), before);
    EXPECT_EQ(windows->mainCanvasApplyChanges, redraws);
    EXPECT_EQ(CanvasUpdates(), updates);
    // The same edits with OK: written, and the canvas redraws once.
    onSeries = [&](frmOptSeries& d) {
        // Combo index 3 is stored as point style 0.
        d.PointStyleBox()->setCurrentIndex(3);
        PressSeriesPicker(d, "ctrlDDPointFillCol");
        d.OKButton()->click();
    };
    OpenOn(0, 1);
    EXPECT_EQ(Series(0).PointStyle(), 0);
    EXPECT_EQ(Series(0).PointFillBrush()->ColourRGB(0), 0x2040A0);
    EXPECT_EQ(CanvasUpdates(), updates + 1);
}

TEST_F(SeriesOptions, ShearCellPageHasNoTab)
{
    // Type 33 shows only two tabs, while the stack still holds a second page, reached as tab 1.
    AddSeries(1, 33);
    QStringList tabs;
    QString message;
    bool applied = false;
    onSeries = [&](frmOptSeries& d) {
        for (int i = 0; i < d.Tabs()->count(); ++i)
            tabs << d.Tabs()->tabData(i).toString();
        d.Tabs()->setCurrentIndex(1);
        EXPECT_EQ(d.Pages()->currentWidget(), d.Page(1));
        d.SmoothLineBox()->click();
        // The page's button works although no tab shows it.
        d.ApplyToAllButton()->click();
        message = d.ShearMessage()->text();
        // Applied stays set after Apply to All even though Cancel closes the dialog.
        applied = d.Applied();
        d.CancelButton()->click();
    };
    OpenOn(0, 0);
    EXPECT_EQ(tabs, (QStringList{"PATTERNS", "OTHER"}));
    EXPECT_EQ(message, GetLangString(2398, QString()));
    EXPECT_TRUE(applied);
    EXPECT_TRUE(Series(0).SmoothLine());
}

TEST_F(SeriesOptions, CaptionsInEachLanguageAndPictures)
{
    AddSeries(2, 33);
    // kLanguages comes from the shared dialog test support; each language also saves a picture of
    // the dialog.
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.suffix);
        gCurrentLanguageId = language.id;
        QString title, point, line, patterns, other, apply;
        onSeries = [&](frmOptSeries& d) {
            title = d.windowTitle();
            point = d.PointFrame()->title();
            line = d.findChild<QGroupBox*>(QStringLiteral("fraLine"))->title();
            patterns = d.Tabs()->tabText(0);
            other = d.Tabs()->tabText(1);
            apply = d.ApplyButton()->text();
            SavePicture(d, QStringLiteral("series-options-") + QString::fromLatin1(language.suffix));
            d.CancelButton()->click();
        };
        OpenOn(0, 0);
        EXPECT_EQ(title, GetLangString(207, QString()));
        EXPECT_EQ(point, GetLangString(231, QString()));
        EXPECT_EQ(line, GetLangString(230, QString()));
        EXPECT_EQ(patterns, GetLangString(2395, QString()));
        EXPECT_EQ(other, GetLangString(262, QString()));
        EXPECT_EQ(apply, GetLangString(181, QString()));
        EXPECT_FALSE(title.isEmpty());
    }
    // Puts the language back to 9, the id SetUp uses.
    gCurrentLanguageId = 9;
}
