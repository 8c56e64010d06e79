#pragma once
#include "foundation/KeyedCollection.h"
#include "platform/LiveObjectCounter.h"

#include <QString>
#include <memory>

namespace sorvala {

class clsDataFile;
class clsEqnGroupValue;
class clsEqnGroups;

// The equations of one shown name over all files, sorted into cells by the
// files' two grouping texts. Cells are kept in the order they were made and
// found by their case-blind key "SUBA_<text A>_SUBB_<text B>".
class clsEqnGroup : public LiveCounted<clsEqnGroup>
{
public:
    static constexpr const char* ClassName = "clsEqnGroup";

    clsEqnGroup() = default;
    ~clsEqnGroup();
    clsEqnGroup(const clsEqnGroup&) = delete;
    clsEqnGroup& operator=(const clsEqnGroup&) = delete;

    void Destroy();
    void Master_ClearSession();
    // Takes the removed files out of every cell (last cell first); a cell left
    // without files goes at once, and a group left without cells asks its owner
    // to remove it. True when any cell lost a file.
    bool ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files);
    void Init(clsEqnGroups* owner) { m_Owner = owner; }

    QString EquName() const { return m_EquName; }
    void EquName(const QString& value) { m_EquName = value; }
    QString EquUnits() const { return m_EquUnits; }
    void EquUnits(const QString& value) { m_EquUnits = value; }
    QString EquNameAndUnits() const;

    // The cell of the two texts; with create a missing one is made with the
    // group's name and units, otherwise null.
    std::shared_ptr<clsEqnGroupValue> GetGroupValue(const QString& textA, const QString& textB, bool create);
    qint32 GroupValueCount() const { return m_Cells.Count(); }
    // The cell at a 0-based position; std::out_of_range outside.
    std::shared_ptr<clsEqnGroupValue> GroupValue(qint32 index) const;

private:
    clsEqnGroups* m_Owner = nullptr; // not owned
    QString m_EquName;
    QString m_EquUnits;
    KeyedCollection<clsEqnGroupValue> m_Cells;
};

} // namespace sorvala
