/*
 * Turns a table, given as a row-major list of texts whose first row is the header, into two
 * clipboard forms: a rich-text table whose column right edges are measured from the texts in Arial
 * at 10 points, and a tab-separated text with every cell in quotes. TableRowsHeld trims the row
 * count to the rows the list holds before either form reads it. TableFormWriter builds each form
 * in one buffer sized from a count of its characters. GridTableTexts gathers a grid's visible
 * columns into such a list, and ExportGridTable either copies that list to the clipboard, also
 * puts it into a word-processor document, or sends the grid to a workbook.
 */
#include "output/modRTF.h"

#include "foundation/MlStringModule.h"
#include "output/ITableGridSource.h"
#include "output/OfficeDocument.h"
#include "output/clsRTF.h"
#include "output/modMSOffice.h"
#include "platform/modDialogServices.h"

#include <QClipboard>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace sorvala {

namespace {

// The table's font is Arial at 10 points (\fs20); at 200 pixels to the em its
// advances are twips.
constexpr qint32 kTableFontTwips = 200;
// \trgaph: the space on each side of a cell's text.
constexpr qint32 kTableCellGapTwips = 90;
// The narrowest column shows a number of this many digits.
constexpr qint32 kTableMinimumDigits = 6;
// Where the program has no fonts (no GUI application): twips per character.
constexpr double kTableFallbackTwipsPerCharacter = 140.0;

// Widths of texts in the table's font, in twips. A plain ASCII line is the sum
// of its characters' advances, each measured once, so a large table costs a
// table lookup per character; any other line is measured whole.
class TableTextMeasure {
public:
    explicit TableTextMeasure(bool bold)
    {
        // -1 marks an ASCII advance not yet measured.
        m_Ascii.fill(-1.0);
        // Without a GUI application there are no fonts, so m_Metrics stays empty and every advance
        // falls back to kTableFallbackTwipsPerCharacter.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
            return;
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(kTableFontTwips);
        font.setBold(bold);
        // Kerning is off, so that a sum of single-character advances agrees with the advance of
        // the line as a whole.
        font.setKerning(false);
        font.setHintingPreference(QFont::PreferNoHinting);
        m_Metrics.emplace(font);
    }

    // The widest line of the text.
    double Width(const QString& text)
    {
        double widest = 0.0;
        const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
        const qsizetype n = text.size();
        qsizetype start = 0;
        // Each \n or \r ends a line, and i == n closes the last one. Empty lines, such as the one
        // between \r and \n, are skipped, so an empty text, or one of breaks only, gives 0.
        for (qsizetype i = 0; i <= n; ++i) {
            if (i < n && units[i] != u'\n' && units[i] != u'\r')
                continue;
            if (i > start)
                widest = std::max(widest, lineWidth(text, start, i - start));
            start = i + 1;
        }
        return widest;
    }
    // Six digits in the fallback: 6 × 140 = 840 twips.
    double DigitsWidth(qint32 digits) { return advance(u'0') * digits; }

private:
    double lineWidth(const QString& text, qsizetype start, qsizetype length)
    {
        const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16()) + start;
        double width = 0.0;
        for (qsizetype i = 0; i < length; ++i) {
            // A unit at 0x80 or above, each half of a surrogate pair included, makes the whole
            // line be measured at once, dropping the partial sum; without fonts that is 140 twips
            // per UTF-16 unit of the line.
            if (units[i] >= 0x80) {
                if (!m_Metrics)
                    return kTableFallbackTwipsPerCharacter * static_cast<double>(length);
                return m_Metrics->horizontalAdvance(text.mid(start, length));
            }
            width += advance(units[i]);
        }
        return width;
    }
    double advance(char16_t unit)
    {
        // Callers pass only units below 0x80, so the mask keeps the index inside the array; each
        // advance is measured once, then cached.
        double& known = m_Ascii[unit & 0x7F];
        if (known < 0.0)
            known = m_Metrics ? m_Metrics->horizontalAdvance(QChar(unit)) : kTableFallbackTwipsPerCharacter;
        return known;
    }

