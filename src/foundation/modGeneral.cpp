/*
 * Gathers the program's general helpers: path and file tests over QFileInfo and POSIX stat, folder
 * creation and file copying, locale-aware conversion between numbers and text, and small parsers
 * for delimited and quoted text. CreateFolderPath climbs the tree through AddBackslash,
 * GetParentFolder and FolderExists, then creates each missing folder on the way back down. The
 * number formatters are layered: FormatSigFigs rounds through DoubleToText and TextToDouble and
 * pads with FormatWithDecimals, and every fixed-decimal text passes through FixedDecimalsText. No
 * state is shared between calls; the user's locale is read afresh each time.
 */
#include "foundation/modGeneral.h"

#include "foundation/modTitleWithUnits.h"

#include "foundation/MlStringModule.h"
#include "foundation/clsSaveFile.h"
#include "foundation/modFiles.h"
#include "platform/modDialogServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace sorvala {

QString CapitaliseFirst(const QString& text)
{
    // Only the first character changes and the rest is kept as it is, so "mIXed" becomes "MIXed"
    // while "a" stays "a".
    if (text.size() < 2)
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

QString Utf8Text(QByteArrayView bytes)
{
    // Text without a leading byte-order mark takes the plain decode; with one, ConvertInitialBom
    // makes the decoder return the mark as U+FEFF instead of skipping it.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// ---------------------------------------------------------------------------
// Files, folders and paths

namespace {

bool IsSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// Gives the index of the last "/" or "\", or -1 when there is none, so the callers' "+ 1" yields
// 0: GetFileName("a.txt") is the whole text and GetFolderPath("a.txt") is "".
qsizetype LastSeparator(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (IsSeparator(path[i]))
            return i;
    }
    return -1;
}

} // namespace

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

bool FolderExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isDir();
}

bool NameIsAbsent(const QString& path)
{
    if (path.isEmpty())
        return true;
    // stat follows symbolic links, so a link whose target is gone fails with ENOENT and counts as
    // absent.
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        return false;
    // Any other failure, such as EACCES, means the name may be there, so the answer is false.
    return errno == ENOENT || errno == ENOTDIR;
}

QString AddBackslash(const QString& path)
{
    if (path == QLatin1String("/"))
        return path; // the root is a folder of one character
    // Empty and one-character paths other than "/" give "" rather than a path, so "a" becomes "".
    if (path.size() < 2)
        return QString();
    if (IsSeparator(path.back()))
        return path;
    return path + u'/';
}

QString RemoveBackslash(const QString& path)
{
    // Only one trailing separator goes: "a//" becomes "a/", while "/" and every one-character path
    // become "".
    if (path.size() < 2)
        return QString();
    if (IsSeparator(path.back()))
        return path.left(path.size() - 1);
    return path;
}

QString GetParentFolder(const QString& path)
{
    QString p = path.trimmed();
    if (p.isEmpty())
        return QString();
    // With the separator added, the backward scan starts just before it: "/a/b" becomes "/a/b/",
    // the scan from "b" finds the "/" at index 2 and returns "/a/".
    p = AddBackslash(p);
    if (p == QLatin1String("/"))
        return p;
    // A relative name without a separator, such as "abc", finds none here and gives "".
    for (qsizetype i = p.size() - 2; i >= 0; --i) {
        if (IsSeparator(p[i]))
            return p.left(i + 1);
        // A drive ("C:") is its own parent; elsewhere ":" is an ordinary character.
        if (p[i] == u':' && i == 1 && p[0].isLetter())
            return p;
    }
    return QString();
}

bool CreateFolderPath(QString& path, bool create)
{
    // The caller's own string is normalised, so the caller holds exactly the path that was tested.
    path.replace(u'\\', u'/');
    path = AddBackslash(path);
    if (FolderExists(path))
        return true;
    if (!create)
        return false;
    // Recurses toward the root. A parent equal to the path (a root) or no parent at all ends the
    // climb with failure, because that folder was already not found above.
    QString parent = GetParentFolder(path);
    if (parent == path || parent.isEmpty())
        return false;
    if (!CreateFolderPath(parent, true) || !FolderExists(parent))
        return false;
    // The result of mkdir is not used; the final FolderExists decides, so a folder made meanwhile
    // by another process still counts as success.
    QDir().mkdir(path);
    return FolderExists(path);
}

