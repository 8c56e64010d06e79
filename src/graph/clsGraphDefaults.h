#pragma once
#include "settings/IGraphDefaultStyle.h"
#include "graph/clsGraphStyle.h"

namespace sorvala {

// The stored default style of new line or bar graphs: the twelve pens and three
// brushes of a graph and nothing else, with the graph's own built-in style and
// element layout.
class clsGraphDefaults : public IGraphDefaultStyle, public clsGraphStyle {
public:
    explicit clsGraphDefaults(qint32 drawType) : m_GraphDrawType(drawType) {}

    qint32 GraphDrawType() const override { return m_GraphDrawType; }

    void XML_Save_Defaults(pugi::xml_node parent) const override { XML_Save_Style(parent); }
    void XML_Load_Defaults(pugi::xml_node node) override { XML_Load_Style(node); }

private:
    qint32 m_GraphDrawType;
};

} // namespace sorvala
