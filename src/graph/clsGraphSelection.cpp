/*
 * The part of clsGraph that finds what lies under the mouse and keeps the selection. The selection
 * is a list of shared pointers kept beside each object's own Selected flag, and Add, Remove and
 * Toggle set the flag as they change the list. Hit tests and deletes work on m_PageObjects, where
 * a higher index is tried first. Loops that may change the selection while unselecting, hiding or
 * deleting walk a copy of the list. HandleKeyDown counts the deletable selection and asks before
 * deleting; deleting ends by dropping selected items whose series or point has left the graph.
 */
#include "settings/modGlobals.h"
#include "foundation/MlStringModule.h"
#include "drawing/clsAreaSg.h"
#include "canvas/ctrlGCanvas.h"
#include "foundation/KeyedCollection.h"
#include "foundation/modGeneral.h"
#include "foundation/modXML.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphLegend.h"
#include "graph/clsGraphLine.h"
#include "graph/clsGraphSetup.h"
#include "platform/modDialogServices.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"

#include <QSet>

#include <algorithm>

namespace sorvala {

namespace {
constexpr qint32 kDeleteKey = 46;
// Offset for clones: a line at (10, 10)-(30, 20) is copied to (12, 14)-(32, 24).
constexpr float kCloneRightMM = 2.0f;
constexpr float kCloneDownMM = 4.0f;

using ObjectList = std::vector<std::shared_ptr<IPageObject>>;

// Matches by address, so the first entry holding that object is found.
ObjectList::iterator findObject(ObjectList& list, const IPageObject* object)
{
    return std::find_if(list.begin(), list.end(),
                        [object](const std::shared_ptr<IPageObject>& held) { return held.get() == object; });
}

// Removes only the first match, and returns false when the object is absent.
bool removeFirst(ObjectList& list, const IPageObject* object)
{
    const auto it = findObject(list, object);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}
} // namespace

// --- hit testing

bool clsGraph::FindVectorAt(ctrlGCanvas& canvas, qint32& objectType, qint32& subID1, qint32& subID2, qint32& subID3,
                            qint32& grabHandle)
{
    // Walks from the last index down, so where objects overlap the one at the highest index is
    // found first; subID1 is then overwritten with that index.
    for (qint32 i = static_cast<qint32>(m_PageObjects.size()) - 1; i >= 0; --i) {
        // Hit tests never change the list; a copy of the pointer keeps the object
        // alive for the call all the same.
        const std::shared_ptr<IPageObject> object = m_PageObjects[static_cast<size_t>(i)];
        if (object && object->HitVector(canvas, objectType, subID1, subID2, subID3, grabHandle)) {
            subID1 = i;
            return true;
        }
    }
    return false;
}

// Searches in this order: page objects, a visible legend, the page outside the graph's area, the
// setup, series points only when the plot area was hit, and point labels last. The result is
// always true.
bool clsGraph::FindObjectAt(ctrlGCanvas& canvas, qint32& objectType, qint32& subID1, qint32& subID2, qint32& subID3,
                            qint32& grabHandle)
{
    if (FindVectorAt(canvas, objectType, subID1, subID2, subID3, grabHandle))
        return true;
    if (m_GraphLegends && m_GraphLegends->Visible()
        && m_GraphLegends->HitVector(canvas, objectType, subID1, subID2, subID3, grabHandle))
        return true;
    const std::shared_ptr<clsAreaSg> location = GraphLocation();
    if (!location->PointInArea(canvas.LastMouseXPage(), canvas.LastMouseYPage())) {
        objectType = PageObjectType::Page;
        return true;
    }
    // Without a setup the hit is the graph as a whole, so no series point is searched.
    if (m_GraphSetup)
        m_GraphSetup->FindObjectAt(canvas, objectType, subID1, subID2, subID3, grabHandle);
    else
        objectType = PageObjectType::Graph;
    if (objectType == PageObjectType::GraphPlotArea)
        m_SeriesList->FindSeriesPointAt(canvas, objectType, subID1, subID2, subID3, grabHandle);
    // A point label may stand anywhere in the graph and lies over everything.
    m_SeriesList->FindSeriesPointLabelAt(canvas, objectType, subID1, subID2, subID3, grabHandle);
    return true;
}

// --- the selection

bool clsGraph::SelectedObjects_Add(const std::shared_ptr<IPageObject>& object)
{
    // Null counts as success; an object already in the list is not added twice, but its flag is
    // still set.
    if (!object)
        return true;
    if (findObject(m_SelectedObjects, object.get()) == m_SelectedObjects.end())
        m_SelectedObjects.push_back(object);
    object->Selected(true);
    return true;
}

// Reports whether the object was in the list; its flag is cleared either way, also for an object
// that was never selected.
bool clsGraph::SelectedObjects_Remove(const IPageObject* object)
{
    if (!object)
        return false;
    const auto it = findObject(m_SelectedObjects, object);
    // Held for the flag below: the selection may have been its last owner.
    std::shared_ptr<IPageObject> held;
    if (it != m_SelectedObjects.end()) {
        held = *it;
        m_SelectedObjects.erase(it);
    }
    if (held)
        held->Selected(false);
    else
        const_cast<IPageObject*>(object)->Selected(false);
    return held != nullptr;
}

// Returns the new state: true when the object is now selected.
bool clsGraph::SelectedObjects_Toggle(const std::shared_ptr<IPageObject>& object)
{
    if (!object)
        return false;
    if (findObject(m_SelectedObjects, object.get()) != m_SelectedObjects.end()) {
        SelectedObjects_Remove(object.get());
        return false;
    }
    m_SelectedObjects.push_back(object);
    object->Selected(true);
    return true;
}

// Reports membership and sets the object's flag in either case.
bool clsGraph::SelectedObjects_Present(const std::shared_ptr<IPageObject>& object)
{
    if (!object)
        return false;
    const bool present = findObject(m_SelectedObjects, object.get()) != m_SelectedObjects.end();
    object->Selected(true);
    return present;
}

// addObj joins the list without its flag being set here.
void clsGraph::SelectedObjects_Clear(const std::shared_ptr<IPageObject>& addObj)
{
    // Unselecting may make an object (the legend) take itself and others out of
    // the selection: the flags are cleared on a copy.
    const ObjectList previous = m_SelectedObjects;
    for (const std::shared_ptr<IPageObject>& object : previous)
        object->Selected(false);
    m_SelectedObjects.clear();
    if (addObj)
        m_SelectedObjects.push_back(addObj);
}

// Walks backwards so that an erase does not skip the next entry, and the removed objects keep
// their Selected flag. Example: removing Line from [Line, Label, Line] erases index 2, then index
// 0.
bool clsGraph::SelectedObjects_RemoveObjType(qint32 objectType)
{
    bool removed = false;
    for (qint32 i = SelectedObjects_Count() - 1; i >= 0; --i) {
        if (m_SelectedObjects[static_cast<size_t>(i)]->ObjectType() == objectType) {
            m_SelectedObjects.erase(m_SelectedObjects.begin() + i);
            removed = true;
        }
    }
    return removed;
}

qint32 clsGraph::SelectedObjects_TypeCount(qint32 objectType) const
{
    return static_cast<qint32>(std::count_if(
        m_SelectedObjects.begin(), m_SelectedObjects.end(),
        [objectType](const std::shared_ptr<IPageObject>& object) { return object->ObjectType() == objectType; }));
}

// --- deleting, copying and ordering the selection

void clsGraph::SelectedObjects_DeleteFromGraph(bool countOnly, qint32& count)
{
    // Counts the legend, labels, lines and tables in the selection, and removes them too when
    // countOnly is false. Other selected objects are neither counted nor touched, so the count is
    // what the delete key can act on.
    count = 0;
    // Hiding the legend takes it (and its labels) out of the selection: walk a copy.
    const ObjectList walk = m_SelectedObjects;
    for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
        const std::shared_ptr<IPageObject>& object = *it;
        // The legend is hidden, not removed from the graph.
        if (object.get() == m_GraphLegends.get()) {
            ++count;
            if (!countOnly)
                m_GraphLegends->Visible(false);
            continue;
        }
        if (const auto label = std::dynamic_pointer_cast<clsGraphLabel>(object)) {
            ++count;
            if (countOnly)
                continue;
            if (const auto point = label->LinkedSeriesPoint()) {
                // A point label is hidden and stays with its point.
                point->PointLabel_Visible(false);
            } else {
                removeFirst(m_PageObjects, object.get());
            }
            SelectedObjects_Remove(object.get());
            continue;
        }
        if (std::dynamic_pointer_cast<clsGraphLine>(object) || object->ObjectType() == PageObjectType::Table) {
            ++count;
            if (countOnly)
                continue;
            removeFirst(m_PageObjects, object.get());
            SelectedObjects_Remove(object.get());
        }
    }
    // Clears out selected items whose series or point is no longer in the graph.
    if (!countOnly)
        SelectedObjects_DropStale();
}

