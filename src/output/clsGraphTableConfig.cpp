/*
 * Builds and edits the ordered column list of a value table. AddColumn is the one place columns
 * are made, and it fills a variable column's blank texts from the variable lookups and a
 * series-name column's from the language string. AddDefaultColumns uses it for the series-name and
 * material-and-batch columns, then AddEquationColumns and AddPointValuesToTableConfigs append
 * equation and point-value columns taken from the graph. ColumnExists stops an equation column
 * being added twice, and GetColumnHeaderText forms the header for a column whose stored header is
 * empty. ApplyChanges passes redisplay to the owning data-group object set by Init.
 */
#include "output/clsGraphTableConfig.h"

#include "datafile/clsEqn.h"
#include "datagroup/clsDataGroupObject.h"
#include "foundation/MlStringModule.h"
#include "foundation/modTextLookups.h"
#include "foundation/modTitleWithUnits.h"
#include "graph/clsGraph.h"
#include "model/clsDataPoint.h"
#include "model/clsDataPointList.h"
#include "output/clsGraphTableColInfo.h"
#include "series/clsSeriesList.h"
#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"

#include <cmath>

namespace sorvala {

namespace {
// These match the literal 0, 1 and 2 that the content builder tests ColType against.
constexpr qint32 kTableColumnVariable = 0;
constexpr qint32 kTableColumnSeriesName = 1;
constexpr qint32 kTableColumnPointValue = 2;
// The variable code shared by every user equation, so equation columns are told apart by name and
// units rather than by ID.
constexpr qint32 kTableEquationVariable = 28;
constexpr qint32 kTableMaterialAndBatch = 20;
// The equation columns' width as it has always been stored.
constexpr float kTableEquationWidth = 16711680.0f;

// Used as a series-name column's name and header, and as its header text in GetColumnHeaderText.
QString TableSeriesNameText() { return GetLangString(2233, QStringLiteral("Series Name")); }
} // namespace

clsGraphTableConfig::clsGraphTableConfig() = default;
clsGraphTableConfig::~clsGraphTableConfig() = default;

void clsGraphTableConfig::ApplyChanges()
{
    // Without an owner, before Init or after Master_ClearSession, nothing is redrawn.
    if (m_Owner)
        m_Owner->UpdateScreen();
}

bool clsGraphTableConfig::ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files)
{
    Q_UNUSED(files)
    m_TableDirty = true;
    return true;
}

bool clsGraphTableConfig::ColumnExists(qint32 type, qint32 id, const clsEqn& equation, ColumnPtr& found) const
{
    // A column matches only when all four fields are equal, so an equation that has been renamed
    // or given new units counts as absent.
    const QString name = equation.EquName_Current();
    const QString units = equation.Units();
    for (const ColumnPtr& column : m_Columns) {
        if (column->ColType == type && column->ID == id && column->EqnIDStr == name && column->Units == units) {
            found = column;
            return true;
        }
    }
    // The out-parameter is cleared so a caller never keeps a column from an earlier call.
    found.reset();
    return false;
}

bool clsGraphTableConfig::AddColumn(qint32 type, qint32 id, const QString& nameText, const QString& units,
                                    const QString& header, const QString& shortHeader, bool widthAuto,
                                    float widthMM, qint32 fontColour, qint32 pointIndex,
                                    const QString& pointMarkerText)
{
    QString name = nameText;
    QString columnUnits = units;
    QString columnHeader = header;
    QString columnShort = shortHeader;
    // Only variable and series-name columns get defaults; a point-value column keeps the texts it
    // is given, empty ones included.
    if (type == kTableColumnVariable) {
        if (columnUnits.isEmpty())
            columnUnits = FileVariableUnits(id);
        if (columnHeader.isEmpty())
            columnHeader = FileVariableText(id, false);
        // This lookup may give a blank, leaving the short header empty so the content builder
        // shows the full header instead.
        if (columnShort.isEmpty())
            columnShort = FileVariableTextOrBlank(id, false);
        if (name.isEmpty())
            name = FileVariableText(id, false);
    } else if (type == kTableColumnSeriesName) {
        // A series-name column gets no default units or short header.
        if (name.isEmpty())
            name = TableSeriesNameText();
        if (columnHeader.isEmpty())
            columnHeader = TableSeriesNameText();
    }
    auto column = std::make_shared<clsGraphTableColInfo>();
    column->ColType = type;
    column->ID = id;
    column->PointIndex = pointIndex;
    column->EqnIDStr = name;
    column->HeaderText(columnHeader);
    column->HeaderTextShort(columnShort);
    column->Units = columnUnits;
    column->WidthAuto = widthAuto;
    // Halves to even; a width beyond the whole-number range keeps 0.
    const double rounded = std::nearbyint(static_cast<double>(widthMM));
    // Example: 2.5 gives 2 and 3.5 gives 4, and the equation width 16711680 fits and is kept as it
    // is; NaN or infinity gives 0.
    column->WidthMM = std::isfinite(rounded) && std::fabs(rounded) <= 2147483647.0 ? static_cast<qint32>(rounded) : 0;
    column->FontColour = fontColour;
    column->PointColText = pointMarkerText;
    m_Columns.append(column);
    return false;
}

