// The cells of a value table: one row per series of the graph or per data
// file, one column per configured column, then transposed when asked.
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "foundation/modTitleWithUnits.h"
#include "graph/IGraphDataGroup.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "output/clsGraphTable.h"
#include "output/clsGraphTableColInfo.h"
#include "output/clsGraphTableConfig.h"
#include "output/modMSOffice.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace sorvala {

namespace {

// Cell kinds: what a header cell says of its column's data cells.
constexpr qint32 kCellKindUnset = 0;
constexpr qint32 kCellKindMixed = 1;
constexpr qint32 kCellKindNumber = 2;
constexpr qint32 kCellKindWhole = 3;
constexpr qint32 kCellKindText = 4;
constexpr qint32 kCellKindDate = 5;
constexpr qint32 kTableAlignLeft = 0;
constexpr qint32 kTableAlignRight = 2;

QString TableBracketed(qint32 id, const char* english)
{
    return QStringLiteral("[") + GetLangString(id, QString::fromLatin1(english)) + QStringLiteral("]");
}

} // namespace

float clsGraphTable::SafePercent(float value, float part)
{
    if (value == 0.0f)
        return 0.0f;
    return part / value * 100.0f;
}

std::shared_ptr<clsGraphLabel> clsGraphTable::Cell(qint32 row, qint32 column) const
{
    if (row < 0 || column < 0 || row >= m_CellRows || column >= m_CellCols)
        return nullptr;
    const size_t i = static_cast<size_t>(row) * static_cast<size_t>(m_CellCols) + static_cast<size_t>(column);
    if (m_CellLabels.size() != m_Cells.size())
        m_CellLabels.resize(m_Cells.size());
    std::shared_ptr<clsGraphLabel>& label = m_CellLabels[i];
    if (!label)
        label = MakeCellLabel(m_Cells[i]);
    return label;
}

void clsGraphTable::NewCells(qint32 rows, qint32 cols)
{
    m_CellLabels.clear();
    m_Cells.clear();
    m_Cells.resize(static_cast<size_t>(rows) * static_cast<size_t>(cols));
    m_CellRows = rows;
    m_CellCols = cols;
}

QString clsGraphTable::CellText(const CellValue& cell) const
{
    switch (cell.Form) {
    case CellForm::Text:
    case CellForm::Header:
        return cell.Text;
    case CellForm::Failed:
        return QStringLiteral("n/a");
    case CellForm::FileValue: {
        // A numeric variable is written afresh; a text (a batch "0012" or
        // "1,5") stays as the file holds it.
        double number = 0.0;
        if ((cell.DataType == kCellKindNumber || cell.DataType == kCellKindWhole) && TextToDouble(cell.Text, number))
            return FormatAutoDecimals(static_cast<float>(number));
        return cell.Text;
    }
    case CellForm::Number:
    case CellForm::PointValue:
        break;
    }
    float value = cell.Value;
    if (cell.Form == CellForm::PointValue) {
        // A point value is the value as its text reads back.
        double readBack = 0.0;
        if (TextToDouble(SingleToText(value), readBack))
            value = static_cast<float>(readBack);
    }
    const CellStyle& style = m_CellStyle;
    if (style.ErrorValueMode > 0 && cell.Count > 1 && !cell.Grouped) {
        QString text = FormatSigFigs(value, style.Figures);
        text += style.NewLine ? kCrLf : QStringLiteral(" (");
        if (style.PlusMinus)
            text += QChar(0x00B1);
        if (style.ErrorValueMode == 1)
            text += FormatSigFigs(cell.Deviation, style.Figures);
        else
            text += FormatSigFigs(SafePercent(value, cell.Deviation), style.Figures, QStringLiteral("%"));
        if (!style.NewLine)
            text += QStringLiteral(")");
        return text;
    }
    return SingleToText(value);
}

