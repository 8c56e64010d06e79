// The value table on a page: its layout pass and the ruled drawing.
#include "output/clsGraphTable.h"

#include "canvas/ctrlGCanvas.h"
#include "drawing/DrawingContext.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "drawing/clsGDIPen.h"
#include "drawing/modTextLayout.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "output/clsGraphTableConfig.h"

#include <QHash>
#include <QHashFunctions>
#include <QSizeF>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace sorvala {

namespace {

// The scale factor a cell draws at when the caller has set up its own world transform.
constexpr float kTransformedCellScale = 0.2f;

// What a text's layout depends on within one pass: the text and the font's
// face, size and styles. Alignment and wrap width do not change its shaping.
struct TableTextKey {
    QString Text;
    QString Family;
    float PointSize = 0.0f;
    quint8 Styles = 0;

    TableTextKey(const TextStyle& style, const QString& text)
        : Text(text), Family(style.Family), PointSize(style.PointSize),
          Styles(static_cast<quint8>((style.Bold ? 1 : 0) | (style.Italic ? 2 : 0) | (style.Underline ? 4 : 0)
                                     | (style.StrikeOut ? 8 : 0)))
    {
    }

    bool operator==(const TableTextKey& other) const
    {
        return Styles == other.Styles && PointSize == other.PointSize && Text == other.Text && Family == other.Family;
    }
};

size_t qHash(const TableTextKey& key, size_t seed = 0)
{
    quint32 size = 0;
    std::memcpy(&size, &key.PointSize, sizeof size);
    return qHashMulti(seed, key.Text, key.Family, size, key.Styles);
}

// One text of the pass: its layout (kept only when the pass measures by the
// font layout) and its sizes at the widths it was measured at.
struct TableKeptText {
    std::shared_ptr<const DeviceTextLayout> Layout;
    QVarLengthArray<std::pair<float, QSizeF>, 2> Sizes;
};

// Keeps the texts of one table pass: a table repeats the same texts in the
// same fonts, the layout measures each cell within the maximum width, each
// cell measures itself again at its column's width and then draws. With the
// font layout as measurer each text is shaped once and that layout is both
// measured and drawn; another measurer (fixed test metrics) is asked once per
// text and width. The answers are the wrapped measurer's own.
class TableMeasureCache final : public ITextMeasurer {
public:
    explicit TableMeasureCache(const ITextMeasurer& inner)
        : m_Inner(inner), m_ByLayout(dynamic_cast<const LayoutTextMeasurer*>(&inner) != nullptr)
    {
    }

    QSizeF MeasureText(const DrawingContext& dc, const TextStyle& style, const QString& text,
                       float maxWidth) const override
    {
        TableKeptText& kept = m_Texts[TableTextKey(style, text)];
        for (const auto& [width, size] : kept.Sizes) {
            if (width == maxWidth)
                return size;
        }
        const QSizeF size = m_ByLayout ? layout(kept, dc, style, text).Size(maxWidth)
                                       : m_Inner.MeasureText(dc, style, text, maxWidth);
        kept.Sizes.append({maxWidth, size});
        return size;
    }

    void DrawText(const DrawingContext& dc, const TextStyle& style, const QString& text, const QRectF& rect,
                  const QBrush& brush) const override
    {
        if (!m_ByLayout) {
            m_Inner.DrawText(dc, style, text, rect, brush);
            return;
        }
        layout(m_Texts[TableTextKey(style, text)], dc, style, text).Draw(rect, brush, style.HAlign);
    }

private:
    static const DeviceTextLayout& layout(TableKeptText& kept, const DrawingContext& dc, const TextStyle& style,
                                          const QString& text)
    {
        if (!kept.Layout)
            kept.Layout = std::make_shared<const DeviceTextLayout>(dc.Painter(), style, text,
                                                                   dc.MillimetresPerUnit(), dc.DeviceIndependentText());
        return *kept.Layout;
    }

    const ITextMeasurer& m_Inner;
    const bool m_ByLayout;
    mutable QHash<TableTextKey, TableKeptText> m_Texts;
};

// The pass's drawing context with the cache in front of its measurer, and the
// cells' texts in their shown form (formatted once a pass). Its texts are
// measured and drawn device-independently: the layout in page millimetres is
// the one measurement, the same on the screen at any zoom, in a picture and on
// paper, so a printed table lies where the screen shows it.
class CachedTablePass {
public:
    explicit CachedTablePass(const DrawingContext& dc) : m_Cache(dc.Measurer()), m_Context(dc)
    {
        m_Context.Measurer(&m_Cache);
        m_Context.DeviceIndependentText(true);
    }
    const DrawingContext& dc() const { return m_Context; }
    std::vector<QString>& ShownTexts() { return m_ShownTexts; }

private:
    TableMeasureCache m_Cache;
    DrawingContext m_Context;
    std::vector<QString> m_ShownTexts;
};

enum TableRectSide { kRectLeft = 0, kRectTop = 1, kRectRight = 2, kRectBottom = 3 };

} // namespace

