#pragma once
#include "output/clsPrinterChooser.h"

#include <QDialog>

#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace sorvala {

// The printer chooser: the printers in a list with their marks, "Set as
// Application Default", "Print && Close" and "Cancel". Every print asks it
// first; one instance serves every caller.
class frmPrinter : public QDialog {
    Q_OBJECT
public:
    frmPrinter(clsApplicationOptions& options, clsPrinterChooser::Host host, QWidget* parent = nullptr);
    ~frmPrinter() override;

    // Shows the chooser modally. True when the user chose to print: printerName
    // is then the chosen printer, already current. Otherwise false with the
    // application default's name.
    bool DoPrint(QString& printerName);

    void ApplyLanguageCaptions();
    const clsPrinterChooser& Chooser() const { return *m_Chooser; }

    QGroupBox* fraPrinter() const { return m_fraPrinter; }
    QTreeWidget* lvwPrinters() const { return m_lvwPrinters; }
    QPushButton* cmdSetPrinterDefault() const { return m_cmdSetPrinterDefault; }
    QPushButton* cmdCloseAndPrint() const { return m_cmdCloseAndPrint; }
    QPushButton* cmdClose() const { return m_cmdClose; }
    QLabel* lbl() const { return m_lbl; }
    QLabel* lblSelectedPrinter() const { return m_lblSelectedPrinter; }

protected:
    void reject() override;

private:
    void LoadPrinterList();
    // The list, the label and the buttons from the chooser's state.
    void ShowState();
    void ItemClicked();

    std::unique_ptr<clsPrinterChooser> m_Chooser;
    QGroupBox* m_fraPrinter = nullptr;
    QTreeWidget* m_lvwPrinters = nullptr;
    QPushButton* m_cmdSetPrinterDefault = nullptr;
    QPushButton* m_cmdCloseAndPrint = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QLabel* m_lbl = nullptr;
    QLabel* m_lblSelectedPrinter = nullptr;
    bool m_Showing = false;
};

} // namespace sorvala
