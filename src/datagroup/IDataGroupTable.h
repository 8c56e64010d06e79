#pragma once
#include "model/IDataGroupObjectContent.h"

#include <QString>

#include <memory>

namespace sorvala {

class clsDataFileList;
class clsGraph;
class clsGraphTable;

// A value table of a data group as the group sees it: the model behind the
// group's table tab. The output room implements it and registers its maker
// while the core library loads, so the group makes, fills and loads tables
// without naming the higher room.
class IDataGroupTable : public IDataGroupObjectContent {
public:
    using IDataGroupObjectContent::TabCaption;

    // Links the table to the graph it tabulates (not owned).
    virtual void Init(clsGraph* graph) = 0;
    virtual clsGraph* Graph() const = 0;
    virtual void TabCaption(const QString& value) = 0;
    // How rows are grouped, and which of that the user may change.
    virtual void SeriesValuesTableSetup(bool groupRowsByGraphSeries, bool allowChangeGrouping,
                                        bool allowSplitRowErrorValues, bool allowTranspose) = 0;
    // True when at least one column is configured.
    virtual bool HasColumns() const = 0;
    // The graph's default columns.
    virtual void AddDefaultColumns(clsGraph& graph) = 0;
    // Rebuilds the cells from the graph (or the files, when rows are by file).
    virtual void CreateTableContent(clsGraph& graph, const std::shared_ptr<clsDataFileList>& dataFiles) = 0;
    // The table itself, for the views that know its class.
    virtual clsGraphTable* AsTable() = 0;
};

using DataGroupTableMaker = std::shared_ptr<IDataGroupTable> (*)();
void SetDataGroupTableMaker(DataGroupTableMaker maker);
// A new table; null when no maker is registered.
std::shared_ptr<IDataGroupTable> MakeDataGroupTable();

} // namespace sorvala
