/*
 * Holds a list of data points and keeps the master list's points in step with the session's files.
 * The master list makes one point per step and per equation of each added file, destroys points
 * whose files are removed, and hooks each file's equation list so later equations get points at
 * once; other lists hold references to master points. Searches go through hashes of first
 * positions that are rebuilt when clsDataPoint::BindingRevision moves or a hit no longer matches.
 * Saving numbers the master points, and references load back by "UID" or "Idx", resolved only
 * against points of the current load between SessionLoad_Begin and SessionLoad_End. The last part
 * fills program trees with step or equation points.
 */
#include "model/clsDataPointList.h"

#include "settings/ISessionServices.h"
#include "platform/modBrintelDebugLogger.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileEquations.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataSet.h"
#include "foundation/MlStringModule.h"
#include "foundation/modXML.h"
#include "model/clsDataPoint.h"
#include "datafile/clsEqn.h"

#include <array>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace sorvala {

namespace {

// Same line ending as the points' own error lines, so one errorText reads as one list.
void AppendListErrorLine(QString& errorText, const QString& line)
{
    errorText += line + QStringLiteral("\r\n");
}

// The earliest position wins: a later duplicate never replaces it, so a search answers the first
// match in list order.
template <class Key>
void InsertFirst(QHash<Key, qint32>& table, const Key& key, qint32 position)
{
    if (!table.contains(key))
        table.insert(key, position);
}

// "DP_" and the position in six digits at least ("DP_000042").
std::array<char, 24> PointElementName(qint32 position)
{
    // Zero-filled, so the name ends in a NUL wherever the digits stop; "DP_" plus at most 11
    // characters of digits and sign fits easily in 24.
    std::array<char, 24> name{};
    char digits[12];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, position);
    // If the conversion fails the length is 0, and the name becomes "DP_000000".
    const qsizetype length = ec == std::errc() ? end - digits : 0;
    char* out = name.data();
    *out++ = 'D';
    *out++ = 'P';
    *out++ = '_';
    // Position 42 has 2 digits and gets four zeros ("DP_000042"); 1234567 has 7 and gets none.
    for (qsizetype pad = length; pad < 6; ++pad)
        *out++ = '0';
    std::memcpy(out, digits, static_cast<size_t>(length));
    return name;
}

// The first file of a saved number wins, as in InsertFirst.
void InsertFirstFile(QHash<qint32, clsDataFile*>& table, qint32 index, clsDataFile* file)
{
    if (!table.contains(index))
        table.insert(index, file);
}

} // namespace

clsDataPointList::clsDataPointList() = default;

clsDataPointList::~clsDataPointList()
{
    // Goes through Destroy so that every equation hook, which captures this list, is cleared
    // before the list is gone.
    Destroy();
}

void clsDataPointList::Destroy()
{
    // Points are only dropped here, not told to let go: the master list's steps and equations stay
    // bound.
    ReleaseEquationHooks();
    m_Points.clear();
    Changed();
}

void clsDataPointList::Master_ClearSession()
{
    // Each point lets go of its step or equation before the list drops it.
    ReleaseEquationHooks();
    for (const PointPtr& point : m_Points)
        point->Master_ClearSession();
    m_Points.clear();
    Changed();
}