    std::optional<QFontMetricsF> m_Metrics;
    std::array<double, 128> m_Ascii{};
};

// The rows the texts hold: a short list never reads beyond its end.
qint32 TableRowsHeld(const std::vector<QString>& texts, qint32 rows, qint32 columns)
{
    // With no rows or no columns nothing is read, so only negative rows are raised to 0. Example:
    // 10 texts in 3 columns with rows 5 hold 10 / 3 = 3 whole rows, so 3 is returned.
    if (rows <= 0 || columns <= 0)
        return std::max(rows, 0);
    return static_cast<qint32>(std::min<qint64>(rows, static_cast<qint64>(texts.size()) / columns));
}

// One table form written into one buffer sized up front: a text that needs no
// escape is copied in whole; the buffer grows only when escapes lengthen the
// form beyond the plan.
class TableFormWriter {
public:
    explicit TableFormWriter(qsizetype expected)
    {
        // m_Out serves as raw storage: its size is the room, m_Size the length used, and m_Data
        // must be read again after every resize.
        m_Out.resize(std::max<qsizetype>(expected, 16));
        m_Data = reinterpret_cast<char16_t*>(m_Out.data());
    }

    void Append(std::u16string_view text)
    {
        const auto n = static_cast<qsizetype>(text.size());
        room(n);
        std::copy_n(text.data(), n, m_Data + m_Size);
        m_Size += n;
    }
    void Append(char16_t unit)
    {
        room(1);
        m_Data[m_Size++] = unit;
    }
    void AppendNumber(qint32 value)
    {
        char digits[16];
        // A qint32 needs at most 11 characters, well within the 16.
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        room(end - digits);
        for (const char* d = digits; d != end; ++d)
            m_Data[m_Size++] = static_cast<char16_t>(*d);
    }
    // A cell of the rich-text form, its line breaks as paragraphs.
    void AppendRtfCell(const QString& text)
    {
        const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
        const qsizetype n = text.size();
        // ASCII with no backslash, brace or line break goes in as it is.
        const bool plain = std::none_of(units, units + n, [](char16_t u) {
            return u >= 0x80 || u == u'\\' || u == u'{' || u == u'}' || u == u'\n' || u == u'\r';
        });
        if (plain) {
            Append(std::u16string_view(units, static_cast<size_t>(n)));
            return;
        }
        // AppendRtfEscaped appends to the QString itself, so it is first cut to the length used;
        // afterwards its size is raised back to at least its capacity, leaving 16 units of room,
        // and the pointer is refreshed.
        m_Out.resize(m_Size);
        AppendRtfEscaped(m_Out, text, true);
        m_Size = m_Out.size();
        m_Out.resize(std::max(m_Out.capacity(), m_Size + 16));
        m_Data = reinterpret_cast<char16_t*>(m_Out.data());
    }
    // A cell of the text form (without its quotes): a quote inside doubled.
    void AppendQuotedCell(const QString& text)
    {
        const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
        const qsizetype n = text.size();
        qsizetype from = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (units[i] != u'"')
                continue;
            // Each segment up to and including a quote is followed by a second quote: a"b becomes
            // a""b.
            Append(std::u16string_view(units + from, static_cast<size_t>(i + 1 - from)));
            Append(u'"');
            from = i + 1;
        }
        Append(std::u16string_view(units + from, static_cast<size_t>(n - from)));
    }
    QString Take()
    {
        // The writer is spent after this.
        m_Out.resize(m_Size);
        return std::move(m_Out);
    }

private:
    void room(qsizetype n)
    {
        if (m_Size + n <= m_Out.size())
            return;
        m_Out.resize(std::max(m_Out.size() * 2, m_Size + n));
        m_Data = reinterpret_cast<char16_t*>(m_Out.data());
    }

    QString m_Out;
    char16_t* m_Data = nullptr;
    qsizetype m_Size = 0;
};

} // namespace

