// The main window's overview panes: the file and index overviews with the
// equation groups behind the index, the table grid's mouse handling, the
// pop-up menus of the grids and of the main graph, and the shear-cell fit order.
#include "mainwindow/frmMain.h"

#include "analyses/ctrlTimeConsolidation.h"
#include "app/clsApplication.h"
#include "app/modFormHelpers.h"
#include "app/modGlobalsWidgets.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsEqn.h"
#include "datafile/clsEqnGroup.h"
#include "datafile/clsEqnGroupValue.h"
#include "datafile/clsEqnGroups.h"
#include "datagroup/clsDataGroup.h"
#include "dialogs/frmFileInformation.h"
#include "dialogs/frmOptTable.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "foundation/KeyedCollection.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "foundation/modMaths.h"
#include "foundation/modUnitsOptions.h"
#include "graph/clsGraph.h"
#include "output/clsGraphTable.h"
#include "output/KeyedGridTableSource.h"
#include "output/modMSOffice.h"
#include "output/modRTF.h"
#include "platform/KeyedGrid.h"
#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"
#include "ui/modGeneralWidgets.h"

#include <QAction>
#include <QFont>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QSet>

#include <vector>

namespace sorvala {

namespace {

// File variables whose texts group the index overview's rows.
constexpr qint32 kOverviewCodeMaterialBatch = 20;
constexpr qint32 kOverviewCodeVessel = 22;
// The analysis whose line graphs write shear-cell results into their files.
constexpr qint32 kOverviewShearCellAnalysis = 33;
// A value averaged over several files.
constexpr qint32 kOverviewAveragedIcon = 26;
// These are the number, material/batch and vessel columns that ResetIndexOverviewGrid adds.
// Equation columns start at column 4.
constexpr qint32 kOverviewFixedColumns = 3;

const QColor kOverviewValueBlue(0, 0, 255);
const QColor kOverviewErrorRed(255, 0, 0);
const QColor kOverviewDeviationGrey(150, 150, 150);
const QColor kOverviewGridLines(222, 222, 222);
constexpr qint32 kOverviewRowHeight = 18;

// Column 1 holds a row's number. During a refill it holds a marker instead: ">" for a row that no
// group's cell has reached yet, "<" for a row that one has.
const QString kOverviewStale = QStringLiteral(">");
const QString kOverviewLive = QStringLiteral("<");

// The grids' look: light grid lines and rows of a fixed height.
void StyleOverviewGrid(KeyedGrid& grid)
{
    grid.GridLineColor(kOverviewGridLines);
    grid.RowHeight(kOverviewRowHeight);
}

// The object name is the key that RunPopupCommand dispatches on and that CommandExists checks. The
// caption can be empty here and be set along with the other captions.
QAction* AddPopupItem(QMenu& menu, const char* name, const QString& caption = QString())
{
    QAction* item = menu.addAction(caption);
    item->setObjectName(QLatin1String(name));
    return item;
}

// Separators also get a name, so they can be found and hidden by name like items.
QAction* AddPopupSeparator(QMenu& menu, const char* name)
{
    QAction* item = menu.addSeparator();
    item->setObjectName(QLatin1String(name));
    return item;
}

} // namespace

// Builds the index grid and the four pop-up menus, then connects the mouse and key events of the
// file overview, the index overview and the table grid. m_FileOverview and m_SeriesIndexTable are
// dereferenced here, so they must exist before this call.
void frmMain::buildOverviewPanes()
{
    m_IndexOverview = new KeyedGrid(this);
    m_IndexOverview->setObjectName(QStringLiteral("grdIndexOverview"));
    m_IndexOverview->hide();
    StyleOverviewGrid(*m_IndexOverview);
    StyleOverviewGrid(*m_FileOverview);
    // Multiple selection lets remove and export act on several files at once.
    m_FileOverview->MultiSelect(true);

    // --- the pop-up menus; captions with a text id come with the others'.
    m_PopTableOptions = new QMenu(this);
    m_PopTableOptions->setObjectName(QStringLiteral("mnuPopTableOptions"));
    // Manage Table is the only item connected directly. The other items of these menus reach
    // RunPopupCommand through the action that ShowOverviewPopup gets back.
    connect(AddPopupItem(*m_PopTableOptions, "mnuTOManageTable"), &QAction::triggered, this, &frmMain::ManageTable);
    AddPopupSeparator(*m_PopTableOptions, "mnuPopTableOptionsSep1");
    AddPopupItem(*m_PopTableOptions, "mnuPopTableOptionsOpenExcel");
    // No command opens a word processor from here.
    AddPopupItem(*m_PopTableOptions, "mnuPopTableOptionsOpenWord")->setVisible(false);
    AddPopupItem(*m_PopTableOptions, "mnuTOExportToWordExcel");

    m_PopTableFileOverview = new QMenu(this);
    m_PopTableFileOverview->setObjectName(QStringLiteral("mnuPopTableFileOverview"));
    AddPopupItem(*m_PopTableFileOverview, "mnuPopTableFileRemoveFile");
    AddPopupSeparator(*m_PopTableFileOverview, "mnuPopTableFileSep1");
    AddPopupItem(*m_PopTableFileOverview, "mnuPopTableFileExportRawData", QStringLiteral("Export Raw Data"))
        ->setVisible(false);
    AddPopupSeparator(*m_PopTableFileOverview, "mnuPopTableFileSep2")->setVisible(false);
    AddPopupItem(*m_PopTableFileOverview, "mnuPopTableFileOpenExcel");
    AddPopupItem(*m_PopTableFileOverview, "mnuPopTableFileOpenWord")->setVisible(false);
    AddPopupItem(*m_PopTableFileOverview, "mnuTOFOExportToWordExcel");

    m_PopTableIndexOverview = new QMenu(this);
    m_PopTableIndexOverview->setObjectName(QStringLiteral("mnuPopTableIndexOverView"));
    auto* deviation = new QMenu(m_PopTableIndexOverview);
    deviation->setObjectName(QStringLiteral("mnuTOIOSTEVOptions"));
    // The submenu and its menu action have the same name, so either one can be found by that name.
    deviation->menuAction()->setObjectName(QStringLiteral("mnuTOIOSTEVOptions"));
    m_PopTableIndexOverview->addMenu(deviation);
    AddPopupItem(*deviation, "mnuTOIOSTEVHidden")->setCheckable(true);
    AddPopupSeparator(*deviation, "mnuTOIOSTEVSep1");
    AddPopupItem(*deviation, "mnuTOIOSTEVPercentage")->setCheckable(true);
    AddPopupItem(*deviation, "mnuTOIOSTEVValue")->setCheckable(true);
    AddPopupSeparator(*m_PopTableIndexOverview, "mnuPopTableIndexOverViewSep");
    AddPopupItem(*m_PopTableIndexOverview, "mnuTOIOExportToExcel");
    AddPopupItem(*m_PopTableIndexOverview, "mnuTOIOExportToWord")->setVisible(false);
    AddPopupItem(*m_PopTableIndexOverview, "mnuTOIOExportToClipboard");

    // Nothing opens the main graph's menu yet; its items run when triggered.
    m_PopMainGraph = new QMenu(this);
    m_PopMainGraph->setObjectName(QStringLiteral("mnuPopTab"));
    AddPopupItem(*m_PopMainGraph, "mnuPopMainGraph_Title")->setEnabled(false);
    AddPopupSeparator(*m_PopMainGraph, "mnuPopMainGraph_Sep1");
    // These items are connected one by one, because nothing opens this menu to return a chosen
    // item.
    for (const char* name : {"mnuPopMainGraph_CreateGraph", "mnuPopMainGraph_CreateReport",
                             "mnuPopMainGraph_CreateParamGraph", "mnuPopMainGraph_CreateRawData"}) {
        QAction* item = AddPopupItem(*m_PopMainGraph, name);
        connect(item, &QAction::triggered, this, [this, item] { RunPopupCommand(item); });
    }
    // Items with no registered command are disabled once, here. A menu's actions() list does not
    // include the items inside its submenu, so the deviation items are checked in the next loop.
    for (QMenu* menu : {m_PopTableOptions, m_PopTableFileOverview, m_PopTableIndexOverview, m_PopMainGraph}) {
        for (QAction* item : menu->actions()) {
            if (!CommandExists(item->objectName()))
                item->setEnabled(false);
        }
    }
    for (QAction* item : deviation->actions()) {
        if (!CommandExists(item->objectName()))
            item->setEnabled(false);
    }

    // --- the file overview: Delete removes, the right button keeps the
    // selection when it presses a selected row (else that row alone becomes
    // the selection, as in every file list) and opens the menu as it is released.
    connect(m_FileOverview, &KeyedGrid::KeyDown, this, [this](int key, Qt::KeyboardModifiers, bool& doDefault) {
        if (key == Qt::Key_Delete) {
            // Clearing doDefault keeps the grid from handling Delete itself; the selected files go
            // through the confirmed removal instead.
            doDefault = false;
            RemoveSelectedOverviewFiles();
        }
    });
    connect(m_FileOverview, &KeyedGrid::MouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& position, bool& doDefault) {
                if (button != Qt::RightButton)
                    return;
                doDefault = false;
                qint32 row = 0;
                qint32 column = 0;
                // Only a press on a cell of row 1 or lower that is not already selected replaces
                // the selection. Column 1 is used as the test of whether a row is selected.
                if (m_FileOverview->CellFromPoint(position, row, column) && row >= 1
                    && !m_FileOverview->CellSelected(row, 1)) {
                    m_FileOverview->clearSelection();
                    m_FileOverview->CellSelected(row, 1, true);
                    m_FileOverview->SetCurrentCell(row, column);
                }
            });
    connect(m_FileOverview, &KeyedGrid::MouseUp, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& position) {
                if (button != Qt::RightButton)
                    return;
                // The captions and the office items' enabled state are set just before the menu
                // opens, so they match the selection at that moment.
                PrepareFileOverviewPopup();
                ShowOverviewPopup(*m_PopTableFileOverview, *m_FileOverview->viewport(), position);
            });
    // A double click shows everything the row's file records, while the file
    // is still in the session.
    connect(m_FileOverview, &KeyedGrid::DblClick, this, [this](qint32 row, qint32) {
        if (row < 1)
            return;
        std::shared_ptr<clsDataFile> file;
        // The key in column 2 holds the file's full path, the same value GetSelectedOverviewFiles
        // compares with DFNameFull.
        if (!App().DataFileList()->FilePresent(m_FileOverview->CellKey(row, 2), file) || !file) {
            MsgBox(GetLangString(431, "Unable to display file information"), vbInformation | vbOKOnly);
            return;
        }
        frmFileInformation form(this);
        form.ShowFileInfo(file);
    });
    connect(m_FileOverview, &KeyedGrid::HeaderClick, this, [this](qint32, Qt::MouseButton button) {
        if (button == Qt::RightButton)
            ShowOverviewPopup(*m_PopTableFileOverview, *m_FileOverview->horizontalHeader(),
                              m_FileOverview->horizontalHeader()->mapFromGlobal(QCursor::pos()));
    });

    // --- the index overview: a double click shows a cell's statistics, the
    // right button the menu with the error display ticked.
    connect(m_IndexOverview, &KeyedGrid::DblClick, this, [this](qint32 row, qint32 column) {
        // A value cell's key holds the statistics text that FillIndexOverviewGrid wrote. It is
        // empty for cells from one file, so those show nothing.
        const QString statistics = m_IndexOverview->CellKey(row, column);
        if (!statistics.isEmpty())
            MsgBox(statistics, vbInformation | vbOKOnly);
    });
    connect(m_IndexOverview, &KeyedGrid::MouseDown, this,
            [this, deviation](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& position, bool& doDefault) {
                if (button != Qt::RightButton)
                    return;
                doDefault = false;
                const qint32 mode = App().Opts().IndexOverview_ErrorMode();
                // The names are in mode order (0 hidden, 1 value, 2 percentage), so entry m is
                // ticked when the mode equals m. A mode outside 0 to 2 ticks none of them.
                const char* const names[] = {"mnuTOIOSTEVHidden", "mnuTOIOSTEVValue", "mnuTOIOSTEVPercentage"};
                for (qint32 m = 0; m < 3; ++m) {
                    if (QAction* item = deviation->findChild<QAction*>(QLatin1String(names[m])))
                        item->setChecked(mode == m);
                }
                ShowOverviewPopup(*m_PopTableIndexOverview, *m_IndexOverview->viewport(), position);
            });
    connect(m_IndexOverview, &KeyedGrid::HeaderClick, this, [this](qint32, Qt::MouseButton button) {
        if (button == Qt::RightButton)
            ShowOverviewPopup(*m_PopTableIndexOverview, *m_IndexOverview->horizontalHeader(),
                              m_IndexOverview->horizontalHeader()->mapFromGlobal(QCursor::pos()));
    });

    // --- the table grid: the table menu on the right button; column 1 keeps its size.
    connect(m_SeriesIndexTable, &KeyedGrid::MouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& position, bool& doDefault) {
                if (button != Qt::RightButton)
                    return;
                doDefault = false;
                ShowOverviewPopup(*m_PopTableOptions, *m_SeriesIndexTable->viewport(), position);
            });
    connect(m_SeriesIndexTable, &KeyedGrid::HeaderClick, this, [this](qint32, Qt::MouseButton button) {
        if (button == Qt::RightButton)
            ShowOverviewPopup(*m_PopTableOptions, *m_SeriesIndexTable->horizontalHeader(),
                              m_SeriesIndexTable->horizontalHeader()->mapFromGlobal(QCursor::pos()));
    });
    connect(m_SeriesIndexTable, &KeyedGrid::ColumnChangeRequest, this, [](qint32 column, bool& cancel) {
        // Requests to change column 1 are always cancelled, so that column keeps its size.
        if (column == 1)
            cancel = true;
    });
}