// Drops every point whose step is one of the removed files' steps, or whose equation's file is a
// removed file, and returns whether any went. The master list also destroys each dropped point
// (other lists' copies then read as LetGo) and releases the removed files' hooks.
bool clsDataPointList::ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files)
{
    // One pass over the list against the removed files' steps and files, so
    // removing half of a large session is not points x steps of work.
    QSet<const clsDataSet*> steps;
    QSet<const clsDataFile*> removedFiles;
    for (const auto& file : files) {
        if (!file)
            continue;
        removedFiles.insert(file.get());
        for (const auto& step : file->DSList())
            steps.insert(step.get());
    }
    // Empty input, or only null entries: nothing changes and no hook is released.
    if (removedFiles.isEmpty())
        return false;

    // In place: the points that stay are not copied, which in a large
    // session's master list is most of the work.
    bool removed = false;
    m_Points.removeIf([&](const PointPtr& point) {
        bool drop = false;
        // A user value (kind 2) is never dropped here, nor a step point without a step.
        if (point->DataPointValueType() == clsDataPoint::KindDataSet) {
            const clsDataSet* step = point->DataSetObject();
            drop = step && steps.contains(step);
        } else if (point->DataPointValueType() == clsDataPoint::KindEquation) {
            const clsEqn* equation = point->EquationObject();
            // An equation without a file is kept.
            drop = equation && equation->DataFile() && removedFiles.contains(equation->DataFile());
        }
        if (!drop)
            return false;
        removed = true;
        // Only the master list lets go of a point's step or equation; any other list just removes
        // its reference, since the master still holds the point.
        if (m_IsMaster)
            point->Destroy();
        return true;
    });
    // Hooks are released by file UID even when none of that file's points were in this list; a
    // file this list never hooked is ignored.
    if (m_IsMaster) {
        for (const auto& file : files) {
            if (file)
                ReleaseEquationHook(file->UID());
        }
    }
    if (removed)
        Changed();
    return removed;
}

bool clsDataPointList::RemoveEquationPoints(const QSet<const clsEqn*>& equations)
{
    if (equations.isEmpty())
        return false;
    // Same in-place removal for equations given by identity; the master list again destroys each
    // point it drops.
    const qsizetype removed = m_Points.removeIf([&](const PointPtr& point) {
        if (point->DataPointValueType() != clsDataPoint::KindEquation
            || !equations.contains(point->EquationObject()))
            return false;
        if (m_IsMaster)
            point->Destroy();
        return true;
    });
    if (removed > 0)
        Changed();
    return removed > 0;
}

void clsDataPointList::DebugPrint_DataFiles(QString& indent) const
{
    // Lists each file once, in the order of its first point.
    if (!DebugLogActive())
        return;
    QSet<const clsDataFile*> seen;
    for (const PointPtr& point : m_Points) {
        const clsDataFile* file = point->DataFile();
        if (!file || seen.contains(file))
            continue;
        seen.insert(file);
        DebugLog(indent + QStringLiteral("DataFile: ") + file->DFNameFull());
    }
}

std::shared_ptr<clsDataFileList> clsDataPointList::DataFileList() const
{
    return Services().DataFileList();
}

// No uniqueness check. When the lookups are current the new position is added, first-wins, so an
// earlier duplicate keeps its entry; when they are stale nothing is added and the next search
// rebuilds them.
void clsDataPointList::AppendPoint(const PointPtr& point)
{
    m_Points.append(point);
    if (LookupsCurrent()) {
        // Keep the hashes current while points are appended (imports, loads).
        const qint32 position = count() - 1;
        if (const clsDataSet* step = point->DataSetObject())
            InsertFirst<const clsDataSet*>(m_Lookup.ByDataSet, step, position);
        if (const clsEqn* equation = point->EquationObject())
            InsertFirst<const clsEqn*>(m_Lookup.ByEquation, equation, position);
        // Points made at import all have UIDXML 0, so the hash keeps only the first of them under
        // key 0.
        InsertFirst<qint32>(m_Lookup.ByUIDXML, point->UIDXML(), position);
        InsertFirst<const clsDataPoint*>(m_Lookup.ByPoint, point.get(), position);
    }
}

void clsDataPointList::Add(const PointPtr& point, bool unique)
{
    // A null point is ignored; with unique set, a point already in the list (same object) is not
    // added twice.
    if (!point)
        return;
    if (unique && ContainsDataPoint(point.get()))
        return;
    AppendPoint(point);
}

bool clsDataPointList::LookupsCurrent() const
{
    // The revision is shared by all points, so a kind, step or equation change on any point makes
    // every list's lookups stale.
    return m_Lookup.Valid && m_Lookup.Revision == clsDataPoint::BindingRevision();
}

