/*
 * Holds the drop-down lists in one collection addressed from 1, behind the 0-based DropDown.
 * GetDDList finds a list by a linear search on four keys and can append a new one. XML_Save writes
 * each list as a numbered child element, and DebugPrint logs the count and then each list.
 */
#include "settings/clsDropdownLists.h"

#include "settings/clsDropdownList.h"
#include "platform/modBrintelDebugLogger.h"
#include "foundation/modXML.h"

namespace sorvala {

clsDropdownLists::clsDropdownLists() = default;
clsDropdownLists::~clsDropdownLists() = default;

std::shared_ptr<clsDropdownList> clsDropdownLists::DropDown(qint32 i) const
{
    // Indices -1 and Count() give null here and never reach the 1-based Item.
    if (i < 0 || i >= m_Lists.Count())
        return nullptr;
    return m_Lists.Item(i + 1);
}

bool clsDropdownLists::GetDDList(const QString& variableName, qint32 location, qint32 listType, qint32 analysisType,
                                 std::shared_ptr<clsDropdownList>& list, bool create)
{
    for (qint32 i = 1; i <= m_Lists.Count(); ++i) {
        const std::shared_ptr<clsDropdownList>& candidate = m_Lists.Item(i);
        // The first match in order made wins; the name is compared last.
        if (candidate->ListLocation() == location && candidate->ListType() == listType
            && candidate->AnalysisTypeID() == analysisType && candidate->VariableName() == variableName) {
            list = candidate;
            return true;
        }
    }
    if (!create) {
        list.reset();
        return false;
    }
    // The new list carries the four keys it was searched by, so the next call with the same keys
    // finds it.
    list = std::make_shared<clsDropdownList>();
    list->VariableName(variableName);
    list->ListLocation(location);
    list->ListType(listType);
    list->AnalysisTypeID(analysisType);
    m_Lists.Add(list);
    return true;
}

void clsDropdownLists::XML_Save(pugi::xml_node parent, const QString& elementName) const
{
    pugi::xml_node element = XmlAddObjectElement(parent, elementName, QStringLiteral("DropdownLists"));
    XmlAddAttribute(element, QStringLiteral("Count"), m_Lists.Count());
    // Names are zero-padded to two digits from the 0-based position: the third list is DD_List_02,
    // the hundred-and-first DD_List_100.
    for (qint32 i = 0; i < m_Lists.Count(); ++i)
        m_Lists.Item(i + 1)->XML_Save(element, QStringLiteral("DD_List_%1").arg(i, 2, 10, QLatin1Char('0')));
}

void clsDropdownLists::DebugPrint() const
{
    if (!DebugLogActive())
        return;
    DebugLog(QStringLiteral("Dropdown lists: %1").arg(m_Lists.Count()));
    for (qint32 i = 1; i <= m_Lists.Count(); ++i)
        m_Lists.Item(i)->DebugPrint();
}

} // namespace sorvala
