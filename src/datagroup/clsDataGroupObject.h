#pragma once
#include "canvas/ICanvasDataGroupObject.h"
#include "foundation/KeyedCollection.h"
#include "graph/IGraphDataGroup.h"
#include "platform/LiveObjectCounter.h"

#include <QString>
#include <memory>
#include <pugixml.hpp>

namespace sorvala {

class IDataGroupObjectContent;
class IDataGroupIndexList;
class IDataGroupRawData;
class IDataGroupReport;
class IDataGroupTable;
class clsAreaSg;
class clsDataFile;
class clsDataGroup;
class clsGraph;
class clsIndexList;
class ctrlGCanvas;

// One sub-tab of a data group: a thin wrapper that gives the group and the
// main window one interface over what the tab shows. It knows its kind, its
// owner group and whether the user may remove it, and passes file removal and
// session clear on to the wrapped object.
//
// Object types: 1 graph, 2 table, 3 report, 4 raw data, 5 index list. Graphs
// and raw-data models exist so far; the wrapper holds any wrapped object
// through IDataGroupObjectContent, a graph also as itself, a raw-data model
// and an index list also as themselves.
class clsDataGroupObject : public IGraphDataGroupObject,
                           public ICanvasDataGroupObject,
                           public std::enable_shared_from_this<clsDataGroupObject>,
                           public LiveCounted<clsDataGroupObject> {
public:
    static constexpr const char* ClassName = "clsDataGroupObject";
    static constexpr qint32 TypeGraph = 1;
    static constexpr qint32 TypeTable = 2;
    static constexpr qint32 TypeReport = 3;
    static constexpr qint32 TypeRawData = 4;
    static constexpr qint32 TypeIndexList = 5;

    clsDataGroupObject();
    ~clsDataGroupObject();
    clsDataGroupObject(const clsDataGroupObject&) = delete;
    clsDataGroupObject& operator=(const clsDataGroupObject&) = delete;

    // Session clear: the owner is let go, the wrapped object clears its
    // session and is released.
    void Master_ClearSession();
    // Breaks the links to the owner and the wrapped object.
    void Destroy();
    void Init(qint32 objectType, clsDataGroup* owner, bool canBeRemoved);

    clsDataGroup* OwnerGroup() const { return m_Owner; }
    // The owner as its graphs see it (for the automatic graph title).
    IGraphDataGroup* OwnerGraphDataGroup() const override;
    qint32 ObjectType() const override { return m_ObjectType; }
    // The wrapped object; null for a type outside 1 to 5 or when none is set.
    IDataGroupObjectContent* GetObject() const;
    std::shared_ptr<IDataGroupObjectContent> Content() const;
    // Stores the wrapped object; a graph is also kept as the graph, a raw-data
    // model as the model.
    void SetContent(std::shared_ptr<IDataGroupObjectContent> content);

    // 0-based position in the owner group; kept by the group.
    qint32 Index() const { return m_Index; }
    void Index(qint32 value) { m_Index = value; }

    // The wrapped graph (type 1); null for the other types.
    std::shared_ptr<clsGraph> Graph() const override { return m_Graph; }
    void Graph(std::shared_ptr<clsGraph> value);
    // The wrapped table (type 2); null for the other types.
    std::shared_ptr<IDataGroupTable> Table() const { return m_Table; }
    // The wrapped report (type 3); null for the other types.
    std::shared_ptr<IDataGroupReport> Report() const { return m_Report; }
    // The wrapped raw-data model (type 4); null for the other types.
    std::shared_ptr<IDataGroupRawData> RawData() const { return m_RawData; }
    void RawData(std::shared_ptr<IDataGroupRawData> value);
    // The wrapped index list (type 5); null for the other types.
    std::shared_ptr<IDataGroupIndexList> IndexList() const { return m_IndexList; }
    // The wrapped index list as the graphs see it.
    clsIndexList* IndexListObject() const override;
    std::shared_ptr<clsGraph> IndexListZoomedGraph() const override;

    // The wrapped object's caption; "" when none is wrapped. Setting it names
    // the graph (only graphs have a name of their own).
    QString TabCaption() const;
    void TabCaption(const QString& value);

    bool CanBeRemoved() const { return m_CanBeRemoved; }
    void CanBeRemoved(bool value) { m_CanBeRemoved = value; }
    // The page rectangle in mm of the drawing pass; made on first use.
    std::shared_ptr<clsAreaSg> PageArea();
    // True until the object's graph has been drawn once.
    bool FirstDraw() const { return m_FirstDraw; }

    // The wrapped object's answer; false when none is wrapped.
    bool ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files);