std::vector<qint32> TableColumnEdges(const std::vector<QString>& texts, qint32 rows, qint32 columns)
{
    rows = TableRowsHeld(texts, rows, columns);
    columns = std::max(columns, 0);
    // The header row is bold.
    TableTextMeasure header(true);
    TableTextMeasure body(false);
    // Every column is at least as wide as six zeros in the body font.
    std::vector<double> widths(static_cast<size_t>(columns), body.DigitsWidth(kTableMinimumDigits));
    size_t i = 0;
    for (qint32 r = 0; r < rows; ++r) {
        // Row 0 is measured in bold, as the rich text writes its header; i walks the texts row by
        // row.
        TableTextMeasure& measure = r == 0 ? header : body;
        for (qint32 c = 0; c < columns; ++c, ++i) {
            if (!texts[i].isEmpty())
                widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], measure.Width(texts[i]));
        }
    }
    std::vector<qint32> edges;
    edges.reserve(widths.size());
    qint32 x = 0;
    for (const double width : widths) {
        // Right edges accumulate: each column adds its width, rounded up, plus the gap on both
        // sides. Two columns of 840 twips in the fallback give 840 + 180 = 1020, then 2040.
        x += static_cast<qint32>(std::ceil(width)) + 2 * kTableCellGapTwips;
        edges.push_back(x);
    }
    return edges;
}

QString BuildTableRTF(const std::vector<QString>& texts, qint32 rows, qint32 columns)
{
    return BuildTableRTF(texts, rows, columns, TableColumnEdges(texts, rows, columns));
}

QString BuildTableRTF(const std::vector<QString>& texts, qint32 rows, qint32 columns,
                      const std::vector<qint32>& rightEdges)
{
    rows = TableRowsHeld(texts, rows, columns);
    columns = std::max(columns, 0);
    const size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(columns);
    // Exact for texts that need no escape: the fixed parts, 10 characters of
    // alignment and cell end per cell, the texts themselves.
    qsizetype expected = 128 + 27 * static_cast<qsizetype>(columns) + 25 * static_cast<qsizetype>(rows);
    for (size_t i = 0; i < cells; ++i)
        expected += texts[i].size() + 10;
    TableFormWriter out(expected);
    // A single row definition before all rows sets the font, cell gap and row height, and every
    // row after it uses its cell edges.
    out.Append(u"{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Arial;}\\par\n\\trowd \\f0\\fs20\\cf\\trgaph90\\trrh262 ");
    for (qint32 c = 0; c < columns; ++c) {
        out.Append(u"\\clvertalc\\cellx");
        // A column without a given edge gets 0.
        out.AppendNumber(c < static_cast<qint32>(rightEdges.size()) ? rightEdges[static_cast<size_t>(c)] : 0);
    }
    out.Append(u'\n');
    size_t i = 0;
    for (qint32 r = 0; r < rows; ++r) {
        // The header row is bold and centred; in body rows the first column is left-aligned and
        // the others right-aligned.
        out.Append(r == 0 ? std::u16string_view(u"\\intbl \\b") : std::u16string_view(u"\\intbl "));
        for (qint32 c = 0; c < columns; ++c, ++i) {
            out.Append(r == 0 ? std::u16string_view(u"\\qc ")
                              : (c == 0 ? std::u16string_view(u"\\ql ") : std::u16string_view(u"\\qr ")));
            out.AppendRtfCell(texts[i]);
            out.Append(u"\\cell ");
        }
        if (r == 0)
            out.Append(u"\\b0 ");
        out.Append(u"\\intbl \\row\n");
    }
    out.Append(u"\\rtf1\\par}");
    return out.Take();
}

