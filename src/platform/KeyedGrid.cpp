#include "platform/KeyedGrid.h"

#include "platform/IconList.h"

#include "foundation/modGeneral.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QEvent>
#include <QFocusEvent>
#include <QKeySequence>
#include <QMetaMethod>
#include <QFont>
#include <QLocale>
#include <QPaintEvent>
#include <QHash>
#include <QHeaderView>
#include <QStyleOptionHeader>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QPainter>
#include <QProxyStyle>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace sorvala {

namespace {

constexpr int kRoleIndent = Qt::UserRole;
constexpr int kRoleElided = Qt::UserRole + 1;
constexpr int kRoleGroup = Qt::UserRole + 2;
// A group row's extra icon takes the row's first pixels.
constexpr int kGroupIconStrip = 16;

// What few cells hold, kept apart: a grid of thousands of rows makes, moves and
// clears every cell, so each cell is kept small.
struct CellRare {
    QString key;
    QString toolTip;
    QColor fore;
    QColor back;
    qint32 extraIcon = -1;
};

struct Cell {
    QVariant value;
    // The value as the column's format shows it: a number is formatted when a
    // cell is first shown or asked for, then kept for every repaint.
    mutable QString shown;
    std::unique_ptr<CellRare> rare; // made on the first write of a value of its own
    qint64 number = 0;
    qint32 indent = 0;
    qint32 align = -1; // -1: the column's
    qint32 icon = -1;
    mutable bool shownValid = true;
    bool elided = false;
    bool bold = false;

    static const CellRare& NoRare()
    {
        static const CellRare none;
        return none;
    }
    const CellRare& Rare() const { return rare ? *rare : NoRare(); }
    // Writes one of the rare fields; a cell without them stays so while the
    // value written is the field's default.
    template <typename T>
    void SetRare(T CellRare::*field, const T& value)
    {
        if (!rare) {
            if (value == NoRare().*field)
                return;
            rare = std::make_unique<CellRare>();
        }
        (*rare).*field = value;
    }
};

struct GridRowInfo {
    QString key;
    qint32 height = -1; // -1: the grid's
    bool visible = true;
    bool group = false;
};

struct Column {
    QString key;
    QString header;
    QString format;
    qint32 align = KeyedGrid::AlignLeft;
    qint32 icon = -1;
    qint32 width = -1;
    bool visible = true;
    bool fixedWidth = false;
    bool includeInSelect = true;
    qint32 sortKind = KeyedGrid::SortText;
    // The width the style gives the header section for its caption and icon in
    // the header font of the time (-1: not known); a fit asks the style only
    // when the caption, the icon, the font or the style changed.
    qint32 headerWidth = -1;
    std::vector<Cell> cells; // by storage slot (see KeyedGridModel::order)
    // The last row (from 1) of each non-empty cell key; rebuilt on demand after
    // a change it cannot follow.
    mutable QHash<QString, qint32> rowsByKey;
    mutable bool rowsByKeyValid = true;

    void ForgetRowKeys() const
    {
        rowsByKey.clear();
        rowsByKeyValid = false;
    }
};

Qt::Alignment QtAlignment(qint32 align)
{
    switch (align) {
    case KeyedGrid::AlignRight:
        return Qt::AlignRight | Qt::AlignVCenter;
    case KeyedGrid::AlignCentre:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}



void SetValue(Cell& cell, const QVariant& value)
{
    cell.value = value;
    if (HoldsNumber(value)) {
        cell.shown.clear();
        cell.shownValid = false;
    } else {
        cell.shown = value.toString();
        cell.shownValid = true;
    }
}

const QString& Shown(const Cell& cell, const Column& column)
{
    if (!cell.shownValid) {
        cell.shown = KeyedGrid::FormatNumber(cell.value, column.format);
        cell.shownValid = true;
    }
    return cell.shown;
}

} // namespace

// The grid's storage, column by column, as the model of the table view.
class KeyedGridModel : public QAbstractTableModel {
public:
    explicit KeyedGridModel(QObject* parent) : QAbstractTableModel(parent) {}

    std::vector<Column> columns;
    qint32 rows = 0;
    // Rows are stored in slots that never move; order[row - 1] is the slot of
    // a row. A sort or an insertion changes only this list. Free slots hold
    // empty cells and are used again.
    std::vector<qint32> order;
    std::vector<GridRowInfo> rowInfo; // by slot
    std::vector<qint32> freeSlots;
    // The first row (from 1) of each non-empty row key; rebuilt on demand.
    mutable QHash<QString, qint32> rowByKey;
    mutable bool rowByKeyValid = true;
    const IconList* icons = nullptr;
    // Widths of cell texts in the grid's font, kept across fits.
    QHash<QString, int> textWidths;
    void ForgetTextWidths() { textWidths.clear(); }

    // The header font the columns' kept header widths were measured in.
    QFont headerWidthFont;

    void ForgetHeaderWidths()
    {
        for (Column& column : columns)
            column.headerWidth = -1;
    }
    // The list's pictures as icons, made once each.
    mutable QHash<qint32, QIcon> iconCache;
    QHash<QString, qint32> columnByKey; // key -> position from 0

    QIcon CachedIcon(qint32 position) const
    {
        if (!icons || position <= 0 || !icons->Has(position))
            return {};
        auto found = iconCache.constFind(position);
        if (found == iconCache.cend())
            found = iconCache.insert(position, icons->Icon(position));
        return found.value();
    }

    // The picture as a decoration; nothing for none or one the list lacks.
    QVariant IconValue(qint32 position) const
    {
        const QIcon icon = CachedIcon(position);
        return icon.isNull() ? QVariant() : QVariant(icon);
    }

    void RebuildColumnKeys()
    {
        columnByKey.clear();
        for (size_t i = 0; i < columns.size(); ++i) {
            if (!columns[i].key.isEmpty())
                columnByKey.insert(columns[i].key, static_cast<qint32>(i));
        }
    }

    // Row positions moved: every position-keyed hash is rebuilt at its next use.
    void ForgetPositions()
    {
        for (Column& column : columns)
            column.ForgetRowKeys();
        rowByKey.clear();
        rowByKeyValid = false;
    }

    void ClearRowStorage()
    {
        order.clear();
        rowInfo.clear();
        freeSlots.clear();
        for (Column& column : columns) {
            column.cells.clear();
            column.rowsByKey.clear();
            column.rowsByKeyValid = true;
        }
        rowByKey.clear();
        rowByKeyValid = true;
        rows = 0;
    }

    // `count` slots of empty cells, free ones first.
    void Reserve(qint32 count)
    {
        const size_t wanted = static_cast<size_t>(std::max(count, 0));
        order.reserve(wanted);
        rowInfo.reserve(wanted);
        for (Column& column : columns)
            column.cells.reserve(wanted);
    }

    std::vector<qint32> TakeSlots(qint32 count)
    {
        std::vector<qint32> taken;
        taken.reserve(static_cast<size_t>(count));
        while (static_cast<qint32>(taken.size()) < count && !freeSlots.empty()) {
            taken.push_back(freeSlots.back());
            freeSlots.pop_back();
        }
        const size_t first = rowInfo.size();
        const size_t extra = static_cast<size_t>(count) - taken.size();
        if (extra > 0) {
            rowInfo.resize(first + extra);
            for (Column& column : columns)
                column.cells.resize(first + extra);
            for (size_t i = 0; i < extra; ++i)
                taken.push_back(static_cast<qint32>(first + i));
        }
        return taken;
    }

    void FreeSlot(qint32 slot)
    {
        const auto at = static_cast<size_t>(slot);
        rowInfo[at] = GridRowInfo{};
        for (Column& column : columns)
            column.cells[at] = Cell{};
        freeSlots.push_back(slot);
    }

    // Lays the slots out in row order again once most of them are free, so the
    // storage stays in proportion to the rows.
    void CompactIfSparse()
    {
        if (freeSlots.size() <= order.size() + 64)
            return;
        for (Column& column : columns) {
            std::vector<Cell> cells(order.size());
            for (size_t i = 0; i < order.size(); ++i)
                cells[i] = std::move(column.cells[static_cast<size_t>(order[i])]);
            column.cells = std::move(cells);
        }
        std::vector<GridRowInfo> infos(order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            infos[i] = std::move(rowInfo[static_cast<size_t>(order[i])]);
            order[i] = static_cast<qint32>(i);
        }
        rowInfo = std::move(infos);
        freeSlots.clear();
    }

    void RemoveAllColumns()
    {
        if (columns.empty() && rows == 0)
            return;
        OpenResetIfBatching();
        if (!batching)
            beginResetModel();
        columns.clear();
        columnByKey.clear();
        ClearRowStorage();
        if (!batching)
            endResetModel();
    }

    // Removes the rows flagged in `gone` (by row - 1) in one pass over every column.
    void RemoveFlaggedRows(const std::vector<char>& gone, qint32 removed)
    {
        if (removed <= 0)
            return;
        OpenResetIfBatching();
        if (!batching)
            beginResetModel();
        size_t to = 0;
        for (size_t from = 0; from < order.size(); ++from) {
            if (gone[from])
                FreeSlot(order[from]);
            else
                order[to++] = order[from];
        }
        order.resize(to);
        rows -= removed;
        ForgetPositions();
        CompactIfSparse();
        if (!batching)
            endResetModel();
    }