clsEqnGroups& frmMain::EqnGroups()
{
    // The groups are created on first use and shared with FillIndexOverviewGrid.
    if (!p_EqnGroups)
        p_EqnGroups = std::make_shared<clsEqnGroups>();
    return *p_EqnGroups;
}

void frmMain::AddFilesToEqnGroups(const KeyedCollection<clsDataFile>& files)
{
    clsEqnGroups& groups = EqnGroups();
    for (const auto& file : files) {
        if (!file)
            continue;
        bool grouped = false;
        bool inError = false;
        qint32 kind = 0;
        QString subA;
        QString subB;
        // The two calls write file variables 20 and 22 into subA and subB. The grouped, kind and
        // inError outputs are not read and are reused between the calls.
        file->DFVariable_Idx(kOverviewCodeMaterialBatch, QString(), grouped, kind, inError, 0, subA);
        file->DFVariable_Idx(kOverviewCodeVessel, QString(), grouped, kind, inError, 0, subB);
        for (const auto& equation : file->EquationList()) {
            // Per-series equations have no single value per file.
            if (!equation || equation->Grouped())
                continue;
            // The cell a file joins is picked by the equation's current name and units together
            // with the two texts, so files with the same material/batch and vessel fall into one
            // cell.
            groups.AddDataFile(equation->EquName_Current(), equation->Units(), subA, subB, file);
        }
    }
}

