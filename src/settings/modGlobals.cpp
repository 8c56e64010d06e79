#include "settings/modGlobals.h"
#include "platform/IPrinterService.h"

#include "SorvalaVersion.h"
#include "settings/IApplicationWindows.h"
#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "foundation/MlStringModule.h"
#include "platform/clsLocaleInformation.h"
#include "platform/modDesktopApi.h"
#include "foundation/clsSaveFile.h"
#include "foundation/modFiles.h"
#include "foundation/modGeneral.h"
#include "foundation/modGroupedDigits.h"
#include "foundation/modMaths.h"
#include "foundation/modTextLookups.h"
#include "foundation/clsStringList.h"
#include "platform/modDialogServices.h"
#include "platform/modOfficeDetection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QElapsedTimer>
#include <QHash>

#include <unistd.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_set>

namespace sorvala {

qint32 gShearCellFitOrder = 2;
bool gRepVFRFileLoaded = false;
bool gLabelEditingActive = false;
bool InHouseMode = false;

QString SettingsKey()
{
    return QString::number(Services().Opts().Revision()) + QLatin1Char(':') + QString::number(gShearCellFitOrder);
}

QString GetProductTitle()
{
    return GetLangString(2470, "Sorvala");
}

QString GetBetaTag()
{
    return QStringLiteral(SORVALA_BETA_TAG);
}

void OpenSavedFile(const QString& path)
{
    if (ShellOpenFile(path))
        return;
    MsgBox(ReplacePlaceholders(GetLangString(5363, "The file was saved as:||[1]||No program on this computer opened it."),
                               {QDir::toNativeSeparators(path)})
               .replace(u'|', QStringLiteral("\r\n")),
           vbInformation, GetProductTitle());
}

QString GetVersionText()
{
    QString text = QStringLiteral("v%1.%2.%3")
                       .arg(SORVALA_VERSION_MAJOR)
                       .arg(SORVALA_VERSION_MINOR)
                       .arg(SORVALA_VERSION_REVISION);
    if (!GetBetaTag().isEmpty())
        text += QStringLiteral("_Beta_") + GetBetaTag();
    return text;
}

namespace {
struct StatusThrottleState
{
    qint32 lastKind = 0;
    QElapsedTimer shown;
};

StatusThrottleState& StatusThrottle()
{
    static StatusThrottleState state;
    return state;
}
} // namespace

void SetSplashStatus(const QString& text)
{
    if (IApplicationWindows* w = Services().Windows())
        w->SplashStatus(text);
}

void SetStatusPanelText(const QString& text)
{
    if (IApplicationWindows* w = Services().Windows())
        w->SetStatusPanelText(text);
    StatusThrottle().lastKind = 0;
}

void SetStatusPanelTextThrottled(const QString& text, qint32 kind)
{
    StatusThrottleState& t = StatusThrottle();
    if (kind == t.lastKind && t.shown.isValid() && t.shown.elapsed() < 50)
        return;
    if (IApplicationWindows* w = Services().Windows())
        w->SetStatusPanelText(text);
    t.lastKind = kind;
    t.shown.start();
}

QString OperatingSystemPrettyName()
{
    return OperatingSystemPrettyName(QStringLiteral("/etc/os-release"));
}

QString OperatingSystemPrettyName(const QString& osReleasePath)
{
    QFile f(osReleasePath);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            if (line.startsWith(QLatin1String("PRETTY_NAME="))) {
                QString value = line.mid(12);
                if (value.size() >= 2 && (value.startsWith(u'"') || value.startsWith(u'\'')))
                    value = value.mid(1, value.size() - 2);
                if (!value.isEmpty())
                    return value;
            }
        }
    }
    return QSysInfo::prettyProductName();
}

void InitialiseGlobals()
{
}

// ---------------------------------------------------------------------------
// Session-file texts

QString GetSessionFileTypeName()
{
    return GetLangString(2471, "Sorvala Session File");
}

QString GetSessionFileExtension()
{
    return QStringLiteral("sv4");
}

QString GetOpenSessionTitle()
{
    return GetLangString(2472, "Open Session File");
}

