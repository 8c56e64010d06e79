#pragma once
// Pop-up menus answered without a user: each pop-up's items are recorded and one
// is picked by its name or caption; a pop-up the test did not expect fails it.
#include "platform/modDialogServicesWidgets.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QPoint>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace sorvala::test {

class PopupResponder {
public:
    struct Item {
        QString name;
        QString text;
        bool visible = false;
        bool enabled = false;
        bool checked = false;
        bool separator = false;
    };
    struct Shown {
        QString menuName;
        QPoint at;
        QList<Item> items;
        // The items of the menu's sub-menus, each sub-menu after the other.
        QList<Item> nested;
        // The item with this name or caption; null when there is none.
        const Item* Find(const QString& nameOrText) const
        {
            for (const Item& i : items)
                if (i.name == nameOrText || i.text == nameOrText)
                    return &i;
            for (const Item& i : nested)
                if (i.name == nameOrText || i.text == nameOrText)
                    return &i;
            return nullptr;
        }
    };

    // The next pop-up chooses the item of this name or caption (empty: nothing).
    void Expect(const QString& nameOrText) { m_Queue.append(nameOrText); }
    const QList<Shown>& ShownMenus() const { return m_Shown; }
    qsizetype Pending() const { return m_Queue.size(); }

    QAction* Run(QMenu& menu, const QPoint& at)
    {
        Shown shown;
        shown.menuName = menu.objectName();
        shown.at = at;
        for (QAction* action : menu.actions()) {
            shown.items.append({action->objectName(), action->text(), action->isVisible(), action->isEnabled(),
                                action->isChecked(), action->isSeparator()});
            if (action->menu())
                RecordNested(*action->menu(), shown.nested);
        }
        m_Shown.append(shown);
        if (m_Queue.isEmpty()) {
            ADD_FAILURE() << "A pop-up menu was shown that the test does not answer: "
                          << menu.objectName().toStdString();
            return nullptr;
        }
        const QString wanted = m_Queue.takeFirst();
        if (wanted.isEmpty())
            return nullptr;
        QList<QAction*> choices;
        // An item of a shown sub-menu (at any depth) can be chosen too.
        CollectChoices(menu, choices);
        for (QAction* action : choices) {
            if (action->objectName() == wanted || action->text() == wanted) {
                // A user can only choose what is shown and enabled.
                if (!action->isVisible() || !action->isEnabled() || action->isSeparator()) {
                    ADD_FAILURE() << "The pop-up item cannot be chosen: " << wanted.toStdString();
                    return nullptr;
                }
                return action;
            }
        }
        ADD_FAILURE() << "The pop-up menu has no item " << wanted.toStdString();
        return nullptr;
    }

private:
    static void RecordNested(const QMenu& menu, QList<Item>& nested)
    {
        for (QAction* sub : menu.actions()) {
            nested.append({sub->objectName(), sub->text(), sub->isVisible(), sub->isEnabled(), sub->isChecked(),
                           sub->isSeparator()});
            if (sub->menu())
                RecordNested(*sub->menu(), nested);
        }
    }
    // Level by level: the menu's own items before those of its sub-menus.
    static void CollectChoices(const QMenu& menu, QList<QAction*>& choices)
    {
        QList<const QMenu*> level{&menu};
        while (!level.isEmpty()) {
            QList<const QMenu*> next;
            for (const QMenu* m : level) {
                for (QAction* action : m->actions()) {
                    choices.append(action);
                    if (action->menu() && action->isVisible() && action->isEnabled())
                        next.append(action->menu());
                }
            }
            level = next;
        }
    }

    QList<QString> m_Queue;
    QList<Shown> m_Shown;
};

// Installs a responder for the life of a scope; the strict default comes back after.
class ScopedPopupResponder {
public:
    ScopedPopupResponder() : m_Responder(std::make_shared<PopupResponder>())
    {
        auto responder = m_Responder;
        SetPopupRunner([responder](QMenu& menu, const QPoint& at) { return responder->Run(menu, at); });
    }
    ~ScopedPopupResponder() { SetPopupRunner({}); }
    ScopedPopupResponder(const ScopedPopupResponder&) = delete;
    ScopedPopupResponder& operator=(const ScopedPopupResponder&) = delete;
    PopupResponder& operator*() { return *m_Responder; }
    PopupResponder* operator->() { return m_Responder.get(); }

private:
    std::shared_ptr<PopupResponder> m_Responder;
};

// For the life of a scope pop-ups really open (a test that drives the open menu
// with keys); the strict default comes back after.
class ScopedRealPopups {
public:
    ScopedRealPopups()
    {
        SetPopupRunner([](QMenu& menu, const QPoint& at) { return menu.exec(at); });
    }
    ~ScopedRealPopups() { SetPopupRunner({}); }
    ScopedRealPopups(const ScopedRealPopups&) = delete;
    ScopedRealPopups& operator=(const ScopedRealPopups&) = delete;
};

// The gui test programs' default: every pop-up that no responder answers fails
// the running test and chooses nothing.
inline void InstallStrictPopupRunner()
{
    SetDefaultPopupRunner([](QMenu& menu, const QPoint&) -> QAction* {
        ADD_FAILURE() << "A pop-up menu was shown that the test does not answer: " << menu.objectName().toStdString();
        return nullptr;
    });
}

} // namespace sorvala::test