const clsDataPointList::Lookup& clsDataPointList::Lookups() const
{
    // Rebuilt from a const method: m_Lookup is replaced whole and filled in one pass over the
    // list.
    if (!LookupsCurrent()) {
        m_Lookup = Lookup();
        // The revision is taken before the pass; a binding change during it would leave the tables
        // marked stale.
        m_Lookup.Revision = clsDataPoint::BindingRevision();
        m_Lookup.ByDataSet.reserve(m_Points.size());
        m_Lookup.ByUIDXML.reserve(m_Points.size());
        m_Lookup.ByPoint.reserve(m_Points.size());
        for (qint32 i = 0; i < count(); ++i) {
            const PointPtr& point = m_Points[i];
            if (const clsDataSet* step = point->DataSetObject())
                InsertFirst<const clsDataSet*>(m_Lookup.ByDataSet, step, i);
            if (const clsEqn* equation = point->EquationObject())
                InsertFirst<const clsEqn*>(m_Lookup.ByEquation, equation, i);
            InsertFirst<qint32>(m_Lookup.ByUIDXML, point->UIDXML(), i);
            InsertFirst<const clsDataPoint*>(m_Lookup.ByPoint, point.get(), i);
        }
        m_Lookup.Valid = true;
    }
    return m_Lookup;
}

template <class Key, class Match>
clsDataPointList::PointPtr clsDataPointList::FindIndexed(const QHash<Key, qint32> Lookup::*table, const Key& key,
                                                         Match match) const
{
    // The hashes hold first positions; a hit is checked against the point all
    // the same, and a mismatch makes them be built again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A miss in the hash is final; only a hit that fails the check leads to a second try on
        // rebuilt tables. Example: after Remove(0) the hash still maps step S to 5 while S now
        // stands at 4; the check fails, the rebuild maps S to 4, and the second try finds it.
        const auto& hash = Lookups().*table;
        const auto it = hash.constFind(key);
        if (it == hash.cend())
            return nullptr;
        const qint32 position = it.value();
        // The position can lie past the end when the hashes were built before points were dropped.
        if (position < count() && match(*m_Points[position]))
            return m_Points[position];
        m_Lookup.Valid = false;
    }
    return nullptr;
}

bool clsDataPointList::FindDataPoint_FromDataSet(const clsDataSet* dataSet, PointPtr& point) const
{
    // Only a kind 0 point bound to this step matches; a null step finds nothing.
    point = dataSet ? FindIndexed<const clsDataSet*>(&Lookup::ByDataSet, dataSet,
                                                     [dataSet](const clsDataPoint& p) {
                                                         return p.DataPointValueType() == clsDataPoint::KindDataSet
                                                                && p.DataSetObject() == dataSet;
                                                     })
                    : nullptr;
    return point != nullptr;
}

bool clsDataPointList::FindDataPoint_FromEquation(const clsEqn* equation, PointPtr& point) const
{
    // Only a kind 1 point bound to this equation matches; a null equation finds nothing.
    point = equation ? FindIndexed<const clsEqn*>(&Lookup::ByEquation, equation,
                                                  [equation](const clsDataPoint& p) {
                                                      return p.DataPointValueType() == clsDataPoint::KindEquation
                                                             && p.EquationObject() == equation;
                                                  })
                     : nullptr;
    return point != nullptr;
}

clsDataPointList::PointPtr clsDataPointList::DataPointsList_UID_XML(qint32 value) const
{
    // A value of 0 would find the first point made at import, since all of them carry 0; the list
    // load never asks for 0.
    return FindIndexed<qint32>(&Lookup::ByUIDXML, value, [value](const clsDataPoint& p) { return p.UIDXML() == value; });
}

bool clsDataPointList::ContainsDataPoint(const clsDataPoint* point) const
{
    if (!point)
        return false;
    // Membership by object identity, through the ByPoint hash.
    return FindIndexed<const clsDataPoint*>(&Lookup::ByPoint, point,
                                            [point](const clsDataPoint& p) { return &p == point; })
           != nullptr;
}

void clsDataPointList::Remove(qint32 position)
{
    // Positions run from 0 to count()-1; anything else throws std::out_of_range.
    if (position < 0 || position >= count())
        throw std::out_of_range("clsDataPointList::Remove: position outside the list");
    m_Points.removeAt(position);
    Changed();
}

void clsDataPointList::Clear()
{
    m_Points.clear();
    Changed();
}

clsDataPointList::PointPtr clsDataPointList::Item(qint32 position) const
{
    if (position < 0 || position >= count())
        throw std::out_of_range("clsDataPointList::Item: position outside the list");
    return m_Points[position];
}