QString GetSaveSessionTitle()
{
    return GetLangString(2473, "Save Session File");
}

// ---------------------------------------------------------------------------
// Messages and texts

qint32 MsgBoxMultiLine(const QString& text, qint32 buttons)
{
    QString prompt = text;
    prompt.replace(u'|', QStringLiteral("\r\n"));
    return MsgBox(prompt, buttons, GetProductTitle());
}

QString ReplacePlaceholders(const QString& text, const QStringList& values)
{
    // One pass over the program's own text: a value put in is never read again,
    // so a file name such as "Lot [2].tzb" is shown whole and not filled itself.
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'[', i);
        if (open < 0)
            break;
        result += QStringView(text).mid(i, open - i);
        qsizetype end = open + 1;
        qsizetype number = 0;
        while (end < text.size() && text[end] >= u'0' && text[end] <= u'9' && number <= values.size()) {
            number = number * 10 + (text[end].unicode() - u'0');
            ++end;
        }
        const bool digits = end > open + 1 && text[open + 1] != u'0';
        if (digits && end < text.size() && text[end] == u']' && number >= 1 && number <= values.size()) {
            result += values[number - 1];
            i = end + 1;
        } else {
            result += u'[';
            i = open + 1;
        }
    }
    result += QStringView(text).mid(i);
    return result;
}

void ReportError(const QString& className, const QString& procedureName, const QString& message)
{
    Q_UNUSED(className);
    Q_UNUSED(procedureName);
    Q_UNUSED(message);
}

QString FormatDuration(float seconds)
{
    float t = seconds;
    QString text;
    if (t / 3600.0f > 1.0f) {
        const float hours = std::floor(t / 3600.0f);
        text += DoubleToText(hours) + QStringLiteral(" hours ");
        t -= hours * 3600.0f;
    }
    if (t != 0.0f) {
        if (t / 60.0f > 1.0f) {
            const float minutes = std::floor(t / 60.0f);
            text += DoubleToText(minutes) + QStringLiteral(" minutes ");
            t -= minutes * 60.0f;
        }
        if (t != 0.0f)
            text += SingleToText(t) + QStringLiteral(" seconds");
    }
    return text.trimmed();
}

QString FormatRangeValue(float value, qint32 maxDecimals, qint32 minDecimals)
{
    qint32 decimals = minDecimals;
    const double a = std::fabs(static_cast<double>(value));
    if (value != 0.0f && a < 1.0 && std::isfinite(value)) {
        decimals = std::max(1, maxDecimals);
        for (qint32 d = std::max(1, std::min(minDecimals, maxDecimals)); d <= maxDecimals; ++d) {
            const double scale = std::pow(10.0, d);
            const double rounded = std::nearbyint(static_cast<double>(value) * scale) / scale;
            if (static_cast<float>(rounded) == value) {
                decimals = d;
                break;
            }
        }
    }
    const QString pattern = QStringLiteral("0.") + QString(std::max(0, decimals), u'0');
    return clsLocaleInformation().ChangeNumericSeparatorCharacterToCurrentLocale(pattern);
}