const std::shared_ptr<clsGraphText>& clsGraphTable::PositionStyle(qint32 row, qint32 column) const
{
    if (row == 0)
        return m_FontHeader;
    if (column == 0)
        return m_FontFirstColumn;
    return m_FontData;
}

qint32 clsGraphTable::CellAlignment(qint32 row, qint32 column) const
{
    const auto byHeader = [](const std::shared_ptr<clsGraphLabel>& header) -> qint32 {
        const qint32 align = header ? header->AlignConst() : 0;
        return align == 0 || align == 1 ? align : 2;
    };
    if (TableConfig()->Transpose()) {
        if (column == 0)
            return 0;
        return byHeader(Cell(row, 0));
    }
    if (row == 0)
        return 1;
    return byHeader(Cell(0, column));
}

void clsGraphTable::CalculateLayout(const DrawingContext& dc)
{
    std::vector<QString> shownTexts;
    CalculateLayout(dc, shownTexts);
}

void clsGraphTable::CalculateLayout(const DrawingContext& dc, std::vector<QString>& shownTexts)
{
    const qint32 rows = m_CellRows;
    const qint32 cols = m_CellCols;
    shownTexts.clear();
    if (rows == 0 || cols == 0)
        return;
    shownTexts.reserve(static_cast<size_t>(rows) * static_cast<size_t>(cols));
    std::vector<float> widths(static_cast<size_t>(cols), 0.0f);
    std::vector<float> heights(static_cast<size_t>(rows), 0.0f);
    for (qint32 r = 0; r < rows; ++r) {
        for (qint32 c = 0; c < cols; ++c) {
            const std::shared_ptr<clsGraphLabel> cell = Cell(r, c);
            const std::shared_ptr<clsGraphText>& style = PositionStyle(r, c);
            // The cell shares the style's font, so a change of the style reaches every cell.
            if (style)
                cell->Text()->FontGDI(style->FontGDI());
            cell->FitToText(true);
            shownTexts.push_back(cell->Text()->ShownText());
            float w = 0.0f;
            float h = 0.0f;
            cell->CalculateDimensions(dc, w, h, kMaxCellWidthMM, shownTexts.back());
            float& width = widths[static_cast<size_t>(c)];
            float& height = heights[static_cast<size_t>(r)];
            width = r == 0 ? w : std::max(width, w);
            height = c == 0 ? h : std::max(height, h);
        }
    }

    clsAreaSg& area = *AreaPage();
    m_CellRects.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), {});
    const auto rect = [this, cols](qint32 r, qint32 c) -> std::array<float, 4>& {
        return m_CellRects[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)];
    };
    for (qint32 r = 0; r < rows; ++r) {
        for (qint32 c = 0; c < cols; ++c) {
            std::array<float, 4>& box = rect(r, c);
            const float width = widths[static_cast<size_t>(c)];
            const float height = heights[static_cast<size_t>(r)];
            box[kRectTop] = r == 0 ? area.Top() : rect(r - 1, c)[kRectBottom];
            box[kRectBottom] = box[kRectTop] + height;
            box[kRectLeft] = c == 0 ? area.Left() : rect(r, c - 1)[kRectRight];
            box[kRectRight] = box[kRectLeft] + width;
            const std::shared_ptr<clsGraphLabel> cell = Cell(r, c);
            clsAreaSg& cellArea = *cell->AreaPage();
            cellArea.Left(box[kRectLeft]);
            cellArea.Width(width);
            cellArea.Top(box[kRectTop]);
            cellArea.Height(height);
            cell->FitToText(false);
            cell->FixedWidth(width);
            cell->FixedHeight(height);
        }
    }
    const std::array<float, 4>& first = rect(0, 0);
    area.Left(first[kRectLeft]);
    area.Top(first[kRectTop]);
    area.Width(rect(0, cols - 1)[kRectRight] - first[kRectLeft]);
    area.Height(rect(rows - 1, 0)[kRectBottom] - first[kRectTop]);
}

QRectF clsGraphTable::CellRectangle(qint32 row, qint32 column) const
{
    if (row < 0 || column < 0 || row >= m_CellRows || column >= m_CellCols)
        return QRectF();
    const size_t i = static_cast<size_t>(row) * static_cast<size_t>(m_CellCols) + static_cast<size_t>(column);
    if (i >= m_CellRects.size())
        return QRectF();
    const std::array<float, 4>& box = m_CellRects[i];
    return QRectF(box[kRectLeft], box[kRectTop], box[kRectRight] - box[kRectLeft], box[kRectBottom] - box[kRectTop]);
}

bool clsGraphTable::CalculateWidthHeight(const DrawingContext& dc, float& width, float& height)
{
    EnsureContent();
    if (m_CellRows == 0 || m_CellCols == 0)
        return false;
    CachedTablePass pass(dc);
    CalculateLayout(pass.dc(), pass.ShownTexts());
    width = AreaPage()->Width();
    height = AreaPage()->Height();
    return true;
}

void clsGraphTable::Draw(const DrawingContext& dc, float scaleFactor, ctrlGCanvas& canvas)
{
    Draw(dc, scaleFactor, canvas, false);
}