void clsDataPointList::Clone(const clsDataPointList& source)
{
    // Both lists then hold the same point objects, so edit flags set through one show in the
    // other.
    m_Points = source.m_Points;
    Changed();
}

void clsDataPointList::Master_ProcessDataFilesAdded(const KeyedCollection<clsDataFile>& files,
                                                    KeyedCollection<clsDataPoint>& newPoints)
{
    // Each file adds a point for every step and equation it has that has no master point yet; each
    // new point goes both into this list and into newPoints, for the caller to use.
    for (const auto& file : files) {
        if (!file)
            continue;
        for (const auto& step : file->DSList())
            AddDataSetPoint(step, newPoints);
        // Equations the import made (stored and derived results) are in the list
        // by now; the hook gives later ones their points as they are made.
        for (const auto& equation : file->EquationList())
            Master_AddEquation(equation, newPoints);
        // Only the master list hooks the file, although equation points are added whatever the
        // list.
        if (m_IsMaster)
            InstallEquationHook(*file);
    }
}

void clsDataPointList::AddDataSetPoint(const std::shared_ptr<clsDataSet>& dataSet,
                                       KeyedCollection<clsDataPoint>& newPoints)
{
    // InGlobal marks a step that already has its master point, so calling again with the same
    // files adds nothing.
    if (!dataSet || dataSet->InGlobal())
        return;
    auto point = std::make_shared<clsDataPoint>();
    // Setting the step, then the kind, raises the binding revision twice, so AppendPoint finds the
    // lookups stale and the next search rebuilds them.
    point->DataSet(dataSet);
    point->DataPointValueType(clsDataPoint::KindDataSet);
    AppendPoint(point);
    newPoints.Add(point);
    // The flag is set only once the point is in the list and in newPoints.
    dataSet->InGlobal(true);
}

void clsDataPointList::Master_AddEquation(const std::shared_ptr<clsEqn>& equation,
                                          KeyedCollection<clsDataPoint>& newPoints)
{
    if (!equation || equation->InGlobal())
        return;
    auto point = std::make_shared<clsDataPoint>();
    point->Equation(equation);
    point->DataPointValueType(clsDataPoint::KindEquation);
    AppendPoint(point);
    newPoints.Add(point);
    equation->InGlobal(true);
}

void clsDataPointList::InstallEquationHook(clsDataFile& file)
{
    // The file's UID is recorded so the hook can be released later by UID alone.
    m_HookedFiles.insert(file.UID());
    // The callback captures this list; while m_Loading is set it adds nothing.
    file.Equations().MasterAddEquation([this](const std::shared_ptr<clsEqn>& equation) {
        if (m_Loading)
            return;
        // Nobody files these points into groups here: the caller that made the
        // equation does that.
        KeyedCollection<clsDataPoint> unused;
        Master_AddEquation(equation, unused);
    });
}

void clsDataPointList::ReleaseEquationHook(qint32 fileUID)
{
    // Only a file this list hooked is released.
    if (!m_HookedFiles.remove(fileUID))
        return;
    // The file is found again by its object id and may already be gone, in which case only the
    // record is dropped; an empty callback clears the hook.
    if (clsDataFile* file = clsDataFile::FromObjectId(fileUID))
        file->Equations().MasterAddEquation({});
}

void clsDataPointList::ReleaseEquationHooks()
{
    // A copy, since ReleaseEquationHook removes entries from m_HookedFiles during the loop.
    const QSet<qint32> hooked = m_HookedFiles;
    for (qint32 uid : hooked)
        ReleaseEquationHook(uid);
}

KeyedCollection<clsDataPoint> clsDataPointList::DataPointsList_Program(const QString& programName) const
{
    KeyedCollection<clsDataPoint> points;
    // The program name matches without regard to case; only step points with a file count.
    const QString wanted = programName.toLower();
    for (const PointPtr& point : m_Points) {
        if (point->DataPointValueType() != clsDataPoint::KindDataSet)
            continue;
        const clsDataFile* file = point->DataFile();
        if (file && file->ProgramName().toLower() == wanted)
            points.Add(point);
    }
    return points;
}

