/*
 * Fills a workbook template with what the workbook model recorded. Open reads every part of the
 * zip package into memory within limits on part count and size, refuses packages with macros, and
 * finds the workbook part, its date system and its sheets in order. Write copies those parts and
 * pairs the model's sheets with the template's by position. For each sheet with something to
 * write, it rewrites the sheet's XML: cell values as numbers or inline strings, formats as cell
 * styles derived by TplStyles from each cell's own, then column widths and protection. Finally it
 * drops the calculation chain, asks for recalculation on load, and zips the parts with the content
 * types first.
 */
#include "output/OfficeTemplatePackage.h"

#include "foundation/modXML.h"
#include "output/OfficeWorkbook.h"
#include "output/OfficeWorksheet.h"
#include "output/modZipParts.h"
#include "settings/modGlobals.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <pugixml.hpp>
#include <zip.h>

#include <cctype>
#include <cmath>
#include <map>
#include <set>

namespace sorvala {
namespace {

// A package of more parts than this is no template.
constexpr qint64 kTemplateMaxParts = 10000;
// The limit on the sum of all parts' unpacked sizes, 1 GiB; beyond it, Open refuses the package.
constexpr qint64 kTemplateMaxTotalBytes = 1024LL * 1024 * 1024;

// Relationship types are matched by how they end, so the namespace before the final name does not
// matter.
const char* const kTplRelWorksheet = "/worksheet";
const char* const kTplRelChartsheet = "/chartsheet";
const char* const kTplRelCalcChain = "/calcChain";
const char* const kTplRelOfficeDocument = "/officeDocument";
const char* const kTplRelStyles = "/styles";

const char* const kTplTypeWorkbook = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
const char* const kTplTypeStyles = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
const char* const kTplRelTypeStyles =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";

// The element's name without its prefix.
QString tplLocal(const pugi::xml_node& node)
{
    // Splits at the first colon: "x:sheetData" gives "sheetData", and a name without a colon stays
    // as it is.
    const QString name = QString::fromUtf8(node.name());
    const qsizetype colon = name.indexOf(u':');
    return colon < 0 ? name : name.mid(colon + 1);
}

// The name of a new element in the prefix of the document element.
std::string tplName(const pugi::xml_node& root, const char* local)
{
    // With root "x:styleSheet" and local "xf" this gives "x:xf", and with an unprefixed root just
    // "xf". New elements thus take the document element's prefix.
    const std::string name = root.name();
    const size_t colon = name.find(':');
    return colon == std::string::npos ? std::string(local) : name.substr(0, colon + 1) + local;
}

pugi::xml_node tplChild(const pugi::xml_node& parent, const QString& local)
{
    // Returns the first element child with that local name, or a null node; text and other node
    // kinds are skipped.
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && tplLocal(child) == local)
            return child;
    }
    return {};
}

QList<pugi::xml_node> tplChildren(const pugi::xml_node& parent, const QString& local)
{
    QList<pugi::xml_node> found;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && tplLocal(child) == local)
            found.append(child);
    }
    return found;
}

// The value of an attribute whatever its prefix ("r:id" for "id").
QString tplAttr(const pugi::xml_node& node, const QString& local)
{
    // The first attribute in document order whose local name matches wins.
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        QString name = QString::fromUtf8(a.name());
        const qsizetype colon = name.indexOf(u':');
        if (colon >= 0)
            name = name.mid(colon + 1);
        if (name == local)
            return QString::fromUtf8(a.value());
    }
    return {};
}

// Overwrites the attribute if it is present; otherwise appends it after the element's other
// attributes.
void tplSet(pugi::xml_node node, const char* name, const QString& value)
{
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    a.set_value(value.toUtf8().constData());
}

// The folder part of a part name ("xl/" of "xl/workbook.xml").
QString tplFolder(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship target resolved against the source part's folder.
QString tplResolve(const QString& sourcePart, const QString& target)
{
    // A leading slash means a path from the package root. "." and empty segments are dropped, and
    // ".." removes the previous segment. From "xl/workbook.xml", "worksheets/sheet1.xml" gives
    // "xl/worksheets/sheet1.xml" and "../docProps/app.xml" gives "docProps/app.xml".
    QString path = target.startsWith(u'/') ? target.mid(1) : tplFolder(sourcePart) + target;
    QStringList out;
    for (const QString& segment : path.split(u'/')) {
        if (segment == QStringLiteral(".."))
            out.removeLast();
        else if (!segment.isEmpty() && segment != QStringLiteral("."))
            out.append(segment);
    }
    return out.join(u'/');
}

QString tplRelsPart(const QString& part)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
    return tplFolder(part) + QStringLiteral("_rels/") + part.mid(tplFolder(part).size()) + QStringLiteral(".rels");
}

bool tplParse(pugi::xml_document& document, const QByteArray& bytes)
{
    // The loader's message is dropped; each caller reports its own error.
    QString message;
    return LoadXMLDocumentFromText(document, bytes, message);
}

QByteArray tplSerialise(const pugi::xml_document& document)
{
    struct Writer : pugi::xml_writer {
        QByteArray bytes;
        void write(const void* data, size_t size) override
        {
            bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
        }
    } writer;
    // Written raw, without indentation, as UTF-8, collected into one byte array.
    document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.bytes;
}

// "C14" → row 14, column 3.
bool tplCellRef(const QString& ref, qint32& row, qint32& column)
{
    qint32 c = 0;
    qsizetype i = 0;
    // At most three letters are read. A fourth letter leaves the rest unreadable as a row, and a
    // "$" as in "$A$1" leaves no letters read, so both are refused. "AB7" gives column 1 × 26 + 2
    // = 28, row 7.
    while (i < ref.size() && ref[i].isLetter() && i < 3) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    const qint32 r = ref.mid(i).toInt(&ok);
    // No letters, a non-numeric row or a row below 1 refuses the reference and leaves row and
    // column unchanged.
    if (c < 1 || !ok || r < 1)
        return false;
    row = r;
    column = c;
    return true;
}

