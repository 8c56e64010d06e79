#pragma once
#include "settings/clsMRUList.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QMenu;

namespace sorvala {

// A run of menu items that works as an array: element 0 always exists (hidden
// while unused), further elements are added and removed at the end. The items
// stand in the menu in front of a given item (at the end without one). Choosing
// element i calls the handler with i.
class MenuActionArray : public IMenuControlArray {
public:
    MenuActionArray(QMenu* menu, const QString& name, QAction* before, std::function<void(qint32)> chosen);
    ~MenuActionArray() override;
    MenuActionArray(const MenuActionArray&) = delete;
    MenuActionArray& operator=(const MenuActionArray&) = delete;

    qint32 Count() const override { return static_cast<qint32>(m_Items.size()); }
    void Load(qint32 index) override;
    void Unload(qint32 index) override;
    void SetVisible(qint32 index, bool visible) override;
    void SetCaption(qint32 index, const QString& caption) override;
    void SetTag(qint32 index, const QString& tag) override;
    void SetEnabled(qint32 index, bool enabled) override;

    // The element's menu item; null outside the array.
    QAction* Item(qint32 index) const;
    QString Tag(qint32 index) const;

private:
    QAction* makeItem(qint32 index);

    QPointer<QMenu> m_Menu;
    QString m_Name;
    QPointer<QAction> m_Before;
    std::function<void(qint32)> m_Chosen;
    QList<QPointer<QAction>> m_Items;
};

} // namespace sorvala