// Copies only labels and lines, each through XmlCloneObject, moves each copy right and down and
// adds it to the page. The selection is then replaced by the copies, in the reverse of the
// original selection order.
void clsGraph::SelectedObjects_Clone(bool countOnly, qint32& count)
{
    count = 0;
    ObjectList copies;
    const ObjectList walk = m_SelectedObjects;
    for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
        std::shared_ptr<IPageObject> copy;
        if (const auto label = std::dynamic_pointer_cast<clsGraphLabel>(*it)) {
            ++count;
            if (countOnly)
                continue;
            auto made = std::make_shared<clsGraphLabel>();
            XmlCloneObject(*label, *made);
            copy = made;
        } else if (const auto line = std::dynamic_pointer_cast<clsGraphLine>(*it)) {
            ++count;
            if (countOnly)
                continue;
            auto made = std::make_shared<clsGraphLine>();
            XmlCloneObject(*line, *made);
            copy = made;
        } else {
            continue;
        }
        copy->Move(kCloneRightMM, kCloneDownMM);
        qint32 position = 0;
        VectorAdd(copy, position);
        copies.push_back(copy);
    }
    if (countOnly)
        return;
    // Clearing also unsets the originals' flags; the copies are selected through Add, which sets
    // theirs.
    SelectedObjects_Clear(nullptr);
    for (const std::shared_ptr<IPageObject>& copy : copies)
        SelectedObjects_Add(copy);
}

