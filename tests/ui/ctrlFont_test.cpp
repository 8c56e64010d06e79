/*
 * Drives the ctrlFont editor against a clsGraphText whose clsGDIFont carries a name, size,
 * alignment, style and brush. It checks both the widgets the editor fills and the values it writes
 * back into that font. Initialise loads the font into the lists, size box, check boxes and
 * alignment buttons. Clicks and keys sent through QTest then change the shared font in place and
 * raise Changed. Colour is the exception: a picker's answer stays in the picker until FontEdit is
 * read.
 */
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "graph/clsGraphText.h"
#include "support/ScopedLocale.h"
#include "support/ScopedSettingsFolder.h"
#include "ui/UiFakePickers.h"
#include "ui/ctrlDropDownPick.h"
#include "ui/ctrlFont.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {
// Builds the shared text the editor works on: a font with the given name and size and its own
// brush with 0x0000FF in slot 0, the colour ColourReachesTheFontWhenRead later compares against.
std::shared_ptr<clsGraphText> FontEditorText(const QString& name, float size)
{
    auto text = std::make_shared<clsGraphText>();
    auto font = std::make_shared<clsGDIFont>();
    font->FontName(name);
    font->FontSize(size);
    auto brush = std::make_shared<clsGDIBrush>();
    brush->ColourRGB(0, 0x0000FF);
    font->BrushGDI(brush);
    text->FontGDI(font);
    return text;
}

// Selects the whole size box first so the typed characters replace the old size; keyClicks sends
// one key at a time, so the editor sees each prefix, such as "1" and then "12".
void TypeSize(ctrlFont& editor, const QString& text)
{
    editor.SizeBox()->selectAll();
    QTest::keyClicks(editor.SizeBox(), text);
}

// Rectangle of the first row whose text matches exactly, so a click can land in its middle.
QRect FontRowRect(QListWidget& list, const QString& text)
{
    return list.visualItemRect(list.findItems(text, Qt::MatchExactly).value(0));
}
} // namespace

TEST(ctrlFont, LoadSelectsAndRaisesChanged)
{
    test::ScopedSettingsFolder settings;
    ctrlFont editor;
    int changes = 0;
    // Connected before Initialise, so the load itself must raise Changed at least once.
    QObject::connect(&editor, &ctrlFont::Changed, [&changes] { ++changes; });
    auto text = FontEditorText(QStringLiteral("Verdana"), 12.0f);
    text->FontGDI()->HAlign(2);
    text->FontGDI()->VAlign(1);
    text->FontGDI()->IsItalic(true);
    editor.Initialise(text);
    EXPECT_GT(changes, 0);
    // The font and size list counts come from the editor itself, not from the loaded font.
    EXPECT_EQ(editor.FontList()->count(), 5);
    EXPECT_EQ(editor.FontList()->currentItem()->text(), QStringLiteral("Verdana"));
    EXPECT_EQ(editor.SizeList()->count(), 17);
    EXPECT_EQ(editor.SizeList()->currentItem()->text(), QStringLiteral("12"));
    EXPECT_EQ(editor.SizeBox()->text(), QStringLiteral("12"));
    EXPECT_TRUE(editor.ItalicBox()->isChecked());
    EXPECT_FALSE(editor.BoldBox()->isChecked());
    // The expected numbers fit index = VAlign × 3 + HAlign: here 1 × 3 + 2 = 5, and the clicks in
    // the next test agree (button 8 gives 2, 2; button 1 gives 1, 0).
    EXPECT_EQ(editor.AlignIndex(), 5);
    // The loaded values went back into the font unchanged.
    EXPECT_EQ(text->FontGDI()->FontName(), QStringLiteral("Verdana"));
    EXPECT_EQ(text->FontGDI()->FontSize(), 12.0f);
    EXPECT_EQ(text->FontGDI()->HAlign(), 2);
    EXPECT_EQ(text->FontGDI()->VAlign(), 1);
    EXPECT_TRUE(text->FontGDI()->IsItalic());
    EXPECT_EQ(editor.size(), QSize(345, 117));
}

TEST(ctrlFont, NamesOutsideTheListAndClicks)
{
    test::ScopedSettingsFolder settings;
    ctrlFont editor;
    auto text = FontEditorText(QStringLiteral("Garamond"), 8.0f);
    editor.Initialise(text);
    // A name that is not in the list selects no row (-1), and the font keeps that name rather than
    // taking a listed one.
    EXPECT_EQ(editor.FontList()->currentRow(), -1);
    EXPECT_EQ(text->FontGDI()->FontName(), QStringLiteral("Garamond"));
    int changes = 0;
    // Connected after Initialise, so only the clicks below are counted: one click on a font row,
    // one Changed.
    QObject::connect(&editor, &ctrlFont::Changed, [&changes] { ++changes; });
    QListWidget& list = *editor.FontList();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, FontRowRect(list, QStringLiteral("Tahoma")).center());
    EXPECT_EQ(text->FontGDI()->FontName(), QStringLiteral("Tahoma"));
    EXPECT_EQ(changes, 1);
    QListWidget& sizes = *editor.SizeList();
    QTest::mouseClick(sizes.viewport(), Qt::LeftButton, {}, FontRowRect(sizes, QStringLiteral("10")).center());
    EXPECT_EQ(editor.SizeBox()->text(), QStringLiteral("10"));
    EXPECT_EQ(text->FontGDI()->FontSize(), 10.0f);
    QTest::mouseClick(editor.BoldBox(), Qt::LeftButton);
    EXPECT_TRUE(text->FontGDI()->IsBold());
    QTest::mouseClick(editor.AlignButton(8), Qt::LeftButton);
    EXPECT_EQ(text->FontGDI()->HAlign(), 2);
    EXPECT_EQ(text->FontGDI()->VAlign(), 2);
    QTest::mouseClick(editor.AlignButton(1), Qt::LeftButton);
    EXPECT_EQ(text->FontGDI()->HAlign(), 1);
    EXPECT_EQ(text->FontGDI()->VAlign(), 0);
}

