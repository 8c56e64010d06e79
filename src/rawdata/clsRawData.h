#pragma once
#include "datagroup/IDataGroupRawData.h"
#include "foundation/KeyedCollection.h"
#include "platform/LiveObjectCounter.h"

#include <QColor>
#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <pugixml.hpp>

namespace sorvala {

class clsDataFile;
class clsDataSet;
class clsGraph;
class clsRangeSg;
class clsStringList;

// The model behind one raw-data view: the recorded streams of a data group's
// test steps in one to three graphs above a grid of the steps. It keeps the
// view settings, the stream type on the X axis (shared by the graphs) and on
// each graph's Y1 and Y2 axes, four ranges and a zoom switch per graph, the
// steps on offer, by default and ticked, the stream types the shown files
// offer as axis variables, and the height range.
//
// A data group holds one model per raw-data object, for its main graph; the
// tool-tip window and the height-range dialog make models of their own. The
// graph is held weakly: a file removal may drop the main graph while the
// raw-data object stays.
//
// Graph indexes count 0 to 2; any other index is a programming error and
// throws std::out_of_range before anything changes.
// One row of the data-set grid as the model decides it: the step's tag, the
// texts of its cells, its colours and its tick picture.
struct RawDataGridRow {
    QString Tag;        // the step's UIDStr: the row's key
    QString Number;     // "1.", "2.", ... in display order
    QString DataSet;    // "Test [3]"
    QString Parameters;
    QString FileName;   // the file's name without folder and extension
    QString Warnings;   // empty when the step has none
    QColor BackColour;  // the file band of the text columns
    QColor ForeColour;  // blue for a step of the default set, grey otherwise
    qint32 TickImage = 6; // 7 ticked, 6 not
};

// The whole grid: its rows in display order, whether the warnings column is
// shown and the row (from 1) to select again, 0 for none.
struct RawDataGridContent {
    QList<RawDataGridRow> Rows;
    bool ShowWarnings = false;
    qint32 SelectRow = 0;
};

// One column of the data-set grid: key, caption (text id and English) and the
// width it keeps after fitting (-1: fitted).
struct RawDataGridColumn {
    const char* Key;
    qint32 TextId;
    const char* English;
    qint32 Width;
};

class clsRawData : public IDataGroupRawData, public LiveCounted<clsRawData> {
public:
    static constexpr const char* ClassName = "clsRawData";
    static constexpr qint32 MaxGraphs = 3;
    using DataSetCollection = KeyedCollection<clsDataSet>;
    using DataSetCollectionPtr = std::shared_ptr<DataSetCollection>;

    // The five view settings are taken from the application's options, once.
    clsRawData();
    ~clsRawData() override;
    clsRawData(const clsRawData&) = delete;
    clsRawData& operator=(const clsRawData&) = delete;

    // Session clear: the three step collections are replaced by empty ones;
    // the graph, while it lives, clears its session and is let go.
    void Master_ClearSession() override;
    // The program type the axis defaults were taken from.
    qint32 ProgramAnalysisTypeID() const { return m_ProgramAnalysisTypeID; }

    // --- view settings
    // 1 to 3; the setter brings any other value to the nearer end.
    qint32 GraphCount() const { return m_GraphCount; }
    void GraphCount(qint32 value);
    // 1 graphs side by side, 2 graphs stacked.
    qint32 GraphOrientation() const { return m_GraphOrientation; }
    void GraphOrientation(qint32 value) { m_GraphOrientation = value; }
    bool SecondaryY() const { return m_SecondaryY; }
    void SecondaryY(bool value) { m_SecondaryY = value; }
    // 0 data set, 1 data set (alternate), 2 data-set index, 3 file.
    qint32 ColourBy() const { return m_ColourBy; }
    void ColourBy(qint32 value) { m_ColourBy = value; }
    // 0 never, 1 when highlighting, 2 always.
    qint32 ShowDataPoints() const { return m_ShowDataPoints; }
    void ShowDataPoints(qint32 value) { m_ShowDataPoints = value; }
    bool HighlightSeriesWhenOver() const { return m_HighlightSeriesWhenOver; }
    void HighlightSeriesWhenOver(bool value) { m_HighlightSeriesWhenOver = value; }

