#pragma once
#include "platform/IPrinterService.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

namespace sorvala {

class clsApplicationOptions;

// The printer chooser without its window: the list's rows with their "Info"
// texts and colours, the selection, the selected-printer label, the buttons'
// states and what the buttons do. The window shows this state and forwards the
// user's clicks; tests drive it directly over a list of their own.
class clsPrinterChooser {
public:
    // One row of the list.
    struct Row {
        PrinterEntry Printer;
        QString Info;
        QColor InfoColour;
        // The colour of the printer's name.
        QColor TextColour;
    };

    // What the chooser works over. The program passes the available printers
    // and the application's current printer.
    struct Host {
        std::function<QList<PrinterEntry>()> Printers;
        // The device name of the printer the next print goes to.
        std::function<QString()> CurrentPrinter;
        // Makes the named printer current; false when no printer has the name.
        std::function<bool(const QString&)> SetCurrentPrinter;
    };

    static const QColor kDefaultColour;   // blue
    static const QColor kDimmedColour;    // (192, 192, 192)
    static const QColor kNormalColour;    // black

    clsPrinterChooser(clsApplicationOptions& options, Host host);

    // Fills the rows afresh: the names sorted without regard to case, the
    // application default and the current printer marked, the default selected.
    void LoadPrinterList();
    // Sets the list's selection without a click (-1 for none).
    void Select(qint32 index);
    // A click on the list: marks the selected row and sets the label and buttons.
    void lvwPrinters_ItemClick();
    void cmdSetPrinterDefault_Click();
    // Confirms the choice and makes the printer current; true when the dialog
    // closes (printing only when PrintFlag is set).
    bool cmdCloseAndPrint_Click();
    void cmdClose_Click();

    const QList<Row>& Rows() const { return m_Rows; }
    qint32 SelectedIndex() const { return m_Selected; }
    // The selected device name, or "[No Printer Selected]".
    QString SelectedPrinterName() const { return m_SelectedPrinterName; }
    bool SetDefaultEnabled() const { return m_SetDefaultEnabled; }
    bool CloseAndPrintEnabled() const { return m_CloseAndPrintEnabled; }
    bool PrintFlag() const { return m_PrintFlag; }
    void PrintFlag(bool value) { m_PrintFlag = value; }
    // What the chooser hands its caller: the printer chosen for the print, or
    // the application default when nothing is printed.
    QString ResultPrinterName() const;

private:
    // The label and buttons from the selection; marks the rows when marking.
    void UpdateSelection(bool mark);
    QString DefaultDeviceName() const;

    clsApplicationOptions& m_Options;
    Host m_Host;
    QList<Row> m_Rows;
    qint32 m_Selected = -1;
    QString m_SelectedPrinterName;
    bool m_SetDefaultEnabled = false;
    bool m_CloseAndPrintEnabled = false;
    bool m_PrintFlag = false;
    QString m_ChosenPrinter;
};

} // namespace sorvala