void frmMain::PopulateIndexOverview(bool fileOverview, bool indexOverview)
{
    // Drawing is off while the grids fill and is turned back on afterwards. The shear-cell results
    // are updated first, so both grids read fits made with the current settings.
    m_FileOverview->Redraw(false);
    m_IndexOverview->Redraw(false);
    UpdateShearCellResults();
    if (fileOverview) {
        FillFileOverviewGrid(*m_FileOverview, App().DataFileList()->FileCollection(), m_FileOverviewState);
    }
    if (indexOverview)
        FillIndexOverviewGrid(*m_IndexOverview, App().Opts().IndexOverview_ErrorMode());
    m_FileOverview->Redraw(true);
    m_IndexOverview->Redraw(true);
}

void frmMain::RefreshOverviews(const KeyedCollection<clsDataFile>& entered)
{
    // The graphs and overview pages read the shear-cell results at once; only
    // the grids wait for the end of a hold.
    if (m_OverviewHolds > 0) {
        UpdateShearCellResults();
        m_OverviewRefreshPending = true;
        // While a hold lasts, the entered files are collected so that the one refresh at release
        // covers all of them.
        for (const auto& file : entered)
            m_OverviewPendingEntered.Add(file);
        return;
    }
    m_FileOverview->Redraw(false);
    m_IndexOverview->Redraw(false);
    UpdateShearCellResults();
    RefreshFileOverviewGrid(*m_FileOverview, App().DataFileList()->FileCollection(), entered, m_FileOverviewState);
    FillIndexOverviewGrid(*m_IndexOverview, App().Opts().IndexOverview_ErrorMode(), true);
    m_FileOverview->Redraw(true);
    m_IndexOverview->Redraw(true);
}

