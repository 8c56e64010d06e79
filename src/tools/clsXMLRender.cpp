/*
 * Loads one XML file with pugixml and hands its tree out one level at a time. LoadFile parses the
 * whole file once and keeps the document and its root node. ChildNodes builds the nodes below any
 * node from the handles stored in it, and GetItemText reads text straight from those handles. Both
 * depend on the document LoadFile kept, so nodes from one load are not meant to be used after a
 * reload. A parse failure is reported with a line and column worked out from the parser's byte
 * offset.
 */
#include "tools/clsXMLRender.h"

#include "foundation/modFiles.h"
#include "settings/modGlobals.h"

#include <QFile>
#include <QHash>

namespace sorvala {

namespace {

// True when the node gets an expander: it has any child node (element, text, comment) or any
// attribute.
bool hasChildrenOrAttributes(const pugi::xml_node& node)
{
    return node.first_child() || node.first_attribute();
}

// Line and column (from 1) of a byte offset into the text.
void lineAndColumn(const QByteArray& text, qint64 offset, qint64& line, qint64& column)
{
    line = 1;
    qint64 lineStart = 0;
    const qint64 end = std::min<qint64>(offset, text.size());
    for (qint64 i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    column = end - lineStart + 1;
}

} // namespace

bool clsXMLRender::LoadFile(QString& message)
{
    message.clear();
    if (m_FileName.isEmpty())
        return false;
    // Cleared before any step that can fail, so a failed reload reads as not loaded and keeps no
    // root from the previous file.
    m_Loaded = false;
    m_Root = Node();
    if (!CreateXMLDocument(m_Document))
        return false;
    QFile file;
    FileOpenFault fault;
    if (!OpenRegularFile(file, m_FileName, fault)) {
        message = m_FileName + QStringLiteral(": ") + fault.Cause();
        return false;
    }
    const QByteArray bytes = ReadFileCapped(file, kMaxXMLFileBytes);
    if (!LoadXMLDocumentFromText(*m_Document, bytes, message)) {
        // Say where, in lines and columns, as an editor would show it.
        pugi::xml_document probe;
        const pugi::xml_parse_result result = probe.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()),
                                                                pugi::parse_default | pugi::parse_comments);
        // The probe is a second parse of the same bytes, made only to get the error's byte offset.
        // The message is replaced only when that parse also fails and the text is within the read
        // cap; otherwise the loader's message stands.
        if (!result && bytes.size() <= kMaxXMLFileBytes) {
            qint64 line = 0;
            qint64 column = 0;
            lineAndColumn(bytes, static_cast<qint64>(result.offset), line, column);
            message = QString::fromUtf8(result.description()) + QStringLiteral(" at ") + QString::number(line)
                      + QStringLiteral(", position ") + QString::number(column);
        }
        return false;
    }
    const pugi::xml_node element = m_Document->document_element();
    // A document that parses but has no element, such as one holding only a comment, is refused
    // with a position of its own.
    if (!element) {
        message = QStringLiteral("No document element at 1, position 1");
        return false;
    }
    m_Root.Key = QString::fromUtf8(element.name());
    m_Root.Text = m_Root.Key;
    m_Root.Kind = Root;
    m_Root.HasChildren = hasChildrenOrAttributes(element);
    m_Root.XmlNode = element;
    m_Loaded = true;
    return true;
}

