/*
 * Keeps one worksheet's content in memory and writes it out through libxlsxwriter. Values live
 * either in a sparse row→column map of cells or in dense numeric blocks, where NaN marks an empty
 * slot, and the setters keep the two from holding the same cell. Formatting is an append-only list
 * of attribute records, each stamped with a workbook-wide sequence number and filed by cell key or
 * by row bands; ResolvedFormat takes the highest sequence per attribute. autoFit estimates display
 * widths from values and their resolved number formats. WriteTo writes column settings, then
 * merges, then sweeps bands of rows over which the covering records and blocks stay the same, in
 * ascending row order, counting what the library keeps into Written and SharedStrings.
 */
#include "output/OfficeWorksheet.h"

#include "output/OfficeWorkbook.h"

#include <QDate>
#include <QHash>
#include <QTime>

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace sorvala {

namespace {

// Column letters to a number (A = 1); 0 when the text holds none.
qint32 officeLettersToColumn(const QString& letters)
{
    // Builds a base-26 number with A = 1, so "AB" gives 1*26 + 2 = 28. The caller passes only
    // ASCII letters, and toUpper lets "ab" read the same. Once the value passes kMaxColumns + 1 it
    // stops there, so a long run of letters cannot overflow and still reads as past the last
    // column.
    qint64 n = 0;
    for (QChar ch : letters) {
        n = n * 26 + (ch.toUpper().unicode() - u'A' + 1);
        if (n > OfficeWorksheet::kMaxColumns + 1)
            return OfficeWorksheet::kMaxColumns + 1;
    }
    return static_cast<qint32>(n);
}

// One side of an address: "B7", "B" or "7"; false for anything else.
bool officeParseAddressPart(const QString& text, qint32& row, qint32& col)
{
    // The leading run of ASCII letters is the column part. Everything after it must be decimal
    // digits, so "7B" or "B-7" is rejected.
    qsizetype i = 0;
    while (i < text.size() && text[i].isLetter() && text[i].unicode() < 128)
        ++i;
    const QString letters = text.left(i);
    const QString digits = text.mid(i);
    for (QChar ch : digits)
        if (ch < u'0' || ch > u'9')
            return false;
    // Both sides empty happens for "" or for the text beside a bare colon.
    if (letters.isEmpty() && digits.isEmpty())
        return false;
    // A column of 0 marks "no column part", which Range uses to tell "7:9" (rows) from "B7:C9".
    col = letters.isEmpty() ? 0 : officeLettersToColumn(letters);
    row = 0;
    if (!digits.isEmpty()) {
        bool ok = false;
        const qint64 r = digits.toLongLong(&ok);
        if (!ok)
            return false;
        // A row number too large for qint64 fails toLongLong. A smaller but oversized one is held
        // at kMaxRows + 1, so it stays past the last row rather than wrapping when narrowed to
        // qint32. "A0" fails the check below.
        row = static_cast<qint32>(std::min<qint64>(r, qint64(OfficeWorksheet::kMaxRows) + 1));
        if (row < 1)
            return false;
    }
    return true;
}

// How a number format shows a number, decided once per format: fixed
// decimals ("0", "0.000", "#,##0.00"), a mantissa and exponent ("0.0E+00"),
// a date's pattern, or the General form for anything else.
struct OfficeNumberShape {
    // Only the Fixed and Scientific kinds use decimals. exponentDigits applies to Scientific only,
    // and patternLength to Pattern only.
    enum Kind { Fixed, Scientific, Pattern, General } kind = General;
    int decimals = 0;
    int exponentDigits = 0;
    bool grouped = false;
    qsizetype patternLength = 0;
};

// Examples traced through the parser: "#,##0.00" gives grouped, 2 decimals, Fixed. "0.0E+00" gives
// 1 decimal, 2 exponent digits, Scientific. "0." and "0%" both fall back to General, the first
// because no decimals follow the point and the second because text is left over.
OfficeNumberShape officeNumberShape(const QString& format)
{
    OfficeNumberShape shape;
    if (format.isEmpty() || format == QLatin1String("General") || format == QLatin1String("@"))
        return shape;
    // Any format containing y, d or h is treated as a date and measured by its own length.
    // "General" is excluded above, so its own letters never reach this test.
    if (format.contains(u'y') || format.contains(u'd') || format.contains(u'h')) {
        shape.kind = OfficeNumberShape::Pattern; // a date shows as long as its pattern
        shape.patternLength = format.size();
        return shape;
    }
    // (#,##0|0)[.0…][E+0…]
    qsizetype i = 0;
    if (format.startsWith(QLatin1String("#,##0"))) {
        shape.grouped = true;
        i = 5;
    } else if (format.startsWith(u'0')) {
        i = 1;
    } else {
        return shape;
    }
    if (i < format.size() && format[i] == u'.') {
        ++i;
        while (i < format.size() && format[i] == u'0') {
            ++shape.decimals;
            ++i;
        }
        if (shape.decimals == 0)
            return shape;
    }
    if (format.mid(i, 2) == QLatin1String("E+")) {
        i += 2;
        while (i < format.size() && format[i] == u'0') {
            ++shape.exponentDigits;
            ++i;
        }
        if (shape.exponentDigits == 0)
            return shape;
    }
    // Trailing text such as "%" or a currency suffix leaves the shape General.
    if (i != format.size())
        return shape;
    shape.kind = shape.exponentDigits > 0 ? OfficeNumberShape::Scientific : OfficeNumberShape::Fixed;
    return shape;
}

// The length of the number as the spreadsheet shows it under its format;
// enough to size a column. The digits go to a buffer on the stack: no text is
// made per value.
qsizetype officeNumberWidth(double v, const OfficeNumberShape& shape)
{
    // The buffer is large enough for fixed notation of the largest double, which runs past 300
    // digits, plus a few decimals. If to_chars still runs out of room it reports an error, and the
    // general form is used instead.
    char buf[400];
    const auto general = [&] {
        // The general form uses 10 significant digits: 1234.5 gives "1234.5" (6 characters) and
        // 1e20 gives "1e+20" (5).
        const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 10);
        return res.ec == std::errc() ? res.ptr - buf : qsizetype(0);
    };
    switch (shape.kind) {
    case OfficeNumberShape::Fixed: {
        const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, shape.decimals);
        if (res.ec != std::errc())
            return general();
        qsizetype length = res.ptr - buf;
        if (shape.grouped) {
            const qsizetype sign = buf[0] == '-' ? 1 : 0;
            // Counts the integer digits so thousands separators can be added. For -1234567.89 with
            // 2 decimals, the text "-1234567.89" has length 11, so whole = 11 - 1 - 3 = 7 and (7 -
            // 1) / 3 = 2 commas are added, giving 13.
            const qsizetype whole = length - sign - (shape.decimals > 0 ? shape.decimals + 1 : 0);
            length += std::max<qsizetype>(0, (whole - 1) / 3);
        }
        return length;
    }
    case OfficeNumberShape::Scientific: {
        // "d.ddde+07", which the spreadsheet shows "d.dddE+07" with at least
        // the format's digits of exponent.
        const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, shape.decimals);
        if (res.ec != std::errc())
            return general();
        const std::string_view text(buf, size_t(res.ptr - buf));
        const size_t e = text.find('e');
        if (e == std::string_view::npos)
            return general(); // not finite
        // Digits after 'e' and its sign. For 12345678 with 3 decimals, the text is "1.235e+07": e
        // = 5 and there are 2 exponent digits, so the width is 5 + 2 + 2 = 9. Under "0.000E+000"
        // it is 10.
        const qsizetype digits = qsizetype(text.size() - e - 2);
        return qsizetype(e) + 2 + std::max<qsizetype>(digits, shape.exponentDigits);
    }
    case OfficeNumberShape::Pattern:
        return shape.patternLength;
    case OfficeNumberShape::General:
        break;
    }
    return general();
}

