#include "mainwindow/frmMain.h"

#include "analyses/ctrlTimeConsolidation.h"
#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "datagroup/clsDataGroup.h"
#include "dialogs/frmOptions.h"

namespace sorvala {

void frmMain::ShowOptions()
{
    bool indexOverviewChanged = false;
    bool optionsSaved = false;
    frmOptions::FormShow(indexOverviewChanged, optionsSaved, this);
    if (optionsSaved) {
        m_GCanvas->Canvas().ResizePictureBox(false);
        if (p_CurrentDataGroup)
            p_CurrentDataGroup->RefreshCurrentObject(true);
    }
    // The dialog never changes what the index overview shows.
    if (indexOverviewChanged) {
        ResetIndexOverviewGrid();
        PopulateIndexOverview(false, true);
    }
    if (optionsSaved && m_TimeConsolidation)
        m_TimeConsolidation->SettingsChanged();
}

} // namespace sorvala
