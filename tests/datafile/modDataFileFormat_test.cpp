/*
 * Checks the reader of the front of a data file (the preamble, header, vessel and blade records)
 * for version codes 13 to 31. Files come from DataFileBuilder, from an independent Python script
 * or from stored samples, and each is parsed by IO_ImportFileHeader through the Read helper into a
 * DataFileFront. Each field read back is compared with what was written, with the default a layout
 * leaves for a field it lacks, or with the exact failure message. Failure tests break one part of
 * a builder or cut the bytes at every length, and the text tests pin how fields are cut at a NUL,
 * trimmed and padded to their widths.
 */
#include "datafile/modDataFileFormat.h"

#include "foundation/MlStringModule.h"
#include "support/DataFileBuilder.h"
#include "support/PythonOracle.h"
#include "support/SampleFiles.h"
#include "support/TestEnvironment.h"
#include "support/ScopedLocale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <functional>

using namespace sorvala;
using test::DataFileBuilder;

namespace {

// These are the version codes the reader accepts, 13 to 31; the record readers refuse 0, 12 and
// 32.
constexpr qint32 kCodes[] = {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

// Expected dates are built in UTC so the comparisons do not depend on the local time zone.
QDateTime Utc(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
}

// Reads from the start of the bytes with a fixed path, which comes back as DFNameFull.
bool Read(const QByteArray& bytes, DataFileFront& front, QString& message)
{
    clsBinCursor cursor(bytes);
    return IO_ImportFileHeader(cursor, QStringLiteral("/data/test.tzb"), front, message);
}

// Texts come back padded to their field widths, and trimming leaves just the content to compare.
QString Trimmed(const QString& s)
{
    return s.trimmed();
}

// The truncation message as the user sees it, offset in upper-case hexadecimal.
QString Truncated(qint64 offset)
{
    // This is the message the reader gives for a cut file, carrying the offset of the record being
    // read, so 44 becomes " h2C".
    return GetLangString(kStrDataFileTruncated, QString()) + QStringLiteral(" h")
           + QString::number(offset, 16).toUpper();
}

// A builder with a distinct, non-default value in every field the reader keeps.
DataFileBuilder FullBuilder(qint32 code)
{
    // Each field differs from its default, so a field read from the wrong place, or not read at
    // all, shows up as a mismatch.
    DataFileBuilder b(code);
    auto& h = b.header();
    // The top two bits are set above 54321; InstrumentSerialNumber reads back 54321, so it masks
    // them off.
    h.InstrumentSerial = static_cast<qint32>(0xC0000000u | 54321u);
    // An OLE date counted in days, where the .5 is 12 hours, which the date read back keeps.
    h.DateTime = 43831.5;
    // Non-ASCII letters and the euro sign check that texts survive the encoding on disk.
    h.UserName = QStringLiteral(u"Jürgen Weiß");
    h.TestNumber = 4711;
    h.Material = QStringLiteral(u"Entlüftung – Probe ±5 €");
    // There are no steps, so the front ends where the file does and DataSetStart equals the file
    // size.
    h.DSCount = 0;
    h.ProgramNameFull = QStringLiteral("C:\\Progs\\Rep+VFR.tzs");
    h.OriginalDFNameFull = QStringLiteral("C:\\Data\\Rep+VFR_0001.tzb");
    h.Notes = QStringLiteral(u"Helix 5º, humid");
    // Only two named variables are set here; code 13 takes its variables from TestVariableList,
    // and codes 14 to 19 take theirs from the six test-variable slots below.
    h.UserVarName = {QStringLiteral("Humidity"), QStringLiteral("Temperature")};
    h.UserVarUnits = {QStringLiteral("%RH"), QStringLiteral(u"ºC")};
    h.UserVarValue = {QStringLiteral("40"), QStringLiteral("21.5")};
    h.InitialMass = 142.25F;
    h.SplitMass = 61.5F;
    h.LastSysTorqueCal = 43000.0;
    h.LastSysForceCal = 43001.0;
    h.LastSysHeightCal = 43002.0;
    h.LastSysSpeedCal = 43003.0;
    h.LastAuditTorqueCal = 43004.0;
    h.LastAuditForceCal = 43005.0;
    h.LastAuditHeightCal = 43006.5;
    h.OriginalProgramTypeID = 128;
    h.TZVersionMajor = 5;
    h.TZVersionMinor = 3;
    h.TZVersionRevision = 27;
    // The .25 adds 6 hours to the compile date.
    h.TZCompileDate = 43500.25;
    h.TZSize = 987654;
    // -1 and 1 are each kept as given rather than folded into a boolean.
    h.HasAirData = -1;
    h.HasPressureData = 1;
    h.NotInterpreted1754 = QByteArray::fromHex("0102030405060708");
    h.Batch = QStringLiteral("B-77");
    h.LogRef = QStringLiteral("LR-9");
    h.NotInterpretedDates = {44000.0, 44001.0, 44002.0};
    h.ACUSerialNumber = 1207;
    h.MemTotalMB = 4096;
    h.MemAvailableMB = 2048;
    h.MemVirtTotalMB = 8192;
    h.MemVirtAvailableMB = 6144;
    h.BetaTag = QStringLiteral("b7");
    h.WindowsRunningTime = 123456789;
    h.TestProgramUID = 77;
    h.TestProgramRevisionID = 5;
    h.Spare = QStringLiteral("header spare");
    // Six slots are used by the layouts before code 20, and four of them come back as user
    // variables for codes 14 to 19.
    h.TestVarNames = {QStringLiteral("Humidity"), QStringLiteral("Temperature"), QStringLiteral("Speed"),
                      QStringLiteral("Load"), QStringLiteral("Fifth"), QStringLiteral("Sixth")};
    h.TestVarValues = {QStringLiteral("40"), QStringLiteral("21.5"), QStringLiteral("100"),
                       QStringLiteral("9"), QStringLiteral("5"), QStringLiteral("6")};
    // Code 13 keeps its test variables as this comma list, which reads back as "Test Variable 1" =
    // 40 and "Test Variable 2" = 21.5.
    h.TestVariableList = QStringLiteral("40,21.5");
    // Code 13 reads its header spare from this field, and the other codes read theirs from Spare.
    h.V10Spare = QStringLiteral("old spare");

    auto& v = b.vessel();
    v.VesselID = 7;
    v.Name = QStringLiteral(u"Glas 25 mm – geteilt");
    v.Diameter = 25.0F;
    v.SecondValue = 10.0F;
    // It is stored little-endian, so codes from 16 on read its bytes back as 04 03 02 01.
    v.ThirdValue = 0x01020304;
    v.NotInterpreted80 = 3;
    // SplitHeight is read back from code 21 on and is zero before.
    v.SplitHeight = 45000.0F;
    v.SplitVolume = 85.0F;
    v.Spare = QStringLiteral("VS");

    auto& bl = b.blade();
    bl.BladeID = 9;
    bl.Name = QStringLiteral("23.5 mm Blade");
    bl.Diameter = 23.5F;
    // Read back as the bytes 11 22 33 44 in every layout; ThirdValue is read only from code 17 on.
    bl.SecondValue = 0x44332211;
    bl.ThirdValue = 0x88776655;
    bl.Spare = QStringLiteral("BS");
    return b;
}

} // namespace

TEST(modDataFileFormat, EveryVersionReadsBackTheValuesWritten)
{
    for (qint32 code : kCodes) {
        SCOPED_TRACE(code);
        const QByteArray bytes = FullBuilder(code).Build();
        DataFileFront f;
        QString message;
        ASSERT_TRUE(Read(bytes, f, message)) << message.toStdString();
        const DataFileHeader& h = f.Header;
        // "current" is the layout from code 20 on, which carries the fields that are checked
        // against defaults below.
        const bool current = code >= 20;

        EXPECT_EQ(f.DFNameFull, QStringLiteral("/data/test.tzb"));
        EXPECT_EQ(f.Preamble.DataFileVersion, code);
        EXPECT_EQ(f.Preamble.Magic, QByteArray("TZ_BIN\r\n"));
        EXPECT_EQ(f.DataSetStart, bytes.size());

        // Fields of every layout.
        EXPECT_EQ(h.DateTime, Utc(2020, 1, 1, 12));
        EXPECT_EQ(Trimmed(h.UserName), QStringLiteral(u"Jürgen Weiß"));
        // Texts keep their full fixed width after reading, padding included.
        EXPECT_EQ(h.UserName.size(), DataFileWidth::UserName);
        EXPECT_EQ(h.TestNumber, 4711);
        EXPECT_EQ(Trimmed(h.Material), QStringLiteral(u"Entlüftung – Probe ±5 €"));
        EXPECT_EQ(h.Material.size(), DataFileWidth::Material);
        EXPECT_EQ(h.DSCount, 0);
        EXPECT_EQ(Trimmed(h.ProgramNameFull), QStringLiteral("C:\\Progs\\Rep+VFR.tzs"));
        EXPECT_EQ(Trimmed(h.Notes), QStringLiteral(u"Helix 5º, humid"));
        EXPECT_EQ(Trimmed(h.Batch), QStringLiteral("B-77"));
        EXPECT_EQ(Trimmed(h.LogRef), QStringLiteral("LR-9"));
        // Older layouts carry batch and log reference as user variables.
        EXPECT_EQ(h.BatchFromUserVar, !current);
        EXPECT_EQ(h.LogRefFromUserVar, !current);

        // Serial: version 1.0 has none (-1 without its top bits).
        EXPECT_EQ(h.InstrumentSerialNumber(), code == 13 ? 1073741823 : 54321);
        // Code 13 has no original file name here; its field reads as the test number, 4711, in
        // text.
        EXPECT_EQ(Trimmed(h.OriginalDFNameFull),
                  code == 13 ? QStringLiteral("4711") : QStringLiteral("C:\\Data\\Rep+VFR_0001.tzb"));

        // User variables after batch and log reference were taken out.
        const qint32 expectedCount = code == 13 ? 2 : (current ? 2 : 4);
        EXPECT_EQ(h.DFUserVariable_Count(), expectedCount);
        const QString firstName = code == 13 ? QStringLiteral("Test Variable 1") : QStringLiteral("Humidity");
        const QString secondName = code == 13 ? QStringLiteral("Test Variable 2") : QStringLiteral("Temperature");
        EXPECT_EQ(Trimmed(h.UserVarName[0]), firstName);
        EXPECT_EQ(Trimmed(h.UserVarName[1]), secondName);
        EXPECT_EQ(Trimmed(h.UserVarValue[0]), QStringLiteral("40"));
        EXPECT_EQ(Trimmed(h.UserVarValue[1]), QStringLiteral("21.5"));
        EXPECT_EQ(Trimmed(h.UserVarUnits[1]), current ? QStringLiteral(u"ºC") : QString());
        if (code >= 14 && code <= 19) {
            EXPECT_EQ(Trimmed(h.UserVarName[3]), QStringLiteral("Load"));
            EXPECT_EQ(Trimmed(h.UserVarValue[3]), QStringLiteral("9"));
        }
        // The unused slots are empty but still padded to the field width.
        for (size_t i = static_cast<size_t>(expectedCount); i < 6; ++i) {
            EXPECT_EQ(Trimmed(h.UserVarName[i]), QString()) << i;
            EXPECT_EQ(h.UserVarName[i].size(), DataFileWidth::UserVarName);
        }

        // Fields that exist only in the current layout; 0 or empty before it.
        const auto z = OleDateToDateTime(0.0);
        EXPECT_EQ(h.InitialMass, current ? 142.25F : 0.0F);
        EXPECT_EQ(h.SplitMass, current ? 61.5F : 0.0F);
        EXPECT_EQ(h.LastSysTorqueCal, current ? Utc(2017, 9, 22) : z);
        EXPECT_EQ(h.LastSysSpeedCal, current ? Utc(2017, 9, 25) : z);
        EXPECT_EQ(h.LastAuditHeightCal, current ? Utc(2017, 9, 28, 12) : z);
        EXPECT_EQ(h.OriginalProgramTypeID, current ? 128 : 0);
        EXPECT_EQ(h.TZVersionMajor, current ? 5 : 0);
        EXPECT_EQ(h.TZVersionMinor, current ? 3 : 0);
        EXPECT_EQ(h.TZVersionRevision, current ? 27 : 0);
        EXPECT_EQ(h.TZCompileDate, current ? Utc(2019, 2, 4, 6) : z);
        EXPECT_EQ(h.TZSize, current ? 987654 : 0);
        EXPECT_EQ(h.HasAirData, current ? -1 : 0);
        EXPECT_EQ(h.HasPressureData, current ? 1 : 0);
        EXPECT_EQ(h.NotInterpreted1754,
                  current ? QByteArray::fromHex("0102030405060708") : QByteArray(8, '\0'));
        EXPECT_EQ(h.WindowsRunningTime, current ? 123456789 : 0);
        // Code 13 reads V10Spare, current layouts read Spare, and codes 14 to 19 have no spare
        // text.
        EXPECT_EQ(Trimmed(h.Spare), code == 13 ? QStringLiteral("old spare")
                                                : (current ? QStringLiteral("header spare") : QString()));
        EXPECT_EQ(h.Spare.size(), DataFileWidth::HeaderSpare);

        // Fields of 3.0 and later; no air control unit before 3.0 in any layout.
        const bool v30 = code >= 27;
        // -1 means there is no unit; 0 would be a valid serial, as the air-control-unit test
        // shows.
        EXPECT_EQ(h.ACUSerialNumber, v30 ? 1207 : -1);
        EXPECT_EQ(h.MemTotalMB, v30 ? 4096 : 0);
        EXPECT_EQ(h.MemAvailableMB, v30 ? 2048 : 0);
        EXPECT_EQ(h.MemVirtTotalMB, v30 ? 8192 : 0);
        EXPECT_EQ(h.MemVirtAvailableMB, v30 ? 6144 : 0);
        EXPECT_EQ(h.NotInterpretedDates[2], v30 ? Utc(2020, 6, 20) : z);
        // BetaTag is read from code 28 on and the program identity from code 31 on.
        EXPECT_EQ(Trimmed(h.BetaTag), code >= 28 ? QStringLiteral("b7") : QString());
        EXPECT_EQ(h.TestProgramUID, code >= 31 ? 77 : 0);
        EXPECT_EQ(h.TestProgramRevisionID, code >= 31 ? 5 : 0);

        // Vessel.
        const DataFileVessel& v = f.Vessel;
        // Codes up to 15 have no vessel id and read -1.
        EXPECT_EQ(v.VesselID, code <= 15 ? -1 : 7);
        EXPECT_EQ(Trimmed(v.Name), QStringLiteral(u"Glas 25 mm – geteilt"));
        EXPECT_EQ(v.Name.size(), DataFileWidth::VesselName);
        EXPECT_EQ(v.Diameter, 25.0F);
        EXPECT_EQ(v.SecondValue, 10.0F);
        // Codes up to 15 leave the four bytes zero; later codes show the little-endian bytes of
        // 0x01020304.
        EXPECT_EQ(v.ThirdValue, code <= 15 ? QByteArray(4, '\0') : QByteArray::fromHex("04030201"));
        EXPECT_EQ(v.NotInterpreted80, code >= 21 ? 3 : 0);
        EXPECT_EQ(v.SplitHeight, code >= 21 ? 45000.0F : 0.0F);
        EXPECT_EQ(v.SplitVolume, code >= 21 ? 85.0F : 0.0F);
        EXPECT_EQ(Trimmed(v.Spare), code >= 16 ? QStringLiteral("VS") : QString());
        EXPECT_EQ(v.Spare.size(), DataFileWidth::VesselSpare);

        // Blade.
        const DataFileBlade& bl = f.Blade;
        // Codes up to 20 have no blade id and read -1.
        EXPECT_EQ(bl.BladeID, code <= 20 ? -1 : 9);
        EXPECT_EQ(Trimmed(bl.Name), QStringLiteral("23.5 mm Blade"));
        EXPECT_EQ(bl.Diameter, 23.5F);
        EXPECT_EQ(bl.SecondValue, QByteArray::fromHex("11223344"));
        EXPECT_EQ(bl.ThirdValue, code <= 16 ? QByteArray(4, '\0') : QByteArray::fromHex("55667788"));
        EXPECT_EQ(Trimmed(bl.Spare), QStringLiteral("BS"));
        EXPECT_EQ(bl.Spare.size(), DataFileWidth::BladeSpare);
    }
}

TEST(modDataFileFormat, VersionNumbersMapToTheirCodesExactly)
{
    for (qint32 code : kCodes) {
        SCOPED_TRACE(code);
        // This is the builder's exact bit pattern for the code, reinterpreted as a float through
        // memcpy.
        const quint32 bits = DataFileBuilder::VersionBitsOfCode(code);
        float number;
        std::memcpy(&number, &bits, 4);
        // Each code's number is matched exactly, with no tolerance.
        EXPECT_EQ(VersionCodeFromNumber(number), code);
        // The neighbouring float is not a version.
        EXPECT_EQ(VersionCodeFromNumber(std::nextafter(number, 10.0F)), 0);
    }
    // Numbers outside the table, and 0, give 0, which the readers refuse.
    EXPECT_EQ(VersionCodeFromNumber(3.5F), 0);
    EXPECT_EQ(VersionCodeFromNumber(2.4F), 0);
    EXPECT_EQ(VersionCodeFromNumber(0.0F), 0);
}

TEST(modDataFileFormat, EachFailureOfTheFrontHasItsText)
{
    // Texts with numbers take the user's decimal separator; this table is written for ".".
    test::ScopedLocale cLocale(QLocale::c());
    // Each case names the break, changes one part of an otherwise valid builder and gives the
    // exact message expected.
    struct Case
    {
        const char* name;
        std::function<void(DataFileBuilder&)> breakIt;
        QString expected;
    };
    const QString version = QStringLiteral("Unable to handle file version: ");
    // Returns a breaker that writes the float's bit pattern into the preamble's version field.
    const auto withVersion = [](float number) {
        return [number](DataFileBuilder& b) {
            quint32 bits;
            std::memcpy(&bits, &number, 4);
            b.preamble().VersionBits = bits;
        };
    };
    // Magic with CR and LF swapped, or in lower case, fails as an unknown format; an unknown
    // version shows its number, with one ulp above 1.0 shown as 1.0000001; a wrong or missing
    // section id before the vessel or blade record names that record.
    const Case cases[] = {
        {"bad magic", [](DataFileBuilder& b) { b.preamble().Magic = QByteArray("TZ_BIN\n\r", 8); },
         QStringLiteral("Unable to recognise file format")},
        {"magic in lower case", [](DataFileBuilder& b) { b.preamble().Magic = QByteArray("tz_bin\r\n", 8); },
         QStringLiteral("Unable to recognise file format")},
        {"version 3.5", withVersion(3.5F), version + QStringLiteral("3.5")},
        {"version 0.9", withVersion(0.9F), version + QStringLiteral("0.9")},
        {"version 2.4", withVersion(2.4F), version + QStringLiteral("2.4")},
        {"version 1.0 plus one ulp", withVersion(std::nextafter(1.0F, 2.0F)), version + QStringLiteral("1.0000001")},
        {"vessel id out of place", [](DataFileBuilder& b) { b.VesselSectionId = 0x43455303; },
         QStringLiteral("Unable to import vessel information")},
        {"data-set id where the vessel belongs", [](DataFileBuilder& b) { b.VesselSectionId = 0x43455301; },
         QStringLiteral("Unable to import vessel information")},
        {"blade id out of place", [](DataFileBuilder& b) { b.BladeSectionId = 0x43455302; },
         QStringLiteral("Unable to import blade information")},
        {"blade id missing", [](DataFileBuilder& b) { b.BladeSectionId = 0; },
         QStringLiteral("Unable to import blade information")},
    };
    // Each break is tried in four layouts, so the messages must not depend on the version.
    for (qint32 code : {13, 17, 20, 31}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " code " + std::to_string(code));
            DataFileBuilder b(code);
            c.breakIt(b);
            DataFileFront f;
            QString message;
            EXPECT_FALSE(Read(b.Build(), f, message));
            EXPECT_EQ(message, c.expected);
        }
    }

    // A short text that is not the start of the magic is not a data file at all.
    DataFileFront f;
    QString message;
    // Four bytes that are shorter than the magic and differ from its first byte give the format
    // message, not a truncation message.
    EXPECT_FALSE(Read(QByteArray("PK\x03\x04"), f, message));
    EXPECT_EQ(message, QStringLiteral("Unable to recognise file format"));

    // The record readers refuse a code outside 13 to 31.
    for (qint32 code : {0, 12, 32}) {
        // The zero-filled bytes give the readers something to read; the cursor still being at 0
        // afterwards shows that they refuse the code before reading anything.
        clsBinCursor cursor(QByteArray(400, '\0'));
        DataFileVessel v;
        DataFileBlade bl;
        EXPECT_FALSE(IO_ImportVessel(cursor, code, v, message));
        EXPECT_EQ(message, version + QString::number(code));
        EXPECT_FALSE(IO_ImportBlade(cursor, code, bl, message));
        EXPECT_EQ(message, version + QString::number(code));
        EXPECT_EQ(cursor.Pos(), 0);
    }
}

