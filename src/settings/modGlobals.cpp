#include "settings/modGlobals.h"
#include "platform/IPrinterService.h"

#include "SorvalaVersion.h"
#include "settings/IApplicationWindows.h"
#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "foundation/MlStringModule.h"
#include "platform/clsLocaleInformation.h"
#include "platform/modDesktopApi.h"
#include "foundation/modFiles.h"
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

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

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
    QString result = text;
    for (qsizetype i = 0; i < values.size(); ++i)
        result.replace(QStringLiteral("[%1]").arg(i + 1), values[i], Qt::CaseSensitive);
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

class ByteArrayWriter : public pugi::xml_writer {
public:
    QByteArray bytes;
    void write(const void* data, size_t size) override
    {
        bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }
};

// The end of the markup that starts at `begin` (a '<'): the character after its
// closing '>', or `end` when it is not closed.
const char* markupEnd(const char* begin, const char* end)
{
    const std::string_view rest(begin, static_cast<size_t>(end - begin));
    const auto closedBy = [&](std::string_view opening, std::string_view closing) {
        const size_t at = rest.find(closing, opening.size());
        return at == std::string_view::npos ? end : begin + at + closing.size();
    };
    if (rest.starts_with("<!--"))
        return closedBy("<!--", "-->");
    if (rest.starts_with("<![CDATA["))
        return closedBy("<![CDATA[", "]]>");
    if (rest.starts_with("<?"))
        return closedBy("<?", "?>");
    // A tag or a document type: '>' ends it outside quoted values (and, in a
    // document type, outside its bracketed internal subset).
    const bool documentType = rest.starts_with("<!");
    int depth = 0;
    for (const char* p = begin + 1; p < end; ++p) {
        const char c = *p;
        if (c == '"' || c == '\'') {
            p = static_cast<const char*>(std::memchr(p + 1, c, static_cast<size_t>(end - p - 1)));
            if (p == nullptr)
                return end;
        } else if (documentType && c == '[') {
            ++depth;
        } else if (documentType && c == ']') {
            depth = std::max(0, depth - 1);
        } else if (c == '>' && depth == 0) {
            return p + 1;
        }
    }
    return end;
}

// Whether any text of the document holds a carriage return or is white space
// alone: only then does its written form need the pass below (a walk over the
// nodes costs far less than one over the written bytes).
bool hasTextsToProtect(const pugi::xml_document& document)
{
    struct Finder : pugi::xml_tree_walker {
        bool found = false;
        bool for_each(pugi::xml_node& node) override
        {
            if (node.type() != pugi::node_pcdata)
                return true;
            const char* value = node.value();
            found = std::strchr(value, '\r') != nullptr || value[std::strspn(value, " \t\n")] == 0;
            return !found;
        }
    } finder;
    pugi::xml_node root = document;
    root.traverse(finder);
    return finder.found;
}

// The writer leaves an element's text as it stands, and the reader turns each
// carriage return in it into a line feed (line-end normalisation) and drops a
// text of white space alone (it cannot tell one from the indentation between
// elements); attribute values the writer already gives such characters as
// references. Outside markup a raw carriage return can only belong to an
// element's text: it is written as the character reference "&#13;", which reads
// back unchanged. An element's whole text of blanks, tabs and line feeds alone
// gets its first character as a reference, so that it is kept. Markup (tags,
// comments, CDATA, instructions) is copied as it stands; a document that needs
// neither is not copied at all.
void writeTextsToReadBackUnchanged(QByteArray& bytes)
{
    QByteArray out;
    bool changed = false;
    const char* const begin = bytes.constData();
    const char* const end = begin + bytes.size();
    const char* copied = begin; // what lies before is in `out` once something changed
    const auto replace = [&](const char* at, const char* with) {
        if (!changed) {
            out.reserve(bytes.size() + 64);
            changed = true;
        }
        out.append(copied, at - copied);
        out.append(with);
        copied = at + 1;
    };
    bool afterStartTag = false;
    const char* p = begin;
    while (p < end) {
        const char* const run = p;
        bool blank = true;
        for (; p < end && *p != '<'; ++p) {
            if (*p == '\r') {
                replace(p, "&#13;");
                blank = false;
            } else if (*p != ' ' && *p != '\t' && *p != '\n') {
                blank = false;
            }
        }
        if (p == end)
            break;
        // Between a start tag and the end tag right after it: the element's text.
        if (afterStartTag && blank && p > run && p + 1 < end && p[1] == '/')
            replace(run, *run == ' ' ? "&#32;" : *run == '\t' ? "&#9;" : "&#10;");
        const char* const close = markupEnd(p, end);
        afterStartTag = p + 1 < end && p[1] != '/' && p[1] != '!' && p[1] != '?' && close - p >= 3 && close[-1] == '>'
                        && close[-2] != '/';
        p = close;
    }
    if (changed) {
        out.append(copied, end - copied);
        bytes = std::move(out);
    }
}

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

bool LoadXMLDocument(pugi::xml_document& document, const QString& path, QString& message, qint64 maxBytes)
{
    document.reset();
    // Checked on what was opened: a name checked first may name a pipe by the
    // time it is opened, and the open would wait for ever.
    QFile file;
    FileOpenFault fault;
    if (!OpenRegularFile(file, path, fault)) {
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

bool SaveXMLDocument(const pugi::xml_document& document, const QString& path, QString& message)
{
    ByteArrayWriter writer;
    // A document that opens with its own "xml" processing instruction gets no second declaration.
    unsigned int flags = pugi::format_default;
    const pugi::xml_node first = document.first_child();
    if (first.type() == pugi::node_pi && std::strcmp(first.name(), "xml") == 0)
        flags |= pugi::format_no_declaration;
    document.save(writer, "\t", flags, pugi::encoding_utf8);
    if (hasTextsToProtect(document))
        writeTextsToReadBackUnchanged(writer.bytes);
    QString cause;
    if (!SaveFileContents(path, writer.bytes, cause)) {
        message = ReplacePlaceholders(GetLangString(5003, "The file [1] could not be saved."), {path})
                  + QStringLiteral(" -> ") + cause;
        return false;
    }
    return true;
}

} // namespace sorvala
