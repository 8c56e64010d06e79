/*
 * Builds synthetic instrument data files byte by byte for tests. ByteWriter appends little-endian
 * integers, floats and fixed-width Windows-1252 text fields. DataFileBuilder holds a header,
 * vessel, blade, a list of data sets and a list of trailing parts, and Build lays them out in that
 * order, with a layout chosen by the version code. The tagged-section helpers only encode a record
 * and queue it as a trailing part with its id in front, so their bytes come after every data set
 * whatever the order of the Append calls. Build can also report each written part's label, offset
 * and size.
 */
#include "support/DataFileBuilder.h"

#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace sorvala::test {
namespace {

// Bytes of the version numbers 1.0 ... 3.4 as the instrument writes them.
constexpr quint32 kVersionBits[] = {
    0x3F800000, 0x3F8CCCCD, 0x3F99999A, 0x3FA66666, 0x3FB33333, 0x3FC00000, 0x3FCCCCCD, // 1.0-1.6
    0x3FD9999A, 0x3FE66666, 0x3FF33333,                                                 // 1.7-1.9
    0x40000000, 0x40066666, 0x400CCCCD, 0x40133333,                                     // 2.0-2.3
    0x40400000, 0x40466666, 0x404CCCCD, 0x40533333, 0x4059999A,                         // 3.0-3.4
};

// Windows-1252 bytes 0x80-0x9F and the characters they stand for.
constexpr struct { char16_t ch; unsigned char byte; } kHigh[] = {
    {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
    {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
    {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
    {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
    {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
    {0x0081, 0x81}, {0x008D, 0x8D}, {0x008F, 0x8F}, {0x0090, 0x90}, {0x009D, 0x9D},
};

} // namespace

// Characters below 0x80 and from 0xA0 to 0xFF become the byte of the same value, for example
// U+00E9 becomes 0xE9. Any other character is looked up in the 0x80–0x9F table, and if it is not
// there it becomes '?'. Iteration is by QChar, so a character outside the BMP becomes two '?'
// bytes, one per surrogate.
QByteArray ToWindows1252(const QString& text)
{
    QByteArray out;
    // One byte per QChar, so the reserved size is exactly the output length.
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(static_cast<char>(u));
            continue;
        }
        char byte = '?';
        for (const auto& h : kHigh) {
            if (h.ch == u) {
                byte = static_cast<char>(h.byte);
                break;
            }
        }
        out.append(byte);
    }
    return out;
}

// All integer and float writers emit little-endian bytes, whatever the host order.
void ByteWriter::Long(qint32 value)
{
    char b[4];
    qToLittleEndian(value, b);
    m_Data.append(b, 4);
}

void ByteWriter::Integer(qint16 value)
{
    char b[2];
    qToLittleEndian(value, b);
    m_Data.append(b, 2);
}

// The float's bit pattern is copied unchanged, so NaN payloads and negative zero survive into the
// file.
void ByteWriter::Single(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, 4);
    SingleBits(bits);
}

// Lets a caller write an exact bit pattern for a single, such as a version number taken from the
// table.
void ByteWriter::SingleBits(quint32 bits)
{
    char b[4];
    qToLittleEndian(bits, b);
    m_Data.append(b, 4);
}

void ByteWriter::Double(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, 8);
    char b[8];
    qToLittleEndian(bits, b);
    m_Data.append(b, 8);
}

// Always writes exactly size bytes: longer input is cut to size and shorter input is padded with
// NUL. For example, "AB" with size 4 gives 41 42 00 00.
void ByteWriter::Bytes(const QByteArray& bytes, qint64 size)
{
    QByteArray field = bytes.left(size);
    field.append(QByteArray(size - field.size(), '\0'));
    m_Data.append(field);
}

void ByteWriter::Text(const QString& text, qint64 width, char pad)
{
    // Truncation counts encoded bytes, not characters, so a 33-character name in a 32-byte field
    // loses its last character. Padding uses the given pad byte, which may be space or NUL.
    QByteArray field = ToWindows1252(text).left(width);
    field.append(QByteArray(width - field.size(), pad));
    m_Data.append(field);
}

DataFileBuilder::DataFileBuilder(qint32 versionCode)
    : m_VersionCode(versionCode)
{
}

// Codes 13 to 31 index the table from its first entry (code 13) to its last (code 31, index 18).
// Any other code yields 0 and writes no known version.
quint32 DataFileBuilder::VersionBitsOfCode(qint32 versionCode)
{
    if (versionCode < 13 || versionCode > 31)
        return 0;
    return kVersionBits[versionCode - 13];
}

// The section is the 4-byte id followed by the body as given. It is only queued; Build writes it
// after the header, vessel, blade and every data set.
DataFileBuilder& DataFileBuilder::AppendSection(qint32 id, const QByteArray& body, const QString& label)
{
    ByteWriter w;
    w.Long(id);
    w.Bytes(body, body.size());
    m_Trailing.append({label, w.Data()});
    return *this;
}

// Queues bytes with no id in front, for example bytes that follow the end marker.
DataFileBuilder& DataFileBuilder::AppendRaw(const QByteArray& bytes, const QString& label)
{
    m_Trailing.append({label, bytes});
    return *this;
}

namespace {

// Section ids written in front of each tagged section's body; each Append helper uses exactly one
// of them.
constexpr qint32 kIdCheckSum = 0x43455300;
constexpr qint32 kIdTestEvent = 0x43455305;
constexpr qint32 kIdMacro = 0x43455306;
constexpr qint32 kIdEndOfFile = 0x43455307;
constexpr qint32 kIdTestInformation = 0x43455309;
constexpr qint32 kIdTestProgram = 0x43455310;
constexpr qint32 kIdIni = 0x43455312;
constexpr qint32 kIdAIB = 0x43455313;
constexpr qint32 kIdACU = 0x43455314;
constexpr qint32 kIdModification = 0x43455315;

// Each block is 8+8+4+4+32+32 = 88 bytes. It is written twice in the ACU record, once for velocity
// and once for pressure.
void WriteCalibrationBlock(ByteWriter& w, const DataFileBuilder::CalibrationBlock& b)
{
    w.Double(b.SystemDate);
    w.Double(b.AuditDate);
    w.Long(b.SystemPass);
    w.Long(b.AuditPass);
    w.Text(b.SystemUser, 32);
    w.Text(b.AuditUser, 32);
}

} // namespace

// 4 + 8 + 116 = 128 bytes per event.
QByteArray DataFileBuilder::TestEventBytes(const TestEvent& r)
{
    ByteWriter w;
    w.Long(r.EventType);
    w.Double(r.DateTime);
    w.Text(r.Notes, 116);
    return w.Data();
}

// 4 + 64 + 512 + 32 + 8 + 404 = 1024 bytes.
QByteArray DataFileBuilder::AnalysisMacroBytes(const AnalysisMacro& r)
{
    ByteWriter w;
    w.Long(r.EquationId);
    w.Text(r.Name, 64);
    w.Text(r.Text, 512);
    w.Text(r.DisplayFormat, 32);
    w.Text(r.Units, 8);
    w.Text(r.Spare, 404);
    return w.Data();
}

// 4 + 64 + 128 + 4 + 8 + 8 + 40 = 256 bytes.
QByteArray DataFileBuilder::TestInformationBytes(const TestInformation& r)
{
    ByteWriter w;
    w.Long(r.InfoId);
    w.Text(r.NotInterpreted, 64);
    w.Text(r.Text, 128);
    w.Single(r.Value);
    w.Text(r.TextA, 8);
    w.Text(r.TextB, 8);
    w.Text(r.NotInterpreted216, 40);
    return w.Data();
}

QByteArray DataFileBuilder::AIBInfoBytes(const AIBInfo& r)
{
    ByteWriter w;
    w.Long(r.BusType);
    w.Long(r.HWVersion);
    w.Long(r.DevType);
    w.Long(r.DevSerialNum);
    w.Text(r.Vendor, 256);
    w.Text(r.Module, 256);
    // Blank fields between the module name and the line-driver flags keep the later fields at
    // their offsets.
    w.Bytes({}, 4);
    w.Text(QString(), 256);
    w.Bytes({}, 4);
    w.Integer(r.UARTLineDrivers);
    w.Integer(r.AnalogCircuit);
    w.Integer(r.DigitalMFC);
    w.Integer(r.DigitalPressure);
    w.Long(r.MFCStatus0);
    w.Long(r.MFCStatus1);
    return w.Data();
}

QByteArray DataFileBuilder::ACUInfoBytes(const ACUInfo& r)
{
    ByteWriter w;
    w.Integer(0);
    w.Bytes({}, 4);
    w.Single(r.Ch1Capacity);
    w.Single(r.Ch2Capacity);
    w.Bytes({}, 12);
    w.Long(r.SolenoidValveConfig);
    w.Bytes({}, 8);
    w.Bytes({}, 448);
    WriteCalibrationBlock(w, r.Velocity);
    // The MFC serial is padded with spaces, not NUL, to its 10 bytes, and is cut at 10.
    QByteArray serial = r.MFCSerial.left(10);
    serial.append(QByteArray(10 - serial.size(), ' '));
    w.Bytes(serial, 10);
    w.Bytes({}, 20);
    w.Integer(r.HasPressureModule);
    w.Bytes({}, 8);
    // Each calibrated value takes 20 bytes: its float and 16 zero bytes.
    for (float calibrated : r.PressureCalibrated) {
        w.Single(calibrated);
        w.Bytes({}, 16);
    }
    w.Bytes({}, 20); // the fourth entry
    WriteCalibrationBlock(w, r.Pressure);
    w.Single(r.PressureResolution);
    w.Single(r.PressureRangeMin);
    w.Single(r.PressureRangeMax);
    w.Bytes({}, 4);
    w.Single(r.EPROMReadTime);
    w.Bytes({}, 56);
    w.Text(QString(), 166);
    return w.Data();
}

QByteArray DataFileBuilder::ModificationBytes(const Modification& r)
{
    // Texts are encoded once up front so that the default lengths and the bytes written match
    // exactly.
    const QByteArray texts[6] = {ToWindows1252(r.NameOld),  ToWindows1252(r.NameNew),  ToWindows1252(r.ValueOld),
                                 ToWindows1252(r.ValueNew), ToWindows1252(r.UnitsOld), ToWindows1252(r.UnitsNew)};
    ByteWriter w;
    w.Long(r.ModificationId);
    w.Double(r.DateTime);
    w.Text(r.User, 32);
    for (int i = 0; i < 6; ++i)
        w.Long(r.Lengths ? (*r.Lengths)[static_cast<size_t>(i)] : static_cast<qint32>(texts[i].size()));
    // The texts follow all six lengths with no padding, so the record size depends on the texts.
    for (const QByteArray& text : texts)
        w.Bytes(text, text.size());
    return w.Data();
}

// A 4-byte length, then exactly that many bytes; "abc" gives 03 00 00 00 61 62 63.
QByteArray DataFileBuilder::LengthTextBytes(const QByteArray& text)
{
    ByteWriter w;
    w.Long(static_cast<qint32>(text.size()));
    w.Bytes(text, text.size());
    return w.Data();
}

// The check-sum and end-of-file sections have an id and no body, 4 bytes each.
DataFileBuilder& DataFileBuilder::AppendFileCheckSum()
{
    return AppendSection(kIdCheckSum, {}, QStringLiteral("file check sum"));
}

DataFileBuilder& DataFileBuilder::AppendTestEvent(const TestEvent& r)
{
    return AppendSection(kIdTestEvent, TestEventBytes(r), QStringLiteral("test event"));
}

DataFileBuilder& DataFileBuilder::AppendAnalysisMacro(const AnalysisMacro& r)
{
    return AppendSection(kIdMacro, AnalysisMacroBytes(r), QStringLiteral("analysis macro"));
}

DataFileBuilder& DataFileBuilder::AppendTestInformation(const TestInformation& r)
{
    return AppendSection(kIdTestInformation, TestInformationBytes(r), QStringLiteral("test information"));
}

DataFileBuilder& DataFileBuilder::AppendTestProgram(const QByteArray& text)
{
    return AppendSection(kIdTestProgram, LengthTextBytes(text), QStringLiteral("test program"));
}

DataFileBuilder& DataFileBuilder::AppendIniString(const QByteArray& text)
{
    return AppendSection(kIdIni, LengthTextBytes(text), QStringLiteral("INI string"));
}

DataFileBuilder& DataFileBuilder::AppendAIBInfo(const AIBInfo& r)
{
    return AppendSection(kIdAIB, AIBInfoBytes(r), QStringLiteral("AIB"));
}

DataFileBuilder& DataFileBuilder::AppendACUInfo(const ACUInfo& r)
{
    return AppendSection(kIdACU, ACUInfoBytes(r), QStringLiteral("ACU"));
}

DataFileBuilder& DataFileBuilder::AppendModification(const Modification& r)
{
    return AppendSection(kIdModification, ModificationBytes(r), QStringLiteral("modification"));
}

DataFileBuilder& DataFileBuilder::AppendEndOfFile()
{
    return AppendSection(kIdEndOfFile, {}, QStringLiteral("end of file"));
}

// Queues one of each tagged section in a fixed order: start and end events, macro, information,
// test program, INI text, AIB, ACU, modification, check sum and end of file. After the end marker
// come one more modification, with id 99, and two raw bytes, so a reader can be tested on data
// past the end.
DataFileBuilder& DataFileBuilder::AppendEveryTaggedSection()
{
    TestEvent start;
    TestEvent end;
    // The default event is the start. The end event differs in type, time and notes, so the two
    // can be told apart.
    end.EventType = 2;
    end.DateTime = 45000.45;
    end.Notes = QStringLiteral("Test ended");
    AppendTestEvent(start).AppendTestEvent(end);
    AppendAnalysisMacro(AnalysisMacro());
    AppendTestInformation(TestInformation());
    AppendTestProgram(QByteArray("EnvTitle = C:\\Tressel\\Programs\\Stability.tzs\r\n"
                                 "Info(\"Stability\")\r\nConditioning\r\nTest 1\r\n"));
    AppendIniString(QByteArray("[Instrument]\r\nSerial=1234\r\n"));
    AppendAIBInfo(AIBInfo());
    AppendACUInfo(ACUInfo());
    AppendModification(Modification());
    AppendFileCheckSum();
    AppendEndOfFile();
    Modification late;
    late.ModificationId = 99;
    AppendModification(late);
    return AppendRaw(QByteArray("\x01\x02", 2), QStringLiteral("stray bytes"));
}

// The layout depends on m_VersionCode. The header has three layouts (code ≥ 20, 14–19, and ≤ 13),
// the vessel record has three (≤ 15, 16–20, ≥ 21), and the blade record has two (≤ 20, ≥ 21). The
// builder itself is not changed, so Build can be called again and gives the same bytes.
QByteArray DataFileBuilder::Build(QList<Record>* records) const
{
    const qint32 code = m_VersionCode;
    // One pad byte is used for every text field of the file, NUL or space, as PadTextsWithNul
    // selects.
    const char pad = PadTextsWithNul ? '\0' : ' ';
    const Header& h = m_Header;
    QByteArray file;
    QList<Record> written;
    // Each part is recorded before it is appended, so its offset is the file size before it. For
    // example, the header's offset is always 44, right after the preamble.
    auto put = [&](const QString& label, const QByteArray& bytes) {
        written.append({label, file.size(), bytes.size()});
        file.append(bytes);
    };

    // Preamble, 44 bytes.
    {
        ByteWriter w;
        w.Bytes(m_Preamble.Magic, 8);
        w.Bytes(m_Preamble.NotInterpreted, 32);
        // An explicit VersionBits wins. Otherwise the bits come from the code, and a code outside
        // 13–31 writes 0.
        w.SingleBits(m_Preamble.VersionBits.value_or(VersionBitsOfCode(code)));
        put(QStringLiteral("preamble"), w.Data());
    }

    // An explicit DSCount lets the header disagree with the data sets actually written.
    const qint32 dsCount = h.DSCount.value_or(static_cast<qint32>(m_DataSets.size()));

    // File header.
    ByteWriter w;
    if (code >= 20) {
        // Current layout, 2004 bytes.
        w.Long(h.InstrumentSerial);
        w.Double(h.DateTime);
        w.Text(h.UserName, 32, pad);
        w.Long(h.TestNumber);
        w.Text(h.Material, 64, pad);
        w.Long(dsCount);
        w.Text(h.ProgramNameFull, 256, pad);
        w.Text(h.OriginalDFNameFull, 256, pad);
        w.Text(h.Notes, 512, pad);
        for (const QString& s : h.UserVarName)
            w.Text(s, 32, pad);
        for (const QString& s : h.UserVarUnits)
            w.Text(s, 16, pad);
        for (const QString& s : h.UserVarValue)
            w.Text(s, 32, pad);
        w.Single(h.InitialMass);
        w.Single(h.SplitMass);
        for (double d : {h.LastSysTorqueCal, h.LastSysForceCal, h.LastSysHeightCal, h.LastSysSpeedCal,
                         h.LastAuditTorqueCal, h.LastAuditForceCal, h.LastAuditHeightCal})
            w.Double(d);
        w.Long(h.OriginalProgramTypeID);
        w.Integer(h.TZVersionMajor);
        w.Integer(h.TZVersionMinor);
        w.Integer(h.TZVersionRevision);
        w.Double(h.TZCompileDate);
        w.Long(h.TZSize);
        w.Integer(h.HasAirData);
        w.Integer(h.HasPressureData);
        w.Bytes(h.NotInterpreted1754, 8);
        w.Text(h.Batch, 32, pad);
        w.Text(h.LogRef, 32, pad);
        for (double d : h.NotInterpretedDates)
            w.Double(d);
        w.Long(h.ACUSerialNumber);
        w.Long(h.MemTotalMB);
        w.Long(h.MemAvailableMB);
        w.Long(h.MemVirtTotalMB);
        w.Long(h.MemVirtAvailableMB);
        w.Text(h.BetaTag, 4, pad);
        w.Long(h.WindowsRunningTime);
        w.Long(h.TestProgramUID);
        w.Long(h.TestProgramRevisionID);
        w.Text(h.Spare, 162, pad);
    } else if (code >= 14) {
        // Version 1.1 layout, 2004 bytes.
        w.Long(h.InstrumentSerial);
        w.Double(h.DateTime);
        w.Text(h.UserName, 32, pad);
        w.Long(h.TestNumber);
        w.Text(h.Material, 64, pad);
        w.Text(h.Batch, 32, pad);
        w.Text(h.LogRef, 64, pad);
        w.Long(dsCount);
        w.Text(h.ProgramNameFull, 256, pad);
        w.Text(h.OriginalDFNameFull, 256, pad);
        w.Text(h.Notes, 512, pad);
        for (const QString& s : h.TestVarNames)
            w.Text(s, 16, pad);
        for (const QString& s : h.TestVarUnits)
            w.Text(s, 16, pad);
        for (const QString& s : h.TestVarValues)
            w.Text(s, 16, pad);
        w.Text(h.V11Spare, 384, pad);
    } else {
        // Version 1.0 layout, 980 bytes.
        w.Double(h.DateTime);
        w.Text(h.UserName, 32, pad);
        w.Text(h.Material, 32, pad);
        w.Text(h.Batch, 32, pad);
        w.Text(h.LogRef, 32, pad);
        w.Bytes(h.V10NotInterpreted136, 8);
        w.Text(h.ProgramNameFull, 32, pad);
        w.Text(h.V10NotInterpreted176, 32, pad);
        w.Text(h.TestVariableList, 128, pad);
        w.Long(h.TestNumber);
        w.Text(h.Notes, 512, pad);
        w.Long(dsCount);
        w.Text(h.V10Spare, 124, pad);
    }
    put(QStringLiteral("header"), w.Data());

    // Vessel section.
    {
        ByteWriter id;
        id.Long(VesselSectionId);
        put(QStringLiteral("vessel id"), id.Data());
        const Vessel& v = m_Vessel;
        ByteWriter r;
        // For codes 13 to 15 the record is 64 bytes. Code 13 has 8 blank bytes and an 18-byte
        // text, and codes 14 and 15 have 12 and 14: 32+4+2+26 = 64 either way.
        if (code <= 15) {
            r.Text(v.Name, 32, pad);
            r.Single(v.Diameter);
            // In this layout the second value is stored as a 16-bit integer, so a value of 2.7 is
            // written as 2.
            r.Integer(static_cast<qint16>(v.SecondValue));
            r.Bytes({}, code == 13 ? 8 : 12);
            r.Text(v.OldText, code == 13 ? 18 : 14, pad);
        } else if (code <= 20) {
            // 4+128+4+4+4+28+20 = 192 bytes for codes 16 to 20.
            r.Long(v.VesselID);
            r.Text(v.Name, 128, pad);
            r.Single(v.Diameter);
            r.Single(v.SecondValue);
            r.SingleBits(v.ThirdValue);
            r.Bytes({}, 28);
            r.Text(v.Spare, 20, pad);
        } else {
            // 4+64+4+4+4+2+4+4+80+212 = 382 bytes from code 21 on. Only this layout carries the
            // split height and split volume.
            r.Long(v.VesselID);
            r.Text(v.Name, 64, pad);
            r.Single(v.Diameter);
            r.Single(v.SecondValue);
            r.SingleBits(v.ThirdValue);
            r.Integer(v.NotInterpreted80);
            r.Single(v.SplitHeight);
            r.Single(v.SplitVolume);
            r.Bytes(v.NotInterpreted90, 80);
            r.Text(v.Spare, 212, pad);
        }
        put(QStringLiteral("vessel record"), r.Data());
    }

    // Blade section.
    {
        ByteWriter id;
        id.Long(BladeSectionId);
        put(QStringLiteral("blade id"), id.Data());
        const Blade& b = m_Blade;
        ByteWriter r;
        // The record is 64 bytes for codes 13 to 16. From code 17 the third value adds 4 bytes,
        // giving 68 bytes up to code 20.
        if (code <= 20) {
            r.Text(b.Name, 32, pad);
            r.Single(b.Diameter);
            r.Bytes({}, 8);
            r.SingleBits(b.SecondValue);
            if (code >= 17)
                r.SingleBits(b.ThirdValue);
            r.Text(b.Spare, 16, pad);
        } else {
            // 4+64+4+4+4+180 = 260 bytes from code 21 on.
            r.Long(b.BladeID);
            r.Text(b.Name, 64, pad);
            r.Single(b.Diameter);
            r.SingleBits(b.SecondValue);
            r.SingleBits(b.ThirdValue);
            r.Text(b.Spare, 180, pad);
        }
        put(QStringLiteral("blade record"), r.Data());
    }

    // Data sets follow in the order they were appended, then the trailing parts in the order they
    // were queued.
    for (qsizetype i = 0; i < m_DataSets.size(); ++i)
        put(QStringLiteral("data set ") + QString::number(i), DataSetBytes(m_DataSets[i], code, PadTextsWithNul));
    for (const Part& part : m_Trailing)
        put(part.Label, part.Bytes);

    // Records are handed out only when asked for; a null pointer skips them.
    if (records != nullptr)
        *records = written;
    return file;
}

DataFileBuilder& DataFileBuilder::AppendDataSet(const DataSet& dataSet)
{
    m_DataSets.append(dataSet);
    return *this;
}

// The samples run linearly from fromMm to toMm over n samples, with f going from 0 at the first
// sample to 1 at the last. For example, with n = 31 from 90 to 30 mm, sample 15 has f = 0.5 and
// sits at 60 mm. With n = 1 the single sample has f = 0 and sits at fromMm.
DataFileBuilder::DataSet DataFileBuilder::DataSet::Traverse(qint16 type, qint32 n, float fromMm, float toMm)
{
    DataSet ds;
    ds.DSType = type;
    // The carriage direction is 1 when the traverse moves to a smaller distance and 0 otherwise,
    // including when fromMm equals toMm.
    ds.DirectionCarriage = toMm < fromMm ? 1 : 0;
    // 100 ms per sample, matching the time channel s[0] = i·100.
    ds.MSTimeElapsed = n * 100;
    for (qint32 i = 0; i < n; ++i) {
        const double f = n > 1 ? double(i) / double(n - 1) : 0.0;
        std::array<float, 10> s{};
        s[0] = float(i * 100);                                  // ms
        s[1] = float(100.0 + 5.0 * std::sin(i * 0.3));          // mm/s
        s[2] = float(-5.0 + 0.25 * std::cos(i * 0.7));          // degrees
        s[3] = float(fromMm + (toMm - fromMm) * f);             // mm
        s[4] = float(0.02 + 3.5 * f * f + 0.1 * std::sin(i * 1.3)); // N
        s[5] = float(1.5 + 40.0 * f + 2.0 * std::sin(i * 0.9)); // mNm
        s[6] = float(0.5 + 2.0 * f + 0.05 * std::cos(i * 0.4)); // mJ
        s[7] = float(2.0 + 10.0 * f + 0.5 * std::sin(i * 0.5)); // mJ/mm
        // Channels 8 and 9 are simple counters, so their values can be checked exactly.
        s[8] = float(i % 7);
        s[9] = float(1000 - i);
        ds.Samples.append(s);
    }
    return ds;
}

QByteArray DataFileBuilder::DataSetBytes(const DataSet& d, qint32 code, bool padWithNul)
{
    const char pad = padWithNul ? '\0' : ' ';
    // An explicit SampleCount lets the step header disagree with the samples actually written.
    const qint32 sampleCount = d.SampleCount.value_or(static_cast<qint32>(d.Samples.size()));
    // Only user variables whose names are not blank are counted, unless UserVariableCount
    // overrides the count.
    qint32 named = 0;
    for (const QString& name : d.UserVarName) {
        if (!name.trimmed().isEmpty())
            ++named;
    }
    ByteWriter w;
    w.Long(d.SectionId);
    if (code >= 20) {
        // Current step header, 854 bytes.
        w.Double(d.StartDate);
        w.Double(d.EndDate);
        w.Long(d.MSTimeElapsed);
        w.Integer(d.DSNumber);
        w.Integer(d.DSType);
        w.Integer(d.DSTypeNumber);
        w.Integer(d.DirectionCarriage);
        w.Long(sampleCount);
        w.Long(d.StartTimer);
        // The count comes from the named variables, but all UserVarName, UserVarUnits and
        // UserVarValue entries are written whatever the count.
        w.Long(d.UserVariableCount.value_or(named));
        for (const QString& s : d.UserVarName)
            w.Text(s, 32, pad);
        for (const QString& s : d.UserVarUnits)
            w.Text(s, 16, pad);
        for (const QString& s : d.UserVarValue)
            w.Text(s, 32, pad);
        w.Integer(d.PowderHeightKnown);
        w.Single(d.PowderHeight);
        w.Integer(d.SampleMassKnown);
        w.Single(d.SampleMass);
        for (float f : d.Flags)
            w.Single(f);
        w.Integer(d.AutoImportFlag);
        w.Integer(d.DirectionSpindle);
        w.Bytes({}, 4);
        w.Single(d.AirVelocityDemand);
        w.Single(d.AirPressureDemand);
        w.Single(d.PCForceDemand);
        w.Single(d.HoldForceDemand);
        w.Single(d.TestForceDemand);
        // As with the samples, the debug-variable count can be set to disagree with the entries
        // that follow.
        w.Long(d.DebugVariableCount.value_or(static_cast<qint32>(d.DebugVariables.size())));
        w.Long(d.ExtraChannelField);
        w.Text(QString(), 254, pad);
        for (const DebugVariable& v : d.DebugVariables) {
            w.Long(v.Id);
            w.Long(v.Number);
            w.Text(v.Name, 32, pad);
            w.Text(v.Value, 32, pad);
            w.Text(v.Units, 16, pad);
            w.Long(v.Mode);
        }
    } else if (code >= 14) {
        // Version 1.1 step header, 512 bytes.
        w.Double(d.StartDate);
        w.Double(d.EndDate);
        w.Long(d.MSTimeElapsed);
        w.Integer(d.DSNumber);
        w.Long(sampleCount);
        w.Single(d.PowderHeight);
        w.Integer(d.DSType);
        w.Integer(d.DSTypeNumber);
        w.Integer(d.DirectionCarriage);
        w.Text(QString(), 128, pad);
        w.Bytes({}, 8);
        w.Long(d.StartTimer);
        w.Integer(d.PowderHeightKnown);
        w.Bytes({}, 8);
        w.Text(QString(), 326, pad);
    } else {
        // Version 1.0 step header, 32 bytes.
        w.Long(d.MSTimeElapsed);
        w.Integer(d.DSNumber);
        // The 1.0 layout stores the sample count in 16 bits, so a count above 32767 does not fit.
        w.Integer(static_cast<qint16>(sampleCount));
        w.Integer(d.DirectionCarriage);
        w.Text(QString(), 22, pad);
    }
    // Codes up to 16 write channels 1–7 with no time channel, 28 bytes per sample. Code 17 writes
    // channels 0–7, 32 bytes. Later codes write all ten channels, 40 bytes.
    for (const auto& s : d.Samples) {
        if (code <= 16) {
            for (int k = 1; k <= 7; ++k)
                w.Single(s[k]);
        } else if (code == 17) {
            for (int k = 0; k <= 7; ++k)
                w.Single(s[k]);
        } else {
            // For code 18 only, the time is written in seconds, not milliseconds; for example,
            // sample 3 at 300 ms is written as 0.3.
            w.Single(code == 18 ? s[0] / 1000.0F : s[0]);
            for (int k = 1; k < 10; ++k)
                w.Single(s[k]);
        }
    }
    // Extra channels exist only from code 20 and only when the field is non-zero. The field is
    // rounded after dividing by 4, so 8 gives 2 channels and 10 gives 2.5, which rounds to 2 in
    // the default rounding mode.
    if (code >= 20 && d.ExtraChannelField != 0) {
        const qint32 channels = static_cast<qint32>(std::nearbyint(d.ExtraChannelField / 4.0));
        for (qint32 c = 0; c < channels; ++c)
            w.Text(c < d.ExtraChannelNames.size() ? d.ExtraChannelNames[c] : QString(), 32, pad);
        // The extra values are written as a single count 0, 1, 2, … across all channels and
        // samples, so a reader's split of them can be checked exactly.
        for (qint64 i = 0; i < qint64(channels) * d.Samples.size(); ++i)
            w.Single(float(i));
    }
    return w.Data();
}

// An existing file is truncated. Returns false if the file cannot be opened or if not every byte
// is written and flushed.
bool DataFileBuilder::WriteTo(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = Build();
    return file.write(bytes) == bytes.size() && file.flush();
}

} // namespace sorvala::test