void frmMain::HoldOverviewRefresh(bool hold)
{
    if (hold) {
        ++m_OverviewHolds;
        return;
    }
    // Holds nest, and each hold must be matched by a release. A release with no hold open is
    // ignored, and only the last release refreshes, once. Example: hold, hold, refresh(A),
    // refresh(B), release leaves the count at 1 and does nothing; the next release refreshes once
    // with A and B.
    if (m_OverviewHolds == 0 || --m_OverviewHolds > 0 || !m_OverviewRefreshPending)
        return;
    m_OverviewRefreshPending = false;
    // The pending collection is moved out and reset to empty before the refresh, so files entered
    // later start a new collection.
    const KeyedCollection<clsDataFile> entered = std::move(m_OverviewPendingEntered);
    m_OverviewPendingEntered = KeyedCollection<clsDataFile>();
    RefreshOverviews(entered);
}

// Adds up SCCalculationsRun over every series of every graph object in the group. Non-graph
// objects and null entries add nothing.
quint64 frmMain::ShearCellCalculationsOf(const clsDataGroup& group)
{
    quint64 runs = 0;
    for (const auto& object : group.Objects()) {
        const std::shared_ptr<clsGraph> graph =
            object && object->ObjectType() == clsDataGroupObject::TypeGraph ? object->Graph() : nullptr;
        if (!graph)
            continue;
        for (const auto& series : graph->SeriesList().SeriesCollection()) {
            if (series)
                runs += series->SCCalculationsRun();
        }
    }
    return runs;
}

