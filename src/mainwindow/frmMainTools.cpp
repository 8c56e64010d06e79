// The Tools menu's editors of the session's user variables and colour tables.
#include "mainwindow/frmMain.h"

#include "app/clsApplication.h"
#include "datafile/clsDataFileList.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "dialogs/frmEditDFUserVars.h"
#include "dialogs/frmOptColourTables.h"
#include "graph/clsGraph.h"
#include "settings/clsApplicationOptions.h"

namespace sorvala {

// Opens the user-variable editor over the collection of every data file. Only when the editor
// returns true does every group rebuild its series, so the new values reach the graphs. With no
// file list or no group list, nothing happens.
void frmMain::EditDataFileUserVariables()
{
    const std::shared_ptr<clsDataFileList> files = App().DataFileList();
    if (!files)
        return;
    if (frmEditDFUserVars::EditDFUserVariables(files->DataFilesCollection())) {
        if (const std::shared_ptr<clsDataGroupList> groups = App().DataGroupList())
            groups->ReCreateAllSeries();
    }
}

void frmMain::EditColourTables()
{
    // The colour table offered first follows the series-by setting. That is the option's default,
    // replaced by the graph's own final choice when the current group's front object is a graph
    // with a graph set.
    qint32 seriesBy = App().Opts().Graph_DefaultSeriesBy();
    if (const std::shared_ptr<clsDataGroup> group = CurrentDataGroup()) {
        const clsDataGroup::ObjectPtr object = group->CurrentObject();
        if (object && object->ObjectType() == clsDataGroupObject::TypeGraph && object->Graph()) {
            QString text;
            object->Graph()->SeriesColourBy_Final(text, seriesBy);
        }
    }
    // A false return leaves all graphs as they were. Otherwise every group recomputes its graphs'
    // colour indexes before the current object is redrawn, so the redraw uses the new indexes.
    if (!frmOptColourTables::EditColourTable(seriesBy, true, this))
        return;
    if (const std::shared_ptr<clsDataGroupList> groups = App().DataGroupList())
        groups->GraphsOptionChanged_ColourIndexes();
    if (const std::shared_ptr<clsDataGroup> group = CurrentDataGroup())
        group->RefreshCurrentObject(true);
}

} // namespace sorvala
