// The table configuration in the session file: its set-up and its columns.
#include "foundation/modGeneral.h"
#include "foundation/modXML.h"
#include "output/clsGraphTableColInfo.h"
#include "output/clsGraphTableConfig.h"

#include <cstring>

namespace sorvala {

namespace {
// Each column element is named from this prefix and its position counted from 0, and loading
// checks that name child by child.
const QString kTableColumnPrefix = QStringLiteral("COL_");
} // namespace

pugi::xml_node clsGraphTableConfig::XML_Save(pugi::xml_node parent, const QString& name) const
{
    pugi::xml_node element = XmlAddObjectElement(parent, name, QStringLiteral("GraphTableConfig"));
    // Setup holds the table-wide options; UseShortNames, IncludeUnits, TransposeAllowed and the
    // Allow_ flags are not written.
    pugi::xml_node setup = XmlAddObjectElement(element, QStringLiteral("Setup"), QString());
    XmlAddElement(setup, QStringLiteral("TabCaption"), m_TabCaption);
    XmlAddElement(setup, QStringLiteral("Rows"), m_Rows);
    XmlAddElement(setup, QStringLiteral("Cols"), m_Cols);
    XmlAddElement(setup, QStringLiteral("TableBeenCreated"), m_TableBeenCreated);
    XmlAddElement(setup, QStringLiteral("Transpose"), m_Transpose);
    XmlAddElement(setup, QStringLiteral("GroupRowsByGraphSeries"), m_GroupRowsByGraphSeries);
    XmlAddElement(setup, QStringLiteral("ErrorValueMode"), m_ErrorValueMode);
    XmlAddElement(setup, QStringLiteral("ErrorValueNewLine"), m_ErrorValueNewLine);
    XmlAddElement(setup, QStringLiteral("ErrorIncludePlusMinus"), m_ErrorIncludePlusMinus);

    pugi::xml_node infos = XmlAddObjectElement(element, QStringLiteral("ColumnInfos"), QString());
    // Count is the only attribute added here, which suits loading: it requires Count to be the
    // element's first attribute.
    XmlAddAttribute(infos, QStringLiteral("Count"), ColumnInfoCount());
    // Columns are written in list order, so the position in each element's name matches the order
    // loading expects.
    for (qint32 i = 0; i < ColumnInfoCount(); ++i) {
        const clsGraphTableColInfo& column = *m_Columns.at(i);
        pugi::xml_node node = XmlAddObjectElement(infos, XmlListItemName(kTableColumnPrefix, i), QString());
        XmlAddElement(node, QStringLiteral("ColumnType"), column.ColType);
        XmlAddElement(node, QStringLiteral("ColumnID"), column.ID);
        XmlAddElement(node, QStringLiteral("ColumnPointIndex"), column.PointIndex);
        XmlAddElement(node, QStringLiteral("ColumnEqnIDStr"), column.EqnIDStr);
        XmlAddElement(node, QStringLiteral("ColumnHeaderText"), column.HeaderText());
        XmlAddElement(node, QStringLiteral("ColumnHeaderTextShort"), column.HeaderTextShort());
        XmlAddElement(node, QStringLiteral("ColumnUnits"), column.Units);
        XmlAddElement(node, QStringLiteral("ColumnWidthAuto"), column.WidthAuto);
        XmlAddElement(node, QStringLiteral("ColumnWidthMM"), column.WidthMM);
        XmlAddElement(node, QStringLiteral("ColumnFontColour"), column.FontColour);
        XmlAddElement(node, QStringLiteral("ColumnPointColText"), column.PointColText);
    }
    return element;
}

bool clsGraphTableConfig::XML_Load(pugi::xml_node node, const QString& name, QString& errorText)
{
    Q_UNUSED(name)
    // Neither is saved: a loaded table forms its headers the default way.
    m_UseShortNames = true;
    m_IncludeUnits = true;
    // Children may come in any order and unknown names are skipped; without a ColumnInfos element
    // the current columns stay.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        if (std::strcmp(child.name(), "Setup") == 0)
            XML_Load_Setup(child);
        else if (std::strcmp(child.name(), "ColumnInfos") == 0)
            XML_Load_ColumnInfos(child, errorText);
    }
    // True even when messages were appended, so a caller learns of problems only through
    // errorText.
    return true;
}

