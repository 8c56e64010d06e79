#pragma once
#include <QString>
#include <pugixml.hpp>

#include <memory>

namespace sorvala {

class ITextLookupGraph;
class clsStringList;

// One variable drop-down list: the option value ids it offers in the order added,
// with per option a default mark, a visible mark and a sub-text. A list is known
// by its variable name, the place it is shown (location), its type (1 X-by
// values, 2 Y-by values, 3 series-by variables) and its analysis type.
class clsDropdownList {
public:
    clsDropdownList();
    ~clsDropdownList();
    clsDropdownList(const clsDropdownList&) = delete;
    clsDropdownList& operator=(const clsDropdownList&) = delete;

    const QString& VariableName() const { return m_VariableName; }
    void VariableName(const QString& value) { m_VariableName = value; }
    qint32 ListLocation() const { return m_ListLocation; }
    void ListLocation(qint32 value) { m_ListLocation = value; }
    qint32 ListType() const { return m_ListType; }
    void ListType(qint32 value) { m_ListType = value; }
    qint32 AnalysisTypeID() const { return m_AnalysisTypeID; }
    void AnalysisTypeID(qint32 value) { m_AnalysisTypeID = value; }

    // Adds the value id once; a repeated id keeps its one item and takes the
    // latest default, visible and sub-text settings.
    void AddOption(qint32 tOptionVal, bool tIsDefault, bool tIsVisible, const QString& tStrID);

    // For every option whose value is the given one (the last decides): fills the
    // default flag and the option's text by the list type, and answers whether it
    // is shown (always with showAll). False and the text untouched when no option
    // has that value. The graph may be null.
    bool ShowOption(qint32 value, bool showAll, bool& isDefault, QString& text,
                    const ITextLookupGraph* graph = nullptr) const;

    // The options; each item's Value is the id as decimal text, with IsDefault,
    // IsVisiable and SortStr (the sub-text).
    const std::shared_ptr<clsStringList>& DDList() const { return m_DDList; }

    bool XML_Save(pugi::xml_node parent, const QString& elementName) const;
    // Lists the list and its options on the debug log (when that is on).
    void DebugPrint() const;

private:
    QString m_VariableName;
    qint32 m_ListLocation = 0;
    qint32 m_ListType = 0;
    qint32 m_AnalysisTypeID = 0;
    std::shared_ptr<clsStringList> m_DDList;
};

} // namespace sorvala