TEST(modDataFileFormat, FileCutAnywhereFailsCleanlyWithItsOffsetOrReadsAsTheShorterFile)
{
    for (qint32 code : {13, 14, 16, 17, 20, 21, 31}) {
        DataFileBuilder b = FullBuilder(code);
        // What follows the blade: the tagged area may end anywhere.
        b.AppendSection(0x43455307, {}, QStringLiteral("end of file"));
        b.AppendRaw(QByteArray("\x01\x02", 2), QStringLiteral("garbage after end"));
        QList<DataFileBuilder::Record> records;
        const QByteArray whole = b.Build(&records);
        // There are eight records: the preamble, the header, the vessel id and record, the blade
        // id and record, then the two appended ones, so index 5 is the blade record.
        ASSERT_EQ(records.size(), 8);
        // This is the offset of the first byte after the blade record, where the steps begin.
        const qint64 bladeEnd = records[5].Offset + records[5].Size;

        DataFileFront full;
        QString message;
        // The uncut file must read, so each cut is compared against a known good result.
        ASSERT_TRUE(Read(whole, full, message));

        // Every length from empty to whole: each record boundary and every byte inside.
        for (qint64 cut = 0; cut <= whole.size(); ++cut) {
            SCOPED_TRACE("code " + std::to_string(code) + " cut at " + std::to_string(cut));
            // Only the bytes up to the cut exist (a deep copy, so the sanitizer sees
            // any read past them).
            const QByteArray part(whole.constData(), cut);
            DataFileFront f;
            message.clear();
            const bool ok = Read(part, f, message);
            // Any cut at or after the blade end reads as a complete front, because the bytes after
            // the blade are not needed.
            if (cut >= bladeEnd) {
                ASSERT_TRUE(ok) << message.toStdString();
                EXPECT_EQ(f.DataSetStart, bladeEnd);
                EXPECT_EQ(f.Header.TestNumber, full.Header.TestNumber);
                EXPECT_EQ(f.Blade.Spare, full.Blade.Spare);
                continue;
            }
            ASSERT_FALSE(ok);
            qsizetype at = 0;
            // Finds the record the cut falls in, the first one whose end lies past the cut, so a
            // cut on a boundary belongs to the next record.
            while (cut >= records[at].Offset + records[at].Size)
                ++at;
            const DataFileBuilder::Record& r = records[at];
            QString expected;
            // The message names the start of the record being read, not the cut; the vessel and
            // blade steps add their own prefix, with " -> " after an id and ": " after a record.
            if (r.Label == QStringLiteral("vessel id"))
                expected = QStringLiteral("Unable to import vessel information -> ") + Truncated(r.Offset);
            else if (r.Label == QStringLiteral("vessel record"))
                expected = QStringLiteral("Unable to import Vessel: ") + Truncated(r.Offset);
            else if (r.Label == QStringLiteral("blade id"))
                expected = QStringLiteral("Unable to import blade information -> ") + Truncated(r.Offset);
            else if (r.Label == QStringLiteral("blade record"))
                expected = QStringLiteral("Unable to import Blade: ") + Truncated(r.Offset);
            else
                expected = Truncated(r.Offset); // preamble or header
            EXPECT_EQ(message, expected);
        }
    }
    // The offsets are the record starts of the layout: the header at h2C, the
    // vessel id of a current-layout file at h800.
    EXPECT_TRUE(Truncated(44).endsWith(QStringLiteral(" h2C")));
    EXPECT_TRUE(Truncated(2048).endsWith(QStringLiteral(" h800")));
}