    // While batching, changes are stored without signals; a structural change
    // opens a model reset that ends when batching ends.
    bool batching = false;
    bool inReset = false;
    bool dataDirty = false;
    // Selections and the current cell set while a reset is open: the view
    // still shows the old rows and the reset would drop them, so they are
    // made when the reset has ended, at the positions given.
    struct PendingSelection {
        qint32 row;
        qint32 column;
        bool selected;
    };
    std::vector<PendingSelection> pendingSelections;
    qint32 pendingCurrentRow = 0;
    qint32 pendingCurrentColumn = 0;

    bool ValidColumn(qint32 column) const { return column >= 1 && column <= static_cast<qint32>(columns.size()); }
    bool ValidCell(qint32 row, qint32 column) const { return ValidColumn(column) && row >= 1 && row <= rows; }
    Column& Col(qint32 column) { return columns[static_cast<size_t>(column - 1)]; }
    const Column& Col(qint32 column) const { return columns[static_cast<size_t>(column - 1)]; }
    size_t Slot(qint32 row) const { return static_cast<size_t>(order[static_cast<size_t>(row - 1)]); }
    Cell& At(qint32 row, qint32 column) { return Col(column).cells[Slot(row)]; }
    const Cell& At(qint32 row, qint32 column) const { return Col(column).cells[Slot(row)]; }
    GridRowInfo& Row(qint32 row) { return rowInfo[Slot(row)]; }
    const GridRowInfo& Row(qint32 row) const { return rowInfo[Slot(row)]; }
    bool ValidRow(qint32 row) const { return row >= 1 && row <= rows; }

    void OpenResetIfBatching()
    {
        if (batching && !inReset) {
            beginResetModel();
            inReset = true;
        }
    }
    void CloseBatch()
    {
        batching = false;
        if (inReset) {
            inReset = false;
            dataDirty = false;
            endResetModel();
        } else if (dataDirty) {
            dataDirty = false;
            if (rows > 0 && !columns.empty())
                emit dataChanged(index(0, 0), index(rows - 1, static_cast<int>(columns.size()) - 1));
            if (!columns.empty())
                emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(columns.size()) - 1);
        }
    }
    // Cells from (row0, col0) to (row1, col1), counted from 1, changed.
    // Writes one field of a cell that exists and tells the view; a position
    // outside the grid is ignored.
    template <typename T>
    void SetCellField(qint32 row, qint32 column, T Cell::*field, const T& value)
    {
        if (!ValidCell(row, column))
            return;
        At(row, column).*field = value;
        CellsChanged(row, column, row, column);
    }
    template <typename T>
    void SetRareField(qint32 row, qint32 column, T CellRare::*field, const T& value)
    {
        if (!ValidCell(row, column))
            return;
        At(row, column).SetRare(field, value);
        CellsChanged(row, column, row, column);
    }
    void CellsChanged(qint32 row0, qint32 col0, qint32 row1, qint32 col1)
    {
        if (batching) {
            dataDirty = true;
            return;
        }
        if (row1 >= row0 && col1 >= col0)
            emit dataChanged(index(row0 - 1, col0 - 1), index(row1 - 1, col1 - 1));
    }
    void HeaderChanged(qint32 column)
    {
        if (batching)
            dataDirty = true;
        else
            emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
    }

    void InsertColumn(qint32 position, Column&& column)
    {
        column.cells.resize(rowInfo.size());
        OpenResetIfBatching();
        if (!batching)
            beginInsertColumns(QModelIndex(), position, position);
        const bool atEnd = position == static_cast<qint32>(columns.size());
        columns.insert(columns.begin() + position, std::move(column));
        if (atEnd) {
            if (!columns.back().key.isEmpty())
                columnByKey.insert(columns.back().key, position);
        } else {
            RebuildColumnKeys();
        }
        if (!batching)
            endInsertColumns();
    }

    void RemoveColumn(qint32 position)
    {
        OpenResetIfBatching();
        if (!batching)
            beginRemoveColumns(QModelIndex(), position, position);
        columns.erase(columns.begin() + position);
        RebuildColumnKeys();
        if (!batching)
            endRemoveColumns();
    }

    void SetRows(qint32 count)
    {
        count = std::max(count, 0);
        if (count == rows)
            return;
        OpenResetIfBatching();
        const bool growing = count > rows;
        if (!batching) {
            if (growing)
                beginInsertRows(QModelIndex(), rows, count - 1);
            else
                beginRemoveRows(QModelIndex(), count, rows - 1);
        }
        if (count == 0) {
            ClearRowStorage();
        } else if (growing) {
            // New rows come last and hold no keys: the hashes stay right.
            const std::vector<qint32> slotList = TakeSlots(count - rows);
            order.insert(order.end(), slotList.begin(), slotList.end());
        } else {
            for (size_t at = static_cast<size_t>(count); at < order.size(); ++at)
                FreeSlot(order[at]);
            order.resize(static_cast<size_t>(count));
            ForgetPositions();
            CompactIfSparse();
        }
        rows = count;
        if (!batching) {
            if (growing)
                endInsertRows();
            else
                endRemoveRows();
        }
    }

    void InsertRows(qint32 before, qint32 count)
    {
        if (count <= 0 || before < 1 || before > rows + 1)
            return;
        OpenResetIfBatching();
        if (!batching)
            beginInsertRows(QModelIndex(), before - 1, before + count - 2);
        const std::vector<qint32> slotList = TakeSlots(count);
        order.insert(order.begin() + (before - 1), slotList.begin(), slotList.end());
        if (before <= rows)
            ForgetPositions();
        rows += count;
        if (!batching)
            endInsertRows();
    }

    // Puts the rows in a new order: newOrder[i] is the position (from 0) of the
    // row that goes to position i. One layout change for the whole move; the
    // persistent indexes (selection, current cell) follow their rows.
    void Reorder(const std::vector<qint32>& newOrder)
    {
        const bool signal = !(batching && inReset);
        if (signal)
            emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::vector<qint32> slotList(order.size());
        std::vector<qint32> newPosition(order.size());
        for (size_t i = 0; i < newOrder.size(); ++i) {
            slotList[i] = order[static_cast<size_t>(newOrder[i])];
            newPosition[static_cast<size_t>(newOrder[i])] = static_cast<qint32>(i);
        }
        order = std::move(slotList);
        ForgetPositions();
        if (signal) {
            const QModelIndexList from = persistentIndexList();
            QModelIndexList to;
            to.reserve(from.size());
            for (const QModelIndex& index : from) {
                to.append(index.isValid() && index.row() < rows
                              ? createIndex(newPosition[static_cast<size_t>(index.row())], index.column())
                              : QModelIndex());
            }
            changePersistentIndexList(from, to);
            emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        }
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(columns.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const qint32 row = index.row() + 1;
        const qint32 column = index.column() + 1;
        if (!index.isValid() || !ValidCell(row, column))
            return {};
        return RoleData(row, column, role);
    }

    // A delegate asks for a cell's roles together: the cell is found once.
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override
    {
        const qint32 row = index.row() + 1;
        const qint32 column = index.column() + 1;
        const bool valid = index.isValid() && ValidCell(row, column);
        for (QModelRoleData& roleData : roleDataSpan)
            roleData.setData(valid ? RoleData(row, column, roleData.role()) : QVariant());
    }

    QVariant RoleData(qint32 row, qint32 column, int role) const
    {
        const Cell& cell = At(row, column);
        switch (role) {
        case Qt::DisplayRole:
            return Shown(cell, Col(column));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(QtAlignment(cell.align >= 0 ? cell.align : Col(column).align));
        case Qt::ForegroundRole:
            return cell.Rare().fore.isValid() ? QVariant(cell.Rare().fore) : QVariant();
        case Qt::BackgroundRole:
            return cell.Rare().back.isValid() ? QVariant(cell.Rare().back) : QVariant();
        case kRoleIndent:
            return cell.indent;
        case kRoleElided:
            return cell.elided;
        case Qt::DecorationRole:
            return IconValue(cell.icon);
        case Qt::FontRole:
            return cell.bold ? BoldFont() : QVariant();
        case Qt::ToolTipRole:
            return cell.Rare().toolTip.isEmpty() ? QVariant() : QVariant(cell.Rare().toolTip);
        case kRoleGroup:
            return Row(row).group;
        default:
            return {};
        }
    }

    // Bold over whatever font the view has.
    static QVariant BoldFont()
    {
        static const QVariant bold = [] {
            QFont font;
            font.setBold(true);
            return QVariant(font);
        }();
        return bold;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || !ValidColumn(section + 1))
            return QAbstractTableModel::headerData(section, orientation, role);
        const Column& column = Col(section + 1);
        if (role == Qt::DisplayRole)
            return column.header;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(QtAlignment(column.align));
        if (role == Qt::DecorationRole)
            return IconValue(column.icon);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid() || !ValidColumn(index.column() + 1))
            return Qt::NoItemFlags;
        return Col(index.column() + 1).includeInSelect ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable)
                                                       : Qt::ItemIsEnabled;
    }
};

namespace {

// Off: every cell's text is laid out afresh by QPainter::drawText on each paint.
bool g_KeepTextLayouts = true;

// Cell texts laid out once and drawn again from their layouts. QPainter::drawText
// itemizes and shapes its text afresh on every call, and a grid repaints the
// same few hundred texts on every scroll, selection or tick. A kept layout is
// placed as drawText places a single line (left, right or centred, and
// vertically centred, in the rectangle), so the pixels are the same. A text cut
// at a word is kept for the width it was cut to, so a repaint does not measure
// it again.
//
// Layouts live in two generations: one drawn again moves to the newer, and when
// the newer is full the older is dropped, so scrolling through thousands of
// rows keeps at most twice kGenerationSize of them.
class KeptTexts {
public:
    struct Kept {
        QString shown; // the text after any cut
        // None: the text is drawn with drawText (one drawText lays out on
        // several lines, or decorates with lines of its own).
        std::optional<QTextLayout> layout;
        qreal height = 0;
        qreal advance = 0;
    };

