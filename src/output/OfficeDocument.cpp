#include "output/OfficeDocument.h"

#include "output/modZipParts.h"

#include <pugixml.hpp>

#include <algorithm>
#include <utility>

namespace sorvala {

namespace {

const char* const kDocxMain = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
// Arial 10 pt, in half-points.
const char* const kDocxSize = "20";
// Rough twips per character of Arial 10 pt and the cells' own margins: only a
// starting width for readers that do not fit the table themselves.
constexpr qint32 kDocxTwipsPerCharacter = 110;
constexpr qint32 kDocxCellPadding = 230;
constexpr qint32 kDocxMinColumn = 400;
constexpr qint32 kDocxMaxColumn = 8000;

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

// The longest line of a text, in characters.
qint32 DocxLongestLine(const QString& text)
{
    qint32 longest = 0;
    qint32 current = 0;
    for (const QChar ch : text) {
        if (ch == u'\r' || ch == u'\n') {
            current = 0;
        } else {
            ++current;
            longest = std::max(longest, current);
        }
    }
    return longest;
}

} // namespace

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
    if (m_Rows > 0 && m_Columns > 0) {
        pugi::xml_node table = body.append_child("w:tbl");
        pugi::xml_node properties = table.append_child("w:tblPr");
        pugi::xml_node width = properties.append_child("w:tblW");
        width.append_attribute("w:w") = "0";
        width.append_attribute("w:type") = "auto";
        properties.append_child("w:tblLayout").append_attribute("w:type") = "autofit";
        pugi::xml_node grid = table.append_child("w:tblGrid");
        for (qint32 c = 0; c < m_Columns; ++c) {
            qint32 longest = 0;
            for (qint32 r = 0; r < m_Rows; ++r)
                longest = std::max(longest, DocxLongestLine(Text(r, c)));
            const qint32 twips =
                std::clamp(longest * kDocxTwipsPerCharacter + kDocxCellPadding, kDocxMinColumn, kDocxMaxColumn);
            grid.append_child("w:gridCol").append_attribute("w:w") = twips;
        }
        for (qint32 r = 0; r < m_Rows; ++r) {
            pugi::xml_node row = table.append_child("w:tr");
            for (qint32 c = 0; c < m_Columns; ++c) {
                pugi::xml_node cell = row.append_child("w:tc");
                pugi::xml_node cellProperties = cell.append_child("w:tcPr");
                pugi::xml_node cellWidth = cellProperties.append_child("w:tcW");
                cellWidth.append_attribute("w:w") = "0";
                cellWidth.append_attribute("w:type") = "auto";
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