TEST(modDataFileFormat, Version10TestVariablesAreACommaListWithQuotes)
{
    struct Case
    {
        QString list;
        QStringList values;
    };
    // A quoted field keeps its comma, doubled quotes become one quote, only four values are kept,
    // a trailing comma adds no value, an empty middle value stays, and an empty list gives none.
    const Case cases[] = {
        {QStringLiteral("12.5,\"slow, then fast\",x"), {"12.5", "slow, then fast", "x"}},
        {QStringLiteral("\"say \"\"hi\"\"\",2"), {"say \"hi\"", "2"}},
        {QStringLiteral("a,b,c,d,e,f"), {"a", "b", "c", "d"}},
        {QStringLiteral("only"), {"only"}},
        {QStringLiteral("a,"), {"a"}},
        {QStringLiteral("a,,c"), {"a", "", "c"}},
        {QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        DataFileBuilder b(13);
        b.header().TestVariableList = c.list;
        DataFileFront f;
        QString message;
        ASSERT_TRUE(Read(b.Build(), f, message)) << message.toStdString();
        const DataFileHeader& h = f.Header;
        // The list does not feed batch or log reference, so those read the same as the builder's
        // own fields.
        EXPECT_EQ(Trimmed(h.Batch), Trimmed(b.header().Batch));
        EXPECT_EQ(Trimmed(h.LogRef), Trimmed(b.header().LogRef));
        for (qsizetype i = 0; i < 4; ++i) {
            const auto k = static_cast<size_t>(i);
            const bool present = i < c.values.size();
            // Names are numbered from 1 for the values present, and the rest are empty.
            EXPECT_EQ(Trimmed(h.UserVarName[k]),
                      present ? QStringLiteral("Test Variable %1").arg(i + 1) : QString()) << i;
            EXPECT_EQ(Trimmed(h.UserVarValue[k]), present ? c.values[i] : QString()) << i;
        }
        // An empty value is still a named user variable.
        EXPECT_EQ(h.DFUserVariable_Count(), c.values.size());
    }
}

TEST(modDataFileFormat, BatchAndLogRefComeFromUserVariablesNamedExactly)
{
    DataFileBuilder b(31);
    auto& h = b.header();
    h.Batch = QStringLiteral("header batch");
    h.LogRef = QStringLiteral("header log");
    // Slot 2 matches "Batch Code" once trimmed and slot 4 matches "Log Ref"; slot 1 differs in
    // letter case and slot 5 is a second match, so both of those stay.
    h.UserVarName = {QStringLiteral("Humidity"), QStringLiteral("batch code"), QStringLiteral("  Batch Code "),
                     QStringLiteral("Speed"), QStringLiteral("Log Ref"), QStringLiteral("Batch Code")};
    h.UserVarUnits = {QStringLiteral("%"), QString(), QString(), QStringLiteral("mm/s"), QString(), QString()};
    // Values are trimmed too, so " B-1 " becomes B-1.
    h.UserVarValue = {QStringLiteral("40"), QStringLiteral("lower"), QStringLiteral(" B-1 "), QStringLiteral("100"),
                      QStringLiteral("L-2"), QStringLiteral("second")};
    DataFileFront f;
    QString message;
    ASSERT_TRUE(Read(b.Build(), f, message)) << message.toStdString();
    const DataFileHeader& r = f.Header;
    EXPECT_TRUE(r.BatchFromUserVar);
    EXPECT_TRUE(r.LogRefFromUserVar);
    // The user variables replace the header's own batch and log reference texts.
    EXPECT_EQ(Trimmed(r.Batch), QStringLiteral("B-1"));
    EXPECT_EQ(Trimmed(r.LogRef), QStringLiteral("L-2"));
    // The first exact match went; the other letter case and the second match stay.
    const QStringList names = {"Humidity", "batch code", "Speed", "Batch Code", "", ""};
    const QStringList units = {"%", "", "mm/s", "", "", ""};
    const QStringList values = {"40", "lower", "100", "second", "", ""};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Trimmed(r.UserVarName[i]), names[static_cast<qsizetype>(i)]);
        EXPECT_EQ(Trimmed(r.UserVarUnits[i]), units[static_cast<qsizetype>(i)]);
        EXPECT_EQ(Trimmed(r.UserVarValue[i]), values[static_cast<qsizetype>(i)]);
    }
    // Removing slots 2 and 4 moves the later slots up and leaves the last two empty, so six
    // variables become four.
    EXPECT_EQ(r.DFUserVariable_Count(), 4);

    // Without such variables the header fields stay.
    DataFileBuilder plain(31);
    plain.header().Batch = QStringLiteral("header batch");
    ASSERT_TRUE(Read(plain.Build(), f, message));
    // With no matching names the flags stay false and no variable is removed.
    EXPECT_FALSE(f.Header.BatchFromUserVar);
    EXPECT_EQ(Trimmed(f.Header.Batch), QStringLiteral("header batch"));
    EXPECT_EQ(f.Header.DFUserVariable_Count(), 0);
}

