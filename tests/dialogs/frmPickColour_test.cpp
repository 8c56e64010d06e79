#include "dialogs/frmPickColour.h"
#include "dialogs/modPickColourHitTests.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "foundation/MlStringModule.h"
#include "platform/modDialogServicesWidgets.h"
#include "support/ScopedLocale.h"
#include "support/ScopedTextTables.h"
#include "support/TestEnvironment.h"
#include "ui/ctrlDropDownPick.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>

using namespace sorvala;

namespace {

// Opens the editor through the modal seam: the script drives the shown form
// as a user would, and whatever it leaves open closes when it returns.
class PickColourRig {
public:
    PickColourRig()
    {
        QObject::connect(&editor, &frmPickColour::Changed, [this] { events << QStringLiteral("Changed"); });
        QObject::connect(&editor, &frmPickColour::Canceled, [this] { events << QStringLiteral("Canceled"); });
        SetModalRunner([this](QDialog& d) {
            d.show();
            if (script)
                script();
            openAfterScript = d.isVisible();
            return d.result();
        });
    }
    ~PickColourRig() { SetModalRunner({}); }
    PickColourRig(const PickColourRig&) = delete;
    PickColourRig& operator=(const PickColourRig&) = delete;

    template <class T>
    T* Child(const char* name) const
    {
        T* w = editor.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void Click(const char* name, QPoint at)
    {
        QTest::mouseClick(Child<QWidget>(name), Qt::LeftButton, {}, at);
    }
    // The centre of palette cell (column, row).
    static QPoint Cell(int column, int row) { return QPoint(18 * column + 9, 16 * row + 8); }
    void ClickTab(int index)
    {
        QTabBar* tabs = Child<QTabBar>("tabStrip");
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    void Save(const QString& name)
    {
        QDir().mkpath(test::TestOutputDir());
        EXPECT_TRUE(editor.grab().save(test::TestOutputDir() + QStringLiteral("/") + name));
    }

    frmPickColour editor;
    QStringList events;
    std::function<void()> script;
    bool openAfterScript = false;
};

std::shared_ptr<clsGDIBrush> PickBrush(qint32 mode, qint32 index, bool gradients = true)
{
    auto brush = std::make_shared<clsGDIBrush>();
    brush->ShowGradients(gradients);
    brush->BrushMode(mode);
    brush->BrushIndex(index);
    brush->ColourIndex(0, 2);
    brush->ColourIndex(1, 5);
    return brush;
}

std::string PickBrushXml(const clsGDIBrush& brush)
{
    pugi::xml_document doc;
    brush.XML_Save(doc, QStringLiteral("B"));
    std::ostringstream out;
    doc.save(out);
    return out.str();
}

// The rows of a picture column whose pixels differ from the background.
int PickInkRows(const QImage& image, int x, int top, int bottom, QRgb background)
{
    int rows = 0;
    for (int y = top; y < bottom; ++y) {
        const QRgb p = image.pixel(x, y);
        if (std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background))
                + std::abs(qBlue(p) - qBlue(background))
            > 60)
            ++rows;
    }
    return rows;
}

} // namespace

// A brush without gradients: one "Solid" tab, the narrow form, no style frame.
TEST(frmPickColour, BrushWithoutGradientsShowsOneSolidTabNarrow)
{
    PickColourRig rig;
    auto brush = PickBrush(0, 0, false);
    rig.script = [&] {
        QTabBar* tabs = rig.Child<QTabBar>("tabStrip");
        ASSERT_EQ(tabs->count(), 1);
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("Solid"));
        EXPECT_EQ(rig.editor.width(), 266);
        EXPECT_FALSE(rig.Child<QWidget>("fraStyles")->isVisible());
        EXPECT_FALSE(rig.Child<QWidget>("picColourFrame2")->isVisible());
        rig.Save(QStringLiteral("colour-editor-brush.png"));
    };
    rig.editor.EditBrush(brush, nullptr);
    EXPECT_EQ(rig.events, QStringList{QStringLiteral("Canceled")});

    // A gradient brush without gradients shows "Solid" and keeps its mode.
    auto gradient = PickBrush(1, 2, false);
    rig.script = [&] { EXPECT_EQ(rig.Child<QTabBar>("tabStrip")->currentIndex(), 0); };
    rig.editor.EditBrush(gradient, nullptr);
    EXPECT_EQ(gradient->BrushMode(), 1);

    // Another application taking the focus closes the editor.
    rig.events.clear();
    rig.script = [&] {
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        EXPECT_FALSE(rig.editor.isVisible());
    };
    rig.editor.EditBrush(gradient, nullptr);
    EXPECT_EQ(rig.events, QStringList{QStringLiteral("Canceled")});
}