// The longest line of a text, in characters.
qsizetype officeLongestLine(QStringView text)
{
    // A line ends only at '\n', so "ab\ncde" gives 3, and a '\r' counts as a character.
    qsizetype longest = 0, line = 0;
    for (const QChar ch : text) {
        if (ch == u'\n') {
            longest = std::max(longest, line);
            line = 0;
        } else {
            ++line;
        }
    }
    return std::max(longest, line);
}

// Creates a new library format holding only the attributes whose seq is nonzero. A negative colour
// leaves that colour unset, and an alignment code not listed in the switches leaves that alignment
// unset. The caller keeps the returned pointer in its cache.
lxw_format* officeMakeFormat(lxw_workbook* book, const OfficeWorksheet::Format& f)
{
    lxw_format* fmt = workbook_add_format(book);
    using W = OfficeWorksheet;
    // i1 is the on/off value, so a record that turns bold off adds nothing.
    if (f.a[W::A_Bold].seq && f.a[W::A_Bold].i1)
        format_set_bold(fmt);
    if (f.a[W::A_NumFmt].seq && !f.a[W::A_NumFmt].text.isEmpty())
        format_set_num_format(fmt, f.a[W::A_NumFmt].text.toUtf8().constData());
    if (f.a[W::A_FontColour].seq && f.a[W::A_FontColour].i1 >= 0)
        format_set_font_color(fmt, static_cast<lxw_color_t>(f.a[W::A_FontColour].i1));
    if (f.a[W::A_Fill].seq && f.a[W::A_Fill].i1 >= 0) {
        format_set_pattern(fmt, LXW_PATTERN_SOLID);
        format_set_bg_color(fmt, static_cast<lxw_color_t>(f.a[W::A_Fill].i1));
    }
    if (f.a[W::A_HAlign].seq) {
        switch (f.a[W::A_HAlign].i1) {
        case -4108: format_set_align(fmt, LXW_ALIGN_CENTER); break;
        case -4131: format_set_align(fmt, LXW_ALIGN_LEFT); break;
        case -4152: format_set_align(fmt, LXW_ALIGN_RIGHT); break;
        default: break;
        }
    }
    if (f.a[W::A_VAlign].seq) {
        switch (f.a[W::A_VAlign].i1) {
        case -4108: format_set_align(fmt, LXW_ALIGN_VERTICAL_CENTER); break;
        case -4160: format_set_align(fmt, LXW_ALIGN_VERTICAL_TOP); break;
        case -4107: format_set_align(fmt, LXW_ALIGN_VERTICAL_BOTTOM); break;
        default: break;
        }
    }
    if (f.a[W::A_Wrap].seq && f.a[W::A_Wrap].i1)
        format_set_text_wrap(fmt);
    // For borders, i1 is the library's border style and i2 the colour. A style of 0 writes no
    // border, and a negative colour keeps the library's default colour.
    auto border = [&](W::Attr attr, void (*setStyle)(lxw_format*, uint8_t), void (*setColour)(lxw_format*, lxw_color_t)) {
        const auto& b = f.a[attr];
        if (!b.seq || b.i1 == 0)
            return;
        setStyle(fmt, static_cast<uint8_t>(b.i1));
        if (b.i2 >= 0)
            setColour(fmt, static_cast<lxw_color_t>(b.i2));
    };
    border(W::A_BorderLeft, format_set_left, format_set_left_color);
    border(W::A_BorderTop, format_set_top, format_set_top_color);
    border(W::A_BorderBottom, format_set_bottom, format_set_bottom_color);
    border(W::A_BorderRight, format_set_right, format_set_right_color);
    return fmt;
}

// True when no attribute was ever set. Such a format is written as no format at all (a null
// pointer) instead of an empty library format.
bool officeFormatEmpty(const OfficeWorksheet::Format& f)
{
    for (const auto& a : f.a)
        if (a.seq)
            return false;
    return true;
}

} // namespace

bool OfficeWorksheet::Format::operator==(const Format& o) const
{
    // Sequence numbers decide precedence only; equal formats compare by value.
    for (int i = 0; i < A_Count; ++i) {
        // An attribute set on one side only makes the formats differ. text is compared for every
        // set attribute, not only for the number format.
        const bool set1 = a[i].seq != 0, set2 = o.a[i].seq != 0;
        if (set1 != set2)
            return false;
        if (set1 && (a[i].i1 != o.a[i].i1 || a[i].i2 != o.a[i].i2 || a[i].text != o.a[i].text))
            return false;
    }
    return true;
}

// The name is taken as given here. Only Name() checks it.
OfficeWorksheet::OfficeWorksheet(OfficeWorkbook* workbook, const QString& name) : m_Workbook(workbook), m_Name(name) {}

// Rejects an empty name, a name over 31 characters, one that starts or ends with an apostrophe,
// one containing any of []:*?/\, and one another sheet of the workbook already uses. Renaming a
// sheet to its own name succeeds. A rejected name leaves m_Name unchanged.
bool OfficeWorksheet::Name(const QString& name)
{
    if (name.isEmpty() || name.size() > 31 || name.startsWith(u'\'') || name.endsWith(u'\''))
        return false;
    for (QChar ch : name)
        if (QStringLiteral("[]:*?/\\").contains(ch))
            return false;
    const OfficeWorksheet* other = m_Workbook->SheetNamed(name);
    if (other && other != this)
        return false;
    m_Name = name;
    return true;
}