void frmMain::UpdateShearCellResults()
{
    if (!p_DataGroupList)
        return;
    for (const auto& group : p_DataGroupList->DataGroupCollection()) {
        // Only groups of analysis 33 are visited, and in them only graph objects whose draw type
        // is 1.
        if (!group || group->AnalysisTypeID() != kOverviewShearCellAnalysis)
            continue;
        for (const auto& object : group->Objects()) {
            if (!object || object->ObjectType() != clsDataGroupObject::TypeGraph)
                continue;
            const std::shared_ptr<clsGraph> graph = object->Graph();
            if (!graph || graph->GraphDrawType() != 1)
                continue;
            // A series recalculates only when it changed.
            for (const auto& series : graph->SeriesList().SeriesCollection()) {
                if (series)
                    series->MethodCalc_ShearCell(false);
            }
        }
    }
}

void frmMain::ResetIndexOverviewGrid()
{
    KeyedGrid& grid = *m_IndexOverview;
    grid.Redraw(false);
    // All columns are removed and the three fixed columns added again, so equation columns are
    // built fresh on the next fill. The row map is cleared along with them.
    grid.RemoveAllColumns();
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.0);
    font.setBold(false);
    grid.setFont(font);
    StyleOverviewGrid(grid);
    if (grid.Columns() == 0) {
        grid.AddColumn(QStringLiteral("_number"), QString());
        grid.AddColumn(QStringLiteral("_materialbatch"), GetLangString(442, "Material / Batch"));
        grid.AddColumn(QStringLiteral("_vessle"), GetLangString(375, "Vessel"));
    }
    m_IndexRows.clear();
    grid.Redraw(true);
}

qint32 frmMain::FindOrAddIndexOverviewRow(KeyedGrid& grid, const QString& subA, const QString& subB)
{
    // Returns the row already mapped to the pair of texts. Otherwise it adds a row at the end:
    // with 4 rows, a new pair gets row 5 with the text "5." and is mapped to 5.
    const auto key = qMakePair(subA, subB);
    if (const auto found = m_IndexRows.constFind(key); found != m_IndexRows.cend())
        return found.value();
    const qint32 row = grid.Rows() + 1;
    grid.Rows(row);
    grid.CellText(row, 1, QString::number(row) + QStringLiteral("."));
    grid.CellText(row, 2, subA);
    grid.CellText(row, 3, subB);
    m_IndexRows.insert(key, row);
    return row;
}