    void Clear()
    {
        m_Newer.clear();
        m_Older.clear();
        m_Fonts.clear();
        m_Device = nullptr;
    }

    // The painter's device is looked at again on the next cell (a paint
    // starts; the window may have moved to a screen of another resolution).
    void CheckDevice() { m_Device = nullptr; }

    // The text as drawn in the font (elideWidth -1: not cut) on this painter's
    // device; the painter's state is left as it was.
    const Kept& Find(QPainter& painter, const QFont& font, const QString& text, int elideWidth)
    {
        if (painter.device() != m_Device)
            TakeDevice(painter.device());
        const Key key{text, FontSlot(painter, font), elideWidth};
        if (const auto found = m_Newer.constFind(key); found != m_Newer.cend())
            return *found.value();
        std::shared_ptr<const Kept> kept;
        if (const auto found = m_Older.constFind(key); found != m_Older.cend())
            kept = found.value();
        else
            kept = Make(font, m_Fonts[static_cast<size_t>(key.font)].drawn, text, elideWidth);
        if (m_Newer.size() >= kGenerationSize) {
            m_Older = std::move(m_Newer);
            m_Newer.clear();
        }
        return **m_Newer.insert(key, std::move(kept));
    }

private:
    static constexpr qsizetype kGenerationSize = 2048;
    // Bold and regular, in a font or two: more means the fonts keep changing.
    static constexpr size_t kMaxFonts = 16;

    struct Key {
        QString text;
        qint32 font = 0;
        qint32 elideWidth = -1;
        bool operator==(const Key& other) const
        {
            return font == other.font && elideWidth == other.elideWidth && text == other.text;
        }
    };
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.text, key.font, key.elideWidth); }

    struct Face {
        QFont asked; // the cell's font
        QFont drawn; // as the painter draws it on the device
    };

    void TakeDevice(const QPaintDevice* device)
    {
        const int dpi = device ? device->logicalDpiY() : 0;
        const qreal ratio = device ? device->devicePixelRatio() : 1;
        if (dpi != m_Dpi || ratio != m_Ratio) {
            Clear();
            m_Dpi = dpi;
            m_Ratio = ratio;
        }
        m_Device = device;
    }

    qint32 FontSlot(QPainter& painter, const QFont& font)
    {
        for (size_t at = 0; at < m_Fonts.size(); ++at) {
            // Equal fonts whose unset properties differ take different ones from the device.
            if (m_Fonts[at].asked == font && m_Fonts[at].asked.resolveMask() == font.resolveMask())
                return static_cast<qint32>(at);
        }
        if (m_Fonts.size() >= kMaxFonts) {
            const QPaintDevice* device = m_Device;
            Clear();
            m_Device = device;
        }
        // The font the painter resolves against its device, as drawText would use it.
        const QFont before = painter.font();
        painter.setFont(font);
        m_Fonts.push_back({font, painter.font()});
        painter.setFont(before);
        return static_cast<qint32>(m_Fonts.size() - 1);
    }

    static std::shared_ptr<const Kept> Make(const QFont& font, const QFont& drawn, const QString& text,
                                            int elideWidth)
    {
        auto kept = std::make_shared<Kept>();
        kept->shown = elideWidth >= 0 ? KeyedGridElideAtWord(QFontMetrics(font), text, elideWidth) : text;
        if (kept->shown.isEmpty() || drawn.underline() || drawn.overline() || drawn.strikeOut())
            return kept;
        // drawText on one line shows a line break, carriage return or tab as a
        // space; a text of several length variants it chooses among itself.
        QString single = kept->shown;
        if (std::any_of(single.cbegin(), single.cend(), [](QChar ch) { return ch == u'\x9c'; }))
            return kept;
        if (std::any_of(single.cbegin(), single.cend(),
                        [](QChar ch) { return ch == u'\n' || ch == u'\r' || ch == u'\t'; })) {
            for (QChar& ch : single) {
                if (ch == u'\n' || ch == u'\r' || ch == u'\t')
                    ch = u' ';
            }
        }
        QTextLayout& layout = kept->layout.emplace(single, drawn);
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        option.setAlignment(Qt::AlignLeft);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        const bool oneLine = !layout.createLine().isValid();
        layout.endLayout();
        if (!oneLine) {
            kept->layout.reset();
            return kept;
        }
        kept->height = line.ascent() + line.descent();
        kept->advance = line.horizontalAdvance();
        return kept;
    }

    QHash<Key, std::shared_ptr<const Kept>> m_Newer;
    QHash<Key, std::shared_ptr<const Kept>> m_Older;
    std::vector<Face> m_Fonts;
    const QPaintDevice* m_Device = nullptr;
    int m_Dpi = 0;
    qreal m_Ratio = 1;
};

// Draws a cell's text inside its indent, cut at a word with an ellipsis where
// the cell asks for it; the rest (background, selection, focus) as the style does.
class KeyedGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The grid's font or style changed.
    void ForgetTexts() { m_Texts.Clear(); }
    void PaintStarts() { m_Texts.CheckDevice(); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QModelRoleData own[] = {QModelRoleData(kRoleGroup), QModelRoleData(kRoleIndent), QModelRoleData(kRoleElided)};
        index.multiData(own);
        // A group row is drawn whole by the grid, over its cells.
        if (own[0].data().toBool())
            return;
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString text = std::exchange(opt.text, QString());
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        if (text.isEmpty())
            return;

        QRect rect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        const qint32 indent = std::max(own[1].data().toInt(), 0);
        if (opt.displayAlignment & Qt::AlignRight)
            rect.setRight(rect.right() - indent);
        else
            rect.setLeft(rect.left() + indent);
        if (rect.width() <= 0)
            return;
        const bool elided = own[2].data().toBool();
        const bool selected = opt.state & QStyle::State_Selected;
        const QColor colour =
            opt.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text);
        const int flags = static_cast<int>(opt.displayAlignment) | Qt::TextSingleLine;
        if (g_KeepTextLayouts && rect.height() > 0 && painter->layoutDirection() == Qt::LeftToRight &&
            !(flags & Qt::AlignJustify)) {
            const KeptTexts::Kept& kept = m_Texts.Find(*painter, opt.font, text, elided ? rect.width() : -1);
            if (kept.layout) {
                DrawKept(*painter, kept, rect, flags, colour);
                return;
            }
            if (kept.shown.isEmpty())
                return;
            DrawText(*painter, opt.font, rect, flags, colour, kept.shown);
            return;
        }
        DrawText(*painter, opt.font, rect, flags, colour,
                 elided ? KeyedGridElideAtWord(QFontMetrics(opt.font), text, rect.width()) : text);
    }

private:
    static void DrawText(QPainter& painter, const QFont& font, const QRect& rect, int flags, const QColor& colour,
                         const QString& shown)
    {
        painter.save();
        painter.setFont(font);
        painter.setPen(colour);
        painter.setClipRect(rect);
        painter.drawText(rect, flags, shown);
        painter.restore();
    }

    // The line where drawText puts it: from the rectangle's left, right or
    // centre by its advance, and centred (or at the top or bottom) by its height.
    static void DrawKept(QPainter& painter, const KeptTexts::Kept& kept, const QRect& rect, int flags,
                         const QColor& colour)
    {
        qreal x = 0;
        if (flags & Qt::AlignRight)
            x = rect.width() - kept.advance;
        else if (flags & Qt::AlignHCenter)
            x = (rect.width() - kept.advance) / 2;
        qreal y = 0;
        if (flags & Qt::AlignBottom)
            y = rect.height() - kept.height;
        else if (flags & Qt::AlignVCenter)
            y = (rect.height() - kept.height) / 2;
        // The pen and the clip are set and put back without saving the whole state.
        const QPen pen = painter.pen();
        const bool clipped = painter.hasClipping();
        if (clipped)
            painter.save();
        painter.setPen(colour);
        painter.setClipRect(rect);
        kept.layout->lineAt(0).draw(&painter, QPointF(rect.x() + x, rect.y() + y));
        if (clipped) {
            painter.restore();
            return;
        }
        painter.setClipping(false);
        painter.setPen(pen);
    }

    mutable KeptTexts m_Texts;
};

// The application's style, but for the colour of the grid lines.
class KeyedGridStyle : public QProxyStyle {
public:
    explicit KeyedGridStyle(QObject* owner) : QProxyStyle() { setParent(owner); }
    QColor lines;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_Table_GridLineColor && lines.isValid())
            return static_cast<int>(lines.rgba());
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The column captions: one that does not fit its section is cut at its end with
// an ellipsis, as cells are (the style would clip a right-aligned caption at its
// start), and shows its full text as the section's tool tip.
class KeyedGridHeader : public QHeaderView {
public:
    explicit KeyedGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) { setSectionsClickable(true); }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        if (!rect.isValid())
            return;
        QStyleOptionHeader opt;
        const QString full = Caption(logicalIndex, rect, opt);
        opt.text = opt.fontMetrics.elidedText(full, Qt::ElideRight, LabelWidth(opt));
        painter->save();
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        painter->restore();
    }

    bool viewportEvent(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            const int logical = logicalIndexAt(help->pos());
            if (logical >= 0) {
                const QRect rect(sectionViewportPosition(logical), 0, sectionSize(logical), height());
                QStyleOptionHeader opt;
                const QString full = Caption(logical, rect, opt);
                if (opt.fontMetrics.horizontalAdvance(full) > LabelWidth(opt)) {
                    QToolTip::showText(help->globalPos(), full, this);
                    return true;
                }
            }
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        return QHeaderView::viewportEvent(event);
    }