bool DeleteFile(const QString& path)
{
    if (FileExists(path))
        QFile::remove(path);
    // The outcome is read back instead of taken from remove(), so an already missing file is
    // success and a failed removal shows as false.
    return !FileExists(path);
}

bool CopyFileOverwrite(const QString& source, const QString& destination, bool showMessages)
{
    if (!FileExists(source)) {
        if (showMessages)
            MsgBox(GetLangString(2469, "Source File does not exist"), vbOKOnly | vbInformation);
        return false;
    }
    // The destination is removed first and its absence checked, so a destination that cannot be
    // deleted stops the copy before anything is read.
    DeleteFile(destination);
    if (FileExists(destination)) {
        if (showMessages)
            MsgBox(GetLangString(2468, "Source File was not removed before copy"), vbOKOnly | vbInformation);
        return false;
    }
    // The source is read from what its open checked (a pipe put in its place
    // would hold the toolkit's own copy's open for ever); the destination is
    // written whole or not at all, with the source's permissions as before.
    QFile in;
    FileOpenFault fault;
    if (!OpenRegularFile(in, source, fault))
        return false;
    clsSaveFile out(destination);
    if (!out.Open())
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        // An empty read before atEnd counts as a read failure; Cancel drops the partial output.
        if (chunk.isEmpty() || !out.Write(chunk)) {
            out.Cancel();
            return false;
        }
    }
    if (!out.Commit())
        return false;
    // The mode comes from the open source handle, the same file that was read, and only the
    // permission bits (0777) are copied, so set-id and sticky bits are dropped. A failing fstat or
    // chmod does not fail the copy.
    struct stat status {};
    if (::fstat(in.handle(), &status) == 0)
        ::chmod(QFile::encodeName(destination).constData(), status.st_mode & 0777);
    return FileExists(destination);
}

QString GetFileName(const QString& path)
{
    return path.mid(LastSeparator(path) + 1);
}

QString GetFileNameNoExt(const QString& path)
{
    const QString name = GetFileName(path);
    // The last dot decides: "a.tar.gz" gives "a.tar", and ".profile" gives "".
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 ? name.left(dot) : name;
}

QString GetFolderPath(const QString& path)
{
    return path.left(LastSeparator(path) + 1);
}

void GetExeFileInfo(qint64& size, QDateTime& created, QString& path)
{
    const QFileInfo info(QCoreApplication::applicationFilePath());
    size = info.size();
    QDateTime when = info.birthTime();
    // birthTime is invalid where the file system records none, hence the fallback to the last
    // change.
    if (!when.isValid())
        when = info.lastModified();
    created = when.toUTC();
    path = info.absoluteFilePath();
}

// ---------------------------------------------------------------------------
// Numbers as text