void clsDataPointList::SetEditFlags(bool value)
{
    // Both flags are set alike, so RePopulateFromSelected sees no change until one of them is
    // edited.
    for (const PointPtr& point : m_Points) {
        point->EditSelected(value);
        point->EditSelectedOriginal(value);
    }
}

bool clsDataPointList::RePopulateFromSelected(const clsDataPointList& source, bool onlyAutoImport)
{
    // A copy: the source may be this list.
    const QList<PointPtr> from = source.m_Points;
    // The copy keeps the points alive and the loop safe when source is this list.
    m_Points.clear();
    Changed();
    bool changed = false;
    for (const PointPtr& point : from) {
        // With onlyAutoImport, a step that is not auto-imported is deselected first, which alone
        // can make the result true.
        if (onlyAutoImport && point->DataPointValueType() == clsDataPoint::KindDataSet && point->DataSet()
            && !point->DataSet()->AutoImport())
            point->EditSelected(false);
        // True when any point's selection differs from its original; the list keeps the source's
        // order among selected points.
        if (point->EditSelected() != point->EditSelectedOriginal())
            changed = true;
        if (point->EditSelected())
            AppendPoint(point);
    }
    return changed;
}

bool clsDataPointList::ContainsNonAutoImported() const
{
    for (const PointPtr& point : m_Points) {
        // Only selected step points count; equations and user values never do.
        if (point->EditSelected() && point->DataPointValueType() == clsDataPoint::KindDataSet && point->DataSet()
            && !point->DataSet()->AutoImport())
            return true;
    }
    return false;
}

void clsDataPointList::DebugPrint() const
{
    if (!DebugLogActive())
        return;
    // One header line with the count, then one line per point with its position, UID and kind.
    DebugLog(QStringLiteral("clsDataPointList: ") + QString::number(count()) + QStringLiteral(" points")
             + (m_IsMaster ? QStringLiteral(" (master)") : QString()));
    for (qint32 i = 0; i < count(); ++i) {
        const PointPtr& point = m_Points[i];
        DebugLog(QStringLiteral("  ") + QString::number(i) + QStringLiteral("  UID ") + QString::number(point->UID())
                 + QStringLiteral("  ") + point->DataPointValueTypeText());
    }
}

void clsDataPointList::DebugPrintEdit() const
{
    if (!DebugLogActive())
        return;
    for (qint32 i = 0; i < count(); ++i) {
        const PointPtr& point = m_Points[i];
        // One line per point with its selection now and as it was at the start of the edit.
        DebugLog(QStringLiteral("  ") + QString::number(i) + QStringLiteral("  UID ") + QString::number(point->UID())
                 + QStringLiteral("  selected ") + XmlBoolText(point->EditSelected()) + QStringLiteral(" (was ")
                 + XmlBoolText(point->EditSelectedOriginal()) + QStringLiteral(")"));
    }
}

bool clsDataPointList::XML_Save(pugi::xml_node parent, const QString& name, bool master)
{
    // Writes the list as one element: a master list writes full points, any other list references.
    pugi::xml_node element = XmlAddObjectElement(parent, name, QStringLiteral("DataPointList"));
    // Another list may still hold a point the master list let go (an equation
    // that left its file with a closed group's results) until it gathers its
    // points again. Such a point stands for nothing: every reader passes over
    // it, and a reference to it would name no point of the saved session, so
    // it is not written. The master list numbers and writes all it holds.
    qint32 written = 0;
    for (const PointPtr& point : m_Points) {
        if (!master && point->LetGo())
            continue;
        // The master list renumbers each point to its written position. References written by
        // other lists carry these Index values, so they match the saved master positions only when
        // the master list is saved before them.
        if (master)
            point->Index(written);
        pugi::xml_node node;
        // Element names count the written points, not the list positions, so they run without
        // gaps.
        point->XML_Save(element, PointElementName(written).data(), master, node);
        ++written;
    }
    // Attributes stand apart from the children: the count follows the points.
    XmlAddAttribute(element, QStringLiteral("Count"), written);
    return true;
}