    // --- clearing and keys, passed to the wrapped object
    // Empties the wrapped object; the wrapper stays.
    void Clear();
    // The wrapped object's answer; false when none is wrapped.
    bool HandleKeyDown(qint32 keyCode, qint32 shift);

    // --- Session file
    // The type tag of an object type ("DGO_Graph" ... "DGO_IndexList"); "" outside 1 to 5.
    static QString TypeTag(qint32 objectType);
    // The object type of a type tag; 0 for any other text.
    static qint32 TypeOfTag(const QString& tag);
    // Writes the object's element and, inside it, the wrapped object's own
    // element named like the tag. The wrapped object's answer; an object that
    // wraps nothing writes no "CanBeRemoved" (so it loads back wrapping
    // nothing) and answers false.
    bool XML_Save(pugi::xml_node parent, const QString& name);
    // Reads an object element: the type from its first attribute (false for a
    // tag outside the five), "CanBeRemoved" (when missing the object wraps
    // nothing and the answer is true), then the wrapped object from the
    // element's first child. The wrapped loader's answer is not used.
    bool XML_Load(pugi::xml_node element, const QString& name, QString& errorText, clsDataGroup* owner);

    // --- showing and printing on the group's page canvas
    // Redraws the object in its view; only a drawn graph reports true. A table
    // fills the group's table grid (false); an index list binds the group's
    // index-graph view to itself (false); a report is drawn on the group's
    // report view (true when its pass ran).
    bool UpdateScreen() override;
    // Asks for a printer and prints the object there; false when the user
    // cancelled or nothing was printed. An object with nothing to print (a
    // values table, raw data, an index list without an opened index graph)
    // tells the user why instead of asking for a printer.
    bool PrintOut() override;
    // Clamps the width in the caller's variable to 1000..6000 and draws the
    // main graph into the canvas's export image at that width; false for
    // objects of other kinds and when the pass cannot run.
    bool CreateHiResImage(qint32& width) override;
    // One drawing pass of the graph on the canvas in the given mode (0 screen,
    // 2 printer, 3 screen without selection marks, 4 image). False when the
    // graph or canvas is missing, the pass cannot open or a pass of this object
    // already runs.
    bool DrawGraphOnCanvas(qint32 mode, const std::shared_ptr<clsGraph>& graph, ctrlGCanvas* canvas, qint32 width,
                           const QString& documentName);
    bool Drawing() const { return m_Drawing; }

private:
    bool DrawMainGraph(qint32 mode, qint32 width);
    bool DrawIndexListGraph(qint32 mode, qint32 width);
    bool ShowIndexList();
    bool FillTableGrid();
    // Binds the group's raw-data view to the model; answers false (nothing drawn here).
    bool ShowRawData();
    // Links the group's report view to this object and draws the report on
    // its canvas in the mode; true when the pass ran.
    bool DrawReport(qint32 mode);
    bool m_Drawing = false;

    qint32 m_Index = 0;
    clsDataGroup* m_Owner = nullptr;
    qint32 m_ObjectType = 0;
    std::shared_ptr<clsGraph> m_Graph;
    std::shared_ptr<IDataGroupRawData> m_RawData;
    std::shared_ptr<IDataGroupTable> m_Table;
    std::shared_ptr<IDataGroupReport> m_Report;
    std::shared_ptr<IDataGroupIndexList> m_IndexList;
    std::shared_ptr<IDataGroupObjectContent> m_Content;
    std::shared_ptr<clsAreaSg> m_PageArea;
    bool m_CanBeRemoved = false;
    bool m_FirstDraw = true;
};

} // namespace sorvala
