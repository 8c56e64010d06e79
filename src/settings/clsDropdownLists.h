#pragma once
#include "foundation/KeyedCollection.h"

#include <QString>
#include <pugixml.hpp>

#include <memory>

namespace sorvala {

class clsDropdownList;

// Every variable drop-down list, in the order made; at most one list per
// variable name, location, list type and analysis type is made by GetDDList.
class clsDropdownLists {
public:
    clsDropdownLists();
    ~clsDropdownLists();
    clsDropdownLists(const clsDropdownLists&) = delete;
    clsDropdownLists& operator=(const clsDropdownLists&) = delete;

    qint32 DropDownCount() const { return m_Lists.Count(); }
    // The list at 0-based position i; null outside 0..count-1.
    std::shared_ptr<clsDropdownList> DropDown(qint32 i) const;

    // The first list with these four values (the name compared exactly); when
    // there is none and create is set, a new one is made and appended. False
    // (and list empty) when none is found or made.
    bool GetDDList(const QString& variableName, qint32 location, qint32 listType, qint32 analysisType,
                   std::shared_ptr<clsDropdownList>& list, bool create);

    void XML_Save(pugi::xml_node parent, const QString& elementName) const;
    void DebugPrint() const;

private:
    KeyedCollection<clsDropdownList> m_Lists;
};

} // namespace sorvala
