/*
 * Packs named parts into an in-memory zip, and checks a written office package by reading it back
 * whole. ZipPartsToBytes builds the archive over a libzip buffer source and copies the closed
 * archive out of it. VerifyZipPackage opens the file through OpenZipForReading and streams every
 * part in 64 KiB pieces through an XmlWholeCheck. That checker tests well-formedness byte by byte
 * and counts sheet rows and cells, shared strings, notes and note shapes, and the counts are then
 * compared with what the writer reported. Last, it parses [Content_Types].xml with pugixml and
 * looks up each part that file names in the archive.
 */
#include "output/modZipParts.h"

#include "foundation/modFiles.h"

#include <QFile>

#include <pugixml.hpp>
#include <zip.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <unistd.h>

namespace sorvala {

bool ZipPartsToBytes(const std::vector<std::pair<QByteArray, QByteArray>>& parts, QByteArray& bytes, QString& error)
{
    bytes.clear();
    error.clear();
    zip_error_t zipError;
    zip_error_init(&zipError);
    // An empty growable buffer source, so the archive is written into memory and never to a file.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &zipError);
    // ZIP_TRUNCATE starts from an empty archive. When the buffer could not be made, archive stays
    // null and the same error path reports zipError.
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &zipError) : nullptr;
    if (!archive) {
        error = QString::fromUtf8(zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        // zip_open_from_source takes the source only on success, so on failure it is still ours to
        // free.
        if (buffer)
            zip_source_free(buffer);
        return false;
    }
    zip_error_fini(&zipError);
    // The buffer outlives the archive: the zipped bytes are read from it after closing.
    zip_source_keep(buffer);
    // Every failure from here on discards the archive, which drops its reference to the buffer,
    // and frees the reference kept above.
    const auto fail = [&](const QString& why) {
        error = why;
        zip_discard(archive);
        zip_source_free(buffer);
        return false;
    };
    for (const auto& [name, data] : parts) {
        // With freep 0 the bytes stay the caller's. libzip reads them when zip_close writes the
        // archive, so parts must stay unchanged until then.
        zip_source_t* part = zip_source_buffer(archive, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        if (!part)
            return fail(QString::fromUtf8(zip_strerror(archive)));
        // A source that zip_file_add refused is not taken by the archive, so it is freed here
        // before failing. Entry names are marked UTF-8.
        if (zip_file_add(archive, name.constData(), part, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(part);
            return fail(QString::fromUtf8(zip_strerror(archive)));
        }
    }
    // zip_close writes every part into the buffer. When it fails the archive is still open, so
    // fail discards it.
    if (zip_close(archive) < 0)
        return fail(QString::fromUtf8(zip_strerror(archive)));
    bool read = false;
    // Reading back: open the kept buffer, seek to its end to learn the zipped size, return to the
    // start and read it all in one call. A failure at any step leaves read false.
    if (zip_source_open(buffer) == 0) {
        if (zip_source_seek(buffer, 0, SEEK_END) == 0) {
            const zip_int64_t size = zip_source_tell(buffer);
            if (size >= 0 && zip_source_seek(buffer, 0, SEEK_SET) == 0) {
                bytes.resize(static_cast<qsizetype>(size));
                read = zip_source_read(buffer, bytes.data(), static_cast<zip_uint64_t>(size)) == size;
            }
        }
        zip_source_close(buffer);
    }
    if (!read) {
        // The reason comes from the buffer source itself, since the archive is closed by now.
        error = QString::fromUtf8(zip_error_strerror(zip_source_error(buffer)));
        bytes.clear();
    }
    // Drops the last reference, on success and failure alike; bytes already holds what was read.
    zip_source_free(buffer);
    return read;
}

namespace {

// Parts taken as XML by their ending: .xml, relationships (.rels) and VML drawings (.vml). Only
// these are fed to the checker, and only when xmlParts is set.
bool isXmlPart(const QByteArray& name)
{
    return name.endsWith(".xml") || name.endsWith(".rels") || name.endsWith(".vml");
}

// Whether bytes fed in pieces form one whole XML document: tags nested and
// closed, attributes named and quoted, references complete, one root with
// nothing but comments, processing instructions and white space around it.
// Byte by byte, nothing kept but the open elements' names: a sheet of a
// million cells is checked in a fraction of the time it took to write. On a
// sheet it also counts the rows and cells of its sheetData and keeps the last
// cell's reference; on the shared strings it counts the texts and keeps the
// counts the table states; on notes and their drawing it counts the notes and
// the shapes.
class XmlWholeCheck {
public:
    // Kind picks what is counted besides well-formedness. Sheet also turns on row and cell
    // counting through m_Sheet.
    enum class Kind { Other, Sheet, Strings, Notes, Shapes };
    explicit XmlWholeCheck(Kind kind) : m_Kind(kind), m_Sheet(kind == Kind::Sheet) {}

    // Pieces may be of any size. The state, the open names and m_Offset carry over between calls,
    // so a tag split across two pieces is checked as if it were whole.
    void Feed(const char* data, qint64 size)
    {
        // Where the next of the two (or three) bytes that matter is, or the end.
        const auto next = [&](qint64 from, char a, char b, char c) {
            // Starts at the end of the piece and narrows to the nearest wanted byte. The third
            // byte repeats one of the others when only two matter.
            qint64 stop = size;
            for (const char wanted : {a, b, c})
                if (const void* at = std::memchr(data + from, wanted, size_t(stop - from)))
                    stop = static_cast<const char*>(at) - data;
            return stop;
        };
        qint64 i = 0;
        // A byte-order mark may open the document.
        if (m_Offset == 0 && size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
            i = 3;
            m_Offset = 3;
        }
        for (; i < size && !m_Broken; ++i) {
            const char c = data[i];
            // The long stretches, text and attribute values, go at memchr's pace.
            qint64 stop = i;
            // Skipping is taken only for an ordinary byte inside an element's text, or inside a
            // value that is not being captured. Captured values must pass byte by byte into
            // m_Reference.
            if (m_State == Text && !m_Open.empty() && c != '<' && c != '&')
                stop = next(i, '<', '&', '<');
            else if (m_State == Value && !m_Capture && c != m_Quote && c != '<' && c != '&')
                stop = next(i, m_Quote, '<', '&');
            // i becomes stop - 1 because the loop's ++i follows. With text "ab<" and i at 0, stop
            // is 2, m_Offset grows by 2 and the next byte read is '<'.
            if (stop > i) {
                m_Offset += stop - i;
                i = stop - 1;
                continue;
            }
            // Outside the root, only white space may stand between markup; any other byte breaks
            // the document.
            if (m_State == Text && m_Open.empty() && c != '<' && !isSpace(c))
                return broken();
            step(c);
            ++m_Offset;
        }
    }

    // Whole when the bytes fed end a document; why it is not otherwise.
    bool Finish(QString& why) const
    {
        // The position is that of the first fault, counted from the start of the part, any
        // byte-order mark included.
        if (m_Broken) {
            why = QStringLiteral("the part is not well-formed XML (at byte %1).").arg(m_BrokenAt);
            return false;
        }
        // No root yet, a construct still open (a comment, tag or reference), or elements left
        // unclosed each mean the bytes stopped before the document's end.
        if (!m_Rooted || m_State != Text || !m_Open.empty()) {
            why = QStringLiteral("the part is cut short.");
            return false;
        }
        return true;
    }

    // Filled only for Kind::Sheet: the row elements directly inside sheetData, the c elements
    // directly inside those rows, and the r value (at most 16 bytes) of the last such cell.
    quint64 Rows = 0;
    quint64 Cells = 0;
    QByteArray LastCell;
    // The texts of the shared strings, the notes or the shapes, as the kind says.
    quint64 Items = 0;
    // The shared strings' own counts (count, uniqueCount); -1 when not stated.
    qint64 StatedCount = -1;
    qint64 StatedUnique = -1;

private:
    // Text lies between tags, and Reference is inside an &...; entity. The other states each cover
    // one piece of a tag, comment, CDATA section, processing instruction or doctype.
    enum State {
        Text, Reference, Open, Bang, Comment, CData, Instruction, Doctype, StartName, InTag, AttrName, AfterAttrName,
        BeforeValue, Value, EmptyEnd, EndName, AfterEndName
    };

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool isNameStart(char c)
    {
        // Bytes with the top bit set count as name bytes, so UTF-8 names pass without being
        // decoded.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || (c & 0x80);
    }
    static bool isNameChar(char c)
    {
        return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }

    // Only the first fault's position is kept. Once broken, Feed stops reading.
    void broken()
    {
        if (!m_Broken)
            m_BrokenAt = m_Offset;
        m_Broken = true;
    }

    // Called at the '>' of a start tag or an empty tag. m_Name holds the tag's name and m_Open
    // does not hold it yet, so depth is the element's own depth, with the root at 0.
    void startElement(bool empty)
    {
        if (m_Open.empty() && m_Rooted)
            return broken(); // a second root
        m_Rooted = true;
        const qint32 depth = qint32(m_Open.size());
        // In shared strings, si sits under the root sst. In a comments part, comment sits two
        // levels down (root, list, comment). In a drawing, v:shape sits directly under the root.
        if ((m_Kind == Kind::Strings && depth == 1 && m_Name == "si")
            || (m_Kind == Kind::Notes && depth == 2 && m_Name == "comment")
            || (m_Kind == Kind::Shapes && depth == 1 && m_Name == "v:shape"))
            ++Items;
        if (m_Sheet) {
            // With the worksheet root at 0 and sheetData at 1, m_DataDepth is 2: rows are counted
            // at depth 2 and their c cells at depth 3. An empty <sheetData/> holds nothing and
            // sets no depth.
            if (m_DataDepth < 0 && m_Name == "sheetData" && !empty) {
                m_DataDepth = depth + 1;
            } else if (m_DataDepth >= 0 && depth == m_DataDepth && m_Name == "row") {
                ++Rows;
            } else if (m_DataDepth >= 0 && depth == m_DataDepth + 1 && m_Name == "c") {
                ++Cells;
                // m_Reference holds the r value captured while the tag was read, or is empty when
                // the cell had none.
                LastCell = m_Reference;
            }
        }
        // An empty element opens and closes at once, so it never enters m_Open.
        if (!empty)
            m_Open.push_back(m_Name);
        m_State = Text;
    }

    void endElement()
    {
        // An end tag must match the innermost open element byte for byte.
        if (m_Open.empty() || m_Open.back() != m_Name)
            return broken();
        m_Open.pop_back();
        // Leaving sheetData ends the counting, so row or c elements elsewhere in the sheet are not
        // counted.
        if (m_DataDepth >= 0 && qint32(m_Open.size()) < m_DataDepth)
            m_DataDepth = -1;
        m_State = Text;
    }

    void step(char c)
    {
        switch (m_State) {
        case Text:
            if (c == '<') {
                m_State = Open;
            } else if (c == '&') {
                // A reference in the prolog or epilogue is refused, since only white space may
                // stand there.
                if (m_Open.empty())
                    return broken();
                // m_Return brings the parser back to text, or to an attribute value, once the
                // reference ends.
                m_Return = Text;
                m_Length = 0;
                m_State = Reference;
            }
            return;
        case Reference:
            // A reference needs at least one byte before ';' and fewer than 32 bytes in all.
            // "&amp;" counts 3 and returns, while "&;" and a '&' followed by a space both break.
            if (c == ';' && m_Length > 0)
                m_State = m_Return;
            else if ((isNameChar(c) || c == '#') && ++m_Length < 32)
                return;
            else
                broken();
            return;
        case Open:
            if (c == '/') {
                m_Name.clear();
                m_State = EndName;
            } else if (c == '?') {
                m_Last = 0;
                m_State = Instruction;
            } else if (c == '!') {
                m_Bang.clear();
                m_State = Bang;
            } else if (isNameStart(c)) {
                m_Name.assign(1, c);
                m_State = StartName;
            } else {
                broken();
            }
            return;
        // Collects the bytes after "<!" until they spell "--", "[CDATA[" or "DOCTYPE". As soon as
        // they are no longer the start of one of the three, the markup is broken.
        case Bang:
            m_Bang += c;
            if (m_Bang == "--") {
                m_Last = m_Before = 0;
                m_State = Comment;
            } else if (m_Bang == "[CDATA[") {
                // CDATA is allowed only inside an element, and a doctype only before the root.
                if (m_Open.empty())
                    return broken();
                m_Last = m_Before = 0;
                m_State = CData;
            } else if (m_Bang == "DOCTYPE") {
                if (m_Rooted)
                    return broken();
                m_State = Doctype;
            } else if (!std::string_view("--").starts_with(m_Bang) && !std::string_view("[CDATA[").starts_with(m_Bang)
                       && !std::string_view("DOCTYPE").starts_with(m_Bang)) {
                broken();
            }
            return;
        case Comment:
        case CData: {
            // Ends at "-->" or "]]>": the two bytes before '>' must both be the closing byte, as
            // tracked in m_Before and m_Last. Because both are reset to 0 on entry, the "--" of
            // "<!--" cannot close "<!-->".
            const char close = m_State == Comment ? '-' : ']';
            if (c == '>' && m_Last == close && m_Before == close)
                m_State = Text;
            m_Before = m_Last;
            m_Last = c;
            return;
        }
        case Instruction:
            if (c == '>' && m_Last == '?')
                m_State = Text;
            m_Last = c;
            return;
        case Doctype:
            if (c == '>')
                m_State = Text;
            return;
        case StartName:
            if (isNameChar(c)) {
                m_Name += c;
                return;
            }
            // The name has ended, so what this tag's attributes may fill is reset before they are
            // read.
            m_Capture = false;
            m_Reference.clear();
            m_NeedSpace = false;
            if (isSpace(c))
                m_State = InTag;
            else if (c == '>')
                startElement(false);
            else if (c == '/')
                m_State = EmptyEnd;
            else
                broken();
            return;
        case InTag:
            if (isSpace(c)) {
                m_NeedSpace = false;
            } else if (c == '>') {
                startElement(false);
            } else if (c == '/') {
                m_State = EmptyEnd;
            } else if (isNameStart(c) && !m_NeedSpace) {
                m_Attribute.assign(1, c);
                m_State = AttrName;
            } else {
                broken();
            }
            return;
        case AttrName:
            if (isNameChar(c))
                m_Attribute += c;
            else if (isSpace(c))
                m_State = AfterAttrName;
            else if (c == '=')
                m_State = BeforeValue;
            else
                broken();
            return;
        case AfterAttrName:
            if (c == '=')
                m_State = BeforeValue;
            else if (!isSpace(c))
                broken();
            return;
        case BeforeValue:
            if (c == '"' || c == '\'') {
                m_Quote = c;
                // The values captured are a sheet cell's r and, on the root sst of the shared
                // strings, count and uniqueCount. m_Open.empty() confirms that sst is the root.
                m_Capture = (m_Sheet && m_Name == "c" && m_Attribute == "r")
                            || (m_Kind == Kind::Strings && m_Open.empty() && m_Name == "sst"
                                && (m_Attribute == "count" || m_Attribute == "uniqueCount"));
                if (m_Capture)
                    m_Reference.clear();
                m_State = Value;
            } else if (!isSpace(c)) {
                broken();
            }
            return;
        case Value:
            if (c == m_Quote) {
                // A sheet capture stays in m_Reference for startElement. A count is parsed at
                // once, since the next captured attribute clears m_Reference.
                if (m_Capture && !m_Sheet)
                    stateCount();
                m_Capture = false;
                m_NeedSpace = true;
                m_State = InTag;
            } else if (c == '<') {
                broken();
            } else if (c == '&') {
                m_Return = Value;
                m_Length = 0;
                m_State = Reference;
            } else if (m_Capture && m_Reference.size() < 16) {
                m_Reference += c;
            }
            return;
        case EmptyEnd:
            if (c == '>')
                startElement(true);
            else
                broken();
            return;
        case EndName:
            // The first byte of an end name must be a name start, and a name is needed before
            // white space or '>', so "</>" and "</ a>" break.
            if (isNameChar(c) && (!m_Name.empty() || isNameStart(c)))
                m_Name += c;
            else if (isSpace(c) && !m_Name.empty())
                m_State = AfterEndName;
            else if (c == '>' && !m_Name.empty())
                endElement();
            else
                broken();
            return;
        case AfterEndName:
            if (c == '>')
                endElement();
            else if (!isSpace(c))
                broken();
            return;
        }
    }

    // The table's count just read (digits only, else not stated).
    void stateCount()
    {
        // Only whole digits count. "42" states 42, while "", "4x" or a value beyond INT64_MAX
        // states -1, the same as an absent attribute.
        quint64 value = 0;
        const char* end = m_Reference.constData() + m_Reference.size();
        const auto [at, fault] = std::from_chars(m_Reference.constData(), end, value);
        const qint64 stated = fault == std::errc() && at == end && value <= quint64(INT64_MAX) ? qint64(value) : -1;
        (m_Attribute == "count" ? StatedCount : StatedUnique) = stated;
    }

    const Kind m_Kind;
    const bool m_Sheet;
    State m_State = Text;
    State m_Return = Text;
    // The names of the elements now open, innermost last. Its size is the depth that startElement
    // uses.
    std::vector<std::string> m_Open;
    std::string m_Name, m_Attribute, m_Bang;
    QByteArray m_Reference;
    // m_Last and m_Before are the last two bytes seen, used to find the end of comments, CDATA
    // sections and instructions.
    char m_Quote = '"', m_Last = 0, m_Before = 0;
    qint32 m_Length = 0;
    // The depth of sheetData's children, or -1 outside sheetData.
    qint32 m_DataDepth = -1;
    bool m_Rooted = false, m_NeedSpace = false, m_Capture = false, m_Broken = false;
    // m_Offset counts every byte fed so far, across all pieces.
    qint64 m_Offset = 0, m_BrokenAt = 0;
};

// Whether the XML part checked parses whole; when sheet is given, also whether
// it holds the rows and cells listed there. False with what is wrong in why.
bool xmlPartWhole(const XmlWholeCheck& check, const ZipSheetContent* sheet, QString& why)
{
    // Finish comes first, because counts from a part that did not parse whole are not worth
    // comparing.
    if (!check.Finish(why))
        return false;
    // The shared strings hold as many texts as they say they do.
    if (check.StatedUnique >= 0 && check.Items != quint64(check.StatedUnique)) {
        why = QStringLiteral("the table holds %1 of the %2 texts it names.").arg(check.Items).arg(check.StatedUnique);
        return false;
    }
    // A sheet matches only when rows, cells and the last cell all equal what was written. For
    // example, 7 rows and 14 cells up to B7, against 7, 14 and B7 written, passes.
    if (sheet && (check.Rows != sheet->Rows || check.Cells != sheet->Cells || check.LastCell != sheet->LastCell)) {
        why = QStringLiteral("the sheet holds %1 rows and %2 cells up to %3 of the %4 rows and %5 cells up to %6 written.")
                  .arg(check.Rows)
                  .arg(check.Cells)
                  .arg(QString::fromUtf8(check.LastCell))
                  .arg(sheet->Rows)
                  .arg(sheet->Cells)
                  .arg(QString::fromUtf8(sheet->LastCell));
        return false;
    }
    return true;
}

} // namespace

zip* OpenZipForReading(const QString& path, QString& error)
{
    // Opened and checked by the program itself: the library's own open of a
    // name would wait for ever on a pipe put in the file's place.
    FileOpenFault fault;
    // The descriptor is opened by the program's own helper, which gives its cause in fault when
    // the path cannot be opened as a regular file.
    const int fd = OpenRegularFileDescriptor(path, fault);
    if (fd < 0) {
        error = fault.Cause();
        return nullptr;
    }
    int zipError = 0;
    // On success the archive owns the descriptor; on a failure it stays ours.
    zip_t* archive = zip_fdopen(fd, 0, &zipError);
    if (!archive) {
        ::close(fd);
        // zip_fdopen reports a bare code, so a zip_error_t is built from it to get libzip's text.
        zip_error_t e;
        zip_error_init_with_code(&e, zipError);
        error = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
    }
    return archive;
}

namespace {

// The package at path read back; with known, each part also holds what it lists.
bool verifyPackage(const QString& path, QString& error, bool xmlParts, const std::vector<ZipSheetContent>& sheets,
                   const ZipPackageContent* known)
{
    // error stays empty on success.
    error.clear();
    zip_t* archive = OpenZipForReading(path, error);
    if (!archive)
        return false;
    const auto fail = [&](const QString& why) {
        error = why;
        zip_discard(archive);
        return false;
    };
    // An archive that opens but holds no entries is not a package.
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    if (entries <= 0)
        return fail(QStringLiteral("The package holds no parts."));
    QByteArray types;
    std::vector<bool> sheetSeen(sheets.size(), false);
    bool stringsSeen = false;
    quint64 notes = 0, shapes = 0;
    // One 64 KiB buffer serves every part. Only [Content_Types].xml is kept whole; every other
    // part is checked as it streams past.
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
            || !(st.valid & ZIP_STAT_NAME))
            return fail(QString::fromUtf8(zip_strerror(archive)));
        const QByteArray name(st.name);
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!file)
            return fail(QString::fromUtf8(zip_strerror(archive)));
        const bool keepAll = name == "[Content_Types].xml";
        const bool xml = xmlParts && isXmlPart(name);
        const ZipSheetContent* sheet = nullptr;
        // A part named in sheets is found by its exact name. The first matching entry is used and
        // marked as seen.
        for (size_t k = 0; xml && k < sheets.size() && !sheet; ++k)
            if (sheets[k].Part == name) {
                sheet = &sheets[k];
                sheetSeen[k] = true;
            }
        using Kind = XmlWholeCheck::Kind;
        // The parts as the library names them: one table of strings, and per
        // sheet with notes a comments part and a drawing of their shapes.
        const Kind kind = sheet ? Kind::Sheet
                          : name == "xl/sharedStrings.xml" ? Kind::Strings
                          : name.startsWith("xl/comments") && name.endsWith(".xml") ? Kind::Notes
                          : name.startsWith("xl/drawings/vmlDrawing") && name.endsWith(".vml") ? Kind::Shapes
                                                                                                 : Kind::Other;
        XmlWholeCheck check(kind);
        QByteArray all;
        zip_uint64_t total = 0;
        bool readOk = true;
        for (;;) {
            // Reads until zip_fread returns 0 at the end of the part, or a negative value on a
            // read error.
            const zip_int64_t got = zip_fread(file, buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
            if (got < 0) {
                readOk = false;
                break;
            }
            if (got == 0)
                break;
            total += static_cast<zip_uint64_t>(got);
            if (keepAll)
                all.append(buffer.constData(), static_cast<qsizetype>(got));
            if (xml)
                check.Feed(buffer.constData(), got);
        }
        const QString why = readOk ? QString() : QString::fromUtf8(zip_file_strerror(file));
        zip_fclose(file);
        const QString part = QString::fromUtf8(name);
        if (!readOk)
            return fail(part + QStringLiteral(": ") + why);
        // The bytes read must add up to the size the archive records for the part.
        if (total != st.size)
            return fail(part + QStringLiteral(": the part is shorter than recorded."));
        if (xml) {
            QString damage;
            if (!xmlPartWhole(check, sheet, damage))
                return fail(part + QStringLiteral(": ") + damage);
            if (kind == Kind::Notes)
                notes += check.Items;
            if (kind == Kind::Shapes)
                shapes += check.Items;
            // The stated counts are compared only with known. Without it, uniqueCount is still
            // checked against the texts counted, in xmlPartWhole.
            if (kind == Kind::Strings && known) {
                stringsSeen = true;
                // Both attributes must be present and equal to what was written. A missing one
                // leaves -1, which never equals a written count.
                if (check.StatedCount != qint64(known->StringCells) || check.StatedUnique != qint64(known->DistinctStrings))
                    return fail(part + QStringLiteral(": the table names %1 cells and %2 texts of the %3 and %4 written.")
                                           .arg(check.StatedCount)
                                           .arg(check.StatedUnique)
                                           .arg(known->StringCells)
                                           .arg(known->DistinctStrings));
            }
        }
        if (name == "[Content_Types].xml")
            types = all;
    }
    // Each listed sheet must have appeared in the archive under its exact name.
    for (size_t k = 0; k < sheets.size(); ++k)
        if (!sheetSeen[k])
            return fail(QString::fromUtf8(sheets[k].Part) + QStringLiteral(": the part is missing."));
    if (known && xmlParts) {
        // A package without shared strings passes only when the writer wrote no distinct strings.
        if (!stringsSeen && known->DistinctStrings > 0)
            return fail(QStringLiteral("xl/sharedStrings.xml: the part is missing."));
        // Each note is one comment and one shape, so both totals must equal Notes. With 3 notes
        // written, 3 comment and 3 v:shape elements are needed across all parts.
        if (notes != known->Notes || shapes != known->Notes)
            return fail(QStringLiteral("the package holds %1 notes and %2 note shapes of the %3 written.")
                            .arg(notes)
                            .arg(shapes)
                            .arg(known->Notes));
    }
    // Every part the content types name is there.
    pugi::xml_document doc;
    // A package without [Content_Types].xml leaves types empty and also fails here.
    if (types.isEmpty() || !doc.load_buffer(types.constData(), static_cast<size_t>(types.size())))
        return fail(QStringLiteral("[Content_Types].xml cannot be read."));
    // Nodes without a PartName, such as Default entries that name extensions, are skipped; only
    // named parts are looked up.
    for (pugi::xml_node node : doc.document_element().children()) {
        const char* partName = node.attribute("PartName").value();
        if (!*partName)
            continue;
        // Part names in the content types start with a slash ("/xl/workbook.xml"), while zip
        // entries do not ("xl/workbook.xml").
        const char* inZip = partName[0] == '/' ? partName + 1 : partName;
        if (zip_name_locate(archive, inZip, 0) < 0)
            return fail(QString::fromUtf8(inZip) + QStringLiteral(": the part is missing."));
    }
    // The archive was only read, so it is discarded rather than closed and nothing is written
    // back.
    zip_discard(archive);
    return true;
}

} // namespace

bool VerifyZipPackage(const QString& path, QString& error, bool xmlParts, const std::vector<ZipSheetContent>& sheets)
{
    // Without known content, the sheets are still checked, but shared-string cells, distinct texts
    // and notes are not compared.
    return verifyPackage(path, error, xmlParts, sheets, nullptr);
}

bool VerifyZipPackage(const QString& path, QString& error, bool xmlParts, const ZipPackageContent& content)
{
    // The sheets come from content itself, so both overloads check sheets in the same way.
    return verifyPackage(path, error, xmlParts, content.Sheets, &content);
}

} // namespace sorvala
