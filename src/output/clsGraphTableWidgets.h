#pragma once
#include "foundation/KeyedCollection.h"

namespace sorvala {

class KeyedGrid;
class clsDataFile;
class clsGraphTable;
class clsGraphTableConfig;

// The table's cells listed in a keyed grid: the header row becomes the column
// headers, every further row a grid row. Cells with a deviation show picture 26
// of the program's image list and their statistics as the cell's tool tip;
// failed values are grey. A null table or grid does nothing; a table whose
// cells cannot be built leaves the grid without rows and columns.
void DrawTable_ToGrid(clsGraphTable* table, KeyedGrid* grid);

// One grid row per data file with the configuration's columns: a numbering
// column keyed "file_number", then one column per table column keyed by its
// lower-cased header with "_" for blanks, each cell in its column's colour.
void DrawTable_DataFiles(const clsGraphTableConfig& config, KeyedGrid* grid,
                         const KeyedCollection<clsDataFile>& files);

} // namespace sorvala