bool clsGraphTable::CellNumber(qint32 row, qint32 column, double& value) const
{
    if (row < 0 || column < 0 || row >= m_CellRows || column >= m_CellCols)
        return false;
    const CellValue& cell = m_Cells[static_cast<size_t>(row) * static_cast<size_t>(m_CellCols)
                                    + static_cast<size_t>(column)];
    float number = cell.Value;
    switch (cell.Form) {
    case CellForm::Number:
    case CellForm::PointValue:
        if (m_CellStyle.ErrorValueMode > 0 && cell.Count > 1 && !cell.Grouped)
            return false;
        if (cell.Form == CellForm::PointValue) {
            double readBack = 0.0;
            if (TextToDouble(SingleToText(number), readBack))
                number = static_cast<float>(readBack);
        }
        break;
    case CellForm::FileValue: {
        double read = 0.0;
        if ((cell.DataType != kCellKindNumber && cell.DataType != kCellKindWhole) || !TextToDouble(cell.Text, read))
            return false;
        number = static_cast<float>(read);
        break;
    }
    case CellForm::Text: {
        // A series' whole number (its files' test number) shows the files'
        // own text: one number when they agree, a list when they do not. The
        // text is the program's plain digits, read so in every locale.
        if (cell.DataType != kCellKindWhole)
            return false;
        bool ok = false;
        const qint64 whole = cell.Text.toLongLong(&ok);
        if (!ok)
            return false;
        value = static_cast<double>(whole);
        return true;
    }
    default:
        return false;
    }
    if (!std::isfinite(number))
        return false;
    // The digits the cell shows, so a workbook rounds them as the table does.
    value = ExcelShownSingle(number);
    return true;
}

std::shared_ptr<clsGraphLabel> clsGraphTable::MakeCellLabel(const CellValue& cell) const
{
    auto label = std::make_shared<clsGraphLabel>();
    clsGraphText& text = *label->Text();
    text.TextValue(CellText(cell));
    switch (cell.Form) {
    case CellForm::Text:
    case CellForm::FileValue:
        break;
    case CellForm::Header: {
        label->DataType(cell.DataType);
        qint32 align = kTableAlignLeft;
        switch (cell.DataType) {
        case kCellKindMixed:
            text.TextFormat(QStringLiteral("3SF"));
            break;
        case kCellKindNumber:
        case kCellKindWhole:
            text.TextFormat(QStringLiteral("3SF"));
            align = kTableAlignRight;
            break;
        case kCellKindDate:
            text.TextFormat(QStringLiteral("General Date"));
            align = kTableAlignRight;
            break;
        default:
            break;
        }
        label->AlignConst(align);
        break;
    }
    case CellForm::Failed:
        label->ValueInError(true);
        break;
    case CellForm::Number:
    case CellForm::PointValue:
        text.TextFormat(QStringLiteral("3SF"));
        if (cell.Count != 1 && !cell.Grouped) {
            label->Tbl_HasStdValue(true);
            label->Tbl_StdValue(cell.Deviation);
            QString tip = cell.Listing;
            if (!tip.isEmpty() && cell.Column >= 0 && cell.Column < m_CellStyle.Units.size())
                tip.replace(QStringLiteral("#UNITS#"), m_CellStyle.Units.at(cell.Column));
            label->Tbl_StdValueToolTip(tip);
        }
        break;
    }
    return label;
}

bool clsGraphTable::ContentBuilt() const
{
    if (m_RequireGraphUpdate || m_CellRows == 0 || m_CellCols == 0)
        return false;
    const clsGraphTableConfig& config = *TableConfig();
    return config.Rows() == m_CellRows && config.Cols() == m_CellCols;
}

bool clsGraphTable::ContentCurrent() const
{
    if (!m_Graph)
        return true;
    if (m_RequireGraphUpdate)
        return false;
    return !ContentBuilt() || m_Graph->TableInputs() == m_BuiltFor;
}

bool clsGraphTable::EnsureContent()
{
    // Cells built before the graph's series, their results, the files'
    // values or a setting moved are built again, as a session read from a
    // file builds them (point-value headers included).
    if (m_Graph && ContentBuilt() && m_Graph->TableInputs() != m_BuiltFor)
        m_RequireGraphUpdate = true;
    if (!ContentBuilt() && m_Graph) {
        IGraphDataGroup* group = m_Graph->DataGroup();
        CreateTableContent(*m_Graph, group ? group->DataFileList() : nullptr);
    }
    return ContentBuilt();
}

void clsGraphTable::CreateTableContent(clsGraph& graph, const std::shared_ptr<clsDataFileList>& dataFiles)
{
    clsGraphTableConfig& config = *TableConfig();
    bool built = false;
    if (config.GroupRowsByGraphSeries()) {
        built = CreateContent_BySeries(&graph);
    } else {
        built = CreateContent_ByDataFile(dataFiles ? &dataFiles->FileCollection() : nullptr);
        // The rebuild asked for is done, whichever way the rows are grouped.
        if (built)
            m_RequireGraphUpdate = false;
    }
    // Only a fresh build is transposed: cells left from an earlier build are
    // transposed already.
    if (built && config.Transpose())
        TransposeCells();
    // Taken after the build, which may work out points that were waiting.
    m_BuiltFor = built ? graph.TableInputs() : QStringList();
}

