// The printer chooser's rows, marks, buttons and flows over a list of its own,
// answered through the message responder.
#include "output/clsPrinterChooser.h"

#include "foundation/modGeneral.h"
#include "settings/clsApplicationOptions.h"
#include "support/ScopedSettingsFolder.h"
#include "support/TestResponders.h"

#include <gtest/gtest.h>

using namespace sorvala;

namespace {

// The chooser is driven through a Host of lambdas over the fixture's fields. The application
// default starts as "Gamma" and the current printer as "Alpha".
class PrinterChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(options.Options_Load());
        options.Printer_DefaultDeviceName(QStringLiteral("Gamma"));
    }

    std::unique_ptr<clsPrinterChooser> MakeChooser()
    {
        clsPrinterChooser::Host host;
        // The lambdas capture this, so changes to printers, current or gone made after creation
        // reach every later LoadPrinterList and print.
        host.Printers = [this] { return printers; };
        host.CurrentPrinter = [this] { return current; };
        // Counts each call. It refuses a name not in the list or listed in gone; otherwise the
        // name becomes the current printer.
        host.SetCurrentPrinter = [this](const QString& name) {
            ++setCalls;
            bool listed = false;
            for (const PrinterEntry& p : printers)
                listed = listed || p.DeviceName == name;
            if (!listed || gone.contains(name))
                return false;
            current = name;
            return true;
        };
        auto chooser = std::make_unique<clsPrinterChooser>(options, std::move(host));
        // Rows are filled before the chooser is handed back, so tests can read them at once.
        chooser->LoadPrinterList();
        return chooser;
    }

    // Returns -1 for a name not listed. Click with an empty name therefore selects nothing.
    static qint32 RowOf(const clsPrinterChooser& chooser, const QString& name)
    {
        for (qint32 i = 0; i < chooser.Rows().size(); ++i)
            if (chooser.Rows().at(i).Printer.DeviceName == name)
                return i;
        return -1;
    }
    static void Click(clsPrinterChooser& chooser, const QString& name)
    {
        chooser.Select(RowOf(chooser, name));
        chooser.lvwPrinters_ItemClick();
    }
    static QStringList Infos(const clsPrinterChooser& chooser)
    {
        QStringList infos;
        for (const auto& row : chooser.Rows())
            infos << row.Info;
        return infos;
    }

    test::ScopedSettingsFolder settings;
    clsApplicationOptions options;
    test::ScopedMessageBoxResponder boxes;
    // The list is unsorted and mixed in case; only "PDF" prints to a file.
    QList<PrinterEntry> printers{{QStringLiteral("beta"), false},
                                 {QStringLiteral("Alpha"), false},
                                 {QStringLiteral("Gamma"), false},
                                 {QStringLiteral("PDF"), true}};
    QString current = QStringLiteral("Alpha");
    QStringList gone;
    qint32 setCalls = 0;
};

} // namespace

TEST_F(PrinterChooserTest, TheListSortsWithoutCaseAndMarksTheDefaultAndTheCurrentPrinter)
{
    auto chooser = MakeChooser();
    QStringList names;
    for (const auto& row : chooser->Rows())
        names << row.Printer.DeviceName;
    // Sorting ignores case: a case-sensitive sort would put "beta" after "PDF".
    EXPECT_EQ(names, (QStringList{"Alpha", "beta", "Gamma", "PDF"}));
    EXPECT_TRUE(chooser->Rows().at(3).Printer.PrintsToFile);
    // Alpha, the current printer, and Gamma, the application default, are marked; the default's
    // row is blue in both its texts.
    EXPECT_EQ(Infos(*chooser), (QStringList{"Currently Selected Printer", "", "Application Default", ""}));
    const QColor blue(0, 0, 255);
    const QColor black(0, 0, 0);
    EXPECT_EQ(chooser->Rows().at(2).InfoColour, blue);
    EXPECT_EQ(chooser->Rows().at(2).TextColour, blue);
    EXPECT_EQ(chooser->Rows().at(0).InfoColour, black);
    EXPECT_EQ(chooser->Rows().at(0).TextColour, black);
    // The default is selected: it can be printed to, not made the default again.
    EXPECT_EQ(chooser->SelectedIndex(), 2);
    EXPECT_EQ(chooser->SelectedPrinterName(), QStringLiteral("Gamma"));
    EXPECT_FALSE(chooser->SetDefaultEnabled());
    EXPECT_TRUE(chooser->CloseAndPrintEnabled());

    // When the current printer is also the default, its one row takes the combined mark.
    current = QStringLiteral("Gamma");
    chooser->LoadPrinterList();
    EXPECT_EQ(Infos(*chooser), (QStringList{"", "", "Application & System Default", ""}));
    EXPECT_EQ(chooser->Rows().at(2).TextColour, blue);
}

