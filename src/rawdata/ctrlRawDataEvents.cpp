// The interactive side of a raw-data graph: the step under the mouse, its
// highlight, the tool tips, the axis-variable and zoom menus, panning, and the
// handlers of the two plots' events.
#include "rawdata/ctrlRawData.h"

#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "datafile/clsDataStream.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modCaptionText.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "platform/modDesktopApi.h"
#include "rawdata/clsRangeSg.h"
#include "rawdata/clsRawData.h"
#include "rawdata/clsStreamPlotIndex.h"
#include "rawdata/ctrlQGraph.h"
#include "settings/IApplicationWindows.h"
#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"

#include <algorithm>
#include <cmath>

namespace sorvala {

namespace {

// Pixels within which a curve counts as under the mouse.
constexpr float kRawDataHitPixels = 3.0f;

// Above this many segments near the pointer the hit test measures the line the
// plot drew (a few points per pixel column) rather than every segment.
constexpr qint32 kRawDataHitWalkSegments = 64;

// lower - tolerance <= value <= upper + tolerance, the bounds taken in either order.
bool RawDataBetween(float value, float a, float b, float tolerance)
{
    // Taking the smaller and larger end lets callers pass a segment's two sample values in stored
    // order. For example, value 5 with ends 7 and 4 and tolerance 0.5 tests 3.5 <= 5 <= 7.5, which
    // is true.
    const float lower = std::min(a, b);
    const float upper = std::max(a, b);
    return lower - tolerance <= value && value <= upper + tolerance;
}

// The value rounded to 2 decimals (halves of the binary value to even).
QString RawDataCursorValue(float value)
{
    // Rounding happens in double with std::nearbyint under the default rounding mode. For example,
    // 0.125 is exact in binary, so it scales to 12.5, rounds to 12, and shows as 0.12.
    const double scaled = std::nearbyint(static_cast<double>(value) * 100.0);
    return FormatWithDecimals(scaled / 100.0, 2);
}

// The element tells apart items that share one name, as the axis menus' repeated "Item" entries do
// with elements 0, 1, 2 and so on.
RawDataMenuItem RawDataItem(const QString& name, const QString& caption, qint32 element = 0)
{
    RawDataMenuItem item;
    item.Name = name;
    item.Caption = caption;
    item.Element = element;
    return item;
}

// A separator carries only its name; ChooseMenuItem ignores a choice that lands on one.
RawDataMenuItem RawDataSeparator(const QString& name)
{
    RawDataMenuItem item;
    item.Name = name;
    item.Separator = true;
    return item;
}

// A depth-first search: each item is checked before its sub-items, so the first match in that
// order wins; null when no item matches both name and element. The returned pointer lasts only
// until the vector that holds it changes.
const RawDataMenuItem* RawDataFindItem(const std::vector<RawDataMenuItem>& items, const QString& name,
                                       qint32 element)
{
    for (const RawDataMenuItem& item : items) {
        if (item.Name == name && item.Element == element)
            return &item;
        if (const RawDataMenuItem* found = RawDataFindItem(item.Items, name, element))
            return found;
    }
    return nullptr;
}

} // namespace

// Searches the whole tree of items, submenus included.
const RawDataMenuItem* RawDataMenu::Find(const QString& name, qint32 element) const
{
    return RawDataFindItem(Items, name, element);
}

RawDataMenuItem* RawDataMenu::Find(const QString& name, qint32 element)
{
    // The cast only removes the const taken on for the shared search; the menu reached here is
    // itself non-const.
    return const_cast<RawDataMenuItem*>(RawDataFindItem(Items, name, element));
}

// The X, Y1 and Y2 streams of a step as the hit test reads them.
struct ctrlRawData::HitStreams {
    // Y2 stays null when the secondary axis is off or the step lacks that stream; the tests then
    // use X and Y1 alone.
    const clsDataStream* X = nullptr;
    const clsDataStream* Y1 = nullptr;
    const clsDataStream* Y2 = nullptr;
    // The plot's indexes for the three streams. FindSeriesAtPoint nulls all of them when any
    // covers fewer than Count samples, and the tests then walk every segment.
    const clsStreamPlotIndex* XIndex = nullptr;
    const clsStreamPlotIndex* Y1Index = nullptr;
    const clsStreamPlotIndex* Y2Index = nullptr;
    // The samples of the X stream; the segments number Count - 1.
    qint32 Count = 0;
    // The last sample the plot draws of the step.
    qint32 DrawnLast = -1;
};

// ---------------------------------------------------------------------------
// Menus

void ctrlRawData::setMenuCaptions()
{
    // Rebuilds one axis menu's skeleton in a fixed order: a hidden main item (element 0), a
    // separator, a hidden item for a current variable that is not in the main list, and the
    // "Other" submenu with its own hidden element-0 item. FillAxisVariableMenu later fills and
    // extends these by name.
    const auto axisMenu = [](RawDataMenu& menu, const QString& prefix, qint32 textId, const char* english) {
        menu.Name = prefix;
        menu.Caption = GetLangString(textId, QString::fromLatin1(english));
        menu.Items.clear();
        // Element 0 of the main items; FillAxisVariableMenu keeps it and reuses it for the first
        // selected variable.
        RawDataMenuItem first = RawDataItem(prefix + QStringLiteral("Item"), QString());
        first.Visible = false;
        menu.Items.push_back(first);
        menu.Items.push_back(RawDataSeparator(prefix + QStringLiteral("Sep")));
        RawDataMenuItem extra = RawDataItem(prefix + QStringLiteral("OtherItemSelected"), QString());
        extra.Visible = false;
        menu.Items.push_back(extra);
        RawDataMenuItem other =
            RawDataItem(prefix + QStringLiteral("Other"), GetLangString(1967, QStringLiteral("Other Items")));
        RawDataMenuItem firstOther = RawDataItem(prefix + QStringLiteral("OtherItem"), QString());
        firstOther.Visible = false;
        other.Items.push_back(firstOther);
        menu.Items.push_back(other);
    };
    // These prefixes must match the ones FillAxisVariableMenus and ChooseMenuItem use, because
    // every lookup goes by item name.
    axisMenu(m_XAxisMenu, QStringLiteral("mnuXAxis"), 48, "X Axis");
    axisMenu(m_Y1AxisMenu, QStringLiteral("mnuY1Axis"), 50, "Y1 Axis");
    axisMenu(m_Y2AxisMenu, QStringLiteral("mnuY2Axis"), 51, "Y2 Axis");

    m_ZoomMenu.Name = QStringLiteral("mnuZoom");
    m_ZoomMenu.Caption = GetLangString(52, QStringLiteral("Zoom"));
    // A fixed list: SetupZoomMenu only changes captions and the enabled and visible flags, and
    // ChooseMenuItem dispatches on these names.
    m_ZoomMenu.Items = {
        RawDataItem(QStringLiteral("mnuZoomIn"), GetLangString(53, QStringLiteral("Zoom In"))),
        RawDataItem(QStringLiteral("mnuZoomOut"), GetLangString(54, QStringLiteral("Zoom Out"))),
        RawDataItem(QStringLiteral("mnuZoomToggleScaleMode"),
                    GetLangString(55, QStringLiteral("Full Scale / Zoom Scale"))),
        RawDataItem(QStringLiteral("mnuFullScaleMode_All"),
                    GetLangString(1969, QStringLiteral("Full Scale (All Graphs)"))),
        RawDataSeparator(QStringLiteral("mnuZoomSep1")),
        RawDataItem(QStringLiteral("mnuZoomToSelectedDataSet"),
                    GetLangString(1970, QStringLiteral("Zoom to Data Set"))),
        RawDataSeparator(QStringLiteral("mnuZoomSep2")),
        RawDataItem(QStringLiteral("mnuZoomCancel"), GetLangString(56, QStringLiteral("Cancel"))),
    };
}

void ctrlRawData::FillAxisVariableMenus()
{
    // Without a model the menus keep what they last held.
    if (!m_RawData)
        return;
    // The X variable is read from the model as a whole, Y1 and Y2 for this graph's index; both Y
    // menus are filled from the same Y list.
    FillAxisVariableMenu(m_XAxisMenu, QStringLiteral("mnuXAxis"), m_RawData->VariableListX().get(),
                         m_RawData->VarX());
    FillAxisVariableMenu(m_Y1AxisMenu, QStringLiteral("mnuY1Axis"), m_RawData->VariableListY().get(),
                         m_RawData->VarY1(m_Index));
    FillAxisVariableMenu(m_Y2AxisMenu, QStringLiteral("mnuY2Axis"), m_RawData->VariableListY().get(),
                         m_RawData->VarY2(m_Index));
}

void ctrlRawData::FillAxisVariableMenu(RawDataMenu& menu, const QString& prefix, const clsStringList* list,
                                       qint32 current)
{
    const QString mainName = prefix + QStringLiteral("Item");
    const QString otherName = prefix + QStringLiteral("OtherItem");
    auto& items = menu.Items;
    // Element 0 of each array stays as it was; the others go.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const RawDataMenuItem& i) { return i.Name == mainName && i.Element > 0; }),
                items.end());
    // The Other submenu is cut back to its element-0 item, and the extra selected item is hidden,
    // so each fill starts from the skeleton.
    RawDataMenuItem* other = menu.Find(prefix + QStringLiteral("Other"));
    other->Items.resize(1);
    menu.Find(prefix + QStringLiteral("OtherItemSelected"))->Visible = false;
    if (!list)
        return;
    // A variable's name is text on its item: an "&" in it marks no access key.
    qint32 mains = 0;
    qint32 others = 0;
    // Each entry goes to one place. A selected entry becomes a main item; an unselected entry that
    // is the current variable fills the checked OtherItemSelected item; any other entry goes into
    // the Other submenu. Example: A and C selected and B current gives main items A (element 0)
    // and C (element 1), B shown checked, and an Other submenu with only its hidden item.
    for (qint32 k = 0; k < list->count(); ++k) {
        const auto entry = list->StrListItem(k);
        if (!entry)
            continue;
        if (entry->Selected()) {
            RawDataMenuItem* item = nullptr;
            // The first selected entry reuses the element-0 item the erase kept.
            if (mains == 0) {
                item = menu.Find(mainName, 0);
            } else {
                // A new element goes after the last main item.
                auto at = std::find_if(items.begin(), items.end(),
                                       [&](const RawDataMenuItem& i) { return i.Separator; });
                // Main items come before the first separator in the skeleton, so inserting at it
                // places the new element after the last main item; elements count 1, 2, ... in
                // list order. The pointer is taken from the insert's result, which stays valid
                // after the vector grows.
                item = &*items.insert(at, RawDataItem(mainName, QString(), mains));
            }
            item->Caption = LiteralCaption(entry->Value());
            item->Tag = entry->ValID();
            item->Visible = true;
            // Only the current variable gets a check mark.
            item->Checked = entry->ValID() == current;
            ++mains;
        } else if (entry->ValID() == current) {
            RawDataMenuItem* extra = menu.Find(prefix + QStringLiteral("OtherItemSelected"));
            extra->Caption = LiteralCaption(entry->Value());
            extra->Tag = entry->ValID();
            extra->Visible = true;
            extra->Checked = true;
        } else {
            RawDataMenuItem* subMenu = menu.Find(prefix + QStringLiteral("Other"));
            // The first such entry fills the hidden element-0 item; later ones are appended with
            // elements 1, 2, ..., so back() is always the item to fill.
            if (others > 0)
                subMenu->Items.push_back(RawDataItem(otherName, QString(), others));
            RawDataMenuItem& item = subMenu->Items.back();
            item.Caption = LiteralCaption(entry->Value());
            item.Tag = entry->ValID();
            item.Visible = true;
            item.Checked = false;
            ++others;
        }
    }
}