bool clsDataPointList::XML_Load(pugi::xml_node element, const QString& /*name*/, QString& errorText)
{
    qint32 itemCount = 0;
    const pugi::xml_attribute countAttribute = element.attribute("Count");
    // A missing Count fails the whole load before any point is read.
    if (!countAttribute) {
        AppendListErrorLine(errorText,
                        QStringLiteral("clsDataPointList.XML_Load: 'Count' Attribute of the RootNode was not found"));
        return false;
    }
    clsDataPoint::AttributeNumber(countAttribute, itemCount);

    if (m_IsMaster) {
        // The points already in the session stay: a session may be loaded into
        // one that holds files.
        // The files by saved number, looked up once for the whole list: during a
        // session load only the files that load brought in, else the session's
        // files (the first of a number, as the file list's own lookup answers).
        QHash<qint32, clsDataFile*> filesByIndex;
        const auto files = Services().DataFileList();
        // During a session load only the files that load brought in are looked up; otherwise every
        // session file by its saved Index, the first of a number winning.
        if (files->SessionLoad_Active()) {
            filesByIndex = files->SessionLoad_Files();
        } else {
            for (const auto& file : files->FileCollection())
                InsertFirstFile(filesByIndex, static_cast<qint32>(file->Index()), file.get());
        }
        // The scoped tables are cleared even outside a session load, where they then stay empty.
        m_SessionLoadPoints.clear();
        m_SessionLoadByUID.clear();

        // While set, the hooks of files already in the session add no equation points.
        m_Loading = true;
        bool ok = true;
        qint32 i = 0;
        // A "Count" beyond the children ends at the last child.
        for (pugi::xml_node child = element.first_child(); child && i < itemCount; child = child.next_sibling(), ++i) {
            auto point = std::make_shared<clsDataPoint>();
            // The element name is not read back: children count by position.
            if (!point->XML_Load(child, QString(), true, errorText, &filesByIndex)) {
                AppendListErrorLine(errorText, QStringLiteral("clsDataPointList.XML_Load: Data Point not Loaded"));
                ok = false;
                break;
            }
            // The position follows the points already held: loaded into a session of 10 points,
            // the first loaded point gets Index 10.
            point->Index(count());
            AppendPoint(point);
            // Only during a session load are the new points recorded, in load order and by saved
            // UID (first wins, 0 skipped), as weak references for the reference lists that load
            // next.
            if (m_SessionLoadActive) {
                m_SessionLoadPoints.append(point);
                if (point->UIDXML() != 0 && !m_SessionLoadByUID.contains(point->UIDXML()))
                    m_SessionLoadByUID.insert(point->UIDXML(), point);
            }
        }
        m_Loading = false;
        // Equations that the user or an analysis adds later get their points at
        // once, as for files imported in this session.
        for (const auto& file : files->FileCollection())
            InstallEquationHook(*file);
        return ok;
    }

    // Any other list is emptied and then filled with master points named by its children.
    m_Points.clear();
    Changed();
    const auto master = Services().DataPointList();
    // During a session load the references name the points that load made only.
    const bool scoped = master->m_SessionLoadActive;
    qint32 i = 0;
    for (pugi::xml_node child = element.first_child(); child && i < itemCount; child = child.next_sibling(), ++i) {
        PointPtr point;
        // "UID" is tried before "Idx": a child whose UID names no point is not tried by position.
        if (const pugi::xml_attribute uidAttribute = child.attribute("UID")) {
            qint32 uid = 0;
            // A UID that is not a number, or 0 (never an id), names no point.
            if (clsDataPoint::AttributeNumber(uidAttribute, uid) && uid != 0)
                point = scoped ? master->m_SessionLoadByUID.value(uid).lock() : master->DataPointsList_UID_XML(uid);
        } else if (const pugi::xml_attribute idxAttribute = child.attribute("Idx")) {
            qint32 position = -1;
            // In a scoped load "Idx" 3 names the fourth point this load made, whatever the session
            // held before; outside one it names master position 3.
            if (scoped) {
                if (clsDataPoint::AttributeNumber(idxAttribute, position) && position >= 0
                    && position < master->m_SessionLoadPoints.size())
                    point = master->m_SessionLoadPoints.at(position).lock();
            } else if (clsDataPoint::AttributeNumber(idxAttribute, position) && position >= 0
                       && position < master->count()) {
                point = master->DataPointsList_Index(position);
            }
        } else {
            // A child with neither attribute ends the load; the points resolved before it stay in
            // the list.
            AppendListErrorLine(errorText,
                            QStringLiteral("clsDataPointList.XML_Load: 'Idx' Attribute of the Point Node was not found"));
            return false;
        }
        // A reference that names no master point is passed over.
        if (point)
            AppendPoint(point);
    }
    return true;
}