QString tplColumnName(qint32 column)
{
    QString name;
    // Bijective base 26: 28 gives rest 1 ("B"), then column 1 gives rest 0 ("A"), so "AB". A
    // column of 0 or less gives an empty name.
    while (column > 0) {
        const qint32 rest = (column - 1) % 26;
        name.prepend(QChar(u'A' + rest));
        column = (column - 1) / 26;
    }
    return name;
}

// Uses the shortest digits that read back as the same double, so 0.1 is written "0.1".
QString tplNumber(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

// A text as an XML string of the format: characters XML cannot hold and
// texts that read as an escape are written as escapes ("_xHHHH_").
QString tplEscapeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        // Tab, line feed and carriage return stay as they are; every other character below 0x20 is
        // escaped.
        const bool control = ch < 0x20 && ch != u'\t' && ch != u'\n' && ch != u'\r';
        // An underscore followed by "x", four hex digits and another underscore would be decoded
        // by a reader, so the leading underscore is escaped itself: the text "_x0041_" is written
        // "_x005F_x0041_".
        bool escapeLike = ch == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_';
        for (qsizetype k = i + 2; escapeLike && k < i + 6; ++k)
            escapeLike = isxdigit(text[k].unicode()) != 0;
        if (control || ch == 0xFFFE || ch == 0xFFFF || escapeLike)
            out += QStringLiteral("_x") + QStringLiteral("%1").arg(static_cast<uint>(ch), 4, 16, QLatin1Char('0')).toUpper()
                   + QStringLiteral("_");
        else
            out += QChar(ch);
    }
    return out;
}

// Built-in number formats the styles need not declare.
qint32 tplBuiltinFormat(const QString& format)
{
    // Only exact matches count; any other code, a variant spelling too, gets a declared format
    // through numFmtId.
    static const QHash<QString, qint32> builtin = {
        {QStringLiteral("General"), 0}, {QStringLiteral("0"), 1},        {QStringLiteral("0.00"), 2},
        {QStringLiteral("#,##0"), 3},   {QStringLiteral("#,##0.00"), 4}, {QStringLiteral("0%"), 9},
        {QStringLiteral("0.00%"), 10},  {QStringLiteral("0.00E+00"), 11}, {QStringLiteral("mm-dd-yy"), 14},
        {QStringLiteral("m/d/yy h:mm"), 22}, {QStringLiteral("@"), 49},
    };
    return builtin.value(format, -1);
}

// The workbook's styles part, extended with the formats the written cells
// need: a written attribute changes only its own part of the cell's style.
class TplStyles {
public:
    bool Load(const QByteArray& bytes)
    {
        // An empty part, as when the template has no styles part, starts from a minimal style
        // sheet with one font, two fills, one border and one cell style.
        if (bytes.isEmpty()) {
            m_Doc.load_string("<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                              "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
                              "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                              "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
                              "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                              "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
                              "</cellStyleXfs><cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
                              "borderId=\"0\" xfId=\"0\"/></cellXfs></styleSheet>");
        } else if (!tplParse(m_Doc, bytes)) {
            return false;
        }
        m_Root = m_Doc.document_element();
        if (tplLocal(m_Root) != QStringLiteral("styleSheet"))
            return false;
        // Each list is found, or made after the first of its named predecessors that exists; a
        // missing fonts list goes after numFmts, or first.
        m_Fonts = ensure(QStringLiteral("fonts"), {QStringLiteral("numFmts")});
        m_Fills = ensure(QStringLiteral("fills"), {QStringLiteral("fonts")});
        m_CellXfs = ensure(QStringLiteral("cellXfs"),
                           {QStringLiteral("cellStyleXfs"), QStringLiteral("borders"), QStringLiteral("fills")});
        // Derive copies style 0 for an unknown base, so at least one cell style must exist.
        if (tplChildren(m_CellXfs, QStringLiteral("xf")).isEmpty())
            m_CellXfs.append_child(tplName(m_Root, "xf").c_str()).append_attribute("numFmtId") = 0;
        // m_XfCount is the index the next appended xf will have, and Derive numbers new styles
        // from it.
        m_XfCount = static_cast<qint32>(tplChildren(m_CellXfs, QStringLiteral("xf")).size());
        // Custom format ids start at 164 and move past the highest id the template declares, so a
        // new id never repeats one.
        m_NextNumFmt = 164;
        if (pugi::xml_node numFmts = tplChild(m_Root, QStringLiteral("numFmts"))) {
            for (const pugi::xml_node& f : tplChildren(numFmts, QStringLiteral("numFmt"))) {
                const qint32 id = tplAttr(f, QStringLiteral("numFmtId")).toInt();
                m_NumFmts.insert(tplAttr(f, QStringLiteral("formatCode")), id);
                m_NextNumFmt = std::max(m_NextNumFmt, id + 1);
            }
        }
        return true;
    }

