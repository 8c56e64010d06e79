/*
 * Reads the front of a binary data file into a DataFileFront and writes it back.
 * IO_ImportFileHeader checks the magic, turns the preamble's version number into a version code,
 * reads the header in one of three layouts (1.0, 1.1 to 1.6, 1.7 onward) and converts it to the
 * current one, then reads the vessel and blade records, each behind its section id, and cleans the
 * header texts. FileFrontBytes writes such a front in the current layout. Text fields are held
 * padded to fixed widths through PadText, which lets empty fields of one width share a single
 * blank string.
 */
#include "datafile/modDataFileFormat.h"
#include "foundation/modGeneral.h"

#include "datafile/clsBinWriter.h"
#include "foundation/MlStringModule.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <vector>

namespace sorvala {
namespace {

// Eight bytes, matching kMagicSize; the literal's terminating NUL is not part of the magic.
constexpr char kMagic[] = "TZ_BIN\r\n";
constexpr qint64 kMagicSize = 8;

// Version numbers in the order of their codes 13 to 31.
constexpr float kVersionNumbers[] = {1.0F, 1.1F, 1.2F, 1.3F, 1.4F, 1.5F, 1.6F, 1.7F, 1.8F, 1.9F,
                                     2.0F, 2.1F, 2.2F, 2.3F, 3.0F, 3.1F, 3.2F, 3.3F, 3.4F};

bool ValidCode(qint32 code)
{
    return code >= kFirstVersionCode && code <= kLastVersionCode;
}

QString UnknownVersionMessage(const QString& versionText)
{
    return GetLangString(2088, QStringLiteral("Unable to handle file version")) + QStringLiteral(": ")
           + versionText;
}

bool AllBlankBytes(const clsBinCursor& c, qint64 offset, qint64 n)
{
    // The bound is written as offset > Size - n so that offset + n is never formed; an empty or
    // out-of-buffer range gives false, and Fixed then reads the field through CharsAt instead.
    if (n <= 0 || offset < 0 || offset > c.Size() - n)
        return false;
    const char* bytes = c.Bytes().constData() + offset;
    return std::all_of(bytes, bytes + n, [](char b) { return b == ' '; });
}

QString Fixed(const clsBinCursor& c, qint64 offset, qint64 n, qint32 width)
{
    // A field of blanks alone is the shared blank text of its width: no copy is
    // made only to be thrown away.
    if (n <= width && AllBlankBytes(c, offset, n))
        return PadText(QString(), width);
    return PadText(c.CharsAt(offset, n), width);
}

// Splits the comma list of test-variable values of a version-1.0 header: double
// quotes group an item that holds commas, and a doubled quote inside them stands
// for one quote. Returns up to `maxItems` items.
QStringList SplitTestVariableList(const QString& list, int maxItems)
{
    QStringList items;
    QString rest = list;
    // Example: ` "a,b",c` gives "a,b" and "c"; the leading blank is skipped only for the quote
    // test, so an unquoted item keeps its leading blanks, and an unclosed quote takes the rest of
    // the list. A trailing comma gives no empty last item, while "a,,b" gives an empty middle one.
    while (items.size() < maxItems && !rest.isEmpty()) {
        QString item;
        qsizetype i = 0;
        while (i < rest.size() && rest[i] == QLatin1Char(' '))
            ++i;
        if (i < rest.size() && rest[i] == QLatin1Char('"')) {
            ++i;
            while (i < rest.size()) {
                if (rest[i] == QLatin1Char('"')) {
                    if (i + 1 < rest.size() && rest[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += rest[i++];
            }
            // Whatever stands between the closing quote and the next comma is dropped.
            const qsizetype comma = rest.indexOf(QLatin1Char(','), i);
            rest = comma < 0 ? QString() : rest.mid(comma + 1);
        } else {
            const qsizetype comma = rest.indexOf(QLatin1Char(','));
            item = comma < 0 ? rest : rest.left(comma);
            rest = comma < 0 ? QString() : rest.mid(comma + 1);
        }
        items.append(item);
    }
    return items;
}

void ReadCurrentHeader(const clsBinCursor& c, qint64 b, DataFileHeader& h)
{
    namespace W = DataFileWidth;
    // Offsets count from b, the header's start: a Long takes 4 bytes, an Integer 2, a Single 4 and
    // a date 8, and the layout ends with Spare at 1842 + 162 = 2004, the header size
    // FileHeaderSize gives for every code above 13.
    h.InstrumentSerial = c.LongAt(b + 0);
    h.DateTime = c.DateAt(b + 4);
    h.UserName = Fixed(c, b + 12, 32, W::UserName);
    h.TestNumber = c.LongAt(b + 44);
    h.Material = Fixed(c, b + 48, 64, W::Material);
    h.DSCount = c.LongAt(b + 112);
    h.ProgramNameFull = Fixed(c, b + 116, 256, W::ProgramNameFull);
    h.OriginalDFNameFull = Fixed(c, b + 372, 256, W::OriginalDFNameFull);
    h.Notes = Fixed(c, b + 628, 512, W::Notes);
    for (size_t i = 0; i < kUserVariableSlots; ++i) {
        const auto k = static_cast<qint64>(i);
        // The name, units and value blocks are 192, 96 and 192 bytes long, room for six slots of
        // 32, 16 and 32 bytes.
        h.UserVarName[i] = Fixed(c, b + 1140 + 32 * k, 32, W::UserVarName);
        h.UserVarUnits[i] = Fixed(c, b + 1332 + 16 * k, 16, W::UserVarUnits);
        h.UserVarValue[i] = Fixed(c, b + 1428 + 32 * k, 32, W::UserVarValue);
    }
    h.InitialMass = c.SingleAt(b + 1620);
    h.SplitMass = c.SingleAt(b + 1624);
    h.LastSysTorqueCal = c.DateAt(b + 1628);
    h.LastSysForceCal = c.DateAt(b + 1636);
    h.LastSysHeightCal = c.DateAt(b + 1644);
    h.LastSysSpeedCal = c.DateAt(b + 1652);
    h.LastAuditTorqueCal = c.DateAt(b + 1660);
    h.LastAuditForceCal = c.DateAt(b + 1668);
    h.LastAuditHeightCal = c.DateAt(b + 1676);
    h.OriginalProgramTypeID = c.LongAt(b + 1684);
    h.TZVersionMajor = c.IntegerAt(b + 1688);
    h.TZVersionMinor = c.IntegerAt(b + 1690);
    h.TZVersionRevision = c.IntegerAt(b + 1692);
    h.TZCompileDate = c.DateAt(b + 1694);
    h.TZSize = c.LongAt(b + 1702);
    h.HasAirData = c.IntegerAt(b + 1706);
    h.HasPressureData = c.IntegerAt(b + 1708);
    // After the 44 preamble bytes (8 magic, 32 not interpreted, a Single version number), header
    // offset 1710 is file offset 1754.
    h.NotInterpreted1754 = c.BytesAt(b + 1710, 8);
    h.Batch = Fixed(c, b + 1718, 32, W::Batch);
    h.LogRef = Fixed(c, b + 1750, 32, W::LogRef);
    for (size_t i = 0; i < 3; ++i)
        h.NotInterpretedDates[i] = c.DateAt(b + 1782 + 8 * static_cast<qint64>(i));
    h.ACUSerialNumber = c.LongAt(b + 1806);
    h.MemTotalMB = c.LongAt(b + 1810);
    h.MemAvailableMB = c.LongAt(b + 1814);
    h.MemVirtTotalMB = c.LongAt(b + 1818);
    h.MemVirtAvailableMB = c.LongAt(b + 1822);
    h.BetaTag = Fixed(c, b + 1826, 4, W::BetaTag);
    h.WindowsRunningTime = c.LongAt(b + 1830);
    h.TestProgramUID = c.LongAt(b + 1834);
    h.TestProgramRevisionID = c.LongAt(b + 1838);
    h.Spare = Fixed(c, b + 1842, 162, W::HeaderSpare);
}

void NameBatchAndLogRef(DataFileHeader& h, const QString& batch, const QString& logRef)
{
    namespace W = DataFileWidth;
    // Slots 0 and 1 carry batch and log reference under the exact names TakeUserVariable later
    // looks for, so older files end with Batch and LogRef filled like current ones.
    h.UserVarName[0] = PadText(QStringLiteral("Batch Code"), W::UserVarName);
    h.UserVarUnits[0] = PadText(QString(), W::UserVarUnits);
    h.UserVarValue[0] = PadText(batch, W::UserVarValue);
    h.UserVarName[1] = PadText(QStringLiteral("Log Ref"), W::UserVarName);
    h.UserVarUnits[1] = PadText(QString(), W::UserVarUnits);
    h.UserVarValue[1] = PadText(logRef, W::UserVarValue);
}

void ReadVersion11Header(const clsBinCursor& c, qint64 b, DataFileHeader& h)
{
    namespace W = DataFileWidth;
    // The header is reset first so every field this older layout lacks keeps its default.
    h = DataFileHeader();
    h.InstrumentSerial = c.LongAt(b + 0);
    h.DateTime = c.DateAt(b + 4);
    h.UserName = Fixed(c, b + 12, 32, W::UserName);
    h.TestNumber = c.LongAt(b + 44);
    h.Material = Fixed(c, b + 48, 64, W::Material);
    // The log reference is 64 bytes in this layout and is cut to the user-variable value width.
    NameBatchAndLogRef(h, c.CharsAt(b + 112, 32), c.CharsAt(b + 144, 64).left(W::UserVarValue));
    h.DSCount = c.LongAt(b + 208);
    h.ProgramNameFull = Fixed(c, b + 212, 256, W::ProgramNameFull);
    h.OriginalDFNameFull = Fixed(c, b + 468, 256, W::OriginalDFNameFull);
    h.Notes = Fixed(c, b + 724, 512, W::Notes);
    for (size_t i = 0; i < 4; ++i) {
        const auto k = static_cast<qint64>(i);
        // Four test variables go to slots 2 to 5 with 16-byte names and values and empty units.
        h.UserVarName[i + 2] = PadText(c.CharsAt(b + 1236 + 16 * k, 16), W::UserVarName);
        h.UserVarUnits[i + 2] = PadText(QString(), W::UserVarUnits);
        h.UserVarValue[i + 2] = PadText(c.CharsAt(b + 1492 + 16 * k, 16), W::UserVarValue);
    }
    h.ACUSerialNumber = -1; // no air control unit before version 3.0
}

void ReadVersion10Header(const clsBinCursor& c, qint64 b, DataFileHeader& h)
{
    namespace W = DataFileWidth;
    h = DataFileHeader();
    h.InstrumentSerial = -1;
    h.DateTime = c.DateAt(b + 0);
    h.UserName = Fixed(c, b + 8, 32, W::UserName);
    h.Material = Fixed(c, b + 40, 32, W::Material);
    NameBatchAndLogRef(h, c.CharsAt(b + 72, 32), c.CharsAt(b + 104, 32));
    h.ProgramNameFull = Fixed(c, b + 144, 32, W::ProgramNameFull);
    // Only values are stored; each present one is named "Test Variable n", so a list of two values
    // fills slots 2 and 3 and leaves 4 and 5 blank.
    const QStringList values = SplitTestVariableList(TrimBlanks(c.CharsAt(b + 208, 128)), 4);
    for (size_t i = 0; i < 4; ++i) {
        const bool present = static_cast<qsizetype>(i) < values.size();
        h.UserVarName[i + 2] = PadText(
            present ? QStringLiteral("Test Variable ") + QString::number(i + 1) : QString(), W::UserVarName);
        h.UserVarUnits[i + 2] = PadText(QString(), W::UserVarUnits);
        h.UserVarValue[i + 2] = PadText(present ? values[static_cast<qsizetype>(i)] : QString(),
                                        W::UserVarValue);
    }
    h.TestNumber = c.LongAt(b + 336);
    // The test number doubles as the original file name text: 57 becomes "57" padded to width.
    h.OriginalDFNameFull = PadText(QString::number(h.TestNumber), W::OriginalDFNameFull);
    h.Notes = Fixed(c, b + 340, 512, W::Notes);
    h.DSCount = c.LongAt(b + 852);
    // Spare ends at 856 + 124 = 980, the header size of code 13.
    h.Spare = Fixed(c, b + 856, 124, W::HeaderSpare);
    h.ACUSerialNumber = -1;
}

// Moves the first user variable named exactly `name` into `field`; true when found.
bool TakeUserVariable(DataFileHeader& h, const QString& name, QString& field, qint32 width)
{
    for (qint32 i = 0; i < kUserVariableSlots; ++i) {
        const auto k = static_cast<size_t>(i);
        // Names are compared trimmed and case-sensitively; only the first match is taken, and its
        // trimmed value is padded to the target width before the slot goes to
        // DFUserVariable_Remove.
        if (TrimBlanks(h.UserVarName[k]) == name) {
            field = PadText(TrimBlanks(h.UserVarValue[k]), width);
            h.DFUserVariable_Remove(i);
            return true;
        }
    }
    return false;
}

// The same as field = PadText(CleanString(field), width), with at most one
// allocation: the cleaned text is found as a view of the field, and a field that
// is already its own cleaned form (at its width, no leading blank, no NUL) is
// left as it is. Thousands of headers are cleaned when a folder is read, and the
// throw-away copies left the allocator slower for every later request.
void CleanField(QString& field, qint32 width)
{
    QStringView cleaned(field);
    qsizetype first = 0;
    qsizetype last = cleaned.size();
    while (first < last && cleaned[first] == QLatin1Char(' '))
        ++first;
    while (last > first && cleaned[last - 1] == QLatin1Char(' '))
        --last;
    cleaned = cleaned.sliced(first, last - first);
    const qsizetype nul = cleaned.indexOf(QChar(0));
    if (nul >= 0)
        cleaned.truncate(nul);
    // Here and in the padded branch below, the new text is built from the view before field is
    // assigned, because cleaned still points into field's characters.
    if (cleaned.size() >= width) {
        field = PadText(cleaned.toString(), width);
        return;
    }
    if (cleaned.isEmpty()) {
        field = PadText(QString(), width);
        return;
    }
    // At width 6, "abc   " passes all three tests and is left as it is, while "  abc" has first 2
    // and is rebuilt as "abc   ".
    if (first == 0 && nul < 0 && field.size() == width)
        return;
    QString padded;
    padded.reserve(width);
    padded.append(cleaned);
    padded.resize(width, QLatin1Char(' '));
    field = std::move(padded);
}

void CleanHeaderTexts(DataFileHeader& h)
{
    namespace W = DataFileWidth;
    CleanField(h.UserName, W::UserName);
    CleanField(h.Material, W::Material);
    CleanField(h.ProgramNameFull, W::ProgramNameFull);
    CleanField(h.OriginalDFNameFull, W::OriginalDFNameFull);
    CleanField(h.Notes, W::Notes);
    for (size_t i = 0; i < kUserVariableSlots; ++i) {
        CleanField(h.UserVarName[i], W::UserVarName);
        CleanField(h.UserVarUnits[i], W::UserVarUnits);
        CleanField(h.UserVarValue[i], W::UserVarValue);
    }
    CleanField(h.Batch, W::Batch);
    CleanField(h.LogRef, W::LogRef);
    CleanField(h.BetaTag, W::BetaTag);
    // Spare is only padded, not trimmed or cut at a NUL, so its content is kept apart from its
    // width.
    h.Spare = PadText(h.Spare, W::HeaderSpare);
}

} // namespace

QString BinSectionIDName(qint32 id)
{
    switch (id) {
    case kSecFileCheckSum: return QStringLiteral("File Check Sum ID");
    case kSecDataSet: return QStringLiteral("DataSet Section ID");
    case kSecVessel: return QStringLiteral("Vessel Section ID");
    case kSecBlade: return QStringLiteral("Blade Section ID");
    case kSecTestEvent: return QStringLiteral("Test Event ID");
    case kSecAnalysisMacro: return QStringLiteral("Analysis Macro ID");
    case kSecEndOfFile: return QStringLiteral("End of File ID");
    case kSecAuditCalibration: return QStringLiteral("Audit Calibration ID");
    case kSecTestInformation: return QStringLiteral("Test Information ID");
    case kSecTestProgram: return QStringLiteral("Test Program ID");
    case kSecDebugVariable: return QStringLiteral("Debug Variable");
    case kSecIniString: return QStringLiteral("INI String ID");
    case kSecAIBInfo: return QStringLiteral("AIB Info ID");
    case kSecACUInfo: return QStringLiteral("ACU Info ID");
    // The modification section has an empty name; ids not listed give "Unknown".
    case kSecModification: return QString();
    default: return QStringLiteral("Unknown");
    }
}

qint32 VersionCodeFromNumber(float versionNumber)
{
    // Codes follow the table order: 1.0F is 13, 1.7F is 20, 3.0F is 27, 3.4F is 31. The comparison
    // is exact, so any other number, such as 2.4F, gives 0.
    qint32 code = kFirstVersionCode;
    for (float known : kVersionNumbers) {
        if (versionNumber == known)
            return code;
        ++code;
    }
    return 0;
}

QString VersionNumberText(float versionNumber)
{
    char buffer[64];
    // Without a format, std::to_chars writes the shortest text that reads back as the same float,
    // e.g. 2.4F as "2.4"; an exponent is upper-cased ("1e+20" to "1E+20") and the point becomes
    // the default locale's decimal separator.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, versionNumber);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (text.contains(QLatin1Char('e')))
        text = text.toUpper();
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

qint64 FileHeaderSize(qint32 versionCode)
{
    if (!ValidCode(versionCode))
        return 0;
    // Code 13 (1.0) has the 980-byte header; every later code occupies 2004 bytes, the 1.1 reader
    // using only offsets inside it.
    return versionCode == 13 ? 980 : 2004;
}

qint64 VesselRecordSize(qint32 versionCode)
{
    if (!ValidCode(versionCode))
        return 0;
    // 64 bytes up to 1.2, 192 up to 1.7, then 382: the ends of the three layouts IO_ImportVessel
    // reads.
    if (versionCode <= 15)
        return 64;
    return versionCode <= 20 ? 192 : 382;
}

qint64 BladeRecordSize(qint32 versionCode)
{
    if (!ValidCode(versionCode))
        return 0;
    // 64 bytes up to 1.3, 68 up to 1.7, then 260.
    if (versionCode <= 16)
        return 64;
    return versionCode <= 20 ? 68 : 260;
}

QString CleanString(const QString& text)
{
    // Trimming comes before the cut, so blanks just before a NUL remain: "ab \0x" gives "ab ".
    QString cleaned = TrimBlanks(text);
    const qsizetype nul = cleaned.indexOf(QChar(0));
    if (nul >= 0)
        cleaned.truncate(nul);
    return cleaned;
}


namespace {

// One blank text per width, shared by every empty field of that width: most
// header texts of a file are empty, and a folder's worth of headers would
// otherwise keep thousands of identical blank copies. A field that is changed
// detaches from the shared one, so no holder sees another's change. Widths
// beyond those of the file's fields are not kept.
constexpr qint32 kSharedBlankWidth = 1024;

const QString& BlankText(qint32 width)
{
    // thread_local gives each thread its own list, so no locking is needed; only widths 1 to
    // kSharedBlankWidth arrive here, as PadText returns earlier for a width of 0 or less.
    thread_local std::vector<QString> blanks;
    const auto slot = static_cast<size_t>(width);
    // Growing to width + 1 makes slot width exist; a new slot stays empty until filled below.
    if (slot >= blanks.size())
        blanks.resize(slot + 1);
    QString& blank = blanks[slot];
    if (blank.size() != width)
        blank = QString(width, QLatin1Char(' '));
    return blank;
}

} // namespace

QString PadText(const QString& text, qint32 width)
{
    // Longer text is cut: "abcdef" at width 4 gives "abcd".
    if (text.size() >= width)
        return text.left(width);
    if (text.isEmpty() && width <= kSharedBlankWidth)
        return BlankText(width);
    // One allocation: every header text is padded, thousands of them when a
    // folder's headers are read.
    QString padded;
    padded.reserve(width);
    padded.append(text);
    padded.resize(width, QLatin1Char(' '));
    return padded;
}

QString TruncatedMessage(qint64 offset)
{
    // The offset follows in upper-case hex after " h": 2004 is shown as " h7D4".
    return GetLangString(kStrDataFileTruncated, QStringLiteral("Data file is truncated or damaged at"))
           + QStringLiteral(" h") + QString::number(offset, 16).toUpper();
}

bool IO_ImportVessel(clsBinCursor& c, qint32 versionCode, DataFileVessel& v, QString& message)
{
    namespace W = DataFileWidth;
    if (!ValidCode(versionCode)) {
        message = UnknownVersionMessage(QString::number(versionCode));
        return false;
    }
    const qint64 size = VesselRecordSize(versionCode);
    const qint64 b = c.Pos();
    // The whole record must be present before any field is read; fields are read at offsets from
    // b, and the cursor moves once, by the full record size, at the end.
    if (!c.Need(size)) {
        message = TruncatedMessage(b);
        return false;
    }
    v = DataFileVessel();
    if (versionCode <= 15) {
        // 1.0 to 1.2: no id; the second value is an Integer.
        v.VesselID = -1;
        v.Name = Fixed(c, b + 0, 32, W::VesselName);
        v.Diameter = c.SingleAt(b + 32);
        // The 2-byte Integer is widened to float so all three layouts fill one SecondValue field.
        v.SecondValue = static_cast<float>(c.IntegerAt(b + 36));
        v.Spare = PadText(QString(), W::VesselSpare);
    } else if (versionCode <= 20) {
        v.VesselID = c.LongAt(b + 0);
        // The name is 128 bytes in this layout and is cut to the name width.
        v.Name = PadText(c.CharsAt(b + 4, 128).left(W::VesselName), W::VesselName);
        v.Diameter = c.SingleAt(b + 132);
        v.SecondValue = c.SingleAt(b + 136);
        v.ThirdValue = c.BytesAt(b + 140, 4);
        v.Spare = Fixed(c, b + 172, 20, W::VesselSpare);
    } else {
        v.VesselID = c.LongAt(b + 0);
        v.Name = Fixed(c, b + 4, 64, W::VesselName);
        v.Diameter = c.SingleAt(b + 68);
        v.SecondValue = c.SingleAt(b + 72);
        v.ThirdValue = c.BytesAt(b + 76, 4);
        v.NotInterpreted80 = c.IntegerAt(b + 80);
        v.SplitHeight = c.SingleAt(b + 82);
        v.SplitVolume = c.SingleAt(b + 86);
        v.NotInterpreted90 = c.BytesAt(b + 90, 80);
        v.Spare = Fixed(c, b + 170, 212, W::VesselSpare);
    }
    c.Skip(size);
    return true;
}

bool IO_ImportBlade(clsBinCursor& c, qint32 versionCode, DataFileBlade& bl, QString& message)
{
    namespace W = DataFileWidth;
    if (!ValidCode(versionCode)) {
        message = UnknownVersionMessage(QString::number(versionCode));
        return false;
    }
    const qint64 size = BladeRecordSize(versionCode);
    const qint64 b = c.Pos();
    if (!c.Need(size)) {
        message = TruncatedMessage(b);
        return false;
    }
    bl = DataFileBlade();
    // Up to 1.7 the record has no id; from 1.4 (code 17) a third value follows the second.
    if (versionCode <= 20) {
        bl.BladeID = -1;
        bl.Name = Fixed(c, b + 0, 32, W::BladeName);
        bl.Diameter = c.SingleAt(b + 32);
        bl.SecondValue = c.BytesAt(b + 44, 4);
        if (versionCode <= 16) {
            bl.Spare = Fixed(c, b + 48, 16, W::BladeSpare);
        } else {
            bl.ThirdValue = c.BytesAt(b + 48, 4);
            bl.Spare = Fixed(c, b + 52, 16, W::BladeSpare);
        }
    } else {
        bl.BladeID = c.LongAt(b + 0);
        bl.Name = Fixed(c, b + 4, 64, W::BladeName);
        bl.Diameter = c.SingleAt(b + 68);
        bl.SecondValue = c.BytesAt(b + 72, 4);
        bl.ThirdValue = c.BytesAt(b + 76, 4);
        bl.Spare = Fixed(c, b + 80, 180, W::BladeSpare);
    }
    c.Skip(size);
    return true;
}

bool IO_ImportFileHeader(clsBinCursor& c, const QString& fileName, DataFileFront& front, QString& message)
{
    front.DFNameFull = fileName;

    // 1. Preamble. A file too short for the magic is only called truncated while what
    //    it holds is the start of the magic.
    const qint64 start = c.Pos();
    // Only as many bytes as the file holds are compared, so a 5-byte file holding "TZ_BI" passes
    // here and is then reported as truncated, while any other 5 bytes are reported as an
    // unrecognised format.
    const qint64 magicBytes = std::min<qint64>(kMagicSize, c.Remaining());
    if (c.BytesAt(start, magicBytes) != QByteArray(kMagic, magicBytes)) {
        message = GetLangString(2089, QStringLiteral("Unable to recognise file format"));
        return false;
    }
    if (!c.Need(kPreambleSize)) {
        message = TruncatedMessage(start);
        return false;
    }
    DataFilePreamble& p = front.Preamble;
    p.Magic = c.BytesAt(start, kMagicSize);
    p.NotInterpreted = c.BytesAt(start + 8, 32);
    p.VersionNumber = c.SingleAt(start + 40);
    c.Skip(kPreambleSize);

    // 2. Version code.
    p.DataFileVersion = VersionCodeFromNumber(p.VersionNumber);
    const qint32 code = p.DataFileVersion;
    if (code == 0) {
        message = UnknownVersionMessage(VersionNumberText(p.VersionNumber));
        return false;
    }

    // 3. Header in the layout of the code, converted to the current layout.
    const qint64 headerStart = c.Pos();
    if (!c.Need(FileHeaderSize(code))) {
        message = TruncatedMessage(headerStart);
        return false;
    }
    DataFileHeader& h = front.Header;
    // Codes 20 and up (1.7 onward) share the current layout, and fields added later are reset when
    // the file is older: those from 3.0 (code 27), the beta tag from 3.1 and the test program ids
    // from 3.4.
    if (code >= 20) {
        ReadCurrentHeader(c, headerStart, h);
        if (code < 27) {
            for (QDateTime& d : h.NotInterpretedDates)
                d = OleDateToDateTime(0.0);
            h.ACUSerialNumber = -1;
            h.MemTotalMB = 0;
            h.MemAvailableMB = 0;
            h.MemVirtTotalMB = 0;
            h.MemVirtAvailableMB = 0;
        }
        if (code < 28)
            h.BetaTag = PadText(QString(), DataFileWidth::BetaTag);
        if (code < 31) {
            h.TestProgramUID = 0;
            h.TestProgramRevisionID = 0;
        }
    } else if (code >= 14) {
        ReadVersion11Header(c, headerStart, h);
    } else {
        ReadVersion10Header(c, headerStart, h);
    }
    // The readers use fixed offsets from headerStart, so the cursor moves past the whole header
    // only afterwards.
    c.Skip(FileHeaderSize(code));

    // 4. Batch and log reference carried as user variables.
    h.BatchFromUserVar = TakeUserVariable(h, QStringLiteral("Batch Code"), h.Batch, DataFileWidth::Batch);
    h.LogRefFromUserVar = TakeUserVariable(h, QStringLiteral("Log Ref"), h.LogRef, DataFileWidth::LogRef);

    // 5. Vessel.
    qint32 id = 0;
    // Each section is a 4-byte Long id followed by its record; a missing id is reported as
    // truncation, a wrong one as a plain failure.
    if (!c.Need(4)) {
        message = GetLangString(2090, QStringLiteral("Unable to import vessel information")) + QStringLiteral(" -> ")
                  + TruncatedMessage(c.Pos());
        return false;
    }
    c.ReadLong(id);
    if (id != kSecVessel) {
        message = GetLangString(2090, QStringLiteral("Unable to import vessel information"));
        return false;
    }
    QString inner;
    if (!IO_ImportVessel(c, code, front.Vessel, inner)) {
        message = QStringLiteral("Unable to import Vessel: ") + inner;
        return false;
    }

    // 6. Blade.
    if (!c.Need(4)) {
        message = GetLangString(2091, QStringLiteral("Unable to import blade information")) + QStringLiteral(" -> ")
                  + TruncatedMessage(c.Pos());
        return false;
    }
    c.ReadLong(id);
    if (id != kSecBlade) {
        message = GetLangString(2091, QStringLiteral("Unable to import blade information"));
        return false;
    }
    if (!IO_ImportBlade(c, code, front.Blade, inner)) {
        message = QStringLiteral("Unable to import Blade: ") + inner;
        return false;
    }

    // 7. Header texts cleaned.
    CleanHeaderTexts(h);
    // The data-set sections start right after the blade record.
    front.DataSetStart = c.Pos();
    return true;
}

QByteArray FileFrontBytes(const DataFileFront& front, const QByteArray& previous)
{
    namespace W = DataFileWidth;
    const clsBinCursor old(previous);
    clsBinWriter w;
    auto date = [&](const QDateTime& value) {
        const qint64 at = w.Size();
        // A date equal to the one stored at the same offset of previous is copied byte for byte,
        // so an unchanged date keeps its exact 8 bytes even where encoding it afresh would differ;
        // with an empty previous every date is encoded.
        if (at + 8 <= old.Size() && old.DateAt(at) == value)
            w.WriteBytes(old.BytesAt(at, 8), 8);
        else
            w.WriteDate(value);
    };

    const DataFilePreamble& p = front.Preamble;
    // The front is written in the current layout whatever layout it was read from, and the
    // preamble's version number is written as it stands.
    w.WriteBytes(p.Magic, kMagicSize);
    w.WriteBytes(p.NotInterpreted, 32);
    w.WriteSingle(p.VersionNumber);

    const DataFileHeader& h = front.Header;
    w.WriteLong(h.InstrumentSerial);
    date(h.DateTime);
    w.WriteChars(h.UserName, 32);
    w.WriteLong(h.TestNumber);
    w.WriteChars(h.Material, 64);
    w.WriteLong(h.DSCount);
    w.WriteChars(h.ProgramNameFull, 256);
    w.WriteChars(h.OriginalDFNameFull, 256);
    w.WriteChars(h.Notes, 512);
    for (const QString& name : h.UserVarName)
        w.WriteChars(name, W::UserVarName);
    for (const QString& units : h.UserVarUnits)
        w.WriteChars(units, W::UserVarUnits);
    for (const QString& value : h.UserVarValue)
        w.WriteChars(value, W::UserVarValue);
    w.WriteSingle(h.InitialMass);
    w.WriteSingle(h.SplitMass);
    date(h.LastSysTorqueCal);
    date(h.LastSysForceCal);
    date(h.LastSysHeightCal);
    date(h.LastSysSpeedCal);
    date(h.LastAuditTorqueCal);
    date(h.LastAuditForceCal);
    date(h.LastAuditHeightCal);
    w.WriteLong(h.OriginalProgramTypeID);
    w.WriteInteger(h.TZVersionMajor);
    w.WriteInteger(h.TZVersionMinor);
    w.WriteInteger(h.TZVersionRevision);
    date(h.TZCompileDate);
    w.WriteLong(h.TZSize);
    w.WriteInteger(h.HasAirData);
    w.WriteInteger(h.HasPressureData);
    w.WriteBytes(h.NotInterpreted1754, 8);
    w.WriteChars(h.Batch, W::Batch);
    w.WriteChars(h.LogRef, W::LogRef);
    for (const QDateTime& d : h.NotInterpretedDates)
        date(d);
    w.WriteLong(h.ACUSerialNumber);
    w.WriteLong(h.MemTotalMB);
    w.WriteLong(h.MemAvailableMB);
    w.WriteLong(h.MemVirtTotalMB);
    w.WriteLong(h.MemVirtAvailableMB);
    w.WriteChars(h.BetaTag, W::BetaTag);
    w.WriteLong(h.WindowsRunningTime);
    w.WriteLong(h.TestProgramUID);
    w.WriteLong(h.TestProgramRevisionID);
    w.WriteChars(h.Spare, W::HeaderSpare);

    const DataFileVessel& v = front.Vessel;
    w.WriteLong(kSecVessel);
    w.WriteLong(v.VesselID);
    w.WriteChars(v.Name, 64);
    w.WriteSingle(v.Diameter);
    w.WriteSingle(v.SecondValue);
    w.WriteBytes(v.ThirdValue, 4);
    w.WriteInteger(v.NotInterpreted80);
    w.WriteSingle(v.SplitHeight);
    w.WriteSingle(v.SplitVolume);
    w.WriteBytes(v.NotInterpreted90, 80);
    w.WriteChars(v.Spare, W::VesselSpare);

    const DataFileBlade& bl = front.Blade;
    w.WriteLong(kSecBlade);
    w.WriteLong(bl.BladeID);
    w.WriteChars(bl.Name, 64);
    w.WriteSingle(bl.Diameter);
    w.WriteBytes(bl.SecondValue, 4);
    w.WriteBytes(bl.ThirdValue, 4);
    w.WriteChars(bl.Spare, W::BladeSpare);
    return w.Bytes();
}

} // namespace sorvala