TEST(modDataFileFormat, HeaderTextsAreCutAtTheirFirstNulAndTrimmed)
{
    for (bool nulPadding : {false, true}) {
        SCOPED_TRACE(nulPadding);
        DataFileBuilder b(31);
        // PadTextsWithNul pads the written fields with NULs instead of blanks, and both must read
        // the same.
        b.PadTextsWithNul = nulPadding;
        // The text after the NUL is dropped, so "def" is not read.
        b.header().UserName = QStringLiteral("abc") + QChar(0) + QStringLiteral("def");
        b.header().Material = QStringLiteral("  Sand  ");
        b.header().BetaTag = QStringLiteral("b") + QChar(0) + QStringLiteral("x");
        b.header().UserVarName[0] = QStringLiteral("Speed") + QChar(0) + QStringLiteral("junk");
        DataFileFront f;
        QString message;
        ASSERT_TRUE(Read(b.Build(), f, message));
        // The widths are 32 for the user name, 64 for the material, 4 for the beta tag, 32 for a
        // variable name and 512 for the notes.
        EXPECT_EQ(f.Header.UserName, PadText(QStringLiteral("abc"), 32));
        EXPECT_EQ(f.Header.Material, PadText(QStringLiteral("Sand"), 64));
        EXPECT_EQ(f.Header.BetaTag, PadText(QStringLiteral("b"), 4));
        EXPECT_EQ(f.Header.UserVarName[0], PadText(QStringLiteral("Speed"), 32));
        EXPECT_EQ(f.Header.Notes, PadText(b.header().Notes, 512));
    }
    EXPECT_EQ(CleanString(QStringLiteral("  abc ")), QStringLiteral("abc"));
    EXPECT_EQ(CleanString(QStringLiteral(" ab") + QChar(0) + QStringLiteral("cd  ")), QStringLiteral("ab"));
    // A NUL first leaves nothing, even though "x" follows it.
    EXPECT_EQ(CleanString(QChar(0) + QStringLiteral("x")), QString());
}