QList<clsXMLRender::Node> clsXMLRender::ChildNodes(const Node& parent) const
{
    QList<Node> nodes;
    // An attribute has no children, and a node without a handle (a default Node before any load)
    // gives an empty list.
    if (parent.Kind == Attribute || !parent.XmlNode)
        return nodes;
    const pugi::xml_node x = parent.XmlNode;
    // How many children share each step ("Item", "text()", "comment()"), so that
    // each child gets its final key, [n] included, in one pass.
    QHash<QString, qint32> sameStep;
    // Attributes and children are counted together so the list is reserved once.
    qsizetype count = 0;
    for (pugi::xml_attribute a = x.first_attribute(); a; a = a.next_attribute())
        ++count;
    for (pugi::xml_node c = x.first_child(); c; c = c.next_sibling()) {
        ++count;
        if (c.type() == pugi::node_element)
            ++sameStep[QString::fromUtf8(c.name())];
        else if (c.type() == pugi::node_pcdata)
            ++sameStep[QStringLiteral("text()")];
        else if (c.type() == pugi::node_comment)
            ++sameStep[QStringLiteral("comment()")];
        else
            ++sameStep[QString::fromUtf8(c.name())];
    }
    nodes.reserve(count);
    // Attribute keys never get an [n]. Their XmlNode is the owning element, and the value is read
    // from XmlAttribute.
    for (pugi::xml_attribute a = x.first_attribute(); a; a = a.next_attribute()) {
        Node& n = nodes.emplace_back();
        n.Text = QString::fromUtf8(a.name());
        n.Key = parent.Key + QStringLiteral("/@") + n.Text;
        n.Kind = Attribute;
        n.XmlAttribute = a;
        n.XmlNode = x;
    }
    QHash<QString, qint32> next;
    QString step;
    for (pugi::xml_node c = x.first_child(); c; c = c.next_sibling()) {
        Node& n = nodes.emplace_back();
        switch (c.type()) {
        case pugi::node_pcdata:
            n.Kind = Text;
            step = QStringLiteral("text()");
            n.Text = QString::fromUtf8(c.value());
            break;
        case pugi::node_comment:
            n.Kind = Comment;
            step = QStringLiteral("comment()");
            n.Text = QString::fromUtf8(c.value());
            break;
        default:
            n.Kind = Element;
            n.Text = QString::fromUtf8(c.name());
            step = n.Text;
            break;
        }
        n.XmlNode = c;
        n.HasChildren = hasChildrenOrAttributes(c);
        n.Key.reserve(parent.Key.size() + step.size() + 10);
        n.Key += parent.Key;
        n.Key += QLatin1Char('/');
        n.Key += step;
        // Example: children Item, text, Item give P/Item[0], P/text(), P/Item[1]. A step that
        // occurs once gets no index, and next[step] starts at 0 on first use.
        if (sameStep.value(step) > 1) {
            qint32& k = next[step];
            n.Key += QLatin1Char('[');
            n.Key += QString::number(k);
            n.Key += QLatin1Char(']');
            ++k;
        }
    }
    return nodes;
}

QString clsXMLRender::GetItemText(const Node& node) const
{
    QString text;
    if (node.Kind == Attribute) {
        text = QString::fromUtf8(node.XmlAttribute.value());
    } else if (node.XmlNode) {
        if (node.XmlNode.type() == pugi::node_pcdata || node.XmlNode.type() == pugi::node_comment
            || node.XmlNode.type() == pugi::node_cdata) {
            text = QString::fromUtf8(node.XmlNode.value());
        } else {
            // The text of every descendant text node, in document order, stopping
            // once past the cap.
            QByteArray bytes;
            // Walks the subtree in document order without recursion. It steps down to a first
            // child when there is one; otherwise it climbs until a node has a next sibling, and it
            // stops on getting back to the starting node.
            for (pugi::xml_node d = node.XmlNode.first_child(); d;) {
                if (d.type() == pugi::node_pcdata || d.type() == pugi::node_cdata) {
                    bytes += d.value();
                    // One character takes at most four UTF-8 bytes, so collecting stops at four
                    // bytes per allowed character and the cut below trims the rest.
                    if (bytes.size() > kMaxItemText * 4)
                        break;
                }
                if (d.first_child()) {
                    d = d.first_child();
                    continue;
                }
                while (d && !d.next_sibling() && d != node.XmlNode)
                    d = d.parent();
                if (!d || d == node.XmlNode)
                    break;
                d = d.next_sibling();
            }
            text = QString::fromUtf8(bytes);
        }
    }
    // The cut counts the QString's UTF-16 units. The note is added after the cut, so the result is
    // a little longer than kMaxItemText.
    if (text.size() > kMaxItemText) {
        text.truncate(kMaxItemText);
        text += QStringLiteral("\r\n[... the text is longer than 1 MiB and was cut here]");
    }
    return text;
}

} // namespace sorvala