QString BuildTableText(const std::vector<QString>& texts, qint32 rows, qint32 columns)
{
    rows = TableRowsHeld(texts, rows, columns);
    const size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(std::max(columns, 0));
    // Exact for texts without quotes: two quotes and one separator per cell.
    qsizetype expected = 0;
    for (size_t i = 0; i < cells; ++i)
        expected += texts[i].size() + 3;
    TableFormWriter out(expected);
    size_t i = 0;
    for (qint32 r = 0; r < rows; ++r) {
        // Rows are joined by newlines with none after the last, and cells by tabs, each in quotes:
        // a and b"c give "a", a tab, then "b""c".
        if (r > 0)
            out.Append(u'\n');
        for (qint32 c = 0; c < columns; ++c, ++i) {
            if (c > 0)
                out.Append(u'\t');
            out.Append(u'"');
            out.AppendQuotedCell(texts[i]);
            out.Append(u'"');
        }
    }
    return out.Take();
}

bool SetClipboardTable(const std::vector<QString>& texts, qint32 rows, qint32 columns)
{
    // Without a GUI application there is no clipboard, and false comes back before either form is
    // built.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    // setMimeData gives the clipboard ownership of data.
    auto* data = new QMimeData;
    // The rich text is plain ASCII once escaped.
    data->setData(QStringLiteral("text/rtf"), BuildTableRTF(texts, rows, columns).toLatin1());
    data->setText(BuildTableText(texts, rows, columns));
    clipboard->setMimeData(data);
    return true;
}

std::vector<QString> GridTableTexts(const ITableGridSource& grid, qint32& rows, qint32& columns)
{
    const qint32 gridRows = std::max(grid.Rows(), 0);
    const qint32 gridColumns = std::max(grid.Columns(), 0);
    std::vector<qint32> shown;
    shown.reserve(static_cast<size_t>(gridColumns));
    for (qint32 c = 1; c <= gridColumns; ++c) {
        if (grid.ColumnVisible(c))
            shown.push_back(c);
    }
    // The header counts as a row, so rows is at least 1, while columns is 0 when no column is
    // visible; the grid's rows and columns count from 1.
    rows = gridRows + 1;
    columns = static_cast<qint32>(shown.size());
    std::vector<QString> texts;
    texts.reserve(static_cast<size_t>(rows) * shown.size());
    for (const qint32 c : shown)
        texts.push_back(grid.ColumnHeader(c));
    for (qint32 r = 1; r <= gridRows; ++r) {
        for (const qint32 c : shown)
            texts.push_back(grid.CellText(r, c));
    }
    return texts;
}

bool CopyTableToClipboard(const ITableGridSource& grid, bool showMessage)
{
    qint32 rows = 0;
    qint32 columns = 0;
    const std::vector<QString> texts = GridTableTexts(grid, rows, columns);
    const bool copied = SetClipboardTable(texts, rows, columns);
    // The message follows only a copy that succeeded.
    if (copied && showMessage)
        MsgBox(GetLangString(2478, "The data has been copied to the Clipboard"), vbInformation | vbOKOnly);
    return copied;
}

bool ExportGridTable(const ITableGridSource& grid, qint32 mode, bool showMessage, bool wholeNumberFirstColumn)
{
    switch (mode) {
    case 0:
        CopyTableToClipboard(grid, showMessage);
        break;
    // The clipboard gets the table first, because texts is then moved into the document; without a
    // word-processor program the copy is all that happens, and with no message.
    case 1: {
        qint32 rows = 0;
        qint32 columns = 0;
        std::vector<QString> texts = GridTableTexts(grid, rows, columns);
        SetClipboardTable(texts, rows, columns);
        std::shared_ptr<OfficeDocument> document;
        if (!CreateWordDocument(document))
            break;
        document->SetTable(std::move(texts), rows, columns);
        ShowDocument(*document);
        break;
    }
    case 2:
        ExportTableToExcel(grid, wholeNumberFirstColumn);
        break;
    default:
        break;
    }
    return false;
}

} // namespace sorvala