// Every cleaned header text equals its raw text cut at the first NUL, trimmed and
// padded again, whatever shape the raw text has: blanks alone, a leading blank, a
// NUL first, the full width with no blank at all.
TEST(modDataFileFormat, HeaderTextsMatchTheirCleanedRawTexts)
{
    const QString nul(QChar(0));
    // The shapes are: blanks alone, a leading blank, a NUL first, text after a NUL, exactly a
    // field width, and one character short of it with a blank at either end.
    const QList<QString> raws = {QString(),
                                 QStringLiteral("   "),
                                 QStringLiteral(" lead"),
                                 QStringLiteral("trail   "),
                                 nul + QStringLiteral("hidden"),
                                 QStringLiteral("ab") + nul + QStringLiteral("  cd"),
                                 QStringLiteral("  ") + nul,
                                 QString(4, QLatin1Char('w')),
                                 QString(32, QLatin1Char('u')),
                                 QString(31, QLatin1Char('u')) + QLatin1Char(' '),
                                 QLatin1Char(' ') + QString(31, QLatin1Char('u'))};
    for (bool nulPadding : {false, true}) {
        for (const QString& raw : raws) {
            SCOPED_TRACE((QString::number(nulPadding) + QStringLiteral(" [") + raw + QLatin1Char(']')).toStdString());
            DataFileBuilder b(31);
            b.PadTextsWithNul = nulPadding;
            b.header().UserName = raw;
            b.header().Notes = raw;
            // The text is cut to the narrow fields so the builder gets text that fits them.
            b.header().BetaTag = raw.left(4);
            b.header().UserVarUnits[0] = raw.left(16);
            DataFileFront f;
            QString message;
            ASSERT_TRUE(Read(b.Build(), f, message));
            // The raw field as it stands on disk: the text, then the padding.
            auto expected = [&](const QString& text, int width) {
                QString onDisk = text.left(width);
                onDisk.resize(width, nulPadding ? QChar(0) : QLatin1Char(' '));
                return PadText(CleanString(onDisk), width);
            };
            EXPECT_EQ(f.Header.UserName, expected(raw, 32));
            EXPECT_EQ(f.Header.Notes, expected(raw, 512));
            EXPECT_EQ(f.Header.BetaTag, expected(raw, 4));
            EXPECT_EQ(f.Header.UserVarUnits[0], expected(raw, 16));
        }
    }
}

