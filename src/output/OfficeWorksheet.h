#pragma once
#include "output/OfficeRange.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <array>
#include <map>
#include <unordered_map>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace sorvala {

class OfficeWorkbook;

// One worksheet of the in-process workbook model: cell values, dense number
// blocks, format records, merges, comments, links and column widths. Rows and
// columns count from 1, up to the file format's limits.
class OfficeWorksheet {
public:
    static constexpr qint32 kMaxRows = 1048576;
    static constexpr qint32 kMaxColumns = 16384;
    static constexpr qint32 kMaxTextLength = 32767;
    static constexpr double kDefaultWidth = 8.43;

    OfficeWorksheet(OfficeWorkbook* workbook, const QString& name);

    OfficeWorkbook* Workbook() const { return m_Workbook; }
    QString Name() const { return m_Name; }
    // False (and the old name kept) for a name the file cannot hold: empty, over
    // 31 characters, one of []:*?/\, "'" at either end, or in use in the
    // workbook ignoring case.
    bool Name(const QString& name);

    // An A1 address, a block "B3:B10", whole rows "1:4" or whole columns "C:C";
    // an invalid range for a text that is none of these.
    OfficeRange Range(const QString& address);
    OfficeRange Range(qint32 row1, qint32 col1, qint32 row2, qint32 col2);
    OfficeRange Cells(qint32 row, qint32 column);
    OfficeRange Rows(qint32 row1, qint32 row2);
    OfficeRange Columns(qint32 col1, qint32 col2);

    double ColumnWidthOf(qint32 column) const;

    // Kinds of cell value.
    enum class ValueKind { Empty, Number, Text, DateTime };
    // What a cell holds now (for tests and callers that read back).
    ValueKind CellKind(qint32 row, qint32 column) const;
    double CellNumber(qint32 row, qint32 column) const;
    QString CellText(qint32 row, qint32 column) const;

    // Format attributes as records are written.
    enum Attr { A_Bold, A_NumFmt, A_FontColour, A_Fill, A_HAlign, A_VAlign, A_Wrap,
                A_BorderLeft, A_BorderTop, A_BorderBottom, A_BorderRight, A_Count };
    struct AttrValue {
        quint64 seq = 0; // 0: unset
        qint32 i1 = 0;   // flag, alignment, fill RGB (-1 none), border style
        qint32 i2 = -1;  // border colour RGB (-1 automatic)
        QString text;    // number format
    };
    struct Format {
        AttrValue a[A_Count];
        bool operator==(const Format& o) const;
    };

    // --- used by OfficeRange
    void recordAttr(const OfficeRange& range, Attr attr, const AttrValue& value);
    void setText(const OfficeRange& range, const QString& text);
    void setNumber(const OfficeRange& range, double value);
    void setDateTime(const OfficeRange& range, const QDateTime& value);
    void setBlock(const OfficeRange& range, qint32 rows, qint32 columns, std::vector<double> values);
    void clear(const OfficeRange& range);
    void merge(const OfficeRange& range);
    void columnWidth(const OfficeRange& range, double width);
    void autoFit(const OfficeRange& range);
    void addComment(const OfficeRange& range, const QString& text, bool visible);
    void addHyperlink(const OfficeRange& range, const QString& subAddress, const QString& tip);
    // Marks the workbook when a range leaves the sheet; false then.
    bool inLimits(qint32 row1, qint32 col1, qint32 row2, qint32 col2);

    // --- used by the workbook's save
    bool NeedsNormalMode() const;
    // What the sheet gave the library: the rows and cells its part must hold
    // and the last cell (1-based; 0 when none), and its notes.
    struct Written {
        quint64 Rows = 0;
        quint64 Cells = 0;
        qint32 LastRow = 0;
        qint32 LastColumn = 0;
        quint64 Notes = 0;
    };
    // The texts the sheets gave the workbook's table of shared strings (the
    // ordinary mode's; constant-memory writing keeps each text in its cell):
    // every cell that refers to it, and the distinct texts.
    struct SharedStrings {
        quint64 Cells = 0;
        QSet<QByteArray> Distinct;
    };
    // Writes the sheet; the format cache maps resolved formats to the file's.
    // The texts it puts in the shared table are added to strings.
    bool WriteTo(lxw_workbook* book, lxw_worksheet* sheet, std::vector<std::pair<Format, lxw_format*>>& cache,
                 QString& error, Written& written, SharedStrings& strings) const;

