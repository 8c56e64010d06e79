/*
 * Keeps one group per equation name, looked up by the key "EQN_" plus the name, each group holding
 * cells of files sorted by two grouping texts. Files come in through AddDataFileList or
 * AddDataFile, both of which go through FileInCell to make missing groups and cells. Removal runs
 * from here into each group, and a group that empties calls back into RemoveEquationGroup while
 * the walk is under way. EquationGroupValue reads the statistics of one existing cell without
 * making anything.
 */
#include "datafile/clsEqnGroups.h"

#include "platform/modBrintelDebugLogger.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsEqn.h"
#include "datafile/clsEqnGroup.h"
#include "datafile/clsEqnGroupValue.h"

#include <QHash>
#include <QPair>

#include <vector>

namespace sorvala {

namespace {

QString GroupKey(const QString& name)
{
    return QStringLiteral("EQN_") + name;
}

} // namespace

clsEqnGroups::~clsEqnGroups() = default;

void clsEqnGroups::Destroy()
{
    for (const auto& group : m_Groups)
        group->Destroy();
}

// Each group lets go of its cells' files before the collection drops the groups.
void clsEqnGroups::Master_ClearSession()
{
    for (const auto& group : m_Groups)
        group->Master_ClearSession();
    m_Groups.Clear();
}

bool clsEqnGroups::ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files)
{
    // A group that empties removes itself from the collection: walk a copy.
    std::vector<std::shared_ptr<clsEqnGroup>> groups(m_Groups.begin(), m_Groups.end());
    bool changed = false;
    // Every group is visited with no early stop, because each must drop its removed files even
    // after another has reported a change.
    for (const auto& group : groups) {
        if (group->ProcessDataFilesRemoved(files))
            changed = true;
    }
    return changed;
}

void clsEqnGroups::AddDataFileList(const KeyedCollection<clsDataFile>& files, qint32 codeA, qint32 codeB,
                                   const QString& textA, const QString& textB)
{
    // Grouping texts and names repeat from file to file: the cell once found
    // for exactly these texts and this name is taken again, which is the cell
    // the case-blind keyed lookup would find. Nothing is removed meanwhile.
    QHash<QPair<QString, QString>, QHash<QString, clsEqnGroupValue*>> cellsByTexts;
    for (const auto& file : files) {
        if (!file)
            continue;
        // The grouping texts are the file's: the same for all its equations.
        bool grouped = false;
        bool inError = false;
        qint32 kind = 0;
        QString subA;
        QString subB;
        // Only subA and subB are used here. The other outputs are scratch values shared by both
        // calls.
        file->DFVariable_Idx(codeA, textA, grouped, kind, inError, 0, subA);
        file->DFVariable_Idx(codeB, textB, grouped, kind, inError, 0, subB);
        QHash<QString, clsEqnGroupValue*>& cells = cellsByTexts[qMakePair(subA, subB)];
        for (const auto& equation : file->EquationList()) {
            const QString name = equation->EquName_Current();
            // A reference into the hash: a new null entry is filled with the cell FileInCell
            // answers, so later files with these texts and this name find it.
            clsEqnGroupValue*& cell = cells[name];
            if (cell)
                cell->AddDataFile(file);
            else
                cell = &FileInCell(name, equation->Units(), subA, subB, file);
        }
    }
}

clsEqnGroupValue& clsEqnGroups::FileInCell(const QString& name, const QString& units, const QString& textA,
                                           const QString& textB, const std::shared_ptr<clsDataFile>& file)
{
    // Units are used only when the group is made; an existing group keeps its own.
    const QString key = GroupKey(name);
    auto group = m_Groups.Item(key);
    if (!group) {
        group = std::make_shared<clsEqnGroup>();
        group->Init(this);
        group->EquName(name);
        group->EquUnits(units);
        m_Groups.Add(group, key);
    }
    const auto cell = group->GetGroupValue(textA, textB, true);
    cell->AddDataFile(file);
    return *cell;
}

bool clsEqnGroups::AddDataFile(const QString& name, const QString& units, const QString& textA, const QString& textB,
                               const std::shared_ptr<clsDataFile>& file)
{
    FileInCell(name, units, textA, textB, file);
    return false;
}

bool clsEqnGroups::EquationGroupValue(const QString& name, const QString& textA, const QString& textB, float& average,
                                      float& standardDeviation, float& cvPercent, qint32& count, QString& text,
                                      QString& units)
{
    const auto group = m_Groups.Item(GroupKey(name));
    // The keyed lookup may find a group whose name differs in letter case; the exact compare turns
    // that away, and the outputs stay untouched.
    if (!group || group->EquName() != name)
        return false;
    const auto cell = group->GetGroupValue(textA, textB, false);
    if (!cell)
        return false;
    // Series 0 is passed, so a grouped equation counts as having no value in any file.
    return cell->result(average, standardDeviation, cvPercent, count, text, units, 0);
}

void clsEqnGroups::RemoveEquationGroup(const clsEqnGroup* group)
{
    // Positions count from 1, as Group's index + 1 shows, so only a found group is removed; an
    // unknown group changes nothing.
    if (const qint32 at = m_Groups.IndexOf(group); at > 0)
        m_Groups.Remove(at);
}

qint32 clsEqnGroups::MaxGroupValues() const
{
    qint32 most = 0;
    for (const auto& group : m_Groups)
        most = std::max(most, group->GroupValueCount());
    return most;
}

std::shared_ptr<clsEqnGroup> clsEqnGroups::Group(qint32 index) const
{
    return m_Groups.Item(index + 1);
}

void clsEqnGroups::DebugPrint() const
{
    // Skips building every line when the log is off.
    if (!DebugLogActive())
        return;
    DebugLog(QStringLiteral("clsEqnGroups: ") + QString::number(GroupCount()) + QStringLiteral(" groups"));
    for (const auto& group : m_Groups) {
        DebugLog(QStringLiteral("  ") + group->EquNameAndUnits() + QStringLiteral(": ")
                 + QString::number(group->GroupValueCount()) + QStringLiteral(" cells"));
        for (qint32 i = 0; i < group->GroupValueCount(); ++i) {
            const auto cell = group->GroupValue(i);
            DebugLog(QStringLiteral("    [") + cell->SubAStr() + QStringLiteral("] [") + cell->SubBStr()
                     + QStringLiteral("] ") + QString::number(cell->DataFileCount()) + QStringLiteral(" files"));
        }
    }
}

} // namespace sorvala