bool StripSuffix(QString& text, const QString& suffix)
{
    if (text.size() > suffix.size() && text.endsWith(suffix, Qt::CaseSensitive)) {
        text.chop(suffix.size());
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Numbers and geometry

QString GetPrinterDeviceName()
{
    if (IPrinterService* printers = PrinterService())
        return printers->DefaultPrinterName();
    return QString();
}

float Clamp100To800(float x)
{
    if (!(x >= 100.0f))
        return 100.0f;
    if (x > 800.0f)
        return 800.0f;
    return x;
}

bool IsWithinTolerance(float x, float nominal, float& snapped)
{
    const float lower = nominal - 1.5f;
    const float upper = nominal + 1.5f;
    if (x >= lower && x < upper) {
        snapped = nominal;
        return true;
    }
    return false;
}

float SnapToNominalValue(float x)
{
    static const float nominals[] = {2.0f, 5.0f, 10.0f, 50.0f, 55.0f, 100.0f, 110.0f};
    float snapped = x;
    for (const float nominal : nominals) {
        if (IsWithinTolerance(x, nominal, snapped))
            return snapped;
    }
    return x;
}

qint32 PixelsToTwipsX(double pixels)
{
    return static_cast<qint32>(std::nearbyint(pixels * TwipsPerPixelX()));
}

qint32 PixelsToTwipsY(double pixels)
{
    return static_cast<qint32>(std::nearbyint(pixels * TwipsPerPixelY()));
}

float AirFlowRateFromVelocity(float velocity, float diameter)
{
    // The whole product in double and one rounding at the end: rounding after
    // every step leaves about half of all values an ulp or two off.
    // pi is the single-precision value widened.
    const double radius = static_cast<double>(diameter) / 2.0;
    const double pi = kSinglePiWidened;
    return static_cast<float>(radius * radius * (static_cast<double>(velocity) * 60.0 * pi) / 1.0e6 * 1000.0);
}

bool GetResizeHandleAtPoint(float left, float top, float right, float bottom, float x, float y,
                            qint32& handle)
{
    const float near = 0.7f;
    qint32 sum = 0;
    if (std::fabs(y - top) < near)
        sum = 1;
    else if (std::fabs(y - bottom) < near)
        sum = 4;
    else if (std::fabs(y - (top + bottom) / 2.0f) < near)
        sum = 2;
    if (std::fabs(x - left) < near)
        sum += 8;
    else if (std::fabs(x - right) < near)
        sum += 32;
    else if (std::fabs(x - (left + right) / 2.0f) < near)
        sum += 16;
    switch (sum) {
    case 9: handle = 1; break;
    case 17: handle = 2; break;
    case 33: handle = 3; break;
    case 10: handle = 4; break;
    case 34: handle = 5; break;
    case 12: handle = 6; break;
    case 20: handle = 7; break;
    case 36: handle = 8; break;
    default: handle = 0; break;
    }
    return handle >= 1;
}

bool GetPlotStreamPair(qint32 code, qint32& first, qint32& second)
{
    first = -1;
    switch (code) {
    case 2: case 3: case 4: case 9: case 10:
        first = 3; second = 7; break;
    case 5: case 6:
        first = 3; second = 5; break;
    case 7: case 8:
        first = 3; second = 4; break;
    case 11:
        first = 0; second = 5; break;
    case 12:
        first = 0; second = 4; break;
    case 13:
        first = 0; second = 7; break;
    case 41: case 42: case 64:
        break;
    default:
        second = -1; break;
    }
    return first != -1;
}

// ---------------------------------------------------------------------------
// XML documents

namespace {

constexpr unsigned int kXMLParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;

// Writes what it is given into a save's copy of the file in large blocks, and
// counts it. Past the largest size allowed it only counts, so that the size of
// a document too large to write is still known. The last byte given stays in
// its buffer until more comes, so that it can be taken back.
class BlockWriter : public pugi::xml_writer {
public:
    BlockWriter(clsSaveFile& file, qint64 maxBytes) : m_File(file), m_MaxBytes(maxBytes) {}

    void write(const void* data, size_t size) override { append(static_cast<const char*>(data), size); }

    void put(char c)
    {
        if (m_Used == sizeof(m_Buffer))
            flush();
        m_Buffer[m_Used++] = c;
    }

    void append(const char* data, size_t size)
    {
        if (size > sizeof(m_Buffer) - m_Used) {
            flush();
            if (size > sizeof(m_Buffer)) {
                pass(data, size - 1);
                data += size - 1;
                size = 1;
            }
        }
        std::memcpy(m_Buffer + m_Used, data, size);
        m_Used += size;
    }

    void append(const char* text) { append(text, std::strlen(text)); }

    // Takes back the last byte given (never called before one was).
    void unput() { --m_Used; }

    void flush()
    {
        pass(m_Buffer, m_Used);
        m_Used = 0;
    }

    qint64 size() const { return m_Total + static_cast<qint64>(m_Used); }

private:
    void pass(const char* data, size_t size)
    {
        m_Total += static_cast<qint64>(size);
        if (m_Total <= m_MaxBytes)
            m_File.Write(data, static_cast<qint64>(size));
    }

    clsSaveFile& m_File;
    const qint64 m_MaxBytes;
    qint64 m_Total = 0;
    size_t m_Used = 0;
    char m_Buffer[256 * 1024];
};

// The texts that pugixml writes as they stand but would not read back so: one
// that holds a carriage return (the reader turns it into a line feed), and an
// element's whole text of blanks, tabs and line feeds alone (the reader drops
// it as the indentation between elements).
bool holdsCarriageReturn(const char* value)
{
    return std::strchr(value, '\r') != nullptr;
}

bool isWholeBlankText(pugi::xml_node text)
{
    const char* value = text.value();
    return value[0] != 0 && value[std::strspn(value, " \t\n")] == 0 && text.parent().type() == pugi::node_element
           && !text.previous_sibling() && !text.next_sibling();
}

bool needsProtection(pugi::xml_node text)
{
    return text.type() == pugi::node_pcdata && (holdsCarriageReturn(text.value()) || isWholeBlankText(text));
}

// Writes a document as pugixml writes it (tab indentation, UTF-8), except that
// each text that would not read back as it stands is written so that it does:
// its carriage returns as the character reference "&#13;", which reads back
// unchanged, and a whole text of white space alone with its first character
// as a reference, so that it is kept. Only the elements that hold such a text
// and the plain values' elements beside them are written here, byte for byte
// as pugixml writes them; every other node is printed by pugixml itself. The
// rest of the document comes out exactly as before, and nothing already
// written is looked at again.
class ProtectedTextsWriter {
public:
    ProtectedTextsWriter(BlockWriter& out, unsigned int flags) : m_Out(out), m_Flags(flags) {}

    // Finds the texts to protect and the elements that hold them; false when
    // there are none (the document is then written by pugixml alone).
    bool collect(const pugi::xml_document& document)
    {
        struct Finder : pugi::xml_tree_walker {
            std::unordered_set<const pugi::xml_node_struct*>* holders = nullptr;
            bool found = false;
            bool for_each(pugi::xml_node& node) override
            {
                if (!needsProtection(node))
                    return true;
                found = true;
                for (pugi::xml_node up = node.parent(); up && up.type() == pugi::node_element; up = up.parent()) {
                    if (!holders->insert(up.internal_object()).second)
                        break; // its own holders are in already
                }
                return true;
            }
        } finder;
        finder.holders = &m_Holders;
        pugi::xml_node root = document;
        root.traverse(finder);
        return finder.found;
    }

    void write(const pugi::xml_document& document)
    {
        if ((m_Flags & pugi::format_no_declaration) == 0 && !hasDeclaration(document))
            append("<?xml version=\"1.0\"?>\n");
        unsigned int pending = kIndent;
        writeChildren(document, 0, pending);
        if (pending & kNewline)
            put('\n');
    }

private:
    // What pugixml writes before the next node that is not a text: a line
    // feed, then the indentation. kNewlineWritten: the line feed is written
    // already (pugixml's own print of a node ends with it), and is taken back
    // when a text follows, which pugixml writes straight after the node.
    static constexpr unsigned int kNewline = 1;
    static constexpr unsigned int kIndent = 2;
    static constexpr unsigned int kNewlineWritten = 4;

    void put(char c) { m_Out.put(c); }
    void append(const char* text, size_t size) { m_Out.append(text, size); }
    void append(const char* text) { m_Out.append(text); }

    void indent(unsigned int depth)
    {
        for (unsigned int i = 0; i < depth; ++i)
            put('\t');
    }

    // A declaration before the first element suppresses pugixml's own.
    static bool hasDeclaration(const pugi::xml_document& document)
    {
        for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_declaration)
                return true;
            if (child.type() == pugi::node_element)
                return false;
        }
        return false;
    }

    void writeChildren(pugi::xml_node parent, unsigned int depth, unsigned int& pending)
    {
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
            const pugi::xml_node_type type = child.type();
            if (type == pugi::node_pcdata || type == pugi::node_cdata) {
                if (pending & kNewlineWritten)
                    m_Out.unput();
                if (type == pugi::node_cdata)
                    child.print(m_Out, "\t", m_Flags, pugi::encoding_utf8, depth);
                else if (needsProtection(child))
                    writeProtectedText(child);
                else
                    writeEscaped(child.value(), false);
                pending = 0;
            } else if (type == pugi::node_element
                       && (pending == 0 || isLeaf(child) || m_Holders.contains(child.internal_object()))) {
                // After a text pugixml writes an element with no line feed or
                // indentation before it, but indents what it holds as usual.
                // A value's element (a text or nothing) costs less written
                // here than printed on its own.
                writeElement(child, depth, pending);
            } else {
                if (pending & kNewline)
                    put('\n');
                child.print(m_Out, "\t", m_Flags, pugi::encoding_utf8, pending & kIndent ? depth : 0);
                pending = kIndent | kNewlineWritten;
            }
        }
    }

    static bool isLeaf(pugi::xml_node element)
    {
        const pugi::xml_node child = element.first_child();
        return !child || (child.type() == pugi::node_pcdata && !child.next_sibling());
    }

    void writeElement(pugi::xml_node element, unsigned int depth, unsigned int& pending)
    {
        if (pending & kNewline)
            put('\n');
        if (pending & kIndent)
            indent(depth);
        const char* name = *element.name() ? element.name() : ":anonymous";
        put('<');
        append(name);
        for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            put(' ');
            append(*attribute.name() ? attribute.name() : ":anonymous");
            append("=\"");
            writeEscaped(attribute.value(), true);
            put('"');
        }
        if (!element.first_child()) {
            append(" />");
        } else {
            put('>');
            unsigned int inner = kNewline | kIndent;
            writeChildren(element, depth + 1, inner);
            if (inner & kNewline)
                put('\n');
            if (inner & kIndent)
                indent(depth);
            append("</");
            append(name);
            put('>');
        }
        pending = kNewline | kIndent;
    }

    // Escaped as pugixml escapes an attribute value or a text, and in a text
    // a carriage return too (pugixml leaves it, with tabs and line feeds).
    void writeEscaped(const char* value, bool attribute)
    {
        const char* run = value;
        for (const char* p = value; *p != 0; ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            const bool escaped = attribute ? c < 32 || c == '&' || c == '<' || c == '"'
                                           : (c < 32 && c != '\t' && c != '\n') || c == '&' || c == '<' || c == '>';
            if (!escaped)
                continue;
            append(run, static_cast<size_t>(p - run));
            run = p + 1;
            switch (c) {
            case '&': append("&amp;", 5); break;
            case '<': append("&lt;", 4); break;
            case '>': append("&gt;", 4); break;
            case '"': append("&quot;", 6); break;
            default: {
                const char reference[] = {'&', '#', static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10),
                                          ';'};
                append(reference, sizeof(reference));
            }
            }
        }
        append(run);
    }

    void writeProtectedText(pugi::xml_node text)
    {
        const char* value = text.value();
        if (isWholeBlankText(text)) {
            append(*value == ' ' ? "&#32;" : *value == '\t' ? "&#9;" : "&#10;");
            ++value;
        }
        writeEscaped(value, false);
    }

    BlockWriter& m_Out;
    const unsigned int m_Flags;
    std::unordered_set<const pugi::xml_node_struct*> m_Holders;
};

} // namespace