bool clsGraphTable::CreateContent_BySeries(clsGraph* graph)
{
    clsGraphTableConfig& config = *TableConfig();
    if (!graph || config.ColumnInfoCount() == 0)
        return false;
    const clsSeriesList& seriesList = graph->SeriesList();
    if (seriesList.count() == 0) {
        // A graph with no series has no rows to show: cells left from an
        // earlier build go, so the table shows what the session opened again
        // shows (its cells are never saved). The configuration keeps its
        // shape, so the table is built again once series come back.
        NewCells(0, 0);
        config.TableBeenCreated(false);
        m_RequireGraphUpdate = false;
        return false;
    }

    const qint32 cols = config.ColumnInfoCount();
    const qint32 rows = seriesList.count() + 1;
    config.Cols(cols);
    config.Rows(rows);
    NewCells(rows, cols);

    // A point-value column's marker depends only on each series' point and on
    // the marker code the series' analysis type gives the column: columns alike
    // in both share one marker, worked out once (it asks every series).
    std::vector<qint32> seriesTypes;
    std::map<std::pair<qint32, std::vector<qint32>>, QString> markers;
    const auto markerText = [&](const clsGraphTableColInfo& column) -> QString {
        if (seriesTypes.empty()) {
            seriesTypes.reserve(static_cast<size_t>(seriesList.count()));
            for (qint32 i = 0; i < seriesList.count(); ++i)
                seriesTypes.push_back(seriesList.Series(i)->AnalysisTypeID());
            std::sort(seriesTypes.begin(), seriesTypes.end());
            seriesTypes.erase(std::unique(seriesTypes.begin(), seriesTypes.end()), seriesTypes.end());
        }
        std::vector<qint32> codes;
        codes.reserve(seriesTypes.size());
        for (const qint32 type : seriesTypes) {
            qint32 axis = 0;
            qint32 valueCode = 0;
            qint32 markerCode = 0;
            TableDataDefinition(type, column.ID, axis, valueCode, markerCode);
            codes.push_back(markerCode);
        }
        auto key = std::make_pair(column.PointIndex, std::move(codes));
        auto found = markers.find(key);
        if (found == markers.end())
            found = markers.emplace(std::move(key), seriesList.TableData_ColumnMarkerText(column.PointIndex, column.ID))
                        .first;
        return found->second;
    };

    const QList<clsGraphTableConfig::ColumnPtr>& columns = config.Columns();
    for (qint32 c = 0; c < cols; ++c) {
        clsGraphTableColInfo& column = *columns.at(c);
        CellValue& header = CellAt(0, c);
        header.Form = CellForm::Header;
        header.DataType = kCellKindUnset;
        if (m_RequireGraphUpdate && column.ColType == 2)
            column.UpdatePointValueHeader(seriesList);
        if (column.HeaderText().isEmpty()) {
            QString shortHeader = column.HeaderTextShort();
            QString units = column.Units;
            const QString full = config.GetColumnHeaderText(c, shortHeader, units);
            column.HeaderText(full);
            column.HeaderTextShort(shortHeader);
            column.Units = units;
        }
        QString text = config.UseShortNames() && !column.HeaderTextShort().isEmpty() ? column.HeaderTextShort()
                                                                                      : column.HeaderText();
        if (config.IncludeUnits())
            text = TitleWithUnits(text, column.Units);
        if (column.ColType == 2)
            text += kCrLf + markerText(column);
        header.Text = text;
    }

    CellStyle& style = m_CellStyle;
    style.ErrorValueMode = config.ErrorValueMode();
    style.Figures = m_SignificantFigures;
    style.NewLine = config.ErrorValueNewLine();
    style.PlusMinus = config.ErrorIncludePlusMinus();
    style.Units.clear();
    style.Units.reserve(cols);
    for (qint32 c = 0; c < cols; ++c)
        style.Units.append(columns.at(c)->Units);
    // Looked up once a build, shared by every cell that shows them.
    const QString noValues = TableBracketed(2232, "NO VALUES");
    const QString error = TableBracketed(2213, "Error");

    for (qint32 r = 1; r < rows; ++r) {
        const clsSeries& series = *seriesList.Series(r - 1);
        for (qint32 c = 0; c < cols; ++c) {
            const clsGraphTableColInfo& column = *columns.at(c);
            CellValue& cell = CellAt(r, c);
            cell.Column = c;
            qint32 kind = kCellKindUnset;
            switch (column.ColType) {
            case 0: {
                bool failed = false;
                cell.Text = series.DFVariable_Idx(column.ID, column.EqnIDStr, kind, cell.Count, cell.Value,
                                                  cell.Deviation, cell.Grouped, cell.Listing, QString(), failed);
                if (kind == kCellKindNumber)
                    cell.Form = failed ? CellForm::Failed : CellForm::Number;
                else if (kind == kCellKindWhole)
                    cell.DataType = kind; // shown as its text, taken as a number where it is one
                break;
            }
            case 1:
                cell.Text = series.SeriesName();
                kind = kCellKindText;
                break;
            case 2: {
                bool available = true;
                if (series.TableData_Value(column.PointIndex, column.ID, cell.Value, cell.Deviation, cell.Count,
                                           available)) {
                    // A point none of whose files has the value reads "n/a",
                    // as an index column's cell does, never 0.
                    cell.Form = available ? CellForm::PointValue : CellForm::Failed;
                    kind = kCellKindNumber;
                } else {
                    cell.Text = noValues;
                    kind = kCellKindText;
                }
                break;
            }
            default:
                cell.Text = error;
                kind = kCellKindText;
                break;
            }

            CellValue& header = CellAt(0, c);
            if (header.DataType == kCellKindUnset)
                header.DataType = kind;
            else if (header.DataType != kind)
                header.DataType = kCellKindMixed;
        }
    }

    config.TableBeenCreated(true);
    m_RequireGraphUpdate = false;
    return true;
}

