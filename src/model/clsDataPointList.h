#pragma once
#include "foundation/KeyedCollection.h"
#include "platform/IKeyedTreeView.h"
#include "platform/LiveObjectCounter.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <pugixml.hpp>

namespace sorvala {

class clsDataFile;
class clsDataFileList;
class clsDataPoint;
class clsDataSet;
class clsEqn;

// An ordered list of data points, counted from 0. The session's one master list
// (IsMaster) makes and owns a point for every test step and every equation of
// every imported file; every other list (a group's lists, a graph's parameter
// points, the lists the Manage Data dialog edits) holds references to master
// points and never destroys them.
//
// A list answers its lookups (by step, by equation, by saved UID, by point)
// from hashes it builds on first use after a change of the list or of any
// point's binding, so a session of many thousand points is never searched
// point by point.
class clsDataPointList : public LiveCounted<clsDataPointList>
{
public:
    static constexpr const char* ClassName = "clsDataPointList";
    using PointPtr = std::shared_ptr<clsDataPoint>;

    clsDataPointList();
    ~clsDataPointList();
    clsDataPointList(const clsDataPointList&) = delete;
    clsDataPointList& operator=(const clsDataPointList&) = delete;

    // Lets go of the points (and, in the master list, of the files' equation hooks).
    void Destroy();
    // Session clear: every point lets go of its step or equation; the list is empty.
    void Master_ClearSession();
    // Drops the points of the removed files' steps and equations (user values
    // stay); the master list also destroys them. True when a point was removed.
    bool ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files);
    // Drops the points of these equations; the master list also destroys
    // them. True when a point was removed.
    bool RemoveEquationPoints(const QSet<const clsEqn*>& equations);
    // Writes the files behind the points to the debug log; the indent is left as it was.
    void DebugPrint_DataFiles(QString& indent) const;

    // The session's master file list, whatever the list.
    std::shared_ptr<clsDataFileList> DataFileList() const;
    bool IsMaster() const { return m_IsMaster; }
    void IsMaster(bool value) { m_IsMaster = value; }

    // Appends the point; with unique only when the list does not hold it yet.
    void Add(const PointPtr& point, bool unique);
    // The first step point of that step / equation point of that equation.
    bool FindDataPoint_FromDataSet(const clsDataSet* dataSet, PointPtr& point) const;
    bool FindDataPoint_FromEquation(const clsEqn* equation, PointPtr& point) const;
    // Takes the point at a position out of the list (never destroys it).
    // A position outside the list is a programming error (std::out_of_range).
    void Remove(qint32 position);
    // Empties the list without destroying the points.
    void Clear();
    qint32 count() const { return static_cast<qint32>(m_Points.size()); }
    // The point at a position; std::out_of_range outside the list.
    PointPtr Item(qint32 position) const;
    const QList<PointPtr>& Collection() const { return m_Points; }
    // This list holds the source's points (the same objects) in the same order.
    void Clone(const clsDataPointList& source);

    // Master list: a point for every step, then every equation, of each new file
    // (each step and equation once: its InGlobal flag is set when its point is
    // made); the new points are appended to newPoints in that order. Equations the
    // file makes later get their point at once through the file's hook.
    void Master_ProcessDataFilesAdded(const KeyedCollection<clsDataFile>& files,
                                      KeyedCollection<clsDataPoint>& newPoints);
    void Master_AddEquation(const std::shared_ptr<clsEqn>& equation, KeyedCollection<clsDataPoint>& newPoints);

    PointPtr DataPointsList_Index(qint32 position) const { return Item(position); }
    // The first point whose saved UID is the value; null when none.
    PointPtr DataPointsList_UID_XML(qint32 value) const;
    // The step points whose file's test program (with extension) is the name,
    // compared in lower case, in list order.
    KeyedCollection<clsDataPoint> DataPointsList_Program(const QString& programName) const;
    bool ContainsDataPoint(const clsDataPoint* point) const;

