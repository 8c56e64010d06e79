/*
 * Keeps a copy of the table element it last read and writes that copy back under the caller's
 * name; with nothing loaded it writes an empty element typed "GraphTable".
 */
#include "graph/clsGraphTableElement.h"

namespace sorvala {

bool clsGraphTableElement::XML_Load(pugi::xml_node node, const QString& name, QString& errorText)
{
    Q_UNUSED(name) Q_UNUSED(errorText)
    m_Kept.reset();
    m_Kept.append_copy(node);
    return true;
}

pugi::xml_node clsGraphTableElement::XML_Save(pugi::xml_node parent, const QString& name) const
{
    const pugi::xml_node kept = m_Kept.first_child();
    pugi::xml_node element = kept ? parent.append_copy(kept) : parent.append_child(pugi::node_element);
    // The name is set after copying, so the caller's name replaces the one that was read.
    element.set_name(name.toUtf8().constData());
    if (!kept)
        element.append_attribute("Type") = "GraphTable";
    return element;
}

} // namespace sorvala
