#pragma once
#include "foundation/KeyedCollection.h"

#include <QString>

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
};

} // namespace sorvala