bool clsGraphTable::CreateContent_ByDataFile(const KeyedCollection<clsDataFile>* files)
{
    clsGraphTableConfig& config = *TableConfig();
    if (!files) {
        config.TableBeenCreated(false);
        return false;
    }
    const qint32 cols = config.ColumnInfoCount();
    const qint32 rows = files->Count() + 1;
    config.Cols(cols);
    config.Rows(rows);
    NewCells(rows, cols);

    const QList<clsGraphTableConfig::ColumnPtr>& columns = config.Columns();
    for (qint32 c = 0; c < cols; ++c)
        CellAt(0, c).Text = columns.at(c)->HeaderText();
    const QString none = TableBracketed(1960, "None");
    const QString error = TableBracketed(2213, "Error");
    qint32 r = 1;
    for (const auto& file : *files) {
        for (qint32 c = 0; c < cols; ++c) {
            const clsGraphTableColInfo& column = *columns.at(c);
            CellValue& cell = CellAt(r, c);
            cell.Column = c;
            // A numeric variable is written afresh when the cell is read.
            cell.Form = CellForm::FileValue;
            if (column.ColType == 0) {
                bool grouped = false;
                bool inError = false;
                qint32 kind = 0;
                file->DFVariable_Idx(column.ID, column.EqnIDStr, grouped, kind, inError, 0, cell.Text);
                cell.DataType = kind;
                // An equation in error for this file (a grouped result no
                // series that shows the file worked out) has no value to
                // show: it reads "n/a", never the 0 it holds.
                if (inError)
                    cell.Form = CellForm::Failed;
            } else if (column.ColType == 1 || column.ColType == 2) {
                cell.Text = none;
            } else {
                cell.Text = error;
            }
        }
        ++r;
    }
    config.TableBeenCreated(true);
    return config.TableBeenCreated();
}

void clsGraphTable::TransposeCells()
{
    const qint32 rows = m_CellRows;
    const qint32 cols = m_CellCols;
    std::vector<CellValue> transposed(m_Cells.size());
    for (qint32 r = 0; r < rows; ++r)
        for (qint32 c = 0; c < cols; ++c)
            transposed[static_cast<size_t>(c) * rows + r] = std::move(m_Cells[static_cast<size_t>(r) * cols + c]);
    m_Cells = std::move(transposed);
    if (!m_CellLabels.empty()) {
        std::vector<std::shared_ptr<clsGraphLabel>> labels(m_CellLabels.size());
        for (qint32 r = 0; r < rows; ++r)
            for (qint32 c = 0; c < cols; ++c)
                labels[static_cast<size_t>(c) * rows + r] = std::move(m_CellLabels[static_cast<size_t>(r) * cols + c]);
        m_CellLabels = std::move(labels);
    }
    m_CellRows = cols;
    m_CellCols = rows;
    clsGraphTableConfig& config = *TableConfig();
    config.Rows(cols);
    config.Cols(rows);
}

} // namespace sorvala
