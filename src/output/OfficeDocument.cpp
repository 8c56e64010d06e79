#include "output/OfficeDocument.h"

#include "output/modZipParts.h"
#include "platform/clsLocaleInformation.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>
#include <utility>

namespace sorvala {

namespace {

const char* const kDocxMain = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
// Arial 10 pt, in half-points.
const char* const kDocxSize = "20";
// Arial 10 pt at 200 pixels to the em: its advances are twips.
constexpr qint32 kDocxFontTwips = 200;
// Where the program has no fonts (no GUI application): twips per character.
constexpr double kDocxFallbackTwipsPerCharacter = 140.0;
// A tab reaches the next default tab stop, at most half an inch on.
constexpr double kDocxTabTwips = 720.0;
// The page's margins (half an inch) and the space on each side of a cell's
// text, written into the file so that every reader keeps them.
constexpr qint32 kDocxPageMargin = 720;
constexpr qint32 kDocxHeaderDistance = 360;
constexpr qint32 kDocxCellMargin = 72;
// Room beyond the measured text for a reader whose text layout rounds
// differently, so that a word measured to fit still fits.
constexpr qint32 kDocxTextSlack = 40;
// The narrowest column, also of an empty one; a text measured wider than
// the widest counts as that wide.
constexpr qint32 kDocxMinColumn = 400;
constexpr double kDocxMaxMeasured = 1.0e6;

class DocxByteWriter : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) override
    {
        bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }
    QByteArray bytes;
};

QByteArray DocxXmlBytes(const pugi::xml_document& document)
{
    DocxByteWriter writer;
    document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.bytes;
}

pugi::xml_node DocxDeclaration(pugi::xml_document& document)
{
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "yes";
    return declaration;
}

void DocxText(pugi::xml_node run, const QString& piece)
{
    if (piece.isEmpty())
        return;
    pugi::xml_node t = run.append_child("w:t");
    t.append_attribute("xml:space") = "preserve";
    t.text().set(piece.toUtf8().constData());
}

// The text as runs' pieces: a line break (CR LF, LF or a lone CR) as <w:br/>,
// a tab as <w:tab/>; other control characters cannot stand in the file and
// are left out.
void DocxRunContent(pugi::xml_node run, const QString& text)
{
    QString piece;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == u'\r' || ch == u'\n' || ch == u'\t') {
            DocxText(run, piece);
            piece.clear();
            if (ch == u'\t') {
                run.append_child("w:tab");
            } else {
                run.append_child("w:br");
                if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    ++i;
            }
        } else if (ch.unicode() >= 0x20) {
            piece += ch;
        }
    }
    DocxText(run, piece);
}

// Widths of texts in the document's font, in twips: a plain ASCII piece is
// the sum of its characters' advances, each measured once, so a large table
// costs a lookup per character; any other piece is measured whole.
class DocxTextMeasure {
public:
    explicit DocxTextMeasure(bool bold)
    {
        m_Ascii.fill(-1.0);
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
            return;
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(kDocxFontTwips);
        font.setBold(bold);
        font.setKerning(false);
        font.setHintingPreference(QFont::PreferNoHinting);
        m_Metrics.emplace(font);
    }

