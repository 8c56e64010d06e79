// The printer chooser's window offscreen: the list as the user sees it, a
// choice printed, the close box, and the German captions.
#include "output/frmPrinter.h"

#include "foundation/MlStringModule.h"
#include "platform/modDialogServicesWidgets.h"
#include "settings/clsApplicationOptions.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

// Each test gets its own settings folder, text tables, loaded options and scripted message-box
// answers. The host lambdas read and write the fixture's printers and current fields.
class PrinterWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Options load only after the member scopes exist. The default device is then set to
        // Gamma, which the list marks as the application default.
        ASSERT_TRUE(options.Options_Load());
        options.Printer_DefaultDeviceName(QStringLiteral("Gamma"));
    }
    // Clears the runner, whose lambdas capture a test's locals by reference, so it can't be called
    // after that test ends.
    void TearDown() override { SetModalRunner({}); }

    // Binds the chooser to the fixture. Printers and CurrentPrinter read the members on every
    // call. SetCurrentPrinter stores the name and always reports success, so tests see the choice
    // through current.
    clsPrinterChooser::Host Host()
    {
        clsPrinterChooser::Host host;
        host.Printers = [this] { return printers; };
        host.CurrentPrinter = [this] { return current; };
        host.SetCurrentPrinter = [this](const QString& name) {
            current = name;
            return true;
        };
        return host;
    }
    // Reads one column from top to bottom, in the order the list displays.
    static QStringList Column(const frmPrinter& f, int column)
    {
        QStringList texts;
        for (int i = 0; i < f.lvwPrinters()->topLevelItemCount(); ++i)
            texts << f.lvwPrinters()->topLevelItem(i)->text(column);
        return texts;
    }
    // Selects by displayed row, which is the sorted order rather than the order of printers.
    static void Choose(const frmPrinter& f, int row)
    {
        f.lvwPrinters()->setCurrentItem(f.lvwPrinters()->topLevelItem(row));
    }

    // Declared before options so the settings folder exists when options is constructed and
    // loaded.
    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
    clsApplicationOptions options;
    test::ScopedMessageBoxResponder boxes;
    // Listed unsorted with a lowercase "beta", so the expected order Alpha, beta, Gamma, PDF shows
    // the list sorts ignoring case.
    QList<PrinterEntry> printers{{QStringLiteral("beta"), false},
                                 {QStringLiteral("Alpha"), false},
                                 {QStringLiteral("Gamma"), false},
                                 {QStringLiteral("PDF"), true}};
    // Differs from the default Gamma, so the two marks land on separate rows.
    QString current = QStringLiteral("Alpha");
};

} // namespace

