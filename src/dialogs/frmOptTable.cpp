/*
 * Shows the Table Options dialog for one clsGraphTable and overrides the PropertyDialog hooks
 * SetupForm, LoadSettings, ApplySettings and ChangedSet. LoadSettings fills the column entries and
 * widgets from the table's config and from clones of its fonts. ApplySettings writes the widgets
 * and entries back into that config and table, then rebuilds the table content. ChangedSet keeps
 * Apply, OK and the no-columns warning in line with the ticked-column count, and it starts a
 * zero-delay timer for Auto Apply. OK is routed through CheckColumnSelection before the frame's
 * WriteBack.
 */
#include "dialogs/frmOptTable.h"

#include "dialogs/TableColumnEntryList.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "foundation/MlStringModule.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphText.h"
#include "output/clsGraphTable.h"
#include "output/clsGraphTableConfig.h"
#include "platform/modDialogServices.h"
#include "ui/ctrlDropDownPick.h"
#include "ui/ctrlFont.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace sorvala {

// m_Config holds the table's own config pointer, so ApplySettings writes straight into the table's
// config object. The entries are built from the graph's series list.
frmOptTable::frmOptTable(clsGraph& graph, std::shared_ptr<clsDataFileList> dataFiles, clsGraphTable& table,
                         bool tSupressTableButton, QWidget* parent)
    : PropertyDialog(Kind::Table, parent),
      m_Graph(graph),
      m_DataFiles(std::move(dataFiles)),
      m_Table(table),
      m_Config(table.TableConfig()),
      m_SupressTableButton(tSupressTableButton),
      m_Entries(std::make_unique<TableColumnEntryList>(graph.SeriesList()))
{
    setObjectName(QStringLiteral("frmOptTable"));
    setWindowTitle(GetLangString(261, QString()));

    m_TabStrip1 = new QTabWidget(this);
    m_TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    auto* picData = new QWidget(m_TabStrip1);
    picData->setObjectName(QStringLiteral("picData"));
    auto* picFonts = new QWidget(m_TabStrip1);
    picFonts->setObjectName(QStringLiteral("picFonts"));
    BuildColumnPage(picData);
    BuildFontsPage(picFonts);
    m_TabStrip1->addTab(picData, GetLangString(263, QString()));
    m_TabStrip1->addTab(picFonts, GetLangString(279, QString()));
    Body()->addWidget(m_TabStrip1);

    // ChangedSet shows this label only while no column is ticked.
    m_lblNoColumnsSelected = NewLabel(2008, QStringLiteral("lblNoColumnsSelected"));
    m_lblNoColumnsSelected->setStyleSheet(QStringLiteral("color: #C00000;"));
    Body()->addWidget(m_lblNoColumnsSelected);
    m_chkAutoApply = new QCheckBox(GetLangString(167, QString()), this);
    m_chkAutoApply->setObjectName(QStringLiteral("chkAutoApply"));
    ButtonRow()->insertWidget(0, m_chkAutoApply);

    // Auto Apply waits for the events of one user action to settle, so a
    // burst of changes rebuilds the table once.
    m_AutoApplyTimer = new QTimer(this);
    m_AutoApplyTimer->setSingleShot(true);
    // A zero interval fires once control returns to the event loop. Restarting the timer while it
    // is pending only reschedules it, so several Changed(true) calls in one action lead to one
    // AutoApplyDue.
    m_AutoApplyTimer->setInterval(0);
    connect(m_AutoApplyTimer, &QTimer::timeout, this, &frmOptTable::AutoApplyDue);

    // OK checks the ticked columns before the frame's write-back.
    disconnect(OKButton(), &QPushButton::clicked, this, nullptr);
    connect(OKButton(), &QPushButton::clicked, this, &frmOptTable::OKPressed);
}

frmOptTable::~frmOptTable() = default;

// A table without a config returns false without the dialog ever being shown.
bool frmOptTable::EditTable(clsGraph& graph, std::shared_ptr<clsDataFileList> dataFiles, clsGraphTable& table,
                            bool tSupressTableButton, QWidget* parent)
{
    if (!table.TableConfig())
        return false;
    frmOptTable dialog(graph, std::move(dataFiles), table, tSupressTableButton, parent);
    return dialog.Edit();
}