    // Widens `line` to the text's widest line and `word` to its widest word:
    // a word ends where a reader may wrap, at a blank, a tab or a line break,
    // and after a hyphen.
    void Widen(const QString& text, double& line, double& word)
    {
        const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
        const qsizetype n = text.size();
        double lineWidth = 0.0;
        qsizetype start = 0;
        for (qsizetype i = 0; i <= n; ++i) {
            const char16_t unit = i < n ? units[i] : u'\n';
            const bool lineEnd = unit == u'\n' || unit == u'\r';
            const bool hyphen = unit == u'-';
            if (!lineEnd && !hyphen && unit != u' ' && unit != u'\t')
                continue;
            const double wordWidth = width(text, start, i - start + (hyphen ? 1 : 0));
            word = std::max(word, wordWidth);
            lineWidth += wordWidth;
            if (lineEnd) {
                line = std::max(line, lineWidth);
                lineWidth = 0.0;
            } else if (!hyphen) {
                lineWidth += unit == u'\t' ? kDocxTabTwips : advance(unit);
            }
            start = i + 1;
        }
    }

private:
    // The width of a piece without line breaks, tabs or blanks; the control
    // characters the file leaves out take no room.
    double width(const QString& text, qsizetype start, qsizetype length)
    {
        const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16()) + start;
        double total = 0.0;
        for (qsizetype i = 0; i < length; ++i) {
            if (units[i] >= 0x80) {
                if (!m_Metrics)
                    return kDocxFallbackTwipsPerCharacter * static_cast<double>(length);
                QString piece = text.mid(start, length);
                piece.removeIf([](QChar ch) { return ch.unicode() < 0x20; });
                return m_Metrics->horizontalAdvance(piece);
            }
            if (units[i] >= 0x20)
                total += advance(units[i]);
        }
        return total;
    }
    double advance(char16_t unit)
    {
        double& known = m_Ascii[unit & 0x7F];
        if (known < 0.0)
            known = m_Metrics ? m_Metrics->horizontalAdvance(QChar(unit)) : kDocxFallbackTwipsPerCharacter;
        return known;
    }

    std::optional<QFontMetricsF> m_Metrics;
    std::array<double, 128> m_Ascii{};
};

// Each column as wide as it wants, but no column wider than one cap and none
// narrower than its floor: the widest cap whose widths fit `room` (the floors
// are taken to fit).
std::vector<qint32> DocxCappedWidths(const std::vector<qint32>& floor, const std::vector<qint32>& want,
                                     qint64 room)
{
    const auto widths = [&](qint64 cap) {
        std::vector<qint32> result(want.size());
        for (size_t c = 0; c < want.size(); ++c)
            result[c] = static_cast<qint32>(std::max<qint64>(floor[c], std::min<qint64>(want[c], cap)));
        return result;
    };
    const auto sum = [](const std::vector<qint32>& w) { return std::accumulate(w.begin(), w.end(), qint64(0)); };
    qint64 low = 0;
    qint64 high = want.empty() ? 0 : *std::max_element(want.begin(), want.end());
    while (low < high) {
        const qint64 cap = (low + high + 1) / 2;
        if (sum(widths(cap)) <= room)
            low = cap;
        else
            high = cap - 1;
    }
    return widths(low);
}

// Columns' widths in twips that share `room` by their contents: each column
// as wide as its widest line (`natural`) where all fit; else each as wide as
// its widest word (`least`), the rest of the room shared in proportion to
// what each column still lacks. Where the words do not fit side by side, the
// header's words (`headerLeast`) still stand whole: the columns of the
// shortest words keep them and the others share what is left; only where
// even the header's words do not fit are they narrowed alike.
std::vector<qint32> DocxShareWidths(const std::vector<qint32>& natural, const std::vector<qint32>& least,
                                    const std::vector<qint32>& headerLeast, qint32 room)
{
    const auto sum = [](const std::vector<qint32>& w) { return std::accumulate(w.begin(), w.end(), qint64(0)); };
    const qint64 naturalSum = sum(natural);
    if (naturalSum <= room)
        return natural;
    const qint64 leastSum = sum(least);
    if (leastSum <= room) {
        std::vector<qint32> widths = least;
        const qint64 lacking = naturalSum - leastSum;
        const qint64 extra = room - leastSum;
        for (size_t c = 0; c < widths.size(); ++c)
            widths[c] += static_cast<qint32>(extra * (natural[c] - least[c]) / lacking);
        return widths;
    }
    if (sum(headerLeast) <= room)
        return DocxCappedWidths(headerLeast, least, room);
    return DocxCappedWidths(std::vector<qint32>(headerLeast.size(), 1), headerLeast, room);
}

} // namespace