void ctrlRawData::popupAxisMenu(const RawDataMenu& menu)
{
    // Without a view no menu can be shown.
    if (!m_View)
        return;
    // The menu is copied: a choice refills the menus.
    const RawDataMenu shown = menu;
    RawDataMenuChoice choice;
    // The stored pointer position is in the main plot's pixels; adding the plot rectangle's
    // top-left makes it a view position before it is turned into a screen position.
    const QPoint at = m_View->ViewToGlobal(QPoint(static_cast<qint32>(m_LastPxX), static_cast<qint32>(m_LastPxY))
                                           + m_MainRect.topLeft());
    // A choice the view reports is run against the copy that was shown.
    if (m_View->PopupMenu(shown, at, choice))
        ChooseMenuItem(shown, choice);
}

void ctrlRawData::ChooseMenuItem(const RawDataMenu& menu, const RawDataMenuChoice& choice)
{
    // The lookup uses name and element, so a repeated name such as the axis "Item" entries
    // resolves to the exact entry chosen.
    const RawDataMenuItem* item = menu.Find(choice.Name, choice.Element);
    if (!item || item->Separator)
        return;
    if (menu.Name == QStringLiteral("mnuXAxis"))
        chooseAxisItem(0, item->Tag);
    else if (menu.Name == QStringLiteral("mnuY1Axis"))
        chooseAxisItem(1, item->Tag);
    else if (menu.Name == QStringLiteral("mnuY2Axis"))
        chooseAxisItem(2, item->Tag);
    // A choice from an axis menu also reaches this check and stops here; only zoom choices go on.
    if (menu.Name != QStringLiteral("mnuZoom") || !m_RawData)
        return;
    const QString& name = item->Name;
    if (name == QStringLiteral("mnuZoomIn")) {
        // Applies the window stored in zoom range 2; the item is enabled only at zoom stage 3.
        m_RawData->UseZoom(m_Index, true);
        Redraw(false, false);
    } else if (name == QStringLiteral("mnuZoomOut")) {
        // The model widens its stored window first, and the graph is then redrawn in zoom scale.
        m_RawData->UpdateZoom_ZoomOut(m_Index);
        m_RawData->UseZoom(m_Index, true);
        Redraw(false, false);
    } else if (name == QStringLiteral("mnuZoomToggleScaleMode")) {
        m_RawData->UseZoom(m_Index, !m_RawData->UseZoom(m_Index));
        Redraw(false, false);
    } else if (name == QStringLiteral("mnuZoomToSelectedDataSet")) {
        // A copy is passed because the signal takes a non-const reference; click 2 is the same
        // value the double-click handler sends for a step under the pointer.
        QString tag = m_CurrentTag;
        float x = m_LastPxX;
        qint32 click = 2;
        emit SeriesHighlighted(tag, x, click);
    } else if (name == QStringLiteral("mnuZoomCancel")) {
        // Drops the main plot's pending drag selection.
        m_Main->ClearDrag();
    } else if (name == QStringLiteral("mnuFullScaleMode_All")) {
        emit FullScaleAllGraphs();
    }
}