// Examples: "B7" gives the one cell (7,2); "B7:D9" gives a rectangle; "B:D" gives Columns(2,4);
// "3:5" gives Rows(3,5). A bare "B" or "7", or a mix such as "B7:D", gives an empty OfficeRange.
// Only the whole address is trimmed, so spaces around the colon make it fail.
OfficeRange OfficeWorksheet::Range(const QString& address)
{
    const QString text = address.trimmed();
    const qsizetype colon = text.indexOf(u':');
    qint32 r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (colon < 0) {
        if (!officeParseAddressPart(text, r1, c1) || r1 == 0 || c1 == 0)
            return OfficeRange();
        return Range(r1, c1, r1, c1);
    }
    if (!officeParseAddressPart(text.left(colon), r1, c1) || !officeParseAddressPart(text.mid(colon + 1), r2, c2))
        return OfficeRange();
    if (r1 && c1 && r2 && c2)
        return Range(r1, c1, r2, c2);
    if (!r1 && !r2 && c1 && c2)
        return Columns(c1, c2);
    if (!c1 && !c2 && r1 && r2)
        return Rows(r1, r2);
    return OfficeRange();
}

OfficeRange OfficeWorksheet::Range(qint32 row1, qint32 col1, qint32 row2, qint32 col2)
{
    return OfficeRange(this, row1, col1, row2, col2);
}

OfficeRange OfficeWorksheet::Cells(qint32 row, qint32 column)
{
    return OfficeRange(this, row, column, row, column);
}

OfficeRange OfficeWorksheet::Rows(qint32 row1, qint32 row2)
{
    // A row range covers every column up to kMaxColumns, and a column range below covers every row
    // up to kMaxRows. WriteTo and autoFit rely on these full extents.
    return OfficeRange(this, row1, 1, row2, kMaxColumns);
}

OfficeRange OfficeWorksheet::Columns(qint32 col1, qint32 col2)
{
    return OfficeRange(this, 1, col1, kMaxRows, col2);
}

// Columns never given a width report kDefaultWidth.
double OfficeWorksheet::ColumnWidthOf(qint32 column) const
{
    const auto it = m_Widths.find(column);
    return it == m_Widths.end() ? kDefaultWidth : it->second;
}

// Checks only the lower bounds of the first corner and the upper bounds of the last. A failure
// flags the workbook, and the caller decides what to skip.
bool OfficeWorksheet::inLimits(qint32 row1, qint32 col1, qint32 row2, qint32 col2)
{
    if (row1 < 1 || col1 < 1 || row2 > kMaxRows || col2 > kMaxColumns) {
        m_Workbook->MarkLimitExceeded();
        return false;
    }
    return true;
}

// A map cell wins unless its kind is Empty; such cells come from comments, links or non-finite
// numbers. After that, the first block covering the cell with a non-NaN slot makes it a number.
OfficeWorksheet::ValueKind OfficeWorksheet::CellKind(qint32 row, qint32 column) const
{
    const auto r = m_Cells.find(row);
    if (r != m_Cells.end()) {
        const auto c = r->second.find(column);
        if (c != r->second.end() && c->second.kind != ValueKind::Empty)
            return c->second.kind;
    }
    for (const Block& b : m_Blocks)
        if (row >= b.r1 && row < b.r1 + b.rows && column >= b.c1 && column < b.c1 + b.cols
            && !std::isnan(b.values[size_t(row - b.r1) * b.cols + (column - b.c1)]))
            return ValueKind::Number;
    return ValueKind::Empty;
}

// Looks up the cell in the same order as CellKind. It returns 0 when neither the map nor any block
// holds a value.
double OfficeWorksheet::CellNumber(qint32 row, qint32 column) const
{
    const auto r = m_Cells.find(row);
    if (r != m_Cells.end()) {
        const auto c = r->second.find(column);
        if (c != r->second.end() && c->second.kind != ValueKind::Empty)
            return c->second.number;
    }
    for (const Block& b : m_Blocks)
        if (row >= b.r1 && row < b.r1 + b.rows && column >= b.c1 && column < b.c1 + b.cols) {
            const double v = b.values[size_t(row - b.r1) * b.cols + (column - b.c1)];
            if (!std::isnan(v))
                return v;
        }
    return 0;
}

// Only map cells are consulted. Block values are never turned into text here, so a block cell
// yields an empty string.
QString OfficeWorksheet::CellText(qint32 row, qint32 column) const
{
    const auto r = m_Cells.find(row);
    if (r != m_Cells.end()) {
        const auto c = r->second.find(column);
        if (c != r->second.end())
            return c->second.text;
    }
    return QString();
}

// The record's value gets the same sequence number as the record, which is what ResolvedFormat
// compares. Records are filed by their index in m_Records. A single cell is keyed by row in the
// high 32 bits and column in the low 32 bits.
void OfficeWorksheet::addRecord(qint32 r1, qint32 c1, qint32 r2, qint32 c2, Attr attr, const AttrValue& value)
{
    Record rec{m_Workbook->NextSequence(), r1, c1, r2, c2, attr, value};
    rec.value.seq = rec.seq;
    const size_t index = m_Records.size();
    m_Records.push_back(std::move(rec));
    if (r1 == r2 && c1 == c2) {
        m_CellRecords[(quint64(quint32(r1)) << 32) | quint32(c1)].push_back(index);
        return;
    }
    // Rows outside the sheet are filed by the nearest row inside it: only
    // cells inside it are ever looked up.
    const qint32 top = std::clamp(r1, 1, kMaxRows) - 1, bottom = std::clamp(r2, 1, kMaxRows) - 1;
    // Each level groups rows into bands of 2^(4+2·level) rows (16, 64, 256, …). A range goes to
    // the finest level where it touches at most two bands, or to the last level regardless. For
    // rows 10..40, level 0 gives bands 0..2 (three bands), while level 1 gives only band 0, so the
    // record is filed there once.
    for (int level = 0; level < kBandLevels; ++level) {
        const int shift = 4 + 2 * level;
        const qint32 first = top >> shift, last = bottom >> shift;
        if (last - first <= 1 || level == kBandLevels - 1) {
            for (qint32 band = first; band <= last; ++band)
                m_RangeBands[size_t(level)][band].push_back(index);
            return;
        }
    }
}

void OfficeWorksheet::recordAttr(const OfficeRange& range, Attr attr, const AttrValue& value)
{
    // The record covers the range's corners as stored, including the kMaxRows or kMaxColumns ends
    // of whole rows and columns.
    addRecord(range.Row(), range.Column(), range.LastRow(), range.LastColumn(), attr, value);
}