TEST(ctrlFont, TypedSizes)
{
    test::ScopedSettingsFolder settings;
    for (const test::LocaleRun& run : test::kLocales) {
        SCOPED_TRACE(run.name);
        test::ScopedLocale locale(run.locale);
        ctrlFont editor;
        auto text = FontEditorText(QStringLiteral("Arial"), 8.0f);
        editor.Initialise(text);
        int changes = 0;
        QObject::connect(&editor, &ctrlFont::Changed, [&changes] { ++changes; });

        TypeSize(editor, QStringLiteral("2"));
        // The box keeps the typed "2" while the font receives 4, so the box text and the stored
        // size can differ.
        EXPECT_EQ(text->FontGDI()->FontSize(), 4.0f);
        EXPECT_EQ(editor.SizeBox()->text(), QStringLiteral("2"));

        TypeSize(editor, QStringLiteral("12"));
        EXPECT_EQ(editor.SizeList()->currentItem()->text(), QStringLiteral("12"));
        EXPECT_EQ(text->FontGDI()->FontSize(), 12.0f);

        // run.point is this locale's decimal separator, so the size is typed in the locale's own
        // form. There is no 12.5 row, so the list stays on "12" and the text stays black.
        TypeSize(editor, QStringLiteral("12") + run.point + QStringLiteral("5"));
        EXPECT_EQ(text->FontGDI()->FontSize(), 12.5f);
        EXPECT_EQ(editor.SizeList()->currentItem()->text(), QStringLiteral("12"));
        EXPECT_EQ(editor.SizeBox()->palette().color(QPalette::Text), QColor(0, 0, 0));

        const int before = changes;
        // Text that is not a number turns the box text red and neither changes the size nor raises
        // Changed.
        TypeSize(editor, QStringLiteral("ab"));
        EXPECT_EQ(editor.SizeBox()->palette().color(QPalette::Text), QColor(255, 0, 0));
        EXPECT_EQ(text->FontGDI()->FontSize(), 12.5f);
        EXPECT_EQ(changes, before);
    }
}

TEST(ctrlFont, ColourReachesTheFontWhenRead)
{
    test::ScopedSettingsFolder settings;
    test::ScopedFakePickers pickers;
    pickers.OnNewColourEditor([](test::FakeColourEditor& e) { e.AnswerAccept(0xFF0000); });
    ctrlFont editor;
    auto text = FontEditorText(QStringLiteral("Arial"), 8.0f);
    const std::shared_ptr<clsGDIBrush> original = text->FontGDI()->BrushGDI();
    editor.Initialise(text);
    int changes = 0;
    QObject::connect(&editor, &ctrlFont::Changed, [&changes] { ++changes; });
    // The fake picker accepts 0xFF0000 on this press. Changed fires once, yet the font still holds
    // its original brush with the old colour.
    QTest::mousePress(editor.ColourPicker()->Sample(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(text->FontGDI()->BrushGDI(), original);
    EXPECT_EQ(original->ColourRGB(0), 0x0000FF);

    // Reading FontEdit returns the same text object and copies the picker's brush into the font. A
    // second read keeps that same brush object, which is the picker's BrushEdited.
    EXPECT_EQ(editor.FontEdit(), text);
    const std::shared_ptr<clsGDIBrush> first = text->FontGDI()->BrushGDI();
    EXPECT_EQ(first->ColourRGB(0), 0xFF0000);
    editor.FontEdit();
    EXPECT_EQ(text->FontGDI()->BrushGDI(), first);
    EXPECT_EQ(first, editor.ColourPicker()->BrushEdited());
}

TEST(ctrlFont, DisabledFontColourDisablesThePicker)
{
    test::ScopedSettingsFolder settings;
    test::ScopedFakePickers pickers;
    ctrlFont editor;
    auto text = FontEditorText(QStringLiteral("Arial"), 8.0f);
    text->DisableFontColour(true);
    editor.Initialise(text);
    // With the font colour disabled, the picker reports itself disabled and a press on its sample
    // makes no colour editor.
    EXPECT_FALSE(editor.ColourPicker()->Enabled());
    QTest::mousePress(editor.ColourPicker()->Sample(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(pickers.ColourEditorsMade(), 0);
}
