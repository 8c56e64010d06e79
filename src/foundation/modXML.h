#pragma once
#include <QString>
#include <pugixml.hpp>

namespace sorvala {

// Every persistent class writes one element under a parent and reads it back:
//   pugi::xml_node XML_Save(pugi::xml_node parent, const QString& name) const;  // returns its element
//   bool XML_Load(pugi::xml_node element, const QString& name, QString& errorText);
// Values are child elements or attributes (fixed per class); an object element
// carries "Type" = its class tag; lists carry "Count" and items named prefix+"000000".

// The text forms the helpers write.
QString XmlBoolText(bool value);           // "-1" / "0"
// Numbers: up to 7 (float) or 15 (double) significant digits, "." as the
// decimal separator whatever the locale, exponent form as "%G" gives it.
QString XmlNumberText(float value);
QString XmlNumberText(double value);
QString XmlListItemName(const QString& prefix, qint64 index); // "DF_" 7 -> "DF_000007"

pugi::xml_node XmlAddElement(pugi::xml_node parent, const QString& name, const QString& value);
pugi::xml_node XmlAddElement(pugi::xml_node parent, const QString& name, const char* value);
pugi::xml_node XmlAddElement(pugi::xml_node parent, const QString& name, bool value);
pugi::xml_node XmlAddElement(pugi::xml_node parent, const QString& name, qint32 value);
pugi::xml_node XmlAddElement(pugi::xml_node parent, const QString& name, qint16 value);
pugi::xml_node XmlAddElement(pugi::xml_node parent, const QString& name, quint8 value);
pugi::xml_node XmlAddElement(pugi::xml_node parent, const QString& name, float value);
pugi::xml_node XmlAddElement(pugi::xml_node parent, const QString& name, double value);

// An object element: empty text, "Type" = tag unless the tag is empty.
pugi::xml_node XmlAddObjectElement(pugi::xml_node parent, const QString& name, const QString& tag);

// Sets (or replaces) an attribute.
pugi::xml_attribute XmlAddAttribute(pugi::xml_node element, const QString& name, const QString& value);
pugi::xml_attribute XmlAddAttribute(pugi::xml_node element, const QString& name, const char* value);
pugi::xml_attribute XmlAddAttribute(pugi::xml_node element, const QString& name, bool value);
pugi::xml_attribute XmlAddAttribute(pugi::xml_node element, const QString& name, qint32 value);
pugi::xml_attribute XmlAddAttribute(pugi::xml_node element, const QString& name, qint16 value);
pugi::xml_attribute XmlAddAttribute(pugi::xml_node element, const QString& name, quint8 value);
pugi::xml_attribute XmlAddAttribute(pugi::xml_node element, const QString& name, float value);
pugi::xml_attribute XmlAddAttribute(pugi::xml_node element, const QString& name, double value);

// Converts a text read from a document into the target's type. Numbers accept
// "," and "." alike as the decimal separator. A text that is not a number sets a
// numeric target to 0 and gives false; a number outside the target's range gives
// false and keeps the target. Booleans: "True", "Wahr", -1 and 1 are true.
bool ConvertTypedValue(float& target, const QString& value);
bool ConvertTypedValue(qint32& target, const QString& value);
bool ConvertTypedValue(qint16& target, const QString& value);
bool ConvertTypedValue(bool& target, const QString& value);
bool ConvertTypedValue(QString& target, const QString& value);
bool ConvertTypedValue(quint8& target, const QString& value);
// Types the documents never convert (double precision, dates): target unchanged, false.
template <class T>
bool ConvertTypedValue(T&, const QString&) { return false; }

bool XmlFindChild(pugi::xml_node node, const QString& name, pugi::xml_node& child, bool create);
bool XmlFindAttribute(pugi::xml_node node, const QString& name, pugi::xml_attribute& attribute);
bool XmlFindTypedChild(pugi::xml_node node, const QString& name, const QString& tag, pugi::xml_node& child);

// The text of a node (its child text nodes), every character kept.
QString XmlNodeText(pugi::xml_node node);
// An attribute's value as text, every character kept (a leading U+FEFF too).
QString XmlAttributeText(pugi::xml_attribute attribute);

template <class T>
bool XmlGetChildValue(pugi::xml_node node, const QString& name, T& target)
{
    pugi::xml_node child;
    if (!XmlFindChild(node, name, child, false))
        return false;
    return ConvertTypedValue(target, XmlNodeText(child));
}

QString XmlGetChildValueVar(pugi::xml_node node, const QString& name);

template <class T>
bool XmlGetAttributeValue(pugi::xml_node node, const QString& name, T& target)
{
    pugi::xml_attribute attribute;
    if (!XmlFindAttribute(node, name, attribute))
        return false;
    return ConvertTypedValue(target, XmlAttributeText(attribute));
}

// Loads an object from the child of that name whose "Type" is the tag
// (the pen, brush, graph-text and font loaders are this with their tags).
template <class T>
bool XmlLoadTypedObject(pugi::xml_node node, T& object, const QString& name, const QString& tag, QString& errorText)
{
    pugi::xml_node child;
    if (!XmlFindTypedChild(node, name, tag, child))
        return false;
    return object.XML_Load(child, name, errorText);
}

// Makes the target a copy of the source through XML: the source saves itself as
// "SOURCE" under a scratch "InfoNode" and the target loads from that element.
template <class S, class T>
bool XmlCloneObject(const S& source, T& target)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("InfoNode");
    pugi::xml_node written = source.XML_Save(root, QStringLiteral("SOURCE"));
    QString errorText;
    target.XML_Load(written, QStringLiteral("SOURCE"), errorText);
    return true;
}

} // namespace sorvala