OfficeDocument::Layout OfficeDocument::PageLayout() const
{
    Layout layout;
    const QSizeF paper = QPageSize(LocalePaperSize()).size(QPageSize::Millimeter);
    const auto paperTwips = [](double mm) { return static_cast<qint32>(std::lround(mm * 1440.0 / 25.4)); };
    const qint32 shortSide = paperTwips(std::min(paper.width(), paper.height()));
    const qint32 longSide = paperTwips(std::max(paper.width(), paper.height()));
    layout.Margin = kDocxPageMargin;
    layout.CellMargin = kDocxCellMargin;
    std::vector<qint32> natural(static_cast<size_t>(m_Columns), kDocxMinColumn);
    std::vector<qint32> least(static_cast<size_t>(m_Columns), kDocxMinColumn);
    std::vector<qint32> headerLeast(static_cast<size_t>(m_Columns), kDocxMinColumn);
    // The header row is bold.
    DocxTextMeasure header(true);
    DocxTextMeasure body(false);
    const qint32 padding = 2 * kDocxCellMargin + kDocxTextSlack;
    for (qint32 c = 0; c < m_Columns; ++c) {
        double line = 0.0;
        double word = 0.0;
        double headerWord = 0.0;
        for (qint32 r = 0; r < m_Rows; ++r) {
            (r == 0 ? header : body).Widen(Text(r, c), line, word);
            if (r == 0)
                headerWord = word;
        }
        const auto twips = [&](double measured) {
            return std::max(kDocxMinColumn,
                            static_cast<qint32>(std::ceil(std::min(measured, kDocxMaxMeasured))) + padding);
        };
        natural[static_cast<size_t>(c)] = twips(line);
        least[static_cast<size_t>(c)] = twips(word);
        headerLeast[static_cast<size_t>(c)] = twips(headerWord);
    }
    const qint64 naturalSum = std::accumulate(natural.begin(), natural.end(), qint64(0));
    layout.Landscape = naturalSum > shortSide - 2 * kDocxPageMargin;
    layout.PageWidth = layout.Landscape ? longSide : shortSide;
    layout.PageHeight = layout.Landscape ? shortSide : longSide;
    layout.ColumnWidths = DocxShareWidths(natural, least, headerLeast, layout.PageWidth - 2 * kDocxPageMargin);
    return layout;
}

void OfficeDocument::SetTable(std::vector<QString> texts, qint32 rows, qint32 columns)
{
    m_Rows = std::max(rows, 0);
    m_Columns = std::max(columns, 0);
    texts.resize(static_cast<size_t>(m_Rows) * static_cast<size_t>(m_Columns));
    m_Texts = std::move(texts);
}

QString OfficeDocument::Text(qint32 row, qint32 column) const
{
    if (row < 0 || column < 0 || row >= m_Rows || column >= m_Columns)
        return QString();
    return m_Texts[static_cast<size_t>(row) * static_cast<size_t>(m_Columns) + static_cast<size_t>(column)];
}

QByteArray OfficeDocument::ContentTypesXml() const
{
    pugi::xml_document document;
    DocxDeclaration(document);
    pugi::xml_node types = document.append_child("Types");
    types.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/content-types";
    pugi::xml_node rels = types.append_child("Default");
    rels.append_attribute("Extension") = "rels";
    rels.append_attribute("ContentType") = "application/vnd.openxmlformats-package.relationships+xml";
    pugi::xml_node xml = types.append_child("Default");
    xml.append_attribute("Extension") = "xml";
    xml.append_attribute("ContentType") = "application/xml";
    pugi::xml_node main = types.append_child("Override");
    main.append_attribute("PartName") = "/word/document.xml";
    main.append_attribute("ContentType") =
        "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
    return DocxXmlBytes(document);
}

QByteArray OfficeDocument::RelationshipsXml() const
{
    pugi::xml_document document;
    DocxDeclaration(document);
    pugi::xml_node relationships = document.append_child("Relationships");
    relationships.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/relationships";
    pugi::xml_node main = relationships.append_child("Relationship");
    main.append_attribute("Id") = "rId1";
    main.append_attribute("Type") = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
    main.append_attribute("Target") = "word/document.xml";
    return DocxXmlBytes(document);
}