namespace {

QLocale UserLocale()
{
    // The default locale with grouping switched off, so 1234.5 becomes "1234.5" and never
    // "1,234.5".
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

QString DecimalPoint()
{
    // This is a QString and may be longer than one character, which is why FormatSigFigs compares
    // with startsWith rather than with a single QChar.
    return QLocale().decimalPoint();
}

// The shortest digits (at most maxDigits significant) that read back as the same
// value in the given precision, written in fixed form with the locale's decimal
// point, or with an exponent for very small or large magnitudes. The digits come
// from std::to_chars/from_chars, which never look at the C library's locale; the
// user's separator goes in once, here.
template <class Real>
QString ShortestText(Real value, int maxDigits)
{
    // Infinities and NaN take the locale's own spelling.
    if (!std::isfinite(value))
        return UserLocale().toString(static_cast<double>(value));
    // Negative zero compares equal to zero, so it also comes out as "0" without a sign.
    if (value == 0)
        return QStringLiteral("0");
    char buffer[64];
    const double wide = static_cast<double>(value);
    const auto scientific = [&](int digits) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, wide, std::chars_format::scientific,
                                          digits - 1);
        return std::string_view(buffer, static_cast<size_t>(result.ptr - buffer));
    };
    std::string_view text;
    // Tries 1, 2, … significant digits until the text parses back to the identical value in Real's
    // own precision; if none up to maxDigits does, the maxDigits rendering stays. For 0.1 as a
    // double the first round, "1e-01", already reads back.
    for (int d = 1; d <= maxDigits; ++d) {
        text = scientific(d);
        Real back = 0;
        const auto read = std::from_chars(text.data(), text.data() + text.size(), back);
        if (read.ec == std::errc() && back == value)
            break;
    }
    // text: [-]d[.ddd]e[+-]xx, with the digits of the last round tried
    const bool negative = text.front() == '-';
    const size_t ePos = text.find('e');
    std::string mantissa;
    for (size_t i = negative ? 1 : 0; i < ePos; ++i) {
        if (text[i] != '.')
            mantissa += text[i];
    }
    // At least one digit is kept, so a lone "0" survives.
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();
    int exponent = 0;
    // from_chars does not accept a leading "+", so the sign after "e" is skipped by hand; a "-" is
    // left for it to parse.
    std::from_chars(text.data() + ePos + (text[ePos + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    const QString digits = QString::fromLatin1(mantissa.data(), static_cast<qsizetype>(mantissa.size()));
    const QString point = DecimalPoint();

    QString out;
    // Scientific form is used below 1e-5 or once the integer part would need maxDigits or more
    // digits: 1.5e-7 gives "1.5E-07", and 1e20 with 15 digits gives "1E+20".
    if (exponent < -5 || exponent >= maxDigits) {
        out = digits.left(1);
        if (digits.size() > 1)
            out += point + digits.mid(1);
        out += (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+"))
               + QString::number(std::abs(exponent)).rightJustified(2, u'0');
    } else if (exponent >= 0) {
        // Integer digits are padded with zeros: digits "12" at exponent 5 give "120000"; digits
        // "12345" at exponent 3 give "1234" and then ".5".
        out = digits.left(exponent + 1).leftJustified(exponent + 1, u'0');
        if (digits.size() > exponent + 1)
            out += point + digits.mid(exponent + 1);
    } else {
        // Zeros are inserted after the point: digits "25" at exponent -3 give "0.0025".
        out = QStringLiteral("0") + point + QString(-exponent - 1, u'0') + digits;
    }
    return negative ? QStringLiteral("-") + out : out;
}

} // namespace

namespace {

QString FixedDecimalsText(const QLocale& locale, double value, qint32 decimals)
{
    // A negative count of decimals is treated as 0.
    if (decimals < 0)
        decimals = 0;
    QString text = locale.toString(value, 'f', decimals);
    // A value that rounds to zero shows no sign: "-0.00" in a table would look
    // like a wrong result, so the "-" goes.
    if (text.startsWith(u'-')) {
        // Only digits are inspected, so the locale's point and any group separators do not matter:
        // "-0.00" for -0.001 at 2 decimals becomes "0.00", while "-0.01" keeps its sign.
        bool allZero = true;
        for (qsizetype i = 1; i < text.size(); ++i) {
            if (text[i].isDigit() && text[i] != u'0')
                allZero = false;
        }
        if (allZero)
            text.remove(0, 1);
    }
    return text;
}

} // namespace

QString FormatWithDecimals(double value, qint32 decimals)
{
    return FixedDecimalsText(UserLocale(), value, decimals);
}

QString FormatWithDecimalsGrouped(double value, qint32 decimals)
{
    // The locale as the user has it: its own choice whether to group digits.
    return FixedDecimalsText(QLocale(), value, decimals);
}

QString DoubleToText(double value)
{
    return ShortestText<double>(value, 15);
}

QString SingleToText(float value)
{
    return ShortestText<float>(value, 7);
}

double SingleToShortestDouble(float value)
{
    if (!std::isfinite(value))
        return static_cast<double>(value);
    char text[32];
    // to_chars of a float writes the shortest digits that read back as that float; parsing them as
    // a double gives the double nearest that decimal. If parsing fails, the widened value set
    // above stays.
    const auto written = std::to_chars(text, text + sizeof text, value);
    double result = static_cast<double>(value);
    std::from_chars(text, written.ptr, result);
    return result;
}

bool TextToDouble(const QString& text, double& value)
{
    // value is left untouched when the text does not read as a number.
    bool ok = false;
    const double v = QLocale().toDouble(text.trimmed(), &ok);
    if (ok)
        value = v;
    return ok;
}

bool HoldsNumber(const QVariant& value)
{
    // Only the listed integer and floating types count; Bool, Char and every text type do not.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool IsNumericValue(const QVariant& value)
{
    if (HoldsNumber(value))
        return true;
    double v = 0;
    // Only a QString is tried as text; other types that are not numbers give false.
    return value.typeId() == QMetaType::QString && TextToDouble(value.toString(), v);
}


qint32 FormatSignificantFigures(const QString& format)
{
    // "3SF" gives 3; "7SF", "3sf" and "03SF" give 0.
    if (format.size() != 3 || format[1] != u'S' || format[2] != u'F')
        return 0;
    const char16_t digit = format[0].unicode();
    return digit >= u'1' && digit <= u'6' ? digit - u'0' : 0;
}

qint32 FormatPatternDecimals(const QString& format)
{
    // "0" gives 0 and "0.00" gives 2, while "0." and "0.0#" give -1.
    if (format == QLatin1String("0"))
        return 0;
    if (format.size() < 3 || !format.startsWith(QLatin1String("0.")))
        return -1;
    for (qsizetype i = 2; i < format.size(); ++i) {
        if (format[i] != u'0')
            return -1;
    }
    return static_cast<qint32>(format.size() - 2);
}

double Log10(double x)
{
    // The negated test also rejects NaN, which would pass a plain x <= 0 check.
    if (!(x > 0) || std::isinf(x))
        throw std::domain_error("Log10: argument must be a positive finite number");
    return std::log10(x);
}

QString JoinTitleAndUnits(const QString& title, const QString& units)
{
    return TitleWithUnits(title, units);
}

QString FormatAutoDecimals(float value, const QString& units)
{
    // For example 0.05 gives "0.0500", 5 gives "5.00", and 100 and above get no decimals, so 250
    // gives "250".
    const float a = std::fabs(value);
    qint32 decimals = 0;
    if (a == 0.0f)
        decimals = 0;
    else if (a < 0.1f)
        decimals = 4;
    else if (a < 1.0f)
        decimals = 3;
    else if (a < 10.0f)
        decimals = 2;
    else if (a < 100.0f)
        decimals = 1;
    const QString text = a == 0.0f ? QStringLiteral("0") : FormatWithDecimals(value, decimals);
    return units.isEmpty() ? text : text + u' ' + units;
}

QString FormatSigFigs(float value, qint32 figures, const QString& units)
{
    const qint32 n = figures;
    QString s;
    if (value == 0.0f) {
        s = QStringLiteral("0");
    } else {
        // Magnitudes from 10 × figures up go to FormatAutoDecimals, as do infinities and NaN: with
        // 3 figures, 40 gives "40.0".
        if (std::fabs(static_cast<double>(value)) >= 10.0 * n || !std::isfinite(value))
            return FormatAutoDecimals(value, units);
        const double sign = value < 0 ? -1.0 : 1.0;
        // e is the power of ten of the leading digit and p the shift that puts n digits before the
        // point. For 0.01234 with 3 figures, e = -2, p = 4 and r = 123.
        const int e = static_cast<int>(std::floor(Log10(std::fabs(static_cast<double>(value)))));
        const int p = n - 1 - e;
        const double r = std::nearbyint(static_cast<double>(value) * std::pow(10.0, p));
        double number = 0;
        // Each step goes through text and back, so the next step starts from the shortest decimal
        // rather than from binary residue: 123 × 10^-4 reads as 0.0123. Any text that fails to
        // read back falls back to FormatAutoDecimals.
        s = DoubleToText(r);
        if (!TextToDouble(s, number))
            return FormatAutoDecimals(value, units);
        s = DoubleToText(number * std::pow(10.0, -p));
        if (!TextToDouble(s, number))
            return FormatAutoDecimals(value, units);
        // number × sign is the magnitude; the sign is put back as text at the end.
        s = DoubleToText(number * sign);
        if (!TextToDouble(s, number))
            return FormatAutoDecimals(value, units);

        const QString point = DecimalPoint();
        // Whole numbers shorter than n characters get decimals up to n: with 3 figures, 5 becomes
        // "5.00" and 25 becomes "25.0".
        if (!s.contains(point) && s.size() < n)
            s = FormatWithDecimals(number, n - static_cast<qint32>(s.size()));
        // For 0.5 with 3 figures, "0.5" grows to "0.50" and then "0.500", whose last three
        // characters "500" start with a significant digit. The guard caps the loop at n + 2 added
        // zeros.
        if (std::fabs(number) < 1 && n > 1) {
            // Pad with zeros until the last n characters start with a significant digit.
            for (qint32 guard = 0; guard < n + 2; ++guard) {
                const QChar first = s.right(n).at(0);
                if (first != u'0' && !point.startsWith(first))
                    break;
                s += u'0';
            }
        }
        if (sign < 0)
            s = QStringLiteral("-") + s;
    }
    return units.isEmpty() ? s : JoinTitleAndUnits(s, units);
}

QVariant FormatNumberSmart(const QVariant& value, qint32 figures)
{
    double v = 0;
    // A text is tried only with TextToDouble, so a QString never reaches IsNumericValue and is not
    // parsed a second time.
    if (value.typeId() == QMetaType::QString) {
        // A text is read once: what reads as a number is one.
        if (!TextToDouble(value.toString(), v))
            return value;
    } else if (IsNumericValue(value)) {
        v = value.toDouble();
    } else {
        return value;
    }
    // Zero comes back as the integer 0, not as text, and this also keeps 0 away from Log10 below.
    if (v == 0)
        return QVariant(qint32(0));
    if (!std::isfinite(v))
        return value;
    const int e = static_cast<int>(std::floor(Log10(std::fabs(v))));
    // Gives enough decimals for the requested significant figures, and none once the integer part
    // already has them: 0.01234 with 3 figures has e = -2, gets 4 decimals and gives "0.0123";
    // 1234 gets 0 and gives "1234".
    const qint32 decimals = e < figures - 1 ? figures - 1 - e : 0;
    return QVariant(FormatWithDecimals(v, decimals));
}

// ---------------------------------------------------------------------------
// Texts

QString SplitAtFirst(QString& text, const QString& delimiter)
{
    // Empty text skips the search and returns "", leaving the text "".
    const qsizetype i = text.isEmpty() ? -1 : text.indexOf(delimiter, 0, Qt::CaseSensitive);
    if (i < 0) {
        QString whole = text;
        text.clear();
        return whole;
    }
    const QString before = text.left(i);
    text = text.mid(i + 1);
    return before;
}

QString PopQuotedToken(QString& line)
{
    QString field;
    bool inQuotes = false;
    // A line that is only one double-quote character does not count as quoted.
    const bool quoted = line.size() > 1 && line.front() == u'"';
    bool endedAtComma = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Quotes stay in the field while scanning; in a quoted line each one toggles the state, so
        // a doubled "" closes and reopens, and a comma inside stays in the field: "a,b",c gives
        // a,b and leaves c.
        if (c == u'"') {
            if (quoted)
                inQuotes = !inQuotes;
            field += c;
        } else if (c == u',' && !inQuotes) {
            line = line.mid(i + 1);
            endedAtComma = true;
            break;
        } else {
            field += c;
        }
    }
    // The last field has no comma after it, so the line becomes empty.
    if (!endedAtComma)
        line.clear();
    // One opening and one closing quote are removed, then doubled quotes collapse: "a""b" gives
    // a"b.
    if (field.size() > 1 && field.front() == u'"') {
        field.remove(0, 1);
        if (field.size() > 1 && field.back() == u'"')
            field.chop(1);
    }
    field.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return field;
}

QString AppendWithSeparator(const QString& text, const QString& addition, const QString& separator)
{
    if (addition.isEmpty())
        return text;
    if (text.isEmpty())
        return addition;
    return text + separator + addition;
}

QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

QString StripQuotes(const QString& text)
{
    QString s = text;
    // Repeats until a round changes nothing; each round that changes the text shortens it, so the
    // loop ends. The text  ""x""  with blanks around it gives x after two changing rounds.
    for (;;) {
        const QString before = s;
        // Blanks only: tabs and other white space stay.
        qsizetype start = 0;
        qsizetype end = s.size();
        while (start < end && s[start] == u' ')
            ++start;
        while (end > start && s[end - 1] == u' ')
            --end;
        s = s.mid(start, end - start);
        if (s.startsWith(u'"'))
            s.remove(0, 1);
        if (s.endsWith(u'"'))
            s.chop(1);
        if (s == before)
            return s;
    }
}

} // namespace sorvala