void clsDataPointList::SessionLoad_Begin()
{
    // Until SessionLoad_End, a master load records its points and reference lists resolve only
    // against them.
    m_SessionLoadActive = true;
    m_SessionLoadPoints.clear();
    m_SessionLoadByUID.clear();
}

void clsDataPointList::SessionLoad_End()
{
    // The weak references are dropped as the load ends.
    m_SessionLoadActive = false;
    m_SessionLoadPoints.clear();
    m_SessionLoadByUID.clear();
}

void clsDataPointList::Master_Restore(const QList<PointPtr>& points)
{
    // The points are replaced whole; hooks, Index values and edit flags are left as they are.
    m_Points = points;
    Changed();
}

// ---------------------------------------------------------------------------
// Manage Data trees

namespace {

const QColor kProgramBack(222, 222, 222);
const QColor kPointText(128, 128, 255);

// Tags and colours of one point's branch; the branch stays collapsed. A program
// or second-level node is marked once, when the fill first reaches it.
class BranchMarker {
public:
    // One marker serves one fill; m_Marked remembers the nodes it has tagged already.
    BranchMarker(IKeyedTreeView& tree, bool colourPoints) : m_Tree(tree), m_ColourPoints(colourPoints) {}

    void Mark(IKeyedTreeView::Node program, IKeyedTreeView::Node second, IKeyedTreeView::Node pointNode,
              const clsDataPoint& point)
    {
        if (!m_Marked.contains(program)) {
            m_Tree.Tag(program, QStringLiteral("1"));
            m_Tree.BackColour(program, kProgramBack);
            m_Tree.Expanded(program, false);
            m_Marked.insert(program);
        }
        if (!m_Marked.contains(second)) {
            m_Tree.Tag(second, QStringLiteral("2"));
            m_Tree.Expanded(second, false);
            m_Marked.insert(second);
        }
        // Tags run 0 for the root, 1 program, 2 second level, 3 point; the point node's item data
        // is the point's UID.
        m_Tree.Tag(pointNode, QStringLiteral("3"));
        m_Tree.ItemData(pointNode, point.UID());
        if (m_ColourPoints)
            m_Tree.TextColour(pointNode, kPointText);
        // The shown and stored check states both start from EditSelected.
        const qint32 check = point.EditSelected() ? 1 : 0;
        m_Tree.CheckState(pointNode, check);
        m_Tree.StoredCheckState(pointNode, check);
    }

private:
    IKeyedTreeView& m_Tree;
    bool m_ColourPoints;
    QSet<IKeyedTreeView::Node> m_Marked;
};

QString PointKey(const clsDataPoint& point)
{
    // Keys are "DP" and the point's UID, so each point has its own node.
    return QStringLiteral("DP") + QString::number(point.UID());
}

} // namespace

IKeyedTreeView::Node clsDataPointList::GetOrAddNode(IKeyedTreeView& tree, IKeyedTreeView::Node parent,
                                                    const QString& key, const QString& text)
{
    // The key is searched in the whole tree, not under the parent, so an existing key answers its
    // node wherever it stands.
    const IKeyedTreeView::Node found = tree.FindNode(key);
    if (found != IKeyedTreeView::NoNode)
        return found;
    return tree.AddNode(parent, key, text);
}