void frmMain::FillIndexOverviewGrid(KeyedGrid& grid, qint32 mode, bool keepUnchanged)
{
    // The mode comes from the settings file: one outside the three would make
    // no error column, and the column after a value column would be the next
    // equation's. It shows as hidden.
    if (mode < 0 || mode > 2)
        mode = 0;
    const bool redraw = grid.Redraw();
    grid.Redraw(false);
    // Every row is stale until a group's cell finds it; the first row of each
    // pair of texts is the one kept.
    m_IndexRows.clear();
    // The rows are walked from the bottom up. Each insert replaces an earlier entry for the same
    // pair, so the top row wins: with rows 2 and 5 holding the same pair, row 5 is mapped first
    // and row 2 then replaces it. Row 5 keeps ">" and is removed later.
    for (qint32 row = grid.Rows(); row >= 1; --row) {
        grid.CellText(row, 1, kOverviewStale);
        m_IndexRows.insert(qMakePair(grid.CellText(row, 2).toString(), grid.CellText(row, 3).toString()), row);
    }
    // Values of cells and groups that are gone never show: every equation
    // column starts blank and hidden, and shows again with its group.
    for (qint32 column = kOverviewFixedColumns + 1; column <= grid.Columns(); ++column) {
        grid.ColumnVisible(column, false);
        for (qint32 row = 1; row <= grid.Rows(); ++row) {
            grid.CellDetails(row, column, QString(), KeyedGrid::AlignRight, QColor(), QColor(), 0, false);
            grid.CellIcon(row, column, -1);
            grid.CellKey(row, column, QString());
        }
    }

    const QString errorText = QStringLiteral("[") + GetLangString(2213, "Error") + QStringLiteral("]");
    const QString percent = QStringLiteral(" %");
    // Everything a cell's result reads besides its files: the texts it is
    // written in, how numbers and units are written and the deviation's kind.
    QString context;
    if (keepUnchanged) {
        const QLocale locale;
        QStringList parts{QString::number(gCurrentLanguageId), QString::number(CurrentUnitsDisplayType()),
                          QString::number(CurrentStandardDevMode()), locale.name(),
                          QString::number(locale.numberOptions())};
        for (const qint32 id : {2211, 2213, 2214, 2215, 2216, 2217, 2218})
            parts << GetLangString(id, QString());
        // The parts are joined with a NUL character, so one part's text cannot run into the next.
        context = parts.join(QChar(0));
    }
    clsEqnGroups& groups = EqnGroups();
    for (qint32 g = 0; g < groups.GroupCount(); ++g) {
        const std::shared_ptr<clsEqnGroup> group = groups.Group(g);
        const qint32 valueColumn =
            GridAddValueColumn(grid, group->EquName(), group->EquUnits(), mode, QStringLiteral("3SF"));
        // The deviation column is taken to be the one just after the value column that
        // GridAddValueColumn returns.
        const qint32 errorColumn = valueColumn + 1;
        // The deviations are numbers shown as the program writes a Single
        // (the relative ones carry "%"): the column sorts and exports by number.
        grid.ColumnSortKind(errorColumn, KeyedGrid::SortNumber);
        grid.ColumnVisible(valueColumn, true);
        // The deviation column shows only when the mode is value or percentage.
        grid.ColumnVisible(errorColumn, mode != 0);
        for (qint32 c = 0; c < group->GroupValueCount(); ++c) {
            const std::shared_ptr<clsEqnGroupValue> cell = group->GroupValue(c);
            const qint32 row = FindOrAddIndexOverviewRow(grid, cell->SubAStr(), cell->SubBStr());
            grid.CellText(row, 1, kOverviewLive);
            float average = 0.0F;
            float deviation = 0.0F;
            float relative = 0.0F;
            qint32 count = 0;
            QString statistics;
            QString units;
            const bool ok = keepUnchanged
                                ? cell->KeptResult(context, average, deviation, relative, count, statistics, units, 0)
                                : cell->result(average, deviation, relative, count, statistics, units, 0);
            if (ok) {
                // The average goes in as a number, so it reads in the column's
                // "3SF" format as the file overview's values do.
                grid.CellDetails(row, valueColumn, QVariant(average), KeyedGrid::AlignRight, QColor(),
                                 kOverviewValueBlue, 0, false);
                // Icon 26 marks a value averaged over more than one file; -1 clears the icon.
                grid.CellIcon(row, valueColumn, count != 1 ? kOverviewAveragedIcon : -1);
                QString error;
                // From one file there is no deviation and no statistics. In mode 2 the relative
                // value is formatted by FormatNumberSmart with 3 and followed by " %". Otherwise
                // the deviation text is written even when its column is hidden.
                if (count == 1)
                    statistics.clear();
                else if (mode == 2)
                    error = FormatNumberSmart(QVariant(relative), 3).toString() + percent;
                else
                    error = SingleToText(deviation);
                grid.CellDetails(row, errorColumn, error, KeyedGrid::AlignRight, QColor(), kOverviewDeviationGrey, 0,
                                 false);
            } else {
                // On a failed result the value cell shows a red "[Error]", and the deviation cell
                // stays blank from the earlier clear.
                grid.CellDetails(row, valueColumn, errorText, KeyedGrid::AlignRight, QColor(), kOverviewErrorRed, 0,
                                 false);
            }
            grid.CellKey(row, valueColumn, statistics);
        }
    }

    // Stale rows go in one pass; the rest are numbered from the top.
    QList<qint32> stale;
    for (qint32 row = 1; row <= grid.Rows(); ++row) {
        if (grid.CellText(row, 1).toString() == kOverviewStale)
            stale.append(row);
    }
    // All stale rows are removed in one call after the scan, so removing them does not shift the
    // rows still being scanned.
    grid.RemoveRows(stale);
    // Removing rows changes the row numbers, so the map is dropped and the rows are numbered again
    // from 1.
    m_IndexRows.clear();
    for (qint32 row = 1; row <= grid.Rows(); ++row)
        grid.CellText(row, 1, QString::number(row) + QStringLiteral("."));
    AutoSizeGridColumns(grid);
    // The drawing state found on entry is restored, so this function can run inside
    // PopulateIndexOverview's drawing-off bracket without turning drawing back on early.
    grid.Redraw(redraw);
}

