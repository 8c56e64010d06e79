/*
 * Carries out the range requests by checking each range against its worksheet and handing the
 * worksheet what to record: values through setText, setNumber and the like, and formats as
 * attribute records carrying an AttrValue. Colour indices become palette colours through the
 * workbook before they are recorded. Borders are split into records on the range's edge rows and
 * columns. A range with no sheet, or one outside the sheet's limits, records nothing.
 */
#include "output/OfficeRange.h"

#include "output/OfficeWorkbook.h"
#include "output/OfficeWorksheet.h"

#include <algorithm>
#include <cmath>

namespace sorvala {

namespace {

// The interface's automatic colour index; officePaletteColour treats it like 0.
constexpr qint32 kOfficeAutomatic = -4105;

// Palette colour of an index, or automatic (-1) for 0, -4105 and unknown ones.
qint32 officePaletteColour(const OfficeWorksheet* sheet, qint32 index)
{
    if (index == 0 || index == kOfficeAutomatic)
        return -1;
    return sheet->Workbook()->Colors(index);
}

} // namespace

// Orders the corners so that row1 and col1 are the top-left: (5, 3, 2, 1) gives rows 2-5 and
// columns 1-3. Callers may pass the corners either way round.
OfficeRange::OfficeRange(OfficeWorksheet* sheet, qint32 row1, qint32 col1, qint32 row2, qint32 col2)
    : m_Sheet(sheet),
      m_Row1(std::min(row1, row2)),
      m_Col1(std::min(col1, col2)),
      m_Row2(std::max(row1, row2)),
      m_Col2(std::max(col1, col2))
{
}

bool OfficeRange::IsEntireRows() const
{
    return m_Col1 == 1 && m_Col2 == OfficeWorksheet::kMaxColumns;
}

bool OfficeRange::IsEntireColumns() const
{
    return m_Row1 == 1 && m_Row2 == OfficeWorksheet::kMaxRows;
}

// Every recording method passes through this check: a range with no sheet, or one that the
// worksheet's inLimits refuses, records nothing.
bool OfficeRange::usable() const
{
    return m_Sheet && m_Sheet->inLimits(m_Row1, m_Col1, m_Row2, m_Col2);
}

OfficeRange OfficeRange::Resize(qint32 rows, qint32 columns) const
{
    // A sheetless range, or a size below 1, gives a sheetless, invalid range.
    if (!m_Sheet || rows < 1 || columns < 1)
        return OfficeRange();
    // 64-bit sums: a far block must mark the workbook, never wrap round.
    const qint64 lastRow = qint64(m_Row1) + rows - 1;
    const qint64 lastCol = qint64(m_Col1) + columns - 1;
    // The end is capped at one past the last row or column. That value still fits in qint32 and
    // still lies outside the sheet, so the worksheet's limit check refuses it. From row 5, 3 rows
    // end at row 7.
    const qint32 r2 = static_cast<qint32>(std::min<qint64>(lastRow, qint64(OfficeWorksheet::kMaxRows) + 1));
    const qint32 c2 = static_cast<qint32>(std::min<qint64>(lastCol, qint64(OfficeWorksheet::kMaxColumns) + 1));
    return OfficeRange(m_Sheet, m_Row1, m_Col1, r2, c2);
}

OfficeRange OfficeRange::EntireColumn() const
{
    return OfficeRange(m_Sheet, 1, m_Col1, OfficeWorksheet::kMaxRows, m_Col2);
}

OfficeRange OfficeRange::EntireRow() const
{
    return OfficeRange(m_Sheet, m_Row1, 1, m_Row2, OfficeWorksheet::kMaxColumns);
}

void OfficeRange::SetText(const QString& text)
{
    if (usable())
        m_Sheet->setText(*this, text);
}

void OfficeRange::SetNumber(double value)
{
    if (usable())
        m_Sheet->setNumber(*this, value);
}

void OfficeRange::SetDateTime(const QDateTime& value)
{
    if (usable())
        m_Sheet->setDateTime(*this, value);
}

void OfficeRange::SetBlock(qint32 rows, qint32 columns, std::vector<double> values)
{
    const OfficeRange target = Resize(rows, columns);
    // The values must fill the block exactly: 2 rows by 3 columns needs 6 values, and any other
    // count records nothing.
    if (!target.IsValid() || qint64(rows) * columns != qint64(values.size()))
        return;
    // Resize may cap the block one past the sheet's edge, and such a target fails usable here.
    if (target.usable())
        m_Sheet->setBlock(target, rows, columns, std::move(values));
}

void OfficeRange::ClearContents()
{
    if (usable())
        m_Sheet->clear(*this);
}

void OfficeRange::NumberFormat(const QString& format)
{
    if (!usable())
        return;
    OfficeWorksheet::AttrValue v;
    v.text = format;
    m_Sheet->recordAttr(*this, OfficeWorksheet::A_NumFmt, v);
}

void OfficeRange::FontBold(bool bold)
{
    if (!usable())
        return;
    OfficeWorksheet::AttrValue v;
    v.i1 = bold ? 1 : 0;
    m_Sheet->recordAttr(*this, OfficeWorksheet::A_Bold, v);
}

void OfficeRange::FontColorIndex(qint32 index)
{
    if (!usable())
        return;
    OfficeWorksheet::AttrValue v;
    v.i1 = officePaletteColour(m_Sheet, index);
    m_Sheet->recordAttr(*this, OfficeWorksheet::A_FontColour, v);
}

// Positive indices are looked up in the palette. Zero and every negative index record -1, which
// TplStyles turns into a fill with no pattern.
void OfficeRange::InteriorColorIndex(qint32 index)
{
    if (!usable())
        return;
    OfficeWorksheet::AttrValue v;
    // -4142 (none) and automatic clear the fill.
    v.i1 = index > 0 ? m_Sheet->Workbook()->Colors(index) : -1;
    m_Sheet->recordAttr(*this, OfficeWorksheet::A_Fill, v);
}

void OfficeRange::InteriorColor(quint32 rgb)
{
    if (!usable())
        return;
    OfficeWorksheet::AttrValue v;
    // Only the low 24 bits count: 0xFF123456 records 0x123456.
    v.i1 = static_cast<qint32>(rgb & 0xFFFFFFu);
    m_Sheet->recordAttr(*this, OfficeWorksheet::A_Fill, v);
}

void OfficeRange::InteriorThemeColor(qint32 theme)
{
    if (!usable())
        return;
    OfficeWorksheet::AttrValue v;
    // Theme colour 1 is the first background colour, white in the default theme;
    // others fall back to the first text colour, black.
    v.i1 = theme == 1 ? 0xFFFFFF : 0x000000;
    m_Sheet->recordAttr(*this, OfficeWorksheet::A_Fill, v);
}

void OfficeRange::InteriorTintAndShade(double tint)
{
    // A tint of zero, NaN or infinity records nothing, and so does an unusable range.
    if (tint == 0 || !std::isfinite(tint) || !usable())
        return;
    // Darkening white by the tint scales its luminance: -0.15 gives D9D9D9,
    // -0.05 F2F2F2. Positive tints leave white white.
    const double factor = std::clamp(1.0 + std::min(tint, 0.0), 0.0, 1.0);
    // A tint of -0.15 gives a factor of 0.85, and 255 × 0.85 = 216.75 rounds to 217 (0xD9). A tint
    // of -1 or below clamps to 0, which is black.
    const qint32 grey = static_cast<qint32>(std::lround(255.0 * factor));
    OfficeWorksheet::AttrValue v;
    v.i1 = (grey << 16) | (grey << 8) | grey;
    m_Sheet->recordAttr(*this, OfficeWorksheet::A_Fill, v);
}

void OfficeRange::Border(qint32 index, qint32 lineStyle, qint32 weight, qint32 colorIndex)
{
    // Indices 5 and 6, and any index outside 7-12, return here without effect.
    if (index < 7 || index > 12 || !usable())
        return;
    OfficeWorksheet::AttrValue v;
    // A line style of none or 0 records 0 whatever the weight. Otherwise the weight picks the
    // style, and any weight other than medium or thick gives thin.
    if (lineStyle == -4142 || lineStyle == 0)
        v.i1 = 0;
    else if (weight == -4138)
        v.i1 = 2; // medium
    else if (weight == 4)
        v.i1 = 5; // thick
    else
        v.i1 = 1; // thin
    v.i2 = officePaletteColour(m_Sheet, colorIndex);
    OfficeWorksheet* s = m_Sheet;
    const qint32 r1 = m_Row1, c1 = m_Col1, r2 = m_Row2, c2 = m_Col2;
    // Records one edge strip of the range. An empty strip is skipped, such as the inner edges of a
    // one-column range.
    auto side = [&](qint32 ar1, qint32 ac1, qint32 ar2, qint32 ac2, OfficeWorksheet::Attr attr) {
        if (ar1 <= ar2 && ac1 <= ac2)
            s->recordAttr(OfficeRange(s, ar1, ac1, ar2, ac2), attr, v);
    };
    switch (index) {
    case 7: side(r1, c1, r2, c1, OfficeWorksheet::A_BorderLeft); break;
    case 8: side(r1, c1, r1, c2, OfficeWorksheet::A_BorderTop); break;
    case 9: side(r2, c1, r2, c2, OfficeWorksheet::A_BorderBottom); break;
    case 10: side(r1, c2, r2, c2, OfficeWorksheet::A_BorderRight); break;
    case 11: // inside vertical: both facing sides of every inner edge
        // For columns 2-4 this puts left borders on columns 3-4 and right borders on columns 2-3,
        // so both cells beside an inner line carry it.
        side(r1, c1 + 1, r2, c2, OfficeWorksheet::A_BorderLeft);
        side(r1, c1, r2, c2 - 1, OfficeWorksheet::A_BorderRight);
        break;
    case 12:
        // Over whole columns the inside lines are every cell's top and bottom:
        // kept as column formats, not as a block of a million rows.
        if (IsEntireColumns()) {
            side(r1, c1, r2, c2, OfficeWorksheet::A_BorderTop);
            side(r1, c1, r2, c2, OfficeWorksheet::A_BorderBottom);
            break;
        }
        // Rows 3-6 give tops on rows 4-6 and bottoms on rows 3-5. A one-row range records neither.
        side(r1 + 1, c1, r2, c2, OfficeWorksheet::A_BorderTop);
        side(r1, c1, r2 - 1, c2, OfficeWorksheet::A_BorderBottom);
        break;
    default: break;
    }
}

void OfficeRange::HorizontalAlignment(qint32 value)
{
    if (!usable())
        return;
    OfficeWorksheet::AttrValue v;
    v.i1 = value;
    m_Sheet->recordAttr(*this, OfficeWorksheet::A_HAlign, v);
}

void OfficeRange::VerticalAlignment(qint32 value)
{
    if (!usable())
        return;
    OfficeWorksheet::AttrValue v;
    v.i1 = value;
    m_Sheet->recordAttr(*this, OfficeWorksheet::A_VAlign, v);
}

void OfficeRange::WrapText(bool wrap)
{
    if (!usable())
        return;
    OfficeWorksheet::AttrValue v;
    v.i1 = wrap ? 1 : 0;
    m_Sheet->recordAttr(*this, OfficeWorksheet::A_Wrap, v);
}

void OfficeRange::Merge()
{
    if (usable())
        m_Sheet->merge(*this);
}

void OfficeRange::ColumnWidth(double width)
{
    if (usable())
        m_Sheet->columnWidth(*this, width);
}

void OfficeRange::AutoFit()
{
    if (usable())
        m_Sheet->autoFit(*this);
}

void OfficeRange::AddComment(const QString& text, bool visible)
{
    if (usable())
        m_Sheet->addComment(*this, text, visible);
}

void OfficeRange::AddHyperlink(const QString& subAddress, const QString& screenTip)
{
    if (usable())
        m_Sheet->addHyperlink(*this, subAddress, screenTip);
}

} // namespace sorvala