    // The style index of base with the written format applied.
    qint32 Derive(qint32 base, const OfficeWorksheet::Format& f)
    {
        using W = OfficeWorksheet;
        // The cache key is the base style plus, for each of the four attributes, its value or "-"
        // when unset. Base 3 with only bold set gives "3|1:|-|-|-".
        QString key = QString::number(base);
        for (const W::Attr attr : {W::A_Bold, W::A_NumFmt, W::A_Fill, W::A_HAlign}) {
            const auto& a = f.a[attr];
            key += a.seq ? QStringLiteral("|%1:%2").arg(a.i1).arg(a.text) : QStringLiteral("|-");
        }
        const auto known = m_Derived.constFind(key);
        if (known != m_Derived.cend())
            return known.value();
        const QList<pugi::xml_node> xfs = tplChildren(m_CellXfs, QStringLiteral("xf"));
        // A base outside the list falls back to style 0.
        if (base < 0 || base >= xfs.size())
            base = 0;
        // The new style starts as a copy of the cell's own, so every attribute not written keeps
        // the template's look.
        pugi::xml_node xf = m_CellXfs.append_copy(xfs[base]);
        if (f.a[W::A_NumFmt].seq) {
            tplSet(xf, "numFmtId", QString::number(numFmtId(f.a[W::A_NumFmt].text)));
            tplSet(xf, "applyNumberFormat", QStringLiteral("1"));
        }
        if (f.a[W::A_Bold].seq) {
            // The font is derived from the copied style's font, so size, name and colour stay and
            // only the bold mark changes.
            tplSet(xf, "fontId", QString::number(boldFont(tplAttr(xf, QStringLiteral("fontId")).toInt(),
                                                          f.a[W::A_Bold].i1 != 0)));
            tplSet(xf, "applyFont", QStringLiteral("1"));
        }
        if (f.a[W::A_Fill].seq) {
            tplSet(xf, "fillId", QString::number(fill(f.a[W::A_Fill].i1)));
            tplSet(xf, "applyFill", QStringLiteral("1"));
        }
        if (f.a[W::A_HAlign].seq) {
            QString horizontal;
            // The cases follow OfficeRange's alignment values; 1 and every other value give
            // "general".
            switch (f.a[W::A_HAlign].i1) {
            case -4108: horizontal = QStringLiteral("center"); break;
            case -4131: horizontal = QStringLiteral("left"); break;
            case -4152: horizontal = QStringLiteral("right"); break;
            default: horizontal = QStringLiteral("general"); break;
            }
            pugi::xml_node alignment = tplChild(xf, QStringLiteral("alignment"));
            // A new alignment element is prepended, so it comes before the xf's other children.
            if (!alignment)
                alignment = xf.prepend_child(tplName(m_Root, "alignment").c_str());
            tplSet(alignment, "horizontal", horizontal);
            tplSet(xf, "applyAlignment", QStringLiteral("1"));
        }
        // Each new key appends exactly one xf and keeps the count attribute in step with the list.
        const qint32 index = m_XfCount++;
        tplSet(m_CellXfs, "count", QString::number(m_XfCount));
        m_Derived.insert(key, index);
        return index;
    }

    QByteArray Bytes() const { return tplSerialise(m_Doc); }

private:
    // The child of the style sheet, made after the first of the given
    // predecessors that exists when missing.
    pugi::xml_node ensure(const QString& local, const QStringList& after)
    {
        // With local "fills" and predecessors {"fonts"}, a missing fills list goes right after
        // fonts. If none of the predecessors exists, it becomes the first child.
        pugi::xml_node node = tplChild(m_Root, local);
        if (node)
            return node;
        const std::string name = tplName(m_Root, local.toUtf8().constData());
        for (const QString& previous : after) {
            if (pugi::xml_node p = tplChild(m_Root, previous))
                return m_Root.insert_child_after(name.c_str(), p);
        }
        return m_Root.prepend_child(name.c_str());
    }

    qint32 numFmtId(const QString& code)
    {
        // Built-in codes need no declaration. Known codes reuse their id, so each code is declared
        // once.
        const qint32 builtin = tplBuiltinFormat(code);
        if (builtin >= 0)
            return builtin;
        const auto known = m_NumFmts.constFind(code);
        if (known != m_NumFmts.cend())
            return known.value();
        pugi::xml_node numFmts = tplChild(m_Root, QStringLiteral("numFmts"));
        if (!numFmts)
            numFmts = m_Root.prepend_child(tplName(m_Root, "numFmts").c_str());
        pugi::xml_node f = numFmts.append_child(tplName(m_Root, "numFmt").c_str());
        const qint32 id = m_NextNumFmt++;
        tplSet(f, "numFmtId", QString::number(id));
        tplSet(f, "formatCode", code);
        tplSet(numFmts, "count", QString::number(tplChildren(numFmts, QStringLiteral("numFmt")).size()));
        m_NumFmts.insert(code, id);
        return id;
    }

    qint32 boldFont(qint32 base, bool bold)
    {
        // Results are cached per base font and bold state, so every style that bolds font 0 shares
        // one new font.
        const QString key = QStringLiteral("%1:%2").arg(base).arg(bold);
        const auto known = m_FontsMade.constFind(key);
        if (known != m_FontsMade.cend())
            return known.value();
        const QList<pugi::xml_node> fonts = tplChildren(m_Fonts, QStringLiteral("font"));
        // A base outside the list gets a new empty font to carry the bold mark.
        pugi::xml_node font = base >= 0 && base < fonts.size()
                                  ? m_Fonts.append_copy(fonts[base])
                                  : m_Fonts.append_child(tplName(m_Root, "font").c_str());
        pugi::xml_node b = tplChild(font, QStringLiteral("b"));
        if (bold && !b)
            font.prepend_child(tplName(m_Root, "b").c_str());
        else if (!bold && b)
            font.remove_child(b);
        // The new font's index is the list's length before the append, as the fonts snapshot was
        // taken earlier.
        const qint32 index = static_cast<qint32>(fonts.size());
        tplSet(m_Fonts, "count", QString::number(index + 1));
        m_FontsMade.insert(key, index);
        return index;
    }

    qint32 fill(qint32 rgb)
    {
        // Each colour gets one fill. -1 makes a fill with no pattern, which clears the cell's
        // fill.
        const auto known = m_FillsMade.constFind(rgb);
        if (known != m_FillsMade.cend())
            return known.value();
        const qint32 index = static_cast<qint32>(tplChildren(m_Fills, QStringLiteral("fill")).size());
        pugi::xml_node pattern =
            m_Fills.append_child(tplName(m_Root, "fill").c_str()).append_child(tplName(m_Root, "patternFill").c_str());
        if (rgb < 0) {
            tplSet(pattern, "patternType", QStringLiteral("none"));
        } else {
            tplSet(pattern, "patternType", QStringLiteral("solid"));
            // The colour is written as ARGB with full alpha: 0xD9D9D9 becomes "FFD9D9D9".
            tplSet(pattern.append_child(tplName(m_Root, "fgColor").c_str()), "rgb",
                   QStringLiteral("FF%1").arg(static_cast<uint>(rgb), 6, 16, QLatin1Char('0')).toUpper());
            tplSet(pattern.append_child(tplName(m_Root, "bgColor").c_str()), "indexed", QStringLiteral("64"));
        }
        tplSet(m_Fills, "count", QString::number(index + 1));
        m_FillsMade.insert(rgb, index);
        return index;
    }

