/*
 * Builds one page holding each custom control in several states: set, disabled, or with an empty
 * or unusual setting. It grabs the page into an image, saves it under the test output folder, and
 * checks that an invalid typed entry shows red. The page is drawn twice, once in the default
 * locale and once in German, and the two pictures must be the same size but not identical. The
 * settings folder and fake pickers are scoped to the test, so nothing from the real settings or
 * real picker windows is used.
 */
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "drawing/clsGDIPen.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphText.h"
#include "support/ScopedLocale.h"
#include "support/ScopedSettingsFolder.h"
#include "ui/UiFakePickers.h"
#include "ui/ctrlDropDown.h"
#include "ui/ctrlDropDownPick.h"
#include "ui/ctrlEditRange.h"
#include "ui/ctrlFont.h"
#include "ui/ctrlSpinBox.h"
#include "ui/ctrlTextBox.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {
// The label is parented to the page, which owns it and deletes it with the page. Every caption
// gets the same 180 × 16 box.
QLabel* GalleryCaption(const QString& text, int x, int y, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, 180, 16);
    return label;
}

// Every control in its states on one page, grabbed into the file.
QImage DrawGallery(const QString& fileName)
{
    // The page lives on the stack; every control below is created with new and parented to it, so
    // all of them go when the function returns.
    QWidget page;
    page.resize(760, 420);
    page.setAutoFillBackground(true);
    int y = 8;
    GalleryCaption(QStringLiteral("Spin box"), 8, y, &page);
    auto* spin = new ctrlSpinBox(&page);
    spin->move(200, y);
    spin->Min(0);
    spin->Max(10);
    spin->StepSize(0.25f);
    spin->TextFormat(QStringLiteral("0.00"));
    spin->CtrlWidth(1500);
    spin->Value(2.5f);
    // The second spin box keeps its default limits and format, and is disabled after its value is
    // set.
    auto* spinOff = new ctrlSpinBox(&page);
    spinOff->move(320, y);
    spinOff->CtrlWidth(1500);
    spinOff->Value(1.5f);
    spinOff->Enabled(false);
    auto* spinNoUnits = new ctrlSpinBox(&page);
    spinNoUnits->move(440, y);
    // An empty units text shows the spin box with no units label.
    spinNoUnits->UnitsText(QString());
    spinNoUnits->CtrlWidth(900);
    spinNoUnits->Value(7);

    y += 34;
    GalleryCaption(QStringLiteral("Variable drop-down"), 8, y, &page);
    auto* drop = new ctrlDropDown(&page);
    drop->move(200, y);
    drop->resize(160, 21);
    drop->Init(QStringLiteral("Y Axis Value"), 2, 1, 3, QStringLiteral("Total Energy"), false, false, nullptr);
    auto* dropOff = new ctrlDropDown(&page);
    dropOff->move(380, y);
    dropOff->resize(160, 21);
    dropOff->Init(QStringLiteral("X Axis Value"), 2, 1, 4, QStringLiteral("Test Number"), false, false, nullptr);
    dropOff->Enabled(false);

    y += 34;
    GalleryCaption(QStringLiteral("Pen and brush picker"), 8, y, &page);
    clsGDIBrush brush;
    // Sets the brush's first colour. The same brush goes into the enabled and the disabled picker
    // and, later, into the font editor's text.
    brush.ColourRGB(0, 0x3080E0);
    auto* pickBrush = new ctrlDropDownPick(&page);
    pickBrush->move(200, y);
    pickBrush->resize(110, 21);
    pickBrush->Init_Brush(brush);
    clsGDIPen pen;
    pen.ColourRGB(0x202080);
    pen.PenWidth(2.0f);
    auto* pickPen = new ctrlDropDownPick(&page);
    pickPen->move(320, y);
    pickPen->resize(110, 21);
    pickPen->Init_Pen(pen);
    // The third picker is initialised from the same pen after NoLine is set, so it shows the
    // no-line state.
    pen.NoLine(true);
    auto* pickNone = new ctrlDropDownPick(&page);
    pickNone->move(440, y);
    pickNone->resize(110, 21);
    pickNone->Init_Pen(pen);
    auto* pickOff = new ctrlDropDownPick(&page);
    pickOff->move(560, y);
    pickOff->resize(110, 21);
    pickOff->Init_Brush(brush);
    pickOff->Enabled(false);

    y += 34;
    GalleryCaption(QStringLiteral("Text box"), 8, y, &page);
    // textAuto is given no text, so it shows whatever the control produces by default.
    auto* textAuto = new ctrlTextBox(&page);
    textAuto->setGeometry(200, y, 200, 21);
    auto* textSet = new ctrlTextBox(&page);
    textSet->setGeometry(420, y, 200, 21);
    textSet->TextAlign(2);
    textSet->Text(QStringLiteral("Flow Rate Index"));

    y += 34;
    GalleryCaption(QStringLiteral("Font editor"), 8, y, &page);
    auto* font = new ctrlFont(&page);
    font->move(200, y);
    auto text = std::make_shared<clsGraphText>();
    auto gdiFont = std::make_shared<clsGDIFont>();
    gdiFont->FontName(QStringLiteral("Times New Roman"));
    gdiFont->FontSize(10.5f);
    gdiFont->IsBold(true);
    gdiFont->HAlign(1);
    gdiFont->VAlign(1);
    // The font gets its own shared copy of the brush.
    gdiFont->BrushGDI(std::make_shared<clsGDIBrush>(brush));
    text->FontGDI(gdiFont);
    font->Initialise(text);

    // This step is larger than the 34 used between the other rows because the font editor takes
    // more height.
    y += 130;
    GalleryCaption(QStringLiteral("Axis range editor"), 8, y, &page);
    auto* range = new ctrlEditRange(&page);
    range->move(200, y);
    clsGraphRange values;
    values.Min(0.0f);
    values.Max(12.5f);
    values.Tick(0.25f);
    values.DataMin(0.125f);
    values.DataMax(11.75f);
    range->LoadValues(values);
    range->MaxBox()->selectAll();
    // Typing replaces the selected maximum with "1x", which is not a number; the red check at the
    // end of the function relies on this.
    QTest::keyClicks(range->MaxBox(), QStringLiteral("1x"));
    auto* rangeOff = new ctrlEditRange(&page);
    rangeOff->move(440, y);
    rangeOff->LoadValues(values);
    rangeOff->Enabled(false);

    // grab renders the page even though it was never shown.
    const QImage shot = page.grab().toImage();
    // These are EXPECT rather than ASSERT, so a failed save still lets the pixel check run.
    EXPECT_TRUE(QDir().mkpath(QStringLiteral(SORVALA_TEST_OUTPUT_DIR)));
    EXPECT_TRUE(shot.save(QStringLiteral(SORVALA_TEST_OUTPUT_DIR "/") + fileName));
    // The red entry of the range editor shows in the picture.
    const QPoint redBox = range->pos() + range->MaxBox()->geometry().center() + QPoint(15, 0);
    EXPECT_EQ(shot.pixelColor(redBox), QColor(255, 0, 0));
    return shot;
}
} // namespace

TEST(UiControlsGallery, AllControlsInTheirStates)
{
    test::ScopedSettingsFolder settings;
    test::ScopedFakePickers pickers;
    const QImage english = DrawGallery(QStringLiteral("ui-controls.png"));
    // The German locale changes how decimals are shown, so the second picture must differ from the
    // first while keeping the same layout size.
    test::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    const QImage decimalCommas = DrawGallery(QStringLiteral("ui-controls-de.png"));
    EXPECT_EQ(english.size(), decimalCommas.size());
    EXPECT_NE(english, decimalCommas);
}
