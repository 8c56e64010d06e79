#pragma once

namespace sorvala {

class IconList;
class KeyedGrid;
class clsRawData;

// Fills the data-set grid from the model's decisions: the columns and the
// grid's look the first time (a grid without columns), then one row per step
// shown, the row of the selected step selected again when maintainSelection.
// The grid does not redraw while it is filled and catches up once at the end.
void PopulateGridView(clsRawData& rawData, KeyedGrid& grid, const IconList* icons, bool showAllDataSets,
                      bool maintainSelection);

} // namespace sorvala
