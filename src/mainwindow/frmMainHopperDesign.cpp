// The main window's hopper-design panel and time-consolidation table, each
// made when first wanted, with the panel's workbook and the table's export.
#include "mainwindow/frmMain.h"

#include "analyses/ctrlShearCellAnalysis.h"
#include "analyses/ctrlTimeConsolidation.h"
#include "app/clsApplication.h"
#include "foundation/MlStringModule.h"
#include "output/KeyedGridTableSource.h"
#include "output/frmPassword.h"
#include "output/modHopperWorkbook.h"
#include "output/modMSOffice.h"
#include "platform/KeyedGrid.h"
#include "platform/KeyedTabStrip.h"

#include <QAction>

namespace sorvala {

// Creates the hopper-design panel on the first call and returns that same panel on later calls, so
// its actions and its tab page are set up only once.
ctrlShearCellAnalysis* frmMain::HopperDesignCtrl()
{
    if (m_HopperDesign)
        return m_HopperDesign;
    m_HopperDesign = new ctrlShearCellAnalysis(m_GraphListPanel);
    // The panel stays hidden until the overview tab strip shows it as a page.
    m_HopperDesign->hide();
    HopperPanelActions actions;
    actions.ShowLoadFiles = [] { return App().ShowLoadFiles(false); };
    // The workbook command asks for a password through a modal dialog owned by the main window,
    // with prompt text 2795 and a colon; the templates come from the installation's data folder.
    actions.CreateWorkbook = [this](const HopperSelection& selection, bool protect) {
        const HopperPasswordAsker askPassword = [this](QString& password) {
            frmPassword dialog(this);
            return dialog.GetPassword(GetLangString(2795, QString()) + QStringLiteral(":"), password, false);
        };
        return CreateHopperWorkbook(selection, protect, HopperTemplateFolders(clsApplication::InstallDataFolder()),
                                    askPassword);
    };
    m_HopperDesign->SetActions(std::move(actions));
    // The panel is set as a page only when the HOPPER_DESIGN key gives a non-zero index.
    if (const qint32 at = m_OverviewTabs->IndexOf(QStringLiteral("HOPPER_DESIGN")))
        m_OverviewTabs->SetPage(at, m_HopperDesign);
    return m_HopperDesign;
}

// Uses the same first-call pattern as the hopper panel: the table is built, wired and paged once,
// and the stored pointer is returned after that.
ctrlTimeConsolidation* frmMain::TimeConsolidationCtrl()
{
    if (m_TimeConsolidation)
        return m_TimeConsolidation;
    m_TimeConsolidation = new ctrlTimeConsolidation(m_GraphListPanel);
    m_TimeConsolidation->hide();
    QAction* exportTable = m_TimeConsolidation->ExportDataToExcelAction();
    // The main window is the connection's context, so the export slot ends when the window is
    // destroyed.
    connect(exportTable, &QAction::triggered, this,
            [this] {
                // The workbook holds the analysis of the session as it is now.
                m_TimeConsolidation->EnsureCurrent();
                ExportTableToExcel(KeyedGridTableSource(*m_TimeConsolidation->ResultsGrid()), true);
            });
    exportTable->setEnabled(true);
    if (const qint32 at = m_OverviewTabs->IndexOf(QStringLiteral("TIME_CONSOLIDATION")))
        m_OverviewTabs->SetPage(at, m_TimeConsolidation);
    return m_TimeConsolidation;
}

} // namespace sorvala
