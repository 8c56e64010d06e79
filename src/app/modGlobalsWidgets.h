#pragma once
#include "foundation/KeyedCollection.h"
// SetGridValueCell lives with the other grid helpers.
#include "ui/modGeneralWidgets.h"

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
// Fits every shown column to its widest cell, with drawing suspended meanwhile.
void AutoSizeGridColumns(KeyedGrid& grid);
// Shades every cell: odd rows in a light grey, even rows white.
void ShadeGridRows(KeyedGrid& grid);

// The range of every tick-length spin box: Min 0, Max 10, StepSize 0.2, in that order.
void InitSpinBoxRange(ctrlSpinBox& spinBox);

} // namespace sorvala