TEST_F(PrinterWindowTest, TheUserChoosesAnotherPrinterAndPrintsThere)
{
    frmPrinter dialog(options, Host());
    // Counts runner calls to confirm the window opens once even though Print is clicked twice.
    qint32 shown = 0;
    SetModalRunner([&](QDialog& d) {
        ++shown;
        auto& f = static_cast<frmPrinter&>(d);
        f.show();
        // Lets pending layout run before the column widths are measured.
        QApplication::processEvents();
        EXPECT_EQ(f.lvwPrinters()->headerItem()->text(0), QStringLiteral("Printer Name"));
        EXPECT_EQ(f.lvwPrinters()->headerItem()->text(1), QStringLiteral("Info"));
        EXPECT_EQ(Column(f, 0), (QStringList{"Alpha", "beta", "Gamma", "PDF"}));
        EXPECT_EQ(Column(f, 1), (QStringList{"Currently Selected Printer", "", "Application Default", ""}));
        // Row 2 is Gamma, the default. It is drawn blue and preselected, so the label reads Gamma
        // and Set Default is disabled.
        EXPECT_EQ(f.lvwPrinters()->topLevelItem(2)->foreground(0).color(), QColor(0, 0, 255));
        EXPECT_EQ(f.lvwPrinters()->currentItem(), f.lvwPrinters()->topLevelItem(2));
        // The columns are fitted to the longest entry.
        EXPECT_GE(f.lvwPrinters()->columnWidth(1),
                  f.lvwPrinters()->fontMetrics().horizontalAdvance(QStringLiteral("Currently Selected Printer")));
        EXPECT_EQ(f.lblSelectedPrinter()->text(), QStringLiteral("Gamma"));
        EXPECT_FALSE(f.cmdSetPrinterDefault()->isEnabled());
        EXPECT_EQ(f.cmdCloseAndPrint()->text(), QStringLiteral("Print && Close"));
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Application Printer Options"));

        // Choosing beta relabels the rows. Beta reads "Print to this Printer", Gamma's text
        // becomes "Application Default Printer" in grey, and Alpha loses its mark.
        Choose(f, 1);
        EXPECT_EQ(Column(f, 1), (QStringList{"", "Print to this Printer", "Application Default Printer", ""}));
        EXPECT_EQ(f.lvwPrinters()->topLevelItem(2)->foreground(1).color(), QColor(192, 192, 192));
        EXPECT_EQ(f.lblSelectedPrinter()->text(), QStringLiteral("beta"));
        EXPECT_TRUE(f.cmdSetPrinterDefault()->isEnabled());
        EXPECT_TRUE(f.grab().save(test::TestOutputDir() + QStringLiteral("/printer-chooser.png")));
        // Cancel in the question keeps the dialog; No prints without a new default.
        boxes->Expect(QStringLiteral("beta"), vbCancel);
        f.cmdCloseAndPrint()->click();
        EXPECT_TRUE(f.isVisible());
        boxes->Expect(QStringLiteral("beta"), vbNo);
        f.cmdCloseAndPrint()->click();
        EXPECT_FALSE(f.isVisible());
        return d.result();
    });
    QString name;
    // Beta becomes the host's current printer while the options' default stays Gamma. Pending 0
    // shows both queued answers were used.
    EXPECT_TRUE(dialog.DoPrint(name));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(name, QStringLiteral("beta"));
    EXPECT_EQ(current, QStringLiteral("beta"));
    EXPECT_EQ(options.Printer_DefaultDeviceName(), QStringLiteral("Gamma"));
    EXPECT_EQ(boxes->Pending(), 0);

    // Opened again: the printer printed to is marked; the close box prints nothing.
    SetModalRunner([&](QDialog& d) {
        auto& f = static_cast<frmPrinter&>(d);
        f.show();
        EXPECT_EQ(Column(f, 1), (QStringList{"", "Currently Selected Printer", "Application Default", ""}));
        EXPECT_EQ(f.lvwPrinters()->columnCount(), 2);
        // The close box rejects, so DoPrint returns false but still fills name with the default,
        // Gamma.
        f.close();
        return d.result();
    });
    // Cleared so that refilling it with Gamma can be seen.
    name.clear();
    EXPECT_FALSE(dialog.DoPrint(name));
    EXPECT_EQ(name, QStringLiteral("Gamma"));

    // Cancel likewise.
    SetModalRunner([&](QDialog& d) {
        // Clicking Close without showing the window still rejects.
        static_cast<frmPrinter&>(d).cmdClose()->click();
        return d.result();
    });
    EXPECT_FALSE(dialog.DoPrint(name));
    EXPECT_EQ(name, QStringLiteral("Gamma"));
}

TEST_F(PrinterWindowTest, GermanCaptions)
{
    // Set before the dialog is constructed, so its captions come from this language.
    gCurrentLanguageId = 1031;
    frmPrinter dialog(options, Host());
    SetModalRunner([&](QDialog& d) {
        auto& f = static_cast<frmPrinter&>(d);
        f.show();
        QApplication::processEvents();
        // The fallback is empty, so a missing entry would give an empty title. The check against
        // the English title proves the switch took effect.
        EXPECT_EQ(f.windowTitle(), GetLangString(1817, ""));
        EXPECT_NE(f.windowTitle(), QStringLiteral("Application Printer Options"));
        EXPECT_EQ(f.fraPrinter()->title(), GetLangString(1819, ""));
        EXPECT_EQ(f.cmdClose()->text(), GetLangString(56, ""));
        EXPECT_EQ(f.lvwPrinters()->headerItem()->text(0), GetLangString(2412, ""));
        EXPECT_EQ(f.lvwPrinters()->topLevelItem(2)->text(1), GetLangString(2415, ""));
        EXPECT_TRUE(f.grab().save(test::TestOutputDir() + QStringLiteral("/printer-chooser-de.png")));
        f.cmdClose()->click();
        return d.result();
    });
    QString name;
    EXPECT_FALSE(dialog.DoPrint(name));
}
