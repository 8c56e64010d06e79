#pragma once
#include <QDateTime>
#include <QString>

#include <vector>

namespace sorvala {

class OfficeWorksheet;

// A rectangle of cells of a worksheet: one cell, a block, whole rows or whole
// columns. Rows and columns count from 1. The setters record what is asked on
// the worksheet; nothing is written to a file until the workbook is saved.
// A range that lies beyond the sheet's limits marks the workbook and records
// nothing.
class OfficeRange {
public:
    OfficeRange() = default;
    OfficeRange(OfficeWorksheet* sheet, qint32 row1, qint32 col1, qint32 row2, qint32 col2);

    OfficeWorksheet* Worksheet() const { return m_Sheet; }
    qint32 Row() const { return m_Row1; }
    qint32 Column() const { return m_Col1; }
    qint32 LastRow() const { return m_Row2; }
    qint32 LastColumn() const { return m_Col2; }
    qint32 RowsCount() const { return m_Row2 - m_Row1 + 1; }
    qint32 ColumnsCount() const { return m_Col2 - m_Col1 + 1; }
    bool IsValid() const { return m_Sheet != nullptr; }
    // The range as whole rows or whole columns.
    bool IsEntireRows() const;
    bool IsEntireColumns() const;

    // The range of that size from this range's top-left cell.
    OfficeRange Resize(qint32 rows, qint32 columns) const;
    OfficeRange EntireColumn() const;
    OfficeRange EntireRow() const;

    // --- values (each goes to every cell of the range)
    // Stored as text, never as a formula; one leading "'" is the text marker and
    // is dropped. Texts over 32,767 characters are cut there.
    void SetText(const QString& text);
    void SetNumber(double value);
    // A date cell that keeps its time of day.
    void SetDateTime(const QDateTime& value);
    // A dense block from the top-left cell, row by row (rows × columns values);
    // NaN leaves a cell empty.
    void SetBlock(qint32 rows, qint32 columns, std::vector<double> values);
    void ClearContents();

    // --- formats
    void NumberFormat(const QString& format);
    void FontBold(bool bold);
    // An index of the workbook's palette; -4105 automatic.
    void FontColorIndex(qint32 index);
    void InteriorColorIndex(qint32 index);
    // RGB as 0xRRGGBB.
    void InteriorColor(quint32 rgb);
    // Theme colour 1 is the first background colour (white).
    void InteriorThemeColor(qint32 theme);
    // Darkens the theme colour; 0 has no effect.
    void InteriorTintAndShade(double tint);
    // Border index 5-12 (5, 6 diagonals are accepted without effect); line style
    // 1 continuous, -4142 none; weight 2 thin, -4138 medium, 4 thick; colour index
    // 0 and -4105 automatic.
    void Border(qint32 index, qint32 lineStyle, qint32 weight = 2, qint32 colorIndex = -4105);
    // -4108 centre, -4131 left, -4152 right, 1 general.
    void HorizontalAlignment(qint32 value);
    // -4108 centre, -4160 top, -4107 bottom.
    void VerticalAlignment(qint32 value);
    void WrapText(bool wrap);
    // Merges the range; merges it overlaps are replaced by the bounding range.
    void Merge();
    void ColumnWidth(double width);
    // Fits the widths of the range's columns to what their cells hold now.
    void AutoFit();
    // A hidden comment on the top-left cell (visible when asked).
    void AddComment(const QString& text, bool visible = false);
    // A link on the top-left cell to a place in the workbook ("'Name'!A1").
    void AddHyperlink(const QString& subAddress, const QString& screenTip);

    // Accepted without effect: the workbook file has no use for them.
    void InteriorPattern(qint32) {}
    void InteriorPatternColorIndex(qint32) {}
    void InteriorPatternTintAndShade(double) {}
    void Orientation(qint32) {}
    void AddIndent(bool) {}
    void IndentLevel(qint32) {}
    void ShrinkToFit(bool) {}
    void ReadingOrder(qint32) {}
    void MergeCells(bool) {}
    void Select() {}
    void RowAutoFit() {}

private:
    bool usable() const;
    OfficeWorksheet* m_Sheet = nullptr;
    qint32 m_Row1 = 1, m_Col1 = 1, m_Row2 = 1, m_Col2 = 1;
};

} // namespace sorvala