// ---------------------------------------------------------------------------
// The pop-up menus

void frmMain::ShowOverviewPopup(QMenu& menu, const QWidget& source, const QPoint& position)
{
    // A null choice, such as a menu closed without picking an item, is ignored by RunPopupCommand.
    RunPopupCommand(PopupMenu(menu, source.mapToGlobal(position)));
}

void frmMain::PrepareFileOverviewPopup()
{
    const qint32 selected = static_cast<qint32>(m_FileOverview->SelectedRows().size());
    QAction* remove = MenuItem(QStringLiteral("mnuPopTableFileRemoveFile"));
    QAction* exportRaw = MenuItem(QStringLiteral("mnuPopTableFileExportRawData"));
    // With more than one row selected, the [1] placeholder is replaced by the count: 3 rows give
    // "Remove Selected 3 Files". One row or none gives the single-file caption.
    if (selected > 1) {
        const QStringList count{QString::number(selected)};
        remove->setText(ReplacePlaceholders(GetLangString(2316, "Remove Selected [1] Files"), count));
        exportRaw->setText(ReplacePlaceholders(QStringLiteral("Export Selected [1] Raw Data Files)"), count));
    } else {
        remove->setText(GetLangString(2317, "Remove Selected File"));
        exportRaw->setText(QStringLiteral("Export Selected Raw Data Files"));
    }
    // An office program is asked about only for an item that has a command.
    QAction* excel = MenuItem(QStringLiteral("mnuPopTableFileOpenExcel"));
    excel->setEnabled(CommandExists(excel->objectName()) && App().Opts().ExcelIsPresent());
    QAction* word = MenuItem(QStringLiteral("mnuPopTableFileOpenWord"));
    word->setEnabled(CommandExists(word->objectName()) && App().Opts().WordIsPresent());
}

// Dispatches on the chosen item's object name. Names not matched here go to RunGridExportCommand,
// which does nothing for a name it does not list.
void frmMain::RunPopupCommand(const QAction* chosen)
{
    if (!chosen)
        return;
    const QString name = chosen->objectName();
    if (name == QLatin1String("mnuPopTableFileRemoveFile")) {
        RemoveSelectedOverviewFiles();
    } else if (name == QLatin1String("mnuPopTableFileExportRawData")) {
        // Collects the files; nothing exports them.
        QString text;
        clsStringList files;
        GetSelectedOverviewFiles(text, files);
    } else if (name == QLatin1String("mnuTOIOSTEVHidden")) {
        SetIndexOverviewErrorMode(0);
    } else if (name == QLatin1String("mnuTOIOSTEVValue")) {
        SetIndexOverviewErrorMode(1);
    } else if (name == QLatin1String("mnuTOIOSTEVPercentage")) {
        SetIndexOverviewErrorMode(2);
    } else if (name == QLatin1String("mnuPopMainGraph_CreateGraph")
               || name == QLatin1String("mnuPopMainGraph_CreateParamGraph")) {
        ShowFeatureNotAvailable();
    } else if (name == QLatin1String("mnuPopMainGraph_CreateRawData")) {
        CreateRawDataForCurrentGraph();
    } else if (name == QLatin1String("mnuPopMainGraph_CreateReport")) {
        CreateReportForCurrentGraph();
    } else {
        RunGridExportCommand(name);
    }
}

void frmMain::RunGridExportCommand(const QString& name)
{
    // A table source is built for each of the three grids, and the item's name picks which grid is
    // exported and how.
    const KeyedGridTableSource table(*m_SeriesIndexTable);
    const KeyedGridTableSource files(*m_FileOverview);
    const KeyedGridTableSource index(*m_IndexOverview);
    if (name == QLatin1String("mnuPopTableOptionsOpenExcel"))
        ExportTableToExcel(table, true);
    else if (name == QLatin1String("mnuTOExportToWordExcel"))
        CopyTableToClipboard(table, true);
    else if (name == QLatin1String("mnuPopTableFileOpenExcel"))
        ExportTableToExcel(files, true);
    else if (name == QLatin1String("mnuPopTableFileOpenWord"))
        ExportGridTable(files, 1, false, false);
    else if (name == QLatin1String("mnuTOFOExportToWordExcel"))
        ExportGridTable(files, 0, true, false);
    else if (name == QLatin1String("mnuTOIOExportToExcel"))
        ExportTableToExcel(index, true);
    else if (name == QLatin1String("mnuTOIOExportToWord"))
        ExportGridTable(index, 1, false, false);
    else if (name == QLatin1String("mnuTOIOExportToClipboard"))
        ExportGridTable(index, 0, true, false);
}

