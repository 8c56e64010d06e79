#include "datafile/clsEqnGroup.h"

#include "datafile/clsDataFile.h"
#include "foundation/modTitleWithUnits.h"
#include "datafile/clsEqnGroupValue.h"
#include "datafile/clsEqnGroups.h"

#include <QSet>

namespace sorvala {

namespace {

QString CellKey(const QString& textA, const QString& textB)
{
    return QStringLiteral("SUBA_") + textA + QStringLiteral("_SUBB_") + textB;
}

} // namespace

clsEqnGroup::~clsEqnGroup() = default;

void clsEqnGroup::Destroy()
{
    for (const auto& cell : m_Cells)
        cell->Destroy();
}

void clsEqnGroup::Master_ClearSession()
{
    for (const auto& cell : m_Cells)
        cell->Master_ClearSession();
}

QString clsEqnGroup::EquNameAndUnits() const
{
    return TitleWithUnits(m_EquName, m_EquUnits);
}

std::shared_ptr<clsEqnGroupValue> clsEqnGroup::GetGroupValue(const QString& textA, const QString& textB, bool create)
{
    const QString key = CellKey(textA, textB);
    if (auto cell = m_Cells.Item(key))
        return cell;
    if (!create)
        return nullptr;
    auto cell = std::make_shared<clsEqnGroupValue>();
    cell->EquName(m_EquName);
    cell->EquUnits(m_EquUnits);
    cell->SubAStr(textA);
    cell->SubBStr(textB);
    m_Cells.Add(cell, key);
    return cell;
}

std::shared_ptr<clsEqnGroupValue> clsEqnGroup::GroupValue(qint32 index) const
{
    return m_Cells.Item(index + 1);
}

bool clsEqnGroup::ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files)
{
    // One set of the removed files, and one pass over each cell's files: a cell
    // may hold every file of the session, and removing them one by one walked
    // its list once per removed file.
    QSet<const clsDataFile*> removed;
    removed.reserve(files.Count());
    for (const auto& file : files)
        removed.insert(file.get());
    bool changed = false;
    for (qint32 i = m_Cells.Count(); i >= 1; --i) {
        const auto cell = m_Cells.Item(i);
        if (cell->RemoveDataFiles(removed) == 0)
            continue;
        changed = true;
        if (cell->DataFileCount() == 0)
            m_Cells.Remove(i);
    }
    // The owner may let go of this group here: nothing of it is used after.
    if (m_Cells.Count() == 0 && m_Owner)
        m_Owner->RemoveEquationGroup(this);
    return changed;
}

} // namespace sorvala
