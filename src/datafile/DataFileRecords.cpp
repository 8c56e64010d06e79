/*
 * Keeps the header user-variable slots as a packed list. The count stops at the first blank name,
 * and a removal shifts the later slots up and blanks the last one, so the filled slots stay
 * together at the front.
 */
#include "datafile/DataFileRecords.h"

#include "datafile/modDataFileFormat.h"

namespace sorvala {

qint32 DataFileHeader::DFUserVariable_Count() const
{
    for (qint32 i = 0; i < kUserVariableSlots; ++i) {
        // A name made only of blanks counts as empty. If slot 2 is blank the count is 2, even when
        // slot 4 holds a name.
        if (TrimBlanks(UserVarName[static_cast<size_t>(i)]).isEmpty())
            return i;
    }
    return kUserVariableSlots;
}

void DataFileHeader::DFUserVariable_Remove(qint32 index)
{
    if (index < 0 || index >= kUserVariableSlots)
        return;
    for (qint32 i = index; i + 1 < kUserVariableSlots; ++i) {
        const auto to = static_cast<size_t>(i);
        UserVarName[to] = UserVarName[to + 1];
        UserVarUnits[to] = UserVarUnits[to + 1];
        UserVarValue[to] = UserVarValue[to + 1];
    }
    constexpr auto last = static_cast<size_t>(kUserVariableSlots - 1);
    UserVarName[last] = PadText(QString(), DataFileWidth::UserVarName);
    UserVarUnits[last] = PadText(QString(), DataFileWidth::UserVarUnits);
    UserVarValue[last] = PadText(QString(), DataFileWidth::UserVarValue);
}

} // namespace sorvala
