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
    if (!optionsSaved)
        return;
    // A save may change what the overviews, the page tables and the index
    // graphs show (the units' style, the kind of deviation, where shear
    // values come from): both overviews are filled again, which fits the
    // shear-cell series again first, the index graphs follow, and the object
    // shown is drawn once with all of it. The tables on a graph's page are
    // built again when their graph is next drawn.
    ResetIndexOverviewGrid();
    PopulateIndexOverview(true, true);
    UpdateIndexGraphs();
    m_GCanvas->Canvas().ResizePictureBox(false);
    if (p_CurrentDataGroup)
        p_CurrentDataGroup->RefreshCurrentObject(true);
    if (m_TimeConsolidation)
        m_TimeConsolidation->SettingsChanged();
    CheckOverviewPages();
}

} // namespace sorvala
