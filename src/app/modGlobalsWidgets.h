#pragma once
#include "foundation/KeyedCollection.h"
#include "foundation/modUnitsOptions.h"
// SetGridValueCell lives with the other grid helpers.
#include "ui/modGeneralWidgets.h"

#include <QFont>
#include <QList>
#include <QHash>
#include <QSet>
#include <QString>

class QListWidget;

namespace sorvala {

class KeyedGrid;
class clsDataFile;
class ctrlSpinBox;

// The number of selected entries of a multi-select list.
qint32 ListSelectedCount(const QListWidget& listBox);

// Fills the main window's data-file overview: one row per file in collection
// order (a file listed twice keeps one row, found by its full path name in the
// tag of column 2), six fixed columns, then one value column per equation name
// of the files' ungrouped equations. The fixed columns are made on the first
// fill; later fills keep every column and hide the value columns that no file
// shows any more.
void FillFileOverviewGrid(KeyedGrid& grid, const KeyedCollection<clsDataFile>& files);

// What a refresh of the file overview keeps between refreshes: the width of
// each column's widest cell, so that a refresh measures only the cells it
// writes, and the files whose rows the last refresh wrote. A whole fill
// leaves it to be measured again (Forget).
class FileOverviewState
{
public:
    // Called after the grid was filled whole with `files`: its value columns
    // are named in the units style in force now, each file's row shows its
    // values as they are now, and `content` (by column) are the widths the
    // fill measured, or empty to measure at the next refresh.
    void Forget(const KeyedCollection<clsDataFile>& files, const QList<qint32>& content = {},
                const QFont& font = QFont());

private:
    friend void RefreshFileOverviewGrid(KeyedGrid&, const KeyedCollection<clsDataFile>&,
                                        const KeyedCollection<clsDataFile>&, FileOverviewState&);
    QList<qint32> m_Content; // by column, from 0
    QFont m_Font;
    bool m_Valid = false;
    QSet<const clsDataFile*> m_Written;
    // What each row's file gave when the row was written
    // (clsDataFile::EquationValuesRevision): a row whose file changed since is
    // no longer what a whole fill shows.
    QHash<const clsDataFile*, quint64> m_RowRevisions;
    // The value columns' keys and headers carry the units in this style; rows
    // written in another would stand in columns a whole fill no longer shows.
    qint32 m_UnitsStyle = -1;
};

// Brings a grid that FillFileOverviewGrid filled to what a whole fill over
// `files` would show (rows, numbers, shades, columns shown, widths), writing
// only the rows of files that came and taking out those of files that went.
// `entered` are files the caller reports as new: one that has a row already,
// not written by the last refresh (entered again, perhaps changed), and any
// order the rows cannot follow make it a whole fill.
void RefreshFileOverviewGrid(KeyedGrid& grid, const KeyedCollection<clsDataFile>& files,
                             const KeyedCollection<clsDataFile>& entered, FileOverviewState& widths);
// FillFileOverviewGrid, leaving in `state` what the fill wrote and measured.
void FillFileOverviewGrid(KeyedGrid& grid, const KeyedCollection<clsDataFile>& files, FileOverviewState& state);
// Fits every shown column to its widest cell, with drawing suspended meanwhile.
void AutoSizeGridColumns(KeyedGrid& grid);
// Shades every cell: odd rows in a light grey, even rows white.
void ShadeGridRows(KeyedGrid& grid);

// The range of every tick-length spin box: Min 0, Max 10, StepSize 0.2, in that order.
void InitSpinBoxRange(ctrlSpinBox& spinBox);

} // namespace sorvala