    // The format a cell takes from every record covering it.
    Format ResolvedFormat(qint32 row, qint32 column) const;

    // --- sheet protection (carried by a workbook made from a template)
    // The arguments of a sheet's protection, in the spreadsheet's order.
    struct ProtectOptions {
        bool DrawingObjects = true, Contents = true, Scenarios = true, UserInterfaceOnly = false;
        bool AllowFormattingCells = false, AllowFormattingColumns = false, AllowFormattingRows = false;
        bool AllowInsertingColumns = false, AllowInsertingRows = false, AllowInsertingHyperlinks = false;
        bool AllowDeletingColumns = false, AllowDeletingRows = false, AllowSorting = false;
        bool AllowFiltering = false, AllowUsingPivotTables = false;
    };
    struct Protection {
        bool On = false;
        ProtectOptions Options;
        QString HashValue; // base64 SHA-512
        QString SaltValue; // base64, 16 random bytes
        qint32 SpinCount = 0;
    };
    static constexpr qint32 kProtectSpinCount = 100000;
    // Protects the sheet with the password's salted hash (the password itself
    // is not kept). UserInterfaceOnly has no form in a file and is dropped.
    // False, with the reason, for a workbook not made from a template.
    bool Protect(const QString& password, const ProtectOptions& options, QString& error);
    const Protection& SheetProtection() const { return m_Protection; }

    // --- used by a template's save
    // Every cell that holds a value or a format of its own, row by row.
    std::vector<std::pair<qint32, qint32>> UsedCells() const;
    const std::map<qint32, double>& ColumnWidths() const { return m_Widths; }
    // Empty when the sheet holds only what a template's workbook writes
    // (values, number formats, bold, horizontal alignment, fills, column
    // widths, protection); else what it holds beyond that.
    QString TemplateUnsupported() const;

private:
    struct Cell {
        ValueKind kind = ValueKind::Empty;
        double number = 0;
        QString text;
    };
    struct Block {
        qint32 r1, c1, rows, cols;
        std::vector<double> values;
    };
    struct Record {
        quint64 seq;
        qint32 r1, c1, r2, c2;
        Attr attr;
        AttrValue value;
        bool rowSpan() const { return c1 == 1 && c2 == kMaxColumns; }
        bool colSpan() const { return r1 == 1 && r2 == kMaxRows; }
        bool finite() const { return !rowSpan() && !colSpan(); }
    };
    struct Rect {
        qint32 r1, c1, r2, c2;
    };
    struct Note {
        QString text;
        bool visible;
    };
    struct Link {
        QString subAddress, tip;
    };

    void addRecord(qint32 r1, qint32 c1, qint32 r2, qint32 c2, Attr attr, const AttrValue& value);
    void putCell(qint32 row, qint32 col, const Cell& cell);
    // Drops values that an older block holds in the rectangle.
    void clearBlocks(qint32 r1, qint32 c1, qint32 r2, qint32 c2);
    QString displayText(qint32 row, qint32 col, const Format& format, bool& found) const;

    OfficeWorkbook* m_Workbook;
    QString m_Name;
    std::map<qint32, std::map<qint32, Cell>> m_Cells;
    std::vector<Block> m_Blocks;
    std::vector<Record> m_Records;
    // The records of single cells by their cell, and the others by the rows
    // they cover: a cell's format is found without walking every record. On
    // level L the rows fall in bands of 16 × 4^L rows; a record is filed on
    // the lowest level where it meets at most two bands, in each it meets, so
    // a cell looks in one band per level and meets only records near its row.
    static constexpr int kBandLevels = 9; // 16 × 4^8 rows: the whole sheet
    std::unordered_map<quint64, std::vector<size_t>> m_CellRecords;
    std::array<std::unordered_map<qint32, std::vector<size_t>>, kBandLevels> m_RangeBands;
    std::vector<Rect> m_Merges;
    std::map<std::pair<qint32, qint32>, Note> m_Notes;
    std::map<std::pair<qint32, qint32>, Link> m_Links;
    std::map<qint32, double> m_Widths;
    Protection m_Protection;
};

} // namespace sorvala