void ctrlRawData::chooseAxisItem(qint32 axis, qint32 tag)
{
    if (!m_RawData)
        return;
    // Each axis returns early when the choice is already current: no signal fires and the menus
    // are not refilled.
    if (axis == 0) {
        if (tag == m_RawData->VarX())
            return;
        // X is set on the model without a graph index, and unlike Y1 and Y2 it does not call
        // HandleAxisVariableChange here.
        m_RawData->VarX(tag);
        // The signal carries the value read back from the model rather than the tag.
        qint32 value = m_RawData->VarX();
        emit XValueVariableChanged(value);
    } else if (axis == 1) {
        if (tag == m_RawData->VarY1(m_Index))
            return;
        m_RawData->VarY1(m_Index, tag);
        HandleAxisVariableChange();
        // The model is checked again because HandleAxisVariableChange runs in between.
        qint32 value = m_RawData ? m_RawData->VarY1(m_Index) : tag;
        emit Y1ValueVariableChanged(value);
    } else {
        if (tag == m_RawData->VarY2(m_Index))
            return;
        m_RawData->VarY2(m_Index, tag);
        HandleAxisVariableChange();
        qint32 value = m_RawData ? m_RawData->VarY2(m_Index) : tag;
        emit Y2ValueVariableChanged(value);
    }
    // A refill moves the check marks to the new variable.
    FillAxisVariableMenus();
}

bool ctrlRawData::SetupZoomMenu()
{
    if (!m_RawData)
        return false;
    // Zoom stage 3 of the main plot is the only stage that enables Zoom In and Cancel.
    const qint32 stage = m_Main->ZoomStage();
    const bool useZoom = m_RawData->UseZoom(m_Index);
    const bool zoomSet = range(2)->IsSet();
    // No menu appears when there is nothing to offer: no stage 3, no step under the pointer, zoom
    // not in use, and no window stored.
    if (stage != 3 && m_CurrentTag.isEmpty() && !useZoom && !zoomSet)
        return false;
    RawDataMenuItem* toggle = m_ZoomMenu.Find(QStringLiteral("mnuZoomToggleScaleMode"));
    m_ZoomMenu.Find(QStringLiteral("mnuZoomIn"))->Enabled = stage == 3;
    m_ZoomMenu.Find(QStringLiteral("mnuZoomOut"))->Enabled = true;
    // In zoom scale the toggle offers full scale and is always enabled; in full scale it offers
    // zoom scale, enabled only when a window is stored.
    if (useZoom) {
        toggle->Caption = GetLangString(2776, QStringLiteral("Show Full Scale"));
        toggle->Enabled = true;
    } else {
        toggle->Caption = GetLangString(2777, QStringLiteral("Show Zoom Scale"));
        toggle->Enabled = zoomSet;
    }
    m_ZoomMenu.Find(QStringLiteral("mnuZoomToSelectedDataSet"))->Enabled = !m_CurrentTag.isEmpty();
    m_ZoomMenu.Find(QStringLiteral("mnuZoomCancel"))->Enabled = stage == 3;
    // Full scale for all graphs is listed only when there are at least two sibling graphs.
    m_ZoomMenu.Find(QStringLiteral("mnuFullScaleMode_All"))->Visible = m_SiblingGraphCount >= 2;
    if (m_View) {
        // A copy is shown, as in popupAxisMenu, since a choice can change the menus.
        const RawDataMenu shown = m_ZoomMenu;
        RawDataMenuChoice choice;
        const QPoint at = m_View->ViewToGlobal(
            QPoint(static_cast<qint32>(m_LastPxX), static_cast<qint32>(m_LastPxY)) + m_MainRect.topLeft());
        if (m_View->PopupMenu(shown, at, choice))
            ChooseMenuItem(shown, choice);
    }
    // True even without a view, since the items were still set up.
    return true;
}

// ---------------------------------------------------------------------------
// The step under the mouse