// Empty texts of many headers may share their storage; a change to one header's
// text reaches no other header.
TEST(modDataFileFormat, ChangingOneHeaderTextLeavesTheOthers)
{
    DataFileBuilder b(31);
    b.header().Notes = QString();
    b.header().UserName = QString();
    DataFileFront first;
    DataFileFront second;
    QString message;
    ASSERT_TRUE(Read(b.Build(), first, message));
    ASSERT_TRUE(Read(b.Build(), second, message));
    // The change detaches this string from any storage it shared with the second header's.
    first.Header.Notes[0] = QLatin1Char('X');
    first.Header.UserName.replace(0, 3, QStringLiteral("abc"));
    const QString blank512(512, QLatin1Char(' '));
    const QString blank32(32, QLatin1Char(' '));
    EXPECT_EQ(second.Header.Notes, blank512);
    EXPECT_EQ(second.Header.UserName, blank32);
    // PadText's own blank result is also unchanged by the edits.
    EXPECT_EQ(PadText(QString(), 512), blank512);
    // A later read still yields blanks, so the edits did not reach any storage the reader reuses.
    DataFileFront third;
    ASSERT_TRUE(Read(b.Build(), third, message));
    EXPECT_EQ(third.Header.Notes, blank512);
    EXPECT_EQ(third.Header.UserName, blank32);
    EXPECT_EQ(first.Header.Notes, QLatin1Char('X') + QString(511, QLatin1Char(' ')));
    EXPECT_EQ(first.Header.UserName, QStringLiteral("abc") + QString(29, QLatin1Char(' ')));
}

