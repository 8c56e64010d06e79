#pragma once
#include "foundation/KeyedCollection.h"
#include "platform/LiveObjectCounter.h"

#include <QList>
#include <QString>
#include <pugixml.hpp>

#include <memory>

namespace sorvala {

class clsDataFile;
class clsDataGroupObject;
class clsEqn;
class clsGraph;
class clsGraphTableColInfo;

// How a value table is built: its ordered columns, the grouping of rows (by
// the graph's series or by data file), transposition, how headers are formed
// and how deviations are laid out. Rows and Cols describe the last built
// content, not the column list.
class clsGraphTableConfig : public LiveCounted<clsGraphTableConfig> {
public:
    static constexpr const char* ClassName = "clsGraphTableConfig";
    using ColumnPtr = std::shared_ptr<clsGraphTableColInfo>;

    clsGraphTableConfig();
    ~clsGraphTableConfig();
    clsGraphTableConfig(const clsGraphTableConfig&) = delete;
    clsGraphTableConfig& operator=(const clsGraphTableConfig&) = delete;

    // Drops the link to the owning data-group object.
    void Master_ClearSession() { m_Owner = nullptr; }
    // Asks the owning data-group object to show the table again.
    void ApplyChanges();
    // The data-group object the table belongs to (not owned).
    void Init(clsDataGroupObject* owner) { m_Owner = owner; }
    clsDataGroupObject* Owner() const { return m_Owner; }
    bool TableDirty() const { return m_TableDirty; }
    void TableDirty(bool value) { m_TableDirty = value; }
    // Marks the table dirty; true.
    bool ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files);
    void Clear() {}

    qint32 Rows() const { return m_Rows; }
    void Rows(qint32 value) { m_Rows = value; }
    qint32 Cols() const { return m_Cols; }
    void Cols(qint32 value) { m_Cols = value; }
    const QString& TabCaption() const { return m_TabCaption; }
    void TabCaption(const QString& value) { m_TabCaption = value; }
    bool TransposeAllowed() const { return m_TransposeAllowed; }
    void TransposeAllowed(bool value) { m_TransposeAllowed = value; }
    bool Transpose() const { return m_Transpose; }
    void Transpose(bool value) { m_Transpose = value; }
    bool UseShortNames() const { return m_UseShortNames; }
    void UseShortNames(bool value) { m_UseShortNames = value; }
    bool IncludeUnits() const { return m_IncludeUnits; }
    void IncludeUnits(bool value) { m_IncludeUnits = value; }
    bool GroupRowsByGraphSeries() const { return m_GroupRowsByGraphSeries; }
    void GroupRowsByGraphSeries(bool value) { m_GroupRowsByGraphSeries = value; }
    // 0 none, 1 the standard deviation, 2 the relative deviation in per cent.
    qint32 ErrorValueMode() const { return m_ErrorValueMode; }
    void ErrorValueMode(qint32 value) { m_ErrorValueMode = value; }
    bool ErrorValueNewLine() const { return m_ErrorValueNewLine; }
    void ErrorValueNewLine(bool value) { m_ErrorValueNewLine = value; }
    bool ErrorIncludePlusMinus() const { return m_ErrorIncludePlusMinus; }
    void ErrorIncludePlusMinus(bool value) { m_ErrorIncludePlusMinus = value; }
    bool TableBeenCreated() const { return m_TableBeenCreated; }
    void TableBeenCreated(bool value) { m_TableBeenCreated = value; }
    bool Allow_Change_GroupRowsByGraphSeries() const { return m_AllowChangeGrouping; }
    void Allow_Change_GroupRowsByGraphSeries(bool value) { m_AllowChangeGrouping = value; }
    bool Allow_SplitRowErrorValues() const { return m_AllowSplitRowErrorValues; }
    void Allow_SplitRowErrorValues(bool value) { m_AllowSplitRowErrorValues = value; }
    bool Allow_TransposeTable() const { return m_AllowTransposeTable; }
    void Allow_TransposeTable(bool value) { m_AllowTransposeTable = value; }

    // --- columns
    void ClearColumns() { m_Columns.clear(); }
    // True when a column has this type and ID and the equation's current name
    // and units (exact comparisons); the column is handed back, else null.
    bool ColumnExists(qint32 type, qint32 id, const clsEqn& equation, ColumnPtr& found) const;
    // Appends a column; a variable column's empty texts take the variable's,
    // a series-name column's empty name and header "Series Name". Always false.
    bool AddColumn(qint32 type, qint32 id, const QString& nameText, const QString& units, const QString& header,
                   const QString& shortHeader, bool widthAuto, float widthMM, qint32 fontColour, qint32 pointIndex,
                   const QString& pointMarkerText);
    qint32 ColumnInfoCount() const { return static_cast<qint32>(m_Columns.size()); }
    // The column at position i (from 0); null outside the list.
    ColumnPtr Column(qint32 i) const;
    const QList<ColumnPtr>& Columns() const { return m_Columns; }
    // The full header of column i, with its short form and units; a series-name
    // column and an unknown type leave both outputs as they were.
    QString GetColumnHeaderText(qint32 i, QString& shortHeader, QString& units) const;
    // Unless forced, only an empty list gets them: the series name, material
    // and batch, the graph's equations shown by default and the point values
    // the options ask for, appended. Always false.
    bool AddDefaultColumns(clsGraph& graph, bool forced);
    // One column per wanted point of each allowed summary-table column.
    void AddPointValuesToTableConfigs(clsGraph& graph);

    // --- the session element (Type "GraphTableConfig")
    pugi::xml_node XML_Save(pugi::xml_node parent, const QString& name) const;
    // Reads the set-up and the columns; messages are appended, the result is true.
    bool XML_Load(pugi::xml_node node, const QString& name, QString& errorText);

private:
    void AddEquationColumns(clsGraph& graph);
    void XML_Load_Setup(pugi::xml_node node);
    void XML_Load_ColumnInfos(pugi::xml_node node, QString& errorText);
    static ColumnPtr XML_Load_ColumnInfo(pugi::xml_node node);

    clsDataGroupObject* m_Owner = nullptr;
    QString m_TabCaption;
    qint32 m_Rows = 0;
    qint32 m_Cols = 0;
    QList<ColumnPtr> m_Columns;
    bool m_TableBeenCreated = false;
    bool m_TransposeAllowed = false;
    bool m_Transpose = false;
    bool m_UseShortNames = true;
    bool m_IncludeUnits = true;
    bool m_GroupRowsByGraphSeries = true;
    qint32 m_ErrorValueMode = 0;
    bool m_ErrorValueNewLine = false;
    bool m_ErrorIncludePlusMinus = true;
    bool m_TableDirty = false;
    bool m_AllowChangeGrouping = true;
    bool m_AllowSplitRowErrorValues = true;
    bool m_AllowTransposeTable = true;
};

} // namespace sorvala