// The main plot has indexed the streams it drew; the hit test reads the same
// index rather than building a second one on the first pointer move.
const clsStreamPlotIndex* ctrlRawData::hitIndex(const clsDataStream& stream)
{
    // This index can cover fewer samples than a stream holds; FindSeriesAtPoint checks the counts
    // before using it.
    return m_Main->SharedStreamIndex(stream);
}

bool ctrlRawData::segmentHit(const HitStreams& s, qint32 i, float x, float y1, float y2, float tolX, float tolY1,
                             float tolY2) const
{
    // Segment i joins samples i and i + 1; the cheap X extent test with tolerance runs before any
    // distance work.
    const float x1 = s.X->DataRaw(i);
    const float x2 = s.X->DataRaw(i + 1);
    if (!RawDataBetween(x, x1, x2, tolX))
        return false;
    const float a1 = s.Y1->DataRaw(i);
    const float b1 = s.Y1->DataRaw(i + 1);
    // When y1 lies in this segment's Y1 extent, the Y1 pixel distance alone decides the result; Y2
    // is tried only when it does not.
    if (RawDataBetween(y1, a1, b1, tolY1))
        return m_Main->DistanceToRawDataSegment(x, y1, x1, a1, x2, b1, true) < kRawDataHitPixels;
    if (s.Y2) {
        const float a2 = s.Y2->DataRaw(i);
        const float b2 = s.Y2->DataRaw(i + 1);
        if (RawDataBetween(y2, a2, b2, tolY2))
            return m_Main->DistanceToRawDataSegment(x, y2, x1, a2, x2, b2, false) < kRawDataHitPixels;
    }
    return false;
}

// Segments first..last (segment i joins samples i and i + 1). Runs of segments
// whose samples' X extent, or Y1 and Y2 extents, miss the point by more than
// the tolerance are skipped whole: no segment in them can pass the tests.
bool ctrlRawData::segmentsHit(const HitStreams& s, qint32 first, qint32 last, float x, float y1, float y2,
                              float tolX, float tolY1, float tolY2) const
{
    // True only when the index yields the extremes of samples a..b and v lies outside them by more
    // than the tolerance. Without an index or extremes, the run cannot be ruled out.
    const auto misses = [&](const clsStreamPlotIndex* index, qint32 a, qint32 b, float v, float tol) {
        float lo = 0.0f, hi = 0.0f;
        qint32 loIndex = 0, hiIndex = 0;
        if (!index || !index->Extremes(a, b, lo, loIndex, hi, hiIndex))
            return false;
        return v < lo - tol || hi + tol < v;
    };
    // Mirrors segmentHit: a run is skipped when X misses, or when Y1 misses and Y2, if shown,
    // misses as well.
    const auto runMisses = [&](qint32 a, qint32 b) {
        // Samples a..b + 1 belong to segments a..b.
        if (misses(s.XIndex, a, b + 1, x, tolX))
            return true;
        if (!misses(s.Y1Index, a, b + 1, y1, tolY1))
            return false;
        return !s.Y2 || misses(s.Y2Index, a, b + 1, y2, tolY2);
    };
    constexpr qint32 kLarge = clsStreamPlotIndex::kLargeBlock;
    constexpr qint32 kSmall = clsStreamPlotIndex::kSmallBlock;
    qint32 i = first;
    while (i <= last) {
        // end is the last segment of the large block that holds i, clipped to last. With a large
        // block of L segments, i = L + 5 gives end = 2L - 1.
        qint32 end = std::min(last, (i / kLarge + 1) * kLarge - 1);
        // A large run is queried only when it spans more than kSmall segments; otherwise the small
        // blocks take it.
        if (end - i >= kSmall && runMisses(i, end)) {
            i = end + 1;
            continue;
        }
        while (i <= end) {
            const qint32 smallEnd = std::min(end, (i / kSmall + 1) * kSmall - 1);
            // Small runs of fewer than 9 segments are not queried; their segments are tested one
            // by one.
            if (smallEnd - i >= 8 && runMisses(i, smallEnd)) {
                i = smallEnd + 1;
                continue;
            }
            for (; i <= smallEnd; ++i) {
                if (segmentHit(s, i, x, y1, y2, tolX, tolY1, tolY2))
                    return true;
            }
        }
    }
    return false;
}