    pugi::xml_document m_Doc;
    pugi::xml_node m_Root, m_Fonts, m_Fills, m_CellXfs;
    qint32 m_XfCount = 0;
    qint32 m_NextNumFmt = 164;
    // Maps a format code to its id, for codes the template declared and codes added here.
    QHash<QString, qint32> m_NumFmts;
    // Derive's cache, from key to style index.
    QHash<QString, qint32> m_Derived;
    QHash<QString, qint32> m_FontsMade;
    QHash<qint32, qint32> m_FillsMade;
};

void tplProtectionAttributes(pugi::xml_node node, const OfficeWorksheet::Protection& p)
{
    // Writes the hashed password's attributes: the base64 hash and salt from Protect, and the spin
    // count.
    tplSet(node, "algorithmName", QStringLiteral("SHA-512"));
    tplSet(node, "hashValue", p.HashValue);
    tplSet(node, "saltValue", p.SaltValue);
    tplSet(node, "spinCount", QString::number(p.SpinCount));
}

// The sheet protection element at its place in a worksheet: after the
// sheet data and its calculation properties.
void tplProtectWorksheet(pugi::xml_node root, const OfficeWorksheet::Protection& p)
{
    // Any existing protection element is replaced, not merged.
    if (pugi::xml_node old = tplChild(root, QStringLiteral("sheetProtection")))
        root.remove_child(old);
    // Placed after sheetCalcPr when present, else after sheetData.
    pugi::xml_node after = tplChild(root, QStringLiteral("sheetCalcPr"));
    if (!after)
        after = tplChild(root, QStringLiteral("sheetData"));
    pugi::xml_node node = root.insert_child_after(tplName(root, "sheetProtection").c_str(), after);
    tplProtectionAttributes(node, p);
    const auto flag = [&](const char* name, bool value) { tplSet(node, name, value ? QStringLiteral("1") : QStringLiteral("0")); };
    const OfficeWorksheet::ProtectOptions& o = p.Options;
    // These first three flags mean "protected" as given; the options after them are written
    // inverted.
    flag("sheet", o.Contents);
    flag("objects", o.DrawingObjects);
    flag("scenarios", o.Scenarios);
    // In the file a 1 means the action is locked.
    flag("formatCells", !o.AllowFormattingCells);
    flag("formatColumns", !o.AllowFormattingColumns);
    flag("formatRows", !o.AllowFormattingRows);
    flag("insertColumns", !o.AllowInsertingColumns);
    flag("insertRows", !o.AllowInsertingRows);
    flag("insertHyperlinks", !o.AllowInsertingHyperlinks);
    flag("deleteColumns", !o.AllowDeletingColumns);
    flag("deleteRows", !o.AllowDeletingRows);
    flag("sort", !o.AllowSorting);
    flag("autoFilter", !o.AllowFiltering);
    flag("pivotTables", !o.AllowUsingPivotTables);
}

// A chart sheet's protection: after its properties and views.
void tplProtectChartsheet(pugi::xml_node root, const OfficeWorksheet::Protection& p)
{
    if (pugi::xml_node old = tplChild(root, QStringLiteral("sheetProtection")))
        root.remove_child(old);
    pugi::xml_node after = tplChild(root, QStringLiteral("sheetViews"));
    if (!after)
        after = tplChild(root, QStringLiteral("sheetPr"));
    // With neither views nor properties, the element goes first.
    pugi::xml_node node = after ? root.insert_child_after(tplName(root, "sheetProtection").c_str(), after)
                                : root.prepend_child(tplName(root, "sheetProtection").c_str());
    tplProtectionAttributes(node, p);
    // Chart sheets carry only the content and objects flags.
    tplSet(node, "content", p.Options.Contents ? QStringLiteral("1") : QStringLiteral("0"));
    tplSet(node, "objects", p.Options.DrawingObjects ? QStringLiteral("1") : QStringLiteral("0"));
}

// The column widths into the sheet's <cols>, splitting a template range that
// covers a written column.
void tplWriteWidths(pugi::xml_node root, const std::map<qint32, double>& widths)
{
    if (widths.empty())
        return;
    pugi::xml_node sheetData = tplChild(root, QStringLiteral("sheetData"));
    pugi::xml_node cols = tplChild(root, QStringLiteral("cols"));
    // A sheet without a cols list gets one right before sheetData.
    if (!cols)
        cols = root.insert_child_before(tplName(root, "cols").c_str(), sheetData);
    // Widths are written in ascending column order, and the code expects the cols entries to be
    // sorted by min.
    for (const auto& [column, characters] : widths) {
        pugi::xml_node at;
        for (pugi::xml_node col : tplChildren(cols, QStringLiteral("col"))) {
            const qint32 min = tplAttr(col, QStringLiteral("min")).toInt();
            const qint32 max = tplAttr(col, QStringLiteral("max")).toInt();
            // A template range covering the column is split into up to three entries. With min 2,
            // max 6 and column 4, copies keep 2-3 and 5-6, and the original becomes 4-4 with the
            // new width.
            if (column >= min && column <= max) {
                if (min < column) {
                    pugi::xml_node before = cols.insert_copy_before(col, col);
                    tplSet(before, "max", QString::number(column - 1));
                }
                if (max > column) {
                    pugi::xml_node after = cols.insert_copy_after(col, col);
                    tplSet(after, "min", QString::number(column + 1));
                }
                tplSet(col, "min", QString::number(column));
                tplSet(col, "max", QString::number(column));
                at = col;
                break;
            }
            // The first entry starting beyond the column marks where a new entry goes, keeping the
            // list in order.
            if (min > column) {
                at = cols.insert_child_before(tplName(root, "col").c_str(), col);
                break;
            }
        }
        if (!at)
            at = cols.append_child(tplName(root, "col").c_str());
        tplSet(at, "min", QString::number(column));
        tplSet(at, "max", QString::number(column));
        // The width in characters is converted to the file's unit.
        tplSet(at, "width", tplNumber(OfficeFileColumnWidth(characters)));
        tplSet(at, "customWidth", QStringLiteral("1"));
    }
}

} // namespace

