/*
 * Writes the legend to a session element, reads it back, and dumps its main fields to the debug
 * log. Saving stores the flags, the location, the box's top and left, the text, the border pen and
 * the back brush, then the live individual labels under LegendLabels. Loading reads the same
 * fields and keeps going after a failure. The labels it reads are owned by m_LoadedLabels, while
 * m_LegendLabels gets weak references to them; the next individual pass replaces both lists.
 */
#include "platform/modBrintelDebugLogger.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "foundation/modGeneral.h"
#include "foundation/modXML.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphLegend.h"
#include "graph/clsGraphText.h"

namespace sorvala {

pugi::xml_node clsGraphLegend::XML_Save(pugi::xml_node parent, const QString& name) const
{
    pugi::xml_node element = XmlAddObjectElement(parent, name, QStringLiteral("GraphLegend"));
    XmlAddElement(element, QStringLiteral("Visible"), m_Visible);
    XmlAddElement(element, QStringLiteral("GroupLegendLabels"), m_GroupLegendLabels);
    XmlAddElement(element, QStringLiteral("LegendLocation"), m_LegendLocation);
    // Only the position is stored, because the next grouped layout recomputes the size.
    XmlAddElement(element, QStringLiteral("GroupTop"), m_AreaPage ? m_AreaPage->Top() : 0.0f);
    XmlAddElement(element, QStringLiteral("GroupLeft"), m_AreaPage ? m_AreaPage->Left() : 0.0f);
    if (m_LegendText)
        m_LegendText->XML_Save(element, QStringLiteral("Text"));
    if (m_BorderPen)
        m_BorderPen->XML_Save(element, QStringLiteral("BorderPen"));
    if (m_BackBrush)
        m_BackBrush->XML_Save(element, QStringLiteral("BackBrush"));
    pugi::xml_node labels = XmlAddObjectElement(element, QStringLiteral("LegendLabels"), QString());
    // Count is the number of labels written, so it always matches the children.
    qint32 written = 0;
    // At most the ungrouped count of labels is written, never beyond the list's size. Expired
    // labels are skipped, and names are numbered by the written count, so they run without gaps.
    const qint32 n = static_cast<qint32>(m_LegendLabels.size()) < m_LegendLabelCountUngrouped
                         ? static_cast<qint32>(m_LegendLabels.size())
                         : m_LegendLabelCountUngrouped;
    XmlAddAttribute(labels, QStringLiteral("Count"), qint32(0));
    for (qint32 i = 0; i < n; ++i) {
        if (const auto label = m_LegendLabels[i].lock()) {
            label->XML_Save(labels, XmlListItemName(QStringLiteral("LL_"), written));
            ++written;
        }
    }
    XmlAddAttribute(labels, QStringLiteral("Count"), written);
    return element;
}

bool clsGraphLegend::XML_Load(pugi::xml_node node, const QString& name, QString& errorText)
{
    Q_UNUSED(name)
    bool result = true;
    float groupTop = 0.0f;
    float groupLeft = 0.0f;
    result = XmlGetChildValue(node, QStringLiteral("Visible"), m_Visible) && result;
    result = XmlGetChildValue(node, QStringLiteral("GroupLegendLabels"), m_GroupLegendLabels) && result;
    result = XmlGetChildValue(node, QStringLiteral("GroupTop"), groupTop) && result;
    result = XmlGetChildValue(node, QStringLiteral("GroupLeft"), groupLeft) && result;
    // LegendLocation does not affect the result.
    XmlGetChildValue(node, QStringLiteral("LegendLocation"), m_LegendLocation);
    if (!m_AreaPage)
        m_AreaPage = std::make_shared<clsAreaSg>();
    // With location 0, this is where the floating box is drawn, because CalculateGroupedLayout
    // repositions a floating box only while it is unplaced.
    m_AreaPage->Top(groupTop);
    m_AreaPage->Left(groupLeft);

    pugi::xml_node child;
    if (XmlFindChild(node, QStringLiteral("Text"), child, false)) {
        if (!m_LegendText)
            m_LegendText = std::make_shared<clsGraphText>();
        result = m_LegendText->XML_Load(child, QStringLiteral("Text"), errorText) && result;
    } else {
        // A missing Text element fails the load but leaves the current text in place.
        result = false;
    }
    // The pen and brush are created if absent, so the loaders always have a target.
    if (!m_BorderPen)
        m_BorderPen = std::make_shared<clsGDIPen>();
    if (!m_BackBrush)
        m_BackBrush = std::make_shared<clsGDIBrush>();
    result = XmlLoadGDIPen(node, *m_BorderPen, QStringLiteral("BorderPen"), errorText) && result;
    result = XmlLoadGDIBrush(node, *m_BackBrush, QStringLiteral("BackBrush"), errorText) && result;

    pugi::xml_node labels;
    // A missing LegendLabels element or Count attribute returns false at once, after the other
    // fields have already been applied.
    if (!XmlFindChild(node, QStringLiteral("LegendLabels"), labels, false))
        return false;
    qint32 count = 0;
    if (!XmlGetAttributeValue(labels, QStringLiteral("Count"), count))
        return false;
    // With no labels stored, the current label lists are left unchanged.
    if (count < 1)
        return result;
    // The list is sized by the labels actually there, never by the count.
    QList<std::shared_ptr<clsGraphLabel>> loaded;
    qint32 i = 0;
    // At most Count child nodes are visited, and nodes that are not elements are skipped.
    for (pugi::xml_node labelNode = labels.first_child(); labelNode && i < count;
         labelNode = labelNode.next_sibling(), ++i) {
        if (labelNode.type() != pugi::node_element)
            continue;
        auto label = std::make_shared<clsGraphLabel>();
        // A label that fails to read is still kept, and its failure does not change the return
        // value.
        label->XML_Load(labelNode, QString::fromUtf8(labelNode.name()), errorText);
        loaded.append(label);
    }
    // This owning list keeps the labels alive, since m_LegendLabels holds only weak references.
    m_LoadedLabels = loaded;
    m_LegendLabels.clear();
    for (const auto& label : m_LoadedLabels)
        m_LegendLabels.append(label);
    // The ungrouped count follows the labels actually read, so a later save writes them all.
    m_LegendLabelCountUngrouped = static_cast<qint32>(m_LoadedLabels.size());
    return result;
}

void clsGraphLegend::DebugPrint() const
{
    // Nothing is built while the debug log is off.
    if (!DebugLogActive())
        return;
    const QString indent = QStringLiteral("  ");
    auto yesNo = [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); };
    DebugLog(QStringLiteral("clsGraphLegend"));
    DebugLog(indent + QStringLiteral("Visible=") + yesNo(m_Visible));
    DebugLog(indent + QStringLiteral("GroupLegendLabels=") + yesNo(m_GroupLegendLabels));
    DebugLog(indent + QStringLiteral("LegendLocation=") + QString::number(m_LegendLocation));
    if (m_AreaPage)
        DebugLog(indent + QStringLiteral("AreaPage=") + SingleToText(m_AreaPage->Left()) + QStringLiteral(", ")
                 + SingleToText(m_AreaPage->Top()) + QStringLiteral(", ") + SingleToText(m_AreaPage->Width())
                 + QStringLiteral(", ") + SingleToText(m_AreaPage->Height()));
    DebugLog(indent + QStringLiteral("Selected=") + yesNo(m_Selected));
    DebugLog(indent + QStringLiteral("LegendLabelCountUngrouped=") + QString::number(m_LegendLabelCountUngrouped));
    DebugLog(indent + QStringLiteral("DragState=") + QString::number(m_DragState));
}

} // namespace sorvala