bool ctrlRawData::streamHit(const HitStreams& s, float x, float y1, float y2, float tolX, float tolY1,
                            float tolY2) const
{
    // Fewer than two samples make no segment.
    const qint32 segments = s.Count - 1;
    if (segments <= 0)
        return false;
    const clsStreamPlotIndex* xi = s.XIndex;
    // The whole range is walked when there is no index covering every sample or when X does not
    // run one way (direction 0).
    if (!xi || xi->Direction() == 0 || xi->Count() < s.Count)
        return segmentsHit(s, 0, segments - 1, x, y1, y2, tolX, tolY1, tolY2);
    // X runs one way: segment i can pass the X test only when its lower end less
    // the tolerance is at most x and its upper end plus the tolerance at least
    // x. Both tests are monotone in the sample index, so two binary searches
    // give the segments that can, in the same arithmetic as the test itself.
    const auto firstWhere = [&](auto&& pred) {
        // Returns the smallest k in 0..Count whose X value satisfies pred, or Count when none
        // does. pred must be false and then true along the indexes.
        qint32 lo = 0;
        qint32 hi = s.Count;
        while (lo < hi) {
            const qint32 mid = lo + (hi - lo) / 2;
            if (pred(xi->Value(mid)))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    qint32 first = 0;
    qint32 last = -1;
    qint32 centre = 0;
    if (xi->Direction() > 0) {
        // Q(k): X(k) - tol <= x holds for a prefix; P(k): X(k) + tol >= x for a suffix.
        const qint32 qEnd = firstWhere([&](float v) { return !(v - tolX <= x); });
        const qint32 pStart = firstWhere([&](float v) { return v + tolX >= x; });
        // Segment i can pass when sample i + 1 meets P (i >= pStart - 1) and sample i meets Q (i
        // <= qEnd - 1). Example: X = 0,1,2,3,4, tol 0.1, x = 2.5 gives qEnd = 3 and pStart = 3, so
        // first = last = 2, the segment joining X 2 and 3.
        first = std::max(pStart - 1, 0);
        last = std::min(qEnd - 1, segments - 1);
        // centre is the segment whose upper sample is the first at or past x (2 in the example);
        // it is -1 when x lies before every sample and is clamped below.
        centre = firstWhere([&](float v) { return v >= x; }) - 1;
    } else {
        // Falling X: P holds for a prefix, Q for a suffix.
        const qint32 pEnd = firstWhere([&](float v) { return !(v + tolX >= x); });
        const qint32 qStart = firstWhere([&](float v) { return v - tolX <= x; });
        first = std::max(qStart - 1, 0);
        last = std::min(pEnd - 1, segments - 1);
        centre = firstWhere([&](float v) { return v <= x; }) - 1;
    }
    // The range is empty when no segment's X can reach the point.
    if (last < first)
        return false;
    bool near = false;
    // Above 64 candidate segments the plot's kept pixel line answers; when none is available
    // (false), the block walk below runs.
    if (last - first + 1 > kRawDataHitWalkSegments && drawnLineHit(s, x, y1, y2, near))
        return near;
    // Any passing segment will do, so the runs nearest the pointer, where a
    // hit is likeliest, go first: blocks of the small size outwards from the
    // segment under the pointer.
    constexpr qint32 kBlock = clsStreamPlotIndex::kSmallBlock;
    // centre may fall outside first..last, so it is clamped before its block is taken.
    centre = std::clamp(centre, first, last);
    const qint32 firstBlock = first / kBlock;
    const qint32 lastBlock = last / kBlock;
    const qint32 centreBlock = centre / kBlock;
    const auto runHits = [&](qint32 block) {
        if (block < firstBlock || block > lastBlock)
            return false;
        return segmentsHit(s, std::max(first, block * kBlock), std::min(last, block * kBlock + kBlock - 1), x, y1,
                           y2, tolX, tolY1, tolY2);
    };
    // Blocks are tried outwards from the centre: centre, +1, -1, +2, -2 and so on. Example: blocks
    // 2..5 and centre 3 try 3, 4, 2, 5 (1 is out of range), and at d = 3 both 6 and 0 are out, so
    // the result is false.
    for (qint32 d = 0;; ++d) {
        if (centreBlock + d > lastBlock && centreBlock - d < firstBlock)
            return false;
        if (runHits(centreBlock + d) || (d > 0 && runHits(centreBlock - d)))
            return true;
    }
}

// Within one pixel column a continuous line covers one vertical run of pixels,
// so the line the plot drew at its present scale (each column's first, lowest,
// highest and last sample) holds every pixel segment the samples make there:
// near the pointer a handful of column runs stand for all their segments. False
// when the plot keeps no such line for the streams (not drawn at this scale,
// or not reducible), so the caller walks the samples.
bool ctrlRawData::drawnLineHit(const HitStreams& s, float x, float y1, float y2, bool& hit) const
{
    // The kept line is asked for samples 0..DrawnLast; when the step's sample count differs from
    // the X stream's data count, the samples are walked.
    if (s.DrawnLast != s.Count - 1)
        return false;
    const std::vector<PlotPixel>* line1 = m_Main->KeptLinePoints(*s.X, *s.Y1, 0, s.DrawnLast, true);
    if (!line1)
        return false;
    const std::vector<PlotPixel>* line2 = nullptr;
    if (s.Y2) {
        line2 = m_Main->KeptLinePoints(*s.X, *s.Y2, 0, s.DrawnLast, false);
        if (!line2)
            return false;
    }
    // The pointer's X in the main plot's pixels.
    const float px = static_cast<float>(m_Main->XSngToXPx(x));
    // Beyond the plot's sides by more than half the kept reach, the samples
    // are walked.
    const clsQAreaPx& area = m_Main->PlotArea();
    const float reach = static_cast<float>(ctrlQGraph::kKeptLineMargin / 2);
    // Written as a negation, so a NaN pixel position also falls back to the sample walk.
    if (!(px >= static_cast<float>(area.Left()) - reach && px <= static_cast<float>(area.Right()) + reach))
        return false;
    // The Y1 line is checked first, and the Y2 line only when Y1 misses; both are compared within
    // 3 pixels.
    hit = PixelLineNear(*line1, px, static_cast<float>(m_Main->YSngToYPx(y1, true)), kRawDataHitPixels)
          || (line2 && PixelLineNear(*line2, px, static_cast<float>(m_Main->YSngToYPx(y2, false)), kRawDataHitPixels));
    // True tells the caller that hit holds the answer.
    return true;
}

bool ctrlRawData::FindSeriesAtPoint(float x, float y1, float y2, std::shared_ptr<clsDataSet>& dataSet, QString& tag)
{
    // The tag is cleared first so that it is empty on every false return; dataSet is left as it
    // was on a miss.
    tag.clear();
    if (!m_RawData)
        return false;
    const std::shared_ptr<clsRawData> model = m_RawData;
    // 3 pixels converted into data units for each axis, so the segment tests' tolerances match the
    // pixel distance limit.
    const float tolX = m_Main->XPxToXSngDist(3);
    const float tolY1 = m_Main->YPxToYSngDist(3, true);
    const float tolY2 = m_Main->YPxToYSngDist(3, false);
    // Y2 is considered only while the secondary axis is shown.
    const bool secondary = ShowSecondaryY();
    const auto selected = model->CollDataSets_Selected();
    // Steps are tried in the order of the selected collection, and the first hit wins.
    for (const auto& ds : *selected) {
        const auto xs = ds->DataStream(model->VarX());
        const auto y1s = ds->DataStream(model->VarY1(m_Index));
        const auto y2s = secondary ? ds->DataStream(model->VarY2(m_Index)) : nullptr;
        if (!xs || !y1s)
            continue;
        // The bounding test has no tolerance.
        if (!(xs->MinValRaw() <= x && x <= xs->MaxValRaw()))
            continue;
        const bool inY1 = y1s->MinValRaw() <= y1 && y1 <= y1s->MaxValRaw();
        const bool inY2 = y2s && y2s->MinValRaw() <= y2 && y2 <= y2s->MaxValRaw();
        // A step is skipped only when the point lies outside both its Y1 and its Y2 extents.
        if (!inY1 && !inY2)
            continue;
        HitStreams s;
        s.X = xs.get();
        s.Y1 = y1s.get();
        s.Y2 = y2s.get();
        // Samples beyond what a stream holds read 0; the index covers only held ones.
        s.Count = xs->DataCount();
        // Taken from the step's sample count, which drawnLineHit compares with the X stream's
        // count.
        s.DrawnLast = ds->SampleCount() - 1;
        s.XIndex = hitIndex(*xs);
        s.Y1Index = hitIndex(*y1s);
        s.Y2Index = y2s ? hitIndex(*y2s) : nullptr;
        // The indexes are used only when all of them cover every sample.
        const bool indexed = s.XIndex->Count() >= s.Count && s.Y1Index->Count() >= s.Count
                             && (!s.Y2Index || s.Y2Index->Count() >= s.Count);
        if (!indexed) {
            s.XIndex = nullptr;
            s.Y1Index = nullptr;
            s.Y2Index = nullptr;
        }
        if (streamHit(s, x, y1, y2, tolX, tolY1, tolY2)) {
            dataSet = ds;
            // The tag is the step's UID string, the same key HighlightSeries and ShowToolTip look
            // up.
            tag = ds->UIDStr();
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Highlight and tool tips

void ctrlRawData::HighlightSeries(const QString& tSeriesTag, bool tDrawLine, bool tZoomToData)
{
    // The T key's state is read once for the whole call.
    const bool keyT = IsKeyDown(kToolTipKey);
    // The highlight is redrawn only when no tag is current, the tag changed, or a zoom to the data
    // is asked for; otherwise only the tool tip follows the pointer.
    if (m_CurrentTag.isEmpty() || tSeriesTag != m_CurrentTag || tZoomToData) {
        m_CurrentTag = tSeriesTag;
        // Clears the previous highlight drawn over the kept picture.
        m_Main->ClearScreen();
        if (!tSeriesTag.isEmpty()) {
            std::shared_ptr<clsDataSet> ds;
            if (m_RawData && m_RawData->DataSetSelected(tSeriesTag, ds) && ds) {
                // The colour the step was last plotted with, so the highlight matches its curve.
                const qint32 colour = ds->LastRawPlotColour();
                if (tZoomToData)
                    ZoomToDataSet(ds);
                if (tDrawLine) {
                    // Smoothing is on only for the highlighted curve and is switched off before
                    // drawing is closed.
                    m_Main->Draw_Smooth(true);
                    PlotDataSet(*m_Main, *ds, colour, true);
                    m_Main->Draw_Smooth(false);
                    m_Main->GDI_Close();
                    m_Main->Refresh();
                }
                // The step's tool tip shows when T is held or the option is on, and only while the
                // mouse is over the graph.
                if ((keyT || Services().Opts().RawData_ToolTipWhenOverSeries()) && m_MouseOver)
                    toolTipShowText(DataSetToolTipText(*ds));
            } else {
                // A tag that is not a selected step hides the tool tip.
                toolTipHide();
            }
        } else if (!keyT) {
            toolTipHide();
        } else if (m_MouseOver) {
            toolTipShowText(CursorToolTipText());
        }
        return;
    }
    // The tag is unchanged: the tip follows the cursor when T is held, or when a step is under it
    // and the option is on; otherwise it is hidden.
    if (keyT || (!tSeriesTag.isEmpty() && Services().Opts().RawData_ToolTipWhenOverSeries())) {
        if (m_MouseOver)
            toolTipMove();
    } else {
        toolTipHide();
    }
}

void ctrlRawData::ShowToolTip(const QString& tSeriesTag)
{
    // The tag is stored even when empty, so the next HighlightSeries takes the full redraw path.
    m_CurrentTag = tSeriesTag;
    if (tSeriesTag.isEmpty()) {
        toolTipHide();
        return;
    }
    std::shared_ptr<clsDataSet> ds;
    // A tag that is not a selected step leaves the tool tip as it is.
    if (m_RawData && m_RawData->DataSetSelected(tSeriesTag, ds) && ds)
        toolTipShowText(DataSetToolTipText(*ds));
}

QString ctrlRawData::DataSetToolTipText(clsDataSet& dataSet) const
{
    // The file can be null; its line then shows no name.
    const clsDataFile* file = dataSet.DataFile();
    QStringList lines;
    lines << GetLangString(1951, QStringLiteral("Data Set")) + QStringLiteral(":") + kTab + dataSet.Description_List();
    lines << GetLangString(442, QStringLiteral("Material / Batch")) + QStringLiteral(":") + kTab
                 + dataSet.SeriesID(10, QString());
    lines << GetLangString(2236, QStringLiteral("Parameters")) + QStringLiteral(":") + kTab
                 + dataSet.Description_Parameters();
    lines << GetLangString(2275, QStringLiteral("File Name")) + QStringLiteral(": ") + kTab
                 + (file ? file->DFName() : QString());
    lines << GetLangString(2775, QStringLiteral("Sample Count")) + QStringLiteral(":") + kTab
                 + QString::number(dataSet.SampleCount());
    // The lines are joined with CR LF; the tabs separate labels from values.
    return lines.join(kCrLf);
}

QString ctrlRawData::CursorToolTipText() const
{
    // Uses the data position stored by the last mouse event.
    QString text = QStringLiteral("X: ") + kTab + RawDataCursorValue(m_LastX) + kCrLf;
    // With the secondary axis shown, Y1 and Y2 are labelled separately; otherwise a single "Y"
    // line is shown.
    if (ShowSecondaryY())
        text += QStringLiteral("Y1:") + kTab + RawDataCursorValue(m_LastY1) + kCrLf + QStringLiteral("Y2: ") + kTab
                + RawDataCursorValue(m_LastY2);
    else
        text += QStringLiteral("Y: ") + kTab + RawDataCursorValue(m_LastY1);
    return text;
}

QString ctrlRawData::SpanToolTipText(float tMinX, float tMaxX, float tMinY1, float tMaxY1, float tMinY2,
                                     float tMaxY2) const
{
    // Each line gives the span as the absolute difference and then both ends in the stream type's
    // units; a = 2 and b = 5 show a span of 3 followed by 2 to 5.
    const auto line = [](qint32 type, float a, float b) {
        const QString units = DataStreamTypeUnits(type);
        return DataStreamTypeName(type) + QStringLiteral(":") + kTab + FormatAutoDecimals(std::fabs(a - b))
               + QStringLiteral(" ") + units + kTab + QStringLiteral("(") + FormatAutoDecimals(a) + kTab
               + QStringLiteral("to") + kTab + FormatAutoDecimals(b) + QStringLiteral(" ") + units
               + QStringLiteral(")");
    };
    if (!m_RawData)
        return QString();
    QString text = line(m_RawData->VarX(), tMinX, tMaxX) + kCrLf + line(m_RawData->VarY1(m_Index), tMinY1, tMaxY1);
    // The Y2 line is added only when the secondary axis is on and its range differs from Y1's in
    // either end.
    if (m_RawData->SecondaryY() && (tMinY2 != tMinY1 || tMaxY2 != tMaxY1))
        text += kCrLf + line(m_RawData->VarY2(m_Index), tMinY2, tMaxY2);
    return text;
}

QString ctrlRawData::HRangeToolTipText(float tMin, float tMax) const
{
    const QString range = ReplacePlaceholders(GetLangString(2774, QStringLiteral("Range: [1] to [2]")),
                                              {FormatAutoDecimals(tMin), FormatAutoDecimals(tMax)});
    // The units are those of the X variable, or of type 0 when there is no model.
    return range + QStringLiteral(" ") + DataStreamTypeUnits(m_RawData ? m_RawData->VarX() : 0) + kTab;
}

void ctrlRawData::toolTipShowText(const QString& text)
{
    // The same text as the last shown makes no call; toolTipHide clears the record so the same
    // text can be shown again.
    if (text == m_LastToolTip)
        return;
    m_LastToolTip = text;
    qint32 x = 0;
    qint32 y = 0;
    GetCursorPosition(x, y);
    // The tip is placed at the cursor's screen position.
    Services().ToolTipShow(text, x, y);
}

void ctrlRawData::toolTipMove()
{
    qint32 x = 0;
    qint32 y = 0;
    GetCursorPosition(x, y);
    IApplicationWindows* windows = Services().Windows();
    // Moves the tip only when a tool-tip window exists.
    if (windows && windows->ToolTipExists())
        windows->ToolTipMove(x, y);
}

void ctrlRawData::toolTipHide()
{
    m_LastToolTip.clear();
    Services().ToolTipHide();
}

// ---------------------------------------------------------------------------
// Keyboard

void ctrlRawData::KeyDown(qint32 keyCode)
{
    // The latch ignores key repeats, and any key pressed while another is held, until KeyUp or
    // FocusLost clears it.
    if (m_KeyLatch)
        return;
    m_KeyLatch = true;
    if (keyCode == kToolTipKey) {
        QString tag = m_CurrentTag;
        // A copy is sent because the signal takes a non-const reference, so a receiver cannot
        // change m_CurrentTag.
        emit ToolTipRequest(tag);
    }
}

void ctrlRawData::KeyUp(qint32 keyCode)
{
    // Any key release clears the latch.
    Q_UNUSED(keyCode)
    m_KeyLatch = false;
}

// ---------------------------------------------------------------------------
// The plots' events

void ctrlRawData::storePosition(float tX, float tY1, float tY2, qint32 X, qint32 Y)
{
    // The data values for the three axes, and the pixel position within the main plot.
    m_LastX = tX;
    m_LastY1 = tY1;
    m_LastY2 = tY2;
    m_LastPxX = static_cast<float>(X);
    m_LastPxY = static_cast<float>(Y);
}

void ctrlRawData::onMouseDown(qint16 button, float tX, float tY1, float tY2, qint32 X, qint32 Y)
{
    storePosition(tX, tY1, tY2, X, Y);
    // Any button press hides the tool tip; only buttons 1 and 2 go on.
    toolTipHide();
    if (button != 1 && button != 2)
        return;
    // While set, the plot-area enter and leave signals are held back (see connectPlots) until the
    // zoom menu has closed.
    if (button == 2)
        m_ShowingZoom = true;
    std::shared_ptr<clsDataSet> ds;
    QString tag;
    // The tag is empty when no step is under the pointer, so the signal with click 1 also reports
    // a press on empty space.
    FindSeriesAtPoint(tX, tY1, tY2, ds, tag);
    float px = m_LastPxX;
    qint32 click = 1;
    emit SeriesHighlighted(tag, px, click);
    if (button == 2) {
        SetupZoomMenu();
        m_ShowingZoom = false;
    }
}

void ctrlRawData::onMouseMove(qint16 button, float tX, float tY1, float tY2, qint32 X, qint32 Y)
{
    // An unchanged pixel position does nothing, sparing a repeated hit test.
    if (static_cast<float>(X) == m_LastPxX && static_cast<float>(Y) == m_LastPxY)
        return;
    storePosition(tX, tY1, tY2, X, Y);
    // The hover hit test runs only with neither button bit 1 nor bit 2 held, so a drag does not
    // change the highlight.
    if ((button & 3) == 0) {
        std::shared_ptr<clsDataSet> ds;
        QString tag;
        FindSeriesAtPoint(tX, tY1, tY2, ds, tag);
        float px = m_LastPxX;
        qint32 click = 0;
        emit SeriesHighlighted(tag, px, click);
    }
    // Copies are sent because the signal takes non-const references.
    float x = m_LastX, y1 = m_LastY1, y2 = m_LastY2, px = m_LastPxX, py = m_LastPxY;
    emit GraphMouseMove(x, y1, y2, px, py);
}

void ctrlRawData::onCanvasDragged(float tStartX, float tEndX, float tStartY, float tEndY)
{
    // Panning applies only while zoom scale is in use.
    if (!m_RawData || !m_RawData->UseZoom(m_Index))
        return;
    // Subtracting the drag moves the window against it. A drag from X 10 to 12 turns a window of
    // 0..100 into -2..98, which EnsureWithin then checks against range 1; Y2 is not shifted here.
    const float dx = tEndX - tStartX;
    const float dy = tEndY - tStartY;
    const auto zoom = range(2);
    zoom->MinX(zoom->MinX() - dx);
    zoom->MaxX(zoom->MaxX() - dx);
    zoom->MinY1(zoom->MinY1() - dy);
    zoom->MaxY1(zoom->MaxY1() - dy);
    zoom->EnsureWithin(*range(1), true);
    Redraw(false, false);
}

void ctrlRawData::onGraphAreaSelected(float tMinX, float tMaxX, float tMinY1, float tMaxY1, float tMinY2,
                                      float tMaxY2)
{
    if (!m_RawData)
        return;
    const auto zoom = range(2);
    // Marks the window as set, which enables the zoom-scale toggle; the window is applied only
    // when Zoom In is chosen.
    zoom->IsSet(true);
    zoom->MinX(tMinX);
    zoom->MaxX(tMaxX);
    zoom->MinY1(tMinY1);
    zoom->MaxY1(tMaxY1);
    zoom->MinY2(tMinY2);
    zoom->MaxY2(tMaxY2);
    SetupZoomMenu();
}

void ctrlRawData::onGraphHighlightMoved(float tXOffset, float tYOffset)
{
    if (!m_RawData)
        return;
    const auto zoom = range(2);
    const auto graph = range(1);
    // The overview has no Y2 axis: Y2 moves by the same share of its
    // full-scale span as Y1 moved of its own.
    const float spanY1 = graph->RangeY1();
    // Y1 full span 100, Y2 full span 20 and a Y1 move of 10 give a Y2 move of 2; a zero Y1 span
    // leaves Y2 where it is.
    const float y2Offset = spanY1 != 0.0f ? tYOffset * graph->RangeY2() / spanY1 : 0.0f;
    zoom->MinX(zoom->MinX() + tXOffset);
    zoom->MaxX(zoom->MaxX() + tXOffset);
    zoom->MinY1(zoom->MinY1() + tYOffset);
    zoom->MaxY1(zoom->MaxY1() + tYOffset);
    zoom->MinY2(zoom->MinY2() + y2Offset);
    zoom->MaxY2(zoom->MaxY2() + y2Offset);
    Redraw(false, false);
}

void ctrlRawData::connectPlots()
{
    ctrlQGraph* g = m_Main;
    // The plots' signals pass non-const references, and the lambdas forward the values; the second
    // qint16 of the mouse signals is not used.
    connect(g, &ctrlQGraph::MouseDown,
            [this](qint16& b, qint16&, float& x, float& y1, float& y2, qint32& X, qint32& Y) {
                onMouseDown(b, x, y1, y2, X, Y);
            });
    connect(g, &ctrlQGraph::MouseMove,
            [this](qint16& b, qint16&, float& x, float& y1, float& y2, qint32& X, qint32& Y) {
                onMouseMove(b, x, y1, y2, X, Y);
            });
    // The click stores the position and then re-emits copies.
    connect(g, &ctrlQGraph::MouseClick, [this](float& x, float& y1, float& y2, qint32& X, qint32& Y) {
        storePosition(x, y1, y2, X, Y);
        float a = m_LastX, b = m_LastY1, c = m_LastY2, px = m_LastPxX, py = m_LastPxY;
        emit MouseClick(a, b, c, px, py);
    });
    // A double click emits click 2 only when a step is under the pointer.
    connect(g, &ctrlQGraph::MouseDblClick, [this](float& x, float& y1, float& y2, qint32& X, qint32& Y) {
        storePosition(x, y1, y2, X, Y);
        std::shared_ptr<clsDataSet> ds;
        QString tag;
        if (FindSeriesAtPoint(x, y1, y2, ds, tag)) {
            float px = m_LastPxX;
            qint32 click = 2;
            emit SeriesHighlighted(tag, px, click);
        }
    });
    // Only the pixel position is updated; the popups are placed from it.
    connect(g, &ctrlQGraph::AreaMouseMove, [this](qint16&, qint16&, qint32& X, qint32& Y) {
        m_LastPxX = static_cast<float>(X);
        m_LastPxY = static_cast<float>(Y);
    });
    // Title clicks open the axis menus unless axis-variable changes are disallowed.
    connect(g, &ctrlQGraph::TitleClickX, [this](qint16&, qint16&) {
        if (m_AllowAxisVariableChange)
            popupAxisMenu(m_XAxisMenu);
    });
    connect(g, &ctrlQGraph::TitleClickY1, [this](qint16&, qint16&) {
        if (m_AllowAxisVariableChange)
            popupAxisMenu(m_Y1AxisMenu);
    });
    connect(g, &ctrlQGraph::TitleClickY2, [this](qint16&, qint16&) {
        if (m_AllowAxisVariableChange)
            popupAxisMenu(m_Y2AxisMenu);
    });
    connect(g, &ctrlQGraph::CanvasDragged,
            [this](float& a, float& b, float& c, float& d) { onCanvasDragged(a, b, c, d); });
    // The span tool tip follows the zoom drag as it goes.
    connect(g, &ctrlQGraph::ZoomDragged, [this](float& a, float& b, float& c, float& d, float& e, float& f) {
        toolTipShowText(SpanToolTipText(a, b, c, d, e, f));
    });
    connect(g, &ctrlQGraph::GraphAreaSelected,
            [this](float& a, float& b, float& c, float& d, float& e, float& f) { onGraphAreaSelected(a, b, c, d, e, f); });
    // The new range also goes into the model's HMin and HMax.
    connect(g, &ctrlQGraph::HRangesChanged, [this](float& tMin, float& tMax) {
        toolTipShowText(HRangeToolTipText(tMin, tMax));
        if (m_RawData) {
            m_RawData->HMin(tMin);
            m_RawData->HMax(tMax);
        }
    });
    connect(g, &ctrlQGraph::MouseEnter, [this] {
        m_MouseOver = true;
        emit GraphMouseEnter();
    });
    connect(g, &ctrlQGraph::MouseLeave, [this] {
        // The position is zeroed, so the next move anywhere but 0,0 counts as a change in
        // onMouseMove.
        m_LastPxX = 0.0f;
        m_LastPxY = 0.0f;
        toolTipHide();
        m_MouseOver = false;
        emit GraphMouseLeave();
    });
    connect(g, &ctrlQGraph::MouseEnterPlotArea, [this] {
        // Held back between a right-button press and the close of the zoom menu.
        if (!m_ShowingZoom)
            emit MouseEnterPlotArea();
    });
    connect(g, &ctrlQGraph::MouseLeavePlotArea, [this] {
        if (!m_ShowingZoom)
            emit MouseLeavePlotArea();
    });
    // The overview's only connected event: dragging its highlight shifts the main plot's zoom
    // window.
    connect(m_Overview, &ctrlQGraph::GraphHighlightMoved,
            [this](float& dx, float& dy) { onGraphHighlightMoved(dx, dy); });
}

} // namespace sorvala