// Only slots are set to NaN; blocks stay in m_Blocks even when they become wholly empty. Where
// there is no overlap, top > bottom or left > right and nothing runs.
void OfficeWorksheet::clearBlocks(qint32 r1, qint32 c1, qint32 r2, qint32 c2)
{
    for (Block& b : m_Blocks) {
        const qint32 top = std::max(r1, b.r1), bottom = std::min(r2, b.r1 + b.rows - 1);
        const qint32 left = std::max(c1, b.c1), right = std::min(c2, b.c1 + b.cols - 1);
        for (qint32 r = top; r <= bottom; ++r)
            for (qint32 c = left; c <= right; ++c)
                b.values[size_t(r - b.r1) * b.cols + (c - b.c1)] = std::nan("");
    }
}

// Clearing the block slot first keeps each value in exactly one place, so readers never see a
// stale block number under a map cell.
void OfficeWorksheet::putCell(qint32 row, qint32 col, const Cell& cell)
{
    if (!m_Blocks.empty())
        clearBlocks(row, col, row, col);
    m_Cells[row][col] = cell;
}

void OfficeWorksheet::setText(const OfficeRange& range, const QString& text)
{
    Cell cell;
    cell.kind = ValueKind::Text;
    // One leading apostrophe is dropped, so "'007" is stored as "007". The text is then cut to
    // kMaxTextLength characters.
    cell.text = text.startsWith(u'\'') ? text.mid(1) : text;
    if (cell.text.size() > kMaxTextLength)
        cell.text.truncate(kMaxTextLength);
    for (qint32 r = range.Row(); r <= range.LastRow(); ++r)
        for (qint32 c = range.Column(); c <= range.LastColumn(); ++c)
            putCell(r, c, cell);
}

void OfficeWorksheet::setNumber(const OfficeRange& range, double value)
{
    Cell cell;
    // A NaN or infinite value is stored as an Empty map cell. It still clears any block value
    // there, and WriteTo treats it as a blank.
    cell.kind = std::isfinite(value) ? ValueKind::Number : ValueKind::Empty;
    cell.number = value;
    for (qint32 r = range.Row(); r <= range.LastRow(); ++r)
        for (qint32 c = range.Column(); c <= range.LastColumn(); ++c)
            putCell(r, c, cell);
}