private:
    QString Caption(int logicalIndex, const QRect& rect, QStyleOptionHeader& opt) const
    {
        initStyleOption(&opt);
        initStyleOptionForIndex(&opt, logicalIndex);
        opt.rect = rect;
        return opt.text;
    }

    int LabelWidth(const QStyleOptionHeader& opt) const
    {
        return std::max(style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this).width(), 0);
    }
};

} // namespace

QString KeyedGridElideAtWord(const QFontMetrics& metrics, const QString& text, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString ellipsis = QStringLiteral("\u2026");
    // Cut after the last whole word that leaves room for the ellipsis.
    for (qsizetype at = text.lastIndexOf(u' '); at > 0; at = text.lastIndexOf(u' ', at - 1)) {
        const QString candidate = text.left(at).trimmed() + ellipsis;
        if (!text.left(at).trimmed().isEmpty() && metrics.horizontalAdvance(candidate) <= width)
            return candidate;
    }
    // No word fits: cut within the first word.
    return metrics.elidedText(text, Qt::ElideRight, width);
}

void KeyedGridKeepTextLayouts(bool on)
{
    g_KeepTextLayouts = on;
}

KeyedGrid::KeyedGrid(QWidget* parent) : QTableView(parent), m_Model(new KeyedGridModel(this))
{
    setHorizontalHeader(new KeyedGridHeader(this));
    setModel(m_Model);
    setItemDelegate(new KeyedGridDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    // Header clicks with any button, and the veto on resizing a column, are
    // seen before the header acts.
    horizontalHeader()->viewport()->installEventFilter(this);
    // A width the user drags stays with the column through later refills.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
        if (m_Applying || newSize <= 0 || !m_Model->ValidColumn(logical + 1) || isColumnHidden(logical))
            return;
        m_Model->Col(logical + 1).width = newSize;
    });
    // The view's rows start at the default height and shown after a reset, and
    // the rows' own heights and visibility are put back in one pass.
    // Inserted rows are new and the header moves the rows after them itself,
    // so only the new ones are looked at (an append stays cheap).
    connect(m_Model, &QAbstractItemModel::modelReset, this, [this] { SyncRowSections(); });
    connect(m_Model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { SyncRowSections(first + 1, last + 1); });
    connect(m_Model, &QAbstractItemModel::layoutChanged, this, [this] { SyncRowSections(); });
    // A reset clears the selection without a word: say so when it held rows.
    connect(m_Model, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_ResetDropsSelection = selectionModel()->hasSelection(); });
    connect(m_Model, &QAbstractItemModel::modelReset, this, [this] {
        if (std::exchange(m_ResetDropsSelection, false))
            emit SelectionChange();
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit SelectionChange(); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (current.isValid())
                    emit CurrentCellChange(current.row() + 1, current.column() + 1);
            });
}

KeyedGrid::~KeyedGrid() = default;

void KeyedGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        if (auto* delegate = dynamic_cast<KeyedGridDelegate*>(itemDelegate()))
            delegate->ForgetTexts();
    }
    if (event->type() == QEvent::FontChange) {
        m_Model->ForgetTextWidths();
        m_Model->ForgetHeaderWidths();
        ApplyRowHeight();
    } else if (event->type() == QEvent::StyleChange) {
        m_Model->ForgetHeaderWidths();
    }
}

void KeyedGrid::ApplyRowHeight()
{
    // A fixed height may be below what the header would allow for the font.
    QHeaderView* rows = verticalHeader();
    rows->setMinimumSectionSize(m_RowHeight > 0 ? std::min(m_RowHeight, rows->minimumSectionSize()) : -1);
    rows->setDefaultSectionSize(m_RowHeight > 0 ? m_RowHeight : fontMetrics().height() + 6);
    // The header gives every row the new default, its own height included.
    SyncRowSections();
}

void KeyedGrid::SyncRowSections(qint32 fromRow, qint32 toRow)
{
    if (m_Model->batching)
        return; // the view catches up when redraw goes back on
    QHeaderView* header = verticalHeader();
    // A header that may repaint works out every row's place on each resize;
    // without updates each change costs only itself.
    const bool forced = header->testAttribute(Qt::WA_ForceUpdatesDisabled);
    header->setUpdatesEnabled(false);
    const int standard = header->defaultSectionSize();
    bool changed = false;
    for (qint32 row = std::max(fromRow, 1); row <= std::min(toRow, Rows()); ++row) {
        const GridRowInfo& info = m_Model->Row(row);
        const int section = row - 1;
        const bool hide = !info.visible;
        if (header->isSectionHidden(section) != hide) {
            header->setSectionHidden(section, hide);
            changed = true;
        }
        if (hide)
            continue;
        const int height = info.height > 0 ? info.height : standard;
        if (header->sectionSize(section) != height) {
            header->resizeSection(section, height);
            changed = true;
        }
    }
    if (!forced)
        header->setUpdatesEnabled(true);
    if (changed) {
        updateGeometries();
        viewport()->update();
    }
}

void KeyedGrid::RowHeight(qint32 pixels)
{
    m_RowHeight = pixels > 0 ? pixels : -1;
    ApplyRowHeight();
}

QColor KeyedGrid::GridLineColor() const
{
    return m_GridLineColor;
}

void KeyedGrid::GridLineColor(const QColor& colour)
{
    m_GridLineColor = colour;
    if (!m_GridStyle) {
        // The view takes its grid lines' colour from its style: a proxy of the
        // application's style answers that one question with ours.
        m_GridStyle = new KeyedGridStyle(this);
        setStyle(m_GridStyle);
    }
    static_cast<KeyedGridStyle*>(m_GridStyle)->lines = colour;
    viewport()->update();
}

bool KeyedGrid::MultiSelect() const
{
    return selectionMode() == QAbstractItemView::ExtendedSelection
           && selectionBehavior() == QAbstractItemView::SelectRows;
}

void KeyedGrid::MultiSelect(bool on)
{
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool KeyedGrid::CellSelected(qint32 row, qint32 column) const
{
    return m_Model->ValidCell(row, column) && selectionModel()->isSelected(m_Model->index(row - 1, column - 1));
}

void KeyedGrid::CellSelected(qint32 row, qint32 column, bool selected)
{
    if (!m_Model->ValidCell(row, column))
        return;
    if (m_Model->inReset) {
        m_Model->pendingSelections.push_back({row, column, selected});
        return;
    }
    QItemSelectionModel::SelectionFlags flags = selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
    if (selectionBehavior() == QAbstractItemView::SelectRows)
        flags |= QItemSelectionModel::Rows;
    selectionModel()->select(m_Model->index(row - 1, column - 1), flags);
}

QList<qint32> KeyedGrid::SelectedRows() const
{
    // One pass over the selection's ranges: a selection of every row is one
    // range, not a question per row.
    std::vector<char> selected(static_cast<size_t>(Rows()), 0);
    const QItemSelection ranges = selectionModel()->selection();
    for (const QItemSelectionRange& range : ranges) {
        if (range.left() > 0 || range.right() < 0)
            continue;
        for (int r = std::max(range.top(), 0); r <= range.bottom() && r < Rows(); ++r)
            selected[static_cast<size_t>(r)] = 1;
    }
    QList<qint32> rows;
    for (qint32 r = 0; r < Rows(); ++r) {
        if (selected[static_cast<size_t>(r)])
            rows.append(r + 1);
    }
    return rows;
}

void KeyedGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    const bool mayClick = event->button() == Qt::LeftButton && at.isValid();
    m_PressRow = mayClick ? at.row() + 1 : 0;
    m_PressColumn = mayClick ? at.column() + 1 : 0;
    bool doDefault = true;
    emit MouseDown(event->button(), event->modifiers(), event->position().toPoint(), doDefault);
    if (doDefault)
        QTableView::mousePressEvent(event);
    else
        event->accept();
    if (std::exchange(m_FocusByPress, false))
        emit GotFocus();
}

void KeyedGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    emit MouseUp(event->button(), event->modifiers(), event->position().toPoint());
    if (event->button() != Qt::LeftButton)
        return;
    const qint32 pressRow = std::exchange(m_PressRow, 0);
    const qint32 pressColumn = std::exchange(m_PressColumn, 0);
    const QModelIndex at = indexAt(event->position().toPoint());
    if (pressRow > 0 && at.isValid() && at.row() + 1 == pressRow && at.column() + 1 == pressColumn)
        emit Click(pressRow, pressColumn);
}

void KeyedGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is no click of its own.
    m_PressRow = 0;
    m_PressColumn = 0;
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid())
        emit DblClick(at.row() + 1, at.column() + 1);
}