// Builds program, then file, then step description when fileMode is set; otherwise program, then
// step description, then file. Only step points whose step has a file, and unless
// includeNonAutoImport only auto-imported steps, are placed.
bool clsDataPointList::PlaceInTreeView_Main(IKeyedTreeView& tree, bool fileMode, bool includeNonAutoImport) const
{
    tree.Clear();
    const auto root = tree.AddNode(IKeyedTreeView::NoNode, QStringLiteral("ROOT"), QStringLiteral("Programs"));
    tree.Tag(root, QStringLiteral("0"));
    BranchMarker marker(tree, true);
    // The points of a file stand together: its names are taken once per run.
    const clsDataFile* lastFile = nullptr;
    QString programName;
    QString fileName;
    for (const PointPtr& point : m_Points) {
        if (point->DataPointValueType() != clsDataPoint::KindDataSet)
            continue;
        const auto step = point->DataSet();
        const clsDataFile* file = step ? step->DataFile() : nullptr;
        // A step point without its file has no program to hang under.
        if (!file || !(includeNonAutoImport || step->AutoImport()))
            continue;
        // A file's points stand together, so its names are read once per run of them.
        if (file != lastFile) {
            programName = file->ProgramNameNoExt();
            fileName = file->DFName();
            lastFile = file;
        }
        const auto program = GetOrAddNode(tree, root, programName, programName);
        const QString shortDesc = step->DSShortDesc();
        IKeyedTreeView::Node second;
        IKeyedTreeView::Node pointNode;
        if (fileMode) {
            // Second-level keys start with the program name, so one file name under two programs
            // makes two nodes.
            second = GetOrAddNode(tree, program, programName + QStringLiteral("_") + fileName, fileName);
            pointNode = GetOrAddNode(tree, second, PointKey(*point), shortDesc);
        } else {
            second = GetOrAddNode(tree, program, programName + QStringLiteral("_") + shortDesc, shortDesc);
            pointNode = GetOrAddNode(tree, second, PointKey(*point), fileName);
        }
        marker.Mark(program, second, pointNode, *point);
    }
    // Only the root is expanded; the marker left every program and second-level node collapsed.
    tree.Expanded(root, true);
    return true;
}

// The same tree for equation points: an equation without a file goes under the user-defined
// branch, any other under its program.
bool clsDataPointList::PlaceInTreeView_Param(IKeyedTreeView& tree, bool fileMode) const
{
    tree.Clear();
    const auto root = tree.AddNode(IKeyedTreeView::NoNode, QStringLiteral("ROOT"),
                                   GetLangString(2127, QStringLiteral("Equations")));
    tree.Tag(root, QStringLiteral("0"));
    const QString userDefined = QStringLiteral("[") + GetLangString(2126, QStringLiteral("User Defined"))
                                + QStringLiteral("]");
    BranchMarker marker(tree, false);
    for (const PointPtr& point : m_Points) {
        if (point->DataPointValueType() != clsDataPoint::KindEquation)
            continue;
        const auto equation = point->Equation();
        if (!equation)
            continue;
        const clsDataFile* file = equation->DataFile();
        const QString name = equation->EquName_Current();
        IKeyedTreeView::Node program;
        IKeyedTreeView::Node second;
        IKeyedTreeView::Node pointNode;
        if (!file) {
            // No file, program or file name: the branch names itself after the
            // user-defined group and the point shows the equation's name.
            program = GetOrAddNode(tree, root, userDefined, userDefined);
            // Program and second level of this branch share one text, with distinct keys.
            second = GetOrAddNode(tree, program, userDefined + QStringLiteral("_") + userDefined, userDefined);
            pointNode = GetOrAddNode(tree, second, PointKey(*point), name);
        } else {
            const QString programName = file->ProgramNameNoExt();
            program = GetOrAddNode(tree, root, programName, programName);
            if (fileMode) {
                // Keyed by the full file name, so two files with the same short name in one
                // program stay apart though both show DFName.
                second = GetOrAddNode(tree, program, programName + QStringLiteral("_") + file->DFNameFull(),
                                      file->DFName());
                pointNode = GetOrAddNode(tree, second, PointKey(*point), name);
            } else {
                // Without fileMode the second level is the equation's current name, and each
                // file's point stands under it.
                second = GetOrAddNode(tree, program, programName + QStringLiteral("_") + name, name);
                pointNode = GetOrAddNode(tree, second, PointKey(*point), file->DFName());
            }
        }
        marker.Mark(program, second, pointNode, *point);
    }
    tree.Expanded(root, true);
    return true;
}

} // namespace sorvala
