/*
 * Turns a clsCanvasMenu into a Qt popup and maps the user's pick back to a menu item.
 * BuildCanvasQMenu walks the table in row order and tags each action with a three-part data list
 * (item, element, tag). CanvasMenuChoiceOf reads that list back, and FindCanvasMenuAction searches
 * the menu tree by it. PopupObjectMenu joins them: it builds the popup, shows it and decodes the
 * chosen action.
 */
#include "canvas/CanvasMenuWidget.h"

#include "canvas/ctrlGCanvasWidget.h"
#include "foundation/modCaptionText.h"
#include "platform/modDialogServicesWidgets.h"

#include <QAction>
#include <QMenu>
#include <QVariantList>

#include <array>

namespace sorvala {

using namespace CanvasMenu;

namespace {

// An action's data: the item, the element (-1 for a plain item) and the tag.
QVariant ActionData(Item item, qint32 element, const QString& tag)
{
    // The item is stored as a plain integer so CanvasMenuChoiceOf can range-check it; the tag
    // travels along but nothing here reads it back.
    return QVariantList{QVariant(static_cast<qint32>(item)), QVariant(element), QVariant(tag)};
}

void ApplyState(QAction& action, const QString& caption, bool visible, bool enabled, bool checked)
{
    action.setText(caption);
    action.setVisible(visible);
    action.setEnabled(enabled);
    // Only a checked action is made checkable; an unchecked one stays a plain action.
    action.setCheckable(checked);
    action.setChecked(checked);
}

} // namespace

std::unique_ptr<QMenu> BuildCanvasQMenu(const clsCanvasMenu& menu, QWidget* parent)
{
    auto root = std::make_unique<QMenu>(parent);
    // Indexed by item, with only the root and submenu slots filled. The owner lookup below works
    // because the table puts each parent before its children, and every parent in it is the root
    // or a submenu.
    std::array<QMenu*, ItemCount> menus{};
    menus[mnuOptions] = root.get();
    root->setTitle(menu.State(mnuOptions).Caption);
    for (const TableRow& row : CanvasMenuTable()) {
        if (row.ItemKind == Root)
            continue;
        QMenu* owner = menus[row.Parent];
        const CanvasMenuItemState& state = menu.State(row.Id);
        switch (row.ItemKind) {
        case Submenu: {
            QMenu* sub = owner->addMenu(state.Caption);
            menus[row.Id] = sub;
            // Submenu entries never carry a check mark.
            ApplyState(*sub->menuAction(), state.Caption, state.Visible, state.Enabled, false);
            sub->menuAction()->setData(ActionData(row.Id, -1, QString()));
            break;
        }
        case Separator: {
            QAction* separator = owner->addSeparator();
            separator->setVisible(state.Visible);
            break;
        }
        case List: {
            const auto& elements = menu.Elements(row.Id);
            // There is one action per element, element 0 included; it is shown or enabled only
            // when both the list item and the element are.
            for (qint32 e = 0; e < static_cast<qint32>(elements.size()); ++e) {
                const CanvasMenuElement& element = elements[e];
                // A list's items name things of the user's (labels, points,
                // files): an "&" in them is text.
                QAction* action = owner->addAction(QString());
                ApplyState(*action, LiteralCaption(element.Caption), state.Visible && element.Visible, state.Enabled && element.Enabled,
                           element.Checked);
                action->setData(ActionData(row.Id, e, element.Tag));
            }
            break;
        }
        // Commands and headings; a heading stays greyed out because clsCanvasMenu starts headings
        // disabled.
        default: {
            QAction* action = owner->addAction(state.Caption);
            ApplyState(*action, state.Caption, state.Visible, state.Enabled, state.Checked);
            action->setData(ActionData(row.Id, -1, QString()));
            break;
        }
        }
    }
    return root;
}

bool CanvasMenuChoiceOf(const QAction* action, CanvasMenuChoice& choice)
{
    if (!action)
        return false;
    const QVariantList data = action->data().toList();
    // Separators carry no data and fail here; submenu actions pass with element -1.
    if (data.size() != 3)
        return false;
    const qint32 item = data[0].toInt();
    if (item < 0 || item >= ItemCount)
        return false;
    choice.Item = static_cast<Item>(item);
    choice.Element = data[1].toInt();
    return true;
}

QAction* FindCanvasMenuAction(const QMenu& popup, Item item, qint32 element)
{
    // The search is depth first, and an action is matched before its submenu is searched, so a
    // submenu item is found by its own action.
    for (QAction* action : popup.actions()) {
        CanvasMenuChoice choice;
        if (CanvasMenuChoiceOf(action, choice) && choice.Item == item && choice.Element == element)
            return action;
        if (QMenu* sub = action->menu()) {
            if (QAction* found = FindCanvasMenuAction(*sub, item, element))
                return found;
        }
    }
    return nullptr;
}

bool ctrlGCanvasWidget::PopupObjectMenu(const clsCanvasMenu& menu, const QPoint& globalPos, CanvasMenuChoice& choice)
{
    const auto popup = BuildCanvasQMenu(menu, this);
    popup->setObjectName(QStringLiteral("mnuOptions"));
    // The popup is deleted when this returns, so the chosen action is decoded first; a null action
    // gives false.
    return CanvasMenuChoiceOf(PopupMenu(*popup, globalPos), choice);
}

} // namespace sorvala
