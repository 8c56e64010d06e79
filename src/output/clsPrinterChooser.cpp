/*
 * Keeps the state of the printer-choosing dialog apart from its window. LoadPrinterList reads the
 * printers through the Host callbacks, sorts them into rows without regard to case, marks the
 * application default and the current printer, and selects the default. UpdateSelection derives
 * the label and the two button states from m_Selected, and on a click it also rewrites the rows'
 * Info texts. The buttons act through clsApplicationOptions, whose default device name is read
 * afresh at each step. cmdCloseAndPrint_Click leaves m_PrintFlag and m_ChosenPrinter for
 * ResultPrinterName. LoadPrinterList must run first, or there are no rows to select.
 */
#include "output/clsPrinterChooser.h"

#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "platform/modDialogServices.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"

namespace sorvala {

const QColor clsPrinterChooser::kDefaultColour = QColor(0, 0, 255);
const QColor clsPrinterChooser::kDimmedColour = QColor(192, 192, 192);
const QColor clsPrinterChooser::kNormalColour = QColor(0, 0, 0);

clsPrinterChooser::clsPrinterChooser(clsApplicationOptions& options, Host host)
    : m_Options(options), m_Host(std::move(host))
{
}

QString clsPrinterChooser::DefaultDeviceName() const
{
    return m_Options.Printer_DefaultDeviceName();
}

QString clsPrinterChooser::ResultPrinterName() const
{
    // While the flag is false (at the start, after Close, or after the chosen printer vanished),
    // the caller gets the options' current default rather than any earlier m_ChosenPrinter.
    return m_PrintFlag ? m_ChosenPrinter : DefaultDeviceName();
}

void clsPrinterChooser::LoadPrinterList()
{
    // Without a Printers callback the list is empty, so no rows are built and nothing is selected.
    const QList<PrinterEntry> printers = m_Host.Printers ? m_Host.Printers() : QList<PrinterEntry>();
    // The names sorted without regard to case; each keeps its printer through
    // its place in the system's list.
    clsStringList names;
    for (qint32 i = 0; i < printers.size(); ++i) {
        qint32 position = -1;
        names.AddStr(printers.at(i).DeviceName, false, position, false, i);
    }
    names.SortAlpa();

    const QString defaultName = DefaultDeviceName();
    const QString current = m_Host.CurrentPrinter ? m_Host.CurrentPrinter() : QString();
    m_Rows.clear();
    // Reset before the loop, so the selection stays empty when no row carries the default name; if
    // several rows carry it, the last of them wins.
    m_Selected = -1;
    for (qint32 i = 0; i < names.count(); ++i) {
        Row row;
        // QList::value gives a default-constructed entry for an index out of range instead of
        // failing.
        row.Printer = printers.value(names.ValID(i));
        row.InfoColour = kNormalColour;
        row.TextColour = kNormalColour;
        const QString& name = row.Printer.DeviceName;
        // The default is tested first, so a printer that is both default and current gets the
        // combined text in blue, and the "current" text goes only to a printer that is not the
        // default.
        if (name == defaultName) {
            row.Info = name == current ? GetLangString(2414, "Application & System Default")
                                       : GetLangString(2415, "Application Default");
            row.InfoColour = kDefaultColour;
            row.TextColour = kDefaultColour;
            m_Selected = i;
        } else if (name == current) {
            row.Info = GetLangString(2416, "Currently Selected Printer");
        }
        m_Rows.append(row);
    }
    // The label and the buttons follow the selection; the marks just made stay
    // until the user clicks a printer.
    UpdateSelection(false);
}

void clsPrinterChooser::Select(qint32 index)
{
    // An index below zero or past the last row clears the selection instead of being clamped; the
    // label and buttons keep their old state until UpdateSelection runs.
    m_Selected = index >= 0 && index < m_Rows.size() ? index : -1;
}

void clsPrinterChooser::lvwPrinters_ItemClick()
{
    UpdateSelection(true);
}

void clsPrinterChooser::UpdateSelection(bool mark)
{
    const QString defaultName = DefaultDeviceName();
    // On a click every row's Info is redone first: the default row keeps a dimmed marker (its name
    // stays blue), and the other rows lose theirs, so only the selected row carries the print text
    // written below.
    if (mark) {
        for (Row& row : m_Rows) {
            if (row.Printer.DeviceName == defaultName) {
                row.Info = GetLangString(2417, "Application Default Printer");
                row.InfoColour = kDimmedColour;
            } else {
                row.Info.clear();
            }
        }
    }
    // With nothing selected, the label shows the bracketed placeholder, both buttons are off and
    // no row is marked.
    if (m_Selected < 0) {
        m_SelectedPrinterName = QStringLiteral("[") + GetLangString(2418, "No Printer Selected") + QStringLiteral("]");
        m_SetDefaultEnabled = false;
        m_CloseAndPrintEnabled = false;
        return;
    }
    Row& row = m_Rows[m_Selected];
    m_SelectedPrinterName = row.Printer.DeviceName;
    // With default "A" and "A" selected, Set Default stays disabled while Close and Print is
    // enabled.
    m_SetDefaultEnabled = m_SelectedPrinterName != defaultName;
    m_CloseAndPrintEnabled = true;
    if (mark) {
        row.Info = m_SelectedPrinterName == defaultName ? GetLangString(2419, "Print to Application default Printer")
                                                        : GetLangString(2420, "Print to this Printer");
        row.InfoColour = kNormalColour;
    }
}

void clsPrinterChooser::cmdSetPrinterDefault_Click()
{
    if (m_Selected < 0) {
        MsgBox(GetLangString(2421, "Please select a printer from the list"), vbInformation | vbOKOnly);
        return;
    }
    // The new default is stored, then the list is rebuilt so that the marks, the blue colour and
    // the selection move to it; the rebuild ends with UpdateSelection(false), so the click marks
    // are dropped.
    m_Options.Printer_DefaultDeviceName(m_Rows.at(m_Selected).Printer.DeviceName);
    LoadPrinterList();
}

bool clsPrinterChooser::cmdCloseAndPrint_Click()
{
    if (m_Selected < 0)
        return false;
    // The name comes from the label that the last UpdateSelection set.
    const QString name = m_SelectedPrinterName;
    const QString sentTo = GetLangString(2422, "The document will be sent to the printer:  ") + name + kCrLf + kCrLf;
    if (name != DefaultDeviceName()) {
        const qint32 answer = MsgBox(sentTo + GetLangString(2423, "This is not the default printer.") + kCrLf + kCrLf
                                         + GetLangString(2424, "Would you like to set this as the default printer for Sorvala?"),
                                     vbYesNoCancel | vbQuestion);
        // Cancel keeps the dialog open; Yes also makes this printer the application default, and
        // No prints to it without changing the default.
        if (answer == vbCancel)
            return false;
        if (answer == vbYes)
            m_Options.Printer_DefaultDeviceName(name);
    } else {
        const qint32 answer =
            MsgBox(sentTo + GetLangString(2425, "Are you sure you wish to proceed?"), vbYesNoCancel | vbQuestion);
        // On the default printer, No and Cancel both keep the dialog open.
        if (answer != vbYes)
            return false;
    }
    // A printer removed from the system since the list was filled prints
    // nothing: the print would otherwise go to whichever printer was current.
    if (!m_Host.SetCurrentPrinter || !m_Host.SetCurrentPrinter(name)) {
        // The dialog still closes, but with the flag cleared, so ResultPrinterName falls back to
        // the default.
        m_PrintFlag = false;
        MsgBox(ReplacePlaceholders(
                   GetLangString(5340, "The printer [1] is no longer available. Nothing was printed."), {name}),
               vbExclamation | vbOKOnly);
        return true;
    }
    m_PrintFlag = true;
    m_ChosenPrinter = name;
    return true;
}

void clsPrinterChooser::cmdClose_Click()
{
    // m_ChosenPrinter is left as it was, but ResultPrinterName ignores it while the flag is false.
    m_PrintFlag = false;
}

} // namespace sorvala