QString OfficeProtectionHash(const QString& password, const QByteArray& salt, qint32 spinCount)
{
    // The hashed bytes are the salt, then the password as UTF-16 little-endian, two bytes per code
    // unit.
    QByteArray data = salt;
    for (const QChar ch : password) {
        data.append(static_cast<char>(ch.unicode() & 0xFF));
        data.append(static_cast<char>(ch.unicode() >> 8));
    }
    QByteArray hash = QCryptographicHash::hash(data, QCryptographicHash::Sha512);
    // The buffer holding the password bytes is zeroed once it has been hashed.
    data.fill('\0');
    QByteArray round(64 + 4, '\0');
    // Each round hashes the previous 64-byte hash followed by the round number as four
    // little-endian bytes. A spin count of 0 leaves the first hash.
    for (qint32 i = 0; i < spinCount; ++i) {
        std::copy(hash.cbegin(), hash.cend(), round.begin());
        const quint32 n = static_cast<quint32>(i);
        round[64] = static_cast<char>(n & 0xFF);
        round[65] = static_cast<char>((n >> 8) & 0xFF);
        round[66] = static_cast<char>((n >> 16) & 0xFF);
        round[67] = static_cast<char>((n >> 24) & 0xFF);
        hash = QCryptographicHash::hash(round, QCryptographicHash::Sha512);
    }
    return QString::fromLatin1(hash.toBase64());
}

double OfficeFileColumnWidth(double characters)
{
    constexpr double kDigit = 7.0;
    constexpr double kPadding = 5.0;
    // Adds 5 pixels of padding to the width in 7-pixel digits and truncates to 1/256. 10
    // characters give (70 + 5) / 7 × 256 = 2742.86, truncated to 2742, which is 10.7109375.
    return std::trunc((characters * kDigit + kPadding) / kDigit * 256.0) / 256.0;
}

bool OfficeWorksheet::Protect(const QString& password, const ProtectOptions& options, QString& error)
{
    // A workbook without a template refuses protection and leaves m_Protection unchanged.
    if (!m_Workbook || !m_Workbook->Template()) {
        error = QStringLiteral("Sheet protection is written only into a workbook made from a template.");
        return false;
    }
    // Each call makes a new random 16-byte salt. Only the salt, the hash and the spin count are
    // kept, never the password.
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    m_Protection.On = true;
    m_Protection.Options = options;
    m_Protection.SpinCount = kProtectSpinCount;
    m_Protection.SaltValue = QString::fromLatin1(salt.toBase64());
    m_Protection.HashValue = OfficeProtectionHash(password, salt, kProtectSpinCount);
    return true;
}

std::vector<std::pair<qint32, qint32>> OfficeWorksheet::UsedCells() const
{
    // Collects the cells holding a value plus every cell of a format record with finite bounds.
    // The set removes duplicates and sorts by row, then column.
    std::set<std::pair<qint32, qint32>> cells;
    for (const auto& [row, columns] : m_Cells)
        for (const auto& entry : columns)
            cells.insert({row, entry.first});
    for (const Record& rec : m_Records) {
        // Records over whole rows or columns are left out here; TemplateUnsupported refuses them.
        if (!rec.finite())
            continue;
        for (qint32 r = rec.r1; r <= rec.r2; ++r)
            for (qint32 c = rec.c1; c <= rec.c2; ++c)
                cells.insert({r, c});
    }
    return {cells.begin(), cells.end()};
}

QString OfficeWorksheet::TemplateUnsupported() const
{
    // Returns the first thing found that Write cannot carry into a template, as words for the
    // error message; an empty string means the sheet can be written.
    if (!m_Blocks.empty())
        return QStringLiteral("number blocks");
    if (!m_Merges.empty())
        return QStringLiteral("merged cells");
    if (!m_Notes.empty())
        return QStringLiteral("comments");
    if (!m_Links.empty())
        return QStringLiteral("links");
    for (const Record& rec : m_Records) {
        if (!rec.finite())
            return QStringLiteral("formats of whole rows or columns");
        if (rec.attr != A_Bold && rec.attr != A_NumFmt && rec.attr != A_Fill && rec.attr != A_HAlign)
            return QStringLiteral("formats other than number format, bold, fill and alignment");
    }
    return {};
}

