#pragma once
#include <QString>
#include <QtGlobal>

#include <pugixml.hpp>

#include <memory>

namespace sorvala {

class clsDataFileList;
class clsGraph;
class IPageObject;

// What a graph asks of a table placed on it as a page object. The table class
// implements it beside IPageObject; the graph finds its tables among its page
// objects through this interface and their object type (4099).
class IGraphTable {
public:
    virtual ~IGraphTable() = default;

    // The page-object type; 4099 for a table of a graph.
    virtual qint32 ObjectType() const = 0;
    // Links the table to the graph that holds it (not owned).
    virtual void Init(clsGraph* graph) = 0;
    // Rebuilds the table's cells from the graph's series; the files are the
    // graph's data group's data files (may be null).
    virtual void CreateTableContent(clsGraph& graph, const std::shared_ptr<clsDataFileList>& dataFiles) = 0;
    // Whether the user may transpose the table.
    virtual void TransposeAllowed(bool value) = 0;
    // Adds the graph's default columns to a table that has none.
    virtual void AddDefaultColumns(clsGraph& graph) = 0;
    // True: the table must be rebuilt from its graph before it is next shown.
    virtual void RequireGraphUpdate(bool value) = 0;
    // Writes the table's cells into a new workbook, saved and opened; with
    // wholeNumber the first column's values show as whole numbers.
    virtual void Excel_Export(bool wholeNumber) = 0;
    // The table's element of Type "GraphTable" under `parent`, named `name`.
    virtual pugi::xml_node XML_Save(pugi::xml_node parent, const QString& name) const = 0;
    // Reads such an element; appends error lines to errorText, never throws.
    virtual bool XML_Load(pugi::xml_node node, const QString& name, QString& errorText) = 0;
};

// The graph reads tables from a session but does not know the table class: the
// room that has it registers a maker while the core library loads. The object
// made answers IPageObject and IGraphTable.
using GraphTableMaker = std::shared_ptr<IPageObject> (*)();
void SetGraphTableMaker(GraphTableMaker maker);
// A new table; null when no maker is registered.
std::shared_ptr<IPageObject> MakeGraphTable();

} // namespace sorvala
