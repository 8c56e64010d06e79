/*
 * Holds the canvas object menu as a fixed table of rows plus one state per item, which the core
 * edits before the popup is built. Each row gives an item's id, name, default caption, kind,
 * parent, language text id and starting check. The constructor seeds the states from the table,
 * ApplyMenuCaptions swaps in language texts, and the three list items keep growable element
 * vectors. CanChoose checks a decoded pick against the current states, so a pick is accepted only
 * while the item, its submenus and its element are all visible and enabled.
 */
#include "canvas/clsCanvasMenu.h"

#include "foundation/MlStringModule.h"

namespace sorvala {

namespace CanvasMenu {

namespace {

// Each row holds the id, name, default caption, kind, parent item, language text id (0 keeps the
// caption) and whether the item starts checked. A new item needs its row at the position of its id
// and after its parent, or TableIsInOrder fails the build.
constexpr std::array<TableRow, ItemCount> kTable{{
    {mnuOptions, "mnuOptions", "Options", Root, NoItem, 2, false},
    {mnuOProperties, "mnuOProperties", "<OBJ> Properties", Command, mnuOptions, 0, false},
    {mnuShearOptions, "mnuShearOptions", "Shear Options", Submenu, mnuOptions, 0, false},
    {mnuShearOptions_DerrivedLabel, "mnuShearOptions_DerrivedLabel", "Derived from (Global Setting):", Heading,
     mnuShearOptions, 0, false},
    {mnuShearOptions_MaxShearStress, "mnuShearOptions_MaxShearStress", "Maximum Shear Stress (Incipient)", Command,
     mnuShearOptions, 0, false},
    {mnuShearOptions_AverageStress, "mnuShearOptions_AverageStress", "Average of Last 10% (Kinematic)", Command,
     mnuShearOptions, 0, false},
    {mnuShearOptions_AveragePeakStress, "mnuShearOptions_AveragePeakStress",
     "Average Peaks of Last 10% (Peak Kinematic)", Command, mnuShearOptions, 0, false},
    {mnuShearOptionsSep1, "mnuShearOptionsSep1", "-", Separator, mnuShearOptions, 0, false},
    {mnuShearOptions_DataFromLabel, "mnuShearOptions_DataFromLabel", "Using Data from (Series Setting):", Heading,
     mnuShearOptions, 0, false},
    {mnuShearOptions_DataFromAll, "mnuShearOptions_DataFromAll", "All Pre-Shear Points", Command, mnuShearOptions,
     0, false},
    {mnuShearOptions_DataFromSingle, "mnuShearOptions_DataFromSingle", "   LABEL (VALUE)*", List, mnuShearOptions, 0,
     false},
    {mnuOGraphProperties, "mnuOGraphProperties", "Graph Properties", Command, mnuOptions, 4, false},
    {mnuOGraphShowTitle, "mnuOGraphShowTitle", "Show Graph Title", Command, mnuOptions, 0, false},
    {mnuOSepHeightRanges, "mnuOSepHeightRanges", "-", Separator, mnuOptions, 0, false},
    {mnuOSeriesPoint_ModifyHRanges, "mnuOSeriesPoint_ModifyHRanges", "Modify Height Ranges", Command, mnuOptions,
     1905, false},
    {mnuOSepSeries, "mnuOSepSeries", "-", Separator, mnuOptions, 0, false},
    {mnuOSeriesPoint_ConnectedPrev, "mnuOSeriesPoint_ConnectedPrev", "Connected to Previous Point", Command,
     mnuOptions, 6, false},
    {mnuOSeriesPoint_ConnectedNext, "mnuOSeriesPoint_ConnectedNext", "Connected to Next Point", Command, mnuOptions,
     7, false},
    {mnuOSeriesPoint_Hide, "mnuOSeriesPoint_Hide", "Hide Series Point", Command, mnuOptions, 8, false},
    {mnuOSeriesPoint_HiddenList, "mnuOSeriesPoint_HiddenList", "Show Hidden Series Point", Submenu, mnuOptions, 9,
     false},
    {mnuOSeriesPoint_HiddenPoint, "mnuOSeriesPoint_HiddenPoint", "[ Hidden Series Point ]", List,
     mnuOSeriesPoint_HiddenList, 0, false},
    {mnuOSeriesPoint_TrendLine, "mnuOSeriesPoint_TrendLine", "Trend Line", Submenu, mnuOptions, 1981, false},
    {mnuOSeriesPoint_NoTrendLine, "mnuOSeriesPoint_NoTrendLine", "No Trend Line", Command, mnuOSeriesPoint_TrendLine,
     1982, true},
    {mnuOSeriesPoint_Order2, "mnuOSeriesPoint_Order2", "Linear Fit", Command, mnuOSeriesPoint_TrendLine, 1983, false},
    {mnuOSeriesPoint_Order3, "mnuOSeriesPoint_Order3", "2nd Order Polynomial", Command, mnuOSeriesPoint_TrendLine,
     1984, false},
    {mnuOSeriesPoint_Order4, "mnuOSeriesPoint_Order4", "3rd Order Polynomial", Command, mnuOSeriesPoint_TrendLine,
     1985, false},
    {mnuOSeriesPoint_Order5, "mnuOSeriesPoint_Order5", "4th Order Polynomial", Command, mnuOSeriesPoint_TrendLine,
     1986, false},
    {mnuOSeriesPoint_Order6, "mnuOSeriesPoint_Order6", "5th Order Polynomial", Command, mnuOSeriesPoint_TrendLine,
     1987, false},
    {mnuOSepLegends, "mnuOSepLegends", "-", Separator, mnuOptions, 0, false},
    {mnuLegendGroupUngroup, "mnuLegendGroupUngroup", "Group/Ungroup Legend Labels", Command, mnuOptions, 12, false},
    {mnuOShowHideLegends, "mnuOShowHideLegends", "Show/Hide Legends", Command, mnuOptions, 0, false},
    {mnuOHideIndividualLegend, "mnuOHideIndividualLegend", "Hide Individual Legend Label", Command, mnuOptions, 1989,
     false},
    {mnuOShowIndividualLegends_HiddenList, "mnuOShowIndividualLegends_HiddenList", "Show Hidden Legend Labels",
     Submenu, mnuOptions, 0, false},
    {mnuOShowIndividualLegends_HiddenLabel, "mnuOShowIndividualLegends_HiddenLabel", "[ Hidden Label ]", List,
     mnuOShowIndividualLegends_HiddenList, 0, false},
    {mnuOLegendLocation, "mnuOLegendLocation", "Legend Location", Submenu, mnuOptions, 0, false},
    {mnuOLegendLocation_TopLeft, "mnuOLegendLocation_TopLeft", "Top Left", Command, mnuOLegendLocation, 0, false},
    {mnuOLegendLocation_TopRight, "mnuOLegendLocation_TopRight", "Top Right", Command, mnuOLegendLocation, 0, false},
    {mnuOLegendLocation_BottomLeft, "mnuOLegendLocation_BottomLeft", "Bottom Left", Command, mnuOLegendLocation, 0,
     false},
    {mnuOLegendLocation_BottomRight, "mnuOLegendLocation_BottomRight", "Bottom Right", Command, mnuOLegendLocation, 0,
     false},
    {mnuOLegendLocation_Floating, "mnuOLegendLocation_Floating", "Floating", Command, mnuOLegendLocation, 0, false},
    {mnuOSepSeriesPoints, "mnuOSepSeriesPoints", "-", Separator, mnuOptions, 0, false},
    {mnuOSeriesPoint_PointLabel_ShowAll, "mnuOSeriesPoint_PointLabel_ShowAll", "Show All Point Labels", Command,
     mnuOptions, 0, false},
    {mnuOSeriesPoint_PointLabel_HideAll, "mnuOSeriesPoint_PointLabel_HideAll", "Hide All Point Labels", Command,
     mnuOptions, 0, false},
    {mnuOSeriesPoint_PointLabel_ShowHideSingle, "mnuOSeriesPoint_PointLabel_ShowHideSingle",
     "Show/Hide Single Point Label", Command, mnuOptions, 0, false},
    {mnuOSeriesPoint_PointLabel_SelectAllInSeries, "mnuOSeriesPoint_PointLabel_SelectAllInSeries",
     "Select All Series Point Labels", Command, mnuOptions, 0, false},
    {mnuOSepManage, "mnuOSepManage", "-", Separator, mnuOptions, 0, false},
    {mnuOManageGraph, "mnuOManageGraph", "Manage Graph", Command, mnuOptions, 18, false},
    {mnuOSeries_ChangeOrder, "mnuOSeries_ChangeOrder", "Change Series Order", Command, mnuOptions, 1992, false},
    {mnuOManageData, "mnuOManageData", "Manage Data", Command, mnuOptions, 19, false},
    {mnuOSepObjects, "mnuOSepObjects", "-", Separator, mnuOptions, 0, false},
    {mnuOAdd, "mnuOAdd", "Add New Object", Submenu, mnuOptions, 27, false},
    {mnuOAddTable, "mnuOAddTable", "Table", Command, mnuOAdd, 28, false},
    {mnuOAddLabel, "mnuOAddLabel", "Label", Command, mnuOAdd, 29, false},
    {mnuOAddLine, "mnuOAddLine", "Line", Command, mnuOAdd, 230, false},
    {mnuOClone, "mnuOClone", "Clone <OBJ>", Command, mnuOptions, 0, false},
    {mnuORemove, "mnuORemove", "Remove <OBJ>", Command, mnuOptions, 0, false},
    {mnuOAlign, "mnuOAlign", "Align Objects", Submenu, mnuOptions, 20, false},
    {mnuOAlignLeft, "mnuOAlignLeft", "Align Left", Command, mnuOAlign, 21, false},
    {mnuOAlignHCentre, "mnuOAlignHCentre", "Align Horizontal Centre", Command, mnuOAlign, 22, false},
    {mnuOAlignRight, "mnuOAlignRight", "Align Right", Command, mnuOAlign, 23, false},
    {mnuOAlignSep1, "mnuOAlignSep1", "-", Separator, mnuOAlign, 0, false},
    {mnuOAlignTop, "mnuOAlignTop", "Align Top", Command, mnuOAlign, 24, false},
    {mnuOAlignVCentre, "mnuOAlignVCentre", "Align Vertical Centre", Command, mnuOAlign, 25, false},
    {mnuOAlignBottom, "mnuOAlignBottom", "Align Bottom", Command, mnuOAlign, 26, false},
    {mnuOSendTo, "mnuOSendTo", "Object Order", Submenu, mnuOptions, 1994, false},
    {mnuOSendTo_BringToFront, "mnuOSendTo_BringToFront", "Bring to Front", Command, mnuOSendTo, 1995, false},
    {mnuOSendTo_SendToBack, "mnuOSendTo_SendToBack", "Send to Back", Command, mnuOSendTo, 1996, false},
    {mnuOSendTo_BringForward, "mnuOSendTo_BringForward", "Bring Forward", Command, mnuOSendTo, 1997, false},
    {mnuOSendTo_SendBackward, "mnuOSendTo_SendBackward", "Send Backward", Command, mnuOSendTo, 1998, false},
    {mnuOSepOutput, "mnuOSepOutput", "-", Separator, mnuOptions, 0, false},
    {mnuExport, "mnuExport", "Export Image or Data", Submenu, mnuOptions, 1999, false},
    {mnuOPrint, "mnuOPrint", "&Print Graph", Command, mnuExport, 2040, false},
    {mnuExportPictureToFile, "mnuExportPictureToFile", "Image to File or Clipboard", Command, mnuExport, 2000, false},
    {mnuSepExport, "mnuSepExport", "-", Separator, mnuExport, 0, false},
    {mnuExportTableDataToExcel, "mnuExportTableDataToExcel", "Table Data to Excel", Command, mnuExport, 2001, false},
    {mnuExportDataToExcel, "mnuExportDataToExcel", "Data to Excel", Command, mnuExport, 2002, false},
    {mnuOSep5, "mnuOSep5", "-", Separator, mnuOptions, 0, false},
    {mnuODebugOutput, "mnuODebugOutput", "Debug Output (Velmora Only)", Command, mnuOptions, 0, false},
}};

// Row i must describe item i, and a parent must come before its children.
constexpr bool TableIsInOrder()
{
    // Row i must describe item i so that kTable[item] is a direct lookup. Parents must come
    // earlier so BuildCanvasQMenu has already made the owning submenu, and so CanChoose's walk up
    // the chain only moves toward the root.
    for (qint32 i = 0; i < ItemCount; ++i) {
        if (kTable[i].Id != i)
            return false;
        if (i > 0 && (kTable[i].Parent < 0 || kTable[i].Parent >= i))
            return false;
    }
    return true;
}
static_assert(TableIsInOrder(), "menu table rows must follow the item order");

} // namespace

// Callers iterate this in row order, which puts every parent before its children.
const std::array<TableRow, ItemCount>& CanvasMenuTable() { return kTable; }

} // namespace CanvasMenu

using namespace CanvasMenu;

// Seeds one state per row and the first element of each list; captions are the table's default
// texts until ApplyMenuCaptions runs.
clsCanvasMenu::clsCanvasMenu()
{
    for (const TableRow& row : kTable) {
        CanvasMenuItemState& state = m_States[row.Id];
        state.Caption = QString::fromLatin1(row.Text);
        // Headings are labels, so they start disabled, and CanChoose refuses them by kind in any
        // case.
        state.Enabled = row.ItemKind != Heading;
        state.Checked = row.CheckedAtStart;
        // Each list starts with one element carrying the row's caption; that is element 0 and the
        // template Element copies when the list grows.
        if (row.ItemKind == List) {
            CanvasMenuElement first;
            first.Caption = state.Caption;
            m_Lists[ListSlot(row.Id)].push_back(first);
        }
    }
}

// The three list items map to slots 0 to 2 of m_Lists; every other item gives -1.
qint32 clsCanvasMenu::ListSlot(Item list)
{
    switch (list) {
    case mnuShearOptions_DataFromSingle:
        return 0;
    case mnuOSeriesPoint_HiddenPoint:
        return 1;
    case mnuOShowIndividualLegends_HiddenLabel:
        return 2;
    default:
        return -1;
    }
}

std::vector<CanvasMenuElement>& clsCanvasMenu::Elements(Item list)
{
    const qint32 slot = ListSlot(list);
    // A non-list item gets the scratch vector, emptied first, so anything written through the
    // returned reference does not last.
    if (slot < 0) {
        m_NoElements.clear();
        return m_NoElements;
    }
    return m_Lists[slot];
}

const std::vector<CanvasMenuElement>& clsCanvasMenu::Elements(Item list) const
{
    const qint32 slot = ListSlot(list);
    // The const form cannot clear the scratch vector and returns it as it stands.
    return slot < 0 ? m_NoElements : m_Lists[slot];
}

void clsCanvasMenu::ClearElements(Item list)
{
    auto& elements = Elements(list);
    // Keeps element 0, the template, so the list still has a caption to copy from; a list of one
    // element is left as it is.
    if (elements.size() > 1)
        elements.resize(1);
}

CanvasMenuElement& clsCanvasMenu::Element(Item list, qint32 k)
{
    auto& elements = Elements(list);
    // A non-list item or a negative index gets a fresh throwaway element in the scratch vector.
    if (elements.empty() || k < 0)
        return m_NoElements.emplace_back();
    // Grows the list up to index k with copies of element 0's caption, visibility and enabled
    // state; checked and tag are not copied. Example: a one-element list asked for k 3 gains three
    // copies, reaches size 4, and element 3 is returned.
    while (static_cast<qint32>(elements.size()) <= k) {
        CanvasMenuElement copy;
        copy.Caption = elements.front().Caption;
        copy.Visible = elements.front().Visible;
        copy.Enabled = elements.front().Enabled;
        elements.push_back(copy);
    }
    // The reference holds only until the list next grows or is cleared, as with any std::vector.
    return elements[k];
}

void clsCanvasMenu::ApplyMenuCaptions()
{
    for (const TableRow& row : kTable) {
        // Rows with text id 0 keep their current caption; list elements keep theirs, because only
        // item states are set here.
        if (row.TextId > 0)
            m_States[row.Id].Caption = GetLangString(row.TextId, QString());
    }
}

// Decides whether a choice decoded from the popup may be carried out under the current states.
bool clsCanvasMenu::CanChoose(const CanvasMenuChoice& choice) const
{
    if (choice.Item < 0 || choice.Item >= ItemCount)
        return false;
    const TableRow& row = kTable[choice.Item];
    // Only commands and list elements can be chosen; submenus, headings, separators and the root
    // cannot.
    if (row.ItemKind != Command && row.ItemKind != List)
        return false;
    // Walks from the item up through its submenus and stops at the root, whose own state is not
    // checked. Example: mnuOAlignLeft checks itself and mnuOAlign, then stops at mnuOptions.
    for (Item item = choice.Item; item != mnuOptions && item != NoItem; item = kTable[item].Parent) {
        if (!m_States[item].Visible || !m_States[item].Enabled)
            return false;
    }
    if (row.ItemKind == List) {
        const auto& elements = Elements(choice.Item);
        // The index must name an existing element, element 0 included, and that element must
        // itself be visible and enabled; its checked state does not matter.
        if (choice.Element < 0 || choice.Element >= static_cast<qint32>(elements.size()))
            return false;
        return elements[choice.Element].Visible && elements[choice.Element].Enabled;
    }
    return true;
}

} // namespace sorvala