bool CreateXMLDocument(std::unique_ptr<pugi::xml_document>& document)
{
    try {
        document = std::make_unique<pugi::xml_document>();
        return true;
    } catch (...) {
        document.reset();
        return false;
    }
}

bool LoadXMLDocumentFromText(pugi::xml_document& document, const QByteArray& text, QString& message,
                             qint64 maxBytes)
{
    document.reset();
    if (text.size() > maxBytes) {
        message = GetLangString(5001, "The file is too large to be read as XML.");
        return false;
    }
    const pugi::xml_parse_result result =
        document.load_buffer(text.constData(), static_cast<size_t>(text.size()), kXMLParseOptions);
    if (!result) {
        message = ReplacePlaceholders(GetLangString(5002, "The file is not valid XML ([1] at byte [2])."),
                                      {QString::fromUtf8(result.description()),
                                       QString::number(static_cast<qint64>(result.offset))});
        document.reset();
        return false;
    }
    return true;
}

bool LoadXMLDocument(pugi::xml_document& document, const QString& path, QString& message, qint64 maxBytes,
                     FileOpenFault* openFault)
{
    document.reset();
    // Checked on what was opened: a name checked first may name a pipe by the
    // time it is opened, and the open would wait for ever.
    QFile file;
    FileOpenFault fault;
    const bool opened = OpenRegularFile(file, path, fault);
    if (openFault)
        *openFault = fault;
    if (!opened) {
        message = ReplacePlaceholders(GetLangString(5004, "The file [1] could not be opened."), {path})
                  + QStringLiteral(" -> ") + fault.Cause();
        return false;
    }
    if (file.size() > maxBytes) {
        message = GetLangString(5001, "The file is too large to be read as XML.");
        return false;
    }
    // Read at most one byte past the cap: a file that grew after the check still fails.
    const QByteArray bytes = ReadFileCapped(file, maxBytes);
    return LoadXMLDocumentFromText(document, bytes, message, maxBytes);
}

