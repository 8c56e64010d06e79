/*
 * Holds one variable drop-down list and serves its options to the user interface, the settings
 * file and the debug log. AddOption stores each option id as decimal text in a string list and
 * sets the default, visible and sub-text marks on the item it gets back. ShowOption searches that
 * list for an id and builds the option's text according to the list type. XML_Save and DebugPrint
 * both walk the list in stored order.
 */
#include "settings/clsDropdownList.h"

#include "platform/modBrintelDebugLogger.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modTextLookups.h"
#include "foundation/modXML.h"

namespace sorvala {

namespace {
// At least two digits: Opt_00 .. Opt_99, then Opt_100.
QString atLeastTwoDigits(qint32 i)
{
    // Field width 2, padded with '0': 7 gives "07", 12 stays "12", and 100 keeps all three digits.
    return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
}
} // namespace

// The list is made here and never replaced, so the other methods use m_DDList without a null
// check. The name stays the language table's "UNDEFINED" text until a caller sets it.
clsDropdownList::clsDropdownList()
    : m_VariableName(GetLangString(2209, "UNDEFINED")), m_DDList(std::make_shared<clsStringList>())
{
}

clsDropdownList::~clsDropdownList() = default;

void clsDropdownList::AddOption(qint32 tOptionVal, bool tIsDefault, bool tIsVisible, const QString& tStrID)
{
    qint32 position = 0;
    clsStringList::ItemPtr item;
    // AddStr hands back the stored item through the last argument, so the marks below land on that
    // item, whether it is new or already held the id.
    m_DDList->AddStr(QString::number(tOptionVal), true, position, false, 0, &item);
    item->IsDefault(tIsDefault);
    item->IsVisiable(tIsVisible);
    item->SortStr(tStrID);
}

bool clsDropdownList::ShowOption(qint32 value, bool showAll, bool& isDefault, QString& text,
                                 const ITextLookupGraph* graph) const
{
    isDefault = false;
    bool result = false;
    // The loop does not stop at a match: with two options of the same value, the later one sets
    // isDefault, the text and the result.
    for (qint32 i = 0; i < m_DDList->count(); ++i) {
        const clsStringList::ItemPtr item = m_DDList->StrListItem(i);
        bool isNumber = false;
        // Items whose text is not a whole number never match.
        const qint32 optionValue = item->Value().toInt(&isNumber);
        if (!isNumber || optionValue != value)
            continue;
        isDefault = item->IsDefault();
        // Only type 1 passes the option's sub-text to the lookup; an unknown type shows
        // "[Unknown]" in brackets.
        switch (m_ListType) {
        case 1:
            text = XByNameWithUnits(value, item->SortStr(), graph);
            break;
        case 2:
            text = YByNameWithUnits(value, graph);
            break;
        case 3:
            text = SeriesByNameWithUnits(value, graph);
            break;
        default:
            text = QStringLiteral("[") + GetLangString(2160, "Unknown") + QStringLiteral("]");
            break;
        }
        result = showAll || item->IsVisiable();
    }
    return result;
}

bool clsDropdownList::XML_Save(pugi::xml_node parent, const QString& elementName) const
{
    pugi::xml_node element = XmlAddObjectElement(parent, elementName, QStringLiteral("DropdownList"));
    XmlAddElement(element, QStringLiteral("VariableName"), m_VariableName);
    XmlAddElement(element, QStringLiteral("ListLocation"), m_ListLocation);
    XmlAddElement(element, QStringLiteral("ListType"), m_ListType);
    XmlAddElement(element, QStringLiteral("AnalysisTypeID"), m_AnalysisTypeID);
    pugi::xml_node options = XmlAddObjectElement(element, QStringLiteral("Options"), QString());
    for (qint32 i = 0; i < m_DDList->count(); ++i) {
        const clsStringList::ItemPtr item = m_DDList->StrListItem(i);
        // Element names follow list position, not the option id: the third option is written as
        // Opt_02, with its id as the element text.
        pugi::xml_node option = XmlAddElement(options, QStringLiteral("Opt_") + atLeastTwoDigits(i), item->Value());
        XmlAddAttribute(option, QStringLiteral("Def"), item->IsDefault());
        XmlAddAttribute(option, QStringLiteral("Vis"), item->IsVisiable());
        XmlAddAttribute(option, QStringLiteral("SubStr"), item->SortStr());
    }
    return true;
}

void clsDropdownList::DebugPrint() const
{
    // Returning early avoids building the message strings while the log is off.
    if (!DebugLogActive())
        return;
    DebugLog(QStringLiteral("Dropdown list '%1': location %2, type %3, analysis type %4, %5 options")
                 .arg(m_VariableName)
                 .arg(m_ListLocation)
                 .arg(m_ListType)
                 .arg(m_AnalysisTypeID)
                 .arg(m_DDList->count()));
    for (qint32 i = 0; i < m_DDList->count(); ++i) {
        const clsStringList::ItemPtr item = m_DDList->StrListItem(i);
        DebugLog(QStringLiteral("    %1: default %2, visible %3, sub-text '%4'")
                     .arg(item->Value(), XmlBoolText(item->IsDefault()), XmlBoolText(item->IsVisiable()),
                          item->SortStr()));
    }
}

} // namespace sorvala