// Index 0 is the header, 1 the first column and 2 the data, the same pairing of m_ctrlFontSettings
// and m_ctrlBackColour with the table's fonts and brushes that LoadSettings and ApplySettings use.
// The border's line-style picker sits below.
void frmOptTable::BuildFontsPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    m_tabFonts = new QTabWidget(page);
    m_tabFonts->setObjectName(QStringLiteral("tabFonts"));
    const qint32 tabIds[3] = {267, 265, 263};
    const qint32 frameIds[3] = {266, 265, 263};
    for (int k = 0; k < 3; ++k) {
        auto* frame = new QGroupBox(GetLangString(frameIds[k], QString()), m_tabFonts);
        frame->setObjectName(QStringLiteral("fraFont%1").arg(k));
        auto* rows = new QVBoxLayout(frame);
        m_ctrlFontSettings[k] = new ctrlFont(frame);
        m_ctrlFontSettings[k]->setObjectName(QStringLiteral("ctrlFontSettings%1").arg(k));
        rows->addWidget(m_ctrlFontSettings[k]);
        auto* back = new QHBoxLayout;
        back->addWidget(NewLabel(264));
        m_ctrlBackColour[k] = NewPicker(QStringLiteral("ctrlBackColour%1").arg(k));
        back->addWidget(m_ctrlBackColour[k]);
        back->addStretch(1);
        rows->addLayout(back);
        m_tabFonts->addTab(frame, GetLangString(tabIds[k], QString()));
        connect(m_ctrlFontSettings[k], &ctrlFont::Changed, this, &frmOptTable::MarkChanged);
    }
    layout->addWidget(m_tabFonts);
    auto* frame1 = new QGroupBox(GetLangString(262, QString()), page);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* other = new QHBoxLayout(frame1);
    other->addWidget(NewLabel(242));
    m_ctrlLineStyle = NewPicker(QStringLiteral("ctrlLineStyle"));
    other->addWidget(m_ctrlLineStyle);
    other->addStretch(1);
    layout->addWidget(frame1);
    layout->addStretch(1);
}

// m_Ready is raised only after the initial Changed call, so any ChangedSet that call reaches
// cannot start Auto Apply. A table that has already been built opens unchanged.
void frmOptTable::SetupForm()
{
    m_chkGroupRowsByGraphSeries->setEnabled(m_Config->Allow_Change_GroupRowsByGraphSeries());
    m_chkErrPlaceOnNewLine->setEnabled(m_Config->Allow_SplitRowErrorValues());
    m_TabStrip1->setCurrentIndex(0);
    m_tabFonts->setCurrentIndex(0);
    // A table never built opens changed, so that OK builds it.
    Changed(!m_Config->TableBeenCreated());
    m_Ready = true;
    ShowColumnDetails();
}

// m_Loading stays raised only while the column list fills, so ShowColumnDetails and
// ColumnLineChanged ignore the signals that filling emits.
void frmOptTable::LoadSettings()
{
    m_Loading = true;
    FillColumnList();
    m_Loading = false;

    const clsGraphTableConfig& config = *m_Config;
    m_chkGroupRowsByGraphSeries->setChecked(config.GroupRowsByGraphSeries());
    m_chkTranspose->setChecked(config.Transpose());
    m_chkTranspose->setEnabled(config.TransposeAllowed());
    m_chkUseShortTitles->setChecked(config.UseShortNames());
    m_chkIncludeUnits->setChecked(config.IncludeUnits());
    // A mode outside the three selects none.
    m_optErrBars->setExclusive(false);
    for (int k = 0; k < 3; ++k)
        m_optErrBar[k]->setChecked(config.ErrorValueMode() == k);
    m_optErrBars->setExclusive(true);
    m_chkErrPlaceOnNewLine->setChecked(config.ErrorValueNewLine());
    m_chkErrUsePlusMinus->setChecked(config.ErrorIncludePlusMinus());

    m_TabStrip1->setTabText(0, GetLangString(2399, QString()));
    m_TabStrip1->setTabText(1, GetLangString(2400, QString()));

    // The editors work on copies, so Cancel keeps the table's fonts as well.
    const std::shared_ptr<clsGraphText> fonts[3] = {m_Table.FontHeader(), m_Table.FontFirstColumn(),
                                                    m_Table.FontData()};
    const std::shared_ptr<clsGDIBrush> brushes[3] = {m_Table.BrushHeader(), m_Table.BrushFirstColumn(),
                                                     m_Table.BrushData()};
    for (int k = 0; k < 3; ++k) {
        if (fonts[k])
            m_ctrlFontSettings[k]->Initialise(fonts[k]->Clone());
        if (brushes[k])
            m_ctrlBackColour[k]->Init_Brush(*brushes[k]);
    }
    if (m_Table.BorderPen())
        m_ctrlLineStyle->Init_Pen(*m_Table.BorderPen());
}

