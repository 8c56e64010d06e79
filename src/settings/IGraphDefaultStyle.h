#pragma once
#include <QtGlobal>
#include <pugixml.hpp>

#include <memory>

namespace sorvala {

// What the options' stored default style reads and writes of a graph: its draw
// type (1 line, 2 bar) and its pens and brushes as the "Pens" and "Brushes"
// elements. The graph implements it, as do the options' two default graphs.
class IGraphDefaultStyle {
public:
    virtual ~IGraphDefaultStyle() = default;

    virtual qint32 GraphDrawType() const = 0;
    // Appends "Pens" and "Brushes" under parent, nothing else.
    virtual void XML_Save_Defaults(pugi::xml_node parent) const = 0;
    // Loads "Pens" and "Brushes" from node; a missing one resets that group to
    // the built-in style.
    virtual void XML_Load_Defaults(pugi::xml_node node) = 0;
};

class clsGraphDefaults;

// A stored default style as the options hold it: the graph room's
// clsGraphDefaults and the same object seen as this interface.
struct GraphDefaultsObject {
    std::unique_ptr<clsGraphDefaults, void (*)(clsGraphDefaults*)> Graph{nullptr, nullptr};
    IGraphDefaultStyle* Style = nullptr;
};
// The maker of stored default styles (1 line, 2 bar): the graph room registers it
// while the core library loads, so every options object has its two styles.
using GraphDefaultsMaker = GraphDefaultsObject (*)(qint32 drawType);
void SetGraphDefaultsMaker(GraphDefaultsMaker maker);
// Ends the program with a message when no maker is registered.
GraphDefaultsObject MakeGraphDefaults(qint32 drawType);

} // namespace sorvala