std::shared_ptr<OfficeTemplatePackage> OfficeTemplatePackage::Open(const QString& path, Refusal& refusal,
                                                                   QString& error)
{
    // Refusal stays Unreadable on every failure except the macro checks, and becomes None only at
    // the end.
    refusal = Refusal::Unreadable;
    error.clear();
    zip_t* archive = OpenZipForReading(path, error);
    if (!archive)
        return nullptr;
    std::shared_ptr<OfficeTemplatePackage> package(new OfficeTemplatePackage);
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    qint64 total = 0;
    // Used only while the archive is open: it sets the error, discards the archive and yields
    // null.
    const auto fail = [&](const QString& why) {
        error = why;
        zip_discard(archive);
        return nullptr;
    };
    if (entries < 0 || entries > kTemplateMaxParts)
        return fail(QStringLiteral("The package holds too many parts."));
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
            || !(st.valid & ZIP_STAT_NAME))
            return fail(QString::fromUtf8(zip_strerror(archive)));
        const QString name = QString::fromUtf8(st.name);
        // Folder entries carry no data and are skipped.
        if (name.endsWith(u'/'))
            continue;
        const bool xml = name.endsWith(QStringLiteral(".xml")) || name.endsWith(QStringLiteral(".rels"));
        // Each XML part is capped at kMaxXMLFileBytes, and all parts together at the total. The
        // check subtracts the running sum from the cap, so the sum cannot overflow.
        if ((xml && st.size > static_cast<zip_uint64_t>(kMaxXMLFileBytes))
            || st.size > static_cast<zip_uint64_t>(kTemplateMaxTotalBytes - total))
            return fail(QStringLiteral("A part of the package is too large: %1").arg(name));
        total += static_cast<qint64>(st.size);
        QByteArray bytes(static_cast<qsizetype>(st.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!file)
            return fail(QString::fromUtf8(zip_strerror(archive)));
        const zip_int64_t read = zip_fread(file, bytes.data(), st.size);
        zip_fclose(file);
        // A short read refuses the package.
        if (read != static_cast<zip_int64_t>(st.size))
            return fail(QStringLiteral("A part of the package cannot be read: %1").arg(name));
        // A name seen twice is refused, so m_Parts and m_Order stay one to one.
        if (package->m_Parts.contains(name))
            return fail(QStringLiteral("The package holds a part twice: %1").arg(name));
        package->m_Order.append(name);
        package->m_Parts.insert(name, bytes);
    }
    zip_discard(archive);

    // Macros, by part name or content type, refuse the package.
    pugi::xml_document types;
    // A package without readable content types is refused before the macro checks.
    if (!tplParse(types, package->m_Parts.value(QStringLiteral("[Content_Types].xml")))) {
        error = QStringLiteral("The package has no content types.");
        return nullptr;
    }
    for (const QString& name : package->m_Order) {
        // Any part whose name mentions vbaProject refuses the package as one with macros, with the
        // error left empty.
        if (name.contains(QStringLiteral("vbaProject"), Qt::CaseInsensitive)) {
            refusal = Refusal::Macros;
            return nullptr;
        }
    }
    // Every entry of the content types, Default or Override, is checked.
    for (pugi::xml_node t = types.document_element().first_child(); t; t = t.next_sibling()) {
        const QString type = tplAttr(t, QStringLiteral("ContentType"));
        if (type.contains(QStringLiteral("macroEnabled"), Qt::CaseInsensitive)
            || type.contains(QStringLiteral("vbaProject"), Qt::CaseInsensitive)) {
            refusal = Refusal::Macros;
            return nullptr;
        }
    }

    pugi::xml_document rels;
    if (!tplParse(rels, package->m_Parts.value(QStringLiteral("_rels/.rels")))) {
        error = QStringLiteral("The package has no relationships.");
        return nullptr;
    }
    // The last office-document relationship wins. Its target is resolved from the package root.
    for (const pugi::xml_node& r : tplChildren(rels.document_element(), QStringLiteral("Relationship"))) {
        if (tplAttr(r, QStringLiteral("Type")).endsWith(QLatin1String(kTplRelOfficeDocument)))
            package->m_WorkbookPart = tplResolve(QString(), tplAttr(r, QStringLiteral("Target")));
    }
    pugi::xml_document workbook;
    pugi::xml_document workbookRels;
    if (package->m_WorkbookPart.isEmpty() || !tplParse(workbook, package->m_Parts.value(package->m_WorkbookPart))
        || !tplParse(workbookRels, package->m_Parts.value(tplRelsPart(package->m_WorkbookPart)))) {
        error = QStringLiteral("The package has no workbook.");
        return nullptr;
    }
    QHash<QString, std::pair<QString, QString>> targets; // id -> (type, part)
    // Maps each workbook relationship id to its type and the part it points to.
    for (const pugi::xml_node& r : tplChildren(workbookRels.document_element(), QStringLiteral("Relationship")))
        targets.insert(tplAttr(r, QStringLiteral("Id")),
                       {tplAttr(r, QStringLiteral("Type")),
                        tplResolve(package->m_WorkbookPart, tplAttr(r, QStringLiteral("Target")))});
    const pugi::xml_node root = workbook.document_element();
    // The 1904 date system is on when workbookPr's date1904 is "1" or "true".
    const QString date1904 = tplAttr(tplChild(root, QStringLiteral("workbookPr")), QStringLiteral("date1904"));
    package->m_Date1904 = date1904 == QStringLiteral("1") || date1904 == QStringLiteral("true");
    for (const pugi::xml_node& s : tplChildren(tplChild(root, QStringLiteral("sheets")), QStringLiteral("sheet"))) {
        Sheet sheet;
        sheet.Name = tplAttr(s, QStringLiteral("name"));
        // The sheet's "r:id" is matched through tplAttr's local name "id". An unknown id gives an
        // empty type and part.
        const auto target = targets.value(tplAttr(s, QStringLiteral("id")));
        sheet.PartName = target.second;
        if (target.first.endsWith(QLatin1String(kTplRelWorksheet)))
            sheet.Kind = SheetKind::Worksheet;
        else if (target.first.endsWith(QLatin1String(kTplRelChartsheet)))
            sheet.Kind = SheetKind::ChartSheet;
        // Only worksheet and chart sheet parts must be present.
        if (sheet.Kind != SheetKind::Other && !package->m_Parts.contains(sheet.PartName)) {
            error = QStringLiteral("A sheet's part is missing: %1").arg(sheet.PartName);
            return nullptr;
        }
        package->m_Sheets.append(sheet);
    }
    if (package->m_Sheets.isEmpty()) {
        error = QStringLiteral("The workbook has no sheets.");
        return nullptr;
    }
    refusal = Refusal::None;
    return package;
}

