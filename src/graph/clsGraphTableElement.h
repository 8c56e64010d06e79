#pragma once
#include "drawing/IPageObject.h"

#include <QString>
#include <pugixml.hpp>

namespace sorvala {

// A table page object read from a session while the program has no table of
// its own to make from it: the element is kept as it was read and written back
// unchanged (under the name the graph gives it), so saving never drops a
// table. It is never hit and draws nothing.
class clsGraphTableElement final : public IPageObject {
public:
    clsGraphTableElement() = default;
    clsGraphTableElement(const clsGraphTableElement&) = delete;
    clsGraphTableElement& operator=(const clsGraphTableElement&) = delete;

    qint32 ObjectType() const override { return PageObjectType::Table; }
    bool Selected() const override { return m_Selected; }
    void Selected(bool value) override { m_Selected = value; }
    bool CanBeSelected() const override { return false; }
    bool CanBeDragged() const override { return false; }
    bool CanBeResized() const override { return false; }
    bool CanBeAligned() const override { return false; }
    void DragStart(float&, float&, float&, float&, qint32&) override {}
    void DragMid(float&, float&, float&, float&) override {}
    void DragStop(float&, float&, float&, float&) override {}
    void Draw_Dragged(ctrlGCanvas&) override {}
    void Draw_Selected(ctrlGCanvas&) override {}
    bool MouseScroll(qint32&, QString&) override { return false; }

    // Keeps a copy of the element; true.
    bool XML_Load(pugi::xml_node node, const QString& name, QString& errorText);
    // The kept element, its attributes and children as read, named `name`.
    pugi::xml_node XML_Save(pugi::xml_node parent, const QString& name) const;

private:
    pugi::xml_document m_Kept;
    bool m_Selected = false;
};

} // namespace sorvala