void KeyedGrid::keyPressEvent(QKeyEvent* event)
{
    bool doDefault = true;
    emit KeyDown(event->key(), event->modifiers(), doDefault);
    if (!doDefault) {
        event->accept();
        return;
    }
    const bool menuKey = event->key() == Qt::Key_Menu;
    if (menuKey || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        // The window system may follow the menu key with a context-menu event
        // of its own: that one is then passed over.
        if (menuKey)
            m_MenuKeyHandled = true;
        event->accept();
        const QRect cell = visualRect(currentIndex());
        emit ContextMenuRequest(currentIndex().isValid() && viewport()->rect().intersects(cell) ? cell.center()
                                                                                                 : QPoint(0, 0));
        return;
    }
    static const QMetaMethod requestEdit = QMetaMethod::fromSignal(&KeyedGrid::RequestEdit);
    if (isSignalConnected(requestEdit) && currentIndex().isValid()) {
        qint32 code = 0;
        if (event->matches(QKeySequence::Copy))
            code = 3;
        else if (event->matches(QKeySequence::Paste))
            code = 22;
        else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            code = 13;
        else if ((event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::AltModifier)
                 && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
            code = event->key() - Qt::Key_A + 1; // Ctrl+Alt is AltGr on some systems: its character counts
        else if (!event->text().isEmpty())
            code = static_cast<qint32>(event->text().at(0).unicode());
        if (code > 0) {
            const qint32 row = currentIndex().row() + 1;
            const qint32 column = currentIndex().column() + 1;
            bool cancel = false;
            emit RequestEdit(row, column, code, cancel);
            if (code == 3 || code == 13 || code == 22 || (code >= 32 && code != 127)) {
                event->accept();
                return;
            }
        }
    }
    QTableView::keyPressEvent(event);
}

void KeyedGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason) {
        emit GotFocus();
        return;
    }
    // The press that gave the focus is handled first; should it never arrive
    // (a press beside the cells), the notification follows from the event loop.
    m_FocusByPress = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (std::exchange(m_FocusByPress, false))
                emit GotFocus();
        },
        Qt::QueuedConnection);
}

void KeyedGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (dx != 0 || dy != 0)
        emit CancelEdit();
}

void KeyedGrid::keyReleaseEvent(QKeyEvent* event)
{
    emit KeyUp(event->key(), event->modifiers());
    QTableView::keyReleaseEvent(event);
}

void KeyedGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // A right press is a MouseDown: its menu event goes on to the parents as
    // before. Only the keyboard asks for the grid's menu here.
    if (event->reason() != QContextMenuEvent::Keyboard) {
        event->ignore();
        return;
    }
    event->accept();
    if (!std::exchange(m_MenuKeyHandled, false))
        emit ContextMenuRequest(viewport()->mapFromGlobal(event->globalPos()));
}

void KeyedGrid::paintEvent(QPaintEvent* event)
{
    if (auto* delegate = dynamic_cast<KeyedGridDelegate*>(itemDelegate()))
        delegate->PaintStarts();
    QTableView::paintEvent(event);
    QPainter painter(viewport());
    PaintGroupRows(painter, event->rect());
}

void KeyedGrid::PaintGroupRows(QPainter& painter, const QRect& area) const
{
    if (Rows() == 0 || Columns() == 0)
        return;
    const QHeaderView* rows = verticalHeader();
    const QHeaderView* columns = horizontalHeader();
    const int first = std::max(rows->logicalIndexAt(area.top()), 0);
    int last = rows->logicalIndexAt(area.bottom());
    if (last < 0)
        last = Rows() - 1;
    // The row's span: from the first shown column to the end of the last.
    int left = -1;
    int right = -1;
    for (int visual = 0; visual < columns->count(); ++visual) {
        const int logical = columns->logicalIndex(visual);
        if (columns->isSectionHidden(logical))
            continue;
        const int start = columns->sectionViewportPosition(logical);
        if (left < 0)
            left = start;
        right = start + columns->sectionSize(logical);
    }
    if (left < 0)
        return;
    const int lineWidth = showGrid() ? 1 : 0;
    const qint32 textColumn = std::min(m_RowTextColumn, Columns());
    for (int section = first; section <= last; ++section) {
        const qint32 row = section + 1;
        if (!m_Model->Row(row).group || rows->isSectionHidden(section))
            continue;
        const Cell& cell = m_Model->At(row, 1);
        const QRect span(left, rows->sectionViewportPosition(section), right - left - lineWidth,
                         rows->sectionSize(section) - lineWidth);
        if (span.height() <= 0 || span.width() <= 0)
            continue;
        const bool selected = selectionModel()->isSelected(m_Model->index(section, 0));
        const QPalette& colours = palette();
        painter.save();
        painter.setClipRect(span.intersected(area));
        painter.fillRect(span, selected ? colours.color(QPalette::Highlight)
                                        : (cell.Rare().back.isValid() ? cell.Rare().back : colours.color(QPalette::Base)));
        const QSize iconSize = m_Model->icons ? m_Model->icons->PictureSize() : QSize(16, 16);
        const auto drawIcon = [&](qint32 icon, int x) {
            const QIcon picture = m_Model->CachedIcon(icon);
            if (picture.isNull())
                return false;
            const QRect place(x, span.top() + (span.height() - iconSize.height()) / 2, iconSize.width(),
                              iconSize.height());
            picture.paint(&painter, place);
            return true;
        };
        drawIcon(cell.Rare().extraIcon, span.left() + (kGroupIconStrip - iconSize.width()) / 2);
        int x = columns->sectionViewportPosition(textColumn - 1);
        if (cell.Rare().extraIcon > 0)
            x = std::max(x, span.left() + kGroupIconStrip);
        x += std::max(cell.indent, 0) + 2;
        if (drawIcon(cell.icon, x))
            x += iconSize.width() + 4;
        const QString& caption = Shown(cell, m_Model->Col(1));
        if (!caption.isEmpty() && x < span.right()) {
            QFont captionFont = font();
            captionFont.setBold(cell.bold);
            painter.setFont(captionFont);
            painter.setPen(selected ? colours.color(QPalette::HighlightedText)
                                    : (cell.Rare().fore.isValid() ? cell.Rare().fore : colours.color(QPalette::Text)));
            painter.drawText(QRect(x, span.top(), span.right() - x, span.height()),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
        }
        painter.restore();
    }
}

qint32 KeyedGrid::HeaderColumnToChange(const QPoint& position, bool& edge) const
{
    const QHeaderView* header = horizontalHeader();
    edge = false;
    const int logical = header->logicalIndexAt(position);
    if (logical < 0)
        return 0;
    const int margin = std::max(header->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, header), 1);
    const int start = header->sectionViewportPosition(logical);
    const int end = start + header->sectionSize(logical);
    if (end - position.x() <= margin) {
        edge = true;
        return logical + 1;
    }
    if (position.x() - start <= margin) {
        // The left edge of a section belongs to the visible section before it.
        for (int visual = header->visualIndex(logical) - 1; visual >= 0; --visual) {
            const int before = header->logicalIndex(visual);
            if (!header->isSectionHidden(before)) {
                edge = true;
                return before + 1;
            }
        }
        return 0;
    }
    return header->sectionsMovable() ? logical + 1 : 0;
}

bool KeyedGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != horizontalHeader()->viewport())
        return QTableView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        m_HeaderPressColumn = 0;
        m_HeaderPressButton = Qt::NoButton;
        if (mouse->button() == Qt::LeftButton) {
            bool edge = false;
            if (const qint32 column = HeaderColumnToChange(at, edge)) {
                bool cancel = false;
                emit ColumnChangeRequest(column, cancel);
                if (cancel)
                    return true;
                emit CancelEdit();
                if (edge)
                    return false; // a resize, not a click
            }
        }
        if (event->type() == QEvent::MouseButtonPress) {
            const int logical = horizontalHeader()->logicalIndexAt(at);
            m_HeaderPressColumn = logical >= 0 ? logical + 1 : 0;
            m_HeaderPressButton = mouse->button();
        }
        // The header's own press handling (sorting, selecting a column) is
        // for the left button only.
        return mouse->button() != Qt::LeftButton;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int logical = horizontalHeader()->logicalIndexAt(mouse->position().toPoint());
        const qint32 pressed = m_HeaderPressColumn;
        const bool same = pressed > 0 && logical + 1 == pressed && mouse->button() == m_HeaderPressButton;
        m_HeaderPressColumn = 0;
        m_HeaderPressButton = Qt::NoButton;
        if (same)
            emit HeaderClick(pressed, mouse->button());
        return mouse->button() != Qt::LeftButton;
    }
    default:
        return QTableView::eventFilter(watched, event);
    }
}

void KeyedGrid::ApplyColumnState(qint32 fromColumn)
{
    if (m_Model->batching)
        return; // the view catches up when redraw goes back on
    m_Applying = true;
    QHeaderView* header = horizontalHeader();
    for (qint32 c = std::max(fromColumn, 1); c <= Columns(); ++c) {
        const Column& column = m_Model->Col(c);
        const int section = c - 1;
        header->setSectionResizeMode(section, column.fixedWidth ? QHeaderView::Fixed : QHeaderView::Interactive);
        header->resizeSection(section, column.width > 0 ? column.width : header->defaultSectionSize());
        setColumnHidden(section, !column.visible);
    }
    m_Applying = false;
}

// --- Columns

qint32 KeyedGrid::Columns() const
{
    return static_cast<qint32>(m_Model->columns.size());
}

qint32 KeyedGrid::ColumnIndex(const QString& key) const
{
    const auto found = m_Model->columnByKey.constFind(key);
    return found == m_Model->columnByKey.cend() ? 0 : found.value() + 1;
}

qint32 KeyedGrid::AddColumn(const QString& key, const QString& header, qint32 alignment, qint32 icon, qint32 width,
                            bool visible, bool fixedWidth, const QString& keyBefore, bool includeInSelect,
                            const QString& format)
{
    if (!key.isEmpty() && ColumnIndex(key) != 0)
        return 0;
    qint32 position = Columns();
    if (!keyBefore.isEmpty()) {
        const qint32 before = ColumnIndex(keyBefore);
        if (before == 0)
            return 0;
        position = before - 1;
    }
    Column column;
    column.key = key;
    column.header = header;
    column.format = format;
    column.align = alignment;
    column.icon = icon;
    column.width = width;
    column.visible = visible;
    column.fixedWidth = fixedWidth;
    column.includeInSelect = includeInSelect;
    m_Model->InsertColumn(position, std::move(column));
    ApplyColumnState(position + 1);
    return position + 1;
}

