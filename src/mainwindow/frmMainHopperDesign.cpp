// The main window's hopper-design panel and time-consolidation table export.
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

#include <QAction>

namespace sorvala {

void frmMain::buildHopperDesign()
{
    HopperPanelActions actions;
    actions.ShowLoadFiles = [] { return App().ShowLoadFiles(false); };
    actions.CreateWorkbook = [this](const HopperSelection& selection, bool protect) {
        const HopperPasswordAsker askPassword = [this](QString& password) {
            frmPassword dialog(this);
            return dialog.GetPassword(GetLangString(2795, QString()) + QStringLiteral(":"), password, false);
        };
        return CreateHopperWorkbook(selection, protect, HopperTemplateFolders(clsApplication::InstallDataFolder()),
                                    askPassword);
    };
    m_HopperDesign->SetActions(std::move(actions));

    QAction* exportTable = m_TimeConsolidation->ExportDataToExcelAction();
    connect(exportTable, &QAction::triggered, this,
            [this] { ExportTableToExcel(KeyedGridTableSource(*m_TimeConsolidation->ResultsGrid()), true); });
    exportTable->setEnabled(true);
}

} // namespace sorvala
