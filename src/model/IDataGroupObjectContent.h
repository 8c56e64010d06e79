#pragma once
#include "foundation/KeyedCollection.h"

#include <QString>
#include <pugixml.hpp>

namespace sorvala {

class clsDataFile;

// What a data-group object asks of the thing it wraps (a graph, and later the
// table, report, raw-data and index-list objects): every wrapped class
// implements it, so the wrapper reaches each through one interface.
class IDataGroupObjectContent {
public:
    virtual ~IDataGroupObjectContent() = default;

    // The caption of the object's tab.
    virtual QString TabCaption() const = 0;
    // The removed data files leave the object; true when it changed.
    virtual bool ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files) = 0;
    // Session clear: the object breaks its links and lets go of what it holds.
    virtual void Master_ClearSession() = 0;

    // --- clearing, keys and the session element
    // Prepares the object for release: its working links go, its content empties.
    virtual void Clear() = 0;
    // A key pressed while the object is shown; true when something was deleted.
    virtual bool HandleKeyDown(qint32 keyCode, qint32 shift) = 0;
    // Appends the object's element under the parent and returns it.
    virtual pugi::xml_node XML_Save(pugi::xml_node parent, const QString& name) const = 0;
    // Rebuilds the object from its element; failures add lines to errorText.
    virtual bool XML_Load(pugi::xml_node node, const QString& name, QString& errorText) = 0;
};

} // namespace sorvala
