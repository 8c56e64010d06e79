#pragma once
#include <QList>
#include <QString>
#include <memory>
#include <pugixml.hpp>

namespace sorvala {

// One XML file as a tree that is filled on demand: the viewer asks for the
// children of a node when the user expands it. Every node keeps its own handle
// into the loaded document, so nothing is ever looked up again by a query built
// from the file's content; the key is shown as the node's path only.
//
// A node's key is its parent's key, then "/@" + name for an attribute,
// "/text()" for a text, "/comment()" for a comment and "/" + name for an element.
// Same keys among the children of one parent are told apart as [0], [1], ...
// in document order. The root's key is the document element's name.
class clsXMLRender {
public:
    enum NodeKind { Root, Attribute, Text, Comment, Element };

    struct Node {
        QString Key;
        QString Text;           // what the tree shows
        NodeKind Kind = Element;
        bool HasChildren = false; // shows an expander
        pugi::xml_node XmlNode;
        pugi::xml_attribute XmlAttribute;
    };

    // Text content above this size is cut, with a note.
    static constexpr qsizetype kMaxItemText = 1024 * 1024;

    QString FileName() const { return m_FileName; }
    void FileName(const QString& value) { m_FileName = value; }

    // Loads the file. True with the root node when it parsed; false with the
    // parser's reason and position (line and column) otherwise. An empty file
    // name loads nothing and gives false with an empty message.
    bool LoadFile(QString& message);
    bool IsLoaded() const { return m_Loaded; }
    const Node& RootNode() const { return m_Root; }

    // The nodes below a node: its attributes in document order, then its children.
    QList<Node> ChildNodes(const Node& parent) const;
    // The text content: an element's descendants' text, an attribute's value.
    QString GetItemText(const Node& node) const;

private:
    QString m_FileName;
    std::unique_ptr<pugi::xml_document> m_Document;
    Node m_Root;
    bool m_Loaded = false;
};

} // namespace sorvala
