#pragma once
#include "foundation/KeyedCollection.h"
#include "platform/LiveObjectCounter.h"

#include <QString>
#include <memory>

namespace sorvala {

class clsDataFile;
class clsEqnGroup;
class clsEqnGroupValue;

// The equation groups of the index overview: for every shown equation name
// over the session's files one group, whose cells gather the files by two
// grouping texts (file variables such as material and vessel). Groups are kept
// in the order they were made and found by their case-blind key "EQN_<name>".
class clsEqnGroups : public LiveCounted<clsEqnGroups>
{
public:
    static constexpr const char* ClassName = "clsEqnGroups";

    clsEqnGroups() = default;
    ~clsEqnGroups();
    clsEqnGroups(const clsEqnGroups&) = delete;
    clsEqnGroups& operator=(const clsEqnGroups&) = delete;

    void Destroy();
    // Lets go of every group.
    void Master_ClearSession();
    // True when any group lost a file; empty cells and groups go.
    bool ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files);
    // Every equation of every file, in order, under its shown name and units,
    // with the texts of the file variables codeA and codeB as grouping texts.
    void AddDataFileList(const KeyedCollection<clsDataFile>& files, qint32 codeA, qint32 codeB, const QString& textA,
                         const QString& textB);
    // Files the file under the name in the cell of the two texts, making the
    // group and the cell when missing (a group keeps the units it was made
    // with). Always false.
    bool AddDataFile(const QString& name, const QString& units, const QString& textA, const QString& textB,
                     const std::shared_ptr<clsDataFile>& file);
    // The statistics of an existing cell (see clsEqnGroupValue::result) of the
    // group named exactly `name`; false, changing nothing, when there is none.
    bool EquationGroupValue(const QString& name, const QString& textA, const QString& textB, float& average,
                            float& standardDeviation, float& cvPercent, qint32& count, QString& text,
                            QString& units);
    qint32 GroupCount() const { return m_Groups.Count(); }
    void RemoveEquationGroup(const clsEqnGroup* group);
    // The largest number of cells of any group; 0 without groups.
    qint32 MaxGroupValues() const;
    // The group at a 0-based position; std::out_of_range outside.
    std::shared_ptr<clsEqnGroup> Group(qint32 index) const;
    // Writes the groups and their cells to the debug log.
    void DebugPrint() const;

private:
    // Files the file and answers the cell it is in.
    clsEqnGroupValue& FileInCell(const QString& name, const QString& units, const QString& textA, const QString& textB,
                                 const std::shared_ptr<clsDataFile>& file);

    KeyedCollection<clsEqnGroup> m_Groups;
};

} // namespace sorvala