// DisableColours: the first colour is locked to index 7 and drawn black, slot 1
// is current, clicks on the first slot do nothing and there is no swap button.
TEST(frmPickColour, DisabledColoursLockTheFirstSlot)
{
    PickColourRig rig;
    auto brush = PickBrush(1, 0);
    brush->DisableColours(true);
    rig.script = [&] {
        EXPECT_EQ(brush->ColourIndex(0), 7);
        EXPECT_EQ(rig.editor.CurrentSlot(), 1);
        rig.Click("picColour1", QPoint(5, 5));
        rig.Click("lblColour1", QPoint(5, 5));
        rig.Click("picColourFrame1", QPoint(2, 2));
        EXPECT_EQ(rig.editor.CurrentSlot(), 1);
        EXPECT_FALSE(rig.Child<QWidget>("cmdSwapColours")->isVisible());
        const QImage& sample = rig.editor.findChild<QWidget*>(QStringLiteral("picColour1"))->grab().toImage();
        EXPECT_EQ(sample.pixelColor(5, 5), QColor(Qt::black));
        rig.Click("picColours0", PickColourRig::Cell(3, 1));
        EXPECT_EQ(brush->ColourIndex(1), 11);
        EXPECT_EQ(brush->ColourIndex(0), 7);
    };
    rig.editor.EditBrush(brush, nullptr);
    EXPECT_TRUE(rig.openAfterScript) << "a gradient stays open after a palette pick";
}

// A palette pick on a solid brush accepts and closes; gradient, pattern and pen
// stay open.
TEST(frmPickColour, PalettePickClosesOnlyASolidBrush)
{
    {
        PickColourRig rig;
        auto brush = PickBrush(0, 0);
        rig.script = [&] { rig.Click("picColours0", PickColourRig::Cell(9, 9)); };
        rig.editor.EditBrush(brush, nullptr);
        EXPECT_EQ(brush->ColourIndex(0), 47) << "beyond the last column and row: the nearest cell";
        EXPECT_EQ(rig.events, (QStringList{QStringLiteral("Changed"), QStringLiteral("Canceled")}));
        EXPECT_FALSE(rig.openAfterScript);
    }
    for (const qint32 mode : {1, 2}) {
        SCOPED_TRACE(mode);
        PickColourRig rig;
        auto brush = PickBrush(mode, 0);
        rig.script = [&] { rig.Click("picColours1", PickColourRig::Cell(2, 1)); };
        rig.editor.EditBrush(brush, nullptr);
        EXPECT_EQ(brush->ColourIndex(0), 58);
        EXPECT_TRUE(rig.openAfterScript);
        EXPECT_EQ(rig.events, QStringList{QStringLiteral("Canceled")});
    }
    PickColourRig rig;
    auto pen = std::make_shared<clsGDIPen>();
    rig.script = [&] {
        EXPECT_EQ(rig.Child<QTabBar>("tabStrip")->count(), 1);
        EXPECT_FALSE(rig.Child<QWidget>("picColourFrame2")->isVisible());
        EXPECT_FALSE(rig.Child<QWidget>("cmdSwapColours")->isVisible());
        rig.Click("picColours0", PickColourRig::Cell(4, 0));
        rig.ClickTab(0);
    };
    rig.editor.EditPen(pen, nullptr);
    EXPECT_EQ(pen->ColourIndex(), 4);
    EXPECT_TRUE(rig.openAfterScript);
}

