#pragma once
// Runs the property dialogs as a user would: each opening goes through the
// modal runner, which hands the dialog to a script that presses its controls.
#include "app/RecordingWindows.h"
#include "app/clsApplication.h"
#include "dialogs/GraphDialogsWidgets.h"
#include "dialogs/PropertyDialog.h"
#include "foundation/MlStringModule.h"
#include "graph/clsGraph.h"
#include "settings/clsApplicationOptions.h"
#include "graph/clsGraphLegend.h"
#include "graph/clsGraphLine.h"
#include "graph/clsGraphText.h"
#include "platform/modDialogServicesWidgets.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"
#include "ui/UiFakePickers.h"
#include "ui/ctrlDropDownPick.h"
#include "ui/ctrlEditRange.h"
#include "ui/ctrlFont.h"
#include "ui/ctrlSpinBox.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <sstream>

namespace sorvala::test::propertydialog {

// What an object writes, byte for byte.
template <class T>
QByteArray SavedXml(const T& object)
{
    pugi::xml_document document;
    object.XML_Save(document, QStringLiteral("Saved"));
    std::ostringstream out;
    document.save(out, "", pugi::format_raw);
    return QByteArray::fromStdString(out.str());
}

inline QByteArray NodeXml(pugi::xml_node node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return QByteArray::fromStdString(out.str());
}

// A graph as the dialogs meet it: with a series on the secondary axis, with
// axis labels, of a draw type.
inline std::shared_ptr<clsGraph> DialogGraph(bool secondary, bool axisLabels, qint32 drawType = 1)
{
    auto graph = std::make_shared<clsGraph>();
    graph->GraphDrawType(drawType);
    auto primary = graph->SeriesList().AddSeries(QStringLiteral("p"), QStringLiteral("Lot 1"), graph.get());
    if (secondary) {
        auto other = graph->SeriesList().AddSeries(QStringLiteral("s"), QStringLiteral("Lot 2"), graph.get());
        other->PrimaryAxis(false);
    }
    if (axisLabels)
        graph->SetX2By(3, QStringLiteral("Lot"));
    graph->TitleText()->TextAutoValue(QStringLiteral("Group A"));
    graph->TitleText()->TextValue(QStringLiteral("Flow test"));
    return graph;
}

// The user's presses.
inline void PressPicker(QWidget& dialog, const char* name)
{
    auto* picker = dialog.findChild<ctrlDropDownPick*>(QString::fromLatin1(name));
    ASSERT_NE(picker, nullptr) << name;
    QTest::mousePress(picker->DropButton(), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(picker->DropButton(), Qt::LeftButton, {}, QPoint(3, 3));
}

inline void TypeFontSize(QWidget& dialog, const char* name, const QString& size)
{
    auto* font = dialog.findChild<ctrlFont*>(QString::fromLatin1(name));
    ASSERT_NE(font, nullptr) << name;
    font->SizeBox()->selectAll();
    QTest::keyClicks(font->SizeBox(), size);
}

inline void SpinUp(QWidget& dialog, const char* name)
{
    auto* spin = dialog.findChild<ctrlSpinBox*>(QString::fromLatin1(name));
    ASSERT_NE(spin, nullptr) << name;
    QTest::mousePress(spin->UpButton(), Qt::LeftButton, {}, QPoint(7, 4));
    QTest::mouseRelease(spin->UpButton(), Qt::LeftButton, {}, QPoint(7, 4));
}

// Unticks "Auto" of the range's minimum and types a minimum.
inline void TypeRangeMin(QWidget& dialog, const char* name, const QString& text)
{
    auto* range = dialog.findChild<ctrlEditRange*>(QString::fromLatin1(name));
    ASSERT_NE(range, nullptr) << name;
    if (range->MinAutoBox()->isChecked())
        range->MinAutoBox()->click();
    range->MinBox()->selectAll();
    QTest::keyClicks(range->MinBox(), text);
}

inline void Click(QWidget& dialog, const char* name)
{
    auto* button = dialog.findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

// The program's text tables, a settings folder of its own, fake colour editor
// answers (a pen or brush edit turns it to one colour), recorded windows, and
// the modal runner handing each dialog to `script`.
class PropertyDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLanguageStrings();
        gCurrentLanguageId = 9;
        // As at the program's start: stored defaults are written to the settings file.
        ASSERT_TRUE(App().Opts().Options_Load());
        pickers.OnNewColourEditor([](test::FakeColourEditor& editor) { editor.AnswerAccept(0x2040A0); });
        windows = std::make_shared<test::RecordingWindows>();
        App().SetWindows(windows);
        SetModalRunner([this](QDialog& dialog) {
            auto* frame = dynamic_cast<PropertyDialog*>(&dialog);
            EXPECT_NE(frame, nullptr) << "an unexpected dialog: " << dialog.objectName().toStdString();
            ++opened;
            lastDialog = dialog.objectName();
            if (frame && script)
                script(*frame);
            return dialog.result();
        });
    }
    void TearDown() override
    {
        SetModalRunner({});
        script = nullptr;
    }
    int Redraws() const { return windows->mainCanvasApplyChanges; }

    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
    test::ScopedFakePickers pickers;
    std::shared_ptr<test::RecordingWindows> windows;
    GraphDialogsWidgets dialogs;
    std::function<void(PropertyDialog&)> script;
    int opened = 0;
    QString lastDialog;
};

} // namespace sorvala::test::propertydialog