QString KeyedGrid::ColumnKey(qint32 column) const
{
    return m_Model->ValidColumn(column) ? m_Model->Col(column).key : QString();
}

QString KeyedGrid::ColumnHeader(qint32 column) const
{
    return m_Model->ValidColumn(column) ? m_Model->Col(column).header : QString();
}

void KeyedGrid::ColumnHeader(qint32 column, const QString& text)
{
    if (!m_Model->ValidColumn(column) || m_Model->Col(column).header == text)
        return;
    m_Model->Col(column).header = text;
    m_Model->Col(column).headerWidth = -1;
    m_Model->HeaderChanged(column);
}

bool KeyedGrid::ColumnVisible(qint32 column) const
{
    return m_Model->ValidColumn(column) && m_Model->Col(column).visible;
}

void KeyedGrid::ColumnVisible(qint32 column, bool visible)
{
    if (!m_Model->ValidColumn(column) || m_Model->Col(column).visible == visible)
        return;
    m_Model->Col(column).visible = visible;
    if (!m_Model->batching) {
        m_Applying = true;
        setColumnHidden(column - 1, !visible);
        if (visible) {
            const qint32 width = m_Model->Col(column).width;
            horizontalHeader()->resizeSection(column - 1, width > 0 ? width : horizontalHeader()->defaultSectionSize());
        }
        m_Applying = false;
    }
}

qint32 KeyedGrid::ColumnAlignment(qint32 column) const
{
    return m_Model->ValidColumn(column) ? m_Model->Col(column).align : AlignLeft;
}

void KeyedGrid::ColumnAlignment(qint32 column, qint32 alignment)
{
    if (!m_Model->ValidColumn(column))
        return;
    m_Model->Col(column).align = alignment;
    m_Model->HeaderChanged(column);
    m_Model->CellsChanged(1, column, Rows(), column);
}

qint32 KeyedGrid::ColumnWidth(qint32 column) const
{
    return m_Model->ValidColumn(column) ? m_Model->Col(column).width : -1;
}

void KeyedGrid::ColumnWidth(qint32 column, qint32 width)
{
    if (!m_Model->ValidColumn(column))
        return;
    m_Model->Col(column).width = width > 0 ? width : -1;
    ApplyColumnState(column);
}

QString KeyedGrid::ColumnFormat(qint32 column) const
{
    return m_Model->ValidColumn(column) ? m_Model->Col(column).format : QString();
}

void KeyedGrid::ColumnFormat(qint32 column, const QString& format)
{
    if (!m_Model->ValidColumn(column) || m_Model->Col(column).format == format)
        return;
    Column& col = m_Model->Col(column);
    col.format = format;
    for (Cell& cell : col.cells) {
        if (HoldsNumber(cell.value))
            cell.shownValid = false;
    }
    m_Model->CellsChanged(1, column, Rows(), column);
}

const IconList* KeyedGrid::ImageList() const
{
    return m_Model->icons;
}

void KeyedGrid::SetImageList(const IconList* icons)
{
    m_Model->icons = icons;
    m_Model->iconCache.clear();
    m_Model->ForgetHeaderWidths();
    if (!m_Model->columns.empty())
        emit m_Model->headerDataChanged(Qt::Horizontal, 0, static_cast<int>(m_Model->columns.size()) - 1);
}

qint32 KeyedGrid::ColumnIcon(qint32 column) const
{
    return m_Model->ValidColumn(column) ? m_Model->Col(column).icon : -1;
}

void KeyedGrid::ColumnIcon(qint32 column, qint32 icon)
{
    if (!m_Model->ValidColumn(column))
        return;
    icon = icon > 0 ? icon : -1;
    if (m_Model->Col(column).icon == icon)
        return;
    m_Model->Col(column).icon = icon;
    m_Model->Col(column).headerWidth = -1;
    m_Model->HeaderChanged(column);
}

qint32 KeyedGrid::ColumnSortKind(qint32 column) const
{
    return m_Model->ValidColumn(column) ? m_Model->Col(column).sortKind : SortText;
}

void KeyedGrid::ColumnSortKind(qint32 column, qint32 kind)
{
    if (m_Model->ValidColumn(column))
        m_Model->Col(column).sortKind = kind >= SortText && kind <= SortSize ? kind : SortText;
}

bool KeyedGrid::ColumnFixedWidth(qint32 column) const
{
    return m_Model->ValidColumn(column) && m_Model->Col(column).fixedWidth;
}

bool KeyedGrid::ColumnIncludeInSelect(qint32 column) const
{
    return m_Model->ValidColumn(column) && m_Model->Col(column).includeInSelect;
}

void KeyedGrid::RemoveAllColumns()
{
    m_Model->RemoveAllColumns();
}

bool KeyedGrid::RemoveColumn(qint32 column)
{
    if (!m_Model->ValidColumn(column))
        return false;
    m_Model->RemoveColumn(column - 1);
    // The columns after it moved one place to the left: their widths, resize
    // modes and visibility go with them.
    ApplyColumnState(column);
    return true;
}

void KeyedGrid::AutoSizeColumn(qint32 column)
{
    FitColumnToContent(column, ColumnContentWidth(column, 1, Rows()));
}

qint32 KeyedGrid::ColumnContentWidth(qint32 column, qint32 fromRow, qint32 toRow) const
{
    if (!m_Model->ValidColumn(column))
        return 0;
    const Column& col = m_Model->Col(column);
    const QFontMetrics metrics(font());
    const int iconWidth = m_Model->icons ? m_Model->icons->PictureSize().width() + CellTextMargin() : 0;
    int widest = 0;
    // A text is measured once for the grid's font: refills show mostly the
    // texts they showed before.
    QHash<QString, int>& measured = m_Model->textWidths;
    if (measured.size() > 200000)
        measured.clear();
    // Rows next to each other often show one text in one buffer (a type, a
    // group's name): such a text is not looked up again.
    const QChar* lastBuffer = nullptr;
    qsizetype lastSize = 0;
    int lastWidth = 0;
    for (qint32 row = std::max(fromRow, 1); row <= std::min(toRow, Rows()); ++row) {
        // A group row's caption spans the row; it does not size a column.
        if (m_Model->Row(row).group)
            continue;
        const Cell& cell = m_Model->At(row, column);
        const QString& text = Shown(cell, col);
        int width = 0;
        if (!text.isEmpty()) {
            if (text.constData() != lastBuffer || text.size() != lastSize) {
                auto found = measured.constFind(text);
                if (found == measured.cend())
                    found = measured.insert(text, metrics.horizontalAdvance(text));
                lastBuffer = text.constData();
                lastSize = text.size();
                lastWidth = found.value();
            }
            width = lastWidth;
        }
        width += std::max(cell.indent, 0) + (cell.icon > 0 ? iconWidth : 0);
        widest = std::max(widest, width);
    }
    return widest;
}

void KeyedGrid::FitColumnToContent(qint32 column, qint32 contentWidth)
{
    if (!m_Model->ValidColumn(column) || !m_Model->Col(column).visible)
        return;
    Column& col = m_Model->Col(column);
    const int widest = std::max(contentWidth, 0) + CellTextMargin();
    const QFont& headerFont = horizontalHeader()->font();
    if (headerFont != m_Model->headerWidthFont) {
        m_Model->headerWidthFont = headerFont;
        m_Model->ForgetHeaderWidths();
    }
    if (col.headerWidth < 0) {
        QStyleOptionHeader opt;
        opt.text = col.header;
        opt.fontMetrics = QFontMetrics(headerFont);
        if (col.icon > 0 && m_Model->icons && m_Model->icons->Has(col.icon))
            opt.icon = m_Model->CachedIcon(col.icon);
        col.headerWidth = style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), horizontalHeader()).width();
    }
    ColumnWidth(column, std::max({widest, static_cast<int>(col.headerWidth), 8}));
}

int KeyedGrid::CellTextMargin() const
{
    // The style's padding round a cell's text, and round an icon.
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
}

// --- Rows

qint32 KeyedGrid::Rows() const
{
    return m_Model->rows;
}

void KeyedGrid::Rows(qint32 count)
{
    m_Model->SetRows(count);
}

void KeyedGrid::ReserveRows(qint32 count)
{
    m_Model->Reserve(count);
}

void KeyedGrid::RemoveRow(qint32 row)
{
    RemoveRows({row});
}

void KeyedGrid::RemoveRows(const QList<qint32>& rows)
{
    std::vector<char> gone(static_cast<size_t>(Rows()), 0);
    qint32 removed = 0;
    for (const qint32 row : rows) {
        if (row < 1 || row > Rows() || gone[static_cast<size_t>(row - 1)])
            continue;
        gone[static_cast<size_t>(row - 1)] = 1;
        ++removed;
    }
    m_Model->RemoveFlaggedRows(gone, removed);
}

// --- Cells

QVariant KeyedGrid::CellText(qint32 row, qint32 column) const
{
    return m_Model->ValidCell(row, column) ? m_Model->At(row, column).value : QVariant();
}

void KeyedGrid::CellText(qint32 row, qint32 column, const QVariant& value)
{
    if (!m_Model->ValidCell(row, column))
        return;
    SetValue(m_Model->At(row, column), value);
    m_Model->CellsChanged(row, column, row, column);
}