TEST_F(PrinterChooserTest, ClicksMarkTheChosenPrinterAndSetTheLabelAndButtons)
{
    auto chooser = MakeChooser();
    struct Case {
        const char* click; // null: no selection
        QStringList infos;
        const char* label;
        bool setDefault;
        bool closeAndPrint;
    };
    // After a click the current printer's mark goes. The chosen row reads "Print to this Printer",
    // and the default's row reads "Application Default Printer", or "Print to Application default
    // Printer" when it is the one chosen. With no selection, both buttons are off.
    const Case cases[] = {
        {"beta", {"", "Print to this Printer", "Application Default Printer", ""}, "beta", true, true},
        {"Gamma", {"", "", "Print to Application default Printer", ""}, "Gamma", false, true},
        {"PDF", {"", "", "Application Default Printer", "Print to this Printer"}, "PDF", true, true},
        {nullptr, {"", "", "Application Default Printer", ""}, "[No Printer Selected]", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click ? c.click : "none");
        Click(*chooser, c.click ? QLatin1String(c.click) : QString());
        EXPECT_EQ(Infos(*chooser), c.infos);
        EXPECT_EQ(chooser->SelectedPrinterName(), QLatin1String(c.label));
        EXPECT_EQ(chooser->SetDefaultEnabled(), c.setDefault);
        EXPECT_EQ(chooser->CloseAndPrintEnabled(), c.closeAndPrint);
        // The default is greyed while another is chosen; the chosen one is black.
        const qint32 gamma = RowOf(*chooser, QStringLiteral("Gamma"));
        const bool gammaChosen = c.click && QLatin1String(c.click) == QLatin1String("Gamma");
        EXPECT_EQ(chooser->Rows().at(gamma).InfoColour, gammaChosen ? QColor(0, 0, 0) : QColor(192, 192, 192));
    }

    // No printers at all: nothing can be chosen.
    printers.clear();
    chooser->LoadPrinterList();
    EXPECT_TRUE(chooser->Rows().isEmpty());
    EXPECT_EQ(chooser->SelectedPrinterName(), QStringLiteral("[No Printer Selected]"));
    EXPECT_FALSE(chooser->SetDefaultEnabled());
    EXPECT_FALSE(chooser->CloseAndPrintEnabled());
}