TEST(modDataFileFormat, AirControlUnitOnlyFromVersion30)
{
    // Whatever the bytes at the serial hold, files before 3.0 have no unit.
    for (qint32 code : {13, 14, 19, 20, 26, 27, 31}) {
        SCOPED_TRACE(code);
        DataFileBuilder b(code);
        // 0 is a valid serial from 3.0 on, so the -1 of older codes cannot come from the bytes.
        b.header().ACUSerialNumber = 0;
        DataFileFront f;
        QString message;
        ASSERT_TRUE(Read(b.Build(), f, message));
        EXPECT_EQ(f.Header.ACUSerialNumber, code >= 27 ? 0 : -1);
    }
}

TEST(modDataFileFormat, SectionIdNames)
{
    // Named ids map to their names; 0x43455315 gives an empty name rather than "Unknown".
    EXPECT_EQ(BinSectionIDName(0x43455300), QStringLiteral("File Check Sum ID"));
    EXPECT_EQ(BinSectionIDName(0x43455302), QStringLiteral("Vessel Section ID"));
    EXPECT_EQ(BinSectionIDName(0x43455307), QStringLiteral("End of File ID"));
    EXPECT_EQ(BinSectionIDName(0x43455310), QStringLiteral("Test Program ID"));
    EXPECT_EQ(BinSectionIDName(0x43455311), QStringLiteral("Debug Variable"));
    EXPECT_EQ(BinSectionIDName(0x43455314), QStringLiteral("ACU Info ID"));
    EXPECT_EQ(BinSectionIDName(0x43455315), QString());
    // The list includes gaps between named ids as well as 0 and -1.
    for (qint32 id : {0x43455304, 0x4345530A, 0x4345530F, 0x43455316, 0, -1})
        EXPECT_EQ(BinSectionIDName(id), QStringLiteral("Unknown")) << id;
}