clsGraphTableConfig::ColumnPtr clsGraphTableConfig::Column(qint32 i) const
{
    // A negative or too-large index gives null instead of reaching QList::at.
    if (i < 0 || i >= ColumnInfoCount())
        return nullptr;
    return m_Columns.at(i);
}

QString clsGraphTableConfig::GetColumnHeaderText(qint32 i, QString& shortHeader, QString& units) const
{
    const ColumnPtr column = Column(i);
    if (!column)
        return QString();
    if (column->ColType == kTableColumnVariable) {
        units = column->Units;
        // An equation column's header is its bare name in both forms, with no units added, though
        // the units are still passed back.
        if (column->ID == kTableEquationVariable) {
            shortHeader = column->EqnIDStr;
            return column->EqnIDStr;
        }
        shortHeader = TitleWithUnits(FileVariableTextOrBlank(column->ID, false), column->Units);
        return TitleWithUnits(FileVariableText(column->ID, false), column->Units);
    }
    if (column->ColType == kTableColumnSeriesName)
        return TableSeriesNameText();
    return QString();
}

bool clsGraphTableConfig::AddDefaultColumns(clsGraph& graph, bool forced)
{
    // With forced set, the defaults are appended to whatever columns already exist; only equation
    // columns are checked for a match first.
    if (!forced && !m_Columns.isEmpty())
        return false;
    AddColumn(kTableColumnSeriesName, 0, TableSeriesNameText(), QString(), TableSeriesNameText(), QString(), true, 0.0f, 0, -1,
              QString());
    AddColumn(kTableColumnVariable, kTableMaterialAndBatch, QString(), QString(), QString(), QString(), true, 0.0f, 0,
              -1, QString());
    AddEquationColumns(graph);
    AddPointValuesToTableConfigs(graph);
    return false;
}

void clsGraphTableConfig::AddEquationColumns(clsGraph& graph)
{
    // A graph without an equation point list gets no equation columns.
    const std::shared_ptr<clsDataPointList> points = graph.EquationPointList();
    if (!points)
        return;
    for (const auto& point : points->Collection()) {
        if (!point || point->DataPointValueType() != clsDataPoint::KindEquation)
            continue;
        const std::shared_ptr<clsEqn> equation = point->Equation();
        if (!equation)
            continue;
        ColumnPtr found;
        // An equation already shown by a column with the same name and units is skipped, so
        // repeated calls add it once.
        if (ColumnExists(kTableColumnVariable, kTableEquationVariable, *equation, found))
            continue;
        if (!equation->DisplayByDefault())
            continue;
        // The description becomes the full header, and the current name becomes both the column
        // name and its short header.
        AddColumn(kTableColumnVariable, kTableEquationVariable, equation->EquName_Current(), equation->Units(),
                  equation->Description(), equation->EquName_Current(), true, kTableEquationWidth, 0, -1, QString());
    }
}

void clsGraphTableConfig::AddPointValuesToTableConfigs(clsGraph& graph)
{
    const clsSeriesList& series = graph.SeriesList();
    const clsApplicationOptions& options = Services().Opts();
    const qint32 columns = series.TableData_Count();
    // d is the summary-table column index, and it is stored as the new column's ID.
    for (qint32 d = 0; d < columns; ++d) {
        if (!options.Table_DefaultAllow(graph.AnalysisTypeID(), d))
            continue;
        bool falling = true;
        const qint32 points = series.MaxPointCount(falling);
        for (qint32 p = 0; p < points; ++p) {
            // Example: with 5 points, AddFirst and AddLast set and IncAll not set, columns are
            // added for p 0 and 4 only; with 1 point both flags pick p 0, which is added once.
            const bool wanted = options.TableDataPoints_IncAll() || (p == 0 && options.TableDataPoints_AddFirst())
                                || (p == points - 1 && options.TableDataPoints_AddLast());
            if (!wanted)
                continue;
            QString title;
            QString shortTitle;
            QString units;
            // A summary column that gives no title information adds no columns.
            if (!series.TableData_TitleInfo(d, title, shortTitle, units))
                continue;
            // The marker text is stored as it is now; UpdatePointValueHeader replaces it when the
            // header is refreshed.
            AddColumn(kTableColumnPointValue, d, title, units, title, shortTitle, true, 0.0f, 0, p,
                      series.TableData_ColumnMarkerText(p, d));
        }
    }
}

} // namespace sorvala