// Builds keyed collections of the page objects and of the selection, lets
// CollectionShuffleSelected reorder the first by mode, and copies the order back only when it
// reports success.
void clsGraph::ShuffleSelectedObjects(qint32 mode)
{
    KeyedCollection<IPageObject> items;
    for (const std::shared_ptr<IPageObject>& object : m_PageObjects)
        items.Add(object);
    KeyedCollection<IPageObject> selected;
    for (const std::shared_ptr<IPageObject>& object : m_SelectedObjects)
        selected.Add(object);
    if (!CollectionShuffleSelected(items, selected, mode))
        return;
    m_PageObjects.assign(items.begin(), items.end());
}

// Only the delete key is handled, and shift is ignored. A dry count comes first, so the question
// is asked only when something deletable is selected and no label is being edited; the result
// tells whether a deletion took place.
bool clsGraph::HandleKeyDown(qint32 keyCode, qint32 shift)
{
    Q_UNUSED(shift)
    if (keyCode != kDeleteKey)
        return false;
    qint32 count = 0;
    SelectedObjects_DeleteFromGraph(true, count);
    if (count >= 1 && !gLabelEditingActive)
        return SelectedObjects_ConfirmDelete();
    return false;
}

bool clsGraph::SelectedObjects_ConfirmDelete()
{
    const qint32 answer = MsgBox(GetLangString(2226, "Are you sure you want to delete the selected items?"),
                                 vbYesNo | vbQuestion, GetProductTitle());
    // Anything but Yes leaves the graph unchanged and reports false.
    if (answer != vbYes)
        return false;
    qint32 count = 0;
    SelectedObjects_DeleteFromGraph(false, count);
    return true;
}

void clsGraph::SelectedObjects_DropStale()
{
    if (!m_SeriesList)
        return;
    // The graph's series are collected by address, so each membership check is a lookup.
    QSet<const clsSeries*> series;
    for (const auto& held : m_SeriesList->SeriesCollection())
        series.insert(held.get());
    // A point is part of the graph while a series of the graph holds it.
    auto pointInGraph = [&series](const clsSeriesPoint* point) {
        return point && point->OwnerSeries() && series.contains(point->OwnerSeries());
    };
    const ObjectList walk = m_SelectedObjects;
    for (const std::shared_ptr<IPageObject>& object : walk) {
        bool stale = false;
        // A label that never had a point stays selected; one whose point has left the graph is
        // dropped.
        if (const auto label = std::dynamic_pointer_cast<clsGraphLabel>(object))
            stale = label->HadSeriesPoint() && !pointInGraph(label->LinkedSeriesPoint().get());
        else if (const auto* s = dynamic_cast<const clsSeries*>(object.get()))
            stale = !series.contains(s);
        else if (const auto* point = dynamic_cast<const clsSeriesPoint*>(object.get()))
            stale = !pointInGraph(point);
        if (stale)
            SelectedObjects_Remove(object.get());
    }
}

void clsGraph::Clear()
{
    DataGroup(nullptr);
    m_GCanvas = nullptr;
    m_GraphSetup.reset();
    m_PageObjects.clear();
}

} // namespace sorvala
