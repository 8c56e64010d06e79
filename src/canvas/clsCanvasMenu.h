#pragma once
#include <QString>

#include <array>
#include <vector>

namespace sorvala {

// The page canvas's object menu: one fixed tree of items, described once by
// CanvasMenuTable(). The core keeps each item's state (caption, visibility,
// enabled state, tick) and the elements of the three item lists; the view
// builds its popup from the table and those states and hands back the choice.
namespace CanvasMenu {

// Every item of the tree, in display order.
enum Item : qint32 {
    mnuOptions,
    mnuOProperties,
    mnuShearOptions,
    mnuShearOptions_DerrivedLabel,
    mnuShearOptions_MaxShearStress,
    mnuShearOptions_AverageStress,
    mnuShearOptions_AveragePeakStress,
    mnuShearOptionsSep1,
    mnuShearOptions_DataFromLabel,
    mnuShearOptions_DataFromAll,
    mnuShearOptions_DataFromSingle,
    mnuOGraphProperties,
    mnuOGraphShowTitle,
    mnuOSepHeightRanges,
    mnuOSeriesPoint_ModifyHRanges,
    mnuOSepSeries,
    mnuOSeriesPoint_ConnectedPrev,
    mnuOSeriesPoint_ConnectedNext,
    mnuOSeriesPoint_Hide,
    mnuOSeriesPoint_HiddenList,
    mnuOSeriesPoint_HiddenPoint,
    mnuOSeriesPoint_TrendLine,
    mnuOSeriesPoint_NoTrendLine,
    mnuOSeriesPoint_Order2,
    mnuOSeriesPoint_Order3,
    mnuOSeriesPoint_Order4,
    mnuOSeriesPoint_Order5,
    mnuOSeriesPoint_Order6,
    mnuOSepLegends,
    mnuLegendGroupUngroup,
    mnuOShowHideLegends,
    mnuOHideIndividualLegend,
    mnuOShowIndividualLegends_HiddenList,
    mnuOShowIndividualLegends_HiddenLabel,
    mnuOLegendLocation,
    mnuOLegendLocation_TopLeft,
    mnuOLegendLocation_TopRight,
    mnuOLegendLocation_BottomLeft,
    mnuOLegendLocation_BottomRight,
    mnuOLegendLocation_Floating,
    mnuOSepSeriesPoints,
    mnuOSeriesPoint_PointLabel_ShowAll,
    mnuOSeriesPoint_PointLabel_HideAll,
    mnuOSeriesPoint_PointLabel_ShowHideSingle,
    mnuOSeriesPoint_PointLabel_SelectAllInSeries,
    mnuOSepManage,
    mnuOManageGraph,
    mnuOSeries_ChangeOrder,
    mnuOManageData,
    mnuOSepObjects,
    mnuOAdd,
    mnuOAddTable,
    mnuOAddLabel,
    mnuOAddLine,
    mnuOClone,
    mnuORemove,
    mnuOAlign,
    mnuOAlignLeft,
    mnuOAlignHCentre,
    mnuOAlignRight,
    mnuOAlignSep1,
    mnuOAlignTop,
    mnuOAlignVCentre,
    mnuOAlignBottom,
    mnuOSendTo,
    mnuOSendTo_BringToFront,
    mnuOSendTo_SendToBack,
    mnuOSendTo_BringForward,
    mnuOSendTo_SendBackward,
    mnuOSepOutput,
    mnuExport,
    mnuOPrint,
    mnuExportPictureToFile,
    mnuSepExport,
    mnuExportTableDataToExcel,
    mnuExportDataToExcel,
    mnuOSep5,
    mnuODebugOutput,
    ItemCount,
    NoItem = -1,
};

enum Kind : qint32 {
    Root,      // the popup itself
    Command,   // an item that runs a command
    Submenu,   // opens the items whose parent it is
    Separator, // a line
    Heading,   // a disabled item that only labels the items below it
    List,      // an indexed list of commands; element 0 always exists
};

struct TableRow {
    Item Id;
    const char* Name;     // the item's name
    const char* Text;     // built-in English caption
    Kind ItemKind;
    Item Parent;          // NoItem for the root
    qint32 TextId;        // caption's text id set at start; 0 for none
    bool CheckedAtStart;
};

// The whole tree in display order; row i describes item i.
const std::array<TableRow, ItemCount>& CanvasMenuTable();

} // namespace CanvasMenu

// One item's state; for a list item it is the state of the list as a whole.
struct CanvasMenuItemState {
    QString Caption;
    bool Visible = true;
    bool Enabled = true;
    bool Checked = false;
};

// One element of a list item. Tag holds the decimal number of the point or
// legend label it stands for.
struct CanvasMenuElement {
    QString Caption;
    QString Tag;
    bool Visible = true;
    bool Enabled = true;
    bool Checked = false;
};

// What the user chose: an item and, for a list item, the element index.
struct CanvasMenuChoice {
    CanvasMenu::Item Item = CanvasMenu::NoItem;
    qint32 Element = -1;
};

// The states of the object menu, kept from one opening to the next.
class clsCanvasMenu {
public:
    clsCanvasMenu();

    CanvasMenuItemState& State(CanvasMenu::Item item) { return m_States[item]; }
    const CanvasMenuItemState& State(CanvasMenu::Item item) const { return m_States[item]; }
    // Shorthands over State().
    void Visible(CanvasMenu::Item item, bool value) { m_States[item].Visible = value; }
    void Enabled(CanvasMenu::Item item, bool value) { m_States[item].Enabled = value; }
    void Checked(CanvasMenu::Item item, bool value) { m_States[item].Checked = value; }
    void Caption(CanvasMenu::Item item, const QString& value) { m_States[item].Caption = value; }

    // The elements of a list item (empty for any other item).
    std::vector<CanvasMenuElement>& Elements(CanvasMenu::Item list);
    const std::vector<CanvasMenuElement>& Elements(CanvasMenu::Item list) const;
    // Drops every element above element 0 of the list.
    void ClearElements(CanvasMenu::Item list);
    // Element k of the list, created (as a copy of element 0's look, without its
    // tag or tick) when the list is shorter.
    CanvasMenuElement& Element(CanvasMenu::Item list, qint32 k);

    // The captions at start from the text tables alone.
    void ApplyMenuCaptions();

    // True when the item, its submenus up to the root and (for list items) the
    // element are visible and enabled: a choice the user could make.
    bool CanChoose(const CanvasMenuChoice& choice) const;

private:
    static qint32 ListSlot(CanvasMenu::Item list);

    std::array<CanvasMenuItemState, CanvasMenu::ItemCount> m_States;
    std::array<std::vector<CanvasMenuElement>, 3> m_Lists;
    std::vector<CanvasMenuElement> m_NoElements;
};

} // namespace sorvala