    // Edit selection of the Manage Data dialog.
    void EditStart() { SetEditFlags(true); }
    void EditClear() { SetEditFlags(false); }
    // Refills this list with the source's selected points in source order; with
    // onlyAutoImport a step point whose step is not used automatically is
    // deselected first. True when some point's selection changed in the edit.
    bool RePopulateFromSelected(const clsDataPointList& source, bool onlyAutoImport);
    // True when a selected step point's step is not used automatically.
    bool ContainsNonAutoImported() const;

    // The Manage Data trees, rebuilt from nothing: under the root, one node per
    // test program, then per file (file mode) or per step description / equation
    // name (data-set mode), then the points with their ticks (EditSelected).
    // A point's node has the tag "3" and the point's UID as its item datum,
    // which resolves back to the point while it lives. Both return true.
    // Step values; steps not used automatically only with includeNonAutoImport.
    bool PlaceInTreeView_Main(IKeyedTreeView& tree, bool fileMode, bool includeNonAutoImport) const;
    // Equation values; an equation without a file under "[User Defined]".
    bool PlaceInTreeView_Param(IKeyedTreeView& tree, bool fileMode) const;

    // Debug prints into the debug log.
    void DebugPrint() const;
    void DebugPrintEdit() const;

    // Session element: "Type" "DataPointList", "Count" and one "DP_000000" ...
    // child per point. The master list numbers its points and writes them in
    // full; any other list writes references, leaving out the points the
    // master list let go (LetGo), which name nothing the session holds.
    bool XML_Save(pugi::xml_node parent, const QString& name, bool master);
    // Reads the points back by position. The master list makes and binds its
    // points, appended after the points it holds (and stops at the first point
    // that fails); any other list resolves references against the session's
    // master list through the saved UID, or the position where no UID was saved.
    // Error lines end in CR LF.
    bool XML_Load(pugi::xml_node element, const QString& name, QString& errorText);

    // Master list, a session load: between Begin and End the references of
    // other lists resolve only among the points the master list's load made
    // (saved UIDs and positions of an earlier load mean nothing to this one).
    void SessionLoad_Begin();
    void SessionLoad_End();
    // Master list: the list becomes exactly these points, in this order (a
    // failed load puts back what it found).
    void Master_Restore(const QList<PointPtr>& points);

private:
    struct Lookup
    {
        bool Valid = false;
        quint64 Revision = 0; // the points' binding revision the hashes were built at
        QHash<const clsDataSet*, qint32> ByDataSet;
        QHash<const clsEqn*, qint32> ByEquation;
        QHash<qint32, qint32> ByUIDXML;
        QHash<const clsDataPoint*, qint32> ByPoint;
    };

    // The node of the key, added under the parent with the text when missing
    // (an existing node keeps its text).
    static IKeyedTreeView::Node GetOrAddNode(IKeyedTreeView& tree, IKeyedTreeView::Node parent, const QString& key,
                                             const QString& text);
    void AddDataSetPoint(const std::shared_ptr<clsDataSet>& dataSet, KeyedCollection<clsDataPoint>& newPoints);
    void AppendPoint(const PointPtr& point);
    void SetEditFlags(bool value);
    void Changed() { m_Lookup.Valid = false; }
    bool LookupsCurrent() const;
    const Lookup& Lookups() const;
    template <class Key, class Match>
    PointPtr FindIndexed(const QHash<Key, qint32> Lookup::*table, const Key& key, Match match) const;
    void InstallEquationHook(clsDataFile& file);
    void ReleaseEquationHook(qint32 fileUID);
    void ReleaseEquationHooks();

    QList<PointPtr> m_Points;
    bool m_IsMaster = false;
    // Files whose new equations this (master) list receives, by UID.
    QSet<qint32> m_HookedFiles;
    // True while the master list loads: equations that the load itself creates
    // get their points from the session, not from the hook.
    bool m_Loading = false;
    mutable Lookup m_Lookup;
    // A session load: the points the master list's load made, in load order and
    // by saved UID.
    bool m_SessionLoadActive = false;
    QList<std::weak_ptr<clsDataPoint>> m_SessionLoadPoints;
    QHash<qint32, std::weak_ptr<clsDataPoint>> m_SessionLoadByUID;
};

} // namespace sorvala