TEST_F(PrinterChooserTest, PrintAndCloseConfirmsTheChoiceBeforePrinting)
{
    struct Case {
        const char* chosen;
        qint32 answer;
        bool closes;
        bool prints;
        const char* currentAfter;
        const char* optionAfter;
        qint32 writes;
    };
    // For the default only Yes prints, and the option is not written. For another printer, No
    // prints without changing the default, Yes prints and writes the default once, and Cancel
    // keeps the dialog open with nothing changed.
    const Case cases[] = {
        // The default: "Are you sure you wish to proceed?"
        {"Gamma", vbNo, false, false, "Alpha", "Gamma", 0},
        {"Gamma", vbCancel, false, false, "Alpha", "Gamma", 0},
        {"Gamma", vbYes, true, true, "Gamma", "Gamma", 0},
        // Another printer: "Would you like to set this as the default printer?"
        {"beta", vbNo, true, true, "beta", "Gamma", 0},
        {"beta", vbYes, true, true, "beta", "beta", 1},
        {"beta", vbCancel, false, false, "Alpha", "Gamma", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 answered %2").arg(QLatin1String(c.chosen)).arg(c.answer).toStdString());
        // Reset for each case, since earlier cases change both the default option and the current
        // printer.
        options.Printer_DefaultDeviceName(QStringLiteral("Gamma"));
        current = QStringLiteral("Alpha");
        const qint32 writes = options.SettingsWriteCount();
        auto chooser = MakeChooser();
        Click(*chooser, QLatin1String(c.chosen));
        boxes->Expect(QStringLiteral("The document will be sent to the printer:  ") + QLatin1String(c.chosen), c.answer);
        EXPECT_EQ(chooser->cmdCloseAndPrint_Click(), c.closes);
        EXPECT_EQ(boxes->Pending(), 0);
        EXPECT_EQ(chooser->PrintFlag(), c.prints);
        EXPECT_EQ(current, QLatin1String(c.currentAfter));
        EXPECT_EQ(options.Printer_DefaultDeviceName(), QLatin1String(c.optionAfter));
        EXPECT_EQ(options.SettingsWriteCount(), writes + c.writes);
        // The printer handed back is the chosen one when printing, else the application default.
        EXPECT_EQ(chooser->ResultPrinterName(), QLatin1String(c.prints ? c.chosen : c.optionAfter));
        // The next opening marks the printer the print went to.
        chooser->LoadPrinterList();
        // Reloading marks the printer the print went to. For beta answered Yes it is also the new
        // default, so its row takes the combined mark.
        const qint32 currentRow = RowOf(*chooser, current);
        const QString mark = current == options.Printer_DefaultDeviceName() ? QStringLiteral("Application & System Default")
                                                                             : QStringLiteral("Currently Selected Printer");
        EXPECT_EQ(chooser->Rows().at(currentRow).Info, mark);
    }
}

TEST_F(PrinterChooserTest, TheQuestionsReadAsWhole)
{
    auto chooser = MakeChooser();
    Click(*chooser, QStringLiteral("beta"));
    // The expectations give only the printer name; the full prompts are checked below from
    // ShownBoxes.
    boxes->Expect(QStringLiteral("beta"), vbCancel);
    chooser->cmdCloseAndPrint_Click();
    Click(*chooser, QStringLiteral("Gamma"));
    boxes->Expect(QStringLiteral("Gamma"), vbNo);
    chooser->cmdCloseAndPrint_Click();
    ASSERT_EQ(boxes->ShownBoxes().size(), 2);
    const QString sentTo = QStringLiteral("The document will be sent to the printer:  ");
    EXPECT_EQ(boxes->ShownBoxes().at(0).prompt,
              sentTo + "beta" + kCrLf + kCrLf + "This is not the default printer." + kCrLf + kCrLf
                  + "Would you like to set this as the default printer for Sorvala?");
    // The default gets only "proceed?"; another printer is also offered as the new default. Both
    // questions use Yes, No and Cancel.
    EXPECT_EQ(boxes->ShownBoxes().at(1).prompt, sentTo + "Gamma" + kCrLf + kCrLf + "Are you sure you wish to proceed?");
    for (const auto& shown : boxes->ShownBoxes())
        EXPECT_EQ(shown.style, vbYesNoCancel | vbQuestion);
}

TEST_F(PrinterChooserTest, APrinterGoneSinceTheListingPrintsNothing)
{
    // beta is still listed, but the host refuses it when it is made current.
    gone << QStringLiteral("beta");
    auto chooser = MakeChooser();
    Click(*chooser, QStringLiteral("beta"));
    boxes->Expect(QStringLiteral("beta"), vbYes);
    boxes->Expect(QStringLiteral("The printer beta is no longer available. Nothing was printed."), vbOK);
    // Yes tries the printer once. Its refusal brings the message, and the dialog still closes, but
    // nothing is flagged for printing and the current printer stays Alpha.
    EXPECT_TRUE(chooser->cmdCloseAndPrint_Click());
    EXPECT_EQ(boxes->Pending(), 0);
    EXPECT_FALSE(chooser->PrintFlag());
    EXPECT_EQ(current, QStringLiteral("Alpha"));
    EXPECT_EQ(setCalls, 1);
    EXPECT_EQ(chooser->ResultPrinterName(), options.Printer_DefaultDeviceName());
}

TEST_F(PrinterChooserTest, CloseAndSetDefault)
{
    auto chooser = MakeChooser();
    // Cancel: nothing printed, the application default handed back.
    chooser->PrintFlag(true);
    chooser->cmdClose_Click();
    EXPECT_FALSE(chooser->PrintFlag());
    EXPECT_EQ(chooser->ResultPrinterName(), QStringLiteral("Gamma"));

    // "Set as Application Default" without a selection only asks for one.
    const qint32 writes = options.SettingsWriteCount();
    // Without a selection, setting the default only shows the information box: the option and the
    // write count are unchanged.
    chooser->Select(-1);
    boxes->Expect(QStringLiteral("Please select a printer from the list"), vbOK);
    chooser->cmdSetPrinterDefault_Click();
    EXPECT_EQ(boxes->Pending(), 0);
    ASSERT_EQ(boxes->ShownBoxes().size(), 1);
    EXPECT_EQ(boxes->ShownBoxes().at(0).style, vbInformation | vbOKOnly);
    EXPECT_EQ(options.Printer_DefaultDeviceName(), QStringLiteral("Gamma"));
    EXPECT_EQ(options.SettingsWriteCount(), writes);

    // With one, the option is saved and the list marks the new default.
    Click(*chooser, QStringLiteral("PDF"));
    // The option is saved once and the list is reloaded: Alpha keeps the current mark and PDF
    // takes the default's. The button turns off because the chosen printer is now the default, and
    // the current printer is never switched (setCalls stays 0).
    chooser->cmdSetPrinterDefault_Click();
    EXPECT_EQ(options.Printer_DefaultDeviceName(), QStringLiteral("PDF"));
    EXPECT_EQ(options.SettingsWriteCount(), writes + 1);
    EXPECT_EQ(Infos(*chooser), (QStringList{"Currently Selected Printer", "", "", "Application Default"}));
    EXPECT_EQ(chooser->SelectedPrinterName(), QStringLiteral("PDF"));
    EXPECT_FALSE(chooser->SetDefaultEnabled());
    EXPECT_EQ(setCalls, 0);
}
