/*
 * Shows the printer chooser as a Qt dialog over a clsPrinterChooser, which holds the rows, the
 * selection, the print flag and which buttons are enabled. Each button or list click is passed to
 * the chooser's matching handler, and ShowState then redraws the list, the label and the buttons
 * from the chooser's state. m_Showing stays set while ShowState runs, so that the selection
 * changes it makes itself are not sent back to the chooser. DoPrint is the entry point: it clears
 * the print flag, loads the list, runs the dialog and reads the result back from the chooser.
 */
#include "output/frmPrinter.h"

#include "foundation/MlStringModule.h"
#include "platform/modDialogServicesWidgets.h"
#include "ui/modListView.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sorvala {

// The chooser is built with the options and the moved host, and the dialog owns it through
// m_Chooser.
frmPrinter::frmPrinter(clsApplicationOptions& options, clsPrinterChooser::Host host, QWidget* parent)
    : QDialog(parent), m_Chooser(std::make_unique<clsPrinterChooser>(options, std::move(host)))
{
    setObjectName(QStringLiteral("frmPrinter"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_fraPrinter = new QGroupBox(this);
    m_fraPrinter->setObjectName(QStringLiteral("fraPrinter"));
    m_lvwPrinters = new QTreeWidget(m_fraPrinter);
    m_lvwPrinters->setObjectName(QStringLiteral("lvwPrinters"));
    m_lvwPrinters->setRootIsDecorated(false);
    m_lvwPrinters->setItemsExpandable(false);
    m_lvwPrinters->setUniformRowHeights(true);
    m_lvwPrinters->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvwPrinters->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvwPrinters->setAllColumnsShowFocus(true);
    // The list starts with no columns and no header. LoadPrinterList adds the two columns on first
    // use.
    m_lvwPrinters->setColumnCount(0);
    m_lvwPrinters->setHeaderHidden(true);
    m_lvwPrinters->setMinimumSize(360, 160);
    m_cmdSetPrinterDefault = new QPushButton(m_fraPrinter);
    m_cmdSetPrinterDefault->setObjectName(QStringLiteral("cmdSetPrinterDefault"));
    m_cmdSetPrinterDefault->setAutoDefault(false);
    auto* frameLayout = new QVBoxLayout(m_fraPrinter);
    frameLayout->addWidget(m_lvwPrinters, 1);
    auto* defaultRow = new QHBoxLayout;
    defaultRow->addStretch(1);
    defaultRow->addWidget(m_cmdSetPrinterDefault);
    frameLayout->addLayout(defaultRow);

    m_lbl = new QLabel(this);
    m_lbl->setObjectName(QStringLiteral("lbl"));
    // A placeholder that ShowState replaces with the chooser's selected printer name.
    m_lblSelectedPrinter = new QLabel(QStringLiteral("[Selected Printer]"), this);
    m_lblSelectedPrinter->setObjectName(QStringLiteral("lblSelectedPrinter"));
    // Printer names come from the system: never markup.
    m_lblSelectedPrinter->setTextFormat(Qt::PlainText);
    QFont bold = m_lblSelectedPrinter->font();
    bold.setBold(true);
    m_lblSelectedPrinter->setFont(bold);
    m_cmdCloseAndPrint = new QPushButton(this);
    m_cmdCloseAndPrint->setObjectName(QStringLiteral("cmdCloseAndPrint"));
    m_cmdCloseAndPrint->setAutoDefault(false);
    m_cmdClose = new QPushButton(this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    m_cmdClose->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fraPrinter, 1);
    auto* selectedRow = new QHBoxLayout;
    selectedRow->addWidget(m_lbl);
    selectedRow->addWidget(m_lblSelectedPrinter, 1);
    layout->addLayout(selectedRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdCloseAndPrint);
    buttons->addWidget(m_cmdClose);
    layout->addLayout(buttons);

    // Selection changes made by ShowState (setCurrentItem, clearSelection) happen while m_Showing
    // is set, so only changes made by the user reach ItemClicked.
    connect(m_lvwPrinters, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_Showing)
            ItemClicked();
    });
    // Setting a new default changes the rows' marks, so the whole state is redrawn.
    connect(m_cmdSetPrinterDefault, &QPushButton::clicked, this, [this] {
        m_Chooser->cmdSetPrinterDefault_Click();
        ShowState();
    });
    // The handler returns true when the dialog should close, and the chooser's print flag then
    // picks Accepted or Rejected. On false the dialog stays open and shows the chooser's updated
    // state.
    connect(m_cmdCloseAndPrint, &QPushButton::clicked, this, [this] {
        if (m_Chooser->cmdCloseAndPrint_Click())
            done(m_Chooser->PrintFlag() ? QDialog::Accepted : QDialog::Rejected);
        else
            ShowState();
    });
    // Calls done() directly, which does not pass through reject(), so cmdClose_Click runs once on
    // this path as well.
    connect(m_cmdClose, &QPushButton::clicked, this, [this] {
        m_Chooser->cmdClose_Click();
        done(QDialog::Rejected);
    });
    ApplyLanguageCaptions();
}