QString KeyedGrid::CellFormattedText(qint32 row, qint32 column) const
{
    return m_Model->ValidCell(row, column) ? Shown(m_Model->At(row, column), m_Model->Col(column)) : QString();
}

qint32 KeyedGrid::CellTextAlign(qint32 row, qint32 column) const
{
    if (!m_Model->ValidCell(row, column))
        return AlignLeft;
    const qint32 own = m_Model->At(row, column).align;
    return own >= 0 ? own : m_Model->Col(column).align;
}

void KeyedGrid::CellTextAlign(qint32 row, qint32 column, qint32 alignment)
{
    m_Model->SetCellField(row, column, &Cell::align, alignment);
}

QColor KeyedGrid::CellForeColor(qint32 row, qint32 column) const
{
    return m_Model->ValidCell(row, column) ? m_Model->At(row, column).Rare().fore : QColor();
}

void KeyedGrid::CellForeColor(qint32 row, qint32 column, const QColor& colour)
{
    m_Model->SetRareField(row, column, &CellRare::fore, colour);
}

QColor KeyedGrid::CellBackColor(qint32 row, qint32 column) const
{
    return m_Model->ValidCell(row, column) ? m_Model->At(row, column).Rare().back : QColor();
}

void KeyedGrid::CellBackColor(qint32 row, qint32 column, const QColor& colour)
{
    m_Model->SetRareField(row, column, &CellRare::back, colour);
}

qint32 KeyedGrid::CellIndent(qint32 row, qint32 column) const
{
    return m_Model->ValidCell(row, column) ? m_Model->At(row, column).indent : 0;
}

void KeyedGrid::CellIndent(qint32 row, qint32 column, qint32 pixels)
{
    m_Model->SetCellField(row, column, &Cell::indent, pixels);
}

bool KeyedGrid::CellElided(qint32 row, qint32 column) const
{
    return m_Model->ValidCell(row, column) && m_Model->At(row, column).elided;
}

void KeyedGrid::CellElided(qint32 row, qint32 column, bool elided)
{
    m_Model->SetCellField(row, column, &Cell::elided, elided);
}

qint32 KeyedGrid::CellIcon(qint32 row, qint32 column) const
{
    return m_Model->ValidCell(row, column) ? m_Model->At(row, column).icon : -1;
}

void KeyedGrid::CellIcon(qint32 row, qint32 column, qint32 icon)
{
    m_Model->SetCellField(row, column, &Cell::icon, icon > 0 ? icon : -1);
}

qint32 KeyedGrid::CellExtraIcon(qint32 row, qint32 column) const
{
    return m_Model->ValidCell(row, column) ? m_Model->At(row, column).Rare().extraIcon : -1;
}

void KeyedGrid::CellExtraIcon(qint32 row, qint32 column, qint32 icon)
{
    m_Model->SetRareField(row, column, &CellRare::extraIcon, icon > 0 ? icon : -1);
}

qint64 KeyedGrid::CellNumber(qint32 row, qint32 column) const
{
    return m_Model->ValidCell(row, column) ? m_Model->At(row, column).number : 0;
}

void KeyedGrid::CellNumber(qint32 row, qint32 column, qint64 number)
{
    // Never shown, so nothing to repaint.
    if (m_Model->ValidCell(row, column))
        m_Model->At(row, column).number = number;
}

bool KeyedGrid::CellBold(qint32 row, qint32 column) const
{
    return m_Model->ValidCell(row, column) && m_Model->At(row, column).bold;
}

void KeyedGrid::CellBold(qint32 row, qint32 column, bool bold)
{
    m_Model->SetCellField(row, column, &Cell::bold, bold);
}

QString KeyedGrid::CellToolTip(qint32 row, qint32 column) const
{
    return m_Model->ValidCell(row, column) ? m_Model->At(row, column).Rare().toolTip : QString();
}

void KeyedGrid::CellToolTip(qint32 row, qint32 column, const QString& text)
{
    // Read when a tool tip is asked for, so nothing to repaint.
    if (m_Model->ValidCell(row, column))
        m_Model->At(row, column).SetRare(&CellRare::toolTip, text);
}

QString KeyedGrid::CellKey(qint32 row, qint32 column) const
{
    return m_Model->ValidCell(row, column) ? m_Model->At(row, column).Rare().key : QString();
}

void KeyedGrid::CellKey(qint32 row, qint32 column, const QString& key)
{
    if (!m_Model->ValidCell(row, column))
        return;
    Column& col = m_Model->Col(column);
    Cell& cell = m_Model->At(row, column);
    if (cell.Rare().key == key)
        return;
    const QString old = cell.Rare().key;
    cell.SetRare(&CellRare::key, key);
    if (!col.rowsByKeyValid)
        return;
    if (!old.isEmpty() && col.rowsByKey.value(old) == row) {
        // An earlier row may hold the old key: that is known only by a search.
        col.ForgetRowKeys();
    } else if (!key.isEmpty() && col.rowsByKey.value(key) < row) {
        col.rowsByKey.insert(key, row);
    }
}

void KeyedGrid::CellDetails(qint32 row, qint32 column, const QVariant& value, qint32 alignment,
                            const QColor& backColour, const QColor& foreColour, qint32 indent, bool elided)
{
    if (!m_Model->ValidCell(row, column))
        return;
    Cell& cell = m_Model->At(row, column);
    SetValue(cell, value);
    cell.align = alignment;
    cell.SetRare(&CellRare::back, backColour);
    cell.SetRare(&CellRare::fore, foreColour);
    cell.indent = indent;
    cell.elided = elided;
    m_Model->CellsChanged(row, column, row, column);
}

qint32 KeyedGrid::FindRowByCellKey(qint32 column, const QString& key) const
{
    if (!m_Model->ValidColumn(column))
        return 0;
    const Column& col = m_Model->Col(column);
    if (key.isEmpty()) {
        // Empty keys are not hashed: most cells have one, and the last row with
        // one is found from the end.
        for (qint32 row = Rows(); row >= 1; --row) {
            if (m_Model->At(row, column).Rare().key.isEmpty())
                return row;
        }
        return 0;
    }
    if (!col.rowsByKeyValid) {
        col.rowsByKey.clear();
        for (qint32 row = 1; row <= Rows(); ++row) {
            const QString& cellKey = m_Model->At(row, column).Rare().key;
            if (!cellKey.isEmpty())
                col.rowsByKey.insert(cellKey, row);
        }
        col.rowsByKeyValid = true;
    }
    return col.rowsByKey.value(key, 0);
}

// --- Rows: keys, heights, visibility, group rows

void KeyedGrid::InsertRows(qint32 before, qint32 count)
{
    m_Model->InsertRows(before, count);
}

qint32 KeyedGrid::RowPixelHeight(qint32 row) const
{
    return m_Model->ValidRow(row) ? m_Model->Row(row).height : -1;
}

void KeyedGrid::RowPixelHeight(qint32 row, qint32 pixels)
{
    if (!m_Model->ValidRow(row))
        return;
    m_Model->Row(row).height = pixels > 0 ? pixels : -1;
    if (!m_Model->batching && m_Model->Row(row).visible)
        verticalHeader()->resizeSection(row - 1, pixels > 0 ? pixels : verticalHeader()->defaultSectionSize());
}

bool KeyedGrid::RowVisible(qint32 row) const
{
    return m_Model->ValidRow(row) && m_Model->Row(row).visible;
}

void KeyedGrid::RowVisible(qint32 row, bool visible)
{
    if (!m_Model->ValidRow(row) || m_Model->Row(row).visible == visible)
        return;
    m_Model->Row(row).visible = visible;
    if (m_Model->batching)
        return;
    setRowHidden(row - 1, !visible);
    if (visible) {
        const qint32 height = m_Model->Row(row).height;
        verticalHeader()->resizeSection(row - 1, height > 0 ? height : verticalHeader()->defaultSectionSize());
    }
}

QString KeyedGrid::RowKey(qint32 row) const
{
    return m_Model->ValidRow(row) ? m_Model->Row(row).key : QString();
}

void KeyedGrid::RowKey(qint32 row, const QString& key)
{
    if (!m_Model->ValidRow(row))
        return;
    GridRowInfo& info = m_Model->Row(row);
    if (info.key == key)
        return;
    const QString old = info.key;
    info.key = key;
    if (!m_Model->rowByKeyValid)
        return;
    QHash<QString, qint32>& hash = m_Model->rowByKey;
    if (!old.isEmpty() && hash.value(old) == row) {
        // A later row may hold the old key: that is known only by a search.
        hash.clear();
        m_Model->rowByKeyValid = false;
    } else if (!key.isEmpty()) {
        const qint32 first = hash.value(key, 0);
        if (first == 0 || row < first)
            hash.insert(key, row);
    }
}

qint32 KeyedGrid::FindRowByKey(const QString& key) const
{
    if (key.isEmpty())
        return 0;
    if (!m_Model->rowByKeyValid) {
        QHash<QString, qint32>& hash = m_Model->rowByKey;
        hash.clear();
        for (qint32 row = Rows(); row >= 1; --row) {
            const QString& rowKey = m_Model->Row(row).key;
            if (!rowKey.isEmpty())
                hash.insert(rowKey, row); // from the end, so the first row wins
        }
        m_Model->rowByKeyValid = true;
    }
    return m_Model->rowByKey.value(key, 0);
}

bool KeyedGrid::RowIsGroup(qint32 row) const
{
    return m_Model->ValidRow(row) && m_Model->Row(row).group;
}