    // --- axis variables (stream types) and zoom
    qint32 VarX() const { return m_VarX; }
    void VarX(qint32 value) { m_VarX = value; }
    qint32 VarY1(qint32 index) const;
    void VarY1(qint32 index, qint32 value);
    qint32 VarY2(qint32 index) const;
    void VarY2(qint32 index, qint32 value);
    bool UseZoom(qint32 index) const;
    void UseZoom(qint32 index, bool value);

    // --- the four ranges of a graph; the caller changes the record itself
    std::shared_ptr<clsRangeSg> R_Data(qint32 index) const;
    std::shared_ptr<clsRangeSg> R_Graph(qint32 index) const;
    std::shared_ptr<clsRangeSg> R_Zoom(qint32 index) const;
    std::shared_ptr<clsRangeSg> R_Current(qint32 index) const;
    // The zoom range becomes the current range twice as wide on each axis
    // about the same centre, cut to the data range. Nothing happens while the
    // current range is not set.
    void UpdateZoom_ZoomOut(qint32 index);

    // --- IDataGroupObjectContent
    QString TabCaption() const override;
    // Nothing to empty: the model's content follows the files.
    void Clear() override;
    // The removed files' steps leave the three collections; true when any went.
    bool ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files) override;
    // The model has no key handling.
    bool HandleKeyDown(qint32 keyCode, qint32 shift) override;
    // The "RawData" element: settings, axis variables and the ticked steps.
    pugi::xml_node XML_Save(pugi::xml_node ownerNode, const QString& name) const override;
    // True when all sixteen read values were found. Steps whose file or
    // position is not in the session are skipped; a position outside its file
    // (or a file number that is no whole number) adds a line to errorText.
    bool XML_Load(pugi::xml_node rootNode, const QString& name, QString& errorText) override;

    // --- IDataGroupRawData
    std::shared_ptr<clsGraph> Graph() const override { return m_Graph.lock(); }
    void Graph(const std::shared_ptr<clsGraph>& value) override { m_Graph = value; }

    // --- height range
    float HMin() const { return m_HMin; }
    void HMin(float value) { m_HMin = value; }
    float HMax() const { return m_HMax; }
    void HMax(float value) { m_HMax = value; }
    bool IsHRange() const { return m_IsHRange; }
    // The stream type of the height range; 0 for none.
    qint32 HRangeVariable() const { return m_HRangeVariable; }

    // --- the steps on offer, by default and ticked
    // Takes the steps the view is to show (each once): All becomes every step
    // of their files, Default the given steps by file name, and the ticks are
    // kept (a step new to the view is ticked; a restored selection stays as
    // it was). The variable lists are rebuilt from the files' streams. A
    // height-range variable 0 keeps the model's own, which the caller then
    // sees in `hRangeVariable`. The first call sets the axis defaults of the
    // files' program type.
    void AddDataSets(const DataSetCollection& availableDataSets, qint32& hRangeVariable, float hMin, float hMax);
    // The collections themselves, keyed by the steps' UIDStr; they always exist.
    const DataSetCollectionPtr& CollDataSets_All() const { return m_All; }
    const DataSetCollectionPtr& CollDataSets_Default() const { return m_Default; }
    const DataSetCollectionPtr& CollDataSets_Selected() const { return m_Selected; }
    // The stream types of the shown files (name with units, id, class as the
    // sort text, offered first or not).
    const std::shared_ptr<clsStringList>& VariableListX() const { return m_VariableListX; }
    const std::shared_ptr<clsStringList>& VariableListY() const { return m_VariableListY; }
    // Orders the ticked steps as the session's files and, within a file, as
    // its steps; ticked steps of files no longer in the session go.
    void SortDSSelected();
    // True, with the step, when the tag is ticked; else `dataSet` stays.
    bool DataSetSelected(const QString& tag, std::shared_ptr<clsDataSet>& dataSet) const;
    // Ticks the step of that tag in All at the end, or unticks it; a repeat or
    // an absent tag is ignored.
    void DataSet_SelectChange(const QString& itemTag, bool itemChecked);
    // The tick operations answer true.
    bool TickAll();
    bool TickNone();
    bool TickDefaultOnly();
    // Ticks the steps of All whose tags are listed, in list order; selectOnly
    // unticks every other step first.
    bool TickTagList(const clsStringList& strList, bool selectOnly);