void clsGraphTableConfig::XML_Load_Setup(pugi::xml_node node)
{
    // A child that is missing or unreadable leaves its field as it was.
    auto read = [node](const char* childName, auto& field) {
        // The copy carries the field's type into XmlGetChildValue, and the field changes only when
        // the read succeeds.
        auto value = field;
        if (XmlGetChildValue(node, QString::fromLatin1(childName), value))
            field = value;
    };
    read("TabCaption", m_TabCaption);
    read("Rows", m_Rows);
    read("Cols", m_Cols);
    // TransposeAllowed and the Allow_ flags are not read and keep their current values.
    read("Transpose", m_Transpose);
    read("GroupRowsByGraphSeries", m_GroupRowsByGraphSeries);
    read("ErrorValueMode", m_ErrorValueMode);
    read("ErrorValueNewLine", m_ErrorValueNewLine);
    read("ErrorIncludePlusMinus", m_ErrorIncludePlusMinus);
}

void clsGraphTableConfig::XML_Load_ColumnInfos(pugi::xml_node node, QString& errorText)
{
    // The columns are dropped before Count is checked, so a missing Count leaves the list empty.
    m_Columns.clear();
    pugi::xml_attribute attribute = node.first_attribute();
    if (!attribute || std::strcmp(attribute.name(), "Count") != 0) {
        errorText += QStringLiteral("clsGraphTableConfig.XML_Load_ColumnInfos: 'Count' Attribute was not found")
                     + kCrLf;
        return;
    }
    qint32 count = 0;
    ConvertTypedValue(count, QString::fromUtf8(attribute.value()));
    // The count sizes nothing: reading walks the children and ends at the
    // first one that is missing or carries another position's name.
    pugi::xml_node child = node.first_child();
    // Columns read before a missing or misnamed child stay in the list, and no child after the
    // Count-th is read.
    for (qint32 i = 0; i < count; ++i, child = child.next_sibling()) {
        if (!child || QString::fromUtf8(child.name()) != XmlListItemName(kTableColumnPrefix, i)) {
            errorText += QStringLiteral("clsGraphTableConfig.XML_Load_ColumnInfos: ColumnInfo not found: ")
                         + QString::number(i) + kCrLf;
            return;
        }
        // Each element is read on its own; its type and ID are not checked against anything.
        m_Columns.append(XML_Load_ColumnInfo(child));
    }
}

clsGraphTableConfig::ColumnPtr clsGraphTableConfig::XML_Load_ColumnInfo(pugi::xml_node node)
{
    // The fields start at the column's defaults, with PointIndex at -1 among them.
    auto column = std::make_shared<clsGraphTableColInfo>();
    // A missing child gives 0, an empty text or false; a text that does not
    // convert keeps the field's default.
    auto read = [node](const char* childName, auto& field) {
        pugi::xml_node child;
        if (!XmlFindChild(node, QString::fromLatin1(childName), child, false)) {
            // So a missing ColumnPointIndex gives 0, not the -1 a new column starts with.
            field = {};
            return;
        }
        auto value = field;
        if (ConvertTypedValue(value, XmlNodeText(child)))
            field = value;
    };
    // The header texts are read into locals because the column offers them only through accessors.
    QString header;
    QString shortHeader;
    read("ColumnType", column->ColType);
    read("ColumnID", column->ID);
    read("ColumnPointIndex", column->PointIndex);
    read("ColumnEqnIDStr", column->EqnIDStr);
    read("ColumnHeaderText", header);
    read("ColumnHeaderTextShort", shortHeader);
    read("ColumnUnits", column->Units);
    read("ColumnWidthAuto", column->WidthAuto);
    read("ColumnWidthMM", column->WidthMM);
    read("ColumnFontColour", column->FontColour);
    read("ColumnPointColText", column->PointColText);
    column->HeaderText(header);
    // UseShortHeader, AutoAddNew, CollectionIndex and the ticked-point list are not read and stay
    // at their defaults.
    column->HeaderTextShort(shortHeader);
    return column;
}

} // namespace sorvala
