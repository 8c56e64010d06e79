// The cells of a value table: one row per series of the graph or per data
// file, one column per configured column, then transposed when asked.
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"
#include "foundation/modTitleWithUnits.h"
#include "graph/IGraphDataGroup.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "output/clsGraphTable.h"
#include "output/clsGraphTableColInfo.h"
#include "output/clsGraphTableConfig.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"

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

// One value of a cell before it is written.
struct TableCellValue {
    qint32 Kind = kCellKindUnset;
    qint32 Count = 0;
    float Value = 0.0f;
    float Deviation = 0.0f;
    bool Grouped = false;
    bool Failed = false;
    QString Listing;
    QString Text;
};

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
    return m_Cells[static_cast<size_t>(row) * static_cast<size_t>(m_CellCols) + static_cast<size_t>(column)];
}

void clsGraphTable::NewCells(qint32 rows, qint32 cols)
{
    std::vector<std::shared_ptr<clsGraphLabel>> cells;
    cells.reserve(static_cast<size_t>(rows) * static_cast<size_t>(cols));
    for (qint64 i = 0; i < static_cast<qint64>(rows) * cols; ++i)
        cells.push_back(std::make_shared<clsGraphLabel>());
    m_Cells.swap(cells);
    m_CellRows = rows;
    m_CellCols = cols;
}

bool clsGraphTable::ContentBuilt() const
{
    if (m_RequireGraphUpdate || m_CellRows == 0 || m_CellCols == 0)
        return false;
    const clsGraphTableConfig& config = *TableConfig();
    return config.Rows() == m_CellRows && config.Cols() == m_CellCols;
}

bool clsGraphTable::EnsureContent()
{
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
}

