#pragma once
#include "foundation/KeyedCollection.h"
#include "platform/LiveObjectCounter.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <pugixml.hpp>

namespace sorvala {

class clsDataFile;
class clsDataPoint;
class clsGraph;
class clsGraphRange;
class clsSeries;
class clsSeriesGroup;
class clsSeriesGroupList;
class clsStringList;
class ctrlGCanvas;

// The ordered series of one graph. A rebuild empties every series, files each
// data point into its series (found or made here, so the graph and the list
// agree on the keys), then drops the series left empty and applies the
// preferred order once. Series found again keep their identity and settings.
class clsSeriesList : public LiveCounted<clsSeriesList>
{
public:
    static constexpr const char* ClassName = "clsSeriesList";
    using SeriesPtr = std::shared_ptr<clsSeries>;

    clsSeriesList();
    ~clsSeriesList();
    clsSeriesList(const clsSeriesList&) = delete;
    clsSeriesList& operator=(const clsSeriesList&) = delete;

    clsGraph* OwnerGraph() const { return m_OwnerGraph; }
    void OwnerGraph(clsGraph* value);
    qint32 count() const { return static_cast<qint32>(m_Series.size()); }
    SeriesPtr Series(qint32 index) const { return m_Series.at(index); }
    const QList<SeriesPtr>& SeriesCollection() const { return m_Series; }
    // Starts a new empty collection; the old series are left as they are.
    void Clear();

    // Makes and appends a series with the trimmed id ("(Blank)" when empty)
    // and its default name.
    SeriesPtr AddSeries(const QString& seriesId, const QString& name, clsGraph* ownerGraph);
    // The series of a data point under the graph's Series By choice: the first
    // with the same id (exact, case-sensitive); on a shear-cell series also
    // the same pre-consolidation stress. Made when none matches; `made` tells.
    SeriesPtr FindOrAddSeries(const std::shared_ptr<clsDataPoint>& dataPoint, bool* made = nullptr);

    // The analysis type of the first series; 0 for none.
    qint32 AnalysisTypeID() const;
    // The first series (list order) with a data-set value of the file; null
    // when none. Found through an index of files to series, made again only
    // after the series' points or the list changed (clsSeries::MembershipRevision).
    SeriesPtr FirstSeriesWithDataFile(const clsDataFile* file) const;
    // The largest point count (-1 for none); `allEqualOrFalling` turns False
    // when a series has more points than an earlier one.
    qint32 MaxPointCount(bool& allEqualOrFalling) const;
    bool SCShowMohr2() const;

    void ReCreate_Start();
    void ReCreate_End();
    // The named series first (names compared ignoring case, each series once),
    // then the others in their present order. False for no order.
    bool ReOrderSeriesList(const clsStringList* order);
    bool ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& removedFiles);
    void Master_ClearSession();
    void DebugPrint() const;

    // --- bar groups
    // Regroups every point of every series, in list order.
    void CreatePointGroups();
    clsSeriesGroupList& BarGroupList() const { return *m_Groups; }
    clsSeriesGroupList& SeriesGroupList() const { return *m_Groups; }
    std::shared_ptr<clsSeriesGroup> Group(qint32 index) const;
    qint32 BarGroupCount() const;
    qint32 BarGroupWidth() const;

    // The stress key text of a shear-cell data point, as stored in the series.
    static QString StressKey(float normalStress);
    // True when the stored key names the same stress (7 significant digits),
    // whatever the decimal separator and units style it was made with.
    static bool StressKeyMatches(const QString& storedKey, float normalStress);

    // --- session file and table markers (clsSeriesXml.cpp, clsSeriesTableData.cpp)
    // "SeriesList" with "Count" and one "S_000000"... element per series.
    pugi::xml_node XML_Save(pugi::xml_node parent, const QString& name) const;
    // Replaces every series by new ones read by element position; the bar
    // groups are rebuilt after the last. On a failure the series read before
    // stay, the failed one is dropped, and lines are appended to errorText.
    bool XML_Load(pugi::xml_node element, const QString& name, QString& errorText);
    // Sessions of earlier versions key the series (with `series`) or the bar
    // groups (with `groups`) that files without a value of the splitting user
    // variable make by "-", the editor's mark for such a file; those files now
    // give "(Blank)". A "-" series becomes the "(Blank)" one with every setting
    // it holds, a default name "-" included (a name the user typed stays); a
    // "-" group of a point does the same. Where the list holds a "(Blank)"
    // series of the same hidden id already, or the series a "(Blank)" point
    // of the same type, that one stands and the "-" one is left to the
    // rebuild, which finds it no file and drops it.
    void XML_Load_NoValueAsBlank(bool series, bool groups);
    // The distinct markers of the column over all series for its heading, in
    // ascending order of the X values they show.
    QString TableData_ColumnMarkerText(qint32 pointIndex, qint32 columnIndex) const;
    // The summary-table columns of the owner graph's analysis type; 0 without
    // an owner graph.
    qint32 TableData_Count() const;
    // The title, short title and units of such a column; false (outputs as
    // they were) without an owner graph or for a column the type lacks.
    bool TableData_TitleInfo(qint32 columnIndex, QString& title, QString& shortTitle, QString& units) const;

    // --- extent and hit tests (clsSeriesListExtent.cpp)
    // Clears the three ranges and fills their data extents from every
    // series (Y by each series' axis). The title lists go to each series.
    // False (ranges untouched) for an empty list.
    bool MinMaxXY(clsGraphRange& xRange, clsGraphRange& y1Range, clsGraphRange& y2Range, clsStringList* tX1TitleList,
                  clsStringList* tX2TitleList, clsStringList* tY1TitleList, clsStringList* tY2TitleList);
    // Hit tests at the canvas's last mouse page position, from the last
    // series to the first (the one drawn last wins): rSubID1 is the series'
    // position, rSubID2 and rSubID3 the point and its value or handle. Nothing
    // found leaves the outs as they were. rGrabHandle is not used by the
    // point test; the label test passes it to the label.
    bool FindSeriesPointAt(ctrlGCanvas& tCanvas, qint32& rObjType, qint32& rSubID1, qint32& rSubID2,
                           qint32& rSubID3, qint32& rGrabHandle);
    bool FindSeriesPointLabelAt(ctrlGCanvas& tCanvas, qint32& rObjType, qint32& rSubID1, qint32& rSubID2,
                                qint32& rSubID3, qint32& rGrabHandle);

private:
    void Renumber();
    void RebuildIndex();
    void IndexSeries(const SeriesPtr& series);

    clsGraph* m_OwnerGraph = nullptr;
    QList<SeriesPtr> m_Series;
    mutable QHash<const clsDataFile*, qint32> m_FileIndex;
    mutable bool m_FileIndexMade = false;
    mutable quint64 m_FileIndexRevision = 0;
    std::unique_ptr<clsSeriesGroupList> m_Groups;
    // Series in list order under their trimmed id.
    QHash<QString, QList<SeriesPtr>> m_Index;
};

} // namespace sorvala
