#pragma once
#include <QPoint>
#include <QString>

#include <vector>

namespace sorvala {

// One item of a raw-data graph's pop-up menus: its name (the same for every
// element of an item array, told apart by Element), caption (as a menu item
// takes it: an "&" of a variable's name doubled), the stream type or choice it
// stands for (Tag), its state, and the items of a submenu.
struct RawDataMenuItem {
    QString Name;
    qint32 Element = 0;
    QString Caption;
    qint32 Tag = 0;
    bool Visible = true;
    bool Enabled = true;
    bool Checked = false;
    bool Separator = false;
    std::vector<RawDataMenuItem> Items;
};

// A pop-up menu of a raw-data graph: its name and items in display order.
struct RawDataMenu {
    QString Name;
    QString Caption;
    std::vector<RawDataMenuItem> Items;

    // The item of that name and element, searched through the submenus; null
    // when there is none.
    const RawDataMenuItem* Find(const QString& name, qint32 element = 0) const;
    RawDataMenuItem* Find(const QString& name, qint32 element = 0);
};

// What the user chose: an item's name and element (an empty name: nothing).
struct RawDataMenuChoice {
    QString Name;
    qint32 Element = 0;
};

// What a raw-data graph needs of the window that shows it: the place of its
// own pixels on the screen, the overview inset shown, hidden or raised, and
// its menus popped up modally. The widget implements it; tests put in a fake
// that answers the menus.
class IRawDataGraphView {
public:
    virtual ~IRawDataGraphView() = default;
    // A point of the control (logical pixels) in global screen pixels.
    virtual QPoint ViewToGlobal(const QPoint& point) const = 0;
    virtual void OverviewVisible(bool visible) = 0;
    // Brings the overview in front of the main plot.
    virtual void RaiseOverview() = 0;
    // Shows the menu at the global point and answers the chosen item; false
    // (choice untouched) when nothing was chosen.
    virtual bool PopupMenu(const RawDataMenu& menu, const QPoint& globalPos, RawDataMenuChoice& choice) = 0;
};

} // namespace sorvala