bool OfficeTemplatePackage::Write(const OfficeWorkbook& book, QByteArray& bytes, QString& error) const
{
    error.clear();
    bytes.clear();
    if (book.LimitExceeded()) {
        error = QStringLiteral("A cell lies beyond the sheet's limits.");
        return false;
    }
    // Model sheets are paired with template sheets by position, so the counts must agree.
    if (book.SheetsCount() != m_Sheets.size()) {
        error = QStringLiteral("The workbook's sheets no longer match its template's.");
        return false;
    }
    // Write works on copies, so the package stays as opened and can be written again.
    QMap<QString, QByteArray> parts = m_Parts;
    QStringList order = m_Order;

    // The workbook part, its relationships and the content types.
    pugi::xml_document workbook;
    pugi::xml_document workbookRels;
    pugi::xml_document types;
    const QString workbookRelsPart = tplRelsPart(m_WorkbookPart);
    if (!tplParse(workbook, parts.value(m_WorkbookPart)) || !tplParse(workbookRels, parts.value(workbookRelsPart))
        || !tplParse(types, parts.value(QStringLiteral("[Content_Types].xml")))) {
        error = QStringLiteral("The template can no longer be read.");
        return false;
    }
    QString stylesPart;
    QSet<QString> removed;
    pugi::xml_node relsRoot = workbookRels.document_element();
    for (pugi::xml_node r : tplChildren(relsRoot, QStringLiteral("Relationship"))) {
        const QString type = tplAttr(r, QStringLiteral("Type"));
        const QString target = tplResolve(m_WorkbookPart, tplAttr(r, QStringLiteral("Target")));
        // The calculation chain part is dropped, along with its relationship and its content-type
        // override.
        if (type.endsWith(QLatin1String(kTplRelCalcChain))) {
            removed.insert(target);
            relsRoot.remove_child(r);
        } else if (type.endsWith(QLatin1String(kTplRelStyles))) {
            stylesPart = target;
        }
    }
    pugi::xml_node typesRoot = types.document_element();
    for (pugi::xml_node o : tplChildren(typesRoot, QStringLiteral("Override"))) {
        const QString part = tplAttr(o, QStringLiteral("PartName")).mid(1);
        if (removed.contains(part))
            typesRoot.remove_child(o);
        else if (part == m_WorkbookPart)
            tplSet(o, "ContentType", QString::fromLatin1(kTplTypeWorkbook));
    }
    // A template without a styles part gets styles.xml beside the workbook part, with a new
    // relationship, a content-type override and a place at the end of the zip order.
    if (stylesPart.isEmpty()) {
        stylesPart = tplFolder(m_WorkbookPart) + QStringLiteral("styles.xml");
        pugi::xml_node r = relsRoot.append_child("Relationship");
        tplSet(r, "Id", QStringLiteral("rIdSorvalaStyles"));
        tplSet(r, "Type", QString::fromLatin1(kTplRelTypeStyles));
        tplSet(r, "Target", QStringLiteral("styles.xml"));
        pugi::xml_node o = typesRoot.append_child("Override");
        tplSet(o, "PartName", QStringLiteral("/") + stylesPart);
        tplSet(o, "ContentType", QString::fromLatin1(kTplTypeStyles));
        order.append(stylesPart);
    }

    // Formulas reckon again with the values written.
    pugi::xml_node root = workbook.document_element();
    pugi::xml_node calcPr = tplChild(root, QStringLiteral("calcPr"));
    // calcPr goes after the first part of the list that exists, from definedNames back to sheets.
    if (!calcPr) {
        pugi::xml_node after;
        for (const QString& previous : {QStringLiteral("definedNames"), QStringLiteral("externalReferences"),
                                       QStringLiteral("functionGroups"), QStringLiteral("sheets")}) {
            after = tplChild(root, previous);
            if (after)
                break;
        }
        calcPr = root.insert_child_after(tplName(root, "calcPr").c_str(), after);
    }
    // fullCalcOnLoad asks the reader to recalculate formulas when it opens the file.
    tplSet(calcPr, "fullCalcOnLoad", QStringLiteral("1"));

    TplStyles styles;
    if (!styles.Load(parts.value(stylesPart))) {
        error = QStringLiteral("The template's styles cannot be read.");
        return false;
    }
    // A 1904-based workbook counts dates 1462 days later, so date serials are written that much
    // lower.
    const double dateShift = m_Date1904 ? 1462.0 : 0.0;

    for (qint32 index = 1; index <= book.SheetsCount(); ++index) {
        const OfficeWorksheet& sheet = *book.Sheets(index);
        const Sheet& part = m_Sheets[index - 1];
        const QString unsupported = sheet.TemplateUnsupported();
        if (!unsupported.isEmpty()) {
            error = QStringLiteral("Sheet '%1' holds %2, which a template's workbook cannot carry.")
                        .arg(sheet.Name(), unsupported);
            return false;
        }
        const auto used = sheet.UsedCells();
        const auto& widths = sheet.ColumnWidths();
        const auto& protection = sheet.SheetProtection();
        // A sheet with no cells, widths or protection keeps its part unchanged.
        if (used.empty() && widths.empty() && !protection.On)
            continue;
        // Only worksheets take cells and widths. A chart sheet may take protection alone, and any
        // other kind is refused.
        if (part.Kind != SheetKind::Worksheet && (!used.empty() || !widths.empty())) {
            error = QStringLiteral("Sheet '%1' is not a worksheet: no cells can be written there.").arg(sheet.Name());
            return false;
        }
        if (part.Kind == SheetKind::Other) {
            error = QStringLiteral("Sheet '%1' cannot be protected.").arg(sheet.Name());
            return false;
        }
        pugi::xml_document doc;
        if (!tplParse(doc, parts.value(part.PartName))) {
            error = QStringLiteral("Sheet '%1' cannot be read.").arg(sheet.Name());
            return false;
        }
        pugi::xml_node sheetRoot = doc.document_element();
        // A chart sheet gets its protection only.
        if (part.Kind == SheetKind::ChartSheet) {
            tplProtectChartsheet(sheetRoot, protection);
            parts.insert(part.PartName, tplSerialise(doc));
            continue;
        }
        pugi::xml_node sheetData = tplChild(sheetRoot, QStringLiteral("sheetData"));
        if (!sheetData) {
            error = QStringLiteral("Sheet '%1' has no cells element.").arg(sheet.Name());
            return false;
        }
        // The template's rows and cells by number.
        std::map<qint32, pugi::xml_node> rows;
        qint32 lastRow = 0;
        for (pugi::xml_node row : tplChildren(sheetData, QStringLiteral("row"))) {
            bool ok = false;
            // A row without a usable number takes the one after the previous row. The number is
            // written back so every row carries one.
            qint32 r = tplAttr(row, QStringLiteral("r")).toInt(&ok);
            if (!ok || r < 1)
                r = lastRow + 1;
            tplSet(row, "r", QString::number(r));
            rows[r] = row;
            lastRow = r;
        }
        qint32 minRow = 0, maxRow = 0, minCol = 0, maxCol = 0;
        for (const auto& [r, c] : used) {
            // 0 means not yet set, since rows and columns start at 1.
            minRow = minRow ? std::min(minRow, r) : r;
            maxRow = std::max(maxRow, r);
            minCol = minCol ? std::min(minCol, c) : c;
            maxCol = std::max(maxCol, c);
            auto rowIt = rows.find(r);
            if (rowIt == rows.end()) {
                // A missing row is inserted before the first higher-numbered row, keeping rows in
                // order.
                auto next = rows.upper_bound(r);
                pugi::xml_node node = next == rows.end()
                                          ? sheetData.append_child(tplName(sheetRoot, "row").c_str())
                                          : sheetData.insert_child_before(tplName(sheetRoot, "row").c_str(), next->second);
                tplSet(node, "r", QString::number(r));
                rowIt = rows.emplace(r, node).first;
            }
            pugi::xml_node row = rowIt->second;
            // The row's column span is a hint that a new cell may leave behind.
            row.remove_attribute("spans");
            const QString ref = tplColumnName(c) + QString::number(r);
            pugi::xml_node cell;
            qint32 lastCol = 0;
            for (pugi::xml_node existing : tplChildren(row, QStringLiteral("c"))) {
                qint32 er = 0, ec = 0;
                // A cell without a readable reference takes the column after the previous cell.
                if (!tplCellRef(tplAttr(existing, QStringLiteral("r")), er, ec))
                    ec = lastCol + 1;
                lastCol = ec;
                if (ec == c) {
                    cell = existing;
                    break;
                }
                // A new cell goes before the first cell to its right, keeping cells in column
                // order.
                if (ec > c) {
                    cell = row.insert_child_before(tplName(sheetRoot, "c").c_str(), existing);
                    break;
                }
            }
            if (!cell)
                cell = row.append_child(tplName(sheetRoot, "c").c_str());
            tplSet(cell, "r", ref);
            // The base style is the cell's own. A cell without one takes its row's style when the
            // row has customFormat set.
            qint32 base = tplAttr(cell, QStringLiteral("s")).toInt();
            if (!cell.attribute("s") && tplAttr(row, QStringLiteral("customFormat")) == QStringLiteral("1"))
                base = tplAttr(row, QStringLiteral("s")).toInt();
            const OfficeWorksheet::Format format = sheet.ResolvedFormat(r, c);
            bool formatted = false;
            // A cell counts as formatted when any of its resolved attributes was set.
            for (const auto& a : format.a)
                formatted = formatted || a.seq != 0;
            const qint32 style = formatted ? styles.Derive(base, format) : base;
            // Style 0 is not written onto a cell that had no s attribute.
            if (style != 0 || cell.attribute("s"))
                tplSet(cell, "s", QString::number(style));
            // A cell with a format alone keeps the template's value; a
            // written value (an empty text too) replaces it.
            const OfficeWorksheet::ValueKind kind = sheet.CellKind(r, c);
            if (kind == OfficeWorksheet::ValueKind::Empty)
                continue;
            // The old value, formula and type go, along with the cm and vm attributes.
            while (pugi::xml_node child = cell.first_child())
                cell.remove_child(child);
            cell.remove_attribute("t");
            cell.remove_attribute("cm");
            cell.remove_attribute("vm");
            switch (kind) {
            case OfficeWorksheet::ValueKind::Number:
                cell.append_child(tplName(sheetRoot, "v").c_str())
                    .text()
                    .set(tplNumber(sheet.CellNumber(r, c)).toUtf8().constData());
                break;
            case OfficeWorksheet::ValueKind::DateTime:
                cell.append_child(tplName(sheetRoot, "v").c_str())
                    .text()
                    .set(tplNumber(sheet.CellNumber(r, c) - dateShift).toUtf8().constData());
                break;
            case OfficeWorksheet::ValueKind::Text: {
                const QString text = sheet.CellText(r, c);
                // An empty text leaves the cell without a value, clearing what the template held.
                if (text.isEmpty())
                    break;
                tplSet(cell, "t", QStringLiteral("inlineStr"));
                pugi::xml_node t = cell.append_child(tplName(sheetRoot, "is").c_str())
                                       .append_child(tplName(sheetRoot, "t").c_str());
                // xml:space="preserve" keeps the text's leading and trailing blanks.
                t.append_attribute("xml:space") = "preserve";
                t.text().set(tplEscapeText(text).toUtf8().constData());
                break;
            }
            default:
                break;
            }
        }
        if (minRow > 0) {
            // An existing dimension is widened to cover the written cells: "B2:D9" with cells A5
            // to A12 becomes "A2:D12". A sheet without a dimension element gets none.
            if (pugi::xml_node dimension = tplChild(sheetRoot, QStringLiteral("dimension"))) {
                const QStringList ends = tplAttr(dimension, QStringLiteral("ref")).split(u':');
                qint32 r1 = minRow, c1 = minCol, r2 = maxRow, c2 = maxCol, r = 0, c = 0;
                if (!ends.isEmpty() && tplCellRef(ends.first(), r, c)) {
                    r1 = std::min(r1, r);
                    c1 = std::min(c1, c);
                    r2 = std::max(r2, r);
                    c2 = std::max(c2, c);
                }
                if (ends.size() > 1 && tplCellRef(ends.last(), r, c)) {
                    r2 = std::max(r2, r);
                    c2 = std::max(c2, c);
                }
                tplSet(dimension, "ref", tplColumnName(c1) + QString::number(r1) + QStringLiteral(":")
                                             + tplColumnName(c2) + QString::number(r2));
            }
        }
        // Widths and protection are written after the cells.
        tplWriteWidths(sheetRoot, widths);
        if (protection.On)
            tplProtectWorksheet(sheetRoot, protection);
        parts.insert(part.PartName, tplSerialise(doc));
    }
    parts.insert(stylesPart, styles.Bytes());
    parts.insert(m_WorkbookPart, tplSerialise(workbook));
    parts.insert(workbookRelsPart, tplSerialise(workbookRels));
    parts.insert(QStringLiteral("[Content_Types].xml"), tplSerialise(types));
    // Removed parts leave both the map and the zip order.
    for (const QString& gone : removed) {
        parts.remove(gone);
        order.removeAll(gone);
    }

    // "[Content_Types].xml" first, as readers expect.
    order.removeAll(QStringLiteral("[Content_Types].xml"));
    order.prepend(QStringLiteral("[Content_Types].xml"));
    std::vector<std::pair<QByteArray, QByteArray>> zipped;
    zipped.reserve(static_cast<size_t>(order.size()));
    // Parts go into the zip in the template's order, with added parts at the end.
    for (const QString& name : order)
        zipped.emplace_back(name.toUtf8(), parts[name]);
    return ZipPartsToBytes(zipped, bytes, error);
}

} // namespace sorvala