namespace {
qint64& maxXMLFileBytesOverride()
{
    static qint64 bytes = 0;
    return bytes;
}

qint64 physicalMemoryBytes()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? static_cast<qint64>(pages) * pageSize : 0;
}
} // namespace

qint64 MaxXMLFileBytes()
{
    if (maxXMLFileBytesOverride() > 0)
        return maxXMLFileBytesOverride();
    static const qint64 bytes = std::clamp(physicalMemoryBytes() / 8, kMaxXMLFileBytes, 2048LL * 1024 * 1024);
    return bytes;
}

qint64 SetMaxXMLFileBytes(qint64 bytes)
{
    const qint64 before = MaxXMLFileBytes();
    maxXMLFileBytesOverride() = std::max<qint64>(0, bytes);
    return before;
}

bool SaveXMLDocument(const pugi::xml_document& document, const QString& path, QString& message, qint64 maxBytes)
{
    // A document that opens with its own "xml" processing instruction gets no second declaration.
    unsigned int flags = pugi::format_default;
    const pugi::xml_node first = document.first_child();
    if (first.type() == pugi::node_pi && std::strcmp(first.name(), "xml") == 0)
        flags |= pugi::format_no_declaration;
    // Written into the copy as it is made: the save never holds the whole
    // written document; the earlier file is replaced only at the commit.
    clsSaveFile file(path);
    QString cause;
    if (file.Open()) {
        auto out = std::make_unique<BlockWriter>(file, maxBytes);
        ProtectedTextsWriter protectedTexts(*out, flags);
        if (protectedTexts.collect(document))
            protectedTexts.write(document);
        else
            document.save(*out, "\t", flags, pugi::encoding_utf8);
        out->flush();
        if (out->size() > maxBytes) {
            file.Cancel();
            // The text names megabytes (MB, Mo): a million bytes each.
            constexpr double kMB = 1000.0 * 1000.0;
            cause = ReplacePlaceholders(
                GetLangString(6110, "The file would be [1] MB ([2] bytes), more than the [3] MB ([4] bytes) that can "
                                    "be opened again. Nothing was written."),
                {FormatWithDecimalsGrouped(static_cast<double>(out->size()) / kMB, 1),
                 FormatGroupedDigits(static_cast<double>(out->size()), 1),
                 FormatWithDecimalsGrouped(static_cast<double>(maxBytes) / kMB, 1),
                 FormatGroupedDigits(static_cast<double>(maxBytes), 1)});
        } else if (file.Commit()) {
            return true;
        }
    }
    if (cause.isEmpty())
        cause = file.ErrorText();
    message = ReplacePlaceholders(GetLangString(5003, "The file [1] could not be saved."), {path})
              + QStringLiteral(" -> ") + cause;
    return false;
}

} // namespace sorvala