// A second, independent writer of the layout: python's struct module.
TEST(modDataFileFormat, ReadsTheFilesOfAnIndependentPythonWriter)
{
    QFile scriptFile(test::TestDataDir() + QStringLiteral("/datafile/make_minimal_tzb.py"));
    ASSERT_TRUE(scriptFile.open(QIODevice::ReadOnly));
    const QString script = QString::fromUtf8(scriptFile.readAll());
    for (qint32 code : {13, 17, 31}) {
        SCOPED_TRACE(code);
        // The script takes the version code as its argument and writes the file's bytes; an empty
        // result fails the case.
        const QByteArray bytes = test::RunPythonOracle(script, QByteArray::number(code));
        ASSERT_FALSE(bytes.isEmpty());
        DataFileFront f;
        QString message;
        ASSERT_TRUE(Read(bytes, f, message)) << message.toStdString();
        const DataFileHeader& h = f.Header;
        EXPECT_EQ(f.Preamble.DataFileVersion, code);
        EXPECT_EQ(f.DataSetStart, bytes.size());
        EXPECT_EQ(h.DateTime, Utc(2021, 6, 30, 18));
        EXPECT_EQ(Trimmed(h.UserName), QStringLiteral(u"Zoë"));
        EXPECT_EQ(Trimmed(h.Material), QStringLiteral(u"Sand €"));
        EXPECT_EQ(h.TestNumber, 42);
        EXPECT_EQ(h.DSCount, 3);
        EXPECT_EQ(Trimmed(h.ProgramNameFull), QStringLiteral("C:\\P\\Py.tzs"));
        EXPECT_EQ(Trimmed(h.Notes), QStringLiteral("python notes"));
        EXPECT_EQ(Trimmed(h.Batch), QStringLiteral("PB-1"));
        EXPECT_EQ(Trimmed(h.LogRef), QStringLiteral("PL-2"));
        // Code 13 names its single variable "Test Variable 1", taken from the comma list.
        EXPECT_EQ(Trimmed(h.UserVarName[0]), code == 13 ? QStringLiteral("Test Variable 1") : QStringLiteral("Rate"));
        EXPECT_EQ(Trimmed(h.UserVarValue[0]), QStringLiteral("7.5"));
        EXPECT_EQ(h.DFUserVariable_Count(), 1);
        // 1073741823 is -1 with the top two bits cleared, which is the serial a code-13 file reads
        // as.
        EXPECT_EQ(h.InstrumentSerialNumber(), code == 13 ? 1073741823 : 4321);
        EXPECT_EQ(h.ACUSerialNumber, code == 31 ? 2222 : -1);
        EXPECT_EQ(h.OriginalProgramTypeID, code == 31 ? 64 : 0);
        EXPECT_EQ(h.TZCompileDate, code == 31 ? Utc(2020, 1, 1, 12) : OleDateToDateTime(0.0));
        EXPECT_EQ(h.TZSize, code == 31 ? 555 : 0);
        EXPECT_EQ(h.HasAirData, code == 31 ? -1 : 0);
        EXPECT_EQ(Trimmed(h.BetaTag), code == 31 ? QStringLiteral("b1") : QString());
        EXPECT_EQ(h.TestProgramUID, code == 31 ? 31337 : 0);
        EXPECT_EQ(h.TestProgramRevisionID, code == 31 ? 8 : 0);
        EXPECT_EQ(Trimmed(f.Vessel.Name), QStringLiteral("Py Vessel"));
        EXPECT_EQ(f.Vessel.Diameter, 50.0F);
        EXPECT_EQ(f.Vessel.VesselID, code == 13 ? -1 : 11);
        EXPECT_EQ(f.Vessel.SplitVolume, code == 31 ? 85.0F : 0.0F);
        EXPECT_EQ(f.Vessel.SplitHeight, code == 31 ? 45000.0F : 0.0F);
        EXPECT_EQ(Trimmed(f.Blade.Name), QStringLiteral("Py Blade"));
        EXPECT_EQ(f.Blade.Diameter, 48.0F);
        EXPECT_EQ(f.Blade.BladeID, code == 31 ? 12 : -1);
        EXPECT_EQ(f.Blade.ThirdValue, code == 13 ? QByteArray(4, '\0') : QByteArray::fromHex("0000803f"));
    }
}

TEST(modDataFileFormat, SampleFilesAreCurrentAndRead)
{
    // The stored samples sit beside the test data, under resources/samples.
    const QString folder = test::TestDataDir() + QStringLiteral("/../resources/samples");
    const QList<test::SampleFile> samples = test::SampleFiles();
    ASSERT_GE(samples.size(), 6);
    for (const test::SampleFile& sample : samples) {
        SCOPED_TRACE(sample.FileName.toStdString());
        QFile file(QDir(folder).filePath(sample.FileName));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "run make_samples resources/samples";
        const QByteArray stored = file.readAll();
        // The stored bytes must equal a fresh build, so a change to the builder shows up here
        // until the samples are written again with make_samples.
        EXPECT_EQ(stored, sample.Builder.Build()) << "run make_samples resources/samples";
        DataFileFront f;
        QString message;
        EXPECT_TRUE(Read(stored, f, message)) << message.toStdString();
        // Each sample reads with the version code it was built with.
        EXPECT_EQ(f.Preamble.DataFileVersion, sample.Builder.VersionCode());
        EXPECT_GT(f.Blade.Diameter, 0.0F);
    }
}