// Example: with Changed set, Auto Apply ticked, Apply not suppressed, the dialog ready and two
// ticked columns, the timer starts, Apply and OK are enabled and the warning hides. With zero
// ticked columns, Apply and OK are disabled and the warning shows, whatever the other flags.
void frmOptTable::ChangedSet()
{
    // Auto Apply ends by clearing `Changed`, which comes back here.
    if (m_InChangedSetter)
        return;
    m_InChangedSetter = true;
    const qint32 ticked = m_Entries->TickedCount();
    if (Changed() && m_chkAutoApply->isChecked() && !m_SupressTableButton && m_Ready && ticked > 0)
        m_AutoApplyTimer->start();
    ApplyButton()->setEnabled(Changed() && !m_SupressTableButton && ticked > 0);
    OKButton()->setEnabled(ticked > 0);
    m_lblNoColumnsSelected->setVisible(ticked == 0);
    m_InChangedSetter = false;
}

void frmOptTable::AutoApplyDue()
{
    // The state may have changed since the request: a table is never written
    // without columns, and never with Auto Apply off.
    if (!Changed() || !m_chkAutoApply->isChecked() || m_SupressTableButton || !m_Ready
        || m_Entries->TickedCount() == 0)
        return;
    ApplyAction();
}

// Option widgets report through clicked, which setChecked never emits; m_Loading also keeps
// loading from marking a change.
void frmOptTable::OptionClicked()
{
    if (!m_Loading)
        Changed(true);
}

// Writes columns, then options, then fonts, brushes and border, and rebuilds the content last so
// it reflects every new setting. Fonts are always replaced; brushes and the pen only when their
// picker returns an edited one.
void frmOptTable::ApplySettings()
{
    clsGraphTableConfig& config = *m_Config;
    m_Entries->WriteColumns(config);
    config.GroupRowsByGraphSeries(m_chkGroupRowsByGraphSeries->isChecked());
    config.Transpose(m_chkTranspose->isChecked());
    config.UseShortNames(m_chkUseShortTitles->isChecked());
    config.IncludeUnits(m_chkIncludeUnits->isChecked());
    // If no error-mode button is checked, ErrorValueMode keeps its earlier value.
    for (int k = 0; k < 3; ++k) {
        if (m_optErrBar[k]->isChecked()) {
            config.ErrorValueMode(k);
            break;
        }
    }
    config.ErrorValueNewLine(m_chkErrPlaceOnNewLine->isChecked());
    config.ErrorIncludePlusMinus(m_chkErrUsePlusMinus->isChecked());
    m_Table.FontHeader(m_ctrlFontSettings[0]->FontEdit()->Clone());
    m_Table.FontFirstColumn(m_ctrlFontSettings[1]->FontEdit()->Clone());
    m_Table.FontData(m_ctrlFontSettings[2]->FontEdit()->Clone());
    if (m_ctrlBackColour[0]->BrushEdited())
        m_Table.BrushHeader(m_ctrlBackColour[0]->BrushEdited()->Clone());
    if (m_ctrlBackColour[1]->BrushEdited())
        m_Table.BrushFirstColumn(m_ctrlBackColour[1]->BrushEdited()->Clone());
    if (m_ctrlBackColour[2]->BrushEdited())
        m_Table.BrushData(m_ctrlBackColour[2]->BrushEdited()->Clone());
    if (m_ctrlLineStyle->PenEdited())
        m_Table.BorderPen(m_ctrlLineStyle->PenEdited()->Clone());
    m_Table.CreateTableContent(m_Graph, m_DataFiles);
}

// A refused check leaves the dialog open with nothing written.
void frmOptTable::OKPressed()
{
    if (!CheckColumnSelection())
        return;
    WriteBack();
    accept();
}

// Zero ticked columns fail after a warning. One ticked column asks, and only Yes passes, so No and
// Cancel both keep the dialog open. Two or more pass without a question.
bool frmOptTable::CheckColumnSelection()
{
    const qint32 ticked = m_Entries->TickedCount();
    if (ticked == 0) {
        MsgBox(GetLangString(2402, QStringLiteral("You need to have more than one column selected.")),
               vbExclamation | vbOKOnly);
        return false;
    }
    if (ticked == 1)
        return MsgBox(GetLangString(2403, QStringLiteral("Are you sure you only want one column of data?")),
                      vbQuestion | vbYesNoCancel)
               == vbYes;
    return true;
}

} // namespace sorvala