void KeyedGrid::RowIsGroup(qint32 row, bool group)
{
    if (!m_Model->ValidRow(row) || m_Model->Row(row).group == group)
        return;
    m_Model->Row(row).group = group;
    m_Model->CellsChanged(row, 1, row, Columns());
}

void KeyedGrid::RowTextColumn(qint32 column)
{
    m_RowTextColumn = std::max(column, 1);
    if (!m_Model->batching)
        viewport()->update();
}

// --- Sorting

namespace {

// A cell's value in the form its column sorts by; `empty` when it holds none.
struct GridSortValue {
    bool empty = true;
    qint64 whole = 0;
    double real = 0;
    QString text;
};

// A number's text is read as the user writes numbers (the grid shows them so),
// else in the plain form with "." and no group separators.
QLocale PlainNumberLocale()
{
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::RejectGroupSeparator);
    return plain;
}

std::optional<double> GridNumberOf(const QVariant& value)
{
    if (HoldsNumber(value)) {
        const double number = value.toDouble();
        return std::isnan(number) ? std::nullopt : std::optional<double>(number);
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    double number = QLocale().toDouble(text, &ok);
    if (!ok)
        number = PlainNumberLocale().toDouble(text, &ok);
    return ok && !std::isnan(number) ? std::optional<double>(number) : std::nullopt;
}

std::optional<qint64> GridCountOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::ULongLong:
        return static_cast<qint64>(std::min<quint64>(value.toULongLong(), std::numeric_limits<qint64>::max()));
    case QMetaType::Float:
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (std::isnan(number))
            return std::nullopt;
        constexpr double limit = 9.2e18;
        return static_cast<qint64>(std::llround(std::clamp(number, -limit, limit)));
    }
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    qint64 count = QLocale().toLongLong(text, &ok);
    if (!ok)
        count = PlainNumberLocale().toLongLong(text, &ok);
    return ok ? std::optional<qint64>(count) : std::nullopt;
}

std::optional<qint64> GridDateOf(const QVariant& value)
{
    QDateTime date;
    if (value.typeId() == QMetaType::QDateTime) {
        date = value.toDateTime();
    } else if (value.typeId() == QMetaType::QDate) {
        date = value.toDate().startOfDay(Qt::UTC);
    } else {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return std::nullopt;
        date = QDateTime::fromString(text, Qt::ISODate);
        if (!date.isValid())
            date = QLocale().toDateTime(text, QLocale::ShortFormat);
        if (!date.isValid())
            date = QLocale().toDateTime(text, QLocale::LongFormat);
        if (date.isValid())
            date.setTimeSpec(Qt::UTC); // a time without a zone, as every date here
    }
    return date.isValid() ? std::optional<qint64>(date.toMSecsSinceEpoch()) : std::nullopt;
}

GridSortValue GridSortValueOf(const Cell& cell, const Column& column)
{
    GridSortValue sorted;
    switch (column.sortKind) {
    case KeyedGrid::SortNumber:
        if (const auto number = GridNumberOf(cell.value)) {
            sorted.empty = false;
            sorted.real = *number;
        }
        break;
    case KeyedGrid::SortSize:
        if (const auto count = GridCountOf(cell.value)) {
            sorted.empty = false;
            sorted.whole = *count;
        }
        break;
    case KeyedGrid::SortDate:
        if (const auto msecs = GridDateOf(cell.value)) {
            sorted.empty = false;
            sorted.whole = *msecs;
        }
        break;
    default:
        sorted.text = Shown(cell, column).toCaseFolded();
        sorted.empty = sorted.text.isEmpty();
        break;
    }
    return sorted;
}

int CompareGridSortValues(const GridSortValue& a, const GridSortValue& b, qint32 kind)
{
    if (a.empty || b.empty)
        return a.empty == b.empty ? 0 : (a.empty ? -1 : 1);
    switch (kind) {
    case KeyedGrid::SortNumber:
        return a.real < b.real ? -1 : (b.real < a.real ? 1 : 0);
    case KeyedGrid::SortSize:
    case KeyedGrid::SortDate:
        return a.whole < b.whole ? -1 : (b.whole < a.whole ? 1 : 0);
    default:
        return a.text.compare(b.text);
    }
}

} // namespace

void KeyedGrid::Sort(qint32 column, bool descending, qint32 column2, bool descending2)
{
    if (!m_Model->ValidColumn(column) || Rows() < 2)
        return;
    if (!m_Model->ValidColumn(column2))
        column2 = 0;
    // Each cell's sort value is made once, then the positions are sorted.
    const auto values = [&](qint32 c) {
        std::vector<GridSortValue> made;
        if (c == 0)
            return made;
        made.reserve(static_cast<size_t>(Rows()));
        const Column& col = m_Model->Col(c);
        for (qint32 row = 1; row <= Rows(); ++row)
            made.push_back(GridSortValueOf(m_Model->At(row, c), col));
        return made;
    };
    const std::vector<GridSortValue> first = values(column);
    const std::vector<GridSortValue> second = values(column2);
    const qint32 kind1 = m_Model->Col(column).sortKind;
    const qint32 kind2 = column2 ? m_Model->Col(column2).sortKind : SortText;
    std::vector<qint32> positions(static_cast<size_t>(Rows()));
    std::iota(positions.begin(), positions.end(), 0);
    std::stable_sort(positions.begin(), positions.end(), [&](qint32 a, qint32 b) {
        const auto ia = static_cast<size_t>(a);
        const auto ib = static_cast<size_t>(b);
        if (const int c = CompareGridSortValues(first[ia], first[ib], kind1); c != 0)
            return descending ? c > 0 : c < 0;
        if (!second.empty()) {
            if (const int c = CompareGridSortValues(second[ia], second[ib], kind2); c != 0)
                return descending2 ? c > 0 : c < 0;
        }
        return false;
    });
    for (size_t i = 0; i < positions.size(); ++i) {
        if (positions[i] != static_cast<qint32>(i)) {
            m_Model->Reorder(positions);
            return;
        }
    }
}

void KeyedGrid::OrderRows(const std::vector<qint32>& rows)
{
    if (static_cast<qint32>(rows.size()) != Rows() || rows.empty())
        return;
    std::vector<char> named(rows.size(), 0);
    std::vector<qint32> positions;
    positions.reserve(rows.size());
    bool moved = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const qint32 row = rows[i];
        if (row < 1 || row > Rows() || named[static_cast<size_t>(row - 1)])
            return;
        named[static_cast<size_t>(row - 1)] = 1;
        positions.push_back(row - 1);
        moved = moved || row - 1 != static_cast<qint32>(i);
    }
    if (moved)
        m_Model->Reorder(positions);
}

// --- Positions

bool KeyedGrid::CellFromPoint(const QPoint& viewportPoint, qint32& row, qint32& column) const
{
    const QModelIndex at = indexAt(viewportPoint);
    row = at.isValid() ? at.row() + 1 : 0;
    column = at.isValid() ? at.column() + 1 : 0;
    return at.isValid();
}

qint32 KeyedGrid::CurrentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

qint32 KeyedGrid::CurrentColumn() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() + 1 : 0;
}

void KeyedGrid::SetCurrentCell(qint32 row, qint32 column)
{
    if (!m_Model->ValidCell(row, column))
        return;
    if (m_Model->inReset) {
        m_Model->pendingCurrentRow = row;
        m_Model->pendingCurrentColumn = column;
        return;
    }
    const QModelIndex index = m_Model->index(row - 1, column - 1);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    if (!m_Model->batching)
        scrollTo(index);
}

QRect KeyedGrid::CellRect(qint32 row, qint32 column) const
{
    if (!m_Model->ValidCell(row, column))
        return QRect();
    const QRect inViewport = visualRect(m_Model->index(row - 1, column - 1));
    if (!inViewport.isValid())
        return QRect();
    return inViewport.translated(viewport()->mapTo(this, QPoint(0, 0)));
}

// --- Redraw

void KeyedGrid::Redraw(bool on)
{
    if (on == m_Redraw)
        return;
    m_Redraw = on;
    if (!on) {
        m_Model->batching = true;
        setUpdatesEnabled(false);
        return;
    }
    m_Applying = true;
    m_Model->CloseBatch();
    m_Applying = false;
    ApplyColumnState(1);
    SyncRowSections();
    for (const auto& pending : std::exchange(m_Model->pendingSelections, {}))
        CellSelected(pending.row, pending.column, pending.selected);
    if (m_Model->pendingCurrentRow > 0) {
        SetCurrentCell(std::exchange(m_Model->pendingCurrentRow, 0), std::exchange(m_Model->pendingCurrentColumn, 0));
    }
    setUpdatesEnabled(true);
}

// --- Number formats

QString KeyedGrid::FormatNumber(const QVariant& value, const QString& format)
{
    if (!HoldsNumber(value))
        return value.toString();
    // "nSF" keeps every integer digit and pads decimals to n significant
    // figures (1.5 reads "1.50", 1234.4 "1234"), as the same format reads
    // in a graph's texts.
    if (const qint32 figures = FormatSignificantFigures(format); figures > 0)
        return FormatNumberSmart(value, figures).toString();
    if (const qint32 decimals = FormatPatternDecimals(format); decimals >= 0)
        return FormatWithDecimals(value.toDouble(), decimals);
    if (format == kFormatAutoDecimals)
        return FormatAutoDecimals(value.toFloat());
    switch (value.typeId()) {
    case QMetaType::Float:
        return SingleToText(value.toFloat());
    case QMetaType::Double:
        return DoubleToText(value.toDouble());
    default:
        return value.toString(); // whole numbers: digits only, no separator
    }
}

} // namespace sorvala