// Tabs set the mode; back on "Solid" the first slot becomes current; Cancel
// keeps the edits in the working copy and raises only Canceled, while the
// object the picker was given stays as it was.
TEST(frmPickColour, TabsSlotsSwapAndCancelThroughThePicker)
{
    PickColourRig rig;
    SetColourEditorFactory([&rig] { return std::shared_ptr<IColourEditor>(&rig.editor, [](IColourEditor*) {}); });
    ctrlDropDownPick picker;
    int pickerChanges = 0;
    QObject::connect(&picker, &ctrlDropDownPick::ValueChanged, [&] { ++pickerChanges; });
    const auto original = PickBrush(0, 0);
    const std::string before = PickBrushXml(*original);
    picker.Init_Brush(*original);
    picker.Enabled(true);
    rig.script = [&] {
        // One pixel right of the sample's left edge and one below its bottom.
        EXPECT_EQ(rig.editor.pos(),
                  picker.Sample()->mapToGlobal(QPoint(0, picker.Sample()->height())) + QPoint(1, 1));
        rig.ClickTab(1);
        auto working = picker.BrushEdited();
        EXPECT_EQ(working->BrushMode(), 1);
        EXPECT_TRUE(rig.Child<QWidget>("picColourFrame2")->isVisible());
        rig.Click("lblColour2", QPoint(3, 3));
        EXPECT_EQ(rig.editor.CurrentSlot(), 1);
        rig.Click("picColours0", PickColourRig::Cell(0, 2));
        EXPECT_EQ(working->ColourIndex(1), 16);
        rig.Click("cmdSwapColours", QPoint(5, 5));
        EXPECT_EQ(working->ColourIndex(0), 16);
        EXPECT_EQ(working->ColourIndex(1), 2);
        rig.Save(QStringLiteral("colour-editor-gradient.png"));
        rig.ClickTab(0);
        EXPECT_EQ(rig.editor.CurrentSlot(), 0);
        EXPECT_EQ(working->BrushMode(), 0);
        rig.ClickTab(2);
        QTest::mouseClick(rig.Child<QPushButton>("cmdCancel"), Qt::LeftButton);
    };
    QTest::mousePress(picker.DropButton(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(rig.events, QStringList{QStringLiteral("Canceled")});
    EXPECT_FALSE(rig.openAfterScript);
    EXPECT_EQ(pickerChanges, 0);
    EXPECT_EQ(picker.BrushEdited()->BrushMode(), 2);
    EXPECT_EQ(picker.BrushEdited()->ColourIndex(0), 16);
    EXPECT_EQ(PickBrushXml(*original), before);
    SetColourEditorFactory({});
}

// The pattern grid: 53 different swatches, the current one a pixel lower; a
// click in a gap or past the last style keeps the form open, a swatch click
// accepts and closes.
TEST(frmPickColour, PatternSwatchesAreDistinctAndTheCurrentOneLower)
{
    PickColourRig rig;
    auto brush = PickBrush(2, 8);
    brush->ColourIndex(0, 0);
    brush->ColourIndex(1, 1);
    rig.script = [&] {
        const QImage image = rig.editor.StylesImage();
        std::set<QByteArray> hashes;
        for (int i = 0; i < 53; ++i) {
            const int x = 30 * (i % 7);
            const int y = 30 * (i / 7);
            const QImage swatch = image.copy(x + 1, y + 4, 23, 20);
            hashes.insert(QCryptographicHash::hash(
                QByteArray(reinterpret_cast<const char*>(swatch.constBits()), swatch.sizeInBytes()),
                QCryptographicHash::Sha1));
        }
        EXPECT_EQ(hashes.size(), 53u);
        // The current swatch (8) shows its edge and its fill one row lower
        // than its neighbour (9); the fills are red, the edges grey.
        auto firstRow = [&](int index, bool fill) {
            const int x = 30 * (index % 7) + 12;
            const int y0 = 30 * (index / 7);
            for (int y = y0; y < y0 + 30; ++y) {
                const QColor c = image.pixelColor(x, y);
                if (fill ? c.red() != c.green() : c != QColor(240, 240, 240))
                    return y - y0;
            }
            return -1;
        };
        EXPECT_EQ(firstRow(9, false), 2);
        EXPECT_EQ(firstRow(8, false), 3);
        EXPECT_EQ(firstRow(9, true), 4);
        EXPECT_EQ(firstRow(8, true), 5);
        rig.Save(QStringLiteral("colour-editor-pattern.png"));
        rig.Click("picStyles", QPoint(31, 10)); // the gap between two swatches
        rig.Click("picStyles", QPoint(130, 220)); // past the last style
        EXPECT_TRUE(rig.editor.isVisible());
        EXPECT_EQ(brush->BrushIndex(), 8);
        rig.Click("picStyles", QPoint(100, 40));
    };
    rig.editor.EditBrush(brush, nullptr);
    EXPECT_EQ(brush->BrushIndex(), 10);
    EXPECT_EQ(rig.events, (QStringList{QStringLiteral("Changed"), QStringLiteral("Canceled")}));
}

// The pen page: widths through the text and the list, "No Line", dash styles
// and arrowheads, and what does not repaint.
TEST(frmPickColour, PenPage)
{
    PickColourRig rig;
    auto pen = std::make_shared<clsGDIPen>();
    pen->PenWidth(5.0f);
    pen->ColourIndex(0);
    pen->AllowArrows(false);
    rig.script = [&] {
        EXPECT_FALSE(rig.Child<QWidget>("fraLineStartCap")->isVisible());
        EXPECT_FALSE(rig.Child<QWidget>("fraStyles")->isVisible());
        QLineEdit* text = rig.Child<QLineEdit>("txtPenWidth");
        QListWidget* list = rig.Child<QListWidget>("lstPenWidth");
        EXPECT_EQ(text->text(), QStringLiteral("5.0"));
        EXPECT_TRUE(list->selectedItems().isEmpty());

        // The list's 2.5: the width and the samples 2.5 mm (9.4 pixels) thick.
        const int row = list->row(list->findItems(QStringLiteral("2.5"), Qt::MatchExactly).value(0));
        ASSERT_GE(row, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        EXPECT_FLOAT_EQ(pen->PenWidth(), 2.5f);
        EXPECT_EQ(text->text(), QStringLiteral("2.5"));
        const QImage samples = rig.editor.LineStylesImage();
        const int ink = PickInkRows(samples, 60, 3, 20, qRgb(240, 240, 240));
        EXPECT_GE(ink, 9);
        EXPECT_LE(ink, 11);
        rig.Save(QStringLiteral("colour-editor-pen.png"));

        // Typed widths: kept as typed; a negative or non-numeric width changes nothing.
        text->setFocus();
        text->selectAll();
        QTest::keyClicks(text, QStringLiteral("1.25"));
        EXPECT_EQ(text->text(), QStringLiteral("1.25"));
        EXPECT_FLOAT_EQ(pen->PenWidth(), 1.25f);
        for (const char* bad : {"-1", "abc"}) {
            text->selectAll();
            QTest::keyClicks(text, QString::fromLatin1(bad));
            EXPECT_FLOAT_EQ(pen->PenWidth(), 1.25f) << bad;
        }
        text->selectAll();
        QTest::keyClicks(text, QStringLiteral("2.5"));
        EXPECT_EQ(text->text(), QStringLiteral("2.5"));
        EXPECT_FLOAT_EQ(pen->PenWidth(), 2.5f);

        // The same dash style again does not repaint; another does.
        const qint32 paints = rig.editor.StylesPaintCount();
        rig.Click("picLineStyles", QPoint(50, 10));
        EXPECT_EQ(rig.editor.StylesPaintCount(), paints);
        rig.Click("picLineStyles", QPoint(50, 30));
        EXPECT_EQ(pen->PenDashStyle(), 1);
        EXPECT_EQ(rig.editor.StylesPaintCount(), paints + 1);
        rig.Click("picLineStyles", QPoint(50, 21)); // below the first sample's band
        EXPECT_EQ(pen->PenDashStyle(), 1);

        // "No Line": the width controls off and the samples gone.
        QTest::mouseClick(rig.Child<QCheckBox>("chkNoLine"), Qt::LeftButton);
        EXPECT_TRUE(pen->NoLine());
        EXPECT_FALSE(text->isEnabled());
        EXPECT_FALSE(list->isEnabled());
        EXPECT_FALSE(rig.Child<QLabel>("lblPenWidth")->isEnabled());
        EXPECT_EQ(PickInkRows(rig.editor.LineStylesImage(), 60, 0, 22, qRgb(240, 240, 240)), 0);
        QTest::mouseClick(rig.Child<QCheckBox>("chkNoLine"), Qt::LeftButton);
        EXPECT_FALSE(pen->NoLine());
        EXPECT_TRUE(text->isEnabled());
    };
    rig.editor.EditPen(pen, nullptr);
    EXPECT_TRUE(rig.openAfterScript);

    // Arrowheads: the same entry again does not repaint.
    pen->AllowArrows(true);
    pen->StartArrow(2);
    rig.script = [&] {
        EXPECT_TRUE(rig.Child<QWidget>("fraLineStartCap")->isVisible());
        QComboBox* start = rig.Child<QComboBox>("cmbLineStartArrow");
        EXPECT_EQ(start->currentText(), QStringLiteral("Stealth Arrow"));
        EXPECT_EQ(start->count(), 7);
        EXPECT_EQ(start->itemText(0), QStringLiteral("(None)"));
        const qint32 paints = rig.editor.StylesPaintCount();
        emit start->activated(start->currentIndex());
        EXPECT_EQ(rig.editor.StylesPaintCount(), paints);
        start->setCurrentIndex(5);
        emit start->activated(5);
        EXPECT_EQ(pen->StartArrow(), 5);
        EXPECT_EQ(rig.editor.StylesPaintCount(), paints + 1);
        // The hidden transparency choice is filled and wired.
        QComboBox* alpha = rig.Child<QComboBox>("cmbTransparency");
        EXPECT_FALSE(alpha->isVisible());
        EXPECT_EQ(alpha->count(), 6);
        alpha->setCurrentIndex(2);
        EXPECT_EQ(pen->Alpha(), 153);
        QTest::keyClick(rig.Child<QWidget>("cmdOK"), Qt::Key_Escape);
    };
    rig.events.clear();
    rig.editor.EditPen(pen, nullptr);
    EXPECT_FALSE(rig.openAfterScript);
    EXPECT_EQ(rig.events, QStringList{QStringLiteral("Canceled")});
}

// Captions come from the text tables: the German ones are the German table's.
TEST(frmPickColour, GermanCaptions)
{
    test::ScopedTextTables tables;
    gCurrentLanguageId = 1031;
    PickColourRig rig;
    auto brush = PickBrush(1, 0);
    rig.script = [&] {
        EXPECT_EQ(rig.Child<QLabel>("lblColours0")->text(), LookupLanguageText(199, 1031));
        EXPECT_EQ(rig.Child<QGroupBox>("fraColours")->title(), LookupLanguageText(195, 1031));
        EXPECT_EQ(rig.Child<QPushButton>("cmdCancel")->text(), LookupLanguageText(56, 1031));
        EXPECT_EQ(rig.Child<QTabBar>("tabStrip")->tabText(2), LookupLanguageText(205, 1031));
        EXPECT_EQ(rig.Child<QLabel>("lblColour2")->text(), LookupLanguageText(197, 1031));
        QTest::keyClick(&rig.editor, Qt::Key_Return);
    };
    rig.editor.EditBrush(brush, nullptr);
    EXPECT_FALSE(rig.openAfterScript);
    EXPECT_EQ(rig.events, QStringList{QStringLiteral("Canceled")});
}

namespace {
void PickMoveMouse(QWidget* widget, QPoint at, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}
} // namespace

// Moving the mouse draws hover marks over the kept images and never draws a
// grid again: a raised box over another dash style, none over the current one,
// and a sunken cell under a held button on the palette.
TEST(frmPickColour, HoverMarksAreDrawnOverTheKeptImages)
{
    PickColourRig rig;
    auto pen = std::make_shared<clsGDIPen>();
    rig.script = [&] {
        QWidget* dashes = rig.Child<QWidget>("picLineStyles");
        QWidget* palette = rig.Child<QWidget>("picColours0");
        const qint64 dashKey = rig.editor.LineStylesImage().cacheKey();
        const qint64 paletteKey = rig.editor.PaletteImage(0).cacheKey();
        const qint32 paints = rig.editor.StylesPaintCount();
        const QImage plain = dashes->grab().toImage();
        PickMoveMouse(dashes, QPoint(50, 30));
        EXPECT_NE(dashes->grab().toImage(), plain) << "a box over another style";
        PickMoveMouse(dashes, QPoint(50, 10));
        EXPECT_EQ(dashes->grab().toImage(), plain) << "none over the current style";
        const QImage cells = palette->grab().toImage();
        PickMoveMouse(palette, PickColourRig::Cell(2, 2), Qt::LeftButton);
        const QImage held = palette->grab().toImage();
        EXPECT_NE(held, cells);
        // The cell's top-left corner: light when raised, dark when sunken.
        EXPECT_EQ(cells.pixelColor(37, 33), QColor(255, 255, 255));
        EXPECT_LT(held.pixelColor(37, 33).lightness(), 170);
        EXPECT_LT(held.pixelColor(38, 34).lightness(), 130);
        PickMoveMouse(rig.Child<QWidget>("fraColours"), QPoint(2, 2));
        EXPECT_EQ(palette->grab().toImage(), cells) << "the hover mark goes when the mouse leaves";
        EXPECT_EQ(rig.editor.LineStylesImage().cacheKey(), dashKey);
        EXPECT_EQ(rig.editor.PaletteImage(0).cacheKey(), paletteKey);
        EXPECT_EQ(rig.editor.StylesPaintCount(), paints);
    };
    rig.editor.EditPen(pen, nullptr);
}

// Widths are shown and read with the user's decimal separator.
TEST(frmPickColour, PenWidthInTheUsersLocale)
{
    test::ScopedLocale german(QLocale::German, QLocale::Germany);
    PickColourRig rig;
    auto pen = std::make_shared<clsGDIPen>();
    pen->PenWidth(0.3f);
    rig.script = [&] {
        QLineEdit* text = rig.Child<QLineEdit>("txtPenWidth");
        QListWidget* list = rig.Child<QListWidget>("lstPenWidth");
        EXPECT_EQ(text->text(), QStringLiteral("0,3"));
        ASSERT_EQ(list->selectedItems().size(), 1);
        EXPECT_EQ(list->selectedItems().front()->text(), QStringLiteral("0,3"));
        text->selectAll();
        QTest::keyClicks(text, QStringLiteral("1,5"));
        EXPECT_FLOAT_EQ(pen->PenWidth(), 1.5f);
        EXPECT_EQ(list->selectedItems().front()->text(), QStringLiteral("1,5"));
        // Editing done: the text shows the width with one decimal.
        text->selectAll();
        QTest::keyClicks(text, QStringLiteral("1,04"));
        emit text->editingFinished();
        EXPECT_EQ(text->text(), QStringLiteral("1,0"));
        EXPECT_FLOAT_EQ(pen->PenWidth(), 1.0f);
    };
    rig.editor.EditPen(pen, nullptr);
}