    // --- workbook export
    // Writes the samples of the ticked steps into a new workbook, one sheet
    // per kind of step behind an overview, by graph (0) or by file (1), and
    // opens it. True only when the workbook was saved; any failure has been
    // shown to the user.
    bool ExportRawDataToExcel(qint32 tGroupMode);

    // --- view switches
    bool ShowAllDataSets() const { return m_ShowAllDataSets; }
    void ShowAllDataSets(bool value) { m_ShowAllDataSets = value; }
    bool ShowRawDataAids() const { return m_ShowRawDataAids; }
    void ShowRawDataAids(bool value) { m_ShowRawDataAids = value; }
    void SetupShowShadedData(bool showShadedData, float hMin, float hMax);
    bool ShowShadedData() const { return m_ShowShadedData; }
    // True until the group view has been set up from this model.
    bool FirstTime() const { return m_FirstTime; }
    void FirstTime(bool value) { m_FirstTime = value; }

    // --- the data-set grid
    // The grid's columns in order: tick, number, data set, parameters, file
    // and warnings.
    static const std::array<RawDataGridColumn, 6>& GridColumns();
    static constexpr qint32 kTickImageOff = 6;
    static constexpr qint32 kTickImageOn = 7;
    static const QColor& GridBandColour(bool secondBand);
    static const QColor& GridDefaultColour();
    static const QColor& GridOtherColour();
    static const QColor& GridWarningColour();
    // What the grid shows: All when showAll, else Default, in that order. The
    // band changes with the file name (with extension), so two files of one
    // name stay in one band. The row whose tag is keepTag is selected again.
    RawDataGridContent GridContent(bool showAll, const QString& keepTag) const;

    // The axis variables of a program type: X and the graphs' Y1 (Y2 stays).
    // 512 also shows one graph.
    void SetAnalysisTypeDefaults(qint32 programType);

private:
    static std::size_t CheckedIndex(qint32 index);
    void TickFrom(const DataSetCollection& source, bool replace);

    std::weak_ptr<clsGraph> m_Graph;
    qint32 m_GraphCount = 1;
    qint32 m_GraphOrientation = 2;
    bool m_SecondaryY = false;
    qint32 m_ColourBy = 0;
    qint32 m_ShowDataPoints = 0;
    bool m_HighlightSeriesWhenOver = true;
    qint32 m_VarX = 14;
    std::array<qint32, MaxGraphs> m_VarY1{5, 4, 3};
    std::array<qint32, MaxGraphs> m_VarY2{5, 4, 3};
    std::array<bool, MaxGraphs> m_UseZoom{false, false, false};
    std::array<std::shared_ptr<clsRangeSg>, MaxGraphs> m_RData;
    std::array<std::shared_ptr<clsRangeSg>, MaxGraphs> m_RGraph;
    std::array<std::shared_ptr<clsRangeSg>, MaxGraphs> m_RZoom;
    std::array<std::shared_ptr<clsRangeSg>, MaxGraphs> m_RCurrent;
    bool m_ShowAllDataSets = false;
    bool m_ShowRawDataAids = false;
    bool m_ShowShadedData = false;
    bool m_FirstTime = true;
    qint32 m_HRangeVariable = 0;
    bool m_IsHRange = false;
    float m_HMin = 0.0f;
    float m_HMax = 0.0f;
    qint32 m_ProgramAnalysisTypeID = 0;
    // The axis defaults of the files' program type are still to be applied
    // (at the first AddDataSets).
    bool m_DefaultsPending = true;
    DataSetCollectionPtr m_All;
    DataSetCollectionPtr m_Default;
    DataSetCollectionPtr m_Selected;
    std::shared_ptr<clsStringList> m_VariableListX;
    std::shared_ptr<clsStringList> m_VariableListY;
};

} // namespace sorvala
