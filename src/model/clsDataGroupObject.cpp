/*
 * Wraps one sub-tab of a data group. Init records the kind, the owner and whether the user may
 * remove it. SetContent or Graph store the shown object in m_Content, and a graph also in m_Graph,
 * so both point to the same object. The forwarding methods (caption, file removal, Clear and keys)
 * go through GetObject, which hides the content unless the kind is 1 to 5. Master_ClearSession
 * lets the content clear its session before dropping it, while Destroy, also run by the
 * destructor, only drops the links.
 */
#include "model/clsDataGroupObject.h"

#include "canvas/clsAreaSg.h"
#include "graph/clsGraph.h"
#include "model/IDataGroupObjectContent.h"
#include "model/clsDataGroup.h"

namespace sorvala {

clsDataGroupObject::clsDataGroupObject() = default;

clsDataGroupObject::~clsDataGroupObject() { Destroy(); }

void clsDataGroupObject::Master_ClearSession()
{
    m_Owner = nullptr;
    // The content clears its own session before the wrapper's pointer goes; holders of the same
    // shared object keep it alive afterwards.
    if (m_Content)
        m_Content->Master_ClearSession();
    m_Content.reset();
    m_Graph.reset();
}

void clsDataGroupObject::Destroy()
{
    m_Owner = nullptr;
    m_Content.reset();
    m_Graph.reset();
}

void clsDataGroupObject::Init(qint32 objectType, clsDataGroup* owner, bool canBeRemoved)
{
    m_ObjectType = objectType;
    m_Owner = owner;
    m_CanBeRemoved = canBeRemoved;
}

IDataGroupObjectContent* clsDataGroupObject::GetObject() const
{
    // A wrapper still of kind 0 (before Init) answers null even when content has been set, so
    // every forwarder returns empty text or false.
    if (m_ObjectType < TypeGraph || m_ObjectType > TypeIndexList)
        return nullptr;
    return m_Content.get();
}

std::shared_ptr<IDataGroupObjectContent> clsDataGroupObject::Content() const
{
    if (m_ObjectType < TypeGraph || m_ObjectType > TypeIndexList)
        return nullptr;
    return m_Content;
}

void clsDataGroupObject::SetContent(std::shared_ptr<IDataGroupObjectContent> content)
{
    // The cast yields null for non-graph content, so storing a table or report also clears any
    // graph kept earlier.
    m_Graph = std::dynamic_pointer_cast<clsGraph>(content);
    m_Content = std::move(content);
}

void clsDataGroupObject::Graph(std::shared_ptr<clsGraph> value)
{
    // Both pointers end on the same graph, and a null value clears both.
    m_Content = value;
    m_Graph = std::move(value);
}

QString clsDataGroupObject::TabCaption() const
{
    const IDataGroupObjectContent* content = GetObject();
    return content ? content->TabCaption() : QString();
}

void clsDataGroupObject::TabCaption(const QString& value)
{
    // Only graphs carry a name of their own; for any other content, or none, setting the caption
    // does nothing.
    if (m_Graph)
        m_Graph->GraphName(value);
}

std::shared_ptr<clsAreaSg> clsDataGroupObject::PageArea()
{
    // Made once and kept for the wrapper's life: neither Master_ClearSession nor Destroy releases
    // it.
    if (!m_PageArea)
        m_PageArea = std::make_shared<clsAreaSg>();
    return m_PageArea;
}

bool clsDataGroupObject::ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files)
{
    IDataGroupObjectContent* content = GetObject();
    return content ? content->ProcessDataFilesRemoved(files) : false;
}

IGraphDataGroup* clsDataGroupObject::OwnerGraphDataGroup() const
{
    return m_Owner;
}

void clsDataGroupObject::Clear()
{
    if (IDataGroupObjectContent* content = GetObject())
        content->Clear();
}

bool clsDataGroupObject::HandleKeyDown(qint32 keyCode, qint32 shift)
{
    IDataGroupObjectContent* content = GetObject();
    return content ? content->HandleKeyDown(keyCode, shift) : false;
}

} // namespace sorvala
