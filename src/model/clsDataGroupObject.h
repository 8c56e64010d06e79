#pragma once
#include "foundation/KeyedCollection.h"
#include "graph/IGraphDataGroup.h"
#include "platform/LiveObjectCounter.h"

#include <QString>
#include <memory>

namespace sorvala {

class IDataGroupObjectContent;
class clsAreaSg;
class clsDataFile;
class clsDataGroup;
class clsGraph;

// One sub-tab of a data group: a thin wrapper that gives the group and the
// main window one interface over what the tab shows. It knows its kind, its
// owner group and whether the user may remove it, and passes file removal and
// session clear on to the wrapped object.
//
// Object types: 1 graph, 2 table, 3 report, 4 raw data, 5 index list. Only
// graphs exist so far; the wrapper holds any wrapped object through
// IDataGroupObjectContent and a graph also as itself.
class clsDataGroupObject : public IGraphDataGroupObject, public LiveCounted<clsDataGroupObject> {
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
    qint32 ObjectType() const { return m_ObjectType; }
    // The wrapped object; null for a type outside 1 to 5 or when none is set.
    IDataGroupObjectContent* GetObject() const;
    std::shared_ptr<IDataGroupObjectContent> Content() const;
    // Stores the wrapped object; a graph is also kept as the graph.
    void SetContent(std::shared_ptr<IDataGroupObjectContent> content);

    // 0-based position in the owner group; kept by the group.
    qint32 Index() const { return m_Index; }
    void Index(qint32 value) { m_Index = value; }

    // The wrapped graph (type 1); null for the other types.
    std::shared_ptr<clsGraph> Graph() const { return m_Graph; }
    void Graph(std::shared_ptr<clsGraph> value);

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

private:
    qint32 m_Index = 0;
    clsDataGroup* m_Owner = nullptr;
    qint32 m_ObjectType = 0;
    std::shared_ptr<clsGraph> m_Graph;
    std::shared_ptr<IDataGroupObjectContent> m_Content;
    std::shared_ptr<clsAreaSg> m_PageArea;
    bool m_CanBeRemoved = false;
    bool m_FirstDraw = true;
};

} // namespace sorvala