void OfficeWorksheet::setDateTime(const OfficeRange& range, const QDateTime& value)
{
    Cell cell;
    if (value.isValid()) {
        // The day count from 30 December 1899 with the time as its fraction.
        const QDateTime base(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
        // The date and time are reread as UTC, so the wall-clock time is kept and no zone offset
        // or daylight shift moves the serial. For example, 1 January 1900 at 12:00 is 2 days past
        // the base plus 0.5, giving 2.5. An invalid value writes a default Cell over the range.
        const QDateTime utc(value.date(), value.time(), Qt::UTC);
        cell.kind = ValueKind::DateTime;
        cell.number = double(base.msecsTo(utc)) / 86400000.0;
    }
    for (qint32 r = range.Row(); r <= range.LastRow(); ++r)
        for (qint32 c = range.Column(); c <= range.LastColumn(); ++c)
            putCell(r, c, cell);
}

// values is read in row-major order as rows × columns from the range's top-left. Map cells inside
// the range are removed, overlapping blocks are cleared, and blocks lying wholly inside are
// dropped, so the new block never shares a cell with older data.
void OfficeWorksheet::setBlock(const OfficeRange& range, qint32 rows, qint32 columns, std::vector<double> values)
{
    const qint32 r1 = range.Row(), c1 = range.Column(), r2 = range.LastRow(), c2 = range.LastColumn();
    for (auto it = m_Cells.lower_bound(r1); it != m_Cells.end() && it->first <= r2;) {
        auto& row = it->second;
        row.erase(row.lower_bound(c1), row.upper_bound(c2));
        // A row whose map becomes empty is erased to keep m_Cells sparse. erase returns the next
        // row, so the iterator stays valid.
        it = row.empty() ? m_Cells.erase(it) : std::next(it);
    }
    clearBlocks(r1, c1, r2, c2);
    // Blocks wholly covered by the new one hold nothing any more.
    m_Blocks.erase(std::remove_if(m_Blocks.begin(), m_Blocks.end(),
                                  [&](const Block& b) {
                                      return b.r1 >= r1 && b.c1 >= c1 && b.r1 + b.rows - 1 <= r2
                                             && b.c1 + b.cols - 1 <= c2;
                                  }),
                   m_Blocks.end());
    // Infinities become NaN as well, since NaN is the only empty marker blocks use.
    for (double& v : values)
        if (!std::isfinite(v))
            v = std::nan("");
    m_Blocks.push_back(Block{r1, c1, rows, columns, std::move(values)});
}

// Only values go. Format records, merges, notes and links on the range stay.
void OfficeWorksheet::clear(const OfficeRange& range)
{
    const qint32 r1 = range.Row(), c1 = range.Column(), r2 = range.LastRow(), c2 = range.LastColumn();
    for (auto it = m_Cells.lower_bound(r1); it != m_Cells.end() && it->first <= r2;) {
        auto& row = it->second;
        row.erase(row.lower_bound(c1), row.upper_bound(c2));
        it = row.empty() ? m_Cells.erase(it) : std::next(it);
    }
    clearBlocks(r1, c1, r2, c2);
}

// Example: with B2:C3 and D3:E4 already merged, merging C3:D3 first absorbs B2:C3 into B2:D3, then
// D3:E4 into B2:E4. The scan restarts after each erase because the iterator is then invalid.
void OfficeWorksheet::merge(const OfficeRange& range)
{
    Rect m{range.Row(), range.Column(), range.LastRow(), range.LastColumn()};
    // Merges that overlap the new one are replaced by the bounding range, again
    // until no overlap is left.
    bool changed = true;
    while (changed) {
        changed = false;
        for (auto it = m_Merges.begin(); it != m_Merges.end(); ++it) {
            if (it->r1 <= m.r2 && m.r1 <= it->r2 && it->c1 <= m.c2 && m.c1 <= it->c2) {
                m = Rect{std::min(m.r1, it->r1), std::min(m.c1, it->c1), std::max(m.r2, it->r2), std::max(m.c2, it->c2)};
                m_Merges.erase(it);
                changed = true;
                break;
            }
        }
    }
    // A single-cell result can only come from a request that overlapped no merge, so no earlier
    // merge is lost here.
    if (m.r1 == m.r2 && m.c1 == m.c2)
        return; // one cell: nothing to merge
    m_Merges.push_back(m);
}

void OfficeWorksheet::columnWidth(const OfficeRange& range, double width)
{
    // NaN, infinite and negative widths are ignored. Widths above 255 are held at 255.
    if (!std::isfinite(width) || width < 0)
        return;
    width = std::min(width, 255.0);
    for (qint32 c = range.Column(); c <= range.LastColumn(); ++c)
        m_Widths[c] = width;
}

// For each attribute, keeps the value of the covering record with the highest sequence. A range
// record is filed in every band it touches at its level, so one band lookup per level finds it.
// The rectangle test is still needed, because bands are coarse and columns are not indexed.
OfficeWorksheet::Format OfficeWorksheet::ResolvedFormat(qint32 row, qint32 column) const
{
    Format f;
    const auto apply = [&](const Record& rec) {
        if (row >= rec.r1 && row <= rec.r2 && column >= rec.c1 && column <= rec.c2 && rec.seq > f.a[rec.attr].seq)
            f.a[rec.attr] = rec.value;
    };
    for (int level = 0; level < kBandLevels; ++level) {
        const auto& bands = m_RangeBands[size_t(level)];
        if (bands.empty())
            continue;
        // The row is clamped and shifted exactly as in addRecord, so the lookup lands in the band
        // the record was filed under.
        const auto band = bands.find((std::clamp(row, 1, kMaxRows) - 1) >> (4 + 2 * level));
        if (band != bands.end())
            for (const size_t index : band->second)
                apply(m_Records[index]);
    }
    const auto own = m_CellRecords.find((quint64(quint32(row)) << 32) | quint32(column));
    if (own != m_CellRecords.end()) {
        for (const size_t index : own->second)
            apply(m_Records[index]);
    }
    return f;
}

// Only columns in the range's span are measured. Cells inside a merge are skipped. Bold text
// counts 1.1 times its characters.
void OfficeWorksheet::autoFit(const OfficeRange& range)
{
    const qint32 c1 = range.Column(), c2 = range.LastColumn();
    std::map<qint32, double> longest; // column -> widest display, in characters
    auto inMerge = [&](qint32 r, qint32 c) {
        for (const Rect& m : m_Merges)
            if (r >= m.r1 && r <= m.r2 && c >= m.c1 && c <= m.c2)
                return true;
        return false;
    };
    auto widthOf = [](qsizetype length, const Format& f) {
        double w = double(length);
        if (f.a[A_Bold].seq && f.a[A_Bold].i1)
            w *= 1.1;
        return w;
    };
    auto measure = [&](qint32 r, qint32 c, qsizetype length, const Format& f) {
        if (inMerge(r, c))
            return;
        double& best = longest[c];
        best = std::max(best, widthOf(length, f));
    };
    for (const auto& [r, row] : m_Cells)
        for (auto it = row.lower_bound(c1); it != row.end() && it->first <= c2; ++it) {
            const Cell& cell = it->second;
            if (cell.kind == ValueKind::Empty)
                continue;
            // Each map cell resolves its own format. A date-time with no number format is measured
            // as "dd/mm/yyyy hh:mm", the form WriteTo gives it, which is a Pattern of 16
            // characters.
            const Format f = ResolvedFormat(r, it->first);
            qsizetype length = 0;
            if (cell.kind == ValueKind::Text)
                length = officeLongestLine(cell.text);
            else
                length = officeNumberWidth(cell.number,
                                           officeNumberShape(cell.kind == ValueKind::DateTime
                                                                     && f.a[A_NumFmt].text.isEmpty()
                                                                 ? QStringLiteral("dd/mm/yyyy hh:mm")
                                                                 : f.a[A_NumFmt].text));
            measure(r, it->first, length, f);
        }
    // Blocks: the format is resolved once per run of rows that the same records
    // cover; a run no merge touches is measured by its widest value alone.
    for (const Block& b : m_Blocks) {
        const qint32 lastRow = b.r1 + b.rows - 1;
        for (qint32 c = std::max(c1, b.c1); c <= std::min(c2, b.c1 + b.cols - 1); ++c) {
            // For column c, the rows of the block are cut wherever a record covering c starts or
            // ends. Within each run the same records apply, so the format resolved at the run's
            // top row holds for every row in it.
            std::vector<qint32> cuts{b.r1, lastRow + 1};
            for (const Record& rec : m_Records)
                if (c >= rec.c1 && c <= rec.c2 && rec.r2 >= b.r1 && rec.r1 <= lastRow) {
                    if (rec.r1 > b.r1)
                        cuts.push_back(rec.r1);
                    if (rec.r2 < lastRow)
                        cuts.push_back(rec.r2 + 1);
                }
            std::sort(cuts.begin(), cuts.end());
            cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
            for (size_t k = 0; k + 1 < cuts.size(); ++k) {
                const qint32 top = cuts[k], bottom = cuts[k + 1] - 1;
                const Format f = ResolvedFormat(top, c);
                const OfficeNumberShape shape = officeNumberShape(f.a[A_NumFmt].text);
                const bool merged = std::any_of(m_Merges.begin(), m_Merges.end(), [&](const Rect& m) {
                    return c >= m.c1 && c <= m.c2 && m.r1 <= bottom && m.r2 >= top;
                });
                const double* values = b.values.data() + size_t(top - b.r1) * b.cols + (c - b.c1);
                if (merged) {
                    for (qint32 r = top; r <= bottom; ++r, values += b.cols)
                        if (!std::isnan(*values))
                            measure(r, c, officeNumberWidth(*values, shape), f);
                    continue;
                }
                // With no merge in the run, only the widest number matters, since widthOf grows
                // with length. The bold factor is applied once to that widest number.
                qsizetype widest = -1;
                for (qint32 r = top; r <= bottom; ++r, values += b.cols)
                    if (!std::isnan(*values))
                        widest = std::max(widest, officeNumberWidth(*values, shape));
                if (widest >= 0) {
                    double& best = longest[c];
                    best = std::max(best, widthOf(widest, f));
                }
            }
        }
    }
    // The width is characters plus 0.71, rounded to two decimals and capped at 255: 10 characters
    // give 10.71, and 10 bold characters give 11.71. Columns with nothing measured keep their
    // width.
    for (const auto& [c, chars] : longest)
        if (chars > 0)
            m_Widths[c] = std::min(255.0, std::round((chars + 0.71) * 100.0) / 100.0);
}

// Empty text adds nothing. A cell holds one note, and a later call replaces it. The empty map cell
// added here (try_emplace leaves an existing one alone) puts the row in m_Cells, so WriteTo visits
// it and writes the note.
void OfficeWorksheet::addComment(const OfficeRange& range, const QString& text, bool visible)
{
    if (text.isEmpty())
        return;
    m_Notes[{range.Row(), range.Column()}] = Note{text.left(kMaxTextLength), visible};
    m_Cells[range.Row()].try_emplace(range.Column());
}

// The link's target is a place within the workbook: WriteTo prefixes subAddress with "internal:".
// The map cell is added so the row is visited, as for comments.
void OfficeWorksheet::addHyperlink(const OfficeRange& range, const QString& subAddress, const QString& tip)
{
    m_Links[{range.Row(), range.Column()}] = Link{subAddress, tip};
    m_Cells[range.Row()].try_emplace(range.Column());
}

// True when the sheet has merges, or any record for which rowSpan() holds and colSpan() does not;
// rowFormat in WriteTo treats those records as row formats. Per WriteTo's own comments, both are
// written in ways the constant-memory mode does not take.
bool OfficeWorksheet::NeedsNormalMode() const
{
    if (!m_Merges.empty())
        return true;
    for (const Record& rec : m_Records)
        if (rec.rowSpan() && !rec.colSpan())
            return true;
    return false;
}

bool OfficeWorksheet::WriteTo(lxw_workbook* book, lxw_worksheet* sheet, std::vector<std::pair<Format, lxw_format*>>& cache,
                              QString& error, Written& written, SharedStrings& strings) const
{
    // The counts are rebuilt from zero on every call. strings is only added to, so it can gather
    // totals across calls.
    written = Written();
    // A text the library keeps in the shared table (an empty one is a blank).
    const auto shareText = [&](const QByteArray& text) {
        // In constant-memory mode the library writes strings inline, so nothing is counted. An
        // empty text is counted nowhere either.
        if (sheet->optimize || text.isEmpty())
            return;
        ++strings.Cells;
        strings.Distinct.insert(text);
    };
    // The cells the library holds once a write succeeds, counted as it keeps
    // them: a later write to a cell replaces it, a blank without a format is
    // not kept. Rows come in order; only merges, written first, reach back.
    std::unordered_set<quint64> mergedCells;
    std::set<qint32> mergedRows;
    qint32 countedRow = 0;
    const auto keepCell = [&](qint32 row, qint32 column) {
        // A cell inside a formatted merge was already counted once with the merges, so writing its
        // value over it must not count it again.
        if (!mergedCells.empty() && mergedCells.count(quint64(row) << 32 | quint32(column)))
            return;
        ++written.Cells;
        if (row > written.LastRow || (row == written.LastRow && column > written.LastColumn)) {
            written.LastRow = row;
            written.LastColumn = column;
        }
    };
    // Counts a row once, provided calls arrive in ascending row order. Rows already counted
    // through merges are skipped.
    const auto keepRow = [&](qint32 row) {
        if (row != countedRow && !mergedRows.count(row))
            ++written.Rows;
        countedRow = row;
    };
    // The cache found by a hash of what its formats hold (their values, not
    // their sequence numbers, as they compare): a sheet whose formats change
    // from row to row does not walk every format made so far for each.
    const auto formatHash = [](const Format& f) {
        // Only set attributes go into the hash, and their sequence numbers do not. Formats equal
        // under operator== therefore always hash alike.
        size_t h = 0;
        for (int i = 0; i < A_Count; ++i)
            if (f.a[i].seq)
                h = qHashMulti(h, i, f.a[i].i1, f.a[i].i2, f.a[i].text);
        return h;
    };
    // A multimap, because distinct formats can share a hash. It is seeded with every entry already
    // in the cache when the call starts.
    std::unordered_multimap<size_t, size_t> cacheIndex; // hash -> position in the cache
    cacheIndex.reserve(cache.size());
    for (size_t k = 0; k < cache.size(); ++k)
        cacheIndex.emplace(formatHash(cache[k].first), k);
    // An empty format gives null, so the cell is written unformatted. Otherwise an equal cached
    // format is reused, or a new one is made and appended to both the cache and the index, where
    // it stays for later calls.
    auto formatOf = [&](const Format& f) -> lxw_format* {
        if (officeFormatEmpty(f))
            return nullptr;
        const size_t h = formatHash(f);
        const auto [first, last] = cacheIndex.equal_range(h);
        for (auto it = first; it != last; ++it)
            if (cache[it->second].first == f)
                return cache[it->second].second;
        lxw_format* made = officeMakeFormat(book, f);
        cache.emplace_back(f, made);
        cacheIndex.emplace(h, cache.size() - 1);
        return made;
    };
    // Only the first failure's message is kept. The return value lets each caller stop writing at
    // once.
    auto check = [&](lxw_error e) {
        if (e != LXW_NO_ERROR && error.isEmpty())
            error = QString::fromUtf8(lxw_strerror(e));
        return e == LXW_NO_ERROR;
    };

    // Column widths and the formats of whole columns, per run of columns.
    {
        // Cuts come from column-only records and from each column that has a width, which is cut
        // as its own run. For a width on C and a record on B:D, the cuts 2,3,4,5 give the runs B,
        // C and D. The same column records apply across every run.
        std::vector<qint32> cuts;
        for (const Record& rec : m_Records)
            if (rec.colSpan() && !rec.rowSpan()) {
                cuts.push_back(rec.c1);
                cuts.push_back(rec.c2 + 1);
            }
        for (const auto& [c, w] : m_Widths) {
            cuts.push_back(c);
            cuts.push_back(c + 1);
        }
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            const qint32 a = cuts[k], b = cuts[k + 1] - 1;
            Format f;
            for (const Record& rec : m_Records)
                if (rec.colSpan() && !rec.rowSpan() && a >= rec.c1 && a <= rec.c2 && rec.seq > f.a[rec.attr].seq)
                    f.a[rec.attr] = rec.value;
            const auto w = m_Widths.find(a);
            const bool hasWidth = w != m_Widths.end();
            // A run with neither a width nor a format is skipped. A format with no width gets the
            // library's default width.
            if (!hasWidth && officeFormatEmpty(f))
                continue;
            if (!check(worksheet_set_column(sheet, lxw_col_t(a - 1), lxw_col_t(b - 1),
                                            hasWidth ? w->second : LXW_DEF_COL_WIDTH, formatOf(f))))
                return false;
        }
    }

    // Records and blocks sorted by their first row, for the sweep over row bands.
    std::vector<const Record*> byRow;
    byRow.reserve(m_Records.size());
    for (const Record& rec : m_Records)
        byRow.push_back(&rec);
    // Sorting by first row lets the band sweep add each record when the sweep reaches it.
    std::sort(byRow.begin(), byRow.end(), [](const Record* x, const Record* y) { return x->r1 < y->r1; });
    std::vector<const Block*> blocks;
    for (const Block& b : m_Blocks)
        blocks.push_back(&b);
    std::sort(blocks.begin(), blocks.end(), [](const Block* x, const Block* y) { return x->r1 < y->r1; });

    // Every record start, end + 1, block start and end + 1 is a cut. So within one band, from a
    // cut up to one row before the next, the set of covering records and blocks never changes.
    std::vector<qint32> cuts{1};
    for (const Record& rec : m_Records) {
        cuts.push_back(rec.r1);
        if (rec.r2 < kMaxRows)
            cuts.push_back(rec.r2 + 1);
    }
    for (const Block& b : m_Blocks) {
        cuts.push_back(b.r1);
        cuts.push_back(b.r1 + b.rows);
    }
    if (!m_Cells.empty())
        cuts.push_back(m_Cells.rbegin()->first + 1);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    // Rows that hold a row format: written with it (the ordinary mode only).
    auto rowFormat = [&](const std::vector<const Record*>& active) {
        Format f;
        for (const Record* rec : active)
            if (rec->rowSpan() && !rec->colSpan() && rec->seq > f.a[rec->attr].seq)
                f.a[rec->attr] = rec->value;
        return f;
    };

    // Merges: the top-left cell's format over the range; its value follows with the cells.
    for (const Rect& m : m_Merges) {
        // The merge takes the top-left cell's resolved format. It is written with an empty string,
        // and the value is written later onto its top-left cell like any other cell.
        lxw_format* const fmt = formatOf(ResolvedFormat(m.r1, m.c1));
        if (!check(worksheet_merge_range(sheet, lxw_row_t(m.r1 - 1), lxw_col_t(m.c1 - 1), lxw_row_t(m.r2 - 1),
                                         lxw_col_t(m.c2 - 1), "", fmt)))
            return false;
        // Formatted blanks over the range; without a format nothing is kept.
        if (fmt)
            for (qint32 r = m.r1; r <= m.r2; ++r)
                for (qint32 c = m.c1; c <= m.c2; ++c)
                    mergedCells.insert(quint64(r) << 32 | quint32(c));
    }
    // Formatted merged cells are counted once here. Their rows go into mergedRows, so keepRow does
    // not count them again.
    for (const quint64 cell : mergedCells) {
        const qint32 r = qint32(cell >> 32), c = qint32(cell & 0xFFFFFFFFu);
        mergedRows.insert(r);
        ++written.Cells;
        if (r > written.LastRow || (r == written.LastRow && c > written.LastColumn)) {
            written.LastRow = r;
            written.LastColumn = c;
        }
    }
    written.Rows = mergedRows.size();

    auto writeNote = [&](const std::pair<qint32, qint32>& pos, const Note& note) {
        lxw_comment_options options{};
        options.visible = note.visible ? LXW_COMMENT_DISPLAY_VISIBLE : LXW_COMMENT_DISPLAY_HIDDEN;
        // The box fits the text, as an auto-sized comment would.
        qsizetype longest = 0;
        const QStringList lines = note.text.split(u'\n');
        for (const QString& line : lines)
            longest = std::max(longest, line.size());
        // Pixel sizes from the text: 7 per character of the longest line plus 16, held to 64..600,
        // and 15 per line plus 10, held to 20..600. A two-line note whose longer line has 20
        // characters gets 156 × 40.
        options.width = uint16_t(std::clamp<qsizetype>(longest * 7 + 16, 64, 600));
        options.height = uint16_t(std::clamp<qsizetype>(lines.size() * 15 + 10, 20, 600));
        if (!check(worksheet_write_comment_opt(sheet, lxw_row_t(pos.first - 1), lxw_col_t(pos.second - 1),
                                               note.text.toUtf8().constData(), &options)))
            return false;
        ++written.Notes;
        return true;
    };

    // A run of columns a..b within one band, over which the same records apply. Its library format
    // is made on first use only, so runs no cell reaches create none.
    struct Segment {
        qint32 a, b; // columns a..b
        Format format;
        bool writeAll;
        lxw_format* lxw = nullptr;
        bool made = false;
    };
    struct Entry {
        qint32 col;
        // Sorted by kind from high to low, a map cell (2) beats a block number (1), which beats a
        // blank (0) in the same column.
        int kind; // 0 blank, 1 number, 2 cell of the map
        double number;
        const Cell* cell;
    };
    std::vector<const Record*> active;
    std::vector<const Block*> activeBlocks;
    size_t nextRec = 0, nextBlock = 0;
    std::vector<Segment> segments;
    std::vector<Entry> entries;
    for (size_t k = 0; k < cuts.size(); ++k) {
        const qint32 start = cuts[k];
        // Each band ends one row before the next cut. The last band is only its first row, which
        // holds no map cell, since the final cut lies past the last one.
        const qint32 end = k + 1 < cuts.size() ? cuts[k + 1] - 1 : start; // last band: cells only
        // Cuts past the sheet's last row end the sweep, so nothing beyond kMaxRows is written.
        if (start > kMaxRows)
            break;
        active.erase(std::remove_if(active.begin(), active.end(), [&](const Record* r) { return r->r2 < start; }),
                     active.end());
        // Every record's first row is a cut, so a record joins exactly at the band where it
        // begins. The one removed above leaves once its last row is behind.
        while (nextRec < byRow.size() && byRow[nextRec]->r1 <= start) {
            if (byRow[nextRec]->r2 >= start)
                active.push_back(byRow[nextRec]);
            ++nextRec;
        }
        activeBlocks.erase(std::remove_if(activeBlocks.begin(), activeBlocks.end(),
                                          [&](const Block* b) { return b->r1 + b->rows - 1 < start; }),
                           activeBlocks.end());
        while (nextBlock < blocks.size() && blocks[nextBlock]->r1 <= start) {
            if (blocks[nextBlock]->r1 + blocks[nextBlock]->rows - 1 >= start)
                activeBlocks.push_back(blocks[nextBlock]);
            ++nextBlock;
        }
        // The band's runs of columns, each resolved once.
        segments.clear();
        // Column cuts at each active record's edges split columns 1..kMaxColumns into runs. The
        // last run always ends at kMaxColumns.
        std::vector<qint32> colCuts{1};
        for (const Record* rec : active) {
            colCuts.push_back(rec->c1);
            if (rec->c2 < kMaxColumns)
                colCuts.push_back(rec->c2 + 1);
        }
        std::sort(colCuts.begin(), colCuts.end());
        colCuts.erase(std::unique(colCuts.begin(), colCuts.end()), colCuts.end());
        bool bandWrites = false;
        for (size_t s = 0; s < colCuts.size(); ++s) {
            Segment seg{colCuts[s], s + 1 < colCuts.size() ? colCuts[s + 1] - 1 : kMaxColumns, Format(), false};
            bool byRowRec = false, byColRec = false, byFinite = false;
            for (const Record* rec : active)
                if (seg.a >= rec->c1 && seg.a <= rec->c2) {
                    if (rec->seq > seg.format.a[rec->attr].seq)
                        seg.format.a[rec->attr] = rec->value;
                    if (rec->colSpan())
                        byColRec = true;
                    else if (rec->rowSpan())
                        byRowRec = true;
                    else
                        byFinite = true;
                }
            // A formatted cell is written (blank when empty) when a block-sized
            // record covers it, or where a formatted row meets a formatted column.
            seg.writeAll = (byFinite || (byRowRec && byColRec)) && seg.b < kMaxColumns;
            bandWrites = bandWrites || seg.writeAll;
            segments.push_back(std::move(seg));
        }
        const Format rowFmt = rowFormat(active);
        const bool hasRowFormat = !officeFormatEmpty(rowFmt);

        auto writeRow = [&](qint32 row) -> bool {
            entries.clear();
            if (hasRowFormat) {
                // A row format is set on every row of the band, and each such row counts as
                // written.
                if (!check(worksheet_set_row(sheet, lxw_row_t(row - 1), LXW_DEF_ROW_HEIGHT, formatOf(rowFmt))))
                    return false;
                keepRow(row);
            }
            const auto cellsRow = m_Cells.find(row);
            if (cellsRow != m_Cells.end())
                for (const auto& [c, cell] : cellsRow->second) {
                    // A cell that only carries a comment is a blank: a block's value there wins.
                    const bool bare = cell.kind == ValueKind::Empty && !m_Links.count({row, c});
                    entries.push_back(Entry{c, bare ? 0 : 2, 0, &cell});
                }
            for (const Block* b : activeBlocks) {
                if (row < b->r1 || row >= b->r1 + b->rows)
                    continue;
                const double* values = b->values.data() + size_t(row - b->r1) * b->cols;
                for (qint32 i = 0; i < b->cols; ++i)
                    if (!std::isnan(values[i]))
                        entries.push_back(Entry{b->c1 + i, 1, values[i], nullptr});
            }
            // Every column of a writeAll run gets a blank entry. A value in the same column
            // replaces it after the sort.
            for (const Segment& seg : segments)
                if (seg.writeAll)
                    for (qint32 c = seg.a; c <= seg.b; ++c)
                        entries.push_back(Entry{c, 0, 0, nullptr});
            // One entry per column: a value beats a blank.
            std::stable_sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
                return x.col != y.col ? x.col < y.col : x.kind > y.kind;
            });
            size_t seg = 0;
            qint32 lastCol = 0;
            for (const Entry& e : entries) {
                if (e.col == lastCol)
                    continue;
                lastCol = e.col;
                // Entries and segments both ascend by column, so the segment index only moves
                // forward.
                while (seg + 1 < segments.size() && segments[seg].b < e.col)
                    ++seg;
                Segment& sg = segments[seg];
                if (!sg.made) {
                    sg.lxw = formatOf(sg.format);
                    sg.made = true;
                }
                lxw_format* fmt = sg.lxw;
                const lxw_row_t r0 = lxw_row_t(row - 1);
                const lxw_col_t c0 = lxw_col_t(e.col - 1);
                lxw_error err = LXW_NO_ERROR;
                bool kept = true;
                const Link* link = nullptr;
                if (e.kind == 2 && !m_Links.empty()) {
                    const auto l = m_Links.find({row, e.col});
                    if (l != m_Links.end())
                        link = &l->second;
                }
                if (link) {
                    // A linked cell writes its own text only when it is a Text cell; a cell of any
                    // other kind is written with no string of its own. The tip is cut to 255
                    // characters.
                    const QByteArray url = ("internal:" + link->subAddress).toUtf8();
                    const QByteArray text = e.cell->kind == ValueKind::Text ? e.cell->text.toUtf8() : QByteArray();
                    const QByteArray tip = link->tip.left(255).toUtf8();
                    err = worksheet_write_url_opt(sheet, r0, c0, url.constData(), fmt,
                                                  text.isEmpty() ? nullptr : text.constData(),
                                                  tip.isEmpty() ? nullptr : tip.constData());
                    // Without a text of its own the cell shows where it leads.
                    if (err == LXW_NO_ERROR)
                        shareText(text.isEmpty() ? link->subAddress.toUtf8() : text);
                } else if (e.kind == 1) {
                    err = worksheet_write_number(sheet, r0, c0, e.number, fmt);
                } else if (e.kind == 2 && e.cell->kind == ValueKind::Number) {
                    err = worksheet_write_number(sheet, r0, c0, e.cell->number, fmt);
                } else if (e.kind == 2 && e.cell->kind == ValueKind::Text) {
                    const QByteArray text = e.cell->text.toUtf8();
                    err = worksheet_write_string(sheet, r0, c0, text.constData(), fmt);
                    if (err == LXW_NO_ERROR)
                        shareText(text);
                    // An empty text is a blank: kept only with a format.
                    kept = fmt || !e.cell->text.isEmpty();
                } else if (e.kind == 2 && e.cell->kind == ValueKind::DateTime) {
                    lxw_format* dateFmt = fmt;
                    // A date-time under no number format gets a copy of the run's format with
                    // "dd/mm/yyyy hh:mm" set. Any nonzero seq marks the attribute as set, and the
                    // copy goes through the same cache.
                    if (sg.format.a[A_NumFmt].text.isEmpty()) {
                        Format withDate = sg.format;
                        withDate.a[A_NumFmt].seq = 1;
                        withDate.a[A_NumFmt].text = QStringLiteral("dd/mm/yyyy hh:mm");
                        dateFmt = formatOf(withDate);
                    }
                    err = worksheet_write_number(sheet, r0, c0, e.cell->number, dateFmt);
                } else if (fmt) {
                    err = worksheet_write_blank(sheet, r0, c0, fmt);
                } else {
                    kept = false;
                }
                if (!check(err))
                    return false;
                if (kept) {
                    keepRow(row);
                    keepCell(row, e.col);
                }
            }
            // Comments go with their row: constant-memory writing takes rows in order.
            for (auto note = m_Notes.lower_bound({row, 0}); note != m_Notes.end() && note->first.first == row; ++note) {
                if (!writeNote(note->first, note->second))
                    return false;
                // A note's row is written, cells or none, except in constant-memory
                // writing, which writes rows of cells only.
                if (!sheet->optimize)
                    keepRow(row);
            }
            return true;
        };

        // If every row of the band needs writing (blanks to fill, a block, or a row format), each
        // row is visited. Otherwise only the rows that hold map cells are, which skips the empty
        // rows of large bands.
        if (bandWrites || !activeBlocks.empty() || hasRowFormat) {
            for (qint32 row = start; row <= end; ++row)
                if (!writeRow(row))
                    return false;
        } else {
            for (auto it = m_Cells.lower_bound(start); it != m_Cells.end() && it->first <= end; ++it)
                if (!writeRow(it->first))
                    return false;
        }
    }

    return true;
}

} // namespace sorvala