bool clsGraphTable::CreateContent_BySeries(clsGraph* graph)
{
    clsGraphTableConfig& config = *TableConfig();
    if (!graph || config.ColumnInfoCount() == 0)
        return false;
    const clsSeriesList& seriesList = graph->SeriesList();
    if (seriesList.count() == 0) {
        config.TableBeenCreated(false);
        m_RequireGraphUpdate = false;
        return false;
    }

    const qint32 cols = config.ColumnInfoCount();
    const qint32 rows = seriesList.count() + 1;
    config.Cols(cols);
    config.Rows(rows);
    NewCells(rows, cols);

    const QList<clsGraphTableConfig::ColumnPtr>& columns = config.Columns();
    for (qint32 c = 0; c < cols; ++c) {
        clsGraphTableColInfo& column = *columns.at(c);
        clsGraphLabel& header = *Cell(0, c);
        header.DataType(kCellKindUnset);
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
            text += kCrLf + seriesList.TableData_ColumnMarkerText(column.PointIndex, column.ID);
        header.Text()->TextValue(text);
    }

    const qint32 mode = config.ErrorValueMode();
    const qint32 figures = m_SignificantFigures;
    for (qint32 r = 1; r < rows; ++r) {
        const clsSeries& series = *seriesList.Series(r - 1);
        for (qint32 c = 0; c < cols; ++c) {
            const clsGraphTableColInfo& column = *columns.at(c);
            clsGraphLabel& cell = *Cell(r, c);
            TableCellValue v;
            switch (column.ColType) {
            case 0:
                v.Text = series.DFVariable_Idx(column.ID, column.EqnIDStr, v.Kind, v.Count, v.Value, v.Deviation,
                                               v.Grouped, v.Listing, QString(), v.Failed);
                break;
            case 1:
                v.Text = series.SeriesName();
                v.Kind = kCellKindText;
                break;
            case 2:
                if (series.TableData_Value(column.PointIndex, column.ID, v.Value, v.Deviation, v.Count)) {
                    v.Text = SingleToText(v.Value);
                    double readBack = 0.0;
                    if (TextToDouble(v.Text, readBack))
                        v.Value = static_cast<float>(readBack);
                    v.Kind = kCellKindNumber;
                } else {
                    v.Text = TableBracketed(2232, "NO VALUES");
                    v.Kind = kCellKindText;
                }
                break;
            default:
                v.Text = TableBracketed(2213, "Error");
                v.Kind = kCellKindText;
                break;
            }

            if (v.Kind != kCellKindNumber) {
                cell.Text()->TextValue(v.Text);
                cell.Tbl_HasStdValue(false);
                cell.Tbl_StdValue(0.0f);
                cell.Tbl_StdValueToolTip(QString());
            } else if (v.Failed) {
                cell.Text()->TextValue(QStringLiteral("n/a"));
                cell.ValueInError(true);
            } else {
                QString text;
                if (mode > 0 && v.Count > 1 && !v.Grouped) {
                    text = FormatSigFigs(v.Value, figures);
                    text += config.ErrorValueNewLine() ? kCrLf : QStringLiteral(" (");
                    if (config.ErrorIncludePlusMinus())
                        text += QChar(0x00B1);
                    if (mode == 1)
                        text += FormatSigFigs(v.Deviation, figures);
                    else
                        text += FormatSigFigs(SafePercent(v.Value, v.Deviation), figures, QStringLiteral("%"));
                    if (!config.ErrorValueNewLine())
                        text += QStringLiteral(")");
                } else {
                    text = SingleToText(v.Value);
                }
                cell.Text()->TextValue(text);
                cell.ValueInError(false);
                cell.Text()->TextFormat(QStringLiteral("3SF"));
                if (v.Count != 1 && !v.Grouped) {
                    cell.Tbl_HasStdValue(true);
                    cell.Tbl_StdValue(v.Deviation);
                    QString tip = v.Listing;
                    cell.Tbl_StdValueToolTip(tip.replace(QStringLiteral("#UNITS#"), column.Units));
                } else {
                    cell.Tbl_HasStdValue(false);
                    cell.Tbl_StdValue(0.0f);
                    cell.Tbl_StdValueToolTip(QString());
                }
            }

            clsGraphLabel& header = *Cell(0, c);
            if (header.DataType() == kCellKindUnset)
                header.DataType(v.Kind);
            else if (header.DataType() != v.Kind)
                header.DataType(kCellKindMixed);
        }
    }

    for (qint32 c = 0; c < cols; ++c) {
        clsGraphLabel& header = *Cell(0, c);
        header.AlignConst(kTableAlignLeft);
        QString format;
        qint32 align = kTableAlignLeft;
        switch (header.DataType()) {
        case kCellKindMixed:
            format = QStringLiteral("3SF");
            break;
        case kCellKindNumber:
        case kCellKindWhole:
            format = QStringLiteral("3SF");
            align = kTableAlignRight;
            break;
        case kCellKindDate:
            format = QStringLiteral("General Date");
            align = kTableAlignRight;
            break;
        default:
            break;
        }
        header.Text()->TextFormat(format);
        header.AlignConst(align);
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
        Cell(0, c)->Text()->TextValue(columns.at(c)->HeaderText());
    qint32 r = 1;
    for (const auto& file : *files) {
        for (qint32 c = 0; c < cols; ++c) {
            const clsGraphTableColInfo& column = *columns.at(c);
            QString text;
            if (column.ColType == 0) {
                bool grouped = false;
                bool inError = false;
                qint32 kind = 0;
                file->DFVariable_Idx(column.ID, column.EqnIDStr, grouped, kind, inError, 0, text);
            } else if (column.ColType == 1 || column.ColType == 2) {
                text = TableBracketed(1960, "None");
            } else {
                text = TableBracketed(2213, "Error");
            }
            double number = 0.0;
            if (TextToDouble(text, number))
                text = FormatAutoDecimals(static_cast<float>(number));
            Cell(r, c)->Text()->TextValue(text);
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
    std::vector<std::shared_ptr<clsGraphLabel>> transposed(m_Cells.size());
    for (qint32 r = 0; r < rows; ++r)
        for (qint32 c = 0; c < cols; ++c)
            transposed[static_cast<size_t>(c) * rows + r] = std::move(m_Cells[static_cast<size_t>(r) * cols + c]);
    m_Cells = std::move(transposed);
    m_CellRows = cols;
    m_CellCols = rows;
    clsGraphTableConfig& config = *TableConfig();
    config.Rows(cols);
    config.Cols(rows);
}

} // namespace sorvala