QByteArray OfficeDocument::DocumentXml() const
{
    pugi::xml_document document;
    DocxDeclaration(document);
    pugi::xml_node root = document.append_child("w:document");
    root.append_attribute("xmlns:w") = kDocxMain;
    pugi::xml_node body = root.append_child("w:body");
    const Layout layout = PageLayout();
    if (m_Rows > 0 && m_Columns > 0) {
        pugi::xml_node table = body.append_child("w:tbl");
        pugi::xml_node properties = table.append_child("w:tblPr");
        pugi::xml_node width = properties.append_child("w:tblW");
        width.append_attribute("w:w") =
            std::accumulate(layout.ColumnWidths.begin(), layout.ColumnWidths.end(), qint32(0));
        width.append_attribute("w:type") = "dxa";
        properties.append_child("w:tblLayout").append_attribute("w:type") = "autofit";
        pugi::xml_node margins = properties.append_child("w:tblCellMar");
        for (const char* side : {"w:left", "w:right"}) {
            pugi::xml_node margin = margins.append_child(side);
            margin.append_attribute("w:w") = layout.CellMargin;
            margin.append_attribute("w:type") = "dxa";
        }
        pugi::xml_node grid = table.append_child("w:tblGrid");
        for (const qint32 twips : layout.ColumnWidths)
            grid.append_child("w:gridCol").append_attribute("w:w") = twips;
        for (qint32 r = 0; r < m_Rows; ++r) {
            pugi::xml_node row = table.append_child("w:tr");
            for (qint32 c = 0; c < m_Columns; ++c) {
                pugi::xml_node cell = row.append_child("w:tc");
                pugi::xml_node cellProperties = cell.append_child("w:tcPr");
                pugi::xml_node cellWidth = cellProperties.append_child("w:tcW");
                cellWidth.append_attribute("w:w") = layout.ColumnWidths[static_cast<size_t>(c)];
                cellWidth.append_attribute("w:type") = "dxa";
                cellProperties.append_child("w:vAlign").append_attribute("w:val") = "center";
                pugi::xml_node paragraph = cell.append_child("w:p");
                const char* align = r == 0 ? "center" : (c == 0 ? "left" : "right");
                paragraph.append_child("w:pPr").append_child("w:jc").append_attribute("w:val") = align;
                pugi::xml_node run = paragraph.append_child("w:r");
                pugi::xml_node runProperties = run.append_child("w:rPr");
                pugi::xml_node fonts = runProperties.append_child("w:rFonts");
                fonts.append_attribute("w:ascii") = "Arial";
                fonts.append_attribute("w:hAnsi") = "Arial";
                fonts.append_attribute("w:cs") = "Arial";
                if (r == 0)
                    runProperties.append_child("w:b");
                runProperties.append_child("w:sz").append_attribute("w:val") = kDocxSize;
                runProperties.append_child("w:szCs").append_attribute("w:val") = kDocxSize;
                DocxRunContent(run, Text(r, c));
            }
        }
    }
    // A document ends with a paragraph, also after a table.
    body.append_child("w:p");
    // The page: its size, turned to landscape when the table needs it, and
    // its margins.
    pugi::xml_node section = body.append_child("w:sectPr");
    pugi::xml_node size = section.append_child("w:pgSz");
    size.append_attribute("w:w") = layout.PageWidth;
    size.append_attribute("w:h") = layout.PageHeight;
    if (layout.Landscape)
        size.append_attribute("w:orient") = "landscape";
    pugi::xml_node pageMargins = section.append_child("w:pgMar");
    for (const char* side : {"w:top", "w:right", "w:bottom", "w:left"})
        pageMargins.append_attribute(side) = layout.Margin;
    pageMargins.append_attribute("w:header") = kDocxHeaderDistance;
    pageMargins.append_attribute("w:footer") = kDocxHeaderDistance;
    pageMargins.append_attribute("w:gutter") = 0;
    return DocxXmlBytes(document);
}

bool OfficeDocument::DocxBytes(QByteArray& bytes, QString& error) const
{
    bytes.clear();
    error.clear();
    const std::vector<std::pair<QByteArray, QByteArray>> parts = {
        {"[Content_Types].xml", ContentTypesXml()},
        {"_rels/.rels", RelationshipsXml()},
        {"word/document.xml", DocumentXml()},
    };
    return ZipPartsToBytes(parts, bytes, error);
}

} // namespace sorvala