// Lists the full paths of selected rows that are still in the session and returns the list's
// count. The text gets one numbered line per file: two selected files give "\r\n  1.  " and then
// "\r\n  2.  ", each followed by the file's name without its extension.
qint32 frmMain::GetSelectedOverviewFiles(QString& text, clsStringList& list)
{
    text.clear();
    // The session's paths once, so that selecting every row stays one pass.
    QSet<QString> sessionPaths;
    const KeyedCollection<clsDataFile>& files = App().DataFileList()->FileCollection();
    sessionPaths.reserve(files.Count());
    for (const auto& file : files) {
        if (file)
            sessionPaths.insert(file->DFNameFull());
    }
    qint32 listed = 0;
    for (const qint32 row : m_FileOverview->SelectedRows()) {
        const QString path = m_FileOverview->CellKey(row, 2);
        // Rows whose file has already left the session are skipped, so they are neither numbered
        // nor removed.
        if (!sessionPaths.contains(path))
            continue;
        list.AddStr(path);
        ++listed;
        text += kCrLf + QStringLiteral("  ") + QString::number(listed) + QStringLiteral(".  ") + GetFileNameNoExt(path);
    }
    return list.count();
}

void frmMain::RemoveSelectedOverviewFiles()
{
    clsStringList files;
    QString text;
    const qint32 count = GetSelectedOverviewFiles(text, files);
    if (count == 0) {
        MsgBox(GetLangString(5785, "No file is selected. Select the files to remove in the list, then remove them."),
               vbOKOnly | vbInformation);
        return;
    }
    // The question is worded for one file or for several, and the numbered list built above
    // follows it.
    const QString question =
        count == 1 ? GetLangString(2333, "Are you sure you want to remove the following file from Sorvala")
                   : GetLangString(2334, "Are you sure you want to remove the following files from Sorvala?");
    // Any answer other than Yes leaves the files in place.
    if (MsgBox(question + QStringLiteral(":") + kCrLf + text, vbYesNo | vbQuestion) != vbYes)
        return;
    // The removal draws the group shown again if it changed, and marks the
    // session changed when a file went.
    App().RemoveFileList(files);
}

void frmMain::SetIndexOverviewErrorMode(qint32 mode)
{
    // The mode is saved before the refill, because FillIndexOverviewGrid reads it from the
    // options. The file overview is not refilled.
    App().Opts().IndexOverview_ErrorMode(mode);
    PopulateIndexOverview(false, true);
}

// ---------------------------------------------------------------------------
// The shear-cell fit order

void frmMain::SetShearCellPolyOrder(qint32 order)
{
    // The global order is set before anything recalculates, so every later step fits with the new
    // order.
    gShearCellFitOrder = order;
    UpdatePolyOrderChecks();
    // The object shown is drawn once with the new order before the overviews are rebuilt.
    if (p_CurrentDataGroup)
        p_CurrentDataGroup->RefreshCurrentObject(true);
    // The index grid's columns are rebuilt from scratch before both overviews are filled again.
    ResetIndexOverviewGrid();
    PopulateIndexOverview(true, true);
    // The refill recalculated the shear-cell series: the index graphs read
    // their results, and the object shown, its page tables with it, shows them.
    UpdateIndexGraphs();
    if (p_CurrentDataGroup)
        p_CurrentDataGroup->RefreshCurrentObject(true);
    if (m_TimeConsolidation)
        m_TimeConsolidation->SettingsChanged();
    CheckOverviewPages();
}

void frmMain::ManageTable()
{
    // Works only when the current object is a table with a main graph and a value table behind it.
    // The object is drawn again only when the edit dialog returns true.
    const std::shared_ptr<clsDataGroup> group = p_CurrentDataGroup;
    if (!group)
        return;
    const auto object = group->CurrentObject();
    if (!object || object->ObjectType() != clsDataGroupObject::TypeTable)
        return;
    clsGraph* graph = group->GetMainGraph();
    const std::shared_ptr<IDataGroupTable> table = object->Table();
    clsGraphTable* valueTable = table ? table->AsTable() : nullptr;
    if (!graph || !valueTable)
        return;
    if (frmOptTable::EditTable(*graph, group->DataFileList(), *valueTable, true, this))
        group->RefreshCurrentObject(true);
}

} // namespace sorvala
