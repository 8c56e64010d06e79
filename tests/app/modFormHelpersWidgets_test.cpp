/*
 * Tests form helpers: the paper size and printer combos, fitting a control into a form's client
 * area with a margin, focusing controls that cannot take focus, and saving and restoring window
 * positions on fake side-by-side screens. Settings go to a scoped folder so that saved positions
 * and printer choices do not outlast each test. The printer test installs a stub printer service
 * and resets it to null at the end.
 */
#include "app/clsApplication.h"
#include "app/modFormHelpersWidgets.h"
#include "platform/modDesktopApi.h"
#include "platform/modDesktopApiWidgets.h"
#include "platform/IPrinterService.h"
#include "platform/clsMonitors.h"
#include "platform/modWindowPositionWidgets.h"
#include "support/FakeScreens.h"
#include "support/ScopedSettingsFolder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

using namespace sorvala;

TEST(modFormHelpersWidgets, PaperAndPrinterLists)
{
    test::ScopedSettingsFolder settings;
    QComboBox combo;
    combo.addItem(QStringLiteral("old"));
    struct Case { qint32 select; int expectedRow; };
    // -1 and an unknown index select "Custom", the first entry.
    const Case cases[] = {{-1, 0}, {2, 2}, {9, 0}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        // Each call repopulates the combo, so the pre-added "old" entry is gone and the count
        // stays three.
        PopulateCmb_PaperDimensions(combo, c.select);
        ASSERT_EQ(combo.count(), 3);
        EXPECT_EQ(combo.itemText(0), QStringLiteral("Custom"));
        EXPECT_EQ(combo.itemText(2), QStringLiteral("Letter"));
        EXPECT_EQ(combo.itemData(2).toInt(), 2);
        EXPECT_EQ(combo.currentIndex(), c.expectedRow);
    }

    // A stub service that reports a single printer and no default, so the combo shows it plus the
    // "PDF" entry.
    struct LabPrinter : IPrinterService {
        QList<PrinterEntry> Printers() const override { return {{QStringLiteral("Lab"), false}}; }
        QString DefaultPrinterName() const override { return QString(); }
    };
    SetPrinterService(std::make_shared<LabPrinter>());
    Printer_PopulateCombo(combo);
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("PDF"));
    EXPECT_EQ(combo.currentIndex(), -1); // no printer chosen yet
    PrinterEntry chosen;
    // Choosing "PDF" as current makes the next fill select its row.
    ASSERT_TRUE(App().Printer_SetCurrentPrinter(QStringLiteral("PDF"), chosen));
    Printer_PopulateCombo(combo);
    EXPECT_EQ(combo.currentIndex(), 1);
    SetPrinterService(nullptr);
}

TEST(modFormHelpersWidgets, ControlsFillTheirFormAndFocusNeverFails)
{
    QWidget form;
    form.setGeometry(100, 100, 400, 300);
    auto* control = new QLineEdit(&form);
    control->setGeometry(1, 2, 3, 4);
    // The margin is in pixels on the control but comes back in twips from CalcFormClientArea: a
    // 400×300 form gives a control at (5,5) of 390×290.
    FitControlToForm(form, *control, false, 5);
    qint32 left = 0, top = 0, width = 0, height = 0;
    CalcFormClientArea(form, false, left, top, width, height, 5);
    EXPECT_EQ(left, static_cast<qint32>(std::nearbyint(5 * TwipsPerPixelX())));
    EXPECT_EQ(control->geometry(), QRect(5, 5, 400 - 10, 300 - 10));

    // A form without room leaves the control where it was.
    QWidget small;
    // An 8-pixel form cannot fit two 5-pixel margins, so the control keeps its geometry.
    small.setGeometry(0, 0, 8, 8);
    auto* other = new QLineEdit(&small);
    other->setGeometry(1, 2, 3, 4);
    FitControlToForm(small, *other, false, 5);
    EXPECT_EQ(other->geometry(), QRect(1, 2, 3, 4));

    // Hidden, disabled or missing controls are passed over without a failure.
    SafeSetFocus(nullptr);
    SafeSetFocus(control);
    // The form is not shown yet, so the control cannot take focus and the call returns quietly.
    EXPECT_FALSE(control->hasFocus());
    form.show();
    control->setEnabled(false);
    SafeSetFocus(control);
    EXPECT_FALSE(control->hasFocus());
}

TEST(modFormHelpersWidgets, FormsComeBackCentredOnTheirMonitor)
{
    test::ScopedSettingsFolder settings;
    test::ScopedFakeScreens screens(test::ScopedFakeScreens::SideBySide());
    struct Case { const char* suffix; QRect saved; QRect restored; };
    // Each suffix keeps its own values; a window larger than the work area is reduced to it.
    const Case cases[] = {
        {"ID1", {2100, 50, 600, 400}, {1920 + 660, 320, 600, 400}},
        {"ID2", {10, 10, 2500, 300}, {0, 370, 1920, 300}},
    };
    // Both suffixes are saved under the same form name before any restore, so each must read back
    // only its own values.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        QWidget form;
        form.setObjectName(QStringLiteral("frmVariables"));
        form.setGeometry(c.saved);
        SaveWindowPosition(App().Registry(), App().Monitors(), form, QString::fromLatin1(c.suffix));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        QWidget form;
        form.setObjectName(QStringLiteral("frmVariables"));
        form.setGeometry(0, 0, 50, 50);
        LoadWindowPosition(App().Registry(), App().Monitors(), form, QString::fromLatin1(c.suffix));
        // ID1 was saved at x 2100 on the second monitor and is centred there: 1920 + (1920 − 600)
        // / 2 = 2580. ID2's width of 2500 is reduced to 1920 at x 0.
        EXPECT_EQ(form.frameGeometry(), c.restored);
    }
}
