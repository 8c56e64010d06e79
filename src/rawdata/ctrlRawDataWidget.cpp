/*
 * Hosts one ctrlRawData graph and two child windows for its main and overview plots, and acts as
 * the graph's view. The graph decides the layout: on each resize the widget hands it the new size,
 * then places both plot windows at the rectangles it returns. Key presses, real key releases and
 * focus loss are passed on to the graph. The graph describes its menus as trees of
 * RawDataMenuItem. These are built into a QMenu and shown, and the chosen leaf's name and element
 * are handed back.
 */
#include "rawdata/ctrlRawDataWidget.h"

#include "platform/clsKeyStateTracker.h"
#include "platform/modDialogServicesWidgets.h"
#include "rawdata/ctrlQGraphWidget.h"
#include "rawdata/ctrlRawData.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

#include <memory>

namespace sorvala {

namespace {

// The object name of an element of a menu item array: "name" for element 0,
// "name(k)" for the others.
QString RawDataActionName(const RawDataMenuItem& item)
{
    // For example, Name "Zoom" with Element 2 gives "Zoom(2)".
    return item.Element == 0 ? item.Name : item.Name + QStringLiteral("(%1)").arg(item.Element);
}

// Items with sub-items become submenus, filled recursively. Only leaf actions carry the [Name,
// Element] data, so separators and submenu entries never count as a choice in PopupMenu.
void RawDataFillQMenu(QMenu& menu, const std::vector<RawDataMenuItem>& items)
{
    for (const RawDataMenuItem& item : items) {
        QAction* action = nullptr;
        if (item.Separator) {
            action = menu.addSeparator();
        } else if (!item.Items.empty()) {
            QMenu* sub = menu.addMenu(item.Caption);
            sub->setObjectName(item.Name);
            RawDataFillQMenu(*sub, item.Items);
            action = sub->menuAction();
        } else {
            action = menu.addAction(item.Caption);
            action->setData(QVariantList{item.Name, item.Element});
            // A leaf is checkable only when it is checked, so an unchecked item shows as a plain
            // action rather than an empty check box.
            action->setCheckable(item.Checked);
            action->setChecked(item.Checked);
        }
        // Every action is named, separators and submenu entries too; a submenu's QMenu gets the
        // bare Name, while its action gets the name with the element suffix.
        action->setObjectName(RawDataActionName(item));
        action->setVisible(item.Visible);
        action->setEnabled(item.Enabled);
    }
}

} // namespace

ctrlRawDataWidget::ctrlRawDataWidget(QWidget* parent) : QWidget(parent)
{
    m_RawData = new ctrlRawData(this, this);
    m_MainWidget = new ctrlQGraphWidget(*m_RawData->QGraphMain(), this);
    m_OverviewWidget = new ctrlQGraphWidget(*m_RawData->QGraphOverview(), this);
    // The overview starts hidden; the graph shows it through OverviewVisible.
    m_OverviewWidget->hide();
    // Keys typed over either plot come here.
    setFocusPolicy(Qt::StrongFocus);
    // Clicking a plot gives it focus, but the focus proxy sends that focus to this widget, so keys
    // typed over either plot reach keyPressEvent here.
    for (QWidget* plot : {static_cast<QWidget*>(m_MainWidget), static_cast<QWidget*>(m_OverviewWidget)}) {
        plot->setFocusPolicy(Qt::ClickFocus);
        plot->setFocusProxy(this);
    }
}

ctrlRawDataWidget::~ctrlRawDataWidget()
{
    // The graph (a child made first) goes before the plots' windows; they let
    // go of its plots by themselves.
    m_RawData->SetView(nullptr);
}

QPoint ctrlRawDataWidget::ViewToGlobal(const QPoint& point) const { return mapToGlobal(point); }

void ctrlRawDataWidget::OverviewVisible(bool visible) { m_OverviewWidget->setVisible(visible); }

void ctrlRawDataWidget::RaiseOverview() { m_OverviewWidget->raise(); }

bool ctrlRawDataWidget::PopupMenu(const RawDataMenu& menu, const QPoint& globalPos, RawDataMenuChoice& choice)
{
    // The menu lives on the stack and goes away when this method returns, so the chosen action's
    // data is read before then.
    QMenu popup(this);
    popup.setObjectName(menu.Name);
    RawDataFillQMenu(popup, menu.Items);
    // The call is qualified to reach the namespace's PopupMenu helper, not this member of the same
    // name.
    const QAction* chosen = sorvala::PopupMenu(popup, globalPos);
    if (!chosen)
        return false;
    const QVariantList data = chosen->data().toList();
    // An action without the two-element data counts as no choice.
    if (data.size() != 2)
        return false;
    choice.Name = data[0].toString();
    choice.Element = data[1].toInt();
    return true;
}

void ctrlRawDataWidget::resizeEvent(QResizeEvent* event)
{
    // The graph must have the new size before its rectangles are read; the plot windows are placed
    // from what Resized worked out.
    QWidget::resizeEvent(event);
    m_RawData->Resized(size());
    m_MainWidget->setGeometry(m_RawData->MainPlotRect());
    m_OverviewWidget->setGeometry(m_RawData->OverviewRect());
}

void ctrlRawDataWidget::keyPressEvent(QKeyEvent* event)
{
    m_RawData->KeyDown(clsKeyStateTracker::VirtualKeyFromQtKey(event->key()));
    QWidget::keyPressEvent(event);
}

void ctrlRawDataWidget::keyReleaseEvent(QKeyEvent* event)
{
    // A held key repeats as releases and presses: only the real release counts.
    if (!event->isAutoRepeat())
        m_RawData->KeyUp(clsKeyStateTracker::VirtualKeyFromQtKey(event->key()));
    QWidget::keyReleaseEvent(event);
}

void ctrlRawDataWidget::focusOutEvent(QFocusEvent* event)
{
    // Once focus has left, key releases stop arriving here, so this call is the graph's only
    // notice that keys may no longer be held.
    m_RawData->FocusLost();
    QWidget::focusOutEvent(event);
}

} // namespace sorvala