bool clsGraphTable::Draw(const DrawingContext& dc, float scaleFactor, ctrlGCanvas& canvas, bool transform)
{
    // A rebuild follows the table's own grouping and transposition.
    EnsureContent();
    const qint32 rows = m_CellRows;
    const qint32 cols = m_CellCols;
    if (rows == 0 || cols == 0)
        return true;
    CachedTablePass pass(dc);
    CalculateLayout(pass.dc(), pass.ShownTexts());
    const std::vector<QString>& shownTexts = pass.ShownTexts();

    const auto L = [this](qint32 r, qint32 c) { return Cell(r, c)->AreaPage()->Left(); };
    const auto T = [this](qint32 r, qint32 c) { return Cell(r, c)->AreaPage()->Top(); };
    const auto R = [this](qint32 r, qint32 c) { return Cell(r, c)->AreaPage()->Right(); };
    const auto B = [this](qint32 r, qint32 c) { return Cell(r, c)->AreaPage()->Bottom(); };
    const qint32 lastRow = rows - 1;
    const qint32 lastCol = cols - 1;
    const bool transposed = TableConfig()->Transpose();

    const auto fill = [&dc](const std::shared_ptr<clsGDIBrush>& brush, float x, float y, float w, float h) {
        if (brush)
            brush->DrawRectangle(dc, clsAreaSg(x, y, w, h));
    };
    if (!transposed) {
        fill(m_BrushHeader, L(0, 0), T(0, 0), R(0, lastCol) - L(0, 0), Cell(0, 0)->FixedHeight());
        if (rows > 1)
            fill(m_BrushFirstColumn, L(0, 0), T(1, 0), Cell(0, 0)->AreaPage()->Width(), B(lastRow, 0) - T(1, 0));
    } else {
        fill(m_BrushHeader, L(0, 0), T(0, 0), Cell(0, 0)->AreaPage()->Width(), B(lastRow, 0) - T(0, 0));
        if (cols > 1)
            fill(m_BrushFirstColumn, L(0, 1), T(0, 1), R(0, lastCol) - L(0, 1), Cell(0, 1)->AreaPage()->Height());
    }
    if (rows > 1 && cols > 1)
        fill(m_BrushData, L(0, 1), T(1, 0), R(0, lastCol) - L(0, 1), B(lastRow, 0) - T(1, 0));

    if (m_BorderPen) {
        // Mitred corners, clipped where the outline turns sharply.
        m_BorderPen->PenLineJoinType(3);
        const float left = L(0, 0);
        const float top = T(0, 0);
        const float right = R(0, lastCol);
        const float bottom = B(lastRow, 0);
        m_BorderPen->DrawRectangle(dc, clsAreaSg(left, top, right - left, bottom - top), kPenOwnWidth);
        for (qint32 c = 1; c < cols; ++c)
            m_BorderPen->DrawLine(dc, L(0, c), top, L(0, c), bottom, kPenOwnWidth);
        for (qint32 r = 1; r < rows; ++r)
            m_BorderPen->DrawLine(dc, left, T(r, 0), right, T(r, 0), kPenOwnWidth);
    }

    const float cellScale = transform ? kTransformedCellScale : scaleFactor;
    for (qint32 r = 0; r < rows; ++r) {
        for (qint32 c = 0; c < cols; ++c) {
            // The text as the layout formatted it; a cell without one draws nothing.
            const QString& shown = shownTexts[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)];
            if (shown.isEmpty())
                continue;
            const std::shared_ptr<clsGraphLabel> cell = Cell(r, c);
            // The table has filled and ruled the cell: the label draws its text only.
            cell->ShowBack(false);
            cell->ShowBorder(false);
            // The font is shared by the cell's whole group: the alignment is set
            // for each cell just before it draws.
            if (const std::shared_ptr<clsGDIFont> font = cell->Text()->FontGDI())
                font->HAlign(CellAlignment(r, c));
            cell->DrawShownText(pass.dc(), cellScale, canvas, shown);
        }
    }
    return true;
}

// --- the data-group table

void clsGraphTable::SeriesValuesTableSetup(bool groupRowsByGraphSeries, bool allowChangeGrouping,
                                           bool allowSplitRowErrorValues, bool allowTranspose)
{
    clsGraphTableConfig& config = *TableConfig();
    config.GroupRowsByGraphSeries(groupRowsByGraphSeries);
    config.Allow_Change_GroupRowsByGraphSeries(allowChangeGrouping);
    config.Allow_SplitRowErrorValues(allowSplitRowErrorValues);
    config.Allow_TransposeTable(allowTranspose);
}

void clsGraphTable::TransposeAllowed(bool value)
{
    TableConfig()->TransposeAllowed(value);
}

bool clsGraphTable::HasColumns() const
{
    return TableConfig()->ColumnInfoCount() > 0;
}

void clsGraphTable::AddDefaultColumns(clsGraph& graph)
{
    TableConfig()->AddDefaultColumns(graph, false);
}

} // namespace sorvala