frmPrinter::~frmPrinter() = default;

void frmPrinter::ApplyLanguageCaptions()
{
    setWindowTitle(GetLangString(1817, "Application Printer Options"));
    m_fraPrinter->setTitle(GetLangString(1819, "Available Printers"));
    m_cmdSetPrinterDefault->setText(GetLangString(1820, "Set as Application Default"));
    m_cmdCloseAndPrint->setText(GetLangString(1818, "Print && Close"));
    m_cmdClose->setText(GetLangString(56, "Cancel"));
    m_lbl->setText(GetLangString(1821, "Selected Printer:"));
    // Before LoadPrinterList has made the columns, there is no header to relabel.
    if (m_lvwPrinters->columnCount() == 2)
        m_lvwPrinters->setHeaderLabels({GetLangString(2412, "Printer Name"), GetLangString(2413, "Info")});
}

// The flag is cleared first, so a print chosen on an earlier run does not carry over. Both the
// name and the flag are read from the chooser after the modal loop ends.
bool frmPrinter::DoPrint(QString& printerName)
{
    m_Chooser->PrintFlag(false);
    LoadPrinterList();
    RunModal(*this);
    printerName = m_Chooser->ResultPrinterName();
    return m_Chooser->PrintFlag();
}

void frmPrinter::reject()
{
    // The close box and Escape print nothing.
    m_Chooser->cmdClose_Click();
    QDialog::reject();
}

void frmPrinter::LoadPrinterList()
{
    // The columns are made once per dialog.
    if (m_lvwPrinters->columnCount() < 2) {
        m_lvwPrinters->setColumnCount(2);
        m_lvwPrinters->setHeaderLabels({GetLangString(2412, "Printer Name"), GetLangString(2413, "Info")});
        m_lvwPrinters->setHeaderHidden(false);
    }
    m_Chooser->LoadPrinterList();
    ShowState();
}

// With no selection the chooser is given index -1; otherwise it gets the row of the first selected
// item.
void frmPrinter::ItemClicked()
{
    const QList<QTreeWidgetItem*> selected = m_lvwPrinters->selectedItems();
    m_Chooser->Select(selected.isEmpty() ? -1 : m_lvwPrinters->indexOfTopLevelItem(selected.first()));
    m_Chooser->lvwPrinters_ItemClick();
    ShowState();
}

void frmPrinter::ShowState()
{
    m_Showing = true;
    const QList<clsPrinterChooser::Row>& rows = m_Chooser->Rows();
    // Items are rebuilt only when the count differs. Otherwise, for example with 3 rows and 3
    // items, the texts and colours are updated in place, which keeps the list's items.
    if (m_lvwPrinters->topLevelItemCount() != rows.size()) {
        m_lvwPrinters->clear();
        for (qsizetype i = 0; i < rows.size(); ++i)
            new QTreeWidgetItem(m_lvwPrinters);
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const clsPrinterChooser::Row& row = rows.at(i);
        QTreeWidgetItem* item = m_lvwPrinters->topLevelItem(int(i));
        item->setText(0, row.Printer.DeviceName);
        item->setForeground(0, row.TextColour);
        item->setText(1, row.Info);
        item->setForeground(1, row.InfoColour);
    }
    const qint32 selected = m_Chooser->SelectedIndex();
    // Index -1, or one that names no item (topLevelItem then returns null), clears the selection.
    QTreeWidgetItem* current = selected >= 0 ? m_lvwPrinters->topLevelItem(selected) : nullptr;
    if (current) {
        m_lvwPrinters->setCurrentItem(current);
    } else {
        m_lvwPrinters->clearSelection();
    }
    // Runs after all texts are set, so the column widths fit the new contents.
    ListViewAutoSizeColumns(*m_lvwPrinters);
    m_lblSelectedPrinter->setText(m_Chooser->SelectedPrinterName());
    m_cmdSetPrinterDefault->setEnabled(m_Chooser->SetDefaultEnabled());
    m_cmdCloseAndPrint->setEnabled(m_Chooser->CloseAndPrintEnabled());
    m_Showing = false;
}

} // namespace sorvala
